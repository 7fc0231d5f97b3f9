#pragma once
// The learner's programs (quenda and quenda-demo) are one program with different entries: each main
// hands its entry to runEdition, which sets up the application around it.

/// Makes the application, puts the program's services in place, calls `entry` (which opens the
/// edition's first window) and lives in the events of the windows until the last one closes.
/// Never returns: every way out ends in Module1::EndProgram.
[[noreturn]] void runEdition(int argc, char** argv, void (*entry)());
