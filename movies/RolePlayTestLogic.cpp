/*
 * Holds the rules of the role-play test and the subtitle game without their windows. Lines go
 * through sortRolePlayLines first and then buildRolePlayTurns, which compares neighbours only and
 * so depends on that order. The draws take their generator as a parameter, so that a seeded one
 * repeats the same choice.
 */
#include "movies/RolePlayTestLogic.h"
#include "audio/AudioHelpers.h"

#include "core/VbRuntime.h"

#include <QRandomGenerator>
#include <cmath>

namespace Movies {

QRandomGenerator& movieRandom()
{
    // Created and seeded from the system at the first call; seedMovieRandom reseeds this same
    // object.
    static QRandomGenerator generator(QRandomGenerator::system()->generate());
    return generator;
}

void seedMovieRandom(quint32 seed)
{
    movieRandom().seed(seed);
}

QString Cleartext(const QString& text)
{
    // The same clean-up the say-the-sentence window gives its sentence.
    return Module1::NormalizeSentence(text);
}

// Three lines A, B, C with one number pass through B A C and C A B to C B A. Changing <= to <
// would alter the order of such lines and with it the turns.
void sortRolePlayLines(QList<PageObjectRecord>& lines)
{
    for (qsizetype i = 0; i < lines.size(); ++i)
        for (qsizetype n = i + 1; n < lines.size(); ++n)
            if (Vb::Val(lines[n].Picmask) <= Vb::Val(lines[i].Picmask))
                lines.swapItemsAt(i, n);
}

QList<PageObjectRecord> buildRolePlayTurns(const QList<PageObjectRecord>& sortedLines)
{
    QList<PageObjectRecord> turns;
    int32_t previousStart = 0;
    int32_t previousRole = -1;
    for (const PageObjectRecord& line : sortedLines) {
        const int32_t start = Vb::CLng(Vb::Val(line.PicDown));
        if (start == previousStart && line.Color == previousRole)
            continue;
        const qsizetype cut = line.Text.indexOf(QStringLiteral("//"));
        const QString sentence = (cut >= 0 ? line.Text.mid(cut + 2) : line.Text).trimmed();
        // Starts of 1000, 1000 and 2500 for one role, then 4000 for another, give two turns: the
        // second line is skipped and the third extends the first turn's text and end.
        if (line.Color == previousRole && !turns.isEmpty()) {
            turns.last().Text += u' ' + sentence;
            turns.last().PicMove = line.PicMove;
        } else {
            PageObjectRecord turn = line;
            turn.Text = sentence;
            turns.append(turn);
        }
        previousStart = start;
        previousRole = line.Color;
    }
    return turns;
}

QPair<QString, QString> rolePlayNames(const QString& rolePlayText)
{
    const qsizetype colon = rolePlayText.indexOf(u':');
    const QString rest = colon >= 0 ? rolePlayText.mid(colon + 1) : QString();
    const qsizetype c1 = rest.indexOf(u',');
    const QString first = c1 >= 0 ? rest.left(c1) : rest;
    const QString after = c1 >= 0 ? rest.mid(c1 + 1) : QString();
    const qsizetype c2 = after.indexOf(u',');
    return {first, c2 >= 0 ? after.left(c2) : after};
}

BoxDraw drawAnswerBoxes(int constantTurn, int answerTurn, int turnCount, QRandomGenerator& rng)
{
    BoxDraw d;
    d.answerBox = int(rng.bounded(3));
    if (answerTurn >= 0 && answerTurn < turnCount)
        d.boxTurn[size_t(d.answerBox)] = answerTurn;
    // Qualifying turns: before the last one, neither the constant nor the answer.
    QList<int> pool;
    // With five turns, constant 0 and answer 1, the pool is 2 and 3, so both spare boxes are
    // filled; takeAt below prevents repeats.
    for (int t = 0; t < turnCount - 1; ++t)
        if (t != constantTurn && t != answerTurn)
            pool.append(t);
    for (int box = 0; box < 3; ++box) {
        if (box == d.answerBox || pool.isEmpty())
            continue;
        const qsizetype pick = qsizetype(rng.bounded(quint32(pool.size())));
        d.boxTurn[size_t(box)] = pool.takeAt(pick);
    }
    return d;
}

std::array<int, 4> drawGameChoices(int lastLine, QRandomGenerator& rng)
{
    std::array<int, 4> rows{{0, 0, 0, 0}};
    // Fewer than five lines leave fewer than four to draw from, and takeAt would run out; the
    // caller gets four zeros.
    if (lastLine < 5)
        return rows;
    // Four different lines among 2..lastLine; line 1 is never offered.
    QList<int> pool;
    for (int k = 2; k <= lastLine; ++k)
        pool.append(k);
    for (int& row : rows)
        row = pool.takeAt(qsizetype(rng.bounded(quint32(pool.size()))));
    return rows;
}

int segmentEndSeconds(int32_t endMs)
{
    // In the default rounding mode 2500 ms gives 2 and 3500 ms gives 4.
    return int(std::nearbyint(double(endMs) / 1000.0));
}

} // namespace Movies
