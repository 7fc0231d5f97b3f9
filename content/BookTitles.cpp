#include "content/BookCatalogue.h"
#include "content/MessageTexts.h"
#include "core/EditionTable.h"

// The book catalogue: code and display title of every book. A code is the series letter (or two)
// and the book's number; it names the book's content folder and begins its page keys, so the book
// openers and the content use the same codes. Ferncastle codes begin with "F": their page files
// are never complemented in the page archive.

namespace BookCatalogue {
namespace {

constexpr Book kBooks[] = {
    {"T0", "Lindmoor 3'rd Edition Intro"},
    {"T1", "Lindmoor 3'rd Edition Book1"},
    {"T2", "Lindmoor 3'rd Edition Book2"},
    {"T3", "Lindmoor 3'rd Edition Book3"},
    {"G1", "Gavotte 1"},
    {"G2", "GAVOTTE 2"},
    {"F1", "Ferncastle Starter"},
    {"F2", "Ferncastle Elementary"},
    {"F3", "Ferncastle Pre-Intermediate"},
    {"F4", "Ferncastle Intermediate"},
    {"F5", "Ferncastle Upper-Intermediate"},
    {"S1", "Strandway Book1"},
    {"S2", "Strandway Book2"},
    {"OA1", "QuendaOakridge"},
    {"OA2", "QuendaOakridge"},
    {"OA3", "QuendaOakridge"},
    {"OA4", "QuendaOakridge"},
    {"OA5", "QuendaOakridge"},
    {"H1", "Harrowgate Basic"},
    {"H2", "Harrowgate Developing"},
    {"H3", "Harrowgate Expanding"},
    {"D1", "QuendaDunmore"},
    {"D2", "QuendaDunmore"},
    {"OB1", "QuendaOakridge2"},
    {"OB2", "QuendaOakridge2"},
    {"OB3", "QuendaOakridge2"},
    {"OB4", "QuendaOakridge2"},
    {"OB5", "QuendaOakridge2"},
    {"K1", "QuendaKelverin"},
    {"K2", "QuendaKelverin"},
    {"K3", "QuendaKelverin"},
    {"X1", "QuendaTradewell"},
    {"V1", "QuendaVerbena1"},
    {"V2", "QuendaVerbena2"},
    {"V3", "QuendaVerbena3"},
    {"V4", "QuendaVerbena4"},
    {"C1", "QuendaColdharbour"},
    {"C2", "QuendaColdharbour"},
    {"C3", "QuendaColdharbour"},
    {"C4", "QuendaColdharbour"},
    {"A1", "QuendaAuralis1"},
    {"A2", "QuendaAuralis2"},
    {"A3", "QuendaAuralis3"},
    {"A4", "QuendaAuralis4"},
    {"A5", "QuendaAuralis5"},
    {"A6", "QuendaAuralis6"},
    {"R1", "Ridgeway1"},
    {"R2", "Ridgeway2"},
    {"R3", "Ridgeway3"},
    {"R4", "Ridgeway4"},
    {"R5", "Ridgeway5"},
    {"R6", "Ridgeway6"},
    {"W1", "Wordhaven Basic"},
    {"W4", "Wordhaven Intermediate"},
    {"W5", "Wordhaven Upper-Intermediate"},
    {"W2", "Wordhaven Elementary"},
    {"W3", "Wordhaven Pre-Intermediate"},
    {"W6", "Wordhaven Upper-Intermediate"},
    {"W7", "Wordhaven Advanced"},
    {"L1", "Larkspur Book1"},
    {"L2", "Larkspur Book2"},
    {"L3", "Larkspur Book3"},
    {"P1", "QuendaPellucid1"},
    {"P2", "QuendaPellucid2"},
    {"P3", "QuendaPellucid3"},
    {"OC1", "QuendaOakridge3"},
    {"OC2", "QuendaOakridge3"},
    {"Y1", "Velmora Book1"},
    {"Y2", "Velmora Book2"},
    {"Y3", "Velmora Book3"},
    {"Y4", "Velmora Book4"},
    {"N1", "Fullmoor1"},
    {"N2", "Fullmoor2"},
    {"N3", "Fullmoor3"},
    {"N4", "Fullmoor4"},
    {"N5", "Fullmoor5"},
    {"N6", "Fullmoor6"},
    {"J1", "Skyhold1"},
    {"J2", "Skyhold2"},
    {"J3", "Skyhold3"},
    {"J4", "Skyhold4"},
    {"E1", "Drillmark1"},
    {"I1", "Gainsford Elementary"},
    {"I2", "Gainsford Pre-Intermediate"},
    {"I3", "Gainsford Intermediate"},
    {"I4", "Gainsford Upper-Intermediate"},
    {"CA1", "Cadencia Training"},
    {"Z1", "Persian Book1"},
    {"Z2", "Persian Book2"},
    {"Z3", "Persian Book3"},
    {"Z4", "Persian Book4"},
};

} // namespace

const Book* books(int& count)
{
    count = int(std::size(kBooks));
    return kBooks;
}

QStringList editionBookCodes(int edition)
{
    const Module1::EditionValues* row = Module1::EditionRow(edition);
    const Module1::LindmoorPack* lindmoor = edition == 10 ? Module1::LindmoorPackRow(1) : nullptr;
    const char* firstCode = row ? row->bookCode : lindmoor ? lindmoor->bookCode : "";
    const QString first = QString::fromLatin1(firstCode);
    if (first.isEmpty())
        return {};
    qsizetype n = first.size();
    while (n > 0 && first[n - 1].isDigit())
        --n;
    const QString series = first.left(n);
    QStringList out;
    for (const Book& b : kBooks) {
        const QString code = QString::fromLatin1(b.code);
        // "O" must not take "OA1": everything after the series letters is the book's number.
        bool number = code.size() > series.size() && code.startsWith(series, Qt::CaseInsensitive);
        for (qsizetype k = series.size(); number && k < code.size(); ++k)
            number = code[k].isDigit();
        if (number)
            out << code;
    }
    return out.isEmpty() ? QStringList{first} : out;
}

QString edition10BookCode(int index)
{
    if (index < 0 || index > 3)
        return QString();
    return QString::fromLatin1(kBooks[index].code);
}

} // namespace BookCatalogue

namespace Module1 {

QString GetBookTitle(const QString& bookCode)
{
    const QString code = bookCode.toUpper();
    for (const BookCatalogue::Book& b : BookCatalogue::kBooks)
        if (code == QLatin1String(b.code))
            return QString::fromLatin1(b.title);
    return QString();
}

} // namespace Module1
