#include "controls/Transitions.h"

#include <QElapsedTimer>
#include <QPainter>
#include <QRandomGenerator>
#include <gtest/gtest.h>

namespace {

QImage noise(int w, int h, quint32 seed)
{
    QImage img(w, h, QImage::Format_RGB32);
    QRandomGenerator rng(seed);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, rng.generate() | 0xFF000000u);
    return img;
}

} // namespace

TEST(Transitions, EveryEffectEndsOnTheNewPicture)
{
    const QSize sizes[] = {{680, 412}, {220, 100}, {224, 224}, {29, 17}, {15, 15}, {1, 1}, {7, 300}};
    for (QSize size : sizes) {
        const QImage src = noise(size.width(), size.height(), 7);
        for (int effect = 0; effect <= 29; ++effect) {
            QImage dest(size, QImage::Format_RGB32);
            dest.fill(Qt::black);
            int presented = 0;
            BitBltTrans::BltTransition(dest, 0, 0, size.width(), size.height(), src, 0, 0, effect, 0,
                                       [&] { ++presented; });
            EXPECT_EQ(dest, src) << "effect " << effect << " at " << size.width() << "x" << size.height();
            EXPECT_GT(presented, 0);
        }
    }
}

TEST(Transitions, OnlyTheAreaChanges)
{
    const QImage src = noise(100, 80, 3);
    for (int effect : {1, 11, 12, 23, 26}) {
        QImage dest(200, 200, QImage::Format_RGB32);
        dest.fill(Qt::black);
        BitBltTrans::BltTransition(dest, 50, 60, 100, 80, src, 0, 0, effect, 0);
        EXPECT_EQ(dest.copy(50, 60, 100, 80), src) << effect;
        QImage outside = dest;
        QPainter(&outside).fillRect(50, 60, 100, 80, Qt::black);
        QImage black(200, 200, QImage::Format_RGB32);
        black.fill(Qt::black);
        EXPECT_EQ(outside, black) << effect;
    }
}

TEST(Transitions, StepsOfThePatterns)
{
    // 680 x 412: 45-pixel columns, 27-pixel rows, 15 of each plus remainders of 5 and 7.
    EXPECT_EQ(BitBltTrans::TransitionStepCount(680, 412, 1), 16);
    EXPECT_EQ(BitBltTrans::TransitionStepCount(680, 412, 3), 16);
    // 224 wide: a 16th column and no remainder; 220 wide: 15 columns and a remainder of 10.
    EXPECT_EQ(BitBltTrans::TransitionStepCount(224, 100, 1), 17);
    EXPECT_EQ(BitBltTrans::TransitionStepCount(220, 100, 1), 16);
    // 15 and 16 run as 1 and 2; numbers outside 1..28 as 28.
    EXPECT_EQ(BitBltTrans::TransitionStepCount(680, 412, 15), BitBltTrans::TransitionStepCount(680, 412, 1));
    EXPECT_EQ(BitBltTrans::TransitionStepCount(680, 412, 16), BitBltTrans::TransitionStepCount(680, 412, 2));
    EXPECT_EQ(BitBltTrans::TransitionStepCount(680, 412, 0), BitBltTrans::TransitionStepCount(680, 412, 28));
    EXPECT_EQ(BitBltTrans::TransitionStepCount(680, 412, 29), BitBltTrans::TransitionStepCount(680, 412, 28));
    EXPECT_EQ(BitBltTrans::TransitionStepCount(680, 412, 23), 10);
    EXPECT_EQ(BitBltTrans::TransitionStepCount(680, 412, 25), 11);
}

TEST(Transitions, FirstColumnComesFirst)
{
    const QImage src = noise(680, 412, 9);
    QImage dest(680, 412, QImage::Format_RGB32);
    dest.fill(Qt::black);
    int step = 0;
    BitBltTrans::BltTransition(dest, 0, 0, 680, 412, src, 0, 0, 1, 0, [&] {
        if (++step == 1) {
            EXPECT_EQ(dest.copy(0, 0, 45, 412), src.copy(0, 0, 45, 412));
            EXPECT_EQ(dest.pixelColor(45, 0), QColor(Qt::black));
        }
    });
}

