// The page window's shell: the in-memory index with its update index, the application buttons and
// typing that reaches text boxes while shortcuts are swallowed.
#include "FormMainFixture.h"

#include "content/PathManager.h"
#include "controls/Button.h"
#include "records/Bookmarks.h"
#include "records/windows/FormBookmark.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QTimer>
#include <QTreeWidget>

#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

// The packer builds a one-page archive, whose index and joined file are copied beside the book's
// own with a u added to the extension. Opening the window then has to merge that index into
// GlobalIndex, and the tabs of unit 3 are built from the merged list.
TEST_F(FormMainTest, UpdateIndexRecordsFollowTheBooksOwn)
{
    // An update archive in the program folder adds a page to unit 3.
    const QString stage = dir() + "update/";
    QDir().mkpath(stage);
    QFile page(stage + "T2U03A01.jpg");
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    page.write(picture("T2U03A01", QSize(300, 200)));
    // Closed here so that the buffered picture is on disk before the packer reads the folder.
    page.close();
    Packer::Options options;
    options.notice = [](const QString&) {};
    const QString out = dir() + "updateout/";
    QDir().mkpath(out);
    ASSERT_TRUE(Packer::JoinMedia(stage, {"T2U03A01.jpg"}, out, options).ok);
    // QFile::copy does not create folders, so the target folder must exist before the two copies
    // below.
    QDir().mkpath(dir() + "123.tzh/T2");
    pack();
    ASSERT_TRUE(QFile::copy(out + "Index.IDX", dir() + "123.tzh/T2/Index.idxu"));
    ASSERT_TRUE(QFile::copy(out + "Joined.DLX", dir() + "123.tzh/T2/joined.dlxu"));

    FormMain::showFormMain();
    FormMain* f = FormMain::instance();
    const QList<JoinedIndexRecord>& index = programState().GlobalIndex;
    // One record more than the book's own members: the single page of the update.
    ASSERT_EQ(index.size(), members.size() + 1);
    EXPECT_EQ(index.last().Name, "T2U03A01.jpg") << "after the book's own records";
    f->TextUnitNumber->setText("3");
    QTest::keyClick(f->TextUnitNumber, Qt::Key_Return);
    QStringList tabs;
    for (Button* b : std::as_const(f->CmdTab))
        tabs << b->Caption();
    EXPECT_EQ(tabs, (QStringList{"Lesson", "Activities"}));
}

// The handler is called directly with a button index. Index 4 answers through the shown list,
// index 2 through messages, and index 5 opens a window through a service hook.
TEST_F(FormMainTest, ApplicationButtonsReachTheirWindowsOrSayTheyAreNotThere)
{
    FormMain* f = open();
    f->ButtonControl_Click(4);
    // value(0) gives an empty string when nothing was shown, so a missing message fails the check
    // instead of reading past the end of the list.
    EXPECT_EQ(shown.value(0), "It's not active in this version!");
    f->ButtonControl_Click(2);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains("dictionary")) << messages[0].toStdString();
    // Starts as true so that the false expected below can only come from the hook having run.
    bool corvane = true;
    Services::hooks().showProgressCheck = [&](QWidget* owner, bool c) {
        EXPECT_EQ(owner, f);
        corvane = c;
    };
    f->ButtonControl_Click(5);
    EXPECT_FALSE(corvane) << "edition 10 pack 2 has the other editions' charts";
}

