// The installed program on an X display (Xvfb, Qt's xcb platform) while every processor is busy: the
// learner opens Book 2 from the start screen, goes to unit 2 and clicks the movie icon; the movie
// plays on, its subtitle follows, and its sound reaches the test sound server (recorded back from
// the sink's monitor). Offscreen, or with no GL, the movie played under load before; on xcb it
// stayed on its first frame.
#include "LauncherWalk.h"

#include "audio/AudioDevice.h"
#include "audio/AudioHelpers.h"
#include "audio/WavFile.h"
#include "controls/Button.h"
#include "controls/PictureScrollBar.h"
#include "core/ProgramState.h"
#include "movies/MediaEngine.h"
#include "movies/MoviePlayerWindow.h"
#include "page/FormMain.h"
#include "shell/FormSelectBook.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QAudioDevice>
#include <QMediaDevices>
#include <QProcess>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <memory>
#include <vector>

namespace {

// Busy loops in processes of their own, ended with the test: two more than the processors, as a
// machine that is doing something else while the learner watches (at most ten, the machine is shared).
class BusyProcessors {
public:
    BusyProcessors()
    {
        const int n = std::min(10, QThread::idealThreadCount() + 2);
        for (int i = 0; i < n; ++i) {
            auto p = std::make_unique<QProcess>();
            p->start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("while :; do :; done")});
            m_loops.push_back(std::move(p));
        }
    }
    ~BusyProcessors()
    {
        for (auto& p : m_loops) {
            p->kill();
            p->waitForFinished(3000);
        }
    }

private:
    std::vector<std::unique_ptr<QProcess>> m_loops;
};

int loudSamples(const QString& wav)
{
    QFile heard(wav);
    if (!heard.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray data = heard.readAll().mid(44);
    int loud = 0;
    for (int i = 0; i + 1 < data.size(); i += 2)
        loud += std::abs(int16_t(uint8_t(data[i]) | (uint8_t(data[i + 1]) << 8))) > 1500;
    return loud;
}

} // namespace

TEST_F(LauncherWalk, UnitTwoMoviePlaysFromItsIconOnABusyDesktop)
{
    if (QGuiApplication::platformName() != u"xcb")
        GTEST_SKIP() << "needs an X display (the test command runs this program under Xvfb)";
    if (QMediaDevices::audioOutputs().isEmpty() || QMediaDevices::audioInputs().isEmpty())
        GTEST_SKIP() << "no audio device (start the test sound server)";
    storeProperty(1010, QStringLiteral("Pack"), QStringLiteral("2")); // the demo's own pack
    startLauncher();
    FormSelectBook* start = pressEdition(10);
    ASSERT_NE(start, nullptr) << said().join(u'\n').toStdString();
    EXPECT_TRUE(said().isEmpty()) << said().join(u'\n').toStdString();
    ASSERT_TRUE(start->ButtonPush.contains(2));
    click(start->ButtonPush[2]); // Book 2
    ASSERT_TRUE(QTest::qWaitFor([] { return FormMain::instance() && FormMain::instance()->isVisible(); }, 10000));
    FormMain* f = FormMain::instance();
    f->WebBrowser1_BeforeNavigate2(QUrl(QStringLiteral("T2U02L01_GO"))); // unit 2 from the unit list
    ASSERT_EQ(programState().CurrentPageKey, "T2U02L01");
    PageObjectRecord movie;
    for (const PageObjectRecord& o : f->model.PageObjects)
        if (o.ObjectType == OTMovie)
            movie = o;
    ASSERT_EQ(movie.ObjectType, OTMovie);
    const QPoint centre((movie.Left + movie.Right) / 2, (movie.Top + movie.Bottom) / 2);
    f->VScroll1->setValue(std::clamp(centre.y() - f->PictureMain->height() / 2, 0, std::max(0, f->VScroll1->Max())));
    QTest::qWait(200);
    const QPoint at = centre - QPoint(f->HScroll1->Value(), f->VScroll1->Value());

    // What the sink plays is recorded from the start of the click.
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

    keepModal.insert(QStringLiteral("Movies::MoviePlayerWindow"));
    int reachedMs = -1, secondLineEnd = 0;
    QString window, caption, expected;
    bool closing = false;
    QElapsedTimer since;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* w = qobject_cast<Movies::MoviePlayerWindow*>(QApplication::activeModalWidget());
        if (!w || !w->engine() || !w->isVisible())
            return;
        if (window.isEmpty()) {
            window = w->objectName();
            w->Cmdhide_Click(); // the learner shows the subtitle
            since.start();
        }
        const auto& second = w->SubtitleLines.value(2);
        secondLineEnd = second.EndMs;
        const int ms = int(w->engine()->currentPosition() * 1000);
        reachedMs = std::max(reachedMs, ms);
        if (ms > second.StartMs + 300 && ms < second.EndMs - 100 && caption.isEmpty()) {
            expected = second.English;
            caption = w->TextBoxTranslate->text();
        }
        if (!closing && (ms > second.EndMs || since.elapsed() > 20000)) {
            closing = true;
            shot(w, QStringLiteral("movie_on_busy_desktop"));
            w->MyButtons_Click(3);
        }
    });
    {
        BusyProcessors busy;
        poll.start();
        QTest::mouseClick(f->PictureMain, Qt::LeftButton, {}, at);
        QTest::qWaitFor([&] { return !window.isEmpty(); }, 10000);
        QTest::qWaitFor([&] { return !QApplication::activeModalWidget(); }, 30000);
        poll.stop();
    }
    recorder.setCommand("Stop");
    recorder.setCommand("Save");

    EXPECT_EQ(window, "FormPlayMovieWMP");
    EXPECT_GT(secondLineEnd, 1000);
    EXPECT_GT(reachedMs, secondLineEnd) << "the movie played on past its second line";
    EXPECT_FALSE(expected.isEmpty());
    EXPECT_EQ(caption, expected) << "the subtitle follows the movie";
    EXPECT_GT(loudSamples(heard), 22050 / 10) << "the movie's sound reached the sink";
    for (const QString& text : said())
        EXPECT_FALSE(text.contains(u"Insert CD")) << text.toStdString();
}
