// Movie role play in the newer player on the demo's unit-2 movie, with the fake media clock, the fake
// audio device and the fake recogniser: the role choice, the markers, speak mode (pause, the speech
// window with the rewritten sentence, the model replay, resume at the line's end), play mode (the
// recording over the muted movie), the tag menu and the end of the movie.
#include "MovieFixture.h"

#include "audio/AudioBackend.h"
#include "audio/AudioHelpers.h"
#include "audio/FakeAudioBackend.h"
#include "audio/FakeSpeechEngine.h"
#include "audio/SpeechEngine.h"
#include "audio/WavFile.h"
#include "audio/windows/FormSR2.h"
#include "content/PathManager.h"
#include "controls/Button.h"
#include "controls/PictureScrollBar.h"
#include "core/windows/FormPopUp.h"
#include "movies/FormRolePlayStart.h"
#include "tests/walks/WindowBounds.h"

#include <QFileInfo>
#include <QTextEdit>
#include <QTest>
#include <QTimer>
#include <QMenu>
#include <QTreeWidget>

using Movies::FormRolePlayStart;
using Movies::MoviePlayerWindow;

namespace {

class MovieRolePlayTest : public MovieFixture {
protected:
    Audio::FakeAudioBackend* audio = nullptr;

    void SetUp() override
    {
        MovieFixture::SetUp();
        if (IsSkipped())
            return;
        auto backend = std::make_unique<Audio::FakeAudioBackend>();
        audio = backend.get();
        Audio::setAudioBackend(std::move(backend));
        Audio::setSpeechEngine(std::make_unique<Audio::FakeSpeechEngine>());
        ProgramState& s = programState();
        // the Corvane look draws from the Corvane packs' own library
        Platform::freeResourceLibrary(s.ResourceDllHandle);
        s.ResourceDllName = "CorvaneAll.dll";
        s.ResourceDllHandle = Platform::loadResourceLibrary(QUENDA_BINARY_DIR "/demo/resources/CorvaneAll.dll");
        ASSERT_NE(s.ResourceDllHandle, 0);
        s.CorvaneSkin = 1;
        s.MovieRolePlayVisible = true;
        s.EditionNumber = 10;
        s.CurrentUser = "default";
        s.UseMciSound = true;
        QDir().mkpath(learnerFolder());
        QDir().mkpath(dir() + "Res/dll");
        QFile::copy(QUENDA_BINARY_DIR "/demo/resources/CorvaneMovieT0.dll", dir() + "Res/dll/CorvaneMovieT2.dll");
        Movies::installMovieWindows();
        Movies::FakeMediaEngine::nextDurationMs = 60000;
    }
    void TearDown() override
    {
        Audio::setSpeechEngine(nullptr);
        Audio::setAudioBackend(nullptr);
        MovieFixture::TearDown();
    }

    QString learnerFolder() const { return QFileInfo(Module1::PathManager("x.wav", false, -1)).path(); }

    MoviePlayerWindow& open()
    {
        MoviePlayerWindow& w = Movies::FormPlayMovieWMP2();
        EXPECT_TRUE(w.Form_Load());
        w.show();
        return w;
    }

    /// Starts role play through the button, choosing row `row` of the role choice and Play or Record.
    void startRolePlay(MoviePlayerWindow& w, int row, bool play)
    {
        bool chose = false;
        QTimer::singleShot(0, [&] {
            FormRolePlayStart* d = FormRolePlayStart::current();
            ASSERT_NE(d, nullptr);
            ASSERT_NE(d->ListView1, nullptr);
            d->MyButtonMedia_Click(play ? 0 : 1);
            d->ListView1->setCurrentItem(d->ListView1->topLevelItem(row));
            d->MyButtons_Click(2);
            chose = true;
        });
        w.ButtonRolePLay->setEnabled(true);
        w.ButtonRolePLay_Click();
        EXPECT_TRUE(chose);
    }

    QList<int> lines(const MoviePlayerWindow& w, const QString& speaker) const
    {
        QList<int> out;
        for (int i = 1; i < w.SubtitleLines.size(); ++i)
            if (speaker == u"All" ? !w.SubtitleLines[i].Speaker.isEmpty() : w.SubtitleLines[i].Speaker == speaker)
                out << i;
        return out;
    }

    QLabel* markerOf(const MoviePlayerWindow& w, int line) const
    {
        for (QLabel* m : w.ImageTag)
            if (m->property("line").toInt() == line && m->isVisible())
                return m;
        return nullptr;
    }

