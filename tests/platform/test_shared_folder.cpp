// A shared learners' folder: a link in it is followed only when the running user or the folder's
// owner made it, only plain files are opened there (never waiting on a pipe), and a part swapped for
// a link between the look and the open is refused. A save through such a path writes nothing.
#include "MachineUser.h"
#include "TestEnv.h"

#include "platform/SafeSave.h"
#include "platform/SharedFolder.h"
#include "platform/SharedFolder_p.h"

#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Platform;

namespace {

/// An owner for the shared folder who is neither the running user nor nobody.
constexpr uid_t kFolderOwner = 54321;

class SharedFolderTest : public QuendaTest {
protected:
    void SetUp() override
    {
        QuendaTest::SetUp();
        QDir().mkpath(res() + "learner");
        QDir().mkpath(dir() + "outside");
        // A file only root may read, outside the shared folder: what another user's link points at.
        writeFile("outside/secret", "root's secret");
        ::chmod(QFile::encodeName(dir() + "outside/secret").constData(), 0600);
        // Anyone may write the shared folder, as a 1777 "Res/" of an installation.
        ::chmod(QFile::encodeName(res()).constData(), 01777);
    }
    void TearDown() override
    {
        SharedFolderDetail::setStepFunction({});
        clearSharedFolders();
        QuendaTest::TearDown();
    }
    QString res() const { return dir() + "Res/"; }
    static void link(const QString& target, const QString& at, int owner)
    {
        ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(at).constData()), 0);
        if (owner >= 0)
            ASSERT_EQ(::lchown(QFile::encodeName(at).constData(), uid_t(owner), gid_t(-1)), 0);
    }
    static QByteArray bytesOf(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    QStringList filesIn(const QString& folder) const
    {
        return QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
    }
};

