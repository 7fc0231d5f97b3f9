/*
 * Runs layout tables through a recorder that stands in for a window, then checks both the state it
 * ends in and the order of the steps it logged. One group of tests covers the start screen look
 * used by most packs of edition 10, another builds small tables by hand to pin down single engine
 * rules, and a third checks which look an edition and pack choose. A recorder's inputs, such as
 * pack, options, known bitmaps and pack values, must be set before runLayout, which fills in the
 * rest. Step checks compare positions in the log, so the exact wording of a step matters.
 */
#include "TestEnv.h"
#include "LayoutRecorder.h"
#include "skins/LayoutEngine.h"
#include "skins/LayoutFamilies.h"
#include "skins/MoviePlayerLooks.h"

#include <QRegularExpression>
#include <QSet>

using namespace Skins;

namespace {

// The recorder gets no bitmap names, so the start screen tests depend on the table's names, places
// and rules and not on picture sizes.
LayoutRecorder runStartScreen(int16_t pack, bool blackBack = false)
{
    LayoutRecorder r;
    r.pack = pack;
    r.blackBack = blackBack;
    runLayout(layoutTable("FormSelectBook", QStringLiteral("setPicturesToControlsLindmoor3")), r);
    return r;
}

// The running edition's start screen as its table gives it, before the pack rules.
QStringList referenceRows(const QString& web)
{
    // The position in this list is the member index, which the dump test relies on when it picks
    // rows[i]. Rows stop before the visible and enabled words, because those depend on the pack
    // and are appended there. Members 8 and 9 have no hover picture, hence Move=none.
    return {
        "0 Up=FirstPage_Intro_Up Move=FirstPage_Intro_Move Down=FirstPage_Intro_Down at=37,346 tip=\"Intro\"",
        "1 Up=FirstPage_Book1_Up Move=FirstPage_Book1_Move Down=FirstPage_Book1_Down at=37,403 tip=\"Book1\"",
        "2 Up=FirstPage_Book2_Up Move=FirstPage_Book2_Move Down=FirstPage_Book2_Down at=37,461 tip=\"Book2\"",
        "3 Up=FirstPage_Book3_Up Move=FirstPage_Book3_Move Down=FirstPage_Book3_Down at=37,518 tip=\"Book3\"",
        "4 Up=FirstPage_About_up Move=FirstPage_About_Move Down=FirstPage_About_Down at=503,346 tip=\"About\"",
        "5 Up=FirstPage_Help_up Move=FirstPage_Help_Move Down=FirstPage_Help_Down at=503,403 tip=\"Help\"",
        "6 Up=FirstPage_WWW_up Move=FirstPage_WWW_Move Down=FirstPage_WWW_Down at=503,461 tip=\"" + web + "\"",
        "7 Up=FirstPage_EXIT_up Move=FirstPage_EXIT_Move Down=FirstPage_EXIT_Down at=503,518 tip=\"Exit\"",
        "8 Up=FirstPage_min_button_Up Move=none Down=FirstPage_min_button_Down at=750,0 tip=\"Min\"",
        "9 Up=FirstPage_Exit_button_Up Move=none Down=FirstPage_Exit_button_Down at=770,0 tip=\"Exit\"",
        "10 Up=FirstPage_selectuser_up Move=FirstPage_selectuser_Move Down=FirstPage_selectuser_Down at=77,0 "
        "tip=\"Select User\"",
    };
}

// Finds a step whose end is not known to the caller, such as a picture name. It returns -1 when
// nothing matches, and as -1 sorts before every real position, a caller comparing order should
// first check that the step exists.
int firstStep(const QStringList& steps, const QString& prefix)
{
    for (int i = 0; i < steps.size(); ++i)
        if (steps[i].startsWith(prefix))
            return i;
    return -1;
}

} // namespace

