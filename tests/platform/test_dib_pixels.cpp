// Resource pictures against a plain reading of the bitmap format: one pixel at a time, each read at
// its bit offset in its row. The decoder reads whole rows and words at a time; every picture of the
// demo's libraries and generated pictures of every depth, width and row order must come out the same,
// pixel for pixel.
#include "PeTestFiles.h"
#include "TestEnv.h"
#include "platform/PeResources.h"

#include <QDir>
#include <QFile>
#include <QImage>

#include <cstdint>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

using Platform::PeResources;
using namespace PeTest;

namespace {

/// One colour channel of a bit-field pixel: the mask's lowest run of ones, scaled to 0..255 with
/// rounding (a 5-bit 31 is 255, a 5-bit 16 is 132).
int channel(uint32_t pixel, uint32_t mask)
{
    if (mask == 0)
        return 0;
    int shift = 0;
    while (!((mask >> shift) & 1u))
        ++shift;
    int bits = 0;
    while (shift + bits < 32 && ((mask >> (shift + bits)) & 1u))
        ++bits;
    const uint64_t top = (uint64_t(1) << bits) - 1;
    const uint64_t value = ((pixel & mask) >> shift) & top;
    return int((value * 255 + top / 2) / top);
}

/// The picture a DIB (header, colour table, bits) shows, read plainly from the format; a null image
/// where the DIB is cut short or malformed.
QImage plainReading(const QByteArray& dib)
{
    const auto* bytes = reinterpret_cast<const uint8_t*>(dib.constData());
    const int64_t size = dib.size();
    auto has = [&](int64_t at, int64_t length) { return at >= 0 && length >= 0 && at <= size && length <= size - at; };
    auto byteAt = [&](int64_t at) { return uint32_t(bytes[at]); };
    auto word16 = [&](int64_t at) { return byteAt(at) | byteAt(at + 1) << 8; };
    auto word32 = [&](int64_t at) { return word16(at) | word16(at + 2) << 16; };

    if (!has(0, 4))
        return {};
    const uint32_t headerSize = word32(0);
    int64_t width, height;
    int bpp;
    uint32_t compression = 0, used = 0;
    int entrySize = 4;
    if (headerSize == 12 && has(0, 12)) { // the old core header
        width = word16(4);
        height = word16(6);
        bpp = int(word16(10));
        entrySize = 3;
    } else if (headerSize >= 40 && headerSize <= 1024 && has(0, headerSize)) {
        width = int32_t(word32(4));
        height = int32_t(word32(8));
        bpp = int(word16(14));
        compression = word32(16);
        used = word32(32);
    } else {
        return {};
    }
    const bool topDown = height < 0;
    height = topDown ? -height : height;
    if (width <= 0 || height <= 0 || width > 32768 || height > 32768 || width * height > (int64_t(1) << 26))
        return {};
    int64_t at = headerSize;

    uint32_t masks[3] = {0, 0, 0}; // red, green, blue
    if (compression == 3 && (bpp == 16 || bpp == 32)) {
        const int64_t masksAt = headerSize == 40 ? at : 40; // after a plain header, else inside it
        if (!has(masksAt, 12))
            return {};
        for (int i = 0; i < 3; ++i)
            masks[i] = word32(masksAt + 4 * i);
        if (headerSize == 40)
            at += 12;
    } else if (compression != 0) {
        return {};
    } else if (bpp == 16) {
        masks[0] = 0x7c00;
        masks[1] = 0x03e0;
        masks[2] = 0x001f;
    }

    std::vector<QRgb> table;
    if (bpp == 1 || bpp == 4 || bpp == 8) {
        const uint32_t count = used ? used : 1u << bpp;
        if (count > 1u << bpp || !has(at, int64_t(count) * entrySize))
            return {};
        for (uint32_t i = 0; i < count; ++i)
            table.push_back(qRgb(int(byteAt(at + 2)), int(byteAt(at + 1)), int(byteAt(at)))), at += entrySize;
    } else if (bpp != 16 && bpp != 24 && bpp != 32) {
        return {};
    }

    const int64_t stride = (width * bpp + 31) / 32 * 4;
    if (!has(at, stride * height))
        return {};
    const QRgb* const palette = table.data();
    const uint32_t colours = uint32_t(table.size());
    QImage image(int(width), int(height), QImage::Format_RGB32);
    for (int64_t y = 0; y < height; ++y) {
        const uint8_t* row = bytes + at + stride * (topDown ? y : height - 1 - y);
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(int(y)));
        for (int64_t x = 0; x < width; ++x) {
            const int64_t bit = x * bpp;
            QRgb colour;
            if (bpp <= 8) { // the leftmost pixel in the highest bits of its byte
                const uint32_t index = (row[bit / 8] >> (8 - bpp - bit % 8)) & ((1u << bpp) - 1);
                colour = index < colours ? palette[index] : qRgb(0, 0, 0);
            } else if (bpp == 24 || (bpp == 32 && compression == 0)) { // blue, green, red
                const uint8_t* p = row + bit / 8;
                colour = qRgb(p[2], p[1], p[0]);
            } else {
                const uint8_t* p = row + bit / 8;
                const uint32_t pixel = bpp == 16 ? p[0] | p[1] << 8 : p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24;
                colour = qRgb(channel(pixel, masks[0]), channel(pixel, masks[1]), channel(pixel, masks[2]));
            }
            line[x] = colour;
        }
    }
    return image;
}

