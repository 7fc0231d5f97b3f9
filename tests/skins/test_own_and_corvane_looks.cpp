/*
 * Plays FormSelectBook layout tables into a LayoutRecorder and checks what they leave behind:
 * members, pictures, places, tooltips and the ordered list of steps. A test starts from fixture(),
 * adjusts pictures, pack value or design mode, and hands the recorder to run(), which returns the
 * played copy. The first test compares whole text dumps with a saved file read by expectedDumps();
 * the later ones pin single rules such as row spacing, hidden members and step order. Recorders go
 * in by value, so no state carries over between runs.
 */
#include "TestEnv.h"
#include "LayoutRecorder.h"
#include "skins/LayoutFamilies.h"

#include <QFile>
#include <QMap>
#include <algorithm>

using namespace Skins;

// The start screens of editions 2 and 9 (eight books) and the three Corvane looks, over the
// recording library.
namespace {

const QString kGavotte = QStringLiteral("setPicturesToControlsGavotte");
const QString kOakridge8 = QStringLiteral("setPicturesToControlsOakridge1to8");
const QString kCorvane = QStringLiteral("setPicturesToControlsLindmoor3Corvane");
const QString kPopup = QStringLiteral("setPicturesToControlsLindmoor3CorvaneAllPopup");
const QString kCatalogue = QStringLiteral("setPicturesToControlsLindmoor3CorvaneAll");

/// A library with a few pictures of known sizes; the string table answers "#n".
LayoutRecorder fixture()
{
    LayoutRecorder r;
    r.bitmaps = {"00_button_Up", "01_button_up", "FirstPage_Intro_Up", "FirstPage_Book1_Disable",
                 "FirstPage_Placement_Up", "FirstPage_Update_Up", "first_background"};
    // The 40 of "00_button_Up" decides the row spacing that GavotteUnitBoard expects, so changing
    // it moves the places checked there and in the saved dumps.
    r.sizes = {{"00_button_Up", QSize(260, 40)}, {"01_button_Up", QSize(260, 55)},
               {"FirstPage_Intro_Up", QSize(180, 120)}};
    return r;
}

LayoutRecorder run(const QString& look, LayoutRecorder r = fixture())
{
    runLayout(layoutTable("FormSelectBook", look), r);
    return r;
}

// Pack value, design mode and edition 2 are set here last, so they overwrite whatever the passed
// recorder held; only its other settings, such as pictures and sizes, survive.
LayoutRecorder gavotte(int pack, bool design = false, LayoutRecorder r = fixture())
{
    r.packValues["GavottePack"] = pack;
    r.design = design;
    r.edition = 2;
    return run(kGavotte, r);
}

// Reads blocks made of a "=== key" line followed by dump lines, and maps each key to its lines
// joined by newlines.
QMap<QString, QString> expectedDumps()
{
    QFile f(QStringLiteral(QUENDA_SOURCE_DIR "/tests/skins/data/own_and_corvane_looks.txt"));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    QMap<QString, QString> dumps;
    QString key;
    QStringList lines;
    for (const QString& line : QString::fromUtf8(f.readAll()).split(u'\n')) {
        // A header or an empty line closes the block before it. After an empty line the key is
        // empty too, so further empty lines store nothing. The last block is stored only when an
        // empty line follows it; a final newline is enough, because split() then yields an empty
        // last piece.
        if (line.startsWith(u"=== ") || line.isEmpty()) {
            if (!key.isEmpty())
                dumps[key] = lines.join(u'\n');
            key = line.mid(4);
            lines.clear();
        } else {
            lines << line;
        }
    }
    return dumps;
}

} // namespace

