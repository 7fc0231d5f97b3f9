// Restore, Delete and the notes of unfinished restores meet a learners' folder "Res/" that other
// machine users may write: another user may swap a name for a link or a pipe at any moment, and a
// folder may be one she may pass through but not list. Every step acts on held folders, opens plain
// files only and waits on no pipe; nothing is said done that was not; what the program leaves
// behind on a failure or a kill is removed by it or by the next start; another user's rights are
// judged with the folders' access lists.
#include "EndsWithin.h"
#include "MachineUser.h"
#include "LearnerFolderTest.h"

#include "core/LearnerFolder.h"
#include "platform/JournaledMoves.h"
#include "platform/JournaledMoves_p.h"
#include "platform/SafeSave.h"
#include "platform/SafeSave_p.h"
#include "platform/SharedFolder.h"
#include "records/LearnerBackup.h"
#include "records/LearnerBackup_p.h"
#include "records/LearnerList.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <functional>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <pwd.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

using namespace Records;

namespace {

/// One entry of a POSIX access list: its tag (1 the owner, 2 a named user, 4 the owning group, 8 a
/// named group, 0x10 the mask, 0x20 every other user), its permission bits and its id.
struct AclEntry {
    quint16 tag;
    quint16 perm;
    quint32 id = 0xFFFFFFFF;
};

/// The access list in the form the kernel keeps it ("system.posix_acl_access").
QByteArray accessList(const std::vector<AclEntry>& entries)
{
    QByteArray bytes(4, '\0');
    qToLittleEndian<quint32>(2, bytes.data());
    for (const AclEntry& e : entries) {
        char entry[8];
        qToLittleEndian<quint16>(e.tag, entry);
        qToLittleEndian<quint16>(e.perm, entry + 2);
        qToLittleEndian<quint32>(e.id, entry + 4);
        bytes.append(entry, 8);
    }
    return bytes;
}

class RestoreDeleteSwapsTest : public LearnerFolderTest {
protected:
    void SetUp() override
    {
        LearnerFolderTest::SetUp();
        Platform::addSharedFolder(res());
    }
    void TearDown() override
    {
        Platform::JournaledMovesDetail::setStepFunction({});
        Platform::SafeSaveDetail::setStepFunction({});
        detail::removalLookedHook() = {};
        Platform::clearSharedFolders();
        LearnerFolderTest::TearDown();
    }
    /// A link at `path` to `target` made by "nobody" (root hands it to her).
    void plantOthersLink(const QString& target, const QString& at)
    {
        ASSERT_TRUE(QFile::link(target, at)) << at.toStdString();
        ASSERT_EQ(::lchown(QFile::encodeName(at).constData(), uid_t(nobodyUid()), gid_t(-1)), 0);
    }
    /// A note of moves into `folder` with these working folders (the state "moving", no moves).
    static QByteArray noteJson(const QString& folder, const QString& stage, const QString& aside)
    {
        return "{\"folder\": \"" + folder.toUtf8() + "\", \"stage\": \"" + stage.toUtf8() + "\", \"aside\": \""
               + aside.toUtf8() + "\", \"state\": \"moving\", \"keep\": false, \"toAside\": [], \"toPlace\": []}";
    }
    /// What stands directly in "Res/", hidden names too.
    QStringList resEntries() const
    {
        QStringList names = QDir(res()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        names.sort();
        return names;
    }
    NdfResult restore(const QString& backup, const QString& folder, bool replaceAll)
    {
        QFile in(backup);
        EXPECT_TRUE(in.open(QIODevice::ReadOnly));
        return RestoreBackup(backup, ScanNdf(in), folder, replaceAll);
    }
};

} // namespace

// A pipe chosen as the backup (or put at its name) is left alone and said in words; neither the
// restore nor the opening of the chosen file waits on it, and nothing is made in the learners'
// folder.
TEST_F(RestoreDeleteSwapsTest, APipeChosenAsTheBackupIsLeftAloneAndWaitsOnNothing)
{
    writeFile("prog/Res/Sara/a.txt", "her a");
    const QString pipe = dir() + "chosen.ndf";
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    NdfScan scan;
    scan.entries = {{"a.txt", 8 + 5, 1}};
    const int restored = endsWithin(30, [&] {
        const NdfResult r = RestoreBackup(pipe, scan, res() + "Sara", true);
        if (r.ok)
            return 1;
        return r.problem.contains("was left alone") && r.problem.contains("not a plain file")
                       && r.problem.contains("\"chosen.ndf\"") && !r.problem.contains(dir())
                   ? 0
                   : 2;
    });
    EXPECT_EQ(restored, 0) << "-2: the restore waited on the pipe; 1: it said it restored; 2: not said in words";
    const int opened = endsWithin(30, [&] {
        QFile file;
        return OpenBackupFile(pipe, &file).contains("not a plain file") && !file.isOpen() ? 0 : 1;
    });
    EXPECT_EQ(opened, 0) << "-2: opening the chosen file waited on the pipe";
    EXPECT_EQ(resEntries(), (QStringList{"Sara", "default"})) << "no working folder, no note";
    EXPECT_EQ(filesBelow(res() + "Sara"), (QMap<QString, QByteArray>{{"a.txt", "her a"}}));
}

// A note of a restore swapped for a pipe between a start's look at it and its opening never holds
// the start (nor the look at a learner's folder before any window): a second thread swaps the note
// and a pipe back and forth while starts and looks run.
TEST_F(RestoreDeleteSwapsTest, ANoteSwappedForAPipeHoldsNoStart)
{
    writeFile("prog/Res/Sara/a.txt", "her a");
    QDir().mkpath(res() + "Ali");
    const QString note = res() + ".Sara.moves.0123456789abcdef0123456789abcdef.json";
    // A whole note no start acts on (another learner's folder as its stage): it stays for every round.
    writeFile(note.mid(dir().size()), noteJson(res() + "Sara", res() + "Ali", res() + ".Sara.replaced.1"));
    const QString pipe = res() + ".pipe";
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const int result = endsWithin(60, [&] {
        std::atomic<bool> stop{false};
        std::thread swapper([&] {
            const QByteArray a = QFile::encodeName(note), b = QFile::encodeName(pipe);
            while (!stop)
                ::renameat2(AT_FDCWD, a.constData(), AT_FDCWD, b.constData(), RENAME_EXCHANGE);
        });
        for (int round = 0; round < 400; ++round) {
            Platform::finishUnfinishedMovesIn(res());
            Platform::hasUnfinishedMoves(res() + "Sara");
        }
        stop = true;
        swapper.join();
        return 0;
    });
    EXPECT_EQ(result, 0) << "-2: a start or a look waited on the pipe";
    EXPECT_TRUE(QFileInfo(note).isFile() || QFileInfo(pipe).isFile()) << "her note is kept, never set aside for a pipe";
    EXPECT_FALSE(QFileInfo::exists(note + ".unreadable")) << "a pipe at its name is no reason to set her note aside";
}

// Another user's note keeps a learner closed only where its maker may write both the learners'
// folder and the folder it names: judged with a folder's access list where one is set, for her and
// her groups, and by its mode bits where none is.
TEST_F(RestoreDeleteSwapsTest, AnotherUsersNoteIsJudgedByTheFoldersAccessLists)
{
    const passwd* nobody = ::getpwnam("nobody");
    if (::geteuid() != 0 || !nobody)
        GTEST_SKIP() << "another machine user's note needs root and the user \"nobody\"";
    writeFile("prog/Res/Sara/a.txt", "her a");
    const QString note = res() + ".Sara.moves.0123456789abcdef0123456789abcdef.json";
    const QByteArray resPath = QFile::encodeName(QDir::cleanPath(res())), saraPath = QFile::encodeName(res() + "Sara");
    const QByteArray probe = accessList({{1, 7}, {4, 5}, {0x20, 5}});
    if (::setxattr(resPath.constData(), "system.posix_acl_access", probe.constData(), size_t(probe.size()), 0) != 0)
        GTEST_SKIP() << "this file system keeps no access lists: " << std::strerror(errno);
    const quint32 her = nobody->pw_uid, herGroup = nobody->pw_gid, third = 4242;
    const struct {
        const char* what;
        std::vector<AclEntry> resList;
        mode_t resMode;
        std::vector<AclEntry> folderList;
        mode_t folderMode;
        bool counts;
    } cases[] = {
        {"an access list on the learners' folder granting a third user read only",
         {{1, 7}, {2, 5, third}, {4, 5}, {0x10, 5}, {0x20, 5}}, 0755, {}, 0777, false},
        {"an access list granting her write on both folders",
         {{1, 7}, {2, 7, her}, {4, 5}, {0x10, 7}, {0x20, 5}}, 0755, {{1, 7}, {2, 7, her}, {4, 5}, {0x10, 7}, {0x20, 5}}, 0755,
         true},
        {"her named entry grants write but the mask only reading", {{1, 7}, {2, 7, her}, {4, 5}, {0x10, 5}, {0x20, 5}},
         0755, {}, 0777, false},
        {"a group of hers granted write on both folders", {{1, 7}, {4, 5}, {8, 7, herGroup}, {0x10, 7}, {0x20, 5}}, 0755,
         {{1, 7}, {4, 5}, {8, 7, herGroup}, {0x10, 7}, {0x20, 5}}, 0755, true},
        {"every other user may write, but the list names her without write",
         {{1, 7}, {2, 5, her}, {4, 7}, {0x10, 7}, {0x20, 7}}, 0777, {}, 0777, false},
        {"her folder's list lets her only read, though every other user may write",
         {}, 0777, {{1, 7}, {2, 5, her}, {4, 5}, {0x10, 5}, {0x20, 7}}, 0777, false},
        {"no access list: the mode bits let every user write", {}, 0777, {}, 0777, true},
        {"no access list: the learners' folder is root's alone", {}, 0755, {}, 0777, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const QByteArray& folder : {resPath, saraPath}) {
            ::removexattr(folder.constData(), "system.posix_acl_access");
        }
        ASSERT_EQ(::chmod(resPath.constData(), c.resMode), 0);
        ASSERT_EQ(::chmod(saraPath.constData(), c.folderMode), 0);
        for (const auto& [folder, list] : {std::pair{resPath, c.resList}, std::pair{saraPath, c.folderList}}) {
            if (list.empty())
                continue;
            const QByteArray bytes = accessList(list);
            ASSERT_EQ(::setxattr(folder.constData(), "system.posix_acl_access", bytes.constData(), size_t(bytes.size()), 0), 0)
                << std::strerror(errno);
        }
        writeFile(note.mid(dir().size()), noteJson(res() + "Sara", res() + ".Sara.restore.1", res() + ".Sara.replaced.1"));
        ASSERT_EQ(::chown(QFile::encodeName(note).constData(), her, herGroup), 0);

        const QList<Platform::UnfinishedMovesNote> notes = Platform::unfinishedMovesNotes(res() + "Sara");
        const QString busy = Module1::LearnerFolderBusyProblem("Sara");
        if (c.counts) {
            ASSERT_EQ(notes.size(), 1);
            EXPECT_TRUE(notes.first().others);
            EXPECT_EQ(notes.first().user, "nobody");
            EXPECT_TRUE(busy.contains("\"nobody\"")) << busy.toStdString();
        } else {
            EXPECT_TRUE(notes.isEmpty()) << "her note closes nobody";
            EXPECT_TRUE(busy.isEmpty()) << busy.toStdString();
        }
        QFile::remove(note);
    }
    for (const QByteArray& folder : {resPath, saraPath})
        ::removexattr(folder.constData(), "system.posix_acl_access");
    ::chmod(resPath.constData(), 0755);
}

// A start removes this user's working folders of a restore (named with the program's mark) that no
// note names: what a run left when it failed or was killed once its note was gone. A folder a note
// names, another user's, one of an older name, a file of that name and a person's look-alike stay.
TEST_F(RestoreDeleteSwapsTest, AStartRemovesTheWorkingFoldersNoNoteNames)
{
    QDir().mkpath(res() + "Sara");
    QDir().mkpath(res() + "Ali");
    const struct {
        const char* what;
        QString path;
        bool folder;
        bool others;
        bool goes;
    } cases[] = {
        {"a marked working folder of hers that no note names", res() + ".Sara.restore~quenda.0123456789ab", true, false, true},
        {"the same inside her own linked folder", dir() + "disk/Lina/.Lina.replaced~quenda.0123456789ac", true, false, true},
        {"a marked working folder a note names", res() + ".Sara.replaced~quenda.0123456789ad", true, false, false},
        {"another user's marked working folder", res() + ".Ali.restore~quenda.0123456789ae", true, true, false},
        {"a working folder of an older name", res() + ".Sara.restore.0123456789af", true, false, false},
        {"a file bearing a working folder's name", res() + ".Sara.restore~quenda.0123456789b0", false, false, false},
        {"a person's folder that only looks like one", res() + "Sara.restore~quenda.0123456789b1", true, false, false},
    };
    ASSERT_TRUE(QDir().mkpath(dir() + "disk/Lina"));
    ASSERT_TRUE(QFile::link(dir() + "disk/Lina", res() + "Lina"));
    // A whole note no start acts on (another learner's folder as its stage) names the third case.
    writeFile("prog/Res/.Sara.moves.0123456789abcdef0123456789abcdef.json",
              noteJson(res() + "Sara", res() + "Ali", res() + ".Sara.replaced~quenda.0123456789ad"));
    for (const auto& c : cases) {
        if (c.others && nobodyUid() < 0)
            continue;
        if (c.folder) {
            ASSERT_TRUE(QDir().mkpath(c.path + "/Pronounce"));
            writeFile(c.path.mid(dir().size()) + "/staged.txt", "staged");
        } else {
            writeFile(c.path.mid(dir().size()), "a file");
        }
        if (c.others)
            ASSERT_EQ(::chown(QFile::encodeName(c.path).constData(), uid_t(nobodyUid()), gid_t(-1)), 0);
    }
    Platform::finishUnfinishedMovesIn(res());
    for (const auto& c : cases) {
        if (c.others && nobodyUid() < 0)
            continue;
        SCOPED_TRACE(c.what);
        EXPECT_EQ(QFileInfo::exists(c.path), !c.goes);
    }
    EXPECT_TRUE(QFileInfo::exists(res() + "Ali")) << "a note's stage that is another learner's folder is never removed";
}

// A restore whose stage folder another user renamed, putting a link at its name, fails and removes
// the working folders it made wherever they went: none is left for no start to remove.
TEST_F(RestoreDeleteSwapsTest, AFailedRestoreLeavesNoWorkingFolderBehind)
{
    if (nobodyUid() < 0)
        GTEST_SKIP() << "a link of another machine user needs root and the user \"nobody\"";
    writeFile("prog/Res/Sara/a.txt", "her a");
    writeFile("outside/secret.txt", "root only");
    const QString backup = writeFile("sara.ndf", ndfEntry("a.txt", "a from the backup") + ndfEntry("b.txt", "b from the backup"));
    for (const bool replaceAll : {true, false}) {
        SCOPED_TRACE(replaceAll ? "her files deleted" : "her files kept");
        QFile in(backup);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        const NdfScan scan = ScanNdf(in);
        QString stage;
        const NdfResult r = RestoreBackup(backup, scan, res() + "Sara", replaceAll, [&](int index, int) {
            if (index != 0)
                return;
            const QStringList stages = QDir(res()).entryList({".Sara.restore*"}, QDir::Dirs | QDir::Hidden);
            ASSERT_EQ(stages.size(), 1);
            stage = stages.first();
            ASSERT_TRUE(QDir(res()).rename(stage, "taken"));
            plantOthersLink(dir() + "outside", res() + stage);
        });
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(resEntries(), (QStringList{stage, "Sara", "default"})) << "only her link is left";
        EXPECT_TRUE(QFileInfo(res() + stage).isSymLink());
        EXPECT_EQ(filesBelow(res() + "Sara"), (QMap<QString, QByteArray>{{"a.txt", "her a"}}));
        EXPECT_EQ(filesBelow(dir() + "outside"), (QMap<QString, QByteArray>{{"secret.txt", "root only"}}));
        QFile::remove(res() + stage);
    }
}

// Another user's links in her folder are said: those a restore takes out (with her files it deletes,
// where a backup's file takes the name, and one on the way to a backup's file, whose folder is made
// anew) and those it leaves alone. What they name is never touched.
TEST_F(RestoreDeleteSwapsTest, ARestoreSaysWhatItDidWithAnotherUsersLinks)
{
    if (nobodyUid() < 0)
        GTEST_SKIP() << "links of another machine user need root and the user \"nobody\"";
    const QString backup = writeFile("sara.ndf", ndfEntry("a.Cav", "a from the backup")
                                                     + ndfEntry("theirs.Cav", "theirs from the backup")
                                                     + ndfEntry("Pronounce\\x.wav", "x from the backup"));
    for (const bool replaceAll : {false, true}) {
        SCOPED_TRACE(replaceAll ? "her files deleted" : "her files kept");
        QDir(res() + "Sara").removeRecursively();
        QDir(dir() + "outside").removeRecursively();
        writeFile("outside/secret.txt", "root only");
        writeFile("outside/Pronounce/x.wav", "outside sound");
        const QMap<QString, QByteArray> outside = filesBelow(dir() + "outside");
        writeFile("prog/Res/Sara/a.Cav", "her a");
        plantOthersLink(dir() + "outside/secret.txt", res() + "Sara/theirs.Cav");
        plantOthersLink(dir() + "outside/secret.txt", res() + "Sara/other.Cav");
        plantOthersLink(dir() + "outside/Pronounce", res() + "Sara/Pronounce");
        const NdfResult r = restore(backup, res() + "Sara", replaceAll);
        ASSERT_TRUE(r.ok) << r.problem.toStdString();
        QStringList replaced = r.othersLinksReplaced;
        replaced.sort();
        EXPECT_EQ(replaced, replaceAll ? (QStringList{"Pronounce", "other.Cav", "theirs.Cav"})
                                       : (QStringList{"Pronounce", "theirs.Cav"}));
        EXPECT_EQ(r.othersLinksLeftAlone, replaceAll ? QStringList() : QStringList{"other.Cav"});
        const QString said = RestoredLinksText(r);
        EXPECT_TRUE(said.contains("another user of this computer") && said.contains("theirs.Cav")) << said.toStdString();
        EXPECT_EQ(said.contains("left alone"), !replaceAll) << said.toStdString();
        EXPECT_FALSE(said.contains(dir())) << "no path";
        QMap<QString, QByteArray> expected{{"a.Cav", "a from the backup"},
                                           {"theirs.Cav", "theirs from the backup"},
                                           {"Pronounce/x.wav", "x from the backup"}};
        if (!replaceAll)
            expected.insert("other.Cav", "root only"); // (the listing reads through the link it left)
        EXPECT_EQ(filesBelow(res() + "Sara"), expected);
        EXPECT_FALSE(QFileInfo(res() + "Sara/Pronounce").isSymLink()) << "her own folder made anew";
        EXPECT_EQ(filesBelow(dir() + "outside"), outside) << "what the links named is untouched";
    }
}

// Her folder one may pass through but not list: "delete her files" cannot find her files, so nothing
// is restored and that is said; Delete does not delete her either. Nothing is said done that was not.
TEST_F(RestoreDeleteSwapsTest, AFolderOneMayPassButNotListIsNeitherEmptiedNorDeleted)
{
    const passwd* nobody = ::getpwnam("nobody");
    if (::geteuid() != 0 || !nobody)
        GTEST_SKIP() << "a folder this user may not list needs root and the user \"nobody\" (root lists every folder)";
    programState().CurrentUser = "default";
    writeFile("prog/Res/Sara/a.txt", "her a");
    const QString backup = writeFile("sara.ndf", ndfEntry("b.txt", "b from the backup"));
    for (const QString& folder : {dir(), dir() + "prog/"})
        ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0711), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(res()).constData(), 01777), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(backup).constData(), 0644), 0);
    for (const QString& p : {res() + "Sara", res() + "Sara/a.txt"})
        ASSERT_EQ(::chown(QFile::encodeName(p).constData(), nobody->pw_uid, nobody->pw_gid), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(res() + "Sara").constData(), 0311), 0);
    QFile in(backup);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const NdfScan scan = ScanNdf(in);

    const int result = asMachineUser(nobody->pw_uid, nobody->pw_gid, [&] {
        const NdfResult restored = RestoreBackup(backup, scan, res() + "Sara", true);
        if (restored.ok)
            return 1;
        if (!restored.problem.contains("passed through but not listed") || !restored.problem.contains("\"Sara\""))
            return 2;
        const FolderRemoval removal = RemoveLearnerFolder("Sara");
        if (removal.removed)
            return 3;
        return removal.problem.contains("passed through but not listed") ? 0 : 4;
    });
    EXPECT_EQ(result, 0) << "1: the restore said it restored; 2: it did not say why; 3: Delete said she was gone; "
                            "4: Delete did not say why";
    ASSERT_EQ(::chmod(QFile::encodeName(res() + "Sara").constData(), 0755), 0);
    EXPECT_EQ(filesBelow(res() + "Sara"), (QMap<QString, QByteArray>{{"a.txt", "her a"}})) << "her folder as it was";
    EXPECT_EQ(resEntries(), (QStringList{"Sara", "default"})) << "no note and no working folder left";
}

