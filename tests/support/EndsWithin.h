#pragma once
// A check that might hang (an open of a pipe, a wait on a lock) runs in a forked child with a
// generous bound: a regression fails the test instead of holding the whole run.
#include <QDeadlineTimer>
#include <QThread>

#include <csignal>
#include <functional>

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

/// What endsWithin returns for a child that had not ended in time (it is killed then).
constexpr int kStillRunning = -2;

/// Runs `check` in a forked child and returns what it returns (0 to 254); kStillRunning when it had
/// not ended within `seconds`, -1 when it could not be run or did not end by itself (killed by a
/// signal). With `uid` >= 0 the child first becomes that machine user (group `gid`, no other groups).
inline int endsWithin(int seconds, const std::function<int()>& check, int uid = -1, int gid = -1)
{
    const pid_t child = ::fork();
    if (child == 0) {
        if (uid >= 0
            && (::setgroups(0, nullptr) != 0 || ::setresgid(gid_t(gid), gid_t(gid), gid_t(gid)) != 0
                || ::setresuid(uid_t(uid), uid_t(uid), uid_t(uid)) != 0))
            ::_exit(255);
        ::_exit(check());
    }
    if (child < 0)
        return -1;
    int status = 0;
    for (QDeadlineTimer deadline(seconds * 1000); !deadline.hasExpired();) {
        const pid_t done = ::waitpid(child, &status, WNOHANG);
        if (done == child)
            return WIFEXITED(status) && WEXITSTATUS(status) != 255 ? WEXITSTATUS(status) : -1;
        if (done < 0)
            return -1;
        QThread::msleep(20);
    }
    ::kill(child, SIGKILL);
    ::waitpid(child, &status, 0);
    return kStillRunning;
}
