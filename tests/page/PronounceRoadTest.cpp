// The learner's roads from a dialogue line of the demo book: the right-click menu offers what the
// line has, its items play, say and check the line, and "Save My Voice" copies the line's, the
// sound's or the unit's recordings to a chosen folder only when that folder's drive has room.
#include "TestEnv.h"

#include "audio/AudioDevice.h"
#include "audio/FakeAudioBackend.h"
#include "audio/FakeSpeechEngine.h"
#include "audio/MMControls.h"
#include "audio/PageAudio.h"
#include "audio/PronounceGraph.h"
#include "audio/windows/FormSR2.h"
#include "audio/windows/FormSentencePronounce3.h"
#include "content/FormChooseDir.h"
#include "content/PathManager.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "core/windows/FormPopUp.h"
#include "page/FormMain.h"
#include "platform/Drives.h"
#include "platform/PeResources.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QTextEdit>
#include <QTimer>

namespace {

class PronounceRoad : public QuendaTest {
protected:
    void SetUp() override
    {
        QuendaTest::SetUp();
        if (!demoEditionBuilt())
            GTEST_SKIP() << "the demo edition is not built";
        Audio::setAudioBackend(std::make_unique<Audio::FakeAudioBackend>());
        auto engine = std::make_unique<Audio::FakeSpeechEngine>();
        speech = engine.get();
        Audio::setSpeechEngine(std::move(engine));
        useDemoEdition(dir(), "T0", "U02", {{"Lesson", "L", "Lesson", 0, 0}});
        programState().UseMciSound = true;
        QDir().mkpath(QFileInfo(Module1::PathManager("x.var", false, 0)).absolutePath());
        Services::hooks().showMessageForm = [](const QString&, int16_t, bool, int16_t, const QString&) -> int16_t {
            return 1;
        };
        FormMain::showFormMain();
        f = FormMain::instance();
        ASSERT_NE(f, nullptr);
    }
    void TearDown() override
    {
        delete FormMain::instance();
        leaveDemoEdition();
        Audio::setSpeechEngine(nullptr);
        Audio::setAudioBackend(nullptr);
        Platform::setDriveProvider(nullptr);
        QuendaTest::TearDown();
    }
    /// The first dialogue line of the page (a script line with a segment and an English text).
    int firstLine() const
    {
        for (int i = 0; i < f->model.PageObjects.size(); ++i) {
            const PageObjectRecord& o = f->model.PageObjects[i];
            if (o.ObjectType == OTSoundHyperlink && o.Associate == 14 && o.Solid == 0
                && trimField(o.Text).contains(QStringLiteral("//")) && trimField(o.PicMove).toInt() > 0)
                return i;
        }
        return -1;
    }

    FormMain* f = nullptr;
    Audio::FakeSpeechEngine* speech = nullptr;
};

} // namespace

