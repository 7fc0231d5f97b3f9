// The page window's shell: its design, load and unload, activation, window drag, keyboard
// shortcuts, application buttons, hover help pictures, page scrolling and the wheel, and the small
// buttons of the frame.
#include "page/FormMain.h"

#include "content/JoinedArchive.h"
#include "content/PathManager.h"
#include "controls/Button.h"
#include "controls/MouseWheel.h"
#include "controls/PictureScrollBar.h"
#include "core/EditionCatalogue.h"
#include "core/ErrorReport.h"
#include "core/Options.h"
#include "core/ProgramState.h"
#include "core/ResourcePictures.h"
#include "core/Services.h"
#include "core/SystemServices.h"
#include "page/FormFlip.h"
#include "page/PageWindowLayout.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QTextBrowser>
#include <QTimer>

namespace {

QPointer<FormMain> g_formMain;

void trace(int n)
{
    Module1::ShowTrace(QStringLiteral("Form Main , Load :%1").arg(n));
}

int shiftMask(Qt::KeyboardModifiers m)
{
    int shift = 0;
    if (m & Qt::ShiftModifier)
        shift |= 1;
    if (m & Qt::ControlModifier)
        shift |= 2;
    if (m & Qt::AltModifier)
        shift |= 4;
    return shift;
}

int mouseButton(Qt::MouseButton b)
{
    switch (b) {
    case Qt::LeftButton: return 1;
    case Qt::RightButton: return 2;
    case Qt::MiddleButton: return 4;
    default: return 0;
    }
}

/// The key code the window's shortcuts are written in (letters upper case, F1 = 112, arrows 37..40).
int keyCodeOf(const QKeyEvent* e)
{
    const int k = e->key();
    if (k >= Qt::Key_A && k <= Qt::Key_Z)
        return 'A' + (k - Qt::Key_A);
    if (k >= Qt::Key_0 && k <= Qt::Key_9)
        return k;
    if (k >= Qt::Key_F1 && k <= Qt::Key_F12)
        return 112 + (k - Qt::Key_F1);
    switch (k) {
    case Qt::Key_Left: return 37;
    case Qt::Key_Up: return 38;
    case Qt::Key_Right: return 39;
    case Qt::Key_Down: return 40;
    case Qt::Key_Space: return 32;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return 9;
    case Qt::Key_Delete: return 46;
    case Qt::Key_Home: return 36;
    case Qt::Key_End: return 35;
    case Qt::Key_PageUp: return 33;
    case Qt::Key_PageDown: return 34;
    default: return k & 0xFFFF;
    }
}

/// A standard button of the design: hidden until the mode or the skin shows it.
QPushButton* designButton(QWidget* parent, const QString& name, const QString& text, int x, int y)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setGeometry(x, y, 70, 22);
    b->hide();
    return b;
}

Button* pictureButton(QWidget* parent, const QString& name, int index, int x, int y)
{
    auto* b = new Button(parent);
    b->setObjectName(name);
    b->setIndex(index);
    b->move(x, y);
    return b;
}

} // namespace

// --- the page area ---------------------------------------------------------------------------------

PictureMainBox::PictureMainBox(FormMain* form, QWidget* parent) : QWidget(parent), m_form(form)
{
    setObjectName(QStringLiteral("PictureMain"));
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PictureMainBox::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    if (!m_form->buffer.PictureMain.isNull())
        p.drawImage(0, 0, m_form->buffer.PictureMain);
}

void PictureMainBox::mousePressEvent(QMouseEvent* e)
{
    m_form->PictureMain_MouseDown(mouseButton(e->button()), shiftMask(e->modifiers()), int(e->position().x()),
                                  int(e->position().y()));
}

void PictureMainBox::mouseMoveEvent(QMouseEvent* e)
{
    int button = 0;
    if (e->buttons() & Qt::LeftButton)
        button |= 1;
    if (e->buttons() & Qt::RightButton)
        button |= 2;
    if (e->buttons() & Qt::MiddleButton)
        button |= 4;
    m_form->PictureMain_MouseMove(button, shiftMask(e->modifiers()), int(e->position().x()), int(e->position().y()));
}

