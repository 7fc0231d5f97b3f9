// The demo's design copy of book 2 in the real page window: the toolbox, the tool bar, the keys,
// the properties window, the record grid and Save, as an author and a learner use them.
#include "DesignPageFixture.h"
#include "MessageBoxKeys.h"
#include "TestEnv.h"

#include "authoring/FormAuthoring.h"
#include "content/PathManager.h"
#include "controls/Button.h"
#include "controls/PictureScrollBar.h"
#include "controls/TabButton.h"
#include "core/FormShowMsg.h"
#include "core/Options.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "core/windows/MessageForm.h"
#include "page/FormMain.h"
#include "page/PageModel.h"
#include "page/PageServices.h"
#include "platform/PeResources.h"

#include <QCheckBox>
#include <QLabel>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QApplication>
#include <QMessageBox>

#include <array>
#include <sys/stat.h>
#include <tuple>

namespace {

class DesignDemoTest : public DesignPageFixture {
protected:
    void SetUp() override
    {
        QuendaTest::SetUp();
        if (!demoEditionBuilt(QStringLiteral("Res/UNI/T2U01A01.Con")))
            GTEST_SKIP() << "the demo edition is not built";
        openDemoBook();
    }

    void TearDown() override
    {
        closeDemoBook();
        QuendaTest::TearDown();
    }
};

QPoint centre(const PageObjectRecord& o)
{
    return QPoint((o.Left + o.Right) / 2, (o.Top + o.Bottom) / 2);
}

TEST_F(DesignDemoTest, ToolboxPlacesEveryTypeIntoItsFile)
{
    FormMain* f = open(true, "T2U01A01");
    ASSERT_NE(f, nullptr);
    Authoring::DesignTools* tools = Authoring::designTools();
    ASSERT_NE(tools, nullptr);
    EXPECT_TRUE(tools->Picture1->isVisible());
    EXPECT_TRUE(f->CheckReadonly->isVisible());
    EXPECT_TRUE(f->CheckInfo->isVisible());
    f->CheckReadonly->setChecked(false);
    f->CheckInfo->setChecked(true);
    EXPECT_TRUE(f->buffer.surface.CheckInfo) << "the page drawing shows the design labels";
    QDir().mkpath(QUENDA_BINARY_DIR "/screens");
    f->grab().save(QUENDA_BINARY_DIR "/screens/design_toolbox.png");

    // Text boxes and check boxes come from their dialogs.
    Authoring::registerEditorDialog("FormText", [](PageObjectRecord& ex, const QString& tag, int) {
        EXPECT_EQ(tag, "New");
        ex.Text = "answer";
    });
    Authoring::registerEditorDialog("FormCheckBox", [](PageObjectRecord& ex, const QString&, int) {
        ex.Text = "5";
        ex.Picmask = "2";
        ex.PicMove = "16";
        ex.PersonajID = 4;
    });

    struct Case {
        int index;
        int type;
        bool drawn;
        uint8_t file;
        int16_t associate;
    };
    const Case cases[] = {
        {7, OTHyperlink, true, PageFileCon, 0},   {13, OTSoundHyperlink, true, PageFileCon, 14},
        {15, OTSoundHyperlink, true, PageFileCon, -1}, {21, OTshapeTip, true, PageFileCon, 0},
        {0, OTSound, false, PageFileCon, 0},      {11, OTMovie, false, PageFileCon, 0},
        {12, OTMessage, false, PageFileCon, 0},   {14, OTRolePlay, false, PageFileCon, 0},
        {16, OTHyperlinkIcon, false, PageFileCon, 0}, {20, OTMessageText, false, PageFileCon, 0},
        {17, OTSelectMode, true, PageFileVar, 0}, {18, OTTextbox, false, PageFileVar, 0},
        {19, OTCheckBox, false, PageFileVar, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        tools->CmdObject[c.index]->click();
        ASSERT_TRUE(f->InsertMode);
        EXPECT_EQ(f->InsertObjectType, c.type);
        const QPoint p = freePoint(f);
        ASSERT_GE(p.x(), 0);
        const int before = int(f->model.PageObjects.size());
        f->PictureMain_MouseDown(Page::LeftButton, 0, p.x(), p.y());
        if (c.drawn)
            f->PictureMain_MouseMove(Page::LeftButton, 0, p.x() + 60, p.y() + 40);
        f->PictureMain_MouseUp(Page::LeftButton, 0, p.x() + 60, p.y() + 40);
        EXPECT_FALSE(f->InsertMode);
        ASSERT_GT(f->model.PageObjects.size(), before);
        const PageObjectRecord o = f->model.PageObjects[before];
        EXPECT_EQ(o.ObjectType, c.type);
        EXPECT_EQ(o.FileType, c.file);
        const QPoint at = f->pageView().recordPoint(p.x(), p.y());
        EXPECT_EQ(QPoint(o.Left, o.Top), at);
        if (c.drawn && c.type != OTSoundHyperlink)
            EXPECT_EQ(QPoint(o.Right, o.Bottom), at + QPoint(60, 40));
        if (c.type == OTSoundHyperlink)
            EXPECT_EQ(o.Associate, c.associate);
        // It is in its page file.
        bool stored = false;
        for (const PageObjectRecord& r : fileOf(f, c.file))
            stored = stored || (r.ObjectType == c.type && r.Left == o.Left && r.Top == o.Top);
        EXPECT_TRUE(stored);
    }
    // The check boxes came as a column of two.
    const PageObjectRecord last = f->model.PageObjects.last();
    const PageObjectRecord previous = f->model.PageObjects[f->model.PageObjects.size() - 2];
    EXPECT_EQ(last.Top, previous.Top + 16 + 4);
    EXPECT_EQ(trimField(last.Text), "5");

    // With "Check answer" down the Select box goes into the answer key.
    f->CheckCorrectAnswer->setValue(1);
    f->CheckCorrectAnswer_Click();
    if (f->model.GetActiveFileType() == PageFileCan) {
        tools->CmdObject[17]->click();
        const QPoint p = freePoint(f);
        f->PictureMain_MouseDown(Page::LeftButton, 0, p.x(), p.y());
        f->PictureMain_MouseMove(Page::LeftButton, 0, p.x() + 30, p.y() + 30);
        f->PictureMain_MouseUp(Page::LeftButton, 0, p.x() + 30, p.y() + 30);
        EXPECT_EQ(f->model.PageObjects.last().FileType, PageFileCan);
        f->DisableCorrectanswer();
    }
    f->grab().save(QUENDA_BINARY_DIR "/screens/design_placed.png");

    // A protected page asks first and arms nothing, except Select and deselect.
    f->CheckReadonly->setChecked(true);
    answer = false;
    tools->CmdObject[0]->click();
    EXPECT_FALSE(f->InsertMode);
    ASSERT_EQ(questions.size(), 1);
    EXPECT_TRUE(questions[0].startsWith("this page is Readonly"));
    tools->CmdObject[17]->click();
    EXPECT_TRUE(f->InsertMode);
    f->InsertMode = false;

    // The learner's tools ask the same question but arm whatever the answer.
    for (const bool yes : {false, true}) {
        SCOPED_TRACE(yes);
        f->CheckReadonly->setChecked(true);
        answer = yes;
        questions.clear();
        f->ButtonTools[3]->Click();
        EXPECT_EQ(questions.size(), 1);
        EXPECT_TRUE(f->InsertMode);
        EXPECT_EQ(f->InsertObjectType, otshape);
        EXPECT_EQ(f->CheckReadonly->isChecked(), !yes);
        f->InsertMode = false;
    }
}

TEST_F(DesignDemoTest, AnOverlongCheckBoxColumnIsCutWithANotice)
{
    FormMain* f = open(true, "T2U01A01");
    ASSERT_NE(f, nullptr);
    f->CheckReadonly->setChecked(false);
    QString questions = "2";
    Authoring::registerEditorDialog("FormCheckBox", [&questions](PageObjectRecord& ex, const QString&, int) {
        ex.Picmask = questions;
        ex.PicMove = "4";
        ex.PersonajID = 0;
    });
    for (const auto& [asked, placed, told] : {std::tuple{"2", 2, false}, {"500", 500, false}, {"600", 500, true}}) {
        SCOPED_TRACE(asked);
        questions = asked;
        messages.clear();
        const int before = int(f->model.PageObjects.size());
        Authoring::designTools()->CmdObject[19]->click();
        const QPoint p = freePoint(f);
        ASSERT_GE(p.x(), 0);
        f->PictureMain_MouseDown(Page::LeftButton, 0, p.x(), p.y());
        f->PictureMain_MouseUp(Page::LeftButton, 0, p.x(), p.y());
        EXPECT_EQ(f->model.PageObjects.size() - before, placed);
        EXPECT_EQ(messages.size(), told ? 1 : 0);
        if (told)
            EXPECT_EQ(messages.value(0), "A column holds at most 500 check boxes; 500 were placed instead of 600.");
    }
}

TEST_F(DesignDemoTest, KeysAndModifiedClicksDuplicateAndHandlesResize)
{
    FormMain* f = open(true, "T2U01A01");
    ASSERT_NE(f, nullptr);
    f->CheckReadonly->setChecked(false);
    QList<PageObjectRecord>& objects = f->model.PageObjects;
    ASSERT_GE(objects.size(), 2);
    // The design copy ends with its script lines; duplicate the last one.
    const PageObjectRecord last = objects.last();
    int n = int(objects.size());
    QTest::keyClick(f, Qt::Key_F8);
    ASSERT_EQ(objects.size(), n + 1);
    EXPECT_EQ(objects.last().Top, last.Bottom + 2);
    QTest::keyClick(f, Qt::Key_F9);
    ASSERT_EQ(objects.size(), n + 2);
    EXPECT_EQ(objects.last().Left, objects[n].Right + 1);
    QTest::keyClick(f, Qt::Key_F10);
    ASSERT_EQ(objects.size(), n + 3);
    EXPECT_EQ(objects.last().Right, objects[n + 1].Left);
    const QPoint p = freePoint(f);
    f->PictureMain_MouseDown(Page::LeftButton, 3, p.x(), p.y());
    f->PictureMain_MouseUp(Page::LeftButton, 3, p.x(), p.y());
    ASSERT_EQ(objects.size(), n + 4);
    EXPECT_EQ(QPoint(objects.last().Left, objects.last().Top), f->pageView().recordPoint(p.x(), p.y()));
    n = int(objects.size());

    // A box's corner resizes it; a drag of its left edge past its right turns into a right-edge drag.
    Authoring::designTools()->CmdObject[17]->click();
    const QPoint q = freePoint(f);
    f->PictureMain_MouseDown(Page::LeftButton, 0, q.x(), q.y());
    f->PictureMain_MouseMove(Page::LeftButton, 0, q.x() + 50, q.y() + 40);
    f->PictureMain_MouseUp(Page::LeftButton, 0, q.x() + 50, q.y() + 40);
    const int box = n;
    const PageObjectRecord b = objects[box];
    const Page::PageView view = f->pageView();
    const QRect onScreen = view.visibleRect(b);
    f->PictureMain_MouseMove(0, 0, onScreen.left(), onScreen.center().y());
    ASSERT_EQ(f->ResizeDirection, Page::ResizeLeft);
    f->PictureMain_MouseDown(Page::LeftButton, 0, onScreen.left(), onScreen.center().y());
    f->PictureMain_MouseMove(Page::LeftButton, 0, onScreen.right() + 20, onScreen.center().y());
    EXPECT_EQ(f->ResizeDirection, Page::ResizeRight);
    f->PictureMain_MouseUp(Page::LeftButton, 0, onScreen.right() + 20, onScreen.center().y());
    EXPECT_EQ(objects[box].Left, b.Right);
    EXPECT_EQ(objects[box].Right, view.recordPoint(onScreen.right() + 20, 0).x());

    // Shift+Ctrl on an object copies it below; Ctrl+Alt removes it, and the properties window
    // opened on a later object follows it.
    const int copied = int(objects.size()) - 1;
    const PageObjectRecord original = objects[copied];
    QPoint at = f->pageView().visibleRect(original).center();
    f->PictureMain_MouseDown(Page::LeftButton, 3, at.x(), at.y());
    f->PictureMain_MouseUp(Page::LeftButton, 3, at.x(), at.y());
    ASSERT_EQ(objects.size(), copied + 2);
    EXPECT_EQ(objects.last().Top, original.Bottom + 2);
    objects.last().Selected = 1;
    f->CurrentObjectIndex = copied + 1;
    Authoring::EditPageObject(*f, copied + 1, 0, 0, 0);
    ASSERT_NE(Authoring::FormProperties::instance(), nullptr);
    at = f->pageView().visibleRect(objects[copied]).center();
    f->PictureMain_MouseDown(Page::LeftButton, 6, at.x(), at.y());
    f->PictureMain_MouseUp(Page::LeftButton, 6, at.x(), at.y());
    ASSERT_EQ(objects.size(), copied + 1);
    ASSERT_NE(Authoring::FormProperties::instance(), nullptr);
    EXPECT_EQ(Authoring::FormProperties::instance()->Tag, QString::number(copied));
    Authoring::FormProperties::unload();

    // A Ctrl-drag of the Select box takes what lies strictly inside it along.
    int inside = -1, select = -1;
    for (int i = 0; i < objects.size(); ++i)
        if (objects[i].ObjectType == OTSelectMode && objects[i].Left == 500)
            select = i;
    ASSERT_GE(select, 0);
    for (int i = 0; i < objects.size(); ++i)
        if (i != select && objects[i].ObjectType == OTText && objects[i].Left == 520)
            inside = i;
    ASSERT_GE(inside, 0);
    const PageObjectRecord text = objects[inside];
    const PageObjectRecord sel = objects[select];
    const QRect selRect = f->pageView().visibleRect(sel);
    const QPoint grip(selRect.right() - 5, selRect.bottom() - 5);
    f->PictureMain_MouseMove(0, 2, grip.x(), grip.y());
    f->PictureMain_MouseDown(Page::LeftButton, 2, grip.x(), grip.y());
    f->PictureMain_MouseMove(Page::LeftButton, 2, grip.x() - 10, grip.y() + 6);
    f->PictureMain_MouseUp(Page::LeftButton, 2, grip.x() - 10, grip.y() + 6);
    EXPECT_EQ(objects[select].Left, sel.Left - 10);
    EXPECT_EQ(QPoint(objects[inside].Left, objects[inside].Top), QPoint(text.Left - 10, text.Top + 6));
}

TEST_F(DesignDemoTest, ARightClickOnAnotherMarkedObjectKeepsTheOpenPropertiesWindowAsTyped)
{
    FormMain* f = open(true, "T2U01A01");
    ASSERT_NE(f, nullptr);
    QList<PageObjectRecord>& objects = f->model.PageObjects;
    QList<int> texts;
    for (int i = 0; i < objects.size(); ++i)
        if (objects[i].ObjectType == OTText && objects[i].Left == 520)
            texts << i;
    ASSERT_EQ(texts.size(), 2);
    for (int i : texts) {
        const QPoint c = centre(objects[i]) - QPoint(f->HScroll1->Value(), f->VScroll1->Value());
        f->PictureMain_MouseDown(Page::MiddleButton, 0, c.x(), c.y());
        f->PictureMain_MouseUp(Page::MiddleButton, 0, c.x(), c.y());
    }
    f->CurrentObjectIndex = texts[0];
    ASSERT_EQ(Authoring::EditPageObject(*f, texts[0], 5, 5, 0), 1);
    Authoring::FormProperties* p = Authoring::FormProperties::instance();
    ASSERT_NE(p, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(p));
    const WId window = p->winId();
    // The author types a value and, before applying it, right-clicks the other marked text.
    p->TextBoxLeft->setText("77");
    p->TextBoxPicID->setText("typed");
    int hidden = 0;
    struct HideWatch : QObject {
        int& n;
        explicit HideWatch(int& count) : n(count) {}
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::Hide)
                ++n;
            return false;
        }
    } watch(hidden);
    p->installEventFilter(&watch);
    f->CurrentObjectIndex = texts[1];
    ASSERT_EQ(Authoring::EditPageObject(*f, texts[1], 5, 5, 0), 1);
    QTest::qWait(50);
    p->removeEventFilter(&watch);
    ASSERT_EQ(Authoring::FormProperties::instance(), p);
    EXPECT_TRUE(p->isVisible());
    EXPECT_EQ(hidden, 0) << "the window stayed up";
    EXPECT_EQ(p->winId(), window) << "the same window";
    EXPECT_EQ(p->TextBoxLeft->text(), "77") << "what was typed stays";
    EXPECT_EQ(p->TextBoxPicID->text(), "typed");
    EXPECT_EQ(p->Tag, QString::number(texts[1])) << "the window is now on the object clicked";
    EXPECT_NE(objects[texts[0]].Left, 77) << "nothing applied";
    Authoring::FormProperties::unload();
}

