#pragma once
// What the role-choice dialogs read from a role-play text ("a.wav:Tom,Mary,") and do with the
// learner's recordings of its sound. Plain functions, so the dialogs and their tests share them.
#include <QString>
#include <QStringList>
#include <functional>

namespace RolePlayChoice {

/// The role names after the first ":", each closed by ","; a name without its "," is not listed
/// and a list that begins with "," lists nothing. Names keep their blanks.
QStringList roleNames(const QString& rolePlayText);
/// The sound's file name: the trimmed text before its first ":" (empty without a ":").
QString soundName(const QString& rolePlayText);
/// The name without blanks, apostrophes, full stops, grave accents and hyphens.
QString MyReplace(const QString& name);
/// The file name after the last "\" or "/"; empty for a path without either.
QString GetMediaFileName(const QString& path);
/// The name of a character picture: "<movie base>_<clean name>", "All" for the entry "All"
/// when allByName is set.
QString characterBitmap(const QString& movieBase, const QString& entry, bool allByName);

/// True when fileName is a recording of one line of the sound: the sound's name less its last four
/// characters, "_", decimal digits, ".wav" (letter case ignored throughout).
bool isRecordingOf(const QString& fileName, const QString& sound);
/// The recordings of the sound in the folder (file names, sorted), listed through the shared-folder
/// layer: a folder reached by another user's link lists nothing.
QStringList recordingsOf(const QString& folder, const QString& sound);

struct DeleteOutcome {
    int removed = 0;
    /// What was left alone and why, in words for the learner (no path); empty when nothing was.
    QString leftAlone;
};
/// Removes the sound's recordings from the learner's folder, held open: only plain files go; a link
/// (never followed), a pipe or a folder at a recording's name stays; a folder reached by another
/// user's link is not entered, and what could not go or was left alone is said in leftAlone.
DeleteOutcome deleteRecordings(const QString& folder, const QString& sound);
/// True when a recording of one of the lines 1..maxLine exists (startOf gives a line's start ms,
/// exists tells whether a learner file of that name is there).
bool hasRecordedVoices(const QString& sound, int maxLine, const std::function<int32_t(int line)>& startOf,
                       const std::function<bool(const QString& name)>& exists);

/// The learner-mode pairs that make a movie sentence speakable, in the order they apply.
QList<QPair<QString, QString>> learnerSpeechPairs();
/// A word without ".", "," and ";".
QString CearTextCompletly(const QString& word);
/// The sentence rewritten for speech recognition. Design mode: its words (cut at blanks, stripped)
/// looked up through lookUp, each found word a pair (none without a look-up); learner mode: the
/// learner-mode pairs. Each pair's word is replaced in the untrimmed sentence, pair by pair.
QString ReplaceWordsFromScriptDictionary(const QString& sentence, bool designMode,
                                         const std::function<QString(const QString& word)>& lookUp);

} // namespace RolePlayChoice
