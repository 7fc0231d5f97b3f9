/*
 * Checks that the settings window reads its options from the registry and writes them back with
 * the same meaning. A test first puts options, program state and service hooks in place and only
 * then builds a FormSettings, because the window reads the options in its constructor. It is then
 * worked with simulated mouse clicks, and OK or Cancel decides whether the choices are stored. The
 * results are read back as registry texts, through stored() or Lock::GetOptionValue, and as
 * changes in the shared program state. Hooks stand in for the other windows and the speech
 * services, and record how they were called.
 */
#include "FullDisk.h"
#include "TestEnv.h"
#include "core/windows/FormSettings.h"
#include "core/Options.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "core/SettingsOptions.h"
#include "platform/Registry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include "controls/TabButton.h"
#include <QTest>
#include <QTextBrowser>

using namespace Settings;
using Platform::RegRoot;

namespace {

// The tests that read the registry directly use this key under CurrentUser. It must be the one
// Lock::SaveOptionValue writes to, or stored() would find every option absent.
const QString kKey = QStringLiteral("SoftWare\\Lindmoor32");

// These are the value names as stored, so their odd spelling and capitals have to stay. An option
// added here also needs an entry in the expected maps below, which are compared as a whole.
const QStringList kOptions = {"WMP",
                              "Transition",
                              "OptionBlackBack",
                              "OptionPagePreview",
                              "PagePrevPrecent",
                              "InternetOnStartup",
                              "WindowsEncoding",
                              "CheckAnswerWritingRule",
                              "CheckCaseSensitive",
                              "OptionRolePLay",
                              "PlayRolePlayAudio",
                              "VoiceCommand",
                              "PlayVoiceCommands",
                              "SRVErsion"};

} // namespace

class SettingsTest : public QuendaTest {
protected:
    void SetUp() override
    {
        QuendaTest::SetUp();
        ProgramState& s = programState();
        s.ResourceDllName = "Lindmoor32.dll";
        s.EditionNumber = 10;
        s.PackNumber = 2;
        // The path ends with a slash because file names are appended to it directly, as the help
        // page test does with Settings.htm.
        s.TempFolder = dir() + "tmp/";
        QDir().mkpath(s.TempFolder);
    }

    /// Every option of the window as stored; a missing one is "<absent>".
    QMap<QString, QString> stored() const
    {
        // A placeholder for missing values keeps "never written" apart from "written as empty
        // text", so a comparison of two maps also notices values that were newly created.
        QMap<QString, QString> m;
        for (const QString& o : kOptions)
            m[o] = Platform::registry().value(RegRoot::CurrentUser, kKey, o).value_or("<absent>");
        return m;
    }

    // Clicks near the left edge, at half the height, where a check box or radio button has its
    // mark; the middle of a wide one may lie beside its text. The button must be visible, so a
    // test has to open the right page first. A failed ASSERT here leaves only this helper, and the
    // test goes on.
    static void click(QAbstractButton* b)
    {
        ASSERT_TRUE(b->isVisible()) << b->text().toStdString();
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2));
    }

    // Opens a page by clicking its tab. Pages count from 1 and the tabs lie side by side in one
    // row: page 3 is clicked at x = 2 * CellWidth + 30. The final check stops a missing tab from
    // passing unnoticed.
    static void showPage(FormSettings& f, int page)
    {
        QTest::mouseClick(f.TabButton1, Qt::LeftButton, {},
                          QPoint((page - 1) * TabButton::CellWidth + 30, TabButton::RowHeight / 2));
        ASSERT_EQ(f.CurrentPage(), page);
    }

    void saveScreenshot(QWidget& w, const QString& name)
    {
        const QString folder = QStringLiteral(QUENDA_BINARY_DIR "/screenshots/");
        QDir().mkpath(folder);
        ASSERT_TRUE(w.grab().save(folder + name));
    }
};

