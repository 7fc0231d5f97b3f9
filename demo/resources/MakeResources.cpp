// Builds the sources of one of the demo edition's resource libraries: draws every bitmap of the
// library's bitmap groups as a BMP with a colour table that shows the text it carries, and writes a
// resource script (.rc) naming those bitmaps and the strings of its string file. The MinGW binutils
// turn the script into the DLL. Which groups and strings make which library is said by libraries.txt.
//
// Usage: quenda_make_resources <output folder> <strings.txt> <bitmap group>...
#include "platform/SafeSave.h"

#include <algorithm>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPoint>
#include <QRegularExpression>
#include <QTextStream>

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

struct BitmapSpec {
    QString name;
    int width = 0;
    int height = 0;
    int frames = 1;
    QColor colour;
    bool corner = false;
    bool bands = false; ///< numbered horizontal bands, 200 pixels each (a tall help picture)
    bool text = false;  ///< a page of text from the file the label names ("@file", beside the group)
    int level = 0;      ///< "level k/n": k of n bars lit, rising left to right (a level meter's frame)
    int levels = 0;
    QPoint textAt{30, 24}; ///< where the text page starts
    bool fitText = false;  ///< the picture ends a margin below its text
    QString label;
};

[[noreturn]] void fail(const QString& message)
{
    std::fprintf(stderr, "quenda_make_resources: %s\n", qPrintable(message));
    std::exit(1);
}

// Why a label is not words a learner reads but the picture's internal name: the name itself where
// it is no plain word ("Button_12_Up", "Sound2"), a name cut inside a word ("SoundBo" of
// "SoundBook2"), or any word joined by an underscore. Empty when the label is fine.
// A corner title's words, without the place it may name.
QString cornerTitle(const QString& title)
{
    static const QRegularExpression place(QStringLiteral(R"(^\d+,\d+:)"));
    return QString(title).remove(place);
}

QString internalNameIn(const QString& name, const QString& label)
{
    static const QRegularExpression joined(QStringLiteral(R"(\w_\w)"));
    static const QRegularExpression plainWord(QStringLiteral(R"(^[A-Za-z][a-z]*$)"));
    if (label.contains(joined))
        return QStringLiteral("words joined by an underscore");
    if (label.compare(name, Qt::CaseInsensitive) == 0 && !plainWord.match(name).hasMatch())
        return QStringLiteral("the picture's own name");
    if (label.size() < name.size() && name.startsWith(label, Qt::CaseInsensitive) && name.at(label.size()).isLower())
        return QStringLiteral("the picture's name cut inside a word");
    return {};
}

QStringList meaningfulLines(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        fail(QStringLiteral("cannot read ") + path);
    QStringList lines;
    QTextStream in(&f);
    in.setEncoding(QStringConverter::Utf8);
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (!line.isEmpty() && !line.startsWith(u'#'))
            lines.append(line);
    }
    return lines;
}

