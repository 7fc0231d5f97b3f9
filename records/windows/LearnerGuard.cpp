#include "records/windows/LearnerGuard.h"

#include "controls/Button.h"
#include "core/LearnerFolder.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "platform/PersianLetters.h"
#include "records/LearnerList.h"
#include "records/LearnerPasswords.h"
#include "records/UserAccounts.h"
#include "records/windows/FormUser.h"
#include "records/windows/NamesByDirection.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace Records {
namespace {

// The text as it stands: a learner's name in it is shown as stored (Platform::shownName), with her
// own kaf, so that the name a refusal tells her to type again is the one she has.
void say(const QString& text)
{
    Services::hooks().showMessageForm(text, 1, false, 0, QString());
}

/// The learner last refused because her stored password was lost, and told the way back to her (as
/// stored); empty when none was, or a learner was let in since.
QString& toldTheWayBack()
{
    static QString learner;
    return learner;
}

} // namespace

namespace {

/// Farsi words set apart in an English sentence, so that they neither turn the sentence right to
/// left nor take the words around them into their own direction.
QString isolated(const QString& words)
{
    return QChar(0x2068) + words + QChar(0x2069);
}

QLineEdit* passwordBox(QDialog* question, const QString& objectName)
{
    auto* box = new QLineEdit(question);
    box->setObjectName(objectName);
    box->setEchoMode(QLineEdit::Password);
    return box;
}

/// The question's text above its password boxes and its OK and Cancel, the first box focused.
void layOutQuestion(QDialog* question, const QString& text, const QList<QLineEdit*>& boxes)
{
    auto* label = new QLabel(text, question);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, question);
    QObject::connect(buttons, &QDialogButtonBox::accepted, question, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, question, &QDialog::reject);
    auto* layout = new QVBoxLayout(question);
    layout->addWidget(label);
    for (QLineEdit* box : boxes)
        layout->addWidget(box);
    layout->addWidget(buttons);
    question->setFixedWidth(320);
    boxes.first()->setFocus();
}

} // namespace

LearnerPasswordQuestion::LearnerPasswordQuestion(QWidget* owner, const QString& name) : QDialog(owner)
{
    setObjectName(QStringLiteral("LearnerPasswordQuestion"));
    setWindowTitle(QStringLiteral("Password"));
    TextPassword = passwordBox(this, QStringLiteral("TextPassword"));
    layOutQuestion(this, QStringLiteral("%1 has a password. Please type it:").arg(LearnerNameInSentence(name)),
                   {TextPassword});
}

LearnerNewPasswordQuestion::LearnerNewPasswordQuestion(QWidget* owner, const QString& name) : QDialog(owner)
{
    setObjectName(QStringLiteral("LearnerNewPasswordQuestion"));
    setWindowTitle(QStringLiteral("New password"));
    TextPassword = passwordBox(this, QStringLiteral("TextPassword"));
    TextConfirm = passwordBox(this, QStringLiteral("TextConfirm"));
    layOutQuestion(this,
                   QStringLiteral("The stored password of %1 is damaged or missing; the work of \"%2\" is kept. "
                                  "Please type a new password for \"%2\", and again below it:")
                       .arg(LearnerNameInSentence(name), isolated(Platform::shownName(name.trimmed()))),
                   {TextPassword, TextConfirm});
}