// Each case leaves the state its table gives, member by member (the saved dumps were checked
// against the tables by hand).
TEST(OwnAndCorvaneLooks, EachCaseLeavesItsTable)
{
    struct Case { QString key; std::function<LayoutRecorder()> run; };
    auto withBlackBack = [](bool on) {
        LayoutRecorder r = fixture();
        r.blackBack = on;
        return r;
    };
    // Without these two pictures the popup look takes its other path, in which members 17 and 18
    // end up hidden.
    auto withoutTopBar = [] {
        LayoutRecorder r = fixture();
        r.bitmaps.removeAll("FirstPage_Placement_Up");
        r.bitmaps.removeAll("FirstPage_Update_Up");
        return r;
    };
    // The lambdas delay each run until the loop calls it. Those with [&] refer to the two helpers
    // above, so the list must not outlive this test body.
    const QList<Case> cases = {
        {"Gavotte 100", [] { return gavotte(100); }},
        {"Gavotte 200 plain", [] { return gavotte(200, false); }},
        {"Gavotte 200 design", [] { return gavotte(200, true); }},
        {"Gavotte 300", [] { return gavotte(300); }},
        {"Oakridge1to8 black back", [&] { return run(kOakridge8, withBlackBack(true)); }},
        {"Oakridge1to8 image", [&] { return run(kOakridge8, withBlackBack(false)); }},
        {"Corvane", [] { return run(kCorvane); }},
        {"CorvaneAllPopup", [] { return run(kPopup); }},
        {"CorvaneAllPopup without placement and update", [&] { return run(kPopup, withoutTopBar()); }},
        {"CorvaneAll", [] { return run(kCatalogue); }},
    };
    const QMap<QString, QString> expected = expectedDumps();
    for (const Case& c : cases) {
        const QString dump = c.run().dump();
        // With the variable set, the dumps are printed in the form expectedDumps() reads, header
        // first and an empty line last, and nothing is compared.
        if (qEnvironmentVariableIsSet("QUENDA_PRINT_DUMPS")) {
            printf("=== %s\n%s\n\n", qPrintable(c.key), qPrintable(dump));
            continue;
        }
        // A missing key stops the test here; reading it from the const map would give an empty
        // string and a misleading difference.
        ASSERT_TRUE(expected.contains(c.key)) << c.key.toStdString();
        EXPECT_EQ(dump.toStdString(), expected[c.key].toStdString()) << c.key.toStdString();
    }
    for (const QString& look : {kGavotte, kOakridge8, kCorvane, kPopup, kCatalogue})
        EXPECT_TRUE(hasOwnTable(look)) << look.toStdString();
}

TEST(OwnAndCorvaneLooks, GavotteUnitBoard)
{
    const LayoutRecorder r = gavotte(100);
    ASSERT_EQ(r.members.size(), 33);
    // With 33 members, a highest key of 32 means no gap when numbering starts at 0. Member 17, for
    // example, is column 1, row 8, and belongs at 300,503.
    EXPECT_EQ(r.members.lastKey(), 32);
    // Member 0 is 40 high: each column steps 47 from top 127, whatever the other buttons' heights.
    for (int column = 0; column < 3; ++column)
        for (int row = 0; row < 9; ++row)
            EXPECT_EQ(r.members[9 * column + row].at, QPoint(QList<int>{21, 300, 581}[column], 127 + 47 * row))
                << 9 * column + row;
    EXPECT_EQ(r.members[8].pictures[PictureState::Down].name, "ii_button_Down");
    EXPECT_EQ(r.members[9].pictures[PictureState::Move].name, "ij_button_Move");
    EXPECT_FALSE(r.members[5].pictures.contains(PictureState::Move)) << "hover pictures come on activation";
    // The nullptr stands for member 29, whose tooltip is compared with makerWebAddress() instead
    // of a string table entry.
    const char* tips[] = {"#104", "#105", nullptr, "#108", "#106", "#107"};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(r.members[27 + i].toolTip, tips[i] ? QString(tips[i]) : makerWebAddress()) << 27 + i;
    for (const RecordedMember& m : r.members)
        EXPECT_TRUE(m.visible);
    // Member 9 is placed under member 8 first, then starts the second column.
    const int under = r.steps.indexOf(QString("9 move 21,%1").arg(127 + 47 * 9));
    // 127 + 47 * 9 is 550, so the step looked for is "9 move 21,550". indexOf() gives -1 when it
    // is absent, and the next check would then read step 0.
    EXPECT_GE(under, 0);
    EXPECT_EQ(r.steps.at(under + 1), "9 move 300,127");
    // The six top buttons are created as the array's next index.
    EXPECT_EQ(r.steps.at(r.steps.indexOf("create 27") + 1), "27 Up select_Up");

    // Without member 0's picture the rows stand only 7 apart.
    LayoutRecorder bare = fixture();
    // The row step is member 0's height plus 7: 40 + 7 = 47 above, 0 + 7 = 7 here. The last row
    // therefore lies at 183 instead of 503.
    bare.bitmaps.removeAll("00_button_Up");
    bare.sizes.remove("00_button_Up");
    const LayoutRecorder flat = gavotte(100, false, bare);
    EXPECT_EQ(flat.members[1].at, QPoint(21, 134));
    EXPECT_EQ(flat.members[17].at, QPoint(300, 127 + 7 * 8));
    EXPECT_EQ(flat.members[26].at, QPoint(581, 127 + 7 * 8));
}

