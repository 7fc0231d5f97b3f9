#include "core/windows/MessageForm.h"
#include "core/VoiceCommandTarget.h"

#include "controls/Button.h"
#include "core/Options.h"
#include "core/ProgramState.h"
#include "core/ResourcePictures.h"
#include "core/DestroyingQuestion.h"
#include "core/Services.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCursor>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

#include <algorithm>
#include <cmath>

namespace {

// Design layout of the box, in pixels.
constexpr QSize DesignSize(392, 151);
constexpr QRect Label1Rect(32, 28, 335, 81);
constexpr QPoint CheckShowNextTimePos(5, 108);
constexpr QPoint LabelShowNextTimePos(23, 110);
constexpr QPoint OkPos(128, 110);
constexpr QPoint CancelPos(227, 110);
constexpr QPoint CorvaneOkPos(131, 100);
constexpr QPoint CorvaneSecondPos(274, 100);
constexpr int CorvaneLabelShift = 53;
constexpr int CorvaneLabelDrop = 17;
constexpr int OutOfSight = 10000;
constexpr int LabelGap = 3;
// The text's last line stands as far above the buttons' row as its first stands below the title
// band of the box's picture (the label's top, 28, less the band's 18).
constexpr int TextAboveButtons = 10;
constexpr int DragInterval = 5;
constexpr int MessageBoxWindowNumber = 14;

bool hasCancel(int16_t set)
{
    return set == -3355 || set == -3356;
}

} // namespace

