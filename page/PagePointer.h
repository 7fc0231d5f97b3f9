#pragma once
// What the learner's pointer means on the page, without any window: which object lies under a
// visible point (page order, page scale, scroll offsets), what hovering an object shows, which
// pointer shape goes with a press's meaning, how design drags move and resize objects, how a drag
// on empty page scrolls, where the meaning label goes and what it says, and what a press on each
// object type does. The page window turns its mouse events into calls of these and acts on the
// answers. Nothing here changes a record unless its name says it moves or resizes one.
#include "page/PageObjectRecord.h"

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <Qt>
#include <functional>

namespace Page {

/// What a press at the pointer will do (ResizeDirection), each with its pointer shape.
enum ResizeCode : int {
    ResizeNone = 0,
    ResizeLineEnd = 2,
    ResizeInside = 5,
    ResizeBottom = 7,
    ResizeCorner = 8,
    ResizeRight = 9,
    ResizeLeft = 10,
    ResizeTop = 11,
    ResizeLink = 99,
};

/// Modifier codes of mouse events, added.
inline constexpr int ShiftKey = 1;
inline constexpr int CtrlKey = 2;
inline constexpr int AltKey = 4;
/// Mouse buttons.
inline constexpr int LeftButton = 1;
inline constexpr int RightButton = 2;
inline constexpr int MiddleButton = 4;

/// Where the page is shown from: scroll offsets (drawn pixels) and drawn pixels per record pixel.
struct PageView {
    int hScroll = 0;
    int vScroll = 0;
    double scale = 1.0;

