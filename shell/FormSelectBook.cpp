/*
 * Runs the frameless start window, where the learner picks a book or an action. installStartScreen
 * puts its functions on the program's hooks, and the show hook makes the one window, loads it and
 * raises it. Form_Load picks a look by edition and pack; the look's table then dresses the window
 * through StartScreenSkin, while LookPictures runs the same table only to collect picture names. A
 * press goes from ButtonPush_Click to the edition's opener, or to a popup menu in the combined
 * pack. Looks and presses both read the shared program state, so edition and pack must be set
 * before loading.
 */
#include "shell/FormSelectBook.h"

#include "core/EditionSetup.h"
#include "platform/StartCode.h"
#include "shell/EditionCatalogues.h"
#include "shell/BookOpeners.h"
#include "shell/ButtonBalloon.h"
#include "shell/FarsiTypingTest.h"
#include "shell/SeriesOpeners.h"
#include "shell/StartScreenActions.h"

#include "content/FormCDPath.h"
#include "content/PathManager.h"
#include "controls/Button.h"
#include "core/EditionCatalogue.h"
#include "core/ErrorReport.h"
#include "core/FormSelectProgram.h"
#include "core/windows/FormPopUp.h"
#include "core/windows/MessageForm.h"
#include "core/DemoEdition.h"
#include "core/Options.h"
#include "core/ProgramState.h"
#include "core/ResourcePictures.h"
#include "core/Services.h"
#include "core/VoiceCommandTarget.h"
#include "core/SystemServices.h"
#include "platform/PeResources.h"
#include "platform/RunAhead.h"
#include "skins/LayoutEngine.h"
#include "skins/LayoutFamilies.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QRegularExpression>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSet>
#include <QTimer>

#include <algorithm>
#include <future>
#include <memory>
#include <tuple>

namespace {

// VB's Shift argument: 1 Shift, 2 Ctrl, 4 Alt.
int shiftOf(Qt::KeyboardModifiers m)
{
    // The values add up as bits: Ctrl with Alt gives 2 + 4 = 6, which the credit line checks look
    // for, and Alt alone gives the 4 that Form_KeyDown pairs with F4.
    return (m & Qt::ShiftModifier ? 1 : 0) | (m & Qt::ControlModifier ? 2 : 0) | (m & Qt::AltModifier ? 4 : 0);
}

// VB's Button argument: 1 left, 2 right, 4 middle.
int buttonOf(Qt::MouseButton b)
{
    // Extra mouse buttons give 0, which matches none of the handlers' tests for button 1.
    switch (b) {
    case Qt::LeftButton: return 1;
    case Qt::RightButton: return 2;
    case Qt::MiddleButton: return 4;
    default: return 0;
    }
}

// A plain design picture with a caption, for the settings and English buttons.
// Drawn as an image so that it can be drawn on any thread; the format is the one of an opaque
// pixmap, which it becomes unchanged.
QImage designImage(QSize size, const QString& caption)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(0x50, 0x60, 0x78));
    QPainter painter(&image);
    QFont f(QStringLiteral("Arial"));
    // The size is in pixels, not points, so the caption keeps its height on a 16 pixel high button
    // whatever the screen's resolution.
    f.setPixelSize(11);
    f.setBold(true);
    painter.setFont(f);
    painter.setPen(Qt::white);
    painter.drawText(image.rect(), Qt::AlignCenter, caption);
    return image;
}

QPixmap designPicture(QSize size, const QString& caption)
{
    return QPixmap::fromImage(designImage(size, caption));
}

/// Gives `buttons` their design pictures, drawn on a helper thread while the window is made
/// and handed over when a button is first painted: the first text drawn loads the font (and sets up
/// the font database where that is not done yet), milliseconds on the way to the first window.
void setDesignPicturesAhead(const QList<std::tuple<Button*, QSize, QString>>& buttons)
{
    // The helper thread gets copies of the sizes and captions only. It must not touch the buttons,
    // which are widgets and belong to the window's thread.
    QList<std::pair<QSize, QString>> wanted;
    for (const auto& [button, size, caption] : buttons)
        wanted.append({size, caption});
    // The pictures being drawn; the last button to go waits for the drawing (which uses the
    // application's fonts) to end.
    struct Drawn {
        // A shared future, because each button's callback calls get() on it; a plain future gives
        // its result once only.
        std::shared_future<QList<QImage>> images;
        ~Drawn()
        {
            if (images.valid())
                images.wait();
        }
    };
    const auto drawn = std::make_shared<Drawn>();
    drawn->images = Platform::runAheadFor([wanted] {
        QList<QImage> images;
        for (const auto& [size, caption] : wanted)
            images.append(designImage(size, caption));
        return images;
    });
    for (qsizetype i = 0; i < buttons.size(); ++i) {
        const auto& [button, size, caption] = buttons.at(i);
        // The images come back in the order of `wanted`, so place i belongs to button i. The size
        // is handed over now, ahead of the picture itself. get() waits only if the drawing has not
        // ended, and the pixmap is made inside the callback because pixmaps belong to the window's
        // thread.
        button->setPictureLater(size, [drawn, i] { return QPixmap::fromImage(drawn->images.get().at(i)); });
    }
}

// Becomes null by itself when the window is deleted, so the show hook then makes a new window
// instead of using a dead pointer.
QPointer<FormSelectBook> g_startScreen;

// A picture box takes its picture's size; without a picture it keeps its own (a label's own size
// would come from its font, which a picture box never shows).
void sizeToPicture(QLabel* label)
{
    if (!label->pixmap().isNull())
        label->adjustSize();
}

// A timer of interval 0 stays off when it is enabled: a Qt timer of 0 ms would fire on every pass
// of the event loop, where the look that set 0 means the timer never to run.
void enableTimer(QTimer& timer, bool on)
{
    if (on && timer.interval() > 0)
        timer.start();
    else
        timer.stop();
}

} // namespace

// The layout engine's view of the start screen.
namespace {

/// The hover and pressed looks are decoded when first shown: the start screen shows none of them.
/// (A small screen scales every picture as it is set, so there they are decoded at once.)
bool decodedWhenFirstShown(const Skins::PictureSpec& pic)
{
    const bool hoverOrPressed = pic.state == Skins::PictureState::Move || pic.state == Skins::PictureState::Down;
    // A look that clears a picture (`none`) has nothing to decode later, so it takes the direct
    // road in setPicture.
    return hoverOrPressed && !pic.none && !programState().SmallScreenMode;
}

/// What a start-screen look asks of the program rather than of the window.
class ProgramAnswers : public Skins::LayoutTarget {
public:
    bool optionBlackBack() const override { return Lock::GetOptionFlag(QStringLiteral("OptionBlackBack")); }
    int16_t packNumber() const override { return programState().PackNumber; }
    bool designMode() const override { return programState().DesignMode; }
    int32_t editionNumber() const override { return programState().EditionNumber; }
    int32_t packValue(const QString& name) const override
    {
        // The names are compared exactly, case included. A name not listed here falls through to
        // the plain pack number.
        if (name == u"VelmoraPack")
            return programState().VelmoraPack;
        if (name == u"VerbenaPack")
            return programState().VerbenaPack;
        if (name == u"AuralisPack")
            return programState().AuralisPack;
        if (name == u"RidgewayPack")
            return programState().RidgewayPack;
        if (name == u"FullmoorPack")
            return programState().FullmoorPack;
        if (name == u"GavottePack")
            return programState().GavottePack;
        return programState().PackNumber;
    }
};

/// Runs a look without a window, to learn which pictures the start screen decodes before it
/// first shows: the background and the buttons' normal and disabled pictures, in the order the look
/// asks for them. Answers what it can without the window; what it cannot (a file on the media)
/// only costs a picture that is then decoded when asked for, as it always was.
class LookPictures : public ProgramAnswers {
public:
    QStringList names;
    /// Pictures whose size the window reads at once and decodes when first shown.
    QStringList sized;
    /// The window's own picture: without it the window shows nothing at all.
    QStringList backgrounds;

