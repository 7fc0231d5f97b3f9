// The waveform view's reading, drawing, selection, zoom, analysis and trim, in the view's own twips.
#include "AudioFixtures.h"
#include "TestEnv.h"

#include "audio/AudioBackend.h"
#include "audio/FakeAudioBackend.h"
#include "audio/WavFile.h"
#include "audio/WaveformView.h"

#include <QDir>
#include <QTemporaryDir>
#include <QFile>
#include <QLabel>
#include <QAudioDevice>
#include <QMediaDevices>
#include <QPushButton>

#include <cmath>

namespace {

using Audio::WaveformModel;

/// A WAV of 16-bit values (interleaved for stereo) with an optional chunk before the data.
QByteArray wav16(const QVector<int16_t>& values, int rate, int channels, const QByteArray& extraChunk = {})
{
    // WAV samples are little-endian, so the low byte goes first. The cast to uint16_t before the
    // shift keeps a negative value from dragging its sign into the high byte: -2 is 0xFFFE and
    // gives FE, then FF.
    QByteArray data;
    for (int16_t v : values) {
        data.append(char(v & 0xFF));
        data.append(char((uint16_t(v) >> 8) & 0xFF));
    }
    // The size passed here counts only the sample bytes. An extra chunk inserted later is not part
    // of the data chunk and must not be counted in it.
    QByteArray h = Audio::canonicalWavHeader(rate, channels, 16, uint32_t(data.size()));
    // In the canonical header the format chunk ends at byte 36 and the data chunk's id starts
    // there, so an insertion at 36 puts the extra chunk between the two.
    if (!extraChunk.isEmpty())
        h.insert(36, extraChunk);
    return h + data;
}

// An 8-bit WAV stores unsigned bytes with 128 as silence, one byte per sample, so the bytes need
// no conversion before they follow the header.
QByteArray wav8(const QByteArray& bytes, int rate, int channels)
{
    return Audio::canonicalWavHeader(rate, channels, 8, uint32_t(bytes.size())) + bytes;
}

/// The header with one 16-bit field changed (22 channels, 32 block align, 34 bits).
QByteArray withField(QByteArray wav, int at, uint16_t v)
{
    // The array is taken by value, so the caller's good file stays intact and can be damaged again
    // in another way. The offset counts from the start of the file, low byte first, and both bytes
    // must already exist.
    wav[at] = char(v & 0xFF);
    wav[at + 1] = char(v >> 8);
    return wav;
}

TEST(WaveformModelTest, SampleToYInTheFourFormats)
{
    // The expected values follow one divisor or step per format, with the fraction dropped: 17 per
    // twip for 16-bit mono (32767 / 17 gives 1927, and 1210 - 1927 = -717), 35 for 16-bit stereo
    // (-32768 gives 590 + 936 = 1526), 15 twips per step from 128 for 8-bit mono (0 gives 1210 +
    // 1920 = 3130) and 7 for 8-bit stereo. Results outside the box are expected as they are, not
    // clipped.
    struct Case {
        int bits;
        bool stereo;
        int sample;
        int y;
    };
    // Mono boxes are 2420 twips high inside their border (centre 1210), stereo 1180 (centre 590).
    const Case cases[] = {{16, false, 0, 1210},   {16, false, 17, 1209},  {16, false, -17, 1211},
                          {16, false, 32767, -717}, {16, true, 35, 589},  {16, true, -32768, 1526},
                          {8, false, 128, 1210},  {8, false, 129, 1195},  {8, false, 0, 3130},
                          {8, true, 128, 590},    {8, true, 129, 583},    {8, true, 255, -299}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bits << (c.stereo ? " stereo " : " mono ") << c.sample);
        EXPECT_EQ(Audio::sampleToY(c.bits, c.stereo, c.stereo ? 590 : 1210, c.sample), c.y);
    }
    // The drawing uses the same rule: a mono 16-bit file of 17s is one unit above the centre.
    WaveformModel m;
    ASSERT_TRUE(m.load(wav16(QVector<int16_t>(10, 17), 22050, 1), "x.wav"));
    EXPECT_EQ(m.left().first().y(), 1209);
    ASSERT_TRUE(m.load(wav8(QByteArray(10, char(129)), 22050, 1), "x.wav"));
    EXPECT_EQ(m.left().first().y(), 1195);
}

