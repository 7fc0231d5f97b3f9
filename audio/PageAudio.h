#pragma once
// Page audio: the sound of a clicked sound object or script line on one of the two page players, the
// audio bar's logic, the playback progress and the highlighting of the script line being spoken.
// This is the page window's audio half without any window: the page window owns one PageAudio,
// forwards its clicks, keys and bar events to it, and shows `bar()` on its own skinned controls. PageAudio
// reaches the page through the hooks of Services::hooks().pageAudio.
#include "audio/MMControls.h"
#include "core/Services.h"

#include <QObject>
#include <QPolygon>
#include <QRect>

#include <memory>

namespace Audio {
class Ticker;
}

/// What the audio bar shows.
struct AudioBarState {
    int16_t ButtonAudioValue[3] = {0, 0, 0}; ///< play, pause, stop: 1 = pressed
    bool ButtonAudioVisible = false;         ///< ButtonAudio (0..2)
    bool ButtonAudioFVisible = false;        ///< ButtonAudioF (0..1)
    int32_t HScrollMin = 0, HScrollMax = 1, HScrollValue = 0; ///< position bar, whole seconds
    bool HScrollEnabled = false, HScrollVisible = false;
    QString LabelPos;                        ///< position caption
    int32_t Volume = 0;                      ///< 0 (top, loudest) .. VolumeMax
    int32_t VolumeMax = 32767;
    QString VolumePicture;                   ///< resource bitmap of the volume level
};

class PageAudio : public QObject {
    Q_OBJECT
public:
    explicit PageAudio(QObject* parent = nullptr);
    ~PageAudio() override;

    FormMMControls& mmControls() { return m_mm; }
    FormWindowsMediaPlayerControl& mediaPlayerHost() { return m_wmp; }
    const AudioBarState& bar() const { return m_bar; }

    // Variables of the page window that page audio shares.
    int16_t LastPlayedObject = -1;
    int16_t CurrentObjectIndex = -1;
    bool FastNavigateForward = false;
    bool AudioPositionDragging = false;
    bool WmpSegmentPending = false;
    int32_t WmpSegmentEndMs = 0;
    bool TimerRolePlayEnabled = false; ///< a timed recording runs: PlayaFile plays nothing
    QRect Shape1;                      ///< the hidden shape over the last highlighted rectangle

    /// The page window's load: bar hidden, highlights reset, the media-player timer on when the
    /// multimedia control is not used, the volume bar from the device volume.
    void loadPageWindow();
    /// The page window's unload: the page player is closed.
    void unloadPageWindow();
    /// Closes the page player of the learner's setting: the multimedia control, or the media player
    /// under "Using Sound Control 2".
    void closePagePlayer();
    /// The page window's press on sound object or script line i, after the content disc was located:
    /// closes what the page player holds (not every road below opens over it), lights a newly
    /// pressed script line at once, and then, unless the press looks up a dictionary word (the page
    /// window does that and the result is false), names the clicked sound, plays and sets the bar.
    bool PressSoundObject(int16_t i, int16_t Shift, bool dictionaryWord, int16_t& FlagMediaPlayer);
    /// Every page change (the page window's SetPagebutton): stop pressed from code.
    void pageChanged();
    /// After a sound was started: the position bar's range is the open sound's length in whole
    /// seconds (at least 1 for a sound of any length), and with a length the bar and buttons show.
    void setBarMaxFromPlayer(bool mediaPlayer);

    void PlaySoundWhenClickOnScriptObject(int16_t i, int16_t& FlagMediaPlayer, int16_t Shift);
    void ButtonAudio_MouseDown(int16_t Index, int16_t Button);
    void ButtonAudio_Click(int16_t Index);
    void ButtonAudioF_MouseDown(int16_t Index);
    void ButtonAudioF_MouseUp(int16_t Index);
    void HScrollAudio_MouseDown(int32_t value);
    void HScrollAudio_MouseMove(int32_t value);
    void HScrollAudio_MouseUp(int32_t value);
    void Volume_Change(int32_t value);
    void Volume2_Change(int32_t value);
    /// Space, Left and Right for the page player; True when the key was used.
    bool Form_KeyDown(int key, bool typingInTextBox);

