/*
 * Drives playback and recording controls with command strings and checks their mode, position,
 * length and signals. Most tests run on a fake backend with a simulated clock, so times and frame
 * numbers can be compared exactly, and its list of played spans shows what reached the output. The
 * fake has to be installed before a control is used, and it is removed only after the test body's
 * own controls are destroyed. One test uses real devices instead, recording what it plays, and is
 * skipped where there are none.
 */
#include "AudioFixtures.h"
#include "TestEnv.h"

#include "audio/AudioDevice.h"
#include "audio/AudioHelpers.h"
#include "audio/FakeAudioBackend.h"
#include "audio/WavFile.h"
#include "audio/windows/AudioServices.h"
#include "core/Services.h"

#include <QFile>
#include <QAudioDevice>
#include <QElapsedTimer>
#include <QMediaDevices>
#include <QSignalSpy>
#include <QTest>

#include <cmath>

using Audio::MMControl;
using namespace Audio::Mci;

namespace {

// Gives an empty array when the file cannot be opened; the parsed header's valid flag is what
// stops the test then.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class DeviceTest : public QuendaTest {
protected:
    void SetUp() override
    {
        QuendaTest::SetUp();
        auto backend = std::make_unique<Audio::FakeAudioBackend>();
        // The pointer must be taken before the move on the next line, which leaves backend empty.
        fake = backend.get();
        Audio::setAudioBackend(std::move(backend));
        sound = writeFile("tone.wav", Fixtures::wavBytes(Fixtures::tone(22050, 1, 3000)));
    }
    void TearDown() override
    {
        Audio::setAudioBackend(nullptr);
        QuendaTest::TearDown();
    }
    // A failed ASSERT returns from this helper only, and the calling test carries on. The 100 ms
    // interval set here is what tests that count status updates rely on.
    void open(MMControl& c)
    {
        c.FileName = sound;
        c.setUpdateInterval(100);
        c.setCommand("open");
        ASSERT_EQ(c.Error(), 0) << c.ErrorMessage().toStdString();
    }

    // Borrowed: ownership went to setAudioBackend, so it is for use only between SetUp and
    // TearDown.
    Audio::FakeAudioBackend* fake = nullptr;
    QString sound;
};

TEST_F(DeviceTest, PlaysASegmentFromItsStartToItsEndExactly)
{
    MMControl c;
    open(c);
    EXPECT_EQ(c.Mode(), Stopped);
    EXPECT_EQ(c.Length(), 3000);
    QSignalSpy done(&c, &MMControl::Done);
    QSignalSpy ticks(&c, &MMControl::StatusUpdate);
    c.setFrom(1200);
    c.setTo(1850);
    c.setCommand("Play");
    EXPECT_EQ(c.Mode(), Playing);
    EXPECT_EQ(c.Position(), 1200);
    // The segment lasts 1850 - 1200 = 650 ms. Stopping one short shows that it does not end early;
    // the single millisecond further down then ends it.
    fake->advance(649);
    EXPECT_EQ(c.Mode(), Playing);
    EXPECT_EQ(c.Position(), 1849);
    EXPECT_TRUE(done.isEmpty());
    fake->advance(1);
    EXPECT_EQ(c.Mode(), Stopped);
    EXPECT_EQ(c.Position(), 1850);
    ASSERT_EQ(done.size(), 1);
    // At one update per 100 ms, 650 ms holds six whole intervals.
    EXPECT_EQ(ticks.size(), 6);
    ASSERT_EQ(fake->played().size(), 1);
    const auto& span = fake->played().front();
    // Milliseconds become frames by integer division: 1200 gives 26460, and 1850 gives 40792.5,
    // cut to 40792. The end frame is exclusive, so 14332 frames are played.
    EXPECT_EQ(span.firstFrame, 1200 * 22050 / 1000);
    EXPECT_EQ(span.endFrame, 1850 * 22050 / 1000);
    EXPECT_TRUE(span.finished);
    EXPECT_EQ(span.framesPlayed, span.endFrame - span.firstFrame);
    // From and To were for that command only: Play now runs from the position to the end of the file
    c.setCommand("Play");
    // 1850 + 1200 would be 3050, so this runs 50 ms past the end and the position must stop at
    // 3000.
    fake->advance(1200);
    EXPECT_EQ(c.Position(), 3000);
    EXPECT_EQ(fake->played().back().endFrame, 3000 * 22050 / 1000);
}

