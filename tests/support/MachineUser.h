#pragma once
// Checks that must be made as another machine user (root hands her the files first).
#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <functional>

#include <grp.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

/// Runs `check` in a forked child as the machine user `uid` (group `gid`, no other groups) and
/// returns what it returns (-1 when the child could not become that user or did not end).
inline int asMachineUser(uid_t uid, gid_t gid, const std::function<int()>& check)
{
    const pid_t child = ::fork();
    if (child == 0) {
        if (::setgroups(0, nullptr) != 0 || ::setresgid(gid, gid, gid) != 0 || ::setresuid(uid, uid, uid) != 0)
            ::_exit(255);
        ::_exit(check());
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) == 255)
        return -1;
    return WEXITSTATUS(status);
}

/// True when the machine user `uid` runs a process now (any of its user ids).
inline bool runsAProcess(uid_t uid)
{
    const QDir proc(QStringLiteral("/proc"));
    for (const QString& pid : proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile status(proc.filePath(pid + QStringLiteral("/status")));
        if (!pid.toInt() || !status.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("Uid:") && line.mid(4).simplified().split(' ').contains(QByteArray::number(uid)))
                return true;
    }
    return false;
}

/// Waits, within `boundMs`, until the process `pid` runs the program `program` (its executable's
/// file name) as the machine user `uid`: a program started through setpriv is first setpriv, then
/// that user's setpriv, and only then her program, which a busy machine may take seconds to reach.
inline bool waitUntilRunsAs(qint64 pid, uid_t uid, const QByteArray& program, int boundMs = 60000)
{
    const QByteArray proc = "/proc/" + QByteArray::number(pid);
    for (int waited = 0; waited < boundMs; waited += 20) {
        char target[4096];
        const ssize_t n = ::readlink((proc + "/exe").constData(), target, sizeof target - 1);
        QFile status(QString::fromLatin1(proc + "/status"));
        if (n > 0 && status.open(QIODevice::ReadOnly)) {
            const QByteArray exe(target, int(n));
            bool hers = false;
            for (const QByteArray& line : status.readAll().split('\n'))
                if (line.startsWith("Uid:"))
                    hers = !line.mid(4).simplified().split(' ').isEmpty()
                           && line.mid(4).simplified().split(' ').first() == QByteArray::number(uid);
            if (hers && exe.mid(exe.lastIndexOf('/') + 1) == program)
                return true;
        }
        ::usleep(20000);
    }
    return false;
}

/// A machine user of Debian's base accounts that one test alone acts as, for a check that needs her to
/// run nothing (a lock left behind by her ended program): "nobody" is taken by many tests running
/// beside it, which start her processes at any moment. Each such test names its own account here
/// and no other test acts as it:
///   "games": LockFileTest's unreadable lock of another user;
///   "news":  LearnerRecordsTest's lock of the learners' files.
/// nullptr when this run may not act as another user (not root) or the account is not here.
inline const passwd* quietMachineUser(const char* name)
{
    const passwd* user = ::getpwnam(name);
    return ::geteuid() == 0 && user && user->pw_uid != 0 ? user : nullptr;
}

/// The machine user `name`, when this run may start this very test program as her through runuser
/// (root, runuser there, and a program she may run); else nullptr, and the test skips.
inline const passwd* userWhoMayRunThisProgram(const char* name)
{
    const passwd* user = ::getpwnam(name);
    if (::geteuid() != 0 || !user || QStandardPaths::findExecutable(QStringLiteral("runuser")).isEmpty()
        || QProcess::execute(QStringLiteral("runuser"), {QStringLiteral("-u"), QString::fromLocal8Bit(name), QStringLiteral("--"),
                                                         QStringLiteral("test"), QStringLiteral("-x"),
                                                         QCoreApplication::applicationFilePath()})
               != 0)
        return nullptr;
    return ::getpwnam(name);
}

/// The machine user "nobody", when this run may hand files to her (root); else -1.
inline int nobodyUid()
{
    const passwd* nobody = ::getpwnam("nobody");
    return ::geteuid() == 0 && nobody ? int(nobody->pw_uid) : -1;
}
