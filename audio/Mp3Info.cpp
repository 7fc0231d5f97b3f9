/*
 * Measures an MPEG audio stream from its headers, through one reader callback that serves both
 * files and byte arrays. Both entry points clear the object and call read, which looks for two
 * chained frame headers and then derives the totals from the first of them. The search leaves the
 * frame's offset, length and header in members that readFrameInfo depends on, so the order is
 * fixed. The callback fills whatever lies outside the input with zero bytes, so header checks near
 * the end need no bounds tests of their own. A failure in either stage wipes the results except
 * the file size.
 */
#include "audio/Mp3Info.h"

#include "platform/SharedFolder.h"

#include <QFile>

#include <cmath>

// The powers of two serve ReadBits as masks (less one) and as divisors that act as right shifts.
Bitstream::Bitstream()
{
    for (int i = 0; i < 31; ++i)
        m_pow2[i] = 1u << i;
    m_pow2[31] = 0x80000000u;
}

void Bitstream::SetData(const QByteArray& btData, int64_t lngOffset, int64_t lngLen)
{
    m_data = (lngOffset >= 0 && lngLen > 0) ? btData.mid(lngOffset, lngLen) : QByteArray();
    m_offset = 0;
    m_bitsLeft = 8;
}

void Bitstream::SkipBits(int32_t lngBits)
{
    m_offset += lngBits / 8;
    m_bitsLeft -= lngBits % 8;
}

uint32_t Bitstream::ReadBits(int32_t lngBits)
{
    // A skip that ran over the byte edge leaves m_bitsLeft at 0 or below; the read then gives 0
    // instead of using it as a table index.
    if (lngBits <= 0 || m_bitsLeft <= 0 || m_bitsLeft > 8)
        return 0;
    lngBits = std::min(lngBits, 32);
    const int32_t k = m_bitsLeft;
    const uint32_t cur = byteAt(m_offset) & (m_pow2[k] - 1);
    // The request fits in the current byte. With 5 bits left of 0xFB, cur is 27; reading 2 bits
    // gives 27 / 8 = 3 and leaves 3 bits.
    if (lngBits < k) {
        m_bitsLeft -= lngBits;
        return cur / m_pow2[k - lngBits];
    }
    uint32_t value = cur;
    int32_t rest = lngBits - k;
    ++m_offset;
    m_bitsLeft = 8;
    while (rest >= 8) {
        value = (value << 8) | byteAt(m_offset);
        ++m_offset;
        rest -= 8;
    }
    // Takes the top bits of the next byte. For 12 bits wanted with 5 left, rest is 7, so the byte
    // is divided by 2 and 1 bit stays for the next read.
    if (rest > 0) {
        value = (value << rest) | (byteAt(m_offset) / m_pow2[8 - rest]);
        m_bitsLeft = 8 - rest;
    }
    return value;
}

namespace {

// Kilobits per second by version group, layer less one and the header's 4-bit index. Index 0 means
// free format and 15 is invalid; both hold 0 and DecodeHeader turns them away.
constexpr int kBitrates[2][3][16] = {
    // MPEG-1: layer I, II, III
    {{0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448, 0},
     {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 0},
     {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0}},
    // MPEG-2 and 2.5: layer I, II, III
    {{0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256, 0},
     {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0},
     {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0}},
};
constexpr int kSampleRates[4][3] = {
    {11025, 12000, 8000}, // version bits 0: MPEG-2.5
    {0, 0, 0},            // reserved
    {22050, 24000, 16000},
    {44100, 48000, 32000},
};

int layerOf(const MP3Info::FrameHeader& h) { return 4 - int(h.layerBits); } // 3 → I, 2 → II, 1 → III
bool isMpeg1(const MP3Info::FrameHeader& h) { return h.versionBits == 3; }

uint32_t be32(const QByteArray& b, int64_t at)
{
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
        v = (v << 8) | ((at + i >= 0 && at + i < b.size()) ? uint8_t(b[at + i]) : 0u);
    return v;
}
uint32_t be16(const QByteArray& b, int64_t at)
{
    uint32_t v = 0;
    for (int i = 0; i < 2; ++i)
        v = (v << 8) | ((at + i >= 0 && at + i < b.size()) ? uint8_t(b[at + i]) : 0u);
    return v;
}

} // namespace

