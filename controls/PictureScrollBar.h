#pragma once
// The program's own scroll bars, painted only from pictures: a track, a thumb and, for each arrow
// button, a normal and a pressed picture. NewVScrollBar and NewHScrollBar share this design; it is
// told here in terms of the long axis ("along": y for the vertical bar, x for the horizontal one).
// A window gives a bar its pictures and range, calls Init, and then follows Change.
//
// Positions p run 1..R with R = Max - Min + 1 (never below 0: a range that would be negative
// counts as empty, and a bar with fewer than two positions ignores every move). Value = p + Min - 1.
// Drawing goes into a surface image that paintEvent shows; moving the thumb redraws only the
// uncovered strip of the track and the thumb.
#include <QEvent>
#include <QImage>
#include <QPixmap>
#include <QWidget>
#include <cstdint>

#include "controls/StoredProperties.h"

class QTimer;

class PictureScrollBar : public QWidget {
    Q_OBJECT
public:
    enum class Press { None, PrevArrow, NextArrow, Thumb, Track, Outside };

    /// Places the thumb at the start with position 1, then sets Value to Min (raises Change).
    void Init();
    /// Hides the bar and clears its pictures (for a window whose skin is released).
    Q_INVOKABLE void ReleasePictures();

    STORED_PROPERTY(QPixmap, NextDownPic, m_nextDown)
    STORED_PROPERTY(QPixmap, NextUpPic, m_nextUp)
    STORED_PROPERTY(QPixmap, PrevDownPic, m_prevDown)
    QPixmap PrevUpPic() const { return m_prevUp; }
    virtual void setPrevUpPic(const QPixmap& p) = 0;
    STORED_PROPERTY(QPixmap, ThumbPic, m_thumb)
    STORED_PROPERTY(QPixmap, ThumbTransPic, m_thumbTrans)
    STORED_PROPERTY(QPixmap, DisablePic, m_disablePic)
    /// The track picture.
    QPixmap Picture() const { return m_track; }
    virtual void setPicture(const QPixmap& p);

    /// Moves to a position (clamped to 1..R) and raises Change; returns the new thumb pixel.
    /// Nothing at all happens when the bar has fewer than two positions.
    float SetPosition(int32_t position);
    /// Moves the thumb picture from pixel oldPixel to newPixel, restoring the uncovered track.
    virtual void SetThumb(float oldPixel, float newPixel);

    int32_t Min() const { return m_min; }
    void setMin(int32_t v);
    int32_t Max() const { return m_max; }
    virtual void setMax(int32_t v);
    int32_t Value() const { return m_position + m_min - 1; }
    void setValue(int32_t v);
    STORED_PROPERTY(int16_t, SmallChange, m_smallChange)
    STORED_PROPERTY(bool, NavigationButtonFlag, m_navigationButtons)
    STORED_PROPERTY(int32_t, ScaleModeParent, m_scaleModeParent)
    STORED_PROPERTY(bool, AutoScroll, m_autoScroll)
    bool Enabled() const { return isEnabled(); }
    void setEnabled(bool v) { QWidget::setEnabled(v); }
    STORED_PROPERTY(float, ScaleHeight, m_scaleHeight)
    STORED_PROPERTY(float, ScaleWidth, m_scaleWidth)
    STORED_PROPERTY(int16_t, ScaleMode, m_scaleMode)

    /// Reads the stored settings (position 1, absent keys at their defaults); the track picture
    /// goes through its setter, the other pictures are stored as they are.
    void readProperties(const PropertyBag& bag);
    /// Writes the stored settings; defaults are not written.
    void writeProperties(PropertyBag& bag) const;

    /// Draws a picture onto the surface at (x, y).
    void PaintPicture(const QPixmap& picture, int x, int y);
    /// Redraws the whole bar.
    void Refresh();

