/*
 * Plays a movie in a frameless modal dialog with transport buttons and a subtitle caption, plus an
 * editor for the subtitle lines in design mode. An opening runs Form_Load(), which rebuilds
 * controls and engine, applies the look, reads the subtitles and waits for the media, and then
 * Form_Activate(), which starts playback and the timer. While the movie runs, the tick turns the
 * engine's position into a subtitle line and fills the edit boxes and the caption from it.
 * Buttons, keys and spoken words act on the engine or on the current line, and the engine reports
 * its play state back. The window objects outlive their openings, so many handlers first check
 * that controls and engine are there.
 */
#include "movies/MoviePlayerWindow.h"

#include "movies/FormMovieGame.h"
#include "movies/FormMovieScriptDic.h"

#include "audio/AudioHelpers.h"
#include "controls/Button.h"
#include "controls/FarsiShaper.h"
#include "controls/PictureScrollBar.h"
#include "core/Options.h"
#include "core/ProgramState.h"
#include "core/ResourcePictures.h"
#include "core/Services.h"
#include "core/VbRuntime.h"
#include "core/VoiceCommandTarget.h"
#include "movies/SubtitleSync.h"
#include "skins/MoviePlayerLooks.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QPushButton>
#include <utility>

namespace Movies {

namespace {

// Milliseconds between ticks, so up to 100 ticks a second. Whatever the tick does must stay cheap,
// and it compares texts before setting them.
constexpr int kTickMs = 10;
// The caption strip starts at y = 448, right below the default window, so the button row under it
// starts at 448 + 56 = 504.
constexpr int kLabelHeight = 56;
constexpr int kButtonHeight = 24;
constexpr int kMeasureWidth = 365; // the hidden measuring picture's width

// Reads the resource handle at the time of the call, so a picture comes from the module that is
// current then.
QPixmap bitmap(const QString& name)
{
    return Module1::LoadPictureFromResDll(nullptr, programState().ResourceDllHandle, name, false);
}

// String numbers are relative to the program's own block: with an offset of 1000, resString(5)
// loads string 1005.
QString resString(int n)
{
    return Services::hooks().loadResString(programState().RadarivaOffset + n);
}

// Val takes the number at the start of the text and CLng makes it a whole one: "1200 ms" gives
// 1200, and text without a leading number gives 0. Times typed in the edit boxes therefore need no
// check before they are read.
int32_t leadingNumber(const QString& text)
{
    return Vb::CLng(Vb::Val(text));
}

} // namespace

// --- the movie picture -----------------------------------------------------------------------------------

VideoView::VideoView(QWidget* parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::ClickFocus);
    // Qt does not erase the background of such a widget, so paintEvent() has to cover its whole
    // area itself. That is why the black fill comes before everything else.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

// Without an engine, or before the first decoded picture, the view stays black. Otherwise the
// whole picture is scaled to the view's rectangle, whatever the proportions of the two are.
void VideoView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    if (!m_engine)
        return;
    const QImage frame = m_engine->frame();
    if (!frame.isNull())
        p.drawImage(rect(), frame); // stretch to fit
}

// A click counts at the release and just when the pointer is still over the view, so dragging out
// of the picture cancels it.
void VideoView::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
        emit clicked();
}

// Qt sends press, release, double click, release. This signal therefore comes between two
// releases, and the window has to drop the clicked() that the second one raises.
void VideoView::mouseDoubleClickEvent(QMouseEvent*)
{
    emit doubleClicked();
}

// Getting and losing the focus raise the same signal, which the window connects to update(), so
// the picture is repainted in both cases.
void VideoView::focusInEvent(QFocusEvent*)
{
    emit focusChanged();
}

void VideoView::focusOutEvent(QFocusEvent*)
{
    emit focusChanged();
}

// --- the window ----------------------------------------------------------------------------------------

MoviePlayerWindow::MoviePlayerWindow(bool newer, QWidget* parent)
    : QDialog(parent, Qt::FramelessWindowHint | Qt::Dialog)
    , m_newer(newer)
{
    // The name is more than a label: applyLook() passes objectName() to Skins::playerLook() to
    // choose the look, so a changed name changes which look is found.
    setObjectName(newer ? QStringLiteral("FormPlayMovieWMP2") : QStringLiteral("FormPlayMovieWMP"));
    setModal(true);
    // Qt's default coarse timer may be off by 5 percent; the precise type aims at millisecond
    // accuracy, which a 10 ms tick needs.
    TimerMovie.setTimerType(Qt::PreciseTimer);
    TimerMovie.setInterval(kTickMs);
    connect(&TimerMovie, &QTimer::timeout, this, &MoviePlayerWindow::TimerMovie_Timer);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::black);
    setPalette(pal);
    setAutoFillBackground(true);
}

MoviePlayerWindow::~MoviePlayerWindow() = default;

// Pack 5 wins over the skin setting, so corvane() and pack5() are never both true. The layout code
// relies on this to tell three cases apart: Corvane, pack 5 and the default look.
bool MoviePlayerWindow::corvane() const
{
    return programState().PackNumber != 5 && programState().CorvaneSkin == 1;
}

bool MoviePlayerWindow::pack5() const
{
    return programState().PackNumber == 5;
}

// Falls back to the default window's width when no background picture is set, so that controls
// placed from the right edge still land inside the window.
int MoviePlayerWindow::backgroundWidth() const
{
    const QPixmap bg = Module1::FormPicture(this);
    return bg.isNull() ? 370 : bg.width();
}

int MoviePlayerWindow::backgroundHeight() const
{
    const QPixmap bg = Module1::FormPicture(this);
    return bg.isNull() ? 448 : bg.height();
}

// Gives 0 while the controls do not exist, so it can be asked at any time.
int MoviePlayerWindow::labelHeight() const
{
    return TextBoxTranslate ? TextBoxTranslate->height() : 0;
}

// Takes the window back to its state without controls. The timer stops first and the engine goes
// before the widgets, so that neither a tick nor a new frame reaches a half-deleted set of
// controls. The media is released while the widgets still live, because the engine may report a
// state change during that call.
void MoviePlayerWindow::releaseControls()
{
    TimerMovie.stop();
    if (m_engine)
        m_engine->setUrl(QString());
    m_engine.reset();
    // Deleting a widget changes the list of children: delete from a copy, each only while it lives
    // (a widget may take others with it).
    QList<QPointer<QObject>> widgets;
    // Just widgets are collected. Other child objects are not controls and stay.
    for (QObject* child : children())
        if (child->isWidgetType())
            widgets << child;
    for (const QPointer<QObject>& w : widgets)
        delete w.data();
    MyAudioButtons.clear();
    MyButtons.clear();
    LabelF.clear();
    ImageTag.clear();
    // What is gone is null, so that a handler run later finds no controls rather than freed ones.
    MediaPlayer1 = nullptr;
    HScrollMovie = HScrollShuttle = nullptr;
    TextBoxTranslate = TextBoxTranslateCorvane = PictureSubTitle = nullptr;
    CmdEnglishCorvane = HideSubtitleCorvane = nullptr;
    CmdHide = cmdEnglish = CmdMin = nullptr;
    LabeMovieTitle = LabelTimer = pictureBandEffect = nullptr;
    ButtonRolePLay = nullptr;
    ImagePersonaj = nullptr;
    TextEnglish = TextFarsi = nullptr;
    TextStart = TextEnd = TextPos = TextDelay = nullptr;
    CmdStart = CmdEnd = CmdPrev = CmdNext = CmdSave = CmdPlay = CmdShiftTime = nullptr;
    CmdRolePlay = CmdMovieScriptDic = Command2 = nullptr;
    CheckReadonly = CheckMovieUpdate = nullptr;
    Label2 = nullptr;
    // A Stop whose report did not arrive must not excuse the first stop of the next opening.
    m_stopPressed = false;
}

