// An author's edits on the installed demo in design mode (Book 2, unit 1, its activities page): a
// stored shape tip and a stored script line's End lengthened, Enter typed in a text box's answer;
// after the program is started again the page holds what was typed.
#include "LauncherWalk.h"

#include "authoring/EditorDialogs.h"
#include "authoring/FormAuthoring.h"
#include "authoring/FormSoundScript.h"
#include "controls/Button.h"
#include "controls/PictureScrollBar.h"
#include "core/ProgramState.h"
#include "page/FormMain.h"
#include "shell/FormSelectBook.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

namespace {

/// Runs act on the modal window of type D once it is up; seen tells it was.
template <typename D>
[[nodiscard]] LauncherWalk::ModalWatch whenUp(std::function<void(D*)> act, bool* seen)
{
    return LauncherWalk::whenModal<D>(qApp, [act, seen](D* d) {
        *seen = true;
        act(d);
    });
}

void typeAtStart(QLineEdit* e, const char* text)
{
    e->setFocus();
    e->home(false);
    QTest::keyClicks(e, text);
}

int find(const QList<PageObjectRecord>& objects, const std::function<bool(const PageObjectRecord&)>& is)
{
    for (int i = 0; i < objects.size(); ++i)
        if (is(objects[i]))
            return i;
    return -1;
}

bool isTip(const PageObjectRecord& o) { return o.ObjectType == OTshapeTip && o.FileType == PageFileCon; }
bool isFirstLine(const PageObjectRecord& o)
{
    return o.ObjectType == OTSoundHyperlink && o.Associate == 14 && trimField(o.Text).endsWith("//First line");
}
bool isAnswerBox(const PageObjectRecord& o) { return o.ObjectType == OTTextbox && trimField(o.Text).startsWith("go/went"); }

} // namespace

class DesignEditWalk : public LauncherWalk {
protected:
    /// Book 2's activities page of unit 1 in design mode, its files writable.
    FormMain* openActivities()
    {
        FormSelectBook* start = pressEdition(10);
        if (!start)
            return nullptr;
        if (!start->ButtonPush.contains(2))
            return nullptr;
        click(start->ButtonPush[2]);
        QTest::qWait(300);
        FormMain* page = FormMain::instance();
        if (!page)
            return nullptr;
        page->SetCurrentUnitLessonPartAndPage("T2U01A01", 0, 0, true);
        QTest::qWait(100);
        if (page->CheckReadonly->isChecked())
            click(page->CheckReadonly);
        return page;
    }
};

