// The BF strip areas' command words and edition 1's header animation.
#include "FormMainFixture.h"

#include "controls/Button.h"
#include "page/PageServices.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <functional>
#include <optional>

TEST_F(FormMainTest, ToolStripWordsPressTheirTools)
{
    FormMain* f = open();
    QList<int> pressed;
    Page::authoringHooks().ButtonTools_Click = [&](int i) { pressed << i; };
    struct Case { const char* command; const char* argument; QList<int> tools; };
    const Case cases[] = {
        {"ONE", "click", {0}}, // the command in any case
        {"one", "Click", {}},  // the argument exactly
        {"Two", "click", {1}}, {"sv", "click", {6}}, {"ei", "click", {7}},
        {"ei", "mov", {}},     {"seven", "click", {}}, {"", "", {}}, {"tr", "", {}},
    };
    for (const Case& c : cases) {
        pressed.clear();
        f->HandleToolsFlashCommand(c.command, c.argument);
        EXPECT_EQ(pressed, c.tools) << c.command << "/" << c.argument;
    }
}

TEST_F(FormMainTest, UnitAndTranslateStripWords)
{
    FormMain* f = open();
    // "Unit" is not "unit": nothing moves.
    const QString before = key();
    f->HandleUnitsFlashCommand("Unit", "left");
    f->HandleUnitsFlashCommand("unit", "sideways");
    f->HandleUnitsFlashCommand("", "");
    EXPECT_EQ(key(), before);

    // Translate strip: "tj" up and down set the translate button, a help picture goes first.
    f->Picture2->setPixmap(QPixmap(10, 10));
    f->Picture2->show();
    f->HandleTranslateFlashCommand("tj", "up");
    EXPECT_EQ(f->ButtonTranslate->Value(), 1);
    EXPECT_FALSE(f->Picture2->isVisible());
    EXPECT_TRUE(f->Picture2->pixmap().isNull());
    f->HandleTranslateFlashCommand("SH", "down");
    EXPECT_EQ(f->ButtonTranslate->Value(), 0);
    f->HandleTranslateFlashCommand("tj", "UP"); // the argument exactly: nothing
    EXPECT_EQ(f->ButtonTranslate->Value(), 0);
    f->ButtonTranslate->setValue(1);
    f->HandleUnitsFlashCommand("tj", "click");
    EXPECT_EQ(f->ButtonTranslate->Value(), 0);
}

TEST_F(FormMainTest, CheckAnswerStripDownRestoresTheLearnersObjects)
{
    FormMain* f = open();
    for (const char* argument : {"up", "click", ""}) {
        f->ReloadPageOnFlashDown("x", argument);
        EXPECT_EQ(f->model.PageFileTypes[1], PageFileCan) << argument;
    }
    f->ButtonTools[0]->setEnabled(false);
    f->ReloadPageOnFlashDown("x", "down");
    EXPECT_EQ(f->model.PageFileTypes[1], PageFileVar);
    EXPECT_TRUE(f->ButtonTools[0]->isEnabled());
}

TEST_F(FormMainTest, StripAreasOfTheBFPacks)
{
    ProgramState& s = programState();
    s.PackNumber = 5;
    s.FlashPageButtons = true;
    FormMain* f = open();
    ASSERT_TRUE(f->ShockwaveFlashTools);
    EXPECT_EQ(f->ShockwaveFlashUnits->geometry(), QRect(362, 56, 165, 40));
    // Its place (672, 58, 137 x 35) would reach past the 800-pixel window; drawn by the program, its
    // words are kept whole inside the window's edge.
    EXPECT_EQ(f->ShockwaveFlashShowAnswer->geometry(), QRect(672, 58, 126, 35));
    EXPECT_EQ(f->ShockwaveFlashTranslate->geometry(), QRect(532, 56, 140, 40));
    // The translate strip stands for the translate button: shown exactly when the page has a
    // translated line (this one has none; the pack-5 walk opens one that has), the button never.
    EXPECT_FALSE(f->IsThereisAnyTranslation());
    EXPECT_FALSE(f->ShockwaveFlashTranslate->isVisible());
    // The tab strip ends above the row of part tabs.
    EXPECT_EQ(f->CmdTabFlash[0]->geometry().topLeft(), QPoint(8, 22));
    EXPECT_LT(f->CmdTabFlash[0]->geometry().bottom(), f->CmdTab[0]->y());
    EXPECT_FALSE(f->CmdPageNumberFlash[0]->isVisible());
    EXPECT_FALSE(f->ButtonTools[0]->isVisible());
    EXPECT_FALSE(f->ButtonTranslate->isVisible());
}

