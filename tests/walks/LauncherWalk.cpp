/*
 * Drives the launcher and the edition windows it opens with synthetic mouse and key events, over a
 * private copy of the installed program. A 20 ms timer looks at the active modal window and
 * answers it, adding message texts to m_said, which many failure messages quote. Steps that want
 * to work in a modal window themselves set up a watch before the click that opens it, since such a
 * click may return only after the window has closed. The launcher must be started before the steps
 * that press its controls, and one edition closed before the next is pressed, because page window,
 * start screen and resource library are shared by the whole process.
 */
#include "LauncherWalk.h"
#include "WindowBounds.h"

#include "content/FormCDPath.h"
#include "controls/Button.h"
#include "core/EditionCatalogue.h"
#include "core/EditionSetup.h"
#include "core/LearnerFolder.h"
#include "core/SystemServices.h"
#include "core/FormSelectProgram.h"
#include "core/Options.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "core/SingleInstance.h"
#include "core/Startup.h"
#include "core/windows/FormPopUp.h"
#include "core/windows/FormSplash.h"
#include "core/windows/MessageForm.h"
#include "page/FormMain.h"
#include "platform/PathResolver.h"
#include "platform/PeResources.h"
#include "platform/Registry.h"
#include "records/windows/FormUser.h"
#include "shell/FormSelectBook.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <cstdio>

namespace {

// Turns an edition number into the index shared by the launcher's per-row control arrays. Callers
// must test for -1 before casting to size_t, where it would become a huge index.
int rowOf(int edition)
{
    for (int i = 0; i < FormSelectProgram::kRows; ++i)
        if (Module1::GetEditionByIndex(i) == edition)
            return i;
    return -1;
}

} // namespace

// A skip returns before m_demo is filled, so TearDown has to cope with an empty m_demo and a null
// m_watch.
void LauncherWalk::SetUp()
{
    ShellTest::SetUp();
    if (!QFileInfo(installedProgramFolder() + QStringLiteral("quenda-launcher")).isExecutable()
        || !InstalledDemo::installed(QStringLiteral("registry.ini")))
        GTEST_SKIP() << "the program is not installed (cmake --install build)";
    // The session's sound server stays reachable: the walks on the desktop record what it plays.
    m_demo.emplace(dir(), EmptyHome::KeepRuntimeDir);
    // What the launcher's executable sets before its window: the services of the program, the
    // registry store of the user's home and of the program folder, the program's defaults.
    ASSERT_TRUE(m_demo->copyAndSetUp());
    Services::hooks().endProcess = [this](int code) {
        std::fprintf(stderr, "The program ended (code %d) in the middle of the walk. It said:\n%s\n", code,
                     qPrintable(m_said.join(u'\n')));
        // _Exit runs no destructors or exit handlers and need not flush streams, so the report is
        // pushed out first. The whole test process ends here, not just the current test.
        std::fflush(stderr);
        std::_Exit(86);
    };

    m_watch = new QTimer;
    // The timer is also the connection's context object, so deleting it ends the calls to this
    // fixture. It keeps firing inside the event loop of a modal window, which is how a window
    // opened by a click gets answered while that click is still waiting.
    QObject::connect(m_watch, &QTimer::timeout, m_watch, [this] { visitModal(); });
    m_watch->start(20);
}

void LauncherWalk::TearDown()
{
    // The watch goes first, so that visitModal cannot run during the event loop that closeEdition
    // enters below.
    delete m_watch;
    m_watch = nullptr;
    if (m_demo) {
        closeEdition();
        delete m_launcher;
        m_launcher = nullptr;
        Module1::ReleaseSingleInstance();
    }
    // The copy and its home are released only after the windows that ran from them are gone.
    m_demo.reset();
    ShellTest::TearDown();
}

void LauncherWalk::startLauncher()
{
    Module1::SetProgramDefaults();
    m_launcher = new FormSelectProgram;
    m_launcher->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_launcher));
}

void LauncherWalk::storeProperty(int program, const QString& property, const QString& value)
{
    Lock::SaveProgramProperty(program, property, value);
}

void LauncherWalk::setDesign(int edition, bool on)
{
    // The box is clicked only when its state differs, so asking for the same state twice does not
    // toggle it back. The closing assertion catches a click that the box did not take.
    const int row = rowOf(edition);
    ASSERT_GE(row, 0) << "edition " << edition << " has no launcher row";
    if (m_launcher->CheckDesign[size_t(row)]->isChecked() != on)
        click(m_launcher->CheckDesign[size_t(row)]);
    ASSERT_EQ(m_launcher->CheckDesign[size_t(row)]->isChecked(), on);
}

