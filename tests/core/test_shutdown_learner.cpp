#include "ChildRun.h"
#include "SetupFixture.h"

#include "core/LearnerFolder.h"
#include "core/Options.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "core/Shutdown.h"
#include "platform/Registry.h"
#include "platform/TempFolder.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iterator>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

class ShutdownTest : public SetupFixture {};

TEST_F(ShutdownTest, EndProgramStopsFreesRemovesThenEnds)
{
    addFonts(media());
    ProgramState& s = programState();
    s.MediaFolder = media();
    ASSERT_GT(Module1::InstallFontFile(media() + "123.tzh/Fon/Quend.fon"), 0);
    ASSERT_GT(Module1::InstallFontFile(media() + "123.tzh/Fon/DEH_F1.fon"), 0);
    ASSERT_GT(Module1::InstallFontFile(media() + "123.tzh/Fon/wingding.ttf"), 0);
    s.ResourceDllHandle = 7;
    const QString temp = Platform::privateTempFolder();
    ASSERT_TRUE(QFileInfo(temp).isDir());

    EXPECT_TRUE(ends(Module1::EndProgram));
    EXPECT_EQ(events, QStringList({"audio stopped", "library freed", "ended"}));
    EXPECT_EQ(s.ResourceDllHandle, 0);
    EXPECT_FALSE(QFileInfo(temp).exists());
    // "Quend.fon" and "Deh_f1.fon" (any case) are gone; "wingding.ttf" stays registered.
    EXPECT_FALSE(Module1::RemoveFontFile(media() + "123.tzh/Fon/Quend.fon"));
    EXPECT_FALSE(Module1::RemoveFontFile(media() + "123.tzh/Fon/DEH_F1.fon"));
    EXPECT_TRUE(Module1::RemoveFontFile(media() + "123.tzh/Fon/wingding.ttf"));
}

TEST_F(ShutdownTest, EndProgramWithoutLibraryStillEndsAndDebugModeSaysWhere)
{
    programState().DebugMode = true;
    EXPECT_TRUE(ends(Module1::EndProgram));
    EXPECT_EQ(messages, QStringList({"Exit Happened Here"}));
    EXPECT_EQ(events, QStringList({"audio stopped", "ended"}));
}

