/*
 * Draws and runs a push button whose looks come from pictures. The state methods paint a look into
 * an off-screen surface, and the paint event copies that surface to the screen. Mouse moves start
 * a hover picture or an animation strip, and also a watchdog timer that polls the pointer to
 * notice when it has left. Press and release change the look, while click() changes the lasting
 * state and sends the signal. Pictures can be handed over as loaders that run when first needed;
 * the normal and hover pictures then announce their size ahead.
 */
#include "controls/Button.h"

#include "controls/ControlCodes_p.h"
#include "core/ErrorReport.h"
#include "core/Options.h"
#include "core/ProgramState.h"
#include "core/Services.h"

#include <QBitmap>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

#include <cmath>

namespace {

// A picture left for later, made now (once).
const QPixmap& made(QPixmap& picture, std::function<QPixmap()>& load)
{
    if (load) {
        const auto make = std::move(load);
        // Emptied before the call, so a loader that asks for the same picture does not start
        // itself again, and one that returns a null picture is not tried twice.
        load = {};
        picture = make();
    }
    return picture;
}

constexpr int WatchdogInterval = 25;
constexpr int FirstAnimationInterval = 50;

// A 32 x 32 pointing hand, hot spot on the tip of the raised index finger at (6, 0).
// '#' black, '.' white, anything else transparent.
const char* const HandRows[] = {
    "     ##         ",
    "    #..#        ",
    "    #..#        ",
    "    #..#        ",
    "    #..#        ",
    "    #..###      ",
    "    #..#..###   ",
    "    #..#..#..## ",
    " ## #..#..#..#.#",
    "#..##........#.#",
    "#...#..........#",
    " #.............#",
    "  #............#",
    "  #...........# ",
    "   #..........# ",
    "   #.........#  ",
    "    #........#  ",
    "    #........#  ",
    "    ##########  ",
};

QCursor makeHandCursor()
{
    QImage bitmap(32, 32, QImage::Format_MonoLSB);
    QImage mask(32, 32, QImage::Format_MonoLSB);
    // Index 0 is colour0 (white: clear bit), index 1 is colour1 (black: set bit).
    const QList<QRgb> table{qRgb(255, 255, 255), qRgb(0, 0, 0)};
    bitmap.setColorTable(table);
    mask.setColorTable(table);
    bitmap.fill(0);
    mask.fill(0);
    // Qt cursors: bitmap 1 = black, mask 1 = opaque; white is bitmap 0 with mask 1.
    int y = 0;
    for (const char* row : HandRows) {
        for (int x = 0; row[x] != '\0'; ++x) {
            // Shifting by one column puts the first '#' of the top row, at index 5, on x = 6,
            // where the hot spot is.
            const int px = x + 1;
            if (row[x] == '#') {
                bitmap.setPixel(px, y, 1);
                mask.setPixel(px, y, 1);
            } else if (row[x] == '.') {
                mask.setPixel(px, y, 1);
            }
        }
        ++y;
    }
    return QCursor(QBitmap::fromImage(bitmap), QBitmap::fromImage(mask), 6, 0);
}

} // namespace

Button::Button(QWidget* parent)
    : QWidget(parent)
{
    m_watchdog = new QTimer(this);
    m_watchdog->setInterval(WatchdogInterval);
    connect(m_watchdog, &QTimer::timeout, this, &Button::watchdogTick);
    m_animation = new QTimer(this);
    m_animation->setInterval(FirstAnimationInterval);
    connect(m_animation, &QTimer::timeout, this, &Button::animationTick);
    m_animInterval = FirstAnimationInterval;
    // Without tracking, Qt sends move events just while a button is held, and no hover would
    // start.
    setMouseTracking(true);
    setCursor(handCursor());
}

Button::~Button() = default;

QCursor Button::handCursor()
{
    // Built on the first call, since bitmaps need the running application object, and shared by
    // the buttons after that.
    static const QCursor cursor = makeHandCursor();
    return cursor;
}

QColor Button::colour(uint32_t value, QPalette::ColorRole systemRole) const
{
    return Controls::colourOf(value, palette(), systemRole);
}

// --- properties ---------------------------------------------------------------------------------

