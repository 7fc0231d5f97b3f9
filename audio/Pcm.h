#pragma once
// Decoded sound: 16-bit signed samples, channels interleaved, at one sample rate.
#include <QByteArray>
#include <QVector>
#include <cstdint>

namespace Audio {

struct PcmBuffer {
    int sampleRate = 0;
    int channels = 0;
    QVector<int16_t> samples; ///< interleaved

    bool isEmpty() const { return samples.isEmpty() || channels <= 0 || sampleRate <= 0; }
    int64_t frames() const { return channels > 0 ? samples.size() / channels : 0; }
    /// Length in milliseconds (to the nearest).
    int64_t durationMs() const { return msAtFrame(frames()); }
    /// The frame that starts at the given millisecond, kept inside 0..frames().
    int64_t frameAtMs(int64_t ms) const;
    /// The millisecond at which the frame starts (to the nearest).
    int64_t msAtFrame(int64_t frame) const
    {
        return sampleRate > 0 ? (frame * 1000 + sampleRate / 2) / sampleRate : 0;
    }
    /// The bytes of frames [first, end) as little-endian 16-bit samples.
    QByteArray bytes(int64_t firstFrame, int64_t endFrame) const;
};

/// The buffer at another sample rate and channel count (libsamplerate for the rate; channels are
/// mixed down or copied). Returns the input unchanged when nothing differs, and an empty buffer
/// when the rate cannot be changed (libsamplerate fails or is missing on the machine).
PcmBuffer convertPcm(const PcmBuffer& in, int sampleRate, int channels);

} // namespace Audio
