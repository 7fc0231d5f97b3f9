#pragma once
// The installation's learner files ("Users.inf", "UsersPass.inf", "UserAccount.inf" in the learners'
// folder) are shared by every copy of the program that runs on the installation, one per home. A
// change of one of them reads the file afresh and writes it while this lock is held, so that what
// another copy changed in between is never written over. One lock file, "Learners.lock" beside the
// files, stands for all three.
#include <QString>

#include <memory>

namespace Platform {
class LockFile;
}

namespace Records {

class LearnerFilesLock {
public:
    /// How long a change waits for another copy's change to end.
    static constexpr int kWaitMs = 10000;

    /// Takes the lock, waiting up to kWaitMs for another copy of this user's; the windows stay drawn
    /// meanwhile and an end signal ends the program at once (the learner's clicks wait). Held by
    /// another user of this computer, whose program is not waited out in a moment, or blocked by
    /// something at the lock's name that is no lock file, it is refused at once, and problem() says
    /// why and who can clear it. Taken again while this program holds it, it is held at once (a
    /// change may call another that takes it).
    LearnerFilesLock();
    ~LearnerFilesLock();
    LearnerFilesLock(const LearnerFilesLock&) = delete;
    LearnerFilesLock& operator=(const LearnerFilesLock&) = delete;

    bool held() const { return m_held; }
    /// Why the lock is not held, for the learner; empty when it is.
    QString problem() const { return m_problem; }

    /// The lock file's full path: "Learners.lock" in the folder of "Users.inf".
    static QString path();

private:
    std::unique_ptr<Platform::LockFile> m_lock;
    bool m_held = false;
    bool m_outer = false;
    QString m_problem;
};

} // namespace Records
