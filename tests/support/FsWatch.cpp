/*
 * Turns the kernel's inotify events into one merged record per path. The constructor watches the
 * roots on the calling thread, then starts a thread that waits in run(), decodes events in
 * readEvents() and files them through note(). watchFolder() serves both threads: it walks the
 * roots at the start and new folders as they appear. Once the thread runs, the folder and rename
 * maps are its own, while the names seen are shared with callers under the mutex. The destructor
 * joins the thread through stop() before it closes the descriptors.
 */
#include "FsWatch.h"
#include "PathRecorder.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Reads are not asked for, so a file that is merely read shows up as opened. IN_CLOSE_WRITE comes
// when a file opened for writing is closed, whether or not bytes went into it.
constexpr uint32_t kEvents = IN_CREATE | IN_OPEN | IN_CLOSE_WRITE | IN_ATTRIB | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE
                             | IN_DELETE_SELF;

QString clean(const QString& path) { return QDir::cleanPath(path); }

} // namespace

FsWatch::FsWatch(const QStringList& roots)
{
    for (const QString& r : roots)
        m_roots << clean(r);
    m_fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    // Without inotify or the wake pipe no thread starts: stop() then returns at once, seen() is
    // empty, and incomplete() is what tells the caller.
    if (m_fd < 0 || ::pipe2(m_wake, O_CLOEXEC | O_NONBLOCK) != 0) {
        m_incomplete = true;
        return;
    }
    for (const QString& r : std::as_const(m_roots))
        watchFolder(r, false);
    // The walk above opened every folder: those events are the watch's own, not the road's.
    char buffer[64 * 1024];
    while (::read(m_fd, buffer, sizeof buffer) > 0) {
    }
    m_thread = std::make_unique<std::thread>([this] { run(); });
}

FsWatch::~FsWatch()
{
    stop();
    for (int fd : {m_fd, m_wake[0], m_wake[1]})
        if (fd >= 0)
            ::close(fd);
}

void FsWatch::stop()
{
    if (!m_thread)
        return;
    // The flag is set before the byte is written, so the thread woken by the pipe finds it set.
    m_stopping = true;
    const char wake = 'x';
    [[maybe_unused]] const ssize_t n = ::write(m_wake[1], &wake, 1);
    m_thread->join();
    m_thread.reset();
}

QList<FsWatch::Seen> FsWatch::seen() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    QList<Seen> out;
    for (const auto& [path, s] : m_seen)
        out.append(s);
    return out;
}

QString FsWatch::words(unsigned what)
{
    QStringList w;
    const std::pair<What, const char*> names[] = {{Made, "made"},       {Opened, "opened"},   {Written, "written"},
                                                  {Renamed, "renamed"}, {Removed, "removed"}, {ModeChanged, "mode changed"}};
    for (const auto& [flag, name] : names)
        if (what & flag)
            w << QString::fromLatin1(name);
    return w.join(QStringLiteral(", "));
}

