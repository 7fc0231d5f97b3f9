#include "platform/SafeSave.h"
#include "platform/SafeSave_p.h"

#include "platform/JournaledMoves_p.h"
#include "platform/Leftovers.h"
#include "platform/SharedFolder.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QMutex>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <vector>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Platform {

namespace {

const QString kShortWrite = QStringLiteral("not all of the file could be written (the disk may be full)");

QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

SafeSaveDetail::RenameFunction& renameFunction()
{
    static SafeSaveDetail::RenameFunction f;
    return f;
}

std::function<void(SafeSaveDetail::SaveStep)>& stepFunction()
{
    static std::function<void(SafeSaveDetail::SaveStep)> f;
    return f;
}

void step(SafeSaveDetail::SaveStep s)
{
    if (const auto& f = stepFunction())
        f(s);
}

void setError(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

} // namespace

namespace SafeSaveDetail {

/// A save's target held by its folder: the folder that holds the file a save replaces is opened
/// after following the links on its way and a link at its name (the user's own or the
/// installation's, see SharedFolder.h: another user's link in a shared folder is never followed),
/// and the temporary file is made, written and renamed relative to it, so a folder swapped for a
/// link meanwhile leads nowhere else. The temporary file's name carries the program's mark (the
/// next start removes it when a kill leaves it there).
class HeldSave {
public:
    HeldSave() = default;
    HeldSave(const HeldSave&) = delete;
    HeldSave& operator=(const HeldSave&) = delete;
    ~HeldSave()
    {
        drop();
        if (m_dir >= 0)
            ::close(m_dir);
    }

    /// Holds the target's folder and makes the temporary file beside it, kept in flight (a shared
    /// lock until it is renamed into place or dropped, so that another copy's start never takes it
    /// for a killed run's). A target that is no plain file is refused: nothing is written anywhere.
    bool begin(const QString& path, QString* error)
    {
        QString problem;
        m_dir = openTrustedParent(path, &m_leaf, &problem);
        if (m_dir < 0) {
            setError(error, problem);
            return false;
        }
        struct stat st {};
        if (::fstatat(m_dir, m_leaf.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
            if (S_ISLNK(st.st_mode)) {
                const QString why = untrustedPathProblem(path);
                setError(error, why.isEmpty() ? QStringLiteral("%1 was replaced by a link").arg(QFile::decodeName(m_leaf)) : why);
                return false;
            }
            if (!S_ISREG(st.st_mode)) {
                setError(error, QStringLiteral("%1 is not a plain file").arg(QFile::decodeName(m_leaf)));
                return false;
            }
            m_oldMode = st.st_mode & 0777;
            m_hadOld = true;
        }
        static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
        for (int tries = 0; tries < 100; ++tries) {
            QString random;
            for (int i = 0; i < 6; ++i)
                random += QLatin1Char(letters[QRandomGenerator::global()->bounded(int(sizeof letters - 1))]);
            const QByteArray name = QFile::encodeName(unfinishedName(QFile::decodeName(m_leaf), random));
            // Made for the owner alone until whole; O_NOFOLLOW and O_EXCL: never through anything
            // that stands at its name.
            m_fd = ::openat(m_dir, name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
            if (m_fd >= 0) {
                m_temp = name;
                break;
            }
            if (errno != EEXIST) {
                setError(error, systemError());
                return false;
            }
        }
        if (m_fd < 0) {
            setError(error, QStringLiteral("no temporary name was free"));
            return false;
        }
        if (::flock(m_fd, LOCK_SH) != 0) {
            setError(error, systemError());
            drop();
            return false;
        }
        return true;
    }

    bool write(const char* data, qint64 size)
    {
        while (size > 0) {
            const ssize_t n = ::write(m_fd, data, size_t(size));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return false;
            data += n;
            size -= n;
        }
        return true;
    }

    /// Every byte on the disk, and the permissions of the file it replaces (or those a new file
    /// gets under the user's umask).
    bool finish()
    {
        if (::fsync(m_fd) != 0)
            return false;
        ::fchmod(m_fd, m_hadOld ? m_oldMode : newFileMode());
        return true;
    }

    /// Renames the temporary file over the target, in the held folder. Closed (and its lock gone)
    /// only once it has its final name.
    bool putInPlace(QString* error)
    {
        if (::renameat(m_dir, m_temp.constData(), m_dir, m_leaf.constData()) != 0) {
            setError(error, systemError());
            drop();
            return false;
        }
        m_temp.clear();
        ::close(m_fd);
        m_fd = -1;
        return true;
    }

    /// Renames the temporary file over the target in the held folder, keeping it open (a set's
    /// rename, made when the journal says): false with `error` set.
    bool renameOver(QString* error)
    {
        if (m_temp.isEmpty() || ::renameat(m_dir, m_temp.constData(), m_dir, m_leaf.constData()) != 0) {
            setError(error, m_temp.isEmpty() ? QStringLiteral("the file was not open") : systemError());
            return false;
        }
        return true;
    }

    /// Drops the temporary file; the target stays as it was.
    void drop()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
        if (!m_temp.isEmpty())
            ::unlinkat(m_dir, m_temp.constData(), 0);
        m_temp.clear();
    }
    /// Closes the temporary file but keeps it (a set whose renames the journal makes by name).
    void closeKeeping()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
        m_temp.clear();
    }

