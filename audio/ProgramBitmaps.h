#pragma once
// Bitmaps that belong to the program itself rather than to an edition's resource library: the
// colour strips under the pronunciation windows' gauges and history bars.
#include <QPixmap>

namespace Audio {

/// The gauge strip: 90 x 12, ten cells shading from red at the left through orange and yellow to
/// green at the right.
constexpr int kGaugeStripBitmap = 113;
/// The history-bar strip: 12 x 90, shading from green at the top to red at the bottom.
constexpr int kHistoryStripBitmap = 114;

/// A program bitmap by its number; a null pixmap for a number the program does not hold.
QPixmap ProgramBitmap(int id);

} // namespace Audio
