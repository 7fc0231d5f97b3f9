// The compare-voice window: its envelope chart as a table of files, and the window on the fake device
// (a word from the sentence archive, recording over the template, stop and the ten-second limit,
// compare, bad input), then on the real devices of the test sound server.
#include "AudioFixtures.h"
#include "TestEnv.h"

#include "audio/AudioBackend.h"
#include "audio/AudioDevice.h"
#include "audio/CompareVoiceChart.h"
#include "audio/FakeAudioBackend.h"
#include "audio/ProgramBitmaps.h"
#include "audio/SimpleSound.h"
#include "audio/WavFile.h"
#include "audio/windows/FormCompareVoice.h"
#include "content/ArchivePacker.h"
#include "content/PathManager.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "records/Charts.h"

#include <QAudioDevice>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMediaDevices>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QGraphicsObject>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cmath>
#include <functional>

namespace {

/// A tone whose loudness rises and falls (loud in its middle), in the given format.
QByteArray swell(int rate, int bits, int ms, int channels = 1)
{
    // The pitch follows time in seconds and the loudness follows the fraction of the length, so
    // the same duration sounds alike at any sample rate. The format comparison below depends on
    // that.
    Audio::PcmBuffer pcm;
    pcm.sampleRate = rate;
    pcm.channels = channels;
    const int64_t frames = int64_t(rate) * ms / 1000;
    for (int64_t i = 0; i < frames; ++i) {
        const double t = double(i) / rate;
        // Runs from 2000 at the ends to 16000 in the middle, which stays inside the 16-bit range
        // and never falls to silence.
        const double level = 2000 + 14000 * std::sin(M_PI * double(i) / double(frames));
        const int16_t v = int16_t(level * std::sin(2 * M_PI * 300 * t));
        for (int c = 0; c < channels; ++c)
            pcm.samples.append(v);
    }
    // 8-bit WAV samples are unsigned with silence at 128, so the high byte is shifted up: 16000
    // becomes 62 + 128 = 190.
    const QByteArray data = bits == 8 ? [&] {
        QByteArray b;
        for (int16_t v : pcm.samples)
            b.append(char(uint8_t((v >> 8) + 128)));
        return b;
    }()
                                      : pcm.bytes(0, pcm.frames());
    return Audio::canonicalWavHeader(rate, channels, bits, uint32_t(data.size())) + data;
}

// Takes the WAV by value, so the caller's good file stays unchanged and one original can serve
// many damaged variants. The value is written low byte first.
QByteArray withField16(QByteArray wav, int at, uint16_t v)
{
    wav[at] = char(v & 0xFF);
    wav[at + 1] = char(v >> 8);
    return wav;
}

// The 32-bit counterpart, also working on a copy; calls can be nested to change several header
// fields together.
QByteArray withField32(QByteArray wav, int at, uint32_t v)
{
    Audio::writeLe32(wav, at, v);
    return wav;
}

} // namespace