TEST_F(DesignDemoTest, PropertiesWindowGridAndSave)
{
    FormMain* f = open(true, "T2U01A01");
    ASSERT_NE(f, nullptr);
    QList<PageObjectRecord>& objects = f->model.PageObjects;
    // Two texts selected with the middle button; "Left" moves both.
    QList<int> texts;
    for (int i = 0; i < objects.size(); ++i)
        if (objects[i].ObjectType == OTText && objects[i].Left == 520)
            texts << i;
    ASSERT_EQ(texts.size(), 2);
    for (int i : texts) {
        const QPoint c = centre(objects[i]) - QPoint(f->HScroll1->Value(), f->VScroll1->Value());
        f->PictureMain_MouseDown(Page::MiddleButton, 0, c.x(), c.y());
        f->PictureMain_MouseUp(Page::MiddleButton, 0, c.x(), c.y());
    }
    const int width = objects[texts[1]].Right - objects[texts[1]].Left;
    // (A right press there reaches the Select box first; the selection's road is the text's own.)
    f->CurrentObjectIndex = texts[0];
    EXPECT_EQ(Authoring::EditPageObject(*f, texts[0], 5, 5, 0), 1);
    Authoring::FormProperties* p = Authoring::FormProperties::instance();
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->isVisible());
    EXPECT_EQ(p->Tag, QString::number(texts[0]));
    p->TextBoxLeft->setText("120");
    p->CmdChangeProp[0]->click();
    EXPECT_EQ(objects[texts[0]].Left, 120);
    EXPECT_EQ(objects[texts[1]].Left, 120);
    EXPECT_EQ(objects[texts[1]].Right, 120 + width);
    // Ctrl+Right and Ctrl+Left move the marked pair a pixel and back.
    for (const auto& [key, left] : {std::pair{39, 121}, std::pair{37, 120}}) {
        int keyCode = key;
        f->Form_KeyDown(keyCode, Page::CtrlKey);
        EXPECT_EQ(objects[texts[0]].Left, left);
        EXPECT_EQ(objects[texts[1]].Left, left);
    }
    // A back colour of -1 shows black, and "Set Back Color" then applies black; the font picker
    // starts from Arial 12 when the object has no font, and a chosen name too long is refused.
    f->model.ExchangeObject.BackColor = -1;
    f->model.ExchangeObject.PageObjectFont.FontName = QString();
    p->RefreshBoxes();
    EXPECT_EQ(p->backColor, 0);
    p->CmdChangeProp[6]->click();
    EXPECT_EQ(objects[texts[1]].BackColor, 0);
    PageObjectFont seed;
    Authoring::ui().chooseFont = [&](PageObjectFont& font) {
        seed = font;
        font.FontName = QString(31, u'F');
        return true;
    };
    p->CmdChooseFont_Click();
    EXPECT_EQ(seed.FontName, "Arial");
    EXPECT_EQ(seed.FontSize, 12);
    const QString fontBefore = objects[texts[1]].PageObjectFont.FontName;
    p->CmdChangeProp[4]->click();
    EXPECT_EQ(objects[texts[1]].PageObjectFont.FontName, fontBefore);
    EXPECT_TRUE(messages.last().contains("30"));

    // A PicID longer than its field is refused, not cut.
    p->TabButton1_TabClick(4);
    p->TextBoxPicID->setText(QString(26, u'x'));
    p->CmdChangeProp[7]->click();
    EXPECT_NE(objects[texts[0]].PicID, QString(25, u'x'));
    EXPECT_TRUE(messages.last().contains("25"));
    p->grab().save(QUENDA_BINARY_DIR "/screens/design_properties.png");

    // Deleting an object before the window's one keeps the window on its object.
    objects[0].Lock = VbTrue;
    Authoring::ChangeProperties(*f, 17, 0, QString()); // a pass that compacts the page
    ASSERT_NE(Authoring::FormProperties::instance(), nullptr);
    EXPECT_EQ(Authoring::FormProperties::instance()->Tag, QString::number(texts[0] - 1));
    Authoring::FormProperties::instance()->CmdDelete_Click();
    EXPECT_EQ(Authoring::FormProperties::instance(), nullptr);
    int remaining = 0;
    for (const PageObjectRecord& o : objects)
        remaining += o.ObjectType == OTText && o.Left == 120 ? 1 : 0;
    EXPECT_EQ(remaining, 1) << "Delete removed its own object only";

    // "Props" shows every object in the grid.
    f->CmdControlProps->click();
    Authoring::FormControlProps* grid = Authoring::FormControlProps::instance();
    ASSERT_NE(grid, nullptr);
    EXPECT_TRUE(grid->isVisible());
    EXPECT_EQ(grid->MSFlexGrid1->rowCount(), objects.size() + 2);
    EXPECT_EQ(grid->MSFlexGrid1->item(0, 6)->text(), "bottom");
    grid->grab().save(QUENDA_BINARY_DIR "/screens/design_grid.png");

    // Shift + right click: the properties window on the object itself, modal; its Delete removes
    // that object only.
    int checkBox = -1;
    for (int i = 0; i < objects.size() && checkBox < 0; ++i)
        if (objects[i].ObjectType == OTCheckBox)
            checkBox = i;
    ASSERT_GE(checkBox, 0);
    const int count = int(objects.size());
    bool shown = false;
    QTimer::singleShot(0, [&] {
        auto* modal = qobject_cast<Authoring::FormProperties*>(QApplication::activeModalWidget());
        ASSERT_NE(modal, nullptr);
        shown = true;
        EXPECT_EQ(modal->TextBoxLeft->text(), QString::number(objects[checkBox].Left));
        modal->CmdDelete_Click();
    });
    EXPECT_EQ(Authoring::EditPageObject(*f, checkBox, 5, 5, Page::ShiftKey), 1) << "the press ends with it";
    EXPECT_TRUE(shown);
    EXPECT_EQ(objects.size(), count - 1);

    // Save leaves the author files read-only, the box ticked.
    f->CmdSave->click();
    EXPECT_TRUE(f->CheckReadonly->isChecked());
    EXPECT_TRUE(Page::isReadOnlyFile(f->model.pageFilePath(PageFileCon)));
    EXPECT_EQ(fileOf(f, PageFileCon).size(), objects.size() - [&] {
        int others = 0;
        for (const PageObjectRecord& o : objects)
            others += o.FileType != PageFileCon ? 1 : 0;
        return others;
    }());
    // Unticking clears the mark again.
    f->CheckReadonly->setChecked(false);
    EXPECT_FALSE(Page::isReadOnlyFile(f->model.pageFilePath(PageFileCon)));
}