TEST(StartScreenLayout, DumpsOfPacksOneTwoThree)
{
    const QString web = makerWebAddress();
    struct Case {
        int16_t pack;
        QStringList states; // visibility and enabled state of members 0..10
        QMap<int, QString> moved;
    };
    // The two words are independent: pack 2 hides members 0 and 1 but leaves them enabled, while
    // pack 1 keeps 2 and 3 visible but disabled.
    const QString ve = "visible enabled", he = "hidden enabled", vd = "visible disabled";
    // Pack 3 closes the gaps left by the hidden members: member 1 goes up from 403 to 289, and
    // members 4 to 7 come over from x 503 to x 37 at 346, 403, 461 and 518, forming one column.
    const Case cases[] = {
        {1, {ve, ve, vd, vd, ve, ve, ve, ve, ve, ve, ve}, {}},
        {2, {he, he, ve, ve, ve, ve, ve, ve, ve, ve, ve}, {}},
        {3, {he, ve, he, he, ve, ve, ve, ve, ve, ve, ve},
         {{1, "at=37,289"}, {4, "at=37,346"}, {5, "at=37,403"}, {6, "at=37,461"}, {7, "at=37,518"}}},
        {7, {ve, ve, ve, ve, ve, ve, ve, ve, ve, ve, ve}, {}}, // a pack without rules
    };
    for (const Case& c : cases) {
        // The size is 0x0 because these runs leave the black-back option off, so the window gets
        // no picture of its own to take a size from.
        QStringList expected{"background FirstPage_Background on PictureBackground size 0x0"};
        const QStringList rows = referenceRows(web);
        for (int i = 0; i <= 10; ++i) {
            QString row = rows[i];
            // Only the place is swapped and the rest of the row must stay the same. For pack 3,
            // member 1's "at=37,403" becomes "at=37,289".
            if (c.moved.contains(i))
                row.replace(QRegularExpression("at=\\d+,\\d+"), c.moved[i]);
            expected << row + " " + c.states[i];
        }
        EXPECT_EQ(runStartScreen(c.pack).dump().toStdString(), expected.join('\n').toStdString())
            << "pack " << c.pack;
    }
}

TEST(StartScreenLayout, BackgroundFollowsOptionBlackBack)
{
    // Both runs use pack 2, so the option is the only difference between them.
    LayoutRecorder windowed = runStartScreen(2, true);
    EXPECT_TRUE(windowed.backgroundOnWindow);
    EXPECT_EQ(windowed.windowSize, QSize(800, 600));
    LayoutRecorder full = runStartScreen(2, false);
    EXPECT_FALSE(full.backgroundOnWindow);
    EXPECT_EQ(full.background, "FirstPage_Background");
    // The window has no picture of its own then; the full-screen fitting sizes it later.
    EXPECT_EQ(full.windowSize, QSize(0, 0));
}

TEST(StartScreenLayout, OrderOfSteps)
{
    // Pack 1 is used because its disable steps are among those checked below.
    const QStringList steps = runStartScreen(1).steps;
    auto at = [&](const QString& step) {
        const int i = steps.indexOf(step);
        EXPECT_GE(i, 0) << step.toStdString();
        return i;
    };
    // The background and the window size come before any button.
    EXPECT_LT(at("size to own picture"), at("create 1"));
    // The normal picture always comes before the hover picture (strip detection compares them).
    for (int i = 0; i <= 10; ++i) {
        // The existence check is needed, since a missing step gives -1 and would pass the order
        // check after it. Members 8 and 9 are included although they have no hover picture, so a
        // Move step is expected for them as well.
        const int upStep = firstStep(steps, QString("%1 Up ").arg(i));
        EXPECT_GE(upStep, 0) << i;
        EXPECT_LT(upStep, firstStep(steps, QString("%1 Move ").arg(i))) << i;
    }
    // Members 7 to 10 take the pressed picture before the hover picture; 0 to 6 the other way.
    EXPECT_LT(at("7 Down FirstPage_EXIT_Down"), at("7 Move FirstPage_EXIT_Move"));
    // The change of picture order is checked on both sides of its border, at members 6 and 7, and
    // again at the last member.
    EXPECT_LT(at("10 Down FirstPage_selectuser_Down"), at("10 Move FirstPage_selectuser_Move"));
    EXPECT_LT(at("6 Move FirstPage_WWW_Move"), at("6 Down FirstPage_WWW_Down"));
    // Pack 1 disables members 2 and 3 right after their tooltips, before the visibility pass.
    EXPECT_EQ(at("2 disable"), at("2 tip Book2") + 1);
    EXPECT_EQ(at("3 disable"), at("3 tip Book3") + 1);
    // The visibility pass shows members but must not enable them again; the pack 1 dump has 2 and
    // 3 visible and still disabled.
    EXPECT_LT(at("3 disable"), at("0 show"));
    // Each member is created just before it is dressed.
    EXPECT_EQ(at("create 5"), at("5 Up FirstPage_Help_up") - 1);
}

