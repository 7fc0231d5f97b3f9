/*
 * Draws page objects into a PageSurface image and holds the geometry that goes with them: line
 * widths, rotation and the hit test. DrawPageObject is the entry; it picks a drawing function by
 * object type and adds the design frame last. Text, check marks and pictures get their Right and
 * Bottom from what was drawn, so a hit test on them relies on an earlier drawing. Coordinates are
 * those of the record, and SurfacePainter applies the surface's scale. DesignMode and the edition
 * in programState decide much of what is visible.
 */
#include "page/PageRenderer.h"

#include "controls/Lines.h"
#include "core/EditionCatalogue.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "platform/PeResources.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPolygon>
#include <algorithm>
#include <array>
#include <cmath>

namespace {

// Page colours keep red in the lowest byte, then green, then blue, so 65280 (255 in the second
// byte) is pure green and 255 pure red. pageColor takes them apart again.
constexpr int32_t kLinkViolet = 240 | (178 << 8) | (255 << 16);
constexpr int32_t kDesignGreen = 65280;
constexpr int32_t kRed = 255;
constexpr int32_t kYellow = 255 | (255 << 8);
constexpr int32_t kBlack = 0;

} // namespace

namespace Page {

// Images are cached under the trimmed, upper-cased name, so spellings that differ in case share
// one entry. A loadBitmap hook takes precedence over the resource library.
QImage PageSurface::bitmap(const QString& name)
{
    const QString key = name.trimmed().toUpper();
    if (key.isEmpty())
        return QImage();
    auto it = m_cache.constFind(key);
    if (it != m_cache.constEnd())
        return *it;
    QImage img;
    if (loadBitmap) {
        img = loadBitmap(name.trimmed());
    } else if (const auto library = Platform::resourceLibrary(programState().ResourceDllHandle)) {
        img = library->bitmap(name.trimmed());
    }
    if (!img.isNull() && img.format() != QImage::Format_RGB32)
        img = img.convertToFormat(QImage::Format_RGB32);
    // A null image is cached as well, so a name that was not found is not looked up again, even if
    // it could be loaded later.
    m_cache.insert(key, img);
    return img;
}

QColor pageColor(int32_t colour)
{
    // -1 has its high bit set too, so it must be caught before the system colours. The invalid
    // QColor stands for no colour: pagePen then gives no pen, and fills are skipped or replaced by
    // a default.
    if (colour == -1)
        return QColor();
    // A set high bit makes the low byte a system colour index, answered with fixed colours instead
    // of the desktop's own: 0x80000005 is white.
    if (uint32_t(colour) & 0x80000000u) {
        switch (colour & 0xFF) {
        case 5: case 0x0E: case 0x14: return QColor(255, 255, 255); // window, highlight text, light
        case 0x0F: case 0x16: return QColor(240, 240, 240);           // button face
        case 0x10: case 0x11: return QColor(160, 160, 160);           // shadow, grey text
        case 0x0D: return QColor(0, 120, 215);                        // highlight
        default: return QColor(0, 0, 0);                              // window and button text
        }
    }
    return QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

// family is changed along with the text, and the caller must use both results, since the replaced
// characters are Unicode signs meant for the substitute family. Other families and unlisted
// characters pass through unchanged.
QString symbolFontText(const QString& text, QString& family)
{
    if (family.compare(QLatin1String("Wingdings"), Qt::CaseInsensitive) != 0)
        return text;
    family = QStringLiteral("DejaVu Sans");
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        switch (c.unicode()) {
        case 0xFC: out += QChar(0x2714); break; // check mark
        case 0xFB: out += QChar(0x2718); break; // cross
        case 0xFD: out += QChar(0x2612); break; // box with cross
        case 0xFE: out += QChar(0x2611); break; // box with check
        case 0x6C: out += QChar(0x25CF); break; // filled circle
        case 0x6E: out += QChar(0x25A0); break; // filled square
        case 0xA8: out += QChar(0x25FB); break; // empty square
        case 0x4A: out += QChar(0x263A); break; // smiling face
        case 0x4C: out += QChar(0x2639); break; // frowning face
        case 0x75: out += QChar(0x25C6); break; // black diamond
        case 0xAB: out += QChar(0x2605); break; // star
        case 0x0649: out += QChar(0x2197); break; // arrow up and right (byte EC)
        case 0xA4: out += QChar(0x25C9); break; // circle with a dot
        default: out += c; break;
        }
    }
    return out;
}

// 12 points give 16 pixels and 8 points 11 (10.67 rounded). A negative size counts by its absolute
// value, and size 0 still yields one pixel, as Qt needs a pixel size above zero.
QFont pageFont(const QString& family, int points, bool bold, bool italic, bool underline)
{
    QFont f(family.isEmpty() ? QStringLiteral("Arial") : family);
    // Sizes are points at the 96 dpi the pages were laid out for, whatever the screen says.
    f.setPixelSize(std::max(1, int(std::lround(std::abs(points) * 96.0 / 72.0))));
    f.setBold(bold);
    f.setItalic(italic);
    f.setUnderline(underline);
    f.setStyleStrategy(QFont::PreferAntialias);
    return f;
}

// A record with FontSize 0 is drawn at 8 points, and padding is trimmed off the name so that a
// blank one falls back to Arial.
QFont pageFont(const PageObjectFont& font)
{
    const int points = font.FontSize != 0 ? font.FontSize : 8;
    return pageFont(trimField(font.FontName), points, font.FontBold != 0, font.FontItalic != 0,
                    font.FontUnderline != 0);
}

} // namespace Page

