// The script-line editor on the demo's design copy of book 2: opened by a right-click on a line,
// the wave drawn, a selection taken into the line and saved into the page file.
#include "TestEnv.h"

#include "audio/AudioDevice.h"
#include "audio/FakeAudioBackend.h"
#include "audio/WaveformView.h"
#include "authoring/FormAuthoring.h"
#include "authoring/FormSoundScript.h"
#include "content/PathManager.h"
#include "controls/PictureScrollBar.h"
#include "core/Options.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "page/FormMain.h"
#include "page/PageModel.h"
#include "page/PagePointer.h"
#include "page/PageServices.h"
#include "platform/PeResources.h"

#include <QLayout>
#include <QListWidget>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace {

// Opens the script-line editor on a page of the demo book and checks what it shows, draws, plays
// and writes back. Some tests right-click a line on the design page, so the editor runs as a modal
// window and its OK goes on to the page file; others build the editor straight over a record,
// which it changes in place. Sound goes to a fake device whose clock the tests move by hand.
// Messages that would open a box are gathered in one list, which a test clears before the step it
// checks and then counts or compares.
const QString kBook = QStringLiteral("T2");

// Holds the design page for one test. Audio device, hooks, design mode and script memory are
// global, so what SetUp installs TearDown has to take away again, or the next test would start
// with it.
class SoundScriptTest : public QuendaTest {
protected:
    // The order matters: the fake device, the demo edition and the hooks are in place before the
    // page form is shown, so that whatever the form does on opening already goes through them.
    void SetUp() override
    {
        QuendaTest::SetUp();
        if (!demoEditionBuilt(QStringLiteral("Res/UNI/T2U01A01.Con")))
            GTEST_SKIP() << "the demo edition is not built";
        auto backend = std::make_unique<Audio::FakeAudioBackend>();
        // The raw pointer is taken before the move, since the unique_ptr is empty afterwards. From
        // then on the audio layer owns the device and the test only borrows it.
        fake = backend.get();
        Audio::setAudioBackend(std::move(backend));
        useDemoEdition(dir(), kBook, "U01", {{"Lesson", "L", "Lesson", 0, 0}, {"Activities", "A", "Activities", 0, 0}});
        Lock::SaveOptionFlag("Transition", true);
        // Answers at once with 1 in place of a person pressing a button; a real box would hold the
        // test up.
        Services::hooks().showMessageForm = [this](const QString& text, int16_t, bool, int16_t, const QString&) -> int16_t {
            messages.append(text);
            return 1;
        };
        Services::hooks().plainMessageBox = [this](const QString& text) { messages.append(text); };
        Authoring::install();
        Authoring::ui().message = [this](const QString& text) { messages.append(text); };
        // Set before the form is shown, because a right-click has to reach the page in design mode
        // to open the editor.
        programState().DesignMode = true;
        FormMain::showFormMain();
        form = FormMain::instance();
        // Moves to the page the tests expect only when the form did not open there by itself.
        if (form && programState().CurrentPageKey != "T2U01A01")
            form->SetCurrentUnitLessonPartAndPage("T2U01A01", 0, 0, true);
    }

    // Runs after a skipped SetUp too; the form may then be null, and deleting null does nothing.
    // The form goes first, while its hooks and the audio device still exist. The script memory is
    // emptied so that no file name or end time carries over to the next test.
    void TearDown() override
    {
        delete FormMain::instance();
        Page::resetAuthoringHooks();
        Authoring::resetUi();
        Authoring::scriptMemory() = {};
        leaveDemoEdition();
        Audio::setAudioBackend(nullptr);
        QuendaTest::TearDown();
    }

    /// The index of the script line whose English text is the one given.
    int line(const QString& english) const
    {
        // A line's text is its meaning, then "//", then the English. Looking for "//" together
        // with the English matches the whole English part, so "First line" does not find a line
        // ending in "//The First line". The first match wins, and -1 means none.
        const QList<PageObjectRecord>& objects = form->model.PageObjects;
        for (int i = 0; i < objects.size(); ++i)
            if (Page::isScriptLine(objects[i]) && objects[i].Text.trimmed().endsWith("//" + english))
                return i;
        return -1;
    }

