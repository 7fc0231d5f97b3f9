#pragma once
// Where a recognised voice command lands: every window that registers spoken words installs the
// target that carries out the presses of its window id; the newest living target of an id is the
// one pressed. The voice-command table decides which press a phrase means.
#include <QObject>
#include <QString>

#include <functional>

namespace VoiceCommands {

enum class Act {
    Click,          ///< control's click with the index
    LeftPressClick, ///< left-button press (mouse down at 0, 0) on control, then its click
    ValueClick,     ///< Value := 1 on control(index), its click with the index, repaint
    DownClick,      ///< isbuttondown := down on control(index), its click, repaint (text: new tool tip)
    DownOnly,       ///< isbuttondown := down and repaint, no click (text: new tool tip)
    Unload,         ///< close the window
    Call,           ///< a named handler of the window (control), e.g. "CmdSettings_Click"
    SetOption,      ///< option button control(index) chosen, as a click would
    SetCheck,       ///< check box control ticked (down) or cleared
    ToolClick,      ///< the page window's tool button by voice (inserts at once)
    TabClick,       ///< the settings window's tab number index
    Dictation,      ///< free text for the text box control
    TabWord,        ///< "Tab " + caption: the part tab whose caption is text
    PageWord,       ///< "Page " + caption: the page button whose caption is text
    Caption,        ///< a tab of the progress window whose caption is text
    SelectRole,     ///< the role whose name is text
};

struct Action {
    Act act = Act::Click;
    QString control;
    int index = 0;
    bool down = false;
    QString text;
};

struct Target {
    /// Carries out one action.
    std::function<void(const Action&)> act;
    /// Answers "TabCount" (tabs shown) and "TabPage" (the page of the current tab, 1..6).
    std::function<int(const QString& question)> ask;
};

/// Installs owner's target for the window id (replacing owner's earlier one); it goes with owner,
/// and the target of the window of the id opened before it is pressed again.
void installTarget(int formId, QObject* owner, Target target);
/// The living target of the id, or nullptr.
const Target* target(int formId);

} // namespace VoiceCommands