    // --- run-time state, for windows and tests ---
    int32_t position() const { return m_position; }
    int32_t range() const { return m_range; }
    int thumbPixel() const { return m_thumbPixel; }
    int arrowSize() const { return m_navigationButtons ? m_arrow0 : 0; }
    int thumbLength() const;
    int barLength() const;
    int travel() const { return barLength() - 2 * arrowSize() - thumbLength(); }
    Press pressState() const { return m_press; }
    int grabOffset() const { return m_grab; }
    bool buttonHeld() const { return m_held; }
    int repeatInterval() const;
    bool repeating() const;
    const QImage& surface() const { return m_surface; }

signals:
    void Paint();
    void Change();

public slots:
    /// One tick of the arrow repeat: steps again while an arrow is held.
    void repeatTick();

protected:
    PictureScrollBar(Qt::Orientation orientation, QWidget* parent);

    /// The horizontal bar reports its mouse events; x is less the grab offset.
    virtual void reportMouse(QEvent::Type type, int button, int shift, float x, float y) {}
    /// Extra step of the arrows: SmallChange + 1 for the vertical bar, 1 for the horizontal one.
    virtual int arrowStep() const = 0;
    /// Whether the full repaint draws the thumb and arrows.
    virtual bool paintsThumb() const = 0;

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

    void press(float c);
    void step(Press arrow);
    int positionOfThumb() const;
    void placeThumbAt(float n);
    void drawAlong(const QPixmap& picture, int along, int across = 0);
    void restoreTrack(int from, int length);
    void redraw();
    void drawBackground();
    void ensureSurface();
    float along(const QPointF& p) const { return m_orientation == Qt::Vertical ? float(p.y()) : float(p.x()); }

    Qt::Orientation m_orientation;
    QPixmap m_nextDown, m_nextUp, m_prevDown, m_prevUp, m_thumb, m_thumbTrans, m_disablePic, m_track;
    int32_t m_min = 0, m_max = 0, m_lastValueSet = 0;
    int16_t m_smallChange = 0;
    bool m_navigationButtons = true;
    bool m_autoScroll = true;
    int32_t m_scaleModeParent = 3;
    float m_scaleHeight = 31, m_scaleWidth = 99;
    int16_t m_scaleMode = 3;

    int m_arrow0 = 0;
    int m_thumbPixel = 0;
    int m_thumbAcross = 0;
    int32_t m_range = 1;
    int32_t m_position = 1;
    Press m_press = Press::None;
    int m_grab = 0;
    bool m_held = false;
    float m_lastPress = 0;
    QTimer* m_repeat = nullptr;
    QImage m_surface;
    bool m_surfaceValid = false;

private:
    static const StoredProperties<PictureScrollBar>& storedProperties();
    void recomputeRange();
};

/// The vertical bar: arrows are square, as wide as the control; the thumb is drawn at x 0.
class NewVScrollBar : public PictureScrollBar {
    Q_OBJECT
public:
    explicit NewVScrollBar(QWidget* parent = nullptr);
    /// Makes the control as wide as the picture; the arrow size is the picture's height.
    void setPrevUpPic(const QPixmap& p) override;

protected:
    int arrowStep() const override { return m_smallChange + 1; }
    bool paintsThumb() const override { return m_thumbPixel > 0; }
    void resizeEvent(QResizeEvent* event) override;
};

/// The horizontal bar: sized to its track picture; reports MouseDown, MouseMove and MouseUp.
class NewHScrollBar : public PictureScrollBar {
    Q_OBJECT
public:
    explicit NewHScrollBar(QWidget* parent = nullptr);
    void setPrevUpPic(const QPixmap& p) override;
    /// Stores the track picture and sizes the control to it.
    void setPicture(const QPixmap& p) override;
    /// Also moves to the (clamped) position again, which redraws the thumb and raises Change.
    void setMax(int32_t v) override;
    void SetThumb(float oldPixel, float newPixel) override;

signals:
    void MouseDown(int Button, int Shift, float x, float y);
    void MouseMove(int Button, int Shift, float x, float y);
    void MouseUp(int Button, int Shift, float x, float y);

protected:
    int arrowStep() const override { return 1; }
    bool paintsThumb() const override { return m_thumbPixel >= 0; }
    void reportMouse(QEvent::Type type, int button, int shift, float x, float y) override;
};
