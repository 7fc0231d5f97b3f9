/*
 * Shows the credits as a modal dialog whose look depends on the running edition and pack.
 * Form_Load picks a look with aboutLook, aboutSkin turns it into names and positions, and
 * applySkin puts those on picture buttons; the start-page look skips the skin and fills one label
 * instead. The button index ties the parts together, because hovering looks the member up again by
 * index. Form_Load must run before exec, and the closing paths share m_unloaded so that the form's
 * pictures are released once.
 */
#include "shell/FormAbout.h"
#include "shell/SkinPictures.h"
#include "shell/StartScreenActions.h"
#include "shell/WindowEvents_p.h"

#include "controls/Button.h"
#include "controls/FarsiShaper.h"
#include "core/EditionCatalogue.h"
#include "core/ErrorReport.h"
#include "core/ProgramState.h"
#include "core/ResourcePictures.h"
#include "core/Services.h"
#include "core/VoiceCommandTarget.h"
#include "core/windows/MessageForm.h"

#include <QCursor>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QTimer>

namespace Shell {
namespace {

// The credited members of the Corvane skin, by role; the Fullmoor skin shows seven of them in an
// order of its own.
const char* const kCorvaneMembers[] = {"Director", "Producer", "Designer", "Programmer",
                                       "Editor",   "Narrator", "Artist",   "Teacher"};
// Maps a button number to an index in kCorvaneMembers: button 2 shows member 6, Artist. Member 3,
// Programmer, does not occur.
const int kFullmoorOrder[] = {0, 1, 6, 4, 2, 5, 7};

// There is no range check, so k must lie in 0 to 7.
QString corvaneMember(int k) { return QString::fromLatin1(kCorvaneMembers[k]); }

} // namespace

// The order of the tests is their rank: pack 5 wins over every edition, and a Corvane pack wins
// over edition 26's own look.
AboutLook aboutLook(int32_t edition, int16_t pack, bool corvanePack)
{
    if (pack == 5)
        return AboutLook::StartPage;
    if (corvanePack || edition == 24 || edition == 25 || edition == 27)
        return AboutLook::Corvane;
    if (edition == 26)
        return AboutLook::Fullmoor;
    return AboutLook::Plain;
}

// Builds plain data and loads no bitmap. A member's position in the list becomes its button index
// in applySkin, so the order here must agree with aboutHoverMember.
AboutSkin aboutSkin(AboutLook look, int32_t edition)
{
    AboutSkin skin;
    skin.look = look;
    switch (look) {
    case AboutLook::Plain:
    case AboutLook::StartPage:
        break;
    case AboutLook::Corvane: {
        const int lefts[] = {576, 687, 238, 10, 350, 124, 464};
        // Members 0 to 6 share the row at y 38. The lefts are listed by member, not by place, so
        // Programmer (3) stands leftmost at x 10.
        for (int k = 0; k < 7; ++k)
            skin.members.append({corvaneMember(k), QPoint(lefts[k], 38)});
        // The last member stands below the row at the left edge, higher up in edition 24.
        skin.members.append({corvaneMember(7), QPoint(10, edition == 24 ? 250 : 378)});
        skin.info = QRect(173, edition == 24 ? 188 : 189, 549, 215);
        break;
    }
    case AboutLook::Fullmoor: {
        const int lefts[] = {576, 687, 464, 350, 238, 123};
        // Names go through kFullmoorOrder while positions go by button: k = 3 gives member 4,
        // Editor, at x 350.
        for (int k = 0; k < 6; ++k)
            skin.members.append({corvaneMember(kFullmoorOrder[k]), QPoint(lefts[k], 38)});
        skin.members.append({corvaneMember(kFullmoorOrder[6]), QPoint(10, 378)});
        skin.info = QRect(173, 188, 549, 215);
        break;
    }
    }
    return skin;
}

// Repeats the edition and pack tests of aboutLook, so a change to one needs the same change in the
// other. An index beyond the skin's members gives an empty string: 7 is Teacher under Corvane but
// nothing under Fullmoor, where Teacher is 6.
QString aboutHoverMember(int32_t edition, bool corvanePack, int index)
{
    if ((corvanePack || edition == 24 || edition == 25 || edition == 27) && index >= 0 && index <= 7)
        return corvaneMember(index);
    if (edition == 26 && index >= 0 && index <= 6)
        return corvaneMember(kFullmoorOrder[index]);
    return QString();
}

void ShowFormAbout(QWidget* owner)
{
    // The dialog lives on the stack and exec blocks until it closes, so it is destroyed before
    // this returns.
    FormAbout about(owner);
    about.Form_Load();
    about.exec();
}

} // namespace Shell

