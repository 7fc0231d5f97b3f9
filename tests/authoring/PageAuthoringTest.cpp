// Page authoring over object lists, without windows: tables of cases per operation.
#include "TestEnv.h"

#include "authoring/PageAuthoring.h"
#include "core/ProgramState.h"

using namespace Authoring;

namespace {

// Checks the page authoring operations on object lists built in memory, with no page window. The
// builders below make plain records and sound lines. A test passes them to one operation after
// another and compares the corners, texts, indexes and labels that come back. The operations
// change the list they are given, so within a test later expectations often rest on earlier calls,
// and their order matters. Most tests walk a table of cases or a few small pages that differ in
// one detail.
PageObjectRecord obj(int type, int l, int t, int r, int b, const QString& text = QString())
{
    PageObjectRecord o;
    o.ObjectType = uint8_t(type);
    o.FileType = PageFileCon;
    o.Left = l;
    o.Top = t;
    o.Right = r;
    o.Bottom = b;
    o.Text = text;
    return o;
}

// A sound line keeps its sound name in PicID and its start and end as decimal text in PicDown and
// PicMove, so time checks compare strings. Associate 14 makes it count as a linked line; the
// linked script test sets it to -1 to take a line out.
PageObjectRecord line(const QString& sound, int from, int to)
{
    PageObjectRecord o = obj(OTSoundHyperlink, 10, 10, 100, 30);
    o.Associate = 14;
    o.PicID = sound;
    o.PicDown = QString::number(from);
    o.PicMove = QString::number(to);
    return o;
}

// The two-point constructor keeps both corners as they are, so Right and Bottom are compared
// directly, not as a width and height.
QRect rectOf(const PageObjectRecord& o)
{
    return QRect(QPoint(o.Left, o.Top), QPoint(o.Right, o.Bottom));
}

class AuthoringLogicTest : public QuendaTest {};

TEST_F(AuthoringLogicTest, ResizeFollowsTheHandleTable)
{
    // x and y are the pointer on screen, while expected is in page coordinates. direction2 and
    // anchor2 are what the drag state must hold afterwards, because a drag that crosses the
    // opposite edge goes on with another handle.
    struct Case {
        const char* what;
        int direction, x, y;
        QPoint anchor;
        Page::PageView view;
        QRect expected;
        int direction2;
        QPoint anchor2;
    };
    // Box 100,100 - 200,150; anchors as the press sets them: the top-left corner on screen.
    const Case cases[] = {
        {"bottom edge down", 7, 0, 180, {100, 100}, {}, QRect(QPoint(100, 100), QPoint(200, 180)), 7, {100, 100}},
        {"bottom edge above the top", 7, 0, 80, {100, 100}, {}, QRect(QPoint(100, 80), QPoint(200, 100)), 7, {100, 100}},
        {"right edge past the left", 9, 60, 0, {100, 100}, {}, QRect(QPoint(60, 100), QPoint(100, 150)), 9, {100, 100}},
        {"left edge past the right goes on as the right edge", 10, 260, 0, {100, 100}, {},
         QRect(QPoint(200, 100), QPoint(260, 150)), 9, {200, 100}},
        {"left edge past the right on a scrolled page", 10, 230, 0, {70, 60}, {30, 40, 1.0},
         QRect(QPoint(200, 100), QPoint(260, 150)), 9, {170, 60}},
        {"top edge below the bottom goes on as the bottom edge", 11, 0, 170, {100, 100}, {},
         QRect(QPoint(100, 150), QPoint(200, 170)), 7, {100, 150}},
        {"corner up-left of the anchor", 8, 40, 30, {100, 100}, {}, QRect(QPoint(40, 30), QPoint(100, 100)), 8, {100, 100}},
        {"corner scrolled", 8, 50, 50, {10, 10}, {5, 7, 1.0}, QRect(QPoint(15, 17), QPoint(55, 57)), 8, {10, 10}},
        {"unknown handle", 5, 300, 300, {0, 0}, {}, QRect(QPoint(100, 100), QPoint(200, 150)), 5, {0, 0}},
    };
    for (const Case& c : cases) {
        QList<PageObjectRecord> page = {obj(OTBox, 100, 100, 200, 150)};
        // The last value, -1, binds the drag to no object. An index there would limit the resize
        // to that object.
        DragState d{c.direction, c.anchor.x(), c.anchor.y(), -1};
        ObjectReSize(page, c.direction, c.x, c.y, 0, d, c.view, true);
        EXPECT_EQ(rectOf(page[0]), c.expected) << c.what;
        EXPECT_EQ(d.resizeDirection, c.direction2) << c.what;
        EXPECT_EQ(QPoint(d.anchorX, d.anchorY), c.anchor2) << c.what;
    }
}

TEST_F(AuthoringLogicTest, ResizeKeepsLinesAndOwnersAndTheCapturedObject)
{
    // A line drawn up and to the left keeps its reversed ends.
    QList<PageObjectRecord> page = {obj(otline, 100, 100, 101, 101)};
    // Boxes swap their edges when a drag crosses over, but a line's two ends carry its direction,
    // so Right may be less than Left: here 40 against 100.
    DragState d{2, 100, 100, -1};
    ObjectReSize(page, 2, 40, 30, 0, d, {}, true);
    EXPECT_EQ(page[0].Right, 40);
    EXPECT_EQ(page[0].Bottom, 30);
    EXPECT_EQ(page[0].Left, 100);

    // Learners resize only their own objects.
    QList<PageObjectRecord> two = {obj(OTBox, 0, 0, 10, 10), obj(OTBox, 0, 0, 10, 10)};
    // The file type decides ownership: obj gives PageFileCon, which a learner's call (last
    // argument false) leaves alone, and PageFileVar is hers.
    two[1].FileType = PageFileVar;
    DragState learner{7, 0, 0, -1};
    ObjectReSize(two, 7, 0, 50, 0, learner, {}, false);
    EXPECT_EQ(two[0].Bottom, 10);
    ObjectReSize(two, 7, 0, 50, 1, learner, {}, false);
    EXPECT_EQ(two[1].Bottom, 50);

    // A drag begun on object 0 never resizes object 1.
    DragState captured{7, 0, 0, 0};
    // The author flag is true here, so ownership can't be what stops the resize; the captured
    // index 0 does. The 50 is left from the learner's resize above.
    ObjectReSize(two, 7, 0, 90, 1, captured, {}, true);
    EXPECT_EQ(two[1].Bottom, 50);
    ObjectReSize(two, 7, 0, 90, 0, captured, {}, true);
    EXPECT_EQ(two[0].Bottom, 90);
    // An index beyond the page is no crash.
    ObjectReSize(two, 7, 0, 90, 5, learner, {}, true);
}

TEST_F(AuthoringLogicTest, DuplicatesLeaveTheirGaps)
{
    const Page::PageView view;
    QList<PageObjectRecord> empty;
    // With nothing to copy, both operations report false instead of adding an object.
    EXPECT_FALSE(addNewObjectVertical(empty));
    EXPECT_FALSE(addNewObjectHorizontal(empty, 0, 0, false, false, view));

    QList<PageObjectRecord> one = {obj(OTBox, 100, 100, 150, 120)};
    EXPECT_FALSE(addNewObjectHorizontal(one, 0, 0, false, false, view)) << "F9 needs two objects";
    EXPECT_FALSE(addNewObjectHorizontal(one, 0, 0, false, true, view)) << "F10 needs two objects";
    // One object is enough for the copy below. This call also grows the list to the two objects
    // that the sideways copies need, so it must come before them.
    ASSERT_TRUE(addNewObjectVertical(one));
    // The last object ends at 120, so the copy starts at 122 and keeps the height of 20, ending at
    // 142.
    EXPECT_EQ(rectOf(one[1]), QRect(QPoint(100, 122), QPoint(150, 142))) << "F8: 2 pixels below";

    // Each sideways case works on its own copy of the list, so that the object at 100,122 -
    // 150,142 is the last one, and therefore the source, every time.
    QList<PageObjectRecord> right = one;
    ASSERT_TRUE(addNewObjectHorizontal(right, 0, 0, false, false, view));
    // The source's right edge is 150, so the copy runs from 151 to 201 with the same width of 50.
    EXPECT_EQ(rectOf(right[2]), QRect(QPoint(151, 122), QPoint(201, 142))) << "F9: 1 pixel right";
    QList<PageObjectRecord> left = one;
    ASSERT_TRUE(addNewObjectHorizontal(left, 0, 0, false, true, view));
    // Here the copy's right edge falls on the source's left edge, 100, and its left edge is 100 -
    // 50 = 50.
    EXPECT_EQ(rectOf(left[2]), QRect(QPoint(50, 122), QPoint(100, 142))) << "F10: no gap on the left";
    QList<PageObjectRecord> at = one;
    ASSERT_TRUE(addNewObjectHorizontal(at, 20, 30, true, false, Page::PageView{5, 6, 1.0}));
    // The point is on screen and the scroll is added: 20 + 5 = 25 and 30 + 6 = 36. The size of 50
    // by 20 is kept.
    EXPECT_EQ(rectOf(at[2]), QRect(QPoint(25, 36), QPoint(75, 56))) << "at the scrolled point";
}

TEST_F(AuthoringLogicTest, CheckBoxGroupsCopyAsTheNextGroup)
{
    const Page::PageView view;
    // A text followed by two boxes of one name, each 20 high, with tops 30 apart. The text has a
    // fixed "3", so it matters whether the group's name is also "3".
    auto group = [](const QString& name) {
        return QList<PageObjectRecord>{obj(OTText, 0, 0, 5, 5, "3"), obj(OTCheckBox, 10, 10, 30, 30, name),
                                       obj(OTCheckBox, 10, 40, 30, 60, name)};
    };
    // The run from the end whose name equals the last's; the text above happens to read "3" too.
    QList<PageObjectRecord> g = group("3");
    // Indexes come back from the last object to the first. The run is matched by text alone, not
    // by type, which is why the text object at 0 joins it.
    EXPECT_EQ(lastCheckBoxGroup(g), (QList<int>{2, 1, 0}));
    g[0].Text = "1";
    EXPECT_EQ(lastCheckBoxGroup(g), (QList<int>{2, 1}));
    // The name "3" becomes "4" on the copies. Both boxes move down by the same 26, from 40 to 66
    // and from 10 to 36, so their spacing of 30 is kept.
    ASSERT_TRUE(addNewObjectVertical(g));
    ASSERT_EQ(g.size(), 5);
    EXPECT_EQ(g[3].Text, "4");
    EXPECT_EQ(rectOf(g[3]), QRect(QPoint(10, 66), QPoint(30, 86))) << "copied backwards: the last box first";
    EXPECT_EQ(rectOf(g[4]), QRect(QPoint(10, 36), QPoint(30, 56)));

    QList<PageObjectRecord> named = group("x");
    // A different text keeps object 0 out of the run, so that just the two boxes are copied.
    named[0].Text = "y";
    ASSERT_TRUE(addNewObjectVertical(named));
    // A name that isn't a number can't be counted up, so the new group starts at "1".
    EXPECT_EQ(named[3].Text, "1");

    QList<PageObjectRecord> beside = group("2");
    beside[0].Text = "y";
    ASSERT_TRUE(addNewObjectHorizontal(beside, 0, 0, false, false, view));
    // A group is set further off than a single object: its right edge is 30 and the copy starts at
    // 41.
    EXPECT_EQ(rectOf(beside[3]), QRect(QPoint(41, 40), QPoint(61, 60)));
    QList<PageObjectRecord> stacked = group("2");
    stacked[0].Text = "y";
    // With the flag true the group is stacked at the point: the last box is copied first to 200,
    // and the next one lands 30 lower.
    ASSERT_TRUE(addNewObjectHorizontal(stacked, 100, 200, true, false, view));
    EXPECT_EQ(rectOf(stacked[3]), QRect(QPoint(100, 200), QPoint(120, 220)));
    EXPECT_EQ(rectOf(stacked[4]), QRect(QPoint(100, 230), QPoint(120, 250)));
    QList<PageObjectRecord> side = group("2");
    side[0].Text = "y";
    // The same point with the flag false gives a row: the second copy is 30 to the right, at the
    // same top. A point of 0,0 with this flag meant beside the group instead.
    ASSERT_TRUE(addNewObjectHorizontal(side, 100, 200, false, false, view));
    EXPECT_EQ(rectOf(side[4]), QRect(QPoint(130, 200), QPoint(150, 220)));
}

TEST_F(AuthoringLogicTest, SelectBoxCoversOnlyStrictlyInsideCorners)
{
    // Just the object's top-left corner is tested, and the border itself counts as outside: 100
    // and 200 fail, 101 and 199 pass. The objects tried here reach to 300 and still count as
    // inside.
    const PageObjectRecord box = obj(OTSelectMode, 100, 100, 200, 200);
    const struct {
        QPoint corner;
        bool inside;
    } cases[] = {{{150, 150}, true}, {{100, 150}, false}, {{150, 100}, false}, {{200, 150}, false},
                 {{150, 200}, false}, {{101, 199}, true}, {{99, 150}, false}};
    for (const auto& c : cases)
        EXPECT_EQ(isInsideSelectBox(obj(OTBox, c.corner.x(), c.corner.y(), 300, 300), box), c.inside) << c.corner.x()
                                                                                                    << "," << c.corner.y();

    // The first box has its left edge at 100, exactly on the border, so it isn't covered although
    // it comes first.
    QList<PageObjectRecord> page = {obj(OTBox, 100, 120, 110, 130), box, obj(OTText, 150, 150, 160, 160),
                                    obj(OTBox, 120, 120, 130, 130)};
    // Solid is set here so that the check below can show that the returned record has it cleared.
    page[2].Solid = VbTrue;
    const std::optional<PageObjectRecord> shown = GetControlProperties(page, 1);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->ObjectType, OTText) << "the first in page order, not the one on the edge";
    EXPECT_EQ(shown->Solid, 0);
    EXPECT_FALSE(GetControlProperties(page, 0)) << "covers nothing";
    // An index past the end gives no record, just as a Select box that covers nothing does.
    EXPECT_FALSE(GetControlProperties(page, 9));
    EXPECT_EQ(affectedObjects(page, 1), (QList<int>{2, 3}));
}

