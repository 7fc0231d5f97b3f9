#pragma once
// One setup procedure per edition; Module1::Main calls the one of EditionNumber.
#include <QStringList>
#include <functional>

namespace Module1 {

using SetupProcedure = void (*)();
/// The setup of the edition, or nullptr for a number no edition has.
SetupProcedure SetupProcedureFor(int edition);

/// The start screen (a layer above) says which of the pictures it cannot do without the loaded
/// resource library lacks; a setup ends the program, naming the library, when any is missing.
void SetStartScreenPictureCheck(std::function<QStringList()> check);
/// The pictures the running edition's start screen needs that its library lacks (none when no
/// start screen has told how to check).
QStringList MissingStartScreenPictures();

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