// Creates and wires the controls anew, so it can run for each opening. Sizes and visibility set
// here are starting values that applyLook() and Form_Load() change later. The object names must
// stay as they are, because applyLook() finds most controls by name.
void MoviePlayerWindow::buildControls()
{
    releaseControls();
    // The engine is owned by m_engine although the window is passed as parent: deleting a QObject
    // takes it off its parent's list, so it is not deleted a second time.
    m_engine = createMediaEngine(this);
    // Connected before any media is set. A Stopped report that comes during loading does no harm,
    // since onPlayState() acts on it just when m_loaded is true.
    connect(m_engine.get(), &MediaEngine::playStateChanged, this, &MoviePlayerWindow::onPlayState);
    MediaPlayer1 = new VideoView(this);
    MediaPlayer1->setObjectName(QStringLiteral("MediaPlayer1"));
    MediaPlayer1->setEngine(m_engine.get());
    MediaPlayer1->setGeometry(8, 8, 347, 285);
    // Each new picture asks for a repaint. Qt merges requests that come before the next paint, so
    // a fast movie does not pile up paint events.
    connect(m_engine.get(), &MediaEngine::frameChanged, MediaPlayer1, qOverload<>(&QWidget::update));
    // Serves media whose picture size is unknown when Form_Load() ends. The first frame with a
    // known size clears the flag, so this zoom runs at most once per opening, and just for 720 x
    // 576 pictures.
    connect(m_engine.get(), &MediaEngine::frameChanged, this, [this] {
        if (!m_sizePending || !m_engine || m_engine->pictureSize().isEmpty())
            return;
        m_sizePending = false;
        if (m_engine->pictureSize() == QSize(720, 576))
            MyButtons_Click(1);
    });
    // A click switches between the small and the zoomed picture. In the Corvane look zoom() does
    // not set Zoomed but keeps its state in mediaPlayerTag, so there each click goes to
    // MyButtons_Click(1), which switches both ways.
    connect(MediaPlayer1, &VideoView::clicked, this, [this] {
        if (std::exchange(m_clickEndsDoubleClick, false))
            return; // the release that ends a double click is no click of its own
        if (Zoomed)
            Command1_Click();
        else
            MyButtons_Click(1);
    });
    connect(MediaPlayer1, &VideoView::focusChanged, MediaPlayer1, qOverload<>(&QWidget::update));
    // The flag is set whether or not a full screen ends here, because the release that follows a
    // double click comes in both cases.
    connect(MediaPlayer1, &VideoView::doubleClicked, this, [this] {
        m_clickEndsDoubleClick = true;
        if (fullScreen())
            Command1_Click();
    });

    // Buttons start hidden and are shown by the steps of the look. The index lets such a step tell
    // apart the members of an array, which share one object name.
    auto makeButton = [this](const QString& name, int index) {
        auto* b = new Button(this);
        b->setObjectName(name);
        b->setIndex(index);
        b->hide();
        return b;
    };
    for (int i = 0; i < 3; ++i) {
        Button* b = makeButton(QStringLiteral("MyAudioButtons"), i);
        // The Click signal does not say which mouse button was used, so the press is noted here.
        // MyAudioButtons_Click() acts just when LastMouseButton is 1; code that calls it without a
        // mouse has to see to that value first.
        connect(b, &Button::MouseDownEvent, this, [this](int button, int, float, float) { LastMouseButton = button; });
        connect(b, &Button::Click, this, [this, i] { MyAudioButtons_Click(i); });
        MyAudioButtons << b;
    }
    for (int i = 0; i < 5; ++i) {
        Button* b = makeButton(QStringLiteral("MyButtons"), i);
        connect(b, &Button::Click, this, [this, i] { MyButtons_Click(i); });
        MyButtons << b;
    }
    HScrollMovie = new NewHScrollBar(this);
    HScrollMovie->setObjectName(QStringLiteral("HScrollMovie"));
    HScrollShuttle = new NewHScrollBar(this);
    HScrollShuttle->setObjectName(QStringLiteral("HScrollShuttle"));
    // Grabbing the bar pauses the movie. This also opens the way for the Change handler below,
    // which seeks just while the engine is not playing. The bar counts whole seconds, as the
    // engine's position does.
    connect(HScrollMovie, &NewHScrollBar::MouseDown, this, [this](int, int, float, float) {
        m_engine->pause();
        m_engine->setCurrentPosition(HScrollMovie->Value());
        MediaPlayer1->update();
    });
    // While the movie plays the tick moves the bar, and a seek from here would then make the
    // playback jump back to a full second.
    connect(HScrollMovie, &PictureScrollBar::Change, this, [this] {
        if (m_engine->playState() != MediaEngine::Playing)
            m_engine->setCurrentPosition(HScrollMovie->Value());
    });
    // Letting go of the bar acts as a left click on the play button, so the movie goes on from the
    // new place, also when it was paused before the drag.
    connect(HScrollMovie, &NewHScrollBar::MouseUp, this, [this](int, int, float, float) {
        LastMouseButton = 1;
        MyAudioButtons_Click(0);
        MediaPlayer1->update();
    });
    connect(HScrollShuttle, &PictureScrollBar::Change, this, [this] { m_engine->setVolume(HScrollShuttle->Value()); });

    TextBoxTranslate = new QLabel(this);
    TextBoxTranslate->setObjectName(QStringLiteral("TextBoxTranslate"));
    TextBoxTranslate->setAlignment(Qt::AlignCenter);
    TextBoxTranslate->setWordWrap(true);
    TextBoxTranslate->setStyleSheet(QStringLiteral("color: white; background: black;"));
    TextBoxTranslate->setGeometry(0, 448, 370, kLabelHeight);
    TextBoxTranslate->installEventFilter(this);
    QFont arial(QStringLiteral("Arial"), 9);
    arial.setBold(true);
    TextBoxTranslate->setFont(arial);

    // The Corvane caption and its two buttons are children of this picture, so showing or hiding
    // the picture takes them along.
    PictureSubTitle = new QLabel(this);
    PictureSubTitle->setObjectName(QStringLiteral("PictureSubTitle"));
    PictureSubTitle->hide();
    TextBoxTranslateCorvane = new QLabel(PictureSubTitle);
    TextBoxTranslateCorvane->setObjectName(QStringLiteral("TextBoxTranslateCorvane"));
    TextBoxTranslateCorvane->setAlignment(Qt::AlignCenter);
    TextBoxTranslateCorvane->setWordWrap(true);
    TextBoxTranslateCorvane->setGeometry(15, 7, 395, 72);
    TextBoxTranslateCorvane->setFont(arial);
    CmdEnglishCorvane = new Button(PictureSubTitle);
    CmdEnglishCorvane->setObjectName(QStringLiteral("CmdEnglishCorvane"));
    CmdEnglishCorvane->setButtonStyle(1);
    connect(CmdEnglishCorvane, &Button::Click, this, &MoviePlayerWindow::CmdEnglishCorvane_Click);
    HideSubtitleCorvane = new Button(PictureSubTitle);
    HideSubtitleCorvane->setObjectName(QStringLiteral("HideSubtitleCorvane"));
    connect(HideSubtitleCorvane, &Button::Click, this, &MoviePlayerWindow::HideSubtitleCorvane_Click);

    // Without a focus policy of their own these buttons leave the keyboard focus where it is, so
    // an author can press Start or End and go on typing in the same box.
    auto pushButton = [this](const QString& name, const QString& caption) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(name);
        b->setFocusPolicy(Qt::NoFocus);
        return b;
    };
    // The captions of CmdHide and cmdEnglish are state as well as text: Cmdhide_Click() and
    // cmdEnglish_Click() compare them to decide which way to switch. Changing or translating a
    // caption changes what the next press does.
    CmdHide = pushButton(QStringLiteral("CmdHide"), QStringLiteral("Hide Subtitle"));
    CmdHide->setGeometry(0, 448 + kLabelHeight, 117, kButtonHeight);
    connect(CmdHide, &QPushButton::clicked, this, [this] {
        Cmdhide_Click();
        setFocus();
    });
    cmdEnglish = pushButton(QStringLiteral("cmdEnglish"), QStringLiteral("Farsi"));
    cmdEnglish->setGeometry(253, 448 + kLabelHeight, 117, kButtonHeight);
    connect(cmdEnglish, &QPushButton::clicked, this, &MoviePlayerWindow::cmdEnglish_Click);
    CmdMin = pushButton(QStringLiteral("CmdMin"), QStringLiteral("Minimize"));
    CmdMin->setGeometry(117, 448 + kLabelHeight, 117, kButtonHeight);
    CmdMin->hide();
    connect(CmdMin, &QPushButton::clicked, this, &MoviePlayerWindow::Command1_Click);

    LabeMovieTitle = new QLabel(this);
    LabeMovieTitle->setObjectName(QStringLiteral("LabeMovieTitle"));
    LabeMovieTitle->setStyleSheet(QStringLiteral("color: white;"));
    LabeMovieTitle->hide();
    LabelTimer = new QLabel(this);
    LabelTimer->setObjectName(QStringLiteral("LabelTimer"));
    LabelTimer->setStyleSheet(QStringLiteral("color: white;"));
    LabelTimer->hide();
    pictureBandEffect = new QLabel(this);
    pictureBandEffect->setObjectName(QStringLiteral("pictureBandEffect"));
    pictureBandEffect->hide();
    ButtonRolePLay = new Button(this);
    ButtonRolePLay->setObjectName(QStringLiteral("ButtonRolePLay"));
    ButtonRolePLay->setTag(QStringLiteral("Start Role Play"));
    ButtonRolePLay->hide();
    connect(ButtonRolePLay, &Button::Click, this, &MoviePlayerWindow::ButtonRolePLay_Click);
    buildRolePlayControls();

    // the subtitle editor of design mode
    TextEnglish = new QPlainTextEdit(this);
    TextEnglish->setObjectName(QStringLiteral("TextEnglish"));
    TextFarsi = new QPlainTextEdit(this);
    TextFarsi->setObjectName(QStringLiteral("TextFarsi"));
    TextFarsi->setLayoutDirection(Qt::RightToLeft);
    TextFarsi->setFont(QFont(QStringLiteral("Tahoma"), 10));
    auto lineEdit = [this](const QString& name, const QString& text = QString()) {
        auto* e = new QLineEdit(text, this);
        e->setObjectName(name);
        return e;
    };
    TextStart = lineEdit(QStringLiteral("TextStart"));
    TextEnd = lineEdit(QStringLiteral("TextEnd"));
    TextPos = lineEdit(QStringLiteral("TextPos"));
    // The tick adds this box to its line search, so the starting "0" means that the subtitles run
    // unshifted.
    TextDelay = lineEdit(QStringLiteral("TextDelay"), QStringLiteral("0"));
    CmdStart = pushButton(QStringLiteral("CmdStart"), QStringLiteral("Start"));
    CmdEnd = pushButton(QStringLiteral("CmdEnd"), QStringLiteral("End"));
    CmdPrev = pushButton(QStringLiteral("CmdPrev"), QStringLiteral("Prev"));
    CmdNext = pushButton(QStringLiteral("CmdNext"), QStringLiteral("Next"));
    CmdSave = pushButton(QStringLiteral("CmdSave"), QStringLiteral("Save"));
    CmdPlay = pushButton(QStringLiteral("CmdPlay"), QStringLiteral("Play"));
    CmdShiftTime = pushButton(QStringLiteral("CmdShiftTime"), QStringLiteral("Shift Time"));
    connect(CmdStart, &QPushButton::clicked, this, &MoviePlayerWindow::CmdStart_Click);
    connect(CmdEnd, &QPushButton::clicked, this, &MoviePlayerWindow::CmdEnd_Click);
    connect(CmdPrev, &QPushButton::clicked, this, &MoviePlayerWindow::CmdPrev_Click);
    connect(CmdNext, &QPushButton::clicked, this, &MoviePlayerWindow::CmdNext_Click);
    connect(CmdSave, &QPushButton::clicked, this, &MoviePlayerWindow::CmdSave_Click);
    connect(CmdPlay, &QPushButton::clicked, this, &MoviePlayerWindow::CmdPlay_Click);
    connect(CmdShiftTime, &QPushButton::clicked, this, &MoviePlayerWindow::CmdShiftTime_Click);
    CmdRolePlay = pushButton(QStringLiteral("CmdRolePlay"), QStringLiteral("Role Play"));
    connect(CmdRolePlay, &QPushButton::clicked, this, &MoviePlayerWindow::CmdRolePlay_Click);
    CmdMovieScriptDic = pushButton(QStringLiteral("CmdMovieScriptDic"), QStringLiteral("Movie Script Dictionary"));
    connect(CmdMovieScriptDic, &QPushButton::clicked, this, [this] { FormMovieScriptDic::showModal(this); });
    Command2 = pushButton(QStringLiteral("Command2"), QStringLiteral("Game"));
    connect(Command2, &QPushButton::clicked, this, &MoviePlayerWindow::Command2_Click);
    CheckReadonly = new QCheckBox(QStringLiteral("File is Readonly"), this);
    CheckReadonly->setObjectName(QStringLiteral("CheckReadonly"));
    // Ticked before the signal is connected. The other way round, building the window would run
    // CheckReadonly_Click() and change the subtitle file's read-only state.
    CheckReadonly->setChecked(true);
    CheckReadonly->setStyleSheet(QStringLiteral("color: white;"));
    connect(CheckReadonly, &QCheckBox::toggled, this, [this] { CheckReadonly_Click(); });
    CheckMovieUpdate = new QCheckBox(QStringLiteral("Update"), this);
    CheckMovieUpdate->setObjectName(QStringLiteral("CheckMovieUpdate"));
    CheckMovieUpdate->setChecked(true);
    CheckMovieUpdate->setStyleSheet(QStringLiteral("color: white;"));
    Label2 = new QLabel(QStringLiteral("File Is Readonly and cant be save"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setStyleSheet(QStringLiteral("color: white; background: red;"));
    Label2->hide();
    const char* fkeys[4] = {"F1 -100", "F2 +100", "F3 -100", "F4 +100"};
    for (const char* f : fkeys) {
        auto* l = new QLabel(QString::fromLatin1(f), this);
        l->setStyleSheet(QStringLiteral("color: white;"));
        l->hide();
        LabelF << l;
    }
    if (!m_newer) {
        // The older editor saves on every change of its boxes, writing the lines as they stand.
        for (QPlainTextEdit* e : {TextEnglish, TextFarsi})
            connect(e, &QPlainTextEdit::textChanged, this, [this] { saveFile(false, false); });
        for (QLineEdit* e : {TextStart, TextEnd})
            connect(e, &QLineEdit::textChanged, this, [this] { saveFile(false, false); });
    }
    placeEditor();
    // Reaches nested widgets too, but just those that exist by now: a control created later needs
    // its own call or its keys bypass the window. Installing the filter a second time on the
    // caption label does not make it run twice.
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);
}

