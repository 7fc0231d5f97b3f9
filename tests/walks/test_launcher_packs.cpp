// Edition 10's stored packs from the installed launcher on a fresh home, beyond their start screens:
// the Omnibound pack's members that lead nowhere, the Brightfen pack's first book and the first
// Corvane pack's first part in their page windows, and edition 5's Brightfen pack finding its disc.
#include "LauncherWalk.h"

#include "controls/Button.h"
#include "core/ProgramState.h"
#include "page/FormMain.h"
#include "shell/ButtonBalloon.h"
#include "shell/FormSelectBook.h"
#include "skins/LayoutFamilies.h"

#include <QApplication>
#include <QLabel>
#include <QTest>

namespace {

std::string told(const QStringList& said)
{
    return said.isEmpty() ? std::string("(nothing)") : said.join(QStringLiteral(" | ")).toStdString();
}

QSet<QWidget*> shownWindows()
{
    QSet<QWidget*> out;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible())
            out.insert(w);
    return out;
}

class LauncherPackWalk : public LauncherWalk {
protected:
    /// Edition 10 with the pack stored for the launcher, started twice: the first time to choose the
    /// installation's copy in the Media Path window, the second to read from it.
    FormSelectBook* startPack(int pack)
    {
        storeProperty(1010, QStringLiteral("Pack"), QString::number(pack));
        startLauncher();
        FormSelectBook* start = pressEdition(10);
        if (!start)
            return nullptr;
        EXPECT_TRUE(chooseRunFromHard(start)) << told(said());
        closeEdition();
        clearSaid();
        return pressEdition(10);
    }
};

} // namespace

// Pack 10's series levels open nothing; the demo edition says so at each press, beside the level
// pressed, without a message box (a real installation says nothing, as its start screen gives them
// no action).
TEST_F(LauncherPackWalk, OmniboundMembersFifteenToTwentyOneOpenNothingAndTheDemoSaysSo)
{
    FormSelectBook* start = startPack(10);
    ASSERT_NE(start, nullptr) << told(said());
    clearSaid();
    const QSet<QWidget*> before = shownWindows();
    QLabel* last = nullptr;
    for (int i = 15; i <= 21; ++i) {
        Button* member = start->ButtonPush.value(i);
        ASSERT_NE(member, nullptr) << "member " << i;
        ASSERT_TRUE(member->isVisible()) << "member " << i;
        click(member);
        QTest::qWait(50);
        EXPECT_EQ(FormMain::instance(), nullptr) << "member " << i;
        EXPECT_EQ(shownWindows(), before) << "member " << i;
        EXPECT_TRUE(start->isVisible()) << "member " << i;
        QLabel* balloon = Shell::shownButtonBalloon(start);
        ASSERT_NE(balloon, nullptr) << "member " << i;
        EXPECT_TRUE(balloon->text().contains(QStringLiteral("demo"))) << balloon->text().toStdString();
        EXPECT_FALSE(balloon->geometry().intersects(member->geometry())) << "member " << i;
        last = balloon;
    }
    EXPECT_TRUE(said().isEmpty()) << told(said());
    // Nothing holds the window: a click elsewhere on the start screen sends the words away.
    ASSERT_NE(last, nullptr);
    click(start, QPoint(2, start->height() - 3));
    EXPECT_FALSE(last->isVisible());
}

TEST_F(LauncherPackWalk, BrightfenBookZeroInItsPageWindow)
{
    FormSelectBook* start = startPack(5);
    ASSERT_NE(start, nullptr) << told(said());
    shot(start, QStringLiteral("launcher_ed10_pack5_start"));
    clearSaid();
    // What the start page's "Intro" asks for: the first book.
    int16_t index = 0;
    start->ButtonClickLindmoor3Brightfen(index);
    QTest::qWait(200);
    FormMain* page = FormMain::instance();
    ASSERT_NE(page, nullptr) << told(said());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(page));
    EXPECT_TRUE(said().isEmpty()) << told(said());
    EXPECT_EQ(Skins::pageWindowLayoutName(10, 5, programState().FlashPageButtons), QStringLiteral("setPicturesToControlsBF"));
    EXPECT_EQ(programState().BookCode, QStringLiteral("T0"));
    shot(page, QStringLiteral("launcher_ed10_pack5_book0"));
}

TEST_F(LauncherPackWalk, CorvanePackSixPartOneInItsPageWindow)
{
    FormSelectBook* start = startPack(6);
    ASSERT_NE(start, nullptr) << told(said());
    EXPECT_EQ(programState().ResourceDllName, QStringLiteral("Corvane1.dll"));
    clearSaid();
    int16_t index = 0;
    start->ButtonClickLindmoor3Corvane(index);
    QTest::qWait(200);
    FormMain* page = FormMain::instance();
    ASSERT_NE(page, nullptr) << told(said());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(page));
    // The pack asks who learns before the part opens; the walk leaves the learner as it is.
    EXPECT_EQ(said(), QStringList{QStringLiteral("[window FormUser]")}) << told(said());
    EXPECT_EQ(programState().IndexFileName, QStringLiteral("Index1.idx"));
    EXPECT_EQ(Skins::pageWindowLayoutName(10, 6, programState().FlashPageButtons),
              QStringLiteral("SetPicturesToControlsCorvane"));
    EXPECT_EQ(programState().BookCode, QStringLiteral("T0"));
    // The extended library's background: the page laid out for 1024 x 768.
    ASSERT_NE(page->PictureBackground, nullptr);
    EXPECT_EQ(page->PictureBackground->pixmap().size(), QSize(1024, 768));
    shot(page, QStringLiteral("launcher_ed10_pack6_part1"));
}

// Edition 5 in its Brightfen pack searches for its disc by label whether compiling or not: with no
// disc it asks; the disc put in, "try again" finds it and the start screen reads from it.
TEST_F(LauncherPackWalk, StrandwayBrightfenFindsItsDisc)
{
    storeProperty(1010, QStringLiteral("Pack"), QStringLiteral("5"));
    startLauncher();
    const Platform::DriveInfo disc{programFolder(), QStringLiteral("Brightfen9_Strandway_Book1"),
                                   Platform::DriveType::CdRom};
    int asked = 0;
    answerMessage = [&](const QString& text) {
        if (!text.contains(QStringLiteral("Brightfen9_Strandway_Book1 or Brightfen9_Strandway_Book2")))
            return -1;
        ++asked;
        setDrives({disc});
        return 0;
    };
    FormSelectBook* start = pressEdition(5);
    ASSERT_NE(start, nullptr) << told(said());
    EXPECT_EQ(asked, 1) << told(said());
    EXPECT_EQ(said().size(), 1) << told(said());
    EXPECT_EQ(programState().MediaFolder, programFolder());
    EXPECT_EQ(programState().ResourceDllName, QStringLiteral("StrandwayBF.dll"));
    shot(start, QStringLiteral("launcher_ed5_pack5"));
    closeEdition();

    // Already in the drive: no question at all.
    clearSaid();
    asked = 0;
    start = pressEdition(5);
    ASSERT_NE(start, nullptr) << told(said());
    EXPECT_EQ(asked, 0);
    EXPECT_TRUE(said().isEmpty()) << told(said());
}
