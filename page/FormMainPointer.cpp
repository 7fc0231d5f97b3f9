// Pointer interaction on the page: presses, hover, cursors, labels and drags. The decisions are
// made by Page:: functions (PagePointer.h); this file applies them to the window's controls.
// Hover marks are drawn on the visible page only, on copies of the records: hovering never
// changes a record.
#include "page/FormMain.h"

#include "content/MessageTexts.h"
#include "controls/Button.h"
#include "controls/FarsiLabel.h"
#include "controls/FarsiShaper.h"
#include "controls/PictureScrollBar.h"
#include "core/EditionCatalogue.h"
#include "core/FormShowMsg.h"
#include "core/windows/MessageForm.h"
#include "core/Options.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "page/PagePointer.h"
#include "page/PageServices.h"
#include "platform/PersianLetters.h"

#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <functional>

namespace {

// Line break as the record texts hold it. showLabel drops one at the end of a caption and turns
// the others into "\n" for the label.
const QString kCrLf = QStringLiteral("\r\n");

/// A label font at the page's 96 dpi.
QFont labelFont(const QString& family, int points, bool bold)
{
    return Page::pageFont(family, points, bold);
}

/// The label's font for English (hints, design captions): no room kept for a Farsi first letter.
void setEnglishLabelFont(QLabel* label, const QFont& font)
{
    label->setFont(font);
    label->setContentsMargins(0, 0, 0, 0);
}

/// True when the shown page is of one colour over the whole rectangle: nothing is written there.
bool pageBlankAt(const QImage& page, const QRect& place)
{
    // A place that reaches past the image counts as written on, so a label position partly off the
    // page is refused as not clear.
    if (page.isNull() || !page.rect().contains(place))
        return false;
    const QColor ground = page.pixelColor(place.topLeft());
    for (int y = place.top(); y <= place.bottom(); ++y)
        for (int x = place.left(); x <= place.right(); ++x) {
            // The three channel differences are summed, and a sum up to 48 passes. A pixel 16 away
            // from the ground in each channel (48) is still blank; 17 in each (51) is not. Slight
            // shading therefore does not count as writing.
            const QColor c = page.pixelColor(x, y);
            if (std::abs(c.red() - ground.red()) + std::abs(c.green() - ground.green())
                    + std::abs(c.blue() - ground.blue()) > 48)
                return false;
        }
    return true;
}

QString hintFamily()
{
    return programState().EditionNumber == 22 ? QStringLiteral("B Zar") : QStringLiteral("Arial");
}

// Rejects -1, the value the index fields here hold for "no object", as well as an index left over
// from a longer list.
bool validIndex(const QList<PageObjectRecord>& list, int i)
{
    return i >= 0 && i < list.size();
}

// These types share one hover path in MouseOver: a hover picture taken from PicMove. Both the
// leaving and the entering part ask this function, so a type added here gets its picture drawn and
// also cleared.
bool isIconType(int type)
{
    switch (type) {
    case OTSound: case OTMovie: case OTMemo: case OTRecord: case OTMessage: case OTHyperlinkIcon:
    case OTMessageText: case OTRolePlay:
        return true;
    default:
        return false;
    }
}

/// Calls back on one event type of the watched widget.
class EventWatch : public QObject {
public:
    // The watched widget is passed as parent, so Qt deletes the filter together with it.
    EventWatch(QObject* parent, QEvent::Type type, std::function<bool()> action)
        : QObject(parent), m_type(type), m_action(std::move(action))
    {
    }
    // The action runs for the watched type alone. When it returns true the event is swallowed;
    // when it returns false the widget still handles it.
    bool eventFilter(QObject*, QEvent* event) override { return event->type() == m_type && m_action(); }

private:
    QEvent::Type m_type;
    std::function<bool()> m_action;
};

} // namespace

// Reads the scroll bars anew at each call, so a view kept across a scroll would be stale. A bar
// that does not exist yet counts as scrolled to 0.
Page::PageView FormMain::pageView() const
{
    return Page::currentView(HScroll1 ? HScroll1->Value() : 0, VScroll1 ? VScroll1->Value() : 0);
}

