/*
 * Drives PageAudio the way a page window would and observes it through recorded hook calls, an
 * image standing for the visible page, and the spans that a fake back end says it played. A press
 * goes through PressSoundObject to the multimedia control or to the media player, and status ticks
 * then move the bar, the highlight and the scroll position. With the fake, time passes through
 * advance or inside calls that wait, so positions can be checked to the millisecond; one test uses
 * the real back end. Settings and hooks are shared through programState and Services::hooks, so
 * they are filled in before PageAudio is built.
 */
#include "AudioFixtures.h"
#include "TestEnv.h"

#include "audio/AudioBackend.h"
#include "audio/AudioHelpers.h"
#include "audio/FakeAudioBackend.h"
#include "audio/WavFile.h"
#include "audio/PageAudio.h"
#include "content/ArchivePacker.h"
#include "content/PathManager.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "platform/SharedFolder.h"

#include <QAudioDevice>
#include <QDir>
#include <QElapsedTimer>
#include <QMediaDevices>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QTest>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

using Services::PageSoundObject;
using namespace Audio::Mci;

namespace {

// Builds a script line. The file name sits in PicID, padded with spaces to 25 characters, and the
// start and end in milliseconds are kept as text in PicDown and PicMove.
PageSoundObject scriptLine(const QString& file, int from, int to, QRect r)
{
    PageSoundObject o;
    o.ObjectType = 12;
    o.Associate = 14;
    o.PicID = file + QString(25 - file.size(), u' ');
    o.PicDown = QString::number(from);
    o.PicMove = QString::number(to);
    o.Left = r.left();
    o.Top = r.top();
    o.Right = r.right();
    o.Bottom = r.bottom();
    return o;
}

// Builds a sound object, which keeps its file name in Text and its start in BackColor. It has no
// end of its own, so it plays to the end of the file.
PageSoundObject soundObject(const QString& file, int start)
{
    PageSoundObject o;
    o.ObjectType = 0;
    o.Text = file + QString(40, u' ');
    o.BackColor = start;
    o.Left = 300;
    o.Top = 10;
    o.Right = 320;
    o.Bottom = 30;
    return o;
}

} // namespace

class PageAudioTest : public QuendaTest {
protected:
    void SetUp() override
    {
        QuendaTest::SetUp();
        auto backend = std::make_unique<Audio::FakeAudioBackend>();
        // The back end is handed over in the next line, so this pointer owns nothing. It is good
        // until the back end is replaced, in TearDown or in the real device test.
        fake = backend.get();
        Audio::setAudioBackend(std::move(backend));
        ProgramState& s = programState();
        s.EditionNumber = 10;
        s.PackNumber = 2;
        s.ContentVersion = 2;
        s.UseMciSound = true;
        s.BookCode = "L1";
        s.CurrentUser = "default";
        s.MediaFolder = dir() + "media/";
        s.ProgramFolder = dir() + "program/";
        s.TempFolder = dir() + "tmp/";
        QDir().mkpath(s.TempFolder);
        s.IndexFileName = "Index.IDX";
        s.JoinedFileName = "Joined.DLX";
        // the book's sound, in the book folder (design mode) and in the book archive (learner mode)
        const QString bookFolder = s.MediaFolder + "123.tzh/L1/";
        // The first sound lasts 4 s and the second 2 s. Both are written before packing, because
        // JoinMedia reads them from the book folder.
        writeFile("media/123.tzh/L1/L1U01A01.wav", Fixtures::wavBytes(Fixtures::tone(22050, 1, 4000)));
        writeFile("media/123.tzh/L1/L1U01A02.wav", Fixtures::wavBytes(Fixtures::tone(22050, 1, 2000, 300)));
        Packer::Options quiet;
        // Replaces the packer's notice with one that does nothing.
        quiet.notice = [](const QString&) {};
        const Packer::Result packed =
            Packer::JoinMedia(bookFolder, {"L1U01A01.wav", "L1U01A02.wav"}, bookFolder, quiet);
        ASSERT_TRUE(packed.ok) << packed.error.toStdString();

        // The tests use these indexes: 0 and 1 are lines of the first sound that meet at 1500 ms,
        // 2 is a line of the second sound, and 3 is the sound object starting at 1000 ms.
        objects = {
            scriptLine("L1U01A01.wav", 500, 1500, QRect(10, 10, 100, 20)),
            scriptLine("L1U01A01.wav", 1500, 2600, QRect(10, 40, 100, 20)),
            scriptLine("L1U01A02.wav", 0, 900, QRect(10, 70, 100, 20)),
            soundObject("L1U01A01.wav", 1000),
        };
        visible = QImage(400, 120, QImage::Format_RGB32);
        // This grey is the unlit page. The lit function compares with it, and ANDing or ORing a
        // colour onto 128 gives channel values that are easy to predict.
        visible.fill(QColor(128, 128, 128));
        Services::PageAudioHooks& h = Services::hooks().pageAudio;
        h.pageObjects = [this] { return objects; };
        // Highlights are painted straight onto the visible image, so a later repaint wipes them,
        // as it would on the page.
        h.paintVisiblePage = [this](const std::function<void(QPainter&)>& paint) {
            QPainter p(&visible);
            paint(p);
        };
        h.bitbltPicture = [this] {
            ++repaints;
            visible.fill(QColor(128, 128, 128));
        };
        // Just records the request and clears nothing. A line that was lit therefore stays lit in
        // the image after a partial repaint, and tests look at partRepaints for this.
        h.bitbltPictureSomeParts = [this](const QList<int16_t>& parts) { partRepaints.append(parts); };
        h.pageScroll = [this] { return QPoint(0, vscroll); };
        h.setPageVScroll = [this](int v) { // as in the window: a scroll repaints from the buffer
            vscroll = v;
            visible.fill(QColor(128, 128, 128));
        };
        h.pageAreaHeight = [] { return 60; };
        h.hScrollBarHeight = [] { return 16; };
        // Object names are padded with spaces, so they are trimmed before they are compared.
        h.setSoundPlayedFlag = [this](const QString& name, int16_t) { played.append(name.trimmed()); };
        h.addListenedTime = [this](const QString& name, int32_t ms) { listened.append({name, ms}); };
        audio = std::make_unique<PageAudio>();
        audio->loadPageWindow();
    }
    void TearDown() override
    {
        // The players go before the back end they were made with. Setting a null back end
        // afterwards drops the fake, so the next use gets the real one.
        audio.reset();
        Audio::setAudioBackend(nullptr);
        QuendaTest::TearDown();
    }
    QRgb pixelIn(int line) const
    {
        const PageSoundObject& o = objects[line];
        // Samples a point 5 pixels inside the line's corner. Object coordinates are page
        // coordinates, so the scroll offset is taken off to get to the visible image.
        return visible.pixel(o.Left + 5, o.Top - vscroll + 5);
    }
    bool lit(int line) const { return pixelIn(line) != QColor(128, 128, 128).rgb(); }
    Audio::MMControl& mci() { return audio->mmControls().MMControl1; }
    /// The page window's press on object i: its one road for sounds and script lines.
    void press(int16_t i, int16_t shift)
    {
        // The press is handed a named variable for its last argument; the tests do not look at it
        // afterwards.
        int16_t flagMediaPlayer = 0;
        audio->PressSoundObject(i, shift, false, flagMediaPlayer);
    }

