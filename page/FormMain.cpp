// The page window's shell: its design, load and unload, activation, window drag, keyboard
// shortcuts, application buttons, hover help pictures, page scrolling and the wheel, and the small
// buttons of the frame.
#include "page/FormMain.h"
#include "platform/PlainFiles.h"
#include "platform/StartCode.h"
#include "skins/LayoutFamilies.h"
#include "page/PageServices.h"
#include "audio/PageAudio.h"
#include "content/BookCatalogue.h"
#include "records/Bookmarks.h"
#include "records/windows/FormBookmark.h"

#include "content/JoinedArchive.h"
#include "content/PathManager.h"
#include "controls/Button.h"
#include "controls/MouseWheel.h"
#include "controls/PictureScrollBar.h"
#include "core/windows/FormPopUp.h"
#include "core/EditionCatalogue.h"
#include "core/ErrorReport.h"
#include "core/Options.h"
#include "core/ProgramState.h"
#include "core/ResourcePictures.h"
#include "core/DestroyingQuestion.h"
#include "core/Services.h"
#include "core/SystemServices.h"
#include "core/VoiceCommandTarget.h"
#include "core/FormShowMsg.h"
#include "records/ModuleXML.h"
#include "records/ProgressCharts.h"
#include "page/PageModel.h"
#include "page/PageNavigation.h"
#include "page/FormFlip.h"
#include "page/PageWindowLayout.h"
#include "platform/SharedFolder.h"

#include <QApplication>
#include <QFileInfo>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QTextBrowser>
#include <QTimer>

#include <functional>
#include <utility>

namespace {

/// The browser of a part's HTML pages: a picture or style sheet a page names on the disk is read
/// through the shared-folder layer, so that a pipe or another user's link at its name reads as a
/// missing file instead of holding the window or showing what the link names.
class BookBrowser : public QTextBrowser {
public:
    using QTextBrowser::QTextBrowser;

protected:
    // A file URL gives its path directly and an absolute path is taken as it stands. A relative
    // name is looked for in the browser's search folders. The result is the file's raw bytes, or
    // an empty variant that the browser treats as a missing resource.
    QVariant loadResource(int type, const QUrl& name) override
    {
        QString path;
        if (name.isLocalFile()) {
            path = name.toLocalFile();
        } else if (name.isRelative() && !name.path().isEmpty()) {
            const QString relative = name.path();
            if (QDir::isAbsolutePath(relative)) {
                path = relative;
            } else {
                // The folders are tried in order and the first one that holds the file wins. When
                // none does, path stays empty and the name is reported as missing below.
                for (const QString& folder : searchPaths())
                    if (const QString candidate = QDir(folder).filePath(relative); QFileInfo::exists(candidate)) {
                        path = candidate;
                        break;
                    }
            }
        } else {
            // Names with a scheme other than file, and relative names without a path such as a
            // bare anchor, have no file to read here and go to Qt's own handling.
            return QTextBrowser::loadResource(type, name);
        }
        QByteArray bytes;
        if (path.isEmpty() || !Platform::readPlainFile(path, &bytes))
            return QVariant();
        return bytes;
    }
};

// The bookmark-list icon's picture, part of the window's design: a sheet with a ribbon and lines.
QPixmap bookmarkListPicture()
{
    // The size matches the 45 by 33 geometry that buildDesign gives ImageBookMarkEdit, so the
    // label shows the picture whole and unscaled.
    QPixmap picture(45, 33);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x40, 0x40, 0x50), 1));
    p.setBrush(QColor(0xFC, 0xFB, 0xF4));
    p.drawRect(8, 2, 28, 28);
    p.setPen(QPen(QColor(0x3C, 0x6E, 0xA8), 2));
    // The loop draws four lines, at y = 9, 14, 19 and 24; the next step, 29, lies past the limit.
    for (int y = 9; y <= 25; y += 5)
        p.drawLine(14, y, 31, y);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xD9, 0x3A, 0x2B));
    // The point (31, 8) lies above the two lower corners at y = 12, which cuts the notch into the
    // ribbon's end.
    p.drawPolygon(QPolygon({QPoint(28, 0), QPoint(35, 0), QPoint(35, 12), QPoint(31, 8), QPoint(28, 12)}));
    return picture;
}

// The one current page window, or null. showFormMain and loadFormMain fill it, and unloadWindow
// clears it before the object itself is deleted. As a QPointer it also turns null if the window is
// destroyed another way.
QPointer<FormMain> g_formMain;

// The numbers mark how far loadWindow has come, so the last one shown tells which step a load
// stopped in.
void trace(int n)
{
    Module1::ShowTrace(QStringLiteral("Form Main , Load :%1").arg(n));
}

// Packs the modifiers into the bits that Form_KeyDown tests: 1 for Shift, 2 for Control, 4 for
// Alt. Control and Shift together give 3.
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

// Names the single button of a press or release in the same 1, 2, 4 values that mouseMoveEvent
// adds up for held buttons. Other buttons give 0.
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
    // Letters come out in upper case whether or not Shift is held, because Qt reports the key and
    // not the typed character. The digit keys already equal their character codes. F4 becomes 112
    // + 3 = 115, the value Form_KeyDown tests together with Alt.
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
    // The column is 70 pixels wide; a longer caption widens its own button so that it shows whole.
    QString caption = text;
    // An ampersand in a button caption marks the shortcut letter and is not drawn, so it must not
    // count towards the width.
    caption.remove(QLatin1Char('&'));
    const int fit = b->fontMetrics().horizontalAdvance(caption) + 2 * b->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, b);
    b->setGeometry(x, y, std::max(70, fit), 22);
    b->hide();
    return b;
}

// Unlike designButton this neither sizes nor hides the button: callers hide the ones that start
// out of sight. Buttons that stand alone, outside a row, are given the index -1.
Button* pictureButton(QWidget* parent, const QString& name, int index, int x, int y)
{
    auto* b = new Button(parent);
    b->setObjectName(name);
    b->setIndex(index);
    b->move(x, y);
    return b;
}

/// A tab row (part tabs or page buttons) pressed by its spoken caption: the pressed one is
/// released, the found one clicked, pressed and repainted.
void pressByCaption(QMap<int, Button*>& row, const QString& caption, const std::function<void(int)>& click)
{
    // Captions are compared trimmed and without regard to case, and the first match in key order
    // is used. A caption that matches no button leaves the row as it was.
    for (auto it = row.begin(); it != row.end(); ++it) {
        if (!it.value() || it.value()->Caption().trimmed().compare(caption.trimmed(), Qt::CaseInsensitive) != 0)
            continue;
        // The search stops at the first button that is down, since a row is expected to have one
        // pressed member at a time.
        for (Button* b : std::as_const(row))
            if (b && b->isbuttondown()) {
                b->setisbuttondown(false);
                break;
            }
        // The click handler may rebuild the row and delete this very button. The QPointer turns
        // null in that case, and the function returns right after, so the map iterator is not used
        // again once the click has run.
        const QPointer<Button> found = it.value();
        click(it.key());
        if (found) {
            found->setisbuttondown(true);
            found->Refresh();
        }
        return;
    }
}

/// One spoken press on the page window.
void pageVoiceAction(FormMain& f, const VoiceCommands::Action& a)
{
    using VoiceCommands::Act;
    const QString& c = a.control;
    // The voice layer names the control and the kind of press. The press is then carried out
    // through the same handlers that the mouse uses. Control names that no branch knows fall
    // through without effect.
    switch (a.act) {
    case Act::Dictation:
        if (f.TextBox)
            f.TextBox->setPlainText(a.text);
        break;
    case Act::ToolClick:
        Page::authoringHooks().ButtonTools_Click(a.index);
        break;
    case Act::Click:
        if (c == u"ButtonPrint")
            f.ButtonPrint_Click();
        else if (c == u"ButtonControl")
            f.ButtonControl_Click(a.index);
        else if (c == u"ButtonUnitnavigator")
            f.ButtonUnitnavigator_Click(a.index);
        else if (c == u"ButtonNavigate")
            f.ButtonNavigate_Click(a.index);
        break;
    case Act::DownOnly:
        if (c == u"ButtonTranslate" && f.ButtonTranslate) {
            // This kind of action only sets the toggle's look, tooltip and state; no click handler
            // runs. The check-answer toggle below differs, as its click handler has work to do.
            f.ButtonTranslate->setToolTip(a.text);
            f.ButtonTranslate->setisbuttondown(a.down);
            f.ButtonTranslate->Refresh();
        }
        break;
    case Act::DownClick:
        if (c == u"CheckCorrectAnswer" && f.CheckCorrectAnswer) {
            f.CheckCorrectAnswer->setToolTip(a.text);
            // The new state is set before the click handler runs, as with a mouse press, where the
            // toggle has already changed by the time Click arrives.
            f.CheckCorrectAnswer->setisbuttondown(a.down);
            f.CheckCorrectAnswer_Click();
            f.CheckCorrectAnswer->Refresh();
        }
        break;
    case Act::Call:
        if (c == u"Dictionary" && Services::hooks().showFullDictionary)
            Services::hooks().showFullDictionary();
        break;
    case Act::LeftPressClick:
        if (c == u"ButtonAudio") {
            // A spoken press is played as a real one: first the mouse going down, with 1 for the
            // left button, then the click. The narrowing to int16_t follows what the audio
            // handlers are given.
            f.ButtonAudio_MouseDown(int16_t(a.index), 1);
            f.ButtonAudio_Click(int16_t(a.index));
        }
        break;
    case Act::TabWord:
        pressByCaption(f.CmdTab, a.text, [&f](int i) { f.CmdTab_Click(i); });
        break;
    case Act::PageWord:
        pressByCaption(f.CmdPageNumber, a.text, [&f](int i) { f.CmdPageNumber_Click(i); });
        break;
    default:
        break;
    }
}

} // namespace

