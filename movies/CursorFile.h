#pragma once
// Windows cursor files (".cur"): an icon directory of type 2 whose entries hold the hotspot where an
// icon's hold planes and bit count. The reader checks every size and offset against the file and
// hands the first image to Qt's ICO reader.
#include <QByteArray>
#include <QCursor>
#include <QImage>
#include <QPoint>
#include <QString>
#include <optional>

namespace Movies {

struct CursorImage {
    QImage image;
    QPoint hotspot;
};

/// The first image of the cursor file's bytes and its hotspot (held inside the image); nothing
/// when the bytes are no cursor file or its image cannot be read.
std::optional<CursorImage> parseCursorFile(const QByteArray& bytes);

/// The cursor of the file at path; the pointing hand when it is missing or unreadable.
QCursor loadCursorFile(const QString& path);

/// The bytes of a cursor file holding `image` with the hotspot (for the demo edition and tests).
QByteArray makeCursorFile(const QImage& image, QPoint hotspot);

} // namespace Movies