namespace {

/// True when another learner of `names` has a name that reads as hers (the kaf forms as one letter).
bool lookAlikeOf(const QString& learner, const QStringList& names)
{
    return std::any_of(names.begin(), names.end(), [&](const QString& n) {
        return Platform::samePersianName(n.trimmed(), learner) && !Platform::sameStoredName(n.trimmed(), learner);
    });
}

/// True when the owner's window has the button that makes a learner again under her name.
bool offersNewAccount(const QWidget* owner)
{
    if (!owner)
        return false;
    const QWidget* window = owner->window();
    const QList<Button*> buttons = window->findChildren<Button*>();
    return std::any_of(buttons.begin(), buttons.end(), [window](const Button* b) {
        return b->toolTip() == NewAccountCaption && b->isVisibleTo(window);
    });
}

/// How a learner whose stored password was lost goes on, in words for the look the refusal is shown
/// in: the way the window itself has, else the learner window's way in this look. Empty where no
/// window of this look makes her again (the account login has its own file of passwords).
QString wayBackInWords(const QWidget* owner, const QString& learner, bool lookAlike)
{
    const QString shown = Platform::shownName(learner);
    const QString after = QStringLiteral(", under the same name and with a new password: the work is found and kept "
                                         "as it is.");
    // Outside the learner window her name alone cannot tell her from a learner whose name reads as
    // hers: the way back leads to the learner chosen there.
    const QString chooseHer = lookAlike ? QStringLiteral(" choose %1 in its list,").arg(LearnerNameInSentence(learner))
                                        : QString();
    if (offersNewAccount(owner))
        return QStringLiteral(" To go on, make \"%1\" again with \"%2\"").arg(shown, NewAccountCaption) + after;
    const auto* users = owner ? qobject_cast<const FormUser*>(owner->window()) : nullptr;
    if (users && !users->corvaneLook())
        return QStringLiteral(" To go on, type \"%1\" in the box above the list and press Enter to make her again")
                   .arg(shown)
               + after;
    const ProgramState& s = programState();
    if (s.AccountLoginMode)
        return QString();
    if (s.CorvaneSkin == 1 && lookAlike)
        return QStringLiteral(" To go on, open the learner window,%1 and make her again with \"%2\"")
                   .arg(chooseHer, NewAccountCaption)
               + after;
    if (s.CorvaneSkin == 1)
        return QStringLiteral(" To go on, make \"%1\" again with \"%2\" in the learner window").arg(shown, NewAccountCaption)
               + after;
    return QStringLiteral(" To go on, open the learner window (\"Select User\" on the start screen),%2 type \"%1\" in "
                          "the box above the list and press Enter to make her again")
               .arg(shown, chooseHer)
           + after;
}

/// The password of the user list's guard, for a learner it guards (not Open).
bool passesListGuard(const QWidget* owner, const QString& learner, const QString& password)
{
    switch (Lock::CheckUserPassword(learner, password)) {
    case Lock::PasswordCheck::Match:
        // The mark that keeps her guarded, written as her password is checked, may have been kept out.
        if (const QString markLeftAlone = Lock::GuardMarkLeftAloneText(learner); !markLeftAlone.isEmpty() && !password.isEmpty())
            say(markLeftAlone);
        return true;
    case Lock::PasswordCheck::NoMatch: say(QStringLiteral("invalid password, Try again!")); return false;
    case Lock::PasswordCheck::Unreadable:
        say(QStringLiteral("The learners' passwords (%1) cannot be read now, so \"%2\" cannot be chosen, deleted, "
                           "backed up or restored into until they can.")
                .arg(FileInWords(Lock::PasswordStorePath()), Platform::shownName(learner))
            + FileLeftAloneSentence(Lock::PasswordStorePath()));
        return false;
    case Lock::PasswordCheck::Damaged: {
        // A learner whose name reads as another's is named with what tells her apart, as the lists show her.
        const QStringList names = ReadUsersFile().names;
        QString text = QStringLiteral("The stored password of %1 is damaged or missing, so \"%2\" cannot be "
                                      "chosen, deleted, backed up or restored into now. The work of \"%2\" is kept.")
                           .arg(LearnerNameInSentence(learner), Platform::shownName(learner));
        // The way back is named as it is taken in the look the learner is in, and leads to her.
        toldTheWayBack() = Platform::storedLetters(learner);
        say(text + wayBackInWords(owner, learner, lookAlikeOf(learner, names)));
        return false;
    }
    case Lock::PasswordCheck::NoHasher:
        say(QStringLiteral("The learners' passwords cannot be checked now, so \"%1\" cannot be chosen, deleted, "
                           "backed up or restored into. ")
                    .arg(Platform::shownName(learner))
            + Lock::PasswordLibraryProblem());
        return false;
    }
    return false;
}

/// The password of an account of her name.
bool passesAccount(const QString& learner, const QString& password)
{
    switch (CheckAccountPassword(learner, password)) {
    case LoginResult::Match:
        if (const QString markLeftAlone = Lock::GuardMarkLeftAloneText(learner); !markLeftAlone.isEmpty() && !password.trimmed().isEmpty())
            say(markLeftAlone);
        return true;
    case LoginResult::NoMatch: say(QStringLiteral("invalid password, Try again!")); return false;
    case LoginResult::Unreadable:
        say(QStringLiteral("The account file %1 cannot be read now, so \"%2\" cannot be chosen, deleted, backed up "
                           "or restored into until it can.")
                .arg(FileInWords(AccountFilePath()), Platform::shownName(learner))
            + FileLeftAloneSentence(AccountFilePath()));
        return false;
    case LoginResult::NoHasher:
        say(QStringLiteral("Passwords cannot be checked now, so \"%1\" cannot be chosen, deleted, backed up or restored into. ")
                .arg(Platform::shownName(learner))
            + Lock::PasswordLibraryProblem());
        return false;
    }
    return false;
}

} // namespace

QString LearnerOnTheWayBack(const QString& typed, const QStringList& names, const QString& chosen)
{
    const QString told = toldTheWayBack();
    if (!told.isEmpty() && Platform::sameStoredName(chosen.trimmed(), told) && Platform::samePersianName(typed.trimmed(), told)
        && Lock::UserGuard(told) == Lock::Guard::Damaged) {
        for (const QString& n : names)
            if (Platform::sameStoredName(n.trimmed(), told))
                return n.trimmed();
    }
    return ListedLearnerNamed(typed, names);
}

