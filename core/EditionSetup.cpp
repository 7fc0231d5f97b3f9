#include "core/EditionSetup.h"
#include "core/Options.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "core/Startup.h"
#include "platform/Registry.h"

// Until the full edition setups are in, each edition's setup fixes the identity of the running
// edition (edition 10 pack 2 gets its build values) and opens the start screen.

namespace Module1 {
namespace {

void commonIdentity()
{
    ProgramState& s = programState();
    s.ProgramFolder = Platform::executableFolder();
    s.MediaFolder = s.ProgramFolder;
}

void standInSetup()
{
    commonIdentity();
    ShowFormSelectBook();
}

} // namespace

void MainLindmoor3()
{
    ProgramState& s = programState();
    commonIdentity();
    s.PackNumber = 2;
    s.ResourceDllName = QStringLiteral("Lindmoor32.dll");
    s.CompileMode = true;
    s.ContentVersion = 2;
    s.ProductNumber = 51;
    s.UpdatePath = QStringLiteral("Updates/Lindmoor3Pack2Patch.zip");
    s.ErshadMode = true;
    s.CheckAnswerButtonPos = {700, 63};
    s.UnitNavigatorButtonPos = {531, 65};
    s.TranslateButtonPos = {642, 72};
    s.DictionarySound = true;
    s.UseFullDictionary = true;
    s.PageArchiveInverted = true;
    s.VoiceCommandOn = false;
    const QString level = Lock::GetOptionValue(QStringLiteral("OptionRolePLay"));
    if (level == u"2" || level == u"3")
        s.VoiceCommandOn = Lock::GetOptionFlag(QStringLiteral("VoiceCommand"));
    if (s.VoiceCommandAvailable && s.VoiceCommandOn)
        s.VoiceCommandForm = Services::hooks().loadVoiceCommandForm();
    ShowFormSelectBook();
}

void MainLindmoor() { standInSetup(); }
void MainGavotte() { standInSetup(); }
void MainFerncastle() { standInSetup(); }
void MainTallowby() { standInSetup(); }
void MainStrandway() { standInSetup(); }
void MainQuillfen() { standInSetup(); }
void MainVerbena() { standInSetup(); }
void MainHighpoint() { standInSetup(); }
void MainOakridge() { standInSetup(); }
void MainHarrowgate() { standInSetup(); }
void MainBrambleton() { standInSetup(); }
void MainDunmore() { standInSetup(); }
void MainKelverin() { standInSetup(); }
void MainAuralis() { standInSetup(); }
void MainPellucid() { standInSetup(); }
void MainTradewell() { standInSetup(); }
void MainColdharbour() { standInSetup(); }
void MainWordhaven() { standInSetup(); }
void MainLarkspur() { standInSetup(); }
void MainRidgeway() { standInSetup(); }
void MainFarsi() { standInSetup(); }
void MainOakridge3() { standInSetup(); }
void MainVelmora() { standInSetup(); }
void MainStrandway2() { standInSetup(); }
void MainFullmoor() { standInSetup(); }
void MainSkyhold() { standInSetup(); }
void MainCorvaneAll() { standInSetup(); }
void MainDrillmark() { standInSetup(); }
void MainCargowen() { standInSetup(); }
void MainGainsford() { standInSetup(); }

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