namespace {

using Page::PageSurface;
using Page::pageColor;

// CR LF is replaced first; otherwise the pair would count as two breaks. Empty text gives one
// empty line, so measureText still returns one line's height for it.
QStringList textLines(const QString& text)
{
    QString t = text;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(u'\r', u'\n');
    return t.split(u'\n');
}

/// Width of the widest line and height of all lines, as the surface's text measures give them.
QSize measureText(const QFont& font, const QString& text)
{
    const QFontMetrics fm(font);
    const QStringList lines = textLines(text);
    int w = 0;
    for (const QString& l : lines)
        w = std::max(w, fm.horizontalAdvance(l));
    return QSize(w, fm.height() * int(lines.size()));
}

/// Writes text at (x, y) line by line (the text cursor moves below each line).
void printText(QPainter& p, const QFont& font, int x, int y, const QString& text)
{
    p.setFont(font);
    const QFontMetrics fm(font);
    for (const QString& l : textLines(text)) {
        // drawText places the baseline, so the ascent is added to make y the top of the line.
        p.drawText(x, y + fm.ascent(), l);
        y += fm.height();
    }
}

/// A painter on the surface in record coordinates.
class SurfacePainter : public QPainter {
public:
    // Qt allows one active painter per image, so code that calls drawFrame, drawLabel or a similar
    // helper must have ended its own SurfacePainter first. The extra braces in the functions below
    // do that.
    explicit SurfacePainter(PageSurface& s) : QPainter(s.image)
    {
        setRenderHint(QPainter::Antialiasing, false);
        setRenderHint(QPainter::TextAntialiasing, true);
        if (s.scale != 1.0) {
            scale(s.scale, s.scale);
            setRenderHint(QPainter::SmoothPixmapTransform, true);
        }
    }
};

QPen pagePen(int32_t colour, int width, Qt::PenStyle style = Qt::SolidLine)
{
    QColor c = pageColor(colour);
    if (!c.isValid())
        return QPen(Qt::NoPen);
    QPen pen(c, width, style, Qt::SquareCap, Qt::MiterJoin);
    // Widths are screen pixels: a 70 % page keeps lines that are whole pixels wide.
    pen.setCosmetic(true);
    return pen;
}

/// The outline of a rectangle as the page draws it: from (l, t) up to but not including (r, b).
QRectF outlineRect(int32_t l, int32_t t, int32_t r, int32_t b)
{
    if (r < l)
        std::swap(l, r);
    if (b < t)
        std::swap(t, b);
    // A one-pixel pen covers one more column than the rectangle's width, hence the - 1: from 10 to
    // 20 the width is 9 and columns 10 to 19 are painted.
    return QRectF(l, t, std::max(0, r - l - 1), std::max(0, b - t - 1));
}

// Runs from the smaller coordinate to just before the larger, whichever way the corners lie: 10 to
// 20 is 10 wide, in step with outlineRect. The hit test, in contrast, includes the far edge.
QRect objectRect(const PageObjectRecord& o)
{
    return QRect(QPoint(std::min(o.Left, o.Right), std::min(o.Top, o.Bottom)),
                 QSize(std::abs(o.Right - o.Left), std::abs(o.Bottom - o.Top)));
}

void drawFrame(PageSurface& s, int32_t l, int32_t t, int32_t r, int32_t b, int32_t colour, int width,
               QPainter::CompositionMode mode = QPainter::CompositionMode_SourceOver,
               Qt::PenStyle style = Qt::SolidLine)
{
    SurfacePainter p(s);
    p.setCompositionMode(mode);
    p.setPen(pagePen(colour, width, style));
    p.setBrush(Qt::NoBrush);
    p.drawRect(outlineRect(l, t, r, b));
}

} // namespace