// A name written "=Name" in a later group replaces the earlier group's bitmap of that name (a
// library whose picture differs from the shared groups'); any other name twice is a mistake.
void readBitmaps(const QString& path, QStringList& seen, QList<BitmapSpec>& bitmapList)
{
    static const QRegularExpression row(
        QStringLiteral(R"(^(\S+)\s+(\d+)x(\d+)(?:x(\d+))?\s+(#[0-9A-Fa-f]{6})\s+(center|corner|bands|text|level)\s*(.*)$)"));
    // "=Name_* : Words" gives the earlier bitmaps Name_Up, _Move, _Down and _Disable (any case) the
    // words a library's own edition reads on them; "=Name : Words" one bitmap. "=Name_* #RRGGBB :
    // Words" also gives them the colour of what the button does there (the up state; the hover state
    // lighter, the pressed state darker, a disabled state keeps its grey).
    static const QRegularExpression relabel(QStringLiteral(R"(^=(\S+)\s*(#[0-9A-Fa-f]{6})?\s*:\s*(.+)$)"));
    for (const QString& line : meaningfulLines(path)) {
        if (const auto r = relabel.match(line); r.hasMatch()) {
            QString name = r.captured(1).toUpper();
            const bool states = name.endsWith(QStringLiteral("_*"));
            if (states)
                name.chop(1);
            int changed = 0;
            for (qsizetype i = 0; i < seen.size(); ++i) {
                const QString& other = seen[i];
                const bool match = states ? other.startsWith(name)
                                                && QStringList{QStringLiteral("UP"), QStringLiteral("MOVE"), QStringLiteral("DOWN"), QStringLiteral("DISABLE")}
                                                       .contains(other.mid(name.size()))
                                          : other == name;
                if (match) {
                    BitmapSpec& b = bitmapList[i];
                    b.label = r.captured(3).trimmed();
                    if (const QString why = internalNameIn(b.name, b.label); !why.isEmpty())
                        fail(QStringLiteral("%1 shows %2: %3").arg(b.name, why, line));
                    if (r.hasCaptured(2)) {
                        const QString state = other.mid(other.lastIndexOf(u'_') + 1);
                        const QColor colour(r.captured(2));
                        if (state == u"MOVE")
                            b.colour = colour.lighter(130);
                        else if (state == u"DOWN")
                            b.colour = colour.darker(150);
                        else if (state != u"DISABLE")
                            b.colour = colour;
                    }
                    ++changed;
                }
            }
            if (!changed)
                fail(QStringLiteral("no earlier bitmap to relabel: ") + line);
            continue;
        }
        const auto m = row.match(line);
        if (!m.hasMatch())
            fail(QStringLiteral("bad bitmap line: ") + line);
        BitmapSpec s;
        s.name = m.captured(1);
        const bool replaces = s.name.startsWith(u'=');
        if (replaces)
            s.name = s.name.mid(1);
        s.width = m.captured(2).toInt();
        s.height = m.captured(3).toInt();
        s.frames = m.captured(4).isEmpty() ? 1 : m.captured(4).toInt();
        s.colour = QColor(m.captured(5));
        s.corner = m.captured(6) == u"corner";
        s.bands = m.captured(6) == u"bands";
        s.text = m.captured(6) == u"text";
        s.label = m.captured(7);
        if (s.label.isEmpty())
            fail(QStringLiteral("a picture without its words (\"-\" for none): ") + line);
        if (m.captured(6) == u"level") {
            // No words: the bars say how high the level stands.
            static const QRegularExpression of(QStringLiteral(R"(^(\d+)/(\d+)$)"));
            const auto k = of.match(s.label);
            s.level = k.captured(1).toInt();
            s.levels = k.captured(2).toInt();
            if (!k.hasMatch() || s.level < 1 || s.level > s.levels || s.levels > s.width / 3)
                fail(QStringLiteral("a level picture names its bars as k/n: ") + line);
        } else if (!s.text) {
            const QString words = s.corner ? cornerTitle(s.label.section(u'|', 0, 0)) : s.label;
            if (const QString why = internalNameIn(s.name, words); !why.isEmpty())
                fail(QStringLiteral("%1 shows %2: %3").arg(s.name, why, line));
        }
        if (s.text) {
            if (!s.label.startsWith(u'@'))
                fail(QStringLiteral("a text picture names its file with @: ") + line);
            // "@file x,y": the text starts there (clear of the buttons a window puts over it).
            // "@file fit": a page that scrolls ends with its text, never on blank paper.
            const QStringList words = s.label.mid(1).split(u' ', Qt::SkipEmptyParts);
            for (const QString& word : words.mid(1)) {
                if (word == u"fit") {
                    s.fitText = true;
                } else {
                    const QStringList at = word.split(u',');
                    s.textAt = QPoint(at.value(0).toInt(), at.value(1).toInt());
                }
            }
            QFile page(QFileInfo(path).absolutePath() + u'/' + words.value(0));
            if (!page.open(QIODevice::ReadOnly | QIODevice::Text))
                fail(QStringLiteral("cannot read ") + page.fileName());
            s.label = QString::fromUtf8(page.readAll());
        }
        if (s.width <= 0 || s.height <= 0 || s.frames <= 0 || s.width > 4096 || s.height * s.frames > 8192)
            fail(QStringLiteral("bad size: ") + line);
        const qsizetype earlier = seen.indexOf(s.name.toUpper());
        if (replaces) {
            if (earlier < 0)
                fail(QStringLiteral("no earlier bitmap to replace: ") + s.name);
            bitmapList[earlier] = s;
            continue;
        }
        if (earlier >= 0)
            fail(QStringLiteral("bitmap named twice: ") + s.name);
        seen.append(s.name.toUpper());
        bitmapList.append(s);
    }
}

