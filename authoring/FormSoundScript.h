#pragma once
// The editor of one script line ("Sound Script"): the line's sound file, its stretch in ms, the
// meaning and English texts, sort and character numbers, the flags, and a second sound with its own
// stretch. The wave of the sound is drawn in the waveform view so the author selects the sentence on
// it, plays it, trims its quiet ends and takes its times into the line.
#include "audio/AudioDevice.h"
#include "page/PageObjectRecord.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QScrollBar;

namespace Audio {
class WaveformView;
}

namespace Authoring {

/// The sound of the last line edited and where it ended: a new line without a sound starts there.
struct ScriptMemory {
    QString LastScriptSoundFile;
    int32_t LastScriptEndPos = 0;
};
ScriptMemory& scriptMemory();

class FormSoundScript : public QDialog {
    Q_OBJECT
public:
    FormSoundScript(PageObjectRecord& exchange, QWidget* parent = nullptr);
    ~FormSoundScript() override;

    PageObjectRecord& ExchangeObject;
    QString Tag;

    QLineEdit* TextSoundFileName = nullptr;
    QLineEdit* TextMeaning = nullptr;
    QLineEdit* TextEnglish = nullptr;
    QLineEdit* TextStartPos = nullptr;
    QLineEdit* TextEndPos = nullptr;
    QLineEdit* TextSort = nullptr;
    QLineEdit* TextCharacter = nullptr;
    QCheckBox* CheckUseDic = nullptr;
    QCheckBox* CheckShowTranslation = nullptr;
    QPushButton* LabelBackColor = nullptr;
    int32_t backColor = 0;
    QLineEdit* TextRotateDegree = nullptr;
    QCheckBox* CheckHidden = nullptr;
    QLineEdit* TextSoundFileName2 = nullptr;
    QLineEdit* TextStartPos2 = nullptr;
    QLineEdit* TextEndPos2 = nullptr;
    QCheckBox* CheckinVisible = nullptr;
    QCheckBox* CheckInvisibleErhsad = nullptr;
    QCheckBox* CheckKeepLastFile = nullptr;
    QListWidget* FileSoundFileName = nullptr;
    QString fileListFolder;
    QLineEdit* TextPos = nullptr;
    QScrollBar* HScroll1 = nullptr;
    Audio::WaveformView* PictureWaveGraph = nullptr;
    Audio::MMControl MMControl2;

    QPushButton* CmdPlay = nullptr;
    QPushButton* CmdPause = nullptr; ///< the line player's own pause
    QPushButton* CmdStop = nullptr;  ///< and stop
    QPushButton* CmdStartPos = nullptr;
    QPushButton* CmdEndPos = nullptr;
    QPushButton* CmdExchange = nullptr;
    QPushButton* Command10 = nullptr;
    QPushButton* CmdSetFromGraph = nullptr;
    QPushButton* CmdTrim = nullptr;
    QPushButton* Command9 = nullptr;
    QPushButton* CmdPlay2 = nullptr;
    QPushButton* CmdStartPos2 = nullptr;
    QPushButton* CmdEndPos2 = nullptr;
    QPushButton* Command11 = nullptr;
    QPushButton* CmdSetFormGraphWave2 = nullptr;
    QPushButton* CmdDrawWaveChartWave2 = nullptr;
    QPushButton* CmdShowDic = nullptr;
    QPushButton* CmdReplaceCharForVerbena = nullptr;
    QPushButton* CmdHelp = nullptr;
    QPushButton* CmdOK = nullptr;
    QPushButton* CmdCancel = nullptr;
    QPushButton* CmdDelete = nullptr;

    /// Fills the boxes from the line (the window's load).
    void Form_Load();
    /// Draws the wave of a sound file; false when nothing is drawn.
    bool DrawWaveGraph(const QString& CurrentFileName);
    /// Draws a sound of the book's folder by its name, which must be one file name.
    bool drawSound(const QString& name);
    QString tempWavePath() const;

    void TextSoundFileName_Change();
    void TextEndPos_Change();
    void FileSoundFileName_Click(const QString& name);
    void CmdPlay_Click();
    void CmdPlay2_Click();
    void CmdStartPos_Click(bool second = false);
    void CmdEndPos_Click(bool second = false);
    void CmdExchange_Click();
    void CmdSetFromGraph_Click(bool second = false);
    void Command10_Click(bool second = false);
    void CmdTrim_Click();
    void CmdShowDic_Click();
    void CmdReplaceCharForVerbena_Click();
    void CmdHelp_Click();
    /// False (the window stays) when a box does not fit its field.
    bool CmdOK_Click();
    void CmdCancel_Click();
    void CmdDelete_Click();
    void LabelBackColor_Click();
    void CheckUseDic_Click();
    void CheckShowTranslation_Click();

    /// Messages go here (the plain message box by default).
    std::function<void(const QString&)> message;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void say(const QString& text);
    static bool isWindowKey(int key, Qt::KeyboardModifiers modifiers);
    bool handleKey(int key, Qt::KeyboardModifiers modifiers);
    void playLine(const QString& name, const QString& start, const QString& end, bool scaled);
    void openLinePlayer(const QString& name);
    void status();
    void setSwatch(int32_t colour);
};

/// Registers the editor on the page window's editing road.
void registerSoundScriptEditor();

} // namespace Authoring