TEST_F(PronounceRoad, PronounceCheckOpensThePracticeOnTheLinesPartOfTheSound)
{
    const int line = firstLine();
    ASSERT_GE(line, 0);
    f->CurrentObjectIndex = line;
    const PageObjectRecord o = f->model.PageObjects[line];
    const QString english = trimField(o.Text).section(QStringLiteral("//"), 1).trimmed();
    // The first line of a dialogue starts the sound: its model is still the line alone.
    const int32_t from = trimField(o.PicDown).toInt(), to = trimField(o.PicMove).toInt();
    EXPECT_EQ(from, 0);
    QString shown;
    int32_t timing = 0;
    int64_t modelMs = -1;
    bool scored = false;
    QTimer::singleShot(0, [&] {
        FormSentencePronounce3* w = FormSentencePronounce3::current();
        ASSERT_NE(w, nullptr);
        shown = w->TextSentence->toPlainText();
        timing = w->ModelTiming;
        const Pronounce::WaveData model = Pronounce::readWaveFile(w->ModelSegmentFile);
        if (model.header.byteRate > 0)
            modelMs = model.dataBytes * 1000 / model.header.byteRate;
        speech->last()->hear(english);
        scored = w->PronounceScoreHistory.size() == 2;
        QDir().mkpath(QStringLiteral(QUENDA_BINARY_DIR "/screens"));
        w->grab().save(QStringLiteral(QUENDA_BINARY_DIR "/screens/FormSentencePronounce3_demo.png"));
        w->MyButtons_Click(3);
    });
    QTimer failSafe;
    failSafe.setSingleShot(true);
    QObject::connect(&failSafe, &QTimer::timeout, [] {
        if (auto* w = FormSentencePronounce3::current())
            w->MyButtons_Click(3);
    });
    failSafe.start(10000);
    f->PopupMenuEvent(4);
    EXPECT_EQ(shown, english);
    EXPECT_GT(timing, 0) << "the line's part of the demo sound is drawn";
    EXPECT_GT(modelMs, 0);
    EXPECT_LE(modelMs, to - from) << "the model is the line, not the whole dialogue";
    EXPECT_TRUE(scored);
    EXPECT_TRUE(QFileInfo::exists(FormSentencePronounce3::practiceFolder()
                                  + trimField(o.PicID).chopped(4) + u'_' + trimField(o.PicDown) + QStringLiteral(".bin")));
}

TEST_F(PronounceRoad, SaveMyVoiceCopiesOnlyWhenTheDriveHasRoom)
{
    const int line = firstLine();
    ASSERT_GE(line, 0);
    f->CurrentObjectIndex = line;
    const PageObjectRecord o = f->model.PageObjects[line];
    const QString name = trimField(o.PicID).chopped(4) + u'_' + trimField(o.PicDown) + QStringLiteral(".wav");
    const QString recording = Module1::PathManager(name, false, -1);
    ASSERT_FALSE(recording.isEmpty());
    QDir().mkpath(QFileInfo(recording).absolutePath());
    {
        QFile r(recording);
        ASSERT_TRUE(r.open(QIODevice::WriteOnly));
        r.write(QByteArray(3 * 1024 * 1024, 'x')); // 3 MB
    }
    const QString usb = dir() + QStringLiteral("usb/");
    QDir().mkpath(usb + QStringLiteral("mine"));
    auto* drives = new Platform::FakeDriveProvider({{usb, QStringLiteral("USB"), Platform::DriveType::Removable}});
    Platform::setDriveProvider(std::unique_ptr<Platform::DriveProvider>(drives));
    const auto choose = [&] {
        programState().ChooseDirPath = usb + QStringLiteral("mine");
        QTimer::singleShot(0, [] {
            if (auto* c = qobject_cast<FormChooseDir*>(QApplication::activeModalWidget()))
                c->CmdOk_Click();
        });
    };
    struct Case {
        qint64 freeBytes;
        bool copied;
    } cases[] = {{2 * 1024 * 1024, false}, {3 * 1024 * 1024, false}, {100LL * 1024 * 1024, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.freeBytes);
        messages.clear();
        drives->setFreeBytes(c.freeBytes);
        choose();
        f->PopupMenuEvent(9);
        EXPECT_EQ(QFile::exists(usb + QStringLiteral("mine/") + name), c.copied);
        EXPECT_EQ(messages.contains(QStringLiteral("Not Enogh Free Disk Space to save files")), !c.copied);
    }
}

namespace {

/// One second of 16-bit mono silence at 8000 Hz in the canonical 44-byte layout.
QByteArray silentWave()
{
    const quint32 data = 16000;
    QByteArray b;
    auto le = [&b](quint32 v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            b.append(char((v >> (8 * i)) & 0xFF));
    };
    b += "RIFF";
    le(36 + data, 4);
    b += "WAVEfmt ";
    le(16, 4);
    le(1, 2);
    le(1, 2);
    le(8000, 4);
    le(16000, 4);
    le(2, 2);
    le(16, 2);
    b += "data";
    le(data, 4);
    b += QByteArray(int(data), '\0');
    return b;
}

} // namespace