void drawLabel(QPainter& p, const QRect& area, const QString& text, const QColor& background, bool corner)
{
    const QColor ink = background.lightness() > 140 ? QColor(20, 20, 20) : QColor(250, 250, 250);
    p.setPen(ink);
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setBold(true);
    if (corner) {
        // "Title|x,y:Words|..." : the corner title, and words at their places (a window's labels
        // beside the boxes it places there).
        const QStringList parts = text.split(u'|');
        f.setPixelSize(10);
        p.setFont(f);
        static const QRegularExpression placed(QStringLiteral(R"(^(\d+),(\d+):(.+)$)"));
        // A title with a place ("x,y:Title") stands there, clear of the buttons a window puts in
        // the corner.
        const auto at = placed.match(parts.first());
        const QPoint titleAt = at.hasMatch() ? QPoint(at.captured(1).toInt(), at.captured(2).toInt()) : QPoint(4, 2);
        p.drawText(area.adjusted(titleAt.x(), titleAt.y(), -4, 0), Qt::AlignLeft | Qt::AlignTop, cornerTitle(parts.first()));
        f.setPixelSize(12);
        p.setFont(f);
        for (qsizetype i = 1; i < parts.size(); ++i) {
            const auto m = placed.match(parts[i]);
            if (!m.hasMatch())
                fail(QStringLiteral("bad placed words: ") + parts[i]);
            p.drawText(area.topLeft() + QPoint(m.captured(1).toInt(), m.captured(2).toInt() + 12), m.captured(3));
        }
        return;
    }
    // The largest size at which the label fits, on one line or wrapped at its blanks.
    const QRect inner = area.adjusted(2, 0, -2, 0);
    int px = std::max(6, area.height() * 6 / 10);
    for (; px > 6; --px) {
        f.setPixelSize(px);
        const QFontMetrics fm(f);
        const QRect need = fm.boundingRect(inner, Qt::AlignCenter | Qt::TextWordWrap, text);
        if (need.width() <= inner.width() && need.height() <= inner.height())
            break;
    }
    f.setPixelSize(px);
    p.setFont(f);
    p.drawText(inner, Qt::AlignCenter | Qt::TextWordWrap, text);
}

// A page of text: "# " lines are headings, blank lines part paragraphs, the rest wraps to the width.
int drawTextPage(QPainter& p, const QRect& area, const QString& text, const QColor& background)
{
    const QColor ink = background.lightness() > 140 ? QColor(25, 25, 35) : QColor(245, 245, 245);
    p.setPen(ink);
    QFont body(QStringLiteral("DejaVu Sans"));
    body.setPixelSize(15);
    QFont heading(body);
    heading.setBold(true);
    heading.setPixelSize(20);
    int y = area.top();
    for (const QString& raw : text.split(u'\n')) {
        const bool isHeading = raw.startsWith(QStringLiteral("# "));
        const QString line = isHeading ? raw.mid(2) : raw;
        if (line.trimmed().isEmpty()) {
            y += 8;
            continue;
        }
        p.setFont(isHeading ? heading : body);
        if (isHeading)
            y += 6;
        const QRect bounds = p.boundingRect(QRect(area.left(), y, area.width(), 10000),
                                            Qt::AlignLeft | Qt::TextWordWrap, line);
        // Drawn at the full width: wrapped again at the tight width of `bounds`, a paragraph can
        // break once more and lose its last line below the rectangle.
        p.drawText(QRect(area.left(), bounds.top(), area.width(), bounds.height()), Qt::AlignLeft | Qt::TextWordWrap,
                   line);
        y = bounds.bottom() + 4;
    }
    if (y > area.bottom())
        fail(QStringLiteral("the text does not fit its picture: ") + text.left(40));
    return y;
}

