// What the pronunciation windows draw and measure: the header check, the waveform and its measures,
// the envelopes and their chart, the score history and the gauges.
#include "audio/PronounceGraph.h"
#include "audio/Pcm.h"
#include "audio/WavFile.h"
#include "AudioFixtures.h"
#include "TestEnv.h"

#include <QPainter>
#include <cmath>

using namespace Pronounce;

namespace {

// Runs the pronunciation measuring and drawing functions on sounds built in memory and compares
// the results with worked numbers. Most tests turn samples into WAV bytes, pass them through
// parseWave, and look at the returned measures, the painted pixels or the envelope values. The
// helpers split the work: some make valid files, one makes headers with a chosen wrong field, and
// others supply an empty picture and reduce a drawn one to rows per column. The chart functions
// take paths, so their test writes real files to a temporary folder. The history, gauge and name
// tests need no sound at all. The tests share no state and can run in any order.
QByteArray header(int tag, int channels, int rate, int byteRate, int blockAlign, int bits, uint32_t dataBytes = 0)
{
    // Start from a complete header and overwrite single fields in place, so one wrong value can be
    // tried while the other fields keep their positions.
    QByteArray h = Audio::canonicalWavHeader(44100, 1, 16, dataBytes);
    // Writes the low byte first, as RIFF requires: a tag of 0x55 is stored as 55 00. Bits above
    // the sixteenth are dropped.
    const auto put16 = [&h](int at, int v) {
        h[at] = char(v & 0xff);
        h[at + 1] = char((v >> 8) & 0xff);
    };
    put16(20, tag);
    put16(22, channels);
    Audio::writeLe32(h, 24, uint32_t(rate));
    Audio::writeLe32(h, 28, uint32_t(byteRate));
    put16(32, blockAlign);
    put16(34, bits);
    return h;
}

// A canonical 16-bit mono file of the given samples.
QByteArray mono16(const QVector<int16_t>& samples, int rate = 44100)
{
    Audio::PcmBuffer p;
    p.sampleRate = rate;
    p.channels = 1;
    p.samples = samples;
    return Fixtures::wavBytes(p);
}

// The same sound in another format: rate by libsamplerate, 8 bits by re-centring.
QByteArray inFormat(const Audio::PcmBuffer& sound, int rate, int bits)
{
    const Audio::PcmBuffer p = Audio::convertPcm(sound, rate, 1);
    if (bits == 16)
        return Fixtures::wavBytes(p);
    QByteArray data;
    // 8-bit WAV samples are unsigned with silence at 128. The shift leaves -128..127, so 20000
    // becomes 78 + 128 = 206 and -20000 becomes -79 + 128 = 49.
    for (int16_t s : p.samples)
        data.append(char(uint8_t(std::clamp((s >> 8) + 128, 0, 255))));
    // With one byte per frame the byte rate equals the sample rate and the block align is 1; any
    // other values would contradict the header.
    return header(1, 1, rate, rate, 1, 8, uint32_t(data.size())) + data;
}

// A tone whose loudness swells and fades twice over two seconds, after a stretch of silence.
Audio::PcmBuffer sentence()
{
    Audio::PcmBuffer p;
    p.sampleRate = 44100;
    p.channels = 1;
    const int n = 44100 * 2;
    p.samples.resize(n);
    for (int i = 0; i < n; ++i) {
        const double t = double(i) / 44100;
        // Zero for the first 0.1 s, then two humps of 0.95 s with peaks at 0.575 s and 1.525 s.
        // Squaring keeps the second hump positive, where the sine itself is negative.
        const double swell = t < 0.1 ? 0 : std::pow(std::sin(M_PI * (t - 0.1) / 0.95), 2);
        p.samples[i] = int16_t(20000 * swell * std::sin(2 * M_PI * 180 * t));
    }
    return p;
}

// Transparent everywhere, so alpha alone tells what was painted, and comparing with a fresh
// blank() shows that nothing was. At the default height of 160 the middle line is at row 80.
QImage blank(int w = 380, int h = 160)
{
    QImage i(w, h, QImage::Format_ARGB32_Premultiplied);
    i.fill(Qt::transparent);
    return i;
}

// The drawn extent of every column (top and bottom painted rows), -1 where nothing is painted.
QVector<QPair<int, int>> columnExtents(const QImage& img)
{
    QVector<QPair<int, int>> out(img.width(), {-1, -1});
    // Pixels with an alpha of 100 or less are ignored, so faint edge smoothing does not widen a
    // column's extent.
    for (int x = 0; x < img.width(); ++x)
        for (int y = 0; y < img.height(); ++y)
            if (qAlpha(img.pixel(x, y)) > 100) {
                // Rows are visited from the top, so the first painted one is kept as the top and
                // the last one seen stays as the bottom. Gaps between them are not reported.
                if (out[x].first < 0)
                    out[x].first = y;
                out[x].second = y;
            }
    return out;
}

} // namespace

