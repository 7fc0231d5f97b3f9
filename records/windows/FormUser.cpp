#include "records/windows/FormUser.h"

#include "controls/Button.h"
#include "core/LearnerFolder.h"
#include "core/ProgramState.h"
#include "core/ResourcePictures.h"
#include "core/DestroyingQuestion.h"
#include "core/Services.h"
#include "content/PathManager.h"
#include "platform/PersianLetters.h"
#include "platform/SharedFolder.h"
#include "records/LearnerFilesLock.h"
#include "records/LearnerList.h"
#include "records/LearnerPasswords.h"
#include "records/UserAccounts.h"
#include "records/windows/LearnerGuard.h"
#include "records/windows/NamesByDirection.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>

using namespace Records;

namespace {
const QString kVoiceWords = QStringLiteral("Set Current User/Ceate a New Account/Close Windows/Exit/");

/// A typed name that reads as the names of several learners of the list, none stored as typed: it
/// is taken for none of them.
QString namedLikeSeveral(const QString& name)
{
    return QStringLiteral("\"%1\" reads as the name of more than one learner of the list, so it is not taken for "
                          "any of them. Please choose your name in the list.")
        .arg(Platform::shownName(name.trimmed()));
}

/// A Delete that could remove none of her files: she stays as she was, and why is said.
QString notDeletedUnchanged(const QString& shownName, const QString& why)
{
    QString reason = AsSentence(why);
    if (!reason.isEmpty())
        reason[0] = reason[0].toUpper();
    return QStringLiteral("Learner \"%1\" was not deleted, and nothing of hers was changed: she stays on the list, "
                          "with her password. ")
               .arg(shownName)
           + reason;
}
} // namespace

FormUser::FormUser(QWidget* parent) : LearnerDialog(parent, true)
{
    setObjectName(QStringLiteral("FormUser"));
    setWindowTitle(QStringLiteral("User"));
    ListUsers = new QListWidget(this);
    ListUsers->setObjectName(QStringLiteral("ListUsers"));
    ShowNamesByDirection(ListUsers, true);
    ComboUser = new LearnerNameBox(this);
    ComboUser->setObjectName(QStringLiteral("ComboUser"));
    QFont comboFont(QStringLiteral("Arial"));
    comboFont.setPointSizeF(9.75);
    comboFont.setBold(true);
    ComboUser->setFont(comboFont);
    ComboUser->hide();
    // The prompt is the box's placeholder: it never counts against the 25 characters of a name.
    TextUser = new QLineEdit(this);
    TextUser->setPlaceholderText(Prompt);
    TextUser->setObjectName(QStringLiteral("TextUser"));
    TextUser->setMaxLength(25);
    TextUser->installEventFilter(this);
    connect(ListUsers, &QListWidget::itemDoubleClicked, this, [this] { MyButtons_Click(0); });
    connect(ComboUser, &QComboBox::activated, this, [this] { ComboUser_Click(); });

    const ProgramState& s = programState();
    m_corvane = s.CorvaneSkin == 1;
    if (m_corvane)
        SetPicturesToControlsCorvane();
    else
        SetPicturesToControls();
    if (s.DebugMode && s.TraceMode)
        Services::hooks().plainMessageBox(UsersFilePath());

    UsersFile users = ReadUsersFile();
    if (m_corvane && !users.exists) {
        // Made empty, unless another copy of the program made it first.
        const UsersChange made = ChangeUsersFile([](UsersFile& file) { return !file.exists; });
        if (made.ok)
            users = made.after;
    }
    if (m_corvane)
        ComboUser->addItem(DefaultLearner);
    else
        ListUsers->addItem(DefaultLearner);
    showNames(users.names);
    m_listReadable = users.readable;
    m_notNames = users.notNames;
    if (!users.readable && !users.leftAlone.isEmpty())
        say(UsersFileLeftAloneText(users)
            + QStringLiteral(" No learner can be added or deleted now; whoever looks after this computer can remove "
                             "it from the learners' folder."));
    else if (!users.readable)
        say(QStringLiteral("The learner list %1 cannot be read, so no learner can be added or deleted now.")
                .arg(FileInWords(UsersFilePath())));
    else if (users.notNames > 0)
        say(QStringLiteral("The learner list %1 is damaged: %2 of its rows %3 not shown. "
                           "A learner whose name is missing can be made again under the same name; the work "
                           "already there is kept.")
                .arg(FileInWords(UsersFilePath()), QString::number(users.notNames),
                     users.notNames == 1 ? QStringLiteral("is not a name and is") : QStringLiteral("are not names and are")));
    const QString current = s.CurrentUser.trimmed();
    const int count = m_corvane ? ComboUser->count() : ListUsers->count();
    int chosen = m_corvane ? 0 : -1;
    for (int i = 0; i < count; ++i) {
        const QString entry = m_corvane ? ComboUser->itemText(i) : ListUsers->item(i)->text();
        if (Platform::sameStoredName(entry.trimmed(), current)) {
            chosen = i;
            break;
        }
    }
    if (m_corvane) {
        ComboUser->setCurrentIndex(chosen);
        ComboUser_Click();
    } else if (chosen >= 0) {
        ListUsers->setCurrentRow(chosen);
    }
    Module1::FitFormToPicture(this, true);
}

