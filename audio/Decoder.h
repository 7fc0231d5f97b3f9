#pragma once
// Turns a sound file into PCM: PCM WAV through libsndfile, MPEG audio (plain or inside RIFF) through
// libmpg123, Ogg Vorbis through libvorbisfile. The kind is taken from the bytes, not the name.
// Failures carry the converter's status codes, so one table of messages serves both.
#include "audio/Pcm.h"

#include <QByteArray>
#include <QString>

namespace Audio {

enum class SoundKind { Unknown, PcmWave, MpegInRiff, OtherRiff, BadWave, Ogg, Mpeg };

namespace DecodeStatus {
inline constexpr int Ok = 0;
inline constexpr int NoDecoder = 20;        ///< the system library for this kind is missing (detail: which)
inline constexpr int NotWav = 23;           ///< a RIFF file whose header cannot be true
inline constexpr int OggFirstPage = 24;
inline constexpr int OggInitialHeader = 25;
inline constexpr int NotVorbis = 26;
inline constexpr int CorruptSecondaryHeader = 27;
inline constexpr int OggHeadersTruncated = 28;
inline constexpr int CannotOpenInput = 41;
inline constexpr int NotOpenableVorbis = 43;
inline constexpr int InvalidMpeg = 49;
} // namespace DecodeStatus

struct DecodeResult {
    int status = DecodeStatus::Ok;
    SoundKind kind = SoundKind::Unknown;
    PcmBuffer pcm;
    QString detail; ///< the decoder's own words, for traces
};

/// What the bytes look like (the first few hundred bytes are enough for all but RIFF).
SoundKind sniffSound(const QByteArray& bytes);

DecodeResult decodeBytes(const QByteArray& bytes);
DecodeResult decodeFile(const QString& path);

} // namespace Audio
