/*
 * Shows a learner's progress report: exercise and listening results are read from an XML document,
 * gathered into chart models and drawn as two charts beside a legend. The constructor creates the
 * widgets and ends in Form_Load, which loads the document, builds the row of unit tabs and opens
 * the tab of the current unit. Control then runs one way: CmdTabMain_Click picks a unit or the
 * whole range and rebuilds the row of part tabs, CmdTab_Click fills the models in `charts`, and
 * refreshCharts copies them to the widgets. The two rows share charts.MainTabIndex and
 * PartTabIndex, which say what is pressed now and decide whether a click redraws. The program-wide
 * XML root tag may be changed while the window is open, so the way out puts the saved one back.
 */
#include "records/windows/FormProgressCheck.h"

#include "controls/Button.h"
#include "controls/Lines.h"
#include "core/CommonDialogs.h"
#include "core/EditionCatalogue.h"
#include "core/ProgramState.h"
#include "core/ResourcePictures.h"
#include "core/Services.h"
#include "core/VoiceCommandTarget.h"
#include "records/Charts.h"
#include "records/LearnerProfile.h"
#include "records/windows/NamesByDirection.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <QCloseEvent>
#include <QLabel>
#include <QPointer>
#include <QLinearGradient>
#include <QPushButton>

namespace Records {

namespace {

QColor rgb(int r, int g, int b)
{
    return QColor(r, g, b);
}

// Sizes are given in fractions of a point, such as 9.75 and 8.25, so the floating-point setter is
// needed; the integer one would cut them.
QFont arialBold(double points)
{
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(points);
    f.setBold(true);
    return f;
}

QLabel* label(QWidget* parent, const QString& text, QRect at, const QColor& colour, double points)
{
    auto* l = new QLabel(text, parent);
    l->setGeometry(at);
    l->setFont(arialBold(points));
    // A QLabel paints its text with the palette's WindowText role, so the colour goes there. The
    // palette is a copy and has no effect until it is set back.
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, colour);
    l->setPalette(p);
    return l;
}

QWidget* box(QWidget* parent, const QColor& colour, QRect at)
{
    auto* w = new QWidget(parent);
    // A child widget leaves its own background unpainted unless this is on; the Window colour set
    // below would not show without it.
    w->setAutoFillBackground(true);
    QPalette p = w->palette();
    p.setColor(QPalette::Window, colour);
    w->setPalette(p);
    w->setGeometry(at);
    return w;
}

// Gives a plain brush, or a gradient when `shaded`. With `vertical` the shade runs from left to
// right across an upright bar, otherwise from top to bottom.
QBrush fillOf(const QColor& colour, bool shaded, bool vertical = true)
{
    if (!shaded)
        return QBrush(colour);
    // The three-dimensional kind: a face that darkens across the bar.
    QLinearGradient g(0, 0, vertical ? 1 : 0, vertical ? 0 : 1);
    // Object mode reads the coordinates 0 to 1 as fractions of the painted shape, so one brush
    // fits bars of different sizes. In the default mode the gradient would be one pixel long.
    g.setCoordinateMode(QGradient::ObjectMode);
    g.setColorAt(0, colour.lighter(115));
    g.setColorAt(0.6, colour);
    g.setColorAt(1, colour.darker(170));
    return QBrush(g);
}

} // namespace

