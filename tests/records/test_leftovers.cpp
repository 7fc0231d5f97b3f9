// What a killed run leaves behind: a save killed at each of its steps leaves the old or the new file
// whole, and the next start removes the temporaries, an unfinished backup in the learner's chosen
// folder and the temporary folder of the killed run; backups never carry such files either way. A
// restore killed at any step leaves, after the next start, the learner's folder as it was or as the
// backup holds it, and nothing of its work beside it.
#include "LearnerFolderTest.h"

#include "ChildRun.h"
#include "MachineUser.h"

#include "content/ArchivePacker.h"
#include "content/JoinedArchive.h"
#include "core/LearnerFolder.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "core/Shutdown.h"
#include "platform/JournaledMoves.h"
#include "platform/JournaledMoves_p.h"
#include "platform/Leftovers.h"
#include "platform/LockFile.h"
#include "platform/Registry.h"
#include "platform/SafeSave.h"
#include "platform/SafeSave_p.h"
#include "platform/TempFolder.h"
#include "records/LearnerBackup.h"
#include "records/LearnerList.h"
#include "tests/content/ArchiveTestSupport.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QtEndian>

#include <algorithm>
#include <csignal>
#include <functional>
#include <cstdio>
#include <pwd.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <unistd.h>
#include <utime.h>

namespace {

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

QStringList filesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

/// Runs the child test below with `what` to do until it kills itself; true when it was killed.
/// With `endsItself` the child is to end as the program ends on a signal (EndProgram, exit code 0).
bool runKilledChild(const QMap<QString, QString>& what, bool endsItself = false)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QUENDA_TEST_CHILD_RUN"), QStringLiteral("1"));
    env.insert(QStringLiteral("QUENDA_KILL_SETTINGS"), Platform::registry().userFile());
    for (auto it = what.cbegin(); it != what.cend(); ++it)
        env.insert(it.key(), it.value());
    QProcess child;
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=KilledRunChild.*")});
    if (!child.waitForFinished(60000))
        return false;
    const bool killed = endsItself ? child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0
                                   : child.exitStatus() == QProcess::CrashExit;
    if (!killed)
        ADD_FAILURE() << "the child was not " << (endsItself ? "ended by its signal: " : "killed: ")
                      << child.readAll().toStdString();
    return killed;
}

void killSelf()
{
    std::raise(SIGKILL);
}

/// Sets a file's time back, as a leftover of an earlier run has it.
void makeOld(const QString& path)
{
    struct utimbuf old {};
    old.actime = old.modtime = time(nullptr) - 600;
    utime(QFile::encodeName(path).constData(), &old);
}

class LeftoversTest : public LearnerFolderTest {
protected:
    /// Runs `start` as a second machine user of the same installation: her own settings folder and
    /// data folder, the installation's learners.
    void asSecondUser(const std::function<void()>& start)
    {
        const QByteArray data = qgetenv("XDG_DATA_HOME");
        Platform::setRegistry(std::make_unique<Platform::Registry>(dir() + "second/registry.ini", dir() + "machine/registry.ini"));
        qputenv("XDG_DATA_HOME", (dir() + "second/data").toUtf8());
        start();
        qputenv("XDG_DATA_HOME", data);
        Platform::setRegistry(std::make_unique<Platform::Registry>(dir() + "user/registry.ini", dir() + "machine/registry.ini"));
    }
    /// The notes folders of both users' settings.
    QStringList notesOfBothUsers() const
    {
        QStringList left;
        for (const QString& user : {QString("user"), QString("second")})
            for (const QString& f : QDir(dir() + user + "/unfinished-moves").entryList(QDir::Files | QDir::Hidden))
                left << user + "/" + f;
        return left;
    }
};

} // namespace

// The child: does what the parent asked and is killed on the way (never passes on its own).
TEST(KilledRunChild, DoesItsWorkUntilKilled)
{
    if (!qEnvironmentVariableIsSet("QUENDA_KILL_WHAT"))
        GTEST_SKIP() << "run by the killed-run tests only";
    const QString what = qEnvironmentVariable("QUENDA_KILL_WHAT");
    // The parent's settings folder, where a backup notes what it has not finished.
    Platform::setRegistry(std::make_unique<Platform::Registry>(qEnvironmentVariable("QUENDA_KILL_SETTINGS"),
                                                               QStringLiteral("/nonexistent/registry.ini")));
    if (what == u"save") {
        const int at = qEnvironmentVariableIntValue("QUENDA_KILL_STEP");
        Platform::SafeSaveDetail::setStepFunction([at](Platform::SafeSaveDetail::SaveStep s) {
            if (int(s) == at)
                killSelf();
        });
        const QString target = qEnvironmentVariable("QUENDA_KILL_TARGET");
        // "rename:N": killed as the set's Nth file is about to be renamed into place.
        const QString rename = qEnvironmentVariable("QUENDA_KILL_RENAME");
        if (!rename.isEmpty())
            Platform::SafeSaveDetail::setRenameFunction(
                [n = 0, at = rename.section(u':', 1).toInt()](const QString& from, const QString& to, QString*) mutable {
                    if (++n == at)
                        killSelf();
                    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
                });
        // A step of the set's noted moves ("Noted": the note written, nothing renamed).
        if (qEnvironmentVariableIsSet("QUENDA_KILL_JOURNAL_STEP"))
            Platform::JournaledMovesDetail::setStepFunction(
                [at = qEnvironmentVariableIntValue("QUENDA_KILL_JOURNAL_STEP")](Platform::JournaledMovesDetail::Step s) {
                    if (int(s) == at)
                        killSelf();
                });
        if (qEnvironmentVariableIsSet("QUENDA_KILL_PARTNER"))
            Platform::replaceFilesTogether({{target, QByteArray(300000, 'N')},
                                            {qEnvironmentVariable("QUENDA_KILL_PARTNER"), QByteArray(300000, 'n')}});
        else
            Platform::writeFileAtomically(target, QByteArray(300000, 'N'));
    } else if (what == u"extract") {
        // Files may not grow past 100 kB: the copy of the 3 MB member is cut off by SIGXFSZ, as by a kill.
        const rlimit limit{100000, 100000};
        setrlimit(RLIMIT_FSIZE, &limit);
        std::signal(SIGXFSZ, SIG_DFL);
        const QString archive = qEnvironmentVariable("QUENDA_KILL_FOLDER");
        const QString target = qEnvironmentVariable("QUENDA_KILL_TARGET");
        if (qEnvironmentVariable("QUENDA_KILL_EXPORT") == u"1") {
            Packer::Options quiet;
            quiet.notice = [](const QString&) {};
            Packer::ExportArchive(archive, target, quiet);
        } else {
            Archive::ExtractRequest r;
            r.name = QStringLiteral("Big.bmp");
            r.target = target;
            r.indexPath = archive + QStringLiteral("/Index.IDX");
            r.dataPath = archive + QStringLiteral("/Joined.DLX");
            Archive::extract(r);
        }
    } else if (what == u"backup") {
        Records::WriteBackup(qEnvironmentVariable("QUENDA_KILL_FOLDER"), qEnvironmentVariable("QUENDA_KILL_TARGET"),
                             true, [](int index, int) {
                                 if (index == 1)
                                     killSelf();
                             });
    } else if (what == u"restore") {
        using Platform::JournaledMovesDetail::Step;
        const QString at = qEnvironmentVariable("QUENDA_KILL_AT");
        const int number = at.section(u':', 1).toInt();
        if (at.startsWith(u"step:"))
            Platform::JournaledMovesDetail::setStepFunction([number](Step s) {
                if (int(s) == number)
                    killSelf();
            });
        if (at.startsWith(u"move:"))
            Platform::JournaledMovesDetail::setMoveCountFunction([number](int move) {
                if (move == number)
                    killSelf();
            });
        // Every move of a staged file into her folder fails: the run puts her folder back.
        if (qEnvironmentVariable("QUENDA_KILL_FAIL_PLACING") == u"1")
            Platform::JournaledMovesDetail::moveFunction() = [](const QString& from, const QString& to) {
                return !from.contains(".restore~quenda.") && Platform::JournaledMovesDetail::renameFile(from, to);
            };
        // "signal:N": the signal N comes while the files are being prepared, and the program ends as
        // it ends on it (its events taken up between the files, as the restore window does).
        const int endSignal = at.startsWith(u"signal:") ? number : 0;
        if (endSignal) {
            Services::resetHooks();
            Module1::EndProgramOnTerminationSignals();
        }
        QFile backup(qEnvironmentVariable("QUENDA_KILL_BACKUP"));
        backup.open(QIODevice::ReadOnly);
        const Records::NdfScan scan = Records::ScanNdf(backup);
        Records::RestoreBackup(backup.fileName(), scan, qEnvironmentVariable("QUENDA_KILL_FOLDER"),
                               qEnvironmentVariable("QUENDA_KILL_REPLACE_ALL") == u"1", [&](int index, int) {
                                   if (at == u"staging" && index == 1)
                                       killSelf();
                                   if (endSignal && index == 1) {
                                       std::raise(endSignal);
                                       for (int i = 0; i < 500; ++i)
                                           QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 10);
                                   }
                               });
    } else if (what == u"note") {
        // Killed while a note's lock is held and the note is being written: the lock, and the
        // note's half-written temporary file, in flight, with no note beside them.
        const QString note = qEnvironmentVariable("QUENDA_KILL_TARGET");
        QDir().mkpath(QFileInfo(note).absolutePath());
        Platform::LockFile lock(note + ".lock");
        if (!lock.tryLock(0))
            FAIL() << "no lock";
        QFile half(Platform::unfinishedName(note, "AbCdE1"));
        half.open(QIODevice::WriteOnly);
        half.write("{\"folder\": ");
        half.flush();
        flock(half.handle(), LOCK_SH);
        killSelf();
    } else if (what == u"temp") {
        const QString folder = Platform::privateTempFolder();
        QFile f(folder + "Temp134~5.Con");
        f.open(QIODevice::WriteOnly);
        f.write("page");
        f.close();
        // Told whole or not at all: the parent may be looking for it already.
        const QString told = qEnvironmentVariable("QUENDA_KILL_TARGET");
        QFile out(told + ".part");
        out.open(QIODevice::WriteOnly);
        out.write(folder.toUtf8());
        out.close();
        std::rename(QFile::encodeName(out.fileName()).constData(), QFile::encodeName(told).constData());
        // A running copy: it lives until the parent closes its input.
        if (qEnvironmentVariableIsSet("QUENDA_KILL_HOLD"))
            while (std::fgetc(stdin) != EOF) {
            }
        killSelf();
    }
    FAIL() << "not killed";
}

