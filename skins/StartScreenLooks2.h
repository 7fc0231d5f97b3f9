#pragma once
// The start-screen looks of the single-series editions (3, 7, 12, 15, 20, 21, 23, 25).
#include "skins/LayoutEngine.h"

#include <QString>

namespace Skins {

/// The look's table; an empty table (empty procedure) for a look this file does not hold.
LayoutTable startScreenTable2(const QString& procedure);
bool hasStartScreenTable2(const QString& procedure);

} // namespace Skins
