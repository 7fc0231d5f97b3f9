/*
 * Shows the modal settings window, with three to six pages depending on what the program state
 * offers. The constructor builds the controls, fills them from the stored values and opens page 1.
 * Page changes by mouse or voice run through TabButton1_Click, which shows one frame and registers
 * the phrases that belong to it. Spoken commands work the same buttons and methods as the mouse.
 * Changed options stay in the controls until CmdOk_Click stores them and starts or stops voice
 * commands to match; cancelling stores nothing. Backup, restore and the speech wizards are reached
 * through Services::hooks().
 */
#include "core/windows/FormSettings.h"
#include "core/VoiceCommandTarget.h"
#include "controls/TabButton.h"
#include "core/EditionCatalogue.h"
#include "core/ErrorReport.h"
#include "core/Options.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "core/SystemServices.h"
#include "platform/SafeSave.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

using namespace Settings;

namespace {

// Used both to install the voice target and to register the phrases. The two must agree, or a
// recognised phrase would not find this window.
constexpr int kSettingsWindow = 22;

// Entry i is the caption of page i + 1, in the same order as m_frames. TabCount() shortens the
// list from its end, so pages that may be missing have to come last.
const QStringList& tabCaptions()
{
    static const QStringList captions = {QStringLiteral("Sound"), QStringLiteral("Effects"),
                                         QStringLiteral("Backup and\nRestore"), QStringLiteral("Check\nAnswer"),
                                         QStringLiteral("Speech\nReco"), QStringLiteral("Voice\nCommands")};
    return captions;
}

// Gives the phrases that apply while one page is showing. Each phrase ends in a slash, so lists
// can be joined without adding a separator; a page outside 1 to 6 adds nothing.
QString pagePhrases(int page)
{
    switch (page) {
    case 1: return QStringLiteral("Using Sound Control 1/Using Sound Control 2/");
    case 2:
        return QStringLiteral("Transition On/Transition Off/Black Background On/Black Background Off/"
                              "Page Preview On/Page Preview Off/Internet On Startup On/Internet On Startup Off/");
    case 3: return QStringLiteral("Backup/restore/");
    case 4:
        return QStringLiteral("Check Writing Rules On/Check Writing Rules Off/Case Sensetive On/Case Sensetive Off/");
    case 5:
        return QStringLiteral("Level 1/Level 2/Level 3/Play Audio in Role Play On/Play Audio In Role Play Off/"
                              "Train Profile/");
    case 6: return QStringLiteral("Setting/Play Voice Commands/Play Voice Commands Inactive/");
    default: return QString();
    }
}

// Non-ASCII characters as numeric character references, so the page is plain ASCII on disk.
QString withNumericReferences(const QString& text)
{
    QString out;
    out.reserve(text.size() * 2);
    for (QChar c : text) {
        // ASCII passes through unchanged, markup characters included, so this does not escape
        // HTML. The letter U+0627, for example, becomes "&#1575;".
        if (c.unicode() < 0x80)
            out += c;
        else
            out += QStringLiteral("&#%1;").arg(c.unicode());
    }
    return out;
}

// An On/Off pair of its own, so that several pairs can share one frame.
std::array<QRadioButton*, 2> onOffPair(QWidget* parent, QGridLayout* grid, int row, const QString& label,
                                       QLabel** labelOut = nullptr)
{
    auto* caption = new QLabel(label, parent);
    auto* on = new QRadioButton(QStringLiteral("On"), parent);
    auto* off = new QRadioButton(QStringLiteral("Off"), parent);
    // Radio buttons with the same parent exclude one another by default. Without a group for the
    // pair, choosing On in one row would clear the choice in another.
    auto* group = new QButtonGroup(parent);
    group->addButton(on, 0);
    group->addButton(off, 1);
    grid->addWidget(caption, row, 0);
    grid->addWidget(on, row, 1);
    grid->addWidget(off, row, 2);
    if (labelOut)
        *labelOut = caption;
    // Index 0 is On and index 1 is Off; showValues(), valuesShown() and the voice target depend on
    // this order.
    return {on, off};
}

} // namespace

