/*
 * Reads and writes cursor files through Qt's icon support, as the two formats differ only in the
 * type word and in two entry fields, which hold the hotspot in a cursor. Parsing checks the
 * directory against the file size before decoding the first entry, and loading falls back to the
 * pointing hand whenever a step fails. Writing makes an icon and then patches those fields.
 */
#include "movies/CursorFile.h"

#include "platform/SharedFolder.h"

#include <QBuffer>
#include <QFile>
#include <QImageWriter>
#include <QPixmap>
#include <QtEndian>

namespace Movies {

namespace {

constexpr qsizetype kDirSize = 6;
constexpr qsizetype kEntrySize = 16;

// The caller must have checked that both bytes lie inside the array.
quint16 u16(const QByteArray& b, qsizetype at)
{
    return qFromLittleEndian<quint16>(b.constData() + at);
}

quint32 u32(const QByteArray& b, qsizetype at)
{
    return qFromLittleEndian<quint32>(b.constData() + at);
}

void put16(QByteArray& b, qsizetype at, quint16 v)
{
    qToLittleEndian<quint16>(v, b.data() + at);
}

void put32(QByteArray& b, qsizetype at, quint32 v)
{
    qToLittleEndian<quint32>(v, b.data() + at);
}

} // namespace

std::optional<CursorImage> parseCursorFile(const QByteArray& bytes)
{
    const qsizetype size = bytes.size();
    if (size < kDirSize + kEntrySize)
        return std::nullopt;
    const quint16 count = u16(bytes, 4);
    if (u16(bytes, 0) != 0 || u16(bytes, 2) != 2 || count == 0)
        return std::nullopt;
    // The whole directory must fit, though only its first entry is used: two entries end at byte
    // 38.
    const qint64 dirEnd = kDirSize + qint64(count) * kEntrySize;
    if (dirEnd > size)
        return std::nullopt;
    const qsizetype e = kDirSize;
    const QPoint hotspot(u16(bytes, e + 4), u16(bytes, e + 6));
    const qint64 length = u32(bytes, e + 8);
    const qint64 offset = u32(bytes, e + 12);
    // The sum is done in 64 bits, so large 32-bit values cannot wrap around and pass. An image may
    // not overlap the directory.
    if (length < 8 || offset < dirEnd || offset + length > size)
        return std::nullopt;
    const QByteArray data = bytes.mid(offset, length);

    QImage image;
    if (data.startsWith("\x89PNG")) {
        image = QImage::fromData(data, "PNG");
    } else {
        // A device-independent bitmap: at least its 40-byte header, whose bit count the icon entry
        // needs in place of the hotspot.
        if (data.size() < 40 || u32(data, 0) < 40)
            return std::nullopt;
        // Rebuilds the bitmap as a one-entry icon file, with the picture moved to byte 22 wherever
        // it was before. Width, height and colour count are copied from the cursor's entry.
        QByteArray ico(kDirSize + kEntrySize, '\0');
        put16(ico, 2, 1);
        put16(ico, 4, 1);
        ico[6] = bytes[e];
        ico[7] = bytes[e + 1];
        ico[8] = bytes[e + 2];
        put16(ico, 10, 1);
        put16(ico, 12, u16(data, 14));
        put32(ico, 14, quint32(length));
        put32(ico, 18, quint32(kDirSize + kEntrySize));
        ico += data;
        image = QImage::fromData(ico, "ICO");
    }
    if (image.isNull())
        return std::nullopt;
    CursorImage c;
    c.image = image;
    // The file may name a point up to 65535, so it is pulled onto the picture: x 40 in a
    // 32-pixel-wide image becomes 31.
    c.hotspot = QPoint(std::min(hotspot.x(), image.width() - 1), std::min(hotspot.y(), image.height() - 1));
    return c;
}

QCursor loadCursorFile(const QString& path)
{
    QFile f;
    // The size is tested before reading, so a file over 1 MiB is never loaded into memory.
    if (!path.isEmpty() && Platform::openPlainFile(f, path) && f.size() <= (1 << 20)) {
        if (const std::optional<CursorImage> c = parseCursorFile(f.readAll()))
            return QCursor(QPixmap::fromImage(c->image), c->hotspot.x(), c->hotspot.y());
    }
    return QCursor(Qt::PointingHandCursor);
}

QByteArray makeCursorFile(const QImage& image, QPoint hotspot)
{
    QByteArray ico;
    QBuffer buffer(&ico);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "ico");
    // The length check ensures the patches below stay inside the buffer; failure gives an empty
    // array.
    if (!writer.write(image) || ico.size() < kDirSize + kEntrySize)
        return QByteArray();
    put16(ico, 2, 2);
    // Overwrites the icon's planes and bit count. Coordinates are cut to 16 bits, so they must be
    // 0 to 65535.
    put16(ico, kDirSize + 4, quint16(hotspot.x()));
    put16(ico, kDirSize + 6, quint16(hotspot.y()));
    return ico;
}

} // namespace Movies
