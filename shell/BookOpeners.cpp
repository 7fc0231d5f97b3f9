/*
 * Turns a start-screen button index, or a Corvane command word mapped to one, into an opened book
 * or an Action. A book travels through the shared ProgramState rather than through arguments: its
 * part table, key layout and codes are written there, the disc is located, the logo animation is
 * stopped, and the page window comes last. That order matters, since a declined disc returns early
 * and leaves what was written so far in place. The grammar program is separate: it is looked up in
 * the registry and started as its own process.
 */
#include "shell/BookOpeners.h"

#include "content/BookCatalogue.h"
#include "content/JoinedArchive.h"
#include "content/PathManager.h"
#include "core/DemoEdition.h"
#include "core/DiscCopy.h"
#include "core/ErrorReport.h"
#include "core/windows/MessageForm.h"
#include "core/ResourcePictures.h"
#include "core/Services.h"
#include "core/SystemServices.h"
#include "platform/PathResolver.h"
#include "skins/LayoutFamilies.h"

#include <QFileInfo>
#include <QProcess>

namespace Shell {
namespace {

// The function-local static is built on first use, so it can be set or read at any moment of
// start-up. It is empty until setStopLogoAnimation fills it.
std::function<void()>& stopLogo()
{
    static std::function<void()> stop;
    return stop;
}

void stopLogoAnimation()
{
    // Calling an empty std::function throws, so with no animation registered this does nothing.
    if (stopLogo())
        stopLogo()();
}

bool isBookIndex(Opener opener, int index)
{
    if (index >= 0 && index <= 3)
        return true;
    // Indices 11 to 13 are books only for the three Brightfen-style openers. For Corvane, 11 is
    // the calendar, so it must fall through to actionFor.
    return opener != Opener::Lindmoor3 && opener != Opener::Lindmoor3Corvane && index >= 11 && index <= 13;
}

// One book of an edition-10 opener: what differs between the branches.
struct BookBranch {
    // Size given to the part table; it must exceed the highest row number in rows, because
    // WriteLessonParts drops what does not fit.
    int lessonParts;
    QString bookCode;
    int16_t lastUnit;
    QList<CatalogueRow> rows;
    QString firstSound; ///< extracted before the page window opens; "" for none
};

// The book protocol the branches share: state, disc, catalogue, then the page window from the
// unit page of unit 1. Declining the disc stops after the book code.
void openBook(const BookBranch& book)
{
    ProgramState& s = programState();
    ResizeLessonParts(book.lessonParts);
    SetPageKeyLayout(2, 1, 2, 1, 2, 1, 3);
    s.BookCode = book.bookCode;
    // openCorvanePart sets this code for its own parts; clearing it keeps one from an earlier
    // opening out of this book.
    s.StartUnitCode.clear();
    if (!LocateDiscForBook())
        return;
    s.LastUnitNumber = book.lastUnit;
    WriteLessonParts(book.rows);
    s.UnitCode = QStringLiteral("UAA");
    s.CurrentPartIndex = 1;
    s.CurrentPageIndex = 1;
    // Stopped only after the disc is accepted, so declining it leaves the logo running on the
    // start screen.
    stopLogoAnimation();
    s.FirstUnitNumber = 1;
    if (!book.firstSound.isEmpty())
        ExtractFirstSound(book.firstSound);
    ShowPageWindow();
}

// ButtonClickLindmoor3, books 0 to 3.
void openLindmoor3Book(int index)
{
    // Fourteen parts for twelve catalogue rows: parts 12 and 13 stay blank.
    openBook({14, edition10BookCode(index), 16, edition10Rows(Opener::Lindmoor3, false), QString()});
}

// ButtonClickLindmoor3Corvane, parts 1 to 4 of the pack's single book.
void openCorvanePart(int index)
{
    ProgramState& s = programState();
    ResizeLessonParts(14);
    SetPageKeyLayout(2, 1, 2, 1, 2, 1, 3);
    // Packs 6 to 9 stand for books 0 to 3, so pack 8 takes the code of book 2. With another pack
    // number the book code already in the state is kept.
    if (s.PackNumber >= 6 && s.PackNumber <= 9)
        s.BookCode = edition10BookCode(s.PackNumber - 6);
    static const char* const units[] = {"UAA", "UBB", "UCC", "UDD"};
    static const int16_t first[] = {1, 5, 9, 13};
    s.UnitCode = QString::fromLatin1(units[index]);
    s.StartUnitCode = s.UnitCode;
    // Each part covers four units: index 2 gives units 9 to 12, starting at UCC, with Index3.idx
    // and joined3.dlx. The index is not checked here; isBookIndex has limited it to 0 to 3, the
    // bounds of both arrays.
    s.FirstUnitNumber = first[index];
    s.LastUnitNumber = int16_t(4 * (index + 1));
    s.IndexFileName = QStringLiteral("Index%1.idx").arg(index + 1);
    s.JoinedFileName = QStringLiteral("joined%1.dlx").arg(index + 1);
    if (!LocateDiscForBook())
        return;
    // Comes before the rows are built, so HideTranslation is read as it stands once the learner
    // has been chosen.
    LearnerStep();
    WriteLessonParts(edition10Rows(Opener::Lindmoor3Corvane, s.HideTranslation));
    s.CurrentPartIndex = 1;
    s.CurrentPageIndex = 1;
    stopLogoAnimation();
    ShowPageWindow();
}

// Books 0 to 3 of packs 5, 10 and 4.
void openBrightfenBook(Opener opener, int index)
{
    ProgramState& s = programState();
    s.PageArchiveInverted = true;
    // Written before openBook because the page window opens inside that call; openHarrowgateBook
    // sets its own value for the same reason.
    s.TranslateButtonPos.Left = 642;
    openBook({14, edition10BookCode(index), 16, edition10Rows(opener, false), QString()});
}

// The listening series' books 1 to 3 (indices 11 to 13) of packs 5, 10 and 4.
void openHarrowgateBook(int index)
{
    // The books of this series count from 1: index 11 is book 1 and index 13 is book 3, whose
    // first sound has a double S in its name.
    const int book = index - 10;
    programState().TranslateButtonPos.Left = 0;
    const QString code = harrowgateBookCode(book);
    const QString firstSound = u'1' + code + (book == 3 ? QStringLiteral("U00SS01.wav") : QStringLiteral("U00S01.wav"));
    openBook({10, code, 24, harrowgateRows(), firstSound});
}

QList<CatalogueRow> rows(std::initializer_list<CatalogueRow> list)
{
    return QList<CatalogueRow>(list);
}

} // namespace

void StopLogoAnimation()
{
    stopLogoAnimation();
}

// Replaces the function held before; an empty one turns stopping into a no-op. What the function
// captures must stay alive as long as it is held here.
void setStopLogoAnimation(std::function<void()> stop)
{
    stopLogo() = std::move(stop);
}

QList<CatalogueRow> edition10Rows(Opener opener, bool hideTranslation)
{
    // At this point list position and row number are the same, which is what lets the switch below
    // address rows as r[5] or r[11]. A row inserted in the middle would break that.
    QList<CatalogueRow> r = rows({
        {0, "Start", "q", "Start"},
        {1, "Lesson", "L", "Lesson"},
        {2, "Activities", "A", "Activities"},
        {3, "SelfStudy", "S", "Self Study"},
        {4, "Video", "F", "Video"},
        {5, "Work Book", "W", "Work Book"},
        {6, "ProgressCheck", "P", "P. Check"},
        {7, "Expressions", "E", "Expressions"},
        {8, "Vocabulary", "B", "Vocabulary"},
        {9, "Grammar", "G", "Grammar", true},
        {10, "Teacher", "T", "Teacher"},
        {11, "Quiz", "Z", "Quiz"},
    });
    switch (opener) {
    case Opener::Lindmoor3:
        break;
    case Opener::Lindmoor3Corvane:
        // Takes out Grammar. The later entries keep their own row numbers 10 and 11, and
        // WriteLessonParts places by that number, so slot 9 stays blank and nothing shifts up.
        if (hideTranslation)
            r.removeAt(9);
        break;
    case Opener::Lindmoor3Brightfen:
        r[5].name = QStringLiteral("WorkBook");
        r[6].name = QStringLiteral("PCheck");
        r[11] = {11, "Extra Work", "M", "Extra Work"};
        break;
    case Opener::Lindmoor3Omnibound:
    case Opener::Lindmoor3Selvaran:
        // Drops Quiz, the entry of row 11, and so relies on it staying last in the list.
        r.removeLast();
        break;
    }
    return r;
}

QList<CatalogueRow> harrowgateRows()
{
    return rows({
        {0, "Start", "q", "Start"},
        {1, "Lesson", "L", "Lesson"},
        {2, "Activities", "A", "Activities"},
        {3, "Review", "R", "Review"},
        {4, "Video", "F", "Video"},
        {5, "TestBooklet", "W", "Test Booklet"},
        {6, "Vocabulary", "V", "Vocabulary"},
        {7, "Expressions", "E", "Expressions"},
        {8, "WorkSheet", "S", "WorkSheet"},
        {9, "Teacher", "K", "Teacher"},
    });
}

QString edition10BookCode(int book)
{
    return BookCatalogue::edition10BookCode(book);
}

QString harrowgateBookCode(int book)
{
    return QString::fromLatin1(BookCatalogue::code(11, book));
}

// Packs with a fixed opener are decided first, and only the rest are tested for Corvane. Pack 11
// has no edition-10 opener, so callers must check the result before using it.
std::optional<Opener> edition10Opener(int16_t pack)
{
    switch (pack) {
    case 10: return Opener::Lindmoor3Omnibound;
    case 4: return Opener::Lindmoor3Selvaran;
    case 5: return Opener::Lindmoor3Brightfen;
    case 11: return std::nullopt;
    default: return Skins::isCorvanePack(10, pack) ? Opener::Lindmoor3Corvane : Opener::Lindmoor3;
    }
}

QString openerName(Opener opener)
{
    switch (opener) {
    case Opener::Lindmoor3: return QStringLiteral("ButtonClickLindmoor3");
    case Opener::Lindmoor3Corvane: return QStringLiteral("ButtonClickLindmoor3Corvane");
    case Opener::Lindmoor3Brightfen: return QStringLiteral("ButtonClickLindmoor3Brightfen");
    case Opener::Lindmoor3Omnibound: return QStringLiteral("ButtonClickLindmoor3Omnibound");
    case Opener::Lindmoor3Selvaran: return QStringLiteral("ButtonClickLindmoor3Selvaran");
    }
    return QString();
}

// Meant for indices that isBookIndex rejects. The same index can differ between openers: 7 shows
// the products in Corvane but exits elsewhere. An index without a meaning gives None.
Action actionFor(Opener opener, int index)
{
    if (opener == Opener::Lindmoor3Corvane) {
        switch (index) {
        case 4: return Action::Credits;
        case 5: return Action::TutorialMovie;
        case 6: return Action::WebSite;
        case 7: return Action::Products;
        case 8: return Action::Minimize;
        case 9: return Action::Exit;
        case 10: return Action::Learner;
        case 11: return Action::Calendar;
        default: return Action::None;
        }
    }
    switch (index) {
    case 4: return Action::Credits;
    case 5: return Action::HelpPicture;
    case 6: // packs 4 and 10 act as pack 5: the pack publisher's site
        return opener == Opener::Lindmoor3 ? Action::WebSite : Action::BrandWebSite;
    case 7: case 9: return Action::Exit;
    case 8: return Action::Minimize;
    case 10: return Action::Learner;
    case 14:
        return (opener == Opener::Lindmoor3Omnibound || opener == Opener::Lindmoor3Selvaran)
                   ? Action::GrammarProgram
                   : Action::None;
    case 15: case 16: case 17: case 18: case 19: case 20: case 21:
        return opener == Opener::Lindmoor3Omnibound ? Action::PackLevel : Action::None;
    default: return Action::None;
    }
}

// Index is only read, but as a non-const reference it needs a real int16_t variable from the
// caller.
void ButtonClick(Opener opener, int16_t& Index, QWidget* startScreen)
{
    const int index = Index;
    if (!isBookIndex(opener, index)) {
        performAction(actionFor(opener, index), startScreen);
        return;
    }
    switch (opener) {
    case Opener::Lindmoor3:
        openLindmoor3Book(index);
        break;
    case Opener::Lindmoor3Corvane:
        openCorvanePart(index);
        break;
    case Opener::Lindmoor3Brightfen:
    case Opener::Lindmoor3Omnibound:
    case Opener::Lindmoor3Selvaran:
        // Only 0 to 3 and 11 to 13 get this far, so the else branch means 11 to 13.
        if (index <= 3)
            openBrightfenBook(opener, index);
        else
            openHarrowgateBook(index);
        break;
    }
}

// Keeps the table and its separate count in step; change the size through here. It must run before
// WriteLessonParts, which never enlarges the table.
void ResizeLessonParts(int n)
{
    ProgramState& s = programState();
    s.LessonParts.resize(n);
    s.LessonPartCount = int16_t(n);
}

// Sets the widths of the fields in a page key. Both openers pass 2, 1, 2, 1, 2, 1, 3, twelve
// characters together; a unit code such as UAA fills the one-character prefix and the two places
// after it.
void SetPageKeyLayout(uint8_t bookCode, uint8_t unitPrefix, uint8_t unitDigits, uint8_t lessonLetter,
                      uint8_t pageDigits, uint8_t recordLetter, uint8_t recordDigits)
{
    ProgramState& s = programState();
    s.BookCodeLength = bookCode;
    s.UnitPrefixLength = unitPrefix;
    s.UnitDigits = unitDigits;
    s.LessonLetterLength = lessonLetter;
    s.PageDigits = pageDigits;
    s.RecordLetterLength = recordLetter;
    s.RecordNumberDigits = recordDigits;
}

void WriteLessonParts(const QList<CatalogueRow>& rows)
{
    ProgramState& s = programState();
    // The whole table is blanked first, so a part that the new book lacks does not keep the name
    // or letter of the book opened before.
    for (LessonPartRecord& r : s.LessonParts) {
        r.Name.clear();
        r.Letter.clear();
        r.Caption.clear();
        r.HtmlPages = 0;
    }
    for (const CatalogueRow& c : rows) {
        // A row outside the table is skipped without notice: with ten parts, a row numbered 10
        // would vanish.
        if (c.row < 0 || c.row >= s.LessonParts.size())
            continue;
        LessonPartRecord& r = s.LessonParts[c.row];
        r.Name = c.name;
        r.Letter = c.letter;
        r.Caption = c.caption;
        r.HtmlPages = c.html ? 1 : 0;
    }
}

bool LocateDiscForBook()
{
    // The answer 2 means the learner declined; any other answer lets the opening go on.
    return Services::hooks().locateMediaDisc(-3355) != 2;
}

// Asks once: after the first pass the flag is set whatever ChooseLearner did, and later openings
// go straight on.
void LearnerStep()
{
    ProgramState& s = programState();
    if (s.UserChosen)
        return;
    ChooseLearner();
    s.UserChosen = true;
}

void ExtractFirstSound(const QString& soundName)
{
    const ProgramState& s = programState();
    if (s.DesignMode) {
        Module1::PathManager(soundName, true, -2);
        return;
    }
    // Cuts the last four characters, ".wav", so the name must carry an extension of that length.
    // The sound goes to one fixed file name, and TempFolder must already end in a separator
    // because the name is simply appended.
    Module1::ExtractFileFromJoined(soundName.left(soundName.size() - 4), s.TempFolder + "Temp134~2.wav",
                                   s.IndexFileName, s.JoinedFileName, true);
}

// More than a test: when it returns true, the learner has already been told. Outside a demo, or in
// design mode, it returns false without looking for files.
bool BookNotInDemo()
{
    const ProgramState& s = programState();
    if (s.DesignMode || !Module1::IsDemoInstallation())
        return false;
    // The two indexes the page window reads a book's pages from.
    const QString indexes[] = {Module1::PathManager(s.IndexFileName, true, 0),
                               Module1::PathManager(s.IndexFileName + u'u', false, 0)};
    // One index present as a regular file is enough for the book to count as part of the demo.
    for (const QString& index : indexes)
        if (!index.isEmpty() && QFileInfo(index).isFile())
            return false;
    // Without its pages the window would open empty after a message naming a missing file.
    Module1::ShowNotInDemo(QStringLiteral("This book is not part of this demo."));
    return true;
}

// The last step of both opening roads. A book absent from the demo stops here, when the state is
// already written and the logo already stopped.
void ShowPageWindow()
{
    if (BookNotInDemo())
        return;
    Services::hooks().showFormMain();
}

int CorvaneCommandIndex(const QString& word)
{
    static const QList<QPair<QString, int>> table = {
        {"PART ONE", 0}, {"PART TWO", 1}, {"PART THREE", 2}, {"PART FOUR", 3}, {"ABOUT", 4},
        {"HELP", 5},     {"WEBSITE", 6},  {"PRODUCTS", 7},   {"MINIMIZE", 8},  {"EXIT", 9},
        {"SELECT USER", 10}, {"CALANDAR", 11}, {"SETTINGS", kSettingsWord},
    };
    // Upper-casing makes the match ignore case, but the whole phrase must equal a table entry as
    // spelled there; anything else gives -1.
    const QString key = word.toUpper();
    for (const auto& [w, index] : table)
        if (w == key)
            return index;
    return -1;
}

void RunCorvaneCommandWord(const QString& word, QWidget* startScreen)
{
    const int index = CorvaneCommandIndex(word);
    // Unknown words are dropped before the settings test, so kSettingsWord must not be negative.
    // It must also differ from the button indices, or that button could no longer be reached by
    // word.
    if (index < 0)
        return;
    if (index == kSettingsWord) {
        Shell::ShowSettings(startScreen);
        return;
    }
    int16_t i = int16_t(index);
    ButtonClick(Opener::Lindmoor3Corvane, i, startScreen);
}

// Gives the full path of the program, or an empty string when the key, the value or a runnable
// file is absent.
QString GrammarProgramPath()
{
    Module1::HKEY key = 0;
    if (!Module1::RegOpenKeyPath(Module1::HKEY_CURRENT_USER, QStringLiteral("SoftWare\\Syntara\\"), key))
        return QString();
    QString exePath;
    // The result is kept rather than tested at once, so that the key is closed on the failing road
    // too.
    const bool found = Module1::RegQueryString(key, QStringLiteral("ExePath"), exePath);
    Module1::RegCloseKeyHandle(key);
    exePath = exePath.trimmed();
    if (!found || exePath.isEmpty())
        return QString();
    const QFileInfo program(Platform::resolvePath(Platform::folderWithSlash(exePath) + QStringLiteral("Syntara.exe")));
    // Only a regular file that may be executed; never a folder, a device or a script run by a shell.
    if (!program.exists() || !program.isFile() || !program.isExecutable())
        return QString();
    return program.absoluteFilePath();
}

void RunGrammarProgram()
{
    // The drive found stays here: the content's MediaFolder is not touched.
    QString drive;
    if (Module1::IsDemoInstallation() && !basCommon::FindDriveByLabelPrefix(QStringLiteral("Grammar"), drive)) {
        // The demo carries no grammar disc: asking for one would leave the learner waiting.
        Module1::ShowNotInDemo(
            QStringLiteral("The grammar program is not part of this demo: it comes on a disc of its own."));
        return;
    }
    // Searches again after each answer, so the learner can insert the disc and confirm; only the
    // answer 2 leaves without it.
    while (!basCommon::FindDriveByLabelPrefix(QStringLiteral("Grammar"), drive)) {
        if (Module1::ShowMessageForm(Module1::InsertDiscText() + QStringLiteral(" Grammar"), -3355, false, 0,
                                     QString())
            == 2)
            return;
    }
    const QString program = GrammarProgramPath();
    // With the disc found but no installed program, this ends without a message.
    if (program.isEmpty())
        return;
    // Started detached, the program keeps running after this one closes. Its own folder is its
    // working directory, and a failed start is reported.
    if (!QProcess::startDetached(program, {}, QFileInfo(program).absolutePath()))
        Module1::ReportError(QStringLiteral("Could not start ") + program, QStringLiteral("RunGrammarProgram"));
}

} // namespace Shell
