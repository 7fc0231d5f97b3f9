/*
 * Shows one tall picture through a smaller viewport and scrolls it vertically.
 * SetPicturesToControls loads the whole picture into the hidden PictureTemp and sets the scroll
 * range from its height. The scroll bar's value is the one shared position: wheel and drag only
 * change that value, and BitbltPicture redraws the visible part from it. Mouse events of the
 * viewport arrive through eventFilter, which passes them to the PictureMain handlers. As in the
 * credits window, m_unloaded makes the release of the form's pictures happen once, whichever way
 * the window closes.
 */
#include "shell/FormHelp.h"
#include "shell/SkinPictures.h"
#include "shell/WindowEvents_p.h"

#include "content/JoinedArchive.h"
#include "content/PathManager.h"
#include "controls/Button.h"
#include "controls/MouseWheel.h"
#include "controls/PictureScrollBar.h"
#include "core/ErrorReport.h"
#include "core/ProgramState.h"
#include "core/ResourcePictures.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

namespace Shell {

// Three touchpad steps of 40 return 0, 0 and -50 and leave rest at 0. A single delta of -300 gives
// -2 notches, returns 100 and leaves rest at -60.
int wheelScroll(int& rest, int delta)
{
    // Without this, a remainder of 80 would swallow the first 80 units of a turn the other way.
    if ((rest > 0 && delta < 0) || (rest < 0 && delta > 0))
        rest = 0;
    rest += delta;
    // Integer division rounds toward zero, so both directions need a full 120 before they scroll.
    const int notches = rest / 120;
    rest -= notches * 120;
    return -50 * notches;
}

// A picture 1000 high in a viewport of 546 gives 454; a picture shorter than the viewport gives 0,
// so there is nothing to scroll.
int helpScrollMax(int pictureHeight, int viewportHeight)
{
    return std::max(0, pictureHeight - viewportHeight);
}

// HelpPictureName must be set before this call, because Form_Load reads it. The call returns when
// the window has closed.
void ShowFormHelp(QWidget* owner)
{
    FormHelp help(owner);
    help.Form_Load();
    help.exec();
}

} // namespace Shell

FormHelp::FormHelp(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("FormHelp"));
    setModal(true);
    resize(800, 600);

    PictureMain = new Shell::PictureBox(this);
    PictureMain->setObjectName(QStringLiteral("PictureMain"));
    PictureMain->setGeometry(20, 34, 736, 546);
    PictureMain->setCursor(Qt::OpenHandCursor);
    PictureMain->setMouseTracking(true);
    // Sends the viewport's mouse events to eventFilter, where dragging is handled.
    PictureMain->installEventFilter(this);

    PictureTemp = new QLabel(this);
    PictureTemp->setObjectName(QStringLiteral("PictureTemp"));
    PictureTemp->hide();

    VScroll1 = new NewVScrollBar(this);
    VScroll1->setObjectName(QStringLiteral("VScroll1"));
    VScroll1->setGeometry(762, 34, 25, 546);
    connect(VScroll1, &PictureScrollBar::Change, this, &FormHelp::VScroll1_Change);

    MouseWheel1 = new MouseWheel(this);
    MouseWheel1->setObjectName(QStringLiteral("MouseWheel1"));
    MouseWheel1->hide();
    connect(MouseWheel1, &MouseWheel::MouseWheelEvent, this, &FormHelp::MouseWheel1_MouseWheel);

    MyButton = new Button(this);
    MyButton->setObjectName(QStringLiteral("MyButton"));
    connect(MyButton, &Button::Click, this, &FormHelp::MyButton_Click);

    PictureRes = new QLabel(this);
    PictureRes->setObjectName(QStringLiteral("PictureRes"));
    PictureRes->hide();
    PictureTempSmall = new QLabel(this);
    PictureTempSmall->setObjectName(QStringLiteral("PictureTempSmall"));
    PictureTempSmall->hide();
}

// Releases the pictures of a window that was loaded but not closed; after a normal close this does
// nothing.
FormHelp::~FormHelp()
{
    unload();
}

void FormHelp::Form_Load()
{
    SetPicturesToControls();
    // Comes after SetPicturesToControls, which sets the form picture that the window is fitted to.
    Module1::FitFormToPicture(this, true);
}

void FormHelp::Myloadpicture(QPixmap& Target, const QString& PictureName)
{
    // An empty name gives a null picture without asking the skin library.
    Target = PictureName.isEmpty() ? QPixmap() : Shell::skinPicture(this, PictureName);
}

