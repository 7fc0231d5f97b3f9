#pragma once
// Checks that must be made as another machine user (root hands her the files first).
#include <functional>

#include <grp.h>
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
