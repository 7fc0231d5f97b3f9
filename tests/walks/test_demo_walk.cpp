// The demo as a learner meets it: the installed folder, an empty home, the start quenda-demo makes
// (what scripts/run opens). The first screen leads to a Work Book page where an answer is typed
// and checked; About and Help show pages of text, not a title alone; the combined pack's bookmarks.
#include "LauncherWalk.h"

#include "content/PathManager.h"
#include "controls/Button.h"
#include "controls/PictureScrollBar.h"
#include "core/ProgramState.h"
#include "core/Startup.h"
#include "page/FormMain.h"
#include "page/PageObjectRecord.h"
#include "page/PagePointer.h"
#include "records/Bookmarks.h"
#include "records/windows/FormBookmark.h"
#include "shell/FormAbout.h"
#include "shell/FormHelp.h"
#include "shell/FormSelectBook.h"
#include "shell/SkinPictures.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

namespace {

const QString kTutorialQuestion = QStringLiteral("Do you want to watch the Tutorial Help?");

std::string told(const QStringList& said)
{
    return said.isEmpty() ? std::string("(nothing)") : said.join(QStringLiteral(" | ")).toStdString();
}

/// What the walk met that a learner should not: anything but the pack's own questions (who is
/// learning, whether to watch the tutorial).
QStringList unexpected(const QStringList& said)
{
    QStringList out;
    for (const QString& s : said)
        if (s != u"[window FormUser]" && s != kTutorialQuestion)
            out << s;
    return out;
}

/// Lines of text on a picture: runs of rows, each between 6 and 40 pixels tall, that hold pixels
/// far from the picture's background (its top-left colour).
int textLines(const QImage& image)
{
    const QRgb bg = image.pixel(0, 0);
    auto far = [bg](QRgb c) {
        return std::abs(qRed(c) - qRed(bg)) + std::abs(qGreen(c) - qGreen(bg)) + std::abs(qBlue(c) - qBlue(bg)) > 200;
    };
    int lines = 0, run = 0;
    for (int y = 0; y <= image.height(); ++y) {
        bool ink = false;
        for (int x = 0; y < image.height() && x < image.width() && !ink; ++x)
            ink = far(image.pixel(x, y));
        if (ink) {
            ++run;
        } else {
            if (run >= 6 && run <= 40)
                ++lines;
            run = 0;
        }
    }
    return lines;
}

Button* buttonWithTip(FormSelectBook* start, const QString& tip)
{
    for (Button* b : std::as_const(start->ButtonPush))
        if (b && b->isVisible() && b->toolTip() == tip)
            return b;
    return nullptr;
}

Button* tab(FormMain* f, const QString& caption)
{
    for (Button* b : std::as_const(f->CmdTab))
        if (b->Caption() == caption)
            return b;
    return nullptr;
}

class DemoWalk : public LauncherWalk {
protected:
    /// Part One pressed on the start screen, the next unit chosen and the page's tab of that caption
    /// pressed: the page window, shown and drawn (null and a failure noted when any step fails).
    FormMain* openUnitTab(FormSelectBook* start, const QString& caption)
    {
        Button* partOne = buttonWithTip(start, QStringLiteral("Part One"));
        EXPECT_NE(partOne, nullptr);
        if (!partOne)
            return nullptr;
        click(partOne);
        QTest::qWait(300);
        FormMain* page = FormMain::instance();
        EXPECT_NE(page, nullptr) << told(said());
        if (!page || !QTest::qWaitForWindowExposed(page)) {
            ADD_FAILURE() << "the page window is not drawn";
            return nullptr;
        }
        click(page->ButtonUnitnavigator[2]);
        Button* t = tab(page, caption);
        EXPECT_NE(t, nullptr) << caption.toStdString();
        if (!t)
            return nullptr;
        click(t);
        return page;
    }

    /// The object's centre on the visible page, the page scrolled to it.
    static QPoint onPage(FormMain* f, const PageObjectRecord& o)
    {
        const QPoint c((o.Left + o.Right) / 2, (o.Top + o.Bottom) / 2);
        f->VScroll1->setValue(std::clamp(c.y() - f->PictureMain->height() / 2, 0, std::max(0, f->VScroll1->Max())));
        f->HScroll1->setValue(std::clamp(c.x() - f->PictureMain->width() / 2, 0, std::max(0, f->HScroll1->Max())));
        return c - QPoint(f->HScroll1->Value(), f->VScroll1->Value());
    }
};

} // namespace