void FormHelp::SetPicturesToControls()
{
    ProgramState& s = programState();
    QPixmap p;
    Myloadpicture(p, QStringLiteral("Help_BackGround"));
    Module1::SetFormPicture(this, p);
    if (!p.isNull())
        resize(p.size());

    QPixmap help;
    Myloadpicture(help, s.HelpPictureName);
    PictureTemp->setPixmap(help);
    PictureTemp->resize(help.isNull() ? QSize(0, 0) : help.size());
    // The name serves for one opening only. A second call of this method would find it empty and
    // show a blank viewport, so it has to be set again for each window.
    s.HelpPictureName.clear();

    VScroll1->setMin(0);
    // A null picture has height 0, which makes the maximum 0.
    VScroll1->setMax(Shell::helpScrollMax(help.height(), PictureMain->height()));

    Myloadpicture(p, QStringLiteral("Help_Exit_Up"));
    MyButton->setPicture(p);
    Myloadpicture(p, QStringLiteral("Help_Exit_Down"));
    MyButton->setPictureDown(p);
    MyButton->move(773, 0);
    MyButton->setToolTip(Module1::LoadResString(s.RadarivaOffset + 107));
    MyButton->show();

    VScroll1->setNavigationButtonFlag(true);
    Myloadpicture(p, QStringLiteral("Help_Scroll_background"));
    VScroll1->setPicture(p);
    Myloadpicture(p, QStringLiteral("Help_scroll_Prev_Down"));
    VScroll1->setNextDownPic(p);
    Myloadpicture(p, QStringLiteral("Help_scroll_prev_Up"));
    VScroll1->setNextUpPic(p);
    Myloadpicture(p, QStringLiteral("Help_scroll_Next_Down"));
    VScroll1->setPrevDownPic(p);
    Myloadpicture(p, QStringLiteral("Help_scroll_Next_Up"));
    VScroll1->setPrevUpPic(p);
    Myloadpicture(p, QStringLiteral("Help_scroll_thumb"));
    VScroll1->setThumbPic(p);
    VScroll1->resize(VScroll1->width(), PictureMain->height());
    VScroll1->show();
    // Init follows once the range, the pictures and the size of the bar are set, and the first
    // drawing comes after it because it reads the bar's value.
    VScroll1->Init();
    BitbltPicture();
}

QPixmap FormHelp::helpPicture() const
{
    return PictureTemp->pixmap();
}

// Builds a new image of the viewport's size and hands it to PictureMain. At scroll value 200, row
// 200 of the picture lands on the top row of the view. The white fill shows wherever the picture
// does not reach, or everywhere when there is none.
void FormHelp::BitbltPicture()
{
    QImage view(PictureMain->size(), QImage::Format_RGB32);
    view.fill(Qt::white);
    const QPixmap help = PictureTemp->pixmap();
    if (!help.isNull()) {
        QPainter p(&view);
        // The whole picture from the scroll value down; the viewport clips it.
        p.drawPixmap(0, 0, help, 0, VScroll1->Value(), help.width(), help.height());
    }
    PictureMain->image = view;
    PictureMain->update();
}

void FormHelp::PictureMain_Paint()
{
    BitbltPicture();
}

void FormHelp::VScroll1_Change()
{
    BitbltPicture();
}

void FormHelp::MouseWheel1_MouseWheel(int)
{
    // By the raw delta, so that a turn of several notches, and the small steps of a touchpad,
    // scroll their way and their length.
    const int change = Shell::wheelScroll(m_wheelRest, MouseWheel1->lastDelta());
    // Steps short of a notch change nothing yet; m_wheelRest carries them over to the next wheel
    // event.
    if (change != 0)
        VScroll1->setValue(VScroll1->Value() + change);
}

void FormHelp::PictureMain_MouseDown(int Button, int, float X, float Y)
{
    if (Button != 1)
        return;
    // The drag starts from the pressed point, so the first move scrolls only by the distance
    // covered since then.
    m_dragging = true;
    m_lastX = int(X);
    m_lastY = int(Y);
}

