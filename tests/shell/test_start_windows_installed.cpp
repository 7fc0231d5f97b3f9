// The start screen's windows in the installed demo edition, as a new learner meets them: a copy of
// the installed program folder, an empty home, the real start-up. Pack 2's About and Help from its
// start screen; the combined pack (pack 11) through the developer launcher, with its About members,
// products and a book part opened from its menu.
#include "ShellTestSupport.h"
#include "shell/FormAbout.h"
#include "shell/FormHelp.h"
#include "shell/FormProducts.h"
#include "shell/FormSelectBook.h"

#include "app/ProgramServices.h"
#include "controls/Button.h"
#include "controls/FarsiShaper.h"
#include "controls/PictureScrollBar.h"
#include "core/FormSelectProgram.h"
#include "core/EditionCatalogue.h"
#include "core/Options.h"
#include "core/ProgramState.h"
#include "core/ResourcePictures.h"
#include "core/Services.h"
#include "core/Startup.h"
#include "core/windows/FormPopUp.h"
#include "page/FormMain.h"
#include "platform/Registry.h"
#include "records/windows/FormUser.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QWheelEvent>

namespace {

const QString kInstalled = QStringLiteral(QUENDA_BINARY_DIR "/dist/");

class InstalledStartWindowsTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        if (!QFile::exists(kInstalled + "Res/dll/CorvaneAll.dll"))
            GTEST_SKIP() << "the demo edition is not installed (cmake --install)";
        const QString program = dir() + "prog/";
        ASSERT_TRUE(runAsInstalledCopy(kInstalled, program, dir() + "home"));
        Module3::SetCharTables(Module3::FarsiGlyphTableRecord());
    }
    void TearDown() override
    {
        delete FormMain::instance();
        Shell::destroyStartScreen();
        FormPopUp::unload();
        Module3::SetCharTables(Module3::FarsiGlyphTableRecord());
        ShellTest::TearDown();
    }
    void press(FormSelectBook* start, int index)
    {
        QTest::mouseClick(start->ButtonPush[index], Qt::LeftButton, {}, QPoint(20, 12));
    }
    void screenshot(QWidget* w, const QString& name)
    {
        QDir().mkpath(QUENDA_BINARY_DIR "/screens");
        w->grab().save(QStringLiteral(QUENDA_BINARY_DIR "/screens/") + name + ".png");
    }
};

} // namespace

TEST_F(InstalledStartWindowsTest, PackTwoAboutAndHelp)
{
    Module1::Main();
    FormSelectBook* start = Shell::startScreen();
    ASSERT_NE(start, nullptr);
    ASSERT_TRUE(start->isVisible());
    ASSERT_EQ(programState().PackNumber, 2);

    bool closed = false;
    EXPECT_TRUE(whileModal([&] { press(start, 4); }, [&](QWidget* w) {
        auto* about = qobject_cast<FormAbout*>(w);
        ASSERT_NE(about, nullptr);
        EXPECT_FALSE(Module1::FormPicture(about).isNull());
        screenshot(about, "installed_about_pack2");
        QTest::mouseClick(about, Qt::LeftButton, {}, QPoint(300, 300));
        closed = !about->isVisible();
    }));
    EXPECT_TRUE(closed);
    EXPECT_TRUE(whileModal([&] { press(start, 4); }, [&](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); }));

    EXPECT_TRUE(whileModal([&] { press(start, 5); }, [&](QWidget* w) {
        auto* help = qobject_cast<FormHelp*>(w);
        ASSERT_NE(help, nullptr);
        ASSERT_GT(help->VScroll1->Max(), 0) << "the book help is taller than the window";
        const QPointF at(300, 300);
        QWheelEvent turn(at, help->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                         Qt::NoScrollPhase, false);
        QApplication::sendEvent(help, &turn);
        EXPECT_EQ(help->VScroll1->Value(), 50);
        QTest::mousePress(help->PictureMain, Qt::LeftButton, {}, QPoint(200, 300));
        QTest::mouseMove(help->PictureMain, QPoint(200, 200));
        QTest::mouseRelease(help->PictureMain, Qt::LeftButton, {}, QPoint(200, 200));
        EXPECT_EQ(help->VScroll1->Value(), 150);
        QTest::mouseClick(help->VScroll1, Qt::LeftButton, {}, QPoint(8, help->VScroll1->height() - 5));
        EXPECT_GT(help->VScroll1->Value(), 150);
        screenshot(help, "installed_help_pack2");
        QTest::mouseClick(help->MyButton, Qt::LeftButton, {}, QPoint(5, 5));
    }));
    EXPECT_TRUE(start->isVisible());
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
}

