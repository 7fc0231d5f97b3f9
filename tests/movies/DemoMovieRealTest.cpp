// The demo's unit-2 movie on the real media back end: the newer player plays it and each subtitle
// shows within 60 ms of its start, and none between lines; the older player plays it too. A step to
// the previous or next subtitle shows the picture of the line the subtitle shows.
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

#include <algorithm>
#include <functional>

namespace {

uint32_t le32(const QByteArray& b, qsizetype at)
{
    return uint32_t(uchar(b[at])) | uint32_t(uchar(b[at + 1])) << 8 | uint32_t(uchar(b[at + 2])) << 16
           | uint32_t(uchar(b[at + 3])) << 24;
}

/// The pictures of a Motion-JPEG AVI in their order, read from the file's frame chunks.
struct MoviePictures {
    int frameMs = 0;
    QList<QImage> pictures;
    const QImage& at(int ms) const { return pictures[std::clamp(ms / frameMs, 0, int(pictures.size()) - 1)]; }
};

MoviePictures readMoviePictures(const QString& path)
{
    MoviePictures m;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return m;
    const QByteArray b = f.readAll();
    const qsizetype avih = b.indexOf("avih");
    if (avih < 0 || avih + 12 > b.size())
        return m;
    m.frameMs = int(le32(b, avih + 8) / 1000);
    for (qsizetype at = b.indexOf("00dc"); at >= 0 && at + 10 <= b.size(); at = b.indexOf("00dc", at + 4)) {
        const qsizetype size = le32(b, at + 4);
        if (at + 8 + size <= b.size() && uchar(b[at + 8]) == 0xFF && uchar(b[at + 9]) == 0xD8)
            m.pictures << QImage::fromData(b.mid(at + 8, size), "JPEG").convertToFormat(QImage::Format_RGB32);
    }
    return m;
}

/// How far two pictures of a movie differ where a line's speaker and words stand (above the
/// progress strip at the bottom): the mean difference of their grey levels.
double pictureDistance(const QImage& a, const QImage& b)
{
    const QImage x = a.convertToFormat(QImage::Format_Grayscale8).scaled(320, 240, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const QImage y = b.convertToFormat(QImage::Format_Grayscale8).scaled(320, 240, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    double sum = 0;
    int n = 0;
    for (int row = 30; row < 226; ++row)
        for (int col = 0; col < 320; ++col, ++n)
            sum += std::abs(int(x.constScanLine(row)[col]) - int(y.constScanLine(row)[col]));
    return sum / n;
}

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

// After a step to the previous or next subtitle the picture shows the line the subtitle shows, in
// both players: from playing, paused, stopped by the learner and stopped at the movie's end. A
// line's picture is the one the movie shows in the middle of the line.
TEST_F(DemoMovieRealTest, AStepShowsThePictureOfTheSubtitlesLine)
{
    if (IsSkipped())
        return;
    const MoviePictures movie = readMoviePictures(programState().MovieFile);
    ASSERT_GT(movie.frameMs, 0);
    ASSERT_GT(movie.pictures.size(), 10);
    enum Start { Playing, Paused, StoppedByStop, StoppedAtTheEnd };
    struct Case {
        const char* name;
        Start start;
        int from;      ///< the line on when the learner leaves it (0: the last line)
        int button;    ///< 0 previous, 2 next
        int expected;  ///< the line stepped to (0: the one before the last)
    };
    const Case cases[] = {
        {"previous while playing", Playing, 3, 0, 2},
        {"next while playing", Playing, 2, 2, 3},
        {"previous while paused", Paused, 3, 0, 2},
        {"next while paused", Paused, 2, 2, 3},
        {"previous after the learner's stop", StoppedByStop, 3, 0, 2},
        {"next after the learner's stop", StoppedByStop, 2, 2, 3},
        {"previous at the end of the movie", StoppedAtTheEnd, 0, 0, 0},
    };
    const auto run = [&](bool newer, const Case& c) {
        SCOPED_TRACE(std::string(newer ? "newer player: " : "older player: ") + c.name);
        Movies::MoviePlayerWindow& w = newer ? Movies::FormPlayMovieWMP2() : Movies::FormPlayMovieWMP();
        ASSERT_TRUE(w.Form_Load()) << messages.join('\n').toStdString();
        w.show();
        w.Form_Activate();
        w.Cmdhide_Click(); // show the subtitle
        const int n = int(w.SubtitleLines.size()) - 1;
        ASSERT_GE(n, 4);
        const int from = c.from ? c.from : n;
        const int expected = c.expected ? c.expected : n - 1;
        // The picture of each line, and which line a picture shows.
        QList<QImage> linePictures{QImage()};
        for (int i = 1; i <= n; ++i)
            linePictures << movie.at((w.SubtitleLines[i].StartMs + w.SubtitleLines[i].EndMs) / 2);
        const auto lineShown = [&] {
            const QImage shown = w.MediaPlayer1->grab().toImage();
            int best = 0;
            double nearest = 1e9;
            for (int i = 1; i <= n; ++i) {
                const double d = pictureDistance(shown, linePictures[i]);
                if (d < nearest) {
                    nearest = d;
                    best = i;
                }
            }
            return nearest < 6.0 ? best : 0;
        };
        const auto waitFor = [](const std::function<bool()>& done, int limitMs) {
            QElapsedTimer t;
            t.start();
            while (!done() && t.elapsed() < limitMs)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            return done();
        };
        const auto positionMs = [&] { return int(w.engine()->currentPosition() * 1000); };

        // the movie plays to the middle of the line the learner leaves (and on to its end)
        const auto& left = w.SubtitleLines[from];
        const int middle = (left.StartMs + left.EndMs) / 2;
        w.engine()->setCurrentPosition(middle / 1000.0 - 0.4);
        ASSERT_TRUE(waitFor([&] { return w.CurrentLine == from && positionMs() > middle; }, 10000));
        ASSERT_EQ(lineShown(), from) << "the movie shows its lines";
        w.LastMouseButton = 1;
        if (c.start == Paused)
            w.MyAudioButtons_Click(1);
        if (c.start == StoppedByStop)
            w.MyAudioButtons_Click(2);
        if (c.start == StoppedAtTheEnd)
            ASSERT_TRUE(waitFor([&] { return w.engine()->playState() == Movies::MediaEngine::Stopped; }, 15000));
        ASSERT_EQ(w.CurrentLine, from);

        w.LastMouseButton = 1;
        w.MyButtons_Click(c.button);
        const auto& line = w.SubtitleLines[expected];
        if (c.start == Playing) {
            // the movie plays on from the line's start: look while the line is on
            waitFor([&] { return positionMs() > line.StartMs + movie.frameMs + 50; }, 5000);
            ASSERT_LT(positionMs(), line.EndMs - 50);
        } else {
            waitFor([&] { return lineShown() == expected; }, 3000);
            EXPECT_NE(w.engine()->playState(), Movies::MediaEngine::Playing);
        }
        EXPECT_EQ(w.TextBoxTranslate->text(), line.English);
        EXPECT_EQ(lineShown(), expected) << "the picture shows line " << lineShown() << " at " << positionMs() << " ms";
        if (newer)
            w.grab().save(QUENDA_BINARY_DIR "/screens/movie_step_" + QString::number(int(&c - cases)) + ".png");
        w.MyButtons_Click(3);
        Movies::resetMoviePlayers();
    };
    for (const bool newer : {true, false})
        for (const Case& c : cases)
            run(newer, c);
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
