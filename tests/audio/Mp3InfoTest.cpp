/*
 * Measures MP3 data with MP3Info, mostly on streams put together frame by frame so that the
 * expected numbers can be worked out by hand, and once on a really encoded file. The reader has to
 * skip tags, find a first frame that is confirmed by a second header, and then take the totals
 * from a Xing, Info or VBRI block if there is one, or from the frame length and the bytes present
 * if not. Single headers are also decoded directly through the static DecodeHeader and
 * FrameLength. Refused input must leave the results at zero.
 */
#include "AudioFixtures.h"
#include "TestEnv.h"

#include "audio/AudioHelpers.h"
#include "audio/Mp3Info.h"

using Fixtures::Frame;

namespace {

// Repeats one identical frame, so the second header that the reader looks for stands exactly one
// frame length after the first.
QByteArray frames(const Frame& f, int n)
{
    QByteArray b;
    for (int i = 0; i < n; ++i)
        b += Fixtures::frameBytes(f);
    return b;
}

// One input with the results it must give. Rows with found false expect zeros, and a bitRate of 0
// means that the bit rate is not compared.
struct InfoCase {
    const char* name;
    QByteArray bytes;
    bool found;
    int64_t firstFrame;
    int64_t mpegBytes;
    int32_t frames;
    bool vbr;
    int32_t bitRate;
};

} // namespace

TEST(Bitstream, ReadsBitsAcrossBytesMostSignificantFirst)
{
    Bitstream b;
    b.SetData(QByteArray("\xAB\xCD\xEF", 3), 0, 3);
    // Skipping the A leaves B, C, D, E, F: the 8-bit read crosses from the first byte into the
    // second and gives 0xBC.
    b.SkipBits(4);
    EXPECT_EQ(b.ReadBits(8), 0xBCu);
    EXPECT_EQ(b.ReadBits(4), 0xDu);
    EXPECT_EQ(b.ReadBits(8), 0xEFu);
    EXPECT_EQ(b.ReadBits(8), 0u) << "past the data reads as 0";
    Bitstream whole;
    whole.SetData(QByteArray("\x80\x00\x00\x01", 4), 0, 4);
    // A read of the full 32 bits at once, with both the top and the bottom bit set, catches shifts
    // that lose either end.
    EXPECT_EQ(whole.ReadBits(32), 0x80000001u);
}

