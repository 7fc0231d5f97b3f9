/*
 * Turns one decoded video frame into an RGB32 picture with plain loops over its mapped memory.
 * imageFromVideoFrame maps the frame and picks a road by pixel format: JPEG decoding, a QImage
 * over the mapped bytes, the YUV conversion or the grey one. For YUV, layoutOf tells where the
 * samples lie and YuvMatrix how to weigh them, so one loop serves planar, half-planar and packed
 * formats. A format that none of these takes gives a null picture.
 */
#include "movies/qtmedia/VideoFrameImage.h"

#include <QVideoFrameFormat>
#include <QtGlobal>

#include <algorithm>

namespace Movies {

namespace {

// YUV to RGB in fixed point (16 fractional bits), from the frame's colour space and range.
struct YuvMatrix {
    int yScale, yOffset;
    int rv, gu, gv, bu;

    static YuvMatrix of(const QVideoFrameFormat& f)
    {
        // Every colour space but BT.709 gets the BT.601 weights. Video range is stretched to
        // 0..255: there yScale is 255 / 219 * 65536 = 76309, and with BT.601 rv is 1.402 * 255 /
        // 224 * 65536 = 104597.
        const bool bt709 = f.colorSpace() == QVideoFrameFormat::ColorSpace_BT709;
        const double kr = bt709 ? 0.2126 : 0.299, kb = bt709 ? 0.0722 : 0.114, kg = 1.0 - kr - kb;
        const bool full = f.colorRange() == QVideoFrameFormat::ColorRange_Full;
        const double ys = full ? 1.0 : 255.0 / 219.0, cs = full ? 1.0 : 255.0 / 224.0;
        auto fix = [](double v) { return int(v * 65536.0 + (v < 0 ? -0.5 : 0.5)); };
        return {fix(ys), full ? 0 : 16, fix(2.0 * (1.0 - kr) * cs), fix(-2.0 * (1.0 - kb) * kb / kg * cs),
                fix(-2.0 * (1.0 - kr) * kr / kg * cs), fix(2.0 * (1.0 - kb) * cs)};
    }

    QRgb rgb(int y, int u, int v) const
    {
        const int l = (y - yOffset) * yScale;
        u -= 128;
        v -= 128;
        // Adding 32768, half a unit, rounds before the shift drops the fraction. Video-range
        // white, y 235 with u and v 128, gives 219 * 76309 = 16711671 and so 255; the clamp
        // catches chroma that pushes a channel out of range.
        auto clamp = [](int x) { return std::clamp((x + 32768) >> 16, 0, 255); };
        return qRgb(clamp(l + rv * v), clamp(l + gu * u + gv * v), clamp(l + bu * u));
    }
};

// Where a pixel's luma and chroma samples lie in the mapped planes.
struct Layout {
    // layoutOf fills several formats by position, so the order of the fields must not change.
    int yPlane = 0, uPlane = 1, vPlane = 2;
    int yStep = 1, cStep = 1;     // bytes from one sample to the next along a row
    int yFirst = 0, uFirst = 0, vFirst = 0; // byte of the first sample in its row
    int cxShift = 1, cyShift = 1; // chroma subsampling
};

bool layoutOf(QVideoFrameFormat::PixelFormat f, Layout& l)
{
    using F = QVideoFrameFormat;
    switch (f) {
    case F::Format_YUV420P: l = {}; return true;
    case F::Format_YV12: l = {}; l.uPlane = 2; l.vPlane = 1; return true;
    case F::Format_YUV422P: l = {}; l.cyShift = 0; return true;
    case F::Format_NV12: l = {0, 1, 1, 1, 2, 0, 0, 1, 1, 1}; return true;
    case F::Format_NV21: l = {0, 1, 1, 1, 2, 0, 1, 0, 1, 1}; return true;
    // Packed as U Y V Y, four bytes for two pixels: pixel 3 has its luma at byte 1 + 3 * 2 = 7 and
    // shares U at byte 4 and V at byte 6 with pixel 2.
    case F::Format_UYVY: l = {0, 0, 0, 2, 4, 1, 0, 2, 1, 0}; return true;
    case F::Format_YUYV: l = {0, 0, 0, 2, 4, 0, 1, 3, 1, 0}; return true;
    default: return false;
    }
}

QImage convertYuv(const QVideoFrame& frame, const Layout& l)
{
    const int w = frame.width(), h = frame.height();
    const YuvMatrix m = YuvMatrix::of(frame.surfaceFormat());
    QImage image(w, h, QImage::Format_RGB32);
    for (int row = 0; row < h; ++row) {
        // bytesPerLine, not the width, leads to the next row, since rows may be padded.
        const uchar* yRow = frame.bits(l.yPlane) + qsizetype(row) * frame.bytesPerLine(l.yPlane);
        const int cRow = row >> l.cyShift;
        const uchar* uRow = frame.bits(l.uPlane) + qsizetype(cRow) * frame.bytesPerLine(l.uPlane);
        const uchar* vRow = frame.bits(l.vPlane) + qsizetype(cRow) * frame.bytesPerLine(l.vPlane);
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(row));
        for (int x = 0; x < w; ++x) {
            const int c = (x >> l.cxShift) * l.cStep;
            out[x] = m.rgb(yRow[l.yFirst + x * l.yStep], uRow[l.uFirst + c], vRow[l.vFirst + c]);
        }
    }
    return image;
}

QImage convertGray(const QVideoFrame& frame, bool sixteenBit)
{
    const int w = frame.width(), h = frame.height();
    QImage image(w, h, QImage::Format_RGB32);
    for (int row = 0; row < h; ++row) {
        const uchar* in = frame.bits(0) + qsizetype(row) * frame.bytesPerLine(0);
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(row));
        for (int x = 0; x < w; ++x) {
            const int g = sixteenBit ? in[2 * x + 1] : in[x]; // the high byte of a little-endian sample
            out[x] = qRgb(g, g, g);
        }
    }
    return image;
}

} // namespace

QImage imageFromVideoFrame(const QVideoFrame& source)
{
    if (!source.isValid() || source.size().isEmpty())
        return {};
    // map() changes the frame object, so it is called on a copy, which shares the pixels.
    QVideoFrame frame = source;
    if (!frame.map(QVideoFrame::ReadOnly))
        return {};
    const QVideoFrameFormat::PixelFormat format = frame.pixelFormat();
    QImage image;
    Layout layout;
    const QImage::Format rgb = QVideoFrameFormat::imageFormatFromPixelFormat(format);
    if (format == QVideoFrameFormat::Format_Jpeg) {
        image.loadFromData(frame.bits(0), frame.mappedBytes(0), "JPG");
    } else if (rgb != QImage::Format_Invalid) {
        image = QImage(frame.bits(0), frame.width(), frame.height(), frame.bytesPerLine(0), rgb)
                    .convertToFormat(QImage::Format_RGB32);
    } else if (layoutOf(format, layout)) {
        image = convertYuv(frame, layout);
    } else if (format == QVideoFrameFormat::Format_Y8 || format == QVideoFrameFormat::Format_Y16) {
        image = convertGray(frame, format == QVideoFrameFormat::Format_Y16);
    }
    frame.unmap();
    if (image.isNull())
        return image;
    // Bottom-up frames store the last row first and are flipped top to bottom.
    if (frame.surfaceFormat().scanLineDirection() == QVideoFrameFormat::BottomToTop)
        image = image.mirrored(false, true);
    return image;
}

} // namespace Movies