void FormUser::SetPicturesToControls()
{
    setBackground(QStringLiteral("MainForm_Tools_Text_Background1"));
    addButton(0, QStringLiteral("MainForm_Tools_Text_Ok_Up"), QStringLiteral("MainForm_Tools_Text_Ok_Down"),
              QStringLiteral("MainForm_Tools_Text_OK_Move"), {165, 63});
    addButton(1, QStringLiteral("MainForm_Tools_Text_Delete_Up"), QStringLiteral("MainForm_Tools_Text_Delete_Down"),
              QStringLiteral("MainForm_Tools_Text_Delete_Move"), {165, 200});
    addButton(2, QStringLiteral("MainForm_Tools_Text_Exit_Up"), QStringLiteral("MainForm_Tools_Text_Exit_Down"),
              QStringLiteral("MainForm_Tools_Text_Exit_Move"), {0, 282});
    addButton(3, QStringLiteral("Mainform_Tools_Text_Adduser_UP"), QStringLiteral("Mainform_Tools_Text_Adduser_Down"),
              QStringLiteral("Mainform_Tools_Text_Adduser_Move"), {28, 17});
    // The box is as wide as its prompt, so the learner reads the whole of it.
    const int promptWidth = TextUser->fontMetrics().horizontalAdvance(Prompt);
    TextUser->setGeometry(52, 32, std::max(108, promptWidth + 14), 22);
    ListUsers->setGeometry(52, 64, 108, 206);
    ListUsers->show();
    ComboUser->hide();
}

void FormUser::SetPicturesToControlsCorvane()
{
    const ProgramState& s = programState();
    setBackground(QStringLiteral("MainForm_RegUser_Background"));
    addButton(0, QStringLiteral("mainForm_reguser_start_Up"), QStringLiteral("mainForm_reguser_start_Down"),
              QStringLiteral("mainForm_reguser_start_Move"), {116, 149}, QStringLiteral("Select Current User"));
    addButton(1, QStringLiteral("mainForm_reguser_NewAccount_Up"), QStringLiteral("mainForm_reguser_NewAccount_Down"),
              QStringLiteral("mainForm_reguser_NewAccount_Move"), {195, 279}, NewAccountCaption);
    if (s.EditionNumber == 23)
        addButton(2, QStringLiteral("register_exit_Up"), QStringLiteral("register_exit_Down"), QString(), {0, 327},
                  QStringLiteral("Exit"));
    else
        addButton(2, QStringLiteral("UserAccount_Exit_Up"), QStringLiteral("UserAccount_Exit_Down"), QString(),
                  {0, 327}, QStringLiteral("Exit"));
    ListUsers->hide();
    ComboUser->show();
    ComboUser->setGeometry(130, 40, 170, 26);
    ComboUser->setStyleSheet(QStringLiteral("QComboBox { background: rgb(235, 244, 184); color: black; }"));
    delete TextUser;
    TextUser = addTextBox(QStringLiteral("TextUser"), {130, 82}, 170, 16, true);
    TextUser->clear();
}

void FormUser::showEvent(QShowEvent* event)
{
    LearnerDialog::showEvent(event);
    TextUser->setMaxLength(25);
    TextUser->selectAll();
    registerVoiceCommands(kVoiceWords, 5);
}

bool FormUser::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == TextUser && event->type() == QEvent::KeyPress && !m_corvane) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            MyButtons_Click(3);
            return true;
        }
    }
    return LearnerDialog::eventFilter(watched, event);
}

QStringList FormUser::listedNames() const
{
    QStringList names;
    if (m_corvane)
        for (int i = 1; i < ComboUser->count(); ++i)
            names.append(Platform::storedLetters(ComboUser->itemText(i)));
    else
        for (int i = 1; i < ListUsers->count(); ++i)
            names.append(Platform::storedLetters(ListUsers->item(i)->text()));
    return names;
}

QString FormUser::chosenLearner() const
{
    if (m_corvane)
        return ComboUser->currentIndex() > 0 ? Platform::storedLetters(ComboUser->currentText()).trimmed() : QString();
    const QListWidgetItem* item = ListUsers->currentItem();
    return item && item->isSelected() && ListUsers->currentRow() > 0 ? Platform::storedLetters(item->text()).trimmed()
                                                                        : QString();
}

void FormUser::showNames(const QStringList& names)
{
    m_read = names;
    QStringList shown;
    for (const QString& n : names)
        shown.append(Platform::shownName(n));
    if (m_corvane) {
        const int was = ComboUser->currentIndex();
        const QString chosen = was > 0 ? Platform::storedLetters(ComboUser->itemText(was)).trimmed() : QString();
        while (ComboUser->count() > 1)
            ComboUser->removeItem(1);
        ComboUser->addItems(shown);
        if (was > 0) {
            const auto at = std::find_if(names.begin(), names.end(), [&](const QString& n) {
                return Platform::sameStoredName(n.trimmed(), chosen);
            });
            ComboUser->setCurrentIndex(at == names.end() ? 0 : int(at - names.begin()) + 1);
        } else {
            ComboUser->setCurrentIndex(was);
        }
        return;
    }
    QListWidgetItem* current = ListUsers->currentItem();
    const int was = current && current->isSelected() ? ListUsers->currentRow() : -1;
    const QString chosen = was > 0 ? Platform::storedLetters(current->text()).trimmed() : QString();
    while (ListUsers->count() > 1)
        delete ListUsers->takeItem(1);
    ListUsers->addItems(shown);
    int row = was == 0 ? 0 : -1;
    for (int i = 0; was > 0 && i < names.size(); ++i)
        if (Platform::sameStoredName(names[i].trimmed(), chosen)) {
            row = i + 1;
            break;
        }
    if (row >= 0) {
        ListUsers->setCurrentRow(row);
    } else {
        ListUsers->setCurrentRow(-1);
        ListUsers->clearSelection();
    }
}

