#pragma once
// The object editor dialogs. Each works on the exchange record it is given with its Tag ("OLD" or
// "New"): Ok writes its fields (EditorDialogModels.h), Cancel and Exit leave the record, Delete
// sets Lock. installEditorDialogs() registers them by name with the editor road.
//
// The skinned family is frameless and modal, keeps out of the task bar, sees every key first and
// is dragged from its background by the 5 ms TimerMove; its pictures come from the resource
// library and are released when it closes.
#include <functional>
#include "authoring/EditorDialogModels.h"
#include "core/VoiceCommandTarget.h"

#include <QDialog>
#include <QMap>
#include <QPointer>

class Button;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTimer;
class QKeyEvent;
class NewHScrollBar;
namespace Audio {
class MMControl;
}

namespace Authoring {

/// Registers every built dialog with the editor road.
void installEditorDialogs();

class SkinnedDialog : public QDialog {
    Q_OBJECT
public:
    SkinnedDialog(const QString& name, PageObjectRecord& exchange, QWidget* parent);
    ~SkinnedDialog() override;

    QString Tag;
    QMap<int, Button*> MyButtons;
    QTimer* TimerMove = nullptr;

    /// Sets the tag, activates and shows the dialog modally.
    int run(const QString& tag);
    bool isNew() const { return Tag.toUpper() == u"NEW"; }
    /// The exchange record the dialog edits.
    PageObjectRecord& exchange() { return m_ex; }
    /// The button elements of an array of the skin ("MyButtons", "MyOptionButtons", ...).
    QMap<int, Button*> buttonArray(const QString& array) const { return m_arrays.value(array); }
    /// Closes without writing.
    void closeWindow();
    /// Sets Lock and closes.
    void deleteObject();
    /// The drag state: press point in the window (x 0: not dragging).
    QPoint pressPoint() const { return QPoint(m_pressX, m_pressY); }
    void TimerMove_Timer();

protected:
    /// SetPicturesToControls: background and buttons of the skin.
    void SetPicturesToControls();
    /// Shows the window's refusal of an Ok; the dialog stays open.
    void refuse(const QString& problem);
    virtual void Form_Activate() {}
    /// A key seen before the control that has the focus; true when it was used.
    virtual bool previewKey(QObject* target, int key, Qt::KeyboardModifiers modifiers);
    /// The keys of the text dialogs: Enter on the text accepts (Ctrl+Enter in design mode), Ctrl+A
    /// on it selects all; in design mode Shift+Enter accepts, Esc closes and Shift+Delete removes.
    bool textDialogKey(bool onText, int key, Qt::KeyboardModifiers modifiers, const std::function<void()>& accept,
                       const std::function<void()>& selectAll);
    virtual void MyButtons_Click(int) {}
    /// Registers the dialog's spoken words and installs the target that presses its buttons.
    void registerVoice();
    /// Carries out one spoken press on the dialog's button arrays (or its free text).
    void voiceAction(const VoiceCommands::Action& a);

    bool eventFilter(QObject* watched, QEvent* event) override;
    /// Keys that reach the window itself: its own keys, and none of QDialog's (Esc closing it,
    /// Enter pressing a button).
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void done(int r) override;
    /// The last word when the window closes (after Ok, Cancel or any other way).
    virtual void Form_Unload() {}

    QString m_name;
    PageObjectRecord& m_ex;

private:
    QMap<QString, QMap<int, Button*>> m_arrays;
    int m_pressX = 0, m_pressY = 0;
    bool m_closing = false;
};

/// FormText: texts (type 2), and every new text and text box.
class FormText : public SkinnedDialog {
    Q_OBJECT
public:
    FormText(PageObjectRecord& exchange, QWidget* parent = nullptr);
    QPlainTextEdit* Text1 = nullptr;
    QLabel* Label1 = nullptr;
    QPushButton* CmdConvertToTextBox = nullptr;
    QComboBox* Combo1 = nullptr;
    TextSample sample;
    void MyButtons_Click(int Index) override;
    void CmdConvertToTextBox_Click();
    void ok(bool convert = false);

protected:
    void Form_Activate() override;
    bool previewKey(QObject* target, int key, Qt::KeyboardModifiers modifiers) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void Form_Unload() override;
};

/// FormTextBox: exercise text boxes (type 18).
class FormTextBox : public SkinnedDialog {
    Q_OBJECT
public:
    FormTextBox(PageObjectRecord& exchange, QWidget* parent = nullptr);
    QPlainTextEdit* Text1 = nullptr; ///< takes line breaks in design mode