void Button::setBackColor(uint32_t c)
{
    // Listeners are told first and the member changes afterwards, so a directly connected slot
    // still reads the old value here. The other property setters do the same, except for the two
    // of PictureDown, which signal last.
    emit PropertyChanged(QStringLiteral("BackColor"));
    m_backColor = c;
}

void Button::setForeColor(uint32_t c)
{
    emit PropertyChanged(QStringLiteral("ForeColor"));
    m_foreColor = c;
    PrintCaption();
}

void Button::setEnabled(bool enabled)
{
    emit PropertyChanged(QStringLiteral("Enabled"));
    m_enabled = enabled;
    QWidget::setEnabled(enabled);
    if (enabled)
        MouseUp();
    else
        MouseDisable();
}

void Button::setFont(const QFont& f)
{
    emit PropertyChanged(QStringLiteral("Font"));
    QWidget::setFont(f);
    Cls();
    PrintCaption();
}

void Button::setBackStyle(int16_t style)
{
    emit PropertyChanged(QStringLiteral("BackStyle"));
    m_backStyle = style;
    updateShape();
}

void Button::setBorderStyle(int16_t style)
{
    emit PropertyChanged(QStringLiteral("BorderStyle"));
    m_borderStyle = style;
}

void Button::setDrawWidth(int16_t width)
{
    emit PropertyChanged(QStringLiteral("DrawWidth"));
    m_drawWidth = width;
}

void Button::setMaskColor(uint32_t c)
{
    emit PropertyChanged(QStringLiteral("MaskColor"));
    m_maskColor = c;
    updateShape();
}

void Button::setMaskPicture(const QPixmap& picture)
{
    emit PropertyChanged(QStringLiteral("MaskPicture"));
    m_maskPicture = picture;
    updateShape();
}

void Button::updateShape()
{
    if (m_backStyle != 0 || m_maskPicture.isNull()) {
        clearMask();
        return;
    }
    // See-through: the button keeps only the mask picture's pixels that are not the mask colour.
    const QImage image = m_maskPicture.toImage().convertToFormat(QImage::Format_RGB32);
    const QColor key = colour(m_maskColor, QPalette::Button);
    // Both sides are opaque, the RGB32 pixels and the value of rgb(), so the compare decides on
    // red, green and blue alone and must match exactly.
    setMask(QBitmap::fromImage(image.createMaskFromColor(key.rgb(), Qt::MaskOutColor)));
}

void Button::setPicture(const QPixmap& picture)
{
    emit PropertyChanged(QStringLiteral("Picture"));
    // A loader still waiting would replace the new picture on the next call of picture().
    m_loadPicture = {};
    m_picture = picture;
    // The button takes its normal picture's size: without one it has no visible size.
    resize(picture.size());
    checkParentScale();
    Refresh();
}

void Button::checkParentScale()
{
    // A container that works in another unit than pixels cannot place skinned controls.
    const QVariant parentScale = parentWidget() ? parentWidget()->property("ScaleMode") : QVariant();
    if (parentScale.isValid() && parentScale.toInt() != 3)
        Services::hooks().plainMessageBox(QStringLiteral("Parent Scale mode must be Pixel"));
}

void Button::setPictureLater(QSize size, std::function<QPixmap()> load)
{
    emit PropertyChanged(QStringLiteral("Picture"));
    m_picture = QPixmap();
    m_pictureSize = size;
    // Has to be in place before resize() below: resizeEvent leaves the drawing alone while a
    // loader waits, and would otherwise redraw at once.
    m_loadPicture = std::move(load);
    // Sized now; the surface is drawn, and the picture made, when the button is first painted (or
    // now, when it is on screen already) or its picture is asked for.
    m_surface = QPixmap();
    resize(size);
    if (isVisible())
        Refresh();
    checkParentScale();
}

const QPixmap& Button::picture() const
{
    return made(m_picture, m_loadPicture);
}

void Button::setPictureMove(const QPixmap& picture)
{
    emit PropertyChanged(QStringLiteral("PictureMove"));
    m_loadPictureMove = {};
    m_pictureMove = picture;
    // Needs the normal picture first, since its height is the frame height: a strip 120 high over
    // a button 30 high has 4 frames and turns animation on. Nothing here turns it off again for a
    // single-frame picture.
    if (frameCount() > 1)
        m_moveAnimate = true;
}

