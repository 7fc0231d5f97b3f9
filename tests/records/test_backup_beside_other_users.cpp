// Backup beside another user of this computer, as root beside "nobody": the backup goes into the
// learners' folder or into a folder everyone may write (/tmp, a shared USB folder), and there
// another user's link at the backup's name, at its temporary name or in place of its folder is
// left alone and said, so a root-only file outside never changes and nothing is made where a link
// points. Below her folder the rule of "Res/" holds also when her folder is her own link to a folder
// elsewhere. A folder the program may pass through but not list is named as not read, never taken
// for an empty one. The window refuses her folder another user's link before any question.
#include "MachineUser.h"
#include "LearnerFolderTest.h"

#include "platform/SafeSave.h"
#include "platform/SharedFolder.h"
#include "records/LearnerBackup.h"
#include "records/windows/FormBackup.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Records;

namespace {

/// What must never change of a file another user's link points at.
struct Kept {
    QByteArray bytes;
    mode_t mode = 0;
    uid_t owner = 0;
    bool operator==(const Kept&) const = default;
};

Kept keptOf(const QString& path)
{
    Kept k;
    QFile f(path);
    k.bytes = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unread>");
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) == 0) {
        k.mode = st.st_mode;
        k.owner = st.st_uid;
    }
    return k;
}

bool isLinkOf(const QString& path, uid_t owner)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISLNK(st.st_mode) && st.st_uid == owner;
}

QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

QStringList namesIn(const QString& backup)
{
    QFile f(backup);
    QStringList names;
    if (f.open(QIODevice::ReadOnly))
        for (const NdfEntry& e : ScanNdf(f).entries)
            names << e.name;
    return names;
}

class BackupBesideOtherUsersTest : public LearnerFolderTest {
protected:
    void SetUp() override
    {
        LearnerFolderTest::SetUp();
        // Anyone may write the learners' folder, as a 1777 "Res/" of an installation.
        ::chmod(QFile::encodeName(res()).constData(), 01777);
        Platform::addSharedFolder(res());
        writeFile("prog/Res/Sara/T0U01W01.Cav", "her answers");
        writeFile("prog/Res/Sara/Pronounce/s.wav", "her sound");
        // A file only root may read, outside "Res/": what another user's links point at.
        canary = writeFile("outside/canary", "root only");
        ::chmod(QFile::encodeName(canary).constData(), 0600);
        writeFile("outside/Pronounce/x.var", "outside bytes");
    }
    void TearDown() override
    {
        Platform::clearSharedFolders();
        FormBackup::chooseTarget() = nullptr;
        LearnerFolderTest::TearDown();
    }
    /// A link at `at` to `target`, handed to the machine user `owner` (-1: this user's own).
    static void link(const QString& target, const QString& at, int owner)
    {
        ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(at).constData()), 0) << at.toStdString();
        if (owner >= 0)
            ASSERT_EQ(::lchown(QFile::encodeName(at).constData(), uid_t(owner), gid_t(-1)), 0);
    }
    QString canary;
};

} // namespace

