// Charts drawn through the real chart module (modules/libquenda-charts.so with Qt Charts), checked
// on the drawn pixels, and the message that stands in a chart's place when the module is missing.
#include "TestEnv.h"

#include "platform/ProgramModule.h"
#include "records/Charts.h"

#include <QChart>
#include <QChartView>
#include <QCoreApplication>
#include <QLabel>
#include <QWidget>

using namespace Records;

namespace {

// Builds a small chart description of three bars and a flat line, has the chart module draw it in
// a real window, and counts pixels of the two series' exact colours in the plot area. The same
// view is then given a description without bars and finally cleared, so each step is checked
// against what the one before left. The second test points the module name at a library that is
// not installed and expects a label in place of the chart.
const QColor kBars(0, 170, 60);
const QColor kLine(220, 30, 30);

ChartDescription barsAndLine(bool withBars)
{
    ChartDescription d;
    d.background = QBrush(Qt::white);
    d.legendVisible = false;
    ChartAxis x;
    x.kind = ChartAxis::Category;
    x.categories = {"a", "b", "c"};
    ChartAxis y;
    y.alignment = Qt::AlignLeft;
    y.minimum = 0;
    y.maximum = 10;
    // Each category is one unit wide and centred on 0, 1 or 2, so a range of -0.5 to 2.5 puts the
    // point at x = 1 over the middle of "b".
    ChartAxis linear; // the line's own scale, matched to the bars' middles
    linear.minimum = -0.5;
    linear.maximum = 2.5;
    linear.visible = false;
    d.axes = {x, y, linear};
    if (withBars) {
        ChartSeries bars;
        bars.kind = ChartSeries::Bars;
        bars.sets = {{"set", {4, 8, 6}, QBrush(kBars), QPen(kBars), Qt::black, QFont()}};
        bars.axes = {0, 1};
        d.series << bars;
    }
    ChartSeries line;
    line.pen = QPen(kLine, 5);
    line.points = {{0, 9}, {1, 9}, {2, 9}};
    line.axes = {2, 1};
    d.series << line;
    return d;
}

/// Pixels of exactly `colour` in the view's plot area, and their highest row.
struct Found {
    int count = 0;
    // Stays -1 when nothing matches, which would compare as higher than any real row, so check the
    // count as well.
    int top = -1;
};

Found pixelsOf(QWidget* view, const QColor& colour)
{
    auto* chartView = qobject_cast<QChartView*>(view);
    const QRect plot = chartView->chart()->plotArea().toRect();
    const QImage shot = view->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // The plot area is in logical pixels but the grab is in device pixels: at a ratio of 2, the
    // point (10, 20) is read at (20, 40). The count is therefore of logical pixels.
    const qreal scale = shot.devicePixelRatio();
    Found f;
    for (int y = plot.top(); y <= plot.bottom(); ++y)
        for (int x = plot.left(); x <= plot.right(); ++x)
            if (shot.pixelColor(int(x * scale), int(y * scale)) == colour) {
                ++f.count;
                // Rows are scanned downwards, so the first match is the highest.
                if (f.top < 0)
                    f.top = y;
            }
    return f;
}

TEST(ChartModuleTest, TheModuleDrawsTheSeriesInThePlotAreaAndRedrawsOnUpdate)
{
    QString error;
    ASSERT_NE(chartDrawing(&error), nullptr) << error.toStdString();
    QWidget window;
    window.resize(400, 300);
    QWidget* view = createChartView(&window, ChartViewLook{}, barsAndLine(true));
    ASSERT_NE(qobject_cast<QChartView*>(view), nullptr) << "a chart view of the module, not the message";
    EXPECT_EQ(view->parentWidget(), &window);
    view->setGeometry(0, 0, 400, 300);
    window.show();
    // Lets the pending show and layout events run before the plot area is read.
    QCoreApplication::processEvents();

    const Found bars = pixelsOf(view, kBars);
    const Found line = pixelsOf(view, kLine);
    EXPECT_GT(bars.count, 2000) << "three filled bars";
    EXPECT_GT(line.count, 300) << "a thick line across the plot";
    EXPECT_LT(line.top, bars.top) << "the line at 9 stands above the highest bar at 8";

    updateChartView(view, barsAndLine(false));
    QCoreApplication::processEvents();
    EXPECT_EQ(pixelsOf(view, kBars).count, 0) << "the bars are gone with the new description";
    EXPECT_GT(pixelsOf(view, kLine).count, 300);
    // One series left shows that an update replaces the old series instead of adding to them.
    EXPECT_EQ(qobject_cast<QChartView*>(view)->chart()->series().size(), 1);

    chartDrawing()->clear(view);
    QCoreApplication::processEvents();
    EXPECT_TRUE(qobject_cast<QChartView*>(view)->chart()->series().isEmpty());
    EXPECT_TRUE(qobject_cast<QChartView*>(view)->chart()->axes().isEmpty());
    EXPECT_EQ(pixelsOf(view, kLine).count, 0);
}

TEST(ChartModuleTest, WithoutTheModuleTheMessageStandsInTheChartsPlace)
{
    const QByteArray kept = chartModuleName();
    chartModuleName() = "charts-not-installed";
    QString error;
    EXPECT_EQ(chartDrawing(&error), nullptr);
    EXPECT_TRUE(error.contains("libquenda-charts-not-installed.so")) << error.toStdString();
    QWidget window;
    QWidget* view = createChartView(&window, ChartViewLook{}, barsAndLine(true));
    // Put back before the assertion below, which could leave the test early and let the false name
    // reach later tests.
    chartModuleName() = kept;
    auto* message = qobject_cast<QLabel*>(view);
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->parentWidget(), &window);
    EXPECT_EQ(message->text(), Platform::missingModuleMessage(error));
    updateChartView(view, barsAndLine(false)); // the module is there again: the message stays, nothing breaks
    EXPECT_EQ(message->text(), Platform::missingModuleMessage(error));
}

} // namespace