TEST_F(FormMainTest, HeaderAnimationOfEditionOne)
{
    for (int edition : {1, 10}) {
        programState().EditionNumber = edition;
        FormMain* f = open();
        EXPECT_TRUE(f->TimerAnimation->isActive()) << "running from the load";
        f->restartHeaderAnimation();
        for (int tick = 1; tick <= 11; ++tick) {
            f->TimerAnimation_Timer();
            EXPECT_EQ(f->AnimationTicks, edition == 1 ? tick : 0);
        }
        EXPECT_EQ(f->TimerAnimation->isActive(), edition != 1) << edition;
        // A repaint replays the last tick and leaves the count at 11, the timer stopped.
        f->repaint();
        EXPECT_EQ(f->AnimationTicks, edition == 1 ? 11 : 0);
        EXPECT_EQ(f->TimerAnimation->isActive(), edition != 1);
        EXPECT_FALSE(f->PictureAnimation->isVisible());
        delete FormMain::instance();
    }
}

// The unit strip's place (362, 56) lies in the row of part tabs: a unit with five parts reaches
// under it. On such a unit no strip covers a tab, each keeps its foot; a unit with one part gives
// the strips their places back.
TEST_F(FormMainTest, StripsStandClearOfALongRowOfTabs)
{
    ProgramState& s = programState();
    s.PackNumber = 5;
    s.FlashPageButtons = true;
    s.LessonParts = {
        {"Start", "q", "Start", 0, 0},          {"Lesson", "L", "Lesson", 0, 0},
        {"Activities", "A", "Activities", 0, 0}, {"Work Book", "W", "Work Book", 0, 0},
        {"Vocabulary", "B", "Vocabulary", 0, 0}, {"Grammar", "G", "Grammar", 0, 1},
    };
    s.LessonPartCount = int16_t(s.LessonParts.size());
    members["T2U01W01"] = picture("T2U01W01", QSize(600, 400));
    members["T2U01B01"] = picture("T2U01B01", QSize(600, 400));
    FormMain* f = open();
    ASSERT_TRUE(f->ShockwaveFlashUnits);
    // Tabs as large as the pack's library draws them (this book has no library).
    QPixmap tabPicture(86, 28);
    tabPicture.fill(Qt::darkCyan);
    f->CmdTab[0]->setPicture(tabPicture);
    const QList<QLabel*> strips = {f->ShockwaveFlashUnits, f->ShockwaveFlashTranslate, f->ShockwaveFlashShowAnswer};
    struct Case {
        const char* key;
        int tabs;
    };
    for (const Case& c : {Case{"T2U01L01", 5}, Case{"T2U02L01", 1}, Case{"T2U01G01", 5}}) {
        SCOPED_TRACE(c.key);
        f->SetCurrentUnitLessonPartAndPage(c.key, 0, 0, true);
        QList<QRect> tabs;
        for (Button* tab : std::as_const(f->CmdTab))
            if (tab && !tab->isHidden())
                tabs << tab->geometry();
        ASSERT_EQ(tabs.size(), c.tabs);
        int rowEnd = 0;
        for (const QRect& t : tabs)
            rowEnd = std::max(rowEnd, t.right());
        if (c.tabs == 5)
            ASSERT_GT(rowEnd, 362) << "the row of five tabs reaches under the unit strip's place";
        for (QLabel* strip : strips)
            for (const QRect& t : tabs)
                EXPECT_FALSE(strip->geometry().intersects(t))
                    << strip->objectName().toStdString() << " covers the tab at " << t.x() << "," << t.y();
        // Each strip keeps its foot; the unit strip is tall enough for its words.
        EXPECT_EQ(f->ShockwaveFlashUnits->geometry().bottom(), QRect(362, 56, 165, 40).bottom());
        EXPECT_EQ(f->ShockwaveFlashTranslate->geometry().bottom(), QRect(532, 56, 140, 40).bottom());
        EXPECT_GE(f->ShockwaveFlashUnits->height(), 20);
        if (c.tabs == 1) {
            EXPECT_EQ(f->ShockwaveFlashUnits->geometry(), QRect(362, 56, 165, 40));
            EXPECT_EQ(f->ShockwaveFlashTranslate->geometry(), QRect(532, 56, 140, 40));
        }
    }
}