    bool mediaFileExists(const QString&) const override { return false; }
    bool bitmapExists(const QString& name) const override
    {
        // Asks for the picture's size only, where StartScreenSkin loads the whole picture to give
        // the same answer.
        return Module1::ResourcePictureSize(programState().ResourceDllHandle, name).isValid();
    }
    QString resourceString(int) const override { return {}; }
    bool memberExists(int index) const override { return m_members.contains(index); }
    int memberCount() const override { return int(m_members.size()); }
    QPoint memberPosition(int) const override { return {}; }
    QSize memberSize(int) const override { return {}; }

    void setBackground(const QString& name, bool) override
    {
        add(name);
        backgrounds << name;
    }
    void sizeWindowToOwnPicture() override {}
    void setWindowSize(const QSize&) override {}
    void setControlVisible(const QString&, bool) override {}
    void placeControl(const QString&, const QPoint&, bool) override {}
    void setTimer(const QString&, int, bool) override {}
    // Remembers the index, so that a look which asks later whether a member exists, or how many
    // there are, gets an answer that counts the ones it has made so far.
    void createMember(int index) override { m_members.insert(index); }
    void setPicture(int, const QString&, const Skins::PictureSpec& pic) override
    {
        if (pic.none || pic.name.isEmpty())
            return;
        // On a small screen decodedWhenFirstShown() is false for all pictures, so the hover and
        // pressed ones join `names` too and are decoded ahead with the rest.
        if (!decodedWhenFirstShown(pic))
            add(pic.name);
        else if (!sized.contains(pic.name, Qt::CaseInsensitive))
            sized << pic.name;
    }
    void move(int, const QString&, const QPoint&) override {}
    void setToolTip(int, const QString&, const QString&) override {}
    void setVoiceCommand(int, const QString&, const QString&) override {}
    void setEnabled(int, const QString&, bool) override {}
    void setVisible(int, bool) override {}
    void setLoopAnimate(int, const QString&, bool) override {}
    void setScalePixels(int) override {}

private:
    void add(const QString& name)
    {
        // A picture shared by several buttons is listed once. Case is ignored, so two spellings of
        // one name do not lead to two decodings.
        if (!name.isEmpty() && !names.contains(name, Qt::CaseInsensitive))
            names << name;
    }
    QSet<int> m_members;
};

} // namespace

// Carries out a look's steps on the real window. Controls are reached in two ways: numbered
// buttons through ButtonPush, the others by object name. The names given in the FormSelectBook
// constructor are therefore part of the contract with the layout tables: when a name is not found,
// the step is skipped without a message. It holds a reference to the window and so must not
// outlive it; runLayout keeps it on the stack.
class StartScreenSkin : public ProgramAnswers {
public:
    explicit StartScreenSkin(FormSelectBook& form) : m_form(form) {}

    bool mediaFileExists(const QString& file) const override
    {
        return basCommon::FileExists(Module1::PathManager(file, true, 1));
    }
    QSize memberSize(int index) const override
    {
        // value() gives null for an index without a button, where operator[] would insert a null
        // entry and make memberExists() answer true from then on.
        Button* b = m_form.ButtonPush.value(index);
        return b ? b->size() : QSize();
    }
    bool bitmapExists(const QString& name) const override { return !picture(name).isNull(); }
    QString resourceString(int number) const override
    {
        // String numbers in a look are relative: with an offset of 200, number 5 reads string 205.
        // runLayout sets the offset back to 0 before each look.
        return Module1::LoadResString(programState().RadarivaOffset + number);
    }
    bool memberExists(int index) const override { return m_form.ButtonPush.contains(index); }
    int memberCount() const override { return int(m_form.ButtonPush.size()); }
    QPoint memberPosition(int index) const override
    {
        Button* b = m_form.ButtonPush.value(index);
        return b ? b->pos() : QPoint();
    }

    void setBackground(const QString& name, bool onWindow) override
    {
        const QPixmap p = picture(name);
        // The background is either the window's own picture or the label's. In the second case the
        // label takes the picture's size, so a missing picture shrinks it to nothing.
        if (onWindow) {
            Module1::SetFormPicture(&m_form, p);
        } else {
            m_form.PictureBackground->setPixmap(p);
            m_form.PictureBackground->resize(p.size());
        }
    }
    void sizeWindowToOwnPicture() override
    {
        const QPixmap own = Module1::FormPicture(&m_form);
        if (!own.isNull())
            m_form.resize(own.size());
    }
    void setWindowSize(const QSize& size) override { m_form.resize(size); }
    void setControlVisible(const QString& control, bool visible) override
    {
        if (QWidget* w = m_form.findChild<QWidget*>(control))
            w->setVisible(visible);
    }
    void placeControl(const QString& control, const QPoint& at, bool visible) override
    {
        if (QWidget* w = m_form.findChild<QWidget*>(control)) {
            // A picture box sizes itself to its picture.
            if (auto* label = qobject_cast<QLabel*>(w)) {
                // Scaling is switched off before the label takes its picture's size, so the
                // picture shows pixel for pixel.
                label->setScaledContents(false);
                sizeToPicture(label);
            }
            w->move(at);
            w->setVisible(visible);
        }
    }
    void setTimer(const QString& timer, int interval, bool enabled) override
    {
        if (QTimer* t = m_form.findChild<QTimer*>(timer)) {
            // A negative interval leaves the timer's own unchanged. The interval is set before
            // enableTimer() runs, because that function reads it to decide whether the timer may
            // start at all.
            if (interval >= 0)
                t->setInterval(interval);
            enableTimer(*t, enabled);
        }
    }
    void createMember(int index) override { m_form.createButton(index); }
    void setPicture(int index, const QString& control, const Skins::PictureSpec& pic) override
    {
        Button* b = find(index, control);
        if (!b)
            return;
        // A missing bitmap is still reported now, as the normal look's is.
        if (decodedWhenFirstShown(pic)) {
            const intptr_t module = programState().ResourceDllHandle;
            // A valid size proves that the picture exists, so its decoding can wait. Otherwise the
            // code falls through to the direct load below. The loader keeps its own copy of the
            // name, since `pic` is only a reference and may be gone when the pointer first reaches
            // the button. The hover picture is given with its size, the pressed one with the
            // loader alone.
            const QSize size = Module1::ResourcePictureSize(module, pic.name);
            if (size.isValid()) {
                // From the library read now, even when another one has replaced it by then.
                auto load = [library = Platform::resourceLibrary(module), name = pic.name] {
                    QImage image = library->bitmap(name);
                    if (image.isNull())
                        Module1::ReportError(QStringLiteral("Low memory"));
                    return QPixmap::fromImage(std::move(image));
                };
                if (pic.state == Skins::PictureState::Move)
                    b->setPictureMoveLater(size, load);
                else
                    b->setPictureDownLater(load);
                return;
            }
        }
        // With `none` an empty pixmap is set, which takes away a picture given to the button
        // earlier.
        const QPixmap p = pic.none ? QPixmap() : picture(pic.name);
        switch (pic.state) {
        case Skins::PictureState::Up: b->setPicture(p); break;
        case Skins::PictureState::Move: b->setPictureMove(p); break;
        case Skins::PictureState::Down: b->setPictureDown(p); break;
        case Skins::PictureState::Disable: b->setPictureDisable(p); break;
        }
    }
    void move(int index, const QString& control, const QPoint& at) override
    {
        if (Button* b = find(index, control))
            b->move(at);
    }
    void setToolTip(int index, const QString& control, const QString& text) override
    {
        if (Button* b = find(index, control))
            b->setToolTip(text);
    }
    void setVoiceCommand(int index, const QString& control, const QString& word) override
    {
        if (Button* b = find(index, control))
            b->setVoiceCommand(word);
    }
    void setEnabled(int index, const QString& control, bool enabled) override
    {
        if (Button* b = find(index, control))
            b->setEnabled(enabled);
    }
    void setVisible(int index, bool visible) override
    {
        if (Button* b = find(index, QString()))
            b->setVisible(visible);
    }
    void setLoopAnimate(int index, const QString& control, bool on) override
    {
        if (Button* b = find(index, control))
            b->setloopAnimate(on);
    }
    void setScalePixels(int index) override
    {
        if (Button* b = find(index, QString()))
            b->setScaleMode(3);
    }

private:
    QPixmap picture(const QString& name) const
    {
        return Module1::LoadPictureFromResDll(&m_form, programState().ResourceDllHandle, name, false);
    }
    Button* find(int index, const QString& control) const
    {
        // A control name wins over the index. The index counts only when the name is empty, as in
        // setVisible() and setScalePixels(), which pass an empty one.
        if (!control.isEmpty())
            return m_form.findChild<Button*>(control);
        return m_form.ButtonPush.value(index);
    }

