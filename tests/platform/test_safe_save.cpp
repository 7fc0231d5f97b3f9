// Saves that leave the old file or the whole new one: a full disk and a failure between the
// renames of a set of files; the permissions a saved file gets.
#include "FullDisk.h"
#include "TestEnv.h"

#include "platform/SafeSave.h"
#include "platform/SafeSave_p.h"

#include <QDir>
#include <QFile>
#include <cstdio>
#include <functional>
#include <sys/stat.h>

using namespace Platform;

namespace {

// Gives the tests a view of the folder's content and takes the rename hook away after each of
// them.
class SafeSaveTest : public QuendaTest {
protected:
    // A missing file gives a marker text, so it cannot pass for an empty one.
    QByteArray read(const QString& name)
    {
        QFile f(dir() + name);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    // Lists every plain file by name, so a forgotten temporary file makes a comparison fail.
    QStringList files() { return QDir(dir()).entryList(QDir::Files); }
    void TearDown() override
    {
        // The hook outlives the test that set it and refers to that test's local variables.
        // Clearing it here also covers a test that an ASSERT ended early.
        SafeSaveDetail::setRenameFunction({});
        QuendaTest::TearDown();
    }
};

TEST_F(SafeSaveTest, AFullDiskLeavesTheOldFileWholeAndSaysWhy)
{
    writeFile("a.txt", "old");
    QString error;
    {
        // 1000 bytes do not fit into 64. a.txt tries this with a file to protect, b.txt with none,
        // and the second call also leaves out the error pointer.
        FullDisk full(64);
        EXPECT_FALSE(writeFileAtomically(dir() + "a.txt", QByteArray(1000, 'n'), &error));
        EXPECT_FALSE(writeFileAtomically(dir() + "b.txt", QByteArray(1000, 'n')));
    }
    EXPECT_TRUE(error.contains("full")) << error.toStdString();
    EXPECT_EQ(read("a.txt"), "old");
    EXPECT_EQ(files(), QStringList{"a.txt"}) << "no cut-off file, no temporary one";
    ASSERT_TRUE(writeFileAtomically(dir() + "a.txt", QByteArray(1000, 'n')));
    EXPECT_EQ(read("a.txt"), QByteArray(1000, 'n'));
}

TEST_F(SafeSaveTest, ASetIsReplacedWholeOrNotAtAll)
{
    writeFile("one", "old 1");
    // "one" exists and "two" does not, so undoing a failed set means putting the first back and
    // leaving no trace of the second.
    const QList<FileContent> set{{dir() + "one", "new 1"}, {dir() + "two", "new 2"}};
    struct Case {
        const char* name;
        int failingRename; // 0: none
        rlim_t diskBytes;  // 0: no limit
    } cases[] = {
        {"the second rename fails", 2, 0},
        {"the first rename fails", 1, 0},
        {"the disk is full", 0, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int renames = 0;
        // Counts the renames from 1, so a failingRename of 0 never matches. With 2, the first
        // rename really happens before the failure and has to be undone; renames after the failing
        // one work again.
        SafeSaveDetail::setRenameFunction([&](const QString& from, const QString& to, QString* why) {
            if (++renames == c.failingRename) {
                *why = "injected";
                return false;
            }
            return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
        });
        QString error;
        // The shortage has to last for the call and end before the files are read, so the object
        // lives in this branch only. Three bytes are too few even for "new 1", which has five.
        if (c.diskBytes) {
            FullDisk full(c.diskBytes);
            EXPECT_FALSE(replaceFilesTogether(set, &error));
        } else {
            EXPECT_FALSE(replaceFilesTogether(set, &error));
        }
        EXPECT_FALSE(error.isEmpty());
        EXPECT_EQ(read("one"), "old 1");
        EXPECT_EQ(files(), QStringList{"one"}) << "the file that was not there is not there either";
    }
    // The last hook refers to a counter that ended with the loop, so it has to go before the next
    // save.
    SafeSaveDetail::setRenameFunction({});
    ASSERT_TRUE(replaceFilesTogether(set));
    EXPECT_EQ(read("one"), "new 1");
    EXPECT_EQ(read("two"), "new 2");
    EXPECT_EQ(files(), (QStringList{"one", "two"}));
}

} // namespace

TEST_F(SafeSaveTest, ANewFileGetsWhatTheUmaskGivesAndAReplacedOneKeepsItsMode)
{
    // Each way of saving, for a file it makes and one it replaces.
    const struct {
        const char* way;
        std::function<bool(const QString&, const QByteArray&)> save;
    } ways[] = {
        {"writeFileAtomically", [](const QString& path, const QByteArray& bytes) { return writeFileAtomically(path, bytes); }},
        {"AtomicFileWriter", [](const QString& path, const QByteArray& bytes) {
             // The && chain keeps the order open, write, commit and stops at the first failure, so
             // nothing is committed after a failed write.
             AtomicFileWriter w(path);
             return w.open() && w.write(bytes) && w.commit();
         }},
        {"replaceFilesTogether", [](const QString& path, const QByteArray& bytes) {
             return replaceFilesTogether({{path, bytes}, {path + ".second", bytes}});
         }},
    };
    // A new file gets 0666 without the bits of the umask: 002 gives 0664 and 022 gives 0644. A
    // replaced file keeps its mode whatever the umask is, even a read-only 0444.
    const struct {
        mode_t umask;
        int existing; // -1: no file before the save
        mode_t expected;
    } cases[] = {
        {077, -1, 0600},   // answers and recordings of a private account are hers alone
        {002, -1, 0664},   // a group that shares the files keeps its write
        {022, -1, 0644},
        {077, 0640, 0640}, // a file that was there keeps its own
        {000, 0600, 0600},
        {022, 0444, 0444},
    };
    for (const auto& way : ways) {
        for (const auto& c : cases) {
            // The numbers are printed in decimal, so umask 077 shows as 63 in a failure message.
            SCOPED_TRACE(std::string(way.way) + " umask " + std::to_string(c.umask) + " existing "
                         + std::to_string(c.existing));
            const QString path = dir() + "answers.var";
            // Both files go before each round, or a mode left by the round before would be kept
            // and hide the effect of the umask.
            QFile::remove(path);
            QFile::remove(path + ".second");
            if (c.existing >= 0) {
                writeFile("answers.var", "old");
                ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode_t(c.existing)), 0);
            }
            // The umask belongs to the whole process. It is changed for the save alone and put
            // back before the ASSERT, which could leave the test early.
            const mode_t old = ::umask(c.umask);
            const bool saved = way.save(path, "new");
            ::umask(old);
            ASSERT_TRUE(saved);
            EXPECT_EQ(read("answers.var"), "new");
            struct stat st {};
            ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
            // st_mode also holds the file type; the mask leaves only the permission bits.
            EXPECT_EQ(st.st_mode & 07777, c.expected);
        }
    }
}
