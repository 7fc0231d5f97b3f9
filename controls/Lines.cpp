/*
 * Draws anti-aliased lines on an image, turns a picture into a window shape and sets window
 * opacity and skin backgrounds. The line code finds the pixels and their coverage and leaves
 * clipping and mixing to BlendPixel. The region and widget functions stand alone and share no
 * state.
 */
#include "controls/Lines.h"

#include <QAbstractScrollArea>
#include <QPalette>
#include <QPixmap>
#include <QWidget>
#include <cstdlib>

namespace AntiAliasedLine {

void BlendPixel(QImage& image, int32_t x, int32_t y, int red, int green, int blue, int coverage)
{
    if (x < 0 || y < 0 || x >= image.width() || y >= image.height() || coverage <= 0)
        return;
    if (coverage >= 255) {
        image.setPixel(x, y, qRgb(red, green, blue));
        return;
    }
    // The shift divides by 256, so a mix comes out slightly dark: white over white at coverage 100
    // gives 65025 >> 8 = 254. Full coverage is handled above to keep the colour exact.
    const QRgb old = image.pixel(x, y);
    const int inv = 255 - coverage;
    image.setPixel(x, y, qRgb((qRed(old) * inv + red * coverage) >> 8,
                              (qGreen(old) * inv + green * coverage) >> 8,
                              (qBlue(old) * inv + blue * coverage) >> 8));
}

void DrawAntiAliasedLine(QImage& image, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t colour)
{
    // After the swap y only grows, so just x needs a direction.
    if (y2 < y1) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    const int r = colour & 0xFF, g = (colour >> 8) & 0xFF, b = (colour >> 16) & 0xFF;
    auto put = [&](int x, int y, int coverage) { BlendPixel(image, x, y, r, g, b, coverage); };

    const int64_t dx = std::llabs(int64_t(x2) - x1);
    const int xstep = x2 < x1 ? -1 : 1;
    const int64_t dy = int64_t(y2) - y1;
    // The 16-bit accumulator cannot step lines longer than this; nothing on a page is that long.
    if (dx > 65535 || dy > 65535)
        return;
    put(x1, y1, 255);
    int64_t x = x1, y = y1;

    if (dy == 0) {
        for (int64_t i = 0; i < dx; ++i)
            put(int(x += xstep), int(y), 255);
        return;
    }
    if (dx == 0) {
        for (int64_t i = 0; i < dy; ++i)
            put(int(x), int(++y), 255);
        return;
    }
    if (dx == dy) {
        for (int64_t i = 0; i < dy; ++i)
            put(int(x += xstep), int(++y), 255);
        return;
    }
    uint16_t acc = 0;
    if (dx < dy) {
        // The fraction of a pixel that x moves per row, in 1/65536. As dx < dy <= 65535, it fits
        // 16 bits and is at least 1, so `next <= acc` happens only on a wrap, when x moves on.
        // From (0,0) to (1,2) the step is 32768: row 1 splits 127 to 128 over two pixels, row 2
        // wraps and fills x = 1.
        const uint16_t step = uint16_t((dx << 16) / dy);
        for (int64_t i = 0; i < dy; ++i) {
            const uint16_t next = uint16_t(acc + step);
            if (next <= acc)
                x += xstep;
            ++y;
            const int w = next >> 8;
            put(int(x), int(y), 255 - w);
            put(int(x + xstep), int(y), w);
            acc = next;
        }
    } else {
        const uint16_t step = uint16_t((dy << 16) / dx);
        for (int64_t i = 0; i < dx; ++i) {
            const uint16_t next = uint16_t(acc + step);
            if (next <= acc)
                ++y;
            x += xstep;
            const int w = next >> 8;
            put(int(x), int(y), 255 - w);
            put(int(x), int(y + 1), w);
            acc = next;
        }
    }
    // The step is rounded down, so the end point may have got only part of its coverage; it is set
    // in full here.
    put(x2, y2, 255);
}

} // namespace AntiAliasedLine

namespace Region {

QRegion MakeRegionFromPicture(const QImage& picture)
{
    if (picture.isNull())
        return QRegion();
    // Gives 32-bit pixels that can be read as QRgb, with alpha out of the comparison.
    const QImage img = picture.convertToFormat(QImage::Format_RGB32);
    const QRgb transparent = img.pixel(0, 0);
    QList<QRect> rects;
    for (int y = 0; y < img.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        int start = -1;
        for (int x = 0; x < img.width(); ++x) {
            const bool opaque = line[x] != transparent;
            if (opaque && start < 0)
                start = x;
            else if (!opaque && start >= 0) {
                rects.append(QRect(start, y, x - start, 1));
                start = -1;
            }
        }
        // A run that reaches the right edge has no transparent pixel to close it.
        if (start >= 0)
            rects.append(QRect(start, y, img.width() - start, 1));
    }
    // setRects needs sorted rectangles that neither overlap nor touch sideways; scanning row by
    // row, with a gap between runs, ensures that.
    QRegion region;
    region.setRects(rects.constData(), int(rects.size()));
    return region;
}

} // namespace Region

namespace VbTextTransparent {

void SetWindowAlpha(QWidget* window, uint8_t alpha)
{
    if (window)
        window->setWindowOpacity(alpha / 255.0);
}

void SetTransparentBackground(QWidget* box, const QPixmap& skin)
{
    if (!box)
        return;
    // A scroll area draws its contents on the viewport, so the brush must go there.
    QWidget* surface = box;
    if (auto* area = qobject_cast<QAbstractScrollArea*>(box))
        surface = area->viewport();
    QPalette pal = surface->palette();
    const QBrush brush(skin);
    for (QPalette::ColorRole role : {QPalette::Window, QPalette::Base})
        pal.setBrush(role, brush);
    surface->setPalette(pal);
    surface->setAutoFillBackground(true);
    if (surface != box) {
        QPalette outer = box->palette();
        outer.setBrush(QPalette::Base, brush);
        box->setPalette(outer);
    }
}

} // namespace VbTextTransparent
