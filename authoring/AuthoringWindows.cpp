// The properties window and the record grid window of design mode.
#include "authoring/FormAuthoring.h"
#include "authoring/DialogKeys_p.h"

#include "controls/PictureScrollBar.h"
#include "controls/TabButton.h"
#include "core/ProgramState.h"
#include "core/VbRuntime.h"
#include "page/FormMain.h"
#include "page/PageNavigation.h"
#include "page/PageRenderer.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <cmath>

namespace Authoring {

namespace {

// Runs the two design-mode windows over the page's object records: a tabbed properties dialog and
// a grid that lists records and outlines the chosen one on the page. The dialog's boxes are filled
// from the model's ExchangeObject by RefreshBoxes, and its apply buttons pass through
// CmdChangeProp_Click, which hands ChangeProperties a code and a value. Its Tag, when set, holds
// the index of the object it was opened on, and the modal flag decides whether closing accepts the
// dialog or discards it. The grid is loaded by fill, and its mouse handlers then read coordinates
// back from the current row's cells.
QPointer<FormProperties> g_properties;
// QPointer turns null by itself when the window is destroyed, for instance along with its parent
// page window, so load() then builds a new one instead of returning a dangling pointer.
QPointer<FormControlProps> g_grid;

/// A number typed in a box, rounded to a whole number as the page's records hold it (halves to
/// the even neighbour).
int32_t numberOf(const QLineEdit* box)
{
    // Ties go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
    return Vb::CLng(Vb::Val(box->text()));
}

void showColour(QLabel* sample, int32_t colour)
{
    // A stored colour of -1 is shown as black. The red part is in the lowest byte, so 255 gives
    // rgb(255,0,0) and 16711680 gives rgb(0,0,255).
    const int32_t c = colour == -1 ? 0 : colour;
    sample->setStyleSheet(QStringLiteral("background: rgb(%1,%2,%3); border: 1px solid black;")
                              .arg(c & 0xFF)
                              .arg((c >> 8) & 0xFF)
                              .arg((c >> 16) & 0xFF));
}

QPushButton* button(QWidget* parent, const QString& caption, int x, int y, int w = 90)
{
    auto* b = new QPushButton(caption, parent);
    b->setGeometry(x, y, w, 22);
    return b;
}

QLineEdit* box(QWidget* parent, const QString& name, int x, int y)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setGeometry(x, y, 70, 22);
    return e;
}

void label(QWidget* parent, const QString& text, int x, int y)
{
    auto* l = new QLabel(text, parent);
    l->setGeometry(x, y, 80, 22);
}

} // namespace

// --- properties window --------------------------------------------------------------------------

FormProperties* FormProperties::instance()
{
    return g_properties.data();
}

// At most one properties window is held at a time; repeated calls return the same one until
// unload() or its destruction clears the pointer.
FormProperties* FormProperties::load()
{
    if (!g_properties)
        g_properties = new FormProperties(pageWindow());
    return g_properties.data();
}

// Called from the window's own button handlers, so the object must outlive the current event:
// deleteLater() postpones the deletion until control is back in the event loop. Clearing the
// pointer at once lets a load() made before then create a fresh window.
void FormProperties::unload()
{
    if (g_properties) {
        g_properties->hide();
        g_properties->deleteLater();
        g_properties = nullptr;
    }
}

