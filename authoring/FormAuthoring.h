#pragma once
// Page authoring's windows: the design toolbox on the page window, the editor protocol that opens
// an object's editor and writes its result back, the placing of a new object, the properties
// window and the record grid. install() puts them behind the page window's authoring hooks.
//
// Services that other subsystems supply later (the editor dialogs, the spell checker, the sound
// script menu, the compare-voice window, the MP3 length of a sound) are hooks here: each starts as
// a stand-in that does nothing visible; tests install fakes.
#include "authoring/PageAuthoring.h"

#include <QDialog>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QString>
#include <functional>

class FormMain;
class QCheckBox;
class QLabel;
class QLineEdit;
class QKeyEvent;
class QPushButton;
class QRadioButton;
class QTableWidget;
class QWidget;
class TabButton;

namespace Authoring {

/// An editor dialog: works on exchange (ExchangeObject) with its Tag ("OLD" or "New") and the
/// keys of the press; OK writes the fields back, Delete sets Lock, Cancel leaves it.
using EditorDialog = std::function<void(PageObjectRecord& exchange, const QString& tag, int shift)>;

struct UiHooks {
    /// The plain system message box with Yes and No; true for Yes. No is the default: Enter and
    /// Esc answer No.
    std::function<bool(const QString& text)> askYesNo;
    /// The plain system message box with OK.
    std::function<void(const QString& text)> message;
    /// mCommonDialog.ShowColorDialog seeded with colour; true with the chosen colour.
    std::function<bool(int32_t& colour)> chooseColor;
    /// mCommonDialog.ShowFontDialog seeded with the font; true with the chosen font.
    std::function<bool(PageObjectFont& font)> chooseFont;
    /// frmSpellIt over the items: corrected texts written into them and ticked.
    std::function<void(QList<SpellItem>& items)> spellCheck;
    /// The learner's sound-script menu over script line index at the page window point.
    std::function<void(int index, QPoint at)> soundScriptMenu;
    /// FormCompareVoice on a sound (CurrentSoundName).
    std::function<void(const QString& soundName)> compareVoice;
    /// The MP3 length of a line's sound divided by its player length (1 while MP3 positions are not
    /// scaled); nothing when it cannot be opened. The page player measures it.
    Mp3Factor mp3Factor;
};

UiHooks& ui();
/// Back to the stand-ins (tests), the editor dialogs too.
void resetUi();

/// The editor dialog of a name ("FormText", "FormSound", ...). Until a dialog is registered its
/// stand-in works as Cancel (for a "New" object: closed with nothing typed, so nothing is made).
void registerEditorDialog(const QString& name, EditorDialog dialog);
EditorDialog editorDialog(const QString& name);
/// The dialog name of an object type on the editing road; empty for types without an editor.
QString editorDialogName(int type);

/// Shared state of authoring in the page window that lives for the run.
struct AuthoringState {
    int16_t NewLinkAssociate = -1;
    int SoundLinkDefaultWidth = 0;
    int SoundLinkDefaultHeight = 0;
    int ActiveToolIndex = 0;
    QString readOnlyNoticePage; ///< the page whose author was told that only Save stores
};
AuthoringState& state();

/// Installs the page window's authoring hooks (the real ones replace the stand-ins).
void install();

/// The page window authoring works on (the one attached last).
FormMain* pageWindow();

// --- the page window's authoring operations ---------------------------------------------------

int16_t EditPageObject(FormMain& f, int index, int x, int y, int shift);
void InsertPageObjectAtPoint(FormMain& f, int x, int y, int shift);
void ObjectReSize(FormMain& f, int direction, int x, int y, int id);
void addNewObjectVertical(FormMain& f);
void addNewObjectHorizental(FormMain& f, int x, int y, bool horizontal);
void addNewObjectHorizentalLeft(FormMain& f, int x, int y, bool horizontal);
class FormProperties;
/// FormMain.ChangeProperties over the page shown, the current object from the Tag of the properties
/// window that asks (the loaded one when none is named; an empty Tag gives 0).
void ChangeProperties(FormMain& f, int option, int32_t val1, const QString& val2,
                      FormProperties* from = nullptr);
void CmdControlProps_Click(FormMain& f);
/// Where the record grid first stands: below the page window (frame geometry `page`) where the
/// screen has room, else beside it, else at the screen's foot but never over the page's caption.
QPoint recordGridPlace(const QRect& page, const QSize& grid, const QRect& screen);
/// Where the design toolbox first stands (screen coordinates, at `top`): right or left of the first
/// of `besides` with room for it on the screen, else at the screen's right edge.
QPoint toolboxPlace(const QList<QRect>& besides, const QSize& toolbox, const QRect& screen, int top);
/// The repaint of the page window after a change.
void repaint(FormMain& f);

// --- the design toolbox and the page-file controls ------------------------------------------------

class DesignTools : public QObject {
    Q_OBJECT
public:
    explicit DesignTools(FormMain* form);

