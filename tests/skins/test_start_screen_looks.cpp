#include "TestEnv.h"
#include "LayoutRecorder.h"
#include "skins/LayoutFamilies.h"

#include <QFile>
#include <QMap>
#include <QRegularExpression>

using namespace Skins;

namespace {

const char* const kLooks[] = {
    "setPicturesToControlsLindmoor", "setPicturesToControlsLindmoor3Selvaran",
    "setPicturesToControlsLindmoor3Omnibound", "setPicturesToControlsLindmoor3Brightfen",
    "setPicturesToControlsStrandway", "setPicturesToControlsStrandwayBrightfen", "setPicturesToControlsWordhaven",
    "setPicturesToControlsWordhavenBrightfen", "setPicturesToControlsHighpoint", "setPicturesToControlsQuillfen",
    "setPicturesToControlsColdharbour", "setPicturesToControlsOakridge", "setPicturesToControlsTallowby",
    "setPicturesToControlsPellucid", "setPicturesToControlsKelverin", "setPicturesToControlsTradewell",
    "setPicturesToControlsDunmore", "setPicturesToControlsHarrowgate", "setPicturesToControlsQuillfen2",
    "setPicturesToControlsVelmora"};

/// A fake library: three counted pictures of chosen sizes, the placement-test picture and no others;
/// edition 24 with its pack 2000 and the partner movie on the media.
LayoutRecorder fixture()
{
    LayoutRecorder r;
    r.packValues["VelmoraPack"] = 2000;
    r.edition = 24;
    r.mediaFiles = {"miravel.wmv"};
    r.bitmaps = {"Button_1_up", "FirstPage_Placement_Up"};
    r.sizes = {{"Button_1_up", QSize(120, 50)}, {"Button_2_up", QSize(100, 40)}, {"Button_3_up", QSize(90, 40)}};
    return r;
}

LayoutRecorder run(const QString& look, LayoutRecorder r = fixture())
{
    runLayout(layoutTable("FormSelectBook", look), r);
    return r;
}

QMap<QString, QString> expectedDumps()
{
    QFile f(QStringLiteral(QUENDA_SOURCE_DIR "/tests/skins/data/start_screen_looks.txt"));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    QMap<QString, QString> dumps;
    QString look;
    QStringList lines;
    for (const QString& line : QString::fromUtf8(f.readAll()).split(u'\n')) {
        if (line.startsWith(u"=== ") || line.isEmpty()) {
            if (!look.isEmpty())
                dumps[look] = lines.join(u'\n');
            look = line.mid(4);
            lines.clear();
        } else {
            lines << line;
        }
    }
    return dumps;
}

int stepAt(const QStringList& steps, const QString& step)
{
    const int i = steps.indexOf(step);
    EXPECT_GE(i, 0) << step.toStdString();
    return i;
}

} // namespace

// Every built look leaves the state its table gives, member by member (checked against the tables
// by hand when the dumps were written).
TEST(StartScreenLooks, EachLookLeavesItsTable)
{
    const QMap<QString, QString> expected = expectedDumps();
    for (const char* look : kLooks) {
        EXPECT_TRUE(hasOwnTable(look)) << look;
        ASSERT_TRUE(expected.contains(look)) << look;
        EXPECT_EQ(run(look).dump().toStdString(), expected[look].toStdString()) << look;
    }
}

TEST(StartScreenLooks, MemberCountsAndOrderOfPictures)
{
    struct Case { const char* look; int members; };
    const Case cases[] = {{"setPicturesToControlsHighpoint", 12}, {"setPicturesToControlsQuillfen", 12},
                          {"setPicturesToControlsColdharbour", 12}, {"setPicturesToControlsOakridge", 14},
                          {"setPicturesToControlsTallowby", 18}, {"setPicturesToControlsPellucid", 10},
                          {"setPicturesToControlsLindmoor3Omnibound", 22}, {"setPicturesToControlsLindmoor3Selvaran", 15},
                          {"setPicturesToControlsLindmoor3Brightfen", 14}, {"setPicturesToControlsWordhavenBrightfen", 13}};
    for (const Case& c : cases) {
        const LayoutRecorder r = run(c.look);
        EXPECT_EQ(r.members.size(), c.members) << c.look;
        // The normal picture is always asked for before the hover picture of the same member.
        for (auto it = r.members.begin(); it != r.members.end(); ++it) {
            const int upAt = r.steps.indexOf(QRegularExpression(QString("^%1 Up ").arg(it.key())));
            const int moveAt = r.steps.indexOf(QRegularExpression(QString("^%1 Move ").arg(it.key())));
            if (moveAt >= 0)
                EXPECT_LT(upAt, moveAt) << c.look << " member " << it.key();
        }
    }
}

