#pragma once
// Helpers of the shell tests: answering the modal message box, noting the program's messages, the
// demo edition under the program's services, catching addresses sent to the browser.
#include "InstalledDemo.h"
#include "TestEnv.h"

#include <QList>
#include <QObject>
#include <QUrl>
#include <cstdint>
#include <functional>
#include <optional>

class Button;
class FormMain;
class QWidget;
#include <QtTest/QTest>

struct LessonPartRecord;

class ShellTest : public QuendaTest {
protected:
    /// Takes down what useDemoWithServices() put up, when the test has not already.
    void TearDown() override;
    /// The program's message boxes note their texts in `messages` again (the skinned box answered
    /// with its first button), once the program's own services went in over the test's.
    void noteMessages();
    /// The demo edition as useDemoEdition() makes it in dir(), under the program's own services, its
    /// messages noted (a test skips before it where demoEditionBuilt() says no).
    void useDemoWithServices(const QString& bookCode, const QString& unitCode, const QList<LessonPartRecord>& parts);
    /// Closes the page window, brings back the authoring stand-ins and frees the demo's resource
    /// library; TearDown does it when the test did not.
    void leaveDemoWithServices();
    /// The next modal message box gets this answer (1 the first button, 2 the second) when it opens.
    void answerNextMessageBox(int result);
    /// Whether the box came and was answered since answerNextMessageBox; the text it showed.
    bool messageBoxAnswered() const { return m_answered; }
    QString messageBoxText() const { return m_text; }

private:
    bool m_demoInUse = false;
    bool m_answered = false;
    QString m_text;
    QObject* m_watch = nullptr;
};

/// A copy of the installed demo edition in dir(), set up as its own start sets it up, its messages
/// noted; skipped where the demo is not installed.
class InstalledDemoShellTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        if (!InstalledDemo::installed(QStringLiteral("Res/dll/Lindmoor32.dll")))
            GTEST_SKIP() << "the demo edition is not installed (cmake --install)";
        demo.emplace(dir());
        ASSERT_TRUE(demo->copyAndSetUp());
        noteMessages();
    }
    void TearDown() override
    {
        closeInstalledProgram();
        ShellTest::TearDown();
        demo.reset();
    }
    std::optional<InstalledDemo> demo;
};

/// Takes the addresses handed to the system browser while it lives.
class UrlCatcher {
public:
    UrlCatcher();
    ~UrlCatcher();
    QList<QUrl> urls;
};

/// Runs `inside` on the modal window that `open` shows, once it is up, and closes what `inside`
/// left open; true when a modal window came.
bool whileModal(const std::function<void()>& open, const std::function<void(QWidget*)>& inside);

/// Lets events run until `condition` holds, for two seconds at most; whether it holds.
bool eventsUntil(const std::function<bool()>& condition);

/// The page window's lesson-part tab of this caption ("Lesson", "Work Book"), or nullptr.
Button* pageTab(FormMain* f, const QString& caption);

/// Runs the test as the program copied from `installed` into `program` would run: the copy made
/// (copyInstalledProgram), the settings of the home `home` (its registry.ini) over the copy's, the
/// program's services, and the copy as the program folder. False when the copy fails.
bool runAsInstalledCopy(const QString& installed, const QString& program, const QString& home);

/// The program as installed with the demo edition, in `programFolder` (ending in "/"): the demo's
/// page files in "Res/UNI", a "tmp/" folder, with `help` the help library in "Res/dll". The state is
/// edition 10's `pack` with the demo resource library `library` loaded, the edition as the media
/// folder, the default learner chosen and the book archive pair named. False when the library does
/// not load.
bool useInstalledDemo(const QString& programFolder, int16_t pack, const QString& library, bool help);
