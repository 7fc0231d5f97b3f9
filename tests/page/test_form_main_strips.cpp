// The BF strip areas' command words and edition 1's header animation.
#include "FormMainFixture.h"

#include "controls/Button.h"
#include "page/PageServices.h"

#include <QLabel>
#include <QTimer>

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
