#pragma once
// The media-player control the movie windows drive: address, open state (13 = open), play state
// (1 stopped, 2 paused, 3 playing), position and duration in seconds, volume 0..100, mute, picture
// size, and the decoded frames. The program's engine runs on the movie player of the module of
// MoviePlayers.h (QMediaPlayer with a QVideoSink); tests put a fake with a virtual clock in its place
// through setMediaEngineFactory().
#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>
#include <functional>
#include <memory>

namespace Movies {

class MediaEngine : public QObject {
    Q_OBJECT
public:
    enum PlayState { Stopped = 1, Paused = 2, Playing = 3, ScanForward = 4 };
    static constexpr int kMediaOpen = 13;

    using QObject::QObject;
    ~MediaEngine() override = default;

    /// An empty address releases the media.
    virtual void setUrl(const QString& path) = 0;
    virtual QString url() const = 0;
    virtual int openState() const = 0;
    /// True once the media failed to open (missing, unreadable or undecodable).
    virtual bool failed() const = 0;
    /// Why no media can open at all (the program's movie module is missing); empty otherwise.
    virtual QString error() const { return {}; }
    virtual int playState() const = 0;
    virtual void play() = 0;
    virtual void pause() = 0;
    virtual void stop() = 0;
    virtual double currentPosition() const = 0; ///< seconds
    virtual void setCurrentPosition(double seconds) = 0;
    virtual double duration() const = 0; ///< seconds
    virtual QSize pictureSize() const = 0;
    virtual void setVolume(int volume) = 0; ///< 0..100, times the wave-out level
    virtual int volume() const = 0;
    virtual void setMute(bool mute) = 0;
    virtual bool mute() const = 0;
    /// The last decoded picture (null before the first).
    virtual QImage frame() const = 0;

signals:
    void playStateChanged(int state);
    void openStateChanged(int state);
    void frameChanged();
};

/// A new engine for a window (the program's QMediaPlayer engine unless a test set a factory).
std::unique_ptr<MediaEngine> createMediaEngine(QObject* parent = nullptr);
/// The program's engine, on the movie player of the program module `module` (nullptr: the program's
/// own, MoviePlayers.h; tests name one that is not there).
std::unique_ptr<MediaEngine> makeQtMediaEngine(QObject* parent = nullptr, const char* module = nullptr);
/// Replaces the engine factory; an empty function restores the program's engine.
void setMediaEngineFactory(std::function<std::unique_ptr<MediaEngine>(QObject*)> factory);

/// What a window tells when `movieFile` does not open in `engine`.
QString cannotPlayMessage(const MediaEngine& engine, const QString& movieFile);
/// What the books' movies are made of and the movie player cannot decode (named for a person),
/// empty when it decodes them all, when a test's engine stands in, or when the player's module is
/// missing (the player names that itself).
QStringList moviePlayerMissingDecoders();
/// What a window tells when `movieFile` opened but is cut short: a RIFF movie (AVI) shorter than
/// its header says, which plays only as far as it goes. Empty for any other file.
QString cutShortMovieMessage(const QString& movieFile);

/// Waits, letting window events run, until the media is open; false when it failed or did not open
/// within the time-out.
bool waitForMediaOpen(MediaEngine& engine, int timeoutMs = 10000);

/// The engine of tests: media "open" at once when the file exists (or every address when
/// `openEverything`), a duration and picture size set by the test, and a clock moved by advance().
class FakeMediaEngine : public MediaEngine {
    Q_OBJECT
public:
    explicit FakeMediaEngine(QObject* parent = nullptr);
    void setUrl(const QString& path) override;
    QString url() const override { return m_url; }
    int openState() const override { return m_open ? kMediaOpen : 0; }
    bool failed() const override { return m_failed; }
    int playState() const override { return m_state; }
    void play() override;
    void pause() override;
    void stop() override;
    double currentPosition() const override { return m_posMs / 1000.0; }
    void setCurrentPosition(double seconds) override;
    double duration() const override { return m_durationMs / 1000.0; }
    QSize pictureSize() const override { return m_size; }
    void setVolume(int volume) override { m_volume = volume; }
    int volume() const override { return m_volume; }
    void setMute(bool mute) override { m_mute = mute; }
    bool mute() const override { return m_mute; }
    QImage frame() const override { return m_frame; }

    /// Moves the clock while playing; at the end the media stops and rewinds as a player does.
    void advance(int ms);
    void setPositionMs(int ms) { m_posMs = ms; }
    int positionMs() const { return m_posMs; }

    // what the test sets before the window opens the media
    static inline int nextDurationMs = 20000;
    static inline QSize nextPictureSize{320, 240};
    static inline bool openEverything = false;
    static inline bool neverOpen = false;
    static inline FakeMediaEngine* last = nullptr; ///< the engine made last

private:
    QString m_url;
    bool m_open = false;
    bool m_failed = false;
    int m_state = Stopped;
    int m_posMs = 0;
    int m_durationMs = 0;
    QSize m_size;
    int m_volume = 100;
    bool m_mute = false;
    QImage m_frame;
};

} // namespace Movies