FormAbout::FormAbout(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("FormAbout"));
    setModal(true);
    resize(800, 600);

    PictureInfo = new QLabel(this);
    PictureInfo->setObjectName(QStringLiteral("PictureInfo"));
    PictureInfo->hide();
    ShockwaveFlash1 = new QLabel(this);
    ShockwaveFlash1->setObjectName(QStringLiteral("ShockwaveFlash1"));
    ShockwaveFlash1->hide();
    TimerMove = new QTimer(this);
    TimerMove->setObjectName(QStringLiteral("TimerMove"));
    TimerMove->setInterval(5);
    connect(TimerMove, &QTimer::timeout, this, &FormAbout::TimerMove_Timer);

    // Button 0 exists in every look but stays hidden until applySkin shows it.
    createButton(0);
}

// Covers a window destroyed without having been closed; after a normal close the flag makes this
// call do nothing. The child widgets still exist at this point, which unload needs for TimerMove.
FormAbout::~FormAbout()
{
    unload();
}

// Returns the button already made for this index, or makes one. Button 0 from the constructor is
// thus reused and its signals are not connected twice. The dialog is the parent and deletes the
// buttons.
Button* FormAbout::createButton(int index)
{
    if (Button* b = MyButtons.value(index))
        return b;
    auto* b = new Button(this);
    b->setObjectName(QStringLiteral("MyButtons_%1").arg(index));
    b->setIndex(index);
    b->hide();
    // The lambdas capture the index by value, which lets one set of handlers serve all the
    // buttons.
    connect(b, &Button::Click, this, [this, index] { MyButtons_Click(index); });
    connect(b, &Button::MouseMove, this,
            [this, index](int button, int shift, float x, float y) { MyButtons_MouseMove(index, button, shift, x, y); });
    connect(b, &Button::MouseMoveOut, this, [this, index](int button, int shift, float x, float y) {
        MyButtons_MouseMoveOut(index, button, shift, x, y);
    });
    MyButtons.insert(index, b);
    return b;
}

void FormAbout::Form_Load()
{
    const ProgramState& s = programState();
    m_look = Shell::aboutLook(s.EditionNumber, s.PackNumber, Module1::IsCorvanePack());
    // This look returns before any skin code, so no member button is shown.
    if (m_look == Shell::AboutLook::StartPage) {
        // The start-page box stands in for the movie the pack showed here.
        Module1::CenterForm(this);
        ShockwaveFlash1->setGeometry(0, 0, 800, 600);
        // The pack's credits were a movie, which cannot be played here: the box says in words what
        // the movie showed (a black box said nothing); the pack has no skin for this window.
        ShockwaveFlash1->setStyleSheet(QStringLiteral("background: black; color: white; font-size: 16px;"));
        ShockwaveFlash1->setAlignment(Qt::AlignCenter);
        ShockwaveFlash1->setWordWrap(true);
        // The label's text is HTML, so the credit line is escaped; otherwise a "<" or "&" in it
        // would be read as markup.
        ShockwaveFlash1->setText(QStringLiteral("<h2>About Quenda</h2><p>English for Farsi speakers, with "
                                                "multimedia books.</p><p>%1</p><p>Click anywhere or press Esc to "
                                                "close this window.</p>")
                                     .arg(Shell::creditLine().toHtmlEscaped()));
        ShockwaveFlash1->show();
        setFixedSize(800, 600);
        Module1::CenterForm(this);
        return;
    }
    switch (m_look) {
    case Shell::AboutLook::Corvane: SetPicturesToControlsCorvane(); break;
    case Shell::AboutLook::Fullmoor: SetPicturesToControlsFullmoor(); break;
    default: SetPicturesToControls(); break;
    }
    const QPixmap background = Module1::FormPicture(this);
    // Without a background the window keeps the 800 x 600 set in the constructor.
    if (!background.isNull())
        resize(background.size());
    Module1::FitFormToPicture(this, true);
    // The size is fixed last, since a fixed size set earlier would hold back the resizing above.
    setFixedSize(size());
}

void FormAbout::applySkin(const Shell::AboutSkin& skin)
{
    // Set before the check for members, because the plain look has a background but no buttons.
    Module1::SetFormPicture(this, Shell::skinPicture(this, QStringLiteral("about_background")));
    if (skin.members.isEmpty())
        return;
    PictureInfo->setGeometry(skin.info);
    // Information pictures appear at their own size and are not stretched to the frame.
    PictureInfo->setScaledContents(false);
    for (int i = 0; i < skin.members.size(); ++i) {
        const Shell::AboutMember& m = skin.members[i];
        Button* b = createButton(i);
        b->setPicture(Shell::skinPicture(this, m.name + QStringLiteral("_Up")));
        const QPixmap down = Shell::skinPicture(this, m.name + QStringLiteral("_Down"));
        b->setPictureDown(down);
        b->setPictureMove(down);
        b->move(m.at);
        b->show();
    }
}

void FormAbout::SetPicturesToControls()
{
    applySkin(Shell::aboutSkin(Shell::AboutLook::Plain, programState().EditionNumber));
}

void FormAbout::SetPicturesToControlsCorvane()
{
    applySkin(Shell::aboutSkin(Shell::AboutLook::Corvane, programState().EditionNumber));
}

void FormAbout::SetPicturesToControlsFullmoor()
{
    applySkin(Shell::aboutSkin(Shell::AboutLook::Fullmoor, programState().EditionNumber));
}

