#pragma once
// The bookmark windows: FormInputText names the bookmark of a page (new or renamed); FormBookmark
// lists the learner's bookmarks to find, rename, delete and open them.
#include <QDialog>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTreeWidget;
class QTreeWidgetItem;

class FormInputText : public QDialog {
    Q_OBJECT
public:
    /// `pageKey` is the window's Tag; with `edit` the bookmark's name is changed.
    FormInputText(QWidget* parent, const QString& pageKey, const QString& name, bool edit);
    QLineEdit* TextName = nullptr;
    QPushButton* CmdOk = nullptr;
    QPushButton* CmdCancel = nullptr;
    void CmdOk_Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QString m_pageKey;
};

class FormBookmark : public QDialog {
    Q_OBJECT
public:
    explicit FormBookmark(QWidget* parent = nullptr);
    QTreeWidget* ListView1 = nullptr;
    QLabel* Picture1 = nullptr;
    QPushButton* Command1 = nullptr;
    QLineEdit* Text1 = nullptr;
    QPushButton* CmdFind = nullptr;
    QRadioButton* OptionSearchType[2] = {nullptr, nullptr};
    QPushButton* CmdCancel = nullptr;

    void FillList();
    void Command1_Click();
    void CmdFind_Click();
    /// A click on a row's column (from 0): 8 edits the name, 9 deletes the bookmark.
    void ListView1_ColumnClick(QTreeWidgetItem* item, int column);
    /// Opens the row's bookmark: its book through the combined pack's launchers, then the page.
    void ListView1_DblClick(QTreeWidgetItem* item);

    /// What opens a bookmarked book: the start-screen index of the combined pack and the launcher's
    /// argument; true when the book was opened. Installed by the combined pack's book openers.
    static std::function<bool(int startIndex, int launcherArgument)>& bookOpener();
    /// What goes to a page of the opened book in the page window (its set-up run again first).
    static std::function<void(const QString& pageTag)>& pageOpener();

private:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintCaptions();
    void editFinished(QTreeWidgetItem* item, int column);
    bool m_filling = false;
};

class QListWidget;
namespace Module1 {
/// One line per record of the bookmark file, freed ones too: page code and name at full width.
void FillBookmarkList(QListWidget* list);
} // namespace Module1
