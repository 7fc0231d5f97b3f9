/*
 * Checks how options and program properties are saved and read back through Lock and Module1, over
 * a user file, an installation file and, in portable mode, a single ini file. Most tests write ini
 * texts into the test folder, set a new Platform::Registry over them and compare what the reads
 * return. ResourceDllName selects the key for options, while edition and pack select the key for
 * properties, so these must be set before a read or save. Later tests cover disc folders of copied
 * or moved installations, saves that fail and damaged files.
 */
#include "FullDisk.h"
#include "TestEnv.h"
#include "core/DiscCopy.h"
#include "core/Options.h"
#include "core/ProgramState.h"
#include "platform/IniFile.h"
#include "platform/Registry.h"

#include <QDir>
#include <QFile>

using Platform::RegRoot;

class OptionsTest : public QuendaTest {
protected:
    void SetUp() override
    {
        QuendaTest::SetUp();
        programState().ResourceDllName = "Lindmoor32.dll";
        programState().EditionNumber = 10;
        // Edition 10 with pack 2 gives the property key 102 that many ini texts below spell out. A
        // test that sets another pack needs the matching key, such as 106 for pack 6.
        programState().PackNumber = 2;
    }
    // Writes straight to the user's store, bypassing Lock, so that a test can plant strings such
    // as "yes" or "True " with a trailing blank.
    void setRaw(const QString& option, const QString& value)
    {
        auto& r = Platform::registry();
        r.createKey(RegRoot::CurrentUser, "SoftWare\\Lindmoor32");
        r.setValue(RegRoot::CurrentUser, "SoftWare\\Lindmoor32", option, value);
    }
};

TEST_F(OptionsTest, FlagsReadTrueOnlyForTrueInAnyCase)
{
    struct Case { const char* stored; bool flag; };
    const Case cases[] = {{"True", true}, {"true", true}, {"TRUE", true}, {"1", false}, {"yes", false},
                          {"", false}, {"True ", false}, {"False", false}};
    for (const Case& c : cases) {
        // Stored as "WMP" and read as "wmp", so each case also shows that the option's name
        // ignores case. The value ignores case too but must otherwise match exactly: "True " with
        // its blank reads false.
        setRaw("WMP", c.stored);
        EXPECT_EQ(Lock::GetOptionFlag("wmp"), c.flag) << c.stored;
    }
    // An option that was never written reads as false or as an empty string, with no separate sign
    // that it is absent.
    EXPECT_FALSE(Lock::GetOptionFlag("NeverWritten"));
    EXPECT_EQ(Lock::GetOptionValue("NeverWritten"), "");
}

TEST_F(OptionsTest, InvertedOptionsAreOnByDefault)
{
    for (const char* o : {"Transition", "OptionBlackBack", "OptionPagePreview", "InternetOnStartup",
                          "PlayRolePlayAudio", "ShowHelp"}) {
        EXPECT_TRUE(Lock::IsInvertedOption(o)) << o;
        EXPECT_TRUE(Lock::IsInvertedOption(QString(o).toLower())) << o;
        EXPECT_TRUE(Lock::IsFeatureOn(o)) << o;
        // For these options a stored True means off. With nothing stored the flag reads false and
        // the feature is on; saving true turns it off.
        Lock::SaveOptionFlag(o, true);
        EXPECT_FALSE(Lock::IsFeatureOn(o)) << o;
    }
    EXPECT_FALSE(Lock::IsInvertedOption("WMP"));
}