TEST(StartScreenLooks, CountedPassComesBeforeThePlacing)
{
    // The counted buttons get their pictures in one pass and are placed afterwards; edition 16
    // places them (with their tooltips) after its fixed buttons.
    const QStringList hp = run("setPicturesToControlsHighpoint").steps;
    EXPECT_LT(stepAt(hp, "8 Down Button_9_move"), stepAt(hp, "0 move 7,107"));
    EXPECT_LT(stepAt(hp, "8 move 376,477"), stepAt(hp, "create 9"));
    const QStringList pel = run("setPicturesToControlsPellucid").steps;
    EXPECT_LT(stepAt(pel, "9 tip Quick Tour"), stepAt(pel, "0 move 37,231"));
    EXPECT_EQ(stepAt(pel, "0 tip Buch"), stepAt(pel, "0 move 37,231") + 1);
    // The edition-4 places computed from earlier members use their sizes at that moment.
    const LayoutRecorder tal = run("setPicturesToControlsTallowby");
    EXPECT_EQ(tal.members[5].at, QPoint(120 + 30, 35));
    EXPECT_EQ(tal.members[15].at, QPoint(24 + 100, 146));
    EXPECT_EQ(tal.members[16].at, QPoint(24 + 90, 257));
    EXPECT_TRUE(tal.steps.contains("17 tip ")) << "the empty tooltip is set";
}

TEST(StartScreenLooks, BareMembersAndWindowTweaks)
{
    for (const char* look : {"setPicturesToControlsLindmoor3Brightfen", "setPicturesToControlsStrandwayBrightfen"}) {
        const LayoutRecorder r = run(look);
        EXPECT_FALSE(r.controlVisible.value("cmdEnglish", true)) << look;
        EXPECT_LT(stepAt(r.steps, "cmdEnglish visible 0"), stepAt(r.steps, "background FirstPage_" +
                  QString(QString(look).contains("Strandway") ? "main" : "Background") + " on PictureBackground"));
        // A bare member exists, visible, unpictured, where a created member starts.
        EXPECT_TRUE(r.members[1].pictures.isEmpty()) << look;
        EXPECT_EQ(r.members[1].at, QPoint(680, 295)) << look;
        EXPECT_EQ(r.members[1].size, QSize(2, 2)) << look;
        EXPECT_TRUE(r.members[1].visible) << look;
    }
    // Edition 19 pack 5: a fixed 800 x 600 window on either background placement, cmdEnglish hidden
    // after the size.
    for (bool blackBack : {false, true}) {
        LayoutRecorder in = fixture();
        in.blackBack = blackBack;
        const LayoutRecorder r = run("setPicturesToControlsWordhavenBrightfen", in);
        EXPECT_EQ(r.windowSize, QSize(800, 600));
        EXPECT_EQ(stepAt(r.steps, "cmdEnglish visible 0"), stepAt(r.steps, "size 800x600") + 1);
    }
    // Packs 4 and 10 hide cmdEnglish outside design mode only.
    for (bool design : {false, true}) {
        LayoutRecorder in = fixture();
        in.design = design;
        const LayoutRecorder r = run("setPicturesToControlsLindmoor3Omnibound", in);
        EXPECT_EQ(r.controlVisible.contains("cmdEnglish"), !design);
    }
    // The edition-5 looks always put their background on the image control.
    LayoutRecorder in = fixture();
    in.blackBack = true;
    EXPECT_FALSE(run("setPicturesToControlsStrandway", in).backgroundOnWindow);
    EXPECT_TRUE(run("setPicturesToControlsWordhaven", in).backgroundOnWindow);
}

