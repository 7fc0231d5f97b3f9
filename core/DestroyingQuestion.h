#pragma once
// A question whose OK deletes, overwrites or discards, asked through the program's message box.
#include <QString>
#include <cstdint>

namespace Services {

/// Asks, through the message box with OK and Cancel (set -3355), a question whose OK deletes,
/// overwrites or discards: there Enter and Esc answer Cancel, so that a key pressed out of habit
/// never destroys. Returns the box's result (1 OK, 2 Cancel or closed).
int16_t askBeforeDestroying(const QString& text);
/// True while such a question is being asked (the message box reads it as it loads).
bool askingBeforeDestroying();

} // namespace Services
