// The developer launcher: the same program, started at the window that chooses an edition, its
// pack and its Design and Compile switches, instead of at edition 10.
#include "app/ProgramServices.h"
#include "core/FormSelectProgram.h"
#include "core/Shutdown.h"
#include "core/Startup.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quenda"));
    // Editions started from the launcher open windows of their own; closing the launcher ends the
    // run (through Module1::EndProgram), not the last window closed.
    QApplication::setQuitOnLastWindowClosed(false);

    installProgramServices();
    Module1::EndProgramOnTerminationSignals();
    Module1::SetProgramDefaults();
    FormSelectProgram launcher;
    launcher.show();
    app.exec();
    Module1::EndProgram();
}
