#pragma once
// Encodes PCM into the bytes of a sound file kept in memory (libsndfile's encoders over virtual I/O),
// for sounds made on the spot: test fixtures and benchmark inputs.
#include "audio/Pcm.h"

#include <QByteArray>

namespace Audio {

enum class EncodedFormat {
    Mp3,       ///< MPEG layer III (libsndfile with LAME)
    OggVorbis,
};

/// The file bytes of the sound in the given format, or empty when libsndfile has no encoder for it
/// (or is missing on the machine).
QByteArray encodeInMemory(const PcmBuffer& pcm, EncodedFormat format);

} // namespace Audio
