// The books' score templates lie in "Res/xml/", inside the learners' folder other machine users may
// write. A new learner's score documents come from there through the shared-folder layer on every
// road that gives them (a learner of the list made, an account made, a learner made current):
// another user's link, at the templates' folder or at one template, is never followed, a pipe is
// never opened, and what was left out is said in words naming no path. What is copied is saved as
// the learner's own file: the user's umask, never the template's mode.
#include "LearnerFolderTest.h"
#include "MachineUser.h"
#include "PlantedAtName.h"

#include "core/LearnerFolder.h"
#include "core/Services.h"
#include "platform/SharedFolder.h"
#include "records/LearnerList.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>

#include <functional>

#include <sys/stat.h>
#include <unistd.h>

using namespace Records;

namespace {

class SharedTemplatesTest : public LearnerFolderTest {
protected:
    void SetUp() override
    {
        LearnerFolderTest::SetUp();
        Platform::addSharedFolder(res());
        m_mask = ::umask(022);
    }
    void TearDown() override
    {
        ::umask(m_mask);
        Platform::clearSharedFolders();
        LearnerFolderTest::TearDown();
    }
    /// A link at `path` to `target` that the machine user "nobody" made.
    void plantOthersLink(const QString& target, const QString& path)
    {
        ASSERT_TRUE(QFile::link(target, path)) << path.toStdString();
        ASSERT_EQ(::lchown(QFile::encodeName(path).constData(), uid_t(nobodyUid()), gid_t(-1)), 0);
    }
    /// A root-only file (0600) outside "Res/", and a private folder of such templates.
    void makeCanaries()
    {
        for (const char* file : {"private/secret.xml", "private/xml/Book1.xml", "private/xml/Book2.xml"}) {
            writeFile(file, "root only canary");
            ::chmod(QFile::encodeName(dir() + file).constData(), 0600);
        }
        ::chmod(QFile::encodeName(dir() + "private").constData(), 0700);
    }
    static mode_t modeOf(const QString& path)
    {
        struct stat st {};
        return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
    }
    mode_t m_mask = 0;
};

/// A road that gives a new learner her score documents, and what it told.
struct Road {
    const char* name;
    std::function<QStringList(const QString& learner)> give;
};

const std::vector<Road>& roads()
{
    static const std::vector<Road> all = {
        {"a learner of the list made",
         [](const QString& learner) {
             EXPECT_TRUE(MakeLearnerFolder(learner));
             const TemplateCopy copy = CopyMissingTemplates(learner, AllLearnerTemplates());
             EXPECT_TRUE(copy.ok()) << copy.error.toStdString();
             return copy.leftAlone;
         }},
        {"an account made (its templates named)",
         [](const QString& learner) {
             EXPECT_TRUE(MakeLearnerFolder(learner));
             const TemplateCopy copy = CopyMissingTemplates(
                 learner, {{"book1.xml", "Book1.xml"}, {"Book2.xml", "Book2.xml"}, {"Book3.xml", "Book3.xml"},
                           {"Book4.xml", "Book4.xml"}});
             EXPECT_TRUE(copy.ok()) << copy.error.toStdString();
             return copy.leftAlone;
         }},
        {"a learner made current",
         [](const QString& learner) {
             QStringList told;
             const auto before = Services::hooks().plainMessageBox;
             Services::hooks().plainMessageBox = [&told](const QString& text) { told.append(text); };
             ProgramState& s = programState();
             s.PackNumber = 11; // a pack whose books keep scores
             s.CurrentUser = learner;
             EXPECT_TRUE(Module1::MakeCurrentLearnerFolder());
             s.CurrentUser = DefaultLearner;
             s.PackNumber = 2;
             Services::hooks().plainMessageBox = before;
             return told;
         }},
    };
    return all;
}

} // namespace

