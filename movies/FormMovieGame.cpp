/*
 * Runs a guessing game on a movie's subtitles: a line is played muted and the user picks its text
 * among four rows. Form_Load opens the movie, reads the subtitle lines and starts the first round
 * through Command1_Click, which draws the rows, marks one label with the "tag" property "ok" and
 * plays that line. The timer pauses the movie at the end of the line. Clicks arrive through
 * eventFilter and go to LabelSubtitle_Click, where the marked row starts the next round. The mark
 * on the label is the only record of the right answer.
 */
#include "movies/FormMovieGame.h"

#include "content/PathManager.h"
#include "controls/Button.h"
#include "core/ProgramState.h"
#include "core/ResourcePictures.h"
#include "core/Services.h"
#include "movies/CursorFile.h"
#include "movies/MoviePlayerWindow.h"
#include "movies/RolePlayTestLogic.h"

#include <QFileInfo>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>

namespace Movies {

namespace {

// Top edges of the four rows, for the text labels and for the pictures beside them; the same index
// in both makes one row.
constexpr int kRowTops[4] = {374, 439, 504, 563};
constexpr int kImageTops[4] = {370, 433, 495, 559};

QPixmap bitmap(QWidget* w, const char* name)
{
    return Module1::LoadPictureFromResDll(w, programState().ResourceDllHandle, QString::fromLatin1(name), false);
}

} // namespace

FormMovieGame::FormMovieGame(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("FormMovieGame"));
    setModal(true);
    setFixedSize(627, 611);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);

    MediaPlayer1 = new VideoView(this);
    MediaPlayer1->setObjectName(QStringLiteral("MediaPlayer1"));
    MediaPlayer1->setGeometry(146, 83, 374, 236);
    const QString labelStyle =
        QStringLiteral("QLabel { color: white; background: transparent; font: bold 9.75pt \"Arial\"; }");
    LabeMovieTitle = new QLabel(this);
    LabeMovieTitle->setObjectName(QStringLiteral("LabeMovieTitle"));
    LabeMovieTitle->setGeometry(212, 50, 249, 22);
    LabeMovieTitle->setStyleSheet(labelStyle);
    for (int i = 0; i < 4; ++i) {
        auto* image = new QLabel(this);
        image->setObjectName(QStringLiteral("ImageClick_%1").arg(i));
        image->setGeometry(10, kImageTops[i], 43, 38);
        // QLabel has no signal for a plain click, so the dialog watches the pictures and labels
        // itself.
        image->installEventFilter(this);
        ImageClick.append(image);
        auto* label = new QLabel(this);
        label->setObjectName(QStringLiteral("LabelSubtitle_%1").arg(i));
        label->setGeometry(59, kRowTops[i], 514, 29);
        label->setStyleSheet(labelStyle);
        label->installEventFilter(this);
        LabelSubtitle.append(label);
    }
    ButtonExit = new Button(this);
    ButtonExit->setObjectName(QStringLiteral("ButtonExit"));
    connect(ButtonExit, &Button::Click, this, &QDialog::close);
    Command1 = new QPushButton(this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->hide();
    connect(Command1, &QPushButton::clicked, this, &FormMovieGame::Command1_Click);
    TimerMediaPlayer.setInterval(100);
    connect(&TimerMediaPlayer, &QTimer::timeout, this, &FormMovieGame::TimerMediaPlayer_Timer);
}

FormMovieGame::~FormMovieGame()
{
    TimerMediaPlayer.stop();
    if (m_engine) {
        m_engine->stop();
        m_engine->setUrl(QString());
    }
}

void FormMovieGame::showModal(QWidget* owner)
{
    FormMovieGame w(owner);
    if (w.Form_Load())
        w.exec();
}