// Another user's link at the backup's name, at its temporary name "<name>.part~" or in place of the
// folder it goes into, to the root-only file or to a name where nothing stands, and a pipe at its
// name: in a folder everyone may write and in "Res/" alike, nothing is written and she is told why
// in words. Without them the backup goes into both folders.
TEST_F(BackupBesideOtherUsersTest, AnotherUsersLinkAtTheBackupOrItsTemporaryNameIsLeftAloneAndSaid)
{
    const int nobody = nobodyUid();
    if (nobody < 0)
        GTEST_SKIP() << "links of another user of this computer need root and the user \"nobody\"";
    const QString usb = dir() + "usb/";
    QDir().mkpath(usb);
    ASSERT_EQ(::chmod(QFile::encodeName(usb).constData(), 01777), 0);
    const Kept canaryBefore = keptOf(canary);
    const QMap<QString, QByteArray> outsideBefore = filesBelow(dir() + "outside");
    const QString nowhere = dir() + "outside/made-here";

    enum Plant { LinkAtName, LinkAtPart, FolderLink, PipeAtName };
    const struct Case {
        const char* what;
        Plant plant;
        bool toNothing; ///< the link names a place where nothing stands
    } cases[] = {
        {"a link at its name to the root-only file", LinkAtName, false},
        {"a link at its name to nothing", LinkAtName, true},
        {"a link at its temporary name to the root-only file", LinkAtPart, false},
        {"a link at its temporary name to nothing", LinkAtPart, true},
        {"a link in place of its folder", FolderLink, false},
        {"a pipe at its name", PipeAtName, false},
    };
    for (const QString& folder : {usb, res()}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(((folder == usb ? QStringLiteral("1777 folder: ") : QStringLiteral("Res: ")) + c.what).toStdString());
            const QString place = folder + "sara-" + QString::number(int(c.plant)) + (c.toNothing ? "n" : "");
            QString target = place + ".ndf";
            QString planted;
            const QString pointsAt = c.toNothing ? nowhere : canary;
            switch (c.plant) {
            case LinkAtName:
                link(pointsAt, planted = target, nobody);
                break;
            case LinkAtPart:
                link(pointsAt, planted = target + ".part~", nobody);
                break;
            case FolderLink:
                link(dir() + "outside", planted = place, nobody);
                target = place + "/canary";
                break;
            case PipeAtName:
                ASSERT_EQ(::mkfifo(QFile::encodeName(planted = target).constData(), 0666), 0);
                ASSERT_EQ(::lchown(QFile::encodeName(target).constData(), uid_t(nobody), gid_t(-1)), 0);
                break;
            }
            const NdfResult r = WriteBackup(res() + "Sara", target, true);
            EXPECT_FALSE(r.ok);
            EXPECT_TRUE(r.problem.contains(c.plant == PipeAtName ? "is not a plain file" : "is a link another user of this computer made"))
                << r.problem.toStdString();
            EXPECT_FALSE(r.problem.contains(dir())) << "no full path reaches her: " << r.problem.toStdString();
            EXPECT_EQ(keptOf(canary), canaryBefore);
            EXPECT_EQ(filesBelow(dir() + "outside"), outsideBefore);
            EXPECT_FALSE(QFileInfo::exists(nowhere)) << "nothing made where a link points";
            if (c.plant != PipeAtName)
                EXPECT_TRUE(isLinkOf(planted, uid_t(nobody))) << "her link is left as it stood";
            if (c.plant != LinkAtPart)
                EXPECT_FALSE(QFileInfo::exists(target + ".part~")) << "no temporary file left behind";
            else
                EXPECT_FALSE(QFileInfo::exists(target)) << "no backup made beside the link";
        }
        // Nothing planted: the backup is made there, with the mode a new file gets.
        SCOPED_TRACE(folder == usb ? "1777 folder" : "Res");
        const QString target = folder + "sara.ndf";
        const NdfResult r = WriteBackup(res() + "Sara", target, true);
        ASSERT_TRUE(r.ok) << r.problem.toStdString();
        EXPECT_EQ(namesIn(target), (QStringList{"T0U01W01.Cav", "Pronounce/s.wav"}));
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(target).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, Platform::newFileMode());
        EXPECT_FALSE(QFileInfo::exists(target + ".part~"));
    }
}

