#pragma once
// The movie player as the module qtmedia/ (modules/libquenda-qtmedia.so) offers it over Qt
// Multimedia's QMediaPlayer, so that Qt Multimedia is loaded when a movie is first opened, not at
// every start. Plain interfaces, header-only: the module shares no code with the program, whose
// media engine (MediaEngine.cpp) keeps the open state and the signals on its side.
#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace Movies {

/// What the player tells; each may be left empty.
struct MoviePlayerEvents {
    std::function<void()> loaded;       ///< the media is open (loaded, or buffering to play)
    std::function<void()> invalid;      ///< the media cannot be decoded
    std::function<void()> error;        ///< the player met an error (before or after opening)
    std::function<void()> stateChanged; ///< playing, paused or stopped changed
    std::function<void(const QImage&)> frame; ///< a decoded picture, converted on the processor
};

class MoviePlayer {
public:
    enum State { Stopped, Playing, Paused };
    virtual ~MoviePlayer() = default;
    /// A full path to a local file; an empty one releases the media.
    virtual void setSource(const QString& path) = 0;
    virtual void play() = 0;
    virtual void pause() = 0;
    virtual void stop() = 0;
    virtual State state() const = 0;
    virtual qint64 positionMs() const = 0;
    virtual void setPositionMs(qint64 ms) = 0;
    virtual qint64 durationMs() const = 0;
    /// The picture size the media says it has (invalid when it says none).
    virtual QSize resolution() const = 0;
    /// 0..1.
    virtual void setVolume(float volume) = 0;
    virtual void setMuted(bool muted) = 0;
    virtual bool muted() const = 0;
};

class MoviePlayers {
public:
    virtual ~MoviePlayers() = default;
    /// A new player; without `withSound` it plays no sound at all and keeps time by its pictures.
    virtual std::unique_ptr<MoviePlayer> create(bool withSound, MoviePlayerEvents events) = 0;
    /// What the books' movies are made of (AVI, Windows Media) and the player cannot decode, named
    /// for a person; empty when it decodes them all.
    virtual QStringList missingDecoders() const = 0;
};

/// The module and its entry: `MoviePlayers* quendaMoviePlayers()`, one object for the whole run.
inline constexpr char kMoviePlayersModule[] = "qtmedia";
inline constexpr char kMoviePlayersEntry[] = "quendaMoviePlayers";

} // namespace Movies