TEST_F(AuthoringLogicTest, EveryOptionChangesWhatItShould)
{
    // Option 5 takes its font from this exchange record; the other options take their values from
    // val1 and val2.
    PageObjectRecord font;
    font.PageObjectFont = {QStringLiteral("Tahoma"), 14, VbTrue, VbTrue, VbFalse};
    // check receives the covered box and the covered sound line after the change, so a case can
    // also prove that the other object was left alone.
    struct Case {
        int option;
        int32_t val1;
        QString val2;
        std::function<void(const PageObjectRecord& box, const PageObjectRecord& link)> check;
    };
    // The box starts at 10,20 - 50,50. Options 1, 2 and 12 move it and keep its size: a right edge
    // of 300 gives a left of 260. Options 3 and 4 set width and height from the fixed corner.
    // Option 11 subtracts: 10 - 10 = 0 and 20 - (-5) = 25. Option 13 adds to both times of the
    // line, and 18 multiplies them: 1500 x 0.5 = 750.
    const QList<Case> cases = {
        {1, 50, {}, [](auto& b, auto&) { EXPECT_EQ(rectOf(b), QRect(QPoint(50, 20), QPoint(90, 50))); }},
        {2, 60, {}, [](auto& b, auto&) { EXPECT_EQ(rectOf(b), QRect(QPoint(10, 60), QPoint(50, 90))); }},
        {3, 5, {}, [](auto& b, auto&) { EXPECT_EQ(b.Right, 15); }},
        {4, 7, {}, [](auto& b, auto&) { EXPECT_EQ(b.Bottom, 27); }},
        {5, 0, {}, [](auto& b, auto&) { EXPECT_EQ(b.PageObjectFont.FontName, "Tahoma"); EXPECT_EQ(b.PageObjectFont.FontSize, 14); }},
        {6, 255, {}, [](auto& b, auto&) { EXPECT_EQ(b.Color, 255); }},
        {7, 65280, {}, [](auto& b, auto&) { EXPECT_EQ(b.BackColor, 65280); }},
        {8, 0, "Answer2", [](auto& b, auto&) { EXPECT_EQ(b.PicID, "Answer2"); EXPECT_EQ(b.Solid, 0); }},
        {9, 2, {}, [](auto& b, auto&) { EXPECT_EQ(b.PersonajID, 2); }},
        {11, 10, "-5", [](auto& b, auto&) { EXPECT_EQ(rectOf(b), QRect(QPoint(0, 25), QPoint(40, 55))); }},
        {12, 300, {}, [](auto& b, auto&) { EXPECT_EQ(rectOf(b), QRect(QPoint(260, 20), QPoint(300, 50))); }},
        {13, -200, {}, [](auto& b, auto& l) { EXPECT_EQ(l.PicDown, "1300"); EXPECT_EQ(l.PicMove, "2100"); EXPECT_EQ(b.PicDown, QString()); }},
        {14, 45, {}, [](auto& b, auto& l) { EXPECT_EQ(l.PointX, 45); EXPECT_EQ(b.PointX, 0); }},
        {15, -1, {}, [](auto& b, auto&) { EXPECT_EQ(b.Solid, 0) << "only text boxes"; }},
        {16, 100, {}, [](auto&, auto& l) { EXPECT_EQ(l.StartPos2, 600); EXPECT_EQ(l.EndPos2, 900); }},
        {17, -1, {}, [](auto& b, auto& l) { EXPECT_EQ(b.Invisible, VbTrue); EXPECT_EQ(l.Invisible, VbTrue); }},
        {18, 0, {}, [](auto&, auto& l) { EXPECT_EQ(l.PicDown, "750"); EXPECT_EQ(l.PicMove, "1150"); }},
    };
    for (const Case& c : cases) {
        // The page is rebuilt for each option so that no change carries over. The Select box at 0
        // covers both others, whose corners lie strictly inside it.
        QList<PageObjectRecord> page = {obj(OTSelectMode, 0, 0, 500, 500), obj(OTBox, 10, 20, 50, 50),
                                        line("a.wav", 1500, 2300)};
        // These are the line's second pair of times, which option 16 shifts apart from PicDown and
        // PicMove.
        page[2].StartPos2 = 500;
        page[2].EndPos2 = 800;
        // The factor is asked for by sound name; returning no value means that the sound isn't
        // open.
        const Mp3Factor half = [](const QString& sound) {
            EXPECT_EQ(sound, "a.wav");
            return std::optional<double>(0.5);
        };
        const ChangeResult r = ChangeProperties(page, 0, c.option, c.val1, c.val2, font, 10, half);
        EXPECT_FALSE(r.refused) << c.option;
        ASSERT_EQ(page.size(), 3) << c.option;
        SCOPED_TRACE(c.option);
        c.check(page[1], page[2]);
        EXPECT_EQ(rectOf(page[0]), QRect(QPoint(0, 0), QPoint(500, 500))) << "the box itself stays";
    }

    // Option 10 removes what the box covers, not the box.
    QList<PageObjectRecord> page = {obj(OTBox, 10, 10, 20, 20), obj(OTSelectMode, 0, 0, 500, 500),
                                    obj(OTBox, 600, 600, 700, 700)};
    // The covered box stood before the Select box, so removing it moves the Select box from index
    // 1 to 0. An index held from before the call no longer fits.
    EXPECT_EQ(ChangeProperties(page, 1, 10, 0, {}, font, 10).removed, 1);
    ASSERT_EQ(page.size(), 2);
    EXPECT_EQ(page[0].ObjectType, OTSelectMode);

    // Without a Select box the selection is changed; edition 22's red sound book sets Solid.
    QList<PageObjectRecord> selected = {obj(OTBox, 0, 0, 5, 5), obj(OTBox, 0, 0, 5, 5)};
    // Object 0 is no Select box, so the index passed in doesn't matter: the Selected mark decides,
    // and object 0 stays unchanged.
    selected[1].Selected = 1;
    ChangeProperties(selected, 0, 8, 0, "soundbook3red", font, 22);
    EXPECT_EQ(selected[0].PicID, QString());
    EXPECT_EQ(selected[1].Solid, VbTrue);
    // Option 18 without an opened sound leaves the line.
    QList<PageObjectRecord> lone = {line("b.wav", 1000, 2000)};
    lone[0].Selected = 1;
    ChangeProperties(lone, 0, 18, 0, {}, font, 10, [](const QString&) { return std::optional<double>(); });
    EXPECT_EQ(lone[0].PicDown, "1000");
}