    /// A window point over the object, scrolled into view.
    QPoint pointOn(int index) const
    {
        const QList<PageObjectRecord>& objects = form->model.PageObjects;
        // Leaves about 100 units of page above the object, or scrolls to the top when the object
        // is nearer to it than that.
        form->VScroll1->setValue(std::max(0, objects[index].Top - 100));
        const Page::PageView view = form->pageView();
        // Tries every second pixel until the first object listed there is the wanted one. Places
        // where another object comes first are passed over, as a click there would go to that one;
        // the default of -1 covers places with no object.
        for (int y = 0; y < form->PictureMain->height(); y += 2)
            for (int x = 0; x < form->PictureMain->width(); x += 2)
                if (Page::objectsAt(objects, view.recordPoint(x, y)).value(0, -1) == index)
                    return QPoint(x, y);
        // ASSERT macros cannot be used in a function that returns a value, so the failure is
        // recorded here and the caller stops on the negative point.
        ADD_FAILURE() << "page " << form->PictureMain->width() << "x" << form->PictureMain->height() << " scroll "
                      << form->VScroll1->Value() << "/" << form->VScroll1->Max() << " object at " << objects[index].Top
                      << " hit " << Page::objectsAt(objects, QPoint(objects[index].Left + 5, objects[index].Top + 5)).value(0, -1)
                      << " index " << index;
        return QPoint(-1, -1);
    }

    /// Right-clicks the line with the keys and runs work in the editor while it is shown.
    void editLine(int index, int shift, const std::function<void(Authoring::FormSoundScript&)>& work)
    {
        // Set by the timer's work. Without it, a click that opened no editor would let the test
        // pass with none of its checks run.
        bool ran = false;
        // Queued before the click because the editor is modal: the click does not return until the
        // editor closes. The timer fires inside the editor's own event loop, which is where the
        // work can reach it.
        QTimer::singleShot(0, [&] {
            auto* w = qobject_cast<Authoring::FormSoundScript*>(QApplication::activeModalWidget());
            // Inside the lambda this returns from the lambda only; the check of ran at the end
            // then fails as well.
            ASSERT_NE(w, nullptr);
            ran = true;
            work(*w);
            // Work that did not close the editor would leave the modal loop running and the test
            // hanging, so it is cancelled here.
            if (w->isVisible())
                w->CmdCancel_Click();
        });
        const QPoint p = pointOn(index);
        ASSERT_GE(p.x(), 0);
        form->PictureMain_MouseDown(Page::RightButton, shift, p.x(), p.y());
        form->PictureMain_MouseUp(Page::RightButton, shift, p.x(), p.y());
        EXPECT_TRUE(ran);
    }

    // Reads the line back from the page file on disk, so a change made only in memory does not
    // count as saved. The record is matched by type and position, not by its index in the file. An
    // empty record comes back when none matches, and a comparison with real times then fails.
    PageObjectRecord stored(int index) const
    {
        QList<PageObjectRecord> records;
        Page::readPageFile(form->model.pageFilePath(PageFileCon), records);
        const PageObjectRecord& o = form->model.PageObjects.value(index);
        for (const PageObjectRecord& r : records)
            if (r.ObjectType == o.ObjectType && r.Left == o.Left && r.Top == o.Top)
                return r;
        return {};
    }

    // Drags with the left button at height 20, with one stop halfway. The events are delivered
    // synchronously, so the selection can be read as soon as this returns.
    static void drag(QWidget* picture, int fromX, int toX)
    {
        auto send = [&](QEvent::Type type, int x, Qt::MouseButtons held) {
            QMouseEvent e(type, QPointF(x, 20), picture->mapToGlobal(QPointF(x, 20)), Qt::LeftButton, held, {});
            QApplication::sendEvent(picture, &e);
        };
        send(QEvent::MouseButtonPress, fromX, Qt::LeftButton);
        send(QEvent::MouseMove, (fromX + toX) / 2, Qt::LeftButton);
        send(QEvent::MouseMove, toX, Qt::LeftButton);
        // A release reports the buttons still held after it, hence none.
        send(QEvent::MouseButtonRelease, toX, Qt::NoButton);
    }

