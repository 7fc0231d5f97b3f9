// What another machine user puts in the shared learners' folder at a name the learner windows write
// or read is left alone, and the learner is told so in words naming no path: the mark in her folder
// that keeps her guarded, and the learners' password and account files a window cannot read.
#include "LearnerFolderTest.h"
#include "MachineUser.h"
#include "PlantedAtName.h"

#include "platform/SharedFolder.h"
#include "records/LearnerList.h"
#include "records/LearnerPasswords.h"
#include "records/UserAccounts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <optional>

#include <sys/stat.h>
#include <unistd.h>

using namespace Records;

namespace {

class LeftAloneToldTest : public LearnerFolderTest {
protected:
    void SetUp() override
    {
        LearnerFolderTest::SetUp();
        Platform::addSharedFolder(res());
        writeFile("prog/Res/Users.inf", "Sara\r\n");
        ASSERT_TRUE(QDir().mkpath(res() + "Sara"));
    }
    void TearDown() override
    {
        Platform::clearSharedFolders();
        LearnerFolderTest::TearDown();
    }
};

/// What stands at a name as another user left it: `what`, or nothing planted.
struct Plant {
    const char* words;
    std::optional<Planted> what;
    const char* said; ///< what the learner is told of it; empty: nothing
};

const Plant kPlants[] = {
    {"nothing planted", std::nullopt, ""},
    {plantedWords(Planted::LinkToCanary), Planted::LinkToCanary, "a link another user of this computer made"},
    {plantedWords(Planted::LinkToNothing), Planted::LinkToNothing, "a link another user of this computer made"},
    {plantedWords(Planted::Pipe), Planted::Pipe, "not a plain file"},
};

bool standsAsPlanted(const QString& path, Planted what)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return false;
    return what == Planted::Pipe ? S_ISFIFO(st.st_mode) : S_ISLNK(st.st_mode) && st.st_uid == uid_t(nobodyUid());
}

} // namespace

// Her password stored, and checked, with another user's link or a pipe at the mark's name in her
// folder: the password is hers all the same, nothing is written through the link or into the pipe,
// the plant stays, and the sentence the windows say names her folder and why. With nothing in the
// way the mark is written as her own plain file and nothing is said.
TEST_F(LeftAloneToldTest, ThePasswordMarkIsWrittenBesideAPlantNeverThroughItAndThePlantIsSaid)
{
    if (nobodyUid() < 0)
        GTEST_SKIP() << "another machine user's link needs root and the user \"nobody\"";
    const Canary canary = Canary::make(dir() + "secret", "root only canary");
    const QString mark = res() + "Sara/" + GuardMarkName;
    int n = 0;
    for (const Plant& p : kPlants) {
        SCOPED_TRACE(p.words);
        QFile::remove(mark);
        const QString nowhere = dir() + QStringLiteral("nothing%1").arg(++n);
        if (p.what)
            ASSERT_TRUE(plantAt(*p.what, mark, uid_t(nobodyUid()), *p.what == Planted::LinkToCanary ? canary.path : nowhere));
        {
            PipeWatch watch({mark});
            ASSERT_TRUE(Lock::SaveUserPassword("Sara", "pw"));
            EXPECT_EQ(Lock::CheckUserPassword("Sara", "pw"), Lock::PasswordCheck::Match);
            EXPECT_FALSE(watch.blocked()) << "the mark's write waited on the pipe";
        }
        EXPECT_EQ(canary.change(), QString());
        EXPECT_FALSE(QFileInfo::exists(nowhere)) << "nothing made at the link's target";
        const QString told = Lock::GuardMarkLeftAloneText("Sara");
        EXPECT_FALSE(told.contains(dir())) << "names no path: " << told.toStdString();
        if (p.what) {
            EXPECT_TRUE(standsAsPlanted(mark, *p.what)) << "the plant stands as it stood";
            EXPECT_TRUE(told.contains("left alone") && told.contains(p.said) && told.contains("\"Sara\""))
                << told.toStdString();
        } else {
            EXPECT_TRUE(QFileInfo(mark).isFile() && !QFileInfo(mark).isSymLink()) << "her mark, a plain file";
            EXPECT_EQ(told, QString());
        }
    }
}

