#include "audio/AudioBackend.h"

#include "audio/AudioHelpers.h"
#include "audio/SoundDevices.h"
#include "core/Services.h"
#include "platform/ProgramModule.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <cmath>
#include <cstring>

namespace Audio {

namespace {

std::unique_ptr<AudioBackend>& installed()
{
    static std::unique_ptr<AudioBackend> backend;
    return backend;
}

/// QUENDA_AUDIO_SILENT set (to anything but empty): outputs keep time without a device, so programs
/// that only need the timing (tests outside the audio tests) leave the sound server alone.
bool silentOutput()
{
    static const bool silent = !qEnvironmentVariableIsEmpty("QUENDA_AUDIO_SILENT");
    return silent;
}

/// The sound devices of module `module`, opened on first use; nullptr with the learner's message in
/// `error` when the module is missing. The learner is told once a run: every sound of the run fails.
SoundDevices* soundDevices(const char* module, QString* error)
{
    QString why;
    SoundDevices* devices = Platform::programModule<SoundDevices>(module, kSoundDevicesEntry, &why);
    if (devices)
        return devices;
    *error = Platform::missingModuleMessage(why);
    static bool told = false;
    if (!told && Services::hooks().plainMessageBox) {
        told = true;
        Services::hooks().plainMessageBox(*error);
    }
    return nullptr;
}

/// Says once a run that nothing can sound because no output is there (no sound server reachable, no
/// sound card): the sounds then only keep their time, and otherwise only the sound server's client
/// would say why, on the standard error.
void tellNoOutput()
{
    static bool told = false;
    if (told || !Services::hooks().plainMessageBox)
        return;
    told = true;
    Services::hooks().plainMessageBox(
        QStringLiteral("No sound can be played: no sound output was found (the sound server may not be running, or "
                       "there is no sound card). The lessons go on without sound."));
}

/// Plays through the sound devices' output. The position follows the wall clock from the moment the
/// output becomes active (pauses excluded), so it moves steadily whatever the output's buffering; the
/// end comes when every frame's time has passed. An output that fails or never becomes active starts
/// the clock anyway, so a playback never hangs.
class QtOutput : public PcmOutput {
public:
    explicit QtOutput(const char* module) : m_module(module)
    {
        m_startGuard.setSingleShot(true);
        connect(&m_startGuard, &QTimer::timeout, this, [this] { startClock(); });
        m_endTimer.setSingleShot(true);
        m_endTimer.setTimerType(Qt::PreciseTimer);
        connect(&m_endTimer, &QTimer::timeout, this, [this] { checkEnd(); });
    }
    ~QtOutput() override { stop(); }

    void start(std::shared_ptr<const PcmBuffer> pcm, int64_t firstFrame, int64_t endFrame) override
    {
        stop();
        m_error.clear();
        m_total = std::max<int64_t>(0, endFrame - firstFrame);
        m_rate = pcm->sampleRate;
        m_accumulatedMs = 0;
        SoundDevices* devices = nullptr;
        if (!silentOutput()) {
            devices = soundDevices(m_module, &m_error);
            if (!devices)
                return; // nothing can sound: not active, and the caller reads error()
        }
        PcmBuffer segment;
        segment.sampleRate = pcm->sampleRate;
        segment.channels = pcm->channels;
        firstFrame = std::clamp<int64_t>(firstFrame, 0, pcm->frames());
        endFrame = std::clamp<int64_t>(endFrame, firstFrame, pcm->frames());
        segment.samples = pcm->samples.mid(firstFrame * pcm->channels, (endFrame - firstFrame) * pcm->channels);
        const DeviceFormat wanted{segment.sampleRate, segment.channels};
        const DeviceFormat format = devices ? devices->outputFormat(wanted) : DeviceFormat();
        if (devices && format.sampleRate <= 0)
            tellNoOutput();
        if (format.sampleRate > 0 && format != wanted)
            segment = convertPcm(segment, format.sampleRate, format.channels);
        m_active = true;
        m_paused = false;
        m_clockRunning = false;
        if (format.sampleRate > 0) {
            m_sink = devices->play(segment.bytes(0, segment.frames()), format, m_gain, [this] { startClock(); });
            m_startGuard.start(1000);
        } else {
            startClock();
        }
    }

    void pause() override
    {
        if (!m_active || m_paused)
            return;
        startClock();
        m_accumulatedMs += m_clock.elapsed();
        m_paused = true;
        m_endTimer.stop();
        if (m_sink)
            m_sink->suspend();
    }

    void resume() override
    {
        if (!m_active || !m_paused)
            return;
        m_paused = false;
        m_clock.start();
        if (m_sink)
            m_sink->resume();
        scheduleEnd();
    }

    void stop() override
    {
        m_endTimer.stop();
        m_startGuard.stop();
        m_active = false;
        m_sink.reset();
    }

    int64_t playedFrames() const override
    {
        if (m_rate <= 0)
            return 0;
        const int64_t ms = m_accumulatedMs + ((m_active && !m_paused && m_clockRunning) ? m_clock.elapsed() : 0);
        return std::min(m_total, ms * m_rate / 1000);
    }