    // Borrowed from FormMain::instance(). It can be null when the form did not open, so the tests
    // assert it first.
    FormMain* form = nullptr;
    // Owned by the audio layer; not to be used once TearDown has replaced the device.
    Audio::FakeAudioBackend* fake = nullptr;
};

// Follows one selection from the mouse to the label, the Start box, the page model and the page
// file, first with Set and OK and then with F8.
TEST_F(SoundScriptTest, RightClickDrawsTheWaveAndSetOkSavesTheTimes)
{
    ASSERT_NE(form, nullptr);
    const int first = line("First line");
    ASSERT_GE(first, 0);
    // Filled inside the editor and compared after it has closed, so they live outside the lambda.
    int32_t startMs = 0, endMs = 0;
    editLine(first, 0, [&](Authoring::FormSoundScript& w) {
        EXPECT_EQ(w.TextSoundFileName->text(), "1T2U01S01.wav");
        EXPECT_EQ(w.TextEnglish->text(), "First line");
        EXPECT_TRUE(w.windowTitle().startsWith("Waveform View - (")) << w.windowTitle().toStdString();
        const Audio::WaveformModel& m = w.PictureWaveGraph->model;
        ASSERT_TRUE(m.fileLoaded());
        EXPECT_EQ(m.facts().sampleRate, 22050);
        EXPECT_GT(m.left().size(), 9000);
        drag(w.PictureWaveGraph->Picture2, 100, 400);
        startMs = m.SelectionStartMs;
        endMs = m.SelectionEndMs;
        // Pixels turn into the scale msAt takes by dropping 2 and multiplying by 15: pixel 100
        // gives 98 * 15 = 1470 and pixel 400 gives 398 * 15 = 5970.
        EXPECT_EQ(startMs, m.msAt((100 - 2) * 15));
        EXPECT_EQ(endMs, m.msAt((400 - 2) * 15));
        // After a drag the label shows seconds, so 66 ms would read "0.066", while the Start box
        // below takes whole milliseconds.
        EXPECT_EQ(w.PictureWaveGraph->Label16[1]->text(), QString::number(startMs / 1000.0, 'g', 10));
        QDir().mkpath(QUENDA_BINARY_DIR "/screens");
        w.grab().save(QUENDA_BINARY_DIR "/screens/sound_script.png");
        w.CmdSetFromGraph->click();
        EXPECT_EQ(w.TextStartPos->text(), QString::number(startMs));
        w.CmdOK->click();
    });
    // PicDown holds the start and PicMove the end, both as millisecond text. The model is checked
    // first and then the file, so a failure tells which of the two was missed.
    EXPECT_EQ(form->model.PageObjects[first].PicDown.trimmed(), QString::number(startMs));
    EXPECT_EQ(stored(first).PicDown.trimmed(), QString::number(startMs));
    EXPECT_EQ(stored(first).PicMove.trimmed(), QString::number(endMs));
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();

    // F8 takes the selection and closes with Ok.
    editLine(first, 0, [&](Authoring::FormSoundScript& w) {
        // Ends at another pixel than the first drag, so the file can hold this end only if F8
        // saved it; an editor that was merely cancelled would leave the earlier one.
        drag(w.PictureWaveGraph->Picture2, 300, 500);
        endMs = w.PictureWaveGraph->model.SelectionEndMs;
        QTest::keyClick(w.TextMeaning, Qt::Key_F8);
        EXPECT_FALSE(w.isVisible());
    });
    EXPECT_EQ(stored(first).PicMove.trimmed(), QString::number(endMs));
}

