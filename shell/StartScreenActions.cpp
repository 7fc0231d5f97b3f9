/*
 * Carries out the start screen's actions that are not books. performAction maps each action to one
 * step: a window of the shell, a hook in Services, a web address or the exit. What a window needs
 * to know travels through ProgramState, so it is written before the window opens. Leaving the
 * program and opening addresses each pass their checks in a fixed order.
 */
#include "shell/StartScreenActions.h"
#include "shell/BookOpeners.h"
#include "shell/FormAbout.h"
#include "shell/FormHelp.h"
#include "shell/FormProducts.h"

#include "controls/InternetNavigator1.h"
#include "core/DemoEdition.h"
#include "core/ErrorReport.h"
#include "core/windows/FormSettings.h"
#include "core/windows/MessageForm.h"
#include "core/Options.h"
#include "core/ProgramState.h"
#include "core/ResourcePictures.h"
#include "core/Services.h"
#include "core/Shutdown.h"
#include "core/SystemServices.h"
#include "skins/LayoutFamilies.h"
#include "platform/Registry.h"

#include <QUrl>
#include <QWidget>

namespace Shell {

void ChooseLearner()
{
    ProgramState& s = programState();
    // The login mode is the installation's choice: the machine-wide value of the program's key.
    const std::optional<QString> login = Platform::registry().value(
        Platform::RegRoot::Machine, Lock::ProgramKeyName(s.EditionNumber), QStringLiteral("AccountLoginMode"));
    // The stored value can only switch the mode on. A missing value, or one other than True,
    // leaves AccountLoginMode as it was.
    if (login && login->trimmed().compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0)
        s.AccountLoginMode = true;
    if (s.AccountLoginMode)
        Services::hooks().showFormUserAccount();
    else
        Services::hooks().showFormUser();
}

bool NavigateToURL(const QString& address)
{
    // The start screen's web actions go to web sites only, never to local documents.
    const QUrl url = InternetNavigator1::checkedTarget(address);
    // The scheme is taken from the checked URL, and that same URL is opened below, not the text
    // passed in.
    const QString scheme = url.scheme().toLower();
    if (scheme != u"http" && scheme != u"https") {
        Module1::ReportError(QStringLiteral("Only web addresses (http, https) are opened: ") + address,
                             QStringLiteral("NavigateToURL"));
        return false;
    }
    return InternetNavigator1().NavigateToURL(url.toString());
}

QString brandWebAddress()
{
    return QStringLiteral("https://brightfen.example.org/");
}

QString creditLine()
{
    return QStringLiteral("Quenda - made by the Quenda developers, telephone +1 555 0100");
}

// exec() returns only when the window is closed, so the settings object can live on the stack and
// is gone before its parent.
void ShowSettings(QWidget* startScreen)
{
    FormSettings settings(startScreen);
    settings.exec();
}

void ExitSequence(const QString& asked)
{
    ProgramState& s = programState();
    // The question falls back in steps: the caller's text, then the resource string, then the
    // English sentence, so the box is never empty.
    QString question = asked.isEmpty() ? Module1::LoadResString(s.RadarivaOffset + 147) : asked;
    if (question.isEmpty())
        question = QStringLiteral("Are you sure you want to exit?");
    // Only the answer 1 goes on. Everything after it is ordered: unsaved work can still cancel the
    // exit, so the screen resolution is restored only after that.
    if (Module1::ShowMessageForm(question, -3355, false, 0, QString()) != 1)
        return;
    // Answers that still cannot be saved: she may stay, and nothing is lost.
    if (!Services::hooks().keepUnsavedWork(true))
        return;
    Module2::RestoreResolution();
    // The library is freed, the media fonts removed and the process ended in one place.
    Module1::EndProgram();
}

void performAction(Action action, QWidget* startScreen)
{
    ProgramState& s = programState();
    Services::Hooks& h = Services::hooks();
    switch (action) {
    case Action::None:
        break;
    case Action::Credits:
        ShowFormAbout(startScreen);
        break;
    case Action::HelpPicture:
        // Both help actions open the same window and differ only in this name, so it must be set
        // first.
        s.HelpPictureName = QStringLiteral("Documnet");
        ShowFormHelp(startScreen);
        break;
    case Action::ProductsPicture:
        s.HelpPictureName = QStringLiteral("Products");
        ShowFormHelp(startScreen);
        break;
    case Action::TutorialMovie:
        h.showFormHelpMovie();
        break;
    case Action::WebSite:
        NavigateToURL(Skins::makerWebAddress());
        break;
    case Action::BrandWebSite:
        NavigateToURL(brandWebAddress());
        break;
    case Action::Products:
        ShowFormProducts(startScreen);
        break;
    case Action::Minimize:
        // Adding the flag to the present state keeps a maximized window maximized for when it is
        // restored. The launcher menus pass no start screen, hence the test.
        if (startScreen)
            startScreen->setWindowState(startScreen->windowState() | Qt::WindowMinimized);
        break;
    case Action::Exit:
        ExitSequence();
        break;
    case Action::Learner:
        ChooseLearner();
        break;
    case Action::PlacementTest:
        h.showFormQuiz();
        break;
    case Action::Update:
        h.showFormUpdate();
        break;
    case Action::Settings:
        ShowSettings(startScreen);
        break;
    case Action::GrammarProgram:
        RunGrammarProgram();
        break;
    case Action::Calendar:
        // The button has no action; in the demo a press that does nothing would look broken.
        if (Module1::IsDemoInstallation())
            Module1::ShowNotInDemo(QStringLiteral("The calendar is not part of this demo."));
        break;
    case Action::PackLevel:
        if (Module1::IsDemoInstallation())
            Module1::ShowNotInDemo(QStringLiteral("The Wordhaven levels do not open from this pack of the demo."));
        break;
    }
}

} // namespace Shell