// Fills h before checking it, so h holds the raw fields even when the result is false; test the
// result before using them.
bool MP3Info::DecodeHeader(const QByteArray& four, FrameHeader& h)
{
    h = FrameHeader();
    for (int i = 0; i < 4 && i < four.size(); ++i)
        h.bytes[i] = uint8_t(four[i]);
    Bitstream bits;
    bits.SetData(four, 0, 4);
    // Skips the 11 sync bits: one whole byte and 3 bits, which leaves 5 bits of the second byte
    // for the version, layer and protection fields.
    bits.SkipBits(11);
    h.versionBits = bits.ReadBits(2);
    h.layerBits = bits.ReadBits(2);
    h.protectionBit = bits.ReadBits(1);
    h.bitrateIndex = bits.ReadBits(4);
    h.sampleRateIndex = bits.ReadBits(2);
    h.padding = bits.ReadBits(1);
    h.privateBit = bits.ReadBits(1);
    h.channelMode = bits.ReadBits(2);
    h.modeExtension = bits.ReadBits(2);
    h.copyright = bits.ReadBits(1);
    h.original = bits.ReadBits(1);
    h.emphasis = bits.ReadBits(2);
    // The sync pattern is 11 set bits, so the second byte must be at least 224.
    if (h.bytes[0] != 255 || h.bytes[1] <= 223)
        return false;
    // Both values are reserved. Layer bits 0 would also make layerOf give 4, past the three layers
    // of kBitrates.
    if (h.versionBits == 1 || h.layerBits == 0)
        return false;
    if (h.bitrateIndex == 0 || h.bitrateIndex == 15 || h.sampleRateIndex == 3)
        return false;
    // MPEG-1 layer II allows the low rates tested here only in mono and the high ones only in the
    // two-channel modes. Refusing the other pairs weeds out chance matches.
    if (isMpeg1(h) && layerOf(h) == 2) {
        const int kbps = kBitrates[0][1][h.bitrateIndex];
        const bool single = h.channelMode == 3;
        if ((kbps == 32 || kbps == 48 || kbps == 56 || kbps == 80) && !single)
            return false;
        if ((kbps == 224 || kbps == 256 || kbps == 320 || kbps == 384) && single)
            return false;
    }
    return true;
}

int32_t MP3Info::HeaderBitrate(const FrameHeader& h)
{
    if (h.layerBits == 0 || h.bitrateIndex > 15)
        return 0;
    return kBitrates[isMpeg1(h) ? 0 : 1][layerOf(h) - 1][h.bitrateIndex] * 1000;
}

int32_t MP3Info::HeaderSampleRate(const FrameHeader& h)
{
    if (h.versionBits > 3 || h.sampleRateIndex > 2)
        return 0;
    return kSampleRates[h.versionBits][h.sampleRateIndex];
}

int32_t MP3Info::FrameLength(const FrameHeader& h)
{
    const double br = HeaderBitrate(h);
    const double r = HeaderSampleRate(h);
    if (r <= 0)
        return 0;
    const double p = h.padding;
    switch (layerOf(h)) {
    case 1:
        return int32_t(std::trunc(12.0 * br / r + p)) * 4;
    case 2:
        return int32_t(std::trunc(144.0 * br / r + p));
    default:
        return int32_t(std::trunc((isMpeg1(h) ? 144.0 : 72.0) * br / r + p));
    }
}

void MP3Info::clear()
{
    *this = MP3Info();
}

bool MP3Info::ReadMP3Info(const QString& strPath)
{
    clear();
    QFile f;
    if (!Platform::openPlainFile(f, strPath))
        return false;
    const int64_t size = f.size();
    return read(size, [&f, size](int64_t offset, int64_t length) {
        // Starts as zeros at the full requested length, so a short read or an offset outside the
        // file still gives callers every byte they index.
        QByteArray out(std::max<int64_t>(length, 0), '\0');
        if (offset >= 0 && offset < size && length > 0 && f.seek(offset)) {
            const int64_t n = f.read(out.data(), std::min<int64_t>(length, size - offset));
            Q_UNUSED(n);
        }
        return out;
    });
}

bool MP3Info::ReadMP3InfoFromBytes(const QByteArray& bytes)
{
    clear();
    return read(bytes.size(), [&bytes](int64_t offset, int64_t length) {
        QByteArray out(std::max<int64_t>(length, 0), '\0');
        if (offset >= 0 && offset < bytes.size() && length > 0) {
            const int64_t n = std::min<int64_t>(length, bytes.size() - offset);
            std::copy_n(bytes.constData() + offset, n, out.data());
        }
        return out;
    });
}

