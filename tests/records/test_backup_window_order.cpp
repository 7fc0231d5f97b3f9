// The backup window asks and tells in the order that keeps a learner's things hers and says only
// what is so: another learner's backup size waits for her password; a backup name where nothing may
// be written is refused before any question, and only a file that could be replaced is asked about
// (Enter keeps it); the folder chosen for a backup is named as that folder, never as a learner's;
// her folder swapped while the backup runs is told as a swap, never as a wrong password.
#include "LearnerFolderTest.h"
#include "MachineUser.h"

#include "core/ProgramState.h"
#include "core/Services.h"
#include "platform/SharedFolder.h"
#include "records/LearnerBackup.h"
#include "records/LearnerList.h"
#include "records/LearnerPasswords.h"
#include "records/windows/FormBackup.h"
#include "records/windows/LearnerGuard.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTimer>

#include <atomic>
#include <functional>
#include <optional>
#include <thread>

#include <sys/stat.h>
#include <unistd.h>

using namespace Records;

namespace {

QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

class BackupWindowOrderTest : public LearnerFolderTest {
protected:
    void SetUp() override
    {
        LearnerFolderTest::SetUp();
        Platform::addSharedFolder(res());
        writeFile("prog/Res/Users.inf", "Sara\r\nLina\r\n");
        writeFile("prog/Res/Sara/T0U01W01.Cav", "her answers");
        writeFile("prog/Res/Lina/T0U01W01.Cav", "Lina's answers, twenty-nine b");
        Services::hooks().showMessageForm = [this](const QString& text, int16_t, bool, int16_t, const QString&) -> int16_t {
            asked.append(text);
            return answer;
        };
    }
    void TearDown() override
    {
        FormBackup::chooseTarget() = nullptr;
        Platform::clearSharedFolders();
        LearnerFolderTest::TearDown();
    }
    /// Answers her password question with `typed` whenever it shows; counts the questions.
    void answerPasswordWith(const QString& typed)
    {
        auto* watch = new QTimer(qApp);
        watch->setInterval(10);
        QObject::connect(watch, &QTimer::timeout, [this, typed] {
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* q = qobject_cast<LearnerPasswordQuestion*>(top); q && q->isVisible()) {
                    ++passwordQuestions;
                    q->TextPassword->setText(typed);
                    q->accept();
                }
        });
        watch->start();
        watches.push_back(watch);
    }
    void stopAnswering()
    {
        for (QTimer* w : watches)
            delete w;
        watches.clear();
    }
    QStringList asked; ///< what the message box asked or said (showMessageForm)
    int16_t answer = 2;
    int passwordQuestions = 0;
    std::vector<QTimer*> watches;
};

// Choosing a learner with a password shows nothing of her folder, not even its size, until her
// password is given; a learner without one shows it at once.
TEST_F(BackupWindowOrderTest, AnotherLearnersSizeWaitsForHerPassword)
{
    ASSERT_TRUE(Lock::SaveUserPassword("Lina", "sesame"));
    const QString size = SizeText(BackupSize(res() + "Lina", true));
    ASSERT_EQ(size, "29");
    FormBackup b;
    b.ComboUsers->setCurrentIndex(b.ComboUsers->findText("Sara"));
    b.ComboUsers_Click();
    EXPECT_EQ(b.LabelFileSize->text(), SizeText(BackupSize(res() + "Sara", true))) << "no password: shown at once";
    b.ComboUsers->setCurrentIndex(b.ComboUsers->findText("Lina"));
    b.ComboUsers_Click();
    EXPECT_NE(b.LabelFileSize->text(), size) << "her size before her password";
    EXPECT_FALSE(b.LabelFileSize->text().contains(QRegularExpression("[0-9]"))) << b.LabelFileSize->text().toStdString();
    b.Check1->click(); // the sound files' box asks the size again
    EXPECT_NE(b.LabelFileSize->text(), size);
    b.Check1->click();
    EXPECT_EQ(passwordQuestions, 0);

    // Her password given (the backup then cancelled in the file dialog): her size is shown.
    answerPasswordWith("sesame");
    FormBackup::chooseTarget() = [&](QWidget*) {
        EXPECT_EQ(b.LabelFileSize->text(), size) << "shown once her password was given";
        return QString();
    };
    b.CmdBackup_Click();
    stopAnswering();
    EXPECT_EQ(passwordQuestions, 1);
    EXPECT_EQ(b.LabelFileSize->text(), size);
}

