// The skinned editor dialogs: the shared window behaviour (skin, drag, keys, close) and the text,
// text-box, memo, check-mark and check-box dialogs.
#include "authoring/EditorDialogs.h"

#include "audio/AudioDevice.h"
#include "audio/PageAudio.h"
#include "authoring/CaptionedDialogs.h"
#include "authoring/DialogKeys_p.h"
#include "authoring/DialogRunner_p.h"
#include "authoring/FormAuthoring.h"
#include "content/PathManager.h"
#include "controls/Button.h"
#include "controls/PictureScrollBar.h"
#include "core/ProgramState.h"
#include "core/ResourcePictures.h"
#include "core/Services.h"
#include "core/VoiceCommandTarget.h"
#include "page/FormMain.h"
#include "page/PageRenderer.h"
#include "platform/PathResolver.h"
#include "platform/SharedFolder.h"
#include "platform/StartCode.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTextDocument>
#include <QTextOption>
#include <QTimer>

namespace Authoring {

namespace {

// The record keeps red in the lowest byte, then green, then blue. So 255 is red, 65280 is green
// and 0xC0C0C0 a grey; the top byte is ignored.
QColor vbColor(int32_t c)
{
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

// Colours a label through its palette. Transparency just switches off the fill: the back colour
// stays in the palette and shows again once the fill is back. Plain swatches pass 0 as the fore
// colour, since they show no text.
void paintSample(QLabel* label, int32_t fore, int32_t back, bool transparent = false)
{
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, vbColor(fore));
    pal.setColor(QPalette::Window, vbColor(back));
    label->setPalette(pal);
    label->setAutoFillBackground(!transparent);
}

QFont sampleFont(const TextSample& s)
{
    // A record without a font name falls back to Arial, and a size of 0 or less to 8, because Qt
    // does not accept a point size that is not positive.
    QFont f(s.fontName.isEmpty() ? QStringLiteral("Arial") : s.fontName);
    f.setPointSizeF(s.fontSize > 0 ? s.fontSize : 8);
    f.setBold(s.bold);
    f.setItalic(s.italic);
    f.setUnderline(s.underline);
    return f;
}

/// The sample label in the text's font; a size taller than the label is shown smaller, so that the
/// word stays whole (the record keeps its size: Ok reads the sample, not the label).
void showSample(QLabel* label, const TextSample& s)
{
    // Shrinks in half points until the line fits the label's height or the size is down to 6, so
    // the label must have its geometry before this is called.
    QFont f = sampleFont(s);
    while (f.pointSizeF() > 6 && QFontMetrics(f).height() > label->height())
        f.setPointSizeF(f.pointSizeF() - 0.5);
    label->setFont(f);
    // The tooltip gives the size of the text itself, which may be larger than the one drawn in the
    // label.
    label->setToolTip(QStringLiteral("%1, %2 pt").arg(f.family()).arg(s.fontSize > 0 ? s.fontSize : 8));
}

/// The colour buttons and the font button of the text group: the picker is seeded with the
/// record's value, the sample takes the choice.
bool pickColour(int32_t seed, int32_t& into)
{
    // The picker works on a copy, so a cancelled choice leaves `into` as it was. The seed is the
    // record's colour and not the sample's, so a second visit to the picker starts from the stored
    // value again.
    int32_t c = seed;
    if (!ui().chooseColor(c))
        return false;
    into = c;
    return true;
}

// Lets the user choose a font and copies it into the sample; the record itself is not touched.
// Returns false, with the sample unchanged, when the picker is cancelled.
bool pickFont(const PageObjectRecord& r, TextSample& into)
{
    // A copy, because the picker writes its choice into what it is given. The name is trimmed
    // first, since the record stores it padded to the width of its field.
    PageObjectFont f = r.PageObjectFont;
    f.FontName = trimField(f.FontName);
    if (!ui().chooseFont(f))
        return false;
    into.fontName = trimField(f.FontName);
    into.fontSize = f.FontSize;
    // The record holds these flags as numbers; whatever is not 0 counts as set.
    into.bold = f.FontBold != 0;
    into.italic = f.FontItalic != 0;
    into.underline = f.FontUnderline != 0;
    return true;
}

// Packs the modifiers into one number: Shift 1, Ctrl 2, Alt 4. Comparing with 2 therefore means
// Ctrl and nothing else, as Ctrl with Shift gives 3.
int shiftCode(Qt::KeyboardModifiers m)
{
    return ((m & Qt::ShiftModifier) ? 1 : 0) | ((m & Qt::ControlModifier) ? 2 : 0) | ((m & Qt::AltModifier) ? 4 : 0);
}

// Qt reports the main Enter key and the keypad's as two different keys.
bool isEnter(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

/// Keeps the focus in a box while the dialog is the window in use.
void keepFocus(QWidget* box, QDialog* dialog)
{
    // Put off to the next turn of the event loop, because the focus is still moving when FocusOut
    // arrives. With the box as the timer's context, nothing runs if the box is gone by then.
    QTimer::singleShot(0, box, [box, dialog] {
        // A colour picker or message opened above the dialog is the active modal window then, and
        // keeps its focus.
        if (dialog->isVisible() && QApplication::activeModalWidget() == dialog && !box->hasFocus())
            box->setFocus();
    });
}

/// Lays the box's text out in the direction its words read, as a one-line box does by itself: her
/// Farsi from the right edge, an English text from the left. (A multi-line box keeps the left edge
/// for every text unless told.)
void followTextDirection(QPlainTextEdit* box)
{
    const bool rightToLeft = box->toPlainText().isRightToLeft();
    QTextOption option = box->document()->defaultTextOption();
    const Qt::LayoutDirection direction = rightToLeft ? Qt::RightToLeft : Qt::LeftToRight;
    // This runs on each change of the text, and the direction seldom changes; leaving here spares
    // the document a new layout.
    if (option.textDirection() == direction)
        return;
    option.setTextDirection(direction);
    // In a right-to-left layout Qt mirrors left and right, so AlignRight alone would put the text
    // at the left edge; AlignAbsolute makes it mean the real right.
    option.setAlignment(rightToLeft ? Qt::AlignRight | Qt::AlignAbsolute : Qt::AlignLeft);
    box->document()->setDefaultTextOption(option);
}

} // namespace

// Registers the dialogs at program start, the captioned ones first. ShapeDialog is not in the
// list: FormBoxNew and FormShapeTip are, and they differ just in the name they hand to it.
QUENDA_START_CODE void installEditorDialogs()
{
    installCaptionedDialogs();
    registerDialogs<FormText, FormTextBox, FormMemo, FormCheck, FormRec, FormBoxNew, FormShapeTip, FormCheckBox>();
}

// --- the skinned window -------------------------------------------------------------------------

SkinnedDialog::SkinnedDialog(const QString& name, PageObjectRecord& exchange, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), m_name(name), m_ex(exchange)
{
    // The name does more than label the window: m_name selects the skin, the title string and the
    // spoken words, so it must match the names used in the skin tables.
    setObjectName(name);
    setModal(true);
    TimerMove = new QTimer(this);
    // The drag is a poll of the cursor every 5 milliseconds while the mouse button is held; the
    // timer is started by a press and stopped by the release or by done().
    TimerMove->setInterval(5);
    connect(TimerMove, &QTimer::timeout, this, &SkinnedDialog::TimerMove_Timer);
}

SkinnedDialog::~SkinnedDialog() = default;

// Dresses the window from its skin: background, then the buttons with pictures, places and
// tooltips. A second call reuses the buttons and renews their looks. Subclass constructors call it
// before they look up a button, as there are none until then.
void SkinnedDialog::SetPicturesToControls()
{
    const ProgramState& s = programState();
    const DialogSkin skin = dialogSkin(m_name);
    QWidget* loader = pageWindow();
    // An empty name stands for no picture and is not looked up in the library.
    const auto picture = [&](const QString& bitmap) {
        return bitmap.isEmpty() ? QPixmap()
                                : Module1::LoadPictureFromResDll(loader, s.ResourceDllHandle, bitmap, false);
    };
    // The dialog's own background wins when the library can tell its size; otherwise the shared
    // one stays. FormCheckBox has neither and skips the next step.
    QString background = skin.background;
    if (!skin.ownBackground.isEmpty() && Module1::ResourcePictureSize(s.ResourceDllHandle, skin.ownBackground).isValid())
        background = skin.ownBackground;
    if (!background.isEmpty())
        Module1::SetFormPicture(this, picture(background));
    for (const SkinButton& sb : skin.buttons) {
        // A reference into the nested map: the first lookup creates a null entry, and assigning
        // the new button to b stores it there. On a later call the entry is found filled, so no
        // second button or connection is made.
        Button*& b = m_arrays[sb.array][sb.index];
        if (!b) {
            b = new Button(this);
            b->setIndex(sb.index);
            b->setObjectName(QStringLiteral("%1_%2").arg(sb.array).arg(sb.index));
            const QString array = sb.array;
            const int index = sb.index;
            // Clicks of "MyButtons" go to the subclass's handler. Other arrays are connected by
            // the dialogs that own them, so a new array in a skin does nothing on a click until
            // its dialog connects it.
            if (array == u"MyButtons")
                connect(b, &Button::Click, this, [this, index] { MyButtons_Click(index); });
            b->installEventFilter(this);
        }
        b->move(sb.left, sb.top);
        b->setPicture(picture(sb.up));
        b->setPictureDown(picture(sb.down));
        b->setPictureMove(picture(sb.move));
        // -1 joins two strings, 139 and 107, with " & " between them; a positive number is one
        // string, and 0 leaves the button without a tooltip. RadarivaOffset is added to each
        // number to reach the tooltip bank in use.
        if (sb.tip == -1)
            b->setToolTip(Module1::LoadResString(139 + s.RadarivaOffset) + QStringLiteral(" & ")
                          + Module1::LoadResString(107 + s.RadarivaOffset));
        else if (sb.tip > 0)
            b->setToolTip(Module1::LoadResString(sb.tip + s.RadarivaOffset));
        b->show();
    }
    // A copy taken once all the buttons exist, for lookups by element. A skin without this array
    // leaves it empty, and MyButtons.value(1) is then null, so users of it test the pointer.
    MyButtons = m_arrays.value(QStringLiteral("MyButtons"));
}

// Shows the dialog modally and returns its result code. The title and the fields are set up first,
// and exec() blocks until done() has run.
int SkinnedDialog::run(const QString& tag)
{
    Tag = tag;
    // The window's title is the one its paint passes on (the window list shows it).
    if (const int title = dialogTitleString(m_name, m_ex.ObjectType))
        setWindowTitle(Module1::LoadResString(title + programState().RadarivaOffset));
    // Must come before the loop below: Form_Activate may still create controls, as the memo's icon
    // buttons are, and those too need the key filter.
    Form_Activate();
    // Every key passes the window first.
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);
    noDefaultButtons(this);
    return exec();
}

// Offers the dialog to speech control, if that is both available and switched on. Dialogs without
// a word list have window number 0 and are left out.
void SkinnedDialog::registerVoice()
{
    const ProgramState& s = programState();
    if (!s.VoiceCommandAvailable || !s.VoiceCommandOn)
        return;
    int id = 0;
    const QString words = dialogVoiceWords(m_name, &id);
    if (!id)
        return;
    // The receiver is installed before the words are announced, so a word that is heard at once
    // already has a place to go.
    VoiceCommands::installTarget(id, this, {[this](const VoiceCommands::Action& a) { voiceAction(a); }, {}});
    // The hook is optional; without it the target stays installed and no words are announced.
    if (Services::hooks().setVoiceCommand)
        Services::hooks().setVoiceCommand(words, id, true);
}

// Carries out a spoken command. Dictation and closing need no button and are handled first; all
// other acts look up a button by array name and element, and do nothing when there is none.
void SkinnedDialog::voiceAction(const VoiceCommands::Action& a)
{
    using VoiceCommands::Act;
    // The text boxes are found by the object name "Text1", either as a multi-line or as a one-line
    // box; a dialog with neither ignores dictation. Setting the text fires textChanged, so the
    // length limits of the boxes hold for spoken text too.
    if (a.act == Act::Dictation) {
        // Free text is added to the dialog's text after a blank.
        if (auto* memo = findChild<QPlainTextEdit*>(QStringLiteral("Text1")))
            memo->setPlainText(memo->toPlainText() + u' ' + a.text);
        else if (auto* line = findChild<QLineEdit*>(QStringLiteral("Text1")))
            line->setText(line->text() + u' ' + a.text);
        return;
    }
    // Goes through closeWindow and so through Form_Unload, like a click on Exit.
    if (a.act == Act::Unload) {
        closeWindow();
        return;
    }
    // The skin's arrays, or a window's own buttons named "array_index".
    Button* found = m_arrays.value(a.control).value(a.index);
    // The icon buttons of FormMemo and FormRec are not in m_arrays; they are reached by object
    // names such as "ButtonMyIcon_2".
    if (!found)
        found = findChild<Button*>(QStringLiteral("%1_%2").arg(a.control).arg(a.index));
    // A click handler may close the dialog, and the button may go with it; the guarded pointer
    // turns null then, and it is tested again after each signal before the button is used.
    const QPointer<Button> b = found;
    if (!b)
        return;
    switch (a.act) {
    case Act::Click:
        emit b->Click();
        break;
    // For buttons that stay pressed: the value is set before the click, so the handler finds the
    // button in its new state.
    case Act::ValueClick:
        b->setValue(1);
        emit b->Click();
        if (b)
            b->Refresh();
        break;
    // For a toggle: the down state is set first because a handler such as MyCheckButton_Click
    // reads it from the button.
    case Act::DownClick:
        b->setisbuttondown(a.down);
        emit b->Click();
        if (b)
            b->Refresh();
        break;
    // The player buttons of FormRec ignore a click without a left press before it, so the press
    // (button 1) is sent first.
    case Act::LeftPressClick:
        emit b->MouseDownEvent(1, 0, 0, 0);
        if (b)
            emit b->Click();
        break;
    default:
        break;
    }
}

// Just shows the message. It does not close anything; the callers return right after it, which
// keeps the dialog open with what was typed.
void SkinnedDialog::refuse(const QString& problem)
{
    ui().message(problem);
}

// Closing without Ok. reject() ends in done(), so Form_Unload still runs and can drop an object
// that was never confirmed.
void SkinnedDialog::closeWindow()
{
    reject();
}

// Lock set to VbTrue is how a dialog marks its object for removal. It is set before reject(),
// because done() runs Form_Unload, and that may look at Lock.
void SkinnedDialog::deleteObject()
{
    m_ex.Lock = VbTrue;
    reject();
}

// The one way out: accept() and reject() both end here. Form_Unload runs before QDialog::done, so
// result() does not yet hold the new code while it runs; a dialog that needs to know keeps its own
// flag, as FormMemo does.
void SkinnedDialog::done(int r)
{
    // Set before the cleanup, so that a second call, even one made from within Form_Unload, does
    // not unload the dialog twice.
    if (!m_closing) {
        m_closing = true;
        TimerMove->stop();
        Form_Unload();
        Module1::ReleaseFormPictures(this);
    }
    QDialog::done(r);
}

// The keys shared by the dialogs. True means the key is used up and its control does not get it.
// Subclasses look at their own keys first and then call this, unless they want F4 switched off
// too.
bool SkinnedDialog::previewKey(QObject*, int key, Qt::KeyboardModifiers)
{
    if (key == Qt::Key_F4) {
        closeWindow();
        return true;
    }
    return false;
}

bool SkinnedDialog::eventFilter(QObject* watched, QEvent* event)
{
    // run() installs this filter on all the controls, so a key is offered to previewKey before the
    // box in focus sees it. While the window is hidden, keys pass untouched.
    if (event->type() == QEvent::KeyPress && isVisible()) {
        auto* k = static_cast<QKeyEvent*>(event);
        if (previewKey(watched, k->key(), k->modifiers()))
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

void SkinnedDialog::keyPressEvent(QKeyEvent* event)
{
    // A key without a box in focus, or one its box left: the window's keys, and none of QDialog's.
    if (previewKey(this, event->key(), event->modifiers()) || isDialogKey(event)) {
        // A key accepted here does not reach QDialog, whose own handler closes on Escape and
        // presses a default button on Enter.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void SkinnedDialog::mousePressEvent(QMouseEvent* event)
{
    // Only a press on the background itself drags (a label passes its presses on to the window);
    // the leftmost column does not.
    if (childAt(event->position().toPoint())) {
        QDialog::mousePressEvent(event);
        return;
    }
    // The press point within the window is kept as the grip of the drag. An m_pressX of 0 also
    // means "no drag", which is why a press in the first column cannot start one.
    m_pressX = int(event->position().x());
    m_pressY = int(event->position().y());
    if (m_pressX >= 1)
        TimerMove->start();
    QDialog::mousePressEvent(event);
}

void SkinnedDialog::mouseReleaseEvent(QMouseEvent* event)
{
    // Clearing the grip as well as stopping the timer makes a tick that is still due do nothing.
    m_pressX = 0;
    TimerMove->stop();
    QDialog::mouseReleaseEvent(event);
}

void SkinnedDialog::TimerMove_Timer()
{
    if (m_pressX < 1)
        return;
    // Keeps the grip under the cursor: pressed at 40, 10 with the cursor now at 500, 300, the
    // window goes to 460, 290. This works without a correction because the window has no frame.
    move(QCursor::pos() - QPoint(m_pressX, m_pressY));
}

void SkinnedDialog::paintEvent(QPaintEvent* event)
{
    // Read again at each paint, since the title of the shape dialogs depends on the record's
    // object type. With 0 no title is drawn.
    const int title = dialogTitleString(m_name, m_ex.ObjectType);
    if (title)
        Module1::DrawFormTitle(this, Module1::LoadResString(title + programState().RadarivaOffset));
    QDialog::paintEvent(event);
}

// --- FormText -----------------------------------------------------------------------------------

FormText::FormText(PageObjectRecord& exchange, QWidget* parent) : SkinnedDialog(QStringLiteral("FormText"), exchange, parent)
{
    const ProgramState& s = programState();
    resize(304, 232);
    Label1 = new QLabel(QStringLiteral("Sample"), this);
    Label1->setGeometry(21, 56, 262, 20);
    Label1->setAlignment(Qt::AlignCenter);
    Text1 = new QPlainTextEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    // In design mode the box is taller and ends at 164, one pixel above the row of Ok, Cancel and
    // Delete at 165.
    Text1->setGeometry(21, 78, 262, s.DesignMode ? 86 : 60);
    Text1->installEventFilter(this);
    connect(Text1, &QPlainTextEdit::textChanged, this, [this] {
        // The box stops at the field's width.
        const QString t = Text1->toPlainText();
        if (t.size() > PageFile::TextLength) {
            // setPlainText would fire textChanged and enter this handler again; the blocker
            // prevents that.
            const QSignalBlocker block(Text1);
            Text1->setPlainText(t.left(PageFile::TextLength));
            // Replacing the text puts the cursor at the start; it is moved back to the end, where
            // the typing was cut off.
            Text1->moveCursor(QTextCursor::End);
        }
        // Comes after the cut, so that the direction is judged from the text that stays.
        followTextDirection(Text1);
    });
    CmdConvertToTextBox = new QPushButton(QStringLiteral("Convert TextBox"), this);
    CmdConvertToTextBox->setGeometry(21, 200, 120, 24);
    connect(CmdConvertToTextBox, &QPushButton::clicked, this, &FormText::CmdConvertToTextBox_Click);
    auto* charsetCaption = new QLabel(QStringLiteral("Charset:"), this);
    charsetCaption->setGeometry(150, 200, 60, 24);
    Combo1 = new QComboBox(this);
    Combo1->setGeometry(212, 200, 70, 24);
    if (s.EditionNumber == 16) {
        Combo1->addItems({QStringLiteral("0"), QStringLiteral("2"), QStringLiteral("128"), QStringLiteral("255")});
        Combo1->setCurrentIndex(0);
    }
    // Converting and the charset list belong to design mode; elsewhere the controls exist but stay
    // hidden.
    CmdConvertToTextBox->setVisible(s.DesignMode);
    charsetCaption->setVisible(s.DesignMode);
    Combo1->setVisible(s.DesignMode);
    SetPicturesToControls();
    Module1::FitFormToPicture(this, true);
}

// Fills the window from the record. Edits then live in the box and in `sample`; the record is not
// written until ok() succeeds.
void FormText::Form_Activate()
{
    const TextModel m = TextModel::read(m_ex, isNew());
    sample = m.sample;
    Text1->setPlainText(m.text);
    Text1->setFont(QFont(QStringLiteral("Arial"), 8));
    // The box keeps Arial at 8.5 whatever font the text has; the chosen font is shown by the
    // sample label alone.
    QFont f = Text1->font();
    f.setPointSizeF(8.5);
    Text1->setFont(f);
    showSample(Label1, sample);
    paintSample(Label1, sample.foreColor, sample.backColor);
    Text1->setFocus();
    registerVoice();
}

// The numbers are the elements of textGroup in the skin. The pickers change just the sample, so
// Cancel after a new colour or font leaves the record as it was.
void FormText::MyButtons_Click(int Index)
{
    switch (Index) {
    case 0:
        if (pickColour(m_ex.Color, sample.foreColor))
            paintSample(Label1, sample.foreColor, sample.backColor);
        break;
    case 1:
        if (pickColour(m_ex.BackColor, sample.backColor))
            paintSample(Label1, sample.foreColor, sample.backColor);
        break;
    case 2:
        if (pickFont(m_ex, sample))
            showSample(Label1, sample);
        break;
    case 3:
        ok();
        break;
    // Cancel and Exit are the same act.
    case 4:
    case 6:
        closeWindow();
        break;
    case 5:
        deleteObject();
        break;
    default:
        break;
    }
}

// Collects the window's state into a model and lets the model check and write it. With convert
// set, the object also becomes a text box.
void FormText::ok(bool convert)
{
    TextModel m;
    m.text = Text1->toPlainText();
    m.sample = sample;
    // The model writes into a copy, so a refused text cannot leave the exchange record half
    // changed.
    PageObjectRecord r = m_ex;
    const QString problem = m.ok(r, convert);
    if (!problem.isEmpty()) {
        refuse(problem);
        return;
    }
    // Must precede accept(): done() runs Form_Unload, which takes a new object with a blank stored
    // text for an unconfirmed one and marks it for removal.
    m_ex = r;
    accept();
}

void FormText::CmdConvertToTextBox_Click()
{
    ok(true);
}

// The keys shared by the text and text box dialogs; true when the key was used. onText tells
// whether it was typed in the text box, and accept and selectAll are the caller's own actions, so
// this needs no knowledge of the box.
bool SkinnedDialog::textDialogKey(bool onText, int key, Qt::KeyboardModifiers mods, const std::function<void()>& accept,
                                  const std::function<void()>& selectAll)
{
    const bool design = programState().DesignMode;
    const int shift = shiftCode(mods);
    if (onText) {
        // Ctrl+Enter confirms in both modes. Plain Enter confirms outside design mode; within it
        // the key falls through, so that it starts a new line in the box.
        if (isEnter(key) && (shift == 2 || (!design && shift == 0))) {
            accept();
            return true;
        }
        if (key == Qt::Key_A && shift == 2) {
            selectAll();
            return true;
        }
    }
    // The remaining shortcuts are the designer's: Shift+Enter confirms from any control, Escape
    // closes, Shift+Delete removes the object.
    if (!design)
        return false;
    if (isEnter(key) && shift == 1) {
        accept();
        return true;
    }
    if (key == Qt::Key_Escape) {
        closeWindow();
        return true;
    }
    if (key == Qt::Key_Delete && shift == 1) {
        deleteObject();
        return true;
    }
    return false;
}

bool FormText::previewKey(QObject* target, int key, Qt::KeyboardModifiers mods)
{
    // A key may be reported for the edit widget or for its inner viewport; both count as the box.
    if (textDialogKey(target == Text1 || target == Text1->viewport(), key, mods, [this] { ok(); },
                      [this] { Text1->selectAll(); }))
        return true;
    return SkinnedDialog::previewKey(target, key, mods);
}

bool FormText::eventFilter(QObject* watched, QEvent* event)
{
    // Outside design mode the box takes the focus back whenever it loses it. In design mode the
    // focus must be free to move to the other controls.
    if (watched == Text1 && event->type() == QEvent::FocusOut && !programState().DesignMode)
        keepFocus(Text1, this);
    return SkinnedDialog::eventFilter(watched, event);
}

// Two tests are needed: the box may be empty, or it may hold text that was never confirmed. Typing
// "abc" and pressing Cancel leaves the record's Text blank, which the second test catches; after
// Ok the record holds the text and the object stays.
void FormText::Form_Unload()
{
    // A new text closed without Ok would be a blank object on the page: nothing is made.
    if (isNew() && (Text1->toPlainText().isEmpty() || trimField(m_ex.Text).isEmpty()))
        m_ex.Lock = VbTrue;
}

// --- FormTextBox --------------------------------------------------------------------------------

FormTextBox::FormTextBox(PageObjectRecord& exchange, QWidget* parent)
    : SkinnedDialog(QStringLiteral("FormTextBox"), exchange, parent)
{
    const ProgramState& s = programState();
    resize(304, 232);
    Label1 = new QLabel(QStringLiteral("Sample"), this);
    Label1->setGeometry(21, 56, 262, 18);
    Label1->setAlignment(Qt::AlignCenter);
    // A multi-line box: in design mode a plain Enter starts a new line of the answer key.
    Text1 = new QPlainTextEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    // Either height leaves room for the rule row at 126: the taller box ends at 121.
    Text1->setGeometry(21, 76, 262, s.DesignMode ? 45 : 24);
    // Tab moves on to the rule box; otherwise a multi-line box would take it as a character of the
    // answer.
    Text1->setTabChangesFocus(true);
    Text1->installEventFilter(this);
    connect(Text1, &QPlainTextEdit::textChanged, this, [this] {
        // The box stops at the field's width.
        const QString t = Text1->toPlainText();
        // This limits the answers alone. The stored key also holds the rule, so the whole is
        // judged by the model when Ok is pressed.
        if (t.size() > PageFile::TextLength) {
            const QSignalBlocker block(Text1);
            Text1->setPlainText(t.left(PageFile::TextLength));
            Text1->moveCursor(QTextCursor::End);
        }
    });
    // The second box holds the rule phrase the answer check reads after "//".
    auto* ruleCaption = new QLabel(QStringLiteral("Rule:"), this);
    ruleCaption->setGeometry(21, 126, 36, 24);
    Text2 = new QLineEdit(this);
    Text2->setObjectName(QStringLiteral("Text2"));
    Text2->setGeometry(58, 126, 143, 24);
    CheckMultiline = new QCheckBox(QStringLiteral("Multiline"), this);
    CheckMultiline->setGeometry(208, 126, 80, 24);
    CmdConvertToText = new QPushButton(QStringLiteral("Convert To Text"), this);
    CmdConvertToText->setGeometry(21, 200, 120, 24);
    // Hidden until Form_Activate knows whether there is an existing object that could be
    // converted.
    CmdConvertToText->hide();
    connect(CmdConvertToText, &QPushButton::clicked, this, [this] { ok(true); });
    SetPicturesToControls();
    Module1::FitFormToPicture(this, true);
}

// Shows the stored key in two boxes, as the model has split it: the accepted answers in Text1 and
// the rule in Text2.
void FormTextBox::Form_Activate()
{
    const ProgramState& s = programState();
    const TextBoxModel m = TextBoxModel::read(m_ex, isNew());
    sample = m.sample;
    Text1->setPlainText(m.answers);
    Text2->setText(m.rule);
    CheckMultiline->setChecked(m.multiline);
    // A new object has nothing to convert, and converting is a design mode act.
    if (!isNew() && s.DesignMode)
        CmdConvertToText->show();
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(8.5);
    // Edition 22 replaces the whole font, so the 8.5 points set above apply to the other editions.
    if (s.EditionNumber == 22)
        f = QFont(QStringLiteral("tahoma"), 12);
    Text1->setFont(f);
    showSample(Label1, sample);
    paintSample(Label1, sample.foreColor, sample.backColor);
    Text1->setFocus();
}

// The same element numbers as in FormText, as both dialogs wear textGroup.
void FormTextBox::MyButtons_Click(int Index)
{
    switch (Index) {
    case 0:
        if (pickColour(m_ex.Color, sample.foreColor))
            paintSample(Label1, sample.foreColor, sample.backColor);
        break;
    case 1:
        if (pickColour(m_ex.BackColor, sample.backColor))
            paintSample(Label1, sample.foreColor, sample.backColor);
        break;
    case 2:
        if (pickFont(m_ex, sample))
            showSample(Label1, sample);
        break;
    case 3:
        ok();
        break;
    case 4:
    case 6:
        closeWindow();
        break;
    case 5:
        deleteObject();
        break;
    default:
        break;
    }
}

void FormTextBox::ok(bool convert)
{
    TextBoxModel m;
    m.answers = Text1->toPlainText();
    m.rule = Text2->text();
    m.multiline = CheckMultiline->isChecked();
    m.sample = sample;
    // Again a copy: a refused key or rule leaves the exchange record as it was, and the window
    // stays open with both boxes filled.
    PageObjectRecord r = m_ex;
    const QString problem = m.ok(r, convert);
    if (!problem.isEmpty()) {
        refuse(problem);
        return;
    }
    // Written back before accept(), for Form_Unload looks at the record's Text to tell a confirmed
    // new box from an abandoned one.
    m_ex = r;
    accept();
}

// The shortcuts count Text1 alone as the text: with the focus in the rule box, Ctrl+Enter and
// Ctrl+A are not taken here, while the design mode shortcuts still work.
bool FormTextBox::previewKey(QObject* target, int key, Qt::KeyboardModifiers mods)
{
    if (textDialogKey(target == Text1 || target == Text1->viewport(), key, mods, [this] { ok(); },
                      [this] { Text1->selectAll(); }))
        return true;
    return SkinnedDialog::previewKey(target, key, mods);
}

// Outside design mode the answer box holds the focus, as the text box of FormText does.
bool FormTextBox::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Text1 && event->type() == QEvent::FocusOut && !programState().DesignMode)
        keepFocus(Text1, this);
    return SkinnedDialog::eventFilter(watched, event);
}

// As with a new text: an empty answer box or a record whose Text is still blank means that Ok
// never stored anything, so the object is marked for removal.
void FormTextBox::Form_Unload()
{
    if (isNew() && (Text1->toPlainText().isEmpty() || trimField(m_ex.Text).isEmpty()))
        m_ex.Lock = VbTrue;
}

// --- FormMemo -----------------------------------------------------------------------------------

FormMemo::FormMemo(PageObjectRecord& exchange, QWidget* parent) : SkinnedDialog(QStringLiteral("FormMemo"), exchange, parent)
{
    resize(304, 200);
    Text1 = new QPlainTextEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setGeometry(24, 60, 256, 98);
    Text1->setFrameShape(QFrame::NoFrame);
    Text1->setStyleSheet(QStringLiteral("QPlainTextEdit { background: #C0E8FF; }"));
    Text1->installEventFilter(this);
    connect(Text1, &QPlainTextEdit::textChanged, this, [this] {
        const QString t = Text1->toPlainText();
        // A note holds at most 255 characters; longer input, typed, pasted or dictated, is cut at
        // once. The signal is blocked because setting the text would call this handler again.
        if (t.size() > 255) {
            const QSignalBlocker block(Text1);
            Text1->setPlainText(t.left(255));
            Text1->moveCursor(QTextCursor::End);
        }
    });
    // The command buttons sit below the skin, outside the fitted window: hidden, so that the skin's
    // Ok, Cancel and Delete are the only ones shown.
    CmdOK = new QPushButton(QStringLiteral("Ok"), this);
    CmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    CmdDelete = new QPushButton(QStringLiteral("Delete"), this);
    CmdOK->setGeometry(20, 260, 70, 24);
    CmdCancel->setGeometry(100, 260, 70, 24);
    CmdDelete->setGeometry(180, 260, 70, 24);
    for (QPushButton* b : {CmdOK, CmdCancel, CmdDelete})
        b->hide();
    // Not the same as the skin's Ok: store(false) keeps a memo whose note is blank, while the
    // picture button passes true and has such a memo deleted.
    connect(CmdOK, &QPushButton::clicked, this, [this] { store(false); });
    connect(CmdCancel, &QPushButton::clicked, this, &FormMemo::cancel);
    connect(CmdDelete, &QPushButton::clicked, this, &FormMemo::deleteObject);
    SetPicturesToControls();
    Module1::FitFormToPicture(this, true);
}

// Reads the record, builds or refreshes the icon row, then fills the note box. The icon buttons
// are made here and not in the constructor, so run() must install its key filter after this.
void FormMemo::Form_Activate()
{
    const ProgramState& s = programState();
    model = MemoModel::read(m_ex, isNew());
    // A new memo gets a blank text and Arial 8 in the record itself. This comes after the model
    // was read, so it does not alter what the window shows.
    if (isNew()) {
        m_ex.Text = PageFile::blankText();
        m_ex.PageObjectFont.FontName = QStringLiteral("Arial");
        m_ex.PageObjectFont.FontSize = 8;
    }
    // The icon list: prefix & "Up", "Down", "Move" over the mask "MemoMask2".
    QWidget* loader = pageWindow();
    const QPixmap mask = Module1::LoadPictureFromResDll(loader, s.ResourceDllHandle, QStringLiteral("MemoMask2"), false);
    int left = 24;
    const QStringList& prefixes = MemoModel::iconPrefixes();
    for (int i = 0; i < prefixes.size(); ++i) {
        // Null on the first activation; a later one finds the button and just renews its pictures,
        // place and state.
        Button* b = ButtonMyIcon.value(i);
        if (!b) {
            b = new Button(this);
            b->setIndex(i);
            // voiceAction finds the icons by this name, as they belong to no array of the skin.
            b->setObjectName(QStringLiteral("ButtonMyIcon_%1").arg(i));
            b->setButtonStyle(2);
            connect(b, &Button::Click, this, [this, i] { ButtonMyIcon_Click(i); });
            ButtonMyIcon.insert(i, b);
        }
        const QString p = prefixes[i];
        b->setPicture(Module1::LoadPictureFromResDll(loader, s.ResourceDllHandle, p + QStringLiteral("Up"), false));
        b->setPictureDown(Module1::LoadPictureFromResDll(loader, s.ResourceDllHandle, p + QStringLiteral("Down"), false));
        b->setPictureMove(Module1::LoadPictureFromResDll(loader, s.ResourceDllHandle, p + QStringLiteral("Move"), false));
        b->setMaskPicture(mask);
        b->setTag(p + QStringLiteral("UP"));
        b->move(left, 21);
        // Steps by the picture's real width, at least 32, plus a gap of 4: after a 32 wide icon at
        // 24 the next one stands at 60.
        left += std::max(32, b->width()) + 4;
        // More than one icon may start pressed, or none, as the model presses every tag that
        // matches the record.
        b->setValue(model.icons.pressed.value(i) ? 1 : 0);
        b->show();
    }
    QFont f(model.fontName.isEmpty() ? QStringLiteral("Arial") : model.fontName);
    f.setPointSizeF(model.fontSize);
    f.setBold(model.bold);
    f.setItalic(model.italic);
    f.setUnderline(model.underline);
    Text1->setFont(f);
    Text1->setPlainText(model.note);
    Text1->setFocus();
    registerVoice();
}

// Moves the choice between the icon buttons, which do not release each other by themselves.
void FormMemo::ButtonMyIcon_Click(int Index)
{
    // Read before click() moves the choice, otherwise the button to release would be lost. A click
    // on the chosen icon gives the same index twice, and the button just stays pressed.
    const int before = model.icons.chosen;
    model.icons.click(Index);
    if (Button* b = ButtonMyIcon.value(before); b && before != Index)
        b->setValue(0);
    if (Button* b = ButtonMyIcon.value(Index))
        b->setValue(1);
}

// The numbers are the elements of memoSkin. Exit is treated as Cancel, so it too drops a new memo.
void FormMemo::MyButtons_Click(int Index)
{
    switch (Index) {
    case 0:
        store(true);
        break;
    case 1:
    case 3:
        cancel();
        break;
    case 2:
        deleteObject();
        break;
    default:
        break;
    }
}

void FormMemo::cancel()
{
    // A new memo that is not confirmed is not made.
    if (isNew())
        deleteObject();
    else
        closeWindow();
}

// Stores the note and icon in the record and closes. blankDeletes chooses between the model's
// ok(), which turns a blank note into a deletion, and its store(), which makes no such test.
void FormMemo::store(bool blankDeletes)
{
    model.note = Text1->toPlainText();
    PageObjectRecord r = m_ex;
    const QString problem = blankDeletes ? model.ok(r) : model.store(r);
    if (!problem.isEmpty()) {
        refuse(problem);
        return;
    }
    m_ex = r;
    // Form_Unload runs before QDialog records the result, so result() cannot show the acceptance
    // yet. Without this flag a new memo would be marked for removal although Ok was pressed.
    m_accepted = true;
    accept();
}

bool FormMemo::previewKey(QObject* target, int key, Qt::KeyboardModifiers mods)
{
    // Ctrl+A is the one shortcut added here. Enter is left to the box, where it starts a new line
    // of the note.
    if ((target == Text1 || target == Text1->viewport()) && key == Qt::Key_A && shiftCode(mods) == 2) {
        Text1->selectAll();
        return true;
    }
    return SkinnedDialog::previewKey(target, key, mods);
}

void FormMemo::Form_Unload()
{
    // A new memo closed without Ok (F4, a spoken "Close") is not made, as Cancel does.
    if (isNew() && result() != QDialog::Accepted && !m_accepted)
        m_ex.Lock = VbTrue;
}

bool FormMemo::eventFilter(QObject* watched, QEvent* event)
{
    // Unlike in the text dialogs, the note takes the focus back in design mode as well.
    if (watched == Text1 && event->type() == QEvent::FocusOut)
        keepFocus(Text1, this);
    return SkinnedDialog::eventFilter(watched, event);
}

// --- FormCheck ----------------------------------------------------------------------------------

FormCheck::FormCheck(PageObjectRecord& exchange, QWidget* parent)
    : SkinnedDialog(QStringLiteral("FormCheck"), exchange, parent)
{
    resize(400, 340);
    // This dialog is filled in its constructor and not in Form_Activate, so the record must be
    // complete before the window is made.
    model = CheckMarkModel::read(exchange);
    // Comes before the lookups below, since it creates the button arrays they ask for.
    SetPicturesToControls();
    for (auto [index, b] : buttonArray(QStringLiteral("MyOptionButtons")).asKeyValueRange()) {
        b->setButtonStyle(2);
        b->setToolTip(QStringLiteral("Select Size"));
        // A plain copy for the lambda to capture, as a structured binding cannot be captured
        // before C++20.
        const int i = index;
        connect(b, &Button::Click, this, [this, i] { MyOptionButtons_Click(i); });
    }
    if (Button* t = buttonArray(QStringLiteral("MyCheckButton")).value(0)) {
        t->setButtonStyle(1);
        connect(t, &Button::Click, this, &FormCheck::MyCheckButton_Click);
    }
    QString family = QStringLiteral("Wingdings");
    const QList<QChar>& signs = CheckMarkModel::signs();
    for (int i = 0; i < signs.size(); ++i) {
        // Starts from Wingdings again for each sign, so that a font name changed by symbolFontText
        // for one sign does not carry over to the next.
        QString fam = family;
        auto* l = new QLabel(Page::symbolFontText(QString(signs[i]), fam), this);
        l->setObjectName(QStringLiteral("Signs_%1").arg(i));
        QFont f(fam);
        f.setPointSize(18);
        l->setFont(f);
        l->setAlignment(Qt::AlignCenter);
        // Four signs to a row, 58 pixels apart across and 56 down: sign 5 stands in the second
        // column of the second row, at 98, 216.
        l->setGeometry(40 + (i % 4) * 58, 160 + (i / 4) * 56, 48, 44);
        paintSample(l, 0, 0xFFFFFF);
        // Without tracking, a label gets move events just while a mouse button is held, and the
        // highlight under the pointer would not follow.
        l->setMouseTracking(true);
        l->installEventFilter(this);
        Signs.append(l);
    }
    SignsSample = new QLabel(this);
    SignsSample->setObjectName(QStringLiteral("SignsSample"));
    SignsSample->setAlignment(Qt::AlignCenter);
    // Load: the sample, the toggle, the size and the sign of the record.
    if (model.transparent) {
        // The toggle's down state and its value are set together: MyCheckButton_Click reads the
        // first and writes the second.
        if (Button* t = buttonArray(QStringLiteral("MyCheckButton")).value(0)) {
            t->setisbuttondown(true);
            t->setValue(1);
        }
        DisableBackcolorButton(true);
    }
    if (model.sizeOption >= 0)
        if (Button* o = buttonArray(QStringLiteral("MyOptionButtons")).value(model.sizeOption))
            o->setValue(1);
    // The chosen sign is marked by being disabled on grey. Signs_Click keeps to this by freeing
    // the old sign before it marks the new one.
    if (model.sign >= 0) {
        Signs[model.sign]->setEnabled(false);
        paintSample(Signs[model.sign], 0, 0xC0C0C0);
    }
    showSample();
    setMouseTracking(true);
    Module1::FitFormToPicture(this, true);
}

// Nothing is left but the spoken words, as the constructor has already shown the record.
void FormCheck::Form_Activate()
{
    registerVoice();
}

// Redraws the sample from the model, so each change goes into the model first and then calls this.
// With no sign chosen the sample is empty.
void FormCheck::showSample()
{
    QString family = QStringLiteral("Wingdings");
    const QString text = model.sign >= 0 ? QString(CheckMarkModel::signs()[model.sign]) : QString();
    SignsSample->setText(Page::symbolFontText(text, family));
    QFont f(family);
    // The chosen size option wins, then the size read from the record; if that is 0 the sample
    // uses 18. A stored size that is none of the three options is therefore still shown as it is.
    f.setPointSize(std::max(1, model.sampleSize() > 0 ? model.sampleSize() : 18));
    SignsSample->setFont(f);
    paintSample(SignsSample, model.foreColor, model.backColor, model.transparent);
    SignsSample->adjustSize();
    // Centres the label in a 48 pixel square at 313, 90. A label of 30 by 40 goes to 322, 94.
    // adjustSize() has to run first, as the place depends on the new size.
    SignsSample->move(313 + (48 - SignsSample->width()) / 2, 90 + (48 - SignsSample->height()) / 2);
}

// A transparent sign has no use for a back colour, so button 1 gets its greyed picture and stops
// taking clicks; the same call with false restores both.
void FormCheck::DisableBackcolorButton(bool disable)
{
    Button* b = MyButtons.value(1);
    if (!b)
        return;
    const QString name = disable ? QStringLiteral("MainForm_Tools_Check_BackColor_Disable")
                                 : QStringLiteral("MainForm_Tools_Check_BackColor_UP");
    b->setPicture(Module1::LoadPictureFromResDll(pageWindow(), programState().ResourceDllHandle, name, false));
    b->setEnabled(!disable);
}

void FormCheck::Signs_Click(int Index)
{
    if (Index < 0 || Index >= Signs.size())
        return;
    // The old sign is freed before the new one is marked, so a click on the sign already chosen
    // still ends with it marked.
    if (model.sign >= 0) {
        Signs[model.sign]->setEnabled(true);
        paintSample(Signs[model.sign], 0, 0xFFFFFF);
    }
    Signs[Index]->setEnabled(false);
    paintSample(Signs[Index], 0, 0xC0C0C0);
    model.sign = Index;
    showSample();
}

// Gives the sign last pointed at its white background and black character again. The chosen sign
// is left out, or it would lose its grey. `pointed` keeps its value, so repeated calls just paint
// the same sign again.
void FormCheck::RemovemouseMoveSelection()
{
    if (pointed >= 0 && pointed < Signs.size() && pointed != model.sign)
        paintSample(Signs[pointed], 0, 0xFFFFFF);
}

void FormCheck::MyOptionButtons_Click(int Index)
{
    const QMap<int, Button*> options = buttonArray(QStringLiteral("MyOptionButtons"));
    // The size buttons do not release each other, so each one is set here: the clicked one to 1
    // and the others to 0.
    for (auto [i, b] : options.asKeyValueRange())
        b->setValue(i == Index ? 1 : 0);
    model.sizeOption = Index;
    showSample();
}

void FormCheck::MyCheckButton_Click()
{
    Button* t = buttonArray(QStringLiteral("MyCheckButton")).value(0);
    // The button has already changed its down state when the click arrives, so the model follows
    // it. If the skin gave no such button, the model's flag is simply flipped.
    model.transparent = t ? t->isbuttondown() : !model.transparent;
    if (t)
        t->setValue(model.transparent ? 1 : 0);
    DisableBackcolorButton(model.transparent);
    showSample();
}

// The numbers are the elements of the "MyButtons" array in checkSkin. Colours go into the model
// and its sample; the record is written by Ok.
void FormCheck::MyButtons_Click(int Index)
{
    switch (Index) {
    case 0:
        if (pickColour(m_ex.Color, model.foreColor))
            showSample();
        break;
    case 1:
        if (pickColour(m_ex.BackColor, model.backColor))
            showSample();
        break;
    case 2: {
        PageObjectRecord r = m_ex;
        model.ok(r);
        m_ex = r;
        accept();
        break;
    }
    case 3:
    case 5:
        closeWindow();
        break;
    case 4:
        deleteObject();
        break;
    default:
        break;
    }
}

bool FormCheck::eventFilter(QObject* watched, QEvent* event)
{
    // Anything that is not a label casts to null, which is not in the list, so the index is -1 for
    // it.
    const int i = Signs.indexOf(qobject_cast<QLabel*>(watched));
    if (i >= 0) {
        // Returning true uses up the press, so it does not go on to the window behind the label.
        if (event->type() == QEvent::MouseButtonPress) {
            Signs_Click(i);
            return true;
        }
        // Also the sign pointed at before: the pointer may have left it for the window and come back.
        if ((event->type() == QEvent::Enter || event->type() == QEvent::MouseMove) && i != model.sign) {
            // The sign pointed at before goes back to normal first, then the new one gets a red
            // character (255 is red in the record's byte order).
            RemovemouseMoveSelection();
            pointed = i;
            paintSample(Signs[i], 255, 0xFFFFFF);
        }
    } else if (event->type() == QEvent::Enter || event->type() == QEvent::MouseMove) {
        // The pointer has moved on to another control, so no sign is pointed at any more.
        RemovemouseMoveSelection();
    }
    return SkinnedDialog::eventFilter(watched, event);
}

void FormCheck::mouseMoveEvent(QMouseEvent* event)
{
    // A sign's own moves come here too (a label passes them on): only the background clears.
    if (!Signs.contains(qobject_cast<QLabel*>(childAt(event->position().toPoint()))))
        RemovemouseMoveSelection();
    SkinnedDialog::mouseMoveEvent(event);
}

// --- FormCheckBox -------------------------------------------------------------------------------

FormCheckBox::FormCheckBox(PageObjectRecord& exchange, QWidget* parent, std::function<int()> digit)
    : SkinnedDialog(QStringLiteral("FormCheckBox"), exchange, parent), m_digit(std::move(digit))
{
    resize(304, 240);
    // The skin has no background bitmap for this dialog, so the window paints its own face.
    setAutoFillBackground(true);
    // Makes the fixed captions, all 22 high to match the boxes beside them; it returns the label
    // so that the title can be made bold.
    const auto caption = [this](const QString& text, int x, int y, int w = 100) {
        auto* l = new QLabel(text, this);
        l->setGeometry(x, y, w, 22);
        return l;
    };
    // The window has no background picture: its face carries its own title.
    QLabel* title = caption(QStringLiteral("Check Box"), 8, 2, 200);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    caption(QStringLiteral("Group Name:"), 12, 60);
    TextGroupName = new QLineEdit(this);
    TextGroupName->setGeometry(112, 60, 120, 22);
    caption(QStringLiteral("Total Question:"), 12, 86);
    ComboTotalQuestion = new QComboBox(this);
    ComboTotalQuestion->setGeometry(112, 86, 60, 22);
    caption(QStringLiteral("Checkbox Size:"), 12, 112);
    ComboCheckboxSize = new QComboBox(this);
    ComboCheckboxSize->setGeometry(112, 112, 60, 22);
    PictureCheckBoxSize = new QLabel(this);
    PictureCheckBoxSize->setGeometry(250, 62, 14, 14);
    PictureCheckBoxSize->setStyleSheet(QStringLiteral("background: yellow; border: 1px solid black;"));
    caption(QStringLiteral("Gap:"), 182, 112, 30);
    TextIndent = new QLineEdit(QStringLiteral("10"), this);
    TextIndent->setGeometry(212, 112, 50, 22);
    ComboCheckboxType = new QComboBox(this);
    ComboCheckboxType->setGeometry(112, 138, 100, 22);
    caption(QStringLiteral("Shape:"), 12, 138);
    caption(QStringLiteral("Tip:"), 12, 164);
    TextTip = new QLineEdit(this);
    TextTip->setGeometry(112, 164, 100, 22);
    TextTip->setLayoutDirection(Qt::RightToLeft);
    TextTip->setAlignment(Qt::AlignRight);
    TextTip->setFont(QFont(QStringLiteral("Tahoma"), 9));
    CheckShowTip = new QCheckBox(QStringLiteral("Show Tip"), this);
    CheckShowTip->setGeometry(218, 164, 80, 22);
    Label1 = new QLabel(this);
    Label1->setGeometry(222, 138, 40, 22);
    Label1->setAutoFillBackground(true);
    SetPicturesToControls();
    Module1::FitFormToPicture(this, true);
    ComboCheckboxType->addItems({QStringLiteral("Rectangle"), QStringLiteral("Circle")});
    // A filled list would show its first entry. -1 leaves the shape empty, and for a new group it
    // stays so until one is picked.
    ComboCheckboxType->setCurrentIndex(-1);
    // `activated` comes from a choice by the user and not from setCurrentIndex. The square grows
    // to the number chosen: entry "14" has index 13 and gives 14 pixels. Index 0 is passed over.
    connect(ComboCheckboxSize, &QComboBox::activated, this, [this](int i) {
        if (i >= 1)
            PictureCheckBoxSize->resize(i + 1, i + 1);
    });
    // The shape goes to the record at once: Cancel does not take it back.
    connect(ComboCheckboxType, &QComboBox::activated, this, [this](int i) { m_ex.Associate = int16_t(i); });
}

// Fills the lists and then the fields. The lists must come first, because an index set on an empty
// list is dropped.
void FormCheckBox::Form_Activate()
{
    const int edition = programState().EditionNumber;
    // Entry i has index i - 1, which is how the model counts: a total of 3 is index 2, and -1
    // means no entry.
    for (int i = 1; i <= 10; ++i)
        ComboTotalQuestion->addItem(QString::number(i));
    for (int i = 1; i <= 50; ++i)
        ComboCheckboxSize->addItem(QString::number(i));
    // For a new group the model draws its digits from m_digit, the source handed to the
    // constructor.
    m_model = CheckBoxModel::read(m_ex, isNew(), edition, m_digit);
    TextGroupName->setText(m_model.group);
    TextTip->setText(m_model.tip);
    ComboTotalQuestion->setCurrentIndex(m_model.total);
    ComboCheckboxSize->setCurrentIndex(m_model.size);
    if (!isNew()) {
        paintSample(Label1, 0, m_model.labelColor);
        const int shape = CheckBoxModel::shapeShown(m_ex);
        ComboCheckboxType->setCurrentIndex(shape);
        // The shown shape is written back at once, so an Associate value above 1 becomes 0 here,
        // matching the "Rectangle" on display.
        m_ex.Associate = int16_t(shape);
        CheckShowTip->setChecked(m_model.showTip);
    }
    TextGroupName->setFocus();
    Module1::FitFormToPicture(this, true);
}

void FormCheckBox::MyButtons_Click(int Index)
{
    switch (Index) {
    case 0:
    case 1: {
        int32_t c = Index == 0 ? m_ex.Color : m_ex.BackColor;
        if (ui().chooseColor(c))
            paintSample(Label1, 0, c);
        break;
    }
    case 2: {
        PageObjectFont f = m_ex.PageObjectFont;
        ui().chooseFont(f); // nothing of the choice is kept
        break;
    }
    case 3:
        ok();
        break;
    case 4:
    case 6:
        closeWindow();
        break;
    case 5:
        deleteObject();
        break;
    default:
        break;
    }
}

// Starts from the model as it was read, so that fields without a box of their own keep their
// values, and then takes over what the boxes hold.
void FormCheckBox::ok()
{
    CheckBoxModel m = m_model;
    m.group = TextGroupName->text();
    m.tip = TextTip->text();
    // The list positions are handed on as they are, with -1 when nothing is chosen; the model
    // turns them into numbers.
    const int total = ComboTotalQuestion->currentIndex();
    const int size = ComboCheckboxSize->currentIndex();
    // An entry the author did not change keeps a stored value outside the lists.
    m.total = total;
    m.size = size;
    m.gap = TextIndent->text();
    m.showTip = CheckShowTip->isChecked();
    // The model writes to a copy, and the exchange record is replaced only after every box has
    // passed.
    PageObjectRecord r = m_ex;
    const QString problem = m.ok(r, programState().EditionNumber);
    if (!problem.isEmpty()) {
        refuse(problem);
        return;
    }
    m_ex = r;
    accept();
}

// Escape is used up here, so QDialog does not close the window on it. The base class is not
// called, which also leaves F4 without effect in this dialog.
bool FormCheckBox::previewKey(QObject*, int key, Qt::KeyboardModifiers)
{
    return key == Qt::Key_Escape; // the window reacts to no key of its own
}

// The second test is for a name that was typed but never stored: the box is filled then, while the
// record's Text is still blank.
void FormCheckBox::Form_Unload()
{
    // A new group closed without Ok has no name, and boxes without a name are removed.
    if (isNew() && (TextGroupName->text().isEmpty() || trimField(m_ex.Text).isEmpty()))
        m_ex.Lock = VbTrue;
}

// --- FormBoxNew, FormShapeTip ------------------------------------------------------------------

ShapeDialog::ShapeDialog(const QString& name, PageObjectRecord& exchange, QWidget* parent)
    : SkinnedDialog(name, exchange, parent)
{
    const ProgramState& s = programState();
    // The name decides the lower row: the tip dialog gets TextTip, the other one TextRotateDegree.
    // The rest of the class tests which of the two pointers is set instead of asking for the name
    // again.
    const bool tip = name == u"FormShapeTip";
    resize(304, 200);
    // Picture1 and Picture2 are the swatches beside the border and fill buttons; their back colour
    // shows the current choice.
    Picture1 = new QLabel(this);
    Picture1->setGeometry(86, 28, 24, 20);
    Picture1->setFrameShape(QFrame::Box);
    Picture2 = new QLabel(this);
    Picture2->setGeometry(221, 28, 24, 20);
    Picture2->setFrameShape(QFrame::Box);
    Check1 = new QCheckBox(QStringLiteral("filled"), this);
    Check1->setGeometry(250, 28, 54, 20);
    Check1->setVisible(s.DesignMode);
    if (tip) {
        TextTip = new QLineEdit(this);
        TextTip->setGeometry(15, 138, 274, 22);
        TextTip->setLayoutDirection(Qt::RightToLeft);
        TextTip->setAlignment(Qt::AlignRight);
        QFont f(QStringLiteral("Tahoma"));
        f.setPointSizeF(9.75);
        TextTip->setFont(f);
        if (s.DesignMode) {
            // The "filled" box shares the tip's row, where its words stand clear of the window's edge.
            TextTip->setGeometry(15, 138, 200, 22);
            Check1->setGeometry(225, 138, 70, 22);
        }
    } else {
        auto* l = new QLabel(QStringLiteral("Rotation:"), this);
        l->setGeometry(15, 138, 60, 22);
        l->setVisible(s.DesignMode);
        TextRotateDegree = new QLineEdit(this);
        TextRotateDegree->setGeometry(78, 138, 60, 22);
        TextRotateDegree->setVisible(s.DesignMode);
        // Beside the rotation box, where its words stand clear of the window's edge.
        Check1->setGeometry(160, 138, 80, 22);
    }
    SetPicturesToControls();
    // The width rows: a strip 274 wide centred in the window, its line 6 shorter and i + 2 thick.
    const QPixmap strip = Module1::LoadPictureFromResDll(pageWindow(), s.ResourceDllHandle,
                                                        QStringLiteral("MainForm_Tools_Text_Line_BackGround"), false);
    // Available only now that SetPicturesToControls has set it. The window is fitted to it at the
    // very end, so the rows are centred by the picture's width and not by the present width.
    const QPixmap background = Module1::FormPicture(this);
    const int inner = background.isNull() ? width() : background.width();
    for (int i = 0; i < 4; ++i) {
        auto* row = new QLabel(this);
        row->setObjectName(QStringLiteral("Signs_%1").arg(i));
        const int h = strip.isNull() ? 18 : strip.height();
        // In a window 304 wide the strip starts at 15; the rows follow each other every 20 pixels.
        row->setGeometry((inner - 274) / 2, 56 + i * 20, 274, h);
        if (!strip.isNull())
            row->setPixmap(strip.scaled(274, h));
        row->setMouseTracking(true);
        row->installEventFilter(this);
        auto* line = new QLabel(this);
        line->setObjectName(QStringLiteral("PictureLine_%1").arg(i));
        // The line is centred in its strip: with a strip 18 high, row 3 is 5 thick and starts 6
        // below the strip's top.
        line->setGeometry(row->x() + 3, row->y() + (h - (i + 2)) / 2, 274 - 6, i + 2);
        line->setAutoFillBackground(true);
        line->setMouseTracking(true);
        // The line lies on top of its strip and catches the mouse there, so both labels are
        // watched and both stand for the same row.
        line->installEventFilter(this);
        Signs.append(row);
        PictureLine.append(line);
    }
    setMouseTracking(true);
    // Moves over a skin button do not arrive in the window's mouseMoveEvent, so the buttons clear
    // the highlighted row themselves.
    for (Button* b : std::as_const(MyButtons))
        connect(b, &Button::MouseMove, this, [this] { DeselectMousemove(); });
    Module1::FitFormToPicture(this, true);
}

FormBoxNew::FormBoxNew(PageObjectRecord& exchange, QWidget* parent)
    : ShapeDialog(QStringLiteral("FormBoxNew"), exchange, parent)
{
}

FormShapeTip::FormShapeTip(PageObjectRecord& exchange, QWidget* parent)
    : ShapeDialog(QStringLiteral("FormShapeTip"), exchange, parent)
{
}

void ShapeDialog::Form_Activate()
{
    const ProgramState& s = programState();
    // Whether there is a tip box tells the model which of the two dialogs it serves.
    model = ShapeModel::read(m_ex, isNew(), TextTip != nullptr);
    // A new shape starts black in the record as well, so the border colour picker opens on 0.
    if (isNew())
        m_ex.Color = 0;
    paintSample(Picture1, 0, model.border);
    paintSample(Picture2, 0, model.fill);
    if (TextTip)
        TextTip->setText(model.tip);
    // The type takes no fill: the button is greyed, the swatch disabled and the "filled" box
    // hidden, even in design mode.
    if (!model.fillEnabled) {
        DisableBackcolorButton(true);
        Picture2->setEnabled(false);
        Check1->hide();
    } else if (!TextTip) {
        Check1->setVisible(s.DesignMode);
    }
    Check1->setChecked(model.filled);
    if (TextRotateDegree)
        TextRotateDegree->setText(model.rotation);
    paintLines();
}

// Paints the four lines from the two states, chosen and pointed at. Green (65280) marks the chosen
// row, red (255) the one under the pointer and black the others; a row that is both stays green.
void ShapeDialog::paintLines()
{
    for (int i = 0; i < PictureLine.size(); ++i) {
        const int32_t c = i == model.row ? 65280 : (i == pointed ? 255 : 0);
        paintSample(PictureLine[i], 0, c);
    }
}

// Changes the picture and the state of button 1 together. ok() reads that state back as the
// model's fillEnabled, so it is more than decoration.
void ShapeDialog::DisableBackcolorButton(bool flag)
{
    Button* b = MyButtons.value(1);
    if (!b)
        return;
    const QString name = flag ? QStringLiteral("MainForm_Tools_Text_BackColor_Disable")
                              : QStringLiteral("Pic_Back_Color_Button_Up");
    b->setPicture(Module1::LoadPictureFromResDll(pageWindow(), programState().ResourceDllHandle, name, false));
    b->setEnabled(!flag);
}

void ShapeDialog::DeselectMousemove()
{
    // With nothing highlighted there is nothing to repaint; this runs on every move over the
    // background, so the test spares needless work.
    if (pointed >= 0 && pointed != model.row) {
        pointed = -1;
        paintLines();
    }
}

void ShapeDialog::Signs_Click(int Index)
{
    // Four rows, as many as ShapeModel::widthCodes has entries; a row outside them would index
    // past that table.
    if (Index < 0 || Index >= 4)
        return;
    model.row = Index;
    paintLines();
}

// The numbers are the elements of boxGroup. After a picker closes, the pointer may be anywhere, so
// the highlighted row is cleared as well.
void ShapeDialog::MyButtons_Click(int Index)
{
    switch (Index) {
    case 0:
        if (pickColour(m_ex.Color, model.border))
            paintSample(Picture1, 0, model.border);
        DeselectMousemove();
        break;
    case 1:
        if (pickColour(m_ex.BackColor, model.fill))
            paintSample(Picture2, 0, model.fill);
        DeselectMousemove();
        break;
    case 2:
        ok();
        break;
    case 3:
    case 5:
        closeWindow();
        break;
    case 4:
        deleteObject();
        break;
    default:
        break;
    }
}

void ShapeDialog::ok()
{
    // The boxes are read into a copy, so a refused Ok leaves the dialog's own model unchanged.
    ShapeModel m = model;
    m.filled = Check1->isChecked();
    if (TextRotateDegree)
        m.rotation = TextRotateDegree->text();
    if (TextTip)
        m.tip = TextTip->text();
    // Taken from the button as it stands, so a greyed fill button means that no fill colour is
    // stored.
    m.fillEnabled = MyButtons.value(1) ? MyButtons.value(1)->Enabled() : model.fillEnabled;
    PageObjectRecord r = m_ex;
    // The model writes the previous width into this local; the program's value is replaced only
    // after the model has accepted the input.
    int16_t last = programState().LastLineWidth;
    const QString problem = m.ok(r, last);
    if (!problem.isEmpty()) {
        refuse(problem);
        return;
    }
    programState().LastLineWidth = last;
    m_ex = r;
    accept();
}

bool ShapeDialog::eventFilter(QObject* watched, QEvent* event)
{
    int i = Signs.indexOf(qobject_cast<QLabel*>(watched));
    // The strip and the line of a row have the same index, so either one leads to the row.
    if (i < 0)
        i = PictureLine.indexOf(qobject_cast<QLabel*>(watched));
    if (i >= 0) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            Signs_Click(i);
            return true;
        // A double click chooses the row and confirms in one go. The dialog may be closed after
        // ok(), so the event goes no further.
        case QEvent::MouseButtonDblClick:
            Signs_Click(i);
            ok();
            return true;
        case QEvent::Enter:
        case QEvent::MouseMove:
            // Repaints when the highlighted row changes, not on every move within it.
            if (i != model.row && i != pointed) {
                pointed = i;
                paintLines();
            }
            break;
        default:
            break;
        }
    }
    return SkinnedDialog::eventFilter(watched, event);
}

void ShapeDialog::mouseMoveEvent(QMouseEvent* event)
{
    // A row's own moves come here too (a label passes them on): only the background clears.
    auto* under = qobject_cast<QLabel*>(childAt(event->position().toPoint()));
    if (!Signs.contains(under) && !PictureLine.contains(under))
        DeselectMousemove();
    SkinnedDialog::mouseMoveEvent(event);
}

// --- FormRec ------------------------------------------------------------------------------------

FormRec::FormRec(PageObjectRecord& exchange, QWidget* parent) : SkinnedDialog(QStringLiteral("FormRec"), exchange, parent)
{
    ProgramState& s = programState();
    resize(400, 160);
    // Like FormCheck, this dialog reads its record in the constructor.
    model = RecordModel::read(exchange);
    Label1 = new QLabel(QStringLiteral("00:00:00:00"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont lcd;
    // The second family is used where the first is not installed.
    lcd.setFamilies({QStringLiteral("LiquidCrystal"), QStringLiteral("DSEG7 Classic")});
    lcd.setPointSizeF(15.75);
    lcd.setBold(true);
    Label1->setFont(lcd);
    Label1->setGeometry(150, 4, 230, 32);
    // Made here but placed and given its pictures further down, once the player has the file open
    // and its length can be read.
    HScroll1 = new NewHScrollBar(this);
    HScroll1->setObjectName(QStringLiteral("HScroll1"));

    // The icons: prefix & "Up", "Down", "Move" over the mask "MIC_trabsparent".
    QWidget* loader = pageWindow();
    const auto pic = [&](const QString& name) {
        return Module1::LoadPictureFromResDll(loader, s.ResourceDllHandle, name, false);
    };
    const QPixmap mask = pic(QStringLiteral("MIC_trabsparent"));
    int left = 150;
    for (int i = 0; i < RecordModel::iconPrefixes().size(); ++i) {
        const QString p = RecordModel::iconPrefixes()[i];
        auto* b = new Button(this);
        b->setIndex(i);
        b->setObjectName(QStringLiteral("ButtonMyIcon_%1").arg(i));
        b->setButtonStyle(2);
        b->setPicture(pic(p + QStringLiteral("Up")));
        b->setPictureDown(pic(p + QStringLiteral("Down")));
        b->setPictureMove(pic(p + QStringLiteral("Move")));
        b->setMaskPicture(mask);
        b->setTag(p + QStringLiteral("UP"));
        b->move(left, 37);
        // The same spacing rule as the memo's icons: the picture's width, at least 32, plus 4.
        left += std::max(32, b->width()) + 4;
        b->setValue(model.icons.pressed.value(i) ? 1 : 0);
        connect(b, &Button::Click, this, [this, i] { ButtonMyIcon_Click(i); });
        ButtonMyIcon.insert(i, b);
    }

    // The recording in the page player.
    const QString file = RecordModel::recordingFile(exchange);
    // Without a plain file name m_path stays empty. The player commands in this dialog test for
    // that, so the icon can still be changed while sound is out of reach.
    if (file.isEmpty()) {
        ui().message(QStringLiteral("The recording \"%1\" has a name that is not a file name; it cannot be played, "
                                    "recorded or deleted.")
                         .arg(trimField(exchange.Text)));
    } else {
        m_path = Module1::PathManager(file, false, -1);
    }
    // The page's own player is borrowed. It is closed before the new file name is set, because the
    // name takes effect when a file is opened.
    if (Audio::MMControl* mci = player(); mci && !m_path.isEmpty()) {
        mci->setCommand(QStringLiteral("Close"));
        mci->FileName = m_path;
        mci->setCommand(QStringLiteral("open"));
    }
    SetPicturesToControls();
    // Taken after SetPicturesToControls has made the buttons; until then pressModeButton would
    // find none to set.
    AudioButtons = buttonArray(QStringLiteral("AudioButtons"));
    for (auto [index, b] : AudioButtons.asKeyValueRange()) {
        const int i = index;
        // The press is recorded separately because Click does not say which mouse button was used,
        // and AudioButtons_Click acts on the left one alone.
        connect(b, &Button::MouseDownEvent, this,
                [this, i](int button, int shift, float x, float y) { AudioButtons_MouseDown(i, button, shift, x, y); });
        connect(b, &Button::Click, this, [this, i] { AudioButtons_Click(i); });
    }
    HScroll1->move(139, 85);
    HScroll1->setPicture(pic(QStringLiteral("MainForm_Tools_SoundRecord_Scroll_BackGround")));
    HScroll1->setThumbPic(pic(QStringLiteral("MainForm_Tools_SoundRecord_Scroll_Thumb")));
    HScroll1->Init();
    resetRanges();
    // A press on the bar starts a drag and seeks at once; moves seek as long as m_dragging is set;
    // the release ends the drag and starts playing from the new place.
    connect(HScroll1, &NewHScrollBar::MouseDown, this, [this](int, int, float, float) {
        m_dragging = true;
        seekTo(HScroll1->Value());
    });
    connect(HScroll1, &NewHScrollBar::MouseMove, this, [this](int, int, float, float) {
        if (m_dragging)
            seekTo(HScroll1->Value());
    });
    connect(HScroll1, &NewHScrollBar::MouseUp, this, [this](int, int, float, float) {
        m_dragging = false;
        if (Audio::MMControl* mci = player(); mci && !m_path.isEmpty())
            mci->setCommand(QStringLiteral("play"));
        pressModeButton();
    });
    Module1::FitFormToPicture(this, true);
    // Shows the state the player is in after opening, before any button has been used.
    pressModeButton();

    // While the dialog is open the page player's progress shows in it.
    Services::PageAudioHooks& h = Services::hooks().pageAudio;
    // A guarded pointer: once the dialog is destroyed it is null, and a late call then returns
    // without touching any control.
    QPointer<FormRec> self(this);
    h.recordFormPosition = [self](int seconds, bool enabled) {
        if (!self)
            return;
        self->HScroll1->setValue(seconds);
        // A recording with no length keeps its bar disabled, whatever the player asks for.
        self->HScroll1->setEnabled(enabled && self->HScroll1->Max() > 0);
    };
    h.recordFormMax = [self](int seconds) {
        if (!self)
            return;
        self->HScroll1->setMax(seconds);
        self->HScroll1->setEnabled(seconds > 0);
    };
    h.recordFormLabel = [self](const QString& text) {
        if (self)
            self->Label1->setText(text);
    };
    h.recordFormPressStop = [self] {
        if (self)
            self->pressModeButton();
    };
    // Set last, when the dialog is complete; cleared again in Form_Unload and in the destructor.
    s.RecordFormOpen = true;
}

FormRec::~FormRec()
{
    // Also covers a dialog that is destroyed without ever having been closed through done().
    programState().RecordFormOpen = false;
}

// Gives the page's player, or null when there is no page window or it has no audio. It is looked
// up on each use and not kept, and the callers must test it.
Audio::MMControl* FormRec::player() const
{
    FormMain* f = pageWindow();
    return f && f->pageAudio ? &f->pageAudio->mmControls().MMControl1 : nullptr;
}

void FormRec::Form_Activate()
{
    registerVoice();
}

// Sets the dialog's bar and the page window's audio bar to the length of the open file, so that
// both run over the same seconds. Needed again whenever the length may have changed, as after a
// recording.
void FormRec::resetRanges()
{
    Audio::MMControl* mci = player();
    // From milliseconds to whole seconds: 12500 gives 12. A negative length, no player or no file
    // gives 0, and the bar is then disabled; so is it for a sound shorter than a second.
    const int32_t max = mci && !m_path.isEmpty() ? std::max(0, mci->Length() / 1000) : 0;
    if (FormMain* f = pageWindow()) {
        f->HScrollAudio->setMin(0);
        f->HScrollAudio->setMax(max);
    }
    HScroll1->setMin(0);
    HScroll1->setMax(max);
    HScroll1->setEnabled(max > 0);
}

void FormRec::seekTo(int seconds)
{
    Audio::MMControl* mci = player();
    if (!mci || m_path.isEmpty())
        return;
    // The order matters: Seek goes to the place set by setTo, so that must come first. Second 7 is
    // passed as 7000. The player is left paused until the bar is released.
    mci->setCommand(QStringLiteral("Pause"));
    mci->setTo(seconds * 1000);
    mci->setCommand(QStringLiteral("Seek"));
    // The page window's bar is moved along, so that it agrees with the dialog.
    if (FormMain* f = pageWindow())
        f->HScrollAudio->setValue(seconds);
}

// Presses the button that stands for the player's state and releases the others. The state is read
// from the player, so a command that failed does not leave a wrong button pressed.
void FormRec::pressModeButton()
{
    Audio::MMControl* mci = player();
    // No player counts as not open, which shows Stop as pressed. Modes without a case press no
    // button.
    const int32_t mode = mci ? mci->Mode() : Audio::Mci::NotOpen;
    int pressed = -1;
    switch (mode) {
    case Audio::Mci::NotOpen:
    case Audio::Mci::Stopped:
        pressed = 2;
        break;
    case Audio::Mci::Playing:
        pressed = 0;
        break;
    case Audio::Mci::Recording:
        pressed = 3;
        break;
    case Audio::Mci::Paused:
        pressed = 1;
        break;
    default:
        break;
    }
    for (auto [i, b] : AudioButtons.asKeyValueRange())
        b->setValue(i == pressed ? 1 : 0);
}

void FormRec::AudioButtons_MouseDown(int, int Button, int, float, float)
{
    // Kept for the Click that follows the press.
    m_mouse = Button;
}

void FormRec::AudioButtons_Click(int Index)
{
    // Acts on left clicks alone. The mark is then cleared, so each click needs a press of its own;
    // a spoken command sends that press itself.
    if (m_mouse != 1)
        return;
    m_mouse = -1;
    Audio::MMControl* mci = player();
    if (!mci || m_path.isEmpty())
        return;
    switch (Index) {
    // The ranges are renewed before playing, as a recording made in the meantime may have changed
    // the length.
    case 0:
        resetRanges();
        mci->setCommand(QStringLiteral("Play"));
        break;
    case 1:
        mci->setCommand(QStringLiteral("Pause"));
        break;
    // After Stop the length is read again, then the case runs on into First, so stopping also goes
    // back to the start and sets both bars to 0.
    case 2:
        mci->setCommand(QStringLiteral("Stop"));
        resetRanges();
        [[fallthrough]];
    case 4:
        mci->setCommand(QStringLiteral("Prev"));
        HScroll1->setValue(0);
        if (FormMain* f = pageWindow())
            f->HScrollAudio->setValue(0);
        break;
    // The file is closed and opened again first, so that a new recording starts from what is on
    // disk and not from an earlier unsaved take.
    case 3:
        mci->setCommand(QStringLiteral("Close"));
        mci->FileName = m_path;
        mci->setCommand(QStringLiteral("open"));
        mci->setCommand(QStringLiteral("Record"));
        // m_recorded is set just when the recording has really started; Form_Unload uses it to
        // tell whether there is anything to drop.
        if (mci->Error() != 0)
            ui().message(QStringLiteral("Nothing can be recorded: %1").arg(mci->ErrorMessage()));
        else
            m_recorded = true;
        break;
    default:
        break;
    }
    // Runs after every command, so that the buttons show what the player did and not what was
    // asked for.
    pressModeButton();
}

void FormRec::ButtonMyIcon_Click(int Index)
{
    // The icon to release must be noted before click() moves the choice. If it is the clicked one
    // itself, it stays pressed.
    const int before = model.icons.chosen;
    model.icons.click(Index);
    if (Button* b = ButtonMyIcon.value(before); b && before != Index)
        b->setValue(0);
    if (Button* b = ButtonMyIcon.value(Index))
        b->setValue(1);
}

void FormRec::MyButtons_Click(int Index)
{
    Audio::MMControl* mci = player();
    switch (Index) {
    case 0: {
        // Without a player or a usable file name there is no sound to save, and Ok stores the icon
        // alone.
        if (mci && !m_path.isEmpty()) {
            mci->setCommand(QStringLiteral("Save"));
            // Returns with the dialog open and the record unwritten, so neither the sound nor the
            // icon is stored after a failed save.
            if (mci->Error() != 0) {
                // The recording is still in the player: the learner may try again.
                ui().message(QStringLiteral("The recording could not be saved: %1").arg(mci->ErrorMessage()));
                return;
            }
            // Tells Form_Unload that the player and the disk agree, so that it does not reopen the
            // file.
            m_saved = true;
        }
        PageObjectRecord r = m_ex;
        model.ok(r);
        m_ex = r;
        accept();
        break;
    }
    case 1:
    case 3:
    case 9:
        closeWindow();
        break;
    case 2:
        // Set before anything else, because Form_Unload tests Lock and would otherwise reopen the
        // file that is being deleted.
        m_ex.Lock = VbTrue;
        // The player must let go of the file before it is removed, since an open file cannot be
        // deleted on every system.
        if (mci)
            mci->setCommand(QStringLiteral("Close"));
        // Removed through the layer: a link at the name goes as itself, a folder reached by another
        // user's link is not entered, and what was left alone is said.
        if (const QString path = Platform::resolvePath(m_path); !m_path.isEmpty() && !Platform::removeFile(path)) {
            const QString name = QFileInfo(path).fileName();
            // An empty reason means an ordinary failure; otherwise the message says why the file
            // was left alone.
            const QString reason = Platform::leftAloneReason(Platform::pathTrust(path));
            ui().message(reason.isEmpty() ? QStringLiteral("The recording %1 could not be deleted.").arg(name)
                                          : QStringLiteral("The recording %1 was left alone and not deleted: %2.")
                                                .arg(name, reason));
        }
        // The object is given up even when its file could not be removed; the message above has
        // told the user about the file.
        reject();
        break;
    default:
        break;
    }
}

void FormRec::Form_Unload()
{
    // An unsaved recording is dropped from the player, so that what plays is what is on disk.
    Audio::MMControl* mci = player();
    // All of this must hold: something was recorded, it was not saved, the object is not being
    // deleted and there is a file to go back to. Closing and opening loads the stored sound again.
    if (mci && m_recorded && !m_saved && m_ex.Lock == 0 && !m_path.isEmpty()) {
        mci->setCommand(QStringLiteral("Close"));
        mci->FileName = m_path;
        mci->setCommand(QStringLiteral("open"));
    }
    Services::PageAudioHooks& h = Services::hooks().pageAudio;
    // Replaced by functions that do nothing and not by empty ones, because calling an empty
    // std::function throws.
    h.recordFormPosition = [](int, bool) {};
    h.recordFormMax = [](int) {};
    h.recordFormLabel = [](const QString&) {};
    h.recordFormPressStop = [] {};
    programState().RecordFormOpen = false;
}

} // namespace Authoring