    Audio::FakeAudioBackend* fake = nullptr;
    std::unique_ptr<PageAudio> audio;
    QList<PageSoundObject> objects;
    QImage visible;
    int repaints = 0;
    int vscroll = 0;
    // One entry for each partial repaint, holding the list of lines it was asked to redraw.
    QList<QList<int16_t>> partRepaints;
    QStringList played;
    QList<QPair<QString, int32_t>> listened;
};

TEST_F(PageAudioTest, AScriptLinePlaysExactlyItsSegmentAndIsHighlighted)
{
    // No time has passed yet, so what is checked up to the first advance is done by the press
    // itself.
    press(0, 0);
    ProgramState& s = programState();
    EXPECT_EQ(s.ClickedSoundFile, "L1U01A01.wav");
    EXPECT_EQ(s.CurrentSoundName, "L1U01A01.wav");
    EXPECT_EQ(s.PlayStartPosition, 500);
    EXPECT_EQ(played, QStringList{"L1U01A01.wav"});
    EXPECT_TRUE(lit(0)) << "the pressed line is highlighted at once";
    // Grey 128 in all channels ANDed with pure green leaves 128 in green and 0 in the others.
    EXPECT_EQ(visible.pixel(15, 15), QColor(0, 128, 0).rgb()) << "green ANDed onto the page";
    ASSERT_EQ(fake->played().size(), 1);
    // Milliseconds become sample frames: 500 ms is frame 11025 and 1500 ms is frame 33075.
    EXPECT_EQ(fake->played()[0].firstFrame, 500 * 22050 / 1000);
    EXPECT_EQ(fake->played()[0].endFrame, 1500 * 22050 / 1000);
    // The scroll bar counts whole seconds of the entire file and not of the segment: 4 for the 4 s
    // sound. At 1100 ms its value is 1.
    EXPECT_EQ(audio->bar().HScrollMax, 4);
    EXPECT_TRUE(audio->bar().HScrollVisible);
    EXPECT_TRUE(audio->bar().ButtonAudioVisible);

    fake->advance(600);
    EXPECT_EQ(mci().Mode(), Playing);
    EXPECT_TRUE(lit(0));
    EXPECT_FALSE(lit(1));
    EXPECT_EQ(audio->bar().HScrollValue, 1);
    EXPECT_EQ(audio->bar().LabelPos, "1100");
    // 600 + 399 = 999 ms of a 1000 ms segment, so it must still be playing; the next millisecond
    // ends it.
    fake->advance(399);
    EXPECT_EQ(mci().Mode(), Playing);
    fake->advance(1);
    EXPECT_EQ(mci().Mode(), Stopped);
    EXPECT_EQ(mci().Position(), 1500) << "stops on its end";
    EXPECT_EQ(fake->played()[0].endedAtMs - fake->played()[0].startedAtMs, 1000);
    EXPECT_GE(repaints, 1) << "the done notice repaints the page";
    EXPECT_FALSE(lit(0));
    EXPECT_TRUE(listened.isEmpty()) << "no listened time outside the Corvane packs";
}

TEST_F(PageAudioTest, ADamagedSoundIsNamedToTheLearner)
{
    struct Case {
        const char* what;
        bool mci;           // the multimedia control's road, else the media player's
        bool cutArchive;    // the archive cut short, else a member that holds no sound
        const char* message;
    };
    const Case cases[] = {
        {"archive cut, control", true, true,
         "The content file Joined.DLX is damaged: the sound L1U01A02.wav cannot be read from it."},
        {"archive cut, media player", false, true,
         "The content file Joined.DLX is damaged: the sound L1U01A02.wav cannot be read from it."},
        {"no sound in it, control", true, false,
         "The sound L1U01A02.wav in the content file Joined.DLX is damaged and cannot be played."},
        {"no sound in it, media player", false, false,
         "The sound L1U01A02.wav in the content file Joined.DLX is damaged and cannot be played."},
    };
    const QString bookFolder = dir() + "media/123.tzh/L1/";
    // The archive is built anew in each round, because the round before left it damaged.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        programState().UseMciSound = c.mci;
        QByteArray second = Fixtures::wavBytes(Fixtures::tone(22050, 1, 2000, 300));
        // With 30 bytes left the archive itself is sound and the fault lies in the member, which
        // is what the second message has to tell apart from the first.
        if (!c.cutArchive)
            second = second.left(30); // cut inside its header
        writeFile("media/123.tzh/L1/L1U01A02.wav", second);
        Packer::Options quiet;
        quiet.notice = [](const QString&) {};
        ASSERT_TRUE(Packer::JoinMedia(bookFolder, {"L1U01A01.wav", "L1U01A02.wav"}, bookFolder, quiet).ok);
        if (c.cutArchive) {
            QFile data(bookFolder + "Joined.DLX");
            // The index still lists both sounds, but their data would lie beyond the 1000 bytes
            // that remain.
            ASSERT_TRUE(data.resize(1000)); // both sounds run past its end
        }
        messages.clear();
        press(2, 0); // a line of the second sound
        EXPECT_EQ(messages, QStringList{c.message});
        if (!c.cutArchive) {
            // With just one bad member the first sound must remain playable, so the damage is
            // reported for the sound concerned and not for the whole archive.
            messages.clear();
            press(0, 0); // a line of the first sound still plays without a word
            EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
        }
    }
}

