#pragma once
// The tutorial movie player: a movie on top and a bar under it with play, pause and stop, the
// position bar, the elapsed time, the volume bar (the computer's wave-out level) and an exit button.
#include "movies/MediaEngine.h"

#include <QDialog>
#include <QTimer>
#include <memory>

class Button;
class NewHScrollBar;
class QLabel;

namespace Movies {

class FormHelpMovie : public QDialog {
    Q_OBJECT
public:
    explicit FormHelpMovie(QWidget* parent = nullptr);
    ~FormHelpMovie() override;

    /// The movie of the running edition (EditionNumber, PackNumber, MovieFile).
    static QString movieFile();
    /// Builds the window and opens the movie; false when it cannot be played (the message was shown).
    bool Form_Load();
    /// Loads and shows the window modally.
    static void showModal();

    void MyAudioButtons_Click(int index);
    void TimerMovie_Timer();
    /// The volume bar's change: 32767 leaves the device alone, v sets both channels to 2 × v.
    static void SetVol(int32_t value);
    /// "m:ss" of a position in seconds.
    static QString elapsedText(double seconds);

    MediaEngine* engine() const { return m_engine.get(); }
    class VideoView* MediaPlayer1 = nullptr;
    QLabel* Picture1 = nullptr;
    NewHScrollBar* HScrollMovie = nullptr;
    QList<Button*> MyAudioButtons;
    QLabel* Label1 = nullptr;
    QLabel* TextPos = nullptr;
    NewHScrollBar* Volume = nullptr;
    Button* ButtonExit = nullptr;
    QTimer TimerMovie;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    std::unique_ptr<MediaEngine> m_engine;
    bool m_followingDevice = false;
};

} // namespace Movies