// Builds the five tab frames, then wires all apply buttons in one loop, so a new apply button has
// to be put in CmdChangeProp before that loop runs.
FormProperties::FormProperties(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormProperties"));
    setWindowTitle(QStringLiteral("Properties"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    resize(340, 260);
    TabButton1 = new TabButton(this);
    TabButton1->setObjectName(QStringLiteral("TabButton1"));
    TabButton1->setGeometry(5, 5, 330, 190);
    TabButton1->setScaleMode(4);
    TabButton1->setTabTotal(5);
    TabButton1->SetCaption(1, QStringLiteral("Coord"));
    TabButton1->SetCaption(2, QStringLiteral("Color"));
    TabButton1->SetCaption(3, QStringLiteral("Font"));
    TabButton1->SetCaption(4, QStringLiteral("Advanced\r\nControls"));
    TabButton1->SetCaption(5, QStringLiteral("Shift Script"));
    connect(TabButton1, &TabButton::TabClick, this, [this](uint8_t tab) { TabButton1_TabClick(tab); });
    const char* frameNames[5] = {"Coordinates", "Color", "Font", "Advanced Controls", "Shfit Time"};
    for (int i = 0; i < 5; ++i) {
        Frame[i] = new QWidget(TabButton1);
        Frame[i]->setObjectName(QString::fromLatin1(frameNames[i]));
        // The frames are children of the tab strip and share one place just below its row of tabs;
        // TabButton1_TabClick shows one and hides the rest.
        Frame[i]->setGeometry(4, TabButton::RowHeight + 4, 320, 150);
        Frame[i]->hide();
    }

    // Coordinates.
    QWidget* c = Frame[0];
    const char* names[5] = {"TextBoxLeft", "TextBoxTop", "TextBoxWidth", "TextBoxHeight", "TextBoxAlignRight"};
    const char* labels[5] = {"Left:", "Top:", "Width:", "Height:", "Align Right:"};
    const char* captions[5] = {"Left", "Top", "Width", "Height", "Align Right"};
    // Pointers to the member variables, so that the loop below can store each new box in its own
    // member.
    QLineEdit** boxes[5] = {&TextBoxLeft, &TextBoxTop, &TextBoxWidth, &TextBoxHeight, &TextBoxAlignRight};
    // The index each button reports to CmdChangeProp_Click. The fifth is 9, not 4, because 4
    // belongs to "Set Font".
    const int changeIndex[5] = {0, 1, 2, 3, 9};
    for (int i = 0; i < 5; ++i) {
        label(c, QString::fromLatin1(labels[i]), 4, 4 + i * 28);
        *boxes[i] = box(c, QString::fromLatin1(names[i]), 90, 4 + i * 28);
        CmdChangeProp[changeIndex[i]] = button(c, QString::fromLatin1(captions[i]), 170, 4 + i * 28);
    }
    // Colour.
    QWidget* col = Frame[1];
    PictureForeColor = new QLabel(col);
    PictureForeColor->setObjectName(QStringLiteral("PictureForeColor"));
    PictureForeColor->setGeometry(4, 4, 40, 22);
    PictureBackColor = new QLabel(col);
    PictureBackColor->setObjectName(QStringLiteral("PictureBackColor"));
    PictureBackColor->setGeometry(4, 34, 40, 22);
    QPushButton* fore = button(col, QStringLiteral("Fore Color ..."), 50, 4, 100);
    QPushButton* back = button(col, QStringLiteral("Back Color ..."), 50, 34, 100);
    CmdChangeProp[5] = button(col, QStringLiteral("Set Fore Color"), 156, 4, 110);
    CmdChangeProp[6] = button(col, QStringLiteral("Set Back Color"), 156, 34, 110);
    connect(fore, &QPushButton::clicked, this, &FormProperties::CmdChooseForeColor_Click);
    connect(back, &QPushButton::clicked, this, &FormProperties::CmdChooseBackColor_Click);
    // A click on a sample opens the colour dialog as its button does.
    PictureForeColor->installEventFilter(this);
    PictureBackColor->installEventFilter(this);
    PictureForeColor->setCursor(Qt::PointingHandCursor);
    PictureBackColor->setCursor(Qt::PointingHandCursor);
    // Font.
    QWidget* fnt = Frame[2];
    LabelTest = new QLabel(QStringLiteral("T"), fnt);
    LabelTest->setObjectName(QStringLiteral("LabelTest"));
    LabelTest->setGeometry(4, 4, 60, 40);
    // The sample starts with a real font, so that "Set Font" without "Choose Font..." gives one.
    sampleFont.FontName = QStringLiteral("Arial");
    sampleFont.FontSize = 8;
    LabelTest->setFont(Page::pageFont(sampleFont));
    QPushButton* chooseFont = button(fnt, QStringLiteral("Choose Font..."), 70, 4, 100);
    CmdChangeProp[4] = button(fnt, QStringLiteral("Set Font"), 70, 34);
    connect(chooseFont, &QPushButton::clicked, this, &FormProperties::CmdChooseFont_Click);
    // Advanced controls.
    QWidget* adv = Frame[3];
    label(adv, QStringLiteral("PicID:"), 4, 4);
    TextBoxPicID = box(adv, QStringLiteral("TextBoxPicID"), 50, 4);
    TextBoxPicID->setFixedWidth(104);
    CmdChangeProp[7] = button(adv, QStringLiteral("Set PicID"), 160, 4);
    const char* align[3] = {"L", "R", "C"};
    for (int i = 0; i < 3; ++i) {
        OptionAlighnment[i] = new QRadioButton(QString::fromLatin1(align[i]), adv);
        // All three radio buttons carry the same object name; code tells them apart by their place
        // in the array, which is also the alignment value: L is 0, R is 1, C is 2.
        OptionAlighnment[i]->setObjectName(QStringLiteral("OptionAlighnment"));
        OptionAlighnment[i]->setGeometry(4 + i * 40, 34, 38, 22);
    }
    CmdChangeProp[8] = button(adv, QStringLiteral("Set Align"), 160, 34);
    CheckMultiline = new QCheckBox(QStringLiteral("Multiline"), adv);
    CheckMultiline->setGeometry(4, 64, 100, 22);
    CmdChangeProp[12] = button(adv, QStringLiteral("Multiline"), 160, 64);
    CheckInvisible = new QCheckBox(QStringLiteral("Invisible"), adv);
    CheckInvisible->setGeometry(4, 94, 100, 22);
    CmdChangeProp[14] = button(adv, QStringLiteral("Invisible"), 160, 94);
    // Shifting times.
    QWidget* sh = Frame[4];
    // Each box says what it holds; its button beside it applies it.
    label(sh, QStringLiteral("Milliseconds:"), 4, 4);
    TextShiftScript = box(sh, QStringLiteral("TextShiftScript"), 88, 4);
    CmdChangeProp[10] = button(sh, QStringLiteral("Shift Script"), 160, 4, 158);
    label(sh, QStringLiteral("Degrees:"), 4, 32);
    TextRotateDegree = box(sh, QStringLiteral("TextRotateDegree"), 88, 32);
    CmdChangeProp[11] = button(sh, QStringLiteral("Chaneg Degree"), 160, 32, 158);
    label(sh, QStringLiteral("Milliseconds:"), 4, 60);
    TextShiftScriptGoftari = box(sh, QStringLiteral("TextShiftScriptGoftari"), 88, 60);
    CmdChangeProp[13] = button(sh, QStringLiteral("Shift Script Goftari"), 160, 60, 158);
    CmdChangeProp[15] = button(sh, QStringLiteral("ShiftScript Mp3 Problem"), 160, 88, 158);

    for (auto it = CmdChangeProp.begin(); it != CmdChangeProp.end(); ++it) {
        // Copied to a local so that each lambda captures its own number; the iterator moves on and
        // must not be captured.
        const int index = it.key();
        it.value()->setObjectName(QStringLiteral("CmdChangeProp"));
        it.value()->setProperty("Index", index);
        connect(it.value(), &QPushButton::clicked, this, [this, index] { CmdChangeProp_Click(index); });
    }

    QPushButton* ok = button(this, QStringLiteral("Ok"), 5, 200, 60);
    QPushButton* cancel = button(this, QStringLiteral("Cancel"), 70, 200, 60);
    QPushButton* refresh = button(this, QStringLiteral("Refresh"), 135, 200, 60);
    QPushButton* del = button(this, QStringLiteral("Delete"), 200, 200, 60);
    QPushButton* delControls = button(this, QStringLiteral("Delete Controls"), 5, 228, 120);
    connect(ok, &QPushButton::clicked, this, &FormProperties::CmdOk_Click);
    connect(cancel, &QPushButton::clicked, this, &FormProperties::CmdCancel_Click);
    connect(refresh, &QPushButton::clicked, this, &FormProperties::RefreshBoxes);
    connect(del, &QPushButton::clicked, this, &FormProperties::CmdDelete_Click);
    connect(delControls, &QPushButton::clicked, this, &FormProperties::CmdDeleteObjects_Click);
    noDefaultButtons(this);

    // The Advanced Controls frame shows first, and its tab is the one raised (showEvent).
    TabButton1_TabClick(4);
}

// Acts on the release of the left button over a colour sample and consumes that event. Everything
// else goes on to QDialog.
bool FormProperties::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        if (watched == PictureForeColor) {
            PictureForeColor_Click();
            return true;
        }
        if (watched == PictureBackColor) {
            PictureBackColor_Click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void FormProperties::PictureForeColor_Click()
{
    CmdChooseForeColor_Click();
}

void FormProperties::PictureBackColor_Click()
{
    CmdChooseBackColor_Click();
}

// A key picked out by isDialogKey is accepted here and goes no further, so QDialog's own key
// handling, such as Escape rejecting the dialog, does not see it.
void FormProperties::keyPressEvent(QKeyEvent* event)
{
    if (isDialogKey(event)) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Tabs count from 1 and frames from 0, so tab 4 shows Frame[3]. A number outside 1 to 5 leaves the
// present frame in view.
void FormProperties::TabButton1_TabClick(int TabNumber)
{
    if (TabNumber < 1 || TabNumber > 5)
        return;
    for (int i = 0; i < 5; ++i)
        Frame[i]->setVisible(i == TabNumber - 1);
    // Remembered for showEvent, which has to raise the matching tab each time the window is shown.
    shownTab = TabNumber;
}

void FormProperties::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The strip raises its first tab when it is first sized; the raised tab is the frame shown.
    TabButton1->TabPrint(int16_t((shownTab - 1) * TabButton::CellWidth + TabButton::CellWidth / 2), 0);
}

// Loads the boxes, samples and alignment from the exchange record. Outside design mode or without
// a page window nothing changes. The shift, rotate, Multiline and Invisible inputs are not
// touched.
void FormProperties::RefreshBoxes()
{
    if (!programState().DesignMode)
        return;
    FormMain* f = pageWindow();
    PageObjectRecord* ex = f ? &f->model.ExchangeObject : nullptr;
    if (!ex)
        return;
    // A modal window shows the exchange record as it stands. Otherwise the record is first fetched
    // from the page: the one named by Tag, which also becomes the page's current object, or the
    // current object if Tag is empty. If nothing is found for that index, the exchange record
    // keeps its earlier contents.
    if (!modal) {
        const int current = Tag.isEmpty() ? f->CurrentObjectIndex : int(PageNavigation::numericValue(Tag));
        if (!Tag.isEmpty())
            f->CurrentObjectIndex = current;
        if (const std::optional<PageObjectRecord> inside = GetControlProperties(f->model.PageObjects, current))
            *ex = *inside;
    }
    TextBoxLeft->setText(QString::number(ex->Left));
    TextBoxTop->setText(QString::number(ex->Top));
    // Records hold edges, the boxes show sizes: Left 100 and Right 180 give a width of 80. The
    // subtraction is done in 64 bits because the difference of two 32-bit edges may not fit in 32.
    TextBoxWidth->setText(QString::number(int64_t(ex->Right) - ex->Left));
    TextBoxHeight->setText(QString::number(int64_t(ex->Bottom) - ex->Top));
    TextBoxAlignRight->setText(QString::number(ex->Right));
    foreColor = ex->Color == -1 ? 0 : ex->Color;
    backColor = ex->BackColor == -1 ? 0 : ex->BackColor;
    showColour(PictureForeColor, foreColor);
    showColour(PictureBackColor, backColor);
    TextBoxPicID->setText(trimField(ex->PicID));
    // Any other value has no radio button, and using it as an index would run past the array; the
    // earlier choice then stays.
    if (ex->PersonajID >= 0 && ex->PersonajID <= 2)
        OptionAlighnment[ex->PersonajID]->setChecked(true);
    const QString fontName = ex->PageObjectFont.FontName;
    // A never-set name can be empty, start with a NUL or be all blanks; the previous sample font
    // is then kept. The empty test must come first, since at(0) needs a character.
    if (!fontName.isEmpty() && fontName.at(0) != QChar(0) && !fontName.trimmed().isEmpty()) {
        sampleFont = ex->PageObjectFont;
        LabelTest->setFont(Page::pageFont(sampleFont));
    }
}

// Writes only the four edges, and only to the exchange record; the page's object list is not
// changed here. Colours, font and the other settings are applied by their own buttons.
void FormProperties::CmdOk_Click()
{
    if (FormMain* f = pageWindow()) {
        PageObjectRecord& ex = f->model.ExchangeObject;
        ex.Left = numberOf(TextBoxLeft);
        ex.Top = numberOf(TextBoxTop);
        // The right edge comes from the rounded left edge plus the unrounded width, so rounding
        // happens once, on the sum: left 11 and width 20.5 make 31.5, stored as 32.
        ex.Right = Vb::CLng(double(ex.Left) + Vb::Val(TextBoxWidth->text()));
        ex.Bottom = Vb::CLng(double(ex.Top) + Vb::Val(TextBoxHeight->text()));
    }
    CmdCancel_Click();
}

// Shared way out for Ok, Cancel, Delete and two of the apply buttons. In modal use all of them end
// in accept(), so the dialog's result does not tell them apart; a deletion shows in the exchange
// record's Lock.
void FormProperties::CmdCancel_Click()
{
    if (modal)
        accept();
    else
        unload();
}

// Marks the exchange record by setting Lock, which is all that happens when modal or when Tag is
// empty. A modeless window opened on an object also marks that object in the page's list, has the
// list processed by DeleteAnObject, repaints and saves.
void FormProperties::CmdDelete_Click()
{
    FormMain* f = pageWindow();
    if (f) {
        f->model.ExchangeObject.Lock = VbTrue;
        if (!modal && !Tag.isEmpty()) {
            // FormMain.DeleteSelectBox: only the object the window was opened on goes.
            const int index = int(PageNavigation::numericValue(Tag));
            QList<PageObjectRecord>& objects = f->model.PageObjects;
            // Tag is text and may no longer name a position in the list, so it is checked before
            // use as an index.
            if (index >= 0 && index < objects.size())
                objects[index].Lock = VbTrue;
            DeleteAnObject(objects);
            Authoring::repaint(*f);
            f->model.SaveObjects2File();
        }
    }
    // The window closes after a deletion, since its Tag would otherwise point at whatever record
    // now has that position.
    CmdCancel_Click();
}

// Asks first, then passes code 10 to ChangeProperties. No button in CmdChangeProp_Click uses that
// code.
void FormProperties::CmdDeleteObjects_Click()
{
    if (!ui().askYesNo(QStringLiteral("Are you sure you want to delete all objects inside select area?")))
        return;
    if (FormMain* f = pageWindow())
        ChangeProperties(*f, 10, 0, QString(), this);
}

// The colour dialog opens on the exchange record's colour, or on the sample's if there is no page
// window. A choice changes only the sample; "Set Fore Color" applies it. Cancelling changes
// nothing.
void FormProperties::CmdChooseForeColor_Click()
{
    FormMain* f = pageWindow();
    int32_t colour = f ? f->model.ExchangeObject.Color : foreColor;
    if (ui().chooseColor(colour)) {
        foreColor = colour;
        showColour(PictureForeColor, foreColor);
    }
}

void FormProperties::CmdChooseBackColor_Click()
{
    FormMain* f = pageWindow();
    int32_t colour = f ? f->model.ExchangeObject.BackColor : backColor;
    if (ui().chooseColor(colour)) {
        backColor = colour;
        showColour(PictureBackColor, backColor);
    }
}

void FormProperties::CmdChooseFont_Click()
{
    FormMain* f = pageWindow();
    // A separate copy is handed to the font dialog, so cancelling leaves both the sample and the
    // exchange record as they were.
    PageObjectFont font;
    const PageObjectFont* current = f ? &f->model.ExchangeObject.PageObjectFont : nullptr;
    if (current && !current->FontName.isEmpty() && current->FontName.at(0) != QChar(0)
        && !current->FontName.trimmed().isEmpty()) {
        font = *current;
        // Trimmed so that padding blanks do not become part of the name the dialog looks for.
        font.FontName = current->FontName.trimmed();
    } else {
        font.FontName = QStringLiteral("Arial");
        font.FontSize = 12;
    }
    if (ui().chooseFont(font)) {
        sampleFont = font;
        LabelTest->setFont(Page::pageFont(sampleFont));
    }
}

// Turns a button index into a ChangeProperties code. Indexes 0 to 8 map to the index plus 1, and 9
// to 15 to the index plus 3, so "Set PicID" (7) sends 8 and "Align Right" (9) sends 12. Keep the
// numbers in step with those given to the buttons in the constructor.
void FormProperties::CmdChangeProp_Click(int Index)
{
    FormMain* f = pageWindow();
    if (!f)
        return;
    PageObjectRecord& ex = f->model.ExchangeObject;
    auto ask = [](const QString& text) { return ui().askYesNo(text); };
    switch (Index) {
    case 0: ChangeProperties(*f, 1, numberOf(TextBoxLeft), QString(), this); break;
    case 1: ChangeProperties(*f, 2, numberOf(TextBoxTop), QString(), this); break;
    case 2: ChangeProperties(*f, 3, numberOf(TextBoxWidth), QString(), this); break;
    case 3: ChangeProperties(*f, 4, numberOf(TextBoxHeight), QString(), this); break;
    case 4: {
        // A refused font name is reported before anything is written, so neither the exchange
        // record nor the page changes.
        if (const QString why = checkFontName(sampleFont.FontName); !why.isEmpty()) {
            ui().message(why);
            return;
        }
        // The call below carries no font value of its own, so the exchange record must hold the
        // chosen font before it is made.
        ex.PageObjectFont.FontName = sampleFont.FontName;
        ex.PageObjectFont.FontSize = sampleFont.FontSize;
        ex.PageObjectFont.FontBold = sampleFont.FontBold;
        ex.PageObjectFont.FontItalic = sampleFont.FontItalic;
        ex.PageObjectFont.FontUnderline = sampleFont.FontUnderline;
        ChangeProperties(*f, 5, 0, QString(), this);
        break;
    }
    case 5:
        ChangeProperties(*f, 6, foreColor, QString(), this);
        // Brings the exchange record into line with the applied colour, so the next colour dialog
        // opens on it.
        ex.Color = foreColor;
        break;
    case 6:
        ChangeProperties(*f, 7, backColor, QString(), this);
        ex.BackColor = backColor;
        break;
    case 7: {
        const QString picID = TextBoxPicID->text();
        // On a refused PicID the window stays open with the text still in its box; a valid one is
        // applied and the window closes.
        if (const QString why = checkPicID(picID); !why.isEmpty()) {
            ui().message(why);
            return;
        }
        ChangeProperties(*f, 8, 0, picID, this);
        ex.PicID = picID;
        CmdCancel_Click();
        break;
    }
    case 8: {
        // With no radio button checked, 0 is sent, the same as for L.
        int a = 0;
        for (int i = 0; i < 3; ++i)
            if (OptionAlighnment[i]->isChecked())
                a = i;
        ChangeProperties(*f, 9, a, QString(), this);
        CmdCancel_Click();
        break;
    }
    case 9: ChangeProperties(*f, 12, numberOf(TextBoxAlignRight), QString(), this); break;
    case 10:
        // The shift and rotate commands, here and in the cases below, ask before acting, and a No
        // leaves everything unchanged.
        if (ask(QStringLiteral("Are you sure you want to shift all sound scripts ") + TextShiftScript->text()
                + QStringLiteral(" milliseconds")))
            ChangeProperties(*f, 13, numberOf(TextShiftScript), QString(), this);
        break;
    case 11:
        if (ask(QStringLiteral("Are you sure you want to Rotate all sound scripts ") + TextRotateDegree->text()
                + QStringLiteral(" degrees")))
            ChangeProperties(*f, 14, numberOf(TextRotateDegree), QString(), this);
        break;
    // True is sent as -1, the Visual Basic value, not as 1.
    case 12: ChangeProperties(*f, 15, CheckMultiline->isChecked() ? -1 : 0, QString(), this); break;
    case 13:
        if (ask(QStringLiteral("Are you sure you want to shift all sound scripts Goftari ")
                + TextShiftScriptGoftari->text() + QStringLiteral(" milliseconds")))
            ChangeProperties(*f, 16, numberOf(TextShiftScriptGoftari), QString(), this);
        break;
    case 14: ChangeProperties(*f, 17, CheckInvisible->isChecked() ? -1 : 0, QString(), this); break;
    case 15:
        if (ask(QStringLiteral("Are you sure you want to shift all sound scripts for mp3 different problem")))
            ChangeProperties(*f, 18, 0, QString(), this);
        break;
    default:
        break;
    }
}

// Keeps the window attached to its object after records have been removed from the list. It needs
// the list as it was before the removal, because the old index has meaning only there.
void FormProperties::followCompaction(const QList<PageObjectRecord>& before)
{
    if (modal) {
        // A modal window only has its index updated and is not closed here, even if the result is
        // negative.
        modalIndex = indexAfterCompaction(before, modalIndex);
        return;
    }
    if (Tag.isEmpty())
        return;
    const int index = indexAfterCompaction(before, int(PageNavigation::numericValue(Tag)));
    // A negative index means there is no record left to follow, so the modeless window closes.
    if (index < 0)
        unload();
    else
        Tag = QString::number(index);
}

// --- record grid window -------------------------------------------------------------------------

FormControlProps* FormControlProps::instance()
{
    return g_grid.data();
}

FormControlProps* FormControlProps::load()
{
    if (!g_grid)
        g_grid = new FormControlProps(pageWindow());
    return g_grid.data();
}

// The grid floats above other windows as a tool window and is for viewing only, with cell editing
// switched off.
FormControlProps::FormControlProps(QWidget* parent) : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("FormControlProps"));
    setWindowTitle(QStringLiteral("Control Properties"));
    resize(760, 300);
    MSFlexGrid1 = new QTableWidget(this);
    MSFlexGrid1->setObjectName(QStringLiteral("MSFlexGrid1"));
    MSFlexGrid1->horizontalHeader()->hide();
    MSFlexGrid1->verticalHeader()->hide();
    MSFlexGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // A table's mouse events arrive at its viewport, not at the table, so the filter has to sit
    // there.
    MSFlexGrid1->viewport()->installEventFilter(this);
    connect(MSFlexGrid1, &QTableWidget::cellDoubleClicked, this, [this] { MSFlexGrid1_DblClick(); });
    Command1 = new QPushButton(QStringLiteral("Command1"), this);
    Command1->hide();
    connect(Command1, &QPushButton::clicked, this, &FormControlProps::Command1_Click);
    MSFlexGrid1->setGeometry(rect());
}

// The grid is placed by hand, without a layout, so it must be fitted again whenever the window
// changes size.
void FormControlProps::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    MSFlexGrid1->setGeometry(rect());
}

