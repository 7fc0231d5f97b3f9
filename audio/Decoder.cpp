/*
 * Takes sound bytes from sniffing to interleaved 16-bit samples. decodeFile() loads the bytes,
 * decodeBytes() picks a decoder by the kind sniffSound() finds, and each decoder looks up its
 * library first and returns NoDecoder without it. The WAV and Ogg paths let the library pull bytes
 * through callbacks on a MemoryReader, while the MPEG path pushes the whole stream in at once. A
 * stream that breaks off after some sound keeps the samples decoded so far.
 */
#include "audio/Decoder.h"
#include "platform/SharedFolder.h"

#include "audio/WavFile.h"

#include <QFile>

#include "audio/SoundLibraries_p.h"

#include <algorithm>
#include <cstring>

namespace Audio {

namespace {

// The callbacks' read position over bytes it does not own; the array must outlive the library
// handle using it.
struct MemoryReader {
    const QByteArray* bytes = nullptr;
    int64_t pos = 0;
};

// --- PCM WAV through libsndfile ---

sf_count_t memLength(void* user) { return static_cast<MemoryReader*>(user)->bytes->size(); }
// The target is clamped to the data, so pos stays between 0 and the size: with 100 bytes, SEEK_CUR
// from 90 by 20 ends at 100.
sf_count_t memSeek(sf_count_t offset, int whence, void* user)
{
    auto* r = static_cast<MemoryReader*>(user);
    int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? r->pos : r->bytes->size();
    r->pos = std::clamp<int64_t>(base + offset, 0, r->bytes->size());
    return r->pos;
}
// Gives fewer bytes than asked near the end and 0 at the end: at 90 of 100 bytes, a request for 64
// copies 10.
sf_count_t memRead(void* ptr, sf_count_t count, void* user)
{
    auto* r = static_cast<MemoryReader*>(user);
    const int64_t n = std::clamp<int64_t>(r->bytes->size() - r->pos, 0, count);
    std::memcpy(ptr, r->bytes->constData() + r->pos, size_t(n));
    r->pos += n;
    return n;
}
sf_count_t memWrite(const void*, sf_count_t, void*) { return 0; }
sf_count_t memTell(void* user) { return static_cast<MemoryReader*>(user)->pos; }

/// A result saying the library for this kind of sound is missing on the machine.
DecodeResult noDecoder(SoundKind kind, const QString& why)
{
    DecodeResult r;
    r.kind = kind;
    r.status = DecodeStatus::NoDecoder;
    r.detail = why;
    return r;
}

DecodeResult decodeWave(const QByteArray& bytes)
{
    QString why;
    const SndfileLibrary* lib = sndfileLibrary(&why);
    if (!lib)
        return noDecoder(SoundKind::PcmWave, why);
    DecodeResult r;
    r.kind = SoundKind::PcmWave;
    MemoryReader reader{&bytes, 0};
    SF_VIRTUAL_IO io{memLength, memSeek, memRead, memWrite, memTell};
    SF_INFO info{};
    SNDFILE* sf = lib->sf_open_virtual(&io, SFM_READ, &info, &reader);
    if (!sf) {
        r.status = DecodeStatus::NotWav;
        r.detail = QString::fromUtf8(lib->sf_strerror(nullptr));
        return r;
    }
    r.pcm.sampleRate = info.samplerate;
    r.pcm.channels = info.channels;
    // Dividing the limit avoids overflow in frames * channels: stereo must stay under 1073741824
    // frames. A count outside the range leaves samples empty, and nothing is read.
    if (info.channels > 0 && info.frames > 0 && info.frames < (int64_t(1) << 31) / info.channels)
        r.pcm.samples.resize(info.frames * info.channels);
    const sf_count_t got = r.pcm.samples.isEmpty()
        ? 0 : lib->sf_readf_short(sf, r.pcm.samples.data(), info.frames);
    // The header's frame count may exceed what could be read; this cuts the unread tail, and a
    // negative count becomes 0.
    r.pcm.samples.resize(std::max<sf_count_t>(got, 0) * info.channels);
    lib->sf_close(sf);
    return r;
}

// --- MPEG audio through libmpg123 (feed mode: the bytes are all in memory) ---

DecodeResult decodeMpeg(const QByteArray& stream, SoundKind kind)
{
    QString why;
    const Mpg123Library* lib = mpg123Library(&why); // initialised by its first caller
    if (!lib)
        return noDecoder(kind, why);
    DecodeResult r;
    r.kind = kind;
    int err = MPG123_OK;
    mpg123_handle* mh = lib->mpg123_new(nullptr, &err);
    if (!mh) {
        r.status = DecodeStatus::InvalidMpeg;
        return r;
    }
    lib->mpg123_param(mh, MPG123_ADD_FLAGS, MPG123_QUIET, 0);
    // Every output format is cleared and only signed 16-bit is allowed again, at each rate the
    // library knows, because the loop below copies the output as int16 samples.
    lib->mpg123_format_none(mh);
    const long* rates = nullptr;
    size_t rateCount = 0;
    lib->mpg123_rates(&rates, &rateCount);
    for (size_t i = 0; i < rateCount; ++i)
        lib->mpg123_format(mh, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
    lib->mpg123_open_feed(mh);
    unsigned char out[32768];
    size_t done = 0;
    long rate = 0;
    int channels = 0, encoding = 0;
    // The whole stream goes in with this call; the later calls pass no input and only draw out
    // more decoded sound, 32768 bytes at most each time.
    int rc = lib->mpg123_decode(mh, reinterpret_cast<const unsigned char*>(stream.constData()),
                           size_t(stream.size()), out, sizeof out, &done);
    int guard = 0;
    for (;;) {
        // The first format report sets rate and channels; until then the copy below is skipped.
        if (rc == MPG123_NEW_FORMAT) {
            lib->mpg123_getformat(mh, &rate, &channels, &encoding);
            if (r.pcm.sampleRate == 0) {
                r.pcm.sampleRate = int(rate);
                r.pcm.channels = channels;
            } else if (rate != r.pcm.sampleRate || channels != r.pcm.channels) {
                break; // a stream that changes format half-way: keep the first part
            }
        }
        // done counts bytes, two per sample: a full buffer adds 16384 samples.
        if (done > 0 && r.pcm.channels > 0) {
            const qsizetype at = r.pcm.samples.size();
            r.pcm.samples.resize(at + qsizetype(done / 2));
            std::memcpy(r.pcm.samples.data() + at, out, done / 2 * 2);
        }
        // MPG123_NEW_FORMAT is negative too but no error, so it is exempted. With all input given,
        // MPG123_NEED_MORE means the end.
        if (rc == MPG123_NEED_MORE || rc == MPG123_DONE || (rc < 0 && rc != MPG123_NEW_FORMAT))
            break;
        if (++guard > 50'000'000)
            break;
        rc = lib->mpg123_decode(mh, nullptr, 0, out, sizeof out, &done);
    }
    lib->mpg123_delete(mh);
    // Whole frames only: a truncated last frame gives no half sample pairs.
    if (r.pcm.channels > 0)
        r.pcm.samples.resize(r.pcm.samples.size() - r.pcm.samples.size() % r.pcm.channels);
    if (r.pcm.isEmpty()) {
        r.status = DecodeStatus::InvalidMpeg;
        r.detail = QStringLiteral("no MPEG audio frame could be decoded");
        r.pcm = PcmBuffer();
    }
    return r;
}

// --- Ogg Vorbis: the headers are checked packet by packet (for exact status codes), then decoded ---

int checkVorbisHeaders(const VorbisLibrary* lib, const QByteArray& bytes)
{
    // Every outcome runs down to the clearing calls at the end, so failures set status and do not
    // return early.
    ogg_sync_state oy;
    ogg_stream_state os;
    ogg_page og;
    ogg_packet op;
    vorbis_info vi;
    vorbis_comment vc;
    lib->ogg_sync_init(&oy);
    int64_t fed = 0;
    // Hands over the next block and says false once nothing is left: 10000 bytes go as 4096, 4096
    // and 1808.
    auto feed = [&]() -> bool {
        const int64_t n = std::min<int64_t>(4096, bytes.size() - fed);
        if (n <= 0)
            return false;
        char* buf = lib->ogg_sync_buffer(&oy, long(n));
        std::memcpy(buf, bytes.constData() + fed, size_t(n));
        lib->ogg_sync_wrote(&oy, long(n));
        fed += n;
        return true;
    };
    int status = DecodeStatus::Ok;
    bool streamReady = false;
    lib->vorbis_info_init(&vi);
    lib->vorbis_comment_init(&vc);
    // first page
    int got = 0;
    while ((got = lib->ogg_sync_pageout(&oy, &og)) != 1) {
        if (got < 0 && fed >= 4096) // not Ogg framing within the first block
            break;
        if (!feed())
            break;
    }
    if (got != 1) {
        status = DecodeStatus::OggFirstPage;
    } else {
        lib->ogg_stream_init(&os, lib->ogg_page_serialno(&og));
        streamReady = true;
        if (lib->ogg_stream_pagein(&os, &og) < 0)
            status = DecodeStatus::OggFirstPage;
        else if (lib->ogg_stream_packetout(&os, &op) != 1)
            status = DecodeStatus::OggInitialHeader;
        else if (lib->vorbis_synthesis_headerin(&vi, &vc, &op) < 0)
            status = DecodeStatus::NotVorbis;
    }
    // Counts the comment and setup headers; the identification header was read above. They may
    // share a page or stretch over several, hence the two loops.
    int headers = 0;
    while (status == DecodeStatus::Ok && headers < 2) {
        const int pr = lib->ogg_sync_pageout(&oy, &og);
        if (pr == 0) {
            if (!feed()) {
                status = DecodeStatus::OggHeadersTruncated;
                break;
            }
            continue;
        }
        if (pr < 0)
            continue; // a hole in the framing: look further
        // A page of another logical stream is refused here and yields no packet, so the search
        // goes on with the next page.
        lib->ogg_stream_pagein(&os, &og);
        while (headers < 2) {
            const int res = lib->ogg_stream_packetout(&os, &op);
            if (res == 0)
                break;
            if (res < 0 || lib->vorbis_synthesis_headerin(&vi, &vc, &op) < 0) {
                status = DecodeStatus::CorruptSecondaryHeader;
                break;
            }
            ++headers;
        }
    }
    // os is initialised only if a first page was found; clearing it otherwise would read an
    // uninitialised struct.
    if (streamReady)
        lib->ogg_stream_clear(&os);
    lib->vorbis_comment_clear(&vc);
    lib->vorbis_info_clear(&vi);
    lib->ogg_sync_clear(&oy);
    return status;
}

// Follows fread(): the result counts items of size bytes, not bytes, and a size of 0 gives 0
// rather than a division by zero.
size_t ovRead(void* ptr, size_t size, size_t nmemb, void* user)
{
    auto* r = static_cast<MemoryReader*>(user);
    const int64_t want = int64_t(size) * int64_t(nmemb);
    const int64_t n = std::clamp<int64_t>(r->bytes->size() - r->pos, 0, want);
    std::memcpy(ptr, r->bytes->constData() + r->pos, size_t(n));
    r->pos += n;
    return size ? size_t(n) / size : 0;
}
long ovTell(void* user) { return long(static_cast<MemoryReader*>(user)->pos); }

DecodeResult decodeOgg(const QByteArray& bytes)
{
    QString why;
    const VorbisLibrary* lib = vorbisLibrary(&why);
    if (!lib)
        return noDecoder(SoundKind::Ogg, why);
    DecodeResult r;
    r.kind = SoundKind::Ogg;
    r.status = checkVorbisHeaders(lib, bytes);
    if (r.status != DecodeStatus::Ok)
        return r;
    MemoryReader reader{&bytes, 0};
    OggVorbis_File vf;
    // Read as a stream (no seeking): a truncated file then gives every page it holds.
    ov_callbacks cb{ovRead, nullptr, nullptr, ovTell};
    if (lib->ov_open_callbacks(&reader, &vf, nullptr, 0, cb) < 0) {
        r.status = DecodeStatus::NotOpenableVorbis;
        return r;
    }
    vorbis_info* vi = lib->ov_info(&vf, -1);
    r.pcm.sampleRate = int(vi->rate);
    r.pcm.channels = vi->channels;
    char buf[16384];
    int section = 0;
    int holes = 0;
    for (;;) {
        // Asks for little-endian, two-byte, signed samples; n is a byte count, so n / 2 samples
        // are added.
        const long n = lib->ov_read(&vf, buf, sizeof buf, 0, 2, 1, &section);
        if (n == 0)
            break;
        if (n < 0) {
            // A hole is a gap in the data that decoding can pass, up to 9999 times; other errors
            // end the loop with what was decoded.
            if (n == OV_HOLE && ++holes < 10000)
                continue;
            break;
        }
        vorbis_info* now = lib->ov_info(&vf, section);
        if (now && (now->channels != r.pcm.channels || now->rate != r.pcm.sampleRate))
            break; // chained stream with another format: keep the first
        const qsizetype at = r.pcm.samples.size();
        r.pcm.samples.resize(at + n / 2);
        std::memcpy(r.pcm.samples.data() + at, buf, size_t(n / 2 * 2));
    }
    lib->ov_clear(&vf);
    if (r.pcm.channels > 0)
        r.pcm.samples.resize(r.pcm.samples.size() - r.pcm.samples.size() % r.pcm.channels);
    return r;
}

} // namespace

SoundKind sniffSound(const QByteArray& bytes)
{
    if (bytes.startsWith("OggS"))
        return SoundKind::Ogg;
    if (bytes.startsWith("RIFF")) {
        const WavInfo w = parseWav(bytes);
        if (!w.isRiffWave)
            return SoundKind::OtherRiff;
        // The MPEG tags come before the valid test: they need only a data offset, as libmpg123
        // reads the format from the stream itself.
        if (w.formatTag == 0x55 || w.formatTag == 0x50)
            return w.dataOffset > 0 ? SoundKind::MpegInRiff : SoundKind::BadWave;
        if (!w.valid)
            return SoundKind::BadWave;
        if (w.formatTag == 1 || w.formatTag == 3)
            return SoundKind::PcmWave;
        return SoundKind::OtherRiff;
    }
    if (bytes.startsWith("ID3"))
        return SoundKind::Mpeg;
    // A bare MPEG frame starts with eleven set bits: ff fb passes, ff d8 does not (d8 & e0 is c0).
    // The casts matter where char is signed.
    if (bytes.size() >= 2 && uint8_t(bytes[0]) == 0xff && (uint8_t(bytes[1]) & 0xe0) == 0xe0)
        return SoundKind::Mpeg;
    return SoundKind::Unknown;
}

DecodeResult decodeBytes(const QByteArray& bytes)
{
    const SoundKind kind = sniffSound(bytes);
    switch (kind) {
    case SoundKind::Ogg:
        return decodeOgg(bytes);
    case SoundKind::PcmWave:
        return decodeWave(bytes);
    case SoundKind::MpegInRiff: {
        const WavInfo w = parseWav(bytes);
        // Only the data chunk goes to the decoder, without the RIFF headers around it; kind still
        // says MpegInRiff.
        return decodeMpeg(bytes.mid(w.dataOffset, w.dataSize), kind);
    }
    case SoundKind::OtherRiff:
    case SoundKind::BadWave: {
        DecodeResult r;
        r.kind = kind;
        r.status = DecodeStatus::NotWav;
        r.detail = parseWav(bytes).problem;
        return r;
    }
    case SoundKind::Mpeg:
    case SoundKind::Unknown:
        break;
    }
    // Anything else may still be MPEG audio with some leading junk; libmpg123 resynchronises.
    return decodeMpeg(bytes, SoundKind::Mpeg);
}

DecodeResult decodeFile(const QString& path)
{
    // Only a plain file, never waited on, never through another user's link (SharedFolder.h).
    QByteArray bytes;
    QString why;
    // A file that cannot be read keeps the kind Unknown, since no bytes were looked at.
    if (!Platform::readPlainFile(path, &bytes, &why)) {
        DecodeResult r;
        r.status = DecodeStatus::CannotOpenInput;
        r.detail = why;
        return r;
    }
    return decodeBytes(bytes);
}

} // namespace Audio
