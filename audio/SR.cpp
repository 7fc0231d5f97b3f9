/*
 * Chooses and builds a speech recogniser, gives it phrases, and turns its signals into right or
 * wrong answers for the owner. Init and Init2 pass the phrases through a grammar file on disk,
 * while InitializeSpeech, InitializeSpeech1 and the RebuildGrammar calls load them straight into
 * the recogniser. In these set-up paths the order is to create the recogniser, load phrases, start
 * listening, then start capture. From then on the RC_ handlers do the work: each logs its event, a
 * partial result is remembered in LastHypothesis, and a finished phrase is compared with the
 * sentence in programState(). A rejected phrase may still be sent through the recognition path
 * when the last partial result matched.
 */
#include "audio/SR.h"
#include "platform/SafeSave.h"

#include "audio/AudioBackend.h"
#include "audio/AudioHelpers.h"
#include "audio/GrammarFile.h"
#include "audio/WavFile.h"
#include "core/Options.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "platform/SharedFolder.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <QVersionNumber>
#include <cmath>

namespace {

constexpr int kEventLogLines = 1000;

// Callers append a file name directly, so the result has to end in a separator. The fallback adds
// one, giving for example /tmp/temp1.xml; a configured TempFolder is used exactly as it stands.
QString tempFolder()
{
    QString folder = programState().TempFolder;
    if (folder.isEmpty())
        folder = QDir::tempPath() + QLatin1Char('/');
    return folder;
}

QString boolText(bool b) { return b ? QStringLiteral("True") : QStringLiteral("False"); }

/// A window with the live input level, in place of the recogniser's own microphone set-up.
class MicLevelDialog : public QDialog {
public:
    explicit MicLevelDialog(QWidget* owner) : QDialog(owner)
    {
        setWindowTitle(QStringLiteral("My App's Additional Training"));
        auto* layout = new QVBoxLayout(this);
        auto* label = new QLabel(QStringLiteral("Speak into the microphone: the bar shows the level it hears."), this);
        label->setWordWrap(true);
        m_level = new QProgressBar(this);
        m_level->setRange(0, 100);
        m_level->setTextVisible(false);
        auto* close = new QPushButton(QStringLiteral("Close"), this);
        connect(close, &QPushButton::clicked, this, &QDialog::accept);
        layout->addWidget(label);
        layout->addWidget(m_level);
        layout->addWidget(close);
        m_input = Audio::audioBackend().createInput();
        // A missing input and one that fails to start both end here: the label shows the reason,
        // no ticker is created, and the reset pointer tells the destructor there is nothing to
        // stop.
        if (!m_input || !m_input->start(44100, 1)) {
            const QString why = m_input ? m_input->error() : QString();
            label->setText(why.isEmpty() ? QStringLiteral("No microphone was found.") : why);
            m_input.reset();
            return;
        }
        m_ticker = Audio::audioBackend().createTicker();
        // Each tick takes the samples captured since the last one and shows their loudest value,
        // so the bar drops to 0 when nothing new has arrived.
        connect(m_ticker.get(), &Audio::Ticker::timeout, this, [this] {
            const QVector<int16_t> s = m_input->takeCaptured();
            int peak = 0;
            for (int16_t v : s)
                peak = std::max(peak, std::abs(int(v)));
            // Scales the 16-bit peak to the bar's range: 16384 gives 50, 32767 gives 99, and only
            // -32768 reaches 100. The product stays below 3.3 million, well within an int.
            m_level->setValue(peak * 100 / 32768);
        });
        m_ticker->start(50);
    }
    ~MicLevelDialog() override
    {
        if (m_input)
            m_input->stop();
    }

private:
    QProgressBar* m_level = nullptr;
    std::unique_ptr<Audio::PcmInput> m_input;
    // Declared after m_input so that it is destroyed first; the tick handler reads m_input and
    // must not outlive it.
    std::unique_ptr<Audio::Ticker> m_ticker;
};

// Outside DebugMode the text is dropped, so a caller that has to react to a failure needs its own
// return value.
void debugMessage(const QString& text)
{
    if (programState().DebugMode)
        Services::hooks().showMessageForm(text, 1, false, 0, QString());
}

} // namespace