TEST_F(SettingsTest, StoredTextsChooseListEntries)
{
    struct Case { const char* stored; int index; };
    // The percentage is read as a number from the start of the text, so "75%" counts as 75. No
    // number, or 0, means the first entry, 100; a number without an entry, such as 60, gives -1.
    const Case previews[] = {{"", 0},   {"0", 0},   {"100", 0}, {"75", 1},  {"50", 2},
                             {"25", 3}, {"60", -1}, {"1", -1},  {"abc", 0}, {"75%", 1}};
    for (const Case& c : previews)
        EXPECT_EQ(PreviewPercentIndex(c.stored), c.index) << c.stored;
    // The level is compared as text, not as a number: " 2" does not match "2". Only an empty text
    // falls back to the first level, and the index is one less than the level.
    const Case levels[] = {{"", 0}, {"1", 0}, {"2", 1}, {"3", 2}, {"0", -1}, {"4", -1}, {" 2", -1}, {"abc", -1}};
    for (const Case& c : levels)
        EXPECT_EQ(RolePlayLevelIndex(c.stored), c.index) << c.stored;
}

TEST_F(SettingsTest, LoadingReadsInvertedAndOrdinaryOptions)
{
    SettingsValues v = LoadSettingsValues();
    // Nothing stored: the inverted options mean "on", the ordinary flags "off".
    EXPECT_FALSE(v.soundControl2);
    EXPECT_TRUE(v.transitionOn && v.blackBackOn && v.pagePreviewOn && v.internetOnStartupOn && v.rolePlayAudio);
    EXPECT_FALSE(v.windowsEncodingOn || v.checkWritingRule || v.caseSensitive || v.voiceCommand);
    EXPECT_EQ(v.previewPercentIndex, 0);
    EXPECT_EQ(v.rolePlayLevel, 0);

    // The loop also writes TRUE into the two options that hold a number, so these get proper
    // values right after it. The capitals show that the case of the text does not matter.
    for (const QString& o : kOptions)
        Lock::SaveOptionValue(o, "TRUE");
    Lock::SaveOptionValue("PagePrevPrecent", "25");
    Lock::SaveOptionValue("OptionRolePLay", "3");
    v = LoadSettingsValues();
    EXPECT_TRUE(v.soundControl2);
    // The same stored text turns these options off and the next group on, because the first group
    // is stored inverted: "True" means switched off.
    EXPECT_FALSE(v.transitionOn || v.blackBackOn || v.pagePreviewOn || v.internetOnStartupOn || v.rolePlayAudio);
    EXPECT_TRUE(v.windowsEncodingOn && v.checkWritingRule && v.caseSensitive && v.voiceCommand);
    EXPECT_EQ(v.previewPercentIndex, 3);
    EXPECT_EQ(v.rolePlayLevel, 2);
}

TEST_F(SettingsTest, OkWithoutChangesRewritesEveryOptionWithItsMeaning)
{
    // Set to the opposite of what OK should produce. WMP stored as "False" has to turn it to true,
    // and the second round, with WMP "True", back to false.
    programState().UseMciSound = false;
    {
        FormSettings f;
        f.show();
        click(f.CmdOk);
        EXPECT_EQ(f.result(), QDialog::Accepted);
    }
    // Untouched options are written too, with their defaults spelled out. PlayVoiceCommands
    // becomes "True" although nothing was stored and its page is not offered; the test that
    // switches voice commands off sees the same. SRVErsion stays absent, as no recogniser was
    // chosen.
    QMap<QString, QString> expected = {{"WMP", "False"},
                                       {"Transition", "False"},
                                       {"OptionBlackBack", "False"},
                                       {"OptionPagePreview", "False"},
                                       {"PagePrevPrecent", "100"},
                                       {"InternetOnStartup", "False"},
                                       {"WindowsEncoding", "False"},
                                       {"CheckAnswerWritingRule", "False"},
                                       {"CheckCaseSensitive", "False"},
                                       {"OptionRolePLay", "1"},
                                       {"PlayRolePlayAudio", "False"},
                                       {"VoiceCommand", "False"},
                                       {"PlayVoiceCommands", "True"},
                                       {"SRVErsion", "<absent>"}};
    EXPECT_EQ(stored(), expected);
    EXPECT_TRUE(programState().UseMciSound);

    // A second round keeps every meaning, whatever case the texts had.
    for (const QString& o : {"WMP", "Transition", "WindowsEncoding", "PlayRolePlayAudio"})
        Lock::SaveOptionValue(o, "true");
    Lock::SaveOptionValue("PagePrevPrecent", "75");
    Lock::SaveOptionValue("OptionRolePLay", "2");
    {
        FormSettings f;
        f.show();
        click(f.CmdOk);
    }
    expected["WMP"] = expected["Transition"] = expected["WindowsEncoding"] = expected["PlayRolePlayAudio"] = "True";
    expected["PagePrevPrecent"] = "75";
    expected["OptionRolePLay"] = "2";
    EXPECT_EQ(stored(), expected);
    EXPECT_FALSE(programState().UseMciSound);
}

