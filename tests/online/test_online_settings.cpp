// The online roads' addresses when the installation sets none: no host anybody may register, so an
// installation without settings never fetches or shows a stranger's page.
#include "TestEnv.h"

#include "online/OnlineSettings.h"
#include "platform/Registry.h"

#include <QFile>
#include <QList>
#include <QUrl>

namespace {

class OnlineSettingsTest : public QuendaTest {
protected:
    void SetUp() override
    {
        QuendaTest::SetUp();
        writeFile("machine/registry.ini", "");
        Platform::setRegistry(std::make_unique<Platform::Registry>(dir() + "user/registry.ini",
                                                                   dir() + "machine/registry.ini"));
    }
};

/// A host no name server will ever answer for: the reserved top-level name "invalid", or this
/// computer itself.
bool neverAStrangers(const QString& host)
{
    const QString h = host.toLower();
    return h.endsWith(QStringLiteral(".invalid")) || h == u"invalid" || h == u"localhost" || h == u"127.0.0.1";
}

struct Road {
    const char* road;
    QString address;
};

/// Every address a start may reach, as the settings in use give it.
QList<Road> onlineRoads()
{
    return {
        {"update server", Online::updateServer()},
        {"start-up web page", Online::webBaseUrl(false)},
        {"start-up web page in design mode", Online::webBaseUrl(true)},
    };
}

} // namespace

TEST_F(OnlineSettingsTest, WithoutSettingsNoRoadReachesAHostSomebodyCouldOwn)
{
    const QList<Road> roads = onlineRoads();
    for (const auto& r : roads) {
        SCOPED_TRACE(r.road);
        const QUrl url(r.address);
        ASSERT_TRUE(url.isValid()) << r.address.toStdString();
        EXPECT_TRUE(neverAStrangers(url.host())) << r.address.toStdString();
    }
    EXPECT_TRUE(Online::webBaseUrl(false).endsWith(u'/'));
}

TEST_F(OnlineSettingsTest, TheInstallationsSettingsAreUsedAsGiven)
{
    writeFile("machine/registry.ini", "[SoftWare\\QuendaOnline]\r\nUpdateServer=ftp://updates.example.com:2121\r\n"
                                      "WebBaseUrl=https://web.example.com/app\r\n");
    Platform::setRegistry(std::make_unique<Platform::Registry>(dir() + "user/registry.ini", dir() + "machine/registry.ini"));
    EXPECT_EQ(Online::updateServer(), "ftp://updates.example.com:2121");
    EXPECT_EQ(Online::webBaseUrl(false), "https://web.example.com/app/");
}

// The demo as installed names no server a start could reach: each road's host is under the
// reserved name "invalid" (not this computer, where any user of it could listen on the port).
TEST_F(OnlineSettingsTest, TheInstalledDemoReachesNobodysHost)
{
    const QString installed = QStringLiteral(QUENDA_BINARY_DIR "/dist/registry.ini");
    if (!QFile::exists(installed))
        GTEST_SKIP() << "the demo edition is not installed (cmake --install)";
    Platform::setRegistry(std::make_unique<Platform::Registry>(dir() + "user/registry.ini", installed));
    const QList<Road> roads = onlineRoads();
    for (const auto& r : roads) {
        SCOPED_TRACE(r.road);
        const QUrl url(r.address);
        ASSERT_TRUE(url.isValid()) << r.address.toStdString();
        EXPECT_TRUE(url.host().toLower().endsWith(QStringLiteral(".invalid"))) << r.address.toStdString();
    }
}
