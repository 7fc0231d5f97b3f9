#pragma once
// Test seams of JournaledMoves: the one move of a file (a test makes a chosen one fail), and a call
// at each step (a test ends the process there, as a kill would). And what the saves use of it: a
// set of files replaced together (SafeSave.h), and the files the notes name (Leftovers.h).
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace Platform::JournaledMovesDetail {

/// When set, every move goes through it instead of the rename.
std::function<bool(const QString& from, const QString& to)>& moveFunction();
/// The rename (making the target's folder first).
bool renameFile(const QString& from, const QString& to);

enum class Step {
    Noted,      ///< the moves are noted, none made
    AsideMoved, ///< every file the set replaces is in the aside folder
    Placed,     ///< every staged file is in its place
    DoneNoted,  ///< the note says the folder is whole; the working folders are still there
    Cleared,    ///< the working folders are gone; the note is still there
};
/// Called at each step of JournaledMoves::run, and before every move with its number (from 0);
/// empty: nothing is called.
void setStepFunction(std::function<void(Step)> f);
void setMoveCountFunction(std::function<void(int move)> f);

/// One file of a set replaced together: its new content, whole and synced, in `temp` beside
/// `target`, with the SHA-256 (hex) of that content.
struct Replacement {
    QString temp, target;
    QByteArray hash;
};
/// Renames each temporary file over its target as one noted set: each old file keeps a second
/// name ("Users.inf~quenda.old") until the whole new set is in place, and a start after a kill
/// finishes the set when every new file is still whole, and puts every old file back otherwise.
/// `rename` makes each rename; `placed` is called once all are made. On failure every old file is
/// put back (those that cannot be stay under their second names, named in `error`).
bool replaceTogether(const QList<Replacement>& set, const std::function<bool(const QString& from, const QString& to)>& rename,
                     const std::function<void()>& placed, QString* error);

/// Every file a note names (the files of moves another copy is making now, or that a start could
/// not finish): the start's removal of leftovers leaves them to the journal.
QStringList notedFiles();

} // namespace Platform::JournaledMovesDetail
