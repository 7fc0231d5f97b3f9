// The start screen of a Corvane pack asks the web application for its start-up page one second after
// it opens, once per run, unless the learner turned "Internet on Startup" off.
#include "../online/HttpResponder.h"
#include "ShellTestSupport.h"

#include "core/Options.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "online/FormInternet.h"
#include "online/OnlineServices.h"
#include "platform/PeResources.h"
#include "platform/Registry.h"
#include "shell/FormSelectBook.h"

#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QTextBrowser>
#include <memory>

namespace {

// Runs the start screen against a local HTTP responder, so that a test can count and read the
// requests the program sends.
class StartPageTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        ASSERT_TRUE(responder.server.isListening());
        // WebBaseUrl in the machine's registry file points the program at the responder. The file
        // is written before the registry object is made over its path.
        writeFile("machine/registry.ini",
                  QStringLiteral("[SoftWare\\QuendaOnline]\r\nWebBaseUrl=%1\r\n").arg(responder.base()).toUtf8());
        Platform::setRegistry(std::make_unique<Platform::Registry>(dir() + "user/registry.ini",
                                                                   dir() + "machine/registry.ini"));
        ProgramState& s = programState();
        s.EditionNumber = 10;
        s.PackNumber = 6;
        s.ProductNumber = 61;
        s.ResourceDllName = "Lindmoor32.dll";
        s.ResourceDllHandle = Platform::loadResourceLibrary(QUENDA_BINARY_DIR "/demo/resources/Lindmoor32.dll");
        ASSERT_NE(s.ResourceDllHandle, 0);
        Online::installOnlineServices();
        // The learner has seen the pack's tutorial question before.
        Lock::SaveOptionFlag("ShowHelpMovie", true);
        responder.reply = "True,640,480,Welcome.htm\r\n";
    }
    void TearDown() override
    {
        // topLevelWidgets() returns a list of its own, so deleting windows inside the loop does
        // not disturb the iteration. The pages go before the start screen and the library.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<FormInternet*>(w))
                delete w;
        form.reset();
        Platform::freeResourceLibrary(programState().ResourceDllHandle);
        ShellTest::TearDown();
    }
    // Finds the page among the open windows; null while there is none or it is hidden, which lets
    // the tests poll it.
    FormInternet* startUpPage() const
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* f = qobject_cast<FormInternet*>(w); f && f->isVisible())
                return f;
        return nullptr;
    }
    void openStartScreen()
    {
        form = std::make_unique<FormSelectBook>();
        form->Form_Load();
        form->show();
    }

    HttpResponder responder;
    std::unique_ptr<FormSelectBook> form;
};

TEST_F(StartPageTest, TheCorvaneStartScreenShowsThePageOnce)
{
    openStartScreen();
    // The start screen's own once-a-second timer brings it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return startUpPage() != nullptr; }, 10000));
    FormInternet* page = startUpPage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->frameGeometry().size(), QSize(640, 480)) << "the reply gives the outer size";
    EXPECT_TRUE(QTest::qWaitFor([&] { return page->WebBrowser1->toPlainText().contains("Welcome"); }, 10000));
    // Two requests make one showing: the first asks which page to show, the second fetches the
    // Welcome.htm named in the reply. In its query %20 is an encoded space, followed by product
    // number 61.
    ASSERT_EQ(responder.requests.size(), 2);
    EXPECT_TRUE(responder.requests[0].startsWith("GET /QuendaWeb/WebFormShowInetrnetPage.aspx?ProgramName=106&"));
    EXPECT_EQ(responder.requests[1], "GET /QuendaWeb/Welcome.htm?PID=%2061 HTTP/1.1");
    EXPECT_TRUE(programState().InternetPageShown);
    // Later ticks ask nothing more in this run.
    form->TimerInternet_Timer();
    // The wait gives a request sent by that tick time to arrive before the count is compared
    // again.
    QTest::qWait(50);
    EXPECT_EQ(responder.requests.size(), 2);
}

TEST_F(StartPageTest, InternetOnStartupOffSendsNothing)
{
    // Saved as true, this flag switches the start-up page off, the reverse of what its name
    // suggests.
    Lock::SaveOptionFlag("InternetOnStartup", true);
    openStartScreen();
    form->TimerInternet_Timer();
    QTest::qWait(200);
    EXPECT_TRUE(responder.requests.isEmpty());
    EXPECT_EQ(startUpPage(), nullptr);
    // The run counts as served although no page was shown, so later ticks have nothing left to do.
    EXPECT_TRUE(programState().InternetPageShown);
}

} // namespace