TEST_F(OptionsTest, WritesAreSeenAtOnceAndNamesIgnoreCase)
{
    Lock::SaveOptionValue("SRVErsion", "Recognizer A");
    EXPECT_EQ(Lock::GetOptionValue("SRVersion"), "Recognizer A");
    Lock::SaveOptionFlag("CheckCaseSensitive", true);
    EXPECT_EQ(Lock::GetOptionValue("checkcasesensitive"), "True");
    EXPECT_EQ(Platform::registry().value(RegRoot::CurrentUser, "SoftWare\\Lindmoor32", "CheckCaseSensitive"),
              QStringLiteral("True"));
    // A store read back from its file holds the same.
    Platform::setRegistry(std::make_unique<Platform::Registry>(dir() + "user/registry.ini", dir() + "m.ini"));
    // The store was replaced by a new object, so the value can only come from the file and not
    // from memory.
    EXPECT_TRUE(Lock::GetOptionFlag("CheckCaseSensitive"));
}

TEST_F(OptionsTest, EachResourceLibraryHasItsOwnOptions)
{
    Lock::SaveOptionFlag("WMP", true);
    // The key follows the library's name without its extension: "Lindmoor32.dll" uses
    // SoftWare\Lindmoor32. Changing the name switches to another set of options at once, and going
    // back finds the first set unchanged.
    programState().ResourceDllName = "Velmora.dll";
    EXPECT_FALSE(Lock::GetOptionFlag("WMP"));
    Lock::SaveOptionValue("OptionRolePLay", "3");
    programState().ResourceDllName = "Lindmoor32.dll";
    EXPECT_TRUE(Lock::GetOptionFlag("WMP"));
    EXPECT_EQ(Lock::GetOptionValue("OptionRolePLay"), "");
}

TEST_F(OptionsTest, PortableModeUsesTheIniFileOnly)
{
    ProgramState& s = programState();
    s.PortableMode = true;
    s.PortableIniPath = dir() + "Corvane.ini";
    // Edition 10 with pack 11 gives key 1011, which appears in the section name checked below.
    s.PackNumber = 11;
    Lock::SaveOptionFlag("Transition", true);
    Lock::SaveProgramProperty(10, "RunFromHard", "True");
    // The file is read by a separate IniFile, so the checks see what was really written and not
    // what the saving code remembers.
    Platform::IniFile ini(s.PortableIniPath);
    ASSERT_EQ(ini.load(), Platform::IniFile::LoadStatus::Ok);
    // A section name is the root's name and the key joined with nothing between them. The property
    // key keeps its trailing backslash; the option key has none.
    EXPECT_EQ(ini.sections(), QStringList({"HKEY_CURRENT_USERSoftWare\\Lindmoor32",
                                           "HKEY_CURRENT_USERSoftWare\\QuendaRadarivaProps\\1011\\"}));
    EXPECT_EQ(ini.value("HKEY_CURRENT_USERSoftWare\\Lindmoor32", "Transition"), QStringLiteral("True"));
    EXPECT_TRUE(Lock::GetOptionFlag("TRANSITION"));
    EXPECT_TRUE(Lock::GetProgramPropertyFlag(10, "runfromhard"));
    EXPECT_EQ(Module1::GetProgramProperty(10, "RunFromHard"), "True");
    // Portable mode must leave the ordinary user store untouched, even without an empty parent
    // key.
    EXPECT_FALSE(Platform::registry().keyExists(RegRoot::CurrentUser, "SoftWare"));
}

