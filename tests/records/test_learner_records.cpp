#include "EndsWithin.h"
#include "LearnerFolderTest.h"
#include "MachineUser.h"
#include "TestEnv.h"

#include "content/PathManager.h"
#include "core/LearnerFolder.h"
#include "core/Options.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "platform/CodePage.h"
#include "platform/IniFile.h"
#include "platform/JournaledMoves_p.h"
#include "platform/LockFile.h"
#include "platform/PathResolver.h"
#include "platform/PersianLetters.h"
#include "platform/Registry.h"
#include "platform/SharedFolder.h"
#include "platform/Sodium.h"
#include "records/Bookmarks.h"
#include "records/windows/FormBookmark.h"
#include "records/LearnerBackup.h"
#include "records/LearnerBackup_p.h"
#include "records/LearnerFilesLock.h"
#include "records/LearnerList.h"
#include "records/LearnerPasswords.h"
#include "records/LearnerProfile.h"
#include "records/PersianDate.h"
#include "records/UserAccounts.h"

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSysInfo>
#include <QThread>
#include <QTimer>
#include <QtEndian>

#include <functional>
#include <optional>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Records;

namespace {

QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class LearnerRecordsTest : public LearnerFolderTest {};

// --- Persian date ---

TEST(PersianDate, NowruzAndTheLastDayOfEsfandAsTheCalendarHasThem)
{
    // New Year's days of the Persian calendar as published, and the day before each: 30 Esfand after
    // a leap year (1370, 1399, 1403), 29 Esfand otherwise.
    const struct {
        QDate day;
        const char* want;
    } cases[] = {
        {{1987, 3, 21}, "13660101"}, {{1987, 9, 22}, "13660631"}, {{1987, 9, 23}, "13660701"},
        {{1992, 3, 20}, "13701230"}, {{1992, 3, 21}, "13710101"}, {{2020, 3, 19}, "13981229"},
        {{2020, 3, 20}, "13990101"}, {{2021, 3, 20}, "13991230"}, {{2021, 3, 21}, "14000101"},
        {{2024, 3, 19}, "14021229"}, {{2024, 3, 20}, "14030101"}, {{2025, 3, 20}, "14031230"},
        {{2025, 3, 21}, "14040101"}, {{2026, 3, 20}, "14041229"}, {{2026, 3, 21}, "14050101"},
        {{2026, 12, 14}, "14050923"}, {{2028, 3, 19}, "14061229"}, {{2028, 3, 20}, "14070101"},
        {{2029, 3, 19}, "14071229"}, {{2029, 3, 20}, "14080101"}, {{}, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Module1::ToPersianDate(c.day), QString::fromLatin1(c.want)) << c.day.toString(Qt::ISODate).toStdString();
}

TEST(PersianDate, EveryDayFrom1900To2300FollowsTheDayBefore)
{
    // Six months of 31 days, five of 30, and Esfand of 29 or 30; each day is the one after the day before.
    QString prev;
    for (QDate d(1900, 1, 1); d <= QDate(2300, 12, 31); d = d.addDays(1)) {
        const QString now = Module1::ToPersianDate(d);
        ASSERT_EQ(now.size(), 8) << d.toString(Qt::ISODate).toStdString();
        if (!prev.isEmpty()) {
            const int py = prev.left(4).toInt(), pm = prev.mid(4, 2).toInt(), pd = prev.mid(6, 2).toInt();
            const int length = pm <= 6 ? 31 : (pm < 12 ? 30 : 29);
            const QString nextDay = QString::asprintf("%04d%02d%02d", py, pm, pd + 1);
            const QString nextMonth = pm < 12 ? QString::asprintf("%04d%02d01", py, pm + 1)
                                              : QString::asprintf("%04d0101", py + 1);
            if (pd < length)
                ASSERT_EQ(now, nextDay) << d.toString(Qt::ISODate).toStdString();
            else if (pm == 12 && pd == 29)
                ASSERT_TRUE(now == nextDay || now == nextMonth) << now.toStdString();
            else
                ASSERT_EQ(now, nextMonth) << d.toString(Qt::ISODate).toStdString();
        }
        prev = now;
    }
}

TEST(PersianDate, RecordTimeIsElevenCharacters)
{
    EXPECT_EQ(Module1::RecordTimeText(QTime(9, 5, 7)), "9:05:07 AM ");
    EXPECT_EQ(Module1::RecordTimeText(QTime(23, 59, 59)), "11:59:59 PM");
    EXPECT_EQ(Module1::RecordTimeText(QTime(0, 0, 0)), "12:00:00 AM");
}

// --- the name rule ---

TEST(LearnerNames, OneRuleForEveryNewName)
{
    const QStringList existing = {"Ali", "Sara "};
    const struct {
        QString typed;
        NameVerdict want;
    } cases[] = {
        {" Reza ", NameVerdict::Ok},     {" ali", NameVerdict::Taken},     {"SARA", NameVerdict::Taken},
        {"Default", NameVerdict::Taken}, {"a/b", NameVerdict::Invalid},    {"..", NameVerdict::Invalid},
        {"a]b", NameVerdict::Invalid},   {"   ", NameVerdict::Empty},       {"", NameVerdict::Empty},
        {QString::fromUtf8("علی"), NameVerdict::Ok}, {QString::fromUtf8("名前"), NameVerdict::Invalid},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CheckNewLearnerName(c.typed, existing).verdict, c.want) << c.typed.toStdString();
    EXPECT_EQ(CheckNewLearnerName(" Reza ", existing).name, "Reza");
}

TEST_F(LearnerRecordsTest, UsersFileKeepsEmptyLinesAndFarsiNames)
{
    const QString farsi = QString::fromUtf8("علي");
    ASSERT_TRUE(WriteUsersFile({"Ali", "", farsi}));
    EXPECT_EQ(fileBytes(res() + "Users.inf"), "Ali\r\n\r\n" + Platform::toAnsi(farsi) + "\r\n");
    EXPECT_EQ(ReadUsersFile().names, (QStringList{"Ali", "", farsi}));
    // A line without its end still counts; an empty entry names no folder to remove.
    writeFile("prog/Res/Users.inf", "x\r\ny");
    EXPECT_EQ(ReadUsersFile().names, (QStringList{"x", "y"}));
    EXPECT_TRUE(LearnerFolderPath("").isEmpty());
    EXPECT_FALSE(RemoveLearnerFolder("").removed);
    EXPECT_TRUE(QDir(res()).exists());
}

// --- Farsi names: one form wherever a name is stored or compared ---

TEST_F(LearnerRecordsTest, AFarsiNameHasOneFormInTheListHerFolderAndHerPasswordKey)
{
    // Typed as a Farsi keyboard types them (Persian yeh U+06CC, keheh U+06A9), and with the Arabic
    // yeh (U+064A) the list file's code page gives back. Code page 1256 stores ع DA, ل E1, ی/ي ED,
    // ک 98, م E3, ا C7.
    const struct {
        QString typed;
        QString other;
        QByteArray stored;
    } cases[] = {
        {QString::fromUtf8("\u0639\u0644\u06CC"), QString::fromUtf8("\u0639\u0644\u064A"), "\xDA\xE1\xED"},
        {QString::fromUtf8("\u06A9\u06CC\u0645\u06CC\u0627"), QString::fromUtf8("\u06A9\u064A\u0645\u064A\u0627"),
         "\x98\xED\xE3\xED\xC7"},
        {QString::fromUtf8("\u06A9\u06CC\u0645\u06CC\u0627"), QString::fromUtf8(" \u06A9\u064A\u0645\u06CC\u0627 "),
         "\x98\xED\xE3\xED\xC7"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        const NameCheck made = CheckNewLearnerName(c.typed, {});
        ASSERT_EQ(made.verdict, NameVerdict::Ok);
        ASSERT_TRUE(WriteUsersFile({made.name}));
        EXPECT_EQ(fileBytes(res() + "Users.inf"), c.stored + "\r\n");
        EXPECT_EQ(ReadUsersFile().names, QStringList{made.name}) << "read back as it was made";
        EXPECT_EQ(Platform::persianLetters(made.name), c.typed) << "shown in the Persian letters";
        EXPECT_EQ(CheckNewLearnerName(c.other, {made.name}).verdict, NameVerdict::Taken);
        EXPECT_EQ(CheckNewLearnerName(c.other, {}).name, made.name);
        EXPECT_EQ(Lock::UserPasswordKey(c.other), Lock::UserPasswordKey(c.typed));
        ASSERT_TRUE(MakeLearnerFolder(c.typed));
        EXPECT_TRUE(QFileInfo(LearnerFolderPath(c.other)).isDir());
        EXPECT_EQ(LearnerFolderPath(c.other), LearnerFolderPath(c.typed));
        EXPECT_TRUE(RemoveLearnerFolder(c.other).removed);
        EXPECT_FALSE(QFileInfo::exists(LearnerFolderPath(c.typed)));
    }
}

// Code page 1256 keeps the Arabic kaf (DF) and the keheh (98) apart: two learners of the list whose
// names differ there alone stay two, each with her row, her folder and her password; a new name
// that a reader takes for either of them is refused.
TEST_F(LearnerRecordsTest, TwoLearnersWhoseNamesDifferOnlyInTheKafStayTwo)
{
    const QString kaf = QString::fromUtf8("\u0643\u0631\u064A\u0645");   // كريم
    const QString keheh = QString::fromUtf8("\u06A9\u0631\u064A\u0645"); // کريم
    const QByteArray rows = "\xDF\xD1\xED\xE3\r\n\x98\xD1\xED\xE3\r\n";
    writeFile("prog/Res/Users.inf", rows);
    writeFile("prog/Res/" + kaf + "/Intro.xml", "<Intro correct=\"1\"/>");
    writeFile("prog/Res/" + keheh + "/Intro.xml", "<Intro correct=\"2\"/>");
    ASSERT_TRUE(Lock::SaveUserPassword(kaf, "first"));
    ASSERT_TRUE(Lock::SaveUserPassword(keheh, "second"));

    EXPECT_EQ(ReadUsersFile().names, (QStringList{kaf, keheh}));
    ASSERT_TRUE(ChangeUsersFile([](UsersFile& file) {
                    file.names.append("Sara");
                    return true;
                }).ok);
    EXPECT_EQ(fileBytes(res() + "Users.inf"), rows + "Sara\r\n") << "each row written as it was";
    EXPECT_NE(LearnerFolderPath(kaf), LearnerFolderPath(keheh));
    EXPECT_EQ(fileBytes(LearnerFolderPath(kaf) + "/Intro.xml"), "<Intro correct=\"1\"/>");
    EXPECT_EQ(fileBytes(LearnerFolderPath(keheh) + "/Intro.xml"), "<Intro correct=\"2\"/>");
    EXPECT_NE(Lock::UserPasswordKey(kaf), Lock::UserPasswordKey(keheh));
    EXPECT_EQ(Lock::CheckUserPassword(kaf, "first"), Lock::PasswordCheck::Match);
    EXPECT_EQ(Lock::CheckUserPassword(kaf, "second"), Lock::PasswordCheck::NoMatch);
    EXPECT_EQ(Lock::CheckUserPassword(keheh, "second"), Lock::PasswordCheck::Match);
    EXPECT_EQ(Lock::CheckUserPassword(keheh, "first"), Lock::PasswordCheck::NoMatch);
    // Typed with either kaf, either yeh, in any case: taken.
    for (const QString& typed : {kaf, keheh, QString::fromUtf8("\u06A9\u0631\u06CC\u0645"),
                                 QString::fromUtf8(" \u0643\u0631\u06CC\u0645 ")})
        EXPECT_EQ(CheckNewLearnerName(typed, {kaf}).verdict, NameVerdict::Taken) << typed.toStdString();

    // Her folder is one of the learners' folders: nothing of it becomes the other's.
    Module1::LearnerFolderIn(UserDataBase(), keheh);
    EXPECT_EQ(QDir(res()).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name),
              (QStringList{"default", kaf, keheh}));
    const FolderRemoval removal = RemoveLearnerFolder(kaf);
    EXPECT_TRUE(removal.removed);
    EXPECT_FALSE(QFileInfo::exists(res() + kaf));
    EXPECT_EQ(fileBytes(LearnerFolderPath(keheh) + "/Intro.xml"), "<Intro correct=\"2\"/>") << "the other's work stays";
    ASSERT_TRUE(Lock::ForgetUserPassword(kaf));
    EXPECT_EQ(Lock::CheckUserPassword(keheh, "second"), Lock::PasswordCheck::Match) << "the other's password stays";
}

// Two learners of the list whose names read alike (only the kaf, or a half space for a space,
// differs) are told apart: the one whose kafs are not all the keheh a Farsi keyboard types carries
// her kafs, each standing alone, after her name, and the one with the half space says so; a name
// without a look-alike carries nothing.
TEST_F(LearnerRecordsTest, ALookAlikeLearnerIsToldApartByHerKafs)
{
    const QString kamranArabic = QString::fromUtf8("\u0643\u0627\u0645\u0631\u0627\u0646"); // كامران
    const QString kamranPersian = QString::fromUtf8("\u06A9\u0627\u0645\u0631\u0627\u0646"); // کامران
    const QString smallArabic = QString::fromUtf8("\u0643\u0648\u0686\u0643");   // كوچك
    const QString smallPersian = QString::fromUtf8("\u06A9\u0648\u0686\u06A9");  // کوچک
    const QString smallMixed = QString::fromUtf8("\u06A9\u0648\u0686\u0643");    // the keheh first
    const QString ali = QString::fromUtf8("\u0639\u0644\u064A");                  // علي, stored
    // A Farsi keyboard parts the two halves of a name with a zero-width non-joiner or a space: in a
    // list they look alike. The one that holds the non-joiner says so.
    const QString aliRezaJoined = QString::fromUtf8("\u0639\u0644\u064A\u200C\u0631\u0636\u0627"); // علي‌رضا
    const QString aliRezaSpaced = QString::fromUtf8("\u0639\u0644\u064A \u0631\u0636\u0627");       // علي رضا
    const QString kamranJoinedArabic = QString::fromUtf8("\u0643\u0627\u0645\u200C\u0631\u0627\u0646");
    const QString kamranJoinedPersian = QString::fromUtf8("\u06A9\u0627\u0645\u200C\u0631\u0627\u0646");
    const QString kamranSpacedArabic = QString::fromUtf8("\u0643\u0627\u0645 \u0631\u0627\u0646");
    const QString kamranSpacedPersian = QString::fromUtf8("\u06A9\u0627\u0645 \u0631\u0627\u0646");
    const QString halfSpace = QString::fromUtf8("(\u0646\u06CC\u0645\u200C\u0641\u0627\u0635\u0644\u0647)"); // (نیم‌فاصله)
    const struct {
        const char* what;
        QString name;
        QStringList list;
        QString mark;
    } cases[] = {
        {"the Arabic kaf beside the keheh", kamranArabic, {kamranArabic, kamranPersian}, QString::fromUtf8("(\u0643)")},
        {"the keheh beside the Arabic kaf", kamranPersian, {kamranArabic, kamranPersian}, QString()},
        {"the Arabic kaf alone on the list", kamranArabic, {kamranArabic, "Sara"}, QString()},
        {"a stored name twice is one learner", kamranArabic, {kamranArabic, " " + kamranArabic}, QString()},
        {"two kafs, both Arabic", smallArabic, {smallArabic, smallPersian, smallMixed},
         QString::fromUtf8("(\u0643 \u0643)")},
        {"two kafs, one of each", smallMixed, {smallArabic, smallPersian, smallMixed},
         QString::fromUtf8("(\u06A9 \u0643)")},
        {"two kafs, both keheh", smallPersian, {smallArabic, smallPersian, smallMixed}, QString()},
        {"the yeh forms are one learner", ali, {ali, QString::fromUtf8("\u0639\u0644\u06CC")}, QString()},
        {"a Latin name", "Sara", {"Sara", "sara", "Sarah"}, QString()},
        {"a half space beside a space", aliRezaJoined, {aliRezaJoined, aliRezaSpaced}, halfSpace},
        {"a space beside a half space", aliRezaSpaced, {aliRezaJoined, aliRezaSpaced}, QString()},
        {"a half space alone on the list", aliRezaJoined, {aliRezaJoined, "Sara"}, QString()},
        {"a half space and the Arabic kaf beside a space and the keheh", kamranJoinedArabic,
         {kamranJoinedArabic, kamranSpacedPersian}, QString::fromUtf8("(\u0643) ") + halfSpace},
        {"a half space beside a space, both with the Arabic kaf", kamranJoinedArabic,
         {kamranJoinedArabic, kamranSpacedArabic}, halfSpace},
        {"the Arabic kaf beside the keheh, both with a half space", kamranJoinedArabic,
         {kamranJoinedArabic, kamranJoinedPersian}, QString::fromUtf8("(\u0643)")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LookAlikeMark(c.name, c.list), c.mark) << c.what;
}

TEST_F(LearnerRecordsTest, AFarsiLearnerMadeUnderHerTypedLettersKeepsHerPasswordAndHerWork)
{
    // As an earlier start left "علی": the list in code page 1256 (the Arabic yeh), her folder and her
    // password key in the letters she typed (the Persian yeh).
    const QString typed = QString::fromUtf8("\u0639\u0644\u06CC");
    writeFile("prog/Res/Users.inf", "\xDA\xE1\xED\r\n");
    writeFile("prog/Res/" + typed + "/Intro.xml", "<Intro correct=\"4\"/>");
    ASSERT_TRUE(Lock::SaveUserPassword("Stand-in", "Secret"));
    QByteArray store = fileBytes(Lock::PasswordStorePath());
    ASSERT_TRUE(store.contains("\\Stand-in]"));
    store.replace("\\Stand-in]", "\\" + typed.toUtf8() + "]");
    writeFile("prog/Res/UsersPass.inf", store);

    const QString listed = ReadUsersFile().names.value(0);
    EXPECT_EQ(Lock::CheckUserPassword(listed, ""), Lock::PasswordCheck::NoMatch);
    EXPECT_EQ(Lock::CheckUserPassword(listed, "Secret"), Lock::PasswordCheck::Match);
    EXPECT_EQ(Lock::CheckUserPassword(typed, "Secret"), Lock::PasswordCheck::Match);
    EXPECT_EQ(fileBytes(LearnerFolderPath(listed) + "/Intro.xml"), "<Intro correct=\"4\"/>");
    EXPECT_EQ(QDir(res()).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name), (QStringList{"default", listed}))
        << "her one folder, under the name the list holds";

    // A later start that missed her folder made a twin of the listed name with the templates: her
    // work is taken into it, the template copies give way, a file of the twin's own is kept and
    // so is hers of that name (in her old folder).
    const QString leila = QString::fromUtf8("\u0644\u06CC\u0644\u0627");
    const QString twin = CheckNewLearnerName(leila, {}).name;
    writeFile("prog/Res/xml/Intro.xml", "<Intro/>");
    writeFile("prog/Res/" + leila + "/Intro.xml", "<Intro correct=\"2\"/>");
    writeFile("prog/Res/" + leila + "/Book1.xml", "<Book/>");
    writeFile("prog/Res/" + leila + "/notes.var", "hers");
    writeFile("prog/Res/" + twin + "/Intro.xml", "<Intro/>");
    writeFile("prog/Res/" + twin + "/notes.var", "twin's");
    const QString folder = LearnerFolderPath(leila);
    EXPECT_EQ(QFileInfo(folder).fileName(), twin);
    EXPECT_EQ(fileBytes(folder + "/Intro.xml"), "<Intro correct=\"2\"/>");
    EXPECT_EQ(fileBytes(folder + "/Book1.xml"), "<Book/>");
    EXPECT_EQ(fileBytes(folder + "/notes.var"), "twin's");
    EXPECT_EQ(fileBytes(res() + leila + "/notes.var"), "hers") << "nothing of hers is lost";
    EXPECT_EQ(QDir(res() + leila).entryList(QDir::Files), QStringList{"notes.var"});
}

TEST_F(LearnerRecordsTest, ALearnerFileHeldByAnotherCopyIsLeftAsItIsWithAClearWord)
{
    // Another copy of the program is in the middle of a change: after waiting, nothing is written
    // and the learner is told why.
    ASSERT_TRUE(WriteUsersFile({"bob"}));
    Platform::LockFile other(LearnerFilesLock::path());
    ASSERT_TRUE(other.tryLock());
    const UsersChange change = ChangeUsersFile([](UsersFile& file) {
        file.names.append("anna");
        return true;
    });
    EXPECT_FALSE(change.ok);
    EXPECT_TRUE(change.error.contains("Another copy of the program") && change.error.contains("Learners.lock"))
        << change.error.toStdString();
    QString why;
    EXPECT_FALSE(AddUserAccountRecord(10, "anna", "pw", &why));
    EXPECT_TRUE(why.contains("Another copy of the program")) << why.toStdString();
    EXPECT_EQ(fileBytes(res() + "Users.inf"), "bob\r\n");
    EXPECT_FALSE(QFile::exists(res() + "UserAccount.inf"));
    other.unlock();
    EXPECT_TRUE(ChangeUsersFile([](UsersFile& file) {
                    file.names.append("anna");
                    return true;
                }).ok);
    EXPECT_EQ(fileBytes(res() + "Users.inf"), "bob\r\nanna\r\n");
    EXPECT_FALSE(QFile::exists(LearnerFilesLock::path())) << "the lock goes with the change";
}

// The lock of the learners' files another machine user's copy holds names her: while she runs the
// program, she holds it; left behind where only she may remove it (a sticky learners' folder), it is
// said so at once with who can remove it, never "try again" for ever.
TEST_F(LearnerRecordsTest, TheLearnersFilesLockOfAnotherMachineUserNamesHer)
{
    // Her account is this test's alone (quietMachineUser): whether she runs a process is decided
    // here, not by the tests running beside it.
    const passwd* maker = quietMachineUser("news");
    if (!maker)
        GTEST_SKIP() << "another machine user's lock needs root and the user \"news\"";
    if (runsAProcess(maker->pw_uid))
        GTEST_SKIP() << "the user \"news\" runs a process on this machine, so her lock's program cannot be gone";
    const QString quoted = u'"' + QString::fromLocal8Bit(maker->pw_name) + u'"';
    ASSERT_TRUE(WriteUsersFile({"bob"}));
    const QString lock = LearnerFilesLock::path();
    const auto leave = [&](const QByteArray& bytes, mode_t mode) {
        QFile f(lock);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        ASSERT_EQ(::chown(QFile::encodeName(lock).constData(), maker->pw_uid, maker->pw_gid), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(lock).constData(), mode), 0);
    };
    const auto addAnna = [] {
        return ChangeUsersFile([](UsersFile& file) {
            file.names.append("anna");
            return true;
        });
    };

    // Left behind (its program ended) under a strict umask, in a sticky learners' folder, met by a
    // third user: only she or whoever looks after the computer may remove it.
    QProcess ended;
    ended.start(QStringLiteral("true"), {});
    ended.waitForFinished();
    leave(QByteArray::number(ended.processId()) + "\nquenda\n" + QSysInfo::machineHostName().toUtf8() + "\n", 0600);
    for (QString folder = res(); folder.size() > 1 && folder.startsWith(dir()); folder = QFileInfo(QDir::cleanPath(folder)).absolutePath() + u'/')
        ::chmod(QFile::encodeName(folder).constData(), folder == res() ? 01777 : 0755);
    ::chmod(QFile::encodeName(dir()).constData(), 0755);
    uid_t third = 47001;
    while (::getpwuid(third) || runsAProcess(third))
        ++third;
    const int seen = asMachineUser(third, third, [&addAnna, &quoted] {
        const UsersChange change = addAnna();
        const bool named = change.error.contains(quoted) && change.error.contains("\"Learners.lock\"")
                           && change.error.contains("Whoever looks after this computer")
                           && !change.error.contains("try again");
        return change.ok ? 1 : named ? 0 : 2;
    });
    EXPECT_EQ(seen, 0) << "1: changed, 2: not said as it stands, -1: not the third user";
    EXPECT_EQ(QFileInfo(lock).ownerId(), maker->pw_uid) << "her lock stays";
    EXPECT_EQ(fileBytes(res() + "Users.inf"), "bob\r\n");

    // Held by her running copy: she is named, and the change may be tried again.
    QProcess running;
    running.start(QStringLiteral("setpriv"), {QStringLiteral("--reuid=%1").arg(maker->pw_uid),
                                              QStringLiteral("--regid=%1").arg(maker->pw_gid), QStringLiteral("--clear-groups"),
                                              QStringLiteral("sleep"), QStringLiteral("60")});
    ASSERT_TRUE(running.waitForStarted());
    ASSERT_TRUE(waitUntilRunsAs(running.processId(), maker->pw_uid, "sleep")) << "her copy runs";
    leave(QByteArray::number(running.processId()) + "\nsleep\n" + QSysInfo::machineHostName().toUtf8() + "\n", 0644);
    const UsersChange change = addAnna();
    running.kill();
    running.waitForFinished();
    EXPECT_FALSE(change.ok);
    EXPECT_TRUE(change.error.contains("run by the computer user " + quoted) && change.error.contains("try again"))
        << change.error.toStdString();
    EXPECT_EQ(fileBytes(res() + "Users.inf"), "bob\r\n");

    // Held by her running copy under a strict umask, unreadable to a third user: hers, and said so
    // at once (she may be away for long), not after the wait for a copy of one's own, which would
    // hold the windows and an end signal meanwhile.
    running.start();
    ASSERT_TRUE(running.waitForStarted());
    ASSERT_TRUE(waitUntilRunsAs(running.processId(), maker->pw_uid, "sleep")) << "her copy runs";
    leave(QByteArray::number(running.processId()) + "\nsleep\n" + QSysInfo::machineHostName().toUtf8() + "\n", 0600);
    const int told = endsWithin(
        LearnerFilesLock::kWaitMs / 2000,
        [&addAnna, &quoted] {
            const UsersChange change = addAnna();
            return change.ok ? 1 : change.error.contains("run by the computer user " + quoted) ? 0 : 2;
        },
        int(third), int(third));
    running.kill();
    running.waitForFinished();
    EXPECT_EQ(told, 0) << "1: changed, 2: not said as it stands, -2: still waiting";
    EXPECT_EQ(QFileInfo(lock).ownerId(), maker->pw_uid) << "her lock stays";
    EXPECT_EQ(fileBytes(res() + "Users.inf"), "bob\r\n");
    ::chmod(QFile::encodeName(res()).constData(), 0755);
}

// Another copy of this user's program holding the lock for a moment is waited for with the
// program's events going on (its windows drawn, an end signal taken up, only her clicks held back):
// its change ending meanwhile lets this one through.
TEST_F(LearnerRecordsTest, AChangeWaitsForAnotherCopyWithTheProgramsEventsGoingOn)
{
    ASSERT_TRUE(WriteUsersFile({"bob"}));
    Platform::LockFile other(LearnerFilesLock::path());
    ASSERT_TRUE(other.tryLock());
    // The other copy's change ends while this one waits: only the event loop can tell it so.
    QTimer::singleShot(300, [&other] { other.unlock(); });
    const UsersChange change = ChangeUsersFile([](UsersFile& file) {
        file.names.append("anna");
        return true;
    });
    EXPECT_TRUE(change.ok) << change.error.toStdString();
    EXPECT_EQ(fileBytes(res() + "Users.inf"), "bob\r\nanna\r\n");
    EXPECT_FALSE(QFile::exists(LearnerFilesLock::path()));
}

// Something that is no lock file at the learners' lock ("Learners.lock" in the learners' folder: a
// pipe, a folder, another user's link) never holds an add: what the running user made there is
// cleared away and the learner added; anything else stays, and she is told at once what was left
// alone, why, and who can remove it. Each add runs in a child with a bound, so a hang fails.
TEST_F(LearnerRecordsTest, NoLockFileAtTheLearnersLockEverHoldsAnAdd)
{
    const int nobody = nobodyUid();
    enum class Thing { Pipe, FullFolder, Link };
    const struct {
        const char* what;
        Thing thing;
        bool others; ///< made by another user ("nobody")
        const char* why; ///< empty: the learner is added
    } cases[] = {
        {"my pipe", Thing::Pipe, false, ""},
        {"my folder holding a file", Thing::FullFolder, false, "it is not a plain file"},
        {"another user's pipe", Thing::Pipe, true, "it is not a plain file"},
        {"another user's link", Thing::Link, true, "it is a link another user of this computer made"},
    };
    QStringList skipped;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.others && nobody < 0) {
            skipped << c.what;
            continue;
        }
        ASSERT_TRUE(WriteUsersFile({"bob"}));
        QFile::remove(res() + "UserAccount.inf");
        const QString lock = LearnerFilesLock::path();
        const QByteArray name = QFile::encodeName(lock);
        QDir(lock).removeRecursively();
        QFile::remove(lock);
        ASSERT_EQ(::chmod(QFile::encodeName(res()).constData(), 01777), 0);
        switch (c.thing) {
        case Thing::Pipe:
            ASSERT_EQ(::mkfifo(name.constData(), 0666), 0);
            break;
        case Thing::FullFolder:
            ASSERT_EQ(::mkdir(name.constData(), 0777), 0);
            writeFile("prog/Res/Learners.lock/kept", "kept");
            break;
        case Thing::Link:
            ASSERT_EQ(::symlink(QFile::encodeName(dir() + "elsewhere.lock").constData(), name.constData()), 0);
            break;
        }
        if (c.others)
            ASSERT_EQ(::lchown(name.constData(), uid_t(nobody), gid_t(-1)), 0);
        Platform::addSharedFolder(res());
        const QString said = dir() + "said.txt";
        const int seen = endsWithin(30, [&said] {
            const UsersChange change = ChangeUsersFile([](UsersFile& file) {
                file.names.append("anna");
                return true;
            });
            QString why;
            const bool account = AddUserAccountRecord(10, "anna", "pw", &why);
            QFile out(said);
            if (out.open(QIODevice::WriteOnly))
                out.write((change.error + u'|' + why).toUtf8());
            return change.ok && account ? 0 : !change.ok && !account ? 1 : 2;
        });
        Platform::clearSharedFolders();
        const QString told = QString::fromUtf8(fileBytes(said));
        ASSERT_NE(seen, kStillRunning) << "the add still ran after 30 s";
        if (!*c.why) {
            EXPECT_EQ(seen, 0) << told.toStdString();
            EXPECT_EQ(fileBytes(res() + "Users.inf"), "bob\r\nanna\r\n");
            struct stat after {};
            EXPECT_NE(::lstat(name.constData(), &after), 0) << "cleared away, and the lock gone with the change";
            continue;
        }
        EXPECT_EQ(seen, 1) << told.toStdString();
        for (const QString& message : told.split(u'|'))
            EXPECT_TRUE(message.contains("\"Learners.lock\" in the learners' folder") && message.contains(c.why)
                        && message.contains("Whoever looks after this computer can remove it")
                        && !message.contains(dir()))
                << message.toStdString();
        EXPECT_EQ(fileBytes(res() + "Users.inf"), "bob\r\n");
        EXPECT_FALSE(QFile::exists(res() + "UserAccount.inf"));
        struct stat after {};
        EXPECT_EQ(::lstat(name.constData(), &after), 0) << "it stays";
        EXPECT_FALSE(QFileInfo::exists(dir() + "elsewhere.lock")) << "nothing made at a link's target";
    }
    ::chmod(QFile::encodeName(res()).constData(), 0755);
    if (!skipped.isEmpty())
        GTEST_SKIP() << "not checked (needs root and the user \"nobody\"): " << skipped.join(", ").toStdString();
}

