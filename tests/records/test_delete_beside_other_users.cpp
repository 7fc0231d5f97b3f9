// Delete in an installation shared by several users of the computer: a learner's folder another
// user made (under another umask, so the group may not write it) gives up none of her files to the
// user who deletes her. Whether anything of hers can go is decided before anything changes: she stays
// on the list, with her password, her folder under her name as it was, and the words say whose
// folder it is and who may change it. Only what was removed is said removed.
#include "LearnerFolderTest.h"
#include "MachineUser.h"

#include "core/ProgramState.h"
#include "core/Services.h"
#include "platform/PeResources.h"
#include "platform/SharedFolder.h"
#include "records/LearnerList.h"
#include "records/LearnerPasswords.h"
#include "records/windows/FormUser.h"
#include "records/windows/LearnerGuard.h"

#include "controls/Button.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMap>
#include <QListWidget>
#include <QPointer>
#include <QTimer>
#include <QtEndian>
#include <QtTest/QTest>

#include <array>
#include <vector>

#include <pwd.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

using namespace Records;

namespace {

/// The access list in the form the kernel keeps it ("system.posix_acl_access"): tag, permission
/// bits, id (tags 1 owner, 2 a named user, 4 owning group, 0x10 mask, 0x20 everyone else).
QByteArray accessList(const std::vector<std::array<quint32, 3>>& entries)
{
    QByteArray bytes(4, '\0');
    qToLittleEndian<quint32>(2, bytes.data());
    for (const auto& [tag, perm, id] : entries) {
        char entry[8];
        qToLittleEndian<quint16>(quint16(tag), entry);
        qToLittleEndian<quint16>(quint16(perm), entry + 2);
        qToLittleEndian<quint32>(id, entry + 4);
        bytes.append(entry, 8);
    }
    return bytes;
}

QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

/// A machine user with no account and a group of her own, the only one she is in: the one who
/// deletes. The learners' folder is shared with her group (2775), as the README shares it.
class DeleteBesideOtherUsersTest : public LearnerFolderTest {
protected:
    void SetUp() override
    {
        LearnerFolderTest::SetUp();
        Platform::addSharedFolder(res());
    }
    void TearDown() override
    {
        Platform::clearSharedFolders();
        for (const QString& f : {res() + "Sara", res() + "Sara/Pronounce", res() + "Sara [deleted]",
                                 res() + "Sara [deleted]/Pronounce"})
            ::chmod(QFile::encodeName(f).constData(), 0755);
        LearnerFolderTest::TearDown();
    }
    /// Sets up the share for `him` (uid and group alike) and returns false when this run cannot.
    bool share(uid_t* him)
    {
        if (::geteuid() != 0)
            return false;
        uid_t other = 47113;
        while (::getpwuid(other) || runsAProcess(other))
            ++other;
        *him = other;
        // Every folder on the way to the learners' folder may be passed through by him.
        for (const QString& folder : {dir(), dir() + "prog"})
            ::chmod(QFile::encodeName(folder).constData(), 0755);
        for (QString up = QFileInfo(QDir::cleanPath(dir())).absolutePath(); up.size() > 1; up = QFileInfo(up).absolutePath()) {
            struct stat st {};
            if (::stat(QFile::encodeName(up).constData(), &st) == 0 && !(st.st_mode & S_IXOTH))
                return false;
        }
        const QByteArray r = QFile::encodeName(QDir::cleanPath(res()));
        return ::chown(r.constData(), 0, other) == 0 && ::chmod(r.constData(), 02775) == 0;
    }
    /// Her folder as another user (root, here) made it: her work, her recordings, mode `mode`.
    void makeHerFolder(mode_t mode, uid_t him, bool foreign = false)
    {
        QDir(res() + "Sara").removeRecursively();
        QDir(res() + "Sara [deleted]").removeRecursively();
        writeFile("prog/Res/Sara/Intro.xml", "<Intro/>");
        writeFile("prog/Res/Sara/T0U01W01.Cav", "her answers");
        writeFile("prog/Res/Sara/Pronounce/s.wav", "her sound");
        if (foreign)
            writeFile("prog/Res/Sara/notes.txt", "her own notes");
        for (const QString& folder : {res() + "Sara", res() + "Sara/Pronounce"}) {
            ASSERT_EQ(::chown(QFile::encodeName(folder).constData(), 0, him), 0);
            ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), mode), 0);
        }
    }
};