TEST_F(DesignDemoTest, RecordGridDoubleClickKeepsUnsavedMovesOfAReadOnlyPage)
{
    FormMain* f = open(true, "T2U01A01");
    ASSERT_NE(f, nullptr);
    f->CmdSave->click();
    ASSERT_TRUE(f->CheckReadonly->isChecked());
    ASSERT_TRUE(Page::isReadOnlyFile(f->model.pageFilePath(PageFileCon)));
    const QList<PageObjectRecord> stored = fileOf(f, PageFileCon);
    QList<PageObjectRecord>& objects = f->model.PageObjects;
    int moved = -1;
    for (int i = 0; i < objects.size() && moved < 0; ++i)
        if (objects[i].FileType == PageFileCon && objects[i].Lock == 0)
            moved = i;
    ASSERT_GE(moved, 0);
    // The author moves an object and has not saved yet.
    const int left = objects[moved].Left + 37;
    objects[moved].Left = left;
    objects[moved].Right += 37;
    const int top = objects[moved].Top;

    f->CmdControlProps->click();
    Authoring::FormControlProps* grid = Authoring::FormControlProps::instance();
    ASSERT_NE(grid, nullptr);
    grid->MSFlexGrid1->setCurrentCell(moved + 1, 1);
    QTableWidgetItem* cell = grid->MSFlexGrid1->item(moved + 1, 1);
    ASSERT_NE(cell, nullptr);
    // What the grid sends on a double-click in that row.
    emit grid->MSFlexGrid1->cellDoubleClicked(moved + 1, 1);
    ASSERT_LT(moved, objects.size());
    EXPECT_EQ(objects[moved].Left, left) << "the unsaved move stays on the page";
    EXPECT_EQ(objects[moved].Top, top);
    EXPECT_EQ(fileOf(f, PageFileCon).size(), stored.size());
    bool onDisk = false;
    for (const PageObjectRecord& o : fileOf(f, PageFileCon))
        onDisk = onDisk || (o.Left == left && o.Top == top);
    EXPECT_FALSE(onDisk) << "a read-only page is not written";

    // Unticked, the double-click stores the page and reads back what it stored.
    f->CheckReadonly->setChecked(false);
    grid->MSFlexGrid1_DblClick();
    for (const PageObjectRecord& o : fileOf(f, PageFileCon))
        onDisk = onDisk || (o.Left == left && o.Top == top);
    EXPECT_TRUE(onDisk);
    bool inMemory = false;
    for (const PageObjectRecord& o : objects)
        inMemory = inMemory || (o.Left == left && o.Top == top);
    EXPECT_TRUE(inMemory);
}

TEST_F(DesignDemoTest, DesignChecksMarkAndMendThePage)
{
    FormMain* f = open(true, "T2U01A01");
    ASSERT_NE(f, nullptr);
    Authoring::DesignTools* tools = Authoring::designTools();
    QList<PageObjectRecord>& objects = f->model.PageObjects;
    int overlapping = -1;
    for (int i = 0; i < objects.size(); ++i)
        if (Page::isScriptLine(objects[i]) && objects[i].Text.contains("Overlaps"))
            overlapping = i;
    ASSERT_GE(overlapping, 0);
    f->VScroll1->setValue(f->VScroll1->Max()); // the lines are at the foot of the page
    const QImage before = f->buffer.PictureTemp.copy();
    tools->CmdCheckLinkedScripts->click();
    EXPECT_EQ(trimField(objects[overlapping].PicDown), "1201") << "starts after the line it overlapped";
    EXPECT_NE(f->buffer.PictureTemp, before) << "the labels are drawn";
    f->grab().save(QUENDA_BINARY_DIR "/screens/design_linked_scripts.png");
    tools->CmdCheckCheckBoxes->click();
    f->grab().save(QUENDA_BINARY_DIR "/screens/design_check_boxes.png");

    Authoring::ui().spellCheck = [](QList<Authoring::SpellItem>& items) {
        for (Authoring::SpellItem& item : items)
            if (item.text == "Say each word aloud") {
                item.text = "Say each word aloud twice";
                item.checked = true;
            }
    };
    tools->CmdSpell->click();
    bool corrected = false;
    for (const PageObjectRecord& o : objects)
        corrected = corrected || trimField(o.Text) == "Say each word aloud twice";
    EXPECT_TRUE(corrected);
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();

    // A page without objects says so.
    objects.clear();
    tools->CmdCheckLinkedScripts->click();
    tools->CmdObject[22]->click();
    f->CmdControlProps->click();
    ASSERT_EQ(messages.size(), 3);
    EXPECT_EQ(messages[0], Authoring::noObjectMessage());
    EXPECT_EQ(Authoring::FormControlProps::instance(), nullptr);
}