// The backup's name chosen: another user's link or a pipe there, or a folder chosen that is another
// user's link, is refused in words before anything is asked; a plain file there is asked about and
// kept unless the answer is OK (Enter and the close button keep it).
TEST_F(BackupWindowOrderTest, ARefusalComesBeforeTheReplaceQuestionAndOnlyAReplaceableFileIsAskedAbout)
{
    const int nobody = nobodyUid();
    const QString older = writeFile("out/older.ndf", "an older backup");
    if (nobody >= 0) {
        ASSERT_EQ(::symlink(QFile::encodeName(older).constData(), QFile::encodeName(dir() + "out/theirs.ndf").constData()), 0);
        ASSERT_EQ(::lchown(QFile::encodeName(dir() + "out/theirs.ndf").constData(), uid_t(nobody), gid_t(-1)), 0);
        ::chmod(QFile::encodeName(dir() + "out").constData(), 01777);
    }
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir() + "out/pipe.ndf").constData(), 0666), 0);
    const struct Case {
        const char* what;
        QString target;
        bool needsNobody;
        int16_t answer;
        bool refused;    ///< said before any question, nothing written
        bool questioned; ///< the replace question asked
        bool written;
    } cases[] = {
        {"another user's link at its name", dir() + "out/theirs.ndf", true, 1, true, false, false},
        {"a pipe at its name", dir() + "out/pipe.ndf", false, 1, true, false, false},
        {"a new name", dir() + "out/new.ndf", false, 2, false, false, true},
        {"a file there, the question closed", older, false, 2, false, true, false},
        {"a file there, OK", older, false, 1, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.needsNobody && nobody < 0)
            continue;
        asked.clear();
        messages.clear();
        answer = c.answer;
        const QByteArray before = QFileInfo(c.target).isFile() && !QFileInfo(c.target).isSymLink() ? bytesOf(c.target) : QByteArray();
        FormBackup::chooseTarget() = [&](QWidget*) { return c.target; };
        FormBackup b;
        b.ComboUsers->setCurrentIndex(b.ComboUsers->findText("Sara"));
        b.ComboUsers_Click();
        b.CmdBackup_Click();
        EXPECT_EQ(!asked.isEmpty(), c.questioned) << asked.join('|').toStdString();
        if (c.questioned) {
            EXPECT_TRUE(asked.first().contains("\"older.ndf\"")) << asked.first().toStdString();
            EXPECT_FALSE(asked.first().contains(dir())) << "no path";
        }
        if (c.refused) {
            ASSERT_EQ(messages.size(), 1);
            EXPECT_TRUE(messages[0].startsWith("No backup was made")) << messages[0].toStdString();
            EXPECT_FALSE(messages[0].contains(dir())) << "no path";
        }
        const bool hasBackup = QFileInfo(c.target).isFile() && bytesOf(c.target).contains("her answers");
        EXPECT_EQ(hasBackup, c.written);
        if (!c.written && !before.isEmpty())
            EXPECT_EQ(bytesOf(c.target), before) << "the file asked about is kept";
    }
    if (nobody < 0)
        GTEST_SKIP() << "another user's link at the backup's name needs root and the user \"nobody\" (the rest was checked)";
}

// A backup (and a restore) through a folder chosen in the learners' folder that is another user's
// link: the words name the folder chosen for the backup and the file by its name, never "the
// folder of learner ...", which it is not, and no path.
TEST_F(BackupWindowOrderTest, TheFolderChosenForABackupIsNamedAsThatFolder)
{
    const int nobody = nobodyUid();
    if (nobody < 0)
        GTEST_SKIP() << "another user's link needs root and the user \"nobody\"";
    ::chmod(QFile::encodeName(res()).constData(), 01777);
    writeFile("outside/kept.ndf", "root's file");
    ASSERT_EQ(::symlink(QFile::encodeName(dir() + "outside").constData(), QFile::encodeName(res() + "bk").constData()), 0);
    ASSERT_EQ(::lchown(QFile::encodeName(res() + "bk").constData(), uid_t(nobody), gid_t(-1)), 0);
    const QString target = res() + "bk/kept.ndf";
    const NdfResult written = WriteBackup(res() + "Sara", target, true);
    QFile in;
    const QString restored = OpenBackupFile(target, &in);
    const QString checked = CheckBackupTarget(target).problem;
    for (const QString& said : {written.problem, checked, restored}) {
        SCOPED_TRACE(said.toStdString());
        EXPECT_TRUE(said.contains("the folder chosen for")) << "named as the folder she chose";
        EXPECT_TRUE(said.contains("\"kept.ndf\""));
        EXPECT_TRUE(said.contains("a link another user of this computer made"));
        EXPECT_FALSE(said.contains("learner")) << "it is no learner's folder";
        EXPECT_FALSE(said.contains(dir())) << "no path";
    }
    EXPECT_FALSE(written.ok);
    EXPECT_EQ(checked, written.problem) << "the window refuses with the words the backup would";
    EXPECT_EQ(bytesOf(dir() + "outside/kept.ndf"), "root's file");
}

} // namespace

