#pragma once
// The program's own picture button. It has no frame of its own: it shows one of four bitmaps by
// state (normal `Picture`, pressed `PictureDown`, hover `PictureMove` or a vertical strip of hover
// frames, disabled `PictureDisable`), prints an optional caption over it, and works as a push (0),
// toggle (1) or option (2) button. A 25 ms watchdog notices when the pointer has left the button,
// also while a mouse button is held. The control sizes itself to `Picture`.
//
// State changes draw straight onto the button's surface (a pixmap shown by paintEvent); a full
// repaint (Refresh, showing, resizing, setting Picture) rebuilds the surface from the properties.
//
// Events are signals. Where an event and a method share a name (the look methods MouseDown and
// MouseUp), the signal carries the suffix "Event": MouseDownEvent, MouseUpEvent.
#include <QColor>
#include <QFont>
#include <QPixmap>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>

#include "controls/StoredProperties.h"

class QTimer;

class Button : public QWidget {
    Q_OBJECT
    /// The element's number in its control array (0 for the designed element).
    Q_PROPERTY(int Index READ Index WRITE setIndex)
public:
    /// Colours are 32-bit values with red in the low byte; 0x80000000 + n is system colour n.
    static constexpr uint32_t SystemButtonFace = 0x8000000F;
    static constexpr uint32_t SystemButtonText = 0x80000012;
    static constexpr uint32_t SystemWindow = 0x80000005;

    /// A new instance: window-background back colour, pixel scale, the container's font, no pictures.
    explicit Button(QWidget* parent = nullptr);
    ~Button() override;

    // --- properties ---
    uint32_t BackColor() const { return m_backColor; }
    void setBackColor(uint32_t colour);
    uint32_t ForeColor() const { return m_foreColor; }
    void setForeColor(uint32_t colour);
    bool Enabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    QFont Font() const { return font(); }
    void setFont(const QFont& f);
    int16_t BackStyle() const { return m_backStyle; }
    void setBackStyle(int16_t style);
    int16_t BorderStyle() const { return m_borderStyle; }
    void setBorderStyle(int16_t style);
    int16_t DrawWidth() const { return m_drawWidth; }
    void setDrawWidth(int16_t width);
    uint32_t MaskColor() const { return m_maskColor; }
    void setMaskColor(uint32_t colour);
    QPixmap MaskPicture() const { return m_maskPicture; }
    void setMaskPicture(const QPixmap& picture);
    QPixmap Picture() const { return picture(); }
    /// Stores the normal look and sizes the control to it.
    void setPicture(const QPixmap& picture);
    /// The normal look made by `load` when it is first needed (at the latest when the button is
    /// first painted), as if set with setPicture; `size` is its size, which the control takes now.
    void setPictureLater(QSize size, std::function<QPixmap()> load);
    STORED_PROPERTY_NOTIFY(float, ScaleHeight, m_scaleHeight)
    STORED_PROPERTY_NOTIFY(int16_t, ScaleMode, m_scaleMode)
    STORED_PROPERTY_NOTIFY(float, ScaleWidth, m_scaleWidth)
    QPixmap PictureDown() const;
    void setPictureDown(const QPixmap& picture);
    STORED_PROPERTY_NOTIFY(QPixmap, PictureDisable, m_pictureDisable)
    QPixmap PictureMove() const;
    /// A strip of more than one frame turns MoveAnimate on.
    void setPictureMove(const QPixmap& picture);
    /// The hover and pressed looks made by `load` only when first needed (most are never shown), as
    /// if set with setPictureMove/setPictureDown; `size` is the hover picture's size.
    void setPictureMoveLater(QSize size, std::function<QPixmap()> load);
    void setPictureDownLater(std::function<QPixmap()> load);
    STORED_PROPERTY_NOTIFY(QString, VoiceCommand, m_voiceCommand)
    STORED_PROPERTY_NOTIFY(QString, Caption, m_caption)
    STORED_PROPERTY_NOTIFY(int16_t, CaptionOffsetY, m_captionOffsetY)
    STORED_PROPERTY_NOTIFY(int32_t, ButtonStyle, m_buttonStyle)
    int16_t Value() const { return m_value; }
    /// Non-zero paints the pressed look, 0 the normal look.
    void setValue(int16_t value);
    STORED_PROPERTY_NOTIFY(bool, loopAnimate, m_loopAnimate)
    STORED_PROPERTY_NOTIFY(bool, MoveAnimate, m_moveAnimate)
    STORED_PROPERTY_NOTIFY(bool, isbuttondown, m_isButtonDown)
    STORED_PROPERTY_NOTIFY(bool, isEnable, m_isEnable)

    /// Element number in a control array of its window; -1 when the button is no array element.
    /// Elements other than 0 were created at run time and are removed when the window's pictures
    /// are released.
    int Index() const { return m_index; }
    void setIndex(int index) { m_index = index; }
    /// The free text a window keeps with the button (the part letter of a lesson-part tab, ...).
    QVariant Tag() const { return m_tag; }
    void setTag(const QVariant& tag) { m_tag = tag; }