void LauncherWalk::setCompile(int edition, bool on)
{
    const int row = rowOf(edition);
    ASSERT_GE(row, 0) << "edition " << edition << " has no launcher row";
    if (m_launcher->CheckCompile[size_t(row)]->isChecked() != on)
        click(m_launcher->CheckCompile[size_t(row)]);
    ASSERT_EQ(m_launcher->CheckCompile[size_t(row)]->isChecked(), on);
}

void LauncherWalk::choosePack(int program, int pack)
{
    QPushButton* button = nullptr;
    // The lambda is generic so that one range check serves each pack group, whatever its container
    // type. Packs count from 1: pack 2 takes options[1], while pack 0 or one past the end leaves
    // button null and fails the assertion below.
    auto pick = [&](auto& options) {
        if (pack >= 1 && pack <= int(options.size()))
            button = options[size_t(pack - 1)];
    };
    switch (program) {
    case 1010: pick(m_launcher->OptionLindmoorPack); break;
    case 707: pick(m_launcher->OptionVerbenaPack); break;
    case 1515: pick(m_launcher->OptionAuralisPack); break;
    case 2100: pick(m_launcher->OptionRidgewayPack); break;
    default: break;
    }
    ASSERT_NE(button, nullptr) << "the launcher offers no pack " << pack << " for program " << program;
    click(button);
}

FormSelectBook* LauncherWalk::pressEdition(int edition)
{
    // A failure is added by hand and null returned, because gtest's ASSERT macros work only in
    // functions that return void.
    const int row = rowOf(edition);
    if (row < 0) {
        ADD_FAILURE() << "edition " << edition << " has no launcher button";
        return nullptr;
    }
    click(m_launcher->CmdSelectProgram[size_t(row)]);
    QTest::qWait(100);
    return ::startScreenPastSplash(100);
}

FormSelectBook* LauncherWalk::runSetupAsLauncher(int edition)
{
    const Module1::SetupProcedure setup = Module1::SetupProcedureFor(edition);
    if (!setup) {
        ADD_FAILURE() << "edition " << edition << " has no setup";
        return nullptr;
    }
    // What the launcher's button does around the setup.
    ProgramState& s = programState();
    // The setup runs with these three fields already filled in; the sound choice and the user
    // folder option follow it, once the setup has returned.
    s.TempFolder = basCommon::GetTempFolder();
    s.LauncherProgram = int16_t(edition);
    s.EditionNumber = edition;
    setup();
    s.UseMciSound = !Lock::GetOptionFlag(QStringLiteral("WMP"));
    Module1::SetUserFolderOption();
    QTest::qWait(100);
    return ::startScreenPastSplash(100);
}

FormSelectBook* LauncherWalk::startDemo()
{
    return m_demo->start();
}

FormSelectBook* LauncherWalk::startDemoFrom(const QString& folder)
{
    // Order matters: closeEdition still needs the resource handle held in the program state, so
    // the reset comes after it. The path cache is cleared once the new folder is in place, so that
    // no path found under the old one is reused. The folder must end in "/", as the file name is
    // appended directly: "/tmp/b/" gives "/tmp/b/registry.ini". programFolder() goes on naming the
    // first copy.
    closeEdition();
    Module1::ReleaseSingleInstance();
    resetProgramState();
    Services::hooks().programFolder = [folder] { return folder; };
    Platform::setRegistry(std::make_unique<Platform::Registry>(homeFolder() + QStringLiteral("/.config/quenda/registry.ini"),
                                                               folder + QStringLiteral("registry.ini")));
    Platform::clearPathCache();
    clearSaid();
    return startDemo();
}

void LauncherWalk::closeEdition()
{
    if (FormMain::instance())
        delete FormMain::instance();
    Shell::destroyStartScreen();
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != m_launcher && w->isVisible() && qobject_cast<FormSplash*>(w))
            w->close();
    ProgramState& s = programState();
    if (s.ResourceDllHandle)
        Platform::freeResourceLibrary(s.ResourceDllHandle);
    // Zero marks the library as released, so a second call, such as the one in TearDown after a
    // test has closed its edition, does not free it twice.
    s.ResourceDllHandle = 0;
    QTest::qWait(20);
}

bool LauncherWalk::clickSplash()
{
    return ::clickSplash();
}

