/*
 * Reads the header of a WAV file and builds WAV files from PCM samples. parseWav() walks the
 * chunks up to the sound data and then checks the format fields, leaving either valid set or a
 * problem text. Writing puts the 44-byte header from canonicalWavHeader() in front of the sample
 * bytes. Both directions go through the little-endian helpers, so the byte order of the machine
 * does not matter.
 */
#include "audio/WavFile.h"

#include "platform/SafeSave.h"

namespace Audio {

// Bytes outside the array count as zero, so a short file gives a smaller number instead of a bad
// access.
uint32_t readLe32(const QByteArray& b, int64_t offset)
{
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) {
        const int64_t p = offset + i;
        v = (v << 8) | ((p >= 0 && p < b.size()) ? uint8_t(b[p]) : 0u);
    }
    return v;
}

uint16_t readLe16(const QByteArray& b, int64_t offset)
{
    uint16_t v = 0;
    for (int i = 1; i >= 0; --i) {
        const int64_t p = offset + i;
        v = uint16_t((v << 8) | ((p >= 0 && p < b.size()) ? uint8_t(b[p]) : 0u));
    }
    return v;
}

// Grows the array with zeros when the field lies past its end; the offset must not be negative.
void writeLe32(QByteArray& b, int64_t offset, uint32_t v)
{
    if (b.size() < offset + 4)
        b.resize(offset + 4, '\0');
    for (int i = 0; i < 4; ++i)
        b[offset + i] = char((v >> (8 * i)) & 0xff);
}

WavInfo parseWav(const QByteArray& file)
{
    WavInfo w;
    if (file.size() < 12 || !file.startsWith("RIFF") || file.mid(8, 4) != "WAVE") {
        w.problem = QStringLiteral("not a RIFF WAVE file");
        return w;
    }
    w.isRiffWave = true;
    bool haveFmt = false;
    int64_t pos = 12;
    while (pos + 8 <= file.size()) {
        const QByteArray id = file.mid(pos, 4);
        // Held in 64 bits, so that adding a size near 4 GB to the position cannot overflow.
        const int64_t size = readLe32(file, pos + 4);
        const int64_t body = pos + 8;
        if (id == "fmt ") {
            if (size < 16 || body + 16 > file.size()) {
                w.problem = QStringLiteral("format chunk too short");
                return w;
            }
            w.formatTag = readLe16(file, body);
            w.channels = readLe16(file, body + 2);
            // Clearing the top bit keeps the int from turning negative.
            w.sampleRate = int(readLe32(file, body + 4) & 0x7fffffff);
            w.byteRate = int(readLe32(file, body + 8) & 0x7fffffff);
            w.blockAlign = readLe16(file, body + 12);
            w.bitsPerSample = readLe16(file, body + 14);
            haveFmt = true;
        } else if (id == "data") {
            if (!haveFmt) {
                w.problem = QStringLiteral("data before the format chunk");
                return w;
            }
            w.dataOffset = body;
            // A file cut short gives what is there: 1000 bytes announced with 400 left makes 400.
            w.dataSize = std::min<int64_t>(size, file.size() - body);
            break;
        }
        // RIFF pads chunks to an even length: a body at 20 with size 5 puts the next chunk at 26.
        pos = body + size + (size & 1);
    }
    if (!haveFmt) {
        w.problem = QStringLiteral("no format chunk");
        return w;
    }
    // Zero can mean "not found", because the first chunk body begins at 20.
    if (w.dataOffset == 0) {
        w.problem = QStringLiteral("no data chunk");
        return w;
    }
    if (w.channels < 1 || w.channels > 8) {
        w.problem = QStringLiteral("impossible channel count %1").arg(w.channels);
        return w;
    }
    if (w.sampleRate < 1000 || w.sampleRate > 384000) {
        w.problem = QStringLiteral("impossible sample rate %1").arg(w.sampleRate);
        return w;
    }
    // Tags 1 (PCM) and 3 (float) are checked for consistency; other tags pass as valid without it.
    if (w.formatTag == 1 || w.formatTag == 3) {
        const bool bitsOk = w.formatTag == 1
            ? (w.bitsPerSample == 8 || w.bitsPerSample == 16 || w.bitsPerSample == 24 || w.bitsPerSample == 32)
            : (w.bitsPerSample == 32 || w.bitsPerSample == 64);
        if (!bitsOk) {
            w.problem = QStringLiteral("impossible bits per sample %1").arg(w.bitsPerSample);
            return w;
        }
        const int align = w.channels * w.bitsPerSample / 8;
        if (w.blockAlign != align || w.byteRate != align * w.sampleRate) {
            w.problem = QStringLiteral("block align or byte rate do not match the format");
            return w;
        }
    }
    w.valid = true;
    return w;
}

QByteArray canonicalWavHeader(int sampleRate, int channels, int bitsPerSample, uint32_t dataBytes)
{
    QByteArray h(44, '\0');
    const int align = channels * bitsPerSample / 8;
    h.replace(0, 4, "RIFF");
    // The RIFF size leaves out its own first 8 bytes: 44 - 8 = 36.
    writeLe32(h, 4, dataBytes + 36);
    h.replace(8, 8, "WAVEfmt ");
    writeLe32(h, 16, 16);
    // One write covers two 16-bit fields, the format tag 1 and the channel count.
    writeLe32(h, 20, 1u | (uint32_t(channels) << 16));
    writeLe32(h, 24, uint32_t(sampleRate));
    writeLe32(h, 28, uint32_t(sampleRate * align));
    writeLe32(h, 32, uint32_t(align) | (uint32_t(bitsPerSample) << 16));
    h.replace(36, 4, "data");
    writeLe32(h, 40, dataBytes);
    return h;
}

QByteArray wavFileBytes(const PcmBuffer& pcm, int bitsPerSample)
{
    QByteArray data;
    if (bitsPerSample == 8) {
        data.resize(pcm.samples.size());
        // Eight-bit WAV samples are unsigned: -32768 becomes 0, 0 becomes 128 and 32767 becomes
        // 255.
        for (qsizetype i = 0; i < pcm.samples.size(); ++i)
            data[i] = char(uint8_t((pcm.samples[i] >> 8) + 128));
    } else {
        // Any size other than 8 is written as 16 bits, and the header has to say so.
        bitsPerSample = 16;
        data = pcm.bytes(0, pcm.frames());
    }
    data.prepend(canonicalWavHeader(pcm.sampleRate, pcm.channels, bitsPerSample, uint32_t(data.size())));
    return data;
}

bool writeWavFile(const QString& path, const PcmBuffer& pcm, int bitsPerSample, QString* error)
{
    return Platform::writeFileAtomically(path, wavFileBytes(pcm, bitsPerSample), error);
}

} // namespace Audio