TEST_F(OptionsTest, PropertiesNotSetForTheUserAreReadFromTheInstallationAndNeverCopied)
{
    // HardPath2 is left out on purpose to make the gap. The key is written here with a trailing
    // backslash and in other tests without one, and both forms must be found.
    writeFile("machine.ini", "[SoftWare\\QuendaRadarivaProps\\102\\]\r\nRunFromHard=True\r\n"
                             "HardPath1=/media/copy1/\r\nHardPath3=/media/copy3/\r\nDesign=True\r\n");
    Platform::setRegistry(std::make_unique<Platform::Registry>(dir() + "user.ini", dir() + "machine.ini"));
    // Every read, first or later, takes the installation's value, a gap in the folders' numbers too.
    for (int round = 0; round < 2; ++round) {
        EXPECT_TRUE(Lock::GetProgramPropertyFlag(10, "RunFromHard"));
        EXPECT_EQ(Module1::GetProgramProperty(10, "HardPath1"), "/media/copy1/");
        EXPECT_EQ(Module1::GetProgramProperty(10, "HardPath3"), "/media/copy3/");
        EXPECT_TRUE(Lock::GetProgramPropertyFlag(10, "Design"));
        EXPECT_FALSE(Lock::GetProgramPropertyFlag(10, "Compile"));
    }
    // The launcher's reads for every edition likewise write nothing.
    for (int edition = 1; edition <= 31; ++edition) {
        // The results are not looked at. The calls are made for the check after the loop, which
        // would fail if a read saved a value or created a key in the user's file.
        Lock::GetProgramPropertyFlag(edition, "Design");
        Lock::GetProgramPropertyFlag(edition, "Compile");
    }
    EXPECT_FALSE(QFile::exists(dir() + "user.ini")) << "the user's file holds only what was set for the user";
}

