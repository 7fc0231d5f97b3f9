// The PocketSphinx back end of the speech engine. Capture runs on the window thread through the audio
// layer (so the fake audio back end can feed it in tests); a worker thread owns the decoder.
#include "audio/SpeechEngine.h"

#include "audio/AudioBackend.h"
#include "audio/Espeak_p.h"
#include "audio/SoundLibraries_p.h"
#include "platform/SafeSave.h"
#include "platform/SharedFolder.h"
#include "platform/SystemLibrary.h"
#include "platform/TempFolder.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QMutex>
#include <QRegularExpression>
#include <QThread>

#include <pocketsphinx.h>

#include <espeak-ng/speak_lib.h>

#include <cstdlib>
#include <map>
#include <mutex>

namespace Audio {
namespace {

// PocketSphinx and its base library, opened by the first recogniser that needs a decoder rather than
// at start: with the sound libraries they pull in they cost every start, and most runs never listen.
#define QUENDA_SPHINXBASE_FUNCTIONS(F) F(cmd_ln_free_r) F(cmd_ln_init)
#define QUENDA_POCKETSPHINX_FUNCTIONS(F) \
    F(ps_add_word) F(ps_args) F(ps_end_utt) F(ps_free) F(ps_get_hyp) F(ps_get_in_speech) \
    F(ps_get_n_frames) F(ps_init) F(ps_load_dict) F(ps_lookup_word) F(ps_process_raw) \
    F(ps_set_allphone_file) F(ps_set_jsgf_string) F(ps_set_lm_file) F(ps_set_search) F(ps_start_utt)
struct SphinxLibrary {
    QUENDA_LIBRARY_FUNCTIONS(QUENDA_SPHINXBASE_FUNCTIONS)
    QUENDA_LIBRARY_FUNCTIONS(QUENDA_POCKETSPHINX_FUNCTIONS)
};

/// The libraries, opened on the first call; nullptr when they cannot be, with the reason in `error`.
const SphinxLibrary* sphinxLibrary(QString* error)
{
    // Never closed: decoders live until the program ends. Either library missing something names it,
    // the base library first.
    return Platform::loadOnce<SphinxLibrary>(error, [](auto& table) {
        QUENDA_RESOLVE_FUNCTIONS(table.open(QStringLiteral("sphinxbase"), 3), table.api, QUENDA_SPHINXBASE_FUNCTIONS);
        QUENDA_RESOLVE_FUNCTIONS(table.open(QStringLiteral("pocketsphinx"), 3), table.api, QUENDA_POCKETSPHINX_FUNCTIONS);
    });
}

/// The libraries once a decoder exists (every call on a decoder comes after ensureDecoder).
const SphinxLibrary& sphinx()
{
    return *sphinxLibrary(nullptr);
}

constexpr int kDecoderRate = 16000;
constexpr int kCaptureRate = 44100;
constexpr int kFrameSamples = kDecoderRate / 100;
// A phrase counts only when its decoding scores, per frame, no worse than this below a free phone
// decoding of the same sound: noise and mumbling fit the phone loop far better than any phrase,
// while even short words said well stay within a few points.
constexpr double kRejectMarginPerFrame = 10.0;
// Speech far longer than its phrase could be said is something else: at most this many 10 ms frames
// per phone (a slow learner takes about 15).
constexpr int kMaxFramesPerPhone = 25;
// A word of one or two sounds may still take a second.
constexpr int kMinLimitFrames = 100;
constexpr int kPostSpeechFrames = 70;
// The phone decoding keeps this much sound before the speech began.
constexpr int kLeadInSamples = kDecoderRate * 3 / 10;
// The sound kept after the speech ended.
constexpr int kTailSamples = kDecoderRate / 5;
// Sound kept while no utterance ends (the learner may leave the microphone open for long).
constexpr int kMaxKeptSeconds = 60;

const char* const kSearchPhrases = "phrases";
const char* const kSearchPhones = "phones";
const char* const kSearchDictation = "dictation";

QString defaultModelFolder() { return QStringLiteral("/usr/share/pocketsphinx/model/en-us"); }

/// The pronouncing dictionary of a model folder, read once per run: word → first pronunciation.
const QHash<QString, QByteArray>& dictionary(const QString& folder)
{
    static QMutex mutex;
    static std::map<QString, QHash<QString, QByteArray>> loaded;
    QMutexLocker lock(&mutex);
    auto it = loaded.find(folder);
    if (it != loaded.end())
        return it->second;
    QHash<QString, QByteArray>& dict = loaded[folder];
    if (QByteArray all; Platform::readPlainFile(folder + QStringLiteral("/cmudict-en-us.dict"), &all)) {
        dict.reserve(140000);
        for (const QByteArray& line : all.split('\n')) {
            const int blank = line.indexOf(' ');
            if (blank <= 0 || line.at(blank - 1) == ')') // "word(2)": a second pronunciation
                continue;
            dict.insert(QString::fromLatin1(line.left(blank)), line.mid(blank + 1).trimmed());
        }
    }
    return dict;
}

/// The dictionary key of a word: lower case, letters, digits and apostrophes only.
QString wordKey(const QString& word)
{
    QString key;
    for (QChar c : word.toLower())
        if (c.isLetterOrNumber() || c == QLatin1Char('\''))
            key += c;
    return key;
}

bool modelPresent(const QString& folder)
{
    return QFile::exists(folder + QStringLiteral("/en-us/mdef"))
           && QFile::exists(folder + QStringLiteral("/cmudict-en-us.dict"));
}

// ---------------------------------------------------------------------------------------------

/// Lives on the worker thread and owns the decoder.
class Decoder : public QObject {
    Q_OBJECT
public:
    explicit Decoder(QString folder) : m_folder(std::move(folder)) {}
    ~Decoder() override
    {
        if (m_ps)
            sphinx().ps_free(m_ps);
    }

public slots:
    /// Loads the phrases; the words each phrase may be heard as are returned in `keys`.
    bool load(const QStringList& phrases, QStringList* kept, QStringList* notes)
    {
        if (!ensureDecoder(notes))
            return false;
        endUtterance(false);
        m_phrases.clear();
        m_keys.clear();
        m_phoneCounts.clear();
        QStringList alternatives;
        for (const QString& phrase : phrases) {
            QStringList keys;
            int phoneCount = 0;
            bool ok = true;
            for (const QString& word : phrase.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
                const QString key = wordKey(word);
                if (key.isEmpty())
                    continue;
                if (!addWord(key)) {
                    ok = false;
                    notes->append(QStringLiteral("Phrase dropped, no pronunciation for \"%1\": %2").arg(word, phrase));
                    break;
                }
                keys << key;
                if (char* phones = sphinx().ps_lookup_word(m_ps, key.toUtf8().constData())) {
                    phoneCount += int(QByteArray(phones).count(' ')) + 1;
                    std::free(phones);
                }
            }
            if (!ok || keys.isEmpty())
                continue;
            m_phrases << phrase;
            m_keys << keys.join(QLatin1Char(' '));
            m_phoneCounts << phoneCount;
            alternatives << keys.join(QLatin1Char(' '));
        }
        *kept = m_phrases;
        m_hasPhrases = false;
        if (!alternatives.isEmpty()) {
            const QByteArray jsgf = "#JSGF V1.0;\ngrammar quenda;\npublic <phrase> = "
                                    + alternatives.join(QStringLiteral(" | ")).toUtf8() + ";\n";
            m_hasPhrases = sphinx().ps_set_jsgf_string(m_ps, kSearchPhrases, jsgf.constData()) == 0;
            if (!m_hasPhrases)
                notes->append(QStringLiteral("The phrases could not be made into a grammar"));
        }
        useSearch();
        return m_hasPhrases;
    }

