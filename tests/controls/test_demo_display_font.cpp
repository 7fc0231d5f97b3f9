// The demo edition's display font and glyph tables as built: the shaper's output for them draws the
// letter forms a Persian text engine would choose, and every Farsi text of the lessons shapes into
// codes the font has.
#include "TestEnv.h"

#include "controls/FarsiShaper.h"
#include "platform/CodePage.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRawFont>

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
    QList<quint32> forms(const QString& visual) { return source.glyphIndexesForString(visual); }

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
