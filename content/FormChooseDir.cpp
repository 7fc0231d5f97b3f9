/*
 * Lets the learner pick a folder from a drive list and a tree, and hands it over in
 * programState().ChooseDirPath. The constructor fills the drive list, then Form_Load() picks the
 * drive and folder named by that field. A change of drive gives the model a new root through
 * showDrive(), and the tree's current index decides what selectedFolder() answers. OK writes that
 * answer to the field, while reject() empties it.
 */
#include "content/FormChooseDir.h"

#include "content/FolderTreeModel.h"
#include "core/ProgramState.h"
#include "core/ResourcePictures.h"
#include "platform/Drives.h"
#include "platform/PathResolver.h"
#include "platform/SharedFolder.h"

#include <QComboBox>
#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

#include <unistd.h>

namespace {

// The drives the list offers: the file system's root first, then every mounted volume.
QList<Platform::DriveInfo> listedDrives()
{
    // This entry keeps the list from being empty, so index 0 is a valid fallback in Form_Load().
    QList<Platform::DriveInfo> drives{{QStringLiteral("/"), QString(), Platform::DriveType::Fixed}};
    for (const Platform::DriveInfo& d : Platform::driveProvider().drives()) {
        const QString root = Platform::folderWithSlash(d.root);
        // Files mounted over files (a container's host files) hold no folders.
        const int fd = Platform::openTrustedFolder(root);
        if (fd < 0)
            continue;
        ::close(fd);
        // A root already listed, "/" among them, is not added again; the first entry's label and
        // type stay.
        bool known = false;
        for (const Platform::DriveInfo& k : drives)
            known = known || k.root == root;
        if (!known)
            drives.append({root, d.label, d.type});
    }
    return drives;
}

} // namespace

FormChooseDir::FormChooseDir(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormChooseDir"));
    setWindowTitle(QStringLiteral("Open"));
    setModal(true);

    Drive1 = new QComboBox(this);
    Drive1->setObjectName(QStringLiteral("Drive1"));
    // Folders are listed here, on the window's thread, through the shared-folder layer: a stick
    // or a "Res/" everyone writes to may hold another user's link.
    m_model = new FolderTree::Model(this);
    Dir1 = new QTreeView(this);
    Dir1->setObjectName(QStringLiteral("Dir1"));
    Dir1->setModel(m_model);
    Dir1->header()->hide();
    Dir1->setSelectionMode(QAbstractItemView::SingleSelection);

    CmdOk = new QPushButton(QStringLiteral("Ok"), this);
    CmdOk->setObjectName(QStringLiteral("CmdOk"));
    CmdOk->setDefault(true);
    CmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    CmdCancel->setObjectName(QStringLiteral("CmdCancel"));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(CmdOk);
    buttons->addWidget(CmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Drive1);
    layout->addWidget(Dir1, 1);
    layout->addLayout(buttons);
    resize(360, 320);

    for (const Platform::DriveInfo& d : listedDrives()) {
        // Only the text carries the label; the bare root is the item's data, which selectedDrive()
        // returns.
        const QString shown = d.label.isEmpty() ? d.root : QStringLiteral("%1  [%2]").arg(d.root, d.label);
        Drive1->addItem(shown, d.root);
    }
    // Connected after the list is filled, because adding the first item changes the current index
    // and would run Drive1_Change() too early.
    connect(Drive1, &QComboBox::currentIndexChanged, this, &FormChooseDir::Drive1_Change);
    connect(CmdOk, &QPushButton::clicked, this, &FormChooseDir::CmdOk_Click);
    connect(CmdCancel, &QPushButton::clicked, this, &FormChooseDir::CmdCancel_Click);
    Form_Load();
}

void FormChooseDir::choose(QWidget* owner, const QString& caption)
{
    FormChooseDir chooser(owner);
    if (!caption.isEmpty())
        chooser.setWindowTitle(caption);
    chooser.exec();
}

void FormChooseDir::Form_Load()
{
    const QString wanted = programState().ChooseDirPath.trimmed().replace(u'\\', u'/');
    int drive = 0;
    if (wanted.size() > 2) {
        // The drive whose root holds the folder (the longest such root).
        int best = 0;
        // For "/media/stick/cd1" both "/" (1 character) and "/media/stick/" (13) match, and the
        // longer one wins. The final slash keeps "/media/stick2" from matching the stick.
        for (int i = 0; i < Drive1->count(); ++i) {
            const QString root = Drive1->itemData(i).toString();
            if (Platform::folderWithSlash(wanted).startsWith(root) && root.size() > best) {
                best = int(root.size());
                drive = i;
            }
        }
    }
    // Selecting the index that is already current emits nothing, while another would run
    // Drive1_Change(); with signals blocked, the showDrive() below runs exactly once in either
    // case.
    Drive1->blockSignals(true);
    Drive1->setCurrentIndex(drive);
    Drive1->blockSignals(false);
    showDrive(selectedDrive());
    // A folder that does not exist (or is not shown) is passed over: the drive's root stays selected.
    if (wanted.size() > 2) {
        // Must follow showDrive(), as the path is looked up below the model's present root.
        const QModelIndex index = m_model->indexOf(wanted);
        if (index.isValid()) {
            Dir1->setCurrentIndex(index);
            Dir1->scrollTo(index);
            Dir1->expand(index);
        }
    }
    Module1::CenterForm(this);
}

void FormChooseDir::showDrive(const QString& root)
{
    m_model->setRootFolder(root);
    Dir1->setRootIndex(QModelIndex());
    // With no current index, selectedFolder() answers the root of the new drive.
    Dir1->setCurrentIndex(QModelIndex());
    Dir1->clearSelection();
}

QString FormChooseDir::selectedDrive() const
{
    return Drive1->currentData().toString();
}

QString FormChooseDir::selectedFolder() const
{
    const QModelIndex index = Dir1->currentIndex();
    if (index.isValid())
        return m_model->folderPath(index);
    const QString root = selectedDrive();
    return root == u"/" ? root : QDir::cleanPath(root);
}

void FormChooseDir::Drive1_Change()
{
    showDrive(selectedDrive());
}

void FormChooseDir::CmdOk_Click()
{
    programState().ChooseDirPath = selectedFolder();
    accept();
}

void FormChooseDir::CmdCancel_Click()
{
    reject();
}

// Without the clearing, the folder passed in for preselection would still be in the field and the
// caller would take it for the choice. CmdCancel_Click() ends here too.
void FormChooseDir::reject()
{
    // Cancel, Esc and the close button all say "no folder".
    programState().ChooseDirPath.clear();
    QDialog::reject();
}