void Page::drawLabel(PageSurface& s, const QString& text, int points, bool bold, int x, int y, QSize maxSize)
{
    if (text.isEmpty())
        return;
    const QFont f = Page::pageFont(QStringLiteral("Arial"), points, bold);
    QSize size = measureText(f, text);
    if (maxSize.isValid())
        size = size.boundedTo(maxSize);
    if (size.isEmpty())
        return;
    SurfacePainter p(s);
    p.setClipRect(QRect(QPoint(x, y), size));
    p.fillRect(QRect(QPoint(x, y), size), Qt::black);
    p.setPen(Qt::white);
    printText(p, f, x, y, text);
}

namespace {
using Page::drawLabel;

/// The two-pass transparent copy: black-on-white glyphs ANDed, then coloured glyphs ORed in.
void drawMaskedText(PageSurface& s, const QFont& font, const QString& text, QColor colour, QRect rect)
{
    if (rect.isEmpty())
        return;
    QImage scratch(rect.size(), QImage::Format_RGB32);
    SurfacePainter p(s);
    // Over a glyph the AND with black clears the page and the OR puts the colour in; beside it the
    // AND with white and the OR with black leave the page as it was.
    for (int pass = 0; pass < 2; ++pass) {
        scratch.fill(pass == 0 ? Qt::white : Qt::black);
        {
            QPainter q(&scratch);
            q.setPen(pass == 0 ? QColor(Qt::black) : colour);
            q.setRenderHint(QPainter::TextAntialiasing, true);
            printText(q, font, 0, 0, text);
        }
        p.setCompositionMode(pass == 0 ? QPainter::RasterOp_SourceAndDestination
                                       : QPainter::RasterOp_SourceOrDestination);
        p.drawImage(rect.topLeft(), scratch);
    }
}

void drawIconObject(PageObjectRecord& o, PageSurface& s)
{
    const ProgramState& st = programState();
    const int width = Module1::GetLineWidthByStyle(o.PageObjectFont.FontSize);
    if (o.ObjectType == OTSound && st.DesignMode && o.Solid != 0) {
        drawFrame(s, o.Left - 1, o.Top - 1, o.Right + 1, o.Bottom + 1, kLinkViolet, width);
        SurfacePainter p(s);
        p.setPen(pageColor(kLinkViolet));
        printText(p, Page::pageFont(QStringLiteral("Arial"), 8, false), o.Right + 1, o.Top,
                  QStringLiteral("Graph"));
    } else if (o.ObjectType == OTMessageText && o.Solid != 0) {
        // A solid message text is just its frame: returning here keeps Right and Bottom, which
        // drawing a picture would overwrite.
        drawFrame(s, o.Left, o.Top, o.Right, o.Bottom, kLinkViolet, width);
        return;
    }
    if (Module1::IsCorvanePack() && st.HideTranslation
        && trimField(o.PicID).compare(QLatin1String("Grammar1"), Qt::CaseInsensitive) == 0)
        return;
    // Outside design mode a hidden object leaves the page and its own corners untouched. An author
    // sees it with a green frame two units outside.
    if (isHiddenObject(o)) {
        if (!st.DesignMode)
            return;
        drawFrame(s, o.Left - 2, o.Top - 2, o.Right + 2, o.Bottom + 2, kDesignGreen, width);
    }
    Module1::DrawPictureObject(o, s);
}

void drawText(PageObjectRecord& o, PageSurface& s)
{
    const QFont f = Page::pageFont(o.PageObjectFont);
    QString family = f.family();
    const QString text = Page::symbolFontText(trimField(shownText(o)), family);
    QFont font = f;
    font.setFamily(family);
    const QSize size = measureText(font, text);
    // The text decides the size: Left 10 and a width of 50 store Right 60. The measure uses the
    // trimmed text, as the blanks that pad the field would widen it far beyond the visible words.
    o.Right = o.Left + size.width();
    o.Bottom = o.Top + size.height();
    SurfacePainter p(s);
    const QRect r(QPoint(o.Left, o.Top), size);
    const QColor back = pageColor(o.BackColor);
    if (back.isValid())
        p.fillRect(r, back);
    p.setPen(pageColor(o.Color).isValid() ? pageColor(o.Color) : QColor(Qt::black));
    printText(p, font, o.Left, o.Top, text);
}

void drawCheckMark(PageObjectRecord& o, PageSurface& s)
{
    QFont font = Page::pageFont(o.PageObjectFont);
    QString family = font.family();
    const QString text = Page::symbolFontText(trimField(o.Text), family);
    font.setFamily(family);
    QSize size = measureText(font, text);
    // An empty mark gets a width of 100, so there is still an area to point at.
    if (size.width() == 0)
        size.setWidth(100);
    o.Right = o.Left + size.width();
    o.Bottom = o.Top + size.height();
    const QRect r(QPoint(o.Left, o.Top), size);
    QColor colour = pageColor(o.Color);
    if (!colour.isValid())
        colour = Qt::black;
    if (o.BackColor == -1) {
        drawMaskedText(s, font, text, colour, r);
        if (programState().DesignMode)
            drawFrame(s, o.Left, o.Top, o.Right, o.Bottom, s.ForeColor, 1);
        return;
    }
    SurfacePainter p(s);
    p.fillRect(r, pageColor(o.BackColor));
    p.setPen(colour);
    printText(p, font, o.Left, o.Top, text);
}

void drawShape(PageObjectRecord& o, PageSurface& s)
{
    // With Solid 0 the shape is ANDed with the page like a highlighter: a yellow fill turns white
    // paper yellow and leaves black text black.
    const auto mode = o.Solid != 0 ? QPainter::CompositionMode_SourceOver
                                   : QPainter::RasterOp_SourceAndDestination;
    // For objects without text FontSize carries a line style code, not a point size.
    const QPen pen = pagePen(o.Color, Module1::GetLineWidthByStyle(o.PageObjectFont.FontSize));
    const QColor fill = pageColor(o.BackColor);
    const QBrush brush = fill.isValid() ? QBrush(fill) : QBrush(Qt::NoBrush);
    auto circle = [&] {
        SurfacePainter p(s);
        p.setCompositionMode(mode);
        p.setPen(pen);
        p.setBrush(brush);
        // The circle sits in the middle of the rectangle and takes its diameter from the height
        // alone: 0,0 to 100,40 gives centre 50,20 and radius 20.
        const QPointF c((o.Left + o.Right) / 2.0, (o.Top + o.Bottom) / 2.0);
        const double radius = std::abs(o.Bottom - o.Top) / 2.0;
        p.drawEllipse(c, radius, radius);
    };
    if (o.ObjectType == OTshapeTip) {
        circle();
        return;
    }
    // For a shape PointX is the rotation in degrees; 0 takes the plain rectangle below. In design
    // mode the circle is drawn over the turned shape as well.
    if (o.PointX != 0) {
        Module1::DrawRotatedShape(s, o.Left, o.Top, o.Right, o.Bottom, o.PointX, pen, brush, mode);
        if (programState().DesignMode)
            circle();
        return;
    }
    SurfacePainter p(s);
    p.setCompositionMode(mode);
    p.setPen(pen);
    p.setBrush(brush);
    p.drawRect(outlineRect(o.Left, o.Top, o.Right, o.Bottom));
}

void drawLine(PageObjectRecord& o, PageSurface& s)
{
    SurfacePainter p(s);
    const int width = Module1::GetLineWidthByStyle(o.PageObjectFont.FontSize);
    p.setPen(pagePen(o.Color, width, Qt::SolidLine));
    p.drawLine(QPoint(o.Left, o.Top), QPoint(o.Right, o.Bottom));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPoint(o.Left, o.Top), 1, 1);
    p.drawEllipse(QPoint(o.Right, o.Bottom), 1, 1);
}