// --- the page area ---------------------------------------------------------------------------------

PictureMainBox::PictureMainBox(FormMain* form, QWidget* parent) : QWidget(parent), m_form(form)
{
    setObjectName(QStringLiteral("PictureMain"));
    // With tracking on, moves arrive while no button is held too, which hovering over page objects
    // depends on.
    setMouseTracking(true);
    // This tells Qt not to clear the area before painting, which avoids flicker. In return
    // paintEvent must cover every pixel itself, which its white fill does.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PictureMainBox::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // The fill comes first because the buffer's image may still be null, as before the first page
    // is drawn, or smaller than the widget.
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
    // During a move Qt names no single button, so the held ones are added up from buttons(): left
    // and right together give 3. A plain hover gives 0.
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

void PictureMainBox::mouseDoubleClickEvent(QMouseEvent*)
{
    // The second press of a double click arrives as this event alone (press, release, double
    // click, release): it is no press of its own, or a lone check box would tick and untick, and a
    // link would open its page and then press whatever lies under the pointer there.
    m_form->PictureMain_DblClick();
}

// --- one window at a time ---------------------------------------------------------------------------

FormMain* FormMain::instance()
{
    return g_formMain.data();
}

// Makes the window on the first call and uses the same one afterwards. Form_Load runs on each
// call, and loadWindow decides by MainFormReady what is done once per window.
void FormMain::showFormMain()
{
    if (!g_formMain)
        g_formMain = new FormMain;
    g_formMain->Form_Load();
}

// Does the same as showFormMain but stops before the window is put on screen, so that a caller can
// have the page window ready without showing it.
void FormMain::loadFormMain()
{
    if (!g_formMain)
        g_formMain = new FormMain;
    g_formMain->loadWindow();
}

// Plugs the page window into the hooks and sources that other modules call through. The functions
// are static or capture nothing, so they can be called while no page window exists.
QUENDA_START_CODE void FormMain::install()
{
    Services::hooks().showFormMain = &FormMain::showFormMain;
    Services::hooks().keepUnsavedWork = &FormMain::keepUnsavedWork;
    // The progress windows count a book's pages and read its answer keys through the page window.
    Records::ProgressSources& progress = Records::progressSources();
    progress.pageCount = [](const QString& letter, const QString& unitCode) {
        return PageNavigation::GetTotalofPageNumbersByLessonLetter(pageNames(), letter, unitCode);
    };
    progress.isExercisePage = [](const QString& path) {
        QList<PageObjectRecord> records;
        if (!Page::readPageFile(path, records))
            return false;
        // A page counts as an exercise when it holds an object of type 19, or one of type 18 with
        // a PicID that is not blank. Type 18 without a PicID does not count. A page file that
        // cannot be read counts as no exercise.
        for (const PageObjectRecord& r : records)
            if (r.ObjectType == 19 || (r.ObjectType == 18 && !r.PicID.trimmed().isEmpty()))
                return true;
        return false;
    };
    progress.pressedLessonPart = [] {
        // Gives the Tag of the first tab whose Value is not zero. The text is empty when no page
        // window is open or no tab is pressed.
        if (FormMain* page = instance())
            for (Button* tab : page->CmdTab)
                if (tab && tab->Value() != 0)
                    return tab->Tag().toString();
        return QString();
    };
}

// Returns true when the caller may go on leaving. Text still in the edit box is stored first,
// because saveUnsavedAnswers can only save what has reached the page's objects. Whatever then
// remains unsaved is put into words and either asked about or just told, depending on mayStay.
bool FormMain::keepUnsavedWork(bool mayStay)
{
    if (FormMain* page = instance()) {
        // The flag is raised only around this store, and dropped at once because the learner may
        // still choose to stay and go on typing.
        page->model.leaving = true;
        page->StoreTypingBeforePageGoes();
        page->model.leaving = false;
    }
    Page::saveUnsavedAnswers();
    const QString unsaved = Page::unsavedAnswersOnLeaving(mayStay);
    if (unsaved.isEmpty())
        return true;
    // Only the answer 1 goes on. A refusal returns before UnsavedAnswers is cleared, so the list
    // is still there the next time the program is left.
    if (mayStay) {
        // OK loses them: Enter and Esc answer Cancel and keep the program (and the answers) open.
        if (Services::askBeforeDestroying(unsaved) != 1)
            return false;
    } else {
        Services::hooks().plainMessageBox(unsaved);
    }
    programState().UnsavedAnswers.clear(); // she has heard it: said once
    return true;
}

FormMain::FormMain(QWidget* parent) : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("FormMain"));
    // Closing must not delete the object: unloadWindow does the saving and clean-up first and then
    // deletes the window itself with deleteLater.
    setAttribute(Qt::WA_DeleteOnClose, false);
    buildDesign();
    createPointerControls();
    createExerciseControls();
    createAudioControls();
    // The filter on the application comes last, when the widgets that eventFilter looks at have
    // been made. It lets the window see keys sent to its child widgets and clicks on the bookmark
    // icons, which have no click signal of their own.
    qApp->installEventFilter(this);
}

FormMain::~FormMain()
{
    // The application object may already be gone when the window is destroyed at program end,
    // hence the test.
    if (qApp)
        qApp->removeEventFilter(this);
    // A newer window may have taken the global pointer since this one was unloaded; only a pointer
    // to this window is cleared.
    if (g_formMain == this)
        g_formMain = nullptr;
}