TEST(WaveformModelTest, ColumnsFollowTheFrameCount)
{
    WaveformModel m;
    // Fewer frames than columns: one line per frame at the whole part of i · 9980 / 500.
    ASSERT_TRUE(m.load(wav16(QVector<int16_t>(500, 0), 22050, 1), "a.wav"));
    ASSERT_EQ(m.left().size(), 500);
    // Each frame is 19.96 twips wide here, so frames 1, 2 and 3 stand at 19, 39 and 59, and the
    // last one at 9960. The whole part is taken, so rounding to the nearest twip would fail on all
    // three.
    for (int i : {1, 2, 3, 250, 499})
        EXPECT_EQ(m.left()[i].x(), std::floor(i * 9980.0 / 500)) << i;
    EXPECT_TRUE(m.right().isEmpty());

    // More frames: 9,999 lines, one frame every 100000 / 9980 frames; the columns past the last
    // frame hold at it.
    QVector<int16_t> ramp(100000);
    // The remainder keeps every value inside int16_t while the ramp still tells distant frames
    // apart. The last frame, 99999, holds 9999.
    for (int i = 0; i < ramp.size(); ++i)
        ramp[i] = int16_t(i % 30000);
    ASSERT_TRUE(m.load(wav16(ramp, 44100, 1), "b.wav"));
    ASSERT_EQ(m.left().size(), 10000);
    EXPECT_EQ(m.left()[9999].x(), 9999);
    // One column covers about 10.02 frames, so column 100 reads frame 1002. Column 9999 would ask
    // for a frame near 100190, past the end, and therefore shows the last one.
    const int frame100 = int(std::floor(100000.0 / 9980 * 100));
    EXPECT_EQ(m.left()[100].y(), Audio::sampleToY(16, false, 1210, ramp[frame100]));
    EXPECT_EQ(m.left()[9999].y(), Audio::sampleToY(16, false, 1210, ramp.last()));

    // Stereo: both channels, the right sample after the left.
    ASSERT_TRUE(m.load(wav16({350, -350, 700, -700}, 22050, 2), "c.wav"));
    EXPECT_EQ(m.boxHeight(), 1240);
    ASSERT_EQ(m.right().size(), 2);
    EXPECT_EQ(m.left()[1].y(), 590 - 20);
    EXPECT_EQ(m.right()[1].y(), 590 + 20);
}

TEST(WaveformModelTest, MsAndFrameAtX)
{
    WaveformModel m;
    ASSERT_TRUE(m.load(wav16(QVector<int16_t>(22050, 0), 22050, 1), "s.wav"));
    EXPECT_EQ(m.facts().frames, 22050);
    EXPECT_EQ(m.SelectionEndMs, 1000);
    struct Case {
        double x;
        int32_t ms;
        int64_t frame;
    };
    // Milliseconds are rounded but frames are cut: x = 15 is 1.503 ms and gives 2, while 15 ·
    // 22049 / 9980 = 33.14 gives frame 33. The frame scale runs to the last index, not to the
    // count, so the middle is 11024.5, cut to 11024, and the right edge stays on an existing
    // frame.
    const Case cases[] = {{0, 0, 0}, {4990, 500, 11024}, {9980, 1000, 22049}, {15, 2, 33}};
    for (const Case& c : cases) {
        EXPECT_EQ(m.msAt(c.x), c.ms) << c.x;
        EXPECT_EQ(m.frameAt(c.x), c.frame) << c.x;
    }
}

TEST(WaveformModelTest, AnalysisSizes)
{
    struct Case {
        int64_t count;
        int size;
    };
    // The size is the largest power of two strictly below the count, held between 32 and 32768. So
    // 65 gives 64, but 64 itself gives 32, and counts of 32 or less get the lower limit.
    const Case cases[] = {{1, 32}, {31, 32}, {32, 32}, {33, 32}, {64, 32}, {65, 64}, {40000, 32768}, {1000000, 32768}};
    for (const Case& c : cases)
        EXPECT_EQ(Audio::analysisSize(c.count), c.size) << c.count;
    EXPECT_FALSE(Audio::analysisSize(std::nullopt));
}

