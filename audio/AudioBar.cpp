/*
 * Builds the bar under the page and ties its widgets to one PageAudio. Input travels outward: the
 * buttons and sliders emit signals, and the lambdas connected in the constructor pass them to
 * PageAudio's handlers. State travels back through audioBarChanged, which runs refresh to copy
 * PageAudio's bar state into the widgets. Because refresh moves the same sliders the learner
 * moves, it blocks their signals while doing so. Buttons and level meter are painted by hand, the
 * meter straight from the bar state.
 */
#include "audio/AudioBar.h"

#include "audio/PageAudio.h"
#include "core/ProgramState.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionSlider>

// --- AudioGlyphButton ---

AudioGlyphButton::AudioGlyphButton(Glyph glyph, QWidget* parent) : QAbstractButton(parent), m_glyph(glyph)
{
    // Without focus the buttons leave the keyboard with whatever widget had it before the click.
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
}

void AudioGlyphButton::setPressedState(bool pressed)
{
    // refresh calls this for three buttons on each state change, so a repaint is asked for only
    // when the look really changes.
    if (m_pressedState != pressed) {
        m_pressedState = pressed;
        update();
    }
}

void AudioGlyphButton::mousePressEvent(QMouseEvent* e)
{
    const int code = e->button() == Qt::LeftButton ? 1 : e->button() == Qt::RightButton ? 2
        : e->button() == Qt::MiddleButton ? 4 : 0;
    // Sent before the base class sees the press, so PageAudio hears mouse-down first and clicked
    // only after the release. The base class clicks for the left button alone; right and middle
    // presses are reported only here.
    emit mouseDown(code);
    QAbstractButton::mousePressEvent(e);
}

void AudioGlyphButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool sunk = m_pressedState || isDown();
    // The half-pixel inset puts the one-pixel outline on pixel centres, which keeps its straight
    // edges sharp.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QLinearGradient g(box.topLeft(), box.bottomLeft());
    g.setColorAt(0, sunk ? QColor(150, 170, 200) : QColor(245, 247, 250));
    g.setColorAt(1, sunk ? QColor(190, 205, 228) : QColor(205, 212, 224));
    p.setPen(QColor(110, 120, 140));
    p.setBrush(g);
    p.drawRoundedRect(box, 4, 4);
    p.setPen(Qt::NoPen);
    p.setBrush(sunk ? QColor(20, 40, 90) : QColor(45, 55, 75));
    const QPointF c = box.center() + (sunk ? QPointF(0.5, 0.5) : QPointF());
    // Draws from the tip, with the base w away on the side the arrow comes from. For Play the tip
    // is 5 right of the centre and w is 10, so the base lies 5 left of it and the glyph is
    // centred.
    auto triangle = [&p](QPointF tip, double w, double h, bool right) {
        QPolygonF t;
        const double d = right ? -w : w;
        t << tip << QPointF(tip.x() + d, tip.y() - h / 2) << QPointF(tip.x() + d, tip.y() + h / 2);
        p.drawPolygon(t);
    };
    switch (m_glyph) {
    case Play:
        triangle(c + QPointF(5, 0), 10, 12, true);
        break;
    case Pause:
        p.drawRect(QRectF(c.x() - 5, c.y() - 6, 3.5, 12));
        p.drawRect(QRectF(c.x() + 1.5, c.y() - 6, 3.5, 12));
        break;
    case Stop:
        p.drawRect(QRectF(c.x() - 5, c.y() - 5, 10, 10));
        break;
    case Rewind:
        triangle(c + QPointF(-7, 0), 7, 10, false);
        triangle(c + QPointF(0, 0), 7, 10, false);
        break;
    case Forward:
        triangle(c + QPointF(7, 0), 7, 10, true);
        triangle(c + QPointF(0, 0), 7, 10, true);
        break;
    }
}

// --- AudioPositionBar ---

