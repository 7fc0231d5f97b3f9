/*
 * Walks from the first point to the second with Bresenham's integer error term, stepping in x, y
 * or both each round.
 */
#include "controls/PixelLines.h"

#include <cstdlib>

namespace Controls {

void pixelLine(QImage& image, int x1, int y1, int x2, int y2, QColor colour)
{
    const QRgb rgb = colour.rgba();
    const int dx = std::abs(x2 - x1), sx = x1 < x2 ? 1 : -1;
    const int dy = -std::abs(y2 - y1), sy = y1 < y2 ? 1 : -1;
    int err = dx + dy;
    int x = x1, y = y1;
    // Testing before setting leaves out the end point, so equal points set nothing.
    while (x != x2 || y != y2) {
        if (image.rect().contains(x, y))
            image.setPixel(x, y, rgb);
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
}

} // namespace Controls