    bool isActive() const override { return m_active; }
    void setGain(float gain) override
    {
        m_gain = gain;
        if (m_sink)
            m_sink->setVolume(gain);
    }
    QString error() const override { return m_error; }

private:
    void startClock()
    {
        if (!m_active || m_clockRunning)
            return;
        m_startGuard.stop();
        m_clockRunning = true;
        m_clock.start();
        if (!m_paused)
            scheduleEnd();
    }
    int64_t totalMs() const { return m_rate > 0 ? (m_total * 1000 + m_rate - 1) / m_rate : 0; }
    void scheduleEnd()
    {
        const int64_t left = totalMs() - (m_accumulatedMs + m_clock.elapsed());
        m_endTimer.start(int(std::max<int64_t>(left, 0)));
    }
    void checkEnd()
    {
        if (!m_active || m_paused)
            return;
        if (playedFrames() < m_total) {
            scheduleEnd();
            return;
        }
        stop();
        emit finished();
    }

    const char* m_module;
    std::unique_ptr<DeviceSink> m_sink;
    QElapsedTimer m_clock;
    QTimer m_endTimer;
    QTimer m_startGuard; ///< starts the clock when the output is slow to become active
    bool m_clockRunning = false;
    int64_t m_accumulatedMs = 0;
    int64_t m_total = 0;
    int m_rate = 0;
    float m_gain = 1.0f;
    bool m_active = false;
    bool m_paused = false;
    QString m_error;
};

/// Records from the sound devices' input in the asked format (converted when the input gives another).
class QtInput : public PcmInput {
public:
    explicit QtInput(const char* module) : m_module(module) {}
    ~QtInput() override { stop(); }

    bool start(int sampleRate, int channels) override
    {
        stop();
        m_error.clear();
        m_pending.clear();
        m_wantRate = sampleRate;
        m_wantChannels = channels;
        SoundDevices* devices = soundDevices(m_module, &m_error);
        if (!devices)
            return false;
        m_source = devices->record({sampleRate, channels});
        if (!m_source)
            return false;
        m_format = m_source->format();
        return true;
    }
    void pause() override
    {
        if (m_source)
            m_source->suspend();
    }
    void resume() override
    {
        if (m_source)
            m_source->resume();
    }
    void stop() override
    {
        if (m_source) {
            m_pending.append(m_source->takeBytes());
            m_source.reset();
        }
    }
    QVector<int16_t> takeCaptured() override
    {
        if (m_source)
            m_pending.append(m_source->takeBytes());
        PcmBuffer got;
        got.sampleRate = m_format.sampleRate;
        got.channels = std::max(1, m_format.channels);
        const qsizetype frames = m_pending.size() / (2 * got.channels);
        got.samples.resize(frames * got.channels);
        std::memcpy(got.samples.data(), m_pending.constData(), size_t(got.samples.size()) * 2);
        m_pending.remove(0, frames * got.channels * 2);
        if (got.sampleRate != m_wantRate || got.channels != m_wantChannels)
            got = convertPcm(got, m_wantRate, m_wantChannels);
        return got.samples;
    }
    QString error() const override { return m_error; }

private:
    const char* m_module;
    std::unique_ptr<DeviceSource> m_source;
    DeviceFormat m_format;
    QByteArray m_pending;
    int m_wantRate = 0, m_wantChannels = 0;
    QString m_error;
};

class QtTicker : public Ticker {
public:
    QtTicker() { connect(&m_timer, &QTimer::timeout, this, &Ticker::timeout); }
    void start(int intervalMs) override { m_timer.start(std::max(1, intervalMs)); }
    void stop() override { m_timer.stop(); }
    bool isActive() const override { return m_timer.isActive(); }

private:
    QTimer m_timer;
};

class QtBackend : public AudioBackend {
public:
    explicit QtBackend(const char* module) : m_module(module) {}
    std::unique_ptr<PcmOutput> createOutput() override { return std::make_unique<QtOutput>(m_module); }
    std::unique_ptr<PcmInput> createInput() override { return std::make_unique<QtInput>(m_module); }
    std::unique_ptr<Ticker> createTicker() override { return std::make_unique<QtTicker>(); }
    bool waitFor(const std::function<bool()>& done, int timeoutMs) override
    {
        QElapsedTimer clock;
        clock.start();
        while (!done() && clock.elapsed() < timeoutMs) {
            QEventLoop loop;
            QTimer::singleShot(5, &loop, &QEventLoop::quit);
            loop.exec();
        }
        return done();
    }
    int64_t nowMs() const override
    {
        static QElapsedTimer clock = [] {
            QElapsedTimer t;
            t.start();
            return t;
        }();
        return clock.elapsed();
    }

private:
    const char* m_module;
};

} // namespace

std::unique_ptr<AudioBackend> makeQtAudioBackend(const char* module)
{
    return std::make_unique<QtBackend>(module ? module : kSoundDevicesModule);
}

AudioBackend& audioBackend()
{
    auto& b = installed();
    if (!b)
        b = makeQtAudioBackend();
    return *b;
}

void setAudioBackend(std::unique_ptr<AudioBackend> backend)
{
    installed() = std::move(backend);
}

} // namespace Audio
