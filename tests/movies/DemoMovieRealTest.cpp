// The demo's unit-2 movie on the real media back end: the newer player plays it and each subtitle
// shows within 60 ms of its start, and none between lines; the older player plays it too.
#include "MovieFixture.h"

#include "movies/AviWriter.h"
#include "movies/FormHelpMovie.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFileInfo>
#include <QImage>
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

// A movie of 720 x 576 pictures opens zoomed in the newer player's standard look, as the engine
// reports its size.
TEST_F(DemoMovieRealTest, AMovieOf720By576OpensZoomed)
{
    if (IsSkipped())
        return;
    Movies::AviMovie movie;
    movie.size = QSize(720, 576);
    movie.framesPerSecond = 5;
    QImage picture(movie.size, QImage::Format_RGB32);
    picture.fill(Qt::darkBlue);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(picture.save(&buffer, "JPEG"));
    for (int i = 0; i < 10; ++i)
        movie.frames << jpeg;
    for (int i = 0; i < 2 * movie.sampleRate; ++i)
        movie.samples << 0;
    const QString path = writeFile("Pal.avi", Movies::aviBytes(movie));
    programState().MovieFile = path;
    programState().MovieSubtitleFile = "Pal.tit";
    for (const auto& [size, zoomed] : {std::pair{QSize(720, 576), true}, std::pair{QSize(320, 240), false}}) {
        if (size != movie.size) {
            movie.size = size;
            picture = QImage(size, QImage::Format_RGB32);
            picture.fill(Qt::darkGreen);
            jpeg.clear();
            buffer.seek(0);
            ASSERT_TRUE(picture.save(&buffer, "JPEG"));
            movie.frames = QList<QByteArray>(10, jpeg);
            writeFile("Pal.avi", Movies::aviBytes(movie));
        }
        Movies::MoviePlayerWindow& w = Movies::FormPlayMovieWMP2();
        ASSERT_TRUE(w.Form_Load()) << messages.join('\n').toStdString();
        w.show();
        w.Form_Activate();
        QElapsedTimer t;
        t.start();
        while (w.engine()->frame().isNull() && t.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QCoreApplication::processEvents();
        EXPECT_EQ(w.engine()->pictureSize(), size);
        EXPECT_EQ(w.Zoomed, zoomed) << size.width();
        if (zoomed) {
            EXPECT_EQ(w.MediaPlayer1->geometry(), QRect(0, 0, 689, 517));
            EXPECT_EQ(w.width(), 689);
        } else {
            EXPECT_EQ(w.MediaPlayer1->geometry(), QRect(10, 12, 346, 284)); // the standard look's place
        }
        w.MyButtons_Click(3);
        Movies::resetMoviePlayers();
    }
}

// The tutorial movie of every start screen that offers one plays: the Corvane packs' "Help10.wmv"
// (an AVI by its content), pack 2's own and edition 16's.
TEST_F(DemoMovieRealTest, TutorialMoviesPlayUnderTheNamesTheyAreLookedFor)
{
    if (IsSkipped())
        return;
    ProgramState& s = programState();
    const struct {
        int32_t edition;
        int16_t pack;
        const char* name;
    } cases[] = {
        {10, 11, "123.tzh/MPG/Help10.wmv"},
        {10, 6, "123.tzh/MPG/Help10.wmv"},
        {10, 2, "123.tzh/AVI/Help102.avi"},
        {16, 10, "Help/HelpMovie/Help1610.avi"},
    };
    s.ProgramFolder = edition; // the installed program folder holds the edition's files
    for (const auto& k : cases) {
        s.EditionNumber = k.edition;
        s.PackNumber = k.edition == 10 ? k.pack : int16_t(2);
        s.PellucidPack = k.edition == 16 ? k.pack : int16_t(0);
        const QString file = Movies::FormHelpMovie::movieFile();
        EXPECT_EQ(QFileInfo(file).canonicalFilePath(), QFileInfo(edition + k.name).canonicalFilePath()) << k.name;
        Movies::FormHelpMovie w;
        messages.clear();
        EXPECT_TRUE(w.Form_Load()) << k.name << ": " << messages.join('\n').toStdString();
        EXPECT_EQ(messages, QStringList()) << k.name;
        EXPECT_GT(w.engine()->duration(), 5.0) << k.name;
    }
}

} // namespace