// RemoveLearnerFolder run by him, for each state of her folder: what the system lets him remove
// decides what happens, never the program's own guess. A folder he may not write is not touched; a
// folder that lets only each file's owner remove it gives up nothing and stays under her name;
// an access list that lets him write it lets her go; a sub-folder he may not write leaves its files,
// named, and only those.
TEST_F(DeleteBesideOtherUsersTest, WhatHeMayRemoveDecidesWhatADeleteDoes)
{
    uid_t him = 0;
    if (!share(&him))
        GTEST_SKIP() << "another machine user deleting needs root (and folders above the test's that he may pass)";
    enum Outcome { Untouched = 0, Gone = 1, Partly = 2 };
    const struct Case {
        const char* what;
        mode_t mode;
        bool grantHim = false;       ///< an access list gives him write on her folder
        mode_t pronounceMode = 0;    ///< the "Pronounce" folder's own mode, where it differs
        Outcome outcome;
        const char* why = "";        ///< words the refusal must hold
    } cases[] = {
        {"made under umask 022 (2755)", 02755, false, 0, Untouched, "only that user may remove files from it"},
        {"read-only for everyone (0555)", 0555, false, 0, Untouched, "only that user may remove files from it"},
        {"each file only its owner's (sticky, 3777)", 03777, false, 0, Untouched, "sticky"},
        {"shared with the group (2775)", 02775, false, 0, Gone},
        {"2755 with an access list that lets him write", 02755, true, 0, Gone},
        {"2775, her recordings' folder 2755", 02775, false, 02755, Partly},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        makeHerFolder(c.mode, him);
        if (c.pronounceMode)
            ASSERT_EQ(::chmod(QFile::encodeName(res() + "Sara/Pronounce").constData(), c.pronounceMode), 0);
        if (c.grantHim) {
            // Her folders' group is not his: only the access list lets him write them.
            const QByteArray acl = accessList({{1, 7, 0xFFFFFFFF}, {2, 7, him}, {4, 5, 0xFFFFFFFF}, {0x10, 7, 0xFFFFFFFF},
                                               {0x20, 5, 0xFFFFFFFF}});
            for (const QString& folder : {res() + "Sara", res() + "Sara/Pronounce"}) {
                ASSERT_EQ(::chown(QFile::encodeName(folder).constData(), 0, 0), 0);
                if (::setxattr(QFile::encodeName(folder).constData(), "system.posix_acl_access", acl.constData(),
                               size_t(acl.size()), 0)
                    != 0)
                    GTEST_SKIP() << "this file system keeps no access lists";
            }
        }
        const QMap<QString, QByteArray> before = filesBelow(res() + "Sara");
        int pipeFds[2];
        ASSERT_EQ(::pipe(pipeFds), 0);
        const int ran = asMachineUser(him, him, [&] {
            ::close(pipeFds[0]);
            const QString refusal = LearnerFolderUnchangeable("Sara");
            const FolderRemoval r = RemoveLearnerFolder("Sara");
            const QStringList said{r.removed ? "removed" : "stays", r.unchangeable ? "unchanged" : "changed", r.problem,
                                   refusal, r.notRemoved.join('|'), r.keptAside};
            const QByteArray text = said.join('\n').toUtf8();
            return ::write(pipeFds[1], text.constData(), size_t(text.size())) == text.size() ? 0 : 1;
        });
        ::close(pipeFds[1]);
        QByteArray text;
        char buf[4096];
        for (ssize_t n; (n = ::read(pipeFds[0], buf, sizeof buf)) > 0;)
            text.append(buf, int(n));
        ::close(pipeFds[0]);
        ASSERT_EQ(ran, 0) << "not run as the other user";
        const QStringList said = QString::fromUtf8(text).split('\n');
        ASSERT_EQ(said.size(), 6) << text.toStdString();
        switch (c.outcome) {
        case Untouched:
            EXPECT_EQ(said[0], "stays");
            EXPECT_EQ(said[1], "unchanged");
            EXPECT_TRUE(said[2].contains(c.why)) << said[2].toStdString();
            EXPECT_FALSE(said[2].contains(dir())) << "no path";
            EXPECT_EQ(filesBelow(res() + "Sara"), before) << "nothing of hers removed";
            EXPECT_FALSE(QFileInfo::exists(res() + "Sara [deleted]")) << "her folder never left her name";
            if (c.mode != 03777) {
                // Known before anything is asked: the window refuses with these words.
                EXPECT_EQ(said[3], said[2]);
                EXPECT_TRUE(said[2].contains("another user of this computer")) << said[2].toStdString();
            }
            break;
        case Gone:
            EXPECT_EQ(said[0], "removed") << said[2].toStdString();
            EXPECT_EQ(said[3], "") << "nothing refused before";
            EXPECT_FALSE(QFileInfo::exists(res() + "Sara"));
            EXPECT_FALSE(QFileInfo::exists(res() + "Sara [deleted]"));
            break;
        case Partly:
            EXPECT_EQ(said[0], "removed");
            EXPECT_EQ(said[4], "Pronounce/s.wav") << "named: the one file that could not be removed";
            EXPECT_EQ(said[5], res() + "Sara [deleted]");
            EXPECT_EQ(filesBelow(res() + "Sara [deleted]"), (QMap<QString, QByteArray>{{"Pronounce/s.wav", "her sound"}}));
            EXPECT_FALSE(QFileInfo::exists(res() + "Sara"));
            break;
        }
    }
}

