#pragma once
// The text-to-speech settings window: voice, rate, volume and output format, tried on a sample
// sentence and kept as the options "VoiceCB", "FmtCB", "VoiceRate" and "VoiceVolume".
#include "audio/TextToSpeech.h"

#include <QDialog>

#include <memory>

class QComboBox;
class QLabel;
class QPushButton;
class QSlider;

class FormTextToSpeechSetting : public QDialog {
    Q_OBJECT
public:
    explicit FormTextToSpeechSetting(QWidget* parent = nullptr);
    ~FormTextToSpeechSetting() override;

    /// Runs the load; false (after the message) when no voice could be made: the window then closes.
    bool Form_Load();

    QLabel* LabelTxt = nullptr;
    QPushButton* SpeakBtn = nullptr;
    QComboBox* VoiceCB = nullptr;
    QSlider* RateSldr = nullptr;
    QSlider* VolumeSldr = nullptr;
    QComboBox* FormatCB = nullptr;
    QPushButton* CmdOk = nullptr;
    QPushButton* CmdCancel = nullptr;

    Audio::TextToSpeech* voice() const { return Voice.get(); }

    void SpeakBtn_Click();
    void VoiceCB_Click();
    void FormatCB_Click();
    void RateSldr_Scroll();
    void VolumeSldr_Scroll();
    void CmdOk_Click();
    void CmdCancel_Click();

    /// Opens the window modally over the owner (the settings window's button).
    static void showModal(QWidget* owner);

private:
    void FillFormatList();
    void AddFormatItem(const QString& name, int code);

    std::unique_ptr<Audio::TextToSpeech> Voice;
    int SpeakFlags = 11;
};