TEST_F(SharedFolderTest, ALinkIsFollowedOnlyWhenTheUserOrTheFolderOwnerMadeIt)
{
    const int nobody = nobodyUid();
    if (nobody < 0)
        GTEST_SKIP() << "links of other machine users need root and the user nobody";
    ASSERT_EQ(::chown(QFile::encodeName(res()).constData(), kFolderOwner, gid_t(-1)), 0);
    addSharedFolder(res());

    enum class Owner { Mine, FolderOwner, Nobody };
    struct Case {
        const char* name;
        Owner owner;
        bool targetExists;
        bool write;
        bool followed;
    } cases[] = {
        {"my link to a file, read", Owner::Mine, true, false, true},
        {"my link to a file, written", Owner::Mine, true, true, true},
        {"my link to a missing path, read", Owner::Mine, false, false, true},
        {"my link to a missing path, written", Owner::Mine, false, true, true},
        {"the folder owner's link to a file, read", Owner::FolderOwner, true, false, true},
        {"the folder owner's link to a file, written", Owner::FolderOwner, true, true, true},
        {"the folder owner's link to a missing path, read", Owner::FolderOwner, false, false, true},
        {"the folder owner's link to a missing path, written", Owner::FolderOwner, false, true, true},
        {"nobody's link to a file, read", Owner::Nobody, true, false, false},
        {"nobody's link to a file, written", Owner::Nobody, true, true, false},
        {"nobody's link to a missing path, read", Owner::Nobody, false, false, false},
        {"nobody's link to a missing path, written", Owner::Nobody, false, true, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString target = dir() + QStringLiteral("outside/target%1").arg(++n);
        if (c.targetExists)
            writeFile(QStringLiteral("outside/target%1").arg(n), "target's bytes");
        const QString at = res() + QStringLiteral("learner/T0U01W0%1.Cav").arg(n);
        link(target, at,
             c.owner == Owner::Mine ? -1 : c.owner == Owner::FolderOwner ? int(kFolderOwner) : nobody);

        QString problem;
        if (!c.write) {
            QByteArray bytes;
            bool missing = false;
            const bool read = readPlainFile(at, &bytes, &problem, &missing);
            EXPECT_EQ(read, c.followed && c.targetExists) << problem.toStdString();
            if (read)
                EXPECT_EQ(bytes, "target's bytes");
            EXPECT_EQ(missing, c.followed && !c.targetExists) << "another user's link is never taken for a missing file";
            EXPECT_EQ(pathTrust(at) == PathTrust::OthersLink, !c.followed);
        } else {
            const int fd = openPlainFile(at, O_WRONLY | O_CREAT | O_TRUNC, &problem);
            EXPECT_EQ(fd >= 0, c.followed) << problem.toStdString();
            if (fd >= 0) {
                EXPECT_EQ(::write(fd, "new", 3), 3);
                ::close(fd);
            }
            // The save layer keeps the same rule.
            QString error;
            EXPECT_EQ(writeFileAtomically(at, "saved", &error), c.followed) << error.toStdString();
            if (c.followed) {
                EXPECT_EQ(bytesOf(target), "saved");
                EXPECT_TRUE(QFileInfo(at).isSymLink()) << "her own link stays a link";
            } else {
                EXPECT_TRUE(error.contains("a link another user of this computer made")) << error.toStdString();
                EXPECT_EQ(bytesOf(target), c.targetExists ? QByteArray("target's bytes") : QByteArray("<missing>"));
            }
        }
        if (!c.followed) {
            EXPECT_TRUE(problem.contains(QStringLiteral("T0U01W0%1.Cav is a link another user of this computer made").arg(n)))
                << problem.toStdString();
            EXPECT_FALSE(QFileInfo(at).isFile() && !QFileInfo(at).isSymLink());
        }
    }
    // No temporary file of a refused save is left anywhere.
    for (const QString& name : filesIn(res() + "learner"))
        EXPECT_FALSE(name.contains("~quenda")) << name.toStdString();
    EXPECT_EQ(bytesOf(dir() + "outside/secret"), "root's secret");
}

// A link of anyone outside the shared folders is followed as before, and one on the way into the
// shared folder (the installation's "Res/" kept on another disk) too.
TEST_F(SharedFolderTest, ResItselfALinkOfMineKeepsItsRulesAndItsFiles)
{
    QDir().mkpath(dir() + "disk/Res/learner");
    QDir().mkpath(dir() + "install");
    link(dir() + "disk/Res", dir() + "install/Res", -1);
    addSharedFolder(dir() + "install/Res");
    writeFile("disk/Res/learner/T0U01W01.Cav", "her answers");

    QByteArray bytes;
    QString problem;
    ASSERT_TRUE(readPlainFile(dir() + "install/Res/learner/T0U01W01.Cav", &bytes, &problem)) << problem.toStdString();
    EXPECT_EQ(bytes, "her answers");
    ASSERT_TRUE(writeFileAtomically(dir() + "install/Res/learner/T0U01W01.Cav", "new answers", &problem))
        << problem.toStdString();
    EXPECT_EQ(bytesOf(dir() + "disk/Res/learner/T0U01W01.Cav"), "new answers");
    uid_t owner = 1;
    EXPECT_TRUE(sharedFolderOwnerOf(dir() + "install/Res/learner/T0U01W01.Cav", &owner));
    EXPECT_EQ(owner, ::geteuid());
    // Her learner's folder linked to another folder of hers works too.
    QDir().mkpath(dir() + "disk/elsewhere");
    link(dir() + "disk/elsewhere", dir() + "disk/Res/moved", -1);
    ASSERT_TRUE(writeFileAtomically(dir() + "install/Res/moved/T0U01L01.var", "text", &problem)) << problem.toStdString();
    EXPECT_EQ(bytesOf(dir() + "disk/elsewhere/T0U01L01.var"), "text");
    const int folder = openTrustedFolder(dir() + "install/Res/moved", &problem);
    EXPECT_GE(folder, 0) << problem.toStdString();
    if (folder >= 0)
        ::close(folder);

    const int nobody = nobodyUid();
    if (nobody < 0)
        GTEST_SKIP() << "links of other machine users need root and the user nobody";
    // Reached through her link, the shared folder is still known: another user's link in it is not followed.
    link(dir() + "outside/secret", dir() + "disk/Res/learner/Users.inf", nobody);
    EXPECT_FALSE(readPlainFile(dir() + "install/Res/learner/Users.inf", &bytes, &problem));
    // A folder of hers replaced by nobody's link is refused as a whole.
    link(dir() + "outside", dir() + "disk/Res/planted", nobody);
    EXPECT_LT(openTrustedFolder(dir() + "install/Res/planted", &problem), 0);
    EXPECT_TRUE(problem.contains("planted is a link another user of this computer made")) << problem.toStdString();
    EXPECT_FALSE(writeFileAtomically(dir() + "install/Res/planted/T0U01W01.Cav", "x", &problem));
    EXPECT_FALSE(QFileInfo::exists(dir() + "outside/T0U01W01.Cav"));
    // Outside the shared folders nothing changes: nobody's link there is followed.
    link(dir() + "outside/secret", dir() + "install/secret-link", nobody);
    EXPECT_TRUE(readPlainFile(dir() + "install/secret-link", &bytes, &problem)) << problem.toStdString();
}

// A pipe, a folder or a device at a file's name is no plain file: refused at once, never waited on.
TEST_F(SharedFolderTest, OnlyPlainFilesAreOpenedAndAPipeNeverHolds)
{
    addSharedFolder(res());
    const QString fifo = res() + "learner/T0U01W01.Cav";
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0666), 0);
    QDir().mkpath(res() + "learner/T0U01W02.Cav");
    // A hang fails the test (the alarm ends the program) instead of holding the run.
    ::alarm(20);
    struct Case {
        const char* name;
        QString path;
    } cases[] = {{"a pipe", fifo}, {"a folder", res() + "learner/T0U01W02.Cav"}, {"a device", "/dev/null"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray bytes;
        QString problem;
        EXPECT_FALSE(readPlainFile(c.path, &bytes, &problem));
        EXPECT_TRUE(problem.endsWith("is not a plain file")) << problem.toStdString();
        EXPECT_LT(openPlainFile(c.path, O_WRONLY), 0);
        QFile f;
        EXPECT_FALSE(openPlainFile(f, c.path));
        EXPECT_EQ(pathTrust(c.path), PathTrust::NotPlainFile);
    }
    QString error;
    EXPECT_FALSE(writeFileAtomically(fifo, "answers", &error));
    EXPECT_TRUE(error.contains("is not a plain file")) << error.toStdString();
    {
        AtomicFileWriter w(fifo);
        EXPECT_FALSE(w.open());
    }
    EXPECT_FALSE(replaceFilesTogether({{res() + "learner/other", "1"}, {fifo, "2"}}, &error));
    EXPECT_FALSE(QFileInfo::exists(res() + "learner/other")) << "a set is written whole or not at all";
    ::alarm(0);
    struct stat st {};
    ASSERT_EQ(::lstat(QFile::encodeName(fifo).constData(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode)) << "the pipe is left where it was";
    EXPECT_EQ(filesIn(res() + "learner"), (QStringList{"T0U01W01.Cav", "T0U01W02.Cav"}));
}

// Another user may swap a folder (or the file) for a link between the look and the open: the open
// never follows it, whoever made the link.
TEST_F(SharedFolderTest, ALinkSwappedInMidWalkIsRefused)
{
    addSharedFolder(res());
    writeFile("Res/learner/T0U01W01.Cav", "her answers");
    struct Case {
        const char* name;
        QByteArray swapped;
        QString at;
        QString target;
    } cases[] = {
        {"her folder", "learner", res() + "learner", dir() + "outside"},
        {"the file", "T0U01W01.Cav", res() + "learner/T0U01W01.Cav", dir() + "outside/secret"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool swappedOnce = false;
        SharedFolderDetail::setStepFunction([&](const QByteArray& part) {
            if (part != c.swapped || swappedOnce)
                return;
            swappedOnce = true;
            ASSERT_TRUE(QFile::rename(c.at, c.at + ".moved"));
            ASSERT_EQ(::symlink(QFile::encodeName(c.target).constData(), QFile::encodeName(c.at).constData()), 0);
        });
        QString problem;
        const int fd = openPlainFile(res() + "learner/T0U01W01.Cav", O_WRONLY | O_TRUNC, &problem);
        EXPECT_TRUE(swappedOnce);
        EXPECT_LT(fd, 0);
        if (fd >= 0)
            ::close(fd);
        EXPECT_FALSE(problem.isEmpty());
        EXPECT_EQ(bytesOf(dir() + "outside/secret"), "root's secret");
        EXPECT_FALSE(QFileInfo::exists(dir() + "outside/T0U01W01.Cav"));
        SharedFolderDetail::setStepFunction({});
        ASSERT_TRUE(QFile::remove(c.at));
        ASSERT_TRUE(QFile::rename(c.at + ".moved", c.at));
    }
    // A held folder keeps being the one looked at: a swap after the open reaches nothing else.
    QString problem;
    const int held = openTrustedFolder(res() + "learner", &problem);
    ASSERT_GE(held, 0) << problem.toStdString();
    ASSERT_TRUE(QFile::rename(res() + "learner", res() + "learner.moved"));
    ASSERT_EQ(::symlink(QFile::encodeName(dir() + "outside").constData(), QFile::encodeName(res() + "learner").constData()), 0);
    const int fd = ::openat(held, "T0U01W01.Cav", O_RDONLY | O_NOFOLLOW);
    EXPECT_GE(fd, 0);
    char buf[32] = {};
    EXPECT_EQ(::read(fd, buf, sizeof buf - 1), 11);
    EXPECT_STREQ(buf, "her answers");
    ::close(fd);
    ::close(held);
}

} // namespace

// Many home folders may be passed through but not listed (0711): another machine user's saves and
// reads in an installation kept below one go through it as before.
TEST_F(SharedFolderTest, AFolderOneMayPassButNotListIsWalkedThrough)
{
    const passwd* nobody = ::getpwnam("nobody");
    if (::geteuid() != 0 || !nobody)
        GTEST_SKIP() << "a second machine user needs root and the user nobody";
    const QString home = dir() + "home/";
    const QString hers = home + "Res/hers/";
    QDir().mkpath(hers);
    for (const auto& [path, mode] : {std::pair{dir(), 0711}, {home, 0711}, {home + "Res", 01777}})
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode_t(mode)), 0);
    ASSERT_EQ(::chown(QFile::encodeName(hers).constData(), nobody->pw_uid, nobody->pw_gid), 0);
    addSharedFolder(home + "Res/");
    const QString file = hers + "T0U01W01.Cav";
    const int result = asMachineUser(nobody->pw_uid, nobody->pw_gid, [&file] {
        QString error;
        if (!writeFileAtomically(file, "her answers", &error))
            return 1;
        QByteArray bytes;
        if (!readPlainFile(file, &bytes) || bytes != "her answers")
            return 2;
        return 0;
    });
    EXPECT_EQ(result, 0) << "1: the save failed, 2: the read failed";
    EXPECT_EQ(bytesOf(file), "her answers");
}

