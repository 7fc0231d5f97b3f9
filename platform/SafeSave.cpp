#include "platform/SafeSave.h"
#include "platform/SafeSave_p.h"

#include "platform/JournaledMoves_p.h"
#include "platform/Leftovers.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QTemporaryFile>

#include <cerrno>
#include <cstring>
#include <vector>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Platform {

namespace {

const QString kShortWrite = QStringLiteral("not all of it could be written (the disk may be full)");

QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

bool systemRename(const QString& from, const QString& to, QString* error)
{
    if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0)
        return true;
    if (error)
        *error = systemError();
    return false;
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

bool renameOver(const QString& from, const QString& to, QString* error)
{
    const SafeSaveDetail::RenameFunction& f = renameFunction();
    return f ? f(from, to, error) : systemRename(from, to, error);
}

void setError(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

/// The file a save replaces: a link is followed to the file it names, which is the one replaced.
QString finalPath(const QString& path)
{
    QFileInfo info(path);
    for (int depth = 0; depth < 128 && info.isSymLink(); ++depth)
        info.setFile(info.symLinkTarget());
    return info.isSymLink() ? path : info.filePath();
}

/// The temporary file of a save of `target`, beside it under a name that marks it as the program's
/// (the next start removes it when a kill leaves it there).
std::unique_ptr<QTemporaryFile> tempBeside(const QString& target)
{
    auto temp = std::make_unique<QTemporaryFile>(unfinishedName(target, QStringLiteral("XXXXXX")));
    temp->setAutoRemove(false);
    return temp;
}

/// Opens a save's temporary file `f` as one in flight: it keeps a shared lock until it is renamed
/// into place or dropped, so that another copy's start never takes it for a killed run's
/// (removeLeftovers). (Where the file system has them, it has no name before the rename at all.)
bool openInFlight(QTemporaryFile& f, QString* error)
{
    if (f.open() && ::flock(f.handle(), LOCK_SH) == 0)
        return true;
    setError(error, f.errorString());
    return false;
}

bool writeWhole(const QString& path, const QByteArray& bytes, QString* error, bool steps);

/// The new file gets the old one's permissions, or those a new file gets under the user's umask
/// (the temporary file was made for the owner alone).
void givePermissions(const QString& temp, const QString& target)
{
    struct stat old {};
    const mode_t mode = ::stat(QFile::encodeName(target).constData(), &old) == 0 ? (old.st_mode & 0777) : newFileMode();
    ::chmod(QFile::encodeName(temp).constData(), mode);
}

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
    ::chmod(QFile::encodeName(path).constData(), newFileMode());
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
    const QString target = finalPath(path);
    std::unique_ptr<QTemporaryFile> f = tempBeside(target);
    if (!openInFlight(*f, error))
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
    const bool firstHalf = f->write(bytes.constData(), half) == half && f->flush();
    if (firstHalf)
        step(SaveStep::HalfWritten);
    const bool written = firstHalf && f->write(bytes.constData() + half, bytes.size() - half) == bytes.size() - half
                         && f->flush() && ::fsync(f->handle()) == 0;
    if (!written) {
        f->close();
        setError(error, kShortWrite);
        f->remove();
        return false;
    }
    step(SaveStep::Written);
    givePermissions(f->fileName(), target);
    // Closed (and its lock gone) only once it has its final name.
    const bool renamed = systemRename(f->fileName(), target, error);
    f->close();
    if (!renamed) {
        f->remove();
        return false;
    }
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
    std::vector<std::unique_ptr<QTemporaryFile>> inFlight;
    QList<JournaledMovesDetail::Replacement> set;
    const auto fail = [&](const QString& text) {
        setError(error, text);
        for (const auto& temp : inFlight) {
            temp->close();
            temp->remove();
        }
        return false;
    };
    for (const FileContent& file : files) {
        const QString target = QDir::cleanPath(QFileInfo(file.path).absoluteFilePath());
        inFlight.push_back(tempBeside(target));
        QString why;
        if (!openInFlight(*inFlight.back(), &why))
            return fail(QStringLiteral("Cannot write %1: %2").arg(file.path, why));
        QTemporaryFile& temp = *inFlight.back();
        // Named from the start (a file system that makes it without a name would name it only at
        // its rename), so that a kill leaves it where the next start finds it.
        const QString tempName = temp.fileName();
        const bool first = set.isEmpty();
        if (first)
            Platform::step(SafeSaveDetail::SaveStep::TempMade);
        const qint64 half = file.bytes.size() / 2;
        bool written = temp.write(file.bytes.constData(), half) == half && temp.flush();
        if (written && first)
            Platform::step(SafeSaveDetail::SaveStep::HalfWritten);
        written = written && temp.write(file.bytes.constData() + half, file.bytes.size() - half) == file.bytes.size() - half
                  && temp.flush() && ::fsync(temp.handle()) == 0;
        if (!written)
            return fail(QStringLiteral("Cannot write %1: %2").arg(file.path, kShortWrite));
        givePermissions(tempName, target);
        set.append({tempName, target, QCryptographicHash::hash(file.bytes, QCryptographicHash::Sha256).toHex()});
    }
    step(SafeSaveDetail::SaveStep::Written);

    // 2. The renames, noted first (with the old files kept under a second name until the whole new
    // set is in place): a kill between them is finished or undone at the next start.
    const bool replaced = JournaledMovesDetail::replaceTogether(
        set,
        [](const QString& from, const QString& to) {
            QString why;
            return renameOver(from, to, &why);
        },
        [] { Platform::step(SafeSaveDetail::SaveStep::Renamed); }, error);
    // Renamed, removed, or kept for the next start by the journal.
    for (const auto& temp : inFlight)
        temp->close();
    return replaced;
}

AtomicFileWriter::AtomicFileWriter(const QString& path) : m_target(finalPath(path)), m_file(tempBeside(m_target)) {}

// A writer never committed takes its temporary file with it.
AtomicFileWriter::~AtomicFileWriter()
{
    cancel();
}

bool AtomicFileWriter::open()
{
    if (openInFlight(*m_file, &m_error))
        return true;
    m_spoilt = true;
    return false;
}

bool AtomicFileWriter::write(const char* data, qint64 size)
{
    if (m_spoilt || !m_file->isOpen())
        return false;
    if (m_file->write(data, size) == size)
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
    // The explicit flush and sync report a short write.
    if (m_spoilt || !m_file->flush() || ::fsync(m_file->handle()) != 0) {
        if (m_error.isEmpty())
            m_error = kShortWrite;
        cancel();
        return false;
    }
    givePermissions(m_file->fileName(), m_target);
    if (!systemRename(m_file->fileName(), m_target, &m_error)) {
        cancel();
        return false;
    }
    m_file->close();
    m_committed = true;
    return true;
}

void AtomicFileWriter::cancel()
{
    if (!m_committed && (m_file->isOpen() || QFileInfo::exists(m_file->fileName()))) {
        m_file->close();
        if (!m_file->fileName().isEmpty())
            m_file->remove();
    }
    m_spoilt = true;
}

} // namespace Platform
