// The learners' folder "Res/" may be written by other machine users. Backup, Restore and Delete
// follow a link there only when it is the running user's or the installation's, read only plain
// files, and act relative to the folder they work in held open, so that a folder swapped for a link
// between a look and an act reaches nothing outside "Res/". Her own links keep working: a learner's
// folder she linked to another folder is restored into and deleted as any folder of hers.
#include "MachineUser.h"
#include "LearnerFolderTest.h"

#include "platform/JournaledMoves_p.h"
#include "platform/SharedFolder.h"
#include "records/LearnerBackup.h"
#include "records/LearnerBackup_p.h"
#include "records/LearnerList.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QtEndian>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Records;

namespace {

class LinksInLearnerFoldersTest : public LearnerFolderTest {
protected:
    void SetUp() override
    {
        LearnerFolderTest::SetUp();
        Platform::addSharedFolder(res());
    }
    void TearDown() override
    {
        Platform::JournaledMovesDetail::setStepFunction({});
        detail::removalLookedHook() = {};
        Platform::clearSharedFolders();
        LearnerFolderTest::TearDown();
    }
    /// A link at `path` to `target`, made by another machine user when one is there (root hands it
    /// to "nobody"); else by this user.
    void plantLink(const QString& target, const QString& path, bool byAnother = true)
    {
        ASSERT_TRUE(QFile::link(target, path)) << path.toStdString();
        if (byAnother && nobodyUid() >= 0)
            ASSERT_EQ(::lchown(QFile::encodeName(path).constData(), uid_t(nobodyUid()), gid_t(-1)), 0);
    }
    /// Files outside "Res/" that no road may change: a root-only file and a folder.
    QMap<QString, QByteArray> makeOutside()
    {
        writeFile("outside/secret.txt", "root only");
        writeFile("outside/Pronounce/x.wav", "outside sound");
        ::chmod(QFile::encodeName(dir() + "outside/secret.txt").constData(), 0600);
        return filesBelow(dir() + "outside");
    }
    QString backupOf(const QByteArray& entries) { return writeFile("sara.ndf", entries); }
    NdfResult restore(const QString& backup, const QString& folder, bool replaceAll, const NdfProgress& progress = {})
    {
        QFile in(backup);
        EXPECT_TRUE(in.open(QIODevice::ReadOnly));
        return RestoreBackup(backup, ScanNdf(in), folder, replaceAll, progress);
    }
};

} // namespace

// A backup holds her own files only: another user's link in her folder (to a root-only file, to a
// folder), and a pipe, are left out and named; her own link is taken; nothing of a target is in the
// backup. Her folder itself another user's link: nothing is backed up, nor restored into it.
TEST_F(LinksInLearnerFoldersTest, BackupLeavesOutAnotherUsersLinksAndWhatIsNoPlainFileAndSaysWhat)
{
    if (nobodyUid() < 0)
        GTEST_SKIP() << "links of another machine user need root and the user \"nobody\"";
    const QMap<QString, QByteArray> outside = makeOutside();
    writeFile("prog/Res/Sara/a.Cav", "her answers");
    writeFile("prog/Res/Sara/Pronounce/s.wav", "her sound");
    writeFile("elsewhere/mine.var", "her own linked page");
    plantLink(dir() + "outside/secret.txt", res() + "Sara/theirs.Cav");
    plantLink(dir() + "outside/Pronounce", res() + "Sara/Sub");
    plantLink(dir() + "elsewhere/mine.var", res() + "Sara/mine.var", false);
    ASSERT_EQ(::mkfifo(QFile::encodeName(res() + "Sara/pipe.Cav").constData(), 0600), 0);

    EXPECT_EQ(BackupFileList(res() + "Sara", true), (QStringList{"a.Cav", "mine.var", "Pronounce/s.wav"}));
    const NdfResult r = WriteBackup(res() + "Sara", dir() + "sara.ndf", true);
    ASSERT_TRUE(r.ok) << r.problem.toStdString();
    EXPECT_EQ(r.leftOut, (QStringList{"pipe.Cav, as it is not a plain file (a pipe, a device or a folder stands at its name)",
                                      "Sub, as it is a link another user of this computer made",
                                      "theirs.Cav, as it is a link another user of this computer made"}));
    QFile ndf(dir() + "sara.ndf");
    ASSERT_TRUE(ndf.open(QIODevice::ReadOnly));
    const QByteArray bytes = ndf.readAll();
    EXPECT_FALSE(bytes.contains("root only"));
    EXPECT_FALSE(bytes.contains("outside sound"));
    EXPECT_TRUE(bytes.contains("her own linked page"));
    ndf.seek(0);
    QStringList names;
    for (const NdfEntry& e : ScanNdf(ndf).entries)
        names << e.name;
    EXPECT_EQ(names, (QStringList{"a.Cav", "mine.var", "Pronounce/s.wav"}));
    EXPECT_FALSE(LeftOutText(r.leftOut).contains(dir())) << "no full path reaches her";

    // Her folder itself another user's link: nothing read, nothing written there.
    plantLink(dir() + "outside", res() + "Lina");
    EXPECT_TRUE(BackupFileList(res() + "Lina", true).isEmpty());
    EXPECT_EQ(BackupSize(res() + "Lina", true), 0);
    const NdfResult linked = WriteBackup(res() + "Lina", dir() + "lina.ndf", true);
    EXPECT_FALSE(linked.ok);
    EXPECT_TRUE(linked.problem.contains("a link another user of this computer made")) << linked.problem.toStdString();
    EXPECT_FALSE(QFile::exists(dir() + "lina.ndf"));
    const NdfResult into = restore(dir() + "sara.ndf", res() + "Lina", true);
    EXPECT_FALSE(into.ok);
    EXPECT_TRUE(into.problem.contains("a link another user of this computer made")) << into.problem.toStdString();
    EXPECT_EQ(filesBelow(dir() + "outside"), outside);
}