TEST(WaveformModelTest, SelectionDragZoomRestoreCancelAndAnalyze)
{
    // Each sample holds its own frame number, so the values read back by the analysis tell which
    // frame they came from. The 22050 frames fit in int16_t without wrapping.
    QVector<int16_t> values(22050);
    for (int i = 0; i < values.size(); ++i)
        values[i] = int16_t(i);
    WaveformModel m;
    ASSERT_TRUE(m.load(wav16(values, 22050, 1), "s.wav"));
    QString message;
    EXPECT_FALSE(m.zoom(&message));
    EXPECT_EQ(message, "No Zoom Selection Made");
    EXPECT_TRUE(m.analyze(0, &message).isEmpty());
    EXPECT_EQ(message, "make a selection before Analyzing!");

    // A press selects to the end of the view.
    m.mouseDown(1, 998);
    EXPECT_TRUE(m.frameVisible);
    EXPECT_EQ(m.frameWidth, 0);
    EXPECT_EQ(m.SelectionStartMs, 100);
    EXPECT_EQ(m.SelectionEndMs, 1000);
    EXPECT_EQ(m.beginFrame, 2204);
    EXPECT_EQ(m.endFrame, 22049);
    EXPECT_EQ(m.frameCount, 22049 - 2204 + 1);
    // A drag moves the end.
    m.mouseMove(1, 2994);
    EXPECT_EQ(m.frameWidth, 2994 - 998);
    EXPECT_EQ(m.SelectionEndMs, 300);
    EXPECT_DOUBLE_EQ(*m.lengthSec, 0.2);
    EXPECT_EQ(m.endFrame, 6614);
    EXPECT_EQ(m.frameCount, 6614 - 2204 + 1);
    // The selection holds 6614 - 2204 + 1 = 4411 frames, and the largest power of two below that
    // is 4096.
    EXPECT_EQ(m.analysis, 4096);
    m.mouseUp();

    // A right-edge drag that would leave 50 twips or less does nothing.
    m.mouseDown(2, 3020);
    EXPECT_TRUE(m.DragRightEdge);
    m.mouseMove(2, 1040);
    EXPECT_EQ(m.frameWidth, 2994 - 998);
    m.mouseMove(2, 3992);
    EXPECT_EQ(m.SelectionEndMs, 400);
    m.mouseUp();
    // The left edge, taken just left of it.
    m.mouseDown(2, 960);
    EXPECT_TRUE(m.DragLeftEdge);
    // Dragging the left edge keeps the right one fixed at 3992, so the width has to shrink by as
    // much as the left side moves.
    m.mouseMove(2, 1996);
    EXPECT_EQ(m.frameLeft, 1996);
    EXPECT_EQ(m.frameWidth, 3992 - 1996);
    EXPECT_EQ(m.SelectionStartMs, 200);
    m.mouseUp();

    // The analysis reads its size of samples from the first selected frame.
    const QVector<double> samples = m.analyze(0);
    ASSERT_EQ(samples.size(), *m.analysis);
    EXPECT_EQ(samples.first(), double(*m.beginFrame));

    // Zoom makes the selection the view; Restore brings the whole file back.
    const int64_t begin = *m.beginFrame, count = *m.frameCount;
    ASSERT_TRUE(m.zoom());
    EXPECT_EQ(m.viewStartMs, 200);
    EXPECT_EQ(m.viewFirstFrame, begin);
    EXPECT_EQ(m.viewFrames, count + 1);
    EXPECT_FALSE(m.frameVisible);
    EXPECT_EQ(m.msAt(0), 200);
    m.restore();
    EXPECT_EQ(m.viewFrames, 22050);
    EXPECT_EQ(m.viewStartMs, 0);
    EXPECT_EQ(m.beginFrame, 0);
    EXPECT_EQ(m.frameCount, 22050);
    EXPECT_EQ(m.SelectionEndMs, 1000);

    // Exactly 32 frames give 32 samples.
    m.mouseDown(1, 0);
    // The count is set by hand because a drag would hardly hit exactly 32 frames. PosChange then
    // has to take it up, and the analysis must deliver the smallest size.
    m.frameCount = 32;
    m.PosChange();
    EXPECT_EQ(m.analyze(0).size(), 32);
    // Nothing acts while the player plays.
    m.PlayerIdle = false;
    m.mouseDown(1, 5000);
    EXPECT_EQ(m.frameLeft, 0);
}