TEST(StartScreenLayout, HiddenByPackStaysHiddenAfterVisibilityPass)
{
    // The pass shows members in turn, so a hide done before it would be undone. Taking the last
    // hide and the show of member 10, the highest index, proves that the hide comes after the
    // whole pass.
    const QStringList steps = runStartScreen(2).steps;
    EXPECT_GT(steps.lastIndexOf("0 hide"), steps.indexOf("10 show"));
    EXPECT_GT(steps.lastIndexOf("1 hide"), steps.indexOf("10 show"));
}

TEST(LayoutEngine, RuleKinds)
{
    // One table holds a rule of each kind under test, so the rules are also checked for not
    // disturbing one another. A rule with no packs set applies to both packs run below.
    LayoutTable t;
    t.background = "Main_Bg";
    t.style = LayoutStyle::Extended;
    MemberSpec a;
    a.index = 0;
    a.pictures = {{PictureState::Up, "A_Up", false}};
    a.at = {10, 20};
    // A tooltip given by number is looked up through the recorder's strings function, so 105 comes
    // out as "string 105".
    a.toolTipString = 105;
    MemberSpec b;
    b.index = 1;
    b.pictures = {{PictureState::Up, "B_Up", false}, {PictureState::Disable, "B_Disable", false}};
    b.voiceCommand = "Part Two";
    MemberSpec c;
    c.index = 2;
    c.pictures = {{PictureState::Up, "Missing_Up", false}};
    MemberSpec settings;
    settings.control = "CmdSettings";
    settings.pictures = {{PictureState::Up, "FirstPage_Settings_up", false}};
    settings.at = {471, 24};
    // The settings button is listed first on purpose: it must still be dressed after members 0 to
    // 2, which shows that list order does not decide this.
    t.members = {settings, a, b, c};

    LayoutRule pre{LayoutRule::ControlVisible};
    pre.name = "cmdEnglish";
    // For this rule kind, enabled carries the visibility, so false hides the control. Without
    // afterBackground the rule runs before the background is set.
    pre.enabled = false;
    LayoutRule bg{LayoutRule::Background};
    bg.packs = {4};
    bg.name = "Pack4_Bg";
    LayoutRule size{LayoutRule::FixedSize};
    size.size = {1024, 768};
    // The offset is added to the source member's place: member 0 stands at 10,20, so member 1
    // lands at 10,155.
    LayoutRule place{LayoutRule::PlaceFrom};
    place.members = {1};
    place.source = 0;
    place.at = {0, 135};
    // Member 1 is named here too, to show that a member whose normal bitmap is found stays visible
    // while member 2 is hidden.
    LayoutRule missing{LayoutRule::HideWhenUpMissing};
    missing.members = {1, 2};
    LayoutRule timer{LayoutRule::Timer};
    timer.name = "TimerQuenda";
    // An interval of 0 leaves the timer switched off with interval 0, unlike a negative one, which
    // keeps the old interval.
    timer.interval = 0;
    LayoutRule logo{LayoutRule::Logo};
    logo.name = "PictureQuenda";
    logo.at = {44, 17};
    logo.enabled = true;
    LayoutRule disable{LayoutRule::Disable};
    disable.packs = {3};
    disable.members = {0};
    t.rules = {pre, bg, size, place, missing, timer, logo, disable};

    // Pack 3 triggers only the disable rule and pack 4 only the background rule, so each run also
    // shows that the other pack's rule is skipped.
    for (int16_t pack : {3, 4}) {
        LayoutRecorder r;
        r.pack = pack;
        r.blackBack = true;
        r.bitmaps = {"a_up", "B_UP"}; // any case
        r.strings = [](int n) { return QString("string %1").arg(n); };
        runLayout(t, r);
        EXPECT_EQ(r.background, pack == 4 ? "Pack4_Bg" : "Main_Bg");
        EXPECT_EQ(r.windowSize, QSize(1024, 768));
        EXPECT_FALSE(r.controlVisible["cmdEnglish"]);
        EXPECT_LT(r.steps.indexOf("cmdEnglish visible 0"), firstStep(r.steps, "background "));
        EXPECT_EQ(r.members[0].toolTip, "string 105");
        EXPECT_EQ(r.members[1].at, QPoint(10, 155));
        EXPECT_EQ(r.members[1].voiceCommand, "Part Two");
        EXPECT_TRUE(r.members[1].visible);
        EXPECT_FALSE(r.members[2].visible) << "its normal bitmap is missing";
        EXPECT_TRUE(r.members[2].scalePixels);
        EXPECT_EQ(r.members[0].enabled, pack != 3);
        EXPECT_EQ(r.controls["CmdSettings"].at, QPoint(471, 24));
        // Named controls are dressed after every array member.
        EXPECT_GT(r.steps.indexOf("CmdSettings move 471,24"), r.steps.indexOf("2 move 0,0"));
        EXPECT_EQ(r.timers["TimerQuenda"], qMakePair(0, false));
        EXPECT_EQ(r.controlPlace["PictureQuenda"], QPoint(44, 17));
    }
}

