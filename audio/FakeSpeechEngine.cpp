/*
 * Plays a recogniser by script: create() makes sessions, and a session's hear() turns one text
 * into the run of signals from sound start to recognition or rejection. It emits nothing unless
 * capture is running, listening is on and the session is not paused.
 */
#include "audio/FakeSpeechEngine.h"

#include <cmath>

namespace Audio {

bool FakeSpeechRecognizer::loadPhrases(const QStringList& phrases)
{
    m_phrases.clear();
    for (const QString& p : phrases)
        if (!p.trimmed().isEmpty())
            m_phrases << p;
    return !m_phrases.isEmpty();
}

bool FakeSpeechRecognizer::startCapture()
{
    m_capturing = !inputDeviceMissing;
    if (m_capturing)
        emit streamStarted();
    return m_capturing;
}

void FakeSpeechRecognizer::hear(const QString& text, PcmBuffer audio)
{
    if (!m_capturing || !m_listening || m_paused)
        return;
    if (audio.samples.isEmpty()) {
        audio.sampleRate = 44100;
        audio.channels = 1;
        audio.samples.resize(4410);
        for (int i = 0; i < audio.samples.size(); ++i)
            audio.samples[i] = int16_t(8000 * std::sin(i * 0.06));
    }
    emit soundStarted();
    emit phraseStarted();
    const QStringList words = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // The full text is left for the final result: "open the door" gives "open" at 300 ms and "open
    // the" at 600.
    for (int n = 1; n < words.size(); ++n)
        emit hypothesis(words.mid(0, n).join(QLatin1Char(' ')), 300 * n);
    emit soundEnded();
    // Phrases are compared exactly, spaces and case included; an empty text is a false recognition
    // even in dictation.
    if (!text.isEmpty() && (m_dictation || m_phrases.contains(text)))
        emit recognized(text, audio);
    else
        emit falseRecognized(text, audio);
}

std::unique_ptr<SpeechRecognizer> FakeSpeechEngine::create(int index)
{
    if (index < 0 || index >= m_recognizers.size())
        return nullptr;
    created << index;
    auto session = std::make_unique<FakeSpeechRecognizer>();
    session->inputDeviceMissing = inputDeviceMissing;
    m_last = session.get();
    return session;
}

} // namespace Audio
