#pragma once
// The services the subsystems reach through core/Services.h, put in place once for both programs
// (the learner's program and the developer launcher), so that both run editions the same way.
#include "audio/AudioDevice.h"
#include "content/JoinedArchive.h"
#include "content/MediaDisc.h"
#include "content/PathManager.h"
#include "controls/FarsiShaper.h"
#include "core/Services.h"
#include "core/windows/CoreWindows.h"
#include "online/OnlineServices.h"
#include "packer/FormPacker.h"
#include "page/FormMain.h"
#include "shell/FormSelectBook.h"

inline void installProgramServices()
{
    installCoreWindows();
    Shell::installStartScreen();
    installFormPacker();
    FormMain::install();
    Online::installOnlineServices();
    Services::Hooks& hooks = Services::hooks();
    hooks.locateMediaDisc = Module1::LocateMediaDisc;
    hooks.pathManager = Module1::PathManager;
    hooks.extractPageFile = [](const QString& name, const QString& target) {
        return Module1::ExtractPageFile(name, target, QStringLiteral("index.COX"), QStringLiteral("Joined.COD"));
    };
    hooks.loadCharTables = Module3::LoadCharTables;
    Audio::installAudioServices();
}
