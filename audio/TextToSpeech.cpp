/*
 * Renders a whole utterance with eSpeak NG into memory, converts it to the chosen output format
 * and plays it through the audio backend. In speak(), the engine calls synthCallback while
 * espeakLock() is held and fills the SynthTarget behind g_target; playback then runs without the
 * lock while a ticker sends out the mouth shapes. The engine's start state, rate and g_target are
 * shared by the process, whereas voice, rate and volume belong to each voice object and are sent
 * to the engine again before each synthesis. The fake voice only records requests and ends its
 * stream through finish().
 */
#include "audio/TextToSpeech.h"

#include "audio/AudioBackend.h"
#include "audio/Espeak_p.h"
#include "platform/SystemLibrary.h"

#include <QCoreApplication>
#include <QPointer>

#include <espeak-ng/speak_lib.h>

#include <cmath>

namespace Audio {

// Guards the engine and the globals around it. The mutex is not recursive, so a caller that holds
// it must not construct an EspeakVoice, whose constructor takes it too.
QMutex& espeakLock()
{
    static QMutex mutex;
    return mutex;
}

namespace {

struct SynthTarget {
    QVector<int16_t> samples;
    QList<QPair<int, int>> visemes; // ms, viseme id
};

// Mouth shapes for the first letter of eSpeak's phoneme names (silence 0, open vowels 2..,
// rounded 7, closed lips 21), close enough for a face that follows the speech.
int visemeFor(const char* phoneme)
{
    // Only the first letter counts, so "aI" gives 2 like "a", and "tS" gives 19 like "t". An empty
    // name falls to the default.
    switch (phoneme[0]) {
    case 'a': case 'A': return 2;
    case '@': case 'V': case '3': return 1;
    case 'O': case 'o': return 3;
    case 'e': case 'E': return 4;
    case 'r': case 'R': return 5;
    case 'i': case 'I': case 'j': return 6;
    case 'w': case 'u': case 'U': return 7;
    case 'W': return 9;
    case 'h': return 12;
    case 'l': return 14;
    case 's': case 'z': return 15;
    case 'S': case 'Z': return 16;
    case 'D': case 'T': return 17;
    case 'f': case 'v': return 18;
    case 'd': case 't': case 'n': return 19;
    case 'k': case 'g': case 'N': return 20;
    case 'p': case 'b': case 'm': return 21;
    case '_': return 0;
    default: return 1;
    }
}

// The engine's output rate, known once it runs.
int g_sampleRate = 22050;

// The synthesis under way (set with the engine's lock held).
SynthTarget* g_target = nullptr;

// eSpeak calls this repeatedly during one synthesis, each time with the next piece of sound and
// its events, so both are appended.
int synthCallback(short* wav, int count, espeak_EVENT* events)
{
    if (!g_target)
        return 0;
    // eSpeak marks the end of the synthesis with a null wav, which must not be read.
    if (wav && count > 0)
        g_target->samples.append(QVector<int16_t>(wav, wav + count));
    for (espeak_EVENT* e = events; e && e->type != espeakEVENT_LIST_TERMINATED; ++e)
        if (e->type == espeakEVENT_PHONEME)
            g_target->visemes.append({e->audio_position, visemeFor(e->id.string)});
    // Zero tells eSpeak to go on; another value would break off the synthesis.
    return 0;
}

class EspeakVoice : public TextToSpeech {
public:
    EspeakVoice()
    {
        QMutexLocker lock(&espeakLock());
        const EspeakLibrary* library = espeakLibrary();
        if (const espeak_VOICE** list = library ? library->espeak_ListVoices(nullptr) : nullptr)
            for (const espeak_VOICE** v = list; *v; ++v) {
                // Both lists grow together, so an index into the descriptions also finds the
                // engine's own voice name.
                m_voiceNames << QByteArray((*v)->identifier ? (*v)->identifier : (*v)->name);
                m_descriptions << QString::fromUtf8((*v)->name).replace(u'_', u' ');
            }
        // g_sampleRate holds the real rate only after a successful start, hence the copy after
        // espeakStarted().
        if (espeakStarted())
            m_rateHz = g_sampleRate;
    }
    // A voice destroyed while speaking still emits endStream, from inside this destructor.
    ~EspeakVoice() override { stop(); }

    QStringList voices() override { return m_descriptions; }
    bool setVoice(int index) override
    {
        if (index < 0 || index >= m_descriptions.size())
            return false;
        m_voice = index;
        return true;
    }
    int voice() const override { return m_voice; }
    void setRate(int rate) override { m_rate = qBound(-10, rate, 10); }
    int rate() const override { return m_rate; }
    void setVolume(int volume) override { m_volume = qBound(0, volume, 100); }
    int volume() const override { return m_volume; }
    bool setFormat(int code) override
    {
        if (!speechFormat(code))
            return false;
        m_format = code;
        return true;
    }
    int format() const override { return m_format; }

