// The page window driven through its own controls: opening a book, moving through pages, parts
// and units with buttons, keys and the history, typed unit numbers, and bad content.
#include "FormMainFixture.h"

#include "controls/Button.h"
#include "controls/PictureScrollBar.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QTextBrowser>

namespace {

// Drives the page window as a reader would, by clicks, keys, links and the wheel, then compares
// the current page key, the visible tabs, the history and the messages with what is expected. The
// tests that need special pages change the fixture's members before open(), and those that damage
// a book's files do it after open(), while the window is up. Within a test the steps build on each
// other, since each click starts from the page the one before it left.
QStringList tabCaptions(FormMain* f)
{
    QStringList captions;
    for (Button* b : std::as_const(f->CmdTab))
        if (b->isVisible())
            captions << b->Caption();
    return captions;
}

// Counts the buttons on show rather than the size of CmdPageNumber, so a hidden button in it does
// not add a page.
int visiblePageButtons(FormMain* f)
{
    int n = 0;
    for (Button* b : std::as_const(f->CmdPageNumber))
        n += b->isVisible() ? 1 : 0;
    return n;
}

} // namespace

TEST_F(FormMainTest, OpensTheFirstPageOfTheOpenersUnitAndRecordsIt)
{
    FormMain* f = open();
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->isVisible());
    EXPECT_TRUE(f->MainFormReady);
    EXPECT_EQ(key(), "T2UAAq01");
    EXPECT_EQ(tabCaptions(f), QStringList{"Start"});
    EXPECT_EQ(f->navigation.PageHistory, QStringList{"T2UAAq01"});
    EXPECT_EQ(f->navigation.PageHistoryPos, 0);
    EXPECT_TRUE(shown.isEmpty()) << shown.join('|').toStdString();
    EXPECT_EQ(programState().GlobalIndex.size(), members.size());
    // Index names carry the .jpg ending, while page keys such as T2U01L01 have none.
    EXPECT_EQ(programState().GlobalIndex.first().Name, "T2U01A01.jpg");
}

TEST_F(FormMainTest, NextAndPreviousUnitStopAtBothEnds)
{
    FormMain* f = open();
    struct Step {
        int button;
        const char* expected;
    };
    // The order matters: each expected key follows from the page the step before it reached.
    // Button 0 goes to the previous unit, 1 to the unit page and 2 to the next unit.
    const Step steps[] = {
        {0, "T2UAAq01"}, // the unit page has no previous unit
        {2, "T2U01L01"}, // the unit page's next unit is the first
        {0, "T2U01L01"}, // nothing before the first unit
        {2, "T2U02L01"},
        {2, "T2U03L01"},
        {2, "T2U03L01"}, // nothing after the last
        {0, "T2U02L01"},
        {1, "T2UAAq01"}, // unit page: the first part's letter, page 1
    };
    for (const Step& step : steps) {
        f->ButtonUnitnavigator[step.button]->Click();
        EXPECT_EQ(key(), step.expected) << "after unit button " << step.button;
        EXPECT_EQ(f->PressedPageButton, 0);
        EXPECT_EQ(f->CmdTab[0]->Value(), 1);
    }
    // Eight clicks give only six entries: the opening page and the five clicks that changed the
    // page. The three clicks at an end of the book add nothing.
    EXPECT_EQ(f->navigation.PageHistory,
              (QStringList{"T2UAAq01", "T2U01L01", "T2U02L01", "T2U03L01", "T2U02L01", "T2UAAq01"}));
}

