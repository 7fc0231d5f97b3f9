/*
 * Converts a sound file into a 16-bit PCM WAV file and reports the outcome as a numeric status.
 * ConvertMP3ToWav checks the two paths, then convert decodes, checks the format and writes the
 * result; the first failure decides the code. StatusMessage supplies the text, and a signal
 * carries text and code before the method returns that code. Init and Deinit keep a program-wide
 * count of loaded converters.
 */
#include "audio/OggClass.h"

#include "audio/Decoder.h"
#include "audio/WavFile.h"
#include "core/ProgramState.h"
#include "platform/SafeSave.h"
#include "platform/SharedFolder.h"

#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <unistd.h>

OGGClass::~OGGClass()
{
    Deinit();
}

void OGGClass::Init(int16_t fOrceinit)
{
    if (!fOrceinit && m_loaded)
        return;
    // A forced Init gets here on a loaded instance too; m_counted keeps one object from raising
    // the shared count twice.
    if (!m_counted) {
        ++programState().ConverterLoadCount;
        m_counted = true;
    }
    m_loaded = true;
}

void OGGClass::Deinit()
{
    // Makes a repeated call harmless: the destructor after an explicit Deinit does not lower the
    // count again.
    if (!m_loaded)
        return;
    m_loaded = false;
    if (m_counted) {
        m_counted = false;
        --programState().ConverterLoadCount;
    }
}

QString OGGClass::StatusMessage(int code, int* reportedCode)
{
    static const QHash<int, QString> messages = {
        {0, QStringLiteral("No error")},
        {2, QStringLiteral("The input file is the same as the output")},
        {3, QStringLiteral("The input file is empty ")},
        {4, QStringLiteral("The outputfile file is empty ")},
        {5, QStringLiteral("The input file or path is invalid")},
        {6, QStringLiteral("The output file or path is invalid")},
        {20, QStringLiteral("Cannot open media file")},
        {22, QStringLiteral("Error opening waveout")},
        {23, QStringLiteral("Input does not appear to be a wav file")},
        {24, QStringLiteral("Error reading first page of Ogg bitstream data")},
        {25, QStringLiteral("Error reading initial header packet")},
        {26, QStringLiteral("This Ogg bitstream does not contain Vorbis")},
        {27, QStringLiteral("Corrupt secondary header")},
        {28, QStringLiteral("End of file before finding all Vorbis headers!")},
        {29, QStringLiteral("No valid devices in the system")},
        {30, QStringLiteral("Only PCM wav files can play")},
        {41, QStringLiteral("Failed to open input file")},
        {42, QStringLiteral("Failed to open output file")},
        {43, QStringLiteral("Failed to open input as vorbis")},
        {44, QStringLiteral("Error writing wav header")},
        {45, QStringLiteral("Error writing to file")},
        {46, QStringLiteral("Invalid priority value")},
        {47, QStringLiteral("Invalid number of bits per sample")},
        {49, QStringLiteral("Invalid MPEG file")},
        {50, QStringLiteral("Invalid number of channels")},
        {51, QStringLiteral("Invalid sample rate")},
        {52, QStringLiteral("Invalid speed value , it range from 0 to 100")},
        {53, QStringLiteral("Invalid analyser mode")},
        {98, QStringLiteral("Already playing , cancel first")},
        {99, QStringLiteral("Already open  , cancel first")},
        {101, QStringLiteral("Decoder in use , try after the decoder is free")},
    };
    // Numbers missing from the table, such as 48, give the general text and are reported as 255.
    const auto it = messages.constFind(code);
    if (reportedCode)
        *reportedCode = it == messages.constEnd() ? 255 : code;
    return it == messages.constEnd() ? QStringLiteral("Unexpected error") : *it;
}

namespace {

int convert(const QString& input, const QString& output)
{
    const Audio::DecodeResult d = Audio::decodeFile(input);
    if (d.status != Audio::DecodeStatus::Ok)
        return d.status;
    // Only a result with neither samples nor a channel count is refused here; an empty sound with
    // a known format goes on to the checks below.
    if (d.pcm.isEmpty() && d.pcm.channels <= 0)
        return d.kind == Audio::SoundKind::Ogg ? 43 : 49;
    if (d.pcm.channels < 1 || d.pcm.channels > 8)
        return 50;
    if (d.pcm.sampleRate < 1000 || d.pcm.sampleRate > 384000)
        return 51;
    Platform::AtomicFileWriter f(output);
    if (!f.open())
        return 42;
    // The header states the data size, so the samples are gathered before it is written.
    const QByteArray data = d.pcm.bytes(0, d.pcm.frames());
    if (!f.write(Audio::canonicalWavHeader(d.pcm.sampleRate, d.pcm.channels, 16, uint32_t(data.size()))))
        return 44;
    // The file counts as written only once commit succeeds, so a failed commit gives the same code
    // as a failed write.
    if (!f.write(data) || !f.commit())
        return 45;
    return 0;
}

} // namespace

int16_t OGGClass::ConvertMP3ToWav(const QString& filename, const QString& DestinationWavFile)
{
    Init(0);
    int code = 0;
    // Compares names without regard to case, then canonical paths, so a link or another spelling
    // of the same file is caught before the output replaces its own input. The canonical path is
    // empty for a missing file, hence the extra test. Two empty names also match and give 2, not
    // 3.
    if (filename.compare(DestinationWavFile, Qt::CaseInsensitive) == 0
        || (!filename.isEmpty() && QFileInfo(filename).canonicalFilePath() != QString()
            && QFileInfo(filename).canonicalFilePath() == QFileInfo(DestinationWavFile).canonicalFilePath()))
        code = 2;
    else if (filename.isEmpty())
        code = 3;
    else if (DestinationWavFile.isEmpty())
        code = 4;
    else {
        // Only a plain file, never waited on (a pipe at a learner's recording holds nothing up).
        const int fd = Platform::openPlainFile(filename, O_RDONLY);
        // The descriptor only shows that the file can be opened; convert is given the path, not
        // the descriptor.
        if (fd < 0)
            code = 5;
        else
            ::close(fd);
    }
    if (code == 0)
        code = convert(filename, DestinationWavFile);
    int reported = code;
    // Runs on success and failure alike, so each call raises the signal once, with the same number
    // it returns.
    const QString message = StatusMessage(code, &reported);
    emit RaiseConverterStatus(message, reported);
    return int16_t(reported);
}