namespace {

bool passLearnerGuard(QWidget* owner, const QString& name, const std::optional<QString>& typed)
{
    const QString learner = name.trimmed();
    if (learner.compare(DefaultLearner, Qt::CaseInsensitive) == 0)
        return true;
    // Her folder may be guarded twice: by the user list's store and by an account of her name (the
    // login mode's). The password typed opens every guard she has.
    const AccountGuard account = AccountGuardOf(learner);
    if (account == AccountGuard::Unreadable) {
        say(QStringLiteral("The account file %1 cannot be read now, so \"%2\" cannot be chosen, deleted, backed up "
                           "or restored into until it can.")
                .arg(FileInWords(AccountFilePath()), Platform::shownName(learner))
            + FileLeftAloneSentence(AccountFilePath()));
        return false;
    }
    const Lock::Guard list = Lock::UserGuard(learner);
    std::optional<QString> password = typed;
    if (!password) {
        if (account == AccountGuard::Open) {
            switch (list) {
            case Lock::Guard::Open: return true;
            case Lock::Guard::Hash: break;
            // The check below says what is wrong; nothing typed could open her.
            case Lock::Guard::Damaged:
            case Lock::Guard::Unreadable: password = QString(); break;
            }
        } else if (list == Lock::Guard::Open && CheckAccountPassword(learner, QString()) == LoginResult::Match) {
            // An account made with the empty password guards nothing.
            return true;
        }
        if (!password) {
            LearnerPasswordQuestion question(owner, learner);
            if (question.exec() != QDialog::Accepted)
                return false;
            password = question.TextPassword->text();
        }
    }
    if (account == AccountGuard::Guarded && !passesAccount(learner, *password))
        return false;
    if (account == AccountGuard::Guarded && list == Lock::Guard::Open)
        return true;
    return passesListGuard(owner, learner, *password);
}

} // namespace

bool LearnerHasGuard(const QString& name)
{
    const QString learner = name.trimmed();
    if (learner.compare(DefaultLearner, Qt::CaseInsensitive) == 0)
        return false;
    const AccountGuard account = AccountGuardOf(learner);
    const Lock::Guard list = Lock::UserGuard(learner);
    if (account == AccountGuard::Open)
        return list != Lock::Guard::Open;
    // An account made with the empty password guards nothing (as passLearnerGuard takes it).
    return account == AccountGuard::Unreadable || list != Lock::Guard::Open
           || CheckAccountPassword(learner, QString()) != LoginResult::Match;
}

bool PassLearnerGuard(QWidget* owner, const QString& name, const std::optional<QString>& typed)
{
    const bool passed = passLearnerGuard(owner, name, typed);
    if (passed)
        toldTheWayBack().clear();
    return passed;
}

QString NoLearnerCanBeMade(bool accounts)
{
    QString why = SharedFilesProblem({accounts ? AccountFilePath() : UsersFilePath()});
    if (why.isEmpty())
        return QString();
    if (!accounts && SharedFilesProblem({Lock::PasswordStorePath()}).isEmpty()) {
        // A learner of the list whose stored password was lost is made again in the passwords alone.
        const QStringList names = ReadUsersFile().names;
        const bool wayBack = std::any_of(names.begin(), names.end(), [](const QString& n) {
            const QString name = n.trimmed();
            return IsUsableLearnerName(name) && name.compare(DefaultLearner, Qt::CaseInsensitive) != 0
                   && Lock::UserGuard(name) == Lock::Guard::Damaged;
        });
        if (wayBack)
            return QString();
    }
    return why + QStringLiteral(" No account was added.");
}

QString LearnerFolderRefusal(const QString& name)
{
    const QString leftAlone = LearnerFolderLeftAlone(Module1::LearnerName(name.trimmed()));
    if (leftAlone.isEmpty())
        return QString();
    return leftAlone
           + QStringLiteral(" She is not chosen, and the learner before stays. Whoever looks after this computer can "
                            "remove it from the learners' folder.");
}

bool MakeLearnerCurrent(const QString& name)
{
    ProgramState& s = programState();
    const QString learner = Module1::LearnerName(name.trimmed());
    if (const QString refused = LearnerFolderRefusal(learner); !refused.isEmpty()) {
        say(refused);
        return false;
    }
    const QString before = s.CurrentUser;
    s.CurrentUser = learner;
    // A listed learner's folder is made as she is added: one missing now was taken away outside the
    // program, and the new empty folder made for her holds none of her earlier work.
    const QString folder = LearnerFolderPath(learner);
    const bool missing = !folder.isEmpty() && !QFileInfo::exists(folder) && !QFileInfo(folder).isSymLink();
    // Her folder may have been swapped since it was looked at: refused then too (and told there).
    const bool made = Module1::MakeCurrentLearnerFolder();
    if (!made && !LearnerFolderLeftAlone(learner).isEmpty()) {
        s.CurrentUser = before;
        return false;
    }
    if (made && missing && learner.compare(QStringLiteral("default"), Qt::CaseInsensitive) != 0
        && QFileInfo(folder).isDir())
        say(QStringLiteral("The folder of learner \"%1\" was missing (it may have been removed or moved outside the "
                           "program), so a new folder was made for her. None of her earlier work is in it.")
                .arg(Platform::shownName(learner)));
    return true;
}

} // namespace Records