// An installation shared by several users of the computer: in a learners' folder every user may
// write but that lets only a file's owner replace it (1777, the sticky bit), another user's list
// cannot be changed, and that is said in words with what to change, never the system's "Operation
// not permitted"; shared by a group (2775) it changes, and the new list keeps the folder's group.
TEST_F(LearnerRecordsTest, ASharedLearnersFolderTellsWhatToChangeWhereTheListCannotBeReplaced)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "another machine user's view of a shared folder needs root";
    uid_t other = 47011;
    while (::getpwuid(other))
        ++other;
    const gid_t group = other; // a group of her own, the only one she is in
    for (QString folder = QFileInfo(QDir::cleanPath(res())).absolutePath() + u'/'; folder.size() > 1 && folder.startsWith(dir());
         folder = QFileInfo(QDir::cleanPath(folder)).absolutePath() + u'/')
        ::chmod(QFile::encodeName(folder).constData(), 0755);
    ::chmod(QFile::encodeName(dir()).constData(), 0755);
    const QByteArray resPath = QFile::encodeName(QDir::cleanPath(res()));
    const QByteArray listPath = QFile::encodeName(res() + "Users.inf");
    enum Outcome { Changed = 0, RefusedInWords = 1, RefusedOtherwise = 2, WordsButChanged = 3 };
    const struct {
        const char* what;
        mode_t folderMode;
        bool listThere;
        bool listHers;
        Outcome outcome;
    } cases[] = {
        {"sticky, the list another user's", 01777, true, false, RefusedInWords},
        {"sticky, the list hers", 01777, true, true, Changed},
        {"sticky, no list yet", 01777, false, false, Changed},
        {"a group's, set-group, the list another user's", 02775, true, false, Changed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ::unlink(listPath.constData());
        if (c.listThere) {
            ASSERT_TRUE(WriteUsersFile({"bob"}));
            ASSERT_EQ(::chown(listPath.constData(), c.listHers ? other : 0, c.listHers ? group : 0), 0);
        }
        ASSERT_EQ(::chown(resPath.constData(), 0, c.folderMode & S_ISGID ? group : 0), 0);
        ASSERT_EQ(::chmod(resPath.constData(), c.folderMode), 0);
        const int seen = asMachineUser(other, group, [] {
            const QString told = SharedFilesProblem({UsersFilePath()});
            const UsersChange change = ChangeUsersFile([](UsersFile& file) {
                file.names.append("anna");
                return true;
            });
            const bool inWords = told.contains("another user of this computer") && told.contains("2775")
                                 && change.error == told && !change.error.contains("not permitted");
            if (change.ok)
                return told.isEmpty() ? Changed : WordsButChanged;
            return inWords ? RefusedInWords : RefusedOtherwise;
        });
        EXPECT_EQ(seen, c.outcome) << "0 changed, 1 refused in words, 2 refused otherwise, 3 words said but changed";
        struct stat st {};
        ASSERT_EQ(::stat(listPath.constData(), &st), c.listThere || c.outcome == Changed ? 0 : -1);
        if (c.outcome == Changed) {
            EXPECT_EQ(fileBytes(res() + "Users.inf"), c.listThere ? "bob\r\nanna\r\n" : "anna\r\n");
            if (c.folderMode & S_ISGID)
                EXPECT_EQ(st.st_gid, group) << "the new list keeps the folder's group";
        } else {
            EXPECT_EQ(fileBytes(res() + "Users.inf"), "bob\r\n");
        }
    }
    ::chmod(resPath.constData(), 0755);
}