namespace Module1 {

void CheckSpeechEngine()
{
    // Asked once per run: every speaking window calls Init, and asking each time would never end.
    static bool told = false;
    if (told || !Audio::speechEngine().recognizers().isEmpty())
        return;
    // Set before the message is shown, so a call made while the message is open does not show it
    // again.
    told = true;
    Services::hooks().showMessageForm(
        QStringLiteral("Speech Engin Not Found. Speech recognition needs the package %1; please ask "
                       "your administrator to install it.")
            .arg(QLatin1String(Audio::kSpeechModelPackage)),
        1, false, 0, QString());
}

} // namespace Module1

SR::SR(QObject* parent) : QObject(parent) {}

SR::~SR()
{
    StopSR();
}

namespace {
/// A recording with `SilentTime` ms of silence (44.1 kHz 16-bit mono) before and after its data; an
/// empty array for what holds no WAV header.
QByteArray withSilence(const QByteArray& all, int32_t SilentTime)
{
    if (all.size() < 44)
        return QByteArray();
    // Length in bytes of one stretch of silence, at 44.1 samples per millisecond and two bytes
    // each. For 500 ms that is 44100 - 1 + 1 = 44100 bytes, or 22050 samples.
    const int64_t silence = std::llround(std::nearbyint(SilentTime * 44.1 * 2 - 1)) + 1;
    QByteArray out = all.left(44);
    out += QByteArray(silence, '\0');
    out += all.mid(44);
    out += QByteArray(silence, '\0');
    // The two sizes in the header must follow the new length. With 1000 bytes of data and 500 ms
    // of padding the array has 44 + 44100 + 1000 + 44100 = 89244 bytes, so offset 4 gets 89236 and
    // offset 40 gets 89200.
    Audio::writeLe32(out, 4, uint32_t(out.size() - 8));
    Audio::writeLe32(out, 40, uint32_t(out.size() - 44));
    return out;
}
} // namespace

// The padded recording is built in memory and then replaces the source file. An unreadable or too
// short file returns false without a message; only a failed write is reported through
// debugMessage.
bool SR::AddSilentSoundFile(const QString& SrcFile, int32_t SilentTime)
{
    QByteArray all;
    if (!Platform::readPlainFile(SrcFile, &all))
        return false;
    const QByteArray out = withSilence(all, SilentTime);
    if (out.isEmpty())
        return false;
    QString why;
    if (!Platform::writeFileAtomically(SrcFile, out, &why)) {
        debugMessage(QStringLiteral("The recording \"%1\" could not be written: %2").arg(SrcFile, why));
        return false;
    }
    return true;
}

void SR::setFreeDictation(bool value)
{
    // Without a recogniser the choice is only stored, and Init applies it once the phrases are
    // loaded.
    m_freeDictation = value;
    if (!m_rc)
        return;
    if (value)
        m_rc->setDictation(true);
    else {
        m_rc->setDictation(false);
        m_rc->setListening(true);
    }
}

void SR::setDisableMic(bool value)
{
    m_disableMic = value;
    if (m_rc)
        m_rc->setListening(!value);
}

void SR::FillSREngineListBox(QStringList& list, QStringList& VersionList)
{
    Lock::GetOptionValue(QStringLiteral("SpeechVersion"));
    for (const Audio::RecognizerInfo& r : Audio::speechEngine().recognizers()) {
        // Skipped entries leave no gap, so a position in these lists can differ from the index
        // that createRecognizer expects. The two lists grow together, one entry each.
        if (r.description.isEmpty() || r.version.isEmpty())
            continue;
        list << r.description;
        VersionList << r.version;
    }
}

void SR::DisplayMicWizard(QWidget* owner, const QString& UIType)
{
    if (UIType == QLatin1String("MicTraining")) {
        // The dialog lives only for this block, so the microphone is released as soon as the user
        // closes it.
        MicLevelDialog dialog(owner);
        dialog.exec();
        return;
    }
    QMessageBox::information(owner, QString(), QStringLiteral("UI Not Supported"));
}

