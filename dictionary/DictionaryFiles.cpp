/*
 * Looks words up in fixed-layout binary files and returns texts, meanings and sound files. One
 * reader fetches byte ranges and refuses those outside the file; a second, built on it, turns a
 * word list's offset table into entries. The searches are bisections, so the files must already be
 * in the order the comparison expects. The number a search finds then serves as a record number,
 * either in a companion file of sound keys or for the start of a meaning. Archive paths also
 * depend on the BookCode in the shared program state.
 */
#include "dictionary/DictionaryFiles.h"

#include "content/IndexedStringFile.h"
#include "content/JoinedArchive.h"
#include "content/PathManager.h"
#include "controls/FarsiShaper.h"
#include "core/ErrorReport.h"
#include "core/ProgramState.h"
#include "dictionary/WordPlayer.h"
#include "platform/CodePage.h"
#include "platform/PathResolver.h"
#include "platform/SharedFolder.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <array>
#include <cstring>
#include <unistd.h>

namespace {

/// Positioned reads on one open file; every read outside the file fails.
class FileReader {
public:
    explicit FileReader(const QString& path) : m_path(Platform::resolvePath(path))
    {
        // Read by descriptor (pread), so the file is held as the layer opens it: no other user's link,
        // no pipe.
        m_open = !path.isEmpty() && Platform::openPlainFile(m_file, m_path);
        m_size = m_open ? m_file.size() : 0;
    }
    bool isOpen() const { return m_open; }
    bool missing() const { return !m_open && !QFileInfo::exists(m_path); }
    int64_t size() const { return m_size; }
    bool read(int64_t at, char* out, int64_t count)
    {
        if (!m_open || at < 0 || count < 0 || at + count > m_size)
            return false;
        return ::pread(m_file.handle(), out, size_t(count), off_t(at)) == count;
    }
    bool int32At(int64_t at, int32_t& value)
    {
        char b[4];
        if (!read(at, b, 4))
            return false;
        value = qFromLittleEndian<int32_t>(b);
        return true;
    }
    QByteArray bytes(int64_t at, int64_t count)
    {
        QByteArray out;
        if (count <= 0 || at < 0 || at + count > m_size)
            return out;
        out.resize(count);
        if (!read(at, out.data(), count))
            out.clear();
        return out;
    }

private:
    QString m_path;
    QFile m_file;
    bool m_open = false;
    int64_t m_size = 0;
};

/// A word list read slot by slot: slot 1 the count, slot k + 1 the position of entry k.
class WordListReader {
public:
    // The count is accepted only when its whole offset table fits in the file: 3 entries need 3 *
    // 4 + 4 = 16 bytes. Otherwise it stays 0, and a damaged list behaves like an empty one.
    explicit WordListReader(const QString& path) : m_file(path)
    {
        int32_t n = 0;
        if (m_file.int32At(0, n) && n > 0 && int64_t(n) * 4 + 4 <= m_file.size())
            m_count = n;
    }
    bool isOpen() const { return m_file.isOpen(); }
    int32_t count() const { return m_count; }
    // An entry ends where the next begins, the last one at the end of the file, and one closing
    // byte is left out. With 3 entries the table fills bytes 0 to 15; if entry 1 starts at 16 and
    // entry 2 at 22, the text is 22 - 16 - 1 = 5 bytes. Positions that run backwards give a
    // negative count, which bytes() answers with an empty text.
    QByteArray text(int32_t entry)
    {
        if (entry < 1 || entry > m_count)
            return QByteArray();
        int32_t pos = 0;
        if (!m_file.int32At(int64_t(entry) * 4, pos))
            return QByteArray();
        int64_t end = m_file.size();
        if (entry < m_count) {
            int32_t next = 0;
            if (!m_file.int32At(int64_t(entry + 1) * 4, next))
                return QByteArray();
            end = next;
        }
        // Positions before the offset table or beyond the file name no text.
        if (pos < int64_t(m_count + 1) * 4 || end > m_file.size())
            return QByteArray();
        return m_file.bytes(pos, end - pos - 1);
    }

private:
    FileReader m_file;
    int32_t m_count = 0;
};

// Built on first use and kept. A byte whose capital has no single-byte code keeps its own value,
// so upper-casing never changes the length of a text.
const std::array<char, 256>& upperTable()
{
    static const std::array<char, 256> table = [] {
        std::array<char, 256> t{};
        for (int b = 0; b < 256; ++b) {
            t[size_t(b)] = char(b);
            const QString up = Platform::decodeAnsi(QByteArray(1, char(b))).toUpper();
            const Platform::AnsiText back = Platform::encodeAnsi(up);
            if (back.ok() && back.bytes.size() == 1)
                t[size_t(b)] = back.bytes[0];
        }
        return t;
    }();
    return table;
}

QByteArray trimmedUpperKey(const QString& word)
{
    return Module1::UpperAnsi(Platform::toAnsi(word.trimmed()));
}

/// The record search of the small dictionary and of the archive indexes: the lowest record in
/// 1 .. upperStart - 1 whose key equals k, or -1. keyAt fails on a read error (result 0).
template <typename KeyAt>
int32_t bisectRecords(int64_t n, int64_t upperStart, const QByteArray& k, KeyAt keyAt)
{
    // Both bounds are exclusive: records up to lower are below k, records from upper on are above
    // it. The loop ends when the halved probe falls on lower, with nothing left between them.
    int64_t lower = 0, upper = upperStart, probe = n / 2;
    int64_t match = -1;
    QByteArray key;
    while (probe != lower && probe < upper) {
        if (!keyAt(probe, key))
            return 0;
        const int c = WordList::compareEntries(key, k);
        if (c > 0) {
            upper = probe;
            probe = (lower + probe) / 2;
        } else if (c < 0) {
            lower = probe;
            probe = (probe + upper) / 2;
        } else {
            match = probe;
            break;
        }
    }
    int64_t candidate;
    // The match need not be the first of its run, so the search goes on below it, with hi always
    // equal to k and lo never. With 8 records, 3 to 5 of them equal, probe 4 matches; then m = 2
    // is unequal (lo = 2), m = 3 is equal (hi = 3), and 3 is the answer.
    if (match > 0) {
        int64_t lo = lower, hi = match;
        while (hi - lo > 1) {
            const int64_t m = lo + (hi - lo) / 2;
            if (!keyAt(m, key))
                return 0;
            if (key == k)
                hi = m;
            else
                lo = m;
        }
        candidate = hi;
    } else {
        candidate = upper - 1;
    }
    if (candidate < 1 || candidate >= upperStart || candidate > n)
        return -1;
    // The loop may not have read this record: with n = 1 the first probe is 0, equal to lower, and
    // record 1 is first looked at here.
    if (!keyAt(candidate, key))
        return 0;
    return key == k ? int32_t(candidate) : -1;
}

QString mediaIndexPath(const QString& fileName)
{
    return Module1::PathManager(fileName, true, 0);
}

QString farPath(const QString& fileName)
{
    return Module1::PathManager(fileName, false, 0);
}

} // namespace

