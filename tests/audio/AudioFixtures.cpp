/*
 * Produces sound data in memory for tests, so that no sample files are needed. tone() makes PCM
 * that can be passed on to the WAV, MP3 and Ogg Vorbis functions, and mp3InRiff() wraps finished
 * MP3 bytes. The MPEG frames are put together bit by bit instead: frameHeader() and frameLength()
 * feed frameBytes(), and the Xing and VBRI builders write their headers over its zero payload.
 * RIFF fields are little-endian and the MPEG info headers big-endian, hence the separate helpers.
 */
#include "AudioFixtures.h"

#include "audio/MemoryEncoder.h"
#include "audio/WavFile.h"

#include <cmath>

namespace Fixtures {

Audio::PcmBuffer tone(int sampleRate, int channels, int ms, double hz)
{
    Audio::PcmBuffer p;
    p.sampleRate = sampleRate;
    p.channels = channels;
    // Widened before multiplying, since 44100 Hz times 60000 ms would overflow 32 bits. The
    // division drops a part frame: 1 ms at 11025 Hz gives 11 frames.
    const int64_t frames = int64_t(sampleRate) * ms / 1000;
    p.samples.resize(frames * channels);
    // Samples are interleaved, and each channel of a frame gets the same value.
    for (int64_t f = 0; f < frames; ++f)
        for (int c = 0; c < channels; ++c)
            p.samples[f * channels + c] = int16_t(12000 * std::sin(2 * M_PI * hz * f / sampleRate));
    return p;
}

QByteArray wavBytes(const Audio::PcmBuffer& pcm)
{
    const QByteArray data = pcm.bytes(0, pcm.frames());
    return Audio::canonicalWavHeader(pcm.sampleRate, pcm.channels, 16, uint32_t(data.size())) + data;
}

namespace {

void be32(QByteArray& b, uint32_t v)
{
    for (int i = 3; i >= 0; --i)
        b.append(char((v >> (8 * i)) & 0xff));
}
void be16(QByteArray& b, uint16_t v)
{
    b.append(char(v >> 8));
    b.append(char(v & 0xff));
}

} // namespace

QByteArray mp3Bytes(const Audio::PcmBuffer& pcm)
{
    return Audio::encodeInMemory(pcm, Audio::EncodedFormat::Mp3);
}

QByteArray oggBytes(const Audio::PcmBuffer& pcm)
{
    return Audio::encodeInMemory(pcm, Audio::EncodedFormat::OggVorbis);
}

QByteArray mp3InRiff(const QByteArray& mp3, int sampleRate, int channels, uint32_t sampleCount)
{
    // The 70 bytes are 12 for RIFF and WAVE, 38 for the format chunk, 12 for the fact chunk and 8
    // for the head of the data chunk.
    QByteArray h(70, '\0');
    h.replace(0, 4, "RIFF");
    h.replace(8, 8, "WAVEfmt ");
    Audio::writeLe32(h, 16, 30);
    // Two 16-bit fields in one write: format tag 0x55 (MPEG layer III) in the low half and
    // channels in the high half, so stereo gives 0x00020055.
    Audio::writeLe32(h, 20, 0x55u | (uint32_t(channels) << 16));
    Audio::writeLe32(h, 24, uint32_t(sampleRate));
    Audio::writeLe32(h, 28, 16000);
    Audio::writeLe32(h, 32, 1u | (0u << 16)); // block align 1, bits 0
    Audio::writeLe32(h, 36, 12u | (1u << 16)); // cbSize 12, wID 1
    Audio::writeLe32(h, 40, 2u);               // fdwFlags
    // 417 bytes is the unpadded frame length at 128 kbit/s and 44100 Hz: 144 * 128000 / 44100,
    // rounded down.
    Audio::writeLe32(h, 44, 417u | (1u << 16)); // nBlockSize, nFramesPerBlock
    h[48] = char(0x71); h[49] = char(0x05);    // nCodecDelay
    h.replace(50, 4, "fact");
    Audio::writeLe32(h, 54, 4);
    Audio::writeLe32(h, 58, sampleCount);
    h.replace(62, 4, "data");
    Audio::writeLe32(h, 66, uint32_t(mp3.size()));
    QByteArray out = h + mp3;
    // Written last because it counts the whole file less the first 8 bytes.
    Audio::writeLe32(out, 4, uint32_t(out.size() - 8));
    return out;
}

QByteArray frameHeader(const Frame& f)
{
    QByteArray h(4, '\0');
    h[0] = char(0xff);
    // The top three bits complete the 11-bit sync word. A default Frame gives the header FF FB 90
    // 00.
    h[1] = char(0xe0 | (f.versionBits << 3) | (f.layerBits << 1) | f.protection);
    h[2] = char((f.bitrateIndex << 4) | (f.sampleRateIndex << 2) | (f.padding << 1));
    h[3] = char(f.channelMode << 6);
    return h;
}

// Needs versionBits 0, 2 or 3, layerBits 1 to 3 and sampleRateIndex 0 to 2; version 1 has rate 0
// in the table and would divide by zero.
int frameLength(const Frame& f)
{
    static const int br1[3][16] = {
        {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448, 0},
        {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 0},
        {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0}};
    static const int br2[3][16] = {
        {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256, 0},
        {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0},
        {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0}};
    static const int sr[4][3] = {{11025, 12000, 8000}, {0, 0, 0}, {22050, 24000, 16000}, {44100, 48000, 32000}};
    const int layer = 4 - f.layerBits;
    const bool m1 = f.versionBits == 3;
    const int bitrate = (m1 ? br1 : br2)[layer - 1][f.bitrateIndex] * 1000;
    const int rate = sr[f.versionBits][f.sampleRateIndex];
    if (layer == 1)
        return (12 * bitrate / rate + f.padding) * 4;
    if (layer == 2 || m1)
        return 144 * bitrate / rate + f.padding;
    // MPEG-2 and 2.5 layer III frames hold 576 samples, not 1152, so the factor is halved.
    return 72 * bitrate / rate + f.padding;
}

QByteArray frameBytes(const Frame& f)
{
    QByteArray b = frameHeader(f);
    b.append(QByteArray(frameLength(f) - 4, '\0'));
    return b;
}

QByteArray xingFrame(const Frame& f, const QByteArray& tag, uint32_t flags, uint32_t frames, uint32_t bytes)
{
    QByteArray b = frameBytes(f);
    // The header follows the side information, whose size depends on version and channels. In
    // MPEG-1 stereo it starts at 4 + 32 = 36.
    const int side = f.versionBits == 3 ? (f.channelMode == 3 ? 17 : 32) : (f.channelMode == 3 ? 9 : 17);
    QByteArray x = tag;
    be32(x, flags);
    // Optional fields are present only when flagged, in this fixed order; with all four flags the
    // header is 120 bytes.
    if (flags & 1)
        be32(x, frames);
    if (flags & 2)
        be32(x, bytes);
    if (flags & 4)
        x.append(QByteArray(100, '\x01'));
    if (flags & 8)
        be32(x, 50);
    b.replace(4 + side, x.size(), x);
    return b;
}

QByteArray vbriFrame(const Frame& f, uint32_t bytes, uint32_t frames, uint16_t entries, uint16_t entrySize)
{
    // Unlike Xing, VBRI stands at offset 36 for every version and channel mode.
    QByteArray b = frameBytes(f);
    QByteArray v("VBRI");
    be16(v, 1);
    be16(v, 0);
    be16(v, 75);
    be32(v, bytes);
    be32(v, frames);
    be16(v, entries);
    be16(v, 1);
    be16(v, entrySize);
    be16(v, 1);
    v.append(QByteArray((entries + 1) * entrySize, '\x02'));
    if (36 + v.size() > b.size())
        b.resize(36 + v.size()); // the caller wants a frame too short for its table
    b.replace(36, v.size(), v);
    return b;
}

QByteArray id3v2(int bodySize, int major, bool footer)
{
    QByteArray t("ID3");
    t.append(char(major)).append(char(0)).append(char(footer ? 0x10 : 0));
    // The size is stored as four groups of 7 bits and leaves out the header and footer: 300
    // becomes 0, 0, 2, 44. Bodies must stay below 2^28 bytes.
    t.append(char((bodySize >> 21) & 0x7f)).append(char((bodySize >> 14) & 0x7f));
    t.append(char((bodySize >> 7) & 0x7f)).append(char(bodySize & 0x7f));
    t.append(QByteArray(bodySize, 'x'));
    if (footer)
        t.append("3DI" + QByteArray(7, '\0'));
    return t;
}

QByteArray id3v1()
{
    QByteArray t("TAG");
    t.append(QByteArray(125, ' '));
    return t;
}

} // namespace Fixtures
