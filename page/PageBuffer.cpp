/*
 * Holds a page as two images: PictureTemp, the whole page at page scale, and PictureMain, the part
 * visible in the window. setPagePicture keeps a clean background, from which
 * PrintObjects2PictureBox restores PictureTemp before it draws the objects; answer marks are then
 * added on top. BitbltPicture copies the scrolled part to PictureMain. Pressed and hover pictures
 * are painted on PictureMain alone, so the next full copy removes them. The picture and the view
 * size have to be set first, since the drawing methods give up on a null image.
 */
#include "page/PageBuffer.h"

#include "core/Options.h"
#include "core/ProgramState.h"
#include "page/PageModel.h"

#include <QPagedPaintDevice>
#include <QPainter>
#include <cmath>
#include <cstring>
#include <random>

namespace Page {

namespace {

// MouseDown shows a pressed picture for these types only, whatever PicDown holds on other objects.
bool hasPressedLook(int type)
{
    switch (type) {
    case OTSound: case OTMovie: case OTMemo: case OTRecord: case OTMessage:
    case OTHyperlinkIcon: case OTRolePlay: case OTMessageText:
        return true;
    default:
        return false;
    }
}

// In the default rounding mode halves go to the even number: 7 at scale 1.5 is 10.5 and gives 10,
// while 5 gives 7.5 and so 8.
int scaled(int v, double s)
{
    return int(std::nearbyint(v * s));
}

} // namespace

PageBuffer::PageBuffer()
{
    // The surface points at a member of this object, so a memberwise copy would still draw into
    // the original's image.
    surface.image = &PictureTemp;
}

void PageBuffer::setPagePicture(const QImage& picture)
{
    QImage p = picture.convertToFormat(QImage::Format_RGB32);
    const double s = pageScale();
    // Scaling the background once here means that later copies to the view need no scaling.
    if (s != 1.0 && !p.isNull())
        p = p.scaled(int(std::lround(p.width() * s)), int(std::lround(p.height() * s)),
                     Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    m_picture = p;
    // A separate copy, so that drawing on PictureTemp leaves the background clean for the next
    // redraw.
    PictureTemp = m_picture.copy();
    surface.image = &PictureTemp;
    surface.scale = s;
}

void PageBuffer::setViewSize(QSize size)
{
    // The same size keeps what is shown; a new size starts white and needs a fresh copy of the
    // page.
    if (PictureMain.size() == size)
        return;
    QImage next(size, QImage::Format_RGB32);
    next.fill(Qt::white);
    PictureMain = next;
}

void PageBuffer::PrintObjects2PictureBox(QList<PageObjectRecord>& objects)
{
    // Back to the page picture, reusing the buffer's memory when the size is unchanged.
    if (PictureTemp.size() == m_picture.size() && PictureTemp.format() == m_picture.format()
        && !m_picture.isNull()) {
        // Equal size and format give equal row lengths, which a single block copy depends on.
        // bits() detaches first, so another QImage sharing these pixels keeps its content.
        std::memcpy(PictureTemp.bits(), m_picture.constBits(), size_t(m_picture.sizeInBytes()));
    } else {
        PictureTemp = m_picture.copy();
    }
    surface.image = &PictureTemp;
    surface.scale = pageScale();
    if (PictureTemp.isNull())
        return;
    for (PageObjectRecord& o : objects) {
        // Skipped rather than removed, because other methods address objects by their index in
        // this list.
        if (o.Lock == VbTrue)
            continue;
        Module1::DrawPageObject(o, surface);
    }
    if (surface.CheckInfo)
        ShowTextBoxTabIndex(objects);
}

void PageBuffer::BitbltPicture()
{
    if (PictureMain.isNull())
        return;
    QPainter p(&PictureMain);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    // Without the fill, old pixels would stay beside a page that does not cover the view: a page
    // 800 wide scrolled by 300 leaves 500 columns, so 140 of a 640 wide view are uncovered.
    if (PictureTemp.width() - HScrollValue < PictureMain.width()
        || PictureTemp.height() - VScrollValue < PictureMain.height())
        p.fillRect(PictureMain.rect(), Qt::white);
    // Once scrolled, the source rectangle reaches past the image; the painter clips it.
    p.drawImage(QPoint(0, 0), PictureTemp, QRect(HScrollValue, VScrollValue, PictureTemp.width(), PictureTemp.height()));
}

void PageBuffer::BitbltPictureSomeParts(const QList<PageObjectRecord>& objects, const QList<int16_t>& indexes)
{
    if (PictureMain.isNull() || PictureTemp.isNull())
        return;
    const double s = surface.scale;
    QPainter p(&PictureMain);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    for (int16_t i : indexes) {
        if (i < 0 || i >= objects.size())
            continue;
        const PageObjectRecord& o = objects[i];
        if (o.ObjectType != OTSoundHyperlink || o.Associate != 14)
            continue;
        QRect r(o.Left, o.Top, o.Right - o.Left, o.Bottom - o.Top);
        // A turned shape can reach outside its unturned rectangle, so the bounds of the rotated
        // shape are copied instead.
        if (programState().EditionNumber == 24 && o.PointX != 0) {
            const auto b = Module1::GetRotatedShapePoints(o.Left, o.Top, o.Right, o.Bottom, o.PointX);
            r = QRect(b.left, b.top, b.right - b.left, b.bottom - b.top);
        }
        // Object coordinates are unscaled, but PictureTemp and the scroll values are in scaled
        // pixels. Left 100 at scale 1.5 is read at 150 and, scrolled by 30, lands at 120.
        const QRect src(scaled(r.left(), s), scaled(r.top(), s), scaled(r.width(), s), scaled(r.height(), s));
        if (src.isEmpty())
            continue;
        p.drawImage(src.topLeft() - QPoint(HScrollValue, VScrollValue), PictureTemp, src);
    }
}

bool PageBuffer::TransitionBlt(int stepDelayMs)
{
    // The option is stored inverted: "True" switches transitions off.
    if (Lock::GetOptionFlag(QStringLiteral("Transition")))
        return false;
    // False tells the caller that nothing was painted and the page still has to be shown another
    // way.
    if (PictureMain.isNull() || PictureTemp.isNull())
        return false;
    std::mt19937 rng(std::random_device{}());
    const int effect = std::uniform_int_distribution<int>(1, 28)(rng);
    BitBltTrans::BltTransition(PictureMain, 0, 0, PictureMain.width(), PictureMain.height(), PictureTemp,
                               0, 0, effect, stepDelayMs, present);
    return true;
}

void PageBuffer::PrintTrueOrFalse(const QString& picName, int x, int y)
{
    if (PictureTemp.isNull())
        return;
    const QImage mask = surface.bitmap(picName + QStringLiteral("Mask"));
    QPainter p(&PictureTemp);
    // The painter scales position and bitmap together, so callers pass unscaled page coordinates.
    if (surface.scale != 1.0)
        p.scale(surface.scale, surface.scale);
    if (!mask.isNull()) {
        // The mask has to come first: its white areas keep the page and its black ones clear it,
        // then the mark is combined into the hole. A page byte 0x80 under white stays 0x80; under
        // black it becomes 0x00 and takes the mark's value.
        p.setCompositionMode(QPainter::RasterOp_SourceAndDestination);
        p.drawImage(QPoint(x, y), mask);
        const QImage mark = surface.bitmap(picName);
        if (!mark.isNull()) {
            p.setCompositionMode(QPainter::RasterOp_SourceOrDestination);
            p.drawImage(QPoint(x, y), mark);
        }
        return;
    }
    // Without a mask the mark is drawn as a symbol character, and its kind comes from the name:
    // "AnswerTrue3" contains TRUE once in upper case.
    const bool right = picName.toUpper().contains(QLatin1String("TRUE"));
    QString family = QStringLiteral("Wingdings");
    const QString glyph = symbolFontText(QString(QChar(right ? 0xFC : 0xFB)), family);
    const QFont font = pageFont(family, right ? 20 : 17, true);
    p.setFont(font);
    p.setPen(right ? QColor(0, 255, 0) : QColor(255, 0, 0));
    p.setRenderHint(QPainter::TextAntialiasing, true);
    // drawText expects the baseline; adding the ascent makes y the top edge, as it is for the
    // bitmaps.
    p.drawText(x, y + QFontMetrics(font).ascent(), glyph);
}

void PageBuffer::ShowTextBoxTabIndex(const QList<PageObjectRecord>& objects)
{
    QList<int> boxes;
    for (int i = 0; i < objects.size(); ++i)
        if (objects[i].ObjectType == OTTextbox)
            boxes.append(i);
    const int n = int(boxes.size());
    auto top = [&](int j) { return objects[boxes[j]].Top; };
    auto left = [&](int j) { return objects[boxes[j]].Left; };
    // Sorts the indexes by Top and leaves the objects in place. The second pass relies on this, as
    // it orders by Left only within a run of equal Top. Boxes at Top 50 Left 300, Top 50 Left 100
    // and Top 20 Left 200 get the numbers 3, 2 and 1, or 2, 3 and 1 from right to left.
    for (int j = 0; j < n; ++j)
        for (int k = j + 1; k < n; ++k)
            if (top(k) < top(j))
                std::swap(boxes[j], boxes[k]);
    const bool rightToLeft = programState().EditionNumber == 22;
    for (int j = 0; j < n; ++j)
        for (int k = j + 1; k < n && top(k) == top(j); ++k)
            if (rightToLeft ? left(k) > left(j) : left(k) < left(j))
                std::swap(boxes[j], boxes[k]);
    for (int j = 0; j < n; ++j) {
        const PageObjectRecord& o = objects[boxes[j]];
        drawLabel(surface, QString::number(j + 1), 14, o.PageObjectFont.FontBold != 0, o.Right, o.Top,
                  QSize(std::abs(o.Right - o.Left), std::abs(o.Bottom - o.Top)));
    }
}

bool PageBuffer::MouseDown(const QList<PageObjectRecord>& objects, int index)
{
    if (index < 0 || index >= objects.size() || PictureMain.isNull())
        return false;
    const PageObjectRecord& o = objects[index];
    if (!hasPressedLook(o.ObjectType) || trimField(o.PicDown).isEmpty())
        return false;
    PageObjectRecord copy;
    Module1::CopyPageObjectRecord(copy, o);
    // Swapped on a copy, so the object itself keeps its normal picture.
    copy.PicID = copy.PicDown;
    const double s = surface.scale;
    // The scroll values are scaled pixels while the record is unscaled, so they are divided first:
    // 30 at scale 1.5 moves the copy by 20 units.
    const int dx = int(std::lround(HScrollValue / s)), dy = int(std::lround(VScrollValue / s));
    copy.Left -= dx;
    copy.Right -= dx;
    copy.Top -= dy;
    copy.Bottom -= dy;
    // Draws on the visible image only; PictureTemp keeps the normal look, from which the view can
    // be restored.
    PageSurface onScreen(&PictureMain);
    onScreen.scale = s;
    onScreen.ForeColor = surface.ForeColor;
    onScreen.loadBitmap = [this](const QString& name) { return surface.bitmap(name); };
    Module1::DrawPageObject(copy, onScreen);
    return true;
}

int PageBuffer::CompareSkinBitmapSizes(const QString& iconName, const QString& stripName, int16_t& width,
                                       int16_t& height)
{
    const QImage icon = surface.bitmap(iconName);
    const QImage strip = surface.bitmap(stripName);
    // Zero means there is nothing to animate, and width and height are then left untouched.
    if (icon.isNull() || strip.isNull() || icon.height() == 0 || strip.height() == 0)
        return 0;
    width = int16_t(icon.width());
    height = int16_t(icon.height());
    // Frames are stacked vertically, each as tall as the icon: a strip 96 high with an icon 32
    // high has 3.
    return strip.height() / icon.height();
}

void PageBuffer::AnimateHover(const PageObjectRecord& o)
{
    if (isHiddenObject(o) || PictureMain.isNull())
        return;
    int16_t w = 0, h = 0;
    const int frames = CompareSkinBitmapSizes(trimField(o.PicID), trimField(o.PicMove), w, h);
    if (frames <= 0)
        return;
    // The frame counter is shared by all hovered objects, so it may come from a longer strip.
    if (m_hoverFrame >= frames)
        m_hoverFrame = 0;
    const QImage strip = surface.bitmap(trimField(o.PicMove));
    const double s = surface.scale;
    QPainter p(&PictureMain);
    p.setRenderHint(QPainter::SmoothPixmapTransform, s != 1.0);
    const QRectF target(o.Left * s - HScrollValue, o.Top * s - VScrollValue, w * s, h * s);
    p.drawImage(target, strip, QRectF(0, m_hoverFrame * h, w, h));
    m_hoverFrame = (m_hoverFrame + 1) % frames;
}

int PageBuffer::printSliceHeight(int bufferWidth, int sheetWidth, int sheetHeight)
{
    if (sheetWidth <= 0)
        return 0;
    // The number of page rows that fill one sheet when the page width is fitted to the sheet
    // width: 800 wide on a sheet of 2100 by 2970 gives 1131. Working in double keeps the product
    // from overflowing int.
    return int(std::nearbyint(double(bufferWidth) * sheetHeight / sheetWidth));
}

QImage PageBuffer::printSlice(const QImage& page, int index, int sliceHeight)
{
    QImage slice(page.width(), sliceHeight, QImage::Format_RGB32);
    // Rows past the page's end are paper: the scratch surface's cyan would fill the rest of the
    // last sheet with ink.
    slice.fill(Qt::white);
    // The last slice may be short: a page 2000 high cut at 1131 has 869 rows left for index 1, and
    // the rest stays white.
    const int rows = std::min(sliceHeight, page.height() - sliceHeight * index);
    if (rows > 0) {
        QPainter q(&slice);
        q.drawImage(QPoint(0, 0), page, QRect(0, sliceHeight * index, page.width(), rows));
    }
    return slice;
}

int PageBuffer::PrintPage(QPagedPaintDevice& printer)
{
    const QImage page = PictureTemp; // as drawn now: nothing is reloaded for printing
    const int sheetW = printer.width(), sheetH = printer.height();
    const int h = printSliceHeight(page.width(), sheetW, sheetH);
    if (page.isNull() || h <= 0)
        return 0;
    QPainter p;
    if (!p.begin(&printer))
        return 0;
    const int last = page.height() / h;
    int sheets = 0;
    for (int i = 0; i <= last; ++i) {
        // begin() has already opened the first sheet, so a new one is needed only between slices.
        if (i > 0)
            printer.newPage();
        const QImage slice = printSlice(page, i, h);
        p.setRenderHint(QPainter::SmoothPixmapTransform, true);
        p.drawImage(QRect(0, 0, sheetW, sheetH), slice);
        p.setPen(Qt::black);
        QFont font(QStringLiteral("Arial"));
        font.setPointSize(10);
        p.setFont(font);
        // The metrics are taken for the printer, because its resolution decides the ascent in
        // device pixels.
        p.drawText(0, QFontMetrics(font, &printer).ascent(), QStringLiteral("Quenda") + QString::number(i));
        ++sheets;
    }
    p.end();
    return sheets;
}

} // namespace Page