TEST_F(DeviceTest, PauseResumeSeekStopAndClose)
{
    MMControl c;
    open(c);
    c.setCommand("Play");
    fake->advance(500);
    c.setCommand("Pause");
    EXPECT_EQ(c.Mode(), Paused);
    EXPECT_EQ(c.Position(), 500);
    // Time that passes while paused must not move the position, so the next Play resumes at 500.
    fake->advance(1000);
    EXPECT_EQ(c.Position(), 500);
    c.setCommand("Play");
    EXPECT_EQ(c.Mode(), Playing);
    fake->advance(250);
    EXPECT_EQ(c.Position(), 750);
    // Seek takes its target from To, and it ends in Stopped even though the sound was playing.
    c.setTo(2000);
    c.setCommand("Seek");
    EXPECT_EQ(c.Mode(), Stopped);
    EXPECT_EQ(c.Position(), 2000);
    // Seek has used up To. If 2000 still applied as an end, this Play could not reach 2300.
    c.setCommand("Play");
    fake->advance(300);
    c.setCommand("Stop");
    EXPECT_EQ(c.Mode(), Stopped);
    EXPECT_EQ(c.Position(), 2300) << "stop keeps the position";
    fake->advance(5000);
    EXPECT_EQ(c.Position(), 2300);
    c.setCommand("Close");
    EXPECT_EQ(c.Mode(), NotOpen);
    EXPECT_EQ(c.Length(), 0);
    // Created after Close, so it counts only updates sent with nothing open.
    QSignalSpy ticks(&c, &MMControl::StatusUpdate);
    fake->advance(1000);
    EXPECT_TRUE(ticks.isEmpty()) << "no status while nothing is open";
}

TEST_F(DeviceTest, ErrorsLeaveTheDeviceAsItWas)
{
    MMControl c;
    c.setCommand("Play");
    EXPECT_NE(c.Error(), 0);
    EXPECT_EQ(c.Mode(), NotOpen);
    c.FileName = dir() + "missing.wav";
    c.setCommand("open");
    EXPECT_NE(c.Error(), 0);
    EXPECT_EQ(c.Mode(), NotOpen);
    // The length of 20 is passed because the literal contains zero bytes. The header announces a
    // 16-byte fmt chunk, and the zeros after it make the channel count and sample rate 0.
    c.FileName = writeFile("junk.wav", QByteArray("RIFF\x10\0\0\0WAVEfmt \x10\0\0\0", 20) + QByteArray(40, '\0'));
    c.setCommand("open");
    EXPECT_NE(c.Error(), 0) << "a WAV header that cannot be true is refused";
    open(c);
    // A start after the end is refused, and the file stays open and stopped.
    c.setFrom(2000);
    c.setTo(1000);
    c.setCommand("Play");
    EXPECT_NE(c.Error(), 0);
    EXPECT_EQ(c.Mode(), Stopped);
    c.setCommand("Jump");
    EXPECT_NE(c.Error(), 0);
    // Succeeds although the refused Play had From 2000 and To 1000, so those values do not linger.
    // Success also resets the error left by the unknown command.
    c.setCommand("play");
    EXPECT_EQ(c.Error(), 0) << "commands ignore case";
}