// A learner's new recording is a new file of hers: it gets 0666 less her umask, whatever the
// template's own mode, so a learner whose files are hers alone keeps her recordings to herself.
TEST_F(DesignDemoTest, ANewRecordingFollowsTheLearnersUmask)
{
    FormMain* f = open(false, "T2U01L01");
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(f->ButtonTools.contains(6));
    const struct {
        mode_t umask;
        mode_t mode;
    } cases[] = {{077, 0600}, {027, 0640}, {002, 0664}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.umask);
        const mode_t old = ::umask(c.umask);
        f->ButtonTools[6]->Click();
        const QPoint p = freePoint(f);
        ASSERT_GE(p.x(), 0);
        f->PictureMain_MouseDown(Page::LeftButton, 0, p.x(), p.y());
        f->PictureMain_MouseUp(Page::LeftButton, 0, p.x(), p.y());
        ::umask(old);
        const PageObjectRecord o = f->model.PageObjects.last();
        ASSERT_EQ(o.ObjectType, OTRecord);
        const QString recording = Module1::PathManager(trimField(o.Text) + ".wav", false, -1);
        struct stat st{};
        ASSERT_EQ(::stat(QFile::encodeName(recording).constData(), &st), 0) << recording.toStdString();
        EXPECT_EQ(st.st_mode & 0777, c.mode) << std::oct << (st.st_mode & 0777);
    }
}

TEST_F(DesignDemoTest, LearnerToolsRecordAndRightClicks)
{
    FormMain* f = open(false, "T2U01L01");
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(f->ButtonTools.contains(6));
    int dialogs = 0;
    for (const QString& name : {"FormSound", "FormText", "FormBoxNew", "FormSoundScript", "FormSoundHyperLink"})
        Authoring::registerEditorDialog(name, [&](PageObjectRecord&, const QString&, int) { ++dialogs; });

    struct Case {
        int tool;
        int type;
        bool drawn;
    };
    const Case cases[] = {{2, OTCheckMark, false}, {3, otshape, true}, {4, OTBox, true}, {5, otline, true},
                          {6, OTRecord, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tool);
        f->ButtonTools[c.tool]->Click();
        ASSERT_TRUE(f->InsertMode);
        const QPoint p = freePoint(f);
        ASSERT_GE(p.x(), 0);
        f->PictureMain_MouseDown(Page::LeftButton, 0, p.x(), p.y());
        if (c.drawn)
            f->PictureMain_MouseMove(Page::LeftButton, 0, p.x() + 60, p.y() + 40);
        f->PictureMain_MouseUp(Page::LeftButton, 0, p.x() + 60, p.y() + 40);
        const PageObjectRecord o = f->model.PageObjects.last();
        EXPECT_EQ(o.ObjectType, c.type);
        EXPECT_EQ(o.FileType, PageFileVar);
        if (c.type == otline)
            EXPECT_EQ(QPoint(o.Right, o.Bottom), f->pageView().recordPoint(p.x() + 60, p.y() + 40));
    }
    // The page's own "Rec" icon (the author's) names the page's first recording, which this learner
    // has not made: her recording takes the next name, so that the author's icon never plays her.
    int authors = -1;
    for (int i = 0; i < f->model.PageObjects.size() && authors < 0; ++i)
        if (f->model.PageObjects[i].ObjectType == OTRecord && f->model.PageObjects[i].FileType == PageFileCon)
            authors = i;
    ASSERT_GE(authors, 0) << "the demo's Lesson page has the author's recording";
    ASSERT_EQ(trimField(f->model.PageObjects[authors].Text), "T2U01L01R001");
    const QList<PageObjectRecord> var = fileOf(f, PageFileVar);
    ASSERT_EQ(var.size(), 5);
    EXPECT_EQ(trimField(var[4].Text), "T2U01L01R002");
    EXPECT_FALSE(QFileInfo::exists(Module1::PathManager("T2U01L01R001.wav", false, -1)));
    const QString recording = Module1::PathManager("T2U01L01R002.wav", false, -1);
    EXPECT_TRUE(QFileInfo::exists(recording));
    EXPECT_EQ(QFileInfo(recording).size(), QFileInfo(Module1::PathManager("STU0L0R000.WAV", true, -3)).size());
    // The next recording takes the next number.
    f->ButtonTools[6]->Click();
    const QPoint p = freePoint(f);
    f->PictureMain_MouseDown(Page::LeftButton, 0, p.x(), p.y());
    f->PictureMain_MouseUp(Page::LeftButton, 0, p.x(), p.y());
    EXPECT_EQ(trimField(f->model.PageObjects.last().Text), "T2U01L01R003");
    // The author's icon still has no sound in her folder, and says so in words.
    messages.clear();
    int16_t player = 0;
    f->ActivatePageObject(authors, 0, 0, 0, player);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains("T2U01L01R001 ")) << messages[0].toStdString();
    EXPECT_FALSE(messages[0].contains('/')) << messages[0].toStdString();
    f->grab().save(QUENDA_BINARY_DIR "/screens/learner_tools.png");

    // A spoken "Rectangle" draws a 100 x 100 box at once, on a free place near the middle.
    const int before = int(f->model.PageObjects.size());
    programState().VoiceCommandToolClick = true;
    f->ButtonTools[4]->Click();
    programState().VoiceCommandToolClick = false;
    ASSERT_EQ(f->model.PageObjects.size(), before + 1);
    const PageObjectRecord spoken = f->model.PageObjects.last();
    EXPECT_EQ(spoken.ObjectType, OTBox);
    EXPECT_EQ(QSize(spoken.Right - spoken.Left, spoken.Bottom - spoken.Top), QSize(100, 100));
    EXPECT_FALSE(f->InsertMode);
    EXPECT_EQ(fileOf(f, PageFileVar).size(), 7);

    // A right-click on an author's object opens no editor.
    int author = -1, line = -1;
    for (int i = 0; i < f->model.PageObjects.size(); ++i) {
        const PageObjectRecord& o = f->model.PageObjects[i];
        if (o.FileType == PageFileCon && o.ObjectType == OTText && author < 0)
            author = i;
        if (o.FileType == PageFileCon && Page::isScriptLine(o) && o.Text.contains("//") && line < 0)
            line = i;
    }
    ASSERT_GE(author, 0);
    ASSERT_GE(line, 0);
    EXPECT_EQ(Authoring::EditPageObject(*f, author, 5, 5, 0), 1);
    EXPECT_EQ(Authoring::EditPageObject(*f, line, 5, 5, 0), 1);
    EXPECT_EQ(dialogs, 0);

    // In a Corvane pack a right-click on a script line calls the sound-script menu.
    int menus = 0, compares = 0;
    Authoring::ui().soundScriptMenu = [&](int, QPoint) { ++menus; };
    Authoring::ui().compareVoice = [&](const QString&) { ++compares; };
    programState().PackNumber = 6;
    const QPoint lc = centre(f->model.PageObjects[line]) - QPoint(f->HScroll1->Value(), f->VScroll1->Value());
    f->PictureMain_MouseDown(Page::RightButton, 0, lc.x(), lc.y());
    f->PictureMain_MouseUp(Page::RightButton, 0, lc.x(), lc.y());
    EXPECT_EQ(menus + compares, 1);
    EXPECT_EQ(dialogs, 0);
    programState().PackNumber = 2;
}

} // namespace

namespace {

/// Answers the next question box with one key, as an author pressing it out of habit; records the
/// question. The box is closed with No when the key left it open.
class KeyAnswer {
public:
    explicit KeyAnswer(Qt::Key key)
    {
        m_poll.setInterval(20);
        QObject::connect(&m_poll, &QTimer::timeout, [this, key] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            m_poll.stop();
            asked << box->text();
            QTest::keyClick(box, key);
            if (box->isVisible()) {
                leftOpen = true;
                box->done(QMessageBox::No);
            }
        });
        m_poll.start();
    }
    QStringList asked;
    bool leftOpen = false;

private:
    QTimer m_poll;
};

} // namespace