TEST_F(PageAudioTest, TheHighlightFollowsTheSoundAndStopComesAtTheEnd)
{
    press(3, 0); // the sound object: from 1000 ms to the end of the file
    EXPECT_EQ(mci().Position(), 1000);
    EXPECT_EQ(audio->bar().ButtonAudioValue[0], 1);
    fake->advance(300);
    EXPECT_TRUE(lit(0));
    EXPECT_EQ(programState().HighlightedLines, (QList<int16_t>{0, 0}));
    fake->advance(300); // 1600 ms: the second line
    EXPECT_EQ(programState().HighlightedLines, (QList<int16_t>{0, 1}));
    ASSERT_FALSE(partRepaints.isEmpty());
    EXPECT_EQ(partRepaints.last(), (QList<int16_t>{0, 0})) << "edition 10 repaints the old line";
    EXPECT_TRUE(lit(1));
    EXPECT_FALSE(lit(2)) << "lines of another sound stay dark";
    // the second line lies below the visible area: the page scrolls to it
    objects[1].Top = 100;
    objects[1].Bottom = 140;
    programState().HighlightedLines = {0};
    fake->advance(100);
    // The line's bottom less the page area's height plus the horizontal scroll bar: 140 - 60 + 16
    // = 96.
    EXPECT_EQ(vscroll, 140 - 60 + 16);
    EXPECT_TRUE(lit(1)) << "the line scrolled to is lit after the scroll";
    // Playback started at 1000 ms and has run for 700, so 2400 more pass the end at 4000 ms. The
    // stop that follows also winds back to 0, whereas a script line stays on its end.
    fake->advance(2400); // the end of the file
    EXPECT_EQ(audio->bar().HScrollValue, 0) << "stop pressed from code at the end";
    EXPECT_EQ(audio->bar().ButtonAudioValue[2], 1);
    EXPECT_EQ(mci().Position(), 0);
}

TEST_F(PageAudioTest, ALineIsLitOnlyStrictlyBetweenItsStartAndItsEnd)
{
    // Status updates come every 100 ms from 1000 ms on, so they fall exactly on the lines' bounds.
    objects = {
        scriptLine("L1U01A01.wav", 1000, 1300, QRect(10, 10, 100, 20)),
        scriptLine("L1U01A01.wav", 1400, 1700, QRect(10, 40, 100, 20)),
        soundObject("L1U01A01.wav", 1000),
    };
    press(2, 0);
    // Between the lines the list keeps its old value, so each tick there asks for the old line to
    // be repainted again: once at 1300 and once more at 1400. At 1500 the new line takes over and
    // the old one is repainted a third time. At 1600 nothing changes, so the count stays.
    const struct {
        int at;
        QList<int16_t> lines;
        int repaints; ///< repaints of the old lines so far (edition 10 repaints them)
    } steps[] = {
        {1100, {0, 0}, 0},
        {1200, {0, 0}, 0},
        {1300, {0, 0}, 1}, // the first line's end: no line is playing, its highlight goes
        {1400, {0, 0}, 2}, // the second line's start: not yet
        {1500, {0, 1}, 3},
        {1600, {0, 1}, 3},
        {1700, {0, 1}, 4}, // the second line's end
    };
    int at = 1000;
    for (const auto& step : steps) {
        // Moves by the difference from the step before, so that exactly one tick falls between two
        // checks.
        fake->advance(step.at - at);
        at = step.at;
        ASSERT_EQ(mci().Position(), step.at);
        EXPECT_EQ(programState().HighlightedLines, step.lines) << step.at;
        EXPECT_EQ(partRepaints.size(), step.repaints) << step.at;
    }
}

TEST_F(PageAudioTest, AudioBarButtonsActOnlyAfterALeftPress)
{
    press(3, 0);
    fake->advance(200);
    // A click acts just after a press with button 1, so this right press must leave the click
    // without effect. The button indexes are 0 for play, 1 for pause and 2 for stop.
    audio->ButtonAudio_MouseDown(1, 2); // right button
    audio->ButtonAudio_Click(1);
    EXPECT_EQ(mci().Mode(), Playing);
    audio->ButtonAudio_MouseDown(1, 1);
    audio->ButtonAudio_Click(1);
    EXPECT_EQ(mci().Mode(), Paused);
    EXPECT_EQ(audio->bar().ButtonAudioValue[1], 1);
    // The click uses up the remembered press by setting it to -1, which is why the next click
    // without a press does nothing.
    EXPECT_EQ(programState().AudioButtonMouse, -1);
    audio->ButtonAudio_Click(1);
    EXPECT_EQ(mci().Mode(), Paused) << "a second call without a press does nothing";
    audio->ButtonAudio_MouseDown(1, 1);
    audio->ButtonAudio_Click(1);
    EXPECT_EQ(mci().Mode(), Playing) << "pause again resumes";
    // 200 ms were played from 1000 ms before the pause, and resuming must go on from there and not
    // from the start.
    EXPECT_EQ(mci().Position(), 1200);
    audio->ButtonAudio_MouseDown(2, 1);
    audio->ButtonAudio_Click(2);
    EXPECT_EQ(mci().Mode(), Stopped);
    EXPECT_EQ(mci().Position(), 0);
    audio->ButtonAudio_MouseDown(1, 1);
    audio->ButtonAudio_Click(1);
    EXPECT_EQ(audio->bar().ButtonAudioValue[2], 1) << "pause while stopped shows stop pressed";
    // Closes the control behind the bar's back, so the next click on play finds nothing open.
    mci().setCommand("Close");
    audio->ButtonAudio_MouseDown(0, 1);
    audio->ButtonAudio_Click(0);
    EXPECT_FALSE(audio->bar().ButtonAudioVisible) << "nothing open: the bar hides";
    EXPECT_FALSE(audio->bar().HScrollVisible);
}