    void writeRecording(const QString& name, int ms)
    {
        Audio::PcmBuffer pcm;
        pcm.sampleRate = 22050;
        pcm.channels = 1;
        pcm.samples.fill(1000, 22050 * ms / 1000);
        ASSERT_TRUE(Audio::writeWavFile(learnerFolder() + "/" + name, pcm));
    }
};

TEST_F(MovieRolePlayTest, SpeakModePausesAtEachLineOfTheRoleAndResumesAtItsEnd)
{
    MoviePlayerWindow& w = open();
    ASSERT_TRUE(w.ButtonRolePLay->isVisible());
    EXPECT_EQ(w.size(), QSize(1024, 768));
    EXPECT_EQ(controlsOutside(&w), QStringList());
    EXPECT_EQ(w.speakerList(), ":Mina,Ali,");
    const QList<int> mina = lines(w, "Mina");
    ASSERT_GE(mina.size(), 2);
    // a line of the role that holds the title's words and a number the recogniser cannot say
    w.SubtitleLines[mina[0]].English = "Mina: It's okay, 410 ... mum.";

    startRolePlay(w, 0, false);
    ProgramState& s = programState();
    EXPECT_EQ(w.roleText, "Mina");
    EXPECT_EQ(s.RolePlayCharacter, 1);
    EXPECT_EQ(s.RolePlayMode, 2);
    EXPECT_EQ(w.ButtonRolePLay->Tag().toString(), "Stop Role Play");
    EXPECT_EQ(w.ButtonRolePLay->ForeColor(), 255u);
    EXPECT_EQ(fake().playState(), Movies::MediaEngine::Playing);
    EXPECT_FALSE(w.ImagePersonaj->isHidden());
    // one gray marker per line of the role, placed by its start on the seek bar
    const int span = w.HScrollMovie->width() - w.HScrollMovie->ThumbPic().width();
    for (int line : mina) {
        QLabel* m = markerOf(w, line);
        ASSERT_NE(m, nullptr) << line;
        EXPECT_EQ(m->y(), 572);
        EXPECT_EQ(m->x(), w.HScrollMovie->x() + int(span * (w.SubtitleLines[line].StartMs / 60000.0)));
        EXPECT_EQ(m->pixmap().toImage(), w.PictureTagGray.toImage());
    }
    EXPECT_EQ(markerOf(w, lines(w, "Ali").first()), nullptr);

    // a line of the other role passes
    const int ali = lines(w, "Ali").first();
    at(w, w.SubtitleLines[ali].StartMs + 50);
    EXPECT_EQ(FormSR2::current(), nullptr);

    // the role's line: paused, the speech window with the sentence made speakable
    const Movies::SubtitleLineRecord line = w.SubtitleLines[mina[0]];
    QString said, sound;
    int stateInside = 0, stateAfterModel = 0;
    int32_t from = 0, to = 0;
    QTimer driver;
    QObject::connect(&driver, &QTimer::timeout, [&] {
        FormSR2* sr = FormSR2::current();
        if (!sr || !said.isEmpty())
            return;
        stateInside = fake().playState();
        said = sr->TextSentence->toPlainText();
        sound = s.CurrentSoundName;
        from = s.CurrentAudioFrom;
        to = s.CurrentAudioTo;
        sr->grab().save(QUENDA_BINARY_DIR "/screens/movie_role_play_speech.png");
        // the model button replays the line from the movie and stops at its end
        sr->MyButtons_Click(4);
        EXPECT_EQ(fake().positionMs(), line.StartMs);
        EXPECT_EQ(s.PlayLastPosition, line.EndMs);
        fake().setPositionMs(line.EndMs + 20);
        sr->TimerMovie2_Timer();
        stateAfterModel = fake().playState();
        EXPECT_EQ(s.PlayLastPosition, 0);
        sr->MyButtons_Click(2);
    });
    driver.start(5);
    at(w, line.StartMs + 50);
    driver.stop();
    EXPECT_EQ(stateInside, Movies::MediaEngine::Paused);
    EXPECT_EQ(stateAfterModel, Movies::MediaEngine::Paused);
    EXPECT_EQ(said.trimmed(), "It's OK, 4 10 mother.");
    EXPECT_EQ(sound, "T2U02.avi");
    EXPECT_EQ(from, line.StartMs);
    EXPECT_EQ(to, line.EndMs);
    // then the marker is red and the movie plays on from the line's end
    EXPECT_EQ(fake().positionMs(), line.EndMs);
    EXPECT_EQ(fake().playState(), Movies::MediaEngine::Playing);
    EXPECT_EQ(markerOf(w, mina[0])->pixmap().toImage(), w.PictureTagRed.toImage());
    EXPECT_EQ(w.LastRoleLine, mina[0]);
    // the same line is not handled again
    at(w, line.EndMs - 1);
    EXPECT_EQ(FormSR2::current(), nullptr);
    EXPECT_EQ(controlsOutside(&w), QStringList()) << "the markers lie inside the window";
    w.grab().save(QUENDA_BINARY_DIR "/screens/movie_role_play_markers.png");

    // the speech window's Exit stops the role play at the next line
    const Movies::SubtitleLineRecord next = w.SubtitleLines[mina[1]];
    QTimer exiter;
    QObject::connect(&exiter, &QTimer::timeout, [&] {
        if (FormSR2* sr = FormSR2::current())
            sr->MyButtons_Click(1);
    });
    exiter.start(5);
    at(w, next.StartMs + 50);
    exiter.stop();
    EXPECT_TRUE(s.StopRolePlayRequest);
    EXPECT_FALSE(w.MovieRolePlayOn);
    EXPECT_EQ(w.ButtonRolePLay->Tag().toString(), "Start Role Play");
    EXPECT_EQ(markerOf(w, mina[0]), nullptr);
    EXPECT_TRUE(w.ImagePersonaj->isHidden());
    w.MyButtons_Click(3);
}

TEST_F(MovieRolePlayTest, PlayModePlaysTheRecordingOverTheMutedMovieUntilTheEnd)
{
    MoviePlayerWindow& w = open();
    const QList<int> all = lines(w, "All");
    ASSERT_GE(all.size(), 3);
    const Movies::SubtitleLineRecord recorded = w.SubtitleLines[all[1]];
    writeRecording(QStringLiteral("T2U02_%1.wav").arg(recorded.StartMs), 400);

    startRolePlay(w, 2, true); // "All", Play
    ProgramState& s = programState();
    EXPECT_EQ(w.roleText, "All");
    EXPECT_EQ(s.RolePlayCharacter, 3);
    EXPECT_EQ(s.RolePlayMode, 1);
    EXPECT_EQ(w.ImageTag.size(), all.size());
    EXPECT_EQ(markerOf(w, all[1])->pixmap().toImage(), w.PictureTagRed.toImage());
    EXPECT_EQ(markerOf(w, all[0])->pixmap().toImage(), w.PictureTagGray.toImage());

    // a line without a recording passes muted, in silence
    const qsizetype before = audio->played().size();
    at(w, w.SubtitleLines[all[0]].StartMs + 50);
    EXPECT_TRUE(fake().mute());
    EXPECT_EQ(audio->played().size(), before);
    // between lines the movie's sound comes back
    ASSERT_LT(w.SubtitleLines[all[0]].EndMs + 5, w.SubtitleLines[all[1]].StartMs);
    at(w, w.SubtitleLines[all[0]].EndMs + 5);
    EXPECT_FALSE(fake().mute());
    EXPECT_FALSE(w.roleMute);
    // the recorded line: the learner's voice over the muted movie, which goes on
    at(w, recorded.StartMs + 50);
    EXPECT_TRUE(fake().mute());
    EXPECT_EQ(fake().playState(), Movies::MediaEngine::Playing);
    ASSERT_EQ(audio->played().size(), before + 1);
    EXPECT_EQ(audio->played().last().sampleRate, 22050);
    at(w, recorded.EndMs + 5);
    at(w, w.SubtitleLines[all[2]].StartMs + 50);
    EXPECT_EQ(w.LastRoleLine, all[2]);

    // the tag menu: "Play MyVoice" replays the recording over the muted scene, waiting for it
    w.RolePlayStop();
    EXPECT_FALSE(w.MovieRolePlayOn);
    startRolePlay(w, 2, true);
    QLabel* marker = markerOf(w, all[1]);
    ASSERT_NE(marker, nullptr);
    w.ImageTag_Click(marker->property("tagMarker").toInt());
    FormPopUp::instance()->MovieTag->hide();
    const qsizetype beforeVoice = audio->played().size();
    w.PopupEvents(0);
    EXPECT_TRUE(w.SegmentPlaying);
    EXPECT_TRUE(fake().mute());
    ASSERT_EQ(audio->played().size(), beforeVoice + 1);
    EXPECT_TRUE(audio->played().last().finished); // it waited until the voice had played
    EXPECT_EQ(s.PlayLastPosition, recorded.EndMs);
    at(w, recorded.EndMs + 10); // the timer pauses at the line's end and the sound comes back
    EXPECT_EQ(fake().playState(), Movies::MediaEngine::Paused);
    EXPECT_FALSE(fake().mute());
    EXPECT_FALSE(w.SegmentPlaying);
    // "Play Main Scene" plays the line with its sound; "Delete Tag" changes nothing
    w.PopupEvents(1);
    EXPECT_EQ(fake().positionMs(), recorded.StartMs);
    EXPECT_FALSE(fake().mute());
    EXPECT_EQ(fake().playState(), Movies::MediaEngine::Playing);
    w.PopupEvents(2);
    EXPECT_EQ(w.ImageTag.size(), all.size());

    // the movie's end stops the role play
    w.SegmentPlaying = false;
    fake().setPositionMs(59999);
    fake().advance(10);
    EXPECT_FALSE(w.MovieRolePlayOn);
    EXPECT_EQ(w.ButtonRolePLay->Tag().toString(), "Start Role Play");
    EXPECT_EQ(markerOf(w, all[1]), nullptr);
    // and so does a tick at the movie's last second
    startRolePlay(w, 0, true);
    EXPECT_TRUE(w.MovieRolePlayOn);
    at(w, 60000);
    EXPECT_FALSE(w.MovieRolePlayOn);
    w.MyButtons_Click(3);
}

// The learner's Stop rewinds the movie but the role play goes on; only its button, the speech
// window's stop request or the movie's end end it.
TEST_F(MovieRolePlayTest, TheLearnersStopDoesNotEndTheRolePlay)
{
    MoviePlayerWindow& w = open();
    startRolePlay(w, 2, true);
    ASSERT_TRUE(w.MovieRolePlayOn);
    const qsizetype markers = w.ImageTag.size();
    fake().setPositionMs(5000);
    QTest::mouseClick(w.MyAudioButtons[2], Qt::LeftButton);
    EXPECT_EQ(fake().playState(), Movies::MediaEngine::Stopped);
    EXPECT_EQ(fake().positionMs(), 0);
    EXPECT_TRUE(w.MovieRolePlayOn) << "Stop is no end of the movie";
    EXPECT_EQ(w.ButtonRolePLay->Tag().toString(), "Stop Role Play");
    EXPECT_EQ(w.ImageTag.size(), markers);
    // a second Stop while stopped changes nothing either
    QTest::mouseClick(w.MyAudioButtons[2], Qt::LeftButton);
    EXPECT_TRUE(w.MovieRolePlayOn);
    // played again, the role play runs on to the movie's end, which ends it
    QTest::mouseClick(w.MyAudioButtons[0], Qt::LeftButton);
    EXPECT_EQ(fake().playState(), Movies::MediaEngine::Playing);
    w.SegmentPlaying = false;
    fake().setPositionMs(59990);
    fake().advance(20);
    EXPECT_FALSE(w.MovieRolePlayOn);
    EXPECT_EQ(w.ButtonRolePLay->Tag().toString(), "Start Role Play");
    // and its own button ends it
    startRolePlay(w, 2, true);
    ASSERT_TRUE(w.MovieRolePlayOn);
    w.ButtonRolePLay_Click();
    EXPECT_FALSE(w.MovieRolePlayOn);
    w.MyButtons_Click(3);
}

TEST_F(MovieRolePlayTest, LeavingTheChoiceOrAMovieOfNoLengthKeepsTheMarkersSane)
{
    // leaving the role choice: no markers, the button stays as it was
    MoviePlayerWindow& w = open();
    QTimer::singleShot(0, [] {
        if (FormRolePlayStart* d = FormRolePlayStart::current())
            d->MyButtons_Click(1);
    });
    w.ButtonRolePLay_Click();
    EXPECT_EQ(programState().RolePlayCharacter, -1);
    EXPECT_EQ(w.ButtonRolePLay->Tag().toString(), "Start Role Play");
    EXPECT_TRUE(w.MovieRolePlayOn);
    EXPECT_TRUE(w.ImageTag[0]->isHidden());
    w.MyButtons_Click(3);
    Movies::resetMoviePlayers();

    // at duration 0 every marker sits at the bar's left
    Movies::FakeMediaEngine::nextDurationMs = 0;
    MoviePlayerWindow& z = open();
    startRolePlay(z, 2, false);
    ASSERT_GE(z.ImageTag.size(), 2);
    for (QLabel* m : z.ImageTag)
        EXPECT_EQ(m->x(), z.HScrollMovie->x());
    z.MyButtons_Click(3);
}

} // namespace