    void setDictation(bool on)
    {
        if (!m_ps)
            return;
        if (on && !m_lmLoaded) {
            endUtterance(false);
            const QString dict = m_folder + QStringLiteral("/cmudict-en-us.dict");
            sphinx().ps_load_dict(m_ps, QFile::encodeName(dict).constData(), nullptr, nullptr);
            for (auto it = m_added.cbegin(); it != m_added.cend(); ++it)
                sphinx().ps_add_word(m_ps, it.key().toUtf8().constData(), it.value().constData(), FALSE);
            const QString lm = m_folder + QStringLiteral("/en-us.lm.bin");
            m_lmLoaded = sphinx().ps_set_lm_file(m_ps, kSearchDictation, QFile::encodeName(lm).constData()) == 0;
        }
        m_dictation = on && m_lmLoaded;
        endUtterance(false);
        useSearch();
    }

    void setListening(bool on)
    {
        if (!on)
            endUtterance(false);
        m_listening = on;
    }

    void feed(const QVector<int16_t>& samples)
    {
        if (!m_ps || !m_listening) {
            m_position += samples.size();
            return;
        }
        // Frame by frame, so that the start and the end of speech are placed to the frame whatever
        // the size of the pieces the device delivers.
        for (qsizetype i = 0; i < samples.size(); i += kFrameSamples) {
            const qsizetype n = std::min<qsizetype>(kFrameSamples, samples.size() - i);
            feedFrame(samples.constData() + i, n);
        }
        if (m_inSpeech) {
            int32 score = 0;
            const char* hyp = sphinx().ps_get_hyp(m_ps, &score);
            const QString text = hyp ? QString::fromUtf8(hyp) : QString();
            if (!text.isEmpty() && text != m_lastHypothesis) {
                m_lastHypothesis = text;
                emit hypothesis(heardWords(text), (m_position - m_uttStart) * 1000 / kDecoderRate);
            }
        }
    }

signals:
    void soundStarted();
    void hypothesis(const QString& text, qint64 audioMs);
    void note(const QString& text);
    /// An utterance ended: its result, and where its sound lies (16 kHz samples since the stream began).
    void result(bool recognized, const QString& text, qint64 from, qint64 to);

private:
    void feedFrame(const int16_t* frame, qsizetype n)
    {
        m_position += n;
        if (!m_inUtterance) {
            if (sphinx().ps_start_utt(m_ps) < 0)
                return;
            m_inUtterance = true;
            m_uttStart = m_position - n;
            m_utt.clear();
            m_lastHypothesis.clear();
        }
        m_utt.append(QVector<int16_t>(frame, frame + n));
        sphinx().ps_process_raw(m_ps, frame, size_t(n), FALSE, FALSE);
        const bool inSpeech = sphinx().ps_get_in_speech(m_ps) != 0;
        if (inSpeech && !m_inSpeech) {
            m_inSpeech = true;
            // The utterance, and the sound it keeps, start a short lead-in before the speech was
            // detected, not where the decoder last started listening.
            const qsizetype drop = m_utt.size() - n - kLeadInSamples;
            if (drop > 0) {
                m_utt.remove(0, drop);
                m_uttStart += drop;
            }
            emit soundStarted();
        } else if (!inSpeech && m_inSpeech) {
            m_speechOffAt = m_position;
            endUtterance(true);
        } else if (!inSpeech && m_utt.size() > kDecoderRate * 10) {
            endUtterance(false); // long silence: start afresh so the buffers stay small
        }
    }