bool FormUser::SaveInformationToFile(QString* error)
{
    // A list that could not be read is not the whole list: writing it would drop the others.
    if (!m_listReadable)
        return false;
    // Another copy of the program may have changed the list since this window read it: what this
    // window added and deleted is applied to the list as the file holds it now.
    QStringList added = listedNames();
    QStringList deleted;
    for (const QString& n : m_read)
        if (!added.removeOne(n))
            deleted.append(n);
    const UsersChange change = ChangeUsersFile([&](UsersFile& file) {
        for (const QString& gone : deleted) {
            qsizetype at = file.names.indexOf(gone);
            for (qsizetype i = 0; at < 0 && i < file.names.size(); ++i)
                if (Platform::sameStoredName(file.names[i].trimmed(), gone.trimmed()))
                    at = i;
            if (at >= 0)
                file.names.removeAt(at);
        }
        for (const QString& name : added) {
            const bool listed = std::any_of(file.names.begin(), file.names.end(), [&](const QString& n) {
                return Platform::sameStoredName(n.trimmed(), name.trimmed());
            });
            if (!listed)
                file.names.append(name);
        }
        return true;
    });
    if (!change.ok) {
        if (error)
            *error = change.error;
        else
            say(change.error);
        return false;
    }
    m_notNames = 0;
    showNames(change.after.names);
    return true;
}

void FormUser::learnerMade(const QString& name, const QString& password, bool found)
{
    if (!m_corvane)
        return;
    // A new learner is chosen through select, as the learner chosen before stays shown. One found
    // (her password was lost, or the list lost her) is the learner shown now, with the password
    // she has now: the entry of her own stored name, never one that only looks like it.
    int at = ComboUser->currentIndex();
    if (found) {
        for (int i = 1; i < ComboUser->count(); ++i)
            if (Platform::sameStoredName(Platform::storedLetters(ComboUser->itemText(i)).trimmed(), name.trimmed())) {
                at = i;
                break;
            }
        if (at != ComboUser->currentIndex()) {
            ComboUser->setCurrentIndex(at);
            ComboUser_Click();
        }
    }
    if (at > 0 && Platform::sameStoredName(Platform::storedLetters(ComboUser->itemText(at)).trimmed(), name.trimmed()))
        TextUser->setText(password);
}

void FormUser::ComboUser_Click()
{
    if (!m_corvane)
        return;
    const bool isDefault = ComboUser->currentIndex() == 0;
    if (isDefault)
        TextUser->clear();
    TextUser->setEnabled(!isDefault);
    if (TextUser->isEnabled() && TextUser->isVisible())
        TextUser->setFocus();
}

void FormUser::MyButtons_Click(int index)
{
    if (m_corvane) {
        switch (index) {
        case 0: chooseWithPassword(); break;
        case 1: {
            // Told before a name and two passwords are typed for nothing.
            if (const QString why = NoLearnerCanBeMade(false); !why.isEmpty()) {
                say(why);
                break;
            }
            FormUserAdd add(this);
            add.exec();
            break;
        }
        case 2: finish(QDialog::Rejected); break;
        default: break;
        }
        return;
    }
    switch (index) {
    case 0: chooseListed(); break;
    case 1: deleteListed(); break;
    case 2: finish(QDialog::Rejected); break;
    case 3: addListed(); break;
    default: break;
    }
}

void FormUser::chooseListed()
{
    SaveInformationToFile();
    QListWidgetItem* item = ListUsers->currentItem();
    if (!item || !item->isSelected()) {
        say(numberedMessage(151, QStringLiteral("Please select a user")));
        return;
    }
    const QString name = Module1::LearnerName(Platform::storedLetters(item->text()));
    if (!IsUsableLearnerName(name)) {
        say(LearnerNameRefusal(item->text().trimmed()));
        return;
    }
    // A folder another run is restoring is not opened: nothing may be written into it yet.
    if (const QString busy = Module1::LearnerFolderBusyProblem(name); !busy.isEmpty()) {
        say(busy);
        return;
    }
    // Her folder left alone refuses her before her password is asked.
    if (const QString refused = LearnerFolderRefusal(name); !refused.isEmpty()) {
        say(refused);
        return;
    }
    // A learner with a password (given in any pack) is chosen with it here too.
    if (!PassLearnerGuard(this, name))
        return;
    // The chosen learner's first save must find the folder (and a Corvane book its templates).
    if (!MakeLearnerCurrent(name))
        return;
    finish(QDialog::Accepted);
}

