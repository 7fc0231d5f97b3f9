#pragma once
// The compare-voice window: the learner hears the book's recording of a word or short phrase,
// records their own (up to ten seconds), hears it back and compares the two loudness envelopes on
// one chart. Opened modally from a word link of the page.
#include "audio/CompareVoiceChart.h"

#include <QDialog>
#include <QPixmap>
#include <memory>

class QLabel;
class QPushButton;

namespace Audio {
class MMControl;
class Ticker;
}

class FormCompareVoice : public QDialog {
    Q_OBJECT
public:
    explicit FormCompareVoice(QWidget* parent = nullptr);
    ~FormCompareVoice() override;

    /// Opens the window modally over owner on CurrentSoundName.
    static void showModal(QWidget* owner);
    /// The window open now (nullptr when none); tests drive it through this.
    static FormCompareVoice* current();

    void SaveAndPlay();
    /// The earlier one-file chart (kept, not used by the window).
    void MakeGraph1(QWidget* Graph, const QString& FileName, int ThisSet);
    /// Draws the envelope of FileName as series 1 and, when FileName2 is not empty, of FileName2 as
    /// series 2.
    void MakeGraph(QWidget* Graph, const QString& FileName, int ThisSet, const QString& FileName2 = QString());

    void CmdRecord_Click();
    void Timer1_Timer();
    void cmdPlayMyVoice_Click();
    void CmdPlayMainVoice_Click();
    void CmdCompare_Click();
    void Command1_Click();

    /// The model recording found as at load (extracted again outside design mode); empty when it
    /// cannot be found.
    QString modelRecording();
    /// What the chart shows now.
    const Audio::CompareChartData& chartData() const { return m_chart; }
    bool recordTimerActive() const;
    Audio::MMControl& recorder() { return *userSoundPlayer; }

    QLabel* LabelWord = nullptr;
    QWidget* MSChart1 = nullptr; ///< the chart view, or the message when the chart module is missing
    QPushButton* CmdRecord = nullptr;
    QPushButton* cmdPlayMyVoice = nullptr;
    QPushButton* CmdPlayMainVoice = nullptr;
    QPushButton* CmdCompare = nullptr;
    QPushButton* Command1 = nullptr;
    QString MyVoicePath;

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void Form_Load();
    void setRecordLook(bool recording);

    std::unique_ptr<Audio::MMControl> userSoundPlayer;
    std::unique_ptr<Audio::Ticker> Timer1;
    QPixmap ImageRec, ImageStop;
    Audio::CompareChartData m_chart;
};
