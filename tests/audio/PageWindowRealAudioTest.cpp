// The page window on the demo book through the real device: a pressed dialogue line of the MP3 page
// sound is heard on the test server's sink (recorded back from its monitor), lit while it plays, and
// stopped on its end.
#include "SinkRecording.h"
#include "TestEnv.h"

#include "audio/AudioBackend.h"
#include "audio/AudioDevice.h"
#include "audio/AudioHelpers.h"
#include "audio/PageAudio.h"
#include "content/PathManager.h"
#include "controls/PictureScrollBar.h"
#include "core/Options.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "page/FormMain.h"
#include "page/PagePointer.h"
#include "platform/PeResources.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTest>

using namespace Audio::Mci;

TEST_F(QuendaTest, PageWindowPlaysAPressedLineOfTheDemoOnTheRealDevice)
{
    if (!demoEditionBuilt())
        GTEST_SKIP() << "the demo edition is not built";
    if (!soundServerThere())
        GTEST_SKIP() << "no audio device (start the test sound server)";
    Audio::setAudioBackend(nullptr);
    Module1::SetWaveVolume(32767);
    ProgramState& s = programState();
    useDemoEdition(dir(), "T1", "U02", {{"Lesson", "L", "Lesson", 0, 0}}); // the plain MP3 page sound
    s.UseMciSound = true;
    Lock::SaveOptionFlag("Transition", true);
    Lock::SaveOptionFlag("OptionBlackBack", true);
    QDir().mkpath(QFileInfo(Module1::PathManager("x.var", false, 0)).absolutePath());

    FormMain::showFormMain();
    FormMain* f = FormMain::instance();
    ASSERT_NE(f, nullptr);
    int line = -1;
    for (int i = 0; i < f->model.PageObjects.size() && line < 0; ++i) {
        const PageObjectRecord& o = f->model.PageObjects[i];
        if (Page::isScriptLine(o) && trimField(o.PicID).endsWith(".mp3") && trimField(o.PicDown).toInt() > 0)
            line = i; // the second line: a segment from inside the sound
    }
    ASSERT_GE(line, 0);
    const PageObjectRecord o = f->model.PageObjects[line];
    const int from = trimField(o.PicDown).toInt(), to = trimField(o.PicMove).toInt();

    // Record what the sink plays.
    SinkRecording sink(dir() + "heard.wav");
    ASSERT_TRUE(sink.start());

    Audio::MMControl& mci = f->pageAudio->mmControls().MMControl1;
    const QPoint at((o.Left + o.Right) / 2 - f->HScroll1->Value(), (o.Top + o.Bottom) / 2 - f->VScroll1->Value());
    QElapsedTimer clock;
    clock.start();
    f->PictureMain_MouseDown(Page::LeftButton, 0, at.x(), at.y());
    f->PictureMain_MouseUp(Page::LeftButton, 0, at.x(), at.y());
    ASSERT_EQ(mci.Mode(), Playing);
    EXPECT_TRUE(QTest::qWaitFor([&] { return mci.Position() > from + 300; }, 3000));
    EXPECT_EQ(s.HighlightedLines, (QList<int16_t>{0, int16_t(line)})) << "lit while it plays";
    EXPECT_TRUE(QTest::qWaitFor([&] { return mci.Mode() == Stopped; }, 10000));
    EXPECT_GE(clock.elapsed(), to - from - 10);
    EXPECT_EQ(mci.Position(), to) << "stopped on the line's end";
    QTest::qWait(400);
    sink.stop();
    EXPECT_TRUE(sink.heardMoreThan(22050 / 20)) << "the spoken line reached the sink";

    delete f;
    Platform::freeResourceLibrary(s.ResourceDllHandle);
    s.ResourceDllHandle = 0;
}