TEST_F(AuthoringLogicTest, TimeShiftsAreWholeOrRefusedAndSurviveBadInput)
{
    PageObjectRecord ex;
    QList<PageObjectRecord> page = {line("a.wav", 100, 900), line("a.wav", 1000, 2000)};
    // Both lines are selected so that the refusal can be seen to cover the whole selection, not
    // just the line that fails.
    page[0].Selected = page[1].Selected = 1;
    // The first line would start at 100 - 200 = -100. The second could move to 800, but it must
    // stay too, or the lines would lose their distance from each other.
    ChangeResult r = ChangeProperties(page, 0, 13, -200, {}, ex, 10);
    EXPECT_TRUE(r.refused);
    EXPECT_FALSE(r.message.isEmpty());
    EXPECT_EQ(page[0].PicDown, "100") << "nothing shifted";
    EXPECT_EQ(page[1].PicDown, "1000");
    r = ChangeProperties(page, 0, 13, 300, {}, ex, 10);
    ASSERT_FALSE(r.refused);
    // The shift by 300 made the starts 400 and 1300, so going back by 300 stays at or above zero
    // and restores the old values.
    r = ChangeProperties(page, 0, 13, -300, {}, ex, 10);
    EXPECT_EQ(page[0].PicDown, "100") << "a shift is undone exactly";
    EXPECT_EQ(page[1].PicMove, "2000");

    page[0].StartPos2 = 50;
    page[0].EndPos2 = 80;
    // The second pair of times follows the same rule: 50 - 60 would be below zero.
    EXPECT_TRUE(ChangeProperties(page, 0, 16, -60, {}, ex, 10).refused);
    EXPECT_EQ(page[0].StartPos2, 50);

    // "abc" times read as 0 at the start; an end that is no number stays.
    QList<PageObjectRecord> bad = {line("a.wav", 0, 0)};
    // The start and end are treated differently: an unreadable start counts as 0 and becomes 250,
    // while an empty end stays empty.
    bad[0].PicDown = "abc";
    bad[0].PicMove = "";
    bad[0].Selected = 1;
    EXPECT_FALSE(ChangeProperties(bad, 0, 13, 250, {}, ex, 10).refused);
    EXPECT_EQ(bad[0].PicDown, "250");
    EXPECT_EQ(bad[0].PicMove, "");
    // Huge values saturate instead of wrapping.
    QList<PageObjectRecord> huge = {obj(OTBox, 2147483000, 0, 2147483600, 10)};
    huge[0].Selected = 1;
    // Left plus the new width would pass the largest 32-bit value, so Right stops at 2147483647.
    // Wrapping would put the edge at a negative coordinate.
    ChangeProperties(huge, 0, 3, 2147483647, {}, ex, 10);
    EXPECT_EQ(huge[0].Right, 2147483647);
    // Option 11 subtracts, so a large negative val1 pushes Left upwards to the limit. The text in
    // val2 is itself too large for 32 bits and must be survived as well.
    ChangeProperties(huge, 0, 11, -2147483647, "-99999999999", ex, 10);
    EXPECT_EQ(huge[0].Left, 2147483647);
    // Nothing selected: nothing changes.
    QList<PageObjectRecord> none = {obj(OTBox, 0, 0, 5, 5)};
    ChangeProperties(none, 0, 1, 50, {}, ex, 10);
    EXPECT_EQ(none[0].Left, 0);
    QList<PageObjectRecord> emptyPage;
    // The index 3 points past an empty page; the call must return normally and report nothing
    // removed.
    EXPECT_EQ(ChangeProperties(emptyPage, 3, 1, 50, {}, ex, 10).removed, 0);
}

