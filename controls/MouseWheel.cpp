/*
 * Turns what happens to the holding window into signals by filtering its events, while the
 * widget's own event handler tracks the pointer. The hook follows the widget's parent, so
 * reparenting moves the filter. Each move or resize restarts one single-shot timer, whose timeout
 * reports the end.
 */
#include "controls/MouseWheel.h"

#include <QEvent>
#include <QTimer>
#include <QWheelEvent>

MouseWheel::MouseWheel(QWidget* parent) : QWidget(parent), m_finish(new QTimer(this))
{
    setFixedSize(32, 32);
    setMouseTracking(true);
    m_finish->setSingleShot(true);
    m_finish->setInterval(FinishDelayMs);
    connect(m_finish, &QTimer::timeout, this, &MouseWheel::finish);
    hook(parent);
}

void MouseWheel::hook(QWidget* window)
{
    if (m_hooked == window)
        return;
    if (m_hooked)
        m_hooked->removeEventFilter(this);
    m_hooked = window;
    if (m_hooked)
        m_hooked->installEventFilter(this);
}

bool MouseWheel::event(QEvent* e)
{
    switch (e->type()) {
    // This event comes after the change, so parentWidget() is already the new window; a null
    // parent only unhooks.
    case QEvent::ParentChange: hook(parentWidget()); break;
    case QEvent::Enter:
    case QEvent::MouseMove:
        // Enter and later moves share this case; the flag lets one MouseEnter out until the next
        // Leave.
        if (!m_inside) {
            m_inside = true;
            emit MouseEnter();
        }
        break;
    case QEvent::Leave:
        m_inside = false;
        emit MouseLeave();
        break;
    default: break;
    }
    return QWidget::event(e);
}

bool MouseWheel::eventFilter(QObject* watched, QEvent* e)
{
    if (watched != m_hooked)
        return false;
    switch (e->type()) {
    case QEvent::Wheel: {
        const auto* w = static_cast<QWheelEvent*>(e);
        m_lastDelta = w->angleDelta().y();
        // A delta of 60 reports 0 here, while lastDelta() keeps the 60.
        emit MouseWheelEvent(m_lastDelta / 120);
        break;
    }
    case QEvent::Move:
        if (m_hooked->isVisible()) {
            m_lastWasMove = true;
            emit Status(QStringLiteral("Form is moving..."));
            m_finish->start();
        }
        break;
    case QEvent::Resize:
        if (m_hooked->isVisible()) {
            m_lastWasMove = false;
            emit Status(QStringLiteral("Form is sizing..."));
            m_finish->start();
        }
        break;
    default: break;
    }
    return false;
}

void MouseWheel::finish()
{
    // If moves and resizes mix within the delay, the last one picks the text.
    emit Status(m_lastWasMove ? QStringLiteral("Finished moving.") : QStringLiteral("Finished sizing."));
}
