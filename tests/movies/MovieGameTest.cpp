// The subtitle game on the demo movie (fake engine): fair rounds that never offer line 1, the line's
// end in whole seconds, picks, a movie with too few lines, and the hand pointer from the content.
#include "MovieFixture.h"

#include "content/PathManager.h"
#include "controls/Button.h"
#include "movies/CursorFile.h"
#include "movies/FormMovieGame.h"
#include "movies/FormMovieScriptDic.h"
#include "page/PageServices.h"
#include "movies/RolePlayTestLogic.h"

#include <QApplication>
#include <QBitmap>
#include <QPushButton>
#include <QTimer>
#include <QFileInfo>
#include <QMouseEvent>
#include <QSet>
#include <QTest>

using Movies::FormMovieGame;

namespace {

class MovieGameTest : public MovieFixture {};

// The test presses the new-round button 4000 times under a fixed seed and checks both the range of
// the choices and how evenly the right answer falls over the four rows.
TEST_F(MovieGameTest, RoundsAreFairAndNeverOfferTheFirstLine)
{
    FormMovieGame w;
    ASSERT_TRUE(w.Form_Load()) << messages.join("\n").toStdString();
    const int last = int(w.GameLines.size()) - 1;
    ASSERT_GE(last, 5);
    EXPECT_FALSE(w.LabeMovieTitle->text().isEmpty());
    EXPECT_TRUE(fake().mute());
    EXPECT_EQ(fake().playState(), Movies::MediaEngine::Playing);
    w.show();
    w.grab().save(QUENDA_BINARY_DIR "/screens/movie_game.png");

    // The seed makes the draws repeat from run to run, so the tolerance at the end cannot fail now
    // and then by chance.
    Movies::seedMovieRandom(122);
    int rightRows[4] = {0, 0, 0, 0};
    for (int round = 0; round < 4000; ++round) {
        w.Command1_Click();
        QSet<int> lines;
        for (int k : w.GameChoices) {
            EXPECT_GE(k, 2);
            EXPECT_LE(k, last);
            lines.insert(k);
        }
        // The set drops duplicates, so a size of 4 proves that no line is offered twice in one
        // round.
        EXPECT_EQ(lines.size(), 4);
        const int t = w.rightRow();
        // This has to be an ASSERT: the row is used as an array index next, and a negative one
        // would write outside the counters.
        ASSERT_GE(t, 0);
        ++rightRows[t];
        EXPECT_EQ(w.LabelSubtitle[t]->text(), w.GameLines[w.GameChoices[size_t(t)]].English);
    }
    // With four equally likely rows each count averages 1000 with a standard deviation of about
    // 27, so 110 allows roughly four deviations.
    for (int n : rightRows)
        EXPECT_NEAR(n, 1000, 110);
}

TEST_F(MovieGameTest, TheLineStopsAtItsEndInWholeSecondsAndOnlyTheRightPickMovesOn)
{
    // Halves go to the even second: 12.5 s gives 12 and 13.5 s gives 14, while 12.4 s and 12.6 s
    // simply go to the nearest one.
    const struct {
        int endMs, seconds;
    } ends[] = {{12400, 12}, {12500, 12}, {13500, 14}, {12600, 13}, {0, 0}};
    for (const auto& e : ends)
        EXPECT_EQ(Movies::segmentEndSeconds(e.endMs), e.seconds) << e.endMs;

    FormMovieGame w;
    ASSERT_TRUE(w.Form_Load());
    // Six lines of one length: whichever row is right, the line ends at 12.4 s.
    w.GameLines = {Movies::SubtitleLineRecord{}};
    for (int k = 1; k <= 6; ++k)
        w.GameLines << Movies::SubtitleLineRecord{10000, 12400, QStringLiteral("Line %1").arg(k), QString(), QString()};
    // Form_Load ran on the movie's own lines, so a new round is needed before the replaced list
    // takes effect.
    w.Command1_Click();
    EXPECT_EQ(w.SegmentEndSeconds, 12);
    EXPECT_EQ(fake().positionMs(), 10000);
    // 11.9 s is still before the rounded end of 12 s, so the tick lets the movie play. At 12.1 s
    // it pauses, although the line's exact end is 12.4 s.
    fake().setPositionMs(11900);
    w.TimerMediaPlayer_Timer();
    EXPECT_EQ(fake().playState(), Movies::MediaEngine::Playing);
    fake().setPositionMs(12100);
    w.TimerMediaPlayer_Timer();
    EXPECT_EQ(fake().playState(), Movies::MediaEngine::Paused);

    const int rounds = w.rounds();
    const int right = w.rightRow();
    // The modulo keeps the row valid: when the right row is 3, the wrong one is 0.
    const int wrong = (right + 1) % 4;
    w.show();
    QTest::mouseClick(w.LabelSubtitle[wrong], Qt::LeftButton);
    QTest::mouseClick(w.ImageClick[wrong], Qt::LeftButton);
    EXPECT_EQ(w.rounds(), rounds);
    EXPECT_EQ(w.rightRow(), right);
    // The movie was paused by the tick above, so Playing afterwards shows that the right pick
    // started a new round.
    QTest::mouseClick(w.ImageClick[right], Qt::LeftButton);
    EXPECT_EQ(w.rounds(), rounds + 1);
    EXPECT_EQ(fake().playState(), Movies::MediaEngine::Playing);
    EXPECT_TRUE(fake().mute());
}

TEST_F(MovieGameTest, TooFewLinesOrNoSubtitlesCloseTheGameWithAWord)
{
    ProgramState& s = programState();
    s.DesignMode = true;
    // The plain subtitle path below is derived from this name, so it must be set first.
    s.MovieFile = dir() + "XXU09.avi";
    ASSERT_TRUE(QFile::copy(edition + "123.tzh/AVI/T2U02.avi", s.MovieFile));
    s.MovieSubtitleFile = "none.tit";
    const QString plain = Module1::PathManager(Module1::GetSubtitleFileName(s.MovieFile), false, 0);
    // The pass without a file comes first, because the file written in the second pass stays on
    // disk.
    for (bool withFile : {false, true}) {
        messages.clear();
        if (withFile) {
            // The title line and three lines: a round needs four different lines after the first.
            QDir().mkpath(QFileInfo(plain).absolutePath());
            // The file object ends with this block, which flushes and closes it before Form_Load
            // runs.
            QFile f(plain);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("MovieTitle:Short/\r\n0/1000/A/a\r\n1000/2000/B/b\r\n2000/3000/C/c\r\n");
        }
        FormMovieGame w;
        EXPECT_FALSE(w.Form_Load()) << withFile;
        EXPECT_EQ(messages, QStringList{"This movie has too few subtitle lines for the game."}) << withFile;
    }
}

TEST_F(MovieGameTest, TheRowsPointWithTheContentsHand)
{
    const QString path = Module1::PathManager("hand1.Cur", true, 0);
    // A missing file would give the standard pointing hand, so its presence is checked first to
    // keep the two failures apart.
    ASSERT_TRUE(QFile::exists(path)) << path.toStdString();
    FormMovieGame w;
    ASSERT_TRUE(w.Form_Load());
    const QCursor c = w.LabelSubtitle[0]->cursor();
    EXPECT_EQ(c.shape(), Qt::BitmapCursor);
    EXPECT_EQ(c.hotSpot(), QPoint(13, 1));
    EXPECT_EQ(w.ImageClick[3]->cursor().shape(), Qt::BitmapCursor);
}

// --- the cursor reader ---

QByteArray demoCursor()
{
    // Width and height differ, as do the hotspot's coordinates, so a reader that swaps either pair
    // is caught.
    QImage hand(16, 24, QImage::Format_ARGB32);
    hand.fill(QColor(200, 120, 40));
    return Movies::makeCursorFile(hand, QPoint(5, 2));
}

TEST(CursorFile, ReadsTheImageAndHotspotAndRefusesWhatDoesNotFit)
{
    const QByteArray good = demoCursor();
    ASSERT_FALSE(good.isEmpty());
    const auto c = Movies::parseCursorFile(good);
    ASSERT_TRUE(c.has_value());
    EXPECT_EQ(c->image.size(), QSize(16, 24));
    EXPECT_EQ(c->hotspot, QPoint(5, 2));

    // Overwrites bytes in a copy at a fixed offset, leaving the good file and the length
    // unchanged. Callers pass the byte count explicitly because a literal holding zero bytes would
    // otherwise be cut at the first one.
    const auto patched = [&good](int at, QByteArray bytes) {
        QByteArray b = good;
        b.replace(at, bytes.size(), bytes);
        return b;
    };
    // Each row breaks one thing. The directory takes 22 bytes, so an image offset of 8 lies inside
    // it and a cut at 30 leaves only 8 bytes of bitmap header. The length 0x7FFFFFFF would
    // overflow a signed 32-bit sum once the offset is added.
    const struct {
        const char* what;
        QByteArray bytes;
    } bad[] = {
        {"empty", QByteArray()},
        {"header only", good.left(6)},
        {"an icon, not a cursor", patched(2, QByteArray("\x01\x00", 2))},
        {"no entries", patched(4, QByteArray("\x00\x00", 2))},
        {"more entries than the file holds", patched(4, QByteArray("\xFF\x00", 2))},
        {"image past the end", patched(18, QByteArray("\xFF\xFF\x00\x00", 4))},
        {"image inside the directory", patched(18, QByteArray("\x08\x00\x00\x00", 4))},
        {"image length beyond the file", patched(14, QByteArray("\xFF\xFF\xFF\x7F", 4))},
        {"bitmap header cut", good.left(30)},
    };
    for (const auto& b : bad)
        EXPECT_FALSE(Movies::parseCursorFile(b.bytes).has_value()) << b.what;
    // Every cut of the file is refused or read, never read past its end.
    for (qsizetype n = 0; n < good.size(); n += 7)
        (void)Movies::parseCursorFile(good.left(n));

    // A hotspot beyond the picture is held at its edge.
    const auto far = Movies::parseCursorFile(patched(10, QByteArray("\x40\x00\x40\x00", 4)));
    ASSERT_TRUE(far.has_value());
    // The patched hotspot is 64, 64; in a picture of 16 x 24 the last pixel is 15, 23.
    EXPECT_EQ(far->hotspot, QPoint(15, 23));
}

TEST(CursorFile, MissingOrBadFilesGiveThePointingHand)
{
    EXPECT_EQ(Movies::loadCursorFile(QString()).shape(), Qt::PointingHandCursor);
    EXPECT_EQ(Movies::loadCursorFile("/nonexistent/hand1.Cur").shape(), Qt::PointingHandCursor);
    QTemporaryDir d;
    QFile f(d.path() + "/bad.cur");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a cursor at all");
    // Closing flushes the text, so the loader meets the bad content and not an empty file.
    f.close();
    EXPECT_EQ(Movies::loadCursorFile(f.fileName()).shape(), Qt::PointingHandCursor);
}

} // namespace

