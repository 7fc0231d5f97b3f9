#pragma once
// The text-to-speech voice: the voices installed, a rate from -10 to 10, a volume from 0 to 100 and
// one of 36 output formats (rate, sample size and channels of what is played). The program speaks
// with eSpeak NG through the audio layer; tests install a fake that records what it was asked.
#include "audio/Pcm.h"

#include <QObject>
#include <QStringList>

#include <functional>
#include <memory>

namespace Audio {

/// Speak flags: return at once, cut off what is still being spoken, the text is XML mark-up.
enum SpeakFlag { SpeakAsync = 1, SpeakPurgeBeforeSpeak = 2, SpeakIsXml = 8 };

/// One of the 36 output formats, codes 4 ("SAFT8kHz8BitMono") to 39 ("SAFT48kHz16BitStereo").
struct SpeechFormat {
    QString name;
    int code = 0;
    int sampleRate = 0;
    int bits = 0;
    int channels = 0;
};
const QList<SpeechFormat>& speechFormats();
/// The format of a code; nullptr for a code outside 4..39.
const SpeechFormat* speechFormat(int code);
/// Words per minute of a rate from -10 to 10 (175 at 0, three times faster at 10), within eSpeak's limits.
int wordsPerMinute(int rate);

class TextToSpeech : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    /// Voice descriptions in the engine's order.
    virtual QStringList voices() = 0;
    /// False for an index outside the list.
    virtual bool setVoice(int index) = 0;
    virtual int voice() const = 0;
    virtual void setRate(int rate) = 0;
    virtual int rate() const = 0;
    virtual void setVolume(int volume) = 0;
    virtual int volume() const = 0;
    /// False (and the format unchanged) for an unknown code.
    virtual bool setFormat(int code) = 0;
    virtual int format() const = 0;
    /// Speaks with SpeakFlag flags; without SpeakAsync it returns when the speech has ended.
    virtual void speak(const QString& text, int flags) = 0;
    virtual void stop() = 0;
    virtual bool speaking() const = 0;

signals:
    void startStream();
    void endStream();
    /// A mouth shape (0 silence .. 21) as the speech reaches it.
    void viseme(int visemeId);
};

/// A new voice (nullptr when no text-to-speech engine can be started).
std::unique_ptr<TextToSpeech> createTextToSpeech();
/// Tests replace the maker; an empty function brings back eSpeak NG.
void setTextToSpeechMaker(std::function<std::unique_ptr<TextToSpeech>()> maker);

/// A voice for tests: nothing sounds; speaking starts a stream that finish() ends.
class FakeTextToSpeech : public TextToSpeech {
    Q_OBJECT
public:
    QStringList voices() override { return voiceList; }
    bool setVoice(int index) override;
    int voice() const override { return m_voice; }
    void setRate(int rate) override { m_rate = rate; }
    int rate() const override { return m_rate; }
    void setVolume(int volume) override { m_volume = volume; }
    int volume() const override { return m_volume; }
    bool setFormat(int code) override;
    int format() const override { return m_format; }
    void speak(const QString& text, int flags) override;
    void stop() override;
    bool speaking() const override { return m_speaking; }
    /// The stream ends (visemes first, when given).
    void finish(const QList<int>& visemes = {});

    struct Spoken {
        QString text;
        int flags = 0, voice = 0, rate = 0, volume = 0, format = 0;
    };
    QList<Spoken> spoken;
    QStringList voiceList{QStringLiteral("English (America)"), QStringLiteral("English (Great Britain)")};

private:
    int m_voice = 0, m_rate = 0, m_volume = 100, m_format = 22;
    bool m_speaking = false;
};

} // namespace Audio