// Turns a chart model into a description that updateChartView can draw. Kind 4 with at least one
// row becomes a stepped area of the first column; other kinds, and an empty model of kind 4,
// become grouped bars. Both branches must leave the value axis last in chart.axes, because the
// scaling at the end takes it from there.
ChartDescription ProgressChart(const ChartModel& model, bool summary)
{
    ChartDescription chart;
    chart.background = QBrush(model.backdrop);
    chart.backgroundRoundness = 0;
    chart.margins = QMargins(4, 4, 4, 4);
    chart.legendVisible = false;
    const QColor axisText(230, 236, 245);
    QStringList categories;
    for (int r = 0; r < model.rowCount(); ++r)
        // Axis labels are rich text: a page label such as <L1> would vanish as a tag.
        // Runs of blanks are kept, as the labels carry them.
        categories << (model.rowLabels.value(r).isEmpty()
                           ? QStringLiteral(" ")
                           : model.rowLabels.value(r).toHtmlEscaped().replace(QStringLiteral("  "), QStringLiteral(" &nbsp;")));
    // The highest value of all rows and columns, never below 0, so an empty model also gives a
    // usable scale.
    double top = 0;
    for (const QList<double>& row : model.values)
        for (double v : row)
            top = std::max(top, v);
    ChartAxis axisX;
    axisX.kind = ChartAxis::Category;
    axisX.categories = categories;
    ChartAxis axisY;
    axisY.alignment = Qt::AlignLeft;
    axisX.labelsColour = axisText;
    axisY.labelsColour = axisText;
    axisY.gridColour = QColor(70, 100, 140);
    axisX.gridVisible = false;
    QFont small(QStringLiteral("Arial"));
    small.setPointSize(summary ? 7 : 8);
    axisX.labelsFont = small;
    axisY.labelsFont = small;
    // A summary whose highest value is at most 1 is read as fractions: its axis shows two decimals
    // and runs from 0 to 1.2 instead of being rounded up to whole numbers.
    const bool shares = summary && top <= 1.0;
    axisY.labelFormat = shares ? QStringLiteral("%.2f") : QStringLiteral("%d");

    QFont labelFont = arialBold(summary ? 8 : model.labelFontSize);
    if (model.kind == 4 && !model.values.isEmpty()) {
        ChartSeries area;
        area.kind = ChartSeries::Area;
        for (int r = 0; r < model.rowCount(); ++r) {
            // Each row gives two points of equal height, 0.4 to either side of its number, which
            // makes a flat top. Row 2 with the value 75 becomes (1.6, 75) and (2.4, 75). A row
            // without columns counts as 0.
            const double v = model.values.at(r).value(0);
            area.points << QPointF(r - 0.4, v) << QPointF(r + 0.4, v);
        }
        const QColor fill = model.seriesFills.value(0, rgb(0, 255, 0));
        area.brush = fillOf(fill, true, false);
        area.pen = QPen(fill.darker(150), 1);
        ChartSeries points; // carries the value labels above each bar's middle
        for (int r = 0; r < model.rowCount(); ++r)
            points.points << QPointF(r, model.values.at(r).value(0));
        // Without a pen this second series draws no line; its value labels are what is seen of it.
        points.pen = QPen(Qt::NoPen);
        points.labelsVisible = true;
        points.labelsColour = model.labelColour;
        points.labelsFont = labelFont;
        points.labelsClipping = false;
        points.labelsFormat = model.labelsAsPercent ? QStringLiteral("@yPoint%") : QStringLiteral("@yPoint");
        ChartAxis linear; // area series need a value axis along x
        // Half a unit is added at either end so that row numbers fall in the middle of equal
        // slots, in line with the category labels. Five rows give an axis from -0.5 to 4.5, with
        // row 0 in the middle of the first fifth.
        linear.minimum = -0.5;
        linear.maximum = model.rowCount() - 0.5;
        linear.visible = false;
        // The series name their axes by position in this list: 0 is the hidden linear axis, 2 the
        // value axis. The category axis at 1 belongs to no series and serves for the labels below
        // the area. Changing the order means changing the indices below.
        chart.axes = {linear, axisX, axisY};
        area.axes = points.axes = {0, 2};
        chart.series = {area, points};
    } else {
        ChartSeries series;
        series.kind = ChartSeries::Bars;
        // One bar set per model column, holding one value per row, so the columns of a row stand
        // side by side above its label. A row shorter than columnCount is filled up with zeros.
        for (int c = 0; c < model.columnCount; ++c) {
            ChartBarSet set;
            set.name = model.columnLabels.value(c);
            for (int r = 0; r < model.rowCount(); ++r)
                set.values << model.values.at(r).value(c);
            const QColor fill = model.seriesFills.value(c, QColor(200, 200, 200));
            // Kind 0 alone gets the shaded, solid-looking face; the other kinds drawn as bars are
            // flat.
            set.brush = fillOf(fill, model.kind == 0);
            set.pen = QPen(fill.darker(160), 1);
            set.labelColour = summary ? QColor(255, 255, 255) : model.labelColour;
            set.labelFont = labelFont;
            series.sets << set;
        }
        series.labelsVisible = true;
        series.labelsOutsideEnd = true;
        series.labelsFormat = model.labelsAsPercent ? QStringLiteral("@value%") : QStringLiteral("@value");
        if (summary)
            series.labelsPrecision = 2;
        series.axes = {0, 1};
        chart.series = {series};
        chart.axes = {axisX, axisY};
    }
    // The axes were copied into the chart above, so the scale must be set on the chart's own copy;
    // a change to axisY here would be lost.
    ChartAxis& scale = chart.axes.last();
    if (model.autoScale) {
        // Room above the highest bar for its label.
        scale.minimum = 0;
        // A fifth is added above the top value and the result rounded up, but the scale never ends
        // below 4: a top of 37 gives 45, a top of 2 gives 4. Fractions get 0 to 1.2, which seven
        // ticks divide into steps of 0.2.
        scale.maximum = shares ? 1.2 : std::max(4.0, std::ceil(top * 1.2));
        scale.tickCount = shares ? 7 : 5;
        scale.niceNumbers = !shares;
    } else {
        scale.minimum = model.minimum;
        scale.maximum = model.maximum;
        // There is one tick more than there are divisions: 0 to 100 in 10 divisions takes 11
        // ticks, 10 apart. `divisions` must not be zero, as the interval is divided by it.
        scale.tickCount = model.divisions + 1;
        scale.tickInterval = (model.maximum - model.minimum) / model.divisions;
        scale.tickAnchor = model.minimum;
    }
    return chart;
}

