#include "TestEnv.h"
#include "FullDisk.h"
#include "platform/LockFile.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QSysInfo>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

using Platform::LockFile;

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
// a folder others may write) is one; another user's unreadable lock is the other.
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
    EXPECT_TRUE(QFileInfo(path).isSymLink()) << "the link stays";
    EXPECT_TRUE(QFileInfo(dir() + "x.lock").isFile()) << "and what it names";
    if (::geteuid() != 0) {
        // Unreadable to this user, as another user's lock is with a strict umask.
        QFile::remove(path);
        QFile::copy(dir() + "x.lock", path);
        QFile::setPermissions(path, QFileDevice::WriteOwner);
        EXPECT_FALSE(lock.tryLock(0));
        EXPECT_TRUE(QFileInfo(path).isFile());
    }
}
