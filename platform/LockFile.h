#pragma once
// A lock file that other programs of ours (the launcher, a second start, a program built on
// QLockFile) honour: the same file, the same content and the same rules as QLockFile, so that
// either sees the other's lock. Unlike QLockFile it does not wait for the lock file to reach the
// disk: the file holds no data worth keeping (a crash releases its lock in any case), and that wait
// is a journal commit of the file system on every start of the program with a fresh home.
#include "platform/SharedFolder.h"

#include <QByteArray>
#include <QString>

#include <functional>

struct stat;

namespace Platform {

class LockFile {
public:
    explicit LockFile(QString path);
    ~LockFile();
    LockFile(const LockFile&) = delete;
    LockFile& operator=(const LockFile&) = delete;

    /// A lock older than this many milliseconds is taken as left behind even when its program
    /// still runs; 0 never by age (QLockFile's default is 30 seconds).
    void setStaleLockTime(int ms) { m_staleMs = ms; }
    /// True: a lock that names another machine is taken as left behind (a home shared by two
    /// machines, whose program ends without removing its lock only when killed, or whose other
    /// machine's copy is none of this machine's business). False (the default): it counts as held.
    void setOtherMachinesStale(bool stale) { m_otherMachinesStale = stale; }
    /// Takes the lock, waiting up to `timeoutMs` for its holder to release it (0: one try). A lock
    /// whose program has ended is removed and taken, and so is a file that names no program (empty
    /// or garbled: its program died between making and filling it) once nobody holds it; such a
    /// file made within the last second is waited for that long, whatever the time-out, since its
    /// maker may still be filling it. A link in the lock's place counts as held and is never
    /// removed. Another user's lock file that this user may not read is left behind only when its
    /// maker runs no process on this machine (told from every process's user ids, on a local disk);
    /// where that cannot be told it counts as held, by her (holder()). The file is made readable by
    /// every user, whatever the umask, so that others can judge it.
    /// The folder is reached as the shared-folder layer allows (trusted links only) and held; the
    /// lock's own name is never followed, and nothing there is opened that would block: what is no
    /// plain file at the name (a pipe, a device, a folder) is this user's to remove when she made
    /// it (an empty folder, anything but a link), and is removed and the lock taken; anything else
    /// stays and the lock is refused at once (obstacle()).
    bool tryLock(int timeoutMs = 0);
    void unlock();
    bool isLocked() const { return m_fd >= 0; }
    QString fileName() const { return m_path; }
    /// After a failed tryLock: true when the lock file could not be made or written at all (a full
    /// or read-only disk), as opposed to another program holding it; errorString() says why.
    bool unwritable() const { return !m_error.isEmpty(); }
    QString errorString() const { return m_error; }
    /// After a failed tryLock, who holds the lock when it is another machine user's file: her login
    /// name (empty when she has no account now), and whether her program has ended and left it
    /// behind where this user may not remove it (a sticky folder).
    struct Holder {
        bool otherUser = false;
        QString name;
        bool leftBehind = false;
    };
    Holder holder() const { return m_holder; }
    /// After a failed tryLock: why something that is no lock file, and stays, stands in the lock's
    /// place (a link at the name or on the way to it that another user made, a pipe, a device or a
    /// folder), as leftAloneReason words it; Usable when nothing such stood in the way. Waiting does
    /// not remove it: whoever looks after the computer does.
    PathTrust obstacle() const { return m_obstacle; }
    /// How a wait between two tries passes (`ms` at most); returning false ends the waiting, and
    /// tryLock fails as it stands (holder() says by whom). By default the thread sleeps: a caller on
    /// the thread that draws the windows passes one that keeps them drawn and the program's signals
    /// taken up.
    void setPause(std::function<bool(int ms)> pause) { m_pause = std::move(pause); }

private:
    enum class Attempt { Locked, Held, Failed };
    enum class Stale { Removed, Held, Young, Failed, Obstacle };
    bool holdFolder();
    void releaseFolder();
    Attempt tryOnce();
    Stale removeIfStale();
    Stale removeNoLockFile(const struct stat& st);
    bool removeLeftBehind(const struct stat& st);
    bool pause(qint64 ms);

    QString m_path;
    QString m_error;
    int m_staleMs = 30000;
    bool m_otherMachinesStale = false;
    int m_fd = -1;
    int m_folder = -1;  ///< the lock's folder, held while it is tried and while the lock is held
    QByteArray m_leaf;  ///< the lock's name in it
    Holder m_holder;
    PathTrust m_obstacle = PathTrust::Usable;
    std::function<bool(int ms)> m_pause;
};

/// Runs `act` on every note ("*.json", or the names `pattern` matches, hidden ones too; plain files
/// only, the folder listed as the shared-folder layer reaches it) in `folder`
/// whose run has ended, that is whose "<note>.lock" nobody holds, holding that lock meanwhile so
/// that a second start leaves it alone. `act` returns false for a note it cannot read (kept for a
/// person to look at). A note for which `mayLock` (when given) returns false is passed over, its lock
/// untouched. Returns how many notes it dealt with.
int forEachNoteOfAnEndedRun(const QString& folder, const std::function<bool(const QString& note)>& act,
                            const QString& pattern = QStringLiteral("*.json"),
                            const std::function<bool(const QString& note)>& mayLock = {});

} // namespace Platform
