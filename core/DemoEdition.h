#pragma once
// The demo edition's own words for the start-screen buttons that lead to something the demo does
// not carry (a disc of its own, an update server, a part no pack of the demo has). A real
// installation never says them: its buttons behave as the edition's start screen says.
#include <QString>

namespace Module1 {

/// True when the installation is the demo edition: its machine-wide settings (beside the program)
/// hold "Demo" = "True" under "SoftWare\QuendaDemo". The learner's own settings cannot say so.
bool IsDemoInstallation();

/// Tells the learner that what they pressed is not part of the demo: in a balloon beside the
/// start-screen button just pressed, which leaves the start screen free; in a message box with OK
/// when no start screen shows one.
void ShowNotInDemo(const QString& sentence);

} // namespace Module1
