/*
 * Draws pages of object records through a page buffer and checks the resulting pixels.
 * PrintObjects2PictureBox renders the background picture and the objects into PictureTemp, the
 * whole page; BitbltPicture then copies the part at the scroll offsets into PictureMain, the 300
 * by 200 view. The order matters, since a copy shows what PictureTemp holds at that moment.
 * Pressed looks and hover frames are checked on PictureMain, answer marks and tab numbers on
 * PictureTemp.
 */
#include "TestEnv.h"

#include "RenderFixture.h"
#include "core/Options.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "page/PageBuffer.h"

#include <QDir>
#include <QFile>
#include <QPdfWriter>
#include <gtest/gtest.h>

using namespace PageFixture;

namespace {

class PageBufferTest : public QuendaTest {
protected:
    void SetUp() override
    {
        QuendaTest::SetUp();
        programState().EditionNumber = 10;
        programState().PackNumber = 2;
        programState().ResourceDllName = QStringLiteral("Demo10.dll");
        // Bitmaps are looked up by name in the fixture, so it must be set before a test draws an
        // object with a picture.
        buffer.surface.loadBitmap = &PageFixture::bitmap;
        buffer.setPagePicture(pagePicture());
        buffer.setViewSize(QSize(300, 200));
    }
    Page::PageBuffer buffer;
};

} // namespace

TEST_F(PageBufferTest, EmptyPageShowsThePagePicture)
{
    QList<PageObjectRecord> none;
    buffer.PrintObjects2PictureBox(none);
    EXPECT_EQ(buffer.PictureTemp, pagePicture());
    buffer.BitbltPicture();
    EXPECT_EQ(buffer.PictureMain, pagePicture().copy(0, 0, 300, 200));
}

TEST_F(PageBufferTest, RebuildClearsEarlierDrawingAndSkipsRemovedObjects)
{
    QList<PageObjectRecord> objects = {object(7, 10, 10, 100, 100)};
    // Red sits in the low byte, so 0xFF is pure red. The point (50, 10) tested below lies on the
    // top edge of the box.
    objects[0].Color = 0xFF;
    buffer.PrintObjects2PictureBox(objects);
    EXPECT_EQ(buffer.PictureTemp.pixelColor(50, 10), QColor(Qt::red));
    // A record with Lock set counts as removed. Since each rebuild starts again from the page
    // picture, its red outline must vanish and leave no trace.
    objects[0].Lock = VbTrue;
    buffer.PrintObjects2PictureBox(objects);
    EXPECT_EQ(buffer.PictureTemp, pagePicture());
}

TEST_F(PageBufferTest, VisibleAreaFollowsTheScrollOffsets)
{
    QList<PageObjectRecord> objects = everyType();
    buffer.PrintObjects2PictureBox(objects);
    buffer.HScrollValue = 40;
    buffer.VScrollValue = 100;
    buffer.BitbltPicture();
    EXPECT_EQ(buffer.PictureMain, buffer.PictureTemp.copy(40, 100, 300, 200));
}

TEST_F(PageBufferTest, PartialCopyTakesOnlyScriptLines)
{
    QList<PageObjectRecord> objects = {object(12, 10, 10, 60, 40), object(7, 100, 10, 150, 40)};
    objects[0].Associate = 14;
    buffer.PrintObjects2PictureBox(objects);
    buffer.PictureMain.fill(Qt::black);
    buffer.HScrollValue = 5;
    // Indexes 7 and -1 lie outside the two-element list and must be passed over. With a scroll
    // offset of 5, page columns 10 to 59 land on view columns 5 to 54; the black fill shows what
    // was not copied.
    buffer.BitbltPictureSomeParts(objects, {0, 1, 7, -1});
    EXPECT_EQ(buffer.PictureMain.copy(5, 10, 50, 30), buffer.PictureTemp.copy(10, 10, 50, 30));
    EXPECT_EQ(buffer.PictureMain.pixelColor(120, 20), QColor(Qt::black)) << "a box is not copied";
}

TEST_F(PageBufferTest, TransitionsEndOnThePageAndObeyTheOption)
{
    QList<PageObjectRecord> objects = everyType();
    buffer.PrintObjects2PictureBox(objects);
    int steps = 0;
    // Counts the frames a transition presents. More than one proves that intermediate pictures
    // were shown, not just the final copy.
    buffer.present = [&] { ++steps; };
    buffer.PictureMain.fill(Qt::black);
    EXPECT_TRUE(buffer.TransitionBlt(0));
    EXPECT_GT(steps, 1);
    EXPECT_EQ(buffer.PictureMain, buffer.PictureTemp.copy(0, 0, 300, 200)) << "from the top-left corner";

    Lock::SaveOptionFlag(QStringLiteral("Transition"), true); // stored inverted: off
    buffer.PictureMain.fill(Qt::black);
    steps = 0;
    EXPECT_FALSE(buffer.TransitionBlt(0));
    EXPECT_EQ(steps, 0);
    EXPECT_EQ(buffer.PictureMain.pixelColor(10, 10), QColor(Qt::black));
}

