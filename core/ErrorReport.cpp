/*
 * Turns error and trace texts into plain message boxes, depending on debug flags read at each
 * call.
 */
#include "core/ErrorReport.h"
#include "core/ProgramState.h"
#include "core/Services.h"

namespace Module1 {

void ReportError(const QString& description, const QString& procedure)
{
    if (!programState().DebugMode)
        return;
    // Procedure "Load" with description "failed" gives the text "Load failed".
    Services::hooks().plainMessageBox(procedure.isEmpty() ? description
                                                          : procedure + u' ' + description);
}

void ShowTrace(const QString& location)
{
    const ProgramState& s = programState();
    if (s.DebugMode && s.TraceMode)
        Services::hooks().plainMessageBox(location);
}

} // namespace Module1