// Each file step by path acts on the held folder: another user's link at the name is acted on as a
// link (removed as itself) or refused, never followed, so the file it points at keeps its bytes,
// mode and owner, nothing is made where it points, and a pipe at the name never holds a step.
TEST_F(SharedFolderTest, FileStepsByPathNeverReachThroughAnotherUsersLinkOrWaitOnAPipe)
{
    const int nobody = nobodyUid();
    if (nobody < 0)
        GTEST_SKIP() << "links of other machine users need root and the user nobody";
    addSharedFolder(res());
    const QString secret = dir() + "outside/secret";
    const QString missingTarget = dir() + "outside/not-there";
    const QString at = res() + "learner/a.wav";
    const QString mine = res() + "learner/mine.wav";
    enum class Planted { OthersLinkToSecret, OthersLinkToMissing, Pipe };
    enum class Step { Remove, RenameFrom, RenameTo, CopyFrom, CopyTo, SetMode, IsPlain };
    struct Case {
        Step step;
        bool ok; ///< the step reports success
    };
    // What each step may say: a removal of the name takes the link or pipe itself away (nothing is left
    // at the name, which is what was asked); every other step refuses.
    const Case cases[] = {
        {Step::Remove, true}, {Step::RenameFrom, false}, {Step::RenameTo, false}, {Step::CopyFrom, false},
        {Step::CopyTo, false}, {Step::SetMode, false},   {Step::IsPlain, false},
    };
    for (const Planted planted : {Planted::OthersLinkToSecret, Planted::OthersLinkToMissing, Planted::Pipe}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(::testing::Message() << "planted " << int(planted) << ", step " << int(c.step));
            QFile::remove(at);
            QFile::remove(missingTarget);
            writeFile("Res/learner/mine.wav", "her recording");
            if (planted == Planted::Pipe)
                ASSERT_EQ(::mkfifo(QFile::encodeName(at).constData(), 0666), 0);
            else
                link(planted == Planted::OthersLinkToSecret ? secret : missingTarget, at, nobody);
            QString problem;
            bool ok = false;
            switch (c.step) {
            case Step::Remove:
                ok = removeFile(at, &problem);
                EXPECT_FALSE(QFileInfo(at).exists() || QFileInfo(at).isSymLink()) << "the name itself went";
                break;
            case Step::RenameFrom:
                ok = renameFile(at, res() + "learner/b.wav", &problem);
                break;
            case Step::RenameTo:
                ok = renameFile(mine, at, &problem);
                EXPECT_EQ(bytesOf(mine), "her recording") << "hers stays where it was";
                break;
            case Step::CopyFrom:
                ok = copyFile(at, dir() + "outside/copy.wav", &problem);
                EXPECT_FALSE(QFileInfo::exists(dir() + "outside/copy.wav"));
                break;
            case Step::CopyTo:
                ok = copyFile(mine, at, &problem);
                break;
            case Step::SetMode:
                ok = setFileMode(at, 0666, &problem);
                break;
            case Step::IsPlain:
                ok = isPlainFile(at);
                break;
            }
            EXPECT_EQ(ok, c.ok) << problem.toStdString();
            if (!ok && c.step != Step::IsPlain)
                EXPECT_FALSE(problem.isEmpty()) << "a refusal says why";
            struct stat st {};
            ASSERT_EQ(::stat(QFile::encodeName(secret).constData(), &st), 0);
            EXPECT_EQ(bytesOf(secret), "root's secret");
            EXPECT_EQ(st.st_mode & 07777, 0600u);
            EXPECT_EQ(st.st_uid, ::geteuid());
            EXPECT_FALSE(QFileInfo::exists(missingTarget)) << "nothing made where a link points";
        }
    }
}