TEST(StartScreenLooks, EditionTwentyFourByPackDesignModeAndMedia)
{
    struct Case {
        int velmora;
        int pack;
        bool design;
        const char* background;
        const char* enabled; // books 0..3
    };
    const Case cases[] = {
        {1000, 2, false, "FirstPage_Background", "1000"},
        {2000, 2, false, "FirstPage_Background_Book1", "0100"},
        {3000, 2, false, "FirstPage_Background_Book2", "0010"},
        {4000, 2, false, "FirstPage_Background_Book3", "0001"},
        {5000, 2, false, "FirstPage_Background", "1111"},
        {7000, 2, false, "", "0000"},
        {2000, 2, true, "FirstPage_Background_Book1", "1111"},
        {2000, 1, true, "FirstPage_Background_Book1", "1100"},
        {5000, 1, false, "FirstPage_Background", "1111"},
    };
    for (const Case& c : cases) {
        LayoutRecorder in = fixture();
        in.packValues["VelmoraPack"] = c.velmora;
        in.pack = int16_t(c.pack);
        in.design = c.design;
        in.blackBack = true;
        const LayoutRecorder r = run("setPicturesToControlsVelmora", in);
        EXPECT_EQ(r.background, c.background) << c.velmora;
        QString enabled;
        for (int i = 0; i < 4; ++i)
            enabled += r.members[i].enabled ? u'1' : u'0';
        EXPECT_EQ(enabled, c.enabled) << c.velmora << " design " << c.design << " pack " << c.pack;
        // An empty background keeps the window's design size, never 0 x 0.
        EXPECT_EQ(r.windowSize, QSize(800, 600)) << c.velmora;
        EXPECT_TRUE(r.members[0].scalePixels);
    }
    // The partner button: absent without the movie; present but hidden without its picture.
    struct Media { bool movie; bool picture; int members; bool visible; };
    for (const Media& m : {Media{false, true, 14, false}, Media{true, false, 15, false}, Media{true, true, 15, true}}) {
        LayoutRecorder in = fixture();
        if (!m.movie)
            in.mediaFiles.clear();
        if (m.picture)
            in.bitmaps << "firstpage_miravel_up";
        const LayoutRecorder r = run("setPicturesToControlsVelmora", in);
        EXPECT_EQ(r.members.size(), m.members);
        EXPECT_EQ(r.members.value(14).visible, m.visible);
        EXPECT_FALSE(r.steps.contains("14 hide") && !m.movie);
    }
}

TEST(StartScreenLooks, LibraryWithoutAnyPicture)
{
    // Every look runs to its end on an empty library: the members exist without a visible size.
    for (const char* look : kLooks) {
        LayoutRecorder in;
        in.edition = 24;
        const LayoutRecorder r = run(look, in);
        EXPECT_GE(r.members.size(), 9) << look;
        for (auto it = r.members.begin(); it != r.members.end(); ++it)
            if (it.value().pictures.contains(PictureState::Up))
                EXPECT_EQ(it.value().size, QSize(0, 0)) << look << " " << it.key();
    }
}

namespace {

const char* const kSingleSeriesLooks[] = {"setPicturesToControlsFerncastle", "setPicturesToControlsVerbena",
                                          "setPicturesToControlsBrambleton", "setPicturesToControlsAuralis",
                                          "setPicturesToControlsLarkspur", "setPicturesToControlsRidgeway",
                                          "setPicturesToControlsStrandway1024", "setPicturesToControlsoakridge3"};

/// The dumps of these looks are keyed "<look> <pack value> <design>" and run with the edition's
/// pack value under every name the looks read and as `PackNumber`.
LayoutRecorder runSingleSeries(const QString& look, int pack, bool design)
{
    LayoutRecorder in = fixture();
    for (const char* name : {"VerbenaPack", "AuralisPack", "RidgewayPack"})
        in.packValues[name] = pack;
    in.pack = int16_t(pack);
    in.design = design;
    return run(look, in);
}

} // namespace