// Another user's link at one template (to a root-only file) and a pipe at another: the plain
// templates are given with the umask's mode; the link's target reaches her folder on no road, the
// pipe holds nothing, and she is told which score documents she lacks and why.
TEST_F(SharedTemplatesTest, ALinkOrPipeAtATemplateIsLeftAloneAndSaid)
{
    if (nobodyUid() < 0)
        GTEST_SKIP() << "another machine user's link needs root and the user \"nobody\"";
    makeCanaries();
    writeFile("prog/Res/xml/Book1.xml", "<Book1/>");
    writeFile("prog/Res/xml/Book2.xml", "<Book2/>");
    // The installation's own templates are private to it: her copies are hers, by her umask.
    ::chmod(QFile::encodeName(res() + "xml/Book1.xml").constData(), 0600);
    ::chmod(QFile::encodeName(res() + "xml/Book2.xml").constData(), 0664);
    plantOthersLink(dir() + "private/secret.xml", res() + "xml/Book3.xml");
    ASSERT_EQ(::mkfifo(QFile::encodeName(res() + "xml/Book4.xml").constData(), 0666), 0);

    int n = 0;
    for (const Road& road : roads()) {
        SCOPED_TRACE(road.name);
        const QString learner = QStringLiteral("Sara%1").arg(++n);
        QStringList told;
        {
            PipeWatch watch({res() + "xml/Book4.xml"});
            told = road.give(learner);
            EXPECT_FALSE(watch.blocked()) << "the copy waited on the pipe";
        }
        const QString folder = res() + learner + u'/';
        EXPECT_EQ(filesBelow(folder), (QMap<QString, QByteArray>{{"Book1.xml", "<Book1/>"}, {"Book2.xml", "<Book2/>"}}));
        for (const char* file : {"Book1.xml", "Book2.xml"})
            EXPECT_EQ(modeOf(folder + file), mode_t(0644)) << file << ": the umask's mode, not the template's";
        ASSERT_EQ(told.size(), 2) << told.join('\n').toStdString();
        EXPECT_TRUE(told[0].contains("\"Book3.xml\"") && told[0].contains("a link another user of this computer made"))
            << told[0].toStdString();
        EXPECT_TRUE(told[1].contains("\"Book4.xml\"") && told[1].contains("not a plain file")) << told[1].toStdString();
        for (const QString& sentence : told) {
            EXPECT_TRUE(sentence.contains(learner)) << "names the learner: " << sentence.toStdString();
            EXPECT_FALSE(sentence.contains(dir())) << "names no path: " << sentence.toStdString();
        }
    }
    EXPECT_EQ(QFileInfo(res() + "xml/Book4.xml").isFile(), false) << "the pipe is still a pipe, never replaced";
}

// Another user's link at the templates' folder itself, to a folder of root-only files: nothing of it
// reaches her folder on any road, and she is told, once, that no score document was given to her.
TEST_F(SharedTemplatesTest, AnotherUsersLinkAtTheTemplatesFolderGivesNothingAndIsSaid)
{
    if (nobodyUid() < 0)
        GTEST_SKIP() << "another machine user's link needs root and the user \"nobody\"";
    makeCanaries();
    plantOthersLink(dir() + "private/xml", res() + "xml");

    int n = 0;
    for (const Road& road : roads()) {
        SCOPED_TRACE(road.name);
        const QString learner = QStringLiteral("Sara%1").arg(++n);
        const QStringList told = road.give(learner);
        EXPECT_TRUE(filesBelow(res() + learner).isEmpty()) << "no byte of the link's target";
        ASSERT_EQ(told.size(), 1) << told.join('\n').toStdString();
        EXPECT_TRUE(told[0].contains("No score document") && told[0].contains("a link another user of this computer made"))
            << told[0].toStdString();
        EXPECT_FALSE(told[0].contains(dir())) << told[0].toStdString();
    }
}

// The installation's own link at a template (or her own) stays the way to it: given, nothing said.
TEST_F(SharedTemplatesTest, TheInstallationsOwnLinkAtATemplateIsFollowed)
{
    writeFile("elsewhere/Book1.xml", "<Book1/>");
    ASSERT_TRUE(QDir().mkpath(res() + "xml"));
    ASSERT_TRUE(QFile::link(dir() + "elsewhere/Book1.xml", res() + "xml/Book1.xml"));
    for (const Road& road : roads()) {
        SCOPED_TRACE(road.name);
        const QString learner = QStringLiteral("Mina");
        Platform::removeFolderTree(res() + learner);
        EXPECT_TRUE(road.give(learner).isEmpty());
        EXPECT_EQ(filesBelow(res() + learner), (QMap<QString, QByteArray>{{"Book1.xml", "<Book1/>"}}));
    }
}

