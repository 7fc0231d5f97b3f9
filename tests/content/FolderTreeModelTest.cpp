// The folder chooser's tree: the folders below a root as a person picks among them, listed through the
// shared-folder layer when a node opens. A stick or a "Res/" everyone writes to may hold another
// user's link to a folder of root's: the tree never shows it, nor what lies behind it.
#include "MachineUser.h"
#include "TestEnv.h"

#include "content/FolderTreeModel.h"
#include "content/FormChooseDir.h"
#include "core/ProgramState.h"
#include "platform/Drives.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <QTreeView>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool linkAs(const QString& target, const QString& at, int uid = -1)
{
    const QByteArray where = QFile::encodeName(at);
    if (::symlink(QFile::encodeName(target).constData(), where.constData()) != 0)
        return false;
    if (uid < 0)
        return true;
    const passwd* user = ::getpwuid(uid_t(uid));
    return user && ::lchown(where.constData(), user->pw_uid, user->pw_gid) == 0;
}

/// The names a node shows once opened, in order.
QStringList shownBelow(FolderTree::Model& model, const QModelIndex& parent = {})
{
    if (model.canFetchMore(parent))
        model.fetchMore(parent);
    QStringList names;
    for (int row = 0; row < model.rowCount(parent); ++row)
        names << model.index(row, 0, parent).data().toString();
    return names;
}

/// Every folder the tree can show, each node opened, as paths relative to the root.
void walkAll(FolderTree::Model& model, const QModelIndex& parent, const QString& above, QStringList* seen)
{
    shownBelow(model, parent);
    for (int row = 0; row < model.rowCount(parent); ++row) {
        const QModelIndex child = model.index(row, 0, parent);
        const QString path = above + child.data().toString();
        *seen << path;
        walkAll(model, child, path + u'/', seen);
    }
}

} // namespace

class FolderTreeModelTest : public QuendaTest {
protected:
    void SetUp() override
    {
        QuendaTest::SetUp();
        root = dir() + "stick/";
        for (const char* folder : {"Alpha/one", "beta", "Gamma", ".hidden/kept", "open/real"})
            ASSERT_TRUE(QDir().mkpath(root + folder));
        writeFile("stick/notes.txt", "a file, not a folder");
        writeFile("stick/beta/only-a-file.txt", "");
        ASSERT_TRUE(QDir().mkpath(dir() + "elsewhere/inner"));
        ASSERT_TRUE(linkAs(dir() + "elsewhere", root + "mylink"));
        ASSERT_TRUE(linkAs(root + "notes.txt", root + "filelink"));
        ASSERT_TRUE(linkAs(dir() + "nothing-here", root + "gone"));
        // A folder everyone may write, as a shared stick's folder is; root's own link in it is trusted.
        ASSERT_EQ(::chmod(QFile::encodeName(root + "open").constData(), 01777), 0);
        ASSERT_TRUE(linkAs(dir() + "elsewhere", root + "open/mine"));
    }

    QString root;
};

TEST_F(FolderTreeModelTest, ShowsTheFoldersAndFolderLinksInReadingOrderAndNothingElse)
{
    FolderTree::Model model;
    model.setRootFolder(root);
    EXPECT_EQ(model.rootFolder(), QDir::cleanPath(root));
    // Case aside, as the file system view showed them; no file, no link to a file or to nothing, no
    // hidden folder.
    EXPECT_EQ(shownBelow(model), (QStringList{"Alpha", "beta", "Gamma", "mylink", "open"}));

    const QModelIndex link = model.indexOf(root + "mylink");
    ASSERT_TRUE(link.isValid());
    EXPECT_EQ(shownBelow(model, link), QStringList{"inner"}) << "the user's own link opens as the folder it names";
    EXPECT_EQ(model.folderPath(model.indexOf(root + "mylink/inner")), root + "mylink/inner");
    EXPECT_EQ(shownBelow(model, model.indexOf(root + "open")), (QStringList{"mine", "real"}));

    // A folder holding only a file loses its arrow once opened; one not opened yet keeps it.
    const QModelIndex beta = model.indexOf(root + "beta");
    ASSERT_TRUE(beta.isValid());
    const QModelIndex gamma = model.indexOf(root + "Gamma");
    EXPECT_TRUE(model.hasChildren(gamma));
    EXPECT_EQ(model.rowCount(gamma), 0) << "listed only when it opens";
    EXPECT_EQ(shownBelow(model, beta), QStringList());
    EXPECT_FALSE(model.hasChildren(beta));
}

