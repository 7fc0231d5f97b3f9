#include "platform/SafeSave.h"
#include "platform/SafeSave_p.h"

#include "platform/Leftovers.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryFile>

#include <cerrno>
#include <cstring>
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

/// The new file gets the old one's permissions, or those a new file would get.
void givePermissions(const QString& temp, const QString& target)
{
    if (QFileInfo::exists(target))
        QFile::setPermissions(temp, QFileInfo(target).permissions());
    else
        QFile::setPermissions(temp, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser
                                        | QFile::ReadGroup | QFile::ReadOther);
}

/// A second name for the old file, kept until the new set is in place (a hard link where the file
/// system has them, a copy otherwise); empty when it cannot be made.
QString keepOld(const QString& path)
{
    for (int n = 0; n < 1000; ++n) {
        const QString kept = path + QStringLiteral(".old") + (n ? QString::number(n) : QString());
        if (QFileInfo(kept).exists() || QFileInfo(kept).isSymLink())
            continue;
        if (::link(QFile::encodeName(path).constData(), QFile::encodeName(kept).constData()) == 0)
            return kept;
        if (errno == EEXIST)
            continue;
        return QFile::copy(path, kept) ? kept : QString();
    }
    return QString();
}

} // namespace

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

bool writeFileAtomically(const QString& path, const QByteArray& bytes, QString* error)
{
    const QString target = finalPath(path);
    const std::unique_ptr<QTemporaryFile> f = tempBeside(target);
    if (!f->open()) {
        setError(error, f->errorString());
        return false;
    }
    using SafeSaveDetail::SaveStep;
    step(SaveStep::TempMade);
    // Every write is checked and the file synced, so that a full disk is a failure, never a
    // cut-off file put in place.
    const qint64 half = bytes.size() / 2;
    const bool firstHalf = f->write(bytes.constData(), half) == half && f->flush();
    if (firstHalf)
        step(SaveStep::HalfWritten);
    const bool written = firstHalf && f->write(bytes.constData() + half, bytes.size() - half) == bytes.size() - half
                         && f->flush() && ::fsync(f->handle()) == 0;
    f->close();
    if (!written) {
        setError(error, kShortWrite);
        f->remove();
        return false;
    }
    step(SaveStep::Written);
    givePermissions(f->fileName(), target);
    if (!systemRename(f->fileName(), target, error)) {
        f->remove();
        return false;
    }
    step(SaveStep::Renamed);
    return true;
}

bool replaceFilesTogether(const QList<FileContent>& files, QString* error)
{
    struct Step {
        QString target, temp, kept;
        bool existed = false;
    };
    QStringList lost; // old files that could not be put back stay under their second names
    QList<Step> steps;
    auto removeLeftovers = [&steps, &lost] {
        for (const Step& s : steps) {
            if (!s.temp.isEmpty())
                QFile::remove(s.temp);
            if (!s.kept.isEmpty() && !lost.contains(s.kept))
                QFile::remove(s.kept);
        }
    };

    // 1. Every new file is written whole under a temporary name beside its target.
    for (const FileContent& file : files) {
        QTemporaryFile temp(unfinishedName(file.path, QStringLiteral("XXXXXX")));
        temp.setAutoRemove(false);
        if (!temp.open()) {
            setError(error, QStringLiteral("Cannot write %1: %2").arg(file.path, temp.errorString()));
            removeLeftovers();
            return false;
        }
        Step step;
        step.target = file.path;
        step.temp = temp.fileName();
        step.existed = QFileInfo::exists(file.path);
        steps.append(step);
        if (steps.size() == 1)
            Platform::step(SafeSaveDetail::SaveStep::TempMade);
        const qint64 half = file.bytes.size() / 2;
        bool written = temp.write(file.bytes.constData(), half) == half && temp.flush();
        if (written && steps.size() == 1)
            Platform::step(SafeSaveDetail::SaveStep::HalfWritten);
        written = written && temp.write(file.bytes.constData() + half, file.bytes.size() - half) == file.bytes.size() - half
                  && temp.flush() && ::fsync(temp.handle()) == 0;
        temp.close();
        if (!written) {
            setError(error, QStringLiteral("Cannot write %1: %2").arg(file.path, kShortWrite));
            removeLeftovers();
            return false;
        }
        givePermissions(step.temp, file.path);
    }

    step(SafeSaveDetail::SaveStep::Written);
    // 2. The old files stay reachable under a second name until the whole new set is in place.
    for (Step& s : steps) {
        if (!s.existed)
            continue;
        s.kept = keepOld(s.target);
        if (s.kept.isEmpty()) {
            setError(error, QStringLiteral("Cannot keep a copy of %1 while it is replaced.").arg(s.target));
            removeLeftovers();
            return false;
        }
    }

    // 3. The renames; a failure puts back every file replaced so far.
    for (qsizetype i = 0; i < steps.size(); ++i) {
        QString why;
        if (renameOver(steps[i].temp, steps[i].target, &why)) {
            steps[i].temp.clear();
            continue;
        }
        for (qsizetype j = 0; j < i; ++j) {
            Step& done = steps[j];
            if (done.existed) {
                if (systemRename(done.kept, done.target, nullptr))
                    done.kept.clear();
                else
                    lost << done.kept;
            } else {
                QFile::remove(done.target);
            }
        }
        QString text = QStringLiteral("Cannot replace %1: %2").arg(steps[i].target, why);
        if (!lost.isEmpty())
            text += QStringLiteral(" The old files are kept as %1.").arg(lost.join(QStringLiteral(", ")));
        setError(error, text);
        removeLeftovers();
        return false;
    }
    removeLeftovers();
    step(SafeSaveDetail::SaveStep::Renamed);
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
    if (m_file->open())
        return true;
    m_error = m_file->errorString();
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
    m_file->close();
    givePermissions(m_file->fileName(), m_target);
    if (!systemRename(m_file->fileName(), m_target, &m_error)) {
        cancel();
        return false;
    }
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
