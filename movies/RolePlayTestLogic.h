#pragma once
// The role-play test's rules apart from its window: the turns of a dialogue, the sentence the
// recogniser hears, the names of the two roles and the draw of the three answer boxes.
#include "page/PageObjectRecord.h"

#include <QList>
#include <QPair>
#include <QString>
#include <array>

#include <QRandomGenerator>

namespace Movies {

/// Blanks for "-" and "/", runs of four, three, two blanks collapsed (one pass each), quotation
/// marks to blanks, "..." removed.
QString Cleartext(const QString& text);

/// Orders the lines by the number in Picmask: every later line whose number is less than or equal
/// to the earlier one's swaps with it, so lines with the same number end in reverse order.
void sortRolePlayLines(QList<PageObjectRecord>& lines);

/// The turns of sorted lines: a run of one role's lines is one turn carrying their English
/// sentences joined by blanks and ending where the run's last line ends; a line with the start and
/// role of the line before it is left out.
QList<PageObjectRecord> buildRolePlayTurns(const QList<PageObjectRecord>& sortedLines);

/// The two role names of a role-play text "sound:first,second,".
QPair<QString, QString> rolePlayNames(const QString& rolePlayText);

/// What the boxes of one step show: the answer's box and the turn of every box (-1 for a box left
/// empty and hidden).
struct BoxDraw {
    int answerBox = 0;
    std::array<int, 3> boxTurn{{-1, -1, -1}};
};

/// Draws the answer's box (0..2 alike) and two distractors, without repeats, among the turns before
/// the last one that are neither `constantTurn` nor `answerTurn`. With fewer than two of those the
/// spare boxes stay empty. `answerTurn` outside 0..turnCount-1 leaves the answer box empty too.
BoxDraw drawAnswerBoxes(int constantTurn, int answerTurn, int turnCount, QRandomGenerator& rng);

/// The one generator of the role-play test and the subtitle game, seeded once per run.
QRandomGenerator& movieRandom();
/// Seeds it again (tests replay a draw).
void seedMovieRandom(quint32 seed);

/// The subtitle game: four different lines among 2..lastLine for the rows; lastLine of at least 5.
std::array<int, 4> drawGameChoices(int lastLine, QRandomGenerator& rng);

/// The whole second at which the game's line stops: the end in ms / 1000, halves to even.
int segmentEndSeconds(int32_t endMs);

} // namespace Movies