// Covers the second sound's boxes, then an MP3 line with zooming and playing. An empty message
// list at the end shows that nothing was refused on the way, apart from the one message checked
// and cleared.
TEST_F(SoundScriptTest, SecondSoundMp3ZoomRestoreAndPlayback)
{
    ASSERT_NE(form, nullptr);
    // The second wave button draws the second, slower sound (Shift+Ctrl does it in edition 22 only).
    const int slow = line("Say it slowly");
    ASSERT_GE(slow, 0);
    editLine(slow, 0, [&](Authoring::FormSoundScript& w) {
        EXPECT_EQ(w.TextSoundFileName2->text().trimmed(), "1T2U01S01B.wav");
        w.CmdDrawWaveChartWave2->click();
        EXPECT_EQ(w.TextMeaning->text(), "Farsi meaning");
        EXPECT_EQ(w.TextEndPos2->text(), "2400");
        EXPECT_TRUE(w.TextStartPos2->text().isEmpty());
        // The slower file has its own rate, 11025, so this tells that the second sound is drawn
        // and not the first.
        EXPECT_EQ(w.PictureWaveGraph->model.facts().sampleRate, 11025);
        // Select of the second sound wants both its times, then shows its stretch in the grid.
        w.Command11->click();
        EXPECT_EQ(messages, QStringList{" Start Pos and End Pos must be filled"});
        messages.clear();
        // An empty box counts as not filled, while a typed "0" is a valid start.
        w.TextStartPos2->setText("0");
        w.Command11->click();
        EXPECT_EQ(w.PictureWaveGraph->Label16[1]->text(), "0");
        EXPECT_EQ(w.PictureWaveGraph->Label16[2]->text(), "2400") << "the end box's millisecond text";
        w.grab().save(QUENDA_BINARY_DIR "/screens/sound_script_second.png");
        w.PictureWaveGraph->Command3_Click();
    });

    // The MP3 line is converted and drawn.
    const int mp3 = line("Over an MP3 sound");
    ASSERT_GE(mp3, 0);
    editLine(mp3, 0, [&](Authoring::FormSoundScript& w) {
        Audio::WaveformView* v = w.PictureWaveGraph;
        ASSERT_TRUE(v->model.fileLoaded()) << messages.join('|').toStdString();
        EXPECT_GT(v->model.facts().frames, 22050);
        // Zoom with F7, back with Ctrl+Z.
        v->waveMouseDown(1, 2000);
        v->waveMouseMove(1, 4000);
        // Copied before zooming; the first frame in view must then be the one the selection began
        // at.
        const int64_t begin = *v->model.beginFrame;
        QTest::keyClick(w.TextSoundFileName, Qt::Key_F7);
        EXPECT_EQ(v->model.viewFirstFrame, begin);
        // The key goes to a line edit, for which Ctrl+Z normally means undoing text; the editor
        // has to take it for the wave instead.
        QTest::keyClick(w.TextSoundFileName, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(v->model.viewFirstFrame, 0);
        EXPECT_EQ(v->model.viewFrames, v->model.facts().frames);
        // Play with position lines on the fake clock, then Cancel.
        v->waveMouseDown(1, 998);
        v->waveMouseMove(1, 4990);
        // Playing needs the selection made just above. The fake clock stands still until advanced,
        // so the player is busy here however slow the machine is.
        v->Command1->click();
        EXPECT_FALSE(v->model.PlayerIdle);
        const int x0 = v->linesX;
        // A short step moves the position lines; the long one after it runs past the end of the
        // selection, where the player must become idle by itself.
        fake->advance(300);
        EXPECT_GT(v->linesX, x0);
        fake->advance(10000);
        EXPECT_TRUE(v->model.PlayerIdle);
        v->Command8->click();
        EXPECT_FALSE(v->model.frameVisible);
        w.CmdCancel->click();
    });
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
}

// Builds the editor directly over a record and never shows it. CmdOK_Click is called as a function
// because its result tells whether the boxes were accepted.
TEST_F(SoundScriptTest, OkFieldMapAndRefusals)
{
    ASSERT_NE(form, nullptr);
    PageObjectRecord ex;
    ex.ObjectType = OTSoundHyperlink;
    ex.Associate = 14;
    ex.PicID = "1T2U01S01.wav";
    // Loading splits this at "//" and trims both halves, so the boxes get "meaning" and the
    // English with its brackets and quotes. OK later drops the brackets and quotes, giving
    // "meaning//Hello there".
    ex.Text = "  meaning // (Hello) \"there\"\n ";
    ex.PicDown = "100";
    ex.PicMove = "900";
    ex.Picmask = "3";
    // A BackColor of -1 leaves Show Translation unchecked; ticking the box makes it 0.
    ex.BackColor = -1;
    ex.Invisible = VbTrue;
    ex.InvisibleErshad = VbTrue;
    ex.StartPos2 = 0;
    ex.EndPos2 = 0;
    ex.Color = 2;
    {
        Authoring::FormSoundScript w(ex);
        w.Form_Load();
        EXPECT_EQ(w.TextMeaning->text(), "meaning");
        EXPECT_EQ(w.TextEnglish->text(), "(Hello) \"there\"");
        EXPECT_FALSE(w.CheckShowTranslation->isChecked());
        EXPECT_TRUE(w.TextStartPos2->text().isEmpty());
        // "Show Translation" takes effect even after Cancel.
        w.CheckShowTranslation->click();
        w.CmdCancel->click();
    }
    EXPECT_EQ(ex.BackColor, 0);
    {
        Authoring::FormSoundScript w(ex);
        w.Form_Load();
        // The end moves to the start and the End box empties: 100 and 900 become 900 and nothing.
        // The old start is dropped, not swapped.
        w.CmdExchange->click();
        EXPECT_EQ(w.TextStartPos->text(), "900");
        EXPECT_TRUE(w.TextEndPos->text().isEmpty());
        EXPECT_TRUE(w.CmdOK_Click());
    }
    EXPECT_EQ(ex.Text, "meaning//Hello there");
    EXPECT_EQ(ex.PicDown, "900");
    // The second Start box was shown empty for 0, and accepting it empty gives 0 again.
    EXPECT_EQ(ex.StartPos2, 0);
    EXPECT_EQ(ex.Invisible, VbTrue);
    EXPECT_EQ(ex.InvisibleErshad, VbTrue);
    EXPECT_EQ(ex.Color, 2);
    // With an empty End box the remembered end is 0.
    EXPECT_EQ(Authoring::scriptMemory().LastScriptEndPos, 0);

    // Both texts empty give an empty text; over-long and unstorable boxes are refused, nothing cut.
    struct Refusal {
        // The name shows up in a failure's trace; fill spoils a single box, so the refusal can
        // only come from that one.
        const char* name;
        std::function<void(Authoring::FormSoundScript&)> fill;
    };
    const Refusal refusals[] = {
        {"name", [](auto& w) { w.TextSoundFileName->setText(QString(26, 'a')); }},
        {"second name", [](auto& w) { w.TextSoundFileName2->setText(QString(31, 'b')); }},
        {"start", [](auto& w) { w.TextStartPos->setText(QString(26, '1')); }},
        {"text", [](auto& w) { w.TextMeaning->setText(QString(1100, 'm')); }},
        {"character", [](auto& w) { w.TextEnglish->setText(QString::fromUtf8("\xe2\x98\x83")); }},
    };
    // Each row gets a new editor over the same record. As a refusal must leave that record alone,
    // one row's bad text cannot reach the next.
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.name);
        messages.clear();
        const PageObjectRecord before = ex;
        Authoring::FormSoundScript w(ex);
        w.Form_Load();
        r.fill(w);
        EXPECT_FALSE(w.CmdOK_Click());
        EXPECT_EQ(messages.size(), 1);
        EXPECT_EQ(ex.Text, before.Text);
        EXPECT_EQ(ex.PicID, before.PicID);
    }
    {
        Authoring::FormSoundScript w(ex);
        w.Form_Load();
        w.TextMeaning->clear();
        w.TextEnglish->clear();
        EXPECT_TRUE(w.CmdOK_Click());
    }
    // No lone "//" is left over when both halves are empty.
    EXPECT_EQ(ex.Text, "");

    // Edition 22 names the second sound after the first; edition 7 covers the wave with the meaning.
    programState().EditionNumber = 22;
    ex.PicID = "1T2U01S01A.wav";
    {
        Authoring::FormSoundScript w(ex);
        w.Form_Load();
        EXPECT_EQ(w.TextSoundFileName2->text(), "1T2U01S01B.wav");
    }
    QRect viewPlace;
    {
        Authoring::FormSoundScript w(ex);
        w.Form_Load();
        // The editor was never shown, so its layout has not placed anything yet; without this the
        // geometry would be that of unplaced widgets.
        w.layout()->activate();
        viewPlace = w.PictureWaveGraph->geometry();
    }
    programState().EditionNumber = 7;
    {
        Authoring::FormSoundScript w(ex);
        w.Form_Load();
        w.layout()->activate();
        // The meaning box lies where the wave view lies in the other editions, as large.
        EXPECT_EQ(w.TextMeaning->x(), viewPlace.x());
        EXPECT_GT(w.TextMeaning->y(), w.CmdDrawWaveChartWave2->geometry().bottom());
        EXPECT_EQ(w.TextMeaning->width(), viewPlace.width());
        EXPECT_GE(w.TextMeaning->height(), viewPlace.height());
        // isHidden is asked because isVisible is false for every child of a window that was never
        // shown, whatever the edition.
        EXPECT_TRUE(w.PictureWaveGraph->isHidden());
        EXPECT_FALSE(w.CmdReplaceCharForVerbena->isHidden());
        w.TextMeaning->setText("a?b");
        w.CmdReplaceCharForVerbena->click();
        // The question mark becomes U+064A, the Arabic letter yeh, and the letters around it stay.
        EXPECT_EQ(w.TextMeaning->text(), QString("a") + QChar(0x064A) + "b");
    }
    programState().EditionNumber = 0;

    // The file list keeps the pattern of the loaded sound name.
    {
        PageObjectRecord named = ex;
        // Works on a copy, with a bare prefix in place of a full name, so the list should show
        // more than one exact file.
        named.PicID = "1T2U01S";
        Authoring::FormSoundScript w(named);
        w.Form_Load();
        // With an empty list the loop below would pass without checking a thing.
        ASSERT_GT(w.FileSoundFileName->count(), 0);
        for (int i = 0; i < w.FileSoundFileName->count(); ++i)
            EXPECT_TRUE(w.FileSoundFileName->item(i)->text().startsWith("1T2U01S"))
                << w.FileSoundFileName->item(i)->text().toStdString();
    }

    // A line without a sound keeps the last file and starts where the last line ended.
    programState().KeepLastScriptFile = true;
    // The file name and end time an earlier line would have left behind; the fresh record below
    // names no sound, so both are taken up.
    Authoring::scriptMemory() = {"1T2U01S02.wav", 1500};
    PageObjectRecord fresh;
    fresh.ObjectType = OTSoundHyperlink;
    fresh.Associate = 14;
    Authoring::FormSoundScript w(fresh);
    w.Form_Load();
    EXPECT_EQ(w.TextSoundFileName->text(), "1T2U01S02.wav");
    EXPECT_EQ(w.TextStartPos->text(), "1500");
    // The kept file is open in the line player at once, its position bar over the sound's length.
    EXPECT_TRUE(w.MMControl2.FileName.endsWith("1T2U01S02.wav")) << w.MMControl2.FileName.toStdString();
    EXPECT_NE(w.MMControl2.Mode(), Audio::Mci::NotOpen);
    EXPECT_GT(w.MMControl2.Length(), 0);
    // One step of the bar stands for 100 units of length, rounded, and at least one step: a length
    // of 2340 gives 23, and a length of 40 gives 1 instead of 0.
    EXPECT_EQ(w.HScroll1->maximum(), std::max(1, int(std::lround(w.MMControl2.Length() / 100.0))));
    programState().KeepLastScriptFile = false;
}