void PictureMainBox::mouseReleaseEvent(QMouseEvent* e)
{
    m_form->PictureMain_MouseUp(mouseButton(e->button()), shiftMask(e->modifiers()), int(e->position().x()),
                                int(e->position().y()));
}

void PictureMainBox::mouseDoubleClickEvent(QMouseEvent* e)
{
    // A double click is also a press: the handlers see the press, then the double click.
    m_form->PictureMain_MouseDown(mouseButton(e->button()), shiftMask(e->modifiers()), int(e->position().x()),
                                  int(e->position().y()));
    m_form->PictureMain_DblClick();
}

// --- one window at a time ---------------------------------------------------------------------------

FormMain* FormMain::instance()
{
    return g_formMain.data();
}

void FormMain::showFormMain()
{
    if (!g_formMain)
        g_formMain = new FormMain;
    g_formMain->Form_Load();
}

void FormMain::install()
{
    Services::hooks().showFormMain = &FormMain::showFormMain;
}

FormMain::FormMain(QWidget* parent) : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("FormMain"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    buildDesign();
    createPointerControls();
    createExerciseControls();
    createAudioControls();
    qApp->installEventFilter(this);
}

FormMain::~FormMain()
{
    if (qApp)
        qApp->removeEventFilter(this);
    if (g_formMain == this)
        g_formMain = nullptr;
}