// Meant to run once, after PictureMain exists: a second call would add another timer and another
// pair of event filters. LabelMeaning may be absent here, PictureMain may not.
void FormMain::createPointerControls()
{
    TimerMoveAnimate = new QTimer(this);
    TimerMoveAnimate->setObjectName(QStringLiteral("TimerMoveAnimate"));
    TimerMoveAnimate->setInterval(50);
    // One tick every 50 ms draws the animation of the record copy that MouseOver left in
    // HoverAnimatedObject. The scroll values go to the buffer first, so that a page scrolled since
    // the last tick is taken into account.
    connect(TimerMoveAnimate, &QTimer::timeout, this, [this] {
        buffer.HScrollValue = HScroll1->Value();
        buffer.VScrollValue = VScroll1->Value();
        buffer.AnimateHover(HoverAnimatedObject);
        PictureMain->update();
    });
    if (LabelMeaning) {
        LabelMeaning->setTextFormat(Qt::PlainText);
        // Letters that reach past their advance (the end of a Farsi line, bold) stay inside.
        LabelMeaning->setMargin(3);
        LabelMeaning->setAutoFillBackground(true);
        LabelMeaning->setStyleSheet(QStringLiteral(
            "QLabel#LabelMeaning { background: #FFFFE1; color: black; border: 1px solid #808080; padding: 2px; }"));
        // Without tracking, Qt reports moves over a widget only while a button is held, and the
        // filter below would not see a plain hover.
        LabelMeaning->setMouseTracking(true);
        // The label gets out of the pointer's way.
        LabelMeaning->installEventFilter(new EventWatch(LabelMeaning, QEvent::MouseMove, [this] {
            LabelMeaning->hide();
            return true;
        }));
    }
    // Leaving the page area leaves the hovered object too: its hover look and label go.
    PictureMain->installEventFilter(new EventWatch(PictureMain, QEvent::Leave, [this] {
        // With -1 as the new object, MouseOver runs just its leaving part for the object hovered
        // so far.
        MouseOver(-1, HoverObjectIndex, 0);
        HoverObjectIndex = -1;
        return false;
    }));
}

// --- press ------------------------------------------------------------------------------------------

void FormMain::PictureMainMouseDown(int Button, int Shift, int X, int Y)
{
    PictureMain_MouseDown(Button, Shift, X, Y);
}

