/*
 * Covers the two special looks of the page window, Corvane and flash, and the rule that picks a
 * look by edition, pack and flash option. The look tests call their function directly on a copy of
 * the prepared recorder, so the choice rule plays no part in them. Program state is set before
 * each run, because the looks read edition, product, layout mode and button places from it. The
 * last test needs neither state nor recorder: it passes plain values and compares the name of the
 * chosen look.
 */
#include "TestEnv.h"
#include "PageLayoutRecorder.h"
#include "core/EditionCatalogue.h"
#include "core/ProgramState.h"
#include "page/PageWindowLayout.h"
#include "skins/LayoutFamilies.h"

using namespace PageWindowLayout;

namespace {

// Starts from edition 10, pack 7 in layout mode 1, with a 1024 x 768 background. The volume
// picture is wider than high here, unlike the upright one of the standard look's tests.
class PageWindowLooksTest : public QuendaTest {
protected:
    void SetUp() override
    {
        QuendaTest::SetUp();
        ProgramState& s = programState();
        s.EditionNumber = 10;
        s.PackNumber = 7;
        s.LayoutMode = 1;
        s.TranslateButtonPos = {610, 60};
        s.CheckAnswerButtonPos = {300, 660};
        s.UnitNavigatorButtonPos = {400, 60};
        rec.sizes["Mainform_BackGroundBig"] = QSize(1024, 768);
        rec.sizes["MainForm_Volume_backgroundBig"] = QSize(120, 16);
        rec.sizes["MainForm_HyperText_vscroll_backgroundBig"] = QSize(17, 560);
        // Only the texts that matter here are given. Other numbers come back as "res" and the
        // number, so such a tooltip is still not empty.
        rec.strings = [](int n) {
            static const QMap<int, QString> bank = {{106, "Minimize"}, {107, "Exit"}, {126, "Dictionary"},
                                                    {127, "Text"}, {128, "Memo"}, {133, "Record Voice"}};
            return bank.value(n, QStringLiteral("res %1").arg(n));
        };
    }
    QPoint at(const QString& key) const { return rec.controls.value(key).geometry.topLeft(); }
    QVariant value(const QString& key, const char* p) const { return rec.controls.value(key).values.value(p); }
    bool shown(const QString& key) const { return value(key, "Visible").toBool(); }
    PageLayoutRecorder rec;
};

} // namespace

TEST_F(PageWindowLooksTest, CorvanePlacesInBothLayoutModes)
{
    // The same expectations are checked in both modes, and only the last group of this loop makes
    // a difference between them.
    for (int mode : {1, 0}) {
        programState().LayoutMode = int16_t(mode);
        // A fresh copy per mode keeps the first pass's controls out of the second.
        PageLayoutRecorder r = rec;
        SetPicturesToControlsCorvane(r);
        rec.controls.clear();
        auto p = [&](const QString& key) { return r.controls.value(key).geometry.topLeft(); };
        // Tool column, print button, audio row, history buttons and volume bar do not depend on the mode.
        const int tops[] = {137, 197, 257, 317, 378, 437, 497};
        // The tops are listed one by one because the spacing is not even: most steps are 60, but
        // 317 to 378 is 61 and 378 to 437 is 59, so a formula would miss tool 4.
        for (int i = 0; i <= 6; ++i)
            EXPECT_EQ(p(QString("ButtonTools(%1)").arg(i)), QPoint(950, tops[i])) << mode << " tool " << i;
        EXPECT_FALSE(r.controls.contains("ButtonTools(7)")) << "no default button";
        // The print button continues the tool column, 60 below tool 6 at 497.
        EXPECT_EQ(p("ButtonPrint"), QPoint(950, 557));
        // The order from left to right differs from the standard look: here the two ButtonAudioF
        // buttons stand at the outer ends, at 543 and 664, with the three ButtonAudio buttons
        // between them.
        EXPECT_EQ(p("ButtonAudioF(0)"), QPoint(543, 715));
        EXPECT_EQ(p("ButtonAudio(0)"), QPoint(573, 715));
        EXPECT_EQ(p("ButtonAudio(1)"), QPoint(605, 715));
        EXPECT_EQ(p("ButtonAudio(2)"), QPoint(634, 715));
        EXPECT_EQ(p("ButtonAudioF(1)"), QPoint(664, 715));
        // The history buttons are numbered from right to left, so index 0 has the largest x.
        EXPECT_EQ(p("ButtonNavigate(0)"), QPoint(964, 717));
        EXPECT_EQ(p("ButtonNavigate(1)"), QPoint(911, 717));
        EXPECT_EQ(p("ButtonNavigate(2)"), QPoint(849, 717));
        // They start disabled, as there is no page to go back or forward to until pages have been
        // opened.
        for (int i = 0; i < 3; ++i)
            EXPECT_FALSE(r.controls.value(QString("ButtonNavigate(%1)").arg(i)).values.value("Enabled").toBool());
        // This look uses a second volume bar and hides the first.
        EXPECT_EQ(p("Volume2"), QPoint(687, 744));
        EXPECT_EQ(r.controls.value("Volume2").values.value("Max").toInt(), 32766);
        // The value is the volume itself, not 32767 minus the volume as on the standard look's
        // bar.
        EXPECT_EQ(r.controls.value("Volume2").values.value("Value").toInt(), r.volume);
        EXPECT_FALSE(r.controls.value("Volume").values.value("Visible").toBool());
        // The voice command is "Tools " followed by the text with number 133 from the bank above.
        EXPECT_EQ(r.controls.value("ButtonTools(6)").values.value("VoiceCommand"), "Tools Record Voice");
        // The header buttons move with the mode.
        EXPECT_EQ(p("ButtonControl(0)"), mode == 1 ? QPoint(973, 0) : QPoint(773, 0));
        EXPECT_EQ(p("ButtonControl(1)"), mode == 1 ? QPoint(947, 0) : QPoint(752, 0));
        // In mode 1 this button leaves the header and goes to the bottom of the window, at y 713.
        EXPECT_EQ(p("ButtonControl(2)"), mode == 1 ? QPoint(255, 713) : QPoint(653, 0));
        EXPECT_EQ(p("HScroll1"), mode == 1 ? QPoint(0, 680) : QPoint(41, 518));
        EXPECT_EQ(p("HScrollAudio").x(), mode == 1 ? 542 : 585);
    }
}

