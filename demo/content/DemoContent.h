#pragma once
// The demo edition's content builder: reads the lessons, gathers the files of each archive and
// writes them with the program's own writers into a folder laid out as the program folder.
// Each part of the program adds what it needs to be seen working in addDemoContent().
#include <QByteArray>
#include <cstdint>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

class QImage;
struct PageObjectRecord;
namespace Audio {
struct PcmBuffer;
}

namespace Demo {

struct DialogueLine {
    int role = 0;
    QString english;
    QString farsi;
};

struct Unit {
    QString number; ///< two digits, "01"
    QString title;
    QList<DialogueLine> dialogue;
    QJsonObject json; ///< everything else of the unit (exercises, words)

    /// The roles that speak in the dialogue, in the order they first speak: the role play's name list.
    QList<int> speakers() const;
    /// A dialogue line's speaker as a script line's character number: the 1-based place of its role
    /// in speakers(), so it matches the role play's own name list.
    int speakerNumber(int line) const { return int(speakers().indexOf(dialogue.value(line).role)) + 1; }
};

struct Lessons {
    QMap<int, QString> characters;
    /// A role play's name list of the unit's dialogue ("Sara,Ali,"): its speakers' names, each
    /// followed by ",".
    QString rolePlayNames(const Unit& u) const;
    QList<Unit> units;
    QJsonArray grammar;    ///< {unit, title, html_body}
    QJsonArray dictionary; ///< {word, fa}

    /// False with the reason when the file cannot be read or is not the lessons' JSON.
    bool load(const QString& path, QString* error);
};

/// The edition being built under its root (the program folder's layout).
class Edition {
public:
    explicit Edition(QString root) : m_root(std::move(root)) {}

    QString root() const { return m_root; }
    /// A member of a book's archive ("123.tzh/<book>/Index.IDX" + "Joined.DLX").
    void addBookMember(const QString& bookCode, const QString& fileName, const QByteArray& bytes);
    /// A member that the book's part archives ("Index1.idx" + "joined1.dlx" ..., read by the Corvane
    /// packs, which take typing and check answers) hold in place of the book archive's member of that
    /// name (read by the packs that take no typing).
    void addPartsMember(const QString& bookCode, const QString& fileName, const QByteArray& bytes)
    {
        m_partsMembers[bookCode].insert(fileName, bytes);
    }
    /// A member of the sentence-sound archive ("123.tzh/A/Index.IDX" + "Joined.DLX"), keyed by its
    /// name less the extension.
    void addSentenceMember(const QString& fileName, const QByteArray& bytes) { m_sentenceMembers.insert(fileName, bytes); }
    /// A member of the page archive ("Res/UNI/index.COX" + "Joined.COD").
    void addPageMember(const QString& fileName, const QByteArray& bytes);
    /// The bytes of a page-archive member added so far (empty when there is none).
    QByteArray pageMember(const QString& fileName) const { return m_pageMembers.value(fileName); }
    /// A line of the message file "123.tzh/bin/msg.bin".
    void addMessage(int code, const QString& text);

    const QMap<QString, QByteArray>& pageMembers() const { return m_pageMembers; }
    const QMap<QString, QMap<QString, QByteArray>>& bookMembers() const { return m_bookMembers; }

