#pragma once
// The audio bar under the page: play, pause and stop, fast rewind and forward, the position bar in
// whole seconds, the position caption and the volume bar (top = loudest) with its level meter.
// It only shows PageAudio's bar state and hands every press, drag and change back to PageAudio.
#include <QAbstractButton>
#include <QSlider>
#include <QWidget>

class QLabel;
class PageAudio;

/// A flat button that draws its glyph and shows a pressed state; reports the mouse button of a press.
class AudioGlyphButton : public QAbstractButton {
    Q_OBJECT
public:
    enum Glyph { Play, Pause, Stop, Rewind, Forward };
    AudioGlyphButton(Glyph glyph, QWidget* parent = nullptr);
    void setPressedState(bool pressed);
    QSize sizeHint() const override { return {28, 24}; }

signals:
    /// 1 left, 2 right, 4 middle.
    void mouseDown(int button);

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    Glyph m_glyph;
    bool m_pressedState = false;
};

/// The position bar: a press anywhere moves the value there and starts a drag.
class AudioPositionBar : public QSlider {
    Q_OBJECT
public:
    explicit AudioPositionBar(QWidget* parent = nullptr);

signals:
    void mouseDown(int value);
    void mouseMove(int value);
    void mouseUp(int value);

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    int valueAt(const QPoint& pos) const;
    bool m_dragging = false;
};

class AudioBar : public QWidget {
    Q_OBJECT
public:
    explicit AudioBar(PageAudio& audio, QWidget* parent = nullptr);
    /// Shows the bar state again.
    void refresh();

    AudioGlyphButton* ButtonAudio[3];
    AudioGlyphButton* ButtonAudioF[2];
    AudioPositionBar* HScrollAudio;
    QLabel* LabelPos;
    QSlider* Volume;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    PageAudio& m_audio;
    QRect m_meter;
};
