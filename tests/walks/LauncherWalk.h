#pragma once
// The developer launcher of the installed demo edition, walked as a person walks it: a copy of the
// folder `cmake --install build` made (build/dist), an empty home folder without XDG variables, the
// launcher's own start (what quenda-launcher's main does), its real buttons pressed with the mouse.
// The walk tests run under xvfb-run on the X platform (CTest: tests_walks); every window a start
// opens is answered by the walk, and what the program said is kept in said().
//
// Usage, in a test file under tests/walks/:
//
//   TEST_F(LauncherWalk, EditionSeven)
//   {
//       storeProperty(707, "Pack", "2");             // what no launcher button offers: the registry store
//       startLauncher();                              // the launcher window, fresh home
//       setDesign(7, true);                           // its "Design" box, clicked
//       FormSelectBook* start = pressEdition(7);      // the edition's button; its start screen (or null)
//       ASSERT_NE(start, nullptr);
//       shot(start, "launcher_ed7_design");           // build/screens/launcher_ed7_design.png
//       EXPECT_TRUE(said().isEmpty()) << said().join('\n').toStdString();
//       closeEdition();                               // back at the launcher, ready for the next button
//   }
//
// Run: `cmake --install build` (scripts/test does it), then
//   cmake --build build --target tests_walks && (cd build && ctest -R Walk)
// Each test runs on a virtual display of its own (walks/on-virtual-display.sh); screenshots go to
// build/screens/.
//
// Useful: startCombinedPack() and openIntroPart() (edition 10's pack 11 up to a page), runSetupAsLauncher() (an edition without a launcher button), chooseRunFromHard() (the Media Path window from the start screen, run from hard disk ticked
// with the copy's folders), setDrives() (a volume standing in for a content disc), launcher(),
// programFolder(), clickSplash(), startDemo() (the demo as quenda-demo starts it). Keys and clicks
// that must take the display's road to the focused widget: DisplayInput.h.
#include "InstalledDemo.h"
#include "ShellTestSupport.h"

#include "platform/Drives.h"

#include <QApplication>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <optional>

class FormMain;
class FormSelectBook;
class FormUser;
class FormSelectProgram;
class QTimer;
class QWidget;

class LauncherWalk : public ShellTest {
protected:
    void SetUp() override;
    void TearDown() override;

    /// Starts the launcher as its executable does, over the installed folder's copy; the window is
    /// shown and drawn. Call once per test.
    void startLauncher();
    FormSelectProgram* launcher() const { return m_launcher; }
    /// The copy of the installed folder the walk runs from, ending in "/".
    QString programFolder() const { return m_demo ? m_demo->program() : QString(); }
    /// The empty home folder of the walk.
    QString homeFolder() const { return m_demo ? m_demo->home() : QString(); }

    /// Writes a per-program property into the user's registry store, as a person's earlier run
    /// would have (before startLauncher, or between editions).
    void storeProperty(int program, const QString& property, const QString& value);
    /// Clicks the edition's "Design" or "Compile 4 CD" box until it shows `on`.
    void setDesign(int edition, bool on);
    void setCompile(int edition, bool on);
    /// Clicks one of the launcher's pack buttons: the group's program (1010, 707, 1515, 2100) and the
    /// pack (1-based).
    void choosePack(int program, int pack);

    /// Clicks the edition's launcher button and waits for what the start shows (clicking a splash
    /// that comes first); returns the start screen when one opened. Modal windows on the way are answered (messages noted in said()).
    FormSelectBook* pressEdition(int edition);
    /// An edition the launcher has no button for (22 to 31): its setup run as the launcher's button
    /// runs one, after startLauncher. Returns the start screen when one opened.
    FormSelectBook* runSetupAsLauncher(int edition);
    /// What quenda-demo's main does (scripts/run), then the splash clicked away: the demo's start
    /// screen, shown and drawn, or null.
    FormSelectBook* startDemo();
    /// The program ended as it ends, then the demo started by the same home from the installation
    /// in `folder` (ending in "/"), as startDemo starts it: its start screen, or null.
    FormSelectBook* startDemoFrom(const QString& folder);
    /// Closes what the last edition opened (start screen, page window, its library), as leaving it
    /// does, so that the next launcher button starts afresh.
    void closeEdition();
    /// Clicks the splash window that an edition shows before its start screen, when one is up.
    bool clickSplash();
    /// Opens the Media Path window from the start screen's folder button, ticks run from hard disk,
    /// keeps the folders it offers (the installation's; typed in where a box is empty) and presses OK. False when the start screen
    /// has no such button or the window did not take the choice.
    bool chooseRunFromHard(FormSelectBook* start);

