// The object editor dialogs in the demo's page window: a learner's new text and memo, an author's
// check mark and check-box group, through real clicks and keys, saved and found again.
#include "TestEnv.h"

#include "audio/AudioDevice.h"
#include "audio/AudioHelpers.h"
#include "audio/FakeAudioBackend.h"
#include "authoring/CaptionedDialogs.h"
#include "authoring/EditorDialogs.h"
#include "authoring/FormAuthoring.h"
#include "content/PathManager.h"
#include "controls/Button.h"
#include "controls/PictureScrollBar.h"
#include "core/Options.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "core/VoiceCommandTarget.h"
#include "page/FormMain.h"
#include "page/PageModel.h"
#include "page/PageServices.h"
#include "platform/PeResources.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

const QString kBook = QStringLiteral("T2");

class DialogDemoTest : public QuendaTest {
protected:
    void SetUp() override
    {
        QuendaTest::SetUp();
        if (!demoEditionBuilt(QStringLiteral("Res/UNI/T2U01A01.Con")))
            GTEST_SKIP() << "the demo edition is not built";
        auto backend = std::make_unique<Audio::FakeAudioBackend>();
        fake = backend.get();
        Audio::setAudioBackend(std::move(backend));
        ProgramState& s = programState();
        s.UseMciSound = true;
        useDemoEdition(dir(), kBook, "U01", {{"Lesson", "L", "Lesson", 0, 0}, {"Activities", "A", "Activities", 0, 0}});
        // The book media sit beside the program, as in an installed edition.
        QFile::link(demoEditionFolder() + "123.tzh", dir() + "123.tzh");
        s.AnswerCheckEnabled = true;
        Lock::SaveOptionFlag("Transition", true);
        Lock::SaveOptionFlag("OptionBlackBack", true);
        Services::hooks().showMessageForm = [this](const QString& text, int16_t, bool, int16_t, const QString&) -> int16_t {
            messages.append(text);
            return 1;
        };
        Services::hooks().plainMessageBox = [this](const QString& text) { messages.append(text); };
        Authoring::install();
        Authoring::ui().askYesNo = [this](const QString& text) {
            questions.append(text);
            return answer;
        };
        Authoring::ui().message = [this](const QString& text) { messages.append(text); };
    }

    void TearDown() override
    {
        Authoring::FormProperties::unload();
        delete Authoring::FormControlProps::instance();
        delete FormMain::instance();
        Page::resetAuthoringHooks();
        Authoring::resetUi();
        leaveDemoEdition();
        Audio::setAudioBackend(nullptr);
        QuendaTest::TearDown();
    }

    FormMain* open(bool design, const QString& page)
    {
        programState().DesignMode = design;
        FormMain::showFormMain();
        FormMain* f = FormMain::instance();
        if (f && programState().CurrentPageKey != page)
            f->SetCurrentUnitLessonPartAndPage(page, 0, 0, true);
        return f;
    }

    /// A visible point that no object covers, with room for a drag of 60 x 40 below and right of it.
    static QPoint freePoint(FormMain* f)
    {
        const Page::PageView view = f->pageView();
        for (int y = 40; y < f->PictureMain->height() - 60; y += 10)
            for (int x = 40; x < f->PictureMain->width() - 80; x += 10) {
                bool free = true;
                for (int dy = 0; dy <= 40 && free; dy += 10)
                    for (int dx = 0; dx <= 60 && free; dx += 10) {
                        const QPoint r = view.recordPoint(x + dx, y + dy);
                        free = !f->CheckPointInObjects(r.x(), r.y());
                    }
                if (free)
                    return QPoint(x, y);
            }
        return QPoint(-1, -1);
    }

    static QList<PageObjectRecord> fileOf(FormMain* f, uint8_t type)
    {
        QList<PageObjectRecord> records;
        Page::readPageFile(f->model.pageFilePath(type), records);
        return records;
    }

    QStringList messages, questions;
    bool answer = true;
    Audio::FakeAudioBackend* fake = nullptr;
};


/// Acts on the dialog of type D once it is shown modally; a dialog left open is closed after a
/// while so that a failing test cannot hang.
template <typename D>
void whenShown(std::function<void(D*)> act, bool* seen = nullptr)
{
    QTimer::singleShot(0, [act, seen] {
        auto* d = qobject_cast<D*>(QApplication::activeModalWidget());
        if (seen)
            *seen = d != nullptr;
        if (!d)
            return;
        QPointer<D> guard(d);
        act(d);
        QTimer::singleShot(3000, [guard] {
            if (guard && guard->isVisible()) {
                ADD_FAILURE() << "the dialog stayed open";
                guard->reject();
            }
        });
    });
}