// Handles a press in stages: clear the hover look, try to start a resize, otherwise offer the
// press to the objects, then do what belongs to the empty page (add, insert, drag the page). A
// result of 2 from the offer ends the whole press, and none of the later stages run.
void FormMain::PictureMain_MouseDown(int Button, int Shift, int X, int Y)
{
    ProgramState& s = programState();
    QList<PageObjectRecord>& objects = model.PageObjects;
    WordPlaybackStop = true; // a new press ends the words of a dictionary line still playing
    LastPlayedObject = -1;
    BitbltPicture(); // hover marks vanish
    // A running timer would draw the hover picture again on its next tick, over the page just
    // redrawn.
    TimerMoveAnimate->stop();
    if (::Button* tool = ButtonTools.value(ArmedToolButton, nullptr))
        tool->setValue(0);

    const Page::PageView view = pageView();
    // A resize starts where the last move left a handle.
    if (validIndex(objects, CurrentObjectIndex)) {
        const PageObjectRecord& o = objects[CurrentObjectIndex];
        // ResizeDirection was stored by setPointer during the last move. The range test relies on
        // the box directions lying together between ResizeBottom and ResizeTop, with the line end
        // outside that range.
        if (ResizeDirection >= Page::ResizeBottom && ResizeDirection <= Page::ResizeTop) {
            const QRect r = view.visibleRect(o);
            DragAnchorX = r.left();
            DragAnchorY = r.top();
            ResizeActive = true;
        } else if (ResizeDirection == Page::ResizeLineEnd) {
            // A line is grabbed by testing the press point itself. If no end is near enough,
            // ResizeActive stays as it was and the press goes on to the objects.
            const Page::LineGrab grab = Page::grabLineEnd(o, X, Y, view);
            if (grab.grabbed) {
                DragAnchorX = grab.anchor.x();
                DragAnchorY = grab.anchor.y();
                ResizeActive = true;
            }
        }
    }

    int16_t flagMediaPlayer = 0;
    if (!ResizeActive) {
        const bool corvane = Module1::IsCorvanePack();
        // Objects are searched with the point converted to record coordinates, while
        // ActivatePageObject and the authoring hooks below receive X and Y as they came from the
        // window.
        const int r = Page::offerPress(objects, view.recordPoint(X, Y), [&](int i) -> int {
            PageObjectRecord& o = objects[i];
            const bool noSound = trimField(o.PicID).isEmpty();
            if (Page::isScriptLine(o) && noSound && !s.DesignMode && !corvane)
                return 2; // a line without a sound ignores the learner
            if (s.DesignMode && Button == Page::LeftButton && Shift == 3 && noSound) {
                // The complement switches 0 to -1 and -1 back to 0. For BackColor, -1 is the value
                // that makes showScriptMeaning withhold the translation from a learner. There is
                // no return here, so the same press goes on to make the object current.
                o.BackColor = ~o.BackColor;
                PrintObjects2PictureBox();
            }
            if (s.DesignMode && Button == Page::LeftButton && Shift == 5 && !noSound) {
                // Returning 2 leaves CurrentObjectIndex alone and starts no drag. The changed
                // record is saved when the button is released.
                o.Color = s.RolePlayCharacter;
                return 2;
            }
            // An insertion has to land on the empty page. The first object that gets the press
            // refuses it and also ends insert mode, so the next press is an ordinary one again.
            if (InsertMode) {
                InsertMode = false;
                QString text = Module1::GetMessageText(int16_t(s.RadarivaOffset + 148));
                if (text.isEmpty())
                    text = QStringLiteral("You can't insert on Objects, try somewhere else!");
                Services::hooks().showMessageForm(text, 1, false, 0, QString());
                return 2;
            }
            // Set before the buttons are told apart, because resizing, dragging and the release
            // handler all work on the current object.
            CurrentObjectIndex = i;
            if (Button == Page::MiddleButton) {
                if (s.DesignMode && o.ObjectType != OTSelectMode) {
                    // Any non-zero mark is cleared and 0 becomes 1. Objects of type OTSelectMode
                    // cannot be marked this way.
                    o.Selected = o.Selected == 0 ? 1 : 0;
                    PrintObjects2PictureBox();
                    BitbltPicture();
                    return 2;
                }
                return 0;
            }
            if (Button == Page::LeftButton)
                return ActivatePageObject(i, X, Y, Shift, flagMediaPlayer);
            if (Button == Page::RightButton) {
                static const int editions[] = {14, 22, 24, 29, 30, 31};
                // Outside design mode the right button reaches the editor when one of three things
                // holds: the record's FileType is PageFileVar, the edition is in the list, or the
                // pack test succeeds.
                const bool learnerEdits = o.FileType == PageFileVar
                                          || std::find(std::begin(editions), std::end(editions), s.EditionNumber)
                                                 != std::end(editions)
                                          || corvane;
                if (s.DesignMode || learnerEdits) {
                    if (Page::authoringHooks().EditPageObject(i, X, Y, Shift) != 0)
                        return 1;
                }
            }
            return 0;
        });
        if (r == 2)
            return;
    }

    // After the loop.
    if (PressOnObject || ResizeActive)
        DragObjectIndex = CurrentObjectIndex;
    StorePendingTextBoxEntry();
    if (s.DesignMode && Button == Page::LeftButton && !PressOnObject) {
        if (Shift == 3)
            Page::authoringHooks().addNewObjectHorizental(X, Y, true);
        else if (Shift == 6)
            Page::authoringHooks().addNewObjectHorizental(X, Y, false);
    }
    // Reached only if no object refused the insertion. The point is stored in ExchangeObject
    // before the hook runs, and the object current after the hook is remembered as the inserted
    // one. The return keeps this press from starting a page drag as well.
    if (Button == Page::LeftButton && InsertMode) {
        model.ExchangeObject.Left = X;
        model.ExchangeObject.Top = Y;
        Page::authoringHooks().InsertPageObjectAtPoint(X, Y, Shift);
        InsertMode = false;
        InsertedObjectIndex = CurrentObjectIndex;
        return;
    }
    if (Button == Page::LeftButton && !PressOnObject && !ResizeActive) {
        // The media-player host has taken a sound just started: no page drag then.
        if (s.UseMciSound || flagMediaPlayer == 0)
            PageDragActive = true;
        // The anchor is a window point. MouseMove scrolls by the distance from it and then moves
        // it to the pointer.
        DragAnchorX = X;
        DragAnchorY = Y;
    }
}

// --- move -------------------------------------------------------------------------------------------

namespace {

// Keeps the cursor and the stored direction in step: the direction shown to the user is the one
// the next press starts a resize with.
void setPointer(FormMain* form, int resizeDirection)
{
    form->ResizeDirection = resizeDirection;
    form->PictureMain->setCursor(Page::cursorFor(resizeDirection));
}

} // namespace

