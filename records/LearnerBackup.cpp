#include "records/LearnerBackup.h"
#include "records/LearnerList.h"
#include "records/LearnerBackup_p.h"

#include "platform/CodePage.h"
#include "platform/JournaledMoves.h"
#include "platform/JournaledMoves_p.h"
#include "platform/Leftovers.h"
#include "platform/PathResolver.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QUuid>
#include <QtEndian>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace Records {
namespace {

constexpr qint64 kChunk = 1 << 20;
constexpr qint64 kMaxEntryLength = 0x7FFFFFFF; // lengths are 32-bit signed
constexpr qint32 kMaxNameLength = 4096;

bool readInt32(QIODevice& d, qint32& value)
{
    char b[4];
    if (d.read(b, 4) != 4)
        return false;
    value = qFromLittleEndian<qint32>(b);
    return true;
}

QByteArray int32Bytes(qint32 v)
{
    QByteArray b(4, '\0');
    qToLittleEndian<qint32>(v, b.data());
    return b;
}

bool isWav(const QString& relative)
{
    return relative.right(3).toUpper() == u"WAV";
}

/// Copies `length` bytes from `in` to `out` in chunks; false on a short read or write.
bool copyBytes(QIODevice& in, QIODevice& out, qint64 length)
{
    QByteArray buf;
    while (length > 0) {
        buf = in.read(std::min(length, kChunk));
        if (buf.isEmpty() || out.write(buf) != buf.size())
            return false;
        length -= buf.size();
    }
    return true;
}

/// Reads up to `length` bytes into `to`, as many as the file holds; -1 on an error.
qint64 readFully(QIODevice& in, char* to, qint64 length)
{
    qint64 done = 0;
    while (done < length) {
        const qint64 n = in.read(to + done, length - done);
        if (n < 0)
            return -1;
        if (n == 0)
            break;
        done += n;
    }
    return done;
}

QString uniqueSibling(const QString& folder, const QString& what)
{
    const QFileInfo info(folder);
    return info.absolutePath() + QStringLiteral("/.") + info.fileName() + u'.' + what + u'.'
           + QUuid::createUuid().toString(QUuid::Id128).left(12);
}

bool moveFile(const QString& from, const QString& to)
{
    const auto& hook = detail::moveFileHook();
    return hook ? hook(from, to) : detail::renameFile(from, to);
}

} // namespace

std::function<bool(const QString& from, const QString& to)>& detail::moveFileHook()
{
    return Platform::JournaledMovesDetail::moveFunction();
}

bool detail::renameFile(const QString& from, const QString& to)
{
    return Platform::JournaledMovesDetail::renameFile(from, to);
}

NdfScan ScanNdf(QIODevice& d)
{
    NdfScan scan;
    const qint64 size = d.size();
    QSet<QString> seen;
    qint64 at = 0;
    while (at < size) {
        d.seek(at);
        qint32 nameLength = 0;
        if (!readInt32(d, nameLength)) {
            scan.problem = QStringLiteral("The backup file ends inside an entry.");
            return scan;
        }
        if (nameLength <= 0 || nameLength > kMaxNameLength || at + 4 + nameLength + 4 > size) {
            scan.problem = QStringLiteral("The backup file holds an entry whose name length (%1) does not fit.")
                               .arg(nameLength);
            return scan;
        }
        const QByteArray raw = d.read(nameLength);
        qint32 dataLength = 0;
        if (raw.size() != nameLength || !readInt32(d, dataLength)) {
            scan.problem = QStringLiteral("The backup file ends inside an entry.");
            return scan;
        }
        const qint64 dataOffset = at + 4 + nameLength + 4;
        if (dataLength < 0 || dataOffset + dataLength > size) {
            scan.problem = QStringLiteral("The backup file holds an entry whose data length (%1) does not fit.")
                               .arg(dataLength);
            return scan;
        }
        QString name = Platform::decodeAnsi(raw);
        name.replace(u'\\', u'/');
        const QStringList parts = name.split(u'/');
        for (const QString& p : parts) {
            if (!Platform::isSinglePathComponent(p) || p.startsWith(u'.')) {
                scan.problem = QStringLiteral("The backup file holds a file name that cannot be restored: \"%1\".")
                                   .arg(name);
                return scan;
            }
        }
        if (seen.contains(name.toCaseFolded())) {
            scan.problem = QStringLiteral("The backup file holds the file \"%1\" twice.").arg(name);
            return scan;
        }
        seen.insert(name.toCaseFolded());
        scan.entries.append({name, dataOffset, dataLength});
        at = dataOffset + dataLength;
    }
    // An empty file is no backup: restoring it would only empty the learner's folder.
    if (scan.entries.isEmpty())
        scan.problem = QStringLiteral("The backup file holds no file: it is empty or damaged.");
    return scan;
}