// The editor stands to the right of the 370 pixel wide player. Its widest boxes end at 380 + 630 =
// 1010, inside the 1028 pixel wide design window.
void MoviePlayerWindow::placeEditor()
{
    const int x = 380;
    TextEnglish->setGeometry(x, 10, 630, 70);
    TextFarsi->setGeometry(x, 90, 630, 70);
    TextStart->setGeometry(x, 170, 100, 24);
    TextEnd->setGeometry(x + 110, 170, 100, 24);
    TextPos->setGeometry(x + 220, 170, 100, 24);
    TextDelay->setGeometry(x + 330, 170, 80, 24);
    int bx = x;
    // CmdRolePlay and CmdMovieScriptDic share this place. Form_Load() shows the first in the older
    // player and the second in the newer one, so they do not cover each other.
    CmdRolePlay->setGeometry(x + 320, 240, 100, 24);
    CmdMovieScriptDic->setGeometry(x + 320, 240, 170, 24);
    Command2->setGeometry(x + 500, 240, 84, 24);
    // Seven buttons of 84 pixels, 90 apart: the first starts at 380, the last at 380 + 6 * 90 =
    // 920 and ends at 1004.
    for (QPushButton* b : {CmdStart, CmdEnd, CmdPrev, CmdNext, CmdSave, CmdPlay, CmdShiftTime}) {
        b->setGeometry(bx, 204, 84, 26);
        bx += 90;
    }
    CheckReadonly->setGeometry(x, 240, 200, 24);
    CheckMovieUpdate->setGeometry(x + 210, 240, 100, 24);
    Label2->setGeometry(x, 270, 260, 24);
    for (int i = 0; i < LabelF.size(); ++i)
        LabelF[i]->setGeometry(x + 80 * i, 300, 76, 20);
}

// Carries out the look's steps in their order. Later steps build on earlier ones, since a step
// changes just what it names and leaves the rest of the control as it was.
void MoviePlayerWindow::applyLook()
{
    const ProgramState& s = programState();
    const Skins::PlayerLook look = Skins::playerLook(objectName(), Skins::playerLookName(s.PackNumber, s.CorvaneSkin));
    // The background comes before the steps, because widths and places counted from the right edge
    // are measured on this picture.
    Module1::SetFormPicture(this, bitmap(look.background));
    QPalette pal = palette(); // the picture is painted at the top left, the rest stays black
    pal.setColor(QPalette::Window, Qt::black);
    setPalette(pal);
    // The members of a button array share one object name, so findChild() would give just one of
    // them; the index picks the right one. An index outside the array gives null.
    auto widgetOf = [this](const QString& control, int index) -> QWidget* {
        if (control == u"MyAudioButtons")
            return MyAudioButtons.value(index);
        if (control == u"MyButtons")
            return MyButtons.value(index);
        return findChild<QWidget*>(control);
    };
    for (const Skins::PlayerLookStep& st : look.steps) {
        if (st.newerOnly && !m_newer)
            continue;
        switch (st.kind) {
        case Skins::PlayerLookStep::ShowArrays:
            // The array members 0 to 3 are shown in each look; number 4, the mute button, is shown
            // in the Corvane look alone.
            for (Button* b : MyAudioButtons + MyButtons)
                b->setVisible(b->Index() < 4 || corvane());
            continue;
        case Skins::PlayerLookStep::CheckMovieSize: CheckProgramandChangeMovieSize(); continue;
        case Skins::PlayerLookStep::EmptyCaptions:
            cmdEnglish->setText(QString());
            CmdHide->setText(QString());
            continue;
        case Skins::PlayerLookStep::DesignModePlayerAtOrigin:
            if (s.DesignMode)
                MediaPlayer1->move(0, 0);
            continue;
        case Skins::PlayerLookStep::MoveArrays:
            // Moves the first three members of the named array relative to where they stand: a
            // button at (100, 50) with an offset of (5, 0) goes to (105, 50). The step therefore
            // has to come after the one that places them.
            for (int i = 0; i < 3; ++i) {
                QWidget* w = widgetOf(st.control, i);
                w->move(w->pos() + st.at);
            }
            continue;
        case Skins::PlayerLookStep::Control: break;
        }
        // A step whose control does not exist in this window is passed over.
        QWidget* w = widgetOf(st.control, st.index);
        if (!w)
            continue;
        if (auto* b = qobject_cast<Button*>(w)) {
            // An empty picture name, a zero style or an empty tag means that the step says nothing
            // about it, so what an earlier step set stays.
            if (!st.up.isEmpty())
                b->setPicture(bitmap(st.up));
            if (!st.down.isEmpty())
                b->setPictureDown(bitmap(st.down));
            if (!st.move.isEmpty())
                b->setPictureMove(bitmap(st.move));
            if (!st.disable.isEmpty())
                b->setPictureDisable(bitmap(st.disable));
            if (st.buttonStyle)
                b->setButtonStyle(st.buttonStyle);
            if (!st.tag.isEmpty())
                b->setTag(st.tag);
        } else if (auto* bar = qobject_cast<NewHScrollBar*>(w)) {
            if (!st.up.isEmpty())
                bar->setPicture(bitmap(st.up));
            if (!st.thumb.isEmpty())
                bar->setThumbPic(bitmap(st.thumb));
            bar->show();
        } else if (auto* pb = qobject_cast<QPushButton*>(w); pb && !st.up.isEmpty()) {
            // the picture is the whole button, not a small icon on a plain one
            const QPixmap up = bitmap(st.up);
            pb->setIcon(QIcon(up));
            if (!up.isNull()) {
                pb->setIconSize(up.size());
                pb->resize(up.size());
                pb->setFlat(true);
            }
        }
        // kFromRight as a width stands for the width of the background, and a height of 0 or less
        // keeps the present height: on a background 1024 wide, (kFromRight, 0) makes the control
        // 1024 wide and leaves its height.
        if (st.size.isValid() || st.size.width() == Skins::kFromRight) {
            const int width = st.size.width() == Skins::kFromRight ? backgroundWidth() : st.size.width();
            w->resize(width, st.size.height() > 0 ? st.size.height() : w->height());
        }
        // Comes after the sizing, since a place from the right edge needs the final width: on a
        // 370 wide background a control of 117 starts at 370 - 117 = 253.
        if (st.place) {
            const int left = st.at.x() == Skins::kFromRight ? backgroundWidth() - w->width() : st.at.x();
            w->move(left, st.at.y());
        } else if (st.at.x() == Skins::kTopOnly) {
            w->move(w->x(), st.at.y());
        }
        // A string number, when there is one, wins over the tip written in the step; without
        // either, the present tip stays.
        const QString tip = st.toolTipString ? resString(st.toolTipString) : st.toolTip;
        if (!tip.isEmpty())
            w->setToolTip(tip);
        if (!st.fontName.isEmpty())
            w->setFont(QFont(st.fontName, st.fontSize));
        // Has to follow the new font above, which starts out without bold.
        if (st.bold) {
            QFont f = w->font();
            f.setBold(true);
            w->setFont(f);
        }
        // The mark stays on the control after this step. Later steps fit the label again because
        // of it, and the tick reads it to resize LabelTimer as the time text changes.
        if (st.sizedToText)
            w->setProperty("sizedToText", true);
        if (auto* label = qobject_cast<QLabel*>(w); label && w->property("sizedToText").toBool())
            label->adjustSize();
        // A step may also leave the visibility alone: just Show and Hide change it. With
        // olderOnlyUnlessEdition26 set, Show does nothing in edition 26.
        if (st.visibility == Skins::PlayerLookStep::Show
            && !(st.olderOnlyUnlessEdition26 && s.EditionNumber == 26))
            w->show();
        if (st.visibility == Skins::PlayerLookStep::Hide)
            w->hide();
    }
    if (!corvane() && !pack5()) {
        pictureBandEffect->resize(60, 24);
        pictureBandEffect->show();
    }
}

// Gives the picture its large place in some editions: 10, 24 and 26 for both players, and 29, 30
// and 31 for the older one alone. In other editions the present geometry stays.
void MoviePlayerWindow::CheckProgramandChangeMovieSize()
{
    if (!built())
        return;
    const int32_t e = programState().EditionNumber;
    const bool older = !m_newer;
    const bool acts = older ? (e == 10 || e == 24 || e == 26 || e == 29 || e == 30 || e == 31)
                            : (e == 10 || e == 24 || e == 26);
    if (acts)
        MediaPlayer1->setGeometry(162, 71, 699, 491);
}

// Loads one picture of the band animation, for example "3" gives
// "MainForm_Tools_MediaPlayer_band3". The picture goes to the label and is also kept for
// paintEvent(), which draws it on the window itself.
void MoviePlayerWindow::BandEffect(const QString& frame)
{
    if (!built())
        return;
    QString n = frame;
    n.remove(u' ');
    m_bandPicture = bitmap(QStringLiteral("MainForm_Tools_MediaPlayer_band") + n);
    pictureBandEffect->setPixmap(m_bandPicture);
    lastBandFrame = n;
    if (!FullView) {
        ++bandFramesShown;
        // A missing picture has width and height 0; the lower bound of 1 keeps the rectangle from
        // being empty. Its corner (288, 340) must match the one in paintEvent().
        update(QRect(288, 340, std::max(1, m_bandPicture.width()), std::max(1, m_bandPicture.height())));
    }
}

