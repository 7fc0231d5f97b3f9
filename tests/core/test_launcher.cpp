/*
 * Drives the launcher window with simulated mouse clicks and checks what reaches the shared
 * ProgramState and the registry. Tests store their properties before building FormSelectProgram,
 * because its constructor already loads packs and switches. Packs live under keys of their own
 * (1010, 707, 1515, 2100), while Design and Compile live under the edition's number; edition 10
 * adds the current PackNumber, so pack 2 gives "102". A row's index is not its edition: row 1 is
 * edition 10, row 4 is edition 5 and row 9 is edition 11.
 */
#include "SetupFixture.h"
#include "TestEnv.h"
#include "core/FormSelectProgram.h"
#include "core/Options.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "core/Startup.h"
#include "core/SystemServices.h"
#include "platform/Registry.h"

#include <QCheckBox>
#include <QDir>
#include <QPushButton>
#include <QTest>

using Platform::RegRoot;

// Replaces two service hooks with counters, so a test can tell that the launcher asked for a start
// screen or for the char tables without either being shown or loaded.
class LauncherTest : public SetupFixture {
protected:
    void SetUp() override
    {
        SetupFixture::SetUp();
        for (const char* lib : {"Gavotte.dll", "Strandway.dll", "Harrowgate.dll"})
            addLibrary(lib);
        addFonts(program());
        Module1::SetProgramDefaults();
        programState().ResourceDllName = "Lindmoor32.dll";
        // Both hooks capture this, so they may be called only while the fixture is alive.
        Services::hooks().showFormSelectBook = [this] { ++startScreens; };
        Services::hooks().loadCharTables = [this] { ++charTableLoads; };
    }

    // Reads the registry directly instead of through Lock, so a test sees the exact key and
    // spelling that were written. "<absent>" tells a value that was never stored from one stored
    // as empty text.
    static QString property(const QString& key, const QString& name)
    {
        return Platform::registry()
            .value(RegRoot::CurrentUser, "SoftWare\\QuendaRadarivaProps\\" + key, name)
            .value_or("<absent>");
    }

    // Presses 5 pixels from the left edge, at mid height: a check box reacts on its indicator and
    // caption, and the centre of a wide one may lie beyond both.
    static void click(QAbstractButton* b) { QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(5, b->height() / 2)); }

    // GoogleTest builds a new fixture for each test, so both counts start at zero.
    int startScreens = 0;
    int charTableLoads = 0;
};

TEST_F(LauncherTest, LoadingReadsPacksAndSwitches)
{
    Lock::SaveProgramProperty(1010, "Pack", "2");
    Lock::SaveProgramProperty(707, "Pack", "3");
    Lock::SaveProgramProperty(2100, "Pack", "9");
    programState().PackNumber = 2; // edition 10's key carries its pack
    Lock::SaveProgramProperty(10, "Design", "True");
    // Lower case on purpose: the row 3 check below expects "true" to tick the box just as "True"
    // does.
    Lock::SaveProgramProperty(3, "Compile", "true");
    // Back to 0, so that the 2 expected below can come only from the form's own loading.
    programState().PackNumber = 0;

    FormSelectProgram f;
    const ProgramState& s = programState();
    EXPECT_TRUE(s.LauncherStarted);
    EXPECT_TRUE(s.KeepLastScriptFile);
    EXPECT_EQ(s.CurrentUser, "default");
    EXPECT_EQ(charTableLoads, 1);
    EXPECT_EQ(s.PackNumber, 2);
    EXPECT_EQ(s.VerbenaPack, 3);
    // Nothing was stored under 1515, and a pack without a stored value loads as 0.
    EXPECT_EQ(s.AuralisPack, 0);
    EXPECT_EQ(s.RidgewayPack, 9);
    // An option's index is its pack less one: pack 2 is index 1, and Verbena's pack 3 is index 2.
    EXPECT_TRUE(f.OptionLindmoorPack[1]->isChecked());
    EXPECT_TRUE(f.OptionVerbenaPack[2]->isChecked());
    for (auto* b : f.OptionRidgewayPack)
        EXPECT_FALSE(b->isChecked()); // pack 9 is outside the group
    // Row 1 also guards the loading order: its Design was saved with pack 2, so it shows ticked
    // only if the boxes are read with the loaded pack in force, not with the 0 set above.
    for (int i = 0; i < FormSelectProgram::kRows; ++i) {
        EXPECT_EQ(f.CheckDesign[i]->isChecked(), i == 1) << i;  // row 1 is edition 10
        EXPECT_EQ(f.CheckCompile[i]->isChecked(), i == 3) << i; // row 3 is edition 3
    }
    EXPECT_EQ(f.CmdSelectProgram[1]->text(), FormSelectProgram::EditionName(10));
}

