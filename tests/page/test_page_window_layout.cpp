/*
 * Runs the standard look of the page window against a recorder and compares what it was told. The
 * recorder is given picture sizes and texts, and afterwards holds each control's geometry,
 * pictures and values plus the list of calls in order. Edition, pack, layout mode and button
 * places come from the shared program state, so they must be set before SetPicturesToControls()
 * runs. Many places are chained, each control starting where the previous picture ends, which is
 * why the sizes given here decide the expected numbers.
 */
#include "TestEnv.h"
#include "PageLayoutRecorder.h"
#include "core/ProgramState.h"
#include "page/PageWindowLayout.h"

using namespace PageWindowLayout;

namespace {

/// The running edition (10, pack 2) with pictures of distinct sizes, so that chained places show.
class PageWindowLayoutTest : public QuendaTest {
protected:
    // The state chosen here is the plain case that the first test checks in full. Later tests
    // change single values of it before they run the look.
    void SetUp() override
    {
        QuendaTest::SetUp();
        ProgramState& s = programState();
        s.EditionNumber = 10;
        s.PackNumber = 2;
        s.LayoutMode = 0;
        s.TranslateButtonPos = {610, 60};
        s.CheckAnswerButtonPos = {300, 60};
        s.UnitNavigatorButtonPos = {400, 60};
        // Seven tool pictures are 40 wide, while the default and print pictures differ, so an
        // offset taken from the wrong picture shows up in the row.
        for (const char* stem : {"text_up", "memo_up", "check_Up", "boxFill_Up", "box_Up", "Line_Up", "Mic_Up"})
            rec.sizes[QStringLiteral("MainForm_applicationButton_") + stem] = QSize(40, 40);
        rec.sizes["MainForm_applicationButton_Def_Up"] = QSize(30, 40);
        rec.sizes["MainForm_applicationButton_Print_Up"] = QSize(35, 40);
        rec.sizes["ShowHelpNo_up"] = QSize(20, 20);
        rec.sizes["ShowHelpYes_up"] = QSize(22, 20);
        rec.sizes["ShowHelpText"] = QSize(60, 20);
        for (const char* a : {"Mainform_Aduio_play_up", "Mainform_Aduio_pause_up", "Mainform_Aduio_stop_up"})
            rec.sizes[a] = QSize(25, 25);
        rec.sizes["Mainform_OtherButton_Units_Prev_Up"] = QSize(30, 30);
        rec.sizes["Mainform_OtherButton_Units_up"] = QSize(50, 30);
        rec.sizes["MainForm_HyperText_vscroll_backgroundBig"] = QSize(17, 560);
        rec.sizes["MainForm_HyperText_vscroll_Top_UP"] = QSize(17, 17);
        rec.sizes["MainForm_Volume_backgroundBig"] = QSize(16, 300);
        rec.sizes["MainForm_Aduio_Hscroll_background"] = QSize(150, 14);
        // A number that is not in the bank comes back as "res" and the number, so a tooltip with a
        // wrong text number names that number in the failure.
        rec.strings = [](int n) {
            static const QMap<int, QString> bank = {{106, "Minimize"}, {107, "Exit"}, {110, "Next Unit"},
                                                    {111, "Previous Unit"}, {126, "Dictionary"}, {127, "Text"},
                                                    {134, "Default"}, {135, "Unit Page"}, {115, "Show Answer"}};
            return bank.value(n, QStringLiteral("res %1").arg(n));
        };
    }
    // A control the look never touched reads as an empty record, which gives the point (0, 0) here
    // instead of an error.
    QPoint at(const QString& key) const { return rec.controls.value(key).geometry.topLeft(); }
    bool shown(const QString& key) const
    {
        // A missing Visible value reads as false, so a control counts as shown only if the look
        // switched it on.
        return rec.controls.value(key).values.value(QStringLiteral("Visible")).toBool();
    }
    QString pic(const QString& key, const char* property = "Picture") const
    {
        // A control can hold several pictures, one per property, such as PictureDown for a button
        // or ThumbPic for a scroll bar.
        return rec.controls.value(key).pictures.value(QString::fromLatin1(property));
    }
    PageLayoutRecorder rec;
};

TEST_F(PageWindowLayoutTest, RunningEditionMatchesTheTable)
{
    // All checks of this test read the result of this one run.
    SetPicturesToControls(rec);
    // Places of the 800-pixel layout, with the chained rows worked out from the picture sizes.
    const QList<QPair<QString, QPoint>> places = {
        {"ButtonShowHelp(0)", {56, 0}},    {"ButtonShowHelp(1)", {76, 0}},   {"imageShowHelpText", {98, 0}},
        {"ButtonTranslate", {610, 60}},    {"ButtonControl(0)", {773, 0}},  {"ButtonControl(1)", {752, 0}},
        {"ButtonControl(2)", {653, 0}},    {"VScroll1", {723, 104}},        {"HScroll1", {41, 518}},
        {"CheckCorrectAnswer", {300, 60}}, {"ButtonTools(0)", {78, 543}},   {"ButtonTools(1)", {123, 543}},
        {"ButtonTools(6)", {348, 543}},    {"ButtonTools(7)", {383, 543}},  {"ButtonPrint", {418, 543}},
        {"ButtonAudio(0)", {580, 538}},    {"ButtonAudioF(0)", {605, 538}}, {"ButtonAudio(1)", {629, 538}},
        {"ButtonAudioF(1)", {654, 538}},   {"ButtonAudio(2)", {678, 538}},  {"HScrollAudio", {585, 565}},
        {"ButtonUnitnavigator(0)", {400, 60}}, {"ButtonUnitnavigator(1)", {430, 60}},
        {"ButtonUnitnavigator(2)", {480, 60}}, {"Volume", {764, 240}},      {"pictureVolumeEffect", {750, 235}},
    };
    // The help pair starts at 56, so its second button is at 56 + 20 = 76 and the caption at 76 +
    // 22 = 98. The unit navigator runs 400, 430, 480 from widths 30 and 50. Tools stand 45 apart,
    // 40 plus a gap of 5, which puts tool 6 at 78 + 6 * 45 = 348. The failure text adds the
    // control's whole recorded line.
    for (const auto& [key, point] : places)
        EXPECT_EQ(at(key), point) << key.toStdString() << "\n" << rec.line(key).toStdString();

    EXPECT_EQ(pic("PictureBackground"), "Mainform_BackGround");
    EXPECT_TRUE(rec.calls.contains("PictureBackground to back"));
    // The text before the colon tells where a picture was taken from: the help library here, the
    // program itself for number 104 below.
    EXPECT_EQ(pic("ButtonShowHelp(0)"), "Help.dll:ShowHelpNo_up");
    EXPECT_EQ(pic("VScroll1", "ThumbPic"), "MainForm_HyperText_vscroll_tomb@70%");
    EXPECT_EQ(pic("HScroll1", "ThumbPic"), "MainForm_HyperText_Hscroll_tomb");
    EXPECT_EQ(pic("ButtonAudioF(1)", "PictureDown"), "program:104");
    EXPECT_EQ(pic("Volume", "NextUpPic"), "MainForm_Volume_Prev_Up"); // named by what it does to the volume
    EXPECT_EQ(pic("Volume", "PrevUpPic"), "MainForm_Volume_Next_Up");
    EXPECT_EQ(pic("ButtonTools(7)", "PictureMove"), "MainForm_applicationButton_Def_Move");

    const auto tip = [&](const QString& key) {
        return rec.controls.value(key).values.value("ToolTipText").toString();
    };
    EXPECT_EQ(tip("ButtonControl(0)"), "Exit");
    EXPECT_EQ(tip("ButtonTools(7)"), "Default");
    // "Print" and "Fast Rewind" are not in the bank above, so they cannot have been looked up
    // there by number.
    EXPECT_EQ(tip("ButtonPrint"), "Print");
    EXPECT_EQ(tip("ButtonUnitnavigator(1)"), "Unit Page");
    EXPECT_EQ(tip("CheckCorrectAnswer"), "Show Answer");
    EXPECT_EQ(tip("ButtonAudioF(0)"), "Fast Rewind");

    for (const char* key : {"ButtonShowHelp(1)", "ButtonTranslate", "ButtonTools(0)", "ButtonTools(7)", "ButtonAudio(2)",
                            "ButtonAudioF(1)", "HScrollAudio", "ButtonUnitnavigator(1)", "ButtonUnitnavigator(2)", "Volume"})
        EXPECT_TRUE(shown(key)) << key;
    // The bar runs against the volume: a volume of 0 puts it at 32767.
    EXPECT_EQ(rec.controls.value("Volume").values.value("Value").toInt(), 32767 - rec.volume);
    EXPECT_EQ(rec.controls.value("HScrollAudio").values.value("Max").toInt(), 40);
    EXPECT_TRUE(rec.calls.contains("Volume.Init"));
    // The background goes behind the other controls before anything else is recorded.
    EXPECT_EQ(rec.calls.first(), "PictureBackground to back");
    // The caption's picture comes from Help.dll, so the library is let go only after the caption
    // is finished.
    EXPECT_LT(rec.calls.indexOf("imageShowHelpText to front"), rec.calls.indexOf("free Help.dll"));
}

TEST_F(PageWindowLayoutTest, LargeLayoutUsesTheSecondColumnAndBigPictures)
{
    programState().LayoutMode = 1;
    SetPicturesToControls(rec);
    // Right-hand and bottom controls move, such as exit from x 773 to 997 and the tool row from y
    // 543 to 700, while the tool and audio rows keep their x values. The steps between chained
    // controls stay as they were because the picture sizes are the same.
    const QList<QPair<QString, QPoint>> places = {
        {"ButtonControl(0)", {997, 0}}, {"ButtonControl(1)", {976, 0}}, {"ButtonControl(2)", {870, 0}},
        {"VScroll1", {945, 104}},       {"HScroll1", {41, 668}},        {"ButtonTools(0)", {78, 700}},
        {"ButtonPrint", {418, 700}},    {"ButtonAudio(0)", {580, 693}}, {"ButtonAudio(2)", {678, 693}},
        {"ButtonAudioF(1)", {654, 693}}, {"HScrollAudio", {585, 720}},  {"Volume", {992, 265}},
        {"pictureVolumeEffect", {976, 338}},
    };
    for (const auto& [key, point] : places)
        EXPECT_EQ(at(key), point) << key.toStdString();
    EXPECT_EQ(pic("PictureBackground"), "Mainform_BackGroundBig");
    // Scroll bar and volume bar take these sizes from their background pictures, 17 x 560 and 16 x
    // 300 in the fixture.
    EXPECT_EQ(rec.controls.value("VScroll1").geometry.size(), QSize(17, 560));
    EXPECT_EQ(rec.controls.value("Volume").geometry.height(), 300);
    EXPECT_EQ(pic("Volume", "NextUpPic"), "MainForm_Volume_Prev_UpBig");
    EXPECT_EQ(pic("HScroll1"), "MainForm_HyperText_Hscroll_backgroundBig");
}

TEST_F(PageWindowLayoutTest, OptionsEditionsAndPacksChangeTheLook)
{
    ProgramState& s = programState();
    {
        // Each block works on a copy of the prepared recorder, so no control from an earlier run
        // is left in it. The program state is shared, however, and has to be put back between
        // blocks.
        PageLayoutRecorder r = rec;
        // With this option the background picture goes on the form itself, and the separate
        // background control is not used at all.
        r.blackBack = true;
        s.TranslateButtonPos = {0, 60};
        s.FlashPageButtons = true;
        s.ProductNumber = 52;
        SetPicturesToControls(r);
        EXPECT_EQ(r.controls.value("FormMain").pictures.value("Picture"), "Mainform_BackGround");
        EXPECT_FALSE(r.controls.contains("PictureBackground"));
        EXPECT_FALSE(r.calls.contains("PictureBackground to back"));
        EXPECT_FALSE(r.controls.value("ButtonTranslate").values.value("Visible").toBool());
        EXPECT_FALSE(r.controls.value("ButtonTools(3)").values.value("Visible").toBool());
        EXPECT_FALSE(r.controls.value("ButtonPrint").values.value("Visible").toBool());
        EXPECT_FALSE(r.controls.value("ButtonControl(2)").values.value("Visible").toBool());
    }
    // The place and the flash option are restored here, as the next blocks would otherwise inherit
    // the hidden buttons.
    s.TranslateButtonPos = {610, 60};
    s.FlashPageButtons = false;
    {
        PageLayoutRecorder r = rec; // edition 7 pack 20: own pair from x 36, no caption, dictionary shown
        s.EditionNumber = 7;
        s.VerbenaPack = 20;
        SetPicturesToControls(r);
        // The pair starts 20 to the left of the usual 56 and has pictures of its own.
        EXPECT_EQ(r.controls.value("ButtonShowHelp(0)").geometry.topLeft(), QPoint(36, 0));
        EXPECT_EQ(r.controls.value("ButtonShowHelp(1)").pictures.value("Picture"), "Help.dll:ShowHelpYesVerbena_up");
        EXPECT_TRUE(r.controls.value("imageShowHelpText").pictures.isEmpty());
        EXPECT_TRUE(r.controls.value("ButtonControl(2)").values.value("Visible").toBool());
    }
    {
        PageLayoutRecorder r = rec; // edition 2 pack 200
        s.EditionNumber = 2;
        s.VerbenaPack = 0;
        // Which pack field counts depends on the edition: this one for edition 2, VerbenaPack for
        // edition 7 and PackNumber for edition 10.
        s.GavottePack = 200;
        SetPicturesToControls(r);
        EXPECT_EQ(r.controls.value("imageShowHelpText").pictures.value("Picture"), "Help.dll:ShowHelpTextPink");
        EXPECT_EQ(r.controls.value("CmdPageNumber(0)").geometry.x(), 300);
        EXPECT_EQ(r.controls.value("CmdTab(0)").pictures.value("Picture"), "Mainform_GroupButton_Group2_up");
    }
    s.EditionNumber = 10;
    s.GavottePack = 0;
    {
        PageLayoutRecorder r = rec;
        // Pack 5 hides the translate button even though its place is set to x 610 again, and the
        // whole unit navigator with it.
        s.PackNumber = 5;
        SetPicturesToControls(r);
        EXPECT_FALSE(r.controls.value("ButtonTranslate").values.value("Visible").toBool());
        for (const char* key : {"ButtonUnitnavigator(0)", "ButtonUnitnavigator(1)", "ButtonUnitnavigator(2)"})
            EXPECT_FALSE(r.controls.value(key).values.value("Visible").toBool()) << key;
    }
    {
        PageLayoutRecorder r = rec;
        s.PackNumber = 4;
        SetPicturesToControls(r);
        EXPECT_TRUE(r.calls.contains("MMControlLogo.play"));
        EXPECT_EQ(r.controls.value("ButtonLinkSelvaran").geometry.topLeft(), QPoint(564, 583));
        // The expected tooltip is taken from the same function as the look's, so the address is
        // not written a second time here.
        EXPECT_EQ(r.controls.value("ButtonLinkSelvaran").values.value("ToolTipText").toString(), partnerSiteAddress());
        EXPECT_FALSE(r.controls.value("ButtonLinkSelvaran").values.contains("Visible")); // stays as designed: hidden
    }
}

TEST_F(PageWindowLayoutTest, MissingHelpLibraryLeavesThePairEmptyAndTheRestInPlace)
{
    // The recorder now acts as if Help.dll could not be loaded. The look must carry on, with the
    // help pictures noted as missing and without size.
    rec.helpLibrary = false;
    SetPicturesToControls(rec);
    EXPECT_EQ(pic("ButtonShowHelp(0)"), "Help.dll:ShowHelpNo_up (missing)");
    EXPECT_EQ(rec.controls.value("ButtonShowHelp(0)").geometry.size(), QSize(0, 0));
    EXPECT_EQ(at("ButtonShowHelp(1)"), QPoint(56, 0)); // a button without picture adds no width
    // The tool row has its own starting point, so the lost help widths do not shift it.
    EXPECT_EQ(at("ButtonTools(7)"), QPoint(383, 543));
}

TEST_F(PageWindowLayoutTest, DumpListsEveryControlOnce)
{
    SetPicturesToControls(rec);
    const QStringList lines = rec.dump().split('\n');
    // One line per control and no line break at the end, since a trailing break would make split()
    // return one more, empty entry.
    EXPECT_EQ(lines.size(), rec.controls.size());
    EXPECT_TRUE(lines.contains(rec.line("ButtonPrint")));
    // A line gives the name, then x,y, then width x height, then the pictures.
    EXPECT_TRUE(rec.line("ButtonPrint").startsWith("ButtonPrint 418,543 35x40 Picture="));
}

} // namespace
