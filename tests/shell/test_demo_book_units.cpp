// The demo's books in the installed program, walked unit by unit as a learner walks them: from the
// book's first unit the next-unit button opens a page in every unit up to the book's last one, and
// there it stays, as the page window does at a book's last unit; no page is missing on the way.
#include "ShellTestSupport.h"
#include "app/ProgramServices.h"
#include "controls/Button.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "core/Startup.h"
#include "page/FormMain.h"
#include "platform/Registry.h"
#include "shell/FormSelectBook.h"

#include <QFile>
#include <functional>

namespace {

const QString kInstalled = QStringLiteral(QUENDA_BINARY_DIR "/dist/");

bool waitFor(const std::function<bool()>& condition)
{
    for (int i = 0; i < 100 && !condition(); ++i)
        QTest::qWait(20);
    return condition();
}

class DemoBookUnitsTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        if (!QFile::exists(kInstalled + "Res/dll/Lindmoor32.dll"))
            GTEST_SKIP() << "the demo edition is not installed (cmake --install)";
        program = dir() + "prog/";
        ASSERT_TRUE(copyInstalledProgram(kInstalled, program));
        Platform::setRegistry(std::make_unique<Platform::Registry>(dir() + "home/registry.ini", program + "registry.ini"));
        installProgramServices();
        Services::hooks().programFolder = [p = program] { return p; };
        Services::hooks().showMessageForm = [this](const QString& text, int16_t, bool, int16_t, const QString&) -> int16_t {
            messages.append(text);
            return 1;
        };
        Services::hooks().plainMessageBox = [this](const QString& text) { messages.append(text); };
    }
    void TearDown() override
    {
        delete FormMain::instance();
        Shell::destroyStartScreen();
        ShellTest::TearDown();
    }
    QString program;
};

TEST_F(DemoBookUnitsTest, NextUnitWalksToTheBooksLastUnitAndStaysThere)
{
    Module1::Main();
    FormSelectBook* start = Shell::startScreen();
    ASSERT_NE(start, nullptr);
    ProgramState& s = programState();
    for (int book = 0; book < 4; ++book) {
        SCOPED_TRACE(book);
        messages.clear();
        start->show();
        QTest::mouseClick(start->ButtonPush[book], Qt::LeftButton);
        ASSERT_TRUE(waitFor([] { return FormMain::instance() && FormMain::instance()->isVisible(); }));
        FormMain* f = FormMain::instance();
        ASSERT_EQ(s.LastUnitNumber, 16) << "the program's unit count of the edition's books";
        f->ButtonUnitnavigator_Click(2); // the unit page: on to the first unit
        QStringList opened{s.CurrentPageKey};
        for (int guard = 0; guard < 20; ++guard) {
            f->ButtonUnitnavigator_Click(2);
            if (s.CurrentPageKey == opened.last())
                break;
            opened << s.CurrentPageKey;
        }
        QStringList expected;
        for (int unit = 1; unit <= 16; ++unit)
            expected << s.BookCode + QStringLiteral("U%1L01").arg(unit, 2, 10, QLatin1Char('0'));
        EXPECT_EQ(opened, expected);
        EXPECT_EQ(s.UnitCode, "U16");
        EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
        f->hide();
    }
}

} // namespace