void drawDictionaryMarker(PageSurface& s, int x, int y)
{
    SurfacePainter p(s);
    p.setRenderHint(QPainter::Antialiasing, true);
    QRadialGradient g(QPointF(x + 3.5, y + 3), 5);
    g.setColorAt(0, QColor(230, 230, 230));
    g.setColorAt(1, QColor(110, 110, 110));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawEllipse(QRectF(x, y, 9, 8));
}

void drawLink(PageObjectRecord& o, PageSurface& s)
{
    const ProgramState& st = programState();
    const int width = Module1::GetLineWidthByStyle(o.PageObjectFont.FontSize);
    static const int framed[] = {6, 9, 14, 16, 19, 23, 24, 25, 26, 27, 29, 30, 31};
    // Outside design mode and the editions and packs tested here a link paints nothing: it can be
    // pressed but not seen.
    const bool frame = st.DesignMode || std::find(std::begin(framed), std::end(framed), st.EditionNumber) != std::end(framed)
                       || (st.EditionNumber == 10 && Module1::IsCorvanePack())
                       || (st.EditionNumber == 7 && st.VerbenaPack == 20);
    if (frame) {
        if (!isHiddenObject(o)) {
            if (st.EditionNumber == 24 && o.PointX != 0)
                Module1::DrawRotatedShape(s, o.Left, o.Top, o.Right, o.Bottom, o.PointX,
                                          pagePen(kLinkViolet, width), QBrush(Qt::NoBrush),
                                          QPainter::CompositionMode_SourceOver);
            else
                drawFrame(s, o.Left, o.Top, o.Right, o.Bottom, kLinkViolet, width);
        } else if (st.DesignMode) {
            drawFrame(s, o.Left, o.Top, o.Right, o.Bottom, kDesignGreen, width);
        }
        if (o.Associate == 14 && Module1::IsCorvanePack() && o.Solid != 0 && st.DesignMode) {
            QString word = o.Text;
            const qsizetype sep = word.indexOf(QLatin1String("//"));
            if (sep >= 0)
                word = word.mid(sep + 2);
            word = trimField(word);
            if (!word.isEmpty() && Services::hooks().wordExists(word))
                drawDictionaryMarker(s, o.Left, o.Top);
        }
        if (st.DesignMode && s.CheckInfo)
            drawLabel(s, QString::number(o.Color) + u',' + trimField(o.Picmask), 14,
                      o.PageObjectFont.FontBold != 0, o.Right, o.Top, objectRect(o).size());
    }
    // ANDing with green turns white paper green and keeps black print black. Both conditions below
    // may hold at once; a second AND with the same colour changes nothing more.
    auto mark = [&] {
        SurfacePainter p(s);
        p.setCompositionMode(QPainter::RasterOp_SourceAndDestination);
        p.setPen(Qt::NoPen);
        p.setBrush(pageColor(kDesignGreen));
        p.drawRect(objectRect(o));
    };
    if (st.EditionNumber == 14 && st.DesignMode && trimField(o.Text).isEmpty())
        mark();
    if (st.DesignMode && o.BackColor == -1)
        mark();
}