TEST_F(SettingsTest, OkWritesEveryControlAndCancelWritesNothing)
{
    ProgramState& s = programState();
    s.PackNumber = 6; // a pack with the Internet-on-start-up row
    s.AnswerCheckEnabled = true;
    s.SpeechSettingsTab = true;
    s.VoiceCommandAvailable = true;
    s.UseMciSound = true;
    int voiceFormsLoaded = 0;
    // Returning no window is enough here: the test only counts how often the form is asked for,
    // which must be never on Cancel and once on OK.
    Services::hooks().loadVoiceCommandForm = [&]() -> QWidget* {
        ++voiceFormsLoaded;
        return nullptr;
    };

    // Changes each option from its default, so that every flag ends as "True". For the inverted
    // options that is the second button of a pair, for the font encoding the first. The order
    // within page 5 matters: the voice command box appears only after a level that offers it was
    // chosen.
    auto flipEverything = [&](FormSettings& f) {
        showPage(f, 1);
        click(f.OptionSoundControl[1]);
        showPage(f, 2);
        for (auto* pair : {&f.OptionTransition, &f.OptionBlackback, &f.OptionPagePreview,
                           &f.OptionInternetOnStartup})
            click((*pair)[1]);
        click(f.OptionWindowsfontEncoding[0]);
        f.ComboPrevPrecent->setCurrentIndex(2);
        showPage(f, 4);
        click(f.CheckCheckAnswerWritingRule);
        click(f.CheckCaseSensitive);
        showPage(f, 5);
        click(f.OptionRolePLay[2]);
        click(f.CheckRolePlayAudio);
        click(f.CheckVoiceCommand); // shown for level 3 when voice commands are offered
        showPage(f, 6);
        click(f.CheckPlayVoiceCommands);
    };

    const QMap<QString, QString> before = stored();
    {
        FormSettings f;
        f.show();
        flipEverything(f);
        click(f.CmdCancel);
        EXPECT_EQ(f.result(), QDialog::Rejected);
    }
    // Cancel must not write even the defaults. A value created by it would show as a difference,
    // since the map also records what is absent.
    EXPECT_EQ(stored(), before);
    EXPECT_TRUE(s.UseMciSound);
    EXPECT_EQ(voiceFormsLoaded, 0);

    {
        FormSettings f;
        f.show();
        flipEverything(f);
        click(f.CmdOk);
    }
    const QMap<QString, QString> expected = {{"WMP", "True"},
                                             {"Transition", "True"},
                                             {"OptionBlackBack", "True"},
                                             {"OptionPagePreview", "True"},
                                             {"PagePrevPrecent", "50"},
                                             {"InternetOnStartup", "True"},
                                             {"WindowsEncoding", "True"},
                                             {"CheckAnswerWritingRule", "True"},
                                             {"CheckCaseSensitive", "True"},
                                             {"OptionRolePLay", "3"},
                                             {"PlayRolePlayAudio", "True"},
                                             {"VoiceCommand", "True"},
                                             {"PlayVoiceCommands", "True"},
                                             {"SRVErsion", "<absent>"}};
    EXPECT_EQ(stored(), expected);
    EXPECT_FALSE(s.UseMciSound);
    EXPECT_TRUE(s.VoiceCommandOn);
    EXPECT_EQ(voiceFormsLoaded, 1);
}

