#pragma once
// The program's entry: defaults, the running edition's setup, then the steps that need the edition.

namespace Module1 {

void Main();
/// The demo edition's start (quenda-demo, what scripts/run opens): edition 10 in the pack the demo
/// is seen working in (`DemoPack`: typed answers, answer checking, progress), unless the person
/// stored another pack for the launcher; the pack is read as the launcher's edition-10 button reads
/// it. The installation's run-from-hard mode comes over on the first start, so no disc is asked for.
void MainDemo();
constexpr int DemoPack = 6;
/// The program-wide defaults that every run starts from (the first steps of Main; the developer
/// launcher starts from them too): private temporary folder, default archive names, the fixed
/// texts, the default learner, edition 10, the archive index's size and speech offered.
void SetProgramDefaults();
/// Shows the start screen without waiting (the last step of an edition setup).
void ShowFormSelectBook();

} // namespace Module1