// Hands out a reference to one stored function, so a caller can put another file chooser in its
// place. The default shows the open dialog and returns an empty string when that reports failure,
// which CmdLoadXMLDateFile_Click takes as nothing chosen.
std::function<QString(QWidget*)>& ProgressCheckWindow::chooseDataFile()
{
    static std::function<QString(QWidget*)> f = [](QWidget* owner) {
        QString file, title, filter = QStringLiteral("All (*.apc)| *.apc");
        bool readOnly = false;
        int32_t index = 1, flags = mCommonDialog::OFN_FILEMUSTEXIST;
        if (!mCommonDialog::ShowOpenDialog(file, title, true, false, readOnly, false, filter, index, QString(),
                                           QString(), QString(), owner, flags))
            return QString();
        return file;
    };
    return f;
}

ProgressCheckWindow::ProgressCheckWindow(QWidget* parent, bool corvane) : QDialog(parent), charts(corvane)
{
    setObjectName(corvane ? QStringLiteral("FormProgressCheck") : QStringLiteral("FormProgressCheck2"));
    setWindowTitle(QStringLiteral("Progress Report"));
    // A fixed single border without control box: closed by its own button only.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint);
    setModal(true);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, rgb(22, 48, 78));
    setPalette(pal);

    MyButtons = new Button(this);
    MyButtons->setObjectName(QStringLiteral("MyButtons"));
    connect(MyButtons, &Button::Click, this, &ProgressCheckWindow::MyButtons_Click);

    // The window's picture is not the charts' background.
    ChartViewLook look;
    look.framed = false;
    look.backdrop = rgb(32, 69, 110);
    MSChart1 = createChartView(this, look);
    MSChart1->setObjectName(QStringLiteral("MSChart1"));
    MSChart1->setGeometry(0, 167, 789, 597);
    MSChart2 = createChartView(this, look);
    MSChart2->setObjectName(QStringLiteral("MSChart2"));
    MSChart2->setGeometry(792, 305, 218, 297);

    CmdLoadXMLDateFile = new QPushButton(QStringLiteral("Load Data File"), this);
    CmdLoadXMLDateFile->setGeometry(792, 96, 120, 24);
    CmdLoadXMLDateFile->hide();
    connect(CmdLoadXMLDateFile, &QPushButton::clicked, this, &ProgressCheckWindow::CmdLoadXMLDateFile_Click);

    PictureInfo = box(this, rgb(32, 69, 110), QRect(792, 124, 217, 177));
    PictureInfo->setObjectName(QStringLiteral("PictureInfo"));
    const QColor grey(200, 200, 200), white(255, 255, 255);
    const char* const captions[] = {"User:", "Name:", "Family:", "E-mail:", "Tel:", "Mobile:"};
    // Addresses of the label members, so the loop can create each label and store it in its
    // member. The three arrays run in parallel: an entry must have the same position in all of
    // them. Row i starts at y = 10 + 27 * i, so "Family:" is at 64.
    QLabel** values[] = {&textUserName, &textName, &textFamily, &textemail, &texttelephone, &textmobile};
    const char* const names[] = {"textUserName", "textName", "textFamily", "textemail", "texttelephone", "textmobile"};
    for (int i = 0; i < 6; ++i) {
        label(PictureInfo, QString::fromLatin1(captions[i]), QRect(8, 10 + i * 27, 64, 22), grey, 9.75);
        *values[i] = label(PictureInfo, QString(), QRect(74, 10 + i * 27, 138, 22), white, 9.75);
        (*values[i])->setObjectName(QString::fromLatin1(names[i]));
    }

    Picture4 = box(this, rgb(41, 97, 164), QRect(792, 607, 220, 133));
    Picture4->setObjectName(QStringLiteral("Picture4"));
    Picture1 = box(Picture4, rgb(0, 255, 0), QRect(8, 10, 14, 14));
    Picture2 = box(Picture4, rgb(255, 0, 0), QRect(8, 40, 14, 14));
    Picture3 = box(Picture4, rgb(255, 255, 0), QRect(8, 70, 14, 14));
    Label1 = label(Picture4, QStringLiteral("Correct Answers:"), QRect(28, 6, 132, 22), white, 8.25);
    Label2 = label(Picture4, QStringLiteral("Wrong Answers:"), QRect(28, 36, 132, 22), white, 8.25);
    Label3 = label(Picture4, QStringLiteral("Unsolved Questions:"), QRect(28, 66, 132, 22), white, 8.25);
    Label4 = label(Picture4, QStringLiteral("Total Questions:"), QRect(28, 100, 132, 22), white, 8.25);
    // Makes one framed number box of the legend. The total differs from the rest: black on white,
    // which needs its background filled.
    auto figure = [&](const char* name, int y, bool total) {
        QLabel* l = label(Picture4, QString(), QRect(160, y, 52, 22), total ? QColor(0, 0, 0) : white, 8.25);
        l->setObjectName(QString::fromLatin1(name));
        l->setAlignment(Qt::AlignCenter);
        l->setFrameShape(QFrame::Box);
        l->setLineWidth(1);
        if (total) {
            l->setAutoFillBackground(true);
            QPalette p = l->palette();
            p.setColor(QPalette::Window, Qt::white);
            l->setPalette(p);
        }
        return l;
    };
    LabelCorrectAnswer = figure("LabelCorrectAnswer", 6, false);
    LabelWrongAnswer = figure("LabelWrongAnswer", 36, false);
    LabelUnsolvedQuestions = figure("LabelUnsolvedQuestions", 66, false);
    LabelTotalQuestion = figure("LabelTotalQuestion", 100, true);

    // This has to come last: loading fills the labels, charts and close button created above.
    Form_Load();
}

