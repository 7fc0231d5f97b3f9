/*
 * Runs a small frameless dialog that looks up the text as it is typed and shows its meaning in a
 * label, with a button that plays the word's recording. The constructor builds and connects the
 * controls, then loads the pictures and takes the window's size from the background. Typing and
 * the sound button both fetch the meaning through GetFarsiMeaning and hand it to showMeaning; the
 * sound button also uses the record number it gets back. Dragging rests on m_grab and TimerMove,
 * which the mouse handlers share, and closing ends in done, where the pictures are released.
 */
#include "dictionary/FormDic.h"

#include "content/JoinedArchive.h"
#include "content/PathManager.h"
#include "controls/Button.h"
#include "core/ProgramState.h"
#include "core/ResourcePictures.h"
#include "dictionary/DictionaryFiles.h"
#include "dictionary/FormQuendaDic.h"
#include "dictionary/WordPlayer.h"

#include <QCursor>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QTimer>

FormDic::FormDic(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormDic"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setWindowTitle(QStringLiteral("Dictionary"));
    resize(400, 300);

    TextWord = new QLineEdit(this);
    TextWord->setObjectName(QStringLiteral("TextWord"));
    TextWord->setGeometry(128, 96, 253, 25);
    LabelMeaning = new QLabel(this);
    LabelMeaning->setObjectName(QStringLiteral("LabelMeaning"));
    LabelMeaning->setGeometry(20, 145, 361, 127);
    LabelMeaning->setAutoFillBackground(true);
    QPalette p = LabelMeaning->palette();
    p.setColor(QPalette::Window, QColor(0xE0, 0xE0, 0xE0));
    LabelMeaning->setPalette(p);
    // AlignAbsolute keeps the text at the right edge even under a right-to-left layout, where Qt
    // would otherwise mirror AlignRight to the left.
    LabelMeaning->setAlignment(Qt::AlignAbsolute | Qt::AlignRight | Qt::AlignTop);
    LabelMeaning->setWordWrap(true);

    Button1 = new Button(this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(101, 98, 22, 22);
    {
        // The design's own picture: a small loudspeaker.
        QPixmap speaker(22, 22);
        speaker.fill(QColor(0xE8, 0xE8, 0xF0));
        QPainter painter(&speaker);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(QColor(0x33, 0x44, 0x66));
        painter.setPen(Qt::NoPen);
        painter.drawRect(4, 8, 4, 6);
        painter.drawPolygon(QPolygon({QPoint(8, 8), QPoint(14, 3), QPoint(14, 19), QPoint(8, 14)}));
        painter.setPen(QPen(QColor(0x33, 0x44, 0x66), 1.5));
        painter.setBrush(Qt::NoBrush);
        // Qt counts arc angles in sixteenths of a degree: from -60 degrees over 120, so the sound
        // wave bulges to the right, centred on three o'clock.
        painter.drawArc(13, 6, 6, 10, -60 * 16, 120 * 16);
        Button1->setPicture(speaker);
    }
    MyButtons.append(new Button(this));
    MyButtons[0]->setObjectName(QStringLiteral("MyButtons"));
    MyButtons[0]->setIndex(0);

    TimerMove = new QTimer(this);
    TimerMove->setInterval(5);
    connect(TimerMove, &QTimer::timeout, this, [this] {
        // m_grab is the pressed point inside the window, so pressing at (50, 20) and moving the
        // pointer to (500, 300) puts the window at (450, 280). An x of 0 means no drag.
        if (m_grab.x() >= 1)
            move(QCursor::pos() - m_grab);
    });
    connect(TextWord, &QLineEdit::textChanged, this, &FormDic::TextWord_Change);
    connect(Button1, &Button::Click, this, &FormDic::Button1_Click);
    connect(MyButtons[0], &Button::Click, this, [this] { MyButtons_Click(0); });

    // Form_Load
    const ProgramState& s = programState();
    // MyButtons[0] must exist by now, and the form picture set here is what the next lines read
    // for the size.
    SetPicturesToControls();
    const QPixmap background = Module1::FormPicture(this);
    if (!background.isNull())
        resize(background.size());
    QFont font(QStringLiteral("Quend"), 9);
    LabelMeaning->setFont(font);
    Button1->setVisible(s.DictionarySound
                        && QFileInfo::exists(Module1::PathManager(QStringLiteral("WaveIdx.far"), false, 0)));
    Module1::FitFormToPicture(this, true);
}

void FormDic::SetPicturesToControls()
{
    const ProgramState& s = programState();
    const intptr_t dll = s.ResourceDllHandle;
    auto pic = [&](const char* name) { return Module1::LoadPictureFromResDll(this, dll, QString::fromLatin1(name), true); };
    Module1::SetFormPicture(this, pic("Dictionary_background"));
    const QString exitTip = Module1::LoadResString(s.RadarivaOffset + 107);
    Button* b0 = MyButtons[0];
    b0->setPicture(pic("Dictionary_exit_up"));
    b0->setPictureDown(pic("Dictionary_exit_down"));
    b0->setPictureMove(pic("Dictionary_exit_Move"));
    b0->move(143, 278);
    b0->setToolTip(exitTip);
    auto* b1 = new Button(this);
    b1->setObjectName(QStringLiteral("MyButtons"));
    b1->setIndex(1);
    b1->setPicture(pic("Dictionary_exit_menu_Up"));
    b1->setPictureDown(pic("Dictionary_exit_menu_down"));
    b1->move(383, 0);
    b1->setToolTip(exitTip);
    connect(b1, &Button::Click, this, [this] { MyButtons_Click(1); });
    MyButtons.append(b1);
    for (Button* b : MyButtons)
        b->show();
}

void FormDic::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    TextWord->setFocus();
}

