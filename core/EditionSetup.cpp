#include "core/EditionSetup.h"
#include "core/DiscCopy.h"
#include "core/EditionCatalogue.h"
#include "core/EditionTable.h"
#include "core/ErrorReport.h"
#include "core/Options.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "core/Shutdown.h"
#include "core/SingleInstance.h"
#include "core/Startup.h"
#include "core/SystemServices.h"
#include "core/VbRuntime.h"
#include "platform/PathResolver.h"
#include "platform/PeResources.h"
#include "platform/Registry.h"
#include "platform/SharedFolder.h"
#include "platform/StartCode.h"

#include <QFile>
#include <algorithm>
#include <QFileInfo>
#include <cstdlib>
#include <ctime>

// Every edition's setup follows one order of steps; the values come from the edition's row of the
// edition table. Edition 10 (the one this build runs) has packs of its own and a slightly different
// order, so it has its own procedure built from the same steps.

namespace Module1 {
namespace {

QString text(const char* s)
{
    return QString::fromUtf8(s);
}

std::function<QStringList()>& startScreenPictureCheck()
{
    static std::function<QStringList()> check;
    return check;
}

// Steps 1 and 2: the program folder, and no second copy of the program.
QUENDA_START_CODE void programFolderAndSingleInstance()
{
    ProgramState& s = programState();
    s.ProgramFolder = Services::hooks().programFolder();
    if (!s.ProgramFolder.endsWith(u'/'))
        s.ProgramFolder += u'/';
    switch (AcquireSingleInstance()) {
    case InstanceLock::Ours:
        break;
    case InstanceLock::Running:
        EndProgram();
        break;
    case InstanceLock::Unguarded: {
        // Said once a run (the developer launcher runs a setup again); the skin is not loaded yet.
        static bool told = false;
        if (!told) {
            told = true;
            Services::hooks().plainMessageBox(
                QStringLiteral("The program cannot make sure that only one copy of it runs: its lock file "
                               "could not be written (%1). It starts all the same.")
                    .arg(SingleInstanceError()));
        }
        break;
    }
    }
}

// The numeric value of the launcher's "Pack" property.
int16_t packValue(const QString& property)
{
    return int16_t(std::clamp(Vb::CLng(Vb::Val(property)), -32768, 32767));
}

// Run from hard disk: the folder of the copy becomes the media folder. A folder that holds no copy
// of a disc is not taken: the disc search then asks for the disc as usual.
void runFromHard(const QString& property)
{
    ProgramState& s = programState();
    if (!Lock::GetProgramPropertyFlag(s.EditionNumber, QStringLiteral("RunFromHard")))
        return;
    if (property.isEmpty()) {
        s.CompileMode = false;  // the disc search takes the folder by the book's disc number
        return;
    }
    const QString folder = DiscCopyFolder(s.EditionNumber, property);
    if (!FolderHoldsDiscCopy(folder))
        return;
    s.CompileMode = false;
    s.MediaFolder = FolderWithSlash(folder);
}

bool usbMarker()
{
    return QFileInfo::exists(Platform::resolvePath(programState().ProgramFolder + QStringLiteral("usb.ext")));
}

// Portable mode: options and properties in an INI file of the program folder, content beside it.
void portableMode(const char* iniName)
{
    if (!iniName || !usbMarker())
        return;
    ProgramState& s = programState();
    s.MediaFolder = s.ProgramFolder;
    s.CompileMode = false;
    s.PortableMode = true;
    s.PortableIniPath = Services::hooks().pathManager(text(iniName), false, 0);
}

void screenTest()
{
    ProgramState& s = programState();
    if (s.ScreenWidth < 1024) {
        s.LayoutMode = 0;
        WarnScreenResolution();
    } else {
        s.LayoutMode = 1;
    }
}

// The resource library from the program folder; without it the program cannot show a window.
QUENDA_START_CODE void loadResourceLibrary()
{
    ProgramState& s = programState();
    const QString path = Services::hooks().pathManager(s.ResourceDllName, false, 0);
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        ShowStartupError(-1001, s.ResourceDllName);
        EndProgram();
    }
    s.ResourceDllHandle = Services::hooks().loadResourceLibrary(path);
    // A damaged library (not a library at all, cut short, or without a picture the first window
    // needs) would show windows without pictures or buttons, or none: named and ended as a missing one.
    bool damaged = s.ResourceDllHandle == 0;
    if (!damaged) {
        const auto library = Platform::resourceLibrary(s.ResourceDllHandle);
        damaged = (library && !library->isWhole()) || !MissingStartScreenPictures().isEmpty();
    }
    if (damaged) {
        Services::hooks().plainMessageBox(QStringLiteral("The file \"%1\" is damaged. Please install the program again.")
                                              .arg(s.ResourceDllName));
        EndProgram();
    }
    Services::hooks().readStartScreenAhead(); // while the window is made
}

// A missing font file is said now, before the start screen; the fonts are registered once it is up
// (no start screen draws them, and reading them would hold up its showing).
QUENDA_START_CODE void installFonts(bool withDeh)
{
    QStringList fonts = {QStringLiteral("Quend.fon"), QStringLiteral("LIQUIDCR.TTF"), QStringLiteral("wingding.ttf")};
    if (withDeh)
        fonts << QStringLiteral("DEH_F1.fon");
    QStringList paths;
    for (const QString& font : fonts)
        paths << Services::hooks().pathManager(font, true, 0);
    if (!InstallFontFilesLater(paths))
        ShowStartupError(-1003, QString());
}

// Edition 2's subtitle font: from the content media, else from the system's fonts folder. Only a
// book that carries subtitles needs it, and then the learner is told where to find help.
void installSeparateDehFont()
{
    const QString name = QStringLiteral("DEH_F1.fon");
    if (InstallFontFile(Services::hooks().pathManager(name, true, 0)) != 0)
        return;
    const QString windows = basCommon::GetWindowsFolder();
    if (!windows.isEmpty() && InstallFontFile(windows + QStringLiteral("fonts/") + name) != 0)
        return;
    const QString probe = Services::hooks().extractPageFile(QStringLiteral("EPISOD1.tit"),
                                                            programState().TempFolder + QStringLiteral("Temp134~2.Txt"));
    if (probe.isEmpty())
        return;
    Platform::removeFile(probe);
    // "The subtitle font could not be installed. For help, see the maker's web site:"
    Services::hooks().plainMessageBox(
        QStringLiteral("\u0642\u0644\u0645 \u0632\u06CC\u0631\u0646\u0648\u06CC\u0633 \u0646\u0635\u0628 \u0646\u0634\u062F. "
                       "\u0628\u0631\u0627\u06CC \u0631\u0627\u0647\u0646\u0645\u0627\u06CC\u06CC \u0628\u0647 "
                       "\u062A\u0627\u0631\u0646\u0645\u0627\u06CC \u0633\u0627\u0632\u0646\u062F\u0647 "
                       "\u0628\u0631\u0648\u06CC\u062F: ")
        + MakerWebAddress());
}

void seedRandom()
{
    std::srand(unsigned(std::time(nullptr)));
}

// What a setup does not set is 0, False or empty, as at a start of the program: an edition or pack
// started from the developer launcher after another one does not keep that one's look (the Corvane
// skin and its values), its score document or bookmark files, its portable mode or its login mode.
// Cleared before the launcher's properties are read, so that a portable file of the last pack is not
// read for this one.
void unsetEditionValues()
{
    static_cast<EditionState&>(programState()) = EditionState{};
}

QUENDA_START_CODE void runEditionSetup(const EditionValues& e, bool fromLauncherHarrowgate2)
{
    ProgramState& s = programState();
    programFolderAndSingleInstance();
    unsetEditionValues();

    // Identity.
    s.ResourceDllName = text(e.resourceDll);
    s.BookCode = text(e.bookCode);
    s.CheckAnswerButtonPos = e.checkAnswer;
    s.UnitNavigatorButtonPos = e.unitNavigator;
    s.TranslateButtonPos = e.translate;

    // Modes and features.
    s.DesignMode = e.start == 'D';
    s.CompileMode = e.start != 'D';
    s.DebugMode = false;
    s.ErshadMode = e.ershad;
    s.DictionarySound = e.dictionarySound;
    s.UseFullDictionary = e.useFullDictionary;
    s.PageArchiveInverted = e.pageArchiveInverted;
    s.CorvaneSkin = e.corvaneSkin;
    s.AnswerCheckEnabled = e.answerCheck;
    s.AnswerTextColor = e.answerTextColor;
    s.SpeechSettingsTab = e.speechSettingsTab;
    s.FlashPageButtons = e.flashPageButtons;
    s.FrenchDictionary = e.frenchDictionary;
    s.WrapLessonTabs = e.wrapLessonTabs;
    s.LessonTabsPerRow = e.wrapLessonTabs ? 8 : 0;
    s.Mp3PositionScaling = e.mp3PositionScaling;
    s.FlipPageButtonVisible = e.flipPageButtonVisible;
    s.XmlRootTag = text(e.xmlRootTag);
    s.XmlFileName = text(e.xmlFileName);
    if (e.packGlobal && !(fromLauncherHarrowgate2 && e.packGlobal == &ProgramState::PackNumber))
        s.*e.packGlobal = e.packValue;
    const bool packFive = e.packFive.resourceDll && s.PackNumber == 5;
    if (packFive) {
        s.ResourceDllName = text(e.packFive.resourceDll);
        s.CheckAnswerButtonPos.Left = e.packFive.checkAnswerLeft;
        s.UseFullDictionary = e.packFive.useFullDictionary;
        s.FlashPageButtons = true;
    }
    if (fromLauncherHarrowgate2) {
        s.DesignMode = false;
        s.CompileMode = true;
        s.ErshadMode = false;
    }

    // The developer launcher's choices.
    if (s.LauncherStarted && !fromLauncherHarrowgate2) {
        // The launcher's pack first: it names the key the launcher's switches were saved under.
        if (e.launcherPackProgram)
            s.*e.packGlobal = packValue(GetProgramProperty(e.launcherPackProgram, QStringLiteral("Pack")));
        s.CompileMode = Lock::GetProgramPropertyFlag(s.LauncherProgram, QStringLiteral("Compile"));
        s.DesignMode = Lock::GetProgramPropertyFlag(s.LauncherProgram, QStringLiteral("Design"));
    }
    if (e.compileIsNotDesign)
        s.CompileMode = !s.DesignMode;

    switch (e.hardPath) {
    case HardPathRule::None: runFromHard(QString()); break;
    case HardPathRule::HardPath1: runFromHard(QStringLiteral("HardPath1")); break;
    case HardPathRule::ByPackNumber:
        runFromHard(s.PackNumber == 1 ? QStringLiteral("HardPath1") : QStringLiteral("HardPath2"));
        break;
    }
    portableMode(e.portableIni);

    s.ContentVersion = e.contentVersion;
    s.ProductNumber = packFive ? e.packFive.product : e.product;
    s.UpdatePath = (e.updatePathUsb && usbMarker()) ? text(e.updatePathUsb) : text(e.updatePath);
    if (e.sharedLayout) {
        s.LayoutMode = 1;
        s.AnswerCheckEnabled = true;
        s.AnswerTextColor = 0xFF0000;
        s.CheckAnswerButtonPos = {767, 59};
        s.UnitNavigatorButtonPos = {904, 71};
    }
    if (fromLauncherHarrowgate2)
        s.LayoutMode = 0;
    else if (e.screenTest)
        screenTest();
    else
        s.LayoutMode = 0;

    loadResourceLibrary();
    if (e.prefixAfterLibrary && s.CompileMode)
        SearchDiscByPrefix(text(e.prefix), text(e.labels), e.messageFontSize);
    if (s.DesignMode)
        s.MediaFolder = s.ProgramFolder;

    // Content media.
    if (e.probePrefixFirst) {
        QString root;
        if (basCommon::FindDriveByLabelPrefix(text(e.prefix), root))
            s.MediaFolder = FolderWithSlash(root);
    }
    MediaStep media = packFive ? e.packFive.media : e.media;
    QString prefix = packFive ? text(e.packFive.prefix) : text(e.prefix);
    QString labels = packFive ? text(e.packFive.labels) : text(e.labels);
    const int16_t fontSize = packFive ? 8 : e.messageFontSize;
    if (e.launcherPackProgram) {
        static const char* const kAuralis[] = {"QuendaAuralis1 Or QuendaAuralis2",
                                               "QuendaAuralis3 Or QuendaAuralis4",
                                               "QuendaAuralis5 Or QuendaAuralis6"};
        const int16_t pack = s.*e.packGlobal;
        labels = pack >= 1 && pack <= 3 ? text(kAuralis[pack - 1]) : QString();
    }
    switch (media) {
    case MediaStep::Locate:
        Services::hooks().locateMediaDisc(-3356);
        break;
    case MediaStep::LocateWhenCompiling:
        if (s.CompileMode)
            Services::hooks().locateMediaDisc(-3356);
        break;
    case MediaStep::PrefixWhenCompiling:
        if (s.CompileMode)
            SearchDiscByPrefix(prefix, labels, fontSize, e.secondPrefix ? text(e.secondPrefix) : QString());
        break;
    case MediaStep::Prefix:
        SearchDiscByPrefix(prefix, labels, fontSize, e.secondPrefix ? text(e.secondPrefix) : QString());
        break;
    }

    CheckMediaPlayerVersion();
    installFonts(e.dehFont);
    if (e.dehFontSeparately)
        installSeparateDehFont();
    // The setup-toolkit library is built into this program: never missing.
    if (e.seedRandom)
        seedRandom();
    ShowFormSelectBook();
}

void runEdition(int32_t edition)
{
    if (const EditionValues* row = EditionRow(edition))
        runEditionSetup(*row, false);
}

} // namespace