bool MP3Info::read(int64_t fileSize, const Reader& readAt)
{
    m_fileSize = fileSize;
    m_id3State = 0;
    m_lastWas255 = false;
    if (!findFirstFrame(readAt) || !readFrameInfo(readAt)) {
        // clear resets the size too, so it is carried across the call.
        const int64_t size = m_fileSize;
        clear();
        m_fileSize = size;
        return false;
    }
    return true;
}

// Scans with two detectors side by side, one for the ID3 marker and one for a 255 byte followed by
// a non-zero byte. Their state lives in members, so a pattern split between two blocks is still
// seen. A candidate counts only when another valid header stands exactly one frame length further
// on.
bool MP3Info::findFirstFrame(const Reader& readAt)
{
    constexpr int64_t kBlock = 2048;
    constexpr int64_t kSearchLimit = 10240;
    int64_t base = 0;
    int64_t lastTagSize = 0;
    while (base < m_fileSize) {
        const int64_t len = std::min(kBlock, m_fileSize - base);
        const QByteArray block = readAt(base, len);
        bool jumped = false;
        for (int64_t i = 0; i < len; ++i) {
            const uint8_t b = uint8_t(block[i]);
            // ID3 marker detector
            if (m_id3State == 2 && b == '3') {
                m_id3State = 0;
                const QByteArray hdr = readAt(base + i - 2, 10);
                const uint8_t s[4] = {uint8_t(hdr[6]), uint8_t(hdr[7]), uint8_t(hdr[8]), uint8_t(hdr[9])};
                int64_t size = 0;
                // ID3v2 sizes normally hold 7 bits per byte, so 0, 0, 2, 1 means 2 * 128 + 1 =
                // 257. A set top bit cannot occur in that form, so such a size is read as plain
                // 8-bit bytes.
                if ((s[0] | s[1] | s[2] | s[3]) & 0x80)
                    size = (int64_t(s[0]) << 24) | (int64_t(s[1]) << 16) | (int64_t(s[2]) << 8) | s[3];
                else
                    size = (int64_t(s[0]) << 21) | (int64_t(s[1]) << 14) | (int64_t(s[2]) << 7) | s[3];
                // The stored size leaves out the 10-byte header and, from version 4 on, a 10-byte
                // footer marked by flag 0x10.
                size += (uint8_t(hdr[3]) > 3 && (uint8_t(hdr[5]) & 0x10)) ? 20 : 10;
                base += size; // from the block's start, not the marker's
                lastTagSize = size;
                m_lastWas255 = false;
                jumped = true;
                break;
            }
            if (m_id3State == 1 && b == 'D')
                m_id3State = 2;
            else
                m_id3State = (b == 'I') ? 1 : 0;
            // frame sync detector
            if (m_lastWas255 && b != 0) {
                const int64_t at = base + i - 1;
                FrameHeader first;
                if (DecodeHeader(readAt(at, 4), first)) {
                    const int32_t length = FrameLength(first);
                    FrameHeader second;
                    if (length > 0 && DecodeHeader(readAt(at + length, 4), second)) {
                        m_firstFrame = at;
                        m_framesSize = length;
                        m_header = first;
                        return true;
                    }
                }
            }
            m_lastWas255 = (b == 255);
        }
        if (!jumped)
            base += kBlock;
        // The last tag's size is taken out, so a large tag does not use up the search limit.
        // Without further jumps, six blocks are searched: 5 * 2048 is exactly 10240 and does not
        // exceed it.
        if (base - lastTagSize > kSearchLimit)
            return false;
    }
    return false;
}