TEST_F(PronounceRoad, TheMenuOffersWhatTheLineHasAndOpensCentredOnTheClick)
{
    const int line = firstLine();
    ASSERT_GE(line, 0);
    FormPopUp* popup = FormPopUp::instance();
    auto& items = popup->SoundScriptPopup;
    const PageObjectRecord o = f->model.PageObjects[line];
    const QString recording = Module1::PathManager(
        trimField(o.PicID).chopped(4) + u'_' + trimField(o.PicDown) + QStringLiteral(".wav"), false, -1);
    QFile::remove(recording);

    // A dictionary-word line: hear it, check it, look it up.
    f->CurrentObjectIndex = line;
    f->SetPopupMenuItems(-1);
    for (int i : {1, 4, 5})
        EXPECT_TRUE(items[i]->isVisible()) << i;
    for (int i : {2, 3})
        EXPECT_FALSE(items[i]->isVisible()) << i;

    // A dialogue line: "Play My Voice" is greyed until the line is recorded.
    f->SetPopupMenuItems(0);
    for (int i : {1, 2, 3, 4, 8})
        EXPECT_TRUE(items[i]->isVisible()) << i;
    EXPECT_FALSE(items[5]->isVisible());
    EXPECT_FALSE(items[2]->isEnabled());
    QDir().mkpath(QFileInfo(recording).absolutePath());
    {
        QFile r(recording);
        ASSERT_TRUE(r.open(QIODevice::WriteOnly));
        r.write(silentWave());
    }
    f->SetPopupMenuItems(0);
    EXPECT_TRUE(items[2]->isEnabled());

    // The right click's menu is centred on the click, its top at the click.
    const QPoint click(f->width() / 2, f->height() / 3);
    f->showSoundScriptMenu(line, click);
    QMenu* menu = popup->mnuSoundScript;
    ASSERT_TRUE(menu->isVisible());
    const QPoint global = f->mapToGlobal(click);
    EXPECT_LE(std::abs(menu->geometry().center().x() - global.x()), 1);
    EXPECT_EQ(menu->geometry().top(), global.y());
    menu->hide();
    // The menu is one for the program: leave it as it was made.
    for (int i = 1; i <= 8; ++i)
        items[i]->setVisible(i <= 5);
    items[2]->setEnabled(true);
}

TEST_F(PronounceRoad, PlayMainVoicePlayMyVoiceAndRolePlayThisItem)
{
    const int line = firstLine();
    ASSERT_GE(line, 0);
    auto* backend = static_cast<Audio::FakeAudioBackend*>(&Audio::audioBackend());
    f->CurrentObjectIndex = line;
    const PageObjectRecord o = f->model.PageObjects[line];
    const int from = trimField(o.PicDown).toInt(), to = trimField(o.PicMove).toInt();

    // 1: the line's own part of the page sound.
    qsizetype before = backend->played().size();
    f->PopupMenuEvent(1);
    ASSERT_GT(backend->played().size(), before);
    const auto model = backend->played().last();
    EXPECT_NEAR(double(model.firstFrame) * 1000 / model.sampleRate, from, 30);
    EXPECT_NEAR(double(model.endFrame) * 1000 / model.sampleRate, to, 30);

    // 2: the learner's recording of the line, whole.
    const QString recording = Module1::PathManager(
        trimField(o.PicID).chopped(4) + u'_' + trimField(o.PicDown) + QStringLiteral(".wav"), false, -1);
    QDir().mkpath(QFileInfo(recording).absolutePath());
    {
        QFile r(recording);
        ASSERT_TRUE(r.open(QIODevice::WriteOnly));
        r.write(silentWave());
    }
    before = backend->played().size();
    f->PopupMenuEvent(2);
    ASSERT_GT(backend->played().size(), before);
    const auto mine = backend->played()[before];
    EXPECT_EQ(mine.sampleRate, 8000);
    EXPECT_EQ(mine.firstFrame, 0);
    EXPECT_EQ(mine.endFrame, 8000);

    // 3: the say-the-sentence window on the line's English.
    const QString text = trimField(o.Text);
    const QString english = text.mid(text.indexOf(QStringLiteral("//")) + 2).trimmed();
    QString said;
    QTimer::singleShot(0, [&] {
        if (FormSR2* w = FormSR2::current()) {
            said = w->TextSentence->toPlainText();
            w->MyButtons_Click(2);
        }
    });
    f->PopupMenuEvent(3);
    EXPECT_EQ(said, english);

    // 3 and 4 do nothing for a line without "//".
    f->model.PageObjects[line].Text = QStringLiteral("no separator here");
    bool opened = false;
    QTimer::singleShot(0, [&] {
        if (FormSR2* w = FormSR2::current()) {
            opened = true;
            w->MyButtons_Click(2);
        }
        if (auto* w = FormSentencePronounce3::current()) {
            opened = true;
            w->MyButtons_Click(3);
        }
    });
    f->PopupMenuEvent(3);
    f->PopupMenuEvent(4);
    QCoreApplication::processEvents();
    EXPECT_FALSE(opened);
}