// Covers a window destroyed without having been closed; after a normal close the call does
// nothing.
ProgressCheckWindow::~ProgressCheckWindow()
{
    restoreRootTag();
}

// The order matters. The document and its root tag must be in `charts` before
// SetPicturesToControls, since the main tabs may be built from the document's unit elements.
// SetControls in turn needs those tabs and the first unit number to choose one.
void ProgressCheckWindow::Form_Load()
{
    ProgramState& s = programState();
    ModuleXML::LoadXMLFile(charts.ProgressDocument, s.XmlFileName);
    charts.rootTag = s.XmlRootTag;
    SetPicturesToControls();
    SavedRootTag = s.XmlRootTag;
    SetControls();
    FillInfo();
    if (charts.corvane || !s.DesignMode)
        VbTextTransparent::SetWindowAlpha(this, 240);
    Module1::FitFormToPicture(this, true);
}

// Registers the spoken commands of the Corvane window; other windows leave at once. It runs on
// showing and again after each handled main tab click, because the part tabs, and with them the
// words to listen for, have then changed.
void ProgressCheckWindow::Form_Activate()
{
    if (!charts.corvane)
        return;
    FixedVoiceWords = QStringLiteral("Unit 1/Unit 2/Unit 3/Unit 4/Unit 1 To 4/Unit 1 To 4 Progress Bar/Close Window/"
                                     "Exit Window/Close/Exit/");
    const ProgramState& s = programState();
    if (!s.VoiceCommandAvailable || !s.VoiceCommandOn)
        return;
    // The number 15 ties this target to the word list sent below, so both must use the same one. A
    // click action closes the window; a caption action is passed on as if that tab had been
    // pressed.
    VoiceCommands::installTarget(15, this, {[this](const VoiceCommands::Action& a) {
                                                if (a.act == VoiceCommands::Act::Click)
                                                    MyButtons_Click();
                                                else if (a.act == VoiceCommands::Act::Caption)
                                                    pressTabByCaption(a.text);
                                            },
                                            {}});
    Services::hooks().setVoiceCommand(FixedVoiceWords + PartVoiceWords, 15, true);
}

// Both rows are searched for the phrase, one after the other. A match among the main tabs rebuilds
// the part tabs, so the second search already looks at the new row.
void ProgressCheckWindow::pressTabByCaption(const QString& phrase)
{
    // The main tabs first, then the part tabs: at the first equal caption the pressed tab of that
    // row is released and the found one clicked and pressed.
    auto press = [&phrase](QMap<int, Button*>& tabs, const std::function<void(int)>& click) {
        for (auto it = tabs.begin(); it != tabs.end(); ++it) {
            if (it.value()->Caption().trimmed().compare(phrase, Qt::CaseInsensitive) != 0)
                continue;
            for (Button* b : tabs)
                if (b->Value() != 0) {
                    b->setValue(0);
                    break;
                }
            // The click handler may rebuild tabs, so the button is held by a pointer that turns
            // null if it is deleted. The iterator is not used after the click for the same reason.
            const QPointer<Button> found = it.value();
            click(it.key());
            if (found) {
                found->setValue(1);
                found->Refresh();
            }
            return;
        }
    };
    press(CmdTabMain, [this](int i) { CmdTabMain_Click(i); });
    press(CmdTab, [this](int i) { CmdTab_Click(i); });
}