// The background goes first and the band over it. Child controls are painted by Qt afterwards and
// so lie on top of both.
void MoviePlayerWindow::paintEvent(QPaintEvent* e)
{
    QDialog::paintEvent(e);
    QPainter p(this);
    const QPixmap bg = Module1::FormPicture(this);
    if (!bg.isNull())
        p.drawPixmap(0, 0, bg);
    if (!FullView && !m_bandPicture.isNull() && !corvane() && !pack5())
        p.drawPixmap(288, 340, m_bandPicture);
}

// --- load ---------------------------------------------------------------------------------------------

void MoviePlayerWindow::readSubtitles()
{
    // Reads the lines with the reader of this player's kind and then applies what the file says
    // about title and language buttons. On failure it leaves NoSubtitles set, which turns the
    // previous and next buttons into 5 second jumps.
    ProgramState& s = programState();
    const SubtitleReadResult r = ReadSubtitles(m_newer ? SubtitleReader::Newer : SubtitleReader::Older);
    SubtitleLines = r.content.lines;
    MovieTitleWords = r.content.titleWords; // each read starts the pairs afresh
    plainSubtitleFile = r.plainFile;
    if (r.content.titleSet)
        LabeMovieTitle->setText(r.content.title);
    if (r.content.hideEnglishButton)
        cmdEnglish->hide();
    // Hiding comes before showing, so a file that asks for both ends up with the button shown.
    if (r.content.hideEnglishCorvaneButton)
        CmdEnglishCorvane->hide();
    if (r.content.showEnglishCorvaneButton)
        CmdEnglishCorvane->show();
    // Damage is told to everybody, a plain absence just to the author in design mode; a learner
    // gets a movie without subtitle buttons and no message.
    if (!r.found) {
        if (!r.damage.isEmpty())
            Services::hooks().plainMessageBox(r.damage);
        else if (s.DesignMode)
            Services::hooks().plainMessageBox(QStringLiteral(" Tilte text not Found"));
        CmdHide->hide();
        cmdEnglish->hide();
        LabeMovieTitle->clear();
        NoSubtitles = true;
        return;
    }
    if (SubtitleLines.size() - 1 >= 2) {
        fillBoxes(1);
        QLabel* label = corvane() ? TextBoxTranslateCorvane : TextBoxTranslate;
        label->setText(CheckEnglish == 1 ? kehehToKaf(SubtitleLines[1].Farsi) : SubtitleLines[1].English);
        SubtitlesLoaded = true;
    }
}

// Puts one record into the edit boxes. The caller has to pass an index that exists, as no range is
// checked here.
void MoviePlayerWindow::fillBoxes(int line)
{
    const SubtitleLineRecord& l = SubtitleLines[line];
    // The boxes change one after the other. Without the blockers the older editor would save after
    // each of them; instead it saves once at the end, and during loading saveFile() returns at
    // once because m_loaded is still false.
    const QSignalBlocker b1(TextEnglish), b2(TextFarsi), b3(TextStart), b4(TextEnd);
    TextEnglish->setPlainText(l.English);
    TextFarsi->setPlainText(l.Farsi);
    TextStart->setText(QString::number(l.StartMs));
    TextEnd->setText(QString::number(l.EndMs));
    if (!m_newer) // the older editor saves whenever its boxes change
        saveFile(false, false);
}

// Prepares one opening and gives false when the media does not open, after telling the user and
// removing the controls. The order counts: controls before look, subtitles and media before the
// final size, and m_loaded last, so that reports, saves and activations during loading have no
// effect.
bool MoviePlayerWindow::Form_Load()
{
    ProgramState& s = programState();
    buildControls();
    m_loaded = false;
    // A fresh opening shows "Start Role Play": a role play left running at the last close is over.
    MovieRolePlayOn = false;
    SegmentPlaying = false;
    roleMute = false;
    failedWriteReported = false;
    cmdHideTag.clear();
    mediaPlayerTag.clear();
    CheckEnglish = 0;
    resize(370, 448);
    applyLook();
    // In the Corvane look this tag plays the part that CmdHide's caption has in the others: it
    // names what the next press does.
    if (corvane())
        cmdHideTag = QStringLiteral("Hide Subtitle");
    if (s.EditionNumber == 22 && m_newer) {
        TextFarsi->hide();
        TextEnglish->move(200, 450);
        TextEnglish->setLayoutDirection(Qt::RightToLeft);
        QFont tahoma = TextEnglish->font();
        tahoma.setFamily(QStringLiteral("tahoma"));
        TextEnglish->setFont(tahoma);
        // The document's default option holds for text set later too, so the lines the tick puts
        // in stay right-aligned.
        QTextOption right = TextEnglish->document()->defaultTextOption();
        right.setAlignment(Qt::AlignRight);
        TextEnglish->document()->setDefaultTextOption(right);
    }
    for (QLabel* l : LabelF)
        l->setVisible(s.DesignMode && m_newer);
    if (s.EditionNumber == 24)
        LabeMovieTitle->hide();
    // Outside design mode the editor is just hidden. The tick goes on filling its boxes, and
    // GetCaption() takes the Farsi text from TextFarsi, so the boxes are needed in each opening.
    const bool design = s.DesignMode;
    for (QWidget* w : std::initializer_list<QWidget*>{TextEnglish, TextFarsi, TextPos, TextDelay, TextStart, TextEnd,
                                                       CmdStart, CmdEnd, CmdPrev, CmdNext, CmdSave})
        w->setVisible(design);
    Label2->hide();
    ButtonRolePLay->setVisible(m_newer && s.MovieRolePlayVisible);
    for (QWidget* w : std::initializer_list<QWidget*>{CheckMovieUpdate, CheckReadonly, CmdShiftTime, CmdMovieScriptDic,
                                                       Command2})
        w->setVisible(design && m_newer);
    CmdPlay->setVisible(design);
    CmdRolePlay->setVisible(design && !m_newer);
    // False just while saveFile() is writing. Tick and closing are refused during that time, so an
    // opening must start with true.
    NotSaving = true;
    // Just content version 2 has subtitles to read here. The older player reads them at each
    // opening; the newer one skips this while SubtitlesLoaded is set, and closeEvent() clears that
    // so the next movie gets its own lines.
    if (s.ContentVersion == 2 && (!SubtitlesLoaded || !m_newer)) {
        CurrentLine = 1;
        NoSubtitles = false;
        readSubtitles();
    }
    m_engine->setUrl(s.MovieFile);
    HScrollMovie->setMin(1);
    // The wait lets window events run, for up to 10 seconds by default, so handlers may be called
    // before the opening is complete. m_loaded is still false then.
    if (!waitForMediaOpen(*m_engine)) {
        // The cursor is restored before the message, so that a waiting cursor does not stand over
        // the box. Qt ignores the call when no override is set.
        QApplication::restoreOverrideCursor();
        Services::hooks().plainMessageBox(cannotPlayMessage(*m_engine, s.MovieFile));
        SubtitlesLoaded = false;
        releaseControls();
        return false;
    }
    // Whole seconds, but at least the bar's minimum of 1: a duration of 90.6 s gives 91, and 0.3 s
    // gives 1 rather than 0.
    HScrollMovie->setMax(std::max(1, int(std::lround(m_engine->duration()))));
    QApplication::restoreOverrideCursor();
    if (const QString cut = cutShortMovieMessage(s.MovieFile); !cut.isEmpty())
        Services::hooks().plainMessageBox(cut);
    if (!corvane() && CmdHide->text() != u"Show Subtitle")
        CmdHide->setText(QStringLiteral("Hide Subtitle"));
    HScrollShuttle->setMin(1);
    HScrollShuttle->setMax(100);
    HScrollShuttle->setValue(3000); // the bar holds it at 100
    // Given to the engine directly, so the start volume does not depend on whether the bar
    // reported a change.
    m_engine->setVolume(HScrollShuttle->Value());
    // Shows play as the pressed button, since Form_Activate() starts the movie.
    MyAudioButtons[0]->setValue(1);
    if (s.ContentVersion != 2) {
        Module1::FitFormToPicture(this, true);
    } else if (!design) {
        Module1::FitFormToPicture(this, true);
        // The window grows by caption strip and button row and moves up by half of that, which
        // keeps its middle in place: 56 + 24 = 80 more pixels move it 40 up.
        const int grow = labelHeight() + CmdHide->height();
        setGeometry(x(), y() - grow / 2, width(), height() + grow);
        // The subtitle has just been marked as shown, so this press hides it: a movie opens
        // without its subtitle. In the default look 448 + 80 = 528 becomes 528 - 56 = 472, and
        // without subtitles the button row goes as well, leaving 448.
        Cmdhide_Click();
        if (NoSubtitles)
            resize(width(), height() - CmdHide->height());
    } else {
        resize(1028, 572);
        Module1::CenterForm(this);
    }
    // A movie of 720 x 576 pictures opens zoomed. The media back end may learn the size only with the
    // first picture: then the zoom waits for it.
    m_sizePending = m_engine->pictureSize().isEmpty();
    if (m_engine->pictureSize() == QSize(720, 576))
        MyButtons_Click(1);
    if (corvane() && !s.SmallScreenMode) {
        setGeometry(0, 0, 1024, 768);
        TextBoxTranslateCorvane->setGeometry(15, 7, 395, 72);
        Module1::FitFormToPicture(this, true);
    }
    if (m_newer && s.HideTranslation)
        CmdEnglishCorvane->hide();
    // Comes after the zoom and the full-size layout, so that in design mode the picture ends up
    // small in the corner. Both sizes are 4:3.
    if (corvane() && design)
        MediaPlayer1->setGeometry(0, 0, m_newer ? 520 : 320, m_newer ? 390 : 240);
    // From here on stop reports, saves, window activation and spoken words take effect.
    m_loaded = true;
    return true;
}

// Expects a successful Form_Load(). The first tick is run by hand, so that the caption is brought
// up to date without waiting for the timer.
void MoviePlayerWindow::Form_Activate()
{
    if (!m_engine)
        return;
    m_engine->play();
    TimerMovie.start();
    TimerMovie_Timer();
    offerSpokenWords();
}

void MoviePlayerWindow::offerSpokenWords()
{
    const ProgramState& s = programState();
    if (!s.VoiceCommandAvailable || !s.VoiceCommandOn)
        return;
    // Both players register under one id: the one activated last is the one the words press.
    VoiceCommands::installTarget(21, this, {[this](const VoiceCommands::Action& a) { voiceAction(a); }, {}});
    // The number 21 has to be the same here and in installTarget() above, since it ties the words
    // to the window that answers them.
    Services::hooks().setVoiceCommand(
        QStringLiteral("Play/Pause/Stop/Previous Subtitle/Next Subtitle/Mute Active/Mute Deactive/Zoom in/Zoom Out/"
                       "Video Script/Farsi/English/Close Video Script/Close/Exit/Close Windows/Close Page/"),
        21, true);
}

