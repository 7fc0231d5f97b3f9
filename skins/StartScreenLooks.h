#pragma once
// The tables of the start screen's looks that are built, by the look's name.
#include "skins/LayoutEngine.h"

#include <QString>

namespace Skins {

/// Whether the start-screen look has a table of its own.
bool hasStartScreenTable(const QString& procedure);

/// The start-screen look's table; an empty table for a look without one.
LayoutTable startScreenTable(const QString& procedure);

/// The partner firm's web address (the edition-10 pack-4 web-site button).
QString partnerWebAddress();

} // namespace Skins
