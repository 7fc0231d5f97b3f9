/*
 * Builds the movie players' looks as ordered lists of steps and renders such a list as text.
 * playerLookName() picks a procedure name from a pack number and a skin number; playerLook() takes
 * that name with a window name and calls one of three builders, which chain steps made by small
 * factory functions. The tables are plain values built afresh on each call, with no state kept
 * between calls. Step order carries meaning: a look may dress a control in one step and move it in
 * a later one, so steps cannot be sorted or merged freely. dumpPlayerLook() walks the finished
 * list in that same order.
 */
#include "skins/MoviePlayerLooks.h"

namespace Skins {

namespace {

// Puts the prefix shared by the player's pictures before part, whose letter case goes through
// unchanged: "Play_up" gives "MainForm_Tools_MediaPlayer_Play_up". Steps that need a bitmap
// outside this family, such as "Mute_Up", assign the full name instead.
QString mp(const char* part)
{
    return QStringLiteral("MainForm_Tools_MediaPlayer_") + QString::fromLatin1(part);
}

// The tooltip is a string-table number here, and 0 stands for none; a caller that wants literal
// text passes 0 and fills toolTip itself, as corvane() does for the two subtitle buttons.
PlayerLookStep button(const char* control, int index, const char* up, const char* down, const char* move, QPoint at,
                      int tip)
{
    PlayerLookStep s;
    s.control = QString::fromLatin1(control);
    s.index = index;
    s.up = mp(up);
    s.down = mp(down);
    s.move = mp(move);
    s.at = at;
    s.place = true;
    s.toolTipString = tip;
    return s;
}

// The default QSize() is invalid, which keeps the control's own size. index stays -1, so a step
// for an array member needs its index set afterwards.
PlayerLookStep placed(const char* control, QPoint at, QSize size = QSize())
{
    PlayerLookStep s;
    s.control = QString::fromLatin1(control);
    s.at = at;
    s.place = true;
    s.size = size;
    return s;
}

/// Only the top moves (the left stays).
PlayerLookStep topOnly(const char* control, int top, QSize size = QSize())
{
    PlayerLookStep s;
    s.control = QString::fromLatin1(control);
    s.at = {kTopOnly, top};
    s.size = size;
    return s;
}

PlayerLookStep bar(const char* control, const char* track, const char* thumb, QPoint at)
{
    PlayerLookStep s = placed(control, at);
    s.up = mp(track);
    s.thumb = mp(thumb);
    return s;
}

PlayerLookStep kind(PlayerLookStep::Kind k, const char* control = "", QPoint at = {})
{
    PlayerLookStep s;
    s.kind = k;
    s.control = QString::fromLatin1(control);
    s.at = at;
    return s;
}

// Shared by standard() and pack5(), so a changed coordinate here shifts both looks. pack5()
// corrects these places by later steps that rely on indexes 0..2 of both arrays and on MyButtons 3
// being the exit button.
QList<PlayerLookStep> standardButtons()
{
    return {
        button("MyAudioButtons", 0, "Play_up", "Play_Down", "Play_Move", {100, 313}, 114),
        button("MyAudioButtons", 1, "Pause_Up", "Pause_Down", "Pause_Move", {160, 313}, 113),
        button("MyAudioButtons", 2, "Stop_Up", "Stop_Down", "Stop_Move", {220, 313}, 112),
        button("MyButtons", 0, "First_UP", "First_Down", "First_Move", {100, 348}, 136),
        button("MyButtons", 1, "Zoom_Up", "Zoom_Down", "Zoom_Move", {160, 348}, 137),
        button("MyButtons", 2, "Last_up", "Last_Down", "Last_Move", {220, 348}, 138),
        button("MyButtons", 3, "Exit_Up", "Exit_Down", "Exit_Move", {349, 1}, 107),
    };
}

PlayerLook standard(const QString& window)
{
    PlayerLook l{window, QStringLiteral("SetPicturesToControls"), mp("Background"), {}};
    l.steps << placed("MediaPlayer1", {10, 12}, {346, 284});
    l.steps << standardButtons();
    l.steps << kind(PlayerLookStep::ShowArrays);
    l.steps << bar("HScrollMovie", "Scroll1_BackGround", "Scroll1_Thumb", {119, 390});
    l.steps << bar("HScrollShuttle", "Scroll1_BackGround", "Scroll1_Thumb", {119, 425});
    l.steps << placed("pictureBandEffect", {15, 340});
    return l;
}

PlayerLook pack5(const QString& window)
{
    PlayerLook l{window, QStringLiteral("setPicturesToControlsBF"), mp("Background"), {}};
    l.steps << placed("MediaPlayer1", {59, 49}, {333, 250});
    l.steps << standardButtons();
    // Runs after standardButtons() and replaces the exit button's left of 349: with a background
    // 450 wide and a button 20 wide, the left becomes 430.
    l.steps << placed("MyButtons", {kFromRight, 1});
    l.steps.last().index = 3;
    l.steps << kind(PlayerLookStep::ShowArrays);
    // These moves are relative, so they must follow the absolute places and run once. Play goes
    // from 100,313 to 141,344 and First from 100,348 to 141,383; the exit button, index 3, is
    // outside the moved range.
    l.steps << kind(PlayerLookStep::MoveArrays, "MyAudioButtons", {41, 31});
    l.steps << kind(PlayerLookStep::MoveArrays, "MyButtons", {41, 35});
    l.steps << bar("HScrollMovie", "Scroll1_BackGround", "Scroll1_Thumb", {160, 422});
    l.steps << bar("HScrollShuttle", "Scroll1_BackGround", "Scroll1_Thumb", {160, 457});
    PlayerLookStep band;
    band.control = QStringLiteral("pictureBandEffect");
    band.visibility = PlayerLookStep::Hide;
    l.steps << band;
    l.steps << topOnly("CmdHide", 480);
    l.steps << placed("cmdEnglish", {kFromRight, 480});
    // The width is the sentinel and not a real size, which makes this QSize invalid; code that
    // reads sizes has to test for kFromRight before it takes invalid to mean keep.
    l.steps << topOnly("TextBoxTranslate", 480, {kFromRight, 0});
    return l;
}

PlayerLook corvane(const QString& window, bool newer)
{
    PlayerLook l{window, QStringLiteral("SetPicturesToControlsCorvane"), mp("Background"), {}};
    PlayerLookStep band;
    band.control = QStringLiteral("pictureBandEffect");
    band.visibility = PlayerLookStep::Hide;
    l.steps << band;
    PlayerLookStep title;
    title.control = QStringLiteral("LabeMovieTitle");
    title.visibility = PlayerLookStep::Show;
    title.olderOnlyUnlessEdition26 = !newer;
    l.steps << title;
    l.steps << placed("MediaPlayer1", {350, 165}, {320, 235});
    l.steps << kind(PlayerLookStep::CheckMovieSize);
    l.steps << placed("LabeMovieTitle", {282, 45}, {449, 28});
    l.steps << kind(PlayerLookStep::EmptyCaptions);
    PlayerLookStep timer = placed("LabelTimer", {781, 575});
    timer.visibility = PlayerLookStep::Show;
    timer.fontName = QStringLiteral("Arial");
    timer.fontSize = 9;
    timer.bold = true;
    timer.sizedToText = true;
    l.steps << timer;
    l.steps << button("MyAudioButtons", 0, "Play_up", "Play_Down", "Play_Move", {177, 658}, 114);
    l.steps << button("MyAudioButtons", 1, "Pause_Up", "Pause_Down", "Pause_Move", {216, 658}, 113);
    l.steps << button("MyAudioButtons", 2, "Stop_Up", "Stop_Down", "Stop_Move", {253, 658}, 112);
    PlayerLookStep prev = button("MyButtons", 0, "First_UP", "First_Down", "First_Move", {293, 658}, 0);
    prev.toolTip = QStringLiteral("Previous Subtitle");
    l.steps << prev;
    l.steps << button("MyButtons", 1, "Zoom_Up", "Zoom_Down", "Zoom_Move", {443, 666}, 137);
    PlayerLookStep next = button("MyButtons", 2, "Last_up", "Last_Down", "Last_Move", {332, 658}, 0);
    next.toolTip = QStringLiteral("Next Subtitle");
    l.steps << next;
    l.steps << button("MyButtons", 3, "Exit_Up", "Exit_Down", "Exit_Move", {853, 9}, 107);
    // Member 4 appears in this look alone. Its picture names are complete, so they bypass mp(),
    // and the hover picture equals the normal one, so pointing at the button shows no change.
    PlayerLookStep mute = placed("MyButtons", {395, 654});
    mute.index = 4;
    mute.up = QStringLiteral("Mute_Up");
    mute.move = QStringLiteral("Mute_Up");
    mute.down = QStringLiteral("Mute_Down");
    mute.buttonStyle = 1;
    mute.toolTip = QStringLiteral("Mute Inactive");
    l.steps << mute;
    l.steps << kind(PlayerLookStep::ShowArrays);
    if (newer) {
        PlayerLookStep role = placed("ButtonRolePLay", {20, 273});
        role.tag = QStringLiteral("Start Role Play");
        role.up = QStringLiteral("Film_Start_RolePlayer_up");
        role.down = QStringLiteral("Film_Start_RolePlayer_Down");
        role.disable = QStringLiteral("Film_Start_RolePlayer_Down");
        role.newerOnly = true;
        l.steps << role;
    }
    l.steps << bar("HScrollMovie", "Scroll1_BackGround", "Scroll1_Thumb", {184, 597});
    l.steps << bar("HScrollShuttle", "Scroll2_BackGround", "Scroll2_Thumb", {139, 425});
    PlayerLookStep english = placed("CmdEnglishCorvane", {232, 91});
    english.up = QStringLiteral("MediaPlayer_Translate_Up");
    english.down = QStringLiteral("MediaPlayer_Translate_Down");
    english.toolTip = QStringLiteral("English");
    l.steps << english;
    PlayerLookStep noEnglish;
    noEnglish.control = QStringLiteral("cmdEnglish");
    noEnglish.visibility = PlayerLookStep::Hide;
    l.steps << noEnglish;
    PlayerLookStep show = placed("CmdHide", {375, 714});
    show.up = QStringLiteral("Vscipt_show_Up");
    show.down = QStringLiteral("Vscipt_show_Down");
    show.toolTip = QStringLiteral("Video Scripts");
    l.steps << show;
    PlayerLookStep close = placed("HideSubtitleCorvane", {388, 82});
    close.up = QStringLiteral("Vscipt_button_Up");
    close.down = QStringLiteral("Vscipt_button_Down");
    close.toolTip = QStringLiteral("Close Video Script");
    l.steps << close;
    // Second step for HScrollShuttle. The earlier one gave it pictures and the place 139,425; this
    // one carries no pictures and moves the top to 719, so the bar ends there only while this
    // order holds.
    l.steps << placed("HScrollShuttle", {139, 719});
    l.steps << kind(PlayerLookStep::DesignModePlayerAtOrigin);
    if (newer) {
        PlayerLookStep bold;
        bold.control = QStringLiteral("ButtonRolePLay");
        bold.bold = true;
        bold.newerOnly = true;
        l.steps << bold;
    }
    return l;
}

// Empty names are left out, so a step without pictures gives an empty string and the caller can
// drop the colon. A non-empty thumb marks a scroll bar, which reads as "track A, thumb B"; a
// button reads as "up A, down B, move C".
QString pictureText(const PlayerLookStep& s)
{
    QStringList parts;
    if (!s.up.isEmpty())
        parts << (s.thumb.isEmpty() ? QStringLiteral("up ") : QStringLiteral("track ")) + s.up;
    if (!s.down.isEmpty())
        parts << QStringLiteral("down ") + s.down;
    if (!s.move.isEmpty())
        parts << QStringLiteral("move ") + s.move;
    if (!s.disable.isEmpty())
        parts << QStringLiteral("disable ") + s.disable;
    if (!s.thumb.isEmpty())
        parts << QStringLiteral("thumb ") + s.thumb;
    return parts.join(QStringLiteral(", "));
}

} // namespace

// The window is checked first, then the procedure; both compare case-sensitively, so the
// lower-case s of "setPicturesToControlsBF" matters. An unknown name gives a look whose strings
// and step list are empty.
PlayerLook playerLook(const QString& window, const QString& procedure)
{
    const bool newer = window == u"FormPlayMovieWMP2";
    if (!newer && window != u"FormPlayMovieWMP")
        return {};
    if (procedure == u"SetPicturesToControls")
        return standard(window);
    if (procedure == u"setPicturesToControlsBF")
        return pack5(window);
    if (procedure == u"SetPicturesToControlsCorvane")
        return corvane(window, newer);
    return {};
}

// Pack 5 wins even when corvaneSkin is 1. Any skin value other than 1, negative ones included,
// falls through to the standard look.
QString playerLookName(int16_t packNumber, int16_t corvaneSkin)
{
    if (packNumber == 5)
        return QStringLiteral("setPicturesToControlsBF");
    if (corvaneSkin == 1)
        return QStringLiteral("SetPicturesToControlsCorvane");
    return QStringLiteral("SetPicturesToControls");
}

QString bandBitmapName(int frame)
{
    return mp("band") + QString::number(frame);
}

QString dumpPlayerLook(const PlayerLook& look)
{
    QStringList out;
    out << look.window + u' ' + look.procedure + QStringLiteral(" background ") + look.background;
    auto coord = [](int v) { return v == kFromRight ? QStringLiteral("right") : QString::number(v); };
    for (const PlayerLookStep& s : look.steps) {
        QString line;
        switch (s.kind) {
        // Inside the switch, continue goes on with the for loop, so the special kinds emit their
        // line and skip the rest; Control breaks out of the switch alone and reaches the line
        // building below.
        case PlayerLookStep::ShowArrays: out << QStringLiteral("show both arrays"); continue;
        case PlayerLookStep::CheckMovieSize: out << QStringLiteral("CheckProgramandChangeMovieSize"); continue;
        case PlayerLookStep::EmptyCaptions: out << QStringLiteral("captions of cmdEnglish, CmdHide emptied"); continue;
        case PlayerLookStep::DesignModePlayerAtOrigin: out << QStringLiteral("design mode: MediaPlayer1 at 0,0"); continue;
        case PlayerLookStep::MoveArrays:
            out << QStringLiteral("%1(0..2) move by %2,%3").arg(s.control).arg(s.at.x()).arg(s.at.y());
            continue;
        case PlayerLookStep::Control: break;
        }
        line = s.control + (s.index >= 0 ? QStringLiteral("(%1)").arg(s.index) : QString());
        if (s.newerOnly)
            line += QStringLiteral(" [newer]");
        const QString pics = pictureText(s);
        if (!pics.isEmpty())
            line += QStringLiteral(": ") + pics;
        if (s.place)
            line += QStringLiteral(" at %1,%2").arg(coord(s.at.x()), coord(s.at.y()));
        else if (s.at.x() == kTopOnly)
            line += QStringLiteral(" top %1").arg(s.at.y());
        // isValid() is false for the negative sentinel width, hence the second test; without it
        // the step of TextBoxTranslate would lose its size in the dump.
        if (s.size.isValid() || s.size.width() == kFromRight)
            line += QStringLiteral(" size %1x%2").arg(coord(s.size.width())).arg(s.size.height());
        if (s.toolTipString)
            line += QStringLiteral(" tip #%1").arg(s.toolTipString);
        if (!s.toolTip.isEmpty())
            line += QStringLiteral(" tip \"%1\"").arg(s.toolTip);
        if (s.buttonStyle)
            line += QStringLiteral(" toggle");
        if (!s.tag.isEmpty())
            line += QStringLiteral(" tag \"%1\"").arg(s.tag);
        if (!s.fontName.isEmpty())
            line += QStringLiteral(" font \"%1\" %2").arg(s.fontName).arg(s.fontSize);
        if (s.bold)
            line += QStringLiteral(" bold");
        if (s.sizedToText)
            line += QStringLiteral(" sized to its text");
        if (s.visibility == PlayerLookStep::Show)
            line += s.olderOnlyUnlessEdition26 ? QStringLiteral(" shown unless edition 26") : QStringLiteral(" shown");
        if (s.visibility == PlayerLookStep::Hide)
            line += QStringLiteral(" hidden");
        out << line;
    }
    // The header line is written for an empty look too, so the result has at least one line and
    // ends in a newline.
    return out.join(u'\n') + u'\n';
}

} // namespace Skins