void FormHelp::PictureMain_MouseMove(int, int, float X, float Y)
{
    const int x = std::clamp(int(X), 0, std::max(0, PictureTemp->pixmap().width()));
    // While a button is held, Qt keeps sending moves from outside the box. Clamping makes y 600
    // count as 546, so the picture stops following once the pointer has left the viewport.
    const int y = std::clamp(int(Y), 0, PictureMain->height());
    if (m_dragging) {
        // The picture follows the pointer: a move up from y 300 to 280 adds 20 to the value, which
        // shows lower rows. m_lastY is renewed at each move, so every step counts from the one
        // before.
        VScroll1->setValue(VScroll1->Value() + (m_lastY - y));
        BitbltPicture();
    }
    m_lastX = x;
    m_lastY = y;
}

void FormHelp::PictureMain_MouseUp(int, int, float, float)
{
    // The release of any button ends the drag, not just that of the left one.
    m_dragging = false;
}

void FormHelp::MyButton_Click()
{
    unload();
}

void FormHelp::Form_KeyDown(int KeyCode, int)
{
    if (KeyCode == 115)
        unload();
}

void FormHelp::Form_Paint()
{
    Module1::DrawFormTitle(this, Module1::LoadResString(programState().RadarivaOffset + 108));
}

void FormHelp::Form_Unload()
{
    Module1::ReleaseFormPictures(this);
}

// Only fills in the request; the extractor does the work and its result is returned as it is. The
// index and data names first go through PathManager, while OutputFile is used as given.
QString FormHelp::LoadData1(const QString& PictureName, const QString& OutputFile, const QString& IndexFileName,
                            const QString& DataFileName)
{
    Archive::ExtractRequest r;
    r.name = PictureName;
    r.target = OutputFile;
    r.indexPath = Module1::PathManager(IndexFileName, false, 0);
    r.dataPath = Module1::PathManager(DataFileName, false, 0);
    r.form = Archive::RecordForm::Short;
    r.complemented = false;
    r.retryFirst12 = true;
    return Archive::extract(r);
}

void FormHelp::OpenLock(const QString& Letter)
{
    // Iterates by reference, because the row in the shared program state itself must change. The
    // unlocking therefore outlasts this window. An unknown letter changes nothing.
    for (LessonPartRecord& r : programState().LessonParts) {
        if (r.Letter.compare(Letter, Qt::CaseInsensitive) == 0) {
            r.Locked = 0;
            return;
        }
    }
}

QString FormHelp::GetCaption(const QString& Letter)
{
    // Like OpenLock, takes the first matching row, so a later row with the same letter is not
    // seen.
    for (const LessonPartRecord& r : programState().LessonParts)
        if (r.Letter.compare(Letter, Qt::CaseInsensitive) == 0)
            return r.Caption;
    return QString();
}

// Closes the window for the exit button, the key and the destructor. The flag is set first so that
// a repeated call returns at once, and the qualified QDialog::done passes by the override below.
void FormHelp::unload()
{
    if (m_unloaded)
        return;
    m_unloaded = true;
    Form_Unload();
    QDialog::done(0);
}

// Reached when Qt closes the dialog itself, for instance on a close event. It releases the
// pictures unless unload already has, then passes on the result code.
void FormHelp::done(int r)
{
    if (!m_unloaded) {
        m_unloaded = true;
        Form_Unload();
    }
    QDialog::done(r);
}

void FormHelp::keyPressEvent(QKeyEvent* e)
{
    // Keys go to our handler only; Esc does not close this window.
    Form_KeyDown(Shell::keyCodeOf(e->key()), Shell::shiftOf(e->modifiers()));
}

void FormHelp::paintEvent(QPaintEvent* e)
{
    QDialog::paintEvent(e);
    Form_Paint();
}

bool FormHelp::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == PictureMain) {
        switch (e->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseMove:
        case QEvent::MouseButtonRelease: {
            auto* me = static_cast<QMouseEvent*>(e);
            const int button = Shell::buttonOf(me->button());
            const int shift = Shell::shiftOf(me->modifiers());
            const float x = float(me->position().x());
            const float y = float(me->position().y());
            // A move event reports no button of its own, so the held buttons are used instead,
            // reduced to the left one.
            if (e->type() == QEvent::MouseButtonPress)
                PictureMain_MouseDown(button, shift, x, y);
            else if (e->type() == QEvent::MouseMove)
                PictureMain_MouseMove(Shell::buttonOf(Qt::MouseButton(int(me->buttons() & Qt::LeftButton))), shift, x, y);
            else
                PictureMain_MouseUp(button, shift, x, y);
            // These three events end here and reach neither the box nor the dialog; all others
            // take the normal path below.
            return true;
        }
        default:
            break;
        }
    }
    return QDialog::eventFilter(watched, e);
}
