#pragma once
// The sound file libraries (libsndfile with its encoders, libmpg123, libvorbisfile, libsamplerate),
// opened the first time a sound is decoded, encoded or resampled rather than at every start: with
// FLAC, Opus and LAME behind libsndfile they are a good part of what the loader does before the
// first window. The program is not linked against them; only their headers are used.
#include "platform/SystemLibrary.h"

#include <QString>

#include <mpg123.h>
#include <ogg/ogg.h>
#include <samplerate.h>
#include <sndfile.h>
#include <vorbis/codec.h>
#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/vorbisfile.h>

namespace Audio {

// Each library's functions, named once: the tables below declare them and SoundLibraries.cpp
// looks them up.
#define QUENDA_SNDFILE_FUNCTIONS(F) \
    F(sf_open_virtual) F(sf_strerror) F(sf_readf_short) F(sf_writef_short) F(sf_close)
#define QUENDA_MPG123_FUNCTIONS(F) \
    F(mpg123_new) F(mpg123_param) F(mpg123_format_none) F(mpg123_rates) F(mpg123_format) \
    F(mpg123_open_feed) F(mpg123_decode) F(mpg123_getformat) F(mpg123_delete)
#define QUENDA_OGG_FUNCTIONS(F) \
    F(ogg_sync_init) F(ogg_sync_buffer) F(ogg_sync_wrote) F(ogg_sync_pageout) F(ogg_sync_clear) \
    F(ogg_page_serialno) F(ogg_stream_init) F(ogg_stream_pagein) F(ogg_stream_packetout) F(ogg_stream_clear)
#define QUENDA_VORBIS_FUNCTIONS(F) \
    F(vorbis_info_init) F(vorbis_info_clear) F(vorbis_comment_init) F(vorbis_comment_clear) \
    F(vorbis_synthesis_headerin)
#define QUENDA_VORBISFILE_FUNCTIONS(F) F(ov_open_callbacks) F(ov_info) F(ov_read) F(ov_clear)
#define QUENDA_SAMPLERATE_FUNCTIONS(F) \
    F(src_simple) F(src_new) F(src_process) F(src_delete) F(src_short_to_float_array) F(src_float_to_short_array)

struct SndfileLibrary {
    QUENDA_LIBRARY_FUNCTIONS(QUENDA_SNDFILE_FUNCTIONS)
};

/// mpg123_init() has been called once the library is handed out.
struct Mpg123Library {
    QUENDA_LIBRARY_FUNCTIONS(QUENDA_MPG123_FUNCTIONS)
};

/// libogg, libvorbis and libvorbisfile together: Ogg Vorbis needs all three.
struct VorbisLibrary {
    QUENDA_LIBRARY_FUNCTIONS(QUENDA_OGG_FUNCTIONS)
    QUENDA_LIBRARY_FUNCTIONS(QUENDA_VORBIS_FUNCTIONS)
    QUENDA_LIBRARY_FUNCTIONS(QUENDA_VORBISFILE_FUNCTIONS)
};

struct SamplerateLibrary {
    QUENDA_LIBRARY_FUNCTIONS(QUENDA_SAMPLERATE_FUNCTIONS)
};

/// Each library, opened on the first call (never closed); nullptr when it cannot be opened or lacks
/// a function, with the reason in `error` when given.
const SndfileLibrary* sndfileLibrary(QString* error = nullptr);
const Mpg123Library* mpg123Library(QString* error = nullptr);
const VorbisLibrary* vorbisLibrary(QString* error = nullptr);
const SamplerateLibrary* samplerateLibrary(QString* error = nullptr);

} // namespace Audio
