/*
 * Encodes 16-bit PCM into a sound file held in a byte array. libsndfile does the encoding and
 * calls the v functions as its file operations; each gets the same Sink through the user pointer
 * and works on its bytes and position.
 */
#include "audio/MemoryEncoder.h"

#include "audio/SoundLibraries_p.h"

#include <algorithm>
#include <cstring>

namespace Audio {

namespace {

// A growable file in memory for libsndfile's virtual I/O.
struct Sink {
    QByteArray bytes;
    sf_count_t pos = 0;
};
sf_count_t vLen(void* u) { return static_cast<Sink*>(u)->bytes.size(); }
sf_count_t vSeek(sf_count_t off, int whence, void* u)
{
    auto* s = static_cast<Sink*>(u);
    sf_count_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? s->pos : s->bytes.size();
    s->pos = std::max<sf_count_t>(0, base + off);
    return s->pos;
}
sf_count_t vRead(void* ptr, sf_count_t n, void* u)
{
    auto* s = static_cast<Sink*>(u);
    // With the position past the end the difference is negative and clamps to 0, which reports end
    // of file.
    const sf_count_t k = std::clamp<sf_count_t>(s->bytes.size() - s->pos, 0, n);
    std::memcpy(ptr, s->bytes.constData() + s->pos, size_t(k));
    s->pos += k;
    return k;
}
sf_count_t vWrite(const void* ptr, sf_count_t n, void* u)
{
    auto* s = static_cast<Sink*>(u);
    // Grows the array only when the write ends past it, so a write after a seek back replaces
    // bytes in place.
    if (s->bytes.size() < s->pos + n)
        s->bytes.resize(s->pos + n);
    std::memcpy(s->bytes.data() + s->pos, ptr, size_t(n));
    s->pos += n;
    return n;
}
sf_count_t vTell(void* u) { return static_cast<Sink*>(u)->pos; }

int sndfileFormat(EncodedFormat format)
{
    switch (format) {
    case EncodedFormat::Mp3: return SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III;
    case EncodedFormat::OggVorbis: return SF_FORMAT_OGG | SF_FORMAT_VORBIS;
    }
    return 0;
}

} // namespace

QByteArray encodeInMemory(const PcmBuffer& pcm, EncodedFormat format)
{
    const SndfileLibrary* lib = sndfileLibrary();
    if (!lib)
        return QByteArray();
    Sink sink;
    SF_VIRTUAL_IO io{vLen, vSeek, vRead, vWrite, vTell};
    SF_INFO info{};
    info.samplerate = pcm.sampleRate;
    info.channels = pcm.channels;
    info.format = sndfileFormat(format);
    SNDFILE* sf = lib->sf_open_virtual(&io, SFM_WRITE, &info, &sink);
    if (!sf)
        return QByteArray();
    lib->sf_writef_short(sf, pcm.samples.constData(), pcm.frames());
    // Closing lets the encoder write out what it still holds, so the bytes are complete only after
    // this call.
    lib->sf_close(sf);
    return sink.bytes;
}

} // namespace Audio
