/*
 * Runs a sound converter over sounds generated in memory and checks its return code, the status
 * signal it raises and the WAV it writes. The fixture tests write input bytes to a file, call
 * ConvertMP3ToWav with an input and an output path, then parse the output or confirm that none is
 * there. One converter serves a whole table of cases, so reuse after a success or a failure is
 * covered too. The last two tests convert nothing: they check how codes map to messages and how a
 * sound's kind is told from its bytes.
 */
#include "AudioFixtures.h"
#include "TestEnv.h"

#include "audio/Decoder.h"
#include "audio/OggClass.h"
#include "audio/WavFile.h"
#include "core/ProgramState.h"

#include <QFile>
#include <QSignalSpy>

namespace {

// A file that cannot be opened gives an empty array, just as an empty file does, so callers check
// the parsed header's valid flag before using the rest.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class ConverterTest : public QuendaTest {
protected:
    // The third argument is milliseconds; the duration check on converted files relies on these
    // 1500.
    Audio::PcmBuffer pcm = Fixtures::tone(22050, 1, 1500);
};

TEST_F(ConverterTest, ConvertsMp3Mp3InRiffAndOggToCanonicalPcm)
{
    const QByteArray mp3 = Fixtures::mp3Bytes(pcm);
    // Rate and channel count differ from the MP3's, so settings carried over from an earlier case
    // would show in the output header.
    const QByteArray ogg = Fixtures::oggBytes(Fixtures::tone(44100, 2, 1500));
    ASSERT_FALSE(mp3.isEmpty());
    ASSERT_FALSE(ogg.isEmpty());
    struct Case {
        const char* name;
        QByteArray input;
        int rate;
        int channels;
    } cases[] = {
        {"mp3", mp3, 22050, 1},
        {"mp3 inside riff", Fixtures::mp3InRiff(mp3, 22050, 1, uint32_t(pcm.frames())), 22050, 1},
        {"ogg vorbis", ogg, 44100, 2},
        {"pcm wav", Fixtures::wavBytes(pcm), 22050, 1},
    };
    OGGClass converter;
    QSignalSpy status(&converter, &OGGClass::RaiseConverterStatus);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString in = writeFile(QString::fromLatin1(c.name) + ".in", c.input);
        const QString out = dir() + QString::fromLatin1(c.name) + ".wav";
        EXPECT_EQ(converter.ConvertMP3ToWav(in, out), 0);
        ASSERT_FALSE(status.isEmpty());
        EXPECT_EQ(status.last().at(0).toString(), "No error");
        const QByteArray wav = readAll(out);
        const Audio::WavInfo w = Audio::parseWav(wav);
        ASSERT_TRUE(w.valid) << w.problem.toStdString();
        // 12 bytes of RIFF and WAVE tags, 24 of fmt chunk and 8 of data chunk header make 44, so
        // no extra chunk may come before the samples.
        EXPECT_EQ(w.dataOffset, 44) << "canonical header";
        EXPECT_EQ(w.formatTag, 1);
        EXPECT_EQ(w.bitsPerSample, 16);
        EXPECT_EQ(w.sampleRate, c.rate);
        EXPECT_EQ(w.channels, c.channels);
        // Bytes over bytes per frame gives frames, and frames over rate gives seconds. For 22050
        // Hz mono, 66150 bytes / 2 / 22050 * 1000 is 1500 ms. The tolerance of 80 ms is needed
        // because MP3 coding pads the sound.
        const double ms = double(w.dataSize) / (2 * c.channels) / c.rate * 1000;
        EXPECT_NEAR(ms, 1500, 80);
        // The RIFF size field counts what follows it, so the 4-byte tag and the field itself are
        // left out.
        EXPECT_EQ(Audio::readLe32(wav, 4), uint32_t(wav.size() - 8));
    }
    // Four conversions still count as one load, which Deinit gives back.
    EXPECT_TRUE(converter.IsLoaded());
    EXPECT_EQ(programState().ConverterLoadCount, 1);
    converter.Deinit();
    EXPECT_EQ(programState().ConverterLoadCount, 0);
}

