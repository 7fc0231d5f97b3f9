/*
 * Builds the layout tables of five more start screens, found by procedure name in the map at the
 * end. Helpers make a member row and wrappers such as `kept`, `voiced` and `stringTip` each take a
 * row by value and return it with one trait changed, so they can be nested. Builders list the rows
 * in order, and some members get several rows, for instance pictures first and a place later. One
 * look holds no rows itself but a function that picks its table by the pack value.
 */
#include "skins/StartScreenLooks3.h"
#include "skins/LayoutFamilies.h"

#include <QHash>

// Each row is one step of the look in the order the look takes it; the pictures of a row are
// assigned in the order the row lists them.
namespace Skins {
namespace {

PictureSpec up(const QString& name) { return {PictureState::Up, name, false}; }
PictureSpec hover(const QString& name) { return {PictureState::Move, name, false}; }
PictureSpec down(const QString& name) { return {PictureState::Down, name, false}; }
PictureSpec disabled(const QString& name) { return {PictureState::Disable, name, false}; }
PictureSpec noHover() { return {PictureState::Move, QString(), true}; }
/// The empty picture as hover picture: an assignment, unlike `noHover`.
PictureSpec emptyHover() { return {PictureState::Move, QString(), false}; }

MemberSpec row(int index, QList<PictureSpec> pictures, QPoint at, const QString& tip = QString())
{
    MemberSpec m;
    m.index = index;
    m.pictures = std::move(pictures);
    m.at = at;
    m.toolTip = tip;
    return m;
}

MemberSpec kept(MemberSpec m)
{
    m.placement = Placement::Keep;
    return m;
}

// The spoken word differs from the tooltip: the button with the tip "Min" gets "Minimize", and the
// one showing a web address gets "Web Site".
MemberSpec voiced(MemberSpec m, const char* word)
{
    m.voiceCommand = QString::fromLatin1(word);
    return m;
}

/// "<base><u>", "<base><m>", "<base><d>".
MemberSpec states(int index, const QString& base, const char* u, const char* m, const char* d, QPoint at,
                  const QString& tip)
{
    // The separator belongs either to the base or to the suffixes: "Oakridge1" goes with "_up",
    // while "FirstPage_Button_5_" goes with "up".
    return row(index, {up(base + QLatin1String(u)), hover(base + QLatin1String(m)), down(base + QLatin1String(d))},
               at, tip);
}

/// "<base>up" or "<base>Up", then "<base>Move", "<base>Down".
MemberSpec upMoveDown(int index, const QString& base, const char* u, QPoint at, const QString& tip)
{
    return states(index, base, u, "Move", "Down", at, tip);
}

/// The four states "Up", "Move", "Down", "Disable".
MemberSpec fourStates(int index, const QString& base, QPoint at, const QString& tip)
{
    MemberSpec m = upMoveDown(index, base, "Up", at, tip);
    m.pictures << disabled(base + QStringLiteral("Disable"));
    return m;
}

/// Created as the array's next index and dressed as its last member.
MemberSpec appended(MemberSpec m)
{
    // The index written in the row has to match the one the new member will get, so appended rows
    // must stay in ascending order: 27 to 32 follow the board's last member, 26.
    m.asNextIndex = true;
    return m;
}

MemberSpec stringTip(MemberSpec m, int string)
{
    // The text is cleared so that the row carries the string number as its one source for the
    // tooltip.
    m.toolTip.clear();
    m.toolTipString = string;
    return m;
}

LayoutRule controlHidden(const char* control)
{
    LayoutRule r;
    r.kind = LayoutRule::ControlVisible;
    r.name = QString::fromLatin1(control);
    // For this kind of rule `enabled` carries the visibility, so false hides the control.
    r.enabled = false;
    r.afterBackground = true;
    return r;
}

const QString kFP = QStringLiteral("FirstPage_");
const QString kHeader = QStringLiteral("FormSelectBook_Header_");

// --- Edition 2 ---

/// `GavottePack` 100: a board of 27 unit buttons in three columns, six buttons along the top.
LayoutTable gavotteUnits()
{
    LayoutTable t;
    t.procedure = QStringLiteral("setPicturesToControlsGavotte");
    t.style = LayoutStyle::Own;
    t.background = QStringLiteral("first_background");
    t.members << row(0, {}, {21, 127});
    int columnLeft = 21;
    for (int i = 0; i <= 26; ++i) {
        QList<PictureSpec> pictures;
        // Members 8 and 9 have no numbered picture; theirs are assigned after the loop. The others
        // get a two-digit name: i = 3 gives 03_button_Up and i = 26 gives 26_button_Up.
        if (i != 8 && i != 9)
            pictures << up(QStringLiteral("%1_button_Up").arg(i, 2, 10, QLatin1Char('0')));
        MemberSpec m = row(i, pictures, {columnLeft, 7});
        // Member 0 keeps the place from the row before the loop. The others are placed relative to
        // their predecessor, so the 7 in their point is not a screen position; all of them share
        // it.
        m.placement = i == 0 ? Placement::Keep : Placement::BelowPrevious;
        t.members << m;
        // Each column starts again at the board's top.
        if (i == 9 || i == 18) {
            // Each column holds nine buttons. Member 9 first gets a row below member 8 and then
            // this one, which lifts it to the head of the second column at (300, 127), so 10 to 17
            // follow under it; member 18 does the same at x 581. The extra row must come before
            // the next member's, whose BelowPrevious placement builds on it.
            columnLeft = i == 9 ? 300 : 581;
            t.members << row(i, {}, {columnLeft, 127});
        }
    }
    // These rows add the pictures the loop left out; `kept` preserves the places the loop gave
    // members 8 and 9.
    t.members << kept(upMoveDown(8, QStringLiteral("ii_button_"), "Up", {}, QString()))
              << kept(upMoveDown(9, QStringLiteral("ij_button_"), "Up", {}, QString()));
    t.members << appended(stringTip(upMoveDown(27, QStringLiteral("select_"), "Up", {25, 0}, {}), 104))
              << appended(stringTip(upMoveDown(28, QStringLiteral("about_"), "Up", {515, 0}, {}), 105))
              << appended(upMoveDown(29, QStringLiteral("www_"), "Up", {615, 0}, makerWebAddress()))
              << appended(stringTip(upMoveDown(30, QStringLiteral("Help_"), "Up", {733, 0}, {}), 108))
              << appended(stringTip(upMoveDown(31, QStringLiteral("Min_"), "Up", {753, 0}, {}), 106))
              << appended(stringTip(upMoveDown(32, QStringLiteral("Exit_"), "Up", {773, 0}, {}), 107));
    return t;
}

/// `GavottePack` 200: four books like the classic screens, two of them only in design mode.
LayoutTable gavotteBooks()
{
    LayoutTable t;
    t.procedure = QStringLiteral("setPicturesToControlsGavotte");
    t.style = LayoutStyle::Own;
    t.background = QStringLiteral("first_background");
    auto button = [](int n) { return kFP + QStringLiteral("Button_%1_").arg(n); };
    t.members = {upMoveDown(0, button(1), "up", {80, 461}, "Book1"),
                 upMoveDown(1, button(2), "Up", {37, 461}, "Book2"),
                 upMoveDown(2, button(3), "Up", {16, 195}, "Book3"),
                 upMoveDown(3, button(4), "Up", {16, 250}, "Book4"),
                 states(4, button(5), "up", "move", "down", {484, 347}, "About"),
                 upMoveDown(5, button(6), "Up", {484, 403}, "Help"),
                 states(6, button(7), "up", "move", "down", {484, 461}, makerWebAddress()),
                 states(7, button(8), "up", "Move", "down", {484, 519}, "Exit"),
                 row(8, {up(kFP + "min_button_Up"), noHover(), down(kFP + "min_button_Down")}, {750, 0}, "Min"),
                 row(9, {up(kFP + "Exit_button_Up"), noHover(), down(kFP + "Exit_button_Down")}, {770, 0}, "Exit"),
                 upMoveDown(10, QStringLiteral("select_"), "Up", {20, 0}, "Select User"),
                 appended(stringTip(upMoveDown(11, QStringLiteral("Min_"), "Up", {753, 0}, {}), 106)),
                 appended(stringTip(upMoveDown(12, QStringLiteral("Exit_"), "Up", {773, 0}, {}), 107))};
    // Book3 and Book4 keep their rows, so design mode still has their pictures and places.
    LayoutRule hide;
    hide.kind = LayoutRule::Hide;
    hide.members = {2, 3};
    hide.design = LayoutRule::OnlyOutsideDesignMode;
    t.rules = {hide};
    return t;
}

LayoutTable gavotte()
{
    LayoutTable t;
    t.procedure = QStringLiteral("setPicturesToControlsGavotte");
    t.style = LayoutStyle::Own;
    t.variantGlobal = QStringLiteral("GavottePack");
    // Any other value: the start screen keeps its design look.
    t.variant = [](int32_t pack) {
        // Pack 100 gives the unit board and 200 the four books. The empty table for other values
        // has an empty procedure, but the outer table's procedure is set, so
        // `hasStartScreenTable3` reports this look whatever the pack.
        return pack == 100 ? gavotteUnits() : pack == 200 ? gavotteBooks() : LayoutTable{};
    };
    return t;
}

// --- Edition 9, eight books ---

LayoutTable oakridge1to8()
{
    LayoutTable t;
    t.procedure = QStringLiteral("setPicturesToControlsOakridge1to8");
    t.style = LayoutStyle::Own;
    t.background = QStringLiteral("FirstPage_Background");
    t.backgroundOnImage = QStringLiteral("FirstPage_Background1to8");
    t.rules = {controlHidden("cmdEnglish"), controlHidden("CmdSettings")};
    // The books get their pictures in one pass and are placed in a second.
    for (int n = 1; n <= 8; ++n)
        t.members << kept(states(n - 1, QStringLiteral("Oakridge%1").arg(n), "_up", "_move", "_down", {}, QString()));
    // The books fill two columns of four, with i % 4 choosing the top: i = 1 goes to (49, 211) and
    // i = 5 to (692, 211).
    const int tops[] = {137, 211, 285, 357};
    for (int i = 0; i < 8; ++i)
        t.members << row(i, {}, {i < 4 ? 49 : 692, tops[i % 4]});
    t.members << row(8, {}, {1703, 100})
              << row(9, {up(kFP + "exit_up"), emptyHover(), down(kFP + "exit_Down")}, {780, 0}, "Exit")
              << upMoveDown(10, QStringLiteral("firstpage_selectuser_"), "up", {402, 19}, "Select User")
              << upMoveDown(11, kFP + "About_", "up", {336, 512}, "About Us")
              << upMoveDown(12, kFP + "Help_", "up", {269, 512}, "Help")
              << voiced(upMoveDown(13, kFP + "WWW_", "up", {470, 512}, makerWebAddress()), "Web Site")
              << upMoveDown(14, kFP + "Products_", "up", {402, 512}, "Products")
              << voiced(row(15, {up(kFP + "min_up"), emptyHover(), down(kFP + "min_Down")}, {754, 0}, "Min"), "Minimize")
              << upMoveDown(16, kFP + "setting_", "up", {336, 19}, "Settings");
    return t;
}

// --- Edition 10, the Corvane packs ---

LayoutTable extended(const char* procedure)
{
    LayoutTable t;
    t.procedure = QString::fromLatin1(procedure);
    t.style = LayoutStyle::Extended;
    t.background = QStringLiteral("FirstPage_Background");
    return t;
}

MemberSpec settings(QPoint at)
{
    // Index 0 is also used by the first book's row; the control name set next makes this row
    // address CmdSettings instead.
    MemberSpec m = upMoveDown(0, kFP + "Settings_", "up", at, "Settings");
    m.control = QStringLiteral("CmdSettings");
    return m;
}

/// Members 4 to 11 of the single-book look: actions at the right, header, learner and calendar.
QList<MemberSpec> singleBookActions()
{
    // The indexes are fixed, so a look using this list must keep 4 to 11 free: `corvane` has 0 to
    // 3 before it, and `corvaneAll` goes on from 12. `corvaneAllPopup` places the same members
    // elsewhere and lists its own rows.
    return {upMoveDown(4, kFP + "About_", "up", {847, 194}, "About Us"),
            upMoveDown(5, kFP + "Help_", "up", {847, 59}, "Help"),
            voiced(upMoveDown(6, kFP + "WWW_", "up", {847, 473}, makerWebAddress()), "Web Site"),
            upMoveDown(7, kFP + "EXIT_", "up", {847, 332}, "Products"),
            voiced(upMoveDown(8, kHeader + "min_", "up", {957, 0}, "Min"), "Minimize"),
            upMoveDown(9, kHeader + "exit_", "up", {983, 0}, "Exit"),
            upMoveDown(10, kFP + "selectuser_", "up", {555, 24}, "Select User"),
            upMoveDown(11, kFP + "calendar_", "up", {388, 24}, "Calendar")};
}

// Tops and tips are matched by position and shared by `corvane` and `corvaneAll`, so changing a
// top here moves buttons in both.
const int kPartTops[] = {59, 194, 332, 473};
const char* const kPartTips[] = {"Part One", "Part Two", "Part Three", "Part Four"};

/// Packs 6 to 9: the four parts of the pack's one book.
LayoutTable corvane()
{
    LayoutTable t = extended("setPicturesToControlsLindmoor3Corvane");
    // Part One has three states, while the other parts also get a Disable picture. For i = 2 the
    // loop gives FirstPage_Book2_ at (62, 332) with the tip "Part Three".
    t.members << upMoveDown(0, kFP + "Intro_", "Up", {62, 59}, "Part One");
    for (int i = 1; i <= 3; ++i)
        t.members << fourStates(i, kFP + QStringLiteral("Book%1_").arg(i), {62, kPartTops[i]},
                                QString::fromLatin1(kPartTips[i]));
    t.members << singleBookActions() << settings({471, 24});
    return t;
}

/// Pack 11 (and edition 28): four books and four series that open menus; no member 16.
LayoutTable corvaneAllPopup()
{
    LayoutTable t = extended("setPicturesToControlsLindmoor3CorvaneAllPopup");
    t.passOverExisting = true;
    // Books at x 63 and series at x 887 share these tops, so the two columns line up row by row.
    const int tops[] = {176, 271, 365, 458};
    const char* books[] = {"Intro", "Book1", "Book2", "Book3"};
    for (int i = 0; i < 4; ++i)
        t.members << fourStates(i, kFP + QLatin1String(books[i]) + u'_', {63, tops[i]},
                                QStringLiteral("Lindmoor 3'rd Edition ") + QLatin1String(books[i]));
    t.members << upMoveDown(4, kFP + "About_", "up", {430, 656}, "About Us")
              << upMoveDown(5, kFP + "Help_", "up", {345, 656}, "Help")
              << voiced(upMoveDown(6, kFP + "WWW_", "up", {601, 656}, makerWebAddress()), "Web Site")
              << upMoveDown(7, kFP + "EXIT_", "up", {515, 656}, "Products")
              << voiced(upMoveDown(8, kHeader + "min_", "up", {957, 0}, "Min"), "Minimize")
              << upMoveDown(9, kHeader + "exit_", "up", {986, 0}, "Exit")
              << upMoveDown(10, kFP + "selectuser_", "up", {601, 24}, "Select User")
              << upMoveDown(11, kFP + "calendar_", "up", {430, 24}, "Calendar");
    // Series take members 12 to 15. The name serves as both picture name and tooltip, except for
    // the last, whose tooltip is "Cadencia Training".
    const char* series[] = {"Harrowgate", "Larkspur", "Wordhaven", "Cadencia"};
    for (int i = 0; i < 4; ++i)
        t.members << fourStates(12 + i, kFP + QLatin1String(series[i]) + u'_', {887, tops[i]},
                                i == 3 ? QStringLiteral("Cadencia Training") : QString::fromLatin1(series[i]));
    // The placement test and the update panel stay hidden where the library has no picture for them.
    MemberSpec placement = upMoveDown(17, kFP + "Placement_", "Up", {682, 24}, "Placement Test");
    MemberSpec update = upMoveDown(18, kFP + "Update_", "Up", {264, 24}, "Update Panel");
    placement.hideWhenUpMissing = update.hideWhenUpMissing = true;
    t.members << placement << update << settings({515, 24});
    // The logo stays still for good: the start screen's timer enables it later with interval 0.
    LayoutRule still;
    still.kind = LayoutRule::Timer;
    still.name = QStringLiteral("TimerQuenda");
    // Stopping the timer alone would last just until it is enabled again; the interval of 0 is
    // what keeps it from firing afterwards.
    still.interval = 0;
    still.enabled = false;
    t.rules = {still};
    return t;
}

/// Every part of the four books and every book of the three series on one screen.
LayoutTable corvaneAll()
{
    LayoutTable t = extended("setPicturesToControlsLindmoor3CorvaneAll");
    // Adds four rows for one book, indexes `first` to `first` + 3, in a column at `left`.
    // `parts(16, "Book2", 262)` with p = 2 gives member 18, FirstPage_Book2_Part3_ at (262, 332),
    // "Part Three". Calls must therefore be four indexes apart.
    auto parts = [&t](int first, const char* book, int left) {
        for (int p = 0; p < 4; ++p)
            t.members << fourStates(first + p, kFP + QLatin1String(book) + QStringLiteral("_Part%1_").arg(p + 1),
                                    {left, kPartTops[p]}, QString::fromLatin1(kPartTips[p]));
    };
    parts(0, "Intro", 62);
    t.members << singleBookActions();
    parts(12, "Book1", 162);
    parts(16, "Book2", 262);
    parts(20, "Book3", 362);
    const char* harrowgate[] = {"Basic", "Developing", "Expanding"};
    // The series have three books, and i + 1 skips the first top, so they stand at 194, 332 and
    // 473.
    for (int i = 0; i < 3; ++i)
        t.members << fourStates(24 + i, kFP + QStringLiteral("Harrowgate_") + QLatin1String(harrowgate[i]) + u'_',
                                {400, kPartTops[i + 1]}, QString::fromLatin1(harrowgate[i]));
    for (int i = 0; i < 3; ++i)
        t.members << fourStates(27 + i, kFP + QStringLiteral("Larkspur_Book%1_").arg(i + 1), {550, kPartTops[i + 1]},
                                QStringLiteral("Book%1").arg(i + 1));
    // The Wordhaven books get their pictures in one pass and are placed in a second.
    for (int i = 30; i <= 36; ++i)
        t.members << kept(fourStates(i, kFP + QStringLiteral("Wordhaven_Button%1_").arg(i - 29), {}, QString()));
    // The tops are in member order, not in screen order: member 30 stands at 346, while member 31
    // is the topmost at 175. The seven entries must match the range 30 to 36 in both loops, since
    // i - 30 is the subscript.
    const int wordhavenTops[] = {346, 175, 232, 403, 461, 291, 518};
    for (int i = 30; i <= 36; ++i)
        t.members << row(i, {}, {700, wordhavenTops[i - 30]});
    t.members << settings({471, 24});
    return t;
}

} // namespace

LayoutTable startScreenTable3(const QString& procedure)
{
    using Builder = LayoutTable (*)();
    // Holds function pointers, so it is filled once while each lookup builds a fresh table that
    // the caller may change freely.
    static const QHash<QString, Builder> table = {
        {QStringLiteral("setPicturesToControlsGavotte"), &gavotte},
        {QStringLiteral("setPicturesToControlsOakridge1to8"), &oakridge1to8},
        {QStringLiteral("setPicturesToControlsLindmoor3Corvane"), &corvane},
        {QStringLiteral("setPicturesToControlsLindmoor3CorvaneAllPopup"), &corvaneAllPopup},
        {QStringLiteral("setPicturesToControlsLindmoor3CorvaneAll"), &corvaneAll},
    };
    // An unknown name yields a null pointer here, and so a table with an empty procedure.
    const Builder b = table.value(procedure);
    return b ? b() : LayoutTable{};
}

bool hasStartScreenTable3(const QString& procedure)
{
    // Relies on each builder setting a procedure. It builds and drops a full table, over forty
    // rows for `corvaneAll`, so it is better not called in a tight loop.
    return !startScreenTable3(procedure).procedure.isEmpty();
}

} // namespace Skins
