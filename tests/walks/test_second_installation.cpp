// A second installation with the same home: the demo installed, started, its folder moved away and
// the demo installed again elsewhere, started by the same person. The installation's run-from-hard
// mode and folders are its own, so the second start needs no disc, whatever the first left in the
// home's settings file; and the launcher, only opened, writes nothing there. Where the learners'
// folders live is each installation's own too: a learner made in one the person may write stays
// there after she has started one she may not write.
#include "LauncherWalk.h"

#include "core/Options.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "core/SingleInstance.h"
#include "platform/IniFile.h"
#include "platform/PathResolver.h"
#include "platform/Registry.h"
#include "records/LearnerList.h"
#include "records/windows/FormUser.h"
#include "shell/FormSelectBook.h"

#include "controls/Button.h"
#include "page/FormMain.h"

#include <QDir>
#include <QFile>
#include <QComboBox>
#include <QDirIterator>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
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
        EXPECT_TRUE(copyInstalledProgram(kInstalled, folder));
        return startDemoFrom(folder);
    }
};

/// Every folder of an installation without write permission, as one installed by another user is
/// for this one (the program goes by the permissions, for root too); put back when it goes.
class ReadOnlyFolders {
public:
    explicit ReadOnlyFolders(const QString& top)
    {
        m_folders << top;
        QDirIterator it(top, QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext())
            m_folders << it.next();
        for (const QString& f : m_folders)
            QFile::setPermissions(f, QFile::permissions(f) & ~(QFile::WriteOwner | QFile::WriteUser | QFile::WriteGroup | QFile::WriteOther));
    }
    ~ReadOnlyFolders()
    {
        for (const QString& f : m_folders)
            QFile::setPermissions(f, QFile::permissions(f) | QFile::WriteOwner | QFile::WriteUser);
    }

private:
    QStringList m_folders;
};

} // namespace

TEST_F(SecondInstallationWalk, ALearnerMadeInOneInstallationStaysThereAfterAnotherTheHomeMayNotWriteIn)
{
    keepModal << QStringLiteral("FormUser") << QStringLiteral("FormUserAdd");
    // Reza is made in the first installation, which the person may write: her folder is in it.
    FormSelectBook* first = startDemo();
    ASSERT_NE(first, nullptr) << told(said());
    inLearnerWindow(first, [&](FormUser* users) {
        makeAndChooseLearner(users, QStringLiteral("Reza"), QStringLiteral("Secret"));
    });
    ASSERT_EQ(programState().CurrentUser, "Reza") << told(said());
    ASSERT_TRUE(QDir(programFolder() + QStringLiteral("Res/Reza")).exists());

    // A second installation the person may not write (another user installed it): its learners'
    // folders are in her home.
    const QString second = dir() + QStringLiteral("second/");
    ASSERT_TRUE(copyInstalledProgram(kInstalled, second));
    {
        ReadOnlyFolders readOnly(second);
        FormSelectBook* other = startDemoFrom(second);
        ASSERT_NE(other, nullptr) << "no start screen; the program said: " << told(said());
        EXPECT_TRUE(unexpected(said()).isEmpty()) << told(said());
        EXPECT_FALSE(Records::UsersFilePath().startsWith(second)) << Records::UsersFilePath().toStdString();
        closeEdition();
    }

    // The first installation again: Reza is in its learner list, her folder in it.
    FormSelectBook* again = startDemoFrom(programFolder());
    ASSERT_NE(again, nullptr) << "no start screen; the program said: " << told(said());
    EXPECT_TRUE(Records::UsersFilePath().startsWith(programFolder())) << Records::UsersFilePath().toStdString();
    inLearnerWindow(again, [&](FormUser* users) {
        EXPECT_GE(users->ComboUser->findText(QStringLiteral("Reza")), 0) << "Reza is not in the learner list";
    });
}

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

// A program folder copied as it stands (`cp -a`): the settings beside the program still name the
// folder it was copied from. The copy reads its own books: with the original moved away it asks for
// no disc, and with the original back it still reads none of the original's.
TEST_F(SecondInstallationWalk, ACopiedProgramFolderReadsItsOwnBooks)
{
    const QString original = dir() + QStringLiteral("original/");
    ASSERT_TRUE(copyInstalledProgram(kInstalled, original)); // an installation naming its own folder
    const QString copy = dir() + QStringLiteral("copy/");
    QProcess cp;
    cp.start(QStringLiteral("cp"), {QStringLiteral("-a"), original, copy});
    ASSERT_TRUE(cp.waitForFinished(120000) && cp.exitCode() == 0) << cp.readAllStandardError().toStdString();
    ASSERT_TRUE(bytesOf(copy + QStringLiteral("registry.ini")).contains(original.toUtf8()))
        << "the copy's settings name the original's folder";
    const QString movedAway = dir() + QStringLiteral("moved-away/");
    ASSERT_TRUE(QDir().rename(original, movedAway));

    // Were the disc asked for, the original's books are put in the drive: the walk goes on, and
    // shows where the books were read from.
    int asked = 0;
    answerMessage = [&](const QString& text) {
        if (!text.contains(QStringLiteral("Insert CD")) || ++asked > 3)
            return -1;
        setDrives({{movedAway, QStringLiteral("CorvanePack1CD1"), Platform::DriveType::CdRom}});
        return 0;
    };
    const auto partOne = [](FormSelectBook* start) -> Button* {
        for (Button* b : std::as_const(start->ButtonPush))
            if (b && b->isVisible() && b->toolTip() == QStringLiteral("Part One"))
                return b;
        return nullptr;
    };

    // The copy started by a new user, the original gone: its own books, no disc asked for.
    FormSelectBook* start = startDemoFrom(copy);
    ASSERT_NE(start, nullptr) << "no start screen; the program said: " << told(said());
    EXPECT_EQ(asked, 0) << told(said());
    EXPECT_TRUE(unexpected(said()).isEmpty()) << told(said());
    EXPECT_EQ(programState().MediaFolder.toStdString(), copy.toStdString());
    Button* part = partOne(start);
    ASSERT_NE(part, nullptr);
    click(part);
    QTest::qWait(300);
    FormMain* page = FormMain::instance();
    ASSERT_NE(page, nullptr) << told(said());
    EXPECT_TRUE(page->isVisible());
    EXPECT_FALSE(programState().CurrentPageKey.isEmpty());
    EXPECT_FALSE(page->model.PageObjects.isEmpty()) << "the page's objects come from the copy's archive";
    EXPECT_EQ(programState().MediaFolder.toStdString(), copy.toStdString());
    EXPECT_EQ(asked, 0) << told(said());

    // The original back in its place: the copy still reads its own books.
    closeEdition();
    ASSERT_TRUE(QDir().rename(movedAway, original));
    start = startDemoFrom(copy);
    ASSERT_NE(start, nullptr) << "no start screen; the program said: " << told(said());
    EXPECT_EQ(programState().MediaFolder.toStdString(), copy.toStdString());
    part = partOne(start);
    ASSERT_NE(part, nullptr);
    click(part);
    QTest::qWait(300);
    ASSERT_NE(FormMain::instance(), nullptr) << told(said());
    EXPECT_EQ(programState().MediaFolder.toStdString(), copy.toStdString());
    EXPECT_EQ(asked, 0) << told(said());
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
