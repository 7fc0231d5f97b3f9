// The object editor dialogs in the demo's page window: a learner's new text and memo, an author's
// check mark and check-box group, through real clicks and keys, saved and found again.
#include "DesignPageFixture.h"
#include "TestEnv.h"
#include "WindowLabels.h"

#include "audio/AudioDevice.h"
#include "audio/AudioHelpers.h"
#include "audio/FakeAudioBackend.h"
#include "authoring/CaptionedDialogs.h"
#include "authoring/EditorDialogs.h"
#include "authoring/FormAuthoring.h"
#include "authoring/FormSoundScript.h"
#include "content/PathManager.h"
#include "controls/Button.h"
#include "controls/PictureScrollBar.h"
#include "core/Options.h"
#include "core/ProgramState.h"
#include "core/ResourcePictures.h"
#include "core/Services.h"
#include "core/VoiceCommandTarget.h"
#include "page/FormMain.h"
#include "page/PageModel.h"
#include "page/PageServices.h"
#include "platform/CodePage.h"
#include "platform/PeResources.h"

#include <algorithm>
#include <map>
#include <utility>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QRadioButton>
#include <QDir>
#include <QFile>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

// The tests on this fixture mostly share one pattern: open a page of the demo book, arm whenShown
// with the steps to take, make the call that runs the dialog, then compare f->model and the page
// file (read with fileOf) with what those steps should leave. The arming has to come first,
// because the call that runs a dialog returns only after the dialog has closed.
class DialogDemoTest : public DesignPageFixture {
protected:
    // GTEST_SKIP returns from SetUp, so without the demo edition no backend is installed and no
    // book is opened. Googletest still runs TearDown after a skip, so the calls there have to cope
    // with a SetUp that stopped after its first check.
    void SetUp() override
    {
        QuendaTest::SetUp();
        if (!demoEditionBuilt(QStringLiteral("Res/UNI/T2U01A01.Con")))
            GTEST_SKIP() << "the demo edition is not built";
        // The raw pointer is taken before the move, since the local unique_ptr is empty
        // afterwards. From then on the audio code owns the fake, and the tests keep a plain
        // pointer to feed it a microphone and to move its time along.
        auto backend = std::make_unique<Audio::FakeAudioBackend>();
        fake = backend.get();
        Audio::setAudioBackend(std::move(backend));
        programState().UseMciSound = true;
        openDemoBook();
        // The book media sit beside the program, as in an installed edition.
        QFile::link(demoEditionFolder() + "123.tzh", dir() + "123.tzh");
    }

    // Undoes SetUp in reverse order: the book is closed while the backend it may be using is still
    // installed, then the backend is taken out, then the base cleans up. Once
    // setAudioBackend(nullptr) has run, the pointer in fake must be treated as dead.
    void TearDown() override
    {
        closeDemoBook();
        Audio::setAudioBackend(nullptr);
        QuendaTest::TearDown();
    }

    // Borrowed from the installed backend and not deleted here; it stays null when SetUp skipped
    // the test.
    Audio::FakeAudioBackend* fake = nullptr;
};


/// Acts on the dialog of type D once it is shown modally; a dialog left open is closed after a
/// while so that a failing test cannot hang.
template <typename D>
void whenShown(std::function<void(D*)> act, bool* seen = nullptr)
{
    // The zero timer does not fire here but in the next event loop to run, which is the modal loop
    // of the dialog about to open. Call whenShown directly before the action that opens the
    // dialog: if events were processed in between, the check would run with no dialog up. act is
    // captured by copy because this function has returned by then, while seen must point to
    // something that outlives the dialog.
    QTimer::singleShot(0, [act, seen] {
        auto* d = qobject_cast<D*>(QApplication::activeModalWidget());
        if (seen)
            *seen = d != nullptr;
        // No modal widget, or one of another type than D: act is not run and seen has been set to
        // false. Tests that pass seen and assert on it afterwards therefore notice steps that did
        // not take place, instead of passing with nothing checked.
        if (!d)
            return;
        // act usually closes the dialog, and dialogs run as local objects are destroyed soon
        // after. The QPointer turns null in that case, so the later timer can ask about the dialog
        // without touching freed memory.
        QPointer<D> guard(d);
        act(d);
        // The three seconds count from the end of act, so slow steps do not use them up. They also
        // cover an ASSERT that fails inside act: it returns from the lambda before the closing
        // click, and reject() here then ends the modal loop.
        QTimer::singleShot(3000, [guard] {
            if (guard && guard->isVisible()) {
                ADD_FAILURE() << "the dialog stayed open";
                guard->reject();
            }
        });
    });
}

// Writes a picture for a person to look at; no test reads it back and a failed save is not
// reported. The folder is made on demand, and a second picture with the same name replaces the
// first.
void shoot(QWidget* w, const char* name)
{
    QDir().mkpath(QUENDA_BINARY_DIR "/screens");
    w->grab().save(QStringLiteral(QUENDA_BINARY_DIR "/screens/") + QLatin1String(name) + QStringLiteral(".png"));
}

void click(QWidget* w)
{
    // Buttons are fetched with value(index), which gives null for an index the dialog lacks, so a
    // missing button becomes a test failure here and not a crash. The ASSERT leaves just this
    // helper: the calling steps go on without the click.
    ASSERT_NE(w, nullptr);
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(w->width() / 2, w->height() / 2));
}

/// The leftmost and rightmost columns of dark ink (text) in the box's page, -1 each when none.
std::pair<int, int> inkSpan(QPlainTextEdit* box)
{
    // Grabbing the viewport leaves out the frame around the box, whose dark lines would otherwise
    // count as text. Columns are scanned from left to right, one dark pixel is enough for a
    // column, and gaps between letters or words do not matter: ink in columns 4 to 20 and 30 to 61
    // gives {4, 61}.
    const QImage shot = box->viewport()->grab().toImage();
    int left = -1, right = -1;
    for (int x = 0; x < shot.width(); ++x)
        for (int y = 0; y < shot.height(); ++y)
            if (qGray(shot.pixel(x, y)) < 110) {
                if (left < 0)
                    left = x;
                right = x;
                break;
            }
    return {left, right};
}

/// Her words stand where they begin to read: Farsi against the box's right edge, English against
/// its left, as a one-line box (her name's) sets them.
void expectReadingEdge(QPlainTextEdit* box, bool rightToLeft, const char* shot)
{
    // The limits scale with the box. In a viewport 300 wide, Farsi must end beyond column 284 and
    // begin beyond 100, while English must begin before 16 and end before 200. The second limit of
    // each pair proves that the words sit at one side and do not fill the line, so it holds for
    // short words only.
    const auto [left, right] = inkSpan(box);
    const int width = box->viewport()->width();
    // inkSpan gives -1 for an empty picture. Without this stop a blank box would pass both English
    // limits, because -1 is below 16 and below two thirds of the width.
    ASSERT_GE(left, 0) << "her words are drawn";
    if (rightToLeft) {
        EXPECT_GT(right, width - 16) << "ends at " << right << " of " << width;
        EXPECT_GT(left, width / 3) << "begins at " << left;
    } else {
        EXPECT_LT(left, 16) << "begins at " << left;
        EXPECT_LT(right, width * 2 / 3) << "ends at " << right << " of " << width;
    }
    QDir().mkpath(QUENDA_BINARY_DIR "/screens");
    box->window()->grab().save(QStringLiteral(QUENDA_BINARY_DIR "/screens/") + QLatin1String(shot) + QStringLiteral(".png"));
}

// Searches from the end because newly made objects are appended, so right after a tool was used
// the hit is the object just made. The index holds until the page is read again or an object is
// removed; look it up anew after either. Gives -1 when the page has no object of that type.
int lastOfType(FormMain* f, uint8_t type)
{
    for (int i = int(f->model.PageObjects.size()) - 1; i >= 0; --i)
        if (f->model.PageObjects[i].ObjectType == type)
            return i;
    return -1;
}

TEST_F(DialogDemoTest, LearnerWritesATextAndAMemoThatStayAfterReload)
{
    // The first argument says whether the page opens in design mode; false gives the learner's
    // view, in which new objects go to the learner's own file (PageFileVar).
    FormMain* f = open(false, "T2U01L01");
    ASSERT_NE(f, nullptr);
    const QString var = f->model.pageFilePath(PageFileVar);

    // Text tool, a click on the page, a few words typed, Ok.
    f->ButtonTools[0]->Click();
    QPoint p = freePoint(f);
    ASSERT_GE(p.x(), 0);
    bool seen = false;
    // In the text dialog MyButtons 3, 4 and 5 are Ok, Cancel and Delete, after three font buttons.
    // In the memo dialog the same three start at 0. A click by index is therefore right for one
    // kind of dialog only; the skin tables further down list the numbers.
    whenShown<Authoring::FormText>([](Authoring::FormText* d) {
        EXPECT_TRUE(d->windowFlags() & Qt::FramelessWindowHint);
        EXPECT_FALSE(d->CmdConvertToTextBox->isVisible()) << "design-only";
        EXPECT_TRUE(d->Text1->toPlainText().isEmpty());
        QTest::keyClicks(d->Text1, "My first note");
        expectReadingEdge(d->Text1, false, "dialog_text_new");
        click(d->MyButtons.value(3));
    }, &seen);
    // The dialog runs inside these two mouse calls. When they return it is closed, seen has been
    // written and the object, if there is one, is already in the model, so the checks can follow
    // at once without waiting.
    f->PictureMain_MouseDown(Page::LeftButton, 0, p.x(), p.y());
    f->PictureMain_MouseUp(Page::LeftButton, 0, p.x(), p.y());
    ASSERT_TRUE(seen);
    const int text = lastOfType(f, OTText);
    ASSERT_GE(text, 0);
    EXPECT_EQ(f->model.PageObjects[text].FileType, PageFileVar);

    // Memo tool: a note with the third icon; Enter in the note is a new line.
    f->ButtonTools[1]->Click();
    p = freePoint(f);
    whenShown<Authoring::FormMemo>([](Authoring::FormMemo* d) {
        QTest::keyClicks(d->Text1, "Ask about");
        QTest::keyClick(d->Text1, Qt::Key_Return);
        QTest::keyClicks(d->Text1, "the past tense");
        // Icons count from 0 but the stored memo names count from 1: index 2 is stored as
        // "Memo3_UP", which is checked after the reload below.
        click(d->ButtonMyIcon.value(2));
        shoot(d, "dialog_memo_new");
        click(d->MyButtons.value(0));
    }, &seen);
    f->PictureMain_MouseDown(Page::LeftButton, 0, p.x(), p.y());
    f->PictureMain_MouseUp(Page::LeftButton, 0, p.x(), p.y());
    ASSERT_TRUE(seen);

    // A memo begun and cancelled is not made.
    const int count = int(f->model.PageObjects.size());
    f->ButtonTools[1]->Click();
    p = freePoint(f);
    // Here seen is not passed; the unchanged count of objects taken before the click is what shows
    // that Cancel made nothing.
    whenShown<Authoring::FormMemo>([](Authoring::FormMemo* d) {
        QTest::keyClicks(d->Text1, "never mind");
        click(d->MyButtons.value(1));
    });
    f->PictureMain_MouseDown(Page::LeftButton, 0, p.x(), p.y());
    f->PictureMain_MouseUp(Page::LeftButton, 0, p.x(), p.y());
    EXPECT_EQ(f->model.PageObjects.size(), count);

    // Away and back: both are read from the learner's file.
    f->SetCurrentUnitLessonPartAndPage("T2U01L02", 0, 0, true);
    f->SetCurrentUnitLessonPartAndPage("T2U01L01", 0, 0, true);
    // Reads the records from the file itself, so the checks below prove what was saved and not
    // merely what the page still holds in memory. Text fields go through trimField because stored
    // fields come back padded to their full width.
    const QList<PageObjectRecord> stored = fileOf(f, PageFileVar);
    bool foundText = false, foundMemo = false;
    for (const PageObjectRecord& o : stored) {
        if (o.ObjectType == OTText && trimField(o.Text) == "My first note")
            foundText = true;
        if (o.ObjectType == OTMemo) {
            foundMemo = true;
            EXPECT_EQ(trimField(o.Text), "Ask about\nthe past tense");
            EXPECT_EQ(trimField(o.PicID), "Memo3_UP");
            EXPECT_EQ(o.PageObjectFont.FontSize, 8);
        }
    }
    EXPECT_TRUE(foundText);
    EXPECT_TRUE(foundMemo);

    // Opening the text again and cancelling after edits leaves the file as it was.
    const int again = lastOfType(f, OTText);
    ASSERT_GE(again, 0);
    QFile file(var);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The raw bytes are kept, not decoded records, so that any rewriting of the file by a
    // cancelled dialog would show. The file is closed again before the dialog runs so that the
    // test does not hold it open meanwhile.
    const QByteArray before = file.readAll();
    file.close();
    whenShown<Authoring::FormText>([](Authoring::FormText* d) {
        EXPECT_EQ(d->Text1->toPlainText(), "My first note");
        QTest::keyClicks(d->Text1, " changed");
        click(d->MyButtons.value(4));
    }, &seen);
    // Runs the dialog that belongs to the object's type, as a plain click on it would. The last
    // argument is the keyboard state: 0 here, while Page::ShiftKey leads to the properties window
    // instead, as other tests use it.
    Authoring::EditPageObject(*f, again, 5, 5, 0);
    ASSERT_TRUE(seen);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
    file.close();

    // Delete removes it from the file.
    whenShown<Authoring::FormText>([](Authoring::FormText* d) { click(d->MyButtons.value(5)); });
    // The type is looked up again instead of reusing an older index, and the text is then searched
    // for in the file. A text other than "My first note" may stay, so the loop checks the wording
    // as well as the type.
    Authoring::EditPageObject(*f, lastOfType(f, OTText), 5, 5, 0);
    for (const PageObjectRecord& o : fileOf(f, PageFileVar))
        EXPECT_FALSE(o.ObjectType == OTText && trimField(o.Text) == "My first note");
}