// Counts spaces and adds one, so the text should be trimmed and single-spaced: "good morning"
// gives 2, two spaces between the words give 3, and an empty text gives 1.
int16_t SR::getWordCount(const QString& aWord)
{
    return int16_t(aWord.count(QLatin1Char(' ')) + 1);
}

// The list is taken by reference because building the grammar may rewrite it; pass a copy if the
// original matters. The result is 0 whether or not the write succeeded.
int16_t SR::makeGrammarFile(QString& list)
{
    const QByteArray bytes = Audio::grammarFileBytes(list, programState().EditionNumber);
    QString why;
    if (!Platform::writeFileAtomically(tempFolder() + QStringLiteral("temp1.xml"), bytes, &why))
        debugMessage(QStringLiteral("Make Grammar File") + why);
    return 0;
}

void SR::Pause()
{
    if (m_rc)
        m_rc->pause();
}

void SR::resumes()
{
    if (m_rc)
        m_rc->resume();
}

void SR::StartSR()
{
    // Starting listens: a mute set before is over (the owner mutes again after Init if it must).
    m_listening = true;
    m_disableMic = false;
    if (m_rc)
        m_rc->setListening(true);
}

// Keeps the recogniser and its phrases, so StartSR can listen again. Clearing m_speechInitialised
// lets the next InitializeSpeech call build a new one.
void SR::StopSR()
{
    if (m_rc)
        m_rc->setListening(false);
    m_listening = false;
    m_speechInitialised = false;
}

bool SR::createRecognizer(int index)
{
    // The old recogniser goes before the new one is made, and its signal connections go with it,
    // so no late event from it reaches the handlers. After any failure m_rc is null.
    m_rc.reset();
    if (index < 0)
        return false;
    m_rc = Audio::speechEngine().create(index);
    if (!m_rc)
        return false;
    Audio::SpeechRecognizer* rc = m_rc.get();
    connect(rc, &Audio::SpeechRecognizer::streamStarted, this, &SR::RC_StartStream);
    connect(rc, &Audio::SpeechRecognizer::streamEnded, this, &SR::RC_EndStream);
    connect(rc, &Audio::SpeechRecognizer::soundStarted, this, &SR::RC_SoundStart);
    connect(rc, &Audio::SpeechRecognizer::soundEnded, this, &SR::RC_SoundEnd);
    connect(rc, &Audio::SpeechRecognizer::phraseStarted, this, &SR::RC_PhraseStart);
    connect(rc, &Audio::SpeechRecognizer::hypothesis, this, &SR::RC_Hypothesis);
    connect(rc, &Audio::SpeechRecognizer::recognized, this,
            [this](const QString& text, const Audio::PcmBuffer& audio) { RC_Recognition(text, audio, 0); });
    connect(rc, &Audio::SpeechRecognizer::falseRecognized, this, &SR::RC_FalseRecognition);
    connect(rc, &Audio::SpeechRecognizer::note, this,
            [this](const QString& text) { AppendEventLog(QStringLiteral("EnginePrivate"), QStringLiteral(" [") + text + u']'); });
    return true;
}