TEST_F(DesignEditWalk, StoredFieldsLengthenedAndEnterInAnAnswerSurviveARestart)
{
    keepModal = {"Authoring::FormShapeTip", "Authoring::FormSoundScript", "Authoring::FormText",
                 "Authoring::FormTextBox"};
    startDesignOfPackTwo();
    if (HasFatalFailure())
        return;
    FormMain* page = openActivities();
    ASSERT_NE(page, nullptr) << said().join(u'\n').toStdString();
    ASSERT_EQ(programState().CurrentPageKey, "T2U01A01");
    QList<PageObjectRecord>& objects = page->model.PageObjects;

    // The stored shape tip: a word typed before it.
    const int tip = find(objects, isTip);
    ASSERT_GE(tip, 0);
    const QString tipText = trimField(objects[tip].Text);
    bool seen = false;
    const auto tipWatch = whenUp<Authoring::FormShapeTip>([](Authoring::FormShapeTip* d) {
        typeAtStart(d->TextTip, "New ");
        click(d->MyButtons.value(2));
    }, &seen);
    Authoring::EditPageObject(*page, tip, 5, 5, 0);
    EXPECT_TRUE(seen);

    // The stored script line: "1" typed before its End of 1200.
    const int line = find(objects, isFirstLine);
    ASSERT_GE(line, 0);
    ASSERT_EQ(trimField(objects[line].PicMove), "1200");
    seen = false;
    const auto lineWatch = whenUp<Authoring::FormSoundScript>([](Authoring::FormSoundScript* d) {
        typeAtStart(d->TextEndPos, "1");
        click(d->CmdOK);
    }, &seen);
    Authoring::EditPageObject(*page, line, 5, 5, 0);
    EXPECT_TRUE(seen);

    // A new text box from the toolbox, then its answer edited: Enter starts a new line, Shift+Enter
    // is Ok.
    Authoring::DesignTools* tools = Authoring::designTools();
    ASSERT_NE(tools, nullptr);
    // The toolbox stands beside the page on this screen, hiding none of it.
    ASSERT_TRUE(tools->Picture1->isVisible());
    const QRect toolbox(tools->Picture1->mapToGlobal(QPoint(0, 0)), tools->Picture1->size());
    const QRect pageArea(page->PictureMain->mapToGlobal(QPoint(0, 0)), page->PictureMain->size());
    EXPECT_FALSE(toolbox.intersects(pageArea)) << "toolbox " << toolbox.x() << "," << toolbox.y() << " page "
                                               << pageArea.x() << "," << pageArea.y();
    // Where the README tells the author to look for it: to the right of the page.
    QFile readme(QStringLiteral(QUENDA_SOURCE_DIR "/README.md"));
    ASSERT_TRUE(readme.open(QIODevice::ReadOnly));
    const QString readmeText = QString::fromUtf8(readme.readAll()).simplified();
    EXPECT_TRUE(readmeText.contains(QStringLiteral("The toolbox to the right of the page ")))
        << "the README names another place for the toolbox";
    EXPECT_GT(toolbox.left(), pageArea.right()) << "toolbox " << toolbox.x() << " page " << pageArea.right();
    QTest::qWait(300); // the display maps the toolbox's window
    if (QScreen* screen = page->screen())
        screen->grabWindow(0).save(QStringLiteral(QUENDA_BINARY_DIR "/screens/design_walk_toolbox.png"));
    click(tools->CmdObject[18]);
    seen = false;
    const auto textWatch = whenUp<Authoring::FormText>([](Authoring::FormText* d) {
        QTest::keyClicks(d->Text1, "go/went");
        QTest::keyClick(d->Text1, Qt::Key_Return, Qt::ShiftModifier);
    }, &seen);
    page->PictureMain_MouseDown(Page::LeftButton, 0, 40, 40);
    page->PictureMain_MouseUp(Page::LeftButton, 0, 40, 40);
    EXPECT_TRUE(seen);
    const int box = find(objects, isAnswerBox);
    ASSERT_GE(box, 0) << said().join(u'\n').toStdString();
    seen = false;
    const auto boxWatch = whenUp<Authoring::FormTextBox>([](Authoring::FormTextBox* d) {
        d->Text1->moveCursor(QTextCursor::End);
        QTest::keyClick(d->Text1, Qt::Key_Return);
        EXPECT_TRUE(d->isVisible()) << "Enter converts nothing and closes nothing";
        QTest::keyClicks(d->Text1, "gone");
        QTest::keyClick(d->Text1, Qt::Key_Return, Qt::ShiftModifier);
    }, &seen);
    Authoring::EditPageObject(*page, box, 5, 5, 0);
    EXPECT_TRUE(seen);
    closeEdition();

    // The program started again finds the page as the author left it.
    page = openActivities();
    ASSERT_NE(page, nullptr) << said().join(u'\n').toStdString();
    const QList<PageObjectRecord>& again = page->model.PageObjects;
    const int tip2 = find(again, isTip);
    ASSERT_GE(tip2, 0);
    EXPECT_EQ(trimField(again[tip2].Text), "New " + tipText);
    const int line2 = find(again, isFirstLine);
    ASSERT_GE(line2, 0);
    EXPECT_EQ(trimField(again[line2].PicMove), "11200");
    const int box2 = find(again, isAnswerBox);
    ASSERT_GE(box2, 0);
    EXPECT_EQ(again[box2].ObjectType, OTTextbox) << "still a text box";
    QString key = trimField(again[box2].Text);
    key.remove(u'\r');
    EXPECT_EQ(key, "go/went\ngone//") << "the answers, and the empty second box after \"//\"";
    shot(page, QStringLiteral("design_walk_after_restart"));
    closeEdition();
}

