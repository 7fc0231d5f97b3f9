/*
 * Checks the PartPages functions on literal inputs: picking a part's pages out of a file index,
 * building page keys, reading links in HTML pages, adding a page background, and sizing scroll
 * ranges and previews. The fixture first fills the shared ProgramState with a book, a unit, field
 * widths and two parts. The key and caption calls are given no book, unit or part list, so their
 * expected results rest on that state.
 */
#include "TestEnv.h"
#include "core/ProgramState.h"
#include "page/PartPages.h"

#include <QUrl>

namespace {

class PartPagesTest : public QuendaTest {
protected:
    void SetUp() override
    {
        QuendaTest::SetUp();
        ProgramState& s = programState();
        // These widths fix the key layout: book (2), unit prefix and digits (1 + 2), part letter
        // (1), page (2). Page 1 of part L is therefore the eight characters E2U05L01.
        s.BookCode = "E2";
        s.UnitCode = "U05";
        s.BookCodeLength = 2;
        s.UnitPrefixLength = 1;
        s.UnitDigits = 2;
        s.LessonLetterLength = 1;
        s.PageDigits = 2;
        LessonPartRecord l, g;
        l.Letter = "L";
        l.Caption = "Listening";
        g.Letter = "G";
        g.Caption = "Grammar";
        // This is what makes G an HTML part; L is left without it, so isHtmlPart can be tested
        // both ways.
        g.HtmlPages = 1;
        s.LessonParts = {l, g};
    }
};

TEST_F(PartPagesTest, PagesOfAPartFollowTheIndexOrder)
{
    // Near misses stand among the matches: a name with a leading 1, another part (G) and another
    // unit (U06) must drop out, while the lower-case name stays.
    const QStringList index = {"E2U05L01.jpg", "E2U05L02.jpg", "1E2U05L0.jpg", "E2U05G01.jpg", "E2U06L01.jpg",
                               "e2u05l04.jpg", "E2U05L05.wav"};
    const auto pages = PartPages::pagesOfPart(index, "U05", "L", false);
    QStringList names, tags;
    for (const auto& p : pages) {
        names << p.name;
        tags << p.tag;
    }
    // Numbered by position: the fourth name is page 3 whatever its own number says.
    EXPECT_EQ(names, QStringList({"E2U05L01.jpg", "E2U05L02.jpg", "e2u05l04.jpg", "E2U05L05.wav"}));
    // The wav page keeps its place in the list but has an empty tag.
    EXPECT_EQ(tags, QStringList({"jpg", "jpg", "jpg", ""}));

    const QStringList design = {"E2U05L01.jpg", "E2U05L02.HTM", "E2U05L03.con", "1E2U05L0.jpg"};
    const auto designPages = PartPages::pagesOfPart(design, "U05", "L", true);
    // With the last argument true, the .con entry is left out. The size must hold before the next
    // line may index element 1.
    ASSERT_EQ(designPages.size(), 2);
    EXPECT_EQ(designPages[1].tag, "htm");
}

TEST_F(PartPagesTest, PageButtonKeysAndParts)
{
    // Blanks around either argument are dropped and the page is padded to two digits, so 3 becomes
    // 03.
    EXPECT_EQ(PartPages::pageKey(" L ", "3"), "E2U05L03");
    EXPECT_EQ(PartPages::pageKey("G", " 12 "), "E2U05G12");
    EXPECT_TRUE(PartPages::isHtmlPart("G"));
    EXPECT_FALSE(PartPages::isHtmlPart("g")); // the HTML test compares exactly
    EXPECT_FALSE(PartPages::isHtmlPart("L"));
    EXPECT_EQ(PartPages::GetCaption("g"), "Grammar");
    EXPECT_EQ(PartPages::GetCaption("X"), "");
}

TEST_F(PartPagesTest, HtmlLinksAreCheckedAgainstTheKeyLayout)
{
    // The _GO ending matches in any case, and what follows the last slash or backslash must fit
    // the key layout: E2U06L2 is one character short. The unit's digit places may hold letters, as
    // in E2UAAL01.
    struct Case { QString url; PartPages::HtmlLink::Kind kind; QString key; } cases[] = {
        {"file:///tmp/x/E2U06L02_GO", PartPages::HtmlLink::Go, "E2U06L02"},
        {"E2U06L02_go", PartPages::HtmlLink::Go, "E2U06L02"},
        {"C:\\pages\\E2UAAL01_Go", PartPages::HtmlLink::Go, "E2UAAL01"},
        {"about:blank#_Back", PartPages::HtmlLink::Back, ""},
        {"x_back", PartPages::HtmlLink::None, ""},
        {"file:///tmp/../../etc/passwd_GO", PartPages::HtmlLink::None, ""},
        {"file:///tmp/E2U06L2_GO", PartPages::HtmlLink::None, ""},
        {"file:///tmp/E2U06L02.jpg_GO", PartPages::HtmlLink::None, ""},
        {"http://example.com/", PartPages::HtmlLink::None, ""},
        {"_GO", PartPages::HtmlLink::None, ""},
    };
    for (const auto& c : cases) {
        const auto link = PartPages::htmlLink(c.url);
        EXPECT_EQ(link.kind, c.kind) << c.url.toStdString();
        EXPECT_EQ(link.key, c.key) << c.url.toStdString();
    }
}

TEST_F(PartPagesTest, HtmlPagesGetTheBackgroundInAnyCase)
{
    const QByteArray page = "<html>\r\n<BODY bgcolor=white>\r\n<p>caf\xe9 <body></p>\n</html>";
    const QByteArray out = PartPages::addPageBackground(page, "/media/123.tzh/Pic/file.jpg");
    const QByteArray attr = "<body  background = '" + QUrl::fromLocalFile("/media/123.tzh/Pic/file.jpg").toEncoded() + "' ";
    // Both kinds of line end come out as \n\r, also after the last line. Every <body is replaced,
    // even inside a paragraph, and the byte \xe9 passes through undecoded.
    EXPECT_EQ(out, "<html>\n\r" + attr + " bgcolor=white>\n\r<p>caf\xe9 " + attr + "></p>\n\r</html>\n\r");
    EXPECT_EQ(PartPages::addPageBackground("", "/x.jpg"), "");
    // A path with a quote cannot end the attribute early.
    EXPECT_FALSE(PartPages::addPageBackground("<body>", "/it's/file.jpg").contains("it's"));
}

TEST_F(PartPagesTest, ScrollRangesAndPreviewSizes)
{
    EXPECT_EQ(PartPages::verticalScrollMax(1000, 412), 588);
    EXPECT_EQ(PartPages::verticalScrollMax(300, 412), 0);
    EXPECT_EQ(PartPages::horizontalScrollMax(600, 680), 0);
    EXPECT_EQ(PartPages::horizontalScrollMax(900, 680), 220);

    // Empty, zero and non-numeric options mean full size, but an unlisted number such as 60 gives
    // 0, which previewSize turns into an empty size.
    struct Case { QString option; int percent; } cases[] = {
        {"", 100}, {"0", 100}, {"100", 100}, {"75", 75}, {"50", 50}, {"25", 25}, {"60", 0}, {"abc", 100},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PartPages::previewPercent(c.option), c.percent) << c.option.toStdString();
    // At 50 percent each side comes out as a quarter of the page: 680 to 170 and 1000 to 250.
    EXPECT_EQ(PartPages::previewSize(QSize(680, 1000), 680, 50), QSize(170, 250));
    EXPECT_EQ(PartPages::previewSize(QSize(680, 1000), 680, 0), QSize(0, 0));
}

} // namespace
