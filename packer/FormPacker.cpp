/*
 * Shows a dialog that packs loose content files into archives and runs batch edits over them.
 * Folder and pattern decide the file list, edition and book buttons set the pattern, and most
 * commands then work on every listed name. Packing goes through runPack and most page edits
 * through runBatch, which share the m_running flag because progress() lets the window handle
 * clicks during a run. Problems collect in ListError, and finish() restores the title and shows
 * the closing message. installFormPacker puts the dialog behind a hook, and each use builds a new
 * window.
 */
#include "packer/FormPacker.h"

#include "audio/AudioDevice.h"
#include "content/ArchiveFormat.h"
#include "content/ArchivePacker.h"
#include "content/BookCatalogue.h"
#include "packer/PackerPatterns.h"
#include "core/EditionCatalogue.h"
#include "core/Options.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "core/VbRuntime.h"
#include "platform/PathResolver.h"
#include "platform/SharedFolder.h"
#include "packer/WordListBuilder.h"
#include "packer/PageBatch.h"
#include "packer/ScoreTemplate.h"
#include "content/PathManager.h"
#include "platform/StartCode.h"
#include "records/ModuleXML.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Captions of the edition buttons, in button order (index 21 is the Persian course).
const char* const kEditionCaptions[29] = {
    "New Lindmoor", "Lindmoor Third Edition", "Gavotte", "Ferncastle", "Strandway", "Quillfen", "Verbena",
    "Highpoint", "Oakridge", "Harrowgate", "Brambleton", "Dunmore", "Kelverin", "Auralis", "Pellucid",
    "Tradewell", "Coldharbour", "Tallowby", "Wordhaven", "Larkspur", "Ridgeway", nullptr, "Oakridge3",
    "Velmora", "Fullmoor", "Skyhold", "Cadencia", "Drillmark", "Cargowen"};

void message(const QString& text)
{
    Services::hooks().plainMessageBox(text);
}

// Edition data of the batch commands: the book each one was made for. Made when a command first
// asks, not at the program's start, which never packs.
QString strandwayBook() // laid out anew for 908 pixels
{
    return QString::fromLatin1(BookCatalogue::code(5, 1));
}
// changeProperties() takes the first three codes and addTeacherToVelmora() the fourth, so the
// edition needs at least four books.
QStringList velmoraBooks()
{
    return BookCatalogue::editionBookCodes(24);
}
QString fullmoorBook() // its sounds get the prefix "1"
{
    // These are the catalogue's edition numbers, not positions in the button table: Fullmoor is
    // asked for as 26 although its button has index 24.
    return QString::fromLatin1(BookCatalogue::code(26, 1));
}
// Edition 18's template page.
QString coldharbourTemplate()
{
    return QString::fromLatin1(BookCatalogue::code(18, 1)) + QStringLiteral("U01L01");
}
const char* const kSoundScriptBooks = "T?"; // the books whose sound scripts are reported

} // namespace

