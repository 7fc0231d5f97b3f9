// The page window's strip areas of the BF packs, the handlers that turn a strip's command and
// argument words into the window's own button actions, and edition 1's header animation.
#include "page/FormMain.h"

#include "audio/AudioHelpers.h"
#include "controls/Button.h"
#include "controls/PictureScrollBar.h"
#include "core/ProgramState.h"
#include "core/ResourcePictures.h"
#include "page/PageObjectRecord.h"
#include "page/PageServices.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>

#include <algorithm>
#include <functional>

namespace {

bool sameInAnyCase(const QString& a, const char* b)
{
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

bool translateCommand(const QString& command)
{
    return sameInAnyCase(command, "tj") || sameInAnyCase(command, "sh");
}

/// A strip area as this program draws it: a row of labelled fields, each reporting the
/// learner's press as its command and argument words, the pointer coming over it as "mov" and
/// leaving it as "out", as the strips of the BF packs report them.
class StripArea : public QLabel {
public:
    struct Field {
        QString command;
        std::function<QString()> caption;  ///< read at each paint (a toggle shows its state)
        std::function<QString()> argument; ///< the press's argument word
        QString tip;
    };
    using Report = std::function<void(const QString& command, const QString& argument)>;

    explicit StripArea(QWidget* parent) : QLabel(parent)
    {
        setMouseTracking(true);
        setCursor(Qt::PointingHandCursor);
    }

    /// `hoverWords` false: the strip reports presses only (its handler acts on any argument).
    void setFields(QList<Field> fields, Report report, bool hoverWords = true)
    {
        m_fields = std::move(fields);
        m_report = std::move(report);
        m_hoverWords = hoverWords;
        update();
    }
    bool hasFields() const { return !m_fields.isEmpty(); }

    /// The field's rectangle in the strip.
    QRect fieldRect(int i) const
    {
        const int w = width() / int(std::max<qsizetype>(1, m_fields.size()));
        return QRect(i * w, 0, w, height()).adjusted(2, 2, -2, -2);
    }
    int fieldAt(QPoint at) const
    {
        for (int i = 0; i < m_fields.size(); ++i)
            if (fieldRect(i).contains(at))
                return i;
        return -1;
    }
    /// Presses field i as the learner's click does (tests walk the strips by their fields).
    void press(int i)
    {
        if (i >= 0 && i < m_fields.size() && m_report)
            m_report(m_fields[i].command, m_fields[i].argument());
        update();
    }
    QString caption(int i) const { return i >= 0 && i < m_fields.size() ? m_fields[i].caption() : QString(); }
    int fieldCount() const { return int(m_fields.size()); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), QColor(0x23, 0x46, 0x6E));
        QFont f(QStringLiteral("DejaVu Sans"));
        f.setPixelSize(std::clamp(std::min(fieldRect(0).height(), fieldRect(0).width() / 4) - 4, 9, 13));
        f.setBold(true);
        p.setFont(f);
        for (int i = 0; i < m_fields.size(); ++i) {
            const QRect r = fieldRect(i);
            p.setPen(Qt::NoPen);
            p.setBrush(i == m_hover ? QColor(0x3E, 0x9B, 0x72) : QColor(0x2F, 0x7D, 0x5B));
            p.drawRoundedRect(r, 5, 5);
            p.setPen(Qt::white);
            p.drawText(r, Qt::AlignCenter | Qt::TextWordWrap, m_fields[i].caption());
        }
    }
    void mouseMoveEvent(QMouseEvent* e) override
    {
        const int at = fieldAt(e->position().toPoint());
        if (at == m_hover)
            return;
        leaveField();
        m_hover = at;
        if (at >= 0) {
            setToolTip(m_fields[at].tip);
            if (m_report && m_hoverWords)
                m_report(m_fields[at].command, QStringLiteral("mov"));
        }
        update();
    }
    void leaveEvent(QEvent*) override
    {
        leaveField();
        m_hover = -1;
        update();
    }
    void mousePressEvent(QMouseEvent* e) override { e->accept(); }
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
            press(fieldAt(e->position().toPoint()));
    }