// Row 0 holds the headers and object i goes to row i + 1, so object 0 is in row 1. Headers start
// at column 1; column 0 takes the first text of each record's row.
void FormControlProps::fill(const QList<PageObjectRecord>& objects)
{
    MSFlexGrid1->setColumnCount(25);
    // One row more than the header and the records need: three objects give five rows.
    MSFlexGrid1->setRowCount(int(objects.size()) + 2);
    const QStringList headers = gridHeaders();
    auto set = [this](int row, int col, const QString& text) {
        QTableWidgetItem* item = MSFlexGrid1->item(row, col);
        // Existing items are reused on a refill. A new one belongs to the table once setItem has
        // taken it.
        if (!item) {
            item = new QTableWidgetItem;
            MSFlexGrid1->setItem(row, col, item);
        }
        // NUL padding of never-set fields shows as nothing.
        QString shown = text;
        shown.replace(QChar(0), QString());
        item->setText(shown);
    };
    for (int c = 0; c < headers.size(); ++c)
        set(0, c + 1, headers[c]);
    for (int i = 0; i < objects.size(); ++i) {
        const QStringList row = gridRow(objects[i], i);
        for (int c = 1; c < row.size(); ++c)
            set(i + 1, c, row[c]);
        set(i + 1, 0, row[0]);
    }
}

