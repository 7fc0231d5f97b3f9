#pragma once
// A spot of the page window's page where a test may place or drag an object: on screen, and no
// object of the page under it or within the room it asks for.
#include "page/FormMain.h"
#include "page/PagePointer.h"

#include <QPoint>

/// The first visible point (top to bottom, left to right) with `roomRight` x 40 pixels free of
/// objects below and right of it; (-1, -1) when the page has none.
inline QPoint freePagePoint(FormMain* f, int roomRight)
{
    const Page::PageView view = f->pageView();
    for (int y = 40; y < f->PictureMain->height() - 60; y += 10)
        for (int x = 40; x < f->PictureMain->width() - roomRight - 20; x += 10) {
            bool free = true;
            for (int dy = 0; dy <= 40 && free; dy += 10)
                for (int dx = 0; dx <= roomRight && free; dx += 10) {
                    const QPoint r = view.recordPoint(x + dx, y + dy);
                    free = !f->CheckPointInObjects(r.x(), r.y());
                }
            if (free)
                return {x, y};
        }
    return {-1, -1};
}