void FormUser::deleteListed()
{
    if (!m_listReadable) {
        say(QStringLiteral("The learner list cannot be read, so no learner can be deleted now."));
        return;
    }
    const int row = ListUsers->currentRow();
    if (row < 0 || !ListUsers->currentItem()->isSelected())
        return;
    if (row == 0) {
        say(numberedMessage(150, QStringLiteral("You can't delete default user!")));
        return;
    }
    // A list another user made in a sticky learners' folder cannot be replaced: nothing goes.
    if (const QString why = SharedFilesProblem({UsersFilePath()}); !why.isEmpty()) {
        say(why + QStringLiteral(" The learner was not deleted."));
        return;
    }
    const QString name = Module1::LearnerName(Platform::storedLetters(ListUsers->item(row)->text()));
    const QString shownName = ListUsers->item(row)->text().trimmed();
    // An entry that names no folder of its own (an empty line, "Default" sharing the built-in
    // learner's folder, a name with a folder part, a folder of the program's own) leaves the list
    // without touching any folder.
    const bool ownFolder = IsUsableLearnerName(name) && name.compare(DefaultLearner, Qt::CaseInsensitive) != 0;
    // A folder in the middle of a restore is not deleted: the restore's finishing would make it
    // again, holding the backup's files, for the next learner of her name.
    if (ownFolder) {
        if (const QString busy = Module1::LearnerFolderBusyProblem(name); !busy.isEmpty()) {
            say(busy);
            return;
        }
    }
    // What cannot be done is refused before anything is asked: another user's link in place of her
    // folder is his, and she stays.
    if (ownFolder) {
        if (const QString leftAlone = LearnerFolderLeftAlone(name); !leftAlone.isEmpty()) {
            say(QStringLiteral("Learner \"%1\" was not deleted. ").arg(shownName) + leftAlone
                + QStringLiteral(" Whoever looks after this computer can remove it from the learners' folder."));
            return;
        }
    }
    // Nor is she asked for anything when this user may remove none of her files.
    if (ownFolder) {
        if (const QString why = LearnerFolderUnchangeable(name); !why.isEmpty()) {
            say(notDeletedUnchanged(shownName, why));
            return;
        }
    }
    // Her work goes only with her password, when she has one.
    if (ownFolder && !PassLearnerGuard(this, name))
        return;
    if (Services::askBeforeDestroying(numberedMessage(152, QStringLiteral("Delete this user?"))) != 1)
        return;
    QString note;
    if (ownFolder) {
        const FolderRemoval removal = RemoveLearnerFolder(name);
        if (!removal.removed) {
            // She stays, rather than leave her folder under her name for a new learner of it.
            if (removal.unchangeable)
                say(notDeletedUnchanged(shownName, removal.problem));
            else if (removal.othersLink)
                say(QStringLiteral("Learner \"%1\" was not deleted: her folder is a link another user of this computer "
                                   "made, and the program leaves it alone. Whoever looks after this computer can remove "
                                   "it from the learners' folder.")
                        .arg(shownName));
            else if (!removal.foreign.isEmpty())
                // Nothing was changed: she stays, rather than leave her work to a new learner of her name.
                say(QStringLiteral("Learner \"%1\" was not deleted: her folder holds what the program did not put there "
                                   "(%2), and it could not be set aside%3.")
                        .arg(shownName, removal.foreign.join(QStringLiteral(", ")),
                             removal.problem.isEmpty() ? QString() : QStringLiteral(" (") + removal.problem + u')'));
            else
                say(AsSentence(QStringLiteral("Learner \"%1\" was not deleted and stays on the list: %2")
                                   .arg(shownName, removal.problem.isEmpty() ? QStringLiteral("her folder could not be removed")
                                                                             : removal.problem)));
            return;
        }
        const QString keptAs = Platform::shownName(FileInWords(removal.keptAside));
        if (!removal.notRemoved.isEmpty())
            // Some of her files stayed: said by name, and only as kept where they are.
            note = QStringLiteral("Learner \"%1\" was deleted, but some of her files could not be removed (%2)")
                       .arg(shownName, removal.notRemoved.join(QStringLiteral(", ")))
                   + (removal.keptAside.isEmpty()
                          ? QStringLiteral(".")
                          : removal.foreign.isEmpty()
                                ? QStringLiteral(": they are kept, as %1.").arg(keptAs)
                                : QStringLiteral(": they are kept, as %1, with what the program did not put in her "
                                                 "folder (%2).")
                                      .arg(keptAs, removal.foreign.join(QStringLiteral(", "))));
        else if (!removal.keptAside.isEmpty() && !removal.foreign.isEmpty())
            note = QStringLiteral("The rest of the work of learner \"%1\" was deleted. What the program did not put in "
                                  "her folder (%2) was kept, as %3.")
                       .arg(shownName, removal.foreign.join(QStringLiteral(", ")),
                            // Her folder keeps its stored name on disk; it is read as her name is.
                            Platform::shownName(FileInWords(removal.keptAside)));
        else if (!removal.keptAside.isEmpty())
            note = QStringLiteral("Learner \"%1\" was deleted, but some of her files could not be removed: they are kept, "
                                  "as %2.")
                       .arg(shownName, Platform::shownName(FileInWords(removal.keptAside)));
        else if (removal.linkOnly)
            note = QStringLiteral("Learner \"%1\" was deleted. Her folder was a link to a folder elsewhere: the link was "
                                  "removed, and her work in that folder was left as it is.")
                       .arg(shownName);
        // A folder that could not be removed keeps her work, and with it her password.
        if (removal.removed && !Lock::ForgetUserPassword(name))
            note = QStringLiteral("The password of learner \"%1\" could not be taken out of %2; it stays there.")
                       .arg(shownName, FileInWords(Lock::PasswordStorePath()));
        // Her answers kept after a failed save went with her: the one deleting her hears which.
        if (!removal.unsavedAnswersGone.isEmpty())
            note = (note.isEmpty() ? QString() : note + u'\n')
                   + QStringLiteral("The answers of learner \"%1\" that could not be saved yet went with her, on:\n%2")
                         .arg(shownName, removal.unsavedAnswersGone.join(u'\n'));
    } else if (Module1::IsProgramResName(name)) {
        note = QStringLiteral("\"%1\" was taken off the list; its folder is the program's own and was left as "
                              "it is.")
                   .arg(shownName);
    }
    delete ListUsers->takeItem(row);
    SaveInformationToFile();
    // A learner who is gone cannot stay current: what she did next would make her folder again,
    // under a name without its password.
    ProgramState& s = programState();
    if (Platform::sameStoredName(s.CurrentUser.trimmed(), name.trimmed()))
        s.CurrentUser = DefaultLearner;
    if (!note.isEmpty())
        say(note);
}

