/*
 * Runs the start-up setups of the editions inside the test process and checks what they leave
 * behind. A test sets up a scene of drives, libraries, fonts and stored properties, runs a setup
 * through ends(), which tells whether the program ended, and then reads the shared program state
 * and the recorded prompts, messages and events. The program state and these records outlive a
 * single setup, so a test that runs several resets the state and clears the lists it reads in
 * between. The later tests cover damaged libraries, fonts registered after the start, the
 * single-instance lock, and launcher starts that follow one another in one process.
 */
#include "SetupFixture.h"

#include "core/EditionSetup.h"
#include "core/EditionTable.h"
#include "core/Options.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "core/Shutdown.h"
#include "core/SingleInstance.h"
#include "platform/PeResources.h"

#include "FullDisk.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QLockFile>
#include <QSysInfo>

#include <optional>
#include <unistd.h>

using Module1::SetupProcedureFor;

namespace {

// Every label prefix some edition searches for, so that every disc search finds its disc.
const QStringList kAllDiscs = {
    "QuendaNewLindmoor1", "Ferncastle1", "Tallowby1", "Quillfen", "QuendaOakridge2", "QuendaKelverin",
    "QuendaAuralis3", "QuendaPellucid1", "QuendaTradewell", "QuendaColdharbour", "Ridgeway5",
    "QuendaFarsi", "Velmora Complete Pack", "Fullmoor Starter", "Skyhold1", "CorvaneAll", "Drillmark1",
    "Cargowen1", "Gainsford1", "Lindmoor3d_Book2", "Brightfen1"};

} // namespace

// Gives the tests a drive for each label in kAllDiscs. Drive folders are numbered from zero in
// list order, so "Ferncastle1", second in the list, is cd1/ and "Lindmoor3d_Book2", twentieth, is
// cd19/. Inserting a label in the middle of the list shifts the folders that tests below name
// literally.
class EditionSetupTest : public SetupFixture {
protected:
    void SetUp() override
    {
        // The base fixture is set up first, so that the drives and the hook below are laid over
        // its own defaults.
        SetupFixture::SetUp();
        setCdDrives(kAllDiscs);
        // Stands in for the disc search by mode: it notes the mode as an event, for instance
        // "locate -3356", and returns 0 without touching the media folder, so a folder that a test
        // has set beforehand stays.
        Services::hooks().locateMediaDisc = [this](int16_t mode) -> int16_t {
            events << QStringLiteral("locate %1").arg(mode);
            return 0;
        };
    }

    // Runs edition's setup with its library in place and a wide screen.
    void runEdition(int edition)
    {
        // Does not reset the state itself; a caller that runs several editions must do so before
        // each call.
        ProgramState& s = programState();
        s.EditionNumber = edition;
        s.ScreenWidth = 1280;
        const Module1::EditionValues* row = Module1::EditionRow(edition);
        // An edition without a row in the edition table gets Lindmoor32.dll, which is the library
        // the expected values name for edition 10.
        addLibrary(row ? row->resourceDll : "Lindmoor32.dll");
        // A failed assertion here returns from this helper alone. The calling test goes on and
        // checks whatever state the setup left.
        ASSERT_FALSE(ends(SetupProcedureFor(edition)));
    }
};

