#include "app/RunEdition.h"

#include "app/ProgramServices.h"
#include "core/Shutdown.h"
#include "platform/Registry.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <cstdio>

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

} // namespace

void runEdition(int argc, char** argv, void (*entry)())
{
    // Nothing is readied ahead on other threads (heap pages, fonts, the session bus, the settings):
    // in alternating starts with and without each, none brought the first window measurably sooner.
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quenda"));
    // The program closes when its last window does; Module1::EndProgram may end it earlier.
    QApplication::setQuitOnLastWindowClosed(true);

    installProgramServices();
    // A logout or shutdown (SIGTERM, SIGHUP) leaves as Exit does: answers still unsaved get their try.
    Module1::EndProgramOnTerminationSignals();
    // A fresh home's settings file is written once the first window is up, not on the way to it;
    // watched from before the start-up, whose first window may be a splash it waits for.
    Platform::registry().holdFirstWrite();
    writeHeldSettingsAfterFirstPaint();
    entry();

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