// --- passwords of the user list ---

namespace {

/// The "Pass" value the store beside the learner list holds for the learner, if any.
std::optional<QString> storedHash(const QString& name)
{
    Platform::IniFile store(Lock::PasswordStorePath());
    if (store.load() != Platform::IniFile::LoadStatus::Ok)
        return std::nullopt;
    return store.value(Lock::UserPasswordKey(name), "Pass");
}

/// Makes the registry of a home of its own the current account's settings.
void becomeAccount(const QString& home)
{
    Platform::setRegistry(std::make_unique<Platform::Registry>(home + "/.config/quenda/registry.ini", QString()));
}

} // namespace

TEST_F(LearnerRecordsTest, APasswordLeftInTheAccountsSettingsMovesBesideTheListOnce)
{
    const QString key = Lock::PackPasswordKey(10, " Ali ");
    EXPECT_EQ(key, "SoftWare\\QuendaRadarivaProps\\102\\Ali");
    EXPECT_EQ(Lock::PasswordStorePath(), res() + "UsersPass.inf");
    auto& reg = Platform::registry();
    ASSERT_TRUE(reg.createKey(Platform::RegRoot::CurrentUser, key));
    ASSERT_TRUE(reg.setValue(Platform::RegRoot::CurrentUser, key, "Pass", "secret"));
    EXPECT_EQ(Lock::CheckUserPassword("Ali", "Secret"), Lock::PasswordCheck::NoMatch);
    // Taken over: hashed beside the list, and gone from the settings (never kept in the clear).
    EXPECT_FALSE(reg.value(Platform::RegRoot::CurrentUser, key, "Pass").has_value());
    EXPECT_TRUE(storedHash("Ali").value_or(QString()).startsWith("$argon2id$"));
    EXPECT_FALSE(fileBytes(Lock::PasswordStorePath()).contains("secret"));
    EXPECT_EQ(Lock::CheckUserPassword("Ali", "secret"), Lock::PasswordCheck::Match);
    EXPECT_EQ(Lock::CheckUserPassword("Ali", " secret"), Lock::PasswordCheck::NoMatch);
    EXPECT_EQ(Lock::CheckUserPassword("Ali", ""), Lock::PasswordCheck::NoMatch);
    // No value anywhere: the empty password.
    EXPECT_EQ(Lock::CheckUserPassword("Sara", ""), Lock::PasswordCheck::Match);
    EXPECT_EQ(Lock::CheckUserPassword("Sara", "x"), Lock::PasswordCheck::NoMatch);
    // A hash cut short in the settings is no password: the learner is refused, not opened by it.
    const QString rezaKey = Lock::PackPasswordKey(10, "Reza");
    ASSERT_TRUE(reg.createKey(Platform::RegRoot::CurrentUser, rezaKey));
    ASSERT_TRUE(reg.setValue(Platform::RegRoot::CurrentUser, rezaKey, "Pass", "$argon2id$v=19$m=65536,t=2,p=1$abc"));
    EXPECT_EQ(Lock::CheckUserPassword("Reza", "$argon2id$v=19$m=65536,t=2,p=1$abc"),
              Lock::PasswordCheck::Damaged);
}

