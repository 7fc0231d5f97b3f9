#include "app/RunEdition.h"

#include "app/ProgramServices.h"
#include "core/Shutdown.h"
#include "platform/HeapAhead.h"
#include "platform/Registry.h"
#include "platform/RunAhead.h"

#include <QApplication>
#include <QDBusConnection>
#include <QEvent>
#include <QFontDatabase>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <future>
#include <dlfcn.h>

namespace {

/// Writes the settings held back on the way to the first window once a window has been painted,
/// so that neither its showing nor its first picture waits for the disk; at the latest after a
/// second (a start that paints nothing).
void writeHeldSettingsAfterFirstPaint()
{
    class FirstPaint : public QObject {
    public:
        FirstPaint()
        {
            qApp->installEventFilter(this);
            QTimer::singleShot(1000, this, &FirstPaint::write);
        }
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (event->type() == QEvent::Paint && watched->isWidgetType()
                && static_cast<QWidget*>(watched)->isWindow())
                QTimer::singleShot(0, this, &FirstPaint::write); // once the painting is on screen
            return false;
        }
        void write()
        {
            qApp->removeEventFilter(this);
            deleteLater();
            if (!m_written) {
                m_written = true;
                Module1::WriteHeldSettings();
            }
        }

    private:
        bool m_written = false;
    };
    new FirstPaint;
}

/// The connection to the session bus, made on a helper.
std::future<void>& busReady()
{
    static std::future<void> ready;
    return ready;
}

/// Run by Qt within the application's construction, once its core and the display connection are
/// set up: the bus is connected from there on a helper, while Qt's set-up goes on.
void connectBusAhead()
{
    busReady() = Platform::runAheadFor([] { QDBusConnection::sessionBus(); });
}

} // namespace

void runEdition(int argc, char** argv, void (*entry)())
{
    // The threads share two heaps rather than each growing one of its own: the helpers and Qt's
    // threads would each cost a fresh heap, whose fresh pages cost as the main heap's do.
    Platform::limitThreadHeaps(2);
    // Qt's set-up and the start screen take a megabyte or two of fresh heap: in a huge page that a
    // helper makes present meanwhile (this thread's first blocks lie in small pages below it); the
    // heap goes on in huge pages.
    Platform::HeapAhead heapAhead(size_t(8) << 20, size_t(2) << 20);
    // The settings files are read meanwhile too: the start needs them right after Qt's set-up.
    Platform::readRegistryAhead();
    // What the start needs of the system is readied on the helpers while the window's thread goes on:
    // - the font configuration (its files and the font caches), read on the first use of a font:
    //   read while Qt connects to the display (fontconfig is loaded with Qt's GUI library; its
    //   set-up may run in any thread);
    // - the connection to the session bus, which the accessibility bridge waits for at the first
    //   widget given a text (a few milliseconds, more where no bus runs or the machine is busy):
    //   begun as soon as Qt's core is set up, within the application's construction;
    // - once Qt is set up: Qt's font database, the list of the system's fonts the window's
    //   painting needs.
    Platform::runAhead([] {
        using Init = int (*)();
        if (const auto init = reinterpret_cast<Init>(dlsym(RTLD_DEFAULT, "FcInit")))
            init();
    });
    qAddPreRoutine(connectBusAhead);
    QApplication app(argc, argv);
    if (!busReady().valid())
        connectBusAhead(); // a Qt that did not run it
    auto systemReady = Platform::runAheadFor([] { QFontDatabase::families(); });
    QApplication::setApplicationName(QStringLiteral("Quenda"));
    // The program closes when its last window does; Module1::EndProgram may end it earlier.
    QApplication::setQuitOnLastWindowClosed(true);

    installProgramServices();
    // A fresh home's settings file is written once the first window is up, not on the way to it;
    // watched from before the start-up, whose first window may be a splash it waits for.
    Platform::registry().holdFirstWrite();
    writeHeldSettingsAfterFirstPaint();
    entry();
    // Done before anything may end the program (the bus and the fonts belong to the application).
    systemReady.wait();
    busReady().wait();
    heapAhead.finish();

    bool anyVisible = false;
    for (QWidget* w : QApplication::topLevelWidgets())
        anyVisible = anyVisible || w->isVisible();
    if (anyVisible)
        app.exec();
    else
        std::fprintf(stderr, "Quenda: no window of the edition is open; nothing to show.\n");
    // Every way out ends here: audio stopped, resource library freed, media fonts removed.
    Module1::EndProgram();
}