TEST_F(DeviceTest, WaitReturnsAfterTheSegment)
{
    MMControl c;
    open(c);
    // With Wait set, setCommand returns only when the segment has ended. The test never calls
    // advance, so the simulated clock has to move during the wait itself.
    c.Wait = true;
    c.setFrom(100);
    c.setTo(600);
    const int64_t before = fake->nowMs();
    c.setCommand("Play");
    EXPECT_EQ(c.Mode(), Stopped);
    EXPECT_EQ(c.Position(), 600);
    // The segment lasts 600 - 100 = 500 ms; the wait may overshoot that by less than 20 ms.
    EXPECT_GE(fake->nowMs() - before, 500);
    EXPECT_LT(fake->nowMs() - before, 520);
}

TEST_F(DeviceTest, RecordsOverATemplateAndSavesInItsFormat)
{
    // Holds no frames, only a format. The file written from it serves as the template whose rate,
    // channels and 8-bit depth the recording must keep.
    Audio::PcmBuffer empty;
    empty.sampleRate = 8000;
    empty.channels = 1;
    QString why;
    const QString target = dir() + "rec.wav";
    ASSERT_TRUE(Audio::writeWavFile(target, empty, 8, &why)) << why.toStdString();
    // Even frames give -10000 and odd ones 10000, so a lost or shifted first frame would swap the
    // two sample values checked below.
    fake->setMicrophone([](int64_t frame, int) { return int16_t(frame % 2 ? 10000 : -10000); });
    MMControl c;
    c.FileName = target;
    c.setUpdateInterval(200);
    c.setCommand("Open");
    ASSERT_EQ(c.Error(), 0) << c.ErrorMessage().toStdString();
    EXPECT_EQ(c.Length(), 0);
    c.setCommand("Record");
    EXPECT_EQ(c.Mode(), Recording);
    fake->advance(1000);
    EXPECT_EQ(c.Position(), 1000);
    c.setCommand("Stop");
    c.setCommand("Save");
    ASSERT_EQ(c.Error(), 0);
    c.setCommand("Close");
    const QByteArray saved = readAll(target);
    const Audio::WavInfo w = Audio::parseWav(saved);
    ASSERT_TRUE(w.valid);
    EXPECT_EQ(w.dataOffset, 44);
    EXPECT_EQ(w.sampleRate, 8000);
    EXPECT_EQ(w.bitsPerSample, 8);
    // 1000 ms at 8000 frames a second and one byte per frame.
    EXPECT_EQ(w.dataSize, 8000);
    // 8-bit WAV samples are unsigned with silence at 128. -10000 >> 8 rounds down to -40 and is
    // stored as 88; 10000 >> 8 is 39 and is stored as 167.
    EXPECT_EQ(uint8_t(saved[44]), uint8_t((-10000 >> 8) + 128));
    EXPECT_EQ(uint8_t(saved[45]), uint8_t((10000 >> 8) + 128));

    // a timed recording stops by itself at To
    c.FileName = target;
    c.setCommand("Open");
    EXPECT_EQ(c.Length(), 1000);
    c.Notify = true;
    QSignalSpy done(&c, &MMControl::Done);
    c.setFrom(0);
    c.setTo(300);
    c.setCommand("Record");
    fake->advance(1000);
    EXPECT_EQ(c.Mode(), Stopped);
    // Recording from 0 to 300 replaces the earlier 1000 ms; it does not overwrite the start and
    // keep the rest.
    EXPECT_EQ(c.Length(), 300);
    EXPECT_EQ(done.size(), 1);
}

TEST_F(DeviceTest, PlaysMp3AndOgg)
{
    const Audio::PcmBuffer pcm = Fixtures::tone(22050, 1, 1000);
    for (const QByteArray& bytes : {Fixtures::mp3Bytes(pcm), Fixtures::oggBytes(pcm)}) {
        MMControl c;
        c.FileName = writeFile("sound.bin", bytes);
        c.setCommand("open");
        ASSERT_EQ(c.Error(), 0);
        // Lossy coding may pad the sound, so the length is only near 1000. The segment below lies
        // well inside it and can be checked exactly.
        EXPECT_NEAR(c.Length(), 1000, 60);
        c.setFrom(200);
        c.setTo(400);
        c.setCommand("Play");
        fake->advance(200);
        EXPECT_EQ(c.Mode(), Stopped);
        EXPECT_EQ(c.Position(), 400);
    }
}

