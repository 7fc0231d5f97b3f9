#pragma once
// The start-screen actions that the book openers perform by button index. Each is one small step;
// the windows they open belong to other subsystems and are reached through core/Services.h.
#include <QString>

class QWidget;

namespace Shell {

enum class Action {
    None,
    Credits,
    HelpPicture,   ///< the book help "Documnet"
    ProductsPicture, ///< the help picture "Products", a product list
    TutorialMovie,
    WebSite,       ///< the maker's web site
    BrandWebSite,  ///< the web site of the pack's publisher
    Products,
    Minimize,
    Exit,
    Learner,
    PlacementTest,
    Update,
    Settings,
    GrammarProgram,
    Calendar,      ///< no action (the demo edition says it has no calendar)
    PackLevel,     ///< pack 10's series levels: no action (the demo edition says they do not open)
};

/// Performs the action; `startScreen` is the window that minimizes or ends. Book actions are the
/// openers' own and are not handled here.
void performAction(Action action, QWidget* startScreen);

/// The one road to the learner windows: the account login when AccountLoginMode is set, else the
/// user list. Both are modal.
void ChooseLearner();

/// Opens an outside address in the system browser; only http and https addresses are opened.
/// False when the address is refused or cannot be opened (reported in DebugMode).
bool NavigateToURL(const QString& address);

/// The web address of the pack's publisher (pack 5).
QString brandWebAddress();

/// Asks "Are you sure you want to exit?" (or `question` when given) and on yes ends the program
/// through Module1::EndProgram, the one way the program ends. Returns only when the learner said no.
void ExitSequence(const QString& question = QString());

/// The settings window, modal over the start screen.
void ShowSettings(QWidget* startScreen);

/// The maker's one-line credit.
QString creditLine();

} // namespace Shell
