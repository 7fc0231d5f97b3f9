// The learner's roads from a dialogue line of the demo book: the right-click menu offers what the
// line has, its items play, say and check the line, and "Save My Voice" copies the line's, the
// sound's or the unit's recordings to a chosen folder only when that folder's drive has room.
#include "MachineUser.h"
#include "ModalWindowRun.h"
#include "PlantedAtName.h"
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
#include "platform/SharedFolder.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QTextEdit>
#include <QTimer>

#include <sys/stat.h>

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

    /// Makes the first dialogue line current and writes her recording of it with `bytes`; the
    /// recording's file name.
    QString herFirstLineRecorded(const QByteArray& bytes)
    {
        const int line = firstLine();
        EXPECT_GE(line, 0);
        if (line < 0)
            return QString();
        f->CurrentObjectIndex = line;
        const PageObjectRecord& o = f->model.PageObjects[line];
        const QString name = trimField(o.PicID).chopped(4) + u'_' + trimField(o.PicDown) + QStringLiteral(".wav");
        const QString recording = Module1::PathManager(name, false, -1);
        EXPECT_FALSE(recording.isEmpty());
        QDir().mkpath(QFileInfo(recording).absolutePath());
        QFile r(recording);
        EXPECT_TRUE(r.open(QIODevice::WriteOnly));
        r.write(bytes);
        return name;
    }

    /// The learner's folder (ending in "/") in a learners' folder "Res/" that every machine user may
    /// write (1777) and that is known as shared, as an installation shared by several users has it.
    QString sharedLearnerFolder()
    {
        const QString folder = QFileInfo(Module1::PathManager(QStringLiteral("x.wav"), false, -1)).absolutePath() + u'/';
        QDir().mkpath(folder);
        const QString res = QFileInfo(folder.chopped(1)).absolutePath();
        ::chmod(QFile::encodeName(res).constData(), 01777);
        Platform::addSharedFolder(res);
        return folder;
    }
    /// The name of `path` stands as planted: the link (never followed, moved or removed) or the pipe.
    static bool standsAsPlanted(const QString& path, Planted what)
    {
        struct stat st {};
        return ::lstat(QFile::encodeName(path).constData(), &st) == 0
               && (what == Planted::Pipe ? S_ISFIFO(st.st_mode) : S_ISLNK(st.st_mode));
    }

    FormMain* f = nullptr;
    Audio::FakeSpeechEngine* speech = nullptr;
};

