/*
 * Keeps bookmarks as fixed-length records in one file and page visits in a second, and turns a
 * bookmarked page code into the numbers that lead back to its book. No contents are held between
 * calls: reading or changing a bookmark loads the whole file that programState() names. Changes go
 * through writeRecord, which replaces or appends one record and writes the whole file back. Record
 * numbers passed in start at 1 and are positions in the file, so a deletion blanks its slot
 * instead of closing the gap, and a later save may take that slot.
 */
#include "records/Bookmarks.h"
#include "records/LearnerList.h"
#include "platform/SharedFolder.h"
#include "platform/SafeSave.h"

#include "content/PathManager.h"
#include "core/LearnerFolder.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "platform/CodePage.h"
#include "records/PersianDate.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

namespace Records {
namespace {

// Cuts or pads with spaces to exactly `width` bytes, counted after the conversion to the code
// page, so the fields behind it keep their offsets.
QByteArray fixed(const QString& text, int width)
{
    return Platform::toAnsi(text).left(width).leftJustified(width, ' ');
}

// An empty name stays an empty path, which callers take to mean that no file is set.
QString pathOf(const QString& fileName)
{
    if (fileName.isEmpty())
        return QString();
    return Module1::PathManager(fileName, false, 0);
}

struct RawFile {
    QByteArray bytes;
    bool exists = false;
    bool readable = true;
};

// A missing file comes back as readable and empty, so the first record can be appended to it. A
// link whose target is gone fails exists(), hence the isSymLink() test: it counts as present and
// goes on to readPlainFile.
RawFile readRaw(const QString& path)
{
    RawFile r;
    if (path.isEmpty() || (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink()))
        return r;
    r.exists = true;
    // Only a plain file, never waited on, never through another user's link (SharedFolder.h).
    if (!Platform::readPlainFile(path, &r.bytes))
        r.readable = false;
    return r;
}

void tellDamaged(const QString& path)
{
    Services::hooks().plainMessageBox(
        QStringLiteral("The bookmark file %1 is damaged (it does not end with a whole record), so "
                       "nothing was changed in it.")
            .arg(Records::FileInWords(path)));
}

/// Writes `record` at record index `index` (from 0; the count appends) through a temporary file.
bool writeRecord(const QString& path, int recordSize, qsizetype index, const QByteArray& record)
{
    const RawFile raw = readRaw(path);
    // `readable` is tested as well because empty bytes would pass the size test, and a file that
    // could not be read would then be replaced by one holding just the new record.
    if (!raw.readable || raw.bytes.size() % recordSize != 0) {
        tellDamaged(path);
        return false;
    }
    QByteArray bytes = raw.bytes;
    const qsizetype at = index * recordSize;
    if (at > bytes.size())
        return false;
    // When appending, `at` equals the size and 0 bytes are replaced, which inserts at the end:
    // with two 87-byte records, index 2 gives at = 174.
    bytes.replace(at, std::min<qsizetype>(recordSize, bytes.size() - at), record);
    // Asked before makeFolders, so that a refused write creates no folder.
    if (const QString deleted = Module1::DeletedLearnerProblem(path); !deleted.isEmpty()) {
        Services::hooks().plainMessageBox(
            QStringLiteral("The bookmark file %1 could not be written: %2").arg(Records::FileInWords(path), deleted));
        return false;
    }
    Platform::makeFolders(QFileInfo(path).absolutePath());
    QString why;
    if (!Platform::writeFileAtomically(path, bytes, &why)) {
        Services::hooks().plainMessageBox(
            QStringLiteral("The bookmark file %1 could not be written: %2").arg(Records::FileInWords(path), Records::WhyInWords(why, path)));
        return false;
    }
    return true;
}

} // namespace

// `p` must point at 87 readable bytes: number 0-3, name 4-53, page code 54-65, date 66-73, time
// 74-84, deleted flag 85-86. SerializeBookmark writes the same layout.
BookmarkRecord ParseBookmark(const char* p)
{
    BookmarkRecord r;
    r.Reserved = qFromLittleEndian<qint32>(p);
    r.Name = Platform::decodeAnsi(QByteArrayView(p + 4, 50));
    r.PageCode = Platform::decodeAnsi(QByteArrayView(p + 54, 12));
    r.Date = Platform::decodeAnsi(QByteArrayView(p + 66, 8));
    r.Time = Platform::decodeAnsi(QByteArrayView(p + 74, 11));
    r.Deleted = qFromLittleEndian<qint16>(p + 85);
    return r;
}

QByteArray SerializeBookmark(const BookmarkRecord& r)
{
    QByteArray out(4, '\0');
    qToLittleEndian<qint32>(r.Reserved, out.data());
    if (r.Deleted == -1 && r.Name.isEmpty()) {
        out += QByteArray(50 + 12 + 8 + 11, '\0'); // a freed slot
    } else {
        out += fixed(r.Name, 50) + fixed(r.PageCode, 12) + fixed(r.Date, 8) + fixed(r.Time, 11);
    }
    QByteArray flag(2, '\0');
    qToLittleEndian<qint16>(r.Deleted, flag.data());
    return out + flag;
}

// Freed records stay in the list, so a list index is also the index writeRecord needs. An
// incomplete record at the end is left out.
QList<BookmarkRecord> ParseBookmarks(const QByteArray& bytes)
{
    QList<BookmarkRecord> list;
    for (qsizetype at = 0; at + kBookmarkRecordSize <= bytes.size(); at += kBookmarkRecordSize)
        list.append(ParseBookmark(bytes.constData() + at));
    return list;
}

// Trimming lets a code padded to its 12-byte field match one without padding.
bool PageCodesMatch(const QString& a, const QString& b)
{
    return a.trimmed().toUpper() == b.trimmed().toUpper();
}

// A damaged file still yields its whole records for reading; those that change the file must test
// `damaged` first.
BookmarkFile ReadBookmarkFile()
{
    BookmarkFile f;
    f.path = pathOf(programState().BookmarkFileName);
    const RawFile raw = readRaw(f.path);
    f.exists = raw.exists;
    f.damaged = !raw.readable || raw.bytes.size() % kBookmarkRecordSize != 0;
    f.records = ParseBookmarks(raw.bytes);
    return f;
}

PageCodeFields SplitPageCode(const QString& pageCode)
{
    const ProgramState& s = programState();
    PageCodeFields f;
    const QString code = pageCode.trimmed().toUpper();
    // A leading U belongs to the book code, so the search for the unit's U then starts at the
    // second character.
    const qsizetype u = code.indexOf(u'U', code.startsWith(u'U') ? 1 : 0);
    if (u < 0)
        return f;
    f.book = code.left(u);
    qsizetype at = u + s.UnitPrefixLength;
    f.unit = code.mid(at, s.UnitDigits);
    at += s.UnitDigits;
    f.letter = code.mid(at, s.LessonLetterLength);
    at += s.LessonLetterLength;
    f.page = code.mid(at, s.PageDigits);
    at += s.PageDigits;
    // With a unit prefix of 1 and lengths 2, 1 and 3, "T1U05A012" splits into T1, 05, A and 012,
    // and `at` ends at 9, the code's length. Missing or extra characters fail the test. Just the
    // page must be digits, as a unit can be letters such as "AA".
    f.fits = !f.book.isEmpty() && s.UnitDigits > 0 && s.PageDigits > 0 && at == code.size()
             && f.unit.size() == s.UnitDigits && f.letter.size() == s.LessonLetterLength
             && f.page.size() == s.PageDigits;
    for (QChar c : f.page)
        f.fits = f.fits && c.isDigit();
    return f;
}

// The two results count only when this returns true; a T book with an unknown unit has already set
// startIndex. "T2" with unit "07" gives 2 and 2, "W5" gives 14 and 5.
bool RouteBookmarkedBook(const QString& bookCode, const QString& unitDigits, int& startIndex, int& launcherArgument)
{
    const QString code = bookCode.trimmed().toUpper();
    const auto numberAfter = [&](int prefix, int low, int high) {
        bool ok = false;
        const int n = code.mid(prefix).toInt(&ok);
        // Exactly one digit may follow the letter, so "W07" is refused; 0 can mean no match
        // because the ranges start at 1.
        return ok && code.size() == prefix + 1 && n >= low && n <= high ? n : 0;
    };
    if (code.size() == 2 && code[0] == u'T' && code[1] >= u'0' && code[1] <= u'3') {
        startIndex = code[1].unicode() - u'0';
        static const QStringList parts[4] = {
            {"01", "02", "03", "04", "AA"}, {"05", "06", "07", "08", "BB"},
            {"09", "10", "11", "12", "CC"}, {"13", "14", "15", "16", "DD"}};
        for (int p = 0; p < 4; ++p)
            if (parts[p].contains(unitDigits.toUpper())) {
                launcherArgument = p + 1;
                return true;
            }
        return false;
    }
    if (code.startsWith(u"CA")) {
        startIndex = 15;
        launcherArgument = 1;
        return true;
    }
    const struct {
        QChar letter;
        int index, high;
    } series[] = {{u'H', 12, 3}, {u'L', 13, 3}, {u'W', 14, 7}};
    for (const auto& s : series)
        if (code.startsWith(s.letter))
            if (const int n = numberAfter(1, 1, s.high)) {
                startIndex = s.index;
                launcherArgument = n;
                return true;
            }
    return false;
}


} // namespace Records

