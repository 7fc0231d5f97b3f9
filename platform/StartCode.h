#pragma once
// Marks a function that runs once on the way to the first window (the services each part puts in
// place, the edition's set-up, and what they reach first). Spread through the program's code, one
// to a page, each would wait at its first run for its page to be mapped; kept in the section of the
// static initialisers instead, they share the few pages that are mapped before main already.
#if defined(__GNUC__) && defined(__ELF__)
#define QUENDA_START_CODE __attribute__((section(".text.startup")))
#else
#define QUENDA_START_CODE
#endif