private:
    void leaveField()
    {
        if (m_hover >= 0 && m_hover < m_fields.size() && m_report && m_hoverWords)
            m_report(m_fields[m_hover].command, QStringLiteral("out"));
    }

    QList<Field> m_fields;
    Report m_report;
    bool m_hoverWords = true;
    int m_hover = -1;
};

QLabel* stripArea(QWidget* parent, const QString& name)
{
    auto* area = new StripArea(parent);
    area->setObjectName(name);
    area->hide();
    return area;
}

StripArea::Field field(const char* command, const QString& caption, const char* argument, const QString& tip)
{
    const QString a = QString::fromLatin1(argument);
    return {QString::fromLatin1(command), [caption] { return caption; }, [a] { return a; }, tip};
}

} // namespace

namespace {

/// Every strip stays whole on the window (the answer strip's place would reach past its edge).
QRect stripWindow()
{
    return programState().LayoutMode == 1 ? QRect(0, 0, 1022, 766) : QRect(0, 0, 798, 598);
}

/// The places of the strips that stand beside the row of part tabs, on the window's background.
struct RowStrip {
    QLabel* FormMain::*area;
    const char* name;
    QRect place;
};
constexpr RowStrip kRowStrips[] = {
    {&FormMain::ShockwaveFlashUnits, "ShockwaveFlashUnits", {362, 56, 165, 40}},
    {&FormMain::ShockwaveFlashShowAnswer, "ShockwaveFlashShowAnswer", {672, 58, 137, 35}},
    {&FormMain::ShockwaveFlashTranslate, "ShockwaveFlashTranslate", {532, 56, 140, 40}},
};

} // namespace

void FormMain::placeStripAreas()
{
    // Places on the background, wherever the window's layout has put it.
    const QPoint origin = PictureBackground ? PictureBackground->pos() : QPoint();
    const QRect window = stripWindow();
    auto place = [window, origin](QLabel*& area, QWidget* parent, const char* name, QRect geometry, bool show) {
        if (!area)
            area = stripArea(parent, QString::fromLatin1(name));
        area->setGeometry(geometry.intersected(window).translated(origin));
        area->setVisible(show);
    };
    // The tool strip stands where the standard look's tool row is, along the window's foot: the
    // place a 1024 x 768 window gives it (y 703) lies below an 800 x 600 window.
    const int toolsTop = programState().LayoutMode == 1 ? 703 : 543;
    place(ShockwaveFlashTools, this, "ShockwaveFlashTools", {87, toolsTop, 480, 53}, true);
    for (const RowStrip& strip : kRowStrips)
        place(this->*strip.area, this, strip.name, strip.place, true);
    // The tab strip stands above the row of part tabs, which this program shows beside it: it ends
    // where that row begins (its place, 8, 22, 80 x 45, would cover the first tab).
    QRect tabStrip(8, 22, 80, 45);
    if (Button* tab = CmdTab.value(0); tab && tab->y() - origin.y() > tabStrip.top() + 12)
        tabStrip.setBottom(std::min(tabStrip.bottom(), tab->y() - origin.y() - 2));
    place(CmdTabFlash[0], this, "CmdTabFlash", tabStrip, true);
    place(CmdPageNumberFlash[0], this, "CmdPageNumberFlash", {130, 70, 28, 27}, false);
    if (Button* first = CmdPageNumber.value(0))
        first->show();
    fillStripAreas();
    keepStripsClearOfTabs();
}