namespace {

/// What the display holds of `window` (its backing store), not what its widgets would draw now.
QImage onScreen(QWidget* window)
{
    return QGuiApplication::primaryScreen()->grabWindow(window->winId()).toImage();
}

class FormMainDemoStrip : public QuendaTest {
protected:
    void TearDown() override
    {
        delete FormMain::instance();
        leaveDemoEdition();
        QuendaTest::TearDown();
    }
};

} // namespace

// Book 2 in the classic pack, unit 1: the Activities part has two pages, the Work Book one, which
// has an answer key. When her press on the Work Book tab draws its page (with a page-turn effect),
// the row of page buttons around it is already the Work Book's: no second page button of the
// Activities, and the Check Answers button the page tells her to press.
TEST_F(FormMainDemoStrip, APartsPageIsDrawnWithThatPartsButtons)
{
    if (!demoEditionBuilt(QStringLiteral("Res/UNI/index.COX")))
        GTEST_SKIP() << "the demo edition is not built";
    useDemoEdition(dir(), "T2", "U01",
                   {{"Start", "q", "Start", 0, 0},
                    {"Lesson", "L", "Lesson", 0, 0},
                    {"Activities", "A", "Activities", 0, 0},
                    {"Work Book", "W", "Work Book", 0, 0}});
    ProgramState& s = programState();
    s.CheckAnswerButtonPos = {640, 72};
    Lock::SaveOptionFlag("OptionBlackBack", true);
    Lock::SaveOptionFlag("Transition", false); // the page-turn effect on, as a new learner has it
    Services::hooks().showMessageForm = [](const QString&, int16_t, bool, int16_t, const QString&) -> int16_t { return 1; };

    FormMain::showFormMain();
    FormMain* f = FormMain::instance();
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f));
    f->SetCurrentUnitLessonPartAndPage("T2U01A01", 0, 0, true);
    QTest::qWait(50);
    ASSERT_TRUE(f->CmdPageNumber.value(1) && f->CmdPageNumber[1]->isVisible()) << "the Activities' two pages";
    ASSERT_FALSE(f->CheckCorrectAnswer->isVisible()) << "no key on the Activities page";
    QDir().mkpath(QUENDA_BINARY_DIR "/screens");
    f->grab().save(QUENDA_BINARY_DIR "/screens/activities_page_classic_pack.png");
    int workBook = -1;
    for (auto it = f->CmdTab.cbegin(); it != f->CmdTab.cend(); ++it)
        if (it.value() && it.value()->isVisible() && it.value()->Tag().toString() == u"W")
            workBook = it.key();
    ASSERT_GE(workBook, 0);
    // The row the page buttons and the check-answer button stand in.
    QRect strip = f->CmdPageNumber[0]->geometry().united(f->CmdPageNumber[1]->geometry());
    strip = strip.united(f->CheckCorrectAnswer->geometry());

    // The display at the transition's first step, before it draws the rest of the page.
    std::optional<QImage> atFirstStep;
    bool checkShown = false;
    struct PaintWatch : QObject {
        std::function<void()> onPaint;
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::Paint && onPaint)
                onPaint();
            return false;
        }
    } watch;
    watch.onPaint = [&] {
        if (!atFirstStep) {
            atFirstStep = onScreen(f).copy(strip);
            checkShown = f->CheckCorrectAnswer->isVisible();
        }
    };
    f->PictureMain->installEventFilter(&watch);
    f->CmdTab[workBook]->Click();
    watch.onPaint = nullptr;
    f->PictureMain->removeEventFilter(&watch);
    ASSERT_EQ(s.CurrentPageKey, "T2U01W01");
    QTest::qWait(50);

    ASSERT_TRUE(atFirstStep.has_value()) << "the page was drawn with its effect";
    EXPECT_TRUE(checkShown) << "Check Answers is there when the Work Book page is drawn";
    EXPECT_FALSE(f->CmdPageNumber.value(1) && f->CmdPageNumber[1]->isVisible()) << "one Work Book page";
    ASSERT_TRUE(f->CheckCorrectAnswer->isVisible());
    // What the display showed around the page then is what it shows once everything is drawn.
    const QImage settled = onScreen(f).copy(strip);
    atFirstStep->save(QUENDA_BINARY_DIR "/screens/strip_at_work_book_draw.png");
    settled.save(QUENDA_BINARY_DIR "/screens/strip_after_work_book_draw.png");
    EXPECT_TRUE(*atFirstStep == settled) << "the strip at the page's drawing is the Work Book's";
}