TEST_F(SettingsTest, OkOnAFullDiskSaysOnceThatTheSettingsWereNotSaved)
{
    Lock::SaveOptionFlag("Transition", false);
    // The file name is taken now because the registry object is replaced at the end of the test.
    const QString file = Platform::registry().userFile();
    FormSettings f;
    bool shownWhenTold = false;
    // Replaces the message hook to learn, besides the text, whether the window was still visible
    // at that moment.
    Services::hooks().plainMessageBox = [&](const QString& text) {
        messages.append(text);
        shownWhenTold = f.isVisible();
    };
    f.show();
    showPage(f, 2);
    click(f.OptionTransition[1]);
    // Two options are changed so that two writes can fail; the single message expected below shows
    // that the failures are reported together.
    click(f.OptionBlackback[1]);
    {
        // The disk counts as full only within this block, around the click on OK. The option saved
        // at the start and the reading afterwards are not affected.
        FullDisk full;
        click(f.CmdOk);
    }
    ASSERT_EQ(messages.size(), 1) << messages.join('\n').toStdString();
    EXPECT_TRUE(messages[0].startsWith("Your settings could not be saved")) << messages[0].toStdString();
    EXPECT_TRUE(shownWhenTold) << "said while the window is still up";
    // As the message says: nothing of it reaches the next start.
    Platform::setRegistry(std::make_unique<Platform::Registry>(file, QString()));
    EXPECT_EQ(Platform::registry().value(RegRoot::CurrentUser, kKey, "Transition"), QStringLiteral("False"));
    EXPECT_EQ(Platform::registry().value(RegRoot::CurrentUser, kKey, "OptionBlackBack"), std::nullopt);
}

TEST_F(SettingsTest, ValuesWithNoMatchingEntryAreKept)
{
    Lock::SaveOptionValue("PagePrevPrecent", "60");
    Lock::SaveOptionValue("OptionRolePLay", "7");
    FormSettings f;
    // Checked before show(), which proves that the constructor loads the options. 60 matches no
    // list entry and 7 no radio button, so nothing is selected, and OK must then leave the stored
    // text alone instead of writing a default.
    EXPECT_EQ(f.ComboPrevPrecent->currentIndex(), -1);
    for (QRadioButton* r : f.OptionRolePLay)
        EXPECT_FALSE(r->isChecked());
    f.show();
    click(f.CmdOk);
    EXPECT_EQ(Lock::GetOptionValue("PagePrevPrecent"), "60");
    EXPECT_EQ(Lock::GetOptionValue("OptionRolePLay"), "7");
}

TEST_F(SettingsTest, TabCountFollowsTheEditionAndHiddenPagesKeepTheirOptions)
{
    Lock::SaveOptionFlag("CheckCaseSensitive", true);
    struct Case { bool answers, speech, voice; int tabs; };
    // Three pages are always there. The answer page adds a fourth and the speech page a fifth,
    // while the voice command page comes only after both: answers and voice without speech still
    // give four tabs.
    for (const Case& c : {Case{false, false, false, 3}, Case{true, false, false, 4}, Case{true, true, false, 5},
                          Case{false, false, true, 3}, Case{true, false, true, 4}, Case{true, true, true, 6}}) {
        programState().AnswerCheckEnabled = c.answers;
        programState().SpeechSettingsTab = c.speech;
        programState().VoiceCommandAvailable = c.voice;
        FormSettings f;
        EXPECT_EQ(f.TabButton1->TabTotal(), c.tabs);
        EXPECT_EQ(f.TabButton1->Caption(3), "Backup and\nRestore");
        f.show();
        click(f.CmdOk);
        // The option belongs to page 4, which the cases with three tabs do not have. OK has to
        // write back the loaded value there, not an unticked box.
        EXPECT_EQ(Lock::GetOptionValue("CheckCaseSensitive"), "True") << c.tabs;
    }
}