// Edition 10 keeps the 800-pixel mode in its Corvane packs, whose background is the 1024 x 768 one:
// the look then takes the 1024-pixel window's places for what follows the mode, the page area of that
// window (908 x 562, less the 10 the look takes off) and its scroll bars on the page area's edges.
// With a background of the 800-pixel window the mode's own places stand.
TEST_F(PageWindowLooksTest, CorvaneInThe800PixelModeFollowsItsWindow)
{
    programState().LayoutMode = 0;
    // The mode stays at 0 in both passes, so the differences below come from the width of the
    // background picture alone.
    for (int width : {1024, 800}) {
        PageLayoutRecorder r = rec;
        // Mode 0 uses the background name without "Big", so the size has to be given under that
        // name. The fixture sets only the other one.
        r.sizes["Mainform_BackGround"] = width == 1024 ? QSize(1024, 768) : QSize(800, 600);
        // The page area needs a starting geometry because the look works from it: in the 800-pixel
        // case the width 680 is kept and the height becomes 412 - 10 = 402.
        r.controls["PictureMain"].geometry = QRect(41, 104, 680, 412); // the window's design
        SetPicturesToControlsCorvane(r);
        auto g = [&](const QString& key) { return r.controls.value(key).geometry; };
        const bool wide = width == 1024;
        // Both page areas start at (12, 124). The wide one is 562 - 10 = 552 high.
        EXPECT_EQ(g("PictureMain"), wide ? QRect(12, 124, 908, 552) : QRect(12, 124, 680, 402)) << width;
        EXPECT_EQ(g("ButtonControl(0)").topLeft(), wide ? QPoint(973, 0) : QPoint(773, 0)) << width;
        EXPECT_EQ(g("ButtonControl(1)").topLeft(), wide ? QPoint(947, 0) : QPoint(752, 0)) << width;
        EXPECT_EQ(g("ButtonControl(2)").topLeft(), wide ? QPoint(255, 713) : QPoint(653, 0)) << width;
        EXPECT_EQ(g("HScrollAudio").x(), wide ? 542 : 585) << width;
        // The wide case ties the bars to the page area: the vertical one starts at x 12 + 908 =
        // 920, and the horizontal one at y 124 + 552 = 676.
        if (wide) {
            // The vertical bar from the page's top right corner, as high as its track; the
            // horizontal one under the page, as wide as it.
            EXPECT_EQ(g("VScroll1"), QRect(920, 124, 17, 560));
            // The large track picture is used although the mode is 0. Its size in the fixture, 17
            // x 560, gives the bar its width and height.
            EXPECT_EQ(r.controls.value("VScroll1").pictures.value("Picture"), "MainForm_HyperText_vscroll_backgroundBig");
            EXPECT_EQ(g("HScroll1").topLeft(), QPoint(12, 676));
            EXPECT_EQ(g("HScroll1").width(), 908);
        } else {
            // These are the same places as in the standard look's 800-pixel layout.
            EXPECT_EQ(g("VScroll1").topLeft(), QPoint(723, 104));
            EXPECT_EQ(g("HScroll1").topLeft(), QPoint(41, 518));
        }
    }
}

