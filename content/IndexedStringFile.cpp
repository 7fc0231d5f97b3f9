/*
 * Encodes, writes and reads lists of byte texts behind a table of offsets. Writing checks the
 * texts, builds the whole file in memory and then replaces the old one. Reading goes through
 * parse(), which fills m_offsets only when the whole table is sound; text() and find() rely on
 * that. find() also needs the entries sorted by compareEntries(), which nothing here checks.
 */
#include "content/IndexedStringFile.h"
#include "platform/SafeSave.h"
#include "platform/SharedFolder.h"

#include <QFile>
#include <QtEndian>
#include <algorithm>
#include <cstdint>
#include <cstring>

namespace WordList {

int compareEntries(const QByteArray& a, const QByteArray& b)
{
    // The shared length decides first, then the shorter text: "ab" comes before "abc". Bytes
    // compare unsigned, so 0xE9 sorts after "z".
    const qsizetype n = std::min(a.size(), b.size());
    const int c = n ? std::memcmp(a.constData(), b.constData(), size_t(n)) : 0;
    if (c != 0)
        return c;
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

// Checks nothing itself: offsets are cut to 32 bits, so the texts must have passed
// checkIndexedStrings().
QByteArray encodeIndexedStrings(const QList<QByteArray>& texts)
{
    QByteArray out;
    const qint64 n = texts.size();
    // For "ab" and "c" the table ends at 4 + 4 * 2 = 12, so the offsets are 12 and 15 and the file
    // has 17 bytes.
    qint64 offset = 4 + 4 * n;
    out.reserve(offset);
    auto put32 = [&out](qint64 v) {
        char b[4];
        qToLittleEndian<qint32>(qint32(v), b);
        out.append(b, 4);
    };
    put32(n);
    for (const QByteArray& t : texts) {
        put32(offset);
        offset += t.size() + 1;
    }
    for (const QByteArray& t : texts) {
        out.append(t);
        out.append('\0');
    }
    return out;
}

bool checkIndexedStrings(const QString& path, const QList<QByteArray>& texts, QString* error)
{
    qint64 total = 4;
    for (const QByteArray& t : texts) {
        if (t.contains('\0')) {
            if (error)
                *error = QStringLiteral("A word list text holds a NUL byte: %1").arg(path);
            return false;
        }
        total += 4 + t.size() + 1;
    }
    if (total > INT32_MAX) {
        if (error)
            *error = QStringLiteral("The word list would pass 2 GiB: %1").arg(path);
        return false;
    }
    return true;
}

bool writeIndexedStringFile(const QString& path, const QList<QByteArray>& texts, QString* error)
{
    if (!checkIndexedStrings(path, texts, error))
        return false;
    QString why;
    if (!Platform::writeFileAtomically(path, encodeIndexedStrings(texts), &why)) {
        if (error)
            *error = QStringLiteral("Cannot write %1: %2").arg(path, why);
        return false;
    }
    return true;
}

IndexedStringFile::IndexedStringFile(QByteArray bytes) : m_bytes(std::move(bytes))
{
    parse();
}

bool IndexedStringFile::load(const QString& path)
{
    // Emptied first, so a failed read does not leave the former list in place.
    m_offsets.clear();
    m_bytes.clear();
    // Through the shared-folder layer: a pipe or another user's link at the name reads as missing.
    QByteArray bytes;
    if (!Platform::readPlainFile(path, &bytes))
        return false;
    m_bytes = std::move(bytes);
    return parse();
}

bool IndexedStringFile::parse()
{
    m_offsets.clear();
    const qint64 size = m_bytes.size();
    auto at = [this](qint64 pos) { return qint64(qFromLittleEndian<qint32>(m_bytes.constData() + pos)); };
    if (size < 4)
        return false;
    const qint64 n = at(0);
    // Keeps the reads of at(), which has no bounds check, inside the file.
    if (n < 0 || 4 + 4 * n > size)
        return false;
    QList<qint64> offsets;
    offsets.reserve(n);
    qint64 previous = 4 + 4 * n;
    for (qint64 i = 0; i < n; ++i) {
        const qint64 o = at(4 + 4 * i);
        // Each text needs at least its NUL before the next one starts.
        if (o < previous || o >= size) {
            return false;
        }
        offsets.append(o);
        previous = o + 1;
    }
    m_offsets = std::move(offsets);
    return true;
}

QByteArray IndexedStringFile::text(int entry) const
{
    if (entry < 1 || entry > count())
        return {};
    const qint64 start = m_offsets[entry - 1];
    const qint64 end = entry < count() ? m_offsets[entry] : m_bytes.size();
    // Minus one drops the NUL: offsets 12 and 15 give two bytes.
    return m_bytes.mid(start, std::max<qint64>(0, end - start - 1));
}

int IndexedStringFile::find(const QByteArray& word) const
{
    // Narrows to the first entry not below the word. Looking for "b" in a, b, b, c: mid 2 sets
    // high to 2, mid 1 sets low to 2, and 2 is the answer. In an empty list high is 0, so the loop
    // is skipped and the result is 0.
    int low = 1, high = count();
    while (low < high) {
        const int mid = low + (high - low) / 2;
        if (compareEntries(text(mid), word) < 0)
            low = mid + 1;
        else
            high = mid;
    }
    return (low <= count() && compareEntries(text(low), word) == 0) ? low : 0;
}

} // namespace WordList
