// Subtitle files from outside (plain in design mode, scrambled in the page archive), through every
// reader flavour and back through the writer.
#include "movies/SubtitleFile.h"
#include "movies/SubtitleSync.h"

#include <QByteArray>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    for (bool learner : {false, true}) {
        for (auto reader : {Movies::SubtitleReader::Newer, Movies::SubtitleReader::Older, Movies::SubtitleReader::Game}) {
            for (int32_t edition : {10, 24}) {
                const Movies::SubtitleContent c = Movies::parseSubtitleFile(bytes, learner, edition, reader);
                (void)Movies::serializeSubtitleLines(c.lines);
                (void)Movies::findSubtitleLine(c.lines, 1500, -250);
            }
        }
    }
    return 0;
}
