#include "EndsWithin.h"
#include "MachineUser.h"
#include "TestEnv.h"
#include "FullDisk.h"
#include "platform/LockFile.h"
#include "platform/SharedFolder.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QSysInfo>
#include <QDir>
#include <QThread>

#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <grp.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

using Platform::LockFile;
using Platform::PathTrust;

namespace {

/// A user id that has no account and runs no process here.
uid_t unusedUid()
{
    for (uid_t uid = 47001;; ++uid)
        if (!::getpwuid(uid) && !runsAProcess(uid))
            return uid;
}

} // namespace

class LockFileTest : public QuendaTest {
protected:
    /// A lock file as a program would leave it: pid, program, host, machine, boot.
    void leaveLock(qint64 pid, const QByteArray& program, const QByteArray& boot)
    {
        QFile f(dir() + "x.lock");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray::number(pid) + '\n' + program + '\n' + QSysInfo::machineHostName().toUtf8() + '\n'
                + QSysInfo::machineUniqueId() + '\n' + boot + '\n');
    }
    static qint64 endedPidOf(QProcess& p)
    {
        p.start(QStringLiteral("true"), {});
        p.waitForStarted();
        const qint64 pid = p.processId();
        p.waitForFinished();
        return pid;
    }
};

TEST_F(LockFileTest, ProgramsOnQLockFileAndOnThisLockSeeEachOthersLocks)
{
    const QString path = dir() + "x.lock";
    LockFile ours(path);
    ours.setStaleLockTime(0);
    ASSERT_TRUE(ours.tryLock(0));
    EXPECT_TRUE(QFile::exists(path));
    QLockFile theirs(path);
    theirs.setStaleLockTime(0);
    EXPECT_FALSE(theirs.tryLock(0)) << "a running program's lock is never taken for a stale one";
    LockFile second(path);
    second.setStaleLockTime(0);
    EXPECT_FALSE(second.tryLock(0));
    EXPECT_FALSE(second.tryLock(150)) << "waiting does not help while the holder keeps it";
    ours.unlock();
    EXPECT_FALSE(QFile::exists(path)) << "the lock file goes with the lock";

    ASSERT_TRUE(theirs.tryLock(0));
    EXPECT_FALSE(second.tryLock(0));
    theirs.unlock();
    EXPECT_TRUE(second.tryLock(0));
    second.unlock();
    {
        LockFile scoped(path);
        ASSERT_TRUE(scoped.tryLock(0));
    }
    EXPECT_FALSE(QFile::exists(path)) << "released when it goes out of scope";
}

TEST_F(LockFileTest, LocksLeftBehindAreTakenAndLiveOnesAreNot)
{
    const QString path = dir() + "x.lock";
    const QByteArray boot = QSysInfo::bootUniqueId();
    const QByteArray me = QFileInfo(QCoreApplication::applicationFilePath()).fileName().toUtf8();
    QProcess ended;
    const qint64 gone = endedPidOf(ended);
    ASSERT_GT(gone, 0);
    const struct {
        const char* what;
        qint64 pid;
        QByteArray program;
        QByteArray boot;
        bool taken;
    } cases[] = {
        {"its program has ended", gone, "quenda", boot, true},
        {"left from an earlier start of the machine", ::getpid(), me, "another-boot", true},
        {"its number now belongs to another program", ::getpid(), "some-other-program", boot, true},
        {"its program runs", ::getpid(), me, boot, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(path);
        leaveLock(c.pid, c.program, c.boot);
        LockFile lock(path);
        lock.setStaleLockTime(0);
        EXPECT_EQ(lock.tryLock(0), c.taken);
        if (c.taken) {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_EQ(f.readLine().trimmed(), QByteArray::number(qint64(::getpid()))) << "the file now names us";
        }
    }

    // A file that names no program (its maker was killed between making and filling it) is
    // stale once nobody holds it; one made just now is given a second to be filled in.
    for (const QByteArray& bytes : {QByteArray(), QByteArray("\x01\x02 not a lock")}) {
        QFile::remove(path);
        {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        }
        QElapsedTimer waited;
        waited.start();
        LockFile fresh(path);
        fresh.setStaleLockTime(0);
        EXPECT_TRUE(fresh.tryLock(0));
        EXPECT_GE(waited.elapsed(), 900) << "its maker may still be filling it in";
        fresh.unlock();
    }
    QFile::remove(path);
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-60), QFileDevice::FileModificationTime));
    }
    QElapsedTimer waited;
    waited.start();
    LockFile lock(path);
    lock.setStaleLockTime(0);
    EXPECT_TRUE(lock.tryLock(0)) << "an empty file left by an earlier run";
    EXPECT_LT(waited.elapsed(), 500);
    lock.unlock();

    // A file being filled in by its maker, who holds it, is not taken.
    {
        const int maker = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        ASSERT_GE(maker, 0);
        ASSERT_EQ(::flock(maker, LOCK_EX | LOCK_NB), 0);
        EXPECT_FALSE(lock.tryLock(0));
        EXPECT_FALSE(lock.unwritable());
        ::close(maker);
    }

    // A dead program's file is not taken while someone holds it.
    QFile::remove(path);
    leaveLock(gone, "quenda", boot);
    const int held = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
    EXPECT_FALSE(lock.tryLock(0));
    ::close(held);
    EXPECT_TRUE(lock.tryLock(0));
}