    /// The held folder's path as the system names it now, and the paths in it (for the journal of a
    /// set, which renames by name).
    QString folderPath() const
    {
        char buf[4096];
        const QByteArray link = "/proc/self/fd/" + QByteArray::number(m_dir);
        const ssize_t n = ::readlink(link.constData(), buf, sizeof buf - 1);
        return n > 0 ? QFile::decodeName(QByteArray(buf, int(n))) : QString();
    }
    QString targetPath() const { return folderPath() + u'/' + QFile::decodeName(m_leaf); }
    QString tempPath() const { return folderPath() + u'/' + QFile::decodeName(m_temp); }
    bool isOpen() const { return m_fd >= 0; }

private:
    int m_dir = -1;
    int m_fd = -1;
    QByteArray m_leaf;
    QByteArray m_temp;
    mode_t m_oldMode = 0;
    bool m_hadOld = false;
};

} // namespace SafeSaveDetail

namespace {

using SafeSaveDetail::HeldSave;

bool writeWhole(const QString& path, const QByteArray& bytes, QString* error, bool steps);

} // namespace

mode_t newFileMode()
{
    // The umask is read without changing it where the system tells it (a second thread's new file
    // never sees a changed one); elsewhere it is set and put back at once.
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : status.readAll().split('\n')) {
            bool ok = false;
            const uint mask = line.startsWith("Umask:") ? line.mid(6).trimmed().toUInt(&ok, 8) : 0;
            if (ok)
                return 0666 & ~mode_t(mask);
        }
    }
    static QMutex mutex;
    QMutexLocker lock(&mutex);
    const mode_t mask = ::umask(0077);
    ::umask(mask);
    return 0666 & ~mask;
}

void giveNewFilePermissions(const QString& path)
{
    // Held, never by path: a name swapped for a link in between reaches no other file.
    setFileMode(path, newFileMode());
}

bool SafeSaveDetail::writeWithoutSteps(const QString& path, const QByteArray& bytes, QString* error)
{
    return writeWhole(path, bytes, error, false);
}

namespace SafeSaveDetail {
void setRenameFunction(RenameFunction f)
{
    renameFunction() = std::move(f);
}

void setStepFunction(std::function<void(SaveStep)> f)
{
    stepFunction() = std::move(f);
}
} // namespace SafeSaveDetail

namespace {

/// writeFileAtomically; `steps` false for the notes that journal a save (JournaledMoves), which are
/// no steps of one.
bool writeWhole(const QString& path, const QByteArray& bytes, QString* error, bool steps)
{
    HeldSave f;
    if (!f.begin(path, error))
        return false;
    using SafeSaveDetail::SaveStep;
    const auto step = [steps](SaveStep s) {
        if (steps)
            Platform::step(s);
    };
    step(SaveStep::TempMade);
    // Every write is checked and the file synced, so that a full disk is a failure, never a
    // cut-off file put in place.
    const qint64 half = bytes.size() / 2;
    const bool firstHalf = f.write(bytes.constData(), half);
    if (firstHalf)
        step(SaveStep::HalfWritten);
    const bool written = firstHalf && f.write(bytes.constData() + half, bytes.size() - half) && f.finish();
    if (!written) {
        f.drop();
        setError(error, kShortWrite);
        return false;
    }
    step(SaveStep::Written);
    if (!f.putInPlace(error))
        return false;
    step(SaveStep::Renamed);
    return true;
}

} // namespace

