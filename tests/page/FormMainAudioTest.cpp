// Page audio in the real page window on the demo book, on the fake device's virtual clock: a press
// on a dialogue line plays exactly its part of the page's sound and lights the line while it plays;
// the whole dialogue lights its lines in turn and moves the position bar; the audio bar's buttons,
// fast rewind and forward, dragging and the volume act on the page player.
#include "MachineUser.h"
#include "PageObjectPress.h"
#include "PlantedAtName.h"
#include "TestEnv.h"

#include "audio/AudioHelpers.h"
#include "audio/FakeAudioBackend.h"
#include "audio/FakeSpeechEngine.h"
#include "audio/PageAudio.h"
#include "audio/WavFile.h"
#include "audio/windows/FormSR2.h"
#include "content/PathManager.h"
#include "controls/Button.h"
#include "controls/PictureScrollBar.h"
#include "core/Options.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "page/FormMain.h"
#include "page/PagePointer.h"
#include "page/RolePlayScript.h"
#include "platform/PeResources.h"
#include "platform/SharedFolder.h"

#include <QDir>
#include <QHash>
#include <QFileInfo>
#include <QLabel>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <functional>

using namespace Audio::Mci;

namespace {

class FormMainAudioTest : public QuendaTest {
protected:
    void SetUp() override
    {
        QuendaTest::SetUp();
        if (!demoEditionBuilt())
            GTEST_SKIP() << "the demo edition is not built";
        auto backend = std::make_unique<Audio::FakeAudioBackend>();
        fake = backend.get();
        Audio::setAudioBackend(std::move(backend));
        Module1::SetWaveVolume(32767);
        useDemoEdition(dir(), "T0", "U02", {{"Lesson", "L", "Lesson", 0, 0}});
        programState().UseMciSound = true;
        Lock::SaveOptionFlag("Transition", true);
        Lock::SaveOptionFlag("OptionBlackBack", true);
        QDir().mkpath(QFileInfo(Module1::PathManager("x.var", false, 0)).absolutePath());
        Services::hooks().showMessageForm = [](const QString&, int16_t, bool, int16_t, const QString&) -> int16_t {
            return 1;
        };
        FormMain::showFormMain();
        f = FormMain::instance();
        ASSERT_NE(f, nullptr);
        ASSERT_EQ(programState().CurrentPageKey, "T0U02L01");
    }
    void TearDown() override
    {
        delete FormMain::instance();
        leaveDemoEdition();
        Audio::setAudioBackend(nullptr);
        Module1::SetWaveVolume(32767);
        QuendaTest::TearDown();
    }

    Audio::MMControl& mci() { return f->pageAudio->mmControls().MMControl1; }

    /// The dialogue lines timed to the page's sound, in page order, and that sound's name.
    QList<int> dialogueLines(QString* sound = nullptr)
    {
        QList<int> lines;
        const QString page = u'1' + programState().CurrentPageKey;
        for (int i = 0; i < f->model.PageObjects.size(); ++i) {
            const PageObjectRecord& o = f->model.PageObjects[i];
            if (Page::isScriptLine(o) && trimField(o.PicID).startsWith(page)) {
                lines << i;
                if (sound)
                    *sound = trimField(o.PicID);
            }
        }
        return lines;
    }
    int wholeDialogue()
    {
        for (int i = 0; i < f->model.PageObjects.size(); ++i)
            if (f->model.PageObjects[i].ObjectType == OTSound
                && trimField(f->model.PageObjects[i].Text).startsWith(u'1' + programState().CurrentPageKey))
                return i;
        return -1;
    }
    int from(int i) const { return trimField(f->model.PageObjects[i].PicDown).toInt(); }
    int to(int i) const { return trimField(f->model.PageObjects[i].PicMove).toInt(); }

    /// A press of the learner's left button on the object's middle, the page scrolled to it.
    void press(int i)
    {
        const PageObjectRecord& o = f->model.PageObjects[i];
        const QPoint c((o.Left + o.Right) / 2, (o.Top + o.Bottom) / 2);
        f->VScroll1->setValue(std::clamp(c.y() - f->PictureMain->height() / 2, 0, std::max(0, f->VScroll1->Max())));
        const QPoint v = c - QPoint(f->HScroll1->Value(), f->VScroll1->Value());
        f->PictureMain_MouseDown(Page::LeftButton, 0, v.x(), v.y());
        f->PictureMain_MouseUp(Page::LeftButton, 0, v.x(), v.y());
    }
    /// A point inside line i on the visible page (near its left end, where the text is).
    QPoint inside(int i) const
    {
        const PageObjectRecord& o = f->model.PageObjects[i];
        return QPoint(o.Left + 6 - f->HScroll1->Value(), (o.Top + o.Bottom) / 2 - f->VScroll1->Value());
    }
    /// The line is lit: the visible page differs from the page buffer there, green ANDed on.
    bool lit(int i) const
    {
        const QPoint v = inside(i);
        const QColor shown = f->buffer.PictureMain.pixelColor(v);
        const QColor page = f->buffer.PictureTemp.pixelColor(v + QPoint(f->HScroll1->Value(), f->VScroll1->Value()));
        return shown != page && shown.red() == 0 && shown.blue() == 0;
    }

