// A second installation with the same home: the demo installed, started, its folder moved away and
// the demo installed again elsewhere, started by the same person. The installation's run-from-hard
// mode and folders are its own, so the second start needs no disc, whatever the first left in the
// home's settings file; and the launcher, only opened, writes nothing there.
#include "LauncherWalk.h"

#include "core/ProgramState.h"
#include "core/Services.h"
#include "core/SingleInstance.h"
#include "platform/IniFile.h"
#include "platform/PathResolver.h"
#include "platform/Registry.h"
#include "shell/FormSelectBook.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

namespace {

std::string told(const QStringList& said)
{
    return said.isEmpty() ? std::string("(nothing)") : said.join(QStringLiteral(" | ")).toStdString();
}

/// What a learner should not meet on the way to the start screen: a question for the disc, or any
/// message but the pack's own questions (who is learning, whether to watch the tutorial).
QStringList unexpected(const QStringList& said)
{
    QStringList out;
    for (const QString& s : said)
        if (s != u"[window FormUser]" && s != u"Do you want to watch the Tutorial Help?")
            out << s;
    return out;
}

QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

const QString kInstalled = QStringLiteral(QUENDA_BINARY_DIR "/dist/");

class SecondInstallationWalk : public LauncherWalk {
protected:
    QString settingsFile() const { return homeFolder() + QStringLiteral("/.config/quenda/registry.ini"); }

    /// The program ended as it ends, then the demo installed in `folder` started by the same home.
    FormSelectBook* startAgainFrom(const QString& folder)
    {
        closeEdition();
        Module1::ReleaseSingleInstance();
        EXPECT_TRUE(copyInstalledProgram(kInstalled, folder));
        resetProgramState();
        Services::hooks().programFolder = [folder] { return folder; };
        Platform::setRegistry(std::make_unique<Platform::Registry>(settingsFile(), folder + QStringLiteral("registry.ini")));
        Platform::clearPathCache();
        clearSaid();
        return startDemo();
    }
};

} // namespace

TEST_F(SecondInstallationWalk, InstallingAgainElsewhereStartsOnTheStartScreen)
{
    FormSelectBook* first = startDemo();
    ASSERT_NE(first, nullptr) << told(said());
    EXPECT_TRUE(unexpected(said()).isEmpty()) << told(said());

    // The first installation moved away, the demo installed again in another folder.
    ASSERT_TRUE(QDir().rename(programFolder(), dir() + QStringLiteral("moved-away")));
    FormSelectBook* second = startAgainFrom(dir() + QStringLiteral("second/"));
    ASSERT_NE(second, nullptr) << "no start screen; the program said: " << told(said());
    EXPECT_TRUE(unexpected(said()).isEmpty()) << told(said());
    EXPECT_EQ(programState().MediaFolder, dir() + QStringLiteral("second/"));

    // The home's file holds what was set for the person (the demo's pack, the learner data
    // folder), none of an installation's mode or folders.
    const QByteArray settings = bytesOf(settingsFile());
    EXPECT_FALSE(settings.contains("RunFromHard")) << settings.toStdString();
    EXPECT_FALSE(settings.contains("HardPath")) << settings.toStdString();
}

TEST_F(SecondInstallationWalk, WhatAnOlderVersionCopiedIntoTheHomeDoesNotAskForTheDisc)
{
    // An older version copied the installation's keys, mode and folders, into the home's file on
    // its first start; that installation is gone.
    Platform::IniFile machine(programFolder() + QStringLiteral("registry.ini"));
    ASSERT_EQ(machine.load(), Platform::IniFile::LoadStatus::Ok);
    Platform::IniFile home(settingsFile());
    for (const QString& section : machine.sections()) {
        if (!section.startsWith(QStringLiteral("SoftWare\\QuendaRadarivaProps"), Qt::CaseInsensitive))
            continue;
        home.setValue(section, QStringLiteral("RunFromHard"), QStringLiteral("True"));
        home.setValue(section, QStringLiteral("HardPath1"), dir() + QStringLiteral("old-installation/"));
        home.setValue(section, QStringLiteral("HardPath2"), dir() + QStringLiteral("old-installation/"));
    }
    QDir().mkpath(QFileInfo(settingsFile()).absolutePath());
    ASSERT_TRUE(home.save());
    Platform::setRegistry(std::make_unique<Platform::Registry>(settingsFile(), programFolder() + QStringLiteral("registry.ini")));

    FormSelectBook* start = startDemo();
    ASSERT_NE(start, nullptr) << "no start screen; the program said: " << told(said());
    EXPECT_TRUE(unexpected(said()).isEmpty()) << told(said());
    EXPECT_EQ(programState().MediaFolder, programFolder());
}

TEST_F(SecondInstallationWalk, OpeningTheLauncherWritesNothingInTheHome)
{
    startLauncher();
    QTest::qWait(200);
    const QByteArray settings = bytesOf(settingsFile());
    EXPECT_FALSE(settings.contains("Design")) << settings.toStdString();
    EXPECT_FALSE(settings.contains("Compile")) << settings.toStdString();
    EXPECT_FALSE(settings.contains("HardPath")) << settings.toStdString();
}
