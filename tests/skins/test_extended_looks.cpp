// The extended start screens of editions 22, 26, 27, 29, 30 and 31 (and the two older looks no
// edition chooses) over the recording library: saved dumps per pack and mode, the order of the
// steps and of the bitmaps asked for, and libraries that lack pictures.
#include "TestEnv.h"
#include "LayoutRecorder.h"
#include "skins/LayoutFamilies.h"

#include <QFile>
#include <QMap>

using namespace Skins;

namespace {

const QString kSkyhold = QStringLiteral("setPicturesToControlsSkyhold");
const QString kFullmoor = QStringLiteral("SetPicturesToControlsFullmoor");
const QString kCargowen = QStringLiteral("setPicturesToControlsCargowen");
const QString kGainsford = QStringLiteral("setPicturesToControlsGainsford");
const QString kDrillmarkOld = QStringLiteral("setPicturesToControlsDrillmarkOld");
const QString kRizodOld = QStringLiteral("setPicturesToControlsRizodEvazidarOld");
const QString kRizod = QStringLiteral("setPicturesToControlsRizodEvazidar");
const QString kDrillmark = QStringLiteral("setPicturesToControlsDrillmark");

const QStringList kPackLooks = {kSkyhold, kFullmoor, kCargowen, kGainsford, kDrillmarkOld, kRizodOld, kRizod};

/// A library holding the background and the first book's pictures, of known sizes; `FullmoorPack`
/// as the edition-26 setup leaves it.
LayoutRecorder fixture(int pack = 0, int fullmoor = 1000, bool design = false)
{
    LayoutRecorder r;
    r.pack = int16_t(pack);
    r.design = design;
    r.edition = 26;
    r.packValues["FullmoorPack"] = fullmoor;
    r.bitmaps = {"FirstPage_Background", "FirstPage_Intro_Up", "Elementary_Up"};
    r.sizes = {{"FirstPage_Intro_Up", QSize(200, 110)}, {"Elementary_Up", QSize(74, 160)}};
    r.pictureSize = QSize(1024, 768);
    return r;
}

LayoutRecorder run(const QString& look, LayoutRecorder r = fixture())
{
    runLayout(layoutTable("FormSelectBook", look), r);
    return r;
}

QMap<QString, QString> expectedDumps()
{
    QFile f(QStringLiteral(QUENDA_SOURCE_DIR "/tests/skins/data/extended_looks.txt"));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    QMap<QString, QString> dumps;
    QString key;
    QStringList lines;
    for (const QString& line : QString::fromUtf8(f.readAll()).split(u'\n')) {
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

/// Each dump case: its key and the recorder it runs on.
QList<QPair<QString, LayoutRecorder>> dumpCases()
{
    QList<QPair<QString, LayoutRecorder>> cases;
    for (const QString& look : kPackLooks)
        for (int pack : {0, 1, 2, 3})
            cases.append({QStringLiteral("%1 pack %2").arg(look).arg(pack), fixture(pack)});
    for (int fullmoor : {1000, 3000, 5000, 0, 6000})
        for (bool design : {false, true})
            cases.append({QStringLiteral("%1 FullmoorPack %2 %3").arg(kFullmoor).arg(fullmoor).arg(design ? "design" : "plain"),
                          fixture(0, fullmoor, design)});
    cases.append({QStringLiteral("%1 FullmoorPack 1000 design pack 1").arg(kFullmoor), fixture(1, 1000, true)});
    for (int pack : {0, 3})
        cases.append({QStringLiteral("%1 pack %2").arg(kDrillmark).arg(pack), fixture(pack)});
    return cases;
}

int stepAt(const QStringList& steps, const QString& step, int from = 0)
{
    const int i = steps.indexOf(step, from);
    EXPECT_GE(i, 0) << step.toStdString();
    return i;
}

QString visibleMembers(const LayoutRecorder& r)
{
    QStringList v;
    for (auto it = r.members.begin(); it != r.members.end(); ++it)
        if (it->visible)
            v << QString::number(it.key());
    return v.join(u' ');
}

QString enabledMembers(const LayoutRecorder& r, QList<int> of)
{
    QStringList v;
    for (int i : of)
        if (r.members.value(i).enabled)
            v << QString::number(i);
    return v.join(u' ');
}

} // namespace

// Every case leaves the state its look's tables give (checked against the tables by hand when the
// dumps were written; QUENDA_PRINT_DUMPS=1 prints them anew).
TEST(ExtendedLooks, EachCaseLeavesItsTable)
{
    const QMap<QString, QString> expected = expectedDumps();
    const bool print = qEnvironmentVariableIsSet("QUENDA_PRINT_DUMPS");
    for (const auto& [key, recorder] : dumpCases()) {
        const QString look = key.section(u' ', 0, 0);
        EXPECT_TRUE(hasOwnTable(look)) << look.toStdString();
        const LayoutRecorder r = run(look, recorder);
        if (print) {
            printf("=== %s\n%s\n\n", qPrintable(key), qPrintable(r.dump()));
            continue;
        }
        ASSERT_TRUE(expected.contains(key)) << key.toStdString();
        EXPECT_EQ(r.dump().toStdString(), expected[key].toStdString()) << key.toStdString();
    }
}

TEST(ExtendedLooks, OutcomesOfThePackRules)
{
    struct Case {
        QString look;
        int pack;
        int fullmoor;
        bool design;
        const char* visible;
        QList<int> books;     // the book buttons whose enabled state is checked
        const char* enabled;  // those of them enabled
    };
    const Case cases[] = {
        {kFullmoor, 0, 3000, false, "0 1 2 3 4 5 6 7 8 9 10 12", {0, 1, 2, 3, 12}, "2"},
        {kFullmoor, 0, 5000, false, "0 1 2 3 4 5 6 7 8 9 10 12", {0, 1, 2, 3, 12}, "12"},
        {kFullmoor, 0, 0, false, "0 1 2 3 4 5 6 7 8 9 10 12", {0, 1, 2, 3, 12}, ""},
        {kFullmoor, 0, 6000, false, "0 1 2 3 4 5 6 7 8 9 10 12", {0, 1, 2, 3, 12}, ""},
        {kFullmoor, 0, 6000, true, "0 1 2 3 4 5 6 7 8 9 10 12", {0, 1, 2, 3, 12}, "0 1 2 3 12"},
        {kFullmoor, 1, 1000, true, "0 1 2 3 4 5 6 7 8 9 10 12", {0, 1, 2, 3, 12}, "0 1 12"},
        {kSkyhold, 1, 0, false, "0 1 2 3 4 5 6 7 8 9 10", {0, 1, 2, 3}, "0 1"},
        {kCargowen, 0, 0, false, "0 4 5 6 7 8 9 10 11", {4, 5, 6, 7, 8, 9, 10, 11}, "8 9 10 11"},
        {kCargowen, 2, 0, false, "4 5 6 7 8 9 10 11", {0}, "0"},
        {kGainsford, 2, 0, false, "2 3 4 5 6 7 8 9 10 11", {2, 3}, "2 3"},
        {kGainsford, 3, 0, false, "1 4 5 6 7 8 9 10 11", {1, 4, 5, 6, 7}, "1 4 5 6 7"},
        {kDrillmarkOld, 0, 0, false, "0 1 2 3 4 5 6 7 8 9 10 11", {0, 1, 2, 3, 4, 5, 6, 7}, "0 1"},
        {kDrillmarkOld, 3, 0, false, "1 4 5 6 7 8 9 10 11", {1, 4, 5, 6, 7}, "1"},
        {kRizodOld, 0, 0, false, "0 1 2 4 5 6 7 8 9 10 11", {0, 1, 2}, "0 1 2"},
        {kRizod, 1, 0, false, "0 1 2 3 4 5 6 7 8 9 10 11", {0, 1, 2, 3}, "0 1"},
        {kRizod, 2, 0, false, "2 3 4 5 6 7 8 9 10 11", {2, 3}, "2 3"},
        {kRizod, 7, 0, false, "0 1 2 3 4 5 6 7 8 9 10 11", {0, 1, 2, 3}, "0 1 2 3"},
    };
    for (const Case& c : cases) {
        const LayoutRecorder r = run(c.look, fixture(c.pack, c.fullmoor, c.design));
        const std::string what = QStringLiteral("%1 pack %2 fullmoor %3 design %4").arg(c.look).arg(c.pack)
                                     .arg(c.fullmoor).arg(c.design).toStdString();
        EXPECT_EQ(visibleMembers(r).toStdString(), std::string(c.visible)) << what;
        EXPECT_EQ(enabledMembers(r, c.books).toStdString(), std::string(c.enabled)) << what;
        for (auto it = r.members.begin(); it != r.members.end(); ++it)
            EXPECT_TRUE(it->scalePixels) << what << " member " << it.key();
    }
    // The settings button takes the calendar's place where the calendar is hidden.
    for (const QString& look : {kSkyhold, kFullmoor}) {
        const LayoutRecorder r = run(look);
        EXPECT_EQ(r.controls["CmdSettings"].at, QPoint(388, 24));
        EXPECT_EQ(r.members[11].at, QPoint(388, 24));
        EXPECT_FALSE(r.members[11].visible);
    }
    EXPECT_EQ(run(kGainsford).controls["CmdSettings"].at, QPoint(471, 24));
    // Pack 3 moves the remaining book and the right column into one column; the top row stays.
    for (const QString& look : {kGainsford, kDrillmarkOld, kRizodOld, kRizod}) {
        const LayoutRecorder r = run(look, fixture(3));
        const int tops[] = {289, 346, 403, 461, 518};
        const int moved[] = {1, 4, 5, 6, 7};
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(r.members[moved[i]].at, QPoint(37, tops[i])) << look.toStdString() << " " << moved[i];
        EXPECT_EQ(r.members[9].at, QPoint(983, 0));
        EXPECT_EQ(r.members[10].at, look == kRizod ? QPoint(704, 95) : QPoint(555, 24));
    }
}

TEST(ExtendedLooks, DrillmarkHasNoMemberTenAndAStillLogo)
{
    for (int pack : {0, 1, 2, 3}) {
        const LayoutRecorder r = run(kDrillmark, fixture(pack));
        EXPECT_EQ(r.members.keys(), (QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12}));
        EXPECT_EQ(visibleMembers(r), "0 1 2 3 4 5 6 7 8 9 11 12") << "the closing pass reaches 11 and 12";
        EXPECT_EQ(enabledMembers(r, {0, 1}), "0 1");
        EXPECT_FALSE(r.steps.contains("10 show") || r.steps.contains("create 10"));
        EXPECT_EQ(r.timers.value("TimerQuenda"), qMakePair(0, false));
        EXPECT_EQ(r.steps.last(), "TimerQuenda 0 ms off");
        EXPECT_EQ(r.members[7].at, QPoint(986, 0));
        EXPECT_EQ(r.dump(), run(kDrillmark).dump()) << "no pack rules";
    }
}

namespace {

/// The bitmap stems of a look in the order its members are set up, the settings button last.
QStringList stemsInOrder(const QString& look)
{
    const QString fp = QStringLiteral("FirstPage_"), hdr = QStringLiteral("FormSelectBook_Header_");
    if (look == kDrillmark)
        return {"Elementary", "Intermediate", fp + "About", fp + "Help", fp + "WWW", fp + "EXIT", hdr + "min",
                hdr + "exit", fp + "selectuser", fp + "calendar", fp + "Placement", fp + "Update", fp + "Settings"};
    QStringList stems = {fp + "Intro", fp + "Book1", fp + "Book2", fp + "Book3", fp + "About", fp + "Help", fp + "WWW",
                         fp + "EXIT", hdr + "min", hdr + "exit", fp + "selectuser", fp + "calendar"};
    if (look == kFullmoor)
        stems << fp + "Book4";
    return stems << fp + "Settings";
}

} // namespace

TEST(ExtendedLooks, StepsAndRequestsKeepTheLooksOrder)
{
    for (const QString& look : kPackLooks + QStringList{kDrillmark}) {
        const LayoutRecorder r = run(look, fixture(1));
        const std::string name = look.toStdString();
        // The library is asked for the background, then each member's normal, hover and pressed
        // pictures (and disabled, where the look gives one), member by member in rising index.
        QStringList expected{"FirstPage_Background"};
        const QStringList stems = stemsInOrder(look);
        for (int i = 0; i < stems.size(); ++i) {
            const QString& s = stems[i];
            const bool lowerUp = s.endsWith("About") || s.endsWith("Help") || s.endsWith("WWW") || s.endsWith("EXIT")
                                 || s.contains("Header") || s.endsWith("selectuser") || s.endsWith("calendar")
                                 || s.endsWith("Settings");
            expected << s + (lowerUp ? "_up" : "_Up") << s + "_Move" << s + "_Down";
            const bool book = s.contains("_Book");
            if ((book && look != kDrillmark) || (look == kFullmoor && s.endsWith("Intro")))
                expected << s + "_Disable";
        }
        EXPECT_EQ(r.requests.join(u' ').toStdString(), expected.join(u' ').toStdString()) << name;

        // Background and window size first; each member created just before its pictures, then
        // placed, then its tooltip; the settings button after the last member; the closing pass
        // before the first rule.
        const QStringList& st = r.steps;
        EXPECT_EQ(st.value(0), "background FirstPage_Background on PictureBackground") << name;
        EXPECT_EQ(st.value(1), "size to own picture") << name;
        int last = 1;
        const QList<int> members = r.members.keys();
        for (int i : members) {
            const int created = i == 0 ? last : stepAt(st, QStringLiteral("create %1").arg(i));
            EXPECT_GE(created, last) << name << " member " << i;
            const int up = created + 1;
            EXPECT_TRUE(st.value(up).startsWith(QStringLiteral("%1 Up ").arg(i))) << name << " member " << i;
            const int moved = stepAt(st, QStringLiteral("%1 move %2,%3").arg(i).arg(r.members[i].at.x()).arg(r.members[i].at.y()), created);
            const int tip = stepAt(st, QStringLiteral("%1 tip %2").arg(i).arg(r.members[i].toolTip), created);
            EXPECT_LT(up, moved) << name << " member " << i;
            EXPECT_EQ(tip, moved + 1) << name << " member " << i;
            last = tip;
        }
        const int settingsAt = stepAt(st, "CmdSettings Up FirstPage_Settings_up");
        EXPECT_GT(settingsAt, last) << name;
        const int pass = stepAt(st, QStringLiteral("%1 pixels").arg(members.first()));
        EXPECT_GT(pass, settingsAt) << name;
        for (int i : members)
            EXPECT_EQ(stepAt(st, QStringLiteral("%1 show").arg(i), pass), stepAt(st, QStringLiteral("%1 pixels").arg(i), pass) + 1)
                << name << " member " << i;
    }

    // Set-up rules stand right after the member's tooltip (and spoken word).
    const QStringList cargowen = run(kCargowen, fixture(1)).steps;
    EXPECT_EQ(stepAt(cargowen, "0 enable"), stepAt(cargowen, "0 tip Book One") + 1);
    EXPECT_EQ(stepAt(cargowen, "1 hide"), stepAt(cargowen, "1 tip Book Two") + 1);
    EXPECT_EQ(stepAt(cargowen, "2 hide"), stepAt(cargowen, "2 tip Book Three") + 1);
    EXPECT_EQ(stepAt(cargowen, "2 disable"), stepAt(cargowen, "2 hide") + 1);
    EXPECT_EQ(stepAt(cargowen, "6 voice Web Site"), stepAt(cargowen, "6 tip " + makerWebAddress()) + 1);
    EXPECT_EQ(stepAt(cargowen, "8 voice Minimize"), stepAt(cargowen, "8 tip Min") + 1);
    // Closing rules of edition 30: books 1 to 3 are hidden a second time, after the closing pass.
    EXPECT_GT(stepAt(cargowen, "1 hide", stepAt(cargowen, "1 show")), stepAt(cargowen, "10 enable"));
    const QStringList old = run(kDrillmarkOld, fixture(1)).steps;
    const int tip2 = stepAt(old, "2 tip Book Three");
    EXPECT_EQ(old.mid(tip2 + 1, 2), (QStringList{"2 disable", "2 disable"})) << "always, and once more in pack 1";
    const QStringList rizod = run(kRizod, fixture(1)).steps;
    EXPECT_EQ(stepAt(rizod, "3 disable"), stepAt(rizod, "3 tip Level4") + 1);
    // Edition 26: the calendar hidden, then every book disabled, then the pack's book enabled.
    const QStringList fullmoor = run(kFullmoor, fixture(0, 3000)).steps;
    const int tail = stepAt(fullmoor, "11 hide");
    EXPECT_EQ(fullmoor.mid(tail), (QStringList{"11 hide", "0 disable", "1 disable", "2 disable", "3 disable",
                                               "12 disable", "2 enable"}));
    // Pack 2 hides member 0 before member 1; pack 3 hides before it moves.
    const QStringList gains = run(kGainsford, fixture(2)).steps;
    EXPECT_EQ(gains.mid(gains.size() - 2), (QStringList{"0 hide", "1 hide"}));
    const QStringList gains3 = run(kGainsford, fixture(3)).steps;
    EXPECT_EQ(gains3.mid(gains3.size() - 8, 4), (QStringList{"0 hide", "2 hide", "3 hide", "1 move 37,289"}));
}

TEST(ExtendedLooks, LibrariesLackingPicturesAndUnknownPacks)
{
    for (const QString& look : kPackLooks + QStringList{kDrillmark}) {
        // Nothing in the library: every member is still made, placed and given its tooltip.
        LayoutRecorder empty;
        empty.packValues["FullmoorPack"] = 1000;
        const LayoutRecorder r = run(look, empty);
        const int count = look == kFullmoor ? 13 : 12;
        EXPECT_EQ(r.members.size(), count) << look.toStdString();
        for (auto it = r.members.begin(); it != r.members.end(); ++it) {
            EXPECT_EQ(it->size, QSize(0, 0)) << look.toStdString() << " " << it.key();
            EXPECT_FALSE(it->toolTip.isEmpty()) << look.toStdString() << " " << it.key();
            EXPECT_NE(it->at, kCreatedMemberAt) << look.toStdString() << " " << it.key();
        }
        EXPECT_EQ(r.background, "FirstPage_Background");
        EXPECT_EQ(r.controls["CmdSettings"].toolTip, "Settings");
        // Some names only: those found give their sizes, the others none, and the dump is the same.
        const LayoutRecorder some = run(look, fixture(0));
        const LayoutRecorder all = [&] {
            LayoutRecorder in = fixture(0);
            in.bitmaps = some.requests;
            return run(look, in);
        }();
        EXPECT_EQ(some.dump(), all.dump()) << look.toStdString();
        EXPECT_EQ(some.members[0].size, look == kDrillmark ? QSize(74, 160) : QSize(200, 110));
        EXPECT_EQ(some.members[1].size, QSize(0, 0));
        EXPECT_EQ(all.members[1].size, QSize(1024, 768));
        // A pack value no rule knows leaves the screen of pack 0.
        for (int pack : {-1, 4, 300}) {
            LayoutRecorder in = fixture(pack);
            EXPECT_EQ(run(look, in).dump(), some.dump()) << look.toStdString() << " pack " << pack;
        }
    }
}