void MoviePlayerWindow::voiceAction(const VoiceCommands::Action& a)
{
    using VoiceCommands::Act;
    // The window object outlives its openings: a closed player takes no words.
    if (!built() || !m_loaded || !isVisible())
        return;
    // Spoken words go through the same handlers as the mouse, after setting the button state that
    // those handlers read.
    switch (a.act) {
    // The press is raised on button 0 whichever button is meant, since its handler records just
    // the mouse button and not the index.
    case Act::LeftPressClick:
        // The transport acts only after a left press, as a mouse click gives it.
        emit MyAudioButtons[0]->MouseDownEvent(1, 0, 0, 0);
        MyAudioButtons_Click(a.index);
        break;
    case Act::Click:
        MyButtons_Click(a.index);
        break;
    // The down state is set before the click handler runs, because mute and language are read from
    // the button there. cmdEnglish has no such state and merely switches over, so it is pressed
    // just when the language really differs: asking for Farsi while CheckEnglish is 1 does
    // nothing.
    case Act::DownClick:
        if (a.control == u"MyButtons") {
            MyButtons[a.index]->setisbuttondown(a.down);
            MyButtons_Click(a.index);
            MyButtons[a.index]->Refresh();
        } else if (corvane()) {
            CmdEnglishCorvane->setisbuttondown(a.down);
            CmdEnglishCorvane_Click();
            CmdEnglishCorvane->Refresh();
        } else if (cmdEnglish->isVisible() && CheckEnglish != (a.down ? 1 : 0)) {
            // Outside the Corvane look the language button shown is cmdEnglish: pressing it keeps
            // its caption in step with the language.
            cmdEnglish_Click();
        }
        break;
    // Cmdhide_Click() switches to and fro. The caption test keeps a second request to close the
    // script from opening it again.
    case Act::Call:
        if (a.control == u"Cmdhide_Click")
            Cmdhide_Click();
        else if (corvane())
            HideSubtitleCorvane_Click();
        else if (CmdHide->text() == u"Hide Subtitle")
            Cmdhide_Click(); // closes the subtitle with the window's own button, which shrinks the window
        break;
    default:
        break;
    }
}

// Play is started before exec(), because exec() returns just when the dialog is closed. When
// loading fails nothing is shown.
void MoviePlayerWindow::showModal()
{
    if (!Form_Load())
        return;
    show();
    Form_Activate();
    exec();
}

void MoviePlayerWindow::changeEvent(QEvent* e)
{
    QDialog::changeEvent(e);
    // Activation during loading is passed over. m_loaded also means that the engine exists, as
    // Form_Load() sets it last and closeEvent() clears it.
    if (e->type() == QEvent::ActivationChange && isActiveWindow() && m_loaded && isVisible()) {
        // Coming back from another window plays the movie again and offers its words again.
        m_engine->play();
        // Playback resumes also when the user had paused. The timer needs no start here:
        // onPlayState() starts it when the engine reports Playing.
        TimerMovie_Timer();
        offerSpokenWords();
    }
}

// Refuses to close while a subtitle file is being written. Otherwise the full screen ends first,
// while its controls are still in use, and the media is released before the window counts as
// unloaded. The engine and the remaining controls stay until the next opening rebuilds them.
void MoviePlayerWindow::closeEvent(QCloseEvent* e)
{
    if (!NotSaving) {
        e->ignore();
        return;
    }
    TimerMovie.stop();
    if (fullScreen())
        Command1_Click(); // the full screen ends with the window
    if (m_engine)
        m_engine->setUrl(QString());
    // Makes the newer player read the subtitles again at its next opening, which may be for
    // another movie.
    if (m_newer)
        SubtitlesLoaded = false;
    m_loaded = false;
    Module1::ReleaseFormPictures(this);
    // The created members of the button arrays go with the pictures; the next opening builds them.
    MyAudioButtons.clear();
    MyButtons.clear();
    QDialog::closeEvent(e);
}

// --- the tick -------------------------------------------------------------------------------------------

void MoviePlayerWindow::TimerMovie_Timer()
{
    ProgramState& s = programState();
    // Ticks can arrive while a save is under way; they must not change the boxes and lines being
    // written.
    if (!m_engine || !NotSaving)
        return;
    // With Update unticked the author's typing is left alone. The whole tick is skipped then,
    // including the check for the end of a played segment.
    if (m_newer && s.DesignMode && !CheckMovieUpdate->isChecked())
        return;
    const double seconds = m_engine->currentPosition();
    // The engine counts seconds, the subtitles milliseconds: 12.3456 s becomes 12346.
    const int32_t posMs = int32_t(std::lround(seconds * 1000.0));
    // Ends a segment such as the one CmdPlay_Click() starts. The position must be past the end,
    // and 0 means that no end is set. Clearing it lets the movie be played on afterwards without
    // being paused again at once.
    if (m_newer && s.PlayLastPosition > 0 && posMs > s.PlayLastPosition) {
        m_engine->pause();
        s.PlayLastPosition = 0;
        roleMute = false;
        applyMute();
        SegmentPlaying = false;
    }
    const double duration = m_engine->duration();
    // A role play ends in the last started second rather than at the exact end: with a duration of
    // 90.6 s it stops from 90.0 s on. The tests for values above 0 keep an unknown duration from
    // ending it at the start.
    if (m_newer && MovieRolePlayOn && seconds > 0 && duration > 0 && seconds >= std::floor(duration))
        RolePlayStop();
    const int state = m_engine->playState();
    // Boxes, bar and caption follow the position just while the movie runs, so text typed during a
    // pause is not overwritten.
    if (state == MediaEngine::Playing || state == MediaEngine::ScanForward) {
        TextPos->setText(QString::number(posMs));
        {
            // The bar is moved to follow the movie. Its Change handler would take this for a seek
            // while the engine scans forward, since that state is not Playing.
            const QSignalBlocker block(HScrollMovie);
            HScrollMovie->setValue(int(std::lround(seconds)));
        }
        if (corvane()) {
            LabelTimer->setText(Module1::FormatTimeMs(posMs));
            if (LabelTimer->property("sizedToText").toBool())
                LabelTimer->adjustSize();
        }
        if (s.ContentVersion == 2) {
            // The delay typed by the author is passed to the search, so a shift can be tried out
            // before CmdShiftTime_Click() writes it into the lines.
            const int32_t delay = leadingNumber(TextDelay->text());
            LineCursor = findSubtitleLine(SubtitleLines, posMs, delay);
            bool roleHandled = false;
            // A cursor past the last record means that no line belongs to this moment; the caption
            // is emptied in that case.
            if (LineCursor < SubtitleLines.size()) {
                // A role line is offered once: LastRoleLine keeps the line noted last from being
                // taken again at the following ticks, and a running segment is not interrupted.
                if (m_newer && MovieRolePlayOn && !SegmentPlaying && LastRoleLine != LineCursor && isRoleLine(LineCursor)) {
                    const int line = LineCursor;
                    RolePlayStep(line);
                    roleHandled = true;
                    // Ticks ran meanwhile (the speech window is modal): this tick goes on with its line.
                    LineCursor = line;
                    // The window may have been closed during the modal step, and then the rest of
                    // the tick must not touch it.
                    if (!m_engine || !m_loaded)
                        return;
                }
                // Taken after the role play step, not before it, since events that ran meanwhile
                // may have replaced the list.
                const SubtitleLineRecord& l = SubtitleLines[LineCursor];
                {
                    // Blocked so that the older editor does not save because of the tick's own
                    // changes. The two text boxes are set just when the text differs, because
                    // setPlainText() throws away cursor, selection and undo history.
                    const QSignalBlocker b1(TextEnglish), b2(TextFarsi), b3(TextStart), b4(TextEnd);
                    if (TextEnglish->toPlainText() != l.English)
                        TextEnglish->setPlainText(l.English);
                    if (TextFarsi->toPlainText() != l.Farsi)
                        TextFarsi->setPlainText(l.Farsi);
                    TextStart->setText(QString::number(l.StartMs));
                    TextEnd->setText(QString::number(l.EndMs));
                }
                // Has to follow the box updates above, as GetCaption() reads the Farsi text from
                // its box.
                const QString caption = GetCaption(LineCursor);
                if (corvane()) {
                    if (TextBoxTranslateCorvane->text().trimmed() != caption.trimmed())
                        TextBoxTranslateCorvane->setText(caption);
                } else if (TextBoxTranslate->text() != caption) {
                    TextBoxTranslate->setText(caption);
                }
                // The blockers above kept the change signals away, so the older editor's save is
                // made up for here, once per new line and not once per tick.
                if (!m_newer && CurrentLine != LineCursor) {
                    CurrentLine = LineCursor;
                    saveFile(false, false); // the boxes changed
                }
                // Stays on the last line shown when the movie runs through a gap, so that stepping
                // and saving still have a line to start from.
                CurrentLine = LineCursor;
            } else {
                (corvane() ? TextBoxTranslateCorvane : TextBoxTranslate)->clear();
            }
            // The role play's silence lasts just for its line. Once the cursor has moved on the
            // sound comes back, except in the tick that has just handled a role line.
            if (m_newer && !roleHandled && LastRoleLine != LineCursor && roleMute) {
                roleMute = false;
                applyMute();
            }
        }
    }
    // From here LineCursor counts the band's pictures and is no subtitle line any more; the next
    // playing tick sets it afresh for content version 2. Code outside the tick should read
    // CurrentLine.
    LineCursor = stepBand(LineCursor, BandUp);
    if (!pack5() && !corvane())
        BandEffect(QString::number(LineCursor));
    MediaPlayer1->update();
}

// Gives the caption text for a line, and an empty one for a number outside 1 to the last line.
// English comes straight from the record. Farsi comes from the TextFarsi box, so a caller has to
// fill that box with the same line first, as the tick and step() do.
QString MoviePlayerWindow::GetCaption(int line)
{
    if (!built())
        return QString();
    if (line < 1 || line >= SubtitleLines.size())
        return QString();
    if (CheckEnglish != 1)
        return SubtitleLines[line].English;
    const QString farsi = kehehToKaf(TextFarsi->toPlainText());
    QLabel* label = corvane() ? TextBoxTranslateCorvane : TextBoxTranslate;
    // Widths are measured in the label's present font, so setCheckEnglish() has to change the font
    // before the text is wrapped.
    const QFontMetrics metrics(label->font());
    const Module3::TextMeasure measure = [&metrics](const QString& t) { return metrics.horizontalAdvance(t); };
    QString text;
    // Without glyph tables, or with WindowsEncoding on, the text is just wrapped and Qt draws the
    // letters. Otherwise it is turned into shaped glyph text for the special font.
    // setCheckEnglish() picks font and direction by the same test, and the two must agree or the
    // letters come out wrong.
    if (Lock::GetOptionFlag(QStringLiteral("WindowsEncoding")) || Module3::FarsiGlyphTables().isEmpty())
        text = Module3::WrapTextToWidth(measure, farsi, kMeasureWidth);
    else
        text = Module3::ShapeFarsiLines(Module3::LayoutFarsiText(measure, farsi, kMeasureWidth, QStringLiteral("Flash"), true),
                                        QStringLiteral("Flash"), true);
    // The pair goes first. Replacing the single character first would turn one line end into two.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    return text;
}

