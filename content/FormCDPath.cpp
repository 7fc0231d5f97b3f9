/*
 * Edits three saved settings of the current program: whether it runs from the hard disk, and the
 * folders of one or two disc copies. Form_Load() reads the state and keeps it in m_runFromHard,
 * m_shown1 and m_shown2; CmdOk_Click() later compares the widgets with these and saves just the
 * differences. A folder picked with a CD button passes through programState().ChooseDirPath, which
 * chooseInto() fills, chooseFolder changes and chooseInto() reads back. Until OK passes its
 * checks, no setting is saved.
 */
#include "content/FormCDPath.h"
#include "content/FormChooseDir.h"
#include "content/FormHelpMediaPath.h"

#include "core/DiscCopy.h"
#include "core/EditionCatalogue.h"
#include "core/Options.h"
#include "core/ProgramState.h"
#include "core/ResourcePictures.h"
#include "core/Services.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

bool endsWithSeparator(const QString& folder)
{
    // Both kinds of slash count, so a typed "D:\copy\" gets no second separator.
    return folder.endsWith(u'/') || folder.endsWith(u'\\');
}

// Turns "/cd1" into "/cd1/" and leaves "/cd1/" alone. An empty text would become "/", so
// savedFolder() tests for empty before it calls this.
QString withSeparator(const QString& folder)
{
    return endsWithSeparator(folder) ? folder : folder + u'/';
}

// What a folder box saves: its trimmed text, with the separator added when it is not empty.
QString savedFolder(const QString& text)
{
    const QString t = text.trimmed();
    return t.isEmpty() ? t : withSeparator(t);
}

void notice(const QString& text)
{
    Services::hooks().plainMessageBox(text);
}

int32_t program()
{
    return programState().EditionNumber;
}

} // namespace