    bool ensureDecoder(QStringList* notes)
    {
        if (m_ps)
            return true;
        const QString tmp = Platform::privateTempFolder();
        const QString dictPath = (tmp.isEmpty() ? QDir::tempPath() + QLatin1Char('/') : tmp)
                                 + QStringLiteral("speech%1.dict").arg(quintptr(this));
        if (!Platform::writeFileAtomically(dictPath, "a AH\n")) {
            notes->append(QStringLiteral("Cannot write the speech dictionary ") + dictPath);
            return false;
        }
        QString libraryError;
        if (!sphinxLibrary(&libraryError)) {
            Platform::removeFile(dictPath);
            notes->append(libraryError);
            return false;
        }
        const QByteArray hmm = QFile::encodeName(m_folder + QStringLiteral("/en-us"));
        const QByteArray dictName = QFile::encodeName(dictPath);
        cmd_ln_t* config = sphinx().cmd_ln_init(nullptr, sphinx().ps_args(), TRUE, "-hmm", hmm.constData(), "-dict",
                                       dictName.constData(), "-logfn", "/dev/null",
                                       // Context-free phones keep the phone decoding far faster than
                                       // real time; a pause between two sentences of a line is no end.
                                       "-allphone_ci", "yes", "-vad_postspeech", QByteArray::number(kPostSpeechFrames).constData(), nullptr);
        if (config) {
            m_ps = sphinx().ps_init(config);
            sphinx().cmd_ln_free_r(config);
        }
        Platform::removeFile(dictPath);
        if (!m_ps) {
            notes->append(QStringLiteral("The speech model in %1 cannot be loaded").arg(m_folder));
            return false;
        }
        const QString phones = m_folder + QStringLiteral("/en-us-phone.lm.bin");
        m_hasPhones = sphinx().ps_set_allphone_file(m_ps, kSearchPhones, QFile::encodeName(phones).constData()) == 0;
        return true;
    }

