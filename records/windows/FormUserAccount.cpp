#include "records/windows/FormUserAccount.h"

#include "controls/Button.h"
#include "core/LearnerFolder.h"
#include "core/ProgramState.h"
#include "core/ResourcePictures.h"
#include "core/Services.h"
#include "platform/PathResolver.h"
#include "platform/PersianLetters.h"
#include "content/PathManager.h"
#include "records/LearnerFilesLock.h"
#include "records/LearnerList.h"
#include "records/LearnerPasswords.h"
#include "records/UserAccounts.h"
#include "records/windows/LearnerGuard.h"
#include "records/windows/NamesByDirection.h"
#include "platform/SharedFolder.h"

#include <QDir>
#include <algorithm>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>

using namespace Records;

namespace {

const QString kVoiceWords = QStringLiteral("Set Current User/Ceate a New Account/Close Windows/Exit/");

/// The empty score documents a new account starts with: (name in "res/xml/", name in the folder).
QList<QPair<QString, QString>> accountTemplates()
{
    const ProgramState& s = programState();
    if (s.EditionNumber == 10 && s.PackNumber == 11)
        return {{QStringLiteral("intro.xml"), QStringLiteral("Intro.xml")},
                {QStringLiteral("Book1.xml"), QStringLiteral("Book1.xml")},
                {QStringLiteral("Book2.xml"), QStringLiteral("Book2.xml")},
                {QStringLiteral("Book3.xml"), QStringLiteral("Book3.xml")}};
    if (s.EditionNumber == 24) {
        QList<QPair<QString, QString>> list;
        for (const char* n : {"VelmoraFundamental.xml", "VelmoraBook1.xml", "VelmoraBook2.xml", "VelmoraBook3.xml"})
            list.append({QString::fromLatin1(n), QString::fromLatin1(n)});
        return list;
    }
    if (s.XmlFileName.isEmpty())
        return {};
    return {{s.XmlFileName, s.XmlFileName}};
}

} // namespace

FormUserAccount::FormUserAccount(QWidget* parent) : LearnerDialog(parent, true)
{
    setObjectName(QStringLiteral("FormUserAccount"));
    setWindowTitle(QStringLiteral("User"));
    Module1::FitFormToPicture(this, true);
    if (programState().CorvaneSkin == 1)
        SetPicturesToControlsCorvane();
    else
        SetPicturesToControls();
    const ProgramState& s = programState();
    if (s.DebugMode && s.TraceMode)
        Services::hooks().plainMessageBox(UsersFilePath());
}

void FormUserAccount::SetPicturesToControls()
{
    setBackground(QStringLiteral("MainForm_Tools_Text_Background1"));
    addButton(0, QStringLiteral("MainForm_Tools_Text_Ok_Up"), QStringLiteral("MainForm_Tools_Text_Ok_Down"),
              QStringLiteral("MainForm_Tools_Text_OK_Move"), {165, 63});
    // Button 1 makes a new account: it wears the add-learner face, not the user list's "Delete"
    // (this window deletes nothing). The user list's add button has no action here and is not shown.
    addButton(1, QStringLiteral("Mainform_Tools_Text_Adduser_UP"), QStringLiteral("Mainform_Tools_Text_Adduser_Down"),
              QStringLiteral("Mainform_Tools_Text_Adduser_Move"), {165, 200}, NewAccountCaption);
    addButton(2, QStringLiteral("MainForm_Tools_Text_Exit_Up"), QStringLiteral("MainForm_Tools_Text_Exit_Down"),
              QStringLiteral("MainForm_Tools_Text_Exit_Move"), {0, 282});
    TextUserName = addTextBox(QStringLiteral("TextUserName"), {52, 32}, 108, 9, false);
    // Masked in both looks; below the name box, where the select button does not cover it.
    TextPassWord = addTextBox(QStringLiteral("TextPassWord"), {52, 80}, 108, 9, true);
    // This look's picture names neither box: they say what they take until the learner types.
    TextUserName->setPlaceholderText(QStringLiteral("User name"));
    TextPassWord->setPlaceholderText(QStringLiteral("Password"));
}

