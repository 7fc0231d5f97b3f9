#pragma once
// The file-list patterns of the packing tool's edition, book and single pattern buttons. A pattern
// is a ";"-separated list of wildcard names; a choice either gives a new pattern (and says whether
// the page archives of that content are written complemented) or leaves the list as it is.
#include <QString>
#include <QStringList>
#include <optional>

namespace PackerPatterns {

struct Choice {
    QString pattern;
    bool inverted = false; ///< sets PageArchiveInverted (the buttons never clear it)
};

/// The book codes of an edition (edition data; empty when the catalogue names none, and then the
/// page-file patterns take every book).
QStringList bookCodes(int edition);

/// The pattern of an edition button: `edition` as GetEditionByIndex gives it, `alternative` when
/// "Check2" is ticked, `packNumber` for edition 10, `verbenaBook` (0..4, -1 none) for edition 7,
/// `farsiBook` (0..3, -1 none) for edition 22. No value: the file list keeps its pattern.
std::optional<Choice> editionPattern(int edition, bool alternative, int packNumber = 1, int verbenaBook = -1,
                                     int farsiBook = -1);

/// The pattern of book button `index` (0..12); no value for an index without one.
std::optional<Choice> bookPattern(int index);

/// The single pattern buttons.
Choice allPattern();            ///< "All"
Choice gavotte2Pattern();       ///< the second book of edition 2
Choice lindmoorSelvaranPattern(); ///< "Lindmoor3 Selvaran"
Choice lindmoorOmniboundPattern(); ///< "Lindmoor3 Omnibound"

} // namespace PackerPatterns