namespace {

// Her folder swapped by another user while the backup runs (moved away and back, another user's
// link put at her name for a moment): her right password is never
// answered as a wrong one; the backup either holds her own files, or none is made and the swap is
// told as one, with no path. Another learner's files never go into her backup.
TEST_F(BackupWindowOrderTest, HerFolderSwappedMeanwhileIsToldAsASwapNeverAsAWrongPassword)
{
    const int nobody = nobodyUid();
    if (nobody < 0)
        GTEST_SKIP() << "another user's link in her folder's place needs root and the user \"nobody\"";
    ASSERT_TRUE(Lock::SaveUserPassword("Sara", "sesame"));
    writeFile("elsewhere/T0U01W01.Cav", "not hers");
    const QByteArray sara = QFile::encodeName(res() + "Sara"), away = QFile::encodeName(res() + "Sara.away"),
                     lina = QFile::encodeName(res() + "Lina");
    enum Swap { MovedAway, OthersLink };
    std::atomic<bool> stop{false};
    std::atomic<int> swap{MovedAway};
    std::thread swapper([&] {
        while (!stop) {
            if (::rename(sara.constData(), away.constData()) != 0)
                continue;
            switch (swap.load()) {
            case MovedAway: break;
            case OthersLink:
                if (::symlink(QFile::encodeName(dir() + "elsewhere").constData(), sara.constData()) == 0) {
                    ::lchown(sara.constData(), uid_t(nobody), gid_t(-1));
                    ::usleep(300);
                    ::unlink(sara.constData());
                }
                break;
            }
            ::usleep(300);
            ::rename(away.constData(), sara.constData());
            ::usleep(700);
        }
    });
    const QString target = dir() + "sara.ndf";
    answerPasswordWith("sesame");
    QStringList outcomes;
    // (Another learner's folder put at her name for a moment is not swapped in here: under load it
    // may stand there through the whole backup, and then it carries her mark, written by the guard
    // check at her name.)
    for (const Swap kind : {MovedAway, OthersLink}) {
        swap = kind;
        for (int round = 0; round < 15; ++round) {
            messages.clear();
            asked.clear();
            QFile::remove(target);
            FormBackup::chooseTarget() = [&](QWidget*) { return target; };
            FormBackup b;
            b.ComboUsers->setCurrentIndex(b.ComboUsers->findText("Sara"));
            b.ComboUsers_Click();
            b.CmdBackup_Click();
            const QStringList said = messages + asked;
            const QString all = said.join(" | ");
            SCOPED_TRACE(all.toStdString());
            EXPECT_FALSE(all.contains("invalid password")) << "her right password";
            EXPECT_FALSE(all.contains(dir())) << "no path";
            const QByteArray backup = bytesOf(target);
            EXPECT_FALSE(backup.contains("not hers") || backup.contains("Lina's")) << "another's files in her backup";
            if (QFileInfo::exists(target))
                EXPECT_TRUE(backup.contains("her answers"));
            else
                EXPECT_TRUE(all.contains("changed by someone else") || all.contains("left alone")
                            || all.contains("no work on this computer"));
            outcomes << (QFileInfo::exists(target) ? "made" : said.value(0).left(60));
        }
    }
    stop = true;
    swapper.join();
    stopAnswering();
    if (::rename(away.constData(), sara.constData()) != 0 && !QFileInfo(res() + "Sara").isDir())
        ADD_FAILURE() << "her folder lost by the test";
    EXPECT_EQ(bytesOf(res() + "Sara/T0U01W01.Cav"), "her answers");
    RecordProperty("outcomes", outcomes.join("; ").toStdString());

}

} // namespace