// A logout, a shutdown or Ctrl+C always ends the program, so that nothing stronger is ever needed:
// an end signal it does not take up within a few seconds (its one thread blocked, on the open of a
// pipe nobody writes or in a long wait) ends it as the signal's default would, by that signal; one
// it takes up ends it through its own end, once, also when a logout's SIGTERM and SIGHUP come back
// to back and when that end takes longer than the seconds given to the take-up. The program runs in
// a child (this test, run again), which the signals are sent to; the bound only keeps a hang from
// holding the run.
TEST_F(ShutdownTest, AnEndSignalAlwaysEndsTheProgramAndItsOwnEndRunsOnce)
{
    enum class Main { BlockedOnAPipe, BlockedInAWait, Idle, IdleWithALongEnd };
    const struct {
        const char* name;
        Main main;
        QList<int> sent; // back to back
        bool killed;     // by a signal sent, as its default does; else through the program's end, exit code 0
    } cases[] = {
        {"blocked opening a pipe nobody writes, TERM", Main::BlockedOnAPipe, {SIGTERM}, true},
        {"blocked in a long wait, HUP", Main::BlockedInAWait, {SIGHUP}, true},
        {"blocked in a long wait, INT and TERM back to back", Main::BlockedInAWait, {SIGINT, SIGTERM}, true},
        {"idle, TERM and HUP back to back", Main::Idle, {SIGTERM, SIGHUP}, false},
        {"idle, TERM and HUP back to back, its end longer than the take-up", Main::IdleWithALongEnd, {SIGTERM, SIGHUP}, false},
    };
    if (inChildRun()) {
        const QString caseName = qEnvironmentVariable("QUENDA_TEST_END_SIGNAL_CASE");
        const auto c = std::find_if(std::begin(cases), std::end(cases), [&](const auto& k) { return caseName == k.name; });
        ASSERT_NE(c, std::end(cases)) << caseName.toStdString();
        Services::Hooks& h = Services::hooks();
        h.endProcess = [](int code) {
            std::printf("ENDED THROUGH THE PROGRAM'S END\n");
            std::fflush(stdout);
            std::_Exit(code);
        };
        if (c->main == Main::IdleWithALongEnd)
            h.keepUnsavedWork = [](bool) {
                QThread::sleep(Module1::kEndSignalTakeUpSeconds + 2);
                return true;
            };
        Module1::EndProgramOnTerminationSignals();
        std::printf("READY\n");
        std::fflush(stdout);
        switch (c->main) {
        case Main::BlockedOnAPipe:
            ::open(qPrintable(qEnvironmentVariable("QUENDA_TEST_PIPE")), O_RDONLY | O_CLOEXEC);
            std::printf("THE PIPE OPENED\n");
            break;
        case Main::BlockedInAWait:
            for (int i = 0; i < 60; ++i)
                QThread::sleep(1);
            break;
        case Main::Idle:
        case Main::IdleWithALongEnd:
            QTimer::singleShot(60000, [] { std::_Exit(3); }); // no signal came
            QApplication::exec();
            break;
        }
        std::fflush(stdout);
        std::_Exit(4);
    }

    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString pipe = dir() + "pipe";
        QFile::remove(pipe);
        ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
        const auto child = startCurrentTestInChild(
            {{"QUENDA_TEST_END_SIGNAL_CASE", QString::fromLatin1(c.name)}, {"QUENDA_TEST_PIPE", pipe}});
        QByteArray out;
        for (QDeadlineTimer deadline(60000); !deadline.hasExpired() && !out.contains("READY\n");) {
            if (!child->waitForReadyRead(1000) && child->state() != QProcess::Running)
                break;
            out += child->readAll();
        }
        ASSERT_TRUE(out.contains("READY\n")) << out.toStdString();
        for (const int sig : c.sent)
            ASSERT_EQ(::kill(pid_t(child->processId()), sig), 0);
        // A generous bound for "it ends": nothing near it is needed.
        const bool ended = child->waitForFinished(30000);
        if (!ended) {
            child->kill();
            child->waitForFinished(10000);
        }
        out += child->readAll();
        const std::string output = out.toStdString();
        ASSERT_TRUE(ended) << "still up 30 s after the signal, ended only by SIGKILL: " << output;
        if (c.killed) {
            EXPECT_EQ(child->exitStatus(), QProcess::CrashExit) << output;
            // Signals back to back may be handled at once on two threads: either one's default ends it.
            EXPECT_TRUE(c.sent.contains(child->exitCode())) << "ended by its signal, as its default does, not by "
                                                             << child->exitCode() << ": " << output;
            EXPECT_FALSE(out.contains("ENDED THROUGH THE PROGRAM'S END")) << output;
            continue;
        }
        EXPECT_EQ(child->exitStatus(), QProcess::NormalExit) << output;
        EXPECT_EQ(child->exitCode(), 0) << output;
        EXPECT_EQ(out.count("ENDED THROUGH THE PROGRAM'S END"), 1) << "ended once: " << output;
    }
}

TEST_F(ShutdownTest, StartupErrorTexts)
{
    EXPECT_FALSE(Module1::ShowStartupError(-1001, "Lindmoor32.dll"));
    EXPECT_EQ(messages, QStringList({"File Not Found:Lindmoor32.dll"}));
    EXPECT_FALSE(Module1::ShowStartupError(-1002, "a.dll"));
    EXPECT_FALSE(Module1::ShowStartupError(-1003, "ignored"));
    EXPECT_FALSE(Module1::ShowStartupError(-5, "nothing"));
    EXPECT_EQ(prompts, QStringList({"File Not Found:a.dll", "Can't Load Font Files"}));
    EXPECT_EQ(promptModes, QList<int16_t>({1, 1}));
}

TEST_F(ShutdownTest, MissingFontGivesZero)
{
    EXPECT_EQ(Module1::InstallFontFile(media() + "123.tzh/Fon/NoSuchFont-Quenda.fon"), 0);
    writeFile("media/broken.fon", "not a font");
    EXPECT_EQ(Module1::InstallFontFile(media() + "broken.fon"), 0);
}

TEST_F(ShutdownTest, MediaPlayerNoticeRunsNothing)
{
    Module1::OfferMediaPlayerSetup("6.4.0.0");
    ASSERT_EQ(prompts.size(), 1);
    EXPECT_TRUE(prompts.first().contains("'6.4.0.0'"));
    EXPECT_TRUE(prompts.first().contains("gstreamer1.0-plugins-good"));
}