TEST_F(LockFileTest, LocksOfOtherMachinesAreStaleOnlyWhenAsked)
{
    const QString path = dir() + "x.lock";
    const QByteArray other = QByteArray::number(qint64(::getpid())) + "\nquenda\nother-box\n"
                             + "0123456789abcdef0123456789abcdef\nother-boot\n";
    for (const bool stale : {false, true}) {
        SCOPED_TRACE(stale ? "other machines' locks stale" : "other machines' locks held");
        {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(other);
        }
        LockFile lock(path);
        lock.setStaleLockTime(0);
        lock.setOtherMachinesStale(stale);
        EXPECT_EQ(lock.tryLock(0), stale);
        EXPECT_FALSE(lock.unwritable());
        lock.unlock();
        QFile::remove(path);
    }
}

TEST_F(LockFileTest, ALockThatCannotBeWrittenSaysWhy)
{
    const QString path = dir() + "x.lock";
    {
        FullDisk full(16);
        LockFile lock(path);
        EXPECT_FALSE(lock.tryLock(0));
        EXPECT_TRUE(lock.unwritable());
        EXPECT_FALSE(lock.errorString().isEmpty());
    }
    EXPECT_FALSE(QFile::exists(path)) << "no half-written lock is left";
    LockFile missing(dir() + "no-such-folder/x.lock");
    EXPECT_FALSE(missing.tryLock(0));
    EXPECT_TRUE(missing.unwritable());
}

TEST_F(LockFileTest, AnOldLockIsStaleOnlyWhenAgeCounts)
{
    const QString path = dir() + "x.lock";
    const QByteArray me = QFileInfo(QCoreApplication::applicationFilePath()).fileName().toUtf8();
    leaveLock(::getpid(), me, QSysInfo::bootUniqueId());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-120), QFileDevice::FileModificationTime));
    f.close();
    LockFile never(path);
    never.setStaleLockTime(0);
    EXPECT_FALSE(never.tryLock(0));
    LockFile byAge(path); // 30 seconds, as QLockFile
    EXPECT_TRUE(byAge.tryLock(0));
}

