// The sound file libraries are opened by the first sound that needs them, not at start; a machine
// without one says which is missing for that kind of sound, and the other kinds still work.
// (libsndfile and libmpg123 cannot be hidden here: the sound server's client library of this test
// program loads them itself.)
#include "AudioFixtures.h"
#include "ChildRun.h"
#include "OpenLibraries.h"
#include "TestEnv.h"

#include "audio/Decoder.h"
#include "audio/Pcm.h"

#include <QFile>

namespace {

class SoundLibrariesTest : public QuendaTest {
protected:
    /// In the parent: the fixtures written to files (the encoders of the fixtures open libraries
    /// themselves, so the child only reads).
    QMap<QString, QString> fixtureFiles()
    {
        const Audio::PcmBuffer pcm = Fixtures::tone(22050, 1, 300);
        const QByteArray ogg = Fixtures::oggBytes(pcm);
        EXPECT_FALSE(ogg.isEmpty()) << "libsndfile has no Ogg Vorbis encoder";
        return {{"QUENDA_TEST_OGG", writeFile("tone.ogg", ogg)},
                {"QUENDA_TEST_WAV", writeFile("tone.wav", Fixtures::wavBytes(pcm))}};
    }
};

} // namespace

TEST_F(SoundLibrariesTest, OpenedByTheFirstSoundOfTheirKind)
{
    if (!inChildRun()) {
        runCurrentTestInChild({}, fixtureFiles());
        return;
    }
    EXPECT_FALSE(sharedLibraryOpen("libvorbisfile"));
    EXPECT_FALSE(sharedLibraryOpen("libsamplerate"));
    const Audio::DecodeResult ogg = Audio::decodeFile(qEnvironmentVariable("QUENDA_TEST_OGG"));
    EXPECT_EQ(ogg.status, Audio::DecodeStatus::Ok);
    EXPECT_EQ(ogg.pcm.sampleRate, 22050);
    EXPECT_TRUE(sharedLibraryOpen("libvorbisfile"));
    EXPECT_FALSE(sharedLibraryOpen("libsamplerate")) << "decoding alone needs no resampler";
    const Audio::PcmBuffer at16k = Audio::convertPcm(ogg.pcm, 16000, 1);
    EXPECT_TRUE(sharedLibraryOpen("libsamplerate"));
    // 300 ms at the new rate, give or take the filter's edge.
    EXPECT_NEAR(at16k.frames(), 4800, 40);
}

TEST_F(SoundLibrariesTest, AMissingLibraryIsNamedAndTheOtherKindsStillDecode)
{
    if (!inChildRun()) {
        runCurrentTestInChild({"libvorbisfile.so.3", "libsamplerate.so.0"}, fixtureFiles());
        return;
    }
    const Audio::DecodeResult ogg = Audio::decodeFile(qEnvironmentVariable("QUENDA_TEST_OGG"));
    EXPECT_EQ(ogg.status, Audio::DecodeStatus::NoDecoder);
    EXPECT_EQ(ogg.kind, Audio::SoundKind::Ogg);
    EXPECT_TRUE(ogg.pcm.isEmpty());
    EXPECT_TRUE(ogg.detail.contains("libvorbisfile.so.3")) << ogg.detail.toStdString();

    const Audio::DecodeResult wav = Audio::decodeFile(qEnvironmentVariable("QUENDA_TEST_WAV"));
    ASSERT_EQ(wav.status, Audio::DecodeStatus::Ok) << wav.detail.toStdString();
    EXPECT_EQ(wav.pcm.frames(), 22050 * 300 / 1000);
    // The rate cannot change without the resampler: nothing rather than a wrong-speed sound.
    EXPECT_TRUE(Audio::convertPcm(wav.pcm, 16000, 1).isEmpty());
    // Channels alone need no resampler.
    EXPECT_EQ(Audio::convertPcm(wav.pcm, 22050, 2).frames(), wav.pcm.frames());
}