TEST_F(PageAudioTest, FastNavigationAndDraggingMoveThePosition)
{
    press(3, 0);
    // Index 1 moves forward and index 0 back, 500 ms for each 50 ms tick while the button is held.
    audio->ButtonAudioF_MouseDown(1);
    fake->advance(100); // two 50 ms ticks: +500 twice, plus the time played
    audio->ButtonAudioF_MouseUp(1);
    // The tolerance is a little more than one tick's worth of playing time, since playback goes on
    // between the jumps.
    EXPECT_NEAR(mci().Position(), 1000 + 1000 + 100, 60);
    const int32_t before = mci().Position();
    audio->ButtonAudioF_MouseDown(0);
    fake->advance(50);
    audio->ButtonAudioF_MouseUp(0);
    EXPECT_NEAR(mci().Position(), before - 500 + 50, 60);
    // The bar's values are seconds, so 3 is 3000 ms. The press pauses the sound, and the release
    // lets it go on from the value reached by dragging.
    audio->HScrollAudio_MouseDown(3);
    EXPECT_EQ(mci().Mode(), Paused);
    EXPECT_EQ(mci().Position(), 3000);
    audio->HScrollAudio_MouseMove(1);
    EXPECT_EQ(mci().Position(), 1000);
    fake->advance(500);
    EXPECT_EQ(mci().Position(), 1000) << "held while dragging";
    audio->HScrollAudio_MouseUp(1);
    EXPECT_EQ(mci().Mode(), Playing);
    EXPECT_FALSE(audio->AudioPositionDragging);
}

TEST_F(PageAudioTest, KeysPauseAndStepThePagePlayer)
{
    press(3, 0);
    // The return value tells whether the key was used. The space bar toggles the pause, and the
    // arrows move by 500 ms while the sound is playing.
    EXPECT_TRUE(audio->Form_KeyDown(Qt::Key_Space, false));
    EXPECT_EQ(mci().Mode(), Paused);
    EXPECT_FALSE(audio->Form_KeyDown(Qt::Key_Right, false)) << "arrows act only while playing";
    audio->Form_KeyDown(Qt::Key_Space, false);
    EXPECT_EQ(mci().Mode(), Playing);
    audio->Form_KeyDown(Qt::Key_Right, false);
    EXPECT_EQ(mci().Position(), 1500);
    audio->Form_KeyDown(Qt::Key_Left, false);
    EXPECT_EQ(mci().Position(), 1000);
    // The second argument says that the typing goes to a text box, where a space must stay a space
    // and not pause the sound.
    EXPECT_FALSE(audio->Form_KeyDown(Qt::Key_Space, true)) << "typing in a text box";
}

TEST_F(PageAudioTest, TheMediaPlayerRoadStopsTheSegmentWithinATick)
{
    programState().UseMciSound = false;
    audio = std::make_unique<PageAudio>();
    audio->loadPageWindow();
    press(1, 0);
    Audio::MediaPlayer& wmp = audio->mediaPlayerHost().WindowsMediaPlayer1;
    // Play state 3 is playing and 1 is stopped. This player gives its position in seconds, while
    // the segment end is kept in milliseconds.
    EXPECT_EQ(wmp.playState(), 3);
    EXPECT_DOUBLE_EQ(wmp.currentPosition(), 1.5) << "starts at the line's start";
    EXPECT_TRUE(audio->WmpSegmentPending);
    EXPECT_EQ(audio->WmpSegmentEndMs, 2600);
    EXPECT_EQ(audio->bar().HScrollMax, 4);
    fake->advance(500);
    EXPECT_TRUE(lit(1));
    // 1200 ms have now passed for a segment of 1100. The stop comes from a tick that compares the
    // position with the segment end, so playback may run over by up to 100 ms.
    fake->advance(700);
    EXPECT_EQ(wmp.playState(), 1);
    EXPECT_FALSE(audio->WmpSegmentPending);
    const auto& span = fake->played().last();
    EXPECT_GE(span.endedAtMs - span.startedAtMs, 1100);
    EXPECT_LE(span.endedAtMs - span.startedAtMs, 1200);

    // a sound object on this road starts at its start position too
    press(3, 0);
    EXPECT_DOUBLE_EQ(wmp.currentPosition(), 1.0);
}

TEST_F(PageAudioTest, CorvanePacksReportListenedTimeOnTheDoneNotice)
{
    programState().PackNumber = 6;
    press(0, 0);
    // Runs past the segment's 1000 ms so that the done notice arrives.
    fake->advance(1100);
    ASSERT_EQ(listened.size(), 1);
    EXPECT_EQ(listened[0].first, "L1U01A01.wav");
    // The time is taken from the last status tick, so it may fall short of the full second but
    // cannot exceed it.
    EXPECT_GT(listened[0].second, 800);
    EXPECT_LE(listened[0].second, 1000);
    EXPECT_EQ(programState().PlayStartPosition, 0);
    // Corvane packs OR blue onto the page
    audio->FillAudioRect(2, 0);
    // Blue ORed onto grey raises just the blue channel to 255, where the AND used for the other
    // packs would darken the other two.
    EXPECT_EQ(pixelIn(2), QColor(128, 128, 255).rgb());
}