namespace {

// Grows the box downwards when its text needs more room than the design gives it above the buttons'
// row: the row moves down and the picture is stretched within the text's band.
void growToText(FormMessage* box)
{
    QLabel* Label1 = box->Label1;
    // The room for the text: the label's design height, down to a margin above the first control
    // below its top (the buttons' row; in the Corvane skin the row comes up into the label).
    const int top = Label1->y();
    int limit = Label1->geometry().bottom() + 1;
    QList<QWidget*> below;
    for (QWidget* w : box->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (w == Label1 || w->isHidden() || w->x() >= box->width() || w->y() <= top)
            continue;
        below << w;
        limit = std::min(limit, w->y() - TextAboveButtons);
    }
    const int needed = Label1->heightForWidth(Label1->width());
    const int grow = needed - (limit - top);
    if (grow <= 0)
        return;
    Label1->resize(Label1->width(), needed);
    for (QWidget* w : std::as_const(below))
        w->move(w->x(), w->y() + grow);
    // The picture's row in the middle of the text's band is repeated: borders and corners stay.
    QPixmap picture = Module1::FormPicture(box);
    if (!picture.isNull()) {
        if (picture.size() != box->size())
            picture = picture.scaled(box->size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        const int band = std::clamp(top + (limit - top) / 2, 0, picture.height() - 1);
        QPixmap grown(picture.width(), picture.height() + grow);
        grown.fill(Qt::transparent);
        QPainter p(&grown);
        p.drawPixmap(0, 0, picture, 0, 0, picture.width(), band);
        p.drawPixmap(QRect(0, band, picture.width(), grow), picture, QRect(0, band, picture.width(), 1));
        p.drawPixmap(0, band + grow, picture, 0, band, picture.width(), picture.height() - band);
        p.end();
        Module1::SetFormPicture(box, grown);
    }
    box->resize(box->width(), box->height() + grow);
    Module1::CenterForm(box);
}

/// What the label shows of a message: an English one reads left to right even when it begins with
/// Farsi letters (a learner's name), and a word wider than the label (a long file name) may break
/// after any of its characters instead of being cut at the label's edge.
QString shownText(const QString& text, bool farsi, const QFontMetrics& fm, int width)
{
    constexpr QChar kLeftToRight(0x200E); // left-to-right mark: sets the reading direction, shows nothing
    constexpr QChar kBreak(0x200B);       // zero-width space: a place to break that shows nothing
    QString out;
    out.reserve(text.size() + 1);
    if (!farsi && text.isRightToLeft())
        out += kLeftToRight;
    for (qsizetype i = 0; i < text.size();) {
        if (text.at(i).isSpace()) {
            out += text.at(i++);
            continue;
        }
        qsizetype end = i;
        while (end < text.size() && !text.at(end).isSpace())
            ++end;
        const QString word = text.mid(i, end - i);
        if (fm.horizontalAdvance(word) <= width) {
            out += word;
        } else {
            // Farsi letters keep joining; a break never splits a surrogate pair.
            for (qsizetype k = 0; k < word.size(); ++k) {
                out += word.at(k);
                const bool last = k + 1 == word.size();
                if (!last && !word.at(k).isHighSurrogate() && word.at(k).script() != QChar::Script_Arabic)
                    out += kBreak;
            }
        }
        i = end;
    }
    return out;
}

} // namespace

FormMessage::FormMessage(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setModal(true);
    resize(DesignSize);

    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(Label1Rect);
    Label1->setTextFormat(Qt::PlainText); // texts from the message file and string table are never markup
    Label1->setWordWrap(true);
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label1->setAttribute(Qt::WA_TranslucentBackground);

    auto* first = new Button(this);
    first->setObjectName(QStringLiteral("MyButtons"));
    first->setIndex(0);
    connect(first, &Button::Click, this, [this] { MyButtons_Click(0); });
    MyButtons.append(first);

    CheckShowNextTime = new QCheckBox(this);
    CheckShowNextTime->setObjectName(QStringLiteral("CheckShowNextTime"));
    CheckShowNextTime->move(CheckShowNextTimePos);
    CheckShowNextTime->resize(CheckShowNextTime->sizeHint().height(), CheckShowNextTime->sizeHint().height());
    CheckShowNextTime->hide();

    LabelShowNextTime = new QLabel(QStringLiteral("Don't show next time"), this);
    LabelShowNextTime->setObjectName(QStringLiteral("LabelShowNextTime"));
    LabelShowNextTime->setTextFormat(Qt::PlainText);
    LabelShowNextTime->move(LabelShowNextTimePos);
    LabelShowNextTime->adjustSize();
    LabelShowNextTime->installEventFilter(this);
    LabelShowNextTime->hide();

    auto* pictureRes = new QLabel(this);
    pictureRes->setObjectName(QStringLiteral("PictureRes"));
    pictureRes->hide();

    TimerMove = new QTimer(this);
    TimerMove->setInterval(DragInterval);
    connect(TimerMove, &QTimer::timeout, this, &FormMessage::TimerMove_Timer);

    // Load step.
    SetPicturesToControls();
    const ProgramState& s = programState();
    m_safeCancel = Services::askingBeforeDestroying() && hasCancel(s.MessageButtons);
    if (s.MessageButtons == 1)
        MyButtons[0]->move(int(std::lrint((width() - MyButtons[0]->width()) / 2.0)), MyButtons[0]->y());
    QPalette pal = CheckShowNextTime->palette();
    pal.setColor(QPalette::Window, QColor(207, 223, 200));
    pal.setColor(QPalette::Base, QColor(207, 223, 200));
    CheckShowNextTime->setPalette(pal);
    CheckShowNextTime->setAutoFillBackground(true);
    if (s.CorvaneSkin == 1) {
        Label1->setGeometry(Label1->x() + CorvaneLabelShift, Label1->y() + CorvaneLabelDrop,
                            Label1->width() - CorvaneLabelShift, Label1->height());
        MyButtons[0]->move(CorvaneOkPos);
        if (MyButtons.size() > 1)
            MyButtons[1]->move(CorvaneSecondPos);
    }
    fitShowNextTimeLabel();
    Module1::FitFormToPicture(this, true);
}

void FormMessage::fitShowNextTimeLabel()
{
    // The label stands on the buttons' row, left of OK (128 or 131): in the window's 8-point design
    // font, on two lines where one would run under OK, so that OK shows and takes its presses whole.
    QFont small = LabelShowNextTime->font();
    small.setPointSize(8);
    LabelShowNextTime->setFont(small);
    const int left = LabelShowNextTime->x();
    const int top = LabelShowNextTime->y();
    const int twoLines = 2 * LabelShowNextTime->fontMetrics().height();
    int room = width() - left;
    for (Button* b : std::as_const(MyButtons))
        if (b->x() > left && b->y() < top + twoLines && b->y() + b->height() > top)
            room = std::min(room, b->x() - LabelGap - left);
    LabelShowNextTime->setWordWrap(false);
    LabelShowNextTime->adjustSize();
    if (LabelShowNextTime->width() > room) {
        LabelShowNextTime->setWordWrap(true);
        LabelShowNextTime->resize(room, LabelShowNextTime->heightForWidth(room));
    }
}

QString FormMessage::voiceCommandWords()
{
    return QStringLiteral("Ok/Cancel/Yes/No/Close window/Close/Exit/");
}

Button* FormMessage::addButton(int index)
{
    auto* b = new Button(this);
    b->setObjectName(QStringLiteral("MyButtons"));
    b->setIndex(index);
    connect(b, &Button::Click, this, [this, index] { MyButtons_Click(index); });
    MyButtons.append(b);
    return b;
}

void FormMessage::SetPicturesToControls()
{
    const ProgramState& s = programState();
    const intptr_t dll = s.ResourceDllHandle;
    const int offset = s.RadarivaOffset;
    const QPixmap background =
        Module1::LoadPictureFromResDll(this, dll, QStringLiteral("MessageBox_Background"), false);
    Module1::SetFormPicture(this, background);
    if (!background.isNull())
        resize(background.size());

    Button* ok = MyButtons[0];
    ok->setPicture(Module1::LoadPictureFromResDll(this, dll, QStringLiteral("Messagebox_Ok_Up"), true));
    ok->setPictureDown(Module1::LoadPictureFromResDll(this, dll, QStringLiteral("Messagebox_Ok_Down"), true));
    ok->setToolTip(Module1::LoadResString(offset + 101));
    ok->move(OkPos);

    if (hasCancel(s.MessageButtons)) {
        Button* cancel = addButton(1);
        cancel->setPicture(Module1::LoadPictureFromResDll(this, dll, QStringLiteral("Messagebox_Cancel_Up"), true));
        cancel->setPictureDown(
            Module1::LoadPictureFromResDll(this, dll, QStringLiteral("Messagebox_Cancel_Down"), true));
        cancel->setToolTip(Module1::LoadResString(offset + 102));
        cancel->move(CancelPos);
    }
    if (s.MessageButtons != 1) {
        Button* close = addButton(int(MyButtons.size()));
        if (s.CorvaneSkin == 1) {
            close->move(OutOfSight, 0);
        } else {
            close->setPicture(
                Module1::LoadPictureFromResDll(this, dll, QStringLiteral("MainForm_Tools_Text_Exit_Up"), true));
            close->setPictureDown(
                Module1::LoadPictureFromResDll(this, dll, QStringLiteral("MainForm_Tools_Text_Exit_Down"), true));
            close->setPictureMove(
                Module1::LoadPictureFromResDll(this, dll, QStringLiteral("MainForm_Tools_Text_Exit_Move"), true));
            close->setToolTip(Module1::LoadResString(offset + 107));
            close->move(background.width() - close->width(), 0);
        }
    }
    for (Button* b : MyButtons) {
        // A button without its picture has no size of its own; this window keeps it pressable where
        // it lies, at the design size, since the box has no other way to close.
        if (b->Picture().isNull() && b->size().isEmpty())
            b->resize(2, 2);
        b->show();
    }
}

void FormMessage::MyButtons_Click(int index)
{
    ProgramState& s = programState();
    if (!CheckShowNextTime->isHidden() && CheckShowNextTime->isChecked())
        Lock::SaveOptionFlag(CheckShowNextTime->property("Tag").toString(), true);
    int16_t result = 0;
    switch (index) {
    case 0: result = 1; break;
    case 1: result = 2; break;
    case 2: result = hasCancel(s.MessageButtons) ? 2 : 7; break;
    case 3: result = 2; break;
    default: return;
    }
    s.MessageResult = result;
    m_closing = true;
    TimerMove->stop();
    Module1::ReleaseFormPictures(this);
    done(result);
}

void FormMessage::LabelShowNextTime_Click()
{
    CheckShowNextTime->setChecked(!CheckShowNextTime->isChecked());
}

bool FormMessage::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == LabelShowNextTime && event->type() == QEvent::MouseButtonRelease) {
        auto* me = static_cast<QMouseEvent*>(event);
        if (me->button() == Qt::LeftButton && LabelShowNextTime->rect().contains(me->position().toPoint())) {
            LabelShowNextTime_Click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void FormMessage::mousePressEvent(QMouseEvent* event)
{
    // Only a press on the window itself drags it; presses that a control passes on do not.
    const QPoint p = event->position().toPoint();
    if (childAt(p) != nullptr || event->button() != Qt::LeftButton)
        return;
    m_pressX = p.x();
    m_pressY = p.y();
    TimerMove->start();
}

void FormMessage::mouseReleaseEvent(QMouseEvent*)
{
    m_pressX = 0;
    TimerMove->stop();
}

void FormMessage::TimerMove_Timer()
{
    if (m_pressX < 1)
        return;
    move(QCursor::pos() - QPoint(m_pressX, m_pressY));
}

void FormMessage::keyPressEvent(QKeyEvent* event)
{
    // A question whose OK destroys takes Enter and Esc as Cancel. Otherwise there is no close box
    // and no Escape: only a button closes the box.
    const int key = event->key();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (m_safeCancel && (enter || key == Qt::Key_Escape)) {
        MyButtons_Click(1);
        return;
    }
    if (key == Qt::Key_Escape)
        return;
    QDialog::keyPressEvent(event);
}

void FormMessage::closeEvent(QCloseEvent* event)
{
    if (!m_closing)
        event->ignore();
    else
        QDialog::closeEvent(event);
}

void FormMessage::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (event->type() != QEvent::ActivationChange || !isActiveWindow())
        return;
    const ProgramState& s = programState();
    if (s.VoiceCommandAvailable && s.VoiceCommandOn) {
        VoiceCommands::installTarget(MessageBoxWindowNumber, this, {[this](const VoiceCommands::Action& a) {
                                                                         if (a.act == VoiceCommands::Act::Click)
                                                                             MyButtons_Click(a.index);
                                                                     },
                                                                     {}});
        Services::hooks().setVoiceCommand(voiceCommandWords(), MessageBoxWindowNumber, true);
    }
    if (s.CorvaneSkin != 1)
        Module1::DrawFormTitle(this, Module1::LoadResString(s.RadarivaOffset + 143));
}

void FormMessage::setMessage(const QString& text, bool farsi, int fontSize, const QString& optionName)
{
    QFont f;
    if (farsi) {
        f.setFamily(QStringLiteral("tahoma"));
        f.setPointSize(fontSize != 0 ? fontSize : 9);
        Label1->setLayoutDirection(Qt::RightToLeft);
        Label1->setAlignment(Qt::AlignAbsolute | Qt::AlignRight | Qt::AlignTop);
    } else {
        f.setFamily(QStringLiteral("Arial"));
        f.setPointSize(fontSize != 0 ? fontSize : 10);
        Label1->setLayoutDirection(Qt::LeftToRight);
        Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    }
    f.setBold(true);
    Label1->setFont(f);
    m_message = text;
    Label1->setText(shownText(text, farsi, QFontMetrics(f), Label1->width()));
    if (!optionName.isEmpty()) {
        CheckShowNextTime->show();
        LabelShowNextTime->show();
        CheckShowNextTime->setProperty("Tag", optionName);
    }
    growToText(this);
}

namespace Module1 {

int16_t ShowMessageForm(const QString& text, int16_t buttonSet, bool farsi, int fontSize, const QString& optionName)
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return 0;
    ProgramState& s = programState();
    s.MessageButtons = buttonSet;
    QPointer<FormMessage> form = new FormMessage(QApplication::activeWindow());
    form->setMessage(text, farsi, fontSize, optionName);
    form->exec();
    delete form.data();
    return s.MessageResult;
}

} // namespace Module1
