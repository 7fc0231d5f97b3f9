/*
 * Turns a PCM WAV held in memory into a drawn wave on which a stretch can be selected, zoomed,
 * played and handed out as sample values. Header facts are read once per load; the model keeps
 * them with the file bytes and derives the points to draw, the view range and the selection from
 * them, with x in twips. The painted boxes turn mouse events into twips, the view passes these to
 * the model and then refreshes labels and boxes. PlayerIdle and LoopMode tie playback to editing:
 * while a play runs, the model ignores mouse, zoom, restore, cancel and analysis.
 */
#include "audio/WaveformView.h"

#include "audio/AudioHelpers.h"
#include "audio/OggClass.h"
#include "audio/WavFile.h"
#include "platform/SharedFolder.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <cmath>

namespace Audio {

namespace {

// Reads outside the array give 0, so the header scan below can run past the end of a short file
// and simply fail to match.
uint8_t byteAt(const QByteArray& b, int64_t i)
{
    return i >= 0 && i < b.size() ? uint8_t(b[qsizetype(i)]) : 0;
}

/// Whole number nearest, halves to even (the assignment of a real to a whole number).
int64_t roundEven(double v)
{
    // nearbyint follows the current rounding mode, so halves go to even only in the default one:
    // 2.5 gives 2 and 3.5 gives 4.
    return int64_t(std::nearbyint(v));
}

// Up to ten significant digits without trailing zeros, so 1.5 shows as 1.5 and not as 1.500000.
QString secondsText(double s)
{
    return QString::number(s, 'g', 10);
}

} // namespace

// Walks the header with one moving 0-based position and stops at the first field it cannot use,
// leaving the reason in problem; callers test problem before using the rest. For a canonical
// 44-byte header "fmt " matches at 12, the channels are read at 22, the rate at 24, the bits at
// 34, "data" is found at 36 and its size at 40, so dataPos becomes 45.
WaveFacts readWaveFacts(const QByteArray& file)
{
    WaveFacts f;
    f.fileSize = file.size();
    int64_t pos = 0;
    // Looks for "fmt " at every fourth byte only, in the first 400 bytes. Without a match the
    // reading goes on from there, and the field checks below have to turn the result down.
    for (int group = 0; group < 100; ++group) {
        const bool fmt = byteAt(file, pos) == 'f' && byteAt(file, pos + 1) == 'm' && byteAt(file, pos + 2) == 't'
                         && byteAt(file, pos + 3) == ' ';
        pos += 4;
        if (fmt)
            break;
    }
    pos += 4; // chunk size
    pos += 2; // format tag
    f.channels = readLe16(file, pos);
    pos += 2;
    f.sampleRate = int(readLe32(file, pos));
    pos += 4;
    pos += 4; // byte rate
    f.blockAlign = readLe16(file, pos);
    pos += 2;
    f.bits = readLe16(file, pos);
    pos += 2;
    const QString error = QStringLiteral("Error!!");
    if (f.channels == 2)
        f.channelsText = QStringLiteral("Stereo");
    else if (f.channels == 1)
        f.channelsText = QStringLiteral("Mono");
    else {
        f.channelsText = QStringLiteral("Error!");
        f.problem = error;
        return f;
    }
    if (f.bits != 8 && f.bits != 16) {
        f.bitsText = QStringLiteral("Error");
        f.problem = error;
        return f;
    }
    f.bitsText = QString::number(f.bits) + QStringLiteral(" bits");
    // The drawing steps through frames by the block align and the times divide by the rate.
    if (f.sampleRate <= 0 || f.blockAlign != f.channels * f.bits / 8) {
        f.problem = error;
        return f;
    }
    // The data chunk: a "d" within 100 bytes, then "ata"; a miss soon enough tries again after that "d".
    for (;;) {
        // The count starts afresh for each "d", so the search can go on for more than 100 bytes in
        // all as long as stray ones keep turning up. At the end of the file byteAt yields zeros,
        // which use up the count and end the loop.
        int count = 0;
        bool d = false;
        while (count < 100) {
            const uint8_t c = byteAt(file, pos++);
            ++count;
            if (c == 'd') {
                d = true;
                break;
            }
        }
        if (!d) {
            f.problem = error;
            return f;
        }
        const bool ata = byteAt(file, pos) == 'a' && byteAt(file, pos + 1) == 't' && byteAt(file, pos + 2) == 'a';
        pos += 3;
        if (ata)
            break;
        if (count > 90) {
            f.problem = error;
            return f;
        }
        // Goes back to just after the "d", because the three bytes tested may hold the real start:
        // in "ddata" the first "d" fails on "dat" and the second one matches.
        pos -= 3;
    }
    const int64_t declared = readLe32(file, pos);
    pos += 4;
    // dataPos is 1-based, the position of the first sample byte counted from 1. Code that indexes
    // the array with it must take 1 off.
    f.dataPos = pos + 1;
    // A size past the file's end is cut to what is there.
    f.dataBytes = std::clamp<int64_t>(std::min(declared, int64_t(file.size()) - pos), 0, INT64_MAX);
    // Whole frames only; a cut frame at the end is not counted.
    f.frames = f.dataBytes / f.blockAlign;
    f.seconds = double(f.frames) / f.sampleRate;
    return f;
}

// Maps a sample to a height in twips, with larger samples higher up. 16-bit samples are signed
// around 0 and divided by 17, or by 35 in the lower stereo box: 17000 in mono lies 1000 twips
// above c. 8-bit samples are unsigned around 128, and the added constant cancels that middle: 15 *
// 128 = 1920 and 7 * 128 = 896, so silence falls on floor(c).
int sampleToY(int bits, bool stereo, double c, int s)
{
    if (bits == 16)
        return int(roundEven(c - double(s) / (stereo ? 35.0 : 17.0)));
    return int(std::floor(c + (stereo ? 896.0 : 1920.0))) - (stereo ? 7 : 15) * s;
}

// Gives the largest power of two strictly below the count, kept between 32 and 32768: 1025 gives
// 1024, but 1024 gives 512. An absent count stays absent, which is how analyze knows that no
// selection was made.
std::optional<int> analysisSize(std::optional<int64_t> count)
{
    if (!count)
        return std::nullopt;
    if (*count <= 32)
        return 32;
    for (int k = 15; k >= 5; --k)
        if ((int64_t(1) << k) < *count)
            return 1 << k;
    return 32;
}

// Moves the ends of a stretch inwards to its first and last loud frame. When no frame is loud
// enough, the given times come back unchanged with an empty problem.
TrimResult trimStretch(const QByteArray& wav, int64_t startMs, int64_t endMs)
{
    TrimResult r{startMs, endMs, {}};
    const WaveFacts f = readWaveFacts(wav);
    if (!f.problem.isEmpty()) {
        r.problem = QStringLiteral("The sound cannot be read for trimming.");
        return r;
    }
    const double perMs = f.sampleRate / 1000.0;
    // The frame at or before the start, and the frames up to the end.
    const int64_t first = int64_t(std::floor(startMs * perMs));
    const int64_t last = int64_t(std::floor(endMs * perMs));
    // The end is exclusive here and cut to the frames present, so n counts the frames from first
    // up to, but not including, last.
    const int64_t n = std::min(last, f.frames) - first;
    if (n <= 0 || first >= f.frames) {
        r.problem = QStringLiteral("Nothing to trim: the end must come after the start, inside the sound.");
        return r;
    }
    // Loudness of the first channel's sample in frame first + i, brought to the 16-bit range so
    // that one threshold serves both depths. For 8 bits the limit of 10000 is passed from 40 steps
    // off the middle: 40 * 256 = 10240, while 39 * 256 = 9984.
    auto value = [&](int64_t i) {
        const int64_t at = f.dataPos - 1 + (first + i) * f.blockAlign;
        int v = f.bits == 16 ? int(int16_t(readLe16(wav, at))) : (int(byteAt(wav, at)) - 128) * 256;
        return v == -32768 ? 32767 : std::abs(v);
    };
    for (int64_t i = 0; i < n; ++i)
        if (value(i) > 10000) {
            // Quiet frames before the first loud one are turned into milliseconds: at 44100 Hz,
            // 441 of them move the start by 10 ms.
            r.start = startMs + roundEven(i / perMs);
            break;
        }
    for (int64_t k = n - 1; k >= 0; --k)
        if (value(k) > 10000) {
            // n - 1 - k is the number of quiet frames after the last loud one, taken off the end
            // in the same way.
            r.end = endMs - roundEven((n - 1 - k) / perMs);
            break;
        }
    return r;
}

// --- model --------------------------------------------------------------------------------------

void WaveformModel::reset()
{
    // The view range, the file bytes and the facts are not touched here; load and InitStart set
    // the view range themselves after calling this.
    m_loaded = false;
    PlayerIdle = true;
    LoopMode = 0;
    SelectionStartMs = 0;
    frameVisible = false;
    frameLeft = frameWidth = 0;
    beginSec.reset();
    endSec.reset();
    lengthSec.reset();
    beginFrame.reset();
    endFrame.reset();
    frameCount.reset();
    analysis.reset();
    m_left.clear();
    m_right.clear();
    DragLeftEdge = DragRightEdge = false;
}

// Replaces whatever was loaded, even when the new file turns out to be unusable. The bytes and
// facts must be in place before graphWaver runs, as it reads both, and m_loaded is set last.
bool WaveformModel::load(const QByteArray& file, const QString& path)
{
    reset();
    m_file = file;
    m_path = path;
    m_facts = readWaveFacts(file);
    viewStartMs = 0;
    viewFirstFrame = 0;
    if (!m_facts.problem.isEmpty()) {
        // Only the texts survive a failure, so the caller can still tell what was wrong while no
        // format or data range remains to be drawn from.
        const WaveFacts kept = m_facts;
        m_file.clear();
        m_facts = WaveFacts();
        m_facts.problem = kept.problem;
        m_facts.channelsText = kept.channelsText;
        m_facts.bitsText = kept.bitsText;
        return false;
    }
    viewFrames = m_facts.frames;
    viewSeconds = m_facts.seconds;
    // With no selection made yet, the playing range is the whole sound, from 0 to its length in
    // milliseconds.
    SelectionEndMs = int32_t(roundEven(m_facts.seconds * 1000));
    graphWaver(m_facts.dataPos, m_facts.frames);
    m_loaded = true;
    return true;
}

// pos is the 1-based position of a frame's first byte, and the channel adds one sample's width to
// it. 16-bit values come back signed, 8-bit values raw from 0 to 255 with silence at 128, so
// callers must treat the two depths apart.
int WaveformModel::readSample(int64_t pos, int channelIndex) const
{
    const int64_t at = pos - 1 + channelIndex * (m_facts.bits / 8);
    if (m_facts.bits == 16)
        return int16_t(readLe16(m_file, at));
    return byteAt(m_file, at);
}

// Rebuilds the points for frameCount frames starting at the 1-based byte position dataPos, in
// twips of the inner box. It takes the stretch as arguments and does not read the view fields, so
// zoom and restore may set those before or after the call.
void WaveformModel::graphWaver(int64_t dataPos, int64_t frameCount)
{
    m_left.clear();
    m_right.clear();
    if (m_facts.blockAlign <= 0 || frameCount <= 0)
        return;
    const double W = innerWidth();
    const double c = innerHeight() / 2.0;
    const int bpf = m_facts.blockAlign;
    const bool st = stereo();
    // The last whole frame in the file: columns past it hold there.
    const int64_t dataEnd = m_facts.dataPos + m_facts.dataBytes; // 1-based, one past
    // Counted from the start of the stretch, not of the sound: a stretch that begins 10 frames
    // before the end of the data has lastFrame 9.
    const int64_t lastFrame = (dataEnd - dataPos) / bpf - 1;
    if (lastFrame < 0)
        return;
    auto point = [&](double x, int64_t frame) {
        const int64_t pos = dataPos + std::min(frame, lastFrame) * bpf;
        m_left.append(QPointF(x, sampleToY(m_facts.bits, st, c, readSample(pos, 0))));
        if (st)
            m_right.append(QPointF(x, sampleToY(m_facts.bits, st, c, readSample(pos, 1))));
    };
    point(0, 0);
    // With room for every frame, each gets its own point, spread evenly across the width.
    if (W >= frameCount) {
        for (int64_t i = 1; i <= frameCount - 1 && i <= lastFrame; ++i)
            point(std::floor(W / frameCount * i), i);
        return;
    }
    // With more frames than columns, each column shows the single frame at its place, so peaks
    // between two columns are not drawn. With f = 2, column 10 shows frame 20. The loop has a
    // fixed end; point holds the frame inside the data and the painter clips to the box.
    const double f = frameCount / W;
    for (int i = 1; i <= 9999; ++i)
        point(i, int64_t(std::floor(f * i)));
}

// Time in the sound, not in the view, rounded to a millisecond. In a view of 2 seconds that starts
// at 500 ms, the middle of the box gives 1500.
int32_t WaveformModel::msAt(double x) const
{
    return int32_t(roundEven(viewStartMs + x * viewSeconds * 1000.0 / innerWidth()));
}

// Scales by viewFrames - 1, so the right border gives the last frame of the view and not one past
// it. The result counts from the start of the sound, which lets a selection made inside a zoomed
// view be zoomed again.
int64_t WaveformModel::frameAt(double x) const
{
    return viewFirstFrame + int64_t(std::floor(x * double(viewFrames - 1) / innerWidth()));
}

// Has to follow each change of frameCount, or analyze would work with the size of an earlier
// selection.
void WaveformModel::PosChange()
{
    analysis = analysisSize(frameCount);
}

// Moves the selection's end to x and derives length and count from the start already stored. Both
// end frames belong to the selection, hence the + 1: frames 10 to 19 make 10.
void WaveformModel::endFromX(double x)
{
    SelectionEndMs = msAt(x);
    endSec = SelectionEndMs / 1000.0;
    lengthSec = (SelectionEndMs - SelectionStartMs) / 1000.0;
    endFrame = frameAt(x);
    frameCount = *endFrame - beginFrame.value_or(0) + 1;
    PosChange();
}

// Button 1 starts a new selection at x; button 2 only decides which edge the following moves will
// drag. All distances are in twips.
void WaveformModel::mouseDown(int button, double x, bool insideSelection)
{
    if (!PlayerIdle || !(m_loaded || insideSelection))
        return;
    if (button == 1) {
        frameVisible = true;
        frameLeft = int(x);
        frameWidth = 0;
        SelectionStartMs = msAt(x);
        // Until the mouse is dragged, the selection runs from the click to the end of the view,
        // although the frame drawn has no width. A plain click thus sets where playing starts.
        SelectionEndMs = int32_t(roundEven(viewStartMs + viewSeconds * 1000));
        beginSec = SelectionStartMs / 1000.0;
        endSec = SelectionEndMs / 1000.0;
        lengthSec = (SelectionEndMs - SelectionStartMs) / 1000.0;
        beginFrame = frameAt(x);
        endFrame = viewFirstFrame + viewFrames - 1;
        frameCount = *endFrame - *beginFrame + 1;
        PosChange();
    } else if (button == 2) {
        // The frame as it is now is kept as the anchor, from which ShadeArea works out the right
        // edge that must stay put.
        auto holdLeft = [&] {
            DragLeftEdge = true;
            AnchorLeft = frameLeft;
            AnchorWidth = frameWidth;
        };
        if (insideSelection) {
            const double rel = x - frameLeft;
            // A narrow frame has no room for two separate grips, so its left third takes the left
            // edge and the rest the right edge. In a wider one the grips are the first 50 and the
            // last 100 twips, and a press between them drags nothing.
            if (frameWidth < 100) {
                if (rel < frameWidth / 3.0)
                    holdLeft();
                else
                    DragRightEdge = true;
            } else if (rel < 50) {
                holdLeft();
            } else if (rel > frameWidth - 100) {
                DragRightEdge = true;
            }
            return;
        }
        // Outside the frame an edge can be caught from less than 50 twips away, but only when the
        // frame is at least 40 wide.
        if (frameWidth < 40)
            return;
        if (x < frameLeft && frameLeft - x < 50)
            holdLeft();
        else if (x > frameLeft + frameWidth && x - (frameLeft + frameWidth) < 50)
            DragRightEdge = true;
    }
}

// Moves the left edge while the right one stays where it was when the drag began. With the anchor
// at 1000 and 500 wide, x = 1200 leaves a width of 300; x = 1460 would leave 40 and is ignored, so
// the frame keeps its last shape.
void WaveformModel::ShadeArea(double x)
{
    const int width = AnchorLeft + AnchorWidth - int(x);
    if (width < 50)
        return;
    frameLeft = int(x);
    frameWidth = width;
}

void WaveformModel::mouseMove(int button, double x)
{
    if (!frameVisible || !PlayerIdle)
        return;
    const double W = innerWidth();
    if (button == 1) {
        // The frame grows only to the right of the point pressed; moves to its left or past the
        // box leave it as it was.
        if (x > frameLeft && x <= W) {
            frameWidth = int(x) - frameLeft;
            endFromX(x);
        }
    } else if (button == 2) {
        if (int(x) == LastDragX)
            return;
        if (DragLeftEdge) {
            ShadeArea(x);
            LastDragX = int(x);
            if (x < 0)
                return;
            // Times and frames come from frameLeft and not from x, so the numbers match the frame
            // drawn even when ShadeArea turned the move down.
            SelectionStartMs = msAt(frameLeft);
            beginSec = SelectionStartMs / 1000.0;
            lengthSec = (SelectionEndMs - SelectionStartMs) / 1000.0;
            beginFrame = frameAt(frameLeft);
            frameCount = endFrame.value_or(0) - *beginFrame + 1;
            PosChange();
        } else if (DragRightEdge && x - frameLeft > 50 && x <= W) {
            frameWidth = int(x) - frameLeft;
            endFromX(x);
        }
    }
}

void WaveformModel::mouseUp()
{
    DragLeftEdge = DragRightEdge = false;
}

// Makes the selection the new view. False means only that no selection exists; a call while
// playing or with nothing loaded is passed over with true, so the caller shows no message.
bool WaveformModel::zoom(QString* message)
{
    if (!PlayerIdle || !m_loaded)
        return true;
    if (!beginFrame || !frameCount) {
        if (message)
            *message = QStringLiteral("No Zoom Selection Made");
        return false;
    }
    frameVisible = false;
    frameLeft = frameWidth = 0;
    // One frame more than selected is shown, unless the sound ends first: 100 frames selected from
    // frame 50 give a view of 101.
    const int64_t frames = std::max<int64_t>(1, std::min(*frameCount + 1, m_facts.frames - *beginFrame));
    graphWaver(m_facts.dataPos + *beginFrame * m_facts.blockAlign, frames);
    viewStartMs = SelectionStartMs;
    viewFrames = frames;
    viewSeconds = double(frames) / m_facts.sampleRate;
    viewFirstFrame = *beginFrame;
    return true;
}

// Goes back to the whole sound. Without a beginFrame there is nothing to undo, because zoom needs
// one too.
void WaveformModel::restore()
{
    if (!PlayerIdle || !beginFrame || m_facts.blockAlign <= 0)
        return;
    SelectionStartMs = 0;
    viewStartMs = 0;
    viewSeconds = m_facts.seconds;
    viewFrames = m_facts.frames;
    viewFirstFrame = 0;
    LoopMode = 0;
    frameVisible = false;
    frameLeft = frameWidth = 0;
    graphWaver(m_facts.dataPos, m_facts.frames);
    SelectionEndMs = int32_t(roundEven(viewSeconds * 1000));
    m_loaded = true;
    // Comes last because cancel fills the selection from the view fields set above, and it does
    // nothing unless m_loaded is true.
    cancel();
}

// Widens the selection to the current view, which after a zoom is the zoomed part and not the
// whole sound. The optional figures are refilled only if a selection had been made; otherwise they
// stay empty.
void WaveformModel::cancel()
{
    if (!m_loaded || !PlayerIdle)
        return;
    frameVisible = false;
    frameLeft = frameWidth = 0;
    SelectionStartMs = int32_t(roundEven(viewStartMs));
    SelectionEndMs = int32_t(roundEven(viewStartMs + viewSeconds * 1000));
    if (beginSec) {
        beginSec = viewStartMs / 1000.0;
        endSec = SelectionEndMs / 1000.0;
        lengthSec = viewSeconds;
        beginFrame = viewFirstFrame;
        endFrame = viewFirstFrame + viewFrames - 1;
        frameCount = viewFrames;
        PosChange();
    }
}

// Returns the samples from the start of the selection, centred on 0 and not scaled between depths.
// An empty result comes without a message when playing or unloaded, and with one when no selection
// was made.
QVector<double> WaveformModel::analyze(int channel, QString* message) const
{
    QVector<double> values;
    if (!PlayerIdle || !m_loaded)
        return values;
    if (!analysis) {
        if (message)
            *message = QStringLiteral("make a selection before Analyzing!");
        return values;
    }
    const int n = *analysis;
    const int ch = stereo() ? channel : 0;
    const int64_t dataEnd = m_facts.dataPos + m_facts.dataBytes;
    int64_t pos = m_facts.dataPos + beginFrame.value_or(0) * m_facts.blockAlign;
    values.reserve(n);
    // Fewer than n values come back when the data ends first. A selection of under 32 frames still
    // asks for 32, so values from after its end can be included.
    for (int i = 0; i < n && pos + m_facts.blockAlign <= dataEnd; ++i, pos += m_facts.blockAlign) {
        const int s = readSample(pos, ch);
        values.append(m_facts.bits == 16 ? s : s - 128);
    }
    return values;
}

// Twips from the left border of the view. TwipsPerMs is worked out in prepare, so the result fits
// the view only after a play has been set up.
int WaveformModel::positionLineX(int32_t positionMs) const
{
    return int(std::floor((positionMs - viewStartMs) * TwipsPerMs));
}

// --- the painted view ---------------------------------------------------------------------------

namespace {

/// One channel's box: the wave, the selection frame drawn in exchanged colours, the position line.
class WavePicture : public QWidget {
public:
    WavePicture(WaveformView* view, int channel) : QWidget(view), m_view(view), m_channel(channel)
    {
        // Without tracking, move events arrive only while a button is held, which is what the drag
        // code expects.
        setMouseTracking(false);
        setFixedSize(WaveBoxWidth / TwipsPerPixel, WaveBoxHeight / TwipsPerPixel);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const WaveformModel& m = m_view->model;
        QPainter p(this);
        const QPalette pal = QApplication::palette();
        const QColor back = pal.color(QPalette::Base);
        const QColor fore = m_channel == 0 ? pal.color(QPalette::Highlight) : pal.color(QPalette::Dark);
        p.fillRect(rect(), pal.color(QPalette::Mid));
        const QRect inner = rect().adjusted(2, 2, -2, -2);
        p.fillRect(inner, back);
        if (m.facts().channels == 0)
            return;
        // Draws the whole wave in twips but lets only the clip rectangle show. It runs once for
        // the full box and again over the selection with other colours, so the selected part lines
        // up with the rest.
        auto drawWave = [&](const QColor& bg, const QColor& fg, const QRectF& clipTwips) {
            p.save();
            p.translate(inner.topLeft());
            p.scale(1.0 / TwipsPerPixel, 1.0 / TwipsPerPixel);
            p.setClipRect(clipTwips);
            p.fillRect(clipTwips, bg);
            const double W = m.innerWidth(), c = m.innerHeight() / 2.0, g = m.innerHeight() * 3.0 / 8.0;
            // Width 0 makes a cosmetic pen, one pixel wide whatever the scaling; a width of 1
            // would be shrunk along with the twips.
            QPen pen(pal.color(QPalette::Button), 0);
            p.setPen(pen);
            p.drawLine(QPointF(0, c - g), QPointF(W, c - g));
            p.drawLine(QPointF(0, c + g), QPointF(W, c + g));
            p.setPen(QPen(Qt::black, 0));
            p.drawLine(QPointF(0, c), QPointF(W, c));
            p.setPen(QPen(fg, 0));
            const QVector<QPointF>& pts = m_channel == 0 ? m.left() : m.right();
            if (!pts.isEmpty())
                p.drawPolyline(pts.constData(), int(pts.size()));
            p.restore();
        };
        const QRectF all(0, 0, m.innerWidth(), m.innerHeight());
        drawWave(back, fore, all);
        if (m.frameVisible && m.frameWidth > 0)
            drawWave(fore, m_channel == 0 ? pal.color(QPalette::HighlightedText) : back,
                     QRectF(m.frameLeft, 0, m.frameWidth, m.innerHeight()));
        if (m.stereo()) {
            p.setPen(pal.color(QPalette::WindowText));
            p.drawText(inner.topLeft() + QPoint(3, 12), m_channel == 0 ? QStringLiteral("Left") : QStringLiteral("Right"));
        }
        if (m_view->linesVisible) {
            p.setPen(QPen(Qt::red, 1));
            // The painter is back in pixels here, so the line's twips are divided by hand and
            // moved in by the border.
            const int x = inner.left() + m_view->linesX / TwipsPerPixel;
            p.drawLine(x, inner.top(), x, inner.bottom());
        }
    }
    // The 2 is the border that paintEvent leaves around the inner box, so x = 0 is the wave's left
    // end and a position on the left border comes out negative.
    double twipsX(QMouseEvent* e) const { return (e->position().x() - 2) * TwipsPerPixel; }
    static int buttonOf(QMouseEvent* e)
    {
        // A move event names no single button, so the held ones are used; a press names the one
        // that caused it. With several held, left wins over right and right over middle.
        const Qt::MouseButtons b = e->type() == QEvent::MouseMove ? e->buttons() : Qt::MouseButtons(e->button());
        return b & Qt::LeftButton ? 1 : b & Qt::RightButton ? 2 : b & Qt::MiddleButton ? 4 : 0;
    }
    bool inside(double x) const
    {
        const WaveformModel& m = m_view->model;
        return m.frameVisible && x >= m.frameLeft && x < m.frameLeft + m.frameWidth;
    }
    void mousePressEvent(QMouseEvent* e) override
    {
        const double x = twipsX(e);
        // Only the upper box reports a press as inside the selection. In the lower one a right
        // press can catch an edge just from outside the frame.
        m_view->waveMouseDown(buttonOf(e), x, m_channel == 0 && inside(x));
    }
    void mouseMoveEvent(QMouseEvent* e) override { m_view->waveMouseMove(buttonOf(e), twipsX(e)); }
    void mouseReleaseEvent(QMouseEvent*) override { m_view->waveMouseUp(); }

private:
    WaveformView* m_view;
    int m_channel;
};

/// Picture1: the tick row above the wave boxes.
class TickRow : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setPen(Qt::black);
        for (int i = 1; i <= 100; ++i) {
            // One tick per 100 twips. Multiplying before dividing keeps the rounding from adding
            // up along the row.
            const int x = 100 * i / TwipsPerPixel;
            p.drawLine(x, height() - 100 / TwipsPerPixel, x, height());
        }
    }
};

