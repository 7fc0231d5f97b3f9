#pragma once
// One setup procedure per edition; Module1::Main calls the one of EditionNumber.

namespace Module1 {

using SetupProcedure = void (*)();
/// The setup of the edition, or nullptr for a number no edition has.
SetupProcedure SetupProcedureFor(int edition);

void MainLindmoor();
void MainGavotte();
void MainFerncastle();
void MainTallowby();
void MainStrandway();
void MainQuillfen();
void MainVerbena();
void MainHighpoint();
void MainOakridge();
void MainLindmoor3();
void MainHarrowgate();
/// Edition 11 as the developer launcher starts it: no design mode, the disc, no approved-content mode.
void MainHarrowgate2();
void MainBrambleton();
void MainDunmore();
void MainKelverin();
void MainAuralis();
void MainPellucid();
void MainTradewell();
void MainColdharbour();
void MainWordhaven();
void MainLarkspur();
void MainRidgeway();
void MainFarsi();
void MainOakridge3();
void MainVelmora();
void MainStrandway2();
void MainFullmoor();
void MainSkyhold();
void MainCorvaneAll();
void MainDrillmark();
void MainCargowen();
void MainGainsford();

} // namespace Module1
