#pragma once
// The hidden hosts of the shared players. FormMMControls holds the four multimedia controls that the
// page window, the record and sound dialogs, the speaking windows and the movie players share;
// FormWindowsMediaPlayerControl holds the media player that plays page sounds when the multimedia
// control is not used. Neither is ever shown, so they are plain objects, not windows.
#include "audio/AudioDevice.h"

#include <QObject>

class FormMMControls : public QObject {
    Q_OBJECT
public:
    explicit FormMMControls(QObject* parent = nullptr);

    Audio::MMControl MMControl1;      ///< the page player (status every 100 ms)
    Audio::MMControl MMControlRecord; ///< the learner-file player and recorder (200 ms)
    Audio::MMControl MMControlLogo;   ///< the logo animation (1000 ms)
    Audio::MMControl MMControlRecord2; ///< the say-the-sentence window's recorder (1000 ms)
};

class FormWindowsMediaPlayerControl : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    Audio::MediaPlayer WindowsMediaPlayer1;
};
