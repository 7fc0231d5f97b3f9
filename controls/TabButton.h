#pragma once
// The program's own tab strip: a row of equal 63 x 31 tabs drawn with one-pixel lines in the
// classic raised style above a framed page area, a caption per tab, tabs that can be disabled for
// good, and one event of its own, TabClick. The window sets TabTotal and the captions, and shows
// the frame of the chosen tab when TabClick arrives.
//
// All drawing goes into one drawing box (an image as large as the control) that paintEvent shows.
// Neither a repaint, a resize nor a call of TabPrint raises TabClick: a window that selects a tab
// from code also does what its TabClick handler would do.
#include <QFont>
#include <QImage>
#include <QList>
#include <QString>
#include <QWidget>
#include <cstdint>

#include "controls/StoredProperties.h"

class TabButton : public QWidget {
    Q_OBJECT
public:
    static constexpr int CellWidth = 63;
    static constexpr int RowHeight = 31;

    explicit TabButton(QWidget* parent = nullptr);

    // --- tabs ---
    uint8_t TabTotal() const { return m_tabTotal; }
    /// Stores the number of tabs and resizes captions and disabled flags to 0..n, keeping them.
    void setTabTotal(uint8_t total);
    STORED_PROPERTY(uint8_t, TabCurrent, m_tabCurrent)
    STORED_PROPERTY(int16_t, TabWidth, m_tabWidth)

    /// Stores the caption of a tab (no redraw). When the captions are too few they are first
    /// grown to 0..TabTotal; a tab above TabTotal is then refused (returns false).
    bool SetCaption(uint8_t tab, const QString& caption);
    /// The stored caption of a tab; empty for a tab without one.
    QString Caption(uint8_t tab) const;
    /// Marks a tab disabled for good (no redraw).
    void SetDisable(uint8_t tab);
    bool isDisabled(uint8_t tab) const;

    /// Chooses the tab under x, redraws the strip with it raised and returns its number (0 when
    /// x lies beyond the last tab). A disabled tab draws nothing and leaves TabCurrent, but its
    /// number is still returned. y is not used.
    uint8_t TabPrint(int16_t x, int16_t y);
    /// Draws the frame of the page area.
    void PrintExtraLines();

    // --- surface ---
    /// Colours: 32-bit values with red in the low byte; 0x80000000 + n is system colour n.
    STORED_PROPERTY(uint32_t, BackColor, m_backColor)
    STORED_PROPERTY(uint32_t, ForeColor, m_foreColor)
    QFont Font() const { return font(); }
    void setFont(const QFont& f) { QWidget::setFont(f); }
    bool FontBold() const { return font().bold(); }
    void setFontBold(bool bold);
    bool FontItalic() const { return font().italic(); }
    void setFontItalic(bool italic);
    double FontSize() const { return font().pointSizeF(); }
    void setFontSize(double size);
    QString FontName() const { return font().family(); }
    void setFontName(const QString& name);
    void Refresh() { update(); }
    /// Clears the drawing box to the back colour.
    void Cls();
    int TextWidth(const QString& text) const;
    int TextHeight(const QString& text) const;

    STORED_PROPERTY(int16_t, BackStyle, m_backStyle)
    STORED_PROPERTY(int16_t, BorderStyle, m_borderStyle)
    STORED_PROPERTY(bool, RightToLeft, m_rightToLeft)
    STORED_PROPERTY(float, CurrentX, m_currentX)
    STORED_PROPERTY(float, CurrentY, m_currentY)
    STORED_PROPERTY(int16_t, ScaleMode, m_scaleMode)
    STORED_PROPERTY(float, ScaleHeight, m_scaleHeight)
    STORED_PROPERTY(float, ScaleWidth, m_scaleWidth)

    /// Reads the stored settings; absent keys take their defaults. The captions and disabled
    /// flags keep their size: the window sets them after reading.
    void readProperties(const PropertyBag& bag);
    /// Writes the stored settings (defaults are not written) and sizes captions and disabled
    /// flags to 0..TabTotal.
    void writeProperties(PropertyBag& bag);

    /// What the drawing box shows now.
    const QImage& surface() const { return m_box; }

signals:
    void Click();
    void DblClick();
    void KeyDown(int KeyCode, int Shift);
    void KeyPress(int KeyAscii);
    void KeyUp(int KeyCode, int Shift);
    void MouseDown(int Button, int Shift, float x, float y);
    void MouseMove(int Button, int Shift, float x, float y);
    void MouseUp(int Button, int Shift, float x, float y);
    void Paint();
    void Resize();
    /// A tab was pressed; 0 when the press found no tab or lay below the tab row.
    void TabClick(uint8_t TabNumber);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    static const StoredProperties<TabButton>& storedProperties();
    enum class Shape { Plain, Selected, FirstSelected, LastSelected, LeftNeighbour, FirstLeftNeighbour,
                       RightNeighbour };
    void drawTab(int tab, Shape shape, bool last);
    void printCaptions(int chosen);
    void ensureBox();
    void repaintLater();
    QColor colour(uint32_t value, bool fore) const;

    uint8_t m_tabTotal = 0;
    uint8_t m_tabCurrent = 0;
    int16_t m_tabWidth = 0;
    QList<QString> m_captions{QString()};
    QList<bool> m_disabled{false};
    uint32_t m_backColor = 0x8000000F;
    uint32_t m_foreColor = 0x80000012;
    int16_t m_backStyle = 1;
    int16_t m_borderStyle = 0;
    bool m_rightToLeft = false;
    float m_currentX = 0, m_currentY = 0;
    int16_t m_scaleMode = 3;
    float m_scaleHeight = 3600, m_scaleWidth = 4800;
    QImage m_box;
    bool m_pressed = false;
    bool m_inPaint = false;
};