// Builds all widgets in code and fills the file list last, because refreshFileList() needs the
// folder, pattern and list widgets to exist.
FormPacker::FormPacker(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("N2"));
    setObjectName(QStringLiteral("w"));
    // Folder and pattern across the top; file lists, pattern buttons and commands below.
    auto* outer = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    outer->addLayout(top);
    auto* root = new QHBoxLayout;
    outer->addLayout(root, 1);

    // Left: folder, pattern, file list, error list.
    auto* left = new QVBoxLayout;
    auto* folderRow = new QHBoxLayout;
    Dir1 = new QLineEdit;
    Dir1->setPlaceholderText(QStringLiteral("Content folder"));
    Dir1Browse = new QPushButton(QStringLiteral("Browse..."));
    folderRow->addWidget(new QLabel(QStringLiteral("Folder")));
    folderRow->addWidget(Dir1, 1);
    folderRow->addWidget(Dir1Browse);
    top->addLayout(folderRow, 3);
    auto* patternRow = new QHBoxLayout;
    Pattern = new QLineEdit(QStringLiteral("*.*"));
    patternRow->addWidget(new QLabel(QStringLiteral("Pattern")));
    patternRow->addWidget(Pattern, 1);
    top->addLayout(patternRow, 2);
    File1 = new QListWidget;
    // Commands that use the list take every name in it, so there is nothing to select.
    File1->setSelectionMode(QAbstractItemView::NoSelection);
    left->addWidget(File1, 3);
    left->addWidget(new QLabel(QStringLiteral("Errors")));
    ListError = new QListWidget;
    left->addWidget(ListError, 1);
    IndexTable = new QListWidget;
    // Stays hidden until readIndex() has read an index.
    IndexTable->setVisible(false);
    left->addWidget(IndexTable, 1);
    root->addLayout(left, 2);

    // Middle: editions and books.
    auto* middle = new QVBoxLayout;
    auto* editions = new QGroupBox(QStringLiteral("Editions"));
    auto* eg = new QGridLayout(editions);
    for (int i = 0; i < 29; ++i) {
        // The one empty entry gets its caption from a Unicode literal, since fromLatin1() could
        // not carry Persian letters.
        const QString caption = kEditionCaptions[i] ? QString::fromLatin1(kEditionCaptions[i])
                                                    : QStringLiteral("دوره آموزش زبان فارسی");
        auto* b = new QPushButton(caption);
        b->setObjectName(QStringLiteral("CmdSelectProgram_%1").arg(i));
        connect(b, &QPushButton::clicked, this, [this, i] { selectProgram(i); });
        CmdSelectProgram << b;
        // Three buttons to a row: the last, index 28, lands in row 9, column 1, which leaves row
        // 10 for Check2.
        eg->addWidget(b, i / 3, i % 3);
    }
    Check2 = new QCheckBox(QStringLiteral("Check2"));
    eg->addWidget(Check2, 10, 0);
    middle->addWidget(editions);

    auto* books = new QGroupBox(QStringLiteral("Books"));
    auto* bg = new QGridLayout(books);
    const QStringList verbena{QStringLiteral("Verbena Book1"), QStringLiteral("Verbena Book2"), QStringLiteral("Verbena Book3"),
                              QStringLiteral("Verbena Book4"), QStringLiteral("Verbena 2 Update Grammar")};
    for (int i = 0; i < verbena.size(); ++i) {
        auto* r = new QRadioButton(verbena[i]);
        // Both columns of radio buttons share one parent, and Qt's own exclusivity would then
        // allow a single choice among all of them. It is switched off so that one Verbena book and
        // one Persian book can be chosen at the same time.
        r->setAutoExclusive(false);
        // Clears the other buttons of this list only. Each of them then reports toggled(false),
        // which the test of "on" ignores, so the handlers do not set each other off.
        connect(r, &QRadioButton::toggled, this, [this, r](bool on) {
            if (on)
                for (QRadioButton* o : OptionVerbena)
                    if (o != r)
                        o->setChecked(false);
        });
        OptionVerbena << r;
        bg->addWidget(r, i, 0);
    }
    for (int i = 0; i < 4; ++i) {
        auto* r = new QRadioButton(QStringLiteral("Persian Book%1").arg(i + 1));
        r->setAutoExclusive(false);
        // The same rule within the Persian list; the Verbena choice is not touched.
        connect(r, &QRadioButton::toggled, this, [this, r](bool on) {
            if (on)
                for (QRadioButton* o : OptionFarsi)
                    if (o != r)
                        o->setChecked(false);
        });
        OptionFarsi << r;
        bg->addWidget(r, i, 1);
    }
    CmdBookName6 = new QPushButton(QStringLiteral("Lindmoor 3'rd Edition Intro (Teacher)"));
    connect(CmdBookName6, &QPushButton::clicked, this, [this] { selectBook(6); });
    bg->addWidget(CmdBookName6, 5, 0, 1, 2);
    Command2 = new QPushButton(QStringLiteral("All"));
    CommandGavotte2 = new QPushButton(QStringLiteral("Gavotte 2"));
    CmdLindmoor3dSelvaran = new QPushButton(QStringLiteral("Lindmoor3 Selvaran"));
    LindmoorOmnibound = new QPushButton(QStringLiteral("Lindmoor3 Omnibound"));
    bg->addWidget(Command2, 6, 0);
    bg->addWidget(CommandGavotte2, 6, 1);
    bg->addWidget(CmdLindmoor3dSelvaran, 7, 0);
    bg->addWidget(LindmoorOmnibound, 7, 1);
    // This button and the next three have fixed patterns, so they go straight to applyChoice() and
    // leave the chosen edition and export path alone.
    connect(Command2, &QPushButton::clicked, this, [this] {
        const auto c = PackerPatterns::allPattern();
        applyChoice(c.pattern, c.inverted);
    });
    connect(CommandGavotte2, &QPushButton::clicked, this, [this] {
        const auto c = PackerPatterns::gavotte2Pattern();
        applyChoice(c.pattern, c.inverted);
    });
    connect(CmdLindmoor3dSelvaran, &QPushButton::clicked, this, [this] {
        const auto c = PackerPatterns::lindmoorSelvaranPattern();
        applyChoice(c.pattern, c.inverted);
    });
    connect(LindmoorOmnibound, &QPushButton::clicked, this, [this] {
        const auto c = PackerPatterns::lindmoorOmniboundPattern();
        applyChoice(c.pattern, c.inverted);
    });
    middle->addWidget(books);
    middle->addStretch(1);
    root->addLayout(middle, 3);

    // Right: output and commands.
    auto* right = new QVBoxLayout;
    auto* output = new QGroupBox(QStringLiteral("Output"));
    auto* og = new QVBoxLayout(output);
    OptionPathLocal = new QRadioButton(QStringLiteral("Local"));
    OptionPathGlobal = new QRadioButton(QStringLiteral("Global"));
    // With Local, output goes into the content folder itself; see outputFolder().
    OptionPathLocal->setChecked(true);
    auto* pathRow = new QHBoxLayout;
    pathRow->addWidget(OptionPathLocal);
    pathRow->addWidget(OptionPathGlobal);
    og->addLayout(pathRow);
    og->addWidget(new QLabel(QStringLiteral("Export Path")));
    TextExportPath = new QLineEdit;
    og->addWidget(TextExportPath);
    Check1 = new QCheckBox(QStringLiteral("Check Pictures"));
    og->addWidget(Check1);
    right->addWidget(output);

    auto* commands = new QGroupBox(QStringLiteral("Commands"));
    auto* cg = new QGridLayout(commands);
    int placed = 0;
    // Takes the member pointer by reference and fills it in, connects the slot and places the
    // button in two columns. The fifth button, with placed at 4, goes to row 2, column 0.
    auto add = [&](QPushButton*& b, const QString& caption, void (FormPacker::*fn)()) {
        b = new QPushButton(caption);
        connect(b, &QPushButton::clicked, this, fn);
        cg->addWidget(b, placed / 2, placed % 2);
        ++placed;
    };
    add(CmdJoin, QStringLiteral("Join Jpg Files and waves"), &FormPacker::join);
    add(JoineLargeSize, QStringLiteral("Join Jpg Files and waves (Large size)"), &FormPacker::joinLarge);
    add(CmdJoinCorvane, QStringLiteral("Join Jpg Files and waves (Corvane)"), &FormPacker::joinCorvane);
    add(CmdJoin2, QStringLiteral("Join CON files and CAN"), &FormPacker::joinPages);
    add(CpackGrammar, QStringLiteral("Lindmoor Grammar Pack"), &FormPacker::packGrammar);
    add(CmdExport, QStringLiteral("Export from Packed Data"), &FormPacker::exportArchive);
    add(CmdIndex, QStringLiteral("Read Index"), &FormPacker::readIndex);
    add(CmdChangeFileName, QStringLiteral("Change File Name"), &FormPacker::changeFileNames);
    add(CheckWaveFilePCM, QStringLiteral("Check Wave File PCM"), &FormPacker::checkWavesPcm);
    add(CmdCreateIndexLikeMerrowdale, QStringLiteral("Create Index Like Merrowdale"), &FormPacker::createFrenchIndex);
    add(CmdChangeProperties680To908, QStringLiteral("Change Properties 680 to 908"), &FormPacker::changeProperties680To908);
    add(CmdChangeProperties, QStringLiteral("Change Properties"), &FormPacker::changeProperties);
    add(CmdChangeWaveFileName, QStringLiteral("Change Wave File Name In UNI"), &FormPacker::changeWaveFileName);
    add(CmdAddTeacherToVelmora, QStringLiteral("Add TeacherTo Velmora"), &FormPacker::addTeacherToVelmora);
    add(CmdCalcSoundScripts, QStringLiteral("Calc Sound Scripts"), &FormPacker::calcSoundScripts);
    add(CmdReadFileProperties, QStringLiteral("Get Lindmoor Sound Scripts"), &FormPacker::readFileProperties);
    add(CmdCreateXMLFile, QStringLiteral("Create XML File"), &FormPacker::createXmlFile);
    add(CheckConFilesAndCalculateTotaWavetime, QStringLiteral("Check Con Files And Calculate Total Wave time"),
        &FormPacker::calculateTotalWaveTime);
    add(Command1, QStringLiteral("Command1"), &FormPacker::longestText);
    // Two hidden commands of one edition's content preparation.
    add(CmdRenameColdharbour, QStringLiteral("Rename Coldharbour"), &FormPacker::renameColdharbour);
    add(CColdharbourLinkSound, QStringLiteral("Coldharbour Link Sound"), &FormPacker::coldharbourLinkSound);
    // The button is hidden only after it was placed, so it still counts in "placed".
    CmdRenameColdharbour->setVisible(false);
    CColdharbourLinkSound->setVisible(false);
    // With 21 buttons placed, rows 0 to 10 are taken and row 11 receives the spare height, which
    // keeps the buttons together at the top.
    cg->setRowStretch(placed / 2 + 1, 1);
    right->addWidget(commands, 1);
    root->addLayout(right, 2);

    // editingFinished comes on Enter or when the field loses focus, so the folder is not read
    // again at each key.
    connect(Dir1, &QLineEdit::editingFinished, this, &FormPacker::refreshFileList);
    connect(Pattern, &QLineEdit::editingFinished, this, &FormPacker::refreshFileList);
    connect(Dir1Browse, &QPushButton::clicked, this, [this] {
        const QString chosen = QFileDialog::getExistingDirectory(this, QStringLiteral("Content folder"), folder());
        // A cancelled dialog returns an empty string, and the present folder stays.
        if (!chosen.isEmpty())
            setFolder(chosen);
    });

    // The list starts on the program's page folder; a folder that is not there shows an empty list.
    setFolder(programState().ProgramFolder + QStringLiteral("Res/uni"));
    resize(1180, 640);
}

