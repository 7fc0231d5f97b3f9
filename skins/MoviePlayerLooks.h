#pragma once
// The three looks of the two movie players (standard, pack 5, Corvane) as tables: for each step the
// control it dresses, its pictures, place, size, tooltip and visibility, in the order the look runs.
// The players apply them at load; dumpPlayerLook() gives a text form for tests.
#include <QList>
#include <QPoint>
#include <QSize>
#include <QString>
#include <cstdint>

namespace Skins {

inline constexpr int kFromRight = -100;///< a left (or width) taken from the background's width
inline constexpr int kTopOnly = -200; ///< `at.x()` of a step that moves only the top

/// One step of a player look.
struct PlayerLookStep {
    enum Kind {
        Control,                 ///< dress and place `control` (member `index` of an array, else -1)
        ShowArrays,              ///< every member of both button arrays made visible
        CheckMovieSize,          ///< the player's CheckProgramandChangeMovieSize
        MoveArrays,              ///< members 0..2 of `control` move by `at`
        EmptyCaptions,           ///< captions of cmdEnglish and CmdHide emptied
        DesignModePlayerAtOrigin ///< in design mode MediaPlayer1 goes to 0, 0
    };
    Kind kind = Control;
    QString control;
    int index = -1;
    QString up, down, move, disable; ///< buttons: whole bitmap names; scroll bars: up = track
    QString thumb;                   ///< scroll bars: the thumb bitmap
    QPoint at{0, 0};
    bool place = false;              ///< `at` applies (a left of kFromRight: background width − own width)
    QSize size;                      ///< invalid: keep; width kFromRight: the background's width
    QString toolTip;
    int toolTipString = 0;           ///< RadarivaOffset + n of the string table
    enum Visibility { Keep, Show, Hide } visibility = Keep;
    int buttonStyle = 0;             ///< 1: a toggle that stays down
    QString tag;
    bool bold = false;
    QString fontName;                ///< labels: the font set, with `fontSize` points ("" keeps it)
    int fontSize = 0;
    bool sizedToText = false;        ///< labels: the size follows the text (as it changes, too)
    bool newerOnly = false;          ///< only FormPlayMovieWMP2 runs this step
    bool olderOnlyUnlessEdition26 = false; ///< visibility step of LabeMovieTitle in the older player
};

struct PlayerLook {
    QString window;
    QString procedure;
    QString background;
    QList<PlayerLookStep> steps;
};

/// "FormPlayMovieWMP" or "FormPlayMovieWMP2" with "SetPicturesToControls", "setPicturesToControlsBF"
/// or "SetPicturesToControlsCorvane"; an empty look for anything else.
PlayerLook playerLook(const QString& window, const QString& procedure);

/// The look a player takes: pack 5, else the Corvane skin, else the standard look.
QString playerLookName(int16_t packNumber, int16_t corvaneSkin);

/// The band picture of frame n (1..7).
QString bandBitmapName(int frame);

/// One line per step, for comparing looks in tests.
QString dumpPlayerLook(const PlayerLook& look);

} // namespace Skins
