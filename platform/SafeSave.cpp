#include "platform/SafeSave.h"
#include "platform/SafeSave_p.h"

#include "platform/Leftovers.h"
#include "platform/LockFile.h"
#include "platform/Registry.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryFile>
#include <QUuid>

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

/// The new file gets the old one's permissions, or those a new file gets under the user's umask
/// (the temporary file was made for the owner alone).
void givePermissions(const QString& temp, const QString& target)
{
    struct stat old {};
    const mode_t mode = ::stat(QFile::encodeName(target).constData(), &old) == 0 ? (old.st_mode & 0777) : newFileMode();
    ::chmod(QFile::encodeName(temp).constData(), mode);
}

bool writeWhole(const QString& path, const QByteArray& bytes, QString* error, bool steps);

/// The second name of an old file while a set replaces it: marked as the program's, so that a person's
/// "Users.inf.old" is never taken for it.
QString keptName(const QString& target, int n)
{
    return unfinishedName(target, QStringLiteral("old") + (n ? QString::number(n) : QString()));
}

bool pathExists(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

/// A free second name for the old file (made by keepOld once the set is noted).
QString freeKeptName(const QString& target)
{
    for (int n = 0; n < 1000; ++n)
        if (!pathExists(keptName(target, n)))
            return keptName(target, n);
    return QString();
}

/// Gives the old file its second name: a hard link where the file system has them, a copy otherwise.
bool keepOld(const QString& path, const QString& kept)
{
    if (::link(QFile::encodeName(path).constData(), QFile::encodeName(kept).constData()) == 0)
        return true;
    if (errno == EEXIST)
        return false;
    QFile old(path);
    if (!old.open(QIODevice::ReadOnly))
        return false;
    struct stat mode {};
    if (::fstat(old.handle(), &mode) != 0 || !writeWhole(kept, old.readAll(), nullptr, false))
        return false;
    ::chmod(QFile::encodeName(kept).constData(), mode.st_mode & 0777);
    return true;
}

QByteArray fileHash(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    QCryptographicHash hash(QCryptographicHash::Sha256);
    return hash.addData(&f) ? hash.result().toHex() : QByteArray();
}

// A set of files being replaced is noted once every new file is whole, before the first old one is
// touched: the next start finishes the set when every new file is still whole, and puts every old
// one back otherwise. The notes lie beside the user's settings, each with a lock its run holds.
struct SetMember {
    QString target, temp, kept; ///< kept: empty when the target did not exist
    QByteArray hash;            ///< of the new content
};

QString setNotesFolder()
{
    return QFileInfo(registry().userFile()).absolutePath() + QStringLiteral("/unfinished-sets/");
}

bool writeSetNote(const QString& note, const QList<SetMember>& members, QString* error)
{
    QJsonArray list;
    for (const SetMember& m : members)
        list.append(QJsonObject{{QStringLiteral("target"), m.target},
                                {QStringLiteral("temp"), m.temp},
                                {QStringLiteral("kept"), m.kept},
                                {QStringLiteral("sha256"), QString::fromLatin1(m.hash)}});
    QDir().mkpath(QFileInfo(note).absolutePath());
    return writeWhole(note, QJsonDocument(QJsonObject{{QStringLiteral("files"), list}}).toJson(), error, false);
}

/// The members of a note; false for a note that names anything but the program's own files beside
/// their targets.
bool readSetNote(const QString& note, QList<SetMember>* members)
{
    QFile f(note);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    static const QRegularExpression tempTail(QStringLiteral("^~quenda\\.[A-Za-z0-9]{6}$"));
    static const QRegularExpression keptTail(QStringLiteral("^~quenda\\.old[0-9]{0,3}$"));
    static const QRegularExpression hex(QStringLiteral("^[0-9a-f]{64}$"));
    const QJsonArray list = QJsonDocument::fromJson(f.readAll()).object().value(QStringLiteral("files")).toArray();
    for (const QJsonValue& v : list) {
        const QJsonObject o = v.toObject();
        SetMember m{o.value(QStringLiteral("target")).toString(), o.value(QStringLiteral("temp")).toString(),
                    o.value(QStringLiteral("kept")).toString(), o.value(QStringLiteral("sha256")).toString().toLatin1()};
        const auto besideTarget = [&m](const QString& path, const QRegularExpression& tail) {
            return path.startsWith(m.target) && tail.match(path.mid(m.target.size())).hasMatch();
        };
        if (!QDir::isAbsolutePath(m.target) || QDir::cleanPath(m.target) != m.target
            || !besideTarget(m.temp, tempTail) || (!m.kept.isEmpty() && !besideTarget(m.kept, keptTail))
            || !hex.match(QString::fromLatin1(m.hash)).hasMatch())
            return false;
        members->append(m);
    }
    return !members->isEmpty();
}

/// Finishes a noted set when every new file is whole (in place or still under its temporary name),
/// else puts every old file back. The note goes once nothing of the set's work is left.
void finishSet(const QString& note, const QList<SetMember>& members)
{
    bool whole = true;
    for (const SetMember& m : members)
        whole = whole && (fileHash(m.temp) == m.hash || fileHash(m.target) == m.hash);
    bool left = false;
    for (const SetMember& m : members) {
        if (whole) {
            if (pathExists(m.temp) && fileHash(m.target) != m.hash && !systemRename(m.temp, m.target, nullptr))
                left = true;
        } else if (fileHash(m.target) == m.hash) {
            // The new file is in place: the old one comes back, or, where there was none, it goes.
            if (m.kept.isEmpty() ? !QFile::remove(m.target) : !systemRename(m.kept, m.target, nullptr))
                left = true;
        }
    }
    if (left)
        return; // the note stays: the next start tries again
    for (const SetMember& m : members) {
        if (pathExists(m.temp))
            QFile::remove(m.temp);
        if (!m.kept.isEmpty() && pathExists(m.kept))
            QFile::remove(m.kept);
    }
    QFile::remove(note);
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

QStringList SafeSaveDetail::filesOfUnfinishedSets()
{
    QStringList files;
    const QDir notes(setNotesFolder());
    for (const QString& name : notes.entryList({QStringLiteral("*.json")}, QDir::Files)) {
        QList<SetMember> members;
        if (readSetNote(notes.filePath(name), &members))
            for (const SetMember& m : members)
                files << m.temp << m.kept;
    }
    return files;
}

int finishUnfinishedReplacements()
{
    return forEachNoteOfAnEndedRun(setNotesFolder(), [](const QString& note) {
        QList<SetMember> members;
        if (!readSetNote(note, &members))
            return false;
        finishSet(note, members);
        return true;
    });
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

/// writeFileAtomically; `steps` false for the files a set writes about itself (its note, a kept
/// copy), which are no steps of a save.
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
    QList<SetMember> members;
    QString note;
    std::unique_ptr<LockFile> noteLock;
    QStringList lost; // old files that could not be put back stay under their second names
    // Everything the set made goes; the note last, once nothing it names is left to finish.
    auto removeWork = [&] {
        for (const SetMember& m : members) {
            if (!m.temp.isEmpty() && pathExists(m.temp))
                QFile::remove(m.temp);
            if (!m.kept.isEmpty() && !lost.contains(m.kept) && pathExists(m.kept))
                QFile::remove(m.kept);
        }
        if (!note.isEmpty() && lost.isEmpty()) {
            QFile::remove(note);
            noteLock.reset();
            QFile::remove(note + QStringLiteral(".lock"));
        }
    };

    // 1. Every new file is written whole under a temporary name beside its target, each kept in
    // flight (locked) until the set is done.
    std::vector<std::unique_ptr<QTemporaryFile>> inFlight;
    for (const FileContent& file : files) {
        inFlight.push_back(tempBeside(file.path));
        QString why;
        if (!openInFlight(*inFlight.back(), &why)) {
            setError(error, QStringLiteral("Cannot write %1: %2").arg(file.path, why));
            removeWork();
            return false;
        }
        QTemporaryFile& temp = *inFlight.back();
        SetMember m;
        m.target = QDir::cleanPath(QFileInfo(file.path).absoluteFilePath());
        m.temp = unfinishedName(m.target, temp.fileName().right(6));
        m.hash = QCryptographicHash::hash(file.bytes, QCryptographicHash::Sha256).toHex();
        if (pathExists(m.target))
            m.kept = freeKeptName(m.target);
        members.append(m);
        if (m.kept.isEmpty() && pathExists(m.target)) {
            setError(error, QStringLiteral("Cannot keep a copy of %1 while it is replaced.").arg(file.path));
            removeWork();
            return false;
        }
        if (members.size() == 1)
            Platform::step(SafeSaveDetail::SaveStep::TempMade);
        const qint64 half = file.bytes.size() / 2;
        bool written = temp.write(file.bytes.constData(), half) == half && temp.flush();
        if (written && members.size() == 1)
            Platform::step(SafeSaveDetail::SaveStep::HalfWritten);
        written = written && temp.write(file.bytes.constData() + half, file.bytes.size() - half) == file.bytes.size() - half
                  && temp.flush() && ::fsync(temp.handle()) == 0;
        if (!written) {
            setError(error, QStringLiteral("Cannot write %1: %2").arg(file.path, kShortWrite));
            removeWork();
            return false;
        }
        givePermissions(m.temp, file.path);
    }
    step(SafeSaveDetail::SaveStep::Written);

    // 2. The set is noted: from here on a kill leaves work the next start finishes.
    note = setNotesFolder() + QUuid::createUuid().toString(QUuid::Id128) + QStringLiteral(".json");
    QDir().mkpath(setNotesFolder());
    noteLock = std::make_unique<LockFile>(note + QStringLiteral(".lock"));
    noteLock->setStaleLockTime(0);
    QString why;
    if (!noteLock->tryLock(0) || !writeSetNote(note, members, &why)) {
        setError(error, QStringLiteral("Cannot note the files to replace: %1")
                            .arg(why.isEmpty() ? noteLock->errorString() : why));
        removeWork();
        return false;
    }

    // 3. The old files stay reachable under a second name until the whole new set is in place.
    for (const SetMember& m : members) {
        if (!m.kept.isEmpty() && !keepOld(m.target, m.kept)) {
            setError(error, QStringLiteral("Cannot keep a copy of %1 while it is replaced.").arg(m.target));
            removeWork();
            return false;
        }
    }

    // 4. The renames; a failure puts back every file replaced so far.
    for (qsizetype i = 0; i < members.size(); ++i) {
        if (renameOver(members[i].temp, members[i].target, &why)) {
            members[i].temp.clear();
            continue;
        }
        for (qsizetype j = 0; j < i; ++j) {
            const SetMember& done = members[j];
            if (done.kept.isEmpty())
                QFile::remove(done.target);
            else if (!systemRename(done.kept, done.target, nullptr))
                lost << done.kept;
        }
        QString text = QStringLiteral("Cannot replace %1: %2").arg(members[i].target, why);
        if (!lost.isEmpty())
            text += QStringLiteral(" The old files are kept as %1.").arg(lost.join(QStringLiteral(", ")));
        setError(error, text);
        removeWork();
        return false;
    }
    step(SafeSaveDetail::SaveStep::Renamed);
    removeWork();
    return true;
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