TEST(Mp3Info, MeasuresHandMadeFiles)
{
    const Frame f; // MPEG-1 layer III, 128 kbit/s, 44100 Hz, stereo: 417-byte frames
    ASSERT_EQ(Fixtures::frameLength(f), 417);
    const QByteArray cbr = frames(f, 10);
    // The ten-byte tag header comes on top of the body, so the first frame is at 1010. The second
    // tag has a ten-byte footer too: 500 + 20 = 520.
    const QByteArray tag = Fixtures::id3v2(1000);
    const QByteArray tag4 = Fixtures::id3v2(500, 4, true);
    Frame noSync = f;
    QByteArray lateSync = QByteArray(100, '\0') + frames(f, 4);
    // The lone header would need a partner 417 bytes on, but the real frames start at 100 and 517,
    // so the reader must move on to 100.
    lateSync.replace(0, 4, Fixtures::frameHeader(f)); // a lone header 100 bytes before the real frames

    // Ten plain frames make 4170 bytes, and a tag at the end is not counted among them. With a
    // Xing block the totals come from the block: 400000 bytes in 1000 frames is 400 bytes a frame,
    // and 400 * 8 * 44100 / 1152 = 122500 bit/s. An Info block gives totals in the same way but
    // marks a constant rate. The junk rows put the search limit between 9000 and 13000 bytes,
    // counted from the end of a leading tag.
    const std::vector<InfoCase> cases = {
        {"constant bit rate", cbr, true, 0, 4170, 10, false, 128000},
        {"ID3v2 tag first", tag + cbr, true, 1010, 4170, 10, false, 128000},
        {"ID3v2.4 tag with footer", tag4 + cbr, true, 520, 4170, 10, false, 128000},
        {"ID3v1 tag at the end", cbr + Fixtures::id3v1(), true, 0, 4170, 10, false, 128000},
        {"Xing header, flags 3", Fixtures::xingFrame(f, "Xing", 3, 1000, 400000) + frames(f, 3), true, 0,
         400000, 1000, true, 122500},
        {"Xing header with table and quality", Fixtures::xingFrame(f, "Xing", 15, 200, 80000) + frames(f, 3),
         true, 0, 80000, 200, true, 0},
        {"Info header", Fixtures::xingFrame(f, "Info", 3, 50, 20000) + frames(f, 3), true, 0, 20000, 50,
         false, 128000},
        {"VBRI header", Fixtures::vbriFrame(f, 300000, 700) + frames(f, 3), true, 0, 300000, 700, true, 0},
        {"two sync patterns less than a frame apart", lateSync, true, 100, 1668, 4, false, 128000},
        {"truncated after the first frame", Fixtures::frameBytes(f) + QByteArray(2, '\0'), false, 0, 0, 0,
         false, 0},
        {"junk beyond the search limit", QByteArray(13000, '\0') + cbr, false, 0, 0, 0, false, 0},
        {"junk inside the search limit", QByteArray(9000, '\0') + cbr, true, 9000, 4170, 10, false, 128000},
        {"large tag does not count against the limit", Fixtures::id3v2(15000) + cbr, true, 15010, 4170, 10,
         false, 128000},
        {"PCM WAV", QByteArray("RIFF\x24\x10\0\0WAVEfmt ", 16) + QByteArray(4000, '\0'), false, 0, 0, 0, false, 0},
        {"empty", QByteArray(), false, 0, 0, 0, false, 0},
    };
    for (const InfoCase& c : cases) {
        SCOPED_TRACE(c.name);
        MP3Info info;
        EXPECT_EQ(info.ReadMP3InfoFromBytes(c.bytes), c.found);
        // The file size is reported even when no MP3 data was found.
        EXPECT_EQ(info.FileSize(), c.bytes.size());
        EXPECT_EQ(info.FirstFrame(), c.firstFrame);
        EXPECT_EQ(info.MpegBytes(), c.mpegBytes);
        EXPECT_EQ(info.Frames(), c.frames);
        EXPECT_EQ(info.IsVBR(), c.vbr);
        if (c.bitRate)
            EXPECT_EQ(info.BitRate(), c.bitRate);
        if (c.found) {
            EXPECT_EQ(info.FramesSize(), 417);
            EXPECT_EQ(info.SamplesPerFrame(), 1152);
            EXPECT_DOUBLE_EQ(info.MiliSecondPerFrame(), 1152.0 / 44100 * 1000);
            // The length in time follows from the frame count, so a count taken from a Xing or
            // VBRI block outweighs the few frames really present.
            EXPECT_DOUBLE_EQ(info.Duration(), c.frames * 1152.0 / 44100 * 1000);
            EXPECT_EQ(info.Channels(), 2);
            EXPECT_EQ(info.Layer(), 3);
            EXPECT_FLOAT_EQ(info.MpegVersion(), 1.0f);
        }
    }
}