TEST_F(PageAudioTest, HighlightRulesAndColours)
{
    // The lowest byte is red in this order, so ANDing onto the grey leaves (128, 0, 0).
    objects[0].ExtraValue = 0x0000FF; // red in the page's colour order
    audio->FillAudioRect(0, 0);
    EXPECT_EQ(pixelIn(0), QColor(128, 0, 0).rgb());
    objects[1].ExtraValue = int32_t(0x80000005u); // the default colour
    audio->FillAudioRect(1, 0);
    EXPECT_EQ(pixelIn(1), QColor(0, 128, 0).rgb());
    objects[2].Invisible = true;
    audio->FillAudioRect(2, 0);
    EXPECT_FALSE(lit(2)) << "hidden lines are never drawn";
    visible.fill(QColor(128, 128, 128));
    // In content version 1 highlighting is off altogether, so the call must leave the page as it
    // is.
    programState().ContentVersion = 1;
    audio->FillAudioRect(0, 0);
    EXPECT_FALSE(lit(0));
    programState().ContentVersion = 2;
    audio->FillAudioRectRolePlay(1500, 2600, 0);
    EXPECT_TRUE(lit(1));
    EXPECT_FALSE(lit(0));
    EXPECT_TRUE(PageAudio::CheckHighLighted({0, 3, 5}, 5));
    EXPECT_FALSE(PageAudio::CheckHighLighted({5}, 5)) << "element 0 carries nothing";
    // edition 24 turns the highlight with the line
    programState().EditionNumber = 24;
    objects[0].PointX = 90;
    const QPolygon turned = PageAudio::highlightArea(objects[0], QPoint());
    // The line is about 100 wide and 20 high, so after a turn by 90 degrees its bounding box is
    // about 100 high.
    EXPECT_NEAR(turned.boundingRect().height(), 100, 2);
}

TEST_F(PageAudioTest, DesignModeRoads)
{
    ProgramState& s = programState();
    s.DesignMode = true;
    // Shift value 2 stands for Ctrl, and in design mode such a press plays nothing.
    press(0, 2); // Ctrl
    EXPECT_TRUE(fake->played().isEmpty());
    press(0, 0);
    ASSERT_TRUE(messages.isEmpty() == false);
    // In design mode a script line on a PCM wave file is refused with this message, so the tests
    // that follow need an MP3.
    EXPECT_EQ(messages.last(), "Wave File is PCM format , please Convert it to mpg and try again");
    EXPECT_TRUE(fake->played().isEmpty());
    // an MP3 page sound plays with both ends scaled by length over measured duration
    const QByteArray mp3 = Fixtures::mp3Bytes(Fixtures::tone(22050, 1, 4000));
    writeFile("media/123.tzh/L1/L1U01A03.mp3", mp3);
    objects.append(scriptLine("L1U01A03.mp3", 500, 1500, QRect(10, 90, 100, 20)));
    s.Mp3PositionScaling = true;
    // Index 4 is the line just appended. The presses before it played nothing, so this is the
    // first span.
    press(4, 0);
    ASSERT_EQ(fake->played().size(), 1);
    // The factor relates the length the control reports to the length measured from the MP3
    // frames; script line times are multiplied by it.
    const double factor = mci().Length() / Module1::GetMp3DurationMs(dir() + "media/123.tzh/L1/L1U01A03.mp3");
    EXPECT_NEAR(factor, 1.0, 0.05);
    // The scaled time is rounded to a whole millisecond first and turned into a frame afterwards.
    // Another order could be off by a few frames.
    EXPECT_EQ(fake->played()[0].firstFrame, int64_t(std::nearbyint(500 * factor)) * 22050 / 1000);
    EXPECT_EQ(fake->played()[0].endFrame, int64_t(std::nearbyint(1500 * factor)) * 22050 / 1000);
    // a sound object in design mode seeks to its start and plays to the end
    press(3, 0);
    EXPECT_EQ(mci().Position(), 1000);
    EXPECT_EQ(mci().Mode(), Playing);
}

TEST_F(PageAudioTest, VolumeBarSetsTheDeviceVolume)
{
    // The bar runs from the top down: 0 is full volume and 32767 is silence, so 16000 sets 32767 -
    // 16000 = 16767.
    audio->Volume_Change(0);
    EXPECT_EQ(audio->bar().VolumePicture, "MainForm_Volume_Colorize_10");
    EXPECT_EQ(Audio::waveOutGain(), 1.0f) << "the top is full volume";
    audio->Volume_Change(32767);
    EXPECT_EQ(audio->bar().VolumePicture, "MainForm_Volume_Colorize_01");
    EXPECT_EQ(Audio::waveOutGain(), 0.0f);
    audio->Volume_Change(16000);
    EXPECT_NEAR(Module1::GetWaveVolume(), 16767, 1);
    // The volume belongs to the device and not to this page object, so it is put back to full for
    // the tests that come after.
    Module1::SetWaveVolume(32767);
}

TEST_F(PageAudioTest, PlayaFileWaitsForTheSegment)
{
    const QString file = dir() + "media/123.tzh/L1/L1U01A02.wav";
    const int64_t before = fake->nowMs();
    // A last argument of 1 waits for the end, so the fake clock has moved by exactly 700 - 200 =
    // 500 ms when the call returns.
    audio->PlayaFile(file, "200", "700", 1);
    EXPECT_EQ(fake->nowMs() - before, 500);
    EXPECT_EQ(audio->mmControls().MMControlRecord.Mode(), NotOpen) << "closed after the wait";
    audio->TimerRolePlayEnabled = true;
    audio->PlayaFile(file, "200", "700", 0);
    // The one span is that of the first call; the second call must not add another.
    EXPECT_EQ(fake->played().size(), 1) << "nothing plays during a timed recording";
}