TEST_F(PageBufferTest, PressedLookIsDrawnOnScreenOnly)
{
    QList<PageObjectRecord> objects = {object(0, 50, 50, 0, 0), object(8, 100, 50, 0, 0), object(0, 150, 50, 0, 0)};
    for (auto& o : objects) {
        o.PicID = QStringLiteral("icon");
        o.PicDown = QStringLiteral("down");
    }
    // A name of nothing but spaces counts as no pressed bitmap, so object 2 must refuse the press
    // just as the type 8 picture does.
    objects[2].PicDown = QStringLiteral("   ");
    buffer.PrintObjects2PictureBox(objects);
    buffer.HScrollValue = 10;
    buffer.VScrollValue = 20;
    buffer.BitbltPicture();
    const QImage before = buffer.PictureTemp;
    EXPECT_FALSE(buffer.MouseDown(objects, 1)) << "a picture has no pressed look";
    EXPECT_FALSE(buffer.MouseDown(objects, 2)) << "no pressed bitmap";
    EXPECT_TRUE(buffer.MouseDown(objects, 0));
    // View point (45, 35) plus offsets (10, 20) is page point (55, 55), inside the button placed
    // at (50, 50). PictureTemp and PicID must stay as they were, so a later BitbltPicture brings
    // back the normal look.
    EXPECT_EQ(buffer.PictureMain.pixelColor(45, 35), QColor(Qt::green));
    EXPECT_EQ(buffer.PictureTemp, before);
    EXPECT_EQ(objects[0].PicID, QStringLiteral("icon"));
}

TEST_F(PageBufferTest, HoverStripCyclesItsFrames)
{
    PageObjectRecord o = object(0, 20, 20, 40, 30);
    o.PicID = QStringLiteral("icon");
    o.PicMove = QStringLiteral("strip");
    int16_t w = 0, h = 0;
    // The result is the number of icon-sized frames in the strip, with one frame's size returned
    // through w and h. A missing strip gives 0.
    EXPECT_EQ(buffer.CompareSkinBitmapSizes("icon", "strip", w, h), 3);
    EXPECT_EQ(w, 20);
    EXPECT_EQ(h, 10);
    EXPECT_EQ(buffer.CompareSkinBitmapSizes("icon", "missing", w, h), 0);
    // Each call advances one frame; the fourth expects red again because three frames wrap to the
    // first.
    const QColor frames[] = {Qt::red, Qt::green, Qt::blue, Qt::red};
    for (const QColor& c : frames) {
        buffer.AnimateHover(o);
        EXPECT_EQ(buffer.PictureMain.pixelColor(25, 25), c);
    }
    // Red was the last frame shown, so a call that wrongly advanced would turn the point green.
    o.Invisible = VbTrue;
    buffer.AnimateHover(o);
    EXPECT_EQ(buffer.PictureMain.pixelColor(25, 25), QColor(Qt::red)) << "a hidden object does not animate";
}

TEST_F(PageBufferTest, AnswerMarksUseTheirBitmapsOrAGlyph)
{
    buffer.PictureTemp.fill(Qt::white);
    buffer.PrintTrueOrFalse(QStringLiteral("AnswerTrue3"), 10, 10);
    EXPECT_EQ(buffer.PictureTemp.pixelColor(15, 15), QColor(Qt::green));

    buffer.PictureTemp.fill(Qt::white);
    buffer.PrintTrueOrFalse(QStringLiteral("AnswerFalse3"), 100, 100);
    // Counts pure red pixels over a 30 by 30 area instead of probing one point, so the check does
    // not hang on the exact shape of the cross.
    int red = 0;
    for (int y = 100; y < 130; ++y)
        for (int x = 100; x < 130; ++x)
            red += buffer.PictureTemp.pixelColor(x, y) == QColor(255, 0, 0);
    EXPECT_GT(red, 10) << "a red cross without its mask bitmap";
}