TEST(Mp3Info, DecodesEveryVersionAndLayer)
{
    struct HeaderCase {
        Frame f;
        bool valid;
        int length;
        int samplesPerFrame;
        int rate;
        float version;
    };
    // Fills just the header fields that matter here. As the rows show, version bits 3, 2 and 0 are
    // MPEG-1, 2 and 2.5 with 1 reserved, and layer bits 3, 2 and 1 are layers I, II and III with 0
    // reserved.
    auto make = [](int v, int l, int br, int sr, int mode, int pad = 0) {
        Frame f;
        f.versionBits = v;
        f.layerBits = l;
        f.bitrateIndex = br;
        f.sampleRateIndex = sr;
        f.channelMode = mode;
        f.padding = pad;
        return f;
    };
    const std::vector<HeaderCase> cases = {
        {make(2, 1, 8, 0, 0), true, 208, 576, 22050, 2.0f},       // MPEG-2 layer III 64k
        {make(0, 1, 8, 0, 3), true, 417, 576, 11025, 2.5f},       // MPEG-2.5 layer III 64k mono
        {make(3, 3, 12, 1, 0), true, 384, 384, 48000, 1.0f},      // layer I 384k
        {make(3, 3, 12, 1, 0, 1), true, 388, 384, 48000, 1.0f},   // layer I padding is 4 bytes
        {make(3, 2, 10, 0, 0), true, 626, 1152, 44100, 1.0f},     // layer II 192k
        {make(3, 2, 1, 0, 0), false, 0, 0, 0, 0},                 // layer II 32k needs single channel
        {make(3, 2, 1, 0, 3), true, 104, 1152, 44100, 1.0f},
        {make(3, 2, 13, 0, 3), false, 0, 0, 0, 0},                // layer II 320k not in single channel
        {make(3, 1, 0, 0, 0), false, 0, 0, 0, 0},                 // free format
        {make(3, 1, 15, 0, 0), false, 0, 0, 0, 0},                // bad bit rate
        {make(3, 1, 9, 3, 0), false, 0, 0, 0, 0},                 // reserved sample rate
        {make(1, 1, 9, 0, 0), false, 0, 0, 0, 0},                 // reserved version
        {make(3, 0, 9, 0, 0), false, 0, 0, 0, 0},                 // reserved layer
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        const HeaderCase& c = cases[i];
        // a file of 20 frames of that kind (the second header must be valid too)
        QByteArray bytes;
        // An invalid header has no length of its own; 417 merely spaces the headers.
        const int len = c.valid ? c.length : 417;
        for (int n = 0; n < 20; ++n) {
            QByteArray frame = Fixtures::frameHeader(c.f);
            // The header takes 4 bytes and the rest of the frame is zeros, so no sync pattern can
            // turn up inside it.
            frame.append(QByteArray(len - 4, '\0'));
            bytes += frame;
        }
        MP3Info info;
        ASSERT_EQ(info.ReadMP3InfoFromBytes(bytes), c.valid);
        if (!c.valid)
            continue;
        EXPECT_EQ(info.FramesSize(), c.length);
        EXPECT_EQ(info.SamplesPerFrame(), c.samplesPerFrame);
        EXPECT_EQ(info.Samplerate(), c.rate);
        EXPECT_FLOAT_EQ(info.MpegVersion(), c.version);
        EXPECT_EQ(info.Frames(), 20);
        // Channel mode 3 is single channel; the other modes carry two channels.
        EXPECT_EQ(info.Channels(), c.f.channelMode == 3 ? 1 : 2);
    }
}

TEST(Mp3Info, FrameLengthsWithAndWithoutThePaddingSlot)
{
    // Lengths worked out by hand: layer I is 12 * bit rate / sample rate whole slots of 4 bytes,
    // layers II and III are 144 (layer III of MPEG-2 and 2.5: 72) * bit rate / sample rate bytes;
    // the padding bit adds one slot: 4 bytes in layer I, 1 byte in layers II and III.
    struct Case {
        int version, layer, bitrateIndex, rateIndex, plain, padded;
        const char* what;
    };
    const Case cases[] = {
        {3, 3, 12, 1, 384, 388, "MPEG-1 layer I 384k 48 kHz"},
        {3, 3, 1, 0, 32, 36, "MPEG-1 layer I 32k 44.1 kHz (8.7 slots)"},
        {3, 2, 10, 0, 626, 627, "MPEG-1 layer II 192k 44.1 kHz"},
        {3, 1, 9, 0, 417, 418, "MPEG-1 layer III 128k 44.1 kHz"},
        {3, 1, 9, 1, 384, 385, "MPEG-1 layer III 128k 48 kHz"},
        {2, 3, 12, 1, 384, 388, "MPEG-2 layer I 192k 24 kHz"},
        {2, 2, 8, 0, 417, 418, "MPEG-2 layer II 64k 22.05 kHz"},
        {2, 1, 8, 0, 208, 209, "MPEG-2 layer III 64k 22.05 kHz"},
        {0, 1, 8, 0, 417, 418, "MPEG-2.5 layer III 64k 11.025 kHz"},
    };
    for (const Case& c : cases)
        for (int pad : {0, 1}) {
            Frame f;
            f.versionBits = c.version;
            f.layerBits = c.layer;
            f.bitrateIndex = c.bitrateIndex;
            f.sampleRateIndex = c.rateIndex;
            f.padding = pad;
            MP3Info::FrameHeader h;
            ASSERT_TRUE(MP3Info::DecodeHeader(Fixtures::frameHeader(f), h)) << c.what;
            EXPECT_EQ(MP3Info::FrameLength(h), pad ? c.padded : c.plain) << c.what << (pad ? ", padded" : "");
        }
}

