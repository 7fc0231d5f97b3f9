#pragma once
// The loudness envelopes of the compare-voice chart: one value per twentieth of a second of a PCM
// WAV file read by the canonical header's fixed places (data from byte 44 on). Only a plain PCM
// header with 8 or 16 bits, one or two channels and a byte rate of rate x block align is read;
// samples are read in their format at sample boundaries (8 bits re-centred to the 16-bit scale), so
// the same sound draws alike at any of these formats and loud parts are always high.
#include <QByteArray>
#include <QList>

namespace Audio {

struct EnvelopeFormat {
    bool ok = false;
    int channels = 0, bitsPerSample = 0, sampleRate = 0, byteRate = 0, blockAlign = 0;
};

/// The header's format, ok only when the envelope can be read from it.
EnvelopeFormat envelopeFormat(const QByteArray& wav);

/// The mean loudness of the window of windowBytes data bytes starting at data byte start: the
/// absolute values of the first channel's samples at data bytes start, start + 64, ... up to
/// start + windowBytes (each taken at the sample boundary at or before it), averaged and rounded
/// half to even. Bytes past the end of the file are silence.
int envelopeWindowValue(const QByteArray& wav, const EnvelopeFormat& format, qint64 start, int windowBytes);

/// The chart's data: a series per file drawn, each a list of row values from row 1 on.
struct CompareChartData {
    QList<QList<int>> series;
    int rowCount = 0; ///< rows the chart shows: the most any drawn file has
};

/// The compare-voice chart of the model and, when withVoice, the learner's recording: each series
/// starts with a 0 row, then one row per twentieth of a second, at most 40 rows with the last row
/// written set to 0. A file shorter than 500 data bytes or with a header that cannot be read ends
/// the drawing: neither it nor a later file is drawn (its series keeps its 0 row).
CompareChartData compareVoiceChart(const QByteArray& model, const QByteArray& voice, bool withVoice);

/// The earlier chart of one file: the span taken from thisSet (3, 2 or 1) as fractions of the byte
/// rate, no 0 row at the end.
QList<int> earlierCompareChart(const QByteArray& file, int thisSet);

} // namespace Audio