void FormMain::buildDesign()
{
    // The design is laid out for 800 by 600. loadWindow enlarges the window and the page area for
    // layout mode 1, and a skin picture can change the window's size again.
    resize(800, 600);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0x30, 0x3a, 0x4a));
    setPalette(pal);
    setAutoFillBackground(true);

    PictureBackground = new QLabel(this);
    PictureBackground->setObjectName(QStringLiteral("PictureBackground"));
    PictureBackground->setGeometry(0, 0, 800, 600);
    PictureBackground->setMouseTracking(true); // the pointer over the frame hides a page preview
    PictureBackground->installEventFilter(this);

    PictureMain = new PictureMainBox(this, this);
    PictureMain->setGeometry(41, 104, 680, 412);
    // The buffer keeps its own copy of the page area's size. Each resize of PictureMain has to be
    // followed by this call, as loadWindow does for the larger layout, or the buffer would go on
    // using the old view size.
    buffer.setViewSize(PictureMain->size());

    VScroll1 = new NewVScrollBar(this);
    VScroll1->setObjectName(QStringLiteral("VScroll1"));
    VScroll1->setGeometry(723, 104, 16, 412);
    // The wheel handler builds on this step: one notch scrolls five of them, so 50 units here.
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
    // ButtonControl_Click gives the indexes their work: 0 leaves the book, 1 minimises, 2 opens a
    // dictionary, 3 clears the learner's objects, 4 sends info and 5 shows progress. The last
    // three start hidden. The lambda copies i, since the loop variable is gone when a click comes.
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
        // The three buttons stand 30 pixels apart, at x = 420, 450 and 480.
        ButtonNavigate[i] = pictureButton(this, QStringLiteral("ButtonNavigate"), i, 420 + 30 * i, 44);
        ButtonNavigate[i]->hide();
        connect(ButtonNavigate[i], &Button::Click, this, [this, i] { ButtonNavigate_Click(i); });
    }
    ButtonAudio[0] = pictureButton(this, QStringLiteral("ButtonAudio"), 0, 580, 538);
    ButtonAudioF[0] = pictureButton(this, QStringLiteral("ButtonAudioF"), 0, 604, 538);
    ButtonTranslate = pictureButton(this, QStringLiteral("ButtonTranslate"), -1, 0, 0);
    ButtonTranslate->setButtonStyle(1); // a toggle: while it is down, hovered lines show their translation
    ButtonTranslate->hide();
    ButtonPrint = pictureButton(this, QStringLiteral("ButtonPrint"), -1, 0, 543);
    connect(ButtonPrint, &Button::Click, this, &FormMain::ButtonPrint_Click);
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

    // With link opening switched off, a click on a link does not load its target in the browser;
    // it only emits anchorClicked. For WebBrowser1 that signal is connected below, so the window
    // decides what the link does.
    for (QTextBrowser** b : {&WebBrowser1, &WebBrowser2}) {
        *b = new BookBrowser(this);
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
    // Enter is passed on as key 13, the same code the key handlers compare with.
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
    // The combo box must not add typed words by itself. TextwordSearch_KeyPress adds them, and it
    // first checks whether the word is already listed.
    TextwordSearch->setInsertPolicy(QComboBox::NoInsert);
    TextwordSearch->setGeometry(520, 2, 120, 20);
    TextwordSearch->setToolTip(QStringLiteral("Word search"));
    // Enter is taken by the window's key filter; a word picked from the box's list (the box's Click)
    // is looked up as Enter looks up a typed one.
    connect(TextwordSearch, qOverload<int>(&QComboBox::activated), this, [this](int) { TextwordSearch_Click(); });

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
    // Its clicks reach eventFilter through the window's application-wide filter; a filter of its
    // own as well would open the bookmark list twice.
    ImageBookMarkEdit->setPixmap(bookmarkListPicture());
    ImageBookMarkEdit->setToolTip(QStringLiteral("Bookmarks"));
    ImageBookMarkEdit->hide();
    ImageBookMark = new QLabel(this);
    ImageBookMark->setObjectName(QStringLiteral("ImageBookMark"));
    ImageBookMark->setGeometry(481, 80, 45, 33);
    ImageBookMark->setAttribute(Qt::WA_TranslucentBackground);
    ImageBookMark->hide();
    PictureGraph = new QLabel(this);
    PictureGraph->setObjectName(QStringLiteral("PictureGraph"));
    PictureGraph->setGeometry(0, 0, 200, 60);
    PictureGraph->hide();

    PictureFarsi = new QLabel(this);
    PictureFarsi->setObjectName(QStringLiteral("PictureFarsi"));
    PictureFarsi->setGeometry(41, 99, 10, 10);
    PictureFarsi->setFrameShape(QFrame::Box);
    PictureFarsi->hide();
    // Image1 is a child of PictureFarsi, so it moves, shows and hides together with its frame.
    Image1 = new QLabel(PictureFarsi);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setScaledContents(true);

    Picture2 = new QLabel(this);
    Picture2->setObjectName(QStringLiteral("Picture2"));
    Picture2->hide();
    PictureAnimation = new QLabel(this);
    PictureAnimation->setObjectName(QStringLiteral("PictureAnimation"));
    PictureAnimation->hide();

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

    // Runs only during a window drag: Form_MouseDown starts it and Form_MouseUp stops it. The
    // short interval keeps the window close behind the pointer.
    TimerMove = new QTimer(this);
    TimerMove->setInterval(5);
    connect(TimerMove, &QTimer::timeout, this, &FormMain::TimerMove_Timer);
    TimerEffectbutons = new QTimer(this);
    TimerEffectbutons->setInterval(500);
    TimerWindowsMediaPlayer = new QTimer(this);
    TimerWindowsMediaPlayer->setInterval(100);
    TimerAnimation = new QTimer(this);
    TimerAnimation->setObjectName(QStringLiteral("TimerAnimation"));
    TimerAnimation->setInterval(100);
    connect(TimerAnimation, &QTimer::timeout, this, &FormMain::TimerAnimation_Timer);

    // Hover help over the tool row, translate, unit navigator and show-help buttons.
    connect(ButtonTranslate, &Button::MouseMove, this, &FormMain::ButtonTranslate_MouseMove);
    connect(ButtonTranslate, &Button::MouseMoveOut, this, &FormMain::HideHelpPicture);
    // The first member of each row goes through wireMember, which takes the index as an argument,
    // so that further members can be connected in exactly the same way.
    wireMember(QStringLiteral("ButtonShowHelp"), 0, ButtonShowHelp[0]);
    wireMember(QStringLiteral("ButtonTools"), 0, ButtonTools[0]);
    wireMember(QStringLiteral("ButtonUnitnavigator"), 0, ButtonUnitnavigator[0]);
    wireMember(QStringLiteral("ButtonAudio"), 0, ButtonAudio[0]);
    wireMember(QStringLiteral("ButtonAudioF"), 0, ButtonAudioF[0]);
}

