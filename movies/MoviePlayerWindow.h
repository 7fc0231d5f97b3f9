#pragma once
// The two modal movie players. FormPlayMovieWMP2 (newer) and FormPlayMovieWMP (older) share one
// window class: the media picture, transport and player buttons, seek and volume bars, the subtitle
// label under the movie (or the Corvane panel), zoom and language, and in design mode the subtitle
// editor. Where the two differ (the reader, keys, editor saves, mute button, role play) the flag
// `newer` decides. The window object lives for the whole run; each opening builds its controls anew.
#include "movies/MediaEngine.h"
#include "movies/SubtitleFile.h"

#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <memory>

class Button;
namespace Audio {
class MMControl;
}
namespace VoiceCommands {
struct Action;
}
class NewHScrollBar;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace Movies {

/// The movie picture: the engine's frames stretched to fit on black; clicks and focus are reported.
class VideoView : public QWidget {
    Q_OBJECT
public:
    explicit VideoView(QWidget* parent = nullptr);
    void setEngine(MediaEngine* engine) { m_engine = engine; update(); }
signals:
    void clicked();
    void doubleClicked();
    void focusChanged();

protected:
    void paintEvent(QPaintEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void mouseDoubleClickEvent(QMouseEvent*) override;
    void focusInEvent(QFocusEvent*) override;
    void focusOutEvent(QFocusEvent*) override;

private:
    MediaEngine* m_engine = nullptr;
};

class MoviePlayerWindow : public QDialog {
    Q_OBJECT
public:
    explicit MoviePlayerWindow(bool newer, QWidget* parent = nullptr);
    ~MoviePlayerWindow() override;

    /// Loads and shows the window modally on the shared MovieFile and MovieSubtitleFile.
    void showModal();
    /// Builds the controls and runs the load (without showing); false when the movie cannot be played
    /// (the message was shown).
    bool Form_Load();
    void Form_Activate();

    // --- events of the controls, also pressed by code and the voice commands ---
    void MyAudioButtons_Click(int index);
    void MyButtons_Click(int index);
    void Cmdhide_Click();
    void HideSubtitleCorvane_Click();
    void cmdEnglish_Click();
    void CmdEnglishCorvane_Click();
    void Command1_Click(); ///< restore the normal view
    void CmdSave_Click();
    void CmdPrev_Click();
    void CmdNext_Click();
    void CmdStart_Click();
    void CmdEnd_Click();
    void CmdPlay_Click();
    void CmdShiftTime_Click();
    void Command2_Click();
    void TimerMovie_Timer();
    void CheckProgramandChangeMovieSize();
    /// The older player's role-play button (design mode): the movie's speakers to the role choice.
    void CmdRolePlay_Click();
    /// ":" then every speaker of the lines once (trimmed, letter case ignored), each followed by ",".
    QString speakerList() const;
    void BandEffect(const QString& frame);

    // --- movie role play (newer player) ---
    void ButtonRolePLay_Click();
    /// Ends movie role play: button back to its start look, markers and character picture gone.
    void RolePlayStop();
    void DisableRolePlay();
    /// The role-play step for role line `line` of SubtitleLines (speak or play the recording).
    void RolePlayStep(int line);
    /// The speech window's model button: line LastRoleLine of the movie, stopped at its end.
    void PlayaPartofMovie();
    /// The sentence made speakable: design mode looks its words up in the movie script word list.
    QString ReplaceWordsFromScriptDictionary(const QString& sentence) const;
    static QString CearTextCompletly(const QString& word);
    void ImageTag_Click(int marker);
    /// The tag menu: 0 "Play MyVoice", 1 "Play Main Scene", 2 "Delete Tag" (does nothing).
    void PopupEvents(int index);
    /// True when line `line` belongs to the chosen role (roleText "All" or the line's speaker).
    bool isRoleLine(int line) const;
    /// The learner's recording of a line: "<movie base>_<start>.wav" (no folder; "" when unsafe).
    QString recordingName(int line) const;

    QString GetCaption(int line);
    void setCheckEnglish(int value);

    // --- state (lives with the window object) ---
    bool newer() const { return m_newer; }
    QList<SubtitleLineRecord> SubtitleLines{SubtitleLineRecord{}};
    QList<SubtitleLineRecord> MovieTitleWords;
    int CurrentLine = 0;
    int LineCursor = 0;
    bool BandUp = false;
    bool NoSubtitles = false;
    bool SubtitlesLoaded = false;
    bool NotSaving = true;
    bool Zoomed = false;
    bool FullView = false;
    /// True while the movie picture fills the screen (content generation 1).
    bool fullScreen() const;
    int LastMouseButton = 0;
    bool SeekOnStep = false;
    bool MovieRolePlayOn = false;
    bool SegmentPlaying = false;
    int LastRoleLine = -1;
    int TagMarkerIndex = 0;
    /// ExchangeObject.Text of movie role play: the speaker list to the role choice, then the role.
    QString roleText;
    int CheckEnglish = 0;
    QString plainSubtitleFile; ///< the design-mode file that was read (the editors write it)
    bool userMute = false;     ///< the learner's mute button
    bool roleMute = false;     ///< the role play's mute
    bool failedWriteReported = false;
    int bandFramesShown = 0;   ///< how often BandEffect painted (tests)
    QString lastBandFrame;