TEST_F(LearnerRecordsTest, AGuardedLearnerIsGuardedFromEveryAccountOfTheMachine)
{
    writeFile("prog/Res/Users.inf", "Ali\r\nSara\r\n");
    becomeAccount(dir() + "homeA");
    ASSERT_TRUE(Lock::SaveUserPassword("Ali", "pw"));
    // An older installation left Sara's password in this account's settings only.
    auto& regA = Platform::registry();
    ASSERT_TRUE(regA.createKey(Platform::RegRoot::CurrentUser, Lock::PackPasswordKey(10, "Sara")));
    ASSERT_TRUE(regA.setValue(Platform::RegRoot::CurrentUser, Lock::PackPasswordKey(10, "Sara"), "Pass", "sara pw"));
    EXPECT_EQ(Lock::CheckUserPassword("Sara", "sara pw"), Lock::PasswordCheck::Match);

    becomeAccount(dir() + "homeB");
    for (const char* name : {"Ali", "Sara"}) {
        EXPECT_TRUE(Lock::HasUserPassword(name)) << name;
        EXPECT_EQ(Lock::CheckUserPassword(name, ""), Lock::PasswordCheck::NoMatch) << name;
    }
    EXPECT_EQ(Lock::CheckUserPassword("Ali", "pw"), Lock::PasswordCheck::Match);
    EXPECT_EQ(Lock::CheckUserPassword("Sara", "sara pw"), Lock::PasswordCheck::Match);
    EXPECT_FALSE(QFile::exists(dir() + "homeB/.config/quenda/registry.ini")) << "nothing of it in B's settings";
}

TEST_F(LearnerRecordsTest, ADamagedPasswordStoreNeverOpensAGuardedLearner)
{
    writeFile("prog/Res/Users.inf", "Ali\r\nSara\r\nReza\r\n");
    for (const char* name : {"Ali", "Sara", "Reza"})
        ASSERT_TRUE(MakeLearnerFolder(name));
    ASSERT_TRUE(Lock::SaveUserPassword("Ali", "pw"));
    ASSERT_TRUE(Lock::SaveUserPassword("Sara", "pw"));
    const QByteArray whole = fileBytes(Lock::PasswordStorePath());
    const qsizetype sara = whole.indexOf("[Learner\\Sara]");
    ASSERT_GT(sara, 0);
    struct Case {
        const char* what;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"cut inside Sara's hash", whole.left(whole.size() - 20)},
        {"cut before Sara's entry", whole.left(sara)},
        {"emptied", QByteArray()},
        {"Sara's value gone", QByteArray(whole).replace(whole.indexOf("Pass=", sara), 5, "Pasx=")},
    };
    for (const Case& c : cases) {
        writeFile("prog/Res/UsersPass.inf", c.bytes);
        for (const char* typed : {"", "pw"})
            EXPECT_EQ(Lock::CheckUserPassword("Sara", typed), Lock::PasswordCheck::Damaged) << c.what;
        EXPECT_TRUE(Lock::HasUserPassword("Sara")) << c.what;
    }
    // Cut before Sara's entry: a new password for Ali mends the store, and Sara, whom it no longer
    // knows, stays guarded rather than open with the empty password; Reza, who never had one,
    // opens as before.
    writeFile("prog/Res/UsersPass.inf", whole.left(sara));
    EXPECT_EQ(Lock::CheckUserPassword("Reza", ""), Lock::PasswordCheck::Match);
    ASSERT_TRUE(Lock::SaveUserPassword("Ali", "new"));
    EXPECT_EQ(Lock::CheckUserPassword("Ali", "new"), Lock::PasswordCheck::Match);
    EXPECT_EQ(Lock::CheckUserPassword("Sara", ""), Lock::PasswordCheck::Damaged);
    EXPECT_EQ(Lock::CheckUserPassword("Reza", ""), Lock::PasswordCheck::Match);
    // Made again with a new password, Sara opens with it.
    ASSERT_TRUE(Lock::SaveUserPassword("Sara", "again"));
    EXPECT_EQ(Lock::CheckUserPassword("Sara", "again"), Lock::PasswordCheck::Match);
}

TEST_F(LearnerRecordsTest, UnreadablePasswordStoreRefusesGuardedChoices)
{
    ASSERT_TRUE(Lock::SaveUserPassword("Ali", "pw"));
    EXPECT_EQ(Lock::CheckUserPassword("Ali", "pw"), Lock::PasswordCheck::Match);
    // A store that cannot be read (here a folder where the file should be).
    QFile::remove(Lock::PasswordStorePath());
    QDir().mkpath(Lock::PasswordStorePath());
    EXPECT_EQ(Lock::CheckUserPassword("Ali", "pw"), Lock::PasswordCheck::Unreadable);
    EXPECT_EQ(Lock::CheckUserPassword("Reza", ""), Lock::PasswordCheck::Unreadable);
    EXPECT_FALSE(Lock::SaveUserPassword("Reza", "pw"));
}

TEST_F(LearnerRecordsTest, UnreadableSettingsRefuseOnlyLearnersTheStoreDoesNotKnow)
{
    ASSERT_TRUE(Lock::SaveUserPassword("Ali", "pw"));
    // The user's settings file cannot be read when the program starts (a folder where it should be):
    // an older password it may hold must not read as "no password".
    const QString user = dir() + "locked/registry.ini";
    QDir().mkpath(user);
    Platform::setRegistry(std::make_unique<Platform::Registry>(user, dir() + "machine/registry.ini"));
    EXPECT_FALSE(Platform::registry().userPartReadable());
    EXPECT_EQ(Lock::CheckUserPassword("Ali", "pw"), Lock::PasswordCheck::Match);
    EXPECT_EQ(Lock::CheckUserPassword("Ali", ""), Lock::PasswordCheck::NoMatch);
    EXPECT_EQ(Lock::CheckUserPassword("Reza", ""), Lock::PasswordCheck::Unreadable);
    EXPECT_TRUE(Lock::HasUserPassword("Reza"));
    // Likewise a portable settings file that cannot be read.
    ProgramState& s = programState();
    s.PortableMode = true;
    s.PortableIniPath = dir() + "portable.ini";
    QDir().mkpath(s.PortableIniPath);
    EXPECT_EQ(Lock::CheckUserPassword("Reza", ""), Lock::PasswordCheck::Unreadable);
    // Readable settings without the learner's value: the empty password, as before.
    s.PortableMode = false;
    Platform::setRegistry(std::make_unique<Platform::Registry>(dir() + "fresh/registry.ini", QString()));
    EXPECT_EQ(Lock::CheckUserPassword("Reza", ""), Lock::PasswordCheck::Match);
}

// One guard per learner of the installation: the pack she was guarded in does not matter, and a
// store of the per-pack form guards her in every pack from the first time she is asked for.
TEST_F(LearnerRecordsTest, ALearnerIsGuardedInEveryPackOfTheInstallation)
{
    writeFile("prog/Res/Users.inf", "Sara\r\nReza\r\n");
    ProgramState& s = programState();
    s.PackNumber = 6;
    ASSERT_TRUE(Lock::SaveUserPassword("Sara", "pw"));
    // The same store written as a store of the per-pack form: Sara's hash under pack 6's key.
    const QByteArray learnerForm = fileBytes(Lock::PasswordStorePath());
    QByteArray packForm = learnerForm;
    packForm.replace("[Learner\\Sara]", "[SoftWare\\QuendaRadarivaProps\\106\\Sara]");
    ASSERT_NE(packForm, learnerForm);
    for (const QByteArray& store : {learnerForm, packForm}) {
        const bool older = store == packForm;
        SCOPED_TRACE(older ? "per-pack store" : "learner store");
        writeFile("prog/Res/UsersPass.inf", store);
        for (const int pack : {11, 2, 6}) {
            s.PackNumber = pack;
            SCOPED_TRACE(pack);
            EXPECT_TRUE(Lock::HasUserPassword("Sara"));
            EXPECT_EQ(Lock::CheckUserPassword("Sara", ""), Lock::PasswordCheck::NoMatch);
            EXPECT_EQ(Lock::CheckUserPassword("Sara", "pw"), Lock::PasswordCheck::Match);
            EXPECT_EQ(Lock::CheckUserPassword("Reza", ""), Lock::PasswordCheck::Match) << "Reza has none";
        }
        // Taken over once: the store holds her own entry, and the per-pack one is gone.
        const QByteArray now = fileBytes(Lock::PasswordStorePath());
        EXPECT_TRUE(now.contains("[Learner\\Sara]"));
        EXPECT_FALSE(now.contains("QuendaRadarivaProps")) << now.toStdString();
    }
    // Two per-pack entries of one learner: the running pack's holds, the other goes with it.
    s.PackNumber = 6;
    ASSERT_TRUE(Lock::SaveUserPassword("Reza", "six"));
    s.PackNumber = 11;
    ASSERT_TRUE(Lock::SaveUserPassword("Reza", "eleven"));
    EXPECT_EQ(Lock::CheckUserPassword("Reza", "six"), Lock::PasswordCheck::NoMatch) << "one password per learner";
    EXPECT_EQ(Lock::CheckUserPassword("Reza", "eleven"), Lock::PasswordCheck::Match);
    s.PackNumber = 6;
    EXPECT_EQ(Lock::CheckUserPassword("Reza", "eleven"), Lock::PasswordCheck::Match);
}

