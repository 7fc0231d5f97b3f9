#pragma once
// What a skinned window draws and the controls that stand outside it, for the walks' screenshots.
#include <QLabel>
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