QStringList BackupFileList(const QString& folder, bool withAudio)
{
    QStringList out;
    const QDir root(folder);
    if (folder.isEmpty() || !root.exists())
        return out;
    std::function<void(const QString&)> walk = [&](const QString& relative) {
        const QDir dir(relative.isEmpty() ? folder : folder + u'/' + relative);
        const QString prefix = relative.isEmpty() ? QString() : relative + u'/';
        for (const QString& f : dir.entryList(QDir::Files, QDir::Name | QDir::IgnoreCase))
            if ((withAudio || !isWav(f)) && !Platform::isLeftoverName(f)) // a killed save's temporary is no file of the learner's
                out.append(prefix + f);
        for (const QString& sub : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase))
            if (!QFileInfo(dir.filePath(sub)).isSymLink())
                walk(prefix + sub);
    };
    walk(QString());
    return out;
}

qint64 BackupSize(const QString& folder, bool withAudio)
{
    qint64 total = 0;
    for (const QString& f : BackupFileList(folder, withAudio))
        total += QFileInfo(folder + u'/' + f).size();
    return total;
}

QString SizeText(qint64 bytes)
{
    if (bytes < 1024)
        return QString::number(bytes);
    if (bytes < 1024 * 1024)
        return QString::number(bytes / 1024) + QStringLiteral(" Kb");
    return QString::number(bytes / (1024 * 1024)) + QStringLiteral(" Mb");
}