namespace {

/// The empty password's hash in the store's form, as an earlier start kept it for a learner made
/// without a password.
QString emptyPasswordHash()
{
    const Platform::SodiumLibrary* na = Platform::sodium();
    char out[crypto_pwhash_STRBYTES];
    if (!na
        || na->crypto_pwhash_str_alg(out, "", 0, crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE,
                                     crypto_pwhash_ALG_ARGON2ID13)
               != 0)
        return QString();
    return QString::fromLatin1(out);
}

} // namespace

// The empty password is no password: a learner made with it has no entry and no mark, and neither
// a store that lost everything nor one cut short refuses her. An entry an earlier start kept of the
// empty password's hash (her folder marked), or an empty entry left for her when a damaged store
// was mended, guards nothing either. Sara, who has a password, stays guarded throughout.
TEST_F(LearnerRecordsTest, ALearnerWithoutAPasswordIsNeverGuarded)
{
    writeFile("prog/Res/Users.inf", "Sara\r\nReza\r\nMina\r\nOmid\r\n");
    const QStringList open = {"Reza", "Mina", "Omid"};
    for (const QString& name : open + QStringList{"Sara"})
        writeFile("prog/Res/" + name + "/Intro.xml", "<Intro/>");
    ASSERT_TRUE(Lock::SaveUserPassword("Sara", "pw"));
    ASSERT_TRUE(Lock::SaveUserPassword("Reza", ""));
    EXPECT_FALSE(fileBytes(Lock::PasswordStorePath()).contains("Reza")) << "no entry";
    EXPECT_FALSE(QFile::exists(res() + "Reza/" + GuardMarkName)) << "no mark";
    ASSERT_TRUE(Lock::SaveUserPassword("Mina", "x"));
    ASSERT_TRUE(QFile::exists(res() + "Mina/" + GuardMarkName));
    {
        const QString empty = emptyPasswordHash();
        ASSERT_FALSE(empty.isEmpty());
        Platform::IniFile store(Lock::PasswordStorePath());
        ASSERT_EQ(store.load(), Platform::IniFile::LoadStatus::Ok);
        store.setValue(Lock::UserPasswordKey("Mina"), "Pass", empty);
        store.setValue(Lock::UserPasswordKey("Omid"), "Pass", QString());
        store.setValue("Learner passwords", "Count", "3");
        ASSERT_TRUE(store.save());
    }
    const QByteArray whole = fileBytes(Lock::PasswordStorePath());
    const qsizetype sara = whole.indexOf("[Learner\\Sara]");
    ASSERT_GE(sara, 0);
    const struct Case {
        const char* what;
        std::optional<QByteArray> bytes; ///< nothing: the store deleted
        Lock::Guard sara;
    } cases[] = {
        {"as it is", whole, Lock::Guard::Hash},
        {"deleted", std::nullopt, Lock::Guard::Damaged},
        {"emptied", QByteArray(), Lock::Guard::Damaged},
        {"cut before Sara's entry", whole.left(sara), Lock::Guard::Damaged},
        {"as it is again", whole, Lock::Guard::Hash},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.bytes)
            writeFile("prog/Res/UsersPass.inf", *c.bytes);
        else
            QFile::remove(Lock::PasswordStorePath());
        for (const QString& name : open) {
            EXPECT_EQ(Lock::UserGuard(name), Lock::Guard::Open) << name.toStdString();
            EXPECT_EQ(Lock::CheckUserPassword(name, ""), Lock::PasswordCheck::Match) << name.toStdString();
            EXPECT_FALSE(QFile::exists(res() + name + "/" + GuardMarkName)) << name.toStdString();
        }
        EXPECT_EQ(Lock::UserGuard("Sara"), c.sara);
        EXPECT_NE(Lock::CheckUserPassword("Sara", ""), Lock::PasswordCheck::Match);
    }
    EXPECT_FALSE(fileBytes(Lock::PasswordStorePath()).contains("Mina")) << "the empty password's hash went";
    EXPECT_EQ(Lock::CheckUserPassword("Sara", "pw"), Lock::PasswordCheck::Match);

    // A password given to a learner who had none guards her; taken back (the empty one), she is open.
    ASSERT_TRUE(Lock::SaveUserPassword("Reza", "pw"));
    EXPECT_EQ(Lock::CheckUserPassword("Reza", ""), Lock::PasswordCheck::NoMatch);
    ASSERT_TRUE(Lock::SaveUserPassword("Reza", ""));
    QFile::remove(Lock::PasswordStorePath());
    EXPECT_EQ(Lock::CheckUserPassword("Reza", ""), Lock::PasswordCheck::Match);
}

// What guards a learner lives in her folder too: a store that lost her (deleted, emptied, cut
// short) refuses her as a damaged store does, until she is made again with a new password.
TEST_F(LearnerRecordsTest, AStoreThatLostAGuardedLearnerRefusesHer)
{
    writeFile("prog/Res/Users.inf", "Sara\r\n");
    QDir().mkpath(res() + "Sara");
    writeFile("prog/Res/Sara/Intro.xml", "<Intro/>");
    ASSERT_TRUE(Lock::SaveUserPassword("Sara", "pw"));
    ASSERT_TRUE(QFile::remove(Lock::PasswordStorePath()));
    for (const char* typed : {"", "pw", "other"})
        EXPECT_EQ(Lock::CheckUserPassword("Sara", typed), Lock::PasswordCheck::Damaged) << typed;
    EXPECT_TRUE(Lock::HasUserPassword("Sara"));
    // A learner never guarded still opens with the empty password.
    QDir().mkpath(res() + "Reza");
    EXPECT_EQ(Lock::CheckUserPassword("Reza", ""), Lock::PasswordCheck::Match);
    // Made again with a new password, she opens with it.
    ASSERT_TRUE(Lock::SaveUserPassword("Sara", "new"));
    EXPECT_EQ(Lock::CheckUserPassword("Sara", "new"), Lock::PasswordCheck::Match);

    // A guard the store knew before her folder said so is told to the folder the first time she is
    // asked for: a store lost later refuses her too.
    writeFile("prog/Res/Users.inf", "Sara\r\nAli\r\n");
    QDir().mkpath(res() + "Ali");
    ASSERT_TRUE(Lock::SaveUserPassword("Ali", "pw"));
    const QStringList marks = QDir(res() + "Ali").entryList(QDir::Files | QDir::Hidden);
    for (const QString& mark : marks)
        QFile::remove(res() + "Ali/" + mark);
    EXPECT_EQ(Lock::CheckUserPassword("Ali", "pw"), Lock::PasswordCheck::Match);
    ASSERT_TRUE(QFile::remove(Lock::PasswordStorePath()));
    EXPECT_EQ(Lock::CheckUserPassword("Ali", ""), Lock::PasswordCheck::Damaged);

    // The mark is the program's own: no backup carries it (a restore could not guard another
    // learner with it), and a deleted learner's folder goes whole.
    EXPECT_EQ(BackupFileList(res() + "Sara", true), QStringList{"Intro.xml"});
    ASSERT_TRUE(RemoveLearnerFolder("Sara").removed);
    EXPECT_FALSE(QDir(res() + "Sara").exists());
}

