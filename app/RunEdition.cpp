#include "app/RunEdition.h"

#include "app/ProgramServices.h"
#include "core/Shutdown.h"

#include <QApplication>
#include <QWidget>
#include <cstdio>

void runEdition(int argc, char** argv, void (*entry)())
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quenda"));
    // The program closes when its last window does; Module1::EndProgram may end it earlier.
    QApplication::setQuitOnLastWindowClosed(true);

    installProgramServices();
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
