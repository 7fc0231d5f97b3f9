// A learner's first start of the single-book Corvane pack (6) on a fresh home: the first part opens
// in the Corvane page window, and a dialogue line pressed there is heard on the test sound server
// at once, without touching the volume bar, which says what it is.
#include "LauncherWalk.h"

#include "audio/AudioDevice.h"
#include "audio/AudioHelpers.h"
#include "audio/PageAudio.h"
#include "audio/WavFile.h"
#include "controls/PictureScrollBar.h"
#include "core/ProgramState.h"
#include "page/FormMain.h"
#include "page/PagePointer.h"
#include "shell/FormSelectBook.h"

#include <QFile>
#include <QUrl>
#include <QAudioDevice>
#include <QMediaDevices>
#include <QTest>

TEST_F(LauncherWalk, CorvanePackSixDialogueLineIsHeardAtFirstStart)
{
    if (QMediaDevices::audioOutputs().isEmpty() || QMediaDevices::audioInputs().isEmpty())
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

    Audio::PcmBuffer empty;
    empty.sampleRate = 22050;
    empty.channels = 1;
    const QString heard = homeFolder() + "heard.wav";
    ASSERT_TRUE(Audio::writeWavFile(heard, empty));
    Audio::MMControl recorder;
    recorder.FileName = heard;
    recorder.setCommand("open");
    recorder.setUpdateInterval(50);
    recorder.setCommand("Record");
    ASSERT_EQ(recorder.Error(), 0) << recorder.ErrorMessage().toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return recorder.Position() > 100; }, 10000));

    Audio::MMControl& mci = f->pageAudio->mmControls().MMControl1;
    QTest::mouseClick(f->PictureMain, Qt::LeftButton, {}, at);
    EXPECT_TRUE(QTest::qWaitFor([&] { return mci.Mode() == Audio::Mci::Playing; }, 5000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return mci.Mode() != Audio::Mci::Playing; }, 20000));
    QTest::qWait(400);
    recorder.setCommand("Stop");
    recorder.setCommand("Save");
    QFile file(heard);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray data = file.readAll().mid(44);
    int loud = 0;
    for (int i = 0; i + 1 < data.size(); i += 2)
        loud += std::abs(int16_t(uint8_t(data[i]) | (uint8_t(data[i + 1]) << 8))) > 1500;
    EXPECT_GT(loud, 22050 / 20) << "the spoken line reached the sink";
}
