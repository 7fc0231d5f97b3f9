/*
 * Builds the start-up splash window and runs it until it closes. The constructor sets up two
 * timers and lets Form_Load choose between a masked logo and a plain picture; one timer then
 * pulses the window's opacity while the other ends the splash. Timeout, click and Escape meet in
 * closeSplash, which runs its work once and, outside the Corvane packs, opens the start screen.
 * ShowFormSplash creates the window and can hold its caller in a local event loop until the dialog
 * reports that it has finished.
 */
#include "core/windows/FormSplash.h"
#include "controls/Lines.h"
#include "core/EditionCatalogue.h"
#include "core/ProgramState.h"
#include "core/ResourcePictures.h"
#include "core/Startup.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QEventLoop>
#include <QTimer>

namespace {

// The skin picture of the running edition's resource library.
QPixmap loadSkinPicture(QWidget* window, const QString& name)
{
    return Module1::LoadPictureFromResDll(window, programState().ResourceDllHandle, name, false);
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
    // Both timers must exist by now, because the logo branch of Form_Load changes Timer1's
    // interval; starting them afterwards makes the first timeout use the final value.
    Form_Load(picture);
    Timer1->start();
    Timer2->start();
}

bool FormSplash::IsLogoSplash()
{
    // Edition 22 shares only the look: closeSplash tests the pack alone, so that edition still
    // opens the start screen itself.
    return Module1::IsCorvanePack() || programState().EditionNumber == 22;
}

QRegion FormSplash::RegionFromPicture(const QPixmap& picture)
{
    return Region::MakeRegionFromPicture(picture.toImage());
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
        // With a null picture the label and window keep their default sizes and no mask is set;
        // the timers still run and close the splash.
        if (!picture.isNull()) {
            picMainSkin->setGeometry(QRect(QPoint(0, 0), picture.deviceIndependentSize().toSize()));
            resize(picMainSkin->size());
            // The window takes the outline of the logo.
            setMask(RegionFromPicture(picture));
        }
        picMainSkin->show();
        Timer1->setInterval(8000);
        m_opacity = 0;
        // Starts fully transparent, so the logo fades in from the first tick instead of showing
        // opaque before it.
        VbTextTransparent::SetWindowAlpha(this, 0);
        // The logo splash has no picture of its own: it is only centred.
        Module1::CenterForm(this);
    } else {
        Module1::SetFormPicture(this, picture);
        Module1::FitFormToPicture(this, true);
    }
}

void FormSplash::Timer2_Timer()
{
    m_opacity += m_falling ? -10 : 10;
    // The turn comes one tick after the limit: 250 + 10 = 260 is cut back to 250, and the next
    // tick gives 240. Zero works the same way, so the value stays within 0 to 250 and fits the
    // uint8_t cast.
    if (m_opacity > 250) {
        m_opacity = 250;
        m_falling = true;
    } else if (m_opacity < 0) {
        m_opacity = 0;
        m_falling = false;
    }
    VbTextTransparent::SetWindowAlpha(this, uint8_t(m_opacity));
}

void FormSplash::Timer1_Timer()
{
    closeSplash();
}

void FormSplash::closeSplash()
{
    // A click and a timeout can both arrive; the flag keeps the start screen from being opened
    // twice.
    if (m_closed)
        return;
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
    // Handled before QDialog sees it, since its own Escape handling rejects the dialog and would
    // bypass closeSplash.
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
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

namespace Module1 {

void ShowFormSplash(bool modal)
{
    auto* splash = new FormSplash;
    splash->setAttribute(Qt::WA_DeleteOnClose);
    if (modal) {
        // Waits for the splash's own end (its timer, a click, Escape), which may come while it is
        // being shown: QDialog::exec would then wait for ever on a hidden window.
        splash->setWindowModality(Qt::ApplicationModal);
        bool ended = false;
        QEventLoop wait;
        // Connected before show() so that an early end is noticed; quit() has no effect on a loop
        // that is not yet running, hence the flag.
        const QMetaObject::Connection end = QObject::connect(splash, &QDialog::finished, &wait, [&] {
            ended = true;
            wait.quit();
        });
        splash->show();
        if (!ended)
            wait.exec(QEventLoop::DialogExec);
        QObject::disconnect(end);
    } else {
        splash->show();
        splash->activateWindow();
    }
}

} // namespace Module1
