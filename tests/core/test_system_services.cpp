/*
 * Checks the helpers through which the program asks the system about versions, files, ini values,
 * drives, the registry and the network connection. Several of them answer by return value and fill
 * the caller's variable only on success, so the tests load it with "unchanged" and look whether
 * that survived. Drive tests first install a fake provider, which the helpers then consult; file
 * and ini tests use real files in the test's folder; the connection test compares with the machine
 * it runs on.
 */
#include "TestEnv.h"
#include "core/ProgramState.h"
#include "core/SystemServices.h"
#include "platform/Drives.h"

#include <QDir>
#include <QNetworkInterface>

using namespace Module1;

class SystemServicesTest : public QuendaTest {};

TEST_F(SystemServicesTest, VersionComparison)
{
    struct Case { const char* a; const char* b; int want; };
    // Parts compare as numbers, not as text: 12 is above 9, "00" equals "0", and 70000 against
    // 69999 needs more than 16 bits. A part that is no number counts as 0, so "9.x.1" equals
    // "9.0.1".
    const Case cases[] = {{"9.0.2980.0", "9.0.0.0", 1}, {"6.4.9.1121", "9.0.0.0", -1},
                          {"9.00.0.0", "9.0.0.0", 0},    {"12.0.7601.17514", "9.0.0.0", 1},
                          {"9.0.0.0.", "9.0.0.0", 0},    {"9.x.1", "9.0.1", 0},
                          {"10.0.0.70000", "10.0.0.69999", 1}, {"", "", 0}};
    for (const Case& c : cases) {
        // These are copies because the comparison changes its arguments: both end with a dot
        // afterwards, even the empty ones.
        QString a = c.a, b = c.b;
        EXPECT_EQ(FileVersionCompare(a, b), c.want) << c.a << " vs " << c.b;
        EXPECT_TRUE(a.endsWith('.'));
        EXPECT_TRUE(b.endsWith('.'));
    }
}

