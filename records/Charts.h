#pragma once
// The program's side of the chart drawing: the "charts" module opened on first use, and a chart
// view that becomes the learner's message when the module is missing, so the window still opens.
#include "records/ChartDrawing.h"

#include <QByteArray>

namespace Records {

/// The chart module's drawing; nullptr when it is missing, with the reason in `error`.
ChartDrawing* chartDrawing(QString* error = nullptr);

/// The module's name (modules/libquenda-<name>.so). Tests name a missing one to see windows without it.
QByteArray& chartModuleName();

/// A chart view, a child of `parent`, drawing `chart`; without the module, a label with the message
/// that says a part of the program is missing, in the view's place.
QWidget* createChartView(QWidget* parent, const ChartViewLook& look, const ChartDescription& chart = {});

/// Draws `chart` in `view`, made by createChartView; nothing where the message stands instead.
void updateChartView(QWidget* view, const ChartDescription& chart);

} // namespace Records