TEST_F(AuthoringLogicTest, RecordingNumbers)
{
    const QString prefix = "T0U01L01R";
    // The next number is the highest one found plus one, so gaps aren't filled: 001 and 012 give
    // 013. Names match in upper or lower case and with any extension.
    const struct {
        const char* what;
        QStringList files;
        QString next;
    } cases[] = {
        {"empty folder", {}, "001"},
        {"001 and 012", {"T0U01L01R001.wav", "t0u01l01r012.WAV", "x.txt"}, "013"},
        {"other pages do not count", {"T0U01L02R050.wav", "T0U02L01R070.wav"}, "001"},
        {"one digit after R is ignored", {"T0U01L01R5.wav"}, "001"},
        {"letters in the number", {"T0U01L01R0a5.wav"}, "001"},
        {"any extension", {"T0U01L01R004.mp3"}, "005"},
        {"998 is followed by 999", {"T0U01L01R998.wav"}, "999"},
        {"999 has no next", {"T0U01L01R999.wav"}, QString()},
    };
    // Qt treats a null and an empty string as equal, so this comparison accepts either one for "no
    // next number".
    for (const auto& c : cases)
        EXPECT_EQ(GetLastRecordedVoiceNumber(c.files, prefix, 3), c.next) << c.what;
    // With no digits allowed there is no number to give, even for an empty folder.
    EXPECT_EQ(GetLastRecordedVoiceNumber({}, prefix, 0), QString());
}

