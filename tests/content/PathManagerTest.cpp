// Every folder rule of the path manager, the "Limited" move, and the names it refuses.
#include "TestEnv.h"

#include "content/PathManager.h"
#include "core/Options.h"
#include "core/ProgramState.h"

#include <QDir>

namespace {

struct Case {
    const char* name;
    bool fromMedia;
    // Chooses among the folders of one file type: a .wav goes to Wav with -3, to the book's folder
    // with -2 and to the learner's with -1.
    int kind;
    const char* expected; ///< {P} program folder, {M} media folder, {A} application-data base; "" none
};

class PathManagerTest : public QuendaTest {
protected:
    void SetUp() override
    {
        QuendaTest::SetUp();
        ProgramState& s = programState();
        s.ProgramFolder = dir() + "prog/";
        s.MediaFolder = dir() + "media/";
        // Edition 10 followed by pack 2 gives the "102" in the application-data path of expand(),
        // so a change here needs one there.
        s.EditionNumber = 10;
        s.PackNumber = 2;
        // Without its ".dll" this names the folder Lindmoor32 under Res/UNI that the page archive
        // test creates.
        s.ResourceDllName = "Lindmoor32.dll";
        // The codes and lengths belong together: 2 for the book and 1 + 2 for the unit, so
        // T1U01L01 starts with the current book and unit in its first five characters.
        s.BookCode = "T1";
        s.UnitCode = "U01";
        s.BookCodeLength = 2;
        s.UnitPrefixLength = 1;
        s.UnitDigits = 2;
        s.CurrentUser = "default";
    }

    // Builds the paths from dir() and not from programState(), so a wrong folder in the state
    // shows as a difference. A pattern without a mark, such as "", comes back as it is.
    QString expand(const char* pattern) const
    {
        QString e = QString::fromUtf8(pattern);
        e.replace("{P}", dir() + "prog/");
        e.replace("{M}", dir() + "media/");
        e.replace("{A}", dir() + "data/quenda/102/");
        return e;
    }