// A folder one may pass through but not list is never taken for an empty one; folders are made
// relative to the held folder above them, never through another user's link; a tree is removed
// without following a link inside it.
TEST_F(SharedFolderTest, FoldersAreListedMadeAndRemovedOnHeldFolders)
{
    addSharedFolder(res());
    writeFile("Res/learner/a.txt", "a");
    QList<QByteArray> names;
    QString problem;
    ASSERT_TRUE(listFolder(res() + "learner", &names, &problem)) << problem.toStdString();
    EXPECT_EQ(names, QList<QByteArray>{"a.txt"});

    EXPECT_TRUE(makeFolders(res() + "learner/Pronounce/deep", &problem)) << problem.toStdString();
    EXPECT_TRUE(QFileInfo(res() + "learner/Pronounce/deep").isDir());
    EXPECT_TRUE(makeFolders(res() + "learner/Pronounce/deep")) << "a folder that stands is no failure";

    const int nobody = nobodyUid();
    if (nobody < 0)
        GTEST_SKIP() << "the rest acts as another machine user: it needs root and the user nobody";
    // Another user's link where a folder is to be made, and inside a tree that is removed.
    QDir().mkpath(dir() + "outside/hers");
    writeFile("outside/hers/keep.txt", "keep");
    link(dir() + "outside/hers", res() + "learner/Linked", nobody);
    EXPECT_FALSE(makeFolders(res() + "learner/Linked/new", &problem));
    EXPECT_FALSE(QFileInfo::exists(dir() + "outside/hers/new")) << "nothing made where the link points";
    link(dir() + "outside/hers", res() + "learner/Pronounce/deep/link", nobody);
    EXPECT_TRUE(removeFolderTree(res() + "learner/Pronounce", &problem)) << problem.toStdString();
    EXPECT_FALSE(QFileInfo::exists(res() + "learner/Pronounce"));
    EXPECT_EQ(bytesOf(dir() + "outside/hers/keep.txt"), "keep") << "the link went, not what it named";

    // Passable, not listable, as another user sees it: the listing fails rather than coming back empty.
    ASSERT_EQ(::chmod(QFile::encodeName(dir()).constData(), 0755), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(res()).constData(), 0755), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(res() + "learner").constData(), 0711), 0);
    const QString folder = res() + "learner";
    const int seen = asMachineUser(uid_t(nobody), gid_t(nobody), [&folder] {
        QList<QByteArray> got;
        QString why;
        if (listFolder(folder, &got, &why))
            return 1;
        return why.isEmpty() ? 2 : 0;
    });
    EXPECT_EQ(seen, 0) << "1: listed as if empty or readable, 2: refused without a word, -1: not run as nobody";
    ::chmod(QFile::encodeName(res()).constData(), 01777);
}