void shoot(QWidget* w, const char* name)
{
    QDir().mkpath(QUENDA_BINARY_DIR "/screens");
    w->grab().save(QStringLiteral(QUENDA_BINARY_DIR "/screens/") + QLatin1String(name) + QStringLiteral(".png"));
}

void click(QWidget* w)
{
    ASSERT_NE(w, nullptr);
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(w->width() / 2, w->height() / 2));
}

int lastOfType(FormMain* f, uint8_t type)
{
    for (int i = int(f->model.PageObjects.size()) - 1; i >= 0; --i)
        if (f->model.PageObjects[i].ObjectType == type)
            return i;
    return -1;
}

TEST_F(DialogDemoTest, LearnerWritesATextAndAMemoThatStayAfterReload)
{
    FormMain* f = open(false, "T2U01L01");
    ASSERT_NE(f, nullptr);
    const QString var = f->model.pageFilePath(PageFileVar);

    // Text tool, a click on the page, a few words typed, Ok.
    f->ButtonTools[0]->Click();
    QPoint p = freePoint(f);
    ASSERT_GE(p.x(), 0);
    bool seen = false;
    whenShown<Authoring::FormText>([](Authoring::FormText* d) {
        EXPECT_TRUE(d->windowFlags() & Qt::FramelessWindowHint);
        EXPECT_FALSE(d->CmdConvertToTextBox->isVisible()) << "design-only";
        EXPECT_TRUE(d->Text1->toPlainText().isEmpty());
        QTest::keyClicks(d->Text1, "My first note");
        shoot(d, "dialog_text_new");
        click(d->MyButtons.value(3));
    }, &seen);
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
    const QByteArray before = file.readAll();
    file.close();
    whenShown<Authoring::FormText>([](Authoring::FormText* d) {
        EXPECT_EQ(d->Text1->toPlainText(), "My first note");
        QTest::keyClicks(d->Text1, " changed");
        click(d->MyButtons.value(4));
    }, &seen);
    Authoring::EditPageObject(*f, again, 5, 5, 0);
    ASSERT_TRUE(seen);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
    file.close();

    // Delete removes it from the file.
    whenShown<Authoring::FormText>([](Authoring::FormText* d) { click(d->MyButtons.value(5)); });
    Authoring::EditPageObject(*f, lastOfType(f, OTText), 5, 5, 0);
    for (const PageObjectRecord& o : fileOf(f, PageFileVar))
        EXPECT_FALSE(o.ObjectType == OTText && trimField(o.Text) == "My first note");
}

