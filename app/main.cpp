// Quenda: starts as the running edition and lives in the events of its windows.
#include "core/Startup.h"
#include "shell/FormSelectBook.h"
#include "platform/TempFolder.h"

#include <QApplication>
#include <QWidget>
#include <QTimer>
#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quenda"));
    // The program closes when its last window does; Module1::EndProgram may end it earlier.
    QApplication::setQuitOnLastWindowClosed(true);

    Shell::installStartScreen();
    Module1::Main();

    int rc = 0;
    if (!QApplication::topLevelWidgets().isEmpty()) {
        bool anyVisible = false;
        for (QWidget* w : QApplication::topLevelWidgets())
            anyVisible = anyVisible || w->isVisible();
        if (anyVisible)
            rc = app.exec();
    } else {
        std::fprintf(stderr, "Quenda: this build has no start screen yet; nothing to show.\n");
    }
    Platform::removePrivateTempFolder();
    return rc;
}