TEST_F(SystemServicesTest, FileAndFolderRules)
{
    const QString file = writeFile("Content/Page.Con", "x");
    QDir().mkpath(dir() + "Empty");
    struct Case { QString path; bool file; bool folder; };
    const Case cases[] = {
        {file, true, false},
        {"\"" + file + "\"", true, false},               // quotes removed
        {"  " + file + "  ", true, false},               // trimmed
        {file + "\\", true, false},                      // one trailing backslash removed
        {dir() + "content\\PAGE.con", true, false},      // any case, backslashes
        {dir() + "Content", false, true},                // a folder is not a file
        {dir() + "Empty", false, true},                  // an empty folder exists
        {dir() + "Missing", false, false},
        {"", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(basCommon::FileExists(c.path), c.file) << c.path.toStdString();
        EXPECT_EQ(basCommon::FolderExists(c.path), c.folder) << c.path.toStdString();
    }
    // AddBackslash works in place: it drops the blanks at the end, keeps those in front and adds
    // "/", unless the path already ends with a backslash.
    QString p = "  /a/b  ";
    basCommon::AddBackslash(p);
    EXPECT_EQ(p, "  /a/b/");
    p = "/a/b\\";
    basCommon::AddBackslash(p);
    EXPECT_EQ(p, "/a/b\\");
    EXPECT_EQ(basCommon::StripQuotes(" \"x y\" "), "x y");
    // An empty path becomes the root folder, not an empty text.
    EXPECT_EQ(Utils::QualifyPath(""), "/");
    EXPECT_EQ(Utils::QualifyPath("/a"), "/a/");
}

TEST_F(SystemServicesTest, IniValuesAsWindowsReturnsThem)
{
    const QString ini = writeFile("x.ini", "[S]\r\ntrail=value   \r\nlong=" + QByteArray(300, 'a') + "\r\n");
    EXPECT_EQ(basCommon::ReadIniValue(ini, "s", "TRAIL"), "value");
    // Of the 300 letters in the file only the first 254 come back.
    EXPECT_EQ(basCommon::ReadIniValue(ini, "S", "long"), QString(254, 'a'));
    // A missing key, a missing file and a folder all read as empty, so a caller can't tell them
    // from a value that is empty.
    EXPECT_EQ(basCommon::ReadIniValue(ini, "S", "none"), "");
    EXPECT_EQ(basCommon::ReadIniValue(dir() + "missing.ini", "S", "trail"), "");
    EXPECT_EQ(basCommon::ReadIniValue(dir(), "S", "trail"), ""); // a folder, not a file
    // The cache sees a change made on disk.
    writeFile("x.ini", "[S]\r\ntrail=changed and longer\r\n");
    EXPECT_EQ(basCommon::ReadIniValue(ini, "S", "trail"), "changed and longer");
}

TEST_F(SystemServicesTest, DrivesByLabel)
{
    using Platform::DriveInfo;
    using Platform::DriveType;
    auto fake = std::make_unique<Platform::FakeDriveProvider>(QList<DriveInfo>{
        {"/", "LINDMOOR3", DriveType::Fixed},           // a hard disk with the label never matches
        {"/media/cd0/", "", DriveType::CdRom},          // no disc
        {"/media/cd1/", "Lindmoor3 Disc1", DriveType::CdRom},
        {"/media/cd2/", "XLINDMOOR3", DriveType::CdRom},
        {"/media/cd3/", "lindmoor3", DriveType::CdRom},
    });
    // The provider is shared by the whole program and moved from here, so a fake has to be fully
    // set up before it is handed over.
    Platform::setDriveProvider(std::move(fake));
    struct Case { const char* label; bool prefix; bool found; const char* root; };
    // The order of the drives decides. By prefix, "LINDMOOR3" passes the hard disk and the empty
    // drive and stops at cd1, "Lindmoor3 Disc1", although cd3 matches in full; by whole label it
    // passes cd1 and cd2 and stops at cd3. Case is ignored both ways.
    const Case cases[] = {
        {"LINDMOOR3", true, true, "/media/cd1/"},
        {"LINDMOOR3", false, true, "/media/cd3/"},
        {"lindmoor3 disc1", false, true, "/media/cd1/"},
        {"", true, true, "/media/cd0/"},    // an empty label matches the first CD-ROM
        {"MOOR3", true, false, "unchanged"}, // only the beginning counts
        {"NONE", false, false, "unchanged"},
    };
    for (const Case& c : cases) {
        QString root = "unchanged";
        const bool found = c.prefix ? basCommon::FindDriveByLabelPrefix(c.label, root)
                                    : basCommon::FindDriveByLabel(c.label, root);
        EXPECT_EQ(found, c.found) << c.label;
        EXPECT_EQ(root, QString(c.root)) << c.label;
    }
    Platform::setDriveProvider(std::make_unique<Platform::FakeDriveProvider>());
    QString root = "unchanged";
    EXPECT_FALSE(basCommon::FindDriveByLabelPrefix("X", root)); // no drives at all
    EXPECT_EQ(root, "unchanged");
}

TEST_F(SystemServicesTest, FreeSpaceInWholeMegabytes)
{
    auto fake = std::make_unique<Platform::FakeDriveProvider>();
    // One byte short of 6 MB: the remainder is dropped, so the answer is 5, where rounding would
    // give 6.
    fake->setFreeBytes(5 * 1048576LL + 1048575);
    Platform::setDriveProvider(std::move(fake));
    EXPECT_EQ(basCommon::GetDiskFreeSpace("/"), 5);
}

TEST_F(SystemServicesTest, RegistryStrings)
{
    HKEY key = 0;
    EXPECT_FALSE(RegOpenKeyPath(HKEY_CURRENT_USER, "SoftWare\\Nothing", key));
    EXPECT_FALSE(RegCreateKeyPath(HKEY_CURRENT_USER, "", "x", key));
    // The two parts join into SoftWare\Lindmoor32\Sub, and the key between is made on the way: it
    // is opened as the parent further down.
    ASSERT_TRUE(RegCreateKeyPath(HKEY_CURRENT_USER, "SoftWare\\Lindmoor32", "\\Sub", key));
    EXPECT_TRUE(RegSetString(key, "Empty", ""));
    QString text = "unchanged";
    // An empty value is still a value: the query succeeds and clears the text, while a missing
    // name fails and leaves the text alone. Names match in any case.
    EXPECT_TRUE(RegQueryString(key, "EMPTY", text));
    EXPECT_EQ(text, "");
    text = "unchanged";
    EXPECT_FALSE(RegQueryString(key, "Missing", text));
    EXPECT_EQ(text, "unchanged");
    EXPECT_FALSE(RegSetString(0, "x", "y"));
    EXPECT_TRUE(RegCloseKeyHandle(key));

    HKEY parent = 0;
    ASSERT_TRUE(RegOpenKeyPath(HKEY_CURRENT_USER, "software\\lindmoor32", parent));
    QString name;
    // Unlike the calls above, this one answers 0 for success and something else once the index is
    // past the last subkey.
    EXPECT_EQ(RegEnumSubKey(parent, 0, name), 0);
    EXPECT_EQ(name, "Sub");
    EXPECT_NE(RegEnumSubKey(parent, 1, name), 0);
    RegCloseKeyHandle(parent);
}

// The connection is asked of the system without the network library; the answer is the one that
// library gives: the first interface that is up and running, not the loopback, with an address.
TEST_F(SystemServicesTest, ConnectionStateAgreesWithTheNetworkLibrary)
{
    QString want;
    for (const QNetworkInterface& i : QNetworkInterface::allInterfaces()) {
        const auto f = i.flags();
        if ((f & QNetworkInterface::IsUp) && (f & QNetworkInterface::IsRunning) && !(f & QNetworkInterface::IsLoopBack)
            && !i.addressEntries().isEmpty()) {
            want = i.name();
            break;
        }
    }
    // Neither start value is a possible answer. Without a connection the flags are still written,
    // as 0, but the name is left as it was.
    int32_t flags = -1;
    QString name = "unchanged";
    EXPECT_EQ(Internet::GetConnectionState(flags, name), !want.isEmpty());
    EXPECT_EQ(flags, want.isEmpty() ? 0 : 2);
    EXPECT_EQ(name, want.isEmpty() ? QString("unchanged") : want);
}
