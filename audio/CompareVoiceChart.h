#pragma once
// The loudness envelopes of the compare-voice chart: the envelope of the pronunciation windows
// (`PronounceGraph.h`: the same header check, sample reading and windows), filled straight into
// the chart like the older pronunciation window's. Loud parts are high in every format.
#include "audio/PronounceGraph.h"

#include <QByteArray>
#include <QList>

namespace Audio {

/// The chart's data: a series per file drawn, each a list of row values from row 1 on, and the
/// rows the chart shows (the most any drawn file has).
using CompareChartData = Pronounce::StraightChart;

/// The compare-voice chart of the model and, when withVoice, the learner's recording: each series
/// starts with a 0 row, then one row per twentieth of a second, at most 40 rows with the last row
/// written set to 0. A file shorter than 500 data bytes or with a header that cannot be read ends
/// the drawing: neither it nor a later file is drawn (its series keeps its 0 row).
CompareChartData compareVoiceChart(const QByteArray& model, const QByteArray& voice, bool withVoice);

/// The earlier chart of one file: the span taken from thisSet (3, 2 or 1) as fractions of the byte
/// rate, no 0 row at the end.
QList<int> earlierCompareChart(const QByteArray& file, int thisSet);

} // namespace Audio