// A dot that goes round the frame's edge, one step a frame: an animated strip visibly turns
// without any words added to its picture.
void drawTurningMark(QPainter& p, const QRect& frame, int step, int steps, const QColor& background)
{
    const double angle = 2 * 3.14159265358979 * step / steps - 3.14159265358979 / 2;
    const int r = std::max(2, std::min(frame.width(), frame.height()) / 12);
    const QPointF centre = QRectF(frame).center();
    const double rx = frame.width() / 2.0 - r - 1, ry = frame.height() / 2.0 - r - 1;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(background.lightness() > 140 ? QColor(20, 20, 20) : QColor(250, 250, 250));
    p.drawEllipse(centre + QPointF(rx * std::cos(angle), ry * std::sin(angle)), r, r);
    p.restore();
}

QImage drawBitmap(const BitmapSpec& s)
{
    QImage image(s.width, s.height * s.frames, QImage::Format_RGB32);
    QPainter p(&image);
    if (s.text) {
        p.fillRect(image.rect(), s.colour);
        const int end = drawTextPage(p, image.rect().adjusted(s.textAt.x(), s.textAt.y(), -30, -10), s.label, s.colour);
        p.end();
        return s.fitText ? image.copy(0, 0, image.width(), std::min(image.height(), end + 30)) : image;
    }
    if (s.levels) {
        // n bars side by side on the ground, each taller than the one on its left; the first k lit.
        p.fillRect(image.rect(), s.colour);
        const QColor ink = s.colour.lightness() > 140 ? s.colour.darker(250) : QColor(0x8B, 0xE0, 0x6A);
        const int room = s.width - 4, pitch = room / s.levels, barWidth = std::max(1, pitch - 2);
        const int left = 2 + (room - pitch * s.levels) / 2 + 1;
        for (int i = 0; i < s.level; ++i) {
            const int tall = std::max(2, (s.height - 4) * (i + 1) / s.levels);
            p.fillRect(QRect(left + i * pitch, s.height - 2 - tall, barWidth, tall), ink);
        }
        return image;
    }
    if (s.bands) {
        constexpr int band = 200;
        for (int top = 0, n = 1; top < s.height; top += band, ++n) {
            const QRect r(0, top, s.width, std::min(band, s.height - top));
            const QColor c = n % 2 ? s.colour : s.colour.darker(115);
            p.fillRect(r, c);
            drawLabel(p, r.adjusted(0, 40, 0, -40), s.label + u' ' + QString::number(n), c, false);
        }
        return image;
    }
    for (int i = 0; i < s.frames; ++i) {
        const QRect frame(0, i * s.height, s.width, s.height);
        // Each frame a little lighter, so that an animated strip visibly moves.
        const QColor c = s.colour.lighter(100 + 12 * i);
        p.fillRect(frame, c);
        p.setPen(c.darker(160));
        p.drawRect(frame.adjusted(0, 0, -1, -1));
        if (s.label == u"-") // no label: the program prints a caption over the bitmap
            continue;
        // Only the words a learner reads: a strip's frames differ by the turning mark, not by words.
        drawLabel(p, frame, s.label, c, s.corner);
        if (s.frames > 1)
            drawTurningMark(p, frame, i, s.frames, c);
    }
    return image;
}

/// A picture as a colour table and one entry of it per pixel, row by row from the top, with the
/// bits a pixel takes in the file (4 or 8).
struct IndexedPicture {
    QList<QRgb> palette;
    QByteArray indices;
    int bits = 8;
};

