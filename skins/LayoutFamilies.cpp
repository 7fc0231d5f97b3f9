/*
 * Maps the running edition and pack to the name of a look, and a window and look name to the table
 * that dresses the window. One function picks the start screen's look and another the page
 * window's; layoutTable then takes such a name and returns either the start screen's full table or
 * one built from the matching family row, with a background alone. The look's name is the only
 * link between these steps, so a name returned by a chooser must be spelled exactly as in the
 * family list, capitals included. The list is built once and shared.
 */
#include "skins/LayoutFamilies.h"
#include "core/EditionCatalogue.h"
#include "core/EditionTable.h"
#include "platform/StartCode.h"
#include "skins/MoviePlayerLooks.h"
#include "skins/StartScreenLooks.h"

namespace Skins {
namespace {

// Must equal the window names in kFamilies. In layoutTable a matching row whose window is neither
// of these two is dressed as a player.
const QString kStartScreen = QStringLiteral("FormSelectBook");
const QString kPage = QStringLiteral("FormMain");

// Plain literals keep the table constant data; layoutFamilies() turns them into QString, reading
// them as Latin-1.
struct FamilyRow {
    const char* window;
    const char* procedure;
    LayoutStyle style;
    // Information for callers only: layoutTable ignores it, so a look marked false still gets a
    // table when asked for by name.
    bool reachable;
};

// Window and procedure together are the key, since the page window and both players use the same
// three procedure names. The lookup stops at the first match, so a second row with the same pair
// would have no effect.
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
    // Built on the first call and kept until the program ends, so callers may hold on to the
    // reference. The order is that of kFamilies.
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
    // Both choosers below ask through this function, so the start screen and the page window agree
    // on what a Corvane pack is.
    return Module1::IsCorvanePack(edition, pack);
}

QUENDA_START_CODE QString startScreenLayoutName(int32_t edition, int16_t pack, bool hasOakridgeBitmap)
{
    // Stays null for an edition without a case, which becomes the empty string at the end. The
    // pack matters only for editions 5, 10 and 19, the bitmap flag only for edition 9.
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
        // Packs 10, 4 and 5 have looks of their own; the Corvane packs come next, with pack 11
        // split off. So pack 7 gives the Lindmoor3Corvane look, pack 11 the CorvaneAllPopup one,
        // and pack 3 falls through to plain Lindmoor3.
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
    // The same look as edition 10 with pack 11, here whatever the pack.
    case 28: name = "setPicturesToControlsLindmoor3CorvaneAllPopup"; break;
    case 29: name = "setPicturesToControlsDrillmark"; break;
    case 30: name = "setPicturesToControlsCargowen"; break;
    case 31: name = "setPicturesToControlsGainsford"; break;
    default: break;
    }
    return name ? QString::fromLatin1(name) : QString();
}

QString pageWindowLayoutName(int32_t edition, int16_t pack, bool flashPageButtons)
{
    // Tested first because it overrides the edition ranges below: edition 24 with pack 5 takes the
    // BF look when flashPageButtons is set, and the Corvane look when it is not.
    if (pack == 5 && flashPageButtons)
        return QStringLiteral("setPicturesToControlsBF");
    // Edition 28 lies in neither range, so it gets this look only if isCorvanePack accepts it.
    if (isCorvanePack(edition, pack) || (edition >= 22 && edition <= 27) || (edition >= 29 && edition <= 31))
        return QStringLiteral("SetPicturesToControlsCorvane");
    return QStringLiteral("SetPicturesToControls");
}

bool hasOwnTable(const QString& procedure)
{
    // The same test layoutTable makes before it falls back to a family row. No window is passed,
    // so the answer concerns start-screen looks only.
    return hasStartScreenTable(procedure);
}

LayoutTable layoutTable(const QString& window, const QString& procedure)
{
    // A full table wins over the family row, which would give the background alone.
    if (window == kStartScreen && hasStartScreenTable(procedure))
        return startScreenTable(procedure);
    for (const LayoutFamily& f : layoutFamilies()) {
        // The comparison is case-sensitive: "setPicturesToControls" and "SetPicturesToControls"
        // are different looks.
        if (f.window != window || f.procedure != procedure)
            continue;
        // Members and rules stay empty, which is what limits this table to a background.
        LayoutTable t;
        t.procedure = procedure;
        t.style = f.style;
        if (f.window == kStartScreen) {
            // The prefix also matches setPicturesToControlsStrandway1024, the look of edition 25,
            // so the suffix test keeps that one on the common background. Strandway and
            // StrandwayBrightfen remain.
            const bool edition5 = procedure.startsWith(u"setPicturesToControlsStrandway")
                                  && !procedure.endsWith(u"1024");
            t.background = edition5 ? QStringLiteral("FirstPage_main") : QStringLiteral("FirstPage_Background");
            t.placement = edition5 ? BackgroundPlacement::AlwaysOnImage : BackgroundPlacement::ByOption;
        } else if (f.window == kPage) {
            // Placement and window sizing keep their defaults: ByOption, and the window sized to
            // its picture.
            t.background = QStringLiteral("Mainform_BackGround");
        } else {
            // The players dress themselves from their own steps; the table gives their background.
            t.background = playerLook(window, procedure).background;
            t.placement = BackgroundPlacement::OnWindow;
            // On by default, so it has to be cleared for the players.
            t.sizeWindowToPicture = false;
        }
        return t;
    }
    // An unknown pair is recognised by its empty procedure, not by its style, which defaults to
    // Classic.
    return LayoutTable{};
}

QString makerWebAddress()
{
    // The address is held by Module1; change it there.
    return Module1::MakerWebAddress();
}

} // namespace Skins