void FormUser::addListed()
{
    if (!m_listReadable) {
        say(QStringLiteral("The learner list cannot be read, so no learner can be added now."));
        return;
    }
    const QString typed = TextUser->text().trimmed();
    if (typed.compare(QStringLiteral("<Type a User Name and Press enter>"), Qt::CaseInsensitive) == 0) {
        say(numberedMessage(154, QStringLiteral("Please enter a user name to add")));
        return;
    }
    QString told;
    QString lost; ///< a learner of the list whose stored password was lost, to be made again
    {
        // The name check, her folder and her list entry are one step under the learners' lock: a
        // copy of the program adding the same name at the same moment finds it taken.
        const LearnerFilesLock lock;
        if (!lock.held()) {
            say(lock.problem());
            return;
        }
        told = [&]() -> QString {
            const UsersFile users = ReadUsersFile();
            const QStringList names = users.readable ? users.names : listedNames();
            const NameCheck check = CheckNewLearnerName(typed, names);
            switch (check.verdict) {
            case NameVerdict::Empty: return numberedMessage(154, QStringLiteral("Please enter a user name to add"));
            case NameVerdict::Taken: {
                // Her name typed again is the way back for a learner whose stored password was
                // lost, as "Create New Account" is in the other look.
                const QString found = LearnerOnTheWayBack(check.name, names, chosenLearner());
                if (found.isEmpty() && ListedLearnersLike(check.name, names).size() > 1)
                    return namedLikeSeveral(check.name);
                const Lock::Guard guard = !found.isEmpty() && found.compare(DefaultLearner, Qt::CaseInsensitive) != 0
                                                  && IsUsableLearnerName(found)
                                              ? Lock::UserGuard(found)
                                              : Lock::Guard::Open;
                if (guard == Lock::Guard::Damaged) {
                    // Refused before her new password is asked, as choosing her is.
                    if (const QString busy = Module1::LearnerFolderBusyProblem(found); !busy.isEmpty())
                        return busy;
                    if (const QString why = SharedFilesProblem({Lock::PasswordStorePath()}); !why.isEmpty())
                        return why + QStringLiteral(" The learner was not made again.");
                    lost = found;
                    return QString();
                }
                // A store left alone unread cannot tell whether her password was lost: said as such.
                if (guard == Lock::Guard::Unreadable)
                    if (const QString leftAlone = Lock::PasswordStoreLeftAloneText(); !leftAlone.isEmpty())
                        return leftAlone
                               + QStringLiteral(" \"%1\" cannot be made again with a new password now; whoever looks "
                                                "after this computer can remove that file from the learners' folder.")
                                     .arg(Platform::shownName(found));
                return numberedMessage(153, QStringLiteral("This user name exist!"));
            }
            case NameVerdict::Invalid: return check.problem;
            case NameVerdict::Ok: break;
            }
            // A folder in the middle of a restore takes nothing but that restore's finishing: a new
            // learner of her name is refused as choosing her is, before the list changes.
            if (const QString busy = Module1::LearnerFolderBusyProblem(check.name); !busy.isEmpty())
                return busy;
            if (const QString why = SharedFilesProblem({UsersFilePath()}); !why.isEmpty())
                return why + QStringLiteral(" The learner was not added.");
            const bool hadWork = LearnerFolderHoldsWork(check.name);
            const bool hadFolder = QFileInfo(LearnerFolderPath(check.name)).isDir();
            const QString shownName = Platform::shownName(check.name);
            if (const QString leftAlone = LearnerFolderLeftAlone(check.name); !leftAlone.isEmpty())
                return leftAlone + QStringLiteral(" The learner was not made.");
            if (!MakeLearnerFolder(check.name))
                return QStringLiteral("The folder of learner \"%1\" could not be made.").arg(shownName);
            ListUsers->addItem(shownName);
            if (QString why; !SaveInformationToFile(&why)) {
                // Not on the list, she is not made: her row and the empty folder made for her go
                // again, and her name stays typed for another try.
                delete ListUsers->takeItem(ListUsers->count() - 1);
                if (!hadFolder)
                    Platform::removeEmptyFolder(LearnerFolderPath(check.name));
                return AsSentence(why) + QStringLiteral(" The learner was not added.");
            }
            TextUser->clear();
            if (hadWork)
                return QStringLiteral("%1 already has work on this computer (in %2): it was found and kept as it is.")
                    .arg(LearnerNameInSentence(check.name), LearnerFolderInWords(check.name));
            return QString();
        }();
    }
    if (!told.isEmpty())
        say(told);
    // Asked with the learners' lock given back: another copy of the program waits on no question.
    if (!lost.isEmpty())
        remakeListed(lost);
}

