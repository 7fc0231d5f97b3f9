/*
 * Plays word sounds one at a time through a single shared control: play closes what is open before
 * opening the new file, and the control's Done signal leads back to close.
 */
#include "dictionary/WordPlayer.h"

namespace Dictionary {

void WordPlayer::close()
{
    m_control.setCommand(QStringLiteral("Close"));
}

void WordPlayer::play(const QString& path)
{
    // A second connection would run close twice for each Done.
    if (!m_connected) {
        m_connected = true;
        connect(&m_control, &Audio::MMControl::Done, this, [this](int32_t) { close(); });
    }
    close();
    m_control.FileName = path;
    m_control.setCommand(QStringLiteral("Open"));
    m_control.Notify = true;
    m_control.Wait = false;
    m_control.setCommand(QStringLiteral("Play"));
    emit started(path);
}

WordPlayer& wordPlayer()
{
    static WordPlayer* player = new WordPlayer; // lives for the run, like the hidden controls
    return *player;
}

} // namespace Dictionary