TEST(StartScreenLooks, SingleSeriesLooksLeaveTheirTables)
{
    const QMap<QString, QString> expected = expectedDumps();
    struct Case { const char* look; QList<int> packs; };
    const Case cases[] = {{"setPicturesToControlsFerncastle", {0}}, {"setPicturesToControlsVerbena", {10, 20, 30, 40, 7}},
                          {"setPicturesToControlsBrambleton", {0}}, {"setPicturesToControlsAuralis", {1, 2, 3, 9}},
                          {"setPicturesToControlsLarkspur", {0}}, {"setPicturesToControlsRidgeway", {100, 200, 300, 5}},
                          {"setPicturesToControlsStrandway1024", {1, 2}}, {"setPicturesToControlsoakridge3", {0}}};
    for (const Case& c : cases) {
        EXPECT_TRUE(hasOwnTable(c.look)) << c.look;
        for (int pack : c.packs)
            for (bool design : {false, true}) {
                const QString key = QString("%1 %2 %3").arg(c.look).arg(pack).arg(design ? "design" : "plain");
                if (qEnvironmentVariableIsSet("QUENDA_PRINT_DUMPS")) {
                    printf("=== %s\n%s\n\n", qPrintable(key), qPrintable(runSingleSeries(c.look, pack, design).dump()));
                    continue;
                }
                ASSERT_TRUE(expected.contains(key)) << key.toStdString();
                EXPECT_EQ(runSingleSeries(c.look, pack, design).dump().toStdString(), expected[key].toStdString())
                    << key.toStdString();
            }
    }
}

TEST(StartScreenLooks, SingleSeriesStepOrderAndLogo)
{
    // Edition 12: member 0 is placed against book 1 only once book 1 is dressed and placed.
    const QStringList bram = runSingleSeries("setPicturesToControlsBrambleton", 0, false).steps;
    EXPECT_LT(stepAt(bram, "0 tip Brambleton Practice Tests"), stepAt(bram, "create 1"));
    EXPECT_EQ(stepAt(bram, "0 move 160,232"), stepAt(bram, "1 tip Brambleton") + 1);
    EXPECT_LT(stepAt(bram, "12 move 140,322"), stepAt(bram, "12 tip Thistlewick Practice Tests"));
    // Edition 21: member 16's tooltip comes before its place; the pack's moves before its hiding.
    const QStringList ridge = runSingleSeries("setPicturesToControlsRidgeway", 200, false).steps;
    EXPECT_LT(stepAt(ridge, "16 tip Video Book - Intermediate/Upper-Intermediate"), stepAt(ridge, "16 move 230,130"));
    EXPECT_LT(stepAt(ridge, "16 move 37,461"), stepAt(ridge, "1 hide"));
    EXPECT_LT(stepAt(ridge, "0 hide"), stepAt(ridge, "3 move 37,289"));
    // The logo: edition 3 hidden and still, edition 7 shown with a stopped 200 ms timer, in any pack
    // and mode, after the books are settled.
    const LayoutRecorder fern = runSingleSeries("setPicturesToControlsFerncastle", 0, false);
    EXPECT_EQ(stepAt(fern.steps, "PictureQuenda at 671,28 visible 0"), stepAt(fern.steps, "Timer1 off") + 1);
    for (int pack : {20, 7})
        for (bool design : {false, true}) {
            const LayoutRecorder v = runSingleSeries("setPicturesToControlsVerbena", pack, design);
            EXPECT_TRUE(v.controlVisible.value("PictureQuenda"));
            EXPECT_EQ(v.controlPlace.value("PictureQuenda"), QPoint(671, 28));
            EXPECT_EQ(v.steps.last(), "Timer1 200 ms off");
            int shown = 0;
            for (int i = 0; i < 4; ++i)
                shown += v.members[i].visible;
            EXPECT_EQ(shown, design ? 4 : pack == 20 ? 1 : 0) << pack << design;
        }
}

TEST(StartScreenLooks, SingleSeriesOnAnEmptyLibrary)
{
    // No pictures at all: every look runs to its end; edition 12's computed places fall on the
    // books' own left edges.
    for (const char* look : kSingleSeriesLooks) {
        LayoutRecorder in;
        in.packValues["RidgewayPack"] = 300;
        const LayoutRecorder r = run(look, in);
        EXPECT_GE(r.members.size(), 11) << look;
        if (QString(look).contains("Brambleton")) {
            EXPECT_EQ(r.members[0].at, QPoint(40, 232));
            EXPECT_EQ(r.members[12].at, QPoint(40, 322));
        }
    }
}
