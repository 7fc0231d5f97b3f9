#include "audio/AudioBackend.h"

#include "audio/AudioHelpers.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QAudioSource>
#include <QBuffer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMediaDevices>
#include <QPointer>
#include <QTimer>

#include <cmath>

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

QAudioFormat int16Format(int rate, int channels)
{
    QAudioFormat f;
    f.setSampleRate(rate);
    f.setChannelCount(channels);
    f.setSampleFormat(QAudioFormat::Int16);
    return f;
}

/// Plays through QAudioSink. The position follows the wall clock from the moment the sink becomes
/// active (pauses excluded), so it moves steadily whatever the sink's buffering; the end comes when
/// every frame's time has passed. A sink that fails or never becomes active starts the clock anyway,
/// so a playback never hangs.
class QtOutput : public PcmOutput {
public:
    QtOutput()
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
        m_total = std::max<int64_t>(0, endFrame - firstFrame);
        m_rate = pcm->sampleRate;
        PcmBuffer segment;
        segment.sampleRate = pcm->sampleRate;
        segment.channels = pcm->channels;
        firstFrame = std::clamp<int64_t>(firstFrame, 0, pcm->frames());
        endFrame = std::clamp<int64_t>(endFrame, firstFrame, pcm->frames());
        segment.samples = pcm->samples.mid(firstFrame * pcm->channels, (endFrame - firstFrame) * pcm->channels);
        const QAudioDevice device = silentOutput() ? QAudioDevice() : QMediaDevices::defaultAudioOutput();
        QAudioFormat format = int16Format(segment.sampleRate, segment.channels);
        if (!device.isNull() && !device.isFormatSupported(format)) {
            const QAudioFormat preferred = device.preferredFormat();
            segment = convertPcm(segment, preferred.sampleRate(), preferred.channelCount());
            format = int16Format(segment.sampleRate, segment.channels);
        }
        m_data = segment.bytes(0, segment.frames());
        m_accumulatedMs = 0;
        m_active = true;
        m_paused = false;
        m_clockRunning = false;
        if (!device.isNull()) {
            // The sink and the bytes it reads are owned by neither this output nor its owner: a
            // sink's destructor may run window events, so it is only ever deleted later, from the
            // event loop, never inside another object's destructor.
            m_sink = new QAudioSink(device, format);
            auto* source = new QBuffer(m_sink);
            source->setData(m_data);
            source->open(QIODevice::ReadOnly);
            m_sink->setVolume(m_gain);
            connect(m_sink, &QAudioSink::stateChanged, this, [this](QAudio::State state) {
                if (state == QAudio::ActiveState || (state == QAudio::StoppedState && m_sink
                                                     && m_sink->error() != QAudio::NoError))
                    startClock();
            });
            m_sink->start(source);
            if (m_sink && m_sink->state() == QAudio::ActiveState)
                startClock();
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
        if (m_sink) {
            m_sink->disconnect(this);
            m_sink->stop();
            m_sink->deleteLater(); // the back end may still be inside one of its callbacks
            m_sink = nullptr;
        }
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

    QPointer<QAudioSink> m_sink;
    QByteArray m_data;
    QElapsedTimer m_clock;
    QTimer m_endTimer;
    QTimer m_startGuard; ///< starts the clock when the sink is slow to become active
    bool m_clockRunning = false;
    int64_t m_accumulatedMs = 0;
    int64_t m_total = 0;
    int m_rate = 0;
    float m_gain = 1.0f;
    bool m_active = false;
    bool m_paused = false;
};

/// Records through QAudioSource in the asked format (converted when the device wants another).
class QtInput : public PcmInput {
public:
    ~QtInput() override { stop(); }

    bool start(int sampleRate, int channels) override
    {
        stop();
        m_wantRate = sampleRate;
        m_wantChannels = channels;
        const QAudioDevice device = QMediaDevices::defaultAudioInput();
        if (device.isNull())
            return false;
        QAudioFormat format = int16Format(sampleRate, channels);
        if (!device.isFormatSupported(format)) {
            const QAudioFormat preferred = device.preferredFormat();
            format = int16Format(preferred.sampleRate(), preferred.channelCount());
        }
        m_format = format;
        m_source = new QAudioSource(device, format); // deleted later only, as the sinks are
        m_io = m_source->start();
        if (!m_io) {
            m_source->deleteLater();
            m_source = nullptr;
            return false;
        }
        connect(m_io, &QIODevice::readyRead, this, [this] { m_pending.append(m_io->readAll()); });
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
            if (m_io)
                m_pending.append(m_io->readAll());
            if (m_io)
                m_io->disconnect(this);
            m_source->stop();
            m_source->deleteLater();
            m_source = nullptr;
            m_io = nullptr;
        }
    }
    QVector<int16_t> takeCaptured() override
    {
        if (m_io)
            m_pending.append(m_io->readAll());
        PcmBuffer got;
        got.sampleRate = m_format.sampleRate();
        got.channels = std::max(1, m_format.channelCount());
        const qsizetype frames = m_pending.size() / (2 * got.channels);
        got.samples.resize(frames * got.channels);
        std::memcpy(got.samples.data(), m_pending.constData(), size_t(got.samples.size()) * 2);
        m_pending.remove(0, frames * got.channels * 2);
        if (got.sampleRate != m_wantRate || got.channels != m_wantChannels)
            got = convertPcm(got, m_wantRate, m_wantChannels);
        return got.samples;
    }

private:
    QPointer<QAudioSource> m_source;
    QIODevice* m_io = nullptr;
    QAudioFormat m_format;
    QByteArray m_pending;
    int m_wantRate = 0, m_wantChannels = 0;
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
    std::unique_ptr<PcmOutput> createOutput() override { return std::make_unique<QtOutput>(); }
    std::unique_ptr<PcmInput> createInput() override { return std::make_unique<QtInput>(); }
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
};

} // namespace

std::unique_ptr<AudioBackend> makeQtAudioBackend()
{
    return std::make_unique<QtBackend>();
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