TEST_F(AuthoringLogicTest, LinkedScriptsLabelAndRepair)
{
    QList<PageObjectRecord> same = {line("a.wav", 1000, 2000), line("a.wav", 1000, 2000)};
    QList<ScriptLabel> l = checkLinkedScripts(same, false);
    ASSERT_EQ(l.size(), 2);
    // The two labels of a pair differ in one capital letter, and the comparison is exact.
    EXPECT_EQ(l[0].text, "Rasmi OK 1");
    EXPECT_EQ(l[1].text, "Rasmi Ok 1");

    QList<PageObjectRecord> overlap = {line("a.wav", 1000, 2000), line("a.wav", 1500, 2500)};
    l = checkLinkedScripts(overlap, false);
    ASSERT_EQ(l.size(), 2);
    // The labels show the times as they were before the repair: the first line's end, 2000, and
    // the second line's start, 1500.
    EXPECT_EQ(l[0].text, "Conflict 1  2000");
    EXPECT_EQ(l[1].text, "Conflict 1  1500");
    EXPECT_EQ(l[0].lineOffset, 2);
    // The check also changes the page: the later line's start moves to one past the earlier end,
    // 2000 + 1.
    EXPECT_EQ(overlap[1].PicDown, "2001");

    // A start equal to the previous end is no conflict, so the repair's extra 1 isn't demanded of
    // lines that just touch.
    QList<PageObjectRecord> touching = {line("a.wav", 1000, 2000), line("a.wav", 2000, 3000)};
    EXPECT_TRUE(checkLinkedScripts(touching, false).isEmpty());
    QList<PageObjectRecord> otherFiles = {line("a.wav", 1000, 2000), line("b.wav", 1500, 2500)};
    EXPECT_TRUE(checkLinkedScripts(otherFiles, false).isEmpty());
    QList<PageObjectRecord> notLines = {line("a.wav", 1000, 2000), line("a.wav", 1500, 2500)};
    notLines[1].Associate = -1;
    EXPECT_TRUE(checkLinkedScripts(notLines, false).isEmpty());

    // Three overlapping lines: the first gets two labels, the second one lower.
    QList<PageObjectRecord> three = {line("a.wav", 1000, 3000), line("a.wav", 1500, 2500), line("a.wav", 2000, 4000)};
    // The first line conflicts with both others. Its labels need different offsets, or they would
    // be drawn over each other.
    l = checkLinkedScripts(three, false);
    QList<int> offsetsAtFirst;
    for (const ScriptLabel& s : l)
        if (s.objectIndex == 0)
            offsetsAtFirst << s.lineOffset;
    EXPECT_EQ(offsetsAtFirst, (QList<int>{2, 3}));

    // A nested line is not repaired past its own end; its label stays.
    QList<PageObjectRecord> nested = {line("a.wav", 1000, 5000), line("a.wav", 2000, 3000)};
    // The repair would set the start to 5001, after the line's own end at 3000, so the start is
    // left at 2000.
    l = checkLinkedScripts(nested, false);
    EXPECT_EQ(l.size(), 2);
    EXPECT_EQ(nested[1].PicDown, "2000");

    // The spoken version's segments.
    QList<PageObjectRecord> spoken = {line("a.wav", 0, 0), line("a.wav", 0, 0)};
    // The first pair of times is 0 on both lines, so the labels must come from StartPos2 and
    // EndPos2, which the true flag selects.
    spoken[0].StartPos2 = spoken[1].StartPos2 = 100;
    spoken[0].EndPos2 = spoken[1].EndPos2 = 900;
    l = checkLinkedScripts(spoken, true);
    ASSERT_GE(l.size(), 2);
    EXPECT_EQ(l[0].text, "Goftari Ok1");
    EXPECT_EQ(l[1].text, "Goftari Ok 1");
}