TEST_F(LeftoversTest, ASaveKilledAtEachStepLeavesAWholeFileAndTheNextStartRemovesItsTemporary)
{
    const QString settings = QFileInfo(Platform::registry().userFile()).absolutePath() + "/";
    QDir().mkpath(settings);
    const struct {
        QString target;
        QString partner; ///< saved together with the target when given
    } saves[] = {
        {res() + "Users.inf", {}},
        {res() + "default/T1U01A01.Cav", {}},
        {settings + "registry.ini", {}},
        {res() + "Users.inf", res() + "UserAccount.inf"},
    };
    const struct {
        Platform::SafeSaveDetail::SaveStep step;
        const char* what;
        bool newInPlace;
    } steps[] = {
        {Platform::SafeSaveDetail::SaveStep::TempMade, "after the temporary file is made", false},
        {Platform::SafeSaveDetail::SaveStep::HalfWritten, "half way through writing", false},
        {Platform::SafeSaveDetail::SaveStep::Written, "written, before the rename", false},
        {Platform::SafeSaveDetail::SaveStep::Renamed, "after the rename", true},
    };
    const QByteArray old(1000, 'O');
    for (const auto& save : saves) {
        for (const auto& s : steps) {
            SCOPED_TRACE(QString(save.target.mid(dir().size()) + (save.partner.isEmpty() ? "" : " with its partner")
                                 + " killed " + s.what)
                             .toStdString());
            const QString folder = QFileInfo(save.target).absolutePath();
            for (const QString& path : {save.target, save.partner}) {
                if (path.isEmpty())
                    continue;
                QFile f(path);
                ASSERT_TRUE(f.open(QIODevice::WriteOnly));
                f.write(old);
            }
            const QStringList before = filesIn(folder);
            QMap<QString, QString> what{{"QUENDA_KILL_WHAT", "save"},
                                        {"QUENDA_KILL_STEP", QString::number(int(s.step))},
                                        {"QUENDA_KILL_TARGET", save.target}};
            if (!save.partner.isEmpty())
                what.insert("QUENDA_KILL_PARTNER", save.partner);
            ASSERT_TRUE(runKilledChild(what));
            const QByteArray now = readAll(save.target);
            EXPECT_EQ(now, s.newInPlace ? QByteArray(300000, 'N') : old) << "the old or the new file, whole";
            if (!save.partner.isEmpty())
                EXPECT_EQ(readAll(save.partner), s.newInPlace ? QByteArray(300000, 'n') : old) << "and its partner with it";
            QStringList left = filesIn(folder);
            for (const QString& f : before)
                left.removeAll(f);
            // A save of one file may leave none (a temporary file without a name where the file
            // system has them); a set always writes named ones.
            if (!save.partner.isEmpty() && !s.newInPlace)
                EXPECT_FALSE(left.isEmpty()) << "the killed save's temporary files";
            for (const QString& f : left)
                EXPECT_TRUE(Platform::isLeftoverName(f)) << "not a name the start removes: " << f.toStdString();

            Module1::SetUserFolderOption(); // the next start
            const QStringList after = filesIn(folder);
            for (const QString& f : after)
                EXPECT_FALSE(Platform::isLeftoverName(f)) << f.toStdString();
            if (folder + "/" != settings) { // the start itself writes its settings there
                EXPECT_EQ(after, before) << "nothing left but what was there";
                EXPECT_EQ(readAll(save.target), now);
            }
        }
    }
}

// A set of files killed once every new file is whole but before all are in place: the next start
// finishes the set when each new file is still whole and puts every old file back when one is not,
// and removes the old files' second names, never a person's "Users.inf.old".
TEST_F(LeftoversTest, ASetKilledBetweenItsRenamesIsFinishedOrPutBackAtTheNextStart)
{
    const QString list = res() + "Users.inf";
    const QString partner = res() + "UserAccount.inf";
    const QByteArray oldList(1000, 'O'), oldPartner(1000, 'o'), newList(300000, 'N'), newPartner(300000, 'n');
    const QMap<QString, QByteArray> hers{{"Users.inf.old", "her own copy of the list"},
                                        {"UserAccount.inf.old", "her own copy of the accounts"}};
    const struct {
        const char* what;
        QString kill;         ///< "rename:N" or the step "renamed" (every new file in place)
        bool partnerExisted;  ///< false: the set makes the partner
        bool damage;          ///< the partner's new file is cut short after the kill
        bool expectNew;
    } cases[] = {
        {"killed before the first rename", "rename:1", true, false, true},
        {"killed between the renames", "rename:2", true, false, true},
        {"killed after the renames, before the old files' second names go", "renamed", true, false, true},
        {"killed between the renames, a new file then cut short", "rename:2", true, true, false},
        {"killed between the renames, the new partner then cut short", "rename:2", false, true, false},
        {"killed between the renames, the new partner whole", "rename:2", false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(res()).removeRecursively();
        QDir().mkpath(res() + "default");
        writeFile("prog/Res/Users.inf", oldList);
        if (c.partnerExisted)
            writeFile("prog/Res/UserAccount.inf", oldPartner);
        for (auto it = hers.cbegin(); it != hers.cend(); ++it)
            writeFile("prog/Res/" + it.key(), it.value());
        const QStringList before = filesIn(res());

        QMap<QString, QString> what{{"QUENDA_KILL_WHAT", "save"},
                                    {"QUENDA_KILL_TARGET", list},
                                    {"QUENDA_KILL_PARTNER", partner},
                                    {"QUENDA_KILL_STEP", "-1"}};
        if (c.kill == "renamed")
            what.insert("QUENDA_KILL_STEP", QString::number(int(Platform::SafeSaveDetail::SaveStep::Renamed)));
        else
            what.insert("QUENDA_KILL_RENAME", c.kill);
        ASSERT_TRUE(runKilledChild(what));
        // Noted as a restore's moves are, in their one notes folder.
        const QString settings = QFileInfo(Platform::registry().userFile()).absolutePath();
        EXPECT_EQ(QDir(settings + "/unfinished-moves").entryList({"*.json"}, QDir::Files).size(), 1);
        EXPECT_FALSE(QFileInfo::exists(settings + "/unfinished-sets"));
        if (c.damage) {
            const QStringList temps = QDir(res()).entryList({"UserAccount.inf~quenda.*"}, QDir::Files | QDir::Hidden);
            ASSERT_FALSE(temps.isEmpty()) << "the partner's new file under its temporary name";
            for (const QString& t : temps)
                if (QFileInfo(res() + t).size() == newPartner.size())
                    QFile(res() + t).resize(1000);
        }

        Module1::SetUserFolderOption(); // the next start
        EXPECT_EQ(readAll(list), c.expectNew ? newList : oldList);
        EXPECT_EQ(readAll(partner), c.expectNew ? newPartner : c.partnerExisted ? oldPartner : QByteArray("<missing>"))
            << "the set stays together";
        QStringList expected = before;
        if (!c.partnerExisted && c.expectNew)
            expected << "UserAccount.inf";
        expected.sort();
        EXPECT_EQ(filesIn(res()), expected) << "nothing of the set's work is left";
        for (auto it = hers.cbegin(); it != hers.cend(); ++it)
            EXPECT_EQ(readAll(res() + it.key()), it.value()) << it.key().toStdString();
    }
}

// A second copy that starts while a set is being replaced leaves the set's files alone: the copy
// that replaces it finishes it.
TEST_F(LeftoversTest, AStartDuringASetsRenamesLeavesItsFilesToTheCopyReplacingIt)
{
    writeFile("prog/Res/Users.inf", "old list");
    writeFile("prog/Res/UserAccount.inf", "old accounts");
    int renames = 0;
    Platform::SafeSaveDetail::setRenameFunction([&](const QString& from, const QString& to, QString* why) {
        if (++renames == 2)
            Module1::RemoveProgramLeftovers(); // the other copy's start
        if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0)
            return true;
        *why = "gone";
        return false;
    });
    QString error;
    const bool saved = Platform::replaceFilesTogether({{res() + "Users.inf", "new list"}, {res() + "UserAccount.inf", "new accounts"}},
                                                      &error);
    Platform::SafeSaveDetail::setRenameFunction({});
    EXPECT_TRUE(saved) << error.toStdString();
    EXPECT_EQ(readAll(res() + "Users.inf"), "new list");
    EXPECT_EQ(readAll(res() + "UserAccount.inf"), "new accounts");
    EXPECT_EQ(filesIn(res()), (QStringList{"UserAccount.inf", "Users.inf"}));
}