// The order matters: the controls must exist before values are shown, and the tab total and window
// phrases must be set before the first page is opened, because opening it registers the phrases.
FormSettings::FormSettings(QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Settings"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint);
    setModal(true);
    buildControls();

    // The Internet-on-start-up row belongs to the packs that start a web page.
    const bool internetRow = Module1::IsCorvanePack();
    // Hiding the row does not detach it. Its buttons still receive the loaded value and are read
    // back on Ok, so the setting passes through as it was.
    LabelInternetOnStartup->setVisible(internetRow);
    OptionInternetOnStartup[0]->setVisible(internetRow);
    OptionInternetOnStartup[1]->setVisible(internetRow);

    showValues(LoadSettingsValues());

    const int tabs = TabCount();
    TabButton1->setTabTotal(uint8_t(tabs));
    for (int i = 0; i < tabs; ++i)
        TabButton1->SetCaption(uint8_t(i + 1), tabCaptions().at(i));
    m_windowPhrases = QStringLiteral("Ok/Cancel/Help/Close Windows/Exit Window/Close/Exit/");
    // The captions of the tabs shown double as spoken phrases. Their line breaks become spaces, so
    // "Backup and\nRestore" is registered as "Backup and Restore/".
    for (int i = 0; i < tabs; ++i)
        m_windowPhrases += QString(tabCaptions().at(i)).replace(u'\n', u' ') + u'/';
    // Pages count from 1, so a click reported with tab 0 is ignored.
    connect(TabButton1, &TabButton::TabClick, this, [this](uint8_t tab) {
        if (tab >= 1)
            TabButton1_Click(tab);
    });

    // Sets the current page and hides the other frames, which until now lie on top of one another.
    TabButton1_Click(1);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        // Adding the screen's own origin keeps the sum right when the primary screen does not
        // start at 0, 0. On a 1920 by 1080 screen at the origin the 465 by 220 window lands at
        // 727, 430.
        const QRect area = screen->geometry();
        move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
    }
}

// Returns how many pages are shown, counted from page 1 without gaps. The speech tab is tested
// first because 5 or 6 pages already include page 4, whatever AnswerCheckEnabled says.
int FormSettings::TabCount()
{
    const ProgramState& s = programState();
    // The voice-command page follows the speech page, where voice commands are switched on.
    if (s.SpeechSettingsTab)
        return s.VoiceCommandAvailable ? 6 : 5;
    if (s.AnswerCheckEnabled)
        return 4;
    return 3;
}

