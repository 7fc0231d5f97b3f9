#pragma once
// Test seams of JournaledMoves: the one move of a file (a test makes a chosen one fail), and a call
// at each step (a test ends the process there, as a kill would).
#include <QString>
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

} // namespace Platform::JournaledMovesDetail