    bool addWord(const QString& key)
    {
        if (char* known = sphinx().ps_lookup_word(m_ps, key.toUtf8().constData())) {
            std::free(known);
            return true;
        }
        QByteArray phones = dictionary(m_folder).value(key);
        if (phones.isEmpty())
            phones = phonesForWord(key).toLatin1();
        if (phones.isEmpty())
            return false;
        m_added.insert(key, phones);
        return sphinx().ps_add_word(m_ps, key.toUtf8().constData(), phones.constData(), FALSE) >= 0;
    }

    void useSearch()
    {
        if (!m_ps)
            return;
        if (m_dictation)
            sphinx().ps_set_search(m_ps, kSearchDictation);
        else if (m_hasPhrases)
            sphinx().ps_set_search(m_ps, kSearchPhrases);
    }

    /// The words heard in the phrase's own writing: the first phrase that the heard dictionary keys
    /// begin, up to the last word heard (without the punctuation after it), so that a window finds
    /// the stretch heard so far in its sentence. Words of no phrase come back as heard.
    QString heardWords(const QString& heard) const
    {
        const QStringList said = heard.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (said.isEmpty())
            return heard;
        for (qsizetype p = 0; p < m_keys.size(); ++p) {
            const QStringList keys = m_keys.at(p).split(QLatin1Char(' '));
            if (keys.size() < said.size() || keys.mid(0, said.size()) != said)
                continue;
            const QString& phrase = m_phrases.at(p);
            if (keys.size() == said.size())
                return phrase;
            // Walk the phrase's written words, counting those that carry a key.
            qsizetype matched = 0, end = 0, start = 0;
            const QStringList words = phrase.split(QLatin1Char(' '));
            for (const QString& word : words) {
                if (!wordKey(word).isEmpty() && ++matched == said.size()) {
                    qsizetype last = word.size();
                    while (last > 0 && !word.at(last - 1).isLetterOrNumber())
                        --last;
                    end = start + last;
                    break;
                }
                start += word.size() + 1;
            }
            return phrase.left(end).trimmed();
        }
        return heard;
    }

    /// The best path's score per frame less the free phone decoding's, for the sound of the utterance.
    double scoreGainPerFrame(int32 phraseScore, int frames)
    {
        if (!m_hasPhones || frames <= 0)
            return 0;
        sphinx().ps_set_search(m_ps, kSearchPhones);
        int32 phoneScore = 0;
        if (sphinx().ps_start_utt(m_ps) >= 0) {
            sphinx().ps_process_raw(m_ps, m_utt.constData(), size_t(m_utt.size()), FALSE, TRUE);
            sphinx().ps_end_utt(m_ps);
            sphinx().ps_get_hyp(m_ps, &phoneScore);
        }
        useSearch();
        return double(phraseScore - phoneScore) / frames;
    }

    void endUtterance(bool report)
    {
        if (!m_inUtterance)
            return;
        m_inUtterance = false;
        m_inSpeech = false;
        sphinx().ps_end_utt(m_ps);
        if (!report)
            return;
        int32 score = 0;
        const char* hyp = sphinx().ps_get_hyp(m_ps, &score);
        const QString heard = hyp ? QString::fromUtf8(hyp).trimmed() : QString();
        const int frames = sphinx().ps_get_n_frames(m_ps);
        // The kept sound ends a little after the speech did, not where the silence that ended it did.
        const qint64 from = m_uttStart;
        const qint64 to = std::max(from, m_speechOffAt - kPostSpeechFrames * kFrameSamples + kTailSamples);
        if (m_dictation) {
            emit result(!heard.isEmpty(), heard, from, to);
            return;
        }
        const int i = heard.isEmpty() ? -1 : int(m_keys.indexOf(heard));
        if (i < 0) {
            // Speech that stopped inside a phrase keeps what was heard.
            emit result(false, heardWords(heard.isEmpty() ? m_lastHypothesis : heard), from, to);
            return;
        }
        const int speechFrames = int((m_speechOffAt - m_uttStart) / kFrameSamples) - kLeadInSamples / kFrameSamples
                                 - kPostSpeechFrames;
        if (speechFrames > std::max(m_phoneCounts.at(i) * kMaxFramesPerPhone, kMinLimitFrames)) {
            emit note(QStringLiteral("Heard \"%1\" in %2 frames of speech, far too long for it").arg(heard).arg(speechFrames));
            emit result(false, m_phrases.at(i), from, to);
            return;
        }
        const double gain = scoreGainPerFrame(score, frames);
        emit note(QStringLiteral("Heard \"%1\" scoring %2 per frame against free phones").arg(heard).arg(gain, 0, 'f', 1));
        if (gain < -kRejectMarginPerFrame) {
            emit result(false, m_phrases.at(i), from, to);
            return;
        }
        emit result(true, m_phrases.at(i), from, to);
    }