// Returns the tab at `index`, creating it if the row has none. An existing button keeps its click
// connection, so it is never connected twice, and just has its pictures and look set again.
// Caption, position and visibility are left to the caller.
Button* ProgressCheckWindow::makeTab(QMap<int, Button*>& tabs, int index, const QString& set, bool main)
{
    Button* b = tabs.value(index);
    if (!b) {
        b = new Button(this);
        b->setObjectName(main ? QStringLiteral("CmdTabMain") : QStringLiteral("CmdTab"));
        b->setIndex(index);
        tabs.insert(index, b);
        connect(b, &Button::Click, this, [this, b, main] {
            const int i = b->Index();
            if (main)
                CmdTabMain_Click(i);
            else
                CmdTab_Click(i);
        });
    }
    const intptr_t dll = programState().ResourceDllHandle;
    // The part tabs' pictures are named with a lower-case "up".
    const bool part = set.startsWith(QStringLiteral("TabButton2")) || set.startsWith(QStringLiteral("TabButton3"));
    b->setPicture(Module1::LoadPictureFromResDll(this, dll, set + (part ? QStringLiteral("up") : QStringLiteral("Up")), true));
    b->setPictureDown(Module1::LoadPictureFromResDll(this, dll, set + QStringLiteral("Down"), true));
    b->setPictureMove(Module1::LoadPictureFromResDll(this, dll, set + QStringLiteral("Move"), true));
    // Without a picture the button has nothing to take its size from, so it gets a fixed one; the
    // strips are laid out by button width.
    if (b->Picture().isNull())
        b->resize(main ? 84 : 110, 30);
    b->setFont(arialBold(8.25));
    b->setForeColor(main ? 0xFFFFFF : 0);
    b->setCaptionOffsetY(main ? 4 : 0);
    b->setloopAnimate(true);
    b->setButtonStyle(2);
    b->setValue(0);
    return b;
}

// Builds the upper row: the unit tabs from index 0, then the whole range, then the progress bar.
// CmdTabMain_Click relies on this: with 6 unit tabs, index 6 is the range and 7 the progress bar;
// the Corvane window has 4 unit tabs, so there they are 4 and 5.
void ProgressCheckWindow::buildMainTabs()
{
    const ProgramState& s = programState();
    int count = 0;
    if (charts.corvane) {
        charts.firstUnit = s.FirstUnitNumber;
        charts.lastUnit = s.LastUnitNumber;
        for (int i = 0; i < 4; ++i)
            makeTab(CmdTabMain, i, QStringLiteral("TabButton1"), true)
                ->setCaption(QStringLiteral("Unit ") + QString::number(charts.firstUnit + i));
        count = 4;
        const QString range = QStringLiteral("Unit ") + QString::number(charts.firstUnit) + QStringLiteral(" To ")
                              + QString::number(charts.lastUnit);
        makeTab(CmdTabMain, 4, QStringLiteral("TabButton1"), true)->setCaption(range);
        makeTab(CmdTabMain, 5, QStringLiteral("TabButton1L"), true)->setCaption(range + QStringLiteral(" Progress bar"));
    } else {
        // One tab per unit element of the root; other children (a profile) take no tab and no count.
        const QDomElement root = charts.ProgressDocument.documentElement();
        charts.firstUnit = 0;
        bool first = true;
        for (QDomElement e = root.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
            const QString name = e.tagName();
            // Accepts "Unit" followed by exactly two digits: Unit07 gets a tab, Unit7 and Unit007
            // do not.
            if (name.size() != 6 || !name.startsWith(QStringLiteral("Unit")) || !name.at(4).isDigit()
                || !name.at(5).isDigit())
                continue;
            // The first matching element sets the number that tab 0 stands for. CmdTabMain_Click
            // adds the tab index to it, so the unit elements are expected in ascending order and
            // without gaps.
            if (first)
                charts.firstUnit = NumericValue(name.mid(4, 2));
            first = false;
            makeTab(CmdTabMain, count, QStringLiteral("TabButton1s"), true)->setCaption(name);
            ++count;
        }
        charts.UnitTabCount = count;
        charts.lastUnit = count;
        if (count == 0) {
            // Empty charts alone would leave the learner guessing: the window says why.
            auto* note = label(this,
                               QStringLiteral("This book keeps no exercise scores, so there is nothing to chart here."),
                               QRect(60, 167 + 40, 789 - 120, 60), QColor(255, 255, 255), 12);
            note->setObjectName(QStringLiteral("LabelNothingToChart"));
            note->setWordWrap(true);
            note->setAlignment(Qt::AlignCenter);
            // The note lies inside the rectangle of MSChart1, so it must be above the chart to be
            // seen.
            note->raise();
        }
        // A book without unit records still names a range, never "0--1".
        const int last = std::max(charts.firstUnit, charts.firstUnit == 0 ? count - 1 : count);
        // Six units from Unit01 give 1 and 6, six from Unit00 give 0 and 5, and no units at all
        // give 0 and 0.
        makeTab(CmdTabMain, count, QStringLiteral("TabButton1s"), true)
            ->setCaption(QStringLiteral("Unit ") + SignPadded(charts.firstUnit) + u'-' + SignPadded(last));
        makeTab(CmdTabMain, count + 1, QStringLiteral("TabButton1L"), true)
            ->setCaption(QStringLiteral("Unit ") + SignPadded(charts.firstUnit) + QStringLiteral(" - ")
                         + SignPadded(last) + QStringLiteral(" Progress bar"));
    }
    int left = 14;
    // The map is walked in key order, so the tabs stand by index, each starting where the one
    // before it ends, whatever the widths of their pictures.
    for (Button* b : CmdTabMain) {
        b->move(left, 32);
        left += b->width();
        b->show();
    }
}