// Creates the controls of all six pages, even those the tab strip will not offer. Code that loads
// or reads values can therefore use any control without checking for null.
void FormSettings::buildControls()
{
    // Pixel places of the design: the tab strip with its page area on top, the buttons below.
    setFixedSize(465, 220);
    TabButton1 = new TabButton(this);
    TabButton1->setObjectName(QStringLiteral("TabButton1"));
    TabButton1->setGeometry(2, 2, 461, 183);
    // Two-line captions fit the strip's fixed cells at the classic dialog font's size.
    QFont tabFont(QStringLiteral("Liberation Sans"));
    // A size in pixels stays fixed like the cells, where a size in points would change with the
    // font resolution.
    tabFont.setPixelSize(11);
    TabButton1->setFont(tabFont);
    // The frames are children of the dialog, not of the tab strip. Being created after TabButton1,
    // they lie above it in the stacking order; creating the strip later would cover them.
    QWidget* pageArea = this;
    const QRect frameRect(10, 38, 445, 140);

    // Page 1: sound control.
    FrameSoundControl = new QGroupBox(QStringLiteral("Sound Control"), pageArea);
    {
        auto* l = new QVBoxLayout(FrameSoundControl);
        OptionSoundControl[0] = new QRadioButton(QStringLiteral("Using Sound Control 1 (Default)"), FrameSoundControl);
        OptionSoundControl[1] = new QRadioButton(QStringLiteral("Using Sound Control 2"), FrameSoundControl);
        l->addWidget(OptionSoundControl[0]);
        l->addWidget(OptionSoundControl[1]);
        l->addStretch();
    }

    // Page 2: effects, one On/Off pair per row.
    FrameTransition = new QGroupBox(QStringLiteral("Effects"), pageArea);
    {
        // The grid has label, On and Off in columns 0 to 2; the preview percentage shares row 2
        // with the Page Preview pair, in column 3.
        auto* g = new QGridLayout(FrameTransition);
        g->setVerticalSpacing(2);
        OptionTransition = onOffPair(FrameTransition, g, 0, QStringLiteral("Transition:"));
        OptionBlackback = onOffPair(FrameTransition, g, 1, QStringLiteral("Black Background:"));
        OptionPagePreview = onOffPair(FrameTransition, g, 2, QStringLiteral("Page Preview:"));
        ComboPrevPrecent = new QComboBox(FrameTransition);
        ComboPrevPrecent->addItems(PreviewPercentEntries());
        g->addWidget(ComboPrevPrecent, 2, 3);
        // The label is kept as well, because the constructor has to hide it together with the two
        // buttons.
        OptionInternetOnStartup =
            onOffPair(FrameTransition, g, 3, QStringLiteral("Internet on Startup:"), &LabelInternetOnStartup);
        OptionWindowsfontEncoding = onOffPair(FrameTransition, g, 4, QStringLiteral("Use Windows Encoding:"));
        // Column 4 and row 5 hold no widget. They take up the spare space and keep the pairs
        // together at the top left.
        g->setColumnStretch(4, 1);
        g->setRowStretch(5, 1);
    }

    // Page 3: backup and restore.
    FrameBackup = new QGroupBox(QStringLiteral("Backup and Restore"), pageArea);
    {
        auto* l = new QHBoxLayout(FrameBackup);
        CmdBackup = new QPushButton(QStringLiteral("Backup ..."), FrameBackup);
        CmdRestore = new QPushButton(QStringLiteral("Restore ..."), FrameBackup);
        l->addStretch();
        l->addWidget(CmdBackup);
        l->addSpacing(16);
        l->addWidget(CmdRestore);
        l->addStretch();
    }

    // Page 4: answer checking.
    FrameCheckAnswer = new QGroupBox(QStringLiteral("Check Answers"), pageArea);
    {
        auto* l = new QVBoxLayout(FrameCheckAnswer);
        CheckCheckAnswerWritingRule = new QCheckBox(QStringLiteral("Check writing rules"), FrameCheckAnswer);
        CheckCaseSensitive = new QCheckBox(QStringLiteral("Case Sensitive"), FrameCheckAnswer);
        l->addWidget(CheckCheckAnswerWritingRule);
        l->addWidget(CheckCaseSensitive);
        l->addStretch();
    }

    // Page 5: speech recognition.
    FrameSR = new QGroupBox(QStringLiteral("Speech Recognition"), pageArea);
    {
        auto* g = new QGridLayout(FrameSR);
        g->setVerticalSpacing(2);
        // The group's ids 0 to 2 are the level indices used by OptionRolePLay_Click and
        // rolePlayLevel; caption "Level 1" is index 0.
        auto* levels = new QButtonGroup(FrameSR);
        const QString captions[3] = {QStringLiteral("Level 1  (Easy)"), QStringLiteral("Level 2 (Default)"),
                                     QStringLiteral("Level 3 (Hard)")};
        for (int i = 0; i < 3; ++i) {
            OptionRolePLay[size_t(i)] = new QRadioButton(captions[i], FrameSR);
            levels->addButton(OptionRolePLay[size_t(i)], i);
            g->addWidget(OptionRolePLay[size_t(i)], i, 0);
        }
        // idClicked answers to clicks, including click() called from code, but not to
        // setChecked(). That is why showValues() calls the method itself.
        connect(levels, &QButtonGroup::idClicked, this, &FormSettings::OptionRolePLay_Click);
        CheckRolePlayAudio = new QCheckBox(QStringLiteral("Play Audio In Role Play"), FrameSR);
        CheckVoiceCommand = new QCheckBox(QStringLiteral("Voice Command"), FrameSR);
        // Starts hidden; OptionRolePLay_Click shows it for levels 2 and 3 when voice commands are
        // available.
        CheckVoiceCommand->hide();
        g->addWidget(CheckRolePlayAudio, 0, 1);
        g->addWidget(CheckVoiceCommand, 1, 1);
        CmdTrainProfile = new QPushButton(QStringLiteral("Train Profile..."), FrameSR);
        CmdMicTrain = new QPushButton(QStringLiteral("Mic Volume"), FrameSR);
        g->addWidget(CmdTrainProfile, 0, 2);
        g->addWidget(CmdMicTrain, 1, 2);
        Label2 = new QLabel(QStringLiteral("Select one of these engines:"), FrameSR);
        // Left empty here. The engines are listed when page 5 is opened, so until then its current
        // index is -1.
        ListEngines = new QComboBox(FrameSR);
        auto* engineRow = new QHBoxLayout;
        engineRow->addWidget(Label2);
        engineRow->addWidget(ListEngines, 1);
        g->addLayout(engineRow, 3, 0, 1, 3);
        g->setColumnStretch(1, 1);
    }

    // Page 6: voice commands. The text-to-speech button is pressed by its spoken word only.
    FrameVoiceCommand = new QGroupBox(QStringLiteral("Voice Commands"), pageArea);
    {
        auto* l = new QVBoxLayout(FrameVoiceCommand);
        CheckPlayVoiceCommands = new QCheckBox(QStringLiteral("Play Voice Commands"), FrameVoiceCommand);
        CmdTexttoSpeechSettings = new QPushButton(QStringLiteral("Text to Speech Settings..."), FrameVoiceCommand);
        CmdTexttoSpeechSettings->hide();
        l->addWidget(CheckPlayVoiceCommands);
        l->addWidget(CmdTexttoSpeechSettings, 0, Qt::AlignLeft);
        l->addStretch();
    }

    // The position in this list decides the page: TabButton1_Click shows entry page - 1. Keep the
    // order in step with tabCaptions() and pagePhrases().
    m_frames = {FrameSoundControl, FrameTransition, FrameBackup, FrameCheckAnswer, FrameSR, FrameVoiceCommand};
    // Every frame at the place of the first; only the current page's frame is shown.
    for (QGroupBox* f : m_frames)
        f->setGeometry(frameRect);

    CmdHelp = new QPushButton(QStringLiteral("Help"), this);
    CmdOk = new QPushButton(QStringLiteral("Ok"), this);
    CmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    // Enter in the dialog presses Ok.
    CmdOk->setDefault(true);
    CmdHelp->setGeometry(4, 190, 80, 25);
    CmdOk->setGeometry(296, 190, 80, 25);
    CmdCancel->setGeometry(381, 190, 80, 25);

    connect(CmdBackup, &QPushButton::clicked, this, &FormSettings::CmdBackup_Click);
    connect(CmdRestore, &QPushButton::clicked, this, &FormSettings::CmdRestore_Click);
    connect(CmdTrainProfile, &QPushButton::clicked, this, &FormSettings::CmdTrainProfile_Click);
    connect(CmdMicTrain, &QPushButton::clicked, this, &FormSettings::CmdMicTrain_Click);
    connect(CmdTexttoSpeechSettings, &QPushButton::clicked, this, &FormSettings::CmdTexttoSpeechSettings_Click);
    connect(CmdHelp, &QPushButton::clicked, this, &FormSettings::CmdHelp_Click);
    connect(CmdOk, &QPushButton::clicked, this, &FormSettings::CmdOk_Click);
    connect(CmdCancel, &QPushButton::clicked, this, &FormSettings::CmdCancel_Click);
}

