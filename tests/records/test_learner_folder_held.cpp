// The learner list's steps on her folder (taking back the templates a failed add copied in, asking
// whether the folder already holds work) act on held folders: another user's link at her folder's
// name, or inside it, is never followed, while her own link leads on as ever.
#include "LearnerFolderTest.h"
#include "MachineUser.h"

#include "platform/SharedFolder.h"
#include "records/LearnerList.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

using namespace Records;

namespace {

class LearnerFolderHeldTest : public LearnerFolderTest {
protected:
    void TearDown() override
    {
        Platform::clearSharedFolders();
        LearnerFolderTest::TearDown();
    }
};

TEST_F(LearnerFolderHeldTest, AnotherUsersLinkAtOrInHerFolderIsNeitherWorkNorEmptied)
{
    const int nobody = nobodyUid();
    enum class Place {
        HerFolderIsTheLink, ///< "ali" itself is a link to a folder elsewhere holding "ali.XML"
        LinkInHerFolder,    ///< "ali" is a real folder holding only a link "ali.XML" to a file elsewhere
    };
    const struct {
        const char* what;
        Place place;
        bool others;     ///< the link is nobody's (else the running user's own)
        bool work;       ///< LearnerFolderHoldsWork's answer
        bool targetKept; ///< the file the link leads to is still there after UndoTemplateCopy
    } cases[] = {
        {"her own link in her folder's place", Place::HerFolderIsTheLink, false, true, false},
        {"another user's link in her folder's place", Place::HerFolderIsTheLink, true, false, true},
        {"her own link to a file in her folder", Place::LinkInHerFolder, false, true, true},
        {"another user's link to a file in her folder", Place::LinkInHerFolder, true, false, true},
    };
    QStringList skipped;
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.others && nobody < 0) {
            skipped << c.what;
            continue;
        }
        const QString name = QStringLiteral("ali%1").arg(++n);
        const QString elsewhere = dir() + QStringLiteral("elsewhere%1/").arg(n);
        ASSERT_TRUE(QDir().mkpath(elsewhere));
        const QString herFolder = res() + name;
        const QString file = name + ".XML";
        QString linkPath, target;
        if (c.place == Place::HerFolderIsTheLink) {
            writeFile(QDir(dir()).relativeFilePath(elsewhere + file), "theirs");
            linkPath = herFolder;
            target = elsewhere + file;
            ASSERT_EQ(::symlink(QFile::encodeName(elsewhere).constData(), QFile::encodeName(linkPath).constData()), 0);
        } else {
            writeFile(QDir(dir()).relativeFilePath(elsewhere + "target.XML"), "theirs");
            ASSERT_TRUE(QDir().mkpath(herFolder));
            linkPath = herFolder + u'/' + file;
            target = elsewhere + "target.XML";
            ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(linkPath).constData()), 0);
        }
        if (c.others)
            ASSERT_EQ(::lchown(QFile::encodeName(linkPath).constData(), uid_t(nobody), gid_t(-1)), 0);
        Platform::addSharedFolder(res());
        ASSERT_EQ(LearnerFolderPath(name), herFolder);

        EXPECT_EQ(LearnerFolderHoldsWork(name), c.work);
        TemplateCopy copy;
        copy.copied = {herFolder + u'/' + file};
        UndoTemplateCopy(copy);
        EXPECT_EQ(QFileInfo::exists(target), c.targetKept);
        struct stat st {};
        if (c.others && c.place == Place::HerFolderIsTheLink)
            EXPECT_EQ(::lstat(QFile::encodeName(linkPath).constData(), &st), 0) << "another user's link stays as it is";
        Platform::clearSharedFolders();
    }
    if (!skipped.isEmpty())
        GTEST_SKIP() << "not checked (needs root and the user \"nobody\"): " << skipped.join(", ").toStdString();
}

} // namespace
