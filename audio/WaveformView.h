#pragma once
// The waveform view: a WAV file's wave drawn over a box 10040 × 2480 twips, a selection made with the
// mouse, zoom into it and back, playback of the selection once or in a loop with moving position lines,
// and the analysis size. WaveformModel holds the state, the reading and every formula in twips, so the
// numbers are exact; WaveformView paints it (15 twips to a pixel) and drives its player. WavForm is the
// stand-alone viewer over the model sound of the current script line.
#include "audio/AudioDevice.h"

#include <QByteArray>
#include <QDialog>
#include <QPointF>
#include <QString>
#include <QVector>
#include <QWidget>

#include <optional>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace Audio {

inline constexpr int TwipsPerPixel = 15;
inline constexpr int WaveBoxWidth = 10040;   ///< Picture2, border included
inline constexpr int WaveBoxHeight = 2480;   ///< mono
inline constexpr int WaveBoxBorder = 30;     ///< two pixels each side
inline constexpr int WaveInnerWidth = WaveBoxWidth - 2 * WaveBoxBorder; ///< 9980

/// What the reader finds in a WAV file; problem set when the file cannot be shown.
struct WaveFacts {
    QString problem;          ///< "Error!!" when the header is refused; empty when read
    QString channelsText;     ///< "Mono", "Stereo" or "Error!"
    QString bitsText;         ///< "8 bits", "16 bits" or "Error"
    int channels = 0;
    int sampleRate = 0;
    int blockAlign = 0;
    int bits = 0;
    int64_t fileSize = 0;
    int64_t dataPos = 0;      ///< 1-based position of the first data byte
    int64_t dataBytes = 0;    ///< as usable: cut to the bytes present in the file
    int64_t frames = 0;
    double seconds = 0;
};

/// Reads the header the way the viewer always has: "fmt " in four-byte steps from the file's start,
/// the data chunk by a scan for "d" followed by "ata". A header the drawing cannot trust (channels
/// other than 1 or 2, bits other than 8 or 16, a rate of 0, a block align that is not channels × bits
/// / 8) gives "Error!!".
WaveFacts readWaveFacts(const QByteArray& file);

/// Sample to y (twips) around the centre c, by format.
int sampleToY(int bits, bool stereo, double c, int sample);
/// The analysis size for a count of selected frames; nullopt for no count. 32 frames give 32.
std::optional<int> analysisSize(std::optional<int64_t> count);

/// Trim of a stretch: the first and last values above 10000 of the first channel between start and
/// end ms move the boxes in. nullopt with why when there is nothing to read.
struct TrimResult {
    int64_t start = 0, end = 0;
    QString problem;
};
TrimResult trimStretch(const QByteArray& wav, int64_t startMs, int64_t endMs);

class WaveformModel {
public:
    /// Reads and draws the file's bytes; false with facts().problem set, the view empty.
    bool load(const QByteArray& file, const QString& path);
    void reset();

    const WaveFacts& facts() const { return m_facts; }
    bool fileLoaded() const { return m_loaded; }
    QString path() const { return m_path; }

    // the drawing (twips in the box's inner area)
    bool stereo() const { return m_facts.channels == 2; }
    int boxHeight() const { return stereo() ? WaveBoxHeight / 2 : WaveBoxHeight; }
    int innerWidth() const { return WaveInnerWidth; }
    int innerHeight() const { return boxHeight() - 2 * WaveBoxBorder; }
    const QVector<QPointF>& left() const { return m_left; }
    const QVector<QPointF>& right() const { return m_right; }

    /// Draws frameCount frames from the 1-based position dataPos (GraphWaver).
    void graphWaver(int64_t dataPos, int64_t frameCount);

    // the view
    double viewStartMs = 0;   ///< Label4
    double viewSeconds = 0;   ///< Label15(1)
    int64_t viewFirstFrame = 0; ///< Label17
    int64_t viewFrames = 0;   ///< Label6(1)

