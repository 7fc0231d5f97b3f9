/*
 * Implements two players that decode a whole file into memory through openSound and play it
 * through an output of the installed audio back end. MMControl is driven by command words, needs
 * Open before the other commands, and can also record into the loaded sound and save it.
 * MediaPlayer starts playing as soon as its URL is set and reports numbered play states. Both keep
 * positions as frames, and while playing they add the output's played frames to the starting
 * frame. Each player enters itself in a list of live players, through which volume changes and a
 * general stop reach them.
 */
#include "audio/AudioDevice.h"

#include "audio/AudioBackend.h"
#include "audio/AudioHelpers.h"
#include "audio/Decoder.h"
#include "audio/WavFile.h"
#include "platform/SharedFolder.h"
#include "platform/PathResolver.h"

#include <QFile>
#include <QList>

namespace Audio {

namespace {

constexpr int32_t kErrNotOpen = 261;      // the device is not open
constexpr int32_t kErrCannotOpen = 275;   // the file cannot be opened or read
constexpr int32_t kErrBadParameter = 263; // From/To outside the sound
constexpr int32_t kErrUnknownCommand = 274;
constexpr int32_t kErrCannotSave = 286;
constexpr int32_t kErrNoDevice = 283;

/// `damaged` tells a file that is there but holds no sound a decoder of this system can read
/// (a missing decoder library is no damage of the file).
std::shared_ptr<PcmBuffer> openSound(const QString& fileName, int* bits, QString* why, bool* damaged = nullptr)
{
    // Cleared first, so an empty name or an unreadable file returns with false; only a failed
    // decode can set it.
    if (damaged)
        *damaged = false;
    if (fileName.trimmed().isEmpty()) {
        *why = QStringLiteral("no file name");
        return nullptr;
    }
    const QString path = Platform::resolvePath(fileName);
    // Only a plain file, never waited on, never through another user's link (a learner's recording
    // in the shared learners' folder, SharedFolder.h).
    QByteArray bytes;
    if (!Platform::readPlainFile(path, &bytes, why))
        return nullptr;
    DecodeResult d = decodeBytes(bytes);
    if (d.status != DecodeStatus::Ok || d.pcm.channels <= 0 || d.pcm.sampleRate <= 0) {
        *why = d.detail.isEmpty() ? QStringLiteral("not a sound this device can play") : d.detail;
        if (damaged)
            *damaged = d.status != DecodeStatus::NoDecoder;
        return nullptr;
    }
    // Only an uncompressed 8-bit WAV reports 8; everything else reports 16. Save uses the value as
    // the sample size to write. MediaPlayer passes null, which spares the second parse.
    if (bits) {
        const WavInfo w = parseWav(bytes);
        *bits = (w.valid && w.formatTag == 1 && w.bitsPerSample == 8) ? 8 : 16;
    }
    return std::make_shared<PcmBuffer>(std::move(d.pcm));
}

/// Every player alive, so that everything playing can be stopped at once (one UI thread).
QList<MMControl*>& liveControls()
{
    static QList<MMControl*> list;
    return list;
}

QList<MediaPlayer*>& livePlayers()
{
    static QList<MediaPlayer*> list;
    return list;
}

} // namespace

// Players read the gain only when they start a playback, so outputs that already exist must be
// told of a change here. A player without an output gets the gain at its first start.
void applyWaveOutVolume()
{
    const float gain = waveOutGain();
    for (MMControl* c : liveControls())
        if (c->m_output)
            c->m_output->setGain(gain);
    for (MediaPlayer* p : livePlayers())
        if (p->m_output)
            p->m_output->setGain(gain);
}

void stopEveryPlayer()
{
    // Both loops run over copies: stopping can emit Done or PlayStateChange, and a handler that
    // makes a new player would change the live list during the loop.
    for (MMControl* c : QList<MMControl*>(liveControls())) {
        // Devices that are not open are passed over, because Stop would leave an error on them.
        const int32_t mode = c->Mode();
        if (mode == Mci::Playing || mode == Mci::Paused || mode == Mci::Recording)
            c->setCommand(QStringLiteral("Stop"));
    }
    for (MediaPlayer* p : QList<MediaPlayer*>(livePlayers())) {
        if (p->playState() == 3 || p->playState() == 2)
            p->stop();
    }
}

// --- MMControl ---

MMControl::MMControl(QObject* parent) : QObject(parent)
{
    m_updateInterval = 1000;
    liveControls().append(this);
}

MMControl::~MMControl()
{
    liveControls().removeOne(this);
    if (m_output)
        m_output->stop();
    if (m_input)
        m_input->stop();
}

// An interval of zero or less turns the ticks off.
void MMControl::setUpdateInterval(int32_t ms)
{
    m_updateInterval = ms;
    restartTicker();
}

// The flag tells a From of 0 from no From at all. Like To, it serves one command and is then
// forgotten by setCommand.
void MMControl::setFrom(int32_t ms)
{
    m_from = ms;
    m_fromSet = true;
}

void MMControl::setTo(int32_t ms)
{
    m_to = ms;
    m_toSet = true;
}

int32_t MMControl::Length() const
{
    return m_pcm ? int32_t(m_pcm->durationMs()) : 0;
}

int32_t MMControl::Position() const
{
    return m_pcm ? int32_t(m_pcm->msAtFrame(positionFrame())) : 0;
}

// While playing, m_position still holds the starting frame, so the live place is computed: started
// at frame 22050 with 11025 frames played gives 33075, which is 1.5 seconds at 22050 Hz.
int64_t MMControl::positionFrame() const
{
    if (m_mode == Mci::Playing && m_output)
        return m_playFirst + m_output->playedFrames();
    return m_position;
}

int64_t MMControl::frameAt(int32_t ms) const
{
    return m_pcm ? m_pcm->frameAtMs(ms) : 0;
}

void MMControl::fail(int32_t code, const QString& message)
{
    m_error = code;
    m_errorMessage = message;
}

// Makes the ticker on first need and keeps it over a close, so its signal is connected just once.
void MMControl::restartTicker()
{
    if (m_mode == Mci::NotOpen || m_updateInterval <= 0) {
        if (m_ticker)
            m_ticker->stop();
        return;
    }
    if (!m_ticker) {
        m_ticker = audioBackend().createTicker();
        connect(m_ticker.get(), &Ticker::timeout, this, &MMControl::tick);
    }
    m_ticker->start(m_updateInterval);
}

// Runs one command word, ignoring case and outer spaces, so " Play " works. The error is cleared
// first and therefore describes the latest command only; failures are stored, not thrown.
void MMControl::setCommand(const QString& command)
{
    m_error = 0;
    m_errorMessage.clear();
    const QString c = command.trimmed().toLower();
    if (c == u"open")
        open();
    else if (c == u"close")
        close();
    else if (c == u"play")
        play();
    else if (c == u"pause")
        pause();
    else if (c == u"stop")
        stop();
    else if (c == u"seek")
        seek();
    else if (c == u"record")
        record();
    else if (c == u"save")
        save();
    else
        fail(kErrUnknownCommand, QStringLiteral("Unknown command \"%1\"").arg(command));
    m_fromSet = m_toSet = false;
}

void MMControl::open()
{
    // Whatever was loaded goes first, so a failed Open leaves the device not open rather than with
    // the former sound.
    close();
    QString why;
    m_pcm = openSound(FileName, &m_fileBits, &why, &m_fileDamaged);
    if (!m_pcm) {
        fail(kErrCannotOpen, QStringLiteral("Cannot open \"%1\": %2").arg(FileName, why));
        return;
    }
    m_position = 0;
    m_mode = Mci::Stopped;
    restartTicker();
}

// Drops the sound from memory. A recording lives only there until Save writes it, so Save has to
// come before Close.
void MMControl::close()
{
    if (m_output)
        m_output->stop();
    if (m_input)
        m_input->stop();
    if (m_ticker)
        m_ticker->stop();
    m_pcm.reset();
    m_position = 0;
    m_mode = Mci::NotOpen;
}

void MMControl::play()
{
    if (m_mode == Mci::NotOpen) {
        fail(kErrNotOpen, QStringLiteral("The device is not open"));
        return;
    }
    if (m_mode == Mci::Recording)
        stop();
    // Read before the output is stopped, since a stopped output no longer counts the time of its
    // running clock.
    const int64_t current = positionFrame();
    if (m_output)
        m_output->stop();
    // Without From, playing goes on from the current place; without To, it runs to the end of the
    // sound.
    const int64_t first = m_fromSet ? frameAt(m_from) : current;
    const int64_t end = m_toSet ? frameAt(m_to) : m_pcm->frames();
    // A refused range leaves the device stopped at the place it had reached.
    if (end < first || (m_fromSet && m_from < 0)) {
        fail(kErrBadParameter, QStringLiteral("From %1 and To %2 do not fit the sound").arg(m_from).arg(m_to));
        m_position = current;
        m_mode = Mci::Stopped;
        return;
    }
    if (!m_output) {
        m_output = audioBackend().createOutput();
        connect(m_output.get(), &PcmOutput::finished, this, &MMControl::playbackFinished);
    }
    m_output->setGain(waveOutGain());
    // Must be the same frame that start receives, because positionFrame adds the played frames to
    // it.
    m_playFirst = first;
    m_playEnd = end;
    m_position = first;
    m_mode = Mci::Playing;
    m_output->start(m_pcm, first, end);
    // Being inactive counts as failure only together with an error text, as when the sound module
    // is missing. With no sound card the output still keeps time, and the device counts as
    // playing.
    if (!m_output->isActive() && !m_output->error().isEmpty()) {
        fail(kErrNoDevice, m_output->error());
        m_position = current;
        m_mode = Mci::Stopped;
        return;
    }
    // Waits in an event loop, so playbackFinished or a Stop from a window can end it. The limit is
    // the length played plus five seconds: 2000 ms of sound waits at most 7000 ms.
    if (Wait) {
        const int64_t spanMs = m_pcm->msAtFrame(end - first);
        audioBackend().waitFor([this] { return m_mode != Mci::Playing; }, int(spanMs + 5000));
        if (m_mode == Mci::Playing) // the device never finished: stop rather than hold the window
            stop();
    }
}

void MMControl::playbackFinished()
{
    if (m_mode != Mci::Playing)
        return;
    // The exact end frame is taken instead of a clock reading. Position and mode are settled
    // before Done goes out, because a handler may give the next command at once.
    m_position = m_playEnd;
    m_mode = Mci::Stopped;
    emit Done(1);
}

void MMControl::pause()
{
    if (m_mode == Mci::Playing) {
        // Pausing stops the output for good and remembers the frame; the next Play starts a new
        // playback from there.
        m_position = positionFrame();
        m_output->stop();
        m_mode = Mci::Paused;
    } else if (m_mode == Mci::Recording) {
        collectRecording();
        // Collecting may reach the To limit and release the input, hence the test.
        if (m_input)
            m_input->pause();
        m_mode = Mci::Paused;
    } else if (m_mode == Mci::Stopped) {
        m_mode = Mci::Paused; // held where it stands until the next Play
    } else if (m_mode == Mci::NotOpen) {
        fail(kErrNotOpen, QStringLiteral("The device is not open"));
    }
}

void MMControl::stop()
{
    if (m_mode == Mci::NotOpen) {
        fail(kErrNotOpen, QStringLiteral("The device is not open"));
        return;
    }
    if (m_mode == Mci::Playing) {
        m_position = positionFrame();
        m_output->stop();
    }
    // Tests the input and not the mode, because a paused recording still holds its input and may
    // have samples to hand over.
    if (m_input) {
        collectRecording();
        m_input->stop();
        m_input.reset();
    }
    m_mode = Mci::Stopped;
}

void MMControl::seek()
{
    if (m_mode == Mci::NotOpen) {
        fail(kErrNotOpen, QStringLiteral("The device is not open"));
        return;
    }
    // Without To the place stays as it is, and a negative To counts as 0. Seek always ends
    // stopped, even when the sound was playing.
    const int64_t target = m_toSet ? frameAt(std::max(m_to, 0)) : positionFrame();
    if (m_mode == Mci::Playing)
        m_output->stop();
    if (m_input) {
        collectRecording();
        m_input->stop();
        m_input.reset();
    }
    m_position = target;
    m_mode = Mci::Stopped;
}

void MMControl::record()
{
    if (m_mode == Mci::NotOpen) {
        fail(kErrNotOpen, QStringLiteral("The device is not open"));
        return;
    }
    // The input tells a paused recording from a paused playback. The first To limit stays in
    // force, and a new From or To is ignored.
    if (m_mode == Mci::Paused && m_input) { // a paused recording goes on
        m_input->resume();
        m_mode = Mci::Recording;
        return;
    }
    if (m_mode == Mci::Playing)
        stop();
    const int64_t first = m_fromSet ? frameAt(m_from) : positionFrame();
    // Computed from the sample rate so that the limit may lie beyond the present sound: To 10000
    // at 22050 Hz is frame 220500. A limit before the starting point becomes an empty recording,
    // and -1 means no limit. The 64-bit product keeps long times from overflowing.
    m_recordEnd = m_toSet ? std::max<int64_t>(first, int64_t(m_to) * m_pcm->sampleRate / 1000) : -1;
    // What followed the recording point is replaced by the new recording.
    m_pcm->samples.resize(first * m_pcm->channels);
    m_position = first;
    m_input = audioBackend().createInput();
    // Recording uses the rate and channels of the open sound, so the new samples can be appended
    // unchanged.
    if (!m_input->start(m_pcm->sampleRate, m_pcm->channels)) {
        const QString why = m_input->error();
        m_input.reset();
        fail(kErrNoDevice, why.isEmpty() ? QStringLiteral("No recording device can be opened") : why);
        return;
    }
    m_mode = Mci::Recording;
}

// Moves newly captured samples to the end of the sound, with m_position as the writing point. At
// position 220000 with limit 220500, a batch of 1000 frames keeps 500 and ends the recording. The
// limit is noticed only when this runs, from a tick or a command, and the surplus is discarded.
void MMControl::collectRecording()
{
    if (!m_input || !m_pcm)
        return;
    QVector<int16_t> got = m_input->takeCaptured();
    const int channels = m_pcm->channels;
    int64_t frames = got.size() / channels;
    if (m_recordEnd >= 0)
        frames = std::min<int64_t>(frames, std::max<int64_t>(0, m_recordEnd - m_position));
    m_pcm->samples.resize(m_position * channels);
    m_pcm->samples.append(got.mid(0, frames * channels));
    m_position += frames;
    if (m_recordEnd >= 0 && m_position >= m_recordEnd && m_mode == Mci::Recording) {
        m_input->stop();
        m_input.reset();
        m_mode = Mci::Stopped;
        if (Notify)
            emit Done(1);
    }
}

void MMControl::save()
{
    if (m_mode == Mci::NotOpen || !m_pcm) {
        fail(kErrNotOpen, QStringLiteral("The device is not open"));
        return;
    }
    // Takes in what has been captured so far without ending the recording. The file written is the
    // one FileName holds now, which may differ from the one opened.
    collectRecording();
    QString why;
    if (!writeWavFile(Platform::resolvePath(FileName), *m_pcm, m_fileBits, &why))
        fail(kErrCannotSave, QStringLiteral("Cannot save \"%1\": %2").arg(FileName, why));
}

void MMControl::tick()
{
    // Collecting first lets StatusUpdate handlers see the current length. The mode is read again
    // afterwards, since a Done handler may have closed the device.
    if (m_mode == Mci::Recording)
        collectRecording();
    if (m_mode != Mci::NotOpen)
        emit StatusUpdate();
}

// --- MediaPlayer ---

MediaPlayer::MediaPlayer(QObject* parent) : QObject(parent)
{
    livePlayers().append(this);
}

MediaPlayer::~MediaPlayer()
{
    livePlayers().removeOne(this);
    if (m_output)
        m_output->stop();
}

void MediaPlayer::setURL(const QString& url)
{
    close();
    // Set after close, which empties the URL. An empty URL therefore just unloads the player.
    m_url = url;
    m_fileDamaged = false;
    if (url.isEmpty())
        return;
    QString why;
    m_pcm = openSound(url, nullptr, &why, &m_fileDamaged);
    if (!m_pcm) {
        m_openState = 0;
        setPlayState(10); // ready: nothing to play
        return;
    }
    // 13 marks a loaded sound; play and stop check for it.
    m_openState = 13;
    startAt(0);
}

double MediaPlayer::duration() const
{
    return m_pcm && m_pcm->sampleRate > 0 ? double(m_pcm->frames()) / m_pcm->sampleRate : 0.0;
}

int64_t MediaPlayer::positionFrame() const
{
    if (m_playState == 3 && m_output)
        return m_playFirst + m_output->playedFrames();
    return m_position;
}

// The one way into playing, used for a new URL, for play and for a jump during playback.
void MediaPlayer::startAt(int64_t frame)
{
    if (!m_pcm)
        return;
    if (!m_output) {
        m_output = audioBackend().createOutput();
        connect(m_output.get(), &PcmOutput::finished, this, [this] {
            // The position returns to 0 before the handlers hear of the end, so a play from inside
            // them begins at the start. State 8 is followed by 1 only if no handler has changed
            // the state meanwhile; a replay leaves it at 3.
            m_position = 0;
            setPlayState(8);
            if (m_playState == 8)
                setPlayState(1);
        });
    }
    m_output->stop();
    m_output->setGain(waveOutGain());
    m_playFirst = std::clamp<int64_t>(frame, 0, m_pcm->frames());
    m_position = m_playFirst;
    m_output->start(m_pcm, m_playFirst, m_pcm->frames());
    if (!m_output->isActive() && !m_output->error().isEmpty()) {
        setPlayState(10); // ready: nothing can sound (the learner has been told why)
        return;
    }
    setPlayState(3);
}

void MediaPlayer::play()
{
    if (m_openState != 13 || m_playState == 3)
        return;
    // A position set to the very end would leave nothing to play, so playing begins again from 0.
    startAt(m_position >= m_pcm->frames() ? 0 : m_position);
}

void MediaPlayer::pause()
{
    if (m_playState != 3)
        return;
    // Needs both state 3 and the running output, so it comes before the stop and the state change.
    m_position = positionFrame();
    m_output->stop();
    setPlayState(2);
}

void MediaPlayer::stop()
{
    if (m_output)
        m_output->stop();
    // Stopping rewinds to the start, whereas MMControl keeps the place it reached.
    m_position = 0;
    if (m_openState == 13)
        setPlayState(1);
}

double MediaPlayer::currentPosition() const
{
    return m_pcm && m_pcm->sampleRate > 0 ? double(positionFrame()) / m_pcm->sampleRate : 0.0;
}

void MediaPlayer::setCurrentPosition(double seconds)
{
    if (!m_pcm)
        return;
    const int64_t frame = std::clamp<int64_t>(int64_t(seconds * m_pcm->sampleRate), 0, m_pcm->frames());
    // A playing sound restarts at the new frame and reports state 3 again; otherwise the frame is
    // kept for the next play.
    if (m_playState == 3)
        startAt(frame);
    else
        m_position = frame;
}

void MediaPlayer::close()
{
    if (m_output)
        m_output->stop();
    m_pcm.reset();
    m_url.clear();
    m_position = 0;
    m_openState = 0;
    // Assigned directly, so closing sends no PlayStateChange.
    m_playState = 0;
}

void MediaPlayer::setPlayState(int32_t state)
{
    // Stored before the signal, so handlers read the new state and may themselves change it;
    // callers cannot count on it being unchanged afterwards.
    m_playState = state;
    emit PlayStateChange(state);
}

} // namespace Audio