    void speak(const QString& text, int flags) override
    {
        // Purging comes first, so the old stream's endStream is sent before the new startStream.
        if (flags & SpeakPurgeBeforeSpeak)
            stop();
        // Lives on the stack: g_target may point here only until synthesis is over, and is cleared
        // before the lock is released.
        SynthTarget target;
        {
            QMutexLocker lock(&espeakLock());
            // Without an engine speak() returns with no signal sent, so startStream never comes.
            if (!espeakStarted())
                return;
            espeak().espeak_SetVoiceByName(m_voiceNames.value(m_voice).constData());
            espeak().espeak_SetParameter(espeakRATE, wordsPerMinute(m_rate), 0);
            espeak().espeak_SetParameter(espeakVOLUME, m_volume, 0);
            const QByteArray utf8 = text.toUtf8();
            unsigned int options = espeakCHARS_UTF8 | ((flags & SpeakIsXml) ? espeakSSML : 0);
            g_target = &target;
            // The size counts the terminating zero of the UTF-8 text.
            espeak().espeak_Synth(utf8.constData(), size_t(utf8.size() + 1), 0, POS_CHARACTER, 0, options, nullptr, nullptr);
            espeak().espeak_Synchronize();
            g_target = nullptr;
        }
        // Spoken in the chosen format: its rate, sample size and channels.
        const SpeechFormat* f = speechFormat(m_format);
        PcmBuffer raw{m_rateHz, 1, target.samples};
        auto pcm = std::make_shared<PcmBuffer>(convertPcm(raw, f->sampleRate, f->channels));
        // Eight-bit sound stays in 16-bit samples with the low byte cleared: 300 becomes 256 and
        // -1 becomes -256.
        if (f->bits == 8)
            for (int16_t& s : pcm->samples)
                s = int16_t((s >> 8) << 8);
        m_visemes = target.visemes;
        m_output = audioBackend().createOutput();
        m_ticker = audioBackend().createTicker();
        // Viseme times are compared with the time elapsed since this moment.
        m_startedAt = audioBackend().nowMs();
        // A slot on startStream may delete the voice; the guard shows whether the members may
        // still be touched.
        QPointer<EspeakVoice> self(this);
        connect(m_output.get(), &PcmOutput::finished, this, [this] { finishStream(); });
        connect(m_ticker.get(), &Ticker::timeout, this, [this] { deliverVisemes(); });
        m_speaking = true;
        emit startStream();
        if (!self)
            return;
        m_output->start(pcm, 0, pcm->frames());
        if (!m_output->isActive() && !m_output->error().isEmpty()) {
            finishStream(); // nothing can sound: no wait for an end that never comes
            return;
        }
        m_ticker->start(20);
        // The time given is the playing time in milliseconds plus 2000: 33075 frames at 22050 Hz
        // make 1500 + 2000 = 3500. The condition tests self first, because the voice can be
        // deleted during the wait.
        if (!(flags & SpeakAsync))
            audioBackend().waitFor([self] { return !self || !self->m_speaking; }, int(pcm->frames() * 1000 / f->sampleRate) + 2000);
    }

    // If stopping the output already led to finishStream(), m_speaking is false by the second test
    // and endStream is not sent twice.
    void stop() override
    {
        if (m_output)
            m_output->stop();
        if (m_speaking)
            finishStream();
    }
    bool speaking() const override { return m_speaking; }

private:
    // Sends what is due by now, in order: with entries at 0, 45 and 120 ms and 60 ms gone, the
    // first two go out. Each entry leaves the list before its signal, so a slot may call stop(),
    // which clears the list.
    void deliverVisemes()
    {
        const int64_t now = audioBackend().nowMs() - m_startedAt;
        while (!m_visemes.isEmpty() && m_visemes.first().first <= now)
            emit viseme(m_visemes.takeFirst().second);
    }
    // m_speaking is cleared first and endStream sent last, so a slot that calls stop() does not
    // end the stream again and one that calls speak() finds the old state tidied. Visemes not yet
    // due are dropped.
    void finishStream()
    {
        if (!m_speaking)
            return;
        m_speaking = false;
        if (m_ticker)
            m_ticker->stop();
        m_visemes.clear();
        emit endStream();
    }