// Returns true only if a listed recogniser was chosen, created and began capturing. On false there
// may still be a usable recogniser in m_rc, since a failed choice or capture does not remove it.
bool SR::Init(const QString& RecognizerName)
{
    bool result = true;
    m_streamDepth = 0;
    m_listening = false;
    m_grammarLoaded = false;
    Module1::CheckSpeechEngine();

    const QList<Audio::RecognizerInfo> recognizers = Audio::speechEngine().recognizers();
    int chosen = -1;
    if (programState().SpeechAvailable) {
        // The name is looked for in order: the argument, then the SRVersion option, then a
        // built-in default.
        QString wanted = RecognizerName;
        if (wanted.isEmpty())
            wanted = Lock::GetOptionValue(QStringLiteral("SRVersion"));
        if (wanted.isEmpty())
            wanted = QStringLiteral("Microsoft English (U.S.) v6.1 Recognizer");
        for (int i = 0; i < recognizers.size(); ++i) {
            if (recognizers[i].description.isEmpty())
                continue;
            // Set before the comparison, so without a match the last described entry wins. With A,
            // B and C installed, asking for B gives index 1 and asking for X gives index 2.
            chosen = i;
            if (recognizers[i].description == wanted)
                break;
        }
    } else {
        Lock::GetOptionValue(QStringLiteral("SpeechVersion"));
        QString highest = QStringLiteral("0.0");
        for (int i = 0; i < recognizers.size(); ++i) {
            const Audio::RecognizerInfo& r = recognizers[i];
            if (r.description.isEmpty() || r.version.isEmpty())
                continue;
            // Versions are compared number by number, not as text, so 10.0 ranks above 6.1.
            if (QVersionNumber::fromString(highest) < QVersionNumber::fromString(r.version)) {
                highest = r.version;
                chosen = i;
            }
            // Reaching 6.1 ends the search but does not itself select that entry. The order 5.1,
            // 6.1, 8.0 picks 6.1, while 8.0, 6.1 keeps 8.0.
            if (r.version == QLatin1String("6.1"))
                break;
        }
    }
    if (chosen < 0)
        result = false;
    // With nothing chosen index 0 is still tried, though the result stays false even if that
    // works.
    if (!createRecognizer(chosen < 0 ? 0 : chosen)) {
        m_rc.reset();
        debugMessage(QStringLiteral("Error loading SAPI objects! Please make sure SAPI5.1 is correctly installed."));
        return false;
    }
    // Loading the grammar ends with listening switched off, so StartSR has to come after it.
    LoadCommandGrammarFile();
    if (m_freeDictation)
        m_rc->setDictation(true);
    StartSR();
    if (!m_rc->startCapture())
        result = false;
    return result;
}

// Takes the highest version whatever its name, with no stop at 6.1. It does not apply free
// dictation, and it reports a missing engine on every call rather than once per run.
void SR::Init2()
{
    const QList<Audio::RecognizerInfo> recognizers = Audio::speechEngine().recognizers();
    int chosen = -1;
    QString highest = QStringLiteral("0.0");
    for (int i = 0; i < recognizers.size(); ++i) {
        if (recognizers[i].description.isEmpty() || recognizers[i].version.isEmpty())
            continue;
        if (QVersionNumber::fromString(highest) < QVersionNumber::fromString(recognizers[i].version)) {
            highest = recognizers[i].version;
            chosen = i;
        }
    }
    if (chosen < 0)
        Services::hooks().showMessageForm(QStringLiteral("Speech Engin Not Found, Please Install it and try again."),
                                          1, false, 0, QString());
    m_streamDepth = 0;
    m_listening = false;
    m_grammarLoaded = false;
    if (!createRecognizer(chosen < 0 ? 0 : chosen))
        return;
    LoadCommandGrammarFile();
    StartSR();
    m_rc->startCapture();
}

// Needs a recogniser in m_rc; both callers return early when creating one fails. The phrases are
// written to temp1.xml and read back, so what gets loaded is what the file holds.
void SR::LoadCommandGrammarFile()
{
    if (SRWordCommands.isEmpty())
        makeGrammarFile(programState().SentenceToSay);
    else {
        // A copy keeps the owner's SRWordCommands as it was; the branch above lets the shared
        // SentenceToSay be rewritten.
        QString copy = SRWordCommands;
        makeGrammarFile(copy);
    }
    std::optional<QStringList> rules;
    if (QByteArray grammar; Platform::readPlainFile(tempFolder() + QStringLiteral("temp1.xml"), &grammar))
        rules = Audio::readGrammarFile(grammar);
    // An unreadable or rejected grammar leaves the recogniser with no phrases and m_grammarLoaded
    // false, as the callers set it.
    if (!rules) {
        m_rc->loadPhrases({});
        AppendEventLog(QStringLiteral("EnginePrivate"), QStringLiteral(" [Grammar file not loaded]"));
        return;
    }
    m_rc->loadPhrases(*rules);
    m_rc->setListening(false);
    m_grammarLoaded = true;
}

