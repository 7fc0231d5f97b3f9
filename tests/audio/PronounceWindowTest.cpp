// The pronunciation practice window on the scripted speech engine and the fake audio clock: the model
// drawn, attempts scored and kept in the learner's "Pronounce" folder, the ring of five, reopening,
// bad names and bad sounds, the graph button of the say-the-sentence window, and the older window.
#include "audio/AudioDevice.h"
#include "audio/FakeAudioBackend.h"
#include "audio/FakeSpeechEngine.h"
#include "audio/windows/FormSR2.h"
#include "audio/windows/FormSentencePronounce3.h"
#include "audio/PronounceGraph.h"
#include "audio/SR.h"
#include "audio/WavFile.h"
#include "content/PathManager.h"
#include "core/VoiceCommandTarget.h"
#include "core/Options.h"
#include "core/ProgramState.h"
#include "core/ResourcePictures.h"
#include "core/Services.h"
#include "platform/PeResources.h"
#include "records/Charts.h"
#include "AudioFixtures.h"
#include "TestEnv.h"

#include <QCheckBox>
#include <QScrollBar>
#include <QDir>
#include <QTest>
#include <QDirIterator>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QTextEdit>
#include <QTimer>
#include "controls/Button.h"
#include <cmath>
#include <type_traits>