// Switches between English (0) and Farsi (1) by changing font and text direction. The caption's
// words are not set here; the tick brings them in the new language while the movie runs.
void MoviePlayerWindow::setCheckEnglish(int value)
{
    if (!built())
        return;
    if (value == CheckEnglish)
        return;
    CheckEnglish = value;
    // the font switch
    const ProgramState& s = programState();
    const bool windowsEncoding = Lock::GetOptionFlag(QStringLiteral("WindowsEncoding"));
    const bool shaper = !windowsEncoding && !Module3::FarsiGlyphTables().isEmpty();
    QLabel* label = corvane() ? TextBoxTranslateCorvane : TextBoxTranslate;
    if (corvane())
        TextBoxTranslate->setLayoutDirection(Qt::LeftToRight);
    QFont f;
    if (value == 0) {
        f = QFont(QStringLiteral("Arial"), 9);
        label->setLayoutDirection(Qt::LeftToRight);
        if (corvane())
            TextBoxTranslate->setFont(f);
    } else if (windowsEncoding || !shaper) {
        // Plain Farsi text is shaped by Qt and so needs right-to-left layout. The families are
        // tried in order, so a system without Tahoma uses the next one it has.
        f = QFont(QStringLiteral("Tahoma"), 10);
        f.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("Nazli"), QStringLiteral("DejaVu Sans")});
        label->setLayoutDirection(Qt::RightToLeft);
    } else {
        // the program's Persian display font draws the pre-shaped glyph text left to right
        f = QFont(QStringLiteral("Quend"), corvane() ? 9 : label->font().pointSize());
        label->setLayoutDirection(Qt::LeftToRight);
    }
    f.setBold(true);
    label->setFont(f);
    QFont other = (corvane() ? TextBoxTranslate : TextBoxTranslateCorvane)->font();
    other.setBold(true);
    (corvane() ? TextBoxTranslate : TextBoxTranslateCorvane)->setFont(other);
    // In editions 7 and 2 the button offers French as the way back; cmdEnglish_Click() accepts
    // that caption in the same way as "English".
    if (value == 1 && !corvane() && (s.EditionNumber == 7 || s.EditionNumber == 2))
        cmdEnglish->setText(QStringLiteral("French"));
}

// --- buttons --------------------------------------------------------------------------------------------

void MoviePlayerWindow::onPlayState(int state)
{
    // Read and cleared in one go, so that one press of Stop excuses just one report.
    const bool stopPressed = std::exchange(m_stopPressed, false);
    if (state == MediaEngine::Playing) {
        TimerMovie.start();
    } else if (state == MediaEngine::Stopped && m_loaded) {
        // The movie ran to its end: that ends a role play. The learner's Stop and the role play's
        // own restart are no end.
        if (m_newer && MovieRolePlayOn && !m_restartingMovie && !stopPressed)
            RolePlayStop();
        // Brings buttons, bar and position into the stopped state by running the stop button's own
        // handler as a left click. The engine is already stopped then, so the handler leaves
        // m_stopPressed false and does not wait for a report that will not come.
        TimerMovie.stop();
        LastMouseButton = 1;
        MyAudioButtons_Click(2);
        // A movie that ends on the full screen comes back into its window.
        if (fullScreen()) {
            leaveFullScreen();
            FullView = false;
        }
    }
}

void MoviePlayerWindow::MyAudioButtons_Click(int index)
{
    // After a close the button lists are empty although the window object lives on, so a late call
    // ends here.
    if (!m_engine || MyAudioButtons.size() < 3)
        return;
    // Any other mouse button leaves playback as it is and merely repaints the picture.
    if (LastMouseButton == 1) {
        // The three buttons work as one group: all are released, and then the one that fits the
        // resulting state is pressed, which need not be the one clicked.
        for (Button* b : MyAudioButtons)
            b->setValue(0);
        switch (index) {
        case 0:
            // Play after a stop starts at the beginning; after a pause it goes on where it was.
            if (m_engine->playState() == MediaEngine::Stopped)
                m_engine->setCurrentPosition(0);
            m_engine->play();
            TimerMovie.start();
            MyAudioButtons[0]->setValue(1);
            break;
        case 1:
            // Pause switches to and fro: a playing movie pauses, a paused one plays on. On a
            // stopped movie it does nothing but show stop as pressed again.
            if (m_engine->playState() == MediaEngine::Stopped) {
                MyAudioButtons[2]->setValue(1);
            } else if (m_engine->playState() == MediaEngine::Playing) {
                m_engine->pause();
                TimerMovie.stop();
                MyAudioButtons[1]->setValue(1);
            } else {
                m_engine->play();
                TimerMovie.start();
                MyAudioButtons[0]->setValue(1);
            }
            break;
        case 2:
            // Noted before stop() is called, because the report may arrive during that call. On a
            // movie already stopped no report is expected, so the flag stays false.
            m_stopPressed = m_engine->playState() != MediaEngine::Stopped; // a report will follow
            m_engine->stop();
            m_engine->setCurrentPosition(0);
            {
                // The bar's minimum is 1. Unblocked, its Change handler would seek to second 1 and
                // undo the rewind to 0 above.
                const QSignalBlocker block(HScrollMovie);
                HScrollMovie->setValue(HScrollMovie->Min());
            }
            TimerMovie.stop();
            MyAudioButtons[2]->setValue(1);
            break;
        default: break;
        }
    }
    MediaPlayer1->update();
}

// The indices mean: 0 back, 1 zoom, 2 forward, 3 close and 4 mute.
void MoviePlayerWindow::MyButtons_Click(int index)
{
    const ProgramState& s = programState();
    if (!m_engine || MyButtons.size() < 5)
        return;
    switch (index) {
    case 0:
    case 2:
        // Without subtitle lines the buttons jump 5 seconds, not below the start: back from 3 s
        // gives -2, which becomes 0.
        if (NoSubtitles || s.ContentVersion == 1) {
            const double to = m_engine->currentPosition() + (index == 0 ? -5.0 : 5.0);
            m_engine->setCurrentPosition(std::max(0.0, to));
        } else {
            // Set just around this call, so that these buttons move the movie to the new line,
            // while the editor's Prev and Next change the line without seeking.
            SeekOnStep = true;
            step(index == 2);
            SeekOnStep = false;
        }
        break;
    case 1: zoom(); break;
    case 3:
        // The sound ends at once, before the window closes. closeEvent() makes the same test of
        // NotSaving, so a running save keeps the window open by either way.
        TimerMovie.stop();
        if (m_engine) {
            m_engine->stop();
            m_engine->setUrl(QString());
        }
        if (NotSaving)
            close();
        break;
    case 4:
        userMute = MyButtons[4]->isbuttondown(); // a toggle: its state is "button down", not Value
        MyButtons[4]->setToolTip(userMute ? QStringLiteral("Mute Active") : QStringLiteral("Mute Inactive"));
        applyMute();
        break;
    default: break;
    }
}

// The user's mute and the role play's are kept apart and joined here, so that lifting one does not
// cancel the other: when a role line ends with the mute button down, the movie stays silent.
void MoviePlayerWindow::applyMute()
{
    if (m_engine)
        m_engine->setMute(userMute || roleMute);
}

// Enlarges the picture in a way that depends on look and content. Corvane switches between two
// sizes inside the window, content version 1 goes to the full screen and just while playing, and
// version 2 enlarges the window. For the last two Command1_Click() is the way back.
void MoviePlayerWindow::zoom()
{
    const ProgramState& s = programState();
    if (corvane()) {
        if (mediaPlayerTag.isEmpty()) {
            MyButtons[1]->setToolTip(QStringLiteral("Zoom Out"));
            MediaPlayer1->setGeometry(162, 71, 699, 491);
            mediaPlayerTag = QStringLiteral("zoom");
        } else {
            MyButtons[1]->setToolTip(QStringLiteral("Zoom In"));
            MediaPlayer1->setGeometry(350, 165, 320, 235);
            // After the small geometry, since in some editions this replaces it by the large one.
            CheckProgramandChangeMovieSize();
            mediaPlayerTag.clear();
        }
        return;
    }
    if (s.ContentVersion == 1) {
        if (m_engine->playState() == MediaEngine::Playing) {
            enterFullScreen();
            FullView = true;
        }
        return;
    }
    if (s.ContentVersion != 2)
        return;
    // With the caption shown, picture, strip and buttons need 517 + 56 + 24 = 597 pixels, which
    // fit into 600.
    resize(689, TextBoxTranslate->isVisible() ? 600 : 531);
    MediaPlayer1->setGeometry(0, 0, 689, 517);
    // The grown picture overlaps other controls and goes on top of them. The buttons are raised
    // afterwards, or they would vanish behind it.
    MediaPlayer1->raise();
    FullView = true;
    pictureBandEffect->hide();
    TextBoxTranslate->move((width() - TextBoxTranslate->width()) / 2, 517);
    Zoomed = true;
    cmdEnglish->move(width() - cmdEnglish->width(), height() - cmdEnglish->height());
    cmdEnglish->raise();
    CmdHide->move(0, cmdEnglish->y());
    CmdHide->raise();
    CmdMin->move(CmdHide->width(), cmdEnglish->y());
    CmdMin->show();
    CmdMin->raise();
    Module1::CenterForm(this);
}

// Asks the widget itself rather than a flag, so the answer cannot get out of step with what is on
// the screen.
bool MoviePlayerWindow::fullScreen() const
{
    return MediaPlayer1 && MediaPlayer1->isWindow();
}

void MoviePlayerWindow::enterFullScreen()
{
    if (fullScreen())
        return;
    // The movie picture leaves the window and fills the screen on its own, in front.
    m_playerGeometry = MediaPlayer1->geometry();
    // The window flag turns the child widget into a window of its own, although the dialog remains
    // its parent. Changing the flags hides a widget, so it has to be shown again.
    MediaPlayer1->setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    MediaPlayer1->showFullScreen();
    MediaPlayer1->raise();
    MediaPlayer1->activateWindow();
    MediaPlayer1->setFocus();
}

void MoviePlayerWindow::leaveFullScreen()
{
    if (!fullScreen())
        return;
    // Makes the picture a child again. Its place is restored in the window's coordinates, and
    // show() is needed because the change of flags has hidden it.
    MediaPlayer1->setWindowFlags(Qt::Widget);
    MediaPlayer1->setGeometry(m_playerGeometry);
    MediaPlayer1->show();
    activateWindow();
}

