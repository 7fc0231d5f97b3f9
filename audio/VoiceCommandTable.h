#pragma once
// The voice-command table: what a recognised phrase presses, by the window id that registered the
// active list and the phrase's position in that list, plus the few rules that match captions, a
// role list or free text instead.
#include "core/VoiceCommandTarget.h"

#include <QList>
#include <QStringList>

namespace VoiceCommands {

/// The active list cut at "/" (a trailing "/" adds nothing; an empty list is one empty phrase).
QStringList splitCommandWords(QString list);

/// The window name of an id (1..22) for the log; empty for any other id.
QString GetFormnameByID(int id);

struct Situation {
    bool freeDictation = false;
    int tabCount = 5; ///< tabs the settings window shows
    int tabPage = 0;  ///< the page of its current tab (1..6), 0 when unknown
};

/// The actions for a phrase heard while formId's list is active, in order. A row matches a phrase
/// exactly equal to the word at one of its positions (same case, no trimming); the first matching
/// row acts; the extra rules follow (free text goes first and alone).
QList<Action> actionsFor(const QString& phrase, int formId, const QStringList& commandWords, const Situation& s);

} // namespace VoiceCommands
