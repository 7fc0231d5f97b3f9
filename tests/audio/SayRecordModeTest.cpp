// The record mode of the say-the-sentence window with the demo edition's pictures: the learner
// switches to it, records a take that ends by itself after the model's length while the gauge
// fills, and the take replaces the learner's recording only when it was saved whole.
#include "audio/AudioDevice.h"
#include "audio/FakeAudioBackend.h"
#include "audio/FakeSpeechEngine.h"
#include "audio/windows/FormSR2.h"
#include "audio/SR.h"
#include "audio/WavFile.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "platform/PeResources.h"
#include "AudioFixtures.h"
#include "FullDisk.h"
#include "MachineUser.h"
#include "PlantedAtName.h"
#include "TestEnv.h"
#include "platform/SharedFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include "controls/Button.h"

namespace {

// The fixture swaps the real speech engine, microphone and sound devices for fakes and lays out a
// small program folder. A test then presses the window's buttons, moves sound time forward by hand
// with `clock->advance()`, and looks at the learner's file and at the messages gathered in
// `shown`.
class SayRecordMode : public QuendaTest {
protected:
    void SetUp() override
    {
        QuendaTest::SetUp();
        Audio::setSpeechEngine(std::make_unique<Audio::FakeSpeechEngine>());
        auto backend = std::make_unique<Audio::FakeAudioBackend>();
        // Ownership goes to the audio layer on the next line, so this raw pointer is borrowed. It
        // must not be used after `TearDown` has replaced the backend.
        clock = backend.get();
        Audio::setAudioBackend(std::move(backend));
        // The sign flips at each frame, so a recorded take differs from the zero bytes of the
        // template.
        clock->setMicrophone([](int64_t frame, int) { return int16_t(frame % 2 ? 9000 : -9000); });
        ProgramState& s = programState();
        s.EditionNumber = 10;
        s.PackNumber = 2;
        s.CurrentUser = QStringLiteral("Ali");
        s.ProgramFolder = dir() + QStringLiteral("program/");
        s.MediaFolder = dir() + QStringLiteral("media/");
        s.TempFolder = dir() + QStringLiteral("tmp/");
        QDir().mkpath(s.TempFolder);
        QDir().mkpath(s.ProgramFolder + QStringLiteral("Res/Ali"));
        // The recording template: one second of silence at 44.1 kHz.
        writeFile(QStringLiteral("media/123.tzh/Wav/Sample44k.wav"),
                  Audio::canonicalWavHeader(44100, 1, 16, 88200) + QByteArray(88200, '\0'));
        // Four seconds long, so the stretch from 1000 to 2500 ms set below lies inside the sound.
        s.ModelSoundFile = writeFile(QStringLiteral("media/A05.wav"),
                                     Fixtures::wavBytes(Fixtures::tone(22050, 1, 4000)));
        s.CurrentSoundName = QStringLiteral("A05.wav");
        s.CurrentAudioFrom = 1000;
        s.CurrentAudioTo = 2500; // D = 1.5 s
        s.SentenceToSay = QStringLiteral("How are you?");
        // Messages are collected instead of shown, so no dialog waits for a click, and the tests
        // can count and read them.
        Services::hooks().showMessageForm = [this](const QString& text, int16_t, bool, int16_t, const QString&) {
            shown << text;
            return int16_t(1);
        };
        const QString dll = QStringLiteral(QUENDA_BINARY_DIR "/demo/resources/Lindmoor32.dll");
        ASSERT_TRUE(QFile::exists(dll)) << "the demo resource library is built with the tests";
        s.ResourceDllHandle = Platform::loadResourceLibrary(dll);
        ASSERT_NE(s.ResourceDllHandle, 0);
    }
    // GoogleTest runs this even when an ASSERT ended `SetUp` early, for example because the
    // resource library was not built. That is why the handle is tested before it is freed, and set
    // to zero so that the next test starts without a stale one.
    void TearDown() override
    {
        ProgramState& s = programState();
        if (s.ResourceDllHandle)
            Platform::freeResourceLibrary(s.ResourceDllHandle);
        s.ResourceDllHandle = 0;
        Audio::setSpeechEngine(nullptr);
        Audio::setAudioBackend(nullptr);
        QuendaTest::TearDown();
    }
    // The name joins the sound's base name and the start of the stretch in ms: A05.wav from 1000
    // gives A05_1000.wav, in the folder of the user Ali. It must be changed together with the
    // values in `SetUp`.
    QString learnerRecording() const { return dir() + QStringLiteral("program/Res/Ali/A05_1000.wav"); }
    // A missing file reads as empty, so comparing the result with known text also fails when the
    // file is gone.
    QByteArray bytesOf(const QString& path) const
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    /// Shows the window and switches it to record mode as the learner does.
    void toRecordMode(FormSR2& w)
    {
        w.show();
        ASSERT_TRUE(w.MyButtonYesNo->isVisible()) << "the demo offers record mode";
        EXPECT_FALSE(w.MyButtons[6]->isVisible()) << "the window opens in speak mode";
        QTest::mouseClick(w.MyButtonYesNo, Qt::LeftButton);
        ASSERT_TRUE(w.MyButtons[6]->isVisible());
        ASSERT_TRUE(w.MyButtons[5]->isVisible());
    }
    Audio::FakeAudioBackend* clock = nullptr;
    QStringList shown;
};

TEST_F(SayRecordMode, ATakeEndsByItselfAfterTheModelsLengthAndIsSaved)
{
    // Plain text rather than a WAV, so that any write to the file shows up in the byte comparison
    // and in `parseWav`.
    writeFile(QStringLiteral("program/Res/Ali/A05_1000.wav"), "an earlier take");
    FormSR2 w;
    toRecordMode(w);
    EXPECT_FALSE(w.MyButtons[6]->Picture().isNull()) << "the record button shows its picture";
    QDir().mkpath(QStringLiteral(QUENDA_BINARY_DIR "/screens"));
    w.grab().save(QStringLiteral(QUENDA_BINARY_DIR "/screens/FormSR2_record_mode.png"));

    QTest::mouseClick(w.MyButtons[6], Qt::LeftButton);
    EXPECT_FALSE(w.MyButtons[6]->isEnabled()) << "no second take while one runs";
    clock->advance(1050); // 1 s of 1.5 s
    // The text is 1000 / 1500 cut down to a whole percent. The 50 ms of clock time beyond the
    // second are not counted: 1050 / 1500 would read 70%.
    EXPECT_EQ(w.PictureGage->property("gageText").toString(), QStringLiteral("66%"));
    EXPECT_NEAR(w.PictureGage->property("gageWidth").toInt(), w.PictureGage->width() * 2 / 3, 3);
    EXPECT_EQ(bytesOf(learnerRecording()), "an earlier take") << "replaced only when the take is saved";

    // The clock now stands at 1750 ms, past the 1500 ms of the model, and nobody has pressed a
    // button to stop.
    clock->advance(700);
    EXPECT_TRUE(w.MyButtons[6]->isEnabled()) << "the take ended by itself";
    EXPECT_EQ(w.CmdRecordVoice->text(), QStringLiteral("Record"));
    const Audio::WavInfo saved = Audio::parseWav(bytesOf(learnerRecording()));
    ASSERT_TRUE(saved.valid);
    EXPECT_EQ(saved.sampleRate, 44100);
    // One second of 16-bit mono is 88200 bytes, so 1.5 s is 132300. The one-second template left
    // in place would give 1.0 and fail.
    EXPECT_NEAR(double(saved.dataSize) / (44100 * 2), 1.5, 0.05) << "D seconds of the learner's voice";
    EXPECT_TRUE(shown.isEmpty()) << shown.join('|').toStdString();
    EXPECT_FALSE(QFile::exists(learnerRecording() + ".rec.wav"));
    w.MyButtons_Click(2);
}

TEST_F(SayRecordMode, AFailedSaveKeepsTheEarlierRecordingAndSaysSo)
{
    writeFile(QStringLiteral("program/Res/Ali/A05_1000.wav"), "an earlier take");
    FormSR2 w;
    toRecordMode(w);
    w.MyButtons_Click(6);
    {
        // The limit lasts to the end of this block, which holds the moment the take ends and is
        // saved. The checks below run without it.
        FullDisk full(1000); // the take cannot be written whole
        clock->advance(1700);
    }
    EXPECT_TRUE(w.MyButtons[6]->isEnabled());
    EXPECT_EQ(bytesOf(learnerRecording()), "an earlier take") << "not the silent template, not a cut-off take";
    // ASSERT, because the next line reads `shown[0]`.
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].contains("could not be saved")) << shown[0].toStdString();
    EXPECT_FALSE(QFile::exists(learnerRecording() + ".rec.wav"));
    w.MyButtons_Click(2);
}

