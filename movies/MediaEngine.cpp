/*
 * Plays movies through a player obtained from a separately loaded program module, and offers a
 * fake engine with the same interface for tests. createMediaEngine picks one: an installed factory
 * wins, otherwise the module's player is used. After setUrl an engine ends up open, failed or
 * still pending, and waitForMediaOpen turns that into a blocking answer. Positions are seconds on
 * the outside and milliseconds inside. Further functions word the messages for movies that cannot
 * be played or are cut short.
 */
#include "movies/MediaEngine.h"
#include "movies/MoviePlayers.h"

#include "audio/AudioHelpers.h"
#include "platform/ProgramModule.h"
#include "platform/SharedFolder.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QTimer>

#include <cmath>

namespace Movies {

namespace {

/// The engine on the movie player of the program module `module` (MoviePlayers.h), opened when the
/// first engine is made. Without the module every movie fails to open, and error() says why.
class QtMediaEngine : public MediaEngine {
public:
    // If the module cannot be had, the engine still exists, with m_player null and the reason in
    // m_error. Its methods therefore test the pointer and fall back to a stopped, empty state.
    QtMediaEngine(QObject* parent, const char* module)
        : MediaEngine(parent)
    {
        QString why;
        MoviePlayers* players = Platform::programModule<MoviePlayers>(module, kMoviePlayersEntry, &why);
        if (!players) {
            m_error = Platform::missingModuleMessage(why);
            return;
        }
        MoviePlayerEvents events;
        events.invalid = [this] {
            m_failed = true;
            emit openStateChanged(0);
        };
        // Reported once for each source; setUrl clears m_open and so arms it again.
        events.loaded = [this] {
            if (!m_open) {
                m_open = true;
                emit openStateChanged(kMediaOpen);
            }
        };
        // Only an error before opening counts as a failure. After that the movie stays open and
        // failed() stays false.
        events.error = [this] {
            if (!m_open) {
                m_failed = true;
                emit openStateChanged(0);
            }
        };
        events.stateChanged = [this] { emit playStateChanged(playState()); };
        events.frame = [this](const QImage& picture) {
            m_frame = picture;
            emit frameChanged();
        };
        // Test programs other than the audio ones play without a sound device (the shared sound server
        // belongs to the recording tests): the movie then keeps time by its pictures.
        m_player = players->create(qEnvironmentVariableIsEmpty("QUENDA_AUDIO_SILENT"), std::move(events));
        applyVolume();
    }
    ~QtMediaEngine() override
    {
        // The callbacks write to m_frame and the flags, and m_frame is destroyed before m_player
        // because members go in reverse order. The player is therefore stopped and emptied while
        // those fields still exist.
        if (m_player) {
            m_player->stop();
            m_player->setSource(QString());
        }
    }

    // The old state is cleared first, so nothing of the previous movie shows through. An empty
    // path leaves the engine neither open nor failed. Failures found here set m_failed without a
    // signal, so a caller must ask failed() and not just wait for openStateChanged.
    void setUrl(const QString& path) override
    {
        m_url = path;
        m_open = false;
        m_failed = false;
        m_frame = QImage();
        if (path.isEmpty()) {
            if (m_player)
                m_player->setSource(QString());
            return;
        }
        if (!m_player) {
            m_failed = true;
            return;
        }
        // Only a full path is opened: a bare name (a page naming a file no folder holds) never reaches
        // whatever the working folder happens to hold.
        if (!QFileInfo(path).isAbsolute() || !QFileInfo(path).isFile()) {
            m_failed = true;
            return;
        }
        m_player->setSource(path);
    }
    QString url() const override { return m_url; }
    int openState() const override { return m_open ? kMediaOpen : 0; }
    bool failed() const override { return m_failed; }
    QString error() const override { return m_error; }
    int playState() const override
    {
        switch (m_player ? m_player->state() : MoviePlayer::Stopped) {
        case MoviePlayer::Playing: return Playing;
        case MoviePlayer::Paused: return Paused;
        default: return Stopped;
        }
    }
    void play() override
    {
        if (!m_player)
            return;
        // Applied again because the output gain may have changed since the last call.
        applyVolume();
        m_player->play();
    }
    void pause() override
    {
        if (m_player)
            m_player->pause();
    }
    void stop() override
    {
        if (m_player)
            m_player->stop();
    }
    double currentPosition() const override { return m_player ? m_player->positionMs() / 1000.0 : 0.0; }
    void setCurrentPosition(double seconds) override
    {
        if (m_player)
            // Rounded, not cut: a line starting at 8.04 s is 8039.99... ms in binary, and a cut lands
            // a millisecond before the line, on the picture before it.
            m_player->setPositionMs(qint64(std::llround(std::max(0.0, seconds) * 1000.0)));
    }
    double duration() const override { return m_player ? m_player->durationMs() / 1000.0 : 0.0; }
    // Uses the size the player reports and falls back to the latest picture. Before a first
    // picture arrives, that fallback is empty too.
    QSize pictureSize() const override
    {
        const QSize meta = m_player ? m_player->resolution() : QSize();
        if (meta.isValid() && !meta.isEmpty())
            return meta;
        return m_frame.size();
    }
    void setVolume(int volume) override
    {
        // The clamped value is what volume() returns; the output gain is applied only on the way
        // to the player.
        m_volume = std::clamp(volume, 0, 100);
        applyVolume();
    }
    int volume() const override { return m_volume; }
    void setMute(bool mute) override
    {
        if (m_player)
            m_player->setMuted(mute);
    }
    bool mute() const override { return m_player && m_player->muted(); }
    QImage frame() const override { return m_frame; }

private:
    void applyVolume()
    {
        // Volume 50 with a gain of 0.5 reaches the player as 0.25.
        if (m_player)
            m_player->setVolume(float(m_volume) / 100.0f * Audio::waveOutGain());
    }