namespace QuendaDic {

QString ReadIndexedString(int32_t entry, const QString& path)
{
    WordListReader list(path);
    return Module1::BytesToString(list.text(entry));
}

QString ReplaceUnderscoreWithDash(const QString& text)
{
    QString t = text;
    return t.replace(u'_', u'-');
}

int32_t FindPackIndexRecord(const QString& key, const QString& indexPath, int32_t& start, int32_t& splitCode,
                            int32_t& length)
{
    if (key.trimmed().isEmpty())
        return -1;
    return Archive::findEntry(key, indexPath, Archive::RecordForm::Short, start, splitCode, length, false);
}

int32_t FindPackIndexRecordByKey(const QString& key, const QString& indexFileName, int32_t& start,
                                 int32_t& splitCode, int32_t& length)
{
    if (key.trimmed().isEmpty())
        return -1;
    const QString path = mediaIndexPath(indexFileName);
    if (path.isEmpty())
        return -1;
    const int32_t r = Archive::findEntry(ReplaceUnderscoreWithDash(key), path, Archive::RecordForm::Short, start,
                                         splitCode, length, false);
    return r;
}

QString ExtractPackedEntry(const QString& key, const QString& target, const QString& indexPath,
                           const QString& dataPath, bool complement)
{
    // Removed before the key is even looked at, so that after a failure the previous member cannot
    // be taken for the new one.
    Platform::removeFile(Platform::resolvePath(target));
    if (key.trimmed().isEmpty())
        return QString();
    Archive::ExtractRequest r;
    r.name = key;
    r.target = target;
    r.indexPath = indexPath;
    r.dataPath = dataPath;
    r.complemented = complement;
    r.retryFirst12 = false;
    r.lastRecordIsMember = false;
    return Archive::extract(r);
}

QString ExtractPackedFile(const QString& key, const QString& target, const QString& indexFileName,
                          const QString& dataFileName, bool complement)
{
    const QString indexPath = mediaIndexPath(indexFileName);
    const QString dataPath = mediaIndexPath(dataFileName);
    if (indexPath.isEmpty() || dataPath.isEmpty()) {
        Platform::removeFile(Platform::resolvePath(target));
        return QString();
    }
    return ExtractPackedEntry(ReplaceUnderscoreWithDash(key), target, indexPath, dataPath, complement);
}

} // namespace QuendaDic

