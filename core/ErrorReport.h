#pragma once
#include <QString>

namespace Module1 {

/// The program's error convention: with DebugMode set the description is shown in a message box
/// (prefixed by the procedure's name when one is given); otherwise nothing is shown.
void ReportError(const QString& description, const QString& procedure = QString());

/// Shows a trace location text only when DebugMode and TraceMode are both set.
void ShowTrace(const QString& location);

} // namespace Module1