void FormMain::buildDesign()
{
    resize(800, 600);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0x30, 0x3a, 0x4a));
    setPalette(pal);
    setAutoFillBackground(true);

    PictureBackground = new QLabel(this);
    PictureBackground->setObjectName(QStringLiteral("PictureBackground"));
    PictureBackground->setGeometry(0, 0, 800, 600);

    PictureMain = new PictureMainBox(this, this);
    PictureMain->setGeometry(41, 104, 680, 412);
    buffer.setViewSize(PictureMain->size());

    VScroll1 = new NewVScrollBar(this);
    VScroll1->setObjectName(QStringLiteral("VScroll1"));
    VScroll1->setGeometry(723, 104, 16, 412);
    VScroll1->setSmallChange(10);
    HScroll1 = new NewHScrollBar(this);
    HScroll1->setObjectName(QStringLiteral("HScroll1"));
    HScroll1->setGeometry(41, 518, 680, 16);
    HScroll1->setSmallChange(10);
    connect(VScroll1, &PictureScrollBar::Change, this, &FormMain::VScroll1_Change);
    connect(HScroll1, &PictureScrollBar::Change, this, &FormMain::HScroll1_Change);

    HScrollAudio = new NewHScrollBar(this);
    HScrollAudio->setObjectName(QStringLiteral("HScrollAudio"));
    HScrollAudio->setGeometry(585, 565, 165, 14);
    HScrollAudio->hide();
    Volume = new NewVScrollBar(this);
    Volume->setObjectName(QStringLiteral("Volume"));
    Volume->setGeometry(764, 240, 16, 120);
    Volume->hide();
    Volume2 = new NewHScrollBar(this);
    Volume2->setObjectName(QStringLiteral("Volume2"));
    Volume2->setGeometry(600, 580, 100, 14);
    Volume2->hide();

    // Picture buttons; the skin gives them pictures (and with them their sizes).
    CmdTab[0] = pictureButton(this, QStringLiteral("CmdTab"), 0, 41, 42);
    connect(CmdTab[0], &Button::Click, this, [this] { CmdTab_Click(0); });
    CmdPageNumber[0] = pictureButton(this, QStringLiteral("CmdPageNumber"), 0, 41, 76);
    connect(CmdPageNumber[0], &Button::Click, this, [this] { CmdPageNumber_Click(0); });
    connect(CmdPageNumber[0], &Button::MouseMove, this, [this] { CmdPageNumber_MouseMove(0); });
    for (int i = 0; i <= 5; ++i) {
        ButtonControl[i] = pictureButton(this, QStringLiteral("ButtonControl"), i, 0, 0);
        connect(ButtonControl[i], &Button::Click, this, [this, i] { ButtonControl_Click(i); });
        if (i > 2)
            ButtonControl[i]->hide();
    }
    ButtonTools[0] = pictureButton(this, QStringLiteral("ButtonTools"), 0, 78, 543);
    ButtonUnitnavigator[0] = pictureButton(this, QStringLiteral("ButtonUnitnavigator"), 0, 560, 44);
    ButtonShowHelp[0] = pictureButton(this, QStringLiteral("ButtonShowHelp"), 0, 56, 0);
    ButtonShowHelp[0]->setButtonStyle(2);
    for (int i = 0; i <= 2; ++i) {
        ButtonNavigate[i] = pictureButton(this, QStringLiteral("ButtonNavigate"), i, 420 + 30 * i, 44);
        ButtonNavigate[i]->hide();
        connect(ButtonNavigate[i], &Button::Click, this, [this, i] { ButtonNavigate_Click(i); });
    }
    ButtonAudio[0] = pictureButton(this, QStringLiteral("ButtonAudio"), 0, 580, 538);
    ButtonAudioF[0] = pictureButton(this, QStringLiteral("ButtonAudioF"), 0, 604, 538);
    ButtonTranslate = pictureButton(this, QStringLiteral("ButtonTranslate"), -1, 0, 0);
    ButtonTranslate->hide();
    ButtonPrint = pictureButton(this, QStringLiteral("ButtonPrint"), -1, 0, 543);
    ButtonFlip = pictureButton(this, QStringLiteral("ButtonFlip"), -1, 700, 76);
    ButtonFlip->hide();
    connect(ButtonFlip, &Button::Click, this, &FormMain::ButtonFlip_Click);
    ButtonLinkSelvaran = pictureButton(this, QStringLiteral("ButtonLinkSelvaran"), -1, 564, 583);
    ButtonLinkSelvaran->hide();
    connect(ButtonLinkSelvaran, &Button::Click, this, &FormMain::ButtonLinkSelvaran_Click);
    CheckCorrectAnswer = pictureButton(this, QStringLiteral("CheckCorrectAnswer"), -1, 640, 72);
    CheckCorrectAnswer->setButtonStyle(1);
    CheckCorrectAnswer->hide();

    MouseWheel1 = new MouseWheel(this);
    MouseWheel1->setObjectName(QStringLiteral("MouseWheel1"));
    MouseWheel1->hide();
    connect(MouseWheel1, &MouseWheel::MouseWheelEvent, this,
            [this](int) { MouseWheel1_MouseWheel(MouseWheel1->lastDelta()); });

    for (QTextBrowser** b : {&WebBrowser1, &WebBrowser2}) {
        *b = new QTextBrowser(this);
        (*b)->setOpenLinks(false);
        (*b)->setOpenExternalLinks(false);
        (*b)->hide();
    }
    WebBrowser1->setObjectName(QStringLiteral("WebBrowser1"));
    WebBrowser2->setObjectName(QStringLiteral("WebBrowser2"));
    connect(WebBrowser1, &QTextBrowser::anchorClicked, this, &FormMain::WebBrowser1_BeforeNavigate2);

    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(300, 22, 200, 18);
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setStyleSheet(QStringLiteral("color: white; font: bold 11pt \"Arial\";"));

    TextUnitNumber = new QLineEdit(this);
    TextUnitNumber->setObjectName(QStringLiteral("TextUnitNumber"));
    TextUnitNumber->setMaxLength(3);
    TextUnitNumber->setAlignment(Qt::AlignCenter);
    TextUnitNumber->setGeometry(940, 97, 34, 14);
    TextUnitNumber->hide();
    connect(TextUnitNumber, &QLineEdit::returnPressed, this, [this] { TextUnitNumber_KeyPress(13); });
    TextUnitNumber->installEventFilter(this);
    TextPageNumber = new QLineEdit(this);
    TextPageNumber->setObjectName(QStringLiteral("TextPageNumber"));
    TextPageNumber->hide();
    connect(TextPageNumber, &QLineEdit::returnPressed, this, [this] { TextPageNumber_KeyPress(13); });
    ComboPageNumber = new QComboBox(this);
    ComboPageNumber->setObjectName(QStringLiteral("ComboPageNumber"));
    ComboPageNumber->hide();
    connect(ComboPageNumber, qOverload<int>(&QComboBox::activated), this, [this](int) { ComboPageNumber_Click(); });
    TextwordSearch = new QComboBox(this);
    TextwordSearch->setObjectName(QStringLiteral("TextwordSearch"));
    TextwordSearch->setEditable(true);
    TextwordSearch->setInsertPolicy(QComboBox::NoInsert);
    TextwordSearch->setGeometry(520, 2, 120, 20);
    TextwordSearch->setToolTip(QStringLiteral("Word search"));
    connect(TextwordSearch->lineEdit(), &QLineEdit::returnPressed, this, [this] { TextwordSearch_KeyPress(13); });

    LabelMeaning = new QLabel(this);
    LabelMeaning->setObjectName(QStringLiteral("LabelMeaning"));
    LabelMeaning->hide();
    LabelMeaning2 = new QLabel(this);
    LabelMeaning2->setObjectName(QStringLiteral("LabelMeaning2"));
    LabelMeaning2->hide();
    LabelStartPos = new QLabel(this);
    LabelStartPos->setObjectName(QStringLiteral("LabelStartPos"));
    LabelStartPos->hide();
    PictureLogo = new QLabel(this);
    PictureLogo->setObjectName(QStringLiteral("PictureLogo"));
    PictureLogo->hide();
    PictureProccess = new QLabel(this);
    PictureProccess->setObjectName(QStringLiteral("PictureProccess"));
    PictureProccess->hide();
    imageShowHelpText = new QLabel(this);
    imageShowHelpText->setObjectName(QStringLiteral("imageShowHelpText"));
    pictureVolumeEffect = new QLabel(this);
    pictureVolumeEffect->setObjectName(QStringLiteral("pictureVolumeEffect"));
    pictureVolumeEffect->hide();
    ImageBookMarkEdit = new QLabel(this);
    ImageBookMarkEdit->setObjectName(QStringLiteral("ImageBookMarkEdit"));
    ImageBookMarkEdit->setGeometry(526, 80, 45, 33);
    ImageBookMarkEdit->setAttribute(Qt::WA_TranslucentBackground);
    ImageBookMarkEdit->installEventFilter(this);
    ImageBookMarkEdit->hide();
    PictureGraph = new QLabel(this);
    PictureGraph->setObjectName(QStringLiteral("PictureGraph"));
    PictureGraph->setGeometry(0, 0, 200, 60);
    PictureGraph->hide();

    PictureFarsi = new QLabel(this);
    PictureFarsi->setObjectName(QStringLiteral("PictureFarsi"));
    PictureFarsi->setGeometry(41, 99, 10, 10);
    PictureFarsi->setFrameShape(QFrame::Box);
    PictureFarsi->hide();
    Image1 = new QLabel(PictureFarsi);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setScaledContents(true);

    Picture2 = new QLabel(this);
    Picture2->setObjectName(QStringLiteral("Picture2"));
    Picture2->hide();

    TextVscrollValue = new QLineEdit(this);
    TextVscrollValue->setObjectName(QStringLiteral("TextVscrollValue"));
    TextVscrollValue->setGeometry(740, 540, 50, 20);
    TextVscrollValue->hide();
    Text1 = new QLineEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setGeometry(740, 565, 50, 20);
    Text1->hide();
    CheckInfo = new QCheckBox(QStringLiteral("Info"), this);
    CheckInfo->setObjectName(QStringLiteral("CheckInfo"));
    CheckInfo->setGeometry(0, 570, 60, 20);
    CheckInfo->hide();
    CheckReadonly = new QCheckBox(QStringLiteral("ReadOnly"), this);
    CheckReadonly->setObjectName(QStringLiteral("CheckReadonly"));
    CheckReadonly->setGeometry(0, 550, 80, 20);
    CheckReadonly->hide();
    CmdPrev = designButton(this, QStringLiteral("CmdPrev"), QStringLiteral("Prev"), 0, 110);
    CmdNext = designButton(this, QStringLiteral("CmdNext"), QStringLiteral("Next"), 0, 134);
    connect(CmdPrev, &QPushButton::clicked, this, &FormMain::CmdPrev_Click);
    connect(CmdNext, &QPushButton::clicked, this, &FormMain::CmdNext_Click);
    Command2 = designButton(this, QStringLiteral("Command2"), QStringLiteral("Check answer"), 0, 158);
    CmdSave = designButton(this, QStringLiteral("CmdSave"), QStringLiteral("Save"), 0, 182);
    CmdControlProps = designButton(this, QStringLiteral("CmdControlProps"), QStringLiteral("Props"), 0, 206);
    CmdDelCavFile = designButton(this, QStringLiteral("CmdDelCavFile"), QStringLiteral("Del Cav"), 0, 230);
    CmdDelExtraControls =
        designButton(this, QStringLiteral("CmdDelExtraControls"), QStringLiteral("Del Extra Controls"), 0, 254);

    TimerMove = new QTimer(this);
    TimerMove->setInterval(5);
    connect(TimerMove, &QTimer::timeout, this, &FormMain::TimerMove_Timer);
    TimerEffectbutons = new QTimer(this);
    TimerEffectbutons->setInterval(500);
    TimerWindowsMediaPlayer = new QTimer(this);
    TimerWindowsMediaPlayer->setInterval(100);

    // Hover help over the tool row, translate, unit navigator and show-help buttons.
    connect(ButtonTranslate, &Button::MouseMove, this, &FormMain::ButtonTranslate_MouseMove);
    connect(ButtonTranslate, &Button::MouseMoveOut, this, &FormMain::HideHelpPicture);
    wireMember(QStringLiteral("ButtonShowHelp"), 0, ButtonShowHelp[0]);
    wireMember(QStringLiteral("ButtonTools"), 0, ButtonTools[0]);
    wireMember(QStringLiteral("ButtonUnitnavigator"), 0, ButtonUnitnavigator[0]);
    wireMember(QStringLiteral("ButtonAudio"), 0, ButtonAudio[0]);
    wireMember(QStringLiteral("ButtonAudioF"), 0, ButtonAudioF[0]);
}

