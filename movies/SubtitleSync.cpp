/*
 * Finds the subtitle line for a playback position, bounces an animation counter between 1 and 7
 * and swaps one Farsi letter; what must last between calls stays with the caller.
 */
#include "movies/SubtitleSync.h"

namespace Movies {

int findSubtitleLine(const QList<SubtitleLineRecord>& lines, int32_t positionMs, int32_t delayMs)
{
    const int n = int(lines.size()) - 1;
    const int64_t pos = positionMs;
    for (int i = 1; i <= n; ++i) {
        const SubtitleLineRecord& l = lines[i];
        // Summed in 64 bits, so a large delay cannot overflow; both bounds are strict.
        if (int64_t(l.StartMs) + delayMs < pos && int64_t(l.EndMs) + delayMs > pos)
            return i;
    }
    return n + 1;
}

int stepBand(int cursor, bool& up)
{
    cursor += up ? 1 : -1;
    if (cursor > 7) {
        cursor = 7;
        up = false;
    } else if (cursor < 1) {
        cursor = 1;
        up = true;
    }
    return cursor;
}

QString kehehToKaf(QString text)
{
    return text.replace(QChar(0x06A9), QChar(0x0643));
}

} // namespace Movies