// Puts loaded values into the controls. In the On/Off pairs true selects index 0, whereas for
// sound control true selects index 1, the second method.
void FormSettings::showValues(const SettingsValues& v)
{
    OptionSoundControl[v.soundControl2 ? 1 : 0]->setChecked(true);
    OptionTransition[v.transitionOn ? 0 : 1]->setChecked(true);
    OptionBlackback[v.blackBackOn ? 0 : 1]->setChecked(true);
    OptionPagePreview[v.pagePreviewOn ? 0 : 1]->setChecked(true);
    ComboPrevPrecent->setCurrentIndex(v.previewPercentIndex);
    OptionInternetOnStartup[v.internetOnStartupOn ? 0 : 1]->setChecked(true);
    OptionWindowsfontEncoding[v.windowsEncodingOn ? 0 : 1]->setChecked(true);
    CheckCheckAnswerWritingRule->setChecked(v.checkWritingRule);
    CheckCaseSensitive->setChecked(v.caseSensitive);
    // A level outside 0 to 2 leaves the three buttons unchosen, and valuesShown() then reports -1.
    if (v.rolePlayLevel >= 0 && v.rolePlayLevel <= 2) {
        OptionRolePLay[size_t(v.rolePlayLevel)]->setChecked(true);
        // Selecting the button from code raises no idClicked, so the training button and voice box
        // are brought into line here.
        OptionRolePLay_Click(v.rolePlayLevel);
    }
    CheckRolePlayAudio->setChecked(v.rolePlayAudio);
    CheckVoiceCommand->setChecked(v.voiceCommand);
    // This flag is not part of SettingsValues. It is read by name here and saved by name in
    // CmdOk_Click.
    CheckPlayVoiceCommands->setChecked(Lock::GetOptionFlag(QStringLiteral("PlayVoiceCommands")));
}

