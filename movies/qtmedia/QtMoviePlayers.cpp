// QMediaPlayer with a QVideoSink behind the program's MoviePlayer interface.
#include "movies/MoviePlayers.h"
#include "movies/qtmedia/VideoFrameImage.h"

#include <QAudioOutput>
#include <QMediaFormat>
#include <QMediaMetaData>
#include <QMediaPlayer>
#include <QUrl>
#include <QVideoFrame>
#include <QVideoSink>

namespace {

using Movies::MoviePlayer;

// Keeps the player, its audio output and its video sink as members and turns their signals into
// the optional callbacks of m_events. m_events is declared first and so destroyed last: a signal
// raised while the Qt objects go down still finds the callbacks its lambda reads through this.
class QtMoviePlayer : public MoviePlayer {
public:
    QtMoviePlayer(bool withSound, Movies::MoviePlayerEvents events) : m_events(std::move(events))
    {
        // A silent player never gets the audio output: setVolume, setMuted and muted still work on
        // m_audio, but change nothing that is heard.
        if (withSound)
            m_player.setAudioOutput(&m_audio);
        m_player.setVideoSink(&m_sink);
        // Three statuses count as loaded, so one source can report it more than once, say at
        // LoadedMedia and again at BufferedMedia; the receiver must bear the repeat.
        QObject::connect(&m_player, &QMediaPlayer::mediaStatusChanged, &m_player, [this](QMediaPlayer::MediaStatus st) {
            if (st == QMediaPlayer::InvalidMedia)
                tell(m_events.invalid);
            else if (st == QMediaPlayer::LoadedMedia || st == QMediaPlayer::BufferedMedia
                     || st == QMediaPlayer::BufferingMedia)
                tell(m_events.loaded);
        });
        QObject::connect(&m_player, &QMediaPlayer::errorOccurred, &m_player, [this](QMediaPlayer::Error e, const QString&) {
            if (e != QMediaPlayer::NoError)
                tell(m_events.error);
        });
        QObject::connect(&m_player, &QMediaPlayer::playbackStateChanged, &m_player,
                         [this] { tell(m_events.stateChanged); });
        QObject::connect(&m_sink, &QVideoSink::videoFrameChanged, &m_sink, [this](const QVideoFrame& f) {
            if (!f.isValid() || !m_events.frame)
                return;
            m_events.frame(Movies::imageFromVideoFrame(f));
        });
    }
    ~QtMoviePlayer() override
    {
        // Playback ends and the media is dropped while the sink and the audio output, which are
        // destroyed before the player, still exist.
        m_player.stop();
        m_player.setSource(QUrl());
    }

    void setSource(const QString& path) override
    {
        // An empty path unloads: the empty URL makes the player let go of its media. A new path
        // replaces the source but does not start it; play() must follow.
        if (path.isEmpty()) {
            m_player.stop();
            m_player.setSource(QUrl());
        } else {
            m_player.setSource(QUrl::fromLocalFile(path));
        }
    }
    void play() override { m_player.play(); }
    void pause() override { m_player.pause(); }
    void stop() override { m_player.stop(); }
    State state() const override
    {
        switch (m_player.playbackState()) {
        case QMediaPlayer::PlayingState: return Playing;
        case QMediaPlayer::PausedState: return Paused;
        default: return Stopped;
        }
    }
    qint64 positionMs() const override { return m_player.position(); }
    void setPositionMs(qint64 ms) override { m_player.setPosition(ms); }
    qint64 durationMs() const override { return m_player.duration(); }
    // Without a resolution entry in the metadata, as before a movie is loaded, the empty variant
    // gives an invalid QSize, not 0 by 0.
    QSize resolution() const override { return m_player.metaData().value(QMediaMetaData::Resolution).toSize(); }
    void setVolume(float volume) override { m_audio.setVolume(volume); }
    void setMuted(bool muted) override { m_audio.setMuted(muted); }
    bool muted() const override { return m_audio.isMuted(); }

private:
    static void tell(const std::function<void()>& event)
    {
        if (event)
            event();
    }

    Movies::MoviePlayerEvents m_events;
    QMediaPlayer m_player;
    QAudioOutput m_audio;
    QVideoSink m_sink;
};

class QtMoviePlayers : public Movies::MoviePlayers {
public:
    std::unique_ptr<MoviePlayer> create(bool withSound, Movies::MoviePlayerEvents events) override
    {
        return std::make_unique<QtMoviePlayer>(withSound, std::move(events));
    }
    QStringList missingDecoders() const override
    {
        // The backend lists what its installed plug-ins decode. Qt 6.4 leaves some decoders out of
        // that list though they are there (Motion JPEG, the Windows Media container): only what it
        // lists faithfully is asked, AVI (plugins-good) and the Windows Media codecs (libav).
        QMediaFormat any; // its queries are not const in Qt 6.4
        const QList<QMediaFormat::FileFormat> files = any.supportedFileFormats(QMediaFormat::Decode);
        const QList<QMediaFormat::VideoCodec> video = any.supportedVideoCodecs(QMediaFormat::Decode);
        const QList<QMediaFormat::AudioCodec> audio = any.supportedAudioCodecs(QMediaFormat::Decode);
        // One readable name for each format the backend does not list; an empty result means that
        // all three are there.
        QStringList missing;
        if (!files.contains(QMediaFormat::AVI))
            missing << QStringLiteral("AVI");
        if (!video.contains(QMediaFormat::VideoCodec::WMV))
            missing << QStringLiteral("Windows Media Video");
        if (!audio.contains(QMediaFormat::AudioCodec::WMA))
            missing << QStringLiteral("Windows Media Audio");
        return missing;
    }
};

} // namespace

// C linkage keeps the exported name unmangled, so it can be looked up by that name in the built
// library. The static object is made at the first call and stays owned here: callers must not
// delete it.
extern "C" Q_DECL_EXPORT Movies::MoviePlayers* quendaMoviePlayers()
{
    static QtMoviePlayers players;
    return &players;
}