void Button::setPictureMoveLater(QSize size, std::function<QPixmap()> load)
{
    emit PropertyChanged(QStringLiteral("PictureMove"));
    m_pictureMove = QPixmap();
    m_pictureMoveSize = size;
    m_loadPictureMove = std::move(load);
    if (frameCount() > 1)
        m_moveAnimate = true;
}

QPixmap Button::PictureMove() const
{
    return pictureMove();
}

const QPixmap& Button::pictureMove() const
{
    return made(m_pictureMove, m_loadPictureMove);
}

void Button::setPictureDown(const QPixmap& picture)
{
    m_loadPictureDown = {};
    m_pictureDown = picture;
    emit PropertyChanged(QStringLiteral("PictureDown"));
}

void Button::setPictureDownLater(std::function<QPixmap()> load)
{
    m_pictureDown = QPixmap();
    m_loadPictureDown = std::move(load);
    emit PropertyChanged(QStringLiteral("PictureDown"));
}

QPixmap Button::PictureDown() const
{
    return pictureDown();
}

const QPixmap& Button::pictureDown() const
{
    return made(m_pictureDown, m_loadPictureDown);
}

void Button::setValue(int16_t value)
{
    emit PropertyChanged(QStringLiteral("Value"));
    m_value = value;
    if (value != 0)
        MouseDown();
    else
        MouseUp();
}

int Button::frameCount() const
{
    const int height = pictureSize().height();
    if (height <= 0)
        return 0;
    // While the loader waits, the announced height stands in, so counting frames does not load the
    // strip.
    const int strip = m_loadPictureMove ? m_pictureMoveSize.height() : m_pictureMove.height();
    return strip / height;
}

// --- surface ------------------------------------------------------------------------------------

void Button::ensureSurface()
{
    // An empty widget gets no surface, which is why the drawing methods test for null after this
    // call. When the size changes, the old drawing is kept at the top left and the new area takes
    // the back colour.
    if (m_surface.size() == size() || size().isEmpty())
        return;
    QPixmap fresh(size());
    fresh.fill(colour(m_backColor, QPalette::Base));
    if (!m_surface.isNull()) {
        QPainter p(&fresh);
        p.drawPixmap(0, 0, m_surface);
    }
    m_surface = fresh;
}

// y shifts the drawing on the surface, and sourceY picks the frame inside a strip: for a height of
// 30 the third frame starts at 60. When picture is null, the normal picture is drawn from its top,
// whatever sourceY says.
void Button::copyState(const QPixmap& picture, int y, int sourceY)
{
    ensureSurface();
    if (m_surface.isNull())
        return;
    // A state without its own picture shows the normal one rather than leaving stale pixels.
    const QPixmap& source = picture.isNull() ? this->picture() : picture;
    {
        QPainter p(&m_surface);
        if (!source.isNull())
            p.drawPixmap(QPoint(0, y), source, QRect(0, picture.isNull() ? 0 : sourceY, width(), height()));
    }
    PrintCaption();
    update();
}

void Button::MouseDown()
{
    copyState(pictureDown(), programState().ButtonPaintOffsetY);
    m_pressedLook = true;
}

void Button::MouseUp()
{
    copyState(picture(), programState().ButtonPaintOffsetY);
    m_pressedLook = false;
    // Ends the hover as well, so that the next mouse move may show the hover picture again.
    m_hoverShown = false;
}

void Button::MouseDisable()
{
    copyState(m_pictureDisable, 0);
    m_pressedLook = false;
    m_hoverShown = false;
}

