/*
 * Answers small questions about editions and packs from fixed tables: window caption, pack text,
 * number of discs, the edition behind a book code. The running edition, its pack numbers and the
 * book code are read from the shared program state and never changed here, so answers follow
 * whatever the setup last stored there. An empty text or 0 means that the tables have no answer,
 * and callers must allow for it.
 */
#include "core/EditionCatalogue.h"
#include "core/ProgramState.h"

#include <QWidget>

namespace Module1 {

QString MainCaption()
{
    const ProgramState& s = programState();
    switch (s.EditionNumber) {
    case 1: return QStringLiteral("Rororu Lindmoor");
    case 2: return QStringLiteral("Rororu Gavotte");
    case 3: return QStringLiteral("Rororu Ferncastle");
    case 4: return QStringLiteral("Rororu Tallowby");
    case 5: return QStringLiteral("Strandway");
    case 6: return QStringLiteral("Rororu Quillfen");
    case 7: return QStringLiteral("Verbena");
    case 8: return QStringLiteral("Highpoint Rororu English");
    case 9: return QStringLiteral("Oakridge");
    case 10:
        switch (s.PackNumber) {
        case 1: case 2: case 3: return QStringLiteral("Rororu Lindmoor");
        case 6: return QStringLiteral("Corvane English1");
        case 7: return QStringLiteral("Corvane English2");
        case 8: return QStringLiteral("Corvane English3");
        case 9: return QStringLiteral("Corvane English4");
        // Packs 4, 5 and 11 of edition 10 end here, among others: the empty text makes
        // SetMainCaption leave the window's title alone.
        default: return QString();
        }
    case 11: return QStringLiteral("Harrowgate");
    case 12: return QStringLiteral("Brambleton");
    case 13: return QStringLiteral("Dunmore");
    case 14: return QStringLiteral("Kelverin");
    case 15: return QStringLiteral("Auralis");
    case 16: return QStringLiteral("Pellucid");
    case 17: return QStringLiteral("Tradewell");
    case 18: return QStringLiteral("Coldharbour");
    case 19: return QStringLiteral("Wordhaven");
    case 20: return QStringLiteral("Larkspur");
    case 21: return QStringLiteral("Ridgeway");
    case 23: return QStringLiteral("Oakridge3");
    case 24: return QStringLiteral("Velmora");
    default: return QString();
    }
}

void SetMainCaption(QWidget* window)
{
    const QString caption = MainCaption();
    if (window && !caption.isEmpty())
        window->setWindowTitle(caption);
}

// The argument only selects which pack field is read; the number itself comes from the program
// state. A pack field still at 0 gives "0", while an edition without a case gives an empty text.
QString GetPackText(int32_t edition)
{
    const ProgramState& s = programState();
    int pack = 0;
    switch (edition) {
    case 2:
        // For edition 2 the value 100 yields no text instead of "100".
        if (s.GavottePack == 100)
            return QString();
        pack = s.GavottePack;
        break;
    case 7: pack = s.VerbenaPack; break;
    case 10: pack = s.PackNumber; break;
    case 15: pack = s.AuralisPack; break;
    case 16: pack = s.PellucidPack; break;
    case 21: pack = s.RidgewayPack; break;
    case 24: pack = s.VelmoraPack; break;
    case 26: pack = s.FullmoorPack; break;
    case 27: pack = s.SkyholdPack; break;
    default: return QString();
    }
    return QString::number(pack);
}

bool IsCorvanePack(int32_t edition, int16_t pack)
{
    return edition == 10 && ((pack >= 6 && pack <= 9) || pack == 11);
}

bool IsCorvanePack()
{
    const ProgramState& s = programState();
    return IsCorvanePack(s.EditionNumber, s.PackNumber);
}

int16_t GetPackBookEdition()
{
    const ProgramState& s = programState();
    if (s.EditionNumber != 10 || s.PackNumber != 11)
        return 0;
    // Book codes of the combined pack: "W.." Wordhaven (19), "L.." Larkspur (20), "H.." Harrowgate
    // (11); "CA" the book of edition 28, tested last so that it wins.
    const QString code = s.BookCode.toUpper();
    // Stays 0 when the code is empty or has another first letter; upper-casing above makes "w1"
    // and "W1" both give 19.
    int16_t edition = 0;
    if (code.startsWith(u'W'))
        edition = 19;
    else if (code.startsWith(u'L'))
        edition = 20;
    else if (code.startsWith(u'H'))
        edition = 11;
    if (code.startsWith(u"CA"))
        edition = 28;
    return edition;
}

int16_t GetDiscCount(int32_t edition)
{
    switch (edition) {
    case 1: case 3: case 4: case 6: case 15: case 21:
        return 2;
    case 10: {
        const int16_t pack = programState().PackNumber;
        // The call without arguments tests the running edition as well as the pack. With edition
        // 10 running, pack 7 gives 1 disc and pack 2 gives 2.
        if (pack == 4 || pack == 5 || IsCorvanePack())
            return 1;
        return 2;
    }
    case 2: case 5: case 7: case 8: case 9: case 11: case 12: case 13: case 14:
    case 16: case 17: case 18: case 19:
        return 1;
    default:
        return 0;
    }
}

// Maps a zero-based position to an edition number, not in numeric order: index 1 gives 10 and
// index 17 gives 4. Index 26 holds 0, the same result as an index out of range.
int16_t GetEditionByIndex(int index)
{
    static constexpr int16_t kEditions[30] = {1,  10, 2,  3,  5,  6,  7,  8,  9,  11,
                                              12, 13, 14, 15, 16, 17, 18, 4,  19, 20,
                                              21, 22, 23, 24, 26, 27, 0,  29, 30, 31};
    if (index < 0 || index > 29)
        return 0;
    return kEditions[index];
}

} // namespace Module1
