#pragma once
// The one check that stands before every road that makes a learner current, deletes her, backs
// her folder up or restores a backup into it: a learner with a password is reached only with it,
// in every pack, look and window.
#include <QDialog>
#include <QString>
#include <QStringList>
#include <optional>

class QLineEdit;

namespace Records {

/// The tool tip of the learner windows' button that makes a learner, again under her name too: a
/// refusal names it only in a window that has it.
inline const QString NewAccountCaption = QStringLiteral("Create New Account");

/// True when the learner may be reached: `typed` is her password (the empty one when she has none),
/// or, without `typed`, she has no password or gives hers in the password question. Her password is
/// that of the user list's store and that of an account of her name ("UserAccount.inf"): it must
/// open each of the two that guards her. Otherwise she is told why (a wrong password, a damaged or unreadable
/// store or account file) and false. "default" always passes.
bool PassLearnerGuard(QWidget* owner, const QString& name, const std::optional<QString>& typed = std::nullopt);

/// Why no learner can be made in this look at all, said when the button that makes one is pressed,
/// before a name or a password is typed: what a learner made needs changed (the learner list, or with
/// `accounts` the account file) belongs to another user in a sticky learners' folder, and no road is
/// left (the list look's way back for a learner of the list whose password was lost still is, where
/// the passwords are this user's to change). In the words every road of the learners uses for such a
/// folder, ending "No account was added."; empty when a learner may still be made.
QString NoLearnerCanBeMade(bool accounts);

/// True when the learner is reached only with a password (or her guard cannot be read now, so it
/// must be asked and checked): what is hers is shown only after PassLearnerGuard. Asks nothing.
bool LearnerHasGuard(const QString& name);

/// Why the learner cannot be chosen because of her folder (another user's link, or no folder, in its
/// place), in words for her; empty when her folder may be used. Asked before her password is.
QString LearnerFolderRefusal(const QString& name);

/// Makes the learner current, her folder found or made. A learner whose folder is left alone is
/// refused, not chosen: she is told, the learner before stays current, and false. Every road that
/// makes a learner current passes here, after her password.
bool MakeLearnerCurrent(const QString& name);

/// The learner of the list that a name typed on the way back makes again, as the list stores her:
/// the learner last refused in this run because her stored password was lost (and told the way back
/// to her), while she is still the one `chosen` in the window, her password
/// still lost, and the name reads as hers (the kaf and yeh forms as one letter, as her keyboard types
/// it), so that her name never leads to a look-alike of hers; else the learner the name finds
/// (ListedLearnerNamed). Empty: none.
QString LearnerOnTheWayBack(const QString& typed, const QStringList& names, const QString& chosen);

/// The password question of a learner who has one: OK takes the password typed, Cancel (Esc) gives up.
class LearnerPasswordQuestion : public QDialog {
    Q_OBJECT
public:
    LearnerPasswordQuestion(QWidget* owner, const QString& name);
    QLineEdit* TextPassword = nullptr;
};

/// The new password of a learner whose stored password was lost, typed twice: OK takes it, Cancel
/// (Esc) gives up. The list look's way to make her again, as "Create New Account" is the other's.
class LearnerNewPasswordQuestion : public QDialog {
    Q_OBJECT
public:
    LearnerNewPasswordQuestion(QWidget* owner, const QString& name);
    QLineEdit* TextPassword = nullptr;
    QLineEdit* TextConfirm = nullptr;
};

} // namespace Records