// A learner of an account of the login mode is guarded by her account's password: her folder carries
// the mark too, so an account file that lost her (deleted, or her record gone) refuses her rather
// than open her with the empty password, as the store does for the learners of the list.
TEST_F(LearnerRecordsTest, AnAccountFileThatLostAGuardedLearnerRefusesHer)
{
    QDir().mkpath(res() + "Mina");
    writeFile("prog/Res/Mina/Intro.xml", "<Intro/>");
    ASSERT_TRUE(AddUserAccountRecord(10, "Mina", "pw"));
    // While her account is there, it guards her; the store keeps no second copy of her password.
    EXPECT_EQ(CheckAccountPassword("Mina", "pw"), LoginResult::Match);
    EXPECT_EQ(Lock::UserGuard("Mina"), Lock::Guard::Open);
    EXPECT_FALSE(fileBytes(Lock::PasswordStorePath()).contains("Mina"));
    ASSERT_TRUE(QFile::remove(AccountFilePath()));
    EXPECT_EQ(AccountGuardOf("Mina"), AccountGuard::Open);
    for (const char* typed : {"", "pw", "other"})
        EXPECT_EQ(Lock::CheckUserPassword("Mina", typed), Lock::PasswordCheck::Damaged) << typed;
    EXPECT_TRUE(Lock::HasUserPassword("Mina"));

    // An account made before her folder carried the mark: it follows at her next login, and an
    // account file that loses her later refuses her too. Another learner's record stays.
    QDir().mkpath(res() + "Omid");
    ASSERT_TRUE(AddUserAccountRecord(10, "Omid", "pw"));
    ASSERT_TRUE(AddUserAccountRecord(10, "Reza", "pw"));
    for (const QString& mark : QDir(res() + "Omid").entryList(QDir::Files | QDir::Hidden))
        QFile::remove(res() + "Omid/" + mark);
    EXPECT_EQ(Login("Omid", "pw"), LoginResult::Match);
    const QByteArray accounts = fileBytes(AccountFilePath());
    ASSERT_EQ(accounts.size(), 2 * kAccountRecordSize);
    {
        QFile file(AccountFilePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(accounts.mid(kAccountRecordSize));
    }
    ASSERT_EQ(AccountGuardOf("Omid"), AccountGuard::Open);
    EXPECT_EQ(Lock::CheckUserPassword("Omid", ""), Lock::PasswordCheck::Damaged);

    // An account with the empty password guards nothing, and a learner never guarded opens as before.
    QDir().mkpath(res() + "Sima");
    ASSERT_TRUE(AddUserAccountRecord(10, "Sima", ""));
    ASSERT_TRUE(QFile::remove(AccountFilePath()));
    EXPECT_EQ(Lock::CheckUserPassword("Sima", ""), Lock::PasswordCheck::Match);

    // The mark is the program's own: no backup carries it.
    EXPECT_EQ(BackupFileList(res() + "Mina", true), QStringList{"Intro.xml"});
}

// A deleted learner's guard goes with her: her entry leaves the store, and a learner made later
// under her name starts without a password.
TEST_F(LearnerRecordsTest, ADeletedLearnersGuardGoesWithHer)
{
    writeFile("prog/Res/Users.inf", "Sara\r\nAli\r\n");
    QDir().mkpath(res() + "Sara");
    ASSERT_TRUE(Lock::SaveUserPassword("Sara", "pw"));
    ASSERT_TRUE(Lock::SaveUserPassword("Ali", "pw"));
    ASSERT_TRUE(Lock::ForgetUserPassword("Sara"));
    EXPECT_FALSE(fileBytes(Lock::PasswordStorePath()).contains("Sara"));
    EXPECT_EQ(QDir(res() + "Sara").entryList(QDir::Files | QDir::Hidden), QStringList()) << "no mark left";
    EXPECT_EQ(Lock::CheckUserPassword("Sara", ""), Lock::PasswordCheck::Match);
    EXPECT_EQ(Lock::CheckUserPassword("Ali", ""), Lock::PasswordCheck::NoMatch) << "the others keep theirs";
}

// --- learners' folders and the program's own ---

TEST_F(LearnerRecordsTest, ProgramNamesBesideTheLearnersAreNeverLearners)
{
    writeFile("prog/Res/dll/Lindmoor32.dll", "MZ");
    writeFile("prog/Res/Notes.dat", "the program's");
    for (const char* name : {"dll", "DLL", "uNi", "Xml", "WAV", "Quiz", "users.inf", "USERACCOUNT.INF", "notes.DAT"}) {
        const NameCheck c = CheckNewLearnerName(name, {});
        EXPECT_EQ(c.verdict, NameVerdict::Invalid) << name;
        EXPECT_TRUE(c.problem.contains("program's own")) << name;
    }
    for (const char* name : {"dll", "Xml", "uNi"}) {
        EXPECT_FALSE(IsUsableLearnerName(name)) << name;
        EXPECT_TRUE(LearnerFolderPath(name).isEmpty()) << name;
        EXPECT_FALSE(MakeLearnerFolder(name)) << name;
        EXPECT_FALSE(RemoveLearnerFolder(name).removed) << name;
    }
    EXPECT_EQ(fileBytes(res() + "dll/Lindmoor32.dll"), "MZ");
    EXPECT_EQ(CheckNewLearnerName("dlls", {}).verdict, NameVerdict::Ok);
    EXPECT_EQ(CheckNewLearnerName("Notes", {}).verdict, NameVerdict::Ok);
}

// While this user's learners live outside the program folder (another user of a shared installation
// made its learners' folders), a name of a learner kept there is refused for what it is.
TEST_F(LearnerRecordsTest, ANameOfALearnerKeptInTheProgramFolderIsRefusedAsSuch)
{
    writeFile("prog/Res/Reza/Book1.xml", "hers");
    Lock::SaveProgramProperty(programState().EditionNumber, "Limited", "True");
    ASSERT_TRUE(Module1::LimitedMode());
    const NameCheck c = CheckNewLearnerName("reza", {});
    EXPECT_EQ(c.verdict, NameVerdict::Invalid);
    EXPECT_TRUE(c.problem.contains("learner")) << c.problem.toStdString();
    EXPECT_FALSE(c.problem.contains("program's own")) << "a learner's folder is no folder of the program's";
    EXPECT_EQ(CheckNewLearnerName("dll", {}).verdict, NameVerdict::Invalid) << "the program's own names stay refused";
    EXPECT_EQ(CheckNewLearnerName("Mina", {}).verdict, NameVerdict::Ok);
    EXPECT_EQ(fileBytes(res() + "Reza/Book1.xml"), "hers");
}

// Deleting a learner deletes what the program put in her folder; anything else is kept aside under a
// name no learner can take, so that a new learner of her name starts empty.
TEST_F(LearnerRecordsTest, ALearnerFolderGoesAndWhatTheProgramDidNotPutThereIsKeptAside)
{
    const struct {
        const char* file;
        bool foreign;
    } cases[] = {
        {"Book1.xml", false}, {"T2U01A01.var", false}, {"T2U01A01.Cav", false}, {"param1.def", false},
        {"say.WAV", false},   {"say.mp3", false},      {"marks.tag", false},    {"QuizRec.qzb", false},
        {"Pronounce/w.wav", false}, {"notes.txt", true}, {"Pronounce/w.txt", true}, {"photos/a.xml", true},
        {".hidden.xml", true},
    };
    const auto filesBelow = [](const QString& folder) {
        QStringList files;
        QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext())
            files.append(QDir(folder).relativeFilePath(it.next()));
        return files;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        writeFile(QStringLiteral("prog/Res/Ali/") + c.file, "x");
        writeFile("prog/Res/Ali/Book2.xml", "scores");
        writeFile("prog/Res/Ali/Pronounce/say.wav", "RIFF");
        const FolderRemoval r = RemoveLearnerFolder("ali");
        EXPECT_TRUE(r.removed);
        EXPECT_FALSE(QFileInfo::exists(res() + "Ali"));
        EXPECT_FALSE(LearnerFolderHoldsWork("Ali")) << "a new learner of her name starts empty";
        if (!c.foreign) {
            EXPECT_TRUE(r.keptAside.isEmpty());
            continue;
        }
        EXPECT_EQ(r.keptAside, res() + "Ali [deleted]");
        EXPECT_EQ(filesBelow(r.keptAside), QStringList{c.file}) << "only what the program did not make";
        EXPECT_EQ(fileBytes(r.keptAside + u'/' + c.file), "x");
        EXPECT_EQ(CheckNewLearnerName("Ali [deleted]", {}).verdict, NameVerdict::Invalid) << "no learner takes it";
        // Never the current folder: QDir("") is it, and a failed delete gives no folder.
        if (!r.keptAside.isEmpty())
            QDir(r.keptAside).removeRecursively();
    }
    // A second learner of the name deleted: her things are kept beside the first one's.
    for (const char* second : {"Ali [deleted]", "Ali [deleted 2]"}) {
        writeFile("prog/Res/Ali/notes.txt", second);
        EXPECT_EQ(RemoveLearnerFolder("Ali").keptAside, res() + second);
    }
    EXPECT_EQ(fileBytes(res() + "Ali [deleted]/notes.txt"), "Ali [deleted]");
    EXPECT_EQ(fileBytes(res() + "Ali [deleted 2]/notes.txt"), "Ali [deleted 2]");
}

