/*
 * Checks the edition lookups of Module1 against tables of expected results. Several of the
 * functions read the shared program state as well as their argument, so each test sets the
 * edition, pack or book fields before it calls them. The tables concentrate on edition 10, whose
 * answers change with PackNumber, and on inputs that give an empty text, 0 or no change.
 */
#include "TestEnv.h"
#include "core/EditionCatalogue.h"
#include "core/ProgramState.h"

#include <QWidget>

using namespace Module1;

class CatalogueTest : public QuendaTest {};

TEST_F(CatalogueTest, CaptionsOfEveryEditionAndPack)
{
    struct Case { int edition; int pack; const char* caption; };
    // Edition 10 takes its caption from the pack: packs 1 to 3 share one, and packs 6 to 9 give
    // "Corvane English1" to "Corvane English4". A null caption means the title must stay as it
    // was.
    const Case cases[] = {
        {1, 0, "Rororu Lindmoor"}, {2, 0, "Rororu Gavotte"}, {3, 0, "Rororu Ferncastle"},
        {4, 0, "Rororu Tallowby"}, {5, 0, "Strandway"}, {6, 0, "Rororu Quillfen"}, {7, 0, "Verbena"},
        {8, 0, "Highpoint Rororu English"}, {9, 0, "Oakridge"}, {10, 1, "Rororu Lindmoor"},
        {10, 2, "Rororu Lindmoor"}, {10, 3, "Rororu Lindmoor"}, {10, 6, "Corvane English1"},
        {10, 7, "Corvane English2"}, {10, 8, "Corvane English3"}, {10, 9, "Corvane English4"},
        {11, 6, "Harrowgate"}, {12, 0, "Brambleton"}, {13, 0, "Dunmore"}, {14, 0, "Kelverin"},
        {15, 0, "Auralis"}, {16, 0, "Pellucid"}, {17, 0, "Tradewell"}, {18, 0, "Coldharbour"},
        {19, 0, "Wordhaven"}, {20, 8, "Larkspur"}, {21, 0, "Ridgeway"}, {23, 0, "Oakridge3"},
        {24, 0, "Velmora"},
        // These keep the caption of the window's design.
        {10, 4, nullptr}, {10, 5, nullptr}, {10, 10, nullptr}, {10, 11, nullptr}, {22, 0, nullptr},
        {25, 0, nullptr}, {26, 0, nullptr}, {27, 0, nullptr}, {28, 0, nullptr}, {29, 0, nullptr},
        {30, 0, nullptr}, {31, 0, nullptr},
    };
    QWidget w;
    for (const Case& c : cases) {
        programState().EditionNumber = c.edition;
        programState().PackNumber = static_cast<int16_t>(c.pack);
        // One window serves every case, so the title is reset first; otherwise the previous
        // caption would remain and a case without its own caption could not be recognised.
        w.setWindowTitle("design");
        SetMainCaption(&w);
        EXPECT_EQ(w.windowTitle(), c.caption ? QString(c.caption) : QString("design"))
            << c.edition << "/" << c.pack;
    }
}

TEST_F(CatalogueTest, PackTexts)
{
    ProgramState& s = programState();
    s.PackNumber = 2; s.GavottePack = 100; s.VerbenaPack = 3; s.AuralisPack = 2; s.PellucidPack = 1;
    s.RidgewayPack = 3; s.VelmoraPack = 2; s.FullmoorPack = 4; s.SkyholdPack = 1; s.GainsfordPack = 5;
    struct Case { int edition; const char* text; };
    // Each edition listed with a text reads its own pack field: 10 gives PackNumber and 7 gives
    // VerbenaPack. Numbers outside the edition range, such as 1010 and 707, give an empty text.
    const Case cases[] = {{10, "2"}, {2, ""}, {7, "3"}, {15, "2"}, {16, "1"}, {21, "3"}, {24, "2"},
                          {26, "4"}, {27, "1"}, {31, ""}, {1, ""}, {1010, ""}, {707, ""}};
    for (const Case& c : cases)
        EXPECT_EQ(GetPackText(c.edition), QString(c.text)) << c.edition;
    // Edition 2 gave an empty text while its pack was 100, but 200 is written out in full.
    s.GavottePack = 200;
    EXPECT_EQ(GetPackText(2), "200");
    s.PackNumber = 11;
    EXPECT_EQ(GetPackText(10), "11");
}

TEST_F(CatalogueTest, CorvanePacksAndDiscCounts)
{
    ProgramState& s = programState();
    struct Case { int edition; int pack; bool corvane; int discs; };
    // Both edition and pack decide: edition 11 with pack 6 is not a Corvane pack, and within
    // edition 10 pack 10 is not one while pack 11 is. GetDiscCount takes only the edition but
    // follows PackNumber for edition 10, giving 2 for pack 2 and 1 for pack 4.
    const Case cases[] = {{10, 2, false, 2}, {10, 1, false, 2}, {10, 4, false, 1}, {10, 5, false, 1},
                          {10, 6, true, 1},  {10, 9, true, 1},  {10, 10, false, 2}, {10, 11, true, 1},
                          {11, 6, false, 1}, {1, 0, false, 2},  {15, 0, false, 2}, {22, 0, false, 0},
                          {19, 0, false, 1}, {20, 8, false, 0}};
    for (const Case& c : cases) {
        s.EditionNumber = c.edition;
        s.PackNumber = static_cast<int16_t>(c.pack);
        EXPECT_EQ(IsCorvanePack(), c.corvane) << c.edition << "/" << c.pack;
        EXPECT_EQ(GetDiscCount(c.edition), c.discs) << c.edition << "/" << c.pack;
    }
}

TEST_F(CatalogueTest, PackBookEditionOnlyInTheCombinedPack)
{
    ProgramState& s = programState();
    s.EditionNumber = 10;
    s.PackNumber = 11;
    struct Case { const char* book; int edition; };
    // Letter case does not matter, as "l2" and "ca1" show. "CA" leads to 28 with or without a
    // digit, while "C1" matches nothing and gives 0.
    const Case cases[] = {{"W1", 19}, {"l2", 20}, {"H3", 11}, {"CA", 28}, {"ca1", 28}, {"C1", 0}, {"", 0}};
    for (const Case& c : cases) {
        s.BookCode = c.book;
        EXPECT_EQ(GetPackBookEdition(), c.edition) << c.book;
    }
    // The same book code gave 19 under pack 11; under pack 10 it must give 0.
    s.PackNumber = 10;
    s.BookCode = "W1";
    EXPECT_EQ(GetPackBookEdition(), 0);
}

TEST_F(CatalogueTest, EditionByButtonIndex)
{
    // The order is not numeric: index 1 is edition 10 and edition 4 comes at index 17. Index 26
    // gives 0, and editions 25 and 28 do not appear at all.
    const int want[30] = {1, 10, 2, 3, 5, 6, 7, 8, 9, 11, 12, 13, 14, 15, 16, 17, 18, 4, 19, 20,
                          21, 22, 23, 24, 26, 27, 0, 29, 30, 31};
    for (int i = 0; i < 30; ++i)
        EXPECT_EQ(GetEditionByIndex(i), want[i]) << i;
    // Indexes outside 0 to 29 give 0 too, so a caller cannot tell them from the empty place at
    // index 26.
    EXPECT_EQ(GetEditionByIndex(-1), 0);
    EXPECT_EQ(GetEditionByIndex(30), 0);
}
