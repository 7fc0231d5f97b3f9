// The demo's picture builder: the words drawn on a picture are the words a learner reads. A picture
// that would show its internal name stops the build; a good one carries its words and nothing else.
#include "TestEnv.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>


namespace {

const QString Tool = QStringLiteral(QUENDA_BINARY_DIR "/demo/resources/quenda_make_resources");
const QString Strings = QStringLiteral(QUENDA_SOURCE_DIR "/demo/resources/strings.txt");

class DemoPicturesTest : public QuendaTest {
protected:
    void SetUp() override
    {
        QuendaTest::SetUp();
        if (!QFile::exists(Tool))
            GTEST_SKIP() << "the demo's picture builder is not built";
    }

    /// Runs the builder on one group file; the exit code and what it said.
    std::pair<int, QString> build(const QString& group)
    {
        const QString groupFile = dir() + QStringLiteral("group.txt");
        QFile f(groupFile);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(group.toUtf8());
        f.close();
        QProcess p;
        p.start(Tool, {dir() + QStringLiteral("out"), Strings, groupFile});
        EXPECT_TRUE(p.waitForFinished(30000));
        return {p.exitCode(), QString::fromLocal8Bit(p.readAllStandardError())};
    }

    QImage picture(const QString& name) { return QImage(dir() + QStringLiteral("out/bmp/") + name + QStringLiteral(".bmp")); }
    /// The bits a pixel takes in the picture's file.
    int bitsOf(const QString& name)
    {
        QFile f(dir() + QStringLiteral("out/bmp/") + name + QStringLiteral(".bmp"));
        if (!f.open(QIODevice::ReadOnly))
            return 0;
        const QByteArray header = f.read(30);
        return header.size() == 30 ? uchar(header[28]) | uchar(header[29]) << 8 : 0;
    }
};

TEST_F(DemoPicturesTest, APictureShowingItsInternalNameStopsTheBuild)
{
    struct Case {
        const char* group;
        const char* why;
    };
    const Case cases[] = {
        {"Sound2  40x40  #26A69A  center  Sound2\n", "own name"},
        {"Button_12_Up  90x50  #2F5D7D  center  Button_12_Up\n", "underscore"},
        {"SoundBook2  40x40  #EF6C00  center  SoundBo\n", "cut inside a word"},
        {"RadarivaInfo  40x40  #EF6C00  center  Radariv\n", "cut inside a word"},
        {"Button_1_Up  90x50  #2F5D7D  center  Book 1\n=Button_1_* : FirstPage_Book1\n", "underscore"},
        {"Logo  71x72x3  #C08A2B  center\n", "without its words"},
    };
    for (const Case& c : cases) {
        const auto [code, said] = build(QString::fromLatin1(c.group));
        EXPECT_NE(code, 0) << c.group;
        EXPECT_TRUE(said.contains(QLatin1String(c.why))) << c.group << " said: " << said.toStdString();
    }
}

TEST_F(DemoPicturesTest, AButtonCarriesItsWordsAndNothingBelowThem)
{
    // A button tall enough for small print below its words, a hover strip and a relabelled menu
    // button in the colour of what it does.
    const auto [code, said] = build(QStringLiteral("FirstPage_Book1_Up  210x48  #2F7D5B  center  Book 1\n"
                                                   "Page_Sound_Move  32x32x3  #66BB6A  center  Snd\n"
                                                   "Page_Sound  32x32  #66BB6A  center  Snd\n"
                                                   "Button_6_up  90x50  #2F5D7D  center  Book 6\n"
                                                   "Button_6_Move  90x50  #3D78A2  center  Book 6\n"
                                                   "=Button_6_* #8A2B2B : Exit\n"));
    ASSERT_EQ(code, 0) << said.toStdString();

    // The lowest rows inside the frame hold only the button's own colour: no name in small print.
    const QImage book = picture(QStringLiteral("FirstPage_Book1_Up"));
    ASSERT_FALSE(book.isNull());
    const QRgb fill = book.pixel(3, 3);
    for (int y = book.height() - 10; y < book.height() - 1; ++y)
        for (int x = 1; x < book.width() - 1; ++x)
            ASSERT_EQ(book.pixel(x, y), fill) << "ink at " << x << "," << y;

    // A strip's frame holds the same words as a one-frame picture of that colour: no number added.
    const QImage strip = picture(QStringLiteral("Page_Sound_Move"));
    const QImage single = picture(QStringLiteral("Page_Sound"));
    ASSERT_EQ(strip.height(), 96);
    ASSERT_EQ(single.height(), 32);
    for (int y = 8; y < 26; ++y) // clear of the turning mark, which stands at the top in frame 1
        for (int x = 1; x < 31; ++x)
            ASSERT_EQ(strip.pixel(x, y), single.pixel(x, y)) << "at " << x << "," << y;
    EXPECT_NE(strip.copy(0, 0, 32, 32), strip.copy(0, 64, 32, 32)) << "the frames differ: the strip turns";

    // The relabelled button wears the colour it was given; its hover picture is lighter.
    const QImage exit = picture(QStringLiteral("Button_6_up"));
    const QImage exitMove = picture(QStringLiteral("Button_6_Move"));
    EXPECT_EQ(QColor(exit.pixel(3, 3)), QColor(0x8A, 0x2B, 0x2B));
    EXPECT_GT(QColor(exitMove.pixel(3, 3)).lightness(), QColor(exit.pixel(3, 3)).lightness());
}

TEST_F(DemoPicturesTest, PicturesAreStoredWithAColourTableAndKeepTheirFlatColours)
{
    // A button, a wide background with its title, a strip of many frames and a tall picture of
    // numbered bands: the last two have more colours than a table holds (every frame's and band's
    // own shades of its words' edges).
    struct Case {
        const char* name;
        int width, height, frames;
        QList<QColor> fills; // one a frame or band, each at its upper left (inside the frame line)
    };
    const QColor strip(0x66, 0xBB, 0x6A);
    QList<QColor> frames;
    for (int i = 0; i < 12; ++i)
        frames << strip.lighter(100 + 12 * i);
    const QColor band(0x3A, 0x6E, 0xA5);
    const Case cases[] = {
        {"Messagebox_Ok_Up", 80, 30, 1, {QColor(0x3C, 0x8D, 0x40)}},
        {"Mainform_BackGroundBig", 1024, 768, 1, {QColor(0xCF, 0xDF, 0xC8)}},
        {"Page_Sound_Move", 64, 64, 12, frames},
        {"Help_Pages", 800, 1200, 1, {band, band.darker(115), band, band.darker(115), band, band.darker(115)}},
    };
    const auto [code, said] = build(QStringLiteral("Messagebox_Ok_Up  80x30  #3C8D40  center  OK\n"
                                                   "Mainform_BackGroundBig  1024x768  #CFDFC8  corner  Main window\n"
                                                   "Page_Sound_Move  64x64x12  #66BB6A  center  Sound\n"
                                                   "Help_Pages  800x1200  #3A6EA5  bands  Help page\n"));
    ASSERT_EQ(code, 0) << said.toStdString();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int bits = bitsOf(QString::fromLatin1(c.name));
        EXPECT_TRUE(bits == 4 || bits == 8) << bits << " bits a pixel";
        const QImage image = picture(QString::fromLatin1(c.name));
        ASSERT_EQ(image.size(), QSize(c.width, c.height * c.frames));
        const int parts = int(c.fills.size());
        for (int i = 0; i < parts; ++i) {
            const int top = c.frames > 1 ? i * c.height : i * 200; // bands are 200 pixels tall
            EXPECT_EQ(QColor(image.pixel(2, top + 2)).name().toStdString(), c.fills[i].name().toStdString())
                << "frame or band " << i;
        }
    }
}

} // namespace