// Taking back an empty folder a step made: only a real, empty folder goes; one that holds a file
// meanwhile stays whole, and another user's link at its name (or on its way) is neither followed
// nor removed.
TEST_F(SharedFolderTest, OnlyAnEmptyFolderOfItsOwnIsTakenBack)
{
    addSharedFolder(res());
    QDir().mkpath(res() + "empty");
    EXPECT_TRUE(removeEmptyFolder(res() + "empty"));
    EXPECT_FALSE(QFileInfo::exists(res() + "empty"));
    EXPECT_TRUE(removeEmptyFolder(res() + "empty")) << "nothing there: nothing stands afterwards";

    writeFile("Res/learner/T0U01W01.Cav", "her answers");
    QString problem;
    EXPECT_FALSE(removeEmptyFolder(res() + "learner", &problem));
    EXPECT_FALSE(problem.isEmpty());
    EXPECT_EQ(bytesOf(res() + "learner/T0U01W01.Cav"), "her answers") << "a folder with work in it stays whole";

    const int nobody = nobodyUid();
    if (nobody < 0)
        GTEST_SKIP() << "links of another machine user need root and the user nobody";
    QDir().mkpath(dir() + "outside/theirs");
    link(dir() + "outside/theirs", res() + "linked", nobody);
    EXPECT_FALSE(removeEmptyFolder(res() + "linked"));
    EXPECT_TRUE(QFileInfo(res() + "linked").isSymLink()) << "the link stays";
    EXPECT_TRUE(QFileInfo(dir() + "outside/theirs").isDir()) << "what it names stays";
    QDir().mkpath(dir() + "outside/theirs/inner");
    EXPECT_FALSE(removeEmptyFolder(res() + "linked/inner"));
    EXPECT_TRUE(QFileInfo(dir() + "outside/theirs/inner").isDir()) << "nothing is reached through the link";
}

