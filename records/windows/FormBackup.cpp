#include "records/windows/FormBackup.h"

#include "content/PathManager.h"
#include "core/CommonDialogs.h"
#include "core/DestroyingQuestion.h"
#include "core/ProgramState.h"
#include "core/ResourcePictures.h"
#include "core/Services.h"
#include "core/VoiceCommandTarget.h"
#include "platform/PersianLetters.h"
#include "records/LearnerBackup.h"
#include "records/LearnerList.h"
#include "records/windows/LearnerGuard.h"
#include "records/windows/NamesByDirection.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Records;

namespace Records {

void FillLearnerCombo(QComboBox* combo)
{
    combo->clear();
    combo->addItem(QStringLiteral("Select a User Name"));
    combo->addItem(DefaultLearner);
    const UsersFile users = ReadUsersFile();
    for (const QString& name : users.names)
        combo->addItem(Platform::shownName(name));
    combo->setCurrentIndex(0);
    // A learner missing from the list is not there without a word why.
    if (const QString leftAlone = UsersFileLeftAloneText(users); !leftAlone.isEmpty())
        Services::hooks().plainMessageBox(
            leftAlone
            + QStringLiteral(" Only the learner \"%1\" can be chosen here now; whoever looks after this computer can "
                             "remove it from the learners' folder.")
                  .arg(DefaultLearner));
}

} // namespace Records

namespace {

const QString kFilter = QStringLiteral("All (*.ndf)| *.ndf");

/// The progress strip: a blue bar from the left to the part done.
class ProgressStrip : public QWidget {
public:
    using QWidget::QWidget;
    int filled = 0;
protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        p.fillRect(QRect(0, 0, filled, height()), QColor(0, 0, 255));
    }
};

QString learnerFolderOf(const QComboBox* combo)
{
    return LearnerFolderPath(combo->currentText());
}

void say(const QString& text)
{
    Services::hooks().plainMessageBox(text);
}

/// After a restore into `folder`: answers kept there after a failed save are from before it, so
/// they are never written over the work it took back; they are hers to give again, and she hears
/// on which pages.
void tellAnswersKeptBeforeTheRestore(const QString& folder)
{
    const QList<UnsavedAnswerFile> kept = takeUnsavedAnswersIn(folder);
    if (kept.isEmpty())
        return;
    QStringList pages;
    for (const UnsavedAnswerFile& f : kept)
        pages << f.pageWords;
    const QString learner = kept.first().learner;
    const bool named = !learner.isEmpty() && learner.compare(DefaultLearner, Qt::CaseInsensitive) != 0;
    say((named ? QStringLiteral("Learner \"%1\", your").arg(Platform::shownName(learner)) : QStringLiteral("Your"))
        + QStringLiteral(" answers that could not be saved before the restore are not put over the work it brought "
                         "back. Please give them again on:\n%1")
              .arg(pages.join(u'\n')));
}

/// Why the chosen entry has no folder: the name's own problem where it has one.
QString noFolder(const QComboBox* combo, const QString& otherwise)
{
    const QString why = Module1::LearnerNameProblem(combo->currentText().trimmed());
    return why.isEmpty() ? otherwise : otherwise + u' ' + why;
}

/// The restore's question with Yes and No; the button pressed, or 0 when the box was closed.
int askDeleteFiles(QWidget* owner)
{
    QDialog box(owner);
    box.setObjectName(QStringLiteral("AskDeleteFiles"));
    box.setWindowTitle(QStringLiteral("Restore"));
    auto* text = new QLabel(QStringLiteral("There are some files in selected user folder, do you wand to delete files? "),
                            &box);
    text->setWordWrap(true);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Yes | QDialogButtonBox::No, &box);
    // Enter must not delete the learner's files: No is the default.
    buttons->button(QDialogButtonBox::Yes)->setAutoDefault(false);
    buttons->button(QDialogButtonBox::No)->setDefault(true);
    int pressed = 0;
    QObject::connect(buttons, &QDialogButtonBox::clicked, &box, [&](QAbstractButton* b) {
        pressed = buttons->standardButton(b);
        box.accept();
    });
    auto* layout = new QVBoxLayout(&box);
    layout->addWidget(text);
    layout->addWidget(buttons);
    box.setFixedWidth(360);
    buttons->button(QDialogButtonBox::No)->setFocus();
    return box.exec() == QDialog::Accepted ? pressed : 0;
}

