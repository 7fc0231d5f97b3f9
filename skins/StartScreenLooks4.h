#pragma once
// The extended (1024-pixel) start-screen looks of editions 22, 26, 27, 29, 30 and 31 and their two
// older looks that no edition chooses.
#include "skins/LayoutEngine.h"

#include <QString>

namespace Skins {

/// The look's table; an empty table (empty procedure) for a look this file does not hold.
LayoutTable startScreenTable4(const QString& procedure);
bool hasStartScreenTable4(const QString& procedure);

} // namespace Skins
