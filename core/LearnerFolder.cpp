#include "core/LearnerFolder.h"
#include "core/DiscCopy.h"
#include "core/EditionCatalogue.h"
#include "core/ErrorReport.h"
#include "core/Options.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "core/Shutdown.h"
#include "core/SystemServices.h"
#include "platform/PathResolver.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace Module1 {
namespace {

bool folderExists(const QString& path)
{
    return QFileInfo(Platform::resolvePath(path)).isDir();
}

void saveLimited(bool limited)
{
    Lock::SaveProgramProperty(programState().EditionNumber, QStringLiteral("Limited"),
                              limited ? QStringLiteral("True") : QStringLiteral("False"));
}

// The score templates: the files of the program folder's "res/xml/", by name, hidden ones left out.
QStringList templateFiles()
{
    const QDir xml(Platform::resolvePath(programState().ProgramFolder + QStringLiteral("res/xml/")));
    return xml.entryList(QDir::Files, QDir::Name);
}

bool makeFolder(const QString& path)
{
    const QString resolved = Platform::resolvePath(path);
    if (QFileInfo(resolved).isDir() || QDir().mkdir(resolved))
        return true;
    ReportError(QStringLiteral("The folder \"%1\" could not be made.").arg(resolved),
                QStringLiteral("Module1.SetUserFolderOption"));
    return false;
}

} // namespace

QString AppDataBase()
{
    const int32_t edition = programState().EditionNumber;
    return Platform::folderWithSlash(basCommon::GetAppDataFolder()) + QString::number(edition) + GetPackText(edition) + u'/';
}

bool FolderIsWritable(const QString& folder, const QString& probeName)
{
    const QString path = Platform::resolvePath(folder);
    if (!QFileInfo(path).isDir() && !QDir().mkpath(path))
        return false;
    // A name of its own for every test, so a folder left behind never passes for a write.
    QTemporaryDir probe(QDir(path).filePath(probeName + QStringLiteral("-XXXXXX")));
    return probe.isValid();
}

void CopyDefaultUserFiles(const QString& baseFolder, const QString& learner)
{
    const QString name = learner.trimmed();
    if (!Platform::isSinglePathComponent(name))
        return;
    const QString source = Platform::resolvePath(programState().ProgramFolder + QStringLiteral("res/xml/"));
    const QString target = Platform::resolvePath(FolderWithSlash(baseFolder) + QStringLiteral("Res/") + name + u'/');
    QDir().mkpath(target);
    for (const QString& file : templateFiles()) {
        const QString to = target + file;
        const QString partial = to + QStringLiteral(".part");
        QFile::remove(partial);
        if (!QFile::copy(source + file, partial))
            continue;
        QFile::remove(to);
        if (!QFile::rename(partial, to))
            QFile::remove(partial);
    }
}

void SetUserFolderOption()
{
    ShowTrace(QStringLiteral("module1 -> SetUserFolderOption , :50001"));
    const ProgramState& s = programState();
    const QString base = AppDataBase();
    const QString defaultFolder = base + QStringLiteral("Res/default/");

    if (Lock::GetProgramPropertyFlag(s.EditionNumber, QStringLiteral("Limited")) && folderExists(base)
        && folderExists(base + QStringLiteral("Res")) && folderExists(defaultFolder)
        && (!IsCorvanePack()
            || QFileInfo(Platform::resolvePath(defaultFolder + s.XmlFileName)).isFile()))
        return;

    saveLimited(false);
    if (FolderIsWritable(s.ProgramFolder + QStringLiteral("Res/"), QStringLiteral("test1234")))
        return;

    const QString appData = basCommon::GetAppDataFolder();
    if (!FolderIsWritable(appData, QStringLiteral("test123"))) {
        Services::hooks().plainMessageBox(QStringLiteral("there is no write access to foler ") + appData);
        EndProgram();
    }
    saveLimited(true);
    if (!makeFolder(base) || !makeFolder(base + QStringLiteral("Res")) || !makeFolder(defaultFolder))
        return;

    const QStringList templates = templateFiles();
    if (templates.isEmpty())
        return;
    if (!QFileInfo::exists(Platform::resolvePath(defaultFolder + templates.first()))
        && (s.EditionNumber == 24 || IsCorvanePack()))
        CopyDefaultUserFiles(base, QStringLiteral("default"));
}

} // namespace Module1