TEST_F(SettingsTest, SpeechPageListsTheInstalledRecognisers)
{
    ProgramState& s = programState();
    s.AnswerCheckEnabled = s.SpeechSettingsTab = true;
    s.SpeechAvailable = true;
    // The spaces around the second name are deliberate. The saved name has none and must still
    // select entry 1, while the wizards further down receive the name exactly as listed.
    Services::hooks().speechEngineList = [] { return QStringList{"Alpha", " Recognizer B "}; };
    QStringList wizards;
    Services::hooks().speechTrainingWizard = [&](QWidget*, const QString& engine, const QString& wizard) {
        wizards << engine + "|" + wizard;
    };

    Lock::SaveOptionValue("SRVErsion", "Recognizer B");
    {
        FormSettings f;
        f.show();
        showPage(f, 5);
        EXPECT_EQ(f.ListEngines->count(), 2);
        EXPECT_EQ(f.ListEngines->currentIndex(), 1);
        click(f.OptionRolePLay[0]);
        // The first level disables training, so the second one is chosen before the training
        // buttons are clicked.
        EXPECT_FALSE(f.CmdTrainProfile->isEnabled());
        click(f.OptionRolePLay[1]);
        click(f.CmdTrainProfile);
        click(f.CmdMicTrain);
        // The other engine is selected after the wizards ran, so they still got the old one and OK
        // saves the new one.
        f.ListEngines->setCurrentIndex(0);
        click(f.CmdOk);
    }
    EXPECT_EQ(wizards, (QStringList{" Recognizer B |UserTraining", " Recognizer B |MicTraining"}));
    EXPECT_EQ(Lock::GetOptionValue("SRVErsion"), "Alpha");

    // No entry named like the saved engine: none selected, the saved name kept.
    Lock::SaveOptionValue("SRVErsion", "Gone");
    {
        FormSettings f;
        f.show();
        showPage(f, 5);
        EXPECT_EQ(f.ListEngines->currentIndex(), -1);
        click(f.CmdOk);
    }
    EXPECT_EQ(Lock::GetOptionValue("SRVErsion"), "Gone");

    // Without speech the list is hidden.
    s.SpeechAvailable = false;
    FormSettings f;
    f.show();
    showPage(f, 5);
    EXPECT_FALSE(f.ListEngines->isVisible());
    EXPECT_FALSE(f.Label2->isVisible());
}

TEST_F(SettingsTest, BackupRestoreAndHelpButtons)
{
    QList<QWidget*> owners;
    Services::hooks().showFormBackup = [&](QWidget* owner) { owners << owner; };
    Services::hooks().showFormRestore = [&](QWidget* owner) { owners << owner; };
    FormSettings f;
    f.show();
    showPage(f, 3);
    click(f.CmdBackup);
    click(f.CmdRestore);
    // Both windows must be given the settings window as owner, once each and in the order of the
    // clicks.
    EXPECT_EQ(owners, (QList<QWidget*>{&f, &f}));

    click(f.CmdHelp);
    QFile page(programState().TempFolder + "Settings.htm");
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    const QByteArray html = page.readAll();
    // The cast to uchar is needed: where char is signed, bytes from 0x80 up would be negative and
    // pass the comparison.
    for (char c : html)
        ASSERT_LT(uchar(c), 0x80) << "the help page is plain ASCII";
    EXPECT_TRUE(html.contains("dir=\"rtl\""));
    EXPECT_TRUE(html.contains("Tahoma"));
    EXPECT_TRUE(html.contains("&#1601;")); // Farsi letters as numeric references
    ASSERT_NE(f.HelpWindow(), nullptr);
    EXPECT_TRUE(f.HelpWindow()->isVisible());
    auto* browser = f.HelpWindow()->findChild<QTextBrowser*>();
    ASSERT_NE(browser, nullptr);
    // 0x0641 is 1601 in decimal, the reference looked for in the file above, so the browser has
    // turned it back into the letter.
    EXPECT_TRUE(browser->toPlainText().contains(QChar(0x0641)));
    saveScreenshot(*f.HelpWindow(), "settings_help.png");
}