// A lock file this user cannot open may be a running program's that she cannot check: it counts as
// held and is never removed, though what it names has ended. A link in the lock's place (planted in
// a folder others may write) is one; another user's unreadable lock, while its maker runs a process,
// is the other (held by her, by name).
TEST_F(LockFileTest, ALockThatCannotBeOpenedIsHeldAndNeverRemoved)
{
    QProcess ended;
    const qint64 gone = endedPidOf(ended);
    ASSERT_GT(gone, 0);
    leaveLock(gone, "quenda", QSysInfo::bootUniqueId());
    const QString path = dir() + "linked.lock";
    ASSERT_TRUE(QFile::link(dir() + "x.lock", path));
    LockFile lock(path);
    lock.setStaleLockTime(0);
    EXPECT_FALSE(lock.tryLock(0));
    EXPECT_NE(lock.obstacle(), PathTrust::Usable) << "no lock stands there: waiting would not clear it";
    EXPECT_TRUE(QFileInfo(path).isSymLink()) << "the link stays";
    EXPECT_TRUE(QFileInfo(dir() + "x.lock").isFile()) << "and what it names";

    // Another user's lock, unreadable to the user who meets it (made under a strict umask), whose
    // maker runs a process: root's (this test's own), met by "nobody".
    const passwd* nobody = ::getpwnam("nobody");
    if (::geteuid() != 0 || !nobody)
        GTEST_SKIP() << "meeting another machine user's lock needs root and the user \"nobody\"";
    QFile::remove(path);
    ASSERT_TRUE(QFile::copy(dir() + "x.lock", path));
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0600), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(dir()).constData(), 0777), 0);
    const int seen = asMachineUser(nobody->pw_uid, nobody->pw_gid, [&path] {
        if (::access(QFile::encodeName(path).constData(), R_OK) == 0)
            return 2; // not unreadable to her: the check would prove nothing
        LockFile theirs(path);
        theirs.setStaleLockTime(0);
        const bool taken = theirs.tryLock(0);
        const LockFile::Holder holder = theirs.holder();
        return taken ? 3 : holder.otherUser && holder.name == QStringLiteral("root") && !holder.leftBehind ? 0 : 4;
    });
    EXPECT_EQ(seen, 0) << "2: she could read it, 3: taken, 4: its holder not named";
    EXPECT_TRUE(QFileInfo(path).isFile()) << "never removed";
}

// A lock made under a strict umask is readable by every other user all the same: they must judge it.
// One an older copy left unreadable to others is judged by its maker: while she runs no process at
// all on this machine its program has ended, and it is taken (or, in a sticky folder where only she
// may remove it, said to be left behind, by her name); while she runs one it is hers, held.
TEST_F(LockFileTest, AnotherUsersUnreadableLockIsJudgedByItsMakersProcesses)
{
    const QString path = dir() + "shared/x.lock";
    ASSERT_TRUE(QDir().mkpath(dir() + "shared"));
    {
        const mode_t mask = ::umask(077);
        LockFile made(path);
        EXPECT_TRUE(made.tryLock(0));
        ::umask(mask);
        EXPECT_EQ(QFileInfo(path).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
                  QFileDevice::ReadGroup | QFileDevice::ReadOther);
    }
    // Her account is this test's alone (quietMachineUser), so whether she runs a process is
    // decided here, not by the tests running beside it.
    const passwd* maker = quietMachineUser("games");
    if (!maker)
        GTEST_SKIP() << "handing a lock to another machine user needs root and the user \"games\"";
    if (runsAProcess(maker->pw_uid))
        GTEST_SKIP() << "the user \"games\" runs a process on this machine, so her lock's program cannot be gone";
    const QString makerName = QString::fromLocal8Bit(maker->pw_name);
    const uid_t third = unusedUid(); // who meets the lock: neither its maker nor root
    QProcess ended;
    const qint64 gone = endedPidOf(ended);
    ASSERT_EQ(::chmod(QFile::encodeName(dir()).constData(), 0755), 0);
    const struct {
        const char* what;
        mode_t folder;
        bool makerRuns;
        int expected; ///< 0 taken, 1 held by her, 2 left behind by her
    } cases[] = {
        {"its maker runs nothing", 0777, false, 0},
        {"its maker runs nothing, in a sticky folder", 01777, false, 2},
        {"its maker runs a process", 0777, true, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(path);
        {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(QByteArray::number(gone) + "\nquenda\n" + QSysInfo::machineHostName().toUtf8() + "\n");
        }
        ASSERT_EQ(::chown(QFile::encodeName(path).constData(), maker->pw_uid, maker->pw_gid), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0600), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(dir() + "shared").constData(), c.folder), 0);
        QProcess running;
        if (c.makerRuns) {
            running.setProgram(QStringLiteral("setpriv"));
            running.setArguments({QStringLiteral("--reuid=%1").arg(maker->pw_uid), QStringLiteral("--regid=%1").arg(maker->pw_gid),
                                  QStringLiteral("--clear-groups"), QStringLiteral("sleep"), QStringLiteral("30")});
            running.start();
            ASSERT_TRUE(running.waitForStarted());
            ASSERT_TRUE(waitUntilRunsAs(running.processId(), maker->pw_uid, "sleep"));
        }
        const int seen = asMachineUser(third, third, [&path, &makerName] {
            LockFile met(path);
            met.setStaleLockTime(0);
            if (met.tryLock(0))
                return QFileInfo(path).permissions() & QFileDevice::ReadOther ? 0 : 9;
            const LockFile::Holder holder = met.holder();
            if (!holder.otherUser || holder.name != makerName || met.unwritable())
                return 8;
            return holder.leftBehind ? 2 : 1;
        });
        if (c.makerRuns) {
            running.kill();
            running.waitForFinished();
        }
        EXPECT_EQ(seen, c.expected) << "8: its holder not named, 9: taken but unreadable to others";
        if (c.expected != 0)
            EXPECT_EQ(QFileInfo(path).ownerId(), maker->pw_uid) << "her lock stays";
    }
}

