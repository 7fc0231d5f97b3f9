/*
 * Paints a scroll bar from pictures into a surface image and keeps its thumb pixel and position in
 * step. SetPosition works out the pixel from a position, for setValue, the arrows and Init;
 * placeThumbAt takes a pixel from the pointer and derives the position. Both draw through
 * SetThumb, store the new state and then raise Change. paintEvent copies the surface, rebuilding
 * it first when m_surfaceValid is false. Pictures and range belong before Init, which uses them to
 * place the thumb.
 */
#include "controls/PictureScrollBar.h"

#include "controls/ControlCodes_p.h"

#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <algorithm>
#include <cmath>

PictureScrollBar::PictureScrollBar(Qt::Orientation orientation, QWidget* parent)
    : QWidget(parent), m_orientation(orientation), m_repeat(new QTimer(this))
{
    // paintEvent covers the whole widget from the surface, so Qt need not erase the background
    // first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_repeat->setInterval(1000);
    connect(m_repeat, &QTimer::timeout, this, &PictureScrollBar::repeatTick);
}

int PictureScrollBar::thumbLength() const
{
    if (m_thumb.isNull())
        return 0;
    return m_orientation == Qt::Vertical ? m_thumb.height() : m_thumb.width();
}

int PictureScrollBar::barLength() const
{
    return m_orientation == Qt::Vertical ? height() : width();
}

int PictureScrollBar::repeatInterval() const
{
    return m_repeat->interval();
}

bool PictureScrollBar::repeating() const
{
    return m_repeat->isActive();
}

void PictureScrollBar::recomputeRange()
{
    // A maximum below the minimum would give a negative count of positions; it counts as none.
    const int64_t r = int64_t(m_max) - int64_t(m_min) + 1;
    m_range = int32_t(std::clamp<int64_t>(r, 0, INT32_MAX));
}

// --- surface -------------------------------------------------------------------------------------

void PictureScrollBar::ensureSurface()
{
    // At least 1 x 1, because a painter cannot work on a null image.
    const QSize s = size().expandedTo(QSize(1, 1));
    if (m_surface.size() != s) {
        m_surface = QImage(s, QImage::Format_ARGB32_Premultiplied);
        drawBackground();
        // A new surface holds only the background, so the next paint has to add the thumb and
        // arrows.
        m_surfaceValid = false;
    }
}

void PictureScrollBar::drawBackground()
{
    QPainter p(&m_surface);
    // The fill shows wherever the track picture is missing, transparent or smaller than the bar.
    p.fillRect(m_surface.rect(), palette().color(QPalette::Window));
    if (!m_track.isNull())
        p.drawPixmap(0, 0, m_track);
}

void PictureScrollBar::drawAlong(const QPixmap& picture, int at, int across)
{
    if (picture.isNull())
        return;
    ensureSurface();
    QPainter p(&m_surface);
    const QPoint pos = m_orientation == Qt::Vertical ? QPoint(across, at) : QPoint(at, across);
    p.drawPixmap(pos, picture);
    update(QRect(pos, picture.size()));
}

void PictureScrollBar::restoreTrack(int from, int length)
{
    if (length <= 0)
        return;
    ensureSurface();
    const QRect r = m_orientation == Qt::Vertical ? QRect(0, from, m_surface.width(), length)
                                                  : QRect(from, 0, length, m_surface.height());
    QPainter p(&m_surface);
    p.fillRect(r, palette().color(QPalette::Window));
    if (!m_track.isNull())
        p.drawPixmap(r.topLeft(), m_track, r);
    update(r);
}

// The picture lasts until the next full redraw, which paints the background over it.
void PictureScrollBar::PaintPicture(const QPixmap& picture, int x, int y)
{
    ensureSurface();
    QPainter p(&m_surface);
    p.drawPixmap(x, y, picture);
    update();
}

void PictureScrollBar::redraw()
{
    ensureSurface();
    drawBackground();
    m_surfaceValid = true;
    if (paintsThumb()) {
        const int A = arrowSize();
        // A thumb that has not been placed yet, or lies under the first arrow, is moved to the
        // arrow's end.
        if (m_thumbPixel < A)
            m_thumbPixel = A;
        drawAlong(m_thumb, m_thumbPixel, m_thumbAcross);
        drawAlong(m_prevUp, 0);
        drawAlong(m_nextUp, barLength() - A);
    }
}

void PictureScrollBar::Refresh()
{
    m_surfaceValid = false;
    update();
}

void PictureScrollBar::paintEvent(QPaintEvent*)
{
    ensureSurface();
    if (!m_surfaceValid)
        redraw();
    QPainter p(this);
    p.drawImage(0, 0, m_surface);
    emit Paint();
}

