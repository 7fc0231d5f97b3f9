#pragma once
// The pieces of the players' subtitle tick that need no window: the line search, the band step
// and the keheh-to-kaf replacement of Farsi captions.
#include "movies/SubtitleFile.h"

namespace Movies {

/// The first line i (1..n) with start + delay < position < end + delay; n + 1 when none matches.
int findSubtitleLine(const QList<SubtitleLineRecord>& lines, int32_t positionMs, int32_t delayMs);

/// One step of the band animation: 1, 2, ..., 7, 7, 6, ..., 1, 1, 2, ...
int stepBand(int cursor, bool& up);

/// Farsi keheh (code 152 of code page 1256) becomes Arabic kaf (code 223).
QString kehehToKaf(QString text);

} // namespace Movies
