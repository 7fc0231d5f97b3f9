#pragma once
// Offset-indexed word lists (".ind"): a 32-bit little-endian count N, N offsets (0-based byte
// positions of the texts), then the texts as ANSI bytes, each ended by one NUL. The last text runs
// to the end of the file less its NUL, so a file must never keep stale bytes after its last text:
// the writer always replaces the whole file.
#include <QByteArray>
#include <QList>
#include <QString>

namespace WordList {

/// The order of every sorted word list: byte by byte on the ANSI bytes (the readers' binary
/// comparison). Negative, 0 or positive like memcmp.
int compareEntries(const QByteArray& a, const QByteArray& b);

/// The bytes of a whole word list holding `texts` in the given order.
QByteArray encodeIndexedStrings(const QList<QByteArray>& texts);

/// False (with `error` set) when the texts cannot make a word list: a text holds a NUL byte, or the
/// list would pass 2 GiB.
bool checkIndexedStrings(const QString& path, const QList<QByteArray>& texts, QString* error = nullptr);

/// Writes a word list through a temporary file renamed over `path`: either the complete new file
/// is there afterwards, or the old one is untouched and `error` says why.
bool writeIndexedStringFile(const QString& path, const QList<QByteArray>& texts, QString* error = nullptr);

/// Reads a word list held in memory. Entry numbers are 1-based; a number outside 1..count() reads
/// as the empty text. A damaged list (count or offsets outside the file) opens as empty.
class IndexedStringFile {
public:
    IndexedStringFile() = default;
    explicit IndexedStringFile(QByteArray bytes);
    /// Reads the file; false (and an empty list) when it cannot be read or is damaged.
    bool load(const QString& path);

    int count() const { return int(m_offsets.size()); }
    QByteArray text(int entry) const;
    /// Bisection with compareEntries: the first entry equal to `word`, or 0 when there is none.
    int find(const QByteArray& word) const;

private:
    bool parse();
    QByteArray m_bytes;
    QList<qint64> m_offsets;
};

} // namespace WordList
