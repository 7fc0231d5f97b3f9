// The start-up web page: the request it sends, the first line of the reply, and the window that shows
// the page or closes unseen. A small HTTP responder on loopback plays the maker's web application.
#include "HttpResponder.h"
#include "TestEnv.h"

#include "core/ProgramState.h"
#include "core/Services.h"
#include "online/FormInternet.h"
#include "online/StartupPage.h"
#include "platform/Registry.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTextBrowser>
#include <QTimer>
#include <QUrlQuery>

namespace {

TEST(StartupReply, FirstLineRules)
{
    const struct {
        QByteArray body;
        bool show;
        int width, height;
        const char* page;
    } cases[] = {
        {"True,600,400,Page1.htm\r\nsecond line", true, 600, 400, "Page1.htm"},
        {"True,600,400", true, 600, 400, "WebFormPageforApp.aspx"},
        {"True,600,400,   ,x", true, 600, 400, "WebFormPageforApp.aspx"},
        {"True,6x0,40", true, 6, 40, "WebFormPageforApp.aspx"},
        {"True,99999,99999,P.htm", true, 999, 9, "P.htm"}, // sizes read by position, the page by field
        {"False", false, 0, 0, ""},
        {"true,600,400,Page1.htm", false, 0, 0, ""},
        {"", false, 0, 0, ""},
        {"<html>Server Error</html>", false, 0, 0, ""},
    };
    for (const auto& c : cases) {
        const Online::StartupReply r = Online::parseStartupReply(c.body);
        EXPECT_EQ(r.show, c.show) << c.body.constData();
        if (!c.show)
            continue;
        EXPECT_EQ(r.width, c.width) << c.body.constData();
        EXPECT_EQ(r.height, c.height) << c.body.constData();
        EXPECT_EQ(r.page, c.page) << c.body.constData();
    }
    EXPECT_EQ(Online::clampPageSize(0, 1024), 200);
    EXPECT_EQ(Online::clampPageSize(999, 800), 800);
    EXPECT_EQ(Online::clampPageSize(600, 1024), 600);
}

TEST(StartupReply, PageNamesStayOnTheWebApplication)
{
    const QString base = "http://127.0.0.1:8080/QuendaWeb/";
    EXPECT_EQ(Online::startupPageUrl(base, "Page1.htm", 12).toString(QUrl::FullyEncoded),
              "http://127.0.0.1:8080/QuendaWeb/Page1.htm?PID=%2012");
    for (const char* refused : {"http://x/y", "javascript://x", "Page\x01.htm", "Page\n.htm"})
        EXPECT_TRUE(Online::startupPageUrl(base, QString::fromLatin1(refused), 12).isEmpty()) << refused;
}

TEST(StartupReply, RequestValuesAreEncodedAndMissingDatesLeftOut)
{
    const QDateTime when(QDate(2026, 3, 1), QTime(9, 30, 0));
    const QUrl url = Online::startupRequestUrl("http://h/W/", "10&x=1", "1.2.3", QDateTime(), when);
    EXPECT_EQ(url.path(), "/W/WebFormShowInetrnetPage.aspx");
    const QUrlQuery q(url);
    EXPECT_EQ(q.queryItemValue("ProgramName", QUrl::FullyDecoded), "10&x=1");
    EXPECT_EQ(q.queryItemValue("FileVersion"), "1.2.3");
    EXPECT_FALSE(q.hasQueryItem("UniFileDate"));
    EXPECT_EQ(q.queryItemValue("DllFileDate", QUrl::FullyDecoded), "2026-03-01T09:30:00");
    EXPECT_TRUE(url.query(QUrl::FullyEncoded).indexOf("FileVersion") < url.query().indexOf("DllFileDate"));
}

class FormInternetTest : public QuendaTest {
protected:
    void SetUp() override
    {
        QuendaTest::SetUp();
        ASSERT_TRUE(responder.server.isListening());
        writeFile("machine/registry.ini",
                  QStringLiteral("[SoftWare\\QuendaOnline]\r\nWebBaseUrl=%1\r\n").arg(responder.base()).toUtf8());
        Platform::setRegistry(std::make_unique<Platform::Registry>(dir() + "user/registry.ini",
                                                                   dir() + "machine/registry.ini"));
        ProgramState& s = programState();
        s.EditionNumber = 10;
        s.PackNumber = 11;
        s.ProductNumber = 57;
        s.ResourceDllName = "CorvaneAll.dll";
        writeFile("program/Res/dll/CorvaneAll.dll", "dll");
        Services::hooks().pathManager = [this](const QString& name, bool, int16_t) {
            return dir() + "program/Res/" + (name.endsWith(".dll") ? "dll/" : "") + name;
        };
    }
    /// Loads the window and waits until it has closed or has its page.
    QPointer<FormInternet> run()
    {
        QPointer<FormInternet> w = FormInternet::load();
        QEventLoop loop;
        QTimer::singleShot(10000, &loop, &QEventLoop::quit);
        QObject::connect(w, &QObject::destroyed, &loop, &QEventLoop::quit);
        QObject::connect(w, &FormInternet::pageLoaded, &loop, &QEventLoop::quit);
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            if (w && w->LabelStatus->text().startsWith("Error!"))
                loop.quit();
        });
        poll.start(20);
        loop.exec();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return w;
    }
    HttpResponder responder;
};