// Each case changes what the header claims, then the same sound follows it, so a refusal can only
// come from the header.
TEST(PronounceHeader, OnlyHeadersThatCanBeTrueAreDrawn)
{
    struct Case {
        const char* what;
        QByteArray head;
        bool drawable;
    } cases[] = {
        {"16-bit mono 44.1 kHz", header(1, 1, 44100, 88200, 2, 16), true},
        {"8-bit mono 22.05 kHz", header(1, 1, 22050, 22050, 1, 8), true},
        {"16-bit stereo", header(1, 2, 22050, 88200, 4, 16), true},
        {"byte rate 0", header(1, 1, 44100, 0, 2, 16), false},
        {"24 bits", header(1, 1, 44100, 132300, 3, 24), false},
        {"0 channels", header(1, 0, 44100, 0, 0, 16), false},
        {"3 channels", header(1, 3, 44100, 264600, 6, 16), false},
        {"float", header(3, 1, 44100, 176400, 4, 32), false},
        {"MPEG in RIFF", header(0x55, 1, 44100, 16000, 1, 0), false},
        {"rate 0", header(1, 1, 0, 0, 2, 16), false},
        {"block align that is not channels x bytes", header(1, 1, 44100, 176400, 4, 16), false},
        {"cut short", header(1, 1, 44100, 88200, 2, 16).left(40), false},
        {"nothing", QByteArray(), false},
    };
    // These samples are joined only to heads of at least 44 bytes. Behind the 40-byte one they
    // would fill in the missing fields and turn it into another case.
    QVector<int16_t> loud(2000, 9000);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const WaveHeader h = readWaveHeader(c.head);
        EXPECT_EQ(h.drawable, c.drawable) << h.problem.toStdString();
        // A header that cannot be drawn gives no drawing and no measures, whatever follows it.
        const QByteArray file = c.head.size() < 44 ? c.head : c.head + mono16(loud).mid(44);
        QImage img = blank();
        // The header's own data length is 0 in each of these cases, yet the drawable ones must
        // give a timing above 0, so the bytes really present have to count.
        const Measures m = drawWaveform(&img, parseWave(file), Qt::green);
        if (!c.drawable) {
            EXPECT_EQ(m.timing, 0);
            EXPECT_EQ(m.loudness, 0);
            // Compared with an untouched picture, so even one painted pixel fails the case.
            EXPECT_EQ(img, blank());
            EXPECT_TRUE(envelope(parseWave(file)).isEmpty());
        } else {
            EXPECT_GT(m.timing, 0);
        }
    }
}

TEST(PronounceWaveform, ShortFilesMeasureNothingAndLongerOnesTheirDataBytes)
{
    // 400 samples make 800 data bytes and a file of 844, so each length in the table cuts the file
    // short while its header still announces the full sound.
    const QByteArray full = mono16(QVector<int16_t>(400, 3000));
    struct Case {
        int fileLength;
        int timing;
    } cases[] = {{543, 0}, {544, 500}, {547, 500}, {548, 504}, {44, 0}, {0, 0}};
    // Less the 44 header bytes, 543 leaves 499 and measures nothing, while 544 leaves 500, the
    // smallest length that counts. 547 leaves 503 but still gives 500, and 548 gives 504: the
    // timing moves in steps of four bytes.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fileLength);
        QImage img = blank();
        const Measures m = drawWaveform(&img, parseWave(full.left(c.fileLength)), Qt::green);
        EXPECT_EQ(m.timing, c.timing);
        // Measuring and drawing go together: the picture stays untouched exactly when the timing
        // is 0.
        EXPECT_EQ(img == blank(), c.timing == 0);
    }
    // Neither a missing file nor a null picture may stop the call; it answers with zero measures.
    EXPECT_EQ(drawWaveformFile(nullptr, QStringLiteral("/no/such/file.wav"), Qt::green).timing, 0);
}