    QString m_folder;
    ps_decoder_t* m_ps = nullptr;
    QStringList m_phrases, m_keys;
    QList<int> m_phoneCounts;
    QHash<QString, QByteArray> m_added;
    bool m_hasPhrases = false, m_hasPhones = false, m_lmLoaded = false, m_dictation = false;
    bool m_listening = false, m_inUtterance = false, m_inSpeech = false;
    qint64 m_position = 0, m_uttStart = 0, m_speechOffAt = 0;
    QVector<int16_t> m_utt;
    QString m_lastHypothesis;
};

// ---------------------------------------------------------------------------------------------

class PocketSphinxRecognizer : public SpeechRecognizer {
    Q_OBJECT
public:
    explicit PocketSphinxRecognizer(const QString& folder)
    {
        m_decoder = new Decoder(folder);
        m_decoder->moveToThread(&m_thread);
        connect(&m_thread, &QThread::finished, m_decoder, &QObject::deleteLater);
        connect(m_decoder, &Decoder::soundStarted, this, [this] {
            emit soundStarted();
            emit phraseStarted();
        });
        connect(m_decoder, &Decoder::hypothesis, this, &SpeechRecognizer::hypothesis);
        connect(m_decoder, &Decoder::note, this, &SpeechRecognizer::note);
        connect(m_decoder, &Decoder::result, this, &PocketSphinxRecognizer::onResult);
        m_thread.start();
        int error = 0;
        m_resampler = samplerateLibrary(&m_resamplerMissing);
        if (m_resampler)
            m_src = m_resampler->src_new(SRC_SINC_FASTEST, 1, &error);
    }

    ~PocketSphinxRecognizer() override
    {
        if (m_input)
            m_input->stop();
        m_thread.quit();
        m_thread.wait();
        if (m_src)
            m_resampler->src_delete(m_src);
    }

    bool loadPhrases(const QStringList& phrases) override
    {
        bool ok = false;
        QStringList kept, notes;
        QMetaObject::invokeMethod(m_decoder, [&] { ok = m_decoder->load(phrases, &kept, &notes); },
                                  Qt::BlockingQueuedConnection);
        m_phrases = kept;
        for (const QString& n : std::as_const(notes))
            emit note(n);
        return ok;
    }
    QStringList phrases() const override { return m_phrases; }

    void setListening(bool on) override
    {
        m_listening = on;
        QMetaObject::invokeMethod(m_decoder, [d = m_decoder, on] { d->setListening(on); });
    }
    void setDictation(bool on) override
    {
        QMetaObject::invokeMethod(m_decoder, [d = m_decoder, on] { d->setDictation(on); });
    }

    bool startCapture() override
    {
        if (m_input)
            return true;
        if (!m_resampler) {
            // The decoder hears 16 kHz only: without the resampler it could hear nothing.
            emit note(m_resamplerMissing);
            return false;
        }
        m_input = audioBackend().createInput();
        if (!m_input || !m_input->start(kCaptureRate, 1)) {
            const QString why = m_input ? m_input->error() : QString();
            m_input.reset();
            emit note(why.isEmpty() ? QStringLiteral("No sound input device") : why);
            return false;
        }
        m_ticker = audioBackend().createTicker();
        connect(m_ticker.get(), &Ticker::timeout, this, &PocketSphinxRecognizer::pull);
        m_ticker->start(40);
        return true;
    }