    void check(const std::vector<Case>& cases)
    {
        for (const Case& c : cases) {
            // Names the row in a failure; the EXPECT below doesn't stop the loop, so one run
            // reports the wrong rows together.
            SCOPED_TRACE(std::string(c.name) + (c.fromMedia ? " media " : " program ") + std::to_string(c.kind));
            EXPECT_EQ(Module1::PathManager(QString::fromUtf8(c.name), c.fromMedia, int16_t(c.kind)),
                      expand(c.expected));
        }
    }
};

TEST_F(PathManagerTest, EveryRuleChoosesItsFolder)
{
    // Name, media flag and kind decide together. T1U01L01.jpg belongs to the current unit and goes
    // to the book's folder T1, T1U02L01.jpg to BMP. The flag doesn't settle the base folder alone:
    // .var files go to the learner's folder under the program even with it set, and Index.idx
    // without it still starts from the media folder. Extensions match in either case but as a
    // whole, so a.htm goes to htm while a.html lands in the base folder, as a name without an
    // extension does.
    check({
        {"Sample44k.wav", true, -3, "{M}123.tzh/Wav/Sample44k.wav"},
        {"Sample44k.wav", true, 0, ""},
        {"Sample44k.wav", true, 7, ""},
        {"song.mp3", true, -2, "{M}123.tzh/T1/song.mp3"},
        {"T1U01L01.wav", false, -2, "{P}Res/T1/T1U01L01.wav"},
        {"T1U01L01R001.wav", false, -1, "{P}Res/default/T1U01L01R001.wav"},
        {".wav", false, -1, "{P}Res/default/.wav"},
        {"T1U01L01.jpg", true, 0, "{M}123.tzh/T1/T1U01L01.jpg"},
        {"t1u01l01.JPG", true, 0, "{M}123.tzh/T1/t1u01l01.JPG"},
        {"T1U02L01.jpg", true, 0, "{M}123.tzh/BMP/T1U02L01.jpg"},
        {"anim.swf", true, 0, "{M}123.tzh/T1/anim.swf"},
        {"notes.txt", false, 0, "{P}Res/T1/notes.txt"},
        {"T1U01L01.tit", false, 0, "{P}Res/UNI/T1U01L01.tit"},
        {"logo.bmp", true, 0, "{M}123.tzh/BMP/logo.bmp"},
        {"T1U01L01.Con", false, 0, "{P}Res/UNI/T1U01L01.Con"},
        {"T1U01L01.CON", true, 0, "{M}123.tzh/UNI/T1U01L01.CON"},
        {"T1U01L01.can", false, 0, "{P}Res/UNI/T1U01L01.can"},
        {"T1U01L01.var", false, 0, "{P}Res/default/T1U01L01.var"},
        {"T1U01L01.var", true, 0, "{P}Res/default/T1U01L01.var"},
        {"T1U01L01.Cav", false, 0, "{P}Res/default/T1U01L01.Cav"},
        {"param1.def", false, 0, "{P}Res/default/param1.def"},
        {"index.COX", false, 0, "{P}Res/UNI/index.COX"},
        {"Joined.COD", false, 0, "{P}Res/UNI/Joined.COD"},
        {"AVSEQ01.DAT", true, 0, "{M}MPEGAV/AVSEQ01.DAT"},
        {"T1U01.wmv", true, 0, "{M}123.tzh/MPG/T1/T1U01.wmv"},
        {"help.WMV", true, 1, "{M}123.tzh/MPG/help.WMV"},
        {"help.mpg", true, -2, ""},
        {"Convert.dll", false, 0, "{P}Res/dll/Convert.dll"},
        {"MovieScriptDic.mdb", false, 0, "{P}Res/mdb/MovieScriptDic.mdb"},
        {"hand.cur", true, 0, "{M}123.tzh/CUR/hand.cur"},
        {"Index.idx", true, 0, "{M}123.tzh/T1/Index.idx"},
        {"Index.idx", false, 0, "{M}Res/T1/Index.idx"},
        {"joined.dlx", true, 0, "{M}123.tzh/T1/joined.dlx"},
        {"Index.idxu", false, 0, "{P}123.tzh/T1/Index.idxu"},
        {"joined.dlxu", true, 0, "{M}123.tzh/T1/joined.dlxu"},
        {"Users.inf", false, 0, "{P}Res/Users.inf"},
        {"Users.inf", true, 0, "{P}Res/Users.inf"},
        {"DataDic.Far", true, 0, "{M}123.tzh/Far/DataDic.Far"},
        {"Quend.fon", true, 0, "{M}123.tzh/Fon/Quend.fon"},
        {"LIQUIDCR.TTF", true, 0, "{M}123.tzh/Fon/LIQUIDCR.TTF"},
        {"msg.bin", true, 0, "{M}123.tzh/bin/msg.bin"},
        {"setup.exe", true, 0, "{M}123.tzh/ID/setup.exe"},
        {"a.sg3", false, 0, "{P}Res/SG3/a.sg3"},
        {"book.ini", true, 0, "{M}123.tzh/INI/book.ini"},
        {"x.sys", false, 0, "{M}Res/x.sys"},
        {"mwd4b.ind", true, 0, "{M}123.tzh/DATA/Index/v/mwd4b.ind"},
        {"a.htm", true, 0, "{M}123.tzh/htm/a.htm"},
        {"a.html", true, 0, "{M}123.tzh/a.html"},
        {"Intro.xml", true, 0, "{P}123.tzh/XmL/Intro.xml"},
        {"Intro.xml", false, 0, "{P}Res/default/Intro.xml"},
        {"logo.avi", true, 0, "{M}123.tzh/AVI/logo.avi"},
        {"Bookmark.tag", false, 0, "{P}Res/default/Bookmark.tag"},
        {"QuizBank.qzb", true, 0, "{M}123.tzh/Quiz/QuizBank.qzb"},
        {"QuizRec.qzb", false, 0, "{P}Res/default/QuizRec.qzb"},
        {"dot.gif", false, 0, "{P}Res/gif/dot.gif"},
        {"readme", false, 0, "{P}Res/readme"},
        {"ab", true, 0, "{M}123.tzh/ab"},
        {"", false, 0, "{P}Res/"},
        {"", true, 0, "{M}123.tzh/"},
    });
}

TEST_F(PathManagerTest, PageArchiveInEditionFolderOnlyWhenPresent)
{
    // The file is put there for index.COX alone, so Joined.COD must stay in Res/UNI: the choice is
    // made per file, not per folder.
    writeFile("prog/Res/UNI/Lindmoor32/index.COX", "x");
    check({
        {"index.COX", false, 0, "{P}Res/UNI/Lindmoor32/index.COX"},
        {"Joined.COD", false, 0, "{P}Res/UNI/Joined.COD"},
    });
}

TEST_F(PathManagerTest, LimitedMovesEveryLearnerFileToApplicationData)
{
    Lock::SaveProgramProperty(10, "Limited", "True");
    // The learner rows repeat names from the unlimited rules with {P} changed to {A}. Intro.xml
    // shows how the media flag separates content from learner data: set, it stays in the program
    // folder; clear, it moves. Users.inf moves too, but not into a learner's folder.
    check({
        {"T1U01L01R001.wav", false, -1, "{A}Res/default/T1U01L01R001.wav"},
        {"T1U01L01.var", false, 0, "{A}Res/default/T1U01L01.var"},
        {"T1U01L01.Cav", false, 0, "{A}Res/default/T1U01L01.Cav"},
        {"param1.def", false, 0, "{A}Res/default/param1.def"},
        {"Intro.xml", false, 0, "{A}Res/default/Intro.xml"},
        {"Users.inf", false, 0, "{A}Res/Users.inf"},
        // Bookmarks and placement results are learner data too.
        {"Bookmark.tag", false, 0, "{A}Res/default/Bookmark.tag"},
        {"QuizRec.qzb", false, 0, "{A}Res/default/QuizRec.qzb"},
        // Content stays where it is.
        {"Intro.xml", true, 0, "{P}123.tzh/XmL/Intro.xml"},
        {"QuizBank.qzb", true, 0, "{M}123.tzh/Quiz/QuizBank.qzb"},
        {"Sample44k.wav", true, -3, "{M}123.tzh/Wav/Sample44k.wav"},
        {"T1U01L01.Con", false, 0, "{P}Res/UNI/T1U01L01.Con"},
    });
}

TEST_F(PathManagerTest, LimitedFollowsThePropertyOfTheRunningEdition)
{
    EXPECT_FALSE(Module1::LimitedMode());
    Lock::SaveProgramProperty(10, "Limited", "True");
    EXPECT_TRUE(Module1::LimitedMode()) << "a saved property is seen at once";
    EXPECT_EQ(Module1::PathManager("a.var", false, 0), dir() + "data/quenda/102/Res/default/a.var");
    programState().EditionNumber = 11; // another edition reads its own property
    // Edition 10 still has "True" stored at this point, so the answer must come from edition 11's
    // own entry, which this test hasn't saved.
    EXPECT_FALSE(Module1::LimitedMode());
    programState().EditionNumber = 10;
    Lock::SaveProgramProperty(10, "Limited", "False");
    // A stored "False" counts as off, like a missing property.
    EXPECT_FALSE(Module1::LimitedMode());
}

TEST_F(PathManagerTest, LearnerNamesThatAreNotOneFolderAreRefused)
{
    programState().DebugMode = true;
    // A learner's name becomes one folder name, so an empty name, the dot names, both separators
    // and control characters are refused. With "..", Res/../a.var would land in the program folder
    // itself.
    for (const char* bad : {"", ".", "..", "../other", "a/b", "a\\b", "tab\there", "\x01"}) {
        SCOPED_TRACE(bad);
        programState().CurrentUser = QString::fromUtf8(bad);
        EXPECT_FALSE(Module1::LearnerNameProblem(programState().CurrentUser).isEmpty());
        messages.clear();
        // Six files that belong in the learner's folder, by their extension or, for the .wav, by
        // kind -1.
        for (const auto& [name, media, kind] :
             {std::tuple{"a.var", false, 0}, {"r.wav", false, -1}, {"x.xml", false, 0},
              {"b.tag", false, 0}, {"q.qzb", false, 0}, {"param1.def", false, 0}}) {
            EXPECT_EQ(Module1::PathManager(name, media, int16_t(kind)), QString()) << name;
        }
        ASSERT_FALSE(messages.isEmpty());
        EXPECT_TRUE(messages.first().startsWith("Pathmanager Error"));
        // Files that are not the learner's are unaffected.
        EXPECT_EQ(Module1::PathManager("msg.bin", true, 0), dir() + "media/123.tzh/bin/msg.bin");
    }
    EXPECT_TRUE(Module1::LearnerNameProblem("Sara Ahmadi").isEmpty());
}

TEST_F(PathManagerTest, FileNamesMustStayInTheirFolder)
{
    // A name is one part of a path: a step up, a sub-folder with either separator or a leading
    // slash gives no path at all.
    for (const char* bad : {"../x.wav", "..", "sub/a.jpg", "sub\\a.jpg", "/etc/passwd.txt"})
        EXPECT_EQ(Module1::PathManager(QString::fromUtf8(bad), true, -2), QString()) << bad;
}

TEST_F(PathManagerTest, ExistingPartsAreSpelledAsOnDisk)
{
    // The rule builds 123.tzh/Wav/Sample44k.wav, which differs in case in all three parts; on a
    // case-sensitive file system that spelling wouldn't open the file.
    writeFile("media/123.TZH/wav/SAMPLE44K.WAV", "RIFF");
    EXPECT_EQ(Module1::PathManager("Sample44k.wav", true, -3), dir() + "media/123.TZH/wav/SAMPLE44K.WAV");
    // A missing file keeps its name, under the folders that exist.
    EXPECT_EQ(Module1::PathManager("new.wav", true, -3), dir() + "media/123.TZH/wav/new.wav");
}

TEST_F(PathManagerTest, FoldersWithoutTrailingSeparatorStillWork)
{
    programState().MediaFolder = dir() + "media";
    EXPECT_EQ(Module1::PathManager("msg.bin", true, 0), dir() + "media/123.tzh/bin/msg.bin");
    // The whole path gets backslashes, the trailing one included, and must come back with forward
    // slashes and no doubled separator.
    programState().MediaFolder = QString(dir() + "media\\").replace('/', '\\');
    EXPECT_EQ(Module1::PathManager("msg.bin", true, 0), dir() + "media/123.tzh/bin/msg.bin");
}

TEST(UserFileExt, IndexSelectsExtension)
{
    // The known indexes are 1 to 4; 0, 5 and 255, the largest uint8_t, give no extension.
    const std::pair<int, const char*> table[] = {{0, ""}, {1, "Con"}, {2, "var"}, {3, "Can"}, {4, "Cav"}, {5, ""}, {255, ""}};
    for (const auto& [index, ext] : table)
        EXPECT_EQ(Module1::GetUserFileExt(uint8_t(index)), QString::fromLatin1(ext)) << index;
}

} // namespace