TEST_F(PageAudioTest, RecordaFileRecordsTheLearnerForTheSegmentOverTheTemplate)
{
    ProgramState& s = programState();
    // The template: a 44.1 kHz recording format with some old data that the take replaces.
    writeFile("media/123.tzh/Wav/Sample44k.wav", Fixtures::wavBytes(Fixtures::tone(44100, 1, 300)));
    // The microphone alternates between two loud values, so the recording cannot be mistaken for
    // silence.
    fake->setMicrophone([](int64_t frame, int) { return int16_t(frame % 2 ? 12000 : -12000); });
    s.CurrentSoundName = "L1U01A01.wav";
    // The five characters of x.wav are taken off to leave the folder in which the learner's
    // recordings go.
    const QString learnerFolder = Module1::PathManager("x.wav", false, -1).chopped(5);
    QDir().mkpath(learnerFolder);

    // Nothing set RecordTimeFactor: the take runs one and a half times the model segment.
    const int64_t before = fake->nowMs();
    const QString path = audio->RecordaFile("ignored.wav", 1000, 2000);
    // The name comes from CurrentSoundName and the start time, so the file argument has no
    // influence on it.
    EXPECT_EQ(path, learnerFolder + "L1U01A01_1000.wav");
    EXPECT_NEAR(double(fake->nowMs() - before), 1500, 20) << "returns when the timed recording ends";
    EXPECT_FALSE(audio->TimerRolePlayEnabled);
    EXPECT_EQ(audio->mmControls().MMControlRecord.Mode(), NotOpen) << "saved and closed";
    QFile saved(path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const Audio::WavInfo w = Audio::parseWav(saved.readAll());
    ASSERT_TRUE(w.valid);
    EXPECT_EQ(w.sampleRate, 44100) << "the template's format";
    // 16-bit mono at 44100 Hz takes 88200 bytes a second. The 300 ms of the template must not be
    // added to the take.
    EXPECT_NEAR(double(w.dataSize) / (44100 * 2), 1.5, 0.02) << "1.5 s of the learner's voice";

    // A set factor times the take; the audio bar's stop of a page role play ends it early, and
    // what was recorded is kept.
    s.RecordTimeFactor = 3;
    press(0, 0); // the model line is open on the page player
    s.RolePlayRunning = true;
    // RecordaFile does not return before the take is over, so the press on stop has to come from a
    // ticker that fires on the same clock during the wait.
    std::unique_ptr<Audio::Ticker> learnerPressesStop = Audio::audioBackend().createTicker();
    QObject::connect(learnerPressesStop.get(), &Audio::Ticker::timeout, [&] {
        // Stopped first, so that it fires a single time even though the recording call goes on
        // running the clock.
        learnerPressesStop->stop();
        // Takes the place of the left press that the click asks for.
        s.AudioButtonMouse = 1;
        audio->ButtonAudio_Click(2);
    });
    learnerPressesStop->start(400);
    const int64_t start = fake->nowMs();
    EXPECT_EQ(audio->RecordaFile("", 500, 1500), learnerFolder + "L1U01A01_500.wav");
    EXPECT_NEAR(double(fake->nowMs() - start), 400, 20) << "the stop ends the wait, not the 3 s timer";
    EXPECT_EQ(audio->mmControls().MMControlRecord.Mode(), NotOpen);
    QFile early(learnerFolder + "L1U01A01_500.wav");
    ASSERT_TRUE(early.open(QIODevice::ReadOnly));
    // The 400 ms up to the stop are kept, although factor 3 allows 3 s for this 1 s segment.
    EXPECT_NEAR(double(Audio::parseWav(early.readAll()).dataSize) / (44100 * 2), 0.4, 0.02);

    // Without a sound to answer there is nothing to record.
    s.CurrentSoundName.clear();
    EXPECT_TRUE(audio->RecordaFile("", 0, 1000).isEmpty());
}

TEST_F(PageAudioTest, PagePlayerSegmentsReplaceOneAnother)
{
    press(3, 0); // a sound object opens the page sound
    audio->PlayPagePlayerSegment("500", "900");
    // Called with no time in between, so it has to replace the segment still playing. The spaces
    // around the number must not matter.
    audio->PlayPagePlayerSegment(" 1500 ", "2600");
    // The second segment lasts 1100 ms, so 1200 are enough to see it stop on its own.
    fake->advance(1200);
    const auto& spans = fake->played();
    ASSERT_GE(spans.size(), 2);
    EXPECT_EQ(spans.last().firstFrame, 1500 * 22050 / 1000);
    EXPECT_EQ(spans.last().endFrame, 2600 * 22050 / 1000);
    EXPECT_EQ(mci().Mode(), Stopped);
}

TEST_F(PageAudioTest, TheMediaPlayerRoadScalesMp3LinesAndReportsListenedTime)
{
    ProgramState& s = programState();
    s.UseMciSound = false;
    s.PackNumber = 6; // a Corvane pack: listened time goes to the score document
    s.Mp3PositionScaling = true;
    const QString bookFolder = s.MediaFolder + "123.tzh/L1/";
    writeFile("media/123.tzh/L1/L1U01A03.mp3", Fixtures::mp3Bytes(Fixtures::tone(22050, 1, 4000)));
    Packer::Options quiet;
    quiet.notice = [](const QString&) {};
    // Packed again with a third member, because outside design mode the sound comes from the
    // archive.
    ASSERT_TRUE(Packer::JoinMedia(bookFolder, {"L1U01A01.wav", "L1U01A02.wav", "L1U01A03.mp3"}, bookFolder, quiet).ok);
    objects.append(scriptLine("L1U01A03.mp3", 1000, 2000, QRect(10, 90, 100, 20)));
    audio = std::make_unique<PageAudio>();
    audio->loadPageWindow();

    press(4, 0);
    Audio::MediaPlayer& wmp = audio->mediaPlayerHost().WindowsMediaPlayer1;
    // Open state 13 means that the media is open, so its duration can be used for the factor.
    ASSERT_EQ(wmp.openState(), 13);
    const double d = Module1::GetMp3DurationMs(wmp.URL());
    // The next line divides by d, so a length that could not be measured ends the test here.
    ASSERT_GT(d, 0);
    const double factor = wmp.duration() * 1000 / d;
    // The position may differ by one sample frame, since the player can start just on a whole
    // frame.
    EXPECT_NEAR(wmp.currentPosition(), std::nearbyint(factor * 1000) / 1000.0, 1.0 / 22050) << "the start is scaled";
    EXPECT_EQ(audio->WmpSegmentEndMs, int32_t(std::nearbyint(factor * 2000))) << "and the end";
    // The start is remembered as it stands in the line, without the factor.
    EXPECT_EQ(s.PlayStartPosition, 1000);
    fake->advance(1300);
    EXPECT_EQ(wmp.playState(), 1) << "stopped at the line's end";
    ASSERT_EQ(listened.size(), 1);
    EXPECT_EQ(listened[0].first, "L1U01A03.mp3");
    // From the line's start to the last 100 ms tick before the stop.
    EXPECT_GE(listened[0].second, int(factor * 1000) - 110);
    EXPECT_LE(listened[0].second, int(factor * 1000));
    EXPECT_EQ(s.PlayStartPosition, 0);
    EXPECT_EQ(s.PlayLastPosition, 0);

    // A line whose sound is missing waits for no duration: the file never opens.
    objects.append(scriptLine("L1U09A09.mp3", 1000, 2000, QRect(10, 110, 100, 20)));
    const int64_t before = fake->nowMs();
    press(5, 0);
    // The clock is the fake one, so a wait for a duration that never comes would show up as time
    // passed.
    EXPECT_LT(fake->nowMs() - before, 50);
    EXPECT_EQ(listened.size(), 1);
}

namespace {
int greenPixels(const QImage& img)
{
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            n += qGreen(img.pixel(x, y)) > 100 && qBlue(img.pixel(x, y)) < 200;
    return n;
}
} // namespace

TEST_F(PageAudioTest, WaveformsAreConvertedOncePerSoundAndDrawnAboveTheLine)
{
    ProgramState& s = programState();
    s.DesignMode = true;
    // Keeps the pictures with the places where they are put, in the order of the calls.
    QList<QPair<QImage, QPoint>> drawn;
    Services::hooks().pageAudio.drawOnPageBuffer = [&drawn](const QImage& img, QPoint at) { drawn.append({img, at}); };
    Services::hooks().pageAudio.pageAreaWidth = [] { return 350; };
    objects[0].Left = 120; // 120 + 300 passes the page's right edge
    objects[0].Top = 90;
    audio->MakeGraphOnSoundScript(0);
    ASSERT_EQ(drawn.size(), 1);
    // 350 - 300 = 50 moves the picture left until it fits the page, and 90 - 60 = 30 puts it above
    // the line.
    EXPECT_EQ(drawn[0].second, QPoint(50, 30));
    EXPECT_GT(greenPixels(drawn[0].first), 200) << "a tone draws a green band";
    drawn[0].first.save(QStringLiteral(QUENDA_BINARY_DIR "/audio_waveform.png"));

    // the same sound again: the earlier conversion is used (made silent here to show it)
    const QString converted = s.TempFolder + "L1U01A01.wav";
    // If the sound were converted again, the tone would return and the band would be green, so a
    // flat picture proves that the file in the temporary folder was used.
    Audio::PcmBuffer silence;
    silence.sampleRate = 22050;
    silence.channels = 1;
    silence.samples.fill(0, 22050 * 4);
    ASSERT_TRUE(Audio::writeWavFile(converted, silence));
    audio->MakeGraphOnSoundScript(1);
    EXPECT_EQ(greenPixels(drawn.last().first), 0);
    audio->MakeGraphOnSoundScript(2); // another sound is converted
    EXPECT_GT(greenPixels(drawn.last().first), 200);
}

TEST_F(PageAudioTest, DrawWaveformNeedsEnoughData)
{
    QImage pic(200, 40, QImage::Format_RGB32);
    pic.fill(Qt::black);
    // 20 ms at 8000 Hz are 160 samples, too few to draw. The colour 65280 is 0x00FF00, the green
    // that greenPixels counts.
    Module1::DrawWaveform(pic, writeFile("short.wav", Fixtures::wavBytes(Fixtures::tone(8000, 1, 20))), 1, 65280);
    EXPECT_EQ(greenPixels(pic), 0);
    Module1::DrawWaveform(pic, dir() + "missing.wav", 1, 65280);
    EXPECT_EQ(greenPixels(pic), 0);
    Module1::DrawWaveform(pic, writeFile("long.wav", Fixtures::wavBytes(Fixtures::tone(8000, 1, 500))), 1, 65280);
    EXPECT_GT(greenPixels(pic), 100);
}

TEST_F(PageAudioTest, PlayAVoiceHighlightsTheModelLineAndPlaysItsObject)
{
    ProgramState& s = programState();
    s.CurrentAudioFrom = 1500;
    s.CurrentAudioTo = 2600;
    // PlayAVoice takes no arguments. It finds the object through this index and the times through
    // the two settings above.
    audio->CurrentObjectIndex = 1;
    s.ClickedSoundFile = "L1U01A01.wav";
    audio->PlayAVoice();
    // No time has been advanced, so the highlight comes from the call itself and not from a status
    // tick.
    EXPECT_TRUE(lit(1));
    ASSERT_EQ(fake->played().size(), 1);
    EXPECT_EQ(fake->played()[0].firstFrame, 1500 * 22050 / 1000);
}

// The same press on the real back end: the line plays to the test server's null sink, the bar moves
// and the line is lit while it plays, and playback ends on the line's end.
TEST_F(PageAudioTest, AScriptLinePlaysOnTheRealDevice)
{
    if (QMediaDevices::audioOutputs().isEmpty())
        GTEST_SKIP() << "no audio device (start the test sound server)";
    // The page audio is destroyed while its back end still exists, and a new one is built on the
    // real back end. The fake pointer is not used from here on.
    audio.reset();
    Audio::setAudioBackend(nullptr);
    audio = std::make_unique<PageAudio>();
    audio->loadPageWindow();
    QElapsedTimer clock;
    clock.start();
    press(1, 0); // 1500 .. 2600 ms
    ASSERT_EQ(mci().Mode(), Playing);
    // qWaitFor keeps the event loop running, which the real timers and the device need in order to
    // make progress.
    EXPECT_TRUE(QTest::qWaitFor([&] { return audio->bar().LabelPos.toInt() > 1600; }, 3000));
    EXPECT_TRUE(lit(1));
    EXPECT_TRUE(QTest::qWaitFor([&] { return mci().Mode() == Stopped; }, 5000));
    // The segment lasts 1100 ms; the limit is slightly lower to allow for the clock and the device
    // not agreeing exactly.
    EXPECT_GE(clock.elapsed(), 1090);
    EXPECT_EQ(mci().Position(), 2600);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !lit(1); }, 1000)) << "the done notice repaints the page";
}

