/*
 * Turns a start-screen button or launcher menu item into an opened book or a screen action. A book
 * branch fills the shared ProgramState with the book code, unit range, score document and archive
 * names, and goes on only when LocateDiscForBook succeeds. After that it writes the lesson parts,
 * sets part and page to 1, stops the logo and shows the page window. A branch that stops at the
 * disc check does not put back the state it has already written. The combined pack reuses the
 * series openers by translating its own indexes into theirs.
 */
#include "shell/SeriesOpeners.h"
#include "platform/StartCode.h"
#include "shell/BookOpeners.h"
#include "shell/FormSelectBook.h"

#include "core/EditionCatalogue.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "core/windows/FormPopUp.h"
#include "page/FormMain.h"

namespace Shell {
namespace {

// The one replaceable opener, created empty at first use. It is returned by reference, so that
// setPageWindowAt assigns the same object that openPageWindowAt reads.
PageWindowAt& pageWindowAt()
{
    static PageWindowAt open;
    return open;
}

// Opens the page window on one given page. The demo check comes first, so it holds for a
// replacement opener too. Without a replacement the window is loaded, moved to the page and only
// then shown.
void openPageWindowAt(const QString& key)
{
    if (BookNotInDemo())
        return;
    if (pageWindowAt()) {
        pageWindowAt()(key);
        return;
    }
    // Loaded hidden, so the learner never sees the course's start page before the session's.
    FormMain::loadFormMain();
    // If loading leaves no instance, nothing is shown and the caller is not told.
    if (FormMain* f = FormMain::instance()) {
        f->SetCurrentUnitLessonPartAndPage(key, 0, 0, true);
        f->showLoaded();
    }
}

void stopLogo()
{
    StopLogoAnimation();
}

// A series book opened in the combined pack gets a score document of its own, so that its paths
// never overwrite another book's scores.
void seriesScoreDocument()
{
    ProgramState& s = programState();
    if (!Module1::IsCorvanePack())
        return;
    // Both names are built from BookCode, so the caller must have set it. A code of AB1 gives
    // <AB1XmlFileVer1.0> and AB1.xml.
    s.XmlRootTag = u'<' + s.BookCode + QStringLiteral("XmlFileVer1.0>");
    s.XmlFileName = s.BookCode + QStringLiteral(".xml");
}

// Larkspur shares Harrowgate's rows except 1 and 2, which are replaced by position.
// harrowgateRows() must therefore keep at least three rows in that order.
QList<CatalogueRow> larkspurRows()
{
    QList<CatalogueRow> r = harrowgateRows();
    r[1] = {1, "Lesson1", "L", "Lesson1"};
    r[2] = {2, "Lesson2", "M", "Lesson2"};
    return r;
}

// Harrowgate and Larkspur: books 1 to 3 (index 0 opens book 1, as a first press does).
void openListeningBook(Series series, int index)
{
    ProgramState& s = programState();
    const int book = std::max(1, index);
    ResizeLessonParts(10);
    SetPageKeyLayout(2, 1, 2, 1, 2, 1, 3);
    s.BookCode = seriesBookCode(series, book);
    s.StartUnitCode.clear();
    seriesScoreDocument();
    // Book 3 names its first sound with a double S. With a code of AB3 the name is
    // 1AB3U00SS01.wav, while AB2 gives 1AB2U00S01.wav.
    const QString firstSound =
        u'1' + s.BookCode + (book == 3 ? QStringLiteral("U00SS01.wav") : QStringLiteral("U00S01.wav"));
    // Harrowgate has its archive names in place before the disc is looked for; Larkspur gets the
    // same names only once the disc is located.
    if (series == Series::Harrowgate) {
        s.IndexFileName = QStringLiteral("Index.idx");
        s.JoinedFileName = QStringLiteral("joined.dlx");
    }
    if (!LocateDiscForBook())
        return;
    if (series == Series::Larkspur) {
        s.IndexFileName = QStringLiteral("Index.idx");
        s.JoinedFileName = QStringLiteral("joined.dlx");
    }
    s.LastUnitNumber = series == Series::Harrowgate ? 24 : 15;
    WriteLessonParts(series == Series::Harrowgate ? harrowgateRows() : larkspurRows());
    s.UnitCode = QStringLiteral("UAA");
    s.CurrentPartIndex = 1;
    s.CurrentPageIndex = 1;
    stopLogo();
    s.FirstUnitNumber = 1;
    ExtractFirstSound(firstSound);
    ShowPageWindow();
}

// Opens one Wordhaven level. The level is looked up before anything is written, so an index
// without a level leaves ProgramState as it was.
void openWordhavenLevel(int index)
{
    bool valid = false;
    const WordhavenLevel level = wordhavenLevel(index, valid);
    if (!valid || level.level == 0)
        return; // index 0 opens nothing (its button is hidden in every look)
    ProgramState& s = programState();
    ResizeLessonParts(3);
    // The third width follows the level: 2 for the levels that start at UAA, 3 for those that
    // start at UAAA.
    SetPageKeyLayout(2, 1, level.unitDigits, 1, 2, 1, 3);
    s.FirstUnitNumber = level.firstUnit;
    s.UnitCode = level.unitCode;
    s.StartUnitCode.clear();
    s.BookCode = seriesBookCode(Series::Wordhaven, level.level);
    s.LastUnitNumber = level.lastUnit;
    seriesScoreDocument();
    s.IndexFileName = QStringLiteral("Index.idx");
    s.JoinedFileName = QStringLiteral("joined.dlx");
    if (!LocateDiscForBook())
        return;
    WriteLessonParts({{0, "Start", "q", "Start"}, {1, "Lesson", "L", "Lesson"}, {2, "Exercises", "E", "Exercises"}});
    s.CurrentPartIndex = 1;
    s.CurrentPageIndex = 1;
    stopLogo();
    ShowPageWindow();
}

// Splits a series button into book or action, using a copy so that the caller's Index stays
// unchanged. The same number can mean different things: 11 opens level 4 in Wordhaven, but in
// Larkspur it goes through seriesAction and shows the products picture.
void seriesClick(Series series, int16_t& Index, QWidget* startScreen)
{
    const int index = Index;
    const bool book = series == Series::Wordhaven ? (index >= 0 && index <= 3) || (index >= 11 && index <= 14)
                                                  : index >= 0 && index <= 3;
    if (!book) {
        performAction(seriesAction(series, index), startScreen);
        return;
    }
    if (series == Series::Wordhaven)
        openWordhavenLevel(index);
    else
        openListeningBook(series, index);
}

// The page-window button places of the combined pack's Lindmoor books.
void combinedButtonPlaces()
{
    ProgramState& s = programState();
    s.PageArchiveInverted = true;
    s.CheckAnswerButtonPos = {767, 59};
    s.UnitNavigatorButtonPos = {904, 71};
    s.TranslateButtonPos = {827, 59};
}

// Sets the four units and the archive pair of one part. Part 3 gives UCC, units 4 * 2 + 1 = 9 to 4
// * 3 = 12, Index3.idx and joined3.dlx. The part indexes a table of four, so callers must pass 1
// to 4.
void partValues(int part)
{
    ProgramState& s = programState();
    static const char* const units[] = {"UAA", "UBB", "UCC", "UDD"};
    s.UnitCode = QString::fromLatin1(units[part - 1]);
    s.StartUnitCode = s.UnitCode;
    s.FirstUnitNumber = int16_t(4 * (part - 1) + 1);
    s.LastUnitNumber = int16_t(4 * part);
    s.IndexFileName = QStringLiteral("Index%1.idx").arg(part);
    s.JoinedFileName = QStringLiteral("joined%1.dlx").arg(part);
}

// Sets the book code and score document of a Lindmoor book. The packs 6 to 9 stand for books 0 to
// 3, so 8 selects book 2 and Book2.xml.
void combinedBook(int selectedBookPack)
{
    static const char* const roots[] = {"<LindmoorInntroXmlFileVer1.0>", "<LindmoorBook1XmlFileVer1.0>",
                                        "<LindmoorBook2XmlFileVer1.0>", "<LindmoorBook3XmlFileVer1.0>"};
    static const char* const files[] = {"Intro.xml", "Book1.xml", "Book2.xml", "Book3.xml"};
    if (selectedBookPack < 6 || selectedBookPack > 9)
        return; // no book chosen yet: the pack's set-up stays
    ProgramState& s = programState();
    const int book = selectedBookPack - 6;
    s.BookCode = edition10BookCode(book);
    s.XmlRootTag = QString::fromLatin1(roots[book]);
    s.XmlFileName = QString::fromLatin1(files[book]);
}

} // namespace

QString seriesBookCode(Series series, int book)
{
    switch (series) {
    case Series::Harrowgate: return harrowgateBookCode(book);
    case Series::Larkspur: return QString::fromLatin1(BookCatalogue::code(20, book));
    case Series::Wordhaven: return QString::fromLatin1(BookCatalogue::code(19, book));
    }
    // Reached only by a value outside the enumeration; the caller then gets an empty code.
    return QString();
}

// Indexes 1 to 3 are levels 1 to 3, and 11 to 14 are levels 4 to 7, because the numbers between
// belong to actions. Each row reads level, last unit, first unit, unit digits and unit code. Index
// 0 is valid but carries level 0, so a caller must test both. Level 7 alone starts at unit 0.
WordhavenLevel wordhavenLevel(int index, bool& valid)
{
    valid = true;
    switch (index) {
    case 0: return {0, 0, 1, 2, "UAA"};
    case 1: return {1, 60, 1, 2, "UAA"};
    case 2: return {2, 60, 1, 2, "UAA"};
    case 3: return {3, 100, 1, 3, "UAAA"};
    case 11: return {4, 100, 1, 3, "UAAA"};
    case 12: return {5, 100, 1, 3, "UAAA"};
    case 13: return {6, 100, 1, 3, "UAAA"};
    case 14: return {7, 100, 0, 3, "UAAA"};
    default: valid = false; return {};
    }
}

// Covers the indexes that seriesClick did not take as a book. Two of them depend on more than the
// number: 6 leads to the publisher's site only for Wordhaven in pack 5, and 11 acts only for
// Larkspur.
Action seriesAction(Series series, int index)
{
    switch (index) {
    case 4: return Action::Credits;
    case 5: return Action::HelpPicture;
    case 6:
        return series == Series::Wordhaven && programState().PackNumber == 5 ? Action::BrandWebSite : Action::WebSite;
    case 7: case 9: return Action::Exit;
    case 8: return Action::Minimize;
    case 10: return Action::Learner;
    case 11: return series == Series::Larkspur ? Action::ProductsPicture : Action::None;
    default: return Action::None;
    }
}

void ButtonClickHarrowgate(int16_t& Index, QWidget* startScreen) { seriesClick(Series::Harrowgate, Index, startScreen); }
void ButtonClickLarkspur(int16_t& Index, QWidget* startScreen) { seriesClick(Series::Larkspur, Index, startScreen); }
void ButtonClickWordhaven(int16_t& Index, QWidget* startScreen) { seriesClick(Series::Wordhaven, Index, startScreen); }

// Opens the course at the first lesson of the chosen session. Unlike the other openers it ends in
// openPageWindowAt, which needs a full page key.
void ButtonClickCadencia(int16_t Session)
{
    ProgramState& s = programState();
    ResizeLessonParts(2);
    SetPageKeyLayout(3, 1, 2, 1, 2, 1, 3);
    s.FirstUnitNumber = 1;
    s.BookCode = QString::fromLatin1(kCadenciaBookCode);
    s.LastUnitNumber = 15;
    s.UnitCode = QStringLiteral("UAA");
    s.StartUnitCode = s.UnitCode;
    seriesScoreDocument();
    s.IndexFileName = QStringLiteral("Index.idx");
    s.JoinedFileName = QStringLiteral("joined.dlx");
    if (!LocateDiscForBook())
        return;
    // The learner step waits until the disc is located, so a failed search asks the learner
    // nothing.
    LearnerStep();
    WriteLessonParts({{0, "Start", "q", "Start"}, {1, "Lesson", "L", "Lesson"}});
    s.CurrentPartIndex = 1;
    s.CurrentPageIndex = 1;
    stopLogo();
    // The session is padded to two digits: session 7 gives the book code followed by U07L01, and
    // session 12 gives U12L01.
    openPageWindowAt(s.BookCode + QStringLiteral("U%1L01").arg(int(Session), 2, 10, QLatin1Char('0')));
}

// The part comes from the menu, but the book comes from SelectedBookPack, which must be set
// beforehand. An invalid part returns before any state changes, as partValues relies on.
void OpenCombinedPart(int part)
{
    if (part < 1 || part > 4)
        return;
    ProgramState& s = programState();
    combinedButtonPlaces();
    ResizeLessonParts(14);
    SetPageKeyLayout(2, 1, 2, 1, 2, 1, 3);
    partValues(part);
    combinedBook(s.SelectedBookPack);
    if (!LocateDiscForBook())
        return;
    LearnerStep();
    QList<CatalogueRow> rows = edition10Rows(Opener::Lindmoor3Corvane, s.HideTranslation);
    // The Online row is added to the edition's rows only on this road;
    // ButtonClickLindmoor3CorvaneAll writes them without it.
    rows.append({12, "Online", "O", "Online", true});
    WriteLessonParts(rows);
    s.CurrentPartIndex = 1;
    s.CurrentPageIndex = 1;
    stopLogo();
    ShowPageWindow();
}

// Each series handler sets PageArchiveInverted before its opener runs, since the series openers do
// not set it themselves: false for Harrowgate, true for the others. The parts handler leaves this
// to combinedButtonPlaces.
QUENDA_START_CODE void installLauncherMenus()
{
    FormPopUp::LauncherHandlers h;
    h.parts = [](int i) { OpenCombinedPart(i); };
    h.harrowgate = [](int i) {
        programState().PageArchiveInverted = false;
        int16_t index = int16_t(i);
        ButtonClickHarrowgate(index, nullptr);
    };
    h.larkspur = [](int i) {
        programState().PageArchiveInverted = true;
        int16_t index = int16_t(i);
        ButtonClickLarkspur(index, nullptr);
    };
    h.wordhaven = [](int i) {
        // Menu items count from 1 and are mapped to opener indexes, so item 4 becomes 11 and item
        // 7 becomes 14.
        static const int16_t levels[] = {1, 2, 3, 11, 12, 13, 14};
        programState().PageArchiveInverted = true;
        int16_t index = levels[i - 1];
        ButtonClickWordhaven(index, nullptr);
    };
    h.session = [](int i) {
        programState().PageArchiveInverted = true;
        ButtonClickCadencia(int16_t(i));
    };
    FormPopUp::setLauncherHandlers(std::move(h));
}

Action combinedAction(int index)
{
    switch (index) {
    case 4: return Action::Credits;
    case 5: return Action::TutorialMovie;
    case 6: return Action::WebSite;
    case 7: return Action::Products;
    case 8: return Action::Minimize;
    case 9: return Action::Exit;
    case 10: return Action::Learner;
    case 11: return Action::Calendar;
    case 17: return Action::PlacementTest;
    case 18: return Action::Update;
    default: return Action::None;
    }
}

// Routes the buttons by range: 0 to 3 and 12 to 23 are book parts, 24 to 26 Harrowgate, 27 to 29
// Larkspur and 30 to 36 Wordhaven. The unit range 1 to 16 is provisional, since partValues or the
// series opener writes its own.
void ButtonClickLindmoor3CorvaneAll(int16_t& Index, QWidget* startScreen)
{
    const int index = Index;
    ProgramState& s = programState();
    const bool opens = (index >= 0 && index <= 3) || (index >= 12 && index <= 36);
    if (!opens) {
        const Action a = combinedAction(index);
        if (index <= 10)
            performAction(a, startScreen);
        return;
    }
    ResizeLessonParts(14);
    SetPageKeyLayout(2, 1, 2, 1, 2, 1, 3);
    s.FirstUnitNumber = 1;
    s.LastUnitNumber = 16;
    combinedButtonPlaces();
    if (index >= 24) {
        s.IndexFileName = QStringLiteral("Index.idx");
        s.JoinedFileName = QStringLiteral("joined.dlx");
    }
    int16_t series = 0;
    if (index >= 24 && index <= 26) {
        // Undoes the true that combinedButtonPlaces has just set; Larkspur and Wordhaven keep it.
        s.PageArchiveInverted = false;
        series = int16_t(index - 23);
        ButtonClickHarrowgate(series, startScreen);
        return;
    }
    if (index >= 27 && index <= 29) {
        series = int16_t(index - 26);
        ButtonClickLarkspur(series, startScreen);
        return;
    }
    if (index >= 30 && index <= 36) {
        // Buttons 30 to 32 become 1 to 3, and 33 to 36 become 11 to 14: 33 - 22 = 11, which is
        // level 4.
        series = int16_t(index <= 32 ? index - 29 : index - 22);
        ButtonClickWordhaven(series, startScreen);
        return;
    }
    // A part of a book: 0 to 3 book 0, then four parts per book.
    const int book = index <= 3 ? 0 : (index - 12) / 4 + 1;
    // Index 17 gives book (17 - 12) / 4 + 1 = 2 and part 5 % 4 + 1 = 2. Adding 6 to the book turns
    // it into the pack number that combinedBook expects.
    const int part = index <= 3 ? index + 1 : (index - 12) % 4 + 1;
    partValues(part);
    combinedBook(book + 6);
    if (!LocateDiscForBook())
        return;
    LearnerStep();
    WriteLessonParts(edition10Rows(Opener::Lindmoor3Corvane, s.HideTranslation));
    s.CurrentPartIndex = 1;
    s.CurrentPageIndex = 1;
    stopLogo();
    ShowPageWindow();
}

// An empty function brings back the real page window, because openPageWindowAt tests the slot
// before using it.
void setPageWindowAt(PageWindowAt open)
{
    pageWindowAt() = std::move(open);
}

// Replays a bookmark as two presses. True means that the launcher item was pressed, not that the
// book opened: the opener may still stop, for example at the disc check.
bool OpenBookmarkedBook(FormSelectBook* startScreen, int startIndex, int argument)
{
    const bool known = (startIndex >= 0 && startIndex <= 3) || (startIndex >= 12 && startIndex <= 15);
    if (!startScreen || !known)
        return false;
    int16_t index = int16_t(startIndex), showPopup = 0;
    // This must come before the launcher item, since the item's opener reads the choice made here.
    // The index is a local copy because the dispatcher takes it by reference.
    startScreen->ButtonClickLindmoor3CorvaneAllPopup(index, showPopup);
    FormPopUp* launcher = FormPopUp::instance();
    switch (startIndex) {
    case 12: launcher->Harrowgate_Click(argument); break;
    case 13: launcher->Larkspur_Click(argument); break;
    case 14: launcher->Wordhaven_Click(argument); break;
    case 15: launcher->Session_Click(argument); break;
    default: launcher->Parts_Click(argument); break;
    }
    return true;
}

} // namespace Shell