    QLineEdit* Text2 = nullptr;
    QCheckBox* CheckMultiline = nullptr;
    QLabel* Label1 = nullptr;
    QPushButton* CmdConvertToText = nullptr;
    TextSample sample;
    void MyButtons_Click(int Index) override;
    void ok(bool convert = false);

protected:
    void Form_Activate() override;
    bool previewKey(QObject* target, int key, Qt::KeyboardModifiers modifiers) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void Form_Unload() override;
};

/// FormMemo: notes shown as an icon (type 3).
class FormMemo : public SkinnedDialog {
    Q_OBJECT
public:
    FormMemo(PageObjectRecord& exchange, QWidget* parent = nullptr);
    QPlainTextEdit* Text1 = nullptr;
    QMap<int, Button*> ButtonMyIcon;
    QPushButton* CmdOK = nullptr;
    QPushButton* CmdCancel = nullptr;
    QPushButton* CmdDelete = nullptr;
    MemoModel model;
    void MyButtons_Click(int Index) override;
    void ButtonMyIcon_Click(int Index);

protected:
    void Form_Activate() override;
    bool previewKey(QObject* target, int key, Qt::KeyboardModifiers modifiers) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    void Form_Unload() override;

private:
    void store(bool blankDeletes);
    void cancel();
    bool m_accepted = false;
};

/// FormCheck: check marks (type 4).
class FormCheck : public SkinnedDialog {
    Q_OBJECT
public:
    FormCheck(PageObjectRecord& exchange, QWidget* parent = nullptr);
    QList<QLabel*> Signs;
    QLabel* SignsSample = nullptr;
    CheckMarkModel model;
    int pointed = -1;
    void MyButtons_Click(int Index) override;
    void MyOptionButtons_Click(int Index);
    void MyCheckButton_Click();
    void Signs_Click(int Index);
    void RemovemouseMoveSelection();
    void DisableBackcolorButton(bool disable);

protected:
    void Form_Activate() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    /// The pointer over the window's own background clears the pointed-at sign.
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void showSample();
};

/// FormCheckBox: exercise check boxes (type 19), and new groups of them.
class FormCheckBox : public SkinnedDialog {
    Q_OBJECT
public:
    FormCheckBox(PageObjectRecord& exchange, QWidget* parent = nullptr, std::function<int()> digit = {});
    QLineEdit* TextGroupName = nullptr;
    QComboBox* ComboTotalQuestion = nullptr;
    QComboBox* ComboCheckboxSize = nullptr;
    QLabel* PictureCheckBoxSize = nullptr;
    QLineEdit* TextIndent = nullptr;
    QComboBox* ComboCheckboxType = nullptr;
    QLineEdit* TextTip = nullptr;
    QCheckBox* CheckShowTip = nullptr;
    QLabel* Label1 = nullptr;
    void MyButtons_Click(int Index) override;
    void ok();

protected:
    void Form_Activate() override;
    bool previewKey(QObject* target, int key, Qt::KeyboardModifiers modifiers) override;
    void Form_Unload() override;

private:
    std::function<int()> m_digit;
    CheckBoxModel m_model;
};

/// FormRec: a learner's voice recording (type 10), recorded, played and saved through the page
/// player. The recording stays in the player until Ok saves it; Cancel leaves the file as it was.
class FormRec : public SkinnedDialog {
    Q_OBJECT
public:
    FormRec(PageObjectRecord& exchange, QWidget* parent = nullptr);
    ~FormRec() override;
    QMap<int, Button*> AudioButtons;
    QMap<int, Button*> ButtonMyIcon;
    NewHScrollBar* HScroll1 = nullptr;
    QLabel* Label1 = nullptr;
    RecordModel model;
    void MyButtons_Click(int Index) override;
    void ButtonMyIcon_Click(int Index);
    void AudioButtons_MouseDown(int Index, int Button, int Shift, float X, float Y);
    void AudioButtons_Click(int Index);
    /// The page player the dialog works on (nullptr without a page window).
    Audio::MMControl* player() const;

protected:
    void Form_Activate() override;
    void Form_Unload() override;

private:
    void resetRanges();
    void pressModeButton();
    void seekTo(int seconds);
    QString m_path; ///< the recording's file; empty when its name is refused
    int m_mouse = 0;
    bool m_dragging = false;
    bool m_recorded = false;
    bool m_saved = false;
};

/// FormBoxNew (shapes, lines, boxes) and FormShapeTip (shape tips): colours, fill, width rows and
/// the rotation or the tip.
class ShapeDialog : public SkinnedDialog {
    Q_OBJECT
public:
    ShapeDialog(const QString& name, PageObjectRecord& exchange, QWidget* parent);
    QLabel* Picture1 = nullptr;
    QLabel* Picture2 = nullptr;
    QList<QLabel*> Signs;
    QList<QLabel*> PictureLine;
    QCheckBox* Check1 = nullptr;
    QLineEdit* TextRotateDegree = nullptr; ///< FormBoxNew only
    QLineEdit* TextTip = nullptr;          ///< FormShapeTip only
    ShapeModel model;
    int pointed = -1;
    void MyButtons_Click(int Index) override;
    void Signs_Click(int Index);
    void DeselectMousemove();
    void DisableBackcolorButton(bool flag);
    void ok();

protected:
    void Form_Activate() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    /// The pointer over the window's own background clears the pointed-at row.
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void paintLines();
};

class FormBoxNew : public ShapeDialog {
    Q_OBJECT
public:
    FormBoxNew(PageObjectRecord& exchange, QWidget* parent = nullptr);
};

class FormShapeTip : public ShapeDialog {
    Q_OBJECT
public:
    FormShapeTip(PageObjectRecord& exchange, QWidget* parent = nullptr);
};

} // namespace Authoring