NdfResult WriteBackup(const QString& folder, const QString& target, bool withAudio, const NdfProgress& progress)
{
    NdfResult result;
    const QStringList files = BackupFileList(folder, withAudio);
    QStringList unreadable, tooBig, unnamable;
    for (const QString& f : files) {
        const QFileInfo info(folder + u'/' + f);
        QFile probe(info.filePath());
        if (!probe.open(QIODevice::ReadOnly))
            unreadable.append(f);
        else if (info.size() > kMaxEntryLength)
            tooBig.append(f);
        if (!Platform::encodeAnsi(f).ok())
            unnamable.append(f);
    }
    if (!unreadable.isEmpty() || !tooBig.isEmpty() || !unnamable.isEmpty()) {
        QStringList why;
        if (!unreadable.isEmpty())
            why << QStringLiteral("These files cannot be read: %1.").arg(unreadable.join(QStringLiteral(", ")));
        if (!tooBig.isEmpty())
            why << QStringLiteral("These files are 2 GB or larger, more than a backup can hold: %1.")
                       .arg(tooBig.join(QStringLiteral(", ")));
        if (!unnamable.isEmpty())
            why << QStringLiteral("These file names cannot be stored in a backup: %1.")
                       .arg(unnamable.join(QStringLiteral(", ")));
        result.problem = QStringLiteral("No backup was made. ") + why.join(u' ');
        return result;
    }
    // Empty files are not written: a folder of none but those would give an empty backup file.
    if (std::none_of(files.cbegin(), files.cend(), [&](const QString& f) { return QFileInfo(folder + u'/' + f).size() > 0; })) {
        result.problem = withAudio ? QStringLiteral("No backup was made: the learner's folder holds no file to back up.")
                                   : QStringLiteral("No backup was made: the learner's folder holds no file to back up "
                                                    "other than sound files, and these were left out.");
        return result;
    }

    // Written beside the target and put in its place only once it reads back equal to the sources.
    // Two buffers serve the whole run: fresh memory for every file costs more than the copying.
    const QString part = target + QStringLiteral(".part~");
    // Noted until it is gone, so that a start after a kill removes it from the learner's chosen folder.
    Platform::noteUnfinishedFile(part);
    struct Forget {
        QString path;
        ~Forget() { Platform::forgetUnfinishedFile(path); }
    } forget{part};
    QFile out(part);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) {
        result.problem = QStringLiteral("The backup file %1 cannot be written: %2").arg(FileInWords(target), out.errorString());
        return result;
    }
    QByteArray first(kChunk, Qt::Uninitialized), second(kChunk, Qt::Uninitialized);
    QList<QString> written;
    const int count = int(files.size());
    for (int i = 0; i < count; ++i) {
        const QString& f = files[i];
        QFile in(folder + u'/' + f);
        if (!in.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
            result.problem = QStringLiteral("No backup was made: \"%1\" cannot be read.").arg(f);
            break;
        }
        const qint64 size = in.size();
        if (size > 0) {
            QString stored = f;
            stored.replace(u'/', u'\\');
            const QByteArray name = Platform::toAnsi(stored);
            // The entry's head goes out with its first bytes.
            const QByteArray head = int32Bytes(qint32(name.size())) + name + int32Bytes(qint32(size));
            if (head.size() > first.size())
                first.resize(head.size() + kChunk);
            std::memcpy(first.data(), head.constData(), size_t(head.size()));
            qint64 fill = head.size();
            bool ok = true;
            for (qint64 left = size; ok && left > 0;) {
                const qint64 n = readFully(in, first.data() + fill, std::min(left, qint64(first.size()) - fill));
                ok = n > 0 && out.write(first.constData(), fill + n) == fill + n;
                left -= std::max<qint64>(n, 0);
                fill = 0;
            }
            if (!ok) {
                result.problem = QStringLiteral("No backup was made: \"%1\" could not be copied (%2).")
                                     .arg(f, out.error() != QFile::NoError ? out.errorString() : in.errorString());
                break;
            }
            written.append(f);
        }
        if (progress)
            progress(i, count);
    }
    if (result.problem.isEmpty() && out.error() != QFile::NoError)
        result.problem = QStringLiteral("No backup was made: %1").arg(out.errorString());
    out.close();

    if (result.problem.isEmpty()) {
        // Read back: every entry must name its source and hold exactly its bytes.
        QFile back(part);
        NdfScan scan;
        if (back.open(QIODevice::ReadOnly))
            scan = ScanNdf(back);
        back.close();
        bool same = scan.problem.isEmpty() && scan.entries.size() == written.size()
                    && back.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
        for (qsizetype i = 0; same && i < written.size(); ++i) {
            QFile src(folder + u'/' + written[i]);
            same = scan.entries[i].name == written[i] && src.open(QIODevice::ReadOnly | QIODevice::Unbuffered)
                   && src.size() == scan.entries[i].dataLength && back.seek(scan.entries[i].dataOffset);
            for (qint64 left = scan.entries[i].dataLength; same && left > 0;) {
                const qint64 n = std::min(left, kChunk);
                same = readFully(back, first.data(), n) == n && readFully(src, second.data(), n) == n
                       && std::memcmp(first.constData(), second.constData(), size_t(n)) == 0;
                left -= n;
            }
        }
        if (!same)
            result.problem = QStringLiteral("No backup was made: the written file did not read back the same "
                                            "as the learner's files.");
    }
    if (result.problem.isEmpty() && !moveFile(part, target))
        result.problem = QStringLiteral("No backup was made: %1 could not be replaced.").arg(FileInWords(target));
    if (!result.problem.isEmpty()) {
        QFile::remove(part);
        return result;
    }
    result.ok = true;
    return result;
}