TEST_F(PronounceRoad, SavingTheLinesTheSoundsOrTheUnitsRecordingsAndCancelling)
{
    const int line = firstLine();
    ASSERT_GE(line, 0);
    f->CurrentObjectIndex = line;
    const PageObjectRecord o = f->model.PageObjects[line];
    const QString sound = trimField(o.PicID).chopped(4); // e.g. T0U02L01
    ASSERT_GE(sound.size(), 6);
    const QString folder = QFileInfo(Module1::PathManager(QStringLiteral("x.wav"), false, -1)).absolutePath() + u'/';
    QDir().mkpath(folder);
    // The line's own, another line of its sound, a sound sharing the first six characters, another unit.
    const QString own = sound + u'_' + trimField(o.PicDown) + QStringLiteral(".wav");
    const QString sameSound = sound + QStringLiteral("_999999.wav");
    const QString sameSix = sound.left(6) + QStringLiteral("ZZ_1.wav");
    const QString elsewhere = QStringLiteral("Q") + sound.mid(1) + QStringLiteral("_1.wav");
    for (const QString& name : {own, sameSound, sameSix, elsewhere}) {
        QFile r(folder + name);
        ASSERT_TRUE(r.open(QIODevice::WriteOnly));
        r.write("RIFF");
    }
    const QString usb = dir() + QStringLiteral("usb/");
    auto* drives = new Platform::FakeDriveProvider({{usb, QStringLiteral("USB"), Platform::DriveType::Removable}});
    Platform::setDriveProvider(std::unique_ptr<Platform::DriveProvider>(drives));
    drives->setFreeBytes(100LL * 1024 * 1024);
    struct Case {
        int16_t item;
        bool chosen;
        QStringList copied;
    } cases[] = {
        {9, true, {own}},
        {10, true, {own, sameSound}},
        {11, true, {own, sameSix, sameSound}},
        {11, false, {}},
    };
    int run = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        const QString target = usb + QStringLiteral("run%1").arg(++run);
        QDir().mkpath(target);
        programState().ChooseDirPath = target; // the folder the choice opens at
        QTimer::singleShot(0, [&] {
            if (auto* d = qobject_cast<FormChooseDir*>(QApplication::activeModalWidget()))
                c.chosen ? d->CmdOk_Click() : d->CmdCancel_Click();
        });
        f->PopupMenuEvent(c.item);
        QStringList copied = QDir(target).entryList(QDir::Files, QDir::Name);
        QStringList want = c.copied;
        want.sort();
        EXPECT_EQ(copied, want);
    }
}

