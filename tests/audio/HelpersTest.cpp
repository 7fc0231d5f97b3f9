/*
 * Exercises the audio helpers on small files built in memory: cutting and trimming wave files,
 * cutting frames out of MP3 data in a RIFF wrapper, cleaning text, and packing the output volume.
 * The cutting tests write a source into the test folder, run the helper and compare the bytes and
 * header fields of the result with offsets worked out by hand. Their sources carry recognisable
 * data, so a range copied from the wrong place shows up as a mismatch and not just as a wrong
 * length. The volume is state that outlives a call, and its test ends at the full setting.
 */
#include "AudioFixtures.h"
#include "FullDisk.h"
#include "TestEnv.h"

#include "audio/AudioHelpers.h"
#include "audio/Mp3Info.h"
#include "audio/WavFile.h"
#include "core/ProgramState.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

QByteArray readAll(const QString& path)
{
    // A file that is missing or cannot be opened reads as empty, so a test that must tell the two
    // apart asks QFile::exists or compares the size.
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

/// A canonical 16-bit WAV whose data are the given sample values.
QByteArray wavOfValues(const QVector<int16_t>& values, int rate = 22050, int channels = 1)
{
    Audio::PcmBuffer p;
    p.sampleRate = rate;
    p.channels = channels;
    p.samples = values;
    return Fixtures::wavBytes(p);
}

/// The data bytes numbered by position, so that a copied range shows where it came from.
QByteArray numberedWav(int dataBytes, int rate, int channels)
{
    QByteArray data(dataBytes, '\0');
    // Since 7 is odd, i * 7 alone would repeat after 256 bytes. The i / 251 term breaks that: byte
    // 0 is 0, but byte 256 is (1792 + 1) & 0xff = 1, so a copy that is off by 256 is noticed.
    for (int i = 0; i < dataBytes; ++i)
        data[i] = char((i * 7 + i / 251) & 0xff);
    return Audio::canonicalWavHeader(rate, channels, 16, uint32_t(dataBytes)) + data;
}

} // namespace

class CutWaveTest : public QuendaTest {};

