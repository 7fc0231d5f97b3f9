/*
 * Draws a strip of tabs and a page frame into an image and turns mouse presses into tab numbers. A
 * press goes through TabPrint, which finds the tab under x, clears the image, draws the tab
 * shapes, then the captions and the frame, and asks for a repaint; TabClick follows once the new
 * tab is current. paintEvent runs TabPrint again for the current tab and then copies the image to
 * the widget. Tabs count from 1, and 0 stands for no tab.
 */
#include "controls/TabButton.h"

#include "controls/ControlCodes_p.h"
#include "controls/PixelLines.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QFontInfo>
#include <QPainter>
#include <cmath>

namespace {

const QColor Black(0, 0, 0);
const QColor White(255, 255, 255);
const QColor Grey(128, 128, 128);
const QColor DisabledCaption(200, 200, 200);

} // namespace

TabButton::TabButton(QWidget* parent) : QWidget(parent)
{
    // Qt then skips erasing the background before paintEvent. That holds because ensureBox keeps
    // the image as large as the widget, so the copied image covers every pixel.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

QColor TabButton::colour(uint32_t value, bool fore) const
{
    return Controls::colourOf(value, palette(), fore ? QPalette::WindowText : QPalette::Window);
}

// --- tabs ----------------------------------------------------------------------------------------

void TabButton::setTabTotal(uint8_t total)
{
    m_tabTotal = total;
    // Entry 0 is a filler, since tabs count from 1: a total of 3 gives indices 0 to 3. A smaller
    // total drops the captions and flags above it.
    m_captions.resize(total + 1);
    m_disabled.resize(total + 1);
}

bool TabButton::SetCaption(uint8_t tab, const QString& caption)
{
    // readProperties stores TabTotal straight into the field without resizing the lists, so the
    // first caption set afterwards may find the list too short. With a total of 3 and one entry,
    // tab 2 grows the list to 4 and is stored, while tab 5 is still out of range and is refused.
    if (tab >= m_captions.size())
        m_captions.resize(m_tabTotal + 1);
    if (tab >= m_captions.size())
        return false;
    m_captions[tab] = caption;
    return true;
}

QString TabButton::Caption(uint8_t tab) const
{
    return tab < m_captions.size() ? m_captions[tab] : QString();
}

void TabButton::SetDisable(uint8_t tab)
{
    // Grows to fit the tab rather than TabTotal, so a tab can be disabled before the total is
    // known. Entries added on the way start as false.
    if (tab >= m_disabled.size())
        m_disabled.resize(tab + 1);
    m_disabled[tab] = true;
}

bool TabButton::isDisabled(uint8_t tab) const
{
    return tab < m_disabled.size() && m_disabled[tab];
}

void TabButton::ensureBox()
{
    if (m_box.size() == size() && !m_box.isNull())
        return;
    // A QImage with no width or height is null and cannot be painted on, hence the minimum of 1 x
    // 1.
    QImage box(size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    box.fill(colour(m_backColor, false));
    // The old picture is kept at the top left. After growing, the new margin shows the back
    // colour; after shrinking, the excess is cut off.
    if (!m_box.isNull()) {
        QPainter p(&box);
        p.drawImage(0, 0, m_box);
    }
    m_box = box;
}

void TabButton::Cls()
{
    ensureBox();
    m_box.fill(colour(m_backColor, false));
    repaintLater();
}

void TabButton::repaintLater()
{
    // An update() from within paintEvent would schedule the next paint, and the widget would
    // repaint without end.
    if (!m_inPaint)
        update();
}

uint8_t TabButton::TabPrint(int16_t x, int16_t y)
{
    Q_UNUSED(y);
    ensureBox();
    int chosen = 0;
    // Any x below 63 gives tab 1, negative values included; paintEvent relies on this when no tab
    // is current yet. Otherwise, with 3 tabs, x = 130 is below 189 and gives 130 / 63 + 1 = 3,
    // while x = 189 leaves 0.
    if (x < CellWidth)
        chosen = 1;
    else if (x < m_tabTotal * CellWidth)
        chosen = x / CellWidth + 1;

    // Beyond the last tab the shapes are left alone and m_tabCurrent stays. The captions are drawn
    // with none in bold, and the repaint requested here raises the current tab again through
    // paintEvent.
    if (chosen == 0) {
        printCaptions(0);
        PrintExtraLines();
        repaintLater();
        return 0;
    }
    // Leaves before the image is cleared, so the previous tab stays raised. The number alone does
    // not tell the caller that nothing changed; mousePressEvent therefore asks isDisabled as well.
    if (isDisabled(uint8_t(chosen)))
        return uint8_t(chosen);

    // drawTab draws outlines without filling, so edges and joins of the previously raised tab
    // would show through without this.
    m_box.fill(colour(m_backColor, false));
    for (int k = 1; k <= m_tabTotal; ++k) {
        Shape shape = Shape::Plain;
        // The last tab is tested before the first, so a single tab becomes LastSelected. With 4
        // tabs and tab 2 chosen, the shapes are FirstLeftNeighbour, Selected, RightNeighbour and
        // Plain.
        if (k == chosen)
            shape = k == m_tabTotal ? Shape::LastSelected : k == 1 ? Shape::FirstSelected : Shape::Selected;
        else if (k == chosen - 1)
            shape = k == 1 ? Shape::FirstLeftNeighbour : Shape::LeftNeighbour;
        else if (k == chosen + 1)
            shape = Shape::RightNeighbour;
        // A raised last tab draws the line to its right itself, starting after its join, so the
        // flag is left off for it.
        drawTab(k, shape, k == m_tabTotal && k != chosen);
    }
    m_tabCurrent = uint8_t(chosen);
    printCaptions(chosen);
    PrintExtraLines();
    repaintLater();
    return uint8_t(chosen);
}

void TabButton::drawTab(int tab, Shape shape, bool last)
{
    // Offsets in the lines below count from the tab's left edge. Offset 63 is already the first
    // column of the next tab, so neighbours overlap there and the later tab, drawn from left to
    // right, wins.
    const int x = (tab - 1) * CellWidth;
    auto line = [&](int x1, int y1, int x2, int y2, const QColor& c) {
        Controls::pixelLine(m_box, x + x1, y1, x + x2, y2, c);
    };
    // The right neighbour counts as raised here because its left edge is also the right edge of
    // the chosen tab. FirstSelected is left out: its left edge runs down to 31, where the page
    // frame begins.
    const bool raisedLeft = shape == Shape::Selected || shape == Shape::LastSelected
                            || shape == Shape::RightNeighbour;
    const bool highChamfer = shape == Shape::Selected || shape == Shape::LastSelected
                             || shape == Shape::LeftNeighbour || shape == Shape::RightNeighbour;

    // Left edge.
    if (raisedLeft) {
        line(0, 27, 0, 3, Black);
        line(1, 27, 1, 4, White);
    } else {
        line(0, 31, 0, 4, Black);
        line(1, shape == Shape::FirstSelected ? 31 : 29, 1, 5, White);
    }
    // Top-left chamfer, one pixel higher with a white diagonal on the raised shapes.
    for (int i = 0; i <= 3; ++i) {
        if (highChamfer)
            line(1 + i, 3 - i, 1 + i, 5 - i, Black);
        else
            line(1 + i, 4 - i, 1 + i, 6 - i, Black);
    }
    if (highChamfer)
        line(2, 4, 5, 1, White);
    // Top.
    line(5, 0, 59, 0, Black);
    line(5, 1, 58, 1, Grey);
    line(58, 1, 62, 5, Grey);
    for (int i = 0; i <= 3; ++i)
        line(59 + i, i, 59 + i, i + 2, Black);
    // Right edge.
    int rightEnd = 30;
    // A plain edge goes down to 30. Next to or on a raised tab it ends sooner, where a diagonal
    // join takes over.
    switch (shape) {
    case Shape::Selected:
    case Shape::LastSelected: rightEnd = 29; break;
    case Shape::FirstSelected: rightEnd = 27; break;
    case Shape::LeftNeighbour:
    case Shape::FirstLeftNeighbour: rightEnd = 28; break;
    default: break;
    }
    line(62, 5, 62, rightEnd, Grey);
    line(63, 4, 63, rightEnd, Black);
    // Bottom and joins.
    switch (shape) {
    case Shape::Plain:
        line(1, 29, 61, 29, White);
        line(1, 30, 64, 30, Black);
        line(1, 31, 64, 31, Grey);
        break;
    case Shape::LeftNeighbour:
    case Shape::FirstLeftNeighbour:
        line(1, 29, 60, 29, White);
        line(0, 30, 60, 30, Black);
        line(1, 31, 61, 31, Grey);
        line(60, 30, 63, 27, Black);
        line(60, 29, 62, 27, Grey);
        line(61, 30, 63, 28, White);
        break;
    case Shape::RightNeighbour:
        line(3, 29, 61, 29, White);
        line(3, 30, 64, 30, Black);
        line(3, 31, 64, 31, Grey);
        line(0, 27, 3, 30, Black);
        line(0, 28, 3, 31, Grey);
        line(1, 27, 3, 29, White);
        break;
    // No right neighbour exists to draw this tab's right-hand join, so the join and the line
    // beyond it are drawn here.
    case Shape::LastSelected:
        for (int i = 1; i <= 4; ++i)
            line(63 + i, 27 + i, 64 + i, 27 + i, Black);
        line(62, 27, 66, 31, Grey);
        line(66, 30, 500, 30, Black);
        line(66, 31, 500, 31, Grey);
        break;
    // Selected and FirstSelected get no bottom line, which leaves the raised tab open to the page.
    // Their joins are drawn by the tabs beside them.
    default: break;
    }
    // The strip's bottom line runs on to the right of the last tab.
    if (last) {
        // Offsets still count from the last tab: with 3 tabs it starts at 126, so the line is
        // drawn towards x = 126 + 495 = 621.
        line(61, 30, 495, 30, Black);
        line(61, 31, 495, 31, Grey);
    }
}

void TabButton::printCaptions(int chosen)
{
    QPainter p(&m_box);
    QFont f = font();
    for (int c = 1; c < m_captions.size(); ++c) {
        const QString& text = m_captions[c];
        if (text.isEmpty())
            continue;
        // Set before measuring, because bold text is wider. A chosen value of 0 matches no tab and
        // leaves all captions regular.
        f.setBold(c == chosen);
        p.setFont(f);
        p.setPen(isDisabled(uint8_t(c)) ? DisabledCaption : colour(m_foreColor, true));
        // A caption wider than its tab wraps at its blanks; one that is then still too wide or
        // too high for the tab's face is drawn smaller, so that it is never cut.
        QFont sized = f;
        QRect measured;
        for (;;) {
            const QFontMetrics fm(sized);
            // The huge rectangle gives the size without wrapping; only a caption wider than 57
            // pixels (63 - 6) is measured again with wrapping.
            measured = fm.boundingRect(QRect(0, 0, 10000, 10000), Qt::AlignLeft, text);
            if (measured.width() > CellWidth - 6)
                measured = fm.boundingRect(QRect(0, 0, CellWidth - 6, 10000), Qt::AlignLeft | Qt::TextWordWrap, text);
            const bool fits = measured.width() <= CellWidth - 6 && measured.height() <= RowHeight - 6;
            // pixelSize() is -1 for a font set in points, so the first round asks QFontInfo for
            // the size really used. The floor of 6 pixels ends the loop for any caption.
            const int px = sized.pixelSize() > 0 ? sized.pixelSize() : QFontInfo(sized).pixelSize();
            if (fits || px <= 6)
                break;
            sized.setPixelSize(px - 1);
        }
        p.setFont(sized);
        const int w = measured.width(), h = measured.height();
        // Centres the measured text in the tab: 41 x 13 pixels on tab 2 starts at x = 63 + 11 = 74
        // and y = 9.
        const QRect r((c - 1) * CellWidth + (CellWidth - w) / 2, (RowHeight - h) / 2, w, h);
        p.drawText(r, Qt::AlignHCenter | Qt::TextWordWrap, text);
    }
}

void TabButton::PrintExtraLines()
{
    // Needed because this method is public and may be called before the first paint. The frame
    // starts at y = 31 and has no top edge of its own: the bottom lines of the tabs serve as that.
    ensureBox();
    const int W = m_box.width(), H = m_box.height();
    Controls::pixelLine(m_box, 0, 31, 0, H, Black);
    Controls::pixelLine(m_box, W - 1, 31, W - 1, H, Black);
    Controls::pixelLine(m_box, W - 2, 31, W - 2, H, Grey);
    Controls::pixelLine(m_box, 1, H - 1, W, H - 1, Black);
    Controls::pixelLine(m_box, 1, H - 2, W, H - 2, Grey);
    repaintLater();
}

// --- surface -------------------------------------------------------------------------------------

void TabButton::setFontBold(bool bold)
{
    QFont f = font();
    f.setBold(bold);
    QWidget::setFont(f);
}

void TabButton::setFontItalic(bool italic)
{
    QFont f = font();
    f.setItalic(italic);
    QWidget::setFont(f);
}

void TabButton::setFontSize(double size)
{
    // Qt refuses point sizes of zero or less. FontSize() also returns -1 for a font set in pixels,
    // and passing that back leaves the font as it is.
    if (size <= 0)
        return;
    QFont f = font();
    f.setPointSizeF(size);
    QWidget::setFont(f);
}

void TabButton::setFontName(const QString& name)
{
    QFont f = font();
    f.setFamily(name);
    QWidget::setFont(f);
}

int TabButton::TextWidth(const QString& text) const
{
    // Measures with the widget's own font, without the bold or the shrinking that printCaptions
    // may apply, and the large rectangle prevents wrapping.
    return QFontMetrics(font()).boundingRect(QRect(0, 0, 10000, 10000), Qt::AlignLeft, text).width();
}

int TabButton::TextHeight(const QString& text) const
{
    return QFontMetrics(font()).boundingRect(QRect(0, 0, 10000, 10000), Qt::AlignLeft, text).height();
}

// --- stored settings -----------------------------------------------------------------------------

const StoredProperties<TabButton>& TabButton::storedProperties()
{
    using P = StoredProperties<TabButton>;
    // Built once, on the first call, and shared by all instances. The defaults repeat the member
    // initialisers of the class, so change both together: a default left out on writing has to
    // come back the same on reading.
    static const P properties{
        P::member("BackColor", &TabButton::m_backColor, 0x8000000Fu),
        P::member("ForeColor", &TabButton::m_foreColor, 0x80000012u),
        P::enabled(),
        P::font(),
        P::member("BackStyle", &TabButton::m_backStyle, 1),
        P::member("BorderStyle", &TabButton::m_borderStyle, 0),
        P::member("CurrentX", &TabButton::m_currentX, 0.0f),
        P::member("CurrentY", &TabButton::m_currentY, 0.0f),
        P::accessor("FontBold", &TabButton::FontBold, &TabButton::setFontBold, false),
        P::accessor("FontItalic", &TabButton::FontItalic, &TabButton::setFontItalic, false),
        // Read as Arial 10 when absent, but written whenever set.
        P::accessor("FontSize", [](const TabButton& t) { return float(t.FontSize()); }, &TabButton::setFontSize,
                    10.0f, 0.0f),
        P::accessor("FontName", &TabButton::FontName, &TabButton::setFontName, QStringLiteral("Arial"), QString()),
        P::member("RightToLeft", &TabButton::m_rightToLeft, false),
        P::member("ScaleMode", &TabButton::m_scaleMode, 3),
        P::member("ScaleHeight", &TabButton::m_scaleHeight, 3600.0f),
        P::member("ScaleWidth", &TabButton::m_scaleWidth, 4800.0f),
        P::member("TabTotal", &TabButton::m_tabTotal, 0),
        P::member("TabCurrent", &TabButton::m_tabCurrent, 0),
        P::member("TabWidth", &TabButton::m_tabWidth, 0),
    };
    return properties;
}

void TabButton::readProperties(const PropertyBag& bag)
{
    storedProperties().read(*this, bag);
}

void TabButton::writeProperties(PropertyBag& bag)
{
    storedProperties().write(*this, bag);
    m_captions.resize(m_tabTotal + 1);
    m_disabled.resize(m_tabTotal + 1);
}

// --- events --------------------------------------------------------------------------------------

void TabButton::paintEvent(QPaintEvent*)
{
    // A repaint raises the current tab again (tab 1 before any tab was raised).
    ensureBox();
    // Set around TabPrint alone, so that its repaint requests are ignored while painting.
    m_inPaint = true;
    // Aims inside the current tab: tab 3 gives 2 * 63 + 30 = 156, which TabPrint turns back into
    // 3. With no current tab it gives -33, which TabPrint takes as tab 1.
    TabPrint(int16_t((m_tabCurrent - 1) * CellWidth + 30), 0);
    m_inPaint = false;
    QPainter p(this);
    p.drawImage(0, 0, m_box);
    emit Paint();
}

void TabButton::resizeEvent(QResizeEvent*)
{
    ensureBox();
    // x = 1 lies in tab 1, so a resize makes tab 1 current unless it is disabled, and TabClick is
    // not raised for it.
    TabPrint(1, 1);
    emit Resize();
}

void TabButton::mousePressEvent(QMouseEvent* event)
{
    const int x = int(std::lround(event->position().x()));
    const int y = int(std::lround(event->position().y()));
    m_pressed = true;
    emit MouseDown(Controls::buttonCode(event->button()), Controls::shiftCode(event->modifiers()), float(event->position().x()),
                   float(event->position().y()));
    if (y >= RowHeight) {
        emit TabClick(0);
        return;
    }
    // The strip is redrawn before TabClick goes out, so a handler already sees the new TabCurrent.
    // A disabled tab raises MouseDown but no TabClick.
    const uint8_t tab = TabPrint(int16_t(x), int16_t(y));
    if (tab == 0)
        emit TabClick(0);
    else if (!isDisabled(tab))
        emit TabClick(tab);
}

void TabButton::mouseReleaseEvent(QMouseEvent* event)
{
    emit MouseUp(Controls::buttonCode(event->button()), Controls::shiftCode(event->modifiers()), float(event->position().x()),
                 float(event->position().y()));
    // A click needs both the press and the release on the control; dragging off before letting go
    // cancels it. MouseUp comes first either way.
    if (m_pressed && rect().contains(event->position().toPoint()))
        emit Click();
    m_pressed = false;
}

void TabButton::mouseMoveEvent(QMouseEvent* event)
{
    // The mask keeps Qt's left (1), right (2) and middle (4) button bits. Without mouse tracking,
    // which the constructor does not turn on, Qt reports moves only while a button is held.
    emit MouseMove(int(event->buttons() & 7), Controls::shiftCode(event->modifiers()),
                   float(event->position().x()), float(event->position().y()));
}

void TabButton::mouseDoubleClickEvent(QMouseEvent*)
{
    // Qt's default handler would treat this as another press. Here m_pressed stays false, so the
    // second release gives MouseUp without Click.
    emit DblClick();
}

void TabButton::keyPressEvent(QKeyEvent* event)
{
    emit KeyDown(event->key(), Controls::shiftCode(event->modifiers()));
    // Keys without text, such as the arrows, raise KeyDown alone. Of longer text just the first
    // UTF-16 unit is passed on.
    if (!event->text().isEmpty())
        emit KeyPress(event->text().at(0).unicode());
}

void TabButton::keyReleaseEvent(QKeyEvent* event)
{
    emit KeyUp(event->key(), Controls::shiftCode(event->modifiers()));
}
