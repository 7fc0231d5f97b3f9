#pragma once
// Measures an MPEG audio file without decoding it: finds the first real frame (skipping ID3v2 tags),
// decodes its header, reads a Xing/Info or VBRI header when the first frame carries one, and derives
// the frame count, the duration and the time per frame. Every read is bounds-checked: bytes past the
// end of the file read as 0, and a Xing or VBRI header that does not fit in the first frame makes the
// measurement fail instead of reading past it.
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>

/// Reads bits most significant first from a copy of some bytes; bytes past the copy read as 0.
class Bitstream {
public:
    Bitstream();
    void SetData(const QByteArray& btData, int64_t lngOffset, int64_t lngLen);
    /// Moves on by lngBits without carrying into the next byte (valid while lngBits Mod 8 is
    /// smaller than the bits left in the current byte).
    void SkipBits(int32_t lngBits);
    /// The next lngBits bits (up to 32).
    uint32_t ReadBits(int32_t lngBits);

private:
    uint8_t byteAt(int64_t i) const { return i >= 0 && i < m_data.size() ? uint8_t(m_data.at(i)) : 0; }
    QByteArray m_data;
    int64_t m_offset = 0;
    int32_t m_bitsLeft = 8;
    uint32_t m_pow2[32];
};

class MP3Info {
public:
    /// Clears the state and measures the file; True when a first frame was found.
    bool ReadMP3Info(const QString& strPath);
    /// The same over bytes held in memory (the fuzz target and tests use it).
    bool ReadMP3InfoFromBytes(const QByteArray& bytes);

    int64_t FirstFrame() const { return m_firstFrame; }
    int64_t FileSize() const { return m_fileSize; }
    int32_t Layer() const { return m_layer; }
    float MpegVersion() const { return m_mpegVersion; }
    int32_t BitRate() const { return m_bitRate; }
    int32_t Samplerate() const { return m_sampleRate; }
    int32_t Channels() const { return m_channels; }
    bool CopyrightBit() const { return m_copyright; }
    bool OriginalBit() const { return m_original; }
    bool PrivateBit() const { return m_private; }
    bool Protected() const { return m_protected; }
    bool Emphasis() const { return m_emphasis; }
    int64_t MpegBytes() const { return m_mpegBytes; }
    int32_t Frames() const { return m_frames; }
    int32_t FramesSize() const { return m_framesSize; }
    int16_t SamplesPerFrame() const { return m_samplesPerFrame; }
    double MiliSecondPerFrame() const { return m_msPerFrame; }
    double Duration() const { return m_duration; }
    bool IsVBR() const { return m_isVbr; }

    struct FrameHeader {
        uint8_t bytes[4] = {0, 0, 0, 0};
        uint32_t versionBits = 0, layerBits = 0, protectionBit = 0, bitrateIndex = 0,
                 sampleRateIndex = 0, padding = 0, privateBit = 0, channelMode = 0,
                 modeExtension = 0, copyright = 0, original = 0, emphasis = 0;
    };
    /// Decodes and checks four header bytes (a free-format header is not valid).
    static bool DecodeHeader(const QByteArray& four, FrameHeader& h);
    /// Bit rate in bit/s, sample rate in Hz and frame length in bytes of a valid header.
    static int32_t HeaderBitrate(const FrameHeader& h);
    static int32_t HeaderSampleRate(const FrameHeader& h);
    static int32_t FrameLength(const FrameHeader& h);

private:
    using Reader = std::function<QByteArray(int64_t offset, int64_t length)>;
    bool read(int64_t fileSize, const Reader& readAt);
    void clear();
    bool findFirstFrame(const Reader& readAt);
    bool readFrameInfo(const Reader& readAt);

    int64_t m_firstFrame = 0, m_fileSize = 0, m_mpegBytes = 0;
    int32_t m_layer = 0, m_bitRate = 0, m_sampleRate = 0, m_channels = 0, m_frames = 0,
            m_framesSize = 0;
    float m_mpegVersion = 0;
    bool m_copyright = false, m_original = false, m_private = false, m_protected = false,
         m_emphasis = false, m_isVbr = false;
    int16_t m_samplesPerFrame = 0;
    double m_msPerFrame = 0, m_duration = 0;
    FrameHeader m_header;
    // byte-wise detectors, reset by each read
    int m_id3State = 0;
    bool m_lastWas255 = false;
};
