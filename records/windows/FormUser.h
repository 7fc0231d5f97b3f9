#pragma once
// The learner choice: FormUser lists "default" and the learners of "Users.inf". In the list look it
// adds, deletes and chooses learners; in the Corvane look a learner is chosen with a password and
// FormUserAdd makes a new learner with one.
#include "records/LearnerList.h"
#include "records/windows/LearnerDialog.h"

class QComboBox;
class QLineEdit;
class QListWidget;

class FormUser : public Records::LearnerDialog {
    Q_OBJECT
public:
    explicit FormUser(QWidget* parent = nullptr);

    QListWidget* ListUsers = nullptr;
    QComboBox* ComboUser = nullptr;
    QLineEdit* TextUser = nullptr;

    /// 0 select, 1 delete (list look) or new account (Corvane look), 2 close, 3 add (list look).
    void MyButtons_Click(int index) override;
    /// Writes what was added to and deleted from the list shown since it was read into "Users.inf" as
    /// the file holds it now, and shows the list written; false when it cannot be written: the
    /// learner is told, or, with `error`, why is put there for the caller to tell.
    bool SaveInformationToFile(QString* error = nullptr);
    /// The entries after "default", letters in their stored form.
    QStringList listedNames() const;
    void ComboUser_Click();
    /// FormUserAdd made (or made again) the learner of this stored name with this password; `found`
    /// when her entry or her work was there before.
    void learnerMade(const QString& name, const QString& password, bool found);
    bool corvaneLook() const { return m_corvane; }
    /// The learner chosen in the window (the list's selected entry, the box's learner shown), as
    /// stored; empty for none or "default".
    QString chosenLearner() const;
    /// False when "Users.inf" exists but could not be read: the list is then not changed.
    bool listReadable() const { return m_listReadable; }

    static inline const QString Prompt = QStringLiteral("<Type a User Name and press Enter>");

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SetPicturesToControls();
    void SetPicturesToControlsCorvane();
    void chooseListed();
    void deleteListed();
    void addListed();
    void chooseWithPassword();
    /// List look: makes the listed learner whose stored password was lost again with a new one.
    void remakeListed(const QString& name);
    /// Shows the names after "default" (in Persian letters), the entry chosen before kept chosen.
    void showNames(const QStringList& names);
    QStringList m_read; ///< the entries as the list file held them when last read or written here
    bool m_corvane = false;
    bool m_listReadable = true;
    int m_notNames = 0; ///< rows of the list read that are not names (kept aside before a write)
};

class FormUserAdd : public Records::LearnerDialog {
    Q_OBJECT
public:
    explicit FormUserAdd(FormUser* owner);
    QLineEdit* TextName = nullptr;
    QLineEdit* TextPass1 = nullptr;
    QLineEdit* TextPass2 = nullptr;
    /// 0 OK, 1 Cancel, 2 close.
    void MyButtons_Click(int index) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    /// Checks the name against the list as the file holds it and makes her: folder, password and
    /// list entry (the caller holds the learners' lock). What to tell the learner; `made` when she
    /// was made.
    QString makeLearner(bool& made);
    /// Makes the learner's folder whole (templates only where missing); what went wrong (nothing of
    /// this learner left behind), or empty.
    QString makeFolderWhole(const QString& name, Records::TemplateCopy& copy);
    FormUser* m_owner;
    QString m_made;      ///< the stored name of the learner made
    bool m_found = false; ///< her list entry or her work was there before
};
