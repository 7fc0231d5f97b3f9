// The Flash stand-in's close rules, and the tutorial player's movie choice, time text, buttons
// and volume bar.
#include "MovieFixture.h"

#include "audio/AudioHelpers.h"
#include "controls/Button.h"
#include "controls/PictureScrollBar.h"
#include "movies/FormFlashPlayer.h"
#include "core/Services.h"
#include "core/VoiceCommandTarget.h"
#include "movies/FormHelpMovie.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QTest>
#include <QTimer>
#include <functional>

namespace {

class FlashAndTutorialTest : public MovieFixture {};

// Each row pairs one input with whether the viewer must close. The quit command is matched exactly
// and its arguments are ignored: "quit" with "now please" closes the window, while "Quit" with a
// capital does not.
TEST_F(FlashAndTutorialTest, FlashViewerClosesOnEscAClickOrQuit)
{
    const QString swf = edition + "123.tzh/T2/Welcome.swf";
    enum Close { Esc, OtherKey, Click, Quit, QuitWithArgs, QuitCase, OtherCommand };
    const struct {
        Close how;
        bool closes;
    } cases[] = {{Esc, true}, {OtherKey, false}, {Click, true}, {Quit, true}, {QuitWithArgs, true},
                 {QuitCase, false}, {OtherCommand, false}};
    // Every case gets a fresh window, since a closing case leaves its own hidden and the next
    // needs a visible one to start from.
    for (const auto& k : cases) {
        Movies::FormFlashPlayer w;
        w.setMovie(swf);
        w.show();
        ASSERT_TRUE(w.isVisible());
        switch (k.how) {
        case Esc: QTest::keyClick(&w, Qt::Key_Escape); break;
        case OtherKey: QTest::keyClick(&w, Qt::Key_Q); break;
        case Click: QTest::mouseClick(&w, Qt::LeftButton, {}, QPoint(500, 400)); break;
        case Quit: w.FSCommand("quit", ""); break;
        case QuitWithArgs: w.FSCommand("quit", "now please"); break;
        case QuitCase: w.FSCommand("Quit", ""); break;
        case OtherCommand: w.FSCommand("fullscreen", "true"); break;
        }
        // A closed widget is no longer visible, so visibility is the whole check. On failure the
        // number printed is the position in Close, for instance 5 for QuitCase.
        EXPECT_EQ(w.isVisible(), !k.closes) << int(k.how);
    }
    Movies::FormFlashPlayer w;
    w.setMovie(swf);
    w.show();
    EXPECT_EQ(w.ShockwaveFlash1->geometry(), w.rect()) << "the viewer fills the window";
    EXPECT_TRUE(w.ShockwaveFlash1->text().contains("cannot be played here"));
    EXPECT_TRUE(w.ShockwaveFlash1->text().contains("Welcome.swf"));
    w.grab().save(QUENDA_BINARY_DIR "/screens/flash_stand_in.png");
    // A visible widget gets its resize event within the call, so the new geometry can be compared
    // without running the event loop.
    w.resize(800, 600);
    EXPECT_EQ(w.ShockwaveFlash1->geometry(), w.rect());
    // A missing file only changes the text: the window stays up, and Esc still closes it below.
    w.setMovie(edition + "123.tzh/T2/Missing.swf");
    EXPECT_TRUE(w.ShockwaveFlash1->text().contains("Missing.swf\" is missing"));
    QTest::keyClick(&w, Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible());
}

TEST_F(FlashAndTutorialTest, TutorialMovieChoiceTimeAndVolume)
{
    ProgramState& s = programState();
    // The fixture's pack 2 leads to this name. Edition 28 below takes the state's MovieFile as it
    // stands, without looking whether it exists.
    EXPECT_EQ(Movies::FormHelpMovie::movieFile(), edition + "123.tzh/AVI/Help102.avi");
    s.EditionNumber = 28;
    s.MovieFile = "/x/y.avi";
    EXPECT_EQ(Movies::FormHelpMovie::movieFile(), "/x/y.avi");
    s.EditionNumber = 16;
    // Only the beginning is compared, because the name goes on with the pack's number, as in
    // Help1610.avi for pack 10.
    EXPECT_TRUE(Movies::FormHelpMovie::movieFile().startsWith(dir() + "Help/HelpMovie/Help16"));
    // Back to edition 10, so that the window opened further down finds the demo's tutorial movie.
    s.EditionNumber = 10;

    const struct {
        double seconds;
        const char* text;
    } times[] = {{65.9, "1:05"}, {600, "10:00"}, {5, "0:05"}, {0, "0:00"}};
    // The fraction is dropped, not rounded: 65.9 becomes 65 whole seconds, one minute and five.
    // Seconds are padded to two digits, minutes are not.
    for (const auto& t : times)
        EXPECT_EQ(Movies::FormHelpMovie::elapsedText(t.seconds), t.text) << t.seconds;

    // The device level holds one 16-bit volume for each channel, and SetVol writes twice its
    // argument into both. So 16384 gives 32768, or 0x8000, in each half, and 100 gives 200, or
    // 0xC8.
    Audio::setWaveOutVolume(0x40004000);
    Movies::FormHelpMovie::SetVol(16384);
    EXPECT_EQ(Audio::waveOutVolume(), 0x80008000u);
    Movies::FormHelpMovie::SetVol(32767); // the top leaves the device alone
    EXPECT_EQ(Audio::waveOutVolume(), 0x80008000u);
    Movies::FormHelpMovie::SetVol(100);
    EXPECT_EQ(Audio::waveOutVolume(), 0x00C800C8u);

    Movies::FormHelpMovie w;
    ASSERT_TRUE(w.Form_Load());
    w.show();
    EXPECT_EQ(w.width(), 733);
    EXPECT_EQ(w.engine()->playState(), Movies::MediaEngine::Playing);
    // 65900 ms is the 65.9 s of the table above, now sent through the engine's position and the
    // window's timer handler.
    fake().setPositionMs(65900);
    w.TimerMovie_Timer();
    EXPECT_EQ(w.TextPos->text(), "1:05");
    w.MyAudioButtons_Click(1);
    EXPECT_EQ(w.engine()->playState(), Movies::MediaEngine::Paused);
    EXPECT_EQ(w.MyAudioButtons[1]->Value(), 1);
    w.MyAudioButtons_Click(2);
    EXPECT_EQ(w.engine()->playState(), Movies::MediaEngine::Stopped);
    // There is nothing to pause after a stop, so the click must leave the stop button as the
    // pressed one instead of its own.
    w.MyAudioButtons_Click(1); // pause while stopped only shows stop pressed
    EXPECT_EQ(w.MyAudioButtons[2]->Value(), 1);
    w.MyAudioButtons_Click(0);
    EXPECT_EQ(w.engine()->playState(), Movies::MediaEngine::Playing);
    // the volume bar follows the device at the next repaint
    Audio::setWaveOutVolume(0x20002000);
    // Grabbing renders the widget and so runs its paint code at once, without waiting for the
    // event loop.
    w.grab(); // a repaint
    EXPECT_EQ(w.Volume->Value(), Module1::GetWaveVolume());
    // a level in the upper half stays where it is however often the window repaints
    Audio::setWaveOutVolume(0xC000C000);
    // 0xC000 is 49152, too large for a signed 16-bit number. Setting the bar during a paint must
    // not write a level back to the device, or the volume would shift with each repaint; three in
    // a row would show it.
    for (int i = 0; i < 3; ++i)
        w.grab();
    EXPECT_EQ(Audio::waveOutVolume(), 0xC000C000u);
    EXPECT_EQ(w.Volume->Value(), Module1::GetWaveVolume());
    w.grab().save(QUENDA_BINARY_DIR "/screens/help_movie.png");
    // a double click on the movie closes the window
    QTest::mouseDClick(w.MediaPlayer1, Qt::LeftButton);
    EXPECT_FALSE(w.isVisible());

    // spoken "Pause" and "Close" press the window as the mouse would
    s.VoiceCommandAvailable = true;
    s.VoiceCommandOn = true;
    // An empty hook takes the window's voice command calls, so the test needs no speech
    // recognition.
    Services::hooks().setVoiceCommand = [](const QString&, int, bool) {};
    Movies::FormHelpMovie spoken;
    ASSERT_TRUE(spoken.Form_Load());
    spoken.show();
    // The target is looked up after the window has loaded. The click sent to it names the same
    // button, index 1, that paused the movie above.
    const VoiceCommands::Target* t = VoiceCommands::target(4);
    ASSERT_NE(t, nullptr);
    t->act({VoiceCommands::Act::Click, "MyAudioButtons", 1});
    EXPECT_EQ(spoken.engine()->playState(), Movies::MediaEngine::Paused);
    t->act({VoiceCommands::Act::Unload, "", 0});
    EXPECT_FALSE(spoken.isVisible());

    s.EditionNumber = 28;
    s.MovieFile = edition + "nothing.avi";
    Movies::FormHelpMovie missing;
    EXPECT_FALSE(missing.Form_Load());
    // The load fails and the message gives the file name without its folder. Comparing the whole
    // list also proves that nothing earlier in this test reported a message.
    EXPECT_EQ(messages, QStringList{"nothing.avi cannot be played"});
}

} // namespace