    void pause() override { m_paused = true; }
    void resume() override { m_paused = false; }

private:
    void pull()
    {
        if (!m_input)
            return;
        QVector<int16_t> captured = m_input->takeCaptured();
        if (captured.isEmpty())
            return;
        if (m_paused)
            return;
        if (!m_streaming) {
            // The stream starts with the first sound the device delivers, which may be a while after
            // it was opened.
            m_streaming = true;
            emit streamStarted();
        }
        // Kept at the capture rate; the decoder hears a 16 kHz copy.
        m_kept += captured;
        if (m_kept.size() > kCaptureRate * kMaxKeptSeconds) {
            const int drop = int(m_kept.size()) - kCaptureRate * kMaxKeptSeconds / 2;
            m_kept.remove(0, drop);
            m_keptBase += drop;
        }
        QVector<float> in(captured.size());
        for (int i = 0; i < captured.size(); ++i)
            in[i] = captured[i] / 32768.0f;
        QVector<float> out(int(captured.size() * double(kDecoderRate) / kCaptureRate) + 64);
        SRC_DATA data{};
        data.data_in = in.constData();
        data.input_frames = long(in.size());
        data.data_out = out.data();
        data.output_frames = long(out.size());
        data.src_ratio = double(kDecoderRate) / kCaptureRate;
        if (!m_src || m_resampler->src_process(m_src, &data) != 0)
            return;
        QVector<int16_t> samples(int(data.output_frames_gen));
        for (int i = 0; i < samples.size(); ++i)
            samples[i] = int16_t(qBound(-32768.0f, out[i] * 32768.0f, 32767.0f));
        QMetaObject::invokeMethod(m_decoder, [d = m_decoder, samples] { d->feed(samples); });
    }

    void onResult(bool recognized, const QString& text, qint64 from, qint64 to)
    {
        PcmBuffer audio;
        audio.sampleRate = kCaptureRate;
        audio.channels = 1;
        const qint64 a = from * kCaptureRate / kDecoderRate - m_keptBase;
        const qint64 b = to * kCaptureRate / kDecoderRate - m_keptBase;
        const qint64 first = qBound<qint64>(0, a, m_kept.size());
        const qint64 last = qBound<qint64>(first, b, m_kept.size());
        audio.samples = m_kept.mid(first, last - first);
        m_kept.remove(0, last);
        m_keptBase += last;
        emit soundEnded();
        if (recognized)
            emit this->recognized(text, audio);
        else
            emit falseRecognized(text, audio);
    }

