#pragma once
// Finding the content: the disc that carries the open book, found by its volume label, or the copy
// of that disc on the hard disk in run-from-hard mode.
#include <QString>
#include <cstdint>

namespace Module1 {

/// Makes MediaFolder point at the content of BookCode. 0: found at once (or no search made);
/// 1: found after the learner pressed OK; 2: the learner cancelled (mode -3355). The mode is the
/// button set of the question: -3355 Cancel gives 2, -3356 Cancel ends the program, 1 asks with OK
/// only; any other mode asks again after Cancel. A book that no disc is known for is reported once
/// and handled as a Cancel (mode 1 and others: MediaFolder unchanged, 0).
int16_t LocateMediaDisc(int16_t mode);
/// The same, but the volume label must equal the book's label, and no pack disc is tried.
int16_t LocateBookDisc(int16_t mode);

/// The volume label of the disc that holds the book and its disc number (1..7); with display set,
/// the longer text shown in the insert-disc question where there is one. "" (disc unchanged) for a
/// book that no row knows.
QString GetDiscLabel(const QString& bookCode, int16_t& disc, bool display);
/// The label of the disc of a Corvane single-book pack, or "".
QString GetPackDiscLabel(const QString& bookCode, int16_t& disc, bool unused = false);

/// The whole label of the disc that carries all Corvane packs.
inline constexpr const char* kCorvanePackAll = "CorvanePackAll";

} // namespace Module1
