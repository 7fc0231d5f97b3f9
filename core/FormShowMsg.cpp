/*
 * Provides two frameless windows that stay on top, one painting a picture and one holding text
 * that the user cannot alter. Callers go through the static Load, which makes or reuses the single
 * instance; later the viewer closes itself or Unload removes it. Either way the widget is deleted,
 * its destructor clears the open flag in the program state and the QPointer becomes null, so a
 * later Load makes a new one. On activation each viewer registers spoken close phrases under its
 * own window number.
 */
#include "core/FormShowMsg.h"

#include "core/ProgramState.h"
#include "core/ResourcePictures.h"
#include "core/Services.h"
#include "core/VoiceCommandTarget.h"

#include <QKeyEvent>
#include <QPainter>
#include <QTextEdit>
#include <QTimer>

namespace {

const QString kClosePhrases = QStringLiteral("Close Window/Exit Window/Exit Page/Exit/Close");

// Beside the page, above it, never taking the focus from it; a thin fixed frame and no caption.
constexpr Qt::WindowFlags kViewerFlags = Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint;

// Does nothing unless voice commands are available, switched on and have a hook. The target is
// installed before the phrases are handed over, so that a recognised phrase finds its window.
void registerClosePhrases(QWidget* window, int windowNumber)
{
    const ProgramState& s = programState();
    if (!(s.VoiceCommandAvailable && s.VoiceCommandOn && Services::hooks().setVoiceCommand))
        return;
    VoiceCommands::installTarget(windowNumber, window, {[window](const VoiceCommands::Action& a) {
                                                            if (a.act == VoiceCommands::Act::Unload)
                                                                window->close();
                                                        },
                                                        {}});
    Services::hooks().setVoiceCommand(kClosePhrases, windowNumber, true);
}

void drawFrame(QWidget* w)
{
    // A one-pixel outline reaches one pixel past the rectangle's width and height, hence the -1: a
    // widget of 100 by 50 gets its last lines at x 99 and y 49.
    QPainter p(w);
    p.setPen(QColor(64, 64, 64));
    p.drawRect(w->rect().adjusted(0, 0, -1, -1));
}

} // namespace

// --- picture viewer ---

QPointer<FormShowMsg> FormShowMsg::s_instance;

FormShowMsg::FormShowMsg(QWidget* parent) : QWidget(parent, kViewerFlags)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setObjectName(QStringLiteral("FormShowMsg"));
    programState().MessagePictureOpen = true;
}

FormShowMsg::~FormShowMsg()
{
    programState().MessagePictureOpen = false;
}

FormShowMsg* FormShowMsg::Load()
{
    if (!s_instance)
        s_instance = new FormShowMsg();
    return s_instance;
}

FormShowMsg* FormShowMsg::Instance()
{
    return s_instance;
}

// Deletes at once, without a close event; with no viewer open it does nothing.
void FormShowMsg::Unload()
{
    if (s_instance)
        delete s_instance.data();
}

// The size is in device-independent pixels: 800 by 600 at ratio 2 gives a window of 400 by 300. A
// null picture leaves the size as it was, and paintEvent then fills the window with its background
// colour.
void FormShowMsg::setMessagePicture(const QPixmap& picture)
{
    Module1::SetFormPicture(this, picture);
    if (!picture.isNull())
        setFixedSize(picture.deviceIndependentSize().toSize());
    update();
}

bool FormShowMsg::LoadMessagePicture(const QString& bitmapName)
{
    const QPixmap picture =
        Module1::LoadPictureFromResDll(this, programState().ResourceDllHandle, bitmapName, false);
    // Set even when loading failed, so that an earlier picture does not stay on view.
    setMessagePicture(picture);
    return !picture.isNull();
}

void FormShowMsg::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QPixmap picture = Module1::FormPicture(this);
    if (picture.isNull())
        p.fillRect(rect(), palette().window());
    else
        p.drawPixmap(0, 0, picture);
    // This painter must end before drawFrame opens its own, as a widget takes only one active
    // painter at a time.
    p.end();
    drawFrame(this);
}

void FormShowMsg::mousePressEvent(QMouseEvent*)
{
    close();
}

void FormShowMsg::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape)
        close();
}

bool FormShowMsg::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate)
        registerClosePhrases(this, 19);
    return QWidget::event(event);
}

