/*
 * Records the audio input into a WAV file and judges by the count of loud samples whether
 * something was heard. start() must succeed first, and stop() must save the file before
 * heardMoreThan() reads it back from disk.
 */
#include "SinkRecording.h"

#include "audio/Pcm.h"
#include "audio/WavFile.h"

#include <QAudioDevice>
#include <QFile>
#include <QMediaDevices>
#include <QTest>

#include <cstdlib>

namespace {

constexpr int kRate = 22050;
// Skipped unread, so the samples must begin right after a header of this length.
constexpr int kWavHeaderBytes = 44;
constexpr int kLoud = 1500;

} // namespace

bool soundServerThere()
{
    // Both directions are needed, one to play and one to record.
    return !QMediaDevices::audioOutputs().isEmpty() && !QMediaDevices::audioInputs().isEmpty();
}

SinkRecording::SinkRecording(QString wavPath) : m_path(std::move(wavPath)) {}

::testing::AssertionResult SinkRecording::start()
{
    // The recorder records over a template file, as the program's own recorder does.
    Audio::PcmBuffer empty;
    empty.sampleRate = kRate;
    empty.channels = 1;
    if (!Audio::writeWavFile(m_path, empty))
        return ::testing::AssertionFailure() << "cannot write " << m_path.toStdString();
    m_recorder.FileName = m_path;
    m_recorder.setCommand("open");
    m_recorder.setUpdateInterval(50);
    m_recorder.setCommand("Record");
    if (m_recorder.Error() != 0)
        return ::testing::AssertionFailure() << "the input did not record: " << m_recorder.ErrorMessage().toStdString();
    // Waits for the position to move, so playing starts only once sound is really being captured.
    if (!QTest::qWaitFor([this] { return m_recorder.Position() > 100; }, 10000))
        return ::testing::AssertionFailure() << "no sound came in from the input within 10 s";
    return ::testing::AssertionSuccess();
}

void SinkRecording::stop()
{
    m_recorder.setCommand("Stop");
    m_recorder.setCommand("Save");
}

::testing::AssertionResult SinkRecording::heardMoreThan(int samples) const
{
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly))
        return ::testing::AssertionFailure() << "the recording was not saved: " << m_path.toStdString();
    const QByteArray data = file.readAll().mid(kWavHeaderBytes);
    int loud = 0;
    // Samples are 16-bit, low byte first: DC 05 is 1500, which is not yet loud. An odd last byte
    // is ignored.
    for (int i = 0; i + 1 < data.size(); i += 2)
        loud += std::abs(int16_t(uint8_t(data[i]) | (uint8_t(data[i + 1]) << 8))) > kLoud;
    if (loud > samples)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << loud << " loud samples recorded, more than " << samples << " wanted";
}