void SetStartScreenPictureCheck(std::function<QStringList()> check)
{
    startScreenPictureCheck() = std::move(check);
}

QStringList MissingStartScreenPictures()
{
    const auto& check = startScreenPictureCheck();
    return check ? check() : QStringList();
}

QUENDA_START_CODE void MainLindmoor3()
{
    ProgramState& s = programState();
    programFolderAndSingleInstance();
    unsetEditionValues();

    s.ResourceDllName = QStringLiteral("Lindmoor3.dll");
    s.BookCode = text(kLindmoor3Books[0]);
    s.CheckAnswerButtonPos = {700, 63};
    s.UnitNavigatorButtonPos = {531, 65};
    s.TranslateButtonPos = {642, 72};
    s.DictionarySound = true;
    s.SmallScreenMode = false;
    s.DesignMode = false;
    s.DebugMode = false;
    s.TraceMode = false;
    s.CompileMode = true;
    s.ErshadMode = true;
    s.PackNumber = 2;

    // These tests see pack 2: the launcher's pack is read only afterwards.
    s.PageArchiveInverted = true;
    s.UseFullDictionary = true;
    if (s.PackNumber == 4) {
        s.UseFullDictionary = false;
        s.LayoutMode = 0;
    }
    if (s.PackNumber == 1 || s.PackNumber == 2)
        s.LayoutMode = 0;

    if (s.LauncherStarted) {
        s.PackNumber = packValue(GetProgramProperty(1010, QStringLiteral("Pack")));
        s.CompileMode = Lock::GetProgramPropertyFlag(s.EditionNumber, QStringLiteral("Compile"));
        s.DesignMode = Lock::GetProgramPropertyFlag(s.EditionNumber, QStringLiteral("Design"));
    }

    const LindmoorPack* pack = LindmoorPackRow(s.PackNumber);
    // Packs without a folder of their own keep MediaFolder; run from hard still clears CompileMode.
    runFromHard(pack && pack->hardPath ? text(pack->hardPath) : QString());

    s.ProductNumber = 50;
    s.UpdatePath = QStringLiteral("Updates/Lindmoor3Pack1Patch.zip");
    if (pack) {
        s.ResourceDllName = text(pack->resourceDll);
        s.ProductNumber = pack->product;
        if (pack->updatePath)
            s.UpdatePath = text(pack->updatePath);
        s.SplashBeforeStartScreen = pack->splashBeforeStartScreen;
        s.FlashPageButtons = pack->flashPageButtons;
        s.CheckAnswerButtonPos = pack->checkAnswer;
        if (pack->corvane) {
            s.AnswerCheckEnabled = true;
            s.SpeechSettingsTab = true;
            s.AnswerTextColor = 0xFF0000;
            s.CheckAnswerButtonPos = {767, 59};
            s.UnitNavigatorButtonPos = {904, 71};
            s.TranslateButtonPos = {827, 59};
            s.CorvaneSkin = 1;
        }
        if (*pack->xmlRootTag) {
            s.XmlRootTag = text(pack->xmlRootTag);
            s.XmlFileName = text(pack->xmlFileName);
        }
        s.BookCode = text(pack->bookCode);
        if (pack->pack == 11) {
            s.OnlinePageEnabled = true;
            // The bookmark list opens from the page window's list icon only: shown, so that a
            // learner can reach the bookmarks the pack keeps.
            s.BookmarkEditVisible = true;
            s.MovieRolePlayVisible = true;
            s.FlipPageButtonVisible = true;
            s.BookmarkFileName = QStringLiteral("CorvaneAll.tag");
            s.VisitDatesFileName = QStringLiteral("CorvaneAllDates.tag");
        }
    }
    if (usbMarker())
        s.UpdatePath = QStringLiteral("/UpdateApps/CorvaneAllUSB");
    if (s.PackNumber == 11)
        portableMode("Corvane.ini");
    s.ContentVersion = 2;

    loadResourceLibrary();

    QString prefix = QStringLiteral("Lindmoor3d");
    if (pack)
        prefix = text(pack->prefix);
    if (IsCorvanePack())
        Services::hooks().showFormSplash(true);

    s.VoiceCommandOn = false;
    const QString level = Lock::GetOptionValue(QStringLiteral("OptionRolePLay"));
    if (level == u"2" || level == u"3")
        s.VoiceCommandOn = Lock::GetOptionFlag(QStringLiteral("VoiceCommand"));
    if (s.VoiceCommandAvailable && s.VoiceCommandOn)
        s.VoiceCommandForm = Services::hooks().loadVoiceCommandForm();

    if (s.DesignMode)
        s.MediaFolder = s.ProgramFolder;
    if (s.CompileMode)
        SearchDiscByPrefix(prefix, pack ? text(pack->labels) : QString(), pack ? pack->messageFontSize : 0);

    ShowTrace(QStringLiteral("module1 MainLindmoor3 :20001"));
    CheckMediaPlayerVersion();
    installFonts(true);
    ShowTrace(QStringLiteral("module1 MainLindmoor3 :20002"));
    seedRandom();
    ShowTrace(QStringLiteral("module1 MainLindmoor3 :20003"));
    if (s.SplashBeforeStartScreen)
        Services::hooks().showFormSplash(false);
    else
        ShowFormSelectBook();
    ShowTrace(QStringLiteral("module1 MainLindmoor3 :20004"));
}

