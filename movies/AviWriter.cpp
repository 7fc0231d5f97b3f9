/*
 * Builds a Motion-JPEG AVI file in memory, with little-endian numbers throughout. Chunks are made
 * from the inside out, because a chunk's size is written ahead of its data and so needs the data
 * finished. The headers come first, then picture and sound chunks are appended in turn while an
 * index entry is recorded for each, and one RIFF chunk wraps the whole.
 */
#include "movies/AviWriter.h"

namespace Movies {

namespace {

void le32(QByteArray& b, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b += char((v >> (8 * i)) & 0xff);
}

void le16(QByteArray& b, uint16_t v)
{
    b += char(v & 0xff);
    b += char(v >> 8);
}

// The size field holds the length without the padding byte, which only keeps the next chunk on an
// even offset: 3 data bytes give a size of 3 and 12 bytes in all. The id must have at least four
// characters.
QByteArray chunk(const char* id, const QByteArray& data)
{
    QByteArray b(id, 4);
    le32(b, uint32_t(data.size()));
    b += data;
    if (data.size() % 2)
        b += '\0';
    return b;
}

QByteArray list(const char* type, const QByteArray& data)
{
    return chunk("LIST", QByteArray(type, 4) + data);
}

} // namespace

QByteArray aviBytes(const AviMovie& m)
{
    const uint32_t frames = uint32_t(m.frames.size());
    // A rate of zero or less counts as 1, since the rate is a divisor below.
    const int fps = std::max(1, m.framesPerSecond);
    // Rounds down: 22050 samples at 4 frames per second give 5512 per frame, and the last frame
    // picks up what is left over.
    const uint32_t samplesPerFrame = uint32_t(m.sampleRate / fps);
    uint32_t largest = 0;
    for (const QByteArray& f : m.frames)
        largest = std::max(largest, uint32_t(f.size()));

    QByteArray avih;
    le32(avih, uint32_t(1000000 / fps));
    // Upper estimate of bytes per second: every frame as big as the largest, plus two bytes per
    // sample.
    le32(avih, uint32_t(largest * fps + m.sampleRate * 2));
    le32(avih, 0);
    le32(avih, 0x10); // has an index
    le32(avih, frames);
    le32(avih, 0);
    le32(avih, 2);
    le32(avih, largest + samplesPerFrame * 2);
    le32(avih, uint32_t(m.size.width()));
    le32(avih, uint32_t(m.size.height()));
    for (int i = 0; i < 4; ++i)
        le32(avih, 0);

    QByteArray vh("vidsMJPG", 8);
    le32(vh, 0);
    le16(vh, 0);
    le16(vh, 0);
    le32(vh, 0);
    le32(vh, 1);
    le32(vh, uint32_t(fps));
    le32(vh, 0);
    le32(vh, frames);
    le32(vh, largest);
    le32(vh, 0xffffffffu);
    le32(vh, 0);
    le16(vh, 0);
    le16(vh, 0);
    le16(vh, uint16_t(m.size.width()));
    le16(vh, uint16_t(m.size.height()));
    QByteArray vf;
    le32(vf, 40);
    le32(vf, uint32_t(m.size.width()));
    le32(vf, uint32_t(m.size.height()));
    le16(vf, 1);
    le16(vf, 24);
    vf += QByteArray("MJPG", 4);
    le32(vf, uint32_t(m.size.width() * m.size.height() * 3));
    for (int i = 0; i < 4; ++i)
        le32(vf, 0);

    QByteArray ah("auds", 4);
    le32(ah, 0);
    le32(ah, 0);
    le16(ah, 0);
    le16(ah, 0);
    le32(ah, 0);
    le32(ah, 2);                          // scale: the block
    le32(ah, uint32_t(m.sampleRate * 2)); // rate: bytes per second
    le32(ah, 0);
    // Length in units of the 2-byte scale above, hence samples and not bytes.
    le32(ah, uint32_t(m.samples.size()));
    le32(ah, samplesPerFrame * 2);
    le32(ah, 0xffffffffu);
    le32(ah, 2);
    for (int i = 0; i < 4; ++i)
        le16(ah, 0);
    QByteArray af;
    le16(af, 1);
    le16(af, 1);
    le32(af, uint32_t(m.sampleRate));
    le32(af, uint32_t(m.sampleRate * 2));
    le16(af, 2);
    le16(af, 16);
    le16(af, 0);

    const QByteArray hdrl = list("hdrl", chunk("avih", avih) + list("strl", chunk("strh", vh) + chunk("strf", vf))
                                             + list("strl", chunk("strh", ah) + chunk("strf", af)));

    // Starts with its list type so that index offsets count from there; the first chunk is at
    // offset 4. It is therefore wrapped with chunk() at the end, as list() would add the type
    // twice.
    QByteArray movi("movi", 4);
    QByteArray idx;
    auto add = [&](const char* id, const QByteArray& data) {
        idx += QByteArray(id, 4);
        le32(idx, 0x10);
        // Must be read before the chunk is appended, so that it points at the chunk's own header.
        le32(idx, uint32_t(movi.size()));
        le32(idx, uint32_t(data.size()));
        movi += chunk(id, data);
    };
    qsizetype sample = 0;
    for (uint32_t i = 0; i < frames; ++i) {
        add("00dc", m.frames[i]);
        // The last frame takes all remaining samples, so sound longer than the pictures is kept.
        // If the sound ends early, later frames get no sound chunk.
        const qsizetype end = (i + 1 == frames) ? m.samples.size()
                                                : std::min<qsizetype>(m.samples.size(), sample + samplesPerFrame);
        if (end > sample) {
            QByteArray pcm;
            pcm.reserve((end - sample) * 2);
            for (qsizetype s = sample; s < end; ++s)
                le16(pcm, uint16_t(m.samples[s]));
            add("01wb", pcm);
            sample = end;
        }
    }
    QByteArray body = QByteArray("AVI ", 4) + hdrl + chunk("LIST", movi) + chunk("idx1", idx);
    return chunk("RIFF", body);
}

} // namespace Movies
