#pragma once
// Gives its holding window the mouse wheel, and reports pointer enter and leave over its own area
// and the moving and sizing of the holding window. Windows place it hidden; the page window scrolls
// its page with it and the help window its help picture.
//
// The events reach the control before the holding window's own handling (an event filter), and
// the control never consumes them, so the window works as before. Removing the control restores
// everything.
#include <QWidget>

class QTimer;

class MouseWheel : public QWidget {
    Q_OBJECT
public:
    /// The control is hooked to `parent`, its holding window.
    explicit MouseWheel(QWidget* parent = nullptr);

    /// The raw delta of the last wheel turn (120 a notch; positive away from the user), for a
    /// window that adds up deltas smaller than a notch.
    int lastDelta() const { return m_lastDelta; }
    bool pointerInside() const { return m_inside; }

    /// How long the holding window must stay still before a move or size counts as finished.
    static constexpr int FinishDelayMs = 250;

signals:
    void MouseEnter();
    void MouseLeave();
    /// The wheel turned over the holding window: the delta divided by 120, truncated towards zero
    /// (+1 a notch away from the user, -1 towards; 0 for less than a notch, still reported).
    void MouseWheelEvent(int Distance);
    /// "Form is moving...", "Form is sizing...", then "Finished moving." or "Finished sizing.".
    void Status(const QString& sStatus);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;

private:
    void hook(QWidget* window);
    void finish();

    QWidget* m_hooked = nullptr;
    bool m_inside = false;
    bool m_lastWasMove = false;
    int m_lastDelta = 0;
    QTimer* m_finish = nullptr;
};