TEST(WaveformModelTest, BadHeadersGiveTheErrorAndAnEmptyView)
{
    const QByteArray good = wav16(QVector<int16_t>(1000, 5000), 22050, 1);
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    QByteArray hugeSize = good;
    // Bytes 40 to 43 are the data chunk's size, low byte first, so this claims 0x7FFFFFF0 bytes
    // where only 2000 follow. The reader has to go by the bytes present, which make 1000 frames.
    hugeSize[40] = char(0xF0);
    hugeSize[41] = char(0xFF);
    hugeSize[42] = char(0xFF);
    hugeSize[43] = char(0x7F);
    // For 24 bits the block align is set to 3 as well, so that it agrees with the depth and the
    // depth itself is what gets refused. The rate is a 32-bit field and needs both of its halves
    // cleared.
    const Case refused[] = {{"truncated", good.left(30)},
                            {"empty", {}},
                            {"block align 0", withField(good, 32, 0)},
                            {"block align wrong", withField(good, 32, 3)},
                            {"3 channels", withField(good, 22, 3)},
                            {"24 bits", withField(withField(good, 34, 24), 32, 3)},
                            {"rate 0", withField(withField(good, 24, 0), 26, 0)},
                            {"no data chunk", good.left(36) + QByteArray(200, 'x')}};
    WaveformModel m;
    for (const Case& c : refused) {
        SCOPED_TRACE(c.name);
        // A good file is loaded before each bad one, so an empty view afterwards proves that the
        // failed load cleared the earlier sound.
        ASSERT_TRUE(m.load(good, "ok.wav"));
        EXPECT_FALSE(m.load(c.bytes, "bad.wav"));
        EXPECT_EQ(m.facts().problem, "Error!!");
        EXPECT_TRUE(m.left().isEmpty());
        EXPECT_FALSE(m.fileLoaded());
    }
    // A data size past the end draws what is there.
    ASSERT_TRUE(m.load(hugeSize, "long.wav"));
    EXPECT_EQ(m.facts().frames, 1000);
    EXPECT_EQ(m.left().size(), 1000);
    // An odd tail: the half frame is not read.
    ASSERT_TRUE(m.load(good + QByteArray(1, '\x01'), "odd.wav"));
    EXPECT_EQ(m.facts().frames, 1000);
}

TEST(WaveformModelTest, TrimMovesTheBoxesToTheLoudPart)
{
    // Silence, 100 ms loud, silence, at each format; the first channel decides.
    auto shape = [](int rate, int channels, int bits, int loudFrom, int loudTo, int frames) {
        // Both sample widths are filled with the same pattern, and the depth only picks which one
        // is returned. The loud stretch runs from loudFrom up to but not including loudTo: frames
        // 4410 to 8820 at 44.1 kHz are 100 to 200 ms.
        QVector<int16_t> v(frames * channels, 0);
        QByteArray b(frames * channels, char(128));
        for (int i = loudFrom; i < loudTo; ++i) {
            v[i * channels] = int16_t(i % 2 ? 20000 : -20000);
            b[i * channels] = char(i % 2 ? 250 : 5);
        }
        // These are the right samples of frame 0. If they counted, the trimmed start would stay at
        // 0 ms instead of moving to 100.
        if (channels == 2) { // a loud right channel outside the stretch must not count
            v[1] = 30000;
            b[1] = char(255);
        }
        return bits == 16 ? wav16(v, rate, channels) : wav8(b, rate, channels);
    };
    struct Case {
        const char* name;
        QByteArray wav;
        int64_t start, end, newStart, newEnd;
    };
    // The length is given explicitly because the size field contains zero bytes, at which a plain
    // literal would end. The chunk is 12 bytes long and moves the samples from offset 44 to 56.
    const QByteArray list = QByteArray("LIST") + QByteArray("\x04\0\0\0", 4) + "INFO";
    QVector<int16_t> withChunk(13230, 0);
    for (int i = 4410; i < 8820; ++i)
        withChunk[i] = 15000;
    const Case cases[] = {
        {"44.1 kHz mono", shape(44100, 1, 16, 4410, 8820, 13230), 0, 300, 100, 200},
        {"44.1 kHz mono inside", shape(44100, 1, 16, 4410, 8820, 13230), 50, 250, 100, 200},
        {"22.05 kHz stereo", shape(22050, 2, 16, 2205, 4410, 6615), 0, 300, 100, 200},
        {"8-bit", shape(22050, 1, 8, 2205, 4410, 6615), 0, 300, 100, 200},
        {"chunk before the data", wav16(withChunk, 44100, 1, list), 0, 300, 100, 200},
        {"all quiet", shape(44100, 1, 16, 0, 0, 13230), 10, 290, 10, 290},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The boxes only move inwards: a stretch of 50 to 250 ends at 100 to 200 just like the
        // full one. A stretch without any loud sample comes back unchanged and is not reported as
        // a problem.
        const Audio::TrimResult r = Audio::trimStretch(c.wav, c.start, c.end);
        EXPECT_TRUE(r.problem.isEmpty()) << r.problem.toStdString();
        EXPECT_EQ(r.start, c.newStart);
        EXPECT_EQ(r.end, c.newEnd);
    }
    // A reversed stretch, an empty one and one beyond the 300 ms file each have to report a
    // problem and hand back the positions they were given.
    for (auto [s, e] : {std::pair<int64_t, int64_t>{300, 200}, {0, 0}, {5000, 6000}}) {
        const Audio::TrimResult r = Audio::trimStretch(shape(44100, 1, 16, 4410, 8820, 13230), s, e);
        EXPECT_FALSE(r.problem.isEmpty()) << s << ".." << e;
        EXPECT_EQ(r.start, s);
        EXPECT_EQ(r.end, e);
    }
}