// Connects one member of a button row to the handlers of its row. The index is copied into the
// lambdas, so each button reports its own number however the row changes later. Tool clicks go to
// the authoring hooks and audio buttons to wireAudioMember; a row name not listed here connects
// nothing.
void FormMain::wireMember(const QString& control, int index, Button* b)
{
    if (control == u"ButtonShowHelp") {
        connect(b, &Button::Click, this, [this, index] { ButtonShowHelp_Click(index); });
        connect(b, &Button::MouseMove, this, [this, index] { ButtonShowHelp_MouseMove(index); });
        connect(b, &Button::MouseMoveOut, this, &FormMain::HideHelpPicture);
    } else if (control == u"ButtonTools") {
        connect(b, &Button::Click, this, [index] { Page::authoringHooks().ButtonTools_Click(index); });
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

// --- load and unload -------------------------------------------------------------------------------

void FormMain::Form_Load()
{
    loadWindow();
    showLoaded();
}

// Prepares the window in a fixed order: fonts and sizes per edition, index, skin, tab gap, first
// page, then the parts that depend on these. It can run again on a window that is already loaded.
// The steps under firstLoad, such as the page players, the opening page and the placing on screen,
// are then left out.
void FormMain::loadWindow()
{
    ProgramState& s = programState();
    // MainFormReady is set at the end of the first load and dropped in Form_Unload, so it tells a
    // fresh window from one that is being loaded again.
    const bool firstLoad = !MainFormReady;
    trace(299);
    FormPopUp::load();
    if (firstLoad)
        loadPageAudio(); // the page players
    trace(300);
    if (s.DesignMode) {
        Command2->show();
        CmdSave->show();
        CmdControlProps->show();
    }
    trace(301);
    trace(302);
    // The Tab key never moves the keyboard to the window's own buttons: only the exercise edit box
    // takes it; text boxes still take the keyboard when clicked.
    for (QWidget* w : findChildren<QWidget*>()) {
        if (qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) || qobject_cast<QTextBrowser*>(w))
            w->setFocusPolicy(Qt::ClickFocus);
        else
            w->setFocusPolicy(Qt::NoFocus);
    }
    trace(303);
    // This has to come after the loop, which sets every child widget to its own policy and would
    // overwrite the edit box's.
    if (TextBox)
        TextBox->setFocusPolicy(Qt::StrongFocus);
    if (s.EditionNumber == 22) {
        QFont zar(QStringLiteral("B Zar"));
        if (TextBox)
            TextBox->setFont(zar);
        CmdPageNumber[0]->setFont(zar);
        TextPageNumber->setGeometry(441, 722, 42, 24);
        TextPageNumber->setText(QString());
        TextPageNumber->setStyleSheet(QStringLiteral("background: #FFFFFF;"));
        TextPageNumber->show();
        ComboPageNumber->show();
        CmdTab[0]->setFont(zar);
    }
    if (s.DesignMode)
        CmdDelCavFile->show();
    trace(304);
    trace(305);
    trace(306);
    if (s.EditionNumber == 9)
        CmdTab[0]->setCaptionOffsetY(0);
    if (s.EditionNumber == 10 && s.PackNumber == 4)
        PictureLogo->show();
    trace(307);
    if (Module1::IsCorvanePack()) {
        PictureLogo->setStyleSheet(QStringLiteral("background: white;"));
        PictureLogo->setGeometry(10, 200, 20, 200);
    }
    LabelMeaning->setStyleSheet(QStringLiteral("background: black; color: white;"));
    trace(308);
    if (!s.DesignMode)
        LabelMeaning2->hide();
    if (s.EditionNumber == 13) {
        // Font() is read, changed and set back, so that only the point size differs and the family
        // and style stay as they were.
        QFont f = CmdTab[0]->Font();
        f.setPointSize(9);
        CmdTab[0]->setFont(f);
    } else if (s.EditionNumber == 2 && s.GavottePack == 200) {
        QFont f = CmdTab[0]->Font();
        f.setPointSize(8);
        CmdTab[0]->setFont(f);
    }
    trace(309);
    // The larger layout. Label1 is centred again after the resize: with its width of 200 it moves
    // to x = (1024 - 200) / 2 = 412. The buffer is told the new size of the page area.
    if (s.LayoutMode == 1) {
        resize(1024, 768);
        Label1->move((width() - Label1->width()) / 2, Label1->y());
        PictureMain->resize(908, 562);
        buffer.setViewSize(PictureMain->size());
    }
    trace(310);
    if (QList<int>{8, 52, 53, 54}.contains(s.ProductNumber))
        CmdPageNumber[0]->move(300, CmdPageNumber[0]->y() - 6);
    trace(311);
    PictureProccess->setFont(LabelMeaning->font());
    trace(312);
    if (!s.DesignMode)
        TextVscrollValue->hide();
    // The index is read only for learners; in design mode GlobalIndex is left as it is.
    if (!s.DesignMode)
        loadIndex();
    if (s.DesignMode)
        CmdDelExtraControls->show();
    trace(314);

    chooseSkin(firstLoad);
    TimerAnimation->start();

    trace(315);
    CmdPageNumber[0]->setValue(1);
    PressedPageButton = 0;
    trace(316);
    model.GetDefaultPropValues();
    s.LastLineWidth = 8;
    s.LastBackColor = 0;
    navigation.startHistory();
    model.PageFileTypes = {PageFileCon, PageFileVar, PageFileCav};
    // The tab gap is known before the first page builds its tabs, so they stand right at once.
    chooseTabGap(firstLoad);
    // Only a fresh window opens a page here; loading again keeps the page that is shown. A book
    // without lesson parts gives an empty letter, and the page key is then built without one.
    if (firstLoad) {
        const QString letter = s.LessonParts.isEmpty() ? QString() : s.LessonParts.first().Letter;
        SetCurrentUnitLessonPartAndPage(s.BookCode + s.UnitCode + letter + PageNavigation::pad(s.CurrentPartIndex, s.PageDigits),
                                        0, 0, true);
    }
    trace(317);
    // The window takes the size of its background picture. Without a picture it keeps the size set
    // above, and a maximised window is left alone because its size belongs to the screen.
    const QPixmap background = Module1::FormPicture(this);
    if (!background.isNull() && !isMaximized())
        resize(background.size());
    // The authors' history buttons.
    CmdPrev->setVisible(s.DesignMode);
    CmdNext->setVisible(s.DesignMode);
    // The audio bar starts hidden; page audio shows it.
    HScrollAudio->setEnabled(false);
    HScrollAudio->hide();
    // The constant view of the map keeps Qt from copying the shared container just to walk through
    // it.
    for (Button* b : std::as_const(ButtonAudio))
        b->hide();
    for (Button* b : std::as_const(ButtonAudioF))
        b->hide();
    trace(318);
    trace(319);
    Module1::SetMainCaption(this);
    Text1->setVisible(s.DesignMode);
    s.HighlightedLines = {0};
    if (!s.DesignMode)
        CheckReadonly->hide();
    // With no unit to choose from, the first part tab and the unit navigator buttons are hidden.
    if (s.LastUnitNumber < 1) {
        CmdTab[0]->hide();
        for (Button* b : std::as_const(ButtonUnitnavigator))
            b->hide();
    }
    trace(320);
    // The help library is loaded once and its handle kept for as long as the window is loaded;
    // Form_Unload frees it. If the file is not found the handle stays 0, and ShowHelpPicture then
    // shows nothing.
    if (!HelpDllHandle) {
        const QString help = Module1::PathManager(QStringLiteral("Help.dll"), false, 0);
        HelpDllHandle = help.isEmpty() ? 0 : Services::hooks().loadResourceLibrary(help);
    }
    if (!s.UseMciSound)
        TimerWindowsMediaPlayer->start();
    if (s.DesignMode)
        Command2->show();
    ImageBookMarkEdit->setVisible(s.BookmarkEditVisible);
    // The page's own bookmark icon, wherever the edition keeps bookmarks.
    ImageBookMark->setVisible(!s.BookmarkFileName.isEmpty());
    CheckTag();
    // The window is placed on screen only the first time, so loading it again does not move it.
    // Only after that does it count as ready.
    if (firstLoad) {
        placeWindow();
        MainFormReady = true;
    } else {
        CmdTab[0]->move(Lock::GetOptionFlag(QStringLiteral("OptionBlackBack")) ? 0 : PictureBackground->x(), CmdTab[0]->y());
    }
    // The authoring hooks receive the window last, when its skin, page and placing are done.
    Page::authoringHooks().attach(this);
}

void FormMain::showLoaded()
{
    // Activating the window sends it a WindowActivate event, and through it eventFilter runs
    // Form_Activate. The voice commands are set up there, not here.
    show();
    raise();
    activateWindow();
    // The start screen goes while a book is open; leaving the book shows it again.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != this && w->inherits("FormSelectBook"))
            w->hide();
    trace(320);
}

// The edition, pack and button style give the name of a layout, and the name picks one of three
// ways to dress the window. The first two return early; the rest of the function is the ordinary
// look with its pair of show-help buttons.
void FormMain::chooseSkin(bool firstLoad)
{
    const ProgramState& s = programState();
    const QString look = Skins::pageWindowLayoutName(s.EditionNumber, s.PackNumber, s.FlashPageButtons);
    if (look == u"setPicturesToControlsBF") {
        placeStripAreas();
        setPicturesToControlsBF();
        return;
    }
    if (look == u"SetPicturesToControlsCorvane") {
        const int e = s.EditionNumber;
        // Other editions can wear the Corvane look without being a Corvane pack. For 24, 26 and 29
        // the unit number box is set up before the skin, so the skin can still adjust it. For 23
        // it is set up afterwards, so these values are the final ones.
        if (!Module1::IsCorvanePack()) {
            auto unitNumber = [this] {
                TextUnitNumber->setFont(QFont(QStringLiteral("Arial"), 7));
                TextUnitNumber->setGeometry(940, 97, 34, 14);
                TextUnitNumber->show();
            };
            if (e == 24 || e == 26 || e == 29)
                unitNumber();
            SetPicturesToControlsCorvane();
            if (e == 23)
                unitNumber();
            return;
        }
        if (s.HideTranslation)
            ButtonTranslate->hide();
        // The skin is applied only to a fresh window. Loading again refreshes just the state
        // below, such as the help toggle.
        if (firstLoad)
            SetPicturesToControlsCorvane();
        if (s.PackNumber == 11 && QList<int16_t>{19, 11, 20, 28}.contains(Module1::GetPackBookEdition())) {
            ButtonControl[4]->hide();
            ButtonControl[5]->hide();
        }
        TextUnitNumber->setFont(QFont(QStringLiteral("Arial"), 7));
        TextUnitNumber->show();
        if (firstLoad)
            TextUnitNumber->setGeometry(940, 97, 34, 14);
        // The Corvane look's show-help button is one toggle, down while hover help is on.
        const bool helpOff = Lock::GetOptionFlag(QStringLiteral("ShowHelp"));
        ButtonShowHelp[0]->setButtonStyle(1);
        ButtonShowHelp[0]->setisbuttondown(!helpOff);
        ButtonShowHelp[0]->setValue(helpOff ? 0 : 1);
        return;
    }
    const int e = s.EditionNumber;
    SetPicturesToControls();
    ButtonShowHelp[0]->setButtonStyle(2); // the pair acts as option buttons
    // Member 0 of the pair is the off button and member 1 the on button, and the flag being set
    // means off. PressedShowHelpButton must name the one that is pressed, because
    // ButtonShowHelp_Click uses it to release that button later.
    if (Lock::GetOptionFlag(QStringLiteral("ShowHelp"))) {
        ButtonShowHelp[0]->setValue(1);
        if (Button* on = ButtonShowHelp.value(1))
            on->setValue(0);
        PressedShowHelpButton = 0;
        TimerEffectbutons->stop();
    } else {
        if (Button* on = ButtonShowHelp.value(1))
            on->setValue(1);
        ButtonShowHelp[0]->setValue(0);
        PressedShowHelpButton = 1;
        // The effect timer runs while hover help is on, except that a load in edition 14 does not
        // start it.
        if (e != 14)
            TimerEffectbutons->start();
    }
}

void FormMain::loadIndex()
{
    // A book without a readable index gets an empty one, never the records of another book.
    programState().GlobalIndex = Module1::LoadBookIndex();
}

void FormMain::placeWindow()
{
    if (Lock::GetOptionFlag(QStringLiteral("OptionBlackBack")))
        Module1::FitFormToPicture(this, true);
    else
        Module1::LayoutFullScreenForm(this);
}

// The tests run from top to bottom and the first that fits decides. A book that belongs to one of
// the series above therefore gets that series' gap, whatever the edition number tested further
// down. Anything that matches nothing gets a gap of 5.
void FormMain::chooseTabGap(bool firstLoad)
{
    const ProgramState& s = programState();
    const QString book = s.BookCode.toUpper();
    // The series letters of an edition's books: its first book's code less the number.
    const auto series = [](int edition) {
        // Digits are cut off the end one by one, so a first book coded ABC12 gives ABC. An edition
        // without books, or a code made of digits alone, gives an empty text.
        QString first = BookCatalogue::editionBookCodes(edition).value(0);
        while (!first.isEmpty() && first.back().isDigit())
            first.chop(1);
        return first;
    };
    const auto ofSeries = [&](int edition) {
        const QString letters = series(edition);
        // The emptiness test is needed because every text starts with the empty text: an edition
        // without books would otherwise claim every book.
        return !letters.isEmpty() && book.startsWith(letters);
    };
    const auto nthBook = [&](int edition, int n) {
        // The position counts from 0, so nthBook(2, 1) asks for the second book of edition 2. A
        // position past the end gives an empty code, which matches no book because an empty book
        // code is refused first.
        return !book.isEmpty() && book == BookCatalogue::editionBookCodes(edition).value(n).toUpper();
    };
    if (ofSeries(5) || ofSeries(25)) {
        TabGap = 0;
    } else if (nthBook(29, 0)) {
        TabGap = 0;
    } else if (ofSeries(8) || ofSeries(31)) {
        TabGap = 0;
    } else if (s.EditionNumber == 10) {
        TabGap = -2; // neighbouring tabs overlap by 2 pixels
        if (firstLoad)
            CmdTab[0]->move(0, CmdTab[0]->y());
    } else if (nthBook(2, 1)) {
        TabGap = 0;
    } else if (nthBook(7, 1)) {
        TabGap = 0;
        CmdTab[0]->move(0, CmdTab[0]->y());
    } else if (s.EditionNumber == 30) {
        TabGap = 1;
    } else {
        TabGap = 5;
    }
}

// Releases what loadWindow acquired: page audio, open message windows, the help library and the
// form's pictures. It sets Cancel to 0, so this handler does not stop the unload. Dropping
// MainFormReady makes the next loadWindow a first load again.
void FormMain::Form_Unload(int& Cancel)
{
    ProgramState& s = programState();
    Cancel = 0;
    MainFormReady = false;
    // A failed save of her new objects' properties is said, not lost without a word.
    if (const QString told = model.SetDefaultPropValues(); !told.isEmpty())
        Services::hooks().plainMessageBox(told);
    if (s.UseMciSound)
        Services::hooks().stopAudio();
    unloadPageAudio();
    if (s.MessagePictureOpen)
        FormShowMsg::Unload();
    if (s.MessageTextOpen)
        FormShowMsgText::Unload();
    // The handle is set to 0 once the library is freed, so a second unload cannot free it again
    // and a later load fetches it anew.
    if (HelpDllHandle)
        Services::hooks().freeResourceLibrary(HelpDllHandle);
    HelpDllHandle = 0;
    HideHelpPicture();
    Module1::ReleaseFormPictures(this);
}

// Takes the window away for good. Typing is stored, then answers are saved, then resources are
// released, and only then is the object given up for deletion. The saving needs the page's objects
// and must come before the release.
void FormMain::unloadWindow()
{
    if (m_unloading)
        return;
    // The flag is set once and not cleared, as the object is about to be deleted. It keeps this
    // function from running twice, lets closeEvent through, and makes eventFilter stop key presses
    // that arrive in the meantime.
    m_unloading = true;
    // Answers whose save fails as the window goes are named by the one message of the close
    // below, not told on their own as well.
    model.leaving = true;
    StoreTypingBeforePageGoes();
    model.leaving = false;
    // Saving learner answers applies only outside design mode. When some cannot be saved, the
    // learner is told but the window still closes.
    if (!programState().DesignMode) {
        // The window goes, its answers do not: those still unsaved stay in the program state.
        Page::saveUnsavedAnswers();
        if (const QString unsaved = Page::unsavedAnswersOnClose(); !unsaved.isEmpty())
            Services::hooks().plainMessageBox(unsaved);
    }
    int cancel = 0;
    Form_Unload(cancel);
    hide();
    // The global pointer is cleared now and not when the deletion takes place, so that a call to
    // showFormMain in between makes a new window and does not reuse this one.
    if (g_formMain == this)
        g_formMain = nullptr;
    // The call can come from inside a click or key handler of this window or one of its buttons,
    // so deleting at once would pull the object from under running code. deleteLater waits for the
    // event loop.
    deleteLater();
}

void FormMain::Form_Activate()
{
    ProgramState& s = programState();
    // A window brought back from the task bar returns maximised, whatever size it had before it
    // was minimised.
    if (isMinimized())
        setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowMaximized);
    if (Module1::IsCorvanePack()) {
        for (int i = 0; i <= 6; ++i)
            if (Button* b = ButtonTools.value(i))
                WindowCommandWords += b->VoiceCommand() + u'/';
        WindowCommandWords += ButtonPrint->VoiceCommand() + u'/';
        WindowCommandWords += ButtonControl[3]->VoiceCommand() + u'/';
        WindowCommandWords += QStringLiteral("Previous Unit/Next Unit/Unit Page/Backward/Forward/Home Page/");
        WindowCommandWords += QStringLiteral("Translate/Translator Inactive/Check Answers/Check Answers Inactive/"
                                             "Progress Report/Exit Windows/Close Window/Minimize Window/maximize window/Dictionary/");
        WindowCommandWords += QStringLiteral("Stop Audio/Play Audio/Pause Audio/Fast Forward/Fast Rewind/Send Info/Exit/Close/");
    }
    if (s.VoiceCommandAvailable && s.VoiceCommandOn) {
        // The handler is registered under the number 7 before the words are handed over under the
        // same number, so a word recognised straight away already finds pageVoiceAction. Each word
        // ends with a slash, which lets the page's own words follow directly.
        VoiceCommands::installTarget(7, this, {[this](const VoiceCommands::Action& a) { pageVoiceAction(*this, a); }, {}});
        Services::hooks().setVoiceCommand(WindowCommandWords + PageCommandWords, 7, true);
    }
}