// A learner without a password, another user's link or a pipe at the mark's name in her folder: she
// stays open (nobody else makes a learner guarded, or refused as one whose password was lost).
TEST_F(LeftAloneToldTest, AnotherUsersPlantAtTheMarksNameGuardsNobody)
{
    if (nobodyUid() < 0)
        GTEST_SKIP() << "another machine user's link needs root and the user \"nobody\"";
    const Canary canary = Canary::make(dir() + "secret", "root only canary");
    writeFile("prog/Res/Users.inf", "Sara\r\nReza\r\n");
    writeFile("prog/Res/Reza/Intro.xml", "<Intro/>");
    ASSERT_TRUE(Lock::SaveUserPassword("Sara", "pw"));
    for (const Plant& p : kPlants) {
        if (!p.what)
            continue;
        SCOPED_TRACE(p.words);
        ASSERT_TRUE(plantAt(*p.what, res() + "Reza/" + GuardMarkName, uid_t(nobodyUid()),
                            *p.what == Planted::LinkToCanary ? canary.path : dir() + "nothing"));
        EXPECT_EQ(Lock::UserGuard("Reza"), Lock::Guard::Open);
        EXPECT_EQ(Lock::CheckUserPassword("Reza", ""), Lock::PasswordCheck::Match);
    }
    EXPECT_EQ(canary.change(), QString());
}

// Her folder itself another user's link to a folder outside: no mark is written there (the folder
// held is only one reached by trusted links), and no password check writes one either.
TEST_F(LeftAloneToldTest, NoMarkIsWrittenIntoAFolderAnotherUserLinkedAtHerName)
{
    if (nobodyUid() < 0)
        GTEST_SKIP() << "another machine user's link needs root and the user \"nobody\"";
    ASSERT_TRUE(Lock::SaveUserPassword("Sara", "pw"));
    ASSERT_TRUE(QDir().mkpath(dir() + "elsewhere"));
    ASSERT_TRUE(QDir(res() + "Sara").removeRecursively());
    ASSERT_TRUE(plantAt(Planted::LinkToCanary, res() + "Sara", uid_t(nobodyUid()), dir() + "elsewhere"));
    Lock::MarkGuardedFolder("Sara");
    Lock::CheckUserPassword("Sara", "pw");
    EXPECT_FALSE(QFileInfo::exists(dir() + "elsewhere/" + GuardMarkName));
}

// A window that cannot read the learners' passwords or accounts says why when another user's link
// or a pipe stands at the file's name, by the file's name alone; a file merely damaged, or missing,
// adds nothing to what the window says.
TEST_F(LeftAloneToldTest, AnUnreadablePasswordOrAccountFileSaysWhatStandsAtItsName)
{
    if (nobodyUid() < 0)
        GTEST_SKIP() << "another machine user's link needs root and the user \"nobody\"";
    const Canary canary = Canary::make(dir() + "secret", "root only canary");
    for (const QString& file : {Lock::PasswordStorePath(), AccountFilePath()}) {
        for (const Plant& p : kPlants) {
            SCOPED_TRACE(QFileInfo(file).fileName().toStdString() + ", " + p.words);
            QFile::remove(file);
            if (p.what)
                ASSERT_TRUE(plantAt(*p.what, file, uid_t(nobodyUid()),
                                    *p.what == Planted::LinkToCanary ? canary.path : dir() + "nothing"));
            else
                writeFile(QDir(dir()).relativeFilePath(file), "damaged");
            const QString told = FileLeftAloneSentence(file);
            EXPECT_FALSE(told.contains(dir())) << told.toStdString();
            if (p.what)
                EXPECT_TRUE(told.startsWith(' ') && told.contains("\"" + QFileInfo(file).fileName() + "\" was left alone: ")
                            && told.contains(p.said))
                    << told.toStdString();
            else
                EXPECT_EQ(told, QString());
        }
        QFile::remove(file);
        EXPECT_EQ(FileLeftAloneSentence(file), QString()) << "missing";
    }
}
