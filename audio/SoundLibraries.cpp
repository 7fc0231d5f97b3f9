#include "audio/SoundLibraries_p.h"

#include "platform/SystemLibrary.h"

namespace Audio {

// Each table is made once by the first caller (thread-safe: decoding runs on workers). The libraries
// are never closed: their functions may be running on another thread until the end.
using Platform::LoadedLibrary;
using Platform::SystemLibrary;

const SndfileLibrary* sndfileLibrary(QString* error)
{
    static const LoadedLibrary<SndfileLibrary> loaded([](auto& table) {
        SystemLibrary& lib = table.open(QStringLiteral("sndfile"), 1);
        QUENDA_RESOLVE(lib, table.api, sf_open_virtual);
        QUENDA_RESOLVE(lib, table.api, sf_strerror);
        QUENDA_RESOLVE(lib, table.api, sf_readf_short);
        QUENDA_RESOLVE(lib, table.api, sf_writef_short);
        QUENDA_RESOLVE(lib, table.api, sf_close);
    });
    return loaded.get(error);
}

const Mpg123Library* mpg123Library(QString* error)
{
    static const LoadedLibrary<Mpg123Library> loaded([](auto& table) {
        SystemLibrary& lib = table.open(QStringLiteral("mpg123"), 0);
        decltype(&::mpg123_init) init = nullptr;
        lib.resolve(init, QUENDA_SYMBOL_NAME(mpg123_init));
        QUENDA_RESOLVE(lib, table.api, mpg123_new);
        QUENDA_RESOLVE(lib, table.api, mpg123_param);
        QUENDA_RESOLVE(lib, table.api, mpg123_format_none);
        QUENDA_RESOLVE(lib, table.api, mpg123_rates);
        QUENDA_RESOLVE(lib, table.api, mpg123_format);
        QUENDA_RESOLVE(lib, table.api, mpg123_open_feed);
        QUENDA_RESOLVE(lib, table.api, mpg123_decode);
        QUENDA_RESOLVE(lib, table.api, mpg123_getformat);
        QUENDA_RESOLVE(lib, table.api, mpg123_delete);
        table.startWith([init] { return init() == MPG123_OK; }, QStringLiteral("libmpg123 could not be started."));
    });
    return loaded.get(error);
}

const VorbisLibrary* vorbisLibrary(QString* error)
{
    static const LoadedLibrary<VorbisLibrary> loaded([](auto& table) {
        SystemLibrary& ogg = table.open(QStringLiteral("ogg"), 0);
        SystemLibrary& vorbis = table.open(QStringLiteral("vorbis"), 0);
        SystemLibrary& file = table.open(QStringLiteral("vorbisfile"), 3);
        QUENDA_RESOLVE(ogg, table.api, ogg_sync_init);
        QUENDA_RESOLVE(ogg, table.api, ogg_sync_buffer);
        QUENDA_RESOLVE(ogg, table.api, ogg_sync_wrote);
        QUENDA_RESOLVE(ogg, table.api, ogg_sync_pageout);
        QUENDA_RESOLVE(ogg, table.api, ogg_sync_clear);
        QUENDA_RESOLVE(ogg, table.api, ogg_page_serialno);
        QUENDA_RESOLVE(ogg, table.api, ogg_stream_init);
        QUENDA_RESOLVE(ogg, table.api, ogg_stream_pagein);
        QUENDA_RESOLVE(ogg, table.api, ogg_stream_packetout);
        QUENDA_RESOLVE(ogg, table.api, ogg_stream_clear);
        QUENDA_RESOLVE(vorbis, table.api, vorbis_info_init);
        QUENDA_RESOLVE(vorbis, table.api, vorbis_info_clear);
        QUENDA_RESOLVE(vorbis, table.api, vorbis_comment_init);
        QUENDA_RESOLVE(vorbis, table.api, vorbis_comment_clear);
        QUENDA_RESOLVE(vorbis, table.api, vorbis_synthesis_headerin);
        QUENDA_RESOLVE(file, table.api, ov_open_callbacks);
        QUENDA_RESOLVE(file, table.api, ov_info);
        QUENDA_RESOLVE(file, table.api, ov_read);
        QUENDA_RESOLVE(file, table.api, ov_clear);
    });
    return loaded.get(error);
}

const SamplerateLibrary* samplerateLibrary(QString* error)
{
    static const LoadedLibrary<SamplerateLibrary> loaded([](auto& table) {
        SystemLibrary& lib = table.open(QStringLiteral("samplerate"), 0);
        QUENDA_RESOLVE(lib, table.api, src_simple);
        QUENDA_RESOLVE(lib, table.api, src_new);
        QUENDA_RESOLVE(lib, table.api, src_process);
        QUENDA_RESOLVE(lib, table.api, src_delete);
        QUENDA_RESOLVE(lib, table.api, src_short_to_float_array);
        QUENDA_RESOLVE(lib, table.api, src_float_to_short_array);
    });
    return loaded.get(error);
}

} // namespace Audio