void FormMain::Form_DblClick()
{
    resize(width(), 768);
}

// --- window drag ------------------------------------------------------------------------------------

void FormMain::Form_MouseDown(int, int, int X, int Y)
{
    // Remembers where in the window the press happened. TimerMove_Timer uses it to keep that same
    // point under the pointer.
    DragOffsetX = X;
    DragOffsetY = Y;
    TimerMove->start();
}

void FormMain::Form_MouseUp(int, int, int, int)
{
    // Clearing X alone is enough to end the drag, because TimerMove_Timer does nothing while X is
    // below 1.
    DragOffsetX = 0;
    TimerMove->stop();
}

void FormMain::TimerMove_Timer()
{
    // A maximised (full-screen) window cannot be moved.
    if (DragOffsetX < 1 || isMaximized() || isMinimized())
        return;
    // A press at (30, 10) in the window with the pointer now at (500, 300) on the screen puts the
    // window's corner at (470, 290).
    move(QCursor::pos() - QPoint(DragOffsetX, DragOffsetY));
}

// --- keyboard ---------------------------------------------------------------------------------------

bool FormMain::onlinePageShown() const
{
    // All four conditions must hold: the second browser is tagged Ok, the pressed part has a tab,
    // that tab's Tag is O, and online pages are enabled. Form_KeyDown uses the answer to let keys
    // through to the page.
    const Button* tab = CmdTab.value(PressedPartTab);
    return WebBrowser2->property("Tag").toString() == u"Ok" && tab && tab->Tag().toString() == u"O"
           && programState().OnlinePageEnabled;
}

// Runs the shortcuts for one key press. KeyCode is passed by reference and doubles as the answer:
// set to 0, it tells eventFilter that the key is dealt with and should go no further.
void FormMain::Form_KeyDown(int& KeyCode, int Shift)
{
    ProgramState& s = programState();
    const bool ctrl = Shift & 2, shift = Shift & 1, alt = Shift & 4;
    const bool arrow = KeyCode >= 37 && KeyCode <= 40;
    if (Shift == 0)
        PageAudioKeyDown(KeyCode); // Space pauses and plays, Left and Right step the page sound
    // In design mode the arrows work on the selected objects. Control moves them, Control with
    // Shift makes them larger, and Shift with Alt makes them smaller, by one pixel for each press.
    if (s.DesignMode && arrow && (ctrl || (shift && alt))) {
        for (PageObjectRecord& o : model.PageObjects) {
            if (o.Selected != 1)
                continue;
            if (ctrl && !shift) { // move
                // Both edges of each axis shift by the same amount, so the object keeps its size.
                // Code 39 is Right and gives +1, 37 is Left and gives -1.
                const int dx = KeyCode == 39 ? 1 : KeyCode == 37 ? -1 : 0;
                const int dy = KeyCode == 40 ? 1 : KeyCode == 38 ? -1 : 0;
                o.Left += dx;
                o.Right += dx;
                o.Top += dy;
                o.Bottom += dy;
            } else if (ctrl && shift) { // grow
                // The edge on the side of the arrow moves outwards: Up raises the top edge, Right
                // pushes the right edge out.
                if (KeyCode == 38)
                    o.Top -= 1;
                else if (KeyCode == 40)
                    o.Bottom += 1;
                else if (KeyCode == 39)
                    o.Right += 1;
                else
                    o.Left -= 1;
            } else { // shrink
                // The edge opposite the arrow moves inwards: Up raises the bottom edge, Right
                // moves the left edge to the right.
                if (KeyCode == 38)
                    o.Bottom -= 1;
                else if (KeyCode == 40)
                    o.Top += 1;
                else if (KeyCode == 39)
                    o.Left += 1;
                else
                    o.Right -= 1;
            }
        }
        PrintObjects2PictureBox();
        BitbltPicture();
    }
    if (s.DesignMode && ctrl && CheckInfo->isChecked()
        && (KeyCode == 'S' || KeyCode == 'D' || KeyCode == 'K' || KeyCode == 'L'))
        TuneScriptLine(KeyCode, Shift);
    if (KeyCode == 27 && s.SpeechSettingsTab)
        s.StopRolePlayRequest = true;
    // Alt with F4, which has the code 115, leaves the book. The code is set to 0 first and the
    // function returns directly, because the click unloads the window and no later shortcut may
    // act on it.
    if (KeyCode == 115 && alt) {
        KeyCode = 0;
        ButtonControl_Click(0);
        return;
    }
    // The authoring tools get the key before the shortcuts below, and a key they report as handled
    // ends here.
    if (s.DesignMode && Page::authoringHooks().KeyDown(KeyCode, Shift))
        return;
    // F1 to F4 choose role play character 1 to 4: F2 has the code 113, and 113 - 111 = 2. Alt is
    // left out, since Alt with F4 has its own meaning above.
    if (s.DesignMode && KeyCode >= 112 && KeyCode <= 115 && !alt) {
        s.RolePlayCharacter = int16_t(KeyCode - 111);
        Services::hooks().plainMessageBox(QStringLiteral("Character ID Set To :") + QString::number(s.RolePlayCharacter));
    }
    // For learners a key is swallowed unless an answer is being typed with checking enabled or an
    // online page is shown. eventFilter makes its own exception for plain typing in the window's
    // text boxes.
    if (!s.DesignMode && !(TextBoxActive && s.AnswerCheckEnabled) && !onlinePageShown())
        KeyCode = 0;
}