// The child widgets are destroyed by the base class after this class's own part is gone. A line
// edit that loses focus then can still send editingFinished, which would call refreshFileList() on
// a half-destroyed window, so both are disconnected first.
FormPacker::~FormPacker()
{
    Dir1->disconnect(this);
    Pattern->disconnect(this);
}

void FormPacker::setFolder(const QString& f)
{
    // Content folders come from Windows, where "Res\uni" and "Res/UNI" are one folder.
    Dir1->setText(QDir::cleanPath(Platform::resolvePath(f)));
    // setText() does not send editingFinished, so the list has to be refreshed by hand, here and
    // in setPattern().
    refreshFileList();
}

void FormPacker::setPattern(const QString& p)
{
    Pattern->setText(p);
    refreshFileList();
}

QString FormPacker::folder() const
{
    // Callers append file names directly to this result, so it has to carry the final slash.
    return Platform::folderWithSlash(Dir1->text());
}

QString FormPacker::pattern() const
{
    return Pattern->text();
}

// Returns a copy of the names, so a command's loop is not disturbed when the list is refreshed
// while it runs.
QStringList FormPacker::listedFiles() const
{
    QStringList names;
    for (int i = 0; i < File1->count(); ++i)
        names << File1->item(i)->text();
    return names;
}

void FormPacker::refreshFileList()
{
    // Clearing comes before the test, so a folder that does not exist leaves an empty list and not
    // the previous folder's names.
    File1->clear();
    if (QFileInfo(Dir1->text()).isDir())
        File1->addItems(Packer::FileList(folder(), pattern()));
}