TEST(PronounceWaveform, LoudnessIsThePeakAndSilenceBeforeTheSoundIsSkipped)
{
    // Loudness is the highest positive sample, not the largest distance from zero, so a sound that
    // stays at -12000 has loudness 0. The null picture asks for the measures alone.
    QVector<int16_t> negative(3000, -12000);
    EXPECT_EQ(drawWaveform(nullptr, parseWave(mono16(negative)), Qt::green).loudness, 0);

    // Exact silence first: the wave starts at the left edge all the same.
    QVector<int16_t> late(20000, 0), noisy(20000, 0);
    // Both sounds share the same second half. The first halves differ only in being exact zeros or
    // a hiss of 30 up and down, which is what decides where the wave starts.
    for (int i = 0; i < 20000; ++i) {
        late[i] = i < 10000 ? 0 : int16_t(8000 * std::sin(i / 7.0));
        noisy[i] = i < 10000 ? int16_t(i % 2 ? 30 : -30) : int16_t(8000 * std::sin(i / 7.0));
    }
    QImage a = blank(), b = blank();
    // The hiss peaks at 30, far below the tone, so it must not change the loudness.
    EXPECT_EQ(drawWaveform(&a, parseWave(mono16(late)), Qt::green).loudness, drawWaveform(&b, parseWave(mono16(noisy)), Qt::green).loudness);
    const auto ea = columnExtents(a), eb = columnExtents(b);
    // An unpainted column reads -1, which would also pass the upper limit below, so it is ruled
    // out first.
    EXPECT_GE(ea[1].first, 0);
    EXPECT_LE(ea[1].first, 62) << "the loud part begins at the left edge";
    EXPECT_GE(eb[1].first, 70) << "low noise starts the wave at once, near the middle line";
    // Loud parts are drawn high: a positive stretch lies above the middle line.
    QImage up = blank();
    drawWaveform(&up, parseWave(mono16(QVector<int16_t>(5000, 16000))), Qt::green);
    // Rows count downwards, so a top row under 80 lies above the middle line.
    EXPECT_LT(columnExtents(up)[100].first, 80);
    // A picture too small for the sound, or for a scale, still draws.
    QImage tiny = blank(1, 1);
    EXPECT_GT(drawWaveform(&tiny, parseWave(mono16(late)), Qt::green).timing, 0);
}