    /// Packs the archives and writes the message file; false with the reason on failure.
    bool write(QString* error) const;

private:
    QString m_root;
    QMap<QString, QMap<QString, QByteArray>> m_bookMembers; ///< book code -> file name -> bytes
    QMap<QString, QMap<QString, QByteArray>> m_partsMembers; ///< the part archives' own members
    QMap<QString, QByteArray> m_pageMembers;
    QMap<QString, QByteArray> m_sentenceMembers;
    QMap<int, QString> m_messages;
};

/// The dictionary's headword list "123.tzh/Data/Index/v/MWD4b.ind" from the lessons' dictionary
/// words, sorted as the readers search it; false with the reason on failure.
bool writeDictionaryWords(const Lessons& lessons, const QString& root, QString* error);

/// The picture as JPEG bytes of the given quality.
QByteArray jpegBytes(const QImage& image, int quality);
/// A page object of the demo's usual look (Arial 12, dark text on white) at the given place.
PageObjectRecord pageObject(uint8_t fileType, uint8_t type, int left, int top, int right, int bottom);
/// The units of every edition-10 book: the lessons' units, then a page each up to this one.
inline constexpr int kBookUnits = 16;
/// The lines of a book's contents (unit page): a heading line, one line per unit of the lessons and
/// one for the units past them; and the links over those lines to each unit's first lesson page.
QStringList contentsLines(const Lessons& lessons);
QList<PageObjectRecord> contentsLinks(const QString& book, const Lessons& lessons);
/// Where a page stands, in words a learner reads: the book, the unit and the part ("Lindmoor 3'rd
/// Edition Book2 - Unit 1 - Activities, page 1"), from its page key; empty for a key of no page.
QString pagePlace(const QString& pageKey);
/// pagePlace for a page picture that prints it at its head; each is noted (page key and words) for
/// the list of page headings the builder writes beside the edition (writePageHeadings).
QString pageHeading(const QString& pageKey);
/// Notes the words drawn on a page picture under `key` (its page key, or a name for one of a page's
/// kinds of picture), for the demo's tests ("page-texts.txt").
void notePageTexts(const QString& key, const QStringList& texts);
/// "page-headings.txt" in `folder`: one line per page picture drawn, its key, a tab and the words
/// at its head; and "page-texts.txt": its key, then its title and each line drawn below, each after
/// a tab. The tests read them; they are not installed.
bool writePageHeadings(const QString& folder, QString* error);
/// The page area of the 1024-pixel page window (the Corvane, Wordhaven and Larkspur looks): every
/// page is at least this large, so a page fills the area there and scrolls in the 800-pixel window.
inline constexpr int kWidePageWidth = 908;
inline constexpr int kWidePageHeight = 562;
/// A page picture (JPEG) that shows where the page stands (pagePlace), a heading and a few lines of
/// text; `height` pixels high (the page's objects lie inside it), at least the wide page area's.
QByteArray pagePicture(const QString& pageKey, const QString& heading, const QStringList& lines, int height = 520);
/// The page picture `jpeg` of `pageKey` with `caption` written in the box (left, top, width, height)
/// beside an object of the page, so the page says what that object does or asks; noted with its texts.
QByteArray captionedPagePicture(const QString& pageKey, const QByteArray& jpeg, int left, int top, int width,
                                int height, const QString& caption, int alignment = Qt::AlignCenter);
/// A page picture of the wide page area's size in grey with a heading and one line, a few
/// kilobytes, for the many placeholder pages of the long books.
QByteArray smallPagePicture(const QString& pageKey, const QString& heading, const QString& line);
/// A short PCM wave (22050 Hz, mono, 16 bit): a soft tone standing in for a spoken sound.
QByteArray toneWave(int milliseconds, int hertz);

/// Page files of the first unit's dialogue page of each book: one object of every type (".Con")
/// and the answer key of its exercise boxes (".Can").
void addDemoPageFiles(const Lessons& lessons, Edition& edition);

/// The dialogue pages of the later units: script lines over the printed dialogue, a dictionary line,
/// hints, a message, links and role plays (".Con").
void addPointerDemoPages(const Lessons& lessons, Edition& edition);
/// Work Book exercise pages of every unit: text boxes, check boxes and their answer key.
void addDemoExercises(const Lessons& lessons, Edition& edition);

/// The page-flip album's page-turn sound "flip.wav" in the program folder; false with the reason.
bool writeAlbumSound(const QString& root, QString* error);

/// The dialogue pages' sounds spoken by eSpeak NG (tones without it), one per page in MP3, MP3 inside
/// RIFF or PCM by unit. The script lines over the printed dialogue are timed to their line in that
/// sound (made where a page has none), and a sound object beside the heading plays the whole.
void addDemoSounds(const Lessons& lessons, Edition& edition);

/// The movies of units 2 and 3 ("123.tzh/AVI/<book><unit>.avi", MJPEG pictures of the speakers over
/// the spoken dialogue) and their subtitle files, timed to the dialogue's spans (ms, a pause of
/// `pauseMs` after each line): page-archive members (scrambled there) under the learners' name ("D" +
/// book digit + unit + ".tit") and under the name design mode edits (book + unit + ".tit"), plain in
/// the design folder "Res/UNI/".
void addDemoMovies(const Lessons& lessons, int unitIndex, const Audio::PcmBuffer& pcm,
                   const QList<QPair<int, int>>& spans, int pauseMs, Edition& edition);

/// The start screens' tutorial movie "123.tzh/AVI/Help102.avi" (MJPEG pictures and PCM sound), also as the
/// Corvane packs' "123.tzh/MPG/Help10.wmv" and edition 16's "Help/HelpMovie/Help1610.avi".
void addDemoHelpMovie(const QString& root);

/// The subtitle game's pointer "123.tzh/CUR/hand1.Cur" and the movie script word list
/// "Res/mdb/MovieScriptDic.mdb", whose pairs give the dialogues' names as the recogniser spells them.
bool addDemoMovieExtras(const Lessons& lessons, const QString& root, QString* error);

/// The score templates "Res/xml/" of the books that keep scores, from the edition's answer keys
/// and sounds; false with the reason when one cannot be written.
bool writeScoreTemplates(const Edition& edition, QString* error);

/// Book 2's pages for walking through the page window: start page and contents, several parts per
/// unit with an HTML grammar part and a page larger than the page area, a page in every unit.
void addPageWindowDemoPages(const Lessons& lessons, Edition& edition);

/// The Persian display font "123.tzh/Fon/Quend.fon", made from a Persian font of the system, and the
/// glyph tables "123.tzh/bin/CharMicrosoft.bin" that shape Farsi for it; false with the reason.
bool writeFarsiDisplay(const QString& root, QString* error);

/// The dictionary's search lists, meaning pages, word sounds (eSpeak NG), small dictionary, start
/// page and page pictures; needs the glyph tables written first. False with the reason on failure.
bool writeDictionaryFiles(const Lessons& lessons, const QString& root, QString* error);

/// A word spoken by eSpeak NG as a wave file (a tone when it cannot be spoken).
QByteArray spokenWord(const QString& word);

/// The recording templates "123.tzh/Wav/Sample44k.wav" (44,100 Hz, 16 bits, mono) and
/// "sample22K8.wav" (22,050 Hz, 8 bits, mono), a second of silence each; false with the reason.
bool writeRecordingTemplates(const QString& root, QString* error);
/// The page window's two bookmark icons (Res/gif/), as GIF pictures.
bool writeBookmarkIcons(const QString& root, QString* error);

/// The lines spoken one after the other as one PCM wave (a tone when they cannot be spoken).
QByteArray spokenDialogueWave(const QList<DialogueLine>& lines);

/// The placement test: "123.tzh/Quiz/QuizBank.qzb" (three versions of 20, 20 and 30 questions from
/// the lessons, title records and a Farsi introduction) and the quiz archive "123.tzh/Quiz" with each
/// version's Listening sound. The sounds join the edition's archives; the bank is written at once.
bool addDemoQuiz(const Lessons& lessons, Edition& edition, QString* error);

/// Everything the demo edition holds, from the lessons.
void addDemoContent(const Lessons& lessons, Edition& edition);
/// The start pages of the series books the combined pack opens.
void addCombinedPackContent(const Lessons& lessons, Edition& edition);

/// Book 2's activities page of unit 1 ("<book>U01A01.Con") with objects for the design checks,
/// and the files its objects open (a slower second sound, a help document) in the book's archive.
/// Added before the archives are written.
void addDesignPage(Edition& edition);
/// Sizes the icons and texts of every author page file (".Con", ".Can") as the page window's drawing
/// in design mode does, with the icons of the given resource library, so that a page saved untouched
/// keeps its bytes. Done after every page file is added; false with the reason.
bool fitPageFiles(Edition& edition, const QString& resourceLibrary, QString* error);
/// The design folder: every page-archive member as a loose file in "Res/UNI" (subtitles plain), so
/// that the packing tool packs it back into the same archive; book 2's pictures and sounds of units
/// 1 and 2 in "123.tzh/<book>"; and the recording template "123.tzh/Wav/STU0L0R000.WAV". Written
/// after the archives; false with the reason on failure.
bool writeDesignCopy(const Edition& edition, QString* error);

} // namespace Demo