void PictureScrollBar::resizeEvent(QResizeEvent*)
{
    ensureSurface();
    m_surfaceValid = false;
}

// --- properties ----------------------------------------------------------------------------------

void PictureScrollBar::setPicture(const QPixmap& p)
{
    m_track = p;
    ensureSurface();
    drawBackground();
    m_surfaceValid = false;
    update();
}

void PictureScrollBar::setMin(int32_t v)
{
    m_min = v;
    recomputeRange();
}

void PictureScrollBar::setMax(int32_t v)
{
    m_max = v;
    recomputeRange();
    // The upper bound is kept at 1 or more, as clamp needs, even for an empty range. With Min 0
    // and position 8, setting Max to 4 gives range 5 and position 5.
    m_position = std::clamp(m_position, 1, std::max(m_range, 1));
}

void PictureScrollBar::setValue(int32_t v)
{
    // Kept as given, because this is what gets stored as "Value"; the position itself may be
    // clamped or stay unchanged.
    m_lastValueSet = v;
    SetPosition(int32_t(int64_t(v) - m_min + 1));
}

// --- stored settings -----------------------------------------------------------------------------

const StoredProperties<PictureScrollBar>& PictureScrollBar::storedProperties()
{
    using P = StoredProperties<PictureScrollBar>;
    // The accessor calls the virtual setter, so reading "Picture" also sizes a horizontal bar. The
    // member entries write their fields directly and run no setter, so they neither redraw nor
    // move anything.
    static const P properties{
        P::accessor("Picture", &PictureScrollBar::Picture, &PictureScrollBar::setPicture),
        P::member("ScaleHeight", &PictureScrollBar::m_scaleHeight, 31.0f),
        P::member("ScaleWidth", &PictureScrollBar::m_scaleWidth, 99.0f),
        P::member("ScaleMode", &PictureScrollBar::m_scaleMode, 3),
        P::member("NextDownPic", &PictureScrollBar::m_nextDown),
        P::member("NextUpPic", &PictureScrollBar::m_nextUp),
        P::member("PrevDownPic", &PictureScrollBar::m_prevDown),
        P::member("PrevUpPic", &PictureScrollBar::m_prevUp),
        P::member("ThumbPic", &PictureScrollBar::m_thumb),
        P::member("ThumbTransPic", &PictureScrollBar::m_thumbTrans),
        P::member("ScaleModeParent", &PictureScrollBar::m_scaleModeParent, 3),
        P::member("Min", &PictureScrollBar::m_min),
        P::member("Max", &PictureScrollBar::m_max),
        P::member("Value", &PictureScrollBar::m_lastValueSet),
        P::member("SmallChange", &PictureScrollBar::m_smallChange),
        P::enabled(),
        P::member("NavigationButtonFlag", &PictureScrollBar::m_navigationButtons, true),
        P::member("DisablePic", &PictureScrollBar::m_disablePic),
        P::member("AutoScroll", &PictureScrollBar::m_autoScroll, true),
    };
    return properties;
}

void PictureScrollBar::readProperties(const PropertyBag& bag)
{
    m_position = 1;
    storedProperties().read(*this, bag);
    // Min and Max were read straight into their fields, so the range has to be worked out here.
    recomputeRange();
}

void PictureScrollBar::writeProperties(PropertyBag& bag) const
{
    storedProperties().write(*this, bag);
}

// --- moving --------------------------------------------------------------------------------------

void PictureScrollBar::ReleasePictures()
{
    hide();
    setPicture(QPixmap());
    setNextDownPic(QPixmap());
    setNextUpPic(QPixmap());
    setPrevDownPic(QPixmap());
    setPrevUpPic(QPixmap());
    setThumbPic(QPixmap());
    setThumbTransPic(QPixmap());
}

void PictureScrollBar::Init()
{
    const int A = arrowSize();
    if (m_thumbPixel == 0)
        m_thumbPixel = A;
    // Centres the thumb across the track: a track 20 high and a thumb 12 high give 4.
    if (m_orientation == Qt::Horizontal && !m_track.isNull() && !m_thumb.isNull())
        m_thumbAcross = (m_track.height() - m_thumb.height()) / 2;
    drawAlong(m_thumb, m_thumbPixel, m_thumbAcross);
    m_position = 1;
    recomputeRange();
    m_repeat->setInterval(500);
    // With two or more positions this runs SetPosition(1), which puts the thumb at the end of the
    // first arrow and raises Change.
    setValue(m_min);
    if (m_orientation == Qt::Vertical)
        m_arrow0 = width();
}