    // the selection
    bool frameVisible = false;
    int frameLeft = 0, frameWidth = 0;
    int32_t SelectionStartMs = 0, SelectionEndMs = 0;
    std::optional<double> beginSec, endSec, lengthSec;            ///< Label16(1..3)
    std::optional<int64_t> beginFrame, endFrame, frameCount;      ///< Label16(4..6)
    std::optional<int> analysis;                                  ///< Label19
    bool DragLeftEdge = false, DragRightEdge = false;
    int AnchorLeft = 0, AnchorWidth = 0, LastDragX = 0;
    bool PlayerIdle = true;
    int16_t LoopMode = 0;

    int32_t msAt(double x) const;
    int64_t frameAt(double x) const;

    void mouseDown(int button, double x, bool insideSelection = false);
    void mouseMove(int button, double x);
    void mouseUp();
    void ShadeArea(double x);
    void PosChange();
    /// False with the message "No Zoom Selection Made".
    bool zoom(QString* message = nullptr);
    void restore();
    void cancel();
    /// The selection's samples of one channel (0 left, 1 right); empty with the message without one.
    QVector<double> analyze(int channel, QString* message = nullptr) const;

    // playback geometry
    double TwipsPerMs = 0;
    int PositionX = 0;
    int positionLineX(int32_t positionMs) const;

private:
    int readSample(int64_t pos, int channelIndex) const;
    void endFromX(double x);

    QByteArray m_file;
    QString m_path;
    WaveFacts m_facts;
    bool m_loaded = false;
    QVector<QPointF> m_left, m_right;
};

/// The painted view with its buttons and labels; the player MMControl1 plays the selection.
class WaveformView : public QWidget {
    Q_OBJECT
public:
    explicit WaveformView(QWidget* parent = nullptr);
    ~WaveformView() override;

    WaveformModel model;
    MMControl MMControl1;

    /// Reads and draws a WAV file (LoadFileData); false when it cannot be shown (the view empty).
    bool LoadFileData(const QString& fileName);
    void InitStart();
    /// The playback end is clamped to the player's length (the editor's form).
    bool clampToLength = false;
    /// Messages go here (the message box by default).
    std::function<void(const QString&)> message;
    /// Caption changes go here ("Waveform View - (path)", "" on reset).
    std::function<void(const QString&)> caption;

    QWidget* Picture2 = nullptr;
    QWidget* Picture5 = nullptr;
    QPushButton* Command1 = nullptr; ///< "P&lay"
    QPushButton* Command2 = nullptr; ///< "Pa&use"
    QPushButton* Command3 = nullptr; ///< "&Stop"
    QPushButton* Command4 = nullptr; ///< "&Play Loop"
    QPushButton* Command5 = nullptr; ///< "&Analyze"
    QPushButton* Command6 = nullptr; ///< "&Zoom"
    QPushButton* Command7 = nullptr; ///< "&Restore"
    QPushButton* Command8 = nullptr; ///< "&Cancel"
    QGroupBox* Frame1 = nullptr;
    QGroupBox* Frame2 = nullptr;
    QRadioButton* Option1 = nullptr;
    QRadioButton* Option2 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label6 = nullptr;
    QLabel* Label8 = nullptr;
    QLabel* Label9 = nullptr;
    QLabel* Label10 = nullptr;
    QLabel* Label14 = nullptr;
    QLabel* Label16[7] = {};
    QLabel* Label19 = nullptr;
    bool linesVisible = false;
    int linesX = 0;
    QVector<double> lastAnalysis; ///< the samples of the last "&Analyze"

    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void Command4_Click();
    void Command5_Click();
    void Command6_Click();
    void Command7_Click();
    void Command8_Click();
    /// Mouse on the wave in twips of the box's inner area.
    void waveMouseDown(int button, double x, bool insideSelection = false);
    void waveMouseMove(int button, double x);
    void waveMouseUp();
    /// Refreshes labels and pictures from the model.
    void refresh();

private:
    void prepare();
    void status();
    void done();
    void say(const QString& text);
    QByteArray m_bytes;
};

/// The stand-alone viewer over ModelSoundFile, CurrentSoundName and CurrentAudioFrom..To.
class WavForm : public QDialog {
    Q_OBJECT
public:
    WavForm(const QString& modelSoundFile, const QString& currentSoundName, int32_t from, int32_t to,
            const QString& tempFolder, QWidget* parent = nullptr);
    WaveformView* view = nullptr;
    QString WaveFilePath;
    QString problem; ///< why nothing is drawn, when so
};

} // namespace Audio