// Raises the shared inverted flag when the choice asks for it. A choice that does not ask leaves
// the flag as it stands, so it is not lowered here.
void FormPacker::applyChoice(const QString& p, bool inverted)
{
    if (inverted)
        programState().PageArchiveInverted = true;
    setPattern(p);
}

// Makes the edition current for the whole program, not just for this window, then sets the pattern
// that suits it and fills in its export path.
void FormPacker::selectProgram(int index)
{
    ProgramState& s = programState();
    s.LauncherProgram = Module1::GetEditionByIndex(index);
    // -1 means that no book of that list is checked.
    int verbena = -1, farsi = -1;
    for (int i = 0; i < OptionVerbena.size(); ++i)
        if (OptionVerbena[i]->isChecked())
            verbena = i;
    for (int i = 0; i < OptionFarsi.size(); ++i)
        if (OptionFarsi[i]->isChecked())
            farsi = i;
    // An edition without a pattern of its own leaves the pattern and the file list as they were.
    if (const auto c = PackerPatterns::editionPattern(s.LauncherProgram, Check2->isChecked(), s.PackNumber, verbena, farsi))
        applyChoice(c->pattern, c->inverted);
    TextExportPath->setText(Module1::GetProgramProperty(s.LauncherProgram, QStringLiteral("HardPath1")));
}

void FormPacker::selectBook(int index)
{
    if (const auto c = PackerPatterns::bookPattern(index))
        applyChoice(c->pattern, c->inverted);
}

// The typed export path counts only with Global. A typed path is not checked here; runPack() tests
// that the folder exists.
QString FormPacker::outputFolder() const
{
    return OptionPathGlobal->isChecked() ? Platform::folderWithSlash(TextExportPath->text()) : folder();
}

// Handling events lets the caption repaint during a long run, but it also lets the user press
// another button or close the window. That is why the long commands test m_running, and why
// readFileProperties() looks at its stop flag after calling this.
void FormPacker::progress(const QString& caption)
{
    setWindowTitle(caption);
    QApplication::processEvents();
}

// An empty text restores the title without showing a message.
void FormPacker::finish(const QString& endText)
{
    setWindowTitle(QStringLiteral("N2"));
    if (!endText.isEmpty())
        message(endText);
}