void FormUser::remakeListed(const QString& name)
{
    LearnerNewPasswordQuestion question(this, name);
    if (question.exec() != QDialog::Accepted)
        return;
    const QString password = question.TextPassword->text();
    if (password != question.TextConfirm->text()) {
        say(QStringLiteral("Password and Confirmation must be equal."));
        return;
    }
    // Named as the lists show her: a look-alike learner with her mark.
    const QString named = LearnerNameInSentence(name);
    bool made = false;
    QString told;
    {
        const LearnerFilesLock lock;
        if (!lock.held()) {
            say(lock.problem());
            return;
        }
        told = [&]() -> QString {
            // As it stands now: another copy may have made her again meanwhile.
            if (Lock::UserGuard(name) != Lock::Guard::Damaged)
                return numberedMessage(153, QStringLiteral("This user name exist!"));
            // A learner of an account of the login mode is made again only with that account's
            // password, as in the other look.
            switch (AccountGuardOf(name)) {
            case AccountGuard::Open: break;
            case AccountGuard::Unreadable:
                return QStringLiteral("The account file %1 cannot be read now, so %2 cannot be made again.")
                    .arg(FileInWords(AccountFilePath()), named)
                       + FileLeftAloneSentence(AccountFilePath());
            case AccountGuard::Guarded:
                switch (CheckAccountPassword(name, password)) {
                case LoginResult::Match: break;
                case LoginResult::NoHasher:
                    return QStringLiteral("The learners' passwords cannot be checked now. ")
                           + Lock::PasswordLibraryProblem();
                case LoginResult::Unreadable:
                    return QStringLiteral("The account file %1 cannot be read now, so %2 cannot be made again.")
                        .arg(FileInWords(AccountFilePath()), named)
                       + FileLeftAloneSentence(AccountFilePath());
                case LoginResult::NoMatch:
                    return QStringLiteral("%1 has an account on this computer: she is made again only with that "
                                          "account's password.")
                        .arg(named);
                }
                break;
            }
            // A restore may have begun while her new password was asked.
            if (const QString busy = Module1::LearnerFolderBusyProblem(name); !busy.isEmpty())
                return busy;
            const bool hadWork = LearnerFolderHoldsWork(name);
            if (!MakeLearnerFolder(name))
                return QStringLiteral("The folder of learner %1 could not be made, so the learner was not made "
                                      "again.")
                    .arg(named);
            if (!Lock::SaveUserPassword(name, password)) {
                const QString why = Lock::PasswordLibraryProblem();
                return QStringLiteral("The password could not be stored, so the learner was not made again.")
                       + (why.isEmpty() ? QString() : QLatin1Char(' ') + why);
            }
            made = true;
            // What happens next is said as it happens: her new password is asked where she is
            // chosen, by the window's OK, not by this box's.
            const QString goOn = QStringLiteral(" She is marked in the list: press OK beside the list to choose her, "
                                                "and type the new password when it is asked.");
            const QString markLeftAlone = Lock::GuardMarkLeftAloneText(name);
            const QString after = goOn + (markLeftAlone.isEmpty() ? QString() : u' ' + markLeftAlone);
            if (hadWork)
                return QStringLiteral("%1 was made again with the new password, and her work on this computer (in %2) "
                                      "was found and kept as it is.")
                           .arg(named, LearnerFolderInWords(name))
                       + after;
            return QStringLiteral("%1 was made again with the new password.").arg(named) + after;
        }();
    }
    if (made) {
        TextUser->clear();
        // She is the learner shown: OK asks the new password.
        for (int i = 1; i < ListUsers->count(); ++i)
            if (Platform::sameStoredName(Platform::storedLetters(ListUsers->item(i)->text()).trimmed(), name)) {
                ListUsers->setCurrentRow(i);
                break;
            }
    }
    say(told);
}

void FormUser::chooseWithPassword()
{
    ProgramState& s = programState();
    const QString shown = ComboUser->currentText();
    const QString learner = Module1::LearnerName(Platform::storedLetters(shown));
    if (shown.isEmpty()) {
        say(numberedMessage(151, QStringLiteral("Please select a user")));
        return;
    }
    if (ComboUser->currentIndex() != 0) {
        if (!IsUsableLearnerName(shown)) {
            say(LearnerNameRefusal(shown.trimmed()));
            return;
        }
        if (const QString busy = Module1::LearnerFolderBusyProblem(learner); !busy.isEmpty()) {
            say(busy);
            return;
        }
    }
    // Her folder left alone refuses her before her password is checked.
    if (const QString refused = LearnerFolderRefusal(learner); !refused.isEmpty()) {
        say(refused);
        return;
    }
    if (ComboUser->currentIndex() != 0 && !PassLearnerGuard(this, learner, TextUser->text()))
        return;
    if (!MakeLearnerCurrent(learner))
        return;
    s.UserChosen = true;
    finish(QDialog::Accepted);
}