    FormSelectBook& m_form;
};

// Builds the controls in their design places; the look moves, shows and dresses them later.
// Children made later lie above earlier ones, so the order here is also the stacking order, apart
// from the background, which is lowered. Having no title bar, the window is dragged by TimerMove.
FormSelectBook::FormSelectBook(QWidget* parent) : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("FormSelectBook"));
    // The window lives until destroyStartScreen() deletes it; closing must not do so.
    setAttribute(Qt::WA_DeleteOnClose, false);
    resize(800, 600);

    PictureBackground = new QLabel(this);
    PictureBackground->setObjectName(QStringLiteral("PictureBackground"));
    PictureBackground->move(0, 0);
    // Presses on the label are caught in eventFilter(), which keeps them from reaching the window
    // and starting a drag.
    PictureBackground->installEventFilter(this);
    PictureBackground->lower();

    PictureQuenda = new QLabel(this);
    PictureQuenda->setObjectName(QStringLiteral("PictureQuenda"));
    PictureQuenda->setGeometry(0, 0, 1, 1);
    PictureQuenda->hide();

    ShockwaveFlashStartPage = new QLabel(this);
    ShockwaveFlashStartPage->setObjectName(QStringLiteral("ShockwaveFlashStartPage"));
    ShockwaveFlashStartPage->hide();

    PictureLogoFrame = new QLabel(this);
    PictureLogoFrame->setObjectName(QStringLiteral("PictureLogoFrame"));
    PictureLogoFrame->hide();

    // Button 0 exists before a look runs, and the next line relies on that. Its place replaces the
    // one that createButton() gives to new members.
    createButton(0);
    ButtonPush[0]->setGeometry(680, 295, 2, 2);

    CmdSettings = new Button(this);
    CmdSettings->setObjectName(QStringLiteral("CmdSettings"));
    CmdSettings->move(172, 0);
    CmdSettings->setToolTip(QStringLiteral("Settings"));
    connect(CmdSettings, &Button::Click, this, &FormSelectBook::CmdSettings_Click);

    cmdEnglish = new Button(this);
    cmdEnglish->setObjectName(QStringLiteral("cmdEnglish"));
    cmdEnglish->move(224, 0);
    cmdEnglish->setToolTip(QStringLiteral("Media Path"));
    connect(cmdEnglish, &Button::Click, this, &FormSelectBook::cmdEnglish_Click);
    // The sizes match the drawn pictures. The drawing runs beside the rest of this constructor, so
    // text drawing does not hold up the making of the window.
    setDesignPicturesAhead({{CmdSettings, {51, 16}, QStringLiteral("Settings")},
                            {cmdEnglish, {89, 16}, QStringLiteral("Media Path")}});

    // Makes a hidden push button. Some are shown again later: Form_Load shows CmdEncode and
    // CmdQuiz in design mode, and dispatchLayout shows Command1 there for edition 22. A look can
    // reach each of them by its object name.
    auto command = [this](const char* name, const char* caption, QPoint at, void (FormSelectBook::*slot)()) {
        auto* b = new QPushButton(QString::fromLatin1(caption), this);
        b->setObjectName(QString::fromLatin1(name));
        b->move(at);
        b->hide();
        connect(b, &QPushButton::clicked, this, slot);
        return b;
    };
    CmdEncode = command("CmdEncode", "Encode Files", {320, 0}, &FormSelectBook::CmdEncode_Click);
    CmdChooseRunDir = command("CmdChooseRunDir", "Run Dir", {420, 0}, &FormSelectBook::CmdChooseRunDir_Click);
    CmdVoiceCommand = command("CmdVoiceCommand", "Voice Command", {500, 0}, &FormSelectBook::CmdVoiceCommand_Click);
    CmdQuiz = command("CmdQuiz", "Quiz", {620, 0}, &FormSelectBook::CmdQuiz_Click);
    CmdConvertType = command("CmdConvertType", "Convert Type", {680, 0}, &FormSelectBook::CmdConvertType_Click);
    Command1 = command("Command1", "Shape", {320, 66}, &FormSelectBook::Command1_Click);
    // Text1, the typing test's field, is made when the test is first shown (typingField()).

    PictureRes = new QLabel(this);
    PictureRes->setObjectName(QStringLiteral("PictureRes"));
    PictureRes->hide();
    PictureResResize = new QLabel(this);
    PictureResResize->setObjectName(QStringLiteral("PictureResResize"));
    PictureResResize->hide();

    // The timers are made but not started. Timer1 has the interval 0 here, which enableTimer()
    // refuses to start; dispatchLayout gives it 100 ms before starting it.
    auto timer = [this](const char* name, int interval, void (FormSelectBook::*slot)()) {
        auto* t = new QTimer(this);
        t->setObjectName(QString::fromLatin1(name));
        t->setInterval(interval);
        connect(t, &QTimer::timeout, this, slot);
        return t;
    };
    TimerMove = timer("TimerMove", 5, &FormSelectBook::TimerMove_Timer);
    TimerQuenda = timer("TimerQuenda", 50, &FormSelectBook::TimerQuenda_Timer);
    Timer1 = timer("Timer1", 0, &FormSelectBook::Timer1_Timer);
    TimerInternet = timer("TimerInternet", 1000, &FormSelectBook::TimerInternet_Timer);

    // The newest start screen owns the logo's stop function. The function holds a guarded pointer,
    // so a call after the window is gone does nothing.
    logoOwner() = this;
    Shell::setStopLogoAnimation([self = QPointer<FormSelectBook>(this)] {
        if (self)
            self->TimerQuenda->stop();
    });
}

// Returned by reference, so that the constructor and destructor can set the owner through the same
// call that reads it.
FormSelectBook*& FormSelectBook::logoOwner()
{
    static FormSelectBook* owner = nullptr;
    return owner;
}

FormSelectBook::~FormSelectBook()
{
    // An older start screen deleted late must not take the newer one's stop away.
    if (logoOwner() == this) {
        logoOwner() = nullptr;
        Shell::setStopLogoAnimation({});
    }
}

Button* FormSelectBook::createButton(int index)
{
    // A look may ask for the same index again. It gets the same button back, with no second
    // connection that would run a click twice.
    if (Button* b = ButtonPush.value(index))
        return b;
    auto* b = new Button(this);
    b->setObjectName(QStringLiteral("ButtonPush_%1").arg(index));
    b->setIndex(index);
    // A created member starts as member 0 of the design: hidden, 2 x 2, until a look dresses it.
    b->setGeometry(QRect(Skins::kCreatedMemberAt, Skins::kCreatedMemberSize));
    b->hide();
    // The index is captured by value, so each button reports its own number to the shared
    // handlers.
    connect(b, &Button::Click, this, [this, index] { ButtonPush_Click(index); });
    connect(b, &Button::MouseMove, this,
            [this, index](int button, int shift, float x, float y) { ButtonPush_MouseMove(index, button, shift, x, y); });
    ButtonPush.insert(index, b);
    return b;
}

// Works out which look the next start screen will have, runs it against LookPictures and gives the
// library the names to read ahead. No window is needed for this. The look must be chosen by the
// same rule as in dispatchLayout(), or the wrong pictures are prepared. Without a library or a
// look name it does nothing.
void FormSelectBook::prefetchPictures()
{
    const ProgramState& s = programState();
    const auto library = Platform::resourceLibrary(s.ResourceDllHandle);
    if (!library)
        return;
    // Edition 9 has two looks, told apart by whether its library holds this picture. Asking for
    // the size answers that question.
    const bool oakridge = s.EditionNumber == 9 && library->bitmapSize(QStringLiteral("Oakridge1_UP")).isValid();
    const QString look = Skins::startScreenLayoutName(s.EditionNumber, s.PackNumber, oakridge);
    if (look.isEmpty())
        return;
    LookPictures pictures;
    Skins::runLayout(Skins::layoutTable(QStringLiteral("FormSelectBook"), look), pictures);
    library->prefetchBitmaps(pictures.names, pictures.sized);
}

