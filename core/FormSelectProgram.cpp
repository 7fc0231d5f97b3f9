/*
 * Builds a window of edition buttons, switches and pack choices, and starts the chosen edition.
 * The constructor creates the widgets first and then fills them from stored per-program
 * properties. A click on a box or pack button writes its property at once, so there is no separate
 * save step. A pack choice also goes into the program state, and the boxes are then read again. An
 * edition button leads to startEdition, which prepares the program state, runs the edition's setup
 * procedure and finishes with the learner's folder.
 */
#include "core/FormSelectProgram.h"
#include "core/LearnerFolder.h"
#include "core/EditionCatalogue.h"
#include "core/EditionSetup.h"
#include "core/Options.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "core/Shutdown.h"
#include "core/SystemServices.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Empty or non-numeric text gives 0, a number that no pack button stands for. Surrounding blanks
// do no harm: " 3 " gives 3.
int16_t packFromText(const QString& text)
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    return ok ? int16_t(v) : int16_t(0);
}

// Ties one group of pack buttons to the program state field and the property number that keep its
// choice. The field is a pointer to member, so savePack serves every group with the same code.
struct PackGroup {
    const char* title;
    int16_t ProgramState::*pack;
    // The "Pack" property is stored under this number, which is not the edition's own: 707 for
    // edition 7.
    int32_t program;
    int edition; ///< the edition whose packs the group chooses
};

constexpr PackGroup kLindmoor{"Edition 10 pack", &ProgramState::PackNumber, 1010, 10};
constexpr PackGroup kVerbena{"Edition 7 pack", &ProgramState::VerbenaPack, 707, 7};
constexpr PackGroup kAuralis{"Edition 15 pack", &ProgramState::AuralisPack, 1515, 15};
constexpr PackGroup kRidgeway{"Edition 21 pack", &ProgramState::RidgewayPack, 2100, 21};

// Button i stands for pack i + 1, so pack 2 checks options[1]. In a freshly built group, pack 0 or
// a pack beyond the last button leaves nothing checked.
template <size_t N>
void choosePack(std::array<QPushButton*, N>& options, int16_t pack)
{
    for (size_t i = 0; i < N; ++i)
        options[i]->setChecked(int(i) + 1 == pack);
}

// Turns the button's index into a pack number, so index 2 becomes pack 3. It goes into the program
// state for this run and into the stored property that Form_Load reads at the next one.
void savePack(const PackGroup& group, int index)
{
    const int16_t pack = int16_t(index + 1);
    programState().*group.pack = pack;
    Lock::SaveProgramProperty(group.program, QStringLiteral("Pack"), QString::number(pack));
}

} // namespace

bool FormSelectProgram::OffersPacks(int edition)
{
    for (const PackGroup& g : {kLindmoor, kVerbena, kAuralis, kRidgeway})
        if (g.edition == edition)
            return true;
    return false;
}

FormSelectProgram::FormSelectProgram(QWidget* parent)
    : QWidget(parent)
{
    setWindowTitle(QStringLiteral("FormSelectProgram"));
    buildControls();
    Form_Load();
}

// An edition outside 1 to 31 gives an empty caption. Edition 7 reads names[6] and gives "Verbena
// (7)".
QString FormSelectProgram::EditionName(int edition)
{
    static const char* const names[] = {
        "Lindmoor",   "Gavotte",  "Ferncastle", "Tallowby",    "Strandway", "Quillfen",  "Verbena",
        "Highpoint",  "Oakridge", "Lindmoor 3", "Harrowgate",  "Brambleton", "Dunmore",  "Kelverin",
        "Auralis",    "Pellucid", "Tradewell",  "Coldharbour", "Wordhaven", "Larkspur",  "Ridgeway",
        "Farsi",      "Oakridge 3", "Velmora",  "Strandway 2", "Fullmoor",  "Skyhold",   "Corvane",
        "Drillmark",  "Cargowen", "Gainsford"};
    if (edition < 1 || edition > int(std::size(names)))
        return QString();
    return QStringLiteral("%1  (%2)").arg(QString::fromLatin1(names[edition - 1])).arg(edition);
}