TEST(LayoutEngine, VisibilityPassWalksTheCountOfTheArray)
{
    // Members 0, 1 and 5 exist: the count is 3, so the pass reaches indices 0 to 2 only.
    LayoutTable t;
    // Member 0 is not in the table: the recorder starts with it, as the one member that exists at
    // design time. It still counts towards the three.
    for (int i : {1, 5}) {
        MemberSpec m;
        m.index = i;
        t.members << m;
    }
    LayoutRecorder r;
    runLayout(t, r);
    EXPECT_TRUE(r.members[0].visible);
    EXPECT_TRUE(r.members[1].visible);
    EXPECT_FALSE(r.members[5].visible);
}

TEST(LayoutFamilies, StartScreenChoice)
{
    struct Case { int edition; int pack; bool oakridge; const char* name; };
    // Edition 10 has the widest choice by pack, and pack 12 falls back to the same look as packs 1
    // to 3. Edition 9 depends on the flag instead, and edition 32, past the last known one, gives
    // an empty name.
    const Case cases[] = {
        {1, 0, false, "setPicturesToControlsLindmoor"},
        {5, 5, false, "setPicturesToControlsStrandwayBrightfen"},
        {5, 1, false, "setPicturesToControlsStrandway"},
        {9, 0, true, "setPicturesToControlsOakridge1to8"},
        {9, 0, false, "setPicturesToControlsOakridge"},
        {10, 1, false, "setPicturesToControlsLindmoor3"},
        {10, 2, false, "setPicturesToControlsLindmoor3"},
        {10, 3, false, "setPicturesToControlsLindmoor3"},
        {10, 4, false, "setPicturesToControlsLindmoor3Selvaran"},
        {10, 5, false, "setPicturesToControlsLindmoor3Brightfen"},
        {10, 6, false, "setPicturesToControlsLindmoor3Corvane"},
        {10, 9, false, "setPicturesToControlsLindmoor3Corvane"},
        {10, 10, false, "setPicturesToControlsLindmoor3Omnibound"},
        {10, 11, false, "setPicturesToControlsLindmoor3CorvaneAllPopup"},
        {10, 12, false, "setPicturesToControlsLindmoor3"},
        {19, 5, false, "setPicturesToControlsWordhavenBrightfen"},
        {19, 2, false, "setPicturesToControlsWordhaven"},
        {26, 0, false, "SetPicturesToControlsFullmoor"},
        {28, 0, false, "setPicturesToControlsLindmoor3CorvaneAllPopup"},
        {31, 0, false, "setPicturesToControlsGainsford"},
        {32, 0, false, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(startScreenLayoutName(c.edition, int16_t(c.pack), c.oakridge), QString(c.name))
            << c.edition << "/" << c.pack;

    // Every edition reaches a look of the family table, and every reachable start-screen look is
    // chosen by some edition and pack.
    QSet<QString> chosen;
    // Covers 31 editions, 13 packs and both flag values, 806 combinations in all; the set removes
    // repeated names. A new edition or a higher pack number needs these limits raised.
    for (int e = 1; e <= 31; ++e)
        for (int p = 0; p <= 12; ++p)
            for (bool oak : {false, true})
                chosen.insert(startScreenLayoutName(e, int16_t(p), oak));
    // The comparison works in both directions: a look marked reachable must have been chosen, and
    // one not marked so must never be. Changing the choice function therefore means keeping the
    // flag in the family table in step.
    for (const LayoutFamily& f : layoutFamilies())
        if (f.window == "FormSelectBook")
            EXPECT_EQ(chosen.contains(f.procedure), f.reachable) << f.procedure.toStdString();
}

TEST(LayoutFamilies, LooksWithoutTheirOwnTableShowTheBackgroundAlone)
{
    // Whichever start-screen looks still lack a table of their own.
    for (const LayoutFamily& f : layoutFamilies()) {
        if (f.window != "FormSelectBook" || hasOwnTable(f.procedure))
            continue;
        LayoutRecorder r;
        r.blackBack = true;
        runLayout(layoutTable("FormSelectBook", f.procedure), r);
        EXPECT_EQ(r.background, "FirstPage_Background") << f.procedure.toStdString();
        EXPECT_TRUE(r.backgroundOnWindow) << f.procedure.toStdString();
        // The one member is the design-time member 0, as these tables add none of their own.
        EXPECT_EQ(r.members.size(), 1) << f.procedure.toStdString();
    }
    // An unknown look name gives an empty table rather than some default look.
    EXPECT_TRUE(layoutTable("FormSelectBook", "noSuchLook").background.isEmpty());
    // The players and the page window share look names; each window gets its own background.
    EXPECT_EQ(layoutTable("FormMain", "SetPicturesToControls").background, "Mainform_BackGround");
    for (const char* window : {"FormPlayMovieWMP", "FormPlayMovieWMP2"})
        for (const char* look : {"SetPicturesToControls", "setPicturesToControlsBF", "SetPicturesToControlsCorvane"}) {
            // The layout table of a player window must agree with the player look on the
            // background, so the name cannot drift apart between the two sources.
            EXPECT_EQ(layoutTable(window, look).background, playerLook(window, look).background) << window << look;
            EXPECT_NE(layoutTable(window, look).background, "Mainform_BackGround") << window << look;
        }
}

TEST(LayoutEngine, GapsBoardsAndAppendedMembers)
{
    // A look with a gap at 2: the pass reaches member 3 over the members that exist; member 3 is
    // hidden right after its setup for want of its normal bitmap and the pass leaves it hidden.
    LayoutTable t;
    t.style = LayoutStyle::Extended;
    t.passOverExisting = true;
    MemberSpec one;
    one.index = 1;
    one.pictures = {{PictureState::Up, "one_Up", false}};
    one.at = {5, 10};
    // The copy keeps the place 5,10 and replaces the index and pictures, so the members differ
    // only in what the test is about.
    MemberSpec three = one;
    three.index = 3;
    three.pictures = {{PictureState::Up, "three_Up", false}};
    three.hideWhenUpMissing = true;
    three.toolTip = "Three";
    MemberSpec four = one;
    four.index = 4;
    four.pictures = {{PictureState::Up, "one_Up", false}};
    four.hideWhenUpMissing = true;
    t.members = {one, three, four};
    LayoutRecorder r;
    // Only this bitmap exists, so member 3 lacks its normal picture, while member 4, which has the
    // same hide flag, finds its own and stays visible.
    r.bitmaps = {"one_Up"};
    runLayout(t, r);
    // Member 0 comes from the recorder, and the gap at 2 is not filled by creating a member there.
    EXPECT_EQ(r.members.keys(), QList<int>({0, 1, 3, 4}));
    EXPECT_EQ(r.steps.indexOf("3 hide"), r.steps.indexOf("3 tip Three") + 1);
    EXPECT_FALSE(r.members[3].visible);
    EXPECT_TRUE(r.members[3].scalePixels) << "the pass still reaches it";
    EXPECT_TRUE(r.members[4].visible);
    // The three are members 0, 1 and 4. Member 3 gets its scale mode from the pass but no show
    // step.
    EXPECT_EQ(r.steps.filter("show").size(), 3);

    // Without the flag the pass stops at the count (3): member 4 stays hidden.
    t.passOverExisting = false;
    LayoutRecorder counted;
    counted.bitmaps = {"one_Up"};
    runLayout(t, counted);
    EXPECT_FALSE(counted.members[4].visible);
}

TEST(LayoutEngine, BoardRowsStandBelowThePreviousByMemberZerosHeight)
{
    LayoutTable t;
    MemberSpec first;
    first.index = 0;
    first.pictures = {{PictureState::Up, "zero", false}};
    first.at = {21, 127};
    t.members << first;
    for (int i = 1; i < 4; ++i) {
        MemberSpec m;
        m.index = i;
        m.pictures = {{PictureState::Up, QString("n%1").arg(i), false}};
        m.placement = Placement::BelowPrevious;
        // For a row placed below the previous one, x is absolute and y is the gap to add. Member 3
        // changes to x 300 to show that a new column still continues the row count downwards.
        m.at = {i == 3 ? 300 : 21, 7};
        t.members << m;
    }
    // Created as the next index: with members 0 to 3 this is 4, dressed as the last.
    MemberSpec next;
    next.index = 4;
    // The table's index and the index the engine hands out agree here, because members 0 to 3
    // exist by the time this one is created.
    next.asNextIndex = true;
    next.at = {25, 0};
    next.toolTip = "next";
    t.members << next;
    for (bool withPicture : {true, false}) {
        LayoutRecorder r;
        if (withPicture) {
            r.bitmaps = {"zero", "n1", "n2"};
            // Member 1 is given a height of 90 so that using the previous member's height by
            // mistake would show up in member 2's place.
            r.sizes = {{"zero", QSize(200, 40)}, {"n1", QSize(200, 90)}};
        }
        runLayout(t, r);
        // With pictures the step is 40 + 7 = 47, giving y 174, 221 and 268; without them member
        // 0's height is 0, giving 134, 141 and 148.
        const int step = withPicture ? 47 : 7; // member 0's height + 7, whatever the others' heights
        EXPECT_EQ(r.members[1].at, QPoint(21, 127 + step));
        EXPECT_EQ(r.members[2].at, QPoint(21, 127 + 2 * step));
        EXPECT_EQ(r.members[3].at, QPoint(300, 127 + 3 * step));
        EXPECT_EQ(r.members[4].at, QPoint(25, 0));
        EXPECT_EQ(r.members[4].toolTip, "next");
        // This member has no pictures, so its move follows directly on its creation.
        EXPECT_EQ(r.steps.indexOf("create 4") + 1, r.steps.indexOf("4 move 25,0"));
    }
}

TEST(LayoutEngine, BackgroundByOptionTimersAndLooksByPackValue)
{
    LayoutTable t;
    t.procedure = "look";
    t.background = "Window_Bg";
    t.backgroundOnImage = "Image_Bg";
    LayoutRule hide{LayoutRule::ControlVisible};
    hide.name = "cmdEnglish";
    hide.afterBackground = true;
    LayoutRule stop{LayoutRule::Timer};
    stop.name = "Timer1";
    // A negative interval stops the timer without writing a new interval.
    stop.interval = -1;
    t.rules = {hide, stop};
    for (bool blackBack : {true, false}) {
        LayoutRecorder r;
        r.blackBack = blackBack;
        // Starts the timer running at 100 ms, so that both the stop and the kept interval can be
        // seen.
        r.timers["Timer1"] = {100, true};
        runLayout(t, r);
        EXPECT_EQ(r.background, blackBack ? "Window_Bg" : "Image_Bg");
        EXPECT_EQ(r.backgroundOnWindow, blackBack);
        EXPECT_EQ(r.steps.indexOf("cmdEnglish visible 0"), 1) << "between the background and the size";
        EXPECT_EQ(r.steps.indexOf("size to own picture"), 2);
        EXPECT_EQ(r.timers["Timer1"], qMakePair(100, false)) << "stopped, its interval kept";
    }

    // One table per value of a pack value; any other value: nothing at all.
    LayoutTable byPack;
    byPack.procedure = "byPack";
    byPack.variantGlobal = "GavottePack";
    // The table is captured by copy, and values other than 100 give a default table, which must
    // cause no steps at all, not even a background.
    byPack.variant = [t](int32_t value) { return value == 100 ? t : LayoutTable{}; };
    for (int value : {100, 300}) {
        LayoutRecorder r;
        r.packValues["GavottePack"] = value;
        runLayout(byPack, r);
        EXPECT_EQ(r.steps.isEmpty(), value != 100) << value;
        EXPECT_EQ(r.members.size(), 1);
        // With value 100 the table has no members of its own, yet the visibility pass still shows
        // the design-time member.
        EXPECT_EQ(r.members[0].visible, value == 100) << "the design member is left alone";
    }
}
