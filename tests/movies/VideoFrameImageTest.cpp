// Decoded movie frames turned into pictures on the processor: every pixel layout the media back end
// hands over gives the frame's colours (pure red in studio range: Y 81, Cb 90, Cr 240; the same red
// in full range: Y 76, Cb 85, Cr 255), and a layout it does not know gives no picture.
#include "movies/qtmedia/VideoFrameImage.h"

#include <QVideoFrame>
#include <QVideoFrameFormat>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace {

using F = QVideoFrameFormat;

// One sample of each component is enough, because the test frames have a single colour and chroma
// shared between pixels makes no difference.
struct Yuv {
    uchar y, u, v;
};

// A 6 x 4 frame of one colour, written plane by plane into the frame's own mapped memory.
QVideoFrame frameOf(F::PixelFormat format, Yuv c, F::ColorRange range = F::ColorRange_Video)
{
    // Colour space and range are set before the frame is built from the format, since the same
    // bytes mean other colours under another matrix or range.
    F fmt(QSize(6, 4), format);
    fmt.setColorSpace(F::ColorSpace_BT601);
    fmt.setColorRange(range);
    QVideoFrame frame(fmt);
    // EXPECT is used because the ASSERT macros return without a value and cannot stand in a
    // function that returns a frame.
    EXPECT_TRUE(frame.map(QVideoFrame::WriteOnly));
    // Tries as many rows as the picture is high and skips those starting beyond the plane's mapped
    // bytes. A 4:2:0 chroma plane has half the rows, so for height 4 rows 2 and 3 are left out. A
    // row covers the whole stride, padding included.
    auto fill = [&](int plane, const std::function<void(uchar* row, int bytes)>& row) {
        for (int r = 0; r < frame.height(); ++r) {
            const int bytes = frame.bytesPerLine(plane);
            uchar* line = frame.bits(plane) + qsizetype(r) * bytes;
            if (qsizetype(r) * bytes < frame.mappedBytes(plane))
                row(line, bytes);
        }
    };
    auto solid = [&](int plane, uchar value) { fill(plane, [&](uchar* l, int n) { std::memset(l, value, n); }); };
    auto pairs = [&](int plane, uchar a, uchar b) {
        fill(plane, [&](uchar* l, int n) {
            for (int i = 0; i + 1 < n; i += 2) {
                l[i] = a;
                l[i + 1] = b;
            }
        });
    };
    // Four bytes describe two neighbouring pixels, which share one U and one V; the arguments come
    // in memory order.
    auto quads = [&](uchar a, uchar b, uchar c2, uchar d) {
        fill(0, [&](uchar* l, int n) {
            for (int i = 0; i + 3 < n; i += 4) {
                l[i] = a;
                l[i + 1] = b;
                l[i + 2] = c2;
                l[i + 3] = d;
            }
        });
    };
    switch (format) {
    case F::Format_YUV420P:
    case F::Format_YUV422P: solid(0, c.y); solid(1, c.u); solid(2, c.v); break;
    // YV12 has the V plane before the U plane, so the two are swapped against YUV420P.
    case F::Format_YV12: solid(0, c.y); solid(1, c.v); solid(2, c.u); break;
    case F::Format_NV12: solid(0, c.y); pairs(1, c.u, c.v); break;
    case F::Format_NV21: solid(0, c.y); pairs(1, c.v, c.u); break;
    case F::Format_UYVY: quads(c.u, c.y, c.v, c.y); break;
    case F::Format_YUYV: quads(c.y, c.u, c.y, c.v); break;
    default: break;
    }
    frame.unmap();
    return frame;
}

void expectColour(const QImage& image, QColor want, const char* what)
{
    ASSERT_FALSE(image.isNull()) << what;
    EXPECT_EQ(image.size(), QSize(6, 4)) << what;
    // Two opposite corners and an inner point in an odd column and row; (5, 3) is the last pixel
    // of a 6 x 4 picture.
    for (QPoint p : {QPoint(0, 0), QPoint(5, 3), QPoint(3, 1)}) {
        const QColor got = image.pixelColor(p);
        // A difference of 3 allows for rounding in the colour conversion.
        EXPECT_NEAR(got.red(), want.red(), 3) << what;
        EXPECT_NEAR(got.green(), want.green(), 3) << what;
        EXPECT_NEAR(got.blue(), want.blue(), 3) << what;
    }
}

TEST(VideoFrameImage, EveryLayoutOfTheBackEndGivesTheFramesColours)
{
    const struct {
        F::PixelFormat format;
        const char* name;
    } layouts[] = {
        {F::Format_YUV420P, "YUV420P"}, {F::Format_YV12, "YV12"}, {F::Format_YUV422P, "YUV422P"},
        {F::Format_NV12, "NV12"},       {F::Format_NV21, "NV21"}, {F::Format_UYVY, "UYVY"},
        {F::Format_YUYV, "YUYV"},
    };
    for (const auto& l : layouts) {
        expectColour(Movies::imageFromVideoFrame(frameOf(l.format, {81, 90, 240})), Qt::red, l.name);
        // Y 235 and Y 16 are the ends of the studio range, and 128 is neutral chroma. Read as full
        // range they would give greys of 235 and 16, outside the tolerance of 3.
        expectColour(Movies::imageFromVideoFrame(frameOf(l.format, {235, 128, 128})), Qt::white, l.name);
        expectColour(Movies::imageFromVideoFrame(frameOf(l.format, {16, 128, 128})), Qt::black, l.name);
        expectColour(Movies::imageFromVideoFrame(frameOf(l.format, {76, 85, 255}, F::ColorRange_Full)),
                     Qt::red, l.name);
    }
}

TEST(VideoFrameImage, RgbFramesKeepTheirPixelsAndUnknownLayoutsGiveNoPicture)
{
    QVideoFrame frame(F(QSize(6, 4), F::Format_BGRA8888));
    ASSERT_TRUE(frame.map(QVideoFrame::WriteOnly));
    for (int r = 0; r < 4; ++r) {
        // Rows are found through the stride, because a row may be longer than its 24 bytes of
        // pixels. The three channels differ, so swapped red and blue would show.
        uchar* line = frame.bits(0) + r * frame.bytesPerLine(0);
        for (int x = 0; x < 6; ++x) {
            line[4 * x] = 0x30;     // blue
            line[4 * x + 1] = 0x80; // green
            line[4 * x + 2] = 0xE0; // red
            line[4 * x + 3] = 0xFF;
        }
    }
    frame.unmap();
    expectColour(Movies::imageFromVideoFrame(frame), QColor(0xE0, 0x80, 0x30), "BGRA8888");

    EXPECT_TRUE(Movies::imageFromVideoFrame(QVideoFrame()).isNull());
    // Unlike the empty frame above, this one has a valid size and format, yet its layout is not
    // converted.
    QVideoFrame p010(F(QSize(6, 4), F::Format_P010));
    EXPECT_TRUE(Movies::imageFromVideoFrame(p010).isNull());
}

} // namespace