    QThread m_thread;
    Decoder* m_decoder = nullptr;
    std::unique_ptr<PcmInput> m_input;
    std::unique_ptr<Ticker> m_ticker;
    const SamplerateLibrary* m_resampler = nullptr;
    QString m_resamplerMissing;
    SRC_STATE* m_src = nullptr;
    QVector<int16_t> m_kept;
    qint64 m_keptBase = 0;
    QStringList m_phrases;
    bool m_listening = false, m_paused = false, m_streaming = false;
};

class PocketSphinxEngine : public SpeechEngine {
public:
    explicit PocketSphinxEngine(QString folder) : m_folder(folder.isEmpty() ? defaultModelFolder() : folder) {}
    QList<RecognizerInfo> recognizers() override
    {
        if (!modelPresent(m_folder))
            return {};
        return {{QStringLiteral("PocketSphinx US English"), QStringLiteral("5.0")}};
    }
    std::unique_ptr<SpeechRecognizer> create(int index) override
    {
        if (index != 0 || !modelPresent(m_folder))
            return nullptr;
        return std::make_unique<PocketSphinxRecognizer>(m_folder);
    }

private:
    QString m_folder;
};

std::unique_ptr<SpeechEngine>& engineSlot()
{
    static std::unique_ptr<SpeechEngine> engine;
    return engine;
}

} // namespace

SpeechEngine& speechEngine()
{
    auto& slot = engineSlot();
    if (!slot)
        slot = makePocketSphinxEngine();
    return *slot;
}

void setSpeechEngine(std::unique_ptr<SpeechEngine> engine)
{
    engineSlot() = std::move(engine);
}

std::unique_ptr<SpeechEngine> makePocketSphinxEngine(const QString& modelFolder)
{
    return std::make_unique<PocketSphinxEngine>(modelFolder);
}

QString decodeInOneCall(const QStringList& phrases, const QVector<int16_t>& samples16k)
{
    const QString folder = defaultModelFolder();
    if (!modelPresent(folder))
        return QString();
    Decoder decoder(folder);
    QStringList kept, notes;
    if (!decoder.load(phrases, &kept, &notes))
        return QString();
    QString heard;
    QObject::connect(&decoder, &Decoder::result, [&](bool recognized, const QString& text, qint64, qint64) {
        if (recognized)
            heard = text;
    });
    decoder.setListening(true);
    // In the pieces a device delivers, so that the end of speech is seen as it comes.
    for (qsizetype i = 0; i < samples16k.size() && heard.isEmpty(); i += 640)
        decoder.feed(samples16k.mid(i, 640));
    return heard;
}

// ---------------------------------------------------------------------------------------------

QString ipaToPhones(const QString& ipa)
{
    // Longest sounds first; marks of stress, length, syllables and word breaks carry no phone.
    static const std::pair<const char*, const char*> table[] = {
        {"aɪə", "AY ER"}, {"aɪ", "AY"}, {"aʊ", "AW"}, {"eɪ", "EY"}, {"oʊ", "OW"}, {"əʊ", "OW"},
        {"ɔɪ", "OY"}, {"tʃ", "CH"}, {"dʒ", "JH"}, {"ɪə", "IH R"}, {"eə", "EH R"}, {"ʊə", "UH R"},
        {"ɑː", "AA"}, {"ɔː", "AO"}, {"ɜː", "ER"}, {"iː", "IY"}, {"uː", "UW"},
        {"ɑ", "AA"}, {"ɒ", "AA"}, {"æ", "AE"}, {"ʌ", "AH"}, {"ə", "AH"}, {"ɐ", "AH"}, {"ɚ", "ER"},
        {"ɝ", "ER"}, {"ɛ", "EH"}, {"e", "EH"}, {"ɪ", "IH"}, {"ᵻ", "IH"}, {"i", "IY"}, {"ɔ", "AO"},
        {"o", "OW"}, {"ʊ", "UH"}, {"u", "UW"}, {"a", "AA"},
        {"b", "B"}, {"d", "D"}, {"ð", "DH"}, {"f", "F"}, {"ɡ", "G"}, {"g", "G"}, {"h", "HH"},
        {"k", "K"}, {"l", "L"}, {"ɫ", "L"}, {"m", "M"}, {"n", "N"}, {"ŋ", "NG"}, {"p", "P"},
        {"ɹ", "R"}, {"r", "R"}, {"ɾ", "T"}, {"s", "S"}, {"ʃ", "SH"}, {"t", "T"}, {"θ", "TH"},
        {"v", "V"}, {"w", "W"}, {"j", "Y"}, {"z", "Z"}, {"ʒ", "ZH"}, {"x", "K"},
    };
    static const QString silent = QStringLiteral("ˈˌːˑ_-ʔ.\u0329\u032F\u0361 \t\n");
    QStringList phones;
    int i = 0;
    while (i < ipa.size()) {
        if (silent.contains(ipa.at(i))) {
            ++i;
            continue;
        }
        bool found = false;
        for (const auto& [sound, phone] : table) {
            const QString s = QString::fromUtf8(sound);
            if (QStringView(ipa).mid(i).startsWith(s)) {
                phones << QString::fromLatin1(phone);
                i += int(s.size());
                found = true;
                break;
            }
        }
        if (!found)
            return QString();
    }
    return phones.join(QLatin1Char(' '));
}

QString phonesForWord(const QString& word)
{
    QMutexLocker lock(&espeakLock());
    if (!espeakStarted() || espeak().espeak_SetVoiceByName("en-us") != EE_OK)
        return QString();
    const QByteArray text = word.toUtf8();
    const void* ptr = text.constData();
    QString ipa;
    while (ptr) {
        const char* part = espeak().espeak_TextToPhonemes(&ptr, espeakCHARS_UTF8, 0x02); // IPA
        if (!part)
            break;
        ipa += QString::fromUtf8(part);
    }
    return ipaToPhones(ipa);
}

} // namespace Audio

#include "PocketSphinxEngine.moc"