void Button::PrintCaption()
{
    ensureSurface();
    if (m_caption.isEmpty() || m_surface.isNull())
        return;
    QPainter p(&m_surface);
    p.setFont(font());
    p.setPen(colour(m_foreColor, QPalette::ButtonText));
    const QFontMetrics fm(font());
    if (!m_caption.contains(QChar(13))) {
        const int x = (width() - TextWidth(m_caption)) / 2;
        const int y = m_captionOffsetY + (height() - TextHeight(m_caption)) / 2;
        p.drawText(QRect(x, y, TextWidth(m_caption), TextHeight(m_caption)), Qt::AlignLeft | Qt::AlignTop,
                   m_caption);
    } else {
        QString text = m_caption;
        // Pairs go first; otherwise each CR LF would become two line breaks.
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QChar(13), QChar(10));
        const int blockHeight = fm.boundingRect(QRect(0, 0, 1 << 20, 1 << 20), Qt::AlignLeft, text).height();
        const int top = Vb::CLng((height() - blockHeight) / 2.0);
        p.drawText(QRect(0, top, width(), height()), Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, text);
    }
    update();
}

void Button::Cls()
{
    ensureSurface();
    if (m_surface.isNull())
        return;
    m_surface.fill(colour(m_backColor, QPalette::Base));
    update();
}

void Button::Refresh()
{
    ensureSurface();
    if (m_surface.isNull())
        return;
    m_surface.fill(colour(m_backColor, QPalette::Base));
    if (!picture().isNull()) {
        QPainter p(&m_surface);
        p.drawPixmap(0, 0, picture());
    }
    PrintCaption();
    // The states are laid over the normal look in this order, so a disabled button looks disabled
    // even when it is latched down.
    if (m_value == 1 || m_isButtonDown)
        MouseDown();
    if (!m_enabled)
        MouseDisable();
    update();
    // Sent last, so a listener can add its own drawing with PaintPicture on top of the finished
    // surface.
    emit Paint();
}

void Button::PaintPicture(const QPixmap& picture, int x1, int y1, int width1, int height1, int x2, int y2,
                          int width2, int height2)
{
    ensureSurface();
    if (m_surface.isNull() || picture.isNull())
        return;
    QPainter p(&m_surface);
    // Sizes of zero or less take a default: the source its whole picture, the target the size of
    // the source. A 40 x 20 picture with width1 80 and the rest 0 is stretched to 80 x 20.
    const QRect source(x2, y2, width2 > 0 ? width2 : picture.width(), height2 > 0 ? height2 : picture.height());
    const QRect target(x1, y1, width1 > 0 ? width1 : source.width(), height1 > 0 ? height1 : source.height());
    p.drawPixmap(target, picture, source);
    update();
}

float Button::ScaleX(float value, int fromScale, int toScale) const
{
    // Mode 1 has 15 units to a pixel and other modes count as pixels: 30 from mode 1 to mode 3
    // gives 2.
    const auto perPixel = [](int mode) { return mode == 1 ? 15.0f : 1.0f; };
    return value / perPixel(fromScale) * perPixel(toScale);
}

float Button::ScaleY(float value, int fromScale, int toScale) const
{
    return ScaleX(value, fromScale, toScale);
}

int Button::TextWidth(const QString& text) const
{
    return QFontMetrics(font()).horizontalAdvance(text);
}

int Button::TextHeight(const QString& text) const
{
    const QFontMetrics fm(font());
    const int lines = int(text.count(QChar(10))) + 1;
    return fm.height() * lines;
}

void Button::ReleasePictures()
{
    // Hidden first, so the emptied pictures are not shown. The waiting loaders are dropped too, or
    // a later request would bring a picture back.
    hide();
    m_picture = QPixmap();
    m_loadPicture = {};
    m_pictureDown = QPixmap();
    m_pictureMove = QPixmap();
    m_loadPictureDown = {};
    m_loadPictureMove = {};
    m_maskPicture = QPixmap();
    updateShape();
    m_watchdog->stop();
    stopAnimation();
}

void Button::paintEvent(QPaintEvent*)
{
    // A button whose skin bitmap is missing stays invisible (but can still be pressed).
    if (!hasPicture() && m_caption.isEmpty())
        return;
    // A normal look left for later is made for the first painting, once the window is on screen.
    if (m_loadPicture)
        Refresh();
    ensureSurface();
    QPainter p(this);
    if (m_surface.isNull())
        p.fillRect(rect(), colour(m_backColor, QPalette::Base));
    else
        p.drawPixmap(0, 0, m_surface);
}