void FormDic::showMeaning(const QString& glyphText)
{
    Dictionary::showMeaning(LabelMeaning, glyphText, LabelMeaning->font());
}

void FormDic::TextWord_Change()
{
    static const QStringList blocked = {QStringLiteral("kibbutz"), QStringLiteral("israel"), QStringLiteral("holocaust"),
                                        QStringLiteral("diamond"), QStringLiteral("jack")};
    if (programState().ErshadMode && blocked.contains(TextWord->text())) {
        TextWord->clear(); // raises this handler again for the empty text
        // The nested call has already refreshed the label for the empty text, so the blocked word
        // itself is not looked up.
        return;
    }
    showMeaning(Module1::GetFarsiMeaning(TextWord->text()));
}

void FormDic::Button1_Click()
{
    int32_t r = 0;
    showMeaning(Module1::GetFarsiMeaning(TextWord->text(), r));
    // GetFarsiMeaning reports the record through r; below 1 there is no record whose sound key
    // could be read.
    if (r < 1)
        return;
    const ProgramState& s = programState();
    const QString key = Module1::ReadSoundKey(Module1::PathManager(QStringLiteral("WaveIdx.far"), false, 0), r);
    // Closed first because each recording is extracted to the same temporary file, which the
    // player may still hold from the last word.
    Dictionary::wordPlayer().close();
    const QString path = Module1::ExtractDictionaryFile(key, s.TempFolder + QStringLiteral("Temp135~2.wav"),
                                                        s.IndexFileName, s.JoinedFileName, true);
    if (!path.isEmpty())
        Dictionary::wordPlayer().play(path);
}

void FormDic::MyButtons_Click(int index)
{
    if (index == 0 || index == 1)
        close();
}

void FormDic::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F4) {
        close();
        return;
    }
    // QDialog's own handler would reject the dialog on this key, so it must not get there.
    if (event->key() == Qt::Key_Escape)
        return; // Esc does not close this window
    QDialog::keyPressEvent(event);
}

void FormDic::mousePressEvent(QMouseEvent* event)
{
    m_grab = event->position().toPoint();
    TimerMove->start();
}

void FormDic::mouseReleaseEvent(QMouseEvent*)
{
    // The null point fails the timer's test on x, so no late tick can move the window.
    m_grab = QPoint();
    TimerMove->stop();
}

void FormDic::done(int result)
{
    Module1::ReleaseFormPictures(this);
    QDialog::done(result);
}