namespace {

// Reads the current row's rectangle from columns 3 to 6, as left, top, right and bottom. The
// corner form of QRect counts the last point as inside, so 100, 50, 179, 79 is 80 wide and 30
// high. If no row is current there are no items, and empty text is converted instead.
QRect rowRect(const QTableWidget* grid)
{
    const int row = grid->currentRow();
    auto num = [&](int col) {
        const QTableWidgetItem* item = grid->item(row, col);
        return Vb::CLng(Vb::Val(item ? item->text() : QString()));
    };
    return QRect(QPoint(num(3), num(4)), QPoint(num(5), num(6)));
}

} // namespace

// Outlines the row's rectangle in the page's PictureTemp buffer, stores and reloads the objects,
// then calls the page's BitbltPicture. Nothing happens without a page window or while that picture
// is null.
void FormControlProps::MSFlexGrid1_DblClick()
{
    FormMain* f = pageWindow();
    if (!f || f->buffer.PictureTemp.isNull())
        return;
    const QRect r = rowRect(MSFlexGrid1);
    QPainter p(&f->buffer.PictureTemp);
    p.setPen(QPen(QColor(255, 0, 0), 5));
    p.drawRect(r);
    // The painter is ended before other code uses the picture, as a pixmap or image should not be
    // worked on while a painter is still active on it.
    p.end();
    // The page's objects are read again only when all of them were stored: a read-only page (the
    // state after Save) keeps the author's unsaved changes in memory until Save.
    if (f->model.SaveObjects2File()) {
        // Cleared only after a successful save, since the list in memory would otherwise be the
        // sole copy of the changes.
        f->model.PageObjects.clear();
        f->model.SetObjectProperties();
    }
    f->BitbltPicture();
}