// Her recording's name in the shared learners' folder may hold a link another machine user made:
// recording over it and playing it read and write nothing through it, make nothing where it points,
// and she is told; her own recording is made and played as ever.
TEST_F(PageAudioTest, AnotherUsersLinkAtHerRecordingIsLeftAlone)
{
    const passwd* nobody = ::getpwnam("nobody");
    // Giving a link to another user takes root rights, so without them the case cannot be set up
    // and is skipped.
    if (::geteuid() != 0 || !nobody)
        GTEST_SKIP() << "links of another machine user need root and the user nobody";
    ProgramState& s = programState();
    writeFile("media/123.tzh/Wav/Sample44k.wav", Fixtures::wavBytes(Fixtures::tone(44100, 1, 300)));
    fake->setMicrophone([](int64_t frame, int) { return int16_t(frame % 2 ? 12000 : -12000); });
    s.CurrentSoundName = "L1U01A01.wav";
    const QString learnerFolder = Module1::PathManager("x.wav", false, -1).chopped(5);
    const QString res = QFileInfo(learnerFolder).absolutePath();
    QDir().mkpath(learnerFolder);
    ::chmod(QFile::encodeName(res).constData(), 01777);
    // Registers the folder as shared among users; the registration outlives the page object and is
    // cleared at the end of the test.
    Platform::addSharedFolder(res);
    QDir().mkpath(dir() + "outside");
    const QByteArray secret = Fixtures::wavBytes(Fixtures::tone(22050, 1, 100));
    struct Case {
        const char* name;
        bool targetExists;
    } cases[] = {{"to a root-only sound", true}, {"to a missing path", false}};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        const QString target = dir() + QStringLiteral("outside/take%1.wav").arg(++n);
        if (c.targetExists) {
            writeFile(QStringLiteral("outside/take%1.wav").arg(n), secret);
            ::chmod(QFile::encodeName(target).constData(), 0600);
        }
        const QString at = learnerFolder + "L1U01A01_1000.wav";
        // Takes away the link of the round before, since symlink fails if the name exists.
        QFile::remove(at);
        ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(at).constData()), 0);
        // The call lchown changes the owner of the link itself and not of its target; a group of
        // -1 leaves the group as it is.
        ASSERT_EQ(::lchown(QFile::encodeName(at).constData(), nobody->pw_uid, gid_t(-1)), 0);

        EXPECT_TRUE(audio->RecordaFile("", 1000, 2000).isEmpty()) << "no recording over another user's link";
        // A control of its own, so that opening the file is tried apart from the page's players.
        Audio::MMControl play;
        play.FileName = at;
        play.setCommand(QStringLiteral("Open"));
        EXPECT_NE(play.Error(), 0) << "her recording is not played through it";
        play.setCommand(QStringLiteral("Close"));

        QFile kept(target);
        // Where the target does not exist both sides are empty, and the next check is the one that
        // counts.
        EXPECT_EQ(c.targetExists ? (kept.open(QIODevice::ReadOnly) ? kept.readAll() : QByteArray()) : QByteArray(),
                  c.targetExists ? secret : QByteArray());
        EXPECT_EQ(QFileInfo::exists(target), c.targetExists) << "nothing is made at the link's target";
        struct stat st {};
        // The call lstat looks at the link itself, where stat would follow it to the target.
        ASSERT_EQ(::lstat(QFile::encodeName(at).constData(), &st), 0);
        EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the link is left where it stands";
        EXPECT_TRUE(messages.join(' ').contains("was left alone: it is a link another user of this computer made"))
            << messages.join(" | ").toStdString();
    }
    // Her own take is made and played as before.
    QFile::remove(learnerFolder + "L1U01A01_1000.wav");
    EXPECT_EQ(audio->RecordaFile("", 1000, 2000), learnerFolder + "L1U01A01_1000.wav");
    Audio::MMControl play;
    play.FileName = learnerFolder + "L1U01A01_1000.wav";
    play.setCommand(QStringLiteral("Open"));
    EXPECT_EQ(play.Error(), 0);
    play.setCommand(QStringLiteral("Close"));
    Platform::clearSharedFolders();
}
