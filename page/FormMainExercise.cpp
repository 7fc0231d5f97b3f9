// Exercise input and the answer check of the page window: the edit box laid over text-box
// exercises, the Tab order, check boxes, storing and saving every answer at once, and the
// check-answer button that shows the key beside the answers and marks the page.
#include "page/FormMain.h"

#include "controls/Button.h"
#include "controls/PictureScrollBar.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "page/ExerciseEditBox.h"
#include "page/ExerciseInput.h"
#include "page/PageAnswers.h"
#include "page/PageRenderer.h"
#include "platform/SharedFolder.h"

#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <cmath>

namespace {

/// Record pixels as drawn pixels (70 % in SmallScreenMode).
int drawn(int v)
{
    // Every coordinate is scaled and rounded on its own: at 70 % a Top of 101 gives 70.7 and is
    // drawn at 71, while at full scale the value comes back unchanged.
    return int(std::lround(v * Page::pageScale()));
}

} // namespace

void FormMain::createExerciseControls()
{
    AnswerCheck::installAnswerFileServices(model);
    // The edit box is a child of PictureMain, so its geometry counts from the picture's corner and
    // not from the window's.
    TextBox = new ExerciseEditBox(PictureMain);
    TextBox->setObjectName(QStringLiteral("TextBox"));
    connect(TextBox, &ExerciseEditBox::TabPressed, this, [this] { TextBox_KeyDown(9, 0); });
    connect(TextBox, &ExerciseEditBox::EnterPressed, this, [this] { TextBox_KeyPress(13); });
    if (CheckCorrectAnswer) {
        CheckCorrectAnswer->setButtonStyle(1);
        CheckCorrectAnswer->setToolTip(QStringLiteral("Check Answers"));
        connect(CheckCorrectAnswer, &Button::Click, this, &FormMain::CheckCorrectAnswer_Click);
    }
    if (Command2)
        connect(Command2, &QPushButton::clicked, this, [this] { ShowPageAnswers(-1); });
}

// The button's own down state decides; a window without the button counts as not showing answers.
bool FormMain::answersShown() const
{
    return CheckCorrectAnswer && CheckCorrectAnswer->isbuttondown();
}

// ---- typing into text boxes ----

void FormMain::TextBoxmakeActive(int anObjectID)
{
    // An index outside the list leaves everything as it was, including an entry still being typed.
    if (anObjectID < 0 || anObjectID >= model.PageObjects.size())
        return;
    ProgramState& s = programState();
    // The key's padding is no part of the phrase the speaking windows say.
    s.SentenceToSay = trimField(AnswerCheck::GetRulePhrases(GetTextBoxpossibleAnswers(anObjectID)));
    if (VScroll1 && PictureMain) {
        const PageObjectRecord& box = model.PageObjects[anObjectID];
        const int value = Exercise::ScrollValueToShow(VScroll1->Value(), PictureMain->height(), drawn(box.Top),
                                                      drawn(box.Bottom));
        if (value != VScroll1->Value())
            VScroll1->setValue(value); // its change handler stores a pending entry first
    }
    // An entry still open here, because no scrolling stored it, must be stored before
    // TypingObjectIndex moves on; otherwise the old text would go into the new box.
    if (TextBoxActive)
        SetTextBoxToObject();
    CurrentObjectIndex = TypingObjectIndex = anObjectID;
    if (Text1)
        Text1->setText(QString::number(anObjectID));
    // The copy has to follow SetTextBoxToObject, which zeroes ExchangeObject.ObjectType;
    // ActiveTextBox then takes place, font, colours and text from this copy.
    Module1::CopyPageObjectRecord(model.ExchangeObject, model.PageObjects[anObjectID]);
    ActiveTextBox();
}

void FormMain::ActiveTextBox()
{
    const PageObjectRecord& e = model.ExchangeObject;
    const int h = HScroll1 ? HScroll1->Value() : 0;
    const int v = VScroll1 ? VScroll1->Value() : 0;
    // Scaling comes before the scroll offset is taken off, since the offset is already in drawn
    // pixels: at 70 % a Top of 400 with a scroll value of 150 lands at 280 - 150 = 130.
    TextBox->setGeometry(drawn(e.Left) - h, drawn(e.Top) - v, drawn(std::abs(e.Right - e.Left)),
                         drawn(e.Bottom - e.Top));
    QFont font = Page::pageFont(e.PageObjectFont);
    // A font sized in points reports a pixel size of -1 and is left alone; the lower limit of 1
    // keeps a tiny font from rounding to 0, which Qt refuses.
    if (Page::pageScale() != 1.0 && font.pixelSize() > 0)
        font.setPixelSize(std::max(1, drawn(font.pixelSize())));
    TextBox->setFont(font);
    QPalette pal = TextBox->palette();
    const QColor back = Page::pageColor(e.BackColor);
    const QColor fore = Page::pageColor(e.Color);
    pal.setColor(QPalette::Base, back.isValid() ? back : QColor(Qt::white));
    pal.setColor(QPalette::Text, fore.isValid() ? fore : QColor(Qt::black));
    TextBox->setPalette(pal);
    TextBox->setLayoutDirection(programState().EditionNumber == 22 ? Qt::RightToLeft : Qt::LeftToRight);
    TextBox->setObjectAlignment(e.PersonajID);
    TextBox->setTextSelected(Exercise::EditBoxText(shownText(e)));
    // From here until SetTextBoxToObject the flag means that typed text is waiting to be stored.
    TextBoxActive = true;
    TextBox->setEnabled(true);
    TextBox->show();
    TextBox->raise();
    TextBox->setFocus(Qt::OtherFocusReason);
}