// The window's road: he chooses her in the list and presses Delete. Her folder another user's,
// 2755: he is told, before any question, that she was not deleted and why (whose folder it is, who
// may change it), and she stays on the list with her password, her folder as it was. Her running
// copy still finds her folder.
TEST_F(DeleteBesideOtherUsersTest, ADeleteThatCanRemoveNoneOfHerWorkKeepsHerListedWithHerPassword)
{
    uid_t him = 0;
    if (!share(&him))
        GTEST_SKIP() << "another machine user deleting needs root (and folders above the test's that he may pass)";
    ProgramState& s = programState();
    s.MediaFolder = dir() + "prog/";
    s.TempFolder = dir() + "tmp/";
    QDir().mkpath(s.TempFolder);
    ::chmod(QFile::encodeName(s.TempFolder).constData(), 0777);
    s.ResourceDllName = "Lindmoor32.dll";
    s.ResourceDllHandle = Platform::loadResourceLibrary(QUENDA_BINARY_DIR "/demo/resources/Lindmoor32.dll");
    writeFile("prog/Res/Users.inf", "Sara\r\n");
    makeHerFolder(02755, him);
    ASSERT_TRUE(Lock::SaveUserPassword("Sara", "sesame"));
    for (const QString& f : {res() + "Users.inf", Lock::PasswordStorePath(), res() + "Sara/" + GuardMarkName})
        ASSERT_EQ(::chmod(QFile::encodeName(f).constData(), 0664), 0);
    const QMap<QString, QByteArray> before = filesBelow(res() + "Sara");
    const QByteArray store = fileBytes(Lock::PasswordStorePath());
    ASSERT_FALSE(store.isEmpty());

    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    const int ran = asMachineUser(him, him, [&] {
        ::close(pipeFds[0]);
        QStringList shown;
        Services::hooks().showMessageForm = [&shown](const QString& text, int16_t, bool, int16_t, const QString&) -> int16_t {
            shown.append(text);
            return 1;
        };
        Services::hooks().plainMessageBox = [&shown](const QString& text) { shown.append(text); };
        bool asked = false;
        // Were her password asked, it is given (her right password: nothing else stands in the way).
        QTimer watch;
        watch.setInterval(10);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* q = qobject_cast<LearnerPasswordQuestion*>(top); q && q->isVisible()) {
                    asked = true;
                    q->TextPassword->setText("sesame");
                    q->accept();
                }
        });
        watch.start();
        {
            FormUser f;
            f.show();
            for (int row = 0; row < f.ListUsers->count(); ++row)
                if (f.ListUsers->item(row)->text() == "Sara")
                    f.ListUsers->setCurrentRow(row);
            Button* b = f.MyButtons[1];
            QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(b->width() / 2, b->height() / 2));
        }
        const QByteArray text = ((asked ? "asked" : "not asked") + QStringLiteral("\n") + shown.join("\n---\n")).toUtf8();
        return ::write(pipeFds[1], text.constData(), size_t(text.size())) == text.size() ? 0 : 1;
    });
    ::close(pipeFds[1]);
    QByteArray text;
    char buf[4096];
    for (ssize_t n; (n = ::read(pipeFds[0], buf, sizeof buf)) > 0;)
        text.append(buf, int(n));
    ::close(pipeFds[0]);
    Platform::freeResourceLibrary(s.ResourceDllHandle);
    s.ResourceDllHandle = 0;
    ASSERT_EQ(ran, 0) << "not run as the other user";
    const QString told = QString::fromUtf8(text);
    const QString asked = told.section('\n', 0, 0);
    const QStringList shown = told.section('\n', 1).split("\n---\n");

    EXPECT_EQ(fileBytes(res() + "Users.inf"), "Sara\r\n") << "she stays on the list";
    EXPECT_EQ(fileBytes(Lock::PasswordStorePath()), store) << "her password stays";
    EXPECT_EQ(Lock::CheckUserPassword("Sara", "sesame"), Lock::PasswordCheck::Match);
    EXPECT_EQ(filesBelow(res() + "Sara"), before) << "her folder as it was, under her name";
    EXPECT_FALSE(QFileInfo::exists(res() + "Sara [deleted]"));
    EXPECT_EQ(asked, "not asked") << "what cannot be done is refused before her password is asked";
    ASSERT_EQ(shown.size(), 1) << told.toStdString();
    const QString said = shown.first();
    EXPECT_TRUE(said.startsWith("Learner \"Sara\" was not deleted")) << said.toStdString();
    EXPECT_TRUE(said.contains("she stays on the list, with her password")) << said.toStdString();
    EXPECT_TRUE(said.contains("belongs to another user of this computer")) << said.toStdString();
    EXPECT_TRUE(said.contains("only that user may remove files from it")) << said.toStdString();
    EXPECT_FALSE(said.contains("was deleted,")) << said.toStdString();
    EXPECT_FALSE(said.contains(dir())) << "no path";
}

} // namespace
