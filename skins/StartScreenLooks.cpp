/*
 * Builds start-screen looks as LayoutTable values and finds the one for a procedure name.
 * startScreenTable() looks the name up in a hash of builder functions, then asks three other
 * sources in turn; an empty procedure in the result means nothing was found. A builder lists
 * button rows and may add rules that change them by pack, edition or design mode. Several builders
 * reuse lindmoor3Rows() and pick or edit rows by position, so its order and length must hold. In
 * looks with a counted pass one button has two rows, first pictures and then place, and there a
 * row's position is no longer its button index.
 */
#include "skins/StartScreenLooks.h"
#include "platform/StartCode.h"
#include "skins/LayoutFamilies.h"
#include "skins/LookRows.h"
#include "skins/StartScreenLooks2.h"
#include "skins/StartScreenLooks3.h"
#include "skins/StartScreenLooks4.h"

#include <QHash>

// The start-screen looks as tables. Each row is one step of the look in the order the look takes
// it; the pictures of a row are assigned in the order the row lists them.
namespace Skins {
namespace {

using LookRows::classic;
using LookRows::disabled;
using LookRows::down;
using LookRows::hover;
using LookRows::kFP;
using LookRows::memberRule;
using LookRows::noHover;
using LookRows::up;

// Wraps LookRows::row() to handle empty hover names. The list is taken by value, so the flag is
// set on this function's own copy before it is handed on.
MemberSpec row(int index, QList<PictureSpec> pictures, QPoint at, const QString& tip = QString())
{
    // A hover picture without a name means "no hover picture at all".
    for (PictureSpec& p : pictures)
        if (p.state == PictureState::Move && p.name.isEmpty())
            p.none = true;
    // The qualification is needed: a plain row() would call this function again without end.
    return LookRows::row(index, std::move(pictures), at, tip);
}

/// Normal, hover, pressed: "<stem>_<u>", "<stem>_<m>", "<stem>_<d>".
MemberSpec nhp(int index, const QString& n, const QString& h, const QString& p, QPoint at,
               const QString& tip = QString())
{
    return row(index, {up(n), hover(h), down(p)}, at, tip);
}

/// Normal, pressed, hover.
MemberSpec npH(int index, const QString& n, const QString& h, const QString& p, QPoint at,
               const QString& tip = QString())
{
    return row(index, {up(n), down(p), hover(h)}, at, tip);
}

/// The three states of a bitmap stem with the usual suffixes.
MemberSpec stem(int index, const QString& s, const char* u, QPoint at, const QString& tip, bool pressedFirst = false)
{
    // Only the normal suffix is a parameter, because picture names use both "_Up" and "_up":
    // "Intro" with "_Up" gives Intro_Up, Intro_Move and Intro_Down. pressedFirst changes the order
    // of assignment, not the names, and with it the position of each picture in the row.
    const QString n = s + QLatin1String(u), h = s + QStringLiteral("_Move"), p = s + QStringLiteral("_Down");
    return pressedFirst ? npH(index, n, h, p, at, tip) : nhp(index, n, h, p, at, tip);
}

// With no pictures the row sets just place and tooltip, for a button whose pictures come from
// another row or that gets none.
MemberSpec placeOnly(int index, QPoint at, const QString& tip = QString())
{
    return row(index, {}, at, tip);
}

QList<MemberSpec> bare(int from, int to)
{
    QList<MemberSpec> rows;
    for (int i = from; i <= to; ++i)
        rows << bareMember(i);
    return rows;
}

// For a control outside the button array, which the rule finds by name; the wanted visibility
// travels in enabled.
LayoutRule controlVisible(const char* control, bool visible, LayoutRule::DesignCondition design = LayoutRule::AnyMode)
{
    LayoutRule r;
    r.kind = LayoutRule::ControlVisible;
    r.name = QString::fromLatin1(control);
    r.enabled = visible;
    r.design = design;
    return r;
}

// Title-bar buttons and the learner button of the running edition's start screen.
MemberSpec classicMin(int i, QPoint at = {750, 0}) { return npH(i, kFP + "min_button_Up", {}, kFP + "min_button_Down", at, "Min"); }
MemberSpec classicExit(int i) { return npH(i, kFP + "Exit_button_Up", {}, kFP + "Exit_button_Down", {770, 0}, "Exit"); }
MemberSpec classicUser(int i, QPoint at = {77, 0}) { return stem(i, kFP + "selectuser", "_up", at, "Select User", true); }

// The same buttons with the hover column before the pressed one.
MemberSpec titleMin(int i, const QString& n, const QString& d, QPoint at = {750, 0})
{
    return row(i, {up(n), noHover(), down(d)}, at, "Min");
}
MemberSpec titleExit(int i, const QString& n, const QString& d) { return row(i, {up(n), noHover(), down(d)}, {770, 0}, "Exit"); }

// The shared stock of rows. Position equals button index, 0..10, and other builders depend on it:
// lindmoor() rewrites places 0..7, selvaran() the tooltip of 6, and several take 8..10 as the
// title-bar buttons. Each call returns a new list, so edits do not reach other looks.
QList<MemberSpec> lindmoor3Rows()
{
    return {
        stem(0, kFP + "Intro", "_Up", {37, 346}, "Intro"),
        stem(1, kFP + "Book1", "_Up", {37, 403}, "Book1"),
        stem(2, kFP + "Book2", "_Up", {37, 461}, "Book2"),
        stem(3, kFP + "Book3", "_Up", {37, 518}, "Book3"),
        stem(4, kFP + "About", "_up", {503, 346}, "About"),
        stem(5, kFP + "Help", "_up", {503, 403}, "Help"),
        stem(6, kFP + "WWW", "_up", {503, 461}, makerWebAddress()),
        stem(7, kFP + "EXIT", "_up", {503, 518}, "Exit", true),
        classicMin(8),
        classicExit(9),
        classicUser(10),
    };
}

LayoutTable lindmoor3()
{
    LayoutTable t = classic("setPicturesToControlsLindmoor3");
    t.members = lindmoor3Rows();
    t.members[2].disabledInPacks = {1};
    t.members[3].disabledInPacks = {1};
    // Pack 2 loses Intro and Book1, pack 3 everything in the book column but Book1. The pack
    // condition sits on each rule, so both can stay in one table.
    LayoutRule hide2 = memberRule(LayoutRule::Hide, {0, 1});
    hide2.packs = {2};
    LayoutRule hide3 = memberRule(LayoutRule::Hide, {0, 2, 3});
    hide3.packs = {3};
    t.rules = {hide2, hide3};
    // Pack 3: the menu column joins the book column under book 1.
    const QList<QPair<int, QPoint>> moves = {{1, {37, 289}}, {4, {37, 346}}, {5, {37, 403}}, {6, {37, 461}}, {7, {37, 518}}};
    // Each button needs its own rule, since a rule holds one place. Book1 goes from 37,403 up to
    // 37,289, and buttons 4 to 7 take 346, 403, 461 and 518, the tops the book column has in the
    // other packs; this works because the Hide rule for pack 3 frees them.
    for (const auto& [index, at] : moves) {
        LayoutRule r = memberRule(LayoutRule::Move, {index});
        r.packs = {3};
        r.at = at;
        t.rules << r;
    }
    return t;
}

LayoutTable lindmoor()
{
    LayoutTable t = classic("setPicturesToControlsLindmoor");
    t.members = lindmoor3Rows();
    const QPoint places[] = {{229, 66}, {229, 174}, {229, 285}, {229, 398}, {472, 66}, {472, 174}, {472, 285}, {472, 398}};
    for (int i = 0; i < 8; ++i)
        t.members[i].at = places[i];
    return t;
}

LayoutTable selvaran(const char* procedure = "setPicturesToControlsLindmoor3Selvaran")
{
    LayoutTable t = classic(procedure);
    t.rules = {controlVisible("cmdEnglish", false, LayoutRule::OnlyOutsideDesignMode)};
    t.members = lindmoor3Rows();
    t.members[6].toolTip = partnerWebAddress();
    // These four extend the row list to 0..14, and omnibound() numbers its own rows from 15 on
    // that basis.
    const QString h = kFP + "Harrowgate_Book";
    t.members << stem(11, h + "1", "_up", {251, 346}, "Basic", true) << stem(12, h + "2", "_up", {251, 403}, "Developing", true)
              << stem(13, h + "3", "_up", {251, 461}, "Expanding", true)
              << stem(14, kFP + "Grammar", "_up", {251, 520}, "Grammar", true);
    return t;
}

LayoutTable omnibound()
{
    LayoutTable t = selvaran("setPicturesToControlsLindmoor3Omnibound");
    t.members[6].toolTip = makerWebAddress();
    struct Level { const char* word; const char* tip; };
    const Level levels[] = {{"Elementary", "Elementary"},
                            {"PreIntermediate", "Pre-Intermediate"},
                            {"UpperIntermediate1", "Upper-Intermediate"},
                            {"Basic", "Basic"},
                            {"Intermediate", "Intermediate"},
                            {"UpperIntermediate2", "UpperIntermediate"},
                            {"Advanced", "Advanced"}};
    for (int i = 0; i < 7; ++i) {
        const QString s = QStringLiteral("Wordhaven_") + QLatin1String(levels[i].word);
        MemberSpec m = stem(15 + i, s, "_up", {600, 200 + 50 * i}, QString::fromLatin1(levels[i].tip), true);
        // Position 2 holds the hover picture only because stem() was called with pressedFirst,
        // which orders the row normal, pressed, hover. The change has to come before the row is
        // copied into t.members.
        if (i == 4) // the library's name of this hover picture lacks the underscore
            m.pictures[2].name = QStringLiteral("WordhavenIntermediate_Move");
        t.members << m;
    }
    return t;
}

// The menu buttons 1 to 7 and 11 to 13 get bare rows; only the title-bar buttons keep their
// pictures. Button 0 has no row, so positions run one behind the indexes: button 8 sits at
// position 7.
LayoutTable lindmoor3Brightfen()
{
    LayoutTable t = classic("setPicturesToControlsLindmoor3Brightfen");
    t.rules = {controlVisible("cmdEnglish", false)};
    const QList<MemberSpec> dressed = lindmoor3Rows();
    t.members = bare(1, 7);
    t.members << dressed[8] << dressed[9] << dressed[10] << bare(11, 13);
    return t;
}

QList<MemberSpec> strandwayTopEdge()
{
    return {classicMin(6), classicExit(7), classicUser(8)};
}

LayoutTable strandway(bool brightfen)
{
    LayoutTable t = classic(brightfen ? "setPicturesToControlsStrandwayBrightfen" : "setPicturesToControlsStrandway");
    t.background = kFP + "main";
    t.placement = BackgroundPlacement::AlwaysOnImage;
    if (brightfen) {
        t.rules = {controlVisible("cmdEnglish", false)};
        t.members = bare(1, 5);
    } else {
        // Names are spelled out with nhp() because suffixes change case from button to button,
        // such as "_move" and "_down" for picture 3; stem() would make "_Move" and "_Down" of
        // them.
        const QString b = kFP + "Button_";
        t.members = {
            nhp(0, b + "1_up", b + "1_Move", b + "1_Down", {12, 324}, "Strandway Book 1"),
            nhp(1, b + "2_Up", b + "2_Move", b + "2_Down", {12, 431}, "Strandway Book 2"),
            nhp(2, b + "3_up", b + "3_move", b + "3_down", {367, 264}, "Help"),
            nhp(3, b + "4_up", b + "4_Move", b + "4_down", {367, 373}, "About"),
            nhp(4, b + "5_up", b + "5_Move", b + "5_down", {480, 373}, "Product List"),
            // The hover picture is the pressed picture's bitmap under another case.
            nhp(5, b + "6_up", b + "6_Down", b + "6_down", {367, 476}, "Exit"),
        };
    }
    t.members << strandwayTopEdge();
    return t;
}

MemberSpec wordhavenExit()
{
    return stem(7, kFP + "EXIT", "_up", {503, 518}, "Exit", true);
}

LayoutTable wordhaven()
{
    LayoutTable t = classic("setPicturesToControlsWordhaven");
    // Picture number n and button index are separate because they drift apart: 1 to 6 agree, but
    // indexes 7 to 10 go to the exit and title-bar buttons, so Button_10 to Button_13 land on 11
    // to 14.
    auto b = [](int n, const char* u, int index, QPoint at, const QString& tip, bool pressedFirst) {
        return stem(index, QStringLiteral("Button_%1").arg(n), u, at, tip, pressedFirst);
    };
    t.members = {
        placeOnly(0, {37, 346}, "Basic"),
        b(1, "_Up", 1, {37, 346}, "Basic", false),
        b(2, "_Up", 2, {37, 175}, "Elementary", false),
        b(3, "_Up", 3, {37, 232}, "Pre-Intermediate", false),
        b(4, "_up", 4, {503, 346}, "About", false),
        b(5, "_up", 5, {503, 403}, "Help", false),
        b(6, "_up", 6, {503, 461}, makerWebAddress(), false),
        wordhavenExit(),
    };
    QList<MemberSpec> top = lindmoor3Rows();
    t.members << top[8] << top[9] << top[10];
    t.members << b(10, "_Up", 11, {37, 403}, "Intermediate", true) << b(11, "_Up", 12, {37, 461}, "Upper-Intermediate", true)
              << b(12, "_Up", 13, {37, 291}, "Upper-Intermediate", true) << b(13, "_Up", 14, {37, 518}, "Advanced", true);
    t.rules = {memberRule(LayoutRule::Hide, {0})};
    return t;
}

LayoutTable wordhavenBrightfen()
{
    LayoutTable t = classic("setPicturesToControlsWordhavenBrightfen");
    // A fixed 800 x 600 window whatever the background's size.
    LayoutRule size;
    size.kind = LayoutRule::FixedSize;
    size.size = {800, 600};
    LayoutRule english = controlVisible("cmdEnglish", false);
    english.afterWindowSize = true;
    t.rules = {size, english};
    t.members = {placeOnly(0, {229, 66}, "Basic")};
    t.members << bare(1, 6);
    // last() is button 6 only at this point; once the exit row is appended it would name that one.
    t.members.last().toolTip = makerWebAddress();
    t.members << wordhavenExit();
    QList<MemberSpec> top = lindmoor3Rows();
    t.members << top[8] << top[9] << top[10] << bare(11, 12);
    return t;
}

// Looks whose first buttons take "Button_<n><suffix>" pictures in one counted pass.
struct Counted {
    int count;
    const char* normal;
    const char* hover;
    const char* pressed;
};

QList<MemberSpec> countedPass(const Counted& c)
{
    QList<MemberSpec> rows;
    for (int i = 0; i < c.count; ++i) {
        const QString b = QStringLiteral("Button_%1").arg(i + 1);
        MemberSpec m = row(i, {up(b + QLatin1String(c.normal)), hover(b + QLatin1String(c.hover)),
                               down(b + QLatin1String(c.pressed))}, {});
        // Without Keep the empty QPoint would count as the place 0,0. The real places come in
        // later rows for the same indexes, from placings().
        m.placement = Placement::Keep;
        rows << m;
    }
    return rows;
}

// The index is the position in places. tips may be shorter than places, since QStringList::value()
// gives an empty string past the end; numbered() passes none at all.
QList<MemberSpec> placings(std::initializer_list<QPoint> places, QStringList tips = {})
{
    QList<MemberSpec> rows;
    int i = 0;
    for (const QPoint& at : places) {
        rows << placeOnly(i, at, tips.value(i));
        ++i;
    }
    return rows;
}

/// Minimise, header exit and learner buttons under their short names.
QList<MemberSpec> shortFixed(int first)
{
    return {nhp(first, "min_Up", {}, "min_Down", {750, 0}, "Min"), nhp(first + 1, "Exit_Up", {}, "Exit_Down", {770, 0}, "Exit"),
            nhp(first + 2, "selectuser_up", "selectuser_Move", "selectuser_Down", {77, 0}, "Select User")};
}

// Puts count picture rows first, then the places for the same buttons, then three fixed buttons.
// The caller keeps the numbers in step: with count 9 there are nine places and fixedFrom is 9,
// giving buttons 0 to 11 in 21 rows.
LayoutTable numbered(const char* procedure, const Counted& c, std::initializer_list<QPoint> places, int fixedFrom)
{
    LayoutTable t = classic(procedure);
    t.members = countedPass(c);
    t.members << placings(places) << shortFixed(fixedFrom);
    return t;
}

// index is the button, n the number in pictures and tooltip: index 11 with n 5 dresses button 11
// with "book5_up" and the tip "Book 5".
MemberSpec book(int index, int n, QPoint at)
{
    return nhp(index, QStringLiteral("book%1_up").arg(n), QStringLiteral("book%1_Move").arg(n),
               QStringLiteral("book%1_Down").arg(n), at, QStringLiteral("Book %1").arg(n));
}

LayoutTable highpoint()
{
    return numbered("setPicturesToControlsHighpoint", {9, "_up", "_Down", "_move"},
                    {{7, 107}, {7, 185}, {7, 265}, {7, 341}, {7, 418}, {7, 502}, {376, 265}, {376, 371}, {376, 477}}, 9);
}

LayoutTable quillfen()
{
    LayoutTable t = numbered("setPicturesToControlsQuillfen", {7, "_up", "_Down", "_move"},
                             {{16, 144}, {16, 258}, {16, 373}, {16, 488}, {324, 258}, {324, 373}, {324, 488}}, 7);
    t.members << nhp(10, "Button_8_up", "Button_8_Down", "Button_8_Down", {421, 373}, "Products")
              << nhp(11, "Button_9_up", "Button_9_Down", "Button_9_Down", {561, 366});
    return t;
}

LayoutTable coldharbour()
{
    LayoutTable t = numbered("setPicturesToControlsColdharbour", {8, "_up", "_move", "_down"},
                             {{37, 346}, {37, 403}, {37, 461}, {37, 518}, {502, 346}, {502, 403}, {502, 461}, {502, 518}}, 8);
    t.members << book(11, 5, {562, 232});
    return t;
}

LayoutTable oakridge()
{
    LayoutTable t = numbered("setPicturesToControlsOakridge", {8, "_up", "_move", "_down"},
                             {{40, 232}, {40, 322}, {40, 414}, {40, 504}, {327, 232}, {327, 322}, {327, 414}, {327, 504}}, 8);
    t.members << book(11, 5, {562, 232}) << book(12, 6, {561, 322}) << book(13, 7, {561, 422});
    return t;
}

LayoutTable tallowby()
{
    LayoutTable t = classic("setPicturesToControlsTallowby");
    t.members = countedPass({9, "_up", "_move", "_Down"});
    // These nine rows follow nine picture rows, so the place of button i sits at position 9 + i,
    // which the next statements rely on.
    t.members << placings({{31, 35}, {24, 146}, {24, 257}, {24, 368}, {24, 479}, {30, 35}, {323, 258}, {323, 372}, {323, 486}});
    // Index 5 starts 30 pixels right of the width of index 0 (no left edge added).
    t.members[9 + 5].placement = Placement::WidthPlus;
    // The 30 in this row's place is the gap: if button 0 is 200 wide, button 5 starts at 230. Its
    // top stays 35.
    t.members[9 + 5].of = 0;
    t.members << stem(9, "About", "_up", {472, 66}, "About") << stem(10, "Help", "_up", {472, 174}, "Help")
              << stem(11, "EXIT", "_up", {472, 398}, "Exit") << shortFixed(12);
    // Buttons 15 and 16 carry no coordinates of their own and take their place from buttons 1 and
    // 2, which the rows above have placed already; keep them after those rows.
    MemberSpec m15 = stem(15, "Button_10", "_up", {}, "Elementary Movies");
    m15.placement = Placement::RightEdge;
    m15.of = 1;
    MemberSpec m16 = stem(16, "Button_11", "_up", {}, "Pre-Intermediate Movies");
    m16.placement = Placement::RightEdge;
    m16.of = 2;
    MemberSpec m17 = stem(17, "Button_12", "_up", {323, 146}, QString());
    // Marks the empty tooltip as a value to set, which an empty string alone cannot show:
    // quillfen() passes none for its button 11 and hands on the same empty string.
    m17.emptyToolTip = true;
    t.members << m15 << m16 << m17;
    return t;
}

LayoutTable pellucid()
{
    LayoutTable t = classic("setPicturesToControlsPellucid");
    t.members = countedPass({6, "_Up", "_Move", "_Down"});
    t.members << titleMin(6, kFP + "min_button_Up", kFP + "min_button_Down")
              << titleExit(7, kFP + "Exit_button_Up", kFP + "Exit_button_Down")
              << stem(8, kFP + "selectuser", "_up", {30, 0}, "Select User") << stem(9, "Button_7", "_Up", {37, 403}, "Quick Tour");
    // The places come last here, after the fixed buttons and Quick Tour, and reach back to the
    // pictures of buttons 0 to 5. Tips pair with places by position, so both lists need the same
    // order.
    t.members << placings({{37, 231}, {503, 231}, {503, 288}, {503, 346}, {503, 403}, {503, 461}},
                          {"Buch", "About", "Help", makerWebAddress(), "Products", "Exit"});
    return t;
}

/// The classic fixed buttons of the looks that name each button's pictures.
QList<MemberSpec> classicFixed(int first)
{
    // Differs from rows 8 to 10 of lindmoor3Rows() in assigning hover before pressed; names and
    // places are the same.
    return {titleMin(first, kFP + "min_button_Up", kFP + "min_button_Down"),
            titleExit(first + 1, kFP + "Exit_button_Up", kFP + "Exit_button_Down"),
            stem(first + 2, kFP + "selectuser", "_up", {77, 0}, "Select User")};
}

LayoutTable kelverin()
{
    LayoutTable t = classic("setPicturesToControlsKelverin");
    t.members = {stem(0, "Button_1", "_Up", {37, 346}, "Brennock"), stem(1, "Button_2", "_Up", {37, 403}, "New Brennock"),
                 stem(2, "Button_3", "_up", {503, 346}, "About"), stem(3, "Button_4", "_up", {503, 403}, "Help"),
                 stem(4, "Button_5", "_up", {503, 461}, makerWebAddress()), stem(5, "Button_6", "_up", {503, 518}, "Exit")};
    t.members << classicFixed(6);
    return t;
}

// Spells out its title-bar buttons instead of calling classicFixed(): they use the short picture
// names without kFP, and the minimise button sits one pixel lower, at 750,1.
LayoutTable tradewell()
{
    LayoutTable t = classic("setPicturesToControlsTradewell");
    t.members = {stem(0, "Button_1", "_Up", {37, 346}, "Tradewell"), stem(1, "Button_2", "_up", {503, 231}, "About"),
                 stem(2, "Button_3", "_up", {503, 288}, "Help"), stem(3, "Button_4", "_up", {503, 346}, makerWebAddress()),
                 stem(4, "Button_5", "_up", {503, 404}, "Products"), stem(5, "Button_6", "_up", {503, 462}, "Exit"),
                 titleMin(6, "min_Up", "min_Down", {750, 1}), titleExit(7, "Exit_Up", "Exit_Down"),
                 stem(8, "selectUser", "_up", {77, 0}, "Select User")};
    return t;
}

LayoutTable dunmore()
{
    LayoutTable t = classic("setPicturesToControlsDunmore");
    t.members = {stem(0, kFP + "Book1", "_Up", {38, 405}, "Book1"), stem(1, kFP + "Book2", "_Up", {38, 462}, "Book2"),
                 placeOnly(2, {229, 885}), stem(3, kFP + "Book3", "_Up", {229, 898}, "Book3"),
                 stem(4, kFP + "About", "_up", {503, 346}, "About"), stem(5, kFP + "Help", "_up", {503, 404}, "Help"),
                 stem(6, kFP + "WWW", "_up", {503, 460}, makerWebAddress()), stem(7, kFP + "EXIT", "_up", {503, 518}, "Exit")};
    t.members << classicFixed(8);
    return t;
}

LayoutTable harrowgate()
{
    LayoutTable t = classic("setPicturesToControlsHarrowgate");
    t.members = {placeOnly(0, {229, 66}, "Intro"), stem(1, kFP + "Book1", "_Up", {37, 221}, "Book1"),
                 stem(2, kFP + "Book2", "_Up", {37, 280}, "Book2"), stem(3, kFP + "Book3", "_Up", {37, 337}, "Book3"),
                 stem(4, kFP + "About", "_up", {503, 221}, "About"), stem(5, kFP + "Help", "_up", {503, 280}, "Help"),
                 stem(6, kFP + "WWW", "_up", {503, 337}, makerWebAddress()), stem(7, kFP + "EXIT", "_up", {503, 425}, "Exit")};
    t.members << classicFixed(8);
    return t;
}

LayoutTable quillfen2()
{
    LayoutTable t = classic("setPicturesToControlsQuillfen2");
    t.members = {stem(0, kFP + "Intro", "_Up", {229, 66}, "Intro"), stem(1, kFP + "Book1", "_Up", {229, 174}, "Book1"),
                 stem(2, kFP + "Book2", "_Up", {229, 285}, "Book2"), stem(3, kFP + "Book3", "_Up", {229, 398}, "Book3"),
                 stem(4, kFP + "About", "_up", {472, 66}, "About"), stem(5, kFP + "Help", "_up", {472, 174}, "Help"),
                 stem(6, kFP + "WWW", "_up", {472, 285}, makerWebAddress()), stem(7, kFP + "EXIT", "_up", {472, 398}, "Exit")};
    t.members << classicFixed(8) << stem(11, kFP + "Intro", "_Up", {229, 0}, "Starter");
    return t;
}

// Starts from an empty LayoutTable, not from classic(), so procedure and style must be set here; a
// table without a procedure would look to a caller like the empty one returned for an unknown
// name.
LayoutTable velmora()
{
    LayoutTable t;
    t.procedure = QStringLiteral("setPicturesToControlsVelmora");
    t.style = LayoutStyle::Extended;
    // The background by the edition's pack; any other pack value loads the empty picture.
    auto background = [](QList<int16_t> packs, const QString& name) {
        LayoutRule r;
        r.kind = LayoutRule::Background;
        r.packGlobal = QStringLiteral("VelmoraPack");
        r.packs = std::move(packs);
        r.name = name;
        return r;
    };
    // The first rule has no pack condition and an empty name, so it applies for any pack and has
    // to come first: a matching later rule then replaces its result. Put last, it would wipe
    // whichever background was chosen.
    t.rules = {background({}, QString()), background({1000, 5000}, kFP + "Background"),
               background({2000}, kFP + "Background_Book1"), background({3000}, kFP + "Background_Book2"),
               background({4000}, kFP + "Background_Book3")};
    auto bookRow = [](int index, const char* word, QPoint at, const char* tip) {
        const QString s = kFP + QLatin1String(word);
        return row(index, {up(s + "_Up"), hover(s + "_Move"), down(s + "_Down"), disabled(s + "_Disable")}, at,
                   QString::fromLatin1(tip));
    };
    const QString hdr = QStringLiteral("FormSelectBook_Header_");
    t.members = {bookRow(0, "Intro", {63, 271}, "Fundamentals"), bookRow(1, "Book1", {63, 365}, "Book 1"),
                 bookRow(2, "Book2", {887, 271}, "Book 2"), bookRow(3, "Book3", {887, 365}, "Book 3"),
                 stem(4, kFP + "About", "_up", {430, 656}, "About"), stem(5, kFP + "Help", "_up", {345, 656}, "Help"),
                 stem(6, kFP + "WWW", "_up", {601, 656}, makerWebAddress()),
                 stem(7, kFP + "Products", "_up", {515, 656}, "Products"),
                 nhp(8, hdr + "min_up", hdr + "min_Move", hdr + "min_Down", {957, 0}, "Min"),
                 nhp(9, hdr + "exit_up", hdr + "exit_Move", hdr + "exit_Down", {987, 0}, "Exit"),
                 stem(10, kFP + "selectuser", "_up", {555, 24}, "Select User"),
                 stem(11, kFP + "calendar", "_up", {388, 24}, "Calendar"),
                 stem(12, kFP + "Placement", "_Up", {640, 24}, "Placement Test"),
                 stem(13, kFP + "Update", "_Up", {305, 24}, "Update Panel"),
                 stem(14, kFP + "Miravel", "_Up", {887, 656}, "About Miravel")};
    t.members[0].loopAnimateOff = true;
    t.members[2].disabledInPacks = {1};
    t.members[3].disabledInPacks = {1};
    t.members[14].onlyWithMediaFile = QStringLiteral("miravel.wmv");
    // Index 0 means the Intro button only within the button array; the control name set next
    // points this row at CmdSettings instead. It is appended last, so positions 0 to 14 still
    // equal the indexes used above.
    MemberSpec settings = stem(0, kFP + "Settings", "_up", {471, 24}, "Settings");
    settings.control = QStringLiteral("CmdSettings");
    t.members << settings;

    t.rules << memberRule(LayoutRule::HideWhenUpMissing, {12, 13, 14});
    // Outside design mode only the books of the edition's pack can be opened.
    LayoutRule off = memberRule(LayoutRule::Disable, {0, 1, 2, 3});
    off.edition = 24;
    off.design = LayoutRule::OnlyOutsideDesignMode;
    t.rules << off;
    // Copies of off keep its edition and design conditions and come after it, so the four books
    // are disabled first and then some enabled again. Button i answers to 1000 * (i + 1) or 5000:
    // for pack 3000 only i = 2, Book2, opens, and 5000 opens all four.
    for (int i = 0; i < 4; ++i) {
        LayoutRule on = off;
        on.kind = LayoutRule::Enable;
        on.members = {i};
        on.packGlobal = QStringLiteral("VelmoraPack");
        on.packs = {int16_t(1000 * (i + 1)), 5000};
        t.rules << on;
    }
    return t;
}

using Builder = LayoutTable (*)();

// Built once, on the first call, and only read afterwards. Both hasStartScreenTable() and
// startScreenTable() use it, so a new builder becomes reachable through an entry here. selvaran()
// and strandway() take parameters and do not fit Builder, so captureless lambdas, turned into
// function pointers by the +, call them.
const QHash<QString, Builder>& builders()
{
    static const QHash<QString, Builder> table = {
        {QStringLiteral("setPicturesToControlsLindmoor3"), &lindmoor3},
        {QStringLiteral("setPicturesToControlsLindmoor"), &lindmoor},
        {QStringLiteral("setPicturesToControlsLindmoor3Selvaran"), +[] { return selvaran(); }},
        {QStringLiteral("setPicturesToControlsLindmoor3Omnibound"), &omnibound},
        {QStringLiteral("setPicturesToControlsLindmoor3Brightfen"), &lindmoor3Brightfen},
        {QStringLiteral("setPicturesToControlsStrandway"), +[] { return strandway(false); }},
        {QStringLiteral("setPicturesToControlsStrandwayBrightfen"), +[] { return strandway(true); }},
        {QStringLiteral("setPicturesToControlsWordhaven"), &wordhaven},
        {QStringLiteral("setPicturesToControlsWordhavenBrightfen"), &wordhavenBrightfen},
        {QStringLiteral("setPicturesToControlsHighpoint"), &highpoint},
        {QStringLiteral("setPicturesToControlsQuillfen"), &quillfen},
        {QStringLiteral("setPicturesToControlsColdharbour"), &coldharbour},
        {QStringLiteral("setPicturesToControlsOakridge"), &oakridge},
        {QStringLiteral("setPicturesToControlsTallowby"), &tallowby},
        {QStringLiteral("setPicturesToControlsPellucid"), &pellucid},
        {QStringLiteral("setPicturesToControlsKelverin"), &kelverin},
        {QStringLiteral("setPicturesToControlsTradewell"), &tradewell},
        {QStringLiteral("setPicturesToControlsDunmore"), &dunmore},
        {QStringLiteral("setPicturesToControlsHarrowgate"), &harrowgate},
        {QStringLiteral("setPicturesToControlsQuillfen2"), &quillfen2},
        {QStringLiteral("setPicturesToControlsVelmora"), &velmora},
    };
    return table;
}

} // namespace

// Must agree with startScreenTable(), which searches the same four sources: a name reported here
// should yield a table there.
QUENDA_START_CODE bool hasStartScreenTable(const QString& procedure)
{
    return builders().contains(procedure) || hasStartScreenTable2(procedure) || hasStartScreenTable3(procedure)
           || hasStartScreenTable4(procedure);
}

LayoutTable startScreenTable(const QString& procedure)
{
    // value() gives a null pointer for an unknown name, so one lookup both tests and fetches.
    const Builder b = builders().value(procedure);
    if (b)
        return b();
    // The order settles which source wins if a name exists in more than one; the first table with
    // a procedure name is returned, so those sources have to fill it in.
    for (LayoutTable (*table)(const QString&) : {&startScreenTable2, &startScreenTable3, &startScreenTable4}) {
        LayoutTable t = table(procedure);
        if (!t.procedure.isEmpty())
            return t;
    }
    return LayoutTable{};
}

QString partnerWebAddress()
{
    return QStringLiteral("https://www.selvaran.example/");
}

} // namespace Skins
