/*
 * Turns page keys, unit codes and typed numbers into the key to open next, and works out which
 * lesson parts of a unit have pages. Layout, book code and unit range are read from programState()
 * at call time, so the book must be set up there first. GetNextUnit and GetPrevUnit give bare unit
 * text such as "06", from which unitNavigatorTarget builds a key, or returns empty when the unit
 * would not change. markLessonParts sets the locks that tabRows then reads. The history is the
 * state held by the object: recordPage adds to it, back and forward move through it.
 */
#include "page/PageNavigation.h"

#include "core/ProgramState.h"
#include "core/VbRuntime.h"
#include "page/PartPages.h"

#include <algorithm>
#include <limits>

namespace Module1 {

// A StartUnitCode of a single character also gives "A", as it has no second one to take.
QString GetSecondUnitLetter()
{
    const QString& start = programState().StartUnitCode;
    return start.size() >= 2 ? start.mid(1, 1) : QStringLiteral("A");
}

} // namespace Module1

// --- layout --------------------------------------------------------------------------------------

PageKeyLayout PageKeyLayout::current()
{
    const ProgramState& s = programState();
    PageKeyLayout l;
    l.BookCodeLength = s.BookCodeLength;
    l.UnitPrefixLength = s.UnitPrefixLength;
    l.UnitDigits = s.UnitDigits;
    l.LessonLetterLength = s.LessonLetterLength;
    l.PageDigits = s.PageDigits;
    l.RecordLetterLength = s.RecordLetterLength;
    l.RecordNumberDigits = s.RecordNumberDigits;
    return l;
}

int PageKeyLayout::pageNumberOf(const QString& key) const
{
    // With widths 4, 1, 2, 1 and 2 for book, prefix, unit, letter and page, the digits start at 8,
    // so "AB12U05L07" gives 7.
    return int(PageNavigation::numericValue(key.mid(prefixLength() + LessonLetterLength, PageDigits)));
}