bool LauncherWalk::chooseRunFromHard(FormSelectBook* start)
{
    if (!start)
        return false;
    Button* opener = nullptr;
    for (Button* b : start->findChildren<Button*>())
        if (b->objectName() == u"CmdChooseRunDir" || b->objectName() == u"cmdEnglish")
            opener = b;
    bool taken = false;
    auto take = [&](FormCDPath* form) {
        // Clicked near the left edge, where the tick mark stands: Qt ignores clicks beyond a check
        // box's mark and label, and the middle of a wide box may lie there.
        if (!form->CheckRunFromHard->isChecked())
            click(form->CheckRunFromHard, QPoint(8, form->CheckRunFromHard->height() / 2));
        EXPECT_TRUE(form->CheckRunFromHard->isChecked()) << "the run-from-hard box did not take the click";
        // A folder box left empty (the user's key was made before the installation's folders could
        // come over): the person types the installation's folder.
        for (QLineEdit* box : {form->TextPath1, form->TextPath2}) {
            if (box->isVisible() && box->text().trimmed().isEmpty()) {
                click(box);
                QTest::keyClicks(box, programFolder());
            }
        }
        shot(form, QStringLiteral("launcher_media_path"));
        click(form->CmdOk);
        // OK counts as accepted only if it closed the window. Otherwise the form is rejected, so
        // that the modal call below can return and the walk does not hang.
        taken = !form->isVisible();
        if (!taken)
            form->reject();
    };
    // Without this entry visitModal could dismiss the form on its 20 ms tick before the 50 ms
    // watch finds it. The watch is declared after `taken`, which it writes through a reference, so
    // it is destroyed first.
    keepModal.insert(QStringLiteral("FormCDPath"));
    const auto watch = whenModal<FormCDPath>(start, take);
    if (opener && opener->isVisible())
        click(opener);
    else
        FormCDPath::showModal(start);  // the window the folder button opens, where the look hides it
    keepModal.remove(QStringLiteral("FormCDPath"));
    return taken;
}

void LauncherWalk::chooseRunFromHardFirst(int edition)
{
    FormSelectBook* start = pressEdition(edition);
    ASSERT_NE(start, nullptr) << qPrintable(m_said.join(QStringLiteral(" | ")));
    ASSERT_TRUE(chooseRunFromHard(start)) << qPrintable(m_said.join(QStringLiteral(" | ")));
    // Reached only when the choice was taken. After a failed assertion the edition stays open
    // until TearDown, and the messages are kept.
    closeEdition();
    clearSaid();
}

void LauncherWalk::inLearnerWindow(FormSelectBook* start, const std::function<void(FormUser*)>& act)
{
    ASSERT_TRUE(start->ButtonPush.contains(10));
    bool seen = false;
    // The window is sure to stay up for `act` only if the caller has put its class name in
    // keepModal, since visitModal closes other dialogs. The same holds for the window that adds a
    // learner. The click below returns once the learner window is closed, so `seen` is settled by
    // then.
    const auto watch = whenModal<FormUser>(start, [&](FormUser* users) {
        seen = true;
        act(users);
        if (users->isVisible())
            click(users->MyButtons[2]);
    });
    click(start->ButtonPush[10]);
    EXPECT_TRUE(seen) << "no learner window";
}

void LauncherWalk::makeAndChooseLearner(FormUser* users, const QString& name, const QString& password)
{
    const auto typeInto = [](QLineEdit* box, const QString& text) {
        // Old text is selected and deleted first, so the typed text replaces it instead of joining
        // it.
        box->setFocus();
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Delete);
        QTest::keyClicks(box, text);
    };
    const auto add = whenModal<FormUserAdd>(users, [&](FormUserAdd* window) {
        typeInto(window->TextName, name);
        typeInto(window->TextPass1, password);
        typeInto(window->TextPass2, password);
        click(window->MyButtons[0]);
    });
    click(users->MyButtons[1]);
    // If the name was not added, findText gives -1 and the list is left with no selection. Setting
    // the index from code does not emit Qt's activated signal, so the handler is called directly.
    users->ComboUser->setCurrentIndex(users->ComboUser->findText(name));
    users->ComboUser_Click();
    typeInto(users->TextUser, password);
    click(users->MyButtons[0]);
}

FormSelectBook* LauncherWalk::startStoredPack(int pack)
{
    storeProperty(1010, QStringLiteral("Pack"), QString::number(pack));
    startLauncher();
    // An ASSERT that fails inside a void helper leaves only that helper, so the caller has to ask
    // before going on.
    if (HasFatalFailure())
        return nullptr;
    chooseRunFromHardFirst(10);
    if (HasFatalFailure())
        return nullptr;
    FormSelectBook* start = pressEdition(10);
    if (!start)
        ADD_FAILURE() << "edition 10, pack " << pack << " showed no start screen: "
                      << qPrintable(m_said.join(QStringLiteral(" | ")));
    return start;
}

void LauncherWalk::startDesignOfPackTwo()
{
    startLauncher();
    choosePack(1010, 2);
    chooseRunFromHardFirst(10);
    if (HasFatalFailure())
        return;
    // Ticked only now, so that this helper's first start, which just sets run-from-hard, comes
    // before the box is set.
    setDesign(10, true);
}