// The common frame of the pack commands: refuses a second run, clears the errors, collects the
// options, checks the output folder, then calls "pack" and shows its result. "pack" takes the
// options and returns a Packer::Result.
template <class Fn> void FormPacker::runPack(Fn pack)
{
    if (m_running)
        return;
    m_running = true;
    ListError->clear();
    Packer::Options options;
    options.checkPictures = Check1->isChecked();
    // The callbacks hold "this", which stays valid because the packing runs inside this call.
    options.progress = [this](const QString& caption) { progress(caption); };
    options.notice = [](const QString& text) { message(text); };
    // A missing output folder ends the run before anything is packed; it is not created here.
    if (!QFileInfo(outputFolder()).isDir()) {
        ListError->addItem(QStringLiteral("The output folder %1 does not exist.").arg(outputFolder()));
        finish(QStringLiteral("The output folder %1 does not exist.").arg(outputFolder()));
        // The flag is lowered by hand on each way out. A new early return has to do the same, or
        // the guarded commands stay blocked for as long as this window lives.
        m_running = false;
        return;
    }
    const Packer::Result r = pack(options);
    // Single errors are listed even when the pack as a whole succeeded.
    ListError->addItems(r.listError);
    if (!r.ok) {
        ListError->addItem(r.error);
        finish(r.error);
    } else {
        finish(QStringLiteral("end"));
    }
    m_running = false;
}

void FormPacker::join()
{
    // Folder, names and output are read when runPack() calls the lambda, after its guard and
    // checks. The next three commands work the same way and differ only in the packer function.
    runPack([this](const Packer::Options& o) { return Packer::JoinMedia(folder(), listedFiles(), outputFolder(), o); });
}

void FormPacker::joinLarge()
{
    runPack([this](const Packer::Options& o) { return Packer::JoinMediaLarge(folder(), listedFiles(), outputFolder(), o); });
}

void FormPacker::joinCorvane()
{
    runPack([this](const Packer::Options& o) { return Packer::JoinCorvane(folder(), listedFiles(), outputFolder(), o); });
}

void FormPacker::joinPages()
{
    runPack([this](const Packer::Options& o) { return Packer::JoinPageFiles(folder(), listedFiles(), outputFolder(), o); });
}

// Sets the pattern to "*.htm" so that the list shows what is meant, but the packer gets the folder
// and not the listed names.
void FormPacker::packGrammar()
{
    // Worked out before the run and captured by value, so the folder created below is the one
    // packed into. With Global it is derived from the export path.
    const QString out = OptionPathGlobal->isChecked() ? Packer::GrammarGlobalFolder(TextExportPath->text()) : folder();
    Pattern->setText(QStringLiteral("*.htm"));
    refreshFileList();
    if (OptionPathGlobal->isChecked())
        Platform::makeFolders(out);
    runPack([this, out](const Packer::Options& o) { return Packer::PackGrammar(folder(), out, o); });
}

// Works in the other direction from the pack commands: it reads the archive in the content folder
// and writes loose files to the export path, whichever of Local and Global is set. It has its own
// frame instead of runPack(), which would check outputFolder() and end with a message on success.
void FormPacker::exportArchive()
{
    if (m_running)
        return;
    m_running = true;
    ListError->clear();
    const QString target = Platform::folderWithSlash(TextExportPath->text());
    Packer::Options options;
    options.progress = [this](const QString& caption) { progress(caption); };
    QString problem;
    // An empty path is tested separately so that a blank field is refused as well.
    if (target.isEmpty() || !QFileInfo(target).isDir()) {
        problem = QStringLiteral("The export folder \"%1\" does not exist.").arg(TextExportPath->text());
    } else {
        const Packer::Result r = Packer::ExportArchive(folder(), target, options);
        ListError->addItems(r.listError);
        if (!r.ok)
            problem = r.error;
    }
    if (!problem.isEmpty())
        ListError->addItem(problem);
    // The export ends without a message when it succeeds.
    finish(problem);
    m_running = false;
}

// Lists the records of "Index.jpg" in the content folder, which is read as a table of fixed-size
// records and not as a picture.
void FormPacker::readIndex()
{
    IndexTable->clear();
    const QString path = folder() + QStringLiteral("Index.jpg");
    QByteArray bytes;
    if (!Platform::readPlainFile(path, &bytes)) {
        ListError->addItem(QStringLiteral("Cannot read %1").arg(path));
        return;
    }
    const qsizetype size = Archive::recordSize(Archive::RecordForm::Short);
    // Only whole records are decoded: a file of two records and a few bytes more gives two rows,
    // and the rest is ignored.
    for (qsizetype at = 0; at + size <= bytes.size(); at += size) {
        const Archive::IndexRecord r = Archive::decodeRecord(bytes.constData() + at, Archive::RecordForm::Short);
        IndexTable->addItem(QStringLiteral("%1\t%2\t%3").arg(QString::fromLatin1(r.name)).arg(r.start).arg(r.splitCode));
    }
    IndexTable->setVisible(true);
}