// Delete looks at her folder, then acts: another user swapping her folder for a link to it at that
// moment (her folder renamed), or putting it back under her name, never leaves her folder whole or
// emptied under her name while she is said to be deleted. She is not deleted, and nothing is removed.
TEST_F(RestoreDeleteSwapsTest, DeleteNeverLeavesHerFolderUnderHerNameWhenSaidDone)
{
    if (nobodyUid() < 0)
        GTEST_SKIP() << "a link of another machine user needs root and the user \"nobody\"";
    for (const bool withForeign : {false, true}) {
        SCOPED_TRACE(withForeign ? "with a file the program did not put there" : "with her files only");
        QDir(res()).removeRecursively();
        QDir().mkpath(res() + "default");
        writeFile("prog/Res/Sara/Intro.xml", "<Intro/>");
        writeFile("prog/Res/Sara/Pronounce/s.wav", "her sound");
        if (withForeign)
            writeFile("prog/Res/Sara/notes.txt", "her own notes");
        const QMap<QString, QByteArray> hers = filesBelow(res() + "Sara");
        detail::removalLookedHook() = [&] {
            ASSERT_TRUE(QDir(res()).rename("Sara", "Sara.moved"));
            plantOthersLink(res() + "Sara.moved", res() + "Sara");
        };
        const FolderRemoval r = RemoveLearnerFolder("Sara");
        detail::removalLookedHook() = {};
        EXPECT_FALSE(r.removed);
        EXPECT_FALSE(r.problem.isEmpty());
        EXPECT_EQ(filesBelow(res() + "Sara.moved"), hers) << "nothing of hers removed";
        EXPECT_TRUE(QFileInfo(res() + "Sara").isSymLink()) << "the link is hers to remove";
        EXPECT_EQ(resEntries(), (QStringList{"Sara", "Sara.moved", "default"})) << "nothing set aside";
    }
    // The name Delete sets her folder aside under, taken by another user meanwhile: the next free
    // one is used, never the one standing there replaced.
    QDir(res()).removeRecursively();
    QDir().mkpath(res() + "default");
    writeFile("prog/Res/Sara/notes.txt", "her own notes");
    detail::removalLookedHook() = [&] {
        // Ahead of Delete's own move: the name it would set her folder aside under is taken by her.
        ASSERT_TRUE(QDir().mkpath(res() + "Sara [deleted]"));
        ASSERT_EQ(::chown(QFile::encodeName(res() + "Sara [deleted]").constData(), uid_t(nobodyUid()), gid_t(-1)), 0);
    };
    const FolderRemoval aside = RemoveLearnerFolder("Sara");
    detail::removalLookedHook() = {};
    EXPECT_TRUE(aside.removed);
    EXPECT_FALSE(QFileInfo::exists(res() + "Sara")) << "nothing of hers under her name";
    EXPECT_EQ(filesBelow(res() + "Sara [deleted 2]"), (QMap<QString, QByteArray>{{"notes.txt", "her own notes"}}));
}

