#pragma once
// One-pixel lines set straight into an image, the way the classic drawing functions do it: a line
// runs from its first point towards its second and the end point itself is not set. The skinned
// controls draw their frames with these so that every pixel lands where the layout says.
#include <QColor>
#include <QImage>

namespace Controls {

/// Sets the pixels of the line (x1, y1) -> (x2, y2) without its end point; pixels outside the
/// image are skipped.
void pixelLine(QImage& image, int x1, int y1, int x2, int y2, QColor colour);

} // namespace Controls