// Works in three steps: first a resize or the hover search, then a drawing or page drag under way,
// and last the move of a pressed object. X and Y are window coordinates, limited before anything
// uses them.
void FormMain::PictureMain_MouseMove(int Button, int Shift, int X, int Y)
{
    ProgramState& s = programState();
    // std::clamp needs its upper limit not below the lower one; the inner max provides that. With
    // no page image the width is 0, so X becomes 0.
    X = std::clamp(X, 0, std::max(0, buffer.PictureTemp.width()));
    Y = std::clamp(Y, 0, std::max(0, PictureMain->height()));
    // These guide lines stand at fixed places of the window and are drawn again on each move. They
    // go on the visible image, not into the buffer, so they do not become part of the page.
    if (s.EditionNumber == 29 && s.DesignMode && !buffer.PictureMain.isNull()) {
        QPainter p(&buffer.PictureMain);
        p.setPen(Qt::black);
        p.drawLine(20, 30, 500, 30);
        p.drawLine(120, 1, 120, 50);
        PictureMain->update();
    }
    SetPictureFarsi();
    QList<PageObjectRecord>& objects = model.PageObjects;
    if (HoverPageKey != model.PageKey) {
        // Another page: what was hovered belonged to the old one.
        HoverPageKey = model.PageKey;
        // Reset directly and not through MouseOver. An old index of 4 would otherwise name the
        // fifth object of the new page, and the leaving part would clear marks that object does
        // not have.
        HoverObjectIndex = -1;
        TimerMoveAnimate->stop();
        LabelMeaning->hide();
    }

    if (ResizeActive && !InsertMode) {
        // The record changes first and the page is redrawn from it afterwards. No hover search
        // takes place while the resize lasts, so the direction and the current object stay fixed.
        ObjectReSize(ResizeDirection, X, Y, CurrentObjectIndex);
        PrintObjects2PictureBox();
        BitbltPicture();
    } else if (InsertedObjectIndex > 0) {
        CurrentObjectIndex = InsertedObjectIndex;
    } else if (!ResizeActive && !InsertMode && !PressOnObject) {
        const Page::HoverHit hit = Page::findHover(objects, X, Y, pageView(),
                                                   Page::HoverContext{Shift, s.DesignMode, answersShown()});
        if (hit.index < 0) {
            MouseOver(-1, HoverObjectIndex, Shift);
            HoverObjectIndex = -1;
            setPointer(this, Page::ResizeNone);
        } else {
            // Hovering alone may change the current object. That is how the next press finds the
            // object whose handle is under the pointer.
            if (hit.setCurrent)
                CurrentObjectIndex = hit.index;
            if (hit.changeShape)
                setPointer(this, hit.resizeDirection);
            MouseOver(hit.index, HoverObjectIndex, Shift);
        }
    }

    // A separate chain, so it also runs after the hover step above. A new box is drawn out by its
    // corner and a new line by its end, without a handle having been pressed.
    if (DrawingNewBox) {
        ObjectReSize(Page::ResizeCorner, X, Y, CurrentObjectIndex);
        PrintObjects2PictureBox();
        BitbltPicture();
    } else if (DrawingNewLine) {
        ObjectReSize(Page::ResizeLineEnd, X, Y, CurrentObjectIndex);
        PrintObjects2PictureBox();
        BitbltPicture();
    } else if (PageDragActive) {
        // A hidden bar is left alone, so the page can be dragged in one direction and stand still
        // in the other.
        if (X != DragAnchorX && !HScroll1->isHidden())
            HScroll1->setValue(Page::handScroll(HScroll1->Value(), DragAnchorX, X, HScroll1->Min(), HScroll1->Max()));
        if (Y != DragAnchorY && !VScroll1->isHidden())
            VScroll1->setValue(Page::handScroll(VScroll1->Value(), DragAnchorY, Y, 0, VScroll1->Max()));
        // Moving the anchor along means the next move scrolls by the new distance only.
        DragAnchorX = X;
        DragAnchorY = Y;
    }

    // The button is tested as a bit here, so a drag goes on while another button is held too. The
    // press handler compares it for equality.
    if ((Button & Page::LeftButton) && PressOnObject && validIndex(objects, CurrentObjectIndex)) {
        PageObjectRecord& o = objects[CurrentObjectIndex];
        if (!Page::mayDrag(o, Shift, s.DesignMode, answersShown()))
            return;
        const double scale = pageView().scale;
        // With Ctrl, the contents of a select box move before the box itself. Their offset is
        // anchor minus pointer, in record pixels: a pointer going from 100 to 130 at scale 1.5
        // gives -20. moveObject below gets the opposite sign, +30, in window pixels and does the
        // scaling with the scale it is given.
        if (s.DesignMode && o.ObjectType == OTSelectMode && Shift == Page::CtrlKey)
            Page::authoringHooks().moveSelectBoxContents(CurrentObjectIndex, int(std::lround((DragAnchorX - X) / scale)),
                                                         int(std::lround((DragAnchorY - Y) / scale)));
        Page::moveObject(objects[CurrentObjectIndex], X - DragAnchorX, Y - DragAnchorY, Shift, scale);
        PrintObjects2PictureBox();
        BitbltPicture();
        // Without the new anchor, the next move would add the distance already covered once more.
        DragAnchorX = X;
        DragAnchorY = Y;
    }
}

