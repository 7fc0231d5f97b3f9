// Saves that leave the old file or the whole new one: a full disk and a failure between the
// renames of a set of files.
#include "FullDisk.h"
#include "TestEnv.h"

#include "platform/SafeSave.h"
#include "platform/SafeSave_p.h"

#include <QDir>
#include <QFile>
#include <cstdio>

using namespace Platform;

namespace {

class SafeSaveTest : public QuendaTest {
protected:
    QByteArray read(const QString& name)
    {
        QFile f(dir() + name);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    QStringList files() { return QDir(dir()).entryList(QDir::Files); }
    void TearDown() override
    {
        SafeSaveDetail::setRenameFunction({});
        QuendaTest::TearDown();
    }
};

TEST_F(SafeSaveTest, AFullDiskLeavesTheOldFileWholeAndSaysWhy)
{
    writeFile("a.txt", "old");
    QString error;
    {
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
        SafeSaveDetail::setRenameFunction([&](const QString& from, const QString& to, QString* why) {
            if (++renames == c.failingRename) {
                *why = "injected";
                return false;
            }
            return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
        });
        QString error;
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
    SafeSaveDetail::setRenameFunction({});
    ASSERT_TRUE(replaceFilesTogether(set));
    EXPECT_EQ(read("one"), "new 1");
    EXPECT_EQ(read("two"), "new 2");
    EXPECT_EQ(files(), (QStringList{"one", "two"}));
}

} // namespace