TEST_F(FormMainTest, HistoryAfterGoingBackDropsTheNewerPages)
{
    FormMain* f = open();
    f->ButtonUnitnavigator[2]->Click();                 // A = T2U01L01
    ASSERT_EQ(tabCaptions(f), (QStringList{"Lesson", "Activities", "Grammar"}));
    ASSERT_EQ(visiblePageButtons(f), 2);
    f->CmdPageNumber[1]->Click();                       // B = T2U01L02
    EXPECT_EQ(key(), "T2U01L02");
    f->CmdTab[1]->Click();                              // C = T2U01A01
    EXPECT_EQ(key(), "T2U01A01");
    // Two steps back from C pass B and stop at A, so B and C are now the newer pages.
    f->CmdPrev_Click();
    f->CmdPrev_Click();
    EXPECT_EQ(key(), "T2U01L01");
    f->ButtonUnitnavigator[2]->Click();                 // D = T2U02L01
    // mid(1) leaves out the opening page T2UAAq01. Opening D from A has cut off B and C, so D
    // directly follows A.
    const QStringList tail = f->navigation.PageHistory.mid(1);
    EXPECT_EQ(tail, (QStringList{"T2U01L01", "T2U02L01"}));
    EXPECT_FALSE(f->navigation.canGoForward());
    f->CmdNext_Click();
    EXPECT_EQ(key(), "T2U02L01") << "forward at the newest page does nothing";
    f->CmdPrev_Click();
    EXPECT_EQ(key(), "T2U01L01");
    f->CmdNext_Click();
    EXPECT_EQ(key(), "T2U02L01");
}

TEST_F(FormMainTest, TypedUnitNumbersClampToTheBook)
{
    FormMain* f = open();
    // All cases run in one window. "x" comes after "2", so its landing on unit 1 is a real move
    // and not the page already open. "0" and "x" end at the first unit, "99" at the third and
    // last.
    const struct {
        const char* typed;
        const char* key;
        const char* shown;
    } cases[] = {{"0", "T2U01L01", "01"}, {"99", "T2U03L01", "3"}, {"2", "T2U02L01", "2"}, {"x", "T2U01L01", "01"}};
    for (const auto& c : cases) {
        f->TextUnitNumber->setText(c.typed);
        QTest::keyClick(f->TextUnitNumber, Qt::Key_Return);
        EXPECT_EQ(key(), c.key) << c.typed;
        EXPECT_EQ(f->TextUnitNumber->text(), c.shown) << c.typed;
    }
}

TEST_F(FormMainTest, KeysOutsideAnEditBoxAreSwallowedAndAltF4LeavesTheBook)
{
    FormMain* f = open();
    int code = 'A';
    // The key code is passed by reference, and a handler that swallows the key sets it to 0.
    f->Form_KeyDown(code, 0);
    EXPECT_EQ(code, 0);
    // Code 115 with shift value 4 is Alt+F4.
    code = 115;
    f->Form_KeyDown(code, 4);
    EXPECT_EQ(startScreenShown, 1);
    // The window is looked up again through instance(), because f may no longer point to a live
    // object here.
    EXPECT_EQ(FormMain::instance(), nullptr) << "the page window unloads";
}

TEST_F(FormMainTest, WheelScrollsByItsSignAndAddsUpSmallTurns)
{
    FormMain* f = open();
    f->ButtonUnitnavigator[2]->Click(); // T2U01L01 is taller and wider than the view
    ASSERT_GT(f->VScroll1->Max(), 0);
    ASSERT_GT(f->HScroll1->Max(), 0);
    EXPECT_TRUE(f->VScroll1->isEnabled());
    // A notch is 120, so -240 is two notches down at 50 each: 0 to 100. The first 60 is only kept
    // as a remainder; the second completes 120 and moves the bar back to 50.
    f->MouseWheel1_MouseWheel(-240);
    EXPECT_EQ(f->VScroll1->Value(), 100) << "two notches towards the user scroll down";
    f->MouseWheel1_MouseWheel(60);
    EXPECT_EQ(f->VScroll1->Value(), 100) << "half a notch does nothing yet";
    f->MouseWheel1_MouseWheel(60);
    EXPECT_EQ(f->VScroll1->Value(), 50) << "two halves make a notch up";
    EXPECT_EQ(f->wheelRemainder(), 0);
    EXPECT_EQ(f->buffer.VScrollValue, 50) << "the page follows the bar";
}

