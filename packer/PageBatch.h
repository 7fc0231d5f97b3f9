#pragma once
// The packing tool's batch work on page files and content files, as plain functions the window calls
// with its file list: bulk edits of page records, the copies and renames of a book's pictures and
// sounds, and the reports on sound scripts and long texts.
//
// Batch edits touch only page files (".Con", ".Can"); other listed files are passed over. A file
// they cannot take as whole page records (not a whole number of records, records that are not page
// objects, bytes that would not be written back as read) is reported by name and left as it is. A
// file is rewritten only when a record changed, through a temporary file renamed over it.
#include "page/PageObjectRecord.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace PageBatch {

struct Report {
    QStringList errors;   ///< one line per file that was reported and left untouched (or not made)
    QStringList written;  ///< the files written
    int processed = 0;    ///< page files taken (written or found with nothing to change)
};

/// Called after each listed file with its number (from 1) and the number of listed files.
using Progress = std::function<void(int number, int count)>;

/// True for the author's page files, ".Con" and ".Can" in any case.
bool isAuthorPageFile(const QString& name);

/// Reads a page file for a batch edit. False with the reason when it cannot be read or is not a
/// page file that can be written back byte for byte (a file shorter than one record is not). An
/// empty file gives true and no records.
bool readWholePageFile(const QString& path, QList<PageObjectRecord>& records, QString* problem);

/// One record's change: true when it changed the record; a non-empty problem stops the file (it is
/// left untouched and reported).
using RecordEdit = std::function<bool(PageObjectRecord& record, QString& problem)>;

/// Applies `edit` to every record of each listed page file of `folder`, in list order, all of them.
/// `readOnlyAfter` makes each page file taken read-only afterwards; otherwise it is left writable.
Report EditPageFiles(const QString& folder, const QStringList& names, const RecordEdit& edit,
                     bool readOnlyAfter, const Progress& progress = {});

/// "Change Properties 680 to 908": rectangle and font size (when above 0) times 1.335, rounded to
/// the nearest integer, halves to even.
bool ScaleTo908(PageObjectRecord& record, QString& problem);
/// "Change Properties": in text and check boxes whose trimmed PicID begins with "<C1" (any case),
/// every "<C1" of PicID becomes "<L5".
bool MoveC1ToL5(PageObjectRecord& record, QString& problem);
/// "Change Wave File Name In UNI": the sound file of a Sound and of a script line gets the prefix
/// "1" when its first two characters, upper-cased, are `bookCode`. A name that would no longer fit
/// its field is a problem.
RecordEdit PrefixWaveNames(const QString& bookCode);

/// "Add TeacherTo Velmora": for each listed picture of `pictureFolder`, appends a link icon to its
/// part-L page file in `pageFolder` pointing at the teacher page, and one back to the teacher page
/// file (the sixth character of the name made "T"). A missing or empty page file is created.
Report AddTeacherLinks(const QString& pictureFolder, const QStringList& pictures, const QString& pageFolder,
                       const Progress& progress = {});

/// "Calc Sound Scripts": one line per distinct (sound file, start, end) of the sound links with a
/// non-zero Associate of each listed page file: name, sound, start, end, text, TAB-separated. The
/// report file is written anew. `count` takes the number of sound links counted.
Report SoundScriptReport(const QString& folder, const QStringList& names, const QString& reportPath, int& count,
                         const Progress& progress = {});

/// "Command1": the greatest trimmed Text length of the listed page files; `longTexts` takes the
/// files holding a text longer than 600 characters (NULs read as blanks).
Report LongestText(const QString& folder, const QStringList& names, int& longest, QStringList& longTexts);

/// "Get Lindmoor Sound Scripts": the script lines of the listed ".Con" files, each as its sound
/// file, text, start and end.
struct ScriptLine {
    QString file, sound, text, start, end;
};
Report ScriptLines(const QString& folder, const QStringList& names, QList<ScriptLine>& lines);

/// The hidden Coldharbour copy: the pictures and waves of the numbered sub-folders 1..80 of
/// `folder` are copied beside them under book names (waves with the prefix "1").
Report CopyNumberedFolders(const QString& folder);

/// The hidden Coldharbour page maker: for each listed picture, a copy of the template page file
/// named after the picture, with every occurrence of the template's page name in its text fields
/// replaced by the picture's name. The template's own page is not rewritten.
Report PagesFromTemplate(const QString& templatePath, const QStringList& pictures, const QString& pageFolder,
                         const Progress& progress = {});

} // namespace PageBatch