TEST_F(PronounceRoad, ADictionaryWordsPronounceCheckUsesTheWordsOwnSound)
{
    const int line = firstLine();
    ASSERT_GE(line, 0);
    f->CurrentObjectIndex = line;
    f->model.PageObjects[line].Solid = -1;
    f->model.PageObjects[line].Text = QStringLiteral("//mother//");
    QStringList asked;
    const QString wordSound = programState().TempFolder + QStringLiteral("Temp1297.wav");
    Services::hooks().playWordPronunciation = [&](const QString& word, bool play) {
        asked << word + (play ? " play" : " file");
        return wordSound;
    };
    // The practice an earlier word left under the shared name: two scored attempts.
    const QString shared = FormSentencePronounce3::practiceFolder() + QStringLiteral("temp1298");
    ASSERT_FALSE(shared.startsWith(QStringLiteral("temp1298")));
    {
        QFile history(Pronounce::historyName(shared, 0));
        ASSERT_TRUE(history.open(QIODevice::WriteOnly));
        history.write(Pronounce::scoreHistoryBytes({3, 70, 80}));
        QFile attempt(Pronounce::attemptName(shared, 0, 1));
        ASSERT_TRUE(attempt.open(QIODevice::WriteOnly));
        attempt.write(silentWave());
    }
    QString sentence, model;
    qsizetype scoresShown = -1;
    QTimer::singleShot(0, [&] {
        if (auto* w = FormSentencePronounce3::current()) {
            sentence = w->TextSentence->toPlainText();
            model = programState().ModelSoundFile;
            scoresShown = w->PronounceScoreHistory.size() - 1;
            w->MyButtons_Click(3);
        }
    });
    f->PopupMenuEvent(4);
    EXPECT_EQ(asked, QStringList{"mother file"});
    EXPECT_EQ(sentence, "mother");
    EXPECT_EQ(model, wordSound);
    EXPECT_EQ(programState().CurrentAudioFrom, 0);
    EXPECT_EQ(programState().CurrentAudioTo, 0);
    // Every dictionary word practises under "temp1298.wav"; the earlier word's attempts are not
    // this word's, so the window starts without scores and the old recording is gone.
    EXPECT_EQ(programState().CurrentSoundName, "temp1298.wav");
    EXPECT_EQ(scoresShown, 0);
    EXPECT_FALSE(QFileInfo::exists(Pronounce::attemptName(shared, 0, 1)));
    f->PopupMenuEvent(1);
    EXPECT_EQ(asked, (QStringList{"mother file", "mother play"}));
}

TEST_F(PronounceRoad, TheSpeakingItemsSilenceThePagePlayerOfEitherSoundControl)
{
    // Under "Using Sound Control 2" the page's sounds play on the media player; the say-the-sentence
    // and pronunciation windows open over a silent page, whichever control played the line.
    const int line = firstLine();
    ASSERT_GE(line, 0);
    f->CurrentObjectIndex = line;
    Audio::MediaPlayer& player = f->pageAudio->mediaPlayerHost().WindowsMediaPlayer1;
    Audio::MMControl& mci = f->pageAudio->mmControls().MMControl1;
    for (const bool useMci : {false, true}) {
        SCOPED_TRACE(useMci ? "Using Sound Control 1" : "Using Sound Control 2");
        programState().UseMciSound = useMci;
        for (const int item : {3, 4}) {
            SCOPED_TRACE(item);
            f->PopupMenuEvent(1);
            ASSERT_TRUE(useMci ? mci.Mode() == Audio::Mci::Playing : player.playState() == 3)
                << "the line plays on the page player first";
            bool opened = false, silent = false;
            QTimer::singleShot(0, [&] {
                if (FormSR2* w = FormSR2::current()) {
                    opened = true;
                    silent = player.playState() != 3 && player.URL().isEmpty() && mci.Mode() != Audio::Mci::Playing;
                    w->MyButtons_Click(2);
                }
                if (auto* w = FormSentencePronounce3::current()) {
                    opened = true;
                    silent = player.playState() != 3 && player.URL().isEmpty() && mci.Mode() != Audio::Mci::Playing;
                    w->MyButtons_Click(3);
                }
            });
            f->PopupMenuEvent(item);
            EXPECT_TRUE(opened);
            EXPECT_TRUE(silent) << "the page player still holds the line under the speaking window";
        }
    }
}