TEST_F(ConverterTest, BadInputGetsItsStatusCodeAndMessage)
{
    const QByteArray mp3 = Fixtures::mp3Bytes(pcm);
    const QByteArray ogg = Fixtures::oggBytes(pcm);
    ASSERT_GT(ogg.size(), 200);
    // The first Ogg page holds the identification header alone; cutting just after it leaves the
    // comment and setup headers missing.
    const int secondPage = int(ogg.indexOf("OggS", 4));
    // The search began at offset 4 to step over the first page's own "OggS"; with no second page
    // it would give -1.
    ASSERT_GT(secondPage, 0);
    // Ogg pages: 27-byte header, segment table, body; CRC (polynomial 0x04c11db7) over the page with
    // the CRC field zeroed.
    auto bodyAt = [](const QByteArray& b, int page) { return page + 27 + uint8_t(b[page + 26]); };
    // Makes an edited page pass the checksum test, so the edit itself is what gets reported. The
    // offset must be the start of a page that lies whole inside the array, because the body length
    // comes from its segment table.
    auto fixCrc = [](QByteArray& b, int page) {
        const int segs = uint8_t(b[page + 26]);
        int bodyLen = 0;
        // Each table entry adds 0 to 255 body bytes: entries 255 and 40 make 295. The cast keeps
        // values above 127 from counting as negative.
        for (int i = 0; i < segs; ++i)
            bodyLen += uint8_t(b[page + 27 + i]);
        // The field lies inside the range summed below, so old bytes left here would change the
        // result.
        for (int i = 22; i < 26; ++i)
            b[page + i] = 0;
        uint32_t crc = 0;
        for (int i = 0; i < 27 + segs + bodyLen; ++i) {
            // Bits enter from the top, starting from zero and with no final inversion, so the
            // usual zlib CRC-32 would not match.
            crc ^= uint32_t(uint8_t(b[page + i])) << 24;
            for (int k = 0; k < 8; ++k)
                crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04c11db7u : crc << 1;
        }
        // The checksum is stored low byte first.
        for (int i = 0; i < 4; ++i)
            b[page + 22 + i] = char((crc >> (8 * i)) & 0xff);
    };
    QByteArray corruptComment = ogg;
    corruptComment[bodyAt(ogg, secondPage) + 2] = 'X'; // "\x03vorbis" becomes "\x03vXrbis"
    fixCrc(corruptComment, secondPage);
    QByteArray notVorbis = ogg;
    notVorbis[bodyAt(ogg, 0) + 2] = 'X'; // the identification packet is not Vorbis
    // The copy must be taken before the repair below. Both arrays then hold the same edit, but
    // this one keeps a stale checksum and is expected to give 24 instead of 26.
    QByteArray brokenCrc = notVorbis;
    fixCrc(notVorbis, 0);

    QByteArray badWave = Fixtures::wavBytes(pcm);
    Audio::writeLe32(badWave, 24, 0); // sample rate 0
    QByteArray wrongAlign = Fixtures::wavBytes(pcm);
    wrongAlign[32] = 7; // block align 7 for mono 16-bit

    struct Case {
        const char* name;
        QString input;
        QString output;
        int code;
        const char* message;
    };
    const QString out = dir() + "out.wav";
    const QString mp3Path = writeFile("in.mp3", mp3);
    // Building the table also writes the input files. The first five cases fail on their paths,
    // the rest on what the input holds. The lone MPEG header passes its length of 4 because its
    // last byte is zero and would otherwise end the string early.
    const std::vector<Case> cases = {
        {"same file", mp3Path, mp3Path, 2,
         "The input file is the same as the output"},
        {"no input name", "", out, 3, "The input file is empty "},
        {"no output name", mp3Path, "", 4, "The outputfile file is empty "},
        {"missing input", dir() + "missing.mp3", out, 5, "The input file or path is invalid"},
        {"output folder missing", mp3Path, dir() + "no/such/folder/out.wav", 42, "Failed to open output file"},
        {"Ogg cut after its first page", writeFile("cut.ogg", ogg.left(secondPage)), out, 28,
         "End of file before finding all Vorbis headers!"},
        {"Ogg with a corrupt comment header", writeFile("corrupt.ogg", corruptComment), out, 27,
         "Corrupt secondary header"},
        {"Ogg framing without a readable first page", writeFile("framing.ogg", QByteArray("OggS") + QByteArray(5000, '\x11')),
         out, 24, "Error reading first page of Ogg bitstream data"},
        {"Ogg first page with a broken checksum", writeFile("crc.ogg", brokenCrc.left(secondPage)), out, 24,
         "Error reading first page of Ogg bitstream data"},
        {"Ogg stream that is not Vorbis", writeFile("notvorbis.ogg", notVorbis), out, 26,
         "This Ogg bitstream does not contain Vorbis"},
        {"WAV with sample rate 0", writeFile("bad.wav", badWave), out, 23,
         "Input does not appear to be a wav file"},
        {"WAV with an impossible block align", writeFile("align.wav", wrongAlign), out, 23,
         "Input does not appear to be a wav file"},
        {"text file", writeFile("notes.txt", QByteArray("hello, this is not a sound at all\n").repeated(40)), out,
         49, "Invalid MPEG file"},
        {"empty file", writeFile("empty.mp3", QByteArray()), out, 49, "Invalid MPEG file"},
        {"MPEG header with no frame after it", writeFile("one.mp3", QByteArray("\xff\xfb\x90\x00", 4)), out, 49,
         "Invalid MPEG file"},
    };
    OGGClass converter;
    QSignalSpy status(&converter, &OGGClass::RaiseConverterStatus);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the shared output path so that a file found after the call can only come from
        // this case.
        QFile::remove(out);
        EXPECT_EQ(converter.ConvertMP3ToWav(c.input, c.output), c.code);
        ASSERT_FALSE(status.isEmpty());
        EXPECT_EQ(status.last().at(0).toString(), QString::fromLatin1(c.message));
        EXPECT_EQ(status.last().at(1).toInt(), c.code);
        if (c.code != 2)
            EXPECT_FALSE(QFile::exists(out)) << "no output is left behind on failure";
    }
}

