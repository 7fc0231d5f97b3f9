// The demo edition's display font and glyph tables as built: the shaper's output for them draws the
// letter forms a Persian text engine would choose, and every Farsi text of the lessons shapes into
// codes the font has.
#include "TestEnv.h"

#include "controls/FarsiShaper.h"
#include "platform/CodePage.h"

#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QGlyphRun>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>
#include <QTextLayout>

using namespace Module3;

namespace {

const QString kEdition = QStringLiteral(QUENDA_BINARY_DIR "/demo/content/edition/123.tzh/");
const QString kSource = QStringLiteral("/usr/share/fonts/truetype/farsiweb/nazli.ttf");

class DemoDisplayFontTest : public QuendaTest {
protected:
    void SetUp() override
    {
        QuendaTest::SetUp();
        QFile tables(kEdition + "bin/CharMicrosoft.bin");
        if (!tables.open(QIODevice::ReadOnly) || !QFile::exists(kSource))
            GTEST_SKIP() << "the demo edition is not built";
        FarsiGlyphTableRecord t;
        ASSERT_TRUE(ParseCharTables(tables.readAll(), t));
        SetCharTables(t);
        display.loadFromFile(kEdition + "Fon/Quend.fon", 20, QFont::PreferDefaultHinting);
        source.loadFromFile(kSource, 20, QFont::PreferDefaultHinting);
        ASSERT_TRUE(display.isValid());
        ASSERT_TRUE(source.isValid());
    }
    void TearDown() override
    {
        SetCharTables(FarsiGlyphTableRecord());
        QuendaTest::TearDown();
    }
    /// The glyphs of the source font that the shaped text draws in the display font.
    QList<quint32> drawn(const QString& logical, const QString& font = "Flash")
    {
        return display.glyphIndexesForString(ShapeFarsiText(logical, font, true));
    }
    /// The glyphs of the source font for presentation forms; the non-joiner, whose glyph in the
    /// source is a visible stroke, stands for the display font's glyph of the mark where that one
    /// draws nothing.
    QList<quint32> forms(const QString& visual)
    {
        QList<quint32> glyphs = source.glyphIndexesForString(visual);
        const quint32 mark = display.glyphIndexesForString(QString(QChar(0xF000 + 157))).value(0);
        for (qsizetype i = 0; i < visual.size() && i < glyphs.size(); ++i)
            if (visual[i] == QChar(0x200C) && mark != 0 && display.pathForGlyph(mark).isEmpty())
                glyphs[i] = mark;
        return glyphs;
    }

