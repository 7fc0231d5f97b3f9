#pragma once
// The speech class: each speaking window holds one, hands it the phrases it may hear, and learns
// whether the learner said the expected sentence (or one phrase of a list). It keeps the sound of
// each recognised phrase as a WAV file, reports partial results, rescues near misses in the easy
// role-play level and logs every event of the recogniser.
#include "audio/SpeechEngine.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>

class QWidget;

namespace Module1 {
/// Without an installed speech model says so once per run (naming the package to install); runs
/// nothing and never ends the program.
void CheckSpeechEngine();
} // namespace Module1

class SR : public QObject {
    Q_OBJECT
public:
    explicit SR(QObject* parent = nullptr);
    ~SR() override;

    // Public variables, as the owners use them.
    QString EventTextfiled;
    QString ResultText;
    QString Phrasereco;
    bool SaveAudioFile = false;
    QString RecordedWaveFileName;
    QString NewPhrase;
    bool AddSilentToRecognizedSpeech = false;
    uint8_t RecognitionPercent = 0;
    bool VoiceCommand = false;
    QString PreCommandString;
    bool JustRolePlay = false;
    QString SRWordCommands;

    /// Pads a canonical 44-byte-header WAV file with SilentTime ms of 44.1 kHz 16-bit mono silence
    /// at both ends.
    /// False (told in DebugMode) when the file could not be padded; it is then left as it was.
    bool AddSilentSoundFile(const QString& SrcFile, int32_t SilentTime);

    bool Enabled() const { return m_enabled; }
    void setEnabled(bool value) { m_enabled = value; }
    bool FreeDictation() const { return m_freeDictation; }
    void setFreeDictation(bool value);
    bool DisableMic() const { return m_disableMic; }
    void setDisableMic(bool New_DisableMic);

    /// Appends the descriptions of the installed recognisers to list and their versions to VersionList.
    void FillSREngineListBox(QStringList& list, QStringList& VersionList);
    /// "MicTraining": the live input-level dialog; any other type: "UI Not Supported".
    void DisplayMicWizard(QWidget* owner, const QString& UIType);
    static int16_t getWordCount(const QString& aWord);
    /// Writes "temp1.xml" in the temporary folder; the list is trimmed and ends in "/" afterwards.
    int16_t makeGrammarFile(QString& list);
    void Pause();
    void resumes();
    /// Listens with every phrase of the grammar; ends a mute (DisableMic is False afterwards).
    void StartSR();
    /// Builds a recogniser with the phrases of SRWordCommands (or SentenceToSay) and listens, also
    /// when the microphone was muted before.
    bool Init(const QString& RecognizerName);
    void Init2();
    void StopSR();
    static uint8_t ComparetworecognizedString(const QString& Phrase1, const QString& Phrase2);
    void InitializeSpeech1(const QString& aPhrase);
    void InitializeSpeech(const QString& aPhrase);
    void RebuildGrammar(const QString& aPhrase);
    void RebuildGrammar2(const QString& aPhrase);

    /// The recognition session (nullptr before Init); tests drive a fake one through it.
    Audio::SpeechRecognizer* recognizer() const { return m_rc.get(); }
    bool grammarLoaded() const { return m_grammarLoaded; }

signals:
    void PhraseRecognized(const QString& Phrase);
    void PhraseFalseRecognized(const QString& Phrase);
    /// audioSizeTime: the utterance so far, in 100-nanosecond units.
    void Hypothesis(const QString& Phrase, qint64 audioSizeTime);

private:
    bool createRecognizer(int index);
    void LoadCommandGrammarFile();
    void AppendEventLog(const QString& EventName, const QString& Details);
    void listItems(const QString& aPhrase, const QString& prefix);
    void applyMic();
    void RC_StartStream();
    void RC_EndStream(bool released);
    void RC_SoundStart();
    void RC_SoundEnd();
    void RC_PhraseStart();
    void RC_Hypothesis(const QString& text, qint64 audioMs);
    void RC_Recognition(const QString& text, const Audio::PcmBuffer& audio, int recognitionType);
    void RC_FalseRecognition(const QString& text, const Audio::PcmBuffer& audio);
    void writeRetainedAudio(const Audio::PcmBuffer& audio);

    int m_streamDepth = 0;
    bool m_listening = false;
    bool m_grammarLoaded = false;
    bool m_disableMic = false, m_freeDictation = false, m_enabled = true;
    bool m_speechInitialised = false;
    QString m_preCommand;
    QString LastHypothesis;
    std::unique_ptr<Audio::SpeechRecognizer> m_rc;
};
