/*
 * Plays one movie in a modal window with transport buttons, a position bar and a volume bar.
 * showModal calls Form_Load, which creates the engine and the controls, waits for the movie to
 * open and starts it; exec runs only if that succeeded. From then on a 100 ms timer carries the
 * engine's position to the bar and the time text, while the bar's own signals carry the user's
 * position back to the engine. Both directions meet in HScrollMovie, so code that moves the bar by
 * itself blocks its signals first. The volume bar has a similar two-way link with the device
 * level, kept apart by m_followingDevice.
 */
#include "movies/FormHelpMovie.h"

#include "audio/AudioHelpers.h"
#include "content/PathManager.h"
#include "controls/Button.h"
#include "controls/PictureScrollBar.h"
#include "core/EditionCatalogue.h"
#include "core/ProgramState.h"
#include "core/ResourcePictures.h"
#include "core/Services.h"
#include "core/VoiceCommandTarget.h"
#include "core/SystemServices.h"
#include "movies/MoviePlayerWindow.h"

#include <QApplication>
#include <QFileInfo>
#include <QLabel>

namespace Movies {

namespace {

QPixmap bitmap(const QString& name)
{
    return Module1::LoadPictureFromResDll(nullptr, programState().ResourceDllHandle, name, false);
}

constexpr int kWidth = 733;
constexpr int kMovieHeight = 548;
constexpr int kBarHeight = 64;

} // namespace

FormHelpMovie::FormHelpMovie(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("FormHelpMovie"));
    setModal(true);
    TimerMovie.setInterval(100);
    connect(&TimerMovie, &QTimer::timeout, this, &FormHelpMovie::TimerMovie_Timer);
}

// The engine exists only once Form_Load has run, hence the test. The timer stops first, so no tick
// asks for a position while the movie is being released.
FormHelpMovie::~FormHelpMovie()
{
    TimerMovie.stop();
    if (m_engine)
        m_engine->setUrl(QString());
}

// The order of the tests matters: editions 28 and 16 are settled before the pack is looked at,
// edition 24 after it. Where IsCorvanePack holds, the file with the pack text is tried first and
// the plain one is the fallback: edition 5 with pack text "b" tries "Help5b.wmv", then
// "Help5.wmv". The fallback is returned without a check that it exists, so a missing movie shows
// up only when Form_Load waits for it to open.
QString FormHelpMovie::movieFile()
{
    const ProgramState& s = programState();
    const QString e = QString::number(s.EditionNumber);
    const QString p = Module1::GetPackText(s.EditionNumber);
    if (s.EditionNumber == 28)
        return s.MovieFile;
    if (s.EditionNumber == 16)
        return s.ProgramFolder + QStringLiteral("Help/HelpMovie/Help") + e + p + QStringLiteral(".avi");
    if (Module1::IsCorvanePack()) {
        const QString own = Module1::PathManager(QStringLiteral("Help") + e + p + QStringLiteral(".wmv"), true, 0);
        if (basCommon::FileExists(own))
            return own;
        return Module1::PathManager(QStringLiteral("Help") + e + QStringLiteral(".wmv"), true, 1);
    }
    if (s.EditionNumber == 24)
        return Module1::PathManager(s.MovieFile, true, 1);
    return Module1::PathManager(QStringLiteral("Help") + e + p + QStringLiteral(".avi"), true, 0);
}

QString FormHelpMovie::elapsedText(double seconds)
{
    // Rounds to milliseconds first and then drops the fraction, so a floating-point value just
    // under a full second does not show the second before: 61.9999 gives 62000 ms and "1:02",
    // while 59.9 still gives "0:59". Minutes are not split into hours; 3600 seconds read "60:00".
    const int64_t s = std::llround(seconds * 1000.0) / 1000;
    return QString::number(s / 60) + u':' + QString::number(s % 60).rightJustified(2, u'0');
}

void FormHelpMovie::SetVol(int32_t value)
{
    if (value == 32767)
        return;
    // The bar's range is half the device's 16-bit range, so the value is doubled and clamped, then
    // copied into the high and low word for the two channels. 16384 becomes 0x8000 and is sent as
    // 0x80008000.
    const uint32_t level = uint32_t(std::clamp(2 * value, 0, 0xFFFF));
    Audio::setWaveOutVolume((level << 16) | level);
}

