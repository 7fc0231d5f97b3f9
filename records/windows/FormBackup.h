#pragma once
// Backup and restore of a learner's folder, opened from the settings window: FormBackup packs the
// chosen learner's files into an ".ndf" file, FormRestore unpacks one into a learner's folder.
#include <QDialog>
#include <QString>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

namespace Records {
/// "Select a User Name", "default", then the learners of "Users.inf". When the list was left alone
/// unread (another user's link, a pipe), only "default" is there and that is said in words for her.
void FillLearnerCombo(QComboBox* combo);
}

class FormBackup : public QDialog {
    Q_OBJECT
public:
    explicit FormBackup(QWidget* parent = nullptr);
    QLabel* LabelUserName = nullptr;
    QComboBox* ComboUsers = nullptr;
    QCheckBox* Check1 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* LabelFileSize = nullptr;
    QWidget* Picture1 = nullptr;
    QPushButton* CmdBackup = nullptr;
    QPushButton* Command1 = nullptr;

    void ComboUsers_Click();
    void CmdBackup_Click();
    /// Offers the window's spoken words while voice commands run (on every activation).
    void Form_Activate();
    /// The target chosen in the save dialog; tests answer in its place.
    static std::function<QString(QWidget* owner)>& chooseTarget();

protected:
    bool event(QEvent* e) override;

private:
    /// The learner whose password was given in this window: her backup's size is shown.
    QString m_passed;
};

class FormRestore : public QDialog {
    Q_OBJECT
public:
    explicit FormRestore(QWidget* parent = nullptr);
    QLabel* LabelUserName = nullptr;
    QComboBox* ComboUsers = nullptr;
    QPushButton* CmdRestore = nullptr;
    QPushButton* Command1 = nullptr;

    void CmdRestore_Click();
    /// Offers the window's spoken words while voice commands run (on every activation).
    void Form_Activate();
    /// The backup file chosen in the open dialog; tests answer in its place.
    static std::function<QString(QWidget* owner)>& chooseSource();

protected:
    bool event(QEvent* e) override;
};