// What is no lock file at a lock's name (planted in a folder others may write) never holds the
// program: it is looked at, never opened (a pipe's open would wait for a writer for ever, a device's
// may act on it), and never waited on. What this user made there is hers to clear away (anything but
// a link or a folder that holds something), and the lock is taken; anything else stays and the
// lock is refused at once with why (its obstacle), also another user's link on the way to the
// folder of a shared one. Each try runs in a child with a bound, so that a hang fails the test.
TEST_F(LockFileTest, WhatIsNoLockFileAtItsNameIsClearedWhenOursOrRefusedAtOnce)
{
    const int nobody = nobodyUid();
    enum class Thing { Pipe, EmptyFolder, FullFolder, Device, LinkAtTheName, LinkOnTheWay };
    const struct {
        const char* what;
        Thing thing;
        bool others; ///< made by another user ("nobody")
        PathTrust obstacle; ///< Usable: the lock is taken
    } cases[] = {
        {"my pipe", Thing::Pipe, false, PathTrust::Usable},
        {"my empty folder", Thing::EmptyFolder, false, PathTrust::Usable},
        {"my device", Thing::Device, false, PathTrust::Usable},
        {"my folder holding a file", Thing::FullFolder, false, PathTrust::NotPlainFile},
        {"another user's pipe", Thing::Pipe, true, PathTrust::NotPlainFile},
        {"another user's empty folder", Thing::EmptyFolder, true, PathTrust::NotPlainFile},
        {"another user's device", Thing::Device, true, PathTrust::NotPlainFile},
        {"another user's link at the name, in a shared folder", Thing::LinkAtTheName, true, PathTrust::OthersLink},
        {"another user's link on the way, in a shared folder", Thing::LinkOnTheWay, true, PathTrust::OthersLink},
    };
    QStringList skipped;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if ((c.others || c.thing == Thing::Device) && nobody < 0) {
            skipped << c.what;
            continue;
        }
        const QString shared = dir() + "shared/";
        ASSERT_TRUE(QDir(shared).removeRecursively() && QDir().mkpath(shared + "sub") && QDir().mkpath(dir() + "elsewhere"));
        ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), 01777), 0);
        const QString path = (c.thing == Thing::LinkOnTheWay ? shared + "linked/" : shared) + "x.lock";
        const QByteArray name = QFile::encodeName(c.thing == Thing::LinkOnTheWay ? shared + "linked" : path);
        switch (c.thing) {
        case Thing::Pipe:
            ASSERT_EQ(::mkfifo(name.constData(), 0666), 0);
            break;
        case Thing::EmptyFolder:
            ASSERT_EQ(::mkdir(name.constData(), 0777), 0);
            break;
        case Thing::FullFolder:
            ASSERT_EQ(::mkdir(name.constData(), 0777), 0);
            writeFile("shared/x.lock/kept", "kept");
            break;
        case Thing::Device:
            if (::mknod(name.constData(), S_IFCHR | 0666, makedev(1, 3)) != 0) {
                skipped << c.what; // no right to make a device here (a container)
                continue;
            }
            break;
        case Thing::LinkAtTheName:
            ASSERT_EQ(::symlink(QFile::encodeName(dir() + "elsewhere/x.lock").constData(), name.constData()), 0);
            break;
        case Thing::LinkOnTheWay:
            ASSERT_EQ(::symlink(QFile::encodeName(dir() + "elsewhere").constData(), name.constData()), 0);
            break;
        }
        if (c.others)
            ASSERT_EQ(::lchown(name.constData(), uid_t(nobody), gid_t(-1)), 0);
        struct stat before {};
        ASSERT_EQ(::lstat(name.constData(), &before), 0);
        Platform::addSharedFolder(shared);
        // A long time-out: a refusal does not wait for it, and a wait fails the bound.
        const int seen = endsWithin(30, [&path] {
            ::umask(077);
            LockFile lock(path);
            lock.setStaleLockTime(0);
            if (lock.tryLock(120000)) {
                struct stat st {};
                return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode)
                               && (st.st_mode & 07777) == 0644
                           ? 100
                           : 101;
            }
            return lock.unwritable() || !lock.holder().name.isEmpty() ? 102 : int(lock.obstacle());
        });
        Platform::clearSharedFolders();
        ASSERT_NE(seen, kStillRunning) << "the lock's try still ran after 30 s";
        if (c.obstacle == PathTrust::Usable) {
            EXPECT_EQ(seen, 100) << "101: its lock file not a plain 0644 file";
            struct stat after {};
            EXPECT_NE(::lstat(name.constData(), &after), 0) << "cleared away, and the lock gone with its holder";
        } else {
            EXPECT_EQ(seen, int(c.obstacle)) << "100: taken, 102: said to be held or unwritable";
            struct stat after {};
            ASSERT_EQ(::lstat(name.constData(), &after), 0) << "it stays";
            EXPECT_EQ(after.st_ino, before.st_ino);
            EXPECT_EQ(after.st_mode, before.st_mode);
            EXPECT_TRUE(QDir(dir() + "elsewhere").isEmpty()) << "nothing made at a link's target";
        }
    }
    if (!skipped.isEmpty())
        GTEST_SKIP() << "not checked (needs root and the user \"nobody\", or the right to make a device): "
                     << skipped.join(", ").toStdString();
}