TEST_F(PageWindowLooksTest, CorvaneByEditionAndAlbum)
{
    // One row per edition: sendShown is for buttons 4 and 5, album decides about the flip button,
    // and tabTop is the y of the first tab.
    struct Case { int edition; int pack; bool album; bool sendShown; QPoint exit; QPoint min; int tabTop; };
    const Case cases[] = {
        {10, 7, false, true, {973, 0}, {947, 0}, 21},
        {22, 0, false, false, {973, 0}, {947, 0}, 21},
        {23, 0, true, false, {973, 0}, {947, 0}, 21},
        {29, 0, false, false, {1003, 0}, {990, 0}, 12},
        {30, 0, true, true, {973, 0}, {947, 0}, 21},
    };
    for (const Case& c : cases) {
        ProgramState& s = programState();
        s.EditionNumber = c.edition;
        s.PackNumber = int16_t(c.pack);
        // The album column is passed on through this option, and the flip button's visibility
        // below has to follow it.
        s.FlipPageButtonVisible = c.album;
        PageLayoutRecorder r = rec;
        SetPicturesToControlsCorvane(r);
        auto p = [&](const QString& key) { return r.controls.value(key).geometry.topLeft(); };
        auto vis = [&](const QString& key) { return r.controls.value(key).values.value("Visible").toBool(); };
        // Buttons 4 and 5 go together and are shown for editions 10 and 30 only among these rows,
        // while button 3 is shown in each of them.
        EXPECT_EQ(vis("ButtonControl(4)"), c.sendShown) << c.edition;
        EXPECT_EQ(vis("ButtonControl(5)"), c.sendShown) << c.edition;
        EXPECT_TRUE(vis("ButtonControl(3)")) << c.edition;
        // Edition 29 has places of its own in mode 1: exit at 1003, minimise at 990 and the tabs
        // at y 12 instead of 21.
        EXPECT_EQ(p("ButtonControl(0)"), c.exit) << c.edition;
        EXPECT_EQ(p("ButtonControl(1)"), c.min) << c.edition;
        EXPECT_EQ(p("CmdTab(0)").y(), c.tabTop) << c.edition;
        EXPECT_EQ(vis("ButtonFlip"), c.album) << c.edition;
        // The place is compared only where the button is shown.
        if (c.album)
            EXPECT_EQ(p("ButtonFlip"), QPoint(598, 60));
        // Edition 22 moves the check-answer button 50 up and 50 right.
        EXPECT_EQ(p("CheckCorrectAnswer"), c.edition == 22 ? QPoint(350, 610) : QPoint(300, 660)) << c.edition;
    }
    // Edition 29 in the 800-pixel window: minimise keeps its place left of exit.
    programState().EditionNumber = 29;
    // No size is given for the mode 0 background, so the 1024-pixel rule of the test above does
    // not come in and the mode's own places 773 and 752 hold.
    programState().LayoutMode = 0;
    PageLayoutRecorder r = rec;
    SetPicturesToControlsCorvane(r);
    EXPECT_EQ(r.controls.value("ButtonControl(0)").geometry.topLeft(), QPoint(773, 0));
    EXPECT_EQ(r.controls.value("ButtonControl(1)").geometry.topLeft(), QPoint(752, 0));
}