// The counterpart of showValues(): collects what the controls show now, including rows and pages
// that are hidden, without storing anything.
SettingsValues FormSettings::valuesShown() const
{
    SettingsValues v;
    v.soundControl2 = OptionSoundControl[1]->isChecked();
    // Reads the Off button, so a pair with nothing chosen would count as on; the other pairs read
    // On and would count as off. After showValues() one of the two is chosen, and both ways agree.
    v.transitionOn = !OptionTransition[1]->isChecked();
    v.blackBackOn = OptionBlackback[0]->isChecked();
    v.pagePreviewOn = OptionPagePreview[0]->isChecked();
    v.previewPercentIndex = ComboPrevPrecent->currentIndex();
    v.internetOnStartupOn = OptionInternetOnStartup[0]->isChecked();
    v.windowsEncodingOn = OptionWindowsfontEncoding[0]->isChecked();
    v.checkWritingRule = CheckCheckAnswerWritingRule->isChecked();
    v.caseSensitive = CheckCaseSensitive->isChecked();
    // Stays -1 when no level is chosen.
    v.rolePlayLevel = -1;
    for (int i = 0; i < 3; ++i) {
        if (OptionRolePLay[size_t(i)]->isChecked()) {
            v.rolePlayLevel = i;
            break;
        }
    }
    v.rolePlayAudio = CheckRolePlayAudio->isChecked();
    v.voiceCommand = CheckVoiceCommand->isChecked();
    return v;
}

// The phrases understood on the given page, which need not be the one showing: those of the whole
// window first, then those of the page.
QString FormSettings::VoicePhrases(int page) const
{
    return m_windowPhrases + pagePhrases(page);
}

// Null when no help window is open, since that window deletes itself on closing.
QWidget* FormSettings::HelpWindow() const
{
    return m_help.data();
}

// Makes the window answer to speech, provided voice commands are available and switched on. It
// runs again on every page change because the phrases differ by page; installing again replaces
// this window's earlier target.
void FormSettings::registerVoiceCommands()
{
    const ProgramState& s = programState();
    if (!(s.VoiceCommandAvailable && s.VoiceCommandOn))
        return;
    // The callbacks are stored outside the dialog, so they hold a guarded pointer and do nothing
    // once the dialog is gone.
    QPointer<FormSettings> self(this);
    VoiceCommands::Target target;
    target.ask = [self](const QString& question) {
        if (!self)
            return 0;
        // Any question other than "TabCount" is answered with the current page.
        return question == QLatin1String("TabCount") ? TabCount() : self->CurrentPage();
    };
    target.act = [self](const VoiceCommands::Action& a) {
        if (!self)
            return;
        using VoiceCommands::Act;
        const QString& c = a.control;
        // A spoken setting is the same as the learner's click on it.
        auto option = [&](auto& buttons) {
            // click() is used instead of setChecked() so that a spoken level also raises idClicked
            // and updates the training button. An index outside the array is ignored.
            if (a.index >= 0 && a.index < int(buttons.size()))
                buttons[size_t(a.index)]->click();
        };
        auto check = [&](QCheckBox* box) {
            // A click toggles the box, so it is sent only when the state differs. Saying "Case
            // Sensetive On" with the box already ticked would otherwise clear it.
            if (box->isChecked() != a.down)
                box->click();
        };
        if (a.act == Act::Call) {
            // Names are compared exactly, including the capital K in "CmdOK_Click", and an
            // unlisted name does nothing. Profile training also checks its button, because calling
            // the method directly would bypass the disabled state at level 1.
            if (c == QLatin1String("CmdOK_Click"))
                self->CmdOk_Click();
            else if (c == QLatin1String("CmdCancel_Click"))
                self->CmdCancel_Click();
            else if (c == QLatin1String("CmdHelp_Click"))
                self->CmdHelp_Click();
            else if (c == QLatin1String("CmdBackup_Click"))
                self->CmdBackup_Click();
            else if (c == QLatin1String("CmdRestore_Click"))
                self->CmdRestore_Click();
            else if (c == QLatin1String("CmdTrainProfile_Click") && self->CmdTrainProfile->isEnabled())
                self->CmdTrainProfile_Click();
            else if (c == QLatin1String("CmdTexttoSpeechSettings_Click"))
                self->CmdTexttoSpeechSettings_Click();
        } else if (a.act == Act::Unload) {
            // Closing by voice counts as cancelling: the changes shown are not stored.
            self->reject();
        } else if (a.act == Act::TabClick) {
            // The spoken number is passed on unchecked; TabButton1_Click turns away pages that are
            // not shown.
            self->TabButton1_Click(a.index);
        } else if (a.act == Act::SetOption) {
            if (c == QLatin1String("OptionSoundControl"))
                option(self->OptionSoundControl);
            else if (c == QLatin1String("OptionTransition"))
                option(self->OptionTransition);
            else if (c == QLatin1String("OptionBlackback"))
                option(self->OptionBlackback);
            else if (c == QLatin1String("OptionPagePreview"))
                option(self->OptionPagePreview);
            else if (c == QLatin1String("OptionInternetOnStartup"))
                option(self->OptionInternetOnStartup);
            else if (c == QLatin1String("OptionRolePLay"))
                option(self->OptionRolePLay);
        } else if (a.act == Act::SetCheck) {
            if (c == QLatin1String("CheckCheckAnswerWritingRule"))
                check(self->CheckCheckAnswerWritingRule);
            else if (c == QLatin1String("CheckCaseSensitive"))
                check(self->CheckCaseSensitive);
            else if (c == QLatin1String("CheckRolePlayAudio"))
                check(self->CheckRolePlayAudio);
            else if (c == QLatin1String("CheckPlayVoiceCommands"))
                check(self->CheckPlayVoiceCommands);
        }
    };
    // The target goes in before the phrases are announced, so a phrase recognised straight away
    // already has somewhere to go.
    VoiceCommands::installTarget(kSettingsWindow, this, std::move(target));
    Services::hooks().setVoiceCommand(m_windowPhrases + m_pagePhrases, kSettingsWindow, true);
}

