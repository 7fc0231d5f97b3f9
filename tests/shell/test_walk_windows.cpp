// The installed demo edition walked window by window as a new user meets it (empty home folder, no
// XDG variables, the program folder as `cmake --install` left it): every window reached is grabbed
// to build/screens/walk_*.png and checked for captions cut by their controls and controls lying
// over one another.
#include "ShellTestSupport.h"
#include "WindowCheck.h"
#include "shell/FormSelectBook.h"

#include "app/ProgramServices.h"
#include "controls/Button.h"
#include "controls/PictureScrollBar.h"
#include "authoring/FormAuthoring.h"
#include "core/FormSelectProgram.h"
#include "core/Options.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "core/SingleInstance.h"
#include "core/Startup.h"
#include "core/windows/FormSettings.h"
#include "core/windows/FormSplash.h"
#include "core/windows/MessageForm.h"
#include "page/FormMain.h"
#include "page/PageModel.h"
#include "page/PagePointer.h"
#include "records/windows/FormBookmark.h"
#include "platform/PathResolver.h"
#include "platform/PeResources.h"
#include "platform/Registry.h"

#include <QScreen>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QSet>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <optional>

namespace {

// Drives the installed program with simulated mouse and keyboard input and collects what it finds,
// so that one run reports every fault instead of stopping at the first. Modal windows block the
// click that opened them, so a repeating timer finds and answers them from inside their own event
// loop; other new windows are found by comparing the visible top-level windows before and after a
// click. Both ways pass through look(), which saves a picture and adds to the fault list, and the
// tests judge the lists at the end. A special answer for a modal window must be registered before
// the click that opens it.
class WalkWindows : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        if (!programBuilt())
            GTEST_SKIP() << "the program and the demo edition are not built";
        // Kept in an optional so that TearDown decides when it ends, after the program has been
        // closed.
        m_emptyHome.emplace(dir() + "home");
        m_home = m_emptyHome->folder();
        m_program = dir() + "installed/";
        ASSERT_TRUE(installInto(m_program));

