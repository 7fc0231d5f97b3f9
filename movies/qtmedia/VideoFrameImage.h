#pragma once
// Turns a decoded movie frame into a picture on the processor alone. Qt's own QVideoFrame::toImage()
// renders every frame through OpenGL when the platform offers it (xcb does); with a software GL under
// load that road starves the player, so the movie stays on its first frame. Here nothing touches GL.
#include <QImage>
#include <QVideoFrame>

namespace Movies {

/// The frame as an RGB32 picture; a null picture for an invalid frame or a pixel layout it does not
/// know (the player keeps playing, only that picture is not shown).
QImage imageFromVideoFrame(const QVideoFrame& frame);

} // namespace Movies