// Takes the alignment code kept in PersonajID. layoutBoxText uses it for wrapped text and tests
// the same codes itself for single lines, so the two must change together.
int alignFlag(int16_t alignment)
{
    switch (alignment) {
    case 1: return Qt::AlignRight;
    case 2: return Qt::AlignHCenter;
    default: return Qt::AlignLeft;
    }
}

/// The text of an exercise box laid out in rect: aligned on one line, or wrapped when several lines.
void layoutBoxText(QPainter& p, const QFont& font, const QRect& rect, const PageObjectRecord& o,
                   const QString& text)
{
    p.setFont(font);
    if (o.Solid != 0) {
        p.drawText(rect, alignFlag(o.PersonajID) | Qt::AlignTop | Qt::TextWordWrap, text);
        return;
    }
    const int w = measureText(font, text).width();
    // In a box 100 wide a text of 40 starts at 30 when centred and at 60 when right-aligned. A
    // text wider than the box gives a negative x, and the caller's clip cuts what sticks out.
    int x = 0;
    if (o.PersonajID == 2)
        x = (rect.width() - w) / 2;
    else if (o.PersonajID == 1)
        x = rect.width() - w;
    printText(p, font, rect.left() + x, rect.top(), text);
}

void drawTextBox(PageObjectRecord& o, PageSurface& s, const QString& extra)
{
    const ProgramState& st = programState();
    const QRect r = objectRect(o);
    const QFont font = Page::pageFont(o.PageObjectFont);
    const QColor back = pageColor(o.BackColor);
    const QColor fore = pageColor(o.Color).isValid() ? pageColor(o.Color) : QColor(Qt::black);
    if (o.FileType == PageFileCav) {
        // An answer's frame lies just outside the box: for 10 to 20 it paints columns 9 and 20,
        // and the fill covers 10 to 19.
        drawFrame(s, o.Left - 1, o.Top - 1, o.Right + 1, o.Bottom + 1, kBlack, 1);
        SurfacePainter p(s);
        p.setClipRect(r);
        if (back.isValid())
            p.fillRect(r, back);
        p.setPen(fore);
        layoutBoxText(p, font, r, o, trimField(shownText(o)));
        if (!extra.isEmpty()) {
            p.setPen(pageColor(kDesignGreen));
            layoutBoxText(p, font, r, o, trimField(extra));
        }
        return;
    }
    if (!st.DesignMode)
        return;
    QString text = o.Text;
    const qsizetype sep = text.indexOf(QLatin1String("//"));
    if (sep >= 0)
        text = text.left(sep);
    {
        SurfacePainter p(s);
        p.setClipRect(r);
        if (back.isValid())
            p.fillRect(r, back);
        p.setPen(fore);
        layoutBoxText(p, font, r, o, trimField(text));
    }
    drawFrame(s, o.Left, o.Top, o.Right, o.Bottom, kBlack, 1);
    if (s.CheckInfo)
        drawLabel(s, trimField(o.PicID), 10, o.PageObjectFont.FontBold != 0, o.Right + 20, o.Top);
}

