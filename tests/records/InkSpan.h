#pragma once
// Where a row's letters stand in a picture of a list or box, to tell which edge a name starts from.
#include <QColor>
#include <QImage>
#include <QRect>

#include <cstdlib>
#include <utility>

/// The first and last column (inclusive) of the row's letters in the picture: where it differs from
/// the row's own background (its left edge's colour); {-1, -1} for an empty row.
inline std::pair<int, int> inkSpan(const QImage& picture, const QRect& row)
{
    const QRect r = row.intersected(picture.rect());
    const QColor back = picture.pixelColor(r.left() + 1, r.center().y());
    int first = -1, last = -1;
    for (int x = r.left(); x <= r.right(); ++x)
        for (int y = r.top(); y <= r.bottom(); ++y) {
            const QColor c = picture.pixelColor(x, y);
            if (std::abs(c.red() - back.red()) + std::abs(c.green() - back.green()) + std::abs(c.blue() - back.blue()) > 150) {
                if (first < 0)
                    first = x;
                last = x;
                break;
            }
        }
    return {first, last};
}