TEST(OwnAndCorvaneLooks, GavotteByPackValue)
{
    for (bool design : {false, true}) {
        const LayoutRecorder r = gavotte(200, design);
        EXPECT_EQ(r.members.size(), 13);
        EXPECT_EQ(r.background, "first_background");
        for (int i = 0; i < 13; ++i)
            EXPECT_EQ(r.members[i].visible, design || (i != 2 && i != 3)) << i << design;
        EXPECT_EQ(r.members[11].toolTip, "#106");
        EXPECT_EQ(r.members[12].at, QPoint(773, 0));
    }
    // Any other value, also out of range: no background, no created member, nothing asked.
    for (int pack : {0, 300, -1, 101, 32767}) {
        const LayoutRecorder r = gavotte(pack);
        EXPECT_TRUE(r.steps.isEmpty()) << pack;
        EXPECT_TRUE(r.requests.isEmpty()) << pack;
        // Member 0 exists although no step was recorded, so it does not come from the table; it
        // stays hidden.
        EXPECT_EQ(r.members.size(), 1) << pack;
        EXPECT_FALSE(r.members[0].visible) << pack;
    }
}

TEST(OwnAndCorvaneLooks, OakridgeEightBooks)
{
    // The flag selects both the background picture and whether it goes on the window itself.
    for (bool blackBack : {true, false}) {
        LayoutRecorder in = fixture();
        in.blackBack = blackBack;
        in.edition = 9;
        const LayoutRecorder r = run(kOakridge8, in);
        EXPECT_EQ(r.background, blackBack ? "FirstPage_Background" : "FirstPage_Background1to8");
        EXPECT_EQ(r.backgroundOnWindow, blackBack);
        // The default of true makes the check fail when the look never touched the control, so the
        // hiding must really have been recorded.
        EXPECT_FALSE(r.controlVisible.value("cmdEnglish", true));
        EXPECT_FALSE(r.controlVisible.value("CmdSettings", true));
        EXPECT_EQ(r.steps.at(1), "cmdEnglish visible 0") << "after the background, before the size";
        ASSERT_EQ(r.members.size(), 17);
        // Member 8 is placed and visible but has no pictures, unlike the books 0 to 7 before it.
        EXPECT_EQ(r.members[8].at, QPoint(1703, 100));
        EXPECT_TRUE(r.members[8].visible);
        EXPECT_TRUE(r.members[8].pictures.isEmpty());
        EXPECT_EQ(r.members[7].at, QPoint(692, 357));
        EXPECT_EQ(r.members[7].pictures[PictureState::Move].name, "Oakridge8_move");
        for (int i = 0; i < 8; ++i)
            EXPECT_TRUE(r.members[i].toolTip.isEmpty());
        // The books are all pictured before the first is placed.
        EXPECT_LT(r.steps.indexOf("7 Down Oakridge8_down"), r.steps.indexOf("0 move 49,137"));
        EXPECT_EQ(r.members[15].voiceCommand, "Minimize");
        EXPECT_FALSE(r.members[15].pictures[PictureState::Move].none) << "an empty hover picture, assigned";
    }
}

