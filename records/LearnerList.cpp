#include "records/LearnerList.h"
#include "platform/SafeSave.h"

#include "content/PathManager.h"
#include "core/LearnerFolder.h"
#include "core/ProgramState.h"
#include "platform/CodePage.h"
#include "platform/PathResolver.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace Records {

NameCheck CheckNewLearnerName(const QString& typed, const QStringList& existing)
{
    NameCheck c;
    c.name = typed.trimmed();
    if (c.name.isEmpty()) {
        c.verdict = NameVerdict::Empty;
        return c;
    }
    if (const QString why = Module1::LearnerNameProblem(c.name); !why.isEmpty()) {
        c.verdict = NameVerdict::Invalid;
        c.problem = why;
        return c;
    }
    if (c.name.contains(u']')) {
        // The name becomes part of a settings key, whose section header a "]" would end early.
        c.verdict = NameVerdict::Invalid;
        c.problem = QStringLiteral("The learner name \"%1\" must not hold \"]\".").arg(c.name);
        return c;
    }
    if (const Platform::AnsiText ansi = Platform::encodeAnsi(c.name); !ansi.ok()) {
        c.verdict = NameVerdict::Invalid;
        c.problem = QStringLiteral("The learner name \"%1\" holds characters that cannot be stored: %2")
                        .arg(c.name, ansi.unmappable);
        return c;
    }
    const auto same = [&](const QString& other) {
        return other.trimmed().compare(c.name, Qt::CaseInsensitive) == 0;
    };
    if (same(DefaultLearner) || std::any_of(existing.begin(), existing.end(), same))
        c.verdict = NameVerdict::Taken;
    return c;
}

bool IsUsableLearnerName(const QString& name)
{
    const QString n = name.trimmed();
    return Module1::LearnerNameProblem(n).isEmpty();
}

QString UserDataBase()
{
    if (Module1::LimitedMode())
        return Module1::AppDataBase();
    QString program = programState().ProgramFolder;
    program.replace(u'\\', u'/');
    if (!program.isEmpty() && !program.endsWith(u'/'))
        program += u'/';
    return program;
}

QString LearnerFolderPath(const QString& name)
{
    if (!IsUsableLearnerName(name))
        return QString();
    return Platform::resolvePath(UserDataBase() + QStringLiteral("Res/") + name.trimmed());
}

bool MakeLearnerFolder(const QString& name)
{
    const QString path = LearnerFolderPath(name);
    return !path.isEmpty() && (QFileInfo(path).isDir() || QDir().mkpath(path));
}

bool RemoveLearnerFolder(const QString& name)
{
    const QString path = LearnerFolderPath(name);
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    if (!info.exists())
        return true;
    // A link in place of the folder is removed as a link; what it points at is not the learner's.
    if (info.isSymLink())
        return QFile::remove(path);
    return QDir(path).removeRecursively();
}

QString UsersFilePath()
{
    return Module1::PathManager(QStringLiteral("Users.inf"), false, 0);
}

UsersFile ReadUsersFile()
{
    UsersFile result;
    const QString path = UsersFilePath();
    QFile f(path);
    if (path.isEmpty() || !f.exists())
        return result;
    result.exists = true;
    if (!f.open(QIODevice::ReadOnly)) {
        result.readable = false;
        return result;
    }
    const QByteArray bytes = f.readAll();
    if (bytes.isEmpty())
        return result;
    QList<QByteArray> lines = bytes.split('\n');
    // A final line end closes the last line; it does not start an empty one.
    if (lines.last().isEmpty())
        lines.removeLast();
    for (QByteArray& line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
        result.names.append(Platform::decodeAnsi(line));
    }
    return result;
}

bool WriteUsersFile(const QStringList& names, QString* error)
{
    const QString path = UsersFilePath();
    if (path.isEmpty()) {
        if (error)
            *error = QStringLiteral("There is no folder for the learner list.");
        return false;
    }
    QDir().mkpath(QFileInfo(path).absolutePath());
    QByteArray bytes;
    for (const QString& n : names)
        bytes += Platform::toAnsi(n) + "\r\n";
    QString why;
    if (!Platform::writeFileAtomically(path, bytes, &why)) {
        if (error)
            *error = QStringLiteral("The learner list \"%1\" could not be written: %2").arg(path, why);
        return false;
    }
    return true;
}

} // namespace Records
