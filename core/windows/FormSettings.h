#pragma once
// The settings dialog: reads every option when it opens, writes every option on OK, nothing on
// Cancel. Pages: sound control, effects, backup and restore, and (by edition) answer checking and
// speech recognition, and where voice commands are offered, a page of their own.
#include "core/SettingsOptions.h"

#include <QDialog>
#include <QPointer>
#include <QStringList>
#include <array>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTextBrowser;
class TabButton;

class FormSettings : public QDialog {
    Q_OBJECT
public:
    explicit FormSettings(QWidget* parent = nullptr);

    /// The help page the window holds (right-to-left Farsi HTML, numeric character references).
    static QString HelpPageText();
    /// The number of tabs for the running edition: 3, 4 with answer checking, 5 with speech, 6 when
    /// voice commands are offered as well.
    static int TabCount();
    /// The window's own spoken phrases followed by those of page (1-based).
    QString VoicePhrases(int page) const;
    int CurrentPage() const { return m_page; }
    /// The help window opened by CmdHelp, while it is open.
    QWidget* HelpWindow() const;

    // Controls, named as the window's design names them.
    TabButton* TabButton1 = nullptr;
    QGroupBox* FrameSoundControl = nullptr;
    std::array<QRadioButton*, 2> OptionSoundControl{};
    QGroupBox* FrameTransition = nullptr;
    std::array<QRadioButton*, 2> OptionTransition{};
    std::array<QRadioButton*, 2> OptionBlackback{};
    std::array<QRadioButton*, 2> OptionPagePreview{};
    QComboBox* ComboPrevPrecent = nullptr;
    std::array<QRadioButton*, 2> OptionInternetOnStartup{};
    QLabel* LabelInternetOnStartup = nullptr;
    std::array<QRadioButton*, 2> OptionWindowsfontEncoding{};
    QGroupBox* FrameBackup = nullptr;
    QPushButton* CmdBackup = nullptr;
    QPushButton* CmdRestore = nullptr;
    QGroupBox* FrameCheckAnswer = nullptr;
    QCheckBox* CheckCheckAnswerWritingRule = nullptr;
    QCheckBox* CheckCaseSensitive = nullptr;
    QGroupBox* FrameSR = nullptr;
    std::array<QRadioButton*, 3> OptionRolePLay{};
    QCheckBox* CheckRolePlayAudio = nullptr;
    QCheckBox* CheckVoiceCommand = nullptr;
    QPushButton* CmdTrainProfile = nullptr;
    QPushButton* CmdMicTrain = nullptr;
    QLabel* Label2 = nullptr;
    QComboBox* ListEngines = nullptr;
    QGroupBox* FrameVoiceCommand = nullptr;
    QCheckBox* CheckPlayVoiceCommands = nullptr;
    QPushButton* CmdTexttoSpeechSettings = nullptr;
    QPushButton* CmdOk = nullptr;
    QPushButton* CmdCancel = nullptr;
    QPushButton* CmdHelp = nullptr;

public slots:
    void TabButton1_Click(int page);
    void OptionRolePLay_Click(int index);
    void CmdBackup_Click();
    void CmdRestore_Click();
    void CmdTrainProfile_Click();
    void CmdMicTrain_Click();
    void CmdTexttoSpeechSettings_Click();
    void CmdHelp_Click();
    void CmdOk_Click();
    void CmdCancel_Click();

private:
    void buildControls();
    void showValues(const Settings::SettingsValues& v);
    Settings::SettingsValues valuesShown() const;
    void registerVoiceCommands();
    void openEngineWizard(const QString& wizard);

    int m_page = 1;
    QString m_windowPhrases;
    QString m_pagePhrases;
    QList<QGroupBox*> m_frames;
    QPointer<QWidget> m_help;
};