// A folder everyone may write outside the shared folders (/tmp, a shared USB folder) keeps the rule
// of the kernel's protected_symlinks, also where that is switched off: another user's link there is
// neither read nor written through, the user's own and the folder owner's are followed.
TEST_F(SharedFolderTest, InAFolderEveryoneMayWriteOnlyTheUsersAndTheFolderOwnersLinksAreFollowed)
{
    const int nobody = nobodyUid();
    if (nobody < 0)
        GTEST_SKIP() << "links of other machine users need root and the user nobody";
    const QString tmp = dir() + "tmp/";
    QDir().mkpath(tmp + "mine");
    ASSERT_EQ(::chmod(QFile::encodeName(tmp).constData(), 01777), 0);
    writeFile("outside/hers", "her file");
    link(dir() + "outside/secret", tmp + "theirs", nobody);
    link(dir() + "outside", tmp + "theirs-folder", nobody);
    link(dir() + "outside/hers", tmp + "mine-link", -1);

    QByteArray bytes;
    QString problem;
    EXPECT_FALSE(readPlainFile(tmp + "theirs", &bytes, &problem));
    EXPECT_TRUE(problem.contains("theirs is a link another user of this computer made")) << problem.toStdString();
    EXPECT_EQ(pathTrust(tmp + "theirs"), PathTrust::OthersLink);
    EXPECT_FALSE(writeFileAtomically(tmp + "theirs", "written", &problem));
    EXPECT_FALSE(writeFileAtomically(tmp + "theirs-folder/secret", "written", &problem));
    EXPECT_FALSE(writeFileAtomically(tmp + "theirs-folder/new", "written", &problem));
    EXPECT_EQ(bytesOf(dir() + "outside/secret"), "root's secret");
    EXPECT_FALSE(QFileInfo::exists(dir() + "outside/new"));
    ASSERT_TRUE(writeFileAtomically(tmp + "mine-link", "written through her link", &problem)) << problem.toStdString();
    EXPECT_EQ(bytesOf(dir() + "outside/hers"), "written through her link");
    // The folder's owner's link is followed too: a folder of nobody's that everyone may write.
    QDir().mkpath(dir() + "usb");
    ASSERT_EQ(::chmod(QFile::encodeName(dir() + "usb").constData(), 01777), 0);
    ASSERT_EQ(::chown(QFile::encodeName(dir() + "usb").constData(), uid_t(nobody), gid_t(-1)), 0);
    link(dir() + "outside/hers", dir() + "usb/owners-link", nobody);
    EXPECT_TRUE(readPlainFile(dir() + "usb/owners-link", &bytes, &problem)) << problem.toStdString();
}

// The rule below a folder is the one its walk was in: a learner's folder that is her own link to a
// folder elsewhere stays under the rule of the shared folder her link stands in.
TEST_F(SharedFolderTest, TheRuleBelowHerFolderLinkedElsewhereIsTheSharedFolders)
{
    QDir().mkpath(dir() + "disk/moved");
    link(dir() + "disk/moved", res() + "moved", -1);
    addSharedFolder(res());
    struct stat resStat {};
    ASSERT_EQ(::stat(QFile::encodeName(res()).constData(), &resStat), 0);
    const struct {
        const char* what;
        QString folder;
        bool shared;
    } cases[] = {
        {"her folder in the shared folder", res() + "learner", true},
        {"her folder her link to a folder elsewhere", res() + "moved", true},
        {"the folder elsewhere reached by its own path", dir() + "disk/moved", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        bool shared = !c.shared;
        uid_t owner = 1;
        QString problem;
        const int fd = openTrustedFolderUnderRule(c.folder, &shared, &owner, &problem);
        ASSERT_GE(fd, 0) << problem.toStdString();
        ::close(fd);
        EXPECT_EQ(shared, c.shared);
        if (c.shared)
            EXPECT_EQ(owner, resStat.st_uid);
    }
}