TEST_F(FormMainTest, MissingPagePictureIsReportedAndTheWindowGoesOn)
{
    // The unit's part L numbers its pages 01, 02, 04: the third button asks for 03.
    members.remove("T2U02L01");
    members["T2U02L01"] = picture("T2U02L01", QSize(600, 400));
    members["T2U02L02"] = picture("T2U02L02", QSize(600, 400));
    members["T2U02L04"] = picture("T2U02L04", QSize(600, 400));
    FormMain* f = open();
    f->TextUnitNumber->setText("2");
    QTest::keyClick(f->TextUnitNumber, Qt::Key_Return);
    // There is a button for each of the three pages found, but a button's page number comes from
    // its position, so the third asks for 03 although the last page is 04.
    ASSERT_EQ(visiblePageButtons(f), 3);
    f->CmdPageNumber[2]->Click();
    EXPECT_EQ(key(), "T2U02L03");
    EXPECT_EQ(shown, QStringList{"Invalid Path Or File Not Found: T2U02L03"}) << "the message names the page";
    EXPECT_TRUE(f->PictureMain->isVisible());
    f->CmdPageNumber[0]->Click();
    EXPECT_EQ(key(), "T2U02L01");
}

TEST_F(FormMainTest, DamagedPagesGetAClearMessage)
{
    // The lengths are given explicitly because the second text begins with a zero byte, which
    // would otherwise end it at once. This one opens with the two bytes that start a JPEG.
    members["T2U01A01"] = QByteArray("\xFF\xD8 not a picture", 16);
    members["T2U01G01"] = QByteArray("\x00\x01\x02garbage\x00", 11);
    FormMain* f = open();
    f->ButtonUnitnavigator[2]->Click();
    f->CmdTab[1]->Click(); // Activities: a damaged picture
    // value(0) gives an empty string when no message came, so the test fails here instead of
    // reading past the list.
    EXPECT_EQ(shown.value(0), "The picture of the page T2U01A01 in the content file Joined.DLX is damaged and cannot be "
                              "shown.");
    f->CmdTab[2]->Click(); // Grammar: a damaged HTML page
    EXPECT_EQ(shown.value(1), "The page T2U01G01 in the content file Joined.DLX is damaged and cannot be shown.");
    EXPECT_TRUE(f->WebBrowser1->toPlainText().isEmpty());
    f->CmdTab[0]->Click();
    EXPECT_EQ(key(), "T2U01L01");
}

TEST_F(FormMainTest, ABookArchiveCutShortIsNamedAsDamagedNotThePageAsMissing)
{
    FormMain* f = open();
    shown.clear();
    QFile data(dir() + "123.tzh/T2/Joined.DLX");
    ASSERT_TRUE(data.resize(10)); // every page now lies past its end
    f->ButtonUnitnavigator[2]->Click();
    EXPECT_EQ(key(), "T2U01L01");
    EXPECT_EQ(shown, QStringList{"The content file Joined.DLX is damaged: the page T2U01L01 cannot be read from it."});

    // An index cut inside a record has lost the pages after the cut: named as damaged too.
    shown.clear();
    QFile index(dir() + "123.tzh/T2/Index.IDX");
    // Joined.DLX is still only 10 bytes long, yet the message expected below names Index.IDX: a
    // page lost from the index is blamed on the index.
    ASSERT_TRUE(index.resize(30));
    f->ButtonUnitnavigator[2]->Click();
    EXPECT_EQ(key(), "T2U02L01");
    EXPECT_EQ(shown, QStringList{"The content file Index.IDX is damaged: the page T2U02L01 cannot be read from it."});
}