    void FillAudioRect(int16_t i, int32_t BackColor);
    static bool CheckHighLighted(const QList<int16_t>& list, int16_t i);
    void FillAudioRectRolePlay(int32_t AudioFrom, int32_t AudioTo, int32_t BackColor);
    /// Closes the page player, highlights the line of the model segment and plays object
    /// CurrentObjectIndex.
    void PlayAVoice();
    /// The waveform of a segment of a sound in PictureGraph (converted to PCM once per sound).
    void MakeGraphWaveFile(const QString& WaveFile, int32_t AudioFrom, int32_t AudioTo);
    /// Design aid: the waveform of script line i drawn into the page just above the line.
    void MakeGraphOnSoundScript(int16_t i);
    QImage PictureGraph{300, 60, QImage::Format_RGB32}; ///< the page window's hidden waveform picture
    QString LastGraphSoundName; ///< the sound last converted for a waveform

    /// Plays a file or a segment of it on the learner-file player; with WaitFlag returns after it.
    void PlayaFile(const QString& filename, const QString& AudioFrom, const QString& AudioTo, int16_t WaitFlag);
    /// Records the learner's voice for the model segment AudioFrom..AudioTo of CurrentSoundName, on
    /// the learner-file recorder over a copy of the template "Sample44k.wav": the file is
    /// "<CurrentSoundName less its extension>_<AudioFrom>.wav" in the learner's folder. Records for
    /// RecordTimeFactor times the segment (kDefaultRecordTimeFactor while the factor is not set)
    /// and returns when the recording has ended and is saved: by the timer, or by the audio bar's
    /// stop. FileName is not used. Returns the recording's path, empty when nothing was recorded.
    QString RecordaFile(const QString& FileName, int32_t AudioFrom, int32_t AudioTo);
    /// The end of a timed recording: saved, closed, timer off.
    void TimerRolePlay_Timer();
    /// How much longer than the model segment a learner's recording runs when nothing set the factor.
    static constexpr float kDefaultRecordTimeFactor = 1.5f;
    /// Plays a segment of the page player's file, its ends as a script line stores them (ms as
    /// text): "open", From, To, "Play"; each call replaces what played before.
    void PlayPagePlayerSegment(const QString& from, const QString& to);

    // Handlers of the players and timers.
    void MMControl1_StatusUpdate();
    void MMControl1_Done();
    void MMControl1_Reset();
    void WindowsMediaPlayer1_PlayStateChange(int32_t NewState);
    void TimerWindowsMediaPlayer_Timer();
    void TimerFastNavigate_Timer();

    /// The highlight area of a script line on the visible page (rotated in edition 24).
    static QPolygon highlightArea(const Services::PageSoundObject& o, QPoint scroll);
    /// The highlight colour (a VB colour, &HBBGGRR) and whether it is ORed (True) or ANDed.
    static int32_t highlightColour(const Services::PageSoundObject& o, int32_t BackColor, bool* merge);

signals:
    /// The bar's state changed: the bar repaints.
    void audioBarChanged();

private:
    void highlightPlayingLines(int32_t p, bool mciRoad);
    void hideBar();
    void pressButton(int16_t index);
    double mciFactor(const QString& path, bool alwaysScale) const;
    QString extractSound(const QString& name);
    /// Names the page sound `name` to the learner as damaged when the player found no sound in the
    /// file extractSound gave (extractSound itself names a damaged archive).
    void tellDamagedSound(const QString& name, bool openedDamaged) const;
    QString m_soundArchive; ///< the file name of the archive the last page sound came from
    void startTimers();

    FormMMControls m_mm;
    FormWindowsMediaPlayerControl m_wmp;
    Audio::MMControl m_simplePlayer; ///< the system's simple playback (edition 14 sentence sounds)
    AudioBarState m_bar;
    std::unique_ptr<Audio::Ticker> m_fastTimer;
    std::unique_ptr<Audio::Ticker> m_wmpTimer;
    std::unique_ptr<Audio::Ticker> m_rolePlayTimer; ///< TimerRolePlay: the end of a timed recording
};

namespace Module1 {
/// The name of the edition-22 book whose script lines play without position scaling.
inline const QString Edition22UnscaledBook = QStringLiteral("R1");
} // namespace Module1