void FormMain::keepStripsClearOfTabs()
{
    // The row of tabs grows with the unit's parts (a unit with a Grammar part reaches past 362):
    // a strip it reaches under starts below it, keeping its foot, on this unit only.
    const QPoint origin = PictureBackground ? PictureBackground->pos() : QPoint();
    for (const RowStrip& strip : kRowStrips) {
        QLabel* area = this->*strip.area;
        if (!area)
            continue;
        QRect r = strip.place.intersected(stripWindow()).translated(origin);
        for (const Button* tab : std::as_const(CmdTab)) {
            if (!tab || tab->isHidden())
                continue;
            const QRect t = tab->geometry();
            if (t.left() <= r.right() && t.right() >= r.left() && t.top() <= r.bottom() && t.bottom() >= r.top())
                r.setTop(std::max(r.top(), t.bottom() + 3));
        }
        area->setGeometry(r);
    }
}

void FormMain::fillStripAreas()
{
    auto* units = static_cast<StripArea*>(ShockwaveFlashUnits);
    if (units->hasFields())
        return;
    units->setFields({field("unit", QStringLiteral("\u25C0 Unit"), "left", QStringLiteral("The unit before")),
                      field("unit", QStringLiteral("Units"), "click", QStringLiteral("The unit page")),
                      field("unit", QStringLiteral("Unit \u25B6"), "right", QStringLiteral("The unit after"))},
                     [this](const QString& c, const QString& a) { HandleUnitsFlashCommand(c, a); });

    // Translate: one field that switches the translation on ("up") and off ("down").
    auto* translate = static_cast<StripArea*>(ShockwaveFlashTranslate);
    translate->setFields({{QStringLiteral("tj"),
                           [this] { return ButtonTranslate->Value() == 1 ? QStringLiteral("Translation on")
                                                                         : QStringLiteral("Translate"); },
                           [this] { return ButtonTranslate->Value() == 1 ? QStringLiteral("down") : QStringLiteral("up"); },
                           QStringLiteral("Point at a line to read it in Farsi")}},
                         [this](const QString& c, const QString& a) { HandleTranslateFlashCommand(c, a); });

    // Show answers: the answer key ("up"), then back to the learner's own answers ("down").
    auto* answers = static_cast<StripArea*>(ShockwaveFlashShowAnswer);
    answers->setFields({{QStringLiteral("sa"),
                         [this] { return model.PageFileTypes[1] == PageFileCan ? QStringLiteral("My Answers")
                                                                                     : QStringLiteral("Show Answers"); },
                         [this] { return model.PageFileTypes[1] == PageFileCan ? QStringLiteral("down") : QStringLiteral("up"); },
                         QStringLiteral("The answers of this page")}},
                       [this](const QString& c, const QString& a) { ReloadPageOnFlashDown(c, a); }, false);

    auto* tools = static_cast<StripArea*>(ShockwaveFlashTools);
    tools->setFields({field("one", QStringLiteral("Text"), "click", QStringLiteral("Write a text on the page")),
                      field("two", QStringLiteral("Memo"), "click", QStringLiteral("Leave a note")),
                      field("tr", QStringLiteral("Tick"), "click", QStringLiteral("Put a tick")),
                      field("fr", QStringLiteral("Marker"), "click", QStringLiteral("Mark a place")),
                      field("fv", QStringLiteral("Box"), "click", QStringLiteral("Draw a box")),
                      field("sx", QStringLiteral("Line"), "click", QStringLiteral("Draw a line")),
                      field("sv", QStringLiteral("Record"), "click", QStringLiteral("Record your voice")),
                      field("ni", QStringLiteral("Print"), "click", QStringLiteral("Print the page"))},
                     [this](const QString& c, const QString& a) { HandleToolsFlashCommand(c, a); });

    // The tab strip stands for the first tab: the part the book opens with.
    auto* tab = static_cast<StripArea*>(CmdTabFlash.value(0));
    tab->setFields({field("tab", QStringLiteral("Start"), "click", QStringLiteral("The unit's first part"))},
                   [this](const QString& c, const QString& a) { ClickTabFlashButton(0, c, a); }, false);
}

void FormMain::ClickPageNumberFlashButton(int Index, const QString&, const QString&)
{
    CmdPageNumber_Click(Index);
}

void FormMain::ClickTabFlashButton(int Index, const QString&, const QString&)
{
    CmdTab_Click(Index);
}

