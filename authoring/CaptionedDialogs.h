#pragma once
// The captioned editor dialogs of design mode: sound, movie, role play, hyperlink, link icon, sound
// link, message picture and message text. Ordinary windows with Ok, Cancel and Delete; closing one
// by its control box is Cancel. Each fills its boxes from the exchange record when it is made, and
// each is made from one description of its icons, file list and form.
#include "authoring/EditorDialogModels.h"

#include <QDialog>
#include <QMap>
#include <functional>

class Button;
class QCheckBox;
class QComboBox;
class QFormLayout;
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

/// The names of the files in `folder` that match one of the wildcard patterns, without regard to
/// case, in the order the system lists them. Listed through the shared-folder layer: a folder reached
/// by another user's link lists nothing.
QStringList filesMatching(const QString& folder, const QStringList& patterns);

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

template <typename Dialog>
struct DialogForm;

/// A captioned dialog made from its description (DialogForm, CaptionedDialogs.cpp): the icon row,
/// the book's file list beside a form of boxes, check boxes and lists (or the form alone), each
/// shown from `model` when the dialog opens and given back to it on Ok, which then writes the
/// record as the model says (EditorDialogModels.h).
template <typename Model>
class DescribedDialog : public CaptionedDialog {
public:
    using CaptionedDialog::CaptionedDialog;
    Model model;
    FileListBox* files = nullptr; ///< none in a dialog without a file list
    void CmdOK_Click() override;

protected:
    /// Builds the described icons, list and form into the window, from the model read already;
    /// returns the form.
    template <typename Dialog>
    QFormLayout* build(const DialogForm<Dialog>& description);
    /// Adds the part of the window the description leaves to the dialog, where it says.
    virtual void addOwnRows(QFormLayout* /*form*/, int /*part*/) {}
    /// Takes what the dialog's own part holds into m on Ok.
    virtual void takeOwn(Model& /*m*/) const {}

private:
    /// Ok's steps, one for each described box: each takes its box into the model, or says why it
    /// cannot and refuses (false).
    QList<std::function<bool(Model&)>> m_take;
    QLineEdit* m_handOver = nullptr; ///< the name box Ok writes into the page window's Text1
};

// Made once, with the dialogs.
extern template class DescribedDialog<SoundModel>;
extern template class DescribedDialog<MovieModel>;
extern template class DescribedDialog<RolePlayModel>;
extern template class DescribedDialog<LinkModel>;
extern template class DescribedDialog<SoundLinkModel>;
extern template class DescribedDialog<MessageModel>;
extern template class DescribedDialog<MessageTextModel>;

class FormSound : public DescribedDialog<SoundModel> {
    Q_OBJECT
public:
    FormSound(PageObjectRecord& exchange, QWidget* parent = nullptr);
    ~FormSound() override;
    QListWidget* FileSoundFileName = nullptr;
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
    void CmdPlay_Click();

protected:
    void addOwnRows(QFormLayout* form, int part) override;
    void keyPressEvent(QKeyEvent* event) override;
};

class FormMovie : public DescribedDialog<MovieModel> {
    Q_OBJECT
public:
    FormMovie(PageObjectRecord& exchange, QWidget* parent = nullptr);
    QListWidget* FileMovieFileName = nullptr;
    QLineEdit* TextMovieFileName = nullptr;
    QLineEdit* TextSubtitleFileName = nullptr;
    QCheckBox* CheckinVisible = nullptr;
    QCheckBox* CheckInvisibleErhsad = nullptr;
};

class FormRolePlay1 : public DescribedDialog<RolePlayModel> {
    Q_OBJECT
public:
    FormRolePlay1(PageObjectRecord& exchange, QWidget* parent = nullptr);
    QListWidget* FileSoundFileName = nullptr;
    QLineEdit* TextSoundFileName = nullptr;
    QLineEdit* TextPersonajNumber = nullptr;
    QLineEdit* TextNames = nullptr;
    QComboBox* ComboRolePlayType = nullptr;
    QPushButton* LabelBackColor = nullptr;

protected:
    void addOwnRows(QFormLayout* form, int part) override;

private:
    void paintBackColor();
};

/// FormHyperLink (type 9) and FormHyperlinkIcon (type 13).
class FormHyperLink : public DescribedDialog<LinkModel> {
    Q_OBJECT
public:
    FormHyperLink(PageObjectRecord& exchange, QWidget* parent = nullptr, bool iconDialog = false);
    QListWidget* FileSoundFileName = nullptr;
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

protected:
    void addOwnRows(QFormLayout* form, int part) override;
};

class FormHyperlinkIcon : public FormHyperLink {
    Q_OBJECT
public:
    FormHyperlinkIcon(PageObjectRecord& exchange, QWidget* parent = nullptr)
        : FormHyperLink(exchange, parent, true)
    {
    }
};

class FormSoundHyperLink : public DescribedDialog<SoundLinkModel> {
    Q_OBJECT
public:
    FormSoundHyperLink(PageObjectRecord& exchange, QWidget* parent = nullptr);
    QListWidget* FileSoundFileName = nullptr;
    QLineEdit* TextSoundFileName = nullptr;
    QLineEdit* TextWidth1 = nullptr;
    QLineEdit* TextHeight1 = nullptr;
    QPushButton* CmdSearch = nullptr;
    QCheckBox* Check1 = nullptr;
    void CmdSearch_Click();

protected:
    void addOwnRows(QFormLayout* form, int part) override;

private:
    void sizeChanged(QLineEdit* box, bool height);
};

class FormMsg : public DescribedDialog<MessageModel> {
    Q_OBJECT
public:
    FormMsg(PageObjectRecord& exchange, QWidget* parent = nullptr);
    QListWidget* FileSoundFileName = nullptr;
    QLineEdit* TextSoundFileName = nullptr;
    QCheckBox* CheckActiveMouseMove = nullptr;
    QCheckBox* CheckTransparent = nullptr;
};

class FormMsgText : public DescribedDialog<MessageTextModel> {
    Q_OBJECT
public:
    FormMsgText(PageObjectRecord& exchange, QWidget* parent = nullptr);
    QPlainTextEdit* TextBox = nullptr;
    QCheckBox* CheckMessageLink = nullptr;
    QCheckBox* CheckVisible = nullptr;
    QLineEdit* TextCheckboxName = nullptr;
    QLabel* labelCheckboxname = nullptr;

protected:
    void addOwnRows(QFormLayout* form, int part) override;
    void takeOwn(MessageTextModel& m) const override;
};

} // namespace Authoring