// Undoes zoom(): content version 1 leaves the full screen, version 2 gets the small layout of the
// current look back. It also serves the Minimize button and Esc on the full screen.
void MoviePlayerWindow::Command1_Click()
{
    if (!built())
        return;
    const ProgramState& s = programState();
    if (s.ContentVersion == 1) {
        leaveFullScreen();
        FullView = false;
        return;
    }
    if (s.ContentVersion != 2)
        return;
    const int half = (TextBoxTranslate->height() + CmdHide->height()) / 2;
    if (corvane()) {
        TextBoxTranslate->setGeometry(321, 573, 381, 60);
        MediaPlayer1->setGeometry(59, 49, 333, 250);
        setGeometry(0, 0, 1024, 768);
    } else if (pack5()) {
        TextBoxTranslate->move(0, backgroundHeight());
        MediaPlayer1->setGeometry(59, 49, 333, 250);
        move(x(), y() - half);
        resize(backgroundWidth(), height());
    } else {
        TextBoxTranslate->move(0, 448);
        MediaPlayer1->setGeometry(8, 8, 347, 285);
        move(x(), y() - half);
        resize(370, height());
    }
    Zoomed = false;
    // The button row goes below the caption strip when that is shown, otherwise directly below the
    // background, and the window ends under the row. With a 448 high background that is 448 + 56 +
    // 24 = 528 with the strip and 472 without.
    const int top = backgroundHeight() + (TextBoxTranslate->isVisible() ? TextBoxTranslate->height() : 0);
    cmdEnglish->move(253, top);
    CmdHide->move(CmdHide->x() == 0 ? 0 : CmdHide->x(), top);
    CmdHide->move(0, top);
    resize(width(), CmdHide->y() + (CmdHide->isVisible() ? CmdHide->height() : 0));
    CmdMin->hide();
    Module1::CenterForm(this);
}

// Shows or hides the subtitle. What is shown now is read from cmdHideTag in the Corvane look and
// from the button's caption in the others, so both must be changed along with the controls.
void MoviePlayerWindow::Cmdhide_Click()
{
    if (!built())
        return;
    if (corvane()) {
        if (cmdHideTag == u"Show Subtitle") {
            PictureSubTitle->setPixmap(bitmap(QStringLiteral("Vscipte_background")));
            PictureSubTitle->setGeometry(516, 637, 424, 118);
            PictureSubTitle->show();
            // Shrinking works on the full geometry, so it has to follow the lines that set it.
            if (programState().SmallScreenMode)
                Module1::ShrinkSubtitlePicture(PictureSubTitle);
            TextBoxTranslate->setStyleSheet(QStringLiteral("color: white; background: red;"));
            TextBoxTranslate->lower();
            cmdHideTag = QStringLiteral("Hide Subtitle");
            CmdHide->hide();
        } else {
            cmdHideTag = QStringLiteral("Show Subtitle");
            TextBoxTranslate->hide();
            PictureSubTitle->hide();
        }
        return;
    }
    if (CmdHide->text() == u"Show Subtitle") {
        TextBoxTranslate->show();
        CmdHide->setText(QStringLiteral("Hide Subtitle"));
        resize(width(), TextBoxTranslate->y() + TextBoxTranslate->height() + CmdHide->height());
        CmdHide->move(CmdHide->x(), TextBoxTranslate->y() + TextBoxTranslate->height());
    } else {
        CmdHide->setText(QStringLiteral("Show Subtitle"));
        // The window loses the height of the strip and the button takes the strip's place, the
        // reverse of the branch above: 528 becomes 472 and the button moves from 504 to 448.
        resize(width(), height() - TextBoxTranslate->height());
        CmdHide->move(CmdHide->x(), TextBoxTranslate->y());
        TextBoxTranslate->hide();
    }
    // The language and Minimize buttons stand in the same row and follow its height.
    cmdEnglish->move(cmdEnglish->x(), CmdHide->y());
    CmdMin->move(CmdMin->x(), CmdHide->y());
    Module1::CenterForm(this);
}

void MoviePlayerWindow::HideSubtitleCorvane_Click()
{
    if (!built())
        return;
    // Sets the tag so that the next Cmdhide_Click() shows the subtitle again, and brings back
    // CmdHide, which that call hides once more.
    cmdHideTag = QStringLiteral("Show Subtitle");
    TextBoxTranslate->hide();
    PictureSubTitle->hide();
    CmdHide->show();
}

// The caption names the language the press will bring. Any text other than English or French, an
// empty one included, switches to Farsi.
void MoviePlayerWindow::cmdEnglish_Click()
{
    if (!built())
        return;
    const QString caption = cmdEnglish->text().toUpper();
    const int32_t e = programState().EditionNumber;
    if (caption != u"ENGLISH" && caption != u"FRENCH") {
        setCheckEnglish(1);
        if (!corvane())
            cmdEnglish->setText(e == 7 || e == 2 ? QStringLiteral("French") : QStringLiteral("English"));
    } else {
        setCheckEnglish(0);
        if (!corvane())
            cmdEnglish->setText(QStringLiteral("Farsi"));
    }
    cmdEnglish->update();
}

void MoviePlayerWindow::CmdEnglishCorvane_Click()
{
    if (!built())
        return;
    const bool down = CmdEnglishCorvane->isbuttondown(); // a toggle, as the mute button
    setCheckEnglish(down ? 1 : 0);
    CmdEnglishCorvane->setToolTip(down ? QStringLiteral("Farsi") : QStringLiteral("English"));
}

// --- the editor ---------------------------------------------------------------------------------------

void MoviePlayerWindow::storeBoxes(bool previousStep)
{
    // Copies the boxes into the current record, and does nothing without a valid line. The two
    // ways differ on bad input: a step back keeps the old time when the box is no clean number,
    // while otherwise the leading number counts. "12a" leaves the time alone in the first case and
    // gives 12 in the second.
    if (CurrentLine < 1 || CurrentLine >= SubtitleLines.size())
        return;
    SubtitleLineRecord& l = SubtitleLines[CurrentLine];
    l.English = TextEnglish->toPlainText();
    l.Farsi = TextFarsi->toPlainText();
    if (previousStep) {
        bool ok = false;
        const double start = TextStart->text().trimmed().toDouble(&ok);
        if (ok)
            l.StartMs = Vb::CLng(start);
        const double end = TextEnd->text().trimmed().toDouble(&ok);
        if (ok)
            l.EndMs = Vb::CLng(end);
    } else {
        l.StartMs = leadingNumber(TextStart->text());
        l.EndMs = leadingNumber(TextEnd->text());
    }
}

// Writes the lines to the subtitle file, in design mode alone. Before loading is complete just a
// call that stores the boxes first gets through. `report` says whether the author asked for this
// save and should hear of a refusal.
void MoviePlayerWindow::saveFile(bool storeBoxesFirst, bool report)
{
    const ProgramState& s = programState();
    if (!s.DesignMode || (!m_loaded && !storeBoxesFirst))
        return;
    // Holds off tick and closing until the file is written. It is set back before the outcome is
    // handled, since that may open a message box that lets events run.
    NotSaving = false;
    if (storeBoxesFirst)
        storeBoxes(false);
    const QString target = subtitleWriteTarget(plainSubtitleFile);
    const WriteOutcome out = writeSubtitleFile(target, SubtitleLines);
    NotSaving = true;
    switch (out.status) {
    case WriteStatus::ReadOnly:
        Label2->show();
        // Ticking or unticking the box here also runs CheckReadonly_Click(), which sets the file's
        // read-only state and the label to match the outcome.
        if (m_newer)
            setCheckReadonly(true);
        break;
    case WriteStatus::Written:
        if (m_newer)
            setCheckReadonly(false);
        break;
    case WriteStatus::Refused:
        if (report)
            Services::hooks().plainMessageBox(out.notice);
        break;
    case WriteStatus::Failed:
        // The newer editor writes on the author's command and says so each time; the older one
        // writes on every change and says it once per opening.
        if (m_newer ? report : !failedWriteReported)
            Services::hooks().plainMessageBox(out.notice);
        // Stays set until the next Form_Load(), so the older editor, which saves at each change,
        // does not repeat its message.
        failedWriteReported = true;
        break;
    }
}

void MoviePlayerWindow::setCheckReadonly(bool ticked)
{
    // A box that already shows the right state is left alone, so the file's attribute is not set
    // again.
    if (CheckReadonly->isChecked() != ticked)
        CheckReadonly->setChecked(ticked); // runs its click
}

// Works on the plain file the lines were read from, or else on the file a save would write to. It
// runs for the author's own click as well as after a save.
void MoviePlayerWindow::CheckReadonly_Click()
{
    const QString path = plainSubtitleFile.isEmpty() ? subtitleWriteTarget(QString()) : plainSubtitleFile;
    if (CheckReadonly->isChecked()) {
        CheckReadonly->setText(QStringLiteral("File is ReadOnly"));
        setReadOnlyFile(path, true);
        Label2->show();
    } else {
        CheckReadonly->setText(QStringLiteral("File IS being Save"));
        setReadOnlyFile(path, false);
        Label2->hide();
    }
}

// The button's save takes the boxes into the current record first and reports a failure.
void MoviePlayerWindow::CmdSave_Click()
{
    if (!built())
        return;
    if (!programState().DesignMode)
        return;
    saveFile(true, true);
}

// Moves one line back or on. The boxes are stored in the line being left before the number
// changes; the other way round, its text would land in the neighbour. At the first and the last
// line the number stays, but the boxes are still stored.
void MoviePlayerWindow::step(bool next)
{
    if (!built() || !m_engine)
        return;
    const int n = int(SubtitleLines.size()) - 1;
    if (CurrentLine >= 1 && CurrentLine <= n) {
        storeBoxes(!next);
    }
    const int before = CurrentLine;
    if (!next && CurrentLine > 1)
        --CurrentLine;
    if (next && CurrentLine < n)
        ++CurrentLine;
    if (CurrentLine != before && CurrentLine >= 1 && CurrentLine <= n) {
        // Blocked so that the older editor does not save halfway through. TextFarsi is filled
        // before the caption is set, because GetCaption() reads it.
        const QSignalBlocker b1(TextEnglish), b2(TextFarsi), b3(TextStart), b4(TextEnd);
        TextEnglish->setPlainText(SubtitleLines[CurrentLine].English);
        TextFarsi->setPlainText(SubtitleLines[CurrentLine].Farsi);
        (corvane() ? TextBoxTranslateCorvane : TextBoxTranslate)->setText(GetCaption(CurrentLine));
        TextStart->setText(QString::number(SubtitleLines[CurrentLine].StartMs));
        TextEnd->setText(QString::number(SubtitleLines[CurrentLine].EndMs));
        if (SeekOnStep) {
            m_engine->setCurrentPosition(SubtitleLines[CurrentLine].StartMs / 1000.0);
            // A movie that is not playing gets a short play and pause, so that the engine can
            // deliver the picture of the new place. A stopped movie ends up paused by this.
            if (m_engine->playState() != MediaEngine::Playing) {
                m_engine->play();
                m_engine->pause();
            }
        }
    }
    // Outside design mode saveFile() returns at once, so the player's own previous and next
    // buttons write nothing.
    saveFile(false, true);
}