// Every question of page authoring whose Yes deletes or changes objects, or lifts the page's
// protection, takes Enter and Esc as No: the page keeps every object as it was.
TEST_F(DesignDemoTest, EnterAndEscAnswerNoToEveryQuestionThatChangesThePage)
{
    Authoring::resetUi(); // the program's own question box, its answers noted
    Authoring::install();
    Authoring::ui().message = [this](const QString& text) { messages.append(text); };
    QList<bool> answers;
    Authoring::ui().askYesNo = [&answers, ask = Authoring::ui().askYesNo](const QString& text) {
        answers << ask(text);
        return answers.last();
    };
    FormMain* f = open(true, "T2U01A01");
    ASSERT_NE(f, nullptr);
    f->CheckReadonly->setChecked(false);
    QList<PageObjectRecord>& objects = f->model.PageObjects;
    int select = -1;
    for (int i = 0; i < objects.size(); ++i)
        if (objects[i].ObjectType == OTSelectMode && objects[i].Left == 500)
            select = i;
    ASSERT_GE(select, 0);
    // What the questions would change: an answer-key text ("Text2Box"), a stray 2-pixel box ("Del Extra
    // Controls"), the script lines, marked, for the shifts and the rotation.
    PageObjectRecord keyText = objects[select + 1];
    keyText.FileType = PageFileCan;
    keyText.Top += 200;
    keyText.Bottom += 200;
    objects << keyText;
    PageObjectRecord stray = keyText;
    stray.ObjectType = OTBox;
    stray.Right = stray.Left + 2;
    stray.Bottom = stray.Top + 2;
    objects << stray;
    for (PageObjectRecord& o : objects)
        if (o.ObjectType == OTSoundHyperlink && o.Associate == 14)
            o.Selected = 1;
    Authoring::DesignTools* tools = Authoring::designTools();
    ASSERT_NE(tools, nullptr);

    const auto properties = [f, select]() -> Authoring::FormProperties* {
        f->CurrentObjectIndex = select;
        Authoring::EditPageObject(*f, select, 5, 5, 0);
        Authoring::FormProperties* p = Authoring::FormProperties::instance();
        if (p) {
            p->TextShiftScript->setText("100");
            p->TextRotateDegree->setText("10");
            p->TextShiftScriptGoftari->setText("100");
        }
        return p;
    };
    const struct {
        const char* question;
        std::function<void()> ask;
    } cases[] = {
        {"Are you sure you want to delete all objects inside select area?",
         [&] {
             if (auto* p = properties())
                 p->CmdDeleteObjects_Click();
         }},
        {"Are you sure you want to change control type?", [&] { tools->CmdConvertTextToTextbox_Click(); }},
        {"Do you want to delete this extra control?", [&] { tools->CmdDelExtraControls_Click(); }},
        {"Are you sure you want to shift all sound scripts 100 milliseconds",
         [&] {
             if (auto* p = properties())
                 p->CmdChangeProp_Click(10);
         }},
        {"Are you sure you want to Rotate all sound scripts 10 degrees",
         [&] {
             if (auto* p = properties())
                 p->CmdChangeProp_Click(11);
         }},
        {"Are you sure you want to shift all sound scripts Goftari 100 milliseconds",
         [&] {
             if (auto* p = properties())
                 p->CmdChangeProp_Click(13);
         }},
        {"Are you sure you want to shift all sound scripts for mp3 different problem",
         [&] {
             if (auto* p = properties())
                 p->CmdChangeProp_Click(15);
         }},
        {"this page is Readonly, First remove read only check mark. do you want to remove it?",
         [&] {
             f->CheckReadonly->setChecked(true);
             tools->CmdObject[0]->click();
         }},
    };
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.question) + (key == Qt::Key_Return ? " / Enter" : " / Esc"));
            f->CheckReadonly->setChecked(false);
            f->InsertMode = false;
            const auto records = [&objects] {
                QList<QByteArray> out;
                for (PageObjectRecord o : objects) {
                    o.Selected = 0; // the marks are not what is compared here
                    out << PageFile::encodeRecord(o);
                }
                return out;
            };
            const QList<QByteArray> before = records();
            answers.clear();
            KeyAnswer answer(key);
            c.ask();
            ASSERT_EQ(answer.asked.size(), 1);
            EXPECT_TRUE(answer.asked[0].startsWith(QString::fromLatin1(c.question))) << answer.asked[0].toStdString();
            EXPECT_FALSE(answer.leftOpen) << "the key answered the question";
            EXPECT_EQ(answers, QList<bool>{false}) << "the key answered No";
            EXPECT_EQ(records(), before) << "No changes nothing";
            if (QString::fromLatin1(c.question).startsWith("this page is Readonly")) {
                EXPECT_TRUE(f->CheckReadonly->isChecked()) << "the page stays protected";
                EXPECT_FALSE(f->InsertMode);
            }
            Authoring::FormProperties::unload();
        }
    }
}

// Leaving a saved (read-only) page for another: the box shows the new page's own author files, and a
// file of that page changes its protection only as its own files say.
TEST_F(DesignDemoTest, APageVisitTakesTheReadOnlyBoxFromThatPagesOwnFiles)
{
    FormMain* f = open(true, "T2U01A01");
    ASSERT_NE(f, nullptr);
    const QString folder = programState().ProgramFolder + "Res/UNI/";
    const QString con = folder + "T2U01A02.Con", can = folder + "T2U01A02.Can";
    const auto protect = [](const QString& path, bool readOnly) {
        QFileDevice::Permissions p = QFile::permissions(path);
        p = readOnly ? p & ~(QFileDevice::WriteOwner | QFileDevice::WriteUser) : p | QFileDevice::WriteOwner;
        QFile::setPermissions(path, p);
    };
    enum File { None, Writable, ReadOnly };
    const struct {
        const char* name;
        File con, can;
        bool ticked;
    } cases[] = {
        {"no author files", None, None, false},
        {"an answer key alone", None, Writable, false},
        {"page and answer key", Writable, Writable, false},
        {"a protected answer key alone", None, ReadOnly, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const QString& path : {con, can}) {
            protect(path, false);
            QFile::remove(path);
        }
        const QByteArray records = PageFile::encodeRecords({f->model.PageObjects.value(0)});
        for (const auto& [path, state] : {std::pair{con, c.con}, std::pair{can, c.can}}) {
            QFile out(path);
            if (state != None)
                ASSERT_TRUE(out.open(QIODevice::WriteOnly) && out.write(records) == records.size());
        }
        if (c.con == ReadOnly)
            protect(con, true);
        if (c.can == ReadOnly)
            protect(can, true);

        f->SetCurrentUnitLessonPartAndPage("T2U01A01", 0, 0, true);
        f->CmdSave->click(); // the visited page is left protected, the box ticked
        ASSERT_TRUE(f->CheckReadonly->isChecked());
        f->SetCurrentUnitLessonPartAndPage("T2U01A02", 0, 0, true);
        ASSERT_EQ(programState().CurrentPageKey, "T2U01A02");
        EXPECT_EQ(f->CheckReadonly->isChecked(), c.ticked);
        if (c.con != None)
            EXPECT_EQ(Page::isReadOnlyFile(con), c.ticked);
        if (c.can != None)
            EXPECT_EQ(Page::isReadOnlyFile(can), c.can == ReadOnly || c.ticked) << "no file of the page is protected unasked";
        f->CheckReadonly->setChecked(false);
    }
}

// The learner's "clear all created Shapes, Texts and Sounds" takes Enter and Esc as Cancel in the
// program's own box: the learner's objects stay.
TEST_F(DesignDemoTest, EnterAndEscKeepTheLearnersOwnObjects)
{
    Services::hooks().showMessageForm = [this](const QString& text, int16_t set, bool farsi, int16_t size,
                                               const QString& option) {
        messages.append(text);
        return Module1::ShowMessageForm(text, set, farsi, size, option);
    };
    FormMain* f = open(false, "T2U01L01");
    ASSERT_NE(f, nullptr);
    PageObjectRecord mine = f->model.PageObjects.value(0);
    mine.FileType = PageFileVar;
    mine.ObjectType = OTText;
    mine.Text = QStringLiteral("My note");
    f->model.PageObjects << mine;
    f->model.SaveObjects2File();
    const QByteArray stored = [&] {
        QFile file(f->model.pageFilePath(PageFileVar));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    ASSERT_FALSE(stored.isEmpty());
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
        SCOPED_TRACE(key == Qt::Key_Return ? "Enter" : "Esc");
        bool closed = false;
        pressOnNextMessageBox(key, &closed);
        f->ClearLearnerObjects();
        EXPECT_EQ(messages.last(), "Do you want to clear all created Shapes, Texts and Sounds?");
        EXPECT_TRUE(closed) << "the key answered";
        EXPECT_EQ(f->model.PageObjects.last().Lock, 0);
        QFile file(f->model.pageFilePath(PageFileVar));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), stored);
    }
}

// The toolbox and the record grid first stand where they hide none of the page window's page (and
// the grid none of its caption) wherever the screen has room, and never over the caption.
TEST(DesignWindowPlaces, ToolboxAndGridKeepClearOfThePage)
{
    const QRect screen(0, 0, 1280, 1024);
    const QSize toolbox(162, 197);
    struct ToolboxCase {
        QRect window;
        QRect picture;
        QRect page;
        QRect screen;
        QPoint expected;
    } toolboxCases[] = {
        // Right of the page window, where the screen has room.
        {QRect(240, 200, 800, 600), QRect(240, 200, 800, 600), QRect(281, 316, 698, 412), screen, QPoint(1042, 316)},
        // Left of it.
        {QRect(470, 200, 800, 600), QRect(470, 200, 800, 600), QRect(511, 316, 698, 412), screen, QPoint(305, 316)},
        // A full-screen window: in the margin right of its picture.
        {screen, QRect(240, 212, 800, 600), QRect(281, 316, 698, 412), screen, QPoint(1042, 316)},
        // A full-screen window whose picture leaves no room: beside the page.
        {QRect(0, 0, 1024, 768), QRect(0, 0, 1024, 768), QRect(41, 104, 680, 412), QRect(0, 0, 1024, 768), QPoint(723, 104)},
        // No room anywhere: the screen's right edge, kept on the screen.
        {QRect(0, 0, 800, 600), QRect(0, 0, 800, 600), QRect(41, 104, 698, 412), QRect(0, 0, 800, 600), QPoint(638, 104)},
        {QRect(240, 200, 800, 900), QRect(240, 200, 800, 900), QRect(281, 900, 698, 412), screen, QPoint(1042, 827)},
    };
    for (const ToolboxCase& c : toolboxCases) {
        const QPoint at = Authoring::toolboxPlace({c.window, c.picture, c.page}, toolbox, c.screen, c.page.top());
        EXPECT_EQ(at, c.expected) << c.window.x() << "," << c.window.y();
        const QRect placed(at, toolbox);
        if (c.screen.width() - c.page.width() >= 2 * toolbox.width())
            EXPECT_FALSE(placed.intersects(c.page)) << "over the page at " << at.x() << "," << at.y();
        EXPECT_TRUE(c.screen.contains(placed));
    }

    const QSize grid(760, 300);
    struct GridCase {
        QRect window;
        QRect screen;
        QPoint expected;
    } gridCases[] = {
        {QRect(240, 100, 800, 620), screen, QPoint(240, 720)},        // below the page window
        {QRect(240, 300, 800, 620), QRect(0, 0, 1920, 1024), QPoint(1040, 300)}, // beside it
        {QRect(0, 0, 800, 620), QRect(0, 0, 800, 600), QPoint(0, 300)}, // at the screen's foot
        {QRect(0, 0, 800, 620), QRect(0, 0, 800, 320), QPoint(0, 40)},  // never over the caption
    };
    for (const GridCase& c : gridCases)
        EXPECT_EQ(Authoring::recordGridPlace(c.window, grid, c.screen), c.expected) << c.window.x() << "," << c.window.y();
}