// The values each edition's setup leaves.
TEST_F(EditionSetupTest, EveryEditionGetsItsValues)
{
    // One expected row per edition. The members follow the order of the checks in the loop below,
    // and the rows are filled by position, so a member added in the middle shifts the values after
    // it.
    struct Case {
        int edition;
        const char* dll;
        int product;
        int contentVersion;
        bool design, ershad, inverted;
        int layout, skin;
        bool answerCheck;
        int checkLeft, checkTop;
        const char* update;
    };
    const Case cases[] = {
        {1, "LindmoorV2.dll", 36, 2, true, false, false, 0, 0, false, 700, 63, "Updates/NewLindmoorPatch.zip"},
        {2, "Gavotte.dll", 7, 2, false, false, false, 0, 0, false, 700, 63, "Updates/Gavotte1Patch.zip"},
        {3, "Ferncastle.dll", 1, 1, false, true, false, 0, 0, false, 700, 63, "Updates/FerncastlePatch.zip"},
        {4, "Tallowby.dll", 45, 1, true, true, false, 0, 0, false, 500, 63, "Updates/TallowbyPatch.zip"},
        {5, "Strandway.dll", 5, 1, true, false, false, 0, 0, false, 500, 63, "Updates/StrandwayPatch.zip"},
        {6, "Quillfen.dll", 9, 1, false, true, false, 0, 0, false, 500, 63, "Updates/QuillfenPatch.zip"},
        {7, "Verbena2.dll", 52, 2, true, true, true, 0, 0, false, 700, 18, "Updates/VerbenaPack2Patch.zip"},
        {8, "Highpoint.dll", 0, 1, false, false, false, 0, 0, false, 576, 63, ""},
        {9, "Oakridge.dll", 33, 1, true, true, false, 0, 0, false, 580, 63, "Updates/OakridgeGranthorpePatch.zip"},
        {10, "Lindmoor32.dll", 51, 2, false, true, true, 0, 0, false, 700, 63, "Updates/Lindmoor3Pack2Patch.zip"},
        {11, "Harrowgate.dll", 35, 1, true, true, false, 1, 0, true, 700, 60, "Updates/HarrowgatePatch.zip"},
        {12, "Brambleton.dll", 40, 1, false, true, false, 0, 0, false, 700, 26, "Updates/BrambletonPatch.zip"},
        {13, "Dunmore.dll", 38, 1, false, true, false, 0, 0, false, 700, 63, "Updates/DunmorePatch.zip"},
        {14, "Kelverin.dll", 42, 2, true, true, false, 0, 0, false, 700, 30, "Updates/KelverinPatch.zip"},
        {15, "Auralis2.dll", 48, 2, true, false, true, 0, 0, false, 700, 63, "Updates/AuralisPack2Patch.zip"},
        {16, "Pellucid1.dll", 62, 2, true, false, true, 0, 0, false, 700, 25, "Updates/PellucidPatch.zip"},
        {17, "Tradewell1.dll", 47, 2, true, true, true, 0, 0, false, 700, 63, "Updates/TradewellPatch.zip"},
        {18, "Coldharbour.dll", 46, 1, false, false, false, 0, 0, false, 660, 30, "Updates/ColdharbourPatch.zip"},
        {19, "Wordhaven.dll", 56, 1, true, true, true, 1, 0, false, 700, 60, "Updates/WordhavenPatch.zip"},
        {20, "Larkspur.dll", 57, 1, true, true, true, 1, 0, true, 700, 55, "Updates/LarkspurPatch.zip"},
        {21, "Ridgeway3.dll", 67, 2, true, true, true, 1, 0, false, 700, 57, "Updates/RidgewayPack3Patch.zip"},
        {22, "QuendaFarsi.dll", 74, 2, true, false, true, 1, 1, true, 770, 55, "Updates/QuendaFarsiPatch.zip"},
        {23, "Oakridge3.dll", 75, 1, false, false, true, 1, 1, true, 800, 55, "Updates/Oakridge3Patch.zip"},
        {24, "Velmora.dll", 97, 2, false, true, true, 1, 1, true, 767, 59, "/UpdateApps/Velmora"},
        {25, "Strandway2.dll", 80, 1, true, true, false, 1, 1, true, 765, 63, "Updates/StrandwayPatch.zip"},
        {26, "Fullmoor.dll", 82, 2, false, true, true, 1, 1, true, 767, 59, "Updates/Fullmoor1Patch.exe"},
        {27, "Skyhold1.dll", 87, 2, false, false, true, 1, 1, true, 767, 59, "Updates/Skyhold1Patch.zip"},
        {28, "CorvaneAll.dll", 82, 2, true, true, true, 1, 1, true, 767, 59, "Updates/Fullmoor1Patch.zip"},
        {29, "Drillmark.dll", 76, 2, true, true, true, 1, 1, true, 767, 59, "Updates/VelmoraPack1Patch.zip"},
        {30, "Cargowen.dll", 76, 2, false, true, true, 1, 1, true, 767, 59, "Updates/VelmoraPack1Patch.zip"},
        {31, "Gainsford.dll", 101, 2, true, true, true, 1, 1, true, 767, 59, "Updates/Gainsford1Patch.exe"},
    };
    for (const Case& c : cases) {
        resetProgramState();
        // Both lists are emptied for each edition. Otherwise the "start screen" event of an
        // earlier edition would satisfy the check for a later one that did not get that far.
        events.clear();
        prompts.clear();
        runEdition(c.edition);
        const ProgramState& s = programState();
        SCOPED_TRACE(c.edition);
        EXPECT_EQ(s.ResourceDllName, c.dll);
        EXPECT_EQ(s.ProductNumber, c.product);
        EXPECT_EQ(s.ContentVersion, c.contentVersion);
        EXPECT_EQ(s.DesignMode, c.design);
        EXPECT_EQ(s.ErshadMode, c.ershad);
        EXPECT_EQ(s.PageArchiveInverted, c.inverted);
        EXPECT_EQ(s.LayoutMode, c.layout);
        EXPECT_EQ(s.CorvaneSkin, c.skin);
        EXPECT_EQ(s.AnswerCheckEnabled, c.answerCheck);
        EXPECT_EQ(s.CheckAnswerButtonPos.Left, c.checkLeft);
        EXPECT_EQ(s.CheckAnswerButtonPos.Top, c.checkTop);
        EXPECT_EQ(s.UpdatePath, c.update);
        EXPECT_FALSE(s.DebugMode);
        EXPECT_FALSE(s.BookCode.isEmpty());
        EXPECT_EQ(s.ProgramFolder, program());
        EXPECT_NE(s.ResourceDllHandle, 0);
        // A design edition takes its media from the program folder even though its disc is in a
        // drive. For the others the folder depends on the disc search, which MediaStepByEdition
        // samples.
        if (c.design)
            EXPECT_EQ(s.MediaFolder, program());
        EXPECT_TRUE(events.contains("start screen"));
        // Looks for disc requests and not for an empty list, because no fonts are put in place
        // here and a setup may rightly report that it can't load them.
        EXPECT_TRUE(prompts.filter("Please Insert").isEmpty()) << prompts.join('|').toStdString();
    }
}

// Checks the values that belong to single editions and so have no column in the table above: the
// pack number, which several editions keep in a field of their own, and switches that few editions
// turn on.
TEST_F(EditionSetupTest, PackGlobalsAndFeatureFlags)
{
    struct Case {
        int edition;
        // A pointer to member lets one loop read a different field for each edition; editions 11
        // and 20, for example, use the common PackNumber, while edition 7 uses VerbenaPack.
        int16_t ProgramState::*global;
        int value;
    };
    const Case packs[] = {{2, &ProgramState::GavottePack, 100}, {7, &ProgramState::VerbenaPack, 20},
                          {11, &ProgramState::PackNumber, 6},   {15, &ProgramState::AuralisPack, 2},
                          {16, &ProgramState::PellucidPack, 10}, {20, &ProgramState::PackNumber, 8},
                          {21, &ProgramState::RidgewayPack, 300}, {24, &ProgramState::VelmoraPack, 5000},
                          {26, &ProgramState::FullmoorPack, 1000}, {27, &ProgramState::SkyholdPack, 1000},
                          {29, &ProgramState::VelmoraPack, 1000}, {31, &ProgramState::GainsfordPack, 1000}};
    for (const Case& c : packs) {
        resetProgramState();
        runEdition(c.edition);
        // The dot binds tighter than the member-pointer operator, so this reads the field that
        // c.global points to in the current program state.
        EXPECT_EQ(programState().*c.global, c.value) << c.edition;
    }

    // The reset before each of the following editions matters: without it a flag could still be on
    // from the edition before, and the check would pass for the wrong reason.
    resetProgramState();
    runEdition(7);
    EXPECT_TRUE(programState().FrenchDictionary);
    resetProgramState();
    runEdition(9);
    EXPECT_TRUE(programState().WrapLessonTabs);
    EXPECT_EQ(programState().LessonTabsPerRow, 8);
    resetProgramState();
    runEdition(24);
    EXPECT_TRUE(programState().Mp3PositionScaling);
    EXPECT_TRUE(programState().FlipPageButtonVisible);
    EXPECT_TRUE(programState().SpeechSettingsTab);
    EXPECT_EQ(programState().XmlFileName, "VelmoraFundamental.XML");
    EXPECT_EQ(programState().AnswerTextColor, 0xFF0000);
    resetProgramState();
    runEdition(26);
    // Edition 24 turned this tab on just above, so the check also shows that the flag belongs to
    // the edition and does not linger.
    EXPECT_FALSE(programState().SpeechSettingsTab);
    EXPECT_EQ(programState().TranslateButtonPos.Top, 0);
    resetProgramState();
    runEdition(8);
    EXPECT_TRUE(programState().CompileMode);  // not design
}