        // Each window that opens is grabbed, checked and closed as the person closes it.
        m_watch = new QTimer;
        // The timer also fires in the nested event loop of a modal window, which is how a blocked
        // click gets released.
        QObject::connect(m_watch, &QTimer::timeout, m_watch, [this] { visitModal(); });
        m_watch->start(20);
    }

    void TearDown() override
    {
        // The watch goes first, so that it cannot tick while the program's windows are being taken
        // down. After a skipped SetUp the pointer is null and the delete does nothing.
        delete m_watch;
        m_watch = nullptr;
        closeInstalledProgram();
        delete m_launcher;
        m_launcher = nullptr;
        m_emptyHome.reset();
        ShellTest::TearDown();
    }

    void startProgram() { startAsInstalled(m_program, m_home); }

    /// Grabs the window to build/screens/walk_<name>.png and notes its drawing faults.
    void look(QWidget* w, const QString& name, const QStringList& ignore = {})
    {
        QDir().mkpath(QUENDA_BINARY_DIR "/screens");
        w->grab().save(QStringLiteral(QUENDA_BINARY_DIR "/screens/walk_") + name + ".png");
        // Faults are only noted here, each with the window's name in front; the tests check the
        // list once the walk is over.
        for (const QString& fault : WindowCheck::faults(w, ignore))
            faults << name + ": " + fault;
    }

    void visitModal()
    {
        QWidget* modal = QApplication::activeModalWidget();
        // Handling a window can spin the event loop, which may bring another call for the same
        // window. The set stops that, while a different modal window opened on top is still
        // handled.
        if (!modal || m_handling.contains(modal))
            return;
        m_handling.insert(modal);
        if (auto* splash = qobject_cast<FormSplash*>(modal)) {
            // The splash is only clicked away; it is neither pictured nor added to the seen list.
            QTest::mouseClick(splash, Qt::LeftButton, {}, QPoint(5, 5));
        } else {
            // The class name includes its namespace, so keys for special actions and the expected
            // names must be written the same way, as in "Movies::MoviePlayerWindow".
            const QString name = QString::fromLatin1(modal->metaObject()->className());
            if (m_modalAction.contains(name)) {
                // take() removes the action before it runs, so it serves one window only. It
                // replaces the whole default path: the action itself has to take the picture, note
                // the window as seen and close it.
                m_modalAction.take(name)(modal);
            } else {
                look(modal, name);
                seen << name;
                if (auto* box = qobject_cast<FormMessage*>(modal)) {
                    messages << box->message();
                    // Two or more buttons mean the second is pressed, index 1; a box with a single
                    // button gets index 0.
                    box->MyButtons_Click(box->MyButtons.size() > 1 ? 1 : 0);
                } else {
                    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                        messages << box->text();
                    }
                    modal->close();
                }
            }
        }
        // Forgotten again, so that the same window shown a second time is handled anew.
        m_handling.remove(modal);
    }

    /// The top-level windows that came up since `before`, grabbed, checked and closed.
    void visitNewWindows(const QSet<QWidget*>& before, const QString& prefix)
    {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            // Windows that were open before the step and hidden ones are left alone.
            if (before.contains(w) || !w->isVisible())
                continue;
            const QString name = prefix + QString::fromLatin1(w->metaObject()->className());
            look(w, name);
            seen << name;
            w->close();
        }
    }

    // A snapshot for visitNewWindows; it must be taken before the click whose windows are wanted.
    static QSet<QWidget*> shownWindows()
    {
        QSet<QWidget*> out;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible())
                out.insert(w);
        return out;
    }

    static void click(QWidget* w, QPoint at)
    {
        // The pointer is moved there first, so the widget gets its hover events as under a real
        // mouse. The short wait afterwards lets queued work run.
        QTest::mouseMove(w, at);
        QTest::mouseClick(w, Qt::LeftButton, {}, at);
        QTest::qWait(20);
    }
    static void click(QWidget* w) { click(w, w->rect().center()); }

    /// The object's centre on the visible page, after scrolling the page to it.
    static QPoint onPage(FormMain* f, const PageObjectRecord& o)
    {
        const QPoint c((o.Left + o.Right) / 2, (o.Top + o.Bottom) / 2);
        // Scrolls so the centre lands mid-view where possible. With a centre of (200, 950), a view
        // 800 by 600 and a vertical maximum of 500, the vertical wish of 650 becomes 500 and the
        // horizontal one of -200 becomes 0. The inner max keeps the upper limit from falling below
        // 0, which std::clamp does not allow.
        f->VScroll1->setValue(std::clamp(c.y() - f->PictureMain->height() / 2, 0, std::max(0, f->VScroll1->Max())));
        f->HScroll1->setValue(std::clamp(c.x() - f->PictureMain->width() / 2, 0, std::max(0, f->HScroll1->Max())));
        // Uses the positions the bars really took, not those asked for: in the example (200, 950)
        // less (0, 500) gives (200, 450).
        return c - QPoint(f->HScroll1->Value(), f->VScroll1->Value());
    }

    void walkPage(FormMain* f);

    QString m_home, m_program;
    // Windows closed through visitNewWindows stand in the seen list with a prefix, those met by
    // the timer under their bare class name.
    QStringList faults, seen, messages;
    // One-time answers for modal windows, keyed by class name.
    QMap<QString, std::function<void(QWidget*)>> m_modalAction;
    FormSelectProgram* m_launcher = nullptr;

private:
    std::optional<EmptyHome> m_emptyHome;
    QTimer* m_watch = nullptr;
    // Windows being answered at this moment.
    QSet<QWidget*> m_handling;
};

