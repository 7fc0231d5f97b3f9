// The newer and the older movie player on the demo's unit-2 movie through the fake engine: the
// subtitle follows the clock in English and in Farsi, the buttons, bars, zoom, hide and close, the
// tick's rules, the editors' saves, and what a movie that cannot be played gives.
#include "MovieFixture.h"
#include "SpokenCommands.h"

#include "page/FormMain.h"

#include "controls/Button.h"
#include "controls/PictureScrollBar.h"
#include "core/Options.h"
#include "movies/SubtitleSync.h"
#include "platform/CodePage.h"
#include "tests/walks/WindowBounds.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <QScreen>
#include <functional>
#include <QTextDocument>

namespace {

using Movies::MoviePlayerWindow;

/// A key typed as text (also letters of a Farsi keyboard layout).
void typeText(QWidget* w, const QString& text)
{
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
    }
}
using Movies::SubtitleLineRecord;

class MoviePlayerTest : public MovieFixture {
protected:
    MoviePlayerWindow& open(bool newer)
    {
        MoviePlayerWindow& w = newer ? Movies::FormPlayMovieWMP2() : Movies::FormPlayMovieWMP();
        EXPECT_TRUE(w.Form_Load());
        w.show();
        w.Form_Activate();
        return w;
    }
    /// The Corvane packs' own library, with the Corvane look's 1024 x 768 pictures.
    void useCorvaneLibrary()
    {
        ProgramState& s = programState();
        Platform::freeResourceLibrary(s.ResourceDllHandle);
        s.ResourceDllName = "CorvaneAll.dll";
        s.ResourceDllHandle = Platform::loadResourceLibrary(QUENDA_BINARY_DIR "/demo/resources/CorvaneAll.dll");
        ASSERT_NE(s.ResourceDllHandle, 0);
    }
    QByteArray plainFile() const
    {
        QFile f(dir() + "Res/UNI/T2U02.tit");
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

TEST(SubtitleSearch, BoundsDelayOverlapsAndEmptyLines)
{
    const QList<SubtitleLineRecord> lines{SubtitleLineRecord{}, SubtitleLineRecord{0, 0, "free", {}, {}},
                                          SubtitleLineRecord{1000, 2000, "a", {}, {}},
                                          SubtitleLineRecord{1500, 3000, "b", {}, {}},
                                          SubtitleLineRecord{4000, 5000, "c", {}, {}}};
    const struct {
        int pos, delay, line;
    } cases[] = {
        {0, 0, 5},    {1000, 0, 5}, {1001, 0, 2}, {1999, 0, 2}, {2000, 0, 3}, {1700, 0, 2}, // overlap: first wins
        {3000, 0, 5}, {3500, 0, 5}, {4500, 0, 4}, {1400, 500, 5}, {1501, 500, 2}, {4600, -500, 5},
        {4499, -500, 4}, {-1, 0, 5},
    };
    for (const auto& k : cases)
        EXPECT_EQ(Movies::findSubtitleLine(lines, k.pos, k.delay), k.line) << k.pos << " " << k.delay;
    EXPECT_EQ(Movies::findSubtitleLine({SubtitleLineRecord{}}, 10, 0), 1);
}

TEST(SubtitleSearch, BandRunsUpAndDownShowingEachEndTwice)
{
    bool up = false;
    int cursor = 0; // a cursor below 1 turns up
    QList<int> seen;
    for (int i = 0; i < 16; ++i)
        seen << (cursor = Movies::stepBand(cursor, up));
    EXPECT_EQ(seen, (QList<int>{1, 2, 3, 4, 5, 6, 7, 7, 6, 5, 4, 3, 2, 1, 1, 2}));
    up = true;
    EXPECT_EQ(Movies::stepBand(9, up), 7); // a found line above 7 is held at 7
    EXPECT_FALSE(up);
}

TEST_F(MoviePlayerTest, NewerPlayerShowsEnglishThenFarsiFollowingTheMovie)
{
    MoviePlayerWindow& w = open(true);
    // the learner starts with the subtitle hidden and the show button offered
    EXPECT_FALSE(w.TextBoxTranslate->isVisible());
    EXPECT_EQ(w.CmdHide->text(), "Show Subtitle");
    EXPECT_EQ(w.engine()->playState(), Movies::MediaEngine::Playing);
    EXPECT_EQ(w.engine()->volume(), 100);
    EXPECT_EQ(w.HScrollMovie->Max(), 16);
    const int closedHeight = w.height();
    QTest::mouseClick(w.CmdHide, Qt::LeftButton);
    EXPECT_TRUE(w.TextBoxTranslate->isVisible());
    EXPECT_EQ(w.CmdHide->text(), "Hide Subtitle");
    EXPECT_EQ(w.height(), closedHeight + w.TextBoxTranslate->height());
    ASSERT_EQ(w.SubtitleLines.size(), 8); // seven lines of dialogue; learners do not get the title line
    EXPECT_EQ(w.LabeMovieTitle->text(), "Unit 02: My family");
    EXPECT_EQ(w.MovieTitleWords.size(), 2);
    const SubtitleLineRecord first = w.SubtitleLines[1];
    const SubtitleLineRecord second = w.SubtitleLines[2];
    EXPECT_EQ(first.Speaker, "Mina");

    at(w, first.StartMs + 10);
    EXPECT_EQ(w.TextBoxTranslate->text(), first.English);
    EXPECT_EQ(w.CurrentLine, 1);
    w.grab().save(QUENDA_BINARY_DIR "/screens/movie_newer_english.png");
    at(w, first.EndMs + 20); // between two lines
    EXPECT_EQ(w.TextBoxTranslate->text(), QString());
    at(w, second.StartMs + 10);
    EXPECT_EQ(w.TextBoxTranslate->text(), second.English);

    QTest::mouseClick(w.cmdEnglish, Qt::LeftButton);
    EXPECT_EQ(w.cmdEnglish->text(), "English");
    EXPECT_EQ(w.CheckEnglish, 1);
    EXPECT_EQ(w.TextBoxTranslate->font().family(), "Quend");
    at(w, second.StartMs + 20);
    // "Who is this boy?" in Farsi holds a keheh, shown as kaf in the display font's glyph text
    ASSERT_TRUE(second.Farsi.contains(QChar(0x06A9)));
    EXPECT_EQ(w.TextBoxTranslate->text(), shapedFarsi(w, second.Farsi));
    w.grab().save(QUENDA_BINARY_DIR "/screens/movie_newer_farsi.png");
    QTest::mouseClick(w.cmdEnglish, Qt::LeftButton);
    EXPECT_EQ(w.cmdEnglish->text(), "Farsi");
    EXPECT_EQ(w.CheckEnglish, 0);
}

TEST_F(MoviePlayerTest, TheLanguageButtonOffersFrenchInEditionsTwoAndSeven)
{
    MoviePlayerWindow& w = open(true);
    QTest::mouseClick(w.CmdHide, Qt::LeftButton); // the subtitle and its language button show
    ASSERT_TRUE(w.cmdEnglish->isVisible());
    const struct {
        int edition;
        const char* offered;
    } cases[] = {{2, "French"}, {7, "French"}, {10, "English"}, {1, "English"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.edition);
        programState().EditionNumber = c.edition;
        ASSERT_EQ(w.cmdEnglish->text(), "Farsi");
        QTest::mouseClick(w.cmdEnglish, Qt::LeftButton);
        EXPECT_EQ(w.cmdEnglish->text(), c.offered);
        EXPECT_EQ(w.CheckEnglish, 1);
        QTest::mouseClick(w.cmdEnglish, Qt::LeftButton);
        EXPECT_EQ(w.cmdEnglish->text(), "Farsi");
        EXPECT_EQ(w.CheckEnglish, 0);
    }
}

// The combined pack's unit-2 movie in both players, from the demo's own subtitle member: each shows
// the unit's title alone as its caption; the newer one also holds the title line's two word pairs
// (the older player's title takes everything after the ":", so a word list there would show).
TEST_F(MoviePlayerTest, PackElevensPlayersBothCaptionTheUnitsTitle)
{
    useCorvaneLibrary();
    ProgramState& s = programState();
    s.PackNumber = 11;
    s.CorvaneSkin = 1;
    for (bool newer : {true, false}) {
        SCOPED_TRACE(newer ? "newer player" : "older player");
        MoviePlayerWindow& w = open(newer);
        EXPECT_TRUE(w.LabeMovieTitle->isVisible());
        EXPECT_EQ(w.LabeMovieTitle->text(), "Unit 02: My family");
        EXPECT_EQ(w.SubtitleLines.size(), 8) << "the title lines are not shown as subtitles";
        if (newer) {
            ASSERT_EQ(w.MovieTitleWords.size(), 2);
            EXPECT_EQ(w.MovieTitleWords[0].English, "okay");
            EXPECT_EQ(w.MovieTitleWords[0].Farsi, "OK");
            EXPECT_EQ(w.MovieTitleWords[1].English, "mum");
            EXPECT_EQ(w.MovieTitleWords[1].Farsi, "mother");
        }
        w.MyButtons_Click(3);
        Movies::resetMoviePlayers();
    }
}

TEST_F(MoviePlayerTest, WindowsEncodingShowsFarsiRightToLeftInTahoma)
{
    Lock::SaveOptionFlag("WindowsEncoding", true);
    MoviePlayerWindow& w = open(true);
    w.Cmdhide_Click();
    w.cmdEnglish_Click();
    EXPECT_EQ(w.TextBoxTranslate->layoutDirection(), Qt::RightToLeft);
    EXPECT_EQ(w.TextBoxTranslate->font().family(), "Tahoma");
    const SubtitleLineRecord second = w.SubtitleLines[2];
    at(w, second.StartMs + 10);
    // no glyph text: the Unicode letters themselves, kaf for keheh
    QString expected = second.Farsi;
    expected.replace(QChar(0x06A9), QChar(0x0643));
    EXPECT_EQ(w.TextBoxTranslate->text().simplified(), expected.simplified());
}

// The band of the standard look is a level that rises and falls as the movie plays: each of its
// seven pictures lights what the one below it lights, and more; the window shows the picture at
// both of its places.
TEST_F(MoviePlayerTest, TheBandShowsARisingAndFallingLevelAtBothItsPlaces)
{
    MoviePlayerWindow& w = open(true);
    ASSERT_FALSE(w.FullView);
    QList<QImage> shown;
    for (int frame = 1; frame <= 7; ++frame) {
        w.BandEffect(QString::number(frame));
        const QImage window = w.grab().toImage();
        const QImage painted = window.copy(288, 340, 60, 24);
        const QImage boxed = window.copy(w.pictureBandEffect->geometry());
        ASSERT_EQ(boxed.size(), QSize(60, 24));
        EXPECT_EQ(painted, boxed) << "frame " << frame;
        shown << painted;
    }
    // What stands out of the picture's ground (its colour at the upper left) is lit.
    const auto lit = [](const QImage& band) {
        QList<QPoint> points;
        const QRgb ground = band.pixel(1, 1);
        for (int y = 0; y < band.height(); ++y)
            for (int x = 0; x < band.width(); ++x)
                if (band.pixel(x, y) != ground)
                    points << QPoint(x, y);
        return points;
    };
    for (int frame = 2; frame <= 7; ++frame) {
        const QList<QPoint> below = lit(shown[frame - 2]);
        const QList<QPoint> now = lit(shown[frame - 1]);
        EXPECT_FALSE(below.isEmpty()) << "frame " << frame - 1 << " lights nothing";
        EXPECT_GT(now.size(), below.size()) << "frame " << frame;
        for (const QPoint& p : below)
            if (!now.contains(p)) {
                ADD_FAILURE() << "frame " << frame << " leaves " << p.x() << "," << p.y() << " of frame " << frame - 1
                              << " dark";
                break;
            }
    }
    w.grab().save(QUENDA_BINARY_DIR "/screens/movie_band.png");
}

TEST_F(MoviePlayerTest, TransportStepsSeekZoomAndClose)
{
    MoviePlayerWindow& w = open(true);
    Movies::FakeMediaEngine& e = fake();
    // a right-button press on a transport button does nothing
    w.LastMouseButton = 2;
    w.MyAudioButtons_Click(1);
    EXPECT_EQ(e.playState(), Movies::MediaEngine::Playing);
    w.LastMouseButton = 1;
    w.MyAudioButtons_Click(1);
    EXPECT_EQ(e.playState(), Movies::MediaEngine::Paused);
    EXPECT_FALSE(w.TimerMovie.isActive());
    EXPECT_EQ(w.MyAudioButtons[1]->Value(), 1);
    w.MyAudioButtons_Click(1); // resume
    EXPECT_EQ(e.playState(), Movies::MediaEngine::Playing);
    w.MyAudioButtons_Click(2);
    EXPECT_EQ(e.playState(), Movies::MediaEngine::Stopped);
    EXPECT_EQ(e.positionMs(), 0);
    w.MyAudioButtons_Click(1); // pause while stopped only shows stop pressed
    EXPECT_EQ(e.playState(), Movies::MediaEngine::Stopped);
    EXPECT_EQ(w.MyAudioButtons[2]->Value(), 1);
    w.MyAudioButtons_Click(0);

    // next/previous subtitle go to the lines' starts
    w.MyButtons_Click(2);
    EXPECT_EQ(w.CurrentLine, 2);
    EXPECT_EQ(e.positionMs(), w.SubtitleLines[2].StartMs);
    w.MyButtons_Click(2);
    w.MyButtons_Click(0);
    EXPECT_EQ(w.CurrentLine, 2);
    EXPECT_EQ(e.positionMs(), w.SubtitleLines[2].StartMs);

    // seek bar: a press pauses at the bar's second, the release plays
    w.HScrollMovie->setValue(7);
    emit w.HScrollMovie->MouseDown(1, 0, 0, 0);
    EXPECT_EQ(e.playState(), Movies::MediaEngine::Paused);
    EXPECT_EQ(e.positionMs(), 7000);
    emit w.HScrollMovie->MouseUp(1, 0, 0, 0);
    EXPECT_EQ(e.playState(), Movies::MediaEngine::Playing);

    // zoom and restore (standard look, subtitle hidden: 531 high)
    w.MyButtons_Click(1);
    EXPECT_TRUE(w.Zoomed);
    EXPECT_TRUE(w.FullView);
    EXPECT_EQ(w.size(), QSize(689, 531));
    EXPECT_EQ(w.MediaPlayer1->geometry(), QRect(0, 0, 689, 517));
    EXPECT_TRUE(w.CmdMin->isVisible());
    w.grab().save(QUENDA_BINARY_DIR "/screens/movie_newer_zoomed.png");
    QTest::mouseClick(w.MediaPlayer1, Qt::LeftButton); // a click on the zoomed movie restores
    EXPECT_FALSE(w.Zoomed);
    EXPECT_EQ(w.MediaPlayer1->geometry(), QRect(8, 8, 347, 285));
    EXPECT_EQ(w.width(), 370);
    EXPECT_FALSE(w.CmdMin->isVisible());
    EXPECT_TRUE(w.FullView) << "the restore leaves the band unpainted";

    // the end of the movie rewinds with stop shown pressed
    e.setPositionMs(15990);
    e.advance(20);
    EXPECT_EQ(w.MyAudioButtons[2]->Value(), 1);
    EXPECT_FALSE(w.TimerMovie.isActive());

    // the close button, clicked as the learner does; the window's created buttons go with it
    QTest::mouseClick(w.MyButtons[3], Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(w.isVisible());
    EXPECT_FALSE(w.SubtitlesLoaded);
    w.MyAudioButtons_Click(0); // nothing left to press: no harm
    w.MyButtons_Click(1);
}

TEST_F(MoviePlayerTest, TickRulesOfTheNewerPlayer)
{
    programState().DesignMode = true;
    MoviePlayerWindow& w = open(true);
    w.SubtitleLines = {SubtitleLineRecord{}, SubtitleLineRecord{1000, 2000, "one", "یک", {}},
                       SubtitleLineRecord{3000, 4000, "two", "دو", {}}};
    // the band steps on every tick, also while paused
    w.LastMouseButton = 1;
    w.MyAudioButtons_Click(1);
    const int shown = w.bandFramesShown;
    at(w, 1500);
    EXPECT_EQ(w.bandFramesShown, shown + 1);
    EXPECT_NE(w.TextBoxTranslate->text(), "one") << "paused: no caption change";
    w.LastMouseButton = 1;
    w.MyAudioButtons_Click(0);
    // the Update box cleared: nothing moves
    w.CheckMovieUpdate->setChecked(false);
    at(w, 1500);
    EXPECT_NE(w.TextPos->text(), "1500");
    w.CheckMovieUpdate->setChecked(true);
    at(w, 1500);
    EXPECT_EQ(w.TextPos->text(), "1500");
    EXPECT_EQ(w.TextBoxTranslate->text(), "one");
    // the delay box shifts the lines
    w.TextDelay->setText("500");
    at(w, 1400);
    EXPECT_EQ(w.TextBoxTranslate->text(), QString());
    at(w, 1501);
    EXPECT_EQ(w.TextBoxTranslate->text(), "one");
    w.TextDelay->setText("0");
    // a partial play pauses past its end and brings the role-play mute back off, but the
    // learner's own mute stays
    w.userMute = true;
    w.roleMute = true;
    programState().PlayLastPosition = 3500;
    at(w, 3501);
    EXPECT_EQ(fake().playState(), Movies::MediaEngine::Paused);
    EXPECT_EQ(programState().PlayLastPosition, 0);
    EXPECT_FALSE(w.roleMute);
    EXPECT_TRUE(fake().mute());
    // the learner's mute button
    programState().DesignMode = false;
}

TEST_F(MoviePlayerTest, EditionTwentyTwoEditsOneRightAlignedTahomaBox)
{
    programState().DesignMode = true;
    programState().EditionNumber = 22;
    MoviePlayerWindow& w = open(true);
    EXPECT_EQ(w.TextEnglish->pos(), QPoint(200, 450));
    EXPECT_EQ(w.TextEnglish->font().family().toLower(), "tahoma");
    EXPECT_EQ(w.TextEnglish->document()->defaultTextOption().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    EXPECT_EQ(w.TextEnglish->layoutDirection(), Qt::RightToLeft);
}

TEST_F(MoviePlayerTest, NewerEditorSavesTheFileItReadAndKeepsItsBytes)
{
    programState().DesignMode = true;
    const QByteArray before = plainFile();
    ASSERT_FALSE(before.isEmpty());
    MoviePlayerWindow& w = open(true);
    EXPECT_TRUE(w.TextEnglish->isVisible());
    EXPECT_EQ(w.plainSubtitleFile, dir() + "Res/UNI/T2U02.tit");
    // the read-only box starts ticked with the file untouched; the first click clears it
    EXPECT_TRUE(w.CheckReadonly->isChecked());
    w.CheckReadonly->click();
    EXPECT_EQ(w.CheckReadonly->text(), "File IS being Save");
    // a save of unchanged lines writes the same bytes (the title lines gain their two zero times)
    int line = 1; // the first line of dialogue, after the title lines
    while (line < w.SubtitleLines.size() && w.SubtitleLines[line].StartMs == 0)
        ++line;
    ASSERT_LT(line + 1, w.SubtitleLines.size());
    w.CurrentLine = line;
    w.TextEnglish->setPlainText(w.SubtitleLines[line].English);
    w.TextFarsi->setPlainText(w.SubtitleLines[line].Farsi);
    w.TextStart->setText(QString::number(w.SubtitleLines[line].StartMs));
    w.TextEnd->setText(QString::number(w.SubtitleLines[line].EndMs));
    w.CmdSave_Click();
    EXPECT_EQ(plainFile(), QByteArray(before).replace("MovieTitle:", "0/0/MovieTitle:"));
    // F2 raises the start by 100, Next stores the boxes and saves
    w.TextStart->setFocus();
    QTest::keyClick(&w, Qt::Key_F2);
    EXPECT_EQ(w.TextStart->text(), QString::number(w.SubtitleLines[line].StartMs + 100));
    w.TextEnglish->setPlainText("Ali: Who is that boy?");
    w.CmdNext_Click();
    EXPECT_EQ(w.CurrentLine, line + 1);
    EXPECT_TRUE(plainFile().contains("Ali: Who is that boy?"));
    // a text the file cannot hold is refused, naming the line; the file stays
    const QByteArray kept = plainFile();
    messages.clear();
    w.TextEnglish->setPlainText("Mina: this/that");
    w.CmdSave_Click();
    EXPECT_EQ(plainFile(), kept);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("Line %1 ").arg(line + 1))) << messages[0].toStdString();
    w.TextEnglish->setPlainText(w.SubtitleLines[line + 1].English.remove('/'));
    // a read-only file: the box ticks again, the red notice shows, nothing is written
    w.CheckReadonly->setChecked(true);
    EXPECT_TRUE(w.Label2->isVisible());
    w.CmdSave_Click();
    EXPECT_EQ(plainFile(), kept);
    // Shift Time moves every line and resets the box
    w.CheckReadonly->setChecked(false);
    const int32_t start1 = w.SubtitleLines[1].StartMs;
    w.TextDelay->setText("-250");
    w.CmdShiftTime_Click();
    EXPECT_EQ(w.SubtitleLines[1].StartMs, start1 - 250);
    EXPECT_EQ(w.TextDelay->text(), "0");
    w.grab().save(QUENDA_BINARY_DIR "/screens/movie_newer_editor.png");
}

TEST_F(MoviePlayerTest, OlderPlayerKeysAndItsEditor)
{
    MoviePlayerWindow& w = open(false);
    EXPECT_EQ(w.MyButtons[0]->toolTip(), "First");
    fake().setPositionMs(6000);
    typeText(&w, "n");
    EXPECT_EQ(fake().positionMs(), 11000);
    typeText(&w, QString(QChar(0x0630))); // thal: back
    EXPECT_EQ(fake().positionMs(), 6000);
    typeText(&w, QString(QChar(0x0645))); // meem: on
    EXPECT_EQ(fake().positionMs(), 11000);
    typeText(&w, "N"); // upper case does nothing
    EXPECT_EQ(fake().positionMs(), 11000);
    w.grab().save(QUENDA_BINARY_DIR "/screens/movie_older.png");
    w.MyButtons_Click(3);
    Movies::resetMoviePlayers();

    // design mode: typing reaches the box alone; "." outside the boxes steps and saves
    programState().DesignMode = true;
    MoviePlayerWindow& d = open(false);
    d.MyAudioButtons_Click(1);
    d.CurrentLine = 2;
    d.TextEnglish->setFocus();
    d.TextEnglish->moveCursor(QTextCursor::End);
    QTest::keyClicks(d.TextEnglish, ".z");
    EXPECT_EQ(d.CurrentLine, 2);
    EXPECT_TRUE(d.TextEnglish->toPlainText().endsWith(".z"));
    const QString typed = d.TextEnglish->toPlainText();
    d.setFocus();
    typeText(&d, ".");
    EXPECT_EQ(d.CurrentLine, 3);
    EXPECT_EQ(d.SubtitleLines[2].English, typed);
    EXPECT_TRUE(plainFile().contains(typed.toUtf8()));
    EXPECT_EQ(d.TextEnglish->toPlainText(), d.SubtitleLines[3].English);

    // the design-mode role-play button hands the movie's speakers to the role choice
    // over the state a page role play left behind in the page window
    Lock::SaveOptionFlag("Transition", true);
    Lock::SaveOptionFlag("OptionBlackBack", true);
    FormMain::showFormMain();
    FormMain* page = FormMain::instance();
    ASSERT_NE(page, nullptr);
    QString handed;
    int lineNumber = -1, lineCount = -1;
    Services::hooks().showRolePlayStart = [&](const QString& text) {
        handed = text;
        lineNumber = page->RolePlayLineNumber;
        lineCount = page->RolePlayLineCount;
    };
    page->RolePlayLineNumber = 3;
    page->RolePlayLineCount = 7;
    programState().CurrentSoundName = "T2U02A01.wav";
    EXPECT_TRUE(d.CmdRolePlay->isVisible());
    d.CmdRolePlay->click();
    EXPECT_EQ(handed, ":Mina,Ali,");
    EXPECT_EQ(lineNumber, 0);
    EXPECT_EQ(lineCount, 0);
    EXPECT_EQ(programState().CurrentSoundName, "");
    delete page;
    EXPECT_EQ(programState().RolePlayContext, 0);
    EXPECT_TRUE(programState().RolePlayRunning);
}

TEST_F(MoviePlayerTest, OlderEditorSavesOnEveryChangeTakesTimesByKeysAndNeverWritesAReadOnlyFile)
{
    programState().DesignMode = true;
    MoviePlayerWindow& d = open(false);
    int line = 1; // the first line of dialogue, after the title lines
    while (line < d.SubtitleLines.size() && d.SubtitleLines[line].StartMs == 0)
        ++line;
    ASSERT_LT(line + 1, d.SubtitleLines.size());
    const SubtitleLineRecord original = d.SubtitleLines[line];
    d.CurrentLine = line;
    d.TextEnglish->setPlainText(original.English);
    d.TextFarsi->setPlainText(original.Farsi);
    d.TextStart->setText(QString::number(original.StartMs));
    d.TextEnd->setText(QString::number(original.EndMs));
    const QString path = dir() + "Res/UNI/T2U02.tit";

    // One character typed rewrites the file at once, with the line as it was before the typing.
    writeFile("Res/UNI/T2U02.tit", "stale");
    d.TextEnglish->setFocus();
    d.TextEnglish->moveCursor(QTextCursor::End);
    QTest::keyClicks(d.TextEnglish, "Q");
    EXPECT_TRUE(plainFile().contains(original.English.toUtf8() + "/"));
    EXPECT_FALSE(plainFile().contains(original.English.toUtf8() + "Q"));

    // "z" and "x" take the movie's position into the start and end boxes.
    d.setFocus();
    d.TextPos->setText("7340");
    typeText(&d, "z");
    EXPECT_EQ(d.TextStart->text(), "7340");
    d.TextPos->setText("8120");
    typeText(&d, "x");
    EXPECT_EQ(d.TextEnd->text(), "8120");
    EXPECT_EQ(d.SubtitleLines[line].StartMs, original.StartMs) << "the boxes reach the line only by a step";

    // A start that is no number: Prev keeps the line's start, Next stores 0.
    d.TextStart->setText("soon");
    d.CmdPrev_Click();
    EXPECT_EQ(d.SubtitleLines[line].StartMs, original.StartMs);
    EXPECT_EQ(d.SubtitleLines[line].EndMs, 8120);
    d.CurrentLine = line;
    d.TextStart->setText("soon");
    d.CmdNext_Click();
    EXPECT_EQ(d.SubtitleLines[line].StartMs, 0);
    EXPECT_EQ(d.CurrentLine, line + 1);

    // A read-only file: the red notice, and the file stays as it is.
    EXPECT_FALSE(d.Label2->isVisible());
    writeFile("Res/UNI/T2U02.tit", "kept");
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
    QTest::keyClicks(d.TextEnglish, "R");
    EXPECT_TRUE(d.Label2->isVisible());
    EXPECT_EQ(d.Label2->text(), "File Is Readonly and cant be save");
    EXPECT_EQ(plainFile(), "kept");
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

TEST_F(MoviePlayerTest, AMovieIconWithoutAFileSaysWhatCannotBePlayed)
{
    programState().MovieFile.clear();
    MoviePlayerWindow& w = Movies::FormPlayMovieWMP2();
    EXPECT_FALSE(w.Form_Load());
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith("The movie cannot be played")) << messages[0].toStdString();
    EXPECT_TRUE(messages[0].contains("no movie file")) << messages[0].toStdString();
    EXPECT_FALSE(w.isVisible());
}

TEST_F(MoviePlayerTest, MovieThatCannotBePlayedGivesTheMessageAndNoWindow)
{
    programState().MovieFile = edition + "123.tzh/AVI/missing.avi";
    MoviePlayerWindow& w = Movies::FormPlayMovieWMP2();
    QElapsedTimer t;
    t.start();
    EXPECT_FALSE(w.Form_Load());
    EXPECT_LT(t.elapsed(), 2000);
    EXPECT_EQ(messages, QStringList{"missing.avi cannot be played"});
    EXPECT_FALSE(w.isVisible());
    // a medium that never opens gives up after the time-out
    Movies::FakeMediaEngine::neverOpen = true;
    auto engine = Movies::createMediaEngine();
    engine->setUrl(programState().MovieFile);
    t.restart();
    EXPECT_FALSE(Movies::waitForMediaOpen(*engine, 300));
    EXPECT_GE(t.elapsed(), 250);
}

TEST_F(MoviePlayerTest, AMovieCutShortIsNamedAsDamagedAndPlaysWhatItHolds)
{
    const QString cut = dir() + "T2U02.avi";
    ASSERT_TRUE(QFile::copy(programState().MovieFile, cut));
    for (const auto& [keep, message] : {std::pair<double, QString>{1.0, QString()},
                                        {0.4, "The movie T2U02.avi is damaged (cut short): it plays only as far as it goes."}}) {
        SCOPED_TRACE(keep);
        QFile f(cut);
        ASSERT_TRUE(f.resize(qint64(f.size() * keep)));
        programState().MovieFile = cut;
        for (bool newer : {true, false}) {
            messages.clear();
            MoviePlayerWindow& w = open(newer);
            EXPECT_TRUE(w.isVisible()) << "what the movie holds is played";
            EXPECT_EQ(messages, message.isEmpty() ? QStringList() : QStringList{message});
            Movies::resetMoviePlayers();
        }
    }
}

TEST_F(MoviePlayerTest, WithoutSubtitlesTheStepButtonsJumpFiveSeconds)
{
    // design mode says the plain file is missing, in both players
    programState().DesignMode = true;
    QFile::remove(dir() + "Res/UNI/T2U02.tit");
    for (bool newer : {true, false}) {
        messages.clear();
        MoviePlayerWindow& d = open(newer);
        EXPECT_EQ(messages, QStringList{" Tilte text not Found"});
        EXPECT_TRUE(d.NoSubtitles);
        d.MyButtons_Click(3);
    }
    Movies::resetMoviePlayers();
    programState().DesignMode = false;

    QFile::remove(dir() + "Res/UNI/index.COX");
    MoviePlayerWindow& w = open(true);
    EXPECT_TRUE(w.NoSubtitles);
    EXPECT_FALSE(w.CmdHide->isVisible());
    fake().setPositionMs(8000);
    w.MyButtons_Click(2);
    EXPECT_EQ(fake().positionMs(), 13000);
    w.MyButtons_Click(0);
    EXPECT_EQ(fake().positionMs(), 8000);
}

TEST_F(MoviePlayerTest, ZoomAndRestoreGeometryPerLook)
{
    ProgramState& s = programState();
    ASSERT_NO_FATAL_FAILURE(useCorvaneLibrary());
    // Corvane look: the zoom toggles the movie's rectangle by its tag, except in editions 10, 24
    // and 26 (newer player), where the large rectangle stays and only the tooltip changes
    const struct {
        int32_t edition;
        bool newer;
        QRect small;
    } corvane[] = {
        {10, true, QRect(162, 71, 699, 491)},  {7, true, QRect(350, 165, 320, 235)},
        {26, false, QRect(162, 71, 699, 491)}, {29, false, QRect(162, 71, 699, 491)},
        {7, false, QRect(350, 165, 320, 235)},
    };
    for (const auto& k : corvane) {
        s.EditionNumber = k.edition;
        s.PackNumber = 7;
        s.CorvaneSkin = 1;
        s.MovieSubtitleFile = "T2U02.tit";
        MoviePlayerWindow& w = open(k.newer);
        EXPECT_EQ(w.size(), QSize(1024, 768)) << k.edition << k.newer;
        EXPECT_EQ(w.MediaPlayer1->geometry(), k.small) << k.edition << k.newer;
        // the clock: "Arial" 9 points bold at 781, 575, as wide as the time it shows
        at(w, 12340);
        EXPECT_EQ(w.LabelTimer->text(), "00:00:12:34");
        EXPECT_EQ(w.LabelTimer->font().family(), "Arial");
        EXPECT_EQ(w.LabelTimer->font().pointSize(), 9);
        EXPECT_TRUE(w.LabelTimer->font().bold());
        EXPECT_EQ(w.LabelTimer->pos(), QPoint(781, 575));
        EXPECT_GE(w.LabelTimer->width(), QFontMetrics(w.LabelTimer->font()).horizontalAdvance("00:00:12:34"));
        EXPECT_TRUE(w.LabelTimer->isVisible());
        EXPECT_EQ(controlsOutside(&w), QStringList()) << k.edition << k.newer;
        w.MyButtons_Click(1);
        EXPECT_EQ(w.MediaPlayer1->geometry(), QRect(162, 71, 699, 491));
        EXPECT_EQ(w.MyButtons[1]->toolTip(), "Zoom Out");
        EXPECT_FALSE(w.Zoomed) << "a click on the movie always zooms by the tag";
        QTest::mouseClick(w.MediaPlayer1, Qt::LeftButton);
        EXPECT_EQ(w.MediaPlayer1->geometry(), k.small);
        EXPECT_EQ(w.MyButtons[1]->toolTip(), "Zoom In");
        if (k.edition == 7 && k.newer)
            w.grab().save(QUENDA_BINARY_DIR "/screens/movie_newer_corvane.png");
        w.MyButtons_Click(3);
        Movies::resetMoviePlayers();
    }
    // pack 5: the standard zoom, and the restore puts the movie back at 59, 49
    s.CorvaneSkin = 0;
    s.PackNumber = 5;
    s.EditionNumber = 10;
    MoviePlayerWindow& w = open(true);
    EXPECT_EQ(w.MediaPlayer1->geometry(), QRect(59, 49, 333, 250));
    EXPECT_EQ(w.MyAudioButtons[0]->pos(), QPoint(141, 344));
    EXPECT_EQ(w.MyButtons[2]->pos(), QPoint(261, 383));
    EXPECT_FALSE(w.pictureBandEffect->isVisible());
    w.MyButtons_Click(1);
    EXPECT_EQ(w.MediaPlayer1->geometry(), QRect(0, 0, 689, 517));
    w.Command1_Click();
    EXPECT_EQ(w.MediaPlayer1->geometry(), QRect(59, 49, 333, 250));
    w.grab().save(QUENDA_BINARY_DIR "/screens/movie_newer_pack5.png");
}

// Content generation 1: "Full Screen" puts the playing movie on the whole screen; Esc, a double click
// or the restore brings it back, and the band animation paints again.
TEST_F(MoviePlayerTest, GenerationOneFullScreen)
{
    ProgramState& s = programState();
    s.ContentVersion = 1;
    for (bool newer : {true, false}) {
        MoviePlayerWindow& w = open(newer);
        const QRect small = w.MediaPlayer1->geometry();
        // paused: the button does nothing
        w.LastMouseButton = 1;
        w.MyAudioButtons_Click(1);
        w.MyButtons_Click(1);
        EXPECT_FALSE(w.fullScreen());
        EXPECT_FALSE(w.FullView);
        w.MyAudioButtons_Click(0);
        enum Leave { Esc, DoubleClick, Restore };
        for (Leave how : {Esc, DoubleClick, Restore}) {
            w.MyButtons_Click(1);
            ASSERT_TRUE(w.fullScreen()) << newer << how;
            EXPECT_TRUE(w.FullView);
            EXPECT_TRUE(w.MediaPlayer1->isVisible());
            EXPECT_TRUE(w.MediaPlayer1->windowState() & Qt::WindowFullScreen); // the screen's size comes with it
            const int painted = w.bandFramesShown;
            w.TimerMovie_Timer();
            EXPECT_EQ(w.bandFramesShown, painted) << "no band over the full screen";
            switch (how) {
            case Esc: QTest::keyClick(w.MediaPlayer1, Qt::Key_Escape); break;
            case DoubleClick: QTest::mouseDClick(w.MediaPlayer1, Qt::LeftButton); break;
            case Restore: w.Command1_Click(); break;
            }
            EXPECT_FALSE(w.fullScreen()) << newer << how;
            EXPECT_FALSE(w.FullView);
            EXPECT_EQ(w.MediaPlayer1->parentWidget(), &w);
            EXPECT_EQ(w.MediaPlayer1->geometry(), small);
            EXPECT_TRUE(w.isVisible()) << "Esc leaves the full screen, not the player";
            w.TimerMovie_Timer();
            EXPECT_EQ(w.bandFramesShown, painted + 1) << "the band animation paints again";
        }
        // a movie that plays to its end leaves the full screen, its window shown again
        w.MyButtons_Click(1);
        ASSERT_TRUE(w.fullScreen());
        fake().advance(int(fake().duration() * 1000));
        ASSERT_EQ(fake().playState(), Movies::MediaEngine::Stopped);
        EXPECT_FALSE(w.fullScreen()) << newer;
        EXPECT_FALSE(w.FullView);
        EXPECT_EQ(w.MediaPlayer1->parentWidget(), &w);
        EXPECT_EQ(w.MediaPlayer1->geometry(), small);
        EXPECT_EQ(w.MyAudioButtons[2]->Value(), 1) << "stop shown pressed";
        w.MyAudioButtons_Click(0);
        // closing the player ends its full screen too
        w.MyButtons_Click(1);
        ASSERT_TRUE(w.fullScreen());
        w.close();
        EXPECT_FALSE(w.MediaPlayer1->isVisible());
        EXPECT_FALSE(w.FullView);
        Movies::resetMoviePlayers();
    }
}

// After a movie that cannot be played every control is gone and nulled; the handlers that buttons,
// keys and voice commands reach do nothing.
TEST_F(MoviePlayerTest, AFailedLoadLeavesNoControlsBehind)
{
    MoviePlayerWindow& ok = open(true); // a first opening built the controls
    ok.MyButtons_Click(3);
    programState().MovieFile = edition + "123.tzh/AVI/missing.avi";
    programState().DesignMode = true;
    MoviePlayerWindow& w = Movies::FormPlayMovieWMP2();
    ASSERT_FALSE(w.Form_Load());
    EXPECT_TRUE(w.findChildren<QWidget*>().isEmpty());
    for (QObject* control : std::initializer_list<QObject*>{
             w.MediaPlayer1, w.CmdHide, w.TextBoxTranslate, w.TextBoxTranslateCorvane, w.PictureSubTitle,
             w.CmdEnglishCorvane, w.HideSubtitleCorvane, w.cmdEnglish, w.CmdMin, w.LabelTimer, w.LabeMovieTitle,
             w.pictureBandEffect, w.ButtonRolePLay, w.ImagePersonaj, w.TextEnglish, w.TextFarsi, w.TextStart,
             w.TextEnd, w.TextPos, w.TextDelay, w.CmdPlay, w.CmdSave, w.CheckReadonly, w.CheckMovieUpdate,
             w.Label2, w.HScrollMovie, w.HScrollShuttle})
        EXPECT_EQ(control, nullptr);
    w.Cmdhide_Click();
    w.HideSubtitleCorvane_Click();
    w.cmdEnglish_Click();
    w.CmdEnglishCorvane_Click();
    w.Command1_Click();
    w.setCheckEnglish(1);
    w.CmdPlay_Click();
    w.CmdStart_Click();
    w.CmdEnd_Click();
    w.CmdPrev_Click();
    w.CmdNext_Click();
    w.CmdSave_Click();
    w.CmdShiftTime_Click();
    w.TimerMovie_Timer();
    w.BandEffect("3");
    w.ButtonRolePLay_Click();
    w.RolePlayStop();
    for (int i = 0; i < 5; ++i)
        w.MyButtons_Click(i);
    w.LastMouseButton = 1;
    for (int i = 0; i < 3; ++i)
        w.MyAudioButtons_Click(i);
    EXPECT_EQ(w.GetCaption(1), QString());
    // and the next opening builds them anew
    programState().MovieFile = edition + "123.tzh/AVI/T2U02.avi";
    MoviePlayerWindow& again = open(true);
    EXPECT_NE(again.CmdHide, nullptr);
    again.MyButtons_Click(3);
}

// Trying a line in the editor: the movie plays from the start box and the newer player pauses once
// past the end box; the older player plays on.
TEST_F(MoviePlayerTest, TryingALinePausesPastItsEndInTheNewerPlayerOnly)
{
    programState().DesignMode = true;
    for (bool newer : {true, false}) {
        MoviePlayerWindow& w = open(newer);
        w.LastMouseButton = 1;
        w.MyAudioButtons_Click(2);
        w.TextStart->setText("2500");
        w.TextEnd->setText("4200 ms");
        QTest::mouseClick(w.CmdPlay, Qt::LeftButton);
        EXPECT_EQ(fake().positionMs(), 2500);
        EXPECT_EQ(fake().playState(), Movies::MediaEngine::Playing);
        EXPECT_EQ(programState().PlayLastPosition, 4200);
        at(w, 4200);
        EXPECT_EQ(fake().playState(), Movies::MediaEngine::Playing) << "at the end point it plays on";
        at(w, 4201);
        EXPECT_EQ(fake().playState(), newer ? Movies::MediaEngine::Paused : Movies::MediaEngine::Playing) << newer;
        EXPECT_EQ(programState().PlayLastPosition, newer ? 0 : 4200);
        programState().PlayLastPosition = 0;
        w.MyButtons_Click(3);
        Movies::resetMoviePlayers();
    }
}

// The Corvane mute button: a toggle whose tooltip says its state; the role play's own mute ending
// leaves the learner's mute on.
TEST_F(MoviePlayerTest, CorvaneMuteButton)
{
    ASSERT_NO_FATAL_FAILURE(useCorvaneLibrary());
    ProgramState& s = programState();
    s.CorvaneSkin = 1;
    s.PackNumber = 7;
    for (bool newer : {true, false}) {
        MoviePlayerWindow& w = open(newer);
        Button* mute = w.MyButtons[4];
        ASSERT_TRUE(mute->isVisible());
        EXPECT_EQ(mute->toolTip(), "Mute Inactive");
        EXPECT_FALSE(fake().mute());
        QTest::mouseClick(mute, Qt::LeftButton);
        EXPECT_TRUE(mute->isbuttondown());
        EXPECT_TRUE(fake().mute());
        EXPECT_EQ(mute->toolTip(), "Mute Active");
        w.roleMute = true;
        programState().PlayLastPosition = 100;
        at(w, 200); // a partial play ends: the role play's mute goes, the learner's stays
        EXPECT_TRUE(fake().mute()) << newer;
        programState().PlayLastPosition = 0;
        w.roleMute = false;
        QTest::mouseClick(mute, Qt::LeftButton);
        EXPECT_FALSE(mute->isbuttondown());
        EXPECT_FALSE(fake().mute());
        EXPECT_EQ(mute->toolTip(), "Mute Inactive");
        // the panel's language button is a toggle too: down Farsi, up English
        QTest::mouseClick(w.CmdHide, Qt::LeftButton); // the learner starts with the panel hidden
        ASSERT_TRUE(w.PictureSubTitle->isVisible());
        ASSERT_TRUE(w.CmdEnglishCorvane->isVisible());
        QTest::mouseClick(w.CmdEnglishCorvane, Qt::LeftButton);
        EXPECT_EQ(w.CheckEnglish, 1);
        EXPECT_EQ(w.CmdEnglishCorvane->toolTip(), "Farsi");
        QTest::mouseClick(w.CmdEnglishCorvane, Qt::LeftButton);
        EXPECT_EQ(w.CheckEnglish, 0);
        EXPECT_EQ(w.CmdEnglishCorvane->toolTip(), "English");
        w.MyButtons_Click(3);
        Movies::resetMoviePlayers();
    }
    // outside the Corvane look there is no mute button
    s.CorvaneSkin = 0;
    s.PackNumber = 2;
    MoviePlayerWindow& w = open(true);
    EXPECT_FALSE(w.MyButtons[4]->isVisible());
}


// Voice commands of both players: each word the player registers presses its control, in the
// standard look and in the Corvane look, where the language and subtitle words press the panel's
// own buttons.
TEST_F(MoviePlayerTest, SpokenWordsPressThePlayersControls)
{
    SpokenCommands voice;
    using Check = std::function<void(MoviePlayerWindow&)>;
    const Check none = [](MoviePlayerWindow&) {};
    const auto subtitleShown = [](bool shown) {
        return [shown](MoviePlayerWindow& w) {
            if ((w.CmdHide->text() == "Hide Subtitle") != shown)
                w.Cmdhide_Click();
        };
    };
    // A transport button acts only after a left press: the voice must give one itself.
    const auto noPress = [](MoviePlayerWindow& w) { w.LastMouseButton = 0; };
    const struct Row {
        const char* phrase;
        Check prepare, check;
    } standard[] = {
        {"Play",
         [&](MoviePlayerWindow& w) {
             w.LastMouseButton = 1;
             w.MyAudioButtons_Click(1);
             noPress(w);
         },
         [&](MoviePlayerWindow& w) {
             EXPECT_EQ(fake().playState(), Movies::MediaEngine::Playing);
             EXPECT_EQ(w.MyAudioButtons[0]->Value(), 1);
         }},
        {"Pause", noPress, [&](MoviePlayerWindow&) { EXPECT_EQ(fake().playState(), Movies::MediaEngine::Paused); }},
        {"Stop",
         [&](MoviePlayerWindow& w) {
             at(w, 5000);
             noPress(w);
         },
         [&](MoviePlayerWindow& w) {
             EXPECT_EQ(fake().playState(), Movies::MediaEngine::Stopped);
             EXPECT_EQ(fake().positionMs(), 0);
             EXPECT_EQ(w.MyAudioButtons[2]->Value(), 1);
         }},
        {"Previous Subtitle", [&](MoviePlayerWindow& w) { at(w, w.SubtitleLines[3].StartMs + 10); },
         [&](MoviePlayerWindow& w) {
             EXPECT_EQ(w.CurrentLine, 2);
             EXPECT_EQ(fake().positionMs(), w.SubtitleLines[2].StartMs);
         }},
        {"Next Subtitle", [&](MoviePlayerWindow& w) { at(w, w.SubtitleLines[3].StartMs + 10); },
         [&](MoviePlayerWindow& w) {
             EXPECT_EQ(w.CurrentLine, 4);
             EXPECT_EQ(fake().positionMs(), w.SubtitleLines[4].StartMs);
         }},
        {"Mute Active", none,
         [&](MoviePlayerWindow& w) {
             EXPECT_TRUE(fake().mute());
             EXPECT_TRUE(w.MyButtons[4]->isbuttondown());
         }},
        {"Mute Deactive",
         [](MoviePlayerWindow& w) {
             w.MyButtons[4]->setisbuttondown(true);
             w.MyButtons_Click(4);
         },
         [&](MoviePlayerWindow& w) {
             EXPECT_FALSE(fake().mute());
             EXPECT_FALSE(w.MyButtons[4]->isbuttondown());
         }},
        {"Zoom in", none,
         [](MoviePlayerWindow& w) {
             EXPECT_TRUE(w.Zoomed);
             EXPECT_EQ(w.MediaPlayer1->geometry(), QRect(0, 0, 689, 517));
         }},
        {"Video Script", subtitleShown(false),
         [](MoviePlayerWindow& w) {
             EXPECT_TRUE(w.TextBoxTranslate->isVisible());
             EXPECT_EQ(w.CmdHide->text(), "Hide Subtitle");
         }},
        {"Close Video Script", subtitleShown(true),
         [](MoviePlayerWindow& w) {
             EXPECT_FALSE(w.TextBoxTranslate->isVisible());
             EXPECT_EQ(w.CmdHide->text(), "Show Subtitle") << "the button offers it again";
         }},
        {"Farsi", none,
         [](MoviePlayerWindow& w) {
             EXPECT_EQ(w.CheckEnglish, 1);
             EXPECT_EQ(w.cmdEnglish->text(), "English") << "the button offers the other language";
         }},
        {"English", [](MoviePlayerWindow& w) { w.cmdEnglish_Click(); },
         [](MoviePlayerWindow& w) {
             EXPECT_EQ(w.CheckEnglish, 0);
             EXPECT_EQ(w.cmdEnglish->text(), "Farsi");
         }},
        {"Close", none, [](MoviePlayerWindow& w) { EXPECT_FALSE(w.isVisible()); }},
        {"Exit", none, [](MoviePlayerWindow& w) { EXPECT_FALSE(w.isVisible()); }},
        {"Close Windows", none, [](MoviePlayerWindow& w) { EXPECT_FALSE(w.isVisible()); }},
        {"Close Page", none, [](MoviePlayerWindow& w) { EXPECT_FALSE(w.isVisible()); }},
        {"close", none, // other letter case: not a word of the player
         [&](MoviePlayerWindow& w) {
             EXPECT_TRUE(w.isVisible());
             EXPECT_EQ(fake().playState(), Movies::MediaEngine::Playing);
         }},
    };
    const Row corvane[] = {
        {"Farsi", subtitleShown(true),
         [](MoviePlayerWindow& w) {
             EXPECT_EQ(w.CheckEnglish, 1);
             EXPECT_TRUE(w.CmdEnglishCorvane->isbuttondown());
             EXPECT_EQ(w.CmdEnglishCorvane->toolTip(), "Farsi");
         }},
        {"English",
         [&](MoviePlayerWindow& w) {
             subtitleShown(true)(w);
             QTest::mouseClick(w.CmdEnglishCorvane, Qt::LeftButton);
         },
         [](MoviePlayerWindow& w) {
             EXPECT_EQ(w.CheckEnglish, 0);
             EXPECT_FALSE(w.CmdEnglishCorvane->isbuttondown());
             EXPECT_EQ(w.CmdEnglishCorvane->toolTip(), "English");
         }},
        {"Video Script", none, [](MoviePlayerWindow& w) { EXPECT_TRUE(w.PictureSubTitle->isVisible()); }},
        {"Close Video Script", subtitleShown(true),
         [](MoviePlayerWindow& w) {
             EXPECT_FALSE(w.PictureSubTitle->isVisible());
             EXPECT_TRUE(w.CmdHide->isVisible()) << "the button that shows it again";
         }},
        {"Zoom Out", [](MoviePlayerWindow& w) { w.MyButtons_Click(1); },
         [](MoviePlayerWindow& w) { EXPECT_EQ(w.MyButtons[1]->toolTip(), "Zoom In"); }},
        {"Mute Active", none, [&](MoviePlayerWindow&) { EXPECT_TRUE(fake().mute()); }},
    };
    const QStringList words = QStringLiteral("Play/Pause/Stop/Previous Subtitle/Next Subtitle/Mute Active/Mute Deactive/"
                                             "Zoom in/Zoom Out/Video Script/Farsi/English/Close Video Script/Close/Exit/"
                                             "Close Windows/Close Page")
                                  .split('/');
    ProgramState& s = programState();
    for (bool inCorvaneLook : {false, true}) {
        if (inCorvaneLook) {
            ASSERT_NO_FATAL_FAILURE(useCorvaneLibrary());
            s.CorvaneSkin = 1;
            s.PackNumber = 7;
        }
        for (bool newer : {false, true})
            for (const Row& row : inCorvaneLook ? QList<Row>(std::begin(corvane), std::end(corvane))
                                                : QList<Row>(std::begin(standard), std::end(standard))) {
                SCOPED_TRACE(QStringLiteral("%1 %2 \"%3\"")
                                 .arg(inCorvaneLook ? "Corvane" : "standard", newer ? "newer" : "older", row.phrase)
                                 .toStdString());
                Movies::resetMoviePlayers();
                MoviePlayerWindow& w = open(newer);
                ASSERT_EQ(voice.windowId(), 21);
                ASSERT_EQ(voice.words(), words);
                row.prepare(w);
                voice.say(QString::fromLatin1(row.phrase));
                row.check(w);
            }
    }
}

} // namespace

// Each look of both players, with the subtitle hidden (as it opens) and shown: no control a learner
// presses lies over another or over the movie's title, and none stands off the window. The pack-5
// look puts its volume bar at 457 and its subtitle row at 480: the pack's own background reaches
// down to that row, or the subtitle and language buttons cover the bar.
TEST_F(MoviePlayerTest, NoLookLaysAControlOverAnother)
{
    ProgramState& s = programState();
    const struct {
        int pack;
        int corvane;
        const char* library;
    } looks[] = {{2, 0, "Lindmoor32.dll"}, {5, 0, "Lindmoor3BF.dll"}, {6, 1, "Corvane1.dll"}, {11, 1, "CorvaneAll.dll"}};
    for (const auto& look : looks) {
        Platform::freeResourceLibrary(s.ResourceDllHandle);
        s.ResourceDllName = QString::fromLatin1(look.library);
        s.ResourceDllHandle = Platform::loadResourceLibrary(QUENDA_BINARY_DIR "/demo/resources/" + s.ResourceDllName);
        ASSERT_NE(s.ResourceDllHandle, 0) << look.library;
        s.EditionNumber = 10;
        s.PackNumber = int16_t(look.pack);
        s.CorvaneSkin = int16_t(look.corvane);
        s.MovieSubtitleFile = "T2U02.tit";
        for (bool newer : {true, false}) {
            MoviePlayerWindow& w = open(newer);
            for (int shown = 0; shown < 2; ++shown) {
                const QString where = QStringLiteral("pack %1 %2 subtitle %3")
                                          .arg(look.pack)
                                          .arg(newer ? "newer" : "older", shown ? "shown" : "hidden");
                const QStringList overlaps = pressableOverlaps(&w, {QStringLiteral("LabeMovieTitle")});
                EXPECT_TRUE(overlaps.isEmpty()) << where.toStdString() << ": " << overlaps.join(u'\n').toStdString();
                QStringList outside = controlsOutside(&w);
                // The Corvane look hides its subtitle button while the subtitle panel is up.
                EXPECT_TRUE(outside.isEmpty()) << where.toStdString() << ": " << outside.join(u'\n').toStdString();
                if (!shown) {
                    w.grab().save(QUENDA_BINARY_DIR "/screens/movie_look_" + QString::number(look.pack)
                                  + (newer ? "_newer" : "_older") + ".png");
                    if (look.corvane)
                        w.Cmdhide_Click();
                    else
                        QTest::mouseClick(w.CmdHide, Qt::LeftButton);
                }
            }
            w.MyButtons_Click(3);
            Movies::resetMoviePlayers();
        }
    }
}