// The same five objects go through the button twice, first with the question cancelled and then
// with it confirmed. The first round must leave both the objects and the answer file untouched,
// which also gives the second round a known starting state.
TEST_F(FormMainTest, ClearingTheLearnersObjectsAsksFirst)
{
    FormMain* f = open();
    PageObjectRecord own, box, check, content;
    own.FileType = PageFileVar;
    own.ObjectType = 2;
    box.FileType = PageFileCon;
    box.ObjectType = 18;
    box.Text = "typed";
    box.PicID = "<L1><Exercise1>";
    check.FileType = PageFileCon;
    check.ObjectType = 19;
    check.Solid = -1;
    check.PicID = "<L1><Exercise2>";
    content.FileType = PageFileCon;
    content.ObjectType = 2;
    // Copied once box is filled in, so the answer has the same PicID and text and differs in its
    // file type alone.
    PageObjectRecord answer = box;
    answer.FileType = PageFileCav;
    f->model.PageObjects = {own, box, check, content, answer};
    const QString answers = Module1::PathManager("T2UAAq01.Cav", false, 0);
    ASSERT_FALSE(answers.isEmpty());
    QDir().mkpath(QFileInfo(answers).absolutePath());
    {
        // The inner block destroys the file object, which closes it, so the stale text is on disk
        // before the button is clicked.
        QFile stale(answers);
        ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
        stale.write("stale answers");
    }
    // Reads the file afresh at each call. A file that can't be opened gives an empty array, which
    // also differs from the stale text.
    const auto answerBytes = [&] {
        QFile f(answers);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };

    Services::hooks().showMessageForm = [](const QString&, int16_t buttons, bool, int16_t, const QString&) -> int16_t {
        EXPECT_EQ(buttons, -3355);
        return 2; // Cancel
    };
    f->ButtonControl_Click(3);
    EXPECT_EQ(f->model.PageObjects[0].Lock, 0);
    EXPECT_EQ(answerBytes(), "stale answers");

    Services::hooks().showMessageForm = [](const QString&, int16_t, bool, int16_t, const QString&) -> int16_t { return 1; };
    f->ButtonControl_Click(3);
    // A removed object is marked with Lock -1 and stays in the list, so the indexes used below
    // still point at the same objects.
    EXPECT_EQ(f->model.PageObjects[0].Lock, -1) << "the learner's own object goes";
    EXPECT_EQ(f->model.PageObjects[3].Lock, 0) << "the book's objects stay";
    EXPECT_TRUE(f->model.PageObjects[1].Text.isEmpty());
    EXPECT_EQ(f->model.PageObjects[2].Solid, 0);
    EXPECT_NE(answerBytes(), "stale answers") << "the old answer file is deleted (the save writes the emptied answers)";
    const QByteArray saved = answerBytes();
    // The check above would also pass with no file there; the exact size shows that a new one was
    // written. It also keeps the slice below inside the data, since 18 + 1020 = 1038 is less than
    // 1244.
    ASSERT_EQ(saved.size(), 1244);
    EXPECT_EQ(saved.mid(18, 1020), QByteArray(1020, ' ')) << "an emptied answer is blanks, as any assigned text";
}

TEST_F(FormMainTest, SwallowedKeysStillTypeIntoTextBoxes)
{
    FormMain* f = open();
    f->TextUnitNumber->show();
    f->TextUnitNumber->setFocus();
    // Emptied first, so that the typed digit is the whole text and not an addition to a number
    // already there.
    f->TextUnitNumber->clear();
    QTest::keyClicks(f->TextUnitNumber, "2");
    EXPECT_EQ(f->TextUnitNumber->text(), "2");
    QTest::keyClick(f->TextUnitNumber, Qt::Key_Return);
    EXPECT_EQ(key(), "T2U02L01");
    // Sent to the window itself, not to the text box. The window is gone afterwards, so f must not
    // be used from here on.
    QTest::keyClick(f, Qt::Key_F4, Qt::AltModifier);
    EXPECT_EQ(startScreenShown, 1) << "Alt + F4 leaves the book";
    EXPECT_EQ(FormMain::instance(), nullptr);
}

TEST_F(FormMainTest, PagePreviewShowsUnderThePointerAndGoesWithThePage)
{
    FormMain* f = open();
    f->ButtonUnitnavigator[2]->Click(); // T2U01L01 (900 x 700) and T2U01L02 (600 x 400)
    // The index counts from 0, so 1 is the second page button, the one for T2U01L02.
    f->CmdPageNumber_MouseMove(1);
    EXPECT_TRUE(f->PictureFarsi->isVisible());
    EXPECT_EQ(f->PictureFarsi->size(), QSize(340, 200)) << "half the page area's width, the picture's proportions";
    // PreviewPageIndex holds the index of the page previewed, and goes back to -1 when there is
    // none.
    EXPECT_EQ(f->PreviewPageIndex, 1);
    f->CmdPageNumber[1]->Click();
    EXPECT_FALSE(f->PictureFarsi->isVisible()) << "a new page takes the preview away";
    EXPECT_EQ(f->PreviewPageIndex, -1);

    Lock::SaveOptionValue("PagePrevPrecent", "60");
    f->CmdPageNumber_MouseMove(0);
    EXPECT_FALSE(f->PictureFarsi->isVisible()) << "an unknown size gives a preview of no size";
    Lock::SaveOptionFlag("OptionPagePreview", true); // stored inverted: True switches previews off
    // Called again after the option is stored, so that the open window takes up the new setting
    // before the next hover.
    f->SetPictureFarsi();
    f->CmdPageNumber_MouseMove(0);
    EXPECT_EQ(f->PreviewPageIndex, -1);
}