TEST(Mp3Info, HeaderBitsAreReported)
{
    Frame f;
    // Three frames, so that a further header confirms the first. Just the first one is altered
    // below, which means that the reported bits must come from it.
    QByteArray bytes = frames(f, 3);
    bytes[1] = char(uint8_t(bytes[1]) & ~1); // protection bit 0: a CRC follows
    bytes[2] = char(uint8_t(bytes[2]) | 1);  // private bit
    bytes[3] = char(uint8_t(bytes[3]) | 0x0D); // copyright, original, emphasis 1
    MP3Info info;
    ASSERT_TRUE(info.ReadMP3InfoFromBytes(bytes));
    EXPECT_TRUE(info.Protected());
    EXPECT_TRUE(info.PrivateBit());
    EXPECT_TRUE(info.CopyrightBit());
    EXPECT_TRUE(info.OriginalBit());
    EXPECT_TRUE(info.Emphasis());
}

TEST(Mp3Info, RefusesHeadersThatDoNotFitTheFirstFrame)
{
    Frame small; // MPEG-2.5 layer III 8 kbit/s at 8000 Hz mono: 72-byte frames
    small.versionBits = 0;
    small.bitrateIndex = 1;
    small.sampleRateIndex = 2;
    small.channelMode = 3;
    ASSERT_EQ(Fixtures::frameLength(small), 72);
    // a Xing header with a table of contents cannot fit in 72 bytes
    QByteArray xing = Fixtures::frameBytes(small);
    // Offset 13 is the 4-byte header plus 9 bytes of side information. Flags 5 announce a frame
    // count and a table, so the block takes 8 + 4 + 100 = 112 bytes and would end at 125, past the
    // 72 of the frame.
    xing.replace(13, 8, QByteArray("Xing\0\0\0\x05", 8));
    MP3Info info;
    EXPECT_FALSE(info.ReadMP3InfoFromBytes(xing + frames(small, 5)));
    EXPECT_EQ(info.Frames(), 0);
    // a VBRI table that claims more entries than the frame holds
    Frame f;
    // Cut back to the length of one frame, so that the ordinary frames follow where the reader
    // expects them and the oversized table is the reason for the refusal.
    QByteArray vbri = Fixtures::vbriFrame(f, 1000, 10, 2000, 4).left(417);
    EXPECT_FALSE(info.ReadMP3InfoFromBytes(vbri + frames(f, 3)));
}

class Mp3FileTest : public QuendaTest {};

TEST_F(Mp3FileTest, MeasuresAnEncodedFileAndTheDurationHelper)
{
    const Audio::PcmBuffer pcm = Fixtures::tone(22050, 1, 2000);
    const QByteArray mp3 = Fixtures::mp3Bytes(pcm);
    ASSERT_FALSE(mp3.isEmpty()) << "libsndfile has no MP3 encoder";
    const QString path = writeFile("a.mp3", mp3);
    MP3Info info;
    ASSERT_TRUE(info.ReadMP3Info(path));
    EXPECT_EQ(info.Samplerate(), 22050);
    // An encoder works in whole frames and adds some padding, so the length is not exactly that of
    // the tone. A frame here lasts about 26 ms, which makes the tolerance less than five frames.
    EXPECT_NEAR(info.Duration(), 2000, 120);
    EXPECT_NEAR(Module1::GetMp3DurationMs(path), info.Duration(), 0.5);
    // The helper's results differ by kind of failure: -1 for a wave file, 0 for data without
    // frames or for a missing file.
    EXPECT_EQ(Module1::GetMp3DurationMs(writeFile("a.wav", Fixtures::wavBytes(pcm))), -1);
    EXPECT_EQ(Module1::GetMp3DurationMs(writeFile("junk.bin", QByteArray(3000, 'j'))), 0);
    EXPECT_EQ(Module1::GetMp3DurationMs(dir() + "missing.mp3"), 0);
    EXPECT_FALSE(info.ReadMP3Info(dir() + "missing.mp3"));
}