    /// The record point under a visible point.
    QPoint recordPoint(int x, int y) const;
    /// The visible rectangle of an object (its record rectangle drawn and scrolled).
    QRect visibleRect(const PageObjectRecord& o) const;
};

/// The view of the page window now: its scroll values and pageScale().
PageView currentView(int hScroll, int vScroll);

/// A Sound HL that is a line of a sound script.
bool isScriptLine(const PageObjectRecord& o);
/// The hit test of every handler: a band around a line, the rectangle with its edges otherwise.
bool hitTest(const PageObjectRecord& o, QPoint recordPoint);
/// Indexes of the objects under a record point, in page order (hidden ones included).
QList<int> objectsAt(const QList<PageObjectRecord>& objects, QPoint recordPoint);

/// The pointer shape that goes with a ResizeDirection value.
Qt::CursorShape cursorFor(int resizeDirection);

/// What the pointer would do over the page at one moment (the window state hover reads).
struct HoverContext {
    int shift = 0;
    bool designMode = false;
    bool checkCorrectAnswer = false; ///< the check-answer button is down
};

/// The outcome of hover detection at one point.
struct HoverHit {
    int index = -1;                ///< object found, -1 none
    bool setCurrent = false;       ///< CurrentObjectIndex becomes index (a handle was found)
    bool changeShape = true;       ///< pointer and ResizeDirection take the values below
    int resizeDirection = ResizeNone;
};

/// Hover detection: the first object in page order that the point is on (handles of rectangles
/// first, end points of lines, then the body), and what the pointer becomes.
HoverHit findHover(const QList<PageObjectRecord>& objects, int x, int y, const PageView& view,
                   const HoverContext& context);

/// The press on a line's end (resize start): which end is grabbed.
struct LineGrab {
    bool grabbed = false;
    QPoint anchor; ///< the other end, visible pixels
};
LineGrab grabLineEnd(const PageObjectRecord& o, int x, int y, const PageView& view);

/// May the pressed object be dragged by this move? (the learner's and the author's rules)
bool mayDrag(const PageObjectRecord& o, int shift, bool designMode, bool checkCorrectAnswer);
/// Moves the object by (dx, dy) visible pixels; types that size themselves from their content
/// keep their Right and Bottom, which the next drawing rewrites.
void moveObject(PageObjectRecord& o, int dx, int dy, int shift, double scale);

/// One scroll bar's value after a hand drag from anchor to pos (limits kept).
int handScroll(int value, int anchor, int pos, int minimum, int maximum);

/// The meaning label's place over an object: above it, below when there is no room above, and
/// inside the visible width.
QPoint labelPosition(const PageObjectRecord& o, QSize labelSize, const PageView& view, int pageWidth);

/// The place of a hint label over an object (an answer box's word, a tip) clear of the page around
/// it: in the object's own row, right of it, else left of it, where the label lies within the page
/// shown (`shown`, from 0,0) and `clear` finds nothing there (no other object, nothing written on
/// the page); else labelPosition's place. The rows above and below (a neighbouring box, the line of
/// how to answer) stay readable.
QPoint hintLabelPosition(const PageObjectRecord& o, QSize labelSize, const PageView& view, QSize shown,
                         const std::function<bool(const QRect&)>& clear);

/// The design info label: index, place and size of the object, five lines.
QString infoLabelText(int index, const PageObjectRecord& o);

/// A script line's translation and English text, cut at the first "//", cleaned for display.
struct ScriptTranslation {
    QString translation;
    QString english;
};
ScriptTranslation splitTranslation(const QString& text, int edition);

/// The words a dictionary line looks up as one phrase: "*" read as blanks (edition 10 drops
/// apostrophes). The record is not changed.
QString dictionaryPhrase(const QString& picID, int edition);
/// The words of a dictionary line one by one, in order, empty words kept.
QStringList dictionaryWords(const QString& picID);
/// Edition 14's word of a script line: the sound name less its extension, upper-cased, trailing
/// characters outside A..Z cut off.
QString edition14Word(const QString& picID);

/// Does some script line of the page have a translation (the translate button is worth showing)?
bool IsThereisAnyTranslation(const QList<PageObjectRecord>& objects, int translateButtonLeft);

/// The role-play test's lines: copies of the page's sound links of the test's sound file, in page
/// order, the file compared without regard to case. Only the page given is read.
QList<PageObjectRecord> rolePlayTestLines(const QList<PageObjectRecord>& objects, const QString& rolePlayText);

/// The web address of a web link: the publisher's web form with the link text percent-encoded as
/// its value. Empty when there is no web base address.
QString webLinkAddress(const QString& webBaseUrl, const QString& linkText);

/// What a left press on an object does.
enum class PressAction {
    DeleteObject,       ///< design Ctrl+Alt: removed at once
    CopyObject,         ///< design Shift+Ctrl: a copy below it
    PassOn,             ///< hidden: the next object under the pointer gets the press
    PlaySound,          ///< sound object or script line: play it
    DictionaryWord,     ///< dictionary script line: the word action of the edition
    PlayRecording,      ///< the learner's recording
    OpenMovie,
    OpenFlash,          ///< design mode, a link to a Flash file
    OpenWebLink,
    OpenPage,           ///< page link
    ShowMessagePicture,
    ToggleMessageText,
    StartRolePlay,      ///< role play on the page
    StartRolePlayTest,
    NothingMore,        ///< handled, result 2 with nothing more (role play of an unknown kind)
    ActivateTextBox,
    TickCheckBox,
    PressedLook,        ///< draw the pressed look, then the common end (memo)
    CommonEnd,          ///< the common end only: the object may be dragged
};

struct PressContext {
    bool designMode = false;
    bool checkCorrectAnswer = false;
};

PressAction pressAction(const PageObjectRecord& o, int shift, const PressContext& context);

/// What a dictionary script line does in this edition.
enum class DictionaryAction {
    FullDictionary,   ///< look the words up in the full dictionary window
    DesignSound,      ///< edition 14: the design file is played (design mode only)
    Pronounce,        ///< the dictionary pronounces the line's text
    WordSounds,       ///< meaning label, then each word's sound in turn
};
DictionaryAction dictionaryAction(int edition, int packBookEdition, bool corvanePack);

/// The hit loop of a press: offers the press to every object under the point, in page order,
/// until offer() answers 1 (stop trying, finish the press) or 2 (fully handled). Returns the last
/// answer (0 when nothing finished it) and the last object offered in lastOffered.
int offerPress(const QList<PageObjectRecord>& objects, QPoint recordPoint,
               const std::function<int(int index)>& offer, int* lastOffered = nullptr);

} // namespace Page