TEST_F(LauncherTest, PackOutsideTheGroupStaysUntilAnOptionIsClicked)
{
    Lock::SaveProgramProperty(1010, "Pack", "5");
    FormSelectProgram f;
    f.show();
    EXPECT_FALSE(f.OptionLindmoorPack[0]->isChecked());
    EXPECT_FALSE(f.OptionLindmoorPack[1]->isChecked());
    EXPECT_EQ(programState().PackNumber, 5);
    click(f.OptionLindmoorPack[0]);
    EXPECT_EQ(programState().PackNumber, 1);
    // The click replaces the stored 5 as well as the value in memory.
    EXPECT_EQ(property("1010", "Pack"), "1");
    click(f.OptionAuralisPack[2]);
    EXPECT_EQ(programState().AuralisPack, 3);
    EXPECT_EQ(property("1515", "Pack"), "3");
}

TEST_F(LauncherTest, SwitchesAreWrittenUnderTheEditionsKey)
{
    Lock::SaveProgramProperty(1010, "Pack", "2");
    FormSelectProgram f;
    f.show();
    click(f.CheckCompile[1]);
    EXPECT_EQ(property("102", "Compile"), "True");
    click(f.CheckCompile[1]);
    // Unticking writes "False"; it does not remove the value.
    EXPECT_EQ(property("102", "Compile"), "False");
    click(f.CheckDesign[0]); // edition 1
    // Edition 1's key stays "1" although pack 2 is in force.
    EXPECT_EQ(property("1", "Design"), "True");
}

TEST_F(LauncherTest, TheBoxesFollowTheChosenPack)
{
    // Edition 10's row keeps its boxes per pack: pack 0 has nothing ticked, pack 1 has Design, pack 2
    // has Compile. Each pack choice shows that pack's boxes, and a tick after it lands on that pack.
    programState().PackNumber = 1;
    // SaveProgramProperty takes the pack from ProgramState, so PackNumber has to be set before
    // each save.
    Lock::SaveProgramProperty(10, "Design", "True");
    programState().PackNumber = 2;
    Lock::SaveProgramProperty(10, "Compile", "True");
    programState().PackNumber = 0;
    FormSelectProgram f;
    f.show();
    const int row = 1; // edition 10
    EXPECT_FALSE(f.CheckDesign[row]->isChecked());
    EXPECT_FALSE(f.CheckCompile[row]->isChecked());
    const struct {
        int pack;
        bool design, compile;
    } packs[] = {{2, false, true}, {1, true, false}, {2, false, true}};
    for (const auto& p : packs) {
        click(f.OptionLindmoorPack[size_t(p.pack - 1)]);
        EXPECT_EQ(f.CheckDesign[row]->isChecked(), p.design) << "pack " << p.pack;
        EXPECT_EQ(f.CheckCompile[row]->isChecked(), p.compile) << "pack " << p.pack;
    }
    // The README's order: the pack first, then the box.
    click(f.CheckDesign[row]);
    EXPECT_EQ(property("102", "Design"), "True");
    // The form opened with pack 0, so a tick saved with the pack it had at opening would turn up
    // here.
    EXPECT_EQ(property("100", "Design"), "<absent>") << "not the pack shown before";
}

TEST_F(LauncherTest, EditionButtonsStartTheEditionAndKeepThePrivateTempFolder)
{
    Lock::SaveProgramProperty(1010, "Pack", "2");
    const QString privateTemp = basCommon::GetTempFolder();
    ASSERT_FALSE(privateTemp.isEmpty());
    FormSelectProgram f;
    f.show();
    // Emptied after the form is up, so the folder found after the press must have been set again
    // by the start itself.
    programState().TempFolder.clear();
    Lock::SaveOptionFlag("WMP", true);
    // The launcher's editions start without a disc search unless "Compile" is set for them: each
    // press shows the start screen, and the run keeps its private folder.
    EXPECT_FALSE(ends([&] { click(f.CmdSelectProgram[2]); })); // edition 2
    EXPECT_EQ(programState().EditionNumber, 2);
    EXPECT_EQ(programState().LauncherProgram, 2);
    EXPECT_EQ(programState().TempFolder, privateTemp);
    EXPECT_EQ(startScreens, 1);

    // Pressed on the same form, so the second start has to replace the edition the first one left
    // in the state.
    EXPECT_FALSE(ends([&] { click(f.CmdSelectProgram[4]); })); // edition 5, after a first one
    EXPECT_EQ(programState().EditionNumber, 5);
    EXPECT_EQ(programState().LauncherProgram, 5);
    EXPECT_EQ(programState().TempFolder, privateTemp);
    EXPECT_EQ(startScreens, 2);
    EXPECT_EQ(programState().UseMciSound, !Lock::GetOptionFlag("WMP"));
}