void FormMain::ObjectReSize(int Direction, int X, int Y, int anObjectID)
{
    Page::authoringHooks().ObjectReSize(Direction, X, Y, anObjectID);
}

// --- hover effects ----------------------------------------------------------------------------------

namespace {

/// Draws a copy of the object on the visible page (the buffer and the record stay as they are).
void drawOnVisiblePage(FormMain* form, const PageObjectRecord& o, const QString& picture)
{
    if (form->buffer.PictureMain.isNull())
        return;
    PageObjectRecord copy = o;
    copy.PicID = picture;
    const Page::PageView view = form->pageView();
    Page::PageSurface onScreen(&form->buffer.PictureMain);
    onScreen.scale = view.scale;
    onScreen.ForeColor = form->buffer.surface.ForeColor;
    // The temporary surface borrows the bitmaps of the buffer's surface, so the hover picture is
    // found where the page's own pictures are.
    onScreen.loadBitmap = [form](const QString& name) { return form->buffer.surface.bitmap(name); };
    // The surface draws at record coordinates times its scale: shift the copy by the scroll values
    // measured in record pixels.
    const int dx = int(std::lround(view.hScroll / view.scale));
    const int dy = int(std::lround(view.vScroll / view.scale));
    // Opposite edges shift alike, so the size stays. With a scroll of 90 at scale 1.5 the shift is
    // 60: an object at Left 100 is drawn at (100 - 60) * 1.5 = 60, the same as 100 * 1.5 - 90.
    copy.Left -= dx;
    copy.Right -= dx;
    copy.Top -= dy;
    copy.Bottom -= dy;
    Module1::DrawPageObject(copy, onScreen);
    form->PictureMain->update();
}

/// Copies the object's area (and a hover picture's, which may be larger) back from the buffer.
void restoreFromBuffer(FormMain* form, const PageObjectRecord& o)
{
    if (form->buffer.PictureMain.isNull() || form->buffer.PictureTemp.isNull())
        return;
    const Page::PageView view = form->pageView();
    QRect area = view.visibleRect(o);
    const QImage hover = form->buffer.surface.bitmap(trimField(o.PicMove));
    const QImage icon = form->buffer.surface.bitmap(trimField(o.PicID));
    // A hover picture taller than the icon counts only up to the icon's height: 320 high over an
    // icon of 32 gives 32. Without an icon its full height is taken, and a missing hover picture
    // adds nothing to the area.
    const int h = icon.isNull() ? hover.height() : std::min(hover.height(), std::max(1, icon.height()));
    area |= QRect(area.topLeft(), QSize(int(std::ceil(hover.width() * view.scale)), int(std::ceil(h * view.scale))));
    // Two more pixels on each side take in edges that rounding to the scale has moved outwards.
    area.adjust(-2, -2, 2, 2);
    QPainter p(&form->buffer.PictureMain);
    // The area is in window coordinates and the buffer holds the page unscrolled, so the source is
    // shifted by the scroll: window x 10 with a scroll of 40 is buffer x 50.
    p.drawImage(area.topLeft(), form->buffer.PictureTemp, area.translated(view.hScroll, view.vScroll));
    form->PictureMain->update();
}

// Draws on the visible image alone. MouseOver uses it in design mode, in red on entering a link
// and in black on leaving it.
void drawFrame(FormMain* form, const PageObjectRecord& o, QColor colour)
{
    if (form->buffer.PictureMain.isNull())
        return;
    QPainter p(&form->buffer.PictureMain);
    p.setPen(colour);
    p.setBrush(Qt::NoBrush);
    const QRect r = form->pageView().visibleRect(o);
    // A one-pixel outline reaches one pixel past the rectangle's width and height. Taking one off
    // keeps it inside the object's area.
    p.drawRect(r.adjusted(0, 0, -1, -1));
    form->PictureMain->update();
}

} // namespace

