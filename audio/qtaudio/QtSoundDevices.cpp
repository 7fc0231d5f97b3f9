// Qt Multimedia's default output and input behind the program's SoundDevices interface.
#include "audio/SoundDevices.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QAudioSource>
#include <QBuffer>
#include <QMediaDevices>
#include <QPointer>

namespace {

using Audio::DeviceFormat;

// Playback and capture both use signed 16-bit samples, so the bytes given to play() and returned
// by takeBytes() are in this layout, and only the rate and channel count vary.
QAudioFormat int16Format(DeviceFormat f)
{
    QAudioFormat format;
    format.setSampleRate(f.sampleRate);
    format.setChannelCount(f.channels);
    format.setSampleFormat(QAudioFormat::Int16);
    return format;
}

/// The device's own rate and channels when it does not take `wanted`.
DeviceFormat formatFor(const QAudioDevice& device, DeviceFormat wanted)
{
    // With no device the result is a default-constructed DeviceFormat rather than `wanted`.
    if (device.isNull())
        return {};
    if (device.isFormatSupported(int16Format(wanted)))
        return wanted;
    // Only the preferred rate and channel count are taken. The device's preferred sample type is
    // ignored, since the streams are opened through int16Format.
    const QAudioFormat preferred = device.preferredFormat();
    return {preferred.sampleRate(), preferred.channelCount()};
}

// Plays one block of samples from memory. Playback starts in the constructor, and destroying the
// object stops it.
class Sink : public Audio::DeviceSink {
public:
    Sink(const QAudioDevice& device, const QByteArray& samples, DeviceFormat format, float volume,
         std::function<void()> started)
    {
        // The sink and the bytes it reads belong to no one but the event loop once playback ends: a
        // sink's destructor may run window events, so it is only ever deleted later, never inside
        // another object's destructor.
        m_sink = new QAudioSink(device, int16Format(format));
        // The buffer is a child of the sink, so the two are deleted together, and it holds its own
        // reference to the sample data after the caller's array is gone.
        auto* source = new QBuffer(m_sink);
        source->setData(samples);
        source->open(QIODevice::ReadOnly);
        m_sink->setVolume(volume);
        // Connected before start() so that no state change is missed. A stop with an error also
        // calls `started`, which releases a caller waiting for playback that will not begin.
        // ActiveState can be entered again after a suspend, so the callback can run more than once
        // for one sink.
        m_connection = QObject::connect(m_sink, &QAudioSink::stateChanged, m_sink,
                                        [this, started = std::move(started)](QAudio::State state) {
                                            if (state == QAudio::ActiveState
                                                || (state == QAudio::StoppedState && m_sink
                                                    && m_sink->error() != QAudio::NoError))
                                                started();
                                        });
        m_sink->start(source);
        // Kept for play(), which reports a sink already running when the constructor returns.
        m_activeAtOnce = m_sink && m_sink->state() == QAudio::ActiveState;
    }
    ~Sink() override
    {
        // Must come before stop(): stopping changes the state, and the lambda would otherwise run
        // on an object being destroyed.
        QObject::disconnect(m_connection);
        if (m_sink) {
            m_sink->stop();
            m_sink->deleteLater(); // the back end may still be inside one of its callbacks
        }
    }
    bool activeAtOnce() const { return m_activeAtOnce; }
    void suspend() override
    {
        if (m_sink)
            m_sink->suspend();
    }
    void resume() override
    {
        if (m_sink)
            m_sink->resume();
    }
    void setVolume(float volume) override
    {
        if (m_sink)
            m_sink->setVolume(volume);
    }

private:
    // Turns null if the Qt object is deleted elsewhere, which is why each use tests it first.
    QPointer<QAudioSink> m_sink;
    QMetaObject::Connection m_connection;
    bool m_activeAtOnce = false;
};

// Collects captured bytes in m_pending until takeBytes() fetches them. It takes over a
// QAudioSource that record() has already started.
class Source : public Audio::DeviceSource {
public:
    Source(QAudioSource* source, QIODevice* io, DeviceFormat format) : m_source(source), m_io(io), m_format(format)
    {
        m_connection = QObject::connect(m_io, &QIODevice::readyRead, m_source, [this] { m_pending.append(m_io->readAll()); });
    }
    ~Source() override
    {
        // The lambda writes to m_pending through `this`, so it is cut off before the source stops.
        QObject::disconnect(m_connection);
        if (m_source) {
            m_source->stop();
            m_source->deleteLater(); // deleted later only, as the sinks are
        }
    }
    // The format actually captured, which may differ from the one asked for in record().
    DeviceFormat format() const override { return m_format; }
    void suspend() override
    {
        if (m_source)
            m_source->suspend();
    }
    void resume() override
    {
        if (m_source)
            m_source->resume();
    }
    QByteArray takeBytes() override
    {
        // Bytes that have arrived without a readyRead being handled yet are fetched too. With 400
        // bytes pending and 100 in the device, this call returns 500 and leaves m_pending empty,
        // so no byte is handed out twice.
        if (m_source && m_io)
            m_pending.append(m_io->readAll());
        return std::exchange(m_pending, QByteArray());
    }

private:
    QPointer<QAudioSource> m_source;
    // Belongs to the QAudioSource and dies with it, so it is used only while m_source is still
    // set.
    QIODevice* m_io;
    DeviceFormat m_format;
    QByteArray m_pending;
    QMetaObject::Connection m_connection;
};

class QtSoundDevices : public Audio::SoundDevices {
public:
    DeviceFormat outputFormat(DeviceFormat wanted) override
    {
        return formatFor(QMediaDevices::defaultAudioOutput(), wanted);
    }
    std::unique_ptr<Audio::DeviceSink> play(const QByteArray& samples, DeviceFormat format, float volume,
                                            std::function<void()> started) override
    {
        // The sink gets its own copy of `started`, so the original can still be called below.
        auto sink = std::make_unique<Sink>(QMediaDevices::defaultAudioOutput(), samples, format, volume, started);
        if (sink->activeAtOnce())
            started();
        return sink;
    }
    // Returns null when there is no input device or capture cannot start; otherwise the stream is
    // already running.
    std::unique_ptr<Audio::DeviceSource> record(DeviceFormat wanted) override
    {
        const QAudioDevice device = QMediaDevices::defaultAudioInput();
        if (device.isNull())
            return nullptr;
        const DeviceFormat format = formatFor(device, wanted);
        auto* source = new QAudioSource(device, int16Format(format));
        QIODevice* io = source->start();
        if (!io) {
            source->deleteLater();
            return nullptr;
        }
        return std::make_unique<Source>(source, io, format);
    }
};

} // namespace

// C linkage keeps the exported name unmangled, so it can be looked up by name in the built
// library. The object is a static that lives until the program ends, so callers must not delete
// it.
extern "C" Q_DECL_EXPORT Audio::SoundDevices* quendaSoundDevices()
{
    static QtSoundDevices devices;
    return &devices;
}
