#pragma once
// Small drawing and window services: Wu's anti-aliased line and the pixel blend on an image, a
// window shape cut out of a picture, constant window transparency, and skin backgrounds that show
// through the text of labels, text boxes and lists.
#include <QImage>
#include <QRegion>
#include <cstdint>

class QWidget;
class QPixmap;

namespace AntiAliasedLine {

/// Draws the line between the two points in colour (red in the low byte). Pixels outside the image
/// are skipped.
void DrawAntiAliasedLine(QImage& image, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t colour);
/// Mixes the colour into one pixel: coverage 0 leaves it, 255 sets it, else
/// (old * (255 - coverage) + new * coverage) >> 8 per channel.
void BlendPixel(QImage& image, int32_t x, int32_t y, int red, int green, int blue, int coverage);

} // namespace AntiAliasedLine

namespace Region {

/// The picture's pixels that differ from its top-left pixel, as one rectangle per run of a row.
/// An empty region when there are none.
QRegion MakeRegionFromPicture(const QImage& picture);

} // namespace Region

namespace VbTextTransparent {

/// Makes the window translucent at a constant alpha (255 opaque).
void SetWindowAlpha(QWidget* window, uint8_t alpha);
/// Lets a label, text box or list show the skin picture behind its text: the picture becomes the
/// box's background brush, tiled from the box's own origin, and the text is drawn over it.
void SetTransparentBackground(QWidget* box, const QPixmap& skin);

} // namespace VbTextTransparent