// Takes away the look of the old object, then gives the new one its own. OldMouseMoveOnObject is a
// reference and is updated here, so callers pass their stored index. An index outside the list
// counts as no object.
void FormMain::MouseOver(int MouseMoveOnObject, int& OldMouseMoveOnObject, int Shift)
{
    const ProgramState& s = programState();
    const QList<PageObjectRecord>& objects = model.PageObjects;
    const int newIndex = validIndex(objects, MouseMoveOnObject) ? MouseMoveOnObject : -1;
    // A selected object gets no hover look in design mode. The return comes before the leaving
    // part, so the earlier object stays the hovered one.
    if (newIndex >= 0 && s.DesignMode && objects[newIndex].Selected != 0)
        return;

    // Leaving the old object.
    if (validIndex(objects, OldMouseMoveOnObject) && OldMouseMoveOnObject != newIndex) {
        const PageObjectRecord& old = objects[OldMouseMoveOnObject];
        if (old.ObjectType == OTHyperlink) {
            if (s.DesignMode)
                drawFrame(this, old, Qt::black);
        } else if (old.ObjectType == OTSoundHyperlink) {
            if (s.DesignMode)
                drawFrame(this, old, Qt::black);
            if (Page::isScriptLine(old))
                LabelMeaning->hide();
        } else if (isIconType(old.ObjectType)) {
            if (!trimField(old.PicMove).isEmpty()) {
                TimerMoveAnimate->stop();
                restoreFromBuffer(this, old);
            }
            if (old.ObjectType == OTMessageText && old.Solid != 0)
                LabelMeaning->hide();
        } else if (old.ObjectType == OTTextbox || old.ObjectType == OTCheckBox || old.ObjectType == OTshapeTip) {
            LabelMeaning->hide();
        }
    }
    // Further moves over the same object end here; otherwise labels and pictures would be set up
    // again on every move.
    if (newIndex == OldMouseMoveOnObject) {
        return;
    }
    // Stored before the modifier is looked at. Pressing or releasing Shift while the pointer stays
    // on an object therefore changes nothing until the pointer leaves it and comes back.
    OldMouseMoveOnObject = newIndex;
    if (newIndex < 0)
        return;
    const PageObjectRecord& o = objects[newIndex];

    if (Shift != 0) {
        // With a modifier: only the design info label (Shift).
        if (s.DesignMode && Shift == Page::ShiftKey) {
            setEnglishLabelFont(LabelMeaning, labelFont(QStringLiteral("Arial"), 10, false));
            LabelMeaning->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
            showLabel(o, Page::infoLabelText(newIndex, o));
        }
        return;
    }

    // Font, alignment and direction are set before showLabel, which measures the label. The
    // direction has to be set because farsiCaption may have left it right to left.
    auto hint = [&](const QString& text) {
        setEnglishLabelFont(LabelMeaning, labelFont(hintFamily(), 12, true));
        LabelMeaning->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        LabelMeaning->setLayoutDirection(Qt::LeftToRight);
        showLabel(o, text, true);
    };

    switch (o.ObjectType) {
    case OTHyperlink:
        if (s.DesignMode)
            drawFrame(this, o, QColor(255, 0, 0));
        break;
    case OTSoundHyperlink:
        if (s.ContentVersion != 2)
            break;
        if (s.DesignMode)
            drawFrame(this, o, QColor(255, 0, 0));
        if (Page::isScriptLine(o) && (o.Solid != 0 || !trimField(o.Text).isEmpty()))
            showScriptMeaning(o);
        break;
    case OTTextbox:
        if (answersShown())
            hint(ShowPageAnswers(newIndex));
        break;
    case OTCheckBox:
        // The hint is all that follows the first colon: "a:b:c" shows "b:c". A text without a
        // colon gives no hint.
        if (o.Text.contains(u':'))
            hint(trimField(o.Text.section(u':', 1)));
        break;
    case OTshapeTip:
        hint(trimField(o.Text));
        break;
    default:
        if (!isIconType(o.ObjectType))
            break;
        if (!trimField(o.PicMove).isEmpty()) {
            int16_t w = 0, h = 0;
            // A result of 2 or more selects the animation, which works on a copy of the record and
            // first draws at the next tick. Otherwise the hover picture is drawn once. The sizes
            // returned in w and h are not used here.
            if (buffer.CompareSkinBitmapSizes(trimField(o.PicID), trimField(o.PicMove), w, h) >= 2) {
                HoverAnimatedObject = o;
                TimerMoveAnimate->start();
            } else {
                drawOnVisiblePage(this, o, o.PicMove);
            }
            if (o.ObjectType == OTMessage && o.Associate != 0)
                ShowMessagePicture(o, false);
        }
        if (o.ObjectType == OTMessageText && o.Solid != 0)
            hint(trimField(o.Text));
        break;
    }
}

