// Quenda: starts as the running edition and lives in the events of its windows.
#include "app/ProgramServices.h"
#include "core/Shutdown.h"
#include "core/Startup.h"

#include <QApplication>
#include <QWidget>
#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quenda"));
    // The program closes when its last window does; Module1::EndProgram may end it earlier.
    QApplication::setQuitOnLastWindowClosed(true);

    installProgramServices();
    Module1::Main();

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
