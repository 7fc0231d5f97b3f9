#pragma once
// The charts the learner sees (progress, pronunciation, voice comparison), described as plain values
// and drawn by the "charts" program module (records/charts), which is opened on first use: the chart
// library and the OpenGL libraries below it then cost nothing at start. Header-only: the module
// includes it without linking the program. Windows reach the module through records/Charts.h.
#include <QBrush>
#include <QColor>
#include <QFont>
#include <QList>
#include <QMargins>
#include <QPen>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <optional>

class QWidget;

namespace Records {

/// A scale along one side of the plot. Unset look values keep the chart library's own.
struct ChartAxis {
    enum Kind { Value, Category };
    Kind kind = Value;
    Qt::Alignment alignment = Qt::AlignBottom;
    bool visible = true;
    QStringList categories; ///< Category: one label per row, rich text
    std::optional<double> minimum, maximum; ///< Value: the range, set once the series are attached
    QString labelFormat; ///< Value: printf-like, e.g. "%d"; empty keeps the default
    bool labelsVisible = true;
    std::optional<QColor> labelsColour;
    std::optional<QFont> labelsFont;
    QString title;
    bool gridVisible = true;
    std::optional<QColor> gridColour;
    int tickCount = 0; ///< Value: 0 keeps the default
    bool niceNumbers = false; ///< Value: rounds range and ticks after both are set
    double tickInterval = 0; ///< Value: > 0 puts a tick every interval from tickAnchor
    double tickAnchor = 0;
};

/// One set of bars of a bar series: a value per row.
struct ChartBarSet {
    QString name;
    QList<double> values;
    QBrush brush;
    QPen pen;
    QColor labelColour;
    QFont labelFont;
};

/// A line, a filled area under a line, or bars side by side per row.
struct ChartSeries {
    enum Kind { Line, Area, Bars };
    Kind kind = Line;
    QString name; ///< shown in the legend
    std::optional<QPen> pen;
    std::optional<QBrush> brush; ///< Area
    QList<QPointF> points; ///< Line; Area: its upper edge
    QList<ChartBarSet> sets; ///< Bars
    /// Value labels: of each point (Line), of each bar (Bars).
    bool labelsVisible = false;
    QString labelsFormat; ///< "@yPoint" (Line) or "@value" (Bars) style; empty keeps the default
    std::optional<QColor> labelsColour; ///< Line
    std::optional<QFont> labelsFont; ///< Line
    bool labelsClipping = true; ///< Line
    bool labelsOutsideEnd = false; ///< Bars: above the bar's end
    int labelsPrecision = -1; ///< Bars: significant digits, -1 keeps the default
    QList<int> axes; ///< indexes into ChartDescription::axes the series is drawn against
};

/// A whole chart: its look, its scales and its series, in the order they are added.
struct ChartDescription {
    std::optional<QBrush> background;
    std::optional<qreal> backgroundRoundness;
    std::optional<QMargins> margins;
    bool legendVisible = true;
    Qt::Alignment legendAlignment = Qt::AlignTop;
    QList<ChartAxis> axes;
    QList<ChartSeries> series;
};

/// The view's own look around the chart.
struct ChartViewLook {
    bool antialiased = true;
    bool framed = true;
    std::optional<QColor> backdrop; ///< fills the view behind the chart
};

/// Draws charts into views it makes; served by the module's entry `quenda_charts_drawing`.
class ChartDrawing {
public:
    virtual ~ChartDrawing() = default;
    /// A new chart view, a child of `parent`, drawing `chart`.
    virtual QWidget* createView(QWidget* parent, const ChartViewLook& look, const ChartDescription& chart) = 0;
    /// Draws `chart` in a view made by createView, in place of what it drew before.
    virtual void update(QWidget* view, const ChartDescription& chart) = 0;
    /// Takes every series and scale off the view's chart; its look stays.
    virtual void clear(QWidget* view) = 0;
};

} // namespace Records