class LearnerFolderTest : public SetupFixture {
protected:
    void SetUp() override
    {
        SetupFixture::SetUp();
        ProgramState& s = programState();
        s.EditionNumber = 10;
        s.PackNumber = 2;
        s.ProgramFolder = program();
        s.ResourceDllName = "Lindmoor32.dll";
        s.CurrentUser = "default"; // as the program starts
    }
    // A program folder whose "Res" cannot hold folders (a file of that name), as a read-only
    // installation; works for every user, root included.
    void makeProgramFolderReadOnly() { writeFile("prog/Res", "not a folder"); }
    QString limited() const { return Module1::GetProgramProperty(102, "Limited"); }
    QString appBase() const { return dir() + "data/quenda/102/"; }
};

TEST_F(LearnerFolderTest, WritableProgramFolderKeepsLearnersThere)
{
    Module1::SetUserFolderOption();
    EXPECT_EQ(limited(), "False");
    EXPECT_FALSE(QFileInfo::exists(appBase()));
    // A new learner's folder is there before the first save; the probe folder is gone again.
    EXPECT_EQ(QDir(program() + "Res").entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList({"default"}));
    EXPECT_TRUE(messages.isEmpty());

    // Another learner of the run gets a folder of their own, in the same place.
    programState().CurrentUser = "Sara";
    EXPECT_TRUE(Module1::MakeCurrentLearnerFolder());
    EXPECT_TRUE(QFileInfo(program() + "Res/Sara").isDir());
    programState().CurrentUser = "../Sara";
    EXPECT_FALSE(Module1::MakeCurrentLearnerFolder());
    EXPECT_FALSE(QFileInfo::exists(program() + "Sara"));
}

TEST_F(LearnerFolderTest, FolderWithoutWriteBitsCountsAsReadOnlyEvenForRoot)
{
    // An installed program folder made read-only, as the read-only attribute: root could still
    // write there, but learners' files go to the application-data folder.
    QDir().mkpath(program() + "Res");
    const auto readOnly = QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup
        | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther;
    ASSERT_TRUE(QFile::setPermissions(program() + "Res", readOnly));
    ASSERT_TRUE(QFile::setPermissions(program(), readOnly));
    Module1::SetUserFolderOption();
    EXPECT_EQ(limited(), "True");
    EXPECT_TRUE(QFileInfo(appBase() + "Res/default").isDir());
    EXPECT_EQ(QDir(program() + "Res").entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());

    // A folder still to be made takes the permission of the nearest one that exists.
    EXPECT_FALSE(Module1::FolderIsWritable(program() + "Res/new/deeper/", "probe"));
    EXPECT_FALSE(QFileInfo::exists(program() + "Res/new"));
    const auto writable = readOnly | QFileDevice::WriteOwner | QFileDevice::WriteUser;
    QFile::setPermissions(program(), writable);
    QFile::setPermissions(program() + "Res", writable);
    EXPECT_TRUE(Module1::FolderIsWritable(program() + "Res/new/deeper/", "probe"));
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(LearnerFolderTest, LearnerDataThisUserCannotSaveOverLeavesEveryLearnerWhereTheyAre)
{
    // What this user cannot save over (another user's, a run with sudo's, a file made read-only):
    // without write bits it is read-only for root too. Only whether a folder can be made in "Res/"
    // decides where learners live; such a file is told at its save.
    const auto readOnlyFolder = QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup
        | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther;
    const auto readOnlyFile = QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    // The permissions the file system holds, not what they grant the user running the test.
    const auto stored = [](const QString& path) {
        return QFile::permissions(path)
               & ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser);
    };
    const struct {
        const char* made;   // below the program folder's "Res/"
        bool folder;
        bool keptForAppData; // an older start had sent this user's learners to her data folder for it
    } cases[] = {
        {"default", true, false},         // the default learner's folder
        {"Reza", true, false},            // another learner's folder
        {"Reza/u1p1.var", false, false},  // a learner's file
        {"Users.inf", false, false},      // the learner list and its companions
        {"UsersPass.inf", false, false},
        {"UserAccount.inf", false, false},
        {"stray", true, false},           // a folder that is nobody's
        {"Reza/u1p1.var", false, true},   // the file mended or not: the next start lists them again
        {"Users.inf", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.made) + (c.keptForAppData ? " (kept for the data folder)" : ""));
        QDir(program()).removeRecursively();
        QDir(appBase()).removeRecursively();
        Lock::SaveProgramProperty(102, "Limited", c.keptForAppData ? "True" : "False");
        if (c.keptForAppData)
            ASSERT_TRUE(QDir().mkpath(appBase() + "Res/default"));
        writeFile("prog/Res/Users.inf", "default\r\nReza\r\n");
        const QString path = program() + "Res/" + c.made;
        if (c.folder)
            QDir().mkpath(path);
        else
            writeFile(QString("prog/Res/") + c.made, "made by another user");
        ASSERT_TRUE(QFile::setPermissions(path, c.folder ? readOnlyFolder : readOnlyFile));

        Module1::SetUserFolderOption();
        EXPECT_EQ(limited(), "False");
        EXPECT_EQ(QFileInfo::exists(appBase()), c.keptForAppData) << "no data folder is made";
        // What was there stays as it was.
        EXPECT_EQ(stored(path), c.folder ? readOnlyFolder : readOnlyFile);
        QFile::setPermissions(path, readOnlyFolder | QFileDevice::WriteOwner);
    }
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
}

