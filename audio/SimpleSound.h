#pragma once
// The system's simple sound player: one sound at a time, a new one stopping the last, as the plain
// "play this file" call of the platform did. Asynchronous calls return at once; synchronous ones
// return when the sound has played (on the audio back end's clock).
#include <QString>

namespace Audio {

class MMControl;

inline constexpr int SND_SYNC = 0;
inline constexpr int SND_ASYNC = 1;

/// Plays the sound file; flags SND_ASYNC returns at once, SND_SYNC waits for its end. An empty path
/// stops what plays. False when nothing plays (empty path, a file that is missing or no sound).
bool sndPlaySoundA(const QString& path, int flags);

/// The player behind sndPlaySoundA (tests look at what it holds).
MMControl& simpleSoundPlayer();

} // namespace Audio