// Her recording's name in a shared learners' folder holds another user's link (to a root-only file
// outside, or to nowhere) or a pipe: the window says so when it opens, what she says is heard but
// nothing is written through it, a take in record mode is not saved over it and she is told again;
// the canary keeps its bytes, mode and owner, nothing is made where the link points, the window
// never waits on the pipe, and the take of her own is gone.
TEST_F(SayRecordMode, AnotherUsersLinkOrAPipeAtHerRecordingIsLeftAlone)
{
    const int nobody = nobodyUid();
    if (nobody < 0)
        GTEST_SKIP() << "links of another machine user need root and the user nobody";
    // Mode 01777 lets every user create entries here, while the sticky bit keeps users from
    // removing each other's.
    const QString res = dir() + QStringLiteral("program/Res");
    ::chmod(QFile::encodeName(res).constData(), 01777);
    Platform::addSharedFolder(res);
    QDir().mkpath(dir() + "outside");
    ::chmod(QFile::encodeName(dir() + "outside").constData(), 0700);
    const Canary canary = Canary::make(dir() + "outside/secret.wav", "RIFF root only");
    const QString nowhere = dir() + "outside/nothing.wav";
    // The cast holds because `SetUp` installed this fake engine.
    auto& speech = static_cast<Audio::FakeSpeechEngine&>(Audio::speechEngine());
    struct Case {
        Planted what;
        const char* reason;
    } cases[] = {
        {Planted::LinkToCanary, "it is a link another user of this computer made"},
        {Planted::LinkToNothing, "it is a link another user of this computer made"},
        {Planted::Pipe, "it is not a plain file"},
    };
    // Each round plants its obstacle at the same name and unlinks it at the end, which frees the
    // name for the next one.
    for (const Case& c : cases) {
        SCOPED_TRACE(plantedWords(c.what));
        ASSERT_TRUE(plantAt(c.what, learnerRecording(), uid_t(nobody),
                            c.what == Planted::LinkToCanary ? canary.path : nowhere));
        // Emptied each round, so the counts of 1 and 2 below belong to one case.
        shown.clear();
        {
            // Declared before the window, so it is already watching when the window opens and is
            // destroyed after it.
            PipeWatch watch({learnerRecording()});
            FormSR2 w;
            w.show();
            ASSERT_EQ(shown.size(), 1) << "told once as the window opens";
            EXPECT_TRUE(shown[0].contains(", where your recording of this line is kept, was left alone: "
                                          + QString::fromLatin1(c.reason)))
                << shown[0].toStdString();
            EXPECT_TRUE(shown[0].contains("What you say here is heard but not kept.")) << shown[0].toStdString();
            // The sentence matches `SentenceToSay`, so the speak mode gets a correct answer while
            // the name is occupied.
            if (speech.last())
                speech.last()->hear(QStringLiteral("How are you?"));
            toRecordMode(w);
            w.MyButtons_Click(6);
            clock->advance(1700);
            EXPECT_TRUE(w.MyButtons[6]->isEnabled()) << "the take ended";
            // One message from opening and one from the take; the repeated `show()` inside
            // `toRecordMode` adds none. `value(1)` below yields an empty string if the second is
            // absent, where an index would be out of range.
            EXPECT_EQ(shown.size(), 2) << shown.join(" | ").toStdString();
            EXPECT_TRUE(shown.value(1).contains("Your recording was not saved.")) << shown.join(" | ").toStdString();
            w.MyButtons_Click(2);
            EXPECT_FALSE(watch.blocked()) << "the window waited on the pipe";
        }
        EXPECT_EQ(canary.change(), QString());
        EXPECT_FALSE(QFileInfo::exists(nowhere)) << "nothing is made where the link points";
        struct stat st {};
        // `lstat` looks at the entry itself. `stat` would follow the link, and fail on the one
        // that points nowhere.
        ASSERT_EQ(::lstat(QFile::encodeName(learnerRecording()).constData(), &st), 0);
        EXPECT_TRUE(c.what == Planted::Pipe ? S_ISFIFO(st.st_mode) : S_ISLNK(st.st_mode)) << "left where it stands";
        EXPECT_FALSE(QFileInfo::exists(learnerRecording() + ".rec.wav")) << "her take is not left behind";
        for (const QString& s : shown)
            EXPECT_FALSE(s.contains(dir())) << "no path reaches her: " << s.toStdString();
        ::unlink(QFile::encodeName(learnerRecording()).constData());
    }
    Platform::clearSharedFolders();
}

} // namespace

