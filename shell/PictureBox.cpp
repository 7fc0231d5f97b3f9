/*
 * Fills the whole widget white before drawing the image, since WA_OpaquePaintEvent stops Qt from
 * clearing it first.
 */
#include "shell/PictureBox.h"

#include <QPainter>

namespace Shell {

PictureBox::PictureBox(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PictureBox::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    if (!image.isNull())
        p.drawImage(0, 0, image);
}

} // namespace Shell