TEST_F(FormMainTest, BookmarkIconNamesThePageShown)
{
    // Both names are set before the window opens, because the icon's visibility is checked
    // straight after opening.
    programState().BookmarkFileName = "CorvaneAll.tag";
    programState().VisitDatesFileName = "CorvaneAllDates.tag";
    FormMain* f = open();
    ASSERT_TRUE(f->ImageBookMark->isVisible()) << "shown wherever the edition keeps bookmarks";
    EXPECT_LT(f->ImageBookMark->x(), f->ImageBookMarkEdit->x());
    const QString key = programState().CurrentPageKey;
    int named = 0;
    QTimer answer;
    answer.setInterval(10);
    // The click on the icon does not return until the name window is answered, so the answer comes
    // from a timer that looks for that window every 10 ms while it is open.
    QObject::connect(&answer, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* input = qobject_cast<FormInputText*>(w); input && input->isVisible()) {
                // Stopped before the window is answered, so one start gives one answer. The timer
                // has to be started again before the next click.
                answer.stop();
                ++named;
                // The count picks the name: 1 on the first click gives "First look", 2 on the
                // second gives "Second look".
                input->TextName->setText(named == 1 ? "First look" : "Second look");
                input->CmdOk_Click();
            }
    });
    answer.start();
    QTest::mouseClick(f->ImageBookMark, Qt::LeftButton);
    EXPECT_EQ(Module1::GetBookmarkName(key).trimmed(), "First look");
    answer.start();
    QTest::mouseClick(f->ImageBookMark, Qt::LeftButton);
    EXPECT_EQ(named, 2);
    EXPECT_EQ(Module1::GetBookmarkName(key).trimmed(), "Second look") << "the page's bookmark is renamed";
    EXPECT_EQ(QFileInfo(Module1::PathManager("CorvaneAll.tag", false, 0)).size(), 87);
    int lists = 0;
    Services::hooks().showFormBookmark = [&](QWidget*) { ++lists; };
    f->ImageBookMarkEdit->show();
    QTest::mouseClick(f->ImageBookMarkEdit, Qt::LeftButton);
    EXPECT_EQ(lists, 1) << "one click, one bookmark list";
}