TEST_F(FormInternetTest, TheDemoReplyShowsItsPageAtItsSize)
{
    auto demo = [](const char* name) {
        QFile f(QStringLiteral(QUENDA_DEMO_ONLINE_SOURCE "/") + name);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
        return f.readAll().replace("\r\n", "\n").replace("\n", "\r\n");
    };
    responder.reply = demo("startup-reply.txt");
    responder.page = demo("Page1.htm");
    QPointer<FormInternet> w = run();
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->isVisible());
    // 600 by 400 is the window's outer size; the page fills what is inside its frame.
    EXPECT_EQ(w->frameGeometry().size(), QSize(600, 400));
    EXPECT_EQ(w->WebBrowser1->size(), w->size());
    EXPECT_LT(w->width(), 600) << "the platform draws a frame";
    EXPECT_TRUE(w->WebBrowser1->toPlainText().contains("Welcome to Quenda Online"));
    EXPECT_EQ(w->LabelStatus->text(), "Response Completed!");
    ASSERT_EQ(responder.requests.size(), 2);
    const QByteArray& ask = responder.requests[0];
    EXPECT_TRUE(ask.startsWith("GET /QuendaWeb/WebFormShowInetrnetPage.aspx?ProgramName=1011&FileVersion="))
        << ask.constData();
    EXPECT_TRUE(ask.endsWith(" HTTP/1.1"));
    EXPECT_FALSE(ask.contains("UniFileDate")); // no index.COX in this program folder
    EXPECT_TRUE(ask.contains("&DllFileDate=20"));
    EXPECT_EQ(responder.requests[1], "GET /QuendaWeb/Page1.htm?PID=%2057 HTTP/1.1");
    EXPECT_EQ(programState().WebBaseUrl, responder.base());
    EXPECT_FALSE(w->grab().isNull());
    delete w;
}

TEST_F(FormInternetTest, AnyOtherReplyClosesUnseen)
{
    const struct {
        QByteArray reply, status;
    } cases[] = {
        {"False\r\n", "200 OK"},
        {"true,600,400,Page1.htm", "200 OK"},
        {"True,600,400,http://x/y", "200 OK"},
        {"True,600,400,Pa\x01ge.htm", "200 OK"},
        {"<html>Not here</html>", "404 Not Found"},
    };
    for (const auto& c : cases) {
        responder.reply = c.reply;
        responder.status = c.status;
        responder.requests.clear();
        QPointer<FormInternet> w = run();
        EXPECT_FALSE(w) << c.reply.constData();
        EXPECT_EQ(responder.requests.size(), 1) << c.reply.constData();
        if (w)
            delete w;
    }
}

// The page is kept up to 4 MB (4 * 1024 * 1024 bytes) and no further. The pages hide their filler
// in HTML comments, so that the view has little to lay out: what it shows tells where the page was
// cut. A paragraph that ends 16 bytes before the cap is shown; one that a comment closing 16 bytes
// past the cap opens is not.
TEST_F(FormInternetTest, ThePageIsCutOffAtFourMegabytes)
{
    constexpr qint64 cap = 4 * 1024 * 1024;
    const QByteArray head = "<html><body><p>head</p><!--";
    const QByteArray inside = "--><p>inside</p><!--";
    const QByteArray tail = "--><p>tail</p></body></html>";
    responder.reply = "True,600,400,Page1.htm";

    // A page a little longer than the cap, sent whole with its length.
    responder.page = head + QByteArray(cap - 16 - head.size() - inside.size(), 'x') + inside + QByteArray(32, 'x') + tail;
    ASSERT_EQ(responder.page.indexOf(tail), cap + 16);
    QPointer<FormInternet> w = run();
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->isVisible());
    QString shown = w->WebBrowser1->toPlainText();
    EXPECT_TRUE(shown.contains("head")) << shown.left(200).toStdString();
    EXPECT_TRUE(shown.contains("inside")) << "what comes before the cap is kept";
    EXPECT_FALSE(shown.contains("tail")) << "what comes past the cap is dropped";
    delete w;

    // A server that sends without end: the page shows what came first, and the program stops
    // reading soon after the cap rather than taking all the server sends.
    constexpr qint64 endless = 64 * 1024 * 1024;
    responder.page = head;
    responder.endlessPage = endless;
    w = run();
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->isVisible());
    shown = w->WebBrowser1->toPlainText();
    EXPECT_TRUE(shown.contains("head")) << shown.left(200).toStdString();
    EXPECT_FALSE(shown.startsWith("The page could not be loaded")) << shown.toStdString();
    EXPECT_LT(responder.pageBytesSent, endless / 2);
    delete w;
}

TEST_F(FormInternetTest, AnUnreachableServerLeavesTheWindowHiddenWithTheError)
{
    responder.server.close();
    QPointer<FormInternet> w = run();
    ASSERT_TRUE(w);
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(w->LabelStatus->text().startsWith("Error! ")) << w->LabelStatus->text().toStdString();
    delete w;
}

} // namespace
