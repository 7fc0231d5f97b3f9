#pragma once
// Drives a modal dialog from inside its own event loop so that tests never wait on a person:
// the action runs once the dialog of the given type is the active modal window.
#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <functional>

template <typename Dialog>
void whenModal(std::function<void(Dialog*)> action, int attempts = 300)
{
    QTimer::singleShot(10, [action, attempts] {
        if (auto* d = qobject_cast<Dialog*>(QApplication::activeModalWidget())) {
            action(d);
            return;
        }
        if (attempts > 0)
            whenModal<Dialog>(action, attempts - 1);
    });
}

/// Closes the next modal dialog of the type with Accept or Reject.
template <typename Dialog>
void acceptNext(bool accept = true)
{
    whenModal<Dialog>([accept](Dialog* d) { accept ? static_cast<QDialog*>(d)->accept() : static_cast<QDialog*>(d)->reject(); });
}