// Makes a page current: raises its tab, shows its frame, registers its phrases and, for the speech
// page, fills the engine list.
void FormSettings::TabButton1_Click(int page)
{
    // Voice can ask for any number. With four tabs shown, page 5 is refused and the current page
    // stays as it is.
    if (page < 1 || page > TabButton1->TabTotal())
        return;
    m_page = page;
    // Raises the page's tab; drawing the strip raises no click of its own.
    TabButton1->TabPrint(int16_t((page - 1) * TabButton::CellWidth + TabButton::CellWidth / 2), 1);
    TabButton1->PrintExtraLines();
    // Exactly one frame stays visible: page 3 shows entry 2 and hides the rest.
    for (int i = 0; i < m_frames.size(); ++i)
        m_frames.at(i)->setVisible(i == page - 1);
    // Must be set before registerVoiceCommands(), which reads it; otherwise the phrases of the
    // previous page would be registered.
    m_pagePhrases = pagePhrases(page);
    registerVoiceCommands();
    if (page != 5)
        return;
    // The list is rebuilt on each visit and set to the saved engine, so clearing it first avoids
    // double entries. A choice not yet saved with Ok does not survive leaving the page and coming
    // back.
    ListEngines->clear();
    if (programState().SpeechAvailable) {
        Label2->show();
        ListEngines->show();
        const QStringList engines = Services::hooks().speechEngineList();
        ListEngines->addItems(engines);
        ListEngines->setCurrentIndex(FindEngine(engines, SavedEngineName()));
    } else {
        Label2->hide();
        ListEngines->hide();
    }
}

// Index 0, the easy level, disables profile training and hides the Voice Command box. This fits
// CmdOk_Click, which turns voice commands on only for a stored level of "2" or "3".
void FormSettings::OptionRolePLay_Click(int index)
{
    CmdTrainProfile->setEnabled(index != 0);
    if (programState().VoiceCommandAvailable)
        CheckVoiceCommand->setVisible(index != 0);
}

void FormSettings::CmdBackup_Click()
{
    Services::hooks().showFormBackup(this);
}

void FormSettings::CmdRestore_Click()
{
    Services::hooks().showFormRestore(this);
    // TabPrint takes a horizontal position, so the middle of the tab's cell is computed: for page
    // 3 that is two cell widths plus half a cell. The strip is redrawn because the restore window
    // has been in front of it.
    TabButton1->TabPrint(int16_t((m_page - 1) * TabButton::CellWidth + TabButton::CellWidth / 2), 1);
    TabButton1->PrintExtraLines();
}

// Starts the named wizard for the engine selected in the list. With nothing selected, as when the
// list is empty, it does nothing.
void FormSettings::openEngineWizard(const QString& wizard)
{
    if (ListEngines->currentIndex() < 0)
        return;
    Services::hooks().speechTrainingWizard(this, ListEngines->currentText(), wizard);
}

