#pragma once
// eSpeak NG keeps one engine per process: every user takes this lock and starts it through here.
#include <QMutex>

namespace Audio {
QMutex& espeakLock();
/// Starts the engine (once, synchronous output) with the lock held; false when it cannot start.
bool espeakStarted();
} // namespace Audio