// A second copy that starts while a save is in flight leaves its temporary file to it, at every
// step between its making and its rename, however long the save has taken; a killed run's beside
// it goes.
TEST_F(LeftoversTest, AStartDuringASaveLeavesItsTemporaryFileToTheCopySavingIt)
{
    using Platform::SafeSaveDetail::SaveStep;
    const QString settings = QFileInfo(Platform::registry().userFile()).absolutePath() + "/";
    QDir().mkpath(settings);
    const QString targets[] = {res() + "Users.inf", res() + "default/T1U01A01.Cav", settings + "registry.ini"};
    const struct {
        const char* way;
        std::function<bool(const QString&, const QByteArray&, const std::function<void()>& otherStart)> save;
    } ways[] = {
        {"one file", [](const QString& path, const QByteArray& bytes, const std::function<void()>&) {
             return Platform::writeFileAtomically(path, bytes);
         }},
        {"a set", [](const QString& path, const QByteArray& bytes, const std::function<void()>&) {
             return Platform::replaceFilesTogether({{path, bytes}, {path + ".second", bytes}});
         }},
        {"a file written in parts", [](const QString& path, const QByteArray& bytes, const std::function<void()>& otherStart) {
             Platform::AtomicFileWriter w(path);
             if (!w.open() || !w.write(bytes.left(10)))
                 return false;
             otherStart();
             return w.write(bytes.mid(10)) && (otherStart(), w.commit());
         }},
    };
    for (const QString& target : targets) {
        for (const auto& way : ways) {
            for (const SaveStep at : {SaveStep::TempMade, SaveStep::HalfWritten, SaveStep::Written}) {
                SCOPED_TRACE(QString(target.mid(dir().size()) + " " + way.way + " at step " + QString::number(int(at)))
                                 .toStdString());
                const QString folder = QFileInfo(target).absolutePath();
                QDir().mkpath(folder);
                writeFile(target.mid(dir().size()), "old");
                const QString killed = Platform::unfinishedName(target, "AbCdE1");
                writeFile(killed.mid(dir().size()), "a killed run's");
                // The save has been slow: its temporary files are as old as a killed run's.
                int starts = 0;
                const auto otherStart = [&] {
                    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden))
                        if (Platform::isLeftoverName(name))
                            makeOld(folder + "/" + name);
                    ++starts;
                    Module1::RemoveProgramLeftovers();
                };
                Platform::SafeSaveDetail::setStepFunction([&](SaveStep s) {
                    if (s == at)
                        otherStart();
                });
                const bool saved = way.save(target, QByteArray(5000, 'N'), otherStart);
                Platform::SafeSaveDetail::setStepFunction({});
                EXPECT_TRUE(saved);
                EXPECT_GT(starts, 0);
                EXPECT_EQ(readAll(target), QByteArray(5000, 'N'));
                EXPECT_FALSE(QFileInfo::exists(killed)) << "a killed run's temporary file goes";
                for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden))
                    EXPECT_FALSE(Platform::isLeftoverName(name)) << name.toStdString();
                QFile::remove(target + ".second");
            }
        }
    }
}