void MainHarrowgate2()
{
    if (const EditionValues* row = EditionRow(11))
        runEditionSetup(*row, true);
}

void MainLindmoor() { runEdition(1); }
void MainGavotte() { runEdition(2); }
void MainFerncastle() { runEdition(3); }
void MainTallowby() { runEdition(4); }
void MainStrandway() { runEdition(5); }
void MainQuillfen() { runEdition(6); }
void MainVerbena() { runEdition(7); }
void MainHighpoint() { runEdition(8); }
void MainOakridge() { runEdition(9); }
void MainHarrowgate() { runEdition(11); }
void MainBrambleton() { runEdition(12); }
void MainDunmore() { runEdition(13); }
void MainKelverin() { runEdition(14); }
void MainAuralis() { runEdition(15); }
void MainPellucid() { runEdition(16); }
void MainTradewell() { runEdition(17); }
void MainColdharbour() { runEdition(18); }
void MainWordhaven() { runEdition(19); }
void MainLarkspur() { runEdition(20); }
void MainRidgeway() { runEdition(21); }
void MainFarsi() { runEdition(22); }
void MainOakridge3() { runEdition(23); }
void MainVelmora() { runEdition(24); }
void MainStrandway2() { runEdition(25); }
void MainFullmoor() { runEdition(26); }
void MainSkyhold() { runEdition(27); }
void MainCorvaneAll() { runEdition(28); }
void MainDrillmark() { runEdition(29); }
void MainCargowen() { runEdition(30); }
void MainGainsford() { runEdition(31); }

SetupProcedure SetupProcedureFor(int edition)
{
    static constexpr SetupProcedure kSetups[31] = {
        MainLindmoor,   MainGavotte,     MainFerncastle, MainTallowby,  MainStrandway,
        MainQuillfen,   MainVerbena,     MainHighpoint,  MainOakridge,  MainLindmoor3,
        MainHarrowgate, MainBrambleton,  MainDunmore,    MainKelverin,  MainAuralis,
        MainPellucid,   MainTradewell,   MainColdharbour, MainWordhaven, MainLarkspur,
        MainRidgeway,   MainFarsi,       MainOakridge3,  MainVelmora,   MainStrandway2,
        MainFullmoor,   MainSkyhold,     MainCorvaneAll, MainDrillmark, MainCargowen,
        MainGainsford};
    if (edition < 1 || edition > 31)
        return nullptr;
    return kSetups[edition - 1];
}

} // namespace Module1