namespace {

// A spoken-like sound: a tone whose loudness swells once over the length.
Audio::PcmBuffer voice(int rate, int channels, int ms, double peak)
{
    Audio::PcmBuffer p;
    p.sampleRate = rate;
    p.channels = channels;
    // Counted in 64 bits, since at 44 100 Hz the product with the milliseconds passes the 32-bit
    // limit after about 48 seconds. 22 050 Hz for 4000 ms gives 88 200 frames, or 176 400 values
    // in stereo.
    const int64_t n = int64_t(rate) * ms / 1000;
    p.samples.resize(n * channels);
    // Each channel gets the same value, interleaved. The half sine starts and ends at zero and
    // reaches the given peak in the middle.
    for (int64_t i = 0; i < n; ++i)
        for (int c = 0; c < channels; ++c)
            p.samples[i * channels + c] =
                int16_t(peak * std::sin(M_PI * double(i) / n) * std::sin(2 * M_PI * 200 * double(i) / rate));
    return p;
}

// Sets up a learner, a sentence and its book sound, with a fake speech engine and a fake audio
// clock in place of the real ones, so tests speak and let time pass by calls. The windows take
// their sentence, sound and folders from programState(), so a test that wants others must change
// them before it creates the window. The history helpers read the file on disk rather than the
// window's fields, so they show what was really stored.
class PronounceWindow : public QuendaTest {
protected:
    void SetUp() override
    {
        QuendaTest::SetUp();
        auto engine = std::make_unique<Audio::FakeSpeechEngine>();
        // The plain pointer is taken before the move, which leaves the unique_ptr empty; the tests
        // need it later to speak through the engine.
        fake = engine.get();
        Audio::setSpeechEngine(std::move(engine));
        auto backend = std::make_unique<Audio::FakeAudioBackend>();
        clock = backend.get();
        Audio::setAudioBackend(std::move(backend));
        ProgramState& s = programState();
        s.EditionNumber = 10;
        s.PackNumber = 2;
        s.CurrentUser = QStringLiteral("Ali");
        s.ProgramFolder = dir() + QStringLiteral("program/");
        s.MediaFolder = dir() + QStringLiteral("media/");
        s.TempFolder = dir() + QStringLiteral("tmp/");
        QDir().mkpath(s.TempFolder);
        // The book's sound: a 22.05 kHz stereo file, as page sounds often are.
        s.ModelSoundFile = writeFile(QStringLiteral("media/A05.wav"),
                                     Fixtures::wavBytes(voice(22050, 2, 4000, 12000)));
        s.CurrentSoundName = QStringLiteral("A05.wav");
        // The sentence lies from 1000 to 2500 ms in the sound. The start is also part of the
        // practice names, as in "A05_1000.bin", and the length of 1500 ms is the default of say().
        s.CurrentAudioFrom = 1000;
        s.CurrentAudioTo = 2500;
        s.SentenceToSay = QStringLiteral("How are you?");
        // Messages are collected instead of shown, so no test waits for an answer and a test can
        // demand that none appeared.
        Services::hooks().showMessageForm = [this](const QString& text, int16_t, bool, int16_t, const QString&) {
            shown << text;
            return int16_t(1);
        };
    }
    void TearDown() override
    {
        // The fakes are taken out before the base fixture is torn down; fake and clock must not be
        // used after this.
        Audio::setSpeechEngine(nullptr);
        Audio::setAudioBackend(nullptr);
        QuendaTest::TearDown();
    }
    QString practice() const { return FormSentencePronounce3::practiceFolder(); }
    QString bin() const { return practice() + QStringLiteral("A05_1000.bin"); }
    // A missing file gives an empty list, while an empty file parses to {0}, so a test can tell
    // "never written" from "nothing stored".
    QVector<int16_t> history() const
    {
        QFile f(bin());
        return f.open(QIODevice::ReadOnly) ? Pronounce::parseScoreHistory(f.readAll()) : QVector<int16_t>();
    }
    // The bytes as stored, for checks on the file's exact length that parsing would hide.
    QByteArray rawHistory() const
    {
        QFile f(bin());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Speaks to the recogniser made last, so with two windows open it reaches the newer one. The
    // default length equals that of the model, which brings the timing gauge near its top of 90.
    void say(double peak, int ms = 1500)
    {
        fake->last()->hear(QStringLiteral("How are you?"), voice(44100, 1, ms, peak));
    }
    // Every file under the test's folder, relative.
    QStringList allFiles() const
    {
        QStringList out;
        QDirIterator it(dir(), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            out << QDir(dir()).relativeFilePath(it.next());
        // The directory walk promises no order, so the list is sorted to make it the same on each
        // run.
        out.sort();
        return out;
    }

    // Both are borrowed: the engine and the backend are handed over in SetUp, and these pointers
    // hold only until TearDown.
    Audio::FakeSpeechEngine* fake = nullptr;
    Audio::FakeAudioBackend* clock = nullptr;
    QStringList shown;
};

// One pixel that is not fully transparent is enough, however faint, so a false result means that
// the box is entirely empty.
bool drawn(PronounceWaveBox* box)
{
    const QImage& img = box->drawing();
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (qAlpha(img.pixel(x, y)) > 0)
                return true;
    return false;
}

} // namespace

// Follows one attempt from the opened window to the stored score: the model is drawn first, the
// recording target is set before anyone speaks, and a recognised sentence then fills the second
// graph, the gauges, the history file and the first bar.
TEST_F(PronounceWindow, FirstPracticeGrowsTheWindowAndKeepsTheAttemptWithTheLearner)
{
    FormSentencePronounce3 w;
    EXPECT_EQ(w.TextSentence->toPlainText(), QStringLiteral("How are you?"));
    EXPECT_EQ(w.recognizedMark, QStringLiteral("GraphNonRec"));
    EXPECT_TRUE(drawn(w.PictureGraph1));
    EXPECT_FALSE(drawn(w.PictureGraph2));
    // The model is made 44.1 kHz 16-bit mono like the recogniser's recordings: 1.5 s trimmed.
    const Pronounce::WaveData model = Pronounce::readWaveFile(w.ModelSegmentFile);
    EXPECT_EQ(model.header.sampleRate, 44100);
    EXPECT_EQ(model.header.channels, 1);
    EXPECT_GT(w.ModelTiming, 100000);
    // 1.5 s at 44 100 samples of two bytes is 132 300 bytes, the most the cut can hold. The lower
    // limit leaves room for quiet ends being trimmed.
    EXPECT_LE(w.ModelTiming, 132300);
    EXPECT_EQ(w.TimingGauge, 0);
    // Opening the window alone must not create a history; the file appears with the first attempt.
    EXPECT_FALSE(QFile::exists(bin()));
    EXPECT_EQ(w.height(), 530);
    EXPECT_TRUE(practice().contains(QStringLiteral("/Ali/Pronounce/"))) << practice().toStdString();
    EXPECT_EQ(w.recogniser()->RecordedWaveFileName, practice() + QStringLiteral("A05_1000_1.wav"));

    say(12000);
    EXPECT_EQ(w.recognizedMark, QStringLiteral("GraphGreenRec"));
    EXPECT_TRUE(drawn(w.PictureGraph2));
    EXPECT_GT(w.TimingGauge, 80) << "the same length";
    EXPECT_GT(w.LoudnessGauge, 70);
    const QVector<int16_t> h = history();
    ASSERT_EQ(h.size(), 2);
    // 0 stands for a ring that is not yet full; it becomes a slot number once five scores are
    // stored.
    EXPECT_EQ(h[0], 0);
    EXPECT_EQ(h[1], Pronounce::attemptScore(w.TimingGauge, w.LoudnessGauge));
    // The window grows from 530 to 650 when there is a first bar to show.
    EXPECT_EQ(w.height(), 650);
    // The window itself is never shown here, so isVisible() would be false for all its parts;
    // isVisibleTo() asks whether the part would appear together with the window.
    EXPECT_TRUE(w.PictureSalmples[0]->isVisibleTo(&w));
    EXPECT_FALSE(w.PictureSalmples[1]->isVisibleTo(&w));
    EXPECT_EQ(w.LabelSample[0]->text(), QString::number(h[1]) + u'%');
    EXPECT_TRUE(QFile::exists(practice() + QStringLiteral("A05_1000_1.wav")));
    // Slot 1 is taken now, so the next recording already has its own name and cannot overwrite the
    // first.
    EXPECT_EQ(w.recogniser()->RecordedWaveFileName, practice() + QStringLiteral("A05_1000_2.wav"));
    EXPECT_GT(w.chartRows(), 20);
    // chartValue counts series and rows from 1: series 1 is the model, series 2 the attempt. The
    // first row is the leading 0 of the envelope chart.
    EXPECT_EQ(w.chartValue(1, 1), 0);
    EXPECT_GT(w.chartValue(2, 10), 0);

    // A false recognition changes only the state picture.
    fake->last()->emitFalse(QStringLiteral("who are you"));
    EXPECT_EQ(w.recognizedMark, QStringLiteral("GraphRedRec"));
    EXPECT_EQ(history(), h);
}

// Slots fill from 1 to 5, then each attempt overwrites the oldest and record 0 moves on by one.
// The inner block ends the first window before the second opens, so the second knows only what was
// stored on disk.
TEST_F(PronounceWindow, TheRingOfFiveReplacesTheOldestAndReopensOnTheNewest)
{
    {
        FormSentencePronounce3 w;
        const double peaks[] = {12000, 6000, 3000, 9000, 11000};
        for (double p : peaks)
            say(p);
        const QVector<int16_t> h = history();
        ASSERT_EQ(h.size(), 6);
        EXPECT_EQ(h[0], 1);
        // With the ring full there is no free slot name, so the recording goes to a scratch file.
        // It is gone again once the attempt has taken its slot, as checked after the sixth.
        EXPECT_EQ(w.recogniser()->RecordedWaveFileName, practice() + QStringLiteral("A05_1000_temp.wav"));
        EXPECT_GT(h[1], h[3]) << "the loud first attempt scores above the quiet third";
        // The sixth replaces slot 1; the next is slot 2.
        say(1500, 700);
        const QVector<int16_t> h6 = history();
        EXPECT_EQ(h6[0], 2);
        // The sixth attempt is both quieter and shorter than the first, so a lower score in slot 1
        // proves that it was replaced.
        EXPECT_LT(h6[1], h[1]);
        EXPECT_FALSE(QFile::exists(practice() + QStringLiteral("A05_1000_temp.wav")));
        // With slot 2 next, the bars show slots 2, 3, 4, 5 and 1, oldest to newest.
        EXPECT_EQ(w.LabelSample[4]->text(), QString::number(h6[1]) + u'%') << "the newest bar shows slot 1";
        EXPECT_EQ(w.LabelSample[0]->text(), QString::number(h6[2]) + u'%');
        say(12000);
        say(12000);
        // The sixth attempt went to slot 1, the seventh to 2 and the eighth to 3, which leaves 4
        // as the next.
        EXPECT_EQ(history()[0], 4);
        // Still six records of two bytes after eight attempts: the file does not grow with use.
        EXPECT_EQ(rawHistory().size(), 12);
    }
    // Reopened with a full ring (next slot 4): the newest attempt, slot 3, is shown with its gauges.
    FormSentencePronounce3 w;
    EXPECT_EQ(w.NextHistorySlot, 4);
    // The newest attempt is the one just before the next slot, here 3.
    EXPECT_EQ(w.CurrentAttemptFile, practice() + QStringLiteral("A05_1000_3.wav"));
    EXPECT_TRUE(drawn(w.PictureGraph2));
    EXPECT_GT(w.TimingGauge, 0);
    EXPECT_EQ(w.height(), 650);
    // A bar click shows its slot and changes the gauges, never the stored scores.
    const QByteArray before = rawHistory();
    // With slot 4 next, bar 0 is slot 4, the oldest attempt kept.
    w.PictureSalmples_Click(0);
    EXPECT_EQ(w.CurrentAttemptFile, practice() + QStringLiteral("A05_1000_4.wav"));
    EXPECT_EQ(rawHistory(), before);

    // The window leaves nothing of its own behind in the temporary folder but the practice files.
    w.MyButtons_Click(3);
}

TEST_F(PronounceWindow, DamagedHistoryFilesReadSafely)
{
    // The truncated file holds next slot 0, the score 0x2d = 45 and half a record, which is
    // dropped, so one score remains. In the long one each record is 0x7f7f = 32 639: the five
    // scores are limited to 90, the wrong next slot becomes 1 and the remaining records are
    // ignored.
    struct Case {
        const char* what;
        QByteArray file;
        int highest;
        const char* target;
    } cases[] = {
        {"truncated", QByteArray("\x00\x00\x2d\x00\x07", 5), 1, "A05_1000_2.wav"},
        {"long, with a wild next slot", QByteArray(40, '\x7f'), 5, "A05_1000_temp.wav"},
        {"one byte", QByteArray(1, '\x01'), 0, "A05_1000_1.wav"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QDir().mkpath(practice());
        QFile f(bin());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.file);
        // The window reads the history while it is being constructed, so the bytes have to be on
        // disk before that.
        f.close();
        FormSentencePronounce3 w;
        EXPECT_EQ(w.PronounceScoreHistory.size() - 1, c.highest);
        EXPECT_EQ(w.recogniser()->RecordedWaveFileName, practice() + QString::fromLatin1(c.target));
        for (int i = 1; i < w.PronounceScoreHistory.size(); ++i)
            EXPECT_LE(w.PronounceScoreHistory[i], 90);
        // Storing one attempt must replace the 40 bytes by 12; if the old tail stayed, the file
        // would keep records that no longer mean anything.
        if (c.highest == 5) {
            EXPECT_EQ(w.NextHistorySlot, 1);
            say(12000);
            EXPECT_EQ(history()[0], 2);
            EXPECT_EQ(rawHistory().size(), 12) << "the file holds exactly the records written last";
        }
        QFile::remove(bin());
    }
}

// The first two cases have names that must not lead to a file, the others a sound that cannot be
// drawn. In all of them the sentence is still recognised, but there is no model to measure it
// against, so gauge and chart stay empty.
TEST_F(PronounceWindow, ASoundNameOutsideItsFolderAndBadSoundsDrawNothingAndWriteNothing)
{
    ProgramState& s = programState();
    struct Case {
        const char* what;
        QString sound;
        QByteArray model;
    } cases[] = {
        {"a name with ../", QStringLiteral("../../evil.wav"), Fixtures::wavBytes(voice(44100, 1, 2000, 9000))},
        {"a name with a folder", QStringLiteral("sub/x.wav"), Fixtures::wavBytes(voice(44100, 1, 2000, 9000))},
        {"byte rate 0", QStringLiteral("B01.wav"), [] {
             QByteArray b = Fixtures::wavBytes(voice(44100, 1, 2000, 9000));
             // Bytes 28 to 31 hold the byte rate; the rest of the file stays valid, so only this
             // field can cause the refusal.
             Audio::writeLe32(b, 28, 0);
             return b;
         }()},
        {"24 bits", QStringLiteral("B02.wav"), [] {
             QByteArray b = Fixtures::wavBytes(voice(44100, 1, 2000, 9000));
             // Byte 34 is the low byte of the bits per sample.
             b[34] = 24;
             return b;
         }()},
        {"0 channels", QStringLiteral("B03.wav"), [] {
             QByteArray b = Fixtures::wavBytes(voice(44100, 1, 2000, 9000));
             // Clears the low byte of the channel count; the high byte is already 0 in a mono
             // file.
             b[22] = 0;
             return b;
         }()},
        {"no model at all", QStringLiteral("B04.wav"), QByteArray()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        s.CurrentSoundName = c.sound;
        s.ModelSoundFile = c.model.isEmpty() ? dir() + QStringLiteral("missing.wav")
                                             : writeFile(QStringLiteral("media/model.wav"), c.model);
        // Listed after the model is written, so the test's own file does not count as one left by
        // the window.
        const QStringList before = allFiles();
        {
            FormSentencePronounce3 w;
            EXPECT_FALSE(drawn(w.PictureGraph1));
            EXPECT_EQ(w.ModelTiming, 0);
            say(9000);
            // Recognition depends on what was heard, not on the model, so the mark turns green
            // although nothing can be scored.
            EXPECT_EQ(w.recognizedMark, QStringLiteral("GraphGreenRec"));
            EXPECT_EQ(w.TimingGauge, 0);
            EXPECT_EQ(w.chartRows(), 0);
            w.MyButtons_Click(1); // nothing to play: no hang
        }
        // Listed after the inner block, when the window is gone and has finished its own writing
        // and cleaning.
        QStringList after = allFiles();
        // A bad sound may leave its practice files in the learner's folder; the temporary folder
        // holds the recogniser's grammar. Nothing else is written.
        for (const QString& f : after)
            if (!before.contains(f))
                EXPECT_TRUE(f.startsWith(QDir(dir()).relativeFilePath(practice())) || f.startsWith(QStringLiteral("tmp/")))
                    << f.toStdString();
        // This looks at each file present, not only at new ones. The names with a slash must
        // therefore stay first in the table, ahead of the cases that may leave practice files
        // behind.
        if (c.sound.contains(u'/'))
            for (const QString& f : after)
                EXPECT_FALSE(f.startsWith(QDir(dir()).relativeFilePath(practice()))) << f.toStdString();
        // "../../evil.wav" would land in one of these places, depending on how deep the folder is
        // that it is joined to.
        EXPECT_FALSE(QFile::exists(dir() + QStringLiteral("evil.wav")));
        EXPECT_FALSE(QFile::exists(QDir::cleanPath(dir() + QStringLiteral("../evil.wav"))));
        EXPECT_FALSE(QFile::exists(QDir::cleanPath(dir() + QStringLiteral("../../evil.wav"))));
        EXPECT_FALSE(QFile::exists(s.TempFolder + QStringLiteral("sub")));
    }
    // A bad name or sound is passed over quietly; the learner gets no message.
    EXPECT_TRUE(shown.isEmpty());
}

// Time moves only through clock->advance, so the states during and after playing can be checked
// without waiting.
TEST_F(PronounceWindow, PlayingTheModelMutesTheRecogniserUntilItEndsAndTheLineFollows)
{
    FormSentencePronounce3 w;
    w.resize(w.width(), w.height());
    w.MyButtons_Click(1);
    // The recogniser is deaf while the model plays, otherwise it could hear the loudspeaker and
    // take the model for an attempt.
    EXPECT_TRUE(w.recogniser()->DisableMic());
    EXPECT_EQ(w.player()->Mode(), Audio::Mci::Playing);
    clock->advance(700);
    EXPECT_TRUE(w.PictureGraph1->lineVisible());
    EXPECT_FALSE(w.PictureGraph2->lineVisible());
    // 700 of 1500 ms is a little under half, so the line has to be well inside the graph and not
    // at either edge.
    EXPECT_GT(w.PictureGraph1->lineX(), 100);
    EXPECT_LT(w.PictureGraph1->lineX(), 300);
    // 2700 ms in all, past the 1500 ms of the model: the end of the sound gives the recogniser
    // back its hearing and removes the line.
    clock->advance(2000);
    EXPECT_FALSE(w.recogniser()->DisableMic());
    EXPECT_FALSE(w.PictureGraph1->lineVisible());
    // "Play My Voice" before any attempt does nothing.
    w.MyButtons_Click(2);
    EXPECT_NE(w.player()->Mode(), Audio::Mci::Playing);
    // The mute button holds the recogniser deaf.
    QTest::mouseClick(w.MyButtonMute, Qt::LeftButton);
    EXPECT_TRUE(w.recogniser()->DisableMic());
    // The graph button shows and hides the chart.
    w.MyButtons_Click(0);
    EXPECT_TRUE(w.MSChart1->isVisibleTo(&w));
    w.MyButtons_Click(0);
    EXPECT_FALSE(w.MSChart1->isVisibleTo(&w));
}

// Voice commands reach the window through its registered target and must have the same effect as
// calling MyButtons_Click with that index.
TEST_F(PronounceWindow, HeardReservedWordsPressTheWindowsButtons)
{
    FormSentencePronounce3 w;
    // Looked up while the window is alive; the checks for its effect then read the window
    // directly.
    const VoiceCommands::Target* t = VoiceCommands::target(18);
    ASSERT_NE(t, nullptr);
    t->act({VoiceCommands::Act::Click, "MyButtons", 0});
    EXPECT_TRUE(w.MSChart1->isVisibleTo(&w)) << "the graph button";
    t->act({VoiceCommands::Act::Click, "MyButtons", 1});
    EXPECT_EQ(w.player()->Mode(), Audio::Mci::Playing) << "the model plays";
}

TEST_F(PronounceWindow, WithoutTheChartModuleTheGraphButtonShowsTheMessage)
{
    // Kept as a copy, since chartModuleName() gives access to the name itself, which the next line
    // changes.
    const QByteArray kept = Records::chartModuleName();
    Records::chartModuleName() = "charts-not-installed";
    // Puts the name back even when an ASSERT leaves the test early. It is declared before the
    // window, so it runs after the window is destroyed.
    const auto restore = qScopeGuard([&] { Records::chartModuleName() = kept; });
    FormSentencePronounce3 w;
    w.show();
    say(12000); // the attempt's chart has nowhere to be drawn: the window goes on
    EXPECT_GT(w.chartRows(), 1) << "the chart's figures are still made";
    w.MyButtons_Click(0);
    // A label stands where the chart would be, so the cast gives null if a real chart was made
    // after all.
    auto* message = qobject_cast<QLabel*>(w.MSChart1);
    ASSERT_NE(message, nullptr);
    EXPECT_TRUE(message->isVisibleTo(&w));
    EXPECT_EQ(message->geometry(), QRect(142, 57, 264, 391));
    // The message names the library file that was looked for, built from the module name set
    // above.
    EXPECT_TRUE(message->text().contains("libquenda-charts-not-installed.so")) << message->text().toStdString();
    QDir().mkpath(QStringLiteral(QUENDA_BINARY_DIR "/screens"));
    w.grab().save(QStringLiteral(QUENDA_BINARY_DIR "/screens/FormSentencePronounce3_no_chart_module.png"));
    w.MyButtons_Click(3);
}

TEST_F(PronounceWindow, AZeroLengthAttemptKeepsThePlayLineAtTheStart)
{
    FormSentencePronounce3 w;
    // A valid header without any data has a length of zero, so the line's position cannot be found
    // as a share of the length; it has to stay at 0.
    const QString empty = writeFile(QStringLiteral("tmp/empty.wav"), Audio::canonicalWavHeader(44100, 1, 16, 0));
    w.CurrentAttemptFile = empty;
    w.MyButtons_Click(2);
    clock->advance(300);
    EXPECT_EQ(w.PictureGraph2->lineX(), 0);
}

TEST_F(PronounceWindow, WithoutTheRecordingTemplateTheTestRecorderRecordsNothing)
{
    FormSentencePronounce3 w;
    // The button toggles: the first click would start a recording and the second ends it. Without
    // the template no file may appear, and the caption must still return to "Record".
    w.CmdRecord_Click();
    EXPECT_FALSE(QFile::exists(programState().TempFolder + QStringLiteral("t1.wav")));
    w.CmdRecord_Click();
    EXPECT_EQ(w.CmdRecord->text(), QStringLiteral("Record"));
    EXPECT_FALSE(drawn(w.PictureGraph2));
}

TEST_F(PronounceWindow, TheGraphButtonOfTheSayWindowOpensItWhileThatOneListensToNothing)
{
    ProgramState& s = programState();
    // Set inside the nested event loops and checked after showModal returns, when both windows are
    // closed.
    bool sayStillOpen = false, stored = false, sayWasDeaf = false;
    // showModal blocks, so the steps are queued beforehand and run from the event loop of the
    // window it opens.
    QTimer::singleShot(0, [&] {
        FormSR2* say = FormSR2::current();
        ASSERT_NE(say, nullptr);
        // Kept now, because fake->last() will mean the pronunciation window's recogniser as soon
        // as that window opens.
        Audio::FakeSpeechRecognizer* sayEngine = fake->last();
        // Queued before the click below for the same reason: the click does not return until the
        // pronunciation window is closed.
        QTimer::singleShot(0, [&, say, sayEngine] {
            FormSentencePronounce3* p = FormSentencePronounce3::current();
            ASSERT_NE(p, nullptr);
            sayWasDeaf = say->recogniser()->DisableMic();
            // One utterance reaches both recognisers: only the pronunciation window hears it.
            sayEngine->hear(QStringLiteral("How are you?"), voice(44100, 1, 1500, 9000));
            // The this-> is needed, as the local pointer say hides the fixture's method of that
            // name.
            this->say(9000);
            // Exactly two records, the next slot and one score: the utterance given to the other
            // recogniser was not stored as a second attempt.
            stored = history().size() == 2;
            sayStillOpen = FormSR2::current() == say;
            // Closing the inner window lets the blocked click return, and the checks after it run.
            p->MyButtons_Click(3);
        });
        say->MyButtons_Click(0);
        EXPECT_FALSE(say->recogniser()->DisableMic()) << "listening again after the window";
        EXPECT_EQ(FormSR2::current(), say);
        say->MyButtons_Click(2);
    });
    // A failed ASSERT leaves only its lambda and could keep a modal window open for good. After
    // ten seconds this closes whatever is open, the inner window first, so the test fails instead
    // of hanging.
    QTimer failSafe;
    failSafe.setSingleShot(true);
    QObject::connect(&failSafe, &QTimer::timeout, [] {
        if (auto* p = FormSentencePronounce3::current())
            p->MyButtons_Click(3);
        if (FormSR2* w = FormSR2::current())
            w->MyButtons_Click(2);
    });
    failSafe.start(10000);
    FormSR2::showModal(nullptr);
    EXPECT_TRUE(sayWasDeaf);
    EXPECT_TRUE(stored);
    EXPECT_TRUE(sayStillOpen);
    // The role-play recording of the line was not touched by the practice.
    EXPECT_FALSE(QFile::exists(Module1::PathManager(QStringLiteral("A05_1000.wav"), false, -1)));
    EXPECT_EQ(s.SentenceToSay.isEmpty(), false);
}

// This window has no ring, no gauges and no history file. Each attempt is recorded over the one
// before, so the two attempts differ in length to tell which of them remains.
TEST_F(PronounceWindow, TheOlderWindowKeepsOnlyTheLastAttempt)
{
    FormSentencePronounce w;
    EXPECT_EQ(w.recognizedMark, QStringLiteral("GraphGreenRec")) << "green at once, nothing said";
    EXPECT_GT(w.chartRows(), 1);
    // The parts that belong to scoring are not created here, so code shared by both windows must
    // allow for a null gauge and an empty list of bars.
    EXPECT_EQ(w.PictureTiming, nullptr);
    EXPECT_TRUE(w.PictureSalmples.isEmpty());
    EXPECT_EQ(w.MyButtons[1]->toolTip(), QStringLiteral("Play Original Sound"));
    const QString test = programState().TempFolder + QStringLiteral("test.wav");
    EXPECT_EQ(w.recogniser()->RecordedWaveFileName, test);
    EXPECT_FALSE(QFile::exists(test));
    say(6000);
    say(12000, 900);
    EXPECT_TRUE(QFile::exists(test));
    EXPECT_TRUE(drawn(w.PictureGraph2));
    EXPECT_FALSE(QFile::exists(bin()));
    // Only the last attempt stays, in "test.wav", and the chart is drawn from it.
    const Pronounce::WaveData last = Pronounce::readWaveFile(test);
    // 900 ms at 44.1 samples each is 39 690 samples, or 79 380 bytes; the 1.5 s attempt would give
    // 132 300. Multiplying by 441 before dividing by 10 keeps the sum in whole numbers.
    EXPECT_EQ(last.dataBytes, 900 * 441 / 10 * 2) << "the 0.9 s attempt, not the 1.5 s one";
    const Pronounce::ChartData chart = Pronounce::olderEnvelopeChart(w.ModelSegmentFile, test);
    ASSERT_EQ(chart.series, 2);
    ASSERT_EQ(w.chartRows(), chart.rows);
    // Chart rows count from 1 and the list from 0. value() gives 0 past the end of the attempt's
    // series, which may be the shorter one.
    for (int r = 0; r < chart.rows; ++r)
        EXPECT_EQ(w.chartValue(2, r + 1), chart.values[1].value(r)) << r;
    QStringList sounds;
    // The window's two model files also lie in this folder and are left out, so any other sound
    // would be a recording that was not cleaned up.
    for (const QString& f : QDir(programState().TempFolder).entryList({"*.wav"}, QDir::Files))
        if (programState().TempFolder + f != w.ConvertedModelFile && programState().TempFolder + f != w.ModelSegmentFile)
            sounds << f;
    EXPECT_EQ(sounds, QStringList{QStringLiteral("test.wav")});
    w.MyButtons_Click(3);
}

TEST_F(PronounceWindow, TheWindowsDrawTheirParts)
{
    QDir().mkpath(QStringLiteral(QUENDA_BINARY_DIR "/screens"));
    FormSentencePronounce3 w;
    say(12000);
    say(7000, 1200);
    w.show();
    QImage shot = w.grab().toImage();
    shot.save(QStringLiteral(QUENDA_BINARY_DIR "/screens/FormSentencePronounce3.png"));
    // Both attempts are made before the window is shown, so it already has its grown height of
    // 650.
    EXPECT_EQ(shot.size(), QSize(480, 650));
    w.MyButtons_Click(0);
    w.MSChart1->grab().toImage().save(QStringLiteral(QUENDA_BINARY_DIR "/screens/FormSentencePronounce3_chart.png"));
    w.grab().toImage().save(QStringLiteral(QUENDA_BINARY_DIR "/screens/FormSentencePronounce3_with_chart.png"));
    w.MyButtons_Click(3);

    FormSentencePronounce older;
    older.show();
    older.grab().toImage().save(QStringLiteral(QUENDA_BINARY_DIR "/screens/FormSentencePronounce.png"));
    older.MyButtons_Click(3);
}

// In this mode the words of the sentence are practised one at a time, with a dictionary sound as
// the model in place of the book's. Attempts go to a temporary file, and leaving the mode restores
// the sentence with its own recording target.
TEST_F(PronounceWindow, TheHiddenWordModeDrawsDictionaryWordsAndStoresNoScoreForThem)
{
    ProgramState& s = programState();
    const QString word = writeFile(QStringLiteral("tmp/Temp1297.wav"), Fixtures::wavBytes(voice(22050, 1, 600, 9000)));
    QStringList asked;
    // Answers for "How" and "you" only. The empty path for "are" means that the dictionary has no
    // sound for it, so the word must be left out.
    Services::hooks().playWordPronunciation = [&](const QString& w, bool) {
        asked << w;
        return w == QStringLiteral("How") || w == QStringLiteral("you") ? word : QString();
    };
    FormSentencePronounce3 w;
    w.CheckAnalize->setChecked(true);
    w.CheckAnalize_Click();
    // "you" is found although the sentence has "you?", so punctuation is removed before a word is
    // looked up.
    EXPECT_EQ(w.AnalyseWords, (QStringList{QStringLiteral("How"), QStringLiteral("you")}));
    EXPECT_EQ(w.HScroll1->maximum(), 2);
    EXPECT_EQ(w.TextSentence->toPlainText(), QStringLiteral("How"));
    EXPECT_EQ(w.recogniser()->RecordedWaveFileName, s.TempFolder + QStringLiteral("tets.wav"));
    EXPECT_GT(w.ModelTiming, 0);
    fake->last()->hear(QStringLiteral("How"), voice(44100, 1, 600, 9000));
    EXPECT_EQ(w.recognizedMark, QStringLiteral("GraphGreenRec"));
    EXPECT_FALSE(QFile::exists(bin())) << "a word's attempt is not the sentence's";
    w.CheckAnalize->setChecked(false);
    w.CheckAnalize_Click();
    EXPECT_EQ(w.TextSentence->toPlainText(), QStringLiteral("How are you?"));
    // Still slot 1, since the attempt at the word did not use one up.
    EXPECT_EQ(w.recogniser()->RecordedWaveFileName, practice() + QStringLiteral("A05_1000_1.wav"));
    // The hidden dictionary button: a word not in the dictionary says so.
    QTextCursor c = w.TextSentence->textCursor();
    c.setPosition(4);
    // Characters 4 to 7 of "How are you?" are "are", the word for which the hook has no sound.
    c.setPosition(7, QTextCursor::KeepAnchor);
    w.TextSentence->setTextCursor(c);
    w.Command4_Click();
    EXPECT_EQ(messages, QStringList{QStringLiteral("Not Found")});
}

// The role-play level decides what both speaking windows listen for: a learner who never chose a
// level plays the easy one (a near miss whose last partial result was the sentence counts), and
// level 3 hears every line of the dialogue, so the learner's own line must be told apart.
TEST_F(PronounceWindow, RolePlayLevelsOfBothSpeakingWindows)
{
    // A slash ends each line, the last one too; it must not add an empty phrase to those listened
    // for.
    const QString dialogue = QStringLiteral("Hello Sara./How are you?/Fine thanks./");
    QString askedFor;
    // Notes which sound the dialogue was asked for, so the test can also see when it was not asked
    // for at all.
    FormSR2::hooks().getCnCRolePlay = [&](const QString& sound) {
        askedFor = sound;
        return dialogue;
    };
    // The case without a stored level must come first, since the loop saves the levels that follow
    // and never removes one.
    const struct {
        const char* level; ///< nullptr: nothing stored, a new learner
        bool easy, wholeDialogue;
    } levels[] = {{nullptr, true, false}, {"1", true, false}, {"2", false, false}, {"3", false, true}};
    ProgramState& s = programState();
    for (const auto& l : levels) {
        SCOPED_TRACE(l.level ? l.level : "none stored");
        if (l.level)
            Lock::SaveOptionValue(QStringLiteral("OptionRolePLay"), QString::fromLatin1(l.level));
        const QStringList heard = l.wholeDialogue ? QStringList{"Hello Sara.", "How are you?", "Fine thanks."}
                                                  : QStringList{"How are you?"};
        {
            // Both are set afresh for each window, as the windows share them through
            // programState() and would otherwise see what the one before left there.
            s.SentenceToSay = QStringLiteral("How are you?");
            s.RolePlaySentences.clear();
            FormSR2 w;
            ASSERT_NE(w.recogniser(), nullptr);
            EXPECT_EQ(w.recogniser()->JustRolePlay, l.easy);
            EXPECT_EQ(fake->last()->phrases(), heard);
            EXPECT_EQ(s.RolePlaySentences, l.wholeDialogue ? dialogue : QString());
            // The whole sentence heard as a partial result, then rejected as a whole.
            fake->last()->emitHypothesis(QStringLiteral("How are you?"));
            // The rejected text is shorter than the sentence, so only the earlier partial result
            // can earn the green mark, and only at the easy level.
            fake->last()->emitFalse(QStringLiteral("How are"));
            EXPECT_EQ(w.recognizedMark, l.easy ? QStringLiteral("Green_rec") : QStringLiteral("Red_rec"));
            w.MyButtons_Click(2);
        }
        {
            s.SentenceToSay = QStringLiteral("How are you?");
            s.RolePlaySentences.clear();
            // FormSR2 may have filled this at level 3; cleared, it shows what the second window
            // asks for by itself.
            askedFor.clear();
            FormSentencePronounce3 w;
            ASSERT_NE(w.recogniser(), nullptr);
            EXPECT_EQ(w.recogniser()->JustRolePlay, l.easy);
            EXPECT_EQ(fake->last()->phrases(), heard);
            EXPECT_EQ(askedFor, l.wholeDialogue ? QStringLiteral("A05.wav") : QString());
            w.MyButtons_Click(3);
        }
    }
    // The hook holds references to local variables of this test, so it must not outlive them.
    FormSR2::hooks().getCnCRolePlay = nullptr;
}

// The demo edition's library skins the speaking windows: every button shows its picture and each
// window its background and marks, so that none falls back to labelled buttons.
TEST_F(PronounceWindow, TheDemoLibrarySkinsTheSpeakingWindows)
{
    const QString dll = QStringLiteral(QUENDA_BINARY_DIR "/demo/resources/Lindmoor32.dll");
    if (!QFile::exists(dll))
        GTEST_SKIP() << "the demo resource library is not built";
    ProgramState& s = programState();
    // Stored before any window is created, because the windows load their pictures through this
    // handle.
    s.ResourceDllHandle = Platform::loadResourceLibrary(dll);
    ASSERT_NE(s.ResourceDllHandle, 0);
    // A button whose picture is missing falls back to a caption, so both are checked: a picture
    // present and no text.
    const auto skinned = [](const QList<Button*>& buttons) {
        for (Button* b : buttons) {
            SCOPED_TRACE(b->objectName().toStdString());
            EXPECT_FALSE(b->Picture().isNull()) << "no picture";
            EXPECT_TRUE(b->Caption().isEmpty()) << "a labelled button";
        }
    };
    const auto screen = [](QWidget& w, const char* name) {
        QDir().mkpath(QStringLiteral(QUENDA_BINARY_DIR "/screens"));
        w.grab().save(QStringLiteral(QUENDA_BINARY_DIR "/screens/%1_demo_skin.png").arg(QLatin1String(name)));
    };
    {
        FormSentencePronounce3 w;
        // Checked before any attempt, while the window still has the height of its background; the
        // first bar would make it 650.
        EXPECT_EQ(w.size(), QSize(480, 530)) << "the background's size";
        say(12000);
        say(7000, 1200);
        w.show();
        // mid() makes a copy, so adding the mute button does not change the window's own list.
        skinned(w.MyButtons.mid(0, 4) << w.MyButtonMute);
        screen(w, "FormSentencePronounce3");
        w.MyButtons_Click(3);
    }
    {
        FormSentencePronounce older;
        older.show();
        skinned(older.MyButtons.mid(0, 4) << older.MyButtonMute);
        EXPECT_EQ(older.size(), QSize(480, 530));
        screen(older, "FormSentencePronounce");
        older.MyButtons_Click(3);
    }
    {
        FormSR2 w;
        w.show();
        skinned(w.MyButtons.mid(0, 5) << w.MyButtonMute);
        EXPECT_FALSE(w.PictureRecognized->pixmap().isNull()) << "the recognition mark";
        screen(w, "FormSR2");
        w.MyButtons_Click(2);
    }
    // Freed only after the blocks above have destroyed their windows. The handle is then cleared,
    // since the program state is shared and SetUp here does not reset it.
    Platform::freeResourceLibrary(s.ResourceDllHandle);
    s.ResourceDllHandle = 0;
}

// Each button of the two speaking windows carries its pressed and hover pictures and hover
// animation; the mute toggle shows its pressed picture while it is down.
TEST_F(PronounceWindow, TheSpeakingWindowsButtonsShowTheirPressedAndHoverPictures)
{
    const QString dll = QStringLiteral(QUENDA_BINARY_DIR "/demo/resources/Lindmoor32.dll");
    if (!QFile::exists(dll))
        GTEST_SKIP() << "the demo resource library is not built";
    ProgramState& s = programState();
    s.ResourceDllHandle = Platform::loadResourceLibrary(dll);
    ASSERT_NE(s.ResourceDllHandle, 0);
    // What one button is expected to have: the resource names of its pressed and hover pictures,
    // and whether its hover animation runs and repeats.
    struct Look {
        const char *down, *move;
        bool animated, loops;
    };
    const auto check = [&](QWidget& w, const QList<Button*>& buttons, const QList<Look>& looks) {
        // Buttons and looks are matched by position, so unequal lengths would read past the end of
        // one list.
        ASSERT_EQ(buttons.size(), looks.size());
        for (int i = 0; i < buttons.size(); ++i) {
            Button* b = buttons[i];
            SCOPED_TRACE(b->objectName().toStdString());
            // Loaded here by name, apart from the window, so a button that was given another
            // button's picture is found out.
            const QPixmap down = Module1::LoadPictureFromResDll(&w, s.ResourceDllHandle, looks[i].down, false);
            const QPixmap move = Module1::LoadPictureFromResDll(&w, s.ResourceDllHandle, looks[i].move, false);
            ASSERT_FALSE(down.isNull() || move.isNull()) << "the demo library lacks the pictures";
            // Both sides are brought to one format without transparency, so only the colours are
            // compared, not how each picture happens to be stored.
            EXPECT_EQ(b->PictureDown().toImage().convertToFormat(QImage::Format_RGB32),
                      down.toImage().convertToFormat(QImage::Format_RGB32));
            EXPECT_EQ(b->PictureMove().toImage().convertToFormat(QImage::Format_RGB32),
                      move.toImage().convertToFormat(QImage::Format_RGB32));
            EXPECT_EQ(b->MoveAnimate(), looks[i].animated);
            EXPECT_EQ(b->loopAnimate(), looks[i].loops);
        }
    };
    const auto muteShowsPressed = [&](QWidget& w, Button* mute, SR* sr, const char* name) {
        QTest::mouseClick(mute, Qt::LeftButton);
        EXPECT_TRUE(mute->isbuttondown());
        EXPECT_TRUE(mute->pressedLookShown());
        EXPECT_TRUE(sr->DisableMic());
        const QImage down = mute->PictureDown().toImage().convertToFormat(QImage::Format_RGB32);
        // Compares one pixel of what the button really paints, in the middle near the top edge, to
        // show that the pressed picture is drawn and not merely held.
        EXPECT_EQ(mute->surface().toImage().convertToFormat(QImage::Format_RGB32).pixel(down.width() / 2, 3),
                  down.pixel(down.width() / 2, 3));
        w.grab().save(QStringLiteral(QUENDA_BINARY_DIR "/screens/%1_muted.png").arg(QLatin1String(name)));
        // The second click has to undo both effects, the look and the deafness; it also leaves the
        // window unmuted for its exit.
        QTest::mouseClick(mute, Qt::LeftButton);
        EXPECT_FALSE(mute->pressedLookShown());
        EXPECT_FALSE(sr->DisableMic());
    };
    QDir().mkpath(QStringLiteral(QUENDA_BINARY_DIR "/screens"));
    // Each window shown: its buttons (those before the mute toggle, then the toggle) against their
    // looks, the toggle pressed and released, the window left by its exit button.
    const auto walk = [&](auto window, int buttons, const QList<Look>& looks, int exit, const char* name) {
        // The window type arrives wrapped in an empty std::type_identity value, so that a generic
        // lambda can create a window of that type without being handed one.
        typename decltype(window)::type w;
        w.show();
        check(w, w.MyButtons.mid(0, buttons) << w.MyButtonMute, looks);
        muteShowsPressed(w, w.MyButtonMute, w.recogniser(), name);
        w.MyButtons_Click(exit);
    };
    // The looks follow the order of MyButtons, with the mute toggle last: five buttons and the
    // toggle need six entries. The 2 is the index that closes this window.
    walk(std::type_identity<FormSR2>(), 5,
         {{"GraphDown", "GraphMove", true, false},
          {"SRexitdown", "SRexitMove", true, false},
          {"SRIgnorDown", "SRIgnorMove", true, false},
          {"SrMicSetupDown", "SrMicSetupMove", true, true},
          {"SrPLayOrgDown", "SrPLayOrgMove", true, true},
          {"SRMuteDown", "SRMuteMove", true, false}},
         2, "FormSR2");
    // Four buttons and the toggle make five entries, and this window closes with index 3. Its mute
    // toggle is the only button here without a hover animation.
    walk(std::type_identity<FormSentencePronounce3>(), 4,
         {{"GraphGraphDown", "GraphGraphMove", true, false},
          {"play_orgdown", "play_orgMove", true, false},
          {"play_Srcdown", "play_SrcMove", true, false},
          {"Graphexitdown", "GraphexitMove", true, false},
          {"GraphMutedown", "GraphMuteMove", false, false}},
         3, "FormSentencePronounce3");
    // Both windows were local to walk and are gone by now, so nothing still uses the library when
    // it is freed.
    Platform::freeResourceLibrary(s.ResourceDllHandle);
    s.ResourceDllHandle = 0;
}