void FormMain::wireMember(const QString& control, int index, Button* b)
{
    if (control == u"ButtonShowHelp") {
        connect(b, &Button::Click, this, [this, index] { ButtonShowHelp_Click(index); });
        connect(b, &Button::MouseMove, this, [this, index] { ButtonShowHelp_MouseMove(index); });
        connect(b, &Button::MouseMoveOut, this, &FormMain::HideHelpPicture);
    } else if (control == u"ButtonTools") {
        connect(b, &Button::MouseMove, this, [this, index] { ButtonTools_MouseMove(index); });
        connect(b, &Button::MouseMoveOut, this, &FormMain::HideHelpPicture);
    } else if (control == u"ButtonUnitnavigator") {
        connect(b, &Button::Click, this, [this, index] { ButtonUnitnavigator_Click(index); });
        connect(b, &Button::MouseMove, this, [this, index] { ButtonUnitnavigator_MouseMove(index); });
        connect(b, &Button::MouseMoveOut, this, &FormMain::HideHelpPicture);
    } else if (control == u"ButtonAudio" || control == u"ButtonAudioF") {
        wireAudioMember(control, index, b);
    }
}

// --- the rest of the shell follows in the next steps -----------------------------------------------

void FormMain::Form_Load()
{
    ProgramState& s = programState();
    trace(299);
    model.PageFileTypes = {PageFileCon, PageFileVar, PageFileCav};
    navigation.startHistory();
    if (!MainFormReady) {
        loadIndex();
        SetPicturesToControls();
        const QString key = s.BookCode + s.UnitCode + (s.LessonParts.isEmpty() ? QString() : s.LessonParts[0].Letter)
                            + PageNavigation::pad(s.CurrentPartIndex, s.PageDigits);
        SetCurrentUnitLessonPartAndPage(key, 0, 0, true);
        placeWindow();
        MainFormReady = true;
    }
    show();
    raise();
    activateWindow();
    trace(320);
}