// Her Farsi text, placed in the Corvane look and read back from her page file (code page 1256, one
// yeh), is drawn and offered for editing as she typed it; the file keeps the bytes it always held.
TEST_F(DialogDemoTest, HerFarsiTextComesBackAsSheTypedIt)
{
    programState().PackNumber = 6;
    FormMain* f = open(false, "T2U01L01");
    ASSERT_NE(f, nullptr);
    f->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f));
    // The words differ in the characters that are delicate in code page 1256: the Farsi yeh, which
    // that page lacks, the zero-width non-joiner in the second word, the Farsi and the Arabic kaf,
    // and a blank between two words. Each goes through the full round of typing, placing,
    // reloading and reopening.
    for (const char* t : {"بازی", "می‌خواهم", "کی", "كتاب", "بازی کن"}) {
        const QString typed = QString::fromUtf8(t);
        SCOPED_TRACE(typed.toStdString());
        f->ButtonTools[0]->Click();
        const QPoint p = freePoint(f);
        ASSERT_GE(p.x(), 0);
        bool seen = false;
        whenShown<Authoring::FormText>([&typed](Authoring::FormText* d) {
            // QTest::keyClicks passes characters on as Latin-1, which has no Farsi letters. Key
            // events with key 0 that carry the letter as their text reach the box with the
            // character intact.
            for (QChar c : typed) { // typed letter by letter, as her keyboard sends them
                QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
                QApplication::sendEvent(d->Text1, &press);
            }
            EXPECT_EQ(d->Text1->toPlainText(), typed);
            expectReadingEdge(d->Text1, true, "dialog_text_farsi");
            click(d->MyButtons.value(3));
        }, &seen);
        f->PictureMain_MouseDown(Page::LeftButton, 0, p.x(), p.y());
        f->PictureMain_MouseUp(Page::LeftButton, 0, p.x(), p.y());
        ASSERT_TRUE(seen);
        const int placed = lastOfType(f, OTText);
        ASSERT_GE(placed, 0);
        // A copy, not a reference: the page change below reads the objects anew and replaces the
        // list. Left and Top of this copy are what finds the text again, and its drawn rectangle
        // is where the two pictures are compared.
        PageObjectRecord before = f->model.PageObjects[placed];
        ASSERT_EQ(before.FileType, PageFileVar);
        // Lets pending layout and painting finish before the picture is taken; the same is done
        // after the reload, so that both grabs show a settled page.
        QCoreApplication::processEvents();
        const QRect at = f->pageView().visibleRect(before);
        const QImage shownBefore = f->PictureMain->grab(at).toImage();

        // Work Book and back to the Lesson: the page is read again from her file.
        f->SetCurrentUnitLessonPartAndPage("T2U01A01", 0, 0, true);
        f->SetCurrentUnitLessonPartAndPage("T2U01L01", 0, 0, true);
        QCoreApplication::processEvents();
        // The index from before the reload may no longer fit, so the text is recognised by its
        // type, its file and its exact position. The text itself is left out of the match, because
        // whether it came back right is the question.
        int again = -1;
        for (int i = 0; i < f->model.PageObjects.size(); ++i) {
            const PageObjectRecord& o = f->model.PageObjects[i];
            if (o.ObjectType == OTText && o.FileType == PageFileVar && o.Left == before.Left && o.Top == before.Top)
                again = i;
        }
        ASSERT_GE(again, 0);
        const PageObjectRecord reloaded = f->model.PageObjects[again];
        // Compared as code page bytes because two yeh characters can share one byte: the field may
        // hold another yeh than the one typed and still be stored correctly. That the typed form
        // returns on screen is checked separately, by the picture and by the reopened dialog.
        EXPECT_EQ(Platform::toAnsi(trimField(reloaded.Text)), Platform::toAnsi(typed)) << "the stored bytes";
        EXPECT_EQ(f->pageView().visibleRect(reloaded), at);
        // Pixel for pixel within the object's own rectangle. A letter that came back as its
        // look-alike, or one that no longer joins its neighbour, would change the picture although
        // the stored bytes agree.
        EXPECT_EQ(f->PictureMain->grab(at).toImage(), shownBefore) << "the page draws what she typed";
        if (typed == QString::fromUtf8("بازی کن"))
            shoot(f, "her_farsi_text_reloaded");

        // Opened again, the text dialog offers what she typed.
        whenShown<Authoring::FormText>([&typed](Authoring::FormText* d) {
            EXPECT_EQ(d->Text1->toPlainText(), typed);
            expectReadingEdge(d->Text1, true, "dialog_text_farsi_again");
            click(d->MyButtons.value(4));
        }, &seen);
        Authoring::EditPageObject(*f, again, 5, 5, 0);
        ASSERT_TRUE(seen);
    }
}

TEST_F(DialogDemoTest, SpokenWordsWriteAndPressTheMemoDialog)
{
    FormMain* f = open(false, "T2U01L01");
    ASSERT_NE(f, nullptr);
    // Both switches are turned on and the hook that receives voice settings is replaced with one
    // that does nothing, so the test needs no speech engine. The spoken commands are then handed
    // to the dialog's target directly.
    programState().VoiceCommandAvailable = true;
    programState().VoiceCommandOn = true;
    Services::hooks().setVoiceCommand = [](const QString&, int, bool) {};
    f->ButtonTools[1]->Click();
    const QPoint p = freePoint(f);
    ASSERT_GE(p.x(), 0);
    bool seen = false;
    whenShown<Authoring::FormMemo>([](Authoring::FormMemo* d) {
        const VoiceCommands::Target* t = VoiceCommands::target(12);
        // A failure here returns from the steps with the dialog still open; the timer in whenShown
        // closes it three seconds later and adds a failure of its own.
        ASSERT_NE(t, nullptr);
        QTest::keyClicks(d->Text1, "Ask about");
        // Free dictation adds a blank and the words; "Yellow" presses the third icon; "Ok".
        t->act({VoiceCommands::Act::Dictation, "Text1", 0, false, "the past"});
        EXPECT_EQ(d->Text1->toPlainText(), "Ask about the past");
        // ValueClick presses a button that stays down, which is why Value() is then 1, whereas
        // Click further below presses a plain one. The command names its button by array and
        // index, the same names the skin tables use.
        t->act({VoiceCommands::Act::ValueClick, "ButtonMyIcon", 2});
        EXPECT_EQ(d->ButtonMyIcon.value(2)->Value(), 1);
        t->act({VoiceCommands::Act::Click, "MyButtons", 0});
    }, &seen);
    f->PictureMain_MouseDown(Page::LeftButton, 0, p.x(), p.y());
    f->PictureMain_MouseUp(Page::LeftButton, 0, p.x(), p.y());
    ASSERT_TRUE(seen);
    const int memo = lastOfType(f, OTMemo);
    ASSERT_GE(memo, 0);
    EXPECT_EQ(trimField(f->model.PageObjects[memo].Text), "Ask about the past");
    EXPECT_EQ(trimField(f->model.PageObjects[memo].PicID), "Memo3_UP");
}

TEST_F(DialogDemoTest, LearnerLineWidthByDoubleClick)
{
    FormMain* f = open(false, "T2U01L01");
    ASSERT_NE(f, nullptr);
    f->ButtonTools[5]->Click();
    const QPoint p = freePoint(f);
    // A line is made by dragging, here 60 to the right and 40 down, and no dialog appears. The
    // width dialog is opened afterwards through EditPageObject.
    f->PictureMain_MouseDown(Page::LeftButton, 0, p.x(), p.y());
    f->PictureMain_MouseMove(Page::LeftButton, 0, p.x() + 60, p.y() + 40);
    f->PictureMain_MouseUp(Page::LeftButton, 0, p.x() + 60, p.y() + 40);
    const int line = lastOfType(f, otline);
    ASSERT_GE(line, 0);
    // Remembered so that the check after the dialog can show that choosing a width leaves the
    // colour alone.
    const int32_t back = f->model.PageObjects[line].BackColor;
    bool seen = false;
    whenShown<Authoring::FormBoxNew>([](Authoring::FormBoxNew* d) {
        EXPECT_FALSE(d->Check1->isVisible());
        EXPECT_FALSE(d->MyButtons.value(1)->Enabled()) << "a line has no fill";
        EXPECT_EQ(d->Signs[3]->width(), 274);
        EXPECT_EQ(d->PictureLine[3]->height(), 5);
        EXPECT_EQ(d->PictureLine[3]->width(), 268);
        shoot(d, "dialog_line");
        // The double click both chooses the row and confirms: no Ok is pressed, yet the dialog
        // closes and the new width is in the file.
        QTest::mouseDClick(d->PictureLine[3], Qt::LeftButton);
    }, &seen);
    Authoring::EditPageObject(*f, line, 5, 5, 0);
    ASSERT_TRUE(seen);
    bool stored = false;
    for (const PageObjectRecord& o : fileOf(f, PageFileVar))
        if (o.ObjectType == otline) {
            stored = true;
            // A line keeps its width in the font size field. The fourth row stores 60 there, and
            // neither the colour nor Solid is touched.
            EXPECT_EQ(o.PageObjectFont.FontSize, 60);
            EXPECT_EQ(o.BackColor, back);
            EXPECT_EQ(o.Solid, 0);
        }
    EXPECT_TRUE(stored);
}