// A stage folder renamed and replaced by a link after its first file, and her folder replaced by a
// link once the moves are noted: the restore writes and moves only into the folders it holds open,
// so nothing outside "Res/" changes.
TEST_F(LinksInLearnerFoldersTest, ARestoreWhoseFoldersAreSwappedForLinksWritesNothingOutside)
{
    using Platform::JournaledMovesDetail::Step;
    const QString backup = backupOf(ndfEntry("a.txt", "a from the backup") + ndfEntry("b.txt", "b from the backup")
                                     + ndfEntry("secret.txt", "c from the backup") + ndfEntry("Pronounce\\x.wav", "w from the backup"));
    for (const bool replaceAll : {true, false}) {
        SCOPED_TRACE(replaceAll ? "her files deleted" : "her files kept");
        // The stage, after its first file.
        {
            QDir(res()).removeRecursively();
            QDir().mkpath(res() + "default");
            QDir(dir() + "outside").removeRecursively();
            const QMap<QString, QByteArray> outside = makeOutside();
            writeFile("prog/Res/Sara/a.txt", "her a");
            const NdfResult r = restore(backup, res() + "Sara", replaceAll, [&](int index, int) {
                if (index != 0)
                    return;
                const QStringList stages = QDir(res()).entryList({".Sara.restore*"}, QDir::Dirs | QDir::Hidden);
                ASSERT_EQ(stages.size(), 1);
                ASSERT_TRUE(QDir(res()).rename(stages.first(), ".taken"));
                plantLink(dir() + "outside", res() + stages.first());
            });
            EXPECT_FALSE(r.ok);
            EXPECT_EQ(filesBelow(dir() + "outside"), outside) << "nothing outside the learners' folder";
            EXPECT_EQ(filesBelow(res() + "Sara"), (QMap<QString, QByteArray>{{"a.txt", "her a"}})) << "her folder as it was";
        }
        // Her folder, once the moves are noted.
        {
            QDir(res()).removeRecursively();
            QDir().mkpath(res() + "default");
            QDir(dir() + "outside").removeRecursively();
            const QMap<QString, QByteArray> outside = makeOutside();
            writeFile("prog/Res/Sara/a.txt", "her a");
            Platform::JournaledMovesDetail::setStepFunction([&](Step s) {
                if (s != Step::Noted)
                    return;
                ASSERT_TRUE(QDir(res()).rename("Sara", "Sara.taken"));
                plantLink(dir() + "outside", res() + "Sara");
            });
            restore(backup, res() + "Sara", replaceAll);
            Platform::JournaledMovesDetail::setStepFunction({});
            EXPECT_EQ(filesBelow(dir() + "outside"), outside) << "nothing outside the learners' folder";
            EXPECT_EQ(filesBelow(res() + "Sara.taken").value("secret.txt"), "c from the backup")
                << "the restore went into the folder it held";
        }
    }
}