namespace Module1 {

using namespace Records;

// A rename changes the name of the first record with that page code and keeps its date and time.
// Otherwise the first freed slot is reused, or a record is appended. Appending returns false even
// when it was written, so true means that an existing record was rewritten.
bool SaveBookmark(const QString& pageCode, const QString& name, int16_t rename)
{
    const BookmarkFile file = ReadBookmarkFile();
    if (file.path.isEmpty())
        return false;
    if (file.damaged) {
        tellDamaged(file.path);
        return false;
    }
    BookmarkRecord fresh;
    fresh.Name = name;
    fresh.PageCode = pageCode;
    fresh.Date = ToPersianDate(QDate::currentDate());
    fresh.Time = RecordTimeText(QTime::currentTime());
    for (qsizetype i = 0; i < file.records.size(); ++i) {
        const BookmarkRecord& r = file.records[i];
        if (rename != 0) {
            if (!PageCodesMatch(r.PageCode, pageCode))
                continue;
            BookmarkRecord renamed = r;
            renamed.Name = name;
            // A record that could not be written was not renamed.
            return writeRecord(file.path, kBookmarkRecordSize, i, SerializeBookmark(renamed));
        }
        if (r.Deleted != 0) {
            return writeRecord(file.path, kBookmarkRecordSize, i, SerializeBookmark(fresh));
        }
    }
    writeRecord(file.path, kBookmarkRecordSize, file.records.size(), SerializeBookmark(fresh));
    return false;
}

QString GetBookmarkName(const QString& pageCode)
{
    for (const BookmarkRecord& r : ReadBookmarkFile().records)
        if (r.Deleted == 0 && PageCodesMatch(r.PageCode, pageCode))
            return r.Name;
    return QString();
}

QString GetBookmarkPage(int32_t recordNumber)
{
    const BookmarkFile file = ReadBookmarkFile();
    if (recordNumber < 1 || recordNumber > file.records.size())
        return QString();
    return file.records[recordNumber - 1].PageCode;
}

// The slot is overwritten in place, so the numbers of the records behind it do not shift.
bool DeleteBookmark(int32_t recordNumber)
{
    const BookmarkFile file = ReadBookmarkFile();
    if (recordNumber < 1 || recordNumber > file.records.size())
        return false;
    if (file.damaged) {
        tellDamaged(file.path);
        return false;
    }
    BookmarkRecord freed;
    freed.Deleted = -1;
    return writeRecord(file.path, kBookmarkRecordSize, recordNumber - 1, SerializeBookmark(freed));
}

void AddVisitDate(int32_t recordNumber)
{
    const QString path = pathOf(programState().VisitDatesFileName);
    if (path.isEmpty())
        return;
    // Read here just to count the records, which gives the index that appends. With a partial
    // record at the end the division rounds down, and writeRecord then refuses the file.
    const RawFile raw = readRaw(path);
    QByteArray rec(4, '\0');
    qToLittleEndian<qint32>(recordNumber, rec.data());
    rec += Platform::toAnsi(ToPersianDate(QDate::currentDate())).leftJustified(8, ' ', true);
    rec += Platform::toAnsi(RecordTimeText(QTime::currentTime())).leftJustified(11, ' ', true);
    rec += QByteArray(2, '\0');
    writeRecord(path, kVisitRecordSize, raw.bytes.size() / kVisitRecordSize, rec);
}


} // namespace Module1