void Button::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Set while the snap below resizes again; the nested event stops here, and the outer one
    // redraws once at the final size.
    if (m_snapping)
        return;
    emit Resize();
    // Skinned buttons keep their picture's size; only the small-screen mode scales them from outside.
    if (hasPicture() && !programState().SmallScreenMode && size() != pictureSize()) {
        m_snapping = true;
        resize(pictureSize());
        m_snapping = false;
    }
    // Dropped rather than grown, so ensureSurface does not carry the old drawing over.
    m_surface = QPixmap();
    if (!m_loadPicture) // else drawn when first painted
        Refresh();
}

void Button::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_surface.isNull() && !m_loadPicture)
        Refresh();
}

// --- stored properties --------------------------------------------------------------------------

const StoredProperties<Button>& Button::storedProperties()
{
    using P = StoredProperties<Button>;
    // Rows given as member name the field itself, without signals or redraw, which is why
    // readProperties ends in one Refresh. The two pictures listed as accessor go through their
    // setters, because the window shape and the button's size depend on them.
    static const P properties{
        P::member("BackColor", &Button::m_backColor, SystemButtonFace),
        P::member("ForeColor", &Button::m_foreColor, SystemButtonText),
        {[](Button& b, const PropertyBag& bag) {
             b.m_enabled = bag.ReadProperty(QStringLiteral("Enabled"), true).toBool();
             b.QWidget::setEnabled(b.m_enabled);
         },
         [](const Button& b, PropertyBag& bag) { bag.WriteProperty(QStringLiteral("Enabled"), b.m_enabled, true); }},
        P::font(),
        P::member("BackStyle", &Button::m_backStyle, 1),
        P::member("BorderStyle", &Button::m_borderStyle, 0),
        P::member("DrawWidth", &Button::m_drawWidth, 1),
        P::member("MaskColor", &Button::m_maskColor, SystemButtonFace),
        P::accessor("MaskPicture", &Button::MaskPicture, &Button::setMaskPicture),
        P::accessor("Picture", &Button::Picture, &Button::setPicture),
        P::member("ScaleHeight", &Button::m_scaleHeight, 3600.0f),
        P::member("ScaleMode", &Button::m_scaleMode, 3),
        P::member("ScaleWidth", &Button::m_scaleWidth, 4800.0f),
        P::member("PictureMove", &Button::m_pictureMove),
        P::member("PictureDown", &Button::m_pictureDown),
        P::member("PictureDisable", &Button::m_pictureDisable),
        P::member("Caption", &Button::m_caption),
        P::member("VoiceCommand", &Button::m_voiceCommand),
        P::member("CaptionOffsetY", &Button::m_captionOffsetY),
        P::member("ButtonStyle", &Button::m_buttonStyle),
        P::member("Value", &Button::m_value),
        P::member("isButtonDown", &Button::m_isButtonDown),
        P::member("MoveAnimate", &Button::m_moveAnimate),
        P::member("loopAnimate", &Button::m_loopAnimate),
        P::member("isEnable", &Button::m_isEnable, true),
    };
    return properties;
}

void Button::readProperties(const PropertyBag& bag)
{
    emit ReadProperties(bag);
    // These two fields are filled directly, so a loader left over from earlier would overwrite the
    // stored picture at its first use.
    m_loadPictureDown = {};
    m_loadPictureMove = {};
    storedProperties().read(*this, bag);
    Refresh();
}

void Button::writeProperties(PropertyBag& bag)
{
    emit WriteProperties(bag);
    // Called for their side effect: waiting loaders run now, so the fields hold the real pictures
    // when they are written.
    pictureMove();
    pictureDown();
    storedProperties().write(*this, bag);
}

// --- pointer ------------------------------------------------------------------------------------

void Button::voiceCommandHint()
{
    const ProgramState& s = programState();
    if (!s.VoiceCommandAvailable || !s.VoiceCommandRunning ||
        !Lock::GetOptionFlag(QStringLiteral("PlayVoiceCommands")))
        return;
    const QString phrase = m_voiceCommand.isEmpty() ? toolTip() : m_voiceCommand;
    auto& h = Services::hooks();
    if (h.voiceCommandPhrase() == phrase)
        return; // spoken once per hover
    h.voiceCharacterStop();
    // Remembered even when empty. watchdogTick clears it when the pointer leaves, so the next
    // hover speaks again.
    h.setVoiceCommandPhrase(phrase);
    if (!phrase.isEmpty())
        h.voiceCharacterSpeak(phrase);
}