TEST_F(SettingsTest, VoiceCommandsAreRegisteredAndSwitchedOff)
{
    ProgramState& s = programState();
    s.VoiceCommandAvailable = true;
    s.VoiceCommandOn = true;
    s.VoiceCommandRunning = true;
    // Level 2 makes the voice command box visible on page 5, and the stored flag ticks it. The
    // click below therefore switches voice commands off.
    Lock::SaveOptionValue("OptionRolePLay", "2");
    Lock::SaveOptionFlag("VoiceCommand", true);
    s.AnswerCheckEnabled = s.SpeechSettingsTab = true;
    QStringList registered;
    int unloaded = 0;
    Services::hooks().setVoiceCommand = [&](const QString& words, int window, bool) {
        registered << QString::number(window) + ":" + words;
    };
    Services::hooks().unloadVoiceCommandForm = [&] { ++unloaded; };

    FormSettings f;
    f.show();
    showPage(f, 2);
    ASSERT_FALSE(registered.isEmpty());
    // The words are one list with a slash after each entry: first the general buttons, then the
    // tabs, then the choices of the open page. Opening page 2 has to register the list again so
    // that its own choices are included; 22 is the window number.
    EXPECT_EQ(registered.last(),
              "22:Ok/Cancel/Help/Close Windows/Exit Window/Close/Exit/Sound/Effects/Backup and Restore/"
              "Check Answer/Speech Reco/Voice Commands/Transition On/Transition Off/Black Background On/Black Background Off/"
              "Page Preview On/Page Preview Off/Internet On Startup On/Internet On Startup Off/");
    showPage(f, 5);
    ASSERT_TRUE(f.CheckVoiceCommand->isVisible());
    click(f.CheckVoiceCommand);
    click(f.CmdOk);
    EXPECT_EQ(Lock::GetOptionValue("VoiceCommand"), "False");
    EXPECT_EQ(Lock::GetOptionValue("PlayVoiceCommands"), "True");
    EXPECT_FALSE(s.VoiceCommandOn);
    // On OK the last registration has to be this single word, which replaces the list of the
    // window, and the voice command form is unloaded once.
    EXPECT_EQ(registered.last(), "22:VoiceCommandDeactive");
    EXPECT_EQ(unloaded, 1);
}

// Goes through all six pages with every optional part switched on, and saves a picture of each
// page for looking at. The button positions are compared by calculation, not from the pictures.
TEST_F(SettingsTest, EveryPageShowsItsControlsWhole)
{
    ProgramState& s = programState();
    s.PackNumber = 6;
    s.AnswerCheckEnabled = s.SpeechSettingsTab = true;
    s.SpeechAvailable = true;
    Services::hooks().speechEngineList = [] { return QStringList{"English (US) model"}; };
    Lock::SaveOptionValue("SRVErsion", "English (US) model");
    s.VoiceCommandAvailable = true; // adds the voice-command page
    FormSettings f;
    f.show();
    ASSERT_EQ(f.TabButton1->TabTotal(), 6);
    for (int page = 1; page <= 6; ++page) {
        showPage(f, page);
        saveScreenshot(f, QStringLiteral("settings_page%1.png").arg(page));
        // What the page shows lies inside the window, shows its whole caption and covers no
        // other control.
        QList<QPair<QRect, QString>> shown;
        for (QAbstractButton* b : f.findChildren<QAbstractButton*>()) {
            // The tab strip is left out, and buttons of other pages are not visible. className()
            // returns a plain C string, so the QByteArray makes this a comparison of text and not
            // of addresses.
            if (!b->isVisibleTo(&f) || b->metaObject()->className() == QByteArray("TabButton"))
                continue;
            // Buttons may sit inside frames, so their corners are converted to window coordinates;
            // otherwise rectangles from different frames could not be compared.
            const QRect r(b->mapTo(&f, QPoint(0, 0)), b->size());
            const QString name = QStringLiteral("page %1 \"%2\"").arg(page).arg(b->text());
            EXPECT_TRUE(f.rect().contains(r)) << name.toStdString();
            EXPECT_GE(b->width(), b->minimumSizeHint().width()) << name.toStdString();
            // Each button is compared with those found before it, so every pair is tested once and
            // no button with itself.
            for (const auto& [other, otherName] : shown)
                EXPECT_FALSE(r.intersects(other)) << name.toStdString() << " and " << otherName.toStdString();
            shown.append({r, name});
        }
        // Without this a page that shows no buttons would pass, since the loop above would have
        // nothing to check.
        EXPECT_GE(shown.size(), 2) << "page " << page;
    }
}

