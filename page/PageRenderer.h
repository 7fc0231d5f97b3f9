#pragma once
// Draws one page object into an image: icons, texts, check marks, shapes, lines, boxes, links,
// exercise boxes and the design frames, with the raster operations of the page (copy, AND, OR,
// mask pen) on QImage. Also the geometry shared with hit testing.
#include "page/PageObjectRecord.h"

#include <QColor>
#include <QFont>
#include <QHash>
#include <QImage>
#include <functional>

namespace Page {

/// An image objects are drawn into, with the drawing state kept from one object to the next.
class PageSurface {
public:
    explicit PageSurface(QImage* image = nullptr) : image(image) {}

    QImage* image = nullptr;
    /// Drawn pixels per record pixel: 0.7 in SmallScreenMode (pageScale()), else 1.
    double scale = 1.0;
    /// The pen colour the design frames use; it starts as design green so that frames show.
    int32_t ForeColor = 65280;
    /// The page window's design check boxes "Info" and the check-answer button.
    bool CheckInfo = false;
    bool CheckCorrectAnswer = false;

    /// A bitmap of the resource library by name (any case), cached; null when missing.
    QImage bitmap(const QString& name);
    void clearBitmapCache() { m_cache.clear(); }
    /// Where bitmaps come from: the edition's resource library (ResourceDllHandle) unless set.
    std::function<QImage(const QString&)> loadBitmap;

private:
    QHash<QString, QImage> m_cache;
};

/// A page colour (red in the low byte; -1 transparent, 0x800000xx system colours) as a QColor;
/// an invalid QColor for transparent.
QColor pageColor(int32_t colour);
/// The font of a record at 96 dpi (points to pixels), with metric-compatible substitutes.
QFont pageFont(const PageObjectFont& font);
QFont pageFont(const QString& family, int points, bool bold, bool italic = false, bool underline = false);
/// Text for a symbol font: for "Wingdings" the characters become the Unicode signs they show
/// (0xFC check mark, 0xFB cross, ...) and family becomes a font that has them.
QString symbolFontText(const QString& text, QString& family);
/// A design label: text in Arial at points, white on black, copied at (x, y) and cut to maxSize
/// when one is given. Coordinates are record coordinates of the surface.
void drawLabel(PageSurface& surface, const QString& text, int points, bool bold, int x, int y,
               QSize maxSize = QSize());

} // namespace Page

namespace Module1 {

/// Draws the object into the surface. Icons, texts and check marks get Right and Bottom rewritten
/// from the drawn size. text is the correct answer shown in a wrong answer box, or empty.
void DrawPageObject(PageObjectRecord& object, Page::PageSurface& surface, const QString& text = QString());
/// Draws the icon of an icon object and rewrites its Right and Bottom.
void DrawPictureObject(PageObjectRecord& object, Page::PageSurface& surface);
/// Pen width in pixels for a line-width code: 8 -> 1, 16 -> 2, 29 -> 3, 60 -> 4, else 1.
int GetLineWidthByStyle(int styleCode);
/// A point turned about (cx, cy) by angle radians (clockwise on screen), rounded half to even.
int32_t RotatePointX(int32_t x, int32_t y, int32_t cx, int32_t cy, double angle);
int32_t RotatePointY(int32_t x, int32_t y, int32_t cx, int32_t cy, double angle);
/// Draws the rectangle turned about its centre with pen and brush under mode, then its edges again
/// as anti-aliased lines in link violet. True when the polygon was drawn.
bool DrawRotatedShape(Page::PageSurface& surface, int32_t left, int32_t top, int32_t right,
                      int32_t bottom, double degrees, const QPen& pen, const QBrush& brush,
                      int compositionMode);
struct ShapeBounds {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
};
/// The bounding box of the turned rectangle, one pixel larger on every side.
ShapeBounds GetRotatedShapePoints(int32_t left, int32_t top, int32_t right, int32_t bottom, double degrees);
/// True when the page point (record coordinates) lies on the object: inside the rectangle (edges
/// included), or for a Line (type 6) within 3 pixels across the line.
bool IsPointInShape(int32_t x, int32_t y, int32_t left, int32_t top, int32_t right, int32_t bottom,
                    int objectType = -1);

} // namespace Module1