void FormSelectProgram::buildControls()
{
    auto* main = new QVBoxLayout(this);
    auto* rows = new QGridLayout;
    rows->setHorizontalSpacing(10);
    rows->setVerticalSpacing(2);
    main->addLayout(rows);
    constexpr int perColumn = 11;
    for (int i = 0; i < kRows; ++i) {
        const int edition = Module1::GetEditionByIndex(i);
        CmdSelectProgram[size_t(i)] = new QPushButton(EditionName(edition), this);
        CmdSelectProgram[size_t(i)]->setMinimumWidth(150);
        CheckDesign[size_t(i)] = new QCheckBox(QStringLiteral("Design"), this);
        CheckCompile[size_t(i)] = new QCheckBox(QStringLiteral("Compile 4 CD"), this);
        const int row = i % perColumn;
        // Each block of 11 rows takes four grid columns: the button, its two boxes and a gap.
        // Index 13 lands in row 2, column 4.
        const int column = (i / perColumn) * 4;
        rows->addWidget(CmdSelectProgram[size_t(i)], row, column);
        rows->addWidget(CheckDesign[size_t(i)], row, column + 1);
        rows->addWidget(CheckCompile[size_t(i)], row, column + 2);
        connect(CmdSelectProgram[size_t(i)], &QPushButton::clicked, this, [this, i] { CmdSelectProgram_Click(i); });
        connect(CheckDesign[size_t(i)], &QCheckBox::clicked, this, [this, i] { CheckDesign_Click(i); });
        connect(CheckCompile[size_t(i)], &QCheckBox::clicked, this, [this, i] { CheckCompile_Click(i); });
    }
    rows->setColumnMinimumWidth(3, 24);

    auto* packs = new QHBoxLayout;
    main->addSpacing(8);
    main->addLayout(packs);
    // Generic over the array size, since the groups have 2, 3 or 4 buttons. The button group makes
    // the choice exclusive and passes the handler an id counted from 0, as savePack expects.
    auto makeGroup = [&](const PackGroup& g, auto& options, void (FormSelectProgram::*handler)(int)) {
        auto* box = new QGroupBox(QString::fromLatin1(g.title), this);
        auto* l = new QHBoxLayout(box);
        auto* group = new QButtonGroup(box);
        for (size_t i = 0; i < options.size(); ++i) {
            options[i] = new QPushButton(QString::number(i + 1), box);
            options[i]->setCheckable(true);
            options[i]->setFixedWidth(32);
            group->addButton(options[i], int(i));
            l->addWidget(options[i]);
        }
        l->addStretch();
        connect(group, &QButtonGroup::idClicked, this, handler);
        packs->addWidget(box);
    };
    makeGroup(kLindmoor, OptionLindmoorPack, &FormSelectProgram::OptionLindmoorPack_Click);
    makeGroup(kVerbena, OptionVerbenaPack, &FormSelectProgram::OptionVerbenaPack_Click);
    makeGroup(kAuralis, OptionAuralisPack, &FormSelectProgram::OptionAuralisPack_Click);
    makeGroup(kRidgeway, OptionRidgewayPack, &FormSelectProgram::OptionRidgewayPack_Click);
    main->addStretch();
    resize(750, 508);
}

// Needs the widgets that buildControls makes. The packs must be in the program state before
// showStoredBoxes runs, because the boxes show the settings of the chosen pack.
void FormSelectProgram::Form_Load()
{
    ProgramState& s = programState();
    s.KeepLastScriptFile = true;
    if (!s.DesignMode)
        Resolution::StoreScreenSize();
    s.CurrentUser = QStringLiteral("default");
    s.LauncherStarted = true;
    s.PackNumber = packFromText(Module1::GetProgramProperty(kLindmoor.program, QStringLiteral("Pack")));
    s.AuralisPack = packFromText(Module1::GetProgramProperty(kAuralis.program, QStringLiteral("Pack")));
    s.VerbenaPack = packFromText(Module1::GetProgramProperty(kVerbena.program, QStringLiteral("Pack")));
    s.RidgewayPack = packFromText(Module1::GetProgramProperty(kRidgeway.program, QStringLiteral("Pack")));
    choosePack(OptionLindmoorPack, s.PackNumber);
    choosePack(OptionVerbenaPack, s.VerbenaPack);
    choosePack(OptionAuralisPack, s.AuralisPack);
    choosePack(OptionRidgewayPack, s.RidgewayPack);
    showStoredBoxes();
    Services::hooks().loadCharTables();
}

