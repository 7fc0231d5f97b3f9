#include "core/Services.h"
#include "core/ResourcePictures.h"

#include <QApplication>
#include <QMessageBox>

namespace Services {
namespace {

Hooks standIns()
{
    Hooks h;
    h.showFormSelectBook = [] {};
    h.loadVoiceCommandForm = []() -> QWidget* { return nullptr; };
    h.loadCharTables = [] {};
    h.plainMessageBox = [](const QString& text) {
        if (qobject_cast<QApplication*>(QCoreApplication::instance()))
            QMessageBox::information(nullptr, QCoreApplication::applicationName(), text);
    };
    h.showFormBackup = [](QWidget*) {};
    h.showFormRestore = [](QWidget*) {};
    h.speechEngineList = [] { return QStringList(); };
    h.speechTrainingWizard = [](QWidget*, const QString&, const QString&) {};
    h.setVoiceCommand = [](const QString&, int, bool) {};
    h.unloadVoiceCommandForm = [] {};
    h.loadResString = [](int number) { return Module1::LoadResString(number); };
    h.locateMediaDisc = [](int16_t) -> int16_t { return 0; };
    h.voiceCommandPhrase = [] { return QString(); };
    h.setVoiceCommandPhrase = [](const QString&) {};
    h.voiceCharacterStop = [] {};
    h.voiceCharacterSpeak = [](const QString&) {};
    for (std::function<void()>* f :
         {&h.showFormMain, &h.showFormUser, &h.showFormUserAccount, &h.showFormAbout, &h.showFormHelp,
          &h.showFormHelpMovie, &h.showFormProducts, &h.showFormQuiz, &h.showFormUpdate,
          &h.showFormCDPath, &h.showFormPacker, &h.showFormVoiceCommand,
          &h.loadFormInternet, &h.loadFormPopUp})
        *f = [] {};
    h.wordExists = [](const QString&) { return false; };
    return h;
}

Hooks g_hooks = standIns();

} // namespace

Hooks& hooks()
{
    return g_hooks;
}

void resetHooks()
{
    g_hooks = standIns();
}

} // namespace Services
