#pragma once
// A window as its reader sees it: every visible box has words that say what it holds, and no
// visible words are cut. Used on the grab of the window, so the words may stand in a label or in
// the window's background picture alike.
#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QRegion>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTextEdit>
#include <QWidget>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>
#include <utility>

namespace WindowLabels {

inline QString nameOf(const QWidget* w)
{
    QString name = w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
    if (const QVariant index = w->property("Index"); index.isValid())
        name += QStringLiteral("(%1)").arg(index.toInt());
    return name;
}

inline bool isBox(const QWidget* w)
{
    return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w)
           || qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QTextEdit*>(w)
           || qobject_cast<const QAbstractSpinBox*>(w);
}

/// Words count as a label: a label with text, or the window's own face (its picture).
inline bool carriesWords(const QWidget* w)
{
    const auto* l = qobject_cast<const QLabel*>(w);
    return l && !l->text().trimmed().isEmpty();
}

/// Pixels of `area` (window coordinates) that stand out from the area's commonest colour, leaving
/// out what `hidden` covers (other controls: a box's frame is no label).
inline int inkIn(const QImage& image, const QRect& area, const QRegion& hidden)
{
    const QRect r = area.intersected(image.rect());
    if (r.isEmpty())
        return 0;
    std::map<QRgb, int> counts;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (!hidden.contains(QPoint(x, y)))
                ++counts[image.pixel(x, y) & 0xFFFFFF];
    if (counts.size() < 2)
        return 0;
    const QColor ground(std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) {
                            return a.second < b.second;
                        })->first);
    // Words spread over several rows and columns; a frame's edge is a line of one or two.
    std::set<int> rows, columns;
    int ink = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            if (hidden.contains(QPoint(x, y)))
                continue;
            const QColor c(image.pixel(x, y));
            if (std::abs(c.red() - ground.red()) + std::abs(c.green() - ground.green()) + std::abs(c.blue() - ground.blue())
                > 150) {
                ++ink;
                rows.insert(y);
                columns.insert(x);
            }
        }
    return rows.size() >= 4 && columns.size() >= 4 ? ink : 0;
}

/// Visible boxes with no words to their left on their row or just above them. Each as "name x,y".
inline QStringList unlabelledBoxes(QWidget* window)
{
    const QImage image = window->grab().toImage();
    QList<QWidget*> boxes;
    QRegion controls;
    for (QWidget* c : window->findChildren<QWidget*>()) {
        if (c->window() != window || !c->isVisibleTo(window) || c->size().isEmpty())
            continue;
        if (isBox(c) && !isBox(c->parentWidget()))
            boxes << c;
        // What other controls draw is no label: boxes, buttons, samples and pictures.
        const bool drawsControl = isBox(c) || qobject_cast<QAbstractButton*>(c) || c->inherits("Button")
                                  || (qobject_cast<QLabel*>(c) && !carriesWords(c));
        if (drawsControl)
            controls += QRect(c->mapTo(window, QPoint(0, 0)), c->size());
    }
    QStringList faults;
    for (QWidget* b : boxes) {
        const QRect r(b->mapTo(window, QPoint(0, 0)), b->size());
        const QRect left(r.left() - 110, r.top() + 2, 108, r.height() - 4);
        const QRect above(r.left(), r.top() - 20, std::min(r.width(), 120), 18);
        if (inkIn(image, left, controls) < 12 && inkIn(image, above, controls) < 12)
            faults << QStringLiteral("%1 %2,%3").arg(nameOf(b)).arg(r.x()).arg(r.y());
    }
    return faults;
}

