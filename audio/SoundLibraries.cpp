#include "audio/SoundLibraries_p.h"

#include "platform/SystemLibrary.h"

#include <memory>
#include <vector>

namespace Audio {

namespace {

// A library's table, made once by the first caller (thread-safe: decoding runs on workers). The
// libraries are never closed: their functions may be running on another thread until the end.
template <class Api>
struct Opened {
    Api api;
    QString error;
    bool ok = false;
    std::vector<std::unique_ptr<Platform::SystemLibrary>> libraries;

    Platform::SystemLibrary& open(const QString& name, int version)
    {
        return *libraries.emplace_back(std::make_unique<Platform::SystemLibrary>(name, version));
    }
};

template <class Api>
const Api* handOut(const Opened<Api>* opened, QString* error)
{
    if (!opened->ok && error)
        *error = opened->error;
    return opened->ok ? &opened->api : nullptr;
}

} // namespace

const SndfileLibrary* sndfileLibrary(QString* error)
{
    static const Opened<SndfileLibrary>* const opened = [] {
        auto* const p = new Opened<SndfileLibrary>;
        Opened<SndfileLibrary>& o = *p;
        auto& lib = o.open(QStringLiteral("sndfile"), 1);
        QUENDA_RESOLVE(lib, o.api, sf_open_virtual);
        QUENDA_RESOLVE(lib, o.api, sf_strerror);
        QUENDA_RESOLVE(lib, o.api, sf_readf_short);
        QUENDA_RESOLVE(lib, o.api, sf_writef_short);
        QUENDA_RESOLVE(lib, o.api, sf_close);
        o.ok = lib.complete();
        o.error = lib.errorString();
        return p;
    }();
    return handOut(opened, error);
}

const Mpg123Library* mpg123Library(QString* error)
{
    static const Opened<Mpg123Library>* const opened = [] {
        auto* const p = new Opened<Mpg123Library>;
        Opened<Mpg123Library>& o = *p;
        auto& lib = o.open(QStringLiteral("mpg123"), 0);
        decltype(&::mpg123_init) init = nullptr;
        lib.resolve(init, QUENDA_SYMBOL_NAME(mpg123_init));
        QUENDA_RESOLVE(lib, o.api, mpg123_new);
        QUENDA_RESOLVE(lib, o.api, mpg123_param);
        QUENDA_RESOLVE(lib, o.api, mpg123_format_none);
        QUENDA_RESOLVE(lib, o.api, mpg123_rates);
        QUENDA_RESOLVE(lib, o.api, mpg123_format);
        QUENDA_RESOLVE(lib, o.api, mpg123_open_feed);
        QUENDA_RESOLVE(lib, o.api, mpg123_decode);
        QUENDA_RESOLVE(lib, o.api, mpg123_getformat);
        QUENDA_RESOLVE(lib, o.api, mpg123_delete);
        o.ok = lib.complete() && init() == MPG123_OK;
        o.error = lib.complete() ? (o.ok ? QString() : QStringLiteral("libmpg123 could not be started."))
                                 : lib.errorString();
        return p;
    }();
    return handOut(opened, error);
}

const VorbisLibrary* vorbisLibrary(QString* error)
{
    static const Opened<VorbisLibrary>* const opened = [] {
        auto* const p = new Opened<VorbisLibrary>;
        Opened<VorbisLibrary>& o = *p;
        auto& ogg = o.open(QStringLiteral("ogg"), 0);
        auto& vorbis = o.open(QStringLiteral("vorbis"), 0);
        auto& file = o.open(QStringLiteral("vorbisfile"), 3);
        QUENDA_RESOLVE(ogg, o.api, ogg_sync_init);
        QUENDA_RESOLVE(ogg, o.api, ogg_sync_buffer);
        QUENDA_RESOLVE(ogg, o.api, ogg_sync_wrote);
        QUENDA_RESOLVE(ogg, o.api, ogg_sync_pageout);
        QUENDA_RESOLVE(ogg, o.api, ogg_sync_clear);
        QUENDA_RESOLVE(ogg, o.api, ogg_page_serialno);
        QUENDA_RESOLVE(ogg, o.api, ogg_stream_init);
        QUENDA_RESOLVE(ogg, o.api, ogg_stream_pagein);
        QUENDA_RESOLVE(ogg, o.api, ogg_stream_packetout);
        QUENDA_RESOLVE(ogg, o.api, ogg_stream_clear);
        QUENDA_RESOLVE(vorbis, o.api, vorbis_info_init);
        QUENDA_RESOLVE(vorbis, o.api, vorbis_info_clear);
        QUENDA_RESOLVE(vorbis, o.api, vorbis_comment_init);
        QUENDA_RESOLVE(vorbis, o.api, vorbis_comment_clear);
        QUENDA_RESOLVE(vorbis, o.api, vorbis_synthesis_headerin);
        QUENDA_RESOLVE(file, o.api, ov_open_callbacks);
        QUENDA_RESOLVE(file, o.api, ov_info);
        QUENDA_RESOLVE(file, o.api, ov_read);
        QUENDA_RESOLVE(file, o.api, ov_clear);
        o.ok = ogg.complete() && vorbis.complete() && file.complete();
        for (const Platform::SystemLibrary* lib : {&ogg, &vorbis, &file})
            if (!lib->complete() && o.error.isEmpty())
                o.error = lib->errorString();
        return p;
    }();
    return handOut(opened, error);
}

const SamplerateLibrary* samplerateLibrary(QString* error)
{
    static const Opened<SamplerateLibrary>* const opened = [] {
        auto* const p = new Opened<SamplerateLibrary>;
        Opened<SamplerateLibrary>& o = *p;
        auto& lib = o.open(QStringLiteral("samplerate"), 0);
        QUENDA_RESOLVE(lib, o.api, src_simple);
        QUENDA_RESOLVE(lib, o.api, src_new);
        QUENDA_RESOLVE(lib, o.api, src_process);
        QUENDA_RESOLVE(lib, o.api, src_delete);
        QUENDA_RESOLVE(lib, o.api, src_short_to_float_array);
        QUENDA_RESOLVE(lib, o.api, src_float_to_short_array);
        o.ok = lib.complete();
        o.error = lib.errorString();
        return p;
    }();
    return handOut(opened, error);
}

} // namespace Audio