/// The demo's pictures are flat colours and words: a background, a frame and the shades of the
/// words' smoothed edges, which nearly always fit 256 colours, and then every pixel keeps its colour.
/// A picture with more (a strip of many frames, a text page) keeps the 256 it uses most, its flat
/// colours and the commonest shades of its words among them, and each other pixel takes the nearest
/// of those: the flat colours stay exact and the words as readable. A picture whose 16 most used
/// colours hold all but a few of its pixels (a wide background with its title, a large picture with
/// few words) takes 4 bits a pixel: those 16 and the nearest of them for the rest of its words' edges.
IndexedPicture indexed(const QImage& source)
{
    const QImage image = source.convertToFormat(QImage::Format_RGB32);
    const int w = image.width();
    const int h = image.height();
    // Runs of one colour are counted once a run: flat areas cost next to nothing.
    QHash<QRgb, qint64> counts;
    for (int y = 0; y < h; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < w;) {
            const QRgb c = line[x];
            int run = 1;
            while (x + run < w && line[x + run] == c)
                ++run;
            counts[c & 0xffffff] += run;
            x += run;
        }
    }
    QList<QPair<qint64, QRgb>> byUse;
    byUse.reserve(counts.size());
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        byUse.append({it.value(), it.key()});
    // Most used first; among equals the lower colour, so that a build gives the same bytes each time.
    std::sort(byUse.begin(), byUse.end(), [](const auto& a, const auto& b) {
        return a.first != b.first ? a.first > b.first : a.second < b.second;
    });
    IndexedPicture out;
    const qint64 pixels = qint64(w) * h;
    qint64 inSixteen = 0;
    for (qsizetype i = 0; i < std::min<qsizetype>(16, byUse.size()); ++i)
        inSixteen += byUse[i].first;
    // One pixel in 500 of the words' edges drawn in the nearest of the other shades: not seen.
    if ((pixels - inSixteen) * 500 <= pixels)
        out.bits = 4;
    const qsizetype entries = qsizetype(1) << out.bits;
    QHash<QRgb, uchar> entry;
    for (const auto& [count, colour] : byUse) {
        if (out.palette.size() == entries)
            break;
        entry.insert(colour, uchar(out.palette.size()));
        out.palette.append(colour | 0xff000000);
    }
    auto nearest = [&out](QRgb c) {
        int best = 0;
        int bestDistance = INT_MAX;
        for (int i = 0; i < out.palette.size(); ++i) {
            const int dr = qRed(c) - qRed(out.palette[i]);
            const int dg = qGreen(c) - qGreen(out.palette[i]);
            const int db = qBlue(c) - qBlue(out.palette[i]);
            const int d = dr * dr + dg * dg + db * db;
            if (d < bestDistance) {
                bestDistance = d;
                best = i;
            }
        }
        return uchar(best);
    };
    out.indices.resize(qsizetype(w) * h);
    auto* to = reinterpret_cast<uchar*>(out.indices.data());
    for (int y = 0; y < h; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        QRgb last = 0;
        uchar lastIndex = 0;
        bool known = false;
        for (int x = 0; x < w; ++x) {
            const QRgb c = line[x] & 0xffffff;
            if (!known || c != last) {
                const auto it = entry.constFind(c);
                lastIndex = it != entry.cend() ? it.value() : entry.insert(c, nearest(c)).value();
                last = c;
                known = true;
            }
            *to++ = lastIndex;
        }
    }
    return out;
}

/// A bottom-up 4- or 8-bit BMP with its colour table, what resource compilers expect.
QByteArray bmpBytes(const QImage& image)
{
    const IndexedPicture picture = indexed(image);
    const int w = image.width();
    const int h = image.height();
    const int stride = (w * picture.bits + 31) / 32 * 4;
    const quint32 paletteSize = quint32(picture.palette.size()) * 4;
    const quint32 bitsSize = quint32(stride) * quint32(h);
    QByteArray out;
    out.reserve(14 + 40 + paletteSize + bitsSize);
    auto u16 = [&out](quint16 v) { out.append(char(v & 0xff)).append(char(v >> 8)); };
    auto u32 = [&out](quint32 v) {
        for (int i = 0; i < 4; ++i)
            out.append(char((v >> (8 * i)) & 0xff));
    };
    out.append("BM");
    u32(14 + 40 + paletteSize + bitsSize);
    u16(0);
    u16(0);
    u32(14 + 40 + paletteSize);
    u32(40);
    u32(quint32(w));
    u32(quint32(h));
    u16(1);
    u16(quint16(picture.bits));
    u32(0);
    u32(bitsSize);
    u32(3780);
    u32(3780);
    u32(quint32(picture.palette.size()));
    u32(0);
    for (QRgb c : picture.palette)
        out.append(char(qBlue(c))).append(char(qGreen(c))).append(char(qRed(c))).append('\0');
    QByteArray row(stride, '\0');
    for (int y = h - 1; y >= 0; --y) {
        const char* from = picture.indices.constData() + qsizetype(y) * w;
        if (picture.bits == 8) {
            std::memcpy(row.data(), from, size_t(w));
        } else { // the leftmost pixel in the high half of its byte
            row.fill('\0');
            for (int x = 0; x < w; ++x)
                row[x / 2] = char(row[x / 2] | (x % 2 ? from[x] : from[x] << 4));
        }
        out.append(row);
    }
    return out;
}