void Button::setAnimationInterval(int ms)
{
    m_animInterval = ms;
    if (m_animEnabled && ms > 0)
        m_animation->start(ms);
    else
        m_animation->stop(); // an interval of 0 gives no ticks until a later move sets another
}

void Button::startAnimation()
{
    m_animEnabled = true;
    setAnimationInterval(m_animInterval);
}

void Button::stopAnimation()
{
    // m_frame is left as it is, so the next hover goes on from the frame reached.
    m_animEnabled = false;
    m_animation->stop();
}

bool Button::watchdogRunning() const
{
    return m_watchdog->isActive();
}

void Button::mouseMoveEvent(QMouseEvent* event)
{
    const int button = (event->buttons() & Qt::LeftButton) ? 1 : (event->buttons() & Qt::RightButton) ? 2 : 0;
    const int shift = Controls::shiftCode(event->modifiers());
    const QPointF pos = event->position();
    if (!m_enabled)
        return;
    voiceCommandHint();
    // Each move starts the interval afresh, so the first check comes 25 ms after the pointer was
    // last seen here.
    m_watchdog->start();
    // A latched button keeps its pressed look: no hover picture, and no MouseMove signal either.
    if (m_isButtonDown)
        return;
    // An animated hover is marked as shown by the first tick, a plain one right here.
    if (hasPictureMove() && m_value != 1 && !m_hoverShown) {
        if (m_moveAnimate) {
            startAnimation();
        } else {
            copyState(pictureMove(), programState().ButtonPaintOffsetY);
            m_hoverShown = true;
        }
    }
    if (m_moveAnimate && m_hoverShown) {
        // Faster the nearer the pointer is to the centre: 0 ms there, about 200 ms at a corner.
        const int cx = width() / 2;
        const int cy = height() / 2;
        // For a button of 60 x 80 the radius is 50, so a pointer 25 pixels from the centre gives
        // 100 ms.
        const int radius = Vb::CLng(std::sqrt(double(cx) * cx + double(cy) * cy));
        const double dx = cx - pos.x();
        const double dy = cy - pos.y();
        const int distance = Vb::CLng(std::sqrt(dx * dx + dy * dy));
        if (radius > 0)
            setAnimationInterval(int(std::floor(200.0 * distance / radius)));
    }
    emit MouseMove(button, shift, float(pos.x()), float(pos.y()));
}

void Button::watchdogTick()
{
    if (!m_enabled)
        return;
    const QRect area(mapToGlobal(QPoint(0, 0)), size());
    const QPoint p = QCursor::pos();
    const bool inside = p.x() >= area.left() && p.x() <= area.left() + area.width() &&
                        p.y() >= area.top() && p.y() <= area.top() + area.height();
    if (inside)
        return;
    m_watchdog->stop();
    stopAnimation();
    // A button that looks pressed keeps that look; others go back to the normal picture.
    if (!m_pressedLook) {
        m_hoverShown = false;
        MouseUp();
    }
    if (programState().VoiceCommandRunning) {
        Services::hooks().setVoiceCommandPhrase(QString());
        Services::hooks().voiceCharacterStop();
    }
    emit MouseMoveOut(0, 0, 0, 0);
}

void Button::animationTick()
{
    const int n = frameCount();
    if (n <= 0)
        return;
    // The kept frame may come from a longer strip that was set earlier.
    if (m_frame >= n)
        m_frame = n - 1;
    copyState(pictureMove(), programState().ButtonPaintOffsetY, height() * m_frame);
    // Four frames run 0 1 2 3 0 1 when looping, and 0 1 2 3 2 1 0 1 otherwise.
    if (m_loopAnimate) {
        m_frame = (m_frame + 1) % n;
    } else if (n > 1) {
        // Forwards to the last frame, then back to the first; each end frame is shown once.
        if (m_forwards) {
            if (m_frame + 1 < n) {
                ++m_frame;
            } else {
                m_forwards = false;
                --m_frame;
            }
        } else {
            if (m_frame > 0) {
                --m_frame;
            } else {
                m_forwards = true;
                ++m_frame;
            }
        }
    }
    // Tells mouseMoveEvent that the animation is running, so it stops starting it and begins to
    // set the speed by distance.
    m_hoverShown = true;
}