FormCDPath::FormCDPath(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormCDPath"));
    setWindowTitle(QStringLiteral("Media Path"));
    setModal(true);

    CheckRunFromHard = new QCheckBox(QStringLiteral("Run from Hard Disk"), this);
    CheckRunFromHard->setObjectName(QStringLiteral("CheckRunFromHard"));
    // The window keeps its width when the folder frame is hidden.
    CheckRunFromHard->setMinimumWidth(400);

    FrameChooseFolder = new QGroupBox(QStringLiteral("Choose Folder"), this);
    FrameChooseFolder->setObjectName(QStringLiteral("FrameChooseFolder"));
    auto box = [this](const char* name) {
        auto* e = new QLineEdit(FrameChooseFolder);
        e->setObjectName(QString::fromLatin1(name));
        e->setMinimumWidth(280);
        return e;
    };
    auto button = [](QWidget* parent, const char* name, const char* caption) {
        auto* b = new QPushButton(QString::fromLatin1(caption), parent);
        b->setObjectName(QString::fromLatin1(name));
        return b;
    };
    TextPath1 = box("TextPath1");
    TextPath2 = box("TextPath2");
    CmdCD1 = button(FrameChooseFolder, "CmdCD1", "CD1...");
    CmdCD2 = button(FrameChooseFolder, "CmdCD2", "CD2...");
    auto* folders = new QGridLayout(FrameChooseFolder);
    folders->addWidget(TextPath1, 0, 0);
    folders->addWidget(CmdCD1, 0, 1);
    folders->addWidget(TextPath2, 1, 0);
    folders->addWidget(CmdCD2, 1, 1);

    CmdOk = button(this, "CmdOk", "Ok");
    CmdOk->setDefault(true);
    CmdCancel = button(this, "CmdCancel", "Cancel");
    CmdHelp = button(this, "CmdHelp", "Help");
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(CmdHelp);
    buttons->addStretch();
    buttons->addWidget(CmdOk);
    buttons->addWidget(CmdCancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(CheckRunFromHard);
    layout->addWidget(FrameChooseFolder);
    layout->addStretch();
    layout->addLayout(buttons);
    // The window follows its layout's size hint, so it shrinks when the folder frame is hidden,
    // and the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    chooseFolder = [](QWidget* owner) { FormChooseDir::choose(owner); };
    showHelp = [](QWidget* owner) {
        FormHelpMediaPath help(owner);
        help.exec();
    };

    connect(CheckRunFromHard, &QCheckBox::clicked, this, &FormCDPath::CheckRunFromHard_Click);
    connect(CmdCD1, &QPushButton::clicked, this, &FormCDPath::CmdCD1_Click);
    connect(CmdCD2, &QPushButton::clicked, this, &FormCDPath::CmdCD2_Click);
    connect(CmdOk, &QPushButton::clicked, this, &FormCDPath::CmdOk_Click);
    connect(CmdCancel, &QPushButton::clicked, this, &FormCDPath::CmdCancel_Click);
    connect(CmdHelp, &QPushButton::clicked, this, &FormCDPath::CmdHelp_Click);
    // Comes last, because it sets and hides the widgets made above and sizes the finished layout.
    Form_Load();
}

void FormCDPath::showModal(QWidget* owner)
{
    FormCDPath form(owner);
    form.exec();
}

void FormCDPath::Form_Load()
{
    const bool runFromHard = Lock::GetProgramPropertyFlag(program(), QStringLiteral("RunFromHard"));
    m_runFromHard = runFromHard;
    // setChecked() does not emit clicked(), so CheckRunFromHard_Click() does not run here; the
    // boxes are filled and the frame is shown further down.
    CheckRunFromHard->setChecked(runFromHard);
    // With fewer than two discs the second row stays hidden, and CmdOk_Click() reads that hidden
    // state to decide whether CD2 is checked and saved.
    if (Module1::GetDiscCount(program()) < 2) {
        TextPath2->setVisible(false);
        CmdCD2->setVisible(false);
    }
    if (runFromHard)
        fillBoxes();
    FrameChooseFolder->setVisible(runFromHard);
    adjustSize();
    Module1::CenterForm(this);
}

void FormCDPath::fillBoxes()
{
    // The folders the program reads (a copied installation's own); OK saves a box only where the
    // learner changed it, so that what the program found in her place never becomes her choice.
    m_shown1 = Module1::DiscCopyFolder(program(), QStringLiteral("HardPath1"));
    m_shown2 = Module1::DiscCopyFolder(program(), QStringLiteral("HardPath2"));
    TextPath1->setText(m_shown1);
    TextPath2->setText(m_shown2);
}

void FormCDPath::CheckRunFromHard_Click()
{
    if (CheckRunFromHard->isChecked()) {
        FrameChooseFolder->setVisible(true);
        // Each tick reads the folders afresh, so text typed before the tick was cleared is
        // replaced, and the values OK compares with are renewed with it.
        fillBoxes();
    } else {
        FrameChooseFolder->setVisible(false);
    }
}

void FormCDPath::chooseInto(QLineEdit* box, const QString& invalidNotice)
{
    // The box's text is what the chooser preselects; the same field then carries the answer back.
    programState().ChooseDirPath = box->text();
    chooseFolder(this);
    const QString chosen = programState().ChooseDirPath;
    // Empty means cancelled: the box keeps its text and no notice appears.
    if (chosen.isEmpty())
        return;
    // A refused folder leaves the box as it was. An accepted one gets its final "/", which the
    // chooser leaves off except for the file system's root.
    if (Module1::FolderHoldsDiscCopy(chosen))
        box->setText(withSeparator(chosen));
    else
        notice(invalidNotice);
}

void FormCDPath::CmdCD1_Click()
{
    chooseInto(TextPath1, QStringLiteral("Invalid Path CD1"));
}

void FormCDPath::CmdCD2_Click()
{
    chooseInto(TextPath2, QStringLiteral("Invalid Path CD2"));
}

void FormCDPath::CmdOk_Click()
{
    ProgramState& s = programState();
    // Blanks around a typed folder are no part of it (the folder is saved trimmed, too).
    TextPath1->setText(withSeparator(TextPath1->text().trimmed()));
    // Every folder is checked, the ones shown as the program reads them too: a disc folder that is
    // missing (an outside drive unplugged) is told and the window stays open. Only what the learner
    // changed is saved, so a folder the installation names never becomes her choice.
    const bool modeChanged = CheckRunFromHard->isChecked() != m_runFromHard;
    if (CheckRunFromHard->isChecked()) {
        // Both sides go through savedFolder(), so blanks or a missing final separator are no
        // change: "/cd1" as shown and "/cd1/" in the box compare equal.
        const bool changed1 = savedFolder(TextPath1->text()) != savedFolder(m_shown1);
        if (!Module1::FolderHoldsDiscCopy(TextPath1->text())) {
            notice(QStringLiteral("Invalid Path of CD1"));
            return;
        }
        // isHidden() tells whether the box itself was hidden in Form_Load(); isVisible() would
        // also be false while a parent is not shown.
        const bool twoDiscs = !TextPath2->isHidden();
        bool changed2 = false;
        if (twoDiscs) {
            TextPath2->setText(withSeparator(TextPath2->text().trimmed()));
            changed2 = savedFolder(TextPath2->text()) != savedFolder(m_shown2);
            if (!Module1::FolderHoldsDiscCopy(TextPath2->text())) {
                notice(QStringLiteral("Invalid Path of CD2"));
                return;
            }
        }
        // Saving starts only after the folders have passed, so a bad CD2 does not leave a new CD1
        // or mode behind.
        if (modeChanged)
            Lock::SaveProgramProperty(program(), QStringLiteral("RunFromHard"), QStringLiteral("True"));
        if (changed1)
            Lock::SaveProgramProperty(program(), QStringLiteral("HardPath1"), savedFolder(TextPath1->text()));
        if (changed2)
            Lock::SaveProgramProperty(program(), QStringLiteral("HardPath2"), savedFolder(TextPath2->text()));
        // Set whenever OK goes through, even when the mode is unchanged and nothing is saved.
        s.CompileMode = false;
    } else {
        if (modeChanged)
            Lock::SaveProgramProperty(program(), QStringLiteral("RunFromHard"), QStringLiteral("False"));
        s.CompileMode = true;
    }
    accept();
}

void FormCDPath::CmdCancel_Click()
{
    reject();
}

void FormCDPath::CmdHelp_Click()
{
    showHelp(this);
}
