// The program's media engine on the real back end: movies written by the test open with their
// duration and picture size, and a missing or undecodable movie gives up within the time-out.
#include "TestEnv.h"

#include "movies/AviWriter.h"
#include "movies/MediaEngine.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QEventLoop>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <cmath>

namespace {

QByteArray jpeg(const QSize& size, int n)
{
    QImage img(size, QImage::Format_RGB32);
    img.fill(QColor::fromHsv((n * 37) % 360, 160, 200));
    QPainter p(&img);
    p.drawText(img.rect(), Qt::AlignCenter, QString::number(n));
    p.end();
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "JPG", 80);
    return bytes;
}

Movies::AviMovie testMovie(QSize size, int seconds)
{
    Movies::AviMovie m;
    m.size = size;
    m.framesPerSecond = 5;
    for (int i = 0; i < seconds * 5; ++i)
        m.frames << jpeg(size, i);
    for (int i = 0; i < seconds * m.sampleRate; ++i)
        m.samples << int16_t(3000 * std::sin(i * 2 * M_PI * 440 / m.sampleRate));
    return m;
}

class MediaEngineTest : public QuendaTest {};

TEST_F(MediaEngineTest, MjpegAviGivesDurationSizeAndFrames)
{
    const QString path = writeFile(QStringLiteral("movie.avi"), Movies::aviBytes(testMovie(QSize(160, 120), 3)));
    auto engine = Movies::createMediaEngine();
    engine->setUrl(path);
    ASSERT_TRUE(Movies::waitForMediaOpen(*engine));
    EXPECT_NEAR(engine->duration(), 3.0, 0.25);
    engine->setMute(true);
    engine->play();
    QElapsedTimer t;
    t.start();
    while (engine->frame().isNull() && t.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(engine->pictureSize(), QSize(160, 120));
    EXPECT_FALSE(engine->frame().isNull());
    engine->stop();
}

// A seek lands on the millisecond asked for: 8.04 s in a movie of 25 pictures a second is the
// first moment of picture 201, and a paused player shows that picture, not the one before it
// (8.04 * 1000 is a hair below 8040 in binary).
TEST_F(MediaEngineTest, ASeekShowsThePictureThatBeginsThere)
{
    Movies::AviMovie m;
    m.size = QSize(64, 48);
    m.framesPerSecond = 25;
    const auto colour = [](int n) { return n % 2 ? QColor(Qt::red) : QColor(Qt::blue); };
    for (int i = 0; i < 225; ++i) {
        QImage img(m.size, QImage::Format_RGB32);
        img.fill(colour(i));
        QByteArray bytes;
        QBuffer buf(&bytes);
        buf.open(QIODevice::WriteOnly);
        img.save(&buf, "JPG", 90);
        m.frames << bytes;
    }
    m.samples = QList<int16_t>(9 * m.sampleRate, 0);
    const QString path = writeFile(QStringLiteral("pictures.avi"), Movies::aviBytes(m));
    auto engine = Movies::createMediaEngine();
    engine->setUrl(path);
    ASSERT_TRUE(Movies::waitForMediaOpen(*engine));
    engine->setMute(true);
    for (const int picture : {201, 200}) {
        engine->setCurrentPosition(picture * 40 / 1000.0);
        engine->play();
        engine->pause();
        QElapsedTimer t;
        t.start();
        const auto shown = [&] { return engine->frame().isNull() ? QColor() : QColor(engine->frame().pixel(32, 24)); };
        while ((shown().red() > 128) != (picture % 2 == 1) && t.elapsed() < 3000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        EXPECT_EQ(shown().red() > 128, picture % 2 == 1) << "picture " << picture << " at " << engine->currentPosition();
    }
    engine->stop();
}

TEST_F(MediaEngineTest, MissingOrUndecodableMovieFailsWithinTheTimeOut)
{
    for (const QString& path : {dir() + QStringLiteral("missing.avi"),
                                writeFile(QStringLiteral("garbage.avi"), QByteArray(4096, 'x'))}) {
        auto engine = Movies::createMediaEngine();
        QElapsedTimer t;
        t.start();
        engine->setUrl(path);
        EXPECT_FALSE(Movies::waitForMediaOpen(*engine, 10000)) << path.toStdString();
        EXPECT_LT(t.elapsed(), 11000);
    }
}

} // namespace