// Runs the view against a fake backend whose clock moves only when a test calls advance, so
// positions and ends of play can be checked without a sound device. The backend is owned by the
// Audio module, and the fixture only borrows the pointer, which must not be used once TearDown has
// replaced it.
class WaveformViewTest : public QuendaTest {
protected:
    void SetUp() override
    {
        QuendaTest::SetUp();
        auto backend = std::make_unique<Audio::FakeAudioBackend>();
        fake = backend.get();
        Audio::setAudioBackend(std::move(backend));
    }
    void TearDown() override
    {
        Audio::setAudioBackend(nullptr);
        QuendaTest::TearDown();
    }
    Audio::FakeAudioBackend* fake = nullptr;
};

TEST_F(WaveformViewTest, PlaysTheSelectionOnceAndInALoopWithMovingLines)
{
    const QString path = writeFile("tone.wav", Fixtures::wavBytes(Fixtures::tone(22050, 2, 2000)));
    Audio::WaveformView view;
    QStringList said;
    view.message = [&](const QString& t) { said << t; };
    ASSERT_TRUE(view.LoadFileData(path));
    EXPECT_EQ(view.Label9->text(), "Stereo");
    EXPECT_EQ(view.Label10->text(), "16 bits");
    EXPECT_EQ(view.Label14->text(), "Length: 2.000 seconds");
    EXPECT_TRUE(view.Picture5->isVisibleTo(&view));
    // The tone lasts 2000 ms, so 2495 and 7485, a quarter and three quarters of 9980, select 500
    // to 1500 ms.
    view.waveMouseDown(1, 2495);
    view.waveMouseMove(1, 7485);
    view.waveMouseUp();
    EXPECT_EQ(view.Label16[1]->text(), "0.5");
    EXPECT_EQ(view.Label16[2]->text(), "1.5");
    QDir().mkpath(QUENDA_BINARY_DIR "/screens");
    view.grab().save(QUENDA_BINARY_DIR "/screens/waveform_view.png");

    view.Command1->click();
    EXPECT_FALSE(view.model.PlayerIdle);
    EXPECT_FALSE(view.Command1->isEnabled());
    EXPECT_TRUE(view.linesVisible);
    EXPECT_EQ(view.linesX, 2495);
    fake->advance(500);
    // Half a second is a quarter of the view, another 2495 twips. The tolerance of 260 twips is
    // about 52 ms of sound.
    EXPECT_NEAR(view.linesX, 2495 + 2495, 260);
    // With the 500 ms before, 1100 ms have now passed, more than the selected second, so the
    // player must have stopped by itself.
    fake->advance(600);
    EXPECT_TRUE(view.model.PlayerIdle);
    EXPECT_TRUE(view.Command1->isEnabled());
    EXPECT_FALSE(view.linesVisible);
    ASSERT_EQ(fake->played().size(), 1);
    // The span follows from the milliseconds: 500 ms at 22050 Hz is frame 11025 and 1500 ms is
    // 33075. Mapping the pointer straight to a frame would give 11024.
    EXPECT_EQ(fake->played()[0].firstFrame, 11025);
    EXPECT_EQ(fake->played()[0].endFrame, 33075);

    // The loop plays again at each end until Stop.
    view.Command4->click();
    fake->advance(2500);
    EXPECT_GE(fake->played().size(), 3);
    EXPECT_FALSE(view.model.PlayerIdle);
    view.Command3->click();
    EXPECT_TRUE(view.model.PlayerIdle);
    EXPECT_EQ(view.model.LoopMode, 0);
    // The count is taken after Stop. A loop still running would add new one-second spans during
    // the next 3000 ms.
    const auto spans = fake->played().size();
    fake->advance(3000);
    EXPECT_EQ(fake->played().size(), spans);
    EXPECT_TRUE(said.isEmpty()) << said.join('|').toStdString();

    // A file the reader refuses says so and leaves the view empty, never the last sound.
    const QString bad = writeFile("bad.wav", withField(Fixtures::wavBytes(Fixtures::tone(22050, 1, 100)), 32, 0));
    EXPECT_FALSE(view.LoadFileData(bad));
    EXPECT_EQ(said, QStringList{"Error!!"});
    EXPECT_TRUE(view.model.left().isEmpty());
    EXPECT_TRUE(view.Label9->text().isEmpty());
}

