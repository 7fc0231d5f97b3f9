// One installation that every user of the machine may write (made with mode 0777, or shared by a
// group), started by two machine users one after the other. The first makes the default learner's
// folder and a learner of her own with her own umask, so they may be hers alone. The second (another
// account of the machine, through runuser) sees every learner of the installation all the same; a
// save she may not make fails and says so, and what the first made stays as it was.
#include "LauncherWalk.h"

#include "ChildRun.h"

#include "content/PathManager.h"
#include "core/Options.h"
#include "core/ProgramState.h"
#include "platform/PathResolver.h"
#include "platform/SafeSave.h"
#include "records/LearnerList.h"
#include "records/windows/FormUser.h"
#include "shell/FormSelectBook.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QStandardPaths>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The second machine user: an account that owns nothing the test makes.
const char* const kSecondUser = "nobody";

std::string told(const QStringList& said)
{
    return said.isEmpty() ? std::string("(nothing)") : said.join(QStringLiteral(" | ")).toStdString();
}

/// Every file below `folder` with its owner and bytes, by its path below the folder.
QMap<QString, QPair<uint, QByteArray>> filesBelow(const QString& folder)
{
    QMap<QString, QPair<uint, QByteArray>> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        files.insert(QDir(folder).relativeFilePath(path), {QFileInfo(path).ownerId(), f.readAll()});
    }
    return files;
}

/// Write permission for everyone on the folder and everything below it, as an installation made
/// for every user of the machine has; with `sticky`, only the owner of a file may replace it there.
void letEveryoneWrite(const QString& folder, bool sticky)
{
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    QStringList all{folder};
    while (it.hasNext())
        all << it.next();
    for (const QString& path : all) {
        const bool isFolder = QFileInfo(path).isDir();
        ::chmod(QFile::encodeName(path).constData(), isFolder ? (sticky ? 01777 : 0777) : 0666);
    }
}

class SharedInstallationWalk : public LauncherWalk {};

} // namespace