void FormMain::loadIndex()
{
    // LoadBookIndex gives an empty index for a book without a readable one: no other book's pages.
    programState().GlobalIndex = Module1::LoadBookIndex();
}

void FormMain::placeWindow()
{
    if (Lock::GetOptionFlag(QStringLiteral("OptionBlackBack")))
        Module1::FitFormToPicture(this, true);
    else
        Module1::LayoutFullScreenForm(this);
}

void FormMain::chooseTabGap() {}

void FormMain::Form_Unload(int& Cancel)
{
    Cancel = 0;
    MainFormReady = false;
}

void FormMain::Form_Activate() {}
void FormMain::Form_DblClick() {}
void FormMain::Form_MouseDown(int, int, int, int) {}
void FormMain::Form_MouseUp(int, int, int, int) {}
void FormMain::TimerMove_Timer() {}
void FormMain::Form_KeyDown(int& KeyCode, int Shift)
{
    const ProgramState& s = programState();
    if (KeyCode == 115 && (Shift & 4)) {
        KeyCode = 0;
        ButtonControl_Click(0);
        return;
    }
    if (!s.DesignMode) {
        const bool editBox = TextBoxActive && s.AnswerCheckEnabled;
        if (!editBox)
            KeyCode = 0;
    }
}

void FormMain::ButtonControl_Click(int Index)
{
    if (Index == 0) {
        Services::hooks().showFormSelectBook();
        int cancel = 0;
        Form_Unload(cancel);
        hide();
        deleteLater();
        g_formMain = nullptr;
    }
}