// Expects a lesson to be open already and leaves the program on unit 2. An ASSERT in here ends
// only this method, so the calling test still makes its own checks.
void WalkWindows::walkPage(FormMain* f)
{
    ProgramState& s = programState();
    // Back to the lesson page: a dialogue line pressed shows the audio bar.
    click(f->CmdTab[0]);
    QTest::qWait(400);
    // Taken by value, so the indexes used below stay valid even if the model's list changes during
    // the walk.
    const QList<PageObjectRecord> page = f->model.PageObjects;
    int line = -1;
    // Picks the first script line whose Solid is 0. When there is none, the audio bar and
    // translation pictures are left out without a failure.
    for (int i = 0; i < page.size() && line < 0; ++i)
        if (Page::isScriptLine(page[i]) && page[i].Solid == 0)
            line = i;
    if (line >= 0) {
        const QPoint at = onPage(f, page[line]);
        click(f->PictureMain, at);
        QTest::qWait(300);
        look(f, "page_audio_bar");
        // Translate down, the pointer resting on the line.
        if (f->ButtonTranslate->isVisible()) {
            click(f->ButtonTranslate);
            // The position is worked out again, since the click on the button may have changed the
            // view.
            QTest::mouseMove(f->PictureMain, onPage(f, page[line]) + QPoint(1, 0));
            QTest::qWait(600);
            look(f, "page_translate");
            // Pressed a second time so that the hover pictures below are taken without
            // translation.
            click(f->ButtonTranslate);
        }
    }
    // Hover hints over every object of the page.
    for (int i = 0; i < page.size(); ++i) {
        const QPoint at = onPage(f, page[i]);
        // Scrolling is limited to the page's ends, so a centre can still lie outside the view;
        // such objects are skipped. The pictures carry the object's index, so a gap in their
        // numbers marks a skipped one.
        if (!f->PictureMain->rect().contains(at))
            continue;
        QTest::mouseMove(f->PictureMain, at);
        QTest::qWait(300);
        look(f, QStringLiteral("page_hover%1").arg(i));
    }
    // Parks the pointer in the corner, so the last object's hint does not linger into the next
    // pictures.
    QTest::mouseMove(f->PictureMain, QPoint(2, 2));
    // Hover help over the header buttons.
    for (Button* b : {f->ButtonUnitnavigator[1], f->ButtonTranslate, f->ButtonTools[0]}) {
        if (!b || !b->isVisible())
            continue;
        QTest::mouseMove(b, b->rect().center());
        QTest::qWait(300);
        look(f, QStringLiteral("page_help_") + b->objectName());
        QTest::mouseMove(f->PictureMain, QPoint(2, 2));
    }

    // The Dictionary button and the word box.
    QSet<QWidget*> before = shownWindows();
    // Bracketed entries mark steps, not windows. They appear in the failure text and show how far
    // the walk had come.
    seen << "[dictionary button]";
    click(f->ButtonControl[2]);
    QTest::qWait(300);
    visitNewWindows(before, QStringLiteral("dictionary_button_"));
    before = shownWindows();
    seen << "[word box]";
    // Key input needs a focused widget in the active window, and the dictionary step may have left
    // another window active.
    QApplication::setActiveWindow(f);
    click(f->TextwordSearch->lineEdit());
    // The keys go to whatever really holds the focus after the click, as they would for a person
    // typing.
    QWidget* typed = QApplication::focusWidget();
    ASSERT_NE(typed, nullptr);
    QTest::keyClicks(typed, "hello");
    QTest::keyClick(typed, Qt::Key_Return);
    QTest::qWait(300);
    visitNewWindows(before, QStringLiteral("dictionary_word_"));

    // Bookmarks: one added through the page's icon, then the list.
    m_modalAction.insert(QStringLiteral("FormInputText"), [this](QWidget* w) {
        // The cast relies on the action being keyed by this very class name.
        auto* input = static_cast<FormInputText*>(w);
        look(input, "bookmark_name");
        input->TextName->setText(QStringLiteral("My first page"));
        click(input->CmdOk);
    });
    // Relies on the action registered just above to name the bookmark. The list opened next has no
    // action of its own, so it takes the default path and is noted as FormBookmark.
    f->ImageBookMark_Click();
    f->ImageBookMarkEdit_Click();

    // A movie object of unit 2.
    click(f->ButtonUnitnavigator[2]);
    QTest::qWait(400);
    bool movie = false;
    // Goes through the visible tabs and, within each, the visible page numbers, until the first
    // movie object turns up. Both lists may hold null entries.
    for (int t = 0; t < f->CmdTab.size() && !movie; ++t) {
        if (!f->CmdTab[t] || !f->CmdTab[t]->isVisible())
            continue;
        click(f->CmdTab[t]);
        QTest::qWait(300);
        for (int n = 0; n < f->CmdPageNumber.size() && !movie; ++n) {
            if (!f->CmdPageNumber[n] || !f->CmdPageNumber[n]->isVisible())
                continue;
            click(f->CmdPageNumber[n]);
            QTest::qWait(300);
            for (const PageObjectRecord& o : std::as_const(f->model.PageObjects)) {
                if (o.ObjectType != OTMovie)
                    continue;
                movie = true;
                look(f, "page_movie_object");
                before = shownWindows();
                click(f->PictureMain, onPage(f, o));
                // A longer wait than elsewhere, to give the movie window time to come up.
                QTest::qWait(1500);
                visitNewWindows(before, QStringLiteral("movie_"));
                // Leaves the loop at once, because the click may have changed the list being
                // walked.
                break;
            }
        }
    }
    EXPECT_TRUE(movie) << "unit 2 shows a movie object";
    (void)s;
}