void MoviePlayerWindow::CmdPrev_Click()
{
    step(false);
}

void MoviePlayerWindow::CmdNext_Click()
{
    step(true);
}

// Takes the position the tick showed last, in milliseconds. Just the box changes; the record gets
// the time with the next step or save.
void MoviePlayerWindow::CmdStart_Click()
{
    if (!built())
        return;
    TextStart->setText(TextPos->text());
}

void MoviePlayerWindow::CmdEnd_Click()
{
    if (!built())
        return;
    TextEnd->setText(TextPos->text());
}

// Plays from the start box to the end box. The stop is left to the newer player's tick, which
// pauses once the position is past PlayLastPosition. An end box without a number gives 0, and the
// movie then plays on.
void MoviePlayerWindow::CmdPlay_Click()
{
    if (!built() || !m_engine)
        return;
    m_engine->setCurrentPosition(Vb::Val(TextStart->text()) / 1000.0);
    programState().PlayLastPosition = leadingNumber(TextEnd->text());
    m_engine->play();
    TimerMovie.start();
}

// Lists each speaker once, in order of appearance and without regard to case. The speakers Anna,
// Ben and ANNA give ":Anna,Ben,". The MOVIETITLE entry is no role and is left out.
QString MoviePlayerWindow::speakerList() const
{
    QStringList seen;
    QString text = QStringLiteral(":");
    for (const SubtitleLineRecord& l : SubtitleLines) {
        const QString key = l.Speaker.trimmed().toUpper();
        if (key.isEmpty() || key == u"MOVIETITLE" || seen.contains(key))
            continue;
        seen << key;
        text = text.trimmed() + l.Speaker + u',';
    }
    return text;
}

void MoviePlayerWindow::CmdRolePlay_Click()
{
    ProgramState& s = programState();
    // The page role play's line number and count, its running flag and sound name are cleared.
    DisableRolePlay();
    // This hook may be unset, and calling an empty one would fail.
    if (Services::hooks().stopAudio)
        Services::hooks().stopAudio();
    // Has to follow DisableRolePlay() above, which clears the running flag again.
    s.RolePlayRunning = true;
    s.RolePlayCharacter = 1;
    s.RolePlayContext = 0;
    Services::hooks().showRolePlayStart(speakerList());
}

void MoviePlayerWindow::Command2_Click()
{
    // The game plays the same movie muted on its own; this one waits meanwhile.
    if (m_engine && m_engine->playState() == MediaEngine::Playing)
        m_engine->pause();
    // Nothing resumes the movie here. When this window becomes active again, changeEvent() plays
    // it.
    FormMovieGame::showModal(this);
}

// Adds the delay in milliseconds to each line's start and end; a negative one makes them earlier.
// With 250, a line from 1000 to 2000 runs from 1250 to 2250.
void MoviePlayerWindow::CmdShiftTime_Click()
{
    if (!built())
        return;
    const double delay = Vb::Val(TextDelay->text());
    for (int i = 1; i < SubtitleLines.size(); ++i) {
        SubtitleLines[i].StartMs = Vb::CLng(SubtitleLines[i].StartMs + delay);
        SubtitleLines[i].EndMs = Vb::CLng(SubtitleLines[i].EndMs + delay);
    }
    // The boxes must show the shifted times before the save, because CmdSave_Click() first stores
    // them in the current line and would put the old times back.
    if (CurrentLine >= 1 && CurrentLine < SubtitleLines.size()) {
        TextStart->setText(QString::number(SubtitleLines[CurrentLine].StartMs));
        TextEnd->setText(QString::number(SubtitleLines[CurrentLine].EndMs));
    }
    CmdSave_Click();
    // The shift is now in the lines. As the tick adds this box to its search too, leaving the
    // number would shift the subtitles twice.
    TextDelay->setText(QStringLiteral("0"));
}

// --- keys and mouse -------------------------------------------------------------------------------------

bool MoviePlayerWindow::editorHasFocus() const
{
    // Answers for the key being handled: eventFilter() sets the flag when the key was on its way
    // to an edit box. The widget focus itself is not asked.
    return m_keyFromEditor;
}

bool MoviePlayerWindow::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::KeyPress && watched != this) {
        auto* k = static_cast<QKeyEvent*>(e);
        // The window sees every key before its controls.
        m_keyFromEditor = qobject_cast<QLineEdit*>(watched) || qobject_cast<QPlainTextEdit*>(watched);
        // The handler's accept or ignore decides what happens next: an accepted key ends here, an
        // ignored one goes on to its control.
        keyPressEvent(k);
        m_keyFromEditor = false;
        if (k->isAccepted())
            return true;
        // Puts the event back into the accepted state in which Qt delivers keys, since
        // keyPressEvent() has set it to ignored.
        k->setAccepted(true);
        return false;
    }
    // A widget that carries this property is a marker, and the value says which one. Its release
    // is used up here.
    if (e->type() == QEvent::MouseButtonRelease && watched->property("tagMarker").isValid()) {
        ImageTag_Click(watched->property("tagMarker").toInt());
        return true;
    }
    if (watched == TextBoxTranslate && e->type() == QEvent::MouseButtonRelease) {
        if (!Zoomed && !pack5())
            Command1_Click();
    }
    return QDialog::eventFilter(watched, e);
}

void MoviePlayerWindow::keyPressEvent(QKeyEvent* e)
{
    const ProgramState& s = programState();
    // Ignored is the starting point, and each branch that uses the key accepts it. eventFilter()
    // relies on this to pass unused keys on.
    e->ignore();
    // Tested before the plain F4 below, which changes a time. The key is used up even when a
    // running save keeps the window open.
    if (e->key() == Qt::Key_F4 && (e->modifiers() & Qt::AltModifier)) {
        if (NotSaving)
            close();
        e->accept();
        return;
    }
    if (e->key() == Qt::Key_Escape) {
        e->accept(); // a dialog's Esc would close it past the player's own rules
        if (fullScreen())
            Command1_Click(); // but it ends the full screen, as a media player's own does
        return;
    }
    if (m_newer) {
        if (!s.DesignMode)
            return;
        QLineEdit* box = nullptr;
        int delta = 0;
        switch (e->key()) {
        case Qt::Key_F1: box = TextStart; delta = -100; break;
        case Qt::Key_F2: box = TextStart; delta = 100; break;
        case Qt::Key_F3: box = TextEnd; delta = -100; break;
        case Qt::Key_F4: box = TextEnd; delta = 100; break;
        default: return;
        }
        // Moves the time in the box by a tenth of a second: "1500" becomes "1400" with F1 and
        // "1600" with F2. A box without a number counts as 0.
        box->setText(QString::number(int64_t(Vb::Val(box->text())) + delta));
        e->accept();
        return;
    }
    // The older player: "n"/"b" (and their keys on a Farsi layout, meem and thal) jump 5 s; in design
    // mode space, ".", ",", "z", "x" drive the editor. None acts while an edit box has the focus, so
    // typing reaches the box alone.
    if (editorHasFocus())
        return;
    const QString t = e->text();
    if (t.isEmpty())
        return;
    const QChar c = t.at(0);
    if (c == u'n' || c == QChar(0x0645) || c == u'b' || c == QChar(0x0630)) {
        const double to = m_engine->currentPosition() + ((c == u'n' || c == QChar(0x0645)) ? 5.0 : -5.0);
        m_engine->setCurrentPosition(std::max(0.0, to));
        HScrollMovie->setValue(int(std::lround(m_engine->currentPosition())));
        e->accept();
        return;
    }
    if (!s.DesignMode)
        return;
    if (c == u' ') {
        MyAudioButtons_Click(m_engine->playState() == MediaEngine::Playing ? 1 : 0);
    } else if (c == u'.') {
        step(true);
    } else if (c == u',') {
        step(false);
    } else if (c == u'z') {
        CmdStart_Click();
    } else if (c == u'x') {
        CmdEnd_Click();
    } else {
        // Other keys stay ignored and so reach the control they were meant for.
        return;
    }
    e->accept();
}

void MoviePlayerWindow::mousePressEvent(QMouseEvent* e)
{
    // Keeps the press point inside the window. An x of 1 or more also serves as the sign that a
    // drag is on, so a press in the very first column starts none.
    if (e->button() == Qt::LeftButton && e->position().x() >= 1)
        m_drag = e->position().toPoint();
    QDialog::mousePressEvent(e);
}

void MoviePlayerWindow::mouseMoveEvent(QMouseEvent* e)
{
    // The window has no frame, so its corner is the pointer's place less the press point: pointer
    // (500, 300) and press (20, 10) move it to (480, 290).
    if (m_drag.x() >= 1 && (e->buttons() & Qt::LeftButton))
        move(e->globalPosition().toPoint() - m_drag);
}

void MoviePlayerWindow::mouseReleaseEvent(QMouseEvent* e)
{
    // Back to (0, 0), which means no drag.
    m_drag = QPoint();
    QDialog::mouseReleaseEvent(e);
}

// --- the run's players ----------------------------------------------------------------------------------

namespace {
// Function-local statics hold the two players, so neither exists before its first use and this
// file stays their owner.
std::unique_ptr<MoviePlayerWindow>& newerPlayer()
{
    static std::unique_ptr<MoviePlayerWindow> w;
    return w;
}
std::unique_ptr<MoviePlayerWindow>& olderPlayer()
{
    static std::unique_ptr<MoviePlayerWindow> w;
    return w;
}
} // namespace

// Makes the newer player at the first call and gives the same window afterwards. Its state lasts
// between openings, which is why Form_Load() resets so many members.
MoviePlayerWindow& FormPlayMovieWMP2()
{
    if (!newerPlayer())
        newerPlayer() = std::make_unique<MoviePlayerWindow>(true);
    return *newerPlayer();
}

MoviePlayerWindow& FormPlayMovieWMP()
{
    if (!olderPlayer())
        olderPlayer() = std::make_unique<MoviePlayerWindow>(false);
    return *olderPlayer();
}

// Deletes both players; references taken earlier are dead from then on, and the next call makes
// new windows. Widgets have to go while the QApplication still exists, and statics left alone
// would live on after main() ends.
void resetMoviePlayers()
{
    newerPlayer().reset();
    olderPlayer().reset();
}

} // namespace Movies