namespace Module1 {

QByteArray UpperAnsi(const QByteArray& bytes)
{
    const auto& t = upperTable();
    QByteArray out(bytes.size(), Qt::Uninitialized);
    // The cast matters where char is signed: byte 200 would otherwise index the table at -56.
    for (qsizetype i = 0; i < bytes.size(); ++i)
        out[i] = t[uint8_t(bytes[i])];
    return out;
}

int CompareWordBytes(const QByteArray& a, const QByteArray& b, int mode)
{
    QByteArray x = a, y = b;
    x.replace('`', '-');
    y.replace('`', '-');
    if (mode == 1) {
        x = UpperAnsi(x);
        y = UpperAnsi(y);
    }
    const int c = WordList::compareEntries(x, y);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

int CompareWords(const QString& a, const QString& b, int mode)
{
    return CompareWordBytes(Platform::toAnsi(a), Platform::toAnsi(b), mode);
}

int32_t FindWordInIndexBytes(const QByteArray& word, const QString& path, bool upperCase, bool& movedDown,
                             int mode, bool& found)
{
    WordListReader list(path);
    if (!list.isOpen()) {
        // Missing or unreadable alike: debug mode says so and answers -1, so callers can tell it from "not found".
        if (programState().DebugMode) {
            ReportError(QStringLiteral("The word list %1 cannot be read").arg(path),
                        QStringLiteral("Module1.FindWordInIndex"));
            return -1;
        }
        return 0;
    }
    const int32_t n = list.count();
    if (n < 1)
        return 0;
    auto probeAt = [&](int32_t e) {
        QByteArray t = list.text(e);
        return upperCase ? UpperAnsi(t) : t;
    };
    // Entry 1 is the fallback, so lo starts at 2. The limit of 1 on mid serves a list of one
    // entry, where n / 2 is 0.
    int32_t lo = 2, hi = n, mid = std::max(1, n / 2);
    QByteArray probe = probeAt(mid);
    while (probe != word && hi >= lo) {
        if (CompareWordBytes(word, probe, mode) >= 0) {
            movedDown = false;
            lo = mid + 1;
        } else {
            movedDown = true;
            hi = mid - 1;
        }
        mid = std::max(1, (hi + lo) / 2);
        probe = probeAt(mid);
        // An empty entry compares as the nearest text before it; entry 1 is the last one looked at.
        for (int32_t back = mid - 1; probe.isEmpty() && back >= 1; --back)
            probe = probeAt(back);
    }
    if (probe == word)
        found = true;
    return std::min(mid, n);
}

int32_t FindWordInIndex(const QString& word, const QString& path, bool upperCase, bool& movedDown, int mode,
                        bool& found)
{
    return FindWordInIndexBytes(Platform::toAnsi(word), path, upperCase, movedDown, mode, found);
}

namespace {

// A number counts only together with found, because the search also returns the nearest entry for
// an unknown word. The -1 of an unreadable list becomes 0 too.
int32_t findPronunciation(const QString& word)
{
    const QByteArray w = trimmedUpperKey(word);
    const QString list = mediaIndexPath(QStringLiteral("mwd4c.ind"));
    bool movedDown = false, found = false;
    int32_t n = FindWordInIndexBytes(w, list, true, movedDown, 0, found);
    if (!found)
        n = FindWordInIndexBytes(w, list, true, movedDown, 1, found);
    return n > 0 && found ? n : 0;
}

} // namespace

bool WordExists(const QString& word)
{
    return findPronunciation(word) > 0;
}

QString ReadSoundKey(const QString& path, int32_t record)
{
    if (record < 1)
        return QString();
    FileReader f(path);
    return BytesToString(f.bytes(int64_t(record - 1) * 8, 8)).trimmed();
}

QString PlayWordPronunciation(const QString& word, bool play)
{
    const int32_t n = findPronunciation(word);
    if (n < 1)
        return QString();
    // The two files run in parallel: the entry number in the word list is the record number of its
    // sound key.
    const QString key = ReadSoundKey(mediaIndexPath(QStringLiteral("mwd4cwav.ind")), n);
    ProgramState& s = programState();
    // The archive names are resolved under BookCode, so it is "D" just for the extraction and is
    // put back before playing. The key above was still looked up under the caller's code.
    const QString bookCode = s.BookCode;
    s.BookCode = QStringLiteral("D");
    // The player lets go of the last sound before its file is written again.
    Dictionary::wordPlayer().close();
    const QString path = QuendaDic::ExtractPackedFile(key, s.TempFolder + QStringLiteral("Temp1297.wav"),
                                                      QStringLiteral("index.idx"), QStringLiteral("joined.dlx"), true);
    s.BookCode = bookCode;
    if (play && !path.isEmpty())
        Dictionary::wordPlayer().play(path);
    return path;
}

int32_t FindFarsiIndexEntry(const QString& word)
{
    if (word.trimmed().isEmpty())
        return -1;
    FileReader f(farPath(QStringLiteral("DataIdx.Far")));
    if (!f.isOpen())
        return -1;
    const int64_t n = f.size() / 36;
    if (n < 1 || n > INT32_MAX)
        return -1;
    const QByteArray k = trimmedUpperKey(word);
    // The bound n + 1 lets the last record be found. A failed read comes back as 0, unlike the -1
    // for an unknown word, and GetFarsiMeaning treats the two differently.
    return bisectRecords(n, n + 1, k, [&](int64_t r, QByteArray& key) {
        QByteArray b = f.bytes((r - 1) * 36, 32);
        if (b.size() != 32)
            return false;
        key = UpperAnsi(b.trimmed());
        return true;
    });
}

QString DicNotFoundGlyphText()
{
    const QString text = programState().DicNotFoundText;
    // Without glyph tables there is nothing to shape with: the text stays as it is.
    if (Module3::FarsiGlyphTables().isEmpty())
        return text;
    return Module3::ShapeFarsiText(text, QStringLiteral("Tarkib"), true);
}

// Starts in the index count from 1, and a meaning runs up to the next record's start: 101 and 151
// give 50 bytes from offset 100. The last record uses the file size plus 1 as its end: in a file
// of 1000 bytes a start of 981 gives 1001 - 981 = 20 bytes from offset 980. recordNo is set before
// any return.
QString GetFarsiMeaning(const QString& word, int32_t& recordNo)
{
    const int32_t r = FindFarsiIndexEntry(word);
    recordNo = r;
    if (r < 0)
        return DicNotFoundGlyphText();
    if (r == 0)
        return QString();
    FileReader idx(farPath(QStringLiteral("DataIdx.Far")));
    FileReader dic(farPath(QStringLiteral("DataDic.Far")));
    const int64_t n = idx.size() / 36;
    int32_t start = 0, end = 0;
    if (!idx.int32At(int64_t(r - 1) * 36 + 32, start))
        return QString();
    if (r < n) {
        if (!idx.int32At(int64_t(r) * 36 + 32, end))
            return QString();
    } else {
        end = int32_t(std::min<int64_t>(dic.size() + 1, INT32_MAX));
    }
    // Subtracted in 64 bits, so damaged starts cannot overflow. An end at or before the start
    // gives an empty text; a longer meaning is cut at 32767 bytes.
    const int64_t length = std::min<int64_t>(int64_t(end) - start, 32767);
    // A start outside the meanings file reads as no meaning.
    const QByteArray bytes = dic.bytes(int64_t(start) - 1, length);
    return Module3::GlyphText(bytes);
}

QString GetFarsiMeaning(const QString& word)
{
    int32_t r = 0;
    return GetFarsiMeaning(word, r);
}

QString BytesToString(const QByteArray& bytes)
{
    return Platform::decodeAnsi(bytes);
}

} // namespace Module1
