/*
 * Checks drawing helpers pixel by pixel on small in-memory images: anti-aliased lines and the
 * blend beneath them, regions cut from a picture, and the opacity and background of a widget.
 * Lines are mostly drawn in white on black, so a pixel's red value reads directly as its coverage.
 * Colours given as one number keep red in the lowest byte, so 0xFF0000 is blue.
 */
#include "controls/Lines.h"

#include <QPainter>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

QImage blank(int w, int h, QColor c = Qt::black)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(c);
    return img;
}

// Counts exact matches only, so a pixel that was merely blended towards the colour is left out and
// a soft line gives a lower number.
int count(const QImage& img, QColor c)
{
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            n += img.pixelColor(x, y) == c;
    return n;
}

} // namespace

TEST(AntiAliasedLine, StraightLinesAreOpaque)
{
    QImage img = blank(20, 20);
    // Drawn from right to left; both ends belong to the line, so columns 0 to 10 make 11 pixels.
    // The upward line below covers rows 2 to 15, which makes 14.
    AntiAliasedLine::DrawAntiAliasedLine(img, 10, 5, 0, 5, 0xFFFFFF);
    EXPECT_EQ(count(img, Qt::white), 11);
    img = blank(20, 20);
    AntiAliasedLine::DrawAntiAliasedLine(img, 3, 15, 3, 2, 0x0000FF);
    EXPECT_EQ(count(img, Qt::red), 14);
    img = blank(20, 20);
    AntiAliasedLine::DrawAntiAliasedLine(img, 0, 0, 5, 5, 0xFF0000);
    EXPECT_EQ(count(img, Qt::blue), 6);
    EXPECT_EQ(img.pixelColor(5, 5), QColor(Qt::blue));
}

TEST(AntiAliasedLine, CoveragesOfEachRowAddUp)
{
    // White on black: each pixel shows its coverage (less the blend's shift of one step).
    QImage img = blank(10, 12);
    AntiAliasedLine::DrawAntiAliasedLine(img, 0, 0, 3, 10, 0xFFFFFF);
    // The end rows are left out because the endpoints are drawn at full strength and are checked
    // separately below.
    for (int y = 1; y < 10; ++y) {
        int sum = 0, lit = 0;
        for (int x = 0; x < 10; ++x) {
            sum += img.pixelColor(x, y).red();
            lit += img.pixelColor(x, y).red() > 0;
        }
        EXPECT_GE(sum, 253) << "row " << y;
        EXPECT_LE(sum, 255) << "row " << y;
        EXPECT_LE(lit, 2) << "row " << y;
    }
    EXPECT_EQ(img.pixelColor(0, 0), QColor(Qt::white));
    EXPECT_EQ(img.pixelColor(3, 10), QColor(Qt::white));
}

TEST(AntiAliasedLine, EachPixelGetsItsCoverageOnFlatAndSteepLines)
{
    // White on black, so a pixel shows (255 * coverage) >> 8. A step of a quarter moves the
    // coverages 255-64, 255-128, 255-192 onto the near pixel and 64, 128, 192 onto the far one,
    // until the accumulator wraps at the second endpoint.
    struct Case {
        int x1, y1, x2, y2;
        QList<QList<int>> rows;
    };
    // Worked for the second column of the flat line: coverage 191 gives (255 * 191) >> 8 = 190 and
    // coverage 64 gives 63. Swapping the endpoints must give the same picture, as the second case
    // shows. The spare black row or column proves that nothing spills past the two pixels sharing
    // each step.
    const QList<Case> cases = {
        {0, 0, 4, 1, {{255, 190, 126, 62, 0}, {0, 63, 127, 191, 255}, {0, 0, 0, 0, 0}}},   // flat
        {4, 1, 0, 0, {{255, 190, 126, 62, 0}, {0, 63, 127, 191, 255}, {0, 0, 0, 0, 0}}},   // drawn downwards
        {4, 0, 0, 1, {{0, 62, 126, 190, 255}, {255, 191, 127, 63, 0}, {0, 0, 0, 0, 0}}},   // flat, leftwards
        {0, 0, 1, 4, {{255, 0, 0}, {190, 63, 0}, {126, 127, 0}, {62, 191, 0}, {0, 255, 0}}}, // steep
    };
    for (const Case& c : cases) {
        QImage img = blank(c.rows.first().size(), c.rows.size());
        AntiAliasedLine::DrawAntiAliasedLine(img, c.x1, c.y1, c.x2, c.y2, 0xFFFFFF);
        for (int y = 0; y < c.rows.size(); ++y)
            for (int x = 0; x < c.rows[y].size(); ++x)
                EXPECT_EQ(img.pixelColor(x, y).red(), c.rows[y][x])
                    << "(" << c.x1 << "," << c.y1 << ")-(" << c.x2 << "," << c.y2 << ") at " << x << "," << y;
    }
}

