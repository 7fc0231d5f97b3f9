#include "platform/SafeSave.h"
#include "platform/SafeSave_p.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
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
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) {
        setError(error, f.errorString());
        return false;
    }
    using SafeSaveDetail::SaveStep;
    step(SaveStep::TempMade);
    // The explicit flush reports a short write, which commit() would let pass.
    const qint64 half = bytes.size() / 2;
    const bool firstHalf = f.write(bytes.constData(), half) == half && f.flush();
    if (firstHalf)
        step(SaveStep::HalfWritten);
    if (!firstHalf || f.write(bytes.constData() + half, bytes.size() - half) != bytes.size() - half || !f.flush()) {
        setError(error, kShortWrite);
        f.cancelWriting();
        return false;
    }
    step(SaveStep::Written);
    if (!f.commit()) {
        setError(error, f.errorString());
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
        QTemporaryFile temp(file.path + QStringLiteral(".XXXXXX"));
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
        // The new file gets the old one's permissions, or those a new file would get.
        if (step.existed)
            QFile::setPermissions(step.temp, QFileInfo(file.path).permissions());
        else
            QFile::setPermissions(step.temp, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser
                                                 | QFile::WriteUser | QFile::ReadGroup | QFile::ReadOther);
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

AtomicFileWriter::AtomicFileWriter(const QString& path) : m_file(std::make_unique<QSaveFile>(path)) {}

// An uncommitted QSaveFile removes its temporary file when destroyed.
AtomicFileWriter::~AtomicFileWriter() = default;

bool AtomicFileWriter::open()
{
    if (m_file->open(QIODevice::WriteOnly))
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
    // The explicit flush and sync report a short write, which commit() would let pass.
    if (m_spoilt || !m_file->flush() || ::fsync(m_file->handle()) != 0) {
        if (m_error.isEmpty())
            m_error = kShortWrite;
        m_file->cancelWriting();
        m_file->commit(); // closes without touching the target
        return false;
    }
    if (!m_file->commit()) {
        m_error = m_file->errorString();
        return false;
    }
    return true;
}

void AtomicFileWriter::cancel()
{
    if (m_file->isOpen()) {
        m_file->cancelWriting();
        m_file->commit(); // closes without touching the target
    }
    m_spoilt = true;
}

} // namespace Platform