QByteArray bytesOf(const QString& path)
{
    // A file that cannot be opened gives the same empty array as an empty file, so comparing two
    // results proves little unless one of them is known to hold something. The recording test
    // checks that first.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST_F(DialogDemoTest, LearnerRecordsKeepsCancelsAndDeletesAVoice)
{
    FormMain* f = open(false, "T2U01L01");
    ASSERT_NE(f, nullptr);
    // The fake microphone delivers a sawtooth that repeats after 50 frames: frame 0 gives -10000,
    // frame 25 gives 0, frame 49 gives 9600 and frame 50 is back at -10000. The sound is not
    // silence, so a real recording cannot be mistaken for an empty one.
    fake->setMicrophone([](int64_t frame, int) { return int16_t((frame % 50) * 400 - 10000); });
    f->ButtonTools[6]->Click();
    const QPoint p = freePoint(f);
    // One click with this tool makes the recording object at once, without a dialog, so nothing is
    // armed beforehand.
    f->PictureMain_MouseDown(Page::LeftButton, 0, p.x(), p.y());
    f->PictureMain_MouseUp(Page::LeftButton, 0, p.x(), p.y());
    int rec = lastOfType(f, OTRecord);
    ASSERT_GE(rec, 0);
    // The object's Text holds the bare name; the extension is added here and PathManager turns the
    // result into a path. The file already exists and has content before anything is recorded,
    // which gives Cancel something to preserve.
    const QString wav = Module1::PathManager(trimField(f->model.PageObjects[rec].Text) + ".wav", false, -1);
    const QByteArray original = bytesOf(wav);
    ASSERT_FALSE(original.isEmpty());

    // Record, then Cancel: the file keeps its bytes.
    bool seen = false;
    // AudioButtons are Play, Pause, Stop, Record and Rewind from 0 to 4, and Value() is 1 for the
    // one that is pressed in. MyButtons are Ok, Cancel, Delete and Exit from 0 to 3. Together with
    // the player's mode this shows that the button and the device agree.
    whenShown<Authoring::FormRec>([this](Authoring::FormRec* d) {
        EXPECT_TRUE(programState().RecordFormOpen);
        EXPECT_EQ(d->AudioButtons.value(2)->Value(), 1) << "stopped";
        click(d->AudioButtons.value(3));
        EXPECT_EQ(d->player()->Mode(), Audio::Mci::Recording);
        EXPECT_EQ(d->AudioButtons.value(3)->Value(), 1);
        // Moves the fake device's time along, so that a recording gets its length without the test
        // having to wait for it.
        fake->advance(1500);
        click(d->AudioButtons.value(2));
        shoot(d, "dialog_record");
        click(d->MyButtons.value(1));
    }, &seen);
    Authoring::EditPageObject(*f, rec, 5, 5, 0);
    ASSERT_TRUE(seen);
    EXPECT_FALSE(programState().RecordFormOpen);
    EXPECT_EQ(bytesOf(wav), original);

    // Record, then Ok: saved, and the icon fields written.
    whenShown<Authoring::FormRec>([this](Authoring::FormRec* d) {
        click(d->AudioButtons.value(3));
        // Stop is not pressed this time: Ok is clicked while the recording still runs, and the
        // sound has to reach the file all the same. The larger size afterwards shows that it did.
        fake->advance(2000);
        click(d->ButtonMyIcon.value(2));
        click(d->MyButtons.value(0));
    });
    Authoring::EditPageObject(*f, rec, 5, 5, 0);
    const QByteArray recorded = bytesOf(wav);
    EXPECT_NE(recorded, original);
    EXPECT_GT(recorded.size(), original.size());
    EXPECT_EQ(trimField(f->model.PageObjects[rec].PicID), "MIc3_Up");
    EXPECT_EQ(trimField(f->model.PageObjects[rec].Picmask), "MIC_TRABSPARENT");
    // Playing it back goes through the dialog's Play.
    whenShown<Authoring::FormRec>([](Authoring::FormRec* d) {
        // The choice is read back from the stored name: "MIc3_Up" stands for the icon with index
        // 2.
        EXPECT_EQ(d->model.icons.chosen, 2);
        click(d->AudioButtons.value(0));
        EXPECT_EQ(d->player()->Mode(), Audio::Mci::Playing);
        // A right-button press does nothing.
        QTest::mouseClick(d->AudioButtons.value(1), Qt::RightButton);
        EXPECT_EQ(d->player()->Mode(), Audio::Mci::Playing);
        click(d->MyButtons.value(3));
    });
    Authoring::EditPageObject(*f, rec, 5, 5, 0);

    // Delete: object and file go.
    whenShown<Authoring::FormRec>([](Authoring::FormRec* d) { click(d->MyButtons.value(2)); });
    // Taken after arming but before the dialog: the timer does not fire until a loop runs, so the
    // count still includes the object that Delete is about to remove.
    const int count = int(f->model.PageObjects.size());
    Authoring::EditPageObject(*f, rec, 5, 5, 0);
    EXPECT_EQ(f->model.PageObjects.size(), count - 1);
    EXPECT_FALSE(QFileInfo::exists(wav));

    // A recording whose name leaves the learner's folder is neither opened nor deleted.
    const QString outside = QFileInfo(wav).absolutePath() + "/../x.wav";
    // The temporary QFile creates an empty file and closes it at the end of the statement. The
    // file stands one folder above the recordings, where the name "../x" would lead.
    QFile(outside).open(QIODevice::WriteOnly);
    // The record is built by hand and appended straight to the model, because the tool gives its
    // recordings names of its own and would not produce this one.
    PageObjectRecord bad;
    bad.ObjectType = OTRecord;
    bad.FileType = PageFileVar;
    bad.Left = 3;
    bad.Top = 3;
    bad.Right = 30;
    bad.Bottom = 30;
    bad.Text = "../x";
    f->model.PageObjects.append(bad);
    messages.clear();
    whenShown<Authoring::FormRec>([](Authoring::FormRec* d) {
        click(d->AudioButtons.value(3));
        // Record must not start the device for such a name. Delete, clicked next, has two separate
        // results: the object disappears from the page, and the file outside stays.
        EXPECT_NE(d->player()->Mode(), Audio::Mci::Recording);
        click(d->MyButtons.value(2));
    });
    Authoring::EditPageObject(*f, int(f->model.PageObjects.size()) - 1, 5, 5, 0);
    EXPECT_TRUE(messages.join("|").contains("../x"));
    EXPECT_TRUE(QFileInfo::exists(outside));
    EXPECT_NE(f->model.PageObjects.last().Text, "../x");
}

TEST_F(DialogDemoTest, TextKeysAndRefusals)
{
    FormMain* f = open(false, "T2U01L01");
    ASSERT_NE(f, nullptr);
    // Outside design mode Enter is Ok; a character the page file cannot hold is refused by name.
    f->ButtonTools[0]->Click();
    QPoint p = freePoint(f);
    whenShown<Authoring::FormText>([this](Authoring::FormText* d) {
        // Put in with setPlainText because simulated typing would not deliver the snowman, U+2603.
        // Code page 1256 has no place for it, so Enter must leave the dialog open with a message
        // that shows the character, and the same key succeeds once the character is gone.
        d->Text1->setPlainText(QStringLiteral("snow \u2603"));
        QTest::keyClick(d->Text1, Qt::Key_Return);
        EXPECT_TRUE(d->isVisible()) << "refused, still open";
        ASSERT_FALSE(messages.isEmpty());
        EXPECT_TRUE(messages.last().contains(QChar(0x2603)));
        d->Text1->setPlainText(QStringLiteral("snow"));
        QTest::keyClick(d->Text1, Qt::Key_Return);
    });
    f->PictureMain_MouseDown(Page::LeftButton, 0, p.x(), p.y());
    f->PictureMain_MouseUp(Page::LeftButton, 0, p.x(), p.y());
    ASSERT_GE(lastOfType(f, OTText), 0);
    EXPECT_EQ(trimField(f->model.PageObjects[lastOfType(f, OTText)].Text), "snow");
    // F4 on a new text closes it with nothing made.
    const int count = int(f->model.PageObjects.size());
    f->ButtonTools[0]->Click();
    p = freePoint(f);
    whenShown<Authoring::FormText>([](Authoring::FormText* d) {
        QTest::keyClicks(d->Text1, "x");
        QTest::keyClick(d->Text1, Qt::Key_F4);
    });
    f->PictureMain_MouseDown(Page::LeftButton, 0, p.x(), p.y());
    f->PictureMain_MouseUp(Page::LeftButton, 0, p.x(), p.y());
    EXPECT_EQ(f->model.PageObjects.size(), count) << "F4 writes nothing; the new text had no Ok";
}

TEST_F(DialogDemoTest, AuthorEditsCheckMarksTextBoxesAndCheckBoxGroups)
{
    FormMain* f = open(true, "T2U01A01");
    ASSERT_NE(f, nullptr);
    // While the "ReadOnly" box is ticked, saves are kept from the page's protected files, so it is
    // cleared before an author's changes are tested.
    f->CheckReadonly->setChecked(false);
    Authoring::DesignTools* tools = Authoring::designTools();
    ASSERT_NE(tools, nullptr);

    // A new check-box group: eight digits, two boxes of 14, gap 10 proposed; made with Ok.
    tools->CmdObject[19]->click();
    QPoint p = freePoint(f);
    // The count before the tool is used doubles as the index of the first box made: a group of two
    // lands at before and before + 1.
    const int before = int(f->model.PageObjects.size());
    bool seen = false;
    whenShown<Authoring::FormCheckBox>([](Authoring::FormCheckBox* d) {
        EXPECT_EQ(d->TextGroupName->text().size(), 8);
        EXPECT_EQ(d->ComboTotalQuestion->currentText(), "2");
        EXPECT_EQ(d->ComboCheckboxSize->currentText(), "14");
        EXPECT_EQ(d->TextIndent->text(), "10");
        shoot(d, "dialog_checkbox_new");
        // A gap that is no number has to be refused with a message naming "Gap" and the dialog
        // left open. The second try with 6 then shows that a refusal does not spoil the dialog.
        d->TextIndent->setText("abc");
        click(d->MyButtons.value(3));
        EXPECT_TRUE(d->isVisible());
        d->TextIndent->setText("6");
        d->TextGroupName->setText("Q1");
        click(d->MyButtons.value(3));
    }, &seen);
    f->PictureMain_MouseDown(Page::LeftButton, 0, p.x(), p.y());
    f->PictureMain_MouseUp(Page::LeftButton, 0, p.x(), p.y());
    ASSERT_TRUE(seen);
    ASSERT_EQ(f->model.PageObjects.size(), before + 2);
    EXPECT_TRUE(messages.join("|").contains("Gap"));
    const PageObjectRecord box = f->model.PageObjects.last();
    EXPECT_EQ(trimField(box.Text), "Q1");
    // The second box stands below the first by one box and one gap: with the first at top 100 and
    // the size 14 and gap 6 chosen here, it stands at 120.
    EXPECT_EQ(box.Top, f->model.PageObjects[before].Top + 14 + 6);

    // Cancel after changing every box: only the shape, written at once, differs.
    const int boxIndex = int(f->model.PageObjects.size()) - 1;
    const PageObjectRecord kept = f->model.PageObjects[boxIndex];
    whenShown<Authoring::FormCheckBox>([](Authoring::FormCheckBox* d) {
        d->TextGroupName->setText("other");
        d->TextIndent->setText("30");
        d->CheckShowTip->setChecked(true);
        // Setting the index from code does not emit activated(), which Qt keeps for a choice made
        // by the user, so the signal is sent by hand to make the dialog react as it would to a
        // real choice.
        d->ComboCheckboxType->setCurrentIndex(1);
        emit d->ComboCheckboxType->activated(1);
        QTest::keyClick(d->TextGroupName, Qt::Key_F4); // no key of its own: still open
        EXPECT_TRUE(d->isVisible());
        click(d->MyButtons.value(4));
    });
    Authoring::EditPageObject(*f, boxIndex, 5, 5, 0);
    PageObjectRecord after = f->model.PageObjects[boxIndex];
    // The shape list writes into the record the moment an entry is chosen, so index 1 stays even
    // after Cancel. Putting the old value back before comparing the encoded records proves that no
    // other field changed.
    EXPECT_EQ(after.Associate, 1);
    after.Associate = kept.Associate;
    EXPECT_EQ(PageFile::encodeRecord(after), PageFile::encodeRecord(kept));

    // A text box keeps its key parts; "Convert To Text" makes it a text with the whole key.
    tools->CmdObject[18]->click();
    p = freePoint(f);
    // A new text box is first written in the plain text dialog, where Shift+Enter is Ok in design
    // mode. Its own dialog, FormTextBox, comes up when the finished object is edited, as in the
    // next step.
    whenShown<Authoring::FormText>([](Authoring::FormText* d) {
        EXPECT_TRUE(d->CmdConvertToTextBox->isVisible());
        QTest::keyClicks(d->Text1, "go/went");
        QTest::keyClick(d->Text1, Qt::Key_Return, Qt::ShiftModifier);
    });
    f->PictureMain_MouseDown(Page::LeftButton, 0, p.x(), p.y());
    f->PictureMain_MouseUp(Page::LeftButton, 0, p.x(), p.y());
    const int tb = lastOfType(f, OTTextbox);
    ASSERT_GE(tb, 0);
    EXPECT_EQ(trimField(f->model.PageObjects[tb].Text), "go/went");
    whenShown<Authoring::FormTextBox>([](Authoring::FormTextBox* d) {
        EXPECT_EQ(d->Text1->toPlainText(), "go/went");
        // The two boxes are stored in one field, joined by "//": "go/went" and "past" become
        // "go/went//past". The tick for several lines ends up in Solid.
        d->Text2->setText("past");
        d->CheckMultiline->setChecked(true);
        shoot(d, "dialog_textbox");
        click(d->MyButtons.value(3));
    }, &seen);
    Authoring::EditPageObject(*f, tb, 5, 5, 0);
    ASSERT_TRUE(seen);
    EXPECT_EQ(trimField(f->model.PageObjects[tb].Text), "go/went//past");
    EXPECT_EQ(f->model.PageObjects[tb].Solid, VbTrue);
    // Converting changes the object's type and closes the dialog in one click. The text keeps both
    // parts and the "//" between them.
    whenShown<Authoring::FormTextBox>([](Authoring::FormTextBox* d) { click(d->CmdConvertToText); });
    Authoring::EditPageObject(*f, tb, 5, 5, 0);
    EXPECT_EQ(f->model.PageObjects[tb].ObjectType, OTText);
    EXPECT_EQ(trimField(f->model.PageObjects[tb].Text), "go/went//past");

    // A check mark: sign, size and transparency chosen with the mouse.
    PageObjectRecord mark;
    mark.ObjectType = OTCheckMark;
    mark.FileType = PageFileVar;
    mark.Left = 5;
    mark.Top = 5;
    mark.Right = 25;
    mark.Bottom = 25;
    mark.Text = QString(QChar(0xFC));
    mark.PageObjectFont.FontSize = 20;
    mark.BackColor = 0xFFFFFF;
    f->model.PageObjects.append(mark);
    const int m = int(f->model.PageObjects.size()) - 1;
    // The stored character 0xFC is found as the sign with index 0. Size 20 matches none of the
    // three options, so sizeOption is -1: the dialog opens with no size chosen rather than with a
    // wrong one.
    whenShown<Authoring::FormCheck>([](Authoring::FormCheck* d) {
        EXPECT_EQ(d->model.sign, 0);
        EXPECT_EQ(d->model.sizeOption, -1) << "20 is none of the three sizes";
        // The sign under the pointer turns red, back to black when the pointer leaves it for a
        // button, and red again when it comes back.
        const auto moveOver = [](QWidget* w) {
            // The move is sent straight to the widget, so the result does not depend on where the
            // real pointer happens to be, and no button is down, as in plain hovering.
            QMouseEvent e(QEvent::MouseMove, QPointF(5, 5), w->mapToGlobal(QPointF(5, 5)), Qt::NoButton,
                          Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(w, &e);
        };
        const auto ink = [d](int sign) { return d->Signs[sign]->palette().color(QPalette::WindowText); };
        moveOver(d->Signs[2]);
        EXPECT_EQ(ink(2), QColor(255, 0, 0));
        moveOver(d->MyButtons.value(0));
        EXPECT_EQ(ink(2), QColor(0, 0, 0));
        moveOver(d->Signs[2]);
        EXPECT_EQ(ink(2), QColor(255, 0, 0)) << "the sign the pointer came back to";
        // The clicks map to stored values: the sign with index 3 is the letter "l", option 2 (the
        // large one) is font size 30, and the transparency button stores -1 as the back colour.
        // With transparency on, the back colour button is disabled, since there is no colour left
        // to pick.
        QTest::mouseClick(d->Signs[3], Qt::LeftButton);
        click(d->buttonArray("MyOptionButtons").value(2));
        click(d->buttonArray("MyCheckButton").value(0));
        EXPECT_FALSE(d->MyButtons.value(1)->Enabled());
        shoot(d, "dialog_check");
        click(d->MyButtons.value(2));
    }, &seen);
    Authoring::EditPageObject(*f, m, 5, 5, 0);
    ASSERT_TRUE(seen);
    const PageObjectRecord marked = f->model.PageObjects[m];
    EXPECT_EQ(trimField(marked.Text), "l");
    EXPECT_EQ(marked.PageObjectFont.FontSize, 30);
    EXPECT_EQ(marked.BackColor, -1);
}

// Looks only at objects of the page's own file (PageFileCon), so things a learner added are passed
// over. The default -99 means that Associate does not matter; -1 and 0 could not serve for that,
// as objects really carry them. Gives -1 when nothing fits.
int firstOfType(FormMain* f, uint8_t type, int16_t associate = -99)
{
    for (int i = 0; i < f->model.PageObjects.size(); ++i) {
        const PageObjectRecord& o = f->model.PageObjects[i];
        if (o.ObjectType == type && o.FileType == PageFileCon && (associate == -99 || o.Associate == associate))
            return i;
    }
    return -1;
}

/// Presses Cancel of whichever dialog is shown.
void cancel(QDialog* d)
{
    // Captioned dialogs have a named Cancel button; skinned ones have it in MyButtons at a place
    // that differs by dialog: 3 for the check mark, box and shape tip, 1 for recorder and memo, 4
    // for the text and check-box kinds. In a dialog of neither sort nothing is pressed, and a
    // dialog left open is ended by whenShown's timer.
    if (auto* c = qobject_cast<Authoring::CaptionedDialog*>(d)) {
        click(c->CmdCancel);
        return;
    }
    if (auto* s = qobject_cast<Authoring::SkinnedDialog*>(d)) {
        const int index = d->objectName() == "FormCheck" || d->objectName() == "FormBoxNew"
                                  || d->objectName() == "FormShapeTip"
                              ? 3
                          : d->objectName() == "FormRec" || d->objectName() == "FormMemo" ? 1
                                                                                           : 4;
        click(s->MyButtons.value(index));
    }
}

TEST_F(DialogDemoTest, AuthorOpensEveryDialogAndCancelLeavesThePage)
{
    FormMain* f = open(true, "T2U01A01");
    ASSERT_NE(f, nullptr);
    f->CheckReadonly->setChecked(false);
    const QString con = f->model.pageFilePath(PageFileCon);
    struct Case {
        uint8_t type;
        const char* dialog;
        const char* caption;
    } cases[] = {
        {OTSound, "FormSound", "Sound Link"},
        {OTMovie, "FormMovie", "Movie Link"},
        {OTRolePlay, "FormRolePlay1", "Role Play"},
        {OTHyperlink, "FormHyperLink", "MyObj(I).Coord.x"},
        {OTHyperlinkIcon, "FormHyperlinkIcon", "Sound Link"},
        {OTSoundHyperlink, "FormSoundHyperLink", "MyObj(I).Coord.x"},
        {OTMessage, "FormMsg", "Show Message  Picture"},
        {OTMessageText, "FormMsgText", "Message Link"},
        {OTshapeTip, "FormShapeTip", ""},
        {OTCheckMark, "FormCheck", ""},
        {OTText, "FormText", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dialog);
        // Sound links are searched with Associate 0, because those with 14 are script lines, which
        // the key test below opens in the script dialog.
        const int index = firstOfType(f, c.type, c.type == OTSoundHyperlink ? 0 : -99);
        ASSERT_GE(index, 0);
        // Save once so that the file holds what the page holds, then compare after Cancel. A role
        // play's lines are numbered after its dialog whatever it did: that happens once first.
        if (c.type == OTRolePlay) {
            whenShown<QDialog>([](QDialog* d) { cancel(d); });
            Authoring::EditPageObject(*f, index, 5, 5, 0);
        }
        f->model.SaveObjects2File();
        const QByteArray before = bytesOf(con);
        QString shown;
        whenShown<QDialog>([&shown](QDialog* d) {
            shown = d->objectName();
            // The two families are told apart by their class: captioned dialogs must keep the
            // system's window frame, skinned ones must be frameless because their picture serves
            // as the frame.
            const bool captioned = qobject_cast<Authoring::CaptionedDialog*>(d) != nullptr;
            if (captioned) {
                EXPECT_FALSE(d->windowFlags() & Qt::FramelessWindowHint);
            } else {
                EXPECT_TRUE(d->windowFlags() & Qt::FramelessWindowHint);
            }
            const QString caption = d->windowTitle();
            shoot(d, ("dialog_" + d->objectName().toLower()).toLatin1().constData());
            // Change every box and tick every check box, then Cancel.
            for (QLineEdit* e : d->findChildren<QLineEdit*>())
                if (e->isVisible())
                    e->setText("12changed");
            // The ticks are flipped, not set, so that each visible check box really changes
            // whatever it showed at first. With the line edits, too, only visible ones are
            // changed, as a person could do no more than that.
            for (QCheckBox* b : d->findChildren<QCheckBox*>())
                if (b->isVisible())
                    b->setChecked(!b->isChecked());
            for (QPlainTextEdit* e : d->findChildren<QPlainTextEdit*>())
                e->setPlainText("changed");
            if (captioned)
                EXPECT_FALSE(caption.isEmpty());
            cancel(d);
        });
        Authoring::EditPageObject(*f, index, 5, 5, 0);
        EXPECT_EQ(shown, c.dialog);
        // Whole files are compared, so this also catches a dialog that wrote into another object
        // or saved the page on Cancel.
        EXPECT_EQ(bytesOf(con), before) << "Cancel leaves the saved page as it was";
    }
    // The sound-link dialog set the run's default size to its least on opening.
    EXPECT_GE(Authoring::state().SoundLinkDefaultWidth, 4);
}

TEST_F(DialogDemoTest, AuthorConfirmsMediaLinkAndMessageDialogs)
{
    FormMain* f = open(true, "T2U01A01");
    ASSERT_NE(f, nullptr);
    f->CheckReadonly->setChecked(false);

    // Sound: the book's sounds listed, the handed-in name selected; F8 moves the start; Ok.
    int i = firstOfType(f, OTSound);
    ASSERT_GE(i, 0);
    whenShown<Authoring::FormSound>([](Authoring::FormSound* d) {
        EXPECT_GT(d->FileSoundFileName->count(), 3);
        EXPECT_NE(d->FileSoundFileName->currentRow(), -1) << "the object's sound is selected";
        EXPECT_EQ(d->TextStartPos->text(), "1500");
        EXPECT_TRUE(d->TextTimeGap->text().isEmpty());
        EXPECT_EQ(d->model.icons.chosen, 0);
        // F9 takes 200 off the start position: 1500 becomes 1300, and that is the value expected
        // in BackColor, the field in which a sound keeps its start.
        QTest::keyClick(d, Qt::Key_F9);
        EXPECT_EQ(d->TextStartPos->text(), "1300");
        click(d->ButtonMyIcon.value(3));
        d->CheckShowGraph->setChecked(true);
        click(d->CmdOK);
    });
    Authoring::EditPageObject(*f, i, 5, 5, 0);
    EXPECT_EQ(f->model.PageObjects[i].BackColor, 1300);
    // For sounds the icon's index and the number in its name agree: index 3 gives "SoundBook3".
    // Memo and recording names are one higher than their index.
    EXPECT_EQ(trimField(f->model.PageObjects[i].PicID), "SoundBook3");
    EXPECT_EQ(f->model.PageObjects[i].Solid, VbTrue);
    EXPECT_EQ(f->Text1->text(), trimField(f->model.PageObjects[i].Text));

    // Role play: an empty names box stores the wave name and ":,"; a count that is no number is refused.
    i = firstOfType(f, OTRolePlay);
    ASSERT_GE(i, 0);
    whenShown<Authoring::FormRolePlay1>([this](Authoring::FormRolePlay1* d) {
        EXPECT_EQ(d->TextNames->text(), "Anna,Ben,");
        EXPECT_EQ(d->model.icons.chosen, 3);
        d->TextNames->clear();
        // The number is checked before anything is written: "abc" brings a message naming the
        // field and leaves the dialog open. With 3 the same Ok goes through and the cleared names
        // box is stored as ":," after the wave name.
        d->TextPersonajNumber->setText("abc");
        click(d->CmdOK);
        EXPECT_TRUE(d->isVisible());
        EXPECT_TRUE(messages.join("|").contains("Personaj Number"));
        d->TextPersonajNumber->setText("3");
        click(d->CmdOK);
    });
    Authoring::EditPageObject(*f, i, 5, 5, 0);
    // Looked up again by type instead of trusting the old index, since the lines of a role play
    // are numbered anew after its dialog and the page may have changed with them.
    const int rp = firstOfType(f, OTRolePlay);
    ASSERT_GE(rp, 0);
    EXPECT_TRUE(trimField(f->model.PageObjects[rp].Text).endsWith(".wav:,"));
    EXPECT_EQ(f->model.PageObjects[rp].BackColor, 3);

    // Link icon: the name handed over in the page window's Text1 stays selected in the list.
    i = firstOfType(f, OTHyperlinkIcon);
    ASSERT_GE(i, 0);
    QString listed;
    // The first opening just borrows the name of the list's second entry. The second opening, with
    // that name in Text1, must come up with row 1 selected. The second entry is used because a
    // selection of row 0 could also be a mere default.
    whenShown<Authoring::FormHyperlinkIcon>([&listed](Authoring::FormHyperlinkIcon* d) {
        if (d->FileSoundFileName->count() > 1)
            listed = d->FileSoundFileName->item(1)->text();
        click(d->CmdCancel);
    });
    Authoring::EditPageObject(*f, i, 5, 5, 0);
    ASSERT_FALSE(listed.isEmpty());
    f->Text1->setText(listed);
    int selectedRow = -1;
    whenShown<Authoring::FormHyperlinkIcon>([&selectedRow](Authoring::FormHyperlinkIcon* d) {
        selectedRow = d->FileSoundFileName->currentRow();
        click(d->CmdCancel);
    });
    Authoring::EditPageObject(*f, i, 5, 5, 0);
    EXPECT_EQ(selectedRow, 1);

    // Link icon: "HTML" then "SWF" and back; the help page chosen; 38 icons in rows of twelve.
    whenShown<Authoring::FormHyperlinkIcon>([](Authoring::FormHyperlinkIcon* d) {
        EXPECT_EQ(d->ButtonMyIcon.size(), 38);
        // Twelve icons fill a row and rows are 50 apart: index 12 begins the second row at y 50,
        // and index 36 begins the fourth, 36 / 12 = 3, at y 150.
        EXPECT_EQ(d->ButtonMyIcon.value(12)->pos(), QPoint(10, 50));
        EXPECT_EQ(d->ButtonMyIcon.value(36)->y(), 150);
        EXPECT_EQ(d->model.icons.chosen, 14);
        // The two boxes exclude each other: ticking SWF replaces the HTML pattern. Clearing SWF
        // does not bring HTML back but goes to the full pattern of all three kinds.
        d->CheckHTML->click();
        EXPECT_EQ(d->files->pattern, "*.htm");
        EXPECT_EQ(d->FileSoundFileName->count(), 3);
        d->Checkswf->click();
        EXPECT_EQ(d->files->pattern, "*.swf");
        d->Checkswf->click();
        EXPECT_EQ(d->files->pattern, "*.jpg;*.htm;*.swf");
        // A scroll value that is no number keeps the dialog open, whereas an empty box is accepted
        // and stored as 0.
        d->TextHScrolValue->setText("x");
        click(d->CmdOK);
        EXPECT_TRUE(d->isVisible());
        d->TextHScrolValue->setText("");
        d->TextVscrolvalue->setText("40");
        click(d->CmdOK);
    });
    Authoring::EditPageObject(*f, i, 5, 5, 0);
    EXPECT_EQ(f->model.PageObjects[i].PointX, 0);
    EXPECT_EQ(f->model.PageObjects[i].PointY, 40);

    // Sound link: a size below 4 becomes 4; Find asks to go on at each match.
    i = firstOfType(f, OTSoundHyperlink, 0);
    ASSERT_GE(i, 0);
    questions.clear();
    answer = true;
    whenShown<Authoring::FormSoundHyperLink>([](Authoring::FormSoundHyperLink* d) {
        // The minimum is applied as the text changes, not at Ok, so "2" reads "4" at once. The two
        // sizes are defaults for the whole run and not fields of the object, which is why they
        // outlast Cancel.
        d->TextWidth1->setText("2");
        EXPECT_EQ(d->TextWidth1->text(), "4");
        d->TextHeight1->setText("30");
        d->TextSoundFileName->setText("S0");
        // With answer set to true the question after each match is confirmed, so one click runs on
        // through the matches and leaves several questions behind. The wording checked below is
        // spelled as the program shows it.
        click(d->CmdSearch);
        click(d->CmdCancel);
    });
    Authoring::EditPageObject(*f, i, 5, 5, 0);
    EXPECT_EQ(Authoring::state().SoundLinkDefaultWidth, 4);
    EXPECT_EQ(Authoring::state().SoundLinkDefaultHeight, 30) << "kept although cancelled";
    EXPECT_GE(questions.size(), 3);
    EXPECT_TRUE(questions.value(0) == "Countinue?");

    // Message text: 1001 characters refused with the message, 1000 stored.
    i = firstOfType(f, OTMessageText);
    ASSERT_GE(i, 0);
    messages.clear();
    whenShown<Authoring::FormMsgText>([this](Authoring::FormMsgText* d) {
        EXPECT_FALSE(d->TextCheckboxName->isVisible());
        // The limit is tested from both sides: 1001 characters are refused with the dialog still
        // open, and 1000 are accepted and stored in full.
        d->TextBox->setPlainText(QString(1001, u'a'));
        click(d->CmdOK);
        EXPECT_TRUE(d->isVisible());
        EXPECT_EQ(messages.value(0), "Text Length is more than 1000 chars, please do it and save again");
        d->TextBox->setPlainText(QString(1000, u'a'));
        click(d->CmdOK);
    });
    Authoring::EditPageObject(*f, i, 5, 5, 0);
    EXPECT_EQ(trimField(f->model.PageObjects[i].Text).size(), 1000);

    // Message picture: "Message2" presses both buttons; a double click on an icon is Ok.
    i = firstOfType(f, OTMessage);
    ASSERT_GE(i, 0);
    // The name is written in lower case on purpose: two buttons stand for this picture, at 4 and
    // 8, and both must be found regardless of case. The one counted as chosen is the later, 8.
    f->model.PageObjects[i].PicID = "message2";
    whenShown<Authoring::FormMsg>([](Authoring::FormMsg* d) {
        EXPECT_EQ(d->ButtonMyIcon.value(4)->Value(), 1);
        EXPECT_EQ(d->ButtonMyIcon.value(8)->Value(), 1);
        EXPECT_EQ(d->model.icons.chosen, 8);
        // The double click chooses the icon and confirms in one go; the pressed picture's name is
        // stored beside it as the icon's name with "Down" added.
        QTest::mouseDClick(d->ButtonMyIcon.value(9), Qt::LeftButton);
    });
    Authoring::EditPageObject(*f, i, 5, 5, 0);
    EXPECT_EQ(trimField(f->model.PageObjects[i].PicID), "Answer");
    EXPECT_EQ(trimField(f->model.PageObjects[i].PicDown), "AnswerDown");
}

} // namespace

namespace {

/// Runs the named dialog modally over rec with the tag "OLD"; act sees it shown.
void runDialog(const QString& name, PageObjectRecord& rec, FormMain* f, std::function<void(QDialog*)> act)
{
    // Armed before the dialog is built, as the modal call below blocks. The dialogs here are local
    // objects that are gone when runDialog returns, so act must read whatever it needs from them
    // itself; the outcome for the record comes back through rec.
    whenShown<QDialog>(std::move(act));
    const QString tag = QStringLiteral("OLD");
    // The script dialog lacks the shared run(tag) and is taken through the same steps by hand: the
    // tag first, then Form_Load to fill the boxes, and exec last.
    if (name == u"FormSoundScript") {
        Authoring::FormSoundScript w(rec, f);
        w.Tag = tag;
        w.Form_Load();
        w.exec();
        return;
    }
// Each use expands to a comparison with the class's own name that builds the dialog, runs it and
// returns. The failure below the list is reached only when no entry matched, so a new dialog needs
// its line here before tests can name it.
#define RUN(T)                                                                                                 \
    if (name == QLatin1String(#T)) {                                                                           \
        Authoring::T d(rec, f);                                                                                \
        d.run(tag);                                                                                            \
        return;                                                                                                \
    }
    RUN(FormText) RUN(FormTextBox) RUN(FormMemo) RUN(FormCheck) RUN(FormCheckBox) RUN(FormBoxNew)
    RUN(FormShapeTip) RUN(FormRec) RUN(FormSound) RUN(FormMovie) RUN(FormRolePlay1) RUN(FormHyperLink)
    RUN(FormHyperlinkIcon) RUN(FormSoundHyperLink) RUN(FormMsg) RUN(FormMsgText)
#undef RUN
    ADD_FAILURE() << "no dialog " << name.toStdString();
}

/// The boxes of a dialog that take the focus, in a fixed order.
QList<QWidget*> boxesOf(QDialog* d)
{
    QList<QWidget*> boxes;
    for (QWidget* w : d->findChildren<QWidget*>()) {
        const bool box = qobject_cast<QLineEdit*>(w) || qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QComboBox*>(w)
                         || qobject_cast<QCheckBox*>(w) || qobject_cast<QListWidget*>(w)
                         || qobject_cast<QRadioButton*>(w);
        // isVisibleTo(d) asks whether a box would show inside this dialog. The line edit inside an
        // editable combo box is left out, as the combo itself already stands for it. The order
        // must be the same at each opening, because the key test picks boxes by position in a
        // freshly made dialog.
        if (box && w->isVisibleTo(d) && w->isEnabled() && w->focusPolicy() != Qt::NoFocus
            && !qobject_cast<QComboBox*>(w->parentWidget()))
            boxes.append(w);
    }
    if (boxes.isEmpty())
        boxes.append(d); // no box: the keys go to the window itself
    return boxes;
}

// What one key press did to a dialog. NewLine means that the text of the focused box grew; Cancel
// and Ok mean that the window closed, told apart by its result.
enum class Outcome { Nothing, NewLine, Cancel, Ok };

const char* outcomeName(Outcome o)
{
    switch (o) {
    case Outcome::Nothing: return "nothing";
    case Outcome::NewLine: return "a new line";
    case Outcome::Cancel: return "Cancel";
    case Outcome::Ok: return "Ok";
    }
    return "";
}

// Widgets without text, such as check boxes and lists, give an empty string before and after a
// key, so the growth test reads them as Nothing.
QString textOf(QWidget* w)
{
    if (auto* e = qobject_cast<QPlainTextEdit*>(w))
        return e->toPlainText();
    if (auto* e = qobject_cast<QLineEdit*>(w))
        return e->text();
    return {};
}

} // namespace

// Esc, Enter and Shift+Enter with the focus on each box of every editor dialog, in design mode and
// (for the dialogs learners reach) outside it: the keys do what the dialog's own rules give them,
// and nothing of QDialog's (Esc closing the window, Enter pressing a button).
TEST_F(DialogDemoTest, DialogKeysDoOnlyWhatTheirDialogGives)
{
    FormMain* f = open(true, "T2U01A01");
    ASSERT_NE(f, nullptr);
    // A type the page lacks gives a default record instead of stopping the test. Dialogs for which
    // the page is not relied on to have an object, such as the memo and the recorder, get a record
    // made from a text with its type and names replaced.
    const auto pageRecord = [f](uint8_t type, int16_t associate = -99) {
        const int i = firstOfType(f, type, associate);
        return i >= 0 ? f->model.PageObjects[i] : PageObjectRecord();
    };
    PageObjectRecord textBox = pageRecord(OTText);
    textBox.ObjectType = OTTextbox;
    textBox.Text = QStringLiteral("go/went//past");
    PageObjectRecord memo = pageRecord(OTText);
    memo.ObjectType = OTMemo;
    memo.Text = QStringLiteral("a note");
    memo.PicID = QStringLiteral("Memo1_Up");
    PageObjectRecord shape = pageRecord(OTshapeTip);
    shape.ObjectType = otshape;
    PageObjectRecord record = pageRecord(OTText);
    record.ObjectType = OTRecord;
    record.Text = QStringLiteral("T2U01A01R01");
    record.PicID = QStringLiteral("MIc1_Up");

    struct Dialog {
        const char* name;
        PageObjectRecord record;
        bool learner; ///< reached outside design mode too
    };
    const Dialog dialogs[] = {
        {"FormText", pageRecord(OTText), true},
        {"FormTextBox", textBox, false},
        {"FormMemo", memo, true},
        {"FormCheck", pageRecord(OTCheckMark), true},
        {"FormCheckBox", pageRecord(OTCheckBox), false},
        {"FormBoxNew", shape, true},
        {"FormShapeTip", pageRecord(OTshapeTip), true},
        {"FormRec", record, true},
        {"FormSound", pageRecord(OTSound), false},
        {"FormMovie", pageRecord(OTMovie), false},
        {"FormRolePlay1", pageRecord(OTRolePlay), false},
        {"FormHyperLink", pageRecord(OTHyperlink), false},
        {"FormHyperlinkIcon", pageRecord(OTHyperlinkIcon), false},
        {"FormSoundHyperLink", pageRecord(OTSoundHyperlink, 0), false},
        {"FormMsg", pageRecord(OTMessage), false},
        {"FormMsgText", pageRecord(OTMessageText), false},
        {"FormSoundScript", pageRecord(OTSoundHyperlink, 14), false},
    };
    struct Key {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        const char* name;
    };
    const Key keys[] = {{Qt::Key_Escape, Qt::NoModifier, "Esc"},
                        {Qt::Key_Return, Qt::NoModifier, "Enter"},
                        {Qt::Key_Return, Qt::ShiftModifier, "Shift+Enter"}};

    // What each dialog's rules give a key on a box.
    const auto expected = [](const QString& dialog, bool design, const Key& k, QDialog* d, QWidget* box) {
        // In design mode Enter in a text box of several lines is a new line and Shift+Enter is Ok;
        // outside it the two change places and Esc does nothing. The script dialog takes Enter as
        // Ok on four of its boxes only. For the dialogs not named here the keys do nothing at all.
        const bool esc = k.key == Qt::Key_Escape;
        const bool shift = k.mods & Qt::ShiftModifier;
        const bool multiLine = qobject_cast<QPlainTextEdit*>(box) != nullptr;
        if (dialog == u"FormText" || dialog == u"FormTextBox") {
            if (design)
                return esc ? Outcome::Cancel : shift ? Outcome::Ok : multiLine ? Outcome::NewLine : Outcome::Nothing;
            // Outside design mode Enter on the text is Ok; the window has no Esc.
            if (esc || !multiLine)
                return Outcome::Nothing;
            return shift ? Outcome::NewLine : Outcome::Ok;
        }
        if (dialog == u"FormSoundScript") {
            auto* w = static_cast<Authoring::FormSoundScript*>(d);
            if (esc)
                return Outcome::Cancel;
            const bool okBox = box == w->TextSoundFileName || box == w->TextStartPos || box == w->TextEndPos
                               || box == w->TextMeaning;
            return okBox ? Outcome::Ok : Outcome::Nothing;
        }
        if (dialog == u"FormMemo" || dialog == u"FormMsgText")
            return !esc && multiLine ? Outcome::NewLine : Outcome::Nothing;
        return Outcome::Nothing;
    };

    for (const bool design : {true, false}) {
        for (const Dialog& dialog : dialogs) {
            if (!design && !dialog.learner)
                continue;
            // Set before the dialog is built, because the rules for the keys differ with the mode.
            // Dialogs that only authors reach are skipped in the second round.
            programState().DesignMode = design;
            const QString name = QString::fromLatin1(dialog.name);
            // The dialog's boxes, counted once.
            int boxCount = 0;
            // A first run on a copy just counts the boxes and closes. The number is needed for the
            // loop below, where a new dialog is opened for each pair of key and box: a key may
            // close the window, and text typed by one step must not colour the next.
            PageObjectRecord probe = dialog.record;
            runDialog(name, probe, f, [&boxCount](QDialog* d) {
                boxCount = int(boxesOf(d).size());
                d->reject();
            });
            for (const Key& k : keys) {
                for (int b = 0; b < boxCount; ++b) {
                    PageObjectRecord rec = dialog.record;
                    Outcome want = Outcome::Nothing, got = Outcome::Nothing;
                    QString boxName;
                    runDialog(name, rec, f, [&](QDialog* d) {
                        QPointer<QDialog> guard(d);
                        QWidget* box = boxesOf(d).value(b);
                        if (!box) {
                            d->reject();
                            return;
                        }
                        boxName = box->objectName().isEmpty() ? QString::fromLatin1(box->metaObject()->className())
                                                              : box->objectName();
                        // Asked before the key is sent, while the box surely still exists: the
                        // rules look at its class and, for the script dialog, at which box it is.
                        want = expected(name, design, k, d, box);
                        const QString before = textOf(box);
                        box->setFocus();
                        QTest::keyClick(box, k.key, k.mods);
                        // The key may have closed or even destroyed the dialog, so it is reached
                        // through the guard from here on. If it is closed, an Accepted result is
                        // Ok and any other counts as Cancel; if it is still open, a longer text
                        // means a new line, and the dialog is then closed by hand.
                        if (!guard || !guard->isVisible()) {
                            got = guard && guard->result() == QDialog::Accepted ? Outcome::Ok : Outcome::Cancel;
                            return;
                        }
                        got = textOf(box).size() > before.size() ? Outcome::NewLine : Outcome::Nothing;
                        guard->reject();
                    });
                    SCOPED_TRACE(std::string(dialog.name) + (design ? " in design mode, " : ", ") + k.name + " on "
                                 + boxName.toStdString());
                    // The names are compared, not the enum values, so that a failure reads as "a
                    // new line" against "Ok" instead of as two numbers.
                    EXPECT_STREQ(outcomeName(got), outcomeName(want));
                    if (got != Outcome::Ok && name != u"FormCheckBox") { // its shape list writes at once
                        // Closed without Ok (or left with Cancel): the record is as it was.
                        EXPECT_EQ(PageFile::encodeRecord(rec), PageFile::encodeRecord(dialog.record));
                    }
                    if (got == Outcome::Ok && name == u"FormTextBox")
                        EXPECT_EQ(rec.ObjectType, OTTextbox) << "Ok keeps the text box a text box";
                }
            }
        }
    }
}

// A press on a label of a skinned dialog is no press on its background: the window is not dragged.
TEST_F(DialogDemoTest, OnlyTheBackgroundDragsASkinnedDialog)
{
    FormMain* f = open(true, "T2U01A01");
    ASSERT_NE(f, nullptr);
    PageObjectRecord tip = f->model.PageObjects[firstOfType(f, OTshapeTip)];
    bool checked = false;
    runDialog(QStringLiteral("FormShapeTip"), tip, f, [&checked](QDialog* d) {
        auto* s = static_cast<Authoring::ShapeDialog*>(d);
        for (QLabel* label : {s->Picture1, s->Picture2}) {
            ASSERT_NE(label, nullptr);
            QTest::mousePress(label, Qt::LeftButton, {}, QPoint(5, 5));
            // The press is at x 5, so a press point that is still 0 means the dialog took no
            // notice of it. The timer that moves the window must not have started either.
            EXPECT_EQ(s->pressPoint().x(), 0) << "a press on " << label->objectName().toStdString();
            EXPECT_FALSE(s->TimerMove->isActive());
            QTest::mouseRelease(label, Qt::LeftButton, {}, QPoint(5, 5));
        }
        // The background itself drags.
        QPoint free(-1, -1);
        // Looks for a spot that no child covers, in steps of 3. The search starts at 2, so a hit
        // has an x above 0 and cannot be confused with the untouched press point of 0.
        for (int y = 2; y < s->height() && free.x() < 0; y += 3)
            for (int x = 2; x < s->width(); x += 3)
                if (!s->childAt(x, y)) {
                    free = QPoint(x, y);
                    break;
                }
        ASSERT_GE(free.x(), 0);
        QTest::mousePress(s, Qt::LeftButton, {}, free);
        EXPECT_EQ(s->pressPoint().x(), free.x());
        EXPECT_TRUE(s->TimerMove->isActive());
        QTest::mouseRelease(s, Qt::LeftButton, {}, free);
        // Reached only if the dialog was shown and none of the ASSERTs above left the steps early;
        // the check after runDialog relies on that.
        checked = true;
        s->reject();
    });
    EXPECT_TRUE(checked);
}

// The sign or row under the pointer turns red; the pointer moving on to the window's own background
// turns it back, as it does over a button.
TEST_F(DialogDemoTest, ThePointerOnTheBackgroundClearsThePointedSignOrRow)
{
    FormMain* f = open(true, "T2U01A01");
    ASSERT_NE(f, nullptr);
    const auto pageRecord = [f](uint8_t type) {
        const int i = firstOfType(f, type);
        return i >= 0 ? f->model.PageObjects[i] : PageObjectRecord();
    };
    PageObjectRecord shape = pageRecord(OTshapeTip);
    shape.ObjectType = otshape;
    struct Case {
        const char* dialog;
        PageObjectRecord record;
    };
    const Case cases[] = {{"FormCheck", pageRecord(OTCheckMark)},
                          {"FormBoxNew", shape},
                          {"FormShapeTip", pageRecord(OTshapeTip)}};
    const auto moveOver = [](QWidget* w, QPoint at) {
        QMouseEvent e(QEvent::MouseMove, QPointF(at), w->mapToGlobal(QPointF(at)), Qt::NoButton, Qt::NoButton,
                      Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dialog);
        PageObjectRecord rec = c.record;
        bool checked = false;
        // The two kinds of dialog colour different things: a check mark's sign turns red in its
        // text colour, a line's row in its background. The ink function hides that difference, so
        // the steps that follow are the same for all three dialogs.
        runDialog(QString::fromLatin1(c.dialog), rec, f, [&](QDialog* d) {
            QList<QLabel*> targets;
            int chosen = -1;
            std::function<QColor(int)> ink;
            if (auto* check = qobject_cast<Authoring::FormCheck*>(d)) {
                targets = check->Signs;
                chosen = check->model.sign;
                ink = [check](int i) { return check->Signs[i]->palette().color(QPalette::WindowText); };
            } else {
                auto* s = static_cast<Authoring::ShapeDialog*>(d);
                targets = s->PictureLine;
                chosen = s->model.row;
                ink = [s](int i) { return s->PictureLine[i]->palette().color(QPalette::Window); };
            }
            // Takes an entry that is not the chosen one, 2 when 1 is chosen and 1 otherwise, so
            // that any marking of the choice cannot be mistaken for the pointer's red.
            const int sign = chosen == 1 ? 2 : 1;
            ASSERT_LT(sign, targets.size());
            // The point (1, 0) lies inside even a thin row: the rows with index 1 and 2 are just 3
            // and 4 high, so the usual 5 would miss them.
            moveOver(targets[sign], QPoint(1, 0));
            ASSERT_EQ(ink(sign), QColor(255, 0, 0)) << "the pointed-at sign or row";
            QPoint free(-1, -1);
            for (int y = 2; y < d->height() && free.x() < 0; y += 3)
                for (int x = 2; x < d->width(); x += 3)
                    if (!d->childAt(x, y)) {
                        free = QPoint(x, y);
                        break;
                    }
            ASSERT_GE(free.x(), 0);
            moveOver(d, free);
            EXPECT_EQ(ink(sign), QColor(0, 0, 0)) << "the background clears it";
            moveOver(targets[sign], QPoint(1, 0));
            EXPECT_EQ(ink(sign), QColor(255, 0, 0)) << "and it lights again when the pointer comes back";
            checked = true;
            d->reject();
        });
        EXPECT_TRUE(checked);
    }
}

// Stored fields come back from the page file at their full width; the boxes show them without the
// padding, so that a character added to a stored value is taken.
TEST_F(DialogDemoTest, FieldsReadFromThePageFileCanBeLengthened)
{
    FormMain* f = open(true, "T2U01A01");
    ASSERT_NE(f, nullptr);
    f->CheckReadonly->setChecked(false);
    // Saving and reading back is what gives the fields their padding; records taken from the model
    // might not show it. The page's file can be written because "ReadOnly" was cleared just
    // before.
    f->model.SaveObjects2File();
    const QList<PageObjectRecord> stored = fileOf(f, PageFileCon);
    const auto storedOf = [&stored](uint8_t type, const std::function<bool(const PageObjectRecord&)>& also = {}) {
        for (const PageObjectRecord& o : stored)
            if (o.ObjectType == type && (!also || also(o)))
                return o;
        ADD_FAILURE() << "no stored object of type " << int(type);
        return PageObjectRecord();
    };
    // home(false) drops any selection, so the typed characters are put in front of the old text
    // and do not replace it. If the padding still filled the box up to its length limit, the
    // typing would be refused and the comparison after Ok would fail.
    const auto prepend = [](QLineEdit* e, const QString& typed) {
        e->setFocus();
        e->home(false);
        QTest::keyClicks(e, typed);
    };

    // The shape tip.
    PageObjectRecord tip = storedOf(OTshapeTip);
    const QString tipText = trimField(tip.Text);
    runDialog(QStringLiteral("FormShapeTip"), tip, f, [&](QDialog* d) {
        auto* w = static_cast<Authoring::ShapeDialog*>(d);
        EXPECT_EQ(w->TextTip->text(), tipText);
        prepend(w->TextTip, "A ");
        click(w->MyButtons.value(2));
    });
    EXPECT_EQ(trimField(tip.Text), "A " + tipText);

    // The check-box group name, outside edition 22 and in it.
    for (const int edition : {10, 22}) {
        SCOPED_TRACE(edition);
        programState().EditionNumber = edition;
        PageObjectRecord box = storedOf(OTCheckBox);
        const QString group = trimField(box.Text);
        runDialog(QStringLiteral("FormCheckBox"), box, f, [&](QDialog* d) {
            auto* w = static_cast<Authoring::FormCheckBox*>(d);
            EXPECT_EQ(w->TextGroupName->text(), group);
            prepend(w->TextGroupName, "9");
            click(w->MyButtons.value(3));
        });
        EXPECT_EQ(trimField(box.Text), "9" + group);
    }
    programState().EditionNumber = 10;

    // The message text's check-box name.
    PageObjectRecord message = storedOf(OTMessageText);
    // PersonajID set to true makes the dialog show the name box. The record then goes once through
    // encoding and decoding, so "Q7" arrives with the same padding as a field read from disk.
    message.PersonajID = VbTrue;
    message.Picmask = QStringLiteral("Q7");
    message = PageFile::decodeRecord(PageFile::encodeRecord(message)); // as a page file gives it
    runDialog(QStringLiteral("FormMsgText"), message, f, [&](QDialog* d) {
        auto* w = static_cast<Authoring::FormMsgText*>(d);
        EXPECT_EQ(w->TextCheckboxName->text(), "Q7");
        prepend(w->TextCheckboxName, "Q");
        click(w->CmdOK);
    });
    EXPECT_EQ(trimField(message.Picmask), "QQ7");

    // The script line's Start, End, Sort and Sound File 2.
    PageObjectRecord line = storedOf(OTSoundHyperlink, [](const PageObjectRecord& o) {
        return o.Associate == 14 && trimField(o.PicMove) == "1200" && !trimField(o.PageObjectFont.FontName).isEmpty();
    });
    const QString start = trimField(line.PicDown), sort = trimField(line.Picmask);
    const QString second = trimField(line.PageObjectFont.FontName);
    bool accepted = false;
    runDialog(QStringLiteral("FormSoundScript"), line, f, [&](QDialog* d) {
        auto* w = static_cast<Authoring::FormSoundScript*>(d);
        EXPECT_EQ(w->TextEndPos->text(), "1200");
        EXPECT_EQ(w->TextSoundFileName2->text(), second);
        // Each box gets one character in front, so the results are easy to foresee: an end of
        // "1200" becomes "11200".
        prepend(w->TextStartPos, "1");
        prepend(w->TextEndPos, "1");
        prepend(w->TextSort, "1");
        prepend(w->TextSoundFileName2, "x");
        click(w->CmdOK);
        // Read while the dialog still exists, since it is gone once runDialog returns. Together
        // with the empty message list at the end it shows that Ok took the lengthened values
        // without refusing any.
        accepted = d->result() == QDialog::Accepted;
    });
    EXPECT_TRUE(accepted);
    EXPECT_EQ(trimField(line.PicDown), "1" + start);
    EXPECT_EQ(trimField(line.PicMove), "11200");
    EXPECT_EQ(trimField(line.Picmask), "1" + sort);
    EXPECT_EQ(trimField(line.PageObjectFont.FontName), "x" + second);
    EXPECT_TRUE(messages.isEmpty()) << messages.join("|").toStdString();
}

// The "ReadOnly" box after Save is green and ticked; the next save, which the box keeps from the
// protected files, paints it red.
TEST_F(DialogDemoTest, ReadOnlyBoxTurnsRedOnTheSavesAfterSave)
{
    FormMain* f = open(true, "T2U01A01");
    ASSERT_NE(f, nullptr);
    f->CheckReadonly->setChecked(false);
    f->CmdSave->click();
    EXPECT_TRUE(f->CheckReadonly->isChecked());
    EXPECT_TRUE(f->CheckReadonly->styleSheet().contains("#00ff00")) << f->CheckReadonly->styleSheet().toStdString();
    // A click on a free spot of the page is enough to cause another save. With the box ticked by
    // the Save before it, that save is held back from the protected files, and the colour changes
    // to red.
    const QPoint p = freePoint(f);
    f->PictureMain_MouseDown(Page::LeftButton, 0, p.x(), p.y());
    f->PictureMain_MouseUp(Page::LeftButton, 0, p.x(), p.y());
    EXPECT_TRUE(f->CheckReadonly->styleSheet().contains("#ff0000")) << f->CheckReadonly->styleSheet().toStdString();
}

// "Set Font" without "Choose Font..." gives the objects the sample's own font, a real one.
TEST_F(DialogDemoTest, SetFontWithoutChoosingGivesTheSamplesFont)
{
    FormMain* f = open(true, "T2U01A01");
    ASSERT_NE(f, nullptr);
    f->CheckReadonly->setChecked(false);
    const int i = firstOfType(f, OTText);
    ASSERT_GE(i, 0);
    // An object without a font of its own: the sample keeps the one it starts with.
    f->model.PageObjects[i].PageObjectFont = PageObjectFont();
    QString family;
    whenShown<Authoring::FormProperties>([&](Authoring::FormProperties* p) {
        family = p->LabelTest->font().family();
        // "Set Font" writes to the object at once, so closing the window with Cancel afterwards
        // does not take the font back.
        p->CmdChangeProp[4]->click();
        p->CmdCancel_Click();
    });
    Authoring::EditPageObject(*f, i, 5, 5, Page::ShiftKey);
    const PageObjectFont& font = f->model.PageObjects[i].PageObjectFont;
    EXPECT_FALSE(family.isEmpty());
    EXPECT_EQ(trimField(font.FontName), family);
    EXPECT_GT(font.FontSize, 0);
}

// The modal properties window follows its object when "Delete Controls" compacts the page: its
// result goes to that object, not to the one that moved into its place.
TEST_F(DialogDemoTest, ModalPropertiesFollowTheirObjectThroughACompaction)
{
    FormMain* f = open(true, "T2U01A01");
    ASSERT_NE(f, nullptr);
    f->CheckReadonly->setChecked(false);
    QList<PageObjectRecord>& objects = f->model.PageObjects;
    const int tip = firstOfType(f, OTshapeTip);
    // There must be objects in front of the tip, so that removing the first one really moves the
    // tip to a lower index.
    ASSERT_GT(tip, 1);
    const int count = int(objects.size());
    QList<PageObjectRecord> compacted;
    answer = true;
    whenShown<Authoring::FormProperties>([&](Authoring::FormProperties* p) {
        objects[0].Selected = 1; // "Delete Controls" removes the selection, before the window's object
        p->CmdDeleteObjects_Click();
        // The page as it stands right after the removal is copied while the window is still open.
        // If the tip was at 5 and one object before it went, it is now at 4; a window that still
        // wrote to 5 would change a neighbour, and the comparison below would show it.
        compacted = objects;
        p->CmdCancel_Click();
    });
    Authoring::EditPageObject(*f, tip, 5, 5, Page::ShiftKey);
    ASSERT_LT(compacted.size(), count) << "the page was compacted";
    ASSERT_EQ(objects.size(), compacted.size());
    for (int i = 0; i < objects.size(); ++i) {
        PageObjectRecord now = objects[i], then = compacted[i];
        now.Selected = then.Selected = 0; // the marks are not what is compared here
        EXPECT_EQ(PageFile::encodeRecord(now), PageFile::encodeRecord(then)) << "object " << i;
    }
}

// The demo page's recording object carries a recording name, and its dialog opens without a word.
TEST_F(DialogDemoTest, DemoRecordingOpensByItsName)
{
    FormMain* f = open(true, "T2U01L01");
    ASSERT_NE(f, nullptr);
    const int i = firstOfType(f, OTRecord);
    ASSERT_GE(i, 0);
    EXPECT_TRUE(trimField(f->model.PageObjects[i].Text).startsWith("T2U01L01R"));
    bool seen = false;
    // The steps do no more than press Cancel, as the test is about what happens on opening: a name
    // the dialog did not accept would have left a message behind.
    whenShown<Authoring::FormRec>([](Authoring::FormRec* d) { click(d->MyButtons.value(1)); }, &seen);
    Authoring::EditPageObject(*f, i, 5, 5, 0);
    EXPECT_TRUE(seen);
    EXPECT_FALSE(messages.join("|").contains("not a file name")) << messages.join("|").toStdString();
}

namespace {

/// One picture button as the skin tables give it: array, index, left, top, tooltip number (0: none
/// set, -1: "Save & Exit"), up, pressed and hover bitmaps (empty: none).
struct SkinRow {
    const char* array;
    int index;
    int left, top;
    int tip;
    const char* up;
    const char* down;
    const char* move;
};

QString tipText(int tip)
{
    // The tooltip texts of the resource strings, as the skin tables name them.
    static const QMap<int, QString> texts = {
        {101, "Ok"}, {102, "Cancel"}, {103, "Delete"}, {107, "Exit"}, {112, "Stop"}, {113, "Pause"},
        {114, "Play"}, {116, "Record"}, {117, "Rewind"}, {118, "Font"}, {119, "Font Color"},
        {120, "Font Back Color"}, {121, "Check Mark Color"}, {122, "Check Mark Back Color"}, {124, "Border Color"},
        {125, "Back Color"}, {139, "Save"}, {140, "Background Transparent"}};
    // -1 is not a resource number but stands for the joined text "Save & Exit", put together from
    // 139 and 107. A number missing from the table gives an empty text.
    return tip == -1 ? texts[139] + " & " + texts[107] : texts.value(tip);
}

using SkinRows = std::vector<SkinRow>;

// The left side is taken by value and extended, so neither operand changes and kFontRow can start
// more than one table.
SkinRows operator+(SkinRows a, const SkinRows& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Joins string pieces at compile time into the three names of a row: "Ok" and "OK_Move" give
// MainForm_Tools_Text_Ok_Up, MainForm_Tools_Text_Ok_Down and MainForm_Tools_Text_OK_Move. The
// hover name is passed whole because its spelling often differs from the other two, and the names
// are kept just as the library is asked for them.
#define TEXT_BITMAPS(c, m) "MainForm_Tools_Text_" c "_Up", "MainForm_Tools_Text_" c "_Down", "MainForm_Tools_Text_" m
/// The buttons the text, check-box, box and memo dialogs end with, from index `first` on: Ok, Cancel
/// and Delete side by side at `top`, Exit at the top right.
SkinRows textDialogEnd(int first, int top)
{
    // With first = 3 the four buttons are MyButtons 3 to 6, with 0 they are 0 to 3. Only top moves
    // the first three; Exit keeps its corner.
    return {
        {"MyButtons", first, 63, top, 101, TEXT_BITMAPS("Ok", "OK_Move")},
        {"MyButtons", first + 1, 129, top, 102, TEXT_BITMAPS("Cancel", "Cancel_Move")},
        {"MyButtons", first + 2, 200, top, 103, TEXT_BITMAPS("Delete", "Delete_Move")},
        {"MyButtons", first + 3, 282, 0, 107, TEXT_BITMAPS("Exit", "Exit_Move")},
    };
}
/// The text and check-box dialogs' first row: font colour, font back colour, font.
const SkinRows kFontRow = {
    {"MyButtons", 0, 21, 24, 119, TEXT_BITMAPS("ForeColoe", "ForeColoe_Move")},
    {"MyButtons", 1, 106, 24, 120, TEXT_BITMAPS("BackColor", "backColoe_Move")},
    {"MyButtons", 2, 192, 24, 118, TEXT_BITMAPS("Font", "Font_Move")},
};
// These tables are built at program start in the order they stand in, so kFontRow has to remain
// above the tables that use it.
const SkinRows kTextRows = kFontRow + textDialogEnd(3, 165);
const SkinRows kCheckBoxRows = kFontRow + textDialogEnd(3, 205);
const SkinRows kBoxRows = SkinRows{
    {"MyButtons", 0, 21, 24, 124, TEXT_BITMAPS("ForeColoe", "ForeColoe_Move")},
    {"MyButtons", 1, 156, 24, 125, TEXT_BITMAPS("BackColor", "backColoe_Move")},
} + textDialogEnd(2, 165);
const SkinRows kMemoRows = textDialogEnd(0, 165);
#undef TEXT_BITMAPS
#define CHECK(u, d, m) "MainForm_Tools_Check_" u, "MainForm_Tools_Check_" d, "MainForm_Tools_Check_" m
const SkinRows kCheckRows = {
    {"MyButtons", 0, 40, 28, 121, CHECK("ForceColor_UP", "ForceColor_Down", "ForceColor_Move")},
    {"MyButtons", 1, 215, 28, 122, CHECK("BackColor_Up", "BackColor_Down", "BackColor_Move")},
    {"MyButtons", 2, 83, 299, 101, CHECK("OK_Up", "OK_Down", "OK_Move")},
    {"MyButtons", 3, 198, 299, 102, CHECK("Cancel_Up", "Cancel_Down", "Cancel_move")},
    {"MyButtons", 4, 303, 301, 103, CHECK("Delete_Up", "Delete_Down", "Delete_Move")},
    {"MyButtons", 5, 384, 0, 107, CHECK("Exit_Up", "Exit_Down", "Exit_Move")},
    {"MyOptionButtons", 0, 289, 156, 0, CHECK("Small_UP", "Small_Down", "Small_Move")},
    {"MyOptionButtons", 1, 289, 187, 0, CHECK("Medium_UP", "Medium_Down", "Medium_Move")},
    {"MyOptionButtons", 2, 289, 218, 0, CHECK("Large_Up", "Large_Down", "Large_Move")},
    {"MyCheckButton", 0, 33, 110, 140, "MainForm_Tools_Check_Transparent_UP", "MainForm_Tools_Check_Transparent_Down", ""},
};
#undef CHECK
#define REC(c, m) "MainForm_Tools_SoundRecord_" c "_UP", "MainForm_Tools_SoundRecord_" c "_Down", "MainForm_Tools_SoundRecord_" m
// Differs from REC only in the ending of the first name, "_Up" instead of "_UP"; the pictures of
// this one dialog are named both ways.
#define REC2(c, m) "MainForm_Tools_SoundRecord_" c "_Up", "MainForm_Tools_SoundRecord_" c "_Down", "MainForm_Tools_SoundRecord_" m
const SkinRows kRecRows = {
    {"MyButtons", 0, 20, 120, -1, REC("OK", "OK_Move")},
    {"MyButtons", 1, 47, 120, 102, REC("Cancel", "Cancel_Move")},
    {"MyButtons", 2, 74, 120, 103, REC2("Delete", "Delete_Move")},
    {"MyButtons", 3, 384, 0, 107, REC2("Exit", "Exit_Move")},
    {"AudioButtons", 0, 154, 123, 114, REC2("Play", "Play_move")},
    {"AudioButtons", 1, 180, 123, 113, REC2("Pause", "Pause_move")},
    {"AudioButtons", 2, 206, 123, 112, REC2("Stop", "Stop_move")},
    {"AudioButtons", 3, 232, 123, 116, REC2("Record", "Record_move")},
    {"AudioButtons", 4, 258, 123, 117, REC2("First", "First_move")},
};
#undef REC
#undef REC2

} // namespace

// Each skinned dialog dressed from the edition's resource library, as its skin table says: the
// window takes its background's size; every button sits at its place with the table's bitmaps (and
// their sizes) and tooltip; the box dialogs' width rows and the recorder's position bar are placed.
TEST_F(DialogDemoTest, SkinnedDialogsAreDressedAsTheirTablesSay)
{
    FormMain* f = open(true, "T2U01A01");
    ASSERT_NE(f, nullptr);
    programState().RadarivaOffset = 0;
    const auto library = Platform::resourceLibrary(programState().ResourceDllHandle);
    ASSERT_TRUE(library);
    // Both pictures are brought to the same pixel format first, so a difference in storage does
    // not count as a difference in look. An empty name demands that no picture is set, and a
    // bitmap the library lacks is a mismatch, not a pass.
    const auto same = [&library](const QPixmap& shown, const char* name) {
        if (!*name)
            return shown.isNull();
        const QImage want = library->bitmap(QString::fromLatin1(name));
        return !want.isNull() && shown.toImage().convertToFormat(QImage::Format_RGB32)
                                     == want.convertToFormat(QImage::Format_RGB32);
    };
    struct Case {
        const char* dialog;
        uint8_t type;
        const char* background; ///< empty: the window keeps its own face
        const SkinRows& rows;
    };
    const Case cases[] = {
        {"FormText", OTText, "MainForm_Tools_Text_Background", kTextRows},
        {"FormTextBox", OTTextbox, "MainForm_Tools_Text_Background", kTextRows},
        {"FormCheckBox", OTCheckBox, "", kCheckBoxRows},
        // The demo's library gives the box and shape-tip dialogs a background of their own size,
        // worn in place of the taller one they share with the memo and learner-list windows.
        {"FormBoxNew", otshape, "MainForm_Tools_Box_Background", kBoxRows},
        {"FormShapeTip", OTshapeTip, "MainForm_Tools_Box_Background", kBoxRows},
        {"FormCheck", OTCheckMark, "MainForm_Tools_Check_background", kCheckRows},
        {"FormRec", OTRecord, "MainForm_Tools_SoundRecord_BackGround", kRecRows},
        {"FormMemo", OTMemo, "MainForm_Tools_Memo_Background", kMemoRows},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dialog);
        // The dialogs run on the page's first text with its type swapped, so the page need not
        // contain each kind of object. The recorder gets a recording name as well, because it
        // looks for a file by its Text.
        PageObjectRecord rec = f->model.PageObjects.value(std::max(0, firstOfType(f, OTText)));
        rec.ObjectType = c.type;
        if (c.type == OTRecord)
            rec.Text = "T2U01A01R001";
        bool seen = false;
        runDialog(QString::fromLatin1(c.dialog), rec, f, [&](QDialog* d) {
            seen = true;
            auto* s = static_cast<Authoring::SkinnedDialog*>(d);
            if (*c.background) {
                const QImage bg = library->bitmap(QString::fromLatin1(c.background));
                ASSERT_FALSE(bg.isNull());
                EXPECT_EQ(s->size(), bg.size()) << "the window takes its background's size";
            }
            int shownButtons = 0;
            // Counts the buttons in the four arrays together, so an extra button is caught even
            // though the loop below looks only at those in the table. For the check-mark dialog
            // that is 6 + 3 + 1 = 10.
            for (const QString array : {"MyButtons", "MyOptionButtons", "MyCheckButton", "AudioButtons"})
                shownButtons += int(s->buttonArray(array).size());
            EXPECT_EQ(shownButtons, int(c.rows.size())) << "no button beyond the table";
            for (const SkinRow& r : c.rows) {
                SCOPED_TRACE(std::string(r.array) + " " + std::to_string(r.index));
                Button* b = s->buttonArray(QString::fromLatin1(r.array)).value(r.index);
                ASSERT_NE(b, nullptr);
                EXPECT_EQ(b->pos(), QPoint(r.left, r.top));
                EXPECT_TRUE(b->isVisible());
                EXPECT_TRUE(same(b->Picture(), r.up)) << r.up;
                EXPECT_TRUE(same(b->PictureDown(), r.down)) << r.down;
                EXPECT_TRUE(same(b->PictureMove(), r.move)) << r.move;
                EXPECT_EQ(b->size(), library->bitmap(QString::fromLatin1(r.up)).size());
                if (r.tip != 0)
                    EXPECT_EQ(b->toolTip(), tipText(r.tip));
                EXPECT_TRUE(b->geometry().right() < s->width() && b->geometry().bottom() < s->height())
                    << "inside the window";
            }
            if (auto* shape = qobject_cast<Authoring::ShapeDialog*>(d)) {
                ASSERT_EQ(shape->Signs.size(), 4);
                for (int i = 0; i < 4; ++i) {
                    const QRect frame = shape->Signs[i]->geometry();
                    const QRect line = shape->PictureLine[i]->geometry();
                    // The frames are centred in the window and each line is centred in its frame,
                    // 3 in from either side. The lines are 2, 3, 4 and 5 high from the top row
                    // down, and the halving is done in whole pixels as here.
                    EXPECT_EQ(frame.width(), 274);
                    EXPECT_EQ(frame.left(), (s->width() - 274) / 2);
                    EXPECT_EQ(line.width(), 274 - 6);
                    EXPECT_EQ(line.left(), frame.left() + 3);
                    EXPECT_EQ(line.height(), i + 2);
                    EXPECT_EQ(line.top(), frame.top() + (frame.height() - line.height()) / 2);
                }
            }
            if (auto* recorder = qobject_cast<Authoring::FormRec*>(d))
                EXPECT_EQ(recorder->HScroll1->pos(), QPoint(139, 85));
            s->reject();
        });
        EXPECT_TRUE(seen);
    }
}

// Every box of the author's dialogs says what it holds and no words are cut, in the demo's own
// pictures: the words may stand in a label or in the dialog's background picture.
TEST_F(DialogDemoTest, EveryBoxOfTheDialogsSaysWhatItHoldsAndNoWordsAreCut)
{
    FormMain* f = open(true, "T2U01A01");
    ASSERT_NE(f, nullptr);
    f->CheckReadonly->setChecked(false);
    // A text in a large underlined font: its sample still shows whole.
    PageObjectFont& big = f->model.PageObjects[firstOfType(f, OTText)].PageObjectFont;
    big.FontSize = 16;
    big.FontUnderline = VbTrue;
    struct Case {
        uint8_t type;
        int shift;
        const char* dialog;
        const char* screen;
    } cases[] = {
        {OTText, 0, "FormText", "labels_text"},
        {OTTextbox, 0, "FormTextBox", "labels_textbox"},
        {OTCheckBox, 0, "FormCheckBox", "labels_checkbox"},
        {OTBox, 0, "FormBoxNew", "labels_box"},
        {OTSound, 0, "FormSound", "labels_sound"},
        {OTHyperlinkIcon, 0, "FormHyperlinkIcon", "labels_link_icon"},
        {OTMessage, 0, "FormMsg", "labels_message_picture"},
        {OTText, Page::ShiftKey, "FormProperties", "labels_properties"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dialog);
        int index = firstOfType(f, c.type);
        if (index < 0) {
            // A type the page lacks: one made of its first text.
            PageObjectRecord box = f->model.PageObjects[firstOfType(f, OTText)];
            box.ObjectType = c.type;
            box.Text = c.type == OTTextbox ? QStringLiteral("go/went//past") : QString();
            f->model.PageObjects.append(box);
            index = int(f->model.PageObjects.size()) - 1;
        }
        ASSERT_GE(index, 0);
        QString shown;
        QStringList unlabelled, cut;
        whenShown<QDialog>([&](QDialog* d) {
            shown = d->objectName();
            if (auto* box = qobject_cast<Authoring::FormCheckBox*>(d)) {
                // The demo's boxes carry their count and size: the lists show them.
                EXPECT_EQ(box->ComboTotalQuestion->currentText(), "2");
                EXPECT_EQ(box->ComboCheckboxSize->currentText(), "22");
            }
            auto* props = qobject_cast<Authoring::FormProperties*>(d);
            // Every tab of the properties window in turn.
            const int tabs = props ? 5 : 1;
            // The properties window is searched tab by tab, because a tab's boxes cannot be judged
            // while it is hidden; other dialogs go through the loop once. Events are processed
            // after each switch so that the new tab is laid out before it is measured and
            // pictured.
            for (int tab = 1; tab <= tabs; ++tab) {
                if (props) {
                    props->TabButton1_TabClick(uint8_t(tab));
                    QApplication::processEvents();
                }
                // The tab number is added to the name, giving labels_properties_1 to
                // labels_properties_5, so the pictures do not replace one another.
                const QString screen = QLatin1String(c.screen) + (props ? QStringLiteral("_%1").arg(tab) : QString());
                shoot(d, screen.toLatin1().constData());
                unlabelled << WindowLabels::unlabelledBoxes(d);
                cut << WindowLabels::cutWords(d);
            }
            if (props)
                props->CmdCancel_Click();
            else
                cancel(d);
        });
        Authoring::EditPageObject(*f, index, 5, 5, c.shift);
        EXPECT_EQ(shown, c.dialog);
        EXPECT_TRUE(unlabelled.isEmpty()) << "boxes without words: " << unlabelled.join("; ").toStdString();
        EXPECT_TRUE(cut.isEmpty()) << "words cut: " << cut.join("; ").toStdString();
    }
}

namespace {

/// Clicks (or double-clicks) entry row of a file list where a person would.
void clickEntry(QListWidget* list, int row, bool twice = false)
{
    ASSERT_NE(list, nullptr);
    ASSERT_LT(row, list->count()) << "the book's folder lists too few files";
    // visualItemRect is given in the coordinates of the list's viewport, so the click has to go to
    // the viewport and not to the list. A real click is used because selecting a row from code
    // would not send the signals for a mouse press.
    const QPoint at = list->visualItemRect(list->item(row)).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    if (twice) // the second press of a double click comes as the double click itself
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
}

} // namespace

// Each captioned dialog opened on one record: a name chosen from its file list, every box filled,
// its check boxes ticked one way or the other and its third icon chosen; Ok writes exactly the
// fields its dialog owns (the rest of the record stays as it was) and hands the name over to the
// page window's Text1 where the dialog does.
TEST_F(DialogDemoTest, EveryCaptionedDialogWritesItsOwnFieldsOnOk)
{
    FormMain* f = open(true, "T2U01A01");
    ASSERT_NE(f, nullptr);
    // Stands in for the colour dialog, which would otherwise open and wait for a person: it
    // returns red at once and reports that a choice was made. The role-play case gets its Color
    // from here.
    Authoring::ui().chooseColor = [](int32_t& colour) {
        colour = 0x0000FF;
        return true;
    };
    // Every field a dialog might write holds something else to begin with.
    const PageObjectRecord base{.FileType = PageFileCon,
                                .Left = 10,
                                .Top = 20,
                                .Right = 110,
                                .Bottom = 60,
                                .Text = QStringLiteral("old.wav"),
                                .PicID = QStringLiteral("Keep"),
                                .PicMove = QStringLiteral("KeepMove"),
                                .PicDown = QStringLiteral("KeepDown"),
                                .Picmask = QStringLiteral("keep"),
                                .Color = 0x203040,
                                .BackColor = 12,
                                .PointX = 5,
                                .PointY = 6,
                                .Solid = 0,
                                .Associate = -1,
                                .PersonajID = 0,
                                .ExtraValue = 7,
                                .PopupMenu = 3,
                                .Invisible = -1,
                                .InvisibleErshad = 0};
    // An icon choice fills three fields together: the name itself and the name with "Down" and
    // with "Move" added.
    const auto icon = [](PageObjectRecord& r, const QString& name) {
        r.PicID = name;
        r.PicDown = name + "Down";
        r.PicMove = name + "Move";
    };

    // fill works on the open dialog and returns the name it chose; expect then changes a copy of
    // base in just those fields the dialog should write. Whatever expect leaves alone must still
    // hold base's value afterwards, so a dialog that touches a foreign field is caught without
    // listing that field.
    struct Case {
        const char* dialog;
        uint8_t type;
        int edition;
        bool handsOver; ///< Ok writes the name into the page window's Text1
        std::function<QString(QDialog*)> fill; ///< fills the dialog; gives the name it chose
        std::function<void(PageObjectRecord&, const QString& name)> expect;
    };
    const Case cases[] = {
        {"FormSound", OTSound, 10, true,
         [](QDialog* w) {
             auto* d = static_cast<Authoring::FormSound*>(w);
             clickEntry(d->FileSoundFileName, 0);
             d->TextStartPos->setText("1500");
             // Filled in edition 10 too, although the expected record below does not mention it:
             // there the end position is dropped and ExtraValue keeps base's 7. The same entry in
             // edition 22 is stored as 2500.
             d->TextEndPos->setText("2500");
             d->TextTimeGap->setText("300");
             d->CheckShowGraph->setChecked(true);
             // base starts with Invisible at -1 and InvisibleErshad at 0, so clearing the one tick
             // and setting the other changes both fields. Values equal to the starting ones would
             // prove nothing.
             d->CheckinVisible->setChecked(false);
             d->CheckInvisibleErhsad->setChecked(true);
             return d->FileSoundFileName->item(0)->text();
         },
         [&icon](PageObjectRecord& r, const QString& name) {
             r.Text = name;
             icon(r, "SoundBook2");
             r.BackColor = 1500;
             r.PersonajID = 300;
             r.Solid = -1;
             r.Invisible = 0;
             r.InvisibleErshad = -1;
         }},
        {"FormSound", OTSound, 22, true,
         [](QDialog* w) {
             auto* d = static_cast<Authoring::FormSound*>(w);
             clickEntry(d->FileSoundFileName, 1);
             d->TextStartPos->setText("1500");
             d->TextEndPos->setText("2500");
             return d->FileSoundFileName->item(1)->text();
         },
         [&icon](PageObjectRecord& r, const QString& name) {
             r.Text = name;
             icon(r, "SoundBook2");
             r.BackColor = 1500;
             r.ExtraValue = 2500; // the end is kept in edition 22 only
         }},
        {"FormMovie", OTMovie, 10, false,
         [](QDialog* w) {
             auto* d = static_cast<Authoring::FormMovie*>(w);
             d->TextMovieFileName->setText("clip.mpg");
             d->TextSubtitleFileName->setText("clip.srt");
             d->CheckinVisible->setChecked(false);
             d->CheckInvisibleErhsad->setChecked(true);
             return QStringLiteral("clip.mpg");
         },
         [&icon](PageObjectRecord& r, const QString& name) {
             r.Text = name;
             r.Picmask = "clip.srt";
             icon(r, "MovieI0");
             r.Invisible = 0;
             r.InvisibleErshad = -1;
         }},
        {"FormRolePlay1", OTRolePlay, 10, false,
         [](QDialog* w) {
             auto* d = static_cast<Authoring::FormRolePlay1*>(w);
             clickEntry(d->FileSoundFileName, 0);
             // Typed without the closing comma, which the dialog adds: a wave name followed by
             // ":Ann,Ben," is what the object keeps.
             d->TextNames->setText("Ann,Ben");
             d->TextPersonajNumber->setText("2");
             d->ComboRolePlayType->setCurrentIndex(1);
             click(d->LabelBackColor);
             return d->FileSoundFileName->item(0)->text();
         },
         [&icon](PageObjectRecord& r, const QString& name) {
             r.Text = name + ":Ann,Ben,";
             icon(r, "SoundBook2");
             r.BackColor = 2;
             r.Color = 0x0000FF;
             r.ExtraValue = 1;
         }},
        {"FormHyperLink", OTHyperlink, 10, false,
         [](QDialog* w) {
             auto* d = static_cast<Authoring::FormHyperLink*>(w);
             d->TextSoundFileName->setText("T2U01L01");
             d->TextHScrolValue->setText("10");
             d->TextVscrolvalue->setText("20");
             d->CheckinVisible->setChecked(false);
             d->CheckInvisibleErhsad->setChecked(true);
             return QStringLiteral("T2U01L01");
         },
         [](PageObjectRecord& r, const QString& name) {
             r.Text = name;
             r.PointX = 10;
             r.PointY = 20;
             r.Invisible = 0;
             r.InvisibleErshad = -1;
         }},
        {"FormHyperlinkIcon", OTHyperlinkIcon, 10, true,
         [](QDialog* w) {
             auto* d = static_cast<Authoring::FormHyperlinkIcon*>(w);
             clickEntry(d->FileSoundFileName, 0);
             d->TextHScrolValue->setText("10");
             d->TextVscrolvalue->setText("20");
             d->CheckWebAddress->setChecked(true);
             return d->FileSoundFileName->item(0)->text();
         },
         [&icon](PageObjectRecord& r, const QString& name) {
             r.Text = name;
             icon(r, "SoundBook2");
             r.PointX = 10;
             r.PointY = 20;
             r.Solid = -1;
         }},
        {"FormSoundHyperLink", OTSoundHyperlink, 10, true,
         [](QDialog* w) {
             auto* d = static_cast<Authoring::FormSoundHyperLink*>(w);
             clickEntry(d->FileSoundFileName, 1); // a single click chooses nothing
             EXPECT_EQ(d->TextSoundFileName->text(), "old.wav");
             clickEntry(d->FileSoundFileName, 0, true);
             // Width and height do not go into the record but into the defaults for the run, so
             // expect leaves them out and they are checked after the loop as 30 and 40.
             d->TextWidth1->setText("30");
             d->TextHeight1->setText("40");
             d->Check1->setChecked(true);
             return d->FileSoundFileName->item(0)->text();
         },
         [](PageObjectRecord& r, const QString& name) { r.Text = name; }},
        {"FormMsg", OTMessage, 10, true,
         [](QDialog* w) {
             auto* d = static_cast<Authoring::FormMsg*>(w);
             clickEntry(d->FileSoundFileName, 0);
             d->CheckActiveMouseMove->setChecked(false);
             d->CheckTransparent->setChecked(true);
             return d->FileSoundFileName->item(0)->text();
         },
         [&icon](PageObjectRecord& r, const QString& name) {
             r.Text = name;
             icon(r, "RadarivaInfo");
             r.Associate = 0;
             r.Solid = -1;
         }},
        {"FormMsgText", OTMessageText, 10, false,
         [](QDialog* w) {
             auto* d = static_cast<Authoring::FormMsgText*>(w);
             d->TextBox->setPlainText("Read the text.");
             d->CheckMessageLink->setChecked(false);
             // Clicked, not just set, as a person would do it; the name box must appear in answer
             // before it can be filled. The tick is stored in PersonajID and the name in Picmask.
             d->CheckVisible->click();
             EXPECT_TRUE(d->TextCheckboxName->isVisible());
             d->TextCheckboxName->setText("box1");
             return QStringLiteral("Read the text.");
         },
         [&icon](PageObjectRecord& r, const QString& name) {
             r.Text = name;
             icon(r, "RadarivaInfo");
             r.PersonajID = -1;
             r.Picmask = "box1";
         }},
    };
    const int edition = programState().EditionNumber;
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 in edition %2").arg(c.dialog).arg(c.edition).toStdString());
        programState().EditionNumber = c.edition;
        PageObjectRecord rec = base;
        rec.ObjectType = c.type;
        // A marker for the hand-over: dialogs that pass their name on must have replaced it, and
        // for the others it has to be there still.
        f->Text1->setText("handed");
        QString name;
        bool left = true;
        runDialog(c.dialog, rec, f, [&](QDialog* d) {
            name = c.fill(d);
            auto* captioned = qobject_cast<Authoring::CaptionedDialog*>(d);
            ASSERT_NE(captioned, nullptr);
            // Dialogs without a third icon skip this step, and for them expect leaves the icon
            // fields at base's values or at the dialog's own.
            if (Button* third = captioned->ButtonMyIcon.value(2))
                click(third);
            click(captioned->CmdOK);
            left = !d->isVisible();
        });
        EXPECT_TRUE(left) << "Ok closes the dialog";
        PageObjectRecord expected = base;
        expected.ObjectType = c.type;
        c.expect(expected, name);
        EXPECT_EQ(trimField(rec.Text), trimField(expected.Text));
        // The encoded form covers the record's stored fields in one comparison. The text is
        // compared separately before it, because a difference there is easier to read than one in
        // raw bytes.
        EXPECT_EQ(PageFile::encodeRecord(rec), PageFile::encodeRecord(expected)) << "Ok writes the dialog's fields and no other";
        EXPECT_EQ(f->Text1->text(), c.handsOver ? name : QStringLiteral("handed"));
    }
    programState().EditionNumber = edition;
    EXPECT_EQ(Authoring::state().SoundLinkDefaultWidth, 30);
    EXPECT_EQ(Authoring::state().SoundLinkDefaultHeight, 40);
}

// Making a captioned dialog shows no window but the dialog itself: a box shown from the record (the
// message text's check-box name while "Invisible" is ticked) appears inside the dialog, never on its
// own for a moment before it.
TEST_F(DialogDemoTest, MakingACaptionedDialogShowsNoWindowOfItsParts)
{
    FormMain* f = open(true, "T2U01A01");
    ASSERT_NE(f, nullptr);
    // An event filter on the application sees the show events of its widgets. It notes those that
    // are windows of their own, which a part is if it is shown before it has a parent, and returns
    // false so that each event still takes its normal way.
    struct ShownWindows : QObject {
        QStringList names;
        bool eventFilter(QObject* o, QEvent* e) override
        {
            if (e->type() == QEvent::Show)
                if (auto* w = qobject_cast<QWidget*>(o); w && w->isWindow())
                    names << QString::fromLatin1(w->metaObject()->className());
            return false;
        }
    } shown;
    PageObjectRecord rec;
    rec.ObjectType = OTMessageText;
    rec.Text = QStringLiteral("A message.");
    rec.PersonajID = -1; // "Invisible" ticked: the name box is shown
    rec.Picmask = QStringLiteral("box1");
    qApp->installEventFilter(&shown);
    {
        Authoring::FormMsgText d(rec, f);
        // The dialog is built but not opened, so isVisible() would be false for its parts in any
        // case. isVisibleTo(&d) asks whether they would show together with the dialog.
        EXPECT_TRUE(d.TextCheckboxName->isVisibleTo(&d));
        EXPECT_TRUE(d.labelCheckboxname->isVisibleTo(&d));
    }
    rec.PersonajID = 0;
    {
        Authoring::FormMsgText d(rec, f);
        EXPECT_FALSE(d.TextCheckboxName->isVisibleTo(&d));
    }
    qApp->removeEventFilter(&shown);
    EXPECT_TRUE(shown.names.isEmpty()) << "shown on their own: " << shown.names.join(", ").toStdString();
}

/// Where a dialog's visible controls end, and which of them stand (partly) outside its window.
struct Extent {
    int lowest = 0;
    QStringList outside;
};
// Looks at direct children only, because their geometry is in the dialog's coordinates, while that
// of deeper widgets is relative to their own parents. QRect's bottom() is the last pixel inside,
// hence the + 1: a button at top 165 and 20 high has bottom 184 and ends at 185.
Extent extentOf(const QWidget* d)
{
    Extent e;
    for (const QWidget* w : d->findChildren<QWidget*>()) {
        if (w->parentWidget() != d || !w->isVisible())
            continue;
        e.lowest = std::max(e.lowest, w->geometry().bottom() + 1);
        if (!d->rect().contains(w->geometry()))
            e.outside << WindowLabels::nameOf(w);
    }
    return e;
}

// The box dialog (shape, line and box) and the shape-tip dialog in the demo: the window carries the
// title of the object's kind and ends just below its lowest row of buttons (Ok, Cancel and Delete
// stand at top 165), with no empty band under them; every box says what it holds and no words are
// cut. The memo, with a background of its own, ends below its buttons as well.
TEST_F(DialogDemoTest, BoxShapeTipAndMemoDialogsEndBelowTheirButtons)
{
    FormMain* f = open(true, "T2U01A01");
    ASSERT_NE(f, nullptr);
    f->CheckReadonly->setChecked(false);
    programState().RadarivaOffset = 0;
    const struct {
        uint8_t type;
        const char* title;
        const char* screen;
    } cases[] = {{otshape, "Marker", "dialog_box_marker"}, {otline, "Line", "dialog_box_line"},
                 {OTBox, "Rectangle", "dialog_box_rectangle"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        // The object is made from the page's first text with another type and no words, so each
        // kind can be tested whether or not the page has one. It is appended, which makes its
        // index the last.
        PageObjectRecord object = f->model.PageObjects[firstOfType(f, OTText)];
        object.ObjectType = c.type;
        object.Text = QString();
        f->model.PageObjects.append(object);
        const int index = int(f->model.PageObjects.size()) - 1;
        bool seen = false;
        whenShown<Authoring::FormBoxNew>([&](Authoring::FormBoxNew* d) {
            shoot(d, c.screen);
            EXPECT_EQ(d->windowTitle(), QLatin1String(c.title));
            const auto [lowest, outside] = extentOf(d);
            EXPECT_TRUE(outside.isEmpty()) << outside.join("; ").toStdString();
            const Button* ok = d->MyButtons.value(2);
            ASSERT_NE(ok, nullptr);
            EXPECT_EQ(ok->y(), 165);
            // Two limits work together: nothing may reach below the Ok button, and at most 16
            // pixels may lie between it and the window's edge. With the controls ending at 185 the
            // window could be 201 high at the most.
            EXPECT_EQ(lowest, ok->geometry().bottom() + 1) << "the Ok row is the lowest";
            EXPECT_LE(d->height() - lowest, 16) << "no empty band below the buttons: window " << d->height()
                                                << " high, controls end at " << lowest;
            EXPECT_EQ(d->size(), Module1::FormPicture(d).size()) << "the window wears a picture of its own size";
            const QStringList unlabelled = WindowLabels::unlabelledBoxes(d);
            const QStringList cut = WindowLabels::cutWords(d);
            EXPECT_TRUE(unlabelled.isEmpty()) << unlabelled.join("; ").toStdString();
            EXPECT_TRUE(cut.isEmpty()) << cut.join("; ").toStdString();
            cancel(d);
        }, &seen);
        Authoring::EditPageObject(*f, index, 5, 5, 0);
        EXPECT_TRUE(seen);
    }

    // The shape-tip dialog (the same rows and buttons, its tip box above them) and the memo (its
    // note box and buttons) end below their buttons too, in both modes; in design mode the shape
    // tip shows its "filled" box.
    const struct {
        const char* dialog;
        uint8_t type;
        const char* screen;
    } others[] = {{"FormShapeTip", OTshapeTip, "dialog_shape_tip"}, {"FormMemo", OTMemo, "dialog_memo"}};
    for (const auto& c : others)
        for (const bool design : {true, false}) {
            SCOPED_TRACE(std::string(c.dialog) + (design ? ", design" : ", learner"));
            // The mode is set before the dialog is made, as it decides which boxes are shown. It
            // is put back to design mode after the loop.
            programState().DesignMode = design;
            PageObjectRecord rec = f->model.PageObjects[firstOfType(f, OTText)];
            rec.ObjectType = c.type;
            rec.Text = QStringLiteral("tip");
            bool seen = false;
            runDialog(QString::fromLatin1(c.dialog), rec, f, [&](QDialog* d) {
                seen = true;
                shoot(d, (std::string(c.screen) + (design ? "_design" : "")).c_str());
                const Extent e = extentOf(d);
                EXPECT_TRUE(e.outside.isEmpty()) << e.outside.join("; ").toStdString();
                EXPECT_LE(d->height() - e.lowest, 16) << "window " << d->height() << " high, controls end at " << e.lowest;
                const QStringList cut = WindowLabels::cutWords(d);
                EXPECT_TRUE(cut.isEmpty()) << cut.join("; ").toStdString();
                d->reject();
            });
            EXPECT_TRUE(seen);
        }
    programState().DesignMode = true;
}

// Design mode's Movie Link dialog on the demo's design book: its list (the book's own movie folder)
// offers a movie, choosing it fills the name box, and the name the object keeps leads the page's
// movie road to a file that is there.
TEST_F(DialogDemoTest, TheMovieLinkListOffersAMovieThatTheLinkFinds)
{
    FormMain* f = open(true, "T2U01A01");
    ASSERT_NE(f, nullptr);
    PageObjectRecord rec = f->model.PageObjects[firstOfType(f, OTText)];
    rec.ObjectType = OTMovie;
    rec.Text = QString();
    QString chosen;
    bool seen = false;
    runDialog(QStringLiteral("FormMovie"), rec, f, [&](QDialog* w) {
        seen = true;
        auto* d = static_cast<Authoring::FormMovie*>(w);
        // Stops the steps if the list is empty, since there would be no row to click. The name
        // then stays empty, so the comparison after the dialog fails as well.
        ASSERT_GT(d->FileMovieFileName->count(), 0) << "the Movie Link list is empty";
        clickEntry(d->FileMovieFileName, 0);
        shoot(d, "dialog_movie_link_list");
        chosen = d->TextMovieFileName->text().trimmed();
        d->reject();
    });
    ASSERT_TRUE(seen);
    // Compared in capitals because only the name matters here and not how the file is spelled on
    // disk. The path check below uses the name exactly as the dialog gave it.
    EXPECT_EQ(chosen.toUpper(), QStringLiteral("T2U02.WMV"));
    const QString path = Module1::PathManager(chosen, true, 0);
    EXPECT_TRUE(QFileInfo(path).isFile()) << "the linked movie is not where the page looks: " << path.toStdString();
}

// The link dialogs show the page window's two scroll values, each under a caption of its own.
TEST_F(DialogDemoTest, TheLinkDialogsCaptionEachScrollValue)
{
    FormMain* f = open(true, "T2U01A01");
    ASSERT_NE(f, nullptr);
    for (const char* dialog : {"FormHyperLink", "FormHyperlinkIcon"}) {
        SCOPED_TRACE(dialog);
        PageObjectRecord rec = f->model.PageObjects[firstOfType(f, OTText)];
        rec.ObjectType = QLatin1String(dialog) == u"FormHyperLink" ? OTHyperlink : OTHyperlinkIcon;
        bool seen = false;
        runDialog(QString::fromLatin1(dialog), rec, f, [&](QDialog* w) {
            seen = true;
            auto* d = static_cast<Authoring::FormHyperLink*>(w);
            QStringList captions;
            for (QLabel* value : {d->Label3, d->Label4}) {
                ASSERT_NE(value, nullptr);
                const QLabel* caption = nullptr;
                // A caption is not tied to its value by a member, so it is found through the
                // layout: the form that contains the value tells which label stands beside it. If
                // no form has it, an empty caption is noted and the checks below fail.
                for (QFormLayout* form : d->findChildren<QFormLayout*>())
                    if (form->indexOf(value) >= 0)
                        caption = qobject_cast<QLabel*>(form->labelForField(value));
                captions << (caption ? caption->text().trimmed() : QString());
            }
            EXPECT_FALSE(captions[0].isEmpty());
            EXPECT_FALSE(captions[1].isEmpty());
            EXPECT_NE(captions[0], captions[1]);
            shoot(d, QLatin1String(dialog) == u"FormHyperLink" ? "dialog_hyperlink" : "dialog_link_icon");
            d->reject();
        });
        EXPECT_TRUE(seen);
    }
}

namespace {

// The role-play dialog's colour sample carries its caption in a colour that reads on the sample,
// whatever colour the object has: dark, light or bright.
TEST_F(DialogDemoTest, TheRolePlayColourSampleKeepsItsCaptionReadable)
{
    FormMain* f = open(true, "T2U01A01");
    ASSERT_NE(f, nullptr);
    const int i = firstOfType(f, OTRolePlay);
    ASSERT_GE(i, 0);
    // Colours as the page files keep them: red in the low byte.
    const struct {
        // Blue is in the high byte, so 0x800000 is the dark blue and 0x00FFFF, red and green
        // together, the yellow. Black and white stand for the two ends of brightness.
        const char* what;
        int32_t colour;
    } cases[] = {{"black", 0x000000}, {"white", 0xFFFFFF}, {"dark_blue", 0x800000}, {"yellow", 0x00FFFF}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PageObjectRecord rec = f->model.PageObjects[i];
        rec.Color = c.colour;
        bool seen = false;
        runDialog(QStringLiteral("FormRolePlay1"), rec, f, [&](QDialog* w) {
            seen = true;
            auto* d = static_cast<Authoring::FormRolePlay1*>(w);
            shoot(d, (std::string("role_play_colour_") + c.what).c_str());
            const QImage image = d->LabelBackColor->grab().toImage();
            // The sample's fill is its commonest colour; the caption is what stands out from it.
            std::map<QRgb, int> counts;
            // The mask drops the alpha byte, so pixels of the same colour are counted together
            // whatever their alpha. This relies on the caption covering less of the sample than
            // its background does.
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    ++counts[image.pixel(x, y) & 0xFFFFFF];
            const QColor fill(std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) {
                                  return a.second < b.second;
                              })->first);
            int ink = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x) {
                    const QColor p(image.pixel(x, y));
                    // Adds up the differences of red, green and blue, which can reach 765 for
                    // black against white. On a black sample a grey of 128 counts with 384, one of
                    // 100 with exactly 300 does not, so faint edge pixels of the letters are left
                    // out and a caption close to its background fails to collect the 40 pixels
                    // asked for.
                    if (std::abs(p.red() - fill.red()) + std::abs(p.green() - fill.green())
                            + std::abs(p.blue() - fill.blue())
                        > 300)
                        ++ink;
                }
            EXPECT_GE(ink, 40) << "the caption \"" << d->LabelBackColor->text().toStdString()
                               << "\" hardly stands out from its sample";
            d->reject();
        });
        EXPECT_TRUE(seen);
    }
}

} // namespace