FormUserAdd::FormUserAdd(FormUser* owner) : LearnerDialog(owner, false), m_owner(owner)
{
    setObjectName(QStringLiteral("FormUserAdd"));
    dressNewAccountWindow(QStringLiteral("TextName"), TextName, TextPass1, TextPass2);
}

void FormUserAdd::showEvent(QShowEvent* event)
{
    LearnerDialog::showEvent(event);
    TextName->setFocus();
    registerVoiceCommands(QStringLiteral("OK/Cancel/Close/Exit"), 6);
}

void FormUserAdd::MyButtons_Click(int index)
{
    if (index == 1 || index == 2) {
        finish(QDialog::Rejected);
        return;
    }
    if (index != 0)
        return;
    if (TextPass2->text() != TextPass1->text()) {
        say(QStringLiteral("Password and Confirmation must be equal."));
        return;
    }
    bool made = false;
    QString told;
    {
        // The name check, the folder, the password and the list entry are one step under the
        // learners' lock: a copy of the program making the same name at the same moment waits, then
        // finds the name taken. The learner is told once the lock is given back.
        const LearnerFilesLock lock;
        if (!lock.held()) {
            say(lock.problem());
            return;
        }
        told = makeLearner(made);
    }
    if (!told.isEmpty())
        say(told);
    if (made)
        m_owner->learnerMade(m_made, TextPass1->text(), m_found);
    if (!made || m_owner->ComboUser->currentIndex() < 0)
        return;
    // The learner chosen before stays current: the one the list shows may not have been given her
    // password.
    finish(QDialog::Accepted);
}