// Sets the text, then the size, then the position, in that order, because the position depends on
// the final size. Font and alignment must be set by the caller beforehand.
void FormMain::showLabel(const PageObjectRecord& o, const QString& caption, bool besideIt)
{
    QString shown = caption;
    if (shown.endsWith(kCrLf))
        shown.chop(2);
    shown.replace(kCrLf, QStringLiteral("\n"));
    // Single carriage returns also occur, since farsiCaption joins its lines with them.
    shown.replace(u'\r', u'\n');
    LabelMeaning->setText(shown);
    LabelMeaning->adjustSize();
    const Page::PageView view = pageView();
    // A place is clear when no other object stands there (one under the whole of this one is the
    // page it stands on) and the page shows nothing written there.
    const auto clear = [this, &o, &view](const QRect& place) {
        const QRect own = view.visibleRect(o);
        for (const PageObjectRecord& other : std::as_const(model.PageObjects)) {
            const QRect at = view.visibleRect(other);
            // An object with exactly the same rectangle is ignored as well as one that encloses
            // this one. An object that merely overlaps this one still blocks the place.
            if (&other != &o && at != own && !at.contains(own) && at.intersects(place))
                return false;
        }
        return pageBlankAt(buffer.PictureMain, place);
    };
    const QPoint at = besideIt ? Page::hintLabelPosition(o, LabelMeaning->size(), view, PictureMain->size(), clear)
                               : Page::labelPosition(o, LabelMeaning->size(), view, PictureMain->width());
    // The position is in PictureMain's coordinates and is converted to those of the label's
    // parent. Qt requires that parent to be an ancestor of PictureMain.
    LabelMeaning->move(PictureMain->mapTo(LabelMeaning->parentWidget(), at));
    LabelMeaning->raise();
    LabelMeaning->setVisible(!shown.isEmpty());
}

// A record with Solid set is looked up in the dictionary through PicID; any other has its
// translation split out of Text. Both ways place the label first and then decide whether it may be
// seen, because showLabel shows any caption that is not empty.
void FormMain::showScriptMeaning(const PageObjectRecord& o)
{
    const ProgramState& s = programState();
    // The translate toggle is down; its Value of 1 is the flash-button layout's own test.
    const bool translateDown = ButtonTranslate && ButtonTranslate->isbuttondown();
    const bool translateValue = ButtonTranslate && ButtonTranslate->Value() == 1;
    if (o.Solid != 0) {
        // A dictionary line: the meaning of its words. The record keeps its text as it is.
        int32_t record = 0;
        const QString caption = Services::hooks().getFarsiMeaning(Page::dictionaryPhrase(o.PicID, s.EditionNumber), record);
        bool show = (translateDown && o.BackColor != -1) || (s.EditionNumber == 7 && s.VerbenaPack == 10 && translateDown)
                    || (s.DesignMode && s.AnswerCheckEnabled && o.BackColor != 0);
        // A "not found" answer is no meaning to show in this pack. The test below comes later and
        // can still switch the label on.
        if (Module1::IsCorvanePack() && (caption == s.DicNotFoundDisplayText || caption == s.DicNotFoundText))
            show = false;
        if (translateValue && !s.FlashPageButtons && o.BackColor != -1)
            show = true;
        showLabel(o, caption);
        LabelMeaning->setVisible(show && !caption.isEmpty());
        return;
    }

    const Page::ScriptTranslation t = Page::splitTranslation(o.Text, s.EditionNumber);
    const bool windowsEncoding = Lock::GetOptionFlag(QStringLiteral("WindowsEncoding"));
    // At least 200 pixels to wrap in. The usual caption gets twice that: a control 150 wide gives
    // 200 here and 400 there.
    const int width = std::max(PictureProccess->width(), 200);
    QString caption;
    if (s.EditionNumber == 14) {
        int32_t record = 0;
        const QString meaning = Services::hooks().getFarsiMeaning(Page::edition14Word(o.PicID), record);
        // The dictionary's answer serves only as a test. If the word is known, the split
        // translation is shown; if not, the whole text of the record is laid out.
        if (meaning != s.DicNotFoundDisplayText && meaning != s.DicNotFoundText)
            caption = t.translation;
        else
            caption = farsiCaption(trimField(o.Text), width, windowsEncoding);
    } else {
        LabelMeaning->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // In this mode the main label shows the English part, and the second label is made visible
        // for the translation set further down.
        if (s.DesignMode && s.AnswerCheckEnabled) {
            setEnglishLabelFont(LabelMeaning, labelFont(QStringLiteral("Arial"), 15, true));
            LabelMeaning->setLayoutDirection(Qt::LeftToRight);
            LabelMeaning2->show();
            caption = trimField(t.english);
        } else {
            caption = farsiCaption(trimField(t.translation), 2 * width, windowsEncoding);
        }
    }
    LabelMeaning2->setText(t.translation);
    showLabel(o, caption);
    // Either the button is down or its Value is 1 with the flash buttons in use. A BackColor of -1
    // blocks both ways.
    const bool show = (!caption.isEmpty() && translateDown && o.BackColor != -1)
                      || (translateValue && s.FlashPageButtons && o.BackColor != -1);
    LabelMeaning->setVisible(show);
}