AudioPositionBar::AudioPositionBar(QWidget* parent) : QSlider(Qt::Horizontal, parent)
{
    setFocusPolicy(Qt::NoFocus);
}

// Turns a mouse position into a slider value, taking the point as the middle of the handle. With a
// groove 160 wide from x 0 and a handle 10 wide, the span is 150; x 80 becomes 75, half of it, so
// a range of 0 to 60 gives 30. Points beyond either end give the minimum or maximum.
int AudioPositionBar::valueAt(const QPoint& pos) const
{
    QStyleOptionSlider opt;
    initStyleOption(&opt);
    const QRect groove = style()->subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderGroove, this);
    const QRect handle = style()->subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderHandle, this);
    const int span = groove.width() - handle.width();
    return QStyle::sliderValueFromPosition(minimum(), maximum(), pos.x() - groove.x() - handle.width() / 2,
                                           std::max(1, span));
}

// The base class is not called, so a press on the groove jumps straight to the spot instead of
// moving by a page step.
void AudioPositionBar::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton || !isEnabled())
        return;
    m_dragging = true;
    const int v = valueAt(e->position().toPoint());
    setValue(v);
    emit mouseDown(v);
}

void AudioPositionBar::mouseMoveEvent(QMouseEvent* e)
{
    if (!m_dragging)
        return;
    const int v = valueAt(e->position().toPoint());
    setValue(v);
    emit mouseMove(v);
}

void AudioPositionBar::mouseReleaseEvent(QMouseEvent* e)
{
    if (!m_dragging)
        return;
    // The release point is read afresh, so mouseUp carries the final place even when no move event
    // preceded it.
    m_dragging = false;
    const int v = valueAt(e->position().toPoint());
    setValue(v);
    emit mouseUp(v);
}

// --- AudioBar ---

AudioBar::AudioBar(PageAudio& audio, QWidget* parent) : QWidget(parent), m_audio(audio)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(6, 4, 6, 4);
    row->setSpacing(4);
    const AudioGlyphButton::Glyph glyphs[3] = {AudioGlyphButton::Play, AudioGlyphButton::Pause, AudioGlyphButton::Stop};
    for (int i = 0; i < 3; ++i) {
        ButtonAudio[i] = new AudioGlyphButton(glyphs[i], this);
        row->addWidget(ButtonAudio[i]);
        // The array index is the button number PageAudio receives, and refresh uses it for
        // ButtonAudioValue too, so the order play, pause, stop must stay.
        connect(ButtonAudio[i], &AudioGlyphButton::mouseDown, this,
                [this, i](int button) { m_audio.ButtonAudio_MouseDown(int16_t(i), int16_t(button)); });
        connect(ButtonAudio[i], &QAbstractButton::clicked, this, [this, i] { m_audio.ButtonAudio_Click(int16_t(i)); });
    }
    row->addSpacing(6);
    const AudioGlyphButton::Glyph fast[2] = {AudioGlyphButton::Rewind, AudioGlyphButton::Forward};
    for (int i = 0; i < 2; ++i) {
        ButtonAudioF[i] = new AudioGlyphButton(fast[i], this);
        row->addWidget(ButtonAudioF[i]);
        // Pressed and released are used rather than clicked, so that PageAudio learns both when
        // the hold begins and when it ends.
        connect(ButtonAudioF[i], &QAbstractButton::pressed, this, [this, i] { m_audio.ButtonAudioF_MouseDown(int16_t(i)); });
        connect(ButtonAudioF[i], &QAbstractButton::released, this, [this, i] { m_audio.ButtonAudioF_MouseUp(int16_t(i)); });
    }
    row->addSpacing(6);
    HScrollAudio = new AudioPositionBar(this);
    HScrollAudio->setMinimumWidth(160);
    row->addWidget(HScrollAudio, 1);
    // Only the bar's own mouse signals are connected, not valueChanged, so a position set by
    // refresh is not taken for a seek.
    connect(HScrollAudio, &AudioPositionBar::mouseDown, this, [this](int v) { m_audio.HScrollAudio_MouseDown(v); });
    connect(HScrollAudio, &AudioPositionBar::mouseMove, this, [this](int v) { m_audio.HScrollAudio_MouseMove(v); });
    connect(HScrollAudio, &AudioPositionBar::mouseUp, this, [this](int v) { m_audio.HScrollAudio_MouseUp(v); });
    LabelPos = new QLabel(this);
    LabelPos->setMinimumWidth(48);
    LabelPos->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row->addWidget(LabelPos);
    row->addSpacing(20); // the level meter
    Volume = new QSlider(Qt::Vertical, this);
    Volume->setRange(0, 32767);
    Volume->setInvertedAppearance(true); // value 0 at the top: the loudest
    Volume->setFixedHeight(36);
    Volume->setFocusPolicy(Qt::NoFocus);
    row->addWidget(Volume);
    connect(Volume, &QSlider::valueChanged, this, [this](int v) { m_audio.Volume_Change(v); });
    connect(&m_audio, &PageAudio::audioBarChanged, this, &AudioBar::refresh);
    // The signal reports changes only, so the first state has to be fetched here.
    refresh();
}

