#pragma once
// Small archive fixtures written record by record, so that tests control every byte.
#include "content/ArchiveFormat.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>

namespace ArchiveFixture {

struct Member {
    QByteArray name;
    QByteArray bytes;
    int32_t split = 1;
};

struct Built {
    QByteArray index;
    QByteArray data;
};

/// Index and data of the members in the order given (the caller sorts them).
inline Built build(const QList<Member>& members, bool complemented = false,
                   Archive::RecordForm form = Archive::RecordForm::Short)
{
    Built b;
    for (const Member& m : members) {
        const int32_t start = int32_t(b.data.size()) + 1;
        QByteArray stored = m.bytes.right(m.split) + m.bytes.left(m.bytes.size() - m.split);
        if (complemented)
            Archive::complement(stored.data(), stored.size());
        b.data += stored;
        b.index += Archive::encodeRecord(m.name, start, Archive::encodeSplitLength(m.split), form);
    }
    return b;
}

/// An archive written out by hand from the stored format, not by our writer: "ABCDEFG" with split
/// length 3 and "xyz" with split length 1, named `a` and `b`. Records: the name padded with blanks
/// to 12 bytes, Start counted from 1, the split length's code (3 -> 0x5B2837DF, 1 -> 0x02034875),
/// little-endian. Data: each member's last `split` bytes, then the rest; every byte b stored as
/// 255 - b when complemented.
inline Built handWritten(char a, char b, bool complemented)
{
    Built h;
    h.index = QByteArray(1, a) + QByteArray("           \x01\0\0\0\xDF\x37\x28\x5B", 19) + QByteArray(1, b)
              + QByteArray("           \x08\0\0\0\x75\x48\x03\x02", 19);
    for (char c : QByteArray("EFGABCDzxy"))
        h.data += complemented ? char(255 - uint8_t(c)) : c;
    return h;
}

inline bool write(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

inline QByteArray read(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

/// Bytes that show where they came from: a name and a running pattern.
inline QByteArray content(const QByteArray& tag, int size)
{
    QByteArray b;
    b.reserve(size);
    for (int i = 0; i < size; ++i)
        b += char(i < tag.size() ? tag[i] : (i * 131 + tag.size()) & 0xFF);
    return b;
}

} // namespace ArchiveFixture
