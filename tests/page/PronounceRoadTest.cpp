// The learner's roads from a dialogue line of the demo book: "Pronounce Check" opens the
// pronunciation window on the line's part of the page sound, and "Save My Voice" copies the line's
// recordings to a chosen folder only when that folder's drive has room for them.
#include "TestEnv.h"

#include "audio/FakeAudioBackend.h"
#include "audio/FakeSpeechEngine.h"
#include "audio/FormSentencePronounce3.h"
#include "audio/PronounceGraph.h"
#include "content/FormChooseDir.h"
#include "content/PathManager.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "page/FormMain.h"
#include "platform/Drives.h"
#include "platform/PeResources.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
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
