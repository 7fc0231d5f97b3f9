#pragma once
// eSpeak NG keeps one engine per process: every user takes this lock and starts it through here.
#include "platform/SystemLibrary.h"

#include <QMutex>
#include <espeak-ng/speak_lib.h>

namespace Audio {

// eSpeak NG is opened by its first user rather than at start: most runs never speak.
#define QUENDA_ESPEAK_FUNCTIONS(F) \
    F(espeak_Initialize) F(espeak_ListVoices) F(espeak_SetParameter) F(espeak_SetSynthCallback) \
    F(espeak_SetVoiceByName) F(espeak_Synchronize) F(espeak_Synth) F(espeak_TextToPhonemes)
struct EspeakLibrary {
    QUENDA_LIBRARY_FUNCTIONS(QUENDA_ESPEAK_FUNCTIONS)
};
/// The library, opened on the first call; nullptr when it cannot be.
const EspeakLibrary* espeakLibrary();
/// The library once espeakStarted() said true.
inline const EspeakLibrary& espeak() { return *espeakLibrary(); }

QMutex& espeakLock();
/// Starts the engine (once, synchronous output) with the lock held; false when it cannot start.
bool espeakStarted();
} // namespace Audio
