#pragma once
// The subtitle game: a small movie picture and four subtitle lines under it. Each round plays one
// line without sound; the learner picks the line being spoken among the four. A right pick starts
// the next round; a wrong one does nothing. The learner leaves with the exit button.
#include "movies/MediaEngine.h"
#include "movies/SubtitleFile.h"

#include <QDialog>
#include <QTimer>
#include <array>
#include <memory>

class Button;
class QLabel;
class QPushButton;

namespace Movies {

class VideoView;

class FormMovieGame : public QDialog {
    Q_OBJECT
public:
    explicit FormMovieGame(QWidget* parent = nullptr);
    ~FormMovieGame() override;

    /// Loads the game on the shared MovieFile and shows it modally; a movie that cannot be played
    /// or has too few subtitle lines is named in a message and no window stays open.
    static void showModal(QWidget* owner = nullptr);

    /// Opens the movie, reads its subtitles and starts the first round; false (message shown) when
    /// the game cannot run.
    bool Form_Load();
    void Command1_Click(); ///< a round
    void LabelSubtitle_Click(int index);
    void TimerMediaPlayer_Timer();

    MediaEngine* engine() const { return m_engine.get(); }
    QList<SubtitleLineRecord> GameLines{SubtitleLineRecord{}};
    std::array<int, 4> GameChoices{{0, 0, 0, 0}};
    int SegmentEndSeconds = 0;
    /// The row whose label carries "ok" (-1 before the first round).
    int rightRow() const;
    int rounds() const { return m_rounds; }

    VideoView* MediaPlayer1 = nullptr;
    QLabel* LabeMovieTitle = nullptr;
    QList<QLabel*> LabelSubtitle;
    QList<QLabel*> ImageClick;
    Button* ButtonExit = nullptr;
    QPushButton* Command1 = nullptr;
    QTimer TimerMediaPlayer;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    std::unique_ptr<MediaEngine> m_engine;
    int m_rounds = 0;
};

} // namespace Movies
