#pragma once
// The placement test: an introduction, a title page and three timed sections (Listening, Reading,
// Radariva Use) of one of three versions, scored when the learner moves on or the time runs out,
// then a table of all the learner's results. Each page is written as "Quiz.HTM" in the temporary
// folder; pages without inputs are shown from that file in a text browser, question pages are drawn
// with native widgets from the same bank records (one radio button per option, named "o" n k).
#include "records/PlacementTest.h"

#include <QDialog>
#include <functional>
#include <memory>

class Button;
class QLabel;
class QPushButton;
class QScrollArea;
class QTextBrowser;
class QTimer;

namespace Services {
class SoundFilePlayer;
}

namespace Records {

class FormQuiz : public QDialog {
    Q_OBJECT
public:
    explicit FormQuiz(QWidget* parent = nullptr);
    ~FormQuiz() override;

    QTextBrowser* WBQuiz = nullptr;  ///< pages without inputs
    QScrollArea* QuizPage = nullptr; ///< question pages, at the same place
    QList<Button*> ButtonPush;
    QLabel* Label1 = nullptr; ///< the countdown
    QTimer* TimerMain = nullptr;
    QPushButton* CmdStart = nullptr;     ///< hidden: the step operation
    QPushButton* CmdShowScore = nullptr; ///< hidden: the score table
    std::unique_ptr<Services::SoundFilePlayer> MMControlRecord; ///< made by the audio layer

    int step = -1;
    int version = 1;
    int secondsLeft = 0;
    int listeningScore = 0, readingScore = 0, radarivaScore = 0;
    QString soundName; ///< the sound of the page shown
    QString soundPath; ///< where it was extracted ("" when none)

    void CmdStart_Click();
    void ButtonPush_Click(int index);
    void TimerMain_Timer();
    QString ShowQuiz(int version, int section, bool rightToLeft = false);
    void ShowScore();
    void SaveScore();

    /// The version drawn when a window opens (1 to 3); tests put a fixed one here.
    static std::function<int()>& drawVersion();

protected:
    void closeEvent(QCloseEvent* event) override;
    void done(int result) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void SetPicturesToControls();
    /// Grows the window over what the window beneath draws, its picture where it stood.
    void coverWindowBeneath(QWidget* beneath);
    void Form_Unload();
    bool ticked(int n, int option) const;
    void showHtml(const QByteArray& page, bool rightToLeft);
    void showQuestions(int version, int section);
    /// Tables of the page shown take the view's width, each column its share of the page's widths.
    void fitTablesToView();
    QList<QuizBankRecord> bank() const;
    bool m_unloaded = false;
    QPoint m_pictureAt; ///< where the background picture stands once the window covers another
};

} // namespace Records
