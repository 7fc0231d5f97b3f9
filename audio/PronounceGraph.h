#pragma once
// What the pronunciation windows draw and measure, apart from the windows: the WAV header check,
// the waveform with its two measures (timing and loudness), the loudness envelopes of the chart,
// the score-history file and the gauges. Plain functions over bytes and images, so that tests and
// the fuzzers drive them without a window.
//
// Sounds are read by the fixed places of the canonical 44-byte header. A header that is not PCM,
// 8 or 16 bits, 1 or 2 channels, with block align = channels × bits / 8 and byte rate = rate ×
// block align, is not drawn at all (timing and loudness 0). Samples are read in their own format
// (8-bit ones re-centred and widened to 16 bits; the first channel of a stereo frame) from frame
// boundaries, so one sound draws alike at any rate and size. The compare-voice chart reads its
// sounds through the same header check and envelope.
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>
#include <cstdint>

namespace Pronounce {

struct WaveHeader {
    bool drawable = false;
    QString problem; ///< why not drawable
    int formatTag = 0, channels = 0, sampleRate = 0, byteRate = 0, blockAlign = 0, bits = 0;
};

/// The fixed header fields of the first 44 bytes (shorter input reads as zeros).
WaveHeader readWaveHeader(const QByteArray& head);

/// A sound as the windows read it.
struct WaveData {
    WaveHeader header;
    int64_t fileLength = 0;
    /// Data bytes from byte 44 to the file length rounded down to a multiple of 4 (the timing).
    int64_t dataBytes = 0;
    QByteArray data; ///< those bytes

    /// Too short (under 500 data bytes) or a header that cannot be drawn: nothing to show.
    bool usable() const { return header.drawable && dataBytes >= 500; }
    int64_t frames() const;
    /// The first channel of a frame on the 16-bit scale; 0 past the data.
    int sampleAt(int64_t frame) const;
    /// The sample of the frame that holds data byte offset (the frame boundary at or before it).
    int sampleAtByte(int64_t offset) const;
};

/// Sounds larger than this are read only this far (a sentence is a few hundred kilobytes).
inline constexpr int64_t kMaxSoundBytes = 64LL * 1024 * 1024;

WaveData parseWave(const QByteArray& file);
/// A missing or unreadable file reads as an empty one.
WaveData readWaveFile(const QString& path);

struct Measures {
    int32_t timing = 0;
    int32_t loudness = 0;
};

/// The waveform of the sound into the picture around its middle line in the colour (nothing drawn
/// when picture is null), with the sound's timing and loudness. Leading silence is skipped; loud
/// parts are drawn high. One point is taken every 1/4410 s.
Measures drawWaveform(QImage* picture, const WaveData& wave, const QColor& color);
Measures drawWaveformFile(QImage* picture, const QString& path, const QColor& color);

/// The bytes of one envelope window: a twentieth of the byte rate, rounded half to even.
int envelopeWindowBytes(const WaveHeader& header);

/// The loudness of one envelope window of windowBytes data bytes from data byte start: the mean of
/// the absolute values of the samples at data bytes start, start + 64, ... up to start + windowBytes
/// (windowBytes / 64 + 1 values, each read at the frame boundary at or before it; -32768 counts as
/// 32767, past the data is silence), rounded half to even. 0 for a sound that cannot be drawn.
int envelopeWindow(const WaveData& wave, int64_t start, int windowBytes);

/// The loudness envelope: one window per twentieth of a second from the first data byte, while the
/// window starts inside the data (one may start at its very end), at most 39.
QVector<int> envelope(const WaveData& wave);

/// The chart's cells: rows × series, row 1 first; labels are all empty.
struct ChartData {
    int series = 0;
    int rows = 0;
    QVector<double> values[2];
};

/// The newer windows' chart of the model (series 1) and the attempt (series 2; empty path: the
/// model alone). The attempt is brought down to the model's peak when louder. A model with nothing
/// to show leaves the chart without rows and the attempt unread.
ChartData envelopeChart(const QString& model, const QString& attempt);
ChartData envelopeChart(const WaveData& model, const WaveData* attempt);
/// The older window's chart: straight values, no scaling, a 0 after each file's last window.
ChartData olderEnvelopeChart(const QString& model, const QString& attempt);

/// The chart that the compare-voice window and the older window fill straight from the files: per
/// file a series that starts with a 0 row, then the file's envelope with its last window set to 0,
/// unscaled. A file with nothing to show ends the chart: neither it nor a later file is drawn (its
/// series keeps its 0 row). The rows are the whole twentieths of a second of the longest file drawn
/// + 2, at most 40, and never fewer than a series has written, so no file's windows are cut off.
struct StraightChart {
    QList<QList<int>> series; ///< the rows written per series, row 1 first
    int rowCount = 1;
};
StraightChart straightEnvelopeChart(const QList<const WaveData*>& files);

// --- score history ("<sound>_<from>.bin") ---

inline constexpr int kHistoryAttempts = 5;
inline constexpr int kMaxScore = 90;

/// The history as stored: element 0 the next slot, 1.. the scores by slot. At most six records are
/// read; scores are held to 0..90; the next slot is 0 while fewer than five attempts are stored and
/// 1..5 afterwards (anything else reads as 1). Empty or one-byte input gives the one-element history.
QVector<int16_t> parseScoreHistory(const QByteArray& bytes);
QByteArray scoreHistoryBytes(const QVector<int16_t>& history);

/// A gauge's value in pixels (0..90): the smaller of the two measures over the larger, × 90; 0 when
/// either is 0.
double gaugeValue(int32_t model, int32_t attempt);
/// The score kept for an attempt: the mean of the two gauges, rounded (halves to even), 0..90.
int16_t attemptScore(double timingGauge, double loudnessGauge);
/// The slot a history bar shows (bar 0 the oldest).
int slotOfBar(int nextSlot, int bar);
/// The slots of the bars from the oldest to the newest, for a history whose highest index is highest.
QList<int> barSlots(int nextSlot, int highest);

/// File names of a sentence's practice: base is the folder and sound name less its extension.
QString attemptName(const QString& base, int32_t from, int n);
QString scratchName(const QString& base, int32_t from);
QString historyName(const QString& base, int32_t from);
/// Every file of a sentence's practice: its score history, its scratch take and its five attempts.
QStringList practiceNames(const QString& base, int32_t from);

/// The sound name less its last four characters, when the name is one path component that leaves
/// a name; else empty (such a sound names no files).
QString soundBase(const QString& currentSoundName);

} // namespace Pronounce