TEST(PronounceWaveform, OneSoundDrawsAlikeAtEightAndSixteenBitsAndAtBothRates)
{
    const Audio::PcmBuffer s = sentence();
    const QByteArray reference = inFormat(s, 44100, 16);
    QImage refImage = blank();
    const Measures ref = drawWaveform(&refImage, parseWave(reference), Qt::green);
    const auto refExtents = columnExtents(refImage);
    refImage.save(QStringLiteral(QUENDA_BINARY_DIR "/screens/pronounce_wave_44100_16.png"));
    struct Case {
        int rate, bits;
    } cases[] = {{44100, 8}, {22050, 16}, {22050, 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 Hz %2 bits").arg(c.rate).arg(c.bits).toStdString());
        QImage img = blank();
        const Measures m = drawWaveform(&img, parseWave(inFormat(s, c.rate, c.bits)), Qt::green);
        // 8 bits keep only steps of 256, which can move the peak by up to 255, and resampling
        // shifts it a little more; 400 leaves room for both.
        EXPECT_NEAR(m.loudness, ref.loudness, 400);
        const auto e = columnExtents(img);
        int differing = 0, painted = 0;
        for (int x = 0; x < img.width(); ++x) {
            // Columns blank in both pictures are left out, otherwise they would count as agreement
            // and hide differences in the painted part.
            if (refExtents[x].first < 0 && e[x].first < 0)
                continue;
            ++painted;
            // A column painted in only one picture counts as different as well: -1 against row 60
            // is 61 rows apart.
            if (std::abs(refExtents[x].first - e[x].first) > 4 || std::abs(refExtents[x].second - e[x].second) > 4)
                ++differing;
        }
        // Without this, two empty pictures would show no differing columns and pass.
        EXPECT_GT(painted, 300);
        EXPECT_LT(differing, painted / 20) << "columns drawn differently: " << differing;
        // The envelope is the same shape too.
        const QVector<int> er = envelope(parseWave(reference)), ec = envelope(parseWave(inFormat(s, c.rate, c.bits)));
        // Stops here on unequal lengths, since the loop below indexes both lists by the size of
        // one.
        ASSERT_EQ(er.size(), ec.size());
        for (int i = 0; i < er.size(); ++i)
            EXPECT_NEAR(ec[i], er[i], 300 + er[i] / 10) << "window " << i;
    }
}

TEST(PronounceEnvelope, TwentiethsOfASecondAtMostThirtyNine)
{
    // 22 050 Hz 16-bit mono: a window is 2205 bytes (an odd length), 35 values each.
    QVector<int16_t> s(22050, 1000);
    // Samples alternate between -1000 and 1000 so that a window read one byte out of step shows
    // up: it would join 03 and 18 into 0x1803, which is 6147, instead of finding 1000.
    for (int i = 0; i < s.size(); i += 2)
        s[i] = -1000;
    const QVector<int> e = envelope(parseWave(mono16(s, 22050)));
    EXPECT_EQ(e.size(), 21); // 44 100 bytes / 2205 + 1
    EXPECT_EQ(e[0], 1000);
    EXPECT_EQ(e[1], 1000) << "a window starting inside a sample reads from that sample's boundary";
    EXPECT_LT(e.last(), 100) << "the last window starts near the end of the data";
    // -32768 counts as 32767.
    EXPECT_EQ(envelope(parseWave(mono16(QVector<int16_t>(4000, -32768))))[0], 32767);
    // Long sounds stop after 39 windows.
    EXPECT_EQ(envelope(parseWave(mono16(QVector<int16_t>(44100 * 3, 500)))).size(), 39);
}

TEST(PronounceEnvelope, TheChartShowsBothSeriesTheLouderAttemptScaledDown)
{
    QTemporaryDir dir;
    // The file closes when the lambda returns, so its bytes are on disk before the path is used.
    const auto file = [&dir](const char* name, const QByteArray& bytes) {
        const QString path = dir.path() + u'/' + QString::fromLatin1(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return path;
    };
    // The sign changes at every sample, so even a short window holds both signs and its peak is v.
    const auto steady = [](int n, int16_t v) {
        QVector<int16_t> s(n);
        for (int i = 0; i < n; ++i)
            s[i] = i % 2 ? v : int16_t(-v);
        return s;
    };
    // Three seconds are 60 twentieths, well past the limit of 39. The quiet file's one second
    // gives 88 200 / 4410 + 1 = 21 windows, and the short one has 480 data bytes, under the 500
    // needed to be measured.
    const QString model = file("model.wav", mono16(steady(44100 * 3, 4000)));
    const QString loud = file("loud.wav", mono16(steady(44100 * 3, 8000)));
    const QString quiet = file("quiet.wav", mono16(steady(44100, 1000)));
    const QString shortOne = file("short.wav", mono16(steady(240, 4000)));

    // Both longer than 39 twentieths: 39 rows, row 1 and row 39 read 0, rows 2..38 windows 1..37.
    const ChartData c = envelopeChart(model, loud);
    EXPECT_EQ(c.series, 2);
    // Stops on a wrong row count, because the checks below index up to row 38.
    ASSERT_EQ(c.rows, 39);
    EXPECT_EQ(c.values[0][0], 0);
    EXPECT_EQ(c.values[0][1], 4000);
    EXPECT_EQ(c.values[0][37], 4000);
    EXPECT_EQ(c.values[0][38], 0);
    EXPECT_DOUBLE_EQ(c.values[1][1], 4000) << "twice as loud, brought down to the model's peak";
    // A quieter attempt is left as it is; its last two windows and the rows beyond read 0.
    const ChartData q = envelopeChart(model, quiet);
    EXPECT_EQ(q.rows, 39);
    EXPECT_DOUBLE_EQ(q.values[1][1], 1000);
    EXPECT_DOUBLE_EQ(q.values[1][19], 1000);
    EXPECT_DOUBLE_EQ(q.values[1][20], 0);
    // A short model gives no rows and the attempt is not read; the model alone is one series.
    EXPECT_EQ(envelopeChart(shortOne, loud).rows, 0);
    EXPECT_EQ(envelopeChart(model, QString()).series, 1);
    EXPECT_EQ(envelopeChart(QStringLiteral("/missing.wav"), loud).rows, 0);

    // The older chart: straight values, no scaling, a 0 after each file's last window.
    const ChartData o = olderEnvelopeChart(model, loud);
    EXPECT_EQ(o.rows, 40);
    EXPECT_EQ(o.values[1][1], 8000);
    EXPECT_EQ(o.values[0][39], 0);
    // value() also answers 0 beyond the end of a list, so this holds whether the series is empty
    // or filled with zeros.
    EXPECT_EQ(olderEnvelopeChart(shortOne, loud).values[1].value(1), 0);
    // A shorter attempt does not cut the model's windows off the chart.
    const ChartData shorter = olderEnvelopeChart(model, quiet);
    EXPECT_EQ(shorter.rows, 40);
    EXPECT_EQ(shorter.values[0][38], 4000);
    EXPECT_EQ(shorter.values[1][20], 1000);
    EXPECT_EQ(shorter.values[1][21], 0);
}

TEST(PronounceHistory, TheFileIsReadSafelyWhateverItHolds)
{
    // Cases are written with scoreHistoryBytes and read back with parseScoreHistory; the last
    // check of the test pins the byte order itself, which a round trip alone could not.
    const auto bytes = [](std::initializer_list<int> v) {
        QVector<int16_t> h;
        for (int x : v)
            h << int16_t(x);
        return scoreHistoryBytes(h);
    };
    // Record 0 is the slot to be overwritten next, or 0 while fewer than five scores are stored.
    // The scores follow, each at the index of its slot, so a full history has six records.
    struct Case {
        const char* what;
        QByteArray file;
        QVector<int16_t> history;
    } cases[] = {
        {"missing or empty", QByteArray(), {0}},
        {"one byte", QByteArray(1, '\x05'), {0}},
        {"first attempt", bytes({0, 63}), {0, 63}},
        {"cut inside a record", bytes({0, 63, 70}).left(5), {0, 63}},
        {"five stored", bytes({3, 10, 20, 30, 40, 50}), {3, 10, 20, 30, 40, 50}},
        {"more than six records", bytes({2, 10, 20, 30, 40, 50, 60, 70}), {2, 10, 20, 30, 40, 50}},
        {"scores outside 0..90", bytes({0, 200, -7}), {0, 90, 0}},
        {"a next slot while fewer than five are stored", bytes({4, 10, 20}), {0, 10, 20}},
        {"a next slot outside 1..5 with five stored", bytes({9, 10, 20, 30, 40, 50}), {1, 10, 20, 30, 40, 50}},
        {"a next slot of 0 with five stored", bytes({0, 10, 20, 30, 40, 50}), {1, 10, 20, 30, 40, 50}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(parseScoreHistory(c.file), c.history);
    }
    // The length is given because the literal contains zero bytes, at which a plain C string would
    // end. 45 is 0x2d, low byte first.
    EXPECT_EQ(scoreHistoryBytes({1, 45}), QByteArray("\x01\x00\x2d\x00", 4));
}

TEST(PronounceHistory, GaugesScoresAndBars)
{
    // The smaller value over the larger, times 90: 500 against 1000 gives 45 either way round.
    // Zero or negative input gives 0, so there is never a division by zero.
    EXPECT_EQ(gaugeValue(1000, 1000), 90);
    EXPECT_EQ(gaugeValue(1000, 500), 45);
    EXPECT_EQ(gaugeValue(500, 1000), 45);
    EXPECT_EQ(gaugeValue(0, 1000), 0);
    EXPECT_EQ(gaugeValue(1000, 0), 0);
    EXPECT_EQ(gaugeValue(-5, -5), 0);
    EXPECT_EQ(attemptScore(90, 45), 68); // 67.5 to even
    EXPECT_EQ(attemptScore(90, 90), 90);
    // After the ring has wrapped to slot 3, bar 0 shows slot 3 and bar 4 slot 2.
    EXPECT_EQ(barSlots(3, 5), (QList<int>{3, 4, 5, 1, 2}));
    EXPECT_EQ(barSlots(1, 2), (QList<int>{1, 2}));
    EXPECT_EQ(barSlots(1, 0), QList<int>{});
    // The same order asked one bar at a time: counting on four from slot 3 passes 4, 5 and 1 and
    // ends at 2.
    EXPECT_EQ(slotOfBar(3, 0), 3);
    EXPECT_EQ(slotOfBar(3, 4), 2);
    EXPECT_EQ(slotOfBar(1, 4), 5);
}

TEST(PronounceHistory, NamesStayInTheirFolder)
{
    // The base becomes part of file names, so a slash or backslash anywhere empties it. So does a
    // name that leaves only dots: "...wav" without its extension is "..", the parent folder.
    struct Case {
        const char* sound;
        const char* base;
    } cases[] = {{"A05.wav", "A05"}, {" A05.wav ", "A05"}, {"../A05.wav", ""}, {"a/b.wav", ""},
                 {"..\\x.wav", ""}, {".wav", ""}, {"", ""}, {"...wav", ""}, {"hello.wav", "hello"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sound);
        EXPECT_EQ(soundBase(QString::fromLatin1(c.sound)), QString::fromLatin1(c.base));
    }
    EXPECT_EQ(attemptName(QStringLiteral("/p/A05"), 1200, 3), QStringLiteral("/p/A05_1200_3.wav"));
    EXPECT_EQ(scratchName(QStringLiteral("/p/A05"), 0), QStringLiteral("/p/A05_0_temp.wav"));
    EXPECT_EQ(historyName(QStringLiteral("/p/A05"), 0), QStringLiteral("/p/A05_0.bin"));
}
