/*
 * Shows a modal window with a text message in place of a Flash movie and waits until the user
 * closes it. showModal builds the window, hands it the path, centres it and blocks in exec; a left
 * click, Esc or the command "quit" leads to close, which ends exec.
 */
#include "movies/FormFlashPlayer.h"

#include "core/ResourcePictures.h"

#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>

namespace Movies {

FormFlashPlayer::FormFlashPlayer(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("FormFlashPlayer"));
    setWindowTitle(QString());
    setModal(true);
    setFixedSize(1024, 766); // 1,025 × 767 outside with the single border
    ShockwaveFlash1 = new QLabel(this);
    ShockwaveFlash1->setObjectName(QStringLiteral("ShockwaveFlash1"));
    ShockwaveFlash1->setAlignment(Qt::AlignCenter);
    ShockwaveFlash1->setWordWrap(true);
    ShockwaveFlash1->setStyleSheet(QStringLiteral("background: #202020; color: white; font-size: 16pt;"));
    // Clicks on the viewer reach the window, as the window surface closes it.
    ShockwaveFlash1->setAttribute(Qt::WA_TransparentForMouseEvents);
    ShockwaveFlash1->setGeometry(0, 0, 1024, 768);
}

// An empty path and a path that is no file get the same "missing" text. Where the path has no file
// name part, as in "movies/", the whole path is quoted instead.
void FormFlashPlayer::setMovie(const QString& path)
{
    m_movie = path;
    const QString name = QFileInfo(path).fileName();
    if (path.isEmpty() || !QFileInfo(path).isFile())
        ShockwaveFlash1->setText(QStringLiteral("The Flash movie \"%1\" is missing.").arg(name.isEmpty() ? path : name));
    else
        ShockwaveFlash1->setText(QStringLiteral("Flash movies cannot be played here.\n\n\"%1\"").arg(name));
}

void FormFlashPlayer::FSCommand(const QString& command, const QString& args)
{
    Q_UNUSED(args);
    if (command == u"quit")
        close();
}

void FormFlashPlayer::resizeEvent(QResizeEvent* e)
{
    QDialog::resizeEvent(e);
    ShockwaveFlash1->setGeometry(0, 0, width(), height());
}

// Each key is accepted here and QDialog's own handler is not called, so Enter does not reach its
// default-button handling.
void FormFlashPlayer::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape)
        close();
    e->accept();
}

void FormFlashPlayer::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton)
        close();
}

void FormFlashPlayer::showModal(const QString& path, QWidget* parent)
{
    FormFlashPlayer w(parent);
    w.setMovie(path);
    Module1::CenterForm(&w);
    w.exec();
}

} // namespace Movies
