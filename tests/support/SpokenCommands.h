#pragma once
// The voice-command hub on a scripted recogniser and voice, switched on for one test: windows
// register their words with it as they do in the program, and say() makes it hear a phrase, so the
// hub's own table presses the window. Only for test programs that link the audio library.
#include "audio/FakeSpeechEngine.h"
#include "audio/TextToSpeech.h"
#include "audio/windows/FormVoiceCommand.h"
#include "core/ProgramState.h"
#include "core/Services.h"

#include <QList>
#include <QPointer>

class SpokenCommands {
public:
    SpokenCommands()
    {
        Audio::setSpeechEngine(std::make_unique<Audio::FakeSpeechEngine>());
        Audio::setTextToSpeechMaker([this] {
            auto voice = std::make_unique<Audio::FakeTextToSpeech>();
            m_voices << voice.get();
            return voice;
        });
        programState().VoiceCommandAvailable = true;
        programState().VoiceCommandOn = true;
        Audio::installVoiceCommands();
    }
    ~SpokenCommands()
    {
        Services::hooks().unloadVoiceCommandForm();
        Audio::setTextToSpeechMaker({});
        Audio::setSpeechEngine(nullptr);
    }
    SpokenCommands(const SpokenCommands&) = delete;
    SpokenCommands& operator=(const SpokenCommands&) = delete;

    FormVoiceCommand* hub() const { return static_cast<FormVoiceCommand*>(Services::hooks().loadVoiceCommandForm()); }
    /// The words the hub listens for, and the id of the window that registered them.
    QStringList words() const { return hub()->CommandWords; }
    int windowId() const { return programState().VoiceCommandFormId; }

    /// The learner says `phrase` once the assistant has finished speaking (the microphone is off
    /// while it speaks).
    void say(const QString& phrase)
    {
        for (const QPointer<Audio::FakeTextToSpeech>& voice : m_voices)
            if (voice && voice->speaking())
                voice->finish();
        if (auto* heard = static_cast<Audio::FakeSpeechRecognizer*>(hub()->Mysr.recognizer()))
            heard->hear(phrase);
    }

private:
    QList<QPointer<Audio::FakeTextToSpeech>> m_voices;
};