    QWidget* Picture1 = nullptr; ///< the movable toolbox panel
    QMap<int, QPushButton*> CmdObject;
    QPushButton* CmdSpell = nullptr;
    QPushButton* CmdCheckCheckBoxes = nullptr;
    QPushButton* CmdConvertTextToTextbox = nullptr;
    QPushButton* CmdCheckLinkedScripts = nullptr;
    QPushButton* CmdLinkedScriptGoftari = nullptr;
    QPushButton* Command4 = nullptr;

    /// Shows the toolbox and the page-file controls by the mode (the page window's load).
    void attach();

    void CmdObject_Click(int Index);
    void ButtonTools_Click(int Index);
    void CmdSave_Click();
    void CheckReadonly_Click();
    void CheckInfo_Click();
    void CmdDelExtraControls_Click();
    void CmdCheckCheckBoxes_Click();
    void CmdConvertTextToTextbox_Click();
    void CmdSpell_Click();
    void CmdCheckLinkedScripts_Click();
    void CmdLinkedScriptGoftari_Click();
    void Command4_Click();
    /// Design keys: F8, F9, F10 and Ctrl+S; true when the key was used.
    bool KeyDown(int KeyCode, int Shift);
    /// A page was loaded: the "ReadOnly" box follows the author files, the properties window goes.
    void pageChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    /// Asks to remove the read-only mark; true when it was removed.
    bool askRemoveReadOnly();
    void linkedScripts(bool second);
    FormMain* m_form;
    /// Puts the toolbox beside the page the first time the page window shows it.
    void placeToolbox();
    /// The authors' button column (Prev, Next, Check answer, Save, Props, Del Cav) beside the
    /// page area when the window has room left of it, instead of over the page's left edge.
    void placeDesignColumn();
    QPoint m_pressPoint;
    bool m_dragging = false;
    bool m_settingReadonly = false;
    bool m_placed = false;
};

/// The toolbox of the page window (nullptr before attach).
DesignTools* designTools();

// --- properties window --------------------------------------------------------------------------

class FormProperties : public QDialog {
    Q_OBJECT
public:
    explicit FormProperties(QWidget* parent = nullptr);

    /// The loaded window, nullptr when none.
    static FormProperties* instance();
    /// Loads the window (once).
    static FormProperties* load();
    /// Unloads the loaded window.
    static void unload();

    QString Tag; ///< the index of the object the window was opened on (modeless roads)
    bool modal = false;
    /// On the modal road: the index of the object the window edits, following compactions of the
    /// page (-1 once that object went).
    int modalIndex = -1;

    TabButton* TabButton1 = nullptr;
    QWidget* Frame[5] = {};
    QLineEdit* TextBoxLeft = nullptr;
    QLineEdit* TextBoxTop = nullptr;
    QLineEdit* TextBoxWidth = nullptr;
    QLineEdit* TextBoxHeight = nullptr;
    QLineEdit* TextBoxAlignRight = nullptr;
    QLabel* PictureForeColor = nullptr;
    QLabel* PictureBackColor = nullptr;
    QLabel* LabelTest = nullptr;
    QLineEdit* TextBoxPicID = nullptr;
    QRadioButton* OptionAlighnment[3] = {};
    QCheckBox* CheckMultiline = nullptr;
    QCheckBox* CheckInvisible = nullptr;
    QLineEdit* TextShiftScript = nullptr;
    QLineEdit* TextRotateDegree = nullptr;
    QLineEdit* TextShiftScriptGoftari = nullptr;
    QMap<int, QPushButton*> CmdChangeProp;
    int32_t foreColor = 0, backColor = 0;
    PageObjectFont sampleFont;

    void RefreshBoxes();
    void TabButton1_TabClick(int TabNumber);
    void CmdOk_Click();
    void CmdCancel_Click();
    void CmdDelete_Click();
    void CmdDeleteObjects_Click();
    void CmdChooseForeColor_Click();
    void CmdChooseBackColor_Click();
    void CmdChooseFont_Click();
    void PictureForeColor_Click();
    void PictureBackColor_Click();
    void CmdChangeProp_Click(int Index);
    /// The index in Tag (modal road: modalIndex) follows the objects after a compaction; the
    /// modeless window closes when its object went.
    void followCompaction(const QList<PageObjectRecord>& before);

protected:
    /// Esc and Enter do nothing here: the window has no keys of its own.
    void keyPressEvent(QKeyEvent* event) override;
    /// Clicks on the colour samples.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    int shownTab = 4; ///< the tab whose frame shows
};

// --- record grid window -------------------------------------------------------------------------

class FormControlProps : public QWidget {
    Q_OBJECT
public:
    explicit FormControlProps(QWidget* parent = nullptr);
    static FormControlProps* instance();
    static FormControlProps* load();

    QTableWidget* MSFlexGrid1 = nullptr;
    QPushButton* Command1 = nullptr;

    /// Fills the grid from the objects (rows = objects + 2).
    void fill(const QList<PageObjectRecord>& objects);
    void MSFlexGrid1_DblClick();
    void MSFlexGrid1_MouseDown(int Button);
    void Command1_Click();

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace Authoring
