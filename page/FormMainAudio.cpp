// Page audio in the page window: the audio bar and what the page-audio layer asks of the window.
#include "page/FormMain.h"

void FormMain::createAudioControls() {}

void FormMain::wireAudioMember(const QString& control, int index, Button* button)
{
    Q_UNUSED(control);
    Q_UNUSED(index);
    Q_UNUSED(button);
}

void FormMain::ButtonAudio_Click(int16_t Index)
{
    Q_UNUSED(Index);
}

void FormMain::PlaySoundWhenClickOnScriptObject(int16_t i, int16_t& FlagMediaPlayer, int16_t Shift)
{
    Q_UNUSED(i);
    Q_UNUSED(FlagMediaPlayer);
    Q_UNUSED(Shift);
}

void FormMain::FillAudioRect(int16_t i, int32_t BackColor)
{
    Q_UNUSED(i);
    Q_UNUSED(BackColor);
}

void FormMain::DisableRolePlay() {}

void FormMain::MakeGraphOnSoundScript(int16_t i)
{
    Q_UNUSED(i);
}