TEST_F(FormMainTest, HtmlPartShowsInTheBrowserWithItsLinks)
{
    FormMain* f = open();
    f->ButtonUnitnavigator[2]->Click();
    f->CmdTab[2]->Click();
    EXPECT_TRUE(shown.isEmpty()) << shown.join('|').toStdString();
    EXPECT_TRUE(f->WebBrowser1->isVisible());
    EXPECT_FALSE(f->PictureMain->isVisible());
    EXPECT_TRUE(f->WebBrowser1->toPlainText().contains("Grammar"));
    QFile rewritten(programState().TempFolder + "Temp134~2.htm");
    ASSERT_TRUE(rewritten.open(QIODevice::ReadOnly));
    const QByteArray html = rewritten.readAll();
    EXPECT_EQ(html.count("<body  background = '"), 2) << "\"<body\" in any case gets the background";
    EXPECT_TRUE(html.contains("\n\r")) << "lines joined by line feed and carriage return";

    // Without its _GO ending this link leaves "T2U02L01;rm", which is not a page key, so the page
    // stays as it is.
    f->WebBrowser1_BeforeNavigate2(QUrl("T2U02L01;rm_GO"));
    EXPECT_EQ(key(), "T2U01G01") << "a link that is no page key of this book opens nothing";
    f->WebBrowser1_BeforeNavigate2(QUrl("T2U02L01_GO"));
    EXPECT_EQ(key(), "T2U02L01");
    EXPECT_TRUE(f->PictureMain->isVisible());
    // Only the _Back ending counts here; the text before it is no page, and the window returns to
    // the page before in the history.
    f->WebBrowser1_BeforeNavigate2(QUrl("x_Back"));
    EXPECT_EQ(key(), "T2U01G01");
}

TEST_F(FormMainTest, MissingOrEmptyIndexLeavesNoOtherBooksPages)
{
    // An entry from another book stands in the index beforehand, so an empty index afterwards
    // proves it was cleared and not merely never filled.
    programState().GlobalIndex = {{"T1U01L01.jpg", 1, 1}};
    FormMain::showFormMain(); // nothing packed: the book has no index
    FormMain* f = FormMain::instance();
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(programState().GlobalIndex.isEmpty());
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].startsWith("Invalid Path Or File Not Found: T")) << shown[0].toStdString();
    EXPECT_TRUE(tabCaptions(f).isEmpty());
    f->ButtonUnitnavigator[2]->Click();
    EXPECT_EQ(key(), "T2U01L01");
}

TEST_F(FormMainTest, PartTabsRebuiltFromATabsOwnPressGoOnlyAfterThePress)
{
    FormMain* f = open();
    f->ButtonUnitnavigator[2]->Click(); // unit 1: Lesson, Activities, Grammar
    ASSERT_EQ(tabCaptions(f), (QStringList{"Lesson", "Activities", "Grammar"}));
    // A tab named like the book's first part starts the next unit, whose tabs replace this unit's.
    programState().LessonParts[0].Name = "Activities";
    // A QPointer becomes null when its button is deleted, so the checks below can ask about the
    // button without touching freed memory.
    QPointer<Button> pressed = f->CmdTab[1];
    if (pressed->size().isEmpty()) // no skin library here: a tab picture to press on
        pressed->setPicture(QPixmap(60, 20));
    // A real mouse press is sent so that the tabs are rebuilt while the button's own event handler
    // is still running; deleting the button there would pull it from under that handler.
    QTest::mouseClick(pressed, Qt::LeftButton, Qt::NoModifier, pressed->rect().center());
    EXPECT_EQ(key(), "T2U02L01");
    ASSERT_FALSE(pressed.isNull()) << "not deleted inside its own press";
    EXPECT_NE(f->CmdTab.value(1), pressed.data());
    EXPECT_FALSE(pressed->isVisible());
    // No event loop runs in the test, so the pending deletion has to be delivered by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(pressed.isNull()) << "gone once the event loop runs";
    // Equal counts show that no replaced tab is left behind as a child of the window.
    EXPECT_EQ(f->findChildren<Button*>("CmdTab").size(), f->CmdTab.size());
}
