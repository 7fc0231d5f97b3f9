#pragma once
// RIFF WAVE reading and writing. Reading walks the chunks and refuses a header whose fields cannot be
// true; writing always makes the canonical 44-byte header that the rest of the program expects.
#include "audio/Pcm.h"

#include <QByteArray>
#include <QString>

namespace Audio {

struct WavInfo {
    bool isRiffWave = false;    ///< "RIFF" .... "WAVE" at the start
    bool valid = false;         ///< a format chunk and a data chunk with believable fields
    QString problem;            ///< why not valid
    int formatTag = 0;          ///< 1 PCM, 3 float, 0x55 MPEG layer III, 0x50 MPEG
    int channels = 0;
    int sampleRate = 0;
    int byteRate = 0;
    int blockAlign = 0;
    int bitsPerSample = 0;
    int64_t dataOffset = 0;     ///< 0-based offset of the data chunk's bytes
    int64_t dataSize = 0;       ///< bytes of data present in the file (a too-large size is cut)
};

/// Reads the chunk list of a RIFF WAVE file held in memory.
WavInfo parseWav(const QByteArray& file);

/// The canonical 44-byte PCM header.
QByteArray canonicalWavHeader(int sampleRate, int channels, int bitsPerSample, uint32_t dataBytes);

/// The buffer as the bytes of a canonical PCM WAV file (16 or 8 bits).
QByteArray wavFileBytes(const PcmBuffer& pcm, int bitsPerSample = 16);

/// Writes the buffer as a canonical PCM WAV file (16 or 8 bits) through a temporary file renamed into
/// place. False with the reason when the file cannot be written.
bool writeWavFile(const QString& path, const PcmBuffer& pcm, int bitsPerSample = 16,
                  QString* error = nullptr);

/// Little-endian readers over a byte array; bytes past its end read as 0.
uint32_t readLe32(const QByteArray& b, int64_t offset);
uint16_t readLe16(const QByteArray& b, int64_t offset);
void writeLe32(QByteArray& b, int64_t offset, uint32_t v);

} // namespace Audio