// The folder a deleted learner's leftovers are kept in is no learner's. Every form of its name, as
// learner names are compared (case, blanks around it, the yeh forms of her name), is refused as a new
// name with words saying why, has no folder, and is never given the kept files: not by a template
// copy, not by being made current, and a delete of an old list entry of that name leaves them be.
TEST_F(LearnerRecordsTest, ADeletedLearnersKeptFolderIsNoLearnersOnAnyRoad)
{
    writeFile("prog/Res/xml/Book1.xml", "<Book1/>");
    writeFile("prog/Res/Sara [deleted]/notes.txt", "kept of the deleted Sara");
    writeFile("prog/Res/Sara [deleted 2]/notes.txt", "kept of the second Sara");
    const QString farsiYeh = QStringLiteral("\u0633\u0627\u0631\u06CC"); // her name as a Farsi keyboard types it
    const QString arabicYeh = QStringLiteral("\u0633\u0627\u0631\u064A");
    writeFile(QStringLiteral("prog/Res/%1 [deleted]/notes.txt").arg(farsiYeh), "kept of the deleted Farsi Sara");
    const QMap<QString, QByteArray> before = filesBelow(res());
    struct Case {
        QString typed;
        bool kept; ///< the name a deleted learner's files are kept under
    };
    const Case cases[] = {
        {"Sara [deleted]", true},
        {"sara [DELETED]", true},
        {"  Sara [Deleted]  ", true},
        {"Sara [deleted 2]", true},
        {"Sara [deleted 17]", true},
        {arabicYeh + " [deleted]", true},
        {"Sara deleted", false},
        {"Sara [deleted", false},
        {"[deleted]", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        EXPECT_EQ(Module1::IsDeletedLearnerFolderName(c.typed), c.kept);
        const NameCheck check = CheckNewLearnerName(c.typed, {"Reza"});
        if (!c.kept) {
            EXPECT_EQ(check.problem.contains("deleted learner"), false) << check.problem.toStdString();
            continue;
        }
        EXPECT_EQ(check.verdict, NameVerdict::Invalid);
        EXPECT_TRUE(check.problem.contains("is the name under which a deleted learner's files are kept"))
            << check.problem.toStdString();
        EXPECT_FALSE(check.problem.contains(dir())) << check.problem.toStdString();
        EXPECT_FALSE(LearnerNameRefusal(c.typed).isEmpty());
        EXPECT_FALSE(IsUsableLearnerName(c.typed));
        EXPECT_TRUE(LearnerFolderPath(c.typed).isEmpty());
        // An entry of that name in a list an older version wrote.
        const TemplateCopy copy = CopyMissingTemplates(c.typed, AllLearnerTemplates());
        EXPECT_TRUE(copy.copied.isEmpty() && copy.kept.isEmpty());
        EXPECT_FALSE(copy.ok());
        programState().CurrentUser = c.typed;
        EXPECT_FALSE(Module1::MakeCurrentLearnerFolder());
        programState().CurrentUser = DefaultLearner;
        const FolderRemoval removal = RemoveLearnerFolder(c.typed);
        EXPECT_TRUE(removal.keptAside.isEmpty());
        EXPECT_EQ(filesBelow(res()), before) << "the kept files are nobody's";
    }
    // The one spelling of the name, and every one it makes is known as such.
    EXPECT_EQ(Module1::DeletedLearnerFolderName("Sara"), "Sara [deleted]");
    EXPECT_EQ(Module1::DeletedLearnerFolderName("Sara", 3), "Sara [deleted 3]");
    for (int n = 1; n < 5; ++n)
        EXPECT_TRUE(Module1::IsDeletedLearnerFolderName(Module1::DeletedLearnerFolderName(farsiYeh, n))) << n;
}

// --- accounts ---

TEST_F(LearnerRecordsTest, AccountRecordCountIsWholeRecords)
{
    for (const auto& [size, records] : {std::pair{26, 0}, {78, 1}, {130, 2}, {0, 0}})
        EXPECT_EQ(ParseAccounts(QByteArray(size, ' ')).size(), records) << size;
}

TEST_F(LearnerRecordsTest, AccountsLoginHashedAndLegacy)
{
    ASSERT_TRUE(AddUserAccountRecord(10, "Learner", " pass word "));
    const QByteArray one = fileBytes(res() + "UserAccount.inf");
    ASSERT_EQ(one.size(), 52);
    EXPECT_TRUE(IsHashedAccountField(one.mid(27, 25)));
    EXPECT_FALSE(one.contains("pass"));
    EXPECT_EQ(Login("  Learner ", "pass word"), LoginResult::Match);
    EXPECT_EQ(Login("learner", "pass word"), LoginResult::NoMatch);
    EXPECT_EQ(Login("Learner", "Pass word"), LoginResult::NoMatch);

    // Salts differ, so equal passwords are stored differently; and the hash itself takes the salt in
    // ("#", 8 characters of salt, then the hash), so one password under two salts hashes apart.
    EXPECT_NE(HashAccountPassword("x"), HashAccountPassword("x"));
    const QByteArray saltA = HashAccountPassword("x", "abcdef"), saltB = HashAccountPassword("x", "ghijkl");
    ASSERT_EQ(saltA.size(), 25);
    ASSERT_EQ(saltB.size(), 25);
    EXPECT_NE(saltA.mid(9), saltB.mid(9));
    EXPECT_EQ(saltA.mid(1, 8), QByteArray("abcdef").toBase64(QByteArray::Base64UrlEncoding));
    EXPECT_EQ(HashAccountPassword("x", "abcdef"), HashAccountPassword(" x ", "abcdef"));

    // A plain record of an older file: accepted, then rewritten as a hash.
    UserAccountRecord legacy;
    legacy.ProgramNumber = 7;
    legacy.UserName = QByteArray("Old").leftJustified(25, ' ');
    legacy.Password = QByteArray("plain").leftJustified(25, ' ');
    writeFile("prog/Res/UserAccount.inf", one + SerializeAccount(legacy));
    EXPECT_EQ(Login("Old", "plain "), LoginResult::Match);
    const QByteArray after = fileBytes(res() + "UserAccount.inf");
    ASSERT_EQ(after.size(), 104);
    EXPECT_EQ(after.left(52), one);
    EXPECT_TRUE(IsHashedAccountField(after.mid(52 + 27, 25)));
    EXPECT_EQ(Login("Old", "plain"), LoginResult::Match);

    EXPECT_TRUE(AccountNameTaken(ReadAccountFile(), " old"));
    // A truncated file gets no record glued to its partial tail.
    writeFile("prog/Res/UserAccount.inf", after + "xyz");
    QString why;
    EXPECT_FALSE(AddUserAccountRecord(10, "New", "p", &why));
    EXPECT_FALSE(why.isEmpty());
    EXPECT_EQ(fileBytes(res() + "UserAccount.inf"), after + "xyz");
}

// --- bookmarks ---

class BookmarkTest : public LearnerRecordsTest {
protected:
    void SetUp() override
    {
        LearnerRecordsTest::SetUp();
        useCombinedPackBookmarks();
    }
    QString tag() const { return dir() + "prog/Res/default/CorvaneAll.tag"; }
};

/// A stored time text: 11 characters of "h:mm:ss AM" within a minute of now.
void expectNow(const QString& stored)
{
    EXPECT_EQ(stored.size(), 11);
    const QTime t = QTime::fromString(stored.trimmed(), QStringLiteral("h:mm:ss AP"));
    ASSERT_TRUE(t.isValid()) << stored.toStdString();
    EXPECT_LE(std::abs(t.secsTo(QTime::currentTime())), 60) << stored.toStdString();
}

TEST_F(BookmarkTest, AddRenameFreeAndReuse)
{
    QDir().mkpath(dir() + "prog/123.tzh/default");
    EXPECT_FALSE(Module1::SaveBookmark("T1U01A01", "First", 0));
    EXPECT_FALSE(Module1::SaveBookmark("T1U02A03", QString(60, 'n'), 0));
    const QByteArray bytes = fileBytes(tag());
    ASSERT_EQ(bytes.size(), 2 * kBookmarkRecordSize);
    EXPECT_EQ(Module1::GetBookmarkName(" t1u02a03 "), QString(50, 'n'));
    const BookmarkRecord first = ParseBookmark(bytes.constData());
    EXPECT_EQ(first.Date, Module1::ToPersianDate(QDate::currentDate()));
    expectNow(first.Time);

    EXPECT_TRUE(Module1::SaveBookmark("T1U01A01", "Renamed", 1));
    EXPECT_EQ(Module1::GetBookmarkName("T1U01A01").trimmed(), "Renamed");
    Module1::DeleteBookmark(1);
    const QByteArray freed = fileBytes(tag()).left(kBookmarkRecordSize);
    EXPECT_EQ(freed.mid(0, 85), QByteArray(85, '\0'));
    EXPECT_EQ(qFromLittleEndian<qint16>(freed.constData() + 85), -1);
    EXPECT_TRUE(Module1::GetBookmarkName("T1U01A01").isEmpty());
    EXPECT_TRUE(Module1::SaveBookmark("T1U03B01", "Reused", 0));
    EXPECT_EQ(Module1::GetBookmarkPage(1).trimmed(), "T1U03B01");
    EXPECT_EQ(fileBytes(tag()).size(), 2 * kBookmarkRecordSize);

    Module1::AddVisitDate(2);
    Module1::AddVisitDate(1);
    const QByteArray visits = fileBytes(dir() + "prog/Res/default/CorvaneAllDates.tag");
    ASSERT_EQ(visits.size(), 2 * kVisitRecordSize);
    // Each visit: the bookmark's number, today's Persian date, the time, then a zero.
    for (const auto& [at, number] : {std::pair{0, 2}, {kVisitRecordSize, 1}}) {
        EXPECT_EQ(qFromLittleEndian<qint32>(visits.constData() + at), number);
        EXPECT_EQ(QString::fromLatin1(visits.mid(at + 4, 8)), Module1::ToPersianDate(QDate::currentDate()));
        expectNow(QString::fromLatin1(visits.mid(at + 12, 11)));
        EXPECT_EQ(qFromLittleEndian<qint16>(visits.constData() + at + 23), 0);
    }

    // A truncated file: a message, nothing changed.
    const QByteArray whole = fileBytes(tag());
    writeFile("prog/Res/default/CorvaneAll.tag", whole + "abc");
    EXPECT_FALSE(Module1::SaveBookmark("T1U04A01", "Late", 0));
    Module1::DeleteBookmark(2);
    EXPECT_EQ(fileBytes(tag()), whole + "abc");
    EXPECT_FALSE(messages.isEmpty());
}

TEST_F(BookmarkTest, NothingIsStoredWithoutAFileName)
{
    programState().BookmarkFileName.clear();
    EXPECT_FALSE(Module1::SaveBookmark("T1U01A01", "x", 0));
    EXPECT_TRUE(Module1::GetBookmarkName("T1U01A01").isEmpty());
}

TEST_F(BookmarkTest, PageCodesSplitByTheOpenBooksLayout)
{
    const PageCodeFields f = SplitPageCode("t1u05b07");
    EXPECT_TRUE(f.fits);
    EXPECT_EQ(f.book, "T1");
    EXPECT_EQ(f.unit, "05");
    EXPECT_EQ(f.letter, "B");
    EXPECT_EQ(f.page, "07");
    for (const char* bad : {"T1U05B7", "T1U05B07X", "NOUNIT", "U05B07", "T1U05B0x"})
        EXPECT_FALSE(SplitPageCode(bad).fits) << bad;
    int index = -1, arg = -1;
    EXPECT_TRUE(RouteBookmarkedBook("T2", "10", index, arg));
    EXPECT_EQ(index, 2);
    EXPECT_EQ(arg, 3);
    EXPECT_TRUE(RouteBookmarkedBook("W5", "01", index, arg));
    EXPECT_EQ(index, 14);
    EXPECT_EQ(arg, 5);
    EXPECT_FALSE(RouteBookmarkedBook("T1", "17", index, arg));
    EXPECT_FALSE(RouteBookmarkedBook("Z1", "01", index, arg));
}

// --- backup and restore ---

TEST(BackupSize, SizeTexts)
{
    const qint64 mib = 1024 * 1024;
    const std::pair<qint64, const char*> cases[] = {
        {0, "0"}, {1023, "1023"}, {1024, "1 Kb"}, {2000, "1 Kb"}, {mib, "1 Mb"}, {5 * 1024 * mib, "5120 Mb"}};
    for (const auto& [size, want] : cases)
        EXPECT_EQ(SizeText(size), want) << size;
}

QByteArray entry(const QByteArray& name, qint32 length, const QByteArray& data)
{
    QByteArray b(4, '\0');
    qToLittleEndian<qint32>(qint32(name.size()), b.data());
    QByteArray l(4, '\0');
    qToLittleEndian<qint32>(length, l.data());
    return b + name + l + data;
}

TEST_F(LearnerRecordsTest, BackupRestoresIntoAnotherLearnerByteEqual)
{
    writeFile("prog/Res/Ali/Book1.xml", "<Book1/>");
    writeFile("prog/Res/Ali/U1.var", QByteArray(3000, 'v'));
    writeFile("prog/Res/Ali/say.WAV", "RIFF....");
    writeFile("prog/Res/Ali/empty.txt", "");
    writeFile("prog/Res/Ali/Pronounce/word.wav", "RIFFword");
    writeFile("prog/Res/Ali/.hidden", "h");
    EXPECT_EQ(BackupSize(res() + "Ali", true), 8 + 3000 + 8 + 8);
    EXPECT_EQ(BackupSize(res() + "Ali", false), 8 + 3000);

    const QString ndf = dir() + "ali.ndf";
    writeFile("ali.ndf", QByteArray(100000, 'z')); // an older, longer file is replaced whole
    int ticks = 0;
    ASSERT_TRUE(WriteBackup(res() + "Ali", ndf, true, [&](int, int) { ++ticks; }).ok);
    EXPECT_EQ(ticks, 5);
    QFile in(ndf);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const NdfScan scan = ScanNdf(in);
    in.close();
    ASSERT_TRUE(scan.problem.isEmpty()) << scan.problem.toStdString();
    QStringList names;
    for (const NdfEntry& e : scan.entries)
        names << e.name;
    EXPECT_EQ(names, (QStringList{"Book1.xml", "say.WAV", "U1.var", "Pronounce/word.wav"}));
    EXPECT_TRUE(fileBytes(ndf).contains("Pronounce\\word.wav"));

    // Into Sara's folder, which holds a file of the same name in another case and one of its own.
    writeFile("prog/Res/Sara/BOOK1.XML", "old");
    writeFile("prog/Res/Sara/keep.txt", "keep");
    ASSERT_TRUE(RestoreBackup(ndf, scan, res() + "Sara", false).ok);
    EXPECT_EQ(QDir(res() + "Sara").entryList(QDir::Files, QDir::Name | QDir::IgnoreCase),
              (QStringList{"Book1.xml", "keep.txt", "say.WAV", "U1.var"}));
    for (const char* f : {"Book1.xml", "U1.var", "say.WAV", "Pronounce/word.wav"})
        EXPECT_EQ(fileBytes(res() + "Sara/" + f), fileBytes(res() + "Ali/" + f)) << f;
    EXPECT_EQ(QDir(res()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase),
              (QStringList{"Ali", "default", "Sara"}));

    // Replacing all: the old files go.
    ASSERT_TRUE(RestoreBackup(ndf, scan, res() + "Sara", true).ok);
    EXPECT_FALSE(QFile::exists(res() + "Sara/keep.txt"));
    EXPECT_TRUE(QFile::exists(res() + "Sara/U1.var"));
}

// In a learners' folder shared by a group (set-group, 2775), what a restore writes keeps the folder's
// group: its working folders keep the set-group bit (made for this user alone otherwise), so the
// files staged in them, and then in her folder, are the group's.
TEST_F(LearnerRecordsTest, ARestoreInASetGroupFolderKeepsTheFoldersGroup)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "a folder of another group needs root";
    const gid_t group = 47021;
    ASSERT_NE(::getegid(), group);
    writeFile("prog/Res/Ali/a.txt", "a");
    writeFile("prog/Res/Ali/Pronounce/word.wav", "RIFFword");
    const QString ndf = dir() + "ali.ndf";
    ASSERT_TRUE(WriteBackup(res() + "Ali", ndf, true).ok);
    QFile in(ndf);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const NdfScan scan = ScanNdf(in);
    in.close();
    const QByteArray resPath = QFile::encodeName(QDir::cleanPath(res()));
    ASSERT_EQ(::chown(resPath.constData(), 0, group), 0);
    ASSERT_EQ(::chmod(resPath.constData(), 02775), 0);
    ASSERT_TRUE(QDir().mkpath(res() + "Sara")); // made in the shared folder: the group's, set-group
    writeFile("prog/Res/Sara/old.txt", "old");

    QStringList working; // the working folders as the moves found them, with what was wrong
    Platform::JournaledMovesDetail::setStepFunction([&](Platform::JournaledMovesDetail::Step step) {
        if (step != Platform::JournaledMovesDetail::Step::AsideMoved)
            return;
        for (const QString& name : QDir(res()).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot)) {
            if (!name.startsWith(".Sara."))
                continue;
            struct stat st {};
            ::stat(QFile::encodeName(res() + name).constData(), &st);
            working.append(name.section(u'.', 2, 2).section(u'~', 0, 0) + ((st.st_mode & 07777) == (S_ISGID | 0700) ? "" : " not 2700")
                           + (st.st_gid == group ? "" : " not the group's"));
        }
    });
    const NdfResult r = RestoreBackup(ndf, scan, res() + "Sara", true);
    Platform::JournaledMovesDetail::setStepFunction({});
    ASSERT_TRUE(r.ok) << r.problem.toStdString();
    working.sort();
    EXPECT_EQ(working, (QStringList{"replaced", "restore"}));
    for (const char* restored : {"Sara/a.txt", "Sara/Pronounce/word.wav", "Sara/Pronounce"}) {
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(res() + restored).constData(), &st), 0) << restored;
        EXPECT_EQ(st.st_gid, group) << restored;
    }
    ::chmod(resPath.constData(), 0755);
}