// Besides returning the wrapped text, this sets the label's font and direction, so it has to run
// before showLabel measures the label.
QString FormMain::farsiCaption(const QString& text, int width, bool windowsEncoding)
{
    // The legacy display fonts need the shaper's glyph strings; without its glyph tables (or with
    // "WindowsEncoding") the label lets Qt shape Unicode text in a Persian font.
    const bool shaper = !windowsEncoding && !Module3::FarsiGlyphTables().isEmpty();
    QFont font = shaper ? labelFont(QStringLiteral("Quend"), 12, true)
                        : labelFont(windowsEncoding ? QStringLiteral("Tahoma") : QStringLiteral("Nazli"),
                                    windowsEncoding ? 10 : 12, true);
    if (!windowsEncoding && !shaper)
        font.setFamilies({QStringLiteral("Nazli"), QStringLiteral("DejaVu Sans")});
    font.setBold(true);
    Controls::setFarsiLabelFont(LabelMeaning, font);
    // Measured with the finished font, after the family and bold are settled, so that the line
    // breaks fit what the label draws.
    const QFontMetrics metrics(font);
    const Module3::TextMeasure measure = [&metrics](const QString& t) { return metrics.horizontalAdvance(t); };
    if (shaper) {
        LabelMeaning->setLayoutDirection(Qt::LeftToRight);
        return Module3::ShapeFarsiLines(
            Module3::LayoutFarsiText(measure, text, width, QStringLiteral("Flash"), true), QStringLiteral("Flash"), true);
    }
    LabelMeaning->setLayoutDirection(Qt::RightToLeft);
    const QString persian = Platform::persianLetters(text);
    // The wrap keeps the blank at each break; the label shows lines without it.
    QStringList lines = Module3::WrapTextToWidth(measure, persian, width).split(u'\r');
    for (QString& line : lines) {
        while (line.endsWith(u' '))
            line.chop(1);
    }
    return lines.join(u'\r');
}

// --- release and double click -----------------------------------------------------------------------

void FormMain::PictureMain_MouseUp(int Button, int Shift, int X, int Y)
{
    Q_UNUSED(Button);
    Q_UNUSED(Shift);
    Q_UNUSED(X);
    Q_UNUSED(Y);
    PageDragActive = false;
    PressOnObject = false;
    ResizeActive = false;
    DrawingNewBox = false;
    DrawingNewLine = false;
    InsertMode = false;
    setPointer(this, Page::ResizeNone);
    // Saves on each release, including changes made by the press itself, such as a switched
    // BackColor.
    model.SaveObjects2File();
    InsertedObjectIndex = -1;
    DragObjectIndex = -1;
    // The boxes are refreshed after the save, and only if the current object is itself a select
    // box.
    if (programState().DesignMode && validIndex(model.PageObjects, CurrentObjectIndex)
        && model.PageObjects[CurrentObjectIndex].ObjectType == OTSelectMode)
        Page::authoringHooks().RefreshBoxes();
}

void FormMain::PictureMain_DblClick()
{
    // Closes the open viewers, also when the double click lands on an object.
    if (programState().MessagePictureOpen)
        FormShowMsg::Unload();
    if (programState().MessageTextOpen)
        FormShowMsgText::Unload();
}

// X and Y are used as they are: no scroll or scale is taken out here, unlike in the press handler.
bool FormMain::CheckPointInObjects(int X, int Y)
{
    return !Page::objectsAt(model.PageObjects, QPoint(X, Y)).isEmpty();
}

bool FormMain::IsThereisAnyTranslation()
{
    return Page::IsThereisAnyTranslation(model.PageObjects, programState().TranslateButtonPos.Left);
}

// Puts away the page preview: picture, stored index and image. It runs on every pointer move over
// the page, so it must stay cheap and harmless when nothing is open.
void FormMain::SetPictureFarsi()
{
    PictureFarsi->hide();
    PreviewPageIndex = -1;
    Image1->clear();
}