void ProgressCheckWindow::SetPicturesToControls()
{
    const intptr_t dll = programState().ResourceDllHandle;
    const QPixmap background = Module1::LoadPictureFromResDll(this, dll, QStringLiteral("GraphGraphbackground"), false);
    Module1::SetFormPicture(this, background);
    // Without a background picture the window falls back to 1024 by 768, the width the close
    // button is placed by.
    setFixedSize(background.isNull() ? QSize(1024, 768) : background.size());
    MyButtons->setPicture(Module1::LoadPictureFromResDll(this, dll, QStringLiteral("GraphCloseUp"), true));
    MyButtons->setPictureDown(Module1::LoadPictureFromResDll(this, dll, QStringLiteral("GraphCloseDown"), true));
    if (MyButtons->Picture().isNull()) {
        MyButtons->resize(40, 24);
        MyButtons->setCaption(QStringLiteral("X"));
    }
    // Placed after its picture or fallback size is set, since its width decides the position: a
    // button 40 wide starts at 984.
    MyButtons->move(1024 - MyButtons->width(), 0);
    MyButtons->setToolTip(QStringLiteral("Close"));
    buildMainTabs();
}

// Opens the tab of the current unit by simulating a click on it. With no unit tabs, index 0 is the
// range tab, so there is still something to open.
void ProgressCheckWindow::SetControls()
{
    const ProgramState& s = programState();
    // The last two characters of the unit code are its number: a code ending in 07 with first unit
    // 5 gives tab 2.
    int tab = NumericValue(s.UnitCode.right(2)) - charts.firstUnit;
    // A unit before the first or past the last unit tab opens the first tab.
    if (tab < 0 || tab >= (charts.corvane ? 4 : charts.UnitTabCount))
        tab = 0;
    PartTabIndex = 1;
    // The pressed index is first set to a tab other than the one to open (1 for tab 0, otherwise
    // 0). CmdTabMain_Click then sees a change and takes its full path, which also picks the part
    // tab in the Corvane window.
    charts.MainTabIndex = tab != 0 ? 0 : 1;
    CmdTabMain_Click(tab);
}

// Reads the learner's details, each by a path made of the root tag and a fixed tail, such as
// "<Info><Name>". The root tag in `charts` must therefore match the loaded document.
void ProgressCheckWindow::FillInfo()
{
    const QString root = charts.rootTag;
    const QDomNodeList nodes = charts.ProgressDocument.childNodes();
    const std::pair<const char*, QLabel*> fields[] = {
        {"<Info><UserName>", textUserName}, {"<Info><Name>", textName},
        {"<Info><Family>", textFamily},     {"<Info><Telephone>", texttelephone},
        {"<Info><Mobile>", textmobile},     {"<Info><email>", textemail},
    };
    QString last;
    for (const auto& [path, target] : fields) {
        QString value;
        if (ModuleXML::MSXmlActionNew(nodes, root + QString::fromLatin1(path), value, ModuleXML::ActionRead)) {
            // Her name as the learner lists show it; the other fields as stored.
            if (target == textUserName)
                ShowLearnerName(target, value);
            else
                target->setText(value);
            last = value;
        }
        // Decided once, right after the second field. `last` then holds the Name, or the UserName
        // if no Name could be read; if it is empty the whole panel is hidden. The first two
        // entries of the table must keep their places for this.
        if (target == textName)
            PictureInfo->setVisible(!last.isEmpty());
    }
}

void ProgressCheckWindow::LegendVisible(bool visible)
{
    // Remembered so that refreshCharts does not bring the unsolved row back while the legend is
    // hidden.
    m_legendShown = visible;
    for (QWidget* w : std::initializer_list<QWidget*>{Picture4, Picture1, Picture2, Picture3, Label1, Label2, Label3,
                                                      Label4, LabelTotalQuestion, LabelCorrectAnswer,
                                                      LabelWrongAnswer, LabelUnsolvedQuestions, MSChart2})
        w->setVisible(visible);
}