// The learner's path from the real start-up to a lesson page, with the start screen's windows on
// the way. Faults and missing windows are judged only at the end.
TEST_F(WalkWindows, LearnerRoad)
{
    startProgram();
    Module1::Main();
    FormSelectBook* start = Shell::startScreen();
    ASSERT_NE(start, nullptr);
    QTest::qWait(50);
    look(start, "start_screen");

    // The start screen's own buttons: learner, settings, credits, help.
    for (int i : {10, 4, 5}) {
        if (Button* b = start->ButtonPush.value(i); b && b->isVisible()) {
            const QSet<QWidget*> before = shownWindows();
            click(b);
            // Modal windows have already been answered by the timer when the click returns; this
            // catches those that do not block.
            visitNewWindows(before, QStringLiteral("start_%1_").arg(i));
        }
    }
    m_modalAction.insert(QStringLiteral("FormSettings"), [this](QWidget* w) {
        auto* settings = static_cast<FormSettings*>(w);
        look(settings, "FormSettings");
        // A special action bypasses the default path, so the window has to be noted here or the
        // final check would miss it.
        seen << "FormSettings";
        if (auto* tabs = settings->findChild<QTabWidget*>()) {
            for (int t = 0; t < tabs->count(); ++t) {
                tabs->setCurrentIndex(t);
                QTest::qWait(20);
                look(settings, QStringLiteral("FormSettings_tab%1").arg(t));
            }
        }
        // The windows it opens come up from a call of their own, so that the watch sees them.
        QTimer::singleShot(0, settings, [settings] {
            settings->CmdBackup->click();
            settings->CmdRestore->click();
            // Closes the settings window after both of its child windows are done, since the
            // default close is not used for it.
            settings->reject();
        });
    });
    if (start->CmdSettings && start->CmdSettings->isVisible())
        click(start->CmdSettings);

    click(start->ButtonPush.value(2));
    FormMain* f = FormMain::instance();
    ASSERT_NE(f, nullptr);
    QTest::qWait(400);
    look(f, "page_unit_page");
    click(f->ButtonUnitnavigator[2]);
    QTest::qWait(400);
    look(f, "page_lesson");
    for (int t = 0; t < f->CmdTab.size(); ++t) {
        if (!f->CmdTab[t] || !f->CmdTab[t]->isVisible())
            continue;
        click(f->CmdTab[t]);
        QTest::qWait(400);
        look(f, QStringLiteral("page_tab%1").arg(t));
    }
    // Comes after the tab pictures, because it moves on to other pages and does not return to this
    // one.
    walkPage(f);
    EXPECT_TRUE(faults.isEmpty()) << faults.join("\n").toStdString();
    // The comparison is by exact name, so a window counts only if the timer or a special action
    // noted it; a prefixed entry such as "movie_..." does not match.
    for (const char* window : {"FormUser", "FormSettings", "FormBackup", "FormRestore", "FormQuendaDic",
                               "FormBookmark", "Movies::MoviePlayerWindow"})
        EXPECT_TRUE(seen.contains(QString::fromLatin1(window))) << window << " not reached: " << seen.join(", ").toStdString()
                                                              << "; messages: " << messages.join(" | ").toStdString();
}

