// The demo edition as a learner meets it: edition 10 in the pack where the demo's exercises take
// typed answers and are checked (Module1::MainDemo); otherwise the same program as quenda.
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
    QApplication::setQuitOnLastWindowClosed(true);

    installProgramServices();
    Module1::MainDemo();

    bool anyVisible = false;
    for (QWidget* w : QApplication::topLevelWidgets())
        anyVisible = anyVisible || w->isVisible();
    if (anyVisible)
        app.exec();
    else
        std::fprintf(stderr, "Quenda: no window of the edition is open; nothing to show.\n");
    Module1::EndProgram();
}
