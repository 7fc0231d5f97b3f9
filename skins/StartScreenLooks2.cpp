/*
 * Builds, on request, the layout table of one start screen, picked by the name of its procedure.
 * Small helpers make picture specs, member rows and rules; each builder strings them together in a
 * fixed order, and the map at the end leads from a name to its builder. Rows and rules work as
 * steps, so a later one may rely on or override an earlier one, as when four books are hidden
 * before one of them is shown. Just the name map is kept between calls, not the tables.
 */
#include "skins/StartScreenLooks2.h"
#include "skins/LayoutFamilies.h"

#include <QHash>

// The classic start screens of editions 3, 7, 12, 15, 20 and 21, as tables in the style of the
// other start-screen looks: each row one step in the look's order, pictures in the listed order.
namespace Skins {
namespace {

PictureSpec up(const QString& name) { return {PictureState::Up, name, false}; }
PictureSpec hover(const QString& name) { return {PictureState::Move, name, false}; }
PictureSpec down(const QString& name) { return {PictureState::Down, name, false}; }
PictureSpec noHover() { return {PictureState::Move, QString(), true}; }
/// The empty picture as hover picture: an assignment, unlike `noHover`.
PictureSpec emptyHover() { return {PictureState::Move, QString(), false}; }

// Fields not passed here keep the defaults of `MemberSpec`, so callers change the returned copy
// afterwards, for instance its placement or control. An empty picture list makes a row with just a
// place and a tooltip.
MemberSpec row(int index, QList<PictureSpec> pictures, QPoint at, const QString& tip = QString())
{
    MemberSpec m;
    m.index = index;
    m.pictures = std::move(pictures);
    m.at = at;
    m.toolTip = tip;
    return m;
}

/// Normal, hover, pressed.
MemberSpec nhp(int index, const QString& n, const QString& h, const QString& p, QPoint at, const QString& tip)
{
    return row(index, {up(n), hover(h), down(p)}, at, tip);
}

/// "<stem><u>", "<stem>_Move", "<stem>_Down".
MemberSpec stem(int index, const QString& s, const char* u, QPoint at, const QString& tip)
{
    // The first suffix is a parameter because the picture names spell it both `_up` and `_Up`.
    // With `fpButton(1)` and `_up` the row names FirstPage_Button_1_up, FirstPage_Button_1_Move
    // and FirstPage_Button_1_Down.
    return nhp(index, s + QLatin1String(u), s + QStringLiteral("_Move"), s + QStringLiteral("_Down"), at, tip);
}

/// "<stem><u>", "<stem><m>", "<stem><d>".
MemberSpec stem3(int index, const QString& s, const char* u, const char* m, const char* d, QPoint at, const QString& tip)
{
    return nhp(index, s + QLatin1String(u), s + QLatin1String(m), s + QLatin1String(d), at, tip);
}

// Leaves the member where it stands. Callers pass `{}` as the place, which is the point (0, 0), so
// without this mark the row would ask for the top left corner.
MemberSpec kept(MemberSpec m)
{
    m.placement = Placement::Keep;
    return m;
}

// Set up during static initialisation, so a static initialiser in another source file must not ask
// for a table: the order between files is unspecified and the prefix could still be unset.
const QString kFP = QStringLiteral("FirstPage_");

MemberSpec titleMin(int i, QPoint at = {750, 0})
{
    return row(i, {up(kFP + "min_button_Up"), noHover(), down(kFP + "min_button_Down")}, at, "Min");
}
MemberSpec titleExit(int i)
{
    return row(i, {up(kFP + "Exit_button_Up"), noHover(), down(kFP + "Exit_button_Down")}, {770, 0}, "Exit");
}
MemberSpec selectUser(int i, QPoint at = {77, 0}) { return stem(i, kFP + "selectuser", "_up", at, "Select User"); }

// Fills in just the head; members and rules stay empty for the builder to add. The procedure must
// not be empty, since `hasStartScreenTable2` takes an empty one as no table.
LayoutTable classic(const char* procedure, const char* background)
{
    LayoutTable t;
    t.procedure = QString::fromLatin1(procedure);
    t.style = LayoutStyle::Classic;
    t.background = QString::fromLatin1(background);
    return t;
}

LayoutRule memberRule(LayoutRule::Kind kind, QList<int> members, const char* packGlobal = nullptr,
                      QList<int16_t> packs = {}, LayoutRule::DesignCondition design = LayoutRule::AnyMode)
{
    LayoutRule r;
    r.kind = kind;
    r.members = std::move(members);
    if (packGlobal)
        r.packGlobal = QString::fromLatin1(packGlobal);
    r.packs = std::move(packs);
    r.design = design;
    return r;
}

// Bound to one pack and to running outside design mode, so in design mode the member keeps the
// place its row gave it.
LayoutRule moveRule(int member, QPoint at, const char* packGlobal, int16_t pack)
{
    LayoutRule r = memberRule(LayoutRule::Move, {member}, packGlobal, {pack}, LayoutRule::OnlyOutsideDesignMode);
    r.at = at;
    return r;
}

LayoutRule logo(bool visible)
{
    LayoutRule r;
    r.kind = LayoutRule::Logo;
    r.name = QStringLiteral("PictureQuenda");
    r.at = {671, 28};
    r.enabled = visible;
    return r;
}

/// `Timer1` stopped; an interval below 0 leaves its interval as it was.
LayoutRule timer1(int interval)
{
    LayoutRule r;
    r.kind = LayoutRule::Timer;
    r.name = QStringLiteral("Timer1");
    r.interval = interval;
    r.enabled = false;
    return r;
}

// `fpButton(3)` is FirstPage_Button_3 and `button(3)` is Button_3: two picture families, so
// swapping the helpers names a different picture.
QString fpButton(int n) { return kFP + QStringLiteral("Button_%1").arg(n); }
QString button(int n) { return QStringLiteral("Button_%1").arg(n); }

LayoutTable ferncastle()
{
    LayoutTable t = classic("setPicturesToControlsFerncastle", "FirstPage_main");
    const char* levels[] = {"Starter", "Elementary", "Pre-Intermediate", "InterMediate", "Upper-Intermediate"};
    const int rows[] = {28, 144, 258, 373, 487};
    for (int i = 0; i < 5; ++i)
        t.members << stem(i, fpButton(i + 1), i == 0 ? "_up" : "_Up", {16, rows[i]}, QString::fromLatin1(levels[i]));
    struct Menu { int n; const char* u; const char* d; const char* tip; };
    // A null tip stands for the maker's web address, which comes from a function call and is
    // filled in when the rows are made.
    const Menu menu[] = {{6, "_Up", "_Down", "Help"}, {7, "_up", "_down", "About"}, {8, "_up", "_down", nullptr},
                         {9, "_up", "_down", "Our Products"}, {10, "_up", "_down", "Exit"}};
    // Button numbers run one ahead of member indexes: for i = 2, member 7 takes FirstPage_Button_8
    // at (324, 258) with the web address as its tip.
    for (int i = 0; i < 5; ++i) {
        const QString s = fpButton(menu[i].n);
        t.members << row(5 + i, {up(s + menu[i].u), emptyHover(), down(s + menu[i].d)}, {324, rows[i]},
                         menu[i].tip ? QString::fromLatin1(menu[i].tip) : makerWebAddress());
    }
    t.members << titleMin(10) << titleExit(11) << selectUser(12);
    // Pictures start at v_2 and places at the second top, so a video book stands in the row of its
    // level: i = 0 gives member 13, FirstPage_v_2 and top 144, the row of Elementary.
    const char* videos[] = {"Elementary Video Book", "Pre-Intermediate Video Book", "Intermediate Video Book"};
    for (int i = 0; i < 3; ++i)
        t.members << stem3(13 + i, kFP + QStringLiteral("v_%1").arg(i + 2), "_up", "_move", "_down", {200, rows[i + 1]},
                           QString::fromLatin1(videos[i]));
    // The logo stays hidden and still.
    t.rules = {timer1(-1), logo(false)};
    return t;
}

LayoutTable verbena()
{
    LayoutTable t = classic("setPicturesToControlsVerbena", "FirstPage_main");
    t.members = {stem(0, fpButton(1), "_up", {38, 461}, "Book1"), stem(1, fpButton(2), "_Up", {16, 144}, "Book2"),
                 stem(2, fpButton(3), "_Up", {16, 244}, "Book3"), stem(3, fpButton(4), "_Up", {16, 270}, "Book4"),
                 stem3(4, fpButton(5), "_up", "_move", "_down", {484, 347}, "About"),
                 stem(5, fpButton(6), "_Up", {484, 403}, "Help"),
                 stem3(6, fpButton(7), "_up", "_move", "_down", {484, 461}, makerWebAddress()),
                 stem3(7, fpButton(8), "_up", "_Move", "_down", {484, 519}, "Exit"),
                 titleMin(8), titleExit(9), selectUser(10, {20, 0})};
    // Index 0 does not mean book 1 here: the control name set next points the row at CmdSettings.
    // The place is empty, hence `kept`.
    MemberSpec settings = kept(row(0, {up("Tanzimat_up"), hover("Tanzimat_Move"), down("Tanzimat_Down")}, {}));
    settings.control = QStringLiteral("CmdSettings");
    t.members << settings;
    // Outside design mode only the book of the edition's pack is offered, pack 20's in book 1's place.
    const char* pack = "VerbenaPack";
    // The Hide rule must come first, since a Show rule undoes it for one book. With pack 20,
    // member 1 moves from (16, 144) to (38, 461) and is then shown. A pack value other than 10,
    // 20, 30 or 40 matches no Show rule, so all four books stay hidden.
    t.rules = {memberRule(LayoutRule::Hide, {0, 1, 2, 3}, nullptr, {}, LayoutRule::OnlyOutsideDesignMode),
               memberRule(LayoutRule::Show, {0}, pack, {10}, LayoutRule::OnlyOutsideDesignMode),
               moveRule(1, {38, 461}, pack, 20),
               memberRule(LayoutRule::Show, {1}, pack, {20}, LayoutRule::OnlyOutsideDesignMode),
               memberRule(LayoutRule::Show, {2}, pack, {30}, LayoutRule::OnlyOutsideDesignMode),
               memberRule(LayoutRule::Show, {3}, pack, {40}, LayoutRule::OnlyOutsideDesignMode),
               logo(true), timer1(200)};
    return t;
}

// Two practice-test buttons hang on the right edge of a book: member 0 on member 1, and member 12
// on member 2. Their RightEdge rows must stay behind the row of that book, because the edge
// depends on the book's place and picture.
LayoutTable brambleton()
{
    LayoutTable t = classic("setPicturesToControlsBrambleton", "FirstPage_Background");
    // Member 0 is placed against book 1's right edge once book 1 has its picture.
    MemberSpec touch0;
    touch0.index = 0;
    touch0.placement = Placement::RightEdge;
    touch0.of = 1;
    MemberSpec m12 = stem(12, button(9), "_Up", {}, "Thistlewick Practice Tests");
    m12.placement = Placement::RightEdge;
    m12.of = 2;
    t.members = {kept(stem(0, button(8), "_Up", {}, "Brambleton Practice Tests")),
                 stem(1, button(1), "_Up", {40, 232}, "Brambleton"),
                 touch0,
                 stem(2, button(2), "_Up", {40, 322}, "Thistlewick"),
                 stem(3, button(3), "_Up", {40, 414}, "Thistlewick Extra"),
                 stem(4, kFP + "About", "_up", {326, 321}, "About"),
                 stem(5, kFP + "Help", "_up", {326, 232}, "Help"),
                 stem(6, kFP + "Products", "_up", {326, 414}, "Products"),
                 stem(7, kFP + "EXIT", "_up", {326, 505}, "Exit"),
                 titleMin(8), titleExit(9), selectUser(10),
                 stem(11, kFP + "Book3", "_Up", {400, 0}, "PreTest 2"),
                 m12};
    return t;
}

LayoutTable auralis()
{
    LayoutTable t = classic("setPicturesToControlsAuralis", "FirstPage_Background");
    t.members = {stem(0, button(1), "_Up", {37, 232}, "Book1"), stem(1, button(2), "_Up", {37, 289}, "Book2"),
                 stem(2, button(3), "_Up", {37, 346}, "Book3"), stem(3, button(4), "_Up", {37, 403}, "Book4"),
                 stem(4, kFP + "About", "_up", {501, 289}, "About"), stem(5, kFP + "Help", "_up", {501, 403}, "Help"),
                 stem(6, kFP + "WWW", "_up", {501, 460}, makerWebAddress()),
                 stem(7, kFP + "EXIT", "_up", {501, 517}, "Exit"),
                 titleMin(8, {750, 1}), titleExit(9), selectUser(10),
                 stem(11, button(5), "_Up", {37, 460}, "Book5"), stem(12, button(6), "_Up", {37, 517}, "Book6"),
                 stem(13, kFP + "Products", "_Up", {501, 346}, "Products")};
    const char* pack = "AuralisPack";
    // Each rule hides the two pairs of books that do not belong to its pack: pack 2 hides members
    // 0, 1, 11 and 12 and leaves Book3 and Book4. A new book has to join the lists of the packs
    // that lack it. Other pack values match no rule here.
    t.rules = {memberRule(LayoutRule::Hide, {2, 3, 11, 12}, pack, {1}, LayoutRule::OnlyOutsideDesignMode),
               memberRule(LayoutRule::Hide, {0, 1, 11, 12}, pack, {2}, LayoutRule::OnlyOutsideDesignMode),
               memberRule(LayoutRule::Hide, {0, 1, 2, 3}, pack, {3}, LayoutRule::OnlyOutsideDesignMode)};
    return t;
}

// Button numbers do not follow member indexes in the right column: Button_5 to Button_8 dress
// members 4 to 7, while Button_4 dresses member 11.
LayoutTable larkspur()
{
    LayoutTable t = classic("setPicturesToControlsLarkspur", "FirstPage_Background");
    t.members = {row(0, {}, {229, 66}, "Book1"),
                 stem(1, button(1), "_Up", {37, 347}, "Book1"), stem(2, button(2), "_Up", {37, 404}, "Book2"),
                 stem(3, button(3), "_Up", {37, 461}, "Book3"),
                 stem(4, button(5), "_up", {503, 346}, "About"), stem(5, button(6), "_Up", {503, 403}, "Help"),
                 stem(6, button(7), "_up", {503, 461}, makerWebAddress()), stem(7, button(8), "_up", {503, 518}, "Exit"),
                 titleMin(8), titleExit(9), selectUser(10),
                 stem(11, button(4), "_up", {503, 289}, "Products")};
    return t;
}

LayoutTable ridgeway()
{
    LayoutTable t = classic("setPicturesToControlsRidgeway", "FirstPage_Background");
    // Member 16 gets its tooltip before its place.
    MemberSpec m16place;
    m16place.index = 16;
    m16place.at = {230, 130};
    t.members = {row(0, {}, {229, 66}, "Intro"),
                 stem(1, button(1), "_Up", {37, 346}, "Starter"), stem(2, button(2), "_Up", {37, 403}, "Elementary"),
                 stem(3, button(3), "_Up", {237, 337}, "Pre-Intermediate"),
                 stem(4, kFP + "About", "_up", {503, 289}, "About"), stem(5, kFP + "Help", "_up", {503, 346}, "Help"),
                 stem(6, kFP + "WWW", "_up", {503, 461}, makerWebAddress()),
                 stem(7, kFP + "EXIT", "_up", {503, 518}, "Exit"),
                 titleMin(8), titleExit(9), selectUser(10),
                 stem(11, button(10), "_Up", {237, 420}, "Intermediate"),
                 stem(12, button(12), "_Up", {237, 500}, "Upper Intermediate"),
                 stem(13, button(13), "_Up", {237, 560}, "Advanced"),
                 stem(14, button(8), "_Up", {503, 403}, "Products"),
                 kept(stem(15, button(14), "_Up", {}, "Video Book Elementary/Pre-Intermediate")),
                 kept(stem(16, button(15), "_Up", {}, "Video Book - Intermediate/Upper-Intermediate")),
                 m16place};
    // This assignment replaces the whole list, so it has to stand before the loop that appends the
    // pack rules.
    t.rules = {memberRule(LayoutRule::Hide, {0})};
    // Each pack sets its books in the left column: moves, then hiding, then showing.
    const char* pack = "RidgewayPack";
    // For each pack, `moves` and `hidden` together cover all eight books (1, 2, 3, 11, 12, 13, 15,
    // 16). A book in neither list would stay at its old place among the rearranged ones.
    struct Pack { int16_t value; QList<QPair<int, int>> moves; QList<int> hidden; QList<int> shown; };
    const Pack packs[] = {{100, {{1, 346}, {2, 403}, {15, 461}}, {3, 11, 12, 13, 16}, {15}},
                          {200, {{3, 289}, {11, 346}, {15, 403}, {16, 461}}, {1, 2, 12, 13}, {15, 16}},
                          {300, {{12, 346}, {13, 403}, {16, 461}}, {1, 2, 3, 11, 15}, {}}};
    for (const Pack& p : packs) {
        // Pack 200 puts members 3, 11, 15 and 16 at x 37 with tops 289, 346, 403 and 461, then
        // hides 1, 2, 12 and 13, then shows 15 and 16.
        for (const auto& [member, top] : p.moves)
            t.rules << moveRule(member, {37, top}, pack, p.value);
        t.rules << memberRule(LayoutRule::Hide, p.hidden, pack, {p.value}, LayoutRule::OnlyOutsideDesignMode);
        if (!p.shown.isEmpty())
            t.rules << memberRule(LayoutRule::Show, p.shown, pack, {p.value}, LayoutRule::OnlyOutsideDesignMode);
    }
    return t;
}

PictureSpec disabledPicture(const QString& name) { return {PictureState::Disable, name, false}; }

/// The 1024-pixel look of editions 23 and 25: books left, actions right, learner and settings on top.
LayoutTable wide(const char* procedure, bool strandway)
{
    LayoutTable t;
    t.procedure = QString::fromLatin1(procedure);
    t.style = LayoutStyle::Extended;
    t.background = QStringLiteral("FirstPage_Background");
    // A book is a `stem` row plus a fourth picture: Book1 gets FirstPage_Book1_Up, _Move, _Down
    // and _Disable. Intro is a plain `stem` without one.
    auto book = [](int index, const char* word, QPoint at, const char* tip) {
        MemberSpec m = stem(index, kFP + QLatin1String(word), "_Up", at, QString::fromLatin1(tip));
        m.pictures << disabledPicture(kFP + QLatin1String(word) + "_Disable");
        return m;
    };
    const QString hdr = QStringLiteral("FormSelectBook_Header_");
    t.members = {stem(0, kFP + "Intro", "_Up", {strandway ? 62 : 63, 194}, strandway ? "Level1" : "Grammar for Oakridge"),
                 book(1, "Book1", {strandway ? 62 : 63, 332}, strandway ? "Level2" : "Vocabulary for Oakridge"),
                 book(2, "Book2", {62, 332}, "Level3"), book(3, "Book3", {62, 473}, "Level4"),
                 stem(4, kFP + "About", "_up", {847, 194}, "About"), stem(5, kFP + "Help", "_up", {847, 59}, "Help"),
                 stem(6, kFP + "WWW", "_up", {847, 473}, makerWebAddress()),
                 stem(7, kFP + "EXIT", "_up", {847, 332}, "Products")};
    if (strandway) {
        t.members << stem(8, hdr + "min", "_up", {957, 0}, "Min") << stem(9, hdr + "exit", "_up", {983, 0}, "Exit");
        // The subscript is a position in the list, not a member index. The two agree because rows
        // 0 to 3 are listed first, in order and once each, so Level3 and Level4 are the books
        // disabled in pack 1.
        t.members[2].disabledInPacks = {1};
        t.members[3].disabledInPacks = {1};
    } else {
        t.members << row(8, {up(hdr + "min_up"), noHover(), down(hdr + "min_Down")}, {957, 0}, "Min")
                  << row(9, {up(hdr + "exit_up"), noHover(), down(hdr + "exit_Down")}, {983, 0}, "Exit");
    }
    t.members << selectUser(10, {555, 24});
    if (!strandway)
        t.members << stem(11, kFP + "calendar", "_up", {388, 24}, "Calendar");
    MemberSpec settings = stem(0, kFP + "Settings", "_up", {388, 24}, "Settings");
    settings.control = QStringLiteral("CmdSettings");
    t.members << settings;
    // Edition 23 offers two books; the settings button takes the calendar's place.
    if (!strandway)
        t.rules = {memberRule(LayoutRule::Hide, {3, 2, 11})};
    return t;
}

} // namespace

LayoutTable startScreenTable2(const QString& procedure)
{
    using Builder = LayoutTable (*)();
    // Made once, on the first call. Keys are case-sensitive, as setPicturesToControlsoakridge3
    // shows, and each equals the procedure its builder writes into the table. `wide` takes
    // arguments, so a lambda without captures wraps it, and the unary plus turns that into a plain
    // function pointer.
    static const QHash<QString, Builder> table = {
        {QStringLiteral("setPicturesToControlsFerncastle"), &ferncastle},
        {QStringLiteral("setPicturesToControlsVerbena"), &verbena},
        {QStringLiteral("setPicturesToControlsBrambleton"), &brambleton},
        {QStringLiteral("setPicturesToControlsAuralis"), &auralis},
        {QStringLiteral("setPicturesToControlsLarkspur"), &larkspur},
        {QStringLiteral("setPicturesToControlsRidgeway"), &ridgeway},
        {QStringLiteral("setPicturesToControlsStrandway1024"), +[] { return wide("setPicturesToControlsStrandway1024", true); }},
        {QStringLiteral("setPicturesToControlsoakridge3"), +[] { return wide("setPicturesToControlsoakridge3", false); }},
    };
    // `QHash::value` gives a null pointer for an unknown name, which leads to the empty table.
    const Builder b = table.value(procedure);
    return b ? b() : LayoutTable{};
}

bool hasStartScreenTable2(const QString& procedure)
{
    // Builds the whole table just to look at its procedure. A caller that needs the table anyway
    // can fetch it once and test that field itself.
    return !startScreenTable2(procedure).procedure.isEmpty();
}

} // namespace Skins
