/*
 * Turns a path typed with backslashes or in the wrong case into the spelling on disk. An exact
 * match is returned after one stat; otherwise a remembered answer is tried, then the path is
 * walked part by part against folder listings. Listings and answers live in two maps shared by all
 * threads under one mutex.
 */
#include "platform/PathResolver.h"
#include "platform/SharedFolder.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <sys/stat.h>

namespace Platform {
namespace {

struct FolderListing {
    struct timespec mtime {};
    QHash<QString, QString> byFoldedName; // case-folded name -> name on disk
};

QMutex g_mutex;
QHash<QString, FolderListing> g_cache;
QHash<QString, QString> g_resolved; // typed path -> path on disk, checked by a stat on use

bool exists(const QByteArray& path, struct stat* st)
{
    return ::stat(path.constData(), st) == 0;
}

// Looks a part up in the folder without regard to case; empty when no entry matches.
QString findInFolder(const QString& folder, const QString& part)
{
    // The time stamp is taken before the folder is listed, so a change during the listing shows as
    // a newer stamp and the next lookup lists again.
    struct stat st {};
    const QByteArray f = QFile::encodeName(folder.isEmpty() ? QStringLiteral(".") : folder);
    if (!exists(f, &st) || !S_ISDIR(st.st_mode))
        return {};
    QMutexLocker lock(&g_mutex);
    FolderListing& l = g_cache[folder];
    if (l.mtime.tv_sec != st.st_mtim.tv_sec || l.mtime.tv_nsec != st.st_mtim.tv_nsec
        || l.byFoldedName.isEmpty()) {
        l.byFoldedName.clear();
        // Listed through the shared-folder layer: a folder reached by another user's link is not
        // read, and the spelling given is kept.
        QList<QByteArray> names;
        listFolder(folder.isEmpty() ? QStringLiteral(".") : folder, &names);
        for (const QByteArray& raw : names) {
            const QString n = QFile::decodeName(raw);
            const QString key = n.toCaseFolded();
            // Where two names differ only in case, the one listed first wins.
            if (!l.byFoldedName.contains(key))
                l.byFoldedName.insert(key, n);
        }
        l.mtime = st.st_mtim;
    }
    return l.byFoldedName.value(part.toCaseFolded());
}

} // namespace

QString toNativeSeparators(const QString& path)
{
    QString p = path;
    p.replace(u'\\', u'/');
    return p;
}

QString folderWithSlash(const QString& folder)
{
    QString f = toNativeSeparators(folder);
    // An empty folder stays empty, since a lone slash would mean the root.
    if (!f.isEmpty() && !f.endsWith(u'/'))
        f += u'/';
    return f;
}

QString resolvePath(const QString& path)
{
    const QString p = toNativeSeparators(path);
    if (p.isEmpty())
        return p;
    struct stat st {};
    if (exists(QFile::encodeName(p), &st))
        return p;
    {
        // Released before the walk below: findInFolder takes the same mutex, which is not
        // recursive.
        QMutexLocker lock(&g_mutex);
        const auto it = g_resolved.constFind(p);
        if (it != g_resolved.constEnd()) {
            if (exists(QFile::encodeName(*it), &st))
                return *it;
            g_resolved.erase(it);
        }
    }

    const bool absolute = p.startsWith(u'/');
    const bool trailing = p.endsWith(u'/') && p.size() > 1;
    const QStringList parts = p.split(u'/', Qt::SkipEmptyParts);
    QString done = absolute ? QStringLiteral("/") : QString();
    bool missing = false;
    // With "data/Users.inf" on disk, "Data\USERS.INF" becomes "data/" and then "data/Users.inf".
    // After the first part that matches nothing, the remaining parts keep their typed spelling, so
    // a path about to be created keeps its existing folders.
    for (int i = 0; i < parts.size(); ++i) {
        const QString& part = parts[i];
        QString next = done + part;
        if (!missing && part != u"." && part != u".." && !exists(QFile::encodeName(next), &st)) {
            const QString onDisk = findInFolder(done.isEmpty() ? QString() : done, part);
            if (onDisk.isEmpty())
                missing = true;
            else
                next = done + onDisk;
        }
        done = next;
        if (i + 1 < parts.size())
            done += u'/';
    }
    if (trailing)
        done += u'/';
    // A path with a missing part is not remembered, as its file may be made later.
    if (!missing) {
        QMutexLocker lock(&g_mutex);
        if (g_resolved.size() > 20000)
            g_resolved.clear();
        g_resolved.insert(p, done);
    }
    return done;
}

bool isSinglePathComponent(const QString& name)
{
    if (name.isEmpty() || name == u"." || name == u"..")
        return false;
    for (QChar c : name) {
        // The backslash is refused too, because toNativeSeparators would make it a folder
        // separator.
        if (c == u'/' || c == u'\\' || c.unicode() < 0x20 || c.unicode() == 0x7F)
            return false;
    }
    return true;
}

void clearPathCache()
{
    QMutexLocker lock(&g_mutex);
    g_cache.clear();
    g_resolved.clear();
}

} // namespace Platform
