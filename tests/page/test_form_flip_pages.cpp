// The album's arithmetic: which index names are its pages, where it opens, and how a turn moves.
#include "TestEnv.h"

#include "core/ProgramState.h"
#include "page/FormFlip.h"

#include <QDir>
#include <QFile>

namespace {

PageKeyLayout layout(uint8_t book, uint8_t unitDigits)
{
    PageKeyLayout l;
    l.BookCodeLength = book;
    l.UnitPrefixLength = 1;
    l.UnitDigits = unitDigits;
    l.LessonLetterLength = 1;
    l.PageDigits = 2;
    return l;
}

struct ListCase {
    const char* what;
    PageKeyLayout layout;
    QString book, letter, currentKey;
    QStringList index;
    QStringList pages;
    int current;
};

TEST(FlipPageList, PartPagesThroughEveryUnitFromTheKeyLayout)
{
    const QStringList twoDigit = {"E2UAAL01.jpg", "E2U01L01.jpg", "E2U01L02.jpg", "E2U01G01.jpg", "1E2U01L0.jpg",
                                  "E2U02L01.jpg", "e2u02l02.jpg", "E2U02L03.jpg", "E3U01L01.jpg", "zzz.jpg"};
    // Names as the in-memory index keeps them: ".jpg" added, then cut to 12 characters. The last one
    // has its letter where a two-digit unit would put it: not a page of this book.
    const QStringList threeDigit = {"E2U099L01.jp", "E2U100L01.jp", "E2U100G01.jp", "E2U100L02.jp", "E2U101L01.jp",
                                    "1E2U100L01.j", "E2U10L01.jpg"};
    const QStringList longBook = {"ABCU101L01.j", "ABCU101L02.j", "ABCU101G01.j", "ABCU102L01.j"};
    const ListCase cases[] = {
        {"two-digit units, opened on the fourth page (odd: the spread before)", layout(2, 2), "E2", "L", "E2U02L01",
         twoDigit, {"E2UAAL01.jpg", "E2U01L01.jpg", "E2U01L02.jpg", "E2U02L01.jpg", "e2u02l02.jpg", "E2U02L03.jpg"}, 2},
        {"two-digit units, fifth page opens its own spread; letters ignore case", layout(2, 2), "e2", "l", "E2U02L02",
         twoDigit, {"E2UAAL01.jpg", "E2U01L01.jpg", "E2U01L02.jpg", "E2U02L01.jpg", "e2u02l02.jpg", "E2U02L03.jpg"}, 4},
        {"another part", layout(2, 2), "E2", "G", "E2U01L01", twoDigit, {"E2U01G01.jpg"}, 0},
        {"three-digit units: the letter stands after three digits", layout(2, 3), "E2", "L", "E2U100L02",
         threeDigit, {"E2U099L01.jp", "E2U100L01.jp", "E2U100L02.jp", "E2U101L01.jp"}, 2},
        {"three-digit units, a key the index does not hold opens the first spread", layout(2, 3), "E2", "L",
         "E2U200L01", threeDigit, {"E2U099L01.jp", "E2U100L01.jp", "E2U100L02.jp", "E2U101L01.jp"}, 0},
        {"three-letter book, three-digit units, names cut short", layout(3, 3), "ABC", "L", "ABCU102L01", longBook,
         {"ABCU101L01.j", "ABCU101L02.j", "ABCU102L01.j"}, 2},
    };
    for (const ListCase& c : cases) {
        SCOPED_TRACE(c.what);
        const Flip::PageList list = Flip::pagesFromIndex(c.index, c.book, c.letter, c.currentKey, c.layout);
        EXPECT_EQ(list.names, c.pages);
        EXPECT_EQ(list.current, c.current);
    }
}

TEST(FlipPageList, PageKeysOfNames)
{
    EXPECT_EQ(Flip::pageKeyOfName("E2U01L02.jpg", layout(2, 2)), "E2U01L02");
    EXPECT_EQ(Flip::pageKeyOfName("E2U100L02.jp", layout(2, 3)), "E2U100L02");
    EXPECT_EQ(Flip::pageKeyOfName(" ABCU101L01.j ", layout(3, 3)), "ABCU101L01");
    // A twelve-character key has no room left for an extension in the index.
    PageKeyLayout wide = layout(3, 3);
    wide.LessonLetterLength = 2;
    wide.PageDigits = 3;
    EXPECT_EQ(Flip::pageKeyOfName("ABCU101LL001", wide), "ABCU101LL001");
    EXPECT_EQ(FormFlip::GetProperName("ABCU101LL001"), "");

    EXPECT_EQ(FormFlip::GetProperName("E2U01L01.jpg"), "E2U01L01");
    EXPECT_EQ(FormFlip::GetProperName("a.b.jpg"), "a.b");
    EXPECT_EQ(FormFlip::GetProperName(".jpg"), "");
}

TEST_F(QuendaTest, FlipLayoutFillsFieldsTheOpenerLeftEmpty)
{
    const PageKeyLayout l = Flip::albumLayout("E2");
    EXPECT_EQ(l.keyLength(), 8);
    programState().UnitDigits = 3;
    programState().BookCodeLength = 2;
    EXPECT_EQ(Flip::albumLayout("E2").keyLength(), 9);
}

TEST_F(QuendaTest, FlipDesignFolderListsPartPagesByName)
{
    for (const char* f : {"E2U101L02.JPG", "E2U101L01.jpg", "E2U101G01.jpg", "E2U100L01.jpg", "E2U100L01.con",
                          "E2U101L03.htm", "notes.jpg"})
        writeFile(QStringLiteral("book/") + f, "x");
    const Flip::PageList list = Flip::pagesFromFolder(dir() + "book", "E2", "L", layout(2, 3));
    EXPECT_EQ(list.names, QStringList({"E2U100L01.jpg", "E2U101L01.jpg", "E2U101L02.JPG"}));
    EXPECT_EQ(list.current, 0);
}

TEST(FlipTurn, FramesOfATurnAcrossA924PixelArea)
{
    const QList<int> forward = Flip::forwardPositions(924);
    ASSERT_EQ(forward.size(), 12);
    EXPECT_EQ(forward.first(), 924);
    EXPECT_EQ(forward.last(), 44);
    // The turning page is the current right page until the middle, then the next left page.
    EXPECT_TRUE(Flip::forwardReverse(524, 924));
    EXPECT_TRUE(Flip::forwardReverse(462, 924));
    EXPECT_FALSE(Flip::forwardReverse(444, 924));

    const QList<int> back = Flip::backPositions(924);
    ASSERT_EQ(back.size(), 12);
    EXPECT_EQ(back.first(), 0);
    EXPECT_EQ(back.last(), 880);
    EXPECT_FALSE(Flip::backReverse(440, 924));
    EXPECT_FALSE(Flip::backReverse(462, 924));
    EXPECT_TRUE(Flip::backReverse(520, 924));

    EXPECT_TRUE(Flip::forwardPositions(0).isEmpty());
    EXPECT_EQ(Flip::lift(0, 924, 668, 770), 0);
    EXPECT_EQ(Flip::lift(462, 924, 668, 770), 102) << "highest in the middle of the turn";
}

TEST(FlipTurn, TheTurningPageRunsFromTheLiftedEdgeToTheSpine)
{
    // The current right page early in a forward turn: laid left of outX, edge free on the right.
    const int areaY = 50, up = 60, height = 668, inWidth = 512;
    const QList<Flip::Column> cols = Flip::flipColumns(50 + 800, areaY - up, 462 - 800, height, height, up, inWidth, true);
    ASSERT_EQ(cols.size(), 339);
    const Flip::Column& spine = cols.first(); // i = OutWidth, t = 1
    const Flip::Column& edge = cols.last();   // i = 0, t = 0
    EXPECT_EQ(spine.x, 50 + 462);
    EXPECT_EQ(spine.y, areaY) << "the spine stays on the area's top line";
    EXPECT_EQ(spine.source, inWidth) << "the right page's first column";
    EXPECT_EQ(edge.x, 850);
    EXPECT_EQ(edge.y, areaY - up) << "the free edge is lifted";
    EXPECT_EQ(edge.source, 2 * inWidth);
    for (const Flip::Column& c : cols)
        EXPECT_EQ(c.height, height);
    const Flip::Column& middle = cols[169]; // t = 0.5
    EXPECT_EQ(middle.y, areaY - up + up / 2 - 33) << "bulges up by a twentieth of its height";

    // The next left page late in the turn: laid right of outX, source columns from its left edge.
    const QList<Flip::Column> late = Flip::flipColumns(50 + 100, areaY, 362, height, height, 0, inWidth, false);
    ASSERT_EQ(late.size(), 363);
    EXPECT_EQ(late.first().x, 150);
    EXPECT_EQ(late.first().source, 0);
    EXPECT_EQ(late.last().x, 512);
    EXPECT_EQ(late.last().source, inWidth);

    EXPECT_TRUE(Flip::flipColumns(0, 0, 0, 10, 10, 0, 10, false).isEmpty());
}

TEST(FlipTurn, FlipSBltStretchesEachColumnAndStaysInsideTheSurface)
{
    QImage in(20, 10, QImage::Format_RGB32);
    for (int x = 0; x < 20; ++x)
        for (int y = 0; y < 10; ++y)
            in.setPixel(x, y, qRgb(x * 10, y * 20, 0));
    QImage out(30, 30, QImage::Format_RGB32);
    out.fill(Qt::black);
    // Right half of the source laid from x 20 leftwards to the spine at x 10, twice its height.
    FormFlip::FlipSBlt(out, 20, 5, -10, 20, 20, 0, in, 10, 10, true);
    EXPECT_EQ(qRed(out.pixel(20, 5)), 190) << "free edge: the source's last column";
    EXPECT_EQ(qRed(out.pixel(10, 5)), 100) << "spine: the right half's first column";
    EXPECT_EQ(qGreen(out.pixel(10, 24)), 180) << "stretched: row 19 shows source row 9";
    EXPECT_EQ(out.pixel(10, 25), qRgb(0, 0, 0)) << "nothing below the column";

    // Columns and rows outside the surface are dropped, not written.
    QImage small(5, 5, QImage::Format_RGB32);
    small.fill(Qt::black);
    FormFlip::FlipSBlt(small, 8, -3, -10, 20, 20, 0, in, 10, 10, true);
    FormFlip::FlipSBlt(small, 0, 0, 0, 5, 5, 0, in, 10, 10, false);
    FormFlip::FlipSBlt(small, 0, 0, 3, 5, 5, 0, QImage(), 10, 10, false);
    EXPECT_NE(small.pixel(4, 0), qRgb(0, 0, 0));
}

} // namespace