TEST_F(SharedInstallationWalk, ASecondMachineUserSavesHerWorkAndLeavesTheFirstUsersFilesAsTheyAre)
{
    if (inChildRun()) {
        // The second user: her own empty home (made by this run's fixture), the shared installation.
        const QString shared = qEnvironmentVariable("QUENDA_TEST_SHARED_INSTALLATION");
        ASSERT_FALSE(shared.isEmpty());
        ASSERT_NE(::geteuid(), 0u) << "the second user's run must not be root's";
        const bool othersOnly = qEnvironmentVariableIntValue("QUENDA_TEST_FIRST_USERS_ALONE") != 0;
        FormSelectBook* start = startDemoFrom(shared);
        ASSERT_NE(start, nullptr) << "no start screen; the program said: " << told(said());
        for (const QString& s : said())
            EXPECT_FALSE(s.contains(QStringLiteral("could not"), Qt::CaseInsensitive)) << told(said());

        // The installation's learners are hers to see: the list is the installation's, whole.
        EXPECT_FALSE(Lock::GetProgramPropertyFlag(102, QStringLiteral("Limited")));
        EXPECT_TRUE(Records::UsersFilePath().startsWith(shared)) << Records::UsersFilePath().toStdString();
        const Records::UsersFile list = Records::ReadUsersFile();
        EXPECT_TRUE(list.names.contains(QStringLiteral("Reza"))) << list.names.join(u',').toStdString();

        // Her answers of a page, saved as every such save is: into a folder the first user keeps to
        // herself the save fails, with the reason for its message; the first user's file is not
        // touched either way.
        const QString answers = Module1::PathManager(QStringLiteral("u1p1.var"), false, 0);
        ASSERT_TRUE(answers.startsWith(shared)) << answers.toStdString();
        QString error;
        EXPECT_EQ(Platform::writeFileAtomically(answers, "her answers", &error), !othersOnly)
            << answers.toStdString() << ": " << error.toStdString();
        if (othersOnly)
            EXPECT_FALSE(error.isEmpty());
        closeEdition();
        return;
    }

    const passwd* second = ::getpwnam(kSecondUser);
    if (::geteuid() != 0 || !second || QStandardPaths::findExecutable(QStringLiteral("runuser")).isEmpty())
        GTEST_SKIP() << "a second machine user needs root and runuser";
    // She runs this test program from the build tree: a tree only root may read leaves her out.
    if (QProcess::execute(QStringLiteral("runuser"), {QStringLiteral("-u"), QString::fromLatin1(kSecondUser), QStringLiteral("--"),
                                                      QStringLiteral("test"), QStringLiteral("-x"),
                                                      QCoreApplication::applicationFilePath()})
        != 0)
        GTEST_SKIP() << "the second machine user cannot run this test program";
    ::chmod(QFile::encodeName(dir()).constData(), 0755);
    // Her screenshots go to a folder she may write.
    const QString screens = dir() + QStringLiteral("screens-second-user");
    ASSERT_TRUE(QDir().mkpath(screens));
    ASSERT_EQ(::chown(QFile::encodeName(screens).constData(), second->pw_uid, second->pw_gid), 0);
    keepModal << QStringLiteral("FormUser") << QStringLiteral("FormUserAdd");

    const struct {
        const char* installation; // below dir(); empty: the walk's own copy
        bool sticky;
        mode_t firstUsersMask;
    } cases[] = {
        {"", false, 022},          // every user may write; the first keeps her files to herself
        {"sticky/", true, 0},      // every user may write, but replace only her own files
    };
    for (const auto& c : cases) {
        const QString shared = *c.installation ? dir() + QString::fromLatin1(c.installation) : programFolder();
        SCOPED_TRACE(shared.toStdString());
        if (*c.installation)
            ASSERT_TRUE(copyInstalledProgram(installedProgramFolder(), shared));
        letEveryoneWrite(shared, c.sticky);

        // The first user makes the default learner's folder and a learner of her own.
        const mode_t oldMask = ::umask(c.firstUsersMask);
        FormSelectBook* first = startDemoFrom(shared);
        ASSERT_NE(first, nullptr) << told(said());
        inLearnerWindow(first, [&](FormUser* users) {
            makeAndChooseLearner(users, QStringLiteral("Reza"), QStringLiteral("Secret"));
        });
        EXPECT_EQ(programState().CurrentUser, "Reza") << told(said());
        closeEdition();
        ::umask(oldMask);
        ASSERT_TRUE(QDir(shared + QStringLiteral("Res/default")).exists());
        const auto before = filesBelow(shared + QStringLiteral("Res"));
        ASSERT_TRUE(before.contains(QStringLiteral("Users.inf")));

        // The second user, in a process of her own.
        runCurrentTestInChild({}, {{QStringLiteral("QUENDA_TEST_SHARED_INSTALLATION"), shared},
                                   {QStringLiteral("QUENDA_TEST_SCREENS"), screens},
                                   {QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen")},
                                   {QStringLiteral("QUENDA_TEST_FIRST_USERS_ALONE"), c.firstUsersMask ? QStringLiteral("1") : QString()},
                                   {QStringLiteral("XDG_RUNTIME_DIR"), QString()},
                                   {QStringLiteral("TMPDIR"), QString()}},
                              QString::fromLatin1(kSecondUser));

        // What the first user made is as she left it, and still hers.
        const auto after = filesBelow(shared + QStringLiteral("Res"));
        for (auto it = before.cbegin(); it != before.cend(); ++it) {
            ASSERT_TRUE(after.contains(it.key())) << it.key().toStdString() << " is gone";
            EXPECT_EQ(after[it.key()].first, it.value().first) << it.key().toStdString() << " changed hands";
            EXPECT_EQ(after[it.key()].second, it.value().second) << it.key().toStdString() << " was changed";
        }
        for (auto it = after.cbegin(); it != after.cend(); ++it)
            if (!before.contains(it.key()))
                EXPECT_NE(it.value().first, 0u) << it.key().toStdString() << " was added as the first user's";

        // A file of one learner made read-only, and the list left owned by root: the installation's
        // learners are still every user's to see.
        const QString readOnly = shared + QStringLiteral("Res/Reza/T1U01A01.Cav");
        QFile answers(readOnly);
        ASSERT_TRUE(answers.open(QIODevice::WriteOnly));
        answers.write("her answers");
        answers.close();
        ASSERT_EQ(::chmod(QFile::encodeName(readOnly).constData(), 0444), 0);
        ASSERT_NE(startDemoFrom(shared), nullptr) << told(said());
        EXPECT_TRUE(said().isEmpty()) << told(said());
        EXPECT_TRUE(Records::UsersFilePath().startsWith(shared)) << Records::UsersFilePath().toStdString();
        EXPECT_TRUE(Records::ReadUsersFile().names.contains(QStringLiteral("Reza")));
        closeEdition();
    }
}