void FormUserAccount::SetPicturesToControlsCorvane()
{
    setBackground(QStringLiteral("MainForm_RegUser_Background"));
    addButton(0, QStringLiteral("mainForm_reguser_start_Up"), QStringLiteral("mainForm_reguser_start_Down"),
              QStringLiteral("mainForm_reguser_start_Move"), {116, 149}, QStringLiteral("Select Current User"));
    addButton(1, QStringLiteral("mainForm_reguser_NewAccount_Up"), QStringLiteral("mainForm_reguser_NewAccount_Down"),
              QStringLiteral("mainForm_reguser_NewAccount_Move"), {195, 279}, NewAccountCaption);
    addButton(2, QStringLiteral("FormSelectBook_Header_Exit_up"), QStringLiteral("FormSelectBook_Header_Exit_Down"),
              QString(), {0, 327}, QStringLiteral("Exit"));
    TextUserName = addTextBox(QStringLiteral("TextUserName"), {130, 40}, 170, 12, false);
    TextPassWord = addTextBox(QStringLiteral("TextPassWord"), {130, 82}, 170, 12, true);
}

void FormUserAccount::showEvent(QShowEvent* event)
{
    LearnerDialog::showEvent(event);
    TextUserName->setFocus();
    TextUserName->setMaxLength(25);
    TextPassWord->setMaxLength(25);
    Module1::FitFormToPicture(this, true);
    registerVoiceCommands(kVoiceWords, 5);
}

void FormUserAccount::MyButtons_Click(int index)
{
    ProgramState& s = programState();
    switch (index) {
    case 0: {
        if (TextUserName->text().isEmpty()) {
            say(QStringLiteral("Please enter a \"Username and Password\""));
            return;
        }
        switch (Login(TextUserName->text(), TextPassWord->text())) {
        case LoginResult::Unreadable:
            say(QStringLiteral("The account file %1 cannot be read, so nobody can log in now.")
                    .arg(FileInWords(AccountFilePath()))
                + FileLeftAloneSentence(AccountFilePath()));
            return;
        case LoginResult::NoHasher:
            say(QStringLiteral("Passwords cannot be checked now, so nobody can log in. ") + Lock::PasswordLibraryProblem());
            return;
        case LoginResult::NoMatch: say(QStringLiteral("Invalid Username or Password, Try again!")); return;
        case LoginResult::Match: break;
        }
        const QString name = TextUserName->text().trimmed();
        if (!IsUsableLearnerName(name)) {
            say(LearnerNameRefusal(name));
            return;
        }
        // A folder another run is restoring is not opened: nothing may be written into it yet.
        if (const QString busy = Module1::LearnerFolderBusyProblem(name); !busy.isEmpty()) {
            say(busy);
            return;
        }
        // Her folder left alone refuses her, as in every look.
        if (const QString refused = LearnerFolderRefusal(name); !refused.isEmpty()) {
            say(refused);
            return;
        }
        // A password the user list keeps for her folder guards her here too.
        if (!PassLearnerGuard(this, name, TextPassWord->text()))
            return;
        if (!MakeLearnerCurrent(name))
            return;
        s.UserChosen = true;
        finish(QDialog::Accepted);
        return;
    }
    case 1: {
        // Told before a name and two passwords are typed for nothing.
        if (const QString why = NoLearnerCanBeMade(true); !why.isEmpty()) {
            say(why);
            return;
        }
        FormUserAddAccount add(this);
        add.exec();
        return;
    }
    case 2:
        if (s.CurrentUser == DefaultLearner)
            say(QStringLiteral("You'll be login as \"default\" user"));
        finish(QDialog::Rejected);
        return;
    default: return;
    }
}