namespace {

/// The pictures the running edition's start screen cannot do without (its own picture) that its
/// resource library lacks.
QStringList missingStartScreenPictures()
{
    const ProgramState& s = programState();
    const auto library = Platform::resourceLibrary(s.ResourceDllHandle);
    // Without a library or a look there is nothing to compare, so the list is empty, the same
    // answer as when no background is missing.
    if (!library)
        return {};
    const bool oakridge = s.EditionNumber == 9 && library->hasBitmap(QStringLiteral("Oakridge1_UP"));
    const QString look = Skins::startScreenLayoutName(s.EditionNumber, s.PackNumber, oakridge);
    if (look.isEmpty())
        return {};
    LookPictures pictures;
    Skins::runLayout(Skins::layoutTable(QStringLiteral("FormSelectBook"), look), pictures);
    // A button without its picture still stands there with its caption or its stand-in; a window
    // without its own picture is an empty one.
    QStringList missing;
    // Only backgrounds are checked. LookPictures has also gathered the button pictures, but they
    // do not count here.
    for (const QString& name : std::as_const(pictures.backgrounds))
        if (!name.isEmpty() && !library->hasBitmap(name))
            missing << name;
    return missing;
}

} // namespace

bool FormSelectBook::hasBitmap(const QString& name)
{
    return !Module1::LoadPictureFromResDll(this, programState().ResourceDllHandle, name, false).isNull();
}

void FormSelectBook::runLayout(const QString& look)
{
    m_layout = look;
    // An offset left over from an earlier look would shift the string numbers that this one asks
    // for.
    programState().RadarivaOffset = 0;
    StartScreenSkin skin(*this);
    Skins::runLayout(Skins::layoutTable(objectName(), look), skin);
    // A look without a table of its own gets buttons with drawn captions, so the learner still has
    // something to press. They carry the index numbers that the opener expects.
    if (!Skins::hasOwnTable(look))
        placeStandInButtons(openerName());
}

// Places captioned buttons in two groups, books from x = 37 and actions from x = 503. The index is
// what counts: it goes through ButtonPush_Click to the opener, so each number here must mean the
// same to that opener. The caption is only shown on the button and as its tooltip.
void FormSelectBook::placeStandInButtons(const QString& opener)
{
    struct Item { int index; QString caption; };
    QList<Item> books, actions;
    const QList<Item> common = {{4, "About"}, {5, "Help"}, {6, "Website"}, {7, "Exit"}, {8, "Minimize"},
                                {9, "Exit"}, {10, "Select User"}};
    if (opener == u"ButtonClickLindmoor3CorvaneAllPopup") {
        books = {{0, "Intro"}, {1, "Book 1"}, {2, "Book 2"}, {3, "Book 3"}, {12, "Harrowgate for Listening"},
                 {13, "Larkspur"}, {14, "Wordhaven"}, {15, "Cadencia Video Training"}};
        actions = {{4, "About"}, {5, "Tutorial"}, {6, "Website"}, {7, "Products"}, {8, "Minimize"}, {9, "Exit"},
                   {10, "Select User"}, {17, "Placement Test"}, {18, "Update"}};
    } else if (opener == u"ButtonClickHarrowgate") {
        books = {{0, "Book 1"}, {1, "Basic"}, {2, "Developing"}, {3, "Expanding"}};
        actions = common;
    } else if (opener == u"ButtonClickLarkspur") {
        books = {{0, "Book 1"}, {1, "Book 1"}, {2, "Book 2"}, {3, "Book 3"}};
        actions = common;
        actions.append({11, "Products"});
    } else if (opener == u"ButtonClickWordhaven") {
        books = {{1, "Level 1"}, {2, "Level 2"}, {3, "Level 3"}, {11, "Level 4"},
                 {12, "Level 5"}, {13, "Level 6"}, {14, "Level 7"}};
        actions = common;
    } else {
        // Openers not named above have their lists kept elsewhere, some of them depending on the
        // pack. When both lists come back empty, no button is placed.
        QList<Shell::StandInButton> bookItems, actionItems;
        const ProgramState& s = programState();
        Shell::openerStandIns(opener, s.PackNumber, bookItems, actionItems);
        if (bookItems.isEmpty() && actionItems.isEmpty())
            return;
        for (const Shell::StandInButton& b : bookItems)
            books.append({b.index, b.caption});
        for (const Shell::StandInButton& a : actionItems)
            actions.append({a.index, a.caption});
    }
    const QSize size(220, 30);
    auto place = [&](const QList<Item>& items, int left) {
        int top = 130;
        // Tops run from 130 while top + 30 stays within 590. A step of 38 gives 12 rows to a
        // column (130 to 548), a step of 32 gives 14 (130 to 546). A list of 25 therefore fills 14
        // rows and puts 11 in the next column, at x = 267 for the books. That column ends at 487,
        // short of the actions at 503.
        const int step = items.size() > 24 ? 32 : 38; // a long list (one button per unit) packs closer
        for (const Item& item : items) {
            if (top + size.height() > 590) { // and goes on in a second column
                top = 130;
                // `left` is the lambda's own copy, so a second column of books does not shift the
                // actions.
                left += 230;
            }
            Button* b = createButton(item.index);
            const QString caption = item.caption;
            b->setPicture(designPicture(size, caption));
            // The hover look is the same picture with a thin white veil: an alpha of 50 out of 255
            // lightens it by about a fifth.
            QPixmap hover = designPicture(size, caption);
            QPainter(&hover).fillRect(hover.rect(), QColor(255, 255, 255, 50));
            b->setPictureMove(hover);
            b->setToolTip(caption);
            b->move(left, top);
            b->show();
            top += step;
        }
    };
    place(books, 37);
    place(actions, 503);
    if (opener == u"ButtonClickLindmoor3CorvaneAllPopup") {
        // VB's True is -1. It needs a variable because the method takes its argument by reference.
        int16_t on = -1;
        ChangeCadenciaVideoTrainingEnable(on);
    }
}

void FormSelectBook::logoBox()
{
    // The box is shown even while it has no picture, and then keeps its earlier size. In edition 1
    // Timer1 fills it afterwards.
    PictureQuenda->move(44, 17);
    PictureQuenda->setVisible(true);
    PictureQuenda->setScaledContents(false);
    sizeToPicture(PictureQuenda);
}

void FormSelectBook::startPageBox()
{
    // The box starts 17 pixels down and is 583 high, so it ends at 600, the bottom of the design
    // window.
    ShockwaveFlashStartPage->setGeometry(0, 17, 800, 583);
    // The start page was a movie, which cannot be played here: the box offers the same choices as
    // plain buttons, the books on the left and the rest on the right, each running the command the
    // movie sent.
    if (!ShockwaveFlashStartPage->findChild<QPushButton*>()) {
        ShockwaveFlashStartPage->setAutoFillBackground(true);
        ShockwaveFlashStartPage->setStyleSheet(QStringLiteral("background: #23466E; color: white;"));
        auto* note = new QLabel(QStringLiteral("Choose a book to begin."), ShockwaveFlashStartPage);
        note->setObjectName(QStringLiteral("StartPageNote"));
        note->setWordWrap(true);
        QFont heading = note->font();
        heading.setPointSize(16);
        heading.setBold(true);
        note->setFont(heading);
        note->setGeometry(120, 60, 560, 40);
        const QStringList words = Shell::StartPageCommandWords(programState().EditionNumber);
        static const QStringList actions = {QStringLiteral("aboutus"), QStringLiteral("help"),
                                            QStringLiteral("contact"), QStringLiteral("exit")};
        int books = 0, others = 0;
        for (const QString& word : words) {
            const bool action = actions.contains(word.toLower());
            QString caption = word.compare(u"aboutus", Qt::CaseInsensitive) == 0 ? QStringLiteral("About Us") : word;
            // The words must not be empty, since their first letter is read here. The expression
            // then puts a space where a digit follows a letter: a word like "unit12" becomes "Unit
            // 12", with the 1 and 2 kept together because the pattern needs a non-digit before the
            // digit.
            caption[0] = caption[0].toUpper();
            static const QRegularExpression digit(QStringLiteral("(\\D)(\\d)"));
            caption.replace(digit, QStringLiteral("\\1 \\2"));
            auto* b = new QPushButton(caption, ShockwaveFlashStartPage);
            // RunStartPageCommand() finds the pressed button again by this name, so the prefix and
            // the unchanged word must match there.
            b->setObjectName(QStringLiteral("StartPageCommand_") + word);
            b->setStyleSheet(action ? QStringLiteral("background: #3B5F8A; color: white; font-weight: bold;")
                                    : QStringLiteral("background: #2F7D5B; color: white; font-weight: bold;"));
            // Books and actions count their rows apart, so each column fills from the top. The
            // third action has row 2 and stands at (440, 220).
            const int row = action ? others++ : books++;
            b->setGeometry(action ? 440 : 120, 120 + row * 50, 240, 40);
            b->setFocusPolicy(Qt::NoFocus);
            connect(b, &QPushButton::clicked, this, [this, word] { RunStartPageCommand(word, QString()); });
        }
    }
    ShockwaveFlashStartPage->show();
}

