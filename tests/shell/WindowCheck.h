#pragma once
// What a person sees as a badly drawn window: a caption wider than its button or label, or one
// control lying over another control of the same window.
#include "controls/Button.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStringList>
#include <QStyle>
#include <QWidget>

namespace WindowCheck {

inline QString describe(const QWidget* w)
{
    QString text;
    if (auto* b = qobject_cast<const QAbstractButton*>(w))
        text = b->text();
    else if (auto* l = qobject_cast<const QLabel*>(w))
        text = l->text();
    else if (auto* p = qobject_cast<const Button*>(w))
        text = p->Caption();
    const QRect g = w->geometry();
    return QStringLiteral("%1 %2 \"%3\" at %4,%5 %6x%7")
        .arg(QString::fromLatin1(w->metaObject()->className()), w->objectName(), text)
        .arg(g.x())
        .arg(g.y())
        .arg(g.width())
        .arg(g.height());
}

/// A control a person presses or types into.
inline bool isControl(const QWidget* w)
{
    return qobject_cast<const QAbstractButton*>(w) || qobject_cast<const Button*>(w)
        || qobject_cast<const QComboBox*>(w) || qobject_cast<const QLineEdit*>(w)
        || qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QAbstractSlider*>(w);
}

/// The width a caption needs inside its control; 0 when the control shows no caption of its own.
inline int captionWidth(const QWidget* w)
{
    if (auto* b = qobject_cast<const QPushButton*>(w)) {
        if (b->text().isEmpty())
            return 0;
        QString text = b->text();
        text.remove(QLatin1Char('&'));
        // The caption is cut once it reaches into the button's frame.
        return b->fontMetrics().horizontalAdvance(text) + 2 * b->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, b);
    }
    if (qobject_cast<const QCheckBox*>(w) || qobject_cast<const QRadioButton*>(w)) {
        auto* b = static_cast<const QAbstractButton*>(w);
        if (b->text().isEmpty())
            return 0;
        const bool check = qobject_cast<const QCheckBox*>(w);
        const QStyle* st = b->style();
        return st->pixelMetric(check ? QStyle::PM_IndicatorWidth : QStyle::PM_ExclusiveIndicatorWidth, nullptr, b)
            + st->pixelMetric(check ? QStyle::PM_CheckBoxLabelSpacing : QStyle::PM_RadioButtonLabelSpacing, nullptr, b)
            + b->fontMetrics().horizontalAdvance(b->text());
    }
    if (auto* l = qobject_cast<const QLabel*>(w)) {
        if (l->wordWrap() || l->text().isEmpty() || l->textFormat() == Qt::RichText || Qt::mightBeRichText(l->text())
            || !l->pixmap().isNull())
            return 0;
        return l->fontMetrics().horizontalAdvance(l->text()) + 2 * l->frameWidth() + 2 * l->margin();
    }
    return 0;
}

/// Every drawing fault among the controls `top` shows; `ignore` names object names the window's
/// design lays over others on purpose.
inline QStringList faults(QWidget* top, const QStringList& ignore = {})
{
    QStringList found;
    const QList<QWidget*> all = top->findChildren<QWidget*>();
    for (QWidget* w : all) {
        if (!w->isVisibleTo(top) || ignore.contains(w->objectName()))
            continue;
        const int need = captionWidth(w);
        if (need > w->width())
            found << QStringLiteral("caption cut (needs %1): %2").arg(need).arg(describe(w));
    }
    for (int i = 0; i < all.size(); ++i) {
        QWidget* a = all[i];
        if (!isControl(a) || !a->isVisibleTo(top) || ignore.contains(a->objectName()))
            continue;
        for (int j = i + 1; j < all.size(); ++j) {
            QWidget* b = all[j];
            if (b->parentWidget() != a->parentWidget() || !isControl(b) || !b->isVisibleTo(top)
                || ignore.contains(b->objectName()))
                continue;
            // Skin art may share an edge of a pixel or two (tabs laid with a negative gap).
            const QRect both = a->geometry().intersected(b->geometry());
            if (both.width() > 2 && both.height() > 2)
                found << QStringLiteral("overlap: %1 / %2").arg(describe(a), describe(b));
        }
    }
    return found;
}

} // namespace WindowCheck