// Shortens each wave name to the part before its first underscore: "A12_old.wav" becomes
// "A12.wav". Names without an underscore stay as they are, and a rename that fails is listed while
// the loop goes on.
void FormPacker::changeFileNames()
{
    setPattern(QStringLiteral("*.wav"));
    ListError->clear();
    // Taken once before the loop, since the renames make the names shown in the list out of date.
    const QStringList names = listedFiles();
    for (int i = 0; i < names.size(); ++i) {
        const QString& name = names[i];
        if (name.endsWith(QStringLiteral(".WAV"), Qt::CaseInsensitive)) {
            const qsizetype cut = name.indexOf(u'_');
            const QString renamed = cut < 0 ? name : name.left(cut) + QStringLiteral(".wav");
            if (renamed != name && !Platform::renameFile(folder() + name, folder() + renamed, nullptr, false))
                ListError->addItem(QStringLiteral("Cannot rename %1 to %2").arg(name, renamed));
        }
        progress(QStringLiteral("%1 From %2").arg(i + 1).arg(names.size()));
    }
    // Reads the folder again so that the list shows the new names.
    refreshFileList();
    finish(QStringLiteral("end"));
}

// Lists the waves that are in PCM format; the others are passed over without an entry.
void FormPacker::checkWavesPcm()
{
    setPattern(QStringLiteral("*.wav"));
    for (const QString& name : listedFiles())
        if (Packer::IsWaveFileFormatPCM(folder() + name))
            ListError->addItem(QStringLiteral("PCM: ") + name);
    finish(QStringLiteral("end"));
}

void FormPacker::createFrenchIndex()
{
    QString error;
    const int n = WordList::createFrenchWordLists(programState().ProgramFolder, &error);
    // A negative result means failure, with the reason in "error"; 0 still counts as success.
    if (n < 0) {
        ListError->addItem(error);
        finish(error);
        return;
    }
    finish(QStringLiteral("End"));
}

// Adds to the error list without clearing it, so commands that want a fresh list clear it first.
bool FormPacker::showReport(const PageBatch::Report& report)
{
    ListError->addItems(report.errors);
    return report.errors.isEmpty();
}

// The common frame of the page edits, like runPack() for packing but without an output folder. The
// pattern is set before the names are read, so "edit" receives the files that match p in the
// chosen folder.
template <class Fn> void FormPacker::runBatch(const QString& p, bool countInCaption, Fn edit)
{
    if (m_running)
        return;
    m_running = true;
    ListError->clear();
    setPattern(p);
    // The third of 40 files shows as "3 From 40" with countInCaption, otherwise as "3".
    const PageBatch::Progress step = [this, countInCaption](int number, int count) {
        progress(countInCaption ? QString::number(number) + QStringLiteral(" From ") + QString::number(count)
                                : QString::number(number));
    };
    showReport(edit(folder(), listedFiles(), step));
    finish(QStringLiteral("end"));
    m_running = false;
}

void FormPacker::changeProperties680To908()
{
    // Two patterns joined by a semicolon, so .con and .can files of the one book are taken
    // together. The "?" asks for at least one character after the book code.
    runBatch(strandwayBook() + QStringLiteral("?*.con;") + strandwayBook() + QStringLiteral("?*.can"), false,
             [](const QString& f, const QStringList& names, const PageBatch::Progress& step) {
                 return PageBatch::EditPageFiles(f, names, PageBatch::ScaleTo908, false, step);
             });
}

void FormPacker::changeProperties()
{
    const QStringList books = velmoraBooks();
    QStringList parts;
    for (int i = 0; i < 3; ++i)
        parts << books[i] + QStringLiteral("U??l??.can");
    runBatch(parts.join(u';'), false, [](const QString& f, const QStringList& names, const PageBatch::Progress& step) {
        return PageBatch::EditPageFiles(f, names, PageBatch::MoveC1ToL5, true, step);
    });
}

void FormPacker::changeWaveFileName()
{
    // Every file whose name begins with the book code is taken, whatever its extension.
    runBatch(fullmoorBook() + QStringLiteral("*.*"), true,
             [](const QString& f, const QStringList& names, const PageBatch::Progress& step) {
                 return PageBatch::EditPageFiles(f, names, PageBatch::PrefixWaveNames(fullmoorBook()), true, step);
             });
}

void FormPacker::addTeacherToVelmora()
{
    // The pages are looked for in the program's own page folder, while the picture names come from
    // the folder chosen in the window.
    const QString pages = programState().ProgramFolder + QStringLiteral("Res/uni/");
    runBatch(velmoraBooks()[3] + QStringLiteral("U??l*.jpg"), false,
             [pages](const QString& f, const QStringList& names, const PageBatch::Progress& step) {
                 return PageBatch::AddTeacherLinks(f, names, pages, step);
             });
}

// Works on the list as it stands and does not set a pattern, so the user chooses which pages are
// measured.
void FormPacker::longestText()
{
    ListError->clear();
    int longest = 0;
    QStringList longTexts;
    showReport(PageBatch::LongestText(folder(), listedFiles(), longest, longTexts));
    for (const QString& name : std::as_const(longTexts))
        ListError->addItem(QStringLiteral("Text longer than 600 characters: ") + name);
    finish(QStringLiteral("end    ") + Vb::Str(longest));
}