TEST_F(WaveformViewTest, WavFormShowsTheModelSoundsStretch)
{
    const QString model = writeFile("book/1T2U01S01.wav", Fixtures::wavBytes(Fixtures::tone(22050, 1, 3000)));
    QDir().mkpath(dir() + "tmp");
    Audio::WavForm form(model, "1T2U01S01.wav", 1000, 2000, dir() + "tmp/");
    EXPECT_TRUE(form.problem.isEmpty()) << form.problem.toStdString();
    EXPECT_EQ(form.WaveFilePath, dir() + "tmp/1T2U01S01_C.wav");
    EXPECT_TRUE(form.view->model.fileLoaded());
    // The form plays a cut of the 1000 to 2000 ms stretch, not the whole three seconds. The bound
    // leaves one millisecond for rounding.
    EXPECT_LE(form.view->model.facts().seconds, 1.001);
    EXPECT_TRUE(form.windowTitle().startsWith("Waveform View - ("));

    // A sound name that is not one file name is refused before anything is written.
    Audio::WavForm escaped(model, "../outside.wav", 0, 0, dir() + "tmp/");
    EXPECT_FALSE(escaped.problem.isEmpty());
    EXPECT_FALSE(QFile::exists(dir() + "outside.wav"));
    EXPECT_FALSE(escaped.view->model.fileLoaded());
}

TEST(WaveformViewRealDeviceTest, PlaysTheSelectionToItsEndOnTheRealDevice)
{
    if (QMediaDevices::audioOutputs().isEmpty())
        GTEST_SKIP() << "no audio device (start the test sound server)";
    QTemporaryDir dir;
    const QString path = dir.path() + "/tone.wav";
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(Fixtures::wavBytes(Fixtures::tone(22050, 1, 1500)));
    f.close();
    // A null backend removes any fake, and audioBackend() can still be used afterwards, so the
    // sound below goes to the real device.
    Audio::setAudioBackend(nullptr);
    Audio::WaveformView view;
    ASSERT_TRUE(view.LoadFileData(path));
    // Over 1500 ms these positions are 500 and 1000 ms, so half a second is played in real time.
    // The 5000 ms given to the wait is only an upper limit.
    view.waveMouseDown(1, 3327);
    view.waveMouseMove(1, 6653);
    view.Command1->click();
    EXPECT_FALSE(view.model.PlayerIdle);
    EXPECT_TRUE(Audio::audioBackend().waitFor([&] { return view.model.PlayerIdle; }, 5000));
    EXPECT_TRUE(view.Command1->isEnabled());
}

} // namespace
