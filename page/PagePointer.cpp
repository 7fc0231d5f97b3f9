/*
 * Turns pointer positions and modifier keys into decisions about page objects, and works out where
 * labels beside them go. PageView converts visible points to record points; bodies are tested in
 * record units, while handles are compared in drawn pixels so that their reach does not depend on
 * the scale. Hovering and pressing both walk the list from index 0, so an earlier object comes
 * before a later one at the same point. pressAction names what a press means, and mayDrag holds
 * the rules for a drag that moveObject carries out. moveObject edits the record it is given; the
 * other functions leave records as they were.
 */
#include "page/PagePointer.h"

#include "core/ProgramState.h"
#include "page/PageModel.h"
#include "page/PageRenderer.h"
#include "core/VbRuntime.h"
#include "platform/UnsetAddress.h"

#include <QUrl>
#include <algorithm>
#include <cmath>

namespace Page {

namespace {

/// Within 2 drawn pixels (strictly) of a record coordinate.
bool near(int32_t recordValue, double drawnPoint, double scale)
{
    // The difference is taken in drawn pixels: at scale 0.7 a record value of 100 is drawn at 70,
    // so points above 68 and below 72 match.
    return std::abs(recordValue * scale - drawnPoint) < 2.0;
}

bool isHandleType(const PageObjectRecord& o, int shift)
{
    switch (o.ObjectType) {
    case OTHyperlink: case OTBox: case otshape: case OTshapeTip: case OTTextbox: case OTCheckBox:
    case OTSelectMode:
        return true;
    case OTMessageText:
        return o.Solid != 0;
    case OTSoundHyperlink:
        return shift != AltKey;
    default:
        return false;
    }
}

} // namespace

// The scroll offset is in drawn pixels, so it is added before dividing: with scale 0.5 and hScroll
// 20, visible x 30 gives record x 100. A scale of zero or less counts as 1 to keep the division
// defined.
QPoint PageView::recordPoint(int x, int y) const
{
    const double s = scale > 0 ? scale : 1.0;
    return QPoint(Vb::CLng((x + hScroll) / s), Vb::CLng((y + vScroll) / s));
}

// The smaller coordinate becomes left or top, so a line drawn leftwards still yields an upright
// rectangle. Both corner points belong to the QRect: record 10 to 110 at scale 1 is 101 pixels
// wide.
QRect PageView::visibleRect(const PageObjectRecord& o) const
{
    const int l = Vb::CLng(std::min(o.Left, o.Right) * scale) - hScroll;
    const int t = Vb::CLng(std::min(o.Top, o.Bottom) * scale) - vScroll;
    const int r = Vb::CLng(std::max(o.Left, o.Right) * scale) - hScroll;
    const int b = Vb::CLng(std::max(o.Top, o.Bottom) * scale) - vScroll;
    return QRect(QPoint(l, t), QPoint(r, b));
}

PageView currentView(int hScroll, int vScroll)
{
    return PageView{hScroll, vScroll, pageScale()};
}

bool isScriptLine(const PageObjectRecord& o)
{
    return o.ObjectType == OTSoundHyperlink && o.Associate == 14;
}

bool hitTest(const PageObjectRecord& o, QPoint p)
{
    return Module1::IsPointInShape(p.x(), p.y(), o.Left, o.Top, o.Right, o.Bottom, o.ObjectType);
}

QList<int> objectsAt(const QList<PageObjectRecord>& objects, QPoint p)
{
    QList<int> found;
    for (int i = 0; i < objects.size(); ++i)
        if (hitTest(objects[i], p))
            found.append(i);
    return found;
}

Qt::CursorShape cursorFor(int resizeDirection)
{
    switch (resizeDirection) {
    case ResizeLineEnd: return Qt::CrossCursor;
    case ResizeBottom: case ResizeTop: return Qt::SizeVerCursor;
    case ResizeCorner: return Qt::SizeFDiagCursor;
    case ResizeRight: case ResizeLeft: return Qt::SizeHorCursor;
    case ResizeLink: return Qt::PointingHandCursor;
    default: return Qt::ArrowCursor;
    }
}

HoverHit findHover(const QList<PageObjectRecord>& objects, int x, int y, const PageView& view,
                   const HoverContext& c)
{
    const double s = view.scale;
    const double px = x + view.hScroll, py = y + view.vScroll; // drawn page pixels
    const QPoint p = view.recordPoint(x, y);
    const bool designCtrl = c.shift == CtrlKey && c.designMode;
    for (int i = 0; i < objects.size(); ++i) {
        const PageObjectRecord& o = objects[i];
        if (isHandleType(o, c.shift)) {
            const bool inY = o.Top * s < py && py < o.Bottom * s;
            const bool inX = o.Left * s < px && px < o.Right * s;
            int handle = ResizeNone;
            // The corner is tested first: a point just inside it is near the right edge as well
            // and would otherwise be reported as that edge.
            if (near(o.Right, px, s) && near(o.Bottom, py, s))
                handle = ResizeCorner;
            else if (near(o.Left, px, s) && inY)
                handle = ResizeLeft;
            else if (near(o.Top, py, s) && inX)
                handle = ResizeTop;
            else if (near(o.Right, px, s) && inY)
                handle = ResizeRight;
            else if (near(o.Bottom, py, s) && inX)
                handle = ResizeBottom;
            if (handle != ResizeNone) {
                HoverHit h{i, true, true, handle};
                // Without Ctrl in design mode the edges of a page link are still reported as
                // found, but the pointer shape is not to change. Sound links follow the same rule
                // except at the corner, and exercise boxes except in design mode with the
                // check-answer button down.
                if (o.ObjectType == OTHyperlink && !designCtrl)
                    h.changeShape = false;
                if (handle != ResizeCorner && o.ObjectType == OTSoundHyperlink && !designCtrl)
                    h.changeShape = false;
                if ((o.ObjectType == OTTextbox || o.ObjectType == OTCheckBox)
                    && !(c.designMode && c.checkCorrectAnswer))
                    h.changeShape = false;
                return h;
            }
            if (!hitTest(o, p) || isHiddenObject(o))
                continue;
            const bool link = (o.ObjectType == OTHyperlink || o.ObjectType == OTSoundHyperlink) && !designCtrl;
            return HoverHit{i, false, true, link ? ResizeLink : ResizeInside};
        }
        // The end points come before the body, whose band covers them too. Which end it is gets
        // settled by grabLineEnd.
        if (o.ObjectType == otline) {
            if ((near(o.Right, px, s) && near(o.Bottom, py, s)) || (near(o.Left, px, s) && near(o.Top, py, s)))
                return HoverHit{i, true, true, ResizeLineEnd};
            if (hitTest(o, p))
                return HoverHit{i, false, true, ResizeInside};
            continue;
        }
        if (hitTest(o, p))
            return HoverHit{i, false, true, ResizeInside};
    }
    return HoverHit{};
}

// The end under the pointer is the one to move, so the opposite end is returned as the fixed
// anchor. If both ends of a short line are near, the Right/Bottom end is grabbed.
LineGrab grabLineEnd(const PageObjectRecord& o, int x, int y, const PageView& view)
{
    const double s = view.scale;
    const double px = x + view.hScroll, py = y + view.vScroll;
    auto visible = [&](int32_t rx, int32_t ry) {
        return QPoint(Vb::CLng(rx * s) - view.hScroll, Vb::CLng(ry * s) - view.vScroll);
    };
    if (near(o.Right, px, s) && near(o.Bottom, py, s))
        return LineGrab{true, visible(o.Left, o.Top)};
    if (near(o.Left, px, s) && near(o.Top, py, s))
        return LineGrab{true, visible(o.Right, o.Bottom)};
    return LineGrab{};
}

// Refusals are checked in turn, and what remains may be dragged. Ctrl in design mode lifts just
// the first group; the rules for answer keys, text boxes and check boxes still apply. Ctrl is
// compared for equality, so Ctrl+Shift (3) does not count as Ctrl (2).
bool mayDrag(const PageObjectRecord& o, int shift, bool designMode, bool checkCorrectAnswer)
{
    const bool designCtrl = shift == CtrlKey && designMode;
    if (!designCtrl) {
        switch (o.ObjectType) {
        case OTSound: case OTMovie: case OTHyperlink: case OTHyperlinkIcon: case OTMessage:
        case OTMessageText: case OTRolePlay:
            return false;
        case OTSoundHyperlink:
            if (shift != AltKey)
                return false;
            break;
        default:
            break;
        }
    }
    if (o.FileType == PageFileCan && !designMode && (shift & AltKey) == 0)
        return false;
    // Together with the next test, a text box moves in design mode with the check-answer button
    // down and not otherwise.
    if (o.ObjectType == OTTextbox && designMode && !checkCorrectAnswer)
        return false;
    if ((o.ObjectType == OTTextbox || o.ObjectType == OTCheckBox) && !designMode)
        return false;
    if (o.ObjectType == OTCheckBox && shift != CtrlKey)
        return false;
    return true;
}

// The pixel distance is turned into record units once and added to both corners, so rounding
// cannot change the size: dx 7 at scale 0.7 moves Left and Right by 10.
void moveObject(PageObjectRecord& o, int dx, int dy, int shift, double scale)
{
    const double s = scale > 0 ? scale : 1.0;
    const int rdx = Vb::CLng(dx / s), rdy = Vb::CLng(dy / s);
    o.Left += rdx;
    o.Top += rdy;
    bool sized = false;
    switch (o.ObjectType) {
    case OTHyperlink: case OTBox: case otshape: case OTshapeTip: case otline: case OTScript:
    case OTSelectMode:
        sized = true;
        break;
    case OTMessageText:
        sized = o.Solid != 0;
        break;
    // With Alt alone these three move Left and Top but keep Right and Bottom, so the drag
    // stretches or shrinks them from the upper left corner.
    case OTSoundHyperlink: case OTTextbox: case OTCheckBox:
        sized = shift != AltKey;
        break;
    default:
        break;
    }
    if (sized) {
        o.Right += rdx;
        o.Bottom += rdy;
    }
}

// The page follows the hand: pulling from 100 to 80 raises a value of 50 to 70. Without movement
// the value is returned as it is, limits not applied.
int handScroll(int value, int anchor, int pos, int minimum, int maximum)
{
    if (pos == anchor)
        return value;
    const int v = value + (anchor - pos);
    if (v >= maximum)
        return maximum;
    if (v <= minimum)
        return minimum;
    return v;
}

// A label 20 high over an object at drawn Top 10 would start at -10, so it goes to the bottom edge
// instead.
QPoint labelPosition(const PageObjectRecord& o, QSize labelSize, const PageView& view, int pageWidth)
{
    const double s = view.scale;
    int top = Vb::CLng(o.Top * s) - labelSize.height() - view.vScroll;
    if (top < 0)
        top = Vb::CLng(o.Bottom * s) - view.vScroll;
    int left = Vb::CLng(o.Left * s) - view.hScroll;
    if (left + labelSize.width() > pageWidth)
        left = pageWidth - labelSize.width();
    return QPoint(left, top);
}

QPoint hintLabelPosition(const PageObjectRecord& o, QSize labelSize, const PageView& view, QSize shown,
                         const std::function<bool(const QRect&)>& clear)
{
    constexpr int gap = 4;
    const QRect place = view.visibleRect(o);
    const int top = place.center().y() - labelSize.height() / 2;
    // QRect::right() is the last pixel inside, hence the + 1. For an object over pixels 100 to 150
    // and a label 40 wide the tries are 155, then 56, both leaving four free pixels between.
    for (const int left : {place.right() + 1 + gap, place.left() - gap - labelSize.width()}) {
        const QRect beside(QPoint(left, top), labelSize);
        if (QRect(QPoint(0, 0), shown).contains(beside) && clear && clear(beside))
            return beside.topLeft();
    }
    return labelPosition(o, labelSize, view, shown.width());
}

QString infoLabelText(int index, const PageObjectRecord& o)
{
    const QString crlf = QStringLiteral("\r\n");
    return QStringLiteral("ID = ") + QString::number(index) + crlf + QStringLiteral("Left: \t")
           + QString::number(o.Left) + crlf + QStringLiteral("Top: \t") + QString::number(o.Top) + crlf
           + QStringLiteral("Width: \t") + QString::number(o.Right - o.Left) + crlf
           + QStringLiteral("height: \t") + QString::number(o.Bottom - o.Top) + crlf;
}

// Just the first "//" divides: "a//b//c" gives translation "a" and english "b//c". Without one the
// whole text is the translation. The clean-up below leaves the English part alone.
ScriptTranslation splitTranslation(const QString& text, int edition)
{
    ScriptTranslation t;
    const int cut = text.indexOf(QLatin1String("//"));
    if (cut < 0) {
        t.translation = text;
    } else {
        t.translation = text.left(cut);
        t.english = text.mid(cut + 2);
    }
    if (edition != 7) {
        t.translation.remove(QLatin1String("\r\n"));
        t.translation = trimField(t.translation);
    }
    if (edition == 10)
        t.translation.remove(u'\'');
    // Keheh (1256: 152) as Arabic kaf (223), as the display fonts draw it.
    t.translation.replace(QChar(0x06A9), QChar(0x0643));
    return t;
}

QString dictionaryPhrase(const QString& picID, int edition)
{
    QString words = trimField(picID);
    if (edition == 10)
        words.remove(u'\'');
    words.replace(u'*', u' ');
    return words;
}

// The added star ends the last word, and removeLast drops the empty piece after it. "a*b" gives
// "a" and "b"; an empty field gives one empty word.
QStringList dictionaryWords(const QString& picID)
{
    QStringList words = (trimField(picID) + u'*').split(u'*');
    words.removeLast();
    return words;
}

// Four characters are cut whatever they are: "Apple2.wav" becomes "Apple2", then "APPLE2", then
// "APPLE". Upper-casing must precede the loop, which would strip lower-case letters as lying
// outside A to Z.
QString edition14Word(const QString& picID)
{
    QString word = trimField(picID);
    word.chop(std::min<qsizetype>(4, word.size()));
    word = word.toUpper();
    while (!word.isEmpty() && (word.back() < u'A' || word.back() > u'Z'))
        word.chop(1);
    return word;
}

bool IsThereisAnyTranslation(const QList<PageObjectRecord>& objects, int translateButtonLeft)
{
    if (translateButtonLeft == 0)
        return false;
    for (const PageObjectRecord& o : objects) {
        if (!isScriptLine(o))
            continue;
        const int cut = o.Text.indexOf(QLatin1String("//"));
        if (!trimField(cut < 0 ? o.Text : o.Text.left(cut)).isEmpty())
            return true;
    }
    return false;
}

// The sound file is what stands before the first colon, or the whole text without one. It is not
// trimmed here while PicID is, so rolePlayText has to come without padding around the name.
QList<PageObjectRecord> rolePlayTestLines(const QList<PageObjectRecord>& objects, const QString& rolePlayText)
{
    const QString sound = rolePlayText.section(u':', 0, 0).toUpper();
    QList<PageObjectRecord> lines;
    for (const PageObjectRecord& o : objects)
        if (o.ObjectType == OTSoundHyperlink && trimField(o.PicID).toUpper() == sound)
            lines.append(o);
    return lines;
}

// Encoding keeps characters such as & inside the value: "a b&c" is sent as "a%20b%26c".
QString webLinkAddress(const QString& webBaseUrl, const QString& linkText)
{
    if (Platform::isUnsetAddress(trimField(webBaseUrl)))
        return QString();
    return trimField(webBaseUrl) + QStringLiteral("WebformGranthorpe.aspx?add=")
           + QString::fromLatin1(QUrl::toPercentEncoding(trimField(linkText)));
}

// The order of the tests matters: the two design commands come before the hidden test, so an
// author can delete or copy a hidden object, and the hidden test comes before the types, so a
// hidden object does not act.
PressAction pressAction(const PageObjectRecord& o, int shift, const PressContext& c)
{
    if (c.designMode && shift == CtrlKey + AltKey)
        return PressAction::DeleteObject;
    if (c.designMode && shift == ShiftKey + CtrlKey)
        return PressAction::CopyObject;
    if (isHiddenObject(o))
        return PressAction::PassOn;
    const bool ctrl = shift == CtrlKey;
    switch (o.ObjectType) {
    case OTSound:
        return PressAction::PlaySound;
    case OTSoundHyperlink:
        if (isScriptLine(o) && o.Solid != 0 && !ctrl)
            return PressAction::DictionaryWord;
        return PressAction::PlaySound;
    case OTRecord:
        return PressAction::PlayRecording;
    case OTMovie:
        return ctrl ? PressAction::CommonEnd : PressAction::OpenMovie;
    case OTHyperlink:
    case OTHyperlinkIcon: {
        if (ctrl)
            return PressAction::CommonEnd;
        const QString text = trimField(o.Text);
        // A text that begins with NUL counts as unset even if something follows it, which trimming
        // alone would not catch.
        if (text.isEmpty() || o.Text.startsWith(QChar(0)))
            return PressAction::CommonEnd;
        if (c.designMode && text.endsWith(QLatin1String("swf")))
            return PressAction::OpenFlash;
        return o.Solid != 0 ? PressAction::OpenWebLink : PressAction::OpenPage;
    }
    case OTMemo:
        return PressAction::PressedLook;
    case OTMessage:
        return ctrl ? PressAction::PressedLook : PressAction::ShowMessagePicture;
    case OTMessageText:
        return ctrl ? PressAction::PressedLook : PressAction::ToggleMessageText;
    case OTRolePlay:
        if (ctrl)
            return PressAction::CommonEnd;
        if (o.ExtraValue == 0)
            return PressAction::StartRolePlay;
        if (o.ExtraValue == 1)
            return PressAction::StartRolePlayTest;
        return PressAction::NothingMore;
    case OTTextbox:
        // With the check-answer button down the box is not activated, except by an author's press
        // without Ctrl.
        if (c.checkCorrectAnswer && (ctrl || !c.designMode))
            return PressAction::CommonEnd;
        return PressAction::ActivateTextBox;
    case OTCheckBox:
        if (c.designMode && shift != ShiftKey)
            return PressAction::CommonEnd;
        if (!c.designMode && c.checkCorrectAnswer)
            return PressAction::CommonEnd;
        return PressAction::TickCheckBox;
    default:
        return PressAction::CommonEnd;
    }
}

// The first match decides: a pack book of edition 19 gets the full dictionary even in edition 14,
// and edition 14 keeps its design sound whatever corvanePack says.
DictionaryAction dictionaryAction(int edition, int packBookEdition, bool corvanePack)
{
    if (edition == 19 || packBookEdition == 19)
        return DictionaryAction::FullDictionary;
    if (edition == 14)
        return DictionaryAction::DesignSound;
    if (corvanePack || edition == 29 || edition == 30)
        return DictionaryAction::Pronounce;
    return DictionaryAction::WordSounds;
}

int offerPress(const QList<PageObjectRecord>& objects, QPoint p, const std::function<int(int)>& offer,
               int* lastOffered)
{
    // The list may shrink under an action (a removed object ends the press at once), so the
    // bound is read again for every object.
    for (int i = 0; i < objects.size(); ++i) {
        if (!hitTest(objects[i], p))
            continue;
        // Recorded before the call, so the caller knows the index even when the action removes the
        // object. With nothing under the point it is not written.
        if (lastOffered)
            *lastOffered = i;
        const int r = offer(i);
        if (r == 1 || r == 2)
            return r;
    }
    return 0;
}

} // namespace Page