// Delete looks at her folder, then removes: a sub-folder swapped for another user's link meanwhile
// is removed as a link, and what it names stays. Another user's link in place of her folder is left
// alone; her own link goes and her work where it leads stays.
TEST_F(LinksInLearnerFoldersTest, DeleteRemovesLinksAsLinksAndLeavesWhatTheyNameAlone)
{
    for (const bool withForeign : {false, true}) {
        SCOPED_TRACE(withForeign ? "with a file the program did not put there" : "with her files only");
        QDir(dir() + "outside").removeRecursively();
        const QMap<QString, QByteArray> outside = makeOutside();
        writeFile("prog/Res/Sara/Intro.xml", "<Intro/>");
        writeFile("prog/Res/Sara/Pronounce/s.wav", "her sound");
        if (withForeign)
            writeFile("prog/Res/Sara/notes.txt", "her own notes");
        detail::removalLookedHook() = [&] {
            ASSERT_TRUE(QDir(res() + "Sara").rename("Pronounce", "Pronounce.old"));
            plantLink(dir() + "outside/Pronounce", res() + "Sara/Pronounce");
        };
        const FolderRemoval r = RemoveLearnerFolder("Sara");
        detail::removalLookedHook() = {};
        EXPECT_TRUE(r.removed);
        EXPECT_EQ(filesBelow(dir() + "outside"), outside) << "the link's target keeps its files";
        EXPECT_FALSE(QFileInfo::exists(res() + "Sara"));
        EXPECT_EQ(r.keptAside.isEmpty(), !withForeign);
        QDir(res() + "Sara [deleted]").removeRecursively();
        QDir(res() + "Sara").removeRecursively();
    }

    // Her own link to a folder elsewhere: the link goes, her work there stays, and she is told so.
    writeFile("disk/Sara/Intro.xml", "<Intro/>");
    ASSERT_TRUE(QFile::link(dir() + "disk/Sara", res() + "Sara"));
    const FolderRemoval own = RemoveLearnerFolder("Sara");
    EXPECT_TRUE(own.removed);
    EXPECT_TRUE(own.linkOnly);
    EXPECT_FALSE(QFileInfo(res() + "Sara").isSymLink());
    EXPECT_EQ(filesBelow(dir() + "disk/Sara"), (QMap<QString, QByteArray>{{"Intro.xml", "<Intro/>"}}));

    if (nobodyUid() < 0)
        GTEST_SKIP() << "a link of another machine user needs root and the user \"nobody\"";
    plantLink(dir() + "outside", res() + "Lina");
    const FolderRemoval theirs = RemoveLearnerFolder("Lina");
    EXPECT_FALSE(theirs.removed);
    EXPECT_TRUE(theirs.othersLink);
    EXPECT_TRUE(QFileInfo(res() + "Lina").isSymLink()) << "his link is his to remove";
    EXPECT_FALSE(filesBelow(dir() + "outside").isEmpty());
}

// A learner's folder she linked to another folder is restored into as any folder of hers, keeping
// or deleting her files; the link stays, and nothing of the restore's work is left on either side.
TEST_F(LinksInLearnerFoldersTest, ARestoreIntoHerOwnLinkedFolderWorks)
{
    const QString backup = backupOf(ndfEntry("a.txt", "a from the backup") + ndfEntry("Pronounce\\w.wav", "w from the backup"));
    for (const bool replaceAll : {true, false}) {
        SCOPED_TRACE(replaceAll ? "her files deleted" : "her files kept");
        QDir(dir() + "disk").removeRecursively();
        QFile::remove(res() + "Sara");
        writeFile("disk/Sara/a.txt", "her a");
        writeFile("disk/Sara/keep.txt", "her notes");
        ASSERT_TRUE(QFile::link(dir() + "disk/Sara", res() + "Sara"));
        // Under a umask that lets the group write, the working folders are still hers alone.
        const mode_t before = ::umask(002);
        QStringList workingModes;
        const NdfResult r = restore(backup, res() + "Sara", replaceAll, [&](int index, int) {
            if (index != 0)
                return;
            for (const QString& w : QDir(dir() + "disk/Sara").entryList({".Sara.*"}, QDir::Dirs | QDir::Hidden)) {
                struct stat st {};
                ::stat(QFile::encodeName(dir() + "disk/Sara/" + w).constData(), &st);
                workingModes << w.section(u'.', 2, 2).section(u'~', 0, 0) + ":" + QString::number(st.st_mode & 0777, 8);
            }
        });
        ::umask(before);
        ASSERT_TRUE(r.ok) << r.problem.toStdString();
        workingModes.sort();
        EXPECT_EQ(workingModes, (QStringList{"replaced:700", "restore:700"}));
        QMap<QString, QByteArray> expected{{"a.txt", "a from the backup"}, {"Pronounce/w.wav", "w from the backup"}};
        if (!replaceAll)
            expected.insert("keep.txt", "her notes");
        EXPECT_EQ(filesBelow(dir() + "disk/Sara"), expected);
        EXPECT_TRUE(QFileInfo(res() + "Sara").isSymLink());
        const QStringList hidden =
            QDir(dir() + "disk/Sara").entryList({".*"}, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        EXPECT_TRUE(hidden.isEmpty()) << "no working folder left in it: " << hidden.join(", ").toStdString();
        EXPECT_EQ(QDir(res()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name),
                  (QStringList{"Sara", "default"}));
        // Restored files follow the umask, never more.
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(dir() + "disk/Sara/a.txt").constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0664u);
    }
}