TEST_F(AuthoringLogicTest, RolePlayLinesAreNumberedByStart)
{
    // The starts 3000, 1000 and 2000 stand out of order, with a box and another sound between
    // them, so page order can't pass for time order. The ranks are 3, 1 and 2.
    QList<PageObjectRecord> page = {line("r.wav", 3000, 3500), obj(OTBox, 0, 0, 5, 5), line("r.wav", 1000, 1500),
                                    line("other.wav", 10, 20), line("r.wav", 2000, 2500)};
    // A mark set beforehand shows that lines of another sound aren't renumbered.
    page[3].Picmask = "7";
    // The sound name is the part before the colon; the speakers' names after it don't keep the
    // lines from matching.
    SortDialogs(page, "r.wav:Anna,Ben,", 2);
    EXPECT_EQ(page[0].Picmask, "3");
    EXPECT_EQ(page[2].Picmask, "1");
    EXPECT_EQ(page[4].Picmask, "2");
    EXPECT_EQ(page[3].Picmask, "7");
    EXPECT_EQ(page[0].Color, 0);
    // A bare sound name works too. The value -2 is also written as the colour of that sound's
    // lines, whereas 2 left the colour at 0.
    SortDialogs(page, "r.wav", -2);
    EXPECT_EQ(page[0].Color, -2);
    EXPECT_EQ(page[3].Color, 0);
}

