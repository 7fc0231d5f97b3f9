#pragma once
// The full dictionary's search and page logic, apart from its window: normalising a headword,
// collecting its meaning references, composing the meaning page from the page archive, reading the
// links of a page, the French page and the list's paging keys.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

namespace Dictionary {

/// The search form of a headword: "!" gone, "." and brackets removed (or, with the trailing-mark
/// rule, a last "." or ")" dropped and the others made blanks), "," gone, "/" a blank, accented
/// letters folded, a double quote two grave accents.
QString RemoveSignMain(const QString& text, bool trailingMarkRule);

/// A blocked headword in ErshadMode.
bool IsInvalidDicEntry(const QString& word);

/// findaword's own normalisation: "." and "!" gone, a few accents folded, "/" a blank, upper case.
QString FindawordForm(const QString& word);

/// The references of a search form: the first entry of the run of equal entries of the search index
/// at (or nearest) the word, and the 17-character references of the run, in file order.
struct ReferenceRun {
    int32_t first = 0;
    QStringList references;
};
ReferenceRun CollectReferences(const QString& form, const QString& searchIndexPath, const QString& referencePath);

/// Page key (characters 5 to 8) and anchor (character 9 up to the last, trailing blanks dropped:
/// the reference file pads short anchors with blanks, the pages name them without).
QString ReferencePageKey(const QString& reference);
QString ReferenceAnchor(const QString& reference);

/// "Temp.htm" from the references (duplicates among neighbours dropped, list order kept): the head
/// of the first page, then one section per reference whose anchor is found. pageBytes gives a
/// page's bytes by key (empty when missing). An entry named exactly by the anchor wins over one whose
/// longer name only begins with it ("car" never opens "cart"); a name that only begins with the anchor
/// is taken when no exact one stands (an anchor cut at eight characters).
QByteArray ComposeMeaningPage(const QStringList& references,
                              const std::function<QByteArray(const QString& pageKey)>& pageBytes);

/// The neighbours-unique references, sorted as the hidden sorted list keeps them.
QStringList SortedUniqueReferences(QStringList references);

/// A link whose address ends in "WAV" (any case).
bool IsSoundLink(const QString& address);
/// A sound link's file name: the text after the last "/" or "\", or the whole address.
QString SoundLinkName(const QString& address);
/// The archive key of a sound name (the extension dropped).
QString SoundLinkKey(const QString& name);
/// A cross-reference ("...htm@anchor"): the one reference it names, empty when it is not one. A blank
/// stands for the reference's unused last character, so the anchor keeps its own last letter.
QString CrossReference(const QString& address);

/// The search form of the entry a reference names (page key and anchor, as a cross-reference gives
/// them): the entry of the search index whose reference names the same page and anchor, or, when none
/// does, one whose anchor was cut short at eight characters and begins the given one. Empty when no
/// reference names it.
QString SearchFormOfReference(const QString& reference, const QString& searchIndexPath, const QString& referencePath);

/// The headword of the list that a search form stands for: the entry of the headword list that equals
/// it upper-cased, or the form itself when the list has none.
QString HeadwordOfSearchForm(const QString& form, const QString& headwordListPath);

/// The French meaning page around the meaning's bytes, which reach the page unchanged.
QByteArray FrenchMeaningPage(const QByteArray& meaning);

/// The list's paging keys: what the window does before the list's own handling of the key.
enum class ListKey { Down, Up, PageDown, PageUp };
struct ListKeyState {
    int selectedRow = -1;
    int value = 0;
};
/// Returns the state after the handler (the list's own key handling follows separately).
ListKeyState ListEntryKeyDown(ListKey key, ListKeyState state, int rowCount, int min, int max);
/// The list's own handling of the key after the handler: arrows move one row within the rows,
/// Page Up/Down to the first or last row.
int ListOwnKey(ListKey key, int selectedRow, int rowCount);

/// The scroll range's maximum for a list of N headwords in twelve rows.
inline int32_t ListMax(int32_t count) { return count > 12 ? count - 12 : 0; }

} // namespace Dictionary