TEST_F(OptionsTest, AnotherInstallationsRunFromHardModeAndFoldersDoNotFollowTheUser)
{
    writeFile("new/registry.ini", "[SoftWare\\QuendaRadarivaProps\\102]\r\nRunFromHard=True\r\n"
                                  "HardPath1=/opt/new/\r\nHardPath2=/opt/new/\r\n");
    struct Case {
        const char* what;
        const char* userKey;
    };
    // Neither key belongs to the installation in new/: the first names no installation at all, the
    // second names /opt/old/. In both cases the mode and the folders must come from the
    // installation, while Pack, which is not bound to one, stays the user's.
    const Case cases[] = {
        {"copied by an older version", "RunFromHard=True\r\nHardPath1=/opt/old/\r\nHardPath2=/opt/old/\r\n"},
        {"chosen in another installation",
         "RunFromHard=False\r\nHardPath1=/mine/\r\nHardPath2=/mine/\r\nInstallation=/opt/old/\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile("user.ini", QByteArray("[SoftWare\\QuendaRadarivaProps\\102]\r\nPack=2\r\n") + c.userKey);
        Platform::setRegistry(std::make_unique<Platform::Registry>(dir() + "user.ini", dir() + "new/registry.ini"));
        EXPECT_TRUE(Lock::GetProgramPropertyFlag(10, "RunFromHard"));
        EXPECT_EQ(Module1::GetProgramProperty(10, "HardPath1"), "/opt/new/");
        EXPECT_EQ(Module1::GetProgramProperty(10, "HardPath2"), "/opt/new/");
        EXPECT_EQ(Module1::GetProgramProperty(10, "Pack"), "2") << "what the user set stays theirs";

        // Chosen here (the Media Path window), the user's mode counts here; the other
        // installation's folders go with it.
        Lock::SaveProgramProperty(10, "RunFromHard", "False");
        EXPECT_FALSE(Lock::GetProgramPropertyFlag(10, "RunFromHard"));
        EXPECT_EQ(Module1::GetProgramProperty(10, "HardPath2"), "/opt/new/");
        const QString key = Platform::Registry::normalizePath(Lock::ProgramKeyName(10));
        // The save of the mode must also have removed the user's old folders. If they stayed,
        // /opt/old/ or /mine/ would come back into force as soon as the user's key counted for
        // this installation.
        EXPECT_EQ(Platform::registry().value(RegRoot::CurrentUser, key, "HardPath2"), std::nullopt);
        Lock::SaveProgramProperty(10, "HardPath2", "/elsewhere/");
        EXPECT_EQ(Module1::GetProgramProperty(10, "HardPath2"), "/elsewhere/");

        // The installation moved: it starts from its own values again.
        QDir().rename(dir() + "new", dir() + "moved");
        // The same user file now meets an installation in another folder, so the mode and
        // /elsewhere/, both chosen under new/, no longer count. The installation's own file moved
        // along with the folder and still supplies /opt/new/.
        Platform::setRegistry(std::make_unique<Platform::Registry>(dir() + "user.ini", dir() + "moved/registry.ini"));
        EXPECT_TRUE(Lock::GetProgramPropertyFlag(10, "RunFromHard"));
        EXPECT_EQ(Module1::GetProgramProperty(10, "HardPath2"), "/opt/new/");
        // The installation's file is written once, before the loop, so the folder gets its old
        // name back for the next case.
        QDir().rename(dir() + "moved", dir() + "new");
    }

    // An installation that holds no such values (content from the disc) leaves the user's choice.
    writeFile("user.ini", "[SoftWare\\QuendaRadarivaProps\\102]\r\nRunFromHard=True\r\nHardPath2=/copy/\r\n");
    // No file is written at none/registry.ini, so the installation offers nothing to put in place
    // of the user's values. They hold here even though the user's key names no installation.
    Platform::setRegistry(std::make_unique<Platform::Registry>(dir() + "user.ini", dir() + "none/registry.ini"));
    EXPECT_TRUE(Lock::GetProgramPropertyFlag(10, "RunFromHard"));
    EXPECT_EQ(Module1::GetProgramProperty(10, "HardPath2"), "/copy/");
}

// An installation copied or moved as it stands carries settings that name the folder it was
// installed to. Its books are read from its own folder first, when that holds a copy of the disc;
// a folder the user chose in this installation is read as chosen.
TEST_F(OptionsTest, ACopiedInstallationReadsTheDiscCopyInItsOwnFolder)
{
    // The file is empty: in this test the presence of autorun.exe is what tells a folder with a
    // disc copy from one without.
    writeFile("original/autorun.exe", "");
    const QString original = dir() + "original/";
    const QString copy = dir() + "copy/";
    // arg() fills both %1 marks, so the two folders name the original although the same text is
    // also placed in the copy.
    const QByteArray settings = QStringLiteral("[SoftWare\\QuendaRadarivaProps\\102]\r\nRunFromHard=True\r\n"
                                               "HardPath1=%1\r\nHardPath2=%1\r\n").arg(original).toUtf8();
    writeFile("copy/registry.ini", settings);
    writeFile("original/registry.ini", settings); // copied from there as it stands
    struct Case {
        const char* what;
        bool copyHoldsDisc;
        const char* userKey; ///< the user's own values, %1 the copy's folder
        QString expected;
    };
    // In the last case the user's key names /elsewhere/ as its installation, so /mine/ is set
    // aside. The installation's settings then give original/, and because the copy holds a disc
    // copy of its own, the result is copy/. With no autorun.exe in the copy, as in the second
    // case, original/ is read as the settings say.
    const Case cases[] = {
        {"the copy holds the disc copy", true, "", copy},
        {"the copy holds none", false, "", original},
        {"chosen by the user in the copy", true,
         "RunFromHard=True\r\nHardPath1=/mine/\r\nHardPath2=/mine/\r\nInstallation=%1\r\n", "/mine/"},
        {"chosen in the original", true,
         "RunFromHard=True\r\nHardPath1=/mine/\r\nHardPath2=/mine/\r\nInstallation=/elsewhere/\r\n", copy},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The file from an earlier case has to go first, or the case in which the copy holds no
        // disc would find it. Removing a file that does not exist merely returns false.
        QFile::remove(copy + "autorun.exe");
        if (c.copyHoldsDisc)
            writeFile("copy/autorun.exe", "");
        writeFile("user.ini", (QStringLiteral("[SoftWare\\QuendaRadarivaProps\\102]\r\n")
                               + QString::fromLatin1(c.userKey).replace("%1", copy)).toUtf8());
        Platform::setRegistry(std::make_unique<Platform::Registry>(dir() + "user.ini", copy + "registry.ini"));
        // The program is meant to be running from the copy, so the installation's settings file
        // and the program folder must both point there before the folders are asked for.
        programState().ProgramFolder = copy;
        EXPECT_EQ(Module1::DiscCopyFolder(10, "HardPath1"), c.expected);
        EXPECT_EQ(Module1::DiscCopyFolder(10, "HardPath2"), c.expected);
    }
}

// Only the folder an installation was made in gives way to the program folder, when the installation
// is a copy or a move of it; a disc the installation keeps in a folder of its own is read there, and
// a folder the user chose is read as chosen.
TEST_F(OptionsTest, OnlyTheFolderTheInstallationWasMadeInGivesWayToTheProgramFolder)
{
    const QString original = dir() + "original/";
    const QString copy = dir() + "copy/";
    const QString apart = dir() + "apart/";
    const QString other = dir() + "other/"; // another installation's folder, holding a disc copy
    const QString unplugged = dir() + "unplugged/"; // a disc's folder on a drive that is not there now
    // With Kept and Gone the program runs in the copy. Kept leaves the original beside it with its
    // disc and settings; Gone leaves no original folder, as after a move.
    enum Original { Here, Kept, Gone };
    struct Case {
        const char* what;
        Original originalIs; ///< Here: the program runs in the original folder
        // The folders are written with marks that fill() replaces: %o original, %a apart, %x
        // other, %u unplugged and %h the folder the program runs in.
        const char* hardPath1;
        const char* hardPath2;
        const char* userKey; ///< the user's own values chosen in this installation
        QString expected1;
        QString expected2;
    };
    // Take the copy with disc 2 in a folder of its own: HardPath1 names original/, where the
    // installation was made, and becomes copy/, while HardPath2 stays apart/. That a folder is
    // missing does not decide it alone: after a move original/ is missing and gives way to copy/,
    // but unplugged/ is missing too and is still returned.
    const Case cases[] = {
        {"a copy of the installation", Kept, "%o", "%o", "", copy, copy},
        {"a move of the installation", Gone, "%o", "%o", "", copy, copy},
        {"disc 2 in a folder of its own", Here, "%o", "%a", "", original, apart},
        {"a copy of it, disc 2 in a folder of its own", Kept, "%o", "%a", "", copy, apart},
        {"a move of it, disc 2 in a folder of its own", Gone, "%o", "%a", "", copy, apart},
        {"disc 2 in another installation's folder", Here, "%o", "%x", "", original, other},
        {"disc 2 in a folder of its own that is missing for a while", Here, "%o", "%u", "", original, unplugged},
        {"disc 1 in a folder of its own that is missing for a while", Here, "%u", "%o", "", unplugged, original},
        {"a copy of it, disc 2 in a folder of its own that is missing for a while", Kept, "%o", "%u", "", copy,
         unplugged},
        {"disc 1 in a folder of its own", Kept, "%a", "%o", "", apart, copy},
        {"folders chosen by the user", Kept, "%o", "%o",
         "RunFromHard=True\r\nHardPath1=/mine1/\r\nHardPath2=/mine2/\r\nInstallation=%h\r\n", "/mine1/", "/mine2/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both folders are emptied for each case, since files left by a Kept case would make a
        // later Gone case look like a copy. The folders apart/ and other/ are the same in each
        // case and are simply written again.
        QDir(original).removeRecursively();
        QDir(copy).removeRecursively();
        const QString here = c.originalIs == Here ? original : copy;
        const auto fill = [&](const char* text) {
            return QString::fromLatin1(text).replace("%o", original).replace("%a", apart).replace("%x", other)
                .replace("%u", unplugged).replace("%h", here);
        };
        // These settings use key 101, so the pack is set to 1 before the folders are read; the
        // fixture's pack 2 would look under 102.
        const QByteArray settings = (QStringLiteral("[SoftWare\\QuendaRadarivaProps\\101]\r\nRunFromHard=True\r\n"
                                                    "HardPath1=%1\r\nHardPath2=%2\r\n")
                                         .arg(fill(c.hardPath1), fill(c.hardPath2)))
                                        .toUtf8();
        // This disc is recognised with no autorun.exe in its folder, so the cases also cover a
        // folder that holds the disc in this other form.
        writeFile("apart/123.tzh/setup.exe", "");
        writeFile("other/autorun.exe", "");
        // The other installation has a settings file and a disc of its own. When HardPath2 names
        // its folder, that folder is still the expected answer and not the program folder.
        writeFile("other/registry.ini", "[SoftWare\\QuendaRadarivaProps\\102]\r\nRunFromHard=True\r\n"
                                        "HardPath1=/elsewhere/\r\nHardPath2=/elsewhere/\r\n");
        // writeFile() is given paths relative to the test folder, so the leading dir() is cut off:
        // the full path of copy/ becomes "copy/autorun.exe".
        writeFile(QString(here).remove(dir()) + "autorun.exe", "");
        writeFile(QString(here).remove(dir()) + "registry.ini", settings);
        // Only a Kept case gets files in the original folder here. For Here they were written just
        // above, and for Gone the folder must stay absent.
        if (c.originalIs == Kept) {
            writeFile("original/autorun.exe", "");
            writeFile("original/registry.ini", settings);
        }
        writeFile("user.ini", (QStringLiteral("[SoftWare\\QuendaRadarivaProps\\101]\r\n") + fill(c.userKey)).toUtf8());
        Platform::setRegistry(std::make_unique<Platform::Registry>(dir() + "user.ini", here + "registry.ini"));
        programState().ProgramFolder = here;
        programState().PackNumber = 1;
        EXPECT_EQ(Module1::DiscCopyFolder(10, "HardPath1"), c.expected1);
        EXPECT_EQ(Module1::DiscCopyFolder(10, "HardPath2"), c.expected2);
    }
}

TEST_F(OptionsTest, AUserKeyHidesNoneOfTheInstallationsValues)
{
    // The launcher's first read ("Design"), the account mode set by hand, the launcher's pack choice:
    // each leaves a user key with one value, and the installed run-from-hard mode still holds.
    const char* firstUserValue[] = {"Design=", "AccountLoginMode=False", "Pack=2"};
    for (const char* own : firstUserValue) {
        // Both files and the store are made anew in each round, so the single user value under
        // test is the only one in the user's key.
        writeFile("machine.ini", "[SoftWare\\QuendaRadarivaProps\\106]\r\nRunFromHard=True\r\n"
                                 "HardPath1=/media/copy1/\r\nHardPath3=/media/gap/\r\n");
        writeFile("user.ini", QStringLiteral("[SoftWare\\QuendaRadarivaProps\\106]\r\n%1\r\n").arg(own).toUtf8());
        Platform::setRegistry(std::make_unique<Platform::Registry>(dir() + "user.ini", dir() + "machine.ini"));
        programState().PackNumber = 6;
        EXPECT_TRUE(Lock::GetProgramPropertyFlag(10, "RunFromHard")) << own;
        EXPECT_EQ(Module1::GetProgramProperty(10, "RunFromHard"), "True") << own;
        EXPECT_EQ(Module1::GetProgramProperty(10, "HardPath1"), "/media/copy1/") << own;
        EXPECT_EQ(Module1::GetProgramProperty(10, "HardPath3"), "/media/gap/") << own;
        EXPECT_FALSE(Lock::GetProgramPropertyFlag(10, "Compile")) << own << ": set nowhere";
        EXPECT_EQ(Module1::GetProgramProperty(10, "Compile"), "") << own;
    }
    // A value the user saved is theirs, even where the installation says otherwise.
    Lock::SaveProgramProperty(10, "RunFromHard", "False");
    Lock::SaveProgramProperty(10, "HardPath1", "/mine/");
    EXPECT_FALSE(Lock::GetProgramPropertyFlag(10, "RunFromHard"));
    EXPECT_EQ(Module1::GetProgramProperty(10, "HardPath1"), "/mine/");
    // A saved empty value differs from a value that is not set. If the two were treated alike, the
    // installation's /media/copy1/ would show through again.
    Lock::SaveProgramProperty(10, "HardPath1", "");
    EXPECT_EQ(Module1::GetProgramProperty(10, "HardPath1"), "") << "an emptied value stays empty";
}

TEST_F(OptionsTest, NoMachineKeyReadsFalseAndCreatesNothing)
{
    EXPECT_FALSE(Lock::GetProgramPropertyFlag(10, "RunFromHard"));
    // The read before this must not leave an empty key behind, as well as returning false.
    EXPECT_FALSE(Platform::registry().keyExists(RegRoot::CurrentUser, Lock::ProgramKeyName(10)));
    // Edition 10 gets the pack added, which gives 102. The number 1010 is used as it stands, with
    // no pack after it.
    EXPECT_EQ(Lock::ProgramKeyName(10), "SoftWare\\QuendaRadarivaProps\\102\\");
    EXPECT_EQ(Lock::ProgramKeyName(1010), "SoftWare\\QuendaRadarivaProps\\1010\\");
}

TEST_F(OptionsTest, OlderMachineKeyOfEditionTwo)
{
    programState().EditionNumber = 2;
    // The installation's values lie under 200, the number set here, and not under edition and pack
    // joined, which would be 22. Reads that ask for edition 2 must still find them.
    programState().GavottePack = 200;
    writeFile("machine.ini", "[SoftWare\\QuendaRadarivaProps\\200]\r\nRunFromHard=True\r\nHardPath1=/old/\r\n");
    Platform::setRegistry(std::make_unique<Platform::Registry>(dir() + "user.ini", dir() + "machine.ini"));
    EXPECT_TRUE(Lock::GetProgramPropertyFlag(2, "RunFromHard"));
    EXPECT_EQ(Module1::GetProgramProperty(2, "HardPath1"), "/old/");
}

TEST_F(OptionsTest, ASaveThatFailsIsToldOnceUntilSavingWorksAgain)
{
    Lock::SaveOptionFlag("Transition", false); // the file exists
    {
        // Saves fail while this object lives, and the closing brace makes them work again. Three
        // saves fail in the block, two options and one property, and together they give one
        // message.
        FullDisk full;
        Lock::SaveOptionFlag("Transition", true);
        Lock::SaveOptionFlag("WMP", true);
        Lock::SaveProgramProperty(10, "Limited", "True");
    }
    ASSERT_EQ(messages.size(), 1) << messages.join('\n').toStdString();
    EXPECT_TRUE(messages[0].startsWith("Your settings could not be saved")) << messages[0].toStdString();
    EXPECT_TRUE(Lock::GetOptionFlag("Transition")) << "the value holds for this run";
    // A new store over the same user file forgets what was held in memory. The file still has the
    // false saved before the disk was full, so that is what is read next.
    Platform::setRegistry(std::make_unique<Platform::Registry>(Platform::registry().userFile(), QString()));
    EXPECT_FALSE(Lock::GetOptionFlag("Transition")) << "and only for this run: as the message says";

    // This save succeeds and so ends the silence: the next failure is told again, which makes two
    // messages.
    Lock::SaveOptionFlag("Transition", true);
    {
        FullDisk full;
        Lock::SaveOptionFlag("Transition", false);
    }
    EXPECT_EQ(messages.size(), 2) << "told again once saving had worked";

    // A group of saves (a window's OK) tells at most once, each time it fails.
    for (int round = 0; round < 2; ++round) {
        FullDisk full;
        // Declared after the full disk, the group is destroyed before it, so the group ends while
        // saving still fails. Swapping the two lines would let the group end with a working disk.
        Lock::SaveGroup group;
        // The values change from true to false between the rounds, so the second round has
        // something new to save as well.
        Lock::SaveOptionFlag("WMP", round == 0);
        Lock::SaveOptionFlag("OptionBlackBack", round == 0);
    }
    // Two messages from before and one for each round make four, although each round saves two
    // options. No save succeeded between the rounds, so a new group is told of its failure even
    // when the last one was too.
    EXPECT_EQ(messages.size(), 4);
}

TEST_F(OptionsTest, ADamagedSettingsFileIsKeptAsideAndTheLearnerToldOnce)
{
    // The text breaks off after two letters of a name, with no equals sign and no line end. The
    // lines before it are whole, so WMP must still be readable.
    const QByteArray cut = "[SoftWare\\Lindmoor32]\r\nWMP=True\r\n[SoftWare\\QuendaRadarivaProps\\102\\Ali]\r\nPa";
    writeFile("home/registry.ini", cut);
    Platform::setRegistry(std::make_unique<Platform::Registry>(dir() + "home/registry.ini", dir() + "machine.ini"));
    EXPECT_TRUE(Lock::GetOptionFlag("WMP"));
    EXPECT_TRUE(messages.isEmpty()) << "reading says nothing";
    // The first save is what sets the damaged file aside and tells the learner. The second one
    // finds the matter settled and must add no message.
    Lock::SaveOptionFlag("Transition", true);
    Lock::SaveOptionFlag("WMP", false);
    ASSERT_EQ(messages.size(), 1) << messages.join('\n').toStdString();
    EXPECT_TRUE(messages[0].contains("registry_Damaged.ini")) << messages[0].toStdString();
    QFile kept(dir() + "home/registry_Damaged.ini");
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    // The kept file must match the damaged one byte for byte, so it has to be taken before the
    // save changes anything.
    EXPECT_EQ(kept.readAll(), cut);
}

TEST_F(OptionsTest, ADamagedPortableSettingsFileIsKeptAsideOnceAndWrittenSound)
{
    ProgramState& s = programState();
    s.PortableMode = true;
    s.PortableIniPath = dir() + "usb/Corvane.ini";
    // Cut inside a name; a Windows file in the Arabic code page is sound otherwise.
    const QByteArray cut = "[HKEY_CURRENT_USERSoftWare\\Lindmoor32]\r\nName=\xD3\xE1\xC7\xE3\r\nTransi";
    writeFile("usb/Corvane.ini", cut);
    // Each of the four bytes after "Name=" comes back as one letter, so the file is read in its
    // code page even though its last line is cut.
    EXPECT_EQ(Lock::GetOptionValue("Name"), QString::fromUtf16(u"\u0633\u0644\u0627\u0645"));
    Lock::SaveOptionFlag("WMP", true);
    Lock::SaveOptionFlag("Transition", true);
    ASSERT_EQ(messages.size(), 1) << messages.join('\n').toStdString();
    EXPECT_TRUE(messages[0].contains("Corvane_Damaged.ini")) << messages[0].toStdString();
    QFile kept(dir() + "usb/Corvane_Damaged.ini");
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), cut);
    // The file is loaded afresh to show that the rewriting left out the broken last line and kept
    // the name that was readable before it.
    Platform::IniFile now(s.PortableIniPath);
    ASSERT_EQ(now.load(), Platform::IniFile::LoadStatus::Ok);
    EXPECT_TRUE(now.damage().isEmpty()) << now.damage().toStdString();
    EXPECT_EQ(now.value("HKEY_CURRENT_USERSoftWare\\Lindmoor32", "Name"), QString::fromUtf16(u"\u0633\u0644\u0627\u0645"));
    // Exactly two files may be left: the second save makes no further copy, and no temporary file
    // remains beside them.
    EXPECT_EQ(QDir(dir() + "usb").entryList(QDir::Files), (QStringList{"Corvane.ini", "Corvane_Damaged.ini"}));
}