TEST_F(LearnerRecordsTest, AFailedRestorePutsTheFolderBack)
{
    writeFile("prog/Res/Ali/a.txt", "new a");
    writeFile("prog/Res/Ali/b.txt", "new b");
    const QString ndf = dir() + "ali.ndf";
    ASSERT_TRUE(WriteBackup(res() + "Ali", ndf, true).ok);
    QFile in(ndf);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const NdfScan scan = ScanNdf(in);
    in.close();
    // "b.txt" cannot be moved in: a folder of that name is in the way.
    writeFile("prog/Res/Sara/a.txt", "old a");
    writeFile("prog/Res/Sara/keep.txt", "keep");
    writeFile("prog/Res/Sara/B.TXT/inside", "x");
    const NdfResult r = RestoreBackup(ndf, scan, res() + "Sara", true);
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.problem.isEmpty());
    EXPECT_EQ(fileBytes(res() + "Sara/a.txt"), "old a");
    EXPECT_EQ(fileBytes(res() + "Sara/keep.txt"), "keep");
    EXPECT_EQ(fileBytes(res() + "Sara/B.TXT/inside"), "x");
    EXPECT_EQ(QDir(res()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase),
              (QStringList{"Ali", "default", "Sara"}))
        << "no staging folder is left behind";
}

TEST_F(LearnerRecordsTest, AFileThatCannotBePutBackAfterAFailedRestoreIsKeptAndNamed)
{
    writeFile("prog/Res/Ali/a.txt", "new a");
    writeFile("prog/Res/Ali/b.txt", "new b");
    const QString ndf = dir() + "ali.ndf";
    ASSERT_TRUE(WriteBackup(res() + "Ali", ndf, true).ok);
    QFile in(ndf);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const NdfScan scan = ScanNdf(in);
    in.close();
    writeFile("prog/Res/Sara/a.txt", "old a");
    writeFile("prog/Res/Sara/keep.txt", "the learner's only copy");
    // "b.txt" cannot be moved in, and "keep.txt" then cannot be moved back.
    detail::moveFileHook() = [&](const QString& from, const QString& to) {
        if (to.endsWith("/Sara/b.txt") || to.endsWith("/Sara/keep.txt"))
            return false;
        return detail::renameFile(from, to);
    };
    const NdfResult r = RestoreBackup(ndf, scan, res() + "Sara", true);
    detail::moveFileHook() = nullptr;
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.problem.contains("keep.txt")) << r.problem.toStdString();
    EXPECT_EQ(fileBytes(res() + "Sara/a.txt"), "old a");
    QString kept;
    for (const QString& e : QDir(res()).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot))
        if (QFile::exists(res() + e + "/keep.txt"))
            kept = res() + e + "/keep.txt";
    ASSERT_FALSE(kept.isEmpty()) << "the file that could not go back is still on disk";
    EXPECT_EQ(fileBytes(kept), "the learner's only copy");
    EXPECT_TRUE(r.problem.contains("the folder \"" + QFileInfo(kept).dir().dirName() + "\" in the learners' folder"))
        << "the problem says where it is, in words: " << r.problem.toStdString();
    EXPECT_FALSE(r.problem.contains(dir())) << "no path";
}

TEST_F(LearnerRecordsTest, DamagedBackupsAreRefusedWhole)
{
    const QByteArray good = entry("a.txt", 2, "ok");
    const std::pair<const char*, QByteArray> cases[] = {
        {"negative data length", good + entry("b.txt", -5, "")},
        {"huge data length", good + entry("b.txt", 0x7FFFFFFF, "xx")},
        {"negative name length", good + QByteArray::fromHex("FFFFFFFF")},
        {"name runs past the end", good + QByteArray::fromHex("10000000") + "ab"},
        {"parent folder", good + entry("..\\x", 1, "x")},
        {"hidden name", good + entry(".x", 1, "x")},
        {"absolute", good + entry("/etc/x", 1, "x")},
        {"truncated length", good + "\x05\x00"},
        {"twice", good + entry("A.TXT", 1, "x")},
        {"no entry at all", QByteArray()},
    };
    for (const auto& [what, bytes] : cases) {
        QBuffer b;
        b.setData(bytes);
        b.open(QIODevice::ReadOnly);
        EXPECT_FALSE(ScanNdf(b).problem.isEmpty()) << what;
    }
    QBuffer ok;
    ok.setData(good + entry("Pronounce\\w.wav", 1, "w"));
    ok.open(QIODevice::ReadOnly);
    EXPECT_TRUE(ScanNdf(ok).problem.isEmpty());
}

// --- profile and export ---

TEST(Profile, EmailTest)
{
    const std::pair<const char*, bool> cases[] = {
        {"ali@example.com", true}, {"a.b+c_d-e@x.ir", true}, {"@x.com", false},  {"ali@", false},
        {"ali@x", false},          {".ali@x.com", false},    {"a@b@c.com", false}, {"a b@x.com", false},
        {"", false},               {"ali.example.com", false},
    };
    for (const auto& [text, want] : cases)
        EXPECT_EQ(FormSendInfo_::CheckEmailFormat(QString::fromLatin1(text)), want) << text;
    EXPECT_FALSE(FormSendInfo_::CheckEmailFormat(QString::fromUtf8("علی@x.com")));
}

TEST(Profile, ExistingInfoGainsMissingFieldsNeverATwin)
{
    QDomDocument doc;
    ASSERT_TRUE(doc.setContent(QByteArray("<Intro><INFO><UserName>ali</UserName><Name>A</Name></INFO></Intro>")));
    ASSERT_TRUE(PrepareProfile(doc, "someone"));
    EXPECT_EQ(doc.documentElement().childNodes().size(), 1);
    EXPECT_EQ(ProfileValue(doc, "UserName"), "ali");
    EXPECT_EQ(ProfileValue(doc, "Name"), "A");
    EXPECT_TRUE(SetProfileValue(doc, "email", " a@b.c "));
    EXPECT_EQ(ProfileValue(doc, "email"), "a@b.c");
    QDomDocument fresh;
    ASSERT_TRUE(fresh.setContent(QByteArray("<Intro/>")));
    ASSERT_TRUE(PrepareProfile(fresh, "reza"));
    EXPECT_EQ(ProfileValue(fresh, "UserName"), "reza");
    EXPECT_EQ(fresh.documentElement().firstChildElement().childNodes().size(), 6);
}

TEST_F(LearnerRecordsTest, ImportRefusesGarbageDoctypeAndOversize)
{
    const QByteArray xml = "<?xml version=\"1.0\"?><Intro><Info><Name>A</Name></Info></Intro>";
    EXPECT_EQ(ScrambleExport(ScrambleExport(xml)), xml);
    writeFile("good.apc", ScrambleExport(xml));
    QDomDocument doc;
    ASSERT_TRUE(ModuleXML::LoadImportedXml(doc, dir() + "good.apc"));
    EXPECT_EQ(ProfileValue(doc, "Name"), "A");

    writeFile("dtd.apc", ScrambleExport("<!DOCTYPE x [<!ENTITY e \"boom\">]><Intro>&e;</Intro>"));
    writeFile("garbage.apc", "just some bytes");
    writeFile("plain.apc", xml); // not scrambled
    QFile big(dir() + "big.apc");
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    ASSERT_TRUE(big.resize(kMaxImportSize + 1));
    big.close();
    for (const char* name : {"dtd.apc", "garbage.apc", "plain.apc", "big.apc", "missing.apc"}) {
        QString why;
        EXPECT_FALSE(ModuleXML::LoadImportedXml(doc, dir() + name, &why)) << name;
        EXPECT_TRUE(doc.documentElement().isNull()) << name;
        EXPECT_FALSE(why.isEmpty()) << name;
    }
}

// A learner file is named by its name and its folder in words, wherever the learners live.
TEST_F(LearnerRecordsTest, LearnerFilesAreNamedInWords)
{
    const struct {
        QString path;
        QString words;
    } cases[] = {
        {res() + "Users.inf", "\"Users.inf\" in the learners' folder"},
        {res() + "Sara/CorvaneAll.tag", "\"CorvaneAll.tag\" in the folder of learner \"Sara\""},
        {res() + "default/U101.var", "\"U101.var\" in the folder of learner \"default\""},
        {res() + "xml/Intro.xml", "\"Intro.xml\" in the folder \"xml\" of the learners' folder"},
        {dir() + "chosen/ali.ndf", "\"ali.ndf\""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FileInWords(c.path), c.words) << c.path.toStdString();
        EXPECT_FALSE(FileInWords(c.path).contains(u'/'));
    }
    const QString path = res() + "Users.inf";
    EXPECT_EQ(WhyInWords("Cannot write " + path + ".Ab3dEf: no room. The old files are kept as " + path + ".old.",
                         path),
              "Cannot write Users.inf.Ab3dEf: no room. The old files are kept as Users.inf.old.");
}

// A learner is taken for deleted (her answers kept after a failed save go with her) only when the
// lists say she is on neither: the learner list, nor the accounts. A list that cannot tell (none
// at all, unreadable, holding rows that are not names) never makes her deleted.
TEST_F(LearnerRecordsTest, ALearnerIsOnAListUnlessTheListsSayOtherwise)
{
    const struct {
        const char* what;
        std::optional<QByteArray> list; ///< nothing: no "Users.inf"
        bool listIsAFolder;
        QString account;                ///< an account of this name, when not empty
        QString name;
        bool onAList;
    } cases[] = {
        {"no list at all", std::nullopt, false, "", "Sara", true},
        {"on the learner list", QByteArray("Ali\r\nSara\r\n"), false, "", "Sara", true},
        {"on the list with her letters' case aside", QByteArray("Ali\r\nsara\r\n"), false, "", "Sara", true},
        {"off the list, no account", QByteArray("Ali\r\n"), false, "", "Sara", false},
        {"off the list, an account of her name", QByteArray("Ali\r\n"), false, "Sara", "Sara", true},
        {"the built-in learner", QByteArray("Ali\r\n"), false, "", "default", true},
        {"a list with a row that is no name", QByteArray("Ali\r\nS\x01ra\r\n"), false, "", "Sara", true},
        {"a list that cannot be read", std::nullopt, true, "", "Sara", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(res() + "Users.inf");
        QDir(res() + "Users.inf").removeRecursively();
        QFile::remove(res() + "UserAccount.inf");
        if (c.list)
            writeFile("prog/Res/Users.inf", *c.list);
        if (c.listIsAFolder)
            ASSERT_TRUE(QDir().mkpath(res() + "Users.inf"));
        if (!c.account.isEmpty()) {
            QString why;
            ASSERT_TRUE(AddUserAccountRecord(10, c.account, "pw", &why)) << why.toStdString();
        }
        Platform::clearPathCache();
        EXPECT_EQ(LearnerOnAList(c.name), c.onAList);
    }
}

} // namespace
