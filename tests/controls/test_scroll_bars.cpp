#include "TestEnv.h"
#include "controls/PictureScrollBar.h"

#include <QSignalSpy>
#include <QTest>

namespace {

QPixmap solid(int w, int h, QColor c)
{
    QPixmap p(w, h);
    p.fill(c);
    return p;
}

const QColor kTrack(200, 200, 255), kThumb(40, 40, 160), kArrowUp(0, 160, 0), kArrowDown(160, 0, 0);

class ScrollBarTest : public QuendaTest {
protected:
    /// Horizontal bar 200 x 20: arrows 20 wide, thumb 20 x 16, so A 20, L 20, travel 140.
    std::unique_ptr<NewHScrollBar> hbar(int min, int max)
    {
        auto b = std::make_unique<NewHScrollBar>();
        b->setPicture(solid(200, 20, kTrack));
        b->setPrevUpPic(solid(20, 20, kArrowUp));
        b->setPrevDownPic(solid(20, 20, kArrowDown));
        b->setNextUpPic(solid(20, 20, kArrowUp));
        b->setNextDownPic(solid(20, 20, kArrowDown));
        b->setThumbPic(solid(20, 16, kThumb));
        b->setMin(min);
        b->setMax(max);
        b->Init();
        return b;
    }
    /// Vertical bar 16 x 216: square 16-pixel arrows, thumb 16 x 24, so travel 160.
    std::unique_ptr<NewVScrollBar> vbar(int min, int max)
    {
        auto b = std::make_unique<NewVScrollBar>();
        b->setPicture(solid(16, 216, kTrack));
        b->setPrevUpPic(solid(16, 16, kArrowUp));
        b->setPrevDownPic(solid(16, 16, kArrowDown));
        b->setNextUpPic(solid(16, 16, kArrowUp));
        b->setNextDownPic(solid(16, 16, kArrowDown));
        b->setThumbPic(solid(16, 24, kThumb));
        b->resize(16, 216);
        b->setMin(min);
        b->setMax(max);
        b->Init();
        return b;
    }
    static QColor at(const PictureScrollBar& b, int x, int y) { return QColor(b.surface().pixel(x, y)); }
};

TEST_F(ScrollBarTest, ValuePlacesTheThumbAlongTheTravel)
{
    struct Case { int value; int position; int thumb; } cases[] = {
        {0, 1, 20}, {7, 8, 90}, {14, 15, 160}, {20, 15, 160}, {-5, 1, 20},
    };
    for (const auto& c : cases) {
        auto b = hbar(0, 14);
        EXPECT_EQ(b->size(), QSize(200, 20));
        EXPECT_EQ(b->travel(), 140);
        b->setValue(c.value);
        EXPECT_EQ(b->position(), c.position) << c.value;
        EXPECT_EQ(b->thumbPixel(), c.thumb) << c.value;
        EXPECT_EQ(b->Value(), c.position - 1);
    }
    auto offset = hbar(100, 109); // Value reads back in the bar's own range
    offset->setValue(105);
    EXPECT_EQ(offset->position(), 6);
    EXPECT_EQ(offset->Value(), 105);
}

// Ranges whose steps are not whole pixels: the thumb goes to the whole part of the position's share
// of the travel, and a thumb pixel reads back as the whole part of its share of the range, plus one.
TEST_F(ScrollBarTest, UnevenStepsAreCutToWholePixelsAndPositions)
{
    // Horizontal, 0 to 9: ten positions over 140 pixels, 15.56 pixels a step.
    struct Case { int value; int thumb; } horizontal[] = {{1, 20 + 15}, {5, 20 + 77}, {8, 20 + 124}};
    for (const auto& c : horizontal) {
        auto b = hbar(0, 9);
        b->setValue(c.value);
        EXPECT_EQ(b->position(), c.value + 1);
        EXPECT_EQ(b->thumbPixel(), c.thumb) << c.value;
    }
    // Vertical, 0 to 6: seven positions over 160 pixels, 26.67 pixels a step.
    const Case vertical[] = {{1, 16 + 26}, {2, 16 + 53}, {5, 16 + 133}};
    for (const auto& c : vertical) {
        auto b = vbar(0, 6);
        EXPECT_EQ(b->travel(), 160);
        b->setValue(c.value);
        EXPECT_EQ(b->thumbPixel(), c.thumb) << c.value;
    }
    // A press on the track at 105 puts the thumb at 95: 75 pixels into the travel, 4.82 steps, so
    // position 5 (Value 4), not the nearest step.
    auto b = hbar(0, 9);
    QTest::mousePress(b.get(), Qt::LeftButton, {}, QPoint(105, 10));
    EXPECT_EQ(b->thumbPixel(), 95);
    EXPECT_EQ(b->position(), 5);
    EXPECT_EQ(b->Value(), 4);
    QTest::mouseRelease(b.get(), Qt::LeftButton, {}, QPoint(105, 10));
}

TEST_F(ScrollBarTest, EmptyAndNegativeRangesIgnoreEveryMove)
{
    for (auto [min, max] : {std::pair{5, 5}, std::pair{0, -300}}) {
        auto b = hbar(min, max);
        QSignalSpy changes(b.get(), &PictureScrollBar::Change);
        b->setValue(3);
        QTest::mouseClick(b.get(), Qt::LeftButton, {}, QPoint(190, 10)); // next arrow
        QTest::mouseClick(b.get(), Qt::LeftButton, {}, QPoint(5, 10));   // previous arrow
        EXPECT_TRUE(changes.isEmpty()) << min << ".." << max;
        EXPECT_EQ(b->Value(), min);
        EXPECT_GE(b->range(), 0);
    }
}

TEST_F(ScrollBarTest, ArrowsStepByTheirOwnAmountAndStopAtTheEnds)
{
    auto v = vbar(0, 24); // 25 positions, SmallChange 10: steps of 11
    v->setSmallChange(10);
    QSignalSpy changes(v.get(), &PictureScrollBar::Change);
    QTest::mouseClick(v.get(), Qt::LeftButton, {}, QPoint(8, 210));
    EXPECT_EQ(v->Value(), 11);
    QTest::mouseClick(v.get(), Qt::LeftButton, {}, QPoint(8, 210));
    QTest::mouseClick(v.get(), Qt::LeftButton, {}, QPoint(8, 210));
    EXPECT_EQ(v->Value(), 24); // clamped at the end
    const auto before = changes.size();
    QTest::mouseClick(v.get(), Qt::LeftButton, {}, QPoint(8, 210));
    EXPECT_EQ(changes.size(), before); // at the end: nothing moves, no Change
    QTest::mouseClick(v.get(), Qt::LeftButton, {}, QPoint(8, 5));
    EXPECT_EQ(v->Value(), 13);

    auto h = hbar(0, 14); // the horizontal bar always steps by one
    h->setSmallChange(10);
    QTest::mouseClick(h.get(), Qt::LeftButton, {}, QPoint(195, 10));
    EXPECT_EQ(h->Value(), 1);
}

TEST_F(ScrollBarTest, HeldArrowShowsPressedPictureAndRepeats)
{
    auto b = hbar(0, 14);
    QTest::mousePress(b.get(), Qt::LeftButton, {}, QPoint(190, 10));
    EXPECT_EQ(at(*b, 190, 10), kArrowDown);
    EXPECT_EQ(b->Value(), 1);
    EXPECT_TRUE(b->repeating());
    EXPECT_EQ(b->repeatInterval(), 500);
    b->repeatTick();
    b->repeatTick();
    EXPECT_EQ(b->repeatInterval(), 1);
    EXPECT_EQ(b->Value(), 3);
    QTest::mouseRelease(b.get(), Qt::LeftButton, {}, QPoint(190, 10));
    EXPECT_EQ(at(*b, 190, 10), kArrowUp);
    EXPECT_FALSE(b->repeating());
    EXPECT_EQ(b->repeatInterval(), 500);
}

TEST_F(ScrollBarTest, TrackPressCentresTheThumbAndDragClampsAtBothEnds)
{
    auto b = hbar(0, 14);
    QSignalSpy downs(b.get(), &NewHScrollBar::MouseDown);
    QTest::mousePress(b.get(), Qt::LeftButton, {}, QPoint(100, 10));
    EXPECT_EQ(b->thumbPixel(), 90); // middle under the pointer
    EXPECT_EQ(b->position(), 8);
    ASSERT_EQ(downs.size(), 1);
    EXPECT_FLOAT_EQ(downs.at(0).at(2).toFloat(), 90.f); // x less half the thumb
    EXPECT_EQ(b->pressState(), PictureScrollBar::Press::Track);

    QTest::mouseMove(b.get(), QPoint(500, 10));
    EXPECT_EQ(b->thumbPixel(), 160);
    EXPECT_EQ(b->position(), 15);
    QTest::mouseMove(b.get(), QPoint(-300, 10));
    EXPECT_EQ(b->thumbPixel(), 20);
    EXPECT_EQ(b->position(), 1);
    QTest::mouseRelease(b.get(), Qt::LeftButton, {}, QPoint(-300, 10));
    QTest::mouseMove(b.get(), QPoint(100, 10)); // released: moves no longer drag
    EXPECT_EQ(b->thumbPixel(), 20);
}

TEST_F(ScrollBarTest, ThumbPressKeepsTheGrabOffset)
{
    auto b = hbar(0, 14);
    QTest::mousePress(b.get(), Qt::LeftButton, {}, QPoint(25, 10)); // 5 pixels into the thumb
    EXPECT_EQ(b->pressState(), PictureScrollBar::Press::Thumb);
    EXPECT_EQ(b->grabOffset(), 5);
    EXPECT_EQ(b->thumbPixel(), 20); // nothing moves yet
    QTest::mouseMove(b.get(), QPoint(95, 10));
    EXPECT_EQ(b->thumbPixel(), 90);
    EXPECT_EQ(b->position(), 8);
}

TEST_F(ScrollBarTest, PressesOnBoundariesFallThrough)
{
    auto b = hbar(0, 14); // thumb at 20..40
    QTest::mousePress(b.get(), Qt::LeftButton, {}, QPoint(20, 10)); // c = A = t
    EXPECT_EQ(b->pressState(), PictureScrollBar::Press::Outside);
    QTest::mouseRelease(b.get(), Qt::LeftButton, {}, QPoint(20, 10));
    QTest::mousePress(b.get(), Qt::RightButton, {}, QPoint(100, 10)); // right button: no hit test
    EXPECT_EQ(b->pressState(), PictureScrollBar::Press::Outside);
    EXPECT_EQ(b->thumbPixel(), 20);
}

TEST_F(ScrollBarTest, BarWithoutArrowsUsesItsWholeLength)
{
    auto b = std::make_unique<NewHScrollBar>();
    b->setPicture(solid(200, 20, kTrack));
    b->setPrevUpPic(solid(20, 20, kArrowUp));
    b->setThumbPic(solid(20, 16, kThumb));
    b->setNavigationButtonFlag(false);
    b->setMax(18);
    b->Init();
    EXPECT_EQ(b->arrowSize(), 0);
    EXPECT_EQ(b->travel(), 180);
    QTest::mousePress(b.get(), Qt::LeftButton, {}, QPoint(195, 10)); // track, not an arrow
    EXPECT_EQ(b->pressState(), PictureScrollBar::Press::Track);
    EXPECT_EQ(b->thumbPixel(), 180);
    EXPECT_EQ(b->Value(), 18);
    b->setValue(0);
    EXPECT_EQ(b->thumbPixel(), 0);
}

TEST_F(ScrollBarTest, MovingTheThumbRestoresTheTrackBehindIt)
{
    auto b = hbar(0, 14);
    b->setValue(7); // thumb 90..110, drawn centred across: y 2..17
    EXPECT_EQ(at(*b, 95, 10), kThumb);
    EXPECT_EQ(at(*b, 95, 0), kTrack);
    b->setValue(8); // 100..120: the strip 90..100 shows the track again
    EXPECT_EQ(at(*b, 92, 10), kTrack);
    EXPECT_EQ(at(*b, 115, 10), kThumb);
    b->setValue(0); // far jump: the whole old thumb is restored
    EXPECT_EQ(at(*b, 115, 10), kTrack);
    EXPECT_EQ(at(*b, 25, 10), kThumb);
}

TEST_F(ScrollBarTest, DoubleClickOnAnArrowStepsTwice)
{
    auto b = hbar(0, 14);
    // A fast double click: press, release, then the double-click event in place of the 2nd press.
    QTest::mouseClick(b.get(), Qt::LeftButton, {}, QPoint(190, 10));
    QTest::mouseDClick(b.get(), Qt::LeftButton, {}, QPoint(190, 10));
    EXPECT_EQ(b->Value(), 2);
    QTest::mouseRelease(b.get(), Qt::LeftButton, {}, QPoint(190, 10));
    EXPECT_FALSE(b->repeating());
}

TEST_F(ScrollBarTest, LookRight)
{
    auto h = hbar(0, 14);
    h->setValue(9);
    h->show();
    h->grab().save(QString(QUENDA_BINARY_DIR) + "/hscrollbar.png");
    auto v = vbar(0, 9);
    v->show();
    v->setValue(4);
    const QImage shot = v->grab().toImage();
    shot.save(QString(QUENDA_BINARY_DIR) + "/vscrollbar.png");
    EXPECT_EQ(QColor(shot.pixel(8, 5)), kArrowUp);
    EXPECT_EQ(QColor(shot.pixel(8, 210)), kArrowUp);
    EXPECT_EQ(QColor(shot.pixel(8, v->thumbPixel() + 5)), kThumb);
}

} // namespace