bool writeFileAtomically(const QString& path, const QByteArray& bytes, QString* error)
{
    return writeWhole(path, bytes, error, true);
}

bool replaceFilesTogether(const QList<FileContent>& files, QString* error)
{
    // 1. Every new file is written whole under a temporary name beside its target, each kept in
    // flight (locked) until the set is done.
    std::vector<std::unique_ptr<HeldSave>> inFlight;
    QList<JournaledMovesDetail::Replacement> set;
    const auto fail = [&](const QString& text) {
        setError(error, text);
        for (const auto& temp : inFlight)
            temp->drop();
        return false;
    };
    for (const FileContent& file : files) {
        inFlight.push_back(std::make_unique<HeldSave>());
        HeldSave& temp = *inFlight.back();
        QString why;
        if (!temp.begin(file.path, &why))
            return fail(QStringLiteral("Cannot write %1: %2").arg(file.path, why));
        // Named from the start, so that a kill leaves it where the next start finds it. The
        // journal renames by name: the names are those of the held folder.
        const QString tempName = temp.tempPath();
        const QString target = temp.targetPath();
        const bool first = set.isEmpty();
        if (first)
            Platform::step(SafeSaveDetail::SaveStep::TempMade);
        const qint64 half = file.bytes.size() / 2;
        bool written = temp.write(file.bytes.constData(), half);
        if (written && first)
            Platform::step(SafeSaveDetail::SaveStep::HalfWritten);
        written = written && temp.write(file.bytes.constData() + half, file.bytes.size() - half) && temp.finish();
        if (!written)
            return fail(QStringLiteral("Cannot write %1: %2").arg(file.path, kShortWrite));
        set.append({tempName, target, QCryptographicHash::hash(file.bytes, QCryptographicHash::Sha256).toHex()});
    }
    step(SafeSaveDetail::SaveStep::Written);

    // 2. The renames, noted first (with the old files kept under a second name until the whole new
    // set is in place): a kill between them is finished or undone at the next start.
    // Each rename the journal asks for (by the names it notes) is made relative to the folder held
    // since the temporary file was made: a folder swapped for a link meanwhile receives nothing.
    const bool replaced = JournaledMovesDetail::replaceTogether(
        set,
        [&](const QString& from, const QString& to) {
            QString why;
            if (const SafeSaveDetail::RenameFunction& f = renameFunction())
                return f(from, to, &why);
            for (qsizetype i = 0; i < set.size(); ++i)
                if (QDir::cleanPath(set[i].temp) == QDir::cleanPath(from) && QDir::cleanPath(set[i].target) == QDir::cleanPath(to))
                    return inFlight[size_t(i)]->renameOver(&why);
            return false;
        },
        [] { Platform::step(SafeSaveDetail::SaveStep::Renamed); }, error);
    // Renamed, removed, or kept for the next start by the journal.
    for (const auto& temp : inFlight)
        temp->closeKeeping();
    return replaced;
}

AtomicFileWriter::AtomicFileWriter(const QString& path) : m_target(path), m_file(std::make_unique<HeldSave>()) {}

// A writer never committed takes its temporary file with it.
AtomicFileWriter::~AtomicFileWriter()
{
    cancel();
}

bool AtomicFileWriter::open()
{
    if (m_file->begin(m_target, &m_error))
        return true;
    m_spoilt = true;
    return false;
}

bool AtomicFileWriter::write(const char* data, qint64 size)
{
    if (m_spoilt || !m_file->isOpen())
        return false;
    if (m_file->write(data, size))
        return true;
    m_error = kShortWrite;
    m_spoilt = true;
    return false;
}

bool AtomicFileWriter::commit()
{
    if (!m_file->isOpen()) {
        if (m_error.isEmpty())
            m_error = QStringLiteral("the file was not open");
        return false;
    }
    // The explicit sync reports a short write.
    if (m_spoilt || !m_file->finish()) {
        if (m_error.isEmpty())
            m_error = kShortWrite;
        cancel();
        return false;
    }
    if (!m_file->putInPlace(&m_error)) {
        cancel();
        return false;
    }
    m_committed = true;
    return true;
}

void AtomicFileWriter::cancel()
{
    if (!m_committed)
        m_file->drop();
    m_spoilt = true;
}

} // namespace Platform
