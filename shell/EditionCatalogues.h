#pragma once
// The book openers of the single-series editions, as data: for each edition the lesson-part rows its
// books share, which button index opens which book with which unit numbers, and which index performs
// which start-screen action. One dispatcher runs every table by the book protocol of BookOpeners.h
// (the classic order); what an edition does differently is a flag of its table, or, for the French
// course's packs, its own small opener beside the table.
#include "shell/StartScreenActions.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <span>

class QWidget;

namespace Shell {

/// One lesson-part row; a null caption is the name.
struct PartRow {
    int row;
    const char* name;
    const char* letter;
    const char* caption = nullptr;
    bool html = false;
};

/// One book of an edition: the button index that opens it and its unit numbers.
struct CatalogueBook {
    int16_t index;
    int16_t digit;       ///< the book's number in the book catalogue (its code's number)
    int16_t firstUnit;
    int16_t lastUnit;
    bool lastBefore;     ///< unit numbers stored before the disc check (else LastUnitNumber after it)
    int16_t codeEdition = 0;    ///< the book is another edition's (its code), 0 for its own
};

struct IndexAction {
    int16_t index;
    Action action;
};

/// The order of the book steps: the classic one, or the newer one that also names the start unit
/// and the archive pair and asks for a learner before the run's first book; NewerPlain is the
/// newer order without the start unit and archive names, UnitCode set after the rows.
enum class BookOrder { Classic, Newer, NewerPlain };

enum class DiscCheck {
    Media, ///< the content disc by label prefix
    Book,  ///< the disc whose label is exactly the book's
};

struct EditionOpener {
    int edition;
    const char* opener;     ///< the opener's own name ("ButtonClickLindmoor")
    int partCount;
    std::span<const PartRow> rows;
    std::span<const CatalogueBook> books;
    std::span<const IndexAction> actions;
    DiscCheck disc = DiscCheck::Media;
    bool traces = false;           ///< trace points along the book road
    bool firstUnitPerBook = false; ///< FirstUnitNumber only as the book sets it, never reset to 1
    bool firstUnitBefore = true;   ///< FirstUnitNumber stored with LastUnitNumber before the disc
    BookOrder order = BookOrder::Classic;
    uint8_t bookCodeLength = 2;    ///< the length of every book code the table opens
    const char* indexFile = "Index.idx";   ///< the archive pair of the newer order
    const char* joinedFile = "joined.dlx";
    // Departures of single editions, run at their step; null for none.
    void (*beforeBook)(int index) = nullptr;              ///< before the first step
    int16_t (*bookDigit)(int index, int16_t digit) = nullptr; ///< the book an index opens, by pack
    void (*afterRows)(int index) = nullptr;               ///< once the rows are written
    void (*afterPageWindow)() = nullptr;                  ///< once the page window shows
    bool firstUnitAgain = false;   ///< FirstUnitNumber := 1 once more before the page window
};

/// The table of an opener by its name ("ButtonClickLindmoor"), nullptr for one that has none here
/// (edition 10 and the series editions have their own openers; "ButtonClickGavotte" is the French
/// course's, see ButtonClickGavotte).
const EditionOpener* openerTable(const QString& opener);
/// Every opener table, for the start screen's stand-ins and for tests.
std::span<const EditionOpener> openerTables();

/// The book code of an edition's book number, from the book catalogue.
QString editionBookCode(int edition, int digit);
/// The code a book of a table opens.
QString bookCodeOf(const EditionOpener& e, const CatalogueBook& book);
/// The book an index opens, nullptr for none.
const CatalogueBook* openerBook(const QString& opener, int index);
/// What an index does when it opens no book (Action::None for nothing); the pack matters in
/// edition 5.
Action openerAction(const QString& opener, int16_t pack, int index);

/// Runs the named opener for a button index; false when it has no table here. The index is
/// never changed.
bool ButtonClickOpener(const QString& opener, int16_t& Index, QWidget* startScreen);

/// The French course (edition 2): every pack opens by its own rule (GavottePack 100, 200, 300).
/// Book codes: the first book two letters, the others the letter and 2 or 3.
void ButtonClickGavotte(int16_t& Index, QWidget* startScreen);
QString gavotteBookCode(int book);

/// A captioned stand-in button for a look whose own layout is not built yet.
struct StandInButton {
    int index;
    QString caption;
};
/// The stand-in buttons of an edition's opener: its books, then its actions (both empty for an
/// edition without a table here).
void openerStandIns(const QString& opener, int16_t pack, QList<StandInButton>& books, QList<StandInButton>& actions);

/// The index a start-page command word presses in the running edition (10, 5 or 19), -1 for none.
/// The whole word is compared without case and without trimming.
int StartPageCommandIndex(int edition, const QString& command);
/// The command words the edition's start page sends, in the order of its table.
QStringList StartPageCommandWords(int edition);

} // namespace Shell