TEST_F(DemoWalk, FirstStartLeadsToAnExerciseThatIsTypedAndChecked)
{
    FormSelectBook* start = startDemo();
    ASSERT_NE(start, nullptr) << told(said());
    EXPECT_EQ(programState().PackNumber, 6);
    EXPECT_TRUE(programState().AnswerCheckEnabled);
    EXPECT_TRUE(unexpected(said()).isEmpty()) << told(said());
    shot(start, QStringLiteral("demo_start"));

    FormMain* page = openUnitTab(start, QStringLiteral("Work Book"));
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(programState().CurrentPageKey, "T0U01W01");
    ASSERT_FALSE(page->model.PageObjects.isEmpty());
    ASSERT_TRUE(page->CheckCorrectAnswer->isVisible()) << "the page has a key to check against";
    const int boxes = int(page->model.PageObjects.size());

    // A press on the first box, the answer typed, Enter; then Check Answers.
    click(page->PictureMain, onPage(page, page->model.PageObjects[0]));
    ASSERT_TRUE(page->TextBoxActive) << "the box takes typing";
    QTest::keyClicks(page->TextBox, QStringLiteral("name"));
    QTest::keyClick(page->TextBox, Qt::Key_Return);
    EXPECT_FALSE(page->TextBoxActive);
    EXPECT_EQ(page->model.PageObjects[0].Text.trimmed(), QStringLiteral("name"));
    click(page->CheckCorrectAnswer);
    EXPECT_TRUE(page->CheckCorrectAnswer->isbuttondown()) << "the answers are shown checked";
    EXPECT_GT(page->model.PageObjects.size(), boxes) << "the key's marks over the learner's answers";
    shot(page, QStringLiteral("demo_answer_checked"));

    EXPECT_TRUE(unexpected(said()).isEmpty()) << told(said());
}

TEST_F(DemoWalk, AnAnswerTypedAndLeftByTheBackButtonIsInItsPagesAnswerFile)
{
    FormSelectBook* start = startDemo();
    ASSERT_NE(start, nullptr) << told(said());
    FormMain* page = openUnitTab(start, QStringLiteral("Work Book"));
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(programState().CurrentPageKey, "T0U01W01");
    const QString answers = Module1::PathManager(QStringLiteral("T0U01W01.Cav"), false, 0);

    // The second box typed into, no Enter; then the window's Back button.
    click(page->PictureMain, onPage(page, page->model.PageObjects[1]));
    ASSERT_TRUE(page->TextBoxActive);
    QTest::keyClicks(page->TextBox, QStringLiteral("from"));
    ASSERT_TRUE(page->ButtonNavigate.contains(2) && page->ButtonNavigate[2]->isVisible());
    click(page->ButtonNavigate[2]);
    EXPECT_NE(programState().CurrentPageKey, "T0U01W01") << "Back left the page";
    EXPECT_FALSE(page->TextBoxActive);

    QFile file(answers);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << answers.toStdString();
    const QList<PageObjectRecord> saved = PageFile::decodeRecords(file.readAll());
    ASSERT_GT(saved.size(), 1);
    EXPECT_EQ(trimField(saved[1].Text), "from");
    EXPECT_TRUE(unexpected(said()).isEmpty()) << told(said());
}