bool PageKeyLayout::isWellFormed(const QString& key) const
{
    // Without the zero test an empty key would pass while no layout is set.
    if (keyLength() == 0 || key.size() != keyLength())
        return false;
    // isDigit() also accepts digits of other scripts, so the limit of 127 is what keeps keys
    // ASCII; the digit loop below relies on it.
    for (const QChar c : key)
        if (!(c.isDigit() || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z')) || c.unicode() > 127)
            return false;
    for (int i = prefixLength() + LessonLetterLength; i < key.size(); ++i)
        if (!key[i].isDigit())
            return false;
    return true;
}

// --- keys and units ------------------------------------------------------------------------------

QString PageNavigation::pad(int64_t n, int digits)
{
    // The minus sign takes one place of the width: pad(-5, 3) gives "-05".
    if (n < 0)
        return u'-' + QString::number(-n).rightJustified(digits - 1, u'0');
    return QString::number(n).rightJustified(digits, u'0');
}

int64_t PageNavigation::numericValue(const QString& text)
{
    // Whole numbers only: the fraction a Val may read is dropped.
    return int64_t(std::clamp(Vb::Val(text), -2147483648.0, 2147483647.0));
}

QString PageNavigation::UnitPageCode()
{
    return u'U' + Module1::GetSecondUnitLetter().repeated(programState().UnitDigits);
}

namespace {

// Expects a unit code without the book code: with prefix 1 and 2 digits, "U05" gives "05". The
// length asked for exceeds what remains, and mid() stops at the end of the text.
QString unitNumberPart(const QString& unitCode)
{
    const PageKeyLayout l = PageKeyLayout::current();
    return unitCode.mid(l.UnitPrefixLength, l.unitLength()).toUpper();
}

// The first unit of the book as zero-padded text, whether the book state keeps it as text or number.
[[maybe_unused]] QString firstUnitText(const QString& first)
{
    return first;
}

// The type of FirstUnitNumber picks the overload, so one of the two stays uncalled. Padding gives
// the form that GetPrevUnit compares with unitNumberPart().
[[maybe_unused]] QString firstUnitText(int first)
{
    return PageNavigation::pad(first, programState().UnitDigits);
}

QString firstUnit()
{
    return firstUnitText(programState().FirstUnitNumber);
}

QString unitPageLetters()
{
    return Module1::GetSecondUnitLetter().toUpper().repeated(programState().UnitDigits);
}

} // namespace

QString PageNavigation::GetNextUnit(const QString& unitCode)
{
    const ProgramState& s = programState();
    const QString N = unitNumberPart(unitCode);
    // The unit page has letters where other units have a number, so it is caught before
    // numericValue().
    if (N == unitPageLetters())
        return firstUnit();
    const QString last = pad(s.LastUnitNumber, s.UnitDigits);
    const int64_t v = numericValue(N);
    // Repeating the last unit tells unitNavigatorTarget that there was no step: with last unit 12,
    // "U11" and "U12" both give "12".
    if (N == last || v >= s.LastUnitNumber)
        return last;
    return pad(v + 1, s.UnitDigits);
}

QString PageNavigation::GetPrevUnit(const QString& unitCode)
{
    const ProgramState& s = programState();
    const QString N = unitNumberPart(unitCode);
    const QString S = unitPageLetters();
    if (N == S)
        return S;
    const QString first = firstUnit();
    const int64_t v = numericValue(N);
    // Stepping back stops at the first unit and does not lead on to the unit page, which has its
    // own navigator button.
    if (N == first || v <= numericValue(first))
        return first;
    return pad(v - 1, s.UnitDigits);
}

bool PageNavigation::isUnitPage(const QString& unitCode)
{
    const int digits = programState().UnitDigits;
    for (const char* letter : {"A", "B", "C", "D"})
        if (unitCode.compare(u'U' + QString::fromLatin1(letter).repeated(digits), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// --- parts with pages ----------------------------------------------------------------------------

void PageNavigation::OpenLock(QList<LessonPartRecord>& parts, const QString& letter)
{
    for (LessonPartRecord& row : parts) {
        if (row.Letter.compare(letter, Qt::CaseInsensitive) == 0) {
            row.Locked = 0;
            return;
        }
    }
}

void PageNavigation::markLessonParts(QList<LessonPartRecord>& parts, const QStringList& names, const QString& key,
                                     bool onlinePage)
{
    // Locking every row first keeps parts opened for an earlier unit from staying open when this
    // unit has no pages in them.
    for (LessonPartRecord& row : parts)
        row.Locked = -1;
    const PageKeyLayout l = PageKeyLayout::current();
    const QString prefix = key.left(l.prefixLength()).toUpper();
    for (const QString& raw : names) {
        const QString name = raw.trimmed();
        if (name.left(l.prefixLength()).toUpper() != prefix)
            continue;
        const QString letter = l.letterOf(name).trimmed();
        if (!letter.isEmpty())
            OpenLock(parts, letter);
    }
    if (onlinePage)
        OpenLock(parts, QStringLiteral("O"));
}

// The results are row indexes: Locked values 0, -1, 0 give rows 0 and 2, so the second tab stands
// for row 2.
QList<int> PageNavigation::tabRows(const QList<LessonPartRecord>& parts)
{
    QList<int> rows;
    for (int i = 0; i < parts.size(); ++i)
        if (parts[i].Locked != -1)
            rows.append(i);
    return rows;
}

int PageNavigation::tabToPress(const QStringList& tabTags, const QString& letter)
{
    for (int i = 0; i < tabTags.size(); ++i)
        if (tabTags[i].compare(letter, Qt::CaseInsensitive) == 0)
            return i;
    return 0;
}

int PageNavigation::GetTotalofPageNumbersByLessonLetter(const QStringList& names, const QString& aLessonPart,
                                                       const QString& CurrentUnit)
{
    const PageKeyLayout l = PageKeyLayout::current();
    int count = 0;
    for (const QString& raw : names) {
        const QString name = raw.trimmed();
        // The book code is not compared, so the names should come from one book; a name listed
        // twice counts twice.
        if (l.unitOf(name).compare(CurrentUnit, Qt::CaseInsensitive) == 0
            && l.letterOf(name).compare(aLessonPart, Qt::CaseInsensitive) == 0)
            ++count;
    }
    return count;
}

bool PageNavigation::linkOpens(const QStringList& names, const QString& key)
{
    const ProgramState& s = programState();
    const QString letter = PageKeyLayout::current().letterOf(key).trimmed();
    if (PartPages::isHtmlPart(letter) || (s.OnlinePageEnabled && letter.compare(u"O", Qt::CaseInsensitive) == 0))
        return true;
    for (const QString& raw : names) {
        const QString name = raw.trimmed();
        // Names may carry an extension and keys do not, so the text from the first dot on is
        // dropped before comparing.
        const qsizetype dot = name.indexOf(u'.');
        if ((dot < 0 ? name : name.left(dot)).compare(key, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QStringList PageNavigation::indexNames()
{
    QStringList names;
    for (const JoinedIndexRecord& r : programState().GlobalIndex)
        names.append(r.Name.trimmed());
    return names;
}

// --- history -------------------------------------------------------------------------------------

void PageNavigation::startHistory()
{
    PageHistoryPos = -1;
}

void PageNavigation::recordPage(const QString& key)
{
    // The resize both makes room for the new page and drops the forward entries: after A, B, C and
    // two steps back, recording D leaves A, D.
    ++PageHistoryPos;
    PageHistory.resize(PageHistoryPos + 1);
    PageHistory[PageHistoryPos] = key;
}

QString PageNavigation::back()
{
    // Position 0 is the oldest page. The caller must not record the returned key, or the entries
    // that forward() needs are cut off.
    if (PageHistoryPos <= 0 || PageHistoryPos > PageHistory.size())
        return {};
    --PageHistoryPos;
    return PageHistory[PageHistoryPos];
}

QString PageNavigation::forward()
{
    if (PageHistoryPos >= PageHistory.size() - 1)
        return {};
    ++PageHistoryPos;
    return PageHistory[PageHistoryPos];
}

// --- unit navigator and typed numbers ------------------------------------------------------------

namespace {

bool ershadSkipApplies(const NavigationBookData& book)
{
    const ProgramState& s = programState();
    if (!s.ErshadMode || book.ershadSkipBook.isEmpty()
        || s.BookCode.compare(book.ershadSkipBook, Qt::CaseInsensitive) != 0)
        return false;
    return (s.EditionNumber == 11 && (s.PackNumber == 6 || s.PackNumber == 7))
           || (s.EditionNumber == 10 && s.PackNumber == 11);
}

} // namespace

QString PageNavigation::unitNavigatorTarget(int index, const QString& unitCode, const NavigationBookData& book)
{
    const ProgramState& s = programState();
    if (index == UnitPage) {
        if (s.LessonParts.isEmpty())
            return {};
        return s.BookCode + UnitPageCode() + s.LessonParts.first().Letter + pad(1, s.PageDigits);
    }
    if (index != NextUnit && index != PreviousUnit)
        return {};
    QString n = index == NextUnit ? GetNextUnit(unitCode) : GetPrevUnit(unitCode);
    // From unit 12 the next one, 13, becomes 15; from 15 the previous one, 14, becomes 12. The
    // texts compared have two digits, as UnitDigits of 2 gives.
    if (ershadSkipApplies(book)) {
        if (index == NextUnit && n == u"13")
            n = QStringLiteral("15");
        else if (index == PreviousUnit && n == u"14")
            n = QStringLiteral("12");
    }
    // At either end the step functions return the current unit again, which here becomes "nothing
    // opens".
    if ((u'U' + n).compare(unitCode, Qt::CaseInsensitive) == 0)
        return {};
    return s.BookCode + u'U' + n + QStringLiteral("L01");
}

PageNavigation::TypedUnit PageNavigation::typedUnitNumber(const QString& text)
{
    const ProgramState& s = programState();
    const int64_t v = numericValue(text.trimmed());
    TypedUnit result;
    int64_t unit = v;
    result.shown = text;
    // With units 1 to 12, typing 40 opens and shows 12, and typing 0 opens the first unit. A
    // number in range leaves the box as typed.
    if (v > s.LastUnitNumber) {
        unit = s.LastUnitNumber;
        result.shown = QString::number(s.LastUnitNumber);
    } else if (v < numericValue(firstUnit())) {
        unit = numericValue(firstUnit());
        result.shown = firstUnit();
    }
    result.key = s.BookCode + u'U' + pad(unit, s.UnitDigits) + QStringLiteral("L01");
    return result;
}

QString PageNavigation::typedPageNumber(const QString& text, const NavigationBookData& book)
{
    const ProgramState& s = programState();
    const QString t = text.trimmed();
    const QString& T = book.trainingBook;
    // At most six digits are let through, so toInt() cannot overflow.
    if (T.isEmpty() || t.isEmpty() || t.size() > 6)
        return {};
    for (const QChar c : t)
        if (!c.isDigit() || c.unicode() > 127)
            return {};
    const int p = t.toInt();
    // From another book, 1 to 39 fall into three runs of 13 pages: 20 gives page 20 - 13 = 7 of
    // unit 2.
    if (s.BookCode.compare(T, Qt::CaseInsensitive) != 0) {
        if (p >= 1 && p <= 13)
            return T + QStringLiteral("U01L") + pad(p, 2);
        if (p >= 14 && p <= 26)
            return T + QStringLiteral("U02L") + pad(p - 13, 2);
        if (p >= 27 && p <= 39)
            return T + QStringLiteral("U03L") + pad(p - 26, 2);
        return {};
    }
    if (p < 1)
        return {};
    // Units have 11 pages here. Multiples of 11 need their own case, or 22 would become page 0 of
    // unit 3; it is page 11 of unit 2, and 23 is page 1 of unit 3.
    const int unit = p % 11 == 0 ? p / 11 : p / 11 + 1;
    const int page = p % 11 == 0 ? 11 : p % 11;
    // Two places are kept for the unit, so 1089 (unit 99, page 11) is the highest number that
    // opens.
    if (unit > 99)
        return {};
    return T + u'U' + pad(unit, 2) + u'L' + pad(page, 2);
}
