// A host under ".invalid" is an address that is not set: no road looks it up or connects to it.
// Every road is sent through a proxy on loopback, so that a request the road lets go reaches the proxy
// (and is seen there) instead of a name server; a road that keeps to the rule reaches nobody.
#include "TestEnv.h"

#include "core/ProgramState.h"
#include "core/Services.h"
#include "online/ASPFTP.h"
#include "online/FormInternet.h"
#include "online/NetModule.h"
#include "platform/ProgramModule.h"
#include "platform/Registry.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QLabel>
#include <QNetworkProxy>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>
#include <memory>

namespace {

/// A proxy that takes every connection, counts it and hangs up.
struct CountingProxy {
    CountingProxy()
    {
        server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server, &QTcpServer::newConnection, &server, [this] { takeAll(); });
    }
    void takeAll()
    {
        while (QTcpSocket* s = server.nextPendingConnection()) {
            ++connections;
            s->abort();
            s->deleteLater();
        }
    }
    /// Connections made so far, those still waiting in the queue included.
    int seen()
    {
        while (server.waitForNewConnection(0))
            takeAll();
        takeAll();
        return connections;
    }
    QString address() const { return QStringLiteral("http://127.0.0.1:%1").arg(server.serverPort()); }
    QTcpServer server;
    int connections = 0;
};

class UnsetAddressTest : public QuendaTest {
protected:
    void SetUp() override
    {
        QuendaTest::SetUp();
        ASSERT_TRUE(proxy.server.isListening());
        // No online settings: the program's own defaults, under ".invalid", are the addresses in use.
        writeFile("machine/registry.ini", "");
        Platform::setRegistry(std::make_unique<Platform::Registry>(dir() + "user/registry.ini",
                                                                   dir() + "machine/registry.ini"));
        QNetworkProxy::setApplicationProxy(
            QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), proxy.server.serverPort()));
        ProgramState& s = programState();
        s.EditionNumber = 10;
        s.PackNumber = 6;
        s.ProductNumber = 57;
        s.DesignMode = false;
        s.ResourceDllName = "Corvane1.dll";
        Services::hooks().pathManager = [this](const QString& name, bool, int16_t) { return dir() + "program/Res/" + name; };
    }
    void TearDown() override
    {
        QNetworkProxy::setApplicationProxy(QNetworkProxy());
        QuendaTest::TearDown();
    }
    /// Runs the event loop until done() holds or the proxy is reached (at most 10 s for a road that
    /// lets its request go).
    void runUntil(const std::function<bool()>& done)
    {
        QEventLoop loop;
        QTimer::singleShot(10000, &loop, &QEventLoop::quit);
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            if (done() || proxy.seen() > 0)
                loop.quit();
        });
        poll.start(10);
        loop.exec();
    }
    CountingProxy proxy;
};

} // namespace

// The update's FTP client, asked to connect to the update server the program names by default (and to
// the same names as an installation might write them), fails as without a server name; a server
// that is set still goes out (to the proxy, which hangs up).
TEST_F(UnsetAddressTest, TheFtpClientNeverConnectsToAnUnsetServer)
{
    const struct {
        const char* server;
        bool goesOut;
    } cases[] = {
        {"ftp://update.quenda.invalid:21", false},
        {"update.quenda.invalid", false},
        {"FTP://Update.Quenda.INVALID.:2121", false},
        {"ftp://update.example.com:21", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.server);
        proxy.connections = 0;
        ASPFTP ftp;
        ftp.set_sServerName(QString::fromLatin1(c.server));
        ftp.set_lAccessType(3);
        ftp.set_sProxyName(proxy.address());
        EXPECT_FALSE(ftp.bConnect());
        EXPECT_EQ(proxy.seen() > 0, c.goesOut);
        if (!c.goesOut)
            EXPECT_EQ(ftp.sError(), "-1: Server name required.");
        ftp.bDisconnect();
    }
}

// The web requests (the start-up page and the pages it shows) end unsent for an unset host, and say
// why; a set host still goes out.
TEST_F(UnsetAddressTest, WebRequestsToAnUnsetHostEndUnsent)
{
    QString error;
    Online::NetModule* net = Platform::programModule<Online::NetModule>(Online::kNetModuleName, Online::kNetModuleEntry, &error);
    ASSERT_TRUE(net) << error.toStdString();
    std::unique_ptr<Online::HttpClient> client(net->newHttpClient());
    const struct {
        const char* url;
        bool goesOut;
    } cases[] = {
        {"http://www.quenda.invalid/QuendaWeb/WebFormShowInetrnetPage.aspx", false},
        {"https://invalid/", false},
        {"http://web.example.com/QuendaWeb/", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        proxy.connections = 0;
        std::optional<Online::HttpResult> result;
        client->get(QUrl(QString::fromLatin1(c.url)), 5000, 1024, {}, [&](const Online::HttpResult& r) { result = r; });
        runUntil([&] { return result.has_value(); });
        EXPECT_EQ(proxy.seen() > 0, c.goesOut);
        if (!c.goesOut) {
            ASSERT_TRUE(result);
            EXPECT_FALSE(result->ok);
            EXPECT_EQ(result->errorString, "The address is not set.");
        }
    }
}

// A Corvane start asks for the start-up web page; without the web application's address it asks
// nobody, and no window comes up.
TEST_F(UnsetAddressTest, TheStartupPageAsksNobodyWithoutItsAddress)
{
    QPointer<FormInternet> w = FormInternet::load();
    runUntil([&] { return w.isNull(); });
    EXPECT_TRUE(w.isNull()) << (w ? w->LabelStatus->text().toStdString() : std::string());
    EXPECT_EQ(proxy.seen(), 0) << "the start-up page went out for an unset address";
    EXPECT_TRUE(programState().WebBaseUrl.contains(".invalid")) << programState().WebBaseUrl.toStdString();
    delete w.data();
}