TEST_F(DemoWalk, AboutAndHelpShowPagesOfText)
{
    FormSelectBook* start = startDemo();
    ASSERT_NE(start, nullptr) << told(said());
    clearSaid();

    Button* about = buttonWithTip(start, QStringLiteral("About Us"));
    ASSERT_NE(about, nullptr);
    keepModal.insert(QStringLiteral("FormAbout"));
    bool aboutSeen = false;
    const auto watch = whenModal<FormAbout>(start, [&](FormAbout* form) {
        aboutSeen = true;
        shot(form, QStringLiteral("demo_about"));
        EXPECT_GE(textLines(Shell::skinPicture(form, QStringLiteral("about_background")).toImage()), 8)
            << "what the demo is, in more than a title";
        form->close();
    });
    click(about);
    QTest::qWait(600);
    keepModal.remove(QStringLiteral("FormAbout"));
    EXPECT_TRUE(aboutSeen);

    // The pack's Help is its tutorial movie: a window, not a message that it cannot be played.
    Button* help = buttonWithTip(start, QStringLiteral("Help"));
    ASSERT_NE(help, nullptr);
    clearSaid();
    click(help);
    QTest::qWait(600);
    EXPECT_EQ(unexpected(said()), QStringList{QStringLiteral("[window Movies::FormHelpMovie]")}) << told(said());
    closeEdition();

    // The help page of the classic start (quenda itself, pack 2): the demo's help text.
    programState().LauncherStarted = false;
    Module1::Main();
    QTest::qWait(300);
    start = Shell::startScreen();
    ASSERT_TRUE(start && start->isVisible()) << told(said());
    help = buttonWithTip(start, QStringLiteral("Help"));
    ASSERT_NE(help, nullptr);
    keepModal.insert(QStringLiteral("FormHelp"));
    bool helpSeen = false;
    const auto helpWatch = whenModal<FormHelp>(start, [&](FormHelp* form) {
        helpSeen = true;
        shot(form, QStringLiteral("demo_help"));
        // The classic pack takes no typed answers: its help has no exercise section.
        EXPECT_GE(textLines(form->PictureTemp->pixmap().toImage()), 30)
            << "the demo, its start screen, the page window, the dictionary and the keys";
        form->close();
    });
    clearSaid();
    click(help);
    QTest::qWait(600);
    keepModal.remove(QStringLiteral("FormHelp"));
    EXPECT_TRUE(helpSeen);
    EXPECT_TRUE(said().isEmpty()) << told(said());
}

// The combined pack keeps bookmarks: the page window's bookmark icon names the page shown, the icon
// turns to the marked picture, the list icon opens the list that holds it, and a double click on
// the entry opens the marked page again (a visit record of 25 bytes noted) under the list.
TEST_F(DemoWalk, BookmarkAPageAndOpenItFromTheList)
{
    FormSelectBook* start = startCombinedPack();
    ASSERT_NE(start, nullptr) << told(said());
    FormMain* page = openIntroPart(start, 1);
    ASSERT_NE(page, nullptr) << told(said());

    ASSERT_TRUE(page->ImageBookMark->isVisible());
    ASSERT_TRUE(page->ImageBookMarkEdit->isVisible()) << "the list is reachable";
    const QImage unmarked = page->ImageBookMark->pixmap().toImage();
    ASSERT_FALSE(unmarked.isNull()) << "the icon has its picture";
    EXPECT_FALSE(page->ImageBookMarkEdit->pixmap().isNull());
    const QString marked = programState().CurrentPageKey;

    // The name window: a name typed, OK.
    keepModal.insert(QStringLiteral("FormInputText"));
    bool named = false;
    const auto watch = whenModal<FormInputText>(page, [&](FormInputText* input) {
        shot(input, QStringLiteral("demo_bookmark_name"));
        click(input->TextName);
        QTest::keyClicks(input->TextName, QStringLiteral("First dialogue"));
        click(input->CmdOk);
        named = !input->isVisible();
    });
    click(page->ImageBookMark);
    QTest::qWait(600);
    keepModal.remove(QStringLiteral("FormInputText"));
    ASSERT_TRUE(named);
    EXPECT_EQ(Module1::GetBookmarkName(marked).trimmed(), QStringLiteral("First dialogue"));
    EXPECT_NE(page->ImageBookMark->pixmap().toImage(), unmarked) << "the marked picture";

    // Elsewhere in the book, the list holds the bookmark; a double click on it opens the marked
    // page, and the list stays open over the page window until Cancel.
    click(page->ButtonUnitnavigator[2]);
    ASSERT_NE(programState().CurrentPageKey, marked);
    const qint64 visitsBefore = QFileInfo(Module1::PathManager(programState().VisitDatesFileName, false, 0)).size();
    keepModal.insert(QStringLiteral("FormBookmark"));
    int listed = -1;
    QString listedName, reopened;
    bool listOverPage = false, listOpenAfter = false, closed = false;
    const auto listWatch = whenModal<FormBookmark>(page, [&](FormBookmark* list) {
        listed = list->ListView1->topLevelItemCount();
        shot(list, QStringLiteral("demo_bookmark_list"));
        if (listed > 0) {
            QTreeWidgetItem* item = list->ListView1->topLevelItem(0);
            listedName = item->text(0).trimmed();
            const QPoint spot(list->ListView1->columnViewportPosition(0) + 20,
                              list->ListView1->visualItemRect(item).center().y());
            // Through the window, as the display delivers a person's double click: press,
            // release, press (the double click), release.
            QTest::mouseMove(list->ListView1->viewport(), spot);
            QTest::mouseDClick(list->windowHandle(), Qt::LeftButton, {},
                               list->ListView1->viewport()->mapTo(list, spot));
            QTest::qWait(300);
            reopened = programState().CurrentPageKey;
            listOpenAfter = list->isVisible() && QApplication::activeModalWidget() == list;
            // What the screen shows at the list's caption strip: the strip's yellow, not the page.
            if (QScreen* screen = list->screen()) {
                const QPoint at = list->mapToGlobal(QPoint(4, 4)) - screen->geometry().topLeft();
                const QColor c = screen->grabWindow(0).toImage().pixelColor(at * screen->devicePixelRatio());
                listOverPage = c.red() > 200 && c.green() > 200 && c.blue() < 80;
            }
            if (FormMain* shown = FormMain::instance())
                shot(shown, QStringLiteral("demo_bookmark_reopened"));
        }
        click(list->CmdCancel);
        closed = !list->isVisible();
        if (!closed)
            list->reject();
    });
    click(page->ImageBookMarkEdit);
    QTest::qWait(900);
    keepModal.remove(QStringLiteral("FormBookmark"));
    EXPECT_EQ(listed, 1);
    EXPECT_EQ(listedName, QStringLiteral("First dialogue"));
    EXPECT_EQ(reopened, marked) << "the double click opens the marked page";
    EXPECT_TRUE(listOpenAfter) << "the list stays open";
    if (QGuiApplication::platformName() == u"xcb")
        EXPECT_TRUE(listOverPage) << "the list is seen over the page window";
    EXPECT_TRUE(closed) << "Cancel closes the list";
    page = FormMain::instance();
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->isVisible());
    EXPECT_EQ(programState().CurrentPageKey, marked);
    EXPECT_NE(page->ImageBookMark->pixmap().toImage(), unmarked) << "the page shows its bookmark";
    EXPECT_EQ(QFileInfo(Module1::PathManager(programState().VisitDatesFileName, false, 0)).size(),
              visitsBefore + 25) << "the visit is noted";
    EXPECT_TRUE(unexpected(said()).isEmpty()) << told(said());
}

