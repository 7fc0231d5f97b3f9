#pragma once
// The editor windows take no key from QDialog: Esc does not close them and Enter presses no
// button. Each window handles the keys it has itself.
#include <QKeyEvent>
#include <QPushButton>
#include <QWidget>

namespace Authoring {

/// Makes no push button of the window a default or auto-default one.
inline void noDefaultButtons(QWidget* window)
{
    for (QPushButton* b : window->findChildren<QPushButton*>()) {
        b->setDefault(false);
        b->setAutoDefault(false);
    }
}

/// True for the keys QDialog would act on by itself (Esc, Enter, Return, with any modifiers).
inline bool isDialogKey(const QKeyEvent* event)
{
    const int key = event->key();
    return key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter;
}

} // namespace Authoring