    Audio::FakeAudioBackend* fake = nullptr;
    FormMain* f = nullptr;
};

TEST_F(FormMainAudioTest, APressedLinePlaysExactlyItsSegmentLitWhileItPlays)
{
    QString sound;
    const QList<int> lines = dialogueLines(&sound);
    ASSERT_EQ(lines.size(), 7);
    EXPECT_FALSE(f->ButtonAudio[0]->isVisible()) << "the bar waits for a sound";
    const int line = lines[3];
    press(line);
    EXPECT_EQ(programState().ClickedSoundFile, sound);
    ASSERT_EQ(mci().Mode(), Playing);
    EXPECT_EQ(mci().Position(), from(line)) << "starts at the line's start";
    EXPECT_TRUE(lit(line)) << "lit as it is pressed";
    ASSERT_FALSE(fake->played().isEmpty());
    const auto span = fake->played().last();
    const auto pcm = mci().sound();
    EXPECT_EQ(span.firstFrame, pcm->frameAtMs(from(line)));
    EXPECT_EQ(span.endFrame, pcm->frameAtMs(to(line)));
    // The bar: its range is the sound's length, its buttons show.
    EXPECT_EQ(f->HScrollAudio->Max(), mci().Length() / 1000);
    EXPECT_TRUE(f->HScrollAudio->isVisible());
    for (int b = 0; b <= 2; ++b)
        EXPECT_TRUE(f->ButtonAudio[b]->isVisible()) << b;
    EXPECT_TRUE(f->ButtonAudioF[1]->isVisible());

    fake->advance(to(line) - from(line) - 50);
    EXPECT_EQ(mci().Mode(), Playing);
    EXPECT_TRUE(lit(line)) << "lit while it plays";
    EXPECT_EQ(programState().HighlightedLines, (QList<int16_t>{0, int16_t(line)}));
    EXPECT_EQ(f->HScrollAudio->Value(), mci().Position() / 1000) << "the position bar follows";
    for (int other : lines)
        if (other != line)
            EXPECT_FALSE(lit(other)) << other;

    QDir().mkpath(QUENDA_BINARY_DIR "/screens");
    f->grab().save(QUENDA_BINARY_DIR "/screens/page_audio_line.png");

    fake->advance(100); // one tick of the page player
    EXPECT_EQ(mci().Mode(), Stopped);
    EXPECT_EQ(mci().Position(), to(line)) << "stops on the line's end";
    EXPECT_EQ(fake->played().last().endedAtMs - fake->played().last().startedAtMs, to(line) - from(line));
    EXPECT_FALSE(lit(line)) << "the page is repainted at the end";
}

TEST_F(FormMainAudioTest, APressOnASoundClosesWhatPlaysEvenWhenItOpensNothing)
{
    const QList<int> lines = dialogueLines();
    ASSERT_GE(lines.size(), 3);
    struct Case {
        const char* name;
        std::function<void()> road;
        int shift;
    } cases[] = {
        {"a Ctrl press in design mode", [] { programState().DesignMode = true; }, Page::CtrlKey},
        {"a script line of older content", [] { programState().ContentVersion = 1; }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        programState().DesignMode = false;
        programState().ContentVersion = 2;
        press(lines[0]);
        ASSERT_EQ(mci().Mode(), Playing);
        c.road();
        const qsizetype before = fake->played().size();
        int16_t flag = 0;
        f->ActivatePageObject(lines[2], 0, 0, c.shift, flag);
        EXPECT_EQ(mci().Mode(), NotOpen) << "the earlier sound does not play on";
        fake->advance(500);
        EXPECT_EQ(fake->played().size(), before) << "and nothing new plays";
    }
}

TEST_F(FormMainAudioTest, TheWholeDialogueLightsItsLinesInTurnInEveryForm)
{
    // Unit 1's sound is MPEG audio inside RIFF, unit 2's plain MP3, unit 3's PCM.
    for (const char* key : {"T0U01L01", "T0U02L01", "T0U03L01"}) {
        SCOPED_TRACE(key);
        f->SetCurrentUnitLessonPartAndPage(key, 0, 0, true);
        ASSERT_EQ(programState().CurrentPageKey, key);
        const QList<int> lines = dialogueLines();
        ASSERT_GE(lines.size(), 5);
        const int whole = wholeDialogue();
        ASSERT_GE(whole, 0);
        press(whole);
        ASSERT_EQ(mci().Mode(), Playing);
        EXPECT_EQ(mci().Length(), to(lines.last())) << "the lines end where the sound does";
        int elapsed = 0;
        for (int line : lines) {
            const int middle = (from(line) + to(line)) / 2;
            fake->advance(middle - elapsed);
            elapsed = middle;
            EXPECT_EQ(programState().HighlightedLines, (QList<int16_t>{0, int16_t(line)})) << middle;
            EXPECT_TRUE(lit(line)) << line;
            EXPECT_EQ(f->HScrollAudio->Value(), mci().Position() / 1000);
        }
        fake->advance(mci().Length() - elapsed + 200);
        EXPECT_NE(mci().Mode(), Playing);
    }
}

TEST_F(FormMainAudioTest, TheAudioBarsButtonsDragAndVolumeWorkThePagePlayer)
{
    press(wholeDialogue());
    ASSERT_EQ(mci().Mode(), Playing);
    fake->advance(1000);

    // Pause and resume.
    QTest::mouseClick(f->ButtonAudio[1], Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(mci().Mode(), Paused);
    EXPECT_EQ(f->ButtonAudio[1]->Value(), 1);
    EXPECT_EQ(f->ButtonAudio[0]->Value(), 0);
    const int held = mci().Position();
    fake->advance(500);
    EXPECT_EQ(mci().Position(), held);
    QTest::mouseClick(f->ButtonAudio[1], Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(mci().Mode(), Playing);
    EXPECT_EQ(f->ButtonAudio[0]->Value(), 1);

    // Fast forward: 500 ms more every 50 ms while held; fast rewind back.
    int before = mci().Position();
    QTest::mousePress(f->ButtonAudioF[1], Qt::LeftButton, {}, QPoint(5, 5));
    fake->advance(200);
    QTest::mouseRelease(f->ButtonAudioF[1], Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(mci().Position(), before + 200 + 4 * 500);
    before = mci().Position();
    fake->advance(100);
    EXPECT_EQ(mci().Position(), before + 100) << "released: plain play again";
    before = mci().Position();
    QTest::mousePress(f->ButtonAudioF[0], Qt::LeftButton, {}, QPoint(5, 5));
    fake->advance(100);
    QTest::mouseRelease(f->ButtonAudioF[0], Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(mci().Position(), before + 100 - 2 * 500);

    // Dragging the position bar: paused at the second dragged to, playing from there on release.
    NewHScrollBar* bar = f->HScrollAudio;
    const QPoint start(bar->width() / 3, bar->height() / 2);
    QTest::mousePress(bar, Qt::LeftButton, {}, start);
    EXPECT_EQ(mci().Mode(), Paused);
    EXPECT_EQ(mci().Position(), bar->Value() * 1000);
    QTest::mouseMove(bar, QPoint(bar->width() * 2 / 3, bar->height() / 2));
    const int dragged = bar->Value();
    EXPECT_GT(dragged, 0);
    EXPECT_EQ(mci().Position(), dragged * 1000);
    QTest::mouseRelease(bar, Qt::LeftButton, {}, QPoint(bar->width() * 2 / 3, bar->height() / 2));
    EXPECT_EQ(mci().Mode(), Playing);
    fake->advance(300);
    EXPECT_EQ(mci().Position(), dragged * 1000 + 300);

    // The volume bar sets the device volume (top = loudest) at once, with its level picture.
    f->Volume->setValue(16000);
    EXPECT_NEAR(Module1::GetWaveVolume(), 32767 - 16000, 2);
    EXPECT_NEAR(fake->played().last().gain, double(2 * (32767 - 16000)) / 65535.0, 1e-3);
    ASSERT_FALSE(f->pictureVolumeEffect->pixmap().isNull());
    EXPECT_TRUE(f->pictureVolumeEffect->isVisible());
    // A volume set in another window (the movie player's bar) shows on this one at its next paint.
    Module1::SetWaveVolume(8000);
    f->grab();
    EXPECT_EQ(f->Volume->Value(), 32767 - 8000);
    EXPECT_EQ(Module1::GetWaveVolume(), 8000) << "showing it changes nothing";

    // Stop: back to the start, the bar at 0, the stop button down.
    QTest::mouseClick(f->ButtonAudio[2], Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(mci().Mode(), Stopped);
    EXPECT_EQ(mci().Position(), 0);
    EXPECT_EQ(f->HScrollAudio->Value(), 0);
    EXPECT_EQ(f->ButtonAudio[2]->Value(), 1);
    // A right press on the bar does nothing.
    QTest::mouseClick(f->ButtonAudio[0], Qt::RightButton, {}, QPoint(5, 5));
    EXPECT_EQ(mci().Mode(), Stopped);
    QTest::mouseClick(f->ButtonAudio[0], Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(mci().Mode(), Playing);
}

TEST_F(FormMainAudioTest, ARepaintLeavesTheDeviceVolumeAsItIs)
{
    // The window repaints under every hovered picture button; each paint shows the device volume on
    // the bar, and the bar's change must not set it again (in the upper half a volume read back and
    // set again would come out one step lower, and the volume would sink paint by paint).
    struct Layout {
        const char* what;
        int16_t pack;
    };
    const Layout layouts[] = {{"upright bar (top loudest)", 2}, {"Corvane bar (right end loudest)", 6}};
    const int32_t volumes[] = {24575, 16384, 20000, 32766, 32767, 16383, 8000, 0};
    for (const Layout& l : layouts) {
        SCOPED_TRACE(l.what);
        delete FormMain::instance();
        programState().PackNumber = l.pack;
        FormMain::showFormMain();
        f = FormMain::instance();
        ASSERT_NE(f, nullptr);
        const bool corvane = l.pack == 6;
        ASSERT_EQ(f->Volume2->isVisible(), corvane);
        for (const int32_t v : volumes) {
            SCOPED_TRACE(v);
            if (v == 32767)
                Audio::setWaveOutVolume(0xFFFFFFFFu); // full (setting 32767 changes nothing)
            else
                Module1::SetWaveVolume(v);
            const uint32_t device = Audio::waveOutVolume();
            const int32_t shown = Module1::GetWaveVolume();
            for (int paint = 0; paint < 3; ++paint)
                f->grab();
            EXPECT_EQ(Audio::waveOutVolume(), device) << "three paints leave the device as it was";
            if (corvane)
                EXPECT_EQ(f->Volume2->Value(), std::min(shown, f->Volume2->Max()));
            else
                EXPECT_EQ(f->Volume->Value(), 32767 - shown);
        }
        // The learner's own move of the bar still sets the volume.
        if (corvane) {
            f->Volume2->setValue(12000);
            EXPECT_EQ(Module1::GetWaveVolume(), 12000);
        } else {
            f->Volume->setValue(32767 - 12000);
            EXPECT_EQ(Module1::GetWaveVolume(), 12000);
        }
    }
}

TEST_F(FormMainAudioTest, TheLearnersRecordingRunsThePositionBarOverItsOwnLength)
{
    press(wholeDialogue());
    ASSERT_EQ(mci().Mode(), Playing);
    ASSERT_NE(f->HScrollAudio->Max(), 3) << "the sound before is of another length";

    Audio::PcmBuffer pcm;
    pcm.sampleRate = 44100;
    pcm.channels = 1;
    pcm.samples = QVector<int16_t>(44100 * 7 / 2, 1000); // 3.5 s
    ASSERT_TRUE(Audio::writeWavFile(Module1::PathManager("myvoice.wav", false, -1), pcm));
    pressNewObject(f, OTRecord, PageFileVar, "myvoice");
    ASSERT_EQ(mci().Mode(), Playing);
    ASSERT_TRUE(mci().FileName.endsWith("myvoice.wav"));
    EXPECT_EQ(f->HScrollAudio->Min(), 0);
    EXPECT_EQ(f->HScrollAudio->Max(), 3) << "whole seconds of the recording";
    fake->advance(2000);
    EXPECT_EQ(f->HScrollAudio->Value(), 2) << "the thumb keeps time with the recording";
}

TEST_F(FormMainAudioTest, PageChangesKeysAndApplicationButtonsStopOrStepTheSound)
{
    press(wholeDialogue());
    fake->advance(1500);
    // Space pauses and plays; Right steps half a second on.
    QTest::keyClick(f, Qt::Key_Space);
    EXPECT_EQ(mci().Mode(), Paused);
    QTest::keyClick(f, Qt::Key_Space);
    EXPECT_EQ(mci().Mode(), Playing);
    const int before = mci().Position();
    QTest::keyClick(f, Qt::Key_Right);
    EXPECT_EQ(mci().Position(), before + 500);

    f->SetCurrentUnitLessonPartAndPage("T0U03L01", 0, 0, true);
    EXPECT_NE(mci().Mode(), Playing) << "a page change stops the page sound";

    press(wholeDialogue());
    ASSERT_EQ(mci().Mode(), Playing);
    f->ButtonControl_Click(1); // minimise
    EXPECT_NE(mci().Mode(), Playing) << "an application button stops it first";

    // Unloading gives the page-audio hooks back to the stand-ins.
    EXPECT_FALSE(Services::hooks().pageAudio.pageObjects().isEmpty());
    f->ButtonControl_Click(0);
    EXPECT_TRUE(Services::hooks().pageAudio.pageObjects().isEmpty());
}

} // namespace

namespace {
PageObjectRecord roleLine(const QString& sound, int number, int from, int to, int speaker, const QString& english)
{
    PageObjectRecord o;
    o.ObjectType = OTSoundHyperlink;
    o.Associate = 14;
    o.PicID = sound;
    o.Picmask = QString::number(number);
    o.PicDown = QString::number(from);
    o.PicMove = QString::number(to);
    o.Color = speaker;
    o.Text = QStringLiteral("farsi//") + english;
    o.Left = 20;
    o.Right = 300;
    o.Top = 100 + 40 * number;
    o.Bottom = o.Top + 30;
    return o;
}
} // namespace

TEST_F(FormMainAudioTest, ARolePlayPlaysTheOtherLinesAndHandsTheLearnersLinesToTheSpeechWindow)
{
    auto engine = std::make_unique<Audio::FakeSpeechEngine>();
    Audio::setSpeechEngine(std::move(engine));
    QString sound;
    ASSERT_FALSE(dialogueLines(&sound).isEmpty());
    // Lines 1 (at 0 ms), 2, a gap where 3 would be, 4, and a 5 that repeats 4's start.
    f->model.PageObjects = {
        roleLine(sound, 1, 0, 400, 1, "Hello."),
        roleLine(sound, 2, 400, 900, 2, "Hi there."),
        roleLine(sound, 4, 900, 1300, 1, "How are you?"),
        roleLine(sound, 5, 900, 1300, 2, "Same start."),
    };
    ProgramState& s = programState();
    Lock::SaveOptionFlag("PlayRolePlayAudio", true); // no model before the learner speaks
    struct Run {
        bool exitAtFirst;
        QStringList said;
        int segments;
    } runs[] = {{false, {"Hello.", "How are you?"}, 1}, {true, {"Hello."}, 0}};
    for (Run& r : runs) {
        SCOPED_TRACE(r.exitAtFirst);
        QStringList said;
        QTimer driver;
        QObject::connect(&driver, &QTimer::timeout, [&] {
            if (FormSR2* w = FormSR2::current()) {
                said << w->TextSentence->toPlainText();
                w->MyButtons_Click(r.exitAtFirst ? 1 : 2);
            }
        });
        driver.start(5);
        const qsizetype before = fake->played().size();
        f->startPageRolePlay(sound + QStringLiteral(":A,B,"), 1, 2);
        driver.stop();
        EXPECT_EQ(said, r.said);
        QList<QPair<int64_t, int64_t>> spans;
        for (qsizetype i = before; i < fake->played().size(); ++i)
            spans << qMakePair(fake->played()[i].firstFrame, fake->played()[i].endFrame);
        ASSERT_EQ(spans.size(), r.segments);
        if (r.segments) {
            const int rate = fake->played().last().sampleRate;
            EXPECT_EQ(spans[0].first, int64_t(400) * rate / 1000);
            EXPECT_EQ(spans[0].second, int64_t(900) * rate / 1000);
        }
        EXPECT_FALSE(s.StopRolePlayRequest);
    }
    Audio::setSpeechEngine(nullptr);
}

// A role play of the demo dialogue from the page's role-play object, the role choice standing in as
// the hook it calls: the other speaker's lines play exactly their segments (line 1 from 0 ms), the
// learner's lines open the say-the-sentence window, a recognition closes it green and keeps the
// attempt as "<sound>_<from>.wav"; Exit, or the bar's stop, ends the run before its next line.
TEST_F(FormMainAudioTest, ARolePlayOfTheDemoDialogueFromItsRolePlayObject)
{
    auto owned = std::make_unique<Audio::FakeSpeechEngine>();
    Audio::FakeSpeechEngine* engine = owned.get();
    Audio::setSpeechEngine(std::move(owned));
    ProgramState& s = programState();
    s.CurrentUser = "default";
    QDir().mkpath(QFileInfo(Module1::PathManager("x.wav", false, -1)).absolutePath());
    Lock::SaveOptionFlag("PlayRolePlayAudio", true); // the learner speaks without the model first
    QString sound;
    const QList<int> lines = dialogueLines(&sound);
    ASSERT_EQ(lines.size(), 7);
    int rolePlay = -1;
    for (int i = 0; i < f->model.PageObjects.size() && rolePlay < 0; ++i)
        if (f->model.PageObjects[i].ObjectType == OTRolePlay)
            rolePlay = i;
    ASSERT_GE(rolePlay, 0);
    const QString rolePlayText = trimField(f->model.PageObjects[rolePlay].Text);
    ASSERT_EQ(rolePlayText, sound + ":Mina,Ali,");
    const int16_t ali = 2; // Ali speaks lines 2, 4 and 6
    QString chosen;
    Services::hooks().showRolePlayStart = [&](const QString& text) {
        chosen = text;
        f->startPageRolePlay(text, ali, 2);
    };

    enum class End { Recognise, ExitAtFirst, BarStopAtFirst };
    struct Run {
        const char* name;
        End end;
        QList<int> played; ///< line numbers whose segment plays, in order
        QList<int> said;   ///< line numbers the learner is asked to say
    } runs[] = {
        {"every learner line recognised", End::Recognise, {1, 3, 5, 7}, {2, 4, 6}},
        {"Exit at the first learner line", End::ExitAtFirst, {1}, {2}},
        {"the bar's stop at the first learner line", End::BarStopAtFirst, {1}, {2}},
    };
    for (const Run& r : runs) {
        SCOPED_TRACE(r.name);
        for (int n = 1; n <= 7; ++n)
            QFile::remove(Module1::PathManager(RolePlayScript::recordingName(sound, from(lines[n - 1])), false, -1));
        QStringList said, marks;
        QTimer driver;
        QObject::connect(&driver, &QTimer::timeout, [&] {
            FormSR2* w = FormSR2::current();
            if (!w)
                return;
            const QString text = w->TextSentence->toPlainText();
            said << text;
            if (r.end == End::ExitAtFirst) {
                w->MyButtons_Click(1);
                return;
            }
            if (r.end == End::BarStopAtFirst) {
                s.AudioButtonMouse = 1;
                f->ButtonAudio_Click(2);
            }
            engine->last()->hear(text);
            marks << w->recognizedMark;
            if (FormSR2::current() == w) // not recognised: the window must not hold the run
                w->MyButtons_Click(1);
        });
        driver.start(5);
        const qsizetype before = fake->played().size();
        press(rolePlay);
        driver.stop();
        EXPECT_EQ(trimField(chosen), rolePlayText) << "the role choice gets the object's sound and names";
        EXPECT_EQ(FormSR2::current(), nullptr);

        QStringList expectedSaid;
        for (int n : r.said)
            expectedSaid << trimField(f->model.PageObjects[lines[n - 1]].Text).section("//", 1).trimmed();
        EXPECT_EQ(said, expectedSaid);
        if (r.end != End::ExitAtFirst)
            EXPECT_EQ(marks, QStringList(r.said.size(), "Green_rec"));

        ASSERT_EQ(fake->played().size() - before, r.played.size());
        for (int k = 0; k < r.played.size(); ++k) {
            const auto& span = fake->played()[before + k];
            const int line = lines[r.played[k] - 1];
            EXPECT_EQ(span.firstFrame, int64_t(from(line)) * span.sampleRate / 1000) << "line " << r.played[k];
            EXPECT_EQ(span.endFrame, int64_t(to(line)) * span.sampleRate / 1000) << "line " << r.played[k];
        }
        EXPECT_EQ(from(lines[0]), 0) << "line 1 starts the sound and is played all the same";

        for (int n = 1; n <= 7; ++n) {
            const QString rec = Module1::PathManager(RolePlayScript::recordingName(sound, from(lines[n - 1])), false, -1);
            const bool kept = r.end != End::ExitAtFirst && r.said.contains(n);
            EXPECT_EQ(QFile::exists(rec), kept) << "line " << n << " " << rec.toStdString();
            if (kept) {
                QFile wav(rec);
                ASSERT_TRUE(wav.open(QIODevice::ReadOnly));
                EXPECT_TRUE(Audio::parseWav(wav.readAll()).valid) << rec.toStdString();
            }
        }
        EXPECT_FALSE(s.StopRolePlayRequest) << "the request ends with the run";
    }
    Audio::setSpeechEngine(nullptr);
}

// Play mode plays the learner's own recordings of their lines ("<sound>_<from>.wav", whole) where
// the model's lines play in speak mode, and skips a line never recorded; "All" makes every line the
// learner's, in speak mode and in play mode alike.
TEST_F(FormMainAudioTest, PlayModeAndAllPlayTheLearnersRecordingsOrAskForEveryLine)
{
    auto owned = std::make_unique<Audio::FakeSpeechEngine>();
    Audio::setSpeechEngine(std::move(owned));
    ProgramState& s = programState();
    s.CurrentUser = "default";
    QDir().mkpath(QFileInfo(Module1::PathManager("x.wav", false, -1)).absolutePath());
    Lock::SaveOptionFlag("PlayRolePlayAudio", true);
    QString sound;
    const QList<int> lines = dialogueLines(&sound);
    ASSERT_EQ(lines.size(), 7);
    // Recordings of lines 2 and 4 (Ali's), 1 (Mina's) and none of 6; each of its own length.
    const QList<int> recorded = {1, 2, 4};
    QHash<int, int64_t> recordingFrames;
    for (int n = 1; n <= 7; ++n) {
        const QString rec = Module1::PathManager(RolePlayScript::recordingName(sound, from(lines[n - 1])), false, -1);
        QFile::remove(rec);
        if (!recorded.contains(n))
            continue;
        Audio::PcmBuffer pcm;
        pcm.sampleRate = 44100;
        pcm.channels = 1;
        pcm.samples = QVector<int16_t>(4410 * (2 + n), 1000); // 0.1 s × (2 + n)
        ASSERT_TRUE(Audio::writeWavFile(rec, pcm));
        recordingFrames[n] = pcm.samples.size();
    }
    struct Played {
        int line;
        bool recording; ///< the learner's recording, else the line's segment
    };
    struct Run {
        const char* name;
        int16_t character, mode;
        QList<Played> played;
        QList<int> said;
    } runs[] = {
        {"play mode as Ali", 2, 1, {{1, false}, {2, true}, {3, false}, {4, true}, {5, false}, {7, false}}, {}},
        {"All in play mode", -1, 1, {{1, true}, {2, true}, {4, true}}, {}},
        {"All in speak mode", -1, 2, {}, {1, 2, 3, 4, 5, 6, 7}},
    };
    for (const Run& r : runs) {
        SCOPED_TRACE(r.name);
        QStringList said;
        QTimer driver;
        QObject::connect(&driver, &QTimer::timeout, [&] {
            if (FormSR2* w = FormSR2::current()) {
                said << w->TextSentence->toPlainText();
                w->MyButtons_Click(2); // on to the next line
            }
        });
        driver.start(5);
        const qsizetype before = fake->played().size();
        f->startPageRolePlay(sound + QStringLiteral(":Mina,Ali,"), r.character, r.mode);
        driver.stop();
        QStringList expectedSaid;
        for (int n : r.said)
            expectedSaid << trimField(f->model.PageObjects[lines[n - 1]].Text).section("//", 1).trimmed();
        EXPECT_EQ(said, expectedSaid);
        ASSERT_EQ(fake->played().size() - before, r.played.size());
        for (int k = 0; k < r.played.size(); ++k) {
            const auto& span = fake->played()[before + k];
            const Played& p = r.played[k];
            SCOPED_TRACE(p.line);
            if (p.recording) {
                EXPECT_EQ(span.firstFrame, 0);
                EXPECT_EQ(span.endFrame * 44100 / span.sampleRate, recordingFrames.value(p.line));
            } else {
                const int line = lines[p.line - 1];
                EXPECT_EQ(span.firstFrame, int64_t(from(line)) * span.sampleRate / 1000);
                EXPECT_EQ(span.endFrame, int64_t(to(line)) * span.sampleRate / 1000);
            }
        }
        EXPECT_FALSE(s.StopRolePlayRequest);
    }
    Audio::setSpeechEngine(nullptr);
}

// The microphone over her recording's name in a shared learners' folder where another user's link
// (to a root-only file outside, or to nowhere) or a pipe stands: nothing plays, the road never waits
// on the pipe, she is told in words what was left alone and why, and the microphone keeps its look
// (it does not stay pressed). The canary keeps its bytes, mode and owner; nothing is made where the
// link points.
TEST_F(FormMainAudioTest, TheMicrophoneOverAnotherUsersLinkOrAPipeSaysWhyAndKeepsItsLook)
{
    const int nobody = nobodyUid();
    if (nobody < 0)
        GTEST_SKIP() << "links of another machine user need root and the user nobody";
    const QString folder = QFileInfo(Module1::PathManager("x.wav", false, -1)).absolutePath() + u'/';
    QDir().mkpath(folder);
    const QString res = QFileInfo(folder.chopped(1)).absolutePath();
    ::chmod(QFile::encodeName(res).constData(), 01777);
    Platform::addSharedFolder(res);
    QDir().mkpath(dir() + "outside");
    ::chmod(QFile::encodeName(dir() + "outside").constData(), 0700);
    Audio::PcmBuffer pcm;
    pcm.sampleRate = 22050;
    pcm.channels = 1;
    pcm.samples = QVector<int16_t>(22050, 9000);
    const Canary canary = Canary::make(dir() + "outside/secret.wav", Audio::wavFileBytes(pcm));
    const QString nowhere = dir() + "outside/nothing.wav";
    QStringList shown;
    Services::hooks().showMessageForm = [&shown](const QString& text, int16_t, bool, int16_t, const QString&) -> int16_t {
        shown << text;
        return 1;
    };

    // A microphone of her own recording, with the pictures of its looks.
    PageObjectRecord mic;
    mic.ObjectType = OTRecord;
    mic.FileType = PageFileVar;
    mic.Text = "myvoice";
    mic.PicID = "MIc1_Up";
    mic.PicMove = "MIc1_Move";
    mic.PicDown = "Mic1_Down";
    mic.Left = 10, mic.Top = 10, mic.Right = 50, mic.Bottom = 50;
    f->model.PageObjects << mic;
    const int index = int(f->model.PageObjects.size()) - 1;
    f->VScroll1->setValue(0);
    f->HScroll1->setValue(0);
    f->PrintObjects2PictureBox();
    f->BitbltPicture();
    const QRect area(mic.Left, mic.Top, mic.Right - mic.Left, mic.Bottom - mic.Top);
    const QImage look = f->buffer.PictureMain.copy(area);
    // The pressed look differs from the resting one, so a microphone left pressed shows.
    ASSERT_TRUE(f->buffer.MouseDown(f->model.PageObjects, index));
    ASSERT_NE(f->buffer.PictureMain.copy(area), look) << "the microphone has a pressed look";
    f->BitbltPicture();
    ASSERT_EQ(f->buffer.PictureMain.copy(area), look);

    struct Case {
        Planted what;
        const char* reason;
    } cases[] = {
        {Planted::LinkToCanary, "it is a link another user of this computer made"},
        {Planted::LinkToNothing, "it is a link another user of this computer made"},
        {Planted::Pipe, "it is not a plain file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(plantedWords(c.what));
        const QString at = folder + "myvoice.wav";
        ASSERT_TRUE(plantAt(c.what, at, uid_t(nobody), c.what == Planted::LinkToCanary ? canary.path : nowhere));
        shown.clear();
        const qsizetype before = fake->played().size();
        {
            PipeWatch watch({at});
            f->PictureMain_MouseDown(Page::LeftButton, 0, 30, 30);
            f->PictureMain_MouseUp(Page::LeftButton, 0, 30, 30);
            EXPECT_FALSE(watch.blocked()) << "the microphone waited on the pipe";
        }
        EXPECT_EQ(fake->played().size(), before) << "nothing plays";
        EXPECT_EQ(f->buffer.PictureMain.copy(area), look) << "the microphone is left in its pressed look";
        ASSERT_EQ(shown.size(), 1) << shown.join(" | ").toStdString();
        EXPECT_TRUE(shown[0].contains("your recording myvoice was left alone: " + QString::fromLatin1(c.reason)))
            << shown[0].toStdString();
        EXPECT_TRUE(shown[0].contains("Whoever looks after this computer can remove it")) << shown[0].toStdString();
        EXPECT_FALSE(shown[0].contains(dir())) << "no path reaches her: " << shown[0].toStdString();
        EXPECT_EQ(canary.change(), QString());
        EXPECT_FALSE(QFileInfo::exists(nowhere)) << "nothing is made where the link points";
        ::unlink(QFile::encodeName(at).constData());
    }
    Platform::clearSharedFolders();
}
