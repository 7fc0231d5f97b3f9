// The demo's unit-2 movie on the real media back end: the newer player plays it and each subtitle
// shows within 60 ms of its start, and none between lines; the older player plays it too.
#include "MovieFixture.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QPushButton>

namespace {

class DemoMovieRealTest : public MovieFixture {
protected:
    void SetUp() override
    {
        MovieFixture::SetUp();
        Movies::setMediaEngineFactory({}); // the program's engine
    }
};

TEST_F(DemoMovieRealTest, SubtitlesFollowThePlayingMovie)
{
    if (IsSkipped())
        return;
    for (bool newer : {true, false}) {
        Movies::MoviePlayerWindow& w = newer ? Movies::FormPlayMovieWMP2() : Movies::FormPlayMovieWMP();
        ASSERT_TRUE(w.Form_Load()) << messages.join('\n').toStdString();
        w.show();
        w.Form_Activate();
        w.Cmdhide_Click(); // show the subtitle
        ASSERT_TRUE(w.TextBoxTranslate->isVisible());
        ASSERT_GE(w.SubtitleLines.size(), 4);
        EXPECT_NEAR(w.engine()->duration(), w.SubtitleLines.last().EndMs / 1000.0, 1.0);
        struct Sample {
            int ms;
            QString caption;
        };
        QList<Sample> samples;
        QElapsedTimer t;
        t.start();
        const int until = w.SubtitleLines[3].EndMs + 100;
        while (t.elapsed() < 15000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            const int ms = int(w.engine()->currentPosition() * 1000);
            samples << Sample{ms, w.TextBoxTranslate->text()};
            if (ms > until)
                break;
        }
        ASSERT_GT(samples.last().ms, until) << "the movie did not play";
        if (newer)
            w.grab().save(QUENDA_BINARY_DIR "/screens/movie_demo_real.png");
        int checked = 0;
        for (const Sample& s : samples) {
            for (int i = 1; i <= 3; ++i) {
                const auto& l = w.SubtitleLines[i];
                if (s.ms >= l.StartMs + 60 && s.ms <= l.EndMs - 60) {
                    EXPECT_EQ(s.caption, l.English) << "at " << s.ms << " ms";
                    ++checked;
                }
                const auto& next = w.SubtitleLines[i + 1];
                if (s.ms >= l.EndMs + 60 && s.ms <= next.StartMs - 60)
                    EXPECT_EQ(s.caption, QString()) << "between lines at " << s.ms << " ms";
            }
        }
        EXPECT_GT(checked, 20);
        EXPECT_FALSE(w.engine()->frame().isNull()) << "frames were painted";
        w.MyButtons_Click(3);
    }
}

} // namespace