/// Where two pictures differ: empty when they are the same size, format and pixels (all 32 bits of
/// each, the unused top byte included).
std::string difference(const QImage& decoded, const QImage& expected)
{
    if (decoded.isNull() != expected.isNull())
        return decoded.isNull() ? "no picture, where one was expected" : "a picture, where none was expected";
    if (decoded.size() != expected.size())
        return "size differs";
    if (decoded.format() != QImage::Format_RGB32)
        return "format is not RGB32";
    for (int y = 0; y < expected.height(); ++y) {
        const auto* d = reinterpret_cast<const QRgb*>(decoded.constScanLine(y));
        const auto* e = reinterpret_cast<const QRgb*>(expected.constScanLine(y));
        for (int x = 0; x < expected.width(); ++x)
            if (d[x] != e[x])
                return "pixel " + std::to_string(x) + ", " + std::to_string(y) + " is " + std::to_string(d[x])
                       + ", not " + std::to_string(e[x]);
    }
    return {};
}

} // namespace

TEST(DibPixels, EveryDemoPictureIsItsPlainReading)
{
    const int compared = forEachDemoBitmap([](const PeResources& lib, const QString& name) {
        const QImage expected = plainReading(lib.bitmapData(name));
        ASSERT_FALSE(expected.isNull());
        EXPECT_EQ(difference(lib.bitmap(name), expected), "");
    });
    EXPECT_GT(compared, 100);
}

TEST(DibPixels, GeneratedPicturesOfEveryDepthWidthAndRowOrder)
{
    // Random bits, the row padding and the colour indices beyond a short colour table included;
    // widths around every word and byte boundary, and full-screen sizes.
    const struct Kind {
        const char* what;
        uint32_t headerSize;
        uint16_t bpp;
        uint32_t compression;
        uint32_t colours; // entries of the colour table (0: as many as the depth has)
        uint32_t masks[3];
    } kinds[] = {
        {"1 bit", 40, 1, 0, 2, {}},
        {"1 bit, one colour", 40, 1, 0, 1, {}},
        {"4 bits", 40, 4, 0, 0, {}},
        {"4 bits, five colours", 40, 4, 0, 5, {}},
        {"8 bits", 40, 8, 0, 256, {}},
        {"8 bits, every colour by default", 40, 8, 0, 0, {}},
        {"8 bits, seven colours", 40, 8, 0, 7, {}},
        {"16 bits, 5-5-5", 40, 16, 0, 0, {}},
        {"16 bits, 5-6-5 bit fields", 40, 16, 3, 0, {0xf800, 0x07e0, 0x001f}},
        {"16 bits, 4-4-4 bit fields, blue missing", 40, 16, 3, 0, {0x0f00, 0x00f0, 0}},
        {"24 bits", 40, 24, 0, 0, {}},
        {"32 bits", 40, 32, 0, 0, {}},
        {"32 bits, 8-8-8 bit fields", 40, 32, 3, 0, {0x00ff0000, 0x0000ff00, 0x000000ff}},
        {"32 bits, 8-8-8 bit fields, the other way round", 40, 32, 3, 0, {0x000000ff, 0x0000ff00, 0x00ff0000}},
        {"32 bits, 10-10-10 bit fields", 40, 32, 3, 0, {0x3ff00000, 0x000ffc00, 0x000003ff}},
        {"32 bits, broken-up and full-word masks", 40, 32, 3, 0, {0x00f0f000, 0xffffffff, 0x80000001}},
        {"32 bits, bit fields in a larger header", 108, 32, 3, 0, {0xff000000, 0x00ff0000, 0x0000ff00}},
        {"old header, 1 bit", 12, 1, 0, 0, {}},
        {"old header, 4 bits", 12, 4, 0, 0, {}},
        {"old header, 8 bits", 12, 8, 0, 0, {}},
        {"old header, 24 bits", 12, 24, 0, 0, {}},
    };
    const QSize smallSizes[] = {{1, 1}, {2, 3}, {3, 2}, {5, 1}, {7, 2}, {8, 1}, {9, 2}, {15, 1}, {16, 2},
                                {17, 3}, {31, 1}, {32, 2}, {33, 1}, {63, 2}, {64, 1}, {65, 2}, {100, 3}};
    const QSize largeSizes[] = {{1024, 768}, {800, 600}, {641, 479}};
    std::mt19937 random(20261216);
    int compared = 0;
    for (const Kind& kind : kinds) {
        QList<QSize> sizes(std::begin(smallSizes), std::end(smallSizes));
        if (kind.headerSize == 40 && kind.bpp != 16 && kind.bpp != 1 && kind.bpp != 4)
            sizes << QList<QSize>(std::begin(largeSizes), std::end(largeSizes));
        for (const QSize size : sizes) {
            for (const bool topDown : {false, true}) {
                if (topDown && kind.headerSize == 12)
                    continue; // its height has no sign
                SCOPED_TRACE(std::string(kind.what) + ", " + std::to_string(size.width()) + " x "
                             + std::to_string(size.height()) + (topDown ? ", top-down" : ", bottom-up"));
                QByteArray dib = dibHeader(kind.headerSize, size.width(), topDown ? -size.height() : size.height(),
                                           kind.bpp, kind.compression, kind.colours);
                if (kind.compression == 3) {
                    const qsizetype at = kind.headerSize == 40 ? dib.size() : 40;
                    if (kind.headerSize == 40)
                        dib += QByteArray(12, '\0');
                    for (int i = 0; i < 3; ++i)
                        put32(dib, at + 4 * i, kind.masks[i]);
                }
                if (kind.bpp <= 8) {
                    const uint32_t entries = kind.colours ? kind.colours : 1u << kind.bpp;
                    const int entrySize = kind.headerSize == 12 ? 3 : 4;
                    for (uint32_t i = 0; i < entries * uint32_t(entrySize); ++i)
                        dib += char(random());
                }
                const qsizetype stride = (qsizetype(size.width()) * kind.bpp + 31) / 32 * 4;
                QByteArray bits(stride * size.height(), '\0');
                for (char& b : bits)
                    b = char(random());
                dib += bits;

                const QImage expected = plainReading(dib);
                ASSERT_FALSE(expected.isNull());
                EXPECT_EQ(difference(Platform::dibToImage(dib), expected), "");
                EXPECT_TRUE(Platform::dibToImage(dib.left(dib.size() - 1)).isNull()) << "the last byte cut off";
                ++compared;
            }
        }
    }
    EXPECT_GT(compared, 600);
}