    /// The first start of an edition on a fresh home, as a developer makes it: the edition is
    /// started, run-from-hard chosen in the Media Path window (with the installation's folders) and
    /// the edition closed again. The next pressEdition reads the installed copy. What the first
    /// start said is forgotten.
    void chooseRunFromHardFirst(int edition);

    /// Edition 10's `pack` on a fresh home, as a developer first reaches it: the pack stored, the
    /// launcher started, run-from-hard chosen on a first start, the edition pressed again. Its start
    /// screen, or null (the failure is noted).
    FormSelectBook* startStoredPack(int pack);
    /// startStoredPack of the combined pack (11).
    FormSelectBook* startCombinedPack() { return startStoredPack(11); }
    /// Presses the start screen's "Select User" and runs `act` on the learner window (closed
    /// afterwards if `act` left it up).
    void inLearnerWindow(FormSelectBook* start, const std::function<void(FormUser*)>& act);
    /// In the learner window: New, her name and password typed twice, OK; then she is chosen in
    /// the list and let in with her password.
    void makeAndChooseLearner(FormUser* users, const QString& name, const QString& password);
    /// The launcher on a fresh home with edition 10's pack 2 chosen, run-from-hard chosen on a first
    /// start and the edition's "Design" box ticked: the next pressEdition(10) starts design mode.
    /// Callers check HasFatalFailure().
    void startDesignOfPackTwo();
    /// The combined pack's "Intro" button pressed and the menu's part (1 to 4) chosen with the mouse:
    /// the page window, shown and drawn, or null (the failure is noted).
    FormMain* openIntroPart(FormSelectBook* start, int part);

    /// Volumes that stand in for CD-ROM drives (label and root folder).
    void setDrives(const QList<Platform::DriveInfo>& drives);

    /// Grabs the window as the screen shows it to build/screens/<name>.png; the path.
    QString shot(QWidget* w, const QString& name);
    /// Texts of the messages and the names of the other modal windows seen since the last clearSaid().
    const QStringList& said() const { return m_said; }
    void clearSaid() { m_said.clear(); }
    /// Chooses the button (0 the first) the walk presses on a message of the program; -1 (or no
    /// function) leaves the usual answer: the only button, or the last one of a question.
    std::function<int(const QString& text)> answerMessage;
    /// Windows the walk must leave open when they come up modally (class names); others are closed.
    QSet<QString> keepModal;

public:
    /// Looks for a modal window while it lives; dropping it stops the look, so that a window that
    /// never came cannot run the caller's act after the caller's locals are gone.
    class ModalWatch {
    public:
        explicit ModalWatch(QTimer* poll) : m_poll(poll) {}
        ModalWatch(const ModalWatch&) = delete;
        ~ModalWatch() { delete m_poll.data(); }
    private:
        QPointer<QTimer> m_poll;
    };
    /// Runs `act` once on the modal window of class T as soon as it is up: looked for every 50 ms, for
    /// up to 30 s, while the returned watch lives. A loaded machine may open the window late (or run
    /// events while it builds it), and a one-off look would then leave the walk waiting on a window
    /// nobody closes.
    template <typename T, typename Act>
    [[nodiscard]] static ModalWatch whenModal(QObject* context, Act act)
    {
        auto* poll = new QTimer(context);
        poll->setInterval(50);
        QObject::connect(poll, &QTimer::timeout, poll, [poll, act, ticks = 0]() mutable {
            auto* form = qobject_cast<T*>(QApplication::activeModalWidget());
            const bool up = form && form->isVisible();
            if (up || ++ticks > 600) {
                poll->stop();
                poll->deleteLater();
                if (up) {
                    Act run = act; // the closure goes with the timer
                    run(form);
                }
            }
        });
        poll->start();
        return ModalWatch(poll);
    }

protected:

    /// Clicks a widget in its middle (or at `at`) with the mouse, letting events run.
    static void click(QWidget* w);
    static void click(QWidget* w, QPoint at);

private:
    void visitModal();

    std::optional<InstalledDemo> m_demo; ///< the empty home and the copy of the installed folder
    FormSelectProgram* m_launcher = nullptr;
    QTimer* m_watch = nullptr;
    QSet<QWidget*> m_handling;
    QStringList m_said;
};