namespace {

/// One block a step copies: the destination rectangle in area coordinates and where in the source
/// it comes from.
struct Piece {
    QRect to;
    QPoint from;
};
Piece at(int x, int y, int w, int h) { return {QRect(x, y, w, h), QPoint(x, y)}; }
Piece moved(int x, int y, int w, int h, int sx, int sy) { return {QRect(x, y, w, h), QPoint(sx, sy)}; }

/// The 231 x 172 area of the cases below: 15-pixel columns, 11-pixel rows, 15 of each, remainders
/// of 6 and 7 (halves: 7 of a column, 5 of a row; rounded halves 8 and 6).
constexpr int kW = 231, kH = 172, kCw = 15, kRh = 11;

/// The same piece in every row (0 to 14), at y = j·rh + dy.
QList<Piece> everyRow(int x, int dy, int w, int h)
{
    QList<Piece> out;
    for (int j = 0; j < 15; ++j)
        out << at(x, j * kRh + dy, w, h);
    return out;
}
/// The same piece in every column (0 to 14), at x = k·cw + dx.
QList<Piece> everyColumn(int dx, int y, int w, int h)
{
    QList<Piece> out;
    for (int k = 0; k < 15; ++k)
        out << at(k * kCw + dx, y, w, h);
    return out;
}

} // namespace

