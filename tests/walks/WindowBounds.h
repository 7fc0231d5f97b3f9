#pragma once
// What a skinned window draws and the controls that stand outside it, for the walks' screenshots.
#include <QLabel>
#include <QMenu>
#include <QRect>
#include <QStringList>
#include <QVariant>
#include <QWidget>

/// The visible controls of a skinned window that stand (wholly or partly) outside what the window
/// draws: its background picture where it has one (the full-screen layout centres that picture on
/// black), else the window itself. Each as "name(index) x,y wxh outside x,y wxh"; empty when all
/// stand inside.
inline QStringList controlsOutside(QWidget* window)
{
    QRect drawn = window->rect();
    auto* background = window->findChild<QLabel*>(QStringLiteral("PictureBackground"), Qt::FindDirectChildrenOnly);
    if (background && background->isVisibleTo(window) && !background->pixmap().isNull())
        drawn = background->geometry();
    auto text = [](const QRect& r) {
        return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    };
    QStringList outside;
    for (QWidget* c : window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (c == background || c->isWindow() || !c->isVisibleTo(window) || c->size().isEmpty())
            continue;
        if (drawn.contains(c->geometry()))
            continue;
        QString name = c->objectName();
        if (const QVariant index = c->property("Index"); index.isValid())
            name += QStringLiteral("(%1)").arg(index.toInt());
        outside << QStringLiteral("%1 %2 outside %3").arg(name, text(c->geometry()), text(drawn));
    }
    return outside;
}

/// Pairs of visible controls a learner can press (picture buttons, push buttons and boxes, picture
/// scroll bars, the clickable bookmark icons, and the window's clickable labels named in `alsoPressable`)
/// that overlap one another in the window: one hides part of the other.
/// Edges that share one or two pixels (where a layout computes a place from a neighbour's width)
/// hide nothing and are not counted. Each as "name(index) x,y wxh / name(index) x,y wxh"; empty
/// when they all stand apart.
inline QStringList pressableOverlaps(QWidget* window, const QStringList& alsoPressable = {})
{
    auto pressable = [&alsoPressable](QWidget* w) {
        return w->inherits("Button") || w->inherits("QAbstractButton") || w->inherits("QComboBox")
               || w->inherits("PictureScrollBar") || w->objectName().startsWith(QStringLiteral("ImageBookMark"))
               || (!w->objectName().isEmpty() && alsoPressable.contains(w->objectName()));
    };
    auto label = [window](QWidget* w, const QRect& r) {
        QString name = w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
        if (const QVariant index = w->property("Index"); index.isValid())
            name += QStringLiteral("(%1)").arg(index.toInt());
        return QStringLiteral("%1 %2,%3 %4x%5").arg(name).arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    };
    QList<QPair<QWidget*, QRect>> controls;
    for (QWidget* c : window->findChildren<QWidget*>()) {
        if (c->window() != window || !c->isVisibleTo(window) || c->size().isEmpty() || !pressable(c))
            continue;
        // A control inside another pressable one (a combo box's own button) counts as that one.
        bool inner = false;
        for (QWidget* p = c->parentWidget(); p && p != window; p = p->parentWidget())
            inner = inner || pressable(p);
        if (!inner)
            controls.append({c, QRect(c->mapTo(window, QPoint(0, 0)), c->size())});
    }
    QStringList overlaps;
    for (qsizetype i = 0; i < controls.size(); ++i)
        for (qsizetype j = i + 1; j < controls.size(); ++j)
            if (const QRect both = controls[i].second.intersected(controls[j].second);
                both.width() > 2 && both.height() > 2)
                overlaps << label(controls[i].first, controls[i].second) + QStringLiteral(" / ")
                                + label(controls[j].first, controls[j].second);
    return overlaps;
}

/// A popup menu that does not stand wholly on what `window` draws (its background picture where it
/// has one, else the window): "menu x,y wxh outside x,y wxh" in screen pixels; empty when it does.
inline QString menuOutside(QWidget* window, QMenu* menu)
{
    QRect drawn(window->mapToGlobal(QPoint(0, 0)), window->size());
    auto* background = window->findChild<QLabel*>(QStringLiteral("PictureBackground"), Qt::FindDirectChildrenOnly);
    if (background && background->isVisibleTo(window) && !background->pixmap().isNull())
        drawn = QRect(window->mapToGlobal(background->pos()), background->size());
    const QRect m = menu->geometry();
    if (drawn.contains(m))
        return {};
    auto text = [](const QRect& r) {
        return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    };
    return QStringLiteral("%1 %2 outside %3").arg(menu->objectName(), text(m), text(drawn));
}

/// Where the page area and its scroll bars stand apart: the vertical bar is not against the page
/// area's right edge from its top to its bottom, or the horizontal bar, when shown, not under it
/// from its left to its right. Empty when they line up.
inline QStringList pageBarsOutOfLine(QWidget* page, QWidget* vertical, QWidget* horizontal)
{
    QStringList out;
    const QRect area = page->geometry();
    auto text = [](const char* what, const QRect& r) {
        return QStringLiteral("%1 %2,%3 %4x%5").arg(QLatin1String(what)).arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    };
    if (vertical->isVisibleTo(page->window())) {
        const QRect v = vertical->geometry();
        if (v.x() != area.x() + area.width() || v.y() != area.y() || v.height() != area.height())
            out << text("page", area) + QStringLiteral(" / ") + text("vertical bar", v);
    }
    if (horizontal->isVisibleTo(page->window())) {
        const QRect h = horizontal->geometry();
        if (h.y() != area.y() + area.height() || h.x() != area.x() || h.width() != area.width())
            out << text("page", area) + QStringLiteral(" / ") + text("horizontal bar", h);
    }
    return out;
}

/// The visible controls of `beneath` a learner could press that the window `above` (a dialog standing
/// over it) leaves partly in view: cut by its edge, or partly covered by one of its own controls.
/// Either way a control of the window beneath shows beside the dialog's own and reads as one of
/// them (two close buttons one over the other). Each as "name(index) x,y wxh cut by x,y wxh", in
/// screen pixels; empty when each stands wholly beneath the dialog or wholly clear of it.
inline QStringList controlsCutByWindowAbove(QWidget* beneath, QWidget* above)
{
    auto pressable = [](QWidget* w) {
        return w->inherits("Button") || w->inherits("QAbstractButton") || w->inherits("QComboBox");
    };
    auto onScreen = [](QWidget* w) { return QRect(w->mapToGlobal(QPoint(0, 0)), w->size()); };
    auto text = [](const QRect& r) {
        return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    };
    const QRect dialog = onScreen(above);
    QStringList cut;
    for (QWidget* c : beneath->findChildren<QWidget*>()) {
        if (c->window() != beneath || !c->isVisibleTo(beneath) || c->size().isEmpty() || !pressable(c))
            continue;
        const QRect r = onScreen(c);
        const QRect both = r.intersected(dialog);
        if (both.width() <= 2 || both.height() <= 2 || dialog.contains(r))
            continue;
        QString name = c->objectName();
        if (const QVariant index = c->property("Index"); index.isValid())
            name += QStringLiteral("(%1)").arg(index.toInt());
        cut << QStringLiteral("%1 %2 cut by %3").arg(name, text(r), text(dialog));
    }
    return cut;
}