void AudioBar::refresh()
{
    const AudioBarState& s = m_audio.bar();
    for (int i = 0; i < 3; ++i) {
        ButtonAudio[i]->setVisible(s.ButtonAudioVisible);
        ButtonAudio[i]->setPressedState(s.ButtonAudioValue[i] == 1);
    }
    for (AudioGlyphButton* b : ButtonAudioF)
        b->setVisible(s.ButtonAudioFVisible);
    {
        const QSignalBlocker block(HScrollAudio);
        // A maximum below the minimum is raised to it: 0 and -1 give the range 0 to 0.
        HScrollAudio->setRange(s.HScrollMin, std::max(s.HScrollMin, s.HScrollMax));
        // During a drag the handle stays under the mouse; a position update would otherwise pull
        // it back to the playing place.
        if (!m_audio.AudioPositionDragging)
            HScrollAudio->setValue(s.HScrollValue);
        HScrollAudio->setEnabled(s.HScrollEnabled);
        HScrollAudio->setVisible(s.HScrollVisible);
    }
    LabelPos->setText(s.LabelPos);
    {
        // Volume's valueChanged leads to Volume_Change, so without the block showing the state
        // would count as a change by the learner.
        const QSignalBlocker block(Volume);
        Volume->setMaximum(s.VolumeMax);
        Volume->setValue(s.Volume);
    }
    m_meter = QRect(Volume->x() - 18, Volume->y() + 2, 12, Volume->height() - 4);
    update();
}

void AudioBar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(232, 236, 242));
    p.setPen(QColor(180, 188, 200));
    p.drawLine(rect().topLeft(), rect().topRight());
    // level meter: ten steps, lit up to the volume level
    const AudioBarState& s = m_audio.bar();
    // Volume 0 is the loudest. With a maximum of 32767 a step is 3640: volume 0 lights 10 cells,
    // 16384 lights 10 - 4 = 6, and 32767 lights 1. The inner max avoids dividing by zero when the
    // maximum is below 9.
    const int level = std::clamp(10 - s.Volume / std::max(1, s.VolumeMax / 9), 1, 10);
    const QRect m(Volume->x() - 18, Volume->y() + 2, 12, Volume->height() - 4);
    const double step = m.height() / 10.0;
    for (int k = 0; k < 10; ++k) {
        // Cells are stacked from the bottom up; the + 1 is there because QRect::bottom() lies one
        // pixel above the real lower edge. The hue falls from 120, green, to 12, nearly red, at
        // the top cell.
        const QRectF cell(m.x(), m.bottom() - (k + 1) * step + 1, m.width(), step - 1.5);
        p.fillRect(cell, k < level ? QColor::fromHsv(120 - k * 12, 200, 210) : QColor(205, 210, 218));
    }
}