    QList<QByteArray> m_voiceNames;
    QStringList m_descriptions;
    // Format 22 is 22050 Hz, 16-bit, mono.
    int m_voice = 0, m_rate = 0, m_volume = 100, m_format = 22, m_rateHz = 22050;
    bool m_speaking = false;
    std::unique_ptr<PcmOutput> m_output;
    std::unique_ptr<Ticker> m_ticker;
    QList<QPair<int, int>> m_visemes;
    int64_t m_startedAt = 0;
};


std::function<std::unique_ptr<TextToSpeech>()>& maker()
{
    static std::function<std::unique_ptr<TextToSpeech>()> m;
    return m;
}

} // namespace

const EspeakLibrary* espeakLibrary()
{
    // Never closed: the engine lives until the program ends.
    return Platform::loadOnce<EspeakLibrary>(nullptr, [](auto& table) {
        QUENDA_RESOLVE_FUNCTIONS(table.open(QStringLiteral("espeak-ng"), 1), table.api, QUENDA_ESPEAK_FUNCTIONS);
    });
}

// Call with espeakLock() held, since the state is a plain static. A failed start is remembered and
// not tried again.
bool espeakStarted()
{
    static int state = 0; // 0 not tried, 1 running, -1 failed
    if (state == 0) {
        const EspeakLibrary* library = espeakLibrary();
        // The synchronous mode hands the sound to the callback instead of playing it, and the
        // phoneme events are what the visemes are made from.
        const int rate = !library ? -1 : library->espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 200, nullptr,
                                           espeakINITIALIZE_DONT_EXIT | espeakINITIALIZE_PHONEME_EVENTS);
        state = rate > 0 ? 1 : -1;
        if (rate > 0) {
            g_sampleRate = rate;
            espeak().espeak_SetSynthCallback(synthCallback);
        }
    }
    return state == 1;
}

const QList<SpeechFormat>& speechFormats()
{
    static const QList<SpeechFormat> formats = [] {
        QList<SpeechFormat> list;
        const struct {
            const char* name;
            int hz;
        } rates[] = {{"8kHz", 8000},   {"11kHz", 11025}, {"12kHz", 12000}, {"16kHz", 16000}, {"22kHz", 22050},
                     {"24kHz", 24000}, {"32kHz", 32000}, {"44kHz", 44100}, {"48kHz", 48000}};
        // Codes run through the channels fastest, then the bits, then the rates: 4 to 7 are the 8
        // kHz formats, 8 is 11 kHz 8-bit mono.
        int code = 4;
        for (const auto& r : rates)
            for (int bits : {8, 16})
                for (int channels : {1, 2})
                    list.append({QStringLiteral("SAFT%1%2Bit%3")
                                     .arg(QLatin1String(r.name))
                                     .arg(bits)
                                     .arg(channels == 1 ? QLatin1String("Mono") : QLatin1String("Stereo")),
                                 code++, r.hz, bits, channels});
        return list;
    }();
    return formats;
}

const SpeechFormat* speechFormat(int code)
{
    // The bounds belong to the list above: nine rates with four variants each, counted from 4.
    if (code < 4 || code > 39)
        return nullptr;
    return &speechFormats().at(code - 4);
}

int wordsPerMinute(int rate)
{
    // Exponential, so equal steps change the speed by equal factors: 5 gives 303 words per minute,
    // and 10 gives 525 before eSpeak's maximum cuts it.
    const double wpm = 175.0 * std::pow(3.0, qBound(-10, rate, 10) / 10.0);
    return qBound(int(espeakRATE_MINIMUM), int(std::lround(wpm)), int(espeakRATE_MAXIMUM));
}

std::unique_ptr<TextToSpeech> createTextToSpeech()
{
    if (maker())
        return maker()();
    {
        // The inner scope frees the lock before EspeakVoice is constructed, which would otherwise
        // wait for it forever.
        QMutexLocker lock(&espeakLock());
        if (!espeakStarted())
            return nullptr;
    }
    return std::make_unique<EspeakVoice>();
}

void setTextToSpeechMaker(std::function<std::unique_ptr<TextToSpeech>()> m)
{
    maker() = std::move(m);
}

bool FakeTextToSpeech::setVoice(int index)
{
    if (index < 0 || index >= voiceList.size())
        return false;
    m_voice = index;
    return true;
}

bool FakeTextToSpeech::setFormat(int code)
{
    if (!speechFormat(code))
        return false;
    m_format = code;
    return true;
}

void FakeTextToSpeech::speak(const QString& text, int flags)
{
    if (flags & SpeakPurgeBeforeSpeak)
        stop();
    // Stores the settings as they are at this call; later changes of voice or rate leave the entry
    // alone.
    spoken.append({text, flags, m_voice, m_rate, m_volume, m_format});
    m_speaking = true;
    emit startStream();
}

void FakeTextToSpeech::stop()
{
    if (m_speaking)
        finish();
}

// The voice still counts as speaking while the visemes go out, and no longer does when endStream
// is sent.
void FakeTextToSpeech::finish(const QList<int>& visemes)
{
    for (int v : visemes)
        emit viseme(v);
    m_speaking = false;
    emit endStream();
}

} // namespace Audio
