#include "audio/SoundLibraries_p.h"

#include "platform/SystemLibrary.h"

namespace Audio {

// Each table is made once by the first caller (thread-safe: decoding runs on workers). The libraries
// are never closed: their functions may be running on another thread until the end.
using Platform::loadOnce;

const SndfileLibrary* sndfileLibrary(QString* error)
{
    return loadOnce<SndfileLibrary>(error, [](auto& table) {
        QUENDA_RESOLVE_FUNCTIONS(table.open(QStringLiteral("sndfile"), 1), table.api, QUENDA_SNDFILE_FUNCTIONS);
    });
}

const Mpg123Library* mpg123Library(QString* error)
{
    return loadOnce<Mpg123Library>(error, [](auto& table) {
        Platform::SystemLibrary& lib = table.open(QStringLiteral("mpg123"), 0);
        decltype(&::mpg123_init) init = nullptr;
        lib.resolve(init, QUENDA_SYMBOL_NAME(mpg123_init));
        QUENDA_RESOLVE_FUNCTIONS(lib, table.api, QUENDA_MPG123_FUNCTIONS);
        table.startWith([init] { return init() == MPG123_OK; }, QStringLiteral("libmpg123 could not be started."));
    });
}

const VorbisLibrary* vorbisLibrary(QString* error)
{
    return loadOnce<VorbisLibrary>(error, [](auto& table) {
        QUENDA_RESOLVE_FUNCTIONS(table.open(QStringLiteral("ogg"), 0), table.api, QUENDA_OGG_FUNCTIONS);
        QUENDA_RESOLVE_FUNCTIONS(table.open(QStringLiteral("vorbis"), 0), table.api, QUENDA_VORBIS_FUNCTIONS);
        QUENDA_RESOLVE_FUNCTIONS(table.open(QStringLiteral("vorbisfile"), 3), table.api, QUENDA_VORBISFILE_FUNCTIONS);
    });
}

const SamplerateLibrary* samplerateLibrary(QString* error)
{
    return loadOnce<SamplerateLibrary>(error, [](auto& table) {
        QUENDA_RESOLVE_FUNCTIONS(table.open(QStringLiteral("samplerate"), 0), table.api, QUENDA_SAMPLERATE_FUNCTIONS);
    });
}

} // namespace Audio