// The signals are connected before the movie is open, but the position bar gets its maximum only
// after waitForMediaOpen, since the duration is read from the opened movie. On false the window is
// not to be shown.
bool FormHelpMovie::Form_Load()
{
    m_engine = createMediaEngine(this);
    MediaPlayer1 = new VideoView(this);
    MediaPlayer1->setEngine(m_engine.get());
    MediaPlayer1->setGeometry(0, 0, kWidth, kMovieHeight);
    connect(m_engine.get(), &MediaEngine::frameChanged, MediaPlayer1, qOverload<>(&QWidget::update));
    connect(MediaPlayer1, &VideoView::doubleClicked, this, &QDialog::close);
    setFixedSize(kWidth, kMovieHeight + kBarHeight);
    const QString movie = movieFile();
    m_engine->setUrl(movie);

    Picture1 = new QLabel(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setGeometry(0, kMovieHeight, kWidth, kBarHeight);
    Picture1->setStyleSheet(QStringLiteral("background: rgb(100, 126, 162);"));
    Picture1->setPixmap(bitmap(QStringLiteral("HelpMovie_Back")));
    HScrollMovie = new NewHScrollBar(Picture1);
    HScrollMovie->setPicture(bitmap(QStringLiteral("HelpMovie_HscrollBack")));
    HScrollMovie->setThumbPic(bitmap(QStringLiteral("HelpMovie_HscrollThumb")));
    HScrollMovie->move(0, 0);
    const bool edition16 = programState().EditionNumber == 16;
    Volume = new NewHScrollBar(Picture1);
    Volume->setPicture(bitmap(edition16 ? QStringLiteral("MainForm_Aduio_Hscroll_background")
                                        : QStringLiteral("HelpMovie_Aduio_Hscroll_background")));
    Volume->setThumbPic(bitmap(edition16 ? QStringLiteral("MainForm_Aduio_Hscroll_tumb")
                                         : QStringLiteral("HelpMovie_Aduio_Hscroll_tumb")));
    Volume->move(436, 26);
    Volume->setMin(0);
    Volume->setMax(32767);
    Volume->Init();
    // Set before Change is connected, so opening the window does not write the level back to the
    // device.
    Volume->setValue(Module1::GetWaveVolume());
    // A repaint only shows the device's level: setting it back would lower a level in the upper
    // half by one step at every paint.
    connect(Volume, &PictureScrollBar::Change, this, [this] {
        if (!m_followingDevice && Volume->Value() <= Volume->Max())
            SetVol(Volume->Value());
    });
    ButtonExit = new Button(Picture1);
    ButtonExit->setPicture(bitmap(QStringLiteral("HelpMovie_Exit_up")));
    ButtonExit->setPictureDown(bitmap(QStringLiteral("HelpMovie_Exit_down")));
    ButtonExit->setPictureMove(bitmap(QStringLiteral("HelpMovie_Exit_move")));
    ButtonExit->move(606, 19);
    connect(ButtonExit, &Button::Click, this, &QDialog::close);
    // The place in this table is the index passed to MyAudioButtons_Click: 0 play, 1 pause, 2
    // stop. Reordering the rows would change what the buttons do. On screen the order differs,
    // with stop at x = 61 between play and pause.
    const struct {
        const char* up;
        const char* down;
        const char* move;
        QPoint at;
        int tip;
    } buttons[3] = {
        {"HelpMovie_Play_up", "HelpMovie_Play_down", "HelpMovie_Play_move", {19, 19}, 114},
        {"HelpMovie_Pause_up", "HelpMovie_Pause_down", "HelpMovie_Pause_move", {96, 24}, 113},
        {"HelpMovie_Stop_Up", "HelpMovie_Stop_Down", "HelpMovie_Stop_Move", {61, 24}, 112},
    };
    for (int i = 0; i < 3; ++i) {
        auto* b = new Button(Picture1);
        b->setIndex(i);
        b->setPicture(bitmap(QString::fromLatin1(buttons[i].up)));
        b->setPictureDown(bitmap(QString::fromLatin1(buttons[i].down)));
        b->setPictureMove(bitmap(QString::fromLatin1(buttons[i].move)));
        b->move(buttons[i].at);
        b->setToolTip(Services::hooks().loadResString(programState().RadarivaOffset + buttons[i].tip));
        connect(b, &Button::Click, this, [this, i] { MyAudioButtons_Click(i); });
        MyAudioButtons << b;
    }
    Label1 = new QLabel(QStringLiteral("Time:"), Picture1);
    Label1->setGeometry(140, 26, 40, 18);
    TextPos = new QLabel(QStringLiteral("00:00"), Picture1);
    TextPos->setObjectName(QStringLiteral("TextPos"));
    TextPos->setGeometry(182, 26, 60, 18);
    HScrollMovie->setMin(1);
    // Pressing the bar pauses the engine because the Change handler below seeks only while the
    // engine is not playing. Dragging then moves the picture and the time text, and MouseUp
    // resumes through the play button's path, which also sets the buttons right.
    connect(HScrollMovie, &NewHScrollBar::MouseDown, this, [this](int, int, float, float) {
        m_engine->pause();
        m_engine->setCurrentPosition(HScrollMovie->Value());
        MediaPlayer1->update();
    });
    connect(HScrollMovie, &PictureScrollBar::Change, this, [this] {
        if (m_engine->playState() != MediaEngine::Playing) {
            m_engine->setCurrentPosition(HScrollMovie->Value());
            TextPos->setText(elapsedText(m_engine->currentPosition()));
        }
    });
    connect(HScrollMovie, &NewHScrollBar::MouseUp, this, [this](int, int, float, float) {
        MyAudioButtons_Click(0);
        MediaPlayer1->update();
    });
    if (!waitForMediaOpen(*m_engine)) {
        QApplication::restoreOverrideCursor();
        Services::hooks().plainMessageBox(cannotPlayMessage(*m_engine, movie));
        return false;
    }
    // The duration is rounded to whole seconds, 95.6 giving 96. A movie under half a second would
    // round to 0, below the bar's minimum of 1, so the maximum is held at 1 or more.
    HScrollMovie->setMax(std::max(1, int(std::lround(m_engine->duration()))));
    if (const QString cut = cutShortMovieMessage(movie); !cut.isEmpty())
        Services::hooks().plainMessageBox(cut);
    Module1::StoreControlRatios(this);
    Module1::ScaleFormControls(this);
    Module1::CenterForm(this);
    m_engine->play(); // the player starts by itself once open
    MyAudioButtons[0]->setValue(1);
    TimerMovie.start();
    const ProgramState& s = programState();
    if (s.VoiceCommandAvailable && s.VoiceCommandOn) {
        // "Play", "Pause" and "Stop" press the transport; "Exit" and "Close" close the window.
        VoiceCommands::installTarget(4, this, {[this](const VoiceCommands::Action& a) {
                                                   if (a.act == VoiceCommands::Act::Click)
                                                       MyAudioButtons_Click(a.index);
                                                   else if (a.act == VoiceCommands::Act::Unload)
                                                       close();
                                               },
                                               {}});
        Services::hooks().setVoiceCommand(QStringLiteral("Play/Pause/Stop/Exit/Close/"), 4, true);
    }
    return true;
}

void FormHelpMovie::showModal()
{
    FormHelpMovie w;
    if (!w.Form_Load())
        return;
    w.exec();
}

// Lifts all three buttons and then presses the one that matches the resulting state. The position
// bar's MouseUp and the voice commands come through here too; an index outside 0 to 2 leaves every
// button up.
void FormHelpMovie::MyAudioButtons_Click(int index)
{
    for (Button* b : MyAudioButtons)
        b->setValue(0);
    switch (index) {
    case 0:
        m_engine->play();
        TimerMovie.start();
        MyAudioButtons[0]->setValue(1);
        break;
    case 1:
        // Pause does not start a stopped movie: it only presses the stop button again, which the
        // loop above has lifted. While the movie is paused, a second click resumes it.
        if (m_engine->playState() == MediaEngine::Stopped) {
            MyAudioButtons[2]->setValue(1);
        } else if (m_engine->playState() == MediaEngine::Playing) {
            m_engine->pause();
            TimerMovie.stop();
            MyAudioButtons[1]->setValue(1);
        } else {
            m_engine->play();
            TimerMovie.start();
            MyAudioButtons[0]->setValue(1);
        }
        break;
    case 2:
        m_engine->stop();
        m_engine->setCurrentPosition(0);
        {
            // The bar's minimum is 1, not 0. With its signals on, this change would reach the
            // Change handler, which seeks when the engine is not playing, and move the movie from
            // 0 to second 1.
            const QSignalBlocker block(HScrollMovie);
            HScrollMovie->setValue(HScrollMovie->Min());
        }
        TimerMovie.stop();
        MyAudioButtons[2]->setValue(1);
        break;
    default: break;
    }
    MediaPlayer1->update();
}

void FormHelpMovie::TimerMovie_Timer()
{
    const int state = m_engine->playState();
    if (state == MediaEngine::Playing || state == MediaEngine::ScanForward) {
        TextPos->setText(elapsedText(m_engine->currentPosition()));
        // While scanning forward the state is not Playing, so an unblocked Change would seek the
        // engine to the rounded second on a tick.
        const QSignalBlocker block(HScrollMovie);
        HScrollMovie->setValue(int(std::lround(m_engine->currentPosition())));
    }
    MediaPlayer1->update();
}

void FormHelpMovie::paintEvent(QPaintEvent* e)
{
    QDialog::paintEvent(e);
    // The bar follows the device's level, which another program may have changed.
    if (Volume && !m_followingDevice) {
        // Raised around setValue so that the Change handler skips SetVol, and lowered straight
        // after so that the user's own moves still reach the device.
        m_followingDevice = true;
        Volume->setValue(Module1::GetWaveVolume());
        m_followingDevice = false;
    }
}

} // namespace Movies