QLabel* makeLabel(QWidget* parent, const QString& text = {})
{
    auto* l = new QLabel(text, parent);
    l->setMinimumWidth(60);
    return l;
}

} // namespace

WaveformView::WaveformView(QWidget* parent) : QWidget(parent)
{
    MMControl1.Notify = false;
    MMControl1.Wait = false;
    MMControl1.Shareable = false;
    MMControl1.DeviceType = QStringLiteral("WaveAudio");
    connect(&MMControl1, &MMControl::StatusUpdate, this, [this] { status(); });
    connect(&MMControl1, &MMControl::Done, this, [this](int32_t) { done(); });

    auto* v = new QVBoxLayout(this);
    auto* info = new QHBoxLayout;
    Label1 = makeLabel(this);
    Label2 = makeLabel(this);
    Label3 = makeLabel(this);
    info->addWidget(Label1);
    info->addWidget(Label2);
    info->addSpacing(500 / TwipsPerPixel);
    info->addWidget(Label3);
    info->addStretch();
    v->addLayout(info);
    auto* ticks = new TickRow(this);
    ticks->setFixedSize(WaveBoxWidth / TwipsPerPixel, 240 / TwipsPerPixel);
    v->addWidget(ticks);
    Picture2 = new WavePicture(this, 0);
    Picture5 = new WavePicture(this, 1);
    v->addWidget(Picture2);
    v->addWidget(Picture5);
    Picture5->hide();

    auto* row = new QHBoxLayout;
    auto* facts = new QGridLayout;
    Label6 = makeLabel(this);
    Label8 = makeLabel(this);
    Label9 = makeLabel(this);
    Label10 = makeLabel(this);
    Label14 = makeLabel(this);
    Label19 = makeLabel(this);
    facts->addWidget(new QLabel(QStringLiteral("Num of Samples:"), this), 0, 0);
    facts->addWidget(Label6, 0, 1);
    facts->addWidget(new QLabel(QStringLiteral("Frequency:"), this), 1, 0);
    facts->addWidget(Label8, 1, 1);
    facts->addWidget(Label9, 2, 0);
    facts->addWidget(Label10, 2, 1);
    facts->addWidget(Label14, 3, 0, 1, 2);
    row->addLayout(facts);

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Selection:"), this), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("Beginning"), this), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("End"), this), 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("Total"), this), 0, 3);
    grid->addWidget(new QLabel(QStringLiteral("Time (sec)"), this), 1, 0);
    grid->addWidget(new QLabel(QStringLiteral("Samples"), this), 2, 0);
    // Indexes run from 1: 1 to 3 are begin, end and total in seconds, 4 to 6 the same in samples.
    // For i = 5 the cell is row 2, column 4 % 3 + 1 = 2, the end in samples. refresh relies on
    // this numbering.
    for (int i = 1; i <= 6; ++i) {
        Label16[i] = makeLabel(this);
        Label16[i]->setFrameShape(QFrame::Panel);
        Label16[i]->setFrameShadow(QFrame::Sunken);
        grid->addWidget(Label16[i], i <= 3 ? 1 : 2, (i - 1) % 3 + 1);
    }
    row->addLayout(grid);

    auto* buttons = new QGridLayout;
    auto button = [&](const QString& text, int r, int c) {
        auto* b = new QPushButton(text, this);
        buttons->addWidget(b, r, c);
        return b;
    };
    Command1 = button(QStringLiteral("P&lay"), 0, 0);
    Command2 = button(QStringLiteral("Pa&use"), 0, 1);
    Command3 = button(QStringLiteral("&Stop"), 0, 2);
    Command4 = button(QStringLiteral("&Play Loop"), 0, 3);
    Command6 = button(QStringLiteral("&Zoom"), 1, 0);
    Command7 = button(QStringLiteral("&Restore"), 1, 1);
    Command8 = button(QStringLiteral("&Cancel"), 1, 2);
    row->addLayout(buttons);

    Frame1 = new QGroupBox(QStringLiteral("Analysis by FFT"), this);
    auto* fl = new QVBoxLayout(Frame1);
    Command5 = new QPushButton(QStringLiteral("&Analyze"), Frame1);
    fl->addWidget(Command5);
    auto* sel = new QHBoxLayout;
    sel->addWidget(new QLabel(QStringLiteral("Samples Selected:"), Frame1));
    sel->addWidget(Label19);
    fl->addLayout(sel);
    Frame2 = new QGroupBox(QStringLiteral("Channel"), Frame1);
    auto* cl = new QHBoxLayout(Frame2);
    Option1 = new QRadioButton(QStringLiteral("Left"), Frame2);
    Option2 = new QRadioButton(QStringLiteral("Right"), Frame2);
    Option1->setChecked(true);
    cl->addWidget(Option1);
    cl->addWidget(Option2);
    fl->addWidget(Frame2);
    Frame2->hide();
    row->addWidget(Frame1);
    v->addLayout(row);

    connect(Command1, &QPushButton::clicked, this, &WaveformView::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &WaveformView::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &WaveformView::Command3_Click);
    connect(Command4, &QPushButton::clicked, this, &WaveformView::Command4_Click);
    connect(Command5, &QPushButton::clicked, this, &WaveformView::Command5_Click);
    connect(Command6, &QPushButton::clicked, this, &WaveformView::Command6_Click);
    connect(Command7, &QPushButton::clicked, this, &WaveformView::Command7_Click);
    connect(Command8, &QPushButton::clicked, this, &WaveformView::Command8_Click);
    // Has to come after all widgets are made, as it enables buttons and refreshes labels and
    // boxes.
    InitStart();
}