TEST(OwnAndCorvaneLooks, CorvaneLooks)
{
    const LayoutRecorder single = run(kCorvane);
    EXPECT_EQ(single.members.size(), 12);
    for (const RecordedMember& m : single.members) {
        EXPECT_TRUE(m.visible && m.enabled && m.scalePixels);
    }
    EXPECT_EQ(single.members[1].pictures[PictureState::Disable].name, "FirstPage_Book1_Disable");
    EXPECT_FALSE(single.members[0].pictures.contains(PictureState::Disable));
    EXPECT_EQ(single.members[9].at, QPoint(983, 0));
    EXPECT_EQ(single.controls["CmdSettings"].at, QPoint(471, 24));

    for (bool pictures : {true, false}) {
        // The second round keeps only the placement picture, so member 17 must stay visible while
        // member 18 is hidden.
        LayoutRecorder in = fixture();
        if (!pictures)
            in.bitmaps = {"firstpage_placement_up"}; // any case; no update picture
        const LayoutRecorder r = run(kPopup, in);
        // Number 16 is left out on purpose of the expected keys: a loop that stopped at the first
        // gap would miss 17 and 18.
        EXPECT_EQ(r.members.keys(), QList<int>({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 17, 18}));
        EXPECT_TRUE(r.members[17].visible);
        EXPECT_EQ(r.members[18].visible, pictures);
        EXPECT_TRUE(r.members[18].scalePixels) << "the pass reaches 18 although there is no 16";
        EXPECT_EQ(r.members[18].at, QPoint(264, 24));
        EXPECT_EQ(r.members[18].toolTip, "Update Panel");
        if (!pictures)
            EXPECT_EQ(r.steps.indexOf("18 hide"), r.steps.indexOf("18 tip Update Panel") + 1);
        // This only bites in the round without the update picture, where member 18 must never be
        // shown, not even briefly before its hiding.
        EXPECT_FALSE(r.steps.contains("18 show") && !pictures);
        EXPECT_EQ(r.members[3].toolTip, "Lindmoor 3'rd Edition Book3");
        EXPECT_EQ(r.members[9].at, QPoint(986, 0));
        EXPECT_EQ(r.timers["TimerQuenda"], qMakePair(0, false));
        EXPECT_EQ(r.steps.last(), "TimerQuenda 0 ms off") << "the last step";
    }

    const LayoutRecorder all = run(kCatalogue);
    EXPECT_EQ(all.members.size(), 37);
    EXPECT_EQ(all.members[27].toolTip, "Book1");
    EXPECT_EQ(all.members[24].toolTip, "Basic");
    EXPECT_EQ(all.members[33].pictures[PictureState::Move].name, "FirstPage_Wordhaven_Button4_Move");
    // Sorting the numbers by their members' y gives the order on screen from top to bottom. Member
    // 30, moved to y 346, comes fourth, below 31, 32 and 35.
    QList<int> wordhaven{30, 31, 32, 33, 34, 35, 36};
    std::sort(wordhaven.begin(), wordhaven.end(),
              [&](int a, int b) { return all.members[a].at.y() < all.members[b].at.y(); });
    EXPECT_EQ(wordhaven, QList<int>({31, 32, 35, 30, 33, 34, 36}));
    // The last member's disabled picture is asked for before the first member is moved, so
    // picturing and placing are two separate passes.
    EXPECT_LT(all.steps.indexOf("36 Disable FirstPage_Wordhaven_Button7_Disable"), all.steps.indexOf("30 move 700,346"));
    for (const RecordedMember& m : all.members)
        EXPECT_TRUE(m.visible);
}

TEST(OwnAndCorvaneLooks, EmptyLibrary)
{
    // No pictures at all: every look runs to its end, the members present without a visible size.
    for (const QString& look : {kGavotte, kOakridge8, kCorvane, kPopup, kCatalogue}) {
        LayoutRecorder in;
        // Gavotte needs a pack value it knows; with another one it would leave a single member and
        // miss the minimum of 12, which is the count of the smallest look, Corvane.
        in.packValues["GavottePack"] = 100;
        const LayoutRecorder r = run(look, in);
        EXPECT_GE(r.members.size(), 12) << look.toStdString();
        for (const RecordedMember& m : r.members)
            if (m.pictures.contains(PictureState::Up))
                EXPECT_EQ(m.size, QSize(0, 0)) << look.toStdString();
        // The popup look hides these two when their pictures are missing.
        if (look == kPopup) {
            EXPECT_FALSE(r.members[17].visible);
            EXPECT_FALSE(r.members[18].visible);
        }
    }
}