void FormSettings::CmdTrainProfile_Click()
{
    openEngineWizard(QStringLiteral("UserTraining"));
}

void FormSettings::CmdMicTrain_Click()
{
    openEngineWizard(QStringLiteral("MicTraining"));
}

void FormSettings::CmdTexttoSpeechSettings_Click()
{
    Services::hooks().showTextToSpeechSettings(this);
}

// Writes the help page to the temporary folder on each call and shows it in a viewer window. If
// there is no folder or writing fails, it reports the problem and opens nothing.
void FormSettings::CmdHelp_Click()
{
    // The folder in the program state comes first; the general lookup is a fallback for when that
    // is empty.
    QString folder = programState().TempFolder;
    if (folder.isEmpty())
        folder = basCommon::GetTempFolder();
    if (folder.isEmpty()) {
        Module1::ReportError(QStringLiteral("There is no temporary folder for the help page."), "FormSettings.CmdHelp");
        return;
    }
    // No separator is added, so the folder text has to end with one.
    const QString path = folder + QStringLiteral("Settings.htm");
    QString problem;
    // Converting to Latin-1 loses nothing, because the page text holds only ASCII characters and
    // numeric references.
    if (!Platform::writeFileAtomically(path, HelpPageText().toLatin1(), &problem)) {
        Module1::ReportError(QStringLiteral("The help page could not be written: %1").arg(problem),
                             "FormSettings.CmdHelp");
        return;
    }
    // The help page opens in the program's own HTML viewer, which runs no scripts.
    if (!m_help) {
        // Built when no help window is open; one that is still open is reused and brought to the
        // front. As a child of the settings dialog it also goes when that dialog is destroyed.
        auto* window = new QDialog(this);
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->setWindowTitle(QStringLiteral("Settings - Help"));
        auto* layout = new QVBoxLayout(window);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* browser = new QTextBrowser(window);
        browser->setObjectName(QStringLiteral("HelpBrowser"));
        // The viewer stays on this page: clicking a link opens nothing.
        browser->setOpenLinks(false);
        layout->addWidget(browser);
        window->resize(520, 420);
        m_help = window;
    }
    auto* browser = m_help->findChild<QTextBrowser*>(QStringLiteral("HelpBrowser"));
    browser->setSource(QUrl::fromLocalFile(path));
    m_help->show();
    m_help->raise();
}

// Stores the shown values first, then starts or stops voice commands according to what was stored,
// and closes the dialog as accepted.
void FormSettings::CmdOk_Click()
{
    ProgramState& s = programState();
    {
        // One message, while the window is still up, when the settings cannot be saved.
        Lock::SaveGroup saves;
        // Written first, so that switching voice commands off still turns the spoken hints back on.
        if (TabButton1->TabTotal() >= 6)
            Lock::SaveOptionFlag(QStringLiteral("PlayVoiceCommands"), CheckPlayVoiceCommands->isChecked());
        SaveSettingsValues(valuesShown());
        // The list is empty unless the speech page was opened, and its index is then -1. The check
        // keeps the saved engine from being overwritten with an empty name.
        if (s.SpeechAvailable && ListEngines->currentIndex() >= 0)
            Lock::SaveOptionValue(QStringLiteral("SRVErsion"), ListEngines->currentText());
    }
    // Works from the stored options, not from the controls, so it has to follow the saving above.
    if (s.VoiceCommandAvailable) {
        const QString level = Lock::GetOptionValue(QStringLiteral("OptionRolePLay"));
        // Both conditions are needed: at level "1" voice commands go off even if the box, hidden
        // at that level, is still ticked.
        s.VoiceCommandOn = (level == u"2" || level == u"3") && Lock::GetOptionFlag(QStringLiteral("VoiceCommand"));
        // Acts only on a change of state, so pressing Ok with voice commands already running does
        // not load the form twice.
        if (s.VoiceCommandOn && !s.VoiceCommandRunning) {
            s.VoiceCommandForm = Services::hooks().loadVoiceCommandForm();
        } else if (!s.VoiceCommandOn && s.VoiceCommandRunning) {
            // The deactivation is sent while the voice-command form is still loaded; after
            // unloading, the stored pointer is cleared so nothing uses the old form.
            Services::hooks().setVoiceCommand(QStringLiteral("VoiceCommandDeactive"), kSettingsWindow, false);
            Services::hooks().unloadVoiceCommandForm();
            s.VoiceCommandForm = nullptr;
        }
    }
    accept();
}