TEST_F(CutWaveTest, CutsTheSegmentsOfTheTable)
{
    // Five seconds in both cases: 16-bit mono at 22050 Hz takes 44100 bytes a second, stereo twice
    // that.
    const QByteArray mono = numberedWav(5 * 44100, 22050, 1);
    const QByteArray stereo = numberedWav(5 * 88200, 22050, 2);
    // At 44.1 bytes per ms, time 7 gives 308.7, rounded to 309, plus the 44 header bytes 353,
    // moved down to 352. Time 10 gives 441 + 44 = 485, and 485 - 352 = 133 bytes. For the rounding
    // case, time 5 gives 220.5, which goes to the even 220; with the header that is 264, and 264 -
    // 88 = 176, where rounding up would give 177.
    struct Case {
        const char* name;
        QByteArray source;
        int32_t from, to;
        int64_t firstByte; ///< 0-based source offset of the first copied byte
        int64_t count;     ///< data bytes written
    } cases[] = {
        {"whole file when From is 0", mono, 0, 2000, 44, mono.size() - 44},
        {"whole file when To is 0", mono, 1000, 0, 44, mono.size() - 44},
        {"one second at 22050 Hz mono", mono, 1000, 2000, 44144, 44100},
        {"same times on stereo: half a second", stereo, 1000, 2000, 44144, 44100},
        {"start moves down to a 4-byte boundary", mono, 7, 10, 352, 133},
        {"halves round to even", mono, 1, 5, 88, 176},
        {"500-byte source with times 0", numberedWav(456, 22050, 1), 0, 0, 44, 456},
        {"end before start writes no data", mono, 2000, 1000, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString src = writeFile("src.wav", c.source);
        const QString dst = dir() + "dst.wav";
        EXPECT_EQ(Module1::CutWaveFile(src, dst, c.from, c.to, 0), 0);
        const QByteArray out = readAll(dst);
        // An assertion that ends the test, because the comparisons below index into the header and
        // data of the result.
        ASSERT_EQ(out.size(), 44 + c.count);
        EXPECT_EQ(out.left(4), c.source.left(4));
        // Bytes 8 to 39 run from the WAVE mark through the format to the data mark. The two size
        // fields at 4 and 40 lie outside this range because the cut rewrites them.
        EXPECT_EQ(out.mid(8, 32), c.source.mid(8, 32)) << "format copied unchanged";
        // The RIFF size leaves out the first 8 bytes of the file: 44 - 8 = 36 header bytes plus
        // the data.
        EXPECT_EQ(Audio::readLe32(out, 4), uint32_t(c.count + 36));
        EXPECT_EQ(Audio::readLe32(out, 40), uint32_t(c.count));
        // With no data written, firstByte is a mere filler and there is nothing to compare.
        if (c.count > 0)
            EXPECT_EQ(out.mid(44), c.source.mid(c.firstByte, c.count));
    }
}

TEST_F(CutWaveTest, ShortSourcesChangeNothingAndRefusedCutsLeaveNoOldSegment)
{
    const QString dst = writeFile("dst.wav", "keep me");
    // With the 44-byte header, 455 data bytes make 499. The table above has the other side of the
    // limit: 456 make 500 and are copied.
    Module1::CutWaveFile(writeFile("short.wav", numberedWav(455, 22050, 1)), dst, 0, 0, 0);
    EXPECT_EQ(readAll(dst), "keep me") << "499 bytes: nothing happens";
    Module1::CutWaveFile(dir() + "missing.wav", dst, 0, 0, 0);
    EXPECT_EQ(readAll(dst), "keep me");

    // A refused header still takes the old segment away: the caller must not play it as the new one.
    QByteArray noRate = numberedWav(5000, 22050, 1);
    // Offset 24 of the canonical header is the sample rate. Times 10 and 20 cannot be turned into
    // byte offsets without it, whereas times of 0 ask for the whole data.
    Audio::writeLe32(noRate, 24, 0);
    const QString bad = writeFile("norate.wav", noRate);
    Module1::CutWaveFile(bad, dst, 10, 20, 0);
    EXPECT_FALSE(QFile::exists(dst)) << "a segment of a file without a sample rate is refused";
    Module1::CutWaveFile(bad, dst, 0, 0, 0);
    EXPECT_EQ(readAll(dst).size(), 5044) << "the whole data needs no rate";
}

TEST_F(CutWaveTest, ACutOnAFullDiskLeavesNoHalfSegment)
{
    const QString dst = writeFile("dst.wav", "old segment");
    const QString src = writeFile("src.wav", numberedWav(5000, 22050, 1));
    {
        // The inner block ends the life of this object, so the folder is examined after it is
        // gone.
        FullDisk full(1000);
        Module1::CutWaveFile(src, dst, 0, 0, 0);
    }
    EXPECT_FALSE(QFile::exists(dst)) << "neither the old segment nor a cut-off new one";
    // Listing the folder also catches a temporary file left behind under some other name.
    EXPECT_EQ(QDir(dir()).entryList(QDir::Files), (QStringList{"src.wav"}));
}

TEST_F(CutWaveTest, EndBeyondTheSourceIsPaddedWithZeros)
{
    const QByteArray src = numberedWav(1000, 8000, 1); // 62.5 ms
    const QString dst = dir() + "dst.wav";
    Module1::CutWaveFile(writeFile("src.wav", src), dst, 50, 100, 0);
    const QByteArray out = readAll(dst);
    // first = 50*16+44 = 844 (0-based, aligned), last = 1644 (1-based) → 800 bytes, 200 from the file
    ASSERT_EQ(out.size(), 44 + 800);
    EXPECT_EQ(out.mid(44, 200), src.mid(844, 200));
    EXPECT_EQ(out.mid(244), QByteArray(600, '\0'));
    // a wildly late end does not make a huge file
    Module1::CutWaveFile(writeFile("src.wav", src), dst, 50, 2000000000, 0);
    // Unbounded, 2000000000 ms at 16 bytes per ms would ask for about 32 GB; the limit allows the
    // source and at most 4 MiB of padding.
    EXPECT_LE(readAll(dst).size(), 44 + 1000 + (4 << 20));
}

TEST_F(CutWaveTest, TrimKeepsTheLoudPartFromAnEvenIndex)
{
    // The background of 100 has to count as quiet, or nothing would be trimmed.
    QVector<int16_t> values(2000, 100);
    // Both ends move down to an even index. The first loud value, at 7, gives a start of 6, and
    // the last, at 1001, gives an end of 1000, so 1000 - 6 + 1 = 995 values stay.
    values[7] = -600;
    values[1001] = 32767;
    const QString src = writeFile("src.wav", wavOfValues(values));
    const QString dst = dir() + "dst.wav";
    Module1::CutWaveFile(src, dst, 0, 0, 1);
    const QByteArray out = readAll(dst);
    // kept values 6 .. 1000
    ASSERT_EQ(out.size(), 44 + 995 * 2);
    EXPECT_EQ(Audio::readLe32(out, 40), 995u * 2);
    EXPECT_EQ(int16_t(Audio::readLe16(out, 44 + 2)), -600) << "index 7 is the second value kept";

    // -32768 counts as loud
    QVector<int16_t> loudest(400, 0);
    // The value -32768 has no positive counterpart in 16 bits, so a plain 16-bit absolute value
    // would miss it. The ends 100 and 300 are already even and both are kept: 201 values.
    loudest[100] = -32768;
    loudest[300] = -32768;
    Module1::CutWaveFile(writeFile("src2.wav", wavOfValues(loudest)), dst, 0, 0, 1);
    EXPECT_EQ(readAll(dst).size(), 44 + 2 * 201);
}

TEST_F(CutWaveTest, TrimOfSilenceLeavesOneOrTwoBytes)
{
    const QString dst = dir() + "dst.wav";
    Module1::CutWaveFile(writeFile("even.wav", wavOfValues(QVector<int16_t>(1000, 20))), dst, 0, 0, 1);
    EXPECT_EQ(readAll(dst).size(), 46);
    EXPECT_EQ(Audio::readLe32(readAll(dst), 40), 2u);
    QByteArray odd = wavOfValues(QVector<int16_t>(1000, 20));
    // Appended after the header was built. The expected sizes show that the parity of the data
    // bytes present decides what is left: 2 bytes from 2000, 1 byte from 2001.
    odd.append('\x01'); // 2001 data bytes
    Module1::CutWaveFile(writeFile("odd.wav", odd), dst, 0, 0, 1);
    EXPECT_EQ(readAll(dst).size(), 45);
    EXPECT_EQ(Audio::readLe32(readAll(dst), 4), 37u);
}

TEST_F(CutWaveTest, CutSoundFileIsTheSameRoutine)
{
    const QByteArray src = numberedWav(5 * 44100, 22050, 1);
    const QString a = dir() + "a.wav", b = dir() + "b.wav";
    const QString s = writeFile("src.wav", src);
    // The trim flag is a number here and a bool in the next call, yet both must give the same
    // bytes.
    Module1::CutWaveFile(s, a, 1000, 2000, 1);
    Audio::CutSoundFile(s, b, 1000, 2000, true);
    EXPECT_EQ(readAll(a), readAll(b));
}

TEST(AudioText, FormatsTimeAndCleansSentences)
{
    // Hundredths are cut off and not rounded: 456 ms gives 45, and 59999 ms stays at 59:99 without
    // carrying into the minutes.
    EXPECT_EQ(Module1::FormatTimeMs(3723456), "01:02:03:45");
    EXPECT_EQ(Module1::FormatTimeMs(0), "00:00:00:00");
    EXPECT_EQ(Module1::FormatTimeMs(59999), "00:00:59:99");
    EXPECT_EQ(Module1::NormalizeSentence("a  -  b"), "a b");
    // A long run of spaces need not shrink to a single one: eleven leave two.
    EXPECT_EQ(Module1::NormalizeSentence("a" + QString(11, u' ') + "b"), "a  b");
    EXPECT_EQ(Module1::NormalizeSentence("He said \"go/stop\"..."), "He said  go stop ");
    QString t = "(Hello)\r\n/world\"";
    EXPECT_EQ(Module1::CleanTextForSpeech(t), "Helloworld\"");
    EXPECT_EQ(t, "Helloworld\"") << "the caller's text changes too";
    // The earlier call changed its argument, so the second routine gets a new copy. It keeps the
    // slash and drops the quotation mark, the reverse of the first.
    QString t2 = "(Hello)\r\n/world\"";
    EXPECT_EQ(Module1::CleanTextForSpeech2(t2), "Hello/world");
    const QString keep = "Hi, (you)! ok?.//x";
    EXPECT_EQ(Module1::StripPunctuation(keep), "Hi you okx");
    EXPECT_EQ(keep, "Hi, (you)! ok?.//x");
}

TEST(AudioVolume, PacksBothChannelsAndTheTopIsFullVolume)
{
    // The setting is doubled for a channel: 16383 * 2 = 32766 = 0x7FFE, in both halves of the
    // word.
    Module1::SetWaveVolume(16383);
    EXPECT_EQ(Audio::waveOutVolume(), 0x7FFE7FFEu);
    EXPECT_EQ(Module1::GetWaveVolume(), 16383);
    Module1::SetWaveVolume(20000);
    EXPECT_EQ(Audio::waveOutVolume(), (40000u << 16) | 40001u);
    EXPECT_NEAR(Module1::GetWaveVolume(), 20000, 1);
    Module1::SetWaveVolume(0);
    EXPECT_EQ(Audio::waveOutGain(), 0.0f);
    // Doubling gives just 65534, so the top has to be mapped to 0xFFFF for the gain to be exactly
    // 1.
    Module1::SetWaveVolume(32767);
    EXPECT_EQ(Audio::waveOutVolume(), 0xFFFFFFFFu);
    EXPECT_EQ(Module1::GetWaveVolume(), 32767);
    EXPECT_EQ(Audio::waveOutGain(), 1.0f);
}

class PcmHelperTest : public QuendaTest {};

TEST_F(PcmHelperTest, IsPcmWaveFileReadsTheFormatTag)
{
    EXPECT_TRUE(Module1::IsPcmWaveFile(writeFile("a.wav", Fixtures::wavBytes(Fixtures::tone(8000, 1, 10)))));
    EXPECT_FALSE(Module1::IsPcmWaveFile(writeFile("b.wav", Fixtures::mp3InRiff("\xff\xfb", 8000, 1, 0))));
    EXPECT_FALSE(Module1::IsPcmWaveFile(dir() + "missing.wav"));
    // Four bytes end long before the format tag, which must count as not PCM.
    EXPECT_FALSE(Module1::IsPcmWaveFile(writeFile("short.wav", "RIFF")));
}

TEST_F(PcmHelperTest, ConvertMp3ToTempWaveCutsWholeFrames)
{
    programState().TempFolder = dir();
    Fixtures::Frame f;
    QByteArray mp3;
    for (int i = 0; i < 40; ++i) {
        QByteArray frame = Fixtures::frameBytes(f);
        // Byte 10 lies behind the 4-byte frame header, so the mark leaves the frame length alone.
        frame[10] = char(i); // mark each frame
        mp3 += frame;
    }
    const QString path = writeFile("riff.wav", Fixtures::mp3InRiff(mp3, 44100, 2, 40 * 1152));
    // 26.122 ms per frame: from 261 ms → frame CLng(10 − 1) = 9, to 522 ms → frame CLng(19.98) = 20
    const QString out = Module1::ConvertMp3ToTempWave(path, 261, 522);
    ASSERT_EQ(out, dir() + "temp12981.wav");
    const QByteArray w = readAll(out);
    // Frames 9 up to but not including 20 make 11 frames of 417 bytes, 4587 in all; the marks 9
    // and 19 below check both ends.
    const int frameBytes = 11 * 417;
    ASSERT_GE(w.size(), 70 + frameBytes);
    EXPECT_EQ(w.mid(8, 50), readAll(path).mid(8, 50));
    EXPECT_EQ(uint8_t(w[70]), 0xff) << "the first frame starts right after the header";
    EXPECT_EQ(int(w[70 + 10]), 9);
    EXPECT_EQ(int(w[70 + 10 * 417 + 10]), 19);
    // Here s = 4586 + 69 - 6 = 4649 and s % 4 = 1, so one byte of padding follows the frames. The
    // file has 70 + 4587 + 1 = 4658 bytes and its RIFF size is 4650. The data size at offset 66
    // leaves the padding out.
    const int64_t s = (frameBytes - 1) + (70 - 1) - 6;
    EXPECT_EQ(w.size(), 70 + frameBytes + s % 4);
    EXPECT_EQ(Audio::readLe32(w, 4), uint32_t(s + s % 4));
    EXPECT_EQ(Audio::readLe32(w, 58), uint32_t(1152 * 11));
    EXPECT_EQ(Audio::readLe32(w, 66), uint32_t(frameBytes));
    EXPECT_TRUE(Module1::ConvertMp3ToTempWave(writeFile("pcm.wav", Fixtures::wavBytes(Fixtures::tone(8000, 1, 100))), 0, 50)
                    .isEmpty());
}

TEST_F(PcmHelperTest, ConvertMp3ToTempWaveReachesOnlyABoundedStretchPastTheFile)
{
    programState().TempFolder = dir();
    Fixtures::Frame f;
    QByteArray mp3;
    for (int i = 0; i < 40; ++i)
        mp3 += Fixtures::frameBytes(f);
    const QString path = writeFile("riff.wav", Fixtures::mp3InRiff(mp3, 44100, 2, 40 * 1152));
    const qint64 fileSize = QFileInfo(path).size();
    // An end far past the sound's own (about 24 days) asks for gigabytes of zero frames.
    const QString out = Module1::ConvertMp3ToTempWave(path, 0, 2000000000);
    ASSERT_FALSE(out.isEmpty());
    const qint64 size = QFileInfo(out).size();
    EXPECT_GT(size, fileSize) << "the frames past the end read as zeros";
    // The 4 MiB limit may be overrun by one frame of 417 bytes and by the padding at the end.
    EXPECT_LE(size, fileSize + (4 << 20) + 417 + 4);
    const QByteArray w = readAll(out);
    EXPECT_EQ(qint64(Audio::readLe32(w, 66)), size - 70 - (size - 70) % 417) << "the header counts what is there";
    // A start past that stretch gives no frames at all.
    const QString none = Module1::ConvertMp3ToTempWave(path, 2000000000, 2000000001);
    // Such a cut still yields a file, whose header states a data size of 0; an empty path would
    // mean a refusal.
    ASSERT_FALSE(none.isEmpty());
    EXPECT_EQ(Audio::readLe32(readAll(none), 66), 0u);
}