void FsWatch::run()
{
    // Its looks into the watched folders (a new folder listed) are the test's, not the road's.
    PathRecorder::ignoreThisThread(true);
    for (;;) {
        pollfd fds[2] = {{m_fd, POLLIN, 0}, {m_wake[0], POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0 && errno != EINTR)
            break;
        readEvents();
        // An event may have come in between the read above and the flag, so one more read collects
        // what was queued before stop().
        if (m_stopping) {
            readEvents();
            break;
        }
    }
}

void FsWatch::readEvents()
{
    alignas(inotify_event) char buffer[64 * 1024];
    for (;;) {
        const ssize_t got = ::read(m_fd, buffer, sizeof buffer);
        if (got <= 0)
            return;
        for (ssize_t at = 0; at < got;) {
            const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
            // Records vary in length: e->len counts the name with its zero padding, and is 0 for
            // an event on the watched folder itself.
            at += ssize_t(sizeof(inotify_event) + e->len);
            // An overflow event carries descriptor -1, so it has to be tested before the lookup
            // below, which would drop it as an unknown folder.
            if (e->mask & IN_Q_OVERFLOW) {
                m_incomplete = true;
                continue;
            }
            const auto folder = m_folders.find(e->wd);
            if (folder == m_folders.end())
                continue;
            // IN_IGNORED is the last event of a watch, so the descriptor is forgotten there and
            // not already at IN_DELETE_SELF. A subfolder's removal is noted from its parent's
            // IN_DELETE.
            if (e->mask & (IN_IGNORED | IN_DELETE_SELF)) {
                if (e->mask & IN_IGNORED)
                    m_folders.erase(folder);
                continue;
            }
            const QString path = e->len ? folder->second + u'/' + QFile::decodeName(e->name) : folder->second;
            const bool isFolder = e->mask & IN_ISDIR;
            if (e->mask & IN_CREATE) {
                note(path, isFolder, Made);
                if (isFolder)
                    watchFolder(path, true);
            }
            if (e->mask & IN_OPEN)
                note(path, isFolder, Opened);
            if (e->mask & IN_CLOSE_WRITE)
                note(path, isFolder, Written);
            if (e->mask & IN_ATTRIB)
                note(path, isFolder, ModeChanged);
            if (e->mask & IN_DELETE)
                note(path, isFolder, Removed);
            if (e->mask & IN_MOVED_FROM) {
                note(path, isFolder, Renamed);
                if (isFolder)
                    m_movedFrom[e->cookie] = path;
            }
            if (e->mask & IN_MOVED_TO) {
                note(path, isFolder, Renamed);
                if (isFolder) {
                    const auto from = m_movedFrom.find(e->cookie);
                    if (from != m_movedFrom.end()) {
                        // The folder and those below it keep their watches under their new names.
                        const QString old = from->second;
                        // With old "/r/a" and path "/r/b", "/r/a/x" becomes "/r/b/x"; the added
                        // slash keeps "/r/ab" out.
                        for (auto& [wd, p] : m_folders)
                            if (p == old || p.startsWith(old + u'/'))
                                p = path + p.mid(old.size());
                        m_movedFrom.erase(from);
                    } else {
                        watchFolder(path, true); // moved in from elsewhere
                    }
                }
            }
        }
    }
}

void FsWatch::watchFolder(const QString& path, bool noteWhatIsThere)
{
    const QByteArray name = QFile::encodeName(path);
    const int wd = ::inotify_add_watch(m_fd, name.constData(), kEvents | IN_ONLYDIR | IN_DONT_FOLLOW | IN_EXCL_UNLINK);
    if (wd < 0) {
        // A folder that is already gone, or replaced by something else, leaves nothing to watch;
        // other errors, such as the limit on watches, mean lost events.
        if (errno != ENOENT && errno != ENOTDIR)
            m_incomplete = true;
        return;
    }
    m_folders[wd] = path;
    // What was made in it before the watch stood.
    const int fd = ::open(name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return;
    // On success the stream owns fd and closedir() closes it; on failure it must be closed here.
    DIR* d = ::fdopendir(fd);
    if (!d) {
        ::close(fd);
        return;
    }
    while (const dirent* e = ::readdir(d)) {
        const QByteArray entry(e->d_name);
        if (entry == "." || entry == "..")
            continue;
        struct stat st {};
        // Links are not followed, so a link to a folder does not count as a folder and is not
        // descended into.
        if (::fstatat(::dirfd(d), e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        const QString child = path + u'/' + QFile::decodeName(entry);
        if (noteWhatIsThere)
            note(child, S_ISDIR(st.st_mode), Made);
        if (S_ISDIR(st.st_mode))
            watchFolder(child, noteWhatIsThere);
    }
    ::closedir(d);
}

// Adds `what` to the flags already held for the path. With root "/t/a", "/t/a/x" is kept, while
// "/t/a" and "/t/ab" are dropped. The roots no longer change once the thread runs, so the lock
// covers just the map.
void FsWatch::note(const QString& path, bool folder, unsigned what)
{
    bool below = false;
    for (const QString& r : std::as_const(m_roots))
        below = below || path.startsWith(r + u'/');
    if (!below)
        return;
    std::lock_guard<std::mutex> hold(m_lock);
    Seen& s = m_seen[path];
    s.path = path;
    s.folder = s.folder || folder;
    s.what |= what;
}