namespace {

/// Runs `inside` on the next modal window that opens, then closes it.
void onNextModal(const std::function<void(QWidget*)>& inside, bool* reached)
{
    // A modal dialog blocks the click that opens it, so this must be queued before the click; the
    // dialog's own event loop then runs it.
    QTimer::singleShot(0, [inside, reached] {
        QWidget* modal = nullptr;
        Page::waitWithEvents([&] { return (modal = QApplication::activeModalWidget()) != nullptr; }, 5000);
        // If no dialog appears within 5 seconds the flag stays false, and the caller's check
        // reports it.
        if (!modal)
            return;
        *reached = true;
        // A failed ASSERT inside the callback returns from the callback alone, so the close below
        // still runs and releases the blocked click.
        inside(modal);
        modal->close();
    });
}

TEST_F(MovieGameTest, TheNewerPlayersDesignButtonsOpenTheGameAndTheWordList)
{
    // The installed program's word list beside it.
    QDir().mkpath(dir() + "Res/mdb");
    ASSERT_TRUE(QFile::copy(edition + "Res/mdb/MovieScriptDic.mdb", dir() + "Res/mdb/MovieScriptDic.mdb"));
    programState().DesignMode = true;
    Movies::MoviePlayerWindow& w = Movies::FormPlayMovieWMP2();
    ASSERT_TRUE(w.Form_Load());
    w.show();
    w.Form_Activate();
    ASSERT_TRUE(w.Command2->isVisible());
    ASSERT_TRUE(w.CmdMovieScriptDic->isVisible());
    EXPECT_EQ(w.CmdMovieScriptDic->text(), "Movie Script Dictionary");
    w.grab().save(QUENDA_BINARY_DIR "/screens/movie_player_design_buttons.png");

    bool reached = false;
    onNextModal([](QWidget* modal) {
        auto* game = qobject_cast<FormMovieGame*>(modal);
        ASSERT_NE(game, nullptr);
        // Opening the game already starts the first round, without a press on its button.
        EXPECT_EQ(game->rounds(), 1);
        EXPECT_GE(game->rightRow(), 0);
        game->grab().save(QUENDA_BINARY_DIR "/screens/movie_game_from_player.png");
    }, &reached);
    w.Command2->click();
    EXPECT_TRUE(reached);

    // Without this reset the first dialog's success would hide a second one that never opened.
    reached = false;
    onNextModal([](QWidget* modal) {
        auto* list = qobject_cast<Movies::FormMovieScriptDic*>(modal);
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->windowTitle(), "Movie Script Dic");
        EXPECT_EQ(list->rowCount(), 4);
        // The word asked for differs from the result in case and length, so an exact comparison
        // would not find it.
        EXPECT_EQ(list->findaword("SARA"), "Sarah");
        list->grab().save(QUENDA_BINARY_DIR "/screens/movie_script_dic_demo.png");
    }, &reached);
    w.CmdMovieScriptDic->click();
    EXPECT_TRUE(reached);
    w.close();

    // Learners and the older player have neither.
    programState().DesignMode = false;
    // The mode is changed before this load, and the visibility of both buttons is checked afresh
    // after it.
    Movies::MoviePlayerWindow& learner = Movies::FormPlayMovieWMP2();
    ASSERT_TRUE(learner.Form_Load());
    learner.show();
    EXPECT_FALSE(learner.Command2->isVisible());
    EXPECT_FALSE(learner.CmdMovieScriptDic->isVisible());
    learner.close();
}

} // namespace