TEST_F(ConverterTest, TruncatedFilesConvertWhatTheyHold)
{
    const Audio::PcmBuffer longer = Fixtures::tone(22050, 1, 6000);
    const QByteArray mp3 = Fixtures::mp3Bytes(longer);
    const QByteArray ogg = Fixtures::oggBytes(longer);
    OGGClass converter;
    // The MP3 loses half its bytes, but the Ogg only its last 1000, since it cannot be decoded
    // without the headers at its start.
    for (const QByteArray& cut : {mp3.left(mp3.size() / 2), ogg.left(ogg.size() - 1000)}) {
        // Both formats use the same neutral name, so the extension gives no hint of the content.
        const QString in = writeFile("cut.bin", cut);
        const QString out = dir() + "cut.wav";
        ASSERT_EQ(converter.ConvertMP3ToWav(in, out), 0);
        const Audio::WavInfo w = Audio::parseWav(readAll(out));
        ASSERT_TRUE(w.valid);
        EXPECT_GT(w.dataSize, 0);
        // The whole tone would be 6000 ms * 22050 frames * 2 bytes / 1000 = 264600 bytes.
        // Multiplying first gives 264600000, which still fits an int.
        EXPECT_LT(w.dataSize, 6000 * 22050 * 2 / 1000);
    }
}

TEST(ConverterMessages, UnknownCodesAreUnexpectedErrors)
{
    int reported = 0;
    // An unknown code is replaced, not passed through: 77 comes back as 255, while the known 101
    // below is reported unchanged.
    EXPECT_EQ(OGGClass::StatusMessage(77, &reported), "Unexpected error");
    EXPECT_EQ(reported, 255);
    EXPECT_EQ(OGGClass::StatusMessage(101, &reported), "Decoder in use , try after the decoder is free");
    EXPECT_EQ(reported, 101);
}

TEST(Decoder, SniffsKinds)
{
    EXPECT_EQ(Audio::sniffSound("OggS...."), Audio::SoundKind::Ogg);
    EXPECT_EQ(Audio::sniffSound("ID3\x03"), Audio::SoundKind::Mpeg);
    EXPECT_EQ(Audio::sniffSound(Fixtures::wavBytes(Fixtures::tone(8000, 1, 10))), Audio::SoundKind::PcmWave);
    // Two payload bytes are enough here, so telling MPEG from PCM inside RIFF must not depend on a
    // complete frame.
    EXPECT_EQ(Audio::sniffSound(Fixtures::mp3InRiff("\xff\xfb", 8000, 1, 0)), Audio::SoundKind::MpegInRiff);
    EXPECT_EQ(Audio::sniffSound("hello"), Audio::SoundKind::Unknown);
}