TEST_F(DialogDemoTest, SpokenWordsWriteAndPressTheMemoDialog)
{
    FormMain* f = open(false, "T2U01L01");
    ASSERT_NE(f, nullptr);
    programState().VoiceCommandAvailable = true;
    programState().VoiceCommandOn = true;
    Services::hooks().setVoiceCommand = [](const QString&, int, bool) {};
    f->ButtonTools[1]->Click();
    const QPoint p = freePoint(f);
    ASSERT_GE(p.x(), 0);
    bool seen = false;
    whenShown<Authoring::FormMemo>([](Authoring::FormMemo* d) {
        const VoiceCommands::Target* t = VoiceCommands::target(12);
        ASSERT_NE(t, nullptr);
        QTest::keyClicks(d->Text1, "Ask about");
        // Free dictation adds a blank and the words; "Yellow" presses the third icon; "Ok".
        t->act({VoiceCommands::Act::Dictation, "Text1", 0, false, "the past"});
        EXPECT_EQ(d->Text1->toPlainText(), "Ask about the past");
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
    f->PictureMain_MouseDown(Page::LeftButton, 0, p.x(), p.y());
    f->PictureMain_MouseMove(Page::LeftButton, 0, p.x() + 60, p.y() + 40);
    f->PictureMain_MouseUp(Page::LeftButton, 0, p.x() + 60, p.y() + 40);
    const int line = lastOfType(f, otline);
    ASSERT_GE(line, 0);
    const int32_t back = f->model.PageObjects[line].BackColor;
    bool seen = false;
    whenShown<Authoring::FormBoxNew>([](Authoring::FormBoxNew* d) {
        EXPECT_FALSE(d->Check1->isVisible());
        EXPECT_FALSE(d->MyButtons.value(1)->Enabled()) << "a line has no fill";
        EXPECT_EQ(d->Signs[3]->width(), 274);
        EXPECT_EQ(d->PictureLine[3]->height(), 5);
        EXPECT_EQ(d->PictureLine[3]->width(), 268);
        shoot(d, "dialog_line");
        QTest::mouseDClick(d->PictureLine[3], Qt::LeftButton);
    }, &seen);
    Authoring::EditPageObject(*f, line, 5, 5, 0);
    ASSERT_TRUE(seen);
    bool stored = false;
    for (const PageObjectRecord& o : fileOf(f, PageFileVar))
        if (o.ObjectType == otline) {
            stored = true;
            EXPECT_EQ(o.PageObjectFont.FontSize, 60);
            EXPECT_EQ(o.BackColor, back);
            EXPECT_EQ(o.Solid, 0);
        }
    EXPECT_TRUE(stored);
}

QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST_F(DialogDemoTest, LearnerRecordsKeepsCancelsAndDeletesAVoice)
{
    FormMain* f = open(false, "T2U01L01");
    ASSERT_NE(f, nullptr);
    fake->setMicrophone([](int64_t frame, int) { return int16_t((frame % 50) * 400 - 10000); });
    f->ButtonTools[6]->Click();
    const QPoint p = freePoint(f);
    f->PictureMain_MouseDown(Page::LeftButton, 0, p.x(), p.y());
    f->PictureMain_MouseUp(Page::LeftButton, 0, p.x(), p.y());
    int rec = lastOfType(f, OTRecord);
    ASSERT_GE(rec, 0);
    const QString wav = Module1::PathManager(trimField(f->model.PageObjects[rec].Text) + ".wav", false, -1);
    const QByteArray original = bytesOf(wav);
    ASSERT_FALSE(original.isEmpty());

    // Record, then Cancel: the file keeps its bytes.
    bool seen = false;
    whenShown<Authoring::FormRec>([this](Authoring::FormRec* d) {
        EXPECT_TRUE(programState().RecordFormOpen);
        EXPECT_EQ(d->AudioButtons.value(2)->Value(), 1) << "stopped";
        click(d->AudioButtons.value(3));
        EXPECT_EQ(d->player()->Mode(), Audio::Mci::Recording);
        EXPECT_EQ(d->AudioButtons.value(3)->Value(), 1);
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
    const int count = int(f->model.PageObjects.size());
    Authoring::EditPageObject(*f, rec, 5, 5, 0);
    EXPECT_EQ(f->model.PageObjects.size(), count - 1);
    EXPECT_FALSE(QFileInfo::exists(wav));

    // A recording whose name leaves the learner's folder is neither opened nor deleted.
    const QString outside = QFileInfo(wav).absolutePath() + "/../x.wav";
    QFile(outside).open(QIODevice::WriteOnly);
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
    f->CheckReadonly->setChecked(false);
    Authoring::DesignTools* tools = Authoring::designTools();
    ASSERT_NE(tools, nullptr);

    // A new check-box group: eight digits, two boxes of 14, gap 10 proposed; made with Ok.
    tools->CmdObject[19]->click();
    QPoint p = freePoint(f);
    const int before = int(f->model.PageObjects.size());
    bool seen = false;
    whenShown<Authoring::FormCheckBox>([](Authoring::FormCheckBox* d) {
        EXPECT_EQ(d->TextGroupName->text().size(), 8);
        EXPECT_EQ(d->ComboTotalQuestion->currentText(), "2");
        EXPECT_EQ(d->ComboCheckboxSize->currentText(), "14");
        EXPECT_EQ(d->TextIndent->text(), "10");
        shoot(d, "dialog_checkbox_new");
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
    EXPECT_EQ(box.Top, f->model.PageObjects[before].Top + 14 + 6);

    // Cancel after changing every box: only the shape, written at once, differs.
    const int boxIndex = int(f->model.PageObjects.size()) - 1;
    const PageObjectRecord kept = f->model.PageObjects[boxIndex];
    whenShown<Authoring::FormCheckBox>([](Authoring::FormCheckBox* d) {
        d->TextGroupName->setText("other");
        d->TextIndent->setText("30");
        d->CheckShowTip->setChecked(true);
        d->ComboCheckboxType->setCurrentIndex(1);
        emit d->ComboCheckboxType->activated(1);
        QTest::keyClick(d->TextGroupName, Qt::Key_F4); // no key of its own: still open
        EXPECT_TRUE(d->isVisible());
        click(d->MyButtons.value(4));
    });
    Authoring::EditPageObject(*f, boxIndex, 5, 5, 0);
    PageObjectRecord after = f->model.PageObjects[boxIndex];
    EXPECT_EQ(after.Associate, 1);
    after.Associate = kept.Associate;
    EXPECT_EQ(PageFile::encodeRecord(after), PageFile::encodeRecord(kept));

    // A text box keeps its key parts; "Convert To Text" makes it a text with the whole key.
    tools->CmdObject[18]->click();
    p = freePoint(f);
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
        EXPECT_EQ(d->Text1->text(), "go/went");
        d->Text2->setText("past");
        d->CheckMultiline->setChecked(true);
        shoot(d, "dialog_textbox");
        click(d->MyButtons.value(3));
    }, &seen);
    Authoring::EditPageObject(*f, tb, 5, 5, 0);
    ASSERT_TRUE(seen);
    EXPECT_EQ(trimField(f->model.PageObjects[tb].Text), "go/went//past");
    EXPECT_EQ(f->model.PageObjects[tb].Solid, VbTrue);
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
    whenShown<Authoring::FormCheck>([](Authoring::FormCheck* d) {
        EXPECT_EQ(d->model.sign, 0);
        EXPECT_EQ(d->model.sizeOption, -1) << "20 is none of the three sizes";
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
        QTest::keyClick(d, Qt::Key_F9);
        EXPECT_EQ(d->TextStartPos->text(), "1300");
        click(d->ButtonMyIcon.value(3));
        d->CheckShowGraph->setChecked(true);
        click(d->CmdOK);
    });
    Authoring::EditPageObject(*f, i, 5, 5, 0);
    EXPECT_EQ(f->model.PageObjects[i].BackColor, 1300);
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
        d->TextPersonajNumber->setText("abc");
        click(d->CmdOK);
        EXPECT_TRUE(d->isVisible());
        EXPECT_TRUE(messages.join("|").contains("Personaj Number"));
        d->TextPersonajNumber->setText("3");
        click(d->CmdOK);
    });
    Authoring::EditPageObject(*f, i, 5, 5, 0);
    const int rp = firstOfType(f, OTRolePlay);
    ASSERT_GE(rp, 0);
    EXPECT_TRUE(trimField(f->model.PageObjects[rp].Text).endsWith(".wav:,"));
    EXPECT_EQ(f->model.PageObjects[rp].BackColor, 3);

    // Link icon: "HTML" then "SWF" and back; the help page chosen; 38 icons in rows of twelve.
    i = firstOfType(f, OTHyperlinkIcon);
    ASSERT_GE(i, 0);
    whenShown<Authoring::FormHyperlinkIcon>([](Authoring::FormHyperlinkIcon* d) {
        EXPECT_EQ(d->ButtonMyIcon.size(), 38);
        EXPECT_EQ(d->ButtonMyIcon.value(12)->pos(), QPoint(10, 50));
        EXPECT_EQ(d->ButtonMyIcon.value(36)->y(), 150);
        EXPECT_EQ(d->model.icons.chosen, 14);
        d->CheckHTML->click();
        EXPECT_EQ(d->files->pattern, "*.htm");
        EXPECT_EQ(d->FileSoundFileName->count(), 3);
        d->Checkswf->click();
        EXPECT_EQ(d->files->pattern, "*.swf");
        d->Checkswf->click();
        EXPECT_EQ(d->files->pattern, "*.jpg;*.htm;*.swf");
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
        d->TextWidth1->setText("2");
        EXPECT_EQ(d->TextWidth1->text(), "4");
        d->TextHeight1->setText("30");
        d->TextSoundFileName->setText("S0");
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
    f->model.PageObjects[i].PicID = "message2";
    whenShown<Authoring::FormMsg>([](Authoring::FormMsg* d) {
        EXPECT_EQ(d->ButtonMyIcon.value(4)->Value(), 1);
        EXPECT_EQ(d->ButtonMyIcon.value(8)->Value(), 1);
        EXPECT_EQ(d->model.icons.chosen, 8);
        QTest::mouseDClick(d->ButtonMyIcon.value(9), Qt::LeftButton);
    });
    Authoring::EditPageObject(*f, i, 5, 5, 0);
    EXPECT_EQ(trimField(f->model.PageObjects[i].PicID), "Answer");
    EXPECT_EQ(trimField(f->model.PageObjects[i].PicDown), "AnswerDown");
}

} // namespace
