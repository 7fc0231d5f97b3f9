// The resource-library reader against DLLs built by the MinGW binutils and against damaged files.
#include "PeTestFiles.h"
#include "TestEnv.h"
#include "platform/PeResources.h"
#include "platform/RunAhead.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QSet>
#include <QPainter>
#include <QPixmap>
#include <QThread>
#include <QDir>

#include <algorithm>
#include <chrono>
#include <functional>
#include <future>
#include <latch>
#include <limits>
#include <optional>

using Platform::PeResources;
using namespace PeTest;

namespace {

/// A BMP file (file header + DIB) of the given DIB.
QByteArray bmpFile(const QByteArray& dib, uint32_t bitsOffsetInDib)
{
    QByteArray f("BM");
    f.append(QByteArray(12, '\0'));
    put32(f, 2, uint32_t(14 + dib.size()));
    put32(f, 10, 14 + bitsOffsetInDib);
    return f + dib;
}

QByteArray infoHeader(int32_t width, int32_t height, uint16_t bpp, uint32_t compression = 0, uint32_t colours = 0)
{
    return dibHeader(40, width, height, bpp, compression, colours);
}

QByteArray bgr0(uint8_t r, uint8_t g, uint8_t b)
{
    const char bytes[4] = {char(b), char(g), char(r), '\0'};
    return QByteArray(bytes, 4);
}

/// A 2 x 2 8-bit DIB: palette red, green, blue, white; bottom-up rows.
QByteArray paletteDib()
{
    QByteArray dib = infoHeader(2, 2, 8, 0, 4);
    dib += bgr0(255, 0, 0) + bgr0(0, 255, 0) + bgr0(0, 0, 255) + bgr0(255, 255, 255);
    dib += QByteArray("\x02\x03\0\0", 4); // bottom row: blue, white
    dib += QByteArray("\x00\x01\0\0", 4); // top row: red, green
    return dib;
}

class PeResourcesTest : public QuendaTest {
protected:
    /// A small DLL with mixed-case bitmap names, a bitmap by number and strings in several blocks.
    QByteArray smallDll()
    {
        if (!haveMingw())
            return {};
        QFile bmp(dir() + QStringLiteral("pal.bmp"));
        EXPECT_TRUE(bmp.open(QIODevice::WriteOnly));
        bmp.write(bmpFile(paletteDib(), 40 + 16));
        bmp.close();
        return buildDll(dir(), "Button_Play_Up BITMAP \"pal.bmp\"\n"
                               "7 BITMAP \"pal.bmp\"\n"
                               "STRINGTABLE\nBEGIN\n"
                               "  0 L\"zero\"\n  15 L\"fifteen\"\n  16 L\"sixteen\"\n"
                               "  101 L\"Ok\"\n  160 L\"\\x0633\\x0644\\x0627\\x0645\"\n"
                               "  65535 L\"last\"\nEND\n");
    }
};

void expectPalettePixels(const QImage& img)
{
    ASSERT_EQ(img.size(), QSize(2, 2));
    EXPECT_EQ(img.pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(img.pixel(1, 0), qRgb(0, 255, 0));
    EXPECT_EQ(img.pixel(0, 1), qRgb(0, 0, 255));
    EXPECT_EQ(img.pixel(1, 1), qRgb(255, 255, 255));
}

} // namespace

TEST_F(PeResourcesTest, DemoLibraryHasTheMessageBoxSkinAndStrings)
{
    const PeResources lib = PeResources::fromFile(demoDllPath());
    ASSERT_TRUE(lib.isValid()) << "build the demo_resources target first";
    for (const char* name : {"Messagebox_Ok_Up", "MESSAGEBOX_OK_UP", "messagebox_ok_up"}) {
        const QImage img = lib.bitmap(QString::fromLatin1(name));
        ASSERT_FALSE(img.isNull()) << name;
        EXPECT_EQ(img.size(), QSize(80, 30));
        EXPECT_EQ(img.pixel(2, 2), qRgb(0x3c, 0x8d, 0x40)) << "fill colour of the OK button";
    }
    EXPECT_EQ(lib.bitmap(QStringLiteral("MessageBox_Background")).size(), QSize(392, 151));
    EXPECT_TRUE(lib.bitmap(QStringLiteral("No_Such_Bitmap")).isNull());
    EXPECT_EQ(lib.string(101), u"Ok");
    EXPECT_EQ(lib.string(147), u"Are you sure you want to exit?");
    EXPECT_EQ(lib.string(149), u"Please Insert CD Labeled:");
    EXPECT_EQ(lib.string(154), u"Please enter a user name to add");
    EXPECT_TRUE(lib.string(155).isEmpty());
    EXPECT_FALSE(lib.hasString(100));
}

TEST_F(PeResourcesTest, NamesAnyCaseNumbersAndStringBlocks)
{
    if (!haveMingw())
        GTEST_SKIP() << "MinGW binutils missing";
    const QByteArray dll = smallDll();
    ASSERT_FALSE(dll.isEmpty());
    const PeResources lib = PeResources::fromBytes(dll);
    ASSERT_TRUE(lib.isValid());
    expectPalettePixels(lib.bitmap(QStringLiteral("button_play_UP")));
    expectPalettePixels(lib.bitmap(QStringLiteral("#7")));
    EXPECT_TRUE(lib.bitmap(QStringLiteral("Button_Play")).isNull());

    const struct {
        uint32_t id;
        const char16_t* text;
    } strings[] = {{0, u"zero"}, {15, u"fifteen"}, {16, u"sixteen"}, {101, u"Ok"},
                   {160, u"\u0633\u0644\u0627\u0645"}, {65535, u"last"}, {17, u""}, {102, u""}};
    for (const auto& s : strings)
        EXPECT_EQ(lib.string(s.id), QString::fromUtf16(s.text)) << s.id;
}

TEST_F(PeResourcesTest, NamesBeyondAsciiMatchInAnyCase)
{
    if (!haveMingw())
        GTEST_SKIP() << "MinGW binutils missing";
    QByteArray dll = smallDll();
    ASSERT_FALSE(dll.isEmpty());
    // The name as stored ("BUTTON_PLAY_UP") gets a lower-case letter outside ASCII:
    // "B\u00e9TTON_PLAY_UP".
    const QByteArray name = QByteArray::fromRawData(reinterpret_cast<const char*>(u"BUTTON"), 12);
    const qsizetype at = dll.indexOf(name);
    ASSERT_GE(at, 0);
    put16(dll, at + 2, 0x00e9);
    const PeResources lib = PeResources::fromBytes(dll);
    for (const char16_t* asked : {u"B\u00e9tton_Play_Up", u"B\u00c9TTON_PLAY_UP", u"b\u00e9tton_play_up"})
        expectPalettePixels(lib.bitmap(QString::fromUtf16(asked)));
    EXPECT_TRUE(lib.bitmap(QStringLiteral("Button_Play_Up")).isNull());
}

TEST_F(PeResourcesTest, OverlappingSectionsReadFromTheFirstThatHoldsTheRange)
{
    QFile f(demoDllPath());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray good = f.readAll();
    const Layout l = layoutOf(good);
    const QString picture = QStringLiteral("Messagebox_Ok_Up");
    const QByteArray dib = PeResources::fromBytes(good).bitmapData(picture);
    ASSERT_FALSE(dib.isEmpty());
    const qsizetype dibAt = good.indexOf(dib);
    ASSERT_GT(dibAt, l.resourceRoot);
    const uint32_t dibRva = l.resourceRva + uint32_t(dibAt - l.resourceRoot);

    // The table's first section (not the resources') made to hold the picture's bytes too, from a
    // copy at the file's end whose colours differ: the picture is read from the copy.
    QByteArray changed = dib;
    for (qsizetype i = 40; i < changed.size(); ++i)
        changed[i] = char(~changed[i]);
    QByteArray overlapping = good + changed;
    ASSERT_NE(u32(good, l.sections + 12), l.resourceRva) << "the first section is not the resources'";
    put32(overlapping, l.sections + 8, uint32_t(changed.size()));      // size in memory
    put32(overlapping, l.sections + 12, dibRva);                      // where it lies in memory
    put32(overlapping, l.sections + 16, uint32_t(changed.size()));     // size in the file
    put32(overlapping, l.sections + 20, uint32_t(good.size()));       // where it lies in the file
    const PeResources lib = PeResources::fromBytes(overlapping);
    ASSERT_TRUE(lib.isValid());
    EXPECT_EQ(lib.bitmapData(picture), changed);
    EXPECT_EQ(lib.string(101), u"Ok") << "everything else still comes from the resource section";
}

TEST_F(PeResourcesTest, Pe32PlusImageReadsTheSame)
{
    QFile f(demoDllPath());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray plus = toPe32Plus(f.readAll());
    ASSERT_EQ(u16(plus, layoutOf(plus).optional), 0x20b);
    const PeResources lib = PeResources::fromBytes(plus);
    ASSERT_TRUE(lib.isValid());
    EXPECT_EQ(lib.bitmap(QStringLiteral("messagebox_cancel_down")).size(), QSize(80, 30));
    EXPECT_EQ(lib.string(102), u"Cancel");
}

TEST_F(PeResourcesTest, DamagedHeadersGiveAnEmptyLibrary)
{
    QFile f(demoDllPath());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray good = f.readAll();
    const Layout l = layoutOf(good);
    const struct {
        const char* what;
        std::function<void(QByteArray&)> damage;
    } cases[] = {
        {"empty file", [](QByteArray& b) { b.clear(); }},
        {"no MZ", [](QByteArray& b) { b[0] = 'X'; }},
        {"PE header beyond the end", [](QByteArray& b) { put32(b, 0x3c, 0x7ffffff0); }},
        {"PE header offset wraps", [](QByteArray& b) { put32(b, 0x3c, 0xfffffffe); }},
        {"unknown optional-header magic", [&](QByteArray& b) { put16(b, l.optional, 0x107); }},
        {"optional header longer than the file", [&](QByteArray& b) { put16(b, l.coff + 16, 0xffff); }},
        {"optional header too short for the resource entry", [&](QByteArray& b) { put16(b, l.coff + 16, 100); }},
        {"65535 sections", [&](QByteArray& b) { put16(b, l.coff + 2, 0xffff); }},
        {"no sections", [&](QByteArray& b) { put16(b, l.coff + 2, 0); }},
        {"resource directory outside every section", [&](QByteArray& b) { put32(b, l.resourceDir, 0x7fff0000); }},
        {"no resource directory", [&](QByteArray& b) { put32(b, l.resourceDir, 0); }},
        {"two data directories only", [&](QByteArray& b) { put32(b, l.optional + 92, 2); }},
        {"section data beyond the end", [&](QByteArray& b) {
             for (int i = 0; i < u16(b, l.coff + 2); ++i)
                 put32(b, l.sections + i * 40 + 20, 0x7fffff00);
         }},
        {"truncated inside the headers", [&](QByteArray& b) { b.truncate(l.sections + 10); }},
    };
    for (const auto& c : cases) {
        QByteArray bad = good;
        c.damage(bad);
        const PeResources lib = PeResources::fromBytes(bad);
        EXPECT_FALSE(lib.isValid()) << c.what;
        EXPECT_TRUE(lib.bitmap(QStringLiteral("Messagebox_Ok_Up")).isNull()) << c.what;
        EXPECT_TRUE(lib.string(101).isEmpty()) << c.what;
    }
}

TEST_F(PeResourcesTest, DamagedResourceTreeLosesOnlyWhatIsDamaged)
{
    QFile f(demoDllPath());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray good = f.readAll();
    const Layout l = layoutOf(good);
    const qsizetype root = l.resourceRoot;
    const int rootEntries = u16(good, root + 12) + u16(good, root + 14);
    ASSERT_GE(rootEntries, 2); // BITMAP and STRING
    const qsizetype firstEntry = root + 16;

    // Every type entry pointing back at the root: a directory that loops.
    QByteArray loop = good;
    for (int i = 0; i < rootEntries; ++i)
        put32(loop, firstEntry + i * 8 + 4, 0x80000000u);
    QElapsedTimer clock;
    clock.start();
    PeResources lib = PeResources::fromBytes(loop);
    EXPECT_TRUE(lib.bitmapNames().isEmpty());
    EXPECT_TRUE(lib.string(101).isEmpty());

    // The bitmap type's directory pointing at itself from its first name entry.
    QByteArray self = good;
    const uint32_t bitmapDir = u32(good, firstEntry + 4) & 0x7fffffffu;
    put32(self, root + bitmapDir + 16 + 4, 0x80000000u | bitmapDir);
    lib = PeResources::fromBytes(self);
    EXPECT_TRUE(lib.isValid());
    EXPECT_EQ(lib.string(101), u"Ok") << "the string table is untouched";

    // Offsets of entries far outside the section, and a name of impossible length.
    QByteArray far = good;
    put32(far, firstEntry + 4, 0xfffffff0u);
    lib = PeResources::fromBytes(far);
    EXPECT_TRUE(lib.isValid());
    EXPECT_TRUE(lib.bitmapNames().isEmpty());
    EXPECT_EQ(lib.string(147), u"Are you sure you want to exit?");

    // Too many entries claimed for the root directory.
    QByteArray many = good;
    put16(many, root + 14, 0xffff);
    put16(many, root + 12, 0xffff);
    lib = PeResources::fromBytes(many);
    // Once the section is larger than the claimed table, the real entries at its start still read.
    EXPECT_LE(lib.bitmapNames().size(), PeResources::fromBytes(good).bitmapNames().size());
    EXPECT_LT(clock.elapsed(), 5000);
}

TEST_F(PeResourcesTest, EveryTruncationIsSafe)
{
    if (!haveMingw())
        GTEST_SKIP() << "MinGW binutils missing";
    const QByteArray dll = smallDll();
    ASSERT_FALSE(dll.isEmpty());
    int readable = 0;
    for (qsizetype n = 0; n < dll.size(); ++n) {
        const PeResources lib = PeResources::fromBytes(dll.left(n));
        const QImage img = lib.bitmap(QStringLiteral("Button_Play_Up"));
        if (!img.isNull()) {
            expectPalettePixels(img);
            ++readable;
        }
        (void)lib.string(101);
        EXPECT_FALSE(lib.isWhole()) << "cut after " << n << " bytes: known as cut";
    }
    // Once the file holds the whole resource section, nothing is lost.
    EXPECT_GT(readable, 0);
    EXPECT_FALSE(PeResources::fromBytes(dll).bitmap(QStringLiteral("Button_Play_Up")).isNull());
    EXPECT_TRUE(PeResources::fromBytes(dll).isWhole());
}

TEST_F(PeResourcesTest, ACutLibraryIsKnownAsCut)
{
    QFile f(demoDllPath());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray good = f.readAll();
    EXPECT_TRUE(PeResources::fromBytes(good).isWhole());
    for (const qsizetype keep : {good.size() / 2, good.size() - 1, qsizetype(4096)}) {
        SCOPED_TRACE(keep);
        const PeResources cut = PeResources::fromBytes(good.left(keep));
        EXPECT_FALSE(cut.isWhole());
    }
    // Damage inside the resource tree: a bitmap entry whose data lies outside the file.
    const Layout l = layoutOf(good);
    const qsizetype firstEntry = l.resourceRoot + 16;
    QByteArray far = good;
    put32(far, firstEntry + 4, 0xfffffff0u);
    const PeResources lib = PeResources::fromBytes(far);
    EXPECT_TRUE(lib.isValid());
    EXPECT_FALSE(lib.isWhole());
}

TEST_F(PeResourcesTest, DibsOfEveryDepth)
{
    using Platform::dibToImage;
    expectPalettePixels(dibToImage(paletteDib()));

    // 24-bit top-down: rows stored from the top.
    QByteArray top = infoHeader(2, -2, 24);
    top += QByteArray("\x00\x00\xff\x00\xff\x00\0\0", 8);   // red, green + padding
    top += QByteArray("\xff\x00\x00\xff\xff\xff\0\0", 8);   // blue, white
    expectPalettePixels(dibToImage(top));

    // 32-bit, bottom-up.
    QByteArray b32 = infoHeader(2, 2, 32);
    b32 += bgr0(0, 0, 255) + bgr0(255, 255, 255) + bgr0(255, 0, 0) + bgr0(0, 255, 0);
    expectPalettePixels(dibToImage(b32));

    // 16-bit 5-6-5 with bit fields.
    QByteArray b16 = infoHeader(2, 2, 16, 3);
    QByteArray masks(12, '\0');
    put32(masks, 0, 0xf800);
    put32(masks, 4, 0x07e0);
    put32(masks, 8, 0x001f);
    b16 += masks;
    b16 += QByteArray("\x1f\x00\xff\xff", 4) + QByteArray("\x00\xf8\xe0\x07", 4);
    expectPalettePixels(dibToImage(b16));

    // 1-bit: black and white.
    QByteArray mono = infoHeader(2, 1, 1, 0, 2);
    mono += bgr0(0, 0, 0) + bgr0(255, 255, 255);
    mono += QByteArray("\x40\0\0\0", 4); // pixel 0 black, pixel 1 white
    const QImage m = dibToImage(mono);
    ASSERT_EQ(m.size(), QSize(2, 1));
    EXPECT_EQ(m.pixel(0, 0), qRgb(0, 0, 0));
    EXPECT_EQ(m.pixel(1, 0), qRgb(255, 255, 255));

    // 4-bit with a colour index beyond a short palette reads as black, not out of bounds.
    QByteArray four = infoHeader(2, 1, 4, 0, 1);
    four += bgr0(10, 20, 30);
    four += QByteArray("\x0f\0\0\0", 4);
    const QImage f4 = dibToImage(four);
    ASSERT_EQ(f4.size(), QSize(2, 1));
    EXPECT_EQ(f4.pixel(0, 0), qRgb(10, 20, 30));
    EXPECT_EQ(f4.pixel(1, 0), qRgb(0, 0, 0));
}

TEST_F(PeResourcesTest, PixelsOfEveryDepthAndRowOrder)
{
    // Pictures wider than two pixels, with padding bytes that are not zero: each row is read
    // whole, the padding never shows, and the last pixel of a row (and of the data) is read too.
    auto bytes = [](std::initializer_list<int> list) {
        QByteArray b;
        for (int v : list)
            b += char(v);
        return b;
    };
    auto masks = [](uint32_t r, uint32_t g, uint32_t b) {
        QByteArray m(12, '\0');
        put32(m, 0, r);
        put32(m, 4, g);
        put32(m, 8, b);
        return m;
    };
    QByteArray core(12, '\0'); // the old 12-byte header: 2 x 1, 1 bit, three-byte palette entries
    put32(core, 0, 12);
    put16(core, 4, 2);
    put16(core, 6, 1);
    put16(core, 8, 1);
    put16(core, 10, 1);

    const struct {
        const char* what;
        QByteArray dib;
        QSize size;
        QList<QRgb> pixels; // from the top row down
    } cases[] = {
        {"24 bits, bottom-up, padded rows",
         infoHeader(3, 2, 24) + bytes({0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0xaa, 0xbb, 0xcc})
             + bytes({0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0x70, 0x80, 0x90, 0xdd, 0xee, 0xff}),
         {3, 2},
         {qRgb(0x30, 0x20, 0x10), qRgb(0x60, 0x50, 0x40), qRgb(0x90, 0x80, 0x70), qRgb(3, 2, 1), qRgb(6, 5, 4),
          qRgb(9, 8, 7)}},
        {"24 bits, top-down, padded rows",
         infoHeader(3, -2, 24) + bytes({0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0xaa, 0xbb, 0xcc})
             + bytes({0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0x70, 0x80, 0x90, 0xdd, 0xee, 0xff}),
         {3, 2},
         {qRgb(3, 2, 1), qRgb(6, 5, 4), qRgb(9, 8, 7), qRgb(0x30, 0x20, 0x10), qRgb(0x60, 0x50, 0x40),
          qRgb(0x90, 0x80, 0x70)}},
        {"24 bits, rows without padding, the data ending with the last pixel",
         infoHeader(4, 1, 24) + bytes({0, 0, 0, 255, 255, 255, 0x11, 0x22, 0x33, 0xfe, 0xfd, 0xfc}),
         {4, 1},
         {qRgb(0, 0, 0), qRgb(255, 255, 255), qRgb(0x33, 0x22, 0x11), qRgb(0xfc, 0xfd, 0xfe)}},
        {"32 bits, bottom-up, the fourth byte ignored",
         infoHeader(3, 2, 32) + bytes({1, 2, 3, 0x00, 4, 5, 6, 0x7f, 7, 8, 9, 0xff})
             + bytes({0x10, 0x20, 0x30, 0x12, 0x40, 0x50, 0x60, 0x00, 0x70, 0x80, 0x90, 0x80}),
         {3, 2},
         {qRgb(0x30, 0x20, 0x10), qRgb(0x60, 0x50, 0x40), qRgb(0x90, 0x80, 0x70), qRgb(3, 2, 1), qRgb(6, 5, 4),
          qRgb(9, 8, 7)}},
        {"32 bits, top-down, 8-8-8 bit fields",
         infoHeader(2, -1, 32, 3) + masks(0x00ff0000, 0x0000ff00, 0x000000ff)
             + bytes({0x11, 0x22, 0x33, 0x44, 0xaa, 0xbb, 0xcc, 0xdd}),
         {2, 1},
         {qRgb(0x33, 0x22, 0x11), qRgb(0xcc, 0xbb, 0xaa)}},
        {"32 bits, 10-10-10 bit fields scaled to 8 bits",
         // red 1023, green 512, blue 0; then red 0, green 0, blue 1023
         infoHeader(2, 1, 32, 3) + masks(0x3ff00000, 0x000ffc00, 0x000003ff)
             + bytes({0x00, 0x00, 0xf8, 0x3f, 0xff, 0x03, 0x00, 0x00}),
         {2, 1},
         {qRgb(255, 128, 0), qRgb(0, 0, 255)}},
        {"16 bits, 5-5-5 without bit fields, padded row",
         // 0x7c00 red, 0x03e0 green, 0x4210 16 of 31 in each channel
         infoHeader(3, 1, 16) + bytes({0x00, 0x7c, 0xe0, 0x03, 0x10, 0x42, 0x55, 0x55}),
         {3, 1},
         {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(132, 132, 132)}},
        {"16 bits, 5-6-5 bit fields, top-down",
         // 0x001f blue; 0x0400 green 32 of 63
         infoHeader(2, -2, 16, 3) + masks(0xf800, 0x07e0, 0x001f) + bytes({0x1f, 0x00, 0x00, 0x04})
             + bytes({0x00, 0xf8, 0xff, 0xff}),
         {2, 2},
         {qRgb(0, 0, 255), qRgb(0, 130, 0), qRgb(255, 0, 0), qRgb(255, 255, 255)}},
        {"8 bits, short palette, bottom-up",
         infoHeader(3, 2, 8, 0, 3) + bgr0(10, 20, 30) + bgr0(40, 50, 60) + bgr0(70, 80, 90)
             + bytes({2, 1, 0, 9}) + bytes({0, 0, 1, 9}),
         {3, 2},
         {qRgb(10, 20, 30), qRgb(10, 20, 30), qRgb(40, 50, 60), qRgb(70, 80, 90), qRgb(40, 50, 60),
          qRgb(10, 20, 30)}},
        {"4 bits, odd width",
         infoHeader(3, 1, 4, 0, 3) + bgr0(1, 1, 1) + bgr0(2, 2, 2) + bgr0(3, 3, 3) + bytes({0x21, 0x0f, 0, 0}),
         {3, 1},
         {qRgb(3, 3, 3), qRgb(2, 2, 2), qRgb(1, 1, 1)}},
        {"1 bit, across a byte",
         infoHeader(9, 1, 1, 0, 2) + bgr0(0, 0, 0) + bgr0(255, 255, 255) + bytes({0xa0, 0x80, 0xff, 0xff}),
         {9, 1},
         {qRgb(255, 255, 255), qRgb(0, 0, 0), qRgb(255, 255, 255), qRgb(0, 0, 0), qRgb(0, 0, 0), qRgb(0, 0, 0),
          qRgb(0, 0, 0), qRgb(0, 0, 0), qRgb(255, 255, 255)}},
        {"old 12-byte header, three-byte palette entries",
         core + bytes({30, 20, 10, 60, 50, 40}) + bytes({0x40, 0, 0, 0}),
         {2, 1},
         {qRgb(10, 20, 30), qRgb(40, 50, 60)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QImage img = Platform::dibToImage(c.dib);
        ASSERT_EQ(img.size(), c.size);
        EXPECT_EQ(img.format(), QImage::Format_RGB32);
        for (int y = 0; y < c.size.height(); ++y)
            for (int x = 0; x < c.size.width(); ++x)
                EXPECT_EQ(img.pixel(x, y), c.pixels.at(y * c.size.width() + x)) << "pixel " << x << ", " << y;
    }
}

TEST_F(PeResourcesTest, EveryDemoPictureMatchesQtsOwnBitmapReader)
{
    // An independent decoder as the reference: the DIB behind a bitmap file header, read by Qt.
    QSet<int> depths;
    const int compared = forEachDemoBitmap([&](const PeResources& lib, const QString& name) {
        const QByteArray dib = lib.bitmapData(name);
        const uint32_t headerSize = u32(dib, 0);
        const uint16_t bpp = u16(dib, 14);
        const uint32_t used = u32(dib, 32);
        const uint32_t paletteBytes = bpp <= 8 ? 4 * (used ? used : 1u << bpp) : 0;
        const QImage reference =
            QImage::fromData(bmpFile(dib, headerSize + paletteBytes), "BMP").convertToFormat(QImage::Format_RGB32);
        ASSERT_FALSE(reference.isNull());
        const QImage decoded = lib.bitmap(name);
        ASSERT_EQ(decoded.format(), QImage::Format_RGB32);
        EXPECT_EQ(decoded, reference);
        depths.insert(bpp);
    });
    EXPECT_GT(compared, 100);
    // Flat colours and words: each picture with a colour table, the wide backgrounds with 16 colours.
    EXPECT_TRUE(depths.contains(8)) << "the pictures with many shades of their words";
    EXPECT_TRUE(depths.contains(4)) << "the wide backgrounds";
    EXPECT_FALSE(depths.contains(24)) << "a picture of flat colours and words stored with 24 bits a pixel";
}

TEST_F(PeResourcesTest, PicturesDecodedAheadAreThoseDecodedOnRequest)
{
    const PeResources reference = PeResources::fromFile(demoDllPath());
    ASSERT_TRUE(reference.isValid()) << "build the demo_resources target first";
    QStringList names = reference.bitmapNames();
    std::sort(names.begin(), names.end());
    ASSERT_GE(names.size(), 8);
    // Asked for in any case, with a name the library lacks and one named twice.
    QStringList ahead = names;
    ahead[0] = ahead[0].toLower();
    ahead << QStringLiteral("No_Such_Bitmap") << names[1];

    // Taken in the opposite order: the last ones are still waiting for the thread (the caller then
    // decodes them), others are being decoded (the caller waits) or done (handed over).
    for (bool takeAtOnce : {true, false}) {
        SCOPED_TRACE(takeAtOnce ? "taken at once" : "taken after a while");
        const PeResources lib = PeResources::fromFile(demoDllPath());
        // Headers read ahead too: of pictures decoded ahead, of others, of one the library lacks.
        lib.prefetchBitmaps(ahead, {names[2], names.last(), QStringLiteral("No_Such_Bitmap")});
        if (!takeAtOnce)
            QThread::msleep(50);
        for (auto it = names.crbegin(); it != names.crend(); ++it) {
            const QImage expected = reference.bitmap(*it);
            EXPECT_EQ(lib.bitmap(*it), expected) << it->toStdString();
            EXPECT_EQ(lib.bitmap(*it), expected) << it->toStdString() << ", asked for a second time";
        }
        EXPECT_TRUE(lib.bitmap(QStringLiteral("No_Such_Bitmap")).isNull());
    }

    // Copies share the pictures decoded ahead; the library may go while its thread is at work.
    for (int round = 0; round < 20; ++round) {
        const intptr_t handle = Platform::loadResourceLibrary(demoDllPath());
        ASSERT_NE(handle, 0);
        if (round % 3)
            Platform::resourceLibrary(handle)->prefetchBitmaps(names);
        else // headers only
            Platform::resourceLibrary(handle)->prefetchBitmaps({}, names);
        const PeResources copy = *Platform::resourceLibrary(handle);
        EXPECT_TRUE(Platform::freeResourceLibrary(handle));
        if (round % 2)
            EXPECT_EQ(copy.bitmap(names.last()), reference.bitmap(names.last()));
    }
}

// The pictures are decoded on the helpers the start-up shares. A library that goes while they are
// busy elsewhere, before its batch has begun, waits for neither; the batch then decodes nothing.
TEST_F(PeResourcesTest, ALibraryGoingBeforeItsBatchBeginsWaitsForNoHelper)
{
    std::promise<void> release;
    const std::shared_future<void> released = release.get_future().share();
    std::latch busy(2);
    auto first = Platform::runAheadFor([&] {
        busy.count_down();
        released.wait();
    });
    auto second = Platform::runAheadFor([&] {
        busy.count_down();
        released.wait();
    });
    busy.wait();
    auto gone = std::async(std::launch::async, [] {
        const PeResources lib = PeResources::fromFile(demoDllPath());
        lib.prefetchBitmaps(lib.bitmapNames());
    });
    const bool waited = gone.wait_for(std::chrono::seconds(20)) != std::future_status::ready;
    release.set_value();
    first.get();
    second.get();
    gone.get();
    EXPECT_FALSE(waited) << "the library waited for a batch no helper had begun";
    Platform::runAheadFor([] {}).get(); // the batch, given before, has begun by then and found no library
}

TEST_F(PeResourcesTest, LargePicturesKeepTheirPixelsThroughCopiesAndChanges)
{
    // 24-bit pictures around the sizes where the pixels are mapped in whole huge pages, partly or
    // not at all; pixel (x, y) is (x, y, x ^ y) modulo 256.
    auto pattern = [](int x, int y) { return qRgb(x & 255, y & 255, (x ^ y) & 255); };
    const QSize sizes[] = {{511, 512}, {512, 512}, {800, 600}, {1024, 768}, {1100, 1000}};
    for (const QSize size : sizes) {
        SCOPED_TRACE(std::to_string(size.width()) + " x " + std::to_string(size.height()));
        QByteArray dib = infoHeader(size.width(), size.height(), 24);
        const int stride = (size.width() * 3 + 3) / 4 * 4;
        for (int y = size.height() - 1; y >= 0; --y) { // bottom-up
            QByteArray row(stride, '\x7f');
            for (int x = 0; x < size.width(); ++x) {
                const QRgb p = pattern(x, y);
                row[x * 3] = char(qBlue(p));
                row[x * 3 + 1] = char(qGreen(p));
                row[x * 3 + 2] = char(qRed(p));
            }
            dib += row;
        }
        QImage decoded = Platform::dibToImage(dib);
        ASSERT_EQ(decoded.size(), size);
        ASSERT_EQ(decoded.format(), QImage::Format_RGB32);
        int wrong = 0;
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x)
                wrong += decoded.pixel(x, y) != pattern(x, y);
        EXPECT_EQ(wrong, 0);

        // A changed copy is a copy; the rest keep the pixels after the decoded picture is gone.
        QImage changed = decoded;
        changed.setPixel(0, 0, qRgb(1, 2, 3));
        const QImage kept = decoded;
        QPixmap shown = QPixmap::fromImage(std::move(decoded));
        decoded = QImage();
        EXPECT_EQ(kept.pixel(0, 0), pattern(0, 0));
        EXPECT_EQ(changed.pixel(0, 0), qRgb(1, 2, 3));
        EXPECT_EQ(changed.pixel(size.width() - 1, size.height() - 1), pattern(size.width() - 1, size.height() - 1));
        EXPECT_EQ(shown.toImage().pixel(size.width() - 1, 0), pattern(size.width() - 1, 0));
        QPainter(&shown).fillRect(0, 0, 4, 4, Qt::black);
        EXPECT_EQ(kept.pixel(1, 1), pattern(1, 1)) << "painting on a pixmap of it changes only the pixmap";
    }
}

TEST_F(PeResourcesTest, MalformedDibsGiveNoImage)
{
    using Platform::dibToImage;
    const struct {
        const char* what;
        QByteArray dib;
    } cases[] = {
        {"empty", QByteArray()},
        {"header cut short", infoHeader(2, 2, 24).left(30)},
        {"bits missing", infoHeader(2, 2, 24) + QByteArray(8, '\0')},
        {"huge width", infoHeader(0x7fffffff, 1, 24) + QByteArray(64, '\0')},
        {"huge height both ways", infoHeader(1, int32_t(0x80000000), 24) + QByteArray(64, '\0')},
        {"zero width", infoHeader(0, 2, 24) + QByteArray(64, '\0')},
        {"more colours than the depth allows", infoHeader(1, 1, 1, 0, 3) + QByteArray(64, '\0')},
        {"palette beyond the end", infoHeader(1, 1, 8, 0, 256) + QByteArray(16, '\0')},
        {"run-length compressed", infoHeader(2, 2, 8, 1) + QByteArray(64, '\0')},
        {"odd depth", infoHeader(2, 2, 7) + QByteArray(64, '\0')},
        {"header size nonsense", [] {
             QByteArray d = infoHeader(2, 2, 24) + QByteArray(64, '\0');
             put32(d, 0, 0xffffffff);
             return d;
         }()},
        {"bit fields cut off", infoHeader(1, 1, 32, 3) + QByteArray(4, '\0')},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(dibToImage(c.dib).isNull()) << c.what;
}

TEST_F(PeResourcesTest, SizesReadFromTheHeaderAreThoseOfTheDecodedPictures)
{
    // The start screen sizes its hover strips before decoding them.
    const PeResources lib = PeResources::fromFile(demoDllPath());
    ASSERT_TRUE(lib.isValid()) << "build the demo_resources target first";
    EXPECT_EQ(lib.bitmapSize(QStringLiteral("messagebox_background")), QSize(392, 151));
    for (const QString& name : lib.bitmapNames())
        EXPECT_EQ(lib.bitmapSize(name), lib.bitmap(name).size()) << name.toStdString();
    EXPECT_FALSE(lib.bitmapSize(QStringLiteral("No_Such_Bitmap")).isValid());

    using Platform::dibSize;
    EXPECT_EQ(dibSize(infoHeader(3, -2, 24) + QByteArray(16, '\0')), QSize(3, 2)) << "top-down";
    const struct {
        const char* what;
        QByteArray dib;
    } bad[] = {
        {"empty", QByteArray()},
        {"header cut short", infoHeader(2, 2, 24).left(30)},
        {"huge width", infoHeader(0x7fffffff, 1, 24)},
        {"huge height both ways", infoHeader(1, int32_t(0x80000000), 24)},
        {"zero width", infoHeader(0, 2, 24)},
    };
    for (const auto& c : bad)
        EXPECT_FALSE(dibSize(c.dib).isValid()) << c.what;
}

TEST_F(PeResourcesTest, LibrariesByHandle)
{
    const intptr_t h = Platform::loadResourceLibrary(demoDllPath());
    ASSERT_NE(h, 0);
    const intptr_t h2 = Platform::loadResourceLibrary(demoDllPath());
    EXPECT_NE(h, h2);
    ASSERT_TRUE(Platform::resourceLibrary(h));
    EXPECT_EQ(Platform::resourceLibrary(h)->string(107), u"Exit");
    EXPECT_TRUE(Platform::freeResourceLibrary(h));
    EXPECT_FALSE(Platform::freeResourceLibrary(h));
    EXPECT_FALSE(Platform::resourceLibrary(h));
    EXPECT_TRUE(Platform::freeResourceLibrary(h2));

    EXPECT_EQ(Platform::loadResourceLibrary(dir() + QStringLiteral("missing.dll")), 0);
    EXPECT_EQ(Platform::loadResourceLibrary(writeFile(QStringLiteral("text.dll"), "MZ but not a library")), 0);
    EXPECT_FALSE(Platform::resourceLibrary(0));
}

namespace {
/// The process's private memory, in KiB ("RssAnon" of /proc/self/status).
qint64 privateMemoryKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("RssAnon:"))
            return line.mid(8).trimmed().split(' ').value(0).toLongLong();
    return -1;
}
} // namespace

TEST_F(PeResourcesTest, ALibraryFileIsNotReadWhole)
{
    // The combined pack's library holds every picture of the edition: opening it must not read them
    // all, only what is asked for.
    const QString path = QStringLiteral(QUENDA_BINARY_DIR "/demo/resources/CorvaneAll.dll");
    const qint64 fileKiB = QFileInfo(path).size() / 1024;
    if (fileKiB < 8 * 1024)
        GTEST_SKIP() << "the demo's combined-pack library is not built";
    const qint64 before = privateMemoryKiB();
    ASSERT_GE(before, 0);
    const intptr_t handle = Platform::loadResourceLibrary(path);
    ASSERT_NE(handle, 0);
    EXPECT_LT(privateMemoryKiB() - before, fileKiB / 4) << "opened; of a " << fileKiB << " KiB library";
    // The smallest picture, so that the bound does not hang on which name a hash gives first: a
    // large picture's own pixels (whole huge pages) may rightly weigh more than a quarter.
    QString name;
    qint64 smallest = std::numeric_limits<qint64>::max();
    for (const QString& each : Platform::resourceLibrary(handle)->bitmapNames()) {
        const QSize size = Platform::resourceLibrary(handle)->bitmapSize(each);
        if (size.isValid() && qint64(size.width()) * size.height() < smallest) {
            smallest = qint64(size.width()) * size.height();
            name = each;
        }
    }
    ASSERT_FALSE(name.isEmpty());
    const QImage picture = Platform::resourceLibrary(handle)->bitmap(name);
    EXPECT_LT(privateMemoryKiB() - before, fileKiB / 4) << "one picture read; of a " << fileKiB << " KiB library";

    // The pictures stay readable from any copy for as long as one lives.
    std::optional<PeResources> copy = *Platform::resourceLibrary(handle);
    EXPECT_TRUE(Platform::freeResourceLibrary(handle));
    ASSERT_TRUE(copy->isValid());
    EXPECT_EQ(copy->bitmap(name.toLower()), picture);
    const PeResources second = *copy;
    copy.reset();
    EXPECT_EQ(second.bitmap(name), picture);
    EXPECT_FALSE(picture.isNull());
}
