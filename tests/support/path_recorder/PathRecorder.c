// A recorder of the file calls that take a path, loaded before the C library (LD_PRELOAD): each call
// whose path lands inside one of the watched folders is written to a log with the code that made
// it. Calls relative to a held folder (openat(fd, name) with a real descriptor and a relative name)
// are the shared-folder layer's way and pass unrecorded; looks (stat, access, readlink) are not
// recorded either. For the tests that prove no code reaches the learners' folder by path.
//
// Apart from it, and only when a second log is named for it, the held record: every call relative
// to a held folder (the layer's openat, unlinkat, renameat, and its looks: fstatat, faccessat,
// readlinkat, statx), whose folder (as /proc/self/fd names it) and name land inside a watched
// folder, with how it ended; and every look by path (stat, lstat, access, readlink, realpath,
// statvfs, statfs, and fstatat, statx, faccessat, readlinkat from the current folder or by an
// absolute name) whose name lands in a watched folder, its call marked "path:" (never in the
// by-path record: a look acts on nothing). It tells which names a road looks at or tries where
// nothing stands, which inotify never reports: another user may put something at exactly those
// names.
//
// Set up by the environment at start (QUENDA_RECORD_UNDER: folders separated by ':', recorded from
// the start; QUENDA_RECORD_LOG: the log; QUENDA_RECORD_HELD_LOG: the held record's) or by a test at
// run time (quenda_path_recorder_watch or quenda_path_recorder_watch_held, then
// quenda_path_recorder_set_active around what it checks). One log line per call:
//   call <TAB> path <TAB> module+0xoffset(symbol) ; module+0xoffset ; ...
// and in the held record the same, then <TAB> 0 when the call succeeded or the errno it failed with.
#define _GNU_SOURCE
#include <dirent.h>
#include <dlfcn.h>
#include <errno.h>
#include <execinfo.h>
#include <fcntl.h>
#include <limits.h>
#include <stdarg.h>
#include <stdatomic.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/statvfs.h>
#include <sys/syscall.h>
#include <sys/time.h>
#include <sys/types.h>
#include <unistd.h>
#include <utime.h>

#define EXPORT __attribute__((visibility("default")))

enum { kMaxFolders = 32, kPath = 4096, kFrames = 12, kGenerations = 8 };

/// What is watched: folders (lexical and real forms, no trailing '/') and the log. A new setting
/// takes a fresh slot and is published at once; a slot is never freed, so a call in flight on
/// another thread never reads a setting half rewritten (as long as fewer than kGenerations
/// settings follow each other while it runs).
struct Watch {
    int count;
    int logFd;
    int heldFd; ///< the held record's log, or -1: no held record
    char folders[kMaxFolders][kPath];
};

static struct Watch g_slots[kGenerations];
static _Atomic(struct Watch*) g_watch;
static atomic_int g_nextSlot;
static atomic_int g_active;

/// Set while this thread is inside the recorder (its own calls pass through), or when the thread
/// asked not to be recorded (a test's helper thread).
static __thread int t_busy __attribute__((tls_model("initial-exec")));
static __thread int t_ignored __attribute__((tls_model("initial-exec")));

