#pragma once
// The sound file libraries (libsndfile with its encoders, libmpg123, libvorbisfile, libsamplerate),
// opened the first time a sound is decoded, encoded or resampled rather than at every start: with
// FLAC, Opus and LAME behind libsndfile they are a good part of what the loader does before the
// first window. The program is not linked against them; only their headers are used.
#include <QString>

#include <mpg123.h>
#include <ogg/ogg.h>
#include <samplerate.h>
#include <sndfile.h>
#include <vorbis/codec.h>
#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/vorbisfile.h>

namespace Audio {

struct SndfileLibrary {
    decltype(&::sf_open_virtual) sf_open_virtual = nullptr;
    decltype(&::sf_strerror) sf_strerror = nullptr;
    decltype(&::sf_readf_short) sf_readf_short = nullptr;
    decltype(&::sf_writef_short) sf_writef_short = nullptr;
    decltype(&::sf_close) sf_close = nullptr;
};

/// mpg123_init() has been called once the library is handed out.
struct Mpg123Library {
    decltype(&::mpg123_new) mpg123_new = nullptr;
    decltype(&::mpg123_param) mpg123_param = nullptr;
    decltype(&::mpg123_format_none) mpg123_format_none = nullptr;
    decltype(&::mpg123_rates) mpg123_rates = nullptr;
    decltype(&::mpg123_format) mpg123_format = nullptr;
    decltype(&::mpg123_open_feed) mpg123_open_feed = nullptr;
    decltype(&::mpg123_decode) mpg123_decode = nullptr;
    decltype(&::mpg123_getformat) mpg123_getformat = nullptr;
    decltype(&::mpg123_delete) mpg123_delete = nullptr;
};

/// libogg, libvorbis and libvorbisfile together: Ogg Vorbis needs all three.
struct VorbisLibrary {
    decltype(&::ogg_sync_init) ogg_sync_init = nullptr;
    decltype(&::ogg_sync_buffer) ogg_sync_buffer = nullptr;
    decltype(&::ogg_sync_wrote) ogg_sync_wrote = nullptr;
    decltype(&::ogg_sync_pageout) ogg_sync_pageout = nullptr;
    decltype(&::ogg_sync_clear) ogg_sync_clear = nullptr;
    decltype(&::ogg_page_serialno) ogg_page_serialno = nullptr;
    decltype(&::ogg_stream_init) ogg_stream_init = nullptr;
    decltype(&::ogg_stream_pagein) ogg_stream_pagein = nullptr;
    decltype(&::ogg_stream_packetout) ogg_stream_packetout = nullptr;
    decltype(&::ogg_stream_clear) ogg_stream_clear = nullptr;
    decltype(&::vorbis_info_init) vorbis_info_init = nullptr;
    decltype(&::vorbis_info_clear) vorbis_info_clear = nullptr;
    decltype(&::vorbis_comment_init) vorbis_comment_init = nullptr;
    decltype(&::vorbis_comment_clear) vorbis_comment_clear = nullptr;
    decltype(&::vorbis_synthesis_headerin) vorbis_synthesis_headerin = nullptr;
    decltype(&::ov_open_callbacks) ov_open_callbacks = nullptr;
    decltype(&::ov_info) ov_info = nullptr;
    decltype(&::ov_read) ov_read = nullptr;
    decltype(&::ov_clear) ov_clear = nullptr;
};

struct SamplerateLibrary {
    decltype(&::src_simple) src_simple = nullptr;
    decltype(&::src_new) src_new = nullptr;
    decltype(&::src_process) src_process = nullptr;
    decltype(&::src_delete) src_delete = nullptr;
    decltype(&::src_short_to_float_array) src_short_to_float_array = nullptr;
    decltype(&::src_float_to_short_array) src_float_to_short_array = nullptr;
};

/// Each library, opened on the first call (never closed); nullptr when it cannot be opened or lacks
/// a function, with the reason in `error` when given.
const SndfileLibrary* sndfileLibrary(QString* error = nullptr);
const Mpg123Library* mpg123Library(QString* error = nullptr);
const VorbisLibrary* vorbisLibrary(QString* error = nullptr);
const SamplerateLibrary* samplerateLibrary(QString* error = nullptr);

} // namespace Audio
