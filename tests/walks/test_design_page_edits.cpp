// An author's edits on the installed demo in design mode (Book 2, unit 1, its activities page): a
// stored shape tip and a stored script line's End lengthened, Enter typed in a text box's answer;
// after the program is started again the page holds what was typed.
#include "LauncherWalk.h"

#include "authoring/EditorDialogs.h"
#include "authoring/FormAuthoring.h"
#include "authoring/FormSoundScript.h"
#include "controls/Button.h"
#include "core/ProgramState.h"
#include "page/FormMain.h"
#include "shell/FormSelectBook.h"

#include <QApplication>
#include <QCheckBox>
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
    startLauncher();
    choosePack(1010, 2);
    chooseRunFromHardFirst(10);
    if (HasFatalFailure())
        return;
    setDesign(10, true);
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
    startLauncher();
    choosePack(1010, 2);
    chooseRunFromHardFirst(10);
    if (HasFatalFailure())
        return;
    setDesign(10, true);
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