void FormSelectProgram::showStoredBoxes()
{
    for (int i = 0; i < kRows; ++i) {
        const int edition = Module1::GetEditionByIndex(i);
        // setChecked does not emit clicked, so filling the boxes does not write the settings back
        // through the click handlers.
        CheckDesign[size_t(i)]->setChecked(Lock::GetProgramPropertyFlag(edition, QStringLiteral("Design")));
        CheckCompile[size_t(i)]->setChecked(Lock::GetProgramPropertyFlag(edition, QStringLiteral("Compile")));
    }
}

// The box has already toggled when clicked arrives, so isChecked gives the new setting, which is
// stored as text.
void FormSelectProgram::CheckDesign_Click(int index)
{
    Lock::SaveProgramProperty(Module1::GetEditionByIndex(index), QStringLiteral("Design"),
                              CheckDesign[size_t(index)]->isChecked() ? QStringLiteral("True") : QStringLiteral("False"));
}

void FormSelectProgram::CheckCompile_Click(int index)
{
    Lock::SaveProgramProperty(Module1::GetEditionByIndex(index), QStringLiteral("Compile"),
                              CheckCompile[size_t(index)]->isChecked() ? QStringLiteral("True") : QStringLiteral("False"));
}

void FormSelectProgram::OptionLindmoorPack_Click(int index)
{
    savePack(kLindmoor, index);
    // The boxes belong to the pack's own settings: show the newly chosen pack's.
    showStoredBoxes();
}

void FormSelectProgram::OptionVerbenaPack_Click(int index)
{
    savePack(kVerbena, index);
    showStoredBoxes();
}

void FormSelectProgram::OptionAuralisPack_Click(int index)
{
    savePack(kAuralis, index);
    showStoredBoxes();
}

void FormSelectProgram::OptionRidgewayPack_Click(int index)
{
    savePack(kRidgeway, index);
    showStoredBoxes();
}

// The row index is not an edition number; GetEditionByIndex translates it, as it does for the
// captions and the boxes.
void FormSelectProgram::CmdSelectProgram_Click(int index)
{
    startEdition(Module1::GetEditionByIndex(index));
}

// The temporary folder, edition numbers and archive names are put in the program state before the
// setup is called, so that it starts from them and not from an earlier run's values.
void FormSelectProgram::startEdition(int edition)
{
    ProgramState& s = programState();
    // The run keeps its private temporary folder: extracted members never go anywhere shared.
    s.TempFolder = basCommon::GetTempFolder();
    s.LauncherProgram = int16_t(edition);
    s.EditionNumber = edition;
    // As at a start of the program: the archive names are not those the last book of the edition
    // closed before left behind (a single-book pack's part names would hide the next pack's books).
    s.IndexFileName = QStringLiteral("Index.idx");
    s.JoinedFileName = QStringLiteral("joined.dlx");
    // Edition 11 has a setup of its own for the launcher.
    const Module1::SetupProcedure setup =
        edition == 11 ? Module1::MainHarrowgate2 : Module1::SetupProcedureFor(edition);
    // For a number without a setup procedure the call is skipped, but the steps below still run.
    if (setup)
        setup();
    // Read after the setup has run; a set "WMP" option turns UseMciSound off.
    s.UseMciSound = !Lock::GetOptionFlag(QStringLiteral("WMP"));
    // As at a start of the program itself: the learner's folder is there before the first save.
    Module1::SetUserFolderOption();
}

// The base class handles the event first, and the program ends only if the close was accepted.
void FormSelectProgram::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
    if (event->isAccepted())
        Module1::EndProgram();
}
