#pragma once
// The program's entry: defaults, the running edition's setup, then the steps that need the edition.

namespace Module1 {

void Main();
/// The program-wide defaults that every run starts from (the first steps of Main; the developer
/// launcher starts from them too): private temporary folder, default archive names, the fixed
/// texts, the default learner, edition 10, the archive index's size and speech offered.
void SetProgramDefaults();
/// Shows the start screen without waiting (the last step of an edition setup).
void ShowFormSelectBook();

} // namespace Module1
