#pragma once
// Answers the program's next message box with one key, as a person pressing it out of habit.

#include "core/windows/MessageForm.h"

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

/// Presses `key` on the next modal message box once the event loop runs; `*closed` tells whether the
/// key answered it. A box the key left open is closed with its second button (No / Cancel).
inline void pressOnNextMessageBox(Qt::Key key, bool* closed)
{
    QTimer::singleShot(0, [key, closed] {
        auto* box = qobject_cast<FormMessage*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        QTest::keyClick(box, key);
        *closed = !box->isVisible();
        if (!*closed)
            box->MyButtons_Click(1);
    });
}
