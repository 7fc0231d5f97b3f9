/*
 * Checks mount parsing against fixed text, so that result is the same on every machine, and tries
 * the real drive provider and the private temporary folder on the running system.
 */
#include "TestEnv.h"
#include "platform/Drives.h"
#include "platform/TempFolder.h"

#include <QDir>
#include <QFileInfo>
#include <sys/stat.h>

using namespace Platform;

TEST(Drives, MountInfoGivesVolumesTypesAndLabels)
{
    const QString info = QStringLiteral(
        "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
        "23 22 0:5 / /proc rw - proc proc rw\n"
        "40 22 11:0 / /media/user/LINDMOOR\\0403 ro,relatime shared:9 - iso9660 /dev/sr0 ro\n"
        "41 22 8:17 / /media/usb rw - vfat /dev/sdb1 rw\n"
        "42 22 0:40 / /run/user/1000 rw - tmpfs tmpfs rw\n"
        "garbage line\n");
    QHash<QString, QString> labels{{"/dev/sr0", "LINDMOOR 3"}, {"/dev/sda1", "root"}};
    // Six lines give four drives in their order: proc and the line that cannot be parsed are
    // dropped. In mount information \040 is an octal escape for a space, so LINDMOOR\0403 becomes
    // "LINDMOOR 3"; labels are looked up by device.
    const QList<DriveInfo> d = SystemDriveProvider::parseMountInfo(info, labels);
    ASSERT_EQ(d.size(), 4);
    EXPECT_EQ(d[0].root, "/");
    EXPECT_EQ(d[0].type, DriveType::Fixed);
    EXPECT_EQ(d[1].root, "/media/user/LINDMOOR 3/");
    EXPECT_EQ(d[1].type, DriveType::CdRom);
    EXPECT_EQ(d[1].label, "LINDMOOR 3");
    EXPECT_EQ(d[2].type, DriveType::Removable);
    EXPECT_EQ(d[3].type, DriveType::RamDisk);
}

TEST(Drives, RealProviderDoesNotFail)
{
    SystemDriveProvider p;
    const QList<DriveInfo> d = p.drives();
    // An empty list passes too, as a container may show no volumes.
    for (const DriveInfo& i : d)
        EXPECT_TRUE(i.root.endsWith('/'));
}

TEST(TempFolder, PrivateAndRemoved)
{
    const QString t = privateTempFolder();
    ASSERT_FALSE(t.isEmpty()) << privateTempFolderError().toStdString();
    EXPECT_TRUE(t.endsWith('/'));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(t).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(privateTempFolder(), t); // one folder per run
    QFile f(t + "Temp134~5.Con");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    removePrivateTempFolder();
    EXPECT_FALSE(QFileInfo::exists(t));
    // Asking after removal makes a new folder under another name, so a path kept from before must
    // not be used again.
    const QString again = privateTempFolder();
    EXPECT_NE(again, t);
    removePrivateTempFolder();
}