// Outlines the current row's object in PictureMain, and for the right button also passes a right
// press to the page at the rectangle's top left corner, as if the object itself had been pressed
// there.
void FormControlProps::MSFlexGrid1_MouseDown(int Button)
{
    FormMain* f = pageWindow();
    if (!f)
        return;
    const Page::PageView view = f->pageView();
    // The cells hold page coordinates while PictureMain shows the scrolled view, so the scroll
    // offsets are taken off: a left edge of 300 with hScroll 120 is drawn at 180.
    const QRect r = rowRect(MSFlexGrid1).translated(-view.hScroll, -view.vScroll);
    if (!f->buffer.PictureMain.isNull()) {
        QPainter p(&f->buffer.PictureMain);
        p.setPen(QPen(QColor(255, 0, 0), 5));
        p.drawRect(r);
        p.end();
        f->PictureMain->update();
    }
    if (Button == Page::RightButton)
        f->PictureMainMouseDown(Page::RightButton, 0, r.left(), r.top());
}

void FormControlProps::Command1_Click()
{
    MSFlexGrid1->setColumnCount(25);
    // Row 1 is written below, so it has to exist even when the grid has not been filled yet.
    if (MSFlexGrid1->rowCount() < 2)
        MSFlexGrid1->setRowCount(2);
    const QStringList headers = gridHeaders();
    for (int c = 0; c < headers.size(); ++c)
        MSFlexGrid1->setItem(0, c + 1, new QTableWidgetItem(headers[c]));
    MSFlexGrid1->setItem(1, 1, new QTableWidgetItem(QStringLiteral("Quenda")));
}

// Runs before the table handles the press itself and returns false, so the table still gets the
// event afterwards.
bool FormControlProps::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == MSFlexGrid1->viewport() && event->type() == QEvent::MouseButtonPress) {
        auto* e = static_cast<QMouseEvent*>(event);
        const QModelIndex at = MSFlexGrid1->indexAt(e->position().toPoint());
        // The pressed cell must be made current before MSFlexGrid1_MouseDown, which works on the
        // current row; otherwise the previously chosen object would be outlined. A press outside
        // the cells keeps the current row.
        if (at.isValid())
            MSFlexGrid1->setCurrentCell(at.row(), at.column());
        // Any button other than the right one is passed on as the left.
        MSFlexGrid1_MouseDown(e->button() == Qt::RightButton ? Page::RightButton : Page::LeftButton);
    }
    return false;
}

} // namespace Authoring
