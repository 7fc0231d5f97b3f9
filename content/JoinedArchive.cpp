#include "content/JoinedArchive.h"

#include "content/PathManager.h"
#include "core/ErrorReport.h"
#include "core/ProgramState.h"
#include "core/VbRuntime.h"
#include "platform/CodePage.h"
#include "platform/Leftovers.h"
#include "platform/PathResolver.h"
#include "platform/SharedFolder.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace Archive {
namespace {

class IndexReader {
public:
    IndexReader(QFile& file, RecordForm form) : m_file(file), m_form(form) {}

    bool read(int64_t number, IndexRecord& out)
    {
        const int size = recordSize(m_form);
        char buffer[kLongRecordSize];
        // One positioned read per record: a look-up touches about log2(N) records.
        if (::pread(m_file.handle(), buffer, size, off_t((number - 1) * size)) != size)
            return false;
        out = decodeRecord(buffer, m_form);
        return true;
    }
    bool key(int64_t number, QString& out)
    {
        IndexRecord r;
        if (!read(number, r))
            return false;
        out = lookupKey(r.name);
        return true;
    }

private:
    QFile& m_file;
    RecordForm m_form;
};

/// Opens an archive file for reading through the shared-folder layer: a pipe or another user's link
/// at its name (the page archive lies in the shared "Res/") is refused at once, never waited on.
/// False with `error` set to the system's reason (ENOENT: missing) and `problem` in words.
bool openArchiveFile(QFile& file, const QString& path, QIODevice::OpenMode mode, int* error = nullptr,
                     QString* problem = nullptr)
{
    const int fd = Platform::openPlainFile(path, O_RDONLY, problem);
    if (fd < 0) {
        if (error)
            *error = errno;
        return false;
    }
    if (!file.open(fd, mode, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        if (error)
            *error = EIO;
        if (problem)
            *problem = file.errorString();
        return false;
    }
    return true;
}

thread_local ExtractOutcome lastOutcome;
/// Why the last index lookup of this thread did not open its index when something other than
/// nothing stood there and the shared-folder layer left it alone; empty otherwise.
thread_local QString lastIndexLeftAlone;

void setOutcome(ExtractFailure failure, const QString& archivePath = QString(), const QString& problem = QString())
{
    lastOutcome.failure = failure;
    lastOutcome.archiveFile = archivePath.isEmpty() ? QString() : QFileInfo(archivePath).fileName();
    lastOutcome.problem = problem;
}

/// After an open of `path` failed: whether the layer left another user's link or a pipe alone
/// there (not a missing file, nor one the user may not read), with what stands there in `problem`.
bool leftAlone(const QString& path, QString* problem)
{
    QString why;
    const Platform::PathTrust trust = Platform::pathTrust(path, true, &why);
    if (trust != Platform::PathTrust::OthersLink && trust != Platform::PathTrust::NotPlainFile)
        return false;
    *problem = why;
    return true;
}

} // namespace

ExtractOutcome lastExtractOutcome()
{
    return lastOutcome;
}

QList<IndexRecord> readIndex(const QString& indexPath, RecordForm form)
{
    QList<IndexRecord> records;
    QFile file;
    if (!openArchiveFile(file, Platform::resolvePath(indexPath), QIODevice::ReadOnly))
        return records;
    const QByteArray all = file.readAll();
    const int size = recordSize(form);
    records.reserve(all.size() / size);
    for (qsizetype at = 0; at + size <= all.size(); at += size)
        records.append(decodeRecord(all.constData() + at, form));
    return records;
}

int32_t findEntry(const QString& name, const QString& indexPath, RecordForm form, int32_t& start,
                  int32_t& splitCode, int32_t& length, bool lastRecordIsMember)
{
    const QString k = lookupKey(name);
    if (k.isEmpty())
        return -1; // the index is not even opened
    QFile file;
    lastIndexLeftAlone.clear();
    const QString indexFile = Platform::resolvePath(indexPath);
    if (!openArchiveFile(file, indexFile, QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        QString problem;
        if (leftAlone(indexFile, &problem))
            lastIndexLeftAlone = problem;
        return -1;
    }
    const int64_t n = file.size() / recordSize(form);
    if (n <= 0)
        return -1;
    if (n > INT32_MAX)
        return 0;
    IndexReader index(file, form);

    // Bisection over records 1 .. n - 1; record n, never reached, is compared last.
    int64_t low = 0, high = n, mid = n / 2;
    int64_t found = -1;
    QString x;
    while (mid != low) {
        if (!index.key(mid, x))
            return 0;
        if (k < x) {
            high = mid;
            mid = (low + mid) / 2;
        } else if (k > x) {
            low = mid;
            mid = (mid + high) / 2;
        } else {
            found = mid;
            break;
        }
    }
    if (found > 0) {
        // The first of equal names: the lowest record in (low, found] whose key equals K.
        int64_t lo = low, hi = found;
        while (hi - lo > 1) {
            const int64_t m = lo + (hi - lo) / 2;
            if (!index.key(m, x))
                return 0;
            if (x == k)
                hi = m;
            else
                lo = m;
        }
        found = hi;
    } else {
        if (!lastRecordIsMember)
            return -1;
        if (!index.key(n, x))
            return 0;
        if (x != k)
            return -1;
        found = n;
    }

    IndexRecord r;
    if (!index.read(found, r))
        return 0;
    start = r.start;
    splitCode = r.splitCode;
    if (found == n) {
        length = -1;
    } else {
        IndexRecord next;
        if (!index.read(found + 1, next))
            return 0;
        // A next record that starts before this one leaves this member no bytes (-1 is reserved
        // for the last member).
        length = static_cast<int32_t>(std::clamp<int64_t>(int64_t(next.start) - r.start, 0, INT32_MAX));
    }
    return static_cast<int32_t>(found);
}

namespace {

/// The copy of a member on its way to the target: "<target>~quenda.<6 letters or digits>" made in
/// the target's folder, held open (reached by trusted links only), and removed (its note dropped)
/// unless finish() renames it into place there; nothing is ever made or renamed through a link.
class UnfinishedCopy : public QFile {
public:
    UnfinishedCopy(QString target, bool noted) : m_target(std::move(target)), m_noted(noted) {}
    ~UnfinishedCopy() override
    {
        close();
        if (!m_leaf.isEmpty() && !m_done)
            ::unlinkat(m_dir, m_leaf.constData(), 0);
        if (m_noted && !m_name.isEmpty())
            Platform::forgetUnfinishedFile(m_name);
        if (m_dir >= 0)
            ::close(m_dir);
    }
    bool open()
    {
        QString problem;
        m_dir = Platform::openTrustedParent(m_target, &m_targetLeaf, &problem);
        if (m_dir < 0) {
            setErrorString(problem);
            return false;
        }
        static const QString letters = QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");
        for (int tries = 0; tries < 100; ++tries) {
            QString six;
            for (int i = 0; i < 6; ++i)
                six += letters.at(QRandomGenerator::global()->bounded(int(letters.size())));
            const QString name = Platform::unfinishedName(m_target, six);
            const QByteArray leaf = QFile::encodeName(Platform::unfinishedName(QFile::decodeName(m_targetLeaf), six));
            if (m_noted)
                Platform::noteUnfinishedFile(name);
            // Made for the owner alone; O_EXCL and O_NOFOLLOW: never through what stands at its name.
            const int fd = ::openat(m_dir, leaf.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
            if (fd >= 0 && QFile::open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
                m_name = name;
                m_leaf = leaf;
                return true;
            }
            const int e = fd >= 0 ? EIO : errno;
            if (fd >= 0) {
                ::close(fd);
                ::unlinkat(m_dir, leaf.constData(), 0);
            }
            if (m_noted)
                Platform::forgetUnfinishedFile(name);
            if (e == EEXIST)
                continue; // made by someone else meanwhile
            setErrorString(QString::fromLocal8Bit(std::strerror(e)));
            return false;
        }
        return false;
    }
    /// Puts the whole copy in place.
    bool finish()
    {
        close();
        m_done = ::renameat(m_dir, m_leaf.constData(), m_dir, m_targetLeaf.constData()) == 0;
        if (!m_done)
            setErrorString(QString::fromLocal8Bit(std::strerror(errno)));
        return m_done;
    }

private:
    using QFile::open;
    QString m_target, m_name;
    QByteArray m_targetLeaf, m_leaf;
    int m_dir = -1;
    bool m_noted = false, m_done = false;
};

} // namespace

QString extract(const ExtractRequest& request)
{
    setOutcome(ExtractFailure::Failed);
    lastIndexLeftAlone.clear();
    const QString target = Platform::resolvePath(request.target);
    if (target.isEmpty())
        return QString();
    // The archive itself is never a target: writing there would destroy it.
    const QString targetFile = QFileInfo(target).absoluteFilePath();
    if (targetFile == QFileInfo(Platform::resolvePath(request.dataPath)).absoluteFilePath()
        || targetFile == QFileInfo(Platform::resolvePath(request.indexPath)).absoluteFilePath()) {
        Module1::ReportError(QStringLiteral("The archive %1 cannot be its own target").arg(target));
        return QString();
    }
    Platform::removeFile(target);

    auto quietError = [&](int error, const QString& text) {
        const bool notFound = error == ENOENT;
        const bool permission = error == EACCES || error == EPERM;
        if (notFound || (permission && request.quiet == Quiet::NotFoundOrPermission))
            return;
        Module1::ReportError(text);
    };

    int32_t start = 0, splitCode = 0, length = 0;
    QString name = Vb::Trim(request.name);
    int32_t record = findEntry(name, request.indexPath, request.form, start, splitCode, length,
                               request.lastRecordIsMember);
    if (record < 1 && request.retryFirst12 && name.size() > kShortNameSize)
        record = findEntry(name.left(kShortNameSize), request.indexPath, request.form, start, splitCode, length,
                           request.lastRecordIsMember);
    const QString indexPath = Platform::resolvePath(request.indexPath);
    if (record < 1) {
        const QFileInfo index(indexPath);
        if (!lastIndexLeftAlone.isEmpty()) {
            // Not the archive's own bytes: nothing is said of them, only of what stands there.
            setOutcome(ExtractFailure::LeftAlone, indexPath, lastIndexLeftAlone);
        } else if (record == 0) {
            Module1::ReportError(QStringLiteral("The archive index %1 cannot be read").arg(request.indexPath));
            setOutcome(ExtractFailure::Damaged, indexPath);
        } else if (index.isFile() && index.size() % recordSize(request.form) != 0) {
            // An index cut inside a record has lost the names after the cut.
            setOutcome(ExtractFailure::Damaged, indexPath);
        } else {
            setOutcome(ExtractFailure::NotFound, index.isFile() ? indexPath : QString());
        }
        return QString();
    }

    const QString dataPath = Platform::resolvePath(request.dataPath);
    QFile data;
    int openError = 0;
    QString problem;
    if (!openArchiveFile(data, dataPath, QIODevice::ReadOnly | QIODevice::Unbuffered, &openError, &problem)) {
        quietError(openError, problem + u' ' + dataPath);
        if (QString why; openError != ENOENT && leftAlone(dataPath, &why))
            setOutcome(ExtractFailure::LeftAlone, dataPath, why);
        else
            setOutcome(openError == ENOENT ? ExtractFailure::NotFound : ExtractFailure::Failed, dataPath);
        return QString();
    }
    const int64_t dataSize = data.size();
    const int64_t first = int64_t(start) - 1; // 0-based position of the first stored byte
    const int64_t size = length < 0 ? dataSize - first : length;
    const int64_t split = Archive::decodeSplitCode(splitCode);
    // A record that points outside its data file, or a split outside the member, names no member.
    if (first < 0 || size < 1 || first + size > dataSize || split < 0 || split > size) {
        Module1::ReportError(QStringLiteral("The archive entry %1 lies outside %2").arg(name, dataPath));
        setOutcome(ExtractFailure::Damaged, dataPath);
        return QString();
    }

    // The member goes to a file beside the target under the program's unfinished name, renamed into
    // place once whole, so that the next start removes what a kill leaves; outside the program's own
    // folders (an export) the name is noted before the file is made.
    UnfinishedCopy out(target, request.noted);
    if (!out.open()) {
        Module1::ReportError(out.errorString() + u' ' + target);
        return QString();
    }
    // Stored: the member's last `split` bytes, then its first size - split bytes.
    constexpr int64_t kChunk = 1 << 20;
    QByteArray buffer;
    auto copy = [&](int64_t from, int64_t count) -> bool {
        if (!data.seek(from))
            return false;
        while (count > 0) {
            const int64_t n = std::min(count, kChunk);
            buffer.resize(n);
            if (data.read(buffer.data(), n) != n)
                return false;
            if (request.complemented)
                complement(buffer.data(), n);
            if (out.write(buffer.constData(), n) != n)
                return false;
            count -= n;
        }
        return true;
    };
    if (!copy(first + split, size - split) || !copy(first, split) || !out.flush()) {
        const QString why = out.error() != QFileDevice::NoError ? out.errorString() : data.errorString();
        Module1::ReportError(why + u' ' + target);
        return QString();
    }
    if (!out.finish()) {
        Module1::ReportError(out.errorString() + u' ' + target);
        return QString();
    }
    setOutcome(ExtractFailure::None, dataPath);
    return target;
}

} // namespace Archive

namespace Module1 {
namespace {

QString mediaSubFolder(const QString& sub)
{
    return MediaFolderPath() + QStringLiteral("123.tzh/") + sub + u'/';
}

/// An archive file name that a caller passes must stay inside its folder.
QString inFolder(const QString& folder, const QString& fileName)
{
    if (!Platform::isSinglePathComponent(fileName))
        return QString();
    return folder + fileName;
}

int32_t findIn(const QString& name, const QString& indexPath, Archive::RecordForm form, int32_t& start,
               int32_t& splitCode, int32_t& length)
{
    if (indexPath.isEmpty())
        return -1;
    return Archive::findEntry(name, indexPath, form, start, splitCode, length);
}

QString extractWith(Archive::ExtractRequest r)
{
    if (r.indexPath.isEmpty() || r.dataPath.isEmpty()) {
        Platform::removeFile(Platform::resolvePath(r.target));
        Archive::setOutcome(Archive::ExtractFailure::NotFound);
        return QString();
    }
    return Archive::extract(r);
}

} // namespace

int32_t FindJoinedIndexEntry(const QString& name, const QString& indexFileName, int32_t& start,
                             int32_t& splitCode, int32_t& length, bool fromMedia)
{
    if (Archive::lookupKey(name).isEmpty())
        return -1;
    return findIn(name, PathManager(indexFileName, fromMedia, 0), Archive::RecordForm::Short, start,
                  splitCode, length);
}

int32_t FindPageIndexEntry(const QString& name, const QString& indexFileName, int32_t& start,
                           int32_t& splitCode, int32_t& length)
{
    if (Archive::lookupKey(name).isEmpty())
        return -1;
    return findIn(name, PathManager(indexFileName, false, 0), Archive::RecordForm::Short, start,
                  splitCode, length);
}

int32_t FindDictionaryIndexEntry(const QString& name, const QString& indexFileName, int32_t& start,
                                 int32_t& splitCode, int32_t& length, bool)
{
    return findIn(name, inFolder(mediaSubFolder(QStringLiteral("d")), indexFileName),
                  Archive::RecordForm::Short, start, splitCode, length);
}

int32_t FindSentenceIndexEntry(const QString& key, const QString& indexFileName, int32_t& start,
                               int32_t& splitCode, int32_t& length, bool)
{
    return findIn(key, inFolder(mediaSubFolder(QStringLiteral("A")), indexFileName),
                  Archive::RecordForm::Long, start, splitCode, length);
}

int32_t FindIndexEntryByPath(const QString& name, const QString& indexPath, int32_t& start,
                             int32_t& splitCode, int32_t& length, bool)
{
    return findIn(name, indexPath, Archive::RecordForm::Short, start, splitCode, length);
}

QString ExtractFileFromJoined(const QString& name, const QString& target, const QString& indexFileName,
                              const QString& dataFileName, bool fromMedia)
{
    Archive::ExtractRequest r;
    r.name = name;
    r.target = target;
    r.indexPath = PathManager(indexFileName, fromMedia, 0);
    r.dataPath = PathManager(dataFileName, fromMedia, 0);
    r.complemented = programState().EditionNumber == 7;
    r.quiet = Archive::Quiet::NotFoundOrPermission;
    return extractWith(r);
}

QString ExtractPageFile(const QString& name, const QString& target, const QString& indexFileName,
                        const QString& dataFileName)
{
    Archive::ExtractRequest r;
    r.name = name;
    r.target = target;
    r.indexPath = PathManager(indexFileName, false, 0);
    r.dataPath = PathManager(dataFileName, false, 0);
    r.complemented = programState().PageArchiveInverted;
    return extractWith(r);
}

QString ExtractDictionaryFile(const QString& name, const QString& target, const QString& indexFileName,
                              const QString& dataFileName, bool)
{
    const QString folder = mediaSubFolder(QStringLiteral("d"));
    Archive::ExtractRequest r;
    r.name = name;
    r.target = target;
    r.indexPath = inFolder(folder, indexFileName);
    r.dataPath = inFolder(folder, dataFileName);
    r.retryFirst12 = false;
    return extractWith(r);
}

QString ExtractSentenceSound(const QString& key, const QString& target, const QString& indexFileName,
                             const QString& dataFileName, bool)
{
    const QString folder = mediaSubFolder(QStringLiteral("A"));
    const int32_t edition = programState().EditionNumber;
    Archive::ExtractRequest r;
    r.name = key;
    r.target = target;
    r.indexPath = inFolder(folder, indexFileName);
    r.dataPath = inFolder(folder, dataFileName);
    r.form = Archive::RecordForm::Long;
    r.complemented = edition == 7 || edition == 14;
    r.retryFirst12 = false;
    return extractWith(r);
}

QString ExtractFileByPath(const QString& name, const QString& target, const QString& indexPath,
                          const QString& dataPath, bool)
{
    Archive::ExtractRequest r;
    r.name = name;
    r.target = target;
    r.indexPath = indexPath;
    r.dataPath = dataPath;
    r.complemented = programState().EditionNumber == 7;
    return extractWith(r);
}

QList<JoinedIndexRecord> LoadBookIndex()
{
    const QString indexFileName = programState().IndexFileName;
    QList<JoinedIndexRecord> index;
    auto append = [&](const QString& path) {
        if (path.isEmpty())
            return;
        for (const Archive::IndexRecord& r : Archive::readIndex(path, Archive::RecordForm::Short)) {
            JoinedIndexRecord g;
            g.Name = (Vb::Trim(Platform::decodeAnsi(r.name)) + QStringLiteral(".jpg")).left(Archive::kShortNameSize);
            g.Start = r.start;
            g.SplitCode = Archive::decodeSplitCode(r.splitCode);
            index.append(g);
        }
    };
    append(PathManager(indexFileName, true, 0));
    append(PathManager(indexFileName + u'u', false, 0));
    return index;
}

QString DamagedArchiveMessage(const QString& what)
{
    const Archive::ExtractOutcome o = Archive::lastExtractOutcome();
    if (o.failure != Archive::ExtractFailure::Damaged)
        return QString();
    return QStringLiteral("The content file %1 is damaged: %2 cannot be read from it.")
        .arg(o.archiveFile.isEmpty() ? QStringLiteral("of this book") : o.archiveFile, what);
}

QString SentenceSoundKey(const QString& soundName)
{
    QString key = soundName.left(std::max<qsizetype>(0, soundName.size() - 4));
    key.replace(u'-', u' ');
    key.remove(u' ');
    return key;
}

} // namespace Module1
