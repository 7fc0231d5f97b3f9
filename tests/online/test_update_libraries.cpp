// The update's checks open their libraries with the first update, not at start: libcrypto for the
// files' SHA-256 (checked here against Qt's own), libsodium for the signature. Without libcrypto
// nothing is fetched that could not be checked.
#include "ChildRun.h"
#include "OpenLibraries.h"
#include "TestEnv.h"

#include "online/UpdateStaging.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>

namespace {

class UpdateLibrariesTest : public QuendaTest {};

} // namespace

TEST_F(UpdateLibrariesTest, HashesAreCheckedOnTheRealLibraryOpenedByTheFirstUpdate)
{
    if (!inChildRun()) {
        runCurrentTestInChild();
        return;
    }
    EXPECT_FALSE(sharedLibraryOpen("libcrypto.so"));
    const QString program = dir() + "prog/";
    ASSERT_TRUE(QDir().mkpath(program));
    Online::UpdateStaging staging(program);
    QString why;
    ASSERT_TRUE(staging.begin(&why)) << why.toStdString();
    EXPECT_TRUE(sharedLibraryOpen("libcrypto.so"));

    // Large enough to pass through the hash in several writes.
    QByteArray body;
    for (int i = 0; i < 200000; ++i)
        body.append(char(i * 7 + i / 251));
    struct Case {
        const char* what;
        QByteArray sha256;
        bool accepted;
    };
    QByteArray wrong = QCryptographicHash::hash(body, QCryptographicHash::Sha256);
    wrong[31] = char(wrong[31] ^ 1);
    const Case cases[] = {
        {"the right hash", QCryptographicHash::hash(body, QCryptographicHash::Sha256), true},
        {"one bit off", wrong, false},
        {"no hash", QByteArray(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(staging.openFile({"a.bin", body.size(), c.sha256}, &why)) << why.toStdString();
        for (qsizetype at = 0; at < body.size(); at += 65536)
            ASSERT_TRUE(staging.write(body.constData() + at, std::min<qsizetype>(65536, body.size() - at), &why));
        EXPECT_EQ(staging.finishFile(&why), c.accepted);
    }
    staging.discard();
}

TEST_F(UpdateLibrariesTest, WithoutLibcryptoTheUpdateStopsBeforeAnythingIsFetched)
{
    if (!inChildRun()) {
        runCurrentTestInChild({"libcrypto.so.3"});
        return;
    }
    const QString program = dir() + "prog/";
    ASSERT_TRUE(QDir().mkpath(program));
    Online::UpdateStaging staging(program);
    QString why;
    EXPECT_FALSE(staging.begin(&why));
    EXPECT_TRUE(why.contains("libcrypto.so.3")) << why.toStdString();
    EXPECT_FALSE(QFileInfo::exists(program + Online::UpdateStaging::folderName())) << "no staging folder made";
}
