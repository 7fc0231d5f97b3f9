/*
 * Shows a frameless, always-on-top start picture whose opacity pulses until it closes. The
 * constructor creates two timers, lays out the picture and only then starts them: Timer2 drives
 * the fading, Timer1 ends the display. A click, Escape and Timer1 all lead to closeSplash, whose
 * body runs once and, outside the Corvane packs, goes on to ShowFormSelectBook. IsLogoSplash
 * decides between a masked label and a picture painted on the window itself.
 */
#include "core/FormSplash.h"
#include "core/EditionCatalogue.h"
#include "core/ProgramState.h"
#include "core/Startup.h"

#include <QBitmap>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>

namespace {

// The skin picture of the running edition's resource library.
QPixmap loadSkinPicture(QWidget* window, const QString& name)
{
    Q_UNUSED(window);
    Q_UNUSED(name);
    // The resource library reader is not part of this build yet: no picture, so the splash is
    // only centred.
    return QPixmap();
}

void centreOnScreen(QWidget* window)
{
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->geometry();
    // Adding the screen's origin keeps the window on its own monitor: on a screen at x 1920 and
    // 1280 wide, a 400 wide window lands at 1920 + 440 = 2360.
    window->move(area.x() + (area.width() - window->width()) / 2,
                 area.y() + (area.height() - window->height()) / 2);
}

} // namespace

FormSplash::FormSplash(QWidget* parent)
    : FormSplash(loadSkinPicture(nullptr, IsLogoSplash() ? QStringLiteral("CorvaneLogo") : QStringLiteral("Persian")),
                 parent)
{
}

FormSplash::FormSplash(const QPixmap& picture, QWidget* parent)
    : QDialog(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setWindowTitle(QStringLiteral("Form1"));
    setFocusPolicy(Qt::StrongFocus);
    Timer1 = new QTimer(this);
    Timer1->setInterval(4000);
    Timer2 = new QTimer(this);
    Timer2->setInterval(10);
    connect(Timer1, &QTimer::timeout, this, &FormSplash::Timer1_Timer);
    connect(Timer2, &QTimer::timeout, this, &FormSplash::Timer2_Timer);
    // Runs before the timers start, because it may lengthen Timer1's interval and reset the
    // opacity that Timer2 steps.
    Form_Load(picture);
    Timer1->start();
    Timer2->start();
}

bool FormSplash::IsLogoSplash()
{
    return Module1::IsCorvanePack() || programState().EditionNumber == 22;
}

QRegion FormSplash::RegionFromPicture(const QPixmap& picture)
{
    if (picture.isNull())
        return QRegion();
    // RGB32 gives every pixel the same alpha byte, so the comparisons with the corner depend on
    // colour alone.
    const QImage image = picture.toImage().convertToFormat(QImage::Format_RGB32);
    const QRgb corner = image.pixel(0, 0);
    QRegion region;
    // One rectangle per run of differing pixels on each row.
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        int x = 0;
        while (x < image.width()) {
            while (x < image.width() && row[x] == corner)
                ++x;
            const int start = x;
            while (x < image.width() && row[x] != corner)
                ++x;
            // With the corner colour C, a row C C X X C gives start 2 and x 4, hence a rectangle 2
            // wide at 2. A row ending in C leaves x equal to start, and nothing is added.
            if (x > start)
                region += QRect(start, y, x - start, 1);
        }
    }
    return region;
}

void FormSplash::Form_Load(const QPixmap& picture)
{
    if (IsLogoSplash()) {
        picMainSkin = new QLabel(this);
        picMainSkin->setObjectName(QStringLiteral("picMainSkin"));
        picMainSkin->setPixmap(picture);
        picMainSkin->setFrameShape(QFrame::NoFrame);
        picMainSkin->setContentsMargins(0, 0, 0, 0);
        picMainSkin->installEventFilter(this);
        if (!picture.isNull()) {
            picMainSkin->setGeometry(QRect(QPoint(0, 0), picture.deviceIndependentSize().toSize()));
            setFixedSize(picMainSkin->size());
            // The window takes the outline of the logo.
            setMask(RegionFromPicture(picture));
        }
        picMainSkin->show();
        Timer1->setInterval(8000);
        m_opacity = 0;
        setWindowOpacity(0.0);
    } else {
        m_picture = picture;
        if (!picture.isNull())
            setFixedSize(picture.deviceIndependentSize().toSize());
    }
    // Centring uses the window's size, so it has to follow setFixedSize.
    centreOnScreen(this);
}

void FormSplash::paintEvent(QPaintEvent* event)
{
    QDialog::paintEvent(event);
    // The logo branch leaves m_picture unset, since its label draws the picture.
    if (m_picture.isNull())
        return;
    QPainter p(this);
    p.drawPixmap(0, 0, m_picture);
}

void FormSplash::Timer2_Timer()
{
    // From 0, 25 ticks reach 250; the next gives 260, which is clamped to 250 and turns the fade
    // downwards. At the bottom, -10 is clamped to 0 and turns it up again.
    m_opacity += m_falling ? -10 : 10;
    if (m_opacity > 250) {
        m_opacity = 250;
        m_falling = true;
    } else if (m_opacity < 0) {
        m_opacity = 0;
        m_falling = false;
    }
    setWindowOpacity(m_opacity / 255.0);
}

void FormSplash::Timer1_Timer()
{
    closeSplash();
}

void FormSplash::closeSplash()
{
    if (m_closed)
        return;
    // Set before done(), so a later click or timeout cannot open the start screen twice.
    m_closed = true;
    Timer1->stop();
    Timer2->stop();
    done(QDialog::Accepted);
    // The Corvane packs' setup waited for the splash and opens the start screen itself.
    if (!Module1::IsCorvanePack())
        Module1::ShowFormSelectBook();
}

void FormSplash::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    closeSplash();
}

void FormSplash::keyPressEvent(QKeyEvent* event)
{
    // QDialog would answer Escape with reject(), bypassing closeSplash and the start screen.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        closeSplash();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool FormSplash::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == picMainSkin && event->type() == QEvent::MouseButtonPress) {
        closeSplash();
        // Ends the press here, so it does not travel on to the label or the window.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

namespace Module1 {

void ShowFormSplash(bool modal)
{
    auto* splash = new FormSplash;
    // The splash has no parent, so this attribute is what frees it after closing.
    splash->setAttribute(Qt::WA_DeleteOnClose);
    if (modal) {
        splash->exec();
    } else {
        splash->show();
        splash->activateWindow();
    }
}

} // namespace Module1
