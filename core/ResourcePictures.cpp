/*
 * Loads bitmaps and strings from resource libraries and lays out windows around them, at 0.7 of
 * their size in small-screen mode. A window's picture is kept as a property besides being its
 * background brush, so that sizing and release can read it back. Shrinking has two steps joined by
 * the shared ControlRatios list: the ratios are stored at full size, then the window is shrunk and
 * they are applied by position. The list describes one window at a time, so both steps must run on
 * the same window before another one is stored.
 */
#include "core/ResourcePictures.h"

#include "core/ErrorReport.h"
#include "core/ProgramState.h"
#include "core/VbRuntime.h"
#include "platform/PeResources.h"

#include <QGuiApplication>
#include <QLabel>
#include <QMetaMethod>
#include <QPainter>
#include <QScreen>
#include <QVariant>
#include <QWidget>

#include <cmath>

namespace Module1 {
namespace {

constexpr double SmallScale = 0.7;
const char* const PictureProperty = "quendaFormPicture";

QRect screenRect(const QWidget* window)
{
    QScreen* screen = window && window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->geometry() : QRect(0, 0, 1024, 768);
}

QList<QWidget*> controlsOf(QWidget* window)
{
    // Ratios are paired with controls by their place in this list. Adding, removing, raising or
    // lowering a child between storing and scaling would give controls the wrong ratios.
    return window->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
}

} // namespace

QPixmap LoadPictureFromResDll(QWidget* window, intptr_t module, const QString& bitmapName, bool allowSmall)
{
    const auto library = Platform::resourceLibrary(module);
    QImage bitmap = library ? library->bitmap(bitmapName) : QImage();
    if (bitmap.isNull()) {
        ReportError(QStringLiteral("Low memory"));
        return QPixmap();
    }
    if (!programState().SmallScreenMode)
        return QPixmap::fromImage(std::move(bitmap)); // taken over, not copied

    const int w = bitmap.width();
    const int h = bitmap.height();
    // A 100 by 50 bitmap gives a 70 by 35 picture with allowSmall. Without it the canvas stays 100
    // by 50, the bitmap is drawn into the top left 70 by 35, and the rest shows the window's
    // background colour.
    const QSize box = allowSmall ? QSize(Vb::CLng(w * SmallScale), Vb::CLng(h * SmallScale)) : QSize(w, h);
    QImage canvas(box, QImage::Format_RGB32);
    canvas.fill(window ? window->palette().color(QPalette::Window) : QColor(Qt::black));
    {
        QPainter p(&canvas);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(QRect(0, 0, Vb::CLng(w * SmallScale), Vb::CLng(h * SmallScale)), bitmap);
    }
    return QPixmap::fromImage(canvas);
}

QSize ResourcePictureSize(intptr_t module, const QString& bitmapName)
{
    const auto library = Platform::resourceLibrary(module);
    return library ? library->bitmapSize(bitmapName) : QSize();
}

QString LoadResString(int number, intptr_t module)
{
    // Module 0 stands for the running edition's library.
    const auto library = Platform::resourceLibrary(module ? module : programState().ResourceDllHandle);
    if (!library || number < 0)
        return QString();
    return library->string(uint32_t(number));
}

void SetFormPicture(QWidget* window, const QPixmap& picture)
{
    if (!window)
        return;
    window->setProperty(PictureProperty, QVariant::fromValue(picture));
    QPalette pal = window->palette();
    // A plain colour brush has to replace the picture brush, or the old picture would still be
    // painted.
    if (picture.isNull())
        pal.setBrush(QPalette::Window, pal.color(QPalette::Window));
    else
        pal.setBrush(QPalette::Window, QBrush(picture));
    window->setPalette(pal);
    window->setAutoFillBackground(true);
}

QPixmap FormPicture(const QWidget* window)
{
    return window ? window->property(PictureProperty).value<QPixmap>() : QPixmap();
}

void CenterForm(QWidget* window)
{
    if (!window)
        return;
    const QRect screen = screenRect(window);
    // A top-level window is placed by its frame, so the frame counts in its size; a child widget
    // has none. On a screen 1024 wide starting at 0, an outer width of 800 gives x = 112.
    const QSize outer = window->isWindow() ? window->frameGeometry().size() : window->size();
    window->move(screen.left() + (screen.width() - outer.width()) / 2,
                 screen.top() + (screen.height() - outer.height()) / 2);
}

void FitFormToPicture(QWidget* window, bool shrink)
{
    if (!window)
        return;
    const QPixmap picture = FormPicture(window);
    if (picture.isNull()) {
        CenterForm(window);
        return;
    }
    window->resize(picture.size());
    CenterForm(window);
    if (programState().SmallScreenMode && shrink) {
        // The ratios must be taken while the window still has its full size. ScaleFormControls
        // then centres it again, since shrinking moves its middle.
        StoreControlRatios(window);
        ScaleFormControls(window);
    }
}

void LayoutFullScreenForm(QWidget* window)
{
    if (!window)
        return;
    auto* background = window->findChild<QLabel*>(QStringLiteral("PictureBackground"));
    QSize backgroundSize;
    if (background) {
        const QPixmap pic = background->pixmap();
        // The label takes its picture's size first, because the offsets below are worked out from
        // it.
        if (!pic.isNull())
            background->resize(pic.size());
        backgroundSize = background->size();
    } else {
        ReportError(QStringLiteral("Control 'PictureBackground' not found"));
    }
    const QRect screen = screenRect(window);
    const int W = screen.width();
    const int H = screen.height();
    window->setGeometry(screen.left(), screen.top(), W, H);
    // On a screen 1920 wide, a background 800 wide moves every control right by 560. The offset is
    // negative when the background is larger than the screen.
    const int dx = (W - backgroundSize.width()) / 2;
    const int dy = (H - backgroundSize.height()) / 2;
    for (QWidget* control : controlsOf(window))
        control->move(control->x() + dx, control->y() + dy);
    window->setWindowState(window->windowState() | Qt::WindowMaximized);
    if (background) {
        const QSize inner = window->size();
        // The background is placed afresh from the inner size the window has now, which may differ
        // from the screen's; the other controls keep the offset from above.
        background->move((inner.width() - backgroundSize.width()) / 2,
                         (inner.height() - backgroundSize.height()) / 2);
    }
    QPalette pal = window->palette();
    pal.setColor(QPalette::Window, Qt::black);
    window->setPalette(pal);
    window->setAutoFillBackground(true);
    if (programState().SmallScreenMode)
        StoreControlRatios(window);
}

void StoreControlRatios(QWidget* window)
{
    QList<ControlRatio>& ratios = programState().ControlRatios;
    ratios.clear();
    if (!window)
        return;
    const double sw = window->width();
    const double sh = window->height();
    for (QWidget* control : controlsOf(window)) {
        ControlRatio r;
        // A window without width or height still gets an entry of zeros for each control, so that
        // positions in the list keep matching.
        if (sw > 0 && sh > 0) {
            r.HeightRatio = float(control->height() / sh);
            r.WidthRatio = float(control->width() / sw);
            r.TopRatio = float(control->y() / sh);
            r.LeftRatio = float(control->x() / sw);
        }
        ratios.append(r);
    }
}

void ScaleFormControls(QWidget* window)
{
    if (!window || !programState().SmallScreenMode)
        return;
    // The window shrinks first and the ratios are applied to its new size. A control 100 wide in a
    // window 400 wide has ratio 0.25; the window becomes 280 and the control 70.
    window->resize(Vb::CLng(window->width() * SmallScale), Vb::CLng(window->height() * SmallScale));
    const double sw = window->width();
    const double sh = window->height();
    const QList<ControlRatio>& ratios = programState().ControlRatios;
    const QList<QWidget*> controls = controlsOf(window);
    for (qsizetype i = 0; i < controls.size(); ++i) {
        QWidget* control = controls[i];
        // The skipped control still uses up its index, so those after it keep their own ratios.
        if (control->objectName().toUpper() == u"PICTURERES")
            continue;
        QFont f = control->font();
        // Qt reports -1 for a font sized in pixels, and such a font is left alone. Point sizes are
        // rounded down: 9 gives 6.3, then 6.
        if (f.pointSizeF() > 0) {
            f.setPointSizeF(std::floor(SmallScale * f.pointSizeF()));
            control->setFont(f);
        }
        // A control beyond the end of the stored list keeps its geometry, though its font has
        // already been reduced.
        if (i >= ratios.size())
            continue;
        const ControlRatio& r = ratios[i];
        control->setGeometry(Vb::CLng(r.LeftRatio * sw), Vb::CLng(r.TopRatio * sh), Vb::CLng(r.WidthRatio * sw),
                             Vb::CLng(r.HeightRatio * sh));
    }
    CenterForm(window);
}

void ShrinkSubtitlePicture(QWidget* pictureBox)
{
    if (!pictureBox || !programState().SmallScreenMode)
        return;
    // Works from the current values, so each further call shrinks the box again. The font size is
    // not rounded down here: 9 points become 6.3.
    QFont f = pictureBox->font();
    if (f.pointSizeF() > 0) {
        f.setPointSizeF(SmallScale * f.pointSizeF());
        pictureBox->setFont(f);
    }
    const QRect g = pictureBox->geometry();
    pictureBox->setGeometry(Vb::CLng(g.x() * SmallScale), Vb::CLng(g.y() * SmallScale), Vb::CLng(g.width() * SmallScale),
                            Vb::CLng(g.height() * SmallScale));
}

void ReleaseFormPictures(QWidget* window)
{
    if (!window)
        return;
    window->hide();
    // The check keeps a window that had no picture from having its palette and background filling
    // changed.
    if (!FormPicture(window).isNull())
        SetFormPicture(window, QPixmap());
    for (QWidget* control : controlsOf(window)) {
        // A QLabel is handled here even if it also offers ReleasePictures(), which is then not
        // called.
        if (auto* box = qobject_cast<QLabel*>(control)) {
            if (!box->pixmap().isNull()) {
                box->hide();
                box->setPixmap(QPixmap());
            }
        } else if (control->metaObject()->indexOfMethod("ReleasePictures()") >= 0) {
            // The skinned controls (picture buttons, picture scroll bars, ...) release their own.
            QMetaObject::invokeMethod(control, "ReleasePictures");
            // Control-array elements created at run time go; the designed element 0 stays for the
            // next load.
            if (control->property("Index").toInt() > 0)
                control->deleteLater();
        }
    }
}

void ShowFormTopmost(QWidget* window, bool show)
{
    // With show false nothing happens; a visible window is not hidden.
    if (!window || !show)
        return;
    // Changing a window flag makes Qt hide the window and may lose its place, so the geometry is
    // saved first and put back before show(). The no-activation attribute must also be set before
    // the window is shown.
    const QRect geometry = window->geometry();
    window->setAttribute(Qt::WA_ShowWithoutActivating, true);
    window->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    window->setGeometry(geometry);
    window->show();
}

void DrawFormTitle(QWidget*, const QString&) {}

} // namespace Module1
