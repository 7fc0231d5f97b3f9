#pragma once
// The combined pack (edition 10, pack 11) and the series it carries: the openers of the listening
// series (Harrowgate), the Larkspur books, the Wordhaven levels and the Cadencia video course, which
// are also the openers of editions 11, 20 and 19 on their own; the combined start screen's routing
// with its launcher menus (core/windows/FormPopUp.h); and the older 37-button combined opener that
// nothing routes to. Every book branch follows the one book protocol of BookOpeners.h.
#include "shell/StartScreenActions.h"
#include "core/BookCatalogue.h"

#include <QString>
#include <cstdint>
#include <functional>

class QWidget;

class FormSelectBook;

namespace Shell {

enum class Series { Harrowgate, Larkspur, Wordhaven };

/// Book codes, from the book catalogue: Harrowgate (edition 11), Larkspur (20), Wordhaven level n (19),
/// the course (28).
QString seriesBookCode(Series series, int book);
inline constexpr const char* kCadenciaBookCode = BookCatalogue::code(28, 1);

/// One Wordhaven level by opener index (1, 2, 3, 11 to 14; index 0 keeps the book).
struct WordhavenLevel {
    int level = 0; ///< 0: none
    int16_t lastUnit = 0;
    int16_t firstUnit = 1;
    uint8_t unitDigits = 2;
    QString unitCode;
};
/// The level an index opens; `valid` false for an index that opens no level.
WordhavenLevel wordhavenLevel(int index, bool& valid);

/// What a series opener does for an index that is no book when it serves its own edition.
Action seriesAction(Series series, int index);

/// The series openers (index by reference, never changed). startScreen is the window an action
/// minimizes.
void ButtonClickHarrowgate(int16_t& Index, QWidget* startScreen);
void ButtonClickLarkspur(int16_t& Index, QWidget* startScreen);
void ButtonClickWordhaven(int16_t& Index, QWidget* startScreen);
void ButtonClickCadencia(int16_t Session);

/// The combined pack's part of a book: Parts_Click (1 to 4) for the book SelectedBookPack names.
void OpenCombinedPart(int part);
/// A bookmark's book in the combined pack: the start screen's dispatcher prepares the choice for
/// `startIndex` without its menu, then the launcher item `argument` opens the book (parts 0-3 of
/// the four books, 12 Harrowgate, 13 Larkspur, 14 Wordhaven, 15 Cadencia). False for any other
/// index or without a start screen.
bool OpenBookmarkedBook(FormSelectBook* startScreen, int startIndex, int argument);
/// The menu items' handlers of the combined pack, installed on FormPopUp.
void installLauncherMenus();

/// What a combined-pack index does when it is no book or menu.
Action combinedAction(int index);
/// ButtonClickLindmoor3CorvaneAll: the 37-button combined opener.
void ButtonClickLindmoor3CorvaneAll(int16_t& Index, QWidget* startScreen);

/// The Cadencia course opens at one page: the page window is loaded, the page opened, then the
/// window shown. Tests replace it to see the key.
using PageWindowAt = std::function<void(const QString& pageKey)>;
void setPageWindowAt(PageWindowAt open);

} // namespace Shell