TEST_F(AuthoringLogicTest, DesignChecks)
{
    QList<PageObjectRecord> page = {obj(OTBox, 0, 0, 3, 3), obj(OTBox, 0, 0, 5, 2), obj(OTCheckBox, 0, 0, 20, 20, " "),
                                    obj(OTTextbox, 0, 0, 40, 20, ""), obj(OTCheckBox, 0, 0, 20, 20, "1"),
                                    obj(OTCheckBox, 0, 0, 20, 20, "2"), obj(OTCheckBox, 0, 0, 20, 20, "1")};
    // The 3 by 3 box is stray but the 5 by 2 one isn't, so being small in one direction isn't
    // enough. A check box or text box counts as stray when its text is blank.
    EXPECT_EQ(strayObjects(page), (QList<int>{0, 2, 3}));
    EXPECT_TRUE(strayQuestion(page[0]).endsWith("the control type is:OTBox"));

    const CheckBoxGroups g = checkBoxGroups(page);
    EXPECT_EQ(g.names, (QStringList{"", "1", "2"}));
    // Each pair is an object index and a position in names. Objects 4 and 6 both have the name "1"
    // and so share group 1, although "2" stands between them.
    EXPECT_EQ(g.boxes[1], qMakePair(4, 1));
    EXPECT_EQ(g.boxes[3], qMakePair(6, 1));

    QList<PageObjectRecord> texts = {obj(OTText, 0, 10, 50, 20, "a"), obj(OTText, 0, 10, 50, 20, "b")};
    // This file type makes the text eligible; the first one, of PageFileCon, must stay a text.
    texts[1].FileType = PageFileCan;
    EXPECT_EQ(convertTextToTextbox(texts), 1);
    EXPECT_EQ(texts[0].ObjectType, OTText);
    EXPECT_EQ(texts[1].ObjectType, OTTextbox);
    // The new text box is given a height of 18: top 10 plus 18 is 28, instead of the old 20.
    EXPECT_EQ(texts[1].Bottom, 28);
    EXPECT_EQ(texts[1].PageObjectFont.FontSize, 12);

    QList<PageObjectRecord> spell = {obj(OTText, 0, 0, 1, 1, " teh "), obj(OTBox, 0, 0, 1, 1), line("a.wav", 0, 1)};
    QList<SpellItem> items = spellItems(spell);
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0].text, "teh");
    items[0].text = "the";
    // The correction is marked as checked before it is applied. The item's text was trimmed, so
    // the page gets "the" without the old spaces.
    items[0].checked = true;
    applySpellItems(spell, items);
    EXPECT_EQ(spell[0].Text, "the");
}

TEST_F(AuthoringLogicTest, GridRowsAndLabels)
{
    EXPECT_EQ(gridHeaders().size(), 24);
    EXPECT_EQ(gridHeaders()[5], "bottom");
    PageObjectRecord flat = obj(otline, 10, 20, 200, 21);
    flat.PageObjectFont.FontBold = VbTrue;
    QStringList row = gridRow(flat, 0);
    // A row has one cell more than there are headers, because its first cell is the object's
    // number, counted from 1.
    ASSERT_EQ(row.size(), 25);
    EXPECT_EQ(row[0], "1*");
    EXPECT_EQ(row[2], "Line");
    EXPECT_EQ(row[14], "True");
    EXPECT_EQ(row[15], "False");
    EXPECT_EQ(gridRow(obj(OTBox, 0, 0, 5, 5), 4)[0], "5");
    // A type number without a name must still give a row, with "Invalid" in the type cell.
    EXPECT_EQ(gridRow(obj(17, 0, 0, 5, 5), 0)[2], "Invalid");
}