TEST_F(LauncherTest, EditionElevenRunsTheLaunchersOwnSetup)
{
    Lock::SaveProgramProperty(11, "Design", "True");
    FormSelectProgram f;
    f.show();
    // The result of ends is left unchecked; the test is about the modes this start sets.
    ends([&] { click(f.CmdSelectProgram[9]); }); // edition 11
    EXPECT_EQ(programState().EditionNumber, 11);
    // The launcher's setup of edition 11 ignores the design switch and compiles from the disc.
    EXPECT_FALSE(programState().DesignMode);
    EXPECT_TRUE(programState().CompileMode);
    EXPECT_FALSE(programState().ErshadMode);
}

TEST_F(LauncherTest, ClosingTheLauncherEndsTheProgram)
{
    // A handle other than 0 stands for a loaded library, which closing is expected to free.
    programState().ResourceDllHandle = 7; // an edition was started from the launcher
    FormSelectProgram f;
    f.show();
    // Drops what was recorded while the form was built and shown; the list below is compared
    // whole, order included.
    events.clear();
    EXPECT_TRUE(ends([&] { f.close(); }));
    EXPECT_EQ(events, QStringList({"audio stopped", "library freed", "ended"}));
}

// The launcher and Module1::Main start from one set of defaults.
TEST_F(LauncherTest, ProgramDefaultsAreTheOnesMainStartsFrom)
{
    ProgramState& s = programState();
    // Every value is first spoilt, because SetUp has already set the defaults and the checks could
    // otherwise pass on its work.
    s.TempFolder = "/elsewhere/";
    s.IndexFileName = "x";
    s.JoinedFileName = "y";
    s.CurrentUser = "someone";
    s.EditionNumber = 3;
    s.GlobalIndex.clear();
    s.SpeechAvailable = false;
    s.KeepLastScriptFile = false;
    s.DicNotFoundText.clear();
    Module1::SetProgramDefaults();
    EXPECT_EQ(s.TempFolder, basCommon::GetTempFolder());
    EXPECT_EQ(s.IndexFileName, "Index.idx");
    EXPECT_EQ(s.JoinedFileName, "joined.dlx");
    EXPECT_EQ(s.CurrentUser, "default");
    EXPECT_EQ(s.EditionNumber, 10);
    EXPECT_EQ(s.GlobalIndex.size(), 33);
    EXPECT_TRUE(s.SpeechAvailable);
    EXPECT_TRUE(s.KeepLastScriptFile);
    EXPECT_FALSE(s.DicNotFoundText.isEmpty());
    EXPECT_FALSE(s.DicNotFoundDisplayText.isEmpty());
}

TEST_F(LauncherTest, EveryRowIsWhollyShownAndReadable)
{
    Lock::SaveProgramProperty(1010, "Pack", "2");
    FormSelectProgram f;
    f.show();
    const QString folder = QStringLiteral(QUENDA_BINARY_DIR "/screenshots/");
    QDir().mkpath(folder);
    ASSERT_TRUE(f.grab().save(folder + "launcher.png"));
    // Each row's button and switches lie inside the window, side by side, apart from every other
    // row, and the button's caption fits it.
    QList<QRect> rows;
    for (int i = 0; i < FormSelectProgram::kRows; ++i) {
        QWidget* const parts[] = {f.CmdSelectProgram[i], f.CheckDesign[i], f.CheckCompile[i]};
        QRect row;
        for (QWidget* w : parts) {
            // Mapped into the form's coordinates, so parts with different parents can be compared
            // with each other and with f.rect().
            const QRect r(w->mapTo(&f, QPoint(0, 0)), w->size());
            EXPECT_TRUE(w->isVisible()) << i;
            EXPECT_TRUE(f.rect().contains(r)) << i;
            // Starts as a null rectangle, which a union ignores, and ends as the box around all
            // three parts, gaps included.
            row |= r;
        }
        const QPushButton* b = f.CmdSelectProgram[i];
        EXPECT_LE(b->fontMetrics().horizontalAdvance(b->text()), b->width()) << b->text().toStdString();
        for (const QRect& other : rows)
            EXPECT_FALSE(row.intersects(other)) << i;
        // Added after the comparison, or the row would intersect itself. Each pair is thus
        // compared once: row 3 against rows 0, 1 and 2.
        rows << row;
    }
}
