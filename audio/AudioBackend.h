#pragma once
// Where decoded sound goes and where recorded sound comes from. The program uses the Qt back end
// (the default devices, through the module of SoundDevices.h opened on the first sound); tests install
// FakeAudioBackend, whose virtual clock moves only when the test says so, so segment starts and stops
// can be checked to the millisecond.
// With the environment variable QUENDA_AUDIO_SILENT set, the Qt back end's outputs keep their time
// without a device (nothing reaches the sound server).
#include "audio/Pcm.h"

#include <QObject>
#include <QString>
#include <QVector>

#include <functional>
#include <memory>

namespace Audio {

/// One playback of frames [first, end) of a buffer.
class PcmOutput : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual void start(std::shared_ptr<const PcmBuffer> pcm, int64_t firstFrame, int64_t endFrame) = 0;
    virtual void pause() = 0;
    virtual void resume() = 0;
    virtual void stop() = 0;
    /// Frames played since start(), at most end − first.
    virtual int64_t playedFrames() const = 0;
    virtual bool isActive() const = 0;
    /// 0..1, applied to what is played from now on.
    virtual void setGain(float gain) = 0;
    /// Why the last start() plays nothing (the program's sound module is missing); empty otherwise.
    virtual QString error() const { return {}; }
signals:
    /// Every frame has been played (not sent after stop()).
    void finished();
};

/// One recording in a given format.
class PcmInput : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual bool start(int sampleRate, int channels) = 0;
    virtual void pause() = 0;
    virtual void resume() = 0;
    virtual void stop() = 0;
    /// Interleaved 16-bit samples captured since the last call.
    virtual QVector<int16_t> takeCaptured() = 0;
    /// Why the last start() failed, when the device alone does not say it (the program's sound
    /// module is missing); empty otherwise.
    virtual QString error() const { return {}; }
};

/// A repeating timer on the back end's clock.
class Ticker : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual void start(int intervalMs) = 0;
    virtual void stop() = 0;
    virtual bool isActive() const = 0;
signals:
    void timeout();
};

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual std::unique_ptr<PcmOutput> createOutput() = 0;
    virtual std::unique_ptr<PcmInput> createInput() = 0;
    virtual std::unique_ptr<Ticker> createTicker() = 0;
    /// Waits, keeping windows alive, until done() is true or timeoutMs have passed on this back end's
    /// clock. True when done() became true.
    virtual bool waitFor(const std::function<bool()>& done, int timeoutMs) = 0;
    /// Milliseconds on this back end's clock.
    virtual int64_t nowMs() const = 0;
};

/// The back end in use (the Qt one unless a test installed another).
AudioBackend& audioBackend();
/// Installs a back end; nullptr brings back the Qt one. Objects made before keep theirs.
void setAudioBackend(std::unique_ptr<AudioBackend> backend);

/// The real back end on the default output and input devices, those of the program module `module`
/// (nullptr: the program's own, SoundDevices.h; tests name one that is not there).
std::unique_ptr<AudioBackend> makeQtAudioBackend(const char* module = nullptr);

} // namespace Audio
