#pragma once
// What start-up and the core call in other subsystems. Each hook starts as a stand-in that does
// nothing visible; the subsystem that provides the service installs the real one when the program
// is put together (app/main.cpp), and tests may install fakes. resetHooks() brings back the stand-ins.
#include <QString>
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
};

Hooks& hooks();
void resetHooks();

} // namespace Services
