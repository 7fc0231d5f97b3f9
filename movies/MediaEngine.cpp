#include "movies/MediaEngine.h"
#include "movies/VideoFrameImage.h"

#include "audio/AudioHelpers.h"

#include <QAudioOutput>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QMediaMetaData>
#include <QMediaPlayer>
#include <QPainter>
#include <QTimer>
#include <QUrl>
#include <QVideoFrame>
#include <QVideoSink>

namespace Movies {

namespace {

class QtMediaEngine : public MediaEngine {
public:
    explicit QtMediaEngine(QObject* parent)
        : MediaEngine(parent)
    {
        // Test programs other than the audio ones play without a sound device (the shared sound server
        // belongs to the recording tests): the movie then keeps time by its pictures.
        if (qEnvironmentVariableIsEmpty("QUENDA_AUDIO_SILENT"))
            m_player.setAudioOutput(&m_audio);
        m_player.setVideoSink(&m_sink);
        applyVolume();
        connect(&m_player, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus st) {
            if (st == QMediaPlayer::InvalidMedia) {
                m_failed = true;
                emit openStateChanged(0);
            } else if (st == QMediaPlayer::LoadedMedia || st == QMediaPlayer::BufferedMedia
                       || st == QMediaPlayer::BufferingMedia) {
                if (!m_open) {
                    m_open = true;
                    emit openStateChanged(kMediaOpen);
                }
            }
        });
        connect(&m_player, &QMediaPlayer::errorOccurred, this, [this](QMediaPlayer::Error e, const QString&) {
            if (e != QMediaPlayer::NoError && !m_open) {
                m_failed = true;
                emit openStateChanged(0);
            }
        });
        connect(&m_player, &QMediaPlayer::playbackStateChanged, this,
                [this] { emit playStateChanged(playState()); });
        connect(&m_sink, &QVideoSink::videoFrameChanged, this, [this](const QVideoFrame& f) {
            if (!f.isValid())
                return;
            m_frame = imageFromVideoFrame(f);
            emit frameChanged();
        });
    }
    ~QtMediaEngine() override
    {
        m_player.stop();
        m_player.setSource(QUrl());
    }

    void setUrl(const QString& path) override
    {
        m_url = path;
        m_open = false;
        m_failed = false;
        m_frame = QImage();
        if (path.isEmpty()) {
            m_player.stop();
            m_player.setSource(QUrl());
            return;
        }
        // Only a full path is opened: a bare name (a page naming a file no folder holds) never reaches
        // whatever the working folder happens to hold.
        if (!QFileInfo(path).isAbsolute() || !QFileInfo(path).isFile()) {
            m_failed = true;
            return;
        }
        m_player.setSource(QUrl::fromLocalFile(path));
    }
    QString url() const override { return m_url; }
    int openState() const override { return m_open ? kMediaOpen : 0; }
    bool failed() const override { return m_failed; }
    int playState() const override
    {
        switch (m_player.playbackState()) {
        case QMediaPlayer::PlayingState: return Playing;
        case QMediaPlayer::PausedState: return Paused;
        default: return Stopped;
        }
    }
    void play() override
    {
        applyVolume();
        m_player.play();
    }
    void pause() override { m_player.pause(); }
    void stop() override { m_player.stop(); }
    double currentPosition() const override { return m_player.position() / 1000.0; }
    void setCurrentPosition(double seconds) override { m_player.setPosition(qint64(std::max(0.0, seconds) * 1000.0)); }
    double duration() const override { return m_player.duration() / 1000.0; }
    QSize pictureSize() const override
    {
        const QSize meta = m_player.metaData().value(QMediaMetaData::Resolution).toSize();
        if (meta.isValid() && !meta.isEmpty())
            return meta;
        return m_frame.size();
    }
    void setVolume(int volume) override
    {
        m_volume = std::clamp(volume, 0, 100);
        applyVolume();
    }
    int volume() const override { return m_volume; }
    void setMute(bool mute) override { m_audio.setMuted(mute); }
    bool mute() const override { return m_audio.isMuted(); }
    QImage frame() const override { return m_frame; }

private:
    void applyVolume() { m_audio.setVolume(float(m_volume) / 100.0f * Audio::waveOutGain()); }

    QMediaPlayer m_player;
    QAudioOutput m_audio;
    QVideoSink m_sink;
    QString m_url;
    QImage m_frame;
    bool m_open = false;
    bool m_failed = false;
    int m_volume = 100;
};

std::function<std::unique_ptr<MediaEngine>(QObject*)>& factory()
{
    static std::function<std::unique_ptr<MediaEngine>(QObject*)> f;
    return f;
}

} // namespace

std::unique_ptr<MediaEngine> createMediaEngine(QObject* parent)
{
    if (factory())
        return factory()(parent);
    return std::make_unique<QtMediaEngine>(parent);
}

void setMediaEngineFactory(std::function<std::unique_ptr<MediaEngine>(QObject*)> f)
{
    factory() = std::move(f);
}

bool waitForMediaOpen(MediaEngine& engine, int timeoutMs)
{
    if (engine.openState() == MediaEngine::kMediaOpen)
        return true;
    if (engine.failed())
        return false;
    QEventLoop loop;
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(&engine, &MediaEngine::openStateChanged, &loop, &QEventLoop::quit);
    limit.start(timeoutMs);
    while (engine.openState() != MediaEngine::kMediaOpen && !engine.failed() && limit.isActive())
        loop.exec();
    return engine.openState() == MediaEngine::kMediaOpen;
}

// --- the fake -------------------------------------------------------------------------------------------

FakeMediaEngine::FakeMediaEngine(QObject* parent)
    : MediaEngine(parent)
{
    last = this;
}

void FakeMediaEngine::setUrl(const QString& path)
{
    m_url = path;
    m_open = false;
    m_failed = false;
    m_state = Stopped;
    m_posMs = 0;
    if (path.isEmpty())
        return;
    if (neverOpen)
        return;
    if (!openEverything && !QFileInfo(path).isFile()) {
        m_failed = true;
        return;
    }
    m_open = true;
    m_durationMs = nextDurationMs;
    m_size = nextPictureSize;
    m_frame = QImage(m_size, QImage::Format_RGB32);
    m_frame.fill(Qt::darkCyan);
    QPainter p(&m_frame);
    p.setPen(Qt::white);
    p.drawText(m_frame.rect(), Qt::AlignCenter, QStringLiteral("movie"));
}

void FakeMediaEngine::play()
{
    if (!m_open || m_state == Playing)
        return;
    m_state = Playing;
    emit playStateChanged(m_state);
}

void FakeMediaEngine::pause()
{
    if (!m_open || m_state == Paused)
        return;
    m_state = Paused;
    emit playStateChanged(m_state);
}

void FakeMediaEngine::stop()
{
    if (!m_open)
        return;
    m_posMs = 0;
    if (m_state == Stopped)
        return;
    m_state = Stopped;
    emit playStateChanged(m_state);
}

void FakeMediaEngine::setCurrentPosition(double seconds)
{
    m_posMs = std::clamp(int(std::lround(seconds * 1000.0)), 0, m_durationMs);
}

void FakeMediaEngine::advance(int ms)
{
    if (m_state != Playing)
        return;
    m_posMs += ms;
    if (m_posMs >= m_durationMs) {
        m_posMs = 0;
        m_state = Stopped;
        emit playStateChanged(m_state);
    }
}

} // namespace Movies