TEST_F(SettingsTest, VoiceCommandPageWhereVoiceCommandsAreOffered)
{
    ProgramState& s = programState();
    s.AnswerCheckEnabled = s.SpeechSettingsTab = true;
    QList<QWidget*> owners;
    Services::hooks().showTextToSpeechSettings = [&](QWidget* owner) { owners << owner; };

    // Not offered: five pages and the option untouched by OK.
    Lock::SaveOptionFlag("VoiceCommand", true);
    {
        FormSettings f;
        f.show();
        EXPECT_EQ(f.TabButton1->TabTotal(), 5);
        // There is no sixth tab to click, so the handler is called directly. A page number that is
        // not offered must leave the window on page 1.
        f.TabButton1_Click(6);
        EXPECT_EQ(f.CurrentPage(), 1);
        click(f.CmdOk);
    }
    EXPECT_EQ(Lock::GetOptionValue("PlayVoiceCommands"), "");

    s.VoiceCommandAvailable = true;
    s.VoiceCommandOn = true;
    // Stored again after the first window, because its OK also wrote the role-play level.
    Lock::SaveOptionValue("OptionRolePLay", "2");
    Lock::SaveOptionFlag("PlayVoiceCommands", true);
    QStringList registered;
    Services::hooks().setVoiceCommand = [&](const QString& words, int, bool) { registered << words; };
    {
        FormSettings f;
        f.show();
        ASSERT_EQ(f.TabButton1->TabTotal(), 6);
        EXPECT_EQ(f.TabButton1->Caption(6), "Voice\nCommands");
        showPage(f, 6);
        EXPECT_TRUE(f.FrameVoiceCommand->isVisible());
        EXPECT_FALSE(f.FrameSR->isVisible());
        EXPECT_TRUE(f.CheckPlayVoiceCommands->isChecked());
        EXPECT_TRUE(registered.last().endsWith(
            "/Speech Reco/Voice Commands/Setting/Play Voice Commands/Play Voice Commands Inactive/"));

        // The text-to-speech button is spoken, not shown; pressed, it opens the window over this one.
        EXPECT_FALSE(f.CmdTexttoSpeechSettings->isVisible());
        // Uses the button's own click(), since the helper above insists on a visible button and
        // this one is hidden on purpose.
        f.CmdTexttoSpeechSettings->click();
        EXPECT_EQ(owners, QList<QWidget*>{&f});

        click(f.CheckPlayVoiceCommands);
        click(f.CmdOk);
    }
    EXPECT_EQ(Lock::GetOptionValue("PlayVoiceCommands"), "False");
    EXPECT_EQ(Lock::GetOptionValue("VoiceCommand"), "True");
    {
        FormSettings f;
        // Read before show(): the new window has loaded the "False" just saved. Cancelling it then
        // leaves that text in place.
        EXPECT_FALSE(f.CheckPlayVoiceCommands->isChecked());
        f.show();
        click(f.CmdCancel);
    }
    EXPECT_EQ(Lock::GetOptionValue("PlayVoiceCommands"), "False");
}