TEST(DibPixels, LargePicturesLivingTogetherEachKeepTheirOwnPixels)
{
    // Full-screen pictures of one size, each with bits of its own: one decoded while others live, and
    // one after others went, each shows its own pixels, and those that live keep theirs.
    std::mt19937 random(68);
    auto picture = [&random] {
        QByteArray dib = dibHeader(40, 1024, 768, 24);
        QByteArray bits(1024 * 3 * 768, '\0');
        for (char& b : bits)
            b = char(random());
        return dib + bits;
    };
    const QByteArray first = picture(), second = picture(), third = picture();
    QImage a = Platform::dibToImage(first);
    QImage b = Platform::dibToImage(second);
    EXPECT_EQ(difference(a, plainReading(first)), "");
    EXPECT_EQ(difference(b, plainReading(second)), "");
    a = QImage();
    const QImage c = Platform::dibToImage(third);
    a = Platform::dibToImage(first);
    EXPECT_EQ(difference(b, plainReading(second)), "") << "a picture living on";
    EXPECT_EQ(difference(c, plainReading(third)), "") << "decoded after another went";
    EXPECT_EQ(difference(a, plainReading(first)), "");
    QImage changed = c;
    changed.setPixel(0, 0, qRgb(1, 2, 3));
    b = QImage();
    a = QImage();
    EXPECT_EQ(difference(c, plainReading(third)), "") << "a changed copy is a copy";
    EXPECT_EQ(changed.pixel(0, 0), qRgb(1, 2, 3));
}

namespace {
/// The program's resident memory in bytes.
qint64 residentBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLongLong() * sysconf(_SC_PAGESIZE) : -1;
}
} // namespace

TEST(DibPixels, LargePicturesThatWentLeaveTheMemoryOfOneAtMost)
{
    // Full-screen pictures of four sizes, each decoded and let go in turn, then each again: what stays
    // resident afterwards is at most the memory of one of them (16 MB of pages were kept before).
    const QSize sizes[] = {{800, 600}, {1024, 768}, {1280, 1024}, {1600, 1200}};
    std::vector<QByteArray> dibs;
    for (const QSize& size : sizes) {
        QByteArray dib = dibHeader(40, size.width(), size.height(), 24);
        dib += QByteArray(size.width() * 3 * size.height(), '\x5a');
        dibs.push_back(dib);
    }
    const qint64 before = residentBytes();
    ASSERT_GT(before, 0);
    for (int round = 0; round < 2; ++round)
        for (size_t i = 0; i < dibs.size(); ++i) {
            const QImage image = Platform::dibToImage(dibs[i]);
            ASSERT_EQ(image.size(), sizes[i]);
            EXPECT_EQ(image.pixel(image.width() - 1, image.height() - 1), qRgb(0x5a, 0x5a, 0x5a));
        }
    const qint64 largestPicture = qint64(1600) * 1200 * 4;
    EXPECT_LT(residentBytes() - before, largestPicture) << "bytes still resident";
    // A full-screen picture decoded again, in memory a picture before it had, shows its own pixels.
    QByteArray other = dibs[1];
    std::fill(other.begin() + 40, other.end(), '\x11');
    EXPECT_EQ(difference(Platform::dibToImage(other), plainReading(other)), "");
}
