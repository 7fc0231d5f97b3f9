#include "audio/windows/AudioServices.h"
#include "audio/windows/FormTextToSpeechSetting.h"
#include "audio/windows/FormVoiceCommand.h"

#include "audio/AudioDevice.h"
#include "audio/SR.h"
#include "core/Services.h"
#include "platform/StartCode.h"

namespace Audio {

QUENDA_START_CODE void installAudioServices()
{
    Services::hooks().stopAudio = stopEveryPlayer;
    // Windows below the audio layer (the placement test) play sound files on a control of their own.
    Services::hooks().makeSoundFilePlayer = [] {
        struct Player : Services::SoundFilePlayer {
            MMControl control;
            void setCommand(const QString& command) override
            {
                control.FileName = FileName;
                control.setCommand(command);
            }
            int32_t Mode() const override { return control.Mode(); }
        };
        return std::unique_ptr<Services::SoundFilePlayer>(new Player);
    };
    // The settings window's recogniser list and its two training buttons.
    Services::hooks().speechEngineList = [] {
        QStringList list, versions;
        SR().FillSREngineListBox(list, versions);
        return list;
    };
    Services::hooks().speechTrainingWizard = [](QWidget* owner, const QString&, const QString& wizard) {
        SR().DisplayMicWizard(owner, wizard);
    };
    Services::hooks().showTextToSpeechSettings = FormTextToSpeechSetting::showModal;
    installVoiceCommands();
}

} // namespace Audio
