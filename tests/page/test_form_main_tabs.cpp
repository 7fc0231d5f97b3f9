// The page window's part tabs by edition and book, and what its load sets for the authors.
#include "FormMainFixture.h"

#include "content/BookCatalogue.h"
#include "controls/Button.h"
#include "controls/InternetNavigator1.h"
#include "core/VoiceCommandTarget.h"

#include <QPushButton>
#include <QTextBrowser>
#include <QUrl>

namespace {

TEST_F(FormMainTest, TabGapFollowsTheBookAndTheEdition)
{
    FormMain* f = open();
    EXPECT_EQ(f->TabGap, -2) << "edition 10: neighbouring tabs overlap";
    EXPECT_EQ(f->CmdTab[0]->x(), 0) << "and the first tab starts at the window's left on first load";

    // The first rule that holds decides, so a Strandway book is 0 even in edition 10.
    struct Case {
        int edition;
        const char* book;
        int gap;
    };
    const Case cases[] = {
        {5, "S1", 0},  {25, "S2", 0},   {29, "DR1", 0},  {29, "DR2", 5}, {8, "U1", 0},  {31, "GF3", 0},
        {2, "G2", 0},  {2, "GA", 5},    {7, "V2", 0},    {7, "V1", 5},   {30, "CG1", 1},
        {12, "J1", 5}, {10, "S1", 0},  {10, "T3", -2},  {14, "K1", 5},  {27, "KS1", 5}, {26, "NM1", 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "edition " << c.edition << ", book " << c.book);
        ProgramState& s = programState();
        s.EditionNumber = c.edition;
        s.BookCode = c.book;
        f->Form_Load();
        EXPECT_EQ(f->TabGap, c.gap);
    }
    // The second books are the edition table's, not a guess.
    EXPECT_EQ(BookCatalogue::editionBookCodes(2).value(1), "G2");
    EXPECT_EQ(BookCatalogue::editionBookCodes(7).value(1), "V2");
}

TEST_F(FormMainTest, EditionTwentyNineLaysItsTabsOverlappingByThreePixels)
{
    programState().EditionNumber = 29;
    FormMain* f = open();
    f->ButtonUnitnavigator[2]->Click(); // unit 1: three parts with pages
    ASSERT_GE(f->CmdTab.size(), 3);
    for (int j = 0; j < f->CmdTab.size(); ++j) {
        const Button* tab = f->CmdTab[j];
        EXPECT_EQ(tab->Font().family().toLower(), "arial") << j;
        EXPECT_TRUE(tab->Font().bold()) << j;
        EXPECT_EQ(tab->Font().pointSize(), 8) << j;
        if (j > 0) {
            const Button* prev = f->CmdTab[j - 1];
            EXPECT_EQ(tab->x(), prev->x() + prev->width() - 3) << j;
            EXPECT_EQ(tab->y(), f->CmdTab[0]->y()) << j;
        }
    }
}

TEST_F(FormMainTest, DesignModeShowsTheHistoryButtonsAndLoadSetsTheBoxDialogDefaults)
{
    ProgramState& s = programState();
    s.LastLineWidth = 3;
    s.LastBackColor = 0xFF;
    FormMain* f = open();
    EXPECT_EQ(s.LastLineWidth, 8);
    EXPECT_EQ(s.LastBackColor, 0);
    EXPECT_TRUE(f->CmdPrev->isHidden());
    EXPECT_TRUE(f->CmdNext->isHidden());

    s.DesignMode = true;
    f->Form_Load();
    EXPECT_FALSE(f->CmdPrev->isHidden());
    EXPECT_FALSE(f->CmdNext->isHidden());
    // The authors' Prev and Next walk the page history.
    s.DesignMode = false;
    f->Form_Load();
    f->ButtonUnitnavigator[2]->Click();
    const QString first = key();
    f->CmdPageNumber[0]->Click();
    f->CmdTab[1]->Click();
    const QString second = key();
    ASSERT_NE(first, second);
    f->CmdPrev->click();
    EXPECT_NE(key(), second);
    f->CmdNext->click();
    EXPECT_EQ(key(), second);
}

} // namespace

namespace {

TEST_F(FormMainTest, SpokenWordsPressThePageWindowsTabsAndButtons)
{
    ProgramState& s = programState();
    s.VoiceCommandAvailable = true;
    s.VoiceCommandOn = true;
    Services::hooks().setVoiceCommand = [](const QString&, int, bool) {};
    int dictionaries = 0;
    Services::hooks().showFullDictionary = [&dictionaries] { ++dictionaries; };
    FormMain* f = open();
    f->ButtonUnitnavigator[2]->Click(); // unit 1: its parts have pages
    ASSERT_GE(f->CmdTab.size(), 2);
    f->Form_Activate();
    const VoiceCommands::Target* t = VoiceCommands::target(7);
    ASSERT_NE(t, nullptr);

    // "Tab " and a part's caption, in any letter case: that tab is pressed and its part shown.
    const QString caption = f->CmdTab[1]->Caption().trimmed();
    const QString before = s.CurrentPageKey;
    t->act({VoiceCommands::Act::TabWord, "CmdTab", 0, false, caption.toUpper()});
    EXPECT_TRUE(f->CmdTab[1]->isbuttondown());
    EXPECT_FALSE(f->CmdTab[0]->isbuttondown());
    EXPECT_NE(s.CurrentPageKey, before) << "the second part's page is shown";

    // "Dictionary" opens the full dictionary; free text fills the answer box.
    t->act({VoiceCommands::Act::Call, "Dictionary", 0});
    EXPECT_EQ(dictionaries, 1);
    t->act({VoiceCommands::Act::Dictation, "TextBox", 0, false, "went home"});
    EXPECT_EQ(f->TextBox->toPlainText(), "went home");
}

// The online page belongs to the publisher's web application, whose address is set when the
// start-up web page is asked for. Before that no host stands in for it: the tab says plainly that
// the address is not set and opens nothing; once it is set, the next press opens the page. A host
// under ".invalid" (the program's default where an installation names none) is no address either.
TEST_F(FormMainTest, TheOnlinePageWithoutItsAddressSaysSoAndOpensNothing)
{
    FormMain* f = open();
    QList<QUrl> opened;
    InternetNavigator1::setOpener([&opened](const QUrl& url) {
        opened << url;
        return true;
    });
    for (const char* unset : {"", "http://www.quenda.invalid/QuendaWeb/"}) {
        SCOPED_TRACE(unset);
        programState().WebBaseUrl = QString::fromLatin1(unset);
        f->SetOnlinePage();
        const QString text = f->WebBrowser2->toPlainText();
        EXPECT_TRUE(text.contains("address of the publisher's web application is not set")) << text.toStdString();
        EXPECT_FALSE(text.contains("http")) << text.toStdString();
        EXPECT_TRUE(opened.isEmpty()) << opened.value(0).toString().toStdString();
    }

    programState().WebBaseUrl = "https://web.example.com/app/";
    f->SetOnlinePage();
    InternetNavigator1::setOpener({});
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0].toString(), "https://web.example.com/app/WebformAppOnlinePage.aspx");
    EXPECT_TRUE(f->WebBrowser2->toPlainText().contains("web.example.com"));
}

} // namespace
