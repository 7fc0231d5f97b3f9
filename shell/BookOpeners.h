#pragma once
// The book openers of the running edition's family (edition 10): each holds its catalogue, routes a
// start-screen button index to a book or to a start-screen action, and for a book fills the
// current-book state (program state) by the one protocol every opener follows, has the content
// disc located and shows the page window. The openers keep no state of their own.
#include "core/ProgramState.h"
#include "shell/StartScreenActions.h"

#include <QList>
#include <QString>
#include <cstdint>
#include <optional>

class QWidget;

namespace Shell {

enum class Opener {
    Lindmoor3,          ///< packs other than 4, 5, 10 and the Corvane packs (the build: pack 2)
    Lindmoor3Corvane,   ///< Corvane single-book packs 6 to 9
    Lindmoor3Brightfen, ///< pack 5
    Lindmoor3Omnibound, ///< pack 10
    Lindmoor3Selvaran,  ///< pack 4
};

/// One row of a book catalogue.
struct CatalogueRow {
    int row;
    QString name, letter, caption;
    bool html = false;
};

/// The catalogue rows of the edition's four books as the opener writes them.
QList<CatalogueRow> edition10Rows(Opener opener, bool hideTranslation);
/// The rows of the three books of the listening series.
QList<CatalogueRow> harrowgateRows();
/// Book codes: the edition's books 0 to 3, and the listening series' books 1 to 3.
QString edition10BookCode(int book);
QString harrowgateBookCode(int book);

/// What an index of the opener does when it is no book: an action, or Action::None.
Action actionFor(Opener opener, int index);

/// The opener of a pack of edition 10; none for the combined Corvane pack (11), whose opener with
/// its menus is not one of these.
std::optional<Opener> edition10Opener(int16_t pack);
/// The opener's own name ("ButtonClickLindmoor3Corvane").
QString openerName(Opener opener);

/// Runs the opener for a start-screen button index (books and actions). `startScreen` is the
/// window that an action minimizes.
void ButtonClick(Opener opener, int16_t& Index, QWidget* startScreen);

/// The book protocol's state steps, shared with the openers of other editions.
/// Step 2: LessonParts resized to n rows (rows it still has are kept), LessonPartCount := n.
void ResizeLessonParts(int n);
/// Step 3: the seven page-key layout bytes in key order.
void SetPageKeyLayout(uint8_t bookCode, uint8_t unitPrefix, uint8_t unitDigits, uint8_t lessonLetter,
                      uint8_t pageDigits, uint8_t recordLetter, uint8_t recordDigits);
/// Step 7: every row the catalogue names, every other row empty; HtmlPages 1 only where marked.
void WriteLessonParts(const QList<CatalogueRow>& rows);
/// Step 5: false when the learner declined the disc (the opener then ends).
bool LocateDiscForBook();
/// Step 6: the learner windows when no learner was chosen in this run.
void LearnerStep();
/// Step 9: the book's first sound out of its archive into the temporary folder.
void ExtractFirstSound(const QString& soundName);
/// Step 10 (and the logo timer of step 8 through the caller): the page window, modeless. In the
/// demo installation a book whose archive the demo does not carry opens no window: the learner is
/// told that the book is not part of the demo.
void ShowPageWindow();
/// True (and the learner told so) when the running installation is the demo and the open book's
/// archive is not installed (neither the book's index on the media nor its update index); design
/// mode reads loose files and is never stopped here.
bool BookNotInDemo();

/// The word of a spoken or typed command as an index of the Corvane opener; -1 for a word not in
/// the table, kSettingsWord for "SETTINGS".
int CorvaneCommandIndex(const QString& word);
inline constexpr int kSettingsWord = 1000;
/// Runs the command word: the Corvane opener with its index, or the settings window.
void RunCorvaneCommandWord(const QString& word, QWidget* startScreen);

/// The sibling grammar program: finds the disc labelled "Grammar...", then starts the program
/// named by our settings (HKEY_CURRENT_USER "SoftWare\Syntara\" "ExePath", then "Syntara.exe"),
/// only when it is a regular executable file, without a shell.
void RunGrammarProgram();
/// The program RunGrammarProgram would start, or "" when the settings name none that qualifies.
QString GrammarProgramPath();

/// Step 8: the start screen's logo animation stops (through what the start screen installed).
void StopLogoAnimation();

/// Called by the openers when a book branch is about to open the page window: stops the start
/// screen's logo animation. The start screen installs it.
void setStopLogoAnimation(std::function<void()> stop);

} // namespace Shell