// The notes of ended runs are plain files: a pipe or another user's link at a note's name in a
// shared folder is passed over, never opened nor acted on, and the listing never holds.
TEST_F(LockFileTest, OnlyPlainNotesOfEndedRunsAreActedOn)
{
    const QString folder = dir() + "notes";
    writeFile("notes/a.json", "{}");
    writeFile("notes/.hidden.json", "{}");
    writeFile("notes/other.txt", "x");
    ASSERT_EQ(::mkfifo(QFile::encodeName(folder + "/b.json").constData(), 0666), 0);
    const int nobody = nobodyUid();
    if (nobody >= 0) {
        writeFile("outside.json", "{}");
        const QByteArray link = QFile::encodeName(folder + "/c.json");
        ASSERT_EQ(::symlink(QFile::encodeName(dir() + "outside.json").constData(), link.constData()), 0);
        ASSERT_EQ(::lchown(link.constData(), uid_t(nobody), gid_t(-1)), 0);
    }
    Platform::addSharedFolder(folder);
    const int seen = endsWithin(30, [&folder] {
        QStringList met;
        const int dealt = Platform::forEachNoteOfAnEndedRun(folder, [&met](const QString& note) {
            met << QFileInfo(note).fileName();
            return true;
        });
        return dealt == 2 && met == QStringList{".hidden.json", "a.json"} ? 0 : 1;
    });
    Platform::clearSharedFolders();
    EXPECT_EQ(seen, 0) << "1: acted on another than the plain notes, -2: still running after 30 s";
    EXPECT_FALSE(QFileInfo::exists(folder + "/b.json.lock")) << "no lock taken for the pipe";
    EXPECT_FALSE(QFileInfo::exists(folder + "/a.json.lock")) << "each note's lock goes with its turn";
}
