#include "skins/LayoutFamilies.h"
#include "core/EditionTable.h"

namespace Skins {
namespace {

const QString kStartScreen = QStringLiteral("FormSelectBook");
const QString kPage = QStringLiteral("FormMain");

MemberSpec button(int index, std::initializer_list<PictureSpec> pictures, QPoint at, const QString& tip)
{
    MemberSpec m;
    m.index = index;
    m.pictures = pictures;
    m.at = at;
    m.toolTip = tip;
    return m;
}

PictureSpec up(const char* name) { return {PictureState::Up, QString::fromLatin1(name), false}; }
PictureSpec hover(const char* name) { return {PictureState::Move, QString::fromLatin1(name), false}; }
PictureSpec down(const char* name) { return {PictureState::Down, QString::fromLatin1(name), false}; }
PictureSpec noHover() { return {PictureState::Move, QString(), true}; }

// The classic start screen of edition 10, packs 1 to 3 (the running build is pack 2).
LayoutTable lindmoor3()
{
    LayoutTable t;
    t.procedure = QStringLiteral("setPicturesToControlsLindmoor3");
    t.style = LayoutStyle::Classic;
    t.background = QStringLiteral("FirstPage_Background");
    t.members = {
        button(0, {up("FirstPage_Intro_Up"), hover("FirstPage_Intro_Move"), down("FirstPage_Intro_Down")},
               {37, 346}, QStringLiteral("Intro")),
        button(1, {up("FirstPage_Book1_Up"), hover("FirstPage_Book1_Move"), down("FirstPage_Book1_Down")},
               {37, 403}, QStringLiteral("Book1")),
        button(2, {up("FirstPage_Book2_Up"), hover("FirstPage_Book2_Move"), down("FirstPage_Book2_Down")},
               {37, 461}, QStringLiteral("Book2")),
        button(3, {up("FirstPage_Book3_Up"), hover("FirstPage_Book3_Move"), down("FirstPage_Book3_Down")},
               {37, 518}, QStringLiteral("Book3")),
        button(4, {up("FirstPage_About_up"), hover("FirstPage_About_Move"), down("FirstPage_About_Down")},
               {503, 346}, QStringLiteral("About")),
        button(5, {up("FirstPage_Help_up"), hover("FirstPage_Help_Move"), down("FirstPage_Help_Down")},
               {503, 403}, QStringLiteral("Help")),
        button(6, {up("FirstPage_WWW_up"), hover("FirstPage_WWW_Move"), down("FirstPage_WWW_Down")},
               {503, 461}, makerWebAddress()),
        button(7, {up("FirstPage_EXIT_up"), down("FirstPage_EXIT_Down"), hover("FirstPage_EXIT_Move")},
               {503, 518}, QStringLiteral("Exit")),
        button(8, {up("FirstPage_min_button_Up"), down("FirstPage_min_button_Down"), noHover()}, {750, 0},
               QStringLiteral("Min")),
        button(9, {up("FirstPage_Exit_button_Up"), down("FirstPage_Exit_button_Down"), noHover()},
               {770, 0}, QStringLiteral("Exit")),
        button(10,
               {up("FirstPage_selectuser_up"), down("FirstPage_selectuser_Down"),
                hover("FirstPage_selectuser_Move")},
               {77, 0}, QStringLiteral("Select User")),
    };
    t.members[2].disabledInPacks = {1};
    t.members[3].disabledInPacks = {1};

    LayoutRule hide2;
    hide2.kind = LayoutRule::Hide;
    hide2.packs = {2};
    hide2.members = {0, 1};
    LayoutRule hide3 = hide2;
    hide3.packs = {3};
    hide3.members = {0, 2, 3};
    t.rules = {hide2, hide3};
    // Pack 3: the menu column joins the book column under book 1.
    const QList<QPair<int, QPoint>> moves = {
        {1, {37, 289}}, {4, {37, 346}}, {5, {37, 403}}, {6, {37, 461}}, {7, {37, 518}}};
    for (const auto& [index, at] : moves) {
        LayoutRule r;
        r.kind = LayoutRule::Move;
        r.packs = {3};
        r.members = {index};
        r.at = at;
        t.rules << r;
    }
    return t;
}

struct FamilyRow {
    const char* window;
    const char* procedure;
    LayoutStyle style;
    bool reachable;
};

const FamilyRow kFamilies[] = {
    {"FormSelectBook", "setPicturesToControlsLindmoor", LayoutStyle::Classic, true},
    {"FormSelectBook", "setPicturesToControlsGavotte", LayoutStyle::Own, true},
    {"FormSelectBook", "setPicturesToControlsFerncastle", LayoutStyle::Classic, true},
    {"FormSelectBook", "setPicturesToControlsTallowby", LayoutStyle::Classic, true},
    {"FormSelectBook", "setPicturesToControlsStrandwayBrightfen", LayoutStyle::Classic, true},
    {"FormSelectBook", "setPicturesToControlsStrandway", LayoutStyle::Classic, true},
    {"FormSelectBook", "setPicturesToControlsQuillfen", LayoutStyle::Classic, true},
    {"FormSelectBook", "setPicturesToControlsQuillfen2", LayoutStyle::Classic, false},
    {"FormSelectBook", "setPicturesToControlsVerbena", LayoutStyle::Classic, true},
    {"FormSelectBook", "setPicturesToControlsHighpoint", LayoutStyle::Classic, true},
    {"FormSelectBook", "setPicturesToControlsOakridge1to8", LayoutStyle::Own, true},
    {"FormSelectBook", "setPicturesToControlsOakridge", LayoutStyle::Classic, true},
    {"FormSelectBook", "setPicturesToControlsLindmoor3", LayoutStyle::Classic, true},
    {"FormSelectBook", "setPicturesToControlsLindmoor3Selvaran", LayoutStyle::Classic, true},
    {"FormSelectBook", "setPicturesToControlsLindmoor3Brightfen", LayoutStyle::Classic, true},
    {"FormSelectBook", "setPicturesToControlsLindmoor3Corvane", LayoutStyle::Extended, true},
    {"FormSelectBook", "setPicturesToControlsLindmoor3Omnibound", LayoutStyle::Classic, true},
    {"FormSelectBook", "setPicturesToControlsLindmoor3CorvaneAllPopup", LayoutStyle::Extended, true},
    {"FormSelectBook", "setPicturesToControlsLindmoor3CorvaneAll", LayoutStyle::Extended, false},
    {"FormSelectBook", "setPicturesToControlsHarrowgate", LayoutStyle::Classic, true},
    {"FormSelectBook", "setPicturesToControlsBrambleton", LayoutStyle::Classic, true},
    {"FormSelectBook", "setPicturesToControlsDunmore", LayoutStyle::Classic, true},
    {"FormSelectBook", "setPicturesToControlsKelverin", LayoutStyle::Classic, true},
    {"FormSelectBook", "setPicturesToControlsAuralis", LayoutStyle::Classic, true},
    {"FormSelectBook", "setPicturesToControlsPellucid", LayoutStyle::Classic, true},
    {"FormSelectBook", "setPicturesToControlsTradewell", LayoutStyle::Classic, true},
    {"FormSelectBook", "setPicturesToControlsColdharbour", LayoutStyle::Classic, true},
    {"FormSelectBook", "setPicturesToControlsWordhavenBrightfen", LayoutStyle::Classic, true},
    {"FormSelectBook", "setPicturesToControlsWordhaven", LayoutStyle::Classic, true},
    {"FormSelectBook", "setPicturesToControlsLarkspur", LayoutStyle::Classic, true},
    {"FormSelectBook", "setPicturesToControlsRidgeway", LayoutStyle::Classic, true},
    {"FormSelectBook", "setPicturesToControlsRizodEvazidar", LayoutStyle::Extended, true},
    {"FormSelectBook", "setPicturesToControlsRizodEvazidarOld", LayoutStyle::Extended, false},
    {"FormSelectBook", "setPicturesToControlsoakridge3", LayoutStyle::Extended, true},
    {"FormSelectBook", "setPicturesToControlsVelmora", LayoutStyle::Extended, true},
    {"FormSelectBook", "setPicturesToControlsStrandway1024", LayoutStyle::Extended, true},
    {"FormSelectBook", "SetPicturesToControlsFullmoor", LayoutStyle::Extended, true},
    {"FormSelectBook", "setPicturesToControlsSkyhold", LayoutStyle::Extended, true},
    {"FormSelectBook", "setPicturesToControlsDrillmark", LayoutStyle::Extended, true},
    {"FormSelectBook", "setPicturesToControlsDrillmarkOld", LayoutStyle::Extended, false},
    {"FormSelectBook", "setPicturesToControlsCargowen", LayoutStyle::Extended, true},
    {"FormSelectBook", "setPicturesToControlsGainsford", LayoutStyle::Extended, true},
    {"FormMain", "setPicturesToControlsBF", LayoutStyle::PageWindow, true},
    {"FormMain", "SetPicturesToControlsCorvane", LayoutStyle::PageWindow, true},
    {"FormMain", "SetPicturesToControls", LayoutStyle::PageWindow, true},
    {"FormPlayMovieWMP", "setPicturesToControlsBF", LayoutStyle::Player, true},
    {"FormPlayMovieWMP", "SetPicturesToControlsCorvane", LayoutStyle::Player, true},
    {"FormPlayMovieWMP", "SetPicturesToControls", LayoutStyle::Player, true},
    {"FormPlayMovieWMP2", "setPicturesToControlsBF", LayoutStyle::Player, true},
    {"FormPlayMovieWMP2", "SetPicturesToControlsCorvane", LayoutStyle::Player, true},
    {"FormPlayMovieWMP2", "SetPicturesToControls", LayoutStyle::Player, true},
};

} // namespace

const QList<LayoutFamily>& layoutFamilies()
{
    static const QList<LayoutFamily> families = [] {
        QList<LayoutFamily> list;
        for (const FamilyRow& r : kFamilies)
            list.append({QString::fromLatin1(r.window), QString::fromLatin1(r.procedure), r.style, r.reachable});
        return list;
    }();
    return families;
}

bool isCorvanePack(int32_t edition, int16_t pack)
{
    return edition == 10 && ((pack >= 6 && pack <= 9) || pack == 11);
}

QString startScreenLayoutName(int32_t edition, int16_t pack, bool hasOakridgeBitmap)
{
    const char* name = nullptr;
    switch (edition) {
    case 1: name = "setPicturesToControlsLindmoor"; break;
    case 2: name = "setPicturesToControlsGavotte"; break;
    case 3: name = "setPicturesToControlsFerncastle"; break;
    case 4: name = "setPicturesToControlsTallowby"; break;
    case 5: name = pack == 5 ? "setPicturesToControlsStrandwayBrightfen" : "setPicturesToControlsStrandway"; break;
    case 6: name = "setPicturesToControlsQuillfen"; break;
    case 7: name = "setPicturesToControlsVerbena"; break;
    case 8: name = "setPicturesToControlsHighpoint"; break;
    case 9: name = hasOakridgeBitmap ? "setPicturesToControlsOakridge1to8" : "setPicturesToControlsOakridge"; break;
    case 10:
        if (pack == 10)
            name = "setPicturesToControlsLindmoor3Omnibound";
        else if (pack == 4)
            name = "setPicturesToControlsLindmoor3Selvaran";
        else if (pack == 5)
            name = "setPicturesToControlsLindmoor3Brightfen";
        else if (isCorvanePack(edition, pack))
            name = pack == 11 ? "setPicturesToControlsLindmoor3CorvaneAllPopup"
                              : "setPicturesToControlsLindmoor3Corvane";
        else
            name = "setPicturesToControlsLindmoor3";
        break;
    case 11: name = "setPicturesToControlsHarrowgate"; break;
    case 12: name = "setPicturesToControlsBrambleton"; break;
    case 13: name = "setPicturesToControlsDunmore"; break;
    case 14: name = "setPicturesToControlsKelverin"; break;
    case 15: name = "setPicturesToControlsAuralis"; break;
    case 16: name = "setPicturesToControlsPellucid"; break;
    case 17: name = "setPicturesToControlsTradewell"; break;
    case 18: name = "setPicturesToControlsColdharbour"; break;
    case 19: name = pack == 5 ? "setPicturesToControlsWordhavenBrightfen" : "setPicturesToControlsWordhaven"; break;
    case 20: name = "setPicturesToControlsLarkspur"; break;
    case 21: name = "setPicturesToControlsRidgeway"; break;
    case 22: name = "setPicturesToControlsRizodEvazidar"; break;
    case 23: name = "setPicturesToControlsoakridge3"; break;
    case 24: name = "setPicturesToControlsVelmora"; break;
    case 25: name = "setPicturesToControlsStrandway1024"; break;
    case 26: name = "SetPicturesToControlsFullmoor"; break;
    case 27: name = "setPicturesToControlsSkyhold"; break;
    case 28: name = "setPicturesToControlsLindmoor3CorvaneAllPopup"; break;
    case 29: name = "setPicturesToControlsDrillmark"; break;
    case 30: name = "setPicturesToControlsCargowen"; break;
    case 31: name = "setPicturesToControlsGainsford"; break;
    default: break;
    }
    return name ? QString::fromLatin1(name) : QString();
}

bool hasOwnTable(const QString& procedure)
{
    return procedure == u"setPicturesToControlsLindmoor3";
}

LayoutTable layoutTable(const QString& procedure)
{
    if (procedure == u"setPicturesToControlsLindmoor3")
        return lindmoor3();
    for (const LayoutFamily& f : layoutFamilies()) {
        if (f.procedure != procedure)
            continue;
        LayoutTable t;
        t.procedure = procedure;
        t.style = f.style;
        if (f.window == kStartScreen) {
            const bool edition5 = procedure.startsWith(u"setPicturesToControlsStrandway")
                                  && !procedure.endsWith(u"1024");
            t.background = edition5 ? QStringLiteral("FirstPage_main") : QStringLiteral("FirstPage_Background");
            t.placement = edition5 ? BackgroundPlacement::AlwaysOnImage : BackgroundPlacement::ByOption;
        } else if (f.window == kPage) {
            t.background = QStringLiteral("Mainform_BackGround");
        } else {
            t.background = QStringLiteral("MainForm_Tools_MediaPlayer_Background");
            t.placement = BackgroundPlacement::OnWindow;
            t.sizeWindowToPicture = false;
        }
        return t;
    }
    return LayoutTable{};
}

QString makerWebAddress()
{
    return Module1::MakerWebAddress();
}

} // namespace Skins
