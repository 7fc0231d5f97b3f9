/*
 * Checks how page keys are taken apart and built, and how unit steps, history, typed numbers and
 * lesson tabs lead to the next key. The fixture writes a small book into the shared program state,
 * and the navigation calls take their lengths, unit range and parts from there, so a test changes
 * that state first and calls afterwards. An expected key of "" means that there is nowhere to go.
 * History lives in a navigation object, while the other navigation calls are static and depend on
 * their arguments and the shared state.
 */
#include "TestEnv.h"
#include "core/ProgramState.h"
#include "page/PageNavigation.h"

namespace {

/// A 16-unit book "E2" with the usual layout 2, 1, 2, 1, 2 and parts L, G, E and the online part O.
class PageNavigationTest : public QuendaTest {
protected:
    // The book values are written after the base fixture's SetUp(), so they stand on top of
    // whatever it prepares.
    void SetUp() override
    {
        QuendaTest::SetUp();
        ProgramState& s = programState();
        s.BookCode = "E2";
        s.StartUnitCode = "UAA";
        setFirstUnit(s.FirstUnitNumber);
        s.LastUnitNumber = 16;
        setLayout(2, 1, 2, 1, 2);
        s.LessonParts = {part("Listening", "L"), part("Grammar", "G"), part("Exercise", "E"), part("Online", "O")};
        // The part count is stored apart from the list, so it has to be set again whenever the
        // list is built.
        s.LessonPartCount = int16_t(s.LessonParts.size());
    }
    // The book state keeps the first unit as zero-padded text or as a number.
    template <typename T> static void setFirstUnit(T& field)
    {
        // Only the branch that fits the field's type is compiled for it, so the same call builds
        // whether the field holds text or a number.
        if constexpr (std::is_same_v<T, QString>)
            field = QStringLiteral("01");
        else
            field = 1;
    }
    static LessonPartRecord part(const QString& name, const QString& letter)
    {
        // Fields not set here, such as Locked, keep the record's defaults until markLessonParts()
        // writes them.
        LessonPartRecord r;
        r.Name = name;
        r.Letter = letter;
        r.Caption = name;
        return r;
    }
    static void setLayout(int book, int prefix, int unitDigits, int letter, int pageDigits)
    {
        // The five lengths cut a key from left to right and add up to its size: 2 + 1 + 2 + 1 + 2
        // = 8 characters for E2U05L03. The unit part covers prefix and digits together, here U05.
        ProgramState& s = programState();
        s.BookCodeLength = uint8_t(book);
        s.UnitPrefixLength = uint8_t(prefix);
        s.UnitDigits = uint8_t(unitDigits);
        s.LessonLetterLength = uint8_t(letter);
        s.PageDigits = uint8_t(pageDigits);
        s.RecordLetterLength = 1;
        s.RecordNumberDigits = 2;
    }
};

TEST_F(PageNavigationTest, KeysSplitByTheLayoutBytes)
{
    // The first two rows have the same unit but move the border between letter and page: with a
    // two-character letter, L01 splits into "L0" and page 1. The third row needs 3 + 1 + 3 + 1 + 2
    // = 10 characters, and the last shows that a unit may consist of letters.
    struct Case { int book, prefix, unitDigits, letter, pageDigits; QString key, unit, letterOf; int page; } cases[] = {
        {2, 1, 2, 1, 2, "E2U05L03", "U05", "L", 3},
        {2, 1, 2, 2, 1, "E2U05L01", "U05", "L0", 1}, // a navigator key read by a two-letter book
        {3, 1, 3, 1, 2, "ENGU105G12", "U105", "G", 12},
        {2, 1, 2, 1, 2, "E2UAAL01", "UAA", "L", 1},
    };
    for (const auto& c : cases) {
        setLayout(c.book, c.prefix, c.unitDigits, c.letter, c.pageDigits);
        // The layout is taken anew for each case because current() reads the lengths that
        // setLayout() has just stored.
        const PageKeyLayout l = PageKeyLayout::current();
        EXPECT_EQ(l.unitOf(c.key), c.unit) << c.key.toStdString();
        EXPECT_EQ(l.letterOf(c.key), c.letterOf) << c.key.toStdString();
        EXPECT_EQ(l.pageNumberOf(c.key), c.page) << c.key.toStdString();
        EXPECT_TRUE(l.isWellFormed(c.key)) << c.key.toStdString();
    }
}

TEST_F(PageNavigationTest, OnlyWellFormedKeysAreAccepted)
{
    const PageKeyLayout l = PageKeyLayout::current();
    // The empty, 7-, 9- and 12-character keys fail on length. The others have the right 8
    // characters and fail on content: letters in the page number, path characters, a space, or
    // digits outside ASCII, which a Unicode digit test would let through.
    for (const QString bad : {"", "E2U05L3", "E2U05L003", "E2U05LAB", "../U05L3", "E2U0/L03", "E2U05L03.jpg",
                              "E2U05L\u0660\u0663", "E2 U5L03", "E2U05L0\\"})
        EXPECT_FALSE(l.isWellFormed(bad)) << bad.toStdString();
    EXPECT_TRUE(l.isWellFormed("e2u05l03"));
}

TEST_F(PageNavigationTest, UnitStepsStopAtBothEndsAndLeaveTheUnitPage)
{
    // The results carry no prefix letter. Steps stop at the ends, so U16 stays 16 and U01 stays
    // 01, and a unit outside the book is pulled back in: U20 goes forward to 16 but back to 19.
    // From the unit page, forward gives 01 and back stays at AA.
    struct Case { QString unit, next, prev; } cases[] = {
        {"UAA", "01", "AA"}, {"uaa", "01", "AA"}, {"U01", "02", "01"}, {"U05", "06", "04"},
        {"U16", "16", "15"}, {"U20", "16", "19"}, {"U00", "01", "01"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PageNavigation::GetNextUnit(c.unit), c.next) << c.unit.toStdString();
        EXPECT_EQ(PageNavigation::GetPrevUnit(c.unit), c.prev) << c.unit.toStdString();
    }
    EXPECT_EQ(PageNavigation::UnitPageCode(), "UAA");
    programState().StartUnitCode = "UBB";
    EXPECT_EQ(PageNavigation::UnitPageCode(), "UBB");
    EXPECT_EQ(PageNavigation::GetNextUnit("UBB"), "01");
    programState().StartUnitCode.clear();
    // With no start unit code the letter falls back to A, and the unit page repeats it once per
    // unit digit: three digits give UAAA, and the step from U009 is padded to 010.
    EXPECT_EQ(Module1::GetSecondUnitLetter(), "A");
    programState().UnitDigits = 3;
    EXPECT_EQ(PageNavigation::UnitPageCode(), "UAAA");
    EXPECT_EQ(PageNavigation::GetNextUnit("U009"), "010");
}

TEST_F(PageNavigationTest, UnitNavigatorOpensPartLPageOneOrNothingAtTheEnds)
{
    // GetNextUnit() answers 16 again at the last unit, but the navigator turns such a step without
    // movement into an empty key. An index that is none of the three buttons, such as 7, gives an
    // empty key too.
    struct Case { int index; QString unit, key; } cases[] = {
        {PageNavigation::NextUnit, "U05", "E2U06L01"},
        {PageNavigation::NextUnit, "UAA", "E2U01L01"},
        {PageNavigation::NextUnit, "U16", ""},
        {PageNavigation::PreviousUnit, "U05", "E2U04L01"},
        {PageNavigation::PreviousUnit, "U01", ""},
        {PageNavigation::PreviousUnit, "UAA", ""},
        {PageNavigation::UnitPage, "U05", "E2UAAL01"},
        {PageNavigation::UnitPage, "UAA", "E2UAAL01"},
        {7, "U05", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PageNavigation::unitNavigatorTarget(c.index, c.unit), c.key) << c.index << c.unit.toStdString();

    // The unit page opens the first part's page 1, whatever its letter; next and previous keep "L".
    programState().LessonParts[0].Letter = "R";
    EXPECT_EQ(PageNavigation::unitNavigatorTarget(PageNavigation::UnitPage, "U07"), "E2UAAR01");
    EXPECT_EQ(PageNavigation::unitNavigatorTarget(PageNavigation::NextUnit, "U07"), "E2U08L01");
    // Without parts there is no first letter to build the unit page's key from.
    programState().LessonParts.clear();
    EXPECT_EQ(PageNavigation::unitNavigatorTarget(PageNavigation::UnitPage, "U07"), "");
}

TEST_F(PageNavigationTest, ErshadModeSkipsUnitsThirteenAndFourteenOfOneBook)
{
    ProgramState& s = programState();
    const NavigationBookData book{"E2", {}};
    // The same step is taken before the mode is switched on, to show that U13 is reached normally.
    EXPECT_EQ(PageNavigation::unitNavigatorTarget(PageNavigation::NextUnit, "U12", book), "E2U13L01");
    s.ErshadMode = true;
    s.EditionNumber = 10;
    s.PackNumber = 11;
    EXPECT_EQ(PageNavigation::unitNavigatorTarget(PageNavigation::NextUnit, "U12", book), "E2U15L01");
    EXPECT_EQ(PageNavigation::unitNavigatorTarget(PageNavigation::PreviousUnit, "U15", book), "E2U12L01");
    // The skip needs the open book to be the one named in the book data. With XX there, E2 steps
    // from U12 to U13 as usual.
    EXPECT_EQ(PageNavigation::unitNavigatorTarget(PageNavigation::NextUnit, "U12", {"XX", {}}), "E2U13L01");
    s.EditionNumber = 11;
    s.PackNumber = 6;
    EXPECT_EQ(PageNavigation::unitNavigatorTarget(PageNavigation::NextUnit, "U12", book), "E2U15L01");
    // The mode alone is not enough: edition 11 skips the two units with pack 6 but not with pack
    // 2.
    s.PackNumber = 2;
    EXPECT_EQ(PageNavigation::unitNavigatorTarget(PageNavigation::NextUnit, "U12", book), "E2U13L01");
}

TEST_F(PageNavigationTest, HistoryDropsTheEntriesAfterTheCurrentPage)
{
    PageNavigation nav;
    nav.startHistory();
    EXPECT_FALSE(nav.canGoBack());
    EXPECT_EQ(nav.back(), "");
    for (const char* key : {"A", "B", "C"})
        nav.recordPage(key);
    EXPECT_EQ(nav.back(), "B");
    EXPECT_EQ(nav.back(), "A");
    EXPECT_EQ(nav.back(), ""); // the oldest: nothing moves
    EXPECT_EQ(nav.PageHistoryPos, 0);
    EXPECT_TRUE(nav.canGoForward());
    // The position is 0 here, on A, so recording D throws away B and C and leaves D as the newest
    // entry at position 1.
    nav.recordPage("D");
    EXPECT_EQ(nav.PageHistory, QStringList({"A", "D"}));
    EXPECT_EQ(nav.PageHistoryPos, 1);
    EXPECT_FALSE(nav.canGoForward());
    EXPECT_EQ(nav.forward(), "");
    EXPECT_EQ(nav.back(), "A");
    EXPECT_EQ(nav.forward(), "D");

    nav.startHistory(); // a new load: the first page replaces every older entry
    nav.recordPage("E");
    EXPECT_EQ(nav.PageHistory, QStringList({"E"}));
    EXPECT_FALSE(nav.canGoBack());
}

TEST_F(PageNavigationTest, TypedUnitNumbersClampToTheBook)
{
    // A number within 1 to 16 keeps its typed form in the box, even "7" or " 12 ", while the key
    // is padded to 07. Anything else is replaced by the nearest end: no number and negative ones
    // become 01, and a value too large for a 64-bit integer still ends at 16.
    struct Case { QString typed, key, shown; } cases[] = {
        {"0", "E2U01L01", "01"},    {"99", "E2U16L01", "16"}, {"7", "E2U07L01", "7"},
        {" 12 ", "E2U12L01", " 12 "}, {"abc", "E2U01L01", "01"}, {"-3", "E2U01L01", "01"},
        {"16", "E2U16L01", "16"},   {"99999999999999999999", "E2U16L01", "16"},
    };
    for (const auto& c : cases) {
        const auto r = PageNavigation::typedUnitNumber(c.typed);
        EXPECT_EQ(r.key, c.key) << c.typed.toStdString();
        EXPECT_EQ(r.shown, c.shown) << c.typed.toStdString();
    }
}

TEST_F(PageNavigationTest, TypedPageNumbersOfTheTrainingBook)
{
    // The second field names the training book, which supplies the start of the resulting keys.
    const NavigationBookData book{{}, "TB"};
    // The number runs on through the units, with 13 pages each when E2 is open and 11 when the
    // training book itself is. For E2, 39 gives unit (39 - 1) / 13 + 1 = 3 and page 38 % 13 + 1 =
    // 13, and 40 lies past the third unit. Unlike unit numbers, bad input is refused instead of
    // clamped.
    struct Case { QString book, typed, key; } cases[] = {
        {"E2", "1", "TBU01L01"},  {"E2", "13", "TBU01L13"}, {"E2", "14", "TBU02L01"}, {"E2", "39", "TBU03L13"},
        {"E2", "40", ""},         {"E2", "0", ""},          {"E2", "x", ""},          {"E2", "1a", ""},
        {"TB", "11", "TBU01L11"}, {"TB", "12", "TBU02L01"}, {"TB", "22", "TBU02L11"}, {"TB", "23", "TBU03L01"},
        {"TB", "0", ""},          {"TB", "", ""},           {"TB", "-4", ""},         {"tb", "5", "TBU01L05"},
    };
    for (const auto& c : cases) {
        programState().BookCode = c.book;
        EXPECT_EQ(PageNavigation::typedPageNumber(c.typed, book), c.key) << c.book.toStdString() << " " << c.typed.toStdString();
    }
    EXPECT_EQ(PageNavigation::typedPageNumber("5", {}), ""); // no training book known
}

TEST_F(PageNavigationTest, PartsWithPagesInTheKeysUnitGetTabs)
{
    const QStringList names = {"E2U05L01.jpg", "E2U05L02.jpg", "e2u05g01.jpg", "E2U06E01.jpg", "E2U05X01.jpg",
                               "E2U05", "  E2U05L03.jpg  "};
    QList<LessonPartRecord>& parts = programState().LessonParts;
    // Only the unit of the key counts, not its letter or page. L and G have names in U05, in
    // either case, E has one only in U06, and X belongs to no part. Locked 0 gives a part a tab
    // and -1 takes it away.
    PageNavigation::markLessonParts(parts, names, "E2U05G02", false);
    EXPECT_EQ(parts[0].Locked, 0);
    EXPECT_EQ(parts[1].Locked, 0);
    EXPECT_EQ(parts[2].Locked, -1);
    EXPECT_EQ(parts[3].Locked, -1);
    EXPECT_EQ(PageNavigation::tabRows(parts), QList<int>({0, 1}));
    EXPECT_EQ(PageNavigation::tabToPress({"L", "G"}, "g"), 1);
    EXPECT_EQ(PageNavigation::tabToPress({"L", "G"}, "E"), 0); // no tab for the letter: tab 0

    // The last argument opens the online part O, although no name carries its letter.
    PageNavigation::markLessonParts(parts, names, "E2U05L01", true);
    EXPECT_EQ(PageNavigation::tabRows(parts), QList<int>({0, 1, 3}));

    // Marks from the earlier calls are overwritten, so the tab that O had is gone as well.
    PageNavigation::markLessonParts(parts, names, "E2U09L01", false); // unit without pages
    EXPECT_TRUE(PageNavigation::tabRows(parts).isEmpty());
}

TEST_F(PageNavigationTest, PagesOfAPartCountEveryNameOfThatUnitAndLetter)
{
    // Book code and extension are not compared, so the XX name and the .htm name both count and
    // the total for L is 4.
    const QStringList names = {"E2U05L01.jpg", "E2U05L02.jpg", "XXU05L03.jpg", "E2U05G01.jpg", "E2U06L01.jpg",
                               "E2U05L04.htm"};
    EXPECT_EQ(PageNavigation::GetTotalofPageNumbersByLessonLetter(names, "L", "U05"), 4);
    EXPECT_EQ(PageNavigation::GetTotalofPageNumbersByLessonLetter(names, "g", "u05"), 1);
    EXPECT_EQ(PageNavigation::GetTotalofPageNumbersByLessonLetter(names, "E", "U05"), 0);
}

TEST_F(PageNavigationTest, UnitPagesAreRecognisedByTheirLetters)
{
    // A unit page is one letter from A to D written twice, in either case, whatever the start unit
    // code is. UAB mixes letters and UEE is past D.
    for (const QString unit : {"UAA", "UBB", "UCC", "UDD", "uaa"})
        EXPECT_TRUE(PageNavigation::isUnitPage(unit)) << unit.toStdString();
    for (const QString unit : {"UEE", "U01", "UAB", "UA"})
        EXPECT_FALSE(PageNavigation::isUnitPage(unit)) << unit.toStdString();
}

TEST_F(PageNavigationTest, IndexNamesAreTrimmed)
{
    JoinedIndexRecord a, b;
    a.Name = "E2U05L01.jpg";
    b.Name = "E2U05L02    ";
    programState().GlobalIndex = {a, b};
    EXPECT_EQ(PageNavigation::indexNames(), QStringList({"E2U05L01.jpg", "E2U05L02"}));
}

} // namespace