TEST_F(PageBufferTest, TextBoxOrderNumbersGoTopToBottomThenAcross)
{
    // Numbers are drawn white on black at each box's top-right corner.
    QList<PageObjectRecord> boxes = {object(18, 200, 50, 260, 80), object(18, 20, 50, 80, 80),
                                     object(18, 100, 49, 160, 80)};
    // Draws the expected number with the same drawLabel call on a separate white page, so the
    // comparison does not depend on how the font renders.
    auto numberAt = [&](const PageObjectRecord& b, int n) {
        Page::PageBuffer ref;
        ref.setPagePicture(QImage(800, 600, QImage::Format_RGB32));
        ref.PictureTemp.fill(Qt::white);
        Page::drawLabel(ref.surface, QString::number(n), 14, false, b.Right, b.Top, QSize(60, 30));
        return ref.PictureTemp.copy(b.Right, b.Top, 20, 20);
    };
    auto check = [&](const int expected[3]) {
        buffer.PictureTemp.fill(Qt::white);
        buffer.ShowTextBoxTabIndex(boxes);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(buffer.PictureTemp.copy(boxes[i].Right, boxes[i].Top, 20, 20), numberAt(boxes[i], expected[i]))
                << "box " << i;
    };
    // Box 2 has Top 49 against 50, and that single pixel makes it number 1. Boxes 1 and 0 share a
    // row, so x 20 gets 2 and x 200 gets 3.
    const int leftToRight[3] = {3, 2, 1}; // the higher box first, then left to right
    check(leftToRight);
    // This edition numbers a row from right to left: box 2 still comes first, then x 200, then x
    // 20.
    programState().EditionNumber = 22;
    const int rightToLeft[3] = {2, 3, 1};
    check(rightToLeft);
}

TEST_F(PageBufferTest, PrintingSlicesThePage)
{
    // A page 800 wide printed 1000 wide is enlarged 1.25 times, so 625 device rows hold 625 / 1.25
    // = 500 page rows.
    EXPECT_EQ(Page::PageBuffer::printSliceHeight(800, 1000, 625), 500);
    buffer.setPagePicture(pagePicture(800, 1000));
    QList<PageObjectRecord> objects = everyType();
    buffer.PrintObjects2PictureBox(objects);
    const QImage drawn = buffer.PictureTemp;
    QDir().mkpath(QUENDA_BINARY_DIR "/screens");
    const QString pdf = QStringLiteral(QUENDA_BINARY_DIR "/screens/page_print.pdf");
    QPdfWriter writer(pdf);
    writer.setResolution(96);
    writer.setPageSize(QPageSize(QSizeF(210, 297), QPageSize::Millimeter));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    const int h = Page::PageBuffer::printSliceHeight(800, writer.width(), writer.height());
    const int sheets = buffer.PrintPage(writer);
    EXPECT_EQ(sheets, 1000 / h + 1);
    EXPECT_EQ(buffer.PictureTemp, drawn) << "printing changes nothing on the page";
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // The character after "/Page" is part of the pattern so that the "/Type /Pages" tree node is
    // not counted as a sheet.
    EXPECT_EQ(bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r") + bytes.count("/Type /Page "), sheets);

    // The last sheet holds the page's last rows and then paper: nothing past the page's end is inked.
    const int last = sheets - 1;
    // Rows of the page left for the last sheet. The asserts below make sure it is partly filled,
    // so there is blank paper to check.
    const int rows = 1000 - h * last;
    ASSERT_GT(rows, 0);
    ASSERT_LT(rows, h);
    const QImage sheet = Page::PageBuffer::printSlice(drawn, last, h);
    ASSERT_EQ(sheet.size(), QSize(800, h));
    for (int x : {0, 400, 799}) {
        EXPECT_EQ(sheet.pixelColor(x, rows - 1), drawn.pixelColor(x, 999)) << x;
        for (int y : {rows, (rows + h) / 2, h - 1})
            EXPECT_EQ(sheet.pixelColor(x, y), QColor(Qt::white)) << x << "," << y;
    }
    const QImage first = Page::PageBuffer::printSlice(drawn, 0, h);
    // A slice may be taller than the 1000-row page, so the lowest row tested is capped at 999.
    for (const QPoint p : {QPoint(0, 0), QPoint(400, h / 2), QPoint(799, std::min(h, 1000) - 1)})
        EXPECT_EQ(first.pixelColor(p), drawn.pixelColor(p)) << p.x() << "," << p.y();
}

TEST_F(PageBufferTest, SmallScreenPageIsSeventyPercent)
{
    // Must be set before setPagePicture, which sizes PictureTemp: 800 x 600 becomes 560 x 420.
    programState().SmallScreenMode = true;
    buffer.setPagePicture(pagePicture(800, 600));
    EXPECT_EQ(buffer.PictureTemp.size(), QSize(560, 420));
    QList<PageObjectRecord> objects = {object(0, 100, 100, 0, 0)};
    objects[0].PicID = QStringLiteral("icon");
    buffer.PrintObjects2PictureBox(objects);
    // Drawing fills in Right from the 20-pixel icon, 100 + 20, unscaled. On the reduced page the
    // icon starts at 100 * 0.7 = 70, so (75, 73) falls inside it.
    EXPECT_EQ(objects[0].Right, 120) << "sizes stay in page units";
    EXPECT_EQ(buffer.PictureTemp.pixelColor(75, 73), QColor(Qt::blue));
}
