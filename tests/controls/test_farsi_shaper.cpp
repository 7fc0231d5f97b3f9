#include "TestEnv.h"

#include "controls/FarsiShaper.h"
#include "core/ProgramState.h"
#include "core/Services.h"

using namespace Module3;

namespace {

// Code-page 1256 letters of the small test table, at 1-based positions 1 to 6 of Letters.
constexpr uint8_t Alef = 199, Beh = 200, Dal = 207, Kaf = 223, Lam = 225, Meem = 227;
constexpr uint8_t Keheh = 152, Tatweel = 220;

QByteArray bytes(std::initializer_list<int> codes)
{
    QByteArray b;
    for (int c : codes)
        b += char(c);
    return b;
}

// Forms are easy to read back: isolated 100 + p, final 120 + p, initial 140 + p, medial 160 + p;
// glyph slot n is 'A' + n.
FarsiGlyphTableRecord testTables()
{
    FarsiGlyphTableRecord t;
    t.Letters = bytes({Alef, Beh, Dal, Kaf, Lam, Meem});
    t.Separators = QByteArray(" .,!?:;()[]/-_") + char(157);
    t.JoinPreviousLetters = bytes({Alef, Beh, Dal, Kaf, Lam, Meem});
    t.NonJoiningLetters = bytes({Alef, Dal});
    t.DualJoiningLetters = bytes({Beh, Kaf, Lam, Meem});
    t.AlefChar = Alef;
    t.LamChar = Lam;
    t.SlotTwoChar = 191;
    t.SlotThreeText = bytes({161});
    t.MirrorOpen = '(';
    t.MirrorClose = ')';
    for (FarsiFontBlock& b : t.Blocks) {
        b.Isolated = QByteArray(37, '\0');
        b.Final = QByteArray(37, '\0');
        b.Initial = QByteArray(36, '\0');
        b.Medial = QByteArray(36, '\0');
        for (int p = 1; p <= 6; ++p) {
            b.Isolated[36 - p] = char(100 + p);
            b.Final[36 - p] = char(120 + p);
            b.Initial[36 - p] = char(140 + p);
            b.Medial[36 - p] = char(160 + p);
        }
        for (int n = 0; n < 17; ++n)
            b.Glyphs[size_t(n)] = uint8_t('A' + n);
    }
    return t;
}

class FarsiShaperTest : public QuendaTest {
protected:
    void SetUp() override
    {
        QuendaTest::SetUp();
        SetCharTables(testTables());
        // The loader knows no folder of its own: it asks the path manager, which puts data files
        // under "bin/" of the media's or the program folder's files.
        Services::hooks().pathManager = [this](const QString& name, bool fromMedia, int16_t kind) {
            asked << QStringLiteral("%1 %2 %3").arg(name).arg(fromMedia).arg(kind);
            const ProgramState& s = programState();
            return (fromMedia ? s.MediaFolder + "123.tzh/" : s.ProgramFolder + "Res/") + "bin/" + name;
        };
    }
    void TearDown() override
    {
        SetCharTables(FarsiGlyphTableRecord());
        QuendaTest::TearDown();
    }
    QStringList asked;
};

TEST_F(FarsiShaperTest, ShapingCases)
{
    struct Case {
        const char* what;
        QByteArray text;
        const char* font;
        QByteArray expected;
    } cases[] = {
        {"lam-alef alone", bytes({Lam, Alef}), "Vajeh", "A"},
        {"lam-alef after a joining letter", bytes({Beh, Lam, Alef}), "Vajeh", bytes({'B', 142})},
        {"lam-alef after a non-joining letter", bytes({Dal, Lam, Alef}), "Vajeh", bytes({'A', 143})},
        {"keheh as kaf", bytes({Keheh, Beh}), "Vajeh", bytes({122, 144})},
        {"kaf as kaf", bytes({Kaf, Beh}), "Vajeh", bytes({122, 144})},
        {"medial and final", bytes({Beh, Meem, Beh}), "Vajeh", bytes({122, 166, 142})},
        {"after a non-joining letter", bytes({Dal, Beh}), "Vajeh", bytes({102, 143})},
        {"isolated letter", bytes({Meem}), "Vajeh", bytes({106})},
        {"latin alone", "abc", "Vajeh", "abc"},
        {"latin words reversed", "abc def", "Vajeh", "def abc"},
        {"number left of word", bytes({Beh, Meem, ' ', '1', '2', '3'}), "Vajeh", bytes({'1', '2', '3', ' ', 126, 142})},
        {"mirrored pair", "(", "Vajeh", ")"},
        {"mirrored pair back", ")", "Vajeh", "("},
        {"tatweel Vajeh", bytes({Tatweel}), "Vajeh", bytes({131})},
        {"tatweel Tarkib", bytes({Tatweel}), "tarkib", bytes({127})},
        {"tatweel Parwin", bytes({Tatweel}), "PARWIN", bytes({95})},
        {"Flash replaces 144", bytes({Kaf, Beh}), "Flash", bytes({122, 73})},
        {"punctuation slots", "./!_[]", "Vajeh", "QPLKJH"},
        {"Parwin keeps full stop", ".", "Parwin", "."},
        {"Parwin colon", ":", "Parwin", "&"},
        {"table characters", bytes({191, 161}), "Vajeh", "DC"},
        {"blank text", "   ", "Vajeh", ""},
        {"unknown font", "abc", "Lohnegar", ""},
        {"no font", "abc", "", "abc"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ShapeFarsiText(c.text, c.font, true), c.expected) << c.what;
    EXPECT_EQ(ShapeFarsiText(bytes({Beh, Meem}), "Vajeh", false), bytes({Beh, Meem}));
}

// The zero-width non-joiner (1256: 157) ends the joining of the letter before it, as in
// "خانواده‌ی": the letter before takes its final or isolated form, the one after its initial or
// isolated form, whether or not the table lists the mark among its separators. It is drawn with
// glyph slot 6, and where the font has no glyph there, not at all.
TEST_F(FarsiShaperTest, TheNonJoinerPartsTheLettersAroundIt)
{
    constexpr uint8_t Zwnj = 157;
    const FarsiGlyphTableRecord listed = testTables();
    FarsiGlyphTableRecord unlisted = testTables();
    unlisted.Separators.replace(char(Zwnj), QByteArray());
    ASSERT_FALSE(unlisted.Separators.contains(char(Zwnj)));
    FarsiGlyphTableRecord noGlyph = unlisted;
    for (FarsiFontBlock& b : noGlyph.Blocks)
        b.Glyphs[6] = 0;
    struct Case {
        const char* what;
        const FarsiGlyphTableRecord* tables;
        QByteArray text;
        QByteArray expected; ///< left to right
    } cases[] = {
        {"between two dual-joining letters", &listed, bytes({Beh, Zwnj, Beh}), bytes({102, 'G', 102})},
        {"between two dual-joining letters, not listed", &unlisted, bytes({Beh, Zwnj, Beh}), bytes({102, 'G', 102})},
        {"inside a word", &unlisted, bytes({Meem, Beh, Zwnj, Beh, Meem}), bytes({126, 142, 'G', 122, 146})},
        {"after a letter joined to the one before", &unlisted, bytes({Beh, Dal, Zwnj, Beh}),
         bytes({102, 'G', 123, 142})},
        {"at the end of a word", &unlisted, bytes({Beh, Meem, Zwnj, ' ', Beh}), bytes({102, ' ', 'G', 126, 142})},
        {"a font without its glyph draws nothing", &noGlyph, bytes({Meem, Beh, Zwnj, Beh, Meem}),
         bytes({126, 142, 122, 146})},
        {"a font without its glyph, between Latin letters", &noGlyph, bytes({'a', Zwnj, 'b'}), "ab"},
    };
    for (const Case& c : cases) {
        SetCharTables(*c.tables);
        EXPECT_EQ(ShapeFarsiText(c.text, "Vajeh", true), c.expected) << c.what;
    }
    // Unicode text reaches the shaper with the mark as U+200C.
    SetCharTables(unlisted);
    EXPECT_EQ(ShapeFarsiText(QStringLiteral("\u0628\u200C\u0628"), "Vajeh", true), GlyphText(bytes({102, 'G', 102})));
}

TEST_F(FarsiShaperTest, EmptyTablesShapeNoLetter)
{
    SetCharTables(FarsiGlyphTableRecord());
    EXPECT_EQ(ShapeFarsiText(bytes({Beh, Meem}), "Vajeh", true), bytes({Meem, Beh}));
}

TEST_F(FarsiShaperTest, LinesAndLayout)
{
    // Glyph codes are drawn as the display font's private code points.
    EXPECT_EQ(ShapeFarsiLines("abc def\r\nx", "Vajeh", true), GlyphText("def abc") + "\r\n" + GlyphText("x"));
    EXPECT_EQ(ShapeFarsiText(QString(QChar(0x0645)) + QChar(0x06A9), "Vajeh", true), GlyphText(bytes({124, 146})));
    EXPECT_EQ(GlyphText(bytes({0, 'a', 255})), QString(QChar(0xF000)) + QChar(0xF061) + QChar(0xF0FF));
    EXPECT_EQ(ShapeFarsiText(QStringLiteral("abc"), "Vajeh", false), "abc");
    const TextMeasure tenPerChar = [](const QString& t) { return int(t.size()) * 10; };
    // Each unit measures 30 (a blank and two letters); the fit test is strict.
    EXPECT_EQ(LayoutFarsiText(tenPerChar, "aa bb cc", 31, "Vajeh", true), " aa  \r\n bb  \r\ncc\r\n");
    EXPECT_EQ(LayoutFarsiText(tenPerChar, "aa bb cc", 61, "Vajeh", true), " aa bb  \r\ncc\r\n");
    EXPECT_EQ(LayoutFarsiText(tenPerChar, "aa\r\nbb", 100, "Vajeh", true), "aa\r\nbb\r\n");
    EXPECT_EQ(LayoutFarsiText(tenPerChar, "aaaa", 20, "Vajeh", true), "  \r\naaaa\r\n");
    // A "$-$" segment takes no room.
    EXPECT_EQ(LayoutFarsiText(tenPerChar, "aa $-$ bb", 61, "Vajeh", true), "aa $-$ bb\r\n");
    // Any other segment: a blank, the character after its closing "$" and its text after the code
    // character (10 + 10 + 20), so with "dd" (30) it needs more than 70.
    EXPECT_EQ(LayoutFarsiText(tenPerChar, "$xbc$. dd", 71, "Vajeh", true), "$xbc$. dd\r\n");
    EXPECT_EQ(LayoutFarsiText(tenPerChar, "$xbc$. dd", 70, "Vajeh", true), " $xbc$.  \r\ndd\r\n");

    EXPECT_EQ(WrapTextToWidth(tenPerChar, "aaa bbb ccc", 75), "aaa bbb\rccc \r\n");
    EXPECT_EQ(WrapTextToWidth(tenPerChar, "aaa bb", 100), "aaa bb \r\n");
    EXPECT_EQ(WrapTextToWidth(tenPerChar, "aaaaaaaaaa bb", 50), "aaaaaaaaaa\rbb \r\n");
}

TEST_F(FarsiShaperTest, TableFileRoundTripAndBounds)
{
    const FarsiGlyphTableRecord t = testTables();
    const QByteArray file = SerializeCharTables(t);
    ASSERT_EQ(file.size(), kGlyphRecordLength);
    FarsiGlyphTableRecord back;
    ASSERT_TRUE(ParseCharTables(file, back));
    EXPECT_EQ(back.Letters.left(6), t.Letters);
    EXPECT_EQ(back.SlotThreeText, t.SlotThreeText);
    EXPECT_EQ(back.Blocks[5].Glyphs, t.Blocks[5].Glyphs);
    EXPECT_EQ(back.MirrorClose, ')');

    EXPECT_FALSE(ParseCharTables(file.left(1000), back));
    EXPECT_TRUE(back.isEmpty());
    QByteArray huge = file;
    huge[150] = char(0xff); // a variable text that would run past the record
    huge[151] = char(0x7f);
    EXPECT_FALSE(ParseCharTables(huge, back));
}

TEST_F(FarsiShaperTest, TablesLoadOnceFromTheProgramFolder)
{
    SetCharTables(FarsiGlyphTableRecord());
    ProgramState& s = programState();
    s.ProgramFolder = dir() + "prog/";
    s.MediaFolder = dir() + "media/";
    s.DesignMode = true;
    LoadCharTables(); // design mode reads the media's copy only, and there is none
    EXPECT_TRUE(FarsiGlyphTables().isEmpty());
    EXPECT_EQ(messages.size(), 1);

    s.DesignMode = false;
    writeFile("prog/Res/bin/CharMicrosoft.bin", SerializeCharTables(testTables()));
    LoadCharTables();
    ASSERT_FALSE(FarsiGlyphTables().isEmpty());
    writeFile("prog/Res/bin/CharMicrosoft.bin", QByteArray(kGlyphRecordLength, '\0'));
    LoadCharTables(); // not read again
    EXPECT_EQ(FarsiGlyphTables().Letters.left(1), bytes({Alef}));
    EXPECT_EQ(asked, QStringList({"CharMicrosoft.bin 1 0", "CharMicrosoft.bin 1 0", "CharMicrosoft.bin 0 0"}));
}

TEST_F(FarsiShaperTest, ShortFileLeavesTablesEmpty)
{
    SetCharTables(FarsiGlyphTableRecord());
    programState().MediaFolder = dir() + "media/";
    writeFile("media/123.tzh/bin/CharMicrosoft.bin", QByteArray(500, 'x'));
    LoadCharTables();
    EXPECT_TRUE(FarsiGlyphTables().isEmpty());
    EXPECT_TRUE(messages.isEmpty()); // silent outside design mode
}

} // namespace