WaveformView::~WaveformView()
{
    MMControl1.setCommand(QStringLiteral("Close"));
}

// A message handler set by the owner takes the text; the message box appears only without one.
void WaveformView::say(const QString& text)
{
    if (message)
        message(text);
    else
        QMessageBox::information(window(), QString(), text);
}

void WaveformView::InitStart()
{
    if (caption)
        caption(QString());
    model.reset();
    // reset leaves the view range alone, so it is emptied here; with viewSeconds at 0, prepare
    // would set TwipsPerMs to 0 and not divide by it.
    model.viewStartMs = 0;
    model.viewSeconds = 0;
    model.viewFrames = 0;
    model.viewFirstFrame = 0;
    m_bytes.clear();
    linesVisible = false;
    Command1->setEnabled(true);
    Command4->setEnabled(true);
    refresh();
}

// Clears the view, reads the file and fills the labels. The caption is set after InitStart because
// that call empties it, and a failure empties it again after the message.
bool WaveformView::LoadFileData(const QString& fileName)
{
    InitStart();
    QByteArray bytes;
    const bool read = Platform::readPlainFile(fileName, &bytes);
    if (caption)
        caption(QStringLiteral("Waveform View - (") + fileName + u')');
    const bool ok = read && model.load(bytes, fileName);
    if (!ok) {
        const QString problem = model.facts().problem.isEmpty() ? QStringLiteral("Error!!") : model.facts().problem;
        say(problem);
        InitStart();
        return false;
    }
    m_bytes = bytes;
    const QFileInfo info(fileName);
    Label1->setText(QStringLiteral("File: ") + fileName);
    Label2->setText(QStringLiteral("Size: ") + QString::number(info.size()) + QStringLiteral(" Bytes"));
    Label3->setText(QStringLiteral("Last modified: ") + info.lastModified().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    const WaveFacts& f = model.facts();
    Label8->setText(QString::number(f.sampleRate));
    Label9->setText(f.channelsText);
    Label10->setText(f.bitsText);
    Label6->setText(QString::number(f.frames));
    // Rounds to the nearest millisecond with halves going up, unlike roundEven: 1.2346 seconds
    // shows as 1.235.
    const double ms = std::floor(f.seconds * 1000 + 0.5) / 1000;
    Label14->setText(QStringLiteral("Length: ") + QString::number(ms, 'f', 3) + QStringLiteral(" seconds"));
    Frame2->setVisible(model.stereo());
    refresh();
    return true;
}

// Copies the model's state to the widgets and changes nothing in the model, so it can be called
// after any change. Optional values that are not set give empty texts.
void WaveformView::refresh()
{
    auto num = [](const auto& v) { return v ? QString::number(*v) : QString(); };
    auto sec = [](const std::optional<double>& v) { return v ? secondsText(*v) : QString(); };
    if (Label16[1]) {
        Label16[1]->setText(sec(model.beginSec));
        Label16[2]->setText(sec(model.endSec));
        Label16[3]->setText(sec(model.lengthSec));
        Label16[4]->setText(num(model.beginFrame));
        Label16[5]->setText(num(model.endFrame));
        Label16[6]->setText(num(model.frameCount));
        Label19->setText(num(model.analysis));
    }
    const bool st = model.stereo();
    Picture2->setFixedHeight(model.boxHeight() / TwipsPerPixel);
    Picture5->setFixedHeight(WaveBoxHeight / 2 / TwipsPerPixel);
    Picture5->setVisible(st);
    Picture2->update();
    Picture5->update();
    if (!model.fileLoaded()) {
        for (QLabel* l : {Label1, Label2, Label3, Label6, Label8, Label9, Label10, Label14})
            l->clear();
    }
}

void WaveformView::waveMouseDown(int button, double x, bool insideSelection)
{
    model.mouseDown(button, x, insideSelection);
    if (model.DragLeftEdge || model.DragRightEdge)
        setCursor(Qt::SizeHorCursor);
    refresh();
}

void WaveformView::waveMouseMove(int button, double x)
{
    model.mouseMove(button, x);
    refresh();
}

void WaveformView::waveMouseUp()
{
    model.mouseUp();
    unsetCursor();
}

// Sets range and position line before each Play command. LoopMode 1 means a further round of a
// running loop: the device is already open and the scale known, so only the timer is started
// again.
void WaveformView::prepare()
{
    if (model.LoopMode == 1) {
        MMControl1.setUpdateInterval(50);
    } else {
        MMControl1.FileName = model.path();
        MMControl1.setCommand(QStringLiteral("Open"));
        MMControl1.setUpdateInterval(50);
        // Twips per millisecond for the current view, its whole length filling the inner width. In
        // a 2 second view, a start 500 ms in puts the line at a quarter of the width.
        model.TwipsPerMs = model.viewSeconds > 0 ? model.innerWidth() / (1000 * model.viewSeconds) : 0;
        model.PositionX = int(std::floor((model.SelectionStartMs - model.viewStartMs) * model.TwipsPerMs));
        model.PlayerIdle = false;
    }
    int32_t to = model.SelectionEndMs;
    if (clampToLength && MMControl1.Length() < to)
        to = MMControl1.Length() - 1;
    MMControl1.setFrom(model.SelectionStartMs);
    MMControl1.setTo(to);
    linesX = model.PositionX;
    // The moving line is shown only for stretches longer than half a second.
    linesVisible = model.SelectionEndMs - model.SelectionStartMs > 500;
    refresh();
}

void WaveformView::Command1_Click()
{
    if (!model.fileLoaded())
        return;
    // Must be cleared before prepare, which would otherwise take this for a loop's next round and
    // not open the device.
    model.LoopMode = 0;
    prepare();
    MMControl1.setCommand(QStringLiteral("Play"));
    Command1->setEnabled(false);
    Command4->setEnabled(false);
    // Checked after the buttons are disabled, so that done, which closes the device and enables
    // them again, has the last word.
    if (MMControl1.Error() != 0)
        done();
    Picture2->setFocus();
}

void WaveformView::Command4_Click()
{
    if (!model.fileLoaded())
        return;
    prepare();
    // Set only after prepare, so that the first round opens the device; done then finds 1 and
    // starts the next round.
    model.LoopMode = 1;
    MMControl1.setCommand(QStringLiteral("Play"));
    Command1->setEnabled(false);
    Command4->setEnabled(false);
    if (MMControl1.Error() != 0) {
        model.LoopMode = 0;
        done();
    }
    Picture2->setFocus();
}

void WaveformView::Command2_Click()
{
    if (!model.fileLoaded() || model.PlayerIdle)
        return;
    MMControl1.setCommand(QStringLiteral("Pause"));
    Command1->setEnabled(false);
    Command4->setEnabled(false);
    Picture2->setFocus();
}

void WaveformView::Command3_Click()
{
    if (!model.fileLoaded())
        return;
    // Cleared first, since done would otherwise start another round in place of ending the play.
    model.LoopMode = 0;
    const bool playing = !model.PlayerIdle;
    MMControl1.setCommand(QStringLiteral("Stop"));
    Command1->setEnabled(true);
    Command4->setEnabled(true);
    // The device reports no end for a stopped play: end it here so the view takes the mouse again.
    if (playing)
        done();
    Picture2->setFocus();
}

// Moves the position line and repaints just the two boxes; an update that arrives after the play
// has ended is dropped.
void WaveformView::status()
{
    if (model.PlayerIdle)
        return;
    linesX = model.positionLineX(MMControl1.Position());
    Picture2->update();
    Picture5->update();
}

// Ends a play or, in a loop, starts the next round. After a successful restart it returns early
// with PlayerIdle still false, so the model goes on ignoring the mouse; if the restart fails, the
// loop is dropped and the normal ending follows.
void WaveformView::done()
{
    MMControl1.setUpdateInterval(0);
    if (model.LoopMode == 1) {
        prepare();
        MMControl1.setCommand(QStringLiteral("Play"));
        if (MMControl1.Error() == 0)
            return;
        model.LoopMode = 0;
    }
    Command1->setEnabled(true);
    Command4->setEnabled(true);
    MMControl1.setCommand(QStringLiteral("Close"));
    linesVisible = false;
    model.PlayerIdle = true;
    refresh();
}

void WaveformView::Command5_Click()
{
    QString text;
    // The earlier result is replaced even when the new one is empty. For a mono sound analyze
    // ignores the channel, so the state of the hidden buttons does not matter.
    lastAnalysis = model.analyze(Option2->isChecked() ? 1 : 0, &text);
    if (!text.isEmpty())
        say(text);
}

void WaveformView::Command6_Click()
{
    QString text;
    if (!model.zoom(&text))
        say(text);
    refresh();
}

void WaveformView::Command7_Click()
{
    model.restore();
    refresh();
}

void WaveformView::Command8_Click()
{
    model.cancel();
    refresh();
}

// --- the stand-alone viewer ---------------------------------------------------------------------

WavForm::WavForm(const QString& modelSoundFile, const QString& currentSoundName, int32_t from, int32_t to,
                 const QString& tempFolder, QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Waveform Viewer"));
    auto* l = new QVBoxLayout(this);
    view = new WaveformView(this);
    l->addWidget(view);
    view->caption = [this](const QString& text) { setWindowTitle(text); };
    const QString name = currentSoundName.trimmed();
    // The name is appended directly to tempFolder, so separators and the two dot names are refused
    // to keep the result in that folder. tempFolder has to end with its own separator, as none is
    // added.
    if (name.isEmpty() || name.contains(u'/') || name.contains(u'\\') || name == u"." || name == u"..") {
        problem = QStringLiteral("The sound name is not a file name: ") + name;
        return;
    }
    const QString converted = tempFolder + name;
    OGGClass converter;
    converter.Init();
    const int16_t code = converter.ConvertMP3ToWav(modelSoundFile, converted);
    if (code != 0) {
        problem = OGGClass::StatusMessage(code);
        return;
    }
    // Takes off four characters, which suits a dot and a three-letter extension: "a.wav" becomes
    // "a_C.wav". The cut copy gets its own name beside the converted file.
    WaveFilePath = converted.left(converted.size() - 4) + QStringLiteral("_C.wav");
    // A from of 0 passes 0 for both ends, whatever to holds.
    CutSoundFile(converted, WaveFilePath, from != 0 ? from : 0, from != 0 ? to : 0, true);
    setWindowTitle(QStringLiteral("Waveform Viewer"));
    view->InitStart();
    // The view has already shown its own message by then; problem tells the code that created the
    // dialog.
    if (!view->LoadFileData(WaveFilePath))
        problem = QStringLiteral("Error!!");
}

} // namespace Audio