TEST_F(DeviceTest, MediaPlayerStartsOnUrlAndEndsWithStates)
{
    Audio::MediaPlayer p;
    QSignalSpy states(&p, &Audio::MediaPlayer::PlayStateChange);
    // Setting the URL is enough to start playback; play is not called until after the pause.
    p.setURL(sound);
    EXPECT_EQ(p.openState(), 13);
    EXPECT_EQ(p.playState(), 3);
    EXPECT_DOUBLE_EQ(p.duration(), 3.0);
    fake->advance(400);
    EXPECT_DOUBLE_EQ(p.currentPosition(), 0.4);
    p.pause();
    EXPECT_EQ(p.playState(), 2);
    // Moving the position while paused must not resume the sound, and the state list below shows
    // that it raises no state change either.
    p.setCurrentPosition(2.5);
    EXPECT_EQ(p.playState(), 2);
    EXPECT_DOUBLE_EQ(p.currentPosition(), 2.5);
    p.play();
    // From 2.5 s to the end of the 3 s tone is 500 ms, so 499 leaves it playing and one more ends
    // it.
    fake->advance(499);
    EXPECT_EQ(p.playState(), 3);
    fake->advance(1);
    EXPECT_EQ(p.playState(), 1);
    // At its end this player goes back to 0, whereas MMControl stays at the end position.
    EXPECT_EQ(p.currentPosition(), 0.0);
    QList<int> seen;
    for (const auto& s : states)
        seen.append(s.at(0).toInt());
    // A natural end reports 8 before 1, so a listener sees two changes for it.
    EXPECT_EQ(seen, (QList<int>{3, 2, 3, 8, 1}));
    p.stop();
    EXPECT_EQ(p.playState(), 1);
    p.setURL(dir() + "missing.mp3");
    EXPECT_NE(p.openState(), 13);
    p.play();
    EXPECT_NE(p.playState(), 3);
}

// Real playback through Qt Multimedia to the test server's null sink, recorded back from its monitor.
class RealDeviceTest : public QuendaTest {};

TEST_F(RealDeviceTest, PlaysToTheSinkAndRecordsWhatItPlays)
{
    if (QMediaDevices::audioOutputs().isEmpty() || QMediaDevices::audioInputs().isEmpty())
        GTEST_SKIP() << "no audio device (start the test sound server)";
    Audio::setAudioBackend(nullptr);
    const QString tone = writeFile("tone.wav", Fixtures::wavBytes(Fixtures::tone(44100, 1, 2000, 600)));
    Audio::PcmBuffer empty;
    empty.sampleRate = 44100;
    empty.channels = 1;
    const QString target = dir() + "rec.wav";
    ASSERT_TRUE(Audio::writeWavFile(target, empty));

    MMControl recorder;
    recorder.FileName = target;
    recorder.setCommand("open");
    ASSERT_EQ(recorder.Error(), 0);
    recorder.setUpdateInterval(50);
    recorder.setCommand("Record");
    ASSERT_EQ(recorder.Error(), 0) << recorder.ErrorMessage().toStdString();
    // the input stream takes a moment to start: play only once sound comes in
    ASSERT_TRUE(QTest::qWaitFor([&] { return recorder.Position() > 100; }, 10000));

    MMControl player;
    player.FileName = tone;
    player.setUpdateInterval(100);
    player.setCommand("open");
    QSignalSpy done(&player, &MMControl::Done);
    // Started before Play, so the time taken includes starting the output and can only be longer
    // than the segment.
    QElapsedTimer clock;
    clock.start();
    player.setFrom(200);
    player.setTo(1400);
    player.setCommand("Play");
    ASSERT_EQ(player.Mode(), Playing);
    EXPECT_TRUE(QTest::qWaitFor([&] { return player.Mode() == Stopped; }, 5000));
    const qint64 took = clock.elapsed();
    // The segment is 1400 - 200 = 1200 ms long, and 10 ms less is accepted.
    EXPECT_GE(took, 1190); // the whole segment was played, not cut short (no upper bound: a busy
                           // machine may be late, and lateness is not what this test is about)
    EXPECT_EQ(done.size(), 1);
    EXPECT_EQ(player.Position(), 1400);
    // The recorder keeps running here, so sound still on its way through the sink when the player
    // stops is captured too.
    QTest::qWait(600);
    recorder.setCommand("Stop");
    recorder.setCommand("Save");
    const Audio::WavInfo w = Audio::parseWav(readAll(target));
    ASSERT_TRUE(w.valid);
    EXPECT_EQ(w.sampleRate, 44100);
    EXPECT_GT(w.dataSize, 44100 * 2); // more than the segment was recorded
    // The tone was heard: some stretch of the recording is loud.
    const QByteArray data = readAll(target).mid(44);
    // Samples are put together low byte first, and the int16_t cast restores the sign: bytes 0x18
    // and 0xFC make 0xFC18, which is -1000. Testing i + 1 keeps an odd last byte from being read
    // as half a sample.
    int loud = 0;
    for (int i = 0; i + 1 < data.size(); i += 2)
        loud += std::abs(int16_t(uint8_t(data[i]) | (uint8_t(data[i + 1]) << 8))) > 3000;
    // 4410 samples, a tenth of a second in total, must exceed 3000 in size; they are counted over
    // the whole recording and need not be adjacent.
    EXPECT_GT(loud, 44100 / 10);
}

