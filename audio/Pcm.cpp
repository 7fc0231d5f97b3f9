/*
 * Maps milliseconds to frames, serialises samples to bytes and converts a buffer to another
 * channel count and rate. Conversion runs in two stages: channels are remixed first, and the
 * result is resampled through floats only if its rate still differs.
 */
#include "audio/Pcm.h"

#include "audio/SoundLibraries_p.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace Audio {

int64_t PcmBuffer::frameAtMs(int64_t ms) const
{
    if (ms <= 0 || sampleRate <= 0)
        return 0;
    // The 64-bit product is rounded down: 15 ms at 22050 Hz is 330.75, giving frame 330.
    return std::min<int64_t>(frames(), ms * sampleRate / 1000);
}

QByteArray PcmBuffer::bytes(int64_t firstFrame, int64_t endFrame) const
{
    firstFrame = std::clamp<int64_t>(firstFrame, 0, frames());
    // Clamping against the adjusted start makes a reversed range yield no bytes instead of a
    // negative size.
    endFrame = std::clamp<int64_t>(endFrame, firstFrame, frames());
    const int64_t n = (endFrame - firstFrame) * channels;
    QByteArray out(n * 2, Qt::Uninitialized);
    const int16_t* src = samples.constData() + firstFrame * channels;
    for (int64_t i = 0; i < n; ++i) {
        // Going through unsigned gives the two's complement bits, so -2 becomes FE FF on a host of
        // either byte order.
        const uint16_t v = uint16_t(src[i]);
        out[2 * i] = char(v & 0xff);
        out[2 * i + 1] = char(v >> 8);
    }
    return out;
}

namespace {

PcmBuffer remixChannels(const PcmBuffer& in, int channels)
{
    if (in.channels == channels || in.channels <= 0 || channels <= 0)
        return in;
    PcmBuffer out;
    out.sampleRate = in.sampleRate;
    out.channels = channels;
    const int64_t frames = in.frames();
    out.samples.resize(frames * channels);
    for (int64_t f = 0; f < frames; ++f) {
        const int16_t* src = in.samples.constData() + f * in.channels;
        int16_t* dst = out.samples.data() + f * channels;
        if (channels == 1) {
            int32_t sum = 0;
            for (int c = 0; c < in.channels; ++c)
                sum += src[c];
            // The 32-bit sum holds what 16 bits cannot: 30000 and 20000 average to 25000.
            dst[0] = int16_t(sum / in.channels);
        } else {
            // Extra output channels repeat the last input channel; surplus input channels are
            // dropped.
            for (int c = 0; c < channels; ++c)
                dst[c] = src[std::min(c, in.channels - 1)];
        }
    }
    return out;
}

} // namespace

PcmBuffer convertPcm(const PcmBuffer& in, int sampleRate, int channels)
{
    PcmBuffer mixed = remixChannels(in, channels);
    if (mixed.sampleRate == sampleRate || mixed.isEmpty() || sampleRate <= 0)
        return mixed;
    // Failures below return this without samples, so callers can detect them with isEmpty().
    PcmBuffer out;
    out.sampleRate = sampleRate;
    out.channels = mixed.channels;
    const SamplerateLibrary* lib = samplerateLibrary();
    if (!lib)
        return out;
    const long framesIn = long(mixed.frames());
    const double ratio = double(sampleRate) / mixed.sampleRate;
    // Spare frames leave room for rounding: 1000 frames at double rate reserve 2016.
    const long framesOut = long(framesIn * ratio) + 16;
    std::vector<float> fin(size_t(framesIn) * mixed.channels);
    std::vector<float> fout(size_t(framesOut) * mixed.channels);
    lib->src_short_to_float_array(mixed.samples.constData(), fin.data(), int(fin.size()));
    SRC_DATA d{};
    d.data_in = fin.data();
    d.input_frames = framesIn;
    d.data_out = fout.data();
    d.output_frames = framesOut;
    d.src_ratio = ratio;
    if (lib->src_simple(&d, SRC_SINC_FASTEST, mixed.channels) != 0)
        return out;
    // Only the frames actually produced are kept, so the spare room adds no trailing silence.
    out.samples.resize(d.output_frames_gen * mixed.channels);
    lib->src_float_to_short_array(fout.data(), out.samples.data(), int(out.samples.size()));
    return out;
}

} // namespace Audio
