#pragma once
// Sound fixtures made in the test: tones, WAV bytes, MP3 and Ogg Vorbis through libsndfile's encoders,
// MP3 inside RIFF, and hand-made MPEG frames for the MP3 reader.
#include "audio/Pcm.h"

#include <QByteArray>
#include <QString>

namespace Fixtures {

/// A sine tone (amplitude 12000) of the given length.
Audio::PcmBuffer tone(int sampleRate, int channels, int ms, double hz = 440.0);
/// Canonical 16-bit PCM WAV bytes.
QByteArray wavBytes(const Audio::PcmBuffer& pcm);
/// MPEG layer III bytes (libsndfile + LAME), or empty when the encoder is missing.
QByteArray mp3Bytes(const Audio::PcmBuffer& pcm);
/// Ogg Vorbis bytes, or empty when the encoder is missing.
QByteArray oggBytes(const Audio::PcmBuffer& pcm);
/// The MP3 bytes wrapped the usual MPEG-in-WAV way: 30-byte format chunk, fact chunk, data chunk.
QByteArray mp3InRiff(const QByteArray& mp3, int sampleRate, int channels, uint32_t sampleCount);

struct Frame {
    int versionBits = 3;   ///< 3 MPEG-1, 2 MPEG-2, 0 MPEG-2.5
    int layerBits = 1;     ///< 1 layer III, 2 layer II, 3 layer I
    int bitrateIndex = 9;  ///< 128 kbit/s for MPEG-1 layer III
    int sampleRateIndex = 0;
    int padding = 0;
    int channelMode = 0;   ///< 3 single channel
    int protection = 1;    ///< 1 = no CRC
};
/// Four header bytes.
QByteArray frameHeader(const Frame& f);
/// A whole frame (header and zero payload) of the header's length.
QByteArray frameBytes(const Frame& f);
int frameLength(const Frame& f);
/// A first frame carrying a "Xing" or "Info" header with the flags and values given.
QByteArray xingFrame(const Frame& f, const QByteArray& tag, uint32_t flags, uint32_t frames, uint32_t bytes);
/// A first frame carrying a VBRI header.
QByteArray vbriFrame(const Frame& f, uint32_t bytes, uint32_t frames, uint16_t entries = 0, uint16_t entrySize = 2);
/// An ID3v2 tag of the given body size (major version 3 or 4, footer flag for v4).
QByteArray id3v2(int bodySize, int major = 3, bool footer = false);
/// A 128-byte ID3v1 tag.
QByteArray id3v1();

} // namespace Fixtures