TEST_F(DesignEditWalk, TheAuthorsButtonColumnStandsBesideThePage)
{
    startDesignOfPackTwo();
    if (HasFatalFailure())
        return;
    FormMain* page = openActivities();
    ASSERT_NE(page, nullptr) << said().join(u'\n').toStdString();
    // Prev, Next, Check answer, Save, Props and Del Cav hide none of the page's left edge (its key
    // and title), on a screen with room beside the page window's picture.
    const QRect pageArea = page->PictureMain->geometry();
    for (QPushButton* b : {page->CmdPrev, page->CmdNext, page->Command2, page->CmdSave, page->CmdControlProps,
                           page->CmdDelCavFile}) {
        EXPECT_TRUE(b->isVisible()) << b->text().toStdString();
        EXPECT_FALSE(b->geometry().intersects(pageArea)) << b->text().toStdString();
        EXPECT_TRUE(page->rect().contains(b->geometry())) << b->text().toStdString();
    }
    shot(page, QStringLiteral("design_walk_button_column"));
    closeEdition();
}

namespace {

/// The bytes of the page's author files (".Con", ".Can") in the design folder, by file name.
QMap<QString, QByteArray> authorFiles(const QString& folder, const QString& key)
{
    QMap<QString, QByteArray> files;
    for (const char* ext : {".Con", ".Can"}) {
        QFile f(folder + key + QString::fromLatin1(ext));
        if (f.open(QIODevice::ReadOnly))
            files.insert(f.fileName().section(u'/', -1), f.readAll());
    }
    return files;
}

/// A point of the visible page that no object covers; (-1, -1) when there is none.
QPoint emptySpot(FormMain* page)
{
    const Page::PageView view = page->pageView();
    for (int y = 5; y < page->PictureMain->height() - 5; y += 7)
        for (int x = 5; x < page->PictureMain->width() - 5; x += 7) {
            const QPoint r = view.recordPoint(x, y);
            if (!page->CheckPointInObjects(r.x(), r.y()))
                return QPoint(x, y);
        }
    return QPoint(-1, -1);
}

} // namespace

// Every page of the demo's four books opened in design mode (its files writable), clicked with the
// left and the right button on empty space and saved with "Save", keeps its author files as the
// demo installed them, byte for byte: an untouched page is written as it was, or not at all.
TEST_F(DesignEditWalk, ClicksAndSaveOnAnUntouchedPageKeepItsAuthorFiles)
{
    startDesignOfPackTwo();
    if (HasFatalFailure())
        return;
    const QString folder = programFolder() + "Res/UNI/";
    int pages = 0;
    for (int book = 0; book < 4; ++book) {
        SCOPED_TRACE(book);
        FormSelectBook* start = pressEdition(10);
        ASSERT_NE(start, nullptr) << said().join(u'\n').toStdString();
        ASSERT_TRUE(start->ButtonPush.contains(book));
        click(start->ButtonPush[book]);
        QTest::qWait(300);
        FormMain* page = FormMain::instance();
        ASSERT_NE(page, nullptr) << said().join(u'\n').toStdString();
        const QString code = programState().BookCode;
        QStringList keys;
        for (const QString& name : QDir(folder).entryList({code + "*.Con", code + "*.Can"}, QDir::Files))
            if (const QString key = name.section(u'.', 0, 0); !keys.contains(key))
                keys << key;
        ASSERT_FALSE(keys.isEmpty()) << code.toStdString();
        for (const QString& key : keys) {
            SCOPED_TRACE(key.toStdString());
            const QMap<QString, QByteArray> before = authorFiles(folder, key);
            page->SetCurrentUnitLessonPartAndPage(key, 0, 0, true);
            QTest::qWait(30);
            if (programState().CurrentPageKey != key)
                continue; // a key that names no page of the book's parts
            ++pages;
            if (page->CheckReadonly->isChecked())
                click(page->CheckReadonly);
            const QPoint spot = emptySpot(page);
            ASSERT_GE(spot.x(), 0);
            QTest::mouseClick(page->PictureMain, Qt::LeftButton, {}, spot);
            QTest::mouseClick(page->PictureMain, Qt::RightButton, {}, spot);
            EXPECT_EQ(authorFiles(folder, key), before) << "after the clicks";
            click(page->CmdSave);
            EXPECT_EQ(authorFiles(folder, key), before) << "after Save";
        }
        closeEdition();
    }
    // (Design mode reads the pictures of book 2's first units only: the other pages show without
    // their picture and say so, which is not what this walk is about.)
    EXPECT_GE(pages, 20);
}

