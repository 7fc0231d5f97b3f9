#pragma once
// Bitmaps and pages shared by the renderer and page-buffer tests.
#include "page/PageRenderer.h"

#include <QImage>
#include <QPainter>

namespace PageFixture {

inline QImage solid(int w, int h, QColor c)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(c);
    return img;
}

/// The test's resource library: a few named bitmaps, looked up without regard to case.
inline QImage bitmap(const QString& name)
{
    const QString n = name.toLower();
    if (n == "icon")
        return solid(20, 10, Qt::blue);
    if (n == "down")
        return solid(20, 10, Qt::green);
    if (n == "masked") { // red square in the middle, black where the page shows through
        QImage img = solid(20, 20, Qt::black);
        QPainter(&img).fillRect(5, 5, 10, 10, Qt::red);
        return img;
    }
    if (n == "maskedmask" || n == "iconmask")
        return solid(1, 1, Qt::black);
    if (n == "maskbits") { // black where the icon shows, white where the page does
        QImage img = solid(20, 20, Qt::white);
        QPainter(&img).fillRect(5, 5, 10, 10, Qt::black);
        return img;
    }
    if (n == "strip") { // three frames of the icon's size
        QImage img(20, 30, QImage::Format_RGB32);
        QPainter p(&img);
        p.fillRect(0, 0, 20, 10, Qt::red);
        p.fillRect(0, 10, 20, 10, Qt::green);
        p.fillRect(0, 20, 20, 10, Qt::blue);
        return img;
    }
    if (n == "answertrue3")
        return solid(16, 16, Qt::green);
    if (n == "answertrue3mask")
        return solid(16, 16, Qt::black);
    return QImage();
}

inline PageObjectRecord object(uint8_t type, int l, int t, int r, int b)
{
    PageObjectRecord o;
    o.FileType = 1;
    o.ObjectType = type;
    o.Left = l;
    o.Top = t;
    o.Right = r;
    o.Bottom = b;
    o.PageObjectFont.FontName = QStringLiteral("Arial");
    o.PageObjectFont.FontSize = 12;
    return o;
}

/// One object of every type 0 to 21, laid out in a grid on an 800 x 600 page.
inline QList<PageObjectRecord> everyType()
{
    QList<PageObjectRecord> list;
    for (int type = 0; type <= 21; ++type) {
        const int col = type % 4, row = type / 4;
        const int x = 20 + col * 190, y = 20 + row * 95;
        PageObjectRecord o = object(uint8_t(type), x, y, x + 120, y + 50);
        o.Color = 0x0000C0; // dark red
        o.BackColor = 0xFFE0C0;
        o.PicID = QStringLiteral("masked");
        o.Picmask = QStringLiteral("maskbits");
        o.PicDown = QStringLiteral("down");
        o.Text = QStringLiteral("Type %1").arg(type);
        o.PageObjectFont.FontSize = type == 6 || type == 7 || type == 5 ? 29 : 12;
        switch (type) {
        case 1: o.PicID = QStringLiteral("icon"); o.Picmask = QStringLiteral("EPISOD1.tit"); break;
        case 4: o.Text = QString(QChar(0xFC)); o.PageObjectFont.FontName = QStringLiteral("Wingdings");
                o.PageObjectFont.FontSize = 28; o.BackColor = -1; break;
        case 5: o.PointX = 20; o.Solid = VbTrue; break;
        case 12: o.Associate = 14; o.Text = QStringLiteral("سلام//Hello"); break;
        case 18: o.FileType = 4; o.Text = QStringLiteral("answer"); o.PersonajID = 2; o.BackColor = 0xFFFFFF; break;
        case 19: o.Solid = VbTrue; o.Right = x + 24; o.Bottom = y + 24; o.Color = 0; o.BackColor = 0xFFFFFF; break;
        case 21: o.Solid = 0; o.BackColor = 0x80FFFF; break;
        default: break;
        }
        list.append(o);
    }
    return list;
}

/// A light page picture with a grid, so that drawn objects and masks show against it.
inline QImage pagePicture(int w = 800, int h = 600)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(QColor(250, 248, 235));
    QPainter p(&img);
    p.setPen(QColor(220, 220, 220));
    for (int x = 0; x < w; x += 40)
        p.drawLine(x, 0, x, h);
    for (int y = 0; y < h; y += 40)
        p.drawLine(0, y, w, y);
    return img;
}

} // namespace PageFixture
