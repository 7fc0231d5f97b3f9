// Copies a person keeps beside the program's files (of the learner list, the settings, a page file,
// a score document) survive a start of the installed demo; the unfinished files a killed run of the
// program left there, of this version or an older one, go.
#include "LauncherWalk.h"

#include "platform/Registry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void put(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(bytes);
}

} // namespace

TEST_F(LauncherWalk, CopiesAPersonKeepsSurviveAStartAndTheProgramsUnfinishedFilesGo)
{
    const QString res = programFolder() + QStringLiteral("Res/");
    const QString settings = QFileInfo(Platform::registry().userFile()).absolutePath() + u'/';
    const QString copies[] = {
        res + "Users.inf.backup",
        settings + "registry.ini.backup",
        res + "UNI/T2U01L01.Con.before",
        res + "UNI/T2U01A01.Can.BackUp",
        res + "default/CorvaneAll.xml.copy01",
        res + "default/T1U01A01.Cav.Before",
        settings + "registry.ini.myCopy",
    };
    const QString unfinished[] = {
        res + "Users.inf~quenda.Ab3dEf",
        settings + "registry.ini~quenda.x1Y2z3",
        res + "UNI/T2U01L01.Con~quenda.QwErTy",
        res + "default/CorvaneAll.xml~quenda.part",
        // An older version's.
        res + "UserAccount.inf.xYzAbC",
        res + "default/CorvaneAll.xml.part",
    };
    for (const QString& path : copies)
        put(path, "a person's copy of " + QFileInfo(path).fileName().toUtf8());
    for (const QString& path : unfinished)
        put(path, "half a save");

    ASSERT_NE(startDemo(), nullptr) << said().join(u'\n').toStdString();

    for (const QString& path : copies)
        EXPECT_EQ(bytesOf(path), "a person's copy of " + QFileInfo(path).fileName().toUtf8()) << path.toStdString();
    for (const QString& path : unfinished)
        EXPECT_FALSE(QFileInfo::exists(path)) << path.toStdString();
}