// Two objects marked with the middle button move together from the properties window that a
// right click on one of them opens, and the page stores them so.
TEST_F(DesignEditWalk, AMiddleClickedPairMovesTogetherFromThePropertiesWindow)
{
    startDesignOfPackTwo();
    if (HasFatalFailure())
        return;
    FormMain* page = openActivities();
    ASSERT_NE(page, nullptr) << said().join(u'\n').toStdString();
    QList<PageObjectRecord>& objects = page->model.PageObjects;
    const auto icon = [&](int type) {
        return find(objects, [type](const PageObjectRecord& o) {
            return o.ObjectType == type && o.FileType == PageFileCon && o.Top == 510;
        });
    };
    const int sound = icon(OTSound), movie = icon(OTMovie);
    ASSERT_GE(sound, 0);
    ASSERT_GE(movie, 0);
    page->VScroll1->setValue(page->VScroll1->Max()); // the icons stand at the page's foot
    QTest::qWait(30);
    // (The icons reach below the page picture: the middle of what shows of them.)
    const auto centre = [&](int i) {
        return page->pageView().visibleRect(objects[i]).intersected(page->PictureMain->rect()).center();
    };
    ASSERT_FALSE(page->pageView().visibleRect(objects[sound]).intersected(page->PictureMain->rect()).isEmpty());
    QTest::mouseClick(page->PictureMain, Qt::MiddleButton, {}, centre(sound));
    QTest::mouseClick(page->PictureMain, Qt::MiddleButton, {}, centre(movie));
    QTest::mouseClick(page->PictureMain, Qt::RightButton, {}, centre(sound));
    QTest::qWait(100);
    Authoring::FormProperties* p = Authoring::FormProperties::instance();
    ASSERT_NE(p, nullptr) << "a right click on a marked object opens the properties window";
    ASSERT_TRUE(p->isVisible());
    shot(p, QStringLiteral("design_walk_properties_on_selection"));
    p->TabButton1_TabClick(1);
    p->TextBoxTop->selectAll();
    QTest::keyClicks(p->TextBoxTop, "560");
    click(p->CmdChangeProp[1]); // "Top"
    EXPECT_EQ(objects[sound].Top, 560);
    EXPECT_EQ(objects[movie].Top, 560);
    click(page->CmdSave);
    closeEdition();

    page = openActivities();
    ASSERT_NE(page, nullptr) << said().join(u'\n').toStdString();
    int stored = 0;
    for (const PageObjectRecord& o : page->model.PageObjects)
        stored += (o.ObjectType == OTSound || o.ObjectType == OTMovie) && o.FileType == PageFileCon && o.Top == 560;
    EXPECT_EQ(stored, 2);
    closeEdition();
}