TEST_F(EditionSetupTest, MediaStepByEdition)
{
    // Locate with -3356 where the media table says so; prefix searches find their discs silently.
    resetProgramState();
    runEdition(2);
    EXPECT_TRUE(events.contains("locate -3356"));
    // Edition 2 has just recorded "locate -3356". Left in the list, that event would make the
    // check that edition 7 does not search fail.
    events.clear();
    resetProgramState();
    runEdition(7);  // design default: no locate while not compiling
    EXPECT_FALSE(events.contains("locate -3356"));
    events.clear();
    resetProgramState();
    runEdition(3);
    // The search goes by prefix and stores the folder of the drive whose label matched, here the
    // second drive of the list.
    EXPECT_EQ(programState().MediaFolder, dir() + "cd1/");  // "Ferncastle1"
    resetProgramState();
    runEdition(28);  // "CorvaneAll" first
    EXPECT_EQ(programState().MediaFolder, program());  // design default leaves the program folder
}

TEST_F(EditionSetupTest, DiscMissingAsksWithThePacksLabelsUntilCancel)
{
    // Takes away the drives that SetUp put in, so that the search for the pack's disc can't
    // succeed.
    setCdDrives({});
    addLibrary("Lindmoor32.dll");
    programState().EditionNumber = 10;
    // The answers are used up one per prompt, and a prompt that finds none left counts as Cancel.
    // Two times OK therefore gives three prompts: two that search again and a third that ends the
    // program.
    answers = {1, 1};  // OK twice, then Cancel
    EXPECT_TRUE(ends(Module1::MainLindmoor3));
    ASSERT_EQ(prompts.size(), 3);
    for (const QString& p : prompts)
        EXPECT_EQ(p, "Please Insert CD Labeled: Lindmoor3d_Book2 or Lindmoor3d_Book3");
    EXPECT_EQ(promptModes.first(), -3355);
    EXPECT_FALSE(events.contains("start screen"));
}

TEST_F(EditionSetupTest, SearchWithoutLabelsAsksForThePrefix)
{
    // A pack the launcher may choose that has no labels: asks for the prefix instead of searching on.
    setCdDrives({});
    // The edition and the launcher's program number agree, as they do when the launcher starts
    // edition 15.
    programState().EditionNumber = 15;
    programState().LauncherStarted = true;
    programState().LauncherProgram = 15;
    // The launcher saves its switches under the key of the pack it has chosen.
    setProperty("157", "Compile", "True");
    // The chosen pack is read under "1515", and the switches of that pack under the edition
    // followed by the pack: 15 and 7 give "157". With Compile stored under another key the setup
    // would not come to the disc search.
    setProperty("1515", "Pack", "7");
    addLibrary("Auralis2.dll");
    EXPECT_TRUE(ends(SetupProcedureFor(15)));
    // No answers are prepared, so the first prompt is cancelled and ends the setup. A second
    // prompt would mean that it had searched on after the cancel.
    ASSERT_EQ(prompts.size(), 1);
    EXPECT_EQ(prompts.first(), "Please Insert CD Labeled: QuendaAuralis");
}

// Runs the same setup twice with the same stored properties and empty drives. The marker files
// added to the copy in between are what turns a disc request into a start from the hard disk.
TEST_F(EditionSetupTest, RunFromHardTakesTheCopyOnlyWhenItHoldsTheDisc)
{
    setCdDrives({});
    addLibrary("Lindmoor32.dll");
    const QString copy = dir() + "copy/";
    // The key joins edition 10 and pack 2, the pack that edition 10 takes when no launcher has
    // chosen another.
    setProperty("102", "RunFromHard", "True");
    setProperty("102", "HardPath2", copy);
    programState().EditionNumber = 10;

    // No marker files: the disc is asked for.
    EXPECT_TRUE(ends(Module1::MainLindmoor3));
    EXPECT_EQ(prompts.size(), 1);

    // The properties are not stored again for the second run: they lie outside the program state,
    // and the reset leaves them alone.
    resetProgramState();
    prompts.clear();
    events.clear();
    addDiscMarker(copy);
    programState().EditionNumber = 10;
    EXPECT_FALSE(ends(Module1::MainLindmoor3));
    EXPECT_EQ(programState().MediaFolder, copy);
    // A setup that runs from the copy switches CompileMode off, while the disc is still what a run
    // without the copy asks for.
    EXPECT_FALSE(programState().CompileMode);
    EXPECT_TRUE(prompts.filter("Please Insert").isEmpty());
    EXPECT_TRUE(events.contains("start screen"));
}

TEST_F(EditionSetupTest, MissingLibraryEndsWithItsName)
{
    // No library is added in this test, so loading fails. The message must hold the bare file
    // name, and the setup must end before it opens the start screen.
    programState().EditionNumber = 10;
    EXPECT_TRUE(ends(Module1::MainLindmoor3));
    EXPECT_EQ(messages, QStringList({"File Not Found:Lindmoor32.dll"}));
    EXPECT_FALSE(events.contains("start screen"));
}