TEST_F(FolderTreeModelTest, FindsAFolderOnlyWhereTheTreeShowsIt)
{
    struct Case {
        QString path;
        QString found; // "" when the tree has no node for it
    };
    const Case cases[] = {
        {root + "Alpha/one", root + "Alpha/one"},
        {root + "Alpha/one/", root + "Alpha/one"},
        {root + "Alpha//one", root + "Alpha/one"},
        {root + "mylink/inner", root + "mylink/inner"},
        {root + "open/mine/inner", root + "open/mine/inner"},
        {root + ".hidden/kept", ""},
        {root + "notes.txt", ""},
        {root + "filelink", ""},
        {root + "Alpha/missing", ""},
        {root + "alpha/one", ""}, // names are the file system's, case and all
        {root, ""},               // the root itself is no node
        {dir() + "elsewhere/inner", ""},
    };
    for (const Case& c : cases) {
        FolderTree::Model model;
        model.setRootFolder(root);
        const QModelIndex at = model.indexOf(c.path);
        EXPECT_EQ(at.isValid() ? model.folderPath(at) : QString(), c.found) << c.path.toStdString();
    }
    FolderTree::Model whole;
    whole.setRootFolder("/");
    EXPECT_EQ(whole.folderPath(whole.indexOf(root + "Alpha/one")), root + "Alpha/one");
    EXPECT_EQ(whole.folderPath(QModelIndex()), "/");
}

TEST_F(FolderTreeModelTest, AnotherUsersLinkInAFolderEveryoneWritesIsNoFolder)
{
    const int nobody = nobodyUid();
    if (nobody < 0)
        GTEST_SKIP() << "links of another machine user need root and the user \"nobody\"";
    // Root's folder, closed to everyone else, with a name inside it no one else may learn.
    const QString secret = dir() + "secret/";
    ASSERT_TRUE(QDir().mkpath(secret + "inside"));
    ASSERT_EQ(::chmod(QFile::encodeName(secret).constData(), 0700), 0);
    ASSERT_TRUE(linkAs(secret, root + "open/theirs", nobody));
    // Her link in a folder everyone writes that she owns herself is the folder owner's: followed.
    const QString hers = root + "hers/";
    ASSERT_TRUE(QDir().mkpath(hers));
    const passwd* user = ::getpwuid(uid_t(nobody));
    ASSERT_TRUE(user);
    ASSERT_EQ(::chown(QFile::encodeName(hers).constData(), user->pw_uid, user->pw_gid), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(hers).constData(), 01777), 0);
    ASSERT_TRUE(linkAs(dir() + "elsewhere", hers + "shelf", nobody));

    FolderTree::Model model;
    model.setRootFolder(root);
    EXPECT_EQ(shownBelow(model, model.indexOf(root + "open")), (QStringList{"mine", "real"}));
    EXPECT_EQ(shownBelow(model, model.indexOf(root + "hers")), QStringList{"shelf"});
    EXPECT_FALSE(model.indexOf(root + "open/theirs").isValid());
    EXPECT_FALSE(model.indexOf(root + "open/theirs/inside").isValid());

    FolderTree::Model walked;
    walked.setRootFolder(root);
    QStringList seen;
    walkAll(walked, {}, QString(), &seen);
    EXPECT_EQ(seen.filter("theirs"), QStringList());
    EXPECT_EQ(seen.filter("inside"), QStringList()) << "a name behind her link reached the tree";
    EXPECT_TRUE(seen.contains("hers/shelf/inner"));
}

TEST_F(FolderTreeModelTest, TheChooserShowsTheTreeAndOpensAtTheFolderItIsHanded)
{
    Platform::setDriveProvider(std::make_unique<Platform::FakeDriveProvider>(QList<Platform::DriveInfo>{
        {root, "STICK", Platform::DriveType::Removable}}));
    struct Case {
        QString handed;
        QString selected;
    };
    const Case cases[] = {
        {root + "mylink/inner", root + "mylink/inner"},
        {root + "Gamma", root + "Gamma"},
        {root + ".hidden/kept", QDir::cleanPath(root)}, // not shown: the stick's root stays selected
        {root + "notes.txt", QDir::cleanPath(root)},
    };
    for (const Case& c : cases) {
        programState().ChooseDirPath = c.handed;
        FormChooseDir f;
        f.show();
        EXPECT_EQ(f.selectedDrive(), root);
        EXPECT_EQ(f.selectedFolder(), c.selected) << c.handed.toStdString();
        QTest::keyClick(f.Dir1, Qt::Key_Return);
        EXPECT_EQ(f.result(), QDialog::Accepted) << "Enter in the tree takes the folder";
        EXPECT_EQ(programState().ChooseDirPath, c.selected);
    }
    programState().ChooseDirPath = root + "Alpha/one";
    FormChooseDir f;
    f.show();
    QTest::qWait(20);
    const QModelIndex alpha = f.Dir1->model()->index(0, 0);
    EXPECT_EQ(alpha.data().toString(), "Alpha");
    EXPECT_TRUE(f.Dir1->isExpanded(alpha)) << "the way to the handed folder is open";
    EXPECT_EQ(f.Dir1->model()->rowCount(), 5);
    const QString folder = QStringLiteral(QUENDA_BINARY_DIR "/screenshots/");
    QDir().mkpath(folder);
    EXPECT_TRUE(f.grab().save(folder + "choose-dir-tree.png"));
}
