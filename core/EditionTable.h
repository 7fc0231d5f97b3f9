#pragma once
// The values that each edition's setup gives the program state, as data. One generic procedure
// (EditionSetup.cpp) reads a row and performs the common order of steps; what an edition does
// differently is a field of its row, never a branch of its own.
#include "core/BookCatalogue.h"
#include "core/ProgramState.h"

#include <QString>
#include <cstdint>

namespace Module1 {

/// Where step "run from hard disk" takes MediaFolder from.
enum class HardPathRule : uint8_t {
    None,             ///< only CompileMode is cleared; the disc search takes the folder by disc number
    HardPath1,        ///< property "HardPath1"
    ByPackNumber,     ///< "HardPath1" when PackNumber is 1, else "HardPath2" (edition 1)
};

/// What the setup does to find the content media.
enum class MediaStep : uint8_t {
    Locate,               ///< LocateMediaDisc(-3356)
    LocateWhenCompiling,  ///< the same, only when CompileMode is set
    PrefixWhenCompiling,  ///< disc search by label prefix, only when CompileMode is set
    Prefix,               ///< disc search by label prefix in any case
};

/// Values of a pack that only the developer launcher can choose (pack 5 of editions 5 and 19).
struct PackFiveValues {
    const char* resourceDll = nullptr;  ///< nullptr: the edition has no such pack
    int32_t checkAnswerLeft = 0;
    int16_t product = 0;
    bool useFullDictionary = false;
    MediaStep media = MediaStep::Prefix;
    const char* prefix = "";
    const char* labels = "";   ///< asked for at font size 8
};

struct EditionValues {
    int32_t edition = 0;
    const char* procedure = "";   ///< the setup procedure's name (for traces and tests)
    const char* resourceDll = "";
    const char* bookCode = "";    ///< the edition's first book
    ButtonPosition checkAnswer, unitNavigator, translate;
    int16_t contentVersion = 1;
    int16_t product = 0;
    const char* updatePath = "";
    const char* updatePathUsb = nullptr;  ///< UpdatePath when "usb.ext" lies in the program folder

    // Start: D = design default (DesignMode on, CompileMode off), C = disc default.
    char start = 'C';
    bool ershad = false, dictionarySound = false, useFullDictionary = false, pageArchiveInverted = false;
    bool screenTest = false;      ///< the 1024-pixel layout: the screen-width test decides LayoutMode
    int16_t corvaneSkin = 0;
    bool answerCheck = false;
    bool sharedLayout = false;    ///< the shared values of the extended layout (editions 24, 26..31)
    bool speechSettingsTab = false;
    int32_t answerTextColor = 0;
    bool flashPageButtons = false, frenchDictionary = false, wrapLessonTabs = false;
    bool mp3PositionScaling = false, flipPageButtonVisible = false;
    bool compileIsNotDesign = false;  ///< CompileMode := not DesignMode after the launcher step
    /// The edition's pack global and its value (nullptr: none).
    int16_t ProgramState::*packGlobal = nullptr;
    int16_t packValue = 0;
    int32_t launcherPackProgram = 0;  ///< program whose "Pack" property the launcher sets, 0: none
    const char* xmlRootTag = "";
    const char* xmlFileName = "";
    const char* portableIni = nullptr; ///< INI file of portable mode ("usb.ext"), nullptr: none

    HardPathRule hardPath = HardPathRule::HardPath1;
    MediaStep media = MediaStep::Locate;
    const char* prefix = "";
    const char* labels = "";
    int16_t messageFontSize = 0;
    /// One search for the prefix before the media step, without asking (edition 6).
    bool probePrefixFirst = false;
    /// A prefix search right after the resource library, before the media step (edition 18).
    bool prefixAfterLibrary = false;
    /// A second prefix tried before asking (edition 28).
    const char* secondPrefix = nullptr;
    PackFiveValues packFive;

    bool dehFont = false;          ///< "DEH_F1.fon" is one of the media fonts
    bool dehFontSeparately = false;///< installed after the others, with the Windows-folder fall-back (edition 2)
    bool toolkitTest = false;      ///< the platform's setup-toolkit library must be present
    bool seedRandom = true;
};

/// The row of an edition 1..31 other than 10, or nullptr.
const EditionValues* EditionRow(int32_t edition);
/// The maker's web address (the start screen's web-site button, edition 2's font message).
QString MakerWebAddress();

/// One pack of edition 10.
struct LindmoorPack {
    int16_t pack = 0;
    const char* resourceDll = "";
    int16_t product = 0;
    const char* updatePath = nullptr;   ///< nullptr: keeps the pack-1 update path
    const char* bookCode = "";
    const char* prefix = "";
    const char* labels = "";
    int16_t messageFontSize = 0;
    const char* hardPath = nullptr;     ///< "HardPath1"/"HardPath2", nullptr: MediaFolder kept
    bool corvane = false;
    const char* xmlRootTag = "";
    const char* xmlFileName = "";
    bool splashBeforeStartScreen = false;
    bool flashPageButtons = false;
    ButtonPosition checkAnswer = {700, 63};
};

/// The row of a pack of edition 10, or nullptr for a pack that has none.
const LindmoorPack* LindmoorPackRow(int16_t pack);

/// Book codes of the four edition-10 books (intro, books 1 to 3), as in the book catalogue.
inline constexpr const char* kLindmoor3Books[4] = {BookCatalogue::code(10, 0), BookCatalogue::code(10, 1),
                                                    BookCatalogue::code(10, 2), BookCatalogue::code(10, 3)};

} // namespace Module1