void FormMain::ButtonTools_MouseMove(int) {}
void FormMain::ButtonTranslate_MouseMove() {}
void FormMain::ButtonUnitnavigator_MouseMove(int) {}
void FormMain::ButtonShowHelp_MouseMove(int) {}
void FormMain::HideHelpPicture() {}
void FormMain::ButtonShowHelp_Click(int) {}

void FormMain::HScroll1_Change()
{
    StorePendingTextBoxEntry();
    BitbltPicture();
}

void FormMain::VScroll1_Change()
{
    StorePendingTextBoxEntry();
    BitbltPicture();
}

void FormMain::MouseWheel1_MouseWheel(int delta)
{
    // The sign decides the direction; turns smaller than a notch add up until they make one.
    m_wheelRemainder += delta;
    const int notches = m_wheelRemainder / 120;
    m_wheelRemainder -= notches * 120;
    if (notches != 0)
        VScroll1->setValue(VScroll1->Value() - notches * 5 * VScroll1->SmallChange());
}
void FormMain::TextwordSearch_KeyPress(int) {}
void FormMain::TextwordSearch_Click() {}
void FormMain::ImageBookMarkEdit_Click() {}

void FormMain::ButtonFlip_Click()
{
    // The album of the current part; a double click on one of its pages opens that page here.
    const Button* tab = CmdTab.value(programState().CurrentPartIndex);
    FormFlip album(this, tab ? tab->Tag().toString() : QString(),
                   [this](const QString& key) { SetCurrentUnitLessonPartAndPage(key, 0, 0, true); });
    album.exec();
}

void FormMain::ButtonLinkSelvaran_Click() {}

void FormMain::StorePendingTextBoxEntry()
{
    if (TextBoxActive && !PressOnObject)
        SetTextBoxToObject();
}

void FormMain::PrintObjects2PictureBox()
{
    buffer.PrintObjects2PictureBox(model.PageObjects);
}

void FormMain::BitbltPicture()
{
    buffer.HScrollValue = HScroll1->Value();
    buffer.VScrollValue = VScroll1->Value();
    buffer.BitbltPicture();
    PictureMain->update();
}

void FormMain::TransitionBlt()
{
    buffer.present = [this] { PictureMain->repaint(); };
    buffer.TransitionBlt();
    PictureMain->update();
}

bool FormMain::ShowHelpPicture(intptr_t, const QString&, bool)
{
    return false;
}

void FormMain::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
}

void FormMain::keyPressEvent(QKeyEvent* event)
{
    QWidget::keyPressEvent(event);
}

void FormMain::mousePressEvent(QMouseEvent* event)
{
    QWidget::mousePressEvent(event);
}

void FormMain::mouseReleaseEvent(QMouseEvent* event)
{
    QWidget::mouseReleaseEvent(event);
}

void FormMain::mouseDoubleClickEvent(QMouseEvent* event)
{
    QWidget::mouseDoubleClickEvent(event);
}

bool FormMain::eventFilter(QObject* watched, QEvent* event)
{
    return QWidget::eventFilter(watched, event);
}