TEST_F(SayRecordMode, TheClockAndItsCaptionsStandClearOfTheButtons)
{
    // In speak mode and in record mode, as the learner sees the window with the demo's pictures:
    // no caption of the record area lies under a button, and each stays inside the window.
    FormSR2 w;
    w.show();
    // Geometry and visibility are read once the window is really on screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    QDir().mkpath(QStringLiteral(QUENDA_BINARY_DIR "/screens"));
    // Speak mode comes first because the window opens in it; a single click then leads to record
    // mode.
    for (const bool recordMode : {false, true}) {
        if (recordMode)
            QTest::mouseClick(w.MyButtonYesNo, Qt::LeftButton);
        w.grab().save(QStringLiteral(QUENDA_BINARY_DIR "/screens/FormSR2_clock_%1.png")
                          .arg(recordMode ? QStringLiteral("record") : QStringLiteral("speak")));
        const QList<QLabel*> captions{w.LabelTotaTime, w.LabelTimer, w.LabelSec, w.LabelSpeechreco};
        for (QLabel* label : captions) {
            if (!label->isVisible())
                continue;
            const QString name = label->objectName();
            // `geometry()` is relative to a widget's parent, so this check and the overlap checks
            // below compare like with like for widgets placed directly in the window.
            EXPECT_TRUE(w.rect().contains(label->geometry())) << name.toStdString();
            // Compares the height of the drawn glyphs, not the full line height, so a label may be
            // lower than its font's line as long as the text fits.
            EXPECT_LE(label->fontMetrics().tightBoundingRect(label->text()).height(), label->height())
                << name.toStdString() << " is cut";
            for (Button* b : w.findChildren<Button*>()) {
                if (b->isVisible())
                    EXPECT_FALSE(label->geometry().intersects(b->geometry()))
                        << name.toStdString() << " under " << b->objectName().toStdString() << " (record mode "
                        << recordMode << ")";
            }
            for (QLabel* other : captions)
                if (other != label && other->isVisible())
                    EXPECT_FALSE(label->geometry().intersects(other->geometry()))
                        << name.toStdString() << " over " << other->objectName().toStdString();
        }
    }
    w.MyButtons_Click(2);
}