// --- text viewer ---

QPointer<FormShowMsgText> FormShowMsgText::s_instance;

FormShowMsgText::FormShowMsgText(QWidget* parent) : QWidget(parent, kViewerFlags)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setObjectName(QStringLiteral("FormShowMsgText"));

    TextBox = new QTextEdit(this);
    TextBox->setObjectName(QStringLiteral("TextBox"));
    TextBox->setReadOnly(true);
    TextBox->setAcceptRichText(false);
    TextBox->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    TextBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    TextBox->setCursorWidth(0); // no caret
    TextBox->setContextMenuPolicy(Qt::NoContextMenu);
    TextBox->setGeometry(0, 0, 429, 430); // 6435 x 6450 twips
    // Key events go to the text box and mouse events to its viewport, so both need the filter.
    TextBox->installEventFilter(this);
    TextBox->viewport()->installEventFilter(this);
    connect(TextBox, &QTextEdit::textChanged, this, &FormShowMsgText::TextBox_Change);

    Timer1 = new QTimer(this);
    Timer1->setInterval(500);
    connect(Timer1, &QTimer::timeout, this, &FormShowMsgText::Timer1_Timer);
    Timer1->start();
}

// The text box is a child that the base destructor deletes later; removing the filters here keeps
// its last events away from a half-destroyed viewer.
FormShowMsgText::~FormShowMsgText()
{
    TextBox->removeEventFilter(this);
    TextBox->viewport()->removeEventFilter(this);
    programState().MessageTextOpen = false;
}

FormShowMsgText* FormShowMsgText::Load(const QString& text)
{
    if (!s_instance)
        s_instance = new FormShowMsgText();
    s_instance->showText(text);
    return s_instance;
}

FormShowMsgText* FormShowMsgText::Instance()
{
    return s_instance;
}

void FormShowMsgText::Unload()
{
    if (s_instance)
        delete s_instance.data();
}

// Stores the trimmed text first, because TextBox_Change compares the box with it. Edition 22 gets
// its own font and a right-to-left layout. The window is fixed to the box's size, so the box fills
// it.
void FormShowMsgText::showText(const QString& text)
{
    ProgramState& s = programState();
    s.MessageViewerText = text.trimmed();
    QFont font;
    if (s.EditionNumber == 22) {
        font = QFont(QStringLiteral("B Zar"), 16);
        TextBox->setLayoutDirection(Qt::RightToLeft);
    } else {
        font = QFont(QStringLiteral("Arial"), 12, QFont::Bold);
        TextBox->setLayoutDirection(Qt::LeftToRight);
    }
    TextBox->setFont(font);
    {
        const QSignalBlocker quiet(TextBox);
        TextBox->setPlainText(s.MessageViewerText);
    }
    TextBox->document()->setDefaultTextOption(
        QTextOption(s.EditionNumber == 22 ? Qt::AlignRight : Qt::AlignLeft));
    TextBox->move(0, 0);
    setFixedSize(TextBox->size());
    s.MessageTextOpen = true;
}

void FormShowMsgText::TextBox_Change()
{
    if (TextBox->toPlainText() == programState().MessageViewerText)
        return;
    // setPlainText emits textChanged, which would call this slot again from within itself.
    const QSignalBlocker quiet(TextBox);
    TextBox->setPlainText(programState().MessageViewerText);
}

void FormShowMsgText::Timer1_Timer()
{
    QTextCursor c = TextBox->textCursor();
    if (c.hasSelection()) {
        c.clearSelection();
        // textCursor() returns a copy, so the cleared selection counts only once the cursor is set
        // back.
        TextBox->setTextCursor(c);
    }
}

void FormShowMsgText::mousePressEvent(QMouseEvent*)
{
    close();
}

void FormShowMsgText::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape)
        close();
}

bool FormShowMsgText::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == TextBox || watched == TextBox->viewport()) {
        switch (event->type()) {
        case QEvent::KeyPress:
            if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
                close();
            // Keys for scrolling and copying are stopped too. After close() the object still
            // exists here, since delete-on-close only schedules the deletion.
            return true; // every other key is swallowed
        case QEvent::MouseButtonDblClick:
            close();
            return true;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

bool FormShowMsgText::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate)
        registerClosePhrases(this, 20);
    return QWidget::event(event);
}
