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
