#pragma once
// Drives a modal window of the program that a call opens and that runs its own event loop.

#include <QCoreApplication>
#include <QObject>
#include <QTimer>

#include <functional>

/// Calls `open`, which shows the modal window W (W::current() while it is up), and runs `whileOpen`
/// on it once it is up; where that returns true, closes it with its button `closeButton` (false: what
/// it did ends the window). A window that comes up late, or stays up, is closed after `failSafeMs` all
/// the same, so that a road gone wrong fails its checks instead of stopping the run.
template <class W>
void runModalWindow(const std::function<void()>& open, const std::function<bool(W*)>& whileOpen, int closeButton,
                    int failSafeMs = 3000)
{
    QTimer::singleShot(0, [&whileOpen, closeButton] {
        if (W* w = W::current(); w && whileOpen(w))
            if (W* still = W::current())
                still->MyButtons_Click(closeButton);
    });
    QTimer failSafe;
    failSafe.setSingleShot(true);
    QObject::connect(&failSafe, &QTimer::timeout, [closeButton] {
        if (W* w = W::current())
            w->MyButtons_Click(closeButton);
    });
    failSafe.start(failSafeMs);
    open();
}
