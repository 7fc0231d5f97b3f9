#pragma once
// Page keys and the page window's navigation, without any window: the key layout of the open
// book, the parts that have pages in a unit, the page history with back and forward, stepping
// between units, the unit navigator and the typed unit and page numbers. FormMain turns its
// button presses into calls of these and opens the keys they return.
//
// A page key is book code, unit code, lesson letter and page number laid end to end, their widths
// given by the seven layout bytes of the open book (program state). Codes and letters compare
// upper-cased.
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>

struct LessonPartRecord;

namespace Module1 {
/// The second character of StartUnitCode, or "A" when it is empty: the letter of the unit page.
QString GetSecondUnitLetter();
} // namespace Module1

/// The seven layout bytes of the open book.
struct PageKeyLayout {
    uint8_t BookCodeLength = 0, UnitPrefixLength = 0, UnitDigits = 0, LessonLetterLength = 0, PageDigits = 0,
            RecordLetterLength = 0, RecordNumberDigits = 0;

    /// The layout the book opener set in program state.
    static PageKeyLayout current();
    /// Characters of a unit code ("U05": 3).
    int unitLength() const { return UnitPrefixLength + UnitDigits; }
    /// Characters of book code and unit code together: the unit prefix of a key.
    int prefixLength() const { return BookCodeLength + unitLength(); }
    /// Characters of a whole page key.
    int keyLength() const { return prefixLength() + LessonLetterLength + PageDigits; }

    QString unitOf(const QString& key) const { return key.mid(BookCodeLength, unitLength()); }
    QString letterOf(const QString& key) const { return key.mid(prefixLength(), LessonLetterLength); }
    /// The page number of a key (from 1), as the numeric value of its page digits.
    int pageNumberOf(const QString& key) const;

    /// True when `key` can name a page of this layout: its exact length, letters and digits only,
    /// and digits where the page number stands. Keys from outside (links in HTML pages) must pass.
    bool isWellFormed(const QString& key) const;
};

/// Book-catalogue data that navigation needs; the book openers know them.
struct NavigationBookData {
    /// The book whose units 13 and 14 are skipped in ErshadMode (edition 11 packs 6 and 7, edition
    /// 10 pack 11); empty for none.
    QString ershadSkipBook;
    /// Edition 22's training book, opened by typed page numbers; empty for none.
    QString trainingBook;
};

class PageNavigation {
public:
    // --- keys and units ---
    /// `n` zero-padded to `digits` (no padding for a longer number).
    static QString pad(int64_t n, int digits);
    /// Vb::Val of the text as a whole number (the fraction dropped), held to 32 bits.
    static int64_t numericValue(const QString& text);
    /// "U" followed by UnitDigits copies of the unit-page letter ("UAA").
    static QString UnitPageCode();
    /// The number part of the unit after `unitCode`: the first unit after the unit page, the last
    /// unit again at (or beyond) the last.
    static QString GetNextUnit(const QString& unitCode);
    /// The number part of the unit before `unitCode`: the first unit again at (or before) the
    /// first, the unit page's letters on the unit page.
    static QString GetPrevUnit(const QString& unitCode);
    /// True when the unit code is "U" and UnitDigits copies of one of A, B, C, D.
    static bool isUnitPage(const QString& unitCode);

    // --- parts with pages ---
    /// Sets Locked to -1 in every row, then clears it (0) for every part that has a name in
    /// `names` under the unit of `key`; with onlinePage also for the online part "O".
    static void markLessonParts(QList<LessonPartRecord>& parts, const QStringList& names, const QString& key,
                                bool onlinePage);
    /// Clears Locked of the first row whose letter equals `letter`.
    static void OpenLock(QList<LessonPartRecord>& parts, const QString& letter);
    /// The rows that get a part tab (Locked not -1), in order.
    static QList<int> tabRows(const QList<LessonPartRecord>& parts);
    /// The tab to press for a key's letter: the first whose tag equals it, else 0.
    static int tabToPress(const QStringList& tabTags, const QString& letter);
    /// The names of `names` in unit `unit` and part `letter` (pictures and HTML pages alike).
    static int GetTotalofPageNumbersByLessonLetter(const QStringList& names, const QString& aLessonPart,
                                                   const QString& CurrentUnit);
    /// The names of the page index, trimmed: what learner mode walks.
    static QStringList indexNames();
    /// Whether a page link to `key` can open: a name of `names` (less its extension) is the key,
    /// or the key's part is one whose pages are not all listed there (an HTML or the online part).
    static bool linkOpens(const QStringList& names, const QString& key);

    // --- history ---
    /// A new window: no page yet.
    void startHistory();
    /// Records a page after the current one; entries after the current one are dropped.
    void recordPage(const QString& key);
    /// One step back or forward; the key to reopen (without recording), or empty at the end.
    QString back();
    QString forward();
    bool canGoBack() const { return PageHistoryPos > 0; }
    bool canGoForward() const { return PageHistoryPos < PageHistory.size() - 1; }

    QStringList PageHistory;
    int PageHistoryPos = -1;

    // --- unit navigator and typed numbers ---
    enum UnitNavigatorIndex { PreviousUnit = 0, UnitPage = 1, NextUnit = 2 };
    /// The key that button `index` of the unit navigator opens from `unitCode`, or empty when
    /// nothing opens (already at that end, or a book without parts).
    static QString unitNavigatorTarget(int index, const QString& unitCode, const NavigationBookData& book = {});

    struct TypedUnit {
        QString key;   ///< page to open
        QString shown; ///< what the unit-number box shows afterwards
    };
    /// Enter in the unit-number box: the typed number clamped to the book's first and last unit.
    static TypedUnit typedUnitNumber(const QString& text);
    /// Enter in edition 22's page-number box; empty when nothing opens (not a page number).
    static QString typedPageNumber(const QString& text, const NavigationBookData& book);
};
