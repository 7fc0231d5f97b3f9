#pragma once
// Voice commands: the hidden hub window that owns the command recogniser, keeps the registered
// phrase list and the id of the window that registered it, presses that window's buttons when a
// phrase is heard, and shows the assistant, a small figure of our own that speaks through the
// text-to-speech voice.
#include "audio/SR.h"
#include "audio/TextToSpeech.h"
#include "audio/VoiceCommandTable.h"

#include <QLabel>
#include <QAction>
#include <QMenu>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <memory>

class QCheckBox;
class QListWidget;
class QMenu;
class QAction;
class QTimer;

/// The assistant: a frameless topmost window at the screen's top-left corner with the program's own
/// pictures for its animations, a word balloon while it speaks, and the audio-output status.
class VoiceAssistant : public QWidget {
    Q_OBJECT
public:
    explicit VoiceAssistant(QWidget* parent = nullptr);
    ~VoiceAssistant() override;

    /// Speaks a text with the learner's text-to-speech options, showing it in the balloon.
    void Speak(const QString& text);
    void Stop();
    /// "Show", "Confused", "Startlistening", "StopListening" (any other name shows the rest picture).
    void Play(const QString& animation);
    QString animation() const { return m_animation; }
    /// 0 when the output is free, 4 while the figure speaks.
    int AudioOutputStatus() const;

signals:
    void BalloonShow();
    void BalloonHide();
    void Click(Qt::MouseButton button, QPoint globalPos);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    std::unique_ptr<Audio::TextToSpeech> m_voice;
    QLabel* m_balloon = nullptr;
    QString m_animation = QStringLiteral("Show");
};

/// The text-to-speech voice with the options "VoiceCB", "FmtCB", "VoiceRate" and "VoiceVolume"
/// (an empty "FmtCB" is SAFT22kHz16BitMono); nullptr without an engine.
std::unique_ptr<Audio::TextToSpeech> voiceWithLearnerOptions();

class FormVoiceCommand : public QWidget {
    Q_OBJECT
public:
    explicit FormVoiceCommand(QWidget* parent = nullptr);
    ~FormVoiceCommand() override;

    QLabel* LabelPhrase = nullptr;
    QListWidget* List1 = nullptr;
    QCheckBox* Check1 = nullptr;
    QTimer* Timer1 = nullptr;
    QTimer* Timer2 = nullptr;
    QLabel* VisemePicture = nullptr;
    VoiceAssistant* Agent1 = nullptr;
    SR Mysr;
    std::unique_ptr<Audio::TextToSpeech> Voice;

    /// The assistant's voice-command menu of the popup-menu window (items "Hide", "Voice Command",
    /// "Play Voice Command", "Free Dictation"), whose items this window handles.
    QPointer<QMenu> VoiceCommandMenu;
    QPointer<QAction> MicrosoftAgentHide;
    QPointer<QAction> VoiceCommnadCheck;
    QPointer<QAction> PlayVoiceCommand;
    QPointer<QAction> FreeDictation;

    QStringList CommandWords;
    bool MouthImagesLoaded = false;
    int WindowAlpha = 0;
    /// The mouth pictures (index 1..24; index 0 unused).
    QList<QPixmap> MouthImgList;

    void setVoiceCommand(const QString& SRWordCommands, int formName, bool VoiceCommnadEnabled);
    static QString GetFormnameByID(int id) { return VoiceCommands::GetFormnameByID(id); }
    void SetVCtoArray();
    void AddToList(const QString& phrase);
    void AddTagToListbox(const QString& tag);
    void freeDictationStatus(bool flag);
    void SpeakaText(const QString& txt);
    void DoCommand(const QString& phrase, int formId);

    void Mysr_PhraseRecognized(const QString& Phrase);
    void Mysr_PhraseFalseRecognized(const QString& Phrase);
    void Agent1_BalloonShow();
    void Agent1_BalloonHide();
    void Agent1_Click(Qt::MouseButton button, QPoint globalPos);
    void Voice_StartStream();
    void Voice_EndStream();
    void Voice_Viseme(int visemeId);
    void Check1_Click();
    void Timer1_Timer();
    void Timer2_Timer();
    void VoiceCommnadCheck_Click();
    void PlayVoiceCommand_Click();
    void FreeDictation_Click();

    /// The composite picture now shown (face with mouth or eyes).
    QPixmap visemeShown() const { return m_shown; }

private:
    /// The menu's "Voice Command" tick (listening on while the menu is not there).
    bool listeningTicked() const { return !VoiceCommnadCheck || VoiceCommnadCheck->isChecked(); }
    void LoadMouthImages();
    void showComposite(int first, int second);

    QPixmap m_shown;
};

namespace Audio {
/// Puts the voice-command window behind the hooks the other windows call.
void installVoiceCommands();
} // namespace Audio