// Shifts one time of the last played sound line by 50. S and D change the start held in PicDown, K
// and L the end held in PicMove; S and K go down, D and L go up. The label and the waveform then
// follow the new value.
void FormMain::TuneScriptLine(int KeyCode, int Shift)
{
    // LastPlayedObject is -1 when nothing has been played and could also lie past the end of a
    // shorter page, so it is checked before use.
    if (LastPlayedObject < 0 || LastPlayedObject >= model.PageObjects.size())
        return;
    PageObjectRecord& line = model.PageObjects[LastPlayedObject];
    const bool start = KeyCode == 'S' || KeyCode == 'D';
    QString& field = start ? line.PicDown : line.PicMove;
    const int step = (KeyCode == 'S' || KeyCode == 'K') ? -50 : 50;
    const int value = int(PageNavigation::numericValue(field)) + step;
    // The times are kept as text in the record, so the value is read as a number and written back:
    // 1200 with D becomes 1250.
    field = QString::number(value);
    // The label shows the new time beside the waveform box above the line.
    LabelStartPos->setText(QString::number(value));
    LabelStartPos->adjustSize();
    // The waveform box is pushed left when it would stick out of the page area. With a page 680
    // wide, a box of 200 and a line starting at 550, the right end would be 750, so the box starts
    // at 480.
    int left = line.Left;
    if (line.Left + PictureGraph->width() > PictureMain->width())
        left = PictureMain->width() - PictureGraph->width();
    // The end time stands flush with the box's right edge, while the start time stands at its
    // left.
    if (!start)
        left = left + PictureGraph->width() - LabelStartPos->width();
    // The line's position is in page coordinates. The origin of the page area turns it into window
    // coordinates, and the vertical scroll value is taken off so the label stays with its line on
    // a scrolled page.
    LabelStartPos->move(PictureMain->x() + left,
                        PictureMain->y() + line.Top - PictureGraph->height() - LabelStartPos->height() - VScroll1->Value());
    LabelStartPos->setVisible(Shift != 0);
    LabelStartPos->raise();
    MakeGraphOnSoundScript(int16_t(LastPlayedObject));
}

// Sees the events of the whole application, so each branch first checks whose event it is.
// Returning true ends an event here. The focus, hover, bookmark and activation branches only react
// to theirs and let them travel on to the receiver.
bool FormMain::eventFilter(QObject* watched, QEvent* event)
{
    auto* w = qobject_cast<QWidget*>(watched);
    // The word box's own Enter. The display sends keys to the combo box (its line edit's focus
    // proxy), which hands them to the line edit without passing this filter; a key handed to the
    // line edit itself arrives here too. Left to the combo box, a typed word its list holds would
    // also count as picked from the list and be looked up twice, and another word not at all.
    if (event->type() == QEvent::KeyPress && TextwordSearch
        && (watched == TextwordSearch || watched == TextwordSearch->lineEdit())) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            TextwordSearch_KeyPress(13);
            return true;
        }
    }
    // Only keys for this window or widgets inside it are taken. isAncestorOf does not count
    // widgets of another window, so a dialog opened over the page keeps its own keys, even when
    // this window is its parent.
    if (event->type() == QEvent::KeyPress && w && (w == this || isAncestorOf(w))) {
        auto* e = static_cast<QKeyEvent*>(event);
        int code = keyCodeOf(e);
        Form_KeyDown(code, shiftMask(e->modifiers()));
        if (code == 0 && !m_unloading) {
            // A swallowed key still types into a text box, as typing there is no shortcut.
            const bool textEntry = qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w->parentWidget())
                                   || qobject_cast<QComboBox*>(w);
            // Typing means a key that yields text, or one of the listed keys that move within a
            // line or delete, and neither Control nor Alt may be held. A letter in the word search
            // box thus passes, while Page Up there is swallowed.
            const bool typing = !e->text().isEmpty() || e->key() == Qt::Key_Left || e->key() == Qt::Key_Right
                                || e->key() == Qt::Key_Home || e->key() == Qt::Key_End || e->key() == Qt::Key_Delete;
            if (!(textEntry && typing && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))))
                return true;
        }
        // Form_KeyDown may have unloaded the window, as Alt with F4 does. The press then stops
        // here and is not delivered to a widget that is going away.
        if (m_unloading)
            return true;
    }
    if (watched == TextUnitNumber) {
        if (event->type() == QEvent::FocusIn)
            TextUnitNumber_GotFocus();
        else if (event->type() == QEvent::FocusOut)
            TextUnitNumber_LostFocus();
    }
    // Checking visibility first keeps ordinary pointer moves over the frame from doing any work
    // while no preview is shown.
    if (watched == PictureBackground && event->type() == QEvent::MouseMove && PictureFarsi->isVisible())
        SetPictureFarsi();
    if (watched == ImageBookMarkEdit && event->type() == QEvent::MouseButtonRelease)
        ImageBookMarkEdit_Click();
    if (watched == ImageBookMark && event->type() == QEvent::MouseButtonRelease)
        ImageBookMark_Click();
    if (watched == this && event->type() == QEvent::WindowActivate)
        Form_Activate();
    return QWidget::eventFilter(watched, event);
}

void FormMain::keyPressEvent(QKeyEvent* event)
{
    // The shortcuts have already run in eventFilter by the time a press gets here, so it is simply
    // marked as handled.
    event->accept();
}

void FormMain::closeEvent(QCloseEvent* event)
{
    // Closing the window (Alt + F4 through the window manager) leaves the book, not the program.
    if (!m_unloading) {
        // The event is refused before the book is left, so Qt does not close the window itself.
        // ButtonControl_Click brings up the start screen and calls unloadWindow, which hides and
        // later deletes this one. Once m_unloading is set, a close is passed on normally.
        event->ignore();
        ButtonControl_Click(0);
        return;
    }
    QWidget::closeEvent(event);
}

void FormMain::mousePressEvent(QMouseEvent* event)
{
    Form_MouseDown(mouseButton(event->button()), shiftMask(event->modifiers()), int(event->position().x()),
                   int(event->position().y()));
}

void FormMain::mouseReleaseEvent(QMouseEvent* event)
{
    Form_MouseUp(mouseButton(event->button()), shiftMask(event->modifiers()), int(event->position().x()),
                 int(event->position().y()));
}

void FormMain::mouseDoubleClickEvent(QMouseEvent*)
{
    Form_DblClick();
}

// --- application buttons -----------------------------------------------------------------------------

void FormMain::ButtonControl_Click(int Index)
{
    ProgramState& s = programState();
    ButtonAudio_Click(2);
    switch (Index) {
    case 0:
        if (s.SpeechSettingsTab)
            s.StopRolePlayRequest = true;
        // The start screen is shown before this window goes, so that one of the two is on screen
        // throughout. The return skips the store at the end of the function, because unloadWindow
        // has already stored the typing and given up the window.
        Services::hooks().showFormSelectBook();
        unloadWindow();
        return;
    case 1:
        showMinimized();
        // The start screen is minimised together with the page window. It is found by its class
        // name among the top-level windows.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != this && w->inherits("FormSelectBook"))
                w->setWindowState(w->windowState() | Qt::WindowMinimized);
        break;
    case 2:
        // The small dictionary opens only when neither the full nor the French one is in use.
        // Otherwise the full one opens, and in a Corvane pack it is first handed the word from the
        // search box, so that it can start with that lookup.
        if (!s.UseFullDictionary && !s.FrenchDictionary) {
            Services::hooks().showSmallDictionary(this);
        } else {
            const QString word = TextwordSearch->currentText().trimmed();
            if (Module1::IsCorvanePack() && !word.isEmpty()) {
                TextwordSearch->addItem(word);
                s.DicLookupPending = true;
                s.DicLookupWord = word;
            }
            Services::hooks().showFullDictionary();
        }
        break;
    case 3:
        ClearLearnerObjects();
        break;
    case 4:
        if (Module1::IsCorvanePack())
            Services::hooks().showFormSendInfo(this);
        else
            Services::hooks().showMessageForm(QStringLiteral("It's not active in this version!"), 1, false, 0, QString());
        break;
    case 5:
        Services::hooks().showProgressCheck(this, Module1::IsCorvanePack());
        break;
    default:
        break;
    }
    // The buttons that keep the window open end by storing a half-typed answer. After a confirmed
    // clearing there is none left, as ClearLearnerObjects has already dropped the edit box.
    StorePendingTextBoxEntry();
}

