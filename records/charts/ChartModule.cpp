// Draws the program's chart descriptions with Qt Charts. Each update builds the chart anew and hands
// it to the view, which deletes the one it drew before.
#include "records/ChartDrawing.h"

#include <QAbstractBarSeries>
#include <QAreaSeries>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QLineSeries>
#include <QValueAxis>

namespace {

using namespace Records;

// The axis comes back without a parent; makeChart hands it to the chart with addAxis, which takes
// ownership. A kind other than Category becomes a value axis.
QAbstractAxis* makeAxis(const ChartAxis& a)
{
    if (a.kind == ChartAxis::Category) {
        auto* axis = new QBarCategoryAxis;
        axis->append(a.categories);
        return axis;
    }
    auto* axis = new QValueAxis;
    if (!a.labelFormat.isEmpty())
        axis->setLabelFormat(a.labelFormat);
    return axis;
}

// Settings that do not depend on the data, so they can be made before a series is attached. An
// optional colour or font that is not set, or an empty title, leaves the axis as it was.
void lookOf(QAbstractAxis* axis, const ChartAxis& a)
{
    axis->setVisible(a.visible);
    axis->setLabelsVisible(a.labelsVisible);
    if (a.labelsColour)
        axis->setLabelsColor(*a.labelsColour);
    if (a.labelsFont)
        axis->setLabelsFont(*a.labelsFont);
    if (!a.title.isEmpty())
        axis->setTitleText(a.title);
    axis->setGridLineVisible(a.gridVisible);
    if (a.gridColour)
        axis->setGridLineColor(*a.gridColour);
}

/// Range and ticks last: attaching a series sets a value axis's range to the series' own.
void scaleOf(QAbstractAxis* axis, const ChartAxis& a)
{
    // A category axis has no range or ticks to set here: the cast gives null and it is left alone.
    auto* value = qobject_cast<QValueAxis*>(axis);
    if (!value)
        return;
    // Both ends are needed; with only one given, the range taken from the attached series stays.
    if (a.minimum && a.maximum)
        value->setRange(*a.minimum, *a.maximum);
    // With an interval the ticks are counted from the anchor: anchor 0, interval 20 and range 0 to
    // 100 put them at 0, 20, 40, 60, 80 and 100, whatever tickCount says.
    if (a.tickInterval > 0) {
        value->setTickType(QValueAxis::TicksFixed);
        if (a.tickCount > 0)
            value->setTickCount(a.tickCount);
        value->setTickInterval(a.tickInterval);
        value->setTickAnchor(a.tickAnchor);
        value->setTickType(QValueAxis::TicksDynamic);
    } else if (a.tickCount > 0) {
        value->setTickCount(a.tickCount);
    }
    // Works from the range and tick count in force and may change both, so it has to follow them.
    if (a.niceNumbers)
        value->applyNiceNumbers();
}

// Builds one series that is not yet on a chart; makeChart adds it, and the chart then owns it. An
// optional value that is not set keeps Qt's default.
QAbstractSeries* makeSeries(const ChartSeries& s)
{
    switch (s.kind) {
    case ChartSeries::Bars: {
        auto* series = new QBarSeries;
        // Value i of each set stands over category i: two sets of three values give three groups
        // of two bars.
        for (const ChartBarSet& b : s.sets) {
            auto* set = new QBarSet(b.name);
            for (double v : b.values)
                *set << v;
            set->setBrush(b.brush);
            set->setPen(b.pen);
            set->setLabelColor(b.labelColour);
            set->setLabelFont(b.labelFont);
            series->append(set);
        }
        series->setLabelsVisible(s.labelsVisible);
        if (s.labelsOutsideEnd)
            series->setLabelsPosition(QAbstractBarSeries::LabelsOutsideEnd);
        if (!s.labelsFormat.isEmpty())
            series->setLabelsFormat(s.labelsFormat);
        // Zero is a real precision, no decimals; only a negative number means not given.
        if (s.labelsPrecision >= 0)
            series->setLabelsPrecision(s.labelsPrecision);
        if (!s.name.isEmpty())
            series->setName(s.name);
        return series;
    }
    case ChartSeries::Area: {
        auto* upper = new QLineSeries;
        for (const QPointF& p : s.points)
            upper->append(p);
        // No lower series is given, so the fill runs from this line down to the bottom of the
        // plot.
        auto* area = new QAreaSeries(upper);
        if (s.brush)
            area->setBrush(*s.brush);
        if (s.pen)
            area->setPen(*s.pen);
        if (!s.name.isEmpty())
            area->setName(s.name);
        return area;
    }
    case ChartSeries::Line:
        break;
    }
    auto* line = new QLineSeries;
    if (!s.name.isEmpty())
        line->setName(s.name);
    if (s.pen)
        line->setPen(*s.pen);
    for (const QPointF& p : s.points)
        line->append(p);
    // The label colour, font, clipping and format count only when the labels are shown.
    if (s.labelsVisible) {
        line->setPointLabelsVisible(true);
        if (s.labelsColour)
            line->setPointLabelsColor(*s.labelsColour);
        if (s.labelsFont)
            line->setPointLabelsFont(*s.labelsFont);
        line->setPointLabelsClipping(s.labelsClipping);
        if (!s.labelsFormat.isEmpty())
            line->setPointLabelsFormat(s.labelsFormat);
    }
    return line;
}

// The order matters: a series and an axis must both be on the chart before attachAxis can join
// them, and scaling waits until the joins are made.
QChart* makeChart(const ChartDescription& d)
{
    auto* chart = new QChart;
    if (d.background)
        chart->setBackgroundBrush(*d.background);
    if (d.backgroundRoundness)
        chart->setBackgroundRoundness(*d.backgroundRoundness);
    if (d.margins)
        chart->setMargins(*d.margins);
    chart->legend()->setVisible(d.legendVisible);
    chart->legend()->setAlignment(d.legendAlignment);
    QList<QAbstractSeries*> series;
    for (const ChartSeries& s : d.series) {
        series << makeSeries(s);
        chart->addSeries(series.last());
    }
    QList<QAbstractAxis*> axes;
    for (const ChartAxis& a : d.axes) {
        axes << makeAxis(a);
        lookOf(axes.last(), a);
        chart->addAxis(axes.last(), a.alignment);
    }
    // A series names its axes by their index in d.axes, and the two local lists keep the
    // description's order. With two axes, 0 and 1 are attached, while -1 or 2 is skipped.
    for (int i = 0; i < series.size(); ++i)
        for (int a : d.series.at(i).axes)
            if (a >= 0 && a < axes.size())
                series.at(i)->attachAxis(axes.at(a));
    for (int a = 0; a < axes.size(); ++a)
        scaleOf(axes.at(a), d.axes.at(a));
    return chart;
}

// Holds no state of its own, so one object can serve any number of views; everything drawn lives
// in the widget passed in.
class QtChartDrawing final : public ChartDrawing {
public:
    QWidget* createView(QWidget* parent, const ChartViewLook& look, const ChartDescription& chart) override
    {
        auto* view = new QChartView(makeChart(chart), parent);
        view->setRenderHint(QPainter::Antialiasing, look.antialiased);
        if (!look.framed)
            view->setFrameShape(QFrame::NoFrame);
        if (look.backdrop) {
            view->setBackgroundBrush(*look.backdrop);
            QPalette p = view->palette();
            p.setColor(QPalette::Window, *look.backdrop);
            p.setColor(QPalette::Base, *look.backdrop);
            view->setPalette(p);
            view->setAutoFillBackground(true);
        }
        return view;
    }

    void update(QWidget* view, const ChartDescription& chart) override
    {
        if (auto* v = qobject_cast<QChartView*>(view)) {
            // setChart does not delete the chart it replaces but leaves it to the caller. The
            // pointer is taken first, because chart() returns the new one afterwards.
            QChart* old = v->chart();
            v->setChart(makeChart(chart));
            delete old;
        }
    }

    // Empties the chart but keeps the QChart in the view, so a later update still finds one to
    // replace.
    void clear(QWidget* view) override
    {
        if (auto* v = qobject_cast<QChartView*>(view)) {
            v->chart()->removeAllSeries();
            // removeAllSeries deletes the series itself, but removeAxis gives the axis back to the
            // caller, hence the delete. The loop runs over a returned list, which removing axes
            // does not alter.
            for (QAbstractAxis* a : v->chart()->axes()) {
                v->chart()->removeAxis(a);
                delete a;
            }
        }
    }
};

} // namespace

// C linkage keeps the exported name unmangled, so it can be looked up by that name.
extern "C" Q_DECL_EXPORT Records::ChartDrawing* quenda_charts_drawing()
{
    // Built on the first call and shared by later ones; the caller must not delete it.
    static QtChartDrawing drawing;
    return &drawing;
}