/// Visible words that do not fit their control (cut at its edge or wrapped out of sight), and
/// controls with words that touch the window's right or bottom edge. Each as "name: why".
inline QStringList cutWords(QWidget* window)
{
    QStringList faults;
    for (QWidget* c : window->findChildren<QWidget*>()) {
        if (c->window() != window || !c->isVisibleTo(window) || c->size().isEmpty())
            continue;
        QString text;
        int need = 0;
        const QFontMetrics fm(c->font());
        if (auto* l = qobject_cast<QLabel*>(c); l && !l->text().isEmpty() && l->pixmap().isNull()) {
            text = l->text();
            if (l->wordWrap() || text.contains(u'<'))
                continue;
            const QRect lines = fm.boundingRect(QRect(0, 0, 100000, 100000), Qt::AlignLeft, text);
            need = lines.width() + 2 * l->margin() + l->contentsMargins().left() + l->contentsMargins().right();
            if (lines.height() > l->contentsRect().height() + 1)
                faults << QStringLiteral("%1: \"%2\" is %3 pixels high in %4").arg(nameOf(c), text).arg(lines.height()).arg(l->contentsRect().height());
        } else if (auto* b = qobject_cast<QAbstractButton*>(c); b && !b->text().isEmpty()) {
            text = b->text();
            // A push button's words need its margins and frame on both sides as well.
            const QStyle* st = b->style();
            need = qobject_cast<QCheckBox*>(c) || qobject_cast<QRadioButton*>(c)
                       ? b->sizeHint().width()
                       : std::min(b->sizeHint().width(),
                                  fm.horizontalAdvance(text) + 2 * st->pixelMetric(QStyle::PM_ButtonMargin, nullptr, b)
                                      + 2 * st->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, b));
        } else {
            continue;
        }
        if (need > c->width())
            faults << QStringLiteral("%1: \"%2\" needs %3 pixels, has %4").arg(nameOf(c), text).arg(need).arg(c->width());
        const QRect r(c->mapTo(window, QPoint(0, 0)), c->size());
        if (r.right() >= window->width() - 2 || r.bottom() >= window->height() - 1 || r.left() < 0 || r.top() < 0)
            faults << QStringLiteral("%1: \"%2\" stands against the window's edge").arg(nameOf(c), text);
    }
    return faults;
}

/// The first and last columns of `area` in `image` that carry ink: a pixel far from `ground`
/// (more than 150 over its three channels). {-1, -1} where the area shows nothing.
inline std::pair<int, int> inkColumns(const QImage& image, const QRect& area, const QColor& ground)
{
    int first = -1, last = -1;
    for (int x = area.left(); x <= area.right(); ++x)
        for (int y = area.top(); y <= area.bottom(); ++y) {
            const QColor p(image.pixel(x, y));
            if (std::abs(p.red() - ground.red()) + std::abs(p.green() - ground.green())
                    + std::abs(p.blue() - ground.blue())
                > 150) {
                if (first < 0)
                    first = x;
                last = x;
                break;
            }
        }
    return {first, last};
}

/// Whether the words of a right-aligned label stand whole on the window: empty when their ink lies
/// inside the label, clear of its right edge, as wide as the same words drawn alone in the label's
/// font; else what the reader misses.
inline QString cutAtTheRight(QWidget* window, QLabel* label)
{
    const QImage shot = window->grab().toImage();
    const QRect r(label->mapTo(window, QPoint(0, 0)), label->size());
    const QColor ground = shot.pixelColor(r.left(), r.bottom());
    const auto [first, last] = inkColumns(shot, r, ground);
    QImage alone(QFontMetrics(label->font()).horizontalAdvance(label->text()) + 80, r.height(), QImage::Format_RGB32);
    alone.fill(ground);
    QPainter p(&alone);
    p.setFont(label->font());
    p.setPen(label->palette().color(QPalette::WindowText));
    p.drawText(alone.rect().adjusted(40, 0, -40, 0), Qt::AlignLeft | Qt::AlignTop, label->text());
    p.end();
    const auto [aloneFirst, aloneLast] = inkColumns(alone, alone.rect(), ground);
    if (first < 0)
        return QStringLiteral("nothing is shown");
    if (last >= r.right())
        return QStringLiteral("the ink touches the label's right edge");
    if (last - first < aloneLast - aloneFirst - 1)
        return QStringLiteral("%1 of %2 columns of ink are shown").arg(last - first + 1).arg(aloneLast - aloneFirst + 1);
    return QString();
}

} // namespace WindowLabels
