#pragma once
// The captioned editor dialogs of design mode: sound, movie, role play, hyperlink, link icon, sound
// link, message picture and message text. Ordinary windows with Ok, Cancel and Delete; closing one
// by its control box is Cancel. Each fills its boxes from the exchange record when it is made.
#include "authoring/EditorDialogModels.h"

#include <QDialog>
#include <QMap>

class Button;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;
class QWidget;
namespace Audio {
class MMControl;
}

namespace Authoring {

void installCaptionedDialogs();

/// The folder of a book's media ("123.tzh/<book>", "123.tzh/mpg/<book>") under root, as found on
/// disk whatever the case of its parts.
QString bookMediaFolder(const QString& root, bool movies = false);

/// The file-list chooser: the names in one folder that match the patterns (";" between them),
/// listed without regard to case.
class FileListBox : public QObject {
    Q_OBJECT
public:
    explicit FileListBox(QListWidget* list);
    QListWidget* list;
    QString folder;
    QString pattern;
    void refresh();
    /// Selects the first entry whose trimmed name equals name; true when one did.
    bool selectName(const QString& name);
    QStringList entries() const { return m_entries; }

private:
    QStringList m_entries;
};

class CaptionedDialog : public QDialog {
    Q_OBJECT
public:
    CaptionedDialog(const QString& name, const QString& caption, PageObjectRecord& exchange, QWidget* parent);
    QString Tag;
    QPushButton* CmdOK = nullptr;
    QPushButton* CmdCancel = nullptr;
    QPushButton* CmdDelete = nullptr;
    QMap<int, Button*> ButtonMyIcon;
    IconChoice* icons = nullptr; ///< the model's chooser, when the dialog has icons
    int run(const QString& tag);
    void ButtonMyIcon_Click(int Index);
    virtual void CmdOK_Click() = 0;
    void CmdCancel_Click() { reject(); }
    void CmdDelete_Click();

protected:
    /// The icon row: bitmaps name, & "Down", & "Move"; mask by maskSuffix (empty: none);
    /// perRow > 0 wraps rows 50 pixels apart.
    void buildIcons(IconChoice& choice, const QString& maskSuffix, int perRow = 0);
    /// Ok's common end: shows a refusal or takes the record.
    bool take(const QString& problem, const PageObjectRecord& r);
    void keyPressEvent(QKeyEvent* event) override;
    /// A double click on an icon is Ok (message dialogs).
    bool m_iconDoubleClickIsOk = false;
    QVBoxLayout* m_layout = nullptr;
    QWidget* m_iconArea = nullptr;
    PageObjectRecord& m_ex;
    QString m_name;
};

class FormSound : public CaptionedDialog {
    Q_OBJECT
public:
    FormSound(PageObjectRecord& exchange, QWidget* parent = nullptr);
    ~FormSound() override;
    QListWidget* FileSoundFileName = nullptr;
    FileListBox* files = nullptr;
    QLineEdit* TextSoundFileName = nullptr;
    QLineEdit* TextStartPos = nullptr;
    QLineEdit* TextEndPos = nullptr;
    QLineEdit* TextTimeGap = nullptr;
    QPushButton* CmdStartPos = nullptr;
    QPushButton* CmdEndPos = nullptr;
    QPushButton* CmdExchange = nullptr;
    QPushButton* CmdPlay = nullptr;
    QPushButton* CmdAddSilentBetwwen = nullptr;
    QLabel* LabelTime = nullptr;
    QCheckBox* CheckShowGraph = nullptr;
    QCheckBox* CheckinVisible = nullptr;
    QCheckBox* CheckInvisibleErhsad = nullptr;
    Audio::MMControl* MMControl1 = nullptr;
    SoundModel model;
    void CmdPlay_Click();
    void CmdOK_Click() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

class FormMovie : public CaptionedDialog {
    Q_OBJECT
public:
    FormMovie(PageObjectRecord& exchange, QWidget* parent = nullptr);
    QListWidget* FileMovieFileName = nullptr;
    FileListBox* files = nullptr;
    QLineEdit* TextMovieFileName = nullptr;
    QLineEdit* TextSubtitleFileName = nullptr;
    QCheckBox* CheckinVisible = nullptr;
    QCheckBox* CheckInvisibleErhsad = nullptr;
    MovieModel model;
    void CmdOK_Click() override;
};

class FormRolePlay1 : public CaptionedDialog {
    Q_OBJECT
public:
    FormRolePlay1(PageObjectRecord& exchange, QWidget* parent = nullptr);
    QListWidget* FileSoundFileName = nullptr;
    FileListBox* files = nullptr;
    QLineEdit* TextSoundFileName = nullptr;
    QLineEdit* TextPersonajNumber = nullptr;
    QLineEdit* TextNames = nullptr;
    QComboBox* ComboRolePlayType = nullptr;
    QPushButton* LabelBackColor = nullptr;
    RolePlayModel model;
    void CmdOK_Click() override;
};

/// FormHyperLink (type 9) and FormHyperlinkIcon (type 13).
class FormHyperLink : public CaptionedDialog {
    Q_OBJECT
public:
    FormHyperLink(PageObjectRecord& exchange, QWidget* parent = nullptr, bool iconDialog = false);
    QListWidget* FileSoundFileName = nullptr;
    FileListBox* files = nullptr;
    QLineEdit* TextSoundFileName = nullptr;
    QLineEdit* TextHScrolValue = nullptr;
    QLineEdit* TextVscrolvalue = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QCheckBox* CheckinVisible = nullptr;
    QCheckBox* CheckInvisibleErhsad = nullptr;
    QCheckBox* CheckHTML = nullptr;
    QCheckBox* Checkswf = nullptr;
    QCheckBox* CheckWebAddress = nullptr;
    LinkModel model;
    void CmdOK_Click() override;
};

class FormHyperlinkIcon : public FormHyperLink {
    Q_OBJECT
public:
    FormHyperlinkIcon(PageObjectRecord& exchange, QWidget* parent = nullptr)
        : FormHyperLink(exchange, parent, true)
    {
    }
};

class FormSoundHyperLink : public CaptionedDialog {
    Q_OBJECT
public:
    FormSoundHyperLink(PageObjectRecord& exchange, QWidget* parent = nullptr);
    QListWidget* FileSoundFileName = nullptr;
    FileListBox* files = nullptr;
    QLineEdit* TextSoundFileName = nullptr;
    QLineEdit* TextWidth1 = nullptr;
    QLineEdit* TextHeight1 = nullptr;
    QPushButton* CmdSearch = nullptr;
    QCheckBox* Check1 = nullptr;
    SoundLinkModel model;
    void CmdSearch_Click();
    void CmdOK_Click() override;

private:
    void sizeChanged(QLineEdit* box, bool height);
};

class FormMsg : public CaptionedDialog {
    Q_OBJECT
public:
    FormMsg(PageObjectRecord& exchange, QWidget* parent = nullptr);
    QListWidget* FileSoundFileName = nullptr;
    FileListBox* files = nullptr;
    QLineEdit* TextSoundFileName = nullptr;
    QCheckBox* CheckActiveMouseMove = nullptr;
    QCheckBox* CheckTransparent = nullptr;
    MessageModel model;
    void CmdOK_Click() override;
};

class FormMsgText : public CaptionedDialog {
    Q_OBJECT
public:
    FormMsgText(PageObjectRecord& exchange, QWidget* parent = nullptr);
    QPlainTextEdit* TextBox = nullptr;
    QCheckBox* CheckMessageLink = nullptr;
    QCheckBox* CheckVisible = nullptr;
    QLineEdit* TextCheckboxName = nullptr;
    QLabel* labelCheckboxname = nullptr;
    MessageTextModel model;
    void CmdOK_Click() override;
};

} // namespace Authoring
