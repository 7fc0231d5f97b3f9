#pragma once
// The services the subsystems reach through core/Services.h, put in place once for both programs
// (the learner's program and the developer launcher), so that both run editions the same way.
#include "audio/windows/AudioServices.h"
#include "authoring/FormAuthoring.h"
#include "content/JoinedArchive.h"
#include "content/MediaDisc.h"
#include "content/PathManager.h"
#include "controls/FarsiShaper.h"
#include "core/Services.h"
#include "core/windows/CoreWindows.h"
#include "dictionary/FormQuendaDic.h"
#include "dictionary/SpellCheck.h"
#include "online/OnlineServices.h"
#include "packer/FormPacker.h"
#include "movies/MoviePlayerWindow.h"
#include "page/FormMain.h"
#include "records/windows/FormBookmark.h"
#include "records/windows/LearnerRecords.h"
#include "shell/FormSelectBook.h"
#include "shell/SeriesOpeners.h"

#include <QApplication>

inline void installProgramServices()
{
    installCoreWindows();
    Shell::installStartScreen();
    installFormPacker();
    FormMain::install();
    Online::installOnlineServices();
    Movies::installMovieWindows();
    Authoring::install();
    Records::installLearnerRecords();
    // A bookmark's page opens in the page window once its book is open there.
    FormBookmark::pageOpener() = [](const QString& pageTag) {
        if (FormMain* page = FormMain::instance()) {
            page->Form_Load();
            page->SetCurrentUnitLessonPartAndPage(pageTag.chopped(pageTag.endsWith(QStringLiteral(".jpg")) ? 4 : 0), 0, 0,
                                                  true);
        }
    };
    // A bookmark of a combined-pack book opens it through the start screen and the launcher.
    FormBookmark::bookOpener() = [](int startIndex, int argument) {
        return Shell::OpenBookmarkedBook(Shell::startScreen(), startIndex, argument);
    };
    Services::Hooks& hooks = Services::hooks();
    hooks.locateMediaDisc = Module1::LocateMediaDisc;
    hooks.locateBookDisc = Module1::LocateBookDisc;
    hooks.pathManager = Module1::PathManager;
    hooks.extractPageFile = [](const QString& name, const QString& target) {
        return Module1::ExtractPageFile(name, target, QStringLiteral("index.COX"), QStringLiteral("Joined.COD"));
    };
    hooks.loadCharTables = Module3::LoadCharTables;
    Dictionary::install();
    // Design mode's "Spell Check" runs the dictionary's spell check over the page's texts.
    Authoring::ui().spellCheck = [](QList<Authoring::SpellItem>& items) {
        QList<Dictionary::SpellEntry> entries;
        for (const Authoring::SpellItem& item : items)
            entries.append({QString::number(item.type), item.text, false});
        Dictionary::runSpellCheck(entries, QApplication::activeWindow());
        for (qsizetype i = 0; i < items.size(); ++i)
            if (entries[i].checked) {
                items[i].text = entries[i].text;
                items[i].checked = true;
            }
    };
    Audio::installAudioServices();
}
