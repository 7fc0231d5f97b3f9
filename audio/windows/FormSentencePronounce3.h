#pragma once
// The pronunciation practice window: the model recording of one sentence drawn as a waveform, the
// learner's recognised attempts drawn under it, scored on timing and loudness, with the last five
// attempts of the sentence kept (recordings and a score history per sentence in the learner's
// "Pronounce" folder) to compare, replay and improve. FormSentencePronounce is its older form:
// no scores, gauges or history, one attempt in "test.wav".
#include <QDialog>
#include <QImage>
#include <QList>
#include <QPixmap>
#include <QPoint>
#include <QVector>
#include <memory>

class QCheckBox;
class QLabel;
class QPushButton;
class QScrollBar;
class QTextEdit;
class Button;
class SR;
namespace Audio {
class MMControl;
}
namespace Pronounce {
struct ChartData;
}
namespace Records {
struct ChartDescription;
}

/// A picture box that keeps its drawing, with its play-position line.
class PronounceWaveBox : public QWidget {
    Q_OBJECT
public:
    explicit PronounceWaveBox(QWidget* parent = nullptr);
    void setBackground(const QPixmap& picture);
    /// Clears the drawing to the background; the image to draw on is drawing().
    void clear();
    QImage& drawing() { return m_drawing; }
    /// The vertical play-position line at x (hidden when not visible).
    void setLine(int x, bool visible);
    bool lineVisible() const { return m_lineVisible; }
    int lineX() const { return m_lineX; }

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    QPixmap m_background;
    QImage m_drawing;
    int m_lineX = 0;
    bool m_lineVisible = false;
};

class FormSentencePronounce3 : public QDialog {
    Q_OBJECT
public:
    explicit FormSentencePronounce3(QWidget* parent = nullptr);
    ~FormSentencePronounce3() override;

    /// Opens the window modally over owner with what the opener set in the program state.
    static void showModal(QWidget* owner);
    /// The window open now (nullptr when none); tests drive it through this.
    static FormSentencePronounce3* current();

    void DrawGraphs();
    void MakeGraphWaveFile(const QString& WaveFile, int32_t AudioFrom, int32_t AudioTo);
    void SetGajes();
    void SetPicturesToControls();
    void MakeGraphaWordFromDictionary(const QString& aWord);
    void MakeGraph(const QString& filename, int16_t ThisSet, const QString& FileName2);
    void RecordaFile(const QString& FileName);
    void MyButtonMute_Click();
    void MyButtons_Click(int Index);
    void SetSampleGajes();
    void SaveRandomFile();
    /// A click on history bar i (0 the oldest).
    void PictureSalmples_Click(int i);
    void CheckAnalize_Click();
    void HScroll1_Change();
    void Command4_Click();
    void CmdRecord_Click();

    SR* recogniser() const { return Mysr.get(); }
    Audio::MMControl* player() const { return MMControlRecord.get(); }
    /// The folder of the practice files ("Pronounce" in the learner's folder), made when missing;
    /// empty when none, also when what stands at its name was left alone (another user's link, or
    /// no folder): then `leftAlone`, where given, holds what the learner is told.
    static QString practiceFolder(QString* leftAlone = nullptr);

    int32_t ModelTiming = 0, ModelLoudness = 0, AttemptTiming = 0, AttemptLoudness = 0;
    QVector<int16_t> PronounceScoreHistory;
    int16_t NextHistorySlot = 1;
    QString SoundBasePath, CurrentAttemptFile, ConvertedModelFile, ModelSegmentFile;
    bool AnalyseMode = false;
    QStringList AnalyseWords;
    /// The gauges' values in pixels (0..90).
    double TimingGauge = 0, LoudnessGauge = 0, OverallGauge = 0;
    /// The chart's cells as last filled.
    int chartRows() const;
    double chartValue(int series, int row) const;
    /// The state picture's name now: "GraphNonRec", "GraphGreenRec" or "GraphRedRec" (empty: none).
    QString recognizedMark;

    QTextEdit* TextSentence = nullptr;
    QLabel* PictureRecognized = nullptr;
    PronounceWaveBox* PictureGraph1 = nullptr;
    PronounceWaveBox* PictureGraph2 = nullptr;
    QWidget* MSChart1 = nullptr; ///< the chart view, or the message when the chart module is missing
    QLabel* PictureTiming = nullptr;
    QLabel* PictureLoadness = nullptr;
    QLabel* PictureOverall = nullptr;
    QWidget* PictureInsideTiming = nullptr;
    QWidget* PictureInsideLoadness = nullptr;
    QWidget* PictureInsideOverall = nullptr;
    QLabel* LabelTiming = nullptr;
    QLabel* LabelLoadness = nullptr;
    QLabel* LabelOverall = nullptr;
    QList<QLabel*> PictureSalmples;
    QList<QWidget*> PictureInsideSamples;
    QList<QLabel*> LabelSample;
    QList<Button*> MyButtons;
    Button* MyButtonMute = nullptr;
    QPushButton* CmdCompareVoice = nullptr;
    QCheckBox* CheckAnalize = nullptr;
    QScrollBar* HScroll1 = nullptr;
    QPushButton* Command4 = nullptr;
    QPushButton* CmdRecord = nullptr;

protected:
    /// The older window.
    FormSentencePronounce3(QWidget* parent, bool older);
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void changeEvent(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

    void Mysr_Hypothesis(const QString& Phrase);
    void Mysr_PhraseFalseRecognized(const QString& Phrase);
    void Mysr_PhraseRecognized(const QString& Phrase);

private:
    void build();
    void Form_Load();
    void Form_Unload();
    void showMark(const QString& name);
    void clearSelection();
    void fillChart(const Pronounce::ChartData& data);
    static Records::ChartDescription chartLook();
    void playFile(const QString& file);
    void MMControlRecord_StatusUpdate();
    void MMControlRecord_Done();
    void storeScore(int16_t score);
    QString attemptFile(int n) const;
    QString scratchFile() const;
    QString historyFile() const;
    QString sentenceSegment() const;
    static QString shownSentence();
    void drawAttempt(const QString& file);
    /// The model made from a sound: converted to 44.1 kHz 16-bit mono, cut and trimmed.
    void prepareModel(const QString& WaveFile, int32_t AudioFrom, int32_t AudioTo);

    bool m_older = false;
    std::unique_ptr<SR> Mysr;
    std::unique_ptr<Audio::MMControl> MMControlRecord;
    QPixmap m_background;
    QPoint m_drag;
    bool m_dragging = false;
    bool m_unloaded = false;
    QVector<double> m_chart[2];
    int m_chartRows = 0;
};

class FormSentencePronounce : public FormSentencePronounce3 {
    Q_OBJECT
public:
    explicit FormSentencePronounce(QWidget* parent = nullptr);
    static void showModal(QWidget* owner);
    static FormSentencePronounce* currentOlder();
};
