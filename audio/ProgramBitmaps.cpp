#include "audio/ProgramBitmaps.h"

#include <QPainter>

namespace Audio {

namespace {

/// Cell k of ten: red, through orange and yellow, to green.
QColor cellColour(int k)
{
    // Hue 0 (red) to 120 (green) in ten steps, bright and saturated like a level meter.
    return QColor::fromHsv(k * 120 / 9, 230, 240);
}

QPixmap strip(bool horizontal)
{
    QPixmap p(horizontal ? QSize(90, 12) : QSize(12, 90));
    p.fill(Qt::white);
    QPainter g(&p);
    for (int k = 0; k < 10; ++k) {
        const QColor c = cellColour(k);
        // Horizontal: red at the left. Vertical: green at the top, so cell k counts from the bottom.
        const QRect cell = horizontal ? QRect(9 * k, 0, 9, 12) : QRect(0, 9 * (9 - k), 12, 9);
        g.fillRect(cell, c);
        g.setPen(c.darker(125));
        g.drawRect(cell.adjusted(0, 0, -1, -1));
    }
    return p;
}

} // namespace

QPixmap ProgramBitmap(int id)
{
    switch (id) {
    case kGaugeStripBitmap: return strip(true);
    case kHistoryStripBitmap: return strip(false);
    default: return {};
    }
}

} // namespace Audio
