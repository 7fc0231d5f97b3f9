#pragma once
// Screen transitions: a new picture replaces what an area shows piece by piece, in one of 28
// patterns (columns, rows, pairs, slides, pushes, rings, blinds, halves, cell openings, a random
// dissolve), with a pause after each step.
#include <QImage>
#include <functional>

namespace BitBltTrans {

/// Shows a step: the caller repaints the window that shows dest, synchronously (QWidget::repaint),
/// so that no input is handled while the transition runs.
using PresentStep = std::function<void()>;

/// Draws src (taken from its origin) into the area (x, y, width, height) of dest with the pattern of
/// effect (15 runs as 1, 16 as 2, any number outside 1..28 as 28), calling present and pausing
/// stepDelayMs after each step. srcX is used by the horizontal blinds (23) only; srcY by none.
/// When it returns the area equals src.
void BltTransition(QImage& dest, int x, int y, int width, int height, const QImage& src, int srcX,
                   int srcY, int effect, int stepDelayMs, const PresentStep& present = {});

/// Waits ms milliseconds without handling window messages (the thread sleeps; it does not spin).
void PauseTransitionStep(int ms);

/// The number of steps a pattern shows for an area of that size (for tests and timing).
int TransitionStepCount(int width, int height, int effect);

} // namespace BitBltTrans