void FormSelectBook::hideEnglishUnlessDesign()
{
    // Only hides, never shows: in design mode the button stays as the look left it. Edition 11
    // differs, as it sets the button both ways.
    if (!programState().DesignMode)
        cmdEnglish->setVisible(false);
}

// Picks the look by edition and pack, runs it and adds what the table does not cover. The order of
// the calls within a case matters. Where a control is hidden before runLayout(), as in editions 3,
// 7, 14 and 15, the look may show it again. Where it is hidden afterwards, as in editions 2, 17
// and 22, the hiding has the last word.
void FormSelectBook::dispatchLayout()
{
    const ProgramState& s = programState();
    const int16_t pack = s.PackNumber;
    const bool oakridge = s.EditionNumber == 9 && hasBitmap(QStringLiteral("Oakridge1_UP"));
    const QString look = Skins::startScreenLayoutName(s.EditionNumber, pack, oakridge);
    // The interval is set first because the timer was made with 0, and a Qt timer of 0 fires on
    // each pass of the event loop.
    auto timer1 = [this](bool on) {
        Timer1->setInterval(100);
        on ? Timer1->start() : Timer1->stop();
    };

    switch (s.EditionNumber) {
    case 1:
        runLayout(look);
        logoBox();
        timer1(true);
        break;
    case 2:
        runLayout(look);
        if (s.GavottePack == 200)
            cmdEnglish->setVisible(false);
        break;
    case 3:
        PictureQuenda->setVisible(false);
        runLayout(look);
        break;
    case 5:
    case 19:
        runLayout(look);
        // In these two editions only pack 5 has the start page. The box is put up after the look
        // has run, so its buttons cover what the look placed beneath it.
        if (pack == 5) {
            logoBox();
            timer1(false);
            startPageBox();
        }
        break;
    case 7:
        if (s.VerbenaPack == 20)
            cmdEnglish->setVisible(false);
        runLayout(look);
        break;
    case 10:
        runLayout(look);
        // The Corvane packs of edition 10 hide the path button outside design mode; its other
        // packs leave it to the look.
        if (Skins::isCorvanePack(10, pack))
            hideEnglishUnlessDesign();
        logoBox();
        timer1(false);
        if (pack == 5)
            startPageBox();
        break;
    case 11:
        runLayout(look);
        cmdEnglish->setVisible(s.DesignMode);
        break;
    case 14:
        hideEnglishUnlessDesign();
        runLayout(look);
        break;
    case 15:
        cmdEnglish->setVisible(false);
        runLayout(look);
        break;
    case 17:
        runLayout(look);
        cmdEnglish->setVisible(false);
        break;
    case 22:
        runLayout(look);
        if (s.DesignMode) {
            // The first call makes the field, so a run that never comes here or to Command1_Click
            // does not build it or ask for its font.
            typingField()->show();
            Command1->show();
            Services::hooks().loadCharTables();
        }
        hideEnglishUnlessDesign();
        break;
    case 4:
    case 20: case 21: case 23: case 24: case 25: case 26: case 27: case 28: case 29: case 30: case 31:
        runLayout(look);
        hideEnglishUnlessDesign();
        break;
    default: // 6, 8, 9, 12, 13, 16, 18
        // An edition without a look name keeps the plain window from the constructor.
        if (!look.isEmpty())
            runLayout(look);
        break;
    }
}

// Prepares the window once, before it is first shown. The look has to come before the fitting,
// since the fitting works on what the look has set up, and the hidden or shown state of the design
// buttons is settled after the look.
void FormSelectBook::Form_Load()
{
    ProgramState& s = programState();
    Module1::ShowTrace(QStringLiteral("Form Select Book , Load :10001"));
    if (s.VoiceCommandAvailable && Module1::IsCorvanePack())
        FormPopUp::load();
    Module1::ShowTrace(QStringLiteral("Form Select Book , Load :10002"));

    // Right-to-left windows are supported here, and this is no Windows 95 family system. The text
    // direction is the controls' own; the window's coordinates are not mirrored.
    s.ButtonPaintOffsetY = -1;

    dispatchLayout();
    // Set after the look, so design mode has the last word on this button, as it has on CmdQuiz
    // below.
    CmdEncode->setVisible(s.DesignMode);
    // With this option set the window is fitted to its picture; without it the full screen layout
    // is used instead.
    if (Lock::GetOptionFlag(QStringLiteral("OptionBlackBack"))) {
        Module1::FitFormToPicture(this, true);
    } else {
        Module1::LayoutFullScreenForm(this);
    }
    // Lowered again, because the background must lie beneath the buttons whatever the look and the
    // fitting did to the stacking order.
    PictureBackground->lower();
    CmdQuiz->setVisible(s.DesignMode);
    Module1::SetMainCaption(this);
    Module1::ShowTrace(QStringLiteral("Form Select Book , Load :10003"));
    Module1::ShowTrace(QStringLiteral("Form Select Book , Load :10003.1"));
    Module1::ShowTrace(QStringLiteral("Form Select Book , Load :10003.4"));
    Module1::ShowTrace(QStringLiteral("Form Select Book , Load :10004"));
    // The first tick comes a second later, so the logo starts turning and the internet form loads
    // after the window has loaded, not during it.
    TimerInternet->start();
    m_loaded = true;
}

// Runs each time the window becomes active, not only the first time, so the parts that must happen
// once need a guard of their own.
void FormSelectBook::Form_Activate()
{
    ProgramState& s = programState();
    if (s.EditionNumber == 2 && s.GavottePack == 100) {
        for (int i = 0; i <= 26; ++i) {
            // Buttons 8 and 9 keep the pictures the look gave them, and numbers without a button
            // are passed over. For button 3 the names are 03_button_Move and 03_button_Down.
            if (i == 8 || i == 9)
                continue;
            Button* b = ButtonPush.value(i);
            if (!b)
                continue;
            const QString nn = QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
            b->setPictureMove(Module1::LoadPictureFromResDll(this, s.ResourceDllHandle, nn + "_button_Move", false));
            b->setPictureDown(Module1::LoadPictureFromResDll(this, s.ResourceDllHandle, nn + "_button_Down", false));
        }
    }
    if ((Module1::IsCorvanePack() || s.EditionNumber == 24) && !m_tutorialAsked) {
        // Set before the question is asked. The message takes the activation away and gives it
        // back when it closes, which runs this method again; without the flag the question would
        // come a second time.
        m_tutorialAsked = true;
        // With the option set the question is not asked at all. Only the answer 1 starts the
        // movie.
        if (!Lock::GetOptionFlag(QStringLiteral("ShowHelpMovie"))
            && Module1::ShowMessageForm(QStringLiteral("Do you want to watch the Tutorial Help?"), -3355, false, 0,
                                        QStringLiteral("ShowHelpMovie"))
                   == 1) {
            // Handles waiting events first, such as the repainting of the place where the question
            // stood, before the movie form opens.
            QCoreApplication::processEvents();
            if (s.EditionNumber == 24)
                s.MovieFile = QStringLiteral("VelmoraHelp.wmv");
            Services::hooks().showFormHelpMovie();
        }
    }
    if (s.VoiceCommandAvailable && s.VoiceCommandOn) {
        VoiceCommands::installTarget(1, this, {[this](const VoiceCommands::Action& a) {
                                                   if (a.act == VoiceCommands::Act::Click) {
                                                       int16_t index = int16_t(a.index);
                                                       // A spoken click is treated like a press: the button
                                                       // is remembered so that an answer can point at it.
                                                       // The number goes straight to the Corvane opener
                                                       // without asking openerName(), so the spoken
                                                       // commands' numbers must be the ones that opener
                                                       // uses.
                                                       Shell::setPressedControl(ButtonPush.value(index));
                                                       ButtonClickLindmoor3Corvane(index);
                                                   } else if (a.act == VoiceCommands::Act::Call) {
                                                       if (a.control == u"CmdSettings_Click") {
                                                           CmdSettings_Click();
                                                       } else if (a.control == u"Maximize") {
                                                           // The spoken "Maximize" does not use the window
                                                           // manager's maximized state. It returns the window
                                                           // to normal and then fits it to its picture.
                                                           setWindowState(Qt::WindowNoState);
                                                           Module1::FitFormToPicture(this, true);
                                                       }
                                                   }
                                               },
                                               {}});
        Services::hooks().setVoiceCommand(
            QStringLiteral("Part One/Part Two/Part Three/Part Four/About Us/Help/Website/Products/minimize/"
                           "maximize/Select User/Calendar/Settings/Close Window/Exit Window/Exit/Close/"),
            1, true);
    }
}

