#pragma once
// The objects of the page shown and their page files: loading by mode, saving back, the per-type
// default records of "param1.def". A plain class that the page window owns; it shows no window.
//
// Records keep the coordinates of the disk in every mode: the 70 % of SmallScreenMode is applied
// when drawing and hit-testing (PageScale), so saving never shrinks a file.
#include "core/ProgramState.h"
#include "page/PageObjectRecord.h"

#include <QPoint>
#include <QStringList>
#include <array>
#include <optional>
#include <functional>

namespace Page {

/// Reads the whole records of a page file. False (and nothing appended) when it cannot be opened.
bool readPageFile(const QString& path, QList<PageObjectRecord>& records);
/// Writes the records through a temporary file renamed over the old one; false with the reason.
bool writePageFile(const QString& path, const QList<PageObjectRecord>& records,
                   QString* error = nullptr);
/// True when the file exists and its owner may not write it (the read-only attribute).
bool isReadOnlyFile(const QString& path);
/// True when the page file ends inside a record: it was cut short (or something was appended).
bool isCutPageFile(const QString& path);
/// True when an answer key (".Can") cannot be what a save wrote: cut inside a record, or holding a
/// record of another file type.
bool isDamagedAnswerKey(const QString& path);
/// What the learner is told when the answer key could not be read because another user's link or a
/// pipe stood at the book's content file (`problem`: the shared-folder layer's words for it).
QString leftAloneKeyWords(const QString& problem);
/// Renames a learner's page file that cannot be used as it stands to "<name>_<why>.<ext>" beside
/// it ("<name>_<why>2.<ext>" and so on when that is taken; nothing is overwritten). The new path,
/// or empty with the reason.
QString keepPageFileAside(const QString& path, const QString& why, QString* error = nullptr);

/// Saves once more every answer file whose save failed (program state UnsavedAnswers) but the one
/// at skipPath; each saved leaves the list, the others stay with why they failed this time.
void saveUnsavedAnswers(const QString& skipPath = QString());
/// The answer files still not saved, named for the learner: whose they are and the page in words
/// ('Learner "Sara", Lindmoor 3'rd Edition Book1, Unit 1, Work Book, page 1: why.', one a line);
/// empty when there are none.
QString unsavedAnswersNamed();
/// What the page window's close tells of the answers still not saved (whose, which page, what she
/// can do); empty when there are none.
QString unsavedAnswersOnClose();
/// What leaving the program tells of them: a question whose answer 1 leaves when she may stay,
/// else the notice that they are lost; empty when there are none.
QString unsavedAnswersOnLeaving(bool mayStay);
/// The page of a page key in the words the page window shows it by: the book's title (or "Book"
/// and its number), "Unit" and its number, the lesson part's caption and "page" and its number.
QString pageInWords(const QString& pageKey);

class PageModel {
public:
    PageModel();

    /// The objects of the page shown, in page-file order.
    QList<PageObjectRecord> PageObjects;
    /// The three page-file types of the page, in load order: 1, 2, 4; the middle one is 3 while the
    /// answers are shown.
    std::array<uint8_t, 3> PageFileTypes{PageFileCon, PageFileVar, PageFileCav};
    /// The last-used properties per object type; elements 0 to 29 are kept in "param1.def".
    std::array<PageObjectRecord, 31> DefaultObjects;
    /// The record handed to editor dialogs and viewers.
    PageObjectRecord ExchangeObject;

    /// The page key whose files are loaded and saved; empty means no valid page (nothing is saved).
    QString PageKey;
    /// State of the page window's "ReadOnly" check box, set by the load in design mode.
    bool CheckReadonly = false;
    /// Its foreground colour, painted by every save: 255 when ticked, 65280 when not.
    int32_t CheckReadonlyForeColor = 0;
    /// Paints that colour on the window's box (set by page authoring; nothing without it).
    std::function<void(int32_t foreColor)> paintCheckReadonly;
    /// The page whose author was told that its protected files keep changes only through Save.
    QString ReadOnlyNoticePage;
    /// The check-answer button is down.
    bool CheckCorrectAnswer = false;
    /// The program is being left: her answers whose save fails are named by the leaving message
    /// alone, not told on their own as well.
    bool leaving = false;

    /// Answer-file services of the answer check; stand-ins until it is installed: the files always
    /// match, and no answer file is created.
    std::function<bool(const QString& keyPath, const QString& answerPath)> CompareCavandCanFile;
    std::function<void(const QString& keyPath)> CreateCavFile;

    /// Appends the objects of the page's files to PageObjects (the caller clears it first) and keeps
    /// the learner's answer file in step with the answer key. In design mode an author file that
    /// ends inside an object is named to the author and kept aside the same way before any save. A learner's file is never deleted or
    /// emptied on the way: one that is cut short, or whose boxes no longer fit the key, is kept
    /// aside under a name that says so and the learner is told; whole answers of a file that holds
    /// only the first boxes of the key are carried into the fresh one. A damaged key leaves the
    /// learner's answers as they are.
    void SetObjectProperties();
    /// Writes PageObjects back into the page files that the mode allows. False when a file that
    /// should have been written was not (read-only, or the write failed): PageObjects then holds
    /// changes that only memory keeps. A file that already holds its records is not written again;
    /// the design-mode marks (Selected) are left out of the files and kept on the page.
    bool SaveObjects2File();
    /// Fills DefaultObjects from "param1.def" when it exists.
    void GetDefaultPropValues();
    /// Writes DefaultObjects (elements 0 to 29) to "param1.def" in her folder. Empty when they were
    /// kept (or a full or read-only disk kept them from it, which the save of her answers says);
    /// otherwise what she is told, in words and without a path: another user's link or a pipe at the
    /// file's name was left alone and nothing was written there.
    QString SetDefaultPropValues();
    /// The FileType of a newly inserted object: 3 while the check-answer button is down, else 2.
    uint8_t GetActiveFileType() const;

    /// The path of a page file of the current page ("" without a page key or path).
    QString pageFilePath(uint8_t fileType) const;

    /// True when the learner's answers of the page shown could not be saved yet (learner mode): the
    /// page shows them, newer than its answer file.
    bool answersUnsaved() const;

private:
    struct AnswerKey {
        QString path;           ///< the key file to read, "" when not found
        bool knownMissing = false; ///< the page archive was read and has no key
        bool temporary = false; ///< an extracted copy to delete after use
        QString damage;         ///< set when the key is damaged: the words that tell the learner
    };
    AnswerKey findAnswerKey() const;
    void readInto(const QString& path);
    QString keepCutLearnerFileAside(uint8_t fileType);
    void keepUntrustedLearnerFileAside(uint8_t fileType);
    void keepCutAuthorFileAside(uint8_t fileType);
    /// Damaged author files of the page that could not be kept aside: no save writes over them.
    QStringList notToBeWrittenOver;
    QString keepUnmatchedAnswersAside(const QString& answerPath, const QString& reason);
    void tellOncePerPage(const QString& text);
    void putBackUnsavedAnswers(const QString& answerPath, std::optional<UnsavedAnswerFile> keptHere);
    QStringList toldOnThisPage; ///< damage already told about, as page key, "|", words
    QStringList saveFailureTold; ///< pages whose failed save was told, until a save of theirs works
    QString folderNotHersTold; ///< her folder told as not hers (another user's link), until it is again
};

/// The factor between record coordinates and drawn pixels: 0.7 in SmallScreenMode, else 1.
double pageScale();
/// A point of the drawn page (buffer pixels) in record coordinates.
QPoint toRecordPoint(int x, int y);

} // namespace Page