/// Forgets the shared folders of a test at its end, whatever way it leaves.
struct SharedFoldersForgotten {
    ~SharedFoldersForgotten() { Platform::clearSharedFolders(); }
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
    bool opened = false;
    runModalWindow<FormSentencePronounce3>([&] { f->PopupMenuEvent(4); }, [&](FormSentencePronounce3* w) {
        opened = true;
        shown = w->TextSentence->toPlainText();
        timing = w->ModelTiming;
        const Pronounce::WaveData model = Pronounce::readWaveFile(w->ModelSegmentFile);
        if (model.header.byteRate > 0)
            modelMs = model.dataBytes * 1000 / model.header.byteRate;
        speech->last()->hear(english);
        scored = w->PronounceScoreHistory.size() == 2;
        QDir().mkpath(QStringLiteral(QUENDA_BINARY_DIR "/screens"));
        w->grab().save(QStringLiteral(QUENDA_BINARY_DIR "/screens/FormSentencePronounce3_demo.png"));
        return true;
    }, 3, 10000);
    ASSERT_TRUE(opened) << "the practice window opens";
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
    const QString name = herFirstLineRecorded(QByteArray(3 * 1024 * 1024, 'x')); // 3 MB
    ASSERT_FALSE(name.isEmpty());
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

// Save My Voice and Play My Voice in a shared learners' folder: another user's link at her
// recording's name (to a root-only file outside, or to nowhere) or a pipe there is left alone:
// nothing of what it names reaches the chosen folder or plays, the canary keeps its bytes, mode and
// owner, nothing is made where the link points, the roads never wait on the pipe, and she is told in
// words; her other recordings are copied as ever.
TEST_F(PronounceRoad, SaveAndPlayMyVoiceLeaveAnotherUsersLinkOrAPipeAtHerRecordingAlone)
{
    const int nobody = nobodyUid();
    if (nobody < 0)
        GTEST_SKIP() << "links of another machine user need root and the user nobody";
    SharedFoldersForgotten forget;
    const int line = firstLine();
    ASSERT_GE(line, 0);
    f->CurrentObjectIndex = line;
    const PageObjectRecord o = f->model.PageObjects[line];
    const QString sound = trimField(o.PicID).chopped(4);
    const QString own = sound + u'_' + trimField(o.PicDown) + QStringLiteral(".wav");
    const QString other = sound + QStringLiteral("_999999.wav");
    const QString folder = sharedLearnerFolder();
    {
        QFile mine(folder + other);
        ASSERT_TRUE(mine.open(QIODevice::WriteOnly));
        mine.write("RIFF her other line");
    }
    QDir().mkpath(dir() + "outside");
    ::chmod(QFile::encodeName(dir() + "outside").constData(), 0700);
    const Canary canary = Canary::make(dir() + "outside/secret.wav", "RIFF root only, never copied");
    const QString nowhere = dir() + "outside/nothing.wav";

    const QString usb = dir() + QStringLiteral("usb/");
    auto* drives = new Platform::FakeDriveProvider({{usb, QStringLiteral("USB"), Platform::DriveType::Removable}});
    Platform::setDriveProvider(std::unique_ptr<Platform::DriveProvider>(drives));
    drives->setFreeBytes(100LL * 1024 * 1024);
    struct Case {
        Planted what;
        const char* reason; // what she is told of it
    } cases[] = {
        {Planted::LinkToCanary, "it is a link another user of this computer made"},
        {Planted::LinkToNothing, "it is a link another user of this computer made"},
        {Planted::Pipe, "it is not a plain file"},
    };
    int run = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(plantedWords(c.what));
        ASSERT_TRUE(plantAt(c.what, folder + own, uid_t(nobody), c.what == Planted::LinkToCanary ? canary.path : nowhere));
        const QString target = usb + QStringLiteral("run%1").arg(++run);
        QDir().mkpath(target);
        programState().ChooseDirPath = target;
        QTimer::singleShot(0, [] {
            if (auto* d = qobject_cast<FormChooseDir*>(QApplication::activeModalWidget()))
                d->CmdOk_Click();
        });
        messages.clear();
        {
            PipeWatch watch({folder + own});
            f->PopupMenuEvent(10); // every recording of the line's sound
            EXPECT_FALSE(watch.blocked()) << "Save My Voice waited on the pipe";
        }
        EXPECT_EQ(canary.change(), QString());
        EXPECT_FALSE(QFileInfo::exists(nowhere)) << "nothing is made where the link points";
        EXPECT_TRUE(standsAsPlanted(folder + own, c.what));
        EXPECT_EQ(QDir(target).entryList(QDir::Files | QDir::System | QDir::Hidden), QStringList{other})
            << "her other recording is copied, nothing at the planted name";
        for (const QString& copied : QDir(target).entryList(QDir::Files)) {
            QFile file(target + u'/' + copied);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_FALSE(file.readAll().contains("root only")) << "nothing of the canary lands in a copy";
        }
        const QString said = messages.join(u' ');
        EXPECT_TRUE(said.contains(own + ", where your recording of a line is kept, was left alone: " + c.reason))
            << said.toStdString();
        EXPECT_TRUE(said.contains("Whoever looks after this computer can remove it")) << said.toStdString();
        EXPECT_FALSE(said.contains(dir())) << "no path reaches her: " << said.toStdString();

        // Play My Voice: nothing plays, and she is told why.
        messages.clear();
        auto* backend = static_cast<Audio::FakeAudioBackend*>(&Audio::audioBackend());
        const qsizetype played = backend->played().size();
        {
            PipeWatch watch({folder + own});
            f->PopupMenuEvent(2);
            EXPECT_FALSE(watch.blocked()) << "Play My Voice waited on the pipe";
        }
        EXPECT_EQ(backend->played().size(), played) << "nothing plays";
        const QString toldOfPlay = messages.join(u' ');
        EXPECT_TRUE(toldOfPlay.contains(own + ", where your recording of this line is kept, was left alone: " + c.reason))
            << toldOfPlay.toStdString();
        EXPECT_TRUE(toldOfPlay.contains("Nothing was played from it.")) << toldOfPlay.toStdString();
        EXPECT_EQ(canary.change(), QString());
        EXPECT_TRUE(standsAsPlanted(folder + own, c.what));
    }
}