TEST_F(PageWindowLooksTest, BFLeavesStripControlsBare)
{
    ProgramState& s = programState();
    // Pack 5 together with flash page buttons is the combination for which the choice rule at the
    // end picks this look.
    s.PackNumber = 5;
    s.FlashPageButtons = true;
    s.LayoutMode = 0;
    // The two products differ only in the dictionary button. Its check falls back to true when no
    // Visible value was recorded, so a look that leaves the button alone counts as showing it.
    for (int product : {7, 8}) {
        s.ProductNumber = int16_t(product);
        PageLayoutRecorder r = rec;
        setPicturesToControlsBF(r);
        auto vis = [&](const QString& key) { return r.controls.value(key).values.value("Visible").toBool(); };
        for (int i = 0; i <= 7; ++i) {
            // value() returns a copy, and binding it to a const reference keeps that copy alive to
            // the end of the loop body.
            const auto& tool = r.controls.value(QString("ButtonTools(%1)").arg(i));
            EXPECT_FALSE(vis(QString("ButtonTools(%1)").arg(i))) << i;
            // The tools are hidden and still get their tooltips, so hiding does not mean that they
            // are skipped.
            EXPECT_FALSE(tool.values.value("ToolTipText").toString().isEmpty()) << i;
        }
        // Print button and volume bar get no picture at all, which an upper-case or lower-case
        // name alone would not show.
        EXPECT_TRUE(r.controls.value("ButtonPrint").pictures.isEmpty());
        EXPECT_FALSE(vis("ButtonPrint"));
        EXPECT_TRUE(r.controls.value("Volume").pictures.isEmpty());
        EXPECT_FALSE(vis("Volume"));
        // The hidden volume bar still gets its place, the same as in the standard look's 800-pixel
        // layout.
        EXPECT_EQ(r.controls.value("Volume").geometry.topLeft(), QPoint(764, 240));
        EXPECT_FALSE(vis("pictureVolumeEffect"));
        EXPECT_FALSE(vis("ButtonTranslate"));
        for (int i = 0; i <= 2; ++i)
            EXPECT_FALSE(vis(QString("ButtonUnitnavigator(%1)").arg(i)));
        // The dictionary button is hidden for product 8, not for 7 (the standard look hides both).
        EXPECT_EQ(r.controls.value("ButtonControl(2)").values.value("Visible", true).toBool(), product == 7) << product;
        // Audio buttons and help pair stay in use, the pair from the usual x of 56.
        EXPECT_TRUE(vis("ButtonAudio(0)"));
        EXPECT_EQ(r.controls.value("ButtonShowHelp(0)").geometry.topLeft(), QPoint(56, 0));
    }
    // The show-help pair's first member is placed before the second is created.
    PageLayoutRecorder r = rec;
    setPicturesToControlsBF(r);
    // A smaller index in the recorder's order list means that the control was dealt with earlier.
    EXPECT_LT(r.order.indexOf("ButtonShowHelp(0)"), r.order.indexOf("ButtonShowHelp(1)"));
}

// A plain TEST without the fixture, since the choice depends on the three arguments alone.
TEST(PageWindowLookChoice, NameOverEditionsAndPacks)
{
    // The flash look first (pack 5 with flash page buttons, whatever the edition), then the Corvane
    // look for the Corvane packs of edition 10 and for editions 22 to 27 and 29 to 31, else the
    // standard look.
    struct Case { int edition; int pack; bool flash; const char* look; };
    // Rows pair up around the borders of the rule. Edition 24 would take the Corvane look but pack
    // 5 with flash wins; pack 9 with flash shows that flash alone does not. Pack 6 counts in
    // edition 10 but not in 11, pack 10 is left out between 9 and 11, and edition 28 is the gap
    // between 27 and 29. For edition 27 even pack 1000 changes nothing.
    const Case cases[] = {
        {10, 5, true, "setPicturesToControlsBF"},  {5, 5, true, "setPicturesToControlsBF"},
        {24, 5, true, "setPicturesToControlsBF"},  {10, 5, false, "SetPicturesToControls"},
        {10, 2, true, "SetPicturesToControls"},    {10, 2, false, "SetPicturesToControls"},
        {10, 4, false, "SetPicturesToControls"},   {10, 10, false, "SetPicturesToControls"},
        {10, 6, false, "SetPicturesToControlsCorvane"}, {10, 9, true, "SetPicturesToControlsCorvane"},
        {10, 11, false, "SetPicturesToControlsCorvane"}, {11, 6, false, "SetPicturesToControls"},
        {21, 1, false, "SetPicturesToControls"},   {22, 1, false, "SetPicturesToControlsCorvane"},
        {27, 1000, false, "SetPicturesToControlsCorvane"}, {28, 1, false, "SetPicturesToControls"},
        {29, 1, false, "SetPicturesToControlsCorvane"}, {31, 1, false, "SetPicturesToControlsCorvane"},
        {1, 0, false, "SetPicturesToControls"},    {19, 5, false, "SetPicturesToControls"},
    };
    // The names returned are those of the functions that the tests above call directly, in the
    // same spelling and case.
    for (const Case& c : cases)
        EXPECT_EQ(Skins::pageWindowLayoutName(c.edition, int16_t(c.pack), c.flash), c.look)
            << c.edition << "/" << c.pack << " " << c.flash;
}