/// Registers `words` under `windowId`: the first word presses the window's command, the others
/// close it.
void offerSpokenWords(QDialog* window, int windowId, const QString& words, std::function<void()> command)
{
    const ProgramState& s = programState();
    if (!s.VoiceCommandAvailable || !s.VoiceCommandOn)
        return;
    VoiceCommands::installTarget(windowId, window, {[window, command](const VoiceCommands::Action& a) {
                                                        if (a.act == VoiceCommands::Act::Click)
                                                            command();
                                                        else if (a.act == VoiceCommands::Act::Unload)
                                                            window->reject();
                                                    },
                                                    {}});
    Services::hooks().setVoiceCommand(words, windowId, true);
}

} // namespace

std::function<QString(QWidget*)>& FormBackup::chooseTarget()
{
    static std::function<QString(QWidget*)> f = [](QWidget* owner) {
        QString file, title, filter = kFilter;
        // Whether a file is replaced is asked after the name is checked (CmdBackup_Click), never
        // before a refusal: the dialog asks nothing.
        int32_t index = 1, flags = mCommonDialog::OFN_HIDEREADONLY;
        if (!mCommonDialog::ShowSaveDialog(file, title, false, filter, index, QString(), QString(), QString(), owner, flags))
            return QString();
        return file;
    };
    return f;
}

std::function<QString(QWidget*)>& FormRestore::chooseSource()
{
    static std::function<QString(QWidget*)> f = [](QWidget* owner) {
        QString file, title, filter = kFilter;
        bool readOnly = false;
        int32_t index = 1, flags = mCommonDialog::OFN_FILEMUSTEXIST | mCommonDialog::OFN_HIDEREADONLY;
        if (!mCommonDialog::ShowOpenDialog(file, title, true, false, readOnly, true, filter, index, QString(),
                                           QString(), QString(), owner, flags))
            return QString();
        return file;
    };
    return f;
}

FormBackup::FormBackup(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormBackup"));
    setWindowTitle(QStringLiteral("Backup"));
    LabelUserName = new QLabel(QStringLiteral("Backup form User Name:"), this);
    LabelUserName->setGeometry(12, 14, 160, 22);
    ComboUsers = new LearnerNameBox(this);
    ComboUsers->setObjectName(QStringLiteral("ComboUsers"));
    ComboUsers->setGeometry(176, 12, 180, 26);
    Check1 = new QCheckBox(QStringLiteral("Backup Audio Files"), this);
    Check1->setGeometry(12, 48, 200, 22);
    Check1->setChecked(true);
    Label1 = new QLabel(QStringLiteral("Total Size:"), this);
    Label1->setGeometry(12, 78, 80, 22);
    LabelFileSize = new QLabel(this);
    LabelFileSize->setObjectName(QStringLiteral("LabelFileSize"));
    LabelFileSize->setGeometry(96, 78, 160, 22);
    auto* strip = new ProgressStrip(this);
    Picture1 = strip;
    Picture1->setGeometry(12, 108, 344, 14);
    Picture1->hide();
    CmdBackup = new QPushButton(QStringLiteral("Backup"), this);
    CmdBackup->setGeometry(180, 132, 84, 28);
    Command1 = new QPushButton(QStringLiteral("Exit"), this);
    Command1->setGeometry(272, 132, 84, 28);
    connect(ComboUsers, &QComboBox::activated, this, &FormBackup::ComboUsers_Click);
    connect(Check1, &QCheckBox::clicked, this, &FormBackup::ComboUsers_Click);
    connect(CmdBackup, &QPushButton::clicked, this, &FormBackup::CmdBackup_Click);
    connect(Command1, &QPushButton::clicked, this, &QDialog::reject);
    setFixedSize(368, 172);
    FillLearnerCombo(ComboUsers);
    ComboUsers_Click();
    Module1::CenterForm(this);
}

void FormBackup::Form_Activate()
{
    offerSpokenWords(this, 9, QStringLiteral("Backup/Exit Window/Close window/Close/Exit/"), [this] { CmdBackup_Click(); });
}

bool FormBackup::event(QEvent* e)
{
    if (e->type() == QEvent::WindowActivate)
        Form_Activate();
    return QDialog::event(e);
}