TEST_F(LearnerFolderTest, LearnersMovedOutOfAnInstallationWithLearnersAreToldOnceAndComeBack)
{
    // An installation whose learners' folder holds learners, where this user may not make folders.
    writeFile("prog/Res/Users.inf", "default\r\nReza\r\n");
    writeFile("prog/Res/Reza/u1p1.var", "her answers");
    const auto readOnly = QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup
        | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther;
    ASSERT_TRUE(QFile::setPermissions(program() + "Res", readOnly));

    Module1::SetUserFolderOption();
    EXPECT_EQ(limited(), "True");
    ASSERT_EQ(messages.size(), 1) << messages.join('\n').toStdString();
    EXPECT_TRUE(messages.first().contains("its learners are not listed")) << messages.first().toStdString();
    EXPECT_FALSE(messages.first().contains(program())) << "in words, not a path";
    EXPECT_FALSE(messages.first().contains("/")) << messages.first().toStdString();

    // The next start, nothing changed: her learners stay in her data folder, nothing more is said.
    messages.clear();
    Module1::SetUserFolderOption();
    EXPECT_EQ(limited(), "True");
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();

    // Once she may make folders there, the next start lists the installation's learners again.
    ASSERT_TRUE(QFile::setPermissions(program() + "Res", readOnly | QFileDevice::WriteOwner));
    Module1::SetUserFolderOption();
    EXPECT_EQ(limited(), "False");
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
}