// Leaves the stored options untouched; a backup or restore already carried out from this window is
// not undone.
void FormSettings::CmdCancel_Click()
{
    reject();
}

// Builds the whole help page in memory, one heading and one paragraph per section. The text does
// not depend on which pages this window shows.
QString FormSettings::HelpPageText()
{
    struct Section {
        const char* heading;
        const char16_t* body;
    };
    // The bodies are UTF-16 literals written with escapes, which keeps the source plain ASCII. The
    // headings must stay within Latin-1, as they are read that way.
    static const Section sections[] = {
        {"Sound", u"\u0627\u06AF\u0631 \u0635\u062F\u0627\u06CC \u0635\u0641\u062D\u0647\u200C\u0647\u0627 "
                  u"\u067E\u062E\u0634 \u0646\u0645\u06CC\u200C\u0634\u0648\u062F\u060C \u0631\u0648\u0634 "
                  u"\u062F\u06CC\u06AF\u0631 \u067E\u062E\u0634 \u0635\u062F\u0627 \u0631\u0627 "
                  u"\u0627\u0646\u062A\u062E\u0627\u0628 \u06A9\u0646\u06CC\u062F."},
        {"Effects", u"\u062C\u0644\u0648\u0647\u200C\u0647\u0627\u06CC \u062A\u063A\u06CC\u06CC\u0631 "
                    u"\u0635\u0641\u062D\u0647\u060C \u0632\u0645\u06CC\u0646\u0647\u0654 \u0633\u06CC\u0627\u0647 "
                    u"\u0648 \u067E\u06CC\u0634\u200C\u0646\u0645\u0627\u06CC\u0634 \u0635\u0641\u062D\u0647 "
                    u"\u0631\u0627 \u0631\u0648\u0634\u0646 \u06CC\u0627 \u062E\u0627\u0645\u0648\u0634 "
                    u"\u06A9\u0646\u06CC\u062F."},
        {"Backup and Restore", u"\u0627\u0632 \u0627\u0637\u0644\u0627\u0639\u0627\u062A \u062E\u0648\u062F "
                               u"\u0646\u0633\u062E\u0647\u0654 \u067E\u0634\u062A\u06CC\u0628\u0627\u0646 "
                               u"\u0628\u06AF\u06CC\u0631\u06CC\u062F \u0648 \u0622\u0646 \u0631\u0627 "
                               u"\u0628\u0627\u0632\u06AF\u0631\u062F\u0627\u0646\u06CC\u062F."},
        {"Check Answer", u"\u0628\u0631\u0631\u0633\u06CC \u0642\u0648\u0627\u0639\u062F "
                         u"\u0646\u06AF\u0627\u0631\u0634 \u0648 \u062D\u0631\u0648\u0641 "
                         u"\u0628\u0632\u0631\u06AF \u0648 \u06A9\u0648\u0686\u06A9 \u062F\u0631 "
                         u"\u067E\u0627\u0633\u062E\u200C\u0647\u0627."},
        {"Speech Reco", u"\u0633\u0637\u062D \u062F\u0634\u0648\u0627\u0631\u06CC \u0628\u0627\u0632\u06CC "
                        u"\u0646\u0642\u0634 \u0648 \u0645\u0648\u062A\u0648\u0631 \u062A\u0634\u062E\u06CC\u0635 "
                        u"\u06AF\u0641\u062A\u0627\u0631 \u0631\u0627 \u0627\u0646\u062A\u062E\u0627\u0628 "
                        u"\u06A9\u0646\u06CC\u062F."},
    };
    // The declared us-ascii character set holds because the bodies pass through
    // withNumericReferences(). Text added without that step would have to be plain ASCII.
    QString html = QStringLiteral(
        "<html dir=\"rtl\"><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=us-ascii\">"
        "<title>Settings</title></head>\r\n<body dir=\"rtl\" style=\"font-family: Tahoma; font-size: 10pt\">\r\n");
    for (const Section& s : sections) {
        html += QStringLiteral("<p><font color=\"#FF0000\"><b><u>%1</u></b></font></p>\r\n")
                    .arg(QString::fromLatin1(s.heading));
        html += QStringLiteral("<p>%1</p>\r\n").arg(withNumericReferences(QString::fromUtf16(s.body)));
    }
    html += QStringLiteral("</body></html>\r\n");
    return html;
}
