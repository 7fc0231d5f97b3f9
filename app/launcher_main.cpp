// The developer launcher: the same program, started at the window that chooses an edition, its
// pack and its Design and Compile switches, instead of at edition 10.
#include "audio/AudioDevice.h"
#include "controls/FarsiShaper.h"
#include "core/FormSelectProgram.h"
#include "core/Services.h"
#include "platform/TempFolder.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quenda"));
    // Editions started from the launcher open windows of their own; closing the launcher ends the run.
    QApplication::setQuitOnLastWindowClosed(false);

    Services::hooks().loadCharTables = Module3::LoadCharTables;
    Audio::installAudioServices();
    Module1::PrepareLauncherRun();
    FormSelectProgram launcher;
    QObject::connect(&launcher, &FormSelectProgram::unloaded, &app, &QCoreApplication::quit);
    launcher.show();
    const int rc = app.exec();
    Platform::removePrivateTempFolder();
    return rc;
}
