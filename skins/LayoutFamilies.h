#pragma once
// Which look each skinned window takes for the running edition and pack, and the looks' tables.
// Looks whose own table is not built yet come back as a table that shows the background alone.
#include "skins/LayoutEngine.h"

#include <QList>
#include <QString>
#include <cstdint>

namespace Skins {

/// One entry of the families of looks.
struct LayoutFamily {
    QString window;    ///< "FormSelectBook", "FormMain", "FormPlayMovieWMP", "FormPlayMovieWMP2"
    QString procedure; ///< the look's name
    LayoutStyle style;
    bool reachable;    ///< false for looks that no edition or pack chooses
};

/// Every look of every skinned window.
const QList<LayoutFamily>& layoutFamilies();

/// Edition 10 packs 6 to 9 and 11.
bool isCorvanePack(int32_t edition, int16_t pack);

/// The start screen's look; `hasOakridgeBitmap` says whether the resource library holds
/// "Oakridge1_UP" (edition 9 only). Empty for an edition without a start screen look.
QString startScreenLayoutName(int32_t edition, int16_t pack, bool hasOakridgeBitmap);

/// The page window's look: the BF look for pack 5 with the strip areas, the Corvane look for the
/// Corvane packs and editions 22 to 27 and 29 to 31, else the standard look.
QString pageWindowLayoutName(int32_t edition, int16_t pack, bool flashPageButtons);

/// The table of a window's look by the window's name and the look's. A look without a table of its
/// own gives that window's background and nothing else; an unknown pair gives an empty table.
LayoutTable layoutTable(const QString& window, const QString& procedure);

/// Whether the start-screen look's table is complete (false for the background-only stand-ins).
bool hasOwnTable(const QString& procedure);

/// The maker's web address: the web-site button's tooltip and the address its action opens.
QString makerWebAddress();

} // namespace Skins