float PictureScrollBar::SetPosition(int32_t position)
{
    if (m_min == m_max || m_range < 2)
        return float(m_thumbPixel);
    position = std::clamp(position, 1, m_range);
    m_grab = 0;
    const double T = travel();
    // Spreads the R positions evenly over the travel. With arrows of 10, a bar of 120 and a thumb
    // of 20, T is 80; for R = 5, position 3 gives 10 + 2 * 20 = 50 and position 5 gives 90, where
    // the thumb touches the last arrow.
    const double n = arrowSize() + std::floor((position - 1) * (T / (m_range - 1)));
    // Needs the old pixel, so m_thumbPixel changes only afterwards; Change comes last so that its
    // handlers see the new state.
    SetThumb(float(m_thumbPixel), float(n));
    m_thumbPixel = Vb::CLng(n);
    m_position = position;
    emit Change();
    return float(n);
}

void PictureScrollBar::SetThumb(float oldPixel, float newPixel)
{
    if (m_thumb.isNull())
        return;
    const int o = Vb::CLng(oldPixel), n = Vb::CLng(newPixel);
    const int L = thumbLength();
    // Restores only what the thumb leaves bare. With L = 20, moving from 50 to 44 bares 6 pixels
    // from 64, and moving from 50 to 56 bares 6 from 50; a move of L or more bares the whole old
    // thumb.
    if (n < o && L > o - n)
        restoreTrack(n + L, o - n);
    else if (o < n && L > n - o)
        restoreTrack(o, n - o);
    else if (o != n && L <= std::abs(o - n))
        restoreTrack(o, L);
    const int A = arrowSize();
    // Drawn after the track, since the restored strip may reach under the new thumb. The outer max
    // wins on a bar too short for its thumb, which then starts at A.
    drawAlong(m_thumb, std::max(A, std::min(n, barLength() - A - L)), m_thumbAcross);
}

// The inverse of the formula in SetPosition, rounded down: with T = 80 and R = 5, an offset of 45
// gives floor(2.25) + 1 = 3. The early return also prevents a division by zero.
int PictureScrollBar::positionOfThumb() const
{
    const int T = travel();
    if (T <= 0 || m_range < 2)
        return 1;
    const int off = std::clamp(m_thumbPixel - arrowSize(), 0, T);
    // The end is answered directly, so floating-point rounding cannot leave the last position out
    // of reach.
    if (off == T)
        return m_range;
    return int(std::floor(off / (double(T) / (m_range - 1)))) + 1;
}

// Leaves the thumb at the pointer's pixel, held between the arrows, instead of snapping it to the
// pixel of a position. Change is raised on each call, even when the position stays the same.
void PictureScrollBar::placeThumbAt(float n)
{
    SetThumb(float(m_thumbPixel), n);
    const int A = arrowSize();
    const int last = barLength() - A - thumbLength();
    if (n <= A)
        m_thumbPixel = A;
    else if (n > last)
        m_thumbPixel = last;
    else
        m_thumbPixel = Vb::CLng(n);
    m_position = positionOfThumb();
    emit Change();
}

// At either end nothing moves and no Change is raised. A step that would overshoot is clamped by
// SetPosition: from position 2 with a step of 5 it ends at 1.
void PictureScrollBar::step(Press arrow)
{
    const int k = arrowStep();
    if (arrow == Press::PrevArrow) {
        if (m_position >= 2)
            SetPosition(m_position - k);
    } else if (arrow == Press::NextArrow) {
        if (m_position + 1 <= m_range)
            SetPosition(int32_t(std::min<int64_t>(int64_t(m_position) + k, INT32_MAX)));
    }
}

void PictureScrollBar::repeatTick()
{
    // Only the first tick waits the long interval; from then on the timer runs at 1 ms until the
    // release puts 500 back.
    m_repeat->setInterval(1);
    if (m_press == Press::PrevArrow || m_press == Press::NextArrow)
        step(m_press);
}

// --- pointer -------------------------------------------------------------------------------------

void PictureScrollBar::press(float c)
{
    const int A = arrowSize(), S = barLength(), L = thumbLength();
    const float t = float(m_thumbPixel);
    // The arrows are tested first, so they win over a thumb that overlaps them. The bounds are
    // strict: a point exactly on an edge is outside that zone.
    if (0 < c && c < A) {
        drawAlong(m_prevDown, 0);
        m_press = Press::PrevArrow;
    } else if (S - A < c && c < S) {
        drawAlong(m_nextDown, S - A);
        m_press = Press::NextArrow;
    } else if (t < c && c < t + L) {
        m_press = Press::Thumb;
        // Remembers where the thumb was gripped so that it does not jump: pressed at 57 with the
        // thumb at 50, the grab is 7, and a drag to 70 puts the thumb at 63.
        m_grab = Vb::CLng(c - t);
        return;
    } else if (A < c && c < S - A) {
        // Centres the thumb under the pointer; the same offset then serves the drag that may
        // follow.
        m_grab = L / 2;
        placeThumbAt(c - float(m_grab));
        m_press = Press::Track;
        return;
    } else {
        m_press = Press::Outside;
        return;
    }
    // Only the arrows get here: one step at once, then more from the timer.
    step(m_press);
    m_repeat->start();
    m_lastPress = c;
}