// Rebuilds the lower row with one tab per lesson letter. Tab 0 is kept and reused; the rest are
// deleted and made anew. It is reached from the main tabs and not from CmdTab_Click, so no part
// tab is deleted while handling its own click.
void ProgressCheckWindow::SetTabButton(const QStringList& letters)
{
    for (auto it = CmdTab.begin(); it != CmdTab.end();) {
        if (it.key() > 0) {
            delete it.value();
            it = CmdTab.erase(it);
        } else {
            ++it;
        }
    }
    Button* first = makeTab(CmdTab, 0, QStringLiteral("TabButton2"), false);
    first->move(14, 80);
    first->setCaption(QString());
    first->setTag(QString());
    int left = 14;
    for (int i = 0; i < letters.size(); ++i) {
        Button* b = makeTab(CmdTab, i, QStringLiteral("TabButton2"), false);
        b->setCaptionOffsetY(0);
        b->setCaption(LessonPartCaption(letters.at(i)));
        // The tag carries the letter that CmdTab_Click passes to the drawing methods; the caption
        // is for display and voice.
        b->setTag(letters.at(i));
        if (charts.corvane)
            b->setVoiceCommand(b->Caption());
        b->move(left, 80);
        left += b->width();
    }
    if (charts.corvane) {
        const int n = std::max(int(letters.size()), 1);
        // "Sounds" takes the index after the last part, 4 for four parts, and 1 when there are
        // none because tab 0 always exists. It must remain the highest key, as CmdTab_Click
        // recognises it by that.
        Button* sounds = makeTab(CmdTab, letters.isEmpty() ? 1 : n, QStringLiteral("TabButton3"), false);
        sounds->setCaption(QStringLiteral("Sounds"));
        sounds->setTag(QString());
        sounds->move(first->x(), first->y() + first->height() + 10);
    }
    // With no exercise part, the first tab stays in the strip without a caption.
    first->setVisible(!letters.isEmpty() || charts.corvane);
    // Buttons created while the window is already visible stay hidden until they are shown
    // explicitly.
    for (Button* b : CmdTab)
        if (b != first)
            b->show();
    if (!letters.isEmpty())
        first->show();
}

// Copies the models and texts in `charts` to the widgets. An empty caption leaves the present one
// standing, whereas the figures are overwritten even with empty text.
void ProgressCheckWindow::refreshCharts()
{
    updateChartView(MSChart1, ProgressChart(charts.MSChart1, false));
    updateChartView(MSChart2, ProgressChart(charts.MSChart2, true));
    Label1->setText(charts.Label1.isEmpty() ? Label1->text() : charts.Label1);
    Label2->setText(charts.Label2.isEmpty() ? Label2->text() : charts.Label2);
    Label3->setText(charts.Label3.isEmpty() ? Label3->text() : charts.Label3);
    Label4->setText(charts.Label4.isEmpty() ? Label4->text() : charts.Label4);
    LabelTotalQuestion->setText(charts.LabelTotalQuestion);
    LabelCorrectAnswer->setText(charts.LabelCorrectAnswer);
    LabelWrongAnswer->setText(charts.LabelWrongAnswer);
    LabelUnsolvedQuestions->setText(charts.LabelUnsolvedQuestions);
    // The unsolved row follows its own switch only while the legend is shown; otherwise this would
    // reveal it beside a hidden legend.
    if (m_legendShown) {
        Label3->setVisible(charts.unsolvedShown);
        LabelUnsolvedQuestions->setVisible(charts.unsolvedShown);
        Picture3->setVisible(charts.unsolvedShown);
    }
}

// Handles a press in the upper row: moves the pressed state, rebuilds or hides the part tabs and
// has the charts drawn. An index without a tab is ignored.
void ProgressCheckWindow::CmdTabMain_Click(int index)
{
    const bool corvane = charts.corvane;
    const int unitTabs = corvane ? 4 : charts.UnitTabCount;
    if (!CmdTabMain.contains(index))
        return;
    int partTab = 0;
    if (index != charts.MainTabIndex) {
        if (Button* b = CmdTabMain.value(charts.MainTabIndex))
            b->setValue(0);
        charts.MainTabIndex = index;
        CmdTabMain.value(index)->setValue(1);
        if (corvane) {
            static const QString order = QStringLiteral("LSFW");
            const QString pressed = progressSources().pressedLessonPart().toUpper();
            // The letter's position in "LSFW" becomes the part tab to open: "F" gives 2. The
            // length is checked first, because an empty text would be found at 0 and "SF" at 1.
            // Anything else opens tab 0.
            const qsizetype at = pressed.size() == 1 ? order.indexOf(pressed) : -1;
            partTab = at < 0 ? 0 : int(at);
        }
    } else {
        CmdTabMain.value(index)->setValue(1);
    }
    // A part whose answer key could not be read takes no tab: the learner is told why.
    QString contentLeftAlone;
    if (index < unitTabs) {
        LegendVisible(true);
        charts.MSChart1.kind = 1;
        SetTabButton(SetGraphParts(charts.firstUnit + index, &contentLeftAlone));
        tellContentLeftAlone(contentLeftAlone);
        // No part tab has this index, so CmdTab_Click cannot take the call for a repeat and return
        // early. Without it, the same part under another unit would not be redrawn.
        PartTabIndex = 1000;
        CmdTab_Click(partTab);
    } else if (index == unitTabs) {
        LegendVisible(true);
        charts.MSChart1.kind = 1;
        SetTabButton(SetGraphParts4UnitsDetail(charts.firstUnit, charts.lastUnit, &contentLeftAlone));
        tellContentLeftAlone(contentLeftAlone);
        PartTabIndex = 1;
        CmdTab_Click(0);
    } else if (index == unitTabs + 1) {
        LegendVisible(true);
        charts.MSChart1.kind = 4;
        PartTabIndex = 1;
        // With the progress-bar tab pressed this call just marks tab 0 and returns before drawing,
        // so the charts are drawn and refreshed separately below.
        CmdTab_Click(0);
        LegendVisible(false);
        for (auto it = CmdTab.begin(); it != CmdTab.end();) {
            if (it.key() > 0) {
                delete it.value();
                it = CmdTab.erase(it);
            } else {
                // Tab 0 is hidden rather than deleted, as SetTabButton reuses it when another main
                // tab is pressed.
                it.value()->hide();
                ++it;
            }
        }
        QStringList letters;
        for (const LessonPartRecord& part : programState().LessonParts)
            letters << part.Letter;
        charts.DrawChartProgressBar(letters);
        charts.SetBarTexts();
        refreshCharts();
    }
    if (corvane) {
        // The part captions must be in the word list before Form_Activate, which sends it on.
        for (Button* b : CmdTab)
            PartVoiceWords += b->Caption() + u'/';
        Form_Activate();
    }
}

