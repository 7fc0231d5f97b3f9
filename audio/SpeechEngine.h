#pragma once
// The speech recogniser behind the speech class: an engine lists its recognisers and makes one
// listening session per recogniser. The program uses PocketSphinx with the US English model that
// Debian installs; tests install FakeSpeechEngine and script what it hears.
//
// A session hears only the phrases it was given. A final recognition is always one whole phrase, in
// the phrase's own words; speech that matches no phrase, stops inside one or is rejected as too unlike
// the phrase comes as a false recognition (with what was heard so far). Partial results come as
// hypotheses while the learner speaks. Captured sound is kept at 44.1 kHz, 16-bit mono, and each
// result carries the sound of its utterance.
#include "audio/Pcm.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

namespace Audio {

class SpeechRecognizer : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    /// Replaces the phrases heard. A phrase none of whose words can be pronounced is dropped (and
    /// noted). False when no phrase is left: every utterance is then a false recognition.
    virtual bool loadPhrases(const QStringList& phrases) = 0;
    /// The phrases as loaded (dropped ones left out).
    virtual QStringList phrases() const = 0;
    /// Command phrases active (listening) or not; while inactive, speech is ignored.
    virtual void setListening(bool on) = 0;
    /// Free dictation (the n-gram model) in addition to the phrases.
    virtual void setDictation(bool on) = 0;
    /// Opens the input device; false when there is none.
    virtual bool startCapture() = 0;
    virtual void pause() = 0;
    virtual void resume() = 0;

signals:
    void streamStarted();
    void soundStarted();
    void phraseStarted();
    void soundEnded();
    void streamEnded(bool released);
    /// A partial result; audioMs is the length of the utterance so far.
    void hypothesis(const QString& text, qint64 audioMs);
    /// One whole phrase; audio is the utterance at 44.1 kHz mono.
    void recognized(const QString& text, const Audio::PcmBuffer& audio);
    void falseRecognized(const QString& text, const Audio::PcmBuffer& audio);
    /// Something worth a line in the log (dropped phrases, device trouble).
    void note(const QString& text);
};

struct RecognizerInfo {
    QString description;
    QString version;
};

class SpeechEngine {
public:
    virtual ~SpeechEngine() = default;
    /// The installed recognisers in the engine's order (empty without a model).
    virtual QList<RecognizerInfo> recognizers() = 0;
    /// A new session of recogniser `index`; nullptr when it cannot be made.
    virtual std::unique_ptr<SpeechRecognizer> create(int index) = 0;
};

/// The engine in use (PocketSphinx unless a test installed another).
SpeechEngine& speechEngine();
/// Installs an engine; nullptr brings back PocketSphinx.
void setSpeechEngine(std::unique_ptr<SpeechEngine> engine);

/// The PocketSphinx engine on the acoustic model, dictionary and language model in modelFolder
/// (empty: Debian's "/usr/share/pocketsphinx/model/en-us").
std::unique_ptr<SpeechEngine> makePocketSphinxEngine(const QString& modelFolder = QString());

/// Decodes a whole 16 kHz utterance (with silence after it) in one call on this thread with the
/// PocketSphinx recogniser; the phrase recognised, or an empty text.
QString decodeInOneCall(const QStringList& phrases, const QVector<int16_t>& samples16k);

/// The Debian package that holds the model (named in messages).
inline constexpr const char* kSpeechModelPackage = "pocketsphinx-en-us";

/// Phones of the recogniser's phone set for a word outside the dictionary, from eSpeak NG's US
/// English pronunciation; empty when a sound has no phone of the set.
QString phonesForWord(const QString& word);
/// Turns eSpeak NG's IPA text into phones of the recogniser's phone set; empty when any sound has
/// no phone there.
QString ipaToPhones(const QString& ipa);

} // namespace Audio