// The learner's text note ("T" of the tool row) on the demo's Lesson page: a press on a place where
// the page shows nothing opens the note's text window, never the refusal meant for a press on an
// object.
TEST_F(DemoWalk, TheTextNoteGoesOnAnEmptyPlaceOfTheLessonPage)
{
    FormSelectBook* start = startDemo();
    ASSERT_NE(start, nullptr) << told(said());
    FormMain* page = openUnitTab(start, QStringLiteral("Lesson"));
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(programState().CurrentPageKey, "T0U01L01");
    shot(page, QStringLiteral("demo_lesson_page"));

    // Blank paper on the dialogue's rows, right of the printed lines: a 24-pixel square of the page
    // as drawn that holds nothing but the paper's colour.
    const QImage drawn = page->buffer.PictureTemp;
    const QRgb paper = drawn.pixel(40, drawn.height() - 40);
    auto blank = [&](QPoint c) {
        for (int y = c.y() - 12; y <= c.y() + 12; ++y)
            for (int x = c.x() - 12; x <= c.x() + 12; ++x) {
                const QRgb p = drawn.pixel(x, y);
                if (std::abs(qRed(p) - qRed(paper)) + std::abs(qGreen(p) - qGreen(paper)) + std::abs(qBlue(p) - qBlue(paper)) > 30)
                    return false;
            }
        return true;
    };
    QList<QPoint> empty;
    for (int row = 0; row < 3; ++row) // the first three lines of the dialogue, printed from (30, 110)
        for (int x = page->PictureMain->width() - 40; x > 300 && empty.size() == row; x -= 20)
            if (const QPoint c(x, 125 + 40 * row); blank(c))
                empty << c;
    ASSERT_EQ(empty.size(), 3) << "the dialogue leaves paper blank right of its lines";
    Button* note = page->ButtonTools.value(0);
    ASSERT_NE(note, nullptr);
    for (const QPoint& at : empty) {
        clearSaid();
        click(note);
        click(page->PictureMain, at);
        QTest::qWait(200);
        EXPECT_TRUE(said().contains(QStringLiteral("[window Authoring::FormText]"))) << told(said()) << " at " << at.x() << "," << at.y();
        for (const QString& s : said())
            EXPECT_FALSE(s.contains(QStringLiteral("on another one")) || s.contains(QStringLiteral("insert on Objects")))
                << s.toStdString();
    }
}