void drawCheckBox(PageObjectRecord& o, PageSurface& s)
{
    const ProgramState& st = programState();
    const QRect r = objectRect(o);
    if (r.isEmpty())
        return;
    const bool corvane = Module1::IsCorvanePack();
    QColor fore = pageColor(corvane ? kRed : o.Color);
    QColor back = pageColor(corvane ? kYellow : o.BackColor);
    if (!fore.isValid())
        fore = Qt::black;
    if (!back.isValid())
        back = Qt::white;
    QString family = QStringLiteral("Wingdings");
    const QString mark = Page::symbolFontText(QString(QChar(0xFC)), family);
    QFont font = Page::pageFont(family, r.width(), true);
    // The substitute's sign is drawn as high as the box, as the symbol font's sign is.
    font.setPixelSize(std::max(1, r.width()));

    QImage scratch(r.size(), QImage::Format_RGB32);
    scratch.fill(back);
    if (o.Solid != 0) {
        QPainter q(&scratch);
        q.setRenderHint(QPainter::TextAntialiasing, true);
        q.setPen(fore);
        printText(q, font, 0, 0, mark);
    }
    // The round kind is ANDed with the page, so a white background leaves the page visible around
    // the circle; the square kind covers what lies under it.
    const bool round = st.EditionNumber == 22 && o.Associate == 1;
    {
        SurfacePainter p(s);
        p.setCompositionMode(round ? QPainter::RasterOp_SourceAndDestination
                                   : QPainter::CompositionMode_SourceOver);
        p.drawImage(r.topLeft(), scratch);
    }
    if (round) {
        SurfacePainter p(s);
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(Qt::NoBrush);
        const double radius = std::abs(o.Bottom - o.Top) / 2.0;
        p.drawEllipse(QPointF((o.Left + o.Right) / 2.0, (o.Top + o.Bottom) / 2.0), radius, radius);
    } else {
        drawFrame(s, o.Left, o.Top, o.Right, o.Bottom, kBlack, 1);
    }
    if (st.DesignMode && s.CheckInfo && s.CheckCorrectAnswer)
        drawLabel(s, trimField(o.PicID), 10, o.PageObjectFont.FontBold != 0, o.Right, o.Top);
}

// Both modes can clear colour bits but not set them, so a frame darkens the page or leaves it
// alone. With a black ForeColor the selected frame shows as black dots, while the other mode
// changes nothing.
void drawDesignFrame(const PageObjectRecord& o, PageSurface& s)
{
    if (o.Selected != 0)
        drawFrame(s, o.Left, o.Top, o.Right, o.Bottom, s.ForeColor, 1,
                  QPainter::RasterOp_SourceAndDestination, Qt::DotLine);
    else
        drawFrame(s, o.Left, o.Top, o.Right, o.Bottom, s.ForeColor, 1,
                  QPainter::RasterOp_NotSourceAndDestination);
}

} // namespace