TEST_F(DeviceTest, TheProgramsStopHaltsEveryPlayerThatSoundsAndLeavesTheOthers)
{
    MMControl playing, paused, idle;
    open(playing);
    open(paused);
    open(idle);
    Audio::MediaPlayer media;
    media.setURL(sound);
    ASSERT_EQ(media.playState(), 3);
    playing.setCommand("Play");
    paused.setCommand("Play");
    fake->advance(400);
    paused.setCommand("Pause");
    // Must come before the hook is called, since this is what connects stopAudio to the audio
    // code.
    Audio::installAudioServices();
    // The hook is given no player, so it has to find the open ones by itself, of both kinds.
    Services::hooks().stopAudio();
    EXPECT_EQ(playing.Mode(), Stopped);
    EXPECT_EQ(paused.Mode(), Stopped);
    EXPECT_EQ(idle.Mode(), Stopped);
    EXPECT_EQ(media.playState(), 1);
    EXPECT_EQ(playing.Position(), 400) << "stopped where it was, the file still open";
    // A negative end time would mean an output that has not ended. This covers what the modes
    // alone cannot show.
    for (const auto& span : fake->played())
        EXPECT_GE(span.endedAtMs, 0) << "no output is left sounding";
    fake->advance(5000);
    EXPECT_EQ(playing.Mode(), Stopped);
}

TEST_F(DeviceTest, TheDeviceVolumeActsOnWhatIsSoundingNow)
{
    MMControl c;
    open(c);
    // The volume is not tied to one control, so it is set to a known value first and put back at
    // the end for the tests that follow. The top value of 32767 must give a gain of exactly 1.
    Module1::SetWaveVolume(32767);
    c.setCommand("Play");
    ASSERT_EQ(fake->played().size(), 1);
    EXPECT_FLOAT_EQ(fake->played().last().gain, 1.0f);
    fake->advance(200);
    Module1::SetWaveVolume(8000);
    // The expected gain is twice the volume over 65535: 8000 gives 16000 / 65535, about 0.244. It
    // is read from the same span, so no new Play is needed for it to apply.
    EXPECT_NEAR(fake->played().last().gain, 16000.0 / 65535.0, 1e-4) << "the sounding output follows at once";
    EXPECT_EQ(c.Mode(), Playing);
    Module1::SetWaveVolume(32767);
}
