// The installed program on an X display (Xvfb, Qt's xcb platform) while every processor is busy: the
// learner opens Book 2 from the start screen, goes to unit 2 and clicks the movie icon; the movie
// plays on, its subtitle follows, and its sound reaches the test sound server (recorded back from
// the sink's monitor). Offscreen, or with no GL, the movie played under load before; on xcb it
// stayed on its first frame.
#include "LauncherWalk.h"
#include "MovieWatch.h"
#include "SinkRecording.h"

#include "controls/Button.h"
#include "core/ProgramState.h"
#include "movies/MoviePlayerWindow.h"
#include "page/FormMain.h"
#include "shell/FormSelectBook.h"

#include <QApplication>
#include <QGuiApplication>
#include <QProcess>
#include <QTest>
#include <QThread>

#include <memory>
#include <optional>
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

} // namespace

TEST_F(LauncherWalk, UnitTwoMoviePlaysFromItsIconOnABusyDesktop)
{
    if (QGuiApplication::platformName() != u"xcb")
        GTEST_SKIP() << "needs an X display (the test command runs this program under Xvfb)";
    if (!soundServerThere())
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
    const std::optional<QPoint> at = movieIconInView(f);
    ASSERT_TRUE(at) << "a movie icon on unit 2's page";
    QTest::qWait(200);

    // What the sink plays is recorded from the start of the click.
    SinkRecording sink(homeFolder() + "heard.wav");
    ASSERT_TRUE(sink.start());

    keepModal.insert(QStringLiteral("Movies::MoviePlayerWindow"));
    MovieWatch watch(2, true, 20000); // the second line, played past
    watch.beforeClosing = [this](Movies::MoviePlayerWindow* w) { shot(w, QStringLiteral("movie_on_busy_desktop")); };
    {
        BusyProcessors busy;
        watch.start();
        QTest::mouseClick(f->PictureMain, Qt::LeftButton, {}, *at);
        QTest::qWaitFor([&] { return !watch.window.isEmpty(); }, 10000);
        QTest::qWaitFor([&] { return !QApplication::activeModalWidget(); }, 30000);
        watch.stop();
    }
    sink.stop();

    EXPECT_EQ(watch.window, "FormPlayMovieWMP");
    EXPECT_GT(watch.lineEndMs, 1000);
    EXPECT_GT(watch.reachedMs, watch.lineEndMs) << "the movie played on past its second line";
    EXPECT_FALSE(watch.expected.isEmpty());
    EXPECT_EQ(watch.caption, watch.expected) << "the subtitle follows the movie";
    EXPECT_TRUE(sink.heardMoreThan(22050 / 10)) << "the movie's sound reached the sink";
    for (const QString& text : said())
        EXPECT_FALSE(text.contains(u"Insert CD")) << text.toStdString();
}