void FormSelectBook::Form_KeyDown(int KeyCode, int Shift)
{
    if (KeyCode == 115 && Shift == 4)
        ButtonPush_Click(9);
}

void FormSelectBook::Form_MouseDown(int Button, int Shift, float X, float Y)
{
    // The point is measured within the window. While the button is held, TimerMove compares it
    // with the pointer every 5 ms and moves the window.
    m_dragOrigin = QPoint(int(X), int(Y));
    TimerMove->start();
    if (Button == 1 && Shift == 6)
        Services::hooks().plainMessageBox(Shell::creditLine());
}

void FormSelectBook::Form_MouseUp(int, int, float, float)
{
    // An x of 0 means that no drag is going on: TimerMove_Timer() does nothing below 1, even if a
    // tick is still to come.
    m_dragOrigin.setX(0);
    TimerMove->stop();
}

void FormSelectBook::PictureBackground_MouseDown(int Button, int Shift, float, float)
{
    // The same key and button test as in Form_MouseDown, repeated because presses on the
    // background never get there.
    if (Button == 1 && Shift == 6)
        Services::hooks().plainMessageBox(Shell::creditLine());
}

void FormSelectBook::TimerMove_Timer()
{
    if (m_dragOrigin.x() < 1)
        return;
    // A maximized or minimized window does not move.
    if (windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen))
        return;
    // Keeps the pressed point under the pointer: pressed at (30, 40) with the pointer now at (500,
    // 300) on the screen, the window goes to (470, 260).
    move(QCursor::pos() - m_dragOrigin);
}

void FormSelectBook::TimerQuenda_Timer()
{
    // The strip is loaded at the first tick and kept, so the following frames are only cut out of
    // it.
    if (m_logoStrip.isNull())
        m_logoStrip = Module1::LoadPictureFromResDll(this, programState().ResourceDllHandle,
                                                     QStringLiteral("CorvaneLogo_Move_Trans"), false);
    if (!m_logoStrip.isNull()) {
        // The frames lie one below the other, each 71 x 72: frame 3 starts at y = 216. The counter
        // runs from 0 to 11 and then begins again, so the strip needs 12 frames, 864 pixels in
        // height.
        PictureLogoFrame->setPixmap(m_logoStrip.copy(0, 72 * m_logoFrame, 71, 72));
        // The place is reckoned from the background label, so the logo stays on the same spot of
        // the picture wherever the layout has put that label.
        PictureLogoFrame->setGeometry(PictureBackground->x() + 928, PictureBackground->y() + 669, 71, 72);
        PictureLogoFrame->show();
        PictureLogoFrame->raise();
    }
    m_logoFrame = (m_logoFrame + 1) % 12;
}

void FormSelectBook::Timer1_Timer()
{
    // bounded(3) gives 0 to 2, so the picture is number 1, 2 or 3. The same one may come up twice
    // running.
    const int n = QRandomGenerator::global()->bounded(3) + 1;
    PictureQuenda->setPixmap(Module1::LoadPictureFromResDll(this, programState().ResourceDllHandle,
                                                            QStringLiteral("FirstPage_Workbook0%1").arg(n), false));
    PictureQuenda->adjustSize();
    PictureQuenda->setVisible(true);
}

void FormSelectBook::TimerInternet_Timer()
{
    ProgramState& s = programState();
    if (!Module1::IsCorvanePack())
        return;
    // The logo turns unless the look set its interval to 0 (the combined pack keeps it still).
    enableTimer(*TimerQuenda, true);
    // One tick does it all, also on a later start screen of the run (the page already looked for):
    // a timer left running would turn the logo again behind the book that stopped it.
    TimerInternet->stop();
    if (s.InternetPageShown)
        return;
    if (!Lock::GetOptionFlag(QStringLiteral("InternetOnStartup")))
        Services::hooks().loadFormInternet();
    // Also set when the option kept the form from loading, so a later start screen of the run does
    // not go through this step again.
    s.InternetPageShown = true;
}

void FormSelectBook::CheckInternetConnection()
{
    int32_t flags = 0;
    QString name;
    Internet::GetConnectionState(flags, name);
    // Only this one bit decides; the other flags and the connection's name are not used.
    if (flags & 0x40)
        Services::hooks().loadFormInternet();
}

// Media Path and Run Dir open the same window.
void FormSelectBook::cmdEnglish_Click() { FormCDPath::showModal(this); }
void FormSelectBook::CmdChooseRunDir_Click() { FormCDPath::showModal(this); }
void FormSelectBook::CmdSettings_Click() { Shell::ShowSettings(this); }
void FormSelectBook::CmdEncode_Click() { Services::hooks().showFormPacker(); }
void FormSelectBook::CmdVoiceCommand_Click() { Services::hooks().showFormVoiceCommand(); }

void FormSelectBook::ButtonPush_MouseMove(int, int, int, float X, float Y)
{
    // The position is measured within the button, not the window. The combined pack adds it to the
    // button's place to open the book menu at the pointer: a button at (100, 200) and a pointer at
    // (12, 8) give (112, 208).
    m_buttonPointer = QPoint(int(X), int(Y));
}

QString FormSelectBook::openerName() const
{
    const ProgramState& s = programState();
    // The name of the look that ran stands in for the bitmap test, so the library need not be
    // asked again at each press.
    const bool oakridge = m_layout == u"setPicturesToControlsOakridge1to8";
    return Shell::openerName(s.EditionNumber, s.PackNumber, oakridge);
}

void FormSelectBook::ButtonPush_Click(int Index)
{
    // Remembered before an opener runs, because an opener may answer with a sentence, and
    // sayAtPressedButton shows it beside this control.
    Shell::setPressedControl(ButtonPush.value(Index));
    // The openers' methods take the number by reference. They get this copy, so a change they make
    // does not reach the caller.
    int16_t index = int16_t(Index);
    const ProgramState& s = programState();
    // The combined pack and the series editions first; the other editions' openers come with
    // their catalogues, and until then their buttons do nothing.
    const QString opener = openerName();
    if (opener == u"ButtonClickLindmoor3CorvaneAllPopup") {
        int16_t showPopup = -1;
        ButtonClickLindmoor3CorvaneAllPopup(index, showPopup);
    } else if (opener == u"ButtonClickHarrowgate") {
        ButtonClickHarrowgate(index);
    } else if (opener == u"ButtonClickWordhaven") {
        ButtonClickWordhaven(index);
    } else if (opener == u"ButtonClickLarkspur") {
        ButtonClickLarkspur(index);
    } else if (s.EditionNumber == 10) {
        // An edition 10 pack without an opener of its own has already gone to the combined popup
        // branch, because openerName() returns that name for it.
        if (const std::optional<Shell::Opener> o = Shell::edition10Opener(s.PackNumber))
            Shell::ButtonClick(*o, index, this);
    } else {
        Shell::ButtonClickOpener(opener, index, this);
    }
}