namespace {

/// Drops the records Erase marked from the page, so that no later press, hover or overlap check
/// meets them; the window's indexes follow their objects, and one that named an erased object
/// names none.
void dropErasedObjects(FormMain& f)
{
    // The list as it was before the compaction is needed to work out the new positions, because
    // the marks go together with the records. An unchanged size afterwards means nothing was
    // dropped and the indexes still hold.
    const QList<PageObjectRecord> before = f.model.PageObjects;
    Page::authoringHooks().DeleteAnObject(); // the one compaction: the properties window follows it
    if (f.model.PageObjects.size() == before.size())
        return;
    // This relies on the compaction dropping exactly the records whose Lock is not 0. An index
    // that is negative or out of range already names nothing and is left alone. The parameter is
    // generic so that the window's and the page audio's indexes can share the code.
    const auto follow = [&before](auto& index) {
        if (index < 0 || index >= before.size())
            return;
        if (before[index].Lock != 0) {
            index = -1;
            return;
        }
        // Each index moves down by the number of dropped records before it. With Lock values 0,
        // -1, 0, -1, 0 the index 4 becomes 2, while index 1 named a dropped record and becomes -1.
        int dropped = 0;
        for (int i = 0; i < index; ++i)
            dropped += before[i].Lock != 0 ? 1 : 0;
        index -= dropped;
    };
    for (int* index : {&f.CurrentObjectIndex, &f.DragObjectIndex, &f.LastPlayedObject, &f.InsertedObjectIndex,
                       &f.TypingObjectIndex, &f.CheckBoxObjectIndex})
        follow(*index);
    // The page audio keeps its own positions in the same object list, so they have to follow as
    // well. It may not exist, hence the test.
    if (f.pageAudio) {
        follow(f.pageAudio->LastPlayedObject);
        follow(f.pageAudio->CurrentObjectIndex);
    }
}

} // namespace

// Clears the learner's own objects and the answers on the current page after asking. It works in
// order: mark and empty the records, remove the answer file and scores, drop the marked records,
// redraw, and save. Any reply other than 1 leaves everything untouched.
void FormMain::ClearLearnerObjects()
{
    const ProgramState& s = programState();
    if (Services::askBeforeDestroying(QStringLiteral("Do you want to clear all created Shapes, Texts and Sounds?")) != 1)
        return;
    // The answer being typed goes with the rest: stored after the boxes are emptied, it would fill
    // its box again.
    if (TextBoxActive) {
        TextBoxActive = false;
        TextBox->hide();
    }
    QStringList groups;
    // Records of type PageFileVar are marked for dropping. Exercise boxes belong to the page and
    // stay: type 18 gets a blank text and type 19 loses its tick. Their PicID names the exercise
    // group whose score has to be reset.
    for (PageObjectRecord& o : model.PageObjects) {
        if (o.FileType == PageFileVar)
            o.Lock = -1; // no longer drawn or saved
        if (o.ObjectType == 18) {
            o.Text = PageFile::blankText();
            groups << o.PicID.trimmed();
        } else if (o.ObjectType == 19) {
            o.Solid = 0;
            groups << o.PicID.trimmed();
        }
    }
    if (!groups.isEmpty()) {
        // The first tab stands in when the current part has no tab of its own, so a Tag is
        // available for the file name.
        const Button* tab = CmdTab.value(s.CurrentPartIndex, CmdTab[0]);
        // The file is named after book, unit, part and page. CurrentPageIndex counts from 0 and
        // the file from 1, so index 4 stands for page 5, padded to the book's number of digits.
        const QString name = s.BookCode + s.UnitCode + tab->Tag().toString().trimmed()
                             + PageNavigation::pad(s.CurrentPageIndex + 1, s.PageDigits) + QStringLiteral(".Cav");
        const QString path = Module1::PathManager(name, false, 0);
        if (!path.isEmpty())
            Platform::removeFile(path);
        // Several boxes usually share one group, so duplicates are removed and each group is reset
        // once.
        groups.removeDuplicates();
        ModuleXML::ResetExerciseScores(groups);
    }
    // The hovered object may be one that goes: its hover look, animation and label go first.
    MouseOver(-1, HoverObjectIndex, 0);
    // No object counts as hovered after this. That is why the hover index is missing from the list
    // that dropErasedObjects corrects.
    HoverObjectIndex = -1;
    // The marked records leave the list before the page is drawn and saved, as both steps go
    // through the whole list.
    dropErasedObjects(*this);
    PrintObjects2PictureBox();
    BitbltPicture();
    model.SaveObjects2File();
    // While the answers are shown her own shapes, texts and sounds are off the page, not gone: the
    // question asked about them, so they are cleared from their file as well.
    if (answersShown() && !s.DesignMode)
        clearHiddenLearnerObjects();
}

void FormMain::clearHiddenLearnerObjects()
{
    // Works on the file alone, because the records are not in the page's list at this moment.
    // There is nothing to do when the file is absent, unreadable or already empty.
    const QString path = model.pageFilePath(PageFileVar);
    QList<PageObjectRecord> records;
    if (path.isEmpty() || !QFileInfo::exists(path) || !Page::readPageFile(path, records) || records.isEmpty())
        return;
    QString why;
    // An empty list is written in place of the records; the file itself is not deleted. A failed
    // write is reported, since the objects would otherwise come back unexpectedly.
    if (!Page::writePageFile(path, {}, &why))
        Services::hooks().plainMessageBox(
            QStringLiteral("Your own shapes, texts and sounds on %1 could not be cleared: their file could not be "
                           "written. They come back when the answers are hidden.")
                .arg(Page::pageInWords(programState().CurrentPageKey)));
}

// --- hover help pictures ------------------------------------------------------------------------------

bool FormMain::helpOn() const
{
    const Button* pair0 = ButtonShowHelp.value(0);
    if (!pair0)
        return false;
    // The two looks tell the state differently. In the pair, style 2, member 0 is the off button,
    // so help is on while its value is 0. In the single toggle, style 1, help is on while the
    // button is down.
    return (pair0->Value() == 0 && pair0->ButtonStyle() == 2) || (pair0->ButtonStyle() == 1 && pair0->isbuttondown());
}

// Shows the named picture from a resource library in the middle of the window, above everything
// else. Returns false and leaves Picture2 unchanged when the library handle is 0 or the picture
// cannot be loaded.
bool FormMain::ShowHelpPicture(intptr_t library, const QString& name, bool allowSmall)
{
    const QPixmap picture = library ? Module1::LoadPictureFromResDll(this, library, name, allowSmall) : QPixmap();
    if (picture.isNull())
        return false;
    Picture2->setPixmap(picture);
    Picture2->resize(picture.size());
    Picture2->move((width() - picture.width()) / 2, (height() - picture.height()) / 2);
    Picture2->show();
    Picture2->raise();
    return true;
}

void FormMain::ButtonTools_MouseMove(int Index)
{
    // The order follows the indexes of ButtonTools, 0 to 6; tools 3 and 4 share one picture. The
    // range test below must be kept in step with the length of this table.
    static const char* const names[] = {"HelpText", "HelpMemo", "HelpCheck", "HelpBox", "HelpBox", "HelpLine", "HelpRecord"};
    // A picture that is already showing ends the handler at once, so the many move events over one
    // button do not load it again and again.
    if (Picture2->isVisible() || !helpOn() || Index < 0 || Index > 6)
        return;
    ShowHelpPicture(HelpDllHandle, QString::fromLatin1(names[Index]), true);
}

void FormMain::ButtonTranslate_MouseMove()
{
    const Button* on = ButtonShowHelp.value(1);
    // Help counts as on here only when a second show-help button exists and is the pressed one;
    // without that button nothing is shown.
    if (Picture2->isVisible() || !on || on->Value() != 1)
        return;
    StorePendingTextBoxEntry();
    const int e = programState().EditionNumber;
    ShowHelpPicture(HelpDllHandle,
                    e == 7    ? QStringLiteral("HelpTranslateVerbena")
                    : e == 14 ? QStringLiteral("HelpTranslateKelverin")
                              : QStringLiteral("HelpTranslate"),
                    false);
}

void FormMain::ButtonUnitnavigator_MouseMove(int)
{
    const Button* on = ButtonShowHelp.value(1);
    if (Picture2->isVisible() || !on || on->Value() != 1)
        return;
    ShowHelpPicture(HelpDllHandle, QStringLiteral("HelpUnits"), false);
}