/// A resource-script wide string: quotes doubled, backslashes escaped, everything else beyond ASCII
/// as \x escapes (a hex digit right after an escape is escaped too, so that it is not swallowed).
QString rcString(const QString& text)
{
    QString out = QStringLiteral("L\"");
    bool afterEscape = false;
    for (const QChar c : text) {
        const ushort u = c.unicode();
        const bool hexDigit = (u >= '0' && u <= '9') || (u >= 'a' && u <= 'f') || (u >= 'A' && u <= 'F');
        if (u < 0x20 || u > 0x7e || (afterEscape && hexDigit)) {
            out += QStringLiteral("\\x%1").arg(u, 4, 16, QChar(u'0'));
            afterEscape = true;
            continue;
        }
        afterEscape = false;
        if (c == u'"')
            out += QStringLiteral("\"\"");
        else if (c == u'\\')
            out += QStringLiteral("\\\\");
        else
            out += c;
    }
    return out + u'"';
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QString why;
    if (!Platform::writeFileAtomically(path, bytes, &why))
        fail(QStringLiteral("cannot write ") + path + QStringLiteral(": ") + why);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc < 4)
        fail(QStringLiteral("usage: quenda_make_resources <output folder> <strings.txt> <bitmap group>..."));
    const QString out = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(out + QStringLiteral("/bmp"));

    // No comments in the script: it is read without a preprocessor.
    QString rc;
    QList<BitmapSpec> bitmaps;
    QStringList seen; // upper-cased names, in the order of `bitmaps`
    for (int i = 3; i < argc; ++i)
        readBitmaps(QString::fromLocal8Bit(argv[i]), seen, bitmaps);
    // A name that begins with a digit would be read as a number, so it stands in quotes; and as the
    // script joins a quoted text to the one before it, these come first with their file unquoted.
    std::stable_partition(bitmaps.begin(), bitmaps.end(), [](const BitmapSpec& s) { return s.name.at(0).isDigit(); });
    // What each picture reads, one "name<TAB>words" line each ("-" none): the walks compare a
    // button's words with what pressing it does. Not installed.
    QString words;
    for (const BitmapSpec& s : bitmaps)
        words += s.name + u'\t' + (s.text ? QStringLiteral("-") : s.corner ? cornerTitle(s.label.section(u'|', 0, 0)) : s.label) + u'\n';
    writeFile(out + QStringLiteral("/words.txt"), words.toUtf8());
    for (const BitmapSpec& s : bitmaps) {
        const QString file = QStringLiteral("bmp/") + s.name + QStringLiteral(".bmp");
        writeFile(out + u'/' + file, bmpBytes(drawBitmap(s)));
        if (s.name.at(0).isDigit())
            rc += u'"' + s.name + QStringLiteral("\" BITMAP ") + file + u'\n';
        else
            rc += s.name + QStringLiteral(" BITMAP \"") + file + QStringLiteral("\"\n");
    }

    static const QRegularExpression row(QStringLiteral(R"(^(\d+)\s+(.*)$)"));
    rc += QStringLiteral("STRINGTABLE\nBEGIN\n");
    QList<int> seenIds;
    for (const QString& line : meaningfulLines(QString::fromLocal8Bit(argv[2]))) {
        const auto m = row.match(line);
        const int id = m.hasMatch() ? m.captured(1).toInt() : -1;
        if (id < 0 || id > 65535 || seenIds.contains(id))
            fail(QStringLiteral("bad or repeated string line: ") + line);
        seenIds.append(id);
        rc += QStringLiteral("  %1 %2\n").arg(id).arg(rcString(m.captured(2)));
    }
    rc += QStringLiteral("END\n");
    writeFile(out + QStringLiteral("/resources.rc"), rc.toUtf8());
    return 0;
}