// A library that is there but damaged is named and the program ends, as for a missing one: the
// windows would otherwise come up without their pictures and buttons, or not at all.
TEST_F(EditionSetupTest, DamagedLibraryEndsWithItsName)
{
    if (!demoEditionBuilt())
        GTEST_SKIP() << "the demo edition is not built";
    QFile demo(demoResourceLibrary());
    ASSERT_TRUE(demo.open(QIODevice::ReadOnly));
    const QByteArray whole = demo.readAll();
    // The noise is as long as the real library, so its length alone can't give it away. It comes
    // from a formula and not from a random generator, so a failure can be repeated: index 0 gives
    // 13 >> 3 = 1, and index 1 gives 7932 >> 3 = 991, of which the low byte, 223, is kept.
    QByteArray noise(whole.size(), '\0');
    for (qsizetype i = 0; i < noise.size(); ++i)
        noise[i] = char((i * 7919 + 13) >> 3);
    // The platform's own loader is put in, because the cases differ in the bytes of the file and a
    // loader has to read them to tell a whole library from a damaged one.
    Services::hooks().loadResourceLibrary = Platform::loadResourceLibrary;
    Services::hooks().freeResourceLibrary = [](intptr_t handle) { Platform::freeResourceLibrary(handle); };
    const struct {
        const char* what;
        QByteArray bytes;
        // What the picture check will report as missing from the first window; an empty list means
        // that the pictures are all there. This reaches the case in which the file loads well but
        // lacks something the window needs.
        QStringList missingPictures;
        bool starts;
    } cases[] = {
        {"whole", whole, {}, true},
        {"cut in half", whole.left(whole.size() / 2), {}, false},
        {"cut by its last byte", whole.left(whole.size() - 1), {}, false},
        {"random bytes", noise, {}, false},
        {"empty", QByteArray(), {}, false},
        {"whole but without a picture of the first window", whole, {"SelectBook_Background"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        resetProgramState();
        programState().EditionNumber = 10;
        programState().ScreenWidth = 1280;
        events.clear();
        messages.clear();
        // The check holds a reference to the case of this round, so it must be set anew in each
        // round and taken out once the loop is over.
        Module1::SetStartScreenPictureCheck([&c] { return c.missingPictures; });
        // Overwrites the library of the round before under the same name, so the setup finds a
        // file each time and the missing-file message can't come into play.
        writeFile("prog/Res/dll/Lindmoor32.dll", c.bytes);
        EXPECT_EQ(ends(Module1::MainLindmoor3), !c.starts);
        EXPECT_EQ(events.contains("start screen"), c.starts);
        if (c.starts) {
            EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
        } else {
            // One message and no more: the setup must stop at the first sign of damage and not
            // also report a second problem that follows from it.
            ASSERT_EQ(messages.size(), 1);
            EXPECT_TRUE(messages.first().contains("\"Lindmoor32.dll\" is damaged")) << messages.first().toStdString();
        }
        // The handle is released while the state still holds it, before the next round resets the
        // state and writes over the file.
        Platform::freeResourceLibrary(programState().ResourceDllHandle);
    }
    // An empty function takes the check out. The one set last refers to a loop variable that no
    // longer exists.
    Module1::SetStartScreenPictureCheck({});
}

// Fonts are not a condition for starting. The first run finds its disc but no font files and says
// so once; the second has them on the disc and stays silent.
TEST_F(EditionSetupTest, MissingFontsAreReportedOnceAndStartUpGoesOn)
{
    addLibrary("Lindmoor32.dll");
    programState().EditionNumber = 10;
    EXPECT_FALSE(ends(Module1::MainLindmoor3));
    EXPECT_EQ(prompts, QStringList({"Can't Load Font Files"}));
    EXPECT_TRUE(events.contains("start screen"));

    // With the fonts on the disc nothing is said.
    resetProgramState();
    prompts.clear();
    // The disc that edition 10 finds is "Lindmoor3d_Book2", number 19 in the list counted from
    // zero, so the fonts have to lie in that drive's folder.
    addFonts(dir() + "cd19/");
    programState().EditionNumber = 10;
    EXPECT_FALSE(ends(Module1::MainLindmoor3));
    EXPECT_EQ(programState().MediaFolder, dir() + "cd19/");
    EXPECT_TRUE(prompts.isEmpty()) << prompts.join('|').toStdString();
}

// The fonts are looked for before the start screen and registered once it is up: a file that is
// there but no font is said then, once; a missing one is said before the start screen, and then only
// that. A program that ends first registers nothing.
TEST_F(EditionSetupTest, FontsFoundAreRegisteredOnceTheStartScreenIsUp)
{
    addLibrary("Lindmoor32.dll");
    const QString fonts = dir() + "cd19/123.tzh/Fon/";
    const QString fontMessage = QStringLiteral("Can't Load Font Files");
    struct Case {
        const char* what;
        bool noFont, missing;
        // The prompts expected when the setup returns, and those that come on top once the event
        // queue has run. In the last case the missing file is reported at once, so the damaged one
        // adds nothing later.
        QStringList before, after;
    };
    const Case cases[] = {
        {"all fonts", false, false, {}, {}},
        {"one file no font", true, false, {}, {fontMessage}},
        {"one missing, one no font", true, true, {fontMessage}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        resetProgramState();
        prompts.clear();
        events.clear();
        // Puts the full set back in every round, since the round before may have spoiled or
        // removed one of the files.
        addFonts(dir() + "cd19/");
        if (c.noFont)
            writeFile("cd19/123.tzh/Fon/LIQUIDCR.TTF", "not a font");
        if (c.missing)
            ASSERT_TRUE(QFile::remove(fonts + "wingding.ttf"));
        programState().EditionNumber = 10;
        ASSERT_FALSE(ends(Module1::MainLindmoor3));
        ASSERT_TRUE(events.contains("start screen"));
        EXPECT_EQ(prompts, c.before);
        // Not registered yet: taken off the waiting list, never registered.
        EXPECT_FALSE(Module1::RemoveFontFile(fonts + "DEH_F1.fon"));
        // Registration waits in the event queue. Up to this call the setup has merely checked that
        // the files exist; here they are opened, and a file that is no font shows itself.
        QCoreApplication::processEvents();
        EXPECT_EQ(prompts, c.before + c.after);
        // A successful removal proves that the font was registered, and it also leaves nothing of
        // this font behind for the next round.
        EXPECT_TRUE(Module1::RemoveFontFile(fonts + "Quend.fon")) << "registered once the events ran";
        // This font was taken off the waiting list before the events ran, so the queued
        // registration must have passed it over.
        EXPECT_FALSE(Module1::RemoveFontFile(fonts + "DEH_F1.fon"));
    }

    resetProgramState();
    prompts.clear();
    addFonts(dir() + "cd19/");
    writeFile("cd19/123.tzh/Fon/LIQUIDCR.TTF", "not a font");
    programState().EditionNumber = 10;
    ASSERT_FALSE(ends(Module1::MainLindmoor3));
    // The program ends while the fonts are still waiting. Running the events afterwards must
    // neither register them nor report the file that is no font.
    EXPECT_TRUE(ends(Module1::EndProgram));
    QCoreApplication::processEvents();
    EXPECT_TRUE(prompts.isEmpty()) << prompts.join('|').toStdString();
    EXPECT_FALSE(Module1::RemoveFontFile(fonts + "Quend.fon"));

    // A font registered already and asked for again: removing it takes both.
    ASSERT_GT(Module1::InstallFontFile(fonts + "Quend.fon"), 0);
    EXPECT_TRUE(Module1::InstallFontFilesLater({fonts + "Quend.fon"}));
    EXPECT_TRUE(Module1::RemoveFontFile(fonts + "Quend.fon"));
    QCoreApplication::processEvents();
    EXPECT_FALSE(Module1::RemoveFontFile(fonts + "Quend.fon"));
}

TEST_F(EditionSetupTest, EditionTwosSubtitleFontFailureSendsTheLearnerToTheMakersSite)
{
    // The other fonts on the media, the subtitle font missing: only a book with subtitles
    // ("EPISOD1.tit" in the page archive) speaks of it, in Farsi, with the maker's address.
    QStringList extracted;
    // Both books lack the same font file. What differs is whether the page archive yields the
    // subtitle file, so a message in the second round would mean that the setup reports the font
    // without regard to the book.
    for (bool subtitles : {true, false}) {
        SCOPED_TRACE(subtitles ? "a book with subtitles" : "a book without");
        resetProgramState();
        programState().TempFolder = dir() + "tmp/";
        messages.clear();
        prompts.clear();
        extracted.clear();
        // Notes each name asked for and answers with an empty path when the archive does not hold
        // the file, which is how the setup learns that the book has no subtitles.
        Services::hooks().extractPageFile = [&, subtitles](const QString& name, const QString& target) {
            extracted << name;
            if (!subtitles || name != "EPISOD1.tit")
                return QString();
            // writeFile takes a path relative to the test folder, so the leading folder is cut
            // off: dir() + "tmp/Temp134~2.Txt" becomes "tmp/Temp134~2.Txt". This works because
            // TempFolder was set inside the test folder above.
            writeFile(target.mid(dir().size()), "subtitles");
            return target;
        };
        setCdDrives({});
        addFonts(dir() + "media/");
        QFile::remove(dir() + "media/123.tzh/Fon/DEH_F1.fon");
        // With empty drives and a disc search that does nothing, the folder set here is the one
        // from which the setup takes its fonts.
        programState().MediaFolder = dir() + "media/";
        Services::hooks().locateMediaDisc = [](int16_t) -> int16_t { return 0; };
        runEdition(2);
        // The archive is probed exactly once in both rounds, also when the answer is that there
        // are no subtitles.
        EXPECT_EQ(extracted, QStringList{"EPISOD1.tit"});
        EXPECT_TRUE(prompts.isEmpty()) << "not the general font message: " << prompts.join('|').toStdString();
        if (subtitles) {
            ASSERT_EQ(messages.size(), 1);
            // U+0642 is the Arabic letter qaf, with which the text begins. Checking one letter and
            // the closing address leaves the wording in between free to change.
            EXPECT_TRUE(messages.first().startsWith(QChar(0x0642))) << "a Farsi text";
            EXPECT_TRUE(messages.first().endsWith(Module1::MakerWebAddress()));
            EXPECT_FALSE(QFile::exists(dir() + "tmp/Temp134~2.Txt")) << "the probe copy is removed";
        } else {
            EXPECT_TRUE(messages.isEmpty());
        }
    }
}

TEST_F(EditionSetupTest, SecondInstanceEndsSilentlyButTheSameProcessMayRunASetupAgain)
{
    addLibrary("Lindmoor32.dll");
    programState().EditionNumber = 10;
    QLockFile other(dir() + "lock/quenda.lock");
    // A stale time of 0 keeps QLockFile from treating the lock as abandoned because of its age.
    // The lock is held through a separate object, which the setup sees as another running copy.
    other.setStaleLockTime(0);
    ASSERT_TRUE(other.tryLock(0));
    EXPECT_TRUE(ends(Module1::MainLindmoor3));
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_TRUE(prompts.isEmpty());
    EXPECT_FALSE(events.contains("start screen"));
    other.unlock();

    events.clear();
    EXPECT_FALSE(ends(Module1::MainLindmoor3));
    // The lock taken by the first run is still held. A setup that tried to take it afresh would
    // find its own process in the way and end.
    EXPECT_FALSE(ends(Module1::MainLindmoor3));  // the launcher runs it again: still ours
    EXPECT_EQ(events.count("start screen"), 2);
    QLockFile third(dir() + "lock/quenda.lock");
    third.setStaleLockTime(0);
    // A lock object of its own can't get the file, which shows that the second run kept the lock
    // and did not give it up.
    EXPECT_FALSE(third.tryLock(0));
}

// Only a live copy on this machine stops a start; whatever else a lock file holds, or a disk that
// cannot take one, the program starts (and says so when nothing guards against a second copy).
TEST_F(EditionSetupTest, OnlyALiveCopyOnThisMachineStopsAStart)
{
    addLibrary("Lindmoor32.dll");
    const QString lock = dir() + "lock/quenda.lock";
    // The real number of this process is used, so it does belong to a live process here. The
    // machine fields in the lock file are then what must show that the lock comes from elsewhere.
    const QByteArray pid = QByteArray::number(qint64(::getpid()));
    const struct {
        const char* what;
        const char* bytes; ///< nullptr: no lock file, the home's disk is full
        // Used in place of bytes when it is not empty, because the process number in it is known
        // only at run time.
        QByteArray written;
    } cases[] = {
        {"an empty lock file (killed between making and filling it)", "", {}},
        {"a lock file that does not parse", "\x7f\x01garbage", {}},
        {"a lock of another machine sharing the home", "",
         pid + "\nquenda\nother-box\n0123456789abcdef0123456789abcdef\nother-boot\n"},
        {"a full home", nullptr, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        resetProgramState();
        programState().EditionNumber = 10;
        programState().ScreenWidth = 1280;
        events.clear();
        messages.clear();
        QFile::remove(lock);
        // Holds the full disk for the one case that needs it. In the other rounds it stays empty,
        // and resetting it then does nothing.
        std::optional<FullDisk> full;
        if (c.bytes) {
            writeFile("lock/quenda.lock", c.written.isEmpty() ? QByteArray(c.bytes) : c.written);
            QFile f(lock);
            ASSERT_TRUE(f.open(QIODevice::ReadWrite));
            // Left by an earlier run, not one filling it in right now.
            ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-60), QFileDevice::FileModificationTime));
        } else {
            full.emplace(16);
        }
        EXPECT_FALSE(ends(Module1::MainLindmoor3));
        // Ends the full disk before the results are checked and before the next round, so that it
        // affects the setup alone.
        full.reset();
        EXPECT_EQ(events.count("start screen"), 1);
        if (c.bytes) {
            EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
            QFile f(lock);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            // QLockFile writes the process number on the first line, so this shows that the old
            // content was replaced and not merely ignored.
            EXPECT_EQ(f.readLine().trimmed(), pid) << "the lock is ours now";
        } else {
            // Without a lock the program still starts, but it has to tell the user once that
            // nothing guards against a second copy.
            ASSERT_EQ(messages.size(), 1);
            EXPECT_TRUE(messages.first().contains("only one copy")) << messages.first().toStdString();
            EXPECT_FALSE(QFile::exists(lock)) << "no half-written lock is left";
        }
        // The process keeps its lock across setups, so it is released here. The next round could
        // otherwise start on the lock already held without looking at its own file.
        Module1::ReleaseSingleInstance();
    }
}

// The lock must exist while the program runs and be gone after EndProgram, so that a normal end
// leaves no file for the next start to judge.
TEST_F(EditionSetupTest, ANormalEndRemovesTheLock)
{
    addLibrary("Lindmoor32.dll");
    programState().EditionNumber = 10;
    programState().ScreenWidth = 1280;
    ASSERT_FALSE(ends(Module1::MainLindmoor3));
    ASSERT_TRUE(QFile::exists(dir() + "lock/quenda.lock"));
    EXPECT_TRUE(ends(Module1::EndProgram));
    EXPECT_FALSE(QFile::exists(dir() + "lock/quenda.lock"));
}

TEST_F(EditionSetupTest, LauncherPacksOfEditionTen)
{
    struct Case {
        int pack;
        const char* dll;
        int product;
        // The text that follows "Please Insert CD Labeled: ". It is compared whole, so the order
        // of the labels and the quotation marks of the DVD names count.
        const char* asked;
        bool splashFirst;  ///< the Corvane packs wait for their logo splash before the disc search
    };
    const Case cases[] = {
        {1, "Lindmoor3.dll", 50, "Lindmoor3d_Intro or Lindmoor3d_Book1", false},
        {3, "Sunwick.dll", 50, "Sunwick", false},  // its splash replaces the start screen, after the disc
        {4, "Lindmoor3sv.dll", 55, "Selvaran1 or Selvaran2 or Selvaran3 or Selvaran4 or Selvaran5", false},
        {5, "Lindmoor3BF.dll", 58,
         "Lindmoor_intro or Lindmoor_Book1 or Lindmoor_Book2 or Lindmoor_Book3 or Harrowgate_Basic or "
         "Harrowgate_Developing or Harrowgate_Expanding", false},
        {6, "Corvane1.dll", 93, "CorvanePack1CD1 or CorvanePack1CD2 or CorvanePack1CD3 or CorvanePack1CD4", true},
        {9, "Corvane4.dll", 96, "CorvanePack4CD1 or CorvanePack4CD2 or CorvanePack4CD3 or CorvanePack4CD4", true},
        {10, "Omnibound.dll", 91, "\"Omnibound\" DVD", false},
        {11, "CorvaneAll.dll", 92, "\"Corvane English\" DVD", true},
    };
    // With no drives at all, each pack has to ask for its disc, and the prompt then shows which
    // labels it was looking for.
    setCdDrives({});
    for (const Case& c : cases) {
        resetProgramState();
        prompts.clear();
        events.clear();
        ProgramState& s = programState();
        s.EditionNumber = 10;
        s.LauncherStarted = true;
        setProperty("1010", "Pack", QString::number(c.pack));
        // The key is the edition followed by the pack: pack 3 gives "103" and pack 11 gives
        // "1011". Pack 10 gives "1010", the same key that holds the pack choice, where the two
        // values live side by side under different names.
        setProperty("10" + QString::number(c.pack), "Compile", "True");  // edition 10 with the pack
        addLibrary(c.dll);
        // With no answers prepared the first prompt is cancelled, so every case ends after exactly
        // one request.
        answers = {};
        EXPECT_TRUE(ends(Module1::MainLindmoor3)) << c.pack;
        EXPECT_EQ(s.ResourceDllName, c.dll);
        EXPECT_EQ(s.ProductNumber, c.product);
        ASSERT_EQ(prompts.size(), 1) << c.pack;
        EXPECT_EQ(prompts.first(), QString("Please Insert CD Labeled: ") + c.asked);
        // No splash of any kind but the Corvane packs' modal one comes before the disc is found.
        EXPECT_EQ(events.filter("splash"), c.splashFirst ? QStringList{"splash modal"} : QStringList{}) << c.pack;
    }
}

TEST_F(EditionSetupTest, LauncherPackFourKeepsThePackTwoTests)
{
    // Pack 4 has a library of its own but keeps settings of pack 2, here the full dictionary and
    // layout 0. Compile is not stored, so the setup runs to its end without a disc.
    ProgramState& s = programState();
    s.EditionNumber = 10;
    s.LauncherStarted = true;
    setProperty("1010", "Pack", "4");
    addLibrary("Lindmoor3sv.dll");
    EXPECT_FALSE(ends(Module1::MainLindmoor3));  // no "Compile": no disc search
    EXPECT_TRUE(s.UseFullDictionary);
    EXPECT_EQ(s.LayoutMode, 0);
    EXPECT_EQ(s.PackNumber, 4);
}

TEST_F(EditionSetupTest, UsbMarkerChangesTheUpdatePathAndPortableModeNeedsPackEleven)
{
    // The marker file stays in the program folder for both runs. What differs is the pack: the
    // marker alone changes the update path, while pack 11 is also needed for portable mode.
    writeFile("prog/usb.ext", "");
    addLibrary("Lindmoor32.dll");
    ProgramState& s = programState();
    s.EditionNumber = 10;
    EXPECT_FALSE(ends(Module1::MainLindmoor3));
    EXPECT_EQ(s.UpdatePath, "/UpdateApps/CorvaneAllUSB");
    EXPECT_FALSE(s.PortableMode);
    EXPECT_TRUE(s.CompileMode);

    // The reference s is used again after the reset, so the test relies on the reset refilling the
    // same object and not making a new one.
    resetProgramState();
    s.EditionNumber = 10;
    s.LauncherStarted = true;
    setProperty("1010", "Pack", "11");
    addLibrary("CorvaneAll.dll");
    EXPECT_FALSE(ends(Module1::MainLindmoor3));
    EXPECT_TRUE(s.PortableMode);
    EXPECT_FALSE(s.CompileMode);
    // A portable copy takes its media from the program folder and switches CompileMode off, so
    // there is no disc to look for. Its options file lies below the same folder.
    EXPECT_EQ(s.MediaFolder, program());
    EXPECT_EQ(s.PortableIniPath, program() + "Res/INI/Corvane.ini");
    EXPECT_EQ(s.UpdatePath, "/UpdateApps/CorvaneAllUSB");
    EXPECT_EQ(s.BookmarkFileName, "CorvaneAll.tag");
}

TEST_F(EditionSetupTest, NarrowScreenWarnsAndCancelEnds)
{
    ProgramState& s = programState();
    s.EditionNumber = 24;
    // Edition 24 wants a wider screen than this; the other tests give it 1280 so that the warning
    // stays away.
    s.ScreenWidth = 800;
    addLibrary("Velmora.dll");
    EXPECT_TRUE(ends(SetupProcedureFor(24)));
    // The first message is the warning itself, and the second follows the cancel and says where
    // the setting is found.
    ASSERT_EQ(messages.size(), 2);
    EXPECT_TRUE(messages.first().startsWith("For better resolution set your windows reolution to : 1024x768"));
    EXPECT_TRUE(messages[1].contains("setting of your desktop")) << "the learner is told where the setting is";
    EXPECT_TRUE(events.contains("Screen resolution warning!"));
    EXPECT_EQ(s.LayoutMode, 0);

    resetProgramState();
    messages.clear();
    events.clear();
    // Answers OK to the warning, so the same narrow screen now lets the setup go on to the start
    // screen.
    Services::hooks().okCancelBox = [](const QString&, const QString&) { return true; };
    s.EditionNumber = 24;
    s.ScreenWidth = 800;
    EXPECT_FALSE(ends(SetupProcedureFor(24)));
    // At a width of 1280 edition 24 gets layout 1, as the table of values expects. Going on with a
    // narrow screen keeps layout 0.
    EXPECT_EQ(s.LayoutMode, 0);
    EXPECT_TRUE(events.contains("start screen"));
}

// The developer launcher runs one setup after another in one program: each edition and pack starts
// from its own values, whatever was started before it. What a setup does not set is 0, False or
// empty, as at a start of the program.
namespace {

// Every value of the edition state, booleans written 1 and 0, for a readable difference; the
// states are compared whole besides.
QStringList editionValues()
{
    const ProgramState& s = programState();
    auto pos = [](const ButtonPosition& p) { return QStringLiteral("%1,%2").arg(p.Left).arg(p.Top); };
    auto flag = [](const char* name, bool value) { return QString::fromLatin1(name) + (value ? "=1" : "=0"); };
    return {QStringLiteral("ResourceDllName=") + s.ResourceDllName,
            QStringLiteral("BookCode=") + s.BookCode,
            QStringLiteral("Xml=") + s.XmlRootTag + u'|' + s.XmlFileName,
            QStringLiteral("Bookmarks=") + s.BookmarkFileName + u'|' + s.VisitDatesFileName,
            QStringLiteral("ContentVersion=%1").arg(s.ContentVersion),
            QStringLiteral("ProductNumber=%1").arg(s.ProductNumber),
            QStringLiteral("UpdatePath=") + s.UpdatePath,
            flag("PortableMode", s.PortableMode),
            QStringLiteral("PortableIniPath=") + s.PortableIniPath,
            flag("TraceMode", s.TraceMode),
            flag("SmallScreenMode", s.SmallScreenMode),
            QStringLiteral("LayoutMode=%1").arg(s.LayoutMode),
            QStringLiteral("CorvaneSkin=%1").arg(s.CorvaneSkin),
            flag("ErshadMode", s.ErshadMode),
            flag("SplashBeforeStartScreen", s.SplashBeforeStartScreen),
            QStringLiteral("CheckAnswerButtonPos=") + pos(s.CheckAnswerButtonPos),
            QStringLiteral("UnitNavigatorButtonPos=") + pos(s.UnitNavigatorButtonPos),
            QStringLiteral("TranslateButtonPos=") + pos(s.TranslateButtonPos),
            flag("DictionarySound", s.DictionarySound),
            flag("UseFullDictionary", s.UseFullDictionary),
            flag("FrenchDictionary", s.FrenchDictionary),
            flag("PageArchiveInverted", s.PageArchiveInverted),
            flag("AnswerCheckEnabled", s.AnswerCheckEnabled),
            QStringLiteral("AnswerTextColor=%1").arg(s.AnswerTextColor),
            flag("SpeechSettingsTab", s.SpeechSettingsTab),
            flag("FlashPageButtons", s.FlashPageButtons),
            flag("Mp3PositionScaling", s.Mp3PositionScaling),
            QStringLiteral("WrapLessonTabs=%1,%2").arg(s.WrapLessonTabs).arg(s.LessonTabsPerRow),
            flag("MovieRolePlayVisible", s.MovieRolePlayVisible),
            flag("OnlinePageEnabled", s.OnlinePageEnabled),
            flag("BookmarkEditVisible", s.BookmarkEditVisible),
            flag("FlipPageButtonVisible", s.FlipPageButtonVisible),
            flag("AccountLoginMode", s.AccountLoginMode),
            flag("HelpAsMovie", s.HelpAsMovie)};
}

// One start by the launcher, written as a pair: {10, 6} is edition 10 with pack 6, and {24, 0} is
// edition 24.
struct Start {
    int edition;
    int pack; ///< edition 10's launcher pack; 0 for the other editions
};

} // namespace

TEST_F(EditionSetupTest, EachLauncherStartTakesItsOwnValuesWhateverRanBefore)
{
    // Leaves out the reset on purpose, so that the setup meets whatever the run before has left.
    // Callers that want a fresh start reset the state themselves.
    const auto run = [this](const Start& st) {
        ProgramState& s = programState();
        s.EditionNumber = st.edition;
        s.LauncherProgram = int16_t(st.edition);
        s.LauncherStarted = true;
        s.ScreenWidth = 1280;
        if (st.edition == 10) {
            setProperty("1010", "Pack", QString::number(st.pack));
            // Edition 10 takes its library from the row of the chosen pack, the others from the
            // edition table. The row is used unchecked, so a pair may name only editions and packs
            // that have one.
            addLibrary(Module1::LindmoorPackRow(int16_t(st.pack))->resourceDll);
        } else {
            addLibrary(Module1::EditionRow(st.edition)->resourceDll);
        }
        ASSERT_FALSE(ends(SetupProcedureFor(st.edition)));
    };
    // Pack 2 of edition 10, the classic look, as its setup gives it: none of the Corvane values.
    resetProgramState();
    run({10, 2});
    const QStringList packTwo = editionValues();
    // The list is searched for a whole entry, not for a part of one, so "CorvaneSkin=0" can't be
    // matched by a longer value.
    EXPECT_TRUE(packTwo.contains("CorvaneSkin=0"));
    EXPECT_TRUE(packTwo.contains("AnswerCheckEnabled=0"));
    EXPECT_TRUE(packTwo.contains("SpeechSettingsTab=0"));
    EXPECT_TRUE(packTwo.contains("AnswerTextColor=0"));
    EXPECT_TRUE(packTwo.contains("CheckAnswerButtonPos=700,63"));
    EXPECT_TRUE(packTwo.contains("UnitNavigatorButtonPos=531,65"));
    EXPECT_TRUE(packTwo.contains("TranslateButtonPos=642,72"));
    // Two texts joined by a bar, so the bar alone means that both are empty.
    EXPECT_TRUE(packTwo.contains("Xml=|"));
    EXPECT_TRUE(packTwo.contains("Bookmarks=|"));

    // In each pair the first start sets values that the second must not inherit. The mix covers
    // one pack after another, a pack after a different edition, an edition after a pack, and one
    // edition after another.
    const struct Pair {
        Start before, after;
    } pairs[] = {
        {{10, 6}, {10, 2}},  {{10, 11}, {10, 2}}, {{10, 9}, {10, 4}},  {{10, 3}, {10, 5}},
        {{10, 11}, {10, 1}}, {{7, 0}, {10, 2}},   {{24, 0}, {10, 2}},  {{9, 0}, {10, 2}},
        {{10, 11}, {1, 0}},  {{24, 0}, {12, 0}},  {{10, 6}, {11, 0}},  {{20, 0}, {10, 10}},
    };
    for (const Pair& p : pairs) {
        SCOPED_TRACE(QStringLiteral("edition %1 pack %2, then edition %3 pack %4")
                         .arg(p.before.edition).arg(p.before.pack).arg(p.after.edition).arg(p.after.pack)
                         .toStdString());
        resetProgramState();
        run(p.after);
        const std::string alone = editionValues().join(u'\n').toStdString();
        // Copies just the EditionState part of the program state. It has to be a copy, because the
        // reset on the next line changes the original.
        const EditionState aloneState = programState();
        resetProgramState();
        run(p.before);
        // Edition values the run before holds beyond what its setup gave: its installation's login
        // mode (from its machine-wide key, at the learner choice), and modes none of these setups set.
        ProgramState& s = programState();
        s.AccountLoginMode = s.PortableMode = s.SmallScreenMode = s.TraceMode = s.HelpAsMovie = true;
        s.PortableIniPath = QStringLiteral("/elsewhere/Corvane.ini");
        // Runs on the state left dirty above, with no reset in between. If the setup does not
        // clear an edition value before setting its own, the leftover shows in the comparisons
        // below.
        run(p.after);
        EXPECT_EQ(editionValues().join(u'\n').toStdString(), alone);
        // The text comparison above names the value that differs, and this one compares the states
        // themselves. What ProgramState holds beyond EditionState is left out, since it is not
        // part of an edition's values.
        EXPECT_TRUE(static_cast<const EditionState&>(programState()) == aloneState);
    }
}