// Save My Voice into a folder of a stick everyone may write to: where the folder she chooses stands,
// another user's link (to a root-only folder outside, or to nowhere) or a pipe gets nothing of hers:
// the canary keeps its bytes, mode and owner, nothing is made where the link points or beside it,
// the road never waits on the pipe, and she is told once, in words, without a path. When it is the
// folder she chose last time that became such a thing, she is told before she chooses again, and
// the folder she chooses then gets her recording.
TEST_F(PronounceRoad, SaveMyVoiceLeavesAnotherUsersLinkOrAPipeAtTheChosenFolderAlone)
{
    const int nobody = nobodyUid();
    if (nobody < 0)
        GTEST_SKIP() << "links of another machine user need root and the user nobody";
    const QString name = herFirstLineRecorded("RIFF her recording");
    ASSERT_FALSE(name.isEmpty());
    const QString recording = Module1::PathManager(name, false, -1);
    const QString usb = dir() + QStringLiteral("usb/");
    QDir().mkpath(usb);
    ASSERT_EQ(::chmod(QFile::encodeName(usb).constData(), 01777), 0);
    const QString outside = dir() + QStringLiteral("outside/");
    QDir().mkpath(outside);
    ASSERT_EQ(::chmod(QFile::encodeName(outside).constData(), 0700), 0);
    const Canary canary = Canary::make(outside + name, "RIFF root only");
    const QString nowhere = dir() + QStringLiteral("nothing");
    auto* drives = new Platform::FakeDriveProvider({{usb, QStringLiteral("USB"), Platform::DriveType::Removable}});
    Platform::setDriveProvider(std::unique_ptr<Platform::DriveProvider>(drives));
    drives->setFreeBytes(100LL * 1024 * 1024);

    struct Case {
        Planted what;
        const char* reason;
    } cases[] = {
        {Planted::LinkToCanary, "it is a link another user of this computer made"},
        {Planted::LinkToNothing, "it is a link another user of this computer made"},
        {Planted::Pipe, "it is not a plain file"},
    };
    int run = 0;
    for (const Case& c : cases)
        for (const bool lastTime : {false, true}) {
            SCOPED_TRACE(std::string(plantedWords(c.what)) + (lastTime ? ", chosen last time" : ", chosen now"));
            const QString at = usb + QStringLiteral("mine%1").arg(++run);
            ASSERT_TRUE(plantAt(c.what, at, uid_t(nobody), c.what == Planted::LinkToCanary ? outside : nowhere));
            const QString other = usb + QStringLiteral("other%1").arg(run);
            QDir().mkpath(other);
            // Chosen last time: the chooser opens at it and she picks another folder. Chosen now:
            // the chooser opens at the drive and hands back the planted folder.
            programState().ChooseDirPath = lastTime ? at : usb;
            QTimer::singleShot(0, [&] {
                if (auto* d = qobject_cast<FormChooseDir*>(QApplication::activeModalWidget())) {
                    d->CmdOk_Click();
                    programState().ChooseDirPath = lastTime ? other : at;
                }
            });
            messages.clear();
            {
                PipeWatch watch({at});
                f->PopupMenuEvent(9);
                EXPECT_FALSE(watch.blocked()) << "Save My Voice waited on the pipe";
            }
            EXPECT_EQ(canary.change(), QString());
            EXPECT_EQ(QDir(outside).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot),
                      QStringList{name});
            EXPECT_FALSE(QFileInfo::exists(nowhere)) << "nothing is made where the link points";
            EXPECT_TRUE(standsAsPlanted(at, c.what));
            EXPECT_EQ(QDir(usb).entryList(QDir::Files | QDir::Hidden), QStringList()) << "nothing lands beside it";
            EXPECT_EQ(QDir(other).entryList(QDir::Files | QDir::Hidden),
                      lastTime ? QStringList{name} : QStringList())
                << "the folder she chooses again gets her recording";
            EXPECT_TRUE(QFileInfo(recording).isFile()) << "nothing of hers is lost";
            ASSERT_EQ(messages.size(), 1) << messages.join(u'\n').toStdString();
            const QString said = messages.first();
            EXPECT_TRUE(said.contains(QStringLiteral("was left alone: ") + c.reason)) << said.toStdString();
            EXPECT_TRUE(said.contains(lastTime ? "you chose last time" : "None of your recordings was copied"))
                << said.toStdString();
            EXPECT_FALSE(said.contains(dir())) << "no path reaches her: " << said.toStdString();
        }
}