NdfResult RestoreBackup(const QString& backupPath, const NdfScan& scan, const QString& folder, bool replaceAll,
                        const NdfProgress& progress)
{
    NdfResult result;
    if (!scan.problem.isEmpty()) {
        result.problem = scan.problem;
        return result;
    }
    // A killed save's temporary file carried in by an older backup is no file of the learner's.
    QList<NdfEntry> entries;
    for (const NdfEntry& e : scan.entries)
        if (!Platform::isLeftoverName(e.name.section(u'/', -1)))
            entries.append(e);
    if (entries.isEmpty()) {
        result.problem = QStringLiteral("Nothing was restored: the backup file holds none of a learner's files.");
        return result;
    }
    // A folder in the middle of another restore (one running, or left for the user who began it)
    // takes nothing until that one is finished: its put-back would take this one's files for its own.
    if (Platform::hasUnfinishedMoves(folder)) {
        result.problem = QStringLiteral("Nothing was restored: the learner's folder is in the middle of another restore. "
                                        "It is finished at the next start of the program by the user who began it.");
        return result;
    }
    if (!QDir().mkpath(folder)) {
        result.problem = QStringLiteral("The folder %1 cannot be made.").arg(FileInWords(folder));
        return result;
    }
    QFile in(backupPath);
    if (!in.open(QIODevice::ReadOnly)) {
        result.problem = QStringLiteral("The backup file %1 cannot be read.").arg(FileInWords(backupPath));
        return result;
    }

    // 1. Stage every file beside the folder (same file system, so moving them in is a rename). The
    // work is noted first: a start after a kill finishes it or puts the folder back.
    const QString stage = uniqueSibling(folder, QStringLiteral("restore"));
    const QString old = uniqueSibling(folder, QStringLiteral("replaced"));
    Platform::JournaledMoves moves(QFileInfo(folder).absoluteFilePath(), stage, old);
    QString why;
    if (!moves.begin(&why)) {
        result.problem = QStringLiteral("Nothing was restored: the restore could not note its steps (%1).").arg(why);
        return result;
    }
    const int count = int(entries.size());
    for (int i = 0; i < count; ++i) {
        const NdfEntry& e = entries[i];
        const QString path = stage + u'/' + e.name;
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly) || !in.seek(e.dataOffset) || !copyBytes(in, out, e.dataLength)
            || !out.flush()) {
            result.problem = QStringLiteral("Nothing was restored: \"%1\" could not be written (%2).")
                                 .arg(e.name, out.errorString());
            moves.abandon();
            return result;
        }
        if (progress)
            progress(i, count);
    }

    // 2. Move aside what the restore replaces, then move the staged files in.
    QStringList toDisplace;
    if (replaceAll) {
        toDisplace = BackupFileList(folder, true);
    } else {
        for (const NdfEntry& e : entries) {
            const QString existing = Platform::resolvePath(folder + u'/' + e.name);
            if (QFileInfo(existing).isFile())
                toDisplace.append(QDir(folder).relativeFilePath(existing));
        }
    }
    QList<QPair<QString, QString>> toPlace;
    for (const NdfEntry& e : entries) {
        // A sub-folder may already exist under another spelling of its name. A file it replaces
        // (moved aside first) gives way to the backup's spelling; anything else in the way (a folder
        // of that name) fails the move, and the restore.
        const QString resolved = QDir(folder).relativeFilePath(Platform::resolvePath(folder + u'/' + e.name));
        QString place = resolved;
        if (QFileInfo(folder + u'/' + resolved).isFile())
            place = (resolved.contains(u'/') ? resolved.section(u'/', 0, -2) + u'/' : QString()) + e.name.section(u'/', -1);
        toPlace.append({e.name, place});
    }
    QStringList stranded;
    if (!moves.run(toDisplace, toPlace, &why, &stranded)) {
        const bool movingIn = std::any_of(toPlace.cbegin(), toPlace.cend(), [&](const auto& p) { return p.first == why; });
        if (why.isEmpty())
            result.problem = QStringLiteral("Nothing was restored: the restore could not note its steps.");
        else if (movingIn)
            result.problem = QStringLiteral("Nothing was restored: \"%1\" could not be moved in.").arg(why);
        else
            result.problem = QStringLiteral("Nothing was restored: \"%1\" could not be replaced.").arg(why);
        if (!stranded.isEmpty())
            result.problem += QStringLiteral(" These files could not be put back and are kept in the folder %1: %2.")
                                  .arg(FileInWords(old), stranded.join(QStringLiteral(", ")));
        return result;
    }
    if (replaceAll) {
        // Sub-folders emptied by the removal go too.
        QDirIterator it(folder, QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        QStringList dirs;
        while (it.hasNext())
            dirs.prepend(it.next());
        for (const QString& d : dirs)
            QDir().rmdir(d);
    }
    result.ok = true;
    return result;
}

} // namespace Records