    // --- methods ---
    /// Paints the pressed look (PictureDown at the paint offset) and the caption.
    void MouseDown();
    /// Paints the normal look (Picture at the paint offset) and the caption.
    void MouseUp();
    /// Paints the disabled look (PictureDisable at y 0) and the caption.
    void MouseDisable();
    /// Draws the caption over the surface.
    void PrintCaption();
    /// Repaints the surface from the properties (background, caption, pressed or disabled look).
    void Refresh();
    /// Clears the surface to the back colour.
    void Cls();
    /// Draws a picture (or part of it) onto the surface; width/height 0 mean the picture's own size.
    void PaintPicture(const QPixmap& picture, int x1, int y1, int width1 = 0, int height1 = 0, int x2 = 0,
                      int y2 = 0, int width2 = 0, int height2 = 0);
    /// Converts between scale modes (1 twips, 3 pixels); other modes count as pixels.
    float ScaleX(float value, int fromScale = 1, int toScale = 3) const;
    float ScaleY(float value, int fromScale = 1, int toScale = 3) const;
    int TextWidth(const QString& text) const;
    int TextHeight(const QString& text) const;

    /// Clears every picture and hides the button (for a window whose skin is released).
    Q_INVOKABLE void ReleasePictures();

    /// Reads the stored properties (raises ReadProperties first); absent keys take their defaults.
    void readProperties(const PropertyBag& bag);
    /// Writes the stored properties (raises WriteProperties first); defaults are not written.
    void writeProperties(PropertyBag& bag);

    // --- run-time state, for windows and tests ---
    bool pressedLookShown() const { return m_pressedLook; }
    bool hoverShown() const { return m_hoverShown; }
    /// Number of frames of the hover strip: PictureMove height \ Picture height (0 without Picture).
    int frameCount() const;
    int animationFrame() const { return m_frame; }
    /// The animation timer's interval in ms and whether it runs (an interval of 0 never ticks).
    int animationInterval() const { return m_animInterval; }
    bool animationRunning() const { return m_animEnabled; }
    bool watchdogRunning() const;
    /// What is on the surface now.
    QPixmap surface() const { return m_surface; }

    /// The hand pointer of the buttons.
    static QCursor handCursor();

signals:
    void Resize();
    void Click();
    void DblClick();
    void KeyDown(int KeyCode, int Shift);
    void KeyPress(int KeyAscii);
    void KeyUp(int KeyCode, int Shift);
    void MouseDownEvent(int Button, int Shift, float x, float y);
    void MouseMove(int Button, int Shift, float x, float y);
    void MouseMoveOut(int Button, int Shift, float x, float y);
    void MouseUpEvent(int Button, int Shift, float x, float y);
    void Paint();
    void ReadProperties(const PropertyBag& bag);
    void WriteProperties(PropertyBag& bag);
    /// A stored property was set (the window's stored settings are out of date).
    void PropertyChanged(const QString& name);

public slots:
    /// One tick of the watchdog: notices that the pointer has left the button.
    void watchdogTick();
    /// One tick of the hover animation: draws the next frame of the strip.
    void animationTick();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    static const StoredProperties<Button>& storedProperties();
    void copyState(const QPixmap& picture, int y, int sourceY = 0);
    void ensureSurface();
    /// The normal, hover and pressed pictures, made now if they were left for later.
    const QPixmap& picture() const;
    /// The normal picture's size, also while it is left for later.
    QSize pictureSize() const { return m_loadPicture ? m_pictureSize : m_picture.size(); }
    bool hasPicture() const { return m_loadPicture || !m_picture.isNull(); }
    const QPixmap& pictureMove() const;
    const QPixmap& pictureDown() const;
    bool hasPictureMove() const { return m_loadPictureMove || !m_pictureMove.isNull(); }
    void updateShape();
    /// Says so when the container works in another unit than pixels.
    void checkParentScale();
    void voiceCommandHint();
    void setAnimationInterval(int ms);
    void startAnimation();
    void stopAnimation();
    void click();
    QColor colour(uint32_t value, QPalette::ColorRole systemRole) const;

    uint32_t m_backColor = SystemWindow;
    uint32_t m_foreColor = SystemButtonText;
    bool m_enabled = true;
    int16_t m_backStyle = 1;
    int16_t m_borderStyle = 0;
    int16_t m_drawWidth = 1;
    uint32_t m_maskColor = SystemButtonFace;
    QPixmap m_maskPicture;
    mutable QPixmap m_picture;
    mutable std::function<QPixmap()> m_loadPicture;
    QSize m_pictureSize;
    float m_scaleHeight = 3600;
    int16_t m_scaleMode = 3;
    float m_scaleWidth = 4800;
    mutable QPixmap m_pictureDown;
    /// Makes m_pictureDown (or m_pictureMove) when it is first needed; empty once it has.
    mutable std::function<QPixmap()> m_loadPictureDown;
    mutable std::function<QPixmap()> m_loadPictureMove;
    QSize m_pictureMoveSize;
    QPixmap m_pictureDisable;
    mutable QPixmap m_pictureMove;
    QString m_voiceCommand;
    QString m_caption;
    int16_t m_captionOffsetY = 0;
    int32_t m_buttonStyle = 0;
    int16_t m_value = 0;
    bool m_loopAnimate = false;
    bool m_moveAnimate = false;
    bool m_isButtonDown = false;
    bool m_isEnable = true;
    int m_index = -1;
    QVariant m_tag;

    QPixmap m_surface;
    bool m_pressedLook = false;
    bool m_hoverShown = false;
    Qt::MouseButton m_lastButton = Qt::NoButton;
    int m_frame = 0;
    bool m_forwards = true;
    QTimer* m_watchdog = nullptr;
    QTimer* m_animation = nullptr;
    int m_animInterval = 50;
    bool m_animEnabled = false;
    bool m_snapping = false;
};
