#pragma once
// The default sound output and input as the module qtaudio/ (modules/libquenda-qtaudio.so) offers
// them over Qt Multimedia. Qt Multimedia and the sound server's client libraries are loaded only when
// a sound is first played or recorded, not at every start. Plain interfaces, header-only: the module
// shares no code with the program, and the program's Qt back end (AudioBackend.cpp) keeps the clock,
// the format conversion and the timers on its side.
#include <QByteArray>

#include <functional>
#include <memory>

namespace Audio {

/// Interleaved 16-bit samples at this rate and channel count; a rate of 0 is no format.
struct DeviceFormat {
    int sampleRate = 0;
    int channels = 0;
    bool operator==(const DeviceFormat&) const = default;
};

/// One playback on the default output. Destroying it stops it; the device itself is released later
/// from the event loop (its release may run window events).
class DeviceSink {
public:
    virtual ~DeviceSink() = default;
    virtual void suspend() = 0;
    virtual void resume() = 0;
    virtual void setVolume(float volume) = 0;
};

/// One recording from the default input. Destroying it stops it.
class DeviceSource {
public:
    virtual ~DeviceSource() = default;
    /// The format the input records in (the one asked for, or the input's own).
    virtual DeviceFormat format() const = 0;
    virtual void suspend() = 0;
    virtual void resume() = 0;
    /// The bytes recorded since the last call.
    virtual QByteArray takeBytes() = 0;
};

class SoundDevices {
public:
    virtual ~SoundDevices() = default;
    /// What the default output plays `wanted` as: `wanted` itself when the output takes it, else the
    /// output's own rate and channels; no format when there is no output.
    virtual DeviceFormat outputFormat(DeviceFormat wanted) = 0;
    /// Plays `samples` (in a format outputFormat() gave) on the default output. `started` comes when
    /// the output begins to play, and when it stops on an error (it may come more than once, also
    /// before play() returns).
    virtual std::unique_ptr<DeviceSink> play(const QByteArray& samples, DeviceFormat format, float volume,
                                             std::function<void()> started) = 0;
    /// Records from the default input in `wanted`, or in the input's own format when it cannot;
    /// nullptr when there is no input or it does not start.
    virtual std::unique_ptr<DeviceSource> record(DeviceFormat wanted) = 0;
};

/// The module and its entry: `SoundDevices* quendaSoundDevices()`, one object for the whole run.
inline constexpr char kSoundDevicesModule[] = "qtaudio";
inline constexpr char kSoundDevicesEntry[] = "quendaSoundDevices";

} // namespace Audio