void FormMain::ReloadPageOnFlashDown(const QString&, const QString& argument)
{
    if (argument == u"down") {
        model.PageFileTypes[1] = PageFileVar;
        for (Button* b : std::as_const(ButtonTools))
            if (b)
                b->setEnabled(true);
    } else {
        model.PageFileTypes[1] = PageFileCan;
    }
    model.PageObjects.clear();
    model.SetObjectProperties();
    PrintObjects2PictureBox();
    BitbltPicture();
}

namespace {

void clearHelpPicture(QLabel* picture)
{
    picture->hide();
    picture->setPixmap(QPixmap());
}

} // namespace

void FormMain::HandleTranslateFlashCommand(const QString& command, const QString& argument)
{
    if (argument == u"up" || argument == u"down") {
        clearHelpPicture(Picture2);
        if (translateCommand(command))
            ButtonTranslate->setValue(sameInAnyCase(argument, "up") ? 1 : 0);
    } else if (argument == u"mov") {
        ShowHelpPicture(HelpDllHandle, QStringLiteral("HelpTranslate"), false);
    } else if (argument == u"out") {
        clearHelpPicture(Picture2);
    }
}

void FormMain::HandleUnitsFlashCommand(const QString& command, const QString& argument)
{
    if (argument == u"right" || argument == u"left" || argument == u"click") {
        if (translateCommand(command))
            ButtonTranslate->setValue(0);
        // The command must read "unit" exactly (and so in any case).
        if (command == u"unit")
            ButtonUnitnavigator_Click(argument == u"click" ? 1 : argument == u"left" ? 0 : 2);
    } else if (argument == u"mov") {
        const Button* on = ButtonShowHelp.value(1);
        if (!Picture2->isVisible() && on && on->Value() == 1)
            ShowHelpPicture(HelpDllHandle, QStringLiteral("HelpUnits"), false);
    } else if (argument == u"out") {
        clearHelpPicture(Picture2);
    }
}

void FormMain::HandleToolsFlashCommand(const QString& command, const QString& argument)
{
    if (argument == u"out") {
        clearHelpPicture(Picture2);
        return;
    }
    if (argument != u"click" && argument != u"mov")
        return;
    static const char* const tools[] = {"one", "two", "tr", "fr", "fv", "sx", "sv", "ei"};
    for (int i = 0; i < 8; ++i) {
        if (!sameInAnyCase(command, tools[i]))
            continue;
        if (argument == u"click")
            Page::authoringHooks().ButtonTools_Click(i);
        else if (i < 7)
            ButtonTools_MouseMove(i);
        return;
    }
    if (sameInAnyCase(command, "ni") && argument == u"click")
        ButtonPrint_Click();
}

void FormMain::TimerAnimation_Timer()
{
    const ProgramState& s = programState();
    if (s.EditionNumber != 1)
        return;
    ++AnimationTicks;
    PictureAnimation->setPixmap(
        Module1::LoadPictureFromResDll(this, s.ResourceDllHandle, QStringLiteral("Mainform_Lindmoor"), false));
    if (AnimationTicks == 11)
        TimerAnimation->stop();
}

void FormMain::restartHeaderAnimation()
{
    AnimationTicks = 0;
    TimerAnimation->start();
}

void FormMain::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    // A repaint shows the last picture of a finished animation again.
    if (AnimationTicks == 11) {
        AnimationTicks = 10;
        TimerAnimation_Timer();
    }
    // A volume set in another window (the movie player's) shows here at the next paint: the
    // upright bar reads full volume at its top, the Corvane one at its right end.
    const int32_t wave = Module1::GetWaveVolume();
    if (Volume && Volume->Value() != 32767 - wave)
        Volume->setValue(32767 - wave);
    if (Volume2 && Volume2->isVisible() && Volume2->Value() != std::min(wave, Volume2->Max()))
        Volume2->setValue(std::min(wave, Volume2->Max()));
}