void FormBackup::ComboUsers_Click()
{
    const bool chosen = ComboUsers->currentIndex() > 0;
    Label1->setVisible(chosen);
    LabelFileSize->setVisible(chosen);
    Check1->setVisible(chosen);
    if (!chosen)
        return;
    // What another learner keeps is hers: even its size waits for her password.
    if (!Platform::sameStoredName(m_passed, ComboUsers->currentText().trimmed()) && LearnerHasGuard(ComboUsers->currentText())) {
        LabelFileSize->setText(QStringLiteral("shown after her password"));
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    LabelFileSize->setText(SizeText(BackupSize(learnerFolderOf(ComboUsers), Check1->isChecked())));
    QApplication::restoreOverrideCursor();
}

void FormBackup::CmdBackup_Click()
{
    if (ComboUsers->currentIndex() <= 0) {
        say(QStringLiteral("Please select a User Name and then try again"));
        return;
    }
    // A backup that cannot be made is refused before any question or dialog.
    const QString folder = learnerFolderOf(ComboUsers);
    if (folder.isEmpty()) {
        say(noFolder(ComboUsers, QStringLiteral("This learner has no folder of its own to back up.")));
        return;
    }
    // Her folder and her password are judged on one folder: the one looked at now is the one read,
    // and another in its place at any step is told as a swap. A learner with a password has her
    // folder marked so: a folder without the mark under her name is not hers.
    // (Looked at before her guard is: a guard check marks the folder at her name when it lacks the mark.)
    const FolderIdentity looked = FolderIdentityOf(folder);
    const bool guarded = LearnerHasGuard(ComboUsers->currentText());
    // Refused before anything is asked: what stands in her folder's place is not read.
    if (const QString leftAlone = LearnerFolderLeftAlone(ComboUsers->currentText()); !leftAlone.isEmpty()) {
        say(leftAlone + QStringLiteral(" No backup was made. Whoever looks after this computer can remove it from the "
                                       "learners' folder."));
        return;
    }
    if (const QString refused = BackupRefusal(folder); !refused.isEmpty()) {
        say(refused);
        return;
    }
    // A backup reads her whole folder: only with her password, when she has one.
    if (!PassLearnerGuard(this, ComboUsers->currentText()))
        return;
    if (FolderIdentityOf(folder) != looked || (looked.known && guarded && !looked.marked)) {
        say(FolderSwappedText());
        return;
    }
    if (!Platform::sameStoredName(m_passed, ComboUsers->currentText().trimmed())) {
        m_passed = ComboUsers->currentText().trimmed();
        ComboUsers_Click();
    }
    if (!QFileInfo(folder).isDir()) {
        // An empty backup of a folder that is not there would pass for her work kept.
        say(QStringLiteral("\"%1\" has no work on this computer to back up (%2 is not there); no backup was made.")
                .arg(ComboUsers->currentText().trimmed(), LearnerFolderInWords(ComboUsers->currentText())));
        return;
    }
    if (!looked.known) {
        // Not there when looked at, there now: put there meanwhile, by someone else.
        say(FolderSwappedText());
        return;
    }
    QString target = chooseTarget()(this);
    if (target.isEmpty())
        return;
    if (target.right(4) != u".ndf")
        target += QStringLiteral(".ndf");
    // A name where nothing may be written is refused first; only a file that could be replaced is
    // asked about, and Enter keeps it.
    const BackupTarget place = CheckBackupTarget(target);
    if (!place.problem.isEmpty()) {
        say(place.problem);
        return;
    }
    if (place.replaces
        && Services::askBeforeDestroying(QStringLiteral("The file \"%1\" already exists. Do you want to replace it with "
                                                        "this backup?")
                                             .arg(QFileInfo(target).fileName()))
               != 1)
        return;
    auto* strip = static_cast<ProgressStrip*>(Picture1);
    strip->filled = 0;
    Picture1->show();
    const int width = Picture1->width();
    const NdfResult r = WriteBackup(
        folder, target, Check1->isChecked(),
        [&](int index, int count) {
            if (width > 0 && count > 0)
                strip->filled = int(qint64(index + 1) * width / count);
            setWindowTitle(QString::number(index));
            Picture1->update();
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        },
        looked);
    setWindowTitle(QStringLiteral("Backup"));
    if (!r.ok) {
        Picture1->hide();
        say(r.problem);
        return;
    }
    // A backup without some of what stands in her folder is not said to be whole.
    if (!r.leftOut.isEmpty())
        say(QStringLiteral("The backup was made without some of what is in the learner's folder. ") + LeftOutText(r.leftOut));
    else
        say(QStringLiteral("Backup completed successfully."));
    accept();
}

FormRestore::FormRestore(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormRestore"));
    setWindowTitle(QStringLiteral("Restore"));
    LabelUserName = new QLabel(QStringLiteral("Restore to user:"), this);
    LabelUserName->setGeometry(12, 14, 120, 22);
    ComboUsers = new LearnerNameBox(this);
    ComboUsers->setObjectName(QStringLiteral("ComboUsers"));
    ComboUsers->setGeometry(136, 12, 200, 26);
    CmdRestore = new QPushButton(QStringLiteral("Restore"), this);
    CmdRestore->setGeometry(160, 52, 84, 28);
    Command1 = new QPushButton(QStringLiteral("Exit"), this);
    Command1->setGeometry(252, 52, 84, 28);
    connect(CmdRestore, &QPushButton::clicked, this, &FormRestore::CmdRestore_Click);
    connect(Command1, &QPushButton::clicked, this, &QDialog::reject);
    setFixedSize(348, 92);
    FillLearnerCombo(ComboUsers);
    Module1::CenterForm(this);
}

void FormRestore::Form_Activate()
{
    offerSpokenWords(this, 10, QStringLiteral("Restore/Exit Window/Close window/Close/Exit/"), [this] { CmdRestore_Click(); });
}

bool FormRestore::event(QEvent* e)
{
    if (e->type() == QEvent::WindowActivate)
        Form_Activate();
    return QDialog::event(e);
}

void FormRestore::CmdRestore_Click()
{
    if (ComboUsers->currentIndex() <= 0) {
        say(QStringLiteral("Please select a User Name and then try again"));
        return;
    }
    const QString folder = learnerFolderOf(ComboUsers);
    if (folder.isEmpty()) {
        say(noFolder(ComboUsers, QStringLiteral("This learner has no folder of its own to restore into.")));
        return;
    }
    // Refused before anything is asked: another user's link in her folder's place takes nothing.
    if (const QString leftAlone = LearnerFolderLeftAlone(ComboUsers->currentText()); !leftAlone.isEmpty()) {
        say(leftAlone + QStringLiteral(" Nothing was restored. Whoever looks after this computer can remove it from the "
                                       "learners' folder."));
        return;
    }
    // A restore replaces her work: only with her password, when she has one.
    if (!PassLearnerGuard(this, ComboUsers->currentText()))
        return;
    // The backup is chosen and checked whole before anything in the folder changes.
    const QString source = chooseSource()(this);
    if (source.isEmpty()) {
        reject();
        return;
    }
    // Opened once, without waiting (a pipe chosen holds nothing), and restored from as checked.
    QFile in;
    if (const QString problem = OpenBackupFile(source, &in); !problem.isEmpty()) {
        say(problem);
        return;
    }
    const NdfScan scan = ScanNdf(in);
    if (!scan.problem.isEmpty()) {
        say(scan.problem + QStringLiteral(" Nothing was restored."));
        return;
    }
    bool replaceAll = false;
    if (!BackupFileList(folder, true).isEmpty()) {
        // Closing the question (or Esc) answers neither: nothing is restored and nothing changes.
        const int answer = askDeleteFiles(this);
        if (answer != QDialogButtonBox::Yes && answer != QDialogButtonBox::No)
            return;
        replaceAll = answer == QDialogButtonBox::Yes;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const NdfResult r = RestoreBackup(in, scan, folder, replaceAll, [](int, int) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
    QApplication::restoreOverrideCursor();
    if (!r.ok) {
        say(r.problem);
        return;
    }
    // Another user's links in her folder are never taken out or kept without a word, and files of
    // hers left undeleted are no restore completed as asked.
    const QString links = RestoredLinksText(r);
    if (!r.notPlainLeftAlone.isEmpty())
        say(QStringLiteral("The backup was restored. ") + links);
    else
        say(links.isEmpty() ? QStringLiteral("Restore completed successfully.")
                            : QStringLiteral("Restore completed successfully. ") + links);
    tellAnswersKeptBeforeTheRestore(folder);
    accept();
}
