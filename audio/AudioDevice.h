#pragma once
// The audio device layer's two faces.
//
// MMControl behaves like the multimedia control: set properties, then send a command by name
// ("open", "Close", "Play", "Pause", "Stop", "Seek", "Record", "Save"; case ignored). From and To
// (milliseconds) apply to the next command only. The file is decoded to PCM when opened, so a segment
// starts and stops on the exact sample of its From and To. While a file is open, StatusUpdate comes
// every UpdateInterval ms; Done comes when a playback reaches its end (and after a timed recording).
// Mode: 524 not open, 525 stopped, 526 playing, 527 recording, 529 paused.
//
// MediaPlayer behaves like the media-player control: setting URL opens the file and starts it;
// openState 13 = open; playState 1 stopped, 2 paused, 3 playing, 8 ended; positions in seconds.
#include "audio/Pcm.h"

#include <QObject>
#include <QString>

#include <memory>

namespace Audio {

class PcmInput;
class PcmOutput;
class Ticker;

namespace Mci {
inline constexpr int32_t NotOpen = 524;
inline constexpr int32_t Stopped = 525;
inline constexpr int32_t Playing = 526;
inline constexpr int32_t Recording = 527;
inline constexpr int32_t Paused = 529;
} // namespace Mci

class MMControl : public QObject {
    Q_OBJECT
public:
    explicit MMControl(QObject* parent = nullptr);
    ~MMControl() override;

    QString DeviceType = QStringLiteral("WaveAudio");
    QString FileName;
    bool Wait = false;
    bool Notify = false;
    bool Shareable = false;
    int32_t TimeFormat = 0; ///< milliseconds; the only format used

    int32_t UpdateInterval() const { return m_updateInterval; }
    void setUpdateInterval(int32_t ms);
    int32_t From() const { return m_from; }
    void setFrom(int32_t ms);
    int32_t To() const { return m_to; }
    void setTo(int32_t ms);

    int32_t Mode() const { return m_mode; }
    int32_t Length() const;
    int32_t Position() const;
    /// 0 after a command that worked; otherwise an error number, with ErrorMessage saying why.
    int32_t Error() const { return m_error; }
    QString ErrorMessage() const { return m_errorMessage; }
    /// The last "open" found its file but no sound in it (cut short or otherwise damaged).
    bool FileDamaged() const { return m_fileDamaged; }

    /// Runs one command (the control's Command property).
    void setCommand(const QString& command);
    /// The decoded sound of the open file (empty when nothing is open).
    std::shared_ptr<const PcmBuffer> sound() const { return m_pcm; }

    friend void applyWaveOutVolume();

signals:
    void StatusUpdate();
    void Done(int32_t NotifyCode);

private:
    void open();
    void close();
    void play();
    void pause();
    void stop();
    void seek();
    void record();
    void save();
    void tick();
    void playbackFinished();
    void collectRecording();
    void fail(int32_t code, const QString& message);
    int64_t positionFrame() const;
    int64_t frameAt(int32_t ms) const;
    void restartTicker();

    std::shared_ptr<PcmBuffer> m_pcm;
    std::unique_ptr<PcmOutput> m_output;
    std::unique_ptr<PcmInput> m_input;
    std::unique_ptr<Ticker> m_ticker;
    int32_t m_mode = Mci::NotOpen;
    int32_t m_updateInterval = 0;
    int32_t m_from = 0, m_to = 0;
    bool m_fromSet = false, m_toSet = false;
    int64_t m_position = 0;      ///< frame, when not playing
    int64_t m_playFirst = 0;     ///< frame where the current playback started
    int64_t m_playEnd = 0;       ///< frame where it ends
    int64_t m_recordEnd = -1;    ///< frame where a timed recording stops
    int m_fileBits = 16;
    int32_t m_error = 0;
    QString m_errorMessage;
    bool m_fileDamaged = false;
};

class MediaPlayer : public QObject {
    Q_OBJECT
public:
    explicit MediaPlayer(QObject* parent = nullptr);
    ~MediaPlayer() override;

    QString URL() const { return m_url; }
    /// Opens the file and starts it from the beginning; an empty URL closes.
    void setURL(const QString& url);
    int32_t openState() const { return m_openState; }
    int32_t playState() const { return m_playState; }
    /// The last URL named a file with no sound in it (cut short or otherwise damaged).
    bool FileDamaged() const { return m_fileDamaged; }
    /// currentMedia.duration in seconds (0 until a file is open).
    double duration() const;
    // controls
    void play();
    void pause();
    void stop();
    double currentPosition() const;
    void setCurrentPosition(double seconds);
    void close();

    friend void applyWaveOutVolume();

signals:
    void PlayStateChange(int32_t NewState);

private:
    void setPlayState(int32_t state);
    void startAt(int64_t frame);
    int64_t positionFrame() const;

    QString m_url;
    std::shared_ptr<PcmBuffer> m_pcm;
    std::unique_ptr<PcmOutput> m_output;
    int32_t m_openState = 0;
    int32_t m_playState = 0;
    int64_t m_position = 0;
    int64_t m_playFirst = 0;
    bool m_fileDamaged = false;
};

/// Applies the wave-out volume to every output now sounding (the device volume acts at once).
void applyWaveOutVolume();

/// Stops every player that plays, pauses or records (MMControl "Stop", MediaPlayer stop); what is
/// open stays open. The program calls it before it ends (Services::hooks().stopAudio).
void stopEveryPlayer();

} // namespace Audio