// What the fourth step of each pattern copies (steps counted from 0: step 3), for a 231 x 172 area
// placed at (10, 20) of the screen: every pixel of those blocks shows its source pixel, and nothing
// else changed in that step (the push patterns move the rest of the area by one row instead).
TEST(Transitions, AMiddleStepOfEachPatternCopiesItsBlocks)
{
    QList<Piece> cells25;
    for (int k = 0; k < 15; ++k)
        for (int j = 0; j < 15; ++j)
            cells25 << at(k * kCw + 5, j * kRh + 4, 5, 3);
    for (int j = 0; j < 15; ++j)
        cells25 << at(227, j * kRh + 4, 2, 3);
    for (int k = 0; k < 15; ++k)
        cells25 << at(k * kCw + 5, 167, 5, 3);
    cells25 << at(227, 167, 2, 3);

    const int srcX = 5; // the horizontal blinds take their lines from this column of the source on
    struct Case {
        int effect;
        QList<Piece> pieces;
        int scroll = 0; ///< 11 and 12: the area moved up (-1) or down (1) by a row
    };
    const Case cases[] = {
        {1, {at(45, 0, 15, 172)}},
        {2, {at(171, 0, 15, 172)}},
        {3, {at(0, 33, 231, 11)}},
        {4, {at(0, 128, 231, 11)}},
        {5, {at(45, 0, 15, 172), at(171, 0, 15, 172)}},
        {6, {at(141, 0, 15, 172), at(75, 0, 15, 172)}},
        {7, {at(0, 33, 231, 11), at(0, 128, 231, 11)}},
        {8, {at(0, 106, 231, 11), at(0, 55, 231, 11)}},
        {9, {moved(0, 128, 231, 44, 0, 0)}},
        {10, {moved(0, 0, 231, 44, 0, 128)}},
        {11, {moved(0, 128, 231, 44, 0, 0)}, -1},
        {12, {moved(0, 0, 231, 44, 0, 128)}, 1},
        {13, {at(75, 55, 81, 11), at(75, 106, 81, 11), at(75, 66, 15, 40), at(141, 66, 15, 40)}},
        {14, {at(45, 33, 141, 11), at(45, 128, 141, 11), at(45, 44, 15, 84), at(171, 44, 15, 84)}},
        {17, everyRow(45, 0, 15, 6) + everyRow(171, 5, 15, 6) + QList<Piece>{at(45, 165, 15, 4), at(171, 168, 15, 4)}},
        {18, everyColumn(0, 33, 8, 11) + everyColumn(7, 128, 8, 11) + QList<Piece>{at(225, 33, 3, 11), at(228, 128, 3, 11)}},
        {19, everyRow(45, 0, 15, 6) + QList<Piece>{at(45, 165, 15, 4)}},
        {20, everyColumn(0, 33, 8, 11) + QList<Piece>{at(225, 33, 3, 11)}},
        {21, everyRow(45, 0, 15, 5) + QList<Piece>{at(45, 165, 15, 3)}},
        {22, everyColumn(0, 33, 8, 11) + QList<Piece>{at(225, 33, 3, 11)}},
        {23, [&] {
             QList<Piece> rows;
             for (int j = 0; j < 15; ++j)
                 rows << moved(0, j * kRh, 231, 4, srcX, j * kRh);
             rows << moved(0, 165, 231, 3, srcX, 165);
             return rows;
         }()},
        // The remainder column of the step before comes after its pause, in this step's picture.
        {24, everyColumn(0, 0, 6, 172) + QList<Piece>{at(225, 0, 2, 172)}},
        {25, cells25},
        {27, {at(0, 33, 115, 11), moved(115, 128, 116, 11, 116, 128)}},
        {28, {at(45, 0, 15, 86), at(171, 86, 15, 86)}},
    };
    const QRect area(10, 20, kW, kH);
    const QImage src = noise(kW + srcX, kH, 11);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.effect);
        QImage dest(260, 200, QImage::Format_RGB32);
        dest.fill(Qt::black);
        QImage before = dest.copy(area), shown, last = before;
        int step = 0;
        BitBltTrans::BltTransition(dest, area.x(), area.y(), kW, kH, src, srcX, 0, c.effect, 0, [&] {
            const QImage now = dest.copy(area);
            if (step++ == 3) {
                before = last;
                shown = now;
            }
            last = now;
        });
        ASSERT_FALSE(shown.isNull());
        QImage expected(kW, kH, QImage::Format_RGB32);
        expected.fill(Qt::transparent);
        for (const Piece& p : c.pieces) {
            EXPECT_EQ(shown.copy(p.to), src.copy(QRect(p.from, p.to.size())))
                << p.to.x() << "," << p.to.y() << " " << p.to.width() << "x" << p.to.height();
            QPainter(&expected).fillRect(p.to, Qt::white);
        }
        if (c.scroll < 0)
            EXPECT_EQ(shown.copy(0, 0, kW, kH - 4 * kRh), before.copy(0, kRh, kW, kH - 4 * kRh)) << "pushed up a row";
        else if (c.scroll > 0)
            EXPECT_EQ(shown.copy(0, 4 * kRh, kW, kH - 4 * kRh), before.copy(0, 3 * kRh, kW, kH - 4 * kRh))
                << "pushed down a row";
        if (c.scroll != 0)
            continue;
        int strays = 0;
        QPoint firstStray;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                if (shown.pixel(x, y) != before.pixel(x, y) && expected.pixel(x, y) != qRgb(255, 255, 255)) {
                    if (strays++ == 0)
                        firstStray = {x, y};
                }
        EXPECT_EQ(strays, 0) << "changed outside the step's blocks, first at " << firstStray.x() << ","
                             << firstStray.y();
    }
}

// The cell openings and the random dissolve run without a pause, whatever the step delay: with two
// seconds a step, a single pause would show.
TEST(Transitions, TheOpeningsAndTheDissolveNeverPause)
{
    const QImage src = noise(120, 90, 5);
    for (int effect : {25, 26}) {
        QImage dest(120, 90, QImage::Format_RGB32);
        dest.fill(Qt::black);
        QElapsedTimer t;
        t.start();
        BitBltTrans::BltTransition(dest, 0, 0, 120, 90, src, 0, 0, effect, 2000);
        EXPECT_LT(t.elapsed(), 2000) << effect;
        EXPECT_EQ(dest, src) << effect;
    }
}