// Closes the edit box: the text goes into its record, the page is redrawn without the box, and the
// answers are saved. The typed text is read from TextBox, so this must run before the box is
// filled for another object.
void FormMain::SetTextBoxToObject()
{
    // Only the text box the edit box belongs to takes the typing, never an object that came in
    // under the same index.
    QString unstorable;
    if (TypingObjectIndex >= 0 && TypingObjectIndex < model.PageObjects.size()
        && model.PageObjects[TypingObjectIndex].ObjectType == OTTextbox)
        Exercise::StoreTypedAnswer(model.PageObjects, TypingObjectIndex, TextBox->Text(), &unstorable);
    TextBoxActive = false;
    TextBox->hide();
    model.ExchangeObject.ObjectType = 0;
    PrintObjects2PictureBox();
    BitbltPicture();
    model.SaveObjects2File();
    // The warning comes last, when the answer is already stored, drawn and saved, so the page is
    // complete while the message is open.
    if (!unstorable.isEmpty())
        Services::hooks().plainMessageBox(
            QStringLiteral("Your answer holds characters that cannot be saved: %1\nThey are saved as \"?\".")
                .arg(unstorable));
}

void FormMain::ActiveNextControl()
{
    // With no next text box the result is negative, and the current box stays open with its text
    // not yet stored.
    const int next = Exercise::NextTextBox(model.PageObjects, TypingObjectIndex);
    if (next >= 0)
        TextBoxmakeActive(next);
}

void FormMain::TextBox_KeyDown(int KeyCode, int)
{
    if (KeyCode == 9)
        ActiveNextControl();
}

void FormMain::TextBox_KeyPress(int KeyAscii)
{
    // While PressOnObject is set, Enter leaves the entry open.
    if (KeyAscii == 13 && TextBoxActive && !PressOnObject)
        SetTextBoxToObject();
}

// ---- check boxes ----

void FormMain::SetCheckBoxToObject()
{
    // CheckBoxObjectIndex must be set beforehand; when the call reports false, the redraw and the
    // save are skipped.
    if (!Exercise::SetCheckBoxToObject(model.PageObjects, CheckBoxObjectIndex))
        return;
    model.ExchangeObject.ObjectType = 0;
    PrintObjects2PictureBox();
    BitbltPicture();
    model.SaveObjects2File();
}

// ---- the answer check ----

void FormMain::CheckCorrectAnswer_Click()
{
    const ProgramState& s = programState();
    // Pending typing is stored while its record is still in the list, which is emptied further
    // down.
    if (TextBoxActive && !PressOnObject)
        SetTextBoxToObject();
    const bool down = answersShown();
    if (!down) {
        // Slot 1 of the page file types switches between the Var file, with the check off, and the
        // Can file, with it on.
        model.PageFileTypes[1] = PageFileVar;
        for (Button* b : std::as_const(ButtonTools))
            if (b)
                b->setEnabled(true);
        CheckCorrectAnswer->setToolTip(QStringLiteral("Check Answers"));
    } else {
        model.PageFileTypes[1] = PageFileCan;
        if (s.DesignMode)
            CheckTextBoxAnswerCavFile();
        CheckCorrectAnswer->setToolTip(QStringLiteral("Check Answer Inactive"));
    }
    // Model and drawing surface each keep a copy of this flag; both must match the button before
    // the page is rebuilt and drawn.
    model.CheckCorrectAnswer = down;
    buffer.surface.CheckCorrectAnswer = down;
    model.PageObjects.clear();
    model.SetObjectProperties();
    PrintObjects2PictureBox();
    BitbltPicture();
    if (down && !s.DesignMode && s.AnswerCheckEnabled)
        ShowPageAnswers(-1);
}

// Turns the check off from code and does nothing if it is already off. The object list is rebuilt
// and redrawn only in InsertMode; otherwise the current objects stay.
void FormMain::DisableCorrectanswer()
{
    if (!answersShown())
        return;
    model.PageFileTypes[1] = PageFileVar;
    model.CheckCorrectAnswer = false;
    buffer.surface.CheckCorrectAnswer = false;
    CheckCorrectAnswer->setValue(0);
    // answersShown reads this state, so a second call returns at once.
    CheckCorrectAnswer->setisbuttondown(false);
    CheckCorrectAnswer->MouseUp();
    CheckCorrectAnswer->setToolTip(QStringLiteral("Check Answers"));
    if (InsertMode) {
        model.PageObjects.clear();
        model.SetObjectProperties();
        PrintObjects2PictureBox();
        BitbltPicture();
    }
}

void FormMain::CheckTextBoxAnswerCavFile()
{
    const ProgramState& s = programState();
    if (!s.DesignMode || !s.AnswerCheckEnabled)
        return;
    // The path may come back empty, and then there is no file to remove.
    const QString path = model.pageFilePath(PageFileCav);
    if (!path.isEmpty())
        Platform::removeFile(path);
    if (TextBox)
        TextBox->clear();
}

QString FormMain::ShowPageAnswers(int HoverIndex)
{
    const QString text = AnswerCheck::ShowPageAnswers(model, buffer, HoverIndex);
    // A negative index stands for the whole page and always refreshes the window; for a single
    // object the refresh happens only when there is no text to return.
    if (HoverIndex < 0 || text.isEmpty())
        BitbltPicture(); // the buffer at the window's scroll offsets, shown
    return text;
}

QString FormMain::GetTextBoxpossibleAnswers(int BoxIndex)
{
    return AnswerCheck::GetTextBoxpossibleAnswers(model, BoxIndex);
}