namespace Module1 {

// Unlisted codes, 0 included, give one pixel.
int GetLineWidthByStyle(int styleCode)
{
    switch (styleCode) {
    case 8: return 1;
    case 16: return 2;
    case 29: return 3;
    case 60: return 4;
    default: return 1;
    }
}

// Turns the point around (cx, cy); as y grows downwards, a positive angle turns clockwise on the
// page. Results that are not finite or reach 2e9 become 0, because converting a value beyond 32
// bits would be undefined.
int32_t RotatePointX(int32_t x, int32_t y, int32_t cx, int32_t cy, double angle)
{
    const double v = cx + std::cos(angle) * (double(x) - cx) - std::sin(angle) * (double(y) - cy);
    return std::isfinite(v) && std::abs(v) < 2e9 ? int32_t(std::nearbyint(v)) : 0;
}

int32_t RotatePointY(int32_t x, int32_t y, int32_t cx, int32_t cy, double angle)
{
    const double v = cy + std::sin(angle) * (double(x) - cx) + std::cos(angle) * (double(y) - cy);
    return std::isfinite(v) && std::abs(v) < 2e9 ? int32_t(std::nearbyint(v)) : 0;
}

namespace {
std::array<QPoint, 4> rotatedCorners(int32_t l, int32_t t, int32_t r, int32_t b, double degrees)
{
    const int32_t cx = int32_t(std::nearbyint((double(l) + r) / 2));
    const int32_t cy = int32_t(std::nearbyint((double(t) + b) / 2));
    // The rotation uses 3.14 for pi, so a quarter turn falls a hair short: pages were laid out so.
    const double a = degrees * 3.14 / 180;
    // GetRotatedShapePoints picks corners by index and relies on this order: upper left, upper
    // right, lower right, lower left.
    const QPoint in[4] = {{l, t}, {r, t}, {r, b}, {l, b}};
    std::array<QPoint, 4> out;
    for (int i = 0; i < 4; ++i)
        out[size_t(i)] = QPoint(RotatePointX(in[i].x(), in[i].y(), cx, cy, a),
                                RotatePointY(in[i].x(), in[i].y(), cx, cy, a));
    return out;
}
} // namespace

bool DrawRotatedShape(Page::PageSurface& s, int32_t left, int32_t top, int32_t right, int32_t bottom,
                      double degrees, const QPen& pen, const QBrush& brush, int compositionMode)
{
    if (!s.image || s.image->isNull())
        return false;
    const auto c = rotatedCorners(left, top, right, bottom, degrees);
    {
        SurfacePainter p(s);
        p.setCompositionMode(QPainter::CompositionMode(compositionMode));
        p.setPen(pen);
        p.setBrush(brush);
        const QPoint poly[5] = {c[0], c[1], c[2], c[3], c[0]};
        p.drawPolygon(poly, 5);
    }
    for (int i = 0; i < 4; ++i) {
        const QPoint a = c[size_t(i)], b = c[size_t((i + 1) % 4)];
        // These lines go into the image without a painter, so the scale is applied by hand: corner
        // 100 at scale 0.7 is pixel 70. They are violet whatever pen was given.
        auto sc = [&](int v) { return int32_t(std::nearbyint(v * s.scale)); };
        AntiAliasedLine::DrawAntiAliasedLine(*s.image, sc(a.x()), sc(a.y()), sc(b.x()), sc(b.y()),
                                             kLinkViolet);
    }
    return true;
}

ShapeBounds GetRotatedShapePoints(int32_t left, int32_t top, int32_t right, int32_t bottom, double degrees)
{
    const auto p = rotatedCorners(left, top, right, bottom, degrees);
    ShapeBounds b;
    // The extreme corners are picked by the direction of the turn, not by comparing: turned
    // clockwise, the lower left corner is leftmost and the upper left one topmost. This fits turns
    // of up to a quarter either way. One unit is added all round: 10,10 to 20,20 at 0 degrees
    // gives 9,9 to 21,21.
    if (degrees < 0) {
        b.left = p[0].x() - 1;
        b.top = p[1].y() - 1;
        b.right = p[2].x() + 1;
        b.bottom = p[3].y() + 1;
    } else {
        b.left = p[3].x() - 1;
        b.top = p[0].y() - 1;
        b.right = p[1].x() + 1;
        b.bottom = p[2].y() + 1;
    }
    return b;
}

// Rectangles need Left <= Right and Top <= Bottom; with swapped corners no point matches. A line
// may run in any direction, and its hit area stops at its end points.
bool IsPointInShape(int32_t x, int32_t y, int32_t left, int32_t top, int32_t right, int32_t bottom,
                    int objectType)
{
    if (objectType != otline)
        return left <= x && x <= right && top <= y && y <= bottom;
    // A vertical line has no slope to divide by: it counts as steep, so it can be hit too.
    const double run = double(right) - left;
    const double degrees = run == 0 ? 90.0 : std::atan(std::abs((double(bottom) - top) / run)) * 180 / 3.14;
    // The band of 3 pixels either side of the line, measured across its flatter axis, edges
    // included on both sides.
    if (degrees <= 45) {
        if (x < std::min(left, right) || x > std::max(left, right))
            return false;
        // run cannot be 0 here, since that case was given 90 degrees. On a line from 0,0 to 100,50
        // the height at x 40 is 20, so y 17 to 23 hit.
        const double lineY = top + (double(bottom) - top) * (double(x) - left) / run;
        return std::abs(y - lineY) <= 3.0 + 1e-9;
    }
    if (y < std::min(top, bottom) || y > std::max(top, bottom))
        return false;
    const double rise = double(bottom) - top;
    const double lineX = rise == 0 ? left : left + (double(right) - left) * (double(y) - top) / rise;
    return std::abs(x - lineX) <= 3.0 + 1e-9;
}

void DrawPictureObject(PageObjectRecord& o, Page::PageSurface& s)
{
    const QString pic = trimField(o.PicID);
    const QString mask = trimField(o.Picmask);
    // Masked drawing takes a mask name not ending in .TIT and an existing bitmap named after the
    // picture with "MAsk" added. That bitmap is merely probed for: the mask drawn is the one
    // Picmask names.
    const bool opaque = mask.isEmpty() || mask.endsWith(QLatin1String(".TIT"), Qt::CaseInsensitive)
                        || s.bitmap(pic + QStringLiteral("MAsk")).isNull();
    const QImage maskImage = opaque ? QImage() : s.bitmap(mask);
    const QImage icon = s.bitmap(pic);
    SurfacePainter p(s);
    if (opaque || maskImage.isNull()) {
        if (icon.isNull())
            return;
        o.Right = o.Left + icon.width();
        o.Bottom = o.Top + icon.height();
        p.drawImage(QPoint(o.Left, o.Top), icon);
        return;
    }
    o.Right = o.Left + maskImage.width();
    o.Bottom = o.Top + maskImage.height();
    // Black in the mask clears the page for the picture, which is then ORed in; white in the mask
    // and black in the picture keep the page as it is.
    p.setCompositionMode(QPainter::RasterOp_SourceAndDestination);
    p.drawImage(QPoint(o.Left, o.Top), maskImage);
    if (icon.isNull())
        return;
    o.Right = o.Left + icon.width();
    o.Bottom = o.Top + icon.height();
    p.setCompositionMode(QPainter::RasterOp_SourceOrDestination);
    p.drawImage(QPoint(o.Left, o.Top), icon);
}

void DrawPageObject(PageObjectRecord& o, Page::PageSurface& s, const QString& text)
{
    if (!s.image || s.image->isNull())
        return;
    const bool design = programState().DesignMode;
    switch (o.ObjectType) {
    case OTSound: case OTMovie: case OTPicture: case OTRecord: case OTMessage:
    case OTHyperlinkIcon: case OTRolePlay: case OTMessageText: case OTMemo:
        drawIconObject(o, s);
        break;
    case OTText: drawText(o, s); break;
    case OTCheckMark: drawCheckMark(o, s); break;
    case otshape: case OTshapeTip: drawShape(o, s); break;
    case otline: drawLine(o, s); break;
    case OTBox:
        drawFrame(s, o.Left, o.Top, o.Right, o.Bottom, o.Color, GetLineWidthByStyle(o.PageObjectFont.FontSize));
        break;
    case OTHyperlink: case OTSoundHyperlink: drawLink(o, s); break;
    case OTSelectMode:
        if (design)
            drawFrame(s, o.Left, o.Top, o.Right, o.Bottom, o.Color,
                      GetLineWidthByStyle(o.PageObjectFont.FontSize), QPainter::CompositionMode_SourceOver,
                      Qt::DotLine);
        // Leaves before the common design frame: this type has its own dotted one, and nothing at
        // all outside design mode.
        return;
    case OTTextbox: drawTextBox(o, s, text); break;
    case OTCheckBox: drawCheckBox(o, s); break;
    default: break; // script objects and unknown types leave only the design frame
    }
    // Comes after the drawing so that the frame follows the corners just stored. otshape is left
    // out, while OTshapeTip gets the frame.
    if (design && o.ObjectType != otshape)
        drawDesignFrame(o, s);
}

} // namespace Module1