// Has its own frame instead of runBatch() because it also writes a report file into the program
// folder and shows the count before the closing message.
void FormPacker::calcSoundScripts()
{
    if (m_running)
        return;
    m_running = true;
    ListError->clear();
    setPattern(QLatin1String(kSoundScriptBooks) + QStringLiteral("U??l*.con"));
    int count = 0;
    const QString reportPath = programState().ProgramFolder + QStringLiteral("ScriptReport.txt");
    showReport(PageBatch::SoundScriptReport(folder(), listedFiles(), reportPath, count,
                                            [this](int number, int) { progress(QString::number(number)); }));
    message(Vb::Str(count));
    finish(QStringLiteral("end"));
    m_running = false;
}

// Plays the script lines of the listed pages one after another. The window stays usable meanwhile,
// so done() may run in the middle; it reports back through m_scriptsStopped, which the loop tests
// after each step that handles events.
void FormPacker::readFileProperties()
{
    if (m_running)
        return;
    m_running = true;
    // A run that was stopped earlier leaves the flag set, so it is cleared before the first line.
    m_scriptsStopped = false;
    ListError->clear();
    QList<PageBatch::ScriptLine> lines;
    showReport(PageBatch::ScriptLines(folder(), listedFiles(), lines));
    // Each line is heard from its start to its end, then the sound is kept as "Test.wav" beside the
    // other files the tool writes, so the author can audition the script's timings.
    const QString media = programState().ProgramFolder + QStringLiteral("123.tzh/");
    Audio::MMControl player;
    // Lets done() reach the player while it sounds. The player is local to this method, so the
    // pointer is cleared again before the method ends.
    m_scriptPlayer = &player;
    for (const PageBatch::ScriptLine& l : std::as_const(lines)) {
        ListError->addItems({l.sound, l.text, l.start, l.end});
        progress(l.sound);
        // progress() has just handled events, so the window may have been closed there.
        if (m_scriptsStopped)
            break;
        // The second and third characters of the sound's name are its book folder: "ABCD.wav" is
        // looked for in "BC".
        const QString book = l.sound.mid(1, 2);
        // Both parts come from page content and are put into a path, so each has to be a single
        // name that cannot lead to another folder.
        if (!Platform::isSinglePathComponent(l.sound) || !Platform::isSinglePathComponent(book)) {
            ListError->addItem(QStringLiteral("%1 names no sound of the content").arg(l.sound));
            continue;
        }
        // A line that left the loop early through "continue" did not reach the close at the end,
        // so each line closes first.
        player.setCommand(QStringLiteral("close"));
        player.FileName = media + book + u'/' + l.sound;
        player.setCommand(QStringLiteral("open"));
        if (player.Error() != 0) {
            ListError->addItem(player.ErrorMessage());
            continue;
        }
        player.setFrom(int32_t(Vb::Val(l.start)));
        player.setTo(int32_t(Vb::Val(l.end)));
        player.Notify = false;
        // Play returns only when the line has ended or was stopped; without it the save below
        // would come while the line still sounds.
        player.Wait = true;
        player.setCommand(QStringLiteral("Play"));
        if (m_scriptsStopped)
            break;
        if (player.Error() != 0)
            ListError->addItem(player.ErrorMessage());
        // Each line is saved under the same name, so the file of the line before is replaced.
        player.FileName = outputFolder() + QStringLiteral("Test.wav");
        player.setCommand(QStringLiteral("Save"));
        if (player.Error() != 0)
            ListError->addItem(player.ErrorMessage());
        player.setCommand(QStringLiteral("close"));
    }
    m_scriptPlayer = nullptr;
    finish(QString());
    m_running = false;
}

// Accepting, rejecting and the window's close button all end here, which makes it the one place to
// stop a running script.
void FormPacker::done(int result)
{
    // The lines play inside the press's own wait: stopping the one that sounds ends that wait, and
    // the run ends before its next line.
    if (m_scriptPlayer) {
        m_scriptsStopped = true;
        // Between two lines nothing is playing, and the flag alone ends the loop.
        if (m_scriptPlayer->Mode() == Audio::Mci::Playing)
            m_scriptPlayer->setCommand(QStringLiteral("Stop"));
    }
    QDialog::done(result);
}

void FormPacker::renameColdharbour()
{
    ListError->clear();
    // Goes by the numbered folders inside the chosen folder, not by the file list, and copies
    // them.
    showReport(PageBatch::CopyNumberedFolders(folder()));
    finish(QStringLiteral("end"));
}