TEST_F(InstalledStartWindowsTest, CombinedPackThroughTheLauncher)
{
    // The developer's stored choice of pack for edition 10.
    Lock::SaveProgramProperty(1010, QStringLiteral("Pack"), QStringLiteral("11"));
    FormSelectProgram launcher;
    // The launcher's first look at the pack's properties (its Design box) took the user's key over
    // from the installation's machine-wide key with that one value, so the developer switches the
    // pack to the hard-disk copy as the media-path window does.
    ASSERT_EQ(programState().PackNumber, 11);
    Lock::SaveProgramProperty(10, QStringLiteral("RunFromHard"), QStringLiteral("True"));
    int row = -1;
    for (int i = 0; i < 30 && row < 0; ++i)
        if (Module1::GetEditionByIndex(i) == 10)
            row = i;
    ASSERT_GE(row, 0);
    answerNextMessageBox(2); // the combined pack offers its tutorial on the first activation: no
    launcher.CmdSelectProgram_Click(row);
    const QString firstAsked = messageBoxText();
    if (messageBoxAnswered())
        answerNextMessageBox(2);
    FormSelectBook* start = Shell::startScreen();
    ASSERT_NE(start, nullptr);
    QTest::qWait(50);
    EXPECT_TRUE(messageBoxAnswered());
    EXPECT_EQ(messageBoxAnswered() ? messageBoxText() : firstAsked, "Do you want to watch the Tutorial Help?")
        << firstAsked.toStdString();
    ASSERT_EQ(programState().PackNumber, 11);
    EXPECT_EQ(programState().MediaFolder, dir() + "prog/") << "run from the hard disk";
    EXPECT_EQ(programState().ResourceDllName, "CorvaneAll.dll");
    EXPECT_EQ(start->openerName(), "ButtonClickLindmoor3CorvaneAllPopup");
    screenshot(start, "installed_combined_pack_start");

    EXPECT_TRUE(whileModal([&] { press(start, 4); }, [&](QWidget* w) {
        auto* about = qobject_cast<FormAbout*>(w);
        ASSERT_NE(about, nullptr);
        EXPECT_EQ(about->look(), Shell::AboutLook::Corvane);
        EXPECT_FALSE(about->MyButtons[7]->Picture().isNull());
        QTest::keyClick(about, Qt::Key_Escape);
    }));
    Shell::setProductRandom([] { return 0.0; });
    EXPECT_TRUE(whileModal([&] { press(start, 7); }, [&](QWidget* w) {
        auto* products = qobject_cast<FormProducts*>(w);
        ASSERT_NE(products, nullptr);
        EXPECT_EQ(products->lastPicture(), 1);
        QTest::mouseClick(products->MyButtons[33], Qt::LeftButton, {}, QPoint(5, 5));
    }));
    Shell::setProductRandom({});

    press(start, 2);
    QMenu* parts = start->lastPopup();
    ASSERT_EQ(parts, FormPopUp::instance()->LindmoorIntro);
    ASSERT_TRUE(parts->isVisible());
    // The book keeps scores, so it asks who is learning: a new learner takes "default" and presses
    // Select.
    QString learnerWindow;
    EXPECT_TRUE(whileModal([&] { FormPopUp::instance()->Parts[1]->trigger(); }, [&](QWidget* w) {
        learnerWindow = w->metaObject()->className();
        if (auto* users = qobject_cast<FormUser*>(w))
            QTest::mouseClick(users->MyButtons.at(0), Qt::LeftButton, {}, QPoint(5, 5));
    }));
    EXPECT_EQ(learnerWindow, "FormUser");
    EXPECT_EQ(programState().CurrentUser, "default");
    parts->hide();
    QTest::qWait(20);
    FormMain* f = FormMain::instance();
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(programState().CurrentPageKey, "T2UAAq01");
    EXPECT_EQ(programState().XmlFileName, "Book2.xml");
    screenshot(f, "installed_combined_pack_book2");
}

// A user's settings with a section for the program's key that holds one unrelated value (the account
// mode, as the launcher or a person writes it): the installation's run-from-hard mode still holds, so
// plain start-up shows the start screen and asks for no disc.
TEST_F(InstalledStartWindowsTest, AUserSectionForTheProgramKeepsTheInstallationsSettings)
{
    writeFile("home/registry.ini", "[SoftWare\\QuendaRadarivaProps\\102]\r\nAccountLoginMode=False\r\n");
    Platform::setRegistry(std::make_unique<Platform::Registry>(dir() + "home/registry.ini",
                                                               dir() + "prog/registry.ini"));
    QStringList said;
    Services::hooks().showMessageForm = [&said](const QString& text, int16_t, bool, int16_t, const QString&) -> int16_t {
        said << text;
        return 2; // a question's Cancel
    };
    Module1::Main();
    FormSelectBook* start = Shell::startScreen();
    ASSERT_NE(start, nullptr) << said.join(u'\n').toStdString();
    EXPECT_TRUE(start->isVisible());
    for (const QString& text : said)
        EXPECT_FALSE(text.contains(u"Insert CD")) << text.toStdString();
}
