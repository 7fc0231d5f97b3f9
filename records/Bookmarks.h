#pragma once
// Bookmarks of pages and the dates they were opened: the files `BookmarkFileName` and
// `VisitDatesFileName` in the learner's folder, fixed-size records without a header. Record n
// (from 1) is a bookmark's identity; records never move, a deleted one is a free slot that the next
// new bookmark takes. With no file name set (every edition but the combined pack) nothing is found
// and nothing stored.
#include <QByteArray>
#include <QList>
#include <QString>
#include <cstdint>

namespace Records {

inline constexpr int kBookmarkRecordSize = 87;
inline constexpr int kVisitRecordSize = 25;

struct BookmarkRecord {
    int32_t Reserved = 0;
    QString Name;     ///< 50 characters
    QString PageCode; ///< 12 characters
    QString Date;     ///< 8 characters
    QString Time;     ///< 11 characters
    int16_t Deleted = 0; ///< -1 free slot, 0 in use
};

BookmarkRecord ParseBookmark(const char* bytes);
QByteArray SerializeBookmark(const BookmarkRecord& r);
/// Whole records of the bytes (a partial record at the end is left out).
QList<BookmarkRecord> ParseBookmarks(const QByteArray& bytes);

/// Page codes match trimmed and upper-cased.
bool PageCodesMatch(const QString& a, const QString& b);

/// The bookmark file as read: its records, and whether it ends in a partial record (damaged: the
/// program then changes nothing in it).
struct BookmarkFile {
    QString path;
    QList<BookmarkRecord> records;
    bool exists = false;
    bool damaged = false;
    /// Why it was left alone unread (BookmarkLeftAloneText): then it is also `damaged` and `exists`
    /// (something stands in its way), and nothing is changed in it.
    QString leftAlone;
};
BookmarkFile ReadBookmarkFile();
/// Why the bookmark or visit-date file at `path` is left alone, as sentences for her: her folder
/// left alone (another user's link or no folder in its place), or another user's link or no plain
/// file (a pipe) at the file's name; naming it, why and what can be done. Empty when it may be used.
QString BookmarkLeftAloneText(const QString& path);

/// Page-key layout fields of a page code, as the list shows them.
struct PageCodeFields {
    QString book, unit, letter, page;
    bool fits = false; ///< the code holds every field of the layout and nothing after them
};
PageCodeFields SplitPageCode(const QString& pageCode);

/// The start-screen index (0-3 Corvane books, 12 Harrowgate, 13 Larkspur, 14 Wordhaven, 15
/// Cadencia) and launcher argument of a bookmarked book; false for a book no launcher opens.
bool RouteBookmarkedBook(const QString& bookCode, const QString& unitDigits, int& startIndex, int& launcherArgument);

} // namespace Records

namespace Module1 {

/// Renames the bookmark of the page (rename) or stores a new one in the first free slot: True;
/// appended at the end: False. A damaged file is left as it is (the learner is told).
bool SaveBookmark(const QString& pageCode, const QString& name, int16_t rename);
/// The Name field (50 characters) of the first bookmark in use of the page; empty when none.
QString GetBookmarkName(const QString& pageCode);
/// The PageCode field (12 characters) of the record; empty when there is no such record.
QString GetBookmarkPage(int32_t recordNumber);
/// Frees the record; false (the learner told) when it could not be freed.
bool DeleteBookmark(int32_t recordNumber);
/// Appends a visit of the bookmark with today's date and time.
void AddVisitDate(int32_t recordNumber);

} // namespace Module1