TEST(CompareVoiceChartTest, EnvelopesOfTheModelAndTheRecording)
{
    const QByteArray model = swell(22050, 16, 1500);
    // Keeps the 44-byte header and 400 bytes of sound, below the 500-byte limit. The header still
    // states the full size, so the limit has to be judged by the bytes that are there.
    const QByteArray shortWav = model.left(44 + 400);
    struct Case {
        const char* name;
        QByteArray model, voice;
        bool withVoice;
        // The chart has one row count for both series, taken from the longer one that is drawn.
        int rows;                 ///< the chart's row count
        // Twenty windows make a second, so half a second at 16 bits is 22050 bytes, or exactly ten
        // windows of 2205, and gives 11 rows with the leading 0. At 8 bits the same half second is
        // 11025 bytes, slightly more than ten windows of 1102, and the table expects 12. A length
        // of 1 is a series that holds only its leading 0.
        QList<int> seriesLengths; ///< rows written per series
    } cases[] = {
        // 1.5 s: the 0 row and 30 windows, the last set to 0
        {"the model alone", model, {}, false, 31, {31}},
        {"compare before any recording: series 2 stays empty", model, {}, true, 31, {31, 1}},
        {"a recording shorter than 500 data bytes is not drawn", model, shortWav, true, 31, {31, 1}},
        {"a model that short draws neither", shortWav, model, true, 1, {1, 1}},
        {"more than 39 windows: the first 38 and a 0", swell(22050, 16, 3000), {}, false, 40, {40}},
        {"the rows are the longer file's", model, swell(22050, 8, 500), true, 31, {31, 12}},
        {"a recording longer than the model widens the chart", swell(22050, 16, 500), model, true, 31, {11, 31}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Audio::CompareChartData d = Audio::compareVoiceChart(c.model, c.voice, c.withVoice);
        EXPECT_EQ(d.rowCount, c.rows);
        // Stops here on a mismatch, because the loop indexes both lists with the same k.
        ASSERT_EQ(d.series.size(), c.seriesLengths.size());
        for (int k = 0; k < d.series.size(); ++k) {
            ASSERT_EQ(d.series[k].size(), c.seriesLengths[k]) << "series " << k;
            EXPECT_EQ(d.series[k].first(), 0) << "row 1 is 0";
            // A series of one row has no measured windows, and its first row is also its last.
            if (d.series[k].size() > 1) {
                EXPECT_EQ(d.series[k].last(), 0) << "the last row written is 0";
                // Leaves out the first and last rows, which are 0 by rule. What lies between comes
                // from a tone that never goes silent, so each window must rise clearly above 0.
                for (int r = 1; r + 1 < d.series[k].size(); ++r)
                    EXPECT_GT(d.series[k][r], 500) << "series " << k << " row " << r;
            }
        }
    }
}

TEST(CompareVoiceChartTest, OneSoundDrawsAlikeInEveryFormatAndLoudIsHigh)
{
    const Audio::CompareChartData reference = Audio::compareVoiceChart(swell(44100, 16, 1500), {}, false);
    // Makes sure that rows 1 and 15 exist before they are read. Row 15 lies at 15/20 = 0.75 s, the
    // middle of the sound, where the level is near 16000; in the first twentieth of a second it
    // stays below 3500.
    ASSERT_GE(reference.series[0].size(), 31);
    // Loud in the middle, quiet at the ends: nothing is turned upside down.
    EXPECT_GT(reference.series[0][15], 3 * reference.series[0][1]);
    // Each entry differs from the reference in rate, sample size or channel count, so a chart that
    // forgot to scale one of them would fail here.
    struct Format {
        int rate, bits, channels;
    } formats[] = {{22050, 16, 1}, {22050, 8, 1}, {44100, 8, 1}, {11025, 16, 1}, {22050, 16, 2}};
    for (const Format& f : formats) {
        SCOPED_TRACE(testing::Message() << f.rate << " Hz, " << f.bits << " bits, " << f.channels << " channels");
        const Audio::CompareChartData d = Audio::compareVoiceChart(swell(f.rate, f.bits, 1500, f.channels), {}, false);
        // The same windows; a format may fit one more window over the end (set to 0).
        ASSERT_NEAR(double(d.series[0].size()), double(reference.series[0].size()), 1.0);
        // Stops two rows before the end of the shorter series, because the closing 0 of one format
        // can stand beside a measured window of another. The tolerance is 12 percent plus 300, so
        // a reference of 10000 allows 1500 either way; the fixed part covers the quiet ends.
        for (int r = 1; r + 2 < std::min(d.series[0].size(), reference.series[0].size()); ++r)
            EXPECT_NEAR(d.series[0][r], reference.series[0][r], 0.12 * reference.series[0][r] + 300) << "row " << r;
    }
}

TEST(CompareVoiceChartTest, HeadersThatCannotBeReadDrawNothing)
{
    // The base for the damaged headers. Offsets used below in the canonical header are 20 format
    // tag, 22 channels, 24 sample rate, 28 byte rate, 32 block align and 34 bits per sample.
    const QByteArray good = swell(22050, 16, 1000);
    // Some cases change several fields so that the header stays consistent with itself. In the
    // tiny byte rate case, 8 bits, block align 1, 5 Hz and 5 bytes a second all agree, and what is
    // left to fail is the window, since 5 / 20 is less than one byte.
    struct Case {
        const char* name;
        QByteArray wav;
    } cases[] = {
        {"byte rate 0", withField32(good, 28, 0)},
        {"byte rate not rate x block align", withField32(good, 28, 12345)},
        {"24 bits", withField16(withField16(good, 34, 24), 32, 3)},
        {"0 channels", withField16(good, 22, 0)},
        {"not PCM", withField16(good, 20, 3)},
        {"sample rate 0", withField32(withField32(good, 24, 0), 28, 0)},
        {"a tiny byte rate (no window)", withField32(withField32(withField16(withField16(good, 34, 8), 32, 1), 24, 5), 28, 5)},
        {"a header alone", good.left(44)},
        {"nothing at all", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The readable file goes in second, to show that a model without a chart also keeps a good
        // recording from being drawn.
        const Audio::CompareChartData d = Audio::compareVoiceChart(c.wav, good, true);
        EXPECT_EQ(d.series, (QList<QList<int>>{{0}, {0}})) << "neither the file nor the one after it";
        EXPECT_EQ(Audio::earlierCompareChart(c.wav, 1), QList<int>{0});
    }
    // The earlier chart reads the span its set names: set 1 from 0.045 of the byte rate on.
    const QList<int> earlier = Audio::earlierCompareChart(good, 1);
    // Checked before row 1 is read. The readable file is used here, so the single 0 expected in
    // the loop cannot be all that this function ever returns.
    ASSERT_EQ(earlier.size(), 40);
    EXPECT_GT(earlier[1], 500);
}

TEST(ProgramBitmapsTest, TheGaugeAndHistoryStripsShadeFromRedToGreen)
{
    const QImage gauge = Audio::ProgramBitmap(Audio::kGaugeStripBitmap).toImage();
    const QImage bars = Audio::ProgramBitmap(Audio::kHistoryStripBitmap).toImage();
    // The sizes are asserted first because the pixel positions below are only valid inside these
    // strips.
    ASSERT_EQ(gauge.size(), QSize(90, 12));
    ASSERT_EQ(bars.size(), QSize(12, 90));
    // Loose limits, so the test accepts neighbouring shades and does not depend on exact colours.
    // The points read lie a few pixels inside the ends.
    const auto red = [](QColor c) { return c.red() > 200 && c.green() < 80; };
    const auto green = [](QColor c) { return c.green() > 200 && c.red() < 80; };
    EXPECT_TRUE(red(gauge.pixelColor(4, 6)));
    EXPECT_TRUE(green(gauge.pixelColor(85, 6)));
    // The upright strip has green at the top and red at the bottom, so a higher bar reaches into
    // the green; the lying strip runs from red on the left to green on the right.
    EXPECT_TRUE(green(bars.pixelColor(6, 4)));
    EXPECT_TRUE(red(bars.pixelColor(6, 85)));
    EXPECT_TRUE(Audio::ProgramBitmap(7).isNull());
}

namespace {

// Gives each test a fresh media folder with a one-word sentence archive and a recording template,
// a fake audio device, and a message hook that collects texts. Tests change the program state or
// remove files before calling inWindow(), because the window reads them as it opens.
class CompareVoiceWindowTest : public QuendaTest {
protected:
    void SetUp() override
    {
        // Comes first, since the paths below are built from the base fixture's dir().
        QuendaTest::SetUp();
        auto backend = std::make_unique<Audio::FakeAudioBackend>();
        // The raw pointer is taken before ownership moves to the audio layer, and is good only
        // while that backend stays installed.
        fake = backend.get();
        Audio::setAudioBackend(std::move(backend));
        // The learner says something loud enough to be seen.
        fake->setMicrophone([](int64_t frame, int) { return int16_t(9000 * std::sin(double(frame) * 0.07)); });
        ProgramState& s = programState();
        s.MediaFolder = dir() + "media/";
        s.ProgramFolder = dir() + "program/";
        s.TempFolder = dir() + "tmp/";
        QDir().mkpath(s.TempFolder);
        s.EditionNumber = 14;
        // Names the book folder that the design mode test fills with its own sound.
        s.BookCode = "L1";
        s.CurrentUser = "default";
        s.IndexFileName = "Index.idx";
        s.JoinedFileName = "joined.dlx";
        // The sentence archive of edition 14 (complemented) with one word, and the templates.
        model = swell(22050, 16, 1200);
        const QString in = dir() + "in/";
        QDir().mkpath(in);
        writeFile("in/goodbye.wav", model);
        // A second entry for the archive, not a playable sound; the tests never ask for it.
        writeFile("in/zzz.wav", QByteArray(4, '\0'));
        s.LauncherProgram = 14;
        // Replaces the packer's notices with a function that does nothing.
        Packer::Options quiet;
        quiet.notice = [](const QString&) {};
        QDir().mkpath(s.MediaFolder + "123.tzh/A");
        const Packer::Result packed = Packer::JoinMediaLarge(in, {"goodbye.wav", "zzz.wav"}, s.MediaFolder + "123.tzh/A", quiet);
        // Without the archive the later checks would fail for the wrong reason, so set-up ends
        // here with the packer's own message.
        ASSERT_TRUE(packed.ok) << packed.error.toStdString();
        // One second of silence saved at 8 bits. Recordings take over the format of this template,
        // which is why the tests expect 22050 Hz and 8 bits from a take.
        Audio::PcmBuffer silence;
        silence.sampleRate = 22050;
        silence.channels = 1;
        silence.samples.resize(22050);
        QDir().mkpath(s.MediaFolder + "123.tzh/Wav");
        ASSERT_TRUE(Audio::writeWavFile(s.MediaFolder + "123.tzh/Wav/sample22K8.wav", silence, 8));
        // The spaces and the hyphen are deliberate: the window must trim the name, show "good-bye"
        // and still find the archive entry "goodbye".
        s.CurrentSoundName = " good-bye.wav ";
        // Answers message boxes at once with 1 and keeps their text, so no dialog can hold up a
        // test and the tests can check what was said.
        Services::hooks().showMessageForm = [this](const QString& text, int16_t, bool, int16_t, const QString&) {
            messages << text;
            return int16_t(1);
        };
    }
    void TearDown() override
    {
        // An empty name stops the simple player; this is done while its backend is still
        // installed, since the next line removes it.
        Audio::sndPlaySoundA(QString(), Audio::SND_ASYNC);
        Audio::setAudioBackend(nullptr);
        QuendaTest::TearDown();
    }

    /// Opens the window modally and runs the steps in it; the window is closed at the end if still open.
    void inWindow(const std::function<void(FormCompareVoice*)>& steps)
    {
        // The steps are queued before showModal() because that call blocks in its own event loop,
        // and the timer fires inside it. A failed ASSERT in the steps leaves only the steps, so
        // the window is still closed and the test does not hang. The flag shows whether the timer
        // got that far.
        bool ran = false;
        QTimer::singleShot(0, [&] {
            FormCompareVoice* w = FormCompareVoice::current();
            ASSERT_NE(w, nullptr);
            steps(w);
            ran = true;
            // Asked again because the steps may have closed the window themselves.
            if (FormCompareVoice::current())
                FormCompareVoice::current()->Command1->click();
        });
        FormCompareVoice::showModal(nullptr);
        EXPECT_TRUE(ran);
        EXPECT_EQ(FormCompareVoice::current(), nullptr);
    }

    // Not owned; the backend belongs to the audio layer. The test on real devices sets this to
    // null when it gives up the fake.
    Audio::FakeAudioBackend* fake = nullptr;
    QByteArray model;
    QStringList messages;
};

} // namespace

TEST_F(CompareVoiceWindowTest, RecordStopOrTheTenSecondLimitSavePlayBackAndCompare)
{
    // Taken before the window opens, because opening it already plays the model.
    const qsizetype before = fake->played().size();
    inWindow([&](FormCompareVoice* w) {
        ProgramState& s = programState();
        EXPECT_EQ(w->windowTitle(), "Compare Voice");
        EXPECT_EQ(w->size(), QSize(681, 502));
        EXPECT_EQ(w->LabelWord->text(), "good-bye");
        EXPECT_EQ(s.CurrentSoundName, "good-bye.wav");
        // The model, looked up under "goodbye", plays at once and is drawn alone.
        ASSERT_EQ(fake->played().size(), before + 1);
        // The 1.2 s model at 22050 Hz ends at frame 26460, so it played to its end and at its own
        // rate.
        EXPECT_EQ(fake->played().last().endFrame, 22050 * 1200 / 1000);
        ASSERT_EQ(w->chartData().series.size(), 1);
        EXPECT_EQ(w->chartData().series[0].size(), 26);
        // The path is set from the start, but the file appears only after the first take.
        EXPECT_FALSE(QFile::exists(w->MyVoicePath));
        EXPECT_EQ(w->MyVoicePath, s.TempFolder + "MyVoice.wav");
        EXPECT_FALSE(w->recordTimerActive());

        // One take ends by the button, the other by the limit alone. Pressing in the second case
        // as well would start a new recording, because the same button does both.
        struct Take {
            const char* name;
            int advanceMs;
            bool pressStop;
        } takes[] = {{"Stop after 4 s", 4000, true}, {"the ten-second limit", 10000, false}};
        for (const Take& t : takes) {
            SCOPED_TRACE(t.name);
            w->CmdRecord->click();
            EXPECT_EQ(w->CmdRecord->text(), "Stop");
            EXPECT_EQ(w->recorder().Mode(), Audio::Mci::Recording);
            EXPECT_TRUE(w->recordTimerActive());
            // Counted after recording has begun, so the single increase checked below is the
            // playback of this take.
            const qsizetype playedBefore = fake->played().size();
            // Moves the fake device's clock by the length of the take instead of waiting for it.
            fake->advance(t.advanceMs);
            if (t.pressStop)
                w->CmdRecord->click();
            // Saved, closed and played back at once, whole.
            EXPECT_EQ(w->CmdRecord->text(), "Record");
            EXPECT_FALSE(w->recordTimerActive());
            EXPECT_EQ(w->recorder().Mode(), Audio::Mci::NotOpen);
            // The buttons must all be usable again after either way of ending a take.
            for (QPushButton* b : {w->CmdRecord, w->cmdPlayMyVoice, w->CmdPlayMainVoice, w->CmdCompare})
                EXPECT_TRUE(b->isEnabled());
            QFile f(w->MyVoicePath);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            const Audio::WavInfo info = Audio::parseWav(f.readAll());
            ASSERT_TRUE(info.valid);
            EXPECT_EQ(info.sampleRate, 22050);
            EXPECT_EQ(info.bitsPerSample, 8) << "recorded in the template's format";
            // At 8 bits and one channel a second is 22050 bytes, so 4 s should give 88200. A
            // quarter of a second, about 5512 bytes, is allowed either way.
            EXPECT_NEAR(double(info.dataSize), 22050.0 * t.advanceMs / 1000, 22050 * 0.25);
            ASSERT_EQ(fake->played().size(), playedBefore + 1);
            EXPECT_TRUE(fake->played().last().finished);
            // Frames and bytes can be compared directly only because a frame of 8-bit mono is one
            // byte.
            EXPECT_EQ(fake->played().last().endFrame, info.dataSize);
            // The limit does not fire after the take ended.
            fake->advance(12000);
            EXPECT_EQ(fake->played().size(), playedBefore + 1);
            EXPECT_EQ(w->CmdRecord->text(), "Record");
        }

        // Compares against the second take, which was saved over the first under the same path.
        w->CmdCompare->click();
        ASSERT_EQ(w->chartData().series.size(), 2);
        EXPECT_EQ(w->chartData().series[0].size(), 26);
        // Ten seconds hold 200 windows, far more than the 38 that are drawn between the two zeros,
        // so the series stops at 40 rows.
        EXPECT_EQ(w->chartData().series[1].size(), 40) << "ten seconds fill the chart";
        EXPECT_GT(w->chartData().series[1][5], 3000) << "the recording is drawn";
        EXPECT_EQ(w->chartData().rowCount, 40);

        // Counts both play buttons together: each must start one sound.
        const qsizetype played = fake->played().size();
        w->cmdPlayMyVoice->click();
        w->CmdPlayMainVoice->click();
        EXPECT_EQ(fake->played().size(), played + 2);
        // The picture is kept for looking at; nothing in the test compares it.
        QDir().mkpath(QUENDA_BINARY_DIR "/screens");
        QCoreApplication::processEvents(); // the chart lays itself out before it is painted
        w->grab().save(QUENDA_BINARY_DIR "/screens/compare_voice.png");
    });
    // Messages are gathered by the hook in SetUp, so any box shown during the whole run would
    // appear here.
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
}

TEST_F(CompareVoiceWindowTest, MissingTemplatesAndNamesOutsideTheFolderGiveAClearResult)
{
    ProgramState& s = programState();
    // Removed before the window opens, leaving the archive intact, so the recording template is
    // the only thing missing.
    QFile::remove(s.MediaFolder + "123.tzh/Wav/sample22K8.wav");
    inWindow([&](FormCompareVoice* w) {
        w->CmdRecord->click();
        EXPECT_EQ(w->CmdRecord->text(), "Record") << "nothing records without the template";
        EXPECT_FALSE(w->recordTimerActive());
        EXPECT_FALSE(QFile::exists(w->MyVoicePath));
        // Exactly one message, and it must name the missing file so that the user can tell what to
        // restore.
        ASSERT_EQ(messages.size(), 1);
        EXPECT_TRUE(messages[0].contains("sample22K8.wav"));
    });

    // A sound name that leaves its folder names no model, in either mode, and nothing is read or
    // written outside the folders.
    writeFile("media/123.tzh/secret.wav", model);
    // The file just written does exist one level above the book folder, so an empty result comes
    // from refusing the name and not from a file that is absent. Both modes are tried because they
    // find the model in different ways: from the archive, or from the book folder.
    for (bool design : {false, true}) {
        SCOPED_TRACE(design ? "design mode" : "learner");
        s.DesignMode = design;
        s.CurrentSoundName = "../secret.wav";
        // Taken before opening, so that a model played by the opening itself would be counted too.
        const qsizetype before = fake->played().size();
        inWindow([&](FormCompareVoice* w) {
            EXPECT_TRUE(w->modelRecording().isEmpty());
            EXPECT_EQ(w->chartData().series, QList<QList<int>>{{0}});
            // Comparing adds the second series even without a model, but both hold only their
            // leading 0.
            w->CmdCompare->click();
            EXPECT_EQ(w->chartData().series, (QList<QList<int>>{{0}, {0}}));
            w->CmdPlayMainVoice->click();
        });
        EXPECT_EQ(fake->played().size(), before) << "nothing plays";
    }
    // Set back because the program state is shared beyond this loop.
    s.DesignMode = false;
    EXPECT_EQ(QDir(s.TempFolder).entryList(QDir::Files), QStringList()) << "nothing written for a missing model";
}

TEST_F(CompareVoiceWindowTest, WithoutTheChartModuleTheWindowComparesBesideTheMessage)
{
    // chartModuleName() gives access to the stored name itself, so the old value is copied first
    // and the guard puts it back however the test ends. Otherwise later tests in the same process
    // would have no chart.
    const QByteArray kept = Records::chartModuleName();
    Records::chartModuleName() = "charts-not-installed";
    const auto restore = qScopeGuard([&] { Records::chartModuleName() = kept; });
    inWindow([&](FormCompareVoice* w) {
        // MSChart1 holds the chart when the module loads; here the same member must be a plain
        // label with the message.
        auto* message = qobject_cast<QLabel*>(w->MSChart1);
        ASSERT_NE(message, nullptr);
        EXPECT_TRUE(message->isVisible());
        // The message takes a fixed place in the window, so the buttons around it stay where they
        // are.
        EXPECT_EQ(message->geometry(), QRect(20, 40, 641, 330));
        EXPECT_TRUE(message->text().contains("libquenda-charts-not-installed.so")) << message->text().toStdString();
        EXPECT_EQ(w->chartData().series.value(0).size(), 26) << "the model is still measured";
        // The chart data is computed apart from its display, so comparing must give two series
        // even with nothing to draw them on.
        w->CmdCompare->click();
        EXPECT_EQ(w->chartData().series.size(), 2);
    });
}

TEST_F(CompareVoiceWindowTest, InDesignModeTheModelIsTheBooksOwnSoundAndOriginalSoundsTwice)
{
    ProgramState& s = programState();
    s.DesignMode = true;
    // In design mode the sound is a loose file in the book's folder under its full spelling,
    // hyphen included, unlike the archive entry "goodbye".
    writeFile("media/123.tzh/L1/good-bye.wav", model);
    const qsizetype before = fake->played().size();
    inWindow([&](FormCompareVoice* w) {
        EXPECT_EQ(w->modelRecording(), s.MediaFolder + "123.tzh/L1/good-bye.wav");
        EXPECT_EQ(fake->played().size(), before) << "an author's window opens silently";
        EXPECT_EQ(w->chartData().series.value(0).size(), 26);
        // One click starts two sounds, one on the simple player and one on the window's own
        // device, which is why the window's device reports Playing afterwards.
        w->CmdPlayMainVoice->click();
        EXPECT_EQ(fake->played().size(), before + 2) << "on the simple player and on the window's own";
        EXPECT_EQ(w->recorder().Mode(), Audio::Mci::Playing);
        // Esc leaves through Exit: the window's device is closed.
        QTest::keyClick(w, Qt::Key_Escape);
        // The window object still exists after closing, until showModal() returns, so its state
        // can be read here.
        EXPECT_FALSE(w->isVisible());
        EXPECT_EQ(w->recorder().Mode(), Audio::Mci::NotOpen);
    });
    s.DesignMode = false;
}

// The real devices of the test sound server: the window records its input (the sink's monitor)
// while an eSpeak NG word plays to the sink.
TEST_F(CompareVoiceWindowTest, RecordsTheSoundServersInputWhileAWordPlays)
{
    // Needs a playback and a recording device; without both the test is skipped and does not count
    // as a failure.
    if (QMediaDevices::audioOutputs().isEmpty() || QMediaDevices::audioInputs().isEmpty())
        GTEST_SKIP() << "no audio device (start the test sound server)";
    const QString espeak = QStandardPaths::findExecutable("espeak-ng");
    if (espeak.isEmpty())
        GTEST_SKIP() << "espeak-ng is not installed";
    const QString word = dir() + "word.wav";
    QProcess p;
    // The text goes in through standard input and the speech into a file, so nothing is heard yet.
    // Closing the write channel tells the program that the text is complete; without that it would
    // go on waiting for input.
    p.start(espeak, {"-v", "en-us", "-w", word, "--stdin"});
    ASSERT_TRUE(p.waitForStarted(10000));
    p.write("good morning\n");
    p.closeWriteChannel();
    ASSERT_TRUE(p.waitForFinished(30000));
    ASSERT_TRUE(QFile::exists(word));
    // Gives up the fake installed by SetUp so that the window opens on the real devices. This must
    // come before inWindow(), and the pointer is cleared because its object is no longer
    // available.
    Audio::setAudioBackend(nullptr);
    fake = nullptr;

    inWindow([&](FormCompareVoice* w) {
        w->CmdRecord->click();
        // An assertion with the device's own error text, as everything after it depends on a
        // running recording.
        ASSERT_EQ(w->recorder().Mode(), Audio::Mci::Recording) << w->recorder().ErrorMessage().toStdString();
        // The input stream takes a moment to start: the word plays once sound comes in.
        ASSERT_TRUE(QTest::qWaitFor([&] { return w->recorder().Position() > 200; }, 10000));
        // A second player, separate from the window's device, which is busy recording.
        Audio::MMControl speaker;
        speaker.FileName = word;
        speaker.setCommand("Open");
        // Set before Play so that it applies to that command; the pause after it leaves time for
        // the end of the word to reach the input before recording stops.
        speaker.Wait = true;
        speaker.setCommand("Play");
        QTest::qWait(300);
        w->CmdRecord->click(); // saved and played back
        w->CmdCompare->click();
        QFile f(w->MyVoicePath);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray wav = f.readAll();
        const Audio::WavInfo info = Audio::parseWav(wav);
        ASSERT_TRUE(info.valid);
        // Counts samples more than 12 steps away from 128, the silence of 8-bit sound. More than
        // 500 of them is roughly 23 ms at 22050 Hz, enough to tell a word from faint noise.
        int loud = 0;
        for (qint64 i = info.dataOffset; i < info.dataOffset + info.dataSize; ++i)
            loud += std::abs(int(uint8_t(wav[i])) - 128) > 12;
        EXPECT_GT(loud, 500) << "MyVoice.wav holds the word";
        ASSERT_EQ(w->chartData().series.size(), 2);
        // Counts rows above 500; more than 3 of them means about a fifth of a second of visible
        // sound.
        int drawn = 0;
        for (int v : w->chartData().series[1])
            drawn += v > 500;
        EXPECT_GT(drawn, 3) << "series 2 is drawn";
    });
}

TEST_F(CompareVoiceWindowTest, TheTimeScaleShowsDistinctWholeNumbers)
{
    // The labels of the time scale as the chart draws them: its ticks, printed as whole numbers.
    const auto timeLabels = [](QWidget* view) {
        // Stays empty when no matching axis is found, which the caller takes to mean that the
        // chart module is absent.
        QStringList labels;
        // The chart stands in the view's scene; its scales are its children.
        QList<QObject*> found;
        // Searches the objects below each graphics item, because the axes are children of the
        // chart and not items of the view itself.
        if (auto* graphics = qobject_cast<QGraphicsView*>(view); graphics && graphics->scene())
            for (QGraphicsItem* item : graphics->scene()->items())
                if (QGraphicsObject* o = item->toGraphicsObject())
                    found << o->findChildren<QObject*>();
        // Class and properties are read by name through Qt's meta-object system, so the test needs
        // no headers of the chart library. The title picks out the time axis from the other scale.
        for (QObject* axis : found) {
            if (QByteArray(axis->metaObject()->className()) != "QValueAxis"
                || axis->property("titleText").toString() != u"Time (1/20 s)")
                continue;
            const double min = axis->property("min").toDouble(), max = axis->property("max").toDouble();
            QList<double> ticks;
            if (axis->property("tickType").toInt() == 0) { // dynamic: from the anchor, every interval
                const double every = axis->property("tickInterval").toDouble(),
                             anchor = axis->property("tickAnchor").toDouble();
                // A step of 0 or less would never reach the end of the loop. The single label
                // returned instead fails the caller's check for at least two.
                if (every <= 0)
                    return QStringList{"no interval"};
                // Starts at the first tick at or above the minimum: with anchor 0, interval 5 and
                // minimum 1 that is 5. The small margin keeps a tick on the maximum from being
                // lost to rounding.
                for (double t = anchor + std::ceil((min - anchor) / every) * every; t <= max + 1e-9; t += every)
                    ticks << t;
            } else {
                // Otherwise the ticks are spread evenly from minimum to maximum: 6 ticks from 0 to
                // 25 stand 5 apart. The lower bound of 1 avoids dividing by zero when there is a
                // single tick.
                const int count = axis->property("tickCount").toInt();
                for (int i = 0; i < count; ++i)
                    ticks << min + i * (max - min) / std::max(1, count - 1);
            }
            // A tick between whole numbers keeps its decimals, such as 2.5, so that the
            // whole-number check below can catch it.
            for (double t : ticks)
                labels << (t == std::floor(t) ? QString::number(qint64(t)) : QString::number(t));
        }
        return labels;
    };
    // The second name has no entry in the archive, so the chart has just its 0 row. So short a
    // range is where an evenly divided scale would most easily show fractions or repeats.
    const struct {
        const char* name;
        const char* sound;
    } cases[] = {{"a model of 26 rows", " good-bye.wav "}, {"no model to draw", "missing.wav"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        programState().CurrentSoundName = QString::fromLatin1(c.sound);
        inWindow([&](FormCompareVoice* w) {
            const QStringList labels = timeLabels(w->MSChart1);
            // Skipping leaves only these steps; inWindow() then closes the window as usual.
            if (labels.isEmpty())
                GTEST_SKIP() << "the chart module is not there";
            EXPECT_GE(labels.size(), 2) << labels.join(' ').toStdString();
            // A set drops repeats, so equal sizes mean that no label occurs twice.
            EXPECT_EQ(QSet<QString>(labels.begin(), labels.end()).size(), labels.size())
                << labels.join(' ').toStdString();
            for (const QString& l : labels) {
                bool whole = false;
                l.toLongLong(&whole);
                EXPECT_TRUE(whole) << "a tick between whole numbers: " << l.toStdString();
            }
            QDir().mkpath(QStringLiteral(QUENDA_BINARY_DIR "/screens"));
            // The name is trimmed because the first sound name has spaces around it, and each case
            // gets a picture of its own.
            w->grab().save(QStringLiteral(QUENDA_BINARY_DIR "/screens/FormCompareVoice_%1.png")
                               .arg(QString::fromLatin1(c.sound).trimmed()));
        });
    }
}