bool MP3Info::readFrameInfo(const Reader& readAt)
{
    const FrameHeader& h = m_header;
    const bool mpeg1 = isMpeg1(h);
    const bool mono = h.channelMode == 3;
    m_layer = layerOf(h);
    m_mpegVersion = mpeg1 ? 1.0f : (h.versionBits == 2 ? 2.0f : 2.5f);
    m_bitRate = HeaderBitrate(h);
    m_sampleRate = HeaderSampleRate(h);
    m_channels = mono ? 1 : 2;
    m_copyright = h.copyright;
    m_original = h.original;
    m_private = h.privateBit;
    m_protected = h.protectionBit == 0;
    m_emphasis = h.emphasis != 0;
    const int sideInfo = mpeg1 ? (mono ? 17 : 32) : (mono ? 9 : 17);

    m_mpegBytes = m_fileSize - m_firstFrame;
    // An ID3v1 tag fills the last 128 bytes and is not audio.
    if (m_fileSize >= 128 && readAt(m_fileSize - 128, 3) == "TAG")
        m_mpegBytes -= 128;

    const QByteArray frame = readAt(m_firstFrame, m_framesSize);
    auto fits = [&frame](int64_t at, int64_t n) { return at >= 0 && at + n <= frame.size(); };

    struct Xing {
        bool found = false;
        uint32_t flags = 0;
        int32_t frames = 0, bytes = 0;
    } xing, info;
    struct Vbri {
        bool found = false;
        int32_t bytes = 0, frames = 0;
    } vbri;

    // The tag follows the 4-byte header and the side information: at 36 for MPEG-1 stereo, 21 for
    // MPEG-1 mono or MPEG-2 stereo, and 13 for MPEG-2 mono.
    const int64_t xingAt = 4 + sideInfo;
    const QByteArray tag = frame.mid(xingAt, 4);
    if (tag == "Xing" || tag == "Info") {
        // Both tags share one layout but are kept apart, because only Xing marks the file as
        // variable rate.
        Xing& x = tag == "Xing" ? xing : info;
        int64_t p = xingAt + 4;
        if (!fits(p, 4))
            return false;
        x.flags = be32(frame, p);
        p += 4;
        // The flags say which fields follow, in fixed order, so p moves only past those present.
        // With flags 3, the frame count is 8 bytes after the tag's start and the byte count 12.
        if (x.flags & 1) {
            if (!fits(p, 4))
                return false;
            x.frames = int32_t(be32(frame, p));
            p += 4;
        }
        if (x.flags & 2) {
            if (!fits(p, 4))
                return false;
            x.bytes = int32_t(be32(frame, p));
            p += 4;
        }
        if (x.flags & 4) {
            if (!fits(p, 100))
                return false;
            p += 100;
        }
        if (x.flags & 8) {
            if (!fits(p, 4))
                return false;
            p += 4;
        }
        x.found = true;
    } else if (frame.mid(36, 4) == "VBRI") {
        int64_t p = 40;
        if (!fits(p, 22))
            return false;
        vbri.bytes = int32_t(be32(frame, p + 6));
        vbri.frames = int32_t(be32(frame, p + 10));
        const int64_t entries = be16(frame, p + 14);
        const int64_t entrySize = be16(frame, p + 18);
        // the table of n + 1 entries (read by the format, not used here) must lie in the frame
        if (!fits(p + 22, (entries + 1) * entrySize))
            return false;
        vbri.found = true;
    }

    // A byte count from a header replaces the one worked out from the file size, with Xing before
    // VBRI before Info.
    if (xing.found && (xing.flags & 2))
        m_mpegBytes = xing.bytes;
    else if (vbri.found && vbri.bytes > 0)
        m_mpegBytes = vbri.bytes;
    else if (info.found && (info.flags & 2))
        m_mpegBytes = info.bytes;

    // Estimates by the first frame's length, so 41800 bytes in frames of 418 give 100. A frame
    // count from a header replaces the estimate below.
    m_frames = m_framesSize > 0 ? int32_t(std::nearbyint(double(m_mpegBytes) / m_framesSize)) : 0;
    if (xing.found && (xing.flags & 1))
        m_frames = xing.frames;
    else if (vbri.found && vbri.frames > 0)
        m_frames = vbri.frames;
    else if (info.found && (info.flags & 1))
        m_frames = info.frames;

    m_samplesPerFrame = m_layer == 1 ? 384 : (m_layer == 2 || mpeg1) ? 1152 : 576;
    m_msPerFrame = double(m_samplesPerFrame) / m_sampleRate * 1000.0;
    m_duration = double(m_frames) * m_samplesPerFrame / m_sampleRate * 1000.0;
    m_isVbr = xing.found || vbri.found;
    // One frame's rate says little about a variable-rate file, so the average replaces it: 480000
    // bytes over 30000 ms give 128000 bit/s.
    if (m_isVbr && m_duration > 0) {
        const double avg = double(m_mpegBytes) * 8.0 / m_duration * 1000.0;
        // Converting a double outside the int range is undefined, so such an average leaves the
        // first frame's rate in place.
        if (std::isfinite(avg) && std::fabs(avg) < 2147483647.0)
            m_bitRate = int32_t(std::nearbyint(avg));
    }
    return true;
}