// Select starts from typed times, so begin, end and total stay in milliseconds: 200, 700 and 700 -
// 200 = 500. A drag would have shown the same begin as 0.2.
TEST_F(SoundScriptTest, SelectShowsTheBoxesStretchInOneUnit)
{
    ASSERT_NE(form, nullptr);
    const int first = line("First line");
    ASSERT_GE(first, 0);
    editLine(first, 0, [&](Authoring::FormSoundScript& w) {
        ASSERT_TRUE(w.PictureWaveGraph->model.fileLoaded());
        w.TextStartPos->setText("200");
        w.TextEndPos->setText("700");
        w.Command10->click();
        // Begin, end and total of the time row, all three in the boxes' milliseconds.
        EXPECT_EQ(w.PictureWaveGraph->Label16[1]->text(), "200");
        EXPECT_EQ(w.PictureWaveGraph->Label16[2]->text(), "700");
        EXPECT_EQ(w.PictureWaveGraph->Label16[3]->text(), "500");
        EXPECT_EQ(w.PictureWaveGraph->model.SelectionStartMs, 200);
        EXPECT_EQ(w.PictureWaveGraph->model.SelectionEndMs, 700);
    });
}

// Each failing draw follows a good one, so leftovers of the good sound would be noticed.
TEST_F(SoundScriptTest, BadSoundsLeaveTheViewEmpty)
{
    ASSERT_NE(form, nullptr);
    PageObjectRecord ex;
    ex.ObjectType = OTSoundHyperlink;
    ex.Associate = 14;
    Authoring::FormSoundScript w(ex);
    w.Form_Load();
    const QString good = QStringLiteral(QUENDA_BINARY_DIR "/demo/content/edition/123.tzh/T2/1T2U01S01.wav");
    ASSERT_TRUE(w.DrawWaveGraph(good));
    EXPECT_TRUE(QFile::exists(w.tempWavePath()));

    // An MP3 frame starts with a 0xFF byte, and this filler has none, so no sound can be found in
    // it despite the name.
    const QString bogus = writeFile("bogus.mp3", QByteArray(4000, '\x11'));
    messages.clear();
    EXPECT_FALSE(w.DrawWaveGraph(bogus));
    EXPECT_EQ(messages.size(), 1);
    EXPECT_FALSE(w.PictureWaveGraph->model.fileLoaded());
    EXPECT_TRUE(w.PictureWaveGraph->model.left().isEmpty());
    EXPECT_FALSE(QFile::exists(w.tempWavePath())) << "the last sound is never shown for a failed one";

    // A name that leaves the book's folder is not drawn.
    messages.clear();
    ASSERT_TRUE(w.drawSound("1T2U01S01.wav"));
    // Followed as a path, this leads to the very file drawn a line earlier. The refusal therefore
    // comes from the shape of the name and not from a missing file, and it clears the wave already
    // loaded.
    EXPECT_FALSE(w.drawSound("../T2/1T2U01S01.wav"));
    EXPECT_EQ(messages.size(), 1);
    EXPECT_FALSE(w.PictureWaveGraph->model.fileLoaded());

    // A missing file draws nothing and says nothing.
    messages.clear();
    EXPECT_FALSE(w.DrawWaveGraph(dir() + "none.wav"));
    EXPECT_TRUE(messages.isEmpty());

    // Trim on the drawn sound: quiet ends move in; n <= 0 says why and changes nothing.
    ASSERT_TRUE(w.DrawWaveGraph(good));
    w.TextStartPos->setText("500");
    // The end lies before the start, so the stretch is 400 - 500 = -100.
    w.TextEndPos->setText("400");
    messages.clear();
    w.CmdTrim->click();
    EXPECT_EQ(messages.size(), 1);
    EXPECT_EQ(w.TextStartPos->text(), "500");
    // Set without a selection says so.
    messages.clear();
    w.CmdSetFromGraph->click();
    EXPECT_EQ(messages, QStringList{"Please select wave graph and try again...."});
}

} // namespace
