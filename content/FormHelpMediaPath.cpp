/*
 * Shows a page of instructions, painted in code, as a picture that fills a modal window without a
 * frame. helpPicture() draws it, and the constructor fits the label and then the window to its
 * size. A press on the label reaches eventFilter() and one on the window itself mousePressEvent();
 * both accept the dialog, while Esc is left to QDialog.
 */
#include "content/FormHelpMediaPath.h"

#include "core/ResourcePictures.h"

#include <QEvent>
#include <QFont>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QTextOption>

FormHelpMediaPath::FormHelpMediaPath(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("FormHelpMediaPath"));
    setWindowTitle(QStringLiteral("Media Path"));
    setModal(true);
    Picture1 = new QLabel(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setPixmap(helpPicture());
    Picture1->adjustSize();
    Picture1->move(0, 0);
    Picture1->installEventFilter(this);
    setFixedSize(Picture1->size());
    Module1::CenterForm(this);
}

QPixmap FormHelpMediaPath::helpPicture()
{
    const QSize size(460, 300);
    QPixmap p(size);
    p.fill(QColor(0xF4, 0xF1, 0xE6));
    QPainter painter(&p);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setPen(QColor(0x50, 0x60, 0x78));
    // A one-pixel outline reaches one pixel past its rectangle on the right and bottom; a
    // rectangle of 459 by 299 keeps it inside the 460 by 300 picture.
    painter.drawRect(p.rect().adjusted(0, 0, -1, -1));
    painter.fillRect(QRect(1, 1, size.width() - 2, 34), QColor(0x50, 0x60, 0x78));

    QFont title(QStringLiteral("Arial"));
    // Sizes in pixels, not points, keep the text in step with the fixed picture whatever the
    // screen's resolution.
    title.setPixelSize(16);
    title.setBold(true);
    painter.setFont(title);
    painter.setPen(Qt::white);
    painter.drawText(QRect(12, 1, size.width() - 24, 34), Qt::AlignVCenter | Qt::AlignLeft,
                     QStringLiteral("Media Path"));

    QFont body(QStringLiteral("Arial"));
    body.setPixelSize(13);
    painter.setFont(body);
    painter.setPen(QColor(0x20, 0x20, 0x20));
    QTextOption wrap;
    wrap.setWrapMode(QTextOption::WordWrap);
    const QString text = QStringLiteral(
        "The program reads its lessons from the content disc. If you copied the disc to your hard "
        "disk, it can read them from there instead, and no disc is needed.\n\n"
        "1. Tick \"Run from Hard Disk\".\n"
        "2. Press \"CD1...\" and choose the folder that holds the copy of the first disc. For a "
        "second disc, press \"CD2...\" and choose its folder.\n"
        "3. Press \"Ok\".\n\n"
        "A folder is accepted only when it holds a copy of the disc (its \"123.tzh\" folder). "
        "Clear the tick to read from the disc again.\n\n"
        "Click this picture or press Esc to close it.");
    // The text wraps at 428 pixels and has rows 46 to 289, below the title bar, which ends at row
    // 34.
    painter.drawText(QRectF(16, 46, size.width() - 32, size.height() - 56), text, wrap);
    return p;
}

void FormHelpMediaPath::mousePressEvent(QMouseEvent* e)
{
    QDialog::mousePressEvent(e);
    accept();
}

bool FormHelpMediaPath::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == Picture1 && e->type() == QEvent::MouseButtonPress) {
        accept();
        // The press ends here, so it does not travel on and accept a second time.
        return true;
    }
    return QDialog::eventFilter(watched, e);
}