// Her practice folder "Pronounce" and a sentence's score history "<sound>_<from>.bin" in a shared
// learners' folder: another user's link there (to another learner's practice, to a root-only
// folder or file outside, or to nowhere) or a pipe is left alone on every road of the practice
// (a dialogue line's Pronounce Check and a dictionary word's, which first clears the word before):
// no other learner's practice file goes, the canary keeps its bytes, mode and owner, nothing is
// made where a link points, the window opens and closes without waiting on a pipe, and she is told
// in words that her attempts are not kept.
TEST_F(PronounceRoad, PracticeLeavesAnotherUsersLinkOrAPipeAtItsFolderOrItsHistoryAlone)
{
    const int nobody = nobodyUid();
    if (nobody < 0)
        GTEST_SKIP() << "links of another machine user need root and the user nobody";
    SharedFoldersForgotten forget;
    const int line = firstLine();
    ASSERT_GE(line, 0);
    f->CurrentObjectIndex = line;
    const PageObjectRecord o = f->model.PageObjects[line];
    const QString english = trimField(o.Text).section(QStringLiteral("//"), 1).trimmed();
    const QString sentenceBase = trimField(o.PicID).chopped(4);
    const int32_t sentenceFrom = trimField(o.PicDown).toInt();
    const QString folder = sharedLearnerFolder();
    const QString res = QFileInfo(folder.chopped(1)).absolutePath() + u'/';
    Services::hooks().playWordPronunciation = [](const QString&, bool) { return QString(); };

    // Another learner's practice of both roads' sentences, and a root-only folder outside holding
    // files of the same names: none of them may go or change.
    QList<Canary> canaries;
    QDir().mkpath(res + "Other/Pronounce");
    QDir().mkpath(dir() + "outside/Pronounce");
    ::chmod(QFile::encodeName(dir() + "outside").constData(), 0700);
    for (const QString& base : {sentenceBase, QStringLiteral("temp1298")})
        for (const QString& name : Pronounce::practiceNames(base, base == sentenceBase ? sentenceFrom : 0)) {
            canaries << Canary::make(res + "Other/Pronounce/" + name, "another learner's " + name.toUtf8());
            canaries << Canary::make(dir() + "outside/Pronounce/" + name, "root only " + name.toUtf8());
        }
    const Canary secret = Canary::make(dir() + "outside/secret.bin", QByteArray("\x03\x00\x46\x00", 4));
    const QString nowhere = dir() + "outside/nothing";

    enum Place { PracticeFolder, History };
    struct Case {
        const char* name;
        Place place;
        Planted what;
        QString target; // of a link
        const char* reason;
    } cases[] = {
        {"folder: a link to another learner's practice", PracticeFolder, Planted::LinkToCanary, res + "Other/Pronounce",
         "it is a link another user of this computer made"},
        {"folder: a link to a root-only folder outside", PracticeFolder, Planted::LinkToCanary,
         dir() + "outside/Pronounce", "it is a link another user of this computer made"},
        {"folder: a link to nowhere", PracticeFolder, Planted::LinkToNothing, nowhere,
         "it is a link another user of this computer made"},
        {"folder: a pipe", PracticeFolder, Planted::Pipe, {}, "it is not a folder"},
        {"history: a link to a root-only file", History, Planted::LinkToCanary, secret.path,
         "it is a link another user of this computer made"},
        {"history: a link to nowhere", History, Planted::LinkToNothing, nowhere + ".bin",
         "it is a link another user of this computer made"},
        {"history: a pipe", History, Planted::Pipe, {}, "it is not a plain file"},
    };
    const bool dictionaryWord[] = {false, true};
    for (const bool word : dictionaryWord) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(word ? "a dictionary word's check, " : "a line's check, ") + c.name);
            f->model.PageObjects[line] = o;
            if (word) {
                f->model.PageObjects[line].Solid = -1;
                f->model.PageObjects[line].Text = QStringLiteral("//mother//");
            }
            const QString base = word ? QStringLiteral("temp1298") : sentenceBase;
            const QString history = Pronounce::historyName(folder + "Pronounce/" + base, word ? 0 : sentenceFrom);
            // Each case starts from her own practice folder.
            QDir().mkpath(folder + "Pronounce");
            ::unlink(QFile::encodeName(history).constData());
            const QString at = c.place == PracticeFolder ? folder + "Pronounce" : history;
            if (c.place == PracticeFolder) {
                QDir(folder + "Pronounce").removeRecursively();
                ::unlink(QFile::encodeName(folder + "Pronounce").constData());
            }
            ASSERT_TRUE(plantAt(c.what, at, uid_t(nobody), c.target));
            messages.clear();
            bool opened = false;
            QTimer::singleShot(0, [&] {
                if (auto* w = FormSentencePronounce3::current()) {
                    opened = true;
                    speech->last()->hear(word ? QStringLiteral("mother") : english); // an attempt, scored
                    w->MyButtons_Click(3);
                }
            });
            {
                PipeWatch watch({at});
                f->PopupMenuEvent(4);
                EXPECT_FALSE(watch.blocked()) << "the practice waited on the pipe";
            }
            EXPECT_TRUE(opened) << "the window opens all the same";
            for (const Canary& k : canaries)
                EXPECT_EQ(k.change(), QString()) << k.path.toStdString();
            EXPECT_EQ(secret.change(), QString());
            EXPECT_FALSE(QFileInfo::exists(nowhere)) << "nothing is made where the link points";
            EXPECT_FALSE(QFileInfo::exists(nowhere + ".bin")) << "nothing is made where the link points";
            EXPECT_TRUE(standsAsPlanted(at, c.what));
            const QString said = messages.join(u' ');
            EXPECT_TRUE(said.contains(QStringLiteral(", where your practice of %1 is kept, was left alone: %2")
                                          .arg(c.place == PracticeFolder ? "sentences" : "this sentence", c.reason)))
                << said.toStdString();
            EXPECT_TRUE(said.contains("Your attempts here are shown and scored but not kept.")) << said.toStdString();
            EXPECT_FALSE(said.contains(dir())) << "no path reaches her: " << said.toStdString();
            ::unlink(QFile::encodeName(at).constData());
        }
    }
    f->model.PageObjects[line] = o;
}