void PictureScrollBar::mousePressEvent(QMouseEvent* event)
{
    m_held = true;
    if (event->button() == Qt::LeftButton)
        press(along(event->position()));
    // Reported after press, so x is already less the new grab offset.
    reportMouse(QEvent::MouseButtonPress, Controls::buttonCode(event->button()), Controls::shiftCode(event->modifiers()),
                float(event->position().x()) - float(m_grab), float(event->position().y()));
}

void PictureScrollBar::mouseMoveEvent(QMouseEvent* event)
{
    if (m_held && (m_press == Press::Thumb || m_press == Press::Track))
        placeThumbAt(along(event->position()) - float(m_grab));
    // The mask keeps Qt's left, right and middle button bits (1, 2 and 4).
    reportMouse(QEvent::MouseMove, int(event->buttons() & 7), Controls::shiftCode(event->modifiers()),
                float(event->position().x()) - float(m_grab), float(event->position().y()));
}

void PictureScrollBar::mouseReleaseEvent(QMouseEvent* event)
{
    m_held = false;
    // m_press keeps its value after the release, because mouseDoubleClickEvent reads it to tell
    // whether an arrow was pressed.
    m_repeat->stop();
    m_repeat->setInterval(500);
    if (m_press == Press::PrevArrow)
        drawAlong(m_prevUp, 0);
    else if (m_press == Press::NextArrow)
        drawAlong(m_nextUp, barLength() - arrowSize());
    reportMouse(QEvent::MouseButtonRelease, Controls::buttonCode(event->button()), Controls::shiftCode(event->modifiers()),
                float(event->position().x()) - float(m_grab), float(event->position().y()));
}

void PictureScrollBar::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The second press of a fast double click arrives as this event: an arrow steps again.
    m_held = false;
    if (m_press == Press::PrevArrow || m_press == Press::NextArrow) {
        m_held = true;
        press(m_lastPress);
    }
}

// --- vertical ------------------------------------------------------------------------------------

NewVScrollBar::NewVScrollBar(QWidget* parent) : PictureScrollBar(Qt::Vertical, parent) {}

void NewVScrollBar::setPrevUpPic(const QPixmap& p)
{
    m_prevUp = p;
    if (p.isNull())
        return;
    resize(p.width(), height());
    // Set after the resize, because resizeEvent sets the arrow size to the width.
    m_arrow0 = p.height();
}

void NewVScrollBar::resizeEvent(QResizeEvent* event)
{
    PictureScrollBar::resizeEvent(event);
    m_arrow0 = width();
}

// --- horizontal ----------------------------------------------------------------------------------

NewHScrollBar::NewHScrollBar(QWidget* parent) : PictureScrollBar(Qt::Horizontal, parent) {}

void NewHScrollBar::setPrevUpPic(const QPixmap& p)
{
    m_prevUp = p;
    m_arrow0 = p.isNull() ? 0 : p.width();
}

void NewHScrollBar::setPicture(const QPixmap& p)
{
    PictureScrollBar::setPicture(p);
    if (!p.isNull())
        resize(p.size());
}

void NewHScrollBar::setMax(int32_t v)
{
    PictureScrollBar::setMax(v);
    // A position's pixel depends on the range: with T = 80, position 3 lies 40 pixels along for R
    // = 5 but 20 for R = 9.
    SetPosition(m_position);
}

void NewHScrollBar::SetThumb(float oldPixel, float newPixel)
{
    // A negative old pixel skips only the drawing; the callers still store the new pixel.
    if (oldPixel < 0)
        return;
    PictureScrollBar::SetThumb(oldPixel, newPixel);
}

void NewHScrollBar::reportMouse(QEvent::Type type, int button, int shift, float x, float y)
{
    switch (type) {
    case QEvent::MouseButtonPress: emit MouseDown(button, shift, x, y); break;
    case QEvent::MouseMove: emit MouseMove(button, shift, x, y); break;
    case QEvent::MouseButtonRelease: emit MouseUp(button, shift, x, y); break;
    default: break;
    }
}