namespace {

/// The first author object of a type whose top-left corner is at (left, top); -1 when none.
int objectAt(const QList<PageObjectRecord>& objects, int type, int left, int top)
{
    for (int i = 0; i < objects.size(); ++i)
        if (objects[i].ObjectType == type && objects[i].FileType == PageFileCon && objects[i].Left == left
            && objects[i].Top == top)
            return i;
    return -1;
}

PageObjectRecord pageObjectOf(uint8_t fileType, uint8_t type, int left, int top, int right, int bottom)
{
    PageObjectRecord o;
    o.FileType = fileType;
    o.ObjectType = type;
    o.Left = left;
    o.Top = top;
    o.Right = right;
    o.Bottom = bottom;
    o.PageObjectFont.FontName = QStringLiteral("Arial");
    o.PageObjectFont.FontSize = 10;
    return o;
}

} // namespace

// Middle clicks mark objects, and the marks stay on the page after the mouse-up's save (which keeps
// them out of the file): a right click on a marked object opens the properties window on the
// selection, whose changes, and Ctrl with an arrow, move the marked objects together.
TEST_F(DesignDemoTest, MarkedObjectsStayMarkedAndMoveTogether)
{
    FormMain* f = open(true, "T2U01A01");
    ASSERT_NE(f, nullptr);
    f->CheckReadonly->setChecked(false);
    QList<PageObjectRecord>& objects = f->model.PageObjects;
    // The sound and the movie icon, outside the Select box.
    const int sound = objectAt(objects, OTSound, 20, 510);
    const int movie = objectAt(objects, OTMovie, 70, 510);
    ASSERT_GE(sound, 0);
    ASSERT_GE(movie, 0);
    int dialogs = 0;
    for (const char* name : {"FormSound", "FormMovie"})
        Authoring::registerEditorDialog(name, [&](PageObjectRecord&, const QString&, int) { ++dialogs; });
    const auto pointAt = [&](int i) { return f->pageView().visibleRect(objects[i]).center(); };
    for (int i : {sound, movie}) {
        const QPoint c = pointAt(i);
        f->PictureMain_MouseDown(Page::MiddleButton, 0, c.x(), c.y());
        f->PictureMain_MouseUp(Page::MiddleButton, 0, c.x(), c.y());
    }
    EXPECT_EQ(objects[sound].Selected, 1);
    EXPECT_EQ(objects[movie].Selected, 1);
    for (const PageObjectRecord& o : fileOf(f, PageFileCon))
        EXPECT_EQ(o.Selected, 0) << "the file holds no marks";

    const QPoint c = pointAt(sound);
    f->PictureMain_MouseDown(Page::RightButton, 0, c.x(), c.y());
    f->PictureMain_MouseUp(Page::RightButton, 0, c.x(), c.y());
    EXPECT_EQ(dialogs, 0) << "not the object's own dialog";
    Authoring::FormProperties* p = Authoring::FormProperties::instance();
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->isVisible());
    EXPECT_EQ(p->Tag, QString::number(sound));
    p->TextBoxTop->setText("480");
    p->CmdChangeProp[1]->click();
    EXPECT_EQ(objects[sound].Top, 480);
    EXPECT_EQ(objects[movie].Top, 480);
    int down = 40;
    f->Form_KeyDown(down, Page::CtrlKey);
    EXPECT_EQ(objects[sound].Top, 481);
    EXPECT_EQ(objects[movie].Top, 481);
    EXPECT_EQ(objects[sound].Selected, 1) << "still marked after use";
    f->CmdSave->click();
    const QList<PageObjectRecord> stored = fileOf(f, PageFileCon);
    EXPECT_GE(objectAt(stored, OTSound, 20, 481), 0);
    EXPECT_GE(objectAt(stored, OTMovie, 70, 481), 0);
}

// Shift and a right click open the properties window on the object under the pointer; its Delete
// takes the object off the page at once: nothing answers a right click on that spot any more.
TEST_F(DesignDemoTest, AnObjectDeletedFromThePropertiesWindowStaysDeleted)
{
    FormMain* f = open(true, "T2U01A01");
    ASSERT_NE(f, nullptr);
    f->CheckReadonly->setChecked(false);
    QList<PageObjectRecord>& objects = f->model.PageObjects;
    const int movie = objectAt(objects, OTMovie, 70, 510);
    ASSERT_GE(movie, 0);
    const QPoint c = f->pageView().visibleRect(objects[movie]).center();
    ASSERT_EQ(Page::objectsAt(objects, f->pageView().recordPoint(c.x(), c.y())), QList<int>{movie});
    int dialogs = 0;
    Authoring::registerEditorDialog("FormMovie", [&](PageObjectRecord&, const QString&, int) { ++dialogs; });
    const int count = int(objects.size());
    bool shown = false;
    QTimer::singleShot(0, [&] {
        if (auto* modal = qobject_cast<Authoring::FormProperties*>(QApplication::activeModalWidget())) {
            shown = true;
            modal->CmdDelete_Click();
        }
    });
    f->PictureMain_MouseDown(Page::RightButton, Page::ShiftKey, c.x(), c.y());
    f->PictureMain_MouseUp(Page::RightButton, Page::ShiftKey, c.x(), c.y());
    ASSERT_TRUE(shown);
    EXPECT_EQ(objects.size(), count - 1);
    EXPECT_EQ(objectAt(objects, OTMovie, 70, 510), -1);
    EXPECT_EQ(objectAt(fileOf(f, PageFileCon), OTMovie, 70, 510), -1);

    f->PictureMain_MouseDown(Page::RightButton, 0, c.x(), c.y());
    f->PictureMain_MouseUp(Page::RightButton, 0, c.x(), c.y());
    EXPECT_EQ(dialogs, 0) << "the deleted object's dialog does not open";
    EXPECT_EQ(objectAt(objects, OTMovie, 70, 510), -1);
}

// The properties window: the raised tab is the frame shown, a click on a colour sample opens the
// colour dialog as its button does, and typed numbers are rounded (halves to even), not cut.
TEST_F(DesignDemoTest, PropertiesWindowTabSamplesAndRoundedNumbers)
{
    FormMain* f = open(true, "T2U01A01");
    ASSERT_NE(f, nullptr);
    f->CheckReadonly->setChecked(false);
    QList<PageObjectRecord>& objects = f->model.PageObjects;
    const int sound = objectAt(objects, OTSound, 20, 510);
    ASSERT_GE(sound, 0);
    objects[sound].Selected = 1;
    f->CurrentObjectIndex = sound;
    ASSERT_EQ(Authoring::EditPageObject(*f, sound, 5, 5, 0), 1);
    Authoring::FormProperties* p = Authoring::FormProperties::instance();
    ASSERT_NE(p, nullptr);
    p->grab(); // painted as shown
    EXPECT_EQ(p->TabButton1->TabCurrent(), 4);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(p->Frame[i]->isVisibleTo(p), i == 3) << "frame " << i;

    QList<int32_t> seeds;
    Authoring::ui().chooseColor = [&](int32_t& colour) {
        seeds << colour;
        colour = 0x123456 + int32_t(seeds.size());
        return true;
    };
    p->TabButton1_TabClick(2);
    f->model.ExchangeObject.Color = 77;
    f->model.ExchangeObject.BackColor = 88;
    QTest::mouseClick(p->PictureForeColor, Qt::LeftButton);
    QTest::mouseClick(p->PictureBackColor, Qt::LeftButton);
    EXPECT_EQ(seeds, (QList<int32_t>{77, 88}));
    EXPECT_EQ(p->foreColor, 0x123457);
    EXPECT_EQ(p->backColor, 0x123458);
    p->CmdChangeProp[5]->click();
    EXPECT_EQ(objects[sound].Color, 0x123457);

    const struct {
        const char* typed;
        int32_t left;
    } numbers[] = {{"100.6", 101}, {"100.5", 100}, {"101.5", 102}, {"-7.5", -8}, {"12.7abc", 13}, {"abc", 0}};
    for (const auto& n : numbers) {
        SCOPED_TRACE(n.typed);
        p->TextBoxLeft->setText(QString::fromLatin1(n.typed));
        p->CmdChangeProp[0]->click();
        EXPECT_EQ(objects[sound].Left, n.left);
    }
    Authoring::FormProperties::unload();

    // Ok on the window opened with Shift rounds too: Left 20.5 is 20, and a width of 10.6 ends at 31.
    const int link = objectAt(objects, OTHyperlink, 170, 510);
    ASSERT_GE(link, 0);
    bool shown = false;
    QTimer::singleShot(0, [&] {
        if (auto* modal = qobject_cast<Authoring::FormProperties*>(QApplication::activeModalWidget())) {
            shown = true;
            modal->TextBoxLeft->setText("20.5");
            modal->TextBoxTop->setText("511.5");
            modal->TextBoxWidth->setText("10.6");
            modal->TextBoxHeight->setText("3.4");
            modal->CmdOk_Click();
        }
    });
    Authoring::EditPageObject(*f, link, 5, 5, Page::ShiftKey);
    ASSERT_TRUE(shown);
    EXPECT_EQ(QRect(QPoint(objects[link].Left, objects[link].Top), QPoint(objects[link].Right, objects[link].Bottom)),
              QRect(QPoint(20, 512), QPoint(31, 515)));
}