// A member taken out of an archive and cut off on its way leaves nothing at the next start: in the
// program's own folders, and in the folder a developer exports an archive to.
TEST_F(LeftoversTest, AnExtractionKilledHalfWayLeavesNothingAtTheNextStart)
{
    const QString archive = dir() + "archive";
    QDir().mkpath(archive);
    const ArchiveFixture::Built built = ArchiveFixture::build({{"Big.bmp", QByteArray(3 << 20, 'b'), 7}});
    ASSERT_TRUE(ArchiveFixture::write(archive + "/Index.IDX", built.index));
    ASSERT_TRUE(ArchiveFixture::write(archive + "/Joined.DLX", built.data));
    writeFile("prog/Res/UNI/Big.bmp.old", "a person's copy");
    writeFile("export/Big.bmp.old", "a person's copy");
    const struct {
        const char* what;
        QString folder; ///< where the copy goes
        bool exported;
    } cases[] = {
        {"into the design folder", res() + "UNI", false},
        {"into an export folder", dir() + "export", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QStringList before = filesIn(c.folder);
        ASSERT_TRUE(runKilledChild({{"QUENDA_KILL_WHAT", "extract"},
                                    {"QUENDA_KILL_FOLDER", archive},
                                    {"QUENDA_KILL_TARGET", c.exported ? c.folder : c.folder + "/Big.bmp"},
                                    {"QUENDA_KILL_EXPORT", c.exported ? "1" : "0"}}));
        EXPECT_NE(filesIn(c.folder), before) << "the cut-off copy";
        Module1::SetUserFolderOption(); // the next start
        EXPECT_EQ(filesIn(c.folder), before);
        EXPECT_EQ(readAll(c.folder + "/Big.bmp.old"), "a person's copy");
    }
}

TEST_F(LeftoversTest, ABackupKilledHalfWayIsRemovedFromTheChosenFolderAtTheNextStart)
{
    writeFile("prog/Res/default/T1U01A01.Cav", QByteArray(5000, 'a'));
    writeFile("prog/Res/default/T1U01A02.Cav", QByteArray(5000, 'b'));
    writeFile("prog/Res/default/T1U01A03.Cav", QByteArray(5000, 'c'));
    const QString chosen = dir() + "usb stick/";
    const QString earlier = writeFile("usb stick/learner.ndf", "an earlier backup");
    ASSERT_TRUE(runKilledChild({{"QUENDA_KILL_WHAT", "backup"},
                                {"QUENDA_KILL_FOLDER", res() + "default"},
                                {"QUENDA_KILL_TARGET", earlier}}));
    EXPECT_EQ(filesIn(chosen), QStringList({"learner.ndf", "learner.ndf.part~"}));

    Module1::SetUserFolderOption();
    EXPECT_EQ(filesIn(chosen), QStringList({"learner.ndf"}));
    EXPECT_EQ(readAll(earlier), "an earlier backup");

    // A finished backup leaves nothing to remove, and nothing noted.
    ASSERT_TRUE(Records::WriteBackup(res() + "default", chosen + "second.ndf", true).ok);
    writeFile("usb stick/other.ndf.part~", "not noted: some other run's business");
    Module1::SetUserFolderOption();
    EXPECT_EQ(filesIn(chosen), QStringList({"learner.ndf", "other.ndf.part~", "second.ndf"}));
}

TEST_F(LeftoversTest, ARestoreKilledAtEachStepLeavesTheFolderAsItWasOrAsTheBackupHoldsIt)
{
    using Platform::JournaledMovesDetail::Step;
    const QString backup = writeFile("sara.ndf", ndfEntry("a.txt", "a from the backup") + ndfEntry("b.txt", "b from the backup")
                                                     + ndfEntry("Pronounce\\w.wav", "w from the backup"));
    const QString folder = res() + "Sara";
    const QMap<QString, QByteArray> mine{{"a.txt", "her a"}, {"keep.txt", "her own notes"}, {"Sub/U01.var", "her answers"}};
    const QMap<QString, QByteArray> theBackup{
        {"a.txt", "a from the backup"}, {"b.txt", "b from the backup"}, {"Pronounce/w.wav", "w from the backup"}};
    QMap<QString, QByteArray> merged = mine;
    merged.insert(theBackup);
    const QString notes = QFileInfo(Platform::registry().userFile()).absolutePath() + "/unfinished-moves";

    enum Outcome { AsBefore, AsTheBackup };
    struct Kill {
        QString at;
        Outcome outcome;
    };
    for (const bool replaceAll : {true, false}) {
        // Replacing all puts her three files aside; else only "a.txt". Then three files move in.
        const int moves = (replaceAll ? 3 : 1) + 3;
        QList<Kill> kills{{"staging", AsBefore}, {"step:" + QString::number(int(Step::Noted)), AsTheBackup}};
        for (int m = 1; m < moves; ++m)
            kills.append({"move:" + QString::number(m), AsTheBackup});
        for (const Step s : {Step::AsideMoved, Step::Placed, Step::DoneNoted, Step::Cleared})
            kills.append({"step:" + QString::number(int(s)), AsTheBackup});
        for (const Kill& k : kills) {
            SCOPED_TRACE(QString((replaceAll ? "her files deleted, killed at " : "her files kept, killed at ") + k.at)
                             .toStdString());
            QDir(folder).removeRecursively();
            for (auto it = mine.cbegin(); it != mine.cend(); ++it)
                writeFile("prog/Res/Sara/" + it.key(), it.value());
            ASSERT_TRUE(runKilledChild({{"QUENDA_KILL_WHAT", "restore"},
                                        {"QUENDA_KILL_AT", k.at},
                                        {"QUENDA_KILL_BACKUP", backup},
                                        {"QUENDA_KILL_FOLDER", folder},
                                        {"QUENDA_KILL_REPLACE_ALL", replaceAll ? "1" : "0"}}));

            Module1::SetUserFolderOption(); // the next start
            const QMap<QString, QByteArray> now = filesBelow(folder);
            if (k.outcome == AsBefore)
                EXPECT_EQ(now, mine);
            else
                EXPECT_EQ(now, replaceAll ? theBackup : merged);
            EXPECT_EQ(QDir(res()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name),
                      (QStringList{"Sara", "default"}))
                << "the restore's working folders are gone";
            EXPECT_TRUE(QDir(notes).entryList(QDir::Files | QDir::Hidden).isEmpty()) << "and its notes";
        }
    }
}

// A learner's folder she linked to another folder keeps the restore's working folders inside it, on
// that folder's disk: a kill at any step leaves it, after the next start, as it was or as the backup
// holds it, with nothing of the restore's work on either side of the link.
TEST_F(LeftoversTest, ARestoreIntoHerLinkedFolderKilledAtAStepIsFinishedAtTheNextStart)
{
    using Platform::JournaledMovesDetail::Step;
    const QString backup = writeFile("sara.ndf", ndfEntry("a.txt", "a from the backup") + ndfEntry("Pronounce\\w.wav", "w from the backup"));
    const QMap<QString, QByteArray> mine{{"a.txt", "her a"}, {"keep.txt", "her own notes"}};
    const QMap<QString, QByteArray> theBackup{{"a.txt", "a from the backup"}, {"Pronounce/w.wav", "w from the backup"}};
    const QString disk = dir() + "disk/Sara";
    for (const QString& at : {QString("staging"), "step:" + QString::number(int(Step::Noted)), QString("move:2"),
                              "step:" + QString::number(int(Step::Placed)), "step:" + QString::number(int(Step::Cleared))}) {
        SCOPED_TRACE(at.toStdString());
        QDir(dir() + "disk").removeRecursively();
        QFile::remove(res() + "Sara");
        for (auto it = mine.cbegin(); it != mine.cend(); ++it)
            writeFile("disk/Sara/" + it.key(), it.value());
        ASSERT_TRUE(QFile::link(disk, res() + "Sara"));
        ASSERT_TRUE(runKilledChild({{"QUENDA_KILL_WHAT", "restore"},
                                    {"QUENDA_KILL_AT", at},
                                    {"QUENDA_KILL_BACKUP", backup},
                                    {"QUENDA_KILL_FOLDER", res() + "Sara"},
                                    {"QUENDA_KILL_REPLACE_ALL", "1"}}));
        Module1::SetUserFolderOption(); // the next start
        EXPECT_EQ(filesBelow(disk), at == u"staging" ? mine : theBackup);
        EXPECT_TRUE(QFileInfo(res() + "Sara").isSymLink());
        EXPECT_EQ(QDir(res()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name),
                  (QStringList{"Sara", "default"}))
            << "the note is gone";
        EXPECT_TRUE(QDir(disk).entryList({".*"}, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty())
            << "the working folders are gone";
    }
}

// A restore killed half way into a learner's folder of the installation is met by the next start
// of whichever machine user comes first: she finishes it, and writes no score template into the
// half-moved folder; the first user's next start then finds it whole and nothing left to do.
TEST_F(LeftoversTest, ARestoreKilledHalfWayIsFinishedByAnotherUsersStartThatNeverWritesIntoIt)
{
    using Platform::JournaledMovesDetail::Step;
    programState().EditionNumber = 24; // a book that keeps scores: a start gives a learner without one the template
    writeFile("prog/res/xml/Score.xml", "the template");
    programState().CurrentUser = "Sara";
    const QString backup = writeFile("sara.ndf", ndfEntry("a.txt", "a from the backup") + ndfEntry("b.txt", "b from the backup")
                                                     + ndfEntry("Score.xml", "her score from the backup"));
    const QString folder = res() + "Sara";
    const QMap<QString, QByteArray> mine{{"a.txt", "her a"}, {"keep.txt", "her own notes"}, {"Score.xml", "her score"}};
    const QMap<QString, QByteArray> theBackup{
        {"a.txt", "a from the backup"}, {"b.txt", "b from the backup"}, {"Score.xml", "her score from the backup"}};
    // Her three files go aside (moves 0 to 2), then the backup's three move in (moves 3 to 5).
    const struct {
        QString at;
        const char* what;
    } kills[] = {
        {"step:" + QString::number(int(Step::Noted)), "noted, nothing moved"},
        {"move:1", "one of her files aside"},
        {"step:" + QString::number(int(Step::AsideMoved)), "all of her files aside, the folder empty"},
        {"move:5", "two of the backup's files in, her score not"},
    };
    for (const auto& k : kills) {
        SCOPED_TRACE(k.what);
        QDir(folder).removeRecursively();
        for (auto it = mine.cbegin(); it != mine.cend(); ++it)
            writeFile("prog/Res/Sara/" + it.key(), it.value());
        ASSERT_TRUE(runKilledChild({{"QUENDA_KILL_WHAT", "restore"},
                                    {"QUENDA_KILL_AT", k.at},
                                    {"QUENDA_KILL_BACKUP", backup},
                                    {"QUENDA_KILL_FOLDER", folder},
                                    {"QUENDA_KILL_REPLACE_ALL", "1"}}));

        asSecondUser([] { Module1::SetUserFolderOption(); });
        EXPECT_EQ(filesBelow(folder), theBackup) << "the second user's start finished the restore";

        Module1::SetUserFolderOption(); // the first user's next start
        EXPECT_EQ(filesBelow(folder), theBackup);
        EXPECT_EQ(QDir(res()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name),
                  (QStringList{"Sara", "default"}))
            << "the restore's working folders and its note are gone";
        EXPECT_EQ(notesOfBothUsers(), QStringList());
    }
}

// The same with a real second machine user of an installation every user may write: a restore the
// first user began is hers alone to finish, whoever may write its folders. The second user's start
// leaves it untouched, writing nothing into it and removing none of its files, not even a lock she
// cannot read; the first user's next start finishes it.
TEST_F(LeftoversTest, ARestoreKilledHalfWayIsFinishedOnlyByTheMachineUserWhoBeganIt)
{
    programState().EditionNumber = 24;
    programState().CurrentUser = "Sara";
    if (qEnvironmentVariableIsSet("QUENDA_TEST_SHARED_INSTALLATION")) {
        // The second user: her own settings and data folders (this run's), the shared installation.
        programState().ProgramFolder = qEnvironmentVariable("QUENDA_TEST_SHARED_INSTALLATION");
        Module1::SetUserFolderOption();
        EXPECT_TRUE(messages.isEmpty()) << messages.join(" | ").toStdString();
        return;
    }
    const char* const secondUser = "nobody";
    if (!userWhoMayRunThisProgram(secondUser))
        GTEST_SKIP() << "a second machine user needs root, runuser and a test program she may run";
    ::chmod(QFile::encodeName(dir()).constData(), 0755);
    writeFile("prog/res/xml/Score.xml", "the template");
    const QString backup = writeFile("sara.ndf", ndfEntry("a.txt", "a from the backup") + ndfEntry("Score.xml", "her score from the backup"));
    const QString folder = res() + "Sara";
    const QMap<QString, QByteArray> theBackup{{"a.txt", "a from the backup"}, {"Score.xml", "her score from the backup"}};
    const struct {
        const char* what;
        mode_t firstUsersMask; ///< of the killed restore: its working folders', note's and lock's permissions
    } cases[] = {
        {"its working folders every user's", 0},
        {"its working folders the first user's alone", 022},
        {"its note and lock unreadable to others", 077},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(folder).removeRecursively();
        writeFile("prog/Res/Sara/Score.xml", "her score");
        for (const QString& shared : {res(), folder})
            ::chmod(QFile::encodeName(shared).constData(), 0777);
        const mode_t mask = ::umask(c.firstUsersMask);
        const bool killed = runKilledChild({{"QUENDA_KILL_WHAT", "restore"},
                                            {"QUENDA_KILL_AT", "step:" + QString::number(int(Platform::JournaledMovesDetail::Step::AsideMoved))},
                                            {"QUENDA_KILL_BACKUP", backup},
                                            {"QUENDA_KILL_FOLDER", folder},
                                            {"QUENDA_KILL_REPLACE_ALL", "1"}});
        ::umask(mask);
        ASSERT_TRUE(killed);
        ASSERT_EQ(filesBelow(folder), (QMap<QString, QByteArray>())) << "her score is aside, the folder empty";
        const QStringList left = QDir(res()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
        ASSERT_EQ(left.filter(".lock").size(), 1) << "the killed run's lock";

        runCurrentTestInChild({}, {{"QUENDA_TEST_SHARED_INSTALLATION", dir() + "prog/"}, {"XDG_RUNTIME_DIR", ""}, {"TMPDIR", ""}},
                              secondUser);
        EXPECT_EQ(filesBelow(folder), (QMap<QString, QByteArray>())) << "left untouched, nothing written into it";
        EXPECT_EQ(QDir(res()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name), left)
            << "the note, its lock and its working folders stay";

        Module1::SetUserFolderOption(); // the first user's next start
        EXPECT_EQ(filesBelow(folder), theBackup);
        EXPECT_EQ(QDir(res()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name),
                  (QStringList{"Sara", "default"}));
    }
}

// While a restore moves files into her folder, another user's start leaves the folder to it.
TEST_F(LeftoversTest, AStartDuringARestoreLeavesTheLearnersFolderToIt)
{
    using Platform::JournaledMovesDetail::Step;
    programState().EditionNumber = 24;
    writeFile("prog/res/xml/Score.xml", "the template");
    programState().CurrentUser = "Sara";
    const QString backup = writeFile("sara.ndf", ndfEntry("a.txt", "a from the backup") + ndfEntry("Score.xml", "her score from the backup"));
    const QString folder = res() + "Sara";
    writeFile("prog/Res/Sara/Score.xml", "her score");
    writeFile("prog/Res/Sara/T1U01A01.Cav~quenda.AbCdE1", "a killed save's");
    QMap<QString, QByteArray> seen;
    Platform::JournaledMovesDetail::setStepFunction([&](Step s) {
        if (s != Step::AsideMoved)
            return;
        const QMap<QString, QByteArray> before = filesBelow(folder);
        asSecondUser([] { Module1::SetUserFolderOption(); });
        seen = filesBelow(folder);
        EXPECT_EQ(seen, before) << "nothing written into or removed from the half-moved folder";
    });
    QFile in(backup);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const Records::NdfResult r = Records::RestoreBackup(backup, Records::ScanNdf(in), folder, true);
    Platform::JournaledMovesDetail::setStepFunction({});
    EXPECT_TRUE(r.ok) << r.problem.toStdString();
    EXPECT_FALSE(seen.isEmpty()) << "the other start ran";
    EXPECT_EQ(filesBelow(folder), (QMap<QString, QByteArray>{{"a.txt", "a from the backup"},
                                                             {"Score.xml", "her score from the backup"},
                                                             {"T1U01A01.Cav~quenda.AbCdE1", "a killed save's"}}));
}

// A note of moves lies in the learners' folder every user may write: a start acts on it only for
// moves between the folder it names and that folder's own hidden working folders, never on another
// learner's folder or one elsewhere.
TEST_F(LeftoversTest, ANoteBesideTheLearnersFoldersMovesNothingOutsideItsOwnWorkingFolders)
{
    writeFile("prog/Res/Ali/T1U01A01.Cav", "Ali's answers");
    writeFile("elsewhere/keep.txt", "not the program's");
    writeFile("prog/Res/Sara/a.txt", "her a");
    const struct {
        const char* what;
        QString stage, aside;
    } notes[] = {
        {"another learner's folder as the stage", res() + "Ali", res() + ".Sara.replaced.1"},
        {"a folder elsewhere as the stage", dir() + "elsewhere", res() + ".Sara.replaced.1"},
        {"another learner's folder as the aside folder", res() + ".Sara.restore.1", res() + "Ali"},
    };
    for (const auto& n : notes) {
        SCOPED_TRACE(n.what);
        for (const char* state : {"staging", "moving", "back"}) {
            const QString note = res() + ".Sara.moves.0123456789abcdef0123456789abcdef.json";
            const QByteArray json = "{\"folder\": \"" + (res() + "Sara").toUtf8() + "\", \"stage\": \"" + n.stage.toUtf8()
                                    + "\", \"aside\": \"" + n.aside.toUtf8() + "\", \"state\": \"" + state
                                    + "\", \"keep\": false, \"toAside\": [[\"a.txt\", \"a.txt\"]], "
                                      "\"toPlace\": [[\"T1U01A01.Cav\", \"T1U01A01.Cav\", \"\"]]}";
            writeFile(note.mid(dir().size()), json);
            Module1::SetUserFolderOption();
            EXPECT_EQ(filesBelow(res() + "Ali"), (QMap<QString, QByteArray>{{"T1U01A01.Cav", "Ali's answers"}})) << state;
            EXPECT_EQ(filesBelow(dir() + "elsewhere"), (QMap<QString, QByteArray>{{"keep.txt", "not the program's"}})) << state;
            EXPECT_EQ(filesBelow(res() + "Sara"), (QMap<QString, QByteArray>{{"a.txt", "her a"}})) << state;
            QFile::remove(note);
        }
    }
}

namespace {

/// Removes what is at `path` without following it: a link goes itself, a folder with what it holds.
void removeEntry(const QString& path)
{
    ASSERT_FALSE(path.isEmpty()) << "never the current folder";
    if (QFileInfo(path).isSymLink() || QFileInfo(path).isFile())
        QFile::remove(path);
    else if (QFileInfo(path).isDir())
        QDir(path).removeRecursively();
}

QByteArray noteJson(const QString& folder, const QString& stage, const QString& aside, const QString& state,
                    const QByteArray& toAside, const QByteArray& toPlace)
{
    return "{\"folder\": \"" + folder.toUtf8() + "\", \"stage\": \"" + stage.toUtf8() + "\", \"aside\": \"" + aside.toUtf8()
           + "\", \"state\": \"" + state.toUtf8() + "\", \"keep\": false, \"toAside\": [" + toAside + "], \"toPlace\": ["
           + toPlace + "]}";
}

/// The machine user "nobody", when this run may hand files to her (root); else -1.
int otherOwner()
{
    const passwd* nobody = ::getpwnam("nobody");
    return ::geteuid() == 0 && nobody ? int(nobody->pw_uid) : -1;
}

} // namespace

// The learners' folder may be shared with other machine users, so a note beside a learner's folder is
// outside input: a start acts only on a note the starting user made, with her own lock (or none) and
// her own working folders, and never through a link in place of the learner's folder or of a
// working folder. Whatever the note says, nothing outside "Res/" and no other learner's file changes,
// and the learner's folder it names is left as it is.
TEST_F(LeftoversTest, APlantedNoteReachesNothingThroughALinkNorThroughAnotherUsersNoteOrLock)
{
    const int other = otherOwner();
    const QString sara = res() + "Sara", ali = res() + "Ali", elsewhere = dir() + "elsewhere";
    const QString stage = res() + ".Sara.restore.1", aside = res() + ".Sara.replaced.1";
    const QString note = res() + ".Sara.moves.0123456789abcdef0123456789abcdef.json";
    const QString aliNote = res() + ".Ali.moves.0123456789abcdef0123456789abcdef.json";
    const QMap<QString, QByteArray> hers{{"a.txt", "her a"}}, alis{{"Intro.xml", "Ali's scores"}},
        outside{{"keep.txt", "not the program's"}, {"sub/deep.txt", "not the program's either"}};
    enum Link { NoLink, StageLink, AsideLink, FolderLink };
    enum Owner { Mine, Others, NoLock };
    const struct Case {
        const char* what;
        Link link;
        QString state;
        bool moves;
        Owner noteOwner, lockOwner;
        bool alisNote; ///< a note of moves into Ali's folder instead of Sara's
    } table[] = {
        {"a note and a lock of another user, naming another learner", NoLink, "moving", true, Others, Others, true},
        {"a note of another user, naming another learner, no lock", NoLink, "done", true, Others, NoLock, true},
        {"a note of another user, naming her", NoLink, "moving", true, Others, NoLock, false},
        {"her own note beside another user's lock", NoLink, "moving", true, Mine, Others, false},
        // Her own link in place of her folder is hers to follow (a folder on another disk): the link
        // planted there is another user's.
        {"her own note, the learner's folder another user's link to another learner's", FolderLink, "moving", true, Mine,
         NoLock, false},
    };
    QList<Case> cases(std::begin(table), std::end(table));
    for (const Link link : {StageLink, AsideLink})
        for (const char* state : {"staging", "moving", "done"})
            for (const bool moves : {false, true})
                cases.append({link == StageLink ? "her own note, its stage a link elsewhere" : "her own note, its aside folder a link elsewhere",
                              link, state, moves, Mine, NoLock, false});
    // The cases of another user's note or lock come last: they need a second machine user.
    std::stable_partition(cases.begin(), cases.end(), [](const Case& c) { return c.noteOwner != Others && c.lockOwner != Others && c.link != FolderLink; });
    for (const Case& c : cases) {
        SCOPED_TRACE(QString("%1, %2, %3").arg(c.what, c.state, c.moves ? "with moves" : "no moves").toStdString());
        if ((c.noteOwner == Others || c.lockOwner == Others || c.link == FolderLink) && other < 0)
            GTEST_SKIP() << "handing a note, a lock or a link to another machine user needs root";
        for (const QString& p : {sara, ali, elsewhere, stage, aside, note, note + ".lock", aliNote, aliNote + ".lock"})
            removeEntry(p);
        for (auto it = outside.cbegin(); it != outside.cend(); ++it)
            writeFile("elsewhere/" + it.key(), it.value());
        writeFile("prog/Res/Ali/Intro.xml", alis["Intro.xml"]);
        if (c.link == FolderLink) {
            ASSERT_TRUE(QFile::link(ali, sara));
            ASSERT_EQ(::lchown(QFile::encodeName(sara).constData(), uid_t(other), gid_t(-1)), 0);
        } else
            writeFile("prog/Res/Sara/a.txt", hers["a.txt"]);
        // The working folders: the one planted is a link to a folder outside "Res/", the other hers.
        for (const QString& working : {stage, aside}) {
            if ((working == stage && c.link == StageLink) || (working == aside && c.link == AsideLink))
                ASSERT_TRUE(QFile::link(elsewhere, working));
            else
                ASSERT_TRUE(QDir().mkdir(working));
        }
        if (c.link == FolderLink)
            writeFile(stage.mid(dir().size()) + "/Intro.xml", "what would replace Ali's scores");
        QString path = note;
        QByteArray json;
        if (c.alisNote) {
            path = aliNote;
            json = noteJson(ali, res() + ".Ali.restore.1", res() + ".Ali.replaced.1", c.state,
                            c.moves ? "[\"Intro.xml\", \"Intro.xml\"]" : "", "");
        } else {
            json = noteJson(sara, stage, aside, c.state, c.moves && c.link != FolderLink ? "[\"a.txt\", \"a.txt\"]" : "",
                            c.moves ? (c.link == FolderLink ? "[\"Intro.xml\", \"Intro.xml\", \"\"]" : "[\"keep.txt\", \"keep.txt\", \"\"]")
                                    : "");
        }
        writeFile(path.mid(dir().size()), json);
        if (c.lockOwner != NoLock)
            writeFile(path.mid(dir().size()) + ".lock", "999999\nquenda\n\n");
        if (c.noteOwner == Others)
            ASSERT_EQ(::chown(QFile::encodeName(path).constData(), other, other), 0);
        if (c.lockOwner == Others) {
            ASSERT_EQ(::chown(QFile::encodeName(path + ".lock").constData(), other, other), 0);
            ::chmod(QFile::encodeName(path + ".lock").constData(), 0600);
        }

        Module1::SetUserFolderOption();

        EXPECT_EQ(filesBelow(elsewhere), outside) << "nothing outside the learners' folder";
        EXPECT_EQ(filesBelow(ali), alis) << "no other learner's file";
        if (c.link != FolderLink)
            EXPECT_EQ(filesBelow(sara), hers) << "the folder the note names is left as it is";
        EXPECT_TRUE(QFileInfo(path).isFile()) << "the note it will not act on stays";
        if (c.lockOwner == Others)
            EXPECT_TRUE(QFileInfo(path + ".lock").isFile()) << "a lock of another user is never removed";
    }
    for (const QString& p : {sara, stage, aside})
        removeEntry(p);
}

// Another user's lock beside the learners' folders, with or without its note, is hers: a start
// never removes it, though its program has ended.
TEST_F(LeftoversTest, AStartNeverRemovesAnotherUsersLock)
{
    const int other = otherOwner();
    if (other < 0)
        GTEST_SKIP() << "handing a lock to another machine user needs root";
    const QString lock = res() + ".Sara.moves.0123456789abcdef0123456789abcdef.json.lock";
    writeFile(lock.mid(dir().size()), "999999\nquenda\n\n");
    ASSERT_EQ(::chown(QFile::encodeName(lock).constData(), other, other), 0);
    ::chmod(QFile::encodeName(lock).constData(), 0600);
    Module1::SetUserFolderOption();
    EXPECT_TRUE(QFileInfo(lock).isFile());
}

// In a learners' folder other machine users share, a start clears only its own user's unfinished
// files: another user's bear the same names, and may be a save of hers still in flight.
TEST_F(LeftoversTest, AStartRemovesOnlyItsOwnUsersUnfinishedFiles)
{
    const int other = otherOwner();
    if (other < 0)
        GTEST_SKIP() << "handing files to another machine user needs root";
    const QStringList names{"Users.inf~quenda.Ab3dEf", "Sara/Score.xml~quenda.part", "Sara/T1U01A01.Cav.xYzAbC"};
    for (const bool theirs : {false, true}) {
        SCOPED_TRACE(theirs ? "another user's" : "her own");
        for (const QString& name : names) {
            const QString path = writeFile(res().mid(dir().size()) + name, "a killed run's");
            ::chmod(QFile::encodeName(path).constData(), 0666);
            if (theirs)
                ASSERT_EQ(::chown(QFile::encodeName(path).constData(), other, other), 0);
        }
        Module1::RemoveProgramLeftovers();
        for (const QString& name : names)
            EXPECT_EQ(QFileInfo::exists(res() + name), theirs) << name.toStdString();
    }
}

// A file of her own that only bears a note's name (cut short, or no note at all) is no restore: it is
// set aside and said once, and keeps neither her templates nor her choice out of her folder. One of
// another user's is left where it is, and keeps nothing out either.
TEST_F(LeftoversTest, AFileThatOnlyBearsANotesNameIsSetAsideAndSaid)
{
    programState().EditionNumber = 24; // a book that keeps scores: a start gives her the template
    writeFile("prog/res/xml/Score.xml", "the template");
    programState().CurrentUser = "Sara";
    const QString note = res() + ".Sara.moves.0123456789abcdef0123456789abcdef.json";
    const int other = otherOwner();
    const struct {
        const char* what;
        QByteArray bytes;
        bool others;
    } cases[] = {
        {"garbage", "not a note", false},
        {"a note cut short", "{\"folder\": \"", false},
        {"a note naming no folder", "{\"state\": \"done\"}", false},
        {"another user's garbage", "not a note", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.others && other < 0)
            GTEST_SKIP() << "handing a file to another machine user needs root";
        for (const QString& p : {res() + "Sara", note, note + ".unreadable"})
            removeEntry(p);
        writeFile("prog/Res/Sara/a.txt", "her a");
        writeFile(note.mid(dir().size()), c.bytes);
        if (c.others)
            ASSERT_EQ(::chown(QFile::encodeName(note).constData(), other, other), 0);
        messages.clear();
        Module1::SetUserFolderOption();
        EXPECT_EQ(filesBelow(res() + "Sara"), (QMap<QString, QByteArray>{{"a.txt", "her a"}, {"Score.xml", "the template"}}))
            << "her templates come";
        if (c.others) {
            EXPECT_EQ(readAll(note), c.bytes) << "another user's file stays where it is";
            EXPECT_TRUE(messages.isEmpty()) << messages.join(" | ").toStdString();
        } else {
            EXPECT_FALSE(QFileInfo::exists(note));
            EXPECT_EQ(readAll(note + ".unreadable"), c.bytes) << "kept aside, not removed";
            ASSERT_EQ(messages.size(), 1) << messages.join(" | ").toStdString();
            EXPECT_TRUE(messages.first().contains("\"Sara\"")) << messages.first().toStdString();
            EXPECT_FALSE(messages.first().contains(dir())) << "no path";
        }
        EXPECT_EQ(Module1::LearnerFolderBusyProblem("Sara"), QString());
        messages.clear();
        Module1::SetUserFolderOption();
        EXPECT_TRUE(messages.isEmpty()) << "said once";
    }
}

// A working folder put in place of a running restore's own (a link to a folder elsewhere, planted by
// someone who may write the learners' folder) is never moved into nor emptied: the restore stops
// with her folder as it was.
TEST_F(LeftoversTest, ARestoreWhoseWorkingFolderIsSwappedForALinkMovesNothing)
{
    const QString backup = writeFile("sara.ndf", ndfEntry("a.txt", "a from the backup") + ndfEntry("b.txt", "b from the backup"));
    const QMap<QString, QByteArray> outside{{"keep.txt", "not the program's"}};
    for (const char* swapped : {"aside", "stage"}) {
        SCOPED_TRACE(swapped);
        removeEntry(res() + "Sara");
        removeEntry(dir() + "elsewhere");
        writeFile("elsewhere/keep.txt", outside["keep.txt"]);
        writeFile("prog/Res/Sara/a.txt", "her a");
        const auto swap = [&](int index, int) {
            if (index != 1)
                return;
            // The note names the working folders; the one taken is put back as a link.
            const QStringList notes = QDir(res()).entryList({".Sara.moves.*.json"}, QDir::Files | QDir::Hidden);
            ASSERT_EQ(notes.size(), 1);
            const QString json = QString::fromUtf8(readAll(res() + notes.first()));
            const QString key = QString("\"%1\": \"").arg(swapped);
            const qsizetype at = json.indexOf(key) + key.size();
            const QString working = json.mid(at, json.indexOf('"', at) - at);
            ASSERT_TRUE(working.startsWith(res() + ".Sara.")) << working.toStdString();
            removeEntry(working);
            ASSERT_TRUE(QFile::link(dir() + "elsewhere", working));
        };
        QFile in(backup);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        const Records::NdfResult r = Records::RestoreBackup(backup, Records::ScanNdf(in), res() + "Sara", true, swap);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(filesBelow(dir() + "elsewhere"), outside) << "nothing outside the learners' folder";
        EXPECT_EQ(filesBelow(res() + "Sara"), (QMap<QString, QByteArray>{{"a.txt", "her a"}})) << "her folder as it was";
        for (const QString& name : QDir(res()).entryList({".Sara.*"}, QDir::AllEntries | QDir::Hidden | QDir::System))
            removeEntry(res() + name);
    }
}

// A run killed while it holds a note's lock and writes the note leaves them; the next start removes
// them, in the user's notes folder and beside a learner's folder.
TEST_F(LeftoversTest, TheLocksAndHalfWrittenNotesOfAKilledRunGoAtTheNextStart)
{
    const QString settings = QFileInfo(Platform::registry().userFile()).absolutePath();
    const QString notes[] = {settings + "/unfinished-moves/0123456789abcdef0123456789abcdef.json",
                             res() + ".default.moves.0123456789abcdef0123456789abcdef.json"};
    for (const QString& note : notes) {
        SCOPED_TRACE(note.mid(dir().size()).toStdString());
        ASSERT_TRUE(runKilledChild({{"QUENDA_KILL_WHAT", "note"}, {"QUENDA_KILL_TARGET", note}}));
        EXPECT_TRUE(QFileInfo::exists(note + ".lock"));
        Module1::SetUserFolderOption();
        const QDir folder(QFileInfo(note).absolutePath());
        EXPECT_EQ(folder.entryList({QFileInfo(note).fileName() + "*"}, QDir::Files | QDir::Hidden), QStringList());
    }
}

// The put-back of a set of files replaced together moves back only a file the set placed: a
// temporary file that is gone never reached its place, and a later save of a target is kept.
TEST_F(LeftoversTest, ASetsPutBackTouchesOnlyTheFilesItPlaced)
{
    using Platform::JournaledMovesDetail::Step;
    const QString list = res() + "Users.inf", partner = res() + "UserAccount.inf";
    const QByteArray oldList(1000, 'O'), oldPartner(1000, 'o');
    const struct {
        const char* what;
        QMap<QString, QString> kill;
        std::function<void()> meanwhile;
        QByteArray list, partner; ///< after the next start
    } cases[] = {
        {"killed once noted, its temporary files then removed by another user's start",
         {{"QUENDA_KILL_JOURNAL_STEP", QString::number(int(Step::Noted))}, {"QUENDA_KILL_STEP", "-1"}},
         [this] { asSecondUser([] { Module1::SetUserFolderOption(); }); },
         oldList, oldPartner},
        {"killed after its renames, the list then saved by hand",
         {{"QUENDA_KILL_STEP", QString::number(int(Platform::SafeSaveDetail::SaveStep::Renamed))}},
         [&] { ASSERT_TRUE(Platform::writeFileAtomically(list, "saved by hand")); },
         "saved by hand", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(res()).removeRecursively();
        QDir().mkpath(res() + "default");
        writeFile("prog/Res/Users.inf", oldList);
        writeFile("prog/Res/UserAccount.inf", oldPartner);
        QMap<QString, QString> what{{"QUENDA_KILL_WHAT", "save"}, {"QUENDA_KILL_TARGET", list}, {"QUENDA_KILL_PARTNER", partner}};
        what.insert(c.kill);
        ASSERT_TRUE(runKilledChild(what));
        c.meanwhile();

        Module1::SetUserFolderOption(); // the next start of the user who saved
        EXPECT_EQ(readAll(list), c.list);
        if (!c.partner.isEmpty())
            EXPECT_EQ(readAll(partner), c.partner);
        EXPECT_TRUE(QFileInfo(partner).isFile()) << "the partner is there";
        for (const QString& f : filesIn(res()))
            EXPECT_FALSE(Platform::isLeftoverName(f)) << f.toStdString();
        EXPECT_EQ(notesOfBothUsers(), QStringList());
    }
}

// Whether a run has ended is judged by its lock alone, never by the age of its files: a killed run's
// folder goes at the very next start, however fresh, and those of running copies stay, however slow
// the machine, as does one being made.
TEST_F(LeftoversTest, TheTemporaryFolderOfAKilledRunGoesAndThoseOfRunningOnesStay)
{
    // A temporary folder of the test's own: other tests' starts clear the system's meanwhile.
    const QString temp = dir() + "tmp";
    ASSERT_TRUE(QDir().mkpath(temp));
    const QByteArray systemTemp = qgetenv("TMPDIR");
    const bool hadTemp = qEnvironmentVariableIsSet("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(temp));
    Platform::removePrivateTempFolder();
    const auto back = qScopeGuard([&] {
        Platform::removePrivateTempFolder();
        hadTemp ? qputenv("TMPDIR", systemTemp) : qunsetenv("TMPDIR");
    });

    // A running copy, which holds its folder until its input closes.
    const QString runningTold = dir() + "running-temp.txt";
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QUENDA_TEST_CHILD_RUN", "1");
    env.insert("QUENDA_KILL_SETTINGS", Platform::registry().userFile());
    env.insert("QUENDA_KILL_WHAT", "temp");
    env.insert("QUENDA_KILL_TARGET", runningTold);
    env.insert("QUENDA_KILL_HOLD", "1");
    QProcess running;
    running.setProcessEnvironment(env);
    running.setProcessChannelMode(QProcess::MergedChannels);
    running.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=KilledRunChild.*")});
    const auto stopRunning = qScopeGuard([&] {
        running.closeWriteChannel();
        running.waitForFinished(60000);
    });
    for (int waited = 0; waited < 600 && !QFileInfo::exists(runningTold); ++waited)
        running.waitForFinished(100); // returns at once should the copy end before it tells
    ASSERT_TRUE(QFileInfo::exists(runningTold)) << running.readAll().toStdString();
    const QString runningFolder = QString::fromUtf8(readAll(runningTold));
    ASSERT_TRUE(runningFolder.startsWith(QDir(temp).canonicalPath() + "/quenda-")) << runningFolder.toStdString();

    const QString told = dir() + "child-temp.txt";
    ASSERT_TRUE(runKilledChild({{"QUENDA_KILL_WHAT", "temp"}, {"QUENDA_KILL_TARGET", told}}));
    const QString killed = QString::fromUtf8(readAll(told));
    ASSERT_TRUE(QFileInfo(killed + "Temp134~5.Con").isFile());
    const QString ours = Platform::privateTempFolder();
    ASSERT_TRUE(ours.startsWith(QDir(temp).canonicalPath() + "/quenda-")) << ours.toStdString();
    QFile(ours + "Temp134~5.Con").open(QIODevice::WriteOnly);
    // A folder a starting copy has just made, its lock file not yet in it.
    const QString making = temp + "/quenda-AbC123";
    ASSERT_TRUE(QDir().mkpath(making));

    Module1::SetUserFolderOption();
    EXPECT_FALSE(QFileInfo::exists(killed)) << "the killed run's folder, made a moment ago";
    EXPECT_TRUE(QFileInfo(runningFolder + "Temp134~5.Con").isFile()) << "a running copy's folder";
    EXPECT_TRUE(QFileInfo(ours + "Temp134~5.Con").isFile()) << "the run's own folder";
    EXPECT_TRUE(QFileInfo(making).isDir()) << "a folder being made";

    // The copy ends without removing its folder (it is killed): the next start takes it.
    running.closeWriteChannel();
    ASSERT_TRUE(running.waitForFinished(60000));
    EXPECT_EQ(running.exitStatus(), QProcess::CrashExit) << running.readAll().toStdString();
    Module1::SetUserFolderOption();
    EXPECT_FALSE(QFileInfo::exists(runningFolder)) << "the folder of the copy that ended since";
    EXPECT_TRUE(QFileInfo(ours + "Temp134~5.Con").isFile()) << "the run's own folder";
}

TEST_F(LeftoversTest, OnlyTheProgramsOwnNamesGoAndBackupsNeverCarryThem)
{
    const struct {
        const char* name;
        bool leftover;
    } names[] = {
        // The program's unfinished files, marked as such.
        {"Users.inf~quenda.Ab3dEf", true},
        {"registry.ini~quenda.x1Y2z3", true},
        {"T1U01A01.Cav~quenda.QwErTy", true},
        {"CorvaneAll.xml~quenda.part", true},
        {"take.wav~quenda.part", true},
        {"learner.ndf.part~", true},
        {"Users.inf~quenda.old", true},
        {"UserAccount.inf~quenda.old1", true},
        // What an older version left: its fixed copies, and saves' temporaries of random letters.
        {"Score.xml.part", true},
        {"take.wav.part", true},
        {"Users.inf.xYzAbC", true},
        {"T1U01A01.cav.aBcDeF", true},
        // Copies a person made, and names of other programs.
        {"Users.inf.backup", false},
        {"registry.ini.backup", false},
        {"T2U01L01.Con.before", false},
        {"T1U01A01.Cav.copy01", false},
        {"Users.inf.BACKUP", false},
        {"Users.inf.Backup", false},
        {"Users.inf.BackUp", false},
        {"T1U01A01.Cav.myCopy", false},
        {"T1U01A01.Cav.000000", false},
        {"Users.inf.old", false},
        {"notes.Backup", false},
        {"photo.jpeg.xYzAbC", false},
        {"Users.inf.AbCdE", false},
        {"Users.inf.AbCdEfG", false},
        {"Users.inf.Ab-dEf", false},
        {"learner.ndf.part", false},
        {"Score.xml.part~", false},
        {"Users.inf~quenda", false},
        {"Users.inf~quenda.partial", false},
        {".Cav.AbCdEf", false},
    };
    QStringList kept;
    for (const auto& n : names) {
        EXPECT_EQ(Platform::isLeftoverName(n.name), n.leftover) << n.name;
        writeFile(QStringLiteral("prog/Res/default/") + n.name, "x");
        if (!n.leftover)
            kept << n.name;
    }
    // Not a backup's content, either way.
    const QStringList backedUp = Records::BackupFileList(res() + "default", true);
    for (const auto& n : names)
        EXPECT_EQ(backedUp.contains(n.name), !n.leftover && QString(n.name) != ".Cav.AbCdEf") << n.name;
    QByteArray ndf = ndfEntry("T1U01A01.Cav", "answers") + ndfEntry("T1U01A01.Cav~quenda.QwErTy", "half a save")
                     + ndfEntry("sub\\Users.inf.xYzAbC", "half a list");
    const QString backup = writeFile("old.ndf", ndf);
    QFile f(backup);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const Records::NdfScan scan = Records::ScanNdf(f);
    ASSERT_TRUE(scan.problem.isEmpty()) << scan.problem.toStdString();
    const QString restored = dir() + "restored";
    ASSERT_TRUE(Records::RestoreBackup(backup, scan, restored, true).ok);
    EXPECT_EQ(Records::BackupFileList(restored, true), QStringList({"T1U01A01.Cav"}));

    Module1::SetUserFolderOption();
    kept.sort();
    QStringList now = filesIn(res() + "default");
    now.sort();
    EXPECT_EQ(now, kept);
}

// A restore cut short is ended by the next start, which tells her once, in words, how it left her
// folder: finished (it holds the backup's files), put back as it was before the restore, or not done
// at all (killed, or ended by a signal, while its files were being prepared: her folder was never
// changed). The start after says nothing more. The words name her as she is shown, never a path or a
// file's name. A note an older version wrote "done" does not say which way it ended: nothing is said.
TEST_F(LeftoversTest, ARestoreCutShortIsToldOnceByTheStartThatEndsIt)
{
    using Platform::JournaledMovesDetail::Step;
    const QString learner = QString::fromUtf8("\u0645\u0631\u064A\u0645"); // her name as stored (Arabic yeh)
    const QString shown = QString::fromUtf8("\u0645\u0631\u06CC\u0645");   // and as she reads it
    const QString folder = res() + learner;
    const QString backup = writeFile("maryam.ndf", ndfEntry("a.txt", "a from the backup") + ndfEntry("b.txt", "b from the backup")
                                                       + ndfEntry("Pronounce\\w.wav", "w from the backup"));
    const QMap<QString, QByteArray> mine{{"a.txt", "her a"}, {"keep.txt", "her own notes"}, {"Sub/U01.var", "her answers"}};
    const QMap<QString, QByteArray> theBackup{
        {"a.txt", "a from the backup"}, {"b.txt", "b from the backup"}, {"Pronounce/w.wav", "w from the backup"}};
    enum Said { Finished, PutBack, NotDone, Nothing };
    // What each outcome must say, and the others must not.
    const QMap<Said, QStringList> words{{Finished, {"has now been finished", "holds the files of the backup"}},
                                        {PutBack, {"could not be finished", "put back as it was before the restore"}},
                                        {NotDone, {"not done", "as it was before the restore"}}};
    const QString step = "step:";
    // Her three files go aside (moves 0 to 2), then the backup's three move in (3 to 5); where
    // moving them in fails, her files come back (moves 4 to 6).
    const struct {
        const char* what;
        QString at;
        bool failPlacing;     ///< in the killed run, no file of the backup can be moved into her folder
        bool failAtNextStart; ///< nor at the next start
        bool olderNote;       ///< its note then as an older version wrote it
        Said said;
    } cases[] = {
        {"killed once its moves were noted", step + QString::number(int(Step::Noted)), false, false, false, Finished},
        {"killed half way through its moves", "move:2", false, false, false, Finished},
        {"killed with her folder whole, its note not yet gone", step + QString::number(int(Step::DoneNoted)), false, false,
         false, Finished},
        {"killed half way, a move then failing at the next start", "move:2", false, true, false, PutBack},
        {"killed while putting her folder back after a failed move", "move:5", true, false, false, PutBack},
        {"killed once her folder was put back, its note not yet gone", step + QString::number(int(Step::DoneNoted)), true,
         false, false, PutBack},
        {"killed while its files were prepared", "staging", false, false, false, NotDone},
        {"ended by SIGTERM while its files were prepared", "signal:" + QString::number(SIGTERM), false, false, false, NotDone},
        {"ended by SIGHUP while its files were prepared", "signal:" + QString::number(SIGHUP), false, false, false, NotDone},
        {"ended by SIGINT while its files were prepared", "signal:" + QString::number(SIGINT), false, false, false, NotDone},
        {"killed with her folder whole, its note an older version's", step + QString::number(int(Step::DoneNoted)), false,
         false, true, Nothing},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(folder).removeRecursively();
        for (auto it = mine.cbegin(); it != mine.cend(); ++it)
            writeFile("prog/Res/" + learner + "/" + it.key(), it.value());
        QMap<QString, QString> what{{"QUENDA_KILL_WHAT", "restore"},
                                    {"QUENDA_KILL_AT", c.at},
                                    {"QUENDA_KILL_BACKUP", backup},
                                    {"QUENDA_KILL_FOLDER", folder},
                                    {"QUENDA_KILL_REPLACE_ALL", "1"}};
        if (c.failPlacing)
            what.insert("QUENDA_KILL_FAIL_PLACING", "1");
        ASSERT_TRUE(runKilledChild(what, c.at.startsWith("signal:")));
        const QStringList notes = QDir(res()).entryList({"." + learner + ".moves.*.json"}, QDir::Files | QDir::Hidden);
        ASSERT_EQ(notes.size(), 1) << "the cut-short restore's note";
        if (c.olderNote) {
            QFile note(res() + notes.first());
            ASSERT_TRUE(note.open(QIODevice::ReadOnly));
            QJsonObject o = QJsonDocument::fromJson(note.readAll()).object();
            note.close();
            ASSERT_EQ(o.value("state").toString(), "done");
            ASSERT_TRUE(o.contains("ended")) << "a note of this version says which way it ended";
            o.remove("ended");
            ASSERT_TRUE(note.open(QIODevice::WriteOnly | QIODevice::Truncate));
            note.write(QJsonDocument(o).toJson());
            note.close();
        }

        messages.clear();
        if (c.failAtNextStart)
            Platform::JournaledMovesDetail::moveFunction() = [](const QString& from, const QString& to) {
                return !from.contains(".restore~quenda.") && Platform::JournaledMovesDetail::renameFile(from, to);
            };
        Module1::SetUserFolderOption(); // the next start
        Platform::JournaledMovesDetail::moveFunction() = {};
        const QMap<QString, QByteArray> left = c.said == Finished || c.said == Nothing ? theBackup : mine;
        EXPECT_EQ(filesBelow(folder), left);
        EXPECT_EQ(QDir(res()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name),
                  (QStringList{"default", learner}))
            << "the restore is ended: its note and working folders are gone";
        if (c.said == Nothing) {
            EXPECT_TRUE(messages.isEmpty()) << messages.join(" | ").toStdString();
        } else {
            ASSERT_EQ(messages.size(), 1) << messages.join(" | ").toStdString();
            const QString& text = messages.first();
            SCOPED_TRACE(text.toStdString());
            EXPECT_TRUE(text.contains("\"" + shown + "\"")) << "she is named as she reads her name";
            for (auto it = words.cbegin(); it != words.cend(); ++it)
                for (const QString& w : it.value())
                    EXPECT_EQ(text.contains(w), it.key() == c.said || (c.said == PutBack && w == "as it was before the restore"))
                        << w.toStdString();
            for (const QString& path : {dir(), QString("/"), QString("Res"), QString(".json"), QString(".ndf"),
                                        QString("maryam"), QString("moves"), QString("~quenda")})
                EXPECT_FALSE(text.contains(path)) << "no path, no file's name: " << path.toStdString();
        }

        messages.clear();
        Module1::SetUserFolderOption(); // the start after
        EXPECT_TRUE(messages.isEmpty()) << "said once: " << messages.join(" | ").toStdString();
        EXPECT_EQ(filesBelow(folder), left);
    }
}

namespace {

/// Every entry below `folder` (hidden ones too; a folder as "name/", a link as itself, never
/// followed) with the bytes of each plain file: what a start could write, remove or make there.
QMap<QString, QByteArray> entriesBelow(const QString& folder)
{
    QMap<QString, QByteArray> out = filesBelow(folder);
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info(path);
        if (info.isSymLink())
            out.insert(QDir(folder).relativeFilePath(path), "<link to " + info.symLinkTarget().toUtf8() + ">");
        else if (info.isDir())
            out.insert(QDir(folder).relativeFilePath(path) + "/", "<folder>");
    }
    return out;
}

} // namespace

// A start whose current learner's folder is in the middle of a restore that start does not end
// (still running in another copy, another machine user's, or one no start may finish) writes
// nothing into that folder: no score template comes into it, nothing in it changes, names or bytes;
// nor does a copy of the missing templates. Once the restore is ended, the same start finishes it and
// gives her the template the backup lacks.
TEST_F(LeftoversTest, AStartWritesNothingIntoTheCurrentLearnersFolderInTheMiddleOfARestore)
{
    using Platform::JournaledMovesDetail::Step;
    programState().EditionNumber = 24; // a book that keeps scores: a start gives a learner without one the template
    writeFile("prog/res/xml/Score.xml", "the template");
    programState().CurrentUser = "Sara";
    const QString backup = writeFile("sara.ndf", ndfEntry("a.txt", "a from the backup") + ndfEntry("b.txt", "b from the backup"));
    const QString folder = res() + "Sara";
    const int other = otherOwner();
    enum Hold { Running, Others, Unfinishable };
    const struct {
        const char* what;
        Hold hold;
    } cases[] = {
        {"her restore, still running in another copy", Running},
        {"her restore, which no start may finish (its stage is now a link)", Unfinishable},
        {"another machine user's restore", Others},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.hold == Others && other < 0)
            GTEST_SKIP() << "handing files to another machine user needs root";
        removeEntry(folder);
        removeEntry(dir() + "elsewhere");
        writeFile("prog/Res/Sara/a.txt", "her a");
        writeFile("prog/Res/Sara/Score.xml", "her score");
        // Killed with her files aside: her folder is empty, its score document missing.
        ASSERT_TRUE(runKilledChild({{"QUENDA_KILL_WHAT", "restore"},
                                    {"QUENDA_KILL_AT", "step:" + QString::number(int(Step::AsideMoved))},
                                    {"QUENDA_KILL_BACKUP", backup},
                                    {"QUENDA_KILL_FOLDER", folder},
                                    {"QUENDA_KILL_REPLACE_ALL", "1"}}));
        const QStringList notes = QDir(res()).entryList({".Sara.moves.*.json"}, QDir::Files | QDir::Hidden);
        const QStringList stages = QDir(res()).entryList({".Sara.restore~quenda.*"}, QDir::Dirs | QDir::Hidden);
        ASSERT_EQ(notes.size(), 1);
        ASSERT_EQ(stages.size(), 1);
        const QString note = res() + notes.first();
        const QString stage = res() + stages.first();
        std::unique_ptr<Platform::LockFile> running;
        QStringList handedOver;
        if (c.hold == Running) {
            // The copy that runs it holds the note's lock.
            running = std::make_unique<Platform::LockFile>(note + ".lock");
            running->setStaleLockTime(0);
            ASSERT_TRUE(running->tryLock(0));
        } else if (c.hold == Others) {
            // Her note, its lock and working folders are another user's, who may write both folders.
            for (const QString& name : QDir(res()).entryList({".Sara.*"}, QDir::AllEntries | QDir::Hidden))
                handedOver << res() + name;
            for (const QString& path : handedOver)
                ASSERT_EQ(QProcess::execute("chown", {"-R", QString::number(other), path}), 0);
            for (const QString& shared : {res(), folder})
                ::chmod(QFile::encodeName(shared).constData(), 0777);
        } else {
            ASSERT_TRUE(QDir().rename(stage, dir() + "elsewhere"));
            ASSERT_TRUE(QFile::link(dir() + "elsewhere", stage));
        }
        ASSERT_TRUE(Platform::hasUnfinishedMoves(folder)) << "her folder is in the middle of a restore";
        const QMap<QString, QByteArray> before = entriesBelow(folder);
        ASSERT_FALSE(before.contains("Score.xml")) << "her score document is aside";

        Module1::SetUserFolderOption(); // a start with her the current learner
        EXPECT_EQ(entriesBelow(folder), before) << "nothing written into her folder, nothing in it changed";
        const Records::TemplateCopy copy = Records::CopyMissingTemplates("Sara", Records::AllLearnerTemplates());
        EXPECT_TRUE(copy.copied.isEmpty());
        EXPECT_FALSE(copy.error.isEmpty()) << "refused, in words";
        EXPECT_EQ(entriesBelow(folder), before) << "nor by a copy of the missing templates";

        // The restore ended, the same start finishes it and gives her the template the backup lacks.
        if (c.hold == Running) {
            running.reset();
        } else if (c.hold == Others) {
            for (const QString& path : handedOver)
                ASSERT_EQ(QProcess::execute("chown", {"-R", "0", path}), 0);
        } else {
            ASSERT_TRUE(QFile::remove(stage));
            ASSERT_TRUE(QDir().rename(dir() + "elsewhere", stage));
        }
        Module1::SetUserFolderOption();
        EXPECT_EQ(filesBelow(folder), (QMap<QString, QByteArray>{{"a.txt", "a from the backup"},
                                                                 {"b.txt", "b from the backup"},
                                                                 {"Score.xml", "the template"}}));
        EXPECT_FALSE(Platform::hasUnfinishedMoves(folder));
    }
}