TEST_F(AuthoringLogicTest, NewObjectsTakeTheirLookAndFile)
{
    // One slot for each object type, indexed by the type number. newObject may write to its slot,
    // so the checks after the loop depend on the loop having run.
    std::array<PageObjectRecord, 31> defaults{};
    struct Case {
        int type;
        uint8_t fileType;
        QString picID;
    };
    const Case cases[] = {
        {OTSound, PageFileCon, "Sound"},        {OTMovie, PageFileCon, "Movie"},   {OTCheckMark, PageFileVar, ""},
        {otshape, PageFileVar, QString()},      {otline, PageFileVar, QString()},  {OTBox, PageFileVar, QString()},
        {OTHyperlink, PageFileCon, QString()},  {OTRecord, PageFileVar, "MIc1_Up"}, {OTMessage, PageFileCon, "Message"},
        {OTSoundHyperlink, PageFileCon, QString()}, {OTHyperlinkIcon, PageFileCon, "Answer1"},
        {OTRolePlay, PageFileCon, "Sound"},     {OTSelectMode, PageFileVar, QString()},
        {OTMessageText, PageFileCon, "Message"}, {OTshapeTip, PageFileCon, QString()},
    };
    for (const Case& c : cases) {
        // PageFileVar is passed for all types, so a row that expects PageFileCon shows a type that
        // sets its own file type whatever the caller asks for.
        const PageObjectRecord o = newObject(c.type, QPoint(30, 40), defaults[size_t(c.type)], PageFileVar, 14);
        EXPECT_EQ(o.FileType, c.fileType) << c.type;
        EXPECT_EQ(trimField(o.PicID), c.picID) << c.type;
        EXPECT_EQ(QPoint(o.Left, o.Top), QPoint(30, 40)) << c.type;
    }
    // The first Sound writes the built-in names into its slot; the next takes them from there.
    EXPECT_EQ(defaults[OTSound].PicMove, "soundMove");
    // The trailing spaces show that a name taken from the slot is trimmed before it goes into the
    // new object.
    defaults[OTSound].PicID = "Speaker  ";
    EXPECT_EQ(newObject(OTSound, {}, defaults[OTSound], PageFileVar, -1).PicID, "Speaker");
    EXPECT_EQ(newObject(OTSoundHyperlink, {}, defaults[12], PageFileVar, 14).Associate, 14);
    const PageObjectRecord shape = newObject(otshape, {}, defaults[otshape], PageFileVar, -1);
    EXPECT_EQ(shape.BackColor, 0xFFFF);
    EXPECT_EQ(shape.Right, 1);
    // The character and the font belong together: 0xFC is drawn as a tick in Wingdings, but as a
    // letter in ordinary fonts.
    const PageObjectRecord mark = newObject(OTCheckMark, {}, defaults[OTCheckMark], PageFileCav, -1);
    EXPECT_EQ(mark.Text, QString(QChar(0xFC)));
    EXPECT_EQ(mark.PageObjectFont.FontName, "WingDings");

    // Text exchange starts fresh: no stale Invisible.
    PageObjectRecord ex = obj(OTBox, 1, 2, 3, 4);
    ex.Invisible = VbTrue;
    // The exchange record still holds another object's values. With an empty slot it falls back to
    // Arial on white.
    prepareTextExchange(ex, OTTextbox, defaults[OTTextbox]);
    EXPECT_EQ(ex.Invisible, 0);
    EXPECT_EQ(ex.ObjectType, OTTextbox);
    EXPECT_EQ(ex.PageObjectFont.FontName, "Arial");
    EXPECT_EQ(ex.BackColor, 0xFFFFFF);

    // A column of check boxes: 4 questions, side 20, gap 10 at (100, 50).
    PageObjectRecord cb;
    cb.Picmask = "4";
    cb.PicMove = "20";
    cb.PersonajID = 10;
    // Each top is the one before plus side and gap: 50, then 50 + 20 + 10 = 80, and so on to 140.
    const QList<PageObjectRecord> column = checkBoxColumn(cb, QPoint(100, 50), PageFileCan);
    ASSERT_EQ(column.size(), 4);
    QList<int> tops;
    for (const PageObjectRecord& b : column) {
        tops << b.Top;
        EXPECT_EQ(b.Bottom - b.Top, 20);
        EXPECT_EQ(b.FileType, PageFileCan);
    }
    EXPECT_EQ(tops, (QList<int>{50, 80, 110, 140}));
    // The count is typed text, so it is held within limits: a huge number gives 500 boxes, an
    // empty one gives a single box.
    cb.Picmask = "99999999";
    EXPECT_EQ(checkBoxColumn(cb, QPoint(), PageFileVar).size(), 500);
    cb.Picmask = "";
    EXPECT_EQ(checkBoxColumn(cb, QPoint(), PageFileVar).size(), 1);

    EXPECT_EQ(insertWay(17), InsertWay::None);
    EXPECT_EQ(insertWay(OTPicture), InsertWay::None);
    EXPECT_EQ(toolboxType(13), 12);
    // -1 means that the button stands for no object type, so callers must test for it before using
    // the result as an index.
    EXPECT_EQ(toolboxType(22), -1);
    EXPECT_EQ(toolBarType(7), -1);
    EXPECT_EQ(toolBarType(6), OTRecord);
    // The checks return a message, and an empty one means accepted: 25 characters pass and 26
    // don't.
    EXPECT_FALSE(checkPicID(QString(26, u'a')).isEmpty());
    EXPECT_TRUE(checkPicID(QString(25, u'a')).isEmpty());
    EXPECT_FALSE(checkFontName(QString(31, u'a')).isEmpty());
}

TEST_F(AuthoringLogicTest, CompactionRenumbers)
{
    QList<PageObjectRecord> page = {obj(OTBox, 0, 0, 1, 1), obj(OTBox, 0, 0, 1, 1), obj(OTBox, 0, 0, 1, 1)};
    page[0].Lock = VbTrue;
    // Lock marks an object for removal. The new index has to be asked for while the marked objects
    // are still in the list: index 2 becomes 1, and a marked object gives -1.
    EXPECT_EQ(indexAfterCompaction(page, 2), 1);
    EXPECT_EQ(indexAfterCompaction(page, 0), -1);
    EXPECT_EQ(DeleteAnObject(page), 1);
    EXPECT_EQ(page.size(), 2);
    CopyandPasteControl(page, obj(OTBox, 10, 20, 60, 50));
    ASSERT_EQ(page.size(), 3);
    // The source ends at 50, so the copy starts at 52 and ends at 52 + 30 = 82.
    EXPECT_EQ(rectOf(page[2]), QRect(QPoint(10, 52), QPoint(60, 82))) << "2 pixels below, same height";
    for (PageObjectRecord& o : page)
        o.Lock = VbTrue;
    DeleteAnObject(page);
    EXPECT_TRUE(page.isEmpty());
    EXPECT_FALSE(addNewObjectVertical(page));
}

} // namespace
