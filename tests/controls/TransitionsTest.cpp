#include "controls/Transitions.h"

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
