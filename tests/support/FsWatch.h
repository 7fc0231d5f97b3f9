#pragma once
// Watches folders (and every folder made below them while it watches) with inotify, and notes each
// name below them that is made, opened, written, renamed, removed or changed in mode: what a road of
// the program touches there, found by watching instead of by reading the code. Links are never
// followed: a folder reached through a link is not watched.
#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

class FsWatch {
public:
    /// What was done to a name (several may be).
    enum What : unsigned {
        Made = 1,
        Opened = 2,
        Written = 4,
        Renamed = 8, ///< renamed from or to this name
        Removed = 16,
        ModeChanged = 32,
    };
    struct Seen {
        QString path;        ///< absolute, no trailing "/"
        bool folder = false; ///< a folder stood at the name when it was seen
        unsigned what = 0;   ///< What flags
    };

    /// Starts watching `roots` (existing folders) at once, each with every folder below it.
    explicit FsWatch(const QStringList& roots);
    ~FsWatch();
    FsWatch(const FsWatch&) = delete;
    FsWatch& operator=(const FsWatch&) = delete;

    /// Ends the watch once every event so far is read; names seen stay readable.
    void stop();
    /// The names seen below the roots (the roots themselves left out), by path.
    QList<Seen> seen() const;
    /// Events were lost (the kernel's queue overflowed, or a folder could not be watched).
    bool incomplete() const { return m_incomplete; }

    /// Plain words for `what` ("made, opened").
    static QString words(unsigned what);

private:
    void run();
    void readEvents();
    void watchFolder(const QString& path, bool noteWhatIsThere);
    void note(const QString& path, bool folder, unsigned what);

    int m_fd = -1;
    int m_wake[2] = {-1, -1};
    QStringList m_roots;
    std::map<int, QString> m_folders;                 ///< watch descriptor -> folder path
    std::map<uint32_t, QString> m_movedFrom;          ///< rename cookie -> old path (folders)
    mutable std::mutex m_lock;
    std::map<QString, Seen> m_seen;
    std::atomic<bool> m_incomplete{false};
    std::atomic<bool> m_stopping{false};
    std::unique_ptr<std::thread> m_thread;
};