#define REAL(name) real_##name
#define DECLARE_REAL(ret, name, ...) static ret (*real_##name)(__VA_ARGS__)
#define RESOLVE(name)                                                                                 \
    do {                                                                                              \
        if (!real_##name)                                                                             \
            real_##name = (__typeof__(real_##name))dlsym(RTLD_NEXT, #name);                            \
    } while (0)

/// Appends `s` to `out` (of `cap` bytes, `*n` used), cut short when full.
static void put(char* out, size_t cap, size_t* n, const char* s)
{
    while (*s && *n + 1 < cap)
        out[(*n)++] = *s++;
    out[*n] = '\0';
}

static void putHex(char* out, size_t cap, size_t* n, unsigned long v)
{
    char digits[2 + 2 * sizeof v + 1];
    int i = (int)sizeof digits - 1;
    digits[i] = '\0';
    do {
        digits[--i] = "0123456789abcdef"[v & 15];
        v >>= 4;
    } while (v);
    digits[--i] = 'x';
    digits[--i] = '0';
    put(out, cap, n, digits + i);
}

static void putDecimal(char* out, size_t cap, size_t* n, unsigned v)
{
    char digits[16];
    int i = (int)sizeof digits - 1;
    digits[i] = '\0';
    do {
        digits[--i] = (char)('0' + v % 10);
        v /= 10;
    } while (v);
    put(out, cap, n, digits + i);
}

/// `path` made absolute (against the current folder) and cleaned lexically: "." and ".." and
/// repeated '/' gone, links not followed. False when it does not fit.
static int normalise(const char* path, char* out)
{
    char joined[kPath * 2];
    size_t n = 0;
    joined[0] = '\0';
    if (path[0] != '/') {
        if (!getcwd(joined, kPath))
            return 0;
        n = strlen(joined);
        put(joined, sizeof joined, &n, "/");
    }
    put(joined, sizeof joined, &n, path);
    if (n + 1 >= sizeof joined)
        return 0;
    // Walk the parts, keeping where each kept part starts to drop it again at "..".
    size_t starts[1024];
    int depth = 0;
    size_t o = 0;
    const char* p = joined;
    while (*p) {
        while (*p == '/')
            ++p;
        if (!*p)
            break;
        const char* end = p;
        while (*end && *end != '/')
            ++end;
        const size_t len = (size_t)(end - p);
        if (len == 1 && p[0] == '.') {
        } else if (len == 2 && p[0] == '.' && p[1] == '.') {
            if (depth > 0)
                o = starts[--depth];
        } else {
            if (o + 1 + len + 1 > kPath || depth >= (int)(sizeof starts / sizeof starts[0]))
                return 0;
            starts[depth++] = o;
            out[o++] = '/';
            memcpy(out + o, p, len);
            o += len;
        }
        p = end;
    }
    if (o == 0)
        out[o++] = '/';
    out[o] = '\0';
    return 1;
}

/// Whether `path` (normalised) is a watched folder or lies below one.
static int watched(const struct Watch* w, const char* path)
{
    for (int i = 0; i < w->count; ++i) {
        const char* f = w->folders[i];
        const size_t len = strlen(f);
        if (strncmp(path, f, len) == 0 && (path[len] == '\0' || path[len] == '/' || (len == 1 && f[0] == '/')))
            return 1;
    }
    return 0;
}

/// Writes one line to `fd` (standard error when none); `outcome` (the held record's) ends it
/// when not null.
static void logLine(int fd, const char* call, const char* path, const char* outcome)
{
    char line[8192];
    size_t n = 0;
    line[0] = '\0';
    put(line, sizeof line, &n, call);
    put(line, sizeof line, &n, "\t");
    put(line, sizeof line, &n, path);
    put(line, sizeof line, &n, "\t");
    void* frames[kFrames + 8];
    const int count = backtrace(frames, kFrames + 8);
    // The recorder's own frames (this function, record, the wrapper) are left out.
    Dl_info self;
    memset(&self, 0, sizeof self);
    dladdr((void*)&logLine, &self);
    int written = 0;
    for (int i = 0; i < count && written < kFrames; ++i) {
        Dl_info info;
        memset(&info, 0, sizeof info);
        // A return address points after its call: one byte back names the calling line.
        const unsigned long at = (unsigned long)frames[i] - 1;
        const int found = dladdr((void*)at, &info) && info.dli_fname;
        if (found && info.dli_fbase == self.dli_fbase)
            continue;
        if (written++ > 0)
            put(line, sizeof line, &n, " ; ");
        if (found) {
            put(line, sizeof line, &n, *info.dli_fname ? info.dli_fname : "?");
            put(line, sizeof line, &n, "+");
            putHex(line, sizeof line, &n, at - (unsigned long)info.dli_fbase);
            if (info.dli_sname) {
                put(line, sizeof line, &n, "(");
                put(line, sizeof line, &n, info.dli_sname);
                put(line, sizeof line, &n, ")");
            }
        } else {
            putHex(line, sizeof line, &n, at);
        }
    }
    if (outcome) {
        // Kept whole even when the frames filled the line.
        if (n + 2 + strlen(outcome) >= sizeof line)
            n = sizeof line - 3 - strlen(outcome);
        put(line, sizeof line, &n, "\t");
        put(line, sizeof line, &n, outcome);
    }
    if (n + 1 >= sizeof line)
        n = sizeof line - 2;
    line[n++] = '\n';
    // One write per line: lines of calls on several threads do not mix (O_APPEND).
    syscall(SYS_write, fd >= 0 ? fd : 2, line, n);
}

/// Notes the call when recording is on and `path` lands in a watched folder.
static void record(const char* call, const char* path)
{
    if (!atomic_load_explicit(&g_active, memory_order_relaxed) || t_busy || t_ignored || !path)
        return;
    struct Watch* w = atomic_load(&g_watch);
    if (!w || w->count == 0)
        return;
    const int savedErrno = errno;
    t_busy = 1;
    char clean[kPath];
    if (normalise(path, clean) && watched(w, clean))
        logLine(w->logFd, call, clean, NULL);
    t_busy = 0;
    errno = savedErrno;
}

/// The same for a call relative to `dirfd`: recorded only from the current folder or by an
/// absolute name; a name relative to a held folder is the layer's way.
static void recordAt(const char* call, int dirfd, const char* path)
{
    if (path && (dirfd == AT_FDCWD || path[0] == '/'))
        record(call, path);
}

/// The path a name relative to the real descriptor `dirfd` stands for: the descriptor's folder as
/// /proc/self/fd names it (read by the system call itself, so that the recorder never records or
/// wraps its own look), then the name, cleaned. False for a name that is none of the held record's
/// (by path, empty) or whose folder has no path.
static int heldName(int dirfd, const char* path, char* out)
{
    if (!path || !*path || path[0] == '/' || dirfd < 0)
        return 0;
    char fdLink[40];
    size_t n = 0;
    fdLink[0] = '\0';
    put(fdLink, sizeof fdLink, &n, "/proc/self/fd/");
    putDecimal(fdLink, sizeof fdLink, &n, (unsigned)dirfd);
    char joined[kPath + kPath];
    const long got = syscall(SYS_readlinkat, AT_FDCWD, fdLink, joined, (long)kPath - 1);
    // A descriptor of no folder of the file tree ("pipe:[..]", "anon_inode:..") names no path.
    if (got <= 0 || joined[0] != '/')
        return 0;
    n = (size_t)got;
    joined[n] = '\0';
    // A folder removed since it was held: nothing can be made in it, by anyone.
    static const char deleted[] = " (deleted)";
    if (n >= sizeof deleted - 1 && strcmp(joined + n - (sizeof deleted - 1), deleted) == 0)
        return 0;
    put(joined, sizeof joined, &n, "/");
    put(joined, sizeof joined, &n, path);
    if (n + 1 >= sizeof joined)
        return 0;
    return normalise(joined, out);
}

/// One line of the held record: the call (after `prefix`), the cleaned name, and how it ended (0,
/// or `error` when `result` is below zero).
static void logHeld(const struct Watch* w, const char* prefix, const char* call, const char* clean, long result,
                    int error)
{
    char marked[64];
    size_t n = 0;
    marked[0] = '\0';
    put(marked, sizeof marked, &n, prefix);
    put(marked, sizeof marked, &n, call);
    char outcome[16];
    n = 0;
    outcome[0] = '\0';
    putDecimal(outcome, sizeof outcome, &n, result < 0 ? (unsigned)error : 0u);
    logLine(w->heldFd, marked, clean, outcome);
}

/// Notes a call relative to a held folder in the held record, with how it ended (`result` below
/// zero: failed with `error`), when recording is on and the name lands in a watched folder.
static void recordHeld(const char* call, int dirfd, const char* path, long result, int error)
{
    if (!atomic_load_explicit(&g_active, memory_order_relaxed) || t_busy || t_ignored || !path || dirfd == AT_FDCWD
        || path[0] == '/' || !path[0])
        return;
    struct Watch* w = atomic_load(&g_watch);
    if (!w || w->count == 0 || w->heldFd < 0)
        return;
    const int savedErrno = errno;
    t_busy = 1;
    char clean[kPath];
    if (heldName(dirfd, path, clean) && watched(w, clean))
        logHeld(w, "", call, clean, result, error);
    t_busy = 0;
    errno = savedErrno;
}

/// After a call relative to `dirfd` returned `r`: noted in the held record (errno as the call left
/// it, and left so for the next note).
#define HELD(call, dirfd, path, r) recordHeld(call, dirfd, path, (long)(r), errno)

/// Notes a look by path (stat, access, readlink; a look relative to the current folder or by an
/// absolute name) whose name lands in a watched folder in the held record alone, marked "path:"
/// before the call: it acts on nothing, so it is never the by-path record's, yet another user may
/// put a link or a pipe at the name it looks at.
static void recordLookByPath(const char* call, int dirfd, const char* path, long result, int error)
{
    if (!atomic_load_explicit(&g_active, memory_order_relaxed) || t_busy || t_ignored || !path || !path[0]
        || (dirfd != AT_FDCWD && path[0] != '/'))
        return;
    struct Watch* w = atomic_load(&g_watch);
    if (!w || w->count == 0 || w->heldFd < 0)
        return;
    const int savedErrno = errno;
    t_busy = 1;
    char clean[kPath];
    if (normalise(path, clean) && watched(w, clean))
        logHeld(w, "path:", call, clean, result, error);
    t_busy = 0;
    errno = savedErrno;
}

/// After a look returned `r`: noted when it was by path (errno as the call left it).
#define LOOKED(call, dirfd, path, r) recordLookByPath(call, dirfd, path, (long)(r), errno)

/// Takes the folders (':' between them), the log and the held record's log (none: no held
/// record) as the new setting.
static void configure(const char* under, const char* log, const char* heldLog)
{
    const int slot = atomic_fetch_add(&g_nextSlot, 1) % kGenerations;
    struct Watch* w = &g_slots[slot];
    w->count = 0;
    w->logFd = -1;
    w->heldFd = -1;
    if (log && *log)
        w->logFd = (int)syscall(SYS_openat, AT_FDCWD, log, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (heldLog && *heldLog)
        w->heldFd = (int)syscall(SYS_openat, AT_FDCWD, heldLog, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    const char* p = under ? under : "";
    while (*p && w->count + 2 <= kMaxFolders) {
        const char* end = strchr(p, ':');
        size_t len = end ? (size_t)(end - p) : strlen(p);
        if (len > 0 && len < kPath) {
            char folder[kPath];
            memcpy(folder, p, len);
            folder[len] = '\0';
            if (normalise(folder, w->folders[w->count]))
                ++w->count;
            // Its real place too, taken now: a folder reached through links above it is also
            // reached by its real path.
            char real[PATH_MAX];
            if (realpath(folder, real) && strlen(real) < kPath
                && (w->count == 0 || strcmp(real, w->folders[w->count - 1]) != 0))
                if (normalise(real, w->folders[w->count]))
                    ++w->count;
        }
        p = end ? end + 1 : p + len;
    }
    atomic_store(&g_watch, w);
}

EXPORT void quenda_path_recorder_set_active(int on)
{
    atomic_store(&g_active, on ? 1 : 0);
}

/// Watches `folders` (':' between them) from now on, appending to the file `log` (standard error
/// when none). Recording stays as it was switched.
EXPORT void quenda_path_recorder_watch(const char* folders, const char* log)
{
    t_busy = 1;
    configure(folders, log, NULL);
    t_busy = 0;
}

/// The same, with the held record written to `heldLog` too.
EXPORT void quenda_path_recorder_watch_held(const char* folders, const char* log, const char* heldLog)
{
    t_busy = 1;
    configure(folders, log, heldLog);
    t_busy = 0;
}

/// The calling thread's calls are not recorded while `on` (a test's own helper thread).
EXPORT void quenda_path_recorder_ignore_thread(int on)
{
    t_ignored = on;
}

__attribute__((constructor)) static void start(void)
{
    t_busy = 1;
    // The first backtrace loads the unwinder (an allocation and a library opened): done here, so
    // that a recorded call never does it.
    void* frames[2];
    backtrace(frames, 2);
    const char* under = getenv("QUENDA_RECORD_UNDER");
    if (under && *under) {
        configure(under, getenv("QUENDA_RECORD_LOG"), getenv("QUENDA_RECORD_HELD_LOG"));
        atomic_store(&g_active, 1);
    }
    t_busy = 0;
}

// --- The wrapped calls ---

static mode_t modeArg(int flags, va_list ap)
{
    return (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? (mode_t)va_arg(ap, int) : 0;
}

DECLARE_REAL(int, open, const char*, int, ...);
EXPORT int open(const char* path, int flags, ...)
{
    va_list ap;
    va_start(ap, flags);
    const mode_t mode = modeArg(flags, ap);
    va_end(ap);
    RESOLVE(open);
    record("open", path);
    return REAL(open)(path, flags, mode);
}

DECLARE_REAL(int, open64, const char*, int, ...);
EXPORT int open64(const char* path, int flags, ...)
{
    va_list ap;
    va_start(ap, flags);
    const mode_t mode = modeArg(flags, ap);
    va_end(ap);
    RESOLVE(open64);
    record("open64", path);
    return REAL(open64)(path, flags, mode);
}

DECLARE_REAL(int, __open_2, const char*, int);
EXPORT int __open_2(const char* path, int flags)
{
    RESOLVE(__open_2);
    record("__open_2", path);
    return REAL(__open_2)(path, flags);
}

DECLARE_REAL(int, __open64_2, const char*, int);
EXPORT int __open64_2(const char* path, int flags)
{
    RESOLVE(__open64_2);
    record("__open64_2", path);
    return REAL(__open64_2)(path, flags);
}

DECLARE_REAL(int, openat, int, const char*, int, ...);
EXPORT int openat(int dirfd, const char* path, int flags, ...)
{
    va_list ap;
    va_start(ap, flags);
    const mode_t mode = modeArg(flags, ap);
    va_end(ap);
    RESOLVE(openat);
    recordAt("openat", dirfd, path);
    const int r = REAL(openat)(dirfd, path, flags, mode);
    HELD("openat", dirfd, path, r);
    return r;
}

DECLARE_REAL(int, openat64, int, const char*, int, ...);
EXPORT int openat64(int dirfd, const char* path, int flags, ...)
{
    va_list ap;
    va_start(ap, flags);
    const mode_t mode = modeArg(flags, ap);
    va_end(ap);
    RESOLVE(openat64);
    recordAt("openat64", dirfd, path);
    const int r = REAL(openat64)(dirfd, path, flags, mode);
    HELD("openat64", dirfd, path, r);
    return r;
}

DECLARE_REAL(int, __openat_2, int, const char*, int);
EXPORT int __openat_2(int dirfd, const char* path, int flags)
{
    RESOLVE(__openat_2);
    recordAt("__openat_2", dirfd, path);
    const int r = REAL(__openat_2)(dirfd, path, flags);
    HELD("__openat_2", dirfd, path, r);
    return r;
}

DECLARE_REAL(int, __openat64_2, int, const char*, int);
EXPORT int __openat64_2(int dirfd, const char* path, int flags)
{
    RESOLVE(__openat64_2);
    recordAt("__openat64_2", dirfd, path);
    const int r = REAL(__openat64_2)(dirfd, path, flags);
    HELD("__openat64_2", dirfd, path, r);
    return r;
}

DECLARE_REAL(int, creat, const char*, mode_t);
EXPORT int creat(const char* path, mode_t mode)
{
    RESOLVE(creat);
    record("creat", path);
    return REAL(creat)(path, mode);
}

DECLARE_REAL(int, creat64, const char*, mode_t);
EXPORT int creat64(const char* path, mode_t mode)
{
    RESOLVE(creat64);
    record("creat64", path);
    return REAL(creat64)(path, mode);
}

DECLARE_REAL(FILE*, fopen, const char*, const char*);
EXPORT FILE* fopen(const char* path, const char* mode)
{
    RESOLVE(fopen);
    record("fopen", path);
    return REAL(fopen)(path, mode);
}

DECLARE_REAL(FILE*, fopen64, const char*, const char*);
EXPORT FILE* fopen64(const char* path, const char* mode)
{
    RESOLVE(fopen64);
    record("fopen64", path);
    return REAL(fopen64)(path, mode);
}

DECLARE_REAL(FILE*, freopen, const char*, const char*, FILE*);
EXPORT FILE* freopen(const char* path, const char* mode, FILE* stream)
{
    RESOLVE(freopen);
    record("freopen", path);
    return REAL(freopen)(path, mode, stream);
}

DECLARE_REAL(FILE*, freopen64, const char*, const char*, FILE*);
EXPORT FILE* freopen64(const char* path, const char* mode, FILE* stream)
{
    RESOLVE(freopen64);
    record("freopen64", path);
    return REAL(freopen64)(path, mode, stream);
}

DECLARE_REAL(int, truncate, const char*, off_t);
EXPORT int truncate(const char* path, off_t length)
{
    RESOLVE(truncate);
    record("truncate", path);
    return REAL(truncate)(path, length);
}

DECLARE_REAL(int, truncate64, const char*, off64_t);
EXPORT int truncate64(const char* path, off64_t length)
{
    RESOLVE(truncate64);
    record("truncate64", path);
    return REAL(truncate64)(path, length);
}

DECLARE_REAL(int, rename, const char*, const char*);
EXPORT int rename(const char* from, const char* to)
{
    RESOLVE(rename);
    record("rename", from);
    record("rename", to);
    return REAL(rename)(from, to);
}

DECLARE_REAL(int, renameat, int, const char*, int, const char*);
EXPORT int renameat(int fromDir, const char* from, int toDir, const char* to)
{
    RESOLVE(renameat);
    recordAt("renameat", fromDir, from);
    recordAt("renameat", toDir, to);
    const int r = REAL(renameat)(fromDir, from, toDir, to);
    HELD("renameat", fromDir, from, r);
    HELD("renameat", toDir, to, r);
    return r;
}

DECLARE_REAL(int, renameat2, int, const char*, int, const char*, unsigned int);
EXPORT int renameat2(int fromDir, const char* from, int toDir, const char* to, unsigned int flags)
{
    RESOLVE(renameat2);
    recordAt("renameat2", fromDir, from);
    recordAt("renameat2", toDir, to);
    const int r = REAL(renameat2)(fromDir, from, toDir, to, flags);
    HELD("renameat2", fromDir, from, r);
    HELD("renameat2", toDir, to, r);
    return r;
}

DECLARE_REAL(int, link, const char*, const char*);
EXPORT int link(const char* from, const char* to)
{
    RESOLVE(link);
    record("link", from);
    record("link", to);
    return REAL(link)(from, to);
}

DECLARE_REAL(int, linkat, int, const char*, int, const char*, int);
EXPORT int linkat(int fromDir, const char* from, int toDir, const char* to, int flags)
{
    RESOLVE(linkat);
    recordAt("linkat", fromDir, from);
    recordAt("linkat", toDir, to);
    const int r = REAL(linkat)(fromDir, from, toDir, to, flags);
    HELD("linkat", fromDir, from, r);
    HELD("linkat", toDir, to, r);
    return r;
}

// A link's target is only text: the link's own name is the path taken.
DECLARE_REAL(int, symlink, const char*, const char*);
EXPORT int symlink(const char* target, const char* at)
{
    RESOLVE(symlink);
    record("symlink", at);
    return REAL(symlink)(target, at);
}

DECLARE_REAL(int, symlinkat, const char*, int, const char*);
EXPORT int symlinkat(const char* target, int dirfd, const char* at)
{
    RESOLVE(symlinkat);
    recordAt("symlinkat", dirfd, at);
    const int r = REAL(symlinkat)(target, dirfd, at);
    HELD("symlinkat", dirfd, at, r);
    return r;
}

DECLARE_REAL(int, unlink, const char*);
EXPORT int unlink(const char* path)
{
    RESOLVE(unlink);
    record("unlink", path);
    return REAL(unlink)(path);
}

DECLARE_REAL(int, unlinkat, int, const char*, int);
EXPORT int unlinkat(int dirfd, const char* path, int flags)
{
    RESOLVE(unlinkat);
    recordAt("unlinkat", dirfd, path);
    const int r = REAL(unlinkat)(dirfd, path, flags);
    HELD("unlinkat", dirfd, path, r);
    return r;
}

DECLARE_REAL(int, mkdir, const char*, mode_t);
EXPORT int mkdir(const char* path, mode_t mode)
{
    RESOLVE(mkdir);
    record("mkdir", path);
    return REAL(mkdir)(path, mode);
}

DECLARE_REAL(int, mkdirat, int, const char*, mode_t);
EXPORT int mkdirat(int dirfd, const char* path, mode_t mode)
{
    RESOLVE(mkdirat);
    recordAt("mkdirat", dirfd, path);
    const int r = REAL(mkdirat)(dirfd, path, mode);
    HELD("mkdirat", dirfd, path, r);
    return r;
}

DECLARE_REAL(int, rmdir, const char*);
EXPORT int rmdir(const char* path)
{
    RESOLVE(rmdir);
    record("rmdir", path);
    return REAL(rmdir)(path);
}

DECLARE_REAL(int, chmod, const char*, mode_t);
EXPORT int chmod(const char* path, mode_t mode)
{
    RESOLVE(chmod);
    record("chmod", path);
    return REAL(chmod)(path, mode);
}

DECLARE_REAL(int, fchmodat, int, const char*, mode_t, int);
EXPORT int fchmodat(int dirfd, const char* path, mode_t mode, int flags)
{
    RESOLVE(fchmodat);
    recordAt("fchmodat", dirfd, path);
    const int r = REAL(fchmodat)(dirfd, path, mode, flags);
    HELD("fchmodat", dirfd, path, r);
    return r;
}

DECLARE_REAL(int, chown, const char*, uid_t, gid_t);
EXPORT int chown(const char* path, uid_t owner, gid_t group)
{
    RESOLVE(chown);
    record("chown", path);
    return REAL(chown)(path, owner, group);
}

DECLARE_REAL(int, lchown, const char*, uid_t, gid_t);
EXPORT int lchown(const char* path, uid_t owner, gid_t group)
{
    RESOLVE(lchown);
    record("lchown", path);
    return REAL(lchown)(path, owner, group);
}

DECLARE_REAL(int, fchownat, int, const char*, uid_t, gid_t, int);
EXPORT int fchownat(int dirfd, const char* path, uid_t owner, gid_t group, int flags)
{
    RESOLVE(fchownat);
    recordAt("fchownat", dirfd, path);
    const int r = REAL(fchownat)(dirfd, path, owner, group, flags);
    HELD("fchownat", dirfd, path, r);
    return r;
}

DECLARE_REAL(int, mkfifo, const char*, mode_t);
EXPORT int mkfifo(const char* path, mode_t mode)
{
    RESOLVE(mkfifo);
    record("mkfifo", path);
    return REAL(mkfifo)(path, mode);
}

DECLARE_REAL(int, mkfifoat, int, const char*, mode_t);
EXPORT int mkfifoat(int dirfd, const char* path, mode_t mode)
{
    RESOLVE(mkfifoat);
    recordAt("mkfifoat", dirfd, path);
    const int r = REAL(mkfifoat)(dirfd, path, mode);
    HELD("mkfifoat", dirfd, path, r);
    return r;
}

DECLARE_REAL(int, mknod, const char*, mode_t, dev_t);
EXPORT int mknod(const char* path, mode_t mode, dev_t dev)
{
    RESOLVE(mknod);
    record("mknod", path);
    return REAL(mknod)(path, mode, dev);
}

DECLARE_REAL(int, mknodat, int, const char*, mode_t, dev_t);
EXPORT int mknodat(int dirfd, const char* path, mode_t mode, dev_t dev)
{
    RESOLVE(mknodat);
    recordAt("mknodat", dirfd, path);
    const int r = REAL(mknodat)(dirfd, path, mode, dev);
    HELD("mknodat", dirfd, path, r);
    return r;
}

DECLARE_REAL(DIR*, opendir, const char*);
EXPORT DIR* opendir(const char* path)
{
    RESOLVE(opendir);
    record("opendir", path);
    return REAL(opendir)(path);
}

DECLARE_REAL(int, utime, const char*, const struct utimbuf*);
EXPORT int utime(const char* path, const struct utimbuf* times)
{
    RESOLVE(utime);
    record("utime", path);
    return REAL(utime)(path, times);
}

DECLARE_REAL(int, utimes, const char*, const struct timeval*);
EXPORT int utimes(const char* path, const struct timeval* times)
{
    RESOLVE(utimes);
    record("utimes", path);
    return REAL(utimes)(path, times);
}

DECLARE_REAL(int, utimensat, int, const char*, const struct timespec*, int);
EXPORT int utimensat(int dirfd, const char* path, const struct timespec* times, int flags)
{
    RESOLVE(utimensat);
    recordAt("utimensat", dirfd, path);
    const int r = REAL(utimensat)(dirfd, path, times, flags);
    HELD("utimensat", dirfd, path, r);
    return r;
}

// --- Looks: the held record's alone (a look is no step), relative to a held folder or by path ---

DECLARE_REAL(int, fstatat, int, const char*, struct stat*, int);
EXPORT int fstatat(int dirfd, const char* path, struct stat* st, int flags)
{
    RESOLVE(fstatat);
    const int r = REAL(fstatat)(dirfd, path, st, flags);
    HELD("fstatat", dirfd, path, r);
    LOOKED("fstatat", dirfd, path, r);
    return r;
}

DECLARE_REAL(int, fstatat64, int, const char*, struct stat64*, int);
EXPORT int fstatat64(int dirfd, const char* path, struct stat64* st, int flags)
{
    RESOLVE(fstatat64);
    const int r = REAL(fstatat64)(dirfd, path, st, flags);
    HELD("fstatat64", dirfd, path, r);
    LOOKED("fstatat64", dirfd, path, r);
    return r;
}

// The entry points of code built against a C library older than 2.33 (stat inlined to these).
DECLARE_REAL(int, __fxstatat, int, int, const char*, struct stat*, int);
EXPORT int __fxstatat(int ver, int dirfd, const char* path, struct stat* st, int flags)
{
    RESOLVE(__fxstatat);
    const int r = REAL(__fxstatat)(ver, dirfd, path, st, flags);
    HELD("__fxstatat", dirfd, path, r);
    LOOKED("__fxstatat", dirfd, path, r);
    return r;
}

DECLARE_REAL(int, __fxstatat64, int, int, const char*, struct stat64*, int);
EXPORT int __fxstatat64(int ver, int dirfd, const char* path, struct stat64* st, int flags)
{
    RESOLVE(__fxstatat64);
    const int r = REAL(__fxstatat64)(ver, dirfd, path, st, flags);
    HELD("__fxstatat64", dirfd, path, r);
    LOOKED("__fxstatat64", dirfd, path, r);
    return r;
}

DECLARE_REAL(int, statx, int, const char*, int, unsigned int, struct statx*);
EXPORT int statx(int dirfd, const char* path, int flags, unsigned int mask, struct statx* st)
{
    RESOLVE(statx);
    const int r = REAL(statx)(dirfd, path, flags, mask, st);
    HELD("statx", dirfd, path, r);
    LOOKED("statx", dirfd, path, r);
    return r;
}

DECLARE_REAL(int, faccessat, int, const char*, int, int);
EXPORT int faccessat(int dirfd, const char* path, int mode, int flags)
{
    RESOLVE(faccessat);
    const int r = REAL(faccessat)(dirfd, path, mode, flags);
    HELD("faccessat", dirfd, path, r);
    LOOKED("faccessat", dirfd, path, r);
    return r;
}

DECLARE_REAL(ssize_t, readlinkat, int, const char*, char*, size_t);
EXPORT ssize_t readlinkat(int dirfd, const char* path, char* buffer, size_t size)
{
    RESOLVE(readlinkat);
    const ssize_t r = REAL(readlinkat)(dirfd, path, buffer, size);
    HELD("readlinkat", dirfd, path, r);
    LOOKED("readlinkat", dirfd, path, r);
    return r;
}

DECLARE_REAL(ssize_t, __readlinkat_chk, int, const char*, char*, size_t, size_t);
EXPORT ssize_t __readlinkat_chk(int dirfd, const char* path, char* buffer, size_t size, size_t bufferSize)
{
    RESOLVE(__readlinkat_chk);
    const ssize_t r = REAL(__readlinkat_chk)(dirfd, path, buffer, size, bufferSize);
    HELD("__readlinkat_chk", dirfd, path, r);
    LOOKED("__readlinkat_chk", dirfd, path, r);
    return r;
}

// --- Looks by path alone: noted in the held record as looks by path ---

DECLARE_REAL(int, stat, const char*, struct stat*);
EXPORT int stat(const char* path, struct stat* st)
{
    RESOLVE(stat);
    const int r = REAL(stat)(path, st);
    LOOKED("stat", AT_FDCWD, path, r);
    return r;
}

DECLARE_REAL(int, stat64, const char*, struct stat64*);
EXPORT int stat64(const char* path, struct stat64* st)
{
    RESOLVE(stat64);
    const int r = REAL(stat64)(path, st);
    LOOKED("stat64", AT_FDCWD, path, r);
    return r;
}

DECLARE_REAL(int, lstat, const char*, struct stat*);
EXPORT int lstat(const char* path, struct stat* st)
{
    RESOLVE(lstat);
    const int r = REAL(lstat)(path, st);
    LOOKED("lstat", AT_FDCWD, path, r);
    return r;
}

DECLARE_REAL(int, lstat64, const char*, struct stat64*);
EXPORT int lstat64(const char* path, struct stat64* st)
{
    RESOLVE(lstat64);
    const int r = REAL(lstat64)(path, st);
    LOOKED("lstat64", AT_FDCWD, path, r);
    return r;
}

// The entry points of code built against a C library older than 2.33, still exported as default.
DECLARE_REAL(int, __xstat, int, const char*, struct stat*);
EXPORT int __xstat(int ver, const char* path, struct stat* st)
{
    RESOLVE(__xstat);
    const int r = REAL(__xstat)(ver, path, st);
    LOOKED("__xstat", AT_FDCWD, path, r);
    return r;
}

DECLARE_REAL(int, __xstat64, int, const char*, struct stat64*);
EXPORT int __xstat64(int ver, const char* path, struct stat64* st)
{
    RESOLVE(__xstat64);
    const int r = REAL(__xstat64)(ver, path, st);
    LOOKED("__xstat64", AT_FDCWD, path, r);
    return r;
}

DECLARE_REAL(int, __lxstat, int, const char*, struct stat*);
EXPORT int __lxstat(int ver, const char* path, struct stat* st)
{
    RESOLVE(__lxstat);
    const int r = REAL(__lxstat)(ver, path, st);
    LOOKED("__lxstat", AT_FDCWD, path, r);
    return r;
}

DECLARE_REAL(int, __lxstat64, int, const char*, struct stat64*);
EXPORT int __lxstat64(int ver, const char* path, struct stat64* st)
{
    RESOLVE(__lxstat64);
    const int r = REAL(__lxstat64)(ver, path, st);
    LOOKED("__lxstat64", AT_FDCWD, path, r);
    return r;
}

DECLARE_REAL(int, access, const char*, int);
EXPORT int access(const char* path, int mode)
{
    RESOLVE(access);
    const int r = REAL(access)(path, mode);
    LOOKED("access", AT_FDCWD, path, r);
    return r;
}

DECLARE_REAL(int, euidaccess, const char*, int);
EXPORT int euidaccess(const char* path, int mode)
{
    RESOLVE(euidaccess);
    const int r = REAL(euidaccess)(path, mode);
    LOOKED("euidaccess", AT_FDCWD, path, r);
    return r;
}

DECLARE_REAL(int, eaccess, const char*, int);
EXPORT int eaccess(const char* path, int mode)
{
    RESOLVE(eaccess);
    const int r = REAL(eaccess)(path, mode);
    LOOKED("eaccess", AT_FDCWD, path, r);
    return r;
}

DECLARE_REAL(ssize_t, readlink, const char*, char*, size_t);
EXPORT ssize_t readlink(const char* path, char* buffer, size_t size)
{
    RESOLVE(readlink);
    const ssize_t r = REAL(readlink)(path, buffer, size);
    LOOKED("readlink", AT_FDCWD, path, r);
    return r;
}

DECLARE_REAL(ssize_t, __readlink_chk, const char*, char*, size_t, size_t);
EXPORT ssize_t __readlink_chk(const char* path, char* buffer, size_t size, size_t bufferSize)
{
    RESOLVE(__readlink_chk);
    const ssize_t r = REAL(__readlink_chk)(path, buffer, size, bufferSize);
    LOOKED("__readlink_chk", AT_FDCWD, path, r);
    return r;
}

// The disk a name is on (whether it is read-only, how full): a look through whatever stands there.
DECLARE_REAL(int, statvfs, const char*, struct statvfs*);
EXPORT int statvfs(const char* path, struct statvfs* fs)
{
    RESOLVE(statvfs);
    const int r = REAL(statvfs)(path, fs);
    LOOKED("statvfs", AT_FDCWD, path, r);
    return r;
}

DECLARE_REAL(int, statvfs64, const char*, struct statvfs64*);
EXPORT int statvfs64(const char* path, struct statvfs64* fs)
{
    RESOLVE(statvfs64);
    const int r = REAL(statvfs64)(path, fs);
    LOOKED("statvfs64", AT_FDCWD, path, r);
    return r;
}

DECLARE_REAL(int, statfs, const char*, struct statfs*);
EXPORT int statfs(const char* path, struct statfs* fs)
{
    RESOLVE(statfs);
    const int r = REAL(statfs)(path, fs);
    LOOKED("statfs", AT_FDCWD, path, r);
    return r;
}

DECLARE_REAL(int, statfs64, const char*, struct statfs64*);
EXPORT int statfs64(const char* path, struct statfs64* fs)
{
    RESOLVE(statfs64);
    const int r = REAL(statfs64)(path, fs);
    LOOKED("statfs64", AT_FDCWD, path, r);
    return r;
}

// A name resolved follows each link on its way: the name asked is noted as looked at (the links
// it passes are the C library's own looks, not seen here).
DECLARE_REAL(char*, realpath, const char*, char*);
EXPORT char* realpath(const char* path, char* resolved)
{
    RESOLVE(realpath);
    char* const r = REAL(realpath)(path, resolved);
    LOOKED("realpath", AT_FDCWD, path, r ? 0 : -1);
    return r;
}

DECLARE_REAL(char*, __realpath_chk, const char*, char*, size_t);
EXPORT char* __realpath_chk(const char* path, char* resolved, size_t resolvedSize)
{
    RESOLVE(__realpath_chk);
    char* const r = REAL(__realpath_chk)(path, resolved, resolvedSize);
    LOOKED("__realpath_chk", AT_FDCWD, path, r ? 0 : -1);
    return r;
}

DECLARE_REAL(char*, canonicalize_file_name, const char*);
EXPORT char* canonicalize_file_name(const char* path)
{
    RESOLVE(canonicalize_file_name);
    char* const r = REAL(canonicalize_file_name)(path);
    LOOKED("canonicalize_file_name", AT_FDCWD, path, r ? 0 : -1);
    return r;
}
