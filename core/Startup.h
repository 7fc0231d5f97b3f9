#pragma once
// The program's entry: defaults, the running edition's setup, then the steps that need the edition.

namespace Module1 {

void Main();
/// Shows the start screen without waiting (the last step of an edition setup).
void ShowFormSelectBook();

} // namespace Module1
