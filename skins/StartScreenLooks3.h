#pragma once
// The start-screen looks in arrangements of their own (editions 2 and 9's eight books) and the
// three Corvane looks of edition 10.
#include "skins/LayoutEngine.h"

#include <QString>

namespace Skins {

/// The look's table; an empty table (empty procedure) for a look this file does not hold.
LayoutTable startScreenTable3(const QString& procedure);
bool hasStartScreenTable3(const QString& procedure);

} // namespace Skins