// Measures the common beginning as a percentage of Phrase1, ignoring case. "Hello" against "Help
// me" shares 3 of 5 letters and gives 60. The order of arguments matters: "he" against "hello"
// gives 100, the reverse 40. Text that differs at the first letter gives 0 however alike the rest
// is.
uint8_t SR::ComparetworecognizedString(const QString& Phrase1, const QString& Phrase2)
{
    // Also keeps the division below from having a zero divisor.
    if (Phrase1.isEmpty())
        return 0;
    const QString a = Phrase1.toUpper(), b = Phrase2.toUpper();
    int same = 0;
    while (same < a.size() && same < b.size() && a.at(same) == b.at(same))
        ++same;
    return uint8_t(std::nearbyint(double(same) / a.size() * 100));
}

// A blank phrase falls back to the current sentence. A prefix goes before each item separately, so
// with "say" the item "yes" has to be spoken as "say yes".
void SR::listItems(const QString& aPhrase, const QString& prefix)
{
    QString text = aPhrase.trimmed();
    if (text.isEmpty())
        text = programState().SentenceToSay.trimmed();
    QStringList items = Audio::splitPhraseList(text);
    if (!prefix.isEmpty())
        for (QString& item : items)
            item = prefix + u' ' + item;
    if (m_rc)
        m_rc->loadPhrases(items);
}

void SR::InitializeSpeech(const QString& aPhrase)
{
    // A repeated call does nothing, even with another phrase; use RebuildGrammar to change
    // phrases, or StopSR first to start afresh.
    if (m_speechInitialised)
        return;
    if (!createRecognizer(0))
        return;
    m_preCommand.clear();
    RebuildGrammar(aPhrase);
    StartSR();
    m_rc->startCapture();
    m_speechInitialised = true;
}

void SR::InitializeSpeech1(const QString& aPhrase)
{
    if (m_speechInitialised)
        return;
    if (!createRecognizer(0))
        return;
    // Copied before the grammar is built and kept for later RebuildGrammar calls, so a change to
    // PreCommandString has no effect until the next initialisation.
    m_preCommand = PreCommandString;
    RebuildGrammar(aPhrase);
    StartSR();
    m_rc->startCapture();
    m_speechInitialised = true;
}

void SR::RebuildGrammar(const QString& aPhrase)
{
    listItems(aPhrase, m_preCommand);
}

void SR::RebuildGrammar2(const QString& aPhrase)
{
    listItems(aPhrase, m_preCommand);
}

void SR::applyMic()
{
    if (m_rc)
        m_rc->setListening(m_listening && !m_disableMic);
}

void SR::AppendEventLog(const QString& EventName, const QString& Details)
{
    EventTextfiled += QString(4 * m_streamDepth, u' ') + EventName + Details + QStringLiteral("\r\n");
    // Only the newest lines are kept: a session may run for hours.
    qsizetype lines = EventTextfiled.count(QStringLiteral("\r\n"));
    if (lines > kEventLogLines) {
        qsizetype cut = 0;
        // Each pass moves the cut past one more line end, the 2 being the length of "\r\n". With
        // 1001 lines it runs once and drops the oldest line.
        while (lines-- > kEventLogLines)
            cut = EventTextfiled.indexOf(QStringLiteral("\r\n"), cut) + 2;
        EventTextfiled.remove(0, cut);
    }
}

void SR::RC_StartStream()
{
    // The depth indents the log by four spaces a level: stream events at the margin, sound events
    // at 4, phrase events within a sound at 8. Each handler sets it outright rather than counting,
    // so a missed end event cannot shift later lines for good.
    m_streamDepth = 0;
    AppendEventLog(QStringLiteral("StartStream"), QString());
    m_streamDepth = 1;
}

void SR::RC_EndStream(bool released)
{
    m_streamDepth = 0;
    AppendEventLog(QStringLiteral("EndStream"), QStringLiteral(" [Stream Released=") + boolText(released) + u']');
}

void SR::RC_SoundStart()
{
    m_streamDepth = 1;
    AppendEventLog(QStringLiteral("SoundStart"), QString());
    m_streamDepth = 2;
}

void SR::RC_SoundEnd()
{
    m_streamDepth = 1;
    AppendEventLog(QStringLiteral("SoundEnd"), QString());
}