// Files replaced together keep the old ones under a second name until the new set is in place: a
// hard link made relative to their folder held open. That folder swapped for another user's link
// once the new files are written makes nothing at the link's target, and changes nothing there.
TEST_F(RestoreDeleteSwapsTest, FilesReplacedTogetherMakeNothingThroughAFolderSwappedForALink)
{
    if (nobodyUid() < 0)
        GTEST_SKIP() << "a link of another machine user needs root and the user \"nobody\"";
    writeFile("prog/Res/Sara/a.txt", "old a");
    writeFile("prog/Res/Sara/b.txt", "old b");
    writeFile("outside/a.txt", "root's a");
    writeFile("outside/b.txt", "root's b");
    const QMap<QString, QByteArray> outside = filesBelow(dir() + "outside");
    QList<QMap<QString, QByteArray>> seen;
    Platform::SafeSaveDetail::setStepFunction([&](Platform::SafeSaveDetail::SaveStep s) {
        if (s != Platform::SafeSaveDetail::SaveStep::Written)
            return;
        ASSERT_TRUE(QDir(res()).rename("Sara", "Sara.moved"));
        plantOthersLink(dir() + "outside", res() + "Sara");
    });
    Platform::JournaledMovesDetail::setStepFunction([&](Platform::JournaledMovesDetail::Step) {
        seen << filesBelow(dir() + "outside");
    });
    QString error;
    Platform::replaceFilesTogether({{res() + "Sara/a.txt", "new a"}, {res() + "Sara/b.txt", "new b"}}, &error);
    Platform::SafeSaveDetail::setStepFunction({});
    Platform::JournaledMovesDetail::setStepFunction({});
    for (const auto& during : seen)
        EXPECT_EQ(during, outside) << "nothing made or changed at the link's target on the way";
    EXPECT_EQ(filesBelow(dir() + "outside"), outside);
}
