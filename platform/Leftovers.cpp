#include "platform/Leftovers.h"

#include "platform/JournaledMoves_p.h"
#include "platform/Registry.h"
#include "platform/SafeSave.h"
#include "platform/SharedFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Platform {
namespace {

const QString kMark = QStringLiteral("~quenda.");

// The program's own unfinished files, by their mark; a backup's unfinished file (noted as well).
const QRegularExpression& markedPattern()
{
    static const QRegularExpression pattern(QStringLiteral("^.+~quenda\\.(?:part|old[0-9]{0,3}|[A-Za-z0-9]{6})$|^.+\\.ndf\\.part~$"),
                                            QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

// An older version's names: its fixed copies, and a save's temporary file, the target's name, a dot
// and six random letters (Qt's "XXXXXX"), beside a file of a kind the program saves.
const QRegularExpression& olderPattern()
{
    static const QRegularExpression pattern(
        QStringLiteral("^.+\\.(?:xml|wav)\\.part$"
                       "|^.+\\.(?:inf|ini|cav|can|con|var|def|xml|tag|tit|bin|wav|qzb)\\.([A-Za-z]{6})$"),
        QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

// Random letters, not a word a person gave a copy: the case changes three times or more, and not as
// words run together do ("BackUp", "myCopy", "AbCdEf").
bool randomLetters(const QString& six)
{
    static const QRegularExpression words(QStringLiteral("^[a-z]*(?:[A-Z][a-z]+)+$"));
    int changes = 0;
    for (qsizetype i = 1; i < six.size(); ++i)
        changes += six[i].isUpper() != six[i - 1].isUpper();
    return changes >= 3 && !words.match(six).hasMatch();
}

// Removes a leftover unless a save still has it in flight: a save keeps a shared lock on its
// temporary file until it is renamed (SafeSave.cpp). The file goes under an exclusive lock, so that
// a save that made it a moment ago finds it gone when it locks it, and makes another. Only this
// user's own files go: in a folder other machine users share, theirs are theirs to clear (their
// save may be in flight, and a name they gave is no proof it is ours).
bool removeUnlessInFlight(const QString& path)
{
    // Opened and removed in its held folder (reached by trusted links only), so the name removed is
    // the one locked.
    const QFileInfo info(path);
    const QByteArray leaf = QFile::encodeName(info.fileName());
    const int dir = openTrustedFolder(info.absolutePath());
    if (dir < 0)
        return false;
    const int fd = ::openat(dir, leaf.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    struct stat st {};
    const bool mine = fd >= 0 && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid();
    const bool removed = mine && ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::unlinkat(dir, leaf.constData(), 0) == 0;
    if (fd >= 0)
        ::close(fd);
    ::close(dir);
    return removed;
}

QString notesPath()
{
    return QFileInfo(registry().userFile()).absolutePath() + QStringLiteral("/unfinished-files");
}

QStringList readNotes()
{
    QByteArray bytes;
    if (!readPlainFile(notesPath(), &bytes))
        return {};
    return QString::fromUtf8(bytes).split(u'\n', Qt::SkipEmptyParts);
}

void writeNotes(const QStringList& notes)
{
    if (notes.isEmpty()) {
        removeFile(notesPath());
        return;
    }
    makeFolders(QFileInfo(notesPath()).absolutePath());
    // Best effort: a note that cannot be written only costs a leftover after a kill.
    writeFileAtomically(notesPath(), (notes.join(u'\n') + u'\n').toUtf8());
}

} // namespace

QString unfinishedName(const QString& target, const QString& what)
{
    return target + kMark + what;
}

bool isLeftoverName(const QString& fileName)
{
    if (markedPattern().match(fileName).hasMatch())
        return true;
    const QRegularExpressionMatch older = olderPattern().match(fileName);
    return older.hasMatch() && (older.captured(1).isEmpty() || randomLetters(older.captured(1)));
}

int removeLeftovers(const QString& folder)
{
    int removed = 0;
    const QDir dir(folder);
    // A set another copy is replacing right now keeps its files: that copy finishes or undoes it.
    // Listed through the layer: a folder reached by another user's link is not looked through.
    QStringList running;
    QList<QByteArray> names;
    listFolder(folder, &names);
    for (const QByteArray& raw : names) {
        const QString name = QFile::decodeName(raw);
        const QString path = dir.filePath(name);
        if (!isLeftoverName(name) || QFileInfo(path).isSymLink())
            continue;
        if (running.isEmpty())
            running = JournaledMovesDetail::notedFiles() << QString();
        if (!running.contains(QDir::cleanPath(QFileInfo(path).absoluteFilePath())) && removeUnlessInFlight(path))
            ++removed;
    }
    return removed;
}

void noteUnfinishedFile(const QString& path)
{
    const QString absolute = QFileInfo(path).absoluteFilePath();
    QStringList notes = readNotes();
    if (!notes.contains(absolute)) {
        notes << absolute;
        writeNotes(notes);
    }
}

void forgetUnfinishedFile(const QString& path)
{
    QStringList notes = readNotes();
    if (notes.removeAll(QFileInfo(path).absoluteFilePath()) > 0)
        writeNotes(notes);
}

void removeUnfinishedFiles()
{
    const QStringList notes = readNotes();
    if (notes.isEmpty())
        return;
    for (const QString& path : notes) {
        // Looked at and removed in its held folder: only this user's own plain file at that name goes,
        // never a link (nor what it names) and nothing through another user's link.
        const QFileInfo info(path);
        const QByteArray leaf = QFile::encodeName(info.fileName());
        const int dir = info.isAbsolute() && isLeftoverName(info.fileName()) ? openTrustedFolder(info.absolutePath()) : -1;
        if (dir < 0)
            continue;
        struct stat st {};
        if (::fstatat(dir, leaf.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid())
            ::unlinkat(dir, leaf.constData(), 0);
        ::close(dir);
    }
    removeFile(notesPath());
}

} // namespace Platform
