#pragma once
// The say-the-sentence window: the learner says one sentence, the recogniser decides whether it was
// said. Opened modally by the role plays whenever it is the learner's turn. A recognised sentence
// closes it with a green mark; a miss shows a red mark and it listens again. In record mode the
// learner records over the model's length and plays it back.
#include <QDialog>
#include <QList>
#include <QPoint>
#include <functional>
#include <memory>

class QLabel;
class QTextEdit;
class Button;
class QPushButton;
class QCheckBox;
class QTimer;
class SR;
namespace Audio {
class MMControl;
class Ticker;
}

class FormSR2 : public QDialog {
    Q_OBJECT
public:
    /// What the window asks of others (the page window and the movie player fill them in).
    struct Hooks {
        /// FormMain.PlayaFile: plays a file or its From..To segment (ms as text), waiting when asked.
        std::function<void(const QString& file, const QString& from, const QString& to, bool wait)> playaFile;
        /// FormMain.GetCnCRolePlay of the page shown.
        std::function<QString(const QString& soundName)> getCnCRolePlay;
        /// Closes the role-choice window of a page role play.
        std::function<void()> unloadRolePlayStart;
        /// FormPlayMovieWMP2.PlayaPartofMovie (movie role play).
        std::function<void()> playPartOfMovie;
        /// The newer movie player's position (ms) and its pause, for TimerMovie2.
        std::function<int32_t()> moviePositionMs;
        std::function<void()> pauseMovie;
        /// Design mode's add-to-dictionary button: the movie script word list, shown modally.
        std::function<void(QWidget* owner)> addToScriptDictionary;
        /// A sentence with the words of that list replaced as movie role play replaces them.
        std::function<QString(const QString& sentence)> replaceScriptWords;
    };
    static Hooks& hooks();

    explicit FormSR2(QWidget* parent = nullptr);
    ~FormSR2() override;

    /// Opens the window modally over owner with what the opener set in the program state.
    static void showModal(QWidget* owner);
    /// The window open now (nullptr when none); tests drive it through this.
    static FormSR2* current();

    int FillSREngineListBox(QWidget* list);
    static QString Mytimeformat(float seconds);
    void PlayMyVoice();
    void RecordaFile(const QString& FileName);
    void EndTHisForm();
    void SetGage(float TimePassed);
    void printgage(int width);
    void StartRecording();
    void StopRecording();
    void SetPicturesToControls();
    void MyButtons_Click(int Index);
    void MyButtonMute_Click();
    void MyButtonYesNo_Click();
    /// "Add Selected To Dic": the author edits the movie script word list; the sentence and the
    /// phrases heard are rewritten with it and the recogniser starts again on them.
    void CmdAddToDic_Click();
    void TimerRecord_Timer();
    /// TimerMovie2: while on, pauses the movie once it is past PlayLastPosition, then goes off.
    void startTimerMovie2();
    void TimerMovie2_Timer();
    QTimer* TimerMovie2 = nullptr;

    /// The model's length D in seconds: the segment's, else the whole model sound's.
    float modelLength() const { return m_modelLength; }
    SR* recogniser() const { return Mysr.get(); }
    /// The learner recording's full path.
    QString recordingPath() const;
    bool recordTimerActive() const;

    QTextEdit* TextSentence = nullptr;
    QLabel* PictureRecognized = nullptr;
    QLabel* PictureGage = nullptr;
    QLabel* LabelTimer = nullptr;
    QLabel* LabelTotaTime = nullptr;
    QLabel* LabelSec = nullptr;
    QLabel* LabelSpeechreco = nullptr;
    QList<Button*> MyButtons;
    Button* MyButtonMute = nullptr;
    Button* MyButtonYesNo = nullptr;
    QPushButton* CmdRecordVoice = nullptr;
    QPushButton* cmdplay = nullptr;
    QPushButton* CmdAddToDic = nullptr;
    QCheckBox* Check1 = nullptr;
    /// The mark shown now: "non_rec", "Green_rec" or "Red_rec".
    QString recognizedMark;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void changeEvent(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void Form_Load();
    void Form_Unload();
    void Mysr_Hypothesis(const QString& Phrase, qint64 audioSizeTime);
    void Mysr_PhraseRecognized(const QString& Phrase);
    void Mysr_PhraseFalseRecognized(const QString& Phrase);
    void TextSentence_Change();
    void showMark(const QString& name);
    /// Puts the take in place of the learner's recording; with a failure (or nothing recorded) the
    /// old recording stays and the learner is told.
    void commitRecording(const QString& failure);

    std::unique_ptr<SR> Mysr;
    /// The window's recorder and player of her voice: it ends with the window, on the sound device
    /// the window opened with.
    std::unique_ptr<Audio::MMControl> m_recorder;
    std::unique_ptr<Audio::Ticker> TimerRecord;
    QString m_keptText;
    QString m_recordingTemp;
    QPixmap m_background;
    QPoint m_dragStart;
    float m_elapsed = 0, m_remaining = 0, m_modelLength = 0;
    bool m_activated = false, m_ending = false, m_unloaded = false;
};