void Button::mousePressEvent(QMouseEvent* event)
{
    if (!m_enabled)
        return;
    // Remembered so that release and click() can tell whether the press began on this button.
    m_lastButton = event->button();
    if (event->button() != Qt::LeftButton)
        return;
    if (m_buttonStyle == 0)
        MouseDown();
    if (m_moveAnimate)
        stopAnimation();
    // A preview of the click: the look turns to the opposite of the latched state, while
    // m_isButtonDown itself changes, for style 1, in click().
    if (m_buttonStyle == 1 || m_buttonStyle == 2) {
        if (m_isButtonDown)
            MouseUp();
        else
            MouseDown();
    }
    const int shift = Controls::shiftCode(event->modifiers());
    emit MouseMoveOut(0, 0, 0, 0);
    emit MouseDownEvent(1, shift, float(event->position().x()), float(event->position().y()));
}

void Button::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_enabled)
        return;
    const int button = event->button() == Qt::LeftButton ? 1 : event->button() == Qt::RightButton ? 2
                       : event->button() == Qt::MiddleButton ? 4 : 0;
    const int shift = Controls::shiftCode(event->modifiers());
    const QPointF pos = event->position();
    // Both the press and the release must be the left button; the second release of a double click
    // fails here, because mouseDoubleClickEvent has cleared m_lastButton.
    const bool left = event->button() == Qt::LeftButton && m_lastButton == Qt::LeftButton;
    if (left) {
        if (m_buttonStyle == 0) {
            MouseUp();
        } else {
            const int x = Vb::CLng(pos.x());
            const int y = Vb::CLng(pos.y());
            const bool outside = x < 0 || y < 0 || x > pictureSize().width() || y > pictureSize().height();
            // The look returns to the latched state, as a release off the button is no click.
            if (outside) {
                if (m_isButtonDown)
                    MouseDown();
                else
                    MouseUp();
            }
        }
    }
    emit MouseUpEvent(button, shift, float(pos.x()), float(pos.y()));
    // The platform reports a click only for a release over the control.
    if (left && rect().contains(pos.toPoint()))
        click();
    // Clears the press when no click was made; after a click it is cleared already.
    if (event->button() == m_lastButton)
        m_lastButton = Qt::NoButton;
}

void Button::click()
{
    if (!m_enabled)
        return;
    if (m_lastButton == Qt::LeftButton) {
        // Style 1 toggles with each click. Style 2 can just be switched on here: with a value of 1
        // a further click changes nothing but still sends Click, and setting the value back is
        // left to other code.
        if (m_buttonStyle == 1)
            m_isButtonDown = !m_isButtonDown;
        else if (m_buttonStyle == 2 && m_value == 0)
            setValue(1);
        // Cleared, and the state updated, before the signal, so a listener reads the new state and
        // a nested call does not click twice.
        m_lastButton = Qt::NoButton;
        emit Click();
        return;
    }
    m_lastButton = Qt::NoButton;
}

void Button::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (!m_enabled)
        return;
    // Qt delivers the second press of a double click here instead of to mousePressEvent, so the
    // pair gives one Click and one DblClick.
    m_lastButton = Qt::NoButton;
    if (event->button() == Qt::LeftButton)
        emit DblClick();
}

// The base handler is not called, so the key event stays accepted and does not go on to the parent
// widget. Keys without text, such as the arrows, give no KeyPress.
void Button::keyPressEvent(QKeyEvent* event)
{
    const int shift = Controls::shiftCode(event->modifiers());
    emit KeyDown(event->key(), shift);
    if (!event->text().isEmpty())
        emit KeyPress(event->text().at(0).unicode());
}

void Button::keyReleaseEvent(QKeyEvent* event)
{
    const int shift = Controls::shiftCode(event->modifiers());
    emit KeyUp(event->key(), shift);
}