// Her folder stands already, and another user put things at her documents' names in it: a link to a
// root-only file outside, a link to a path where nothing stands, a pipe. On every road the plain
// document is given, nothing is written through a link or into the pipe, each plant stays as it
// stood, and she is told, in words naming no path, which documents she lacks and why. The account
// made into a folder found standing copies nothing, and says the same of the names it finds so.
TEST_F(SharedTemplatesTest, AnotherUsersLinkOrPipeAtADocumentsNameInHerFolderIsLeftAloneAndSaid)
{
    if (nobodyUid() < 0)
        GTEST_SKIP() << "another machine user's link needs root and the user \"nobody\"";
    for (const char* book : {"Book1.xml", "Book2.xml", "Book3.xml", "Book4.xml"})
        writeFile(QStringLiteral("prog/Res/xml/") + book, QByteArray("<") + book + "/>");
    const Canary canary = Canary::make(dir() + "secret.xml", "root only canary");
    const struct Plant {
        const char* document;
        Planted what;
        const char* said;
    } plants[] = {
        {"Book1.xml", Planted::LinkToCanary, "a link another user of this computer made"},
        {"Book2.xml", Planted::LinkToNothing, "a link another user of this computer made"},
        {"Book3.xml", Planted::Pipe, "not a plain file"},
    };
    std::vector<Road> all = roads();
    all.push_back({"an account made into her folder found standing", [](const QString& learner) {
                       return ScoreDocumentsLeftAlone(learner, {{"book1.xml", "Book1.xml"}, {"Book2.xml", "Book2.xml"},
                                                                {"Book3.xml", "Book3.xml"}, {"Book4.xml", "Book4.xml"}});
                   }});
    int n = 0;
    for (const Road& road : all) {
        SCOPED_TRACE(road.name);
        const QString learner = QStringLiteral("Sara%1").arg(++n);
        const QString folder = res() + learner + u'/';
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString nowhere = dir() + QStringLiteral("nothing%1.xml").arg(n);
        for (const Plant& p : plants)
            ASSERT_TRUE(plantAt(p.what, folder + p.document, uid_t(nobodyUid()),
                                p.what == Planted::LinkToCanary ? canary.path : nowhere));
        QStringList told;
        {
            PipeWatch watch({folder + "Book3.xml"});
            told = road.give(learner);
            EXPECT_FALSE(watch.blocked()) << "the copy waited on the pipe";
        }
        EXPECT_EQ(canary.change(), QString());
        EXPECT_FALSE(QFileInfo::exists(nowhere) || QFileInfo(nowhere).isSymLink()) << "nothing made at the link's target";
        for (const Plant& p : plants) {
            struct stat st {};
            const QByteArray at = QFile::encodeName(folder + p.document);
            EXPECT_TRUE(::lstat(at.constData(), &st) == 0
                        && (p.what == Planted::Pipe ? S_ISFIFO(st.st_mode) : S_ISLNK(st.st_mode) && st.st_uid == uid_t(nobodyUid())))
                << p.document << ": the plant stands as it stood";
        }
        const bool copies = QString::fromLatin1(road.name).indexOf("found standing") < 0;
        EXPECT_EQ(QFileInfo(folder + "Book4.xml").isFile(), copies) << "the plain document given where the road gives it";
        ASSERT_EQ(told.size(), 3) << told.join('\n').toStdString();
        for (int i = 0; i < 3; ++i) {
            EXPECT_TRUE(told[i].contains(QStringLiteral("\"%1\"").arg(plants[i].document)) && told[i].contains(plants[i].said)
                        && told[i].contains("left alone") && told[i].contains(learner))
                << told[i].toStdString();
            EXPECT_FALSE(told[i].contains(dir())) << "names no path: " << told[i].toStdString();
        }
    }
}