void FormSelectBook::RunStartPageCommand(const QString& command, const QString&)
{
    const int edition = programState().EditionNumber;
    const int found = Shell::StartPageCommandIndex(edition, command);
    // A word this edition does not know is ignored, before the pressed control or the window is
    // touched.
    if (found < 0)
        return;
    // Null when the command came without such a button; an answer is then shown on the window
    // rather than at a control.
    Shell::setPressedControl(findChild<QPushButton*>(QStringLiteral("StartPageCommand_") + command));
    if (command.compare(u"aboutus", Qt::CaseInsensitive) == 0)
        Module1::FitFormToPicture(this, true);
    int16_t index = int16_t(found);
    // Editions 10 and 19 go to fixed openers here. Edition 10 does not ask for the pack's opener,
    // as ButtonPush_Click would: the index comes from the command words, not from a numbered
    // button.
    if (edition == 10)
        ButtonClickLindmoor3Brightfen(index);
    else if (edition == 19)
        ButtonClickWordhaven(index);
    else
        Shell::ButtonClickOpener(openerName(), index, this);
}

// Each of these methods runs one fixed opener, whatever the edition and pack. Choosing the right
// one is the caller's task, as in ButtonPush_Click.
void FormSelectBook::ButtonClickLindmoor3(int16_t& Index) { Shell::ButtonClick(Shell::Opener::Lindmoor3, Index, this); }
void FormSelectBook::ButtonClickLindmoor3Corvane(int16_t& Index)
{
    Shell::ButtonClick(Shell::Opener::Lindmoor3Corvane, Index, this);
}
void FormSelectBook::ButtonClickLindmoor3Brightfen(int16_t& Index)
{
    Shell::ButtonClick(Shell::Opener::Lindmoor3Brightfen, Index, this);
}
void FormSelectBook::ButtonClickLindmoor3Omnibound(int16_t& Index)
{
    Shell::ButtonClick(Shell::Opener::Lindmoor3Omnibound, Index, this);
}
void FormSelectBook::ButtonClickLindmoor3Selvaran(int16_t& Index)
{
    Shell::ButtonClick(Shell::Opener::Lindmoor3Selvaran, Index, this);
}
void FormSelectBook::RunCorvaneCommandWord(const QString& word) { Shell::RunCorvaneCommandWord(word, this); }

// Opens a menu for a book or series button and performs an action for other numbers. With
// ShowPopup at 0 the book is still chosen and the video training items are still enabled, but no
// menu appears.
void FormSelectBook::ButtonClickLindmoor3CorvaneAllPopup(int16_t& Index, int16_t& ShowPopup)
{
    ProgramState& s = programState();
    const int index = Index;
    const bool show = ShowPopup != 0;
    FormPopUp* menus = FormPopUp::instance();
    Button* button = ButtonPush.value(index);
    // Without such a button the menu starts from the window's corner.
    const QPoint at = button ? button->pos() : QPoint();
    int16_t on = -1;
    switch (index) {
    case 0: case 1: case 2: case 3:
        // The four books share one menu, so the choice has to be stored before it opens: index 0
        // to 3 becomes 6 to 9, for example 2 gives 8.
        s.SelectedBookPack = int16_t(index + 6);
        ChangeCadenciaVideoTrainingEnable(on);
        // The book menu opens at the pointer; the series menus below are centred on the button's
        // left edge instead.
        if (show)
            popUp(menus->LindmoorIntro, at + m_buttonPointer, false);
        break;
    case 12:
        if (show)
            popUp(menus->HarrowgateforListening, at, true);
        break;
    case 13:
        if (show)
            popUp(menus->LarkspurBook, at, true);
        break;
    case 14:
        if (show)
            popUp(menus->WordhavenBook, at, true);
        break;
    case 15:
        ChangeCadenciaVideoTrainingEnable(on);
        if (show)
            popUp(menus->CadenciaVideoTraining, at, true);
        break;
    default:
        Shell::performAction(Shell::combinedAction(index), this);
        break;
    }
}

void FormSelectBook::popUp(QMenu* menu, QPoint at, bool centred)
{
    if (!menu)
        return;
    QPoint global = mapToGlobal(at);
    // The menu has not been shown yet, so its size has to come from the hint.
    const QSize wanted = menu->sizeHint();
    if (centred)
        global.rx() -= wanted.width() / 2;
    // The screen keeps a menu on it; the start screen is the learner's screen, so the menu stays on
    // what the window draws (the series buttons stand near its right edge).
    const QRect drawn = drawnArea().translated(mapToGlobal(QPoint(0, 0)));
    if (global.x() + wanted.width() > drawn.right() + 1)
        global.setX(drawn.right() + 1 - wanted.width());
    if (global.y() + wanted.height() > drawn.bottom() + 1)
        global.setY(drawn.bottom() + 1 - wanted.height());
    global.setX(std::max(global.x(), drawn.left()));
    global.setY(std::max(global.y(), drawn.top()));
    m_lastPopup = menu;
    // The item chosen runs its handler; the press that popped the menu is finished.
    menu->popup(global);
}

QRect FormSelectBook::drawnArea() const
{
    // The label counts only while it is visible and has a picture, and then only the part inside
    // the window. Otherwise the look drew on the window itself and the whole of it counts.
    if (PictureBackground && PictureBackground->isVisible() && !PictureBackground->pixmap().isNull())
        return QRect(PictureBackground->pos(), PictureBackground->size()).intersected(rect());
    return rect();
}

void FormSelectBook::ChangeCadenciaVideoTrainingEnable(int16_t& Enable)
{
    // All items are switched together, with any value but 0 meaning on. as_const keeps the loop
    // from making a copy of the shared list.
    for (QAction* item : std::as_const(FormPopUp::instance()->Session))
        item->setEnabled(Enable != 0);
}

void FormSelectBook::ButtonClickHarrowgate(int16_t& Index) { Shell::ButtonClickHarrowgate(Index, this); }
void FormSelectBook::ButtonClickLarkspur(int16_t& Index) { Shell::ButtonClickLarkspur(Index, this); }
void FormSelectBook::ButtonClickWordhaven(int16_t& Index) { Shell::ButtonClickWordhaven(Index, this); }
void FormSelectBook::ButtonClickCadencia(int16_t Session) { Shell::ButtonClickCadencia(Session); }
void FormSelectBook::ButtonClickLindmoor3CorvaneAll(int16_t& Index) { Shell::ButtonClickLindmoor3CorvaneAll(Index, this); }

bool FormSelectBook::event(QEvent* e)
{
    if (e->type() == QEvent::WindowActivate)
        Form_Activate();
    return QWidget::event(e);
}

void FormSelectBook::keyPressEvent(QKeyEvent* e)
{
    // Only F4 is translated to its VB key code, the one Form_KeyDown tests for; other keys go on
    // with Qt's numbers. Those lie in another range for keys without a character, so a new test
    // there needs its own translation here.
    Form_KeyDown(e->key() == Qt::Key_F4 ? 115 : e->key(), shiftOf(e->modifiers()));
    QWidget::keyPressEvent(e);
}

void FormSelectBook::mousePressEvent(QMouseEvent* e)
{
    // A disabled button passes its press to the window. The edition disables a button whose road
    // the pack does not give; in the demo the learner is told so instead of meeting silence.
    if (e->button() == Qt::LeftButton && Module1::IsDemoInstallation()) {
        QWidget* under = childAt(e->position().toPoint());
        for (auto it = ButtonPush.cbegin(); it != ButtonPush.cend(); ++it) {
            // Over an empty part of the window childAt() gives null, and the first test keeps a
            // null entry in the map from matching it.
            if (it.value() && it.value() == under && !it.value()->isEnabled()) {
                Shell::setPressedControl(under);
                Module1::ShowNotInDemo(Shell::disabledButtonSentence(programState().EditionNumber,
                                                                     programState().PackNumber, it.key()));
                // Returns before Form_MouseDown, so a press on a disabled button does not begin a
                // drag.
                return;
            }
        }
    }
    Form_MouseDown(buttonOf(e->button()), shiftOf(e->modifiers()), float(e->position().x()), float(e->position().y()));
}

void FormSelectBook::mouseReleaseEvent(QMouseEvent* e)
{
    Form_MouseUp(buttonOf(e->button()), shiftOf(e->modifiers()), float(e->position().x()), float(e->position().y()));
}

