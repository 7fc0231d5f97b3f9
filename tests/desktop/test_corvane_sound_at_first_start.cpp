// A learner's first start of the single-book Corvane pack (6) on a fresh home: the first part opens
// in the Corvane page window, and a dialogue line pressed there is heard on the test sound server
// at once, without touching the volume bar, which says what it is.
#include "LauncherWalk.h"
#include "SinkRecording.h"

#include "audio/AudioDevice.h"
#include "audio/AudioHelpers.h"
#include "audio/PageAudio.h"
#include "controls/PictureScrollBar.h"
#include "core/ProgramState.h"
#include "page/FormMain.h"
#include "page/PagePointer.h"
#include "shell/FormSelectBook.h"

#include <QUrl>
#include <QTest>

TEST_F(LauncherWalk, CorvanePackSixDialogueLineIsHeardAtFirstStart)
{
    if (!soundServerThere())
        GTEST_SKIP() << "no audio device (start the test sound server)";
    storeProperty(1010, QStringLiteral("Pack"), QStringLiteral("6"));
    startLauncher();
    FormSelectBook* start = pressEdition(10);
    ASSERT_NE(start, nullptr) << said().join(u'\n').toStdString();
    int16_t part = 0;
    start->ButtonClickLindmoor3Corvane(part);
    ASSERT_TRUE(QTest::qWaitFor([] { return FormMain::instance() && FormMain::instance()->isVisible(); }, 10000));
    FormMain* f = FormMain::instance();
    EXPECT_EQ(f->Volume2->toolTip(), "Volume");
    EXPECT_EQ(f->Volume2->Value(), f->Volume2->Max()) << "full volume: the learner never set one";

    f->WebBrowser1_BeforeNavigate2(QUrl(QStringLiteral("T0U01L01_GO"))); // unit 1's dialogue page
    ASSERT_EQ(programState().CurrentPageKey, "T0U01L01");
    int line = -1;
    for (int i = 0; i < f->model.PageObjects.size() && line < 0; ++i)
        if (Page::isScriptLine(f->model.PageObjects[i]))
            line = i;
    ASSERT_GE(line, 0) << "a dialogue line on unit 1's page";
    const PageObjectRecord o = f->model.PageObjects[line];
    const QPoint centre((o.Left + o.Right) / 2, (o.Top + o.Bottom) / 2);
    f->VScroll1->setValue(std::clamp(centre.y() - f->PictureMain->height() / 2, 0, std::max(0, f->VScroll1->Max())));
    QTest::qWait(100);
    const QPoint at = centre - QPoint(f->HScroll1->Value(), f->VScroll1->Value());

    SinkRecording sink(homeFolder() + "heard.wav");
    ASSERT_TRUE(sink.start());

    Audio::MMControl& mci = f->pageAudio->mmControls().MMControl1;
    QTest::mouseClick(f->PictureMain, Qt::LeftButton, {}, at);
    EXPECT_TRUE(QTest::qWaitFor([&] { return mci.Mode() == Audio::Mci::Playing; }, 5000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return mci.Mode() != Audio::Mci::Playing; }, 20000));
    QTest::qWait(400);
    sink.stop();
    EXPECT_TRUE(sink.heardMoreThan(22050 / 20)) << "the spoken line reached the sink";
}