TEST(AntiAliasedLine, BlendPixel)
{
    QImage img = blank(2, 1);
    // (255 * 128) >> 8 is 127, so half coverage lands just under the middle.
    AntiAliasedLine::BlendPixel(img, 0, 0, 255, 255, 255, 128);
    EXPECT_EQ(img.pixelColor(0, 0), QColor(127, 127, 127));
    AntiAliasedLine::BlendPixel(img, 1, 0, 10, 20, 30, 0);
    EXPECT_EQ(img.pixelColor(1, 0), QColor(Qt::black));
    // Full coverage must store the colour exactly; the shift alone would turn 10 into (10 * 255)
    // >> 8 = 9.
    AntiAliasedLine::BlendPixel(img, 1, 0, 10, 20, 30, 255);
    EXPECT_EQ(img.pixelColor(1, 0), QColor(10, 20, 30));
    AntiAliasedLine::BlendPixel(img, 5, -1, 10, 20, 30, 255); // outside: nothing, no crash
    // Both ends lie far outside the two-pixel image. There is no result to compare: the call only
    // has to return.
    AntiAliasedLine::DrawAntiAliasedLine(img, -100000, 0, 100000, 3, 0xFFFFFF);
}

TEST(Region, FromPicture)
{
    QImage pic = blank(10, 4, Qt::magenta);
    // The temporary painter ends with the statement, which frees the image for the next one; two
    // painters cannot be active on it at once.
    QPainter(&pic).fillRect(6, 1, 4, 1, Qt::black); // a run that reaches the right edge
    QPainter(&pic).fillRect(2, 2, 3, 1, Qt::black);
    const QRegion r = Region::MakeRegionFromPicture(pic);
    EXPECT_TRUE(r.contains(QPoint(9, 1)));
    EXPECT_FALSE(r.contains(QPoint(5, 1)));
    // The runs cover columns 6 to 9 and 2 to 4 on rows 1 and 2, so the bounds start at (2, 1) and
    // measure 8 by 2.
    EXPECT_EQ(r.boundingRect(), QRect(2, 1, 8, 2));
    EXPECT_EQ(r, QRegion(6, 1, 4, 1) + QRegion(2, 2, 3, 1));
    // A picture of one plain colour has no shape, and cyan counts as background here just as
    // magenta does above.
    EXPECT_TRUE(Region::MakeRegionFromPicture(blank(5, 5, Qt::cyan)).isEmpty());
}

TEST(VbTextTransparent, WindowAlphaAndSkinnedBackgrounds)
{
    QWidget w;
    VbTextTransparent::SetWindowAlpha(&w, 255);
    EXPECT_DOUBLE_EQ(w.windowOpacity(), 1.0);
    VbTextTransparent::SetWindowAlpha(&w, 200);
    // The tolerance leaves room for opacity being kept in steps of 1/255, about 0.004.
    EXPECT_NEAR(w.windowOpacity(), 200 / 255.0, 0.01);

    QPixmap skin(8, 8);
    skin.fill(Qt::yellow);
    VbTextTransparent::SetTransparentBackground(&w, skin);
    EXPECT_TRUE(w.autoFillBackground());
    // Larger than the 8 x 8 skin, so the pixel read at (20, 10) is yellow only if the skin repeats
    // across the widget.
    w.resize(40, 20);
    const QImage shot = w.grab().toImage();
    EXPECT_EQ(shot.pixelColor(20, 10), QColor(Qt::yellow));
}