void FormMain::ButtonShowHelp_MouseMove(int)
{
    if (Picture2->isVisible())
        return;
    // This picture explains the help buttons themselves, so it shows even while hover help is off.
    // The library is opened just for it and freed again, independently of HelpDllHandle.
    const QString path = Module1::PathManager(QStringLiteral("Help.dll"), false, 0);
    const intptr_t library = path.isEmpty() ? 0 : Services::hooks().loadResourceLibrary(path);
    ShowHelpPicture(library, QStringLiteral("HelpHelp"), false);
    if (library)
        Services::hooks().freeResourceLibrary(library);
}

void FormMain::HideHelpPicture()
{
    // The hover handlers take a visible Picture2 to mean that a picture is already up, so it has
    // to be hidden before another can appear. Clearing it also lets go of the pixmap.
    Picture2->hide();
    Picture2->clear();
}

void FormMain::ButtonShowHelp_Click(int Index)
{
    if (Module1::IsCorvanePack()) {
        // The toggle has changed its state by now: up switches hover help off, down on.
        Button* toggle = ButtonShowHelp[0];
        if (!toggle->isbuttondown()) {
            // True is stored for help switched off, the same reversed sense in which chooseSkin
            // reads the option back.
            Lock::SaveOptionFlag(QStringLiteral("ShowHelp"), true);
            TimerEffectbutons->stop();
            BitbltPicture();
        } else {
            Lock::SaveOptionFlag(QStringLiteral("ShowHelp"), false);
            TimerEffectbutons->start();
        }
        return;
    }
    // The pair behaves like option buttons: the one pressed before is released and the new one
    // remembered. Pressing the same button again changes neither, but the option is still saved
    // below.
    if (Index != PressedShowHelpButton) {
        if (Button* other = ButtonShowHelp.value(PressedShowHelpButton))
            other->setValue(0);
        PressedShowHelpButton = Index;
    }
    if (Button* pressed = ButtonShowHelp.value(Index))
        pressed->setValue(1);
    if (Index == 1) {
        Lock::SaveOptionFlag(QStringLiteral("ShowHelp"), false);
        TimerEffectbutons->start();
    } else {
        Lock::SaveOptionFlag(QStringLiteral("ShowHelp"), true);
        TimerEffectbutons->stop();
        BitbltPicture();
    }
}

// --- scrolling ----------------------------------------------------------------------------------------

void FormMain::HScroll1_Change()
{
    // The answer in the edit box goes into its object before the page is redrawn at the new scroll
    // position, so the redraw can include it.
    StorePendingTextBoxEntry();
    BitbltPicture();
}

void FormMain::VScroll1_Change()
{
    StorePendingTextBoxEntry();
    BitbltPicture();
    TextVscrollValue->setText(QString::number(VScroll1->Value()));
}

void FormMain::MouseWheel1_MouseWheel(int delta)
{
    // The sign decides the direction (away from the learner scrolls up); turns smaller than a notch
    // add up until they make one.
    m_wheelRemainder += delta;
    // Two turns of 60 make one notch: the first leaves 60 over, the second brings the sum to 120
    // and scrolls 5 * 10 = 50 units up. The division rounds towards zero, so -150 gives one notch
    // down and leaves -30 for the next turn.
    const int notches = m_wheelRemainder / 120;
    m_wheelRemainder -= notches * 120;
    if (notches != 0 && VScroll1->isVisible())
        VScroll1->setValue(VScroll1->Value() - notches * 5 * VScroll1->SmallChange());
}

// --- frame buttons --------------------------------------------------------------------------------------

void FormMain::TextwordSearch_KeyPress(int KeyAscii)
{
    ProgramState& s = programState();
    if (KeyAscii != 13)
        return;
    const QString text = TextwordSearch->currentText();
    // A word already in the list, in the same spelling and case, is reused and not added twice.
    // Selecting it from code does not emit the combo box's activated signal, so the lookup is not
    // started a second time.
    int item = TextwordSearch->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (item < 0) {
        TextwordSearch->addItem(text);
        item = TextwordSearch->count() - 1;
    }
    TextwordSearch->setCurrentIndex(item);
    // The request is written to the program state before the dictionary opens, so the dictionary
    // can find it there. The word is trimmed for the lookup, while the list keeps it as typed.
    s.DicLookupPending = true;
    s.DicLookupWord = text.trimmed();
    Services::hooks().showFullDictionary();
}

void FormMain::TextwordSearch_Click()
{
    TextwordSearch_KeyPress(13);
}

void FormMain::ImageBookMarkEdit_Click()
{
    // The page window may be deleted while the bookmark window is open. The QPointer shows this
    // afterwards, and CheckTag is then left out.
    const QPointer<FormMain> self(this);
    Services::hooks().showFormBookmark(this);
    // The list may have added or deleted the bookmark of the page shown, or opened another page.
    if (self)
        CheckTag();
}

void FormMain::CmdMovieGame_Click()
{
    ProgramState& s = programState();
    if (!Module1::IsCorvanePack() || s.UnitCode == QLatin1String("UAA"))
        return;
    // The unit's movie: the book code with its "D" turned to "F", then the unit.
    QString book = s.BookCode;
    // Every capital D in the code is replaced. A book XD2 with the unit U01 thus looks for
    // XF2U01.wmv.
    book.replace(u'D', u'F');
    const QString name = book + s.UnitCode + QStringLiteral(".wmv");
    s.MovieFile = Module1::PathManager(name, true, 0);
    if (s.MovieFile.isEmpty())
        s.MovieFile = name; // named in the game's message when it cannot be played
    Services::hooks().showMovieGame(this);
}

void FormMain::ImageBookMark_Click()
{
    const QString key = programState().CurrentPageKey;
    const QString name = Module1::GetBookmarkName(key).trimmed();
    // An existing name fills the input, and the last argument says whether the page already has a
    // bookmark. The dialog is modal, so the icon is brought up to date right after it closes.
    FormInputText input(this, key, name, !name.isEmpty());
    input.exec();
    CheckTag();
}

void FormMain::CheckTag()
{
    // Only where the edition keeps bookmarks is the icon shown.
    if (!ImageBookMark || programState().BookmarkFileName.isEmpty())
        return;
    // A page counts as marked when its bookmark has a name, and that decides between the favourite
    // picture and the one that offers to add a bookmark.
    const bool marked = !Module1::GetBookmarkName(programState().CurrentPageKey).isEmpty();
    const QString picture = Module1::PathManager(
        marked ? QStringLiteral("bookmark_favorites.gif") : QStringLiteral("Bookmark_add.gif"), false, 0);
    // Read through the shared-folder layer ("Res/gif"): a pipe or another user's link at the name
    // leaves the icon empty, never the window waiting.
    ImageBookMark->setPixmap(QPixmap::fromImage(Platform::readPicture(picture)));
}

void FormMain::ButtonFlip_Click()
{
    // The album of the current part; a double click on one of its pages opens that page here.
    const Button* tab = CmdTab.value(programState().CurrentPartIndex);
    // Without a tab for the current part the album gets an empty letter. The callback uses this
    // window, which holds because exec returns before the function ends and the album is a local
    // object.
    FormFlip album(this, tab ? tab->Tag().toString() : QString(),
                   [this](const QString& key) { SetCurrentUnitLessonPartAndPage(key, 0, 0, true); });
    album.exec();
}

void FormMain::ButtonLinkSelvaran_Click()
{
    InternetNavigator11.NavigateToURL(PageWindowLayout::partnerSiteAddress());
}

// --- the page --------------------------------------------------------------------------------------------

void FormMain::StorePendingTextBoxEntry()
{
    // During a press on an object the text stays in the box for now. StoreTypingBeforePageGoes is
    // the version without this condition, for the moments when the page is about to go.
    if (TextBoxActive && !PressOnObject)
        SetTextBoxToObject();
}

void FormMain::StoreTypingBeforePageGoes()
{
    // A press on a page link is a press on an object too: the page still goes, so the typing is
    // stored whatever the press.
    if (TextBoxActive)
        SetTextBoxToObject();
}

void FormMain::PrintObjects2PictureBox()
{
    // Drawing takes two steps: this one draws the records into the buffer, and BitbltPicture then
    // brings the visible part to the screen. Code that changes objects calls both in this order,
    // while scrolling needs only the second.
    buffer.PrintObjects2PictureBox(model.PageObjects);
}

void FormMain::BitbltPicture()
{
    // The buffer holds copies of the scroll positions, so they are refreshed each time before the
    // visible part is taken.
    buffer.HScrollValue = HScroll1->Value();
    buffer.VScrollValue = VScroll1->Value();
    buffer.BitbltPicture();
    PictureMain->update();
}

void FormMain::TransitionBlt()
{
    // The transition runs without window events: its first step paints the whole window, so what
    // changed around the page (the part's page buttons, the check-answer button) is drawn with it.
    buffer.present = [this, first = true]() mutable {
        // The captured flag is true for the first step only, as exchange reads it and sets it to
        // false in one go. Later steps repaint just the page area. repaint is used because it
        // draws at once, whereas update would wait for the event loop.
        if (std::exchange(first, false))
            repaint();
        else
            PictureMain->repaint();
    };
    buffer.TransitionBlt();
    // Once the transition is over, an ordinary paint is queued so that the page area shows the
    // buffer's final state.
    PictureMain->update();
}
