#pragma once
// The folder chooser ("Open"): a drive list and a folder list. It talks through ChooseDirPath: on
// load the folder to preselect, on return the chosen folder, or "" when the learner cancelled.
#include <QDialog>

class QComboBox;
class QPushButton;
class QTreeView;
namespace FolderTree {
class Model;
}

class FormChooseDir : public QDialog {
    Q_OBJECT
public:
    explicit FormChooseDir(QWidget* parent = nullptr);

    /// Shows the chooser modally over the owner with the caption; the result is in ChooseDirPath.
    static void choose(QWidget* owner, const QString& caption = QString());

    QComboBox* Drive1 = nullptr;
    QTreeView* Dir1 = nullptr;
    QPushButton* CmdOk = nullptr;
    QPushButton* CmdCancel = nullptr;

    /// The folder the list shows selected (the drive's root when none is), without a final "/"
    /// except for the file system's root.
    QString selectedFolder() const;
    /// The root of the drive chosen in the drive list, ending in "/".
    QString selectedDrive() const;

public slots:
    void Drive1_Change();
    void CmdOk_Click();
    void CmdCancel_Click();

protected:
    void reject() override;

private:
    void Form_Load();
    void showDrive(const QString& root);

    FolderTree::Model* m_model = nullptr;
};
