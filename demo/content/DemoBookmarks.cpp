// The page window's bookmark icons of the demo: "Bookmark_add.gif" (the page has no bookmark) and
// "bookmark_favorites.gif" (it has one), in the program folder's Res/gif/, where the page window
// looks for them. Qt reads GIF but does not write it, so the pictures are written here as GIF
// files with a short LZW coder.
#include "DemoContent.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace Demo {
namespace {

/// A GIF89a of an image of at most 256 colours. The LZW data starts its table afresh often enough
/// that every code stays 9 bits wide, which every reader takes.
QByteArray gifBytes(const QImage& source)
{
    const QImage image = source.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither | Qt::AvoidDither);
    QList<QRgb> palette = image.colorTable();
    palette.resize(256, qRgb(0, 0, 0));
    QByteArray out("GIF89a");
    auto u16 = [&out](int v) { out.append(char(v & 0xff)).append(char((v >> 8) & 0xff)); };
    u16(image.width());
    u16(image.height());
    out.append(char(0xF7)); // global colour table of 256 entries
    out.append('\0').append('\0');
    for (QRgb c : palette)
        out.append(char(qRed(c))).append(char(qGreen(c))).append(char(qBlue(c)));
    out.append(',');
    u16(0);
    u16(0);
    u16(image.width());
    u16(image.height());
    out.append('\0');
    out.append(char(8)); // minimum code size

    constexpr int kClear = 256, kEnd = 257, kRun = 250;
    QByteArray bits;
    quint32 buffer = 0;
    int filled = 0;
    auto put = [&](int code) {
        buffer |= quint32(code) << filled;
        filled += 9;
        while (filled >= 8) {
            bits.append(char(buffer & 0xff));
            buffer >>= 8;
            filled -= 8;
        }
    };
    int sinceClear = kRun;
    for (int y = 0; y < image.height(); ++y) {
        const uchar* row = image.constScanLine(y);
        for (int x = 0; x < image.width(); ++x) {
            if (sinceClear == kRun) {
                put(kClear);
                sinceClear = 0;
            }
            put(row[x]);
            ++sinceClear;
        }
    }
    put(kEnd);
    if (filled > 0)
        bits.append(char(buffer & 0xff));
    for (qsizetype at = 0; at < bits.size(); at += 255) {
        const QByteArray block = bits.mid(at, 255);
        out.append(char(block.size())).append(block);
    }
    out.append('\0').append(';');
    return out;
}

/// A 45 x 33 ribbon, with a plus (no bookmark yet) or a star (the page is bookmarked).
QImage bookmarkIcon(bool marked)
{
    QImage image(45, 33, QImage::Format_RGB32);
    image.fill(QColor(0xF4, 0xF1, 0xE6));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x5A, 0x2A, 0x10), 1));
    p.setBrush(marked ? QColor(0xD9, 0x3A, 0x2B) : QColor(0x3C, 0x6E, 0xA8));
    p.drawPolygon(QPolygon({QPoint(6, 2), QPoint(20, 2), QPoint(20, 30), QPoint(13, 23), QPoint(6, 30)}));
    p.setPen(QPen(QColor(0xFF, 0xD7, 0x40), 2));
    if (marked) {
        QPainterPath star;
        for (int i = 0; i < 10; ++i) {
            const double r = i % 2 ? 4.0 : 9.0, a = -M_PI / 2 + i * M_PI / 5;
            const QPointF pt(33 + r * std::cos(a), 15 + r * std::sin(a));
            i ? star.lineTo(pt) : star.moveTo(pt);
        }
        star.closeSubpath();
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xE8, 0xA8, 0x10));
        p.drawPath(star);
    } else {
        p.setPen(QPen(QColor(0x2B, 0x6E, 0x2B), 3));
        p.drawLine(27, 15, 39, 15);
        p.drawLine(33, 9, 33, 21);
    }
    return image;
}

bool saveBytes(const QString& path, const QByteArray& bytes, QString* error)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size())
        return true;
    if (error)
        *error = QStringLiteral("cannot write ") + path;
    return false;
}

} // namespace

bool writeBookmarkIcons(const QString& root, QString* error)
{
    const QString folder = root + QStringLiteral("/Res/gif/");
    return saveBytes(folder + QStringLiteral("Bookmark_add.gif"), gifBytes(bookmarkIcon(false)), error)
           && saveBytes(folder + QStringLiteral("bookmark_favorites.gif"), gifBytes(bookmarkIcon(true)), error);
}

} // namespace Demo
