#pragma once
// The one player of dictionary word sounds: playing a new word stops the last one. The player is
// closed before the sound file it holds is extracted again, so a file is never rewritten while open.
#include "audio/AudioDevice.h"

#include <QObject>
#include <QString>

namespace Dictionary {

class WordPlayer : public QObject {
    Q_OBJECT
public:
    /// Closes what plays, opens the file and plays it without waiting; the device closes when done.
    void play(const QString& path);
    /// Stops and closes the device (the file is let go).
    void close();
    /// The file playing, empty when nothing is open.
    QString playing() const { return m_control.Mode() == Audio::Mci::NotOpen ? QString() : m_control.FileName; }
    Audio::MMControl& control() { return m_control; }

signals:
    /// A word sound started (tests follow what was asked to play).
    void started(const QString& path);

private:
    Audio::MMControl m_control;
    bool m_connected = false;
};

WordPlayer& wordPlayer();

} // namespace Dictionary