    // Null when the constructor got no player.
    std::unique_ptr<MoviePlayer> m_player;
    QString m_error;
    QString m_url;
    QImage m_frame;
    bool m_open = false;
    bool m_failed = false;
    int m_volume = 100;
};

// Keeps the replacement in a function-local static, created at first use. An empty function means
// no replacement is installed.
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
    return makeQtMediaEngine(parent);
}

// Ignores any installed factory; a null module name selects the default one.
std::unique_ptr<MediaEngine> makeQtMediaEngine(QObject* parent, const char* module)
{
    return std::make_unique<QtMediaEngine>(parent, module ? module : kMoviePlayersModule);
}

// An empty list also comes back when a factory is installed or the module cannot be loaded, so it
// does not prove that the player is there.
QStringList moviePlayerMissingDecoders()
{
    if (factory())
        return {};
    MoviePlayers* players = Platform::programModule<MoviePlayers>(kMoviePlayersModule, kMoviePlayersEntry);
    return players ? players->missingDecoders() : QStringList();
}

QString cannotPlayMessage(const MediaEngine& engine, const QString& movieFile)
{
    // The engine's own error comes first: it is set when the module is missing, which concerns
    // more than this one movie.
    if (!engine.error().isEmpty())
        return engine.error();
    const QString name = QFileInfo(movieFile).fileName();
    // A link without a file name still says what cannot be played.
    if (name.isEmpty())
        return QStringLiteral("The movie cannot be played: the page names no movie file.");
    return name + QStringLiteral(" cannot be played");
}

// Compares the length declared in a RIFF header with the real file size. An empty result means
// that the file is long enough, is not RIFF or could not be opened.
QString cutShortMovieMessage(const QString& movieFile)
{
    QFile f;
    if (!Platform::openPlainFile(f, movieFile))
        return QString();
    const QByteArray head = f.read(8);
    if (head.size() < 8 || !head.startsWith("RIFF"))
        return QString();
    // The size is stored with its lowest byte first: 10 27 00 00 in hex is 0x2710, or 10000. The
    // uchar casts keep bytes of 0x80 and above from turning negative.
    const quint32 declared = quint32(uchar(head[4])) | quint32(uchar(head[5])) << 8 | quint32(uchar(head[6])) << 16
                             | quint32(uchar(head[7])) << 24;
    // The declared size leaves out the 8 header bytes, so 10000 needs a file of 10008; one of 9000
    // is reported. The sum is made in 64 bits, as it could overflow 32.
    if (qint64(declared) + 8 <= f.size())
        return QString();
    return QStringLiteral("The movie %1 is damaged (cut short): it plays only as far as it goes.")
        .arg(QFileInfo(movieFile).fileName());
}

void setMediaEngineFactory(std::function<std::unique_ptr<MediaEngine>(QObject*)> f)
{
    factory() = std::move(f);
}

// Runs a nested event loop, so other handlers of the program can run before this returns. Failures
// that setUrl finds itself send no signal and are caught by the test of failed().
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
    // Any openStateChanged leaves the loop, so the state is checked again each time. The
    // single-shot timer is inactive once it has fired, which ends the waiting.
    while (engine.openState() != MediaEngine::kMediaOpen && !engine.failed() && limit.isActive())
        loop.exec();
    return engine.openState() == MediaEngine::kMediaOpen;
}

// --- the fake -------------------------------------------------------------------------------------------

FakeMediaEngine::FakeMediaEngine(QObject* parent)
    : MediaEngine(parent)
{
    // Lets a test reach the engine created most recently, even when other code made it.
    last = this;
}

// Decides at once and sends no signal. With neverOpen the engine is neither open nor failed, so
// waitForMediaOpen runs into its time limit; openEverything accepts paths without a file.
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

// Also works from the stopped state, and signals only a real change.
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
    // Rewinds before the state test, so a position set while stopped goes back to 0 as well.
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

// Time passes only through this call. At 4900 of 5000 ms, advancing by 200 reaches the end: the
// position returns to 0, the state becomes Stopped and the change is signalled.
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