// After an edit the edited record becomes the default of the type the table of the editor road
// names (none for some types; a box or shape by the type it has after its dialog); a new Text,
// Text Box or Check Box confirmed in its dialog becomes its type's default (the check boxes' last).
TEST_F(DesignDemoTest, EditsAndNewTextsWriteTheirTypesDefault)
{
    FormMain* f = open(true, "T2U01A01");
    ASSERT_NE(f, nullptr);
    f->CheckReadonly->setChecked(false);
    QList<PageObjectRecord>& objects = f->model.PageObjects;
    std::array<PageObjectRecord, 31>& defaults = f->model.DefaultObjects;
    const auto unchangedBut = [&](const std::array<PageObjectRecord, 31>& before, int slot) {
        for (int s = 0; s < int(defaults.size()); ++s)
            if (s != slot)
                EXPECT_EQ(PageFile::encodeRecord(defaults[size_t(s)]), PageFile::encodeRecord(before[size_t(s)]))
                    << "slot " << s;
    };

    const struct {
        int type, typeAfter, slot;
    } edits[] = {
        {OTSound, OTSound, 0},         {OTMovie, OTMovie, -1},
        {OTText, OTText, 2},           {OTMemo, OTMemo, 3},
        {OTCheckMark, OTCheckMark, 4}, {otshape, otshape, 5},
        {otshape, OTshapeTip, 21},     {otshape, otline, -1},
        {otline, otline, 6},           {OTBox, OTBox, 7},
        {OTBox, otshape, 5},           {OTHyperlink, OTHyperlink, -1},
        {OTRecord, OTRecord, 10},      {OTMessage, OTMessage, 11},
        {OTSoundHyperlink, OTSoundHyperlink, -1}, {OTHyperlinkIcon, OTHyperlinkIcon, 13},
        {OTRolePlay, OTRolePlay, 15},  {OTSelectMode, OTSelectMode, -1},
        {OTTextbox, OTTextbox, 18},    {OTCheckBox, OTCheckBox, 19},
        {OTMessageText, OTMessageText, 20}, {OTshapeTip, OTshapeTip, 21},
        {OTPicture, OTPicture, -1},
    };
    int marker = 5000;
    for (const auto& e : edits) {
        SCOPED_TRACE(testing::Message() << "type " << e.type << " to " << e.typeAfter);
        ++marker;
        PageObjectRecord o = pageObjectOf(PageFileCon, uint8_t(e.type), 600, 600, 640, 640);
        o.Text = QStringLiteral("T");
        objects.append(o);
        const int index = int(objects.size()) - 1;
        const std::array<PageObjectRecord, 31> before = defaults;
        const auto dialog = [marker, after = e.typeAfter](PageObjectRecord& ex, const QString& tag, int) {
            EXPECT_EQ(tag, "OLD");
            ex.Color = marker;
            ex.ObjectType = uint8_t(after);
        };
        for (const char* name : {"FormSound", "FormMovie", "FormText", "FormMemo", "FormCheck", "FormBoxNew",
                                 "FormHyperLink", "FormRec", "FormMsg", "FormSoundHyperLink", "FormHyperlinkIcon",
                                 "FormRolePlay1", "FormTextBox", "FormCheckBox", "FormMsgText", "FormShapeTip"})
            Authoring::registerEditorDialog(name, dialog);
        f->CurrentObjectIndex = index;
        Authoring::EditPageObject(*f, index, 5, 5, 0);
        Authoring::FormProperties::unload();
        if (e.slot >= 0) {
            EXPECT_EQ(defaults[size_t(e.slot)].Color, marker);
            EXPECT_EQ(defaults[size_t(e.slot)].ObjectType, e.typeAfter);
            EXPECT_EQ(defaults[size_t(e.slot)].Left, 600);
        }
        unchangedBut(before, e.slot);
        if (index < objects.size())
            objects.removeAt(index);
    }

    // New objects from their dialogs.
    const QPoint p = freePoint(f);
    ASSERT_GE(p.x(), 0);
    bool cancel = false;
    Authoring::registerEditorDialog("FormText", [&](PageObjectRecord& ex, const QString& tag, int) {
        EXPECT_EQ(tag, "New");
        ex.Text = QStringLiteral("typed");
        ex.Color = 4242;
        ex.Lock = cancel ? VbTrue : VbFalse;
    });
    Authoring::registerEditorDialog("FormCheckBox", [](PageObjectRecord& ex, const QString&, int) {
        ex.Text = QStringLiteral("7");
        ex.Picmask = QStringLiteral("3");
        ex.PicMove = QStringLiteral("20");
        ex.PersonajID = 10;
        ex.Color = 4343;
    });
    for (const int type : {int(OTText), int(OTTextbox), int(OTCheckBox)}) {
        SCOPED_TRACE(type);
        const std::array<PageObjectRecord, 31> before = defaults;
        const int count = int(objects.size());
        f->InsertObjectType = type;
        Authoring::InsertPageObjectAtPoint(*f, p.x(), p.y(), 0);
        ASSERT_EQ(objects.size(), count + (type == OTCheckBox ? 3 : 1));
        // (The page's drawing then fits a text's rectangle to it; the default keeps the dialog's.)
        const auto placed = [](PageObjectRecord r) {
            r.Right = r.Bottom = 0;
            return PageFile::encodeRecord(r);
        };
        EXPECT_EQ(placed(defaults[size_t(type)]), placed(objects.last()));
        EXPECT_EQ(defaults[size_t(type)].Color, type == OTCheckBox ? 4343 : 4242);
        if (type == OTCheckBox)
            EXPECT_EQ(defaults[size_t(type)].Top, objects[count].Top + 2 * (20 + 10)) << "the column's last box";
        unchangedBut(before, type);
    }
    // A new Text cancelled leaves every default as it was.
    cancel = true;
    const std::array<PageObjectRecord, 31> before = defaults;
    f->InsertObjectType = OTText;
    Authoring::InsertPageObjectAtPoint(*f, p.x(), p.y(), 0);
    unchangedBut(before, -1);
}