// The author's path: starts from the launcher, switches design mode on and tries the design
// buttons. Here the test builds the launcher itself instead of going through Main().
TEST_F(WalkWindows, DesignRoad)
{
    startProgram();
    Module1::SetProgramDefaults();
    // Held in a member so that TearDown deletes it even when an ASSERT ends the test early.
    m_launcher = new FormSelectProgram;
    m_launcher->show();
    QTest::qWait(20);
    look(m_launcher, "launcher");
    // A new home has no pack chosen yet: the demo's pack is 2.
    QTest::mouseClick(m_launcher->OptionLindmoorPack[1], Qt::LeftButton);
    // Clicks near the left edge, where the check mark sits; in a wide check box the centre can lie
    // beyond the text, where a click has no effect.
    QTest::mouseClick(m_launcher->CheckDesign[1], Qt::LeftButton, {}, QPoint(5, m_launcher->CheckDesign[1]->height() / 2));
    ASSERT_TRUE(m_launcher->CheckDesign[1]->isChecked());
    QTest::mouseClick(m_launcher->CmdSelectProgram[1], Qt::LeftButton);
    QTest::qWait(50);
    FormSelectBook* start = Shell::startScreen();
    ASSERT_NE(start, nullptr);
    look(start, "design_start_screen");
    QSet<QWidget*> before = shownWindows();
    click(start->CmdEncode);
    visitNewWindows(before, QStringLiteral("design_encode_"));
    click(start->ButtonPush.value(2));
    FormMain* f = FormMain::instance();
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(programState().DesignMode);
    QTest::qWait(400);
    look(f, "design_page");
    click(f->ButtonUnitnavigator[2]);
    QTest::qWait(400);
    look(f, "design_lesson");
    Authoring::DesignTools* tools = Authoring::designTools();
    ASSERT_NE(tools, nullptr);
    // The toolbox stands beside the page where the screen has room for it, and never over the
    // design buttons.
    const QRect toolbox(tools->Picture1->mapToGlobal(QPoint(0, 0)), tools->Picture1->size());
    // Both rectangles are in screen coordinates, so they can be compared even when the widgets sit
    // in different windows.
    const QRect page(f->PictureMain->mapToGlobal(QPoint(0, 0)), f->PictureMain->size());
    const QRect screen = f->screen()->availableGeometry();
    // Overlap is a fault only if one side has room for the toolbox plus 20 pixels. With a screen
    // ending at 1919, a page ending at 1500 and a toolbox 300 wide, 419 is more than 320 and the
    // check applies; with the page running from 100 to 1700 the sides offer 100 and 219, and it
    // does not.
    if (screen.right() - page.right() > toolbox.width() + 20 || page.left() - screen.left() > toolbox.width() + 20)
        EXPECT_FALSE(toolbox.intersects(page)) << "the toolbox hides the page";
    // The casts give the braced list one common type. Hidden buttons pass, since nobody can miss
    // them under the toolbox.
    for (QWidget* b : {static_cast<QWidget*>(f->CmdPrev),
                       static_cast<QWidget*>(f->CmdNext), static_cast<QWidget*>(f->Command2),
                       static_cast<QWidget*>(f->CmdSave), static_cast<QWidget*>(f->CmdControlProps),
                       static_cast<QWidget*>(f->CmdDelCavFile)})
        EXPECT_FALSE(b->isVisible() && QRect(b->mapToGlobal(QPoint(0, 0)), b->size()).intersects(toolbox))
            << WindowCheck::describe(b).toStdString() << " lies under the toolbox at "
            << WindowCheck::describe(tools->Picture1).toStdString();
    // The design buttons and checks that act at once.
    for (QPushButton* b : {f->Command2, f->CmdControlProps, tools->CmdSpell, tools->CmdCheckCheckBoxes,
                           tools->CmdCheckLinkedScripts}) {
        if (!b->isVisible())
            continue;
        seen << "[" + b->text() + "]";
        // Taken afresh for each button, so windows are credited to the button that opened them.
        before = shownWindows();
        click(b);
        QTest::qWait(200);
        visitNewWindows(before, QStringLiteral("design_") + b->objectName() + "_");
        // The page is pictured after every button, so a fault that a button leaves behind is named
        // after it.
        look(f, QStringLiteral("design_after_") + b->objectName());
    }
    EXPECT_TRUE(faults.isEmpty()) << faults.join("\n").toStdString();
    // Stricter than the learner's walk, which only prints the messages: here a single message box
    // fails the test.
    EXPECT_TRUE(messages.isEmpty()) << messages.join(" | ").toStdString();
}

} // namespace