// Handles a press in the lower row. Pressing the tab that is already pressed does nothing, so
// callers that need a redraw first set PartTabIndex to a different value.
void ProgressCheckWindow::CmdTab_Click(int index)
{
    if (index == PartTabIndex)
        return;
    // The formerly pressed tab may have been deleted by a rebuild, or the index may be a mere
    // marker; the lookup then gives null.
    if (Button* b = CmdTab.value(PartTabIndex))
        b->setValue(0);
    PartTabIndex = index;
    Button* tab = CmdTab.value(index);
    if (tab)
        tab->setValue(1);
    const int unitTabs = charts.corvane ? 4 : charts.UnitTabCount;
    const int main = charts.MainTabIndex;
    if (main > unitTabs)
        return; // the progress-bar tab draws by itself
    const QString letter = tab ? tab->Tag().toString() : QString();
    // The last part tab of the Corvane window ("Sounds"), or any index at or past it, shows listening.
    const int soundsIndex = CmdTab.isEmpty() ? 0 : CmdTab.lastKey();
    // With four parts "Sounds" is 4, so 4 and above show listening. With no parts it is 1, and
    // index 0 draws exercises for an empty letter.
    const bool sounds = charts.corvane && index >= soundsIndex;
    // Below unitTabs one unit is drawn. What remains is the range tab, since the progress bar has
    // already returned.
    if (main < unitTabs) {
        if (sounds) {
            charts.DrawChartUnitWave();
            charts.SetLegends(false);
        } else {
            charts.DrawChartUnitExercises(letter);
            charts.SetLegends(true);
        }
    } else {
        if (sounds) {
            charts.Drawchart4unitsDetailWave();
            charts.SetLegends(false);
        } else {
            charts.DrawChart4UnitsExercises(letter);
            charts.SetLegends(true);
        }
    }
    refreshCharts();
}

void ProgressCheckWindow::CmdLoadXMLDateFile_Click()
{
    const QString file = chooseDataFile()(this);
    if (file.isEmpty())
        return;
    // The file is read into a document of its own, so a failed load leaves the present report as
    // it was.
    QDomDocument doc;
    QString problem;
    if (!ModuleXML::LoadImportedXml(doc, file, &problem)) {
        Services::hooks().plainMessageBox(problem);
        return;
    }
    charts.ProgressDocument = doc;
    // The root is the document element: the first child may be the XML declaration.
    programState().XmlRootTag = u'<' + doc.documentElement().tagName() + u'>';
    // FillInfo builds its paths from this tag, so it is updated before the calls below. The
    // program-wide tag set with it lasts until restoreRootTag.
    charts.rootTag = programState().XmlRootTag;
    SetControls();
    FillInfo();
}

void ProgressCheckWindow::MyButtons_Click()
{
    close();
}

// Tells the learner at most once per window, though each press of a unit or range tab may report
// the same problem again.
void ProgressCheckWindow::tellContentLeftAlone(const QString& problem)
{
    if (problem.isEmpty() || m_toldContentLeftAlone)
        return;
    m_toldContentLeftAlone = true;
    Services::hooks().plainMessageBox(
        QStringLiteral("The charts cannot show every part of this book: the book's content file was left alone (%1), "
                       "so the parts whose exercises are kept in it have no tab here.")
            .arg(problem));
}

// Puts the program-wide root tag back once. Closing, done() and the destructor all call it; the
// flag keeps a late destructor from overwriting a tag set after the window closed. A null saved
// tag counts as nothing to restore.
void ProgressCheckWindow::restoreRootTag()
{
    if (m_restored || SavedRootTag.isNull())
        return;
    m_restored = true;
    programState().XmlRootTag = SavedRootTag;
}

void ProgressCheckWindow::closeEvent(QCloseEvent* event)
{
    restoreRootTag();
    QDialog::closeEvent(event);
}

void ProgressCheckWindow::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    Form_Activate();
}

// Escape ends a dialog through reject(), which arrives here, so the tag is restored on this way
// out too, before the caller of exec() goes on.
void ProgressCheckWindow::done(int result)
{
    restoreRootTag();
    QDialog::done(result);
}

} // namespace Records
