#pragma once
// The books the program knows, one row each: the edition whose series the book belongs to, the
// book's number as the start screen's openers count it, its code, title and content disc. A book
// code (the series letter or two and the number) names the book's content folder, begins its page
// keys and finds its disc, so the setups' first books, the openers, the disc search, the titles and
// the packing tool all take their codes from this one table. It lives in the core because the
// setups' defaults need it; the content store and the start screen read it from here.
//
// Rules the codes keep: a code is as long as its edition's BookCodeLength (two characters up to
// edition 25, three for the two-letter series of editions 26 to 31 and the combined pack's course);
// only Ferncastle's codes begin with "F" (the packing tool never complements those page files); no
// code of another series begins with Strandway's or Highpoint's letter (the page window's tab gap
// goes by that letter); Tallowby's extra files take "B", which no code begins with.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <iterator>

namespace BookCatalogue {

struct Book {
    int16_t edition;             ///< the edition whose series the code carries
    int16_t number;              ///< the book's number in its code (the openers' book digit)
    const char* code;            ///< the content folder and the prefix of the book's page keys
    const char* title = "";      ///< "" for a book without a title
    const char* label = nullptr; ///< its disc's volume label; nullptr: by the edition or pack running
    int16_t disc = 1;
};

inline constexpr Book kBooks[] = {
    // edition 10 (the four books every pack of the edition shares)
    {10, 0, "T0", "Lindmoor 3'rd Edition Intro"},
    {10, 1, "T1", "Lindmoor 3'rd Edition Book1"},
    {10, 2, "T2", "Lindmoor 3'rd Edition Book2"},
    {10, 3, "T3", "Lindmoor 3'rd Edition Book3"},
    // edition 1: numbered from 0; two books to a disc (its labels go by the content version)
    {1, 0, "M0"}, {1, 1, "M1"}, {1, 2, "M2"}, {1, 3, "M3"},
    // edition 2: the first book's code is two letters
    {2, 1, "GA", "Gavotte 1", "Gavotte"},
    {2, 2, "G2", "GAVOTTE 2", "GAVOTTE2"},
    {2, 3, "G3"},
    // edition 3: numbered from 0, the video books 6 to 8
    {3, 0, "F0", "Ferncastle Starter", "Ferncastle1", 1},
    {3, 1, "F1", "Ferncastle Elementary", "Ferncastle1", 1},
    {3, 2, "F2", "Ferncastle Pre-Intermediate", "Ferncastle1", 1},
    {3, 3, "F3", "Ferncastle Intermediate", "Ferncastle2", 2},
    {3, 4, "F4", "Ferncastle Upper-Intermediate", "Ferncastle2", 2},
    {3, 6, "F6", "", "Ferncastle2", 2},
    {3, 7, "F7", "", "Ferncastle2", 2},
    {3, 8, "F8", "", "Ferncastle2", 2},
    // edition 4: numbered from 0
    {4, 0, "I0", "", "Tallowby1", 1}, {4, 1, "I1", "", "Tallowby1", 1}, {4, 2, "I2", "", "Tallowby1", 1},
    {4, 3, "I3", "", "Tallowby1", 1}, {4, 4, "I4", "", "Tallowby1", 1}, {4, 5, "I5", "", "Tallowby1", 1},
    {4, 6, "I6", "", "Tallowby2", 2}, {4, 7, "I7", "", "Tallowby2", 2}, {4, 8, "I8", "", "Tallowby2", 2},
    // edition 5 (edition 25 opens these two as its own; labels by edition and pack)
    {5, 1, "S1", "Strandway Book1"},
    {5, 2, "S2", "Strandway Book2"},
    // edition 6: numbered from 0
    {6, 0, "Q0", "", "Quillfen", 1}, {6, 1, "Q1", "", "Quillfen", 1}, {6, 2, "Q2", "", "Quillfen", 1},
    {6, 3, "Q3", "", "Quillfen", 1}, {6, 4, "Q4", "", "Quillfen2", 2},
    // edition 7
    {7, 1, "V1", "QuendaVerbena1", "QuendaVerbena1"},
    {7, 2, "V2", "QuendaVerbena2", "QuendaVerbena2"},
    {7, 3, "V3", "QuendaVerbena3", "QuendaVerbena3"},
    {7, 4, "V4", "QuendaVerbena4", "QuendaVerbena4"},
    // edition 8: numbered from 0
    {8, 0, "U0", "", "KestraHighpoint"}, {8, 1, "U1", "", "KestraHighpoint"}, {8, 2, "U2", "", "KestraHighpoint"},
    {8, 3, "U3", "", "KestraHighpoint"}, {8, 4, "U4", "", "KestraHighpoint"}, {8, 5, "U5", "", "KestraHighpoint"},
    // edition 9
    {9, 1, "O1", "QuendaOakridge", "QuendaOakridge"}, {9, 2, "O2", "QuendaOakridge", "QuendaOakridge"},
    {9, 3, "O3", "QuendaOakridge", "QuendaOakridge"}, {9, 4, "O4", "QuendaOakridge", "QuendaOakridge"},
    {9, 5, "O5", "QuendaOakridge", "QuendaOakridge"}, {9, 6, "O6", "", "QuendaOakridge"},
    {9, 7, "O7", "", "QuendaOakridge"}, {9, 8, "O8", "", "QuendaOakridge"},
    // edition 11 (labels by edition and pack)
    {11, 1, "H1", "Harrowgate Basic"},
    {11, 2, "H2", "Harrowgate Developing"},
    {11, 3, "H3", "Harrowgate Expanding"},
    // edition 12
    {12, 1, "J1", "QuendaOakridge2", "QuendaOakridge2"}, {12, 2, "J2", "QuendaOakridge2", "QuendaOakridge2"},
    {12, 3, "J3", "QuendaOakridge2", "QuendaOakridge2"}, {12, 4, "J4", "QuendaOakridge2", "QuendaOakridge2"},
    {12, 5, "J5", "QuendaOakridge2", "QuendaOakridge2"},
    // edition 13 (its third and fourth books are edition 1's)
    {13, 1, "D1", "QuendaDunmore", "QuendaDunmore"},
    {13, 2, "D2", "QuendaDunmore", "QuendaDunmore"},
    // edition 14
    {14, 1, "K1", "QuendaKelverin", "QuendaKelverin"}, {14, 2, "K2", "QuendaKelverin", "QuendaKelverin"},
    {14, 3, "K3", "QuendaKelverin", "QuendaKelverin"},
    // edition 15: odd books on the first disc, even on the second
    {15, 1, "A1", "QuendaAuralis1", "QuendaAuralis1", 1}, {15, 2, "A2", "QuendaAuralis2", "QuendaAuralis2", 2},
    {15, 3, "A3", "QuendaAuralis3", "QuendaAuralis3", 1}, {15, 4, "A4", "QuendaAuralis4", "QuendaAuralis4", 2},
    {15, 5, "A5", "QuendaAuralis5", "QuendaAuralis5", 1}, {15, 6, "A6", "QuendaAuralis6", "QuendaAuralis6", 2},
    // edition 16
    {16, 1, "P1", "QuendaPellucid1", "QuendaPellucid1"}, {16, 2, "P2", "QuendaPellucid2", "QuendaPellucid2"},
    {16, 3, "P3", "QuendaPellucid3", "QuendaPellucid3"},
    // edition 17
    {17, 1, "X1", "QuendaTradewell", "QuendaTradewell"},
    // edition 18: the third and fourth books carry the letter in lower case; the fifth button's book
    {18, 1, "C1", "QuendaColdharbour", "QuendaColdharbour"}, {18, 2, "C2", "QuendaColdharbour", "QuendaColdharbour"},
    {18, 3, "c3", "QuendaColdharbour", "QuendaColdharbour"}, {18, 4, "c4", "QuendaColdharbour", "QuendaColdharbour"},
    {18, 5, "C5", "", "QuendaColdharbour"},
    // edition 19 (labels by edition and pack); the titles name the levels as the series' menu does
    // (American Basic, Intermediate, Upper Intermediate, then British Elementary onwards), not in
    // the order of pack 5's disc labels
    {19, 1, "W1", "Wordhaven Basic"},
    {19, 2, "W2", "Wordhaven Intermediate"},
    {19, 3, "W3", "Wordhaven Upper-Intermediate"},
    {19, 4, "W4", "Wordhaven Elementary"},
    {19, 5, "W5", "Wordhaven Pre-Intermediate"},
    {19, 6, "W6", "Wordhaven Upper-Intermediate"},
    {19, 7, "W7", "Wordhaven Advanced"},
    // edition 20
    {20, 1, "L1", "Larkspur Book1", "QuendaLarkspur"}, {20, 2, "L2", "Larkspur Book2", "QuendaLarkspur"},
    {20, 3, "L3", "Larkspur Book3", "QuendaLarkspur"},
    // edition 21: odd books on the first disc, even on the second; the video books 7 and 8 by pack
    {21, 1, "R1", "Ridgeway1", "Ridgeway1", 1}, {21, 2, "R2", "Ridgeway2", "Ridgeway2", 2},
    {21, 3, "R3", "Ridgeway3", "Ridgeway3", 1}, {21, 4, "R4", "Ridgeway4", "Ridgeway4", 2},
    {21, 5, "R5", "Ridgeway5", "Ridgeway5", 1}, {21, 6, "R6", "Ridgeway6", "Ridgeway6", 2},
    {21, 7, "R7"}, {21, 8, "R8"},
    // edition 22: the Persian course's books carry no title of their own
    {22, 1, "Z1"}, {22, 2, "Z2"}, {22, 3, "Z3"}, {22, 4, "Z4"},
    // edition 23
    {23, 1, "E1", "QuendaOakridge3", "QuendaOakridge3"}, {23, 2, "E2", "QuendaOakridge3", "QuendaOakridge3"},
    // edition 24 (labels by the edition's pack)
    {24, 1, "Y1", "Velmora Book1"}, {24, 2, "Y2", "Velmora Book2"}, {24, 3, "Y3", "Velmora Book3"},
    {24, 4, "Y4", "Velmora Book4"},
    // editions 26 to 31: two series letters
    {26, 1, "NM1", "Fullmoor1", "Fullmoor1"}, {26, 2, "NM2", "Fullmoor2", "Fullmoor2"},
    {26, 3, "NM3", "Fullmoor3", "Fullmoor3"}, {26, 4, "NM4", "Fullmoor4", "Fullmoor4"},
    {26, 5, "NM5", "Fullmoor5", "Fullmoor5"}, {26, 6, "NM6", "Fullmoor6", "Fullmoor6"},
    {27, 1, "KS1", "Skyhold1", "Skyhold1"}, {27, 2, "KS2", "Skyhold2", "Skyhold2"},
    {27, 3, "KS3", "Skyhold3", "Skyhold3"}, {27, 4, "KS4", "Skyhold4", "Skyhold4"},
    {28, 1, "CA1", "Cadencia Training"},
    {29, 1, "DR1", "Drillmark1", "Drillmark1"}, {29, 2, "DR2"},
    {30, 1, "CG1", "", "Cargowen1"}, {30, 2, "CG2"}, {30, 3, "CG3"}, {30, 4, "CG4"},
    {31, 1, "GF1", "Gainsford Elementary", "Gainsford1"}, {31, 2, "GF2", "Gainsford Pre-Intermediate", "Gainsford2"},
    {31, 3, "GF3", "Gainsford Intermediate", "Gainsford3"}, {31, 4, "GF4", "Gainsford Upper-Intermediate", "Gainsford4"},
};

/// The edition whose books an edition opens: edition 25 opens edition 5's two books as its own.
constexpr int seriesEdition(int edition)
{
    return edition == 25 ? 5 : edition;
}

/// The row of an edition's book number, nullptr for none.
constexpr const Book* find(int edition, int number)
{
    const int series = seriesEdition(edition);
    for (const Book& b : kBooks)
        if (b.edition == series && b.number == number)
            return &b;
    return nullptr;
}

/// The code of an edition's book number, "" for none.
constexpr const char* code(int edition, int number)
{
    const Book* b = find(edition, number);
    return b ? b->code : "";
}

/// The code of an edition's first book (the setups' default), "" for an edition without books.
constexpr const char* firstCode(int edition)
{
    const int series = seriesEdition(edition);
    for (const Book& b : kBooks)
        if (b.edition == series)
            return b.code;
    return "";
}

/// The length of an edition's book codes (its BookCodeLength), 0 for an edition without books.
constexpr int codeLength(int edition)
{
    int n = 0;
    for (const char* c = firstCode(edition); *c; ++c)
        ++n;
    return n;
}

/// Every book the program knows, in table order (the four books of edition 10 first).
const Book* books(int& count);
/// The row of a code, compared without case; nullptr for a code no book carries.
const Book* findCode(const QString& code);
/// The book codes of an edition in table order; empty for an edition without books.
QStringList editionBookCodes(int edition);
/// The codes of edition 10's four books in book order (Intro, Book1, Book2, Book3).
QString edition10BookCode(int index);

} // namespace BookCatalogue