// Her own link at the backup's name is followed to her file there, which keeps its mode; a
// temporary file a killed backup of hers left is replaced.
TEST_F(BackupBesideOtherUsersTest, HerOwnLinkAtTheBackupsNameIsFollowedAndHerKilledBackupsFileReplaced)
{
    const QString usb = dir() + "usb/";
    QDir().mkpath(usb);
    ::chmod(QFile::encodeName(usb).constData(), 01777);
    const QString mine = writeFile("kept/sara.ndf", "an older backup");
    ASSERT_EQ(::chmod(QFile::encodeName(mine).constData(), 0640), 0);
    link(mine, usb + "sara.ndf", -1);
    writeFile("kept/sara.ndf.part~", "a killed backup's start");

    const NdfResult r = WriteBackup(res() + "Sara", usb + "sara.ndf", true);
    ASSERT_TRUE(r.ok) << r.problem.toStdString();
    EXPECT_TRUE(QFileInfo(usb + "sara.ndf").isSymLink());
    EXPECT_EQ(namesIn(mine), (QStringList{"T0U01W01.Cav", "Pronounce/s.wav"}));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(mine).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_FALSE(QFileInfo::exists(dir() + "kept/sara.ndf.part~")) << "written beside her file, the killed one's start gone";
    EXPECT_FALSE(QFileInfo::exists(usb + "sara.ndf.part~"));
}

// Her folder her own link to a folder on another disk: the rule of "Res/", where her link stands,
// holds below it, so another user's links there (to the root-only file, to a folder outside) are
// left out and named, and nothing of what they point at is in the backup; her own link is taken.
TEST_F(BackupBesideOtherUsersTest, BelowHerFolderLinkedElsewhereTheRuleOfResHolds)
{
    const int nobody = nobodyUid();
    if (nobody < 0)
        GTEST_SKIP() << "links of another user of this computer need root and the user \"nobody\"";
    writeFile("disk/Lina/T0U01W01.Cav", "her answers elsewhere");
    writeFile("disk/mine.var", "her own linked page");
    link(dir() + "disk/Lina", res() + "Lina", -1);
    link(canary, dir() + "disk/Lina/theirs.Cav", nobody);
    link(dir() + "outside/Pronounce", dir() + "disk/Lina/Sub", nobody);
    link(dir() + "disk/mine.var", dir() + "disk/Lina/mine.var", -1);

    EXPECT_EQ(BackupFileList(res() + "Lina", true), (QStringList{"mine.var", "T0U01W01.Cav"}));
    EXPECT_EQ(BackupSize(res() + "Lina", true), qint64(QByteArray("her answers elsewhere").size() + QByteArray("her own linked page").size()));
    const NdfResult r = WriteBackup(res() + "Lina", dir() + "lina.ndf", true);
    ASSERT_TRUE(r.ok) << r.problem.toStdString();
    EXPECT_EQ(r.leftOut, (QStringList{"Sub, as it is a link another user of this computer made",
                                      "theirs.Cav, as it is a link another user of this computer made"}));
    const QByteArray bytes = bytesOf(dir() + "lina.ndf");
    EXPECT_FALSE(bytes.contains("root only"));
    EXPECT_FALSE(bytes.contains("outside bytes"));
    EXPECT_EQ(namesIn(dir() + "lina.ndf"), (QStringList{"mine.var", "T0U01W01.Cav"}));
    const QString told = LeftOutText(r.leftOut);
    EXPECT_TRUE(told.contains("theirs.Cav")) << told.toStdString();
    EXPECT_FALSE(told.contains(dir())) << "no full path reaches her";
}

