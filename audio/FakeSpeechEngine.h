#pragma once
// A speech engine for tests: its sessions hear only what the test makes them hear.
#include "audio/SpeechEngine.h"

#include <QList>
#include <QPointer>

namespace Audio {

class FakeSpeechRecognizer : public SpeechRecognizer {
    Q_OBJECT
public:
    bool loadPhrases(const QStringList& phrases) override;
    QStringList phrases() const override { return m_phrases; }
    void setListening(bool on) override { m_listening = on; }
    void setDictation(bool on) override { m_dictation = on; }
    bool startCapture() override;
    void pause() override { m_paused = true; }
    void resume() override { m_paused = false; }

    bool listening() const { return m_listening; }
    bool dictation() const { return m_dictation; }
    bool capturing() const { return m_capturing; }

    /// A whole utterance as a recogniser decides it: nothing while muted; hypotheses for its leading
    /// words; a recognition when the text is one of the phrases (or any text in dictation), else a
    /// false recognition. audio is the utterance's sound (a short tone when empty).
    void hear(const QString& text, PcmBuffer audio = PcmBuffer());

    /// Each event on its own, as scripted.
    void emitHypothesis(const QString& text, qint64 audioMs = 500) { emit hypothesis(text, audioMs); }
    void emitRecognized(const QString& text, const PcmBuffer& audio = PcmBuffer()) { emit recognized(text, audio); }
    void emitFalse(const QString& text, const PcmBuffer& audio = PcmBuffer()) { emit falseRecognized(text, audio); }

    bool inputDeviceMissing = false;

private:
    QStringList m_phrases;
    bool m_listening = false, m_dictation = false, m_capturing = false, m_paused = false;
};

class FakeSpeechEngine : public SpeechEngine {
public:
    QList<RecognizerInfo> recognizers() override { return m_recognizers; }
    std::unique_ptr<SpeechRecognizer> create(int index) override;

    /// Set before sessions are made.
    QList<RecognizerInfo> m_recognizers{{QStringLiteral("Fake English recognizer"), QStringLiteral("1.0")}};
    bool inputDeviceMissing = false;

    /// The newest session still alive (nullptr when none).
    FakeSpeechRecognizer* last() const { return m_last.data(); }
    /// How many sessions were made, and with which recogniser index.
    QList<int> created;

private:
    QPointer<FakeSpeechRecognizer> m_last;
};

} // namespace Audio
