#pragma once
// The hidden window that holds the program's popup menus. It is loaded on first use and stays
// loaded for the run; its menus are popped up by the windows that offer them and never form a menu
// bar. Each subsystem fills the menus it owns and handles their items: the combined pack's launcher
// menus are made here (their items and captions), and the start screen installs what their clicks do.
#include <QMap>
#include <QWidget>
#include <functional>

class QAction;
class QMenu;

class FormPopUp : public QWidget {
    Q_OBJECT
public:
    /// The window of this run, loaded (hidden) on first use.
    static FormPopUp* instance();
    /// Loads the window without showing it (nothing when it is loaded).
    static void load();
    /// Unloads it (tests).
    static void unload();

    // --- the combined pack's launcher menus: items are 1-based control arrays ---
    QMenu* LindmoorIntro = nullptr;
    QMap<int, QAction*> Parts;
    QMenu* HarrowgateforListening = nullptr;
    QMap<int, QAction*> Harrowgate;
    QMenu* LarkspurBook = nullptr;
    QMap<int, QAction*> Larkspur;
    QMenu* WordhavenBook = nullptr;
    QMap<int, QAction*> Wordhaven;
    QMenu* CadenciaVideoTraining = nullptr;
    QMap<int, QAction*> Session;

    // --- the assistant's voice-command menu; the voice-command window handles its items ---
    QMenu* VoiceCommand = nullptr;
    QAction* MicrosoftAgentHide = nullptr;
    QAction* VoiceCommnadCheck = nullptr;
    QAction* PlayVoiceCommand = nullptr;
    QAction* FreeDictation = nullptr;

    // --- the page's sound-script menu: items 1..8 SoundScriptPopup, 9..11 SoundScriptPopupSave ---
    QMenu* mnuSoundScript = nullptr;
    QMenu* mnuSaveMyVoice = nullptr; ///< item 8's sub-menu
    QMap<int, QAction*> SoundScriptPopup;
    QMap<int, QAction*> SoundScriptPopupSave;
    /// The page window installs what an item does (FormMain.PopupMenuEvent with the index).
    static void setSoundScriptHandler(std::function<void(int)> handler);
    void SoundScriptPopup_Click(int Index);
    void SoundScriptPopupSave_Click(int Index);

    // --- the newer movie player's tag-marker menu: items 0..2 ("Play MyVoice", "Play Main Scene",
    // "Delete Tag"); the movie player installs what they do ---
    QMenu* MovieTag = nullptr;
    QMap<int, QAction*> MovieTagItems;
    static void setMovieTagHandler(std::function<void(int)> handler);
    void MovieTag_Click(int Index);

    /// What a launcher item does; the start screen installs these. Indices outside an array's
    /// items do nothing.
    struct LauncherHandlers {
        std::function<void(int)> parts, harrowgate, larkspur, wordhaven, session;
    };
    static void setLauncherHandlers(LauncherHandlers handlers);

    void Parts_Click(int Index);
    void Harrowgate_Click(int Index);
    void Larkspur_Click(int Index);
    void Wordhaven_Click(int Index);
    void Session_Click(int Index);

private:
    explicit FormPopUp(QWidget* parent = nullptr);
    QMenu* makeMenu(const QString& name, const QString& caption, const QStringList& items,
                    QMap<int, QAction*>& array, void (FormPopUp::*click)(int));
};