namespace {

TEST_F(ScrollBarTest, StoredSettingsRoundTripAndDefaultsAreNotWritten)
{
    auto b = hbar(5, 20);
    b->setSmallChange(3);
    b->setNavigationButtonFlag(false);
    b->setValue(9);
    PropertyBag bag;
    b->writeProperties(bag);
    EXPECT_FALSE(bag.contains("ScaleMode"));
    EXPECT_FALSE(bag.contains("AutoScroll"));
    EXPECT_TRUE(bag.contains("NextDownPic"));
    EXPECT_FALSE(bag.contains("DisablePic"));
    EXPECT_EQ(bag.ReadProperty("value").toInt(), 9);
    EXPECT_EQ(bag.keys().first(), "Picture");

    NewHScrollBar copy;
    copy.readProperties(bag);
    EXPECT_EQ(copy.size(), QSize(200, 20)); // the track sizes the horizontal bar
    EXPECT_EQ(copy.Min(), 5);
    EXPECT_EQ(copy.Max(), 20);
    EXPECT_EQ(copy.range(), 16);
    EXPECT_EQ(copy.position(), 1);
    EXPECT_EQ(copy.SmallChange(), 3);
    EXPECT_FALSE(copy.NavigationButtonFlag());
    EXPECT_EQ(copy.ThumbPic().size(), QSize(20, 16));

    NewVScrollBar blank;
    blank.readProperties(PropertyBag());
    EXPECT_TRUE(blank.NavigationButtonFlag());
    EXPECT_FLOAT_EQ(blank.ScaleHeight(), 31.f);
    EXPECT_EQ(blank.ScaleModeParent(), 3);
}

} // namespace