// Runs at each activation of the window, by way of event(). The voice target is installed only
// while voice commands are both available and on; its Unload action closes the window the same way
// as a click.
void FormAbout::Form_Activate()
{
    const ProgramState& s = programState();
    if (!s.VoiceCommandAvailable || !s.VoiceCommandOn)
        return;
    VoiceCommands::installTarget(2, this, {[this](const VoiceCommands::Action& a) {
                                               if (a.act == VoiceCommands::Act::Unload)
                                                   unload();
                                           },
                                           {}});
    Services::hooks().setVoiceCommand(QStringLiteral("Exit Window/Close window/Close/Exit/"), 2, true);
}

void FormAbout::Form_Paint()
{
    Module1::DrawFormTitle(this, Module1::LoadResString(programState().RadarivaOffset + 105));
}

void FormAbout::Form_KeyDown(int KeyCode, int)
{
    if (KeyCode == 27)
        unload();
}

void FormAbout::Form_MouseDown(int Button, int Shift, float, float)
{
    const ProgramState& s = programState();
    if (Button == 1) {
        unload();
        return;
    }
    // Needs exactly edition 10 with pack 4, besides the button and shift state.
    if (Button == 2 && Shift == 2 && s.EditionNumber == 10 && s.PackNumber == 4) {
        // The maker's rights notice, shown as stored (no shaping).
        const QString notice = Module3::ShapeFarsiText(
            QString::fromUtf8("\xD8\xAA\xD9\x85\xD8\xA7\xD9\x85 \xD8\xAD\xD9\x82\xD9\x88\xD9\x82 \xD8\xA7\xDB\x8C\xD9\x86 "
                              "\xD9\x86\xD8\xB1\xD9\x85\xE2\x80\x8C\xD8\xA7\xD9\x81\xD8\xB2\xD8\xA7\xD8\xB1 \xD9\x85\xD8\xAD\xD9\x81\xD9\x88\xD8\xB8 \xD8\xA7\xD8\xB3\xD8\xAA."),
            QStringLiteral("Flash"), false);
        Module1::ShowMessageForm(notice, 1, true, 0, QString());
    }
}

void FormAbout::MyButtons_Click(int Index)
{
    if (!Module1::IsCorvanePack() && (Index == 0 || Index == 1))
        unload();
}

void FormAbout::MyButtons_MouseMove(int Index, int, int, float, float)
{
    const QString member = Shell::aboutHoverMember(programState().EditionNumber, Module1::IsCorvanePack(), Index);
    if (!member.isEmpty())
        PictureInfo->setPixmap(Shell::skinPicture(this, member + QStringLiteral("_About")));
    PictureInfo->show();
    // Sibling widgets made later lie on top of earlier ones, so the label must be raised to cover
    // the member buttons.
    PictureInfo->raise();
}

void FormAbout::MyButtons_MouseMoveOut(int, int, int, float, float)
{
    PictureInfo->hide();
}

void FormAbout::TimerMove_Timer()
{
    if (m_dragOrigin.x() < 1)
        return;
    move(QCursor::pos() - m_dragOrigin);
}

void FormAbout::RunStartPageCommand(const QString& Command, const QString&)
{
    // An exact, case-sensitive match; other commands are ignored.
    if (Command == u"exit")
        unload();
}

void FormAbout::Form_Unload()
{
    // Errors while the skin is released are passed over: the window goes in any case.
    Module1::ReleaseFormPictures(this);
}

// Closes the window for click, Esc, voice and destructor alike. The flag is set before the
// release, so a second call, such as the destructor's after a click, returns at once.
// QDialog::done is named in full to pass by the override below.
void FormAbout::unload()
{
    if (m_unloaded)
        return;
    m_unloaded = true;
    TimerMove->stop();
    Form_Unload();
    QDialog::done(0);
}

// Catches closes that come through Qt, such as a close event, which QDialog turns into reject and
// then done. The pictures are released here if unload has not done it, and the result code r is
// kept.
void FormAbout::done(int r)
{
    if (!m_unloaded) {
        m_unloaded = true;
        Form_Unload();
    }
    QDialog::done(r);
}

bool FormAbout::event(QEvent* e)
{
    // The event is only observed here and still goes on to QDialog.
    if (e->type() == QEvent::WindowActivate)
        Form_Activate();
    return QDialog::event(e);
}

void FormAbout::keyPressEvent(QKeyEvent* e)
{
    // Esc goes to our handler only: the dialog's own reject would bypass it.
    Form_KeyDown(Shell::keyCodeOf(e->key()), Shell::shiftOf(e->modifiers()));
}

void FormAbout::mousePressEvent(QMouseEvent* e)
{
    Form_MouseDown(Shell::buttonOf(e->button()), Shell::shiftOf(e->modifiers()), float(e->position().x()),
                   float(e->position().y()));
}

void FormAbout::paintEvent(QPaintEvent* e)
{
    // The base class paints first, so the title is drawn over its output.
    QDialog::paintEvent(e);
    Form_Paint();
}
