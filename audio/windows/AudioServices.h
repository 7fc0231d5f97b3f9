#pragma once
// Puts the audio layer behind the hooks through which the layers below reach it (core/Services.h):
// its players, the recogniser list, and its windows (the text-to-speech settings, voice commands).
namespace Audio {

/// Installs the audio layer's services into Services::hooks() (stopAudio, makeSoundFilePlayer, the
/// speech settings and recogniser hooks, the text-to-speech settings and voice-command window).
void installAudioServices();

} // namespace Audio
