#pragma once
// eSpeak NG keeps one engine per process: every user takes this lock and starts it through here.
#include <QMutex>
#include <espeak-ng/speak_lib.h>

namespace Audio {

// eSpeak NG is opened by its first user rather than at start: most runs never speak.
struct EspeakLibrary {
    decltype(&::espeak_Initialize) espeak_Initialize = nullptr;
    decltype(&::espeak_ListVoices) espeak_ListVoices = nullptr;
    decltype(&::espeak_SetParameter) espeak_SetParameter = nullptr;
    decltype(&::espeak_SetSynthCallback) espeak_SetSynthCallback = nullptr;
    decltype(&::espeak_SetVoiceByName) espeak_SetVoiceByName = nullptr;
    decltype(&::espeak_Synchronize) espeak_Synchronize = nullptr;
    decltype(&::espeak_Synth) espeak_Synth = nullptr;
    decltype(&::espeak_TextToPhonemes) espeak_TextToPhonemes = nullptr;
};
/// The library, opened on the first call; nullptr when it cannot be.
const EspeakLibrary* espeakLibrary();
/// The library once espeakStarted() said true.
inline const EspeakLibrary& espeak() { return *espeakLibrary(); }

QMutex& espeakLock();
/// Starts the engine (once, synchronous output) with the lock held; false when it cannot start.
bool espeakStarted();
} // namespace Audio