// Makes pages from one template page, with the names of the .jpg files in the chosen folder.
// Template and new pages both belong to the program's page folder, not the chosen one.
void FormPacker::coldharbourLinkSound()
{
    ListError->clear();
    setPattern(QStringLiteral("*.jpg"));
    const QString pages = programState().ProgramFolder + QStringLiteral("Res/uni/");
    showReport(PageBatch::PagesFromTemplate(pages + coldharbourTemplate() + QStringLiteral(".Con"), listedFiles(), pages,
                                            [this](int number, int) { progress(QString::number(number)); }));
    finish(QStringLiteral("end"));
}

// Creates the score document of the open book and adds the exercises found in its answer-key
// files. Root tag, file name and book code come from the program state, so a book has to be open.
void FormPacker::createXmlFile()
{
    const ProgramState& s = programState();
    ListError->clear();
    if (ModuleXML::StripAngleBrackets(s.XmlRootTag).isEmpty() || ModuleXML::ScoreDocumentPath(s.XmlFileName).isEmpty()) {
        const QString why = QStringLiteral("The open book has no score document (no root tag or file name).");
        ListError->addItem(why);
        finish(why);
        return;
    }
    QDomDocument doc = ScoreTemplate::CreateXMLFile(s.XmlRootTag);
    // Saves the bare document before the exercises are added; the save after the loop stores it
    // complete and reports a failure.
    ModuleXML::SaveXMLFile(doc, s.XmlFileName);
    setPattern(ScoreTemplate::AnswerKeyPattern(s.BookCode));
    const ScoreTemplate::Exercises e = ScoreTemplate::AddExercises(
        doc, s.XmlRootTag, folder(), listedFiles(), [this](const QString& name) { progress(name); });
    for (const QString& invalid : e.invalid) {
        // A list row holds one line, so line breaks become blanks there, while the message keeps
        // them.
        ListError->addItem(QString(invalid).replace(QStringLiteral("\r\n"), QStringLiteral(" ")));
        message(invalid);
    }
    if (!ModuleXML::SaveXMLFile(doc, s.XmlFileName))
        ListError->addItem(QStringLiteral("Cannot save %1").arg(ModuleXML::ScoreDocumentPath(s.XmlFileName)));
    message(Vb::Str(e.total));
    finish(QStringLiteral("End"));
}

// Fills the sound lengths into a score document that already exists, such as one made by
// createXmlFile(), and saves it under the same name.
void FormPacker::calculateTotalWaveTime()
{
    const ProgramState& s = programState();
    ListError->clear();
    QDomDocument doc;
    // The root tag is tested first, so without an open book no load is attempted.
    if (ModuleXML::StripAngleBrackets(s.XmlRootTag).isEmpty()
        || ModuleXML::LoadXMLFile(doc, s.XmlFileName) == ModuleXML::XmlLoadResult::Failed) {
        const QString why = QStringLiteral("The score document %1 cannot be loaded.").arg(s.XmlFileName);
        ListError->addItem(why);
        finish(why);
        return;
    }
    setPattern(ScoreTemplate::SoundPagePattern(s.BookCode));
    const QString listFolder = folder();
    // The book's sound on the media; an author's folder of loose sounds serves when it is not there.
    const auto soundPath = [listFolder](const QString& name) {
        const QString media = Module1::PathManager(name, true, -2);
        if (!media.isEmpty() && QFileInfo(media).isFile())
            return media;
        const QString local = Platform::resolvePath(listFolder + name);
        // An empty string tells the caller that the sound was found in neither place.
        return QFileInfo(local).isFile() ? local : QString();
    };
    const QStringList errors = ScoreTemplate::FillSoundLengths(doc, s.XmlRootTag, listFolder, listedFiles(), soundPath);
    ListError->addItems(errors);
    const QString log = outputFolder() + QStringLiteral("Errors.txt");
    QString why;
    // The log is written after every run, also when there were no errors.
    if (!ScoreTemplate::WriteErrorLog(log, errors, &why))
        ListError->addItem(QStringLiteral("Cannot write %1: %2").arg(log, why));
    // The document is saved even if some sounds failed, so the lengths that were found are kept.
    if (!ModuleXML::SaveXMLFile(doc, s.XmlFileName))
        ListError->addItem(QStringLiteral("Cannot save %1").arg(ModuleXML::ScoreDocumentPath(s.XmlFileName)));
    finish(QStringLiteral("End"));
}

void ShowFormPacker(QWidget* parent)
{
    FormPacker w(parent);
    // Blocks until the window closes. A script run that is still unwinding lies above exec() on
    // the call stack, so the window outlives it.
    w.exec();
}

QUENDA_START_CODE void installFormPacker()
{
    // Only stores the function; the window is built when the hook is called, with the window
    // active at that moment as its parent.
    Services::hooks().showFormPacker = [] { ShowFormPacker(QApplication::activeWindow()); };
}
