/*
 * Builds picture-skinned modal windows and routes their input to the subclass. A subclass's
 * constructor sets the background and adds buttons and boxes at fixed pixel positions; a click or
 * a spoken word then reaches its MyButtons_Click with the button's index. The voice words are kept
 * in the window, so that each activation can register them again. Dragging runs on a timer between
 * mouse press and release, and finish stops it before the dialog closes.
 */
#include "records/windows/LearnerDialog.h"

#include "content/MessageTexts.h"
#include "controls/Button.h"
#include "core/DestroyingQuestion.h"
#include "core/ProgramState.h"
#include "core/ResourcePictures.h"
#include "core/Services.h"
#include "core/VoiceCommandTarget.h"

#include <QCursor>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTimer>

namespace Records {

LearnerDialog::LearnerDialog(QWidget* parent, bool frameless) : QDialog(parent)
{
    // Qt::Dialog is given again because setWindowFlags replaces all flags; without it a window
    // with a parent would be embedded in that parent.
    if (frameless)
        setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setModal(true);
    TimerMove = new QTimer(this);
    TimerMove->setInterval(5);
    // The cursor's screen position less the pressed point gives the window's corner: pressed at
    // (40, 12) with the cursor at (540, 312), it moves to (500, 300). A press in column 0 moves
    // nothing.
    connect(TimerMove, &QTimer::timeout, this, [this] {
        if (m_press.x() > 0)
            move(QCursor::pos() - m_press);
    });
}

Button* LearnerDialog::addButton(int index, const QString& up, const QString& down, const QString& move,
                                 QPoint at, const QString& toolTip)
{
    const intptr_t dll = programState().ResourceDllHandle;
    auto* b = new Button(this);
    // All buttons share this name, which spoken actions are matched against; the index tells them
    // apart.
    b->setObjectName(QStringLiteral("MyButtons"));
    b->setIndex(index);
    b->setPicture(Module1::LoadPictureFromResDll(this, dll, up, true));
    b->setPictureDown(Module1::LoadPictureFromResDll(this, dll, down, true));
    if (!move.isEmpty())
        b->setPictureMove(Module1::LoadPictureFromResDll(this, dll, move, true));
    b->setToolTip(toolTip);
    b->move(at);
    b->show();
    connect(b, &Button::Click, this, [this, index] { MyButtons_Click(index); });
    MyButtons.append(b);
    return b;
}

void LearnerDialog::setBackground(const QString& bitmap)
{
    const QPixmap picture = Module1::LoadPictureFromResDll(this, programState().ResourceDllHandle, bitmap, false);
    Module1::SetFormPicture(this, picture);
    // A picture that failed to load has size 0 by 0, so the window keeps the size it had.
    if (!picture.isNull())
        resize(picture.size());
}

QLineEdit* LearnerDialog::addTextBox(const QString& name, QPoint at, int width, int pointSize, bool password)
{
    auto* box = new QLineEdit(this);
    box->setObjectName(name);
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(pointSize);
    f.setBold(true);
    box->setFont(f);
    box->setFrame(false);
    box->setStyleSheet(QStringLiteral("QLineEdit { background: rgb(235, 244, 184); color: black; }"));
    if (password)
        box->setEchoMode(QLineEdit::Password);
    box->setMaxLength(25);
    box->move(at);
    // The height follows from the font, so this comes after the font is set.
    box->resize(width, box->sizeHint().height());
    return box;
}

bool LearnerDialog::event(QEvent* event)
{
    // The id stays -1 until the subclass first registers its words, so an earlier activation
    // registers nothing.
    if (event->type() == QEvent::WindowActivate && m_voiceWindowId >= 0)
        registerVoiceCommands(m_voiceWords, m_voiceWindowId);
    return QDialog::event(event);
}

void LearnerDialog::registerVoiceCommands(const QString& words, int windowId)
{
    // Kept before the check below, so that words refused while voice is off are registered at a
    // later activation once it is on.
    m_voiceWords = words;
    m_voiceWindowId = windowId;
    const ProgramState& s = programState();
    if (!s.VoiceCommandAvailable || !s.VoiceCommandOn)
        return;
    // A spoken word presses the window's button as a click would.
    VoiceCommands::installTarget(windowId, this, {[this](const VoiceCommands::Action& a) {
                                                      if (a.act == VoiceCommands::Act::Click && a.control == u"MyButtons")
                                                          MyButtons_Click(a.index);
                                                  },
                                                  {}});
    Services::hooks().setVoiceCommand(words, windowId, true);
}

void LearnerDialog::say(const QString& text)
{
    Services::hooks().showMessageForm(text, 1, false, 0, QString());
}

QString LearnerDialog::numberedMessage(int n, const QString& ownText)
{
    // The sum is narrowed to 16 bits, so it must not pass 32767; offset 100 and n 3 ask for text
    // 103.
    const QString text = Module1::GetMessageText(int16_t(programState().RadarivaOffset + n));
    return text.isEmpty() ? ownText : text;
}

void LearnerDialog::finish(int result)
{
    TimerMove->stop();
    done(result);
}

void LearnerDialog::keyPressEvent(QKeyEvent* event)
{
    // F4 closes without going through MyButtons_Click, so what a subclass says on its close button
    // is not said here.
    if (event->key() == Qt::Key_F4) {
        finish(QDialog::Rejected);
        return;
    }
    QDialog::keyPressEvent(event);
}

void LearnerDialog::mousePressEvent(QMouseEvent* event)
{
    m_press = event->position().toPoint();
    TimerMove->start();
    QDialog::mousePressEvent(event);
}

void LearnerDialog::mouseReleaseEvent(QMouseEvent* event)
{
    TimerMove->stop();
    QDialog::mouseReleaseEvent(event);
}

void LearnerDialog::dressNewAccountWindow(const QString& nameBox, QLineEdit*& name, QLineEdit*& pass1,
                                          QLineEdit*& pass2)
{
    setWindowTitle(QStringLiteral("New Account"));
    setBackground(QStringLiteral("MainForm_CreateUser_Background"));
    // The caller's own pointers are filled through the references, and the order of creation is
    // also the Tab order.
    name = addTextBox(nameBox, {130, 40}, 170, 10, false);
    pass1 = addTextBox(QStringLiteral("TextPass1"), {130, 82}, 170, 10, true);
    pass2 = addTextBox(QStringLiteral("TextPass2"), {130, 115}, 170, 10, true);
    addButton(0, QStringLiteral("MainForm_RegUser_ok_Up"), QStringLiteral("MainForm_RegUser_ok_Down"),
              QStringLiteral("MainForm_RegUser_ok_Move"), {195, 149});
    addButton(1, QStringLiteral("MainForm_RegUser_cancel_Up"), QStringLiteral("MainForm_RegUser_cancel_Down"),
              QStringLiteral("MainForm_RegUser_cancel_Move"), {195, 279});
    if (programState().EditionNumber == 23)
        addButton(2, QStringLiteral("register_exit_Up"), QStringLiteral("register_exit_Down"), QString(), {0, 327});
    else
        addButton(2, QStringLiteral("MainForm_Header_exit_up"), QStringLiteral("MainForm_Header_exit_Down"),
                  QStringLiteral("MainForm_Header_exit_Move"), {0, 327});
    Module1::FitFormToPicture(this, false);
}

bool AskSetAside(const QString& text)
{
    // On false FormUserAddAccount returns with the account file untouched.
    return Services::askBeforeDestroying(text) == 1;
}

} // namespace Records