// The bookmark icon names the page shown: after every page change, by a page button or by key,
// and after the bookmark list closes, whatever it did to the page's bookmark (Esc alone, a
// bookmark added for the page, the page's bookmark deleted).
TEST_F(FormMainTest, BookmarkIconFollowsThePageShownAndTheBookmarkList)
{
    ProgramState& s = programState();
    s.BookmarkFileName = "CorvaneAll.tag";
    s.VisitDatesFileName = "CorvaneAllDates.tag";
    // Two pictures told apart by their colour, where the page window looks for its icons.
    const auto icon = [&](const QString& name, const QColor& colour) {
        const QString path = dir() + "Res/gif/" + name;
        QDir().mkpath(QFileInfo(path).absolutePath());
        QImage image(45, 33, QImage::Format_RGB32);
        image.fill(colour);
        // PNG data under a .gif name still loads, because Qt can recognise an image by its
        // content. An ASSERT in this lambda leaves the lambda, not the test.
        ASSERT_TRUE(image.save(path, "PNG"));
        // The name has to resolve to the file just written; otherwise the window would load some
        // other picture and the colour test would mean nothing.
        ASSERT_EQ(Module1::PathManager(name, false, 0), path);
    };
    icon("Bookmark_add.gif", Qt::green);
    icon("bookmark_favorites.gif", Qt::red);
    FormMain* f = open();
    ASSERT_TRUE(f->ImageBookMark->isVisible());
    const auto shows = [&] {
        // The test pictures are one flat colour, so a single pixel tells them apart. An empty
        // pixmap has no valid colour there and falls through to "none".
        const QColor c = f->ImageBookMark->pixmap().toImage().pixelColor(2, 2);
        return c == QColor(Qt::red) ? QString("marked") : c == QColor(Qt::green) ? QString("add") : QString("none");
    };
    QDir().mkpath(dir() + "Res/default");
    // Saved before the first page change, so from the start one page has a bookmark and the other
    // has none.
    ASSERT_FALSE(Module1::SaveBookmark("T2U01L02", "Second page", 0));

    f->SetCurrentUnitLessonPartAndPage("T2U01L01", 0, 0, true);
    ASSERT_EQ(key(), "T2U01L01");
    EXPECT_EQ(shows(), "add");
    f->CmdPageNumber_Click(1);
    ASSERT_EQ(key(), "T2U01L02");
    EXPECT_EQ(shows(), "marked") << "a page button to the bookmarked page";
    f->CmdPageNumber_Click(0);
    EXPECT_EQ(shows(), "add") << "a page button to a page without one";
    // The key is given with its file extension here, and must lead to the same page as the bare
    // key.
    f->SetCurrentUnitLessonPartAndPage("T2U01L02.jpg", 0, 0, true);
    EXPECT_EQ(shows(), "marked") << "opened by its bookmark's key";

    // The bookmark list, each time closed with Esc.
    std::function<void(FormBookmark*)> act;
    // Runs the real list window. The zero timer fires once exec() has started its event loop,
    // performs the case's action and then presses Esc, which lets exec() return.
    Services::hooks().showFormBookmark = [&](QWidget* owner) {
        FormBookmark list(owner);
        QTimer::singleShot(0, &list, [&] {
            act(&list);
            QTest::keyClick(&list, Qt::Key_Escape);
        });
        list.exec();
    };
    // The order of the cases matters, since bookmarks carry over from one to the next. The two Esc
    // cases need the starting state, which the adding and deleting cases then change.
    const struct {
        const char* what;
        const char* page;
        std::function<void(FormBookmark*)> act;
        const char* expected;
    } cases[] = {
        {"Esc on a page without a bookmark", "T2U01L01", [](FormBookmark*) {}, "add"},
        {"Esc on the bookmarked page", "T2U01L02", [](FormBookmark*) {}, "marked"},
        {"a bookmark added for the page shown", "T2U01L01",
         [](FormBookmark* list) {
             // Queued before Command1_Click, because that call opens the name window and waits in
             // it; the queued step runs inside that wait and fills in the name.
             QTimer::singleShot(0, list, [] {
                 for (QWidget* w : QApplication::topLevelWidgets())
                     if (auto* input = qobject_cast<FormInputText*>(w); input && input->isVisible()) {
                         input->TextName->setText("First page");
                         input->CmdOk_Click();
                     }
             });
             list->Command1_Click();
         },
         "marked"},
        {"the page's bookmark deleted", "T2U01L02",
         [](FormBookmark* list) {
             for (int i = 0; i < list->ListView1->topLevelItemCount(); ++i)
                 if (QTreeWidgetItem* row = list->ListView1->topLevelItem(i); row->text(0) == "Second page") {
                     // The row is made current before the click on its column 9, which is what
                     // deletes the bookmark.
                     list->ListView1->setCurrentItem(row);
                     list->ListView1_ColumnClick(row, 9);
                     // Leaves at once, since the row may be gone after the click, and so skips the
                     // failure reported below the loop.
                     return;
                 }
             ADD_FAILURE() << "no row of the page's bookmark";
         },
         "add"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        f->SetCurrentUnitLessonPartAndPage(c.page, 0, 0, true);
        // Cleared, so that only a refresh once the list has closed shows a picture.
        f->ImageBookMark->setPixmap(QPixmap());
        // Set before the click, because the hook reads act when the list opens.
        act = c.act;
        f->ImageBookMarkEdit->show();
        QTest::mouseClick(f->ImageBookMarkEdit, Qt::LeftButton);
        EXPECT_EQ(shows(), c.expected);
    }
    // Confirms from the stored bookmarks that the last two cases really added and deleted, apart
    // from what the icon shows.
    EXPECT_EQ(Module1::GetBookmarkName("T2U01L01").trimmed(), "First page");
    EXPECT_TRUE(Module1::GetBookmarkName("T2U01L02").trimmed().isEmpty());
}

// Follows one toggle through four places that must agree: the button's position, helpOn(), the
// stored option and the effect timer. A third click leaves help off, and a new window must then
// start in that state.
TEST_F(FormMainTest, CorvaneShowHelpToggleSwitchesHoverHelpOffAndOnAgain)
{
    programState().PackNumber = 6; // a Corvane pack of edition 10
    Lock::SaveOptionFlag("ShowHelp", false); // hover help on
    FormMain* f = open();
    ASSERT_NE(f, nullptr);
    Button* toggle = f->ButtonShowHelp[0];
    ASSERT_TRUE(toggle->isVisible());
    EXPECT_EQ(toggle->ButtonStyle(), 1) << "one toggle button";
    EXPECT_TRUE(toggle->isbuttondown());
    EXPECT_TRUE(f->helpOn());

    if (toggle->size().isEmpty()) // no skin library here: a picture to press on
        toggle->setPicture(QPixmap(40, 20));
    // Taken after a picture may have been set, since that can change the button's size.
    const QPoint centre = toggle->rect().center();
    QTest::mouseClick(toggle, Qt::LeftButton, Qt::NoModifier, centre);
    EXPECT_FALSE(toggle->isbuttondown());
    EXPECT_FALSE(f->helpOn()) << "the toggle switches hover help off";
    EXPECT_TRUE(Lock::GetOptionFlag("ShowHelp")) << "stored inverted: True is off";
    EXPECT_FALSE(f->TimerEffectbutons->isActive());

    QTest::mouseClick(toggle, Qt::LeftButton, Qt::NoModifier, centre);
    EXPECT_TRUE(toggle->isbuttondown());
    EXPECT_TRUE(f->helpOn()) << "and on again";
    EXPECT_FALSE(Lock::GetOptionFlag("ShowHelp"));
    EXPECT_TRUE(f->TimerEffectbutons->isActive());

    // The next start shows the stored state.
    QTest::mouseClick(toggle, Qt::LeftButton, Qt::NoModifier, centre);
    // The old window is deleted so that open() builds a new one from the stored option. The old f
    // is invalid until it is assigned again.
    delete FormMain::instance();
    f = open();
    ASSERT_NE(f, nullptr);
    EXPECT_FALSE(f->ButtonShowHelp[0]->isbuttondown());
    EXPECT_FALSE(f->helpOn());
}

TEST_F(FormMainTest, TheWordBoxLooksUpATypedWordOnEnterAndAnEarlierOnePickedFromItsList)
{
    FormMain* f = open();
    QStringList lookedUp;
    Services::hooks().showFullDictionary = [&] {
        // A failed ASSERT leaves the hook before the word is recorded, so the list compared below
        // would come out short as well.
        ASSERT_TRUE(programState().DicLookupPending);
        lookedUp << programState().DicLookupWord;
    };
    // The keys go where the display sends them: to the focus widget of the active window, which
    // is not the box's line edit.
    f->activateWindow();
    // Key focus needs an active window, so the test waits for it before asking which widget has
    // the focus.
    ASSERT_TRUE(QTest::qWaitForWindowActive(f));
    f->TextwordSearch->lineEdit()->setFocus();
    QWidget* focused = QApplication::focusWidget();
    ASSERT_NE(focused, nullptr);
    const auto typeAndEnter = [&](const char* word, Qt::Key enter, Qt::KeyboardModifiers keypad) {
        // Selects the previous word so that typing replaces it; otherwise "meet" would be added to
        // "hello".
        f->TextwordSearch->lineEdit()->selectAll();
        QTest::keyClicks(focused, word);
        QTest::keyClick(focused, enter, keypad);
    };
    typeAndEnter("hello", Qt::Key_Return, Qt::NoModifier);
    // The keypad's Enter is a different key code from Return and carries the keypad modifier, so
    // it is tried separately.
    typeAndEnter("meet", Qt::Key_Enter, Qt::KeypadModifier);
    typeAndEnter("hello", Qt::Key_Return, Qt::NoModifier); // a word the list holds already: once, and not added again
    EXPECT_EQ(lookedUp, (QStringList{"hello", "meet", "hello"})) << lookedUp.join('|').toStdString();
    // Three lookups but two different words, so two entries.
    ASSERT_EQ(f->TextwordSearch->count(), 2);

    // The learner opens the list and picks "meet": the dictionary opens on it.
    f->TextwordSearch->showPopup();
    QAbstractItemView* list = f->TextwordSearch->view();
    // The click needs the popup on screen with its rows laid out, as its position is computed from
    // the row's rectangle.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(list->window()));
    const QModelIndex meet = list->model()->index(f->TextwordSearch->findText("meet"), 0);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(meet).center());
    // Exactly one lookup is added by the pick; a second signal handled for the same click would
    // show as a fifth word.
    EXPECT_EQ(lookedUp, (QStringList{"hello", "meet", "hello", "meet"})) << lookedUp.join('|').toStdString();
    EXPECT_EQ(f->TextwordSearch->currentText(), "meet");
}