FormMain* LauncherWalk::openIntroPart(FormSelectBook* start, int part)
{
    if (!start || !start->ButtonPush.value(0)) {
        ADD_FAILURE() << "no start screen with an \"Intro\" button";
        return nullptr;
    }
    click(start->ButtonPush[0]);
    QMenu* menu = start->lastPopup();
    if (!menu || !QTest::qWaitForWindowExposed(menu)) {
        ADD_FAILURE() << "\"Intro\" showed no menu";
        return nullptr;
    }
    QAction* item = FormPopUp::instance()->Parts.value(part);
    if (!item) {
        ADD_FAILURE() << "the menu has no part " << part;
        return nullptr;
    }
    // actionGeometry is in the menu's own coordinates, as the mouse calls expect. The move comes
    // first so that the item is the current one when the button is pressed.
    const QPoint at = menu->actionGeometry(item).center();
    QTest::mouseMove(menu, at);
    QTest::mouseClick(menu, Qt::LeftButton, {}, at);
    QTest::qWait(300);
    FormMain* page = FormMain::instance();
    if (!page || !QTest::qWaitForWindowExposed(page)) {
        ADD_FAILURE() << "part " << part << " showed no page window: " << qPrintable(m_said.join(QStringLiteral(" | ")));
        return nullptr;
    }
    return page;
}

void LauncherWalk::setDrives(const QList<Platform::DriveInfo>& drives)
{
    Platform::setDriveProvider(std::make_unique<Platform::FakeDriveProvider>(drives));
}

QString LauncherWalk::shot(QWidget* w, const QString& name)
{
    // A run as another machine user names a folder of its own (it may not write the build's).
    const QString folder = qEnvironmentVariable("QUENDA_TEST_SCREENS", QStringLiteral(QUENDA_BINARY_DIR "/screens"));
    QDir().mkpath(folder);
    const QString path = folder + u'/' + name + QStringLiteral(".png");
    QTest::qWait(50);
    QPixmap picture;
    // On a real display the screen's own pixels: what the X server drew, not a fresh paint.
    if (QGuiApplication::platformName() == u"xcb" && w->isWindow() && w->isVisible() && w->screen())
        picture = w->screen()->grabWindow(w->winId());
    // Covers other platforms, child widgets, hidden windows and a screen grab that returned
    // nothing: the widget is then painted into the picture.
    if (picture.isNull())
        picture = w->grab();
    EXPECT_TRUE(picture.save(path)) << path.toStdString();
    return path;
}

void LauncherWalk::click(QWidget* w, QPoint at)
{
    QTest::mouseMove(w, at);
    QTest::mouseClick(w, Qt::LeftButton, {}, at);
    QTest::qWait(20);
}

void LauncherWalk::click(QWidget* w)
{
    click(w, w->rect().center());
}

void LauncherWalk::visitModal()
{
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible() || m_handling.contains(modal))
        return;
    const QString name = QString::fromLatin1(modal->metaObject()->className());
    if (keepModal.contains(name))
        return;
    // Marks the window as being answered, so that a nested call, possible while shot() lets events
    // run, leaves it alone.
    m_handling.insert(modal);
    if (auto* splash = qobject_cast<FormSplash*>(modal)) {
        QTest::mouseClick(splash, Qt::LeftButton, {}, QPoint(5, 5));
    } else if (auto* box = qobject_cast<FormMessage*>(modal)) {
        const QString text = box->message();
        m_said << text;
        // Every box met is drawn with nothing a learner presses under another control; the
        // tutorial question, whose "Don't show next time" stands beside OK, is kept as a picture.
        const QStringList overlaps = pressableOverlaps(box, {QStringLiteral("LabelShowNextTime")});
        EXPECT_TRUE(overlaps.isEmpty()) << text.toStdString() << ": " << overlaps.join(u'\n').toStdString();
        if (text == u"Do you want to watch the Tutorial Help?")
            shot(box, QStringLiteral("walk_tutorial_question"));
        // One button: it. A question (the disc asked for): the last button, which gives up.
        int answer = answerMessage ? answerMessage(text) : -1;
        // An index out of range is treated like -1. With three buttons, an answer of 3 becomes 2,
        // the last one; with a single button the result is 0.
        if (answer < 0 || answer >= box->MyButtons.size())
            answer = box->MyButtons.size() > 1 ? int(box->MyButtons.size()) - 1 : 0;
        box->MyButtons_Click(answer);
    } else if (auto* plain = qobject_cast<QMessageBox*>(modal)) {
        m_said << plain->text();
        plain->close();
    } else {
        // Noted by class name, so a test that expects said() to be empty also notices an
        // unexpected window. A splash is clicked away without a note.
        m_said << QStringLiteral("[window %1]").arg(name);
        if (auto* d = qobject_cast<QDialog*>(modal))
            d->reject();
        else
            modal->close();
    }
    // The pointer serves only as a key here and is not followed, so this holds even if answering
    // destroyed the window.
    m_handling.remove(modal);
}
