#pragma once
// What start-up and the core call in other subsystems. Each hook starts as a stand-in that does
// nothing visible; the subsystem that provides the service installs the real one when the program
// is put together (app/main.cpp), and tests may install fakes. resetHooks() brings back the stand-ins.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

class QWidget;

namespace Services {

struct Hooks {
    /// Shows the start screen of the running edition without waiting for it.
    std::function<void()> showFormSelectBook;
    /// Loads the voice-command window without showing it; returns it (or nullptr).
    std::function<QWidget*()> loadVoiceCommandForm;
    /// Loads the glyph tables of the Farsi shaper.
    std::function<void()> loadCharTables;
    /// A plain message box with an OK button; returns when it is closed.
    std::function<void(const QString& text)> plainMessageBox;

    // --- settings window ---
    /// Shows the learner's backup window modally over the owner.
    std::function<void(QWidget* owner)> showFormBackup;
    /// Shows the learner's restore window modally over the owner.
    std::function<void(QWidget* owner)> showFormRestore;
    /// The descriptions of the installed speech recogniser models, one per model.
    std::function<QStringList()> speechEngineList;
    /// Opens the recogniser's "UserTraining" or "MicTraining" wizard over the owner.
    std::function<void(QWidget* owner, const QString& engine, const QString& wizard)> speechTrainingWizard;
    /// Registers a window's "/"-separated spoken command words under its window number.
    std::function<void(const QString& words, int windowNumber, bool enabled)> setVoiceCommand;
    /// Unloads the voice-command window when it is loaded.
    std::function<void()> unloadVoiceCommandForm;

    // --- content store ---
    /// String-table entry of the edition's resource library by number; empty when there is none.
    std::function<QString(int number)> loadResString;
    /// Makes MediaFolder point at the content (0 found, 1 found after asking, 2 cancelled).
    std::function<int16_t(int16_t mode)> locateMediaDisc;

    // --- picture button and voice-command window ---
    /// Voice-command window: the phrase its label shows, and setting it.
    std::function<QString()> voiceCommandPhrase;
    std::function<void(const QString& phrase)> setVoiceCommandPhrase;
    /// Voice-command window: its character stops talking / speaks a text.
    std::function<void()> voiceCharacterStop;
    std::function<void(const QString& text)> voiceCharacterSpeak;

    // --- windows the start screen and the book openers open ---
    /// The page window, modeless: it reads the current-book state and opens the book's first page.
    std::function<void()> showFormMain;
    /// The learner windows, modal: the user list, and the account login of AccountLoginMode.
    std::function<void()> showFormUser;
    std::function<void()> showFormUserAccount;
    /// Modal windows of the start-screen actions: credits, help picture (HelpPictureName), tutorial
    /// movie (MovieFile), products, placement test, update, media path, packing tool.
    std::function<void()> showFormAbout;
    std::function<void()> showFormHelp;
    std::function<void()> showFormHelpMovie;
    std::function<void()> showFormProducts;
    std::function<void()> showFormQuiz;
    std::function<void()> showFormUpdate;
    std::function<void()> showFormCDPath;
    std::function<void()> showFormPacker;
    /// The voice-command window, modeless.
    std::function<void()> showFormVoiceCommand;
    /// Loaded without being shown: the start-up web page (it decides itself whether to show a page)
    /// and the page window's popup menus.
    std::function<void()> loadFormInternet;
    std::function<void()> loadFormPopUp;
};

Hooks& hooks();
void resetHooks();

} // namespace Services