    // --- controls (built at every opening) ---
    MediaEngine* engine() const { return m_engine.get(); }
    VideoView* MediaPlayer1 = nullptr;
    QList<Button*> MyAudioButtons;
    QList<Button*> MyButtons;
    NewHScrollBar* HScrollMovie = nullptr;
    NewHScrollBar* HScrollShuttle = nullptr;
    QLabel* TextBoxTranslate = nullptr;
    QLabel* TextBoxTranslateCorvane = nullptr;
    QLabel* PictureSubTitle = nullptr;
    Button* CmdEnglishCorvane = nullptr;
    Button* HideSubtitleCorvane = nullptr;
    QPushButton* CmdHide = nullptr;
    QPushButton* cmdEnglish = nullptr;
    QPushButton* CmdMin = nullptr;
    QLabel* LabeMovieTitle = nullptr;
    QLabel* LabelTimer = nullptr;
    QLabel* pictureBandEffect = nullptr;
    Button* ButtonRolePLay = nullptr;
    QList<QLabel*> ImageTag;      ///< the role's line markers on the seek bar (tag: line index)
    QPixmap PictureTagRed, PictureTagGray;
    QLabel* ImagePersonaj = nullptr; ///< the chosen character (the role choice fills it)
    QPlainTextEdit* TextEnglish = nullptr;
    QPlainTextEdit* TextFarsi = nullptr;
    QLineEdit* TextStart = nullptr;
    QLineEdit* TextEnd = nullptr;
    QLineEdit* TextPos = nullptr;
    QLineEdit* TextDelay = nullptr;
    QPushButton* CmdStart = nullptr;
    QPushButton* CmdEnd = nullptr;
    QPushButton* CmdPrev = nullptr;
    QPushButton* CmdNext = nullptr;
    QPushButton* CmdSave = nullptr;
    QPushButton* CmdPlay = nullptr;
    QPushButton* CmdShiftTime = nullptr;
    QPushButton* CmdRolePlay = nullptr;
    QPushButton* CmdMovieScriptDic = nullptr; ///< design mode, newer player: the movie script word list
    QPushButton* Command2 = nullptr;          ///< design mode, newer player: the subtitle game
    QCheckBox* CheckReadonly = nullptr;
    QCheckBox* CheckMovieUpdate = nullptr;
    QLabel* Label2 = nullptr;
    QList<QLabel*> LabelF;
    QTimer TimerMovie;
    QString cmdHideTag;      ///< Corvane: "Show Subtitle" / "Hide Subtitle"
    QString mediaPlayerTag;  ///< Corvane zoom state: "" or "zoom"

    bool corvane() const;
    bool pack5() const;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void changeEvent(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    void buildControls();
    void buildRolePlayControls();
    /// Registers the player's spoken words (window id 21) and makes this player the one they press.
    void offerSpokenWords();
    void voiceAction(const VoiceCommands::Action& a);
    void placeMarkers();
    void installSpeechHooks();
    Audio::MMControl& recordPlayer();
    void applyLook();
    void placeEditor();
    void readSubtitles();
    void fillBoxes(int line);
    void showCaption(const QString& text);
    void storeBoxes(bool previousStep);
    void saveFile(bool storeBoxesFirst, bool report);
    void step(bool next);
    void zoom();
    void applyMute();
    void setCheckReadonly(bool ticked);
    void CheckReadonly_Click();
    void onPlayState(int state);
    void releaseControls();
    /// False before the first opening's controls exist and after a failed load released them.
    bool built() const { return MediaPlayer1 != nullptr; }
    void enterFullScreen();
    void leaveFullScreen();
    int labelHeight() const;
    int backgroundHeight() const;
    int backgroundWidth() const;
    bool editorHasFocus() const;

    bool m_newer;
    std::unique_ptr<MediaEngine> m_engine;
    QPixmap m_bandPicture;
    QPoint m_drag;
    bool m_loaded = false;
    bool m_restartingMovie = false; ///< the role play's own stop and play of the movie
    bool m_stopPressed = false;     ///< the stop report that comes is the Stop button's, not the movie's end
    bool m_clickEndsDoubleClick = false;
    bool m_sizePending = false;     ///< the picture size was unknown at load: the first picture decides the zoom
    QRect m_playerGeometry;         ///< the movie picture's place before the full screen of generation 1
    bool m_keyFromEditor = false; ///< the key being handled was typed into an edit box
};

/// The players of the run (made at first use).
MoviePlayerWindow& FormPlayMovieWMP2();
MoviePlayerWindow& FormPlayMovieWMP();
/// Drops both (tests start each case afresh).
void resetMoviePlayers();

/// Puts the movie player, Flash viewer and tutorial movie hooks of core/Services.h in place.
void installMovieWindows();
/// A sentence with the words of the movie script word list replaced (design mode), or with the
/// learners' fixed spoken forms of numbers and marks.
QString replaceScriptWords(const QString& sentence);

} // namespace Movies