void SR::RC_PhraseStart()
{
    AppendEventLog(QStringLiteral("PhraseStart"), QString());
}

void SR::RC_Hypothesis(const QString& text, qint64 audioMs)
{
    AppendEventLog(QStringLiteral("Hypothesis"), QStringLiteral(" [Text=") + text + u']');
    // RC_FalseRecognition compares this with the expected sentence when a phrase is rejected.
    LastHypothesis = text;
    // Milliseconds become 100-nanosecond units: 250 ms is sent as 2500000.
    emit Hypothesis(text, audioMs * 10000);
}

void SR::writeRetainedAudio(const Audio::PcmBuffer& audio)
{
    if (RecordedWaveFileName.isEmpty())
        return;
    // Made whole in memory and saved once: a failure never leaves half a file in the old one's place,
    // and nothing is written through a link another user made at its name (the learner's folder).
    Audio::PcmBuffer pcm = audio;
    // A buffer without a format gets 44.1 kHz mono, so the WAV header still describes a valid one.
    if (pcm.sampleRate == 0) {
        pcm.sampleRate = 44100;
        pcm.channels = 1;
    }
    QByteArray bytes = Audio::wavFileBytes(pcm);
    if (AddSilentToRecognizedSpeech)
        bytes = withSilence(bytes, 500);
    QString why;
    if (!Platform::writeFileAtomically(RecordedWaveFileName, bytes, &why))
        debugMessage(QStringLiteral("The recording \"%1\" could not be written: %2").arg(RecordedWaveFileName, why));
}

void SR::RC_Recognition(const QString& text, const Audio::PcmBuffer& audio, int recognitionType)
{
    AppendEventLog(QStringLiteral("Recognition"),
                   QStringLiteral(" [Text=%1, RecoType=%2]").arg(text).arg(recognitionType));
    // The result fields and the sound file are ready before any signal goes out, so a connected
    // slot can read the text or play the recording at once.
    ResultText = Phrasereco = text;
    if (SaveAudioFile)
        writeRetainedAudio(audio);
    // In command mode whatever phrase the recogniser accepted counts, with no comparison against
    // the sentence.
    if (VoiceCommand) {
        emit PhraseRecognized(Phrasereco);
        return;
    }
    QString expected = programState().SentenceToSay;
    QString heard = Phrasereco;
    Module1::CleanTextForSpeech2(expected);
    Module1::CleanTextForSpeech2(heard);
    expected = expected.trimmed().toUpper();
    heard = heard.trimmed().toUpper();
    // An empty text would be "found" in any sentence; nothing heard is never right.
    if (!heard.isEmpty() && expected.contains(heard)) {
        // The local copy stays unchanged if a slot sets off another recognition. NewPhrase is
        // assigned after the slots return, so they still see the previous phrase there, and the
        // object must outlive them.
        const QString phrase = Phrasereco;
        emit PhraseRecognized(phrase);
        NewPhrase = phrase;
    } else {
        emit PhraseFalseRecognized(Phrasereco);
    }
}

void SR::RC_FalseRecognition(const QString& text, const Audio::PcmBuffer& audio)
{
    AppendEventLog(QStringLiteral("FalseRecognition"), QStringLiteral(" [Text=") + text + u']');
    const int edition = programState().EditionNumber;
    // RecognitionPercent acts only as a switch here: 1 and 99 do the same, while 0 and 100 do not
    // enable the rescue.
    if (JustRolePlay || (RecognitionPercent >= 1 && RecognitionPercent <= 99) || edition == 22) {
        QString expected = programState().SentenceToSay;
        QString last = LastHypothesis;
        Module1::CleanTextForSpeech(expected);
        Module1::CleanTextForSpeech(last);
        // Edition 22 passes without comparing; otherwise the last partial result must equal the
        // sentence. RC_Recognition then makes its own check of the text unless VoiceCommand is
        // set, so the phrase may still be reported as wrong.
        if (edition == 22 || expected.trimmed().toUpper() == last.trimmed().toUpper()) {
            RC_Recognition(text, audio, 0);
            return;
        }
    }
    emit PhraseFalseRecognized(text);
}
