// The demo's online services as a learner meets them: the signed demo update from a loopback update
// server, put into a fresh program folder, whose first file starts the program again. (The demo's
// start-up reply and page are served in the start-up page's tests.)
#include "UpdateFixture.h"

#include "core/ProgramState.h"
#include "core/Services.h"
#include "online/FormUpdate.h"
#include "online/OnlineServices.h"
#include "platform/Registry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QProcess>

namespace {

struct Ended {};

class DemoOnlineTest : public UpdateTest {
protected:
    void SetUp() override
    {
        UpdateTest::SetUp();
        Services::hooks().endProcess = [this](int) {
            ended = true;
            throw Ended{};
        };
    }
    bool ended = false;
};

TEST_F(DemoOnlineTest, TheDemoUpdateIsListedPutInPlaceAndStartsTheProgramAgain)
{
    // The update server holds what the demo build signed.
    peer = std::make_unique<FtpPeer>(QStringLiteral(QUENDA_DEMO_UPDATE_SERVER));
    ASSERT_TRUE(peer->running());
    writeFile("machine/registry.ini",
              QStringLiteral("[SoftWare\\QuendaOnline]\r\nUpdateServer=%1\r\n").arg(peer->address()).toUtf8());
    Platform::setRegistry(std::make_unique<Platform::Registry>(dir() + "user/registry.ini",
                                                               dir() + "machine/registry.ini"));
    // The program folder as installed: the program (here a stand-in that notes it was started).
    writeFile("program/quenda", "#!/bin/sh\necho started > \"$(dirname \"$0\")/started.txt\"\n");
    QFile::setPermissions(programFolder() + "quenda", QFile::permissions(programFolder() + "quenda") | QFileDevice::ExeOwner);
    Online::installOnlineServices();

    FormUpdate w;
    ASSERT_TRUE(w.Form_Load()) << boxes.join('|').toStdString();
    ASSERT_EQ(w.List1->count(), 2);
    EXPECT_EQ(w.List1->item(0)->text(), "restart-quenda");
    EXPECT_TRUE(w.lbCelkem->text().endsWith(" KB"));
    try {
        w.MyButton_Click(0);
    } catch (const Ended&) {
    }
    EXPECT_TRUE(ended);
    EXPECT_EQ(boxes, QStringList{"Data transfer complete."});
    ASSERT_EQ(started, QStringList{programFolder() + "restart-quenda"});
    EXPECT_TRUE(QFileInfo(programFolder() + "notes.txt").isFile());

    // What the started file does: it starts the program of its folder again.
    QProcess restart;
    restart.start(started[0], {});
    ASSERT_TRUE(restart.waitForFinished(10000));
    EXPECT_EQ(restart.exitCode(), 0);
    QFile marker(programFolder() + "started.txt");
    ASSERT_TRUE(marker.open(QIODevice::ReadOnly));
    EXPECT_EQ(marker.readAll(), "started\n");
}

} // namespace
