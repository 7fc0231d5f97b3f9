/*
 * Builds the layout table of a start screen from the name of its set-up procedure. A lookup goes
 * through the hash in startScreenTable4 to a builder, which starts from extended(), lists the
 * buttons as members through stem() and settings(), and then adds rules for packs and design mode.
 * Six looks share the builder standard() and branch on an enum; two have builders of their own.
 * Rules address buttons by member number and some later lines by list position, so the order and
 * numbering of the members must be kept when a table is changed. Nothing is cached but the hash of
 * builders: a table is made anew for each lookup.
 */
#include "skins/StartScreenLooks4.h"
#include "skins/LayoutFamilies.h"

#include <QHash>

// The extended start screens: the standard arrangement (books left, About, Help, Products and web
// site right, title buttons top right, a row of small buttons near the top) of editions 26, 27,
// 30 and 31 and two older looks, and the arrangements of their own of editions 22 and 29. Each row
// is one member's set-up in the look's order; the rules run after the closing visibility pass.
namespace Skins {
namespace {

const QString kFP = QStringLiteral("FirstPage_");
// The two title buttons take their pictures from this group; the other buttons use the prefix
// above, except the two books of drillmark(), whose names have no prefix.
const QString kHeader = QStringLiteral("FormSelectBook_Header_");

PictureSpec picture(PictureState state, const QString& name) { return {state, name, false}; }

/// "<stem><u>", "<stem>_Move", "<stem>_Down", and "<stem>_Disable" when `disabledPicture`.
MemberSpec stem(int index, const QString& s, const char* u, QPoint at, const QString& tip, bool disabledPicture = false)
{
    // The suffix of the up picture is a parameter because the picture names spell it both "_Up"
    // and "_up"; the other suffixes are fixed here.
    MemberSpec m;
    m.index = index;
    m.pictures = {picture(PictureState::Up, s + QLatin1String(u)), picture(PictureState::Move, s + QStringLiteral("_Move")),
                  picture(PictureState::Down, s + QStringLiteral("_Down"))};
    // Appended last, so the first three pictures keep their places whether or not there is a
    // disabled one.
    if (disabledPicture)
        m.pictures << picture(PictureState::Disable, s + QStringLiteral("_Disable"));
    m.at = at;
    m.toolTip = tip;
    return m;
}

// Carries index 0 like the first book, so the index alone does not tell the two apart; this is the
// one builder here that also names the control.
MemberSpec settings(QPoint at)
{
    MemberSpec m = stem(0, kFP + "Settings", "_up", at, QStringLiteral("Settings"));
    m.control = QStringLiteral("CmdSettings");
    return m;
}

// The procedure name must not be empty: hasStartScreenTable4 takes an empty one to mean that the
// look was not found.
LayoutTable extended(const char* procedure)
{
    LayoutTable t;
    t.procedure = QString::fromLatin1(procedure);
    t.style = LayoutStyle::Extended;
    t.background = kFP + QStringLiteral("Background");
    return t;
}

LayoutRule rule(LayoutRule::Kind kind, QList<int> members, QList<int16_t> packs = {},
                LayoutRule::DesignCondition design = LayoutRule::AnyMode)
{
    LayoutRule r;
    r.kind = kind;
    r.members = std::move(members);
    r.packs = std::move(packs);
    r.design = design;
    return r;
}

// Covers one member in one pack; moving a whole column takes one rule per button.
LayoutRule moveTo(int member, QPoint at, int16_t pack)
{
    LayoutRule r = rule(LayoutRule::Move, {member}, {pack});
    r.at = at;
    return r;
}

/// Pack 2 offers books 3 and 4; pack 3 offers book 2 alone, with the right column under it.
QList<LayoutRule> packTwoAndThree()
{
    // Relies on members 0 to 3 being the books and 4 to 7 being About, Help, web site and
    // Products. Pack 2 loses members 0 and 1, which leaves 2 and 3. Pack 3 keeps only member 1 of
    // the books, and the five remaining buttons form one column at x 37, 57 or 58 pixels apart
    // from y 289 to 518.
    return {rule(LayoutRule::Hide, {0, 1}, {2}), rule(LayoutRule::Hide, {0, 2, 3}, {3}),
            moveTo(1, {37, 289}, 3), moveTo(4, {37, 346}, 3), moveTo(5, {37, 403}, 3),
            moveTo(6, {37, 461}, 3), moveTo(7, {37, 518}, 3)};
}

// A new look needs a case in the first switch of standard(): without one the list of book names
// stays empty and books[0] is out of range.
enum class Standard { Skyhold, Fullmoor, Cargowen, Gainsford, DrillmarkOld, RizodEvazidarOld };

/// The looks of the standard arrangement, which differ only in tooltips, spoken words and rules.
LayoutTable standard(const char* procedure, Standard look)
{
    LayoutTable t = extended(procedure);
    const bool spoken = look == Standard::Cargowen || look == Standard::Gainsford || look == Standard::DrillmarkOld;
    // These two looks put Settings on the calendar button's place, (388, 24), which works only
    // because their rules hide member 11.
    const bool settingsOnCalendar = look == Standard::Skyhold || look == Standard::Fullmoor;
    QStringList books, about;
    switch (look) {
    case Standard::Skyhold:
    case Standard::RizodEvazidarOld: books = {"Level1", "Level2", "Level3", "Level4"}; break;
    case Standard::Fullmoor: books = {"Starter", "Elementary", "Pre-Intermediate", "Intermediate"}; break;
    case Standard::Cargowen:
    case Standard::DrillmarkOld: books = {"Book One", "Book Two", "Book Three", "Book Four"}; break;
    case Standard::Gainsford: books = {"Part One", "Part Two", "Part Three", "Part Four"}; break;
    }
    const bool aboutUs = look == Standard::Cargowen || look == Standard::Gainsford || look == Standard::DrillmarkOld;

    // Position in this list equals the index for members 0 to 11, and the lines below depend on it
    // when they write t.members[6] and the like. The first book gets a disabled picture only for
    // Fullmoor, the one look whose rules disable member 0.
    t.members = {stem(0, kFP + "Intro", "_Up", {62, 59}, books[0], look == Standard::Fullmoor),
                 stem(1, kFP + "Book1", "_Up", {62, 194}, books[1], true),
                 stem(2, kFP + "Book2", "_Up", {62, 332}, books[2], true),
                 stem(3, kFP + "Book3", "_Up", {62, 473}, books[3], true),
                 stem(4, kFP + "About", "_up", {847, 194}, aboutUs ? "About Us" : "About"),
                 stem(5, kFP + "Help", "_up", {847, 59}, "Help"),
                 stem(6, kFP + "WWW", "_up", {847, 473}, makerWebAddress()),
                 stem(7, kFP + "EXIT", "_up", {847, 332}, "Products"),
                 stem(8, kHeader + "min", "_up", {957, 0}, "Min"),
                 stem(9, kHeader + "exit", "_up", {983, 0}, "Exit"),
                 stem(10, kFP + "selectuser", "_up", {555, 24}, "Select User"),
                 stem(11, kFP + "calendar", "_up", {388, 24}, "Calendar")};
    // The tooltips of these two are a web address and the short form "Min", so the words to be
    // spoken are given separately.
    if (spoken) {
        t.members[6].voiceCommand = QStringLiteral("Web Site");
        t.members[8].voiceCommand = QStringLiteral("Minimize");
    }
    // Books 3 and 4 are disabled in pack 1, which is why their stems ask for a disabled picture.
    t.members[2].disabledInPacks = {1};
    t.members[3].disabledInPacks = {1};
    // Set-up starts with the first book enabled and the other three hidden; the rules further down
    // hide those three again after the visibility pass.
    if (look == Standard::Cargowen) {
        t.members[0].enabledAtSetUp = 1;
        for (int i : {1, 2, 3})
            t.members[i].hiddenAtSetUp = true;
    }
    if (look == Standard::DrillmarkOld)
        for (int i : {2, 3})
            t.members[i].enabledAtSetUp = 0;
    // The fifth book must be added before Settings, so that it stands at position 12 and its
    // position still matches its index.
    if (look == Standard::Fullmoor)
        t.members << stem(12, kFP + "Book4", "_Up", {62, 610}, "Upper-Intermediate", true);
    // Stays last because its index, 0, does not match its position.
    t.members << settings(settingsOnCalendar ? QPoint(388, 24) : QPoint(471, 24));

    switch (look) {
    case Standard::Skyhold:
        // Settings stands on the calendar's place in this look.
        t.rules = {rule(LayoutRule::Hide, {11})};
        break;
    case Standard::Fullmoor: {
        // Outside design mode only the book of the edition's pack can be opened.
        t.rules = {rule(LayoutRule::Hide, {11}),
                   rule(LayoutRule::Disable, {0, 1, 2, 3, 12}, {}, LayoutRule::OnlyOutsideDesignMode)};
        // Member 4 is the About button, so the fifth book is 12 and the numbers cannot be computed
        // from the pack.
        const int bookOfPack[] = {0, 1, 2, 3, 12};
        // Pack 1000 enables member 0, 2000 member 1, and so on up to 5000 for member 12. These
        // rules follow the Disable rule, so that a run in list order ends with the one matching
        // book enabled. The value compared is that of FullmoorPack, named in packGlobal.
        for (int i = 0; i < 5; ++i) {
            LayoutRule on = rule(LayoutRule::Enable, {bookOfPack[i]}, {int16_t(1000 * (i + 1))},
                                 LayoutRule::OnlyOutsideDesignMode);
            on.packGlobal = QStringLiteral("FullmoorPack");
            t.rules << on;
        }
        break;
    }
    case Standard::Cargowen:
        t.rules = {rule(LayoutRule::Hide, {0, 1}, {2}), rule(LayoutRule::Disable, {4, 5, 6, 7}),
                   rule(LayoutRule::Enable, {8, 9, 10}), rule(LayoutRule::Hide, {1, 2, 3})};
        break;
    case Standard::Gainsford:
        t.rules = packTwoAndThree();
        break;
    case Standard::DrillmarkOld:
        // The shared rules still move members 4 to 7 in pack 3; the rule added next only disables
        // them and leaves their places alone.
        t.rules = packTwoAndThree();
        t.rules << rule(LayoutRule::Disable, {4, 5, 6, 7});
        break;
    case Standard::RizodEvazidarOld:
        t.rules = packTwoAndThree();
        // Names no pack, unlike the two Hide rules of packTwoAndThree(), which are tied to packs 2
        // and 3.
        t.rules << rule(LayoutRule::Hide, {3});
        break;
    }
    return t;
}

/// Edition 22: the standard index convention with places of its own.
LayoutTable rizodEvazidar()
{
    // Members 0 to 7 keep the roles they have in standard(), which is what allows
    // packTwoAndThree() to be reused; the column it builds for pack 3 has the same coordinates in
    // both.
    LayoutTable t = extended("setPicturesToControlsRizodEvazidar");
    t.members = {stem(0, kFP + "Intro", "_Up", {80, 196}, "Level1"),
                 stem(1, kFP + "Book1", "_Up", {80, 287}, "Level2", true),
                 stem(2, kFP + "Book2", "_Up", {80, 406}, "Level3", true),
                 stem(3, kFP + "Book3", "_Up", {80, 496}, "Level4", true),
                 stem(4, kFP + "About", "_up", {863, 278}, "About"),
                 stem(5, kFP + "Help", "_up", {863, 196}, "Help"),
                 stem(6, kFP + "WWW", "_up", {863, 406}, makerWebAddress()),
                 stem(7, kFP + "EXIT", "_up", {863, 496}, "Products"),
                 stem(8, kHeader + "min", "_up", {957, 0}, "Min"),
                 stem(9, kHeader + "exit", "_up", {983, 0}, "Exit"),
                 stem(10, kFP + "selectuser", "_up", {704, 95}, "Select User"),
                 stem(11, kFP + "calendar", "_up", {230, 95}, "Calendar"),
                 settings({471, 95})};
    t.members[2].disabledInPacks = {1};
    t.members[3].disabledInPacks = {1};
    t.rules = packTwoAndThree();
    return t;
}

/// Edition 29: two books left and right, four buttons at the bottom, five small ones on top; the
/// opener has no index 10.
LayoutTable drillmark()
{
    // The numbering differs from the other tables: About starts at 2, so packTwoAndThree() would
    // hide and move the wrong buttons here.
    LayoutTable t = extended("setPicturesToControlsDrillmark");
    t.passOverExisting = true;
    t.members = {stem(0, "Elementary", "_Up", {63, 271}, "Elementary"),
                 stem(1, "Intermediate", "_Up", {887, 271}, "Pre-Intermediate"),
                 stem(2, kFP + "About", "_up", {430, 656}, "About Us"),
                 stem(3, kFP + "Help", "_up", {345, 656}, "Help"),
                 stem(4, kFP + "WWW", "_up", {601, 656}, makerWebAddress()),
                 stem(5, kFP + "EXIT", "_up", {515, 656}, "Products"),
                 stem(6, kHeader + "min", "_up", {957, 0}, "Min"),
                 stem(7, kHeader + "exit", "_up", {986, 0}, "Exit"),
                 stem(8, kFP + "selectuser", "_up", {601, 24}, "Select User"),
                 stem(9, kFP + "calendar", "_up", {430, 24}, "Calendar"),
                 stem(11, kFP + "Placement", "_Up", {682, 24}, "Placement Test"),
                 stem(12, kFP + "Update", "_Up", {264, 24}, "Update Panel"),
                 settings({515, 24})};
    // These are list positions. They equal the indexes only up to 9, since index 10 is left out
    // and Placement Test, index 11, stands at position 10.
    t.members[4].voiceCommand = QStringLiteral("Web Site");
    t.members[6].voiceCommand = QStringLiteral("Minimize");
    // The logo keeps still on this screen.
    LayoutRule logo;
    // Filled in field by field because rule() takes no timer name, interval or enabled flag; the
    // rule addresses a timer by name and lists no members.
    logo.kind = LayoutRule::Timer;
    logo.name = QStringLiteral("TimerQuenda");
    logo.interval = 0;
    logo.enabled = false;
    t.rules = {logo};
    return t;
}

} // namespace

LayoutTable startScreenTable4(const QString& procedure)
{
    using Builder = LayoutTable (*)();
    // Built on the first call and kept. The plus sign turns a lambda without captures into the
    // plain function pointer that Builder needs. Keys are case-sensitive, and one of them starts
    // with a capital S. A key and the name handed to its builder must agree, because the name
    // comes back as the table's procedure.
    static const QHash<QString, Builder> table = {
        {QStringLiteral("setPicturesToControlsSkyhold"),
         +[] { return standard("setPicturesToControlsSkyhold", Standard::Skyhold); }},
        {QStringLiteral("SetPicturesToControlsFullmoor"),
         +[] { return standard("SetPicturesToControlsFullmoor", Standard::Fullmoor); }},
        {QStringLiteral("setPicturesToControlsCargowen"),
         +[] { return standard("setPicturesToControlsCargowen", Standard::Cargowen); }},
        {QStringLiteral("setPicturesToControlsGainsford"),
         +[] { return standard("setPicturesToControlsGainsford", Standard::Gainsford); }},
        {QStringLiteral("setPicturesToControlsDrillmarkOld"),
         +[] { return standard("setPicturesToControlsDrillmarkOld", Standard::DrillmarkOld); }},
        {QStringLiteral("setPicturesToControlsRizodEvazidarOld"),
         +[] { return standard("setPicturesToControlsRizodEvazidarOld", Standard::RizodEvazidarOld); }},
        {QStringLiteral("setPicturesToControlsRizodEvazidar"), &rizodEvazidar},
        {QStringLiteral("setPicturesToControlsDrillmark"), &drillmark},
    };
    // An unknown name yields a null pointer, which leads to the empty table.
    const Builder b = table.value(procedure);
    return b ? b() : LayoutTable{};
}

// Builds the whole table just to look at its name, so a caller that needs the table as well can
// call startScreenTable4 once and test the procedure itself.
bool hasStartScreenTable4(const QString& procedure)
{
    return !startScreenTable4(procedure).procedure.isEmpty();
}

} // namespace Skins