    QRawFont display, source;
};

TEST_F(DemoDisplayFontTest, ShapedTextDrawsTheLetterFormsOfThePersianFont)
{
    EXPECT_EQ(display.familyName(), "Quend");
    struct Case {
        const char* logical;
        const char16_t* visual; ///< presentation forms, left to right
    };
    const Case cases[] = {
        {"من", u"\uFEE6\uFEE3"},                         // initial meem, final noon
        {"بمب", u"\uFE90\uFEE4\uFE91"},                   // medial between two joins
        {"دو", u"\uFEED\uFEA9"},                          // dal never joins the next
        {"لا", u"\uFEFB"},                                // lam-alef alone
        {"بلا", u"\uFEFC\uFE91"},                         // lam-alef after a joining letter
        {"کی", u"\uFBFD\uFB90"},                          // Persian kaf and yeh
        {"می\u200Cشود", u"\uFEA9\uFEEE\uFEB7\u200C\uFBFD\uFEE3"}, // the non-joiner parts the word
        {"خانواده\u200Cی", u"\uFBFC\u200C\uFEE9\uFEA9\uFE8D\uFEEE\uFEE7\uFE8E\uFEA7"},
        {"گچ", u"\uFB7B\uFB94"},
        {"پژ", u"\uFB8B\uFB58"},
        {"آب", u"\uFE8F\uFE81"},
        {"(؟،)", u"(\u060C\u061F)"},                      // mirrored for right to left
        {"«نه»", u"\u00AB\uFEEA\uFEE7\u00BB"},
        {"ab 12", u"\u06F1\u06F2 ab"},                    // each Latin run keeps its order; Persian digits
    };
    for (const Case& c : cases) {
        const QString logical = QString::fromUtf8(c.logical);
        EXPECT_EQ(drawn(logical), forms(QString::fromUtf16(c.visual))) << c.logical;
        EXPECT_EQ(drawn(logical, "Tarkib"), drawn(logical)) << c.logical;
    }
    EXPECT_EQ(drawn(QString(QChar(0x0640))), forms(QString(QChar(0x0640)))) << "the kashida";
    EXPECT_EQ(drawn(QString(QChar(0x0640)), "Vajeh"), forms(QString(QChar(0x0640))));
}

namespace {

/// A text laid out by Qt in `font` (its own shaping for Persian), drawn black on white.
QImage laidOut(const QString& text, const QFont& font)
{
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    QImage image(600, 160, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setPen(Qt::black);
    layout.draw(&p, QPointF(10, 10));
    return image;
}

/// The columns of a picture that hold ink, as runs [first, last] from the left, and the number of
/// inked pixels in each.
struct InkRun {
    int first, last, pixels;
};
QList<InkRun> inkRuns(const QImage& image)
{
    QList<InkRun> runs;
    bool in = false;
    for (int x = 0; x < image.width(); ++x) {
        int ink = 0;
        for (int y = 0; y < image.height(); ++y)
            ink += qGray(image.pixel(x, y)) < 128;
        if (ink && !in)
            runs.append({x, x, 0});
        if (ink) {
            runs.last().last = x;
            runs.last().pixels += ink;
        }
        in = ink != 0;
    }
    return runs;
}

} // namespace

// "خانواده‌ی" as drawn in the display font: the pieces of ink a Persian text engine draws for it
// (each ink piece from the left: the yeh on its own, the heh, the dal, ...), none joined across
// the mark.
TEST_F(DemoDisplayFontTest, TheDrawnWordIsPartedAtTheNonJoiner)
{
    const QString word = QStringLiteral("\u062E\u0627\u0646\u0648\u0627\u062F\u0647\u200C\u06CC");
    const int id = QFontDatabase::addApplicationFont(kEdition + "Fon/Quend.fon");
    ASSERT_GE(id, 0);
    QFont font(display.familyName());
    font.setPixelSize(80);
    const QList<InkRun> shaped = inkRuns(laidOut(ShapeFarsiText(word, "Flash", true), font));
    QFontDatabase::removeApplicationFont(id);
    QFont persian(source.familyName());
    persian.setPixelSize(80);
    const QList<InkRun> engine = inkRuns(laidOut(word, persian));
    ASSERT_GT(engine.size(), inkRuns(laidOut(QString(word).remove(QChar(0x200C)), persian)).size())
        << "joined, the heh and the yeh are one piece";
    ASSERT_EQ(shaped.size(), engine.size());
    for (qsizetype i = 0; i < engine.size(); ++i)
        EXPECT_NEAR(shaped[i].last - shaped[i].first, engine[i].last - engine[i].first, 3) << "piece " << i;
}

namespace {

/// The glyph runs of a laid-out text for its characters [from, from + length).
void drawRuns(QImage& image, const QTextLayout& layout, int from, int length)
{
    QPainter p(&image);
    for (const QGlyphRun& run : layout.glyphRuns(from, length))
        p.drawGlyphRun(QPointF(10, 10), run);
}

/// How many pixels differ clearly (grey levels further apart than a faint edge) between two pictures.
int differingPixels(const QImage& a, const QImage& b)
{
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            n += std::abs(qGray(a.pixel(x, y)) - qGray(b.pixel(x, y))) > 24;
    return n;
}

} // namespace

// The zero-width non-joiner parts a word without a mark of its own: the words of the lessons drawn
// in the display font at a label's size and at a large one, as the labels, subtitles and the
// dictionary draw them, show no ink between the letter before the mark and the letter after it. The
// word is drawn twice, once whole and once with every glyph but the mark's, each in its own place:
// the two pictures are the same.
TEST_F(DemoDisplayFontTest, TheNonJoinerDrawsNoInk)
{
    const int id = QFontDatabase::addApplicationFont(kEdition + "Fon/Quend.fon");
    ASSERT_GE(id, 0);
    const QChar mark(0xF000 + 157);
    for (const char* word : {"می\u200Cروم", "می\u200Cشوی", "می\u200Cروی", "خانواده\u200Cی", "نمی\u200Cدانم"}) {
        const QString shaped = ShapeFarsiText(QString::fromUtf8(word), "Flash", true);
        const int at = int(shaped.indexOf(mark));
        ASSERT_GE(at, 0) << word;
        for (int points : {9, 48}) {
            SCOPED_TRACE(std::string(word) + " at " + std::to_string(points) + " points");
            QFont font(display.familyName());
            font.setPixelSize(points * 96 / 72);
            font.setBold(true); // as the Translate labels draw it
            QTextLayout layout(shaped, font);
            layout.beginLayout();
            layout.createLine();
            layout.endLayout();
            QImage whole(layout.boundingRect().size().toSize() + QSize(40, 40), QImage::Format_RGB32);
            whole.fill(Qt::white);
            QImage parts = whole.copy();
            drawRuns(whole, layout, 0, int(shaped.size()));
            drawRuns(parts, layout, 0, at);
            drawRuns(parts, layout, at + 1, int(shaped.size()) - at - 1);
            QImage blank = parts;
            blank.fill(Qt::white);
            ASSERT_GT(differingPixels(parts, blank), 0) << "the letters are drawn";
            EXPECT_EQ(differingPixels(whole, parts), 0);
        }
    }
    QFontDatabase::removeApplicationFont(id);
}

TEST_F(DemoDisplayFontTest, EveryFarsiTextOfTheLessonsShapesIntoTheFont)
{
    QFile file(QStringLiteral(QUENDA_SOURCE_DIR "/demo/content/lessons.json"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonObject root = QJsonDocument::fromJson(file.readAll()).object();
    QStringList texts;
    for (const QJsonValue& u : root.value("units").toArray())
        for (const QJsonValue& l : u.toObject().value("dialogue").toArray())
            texts << l.toObject().value("fa").toString();
    for (const QJsonValue& w : root.value("dictionary").toArray())
        texts << w.toObject().value("fa").toString();
    ASSERT_GT(texts.size(), 10);
    for (const QString& text : texts) {
        const QByteArray shaped = ShapeFarsiText(Platform::toAnsi(text), "Flash", true);
        EXPECT_FALSE(shaped.isEmpty()) << text.toStdString();
        for (char code : shaped) {
            const char32_t c = 0xF000 + uint8_t(code);
            EXPECT_TRUE(code != 0 && display.supportsCharacter(c)) << text.toStdString() << " code " << int(uint8_t(code));
        }
    }
}

} // namespace