// A press on a row of the record grid frames that row's object where the page shows it (scrolled
// too); a right press also opens its editor, as a right click at its top-left corner does.
TEST_F(DesignDemoTest, ARecordGridPressFramesTheRowsObjectAndARightPressOpensItsEditor)
{
    FormMain* f = open(true, "T2U01A01");
    ASSERT_NE(f, nullptr);
    f->CheckReadonly->setChecked(false);
    QList<PageObjectRecord>& objects = f->model.PageObjects;
    // The first check box, which nothing else covers at its top-left corner.
    const int box = objectAt(objects, OTCheckBox, 500, 400);
    ASSERT_GE(box, 0);
    f->VScroll1->setValue(f->VScroll1->Max());
    const Page::PageView view = f->pageView();
    ASSERT_GT(view.vScroll, 0) << "the page scrolls";
    QStringList opened;
    Authoring::registerEditorDialog("FormCheckBox", [&](PageObjectRecord& ex, const QString& tag, int) {
        opened << tag + u' ' + trimField(ex.Text);
    });
    f->CmdControlProps->click();
    Authoring::FormControlProps* grid = Authoring::FormControlProps::instance();
    ASSERT_NE(grid, nullptr);
    QTableWidgetItem* cell = grid->MSFlexGrid1->item(box + 1, 1);
    ASSERT_NE(cell, nullptr);
    grid->MSFlexGrid1->scrollToItem(cell);
    const QPoint at = grid->MSFlexGrid1->visualItemRect(cell).center();

    const PageObjectRecord o = objects[box];
    const QImage& page = f->buffer.PictureMain;
    const QPoint left(o.Left - view.hScroll, (o.Top + o.Bottom) / 2 - view.vScroll);
    const QPoint bottom((o.Left + o.Right) / 2 - view.hScroll, o.Bottom - view.vScroll);
    ASSERT_TRUE(page.rect().contains(left) && page.rect().contains(bottom))
        << page.width() << "x" << page.height() << " scrolled " << view.hScroll << "," << view.vScroll;
    ASSERT_NE(page.pixelColor(left), QColor(255, 0, 0));
    QTest::mousePress(grid->MSFlexGrid1->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(grid->MSFlexGrid1->viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(page.pixelColor(left), QColor(255, 0, 0)) << "the frame's left edge";
    EXPECT_EQ(page.pixelColor(bottom), QColor(255, 0, 0)) << "its bottom edge";
    EXPECT_TRUE(opened.isEmpty()) << "a left press only frames";

    QTest::mousePress(grid->MSFlexGrid1->viewport(), Qt::RightButton, {}, at);
    QTest::mouseRelease(grid->MSFlexGrid1->viewport(), Qt::RightButton, {}, at);
    EXPECT_EQ(opened, QStringList{"OLD " + trimField(o.Text)});
}

// Erase takes the learner's own objects off the page for good: a new object of hers goes where an
// erased one stood, and no later press meets what she erased.
TEST_F(DesignDemoTest, ErasedObjectsLeaveNothingUnderThePointer)
{
    FormMain* f = open(false, "T2U01L01");
    ASSERT_NE(f, nullptr);
    int editors = 0;
    for (const QString& name : {"FormCheck", "FormBoxNew"})
        Authoring::registerEditorDialog(name, [&](PageObjectRecord&, const QString&, int) { ++editors; });
    const QPoint p = freePoint(f);
    ASSERT_GE(p.x(), 0);
    const QPoint r = f->pageView().recordPoint(p.x(), p.y());
    const auto place = [&](int tool, bool drawn) {
        f->ButtonTools[tool]->Click();
        f->PictureMain_MouseDown(Page::LeftButton, 0, p.x(), p.y());
        if (drawn)
            f->PictureMain_MouseMove(Page::LeftButton, 0, p.x() + 60, p.y() + 40);
        f->PictureMain_MouseUp(Page::LeftButton, 0, p.x() + 60, p.y() + 40);
    };
    const auto erase = [&] {
        f->ButtonControl[3]->Click(); // the question is answered OK
        ASSERT_TRUE(questions.isEmpty() && messages.value(0).startsWith("Do you want to clear"))
            << messages.join('\n').toStdString();
        messages.clear();
    };

    const struct {
        const char* name;
        int tool, type;
        bool drawn;
    } cases[] = {{"check mark", 2, OTCheckMark, false}, {"box", 4, OTBox, true}, {"line", 5, otline, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        place(c.tool, c.drawn);
        ASSERT_EQ(fileOf(f, PageFileVar).size(), 1);
        ASSERT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
        erase();
        EXPECT_TRUE(fileOf(f, PageFileVar).isEmpty());
        EXPECT_FALSE(f->CheckPointInObjects(r.x(), r.y())) << "nothing stands where it stood";

        // The same tool at the same point places a new one, without a word.
        place(c.tool, c.drawn);
        EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
        const QList<PageObjectRecord> var = fileOf(f, PageFileVar);
        ASSERT_EQ(var.size(), 1);
        EXPECT_EQ(var[0].ObjectType, c.type);
        EXPECT_EQ(QPoint(var[0].Left, var[0].Top), r);

        // A right-click where an erased object stood opens no editor.
        erase();
        f->PictureMain_MouseDown(Page::RightButton, 0, p.x(), p.y());
        f->PictureMain_MouseUp(Page::RightButton, 0, p.x(), p.y());
        EXPECT_EQ(editors, 0);
        EXPECT_TRUE(fileOf(f, PageFileVar).isEmpty());
    }
    QDir().mkpath(QUENDA_BINARY_DIR "/screens");
    f->grab().save(QUENDA_BINARY_DIR "/screens/learner_erased.png");
}

// Outside design mode, in the editions that offer every object to a right-click, an author's object
// that has no editor (a picture, a script, code) passes the click on to the learner's own object
// beneath it; an author's object that has an editor keeps it for itself.
TEST_F(DesignDemoTest, ARightClickPassesAnAuthorsObjectWithoutAnEditorOn)
{
    FormMain* f = open(false, "T2U01L01");
    ASSERT_NE(f, nullptr);
    int opened = 0;
    Authoring::registerEditorDialog("FormText", [&](PageObjectRecord& ex, const QString& tag, int) {
        EXPECT_EQ(tag, "OLD");
        EXPECT_EQ(trimField(ex.Text), "Mine");
        ++opened;
    });
    const QPoint p = freePoint(f);
    ASSERT_GE(p.x(), 0);
    const QPoint r = f->pageView().recordPoint(p.x(), p.y());
    ProgramState& s = programState();
    const int edition = s.EditionNumber, pack = s.PackNumber;

    const struct {
        const char* name;
        int edition, pack;
    } editions[] = {{"edition 14", 14, 2}, {"edition 22", 22, 2}, {"edition 24", 24, 2}, {"edition 29", 29, 2},
                    {"edition 30", 30, 2}, {"edition 31", 31, 2}, {"a Corvane pack", 10, 6},
                    {"edition 10 (only her own objects are offered)", 10, 2}};
    const struct {
        const char* name;
        int type;
        bool passesOn;
    } tops[] = {{"picture", OTPicture, true}, {"script", OTScript, true}, {"code", 17, true},
                {"text (it has an editor)", OTText, false}};
    for (const auto& e : editions) {
        for (const auto& t : tops) {
            SCOPED_TRACE(testing::Message() << e.name << ", the author's " << t.name);
            s.EditionNumber = e.edition;
            s.PackNumber = e.pack;
            QList<PageObjectRecord>& objects = f->model.PageObjects;
            objects.prepend(pageObjectOf(PageFileCon, uint8_t(t.type), r.x() - 10, r.y() - 10, r.x() + 10, r.y() + 10));
            PageObjectRecord mine = pageObjectOf(PageFileVar, OTText, r.x() - 5, r.y() - 5, r.x() + 30, r.y() + 15);
            mine.Text = QStringLiteral("Mine");
            objects.append(mine);
            // Edition 10 never offers the author's object, so her own beneath it is offered there too.
            const bool offered = t.passesOn || (e.edition == 10 && e.pack == 2);
            opened = 0;
            f->PictureMain_MouseDown(Page::RightButton, 0, p.x(), p.y());
            f->PictureMain_MouseUp(Page::RightButton, 0, p.x(), p.y());
            EXPECT_EQ(opened, offered ? 1 : 0);
            ASSERT_EQ(objects.first().ObjectType, t.type);
            ASSERT_EQ(trimField(objects.last().Text), "Mine");
            objects.removeFirst();
            objects.removeLast();
        }
    }
    s.EditionNumber = edition;
    s.PackNumber = pack;
}

// In design mode Shift+Ctrl and a right-click open the editor of a sound link or script line in
// edition 22 only; Alt and a right-click in editions 22, 29 and 31; the plain right-click in all.
TEST_F(DesignDemoTest, ModifiedRightClicksOpenTheSoundLinkEditorInTheirEditions)
{
    FormMain* f = open(true, "T2U01A01");
    ASSERT_NE(f, nullptr);
    f->CheckReadonly->setChecked(false);
    QStringList opened;
    for (const char* name : {"FormSoundHyperLink", "FormSoundScript"})
        Authoring::registerEditorDialog(name, [&opened, name](PageObjectRecord&, const QString& tag, int) {
            EXPECT_EQ(tag, "OLD");
            opened << QString::fromLatin1(name);
        });
    Authoring::ui().soundScriptMenu = [](int, QPoint) {};
    Authoring::ui().compareVoice = [](const QString&) {};
    ProgramState& s = programState();
    const int edition = s.EditionNumber;

    PageObjectRecord link = pageObjectOf(PageFileCon, OTSoundHyperlink, 700, 700, 760, 720);
    link.Associate = -1;
    link.PicID = QStringLiteral("1T2U01S01.wav");
    link.Text = QStringLiteral("1T2U01S01.wav");
    PageObjectRecord line = link;
    line.Associate = 14;
    line.Text = QStringLiteral("meaning//A line");
    const struct {
        int shift;
        int edition;
        bool opens;
    } cases[] = {{0, 10, true},  {0, 29, true},  {3, 22, true},  {3, 10, false}, {3, 24, false}, {3, 29, false},
                 {3, 31, false}, {4, 22, true},  {4, 29, true},  {4, 31, true},  {4, 10, false}, {4, 24, false}};
    for (const auto& c : cases) {
        for (const PageObjectRecord& o : {link, line}) {
            const QString editor = o.Associate == 14 ? QStringLiteral("FormSoundScript") : QStringLiteral("FormSoundHyperLink");
            SCOPED_TRACE(testing::Message() << editor.toStdString() << ", shift " << c.shift << ", edition " << c.edition);
            s.EditionNumber = c.edition;
            f->model.PageObjects.append(o);
            const int index = int(f->model.PageObjects.size()) - 1;
            f->CurrentObjectIndex = index;
            opened.clear();
            Authoring::EditPageObject(*f, index, 5, 5, c.shift);
            EXPECT_EQ(opened, c.opens ? QStringList{editor} : QStringList{});
            ASSERT_EQ(int(f->model.PageObjects.size()), index + 1);
            f->model.PageObjects.removeLast();
        }
    }
    s.EditionNumber = edition;
    f->model.SaveObjects2File();
}