FormUserAddAccount::FormUserAddAccount(QWidget* parent) : LearnerDialog(parent, false)
{
    setObjectName(QStringLiteral("FormUserAddAccount"));
    dressNewAccountWindow(QStringLiteral("TextUserName"), TextUserName, TextPass1, TextPass2);
}

void FormUserAddAccount::showEvent(QShowEvent* event)
{
    LearnerDialog::showEvent(event);
    TextUserName->setFocus();
    registerVoiceCommands(QStringLiteral("OK/Cancel/Close/Exit"), 6);
}

void FormUserAddAccount::MyButtons_Click(int index)
{
    if (index == 1 || index == 2) {
        finish(QDialog::Rejected);
        return;
    }
    if (index != 0)
        return;
    const ProgramState& s = programState();
    if (TextPass2->text() != TextPass1->text()) {
        say(QStringLiteral("Password and Confirmation must be equal."));
        return;
    }
    const NameCheck check = CheckNewLearnerName(TextUserName->text(), {});
    if (check.verdict == NameVerdict::Empty) {
        say(QStringLiteral("Please enter a \"Username and Password\""));
        return;
    }
    if (check.verdict == NameVerdict::Invalid) {
        say(check.problem);
        return;
    }
    // A folder in the middle of a restore takes nothing but that restore's finishing: an account of
    // her name is refused as choosing her is, before the account file is touched.
    if (const QString busy = Module1::LearnerFolderBusyProblem(check.name); !busy.isEmpty()) {
        say(busy);
        return;
    }
    AccountFile file = ReadAccountFile();
    if (!file.readable) {
        say(QStringLiteral("The account file %1 cannot be read, so no account can be added now.")
                .arg(FileInWords(AccountFilePath()))
            + FileLeftAloneSentence(AccountFilePath()));
        return;
    }
    if (file.size % kAccountRecordSize != 0) {
        // Appending after a partial record would shift every account after it; the file is kept
        // as it is unless the learner lets it be set aside.
        const QString path = AccountFilePath();
        if (!AskSetAside(QStringLiteral("The account file %1 is damaged: it ends in a partial record, so no "
                                        "account can be added to it. Set the damaged file aside (a copy is kept "
                                        "beside it) and go on with the whole accounts it holds (%2)?")
                             .arg(FileInWords(path), QString::number(file.records.size()))))
            return;
        QString why;
        const LearnerFilesLock lock;
        if (!lock.held()) {
            say(lock.problem());
            return;
        }
        const QString aside = SetAsideDamagedRecords(path, kAccountRecordSize, &why);
        if (aside.isEmpty()) {
            say(why);
            return;
        }
        file = ReadAccountFile();
    }
    // Learners share folders: an account must not take over "default", another account of the
    // same name in any case, or a learner of the user list guarded by a password. A learner whose
    // password was lost (damaged, or gone with the file that kept it) is made again with the new
    // account's password, as the list look makes her again: her work is found and kept.
    // A learner of the list is joined only under her own name: one a reader takes for hers (another
    // kaf) would be a second learner beside her.
    const QStringList listed = ReadUsersFile().names;
    const auto like = [&](bool (*same)(QStringView, QStringView)) {
        return std::any_of(listed.begin(), listed.end(), [&](const QString& n) { return same(n.trimmed(), check.name); });
    };
    const bool onlyLikeListed = like(Platform::samePersianName) && !like(Platform::sameStoredName);
    const Lock::Guard listGuard = Lock::UserGuard(check.name);
    if (check.verdict == NameVerdict::Taken || onlyLikeListed || AccountNameTaken(file, check.name)
        || listGuard == Lock::Guard::Hash) {
        say(QStringLiteral("Please choose another Username and try again"));
        return;
    }
    // Passwords that cannot be read may guard a learner of this name: no account is added, and
    // what stands in the way is said (another user's link or pipe at the store's name is left
    // alone), not a name to change that is not the matter.
    if (listGuard == Lock::Guard::Unreadable) {
        if (const QString leftAlone = Lock::PasswordStoreLeftAloneText(); !leftAlone.isEmpty())
            say(leftAlone
                + QStringLiteral(" No account can be added now; whoever looks after this computer can remove that "
                                 "file from the learners' folder."));
        else
            say(QStringLiteral("The learners' passwords cannot be read now (%1), so no account was added.")
                    .arg(FileInWords(Lock::PasswordStorePath()))
                + FileLeftAloneSentence(Lock::PasswordStorePath()));
        return;
    }
    // What another user made in a sticky learners' folder cannot be replaced: the account file, and
    // for a learner whose password was lost the passwords too, are said before anything is made.
    QStringList written{AccountFilePath()};
    if (listGuard == Lock::Guard::Damaged)
        written.append(Lock::PasswordStorePath());
    if (const QString why = SharedFilesProblem(written); !why.isEmpty()) {
        say(why + QStringLiteral(" No account was added."));
        return;
    }
    // The folder and its score documents first, the account last: a learner is made whole or not
    // at all (a disk too full for the templates leaves no account without them).
    if (const QString leftAlone = LearnerFolderLeftAlone(check.name); !leftAlone.isEmpty()) {
        say(leftAlone + QStringLiteral(" No account was added."));
        return;
    }
    const bool hadFolder = QFileInfo(LearnerFolderPath(check.name)).isDir();
    const bool hadWork = LearnerFolderHoldsWork(check.name);
    TemplateCopy copy;
    QList<LearnerTemplate> templates;
    for (const auto& [from, to] : accountTemplates())
        templates.append({from, to});
    if (!hadFolder) {
        if (!MakeLearnerFolder(check.name)) {
            say(QStringLiteral("The folder of learner \"%1\" could not be made, so no account was added.")
                    .arg(Platform::shownName(check.name)));
            return;
        }
        copy = CopyMissingTemplates(check.name, templates);
    } else {
        // A folder found standing takes no template; what stands at a document's name that she
        // cannot use is said all the same.
        copy.leftAlone = ScoreDocumentsLeftAlone(check.name, templates);
    }
    QString why;
    if (!copy.ok() || !AddUserAccountRecord(s.EditionNumber, check.name, TextPass1->text(), &why)) {
        UndoTemplateCopy(copy);
        if (!hadFolder)
            Platform::removeEmptyFolder(LearnerFolderPath(check.name));
        say(copy.ok() ? why
                      : AsSentence(copy.error) + QStringLiteral(" No account was added."));
        return;
    }
    if (listGuard == Lock::Guard::Damaged) {
        // Her lost password is hers no longer: the account's guards her folder from now on.
        const bool forgotten = Lock::ForgetUserPassword(check.name);
        if (!TextPass1->text().trimmed().isEmpty())
            Lock::MarkGuardedFolder(check.name);
        if (!forgotten) {
            say(QStringLiteral("The account of \"%1\" was added, but the learners' passwords (%2) cannot be written "
                               "now, so \"%1\" cannot be chosen until they can.")
                    .arg(Platform::shownName(check.name), FileInWords(Lock::PasswordStorePath())));
            finish(QDialog::Accepted);
            return;
        }
    }
    // A score document whose template was left alone is said: she lacks it until it is put right.
    QStringList told;
    if (hadWork)
        told.append(QStringLiteral("%1 already has work on this computer (in %2): it was found and kept as it is.")
                        .arg(LearnerNameInSentence(check.name), LearnerFolderInWords(check.name)));
    told.append(copy.leftAlone);
    if (!TextPass1->text().trimmed().isEmpty())
        told.append(Lock::GuardMarkLeftAloneText(check.name));
    told.removeAll(QString());
    if (!told.isEmpty())
        say(told.join(u' '));
    finish(QDialog::Accepted);
}