// Run as another user, for whom a 0711 folder may be passed through but not listed: her folder such
// a folder is said not to be read (never "no file to back up") and no backup is made; a sub-folder
// such is named as left out, and the rest is backed up.
TEST_F(BackupBesideOtherUsersTest, AFolderThatCannotBeListedIsSaidNotReadNeverEmpty)
{
    const passwd* nobody = ::getpwnam("nobody");
    if (::geteuid() != 0 || !nobody)
        GTEST_SKIP() << "a folder one may pass but not list needs root and the user \"nobody\"";
    writeFile("prog/Res/Lina/T0U01W01.Cav", "her answers");
    writeFile("prog/Res/Lina/Pronounce/s.wav", "her sound");
    const QString usb = dir() + "usb/";
    QDir().mkpath(usb);
    for (const auto& [path, mode] : {std::pair{dir(), 0711}, {dir() + "prog", 0711}, {usb, 01777}, {res() + "Sara", 0711},
                                     {res() + "Lina", 0755}, {res() + "Lina/Pronounce", 0711}})
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode_t(mode)), 0) << path.toStdString();
    for (const QString& file : {res() + "Sara/T0U01W01.Cav", res() + "Lina/T0U01W01.Cav", res() + "Lina/Pronounce/s.wav"})
        ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0644), 0);

    int pipe[2];
    ASSERT_EQ(::pipe(pipe), 0);
    const QString sara = res() + "Sara", lina = res() + "Lina";
    const int ran = asMachineUser(nobody->pw_uid, nobody->pw_gid, [&] {
        ::close(pipe[0]);
        const NdfResult whole = WriteBackup(sara, usb + "sara.ndf", true);
        const NdfResult part = WriteBackup(lina, usb + "lina.ndf", true);
        const QStringList said{whole.ok ? "ok" : "refused", whole.problem, BackupRefusal(sara), part.ok ? "ok" : "refused",
                               part.problem, part.leftOut.join('|'), BackupRefusal(lina)};
        const QByteArray text = said.join('\n').toUtf8();
        return ::write(pipe[1], text.constData(), size_t(text.size())) == text.size() ? 0 : 1;
    });
    ::close(pipe[1]);
    QByteArray text;
    char buf[4096];
    for (ssize_t n; (n = ::read(pipe[0], buf, sizeof buf)) > 0;)
        text.append(buf, int(n));
    ::close(pipe[0]);
    ASSERT_EQ(ran, 0);
    const QStringList said = QString::fromUtf8(text).split('\n');
    ASSERT_EQ(said.size(), 7) << text.toStdString();

    EXPECT_EQ(said[0], "refused");
    EXPECT_TRUE(said[1].contains("could not be read")) << said[1].toStdString();
    EXPECT_FALSE(said[1].contains("no file to back up")) << said[1].toStdString();
    EXPECT_EQ(said[2], said[1]) << "the window refuses with the same words before it asks anything";
    EXPECT_FALSE(QFileInfo::exists(usb + "sara.ndf"));

    EXPECT_EQ(said[3], "ok") << said[4].toStdString();
    EXPECT_EQ(said[5], "Pronounce, as it is a folder the program has no right to list");
    EXPECT_EQ(said[6], "");
    EXPECT_EQ(namesIn(usb + "lina.ndf"), QStringList{"T0U01W01.Cav"});
}

// Her folder another user's link: the window says so before the password question and before the
// file dialog, and nothing is written.
TEST_F(BackupBesideOtherUsersTest, TheWindowRefusesHerFolderAnotherUsersLinkBeforeAnyDialog)
{
    const int nobody = nobodyUid();
    if (nobody < 0)
        GTEST_SKIP() << "links of another user of this computer need root and the user \"nobody\"";
    writeFile("prog/Res/Users.inf", "Lina\r\n");
    link(dir() + "outside", res() + "Lina", nobody);
    bool dialog = false;
    FormBackup::chooseTarget() = [&](QWidget*) {
        dialog = true;
        return dir() + "lina";
    };
    FormBackup b;
    b.ComboUsers->setCurrentIndex(b.ComboUsers->findText("Lina"));
    b.ComboUsers_Click();
    b.CmdBackup_Click();
    EXPECT_FALSE(dialog) << "refused before the file dialog";
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains("is a link another user of this computer made")) << messages[0].toStdString();
    EXPECT_FALSE(messages[0].contains("machine user")) << messages[0].toStdString();
    EXPECT_FALSE(QFileInfo::exists(dir() + "lina.ndf"));
    EXPECT_EQ(keptOf(canary).bytes, "root only");
}