bool FormMovieGame::Form_Load()
{
    const ProgramState& s = programState();
    m_engine = createMediaEngine(this);
    MediaPlayer1->setEngine(m_engine.get());
    connect(m_engine.get(), &MediaEngine::frameChanged, MediaPlayer1, qOverload<>(&QWidget::update));
    m_engine->setUrl(s.MovieFile);
    // Runs before the first round, while SegmentEndSeconds is still 0, so a tick that finds the
    // movie already playing past its start pauses it. The failure exits below stop the timer
    // again.
    TimerMediaPlayer.start();

    Module1::SetFormPicture(this, bitmap(this, "FilmGame_BackGround"));
    const QPixmap exitUp = bitmap(this, "FilmGame_Exit_up");
    ButtonExit->setPicture(exitUp);
    ButtonExit->setPictureDown(bitmap(this, "FilmGame_Exit_Down"));
    if (exitUp.isNull()) {
        ButtonExit->setCaption(QStringLiteral("X"));
        ButtonExit->resize(28, 28);
    }
    ButtonExit->setToolTip(QStringLiteral("Exit"));
    ButtonExit->move(593, 4);

    const QCursor hand = loadCursorFile(Module1::PathManager(QStringLiteral("hand1.Cur"), true, 0));
    for (int i = 0; i < 4; ++i) {
        ImageClick[i]->setCursor(hand);
        LabelSubtitle[i]->setCursor(hand);
    }

    if (!waitForMediaOpen(*m_engine)) {
        Services::hooks().plainMessageBox(cannotPlayMessage(*m_engine, s.MovieFile));
        TimerMediaPlayer.stop();
        return false;
    }
    if (const QString cut = cutShortMovieMessage(s.MovieFile); !cut.isEmpty())
        Services::hooks().plainMessageBox(cut);
    const SubtitleReadResult read = ReadSubtitles(SubtitleReader::Game);
    GameLines = read.content.lines;
    LabeMovieTitle->setText(read.content.title);
    // Four different lines after the first are needed for a round.
    if (!read.found || read.content.lineCount() < 5) {
        Services::hooks().plainMessageBox(
            !read.damage.isEmpty() ? read.damage : QStringLiteral("This movie has too few subtitle lines for the game."));
        TimerMediaPlayer.stop();
        return false;
    }
    Module1::CenterForm(this);
    Command1_Click();
    return true;
}

void FormMovieGame::Command1_Click()
{
    // The highest usable index, so a round needs at least six entries in GameLines. Before
    // Form_Load the list holds a single default entry, last is 0 and the call does nothing.
    const int last = int(GameLines.size()) - 1;
    if (last < 5 || !m_engine)
        return;
    QRandomGenerator& rng = movieRandom();
    GameChoices = drawGameChoices(last, rng);
    for (int i = 0; i < 4; ++i) {
        LabelSubtitle[i]->setText(GameLines[GameChoices[size_t(i)]].English);
        // The mark of the previous round must go from every row, or its row would still be taken
        // as right beside the new one.
        LabelSubtitle[i]->setProperty("tag", QString());
    }
    const int t = int(rng.bounded(4));
    const SubtitleLineRecord& line = GameLines[GameChoices[size_t(t)]];
    // Subtitle times are in milliseconds and the engine takes seconds; dividing by 1000.0 keeps
    // the fraction, so 12500 starts at 12.5.
    m_engine->setCurrentPosition(line.StartMs / 1000.0);
    SegmentEndSeconds = segmentEndSeconds(line.EndMs);
    m_engine->play();
    m_engine->setMute(true);
    LabelSubtitle[t]->setProperty("tag", QStringLiteral("ok"));
    ++m_rounds;
}

int FormMovieGame::rightRow() const
{
    for (int i = 0; i < 4; ++i)
        if (LabelSubtitle[i]->property("tag").toString() == u"ok")
            return i;
    return -1;
}

void FormMovieGame::LabelSubtitle_Click(int index)
{
    if (index >= 0 && index < 4 && LabelSubtitle[index]->property("tag").toString() == u"ok")
        Command1_Click();
}

// SegmentEndSeconds holds whole seconds and the test is strict: with an end of 13, the movie is
// paused by the first tick that reads a position above 13, normally within about 0.1 second. After
// that the state is no longer Playing and the ticks do nothing, but the timer keeps running for
// the next round.
void FormMovieGame::TimerMediaPlayer_Timer()
{
    if (m_engine && m_engine->currentPosition() > SegmentEndSeconds && m_engine->playState() == MediaEngine::Playing)
        m_engine->pause();
}

bool FormMovieGame::eventFilter(QObject* watched, QEvent* e)
{
    // The type is tested before the cast, as only mouse events may be read as QMouseEvent. A left
    // release on either the picture or the text of a row counts as a pick and is consumed; other
    // events pass on unchanged.
    if (e->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
        for (int i = 0; i < 4; ++i)
            if (watched == LabelSubtitle[i] || watched == ImageClick[i]) {
                LabelSubtitle_Click(i);
                return true;
            }
    }
    return QDialog::eventFilter(watched, e);
}

} // namespace Movies