// Both ways between the installation's learners and her own are told once: the move away at the
// first start that cannot make folders in "Res/" (in every pack, with or without a score document
// name), the way back at the first start that can again, when learners were made meanwhile.
TEST_F(LearnerFolderTest, TheMoveToHerOwnDataFolderAndTheWayBackAreEachToldOnce)
{
    const auto readOnly = QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup
        | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther;
    const struct {
        int16_t pack;
        const char* scoreDocument;
        bool learnerMadeMeanwhile;
    } cases[] = {
        {2, "", true},
        {11, "", true}, // a pack of four books names no one score document
        {6, "Intro.xml", true},
        {2, "", false},
        {11, "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString("pack %1%2").arg(c.pack).arg(c.learnerMadeMeanwhile ? ", learner made" : "").toStdString());
        ProgramState& s = programState();
        QFile::setPermissions(program() + "Res", readOnly | QFileDevice::WriteOwner);
        QDir(program()).removeRecursively();
        QDir(dir() + "data").removeRecursively();
        s.PackNumber = c.pack;
        s.XmlFileName = c.scoreDocument;
        s.CurrentUser = "default";
        Lock::SaveProgramProperty(s.EditionNumber, "Limited", "False");
        writeFile("prog/Res/xml/Intro.xml", "<Intro/>");
        writeFile("prog/Res/Users.inf", "default\r\nReza\r\n");
        ASSERT_TRUE(QFile::setPermissions(program() + "Res", readOnly));
        const auto limited = [&] { return Lock::GetProgramPropertyFlag(s.EditionNumber, "Limited"); };
        const auto start = [&] {
            messages.clear();
            Module1::SetUserFolderOption();
        };

        start();
        EXPECT_TRUE(limited());
        ASSERT_EQ(messages.size(), 1) << messages.join('\n').toStdString();
        EXPECT_TRUE(messages.first().contains("its learners are not listed")) << messages.first().toStdString();
        for (int again = 0; again < 2; ++again) {
            start();
            EXPECT_TRUE(limited());
            EXPECT_TRUE(messages.isEmpty()) << "told again: " << messages.join('\n').toStdString();
        }
        if (c.learnerMadeMeanwhile) {
            s.CurrentUser = "Mina";
            ASSERT_TRUE(Module1::MakeCurrentLearnerFolder());
            ASSERT_FALSE(QFileInfo::exists(program() + "Res/Mina"));
            s.CurrentUser = "default";
        }

        // "Res/" takes folders again: the installation's learners are back, hers leave the lists.
        ASSERT_TRUE(QFile::setPermissions(program() + "Res", readOnly | QFileDevice::WriteOwner));
        start();
        EXPECT_FALSE(limited());
        if (c.learnerMadeMeanwhile) {
            ASSERT_EQ(messages.size(), 1) << messages.join('\n').toStdString();
            EXPECT_TRUE(messages.first().contains("own data folder")) << messages.first().toStdString();
            EXPECT_FALSE(messages.first().contains('/')) << "in words, not a path: " << messages.first().toStdString();
        } else {
            EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
        }
        start();
        EXPECT_FALSE(limited());
        EXPECT_TRUE(messages.isEmpty()) << "told again: " << messages.join('\n').toStdString();
    }
}

TEST_F(LearnerFolderTest, ReadOnlyProgramFolderMovesLearnersToAppData)
{
    makeProgramFolderReadOnly();
    writeFile("prog/res/xml/Intro.xml", "<x/>");
    Module1::SetUserFolderOption();
    EXPECT_EQ(limited(), "True");
    EXPECT_TRUE(QFileInfo(appBase() + "Res/default").isDir());
    // Pack 2 is not a Corvane pack: the default learner starts empty.
    EXPECT_EQ(QDir(appBase() + "Res/default").entryList(QDir::Files), QStringList());
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(LearnerFolderTest, CorvanePackGetsTemplatesAndKeepsItsDecision)
{
    ProgramState& s = programState();
    s.PackNumber = 6;
    s.XmlFileName = "Intro.xml";
    makeProgramFolderReadOnly();
    writeFile("prog/res/xml/Intro.xml", "<intro/>");
    writeFile("prog/res/xml/Book1.xml", "<book1/>");
    writeFile("prog/res/xml/.hidden", "x");
    Module1::SetUserFolderOption();
    const QString base = dir() + "data/quenda/106/Res/default/";
    EXPECT_EQ(QDir(base).entryList(QDir::Files, QDir::Name), QStringList({"Book1.xml", "Intro.xml"}));
    EXPECT_EQ(Module1::GetProgramProperty(106, "Limited"), "True");

    // Second start, the program folder still read-only: the decision is kept because the
    // application-data learner folder holds the score document.
    Module1::SetUserFolderOption();
    EXPECT_EQ(Module1::GetProgramProperty(106, "Limited"), "True");
    // Without the score document it is made again.
    QFile::remove(base + "Intro.xml");
    Module1::SetUserFolderOption();
    EXPECT_EQ(Module1::GetProgramProperty(106, "Limited"), "True");

    // The program folder writable again: the program folder wins.
    QFile::remove(program() + "Res");
    Module1::SetUserFolderOption();
    EXPECT_EQ(Module1::GetProgramProperty(106, "Limited"), "False");
    // The new learner's folder there starts from the templates as well ("Res" is the "res" of the
    // templates, whatever the case).
    EXPECT_TRUE(QFileInfo(program() + "res/default/Intro.xml").isFile());
}

// The person's settings are shared by her installations, but where the learners' folders live is
// each installation's own: one she may not write moves them to her home, one she may write keeps
// them in its folder, whichever she started last.
TEST_F(LearnerFolderTest, EachInstallationDecidesWhereItsLearnersLive)
{
    ProgramState& s = programState();
    s.PackNumber = 6;
    s.XmlFileName = "Intro.xml";
    const QString userFile = Platform::registry().userFile();
    const auto startFrom = [&](const QString& folder) {
        s.ProgramFolder = folder;
        Platform::setRegistry(std::make_unique<Platform::Registry>(userFile, folder + "registry.ini"));
        Module1::SetUserFolderOption();
    };
    const QString writable = dir() + "second/";
    writeFile("second/res/xml/Intro.xml", "<intro/>");
    makeProgramFolderReadOnly();
    writeFile("prog/res/xml/Intro.xml", "<intro/>");

    startFrom(program());
    EXPECT_EQ(Module1::GetProgramProperty(106, "Limited"), "True");
    EXPECT_TRUE(QFileInfo(dir() + "data/quenda/106/Res/default/Intro.xml").isFile());

    startFrom(writable);
    EXPECT_EQ(Module1::GetProgramProperty(106, "Limited"), "False");
    EXPECT_TRUE(QFileInfo(writable + "res/default/Intro.xml").isFile()) << "its learners are in its folder";

    startFrom(program());
    EXPECT_EQ(Module1::GetProgramProperty(106, "Limited"), "True");
    startFrom(writable);
    EXPECT_EQ(Module1::GetProgramProperty(106, "Limited"), "False") << "a decision of the other installation";
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(LearnerFolderTest, ALearnersScoreDocumentIsNeverReplacedByItsTemplate)
{
    // Made in the list look (no templates), the learner's first book made its score document on
    // first use; the other templates come at her next choice, her document stays.
    ProgramState& s = programState();
    s.PackNumber = 6;
    s.XmlFileName = "Intro.xml";
    writeFile("prog/res/xml/Book1.xml", "<book1/>");
    writeFile("prog/res/xml/Intro.xml", "<intro/>");
    writeFile("prog/Res/Ali/Intro.xml", "<intro correct=\"4\"/>");
    s.CurrentUser = "Ali";
    ASSERT_TRUE(Module1::MakeCurrentLearnerFolder());
    QFile intro(program() + "Res/Ali/Intro.xml");
    ASSERT_TRUE(intro.open(QIODevice::ReadOnly));
    EXPECT_EQ(intro.readAll(), "<intro correct=\"4\"/>");
    EXPECT_TRUE(QFileInfo(program() + "Res/Ali/Book1.xml").isFile());
}

TEST_F(LearnerFolderTest, NoWritableFolderAtAllEndsWithAMessage)
{
    makeProgramFolderReadOnly();
    writeFile("data", "not a folder either");
    EXPECT_TRUE(ends(Module1::SetUserFolderOption));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.first().startsWith("there is no write access to foler "));
}

TEST_F(LearnerFolderTest, CopyDefaultUserFilesOverwritesAndRefusesOutsideNames)
{
    writeFile("prog/res/xml/Intro.xml", "<new/>");
    writeFile("base/Res/Sara/Intro.xml", "<old/>");
    Module1::CopyDefaultUserFiles(dir() + "base/", "  Sara ");
    QFile f(dir() + "base/Res/Sara/Intro.xml");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "<new/>");

    // A new learner's copies are hers: what her umask gives, not the installation's permissions.
    ASSERT_TRUE(QFile::setPermissions(program() + "res/xml/Intro.xml", QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                          | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    const mode_t mask = ::umask(077);
    Module1::CopyDefaultUserFiles(dir() + "base/", "Reza");
    ::umask(mask);
    struct stat copied {};
    ASSERT_EQ(::stat(QFile::encodeName(dir() + "base/Res/Reza/Intro.xml").constData(), &copied), 0);
    EXPECT_EQ(copied.st_mode & 0777, 0600u);

    Module1::CopyDefaultUserFiles(dir() + "base/", "../escape");
    EXPECT_FALSE(QFileInfo::exists(dir() + "base/escape"));
    EXPECT_FALSE(QFileInfo::exists(dir() + "escape"));
}

TEST_F(LearnerFolderTest, TraceTextKeepsItsSpacing)
{
    ProgramState& s = programState();
    s.DebugMode = true;
    s.TraceMode = true;
    Module1::SetUserFolderOption();
    ASSERT_FALSE(messages.isEmpty());
    EXPECT_EQ(messages.first(), "module1 -> SetUserFolderOption , :50001");
}
