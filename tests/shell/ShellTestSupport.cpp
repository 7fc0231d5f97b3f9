/*
 * Modal windows are driven from timers here, since the call that opens one holds up the test until
 * it closes. The other half sets up program state: hooks that note messages, the demo edition, or
 * a copied installation with its own registry and folders. Hooks go into the global Services and
 * hold pointers to the fixture or catcher that set them, so set-up and take-down must pair.
 * Program services are installed first and the test's own hooks laid over them.
 */
#include "ShellTestSupport.h"

#include "app/ProgramServices.h"
#include "authoring/FormAuthoring.h"
#include "controls/Button.h"
#include "controls/InternetNavigator1.h"
#include "core/windows/MessageForm.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "page/FormMain.h"
#include "page/PageServices.h"
#include "platform/PeResources.h"
#include "platform/Registry.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QDialog>
#include <QTimer>

void ShellTest::TearDown()
{
    leaveDemoWithServices();
    // A box that never came leaves the timer polling with a pointer to this fixture, so the timer
    // must go before the fixture does.
    delete m_watch;
    m_watch = nullptr;
    QuendaTest::TearDown();
}

void ShellTest::noteMessages()
{
    Services::hooks().showMessageForm = [this](const QString& text, int16_t, bool, int16_t, const QString&) -> int16_t {
        messages.append(text);
        return 1;
    };
    Services::hooks().plainMessageBox = [this](const QString& text) { messages.append(text); };
}

void ShellTest::useDemoWithServices(const QString& bookCode, const QString& unitCode,
                                    const QList<LessonPartRecord>& parts)
{
    useDemoEdition(dir(), bookCode, unitCode, parts);
    m_demoInUse = true;
    installProgramServices();
    noteMessages();
}

void ShellTest::leaveDemoWithServices()
{
    if (!m_demoInUse)
        return;
    // Clearing the flag first makes a second call do nothing, so a test may leave the demo itself
    // and TearDown() can still call this. The page window is deleted before leaveDemoEdition()
    // takes away the edition it draws on.
    m_demoInUse = false;
    delete FormMain::instance();
    Page::resetAuthoringHooks();
    Authoring::resetUi();
    leaveDemoEdition();
}

void ShellTest::answerNextMessageBox(int result)
{
    m_answered = false;
    m_text.clear();
    // Only one answer can be pending: arming a new one drops the old timer and clears the noted
    // text.
    delete m_watch;
    auto* timer = new QTimer;
    m_watch = timer;
    QObject::connect(timer, &QTimer::timeout, timer, [this, timer, result] {
        auto* box = qobject_cast<FormMessage*>(QApplication::activeModalWidget());
        if (!box)
            return;
        // The timer stops and the text is copied before the click, because the click may close the
        // box and let the test run on. A result of 1 presses button 0; other values press button
        // 1.
        timer->stop();
        m_text = box->message();
        m_answered = true;
        box->MyButtons_Click(result == 1 ? 0 : 1);
    });
    timer->start(10);
}

UrlCatcher::UrlCatcher()
{
    InternetNavigator1::setOpener([this](const QUrl& url) {
        urls.append(url);
        return true;
    });
}

UrlCatcher::~UrlCatcher()
{
    // The opener captures this object, so it must not outlive it.
    InternetNavigator1::setOpener({});
}

bool whileModal(const std::function<void()>& open, const std::function<void(QWidget*)>& inside)
{
    bool came = false;
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible())
            return;
        // Polling stops before `inside` runs; otherwise events handled within `inside` would start
        // it a second time on the same window.
        poll.stop();
        came = true;
        inside(modal);
        // Whatever the test left open goes now, so that the caller never hangs.
        if (QApplication::activeModalWidget() == modal)
            QTimer::singleShot(0, modal, [modal] {
                if (auto* d = qobject_cast<QDialog*>(modal))
                    d->reject();
            });
    });
    poll.start();
    open();
    poll.stop();
    return came;
}

Button* pageTab(FormMain* f, const QString& caption)
{
    for (Button* b : std::as_const(f->CmdTab))
        if (b->Caption() == caption)
            return b;
    return nullptr;
}

bool eventsUntil(const std::function<bool()>& condition)
{
    // At most 100 waits of 20 ms. The condition is evaluated again for the result, so it must bear
    // repeated calls.
    for (int i = 0; i < 100 && !condition(); ++i)
        QTest::qWait(20);
    return condition();
}

bool runAsInstalledCopy(const QString& installed, const QString& program, const QString& home)
{
    if (!copyInstalledProgram(installed, program))
        return false;
    // `program` must end in "/", as the file name is appended directly, while `home` must come
    // without one.
    Platform::setRegistry(std::make_unique<Platform::Registry>(home + QStringLiteral("/registry.ini"),
                                                               program + QStringLiteral("registry.ini")));
    installProgramServices();
    Services::hooks().programFolder = [program] { return program; };
    return true;
}

bool useInstalledDemo(const QString& programFolder, int16_t pack, const QString& library, bool help)
{
    const QString edition = QStringLiteral(QUENDA_BINARY_DIR "/demo/content/edition/");
    const QString resources = QStringLiteral(QUENDA_BINARY_DIR "/demo/resources/");
    if (help) {
        QDir().mkpath(programFolder + "Res/dll");
        QFile::copy(resources + "Help.dll", programFolder + "Res/dll/Help.dll");
    }
    QDir().mkpath(programFolder + "Res/UNI");
    // QFile::copy() does not overwrite, so a page file already in the folder stays as it is.
    for (const QString& name : QDir(edition + "Res/UNI").entryList(QDir::Files))
        QFile::copy(edition + "Res/UNI/" + name, programFolder + "Res/UNI/" + name);
    ProgramState& s = programState();
    s.EditionNumber = 10;
    s.PackNumber = pack;
    s.ResourceDllName = library;
    s.ResourceDllHandle = Platform::loadResourceLibrary(resources + library);
    s.ProgramFolder = programFolder;
    s.MediaFolder = edition;
    s.TempFolder = programFolder + "tmp/";
    QDir().mkpath(s.TempFolder);
    s.CurrentUser = "default";
    s.UserChosen = true;
    s.IndexFileName = "Index.idx";
    s.JoinedFileName = "joined.dlx";
    // A failed load shows only here, after the state has been filled in.
    return s.ResourceDllHandle != 0;
}
