// Quenda: starts as the running edition and lives in the events of its windows.
#include "audio/AudioDevice.h"
#include "content/MediaDisc.h"
#include "content/PathManager.h"
#include "content/packer/FormPacker.h"
#include "controls/FarsiShaper.h"
#include "core/Services.h"
#include "core/Shutdown.h"
#include "core/Startup.h"
#include "page/FormMain.h"
#include "shell/FormSelectBook.h"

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
    installFormPacker();
    FormMain::install();
    Services::Hooks& hooks = Services::hooks();
    hooks.locateMediaDisc = Module1::LocateMediaDisc;
    hooks.pathManager = Module1::PathManager;
    hooks.loadCharTables = Module3::LoadCharTables;
    Audio::installAudioServices();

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
    (void)rc;
    // Every way out ends here: audio stopped, resource library freed, media fonts removed.
    Module1::EndProgram();
}
