#include "records/windows/LearnerGuard.h"

#include "core/Services.h"
#include "records/LearnerList.h"
#include "records/LearnerPasswords.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace Records {
namespace {

void say(const QString& text)
{
    Services::hooks().showMessageForm(text, 1, false, 0, QString());
}

} // namespace

LearnerPasswordQuestion::LearnerPasswordQuestion(QWidget* owner, const QString& name) : QDialog(owner)
{
    setObjectName(QStringLiteral("LearnerPasswordQuestion"));
    setWindowTitle(QStringLiteral("Password"));
    auto* text = new QLabel(QStringLiteral("\"%1\" has a password. Please type it:").arg(name.trimmed()), this);
    text->setWordWrap(true);
    TextPassword = new QLineEdit(this);
    TextPassword->setObjectName(QStringLiteral("TextPassword"));
    TextPassword->setEchoMode(QLineEdit::Password);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text);
    layout->addWidget(TextPassword);
    layout->addWidget(buttons);
    setFixedWidth(320);
    TextPassword->setFocus();
}

bool PassLearnerGuard(QWidget* owner, const QString& name, const std::optional<QString>& typed)
{
    const QString learner = name.trimmed();
    if (learner.compare(DefaultLearner, Qt::CaseInsensitive) == 0)
        return true;
    std::optional<QString> password = typed;
    if (!password) {
        switch (Lock::UserGuard(learner)) {
        case Lock::Guard::Open: return true;
        case Lock::Guard::Hash: {
            LearnerPasswordQuestion question(owner, learner);
            if (question.exec() == QDialog::Accepted)
                password = question.TextPassword->text();
            break;
        }
        // The check below says what is wrong; nothing typed could open her.
        case Lock::Guard::Damaged:
        case Lock::Guard::Unreadable: password = QString(); break;
        }
        if (!password)
            return false;
    }
    switch (Lock::CheckUserPassword(learner, *password)) {
    case Lock::PasswordCheck::Match: return true;
    case Lock::PasswordCheck::NoMatch: say(QStringLiteral("invalid password, Try again!")); return false;
    case Lock::PasswordCheck::Unreadable:
        say(QStringLiteral("The learners' passwords (%1) cannot be read now, so \"%2\" cannot be chosen, deleted or "
                           "restored into until they can.")
                .arg(FileInWords(Lock::PasswordStorePath()), learner));
        return false;
    case Lock::PasswordCheck::Damaged:
        say(QStringLiteral("The stored password of \"%1\" is damaged or missing, so \"%1\" cannot be chosen, deleted "
                           "or restored into now. The work of \"%1\" is kept. To go on, make \"%1\" again with "
                           "\"Create New Account\", under the same name and with a new password: the work is found "
                           "and kept as it is.")
                .arg(learner));
        return false;
    case Lock::PasswordCheck::NoHasher:
        say(QStringLiteral("The learners' passwords cannot be checked now, so \"%1\" cannot be chosen, deleted or "
                           "restored into. ")
                    .arg(learner)
            + Lock::PasswordLibraryProblem());
        return false;
    }
    return false;
}

} // namespace Records
