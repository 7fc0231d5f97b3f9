#include "shell/EditionCatalogues.h"

#include "content/MessageTexts.h"
#include "content/PathManager.h"
#include "core/DemoEdition.h"
#include "core/BookCatalogue.h"
#include "core/SystemServices.h"
#include "core/ErrorReport.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "shell/BookOpeners.h"
#include "shell/FormSelectBook.h"

#include <QList>

#include <algorithm>
#include <string>

namespace Shell {
namespace {

using A = Action;

// --- edition 1 ---
constexpr PartRow kLindmoorRows[] = {
    {0, "Start", "q"}, {1, "Lesson", "L"}, {2, "Activities", "A"}, {3, "Review", "R"}, {4, "Video", "F"},
    {5, "Work Book", "W"}, {6, "Vocabulary", "V"}, {7, "Expressions", "E"}, {8, "Grammar", "G"},
    {9, "Teacher", "T"},
};
// The columns are button index, catalogue digit, first unit, last unit, and whether the last unit
// is stored before the disc is located. The false here means that a declined disc leaves the
// previous LastUnitNumber in place.
constexpr CatalogueBook kLindmoorBooks[] = {
    {0, 0, 1, 16, false}, {1, 1, 1, 16, false}, {2, 2, 1, 16, false}, {3, 3, 1, 16, false},
};
// Two indices may share an action, as 7 and 9 both exit here. An index must not also stand in the
// book table, because ButtonClickOpener looks for a book first and the action would never run.
constexpr IndexAction kLindmoorActions[] = {
    {4, A::Credits}, {5, A::HelpPicture}, {6, A::WebSite}, {7, A::Exit}, {9, A::Exit}, {8, A::Minimize},
    {10, A::Learner},
};

// --- edition 3 ---
constexpr PartRow kFerncastleRows[] = {
    {0, "Start", "q"}, {1, "Lesson A", "A"}, {2, "Lesson B", "B"}, {3, "Lesson C", "C"}, {4, "Lesson D", "D"},
    {5, "Review", "R"}, {6, "Grammar", "G"}, {7, "Project", "p"}, {8, "Work Book", "W"}, {9, "Dictionary", "X"},
    {10, "Video", "V"},
};
// Indices 5 to 12 belong to the actions, so the later books continue at 13. Index and digit part
// company there: button 13 opens digit 6 with units 1 to 8, and digit 5 has no button.
constexpr CatalogueBook kFerncastleBooks[] = {
    {0, 0, 1, 12, true}, {1, 1, 1, 24, true}, {2, 2, 1, 24, true}, {3, 3, 1, 22, true},
    {4, 4, 1, 18, true}, {13, 6, 1, 8, true}, {14, 7, 1, 8, true}, {15, 8, 1, 7, true},
};
constexpr IndexAction kFerncastleActions[] = {
    {5, A::HelpPicture}, {6, A::Credits}, {7, A::WebSite}, {8, A::ProductsPicture}, {9, A::Exit},
    {11, A::Exit}, {10, A::Minimize}, {12, A::Learner},
};

// --- edition 4 ---
constexpr PartRow kTallowbyRows[] = {
    {0, "Start", "q"}, {1, "Lesson", "L"}, {2, "Everyday English", "E", "Everyday Eng"}, {3, "Lesson C", "C"},
    {4, "Post Script", "P"}, {5, "Grammar", "G"}, {6, "Work Book", "W"}, {7, "Teacher", "T"}, {8, "Video", "V"},
    {9, "TranScripts", "F"}, {10, "Word List", "D"},
};
// Books take indices 0 to 5 and 15 to 17, actions 6 to 8 and 12 to 14. Buttons 9 to 11 are in
// neither table, so they resolve to Action::None.
constexpr CatalogueBook kTallowbyBooks[] = {
    {0, 0, 1, 14, true}, {1, 1, 1, 14, true}, {2, 2, 1, 14, true}, {3, 3, 1, 12, true}, {4, 4, 1, 12, true},
    {5, 5, 1, 7, true},  {15, 6, 1, 0, true}, {16, 7, 1, 0, true}, {17, 8, 1, 12, true},
};
constexpr IndexAction kTallowbyActions[] = {
    {6, A::HelpPicture}, {7, A::Credits}, {8, A::Exit}, {13, A::Exit}, {12, A::Minimize}, {14, A::Learner},
};

// --- edition 5 (index 4 depends on the pack: see openerAction) ---
constexpr PartRow kStrandwayRows[] = {
    {0, "Start", "q"},          {1, "LessonA", "A", "Lesson A"},  {2, "LessonB", "B", "Lesson B"},
    {3, "LessonC", "C", "Lesson C"}, {4, "WordList", "D", "Word List"}, {5, "Review", "R"},
    {6, "Grammar", "G"},        {7, "Project", "p"},            {8, "WorkBookA", "W", "Work Book A"},
    {9, "WorkBookB", "X", "Work Book B"}, {10, "Dictionary", "X"}, {11, "Teacher1", "T"},
    {12, "Teacher2", "U"},      {13, "WorkKey", "U"},
};
constexpr CatalogueBook kStrandwayBooks[] = {{0, 1, 1, 12, true}, {1, 2, 1, 12, true}};
// Index 4 is stored as the products picture, but openerAction answers BrandWebSite for pack 5
// before it reads this table. Code that needs the real action must ask openerAction instead of
// reading the row.
constexpr IndexAction kStrandwayActions[] = {
    {2, A::HelpPicture}, {3, A::Credits}, {4, A::ProductsPicture}, {5, A::Exit}, {7, A::Exit},
    {6, A::Minimize}, {8, A::Learner},
};

// --- edition 6 ---
constexpr PartRow kQuillfenRows[] = {
    {0, "Start", "q"}, {1, "Lesson", "L"}, {2, "Everyday English", "E", "Everyday Eng"}, {3, "Lesson C", "C"},
    {4, "Post Script", "P"}, {5, "Grammar", "G"}, {6, "Work Book", "W"}, {7, "Teacher", "T"},
    {8, "Information", "I"}, {9, "Video", "V"}, {10, "TranScripts", "F"}, {11, "Word List", "D"},
    {12, "Writing", "R"},
};
// The fifth book sits at index 11, after the actions at 4 to 10, and carries digit 4.
constexpr CatalogueBook kQuillfenBooks[] = {
    {0, 0, 1, 14, true}, {1, 1, 1, 14, true}, {2, 2, 1, 14, true}, {3, 3, 1, 12, true}, {11, 4, 1, 12, true},
};
constexpr IndexAction kQuillfenActions[] = {
    {4, A::HelpPicture}, {5, A::Credits}, {6, A::Exit}, {8, A::Exit}, {7, A::Minimize}, {9, A::Learner},
    {10, A::ProductsPicture},
};

// --- edition 7 ---
constexpr PartRow kVerbenaRows[] = {
    {0, "Start", "q"}, {1, "Decouvertes", "D"}, {2, "Boite a outils", "B"}, {3, "Culture en liberte", "C"},
    {4, "Expression ecrit", "E"}, {5, "Autonomie", "A"}, {6, "DELF", "L"}, {7, "Reperage", "R"},
    {8, "Civilisation", "V"}, {9, "Simulation", "S"}, {10, "Paroles", "P"}, {11, "Bilan", "I"},
    {12, "Work Book", "W", "Cahier d'exercice"}, {13, "Video", "V"}, {14, "Test", "T"}, {15, "Guide", "G"},
    {16, "Grammar", "M", nullptr, true},
};
constexpr CatalogueBook kVerbenaBooks[] = {
    {0, 1, 0, 16, true}, {1, 2, 1, 16, true}, {2, 3, 1, 16, true}, {3, 3, 1, 16, true},
};
constexpr IndexAction kVerbenaActions[] = {
    {4, A::Credits}, {5, A::HelpPicture}, {6, A::WebSite}, {7, A::Exit}, {9, A::Exit}, {8, A::Minimize},
    {10, A::Learner},
};

// --- edition 8 ---
constexpr PartRow kHighpointRows[] = {
    {0, "Start", "q"}, {1, "Vocab and sp", "Y"}, {2, "Reading", "R"}, {3, "Grammar", "G"},
    {4, "Listening", "L"}, {5, "Speaking", "S"}, {6, "Vocabulary", "V"}, {7, "Writing", "W"},
    {8, "Review", "R"}, {9, "Use of English", "U"}, {10, "Listening", "I"}, {11, "Speaking", "P"},
    {12, "Unit", "~"}, {13, "Tape Script", "T"}, {14, "Sample Answer", "M"}, {15, "Module A", "A"},
    {16, "Module B", "B"}, {17, "Module C", "C"}, {18, "Module D", "D"}, {19, "Task Bank A", "J"},
    {20, "Task Bank B", "H"}, {21, "Task Bank C", "F"}, {22, "Task Bank D", "N"}, {23, "English in use", "U"},
    {24, "Paper 2 & 3", "Z", "Paper2 & 3"}, {25, "Style and Register", "O"}, {26, "Cohesion", "@", "Cohesionr"},
    {27, "Punctuation", "X"}, {28, "Part 2 and 3", "Y"}, {29, "Task Bank", "J"}, {30, "Writing Bank", "!"},
    {31, "Pair Work", "#"}, {32, "Tapescripts", "$"}, {33, "Paper 5", "%"}, {34, "Papaer 2 and 3", "^"},
    {35, "Appendix", "&"}, {36, "Answer Key", "K"},
};
constexpr CatalogueBook kHighpointBooks[] = {
    {0, 0, 1, 9, true}, {1, 1, 1, 4, true}, {2, 2, 1, 12, true}, {3, 3, 1, 6, true}, {4, 4, 1, 5, true},
    {5, 5, 1, 14, true},
};
constexpr IndexAction kHighpointActions[] = {
    {6, A::HelpPicture}, {7, A::Credits}, {8, A::Exit}, {10, A::Exit}, {9, A::Minimize}, {11, A::Learner},
};

// --- edition 9: the eight-book skin and the older one share the rows ---
constexpr PartRow kOakridgeRows[] = {
    {0, "Start", "q"}, {1, "Section1", "S"}, {2, "Section2", "T"}, {3, "Section3", "U"}, {4, "Section4", "V"},
    {5, "Reading1", "R"}, {6, "Reading2", "M"}, {7, "Reading3", "N"}, {8, "Writing", "W"}, {9, "Speaking", "P"},
    {10, "TapeScript", "C"}, {11, "Model", "d"}, {12, "RSM", "X", "R.S.M"},
};
// The eighth book is given its own last unit rather than whatever the last book left.
constexpr CatalogueBook kOakridge8Books[] = {
    {0, 1, 1, 6, true}, {1, 2, 1, 8, true}, {2, 3, 1, 7, true}, {3, 4, 1, 7, true},
    {4, 5, 1, 7, true}, {5, 6, 1, 7, true}, {6, 7, 1, 7, true}, {7, 8, 1, 7, true},
};
// Index 4 is a book in this skin and the help picture in the older one, so the two action tables
// cannot be exchanged although both serve edition 9. Index 8 is in neither table of this skin.
constexpr IndexAction kOakridge8Actions[] = {
    {9, A::Exit}, {10, A::Learner}, {11, A::Credits}, {12, A::HelpPicture}, {13, A::WebSite},
    {14, A::ProductsPicture}, {15, A::Minimize}, {16, A::Settings},
};
constexpr CatalogueBook kOakridgeBooks[] = {
    {0, 1, 1, 6, true}, {1, 2, 1, 8, true}, {2, 3, 1, 7, true}, {3, 4, 1, 7, true},
    {11, 5, 1, 7, true}, {12, 6, 1, 7, true}, {13, 7, 1, 7, true},
};
constexpr IndexAction kOakridgeActions[] = {
    {4, A::HelpPicture}, {5, A::Credits}, {6, A::ProductsPicture}, {7, A::Exit}, {9, A::Exit},
    {8, A::Minimize}, {10, A::Learner},
};

// --- edition 12 (book numbers do not follow the indices; no web site) ---
constexpr PartRow kBrambletonRows[] = {
    {0, "Start", "q"}, {1, "LeadIn", "L", "Lead In"}, {2, "Reading", "R"}, {3, "Writing", "W"},
    {4, "Listening", "T"}, {5, "Speaking", "S"}, {6, "Vocabulary", "V"}, {7, "Activities", "C"},
    {8, "Test", "P"}, {9, "Radariva Bank", "K"}, {10, "RecordingScript", "E", "Recording Script"},
};
// The digit, not the index, picks the code: button 0 opens digit 4 and button 12 opens digit 5,
// while buttons 1 to 3 match their digits. Index 11 is neither book nor action and gets its own
// sentence in ButtonClickOpener.
constexpr CatalogueBook kBrambletonBooks[] = {
    {0, 4, 1, 1, true}, {1, 1, 1, 20, true}, {2, 2, 1, 30, true}, {3, 3, 1, 33, true}, {12, 5, 1, 2, true},
};
constexpr IndexAction kBrambletonActions[] = {
    {4, A::Credits}, {5, A::HelpPicture}, {6, A::ProductsPicture}, {7, A::Exit}, {9, A::Exit},
    {8, A::Minimize}, {10, A::Learner},
};

// --- edition 13: books 2 and 3 are edition 1's, their content shared ---
constexpr PartRow kDunmoreRows[] = {
    {0, "Start", "q"}, {1, "Conversation 1", "L"}, {2, "Give it a try 1", "D", "Give it  a try 1"},
    {3, "Conversation 2", "E"}, {4, "Give it a try 2", "F"}, {5, "Dunmore (A)", "P"}, {6, "Dunmore (B)", "K"},
    {7, "Let's Talk", "R"},
};
// The trailing 1 is the edition whose catalogue supplies the code. Button 2 therefore gets the
// code of edition 1, digit 2, whereas button 0, without that value, gets edition 13, digit 1.
constexpr CatalogueBook kDunmoreBooks[] = {
    {0, 1, 1, 12, false}, {1, 2, 1, 12, false}, {2, 2, 1, 12, false, 1}, {3, 3, 1, 12, false, 1},
};
// Shared by editions 13 and 18, so a change for one of them changes the other as well.
constexpr IndexAction kCommonActions[] = {
    {4, A::Credits}, {5, A::HelpPicture}, {6, A::WebSite}, {7, A::Exit}, {9, A::Exit}, {8, A::Minimize},
    {10, A::Learner},
};

// --- editions 14 and 15 ---
constexpr PartRow kKelverinRows[] = {
    {0, "Start", "q"}, {1, "Lesson", "L"}, {2, "Activities", "A"}, {3, "Review", "R"}, {4, "Video", "F"},
    {5, "Work Book", "W"}, {6, "Vocabulary", "V"}, {7, "Expressions", "E"}, {8, "Grammar", "G"},
    {9, "Teacher", "T"},
};
// The unit part of the page key is two digits wide (see SetPageKeyLayout in openEditionBook),
// which leaves room for the 83 units of the second book.
constexpr CatalogueBook kKelverinBooks[] = {{0, 1, 1, 12, true}, {1, 2, 1, 83, true}};
constexpr IndexAction kKelverinActions[] = {
    {2, A::Credits}, {3, A::HelpPicture}, {4, A::WebSite}, {5, A::Exit}, {7, A::Exit}, {6, A::Minimize},
    {8, A::Learner},
};
// This edition reuses the part rows of edition 14 but sizes its part list to 22. Rows 10 to 21
// have no catalogue entry and are left empty.
constexpr CatalogueBook kAuralisBooks[] = {
    {0, 1, 1, 14, true}, {1, 2, 1, 14, true}, {2, 3, 1, 14, true}, {3, 4, 1, 14, true},
    {11, 5, 1, 12, true}, {12, 6, 1, 12, true},
};
constexpr IndexAction kAuralisActions[] = {
    {4, A::Credits}, {5, A::HelpPicture}, {6, A::WebSite}, {7, A::Exit}, {9, A::Exit}, {8, A::Minimize},
    {10, A::Learner}, {13, A::ProductsPicture},
};

// --- edition 16 (German captions) ---
constexpr PartRow kPellucidRows[] = {
    {0, "Beginn", "q"}, {1, "Lesson", "L", "Lehrbuch"}, {2, "Work Book", "W", "Arbeitbuch"},
    {3, "Grammar", "G"}, {4, "Teacher", "T", "Lehrerbuch"}, {5, "Kopiervorlge", "K"},
};
// One book comes before the actions and two after them: indices 10 and 11 open digits 2 and 3.
// Their last unit is stored only once the disc has been located.
constexpr CatalogueBook kPellucidBooks[] = {{0, 1, 1, 12, false}, {10, 2, 1, 12, false}, {11, 3, 1, 12, false}};
constexpr IndexAction kPellucidActions[] = {
    {1, A::Credits}, {2, A::HelpPicture}, {3, A::WebSite}, {4, A::ProductsPicture}, {5, A::Exit},
    {7, A::Exit}, {6, A::Minimize}, {8, A::Learner}, {9, A::TutorialMovie},
};

// --- edition 17 ---
constexpr PartRow kTradewellRows[] = {
    {0, "Start", "q"}, {1, "Part1", "F", "part1"}, {2, "Activities", "A"}, {3, "Review", "R"},
    {4, "Part2", "G"}, {5, "Part3", "H"}, {6, "Vocabulary", "V"}, {7, "Expressions", "E"}, {8, "Work Book", "W"},
};
constexpr CatalogueBook kTradewellBooks[] = {{0, 1, 1, 12, false}};
constexpr IndexAction kTradewellActions[] = {
    {1, A::Credits}, {2, A::HelpPicture}, {3, A::WebSite}, {4, A::ProductsPicture}, {5, A::Exit},
    {7, A::Exit}, {6, A::Minimize}, {8, A::Learner},
};

// --- edition 18: books 3 and 4 carry the letter in lower case (in the catalogue); the fifth button opens book 5 ---
constexpr PartRow kColdharbourRows[] = {
    {0, "Start", "q"}, {1, "Lesson", "L"}, {2, "Section2", "T"}, {3, "Section3", "U"}, {4, "Section4", "V"},
    {5, "Reading1", "R"},
};
// The fifth book is at index 11 because the shared action table occupies 4 to 10.
constexpr CatalogueBook kColdharbourBooks[] = {
    {0, 1, 1, 80, true}, {1, 2, 1, 80, true}, {2, 3, 1, 80, true}, {3, 4, 1, 80, true},
    {11, 5, 1, 80, true},
};

// --- edition 21 (classic order, unit numbers before the disc) ---
constexpr PartRow kRidgewayRows[] = {
    {0, "Start", "q"}, {1, "Lesson1", "L"}, {2, "Consolidation", "C"}, {3, "Review", "R"}, {4, "Video", "F"},
    {5, "WorkBook", "W", "Work Book"}, {6, "Vocabulary", "V"}, {7, "Summary", "S"}, {8, "Checks", "H"},
    {9, "Teacher", "K"}, {10, "Grammar", "G"},
};
// Numbering starts at 1, so index 0 is neither a book nor an action. Index 14, between the books
// at 13 and 15, is the products picture.
constexpr CatalogueBook kRidgewayBooks[] = {
    {1, 1, 1, 15, true}, {2, 2, 0, 15, true}, {3, 3, 1, 15, true}, {11, 4, 1, 15, true},
    {12, 5, 1, 15, true}, {13, 6, 1, 15, true}, {15, 7, 1, 6, true}, {16, 8, 1, 6, true},
};
constexpr IndexAction kRidgewayActions[] = {
    {4, A::Credits}, {5, A::HelpPicture}, {6, A::WebSite}, {7, A::Exit}, {9, A::Exit}, {8, A::Minimize},
    {10, A::Learner}, {14, A::ProductsPicture},
};
// Packs 200 and 300 carry no teacher's pages: a letter no page key has empties the part from the
// next rebuild of the tabs on.
void ridgewayAfterPageWindow()
{
    ProgramState& s = programState();
    // Row 9 is the teacher's row of kRidgewayRows. The size test keeps the access valid should the
    // part list have become shorter by the time the page window call returns.
    if ((s.RidgewayPack == 200 || s.RidgewayPack == 300) && s.LessonParts.size() > 9)
        s.LessonParts[9].Letter = QStringLiteral("K cancel");
}

// --- edition 22 (the teaching guide in Farsi) ---
constexpr PartRow kRizodRows[] = {
    {0, "Start", "q", "\u0634\u0631\u0648\u0639"},
    {1, "Lesson", "L", "\u062f\u0631\u0633"},
    {2, "Work Book", "W", "\u06a9\u0627\u0631"},
    {3, "RahnamayeDarsha", "R", "\u0631\u0627\u0647\u0646\u0645\u0627\u064a \u062f\u0631\u0633\u0647\u0627"},
    {4, "Fehrest", "F", "\u0641\u0647\u0631\u0633\u062a"},
    {5, "Pishgoftar", "S", "\u067e\u064a\u0634\u06af\u0641\u062a\u0627\u0631"},
    {6, "PishgoftarMoallef", "M", "\u067e\u064a\u0634\u06af\u0641\u062a\u0627\u0631 \u0645\u0648\u0644\u0641"},
    {7, "EkhtesarhaVaNeshaneha", "E",
     "\u0627\u062e\u062a\u0635\u0627\u0631\u0647\u0627 \u0648 \u0646\u0634\u0627\u0646\u0647 \u0647\u0627"},
    {8, "FehrestVazhehayeHarDars", "V", "\u0641\u0647\u0631\u0633\u062a \u0648\u0627\u0698\u0647 \u0647\u0627"},
    {9, "Namayeh", "N", "\u0646\u0645\u0627\u064a\u0647"},
    {10, "Ketabnameh", "K", "\u06a9\u062a\u0627\u0628\u0646\u0627\u0645\u0647"},
    {11, "VazhehnamehFarsiToEnglish", "D",
     "\u0648\u0627\u0698\u0647 \u0646\u0627\u0645\u0647 \u0641\u0627\u0631\u0633\u064a \u0628\u0647 "
     "\u0627\u0646\u06af\u0644\u064a\u0633\u064a"},
    {12, "VazhehnamehEnglishToFarsi", "G",
     "\u0648\u0627\u0698\u0647 \u0646\u0627\u0645\u0647 \u0627\u0646\u06af\u0644\u064a\u0633\u064a \u0628\u0647 "
     "\u0641\u0627\u0631\u0633\u064a"},
    {13, "TeachingMethod", "Z", "\u0631\u0648\u0634 \u062a\u062f\u0631\u064a\u0633"},
};
constexpr CatalogueBook kRizodBooks[] = {
    {0, 1, 0, 17, true}, {1, 2, 0, 17, true}, {2, 3, 0, 17, true}, {3, 4, 0, 17, true},
};
// Shared by editions 22, 27, 30 and 31. It differs from kHelpPictureActions at index 5 alone,
// which plays the tutorial movie here and shows the help picture there.
constexpr IndexAction kNewerActions[] = {
    {4, A::Credits}, {5, A::TutorialMovie}, {6, A::WebSite}, {7, A::Products}, {8, A::Minimize}, {9, A::Exit},
    {10, A::Learner},
};

// --- edition 23 ---
constexpr PartRow kOakridge3Rows[] = {
    {0, "Start", "q"}, {1, "Context listening", "L"}, {2, "Grammar", "B"}, {3, "Grammar exercises", "C"},
    {4, "Test practice", "D"}, {5, "Test of five units", "z"}, {6, "Test Practice", "m"},
    {7, "Grammar focus task", "G"},
};
// Buttons 0, 2 and 3 carry digit 1 and so yield the same book code. Button 1 carries digit 2 and
// is also the one whose lesson caption oakridge3AfterRows replaces.
constexpr CatalogueBook kOakridge3Books[] = {
    {0, 1, 1, 25, true}, {1, 2, 1, 25, true}, {2, 1, 1, 25, true}, {3, 1, 1, 25, true},
};
constexpr IndexAction kHelpPictureActions[] = {
    {4, A::Credits}, {5, A::HelpPicture}, {6, A::WebSite}, {7, A::Products}, {8, A::Minimize}, {9, A::Exit},
    {10, A::Learner},
};
// Has to run after WriteLessonParts, which would otherwise write the table's caption "Context
// listening" back over this one. Row 1 exists because the opener has already sized the list to 8
// rows.
void oakridge3AfterRows(int index)
{
    if (index == 1)
        programState().LessonParts[1].Caption = QStringLiteral("Lesson");
}

// --- edition 24: each book keeps its own score document ---
constexpr PartRow kVelmoraRows[] = {
    {0, "Start", "q"}, {1, "Lesson", "L", "Student"}, {2, "Check Point", "C"}, {3, "SelfStudy", "S", "Self Study"},
    {4, "Video", "F"}, {5, "Work Book", "W"}, {6, "ProgressCheck", "P", "P. Check"}, {7, "Expressions", "E"},
    {8, "Vocabulary", "B"}, {9, "Grammar", "G", "G. Booster"}, {10, "Teacher", "T"}, {11, "Appendix", "A"},
};
constexpr CatalogueBook kVelmoraBooks[] = {
    {0, 1, 0, 15, true}, {1, 2, 0, 11, true}, {2, 3, 1, 11, true}, {3, 4, 1, 11, true},
};
constexpr IndexAction kVelmoraActions[] = {
    {4, A::Credits}, {5, A::TutorialMovie}, {6, A::WebSite}, {7, A::Products}, {8, A::Minimize}, {9, A::Exit},
    {10, A::Learner}, {12, A::PlacementTest}, {13, A::Update}, {14, A::TutorialMovie},
};
// Runs as the beforeBook step, which means on every press of an edition 24 button and ahead of the
// disc check. The tag and the file name are set as a pair so that a score document is not paired
// with another book's root tag.
void velmoraScoreDocument(int index)
{
    static const char* const docs[][2] = {
        {"<Velmorafundamental>", "VelmoraFundamental.XML"},
        {"<VelmoraBook1>", "VelmoraBook1.XML"},
        {"<VelmoraBook2>", "VelmoraBook2.XML"},
        {"<VelmoraBook3>", "VelmoraBook3.XML"},
    };
    // Action buttons come through here too. Index 10, for example, must leave the score document
    // of the last chosen book as it is, and the test also keeps the array access in range.
    if (index < 0 || index > 3)
        return;
    ProgramState& s = programState();
    s.XmlRootTag = QString::fromLatin1(docs[index][0]);
    s.XmlFileName = QString::fromLatin1(docs[index][1]);
}

// --- edition 25: the two books are edition 5's ---
constexpr PartRow kStrandway1024Rows[] = {
    {0, "Start", "q"},          {1, "LessonA", "A", "Lesson A"},  {2, "LessonB", "B", "Lesson B"},
    {3, "LessonC", "C", "Lesson C"}, {4, "WordList", "D", "Word List"}, {5, "Review", "R"},
    {7, "Project", "p"},        {8, "WorkBookA", "W", "Work Book A"}, {9, "WorkBookB", "X", "Work Book B"},
    {10, "Dictionary", "X"},    {11, "Teacher A", "T"},          {12, "Teacher B", "U"},
    {13, "ReviewsT", "H", "Teacher's Review"},
};
// The final 5 takes the codes from edition 5's catalogue. Buttons 2 and 3 list digits 1 and 2 as
// well, but with 16 units instead of 12, and strandway1024Book may replace their digit.
constexpr CatalogueBook kStrandway1024Books[] = {
    {0, 1, 1, 12, true, 5}, {1, 2, 1, 12, true, 5}, {2, 1, 1, 16, true, 5}, {3, 2, 1, 16, true, 5},
};
// Levels 3 and 4 open the pack's book; packs without one open the first and the second book.
int16_t strandway1024Book(int index, int16_t digit)
{
    // Buttons 0 and 1 keep the digit of the table whatever the pack is.
    if (index != 2 && index != 3)
        return digit;
    const int16_t pack = programState().PackNumber;
    // With pack 6 both button 2 and button 3 open digit 1, and with pack 7 both open digit 2. Any
    // other pack falls through to the listed digit. A digit returned here should also stand in the
    // table, since codesFitTheirKeys checks the listed digits only.
    if (pack == 6)
        return 1;
    if (pack == 7)
        return 2;
    return digit;
}

// --- editions 26, 27, 29, 30, 31 (three-character book codes) ---
constexpr PartRow kFullmoorRows[] = {
    {0, "Start", "q"}, {1, "Lesson", "L"}, {2, "Activities", "A"}, {3, "Video", "F"}, {4, "Work Book", "W"},
    {5, "Review", "R"}, {6, "Communication", "U"}, {7, "Writing", "S"}, {8, "Pronunciation", "P"},
    {9, "Irregular verbs", "V", "irregular verbs"}, {10, "A to Z Vocab", "B"},
};
constexpr CatalogueBook kFullmoorBooks[] = {
    {0, 1, 1, 11, true}, {1, 2, 1, 13, true}, {2, 3, 1, 13, true}, {3, 4, 1, 11, true}, {12, 5, 1, 13, true},
};
// There is no row 2. The numbers are positions in the part list, not a running count, so
// WriteLessonParts leaves position 2 empty and the later parts keep their places.
constexpr PartRow kSkyholdRows[] = {
    {0, "Start", "q"}, {1, "Lesson", "L"}, {3, "SelfStudy", "S", "Self Study"}, {4, "Video", "F"},
    {5, "Work Book", "W"}, {6, "Review", "R"}, {7, "World Music", "M"}, {8, "Self Quiz", "S"}, {9, "Teacher", "T"},
};
constexpr CatalogueBook kSkyholdBooks[] = {
    {0, 1, 1, 28, true}, {1, 2, 1, 28, true}, {2, 3, 1, 28, true}, {3, 4, 1, 28, true},
};
// Some captions carry a line break so that the text takes two lines. The name in the second column
// stays free of it, which is why both are given for those rows.
constexpr PartRow kDrillmarkRows[] = {
    {0, "Start", "q"}, {1, "kick off", "L"}, {2, "Its My Job", "I", "It's My\r\nJob"},
    {3, "Radariva Spot", "S", "Radariva\r\nSpot"}, {4, "Pronunciation", "P"}, {5, "Number Talk", "N", "Number\r\nTalk"},
    {6, "Listening", "T"}, {7, "Role Play", "R"}, {8, "Vocabulary", "V"}, {9, "Speaking", "K"}, {10, "Reading", "D"},
    {11, "Project", "J"}, {12, "Writing", "W"}, {13, "Key Words", "Y"}, {14, "Lang Test", "G", "Radariva\r\nTest"},
    {15, "W bank", "M"}, {16, "Professional Skin", "F", "Professional\r\nSkin"},
    {17, "Reading Bank", "H", "Reading\r\nBank"},
};
constexpr CatalogueBook kDrillmarkBooks[] = {{0, 1, 1, 15, true}, {1, 2, 1, 15, true}};
constexpr IndexAction kDrillmarkActions[] = {
    {2, A::Credits}, {3, A::TutorialMovie}, {4, A::WebSite}, {5, A::Products}, {6, A::Minimize}, {7, A::Exit},
    {8, A::Learner}, {11, A::PlacementTest}, {12, A::Update},
};
constexpr PartRow kCargowenRows[] = {
    {0, "Start", "q"}, {1, "Lesson", "L", "Starter"}, {2, "Listening", "S"}, {3, "RolePlay", "R", "Role Play"},
    {4, "Gap", "G"}, {5, "Tip", "T"}, {6, "Sorting", "N"}, {7, "Matching", "M"}, {8, "Writing", "W"},
    {9, "Unit", "U"}, {10, "Email", "E"}, {11, "Ordering", "O"}, {12, "Output", "P"}, {13, "Test", "K"},
};
constexpr CatalogueBook kCargowenBooks[] = {
    {0, 1, 1, 14, true}, {1, 2, 1, 14, true}, {2, 3, 1, 14, true}, {3, 4, 1, 14, true},
};
// The rows end at 15 while the opener asks for 19 parts, so positions 16 to 18 stay empty.
constexpr PartRow kGainsfordRows[] = {
    {0, "Start", "q"}, {1, "Student", "L"}, {2, "Work Book", "W"}, {3, "Review", "R"}, {4, "Skill Practice", "S"},
    {5, "Irregular Verbs", "I"}, {6, "Pair Works", "P"}, {7, "Grammar Bank", "G"}, {8, "Self Check", "C"},
    {9, "Writing", "E"}, {10, "Dictionary", "D"}, {11, "Pronunciation", "N"}, {12, "Activity", "V"},
    {13, "Test", "Y"}, {14, "Work Sheet", "H"}, {15, "Teacher", "T"},
};
constexpr CatalogueBook kGainsfordBooks[] = {
    {0, 1, 1, 15, true}, {1, 2, 1, 15, true}, {2, 3, 1, 15, true}, {3, 4, 1, 15, true},
};

// Common settings of the openers from edition 22 on. It sets the fields by name after the six
// leading ones, so the other fields keep their defaults and a caller adjusts just what differs.
constexpr EditionOpener newer(int edition, const char* opener, int parts, std::span<const PartRow> rows,
                              std::span<const CatalogueBook> books, std::span<const IndexAction> actions)
{
    EditionOpener e{edition, opener, parts, rows, books, actions};
    e.order = BookOrder::Newer;
    e.firstUnitPerBook = true;
    // The length belongs to the opener's own edition, even where the books borrow another
    // edition's codes, as in edition 25. The static assertion below catches a case where the two
    // lengths disagree.
    e.bookCodeLength = uint8_t(BookCatalogue::codeLength(edition));
    return e;
}
// Works on a copy. In the table it turns Newer into NewerPlain: the learner step before the rows
// remains, but the start unit code is cleared, the archive pair is not written, and the unit code
// is set only after the rows.
constexpr EditionOpener withOrder(EditionOpener e, BookOrder order)
{
    e.order = order;
    return e;
}

// The books' codes come from the book catalogue (core/BookCatalogue.h), which the disc labels,
// titles and setup defaults share.
constexpr EditionOpener kOpeners[] = {
    {1, "ButtonClickLindmoor", 14, kLindmoorRows, kLindmoorBooks, kLindmoorActions},
    {3, "ButtonClickFerncastle", 11, kFerncastleRows, kFerncastleBooks, kFerncastleActions},
    {4, "ButtonClickTallowby", 11, kTallowbyRows, kTallowbyBooks, kTallowbyActions},
    {5, "ButtonClickStrandway", 14, kStrandwayRows, kStrandwayBooks, kStrandwayActions, DiscCheck::Media,
     true},
    {6, "ButtonClickQuillfen", 13, kQuillfenRows, kQuillfenBooks, kQuillfenActions, DiscCheck::Book},
    {7, "ButtonClickVerbena", 17, kVerbenaRows, kVerbenaBooks, kVerbenaActions, DiscCheck::Media, false,
     true},
    {8, "ButtonClickHighpoint", 37, kHighpointRows, kHighpointBooks, kHighpointActions},
    {9, "ButtonClickOakridge1to8", 13, kOakridgeRows, kOakridge8Books, kOakridge8Actions, DiscCheck::Media,
     false, false, false},
    {9, "ButtonClickOakridge", 13, kOakridgeRows, kOakridgeBooks, kOakridgeActions, DiscCheck::Media, false,
     false, false},
    {12, "ButtonClickBrambleton", 11, kBrambletonRows, kBrambletonBooks, kBrambletonActions,
     DiscCheck::Media, false, false, false},
    {13, "ButtonClickDunmore", 14, kDunmoreRows, kDunmoreBooks, kCommonActions, DiscCheck::Media, false,
     false, false},
    {14, "ButtonClickKelverin", 14, kKelverinRows, kKelverinBooks, kKelverinActions, DiscCheck::Media,
     false, false, false},
    {15, "ButtonClickAuralis", 22, kKelverinRows, kAuralisBooks, kAuralisActions, DiscCheck::Media, false,
     false, false},
    {16, "ButtonClickPellucid", 12, kPellucidRows, kPellucidBooks, kPellucidActions, DiscCheck::Media,
     false, false, false},
    {17, "ButtonClickTradewell", 12, kTradewellRows, kTradewellBooks, kTradewellActions, DiscCheck::Media,
     false, false, false},
    {18, "ButtonClickColdharbour", 6, kColdharbourRows, kColdharbourBooks, kCommonActions,
     DiscCheck::Media, false, false, false},
    [] {
        EditionOpener e{21, "ButtonClickRidgeway", 11, kRidgewayRows, kRidgewayBooks, kRidgewayActions};
        e.firstUnitPerBook = true;
        e.afterPageWindow = ridgewayAfterPageWindow;
        return e;
    }(),
    [] {
        EditionOpener e = newer(22, "ButtonClickRizodEvazidar", 14, kRizodRows, kRizodBooks, kNewerActions);
        // These two names reach the program state only under BookOrder::Newer. In an opener of
        // another order they would have no effect.
        e.indexFile = "Index1.idx";
        e.joinedFile = "joined1.dlx";
        return e;
    }(),
    [] {
        EditionOpener e = withOrder(newer(23, "ButtonClickOakridge3", 8, kOakridge3Rows, kOakridge3Books,
                                          kHelpPictureActions),
                                    BookOrder::NewerPlain);
        e.afterRows = oakridge3AfterRows;
        // Makes openEditionBook set the first unit back to 1 just before the page window, even
        // though newer() has switched on a first unit per book.
        e.firstUnitAgain = true;
        return e;
    }(),
    [] {
        EditionOpener e = newer(24, "ButtonClickVelmora", 12, kVelmoraRows, kVelmoraBooks, kVelmoraActions);
        e.beforeBook = velmoraScoreDocument;
        return e;
    }(),
    [] {
        EditionOpener e = withOrder(newer(25, "ButtonClickStrandway1024", 14, kStrandway1024Rows,
                                          kStrandway1024Books, kHelpPictureActions),
                                    BookOrder::NewerPlain);
        // Called with the button index and the listed digit before the book code is formed, so the
        // chosen digit decides which book is opened.
        e.bookDigit = strandway1024Book;
        return e;
    }(),
    newer(26, "ButtonClickFullmoor", 11, kFullmoorRows, kFullmoorBooks, kHelpPictureActions),
    newer(27, "ButtonClickSkyhold", 11, kSkyholdRows, kSkyholdBooks, kNewerActions),
    newer(29, "ButtonClickDrillmark", 18, kDrillmarkRows, kDrillmarkBooks, kDrillmarkActions),
    newer(30, "ButtonClickCargowen", 14, kCargowenRows, kCargowenBooks, kNewerActions),
    newer(31, "ButtonClickGainsford", 19, kGainsfordRows, kGainsfordBooks, kNewerActions),
};

// Every book a table opens is in the catalogue, its code as long as the table's key part says.
constexpr bool codesFitTheirKeys()
{
    for (const EditionOpener& e : kOpeners)
        for (const CatalogueBook& b : e.books) {
            // A codeEdition of 0 means the opener's own edition. The same choice is made in
            // bookCodeOf, and the two must stay alike or this check tests codes other than those
            // opened.
            const char* code = BookCatalogue::code(b.codeEdition ? b.codeEdition : e.edition, b.digit);
            int n = 0;
            // Counted by hand because the function is evaluated at compile time, where the C
            // library's strlen is not guaranteed to be usable.
            while (code[n])
                ++n;
            // An empty code is how a book missing from the catalogue shows itself here. A length
            // that differs from bookCodeLength would shift every later field of the page key.
            if (n == 0 || n != e.bookCodeLength)
                return false;
        }
    return true;
}
// A wrong digit, edition or code length in a table stops the build instead of producing page keys
// that match nothing.
static_assert(codesFitTheirKeys(), "an opener's book is missing from the catalogue or its code does not fit");

QList<CatalogueRow> catalogueRows(std::span<const PartRow> rows)
{
    QList<CatalogueRow> out;
    out.reserve(qsizetype(rows.size()));
    for (const PartRow& r : rows) {
        // Decoded as UTF-8, since several tables hold French or Farsi text. The letter is decoded
        // in the same way and may be longer than one character, as in the unit rows of the French
        // course.
        const QString name = QString::fromUtf8(r.name);
        // A row without a caption shows its name. Rows that mark themselves as html give nullptr
        // in the caption column just to reach the flag behind it, and take the same fallback.
        out.append({r.row, name, QString::fromUtf8(r.letter), r.caption ? QString::fromUtf8(r.caption) : name,
                    r.html});
    }
    return out;
}

void trace(const EditionOpener& e, int point)
{
    // The point numbers mark how far openEditionBook got. A trace that ends at 401 means that the
    // disc was not accepted, because 402 comes right after that check.
    if (e.traces)
        Module1::ShowTrace(QStringLiteral("Form Select book , %1  :%2").arg(QString::fromLatin1(e.opener)).arg(point));
}

bool locateDisc(DiscCheck disc)
{
    // The hook answers with a number, and 2 is the one answer that stops the opener. Both branches
    // are brought to the same meaning: false ends the opening.
    if (disc == DiscCheck::Book)
        return Services::hooks().locateBookDisc(-3355) != 2;
    return LocateDiscForBook();
}

// The book protocol. Classic order: state and book code (unit numbers too when the book stores them
// first), the disc, then the rows and the page window. Newer order: unit numbers, code, start unit
// and archive pair first, the disc, the learner before the run's first book, then the rows.
void openEditionBook(const EditionOpener& e, const CatalogueBook& listed, int index)
{
    ProgramState& s = programState();
    // A copy, because the tables are constant and bookDigit may replace the digit. The unit range
    // still comes from the listed row, so button 2 of edition 25 keeps its 16 units whichever
    // digit the pack selects.
    CatalogueBook book = listed;
    if (e.bookDigit)
        book.digit = e.bookDigit(index, book.digit);
    trace(e, 400);
    // Comes before the rows are written, since the list must already reach the highest row number
    // in the table. Row 36 of edition 8, for instance, needs its 37 parts.
    ResizeLessonParts(e.partCount);
    trace(e, 401);
    // Field widths in key order. With a two-character book code the key is 2+1+2+1+2+1+3 = 12
    // characters long, and with a three-character code 13. The second width, 1, and the third, 2,
    // fit unit codes such as "UAA".
    SetPageKeyLayout(e.bookCodeLength, 1, 2, 1, 2, 1, 3);
    // Tables marked true store the last unit here, so it is in place while the disc is being
    // located. The others store it after the disc, and a refusal then leaves the old number.
    if (book.lastBefore) {
        s.LastUnitNumber = book.lastUnit;
        if (e.firstUnitBefore)
            s.FirstUnitNumber = book.firstUnit;
    }
    // Must follow the digit override above and precede the disc check, so that the program state
    // already names the new book when its disc is looked for.
    s.BookCode = bookCodeOf(e, book);
    const bool newer = e.order != BookOrder::Classic;
    // Only this order fills the unit codes and the archive pair ahead of the disc. Classic and
    // NewerPlain clear the start unit code instead and set the unit code further down.
    if (e.order == BookOrder::Newer) {
        s.UnitCode = QStringLiteral("UAA");
        s.StartUnitCode = QStringLiteral("UAA");
        s.IndexFileName = QString::fromLatin1(e.indexFile);
        s.JoinedFileName = QString::fromLatin1(e.joinedFile);
    } else {
        s.StartUnitCode.clear();
    }
    // On refusal the part list has been resized and the layout and book code already belong to the
    // new book, but the rows are not rewritten and no window opens. Nothing is rolled back, so a
    // later press has to fill the state afresh, as it does from the top.
    if (!locateDisc(e.disc))
        return;
    trace(e, 402);
    // Placed after the disc check, so that a learner who declines the disc is not asked to choose
    // a name first.
    if (newer)
        LearnerStep();
    if (!book.lastBefore)
        s.LastUnitNumber = book.lastUnit;
    // Rows the table does not name are emptied, so nothing of the previous book's parts survives
    // in positions that ResizeLessonParts kept.
    WriteLessonParts(catalogueRows(e.rows));
    if (e.afterRows)
        e.afterRows(index);
    trace(e, 404);
    // The Newer order already did this before the disc.
    if (e.order != BookOrder::Newer)
        s.UnitCode = QStringLiteral("UAA");
    s.CurrentPartIndex = 1;
    s.CurrentPageIndex = 1;
    StopLogoAnimation();
    // Without a first unit per book the number is always 1. With it, the value in the program
    // state is left alone unless firstUnitAgain asks for the reset, as edition 23 does.
    if (!e.firstUnitPerBook || e.firstUnitAgain)
        s.FirstUnitNumber = 1;
    trace(e, 405);
    ShowPageWindow();
    // Runs as soon as ShowPageWindow returns. The window is modeless, so the learner may still
    // have it open while this step changes the state.
    if (e.afterPageWindow)
        e.afterPageWindow();
}

// Edition 24's movies: its own tutorial when the media carries it (else the book help), and the
// partner's movie by name.
bool velmoraMovie(int index, QWidget* startScreen)
{
    ProgramState& s = programState();
    if (index == 5) {
        const QString path = Module1::PathManager(QStringLiteral("VelmoraHelp.wmv"), true, 1);
        // An empty path means that the file was not found, so the existence test is made only on a
        // real path. If either test fails, the press still ends in the book help and counts as
        // handled.
        if (!path.isEmpty() && basCommon::FileExists(path)) {
            s.MovieFile = QStringLiteral("VelmoraHelp.wmv");
            Services::hooks().showFormHelpMovie();
        } else {
            performAction(Action::HelpPicture, startScreen);
        }
        return true;
    }
    if (index == 14) {
        // The movie window is called without an argument and learns its file from the program
        // state, so the name has to be set first.
        s.MovieFile = QStringLiteral("miravel.wmv");
        Services::hooks().showFormHelpMovie();
        return true;
    }
    // False passes the press on, and ButtonClickOpener goes on to the ordinary action table.
    return false;
}

// --- the French course ---
constexpr PartRow kGavotteUnitRows[] = {
    {0, "d\u00e9part", "qq"},
    {1, "Lesson", "Le", "le\u00e7on"},
    {2, "Epeler", "Ep", "\u0629PELER"},
    {3, "Comptez", "Co", "COMPTEZ"},
    {4, "Presentation", "Pr", "PRES\u0629NTATIONS"},
    {5, "COMPREHENSION", "CP", "COMPR\u0629HENSION"},
    {6, "Grammaire", "GR", "GRAMMAIRE"},
    {7, "COMMUNIQUEZ", "CM"},
    {8, "ECRIT", "EC", "\u0629CRIT"},
    {9, "POUR LE DIRE", "PO"},
    {10, "CIVILIZATION", "CI"},
    {11, "Workbook", "CA", "EXERCICES"},
};
// One-letter parts, matching the lesson letter width of 1 that pack 200 sets. The unit rows above
// use two letters and need the width of 2 from pack 100, so the tables and layouts cannot be
// swapped.
constexpr PartRow kGavotteBookRows[] = {
    {0, "d\u00e9part", "q"},
    {1, "Lesson", "L", "le\u00e7on"},
    {2, "Grammaire", "G", "GRAMMAIRE"},
    {3, "COMMUNIQUEZ", "C"},
    {4, "ECRIT", "E", "\u0629CRIT"},
    {5, "CIVILIZATION", "V"},
    {6, "LITTERATURE", "I"},
    {7, "PROJET", "P"},
    {8, "BILAN", "B"},
    {9, "Workbook", "W", "EXERCICES"},
    {10, "GUIDE", "T"},
    {11, "REVISION", "R"},
    {12, "TEST", "S"},
    {13, "Memento GRM", "M"},
    {14, "Farsi GRM", "H", nullptr, true},
    {15, "LEXIQUE", "X"},
};
constexpr IndexAction kGavotteUnitActions[] = {
    {27, A::Learner}, {28, A::Credits}, {29, A::WebSite}, {30, A::HelpPicture}, {31, A::Minimize}, {32, A::Exit},
};
constexpr IndexAction kGavotteBookActions[] = {
    {4, A::Credits}, {5, A::HelpPicture}, {6, A::WebSite}, {7, A::Exit}, {12, A::Exit}, {10, A::Learner},
    {11, A::Minimize},
};

// The first matching row wins. An index without a row gives Action::None, which the callers treat
// as a button that leads nowhere.
Action lookUp(std::span<const IndexAction> actions, int index)
{
    for (const IndexAction& a : actions)
        if (a.index == index)
            return a.action;
    return Action::None;
}

} // namespace

// Found by name and not by edition number, because edition 9 has two openers. The comparison is
// exact, case included. The result points into the constant table, so it stays valid and must not
// be deleted. "ButtonClickGavotte" has no row and gives null, which is why callers test for it
// first.
const EditionOpener* openerTable(const QString& opener)
{
    for (const EditionOpener& e : kOpeners)
        if (opener == QLatin1String(e.opener))
            return &e;
    return nullptr;
}

std::span<const EditionOpener> openerTables()
{
    return kOpeners;
}

QString editionBookCode(int edition, int digit)
{
    return QString::fromLatin1(BookCatalogue::code(edition, digit));
}

// The one place where a row becomes a code at run time. Button 2 of edition 13 has codeEdition 1
// and digit 2, so edition 1 is asked for digit 2, while a row with 0 there asks the opener's own
// edition.
QString bookCodeOf(const EditionOpener& e, const CatalogueBook& book)
{
    return editionBookCode(book.codeEdition ? book.codeEdition : e.edition, book.digit);
}

// Returns the row as listed, without the pack's digit override. Null means either an unknown
// opener or an index that is no book.
const CatalogueBook* openerBook(const QString& opener, int index)
{
    const EditionOpener* e = openerTable(opener);
    if (!e)
        return nullptr;
    for (const CatalogueBook& b : e->books)
        if (b.index == index)
            return &b;
    return nullptr;
}

Action openerAction(const QString& opener, int16_t pack, int index)
{
    if (opener == u"ButtonClickGavotte") {
        // The French course goes by the pack in the program state, and the pack argument is not
        // used for it. Its action numbers differ by pack: 28 shows the credits in pack 100 and 4
        // does in pack 200.
        const int16_t gavotte = programState().GavottePack;
        if (gavotte == 100)
            return lookUp(kGavotteUnitActions, index);
        if (gavotte == 200)
            return lookUp(kGavotteBookActions, index);
        return Action::None;
    }
    const EditionOpener* e = openerTable(opener);
    if (!e)
        return Action::None;
    // Tested ahead of the table, whose row for index 4 would otherwise answer with the products
    // picture. Edition 25 borrows edition 5's books but not this exception.
    if (e->edition == 5 && index == 4 && pack == 5)
        return Action::BrandWebSite;
    return lookUp(e->actions, index);
}

namespace {

/// The action of a pressed button; a button the edition gives no road does nothing, and in the
/// demo says so rather than nothing at all.
void performOrSayNoRoad(Action action, int index, QWidget* startScreen)
{
    // Outside the demo Action::None goes on to performAction like any other value. The sentence is
    // built from edition, pack and index, so it can speak of the very button that was pressed.
    if (action == Action::None && Module1::IsDemoInstallation()) {
        const ProgramState& s = programState();
        Module1::ShowNotInDemo(disabledButtonSentence(s.EditionNumber, s.PackNumber, index));
        return;
    }
    performAction(action, startScreen);
}

} // namespace

// Returns false only when the opener's name is unknown. A press that leads to nothing, or a
// declined disc, still returns true, so the result does not say that a book was opened.
bool ButtonClickOpener(const QString& opener, int16_t& Index, QWidget* startScreen)
{
    if (opener == u"ButtonClickGavotte") {
        ButtonClickGavotte(Index, startScreen);
        return true;
    }
    const EditionOpener* e = openerTable(opener);
    if (!e)
        return false;
    // Precedes the book lookup and so runs for action buttons as well. A beforeBook function must
    // therefore check the index itself, as velmoraScoreDocument does.
    if (e->beforeBook)
        e->beforeBook(Index);
    // The order of the branches matters. Books come first, and edition 24's movies must come
    // before the action table, which also lists 5 and 14 and would send them to the general
    // tutorial action.
    if (const CatalogueBook* book = openerBook(opener, Index))
        openEditionBook(*e, *book, Index);
    else if (e->edition == 24 && velmoraMovie(Index, startScreen))
        return true;
    else if (e->edition == 12 && Index == 11 && Module1::IsDemoInstallation())
        // The top-edge button wears the name its tooltip gives it; the edition gives it no road, and
        // the demo says so by that name rather than as a nameless button.
        Module1::ShowNotInDemo(QStringLiteral("PreTest 2 does not open anything in this edition."));
    else
        performOrSayNoRoad(openerAction(opener, programState().PackNumber, Index), Index, startScreen);
    return true;
}

QString gavotteBookCode(int book)
{
    return editionBookCode(2, book);
}

// A separate routine because the pack, not the opener's name, selects the layout, the rows and the
// meaning of an index. It neither locates the disc nor runs the learner step before it calls
// ShowPageWindow.
void ButtonClickGavotte(int16_t& Index, QWidget* startScreen)
{
    ProgramState& s = programState();
    const int index = Index;
    switch (s.GavottePack) {
    case 100:
        // One button per unit of the first book; the book code is set by every press.
        s.BookCode = gavotteBookCode(1);
        // The 27 unit buttons, 0 to 26. The action numbers start at 27, so a new unit button would
        // need them moved along with LastUnitNumber and the loop in openerStandIns.
        if (index >= 0 && index <= 26) {
            s.StartUnitCode.clear(); // the catalogue names no start unit
            // Two more than the 12 rows of the table, so positions 12 and 13 are emptied by
            // WriteLessonParts.
            ResizeLessonParts(14);
            s.LastUnitNumber = 26;
            // The part letter is two characters wide and the page number one digit, giving a key
            // of 2+1+2+2+1+1+2 = 11 characters. Pack 200 uses one letter and two page digits
            // instead.
            SetPageKeyLayout(2, 1, 2, 2, 1, 1, 2);
            WriteLessonParts(catalogueRows(kGavotteUnitRows));
            // Padded to two digits to fill the unit field: button 7 gives "U07" and button 26
            // gives "U26". The books of the other openers start from "UAA".
            s.UnitCode = QStringLiteral("U%1").arg(index, 2, 10, QChar(u'0'));
            s.CurrentPartIndex = 1;
            s.CurrentPageIndex = 1;
            s.FirstUnitNumber = 0;
            ShowPageWindow();
            return;
        }
        if (index == 32) {
            // This pack's exit question comes from the message file.
            ExitSequence(Module1::GetMessageText(int16_t(s.RadarivaOffset + 147)));
            return;
        }
        performOrSayNoRoad(lookUp(kGavotteUnitActions, index), index, startScreen);
        return;
    case 200:
        // Every press fills the second book's state, whatever it then does.
        s.BookCode = gavotteBookCode(2);
        s.StartUnitCode.clear();
        ResizeLessonParts(16);
        SetPageKeyLayout(2, 1, 2, 1, 2, 1, 3);
        s.LastUnitNumber = 13;
        WriteLessonParts(catalogueRows(kGavotteBookRows));
        s.UnitCode = QStringLiteral("UAA");
        s.CurrentPartIndex = 1;
        s.CurrentPageIndex = 1;
        s.FirstUnitNumber = 0;
        // Index 1 is the one button that opens the book. Indices 0, 2, 3, 8 and 9 have no row in
        // the action table and end as Action::None, after the state above has been filled all the
        // same.
        if (index == 1)
            ShowPageWindow();
        else
            performOrSayNoRoad(lookUp(kGavotteBookActions, index), index, startScreen);
        return;
    case 300:
        s.BookCode = gavotteBookCode(3);
        return;
    default:
        return;
    }
}

// Both lists are emptied first, so an unknown opener, or a French pack other than 100 and 200,
// leaves them empty instead of keeping earlier entries. Books stay in table order while actions
// are sorted by index.
void openerStandIns(const QString& opener, int16_t pack, QList<StandInButton>& books, QList<StandInButton>& actions)
{
    books.clear();
    actions.clear();
    auto caption = [](Action a) -> QString {
        switch (a) {
        case Action::Credits: return QStringLiteral("About");
        case Action::HelpPicture: return QStringLiteral("Help");
        case Action::ProductsPicture:
        case Action::Products: return QStringLiteral("Products");
        case Action::PlacementTest: return QStringLiteral("Placement Test");
        case Action::Update: return QStringLiteral("Update");
        case Action::WebSite:
        case Action::BrandWebSite: return QStringLiteral("Website");
        case Action::Minimize: return QStringLiteral("Minimize");
        case Action::Exit: return QStringLiteral("Exit");
        case Action::Learner: return QStringLiteral("Select User");
        case Action::TutorialMovie: return QStringLiteral("Tutorial");
        case Action::Settings: return QStringLiteral("Settings");
        // An action without a caption still gets a button, with empty text, because the loop below
        // appends one for each row of the table.
        default: return QString();
        }
    };
    std::span<const IndexAction> table;
    if (opener == u"ButtonClickGavotte") {
        const int16_t gavotte = programState().GavottePack;
        if (gavotte == 100) {
            // The same range of 0 to 26 that ButtonClickGavotte accepts, captioned "Unit 00" to
            // "Unit 26".
            for (int unit = 0; unit <= 26; ++unit)
                books.append({unit, QStringLiteral("Unit %1").arg(unit, 2, 10, QChar(u'0'))});
            table = kGavotteUnitActions;
        } else if (gavotte == 200) {
            books.append({1, QStringLiteral("Book 2")});
            table = kGavotteBookActions;
        }
    } else if (const EditionOpener* e = openerTable(opener)) {
        // The caption holds the code of the listed digit. In edition 25 a pack may open another
        // digit for buttons 2 and 3, and the caption does not follow that.
        for (const CatalogueBook& b : e->books)
            books.append({b.index, QStringLiteral("Book %1").arg(bookCodeOf(*e, b))});
        table = e->actions;
    }
    for (const IndexAction& a : table)
        actions.append({a.index, caption(openerAction(opener, pack, a.index))});
    // The tables are not in index order (edition 1 lists 9 before 8), and this puts the buttons in
    // numeric order. The sort need not be stable, as no action table repeats an index.
    std::sort(actions.begin(), actions.end(), [](const StandInButton& x, const StandInButton& y) { return x.index < y.index; });
}

namespace {

struct StartPageWord {
    const char* word;
    int index;
};

// The word arrays are static, so the returned view stays valid after the call. The same word can
// mean different buttons: "Help" is 5 in editions 10 and 19 but 2 in edition 5.
std::span<const StartPageWord> startPageWords(int edition)
{
    static constexpr StartPageWord kEdition10[] = {
        {"Intro", 0}, {"Book1", 1}, {"Book2", 2}, {"Book3", 3}, {"Basic", 11}, {"Developing", 12},
        {"Expanding", 13}, {"aboutus", 4}, {"Help", 5}, {"Contact", 6}, {"Exit", 7},
    };
    static constexpr StartPageWord kEdition5[] = {
        {"intro", 0}, {"book1", 1}, {"aboutus", 3}, {"Help", 2}, {"Contact", 4}, {"Exit", 5},
    };
    static constexpr StartPageWord kEdition19[] = {
        {"intro", 1}, {"book1", 2}, {"Book2", 3}, {"Basic", 11}, {"Book3", 12},
        {"aboutus", 4}, {"Help", 5}, {"Contact", 6}, {"Exit", 7},
    };
    switch (edition) {
    case 10: return kEdition10;
    case 5: return kEdition5;
    case 19: return kEdition19;
    // An edition without words gives an empty view, which makes StartPageCommandIndex answer -1
    // and StartPageCommandWords return an empty list.
    default: return {};
    }
}

} // namespace

int StartPageCommandIndex(int edition, const QString& command)
{
    // Both sides are put in upper case because the tables mix "intro" with "Intro". Nothing is
    // trimmed, so a command with a space around it does not match. For edition 19 "BOOK3" gives
    // 12.
    const QString key = command.toUpper();
    for (const StartPageWord& w : startPageWords(edition))
        if (key == QString::fromLatin1(w.word).toUpper())
            return w.index;
    // No button has the index -1, so callers can tell an unknown word from index 0, which "Intro"
    // has in edition 10.
    return -1;
}

// Returns the words in table order and in the spelling of the table, which need not be the case
// the learner uses.
QStringList StartPageCommandWords(int edition)
{
    QStringList words;
    for (const StartPageWord& w : startPageWords(edition))
        words << QString::fromLatin1(w.word);
    return words;
}

} // namespace Shell