namespace {

/// Runs `open` (a modal window) and closes the modal window it shows; returns that window's name.
QString openAndClose(const std::function<void()>& open)
{
    QString seen;
    QTimer poll;
    poll.setInterval(20);
    // The call to open blocks in the modal window's own event loop, so only a timer can act
    // meanwhile. Closing the window ends that loop and lets open return. The name is read before
    // the close, and stays empty if no modal window was seen.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (QWidget* w = QApplication::activeModalWidget()) {
            seen = w->objectName();
            w->grab().save(QStringLiteral(QUENDA_BINARY_DIR "/screens/hook_%1.png").arg(seen));
            w->close();
        }
    });
    poll.start();
    QTimer::singleShot(5000, [] {
        if (QWidget* w = QApplication::activeModalWidget())
            w->close();
    });
    open();
    return seen;
}

TEST_F(FlashAndTutorialTest, TheProgramsHooksOpenTheMovieWindows)
{
    // This fills the hooks called below, so it has to come first.
    Movies::installMovieWindows();
    Services::Hooks& h = Services::hooks();
    // the start screen's tutorial action
    EXPECT_EQ(openAndClose([&] { h.showFormHelpMovie(); }), "FormHelpMovie");
    // The flag picks the player: false opens the older one, true the newer.
    EXPECT_EQ(openAndClose([&] { h.showMoviePlayer(false); }), "FormPlayMovieWMP");
    EXPECT_EQ(openAndClose([&] { h.showMoviePlayer(true); }), "FormPlayMovieWMP2");
    EXPECT_EQ(openAndClose([&] { h.showFlashPlayer(edition + "123.tzh/T2/Welcome.swf"); }), "FormFlashPlayer");
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
}

} // namespace
