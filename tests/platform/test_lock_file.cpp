#include "TestEnv.h"
#include "platform/LockFile.h"

#include <QCoreApplication>
#include <QDateTime>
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

    // A file nobody has filled in yet (a program between making and writing it) is not stale
    // when age does not count, and neither is a dead program's file while someone holds it.
    QFile::remove(path);
    QFile(path).open(QIODevice::WriteOnly);
    LockFile lock(path);
    lock.setStaleLockTime(0);
    EXPECT_FALSE(lock.tryLock(0));
    QFile::remove(path);
    leaveLock(gone, "quenda", boot);
    const int held = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
    EXPECT_FALSE(lock.tryLock(0));
    ::close(held);
    EXPECT_TRUE(lock.tryLock(0));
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