QString FormUserAdd::makeLearner(bool& made)
{
    // The list as the file holds it now: another copy may have made a learner since the window read it.
    const UsersFile users = ReadUsersFile();
    NameCheck check = CheckNewLearnerName(TextName->text(), users.readable ? users.names : m_owner->listedNames());
    if (check.verdict == NameVerdict::Empty)
        return QStringLiteral("Please enter a user name to add");
    if (check.verdict == NameVerdict::Invalid)
        return check.problem;
    if (!m_owner->listReadable() || !users.readable)
        return QStringLiteral("The learner list cannot be read, so no learner can be added now.");
    const bool isDefault = check.name.compare(DefaultLearner, Qt::CaseInsensitive) == 0;
    // A name that is one with exactly one learner of the list (the kaf and yeh forms as one letter,
    // as her keyboard may type the name a refusal told her) is that learner, under her stored name.
    const QString found = check.verdict == NameVerdict::Taken && !isDefault
                              ? LearnerOnTheWayBack(check.name, users.names, m_owner->chosenLearner())
                              : QString();
    const bool listed = !found.isEmpty();
    if (listed)
        check.name = found;
    // The name may guard work already: a learner of the list whose password was damaged makes
    // herself again with a new one; a learner the list lost comes back with her own password. A
    // name like two learners of the list is neither's, no more than "default" is anybody's.
    bool keepPassword = false;
    if (check.verdict == NameVerdict::Taken && !listed && !isDefault
        && ListedLearnersLike(check.name, users.names).size() > 1)
        return namedLikeSeveral(check.name);
    if (check.verdict == NameVerdict::Taken && !listed)
        return QStringLiteral("Please choose another Username and try again");
    // A folder in the middle of a restore takes nothing but that restore's finishing: her name made
    // again is refused as choosing her is, before any password is checked or stored.
    if (const QString busy = Module1::LearnerFolderBusyProblem(check.name); !busy.isEmpty())
        return busy;
    // A learner of an account of the login mode is put on the list only with that account's password.
    bool heldByAccount = false;
    switch (AccountGuardOf(check.name)) {
    case AccountGuard::Unreadable:
        return QStringLiteral("The account file %1 cannot be read now, so no learner can be added.")
            .arg(FileInWords(AccountFilePath()))
               + FileLeftAloneSentence(AccountFilePath());
    case AccountGuard::Open: break;
    case AccountGuard::Guarded:
        switch (CheckAccountPassword(check.name, TextPass1->text())) {
        case LoginResult::Match: heldByAccount = true; break;
        case LoginResult::NoHasher:
            return QStringLiteral("The learners' passwords cannot be checked now. ") + Lock::PasswordLibraryProblem();
        case LoginResult::Unreadable:
            return QStringLiteral("The account file %1 cannot be read now, so no learner can be added.")
                .arg(FileInWords(AccountFilePath()))
                   + FileLeftAloneSentence(AccountFilePath());
        case LoginResult::NoMatch:
            return QStringLiteral("Please choose another Username and try again. (A learner of this name has an "
                                  "account on this computer: typed with that account's password, the name is put on "
                                  "the list.)");
        }
        break;
    }
    switch (Lock::UserGuard(check.name)) {
    case Lock::Guard::Unreadable:
        if (const QString leftAlone = Lock::PasswordStoreLeftAloneText(); !leftAlone.isEmpty())
            return leftAlone
                   + QStringLiteral(" No learner can be added now; whoever looks after this computer can remove that "
                                    "file from the learners' folder.");
        return QStringLiteral("The learners' passwords cannot be read now (%1), so no learner can be added.")
            .arg(FileInWords(Lock::PasswordStorePath()))
               + FileLeftAloneSentence(Lock::PasswordStorePath());
    case Lock::Guard::Damaged: break;
    case Lock::Guard::Open:
        if (listed)
            return QStringLiteral("Please choose another Username and try again");
        // Her account's password guards her; the list keeps no second copy of it.
        keepPassword = heldByAccount;
        break;
    case Lock::Guard::Hash:
        if (listed)
            return QStringLiteral("Please choose another Username and try again");
        switch (Lock::CheckUserPassword(check.name, TextPass1->text())) {
        case Lock::PasswordCheck::Match: keepPassword = true; break;
        case Lock::PasswordCheck::NoHasher:
            return QStringLiteral("The learners' passwords cannot be checked now. ") + Lock::PasswordLibraryProblem();
        default:
            return QStringLiteral("Please choose another Username and try again. (A learner of this name has work on "
                                  "this computer: typed with that learner's own password, the name is put back on "
                                  "the list.)");
        }
        break;
    }
    // What another user made in a sticky learners' folder cannot be replaced: said before anything is made.
    QStringList written;
    if (!keepPassword)
        written.append(Lock::PasswordStorePath());
    if (!listed)
        written.append(UsersFilePath());
    if (const QString why = SharedFilesProblem(written); !why.isEmpty())
        return why + QStringLiteral(" The learner was not made.");
    const bool hadWork = LearnerFolderHoldsWork(check.name);
    const bool hadFolder = QFileInfo(LearnerFolderPath(check.name)).isDir();
    TemplateCopy copy;
    if (const QString why = makeFolderWhole(check.name, copy); !why.isEmpty())
        return why;
    const Lock::Guard guardBefore = Lock::UserGuard(check.name);
    const bool storeBefore = QFileInfo::exists(Lock::PasswordStorePath());
    if (!keepPassword && !Lock::SaveUserPassword(check.name, TextPass1->text())) {
        UndoTemplateCopy(copy);
        if (!hadFolder)
            Platform::removeEmptyFolder(LearnerFolderPath(check.name));
        const QString why = Lock::PasswordLibraryProblem();
        return QStringLiteral("The password could not be stored, so the learner was not made.")
               + (why.isEmpty() ? QString() : QLatin1Char(' ') + why);
    }
    if (!listed) {
        m_owner->ComboUser->addItem(Platform::shownName(check.name));
        if (QString why; !m_owner->SaveInformationToFile(&why)) {
            // Not on the list, she is not made: what this step made for her goes again (a password
            // she had before stays hers), and the window stays open with what she typed.
            m_owner->ComboUser->removeItem(m_owner->ComboUser->count() - 1);
            if (!keepPassword) {
                Lock::ForgetUserPassword(check.name);
                // A store made for her alone goes with her.
                if (!storeBefore)
                    Lock::RemovePasswordStoreGuardingNobody();
                // A folder guarded by a lost password stays guarded (and refused) as it was.
                if (guardBefore == Lock::Guard::Damaged && hadFolder)
                    Lock::MarkGuardedFolder(check.name);
            }
            UndoTemplateCopy(copy);
            if (!hadFolder)
                Platform::removeEmptyFolder(LearnerFolderPath(check.name));
            return AsSentence(why) + QStringLiteral(" The learner was not made.");
        }
    }
    made = true;
    m_made = check.name;
    m_found = listed || hadWork;
    // A score document whose template was left alone is said: she lacks it until it is put right.
    QStringList told;
    if (hadWork)
        told.append(QStringLiteral("%1 already has work on this computer (in %2): it was found and kept as it is.")
                        .arg(LearnerNameInSentence(check.name), LearnerFolderInWords(check.name)));
    told.append(copy.leftAlone);
    if (!TextPass1->text().isEmpty())
        told.append(Lock::GuardMarkLeftAloneText(check.name));
    told.removeAll(QString());
    return told.join(u' ');
}

QString FormUserAdd::makeFolderWhole(const QString& name, TemplateCopy& copy)
{
    const bool existed = QFileInfo(LearnerFolderPath(name)).isDir();
    if (const QString leftAlone = LearnerFolderLeftAlone(name); !leftAlone.isEmpty())
        return leftAlone + QStringLiteral(" The learner was not made.");
    if (!MakeLearnerFolder(name))
        return QStringLiteral("The folder of learner \"%1\" could not be made, so the learner was not made.")
            .arg(Platform::shownName(name.trimmed()));
    copy = CopyMissingTemplates(name, AllLearnerTemplates());
    if (copy.ok())
        return QString();
    // Half a learner is no learner: what this step made goes again.
    UndoTemplateCopy(copy);
    if (!existed)
        Platform::removeEmptyFolder(LearnerFolderPath(name));
    return AsSentence(copy.error) + QStringLiteral(" The learner was not made.");
}