void FormSelectBook::closeEvent(QCloseEvent* e)
{
    // The window manager's close (Alt+F4) is the exit action of every edition: it asks, and yes
    // ends the program through the one shutdown road. No leaves the window open.
    e->ignore();
    Shell::ExitSequence();
}

bool FormSelectBook::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == Text1 && e->type() == QEvent::KeyPress) {
        auto* ke = static_cast<QKeyEvent*>(e);
        // Keys that type a character (and Backspace) reach the test; moving keys and Tab do not.
        int16_t key = 0;
        // Backspace becomes 8, its character code. For other keys the first UTF-16 unit of the
        // typed text is used, so the keyboard layout has already been applied. With 0 the field
        // handles the key itself.
        if (ke->key() == Qt::Key_Backspace)
            key = 8;
        else if (ke->key() != Qt::Key_Tab && ke->key() != Qt::Key_Backtab && !ke->text().isEmpty())
            key = int16_t(ke->text().at(0).unicode());
        if (key == 0)
            return false;
        Text1_KeyPress(key);
        // Text1_KeyPress() sets the key to 0 once it has taken it. Returning true then keeps the
        // field from putting in the same character a second time.
        return key == 0;
    }
    if (watched == PictureBackground && e->type() == QEvent::MouseButtonPress) {
        auto* me = static_cast<QMouseEvent*>(e);
        PictureBackground_MouseDown(buttonOf(me->button()), shiftOf(me->modifiers()), float(me->position().x()),
                                    float(me->position().y()));
        return true; // a press on the background never drags the window
    }
    return QWidget::eventFilter(watched, e);
}

namespace Shell {

QString openerName(int32_t edition, int16_t pack, bool hasOakridgeBitmap)
{
    // The place in the list is the edition less 1: edition 11 reads entry 10, Harrowgate. Editions
    // 9 and 10 are null because they are decided below by picture and pack, and edition 28 has no
    // opener. A new entry must keep this order and needs the upper limit below raised with it.
    static const char* const names[] = {
        "ButtonClickLindmoor",   "ButtonClickGavotte",    "ButtonClickFerncastle", "ButtonClickTallowby",
        "ButtonClickStrandway",  "ButtonClickQuillfen",   "ButtonClickVerbena",    "ButtonClickHighpoint",
        nullptr,                 nullptr,                 "ButtonClickHarrowgate", "ButtonClickBrambleton",
        "ButtonClickDunmore",    "ButtonClickKelverin",   "ButtonClickAuralis",    "ButtonClickPellucid",
        "ButtonClickTradewell",  "ButtonClickColdharbour", "ButtonClickWordhaven", "ButtonClickLarkspur",
        "ButtonClickRidgeway",   "ButtonClickRizodEvazidar", "ButtonClickOakridge3", "ButtonClickVelmora",
        "ButtonClickStrandway1024", "ButtonClickFullmoor", "ButtonClickSkyhold",   nullptr,
        "ButtonClickDrillmark",  "ButtonClickCargowen",   "ButtonClickGainsford",
    };
    if (edition < 1 || edition > 31)
        return QString();
    if (edition == 9)
        return hasOakridgeBitmap ? QStringLiteral("ButtonClickOakridge1to8") : QStringLiteral("ButtonClickOakridge");
    if (edition == 10) {
        const std::optional<Opener> opener = edition10Opener(pack);
        // A pack without an opener of its own is the combined one, whose buttons open popup menus.
        return opener ? openerName(*opener) : QStringLiteral("ButtonClickLindmoor3CorvaneAllPopup");
    }
    const char* name = names[edition - 1];
    return name ? QString::fromLatin1(name) : QString();
}

// Chooses what the learner is told when a disabled button is pressed in the demo. The special
// sentence holds for pack 1 of edition 10 and buttons 2 and 3 only; other cases differ just in
// speaking of a pack or an edition.
QString disabledButtonSentence(int32_t edition, int16_t pack, int index)
{
    // Pack 1 carries the introductory book and book 1 only.
    if (edition == 10 && pack == 1 && (index == 2 || index == 3))
        return QStringLiteral("Books 2 and 3 do not open from this pack of the demo.");
    // Only the editions the launcher offers in packs have a pack to speak of.
    return FormSelectProgram::OffersPacks(edition)
               ? QStringLiteral("This button does not open anything in this pack of the demo.")
               : QStringLiteral("This button does not open anything in this edition of the demo.");
}

FormSelectBook* startScreen()
{
    // Null until the show hook has run for the first time, and again after destroyStartScreen().
    return g_startScreen;
}

void destroyStartScreen()
{
    // Deleting null does nothing, so this may be called when there is no start screen. The next
    // show then builds and loads a new window.
    delete g_startScreen.data();
    g_startScreen = nullptr;
}

// Fills in the hooks through which the rest of the program reaches the start screen. No window is
// made here; that waits until the show hook is called.
QUENDA_START_CODE void installStartScreen()
{
    installLauncherMenus();
    Services::hooks().sayAtPressedButton = [](const QString& sentence) {
        // At the button the learner pressed; a press that came another way (a spoken command) is
        // answered low on the start screen.
        QWidget* button = pressedControl();
        FormSelectBook* start = g_startScreen;
        // A visible pressed control decides the window, so a sentence can also appear on a window
        // other than the start screen. Without one the start screen is used.
        QWidget* window = button && button->isVisible() ? button->window() : start;
        // False tells the caller that nothing could be shown.
        if (!window || !window->isVisible())
            return false;
        // A hidden control on some other window cannot be pointed at from the start screen, so the
        // balloon is shown without it.
        if (button && button->window() != window)
            button = nullptr;
        auto* screen = qobject_cast<FormSelectBook*>(window);
        // Only the start screen knows which part of itself is drawn; for other windows an empty
        // rectangle is passed.
        return showButtonBalloon(window, button, sentence, screen ? screen->drawnArea() : QRect()) != nullptr;
    };
    // Every resource library the program loads starts this: the window finds its pictures read ahead.
    Services::hooks().readStartScreenAhead = [] { FormSelectBook::prefetchPictures(); };
    Module1::SetStartScreenPictureCheck(missingStartScreenPictures);
    Services::hooks().showFormSelectBook = [] {
        if (!g_startScreen) {
            g_startScreen = new FormSelectBook;
            // Loaded before show(), so the first painting already has the finished look. A second
            // call finds the window and only raises it, with its state kept.
            g_startScreen->Form_Load();
        }
        g_startScreen->show();
        g_startScreen->raise();
    };
}

} // namespace Shell

QLineEdit* FormSelectBook::typingField()
{
    // Made once; later calls return the same field with its text.
    if (Text1)
        return Text1;
    Text1 = new QLineEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    // Right-aligned whatever the text's direction; a Persian font in place of the display font.
    Text1->setAlignment(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter);
    QFont persian(QStringLiteral("Nazli"));
    persian.setPointSizeF(13.5);
    Text1->setFont(persian);
    Text1->setGeometry(320, 30, 240, 32);
    // Without this filter the keys would go straight into the field and never reach
    // Text1_KeyPress.
    Text1->installEventFilter(this);
    Text1->hide();
    Text1->stackUnder(PictureRes); // its place in the window's design: over Command1, under the rest
    return Text1;
}

void FormSelectBook::Command1_Click()
{
    // The typing test's sample word; Qt's text layout joins the letters itself.
    typingField()->setText(QString::fromUtf8("\xD8\xAD\xD9\x84\xD8\xA7\xD9\x84"));
}

void FormSelectBook::Text1_KeyPress(int16_t& KeyAscii)
{
    // The box shows the logical text and Qt lays it out right to left, so its cursor position is
    // already the logical insertion point.
    const std::optional<Shell::TypingEdit> edit =
        Shell::ApplyTypingKey(m_typingText, Text1->cursorPosition(), char16_t(KeyAscii));
    // A refused key leaves the text, the cursor and KeyAscii as they were.
    if (!edit) {
        Services::hooks().plainMessageBox(QStringLiteral("error"));
        return;
    }
    m_typingText = edit->text;
    Text1->setText(m_typingText);
    // setText() moves the cursor to the end, so the position from the edit is put back after it.
    // This matters when a letter is typed in the middle of the word.
    Text1->setCursorPosition(edit->cursor);
    // Zero is VB's sign that the key has been dealt with; eventFilter() reads it and stops the key
    // there.
    KeyAscii = 0;
}
