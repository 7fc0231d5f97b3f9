/*
 * Checks three path helpers against tables of input and expected result. The resolvePath tests
 * first write real files under dir(), since the expected spelling is the one on disk; the other
 * two helpers are given bare strings and need no fixture.
 */
#include "TestEnv.h"
#include "platform/PathResolver.h"

#include <QDir>

using namespace Platform;

class PathResolverTest : public QuendaTest {};

TEST_F(PathResolverTest, FindsFilesWhateverTheCaseOfEachPart)
{
    writeFile("Res/Pic/U01A01.JPG", "x");
    writeFile("Res/dll/Lindmoor32.dll", "x");
    struct Case { QString in; QString want; };
    // Backslashes count as separators, and a trailing slash survives.
    const Case cases[] = {
        {dir() + "res/PIC/u01a01.jpg", dir() + "Res/Pic/U01A01.JPG"},
        {dir() + "RES\\Dll\\LINDMOOR32.DLL", dir() + "Res/dll/Lindmoor32.dll"},
        {dir() + "Res/Pic/U01A01.JPG", dir() + "Res/Pic/U01A01.JPG"},
        // A missing tail is kept as typed, under the real spelling of what exists.
        {dir() + "res/pic/New/File.txt", dir() + "Res/Pic/New/File.txt"},
        {dir() + "res/pic/", dir() + "Res/Pic/"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(resolvePath(c.in), c.want) << c.in.toStdString();
}

TEST_F(PathResolverTest, SeesFilesAddedAfterTheFolderWasCached)
{
    writeFile("Data/a.txt", "x");
    // This lookup must come before B.txt is written, so that the folder has already been searched
    // once without it.
    EXPECT_EQ(resolvePath(dir() + "data/A.TXT"), dir() + "Data/a.txt");
    writeFile("Data/B.txt", "x");
    EXPECT_EQ(resolvePath(dir() + "DATA/b.TXT"), dir() + "Data/B.txt");
}

TEST(PathComponent, OnlySingleSafeNames)
{
    struct Case { QString name; bool ok; };
    // Only exactly "." and ".." are refused, so "..a" passes. The NUL is joined as a QChar because
    // a plain literal would end there.
    const Case cases[] = {{"default", true}, {"Ali Reza", true}, {QString::fromUtf8("علی"), true},
                          {"", false}, {".", false}, {"..", false}, {"a/b", false}, {"a\\b", false},
                          {QString("a") + QChar(0) + "b", false}, {"tab\there", false}, {"..a", true}};
    for (const Case& c : cases)
        EXPECT_EQ(isSinglePathComponent(c.name), c.ok) << c.name.toStdString();
}

TEST(FolderWithSlash, EndsInOneSlashAndLeavesAnEmptyFolderEmpty)
{
    // An empty folder gaining a slash would become "/", the root.
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"", ""}, {"a", "a/"}, {"a/", "a/"}, {"C:\\Books\\", "C:/Books/"}, {"/media/cd", "/media/cd/"}, {"/", "/"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(folderWithSlash(c.in), QString(c.out)) << c.in;
}
