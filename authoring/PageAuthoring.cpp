/*
 * Works on the in-memory list of page object records: it places new objects, resizes and
 * duplicates them, applies property changes, and runs checks over the whole list. Callers own the
 * list, the drag state and the remembered default of a type, and pass them in; nothing is saved
 * here. Positions arrive as window coordinates in the resize and duplicate code and are turned
 * into record coordinates first. Sums on coordinates are mostly made in 64 bits and then clamped.
 * A nonzero Lock marks a record for removal, so indexes held from before a property change have to
 * be translated after it.
 */
#include "authoring/PageAuthoring.h"

#include "page/PageNavigation.h"

#include <QHash>
#include <algorithm>
#include <cmath>
#include <limits>

namespace Authoring {

namespace {

// Saturates instead of wrapping. The sum must already be 64-bit when it arrives here, which is why
// callers cast one operand first: a Bottom of 2147483647 plus 2 stays 2147483647 rather than
// turning negative.
int32_t clamp32(int64_t v)
{
    return int32_t(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

int16_t clamp16(int64_t v)
{
    return int16_t(std::clamp<int64_t>(v, std::numeric_limits<int16_t>::min(), std::numeric_limits<int16_t>::max()));
}

int64_t val(const QString& text)
{
    return PageNavigation::numericValue(text);
}

/// A text that reads as a number: blanks, a sign and at least one digit first.
bool readsAsNumber(const QString& text)
{
    // Only the beginning has to be a number: "-5 x" passes, while "-" and an empty text fail
    // because the index reaches the end. ChangeProperties uses this to leave an end time alone
    // when it holds no number.
    const QString t = text.trimmed();
    int i = 0;
    if (i < t.size() && (t[i] == u'-' || t[i] == u'+'))
        ++i;
    return i < t.size() && t[i].isDigit();
}

// The type alone is not enough. A link made by newObject gets its Associate from the caller, so it
// counts as a script line only when that value is 14.
bool isScriptLine(const PageObjectRecord& o)
{
    return o.ObjectType == OTSoundHyperlink && o.Associate == 14;
}

/// Record coordinate of a window coordinate (scroll offset added, page scale taken off).
int32_t toRecord(int window, int scroll, double scale)
{
    // The scroll is in window pixels, so it is added before the division: window 100, scroll 50,
    // scale 1.5 gives 150 / 1.5 = 100. The scale must not be zero; callers replace a scale of zero
    // or less by 1.
    return int32_t(std::lround((double(window) + scroll) / scale));
}

// Undoes toRecord up to rounding: record 100 at scale 1.5 and scroll 50 is 150 - 50 = 100. Above
// scale 1 the round trip can move a pixel: at scale 2, window 101 becomes record 51 and returns as
// 102.
int toWindow(int32_t record, int scroll, double scale)
{
    return int(std::lround(record * scale)) - scroll;
}

// Keep this list in step with builtInIcons. newObject takes three names by position for a type
// accepted here, and a type without an entry there would give it an empty list to index.
bool isIconType(int type)
{
    switch (type) {
    case OTSound: case OTMemo: case OTRecord: case OTMessage: case OTHyperlinkIcon: case OTRolePlay:
    case OTMessageText:
        return true;
    default:
        return false;
    }
}

// For these types defaultNeverWritten looks at the font name of the remembered default to tell
// whether it was ever filled.
bool isFontType(int type)
{
    return type == OTText || type == OTTextbox || type == OTCheckBox || type == OTCheckMark;
}

// For these types a FontSize of zero is the sign of a remembered default that was never filled, so
// zero must not be stored as a real value for them.
bool isSizeType(int type)
{
    return type == otshape || type == otline || type == OTBox || type == OTSelectMode || type == OTshapeTip;
}

// A text field that was never filled can be empty or start with a NUL character; both count as
// unwritten.
bool firstIsZero(const QString& s)
{
    return s.isEmpty() || s.at(0) == QChar(0);
}

/// The built-in icon names of an icon type.
QStringList builtInIcons(int type)
{
    // The order within each list matters: newObject puts the first name into PicID, the second
    // into PicMove and the third into PicDown.
    switch (type) {
    case OTSound:
    case OTRolePlay:
        return {QStringLiteral("Sound"), QStringLiteral("soundMove"), QStringLiteral("SoundDown")};
    case OTMemo:
        return {QStringLiteral("Memo1_Up"), QStringLiteral("Memo1_Move"), QStringLiteral("Memo1_Down")};
    case OTRecord:
        return {QStringLiteral("MIc1_Up"), QStringLiteral("MIc1_Move"), QStringLiteral("Mic1_Down")};
    case OTMessage:
    case OTMessageText:
        return {QStringLiteral("Message"), QStringLiteral("MessageMove"), QStringLiteral("MessageDown")};
    case OTHyperlinkIcon:
        return {QStringLiteral("Answer1"), QStringLiteral("Answer1Move"), QStringLiteral("Answer1Down")};
    default:
        return {};
    }
}

} // namespace

// Persian for "There is no control on the page".
QString noObjectMessage()
{
    return QStringLiteral("هيچ کنترلي روي صفحه وجود ندارد");
}

// --- geometry and placement ---------------------------------------------------------------------

bool IsPointInsideRect(QPoint p, int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    // The borders are outside: with left 10 and right 20 only x from 11 to 19 is inside. A
    // rectangle whose right is not greater than its left therefore contains nothing.
    return left < p.x() && p.x() < right && top < p.y() && p.y() < bottom;
}

// Only the object's Left/Top corner is tested, so an object that starts in the box and reaches
// beyond it still counts. As the test is strict, a box is never inside itself.
bool isInsideSelectBox(const PageObjectRecord& o, const PageObjectRecord& box)
{
    return IsPointInsideRect(QPoint(o.Left, o.Top), box.Left, box.Top, box.Right, box.Bottom);
}

// Applies one pointer position of a running drag to the object. The switch sets the edges that the
// direction controls, most of them from the anchor and the pointer; the end of the method then
// repairs reversed edges and adjusts the drag state, so the next call carries on from there. A bad
// index, a protected object, an object other than the dragged one or an unknown direction changes
// nothing.
void ObjectReSize(QList<PageObjectRecord>& objects, int direction, int x, int y, int id, DragState& drag,
                  const Page::PageView& view, bool designMode)
{
    if (id < 0 || id >= objects.size())
        return;
    PageObjectRecord& o = objects[id];
    // Objects of these two file types can be resized only in design mode.
    if ((o.FileType == PageFileCon || o.FileType == PageFileCan) && !designMode)
        return;
    // A negative dragObjectIndex lets any object through. Otherwise only the object the drag began
    // on is resized, even if the pointer passes over another one.
    if (drag.dragObjectIndex >= 0 && drag.dragObjectIndex != id)
        return;
    const int hs = view.hScroll, vs = view.vScroll;
    const double sc = view.scale > 0 ? view.scale : 1.0;
    const int ax = drag.anchorX, ay = drag.anchorY;
    switch (direction) {
    case Page::ResizeLineEnd:
        o.Left = toRecord(ax, hs, sc);
        o.Top = toRecord(ay, vs, sc);
        o.Right = toRecord(x, hs, sc);
        o.Bottom = toRecord(y, vs, sc);
        break;
    case Page::ResizeBottom:
        o.Top = toRecord(std::min(ay, y), vs, sc);
        o.Bottom = toRecord(std::max(ay, y), vs, sc);
        break;
    // Taking minimum and maximum against the anchor keeps the edges ordered when the pointer
    // crosses it: with the anchor at x 200 and the pointer at 150, Left comes from 150 and Right
    // from 200.
    case Page::ResizeCorner:
        o.Left = toRecord(std::min(ax, x), hs, sc);
        o.Top = toRecord(std::min(ay, y), vs, sc);
        o.Right = toRecord(std::max(ax, x), hs, sc);
        o.Bottom = toRecord(std::max(ay, y), vs, sc);
        break;
    case Page::ResizeRight:
        o.Left = toRecord(std::min(ax, x), hs, sc);
        o.Right = toRecord(std::max(ax, x), hs, sc);
        break;
    // Left and top drags move one edge without using the anchor, so they can push it past the
    // opposite edge. The swaps after the switch deal with that.
    case Page::ResizeLeft:
        o.Left = toRecord(x, hs, sc);
        break;
    case Page::ResizeTop:
        o.Top = toRecord(y, vs, sc);
        break;
    default:
        return;
    }
    // A line keeps its ends as drawn, because their order carries its slope. Swapping only Top and
    // Bottom of a line from (0,10) to (10,0) would turn it into the other diagonal.
    if (o.ObjectType == otline)
        return;
    // If Left is dragged to 120 while Right is 100, the object becomes 100 to 120. The pointer now
    // holds the right edge, so the drag goes on as a right resize with the fixed edge, 100, as its
    // anchor in window coordinates.
    if (o.Right < o.Left) {
        std::swap(o.Left, o.Right);
        drag.resizeDirection = Page::ResizeRight;
        drag.anchorX = toWindow(o.Left, hs, sc);
    }
    // The same hand-over for the vertical edges: a top edge pulled below the bottom continues as a
    // bottom resize, anchored at the new Top.
    if (o.Bottom < o.Top) {
        std::swap(o.Top, o.Bottom);
        drag.resizeDirection = Page::ResizeBottom;
        drag.anchorY = toWindow(o.Top, vs, sc);
    }
}

// Walks back from the end of the list while the trimmed Text stays the same, so the indexes come
// newest first. The text alone is compared, not the type, and an earlier run of the same name
// behind some other object is not reached.
QList<int> lastCheckBoxGroup(const QList<PageObjectRecord>& objects)
{
    QList<int> group;
    if (objects.isEmpty())
        return group;
    const QString name = trimField(objects.last().Text);
    for (int i = int(objects.size()) - 1; i >= 0 && trimField(objects[i].Text) == name; --i)
        group.append(i);
    return group;
}

// A group name is a number kept as text, so the group after "4" is "5".
QString nextGroupName(const QString& groupName)
{
    return QString::number(val(trimField(groupName)) + 1);
}

// Duplicates the last object below itself or, when that is a check box, the whole last group under
// the next group name. The copies go to the end of the list, so calling it again continues from
// them. It returns false only for an empty list.
bool addNewObjectVertical(QList<PageObjectRecord>& objects)
{
    if (objects.isEmpty())
        return false;
    // Taken by value, because appending to the list may move its storage and would leave a
    // reference dangling.
    const PageObjectRecord last = objects.last();
    const int64_t h = int64_t(last.Bottom) - last.Top;
    if (last.ObjectType != OTCheckBox) {
        PageObjectRecord copy = last;
        // A gap of 2 with the height kept: an object from 100 to 120 is copied to 122 to 142.
        copy.Top = clamp32(int64_t(last.Bottom) + 2);
        copy.Bottom = clamp32(copy.Top + h);
        objects.append(copy);
        return true;
    }
    const QString name = nextGroupName(last.Text);
    // The group is collected before anything is appended, so the loop does not run into its own
    // copies. Appending leaves the collected indexes valid.
    const QList<int> group = lastCheckBoxGroup(objects);
    for (int k : group) {
        PageObjectRecord copy = objects[k];
        copy.Text = name;
        // Each copy goes 6 below its own original, so a row of boxes with Bottom 50 gives a second
        // row at Top 56. The height is that of the last box for the whole group.
        copy.Top = clamp32(int64_t(objects[k].Bottom) + 6);
        copy.Bottom = clamp32(copy.Top + h);
        objects.append(copy);
    }
    return true;
}

// Duplicates the last object, or the last check box group, sideways or at a given point. An x or y
// below 1 means that no point was given. For a check box group toLeft has no effect, and stacked
// matters only when there is a point. The list needs at least two objects, otherwise nothing is
// added and the result is false.
bool addNewObjectHorizontal(QList<PageObjectRecord>& objects, int x, int y, bool stacked, bool toLeft,
                            const Page::PageView& view)
{
    if (objects.size() < 2)
        return false;
    const bool noPoint = x < 1 || y < 1;
    const double sc = view.scale > 0 ? view.scale : 1.0;
    const int64_t px = toRecord(x, view.hScroll, sc), py = toRecord(y, view.vScroll, sc);
    const PageObjectRecord last = objects.last();
    const int64_t w = int64_t(last.Right) - last.Left, h = int64_t(last.Bottom) - last.Top;
    if (last.ObjectType != OTCheckBox) {
        PageObjectRecord copy = last;
        // With no point the copy keeps its Top and Bottom. An object from 10 to 50 goes to 51 to
        // 91 on the right, or to -30 to 10 on the left, where it shares the edge with its
        // original.
        if (noPoint && !toLeft) {
            copy.Left = clamp32(int64_t(last.Right) + 1);
            copy.Right = clamp32(copy.Left + w);
        } else if (noPoint) {
            copy.Right = last.Left;
            copy.Left = clamp32(int64_t(last.Left) - w);
        } else {
            copy.Left = clamp32(px);
            copy.Right = clamp32(px + w);
            copy.Top = clamp32(py);
            copy.Bottom = clamp32(py + h);
        }
        objects.append(copy);
        return true;
    }
    const QString name = nextGroupName(last.Text);
    const QList<int> group = lastCheckBoxGroup(objects);
    for (int k = 0; k < group.size(); ++k) {
        // Copied out of the list, since the append at the end of each round may move the storage.
        const PageObjectRecord g = objects[group[k]];
        const int64_t hk = int64_t(g.Bottom) - g.Top;
        PageObjectRecord copy = g;
        copy.Text = name;
        if (noPoint) {
            copy.Left = clamp32(int64_t(g.Right) + 11);
            copy.Right = clamp32(copy.Left + w);
        } else if (stacked) {
            // A column with 10 between boxes: for a height of 20 the tops are py, py + 30 and py +
            // 60. The group comes newest first, so its last box lands at the point itself.
            copy.Left = clamp32(px);
            copy.Right = clamp32(px + w);
            copy.Top = clamp32(py + k * (hk + 10));
            copy.Bottom = clamp32(copy.Top + hk);
        } else {
            // A row, where the height also serves as the width so that the copies are square: for
            // a height of 20 the lefts are px, px + 30 and px + 60.
            copy.Left = clamp32(px + k * (hk + 10));
            copy.Right = clamp32(copy.Left + hk);
            copy.Top = clamp32(py);
            copy.Bottom = clamp32(py + hk);
        }
        objects.append(copy);
    }
    return true;
}

// Removes every record whose Lock is nonzero, whoever set it, and returns how many went. The
// records behind a removed one move down, so older indexes must go through indexAfterCompaction.
int DeleteAnObject(QList<PageObjectRecord>& objects)
{
    return int(objects.removeIf([](const PageObjectRecord& o) { return o.Lock != 0; }));
}

// The pasted object is appended 2 below the copied one with the same height, which makes it the
// last object and so the one that the duplicate functions pick up next.
void CopyandPasteControl(QList<PageObjectRecord>& objects, const PageObjectRecord& copied)
{
    PageObjectRecord o;
    Module1::CopyPageObjectRecord(o, copied);
    o.Top = clamp32(int64_t(copied.Bottom) + 2);
    o.Bottom = clamp32(int64_t(o.Top) + (int64_t(copied.Bottom) - copied.Top));
    objects.append(o);
}

// Needs the list as it was before the removal, since the Lock marks are gone afterwards. With
// marks on objects 1 and 3, index 4 becomes 4 - 2 = 2. A removed object or an index outside the
// list gives -1.
int indexAfterCompaction(const QList<PageObjectRecord>& before, int index)
{
    if (index < 0 || index >= before.size() || before[index].Lock != 0)
        return -1;
    int removedBefore = 0;
    for (int i = 0; i < index; ++i)
        if (before[i].Lock != 0)
            ++removedBefore;
    return index - removedBefore;
}

// --- property changes ---------------------------------------------------------------------------

QList<int> affectedObjects(const QList<PageObjectRecord>& objects, int currentIndex)
{
    // Two ways of choosing. When the current object is a selection box, the objects inside it
    // count, whatever their Selected says, and the box itself is left out. Otherwise the objects
    // with Selected equal to 1 count, and the current one is not added unless it is selected too.
    QList<int> out;
    const bool selectBox =
        currentIndex >= 0 && currentIndex < objects.size() && objects[currentIndex].ObjectType == OTSelectMode;
    for (int i = 0; i < objects.size(); ++i) {
        if (selectBox) {
            if (i != currentIndex && isInsideSelectBox(objects[i], objects[currentIndex]))
                out.append(i);
        } else if (objects[i].Selected == 1) {
            out.append(i);
        }
    }
    return out;
}

// Applies one numbered option to the objects found by affectedObjects. It runs in three steps: the
// time shifts are tested first and may be refused, then the objects are changed in place, and last
// the marked records are removed. The removal follows every option, so a record that already
// carries a Lock goes too. The meaning of val1 and val2 depends on the option; options 5 and 18
// draw on exchange and mp3Factor instead.
ChangeResult ChangeProperties(QList<PageObjectRecord>& objects, int currentIndex, int option, int32_t val1,
                              const QString& val2, const PageObjectRecord& exchange, int edition,
                              const Mp3Factor& mp3Factor)
{
    ChangeResult result;
    const QList<int> affected = affectedObjects(objects, currentIndex);

    // A time shift is made whole or not at all: a negative time would not play.
    if (option == 13 || option == 16) {
        // This pass only reads. With starts of 1200 and 300 and a shift of -500, the second would
        // become -200, so the first must not be moved either. An end text that is no number is not
        // tested, just as it is not shifted later.
        for (int i : affected) {
            const PageObjectRecord& o = objects[i];
            if (o.ObjectType != OTSoundHyperlink)
                continue;
            const bool negative =
                option == 13 ? (val(o.PicDown) + val1 < 0 || (readsAsNumber(o.PicMove) && val(o.PicMove) + val1 < 0))
                             : (int64_t(o.StartPos2) + val1 < 0 || int64_t(o.EndPos2) + val1 < 0);
            if (negative) {
                result.refused = true;
                result.message = QStringLiteral("The shift would make a time of object %1 negative; nothing was shifted.")
                                     .arg(i + 1);
                return result;
            }
        }
    }

    // Used by option 11 alone, which takes its vertical distance from the text and its horizontal
    // one from val1.
    const int64_t dy = val(val2);
    for (int i : affected) {
        PageObjectRecord& o = objects[i];
        // Measured before the switch, because options 1, 2 and 12 overwrite one edge and rebuild
        // the other from the old size: 10 to 60 with a new Left of 100 becomes 100 to 150.
        const int16_t width = clamp16(int64_t(o.Right) - o.Left);
        const int16_t height = clamp16(int64_t(o.Bottom) - o.Top);
        switch (option) {
        case 1:
            o.Left = val1;
            o.Right = clamp32(int64_t(o.Left) + width);
            break;
        case 2:
            o.Top = val1;
            o.Bottom = clamp32(int64_t(o.Top) + height);
            break;
        case 3:
            o.Right = clamp32(int64_t(o.Left) + val1);
            break;
        case 4:
            o.Bottom = clamp32(int64_t(o.Top) + val1);
            break;
        case 5:
            o.PageObjectFont.FontName = exchange.PageObjectFont.FontName;
            o.PageObjectFont.FontSize = exchange.PageObjectFont.FontSize;
            o.PageObjectFont.FontBold = exchange.PageObjectFont.FontBold;
            o.PageObjectFont.FontUnderline = exchange.PageObjectFont.FontUnderline;
            o.PageObjectFont.FontItalic = exchange.PageObjectFont.FontItalic;
            break;
        case 6:
            o.Color = val1;
            break;
        case 7:
            o.BackColor = val1;
            break;
        case 8:
            // The name is stored without a length test here; checkPicID is the test for it.
            o.PicID = val2;
            if (edition == 22 && val2.compare(QStringLiteral("SoundBook3Red"), Qt::CaseInsensitive) == 0)
                o.Solid = VbTrue;
            break;
        case 9:
            o.PersonajID = clamp16(val1);
            break;
        case 10:
            // Only marks the object. Erasing it inside the loop would shift the records that the
            // remaining affected indexes point to, so the removal waits until the loop is over.
            o.Lock = VbTrue;
            break;
        case 11:
            // The distances are subtracted: a val1 of 5 takes Left from 100 to 95, and a positive
            // dy moves the object up.
            o.Left = clamp32(int64_t(o.Left) - val1);
            o.Right = clamp32(int64_t(o.Right) - val1);
            o.Top = clamp32(o.Top - dy);
            o.Bottom = clamp32(o.Bottom - dy);
            break;
        case 12:
            o.Right = val1;
            o.Left = clamp32(int64_t(o.Right) - width);
            break;
        case 13:
            if (o.ObjectType == OTSoundHyperlink) {
                // The times of the first sound are texts, so they are parsed, shifted and written
                // back as texts. The end is written only when it held a number; otherwise a blank
                // end would turn into a time.
                o.PicDown = QString::number(val(o.PicDown) + val1);
                if (readsAsNumber(o.PicMove))
                    o.PicMove = QString::number(val(o.PicMove) + val1);
            }
            break;
        case 14:
            if (o.ObjectType == OTSoundHyperlink)
                o.PointX = val1;
            break;
        case 15:
            if (o.ObjectType == OTTextbox)
                o.Solid = val1 != 0 ? VbTrue : VbFalse;
            break;
        case 16:
            if (o.ObjectType == OTSoundHyperlink) {
                o.StartPos2 = clamp32(int64_t(o.StartPos2) + val1);
                o.EndPos2 = clamp32(int64_t(o.EndPos2) + val1);
            }
            break;
        case 17:
            o.Invisible = val1 != 0 ? VbTrue : VbFalse;
            break;
        case 18:
            if (o.ObjectType == OTSoundHyperlink) {
                // An empty function or an unknown factor leaves the line as it is, and the break
                // leaves only the switch, so the next object still gets its turn. With a factor of
                // 0.5, a time of 5 gives 2.5 and becomes 2, while 7 gives 3.5 and becomes 4.
                const std::optional<double> factor = mp3Factor ? mp3Factor(trimField(o.PicID)) : std::nullopt;
                if (!factor)
                    break;
                // Halves go to the even neighbour.
                o.PicDown = QString::number(int64_t(std::nearbyint(*factor * double(val(o.PicDown)))));
                o.PicMove = QString::number(int64_t(std::nearbyint(*factor * double(val(o.PicMove)))));
            }
            break;
        default:
            break;
        }
    }
    // Copied before the removal because indexAfterCompaction needs the marks. The list shares its
    // data until one side changes, so the copy costs little when nothing is removed.
    const QList<PageObjectRecord> marked = objects;
    result.removed = DeleteAnObject(objects);
    if (result.removed > 0)
        result.beforeCompaction = marked;
    return result;
}

// Returns a copy of the first object, in page order, that starts inside the current one, with
// Solid cleared. The current object needs no skipping, as it cannot be inside itself. A bad index
// or an empty box gives nullopt.
std::optional<PageObjectRecord> GetControlProperties(const QList<PageObjectRecord>& objects, int current)
{
    if (current < 0 || current >= objects.size())
        return std::nullopt;
    const PageObjectRecord& box = objects[current];
    for (const PageObjectRecord& o : objects) {
        if (isInsideSelectBox(o, box)) {
            PageObjectRecord copy = o;
            copy.Solid = 0;
            return copy;
        }
    }
    return std::nullopt;
}

// An empty result means the name fits; a name of exactly the limit still does. The length is
// counted in UTF-16 units, as QString stores them.
QString checkPicID(const QString& picID)
{
    if (picID.size() > PageFile::PicLength)
        return QStringLiteral("A picture name holds at most %1 characters; \"%2\" has %3.")
            .arg(PageFile::PicLength)
            .arg(picID)
            .arg(picID.size());
    return QString();
}

// Follows the convention of checkPicID: an empty result means that the name fits.
QString checkFontName(const QString& name)
{
    if (name.size() > PageFile::FontNameLength)
        return QStringLiteral("A font name holds at most %1 characters; \"%2\" has %3.")
            .arg(PageFile::FontNameLength)
            .arg(name)
            .arg(name.size());
    return QString();
}

// --- maintenance and checks ---------------------------------------------------------------------

void SortDialogs(QList<PageObjectRecord>& objects, const QString& rolePlayText, int storedCount)
{
    // The script lines of one sound are numbered by start time in their Picmask: starts of 900,
    // 100 and 500 get 3, 1 and 2. There is one entry per object, and a mark of 15 tells the filled
    // entries from those of objects that do not belong to the sound.
    struct Entry {
        int index = 0;
        int64_t start = 0;
        int mark = 0;
    };
    QList<Entry> table(objects.size());
    // The sound is the part before the first colon, or the whole text if there is none.
    const QString sound = rolePlayText.section(u':', 0, 0).trimmed();
    for (int i = 0; i < objects.size(); ++i) {
        const PageObjectRecord& o = objects[i];
        if (isScriptLine(o) && trimField(o.PicID) == sound)
            table[i] = Entry{i, val(o.PicDown), 15};
    }
    // An exchange sort by start time. Unfilled entries take part with start 0 and are passed over
    // in the numbering. Lines with equal starts may change places: 5, 5, 3 comes out as 3, the
    // second 5, the first 5.
    for (int p = 0; p < table.size(); ++p)
        for (int q = p + 1; q < table.size(); ++q)
            if (table[q].start < table[p].start)
                std::swap(table[p], table[q]);
    int n = 0;
    for (const Entry& e : table) {
        if (e.mark != 15)
            continue;
        objects[e.index].Picmask = QString::number(++n);
        // Only a negative count is written into the lines; with zero or more their Color stays
        // untouched.
        if (storedCount < 0)
            objects[e.index].Color = storedCount;
    }
}

// Collects objects at most 4 units in both directions, and check boxes and text boxes without
// text. An index can come twice, as for a tiny check box with no text, so a caller that deletes by
// index must allow for repeats.
QList<int> strayObjects(const QList<PageObjectRecord>& objects)
{
    QList<int> out;
    for (int i = 0; i < objects.size(); ++i) {
        const PageObjectRecord& o = objects[i];
        if (std::llabs(int64_t(o.Right) - o.Left) <= 4 && std::llabs(int64_t(o.Bottom) - o.Top) <= 4)
            out.append(i);
        if (o.ObjectType == OTCheckBox && trimField(o.Text).isEmpty())
            out.append(i);
        if (o.ObjectType == OTTextbox && trimField(o.Text).isEmpty())
            out.append(i);
    }
    return out;
}

QString strayQuestion(const PageObjectRecord& o)
{
    return QStringLiteral("Do you want to delete this extra control?\r\nthe control type is:")
           + Module1::GetObjectTypeName(o.ObjectType);
}

// Names are listed in order of first appearance, and each box is stored as its object index and
// the position of its name. Boxes "2", "1", "2" at objects 0, 4 and 5 give the names 2, 1 and the
// pairs (0,0), (4,1), (5,0). Unlike in lastCheckBoxGroup, the boxes of a group need not be
// neighbours.
CheckBoxGroups checkBoxGroups(const QList<PageObjectRecord>& objects)
{
    CheckBoxGroups g;
    for (int i = 0; i < objects.size(); ++i) {
        if (objects[i].ObjectType != OTCheckBox)
            continue;
        const QString name = trimField(objects[i].Text);
        int at = int(g.names.indexOf(name));
        if (at < 0) {
            g.names.append(name);
            at = int(g.names.size()) - 1;
        }
        g.boxes.append({i, at});
    }
    return g;
}

// Only texts of one file type are turned into text boxes, with a fixed height of 18 measured from
// Top; the width stays. A second run finds nothing left to change, as the type itself was the
// condition.
int convertTextToTextbox(QList<PageObjectRecord>& objects)
{
    int changed = 0;
    for (PageObjectRecord& o : objects) {
        if (o.FileType != PageFileCan || o.ObjectType != OTText)
            continue;
        o.ObjectType = OTTextbox;
        o.PageObjectFont.FontBold = VbTrue;
        o.PageObjectFont.FontSize = 12;
        o.Bottom = clamp32(int64_t(o.Top) + 18);
        ++changed;
    }
    return changed;
}

// Each item remembers the position of its object, so the list must not be reordered or compacted
// before applySpellItems runs. Items start unchecked.
QList<SpellItem> spellItems(const QList<PageObjectRecord>& objects)
{
    QList<SpellItem> items;
    for (int i = 0; i < objects.size(); ++i) {
        const int t = objects[i].ObjectType;
        if (t == OTText || t == OTTextbox || t == OTSoundHyperlink)
            items.append(SpellItem{t, trimField(objects[i].Text), i, false});
    }
    return items;
}

// Writes back only checked items. The range test catches a list that became shorter, but not one
// whose objects changed places.
void applySpellItems(QList<PageObjectRecord>& objects, const QList<SpellItem>& items)
{
    for (const SpellItem& item : items)
        if (item.checked && item.index >= 0 && item.index < objects.size())
            objects[item.index].Text = item.text;
}

// --- recordings ---------------------------------------------------------------------------------

QString GetLastRecordedVoiceNumber(const QStringList& fileNames, const QString& prefix, int digits)
{
    // Returns the number after the largest one in use, padded with zeros: prefix "rec" with 4
    // digits and a file rec0007.mp3 gives "0008", and no matching file gives "0001". An empty
    // result means there is no usable number, either because digits is below 1 or because the next
    // number needs more digits, as after 9999.
    if (digits < 1)
        return QString();
    const int p = int(prefix.size());
    int64_t largest = 0;
    for (const QString& name : fileNames) {
        // The prefix matches in either case, and more than five characters must follow it: with
        // prefix "rec", rec1.mp3 is passed over.
        if (name.size() <= p + 5 || name.left(p).compare(prefix, Qt::CaseInsensitive) != 0)
            continue;
        const QString number = name.mid(p, digits);
        if (number.size() != digits || !std::all_of(number.begin(), number.end(), [](QChar c) {
                return c >= u'0' && c <= u'9';
            }))
            continue;
        largest = std::max<int64_t>(largest, number.toLongLong());
    }
    const int64_t next = largest + 1;
    if (QString::number(next).size() > digits)
        return QString();
    return QString::number(next).rightJustified(digits, u'0');
}

// --- linked scripts -----------------------------------------------------------------------------

QList<ScriptLabel> checkLinkedScripts(QList<PageObjectRecord>& objects, bool second)
{
    // Compares script lines in pairs, by their first sound or, with second set, by their second
    // one. Equal segments are labelled as matches. A line that starts inside an earlier line's
    // segment of the same file is labelled as a conflict, and its start is moved behind that
    // segment where it fits. The records are therefore changed, not just checked.
    QList<ScriptLabel> labels;
    const int count = int(objects.size());
    QList<bool> marked(count, false);
    // Each line's file (as a number) and segment, read once; repairs update them as they go.
    QList<int> lines;
    QList<int> file(count, -1);
    QList<int64_t> start(count, 0), end(count, 0);
    QHash<QString, int> files;
    for (int i = 0; i < count; ++i) {
        const PageObjectRecord& o = objects[i];
        if (!isScriptLine(o))
            continue;
        lines.append(i);
        const QString name = trimField(o.PicID);
        // Files are numbered from 0 in order of appearance, so the number can serve directly as an
        // index into byFile.
        auto known = files.constFind(name);
        if (known == files.constEnd())
            known = files.insert(name, int(files.size()));
        file[i] = known.value();
        start[i] = second ? int64_t(o.StartPos2) : val(o.PicDown);
        end[i] = second ? int64_t(o.EndPos2) : val(o.PicMove);
    }
    // Only lines of one file can match or overlap in the first sound: each line meets the later
    // lines of its own file, in page order, which keeps the pairs' order of the whole page.
    QList<QList<int>> byFile(files.size());
    // The position of each line in its own file's list, so that the pair loop can begin right
    // behind it.
    QList<int> place(count, 0);
    for (int i : lines) {
        place[i] = int(byFile[file[i]].size());
        byFile[file[i]].append(i);
    }
    int k = 0, c = 0;
    for (int a = 0; a < lines.size(); ++a) {
        const int i = lines[a];
        // The second sound is compared with the later lines of every file, since its matches do
        // not depend on the file; for a conflict the file must still be the same.
        const QList<int>& later = second ? lines : byFile[file[i]];
        for (int b = (second ? a : place[i]) + 1; b < later.size(); ++b) {
            const int n = later[b];
            const bool sameFile = file[i] == file[n];
            // In the second sound a time of zero or less never counts as a match, so lines without
            // a second segment are not paired with each other.
            const bool match = second ? (start[i] == start[n] && end[i] == end[n] && start[i] > 0 && end[i] > 0)
                                      : (sameFile && start[i] == start[n] && end[i] == end[n]);
            if (match) {
                // Both labels of a pair carry the same number, which is how the two lines are
                // found together.
                ++k;
                const QString first = second ? QStringLiteral("Goftari Ok") : QStringLiteral("Rasmi OK ");
                const QString other = second ? QStringLiteral("Goftari Ok ") : QStringLiteral("Rasmi Ok ");
                labels.append(ScriptLabel{i, first + QString::number(k), 0, false, true});
                labels.append(ScriptLabel{n, other + QString::number(k), 0, false, true});
            }
            // Strict on both sides: a line that starts together with the other, or exactly at its
            // end, is no conflict.
            if (sameFile && start[i] < start[n] && start[n] < end[i]) {
                ++c;
                PageObjectRecord& line = objects[n];
                const int base = second ? 1 : 2;
                // Read before the repair below, so the labels show the times that collided and not
                // the corrected one.
                const QString endText = second ? QString::number(objects[i].EndPos2) : trimField(objects[i].PicMove);
                const QString startText = second ? QString::number(line.StartPos2) : trimField(line.PicDown);
                // The third value rises by one when the line already had a conflict: 2 and then 3
                // for the first sound, 1 and then 2 for the second.
                labels.append(ScriptLabel{i, QStringLiteral("Conflict %1  %2").arg(c).arg(endText),
                                          base + (marked[i] ? 1 : 0), true, false});
                marked[i] = true;
                labels.append(ScriptLabel{n, QStringLiteral("Conflict %1  %2").arg(c).arg(startText),
                                          base + (marked[n] ? 1 : 0), true, false});
                marked[n] = true;
                // A repair that would start the line after its own end is not made.
                const int64_t newStart = end[i] + 1;
                if (newStart <= end[n]) {
                    // The working copy changes together with the record, so later pairs are
                    // compared with the repaired start. Segments 1000 to 2000 and 1800 to 3000
                    // give the second a start of 2001; had it ended at 1900, it would be labelled
                    // but left as it is.
                    start[n] = newStart;
                    if (second)
                        line.StartPos2 = clamp32(newStart);
                    else
                        line.PicDown = QString::number(newStart);
                }
            }
        }
    }
    return labels;
}

// --- record grid --------------------------------------------------------------------------------

QStringList gridHeaders()
{
    // These 24 titles have to stay in the order of the cells in gridRow, which puts one more cell,
    // the row label, in front of them.
    return {QStringLiteral("File Type"), QStringLiteral("Type"),     QStringLiteral("Left"),
            QStringLiteral("Top"),       QStringLiteral("Right"),    QStringLiteral("bottom"),
            QStringLiteral("Text"),      QStringLiteral("PicID"),    QStringLiteral("PicMove"),
            QStringLiteral("PicDown"),   QStringLiteral("Picmask"),  QStringLiteral("FontName"),
            QStringLiteral("FontSize"),  QStringLiteral("FontBold"), QStringLiteral("FontUnderline"),
            QStringLiteral("Lock"),      QStringLiteral("Color"),    QStringLiteral("BackColor"),
            QStringLiteral("Point.X"),   QStringLiteral("Point.Y"),  QStringLiteral("Solid"),
            QStringLiteral("Associate"), QStringLiteral("Personaj ID"), QStringLiteral("PopupMenu")};
}

QStringList gridRow(const PageObjectRecord& o, int index)
{
    auto tf = [](int16_t b) { return b != 0 ? QStringLiteral("True") : QStringLiteral("False"); };
    // Rows count from 1, and an asterisk marks an object at most 1 unit wide or high: index 6
    // shows as "7*". A level or upright line gets it as well.
    QString label = QString::number(index + 1);
    if (std::llabs(int64_t(o.Right) - o.Left) <= 1 || std::llabs(int64_t(o.Bottom) - o.Top) <= 1)
        label += u'*';
    return {label,
            QString::number(o.FileType),
            Page::GetObjectType(o.ObjectType),
            QString::number(o.Left),
            QString::number(o.Top),
            QString::number(o.Right),
            QString::number(o.Bottom),
            o.Text,
            o.PicID,
            o.PicMove,
            o.PicDown,
            o.Picmask,
            o.PageObjectFont.FontName,
            QString::number(o.PageObjectFont.FontSize),
            tf(o.PageObjectFont.FontBold),
            tf(o.PageObjectFont.FontUnderline),
            tf(o.Lock),
            QString::number(o.Color),
            QString::number(o.BackColor),
            QString::number(o.PointX),
            QString::number(o.PointY),
            tf(o.Solid),
            QString::number(o.Associate),
            QString::number(o.PersonajID),
            QString::number(o.PopupMenu)};
}

// --- placing ------------------------------------------------------------------------------------

InsertWay insertWay(int type)
{
    // newObject relies on this choice too: drawn types begin with a size of 1 by 1, and placed
    // types get an empty text. Moving a type to another way also changes the record it starts
    // with.
    switch (type) {
    case OTSound: case OTMovie: case OTCheckMark: case OTMessage: case OTHyperlinkIcon: case OTRolePlay:
    case OTMessageText:
        return InsertWay::Placed;
    case otshape: case OTBox: case OTHyperlink: case OTSoundHyperlink: case OTSelectMode: case OTshapeTip:
        return InsertWay::Drawn;
    case otline:
        return InsertWay::DrawnLine;
    case OTText: case OTTextbox:
        return InsertWay::TextDialog;
    case OTCheckBox:
        return InsertWay::CheckBoxDialog;
    case OTMemo:
        return InsertWay::Memo;
    case OTRecord:
        return InsertWay::Record;
    default:
        return InsertWay::None;
    }
}

// Decides whether the remembered default of a type can be used, by the field that its group of
// types is known to fill. For messages leading blanks are skipped, so a name of spaces only counts
// as unwritten. Types outside these groups answer true and get the built-in values.
bool defaultNeverWritten(const PageObjectRecord& slot, int type)
{
    if (type == OTMessage || type == OTMessageText) {
        QString t = slot.PicID;
        while (t.startsWith(u' '))
            t.remove(0, 1);
        return firstIsZero(t);
    }
    if (isIconType(type))
        return firstIsZero(slot.PicID);
    if (isFontType(type))
        return firstIsZero(slot.PageObjectFont.FontName);
    if (isSizeType(type))
        return slot.PageObjectFont.FontSize == 0;
    return true;
}

// Builds the record but does not add it to the page; pagePoint must already be in record
// coordinates. The slot is both read and written: the first icon of a type stores the built-in
// names there, and later ones take whatever the slot then holds.
PageObjectRecord newObject(int type, QPoint pagePoint, PageObjectRecord& slot, uint8_t activeFileType,
                           int16_t newLinkAssociate)
{
    PageObjectRecord o;
    o.ObjectType = uint8_t(type);
    o.Left = pagePoint.x();
    o.Top = pagePoint.y();
    // Must be settled before the icon branch fills the slot, as the slot would no longer look
    // unwritten afterwards.
    const bool never = defaultNeverWritten(slot, type);
    uint8_t fileType = PageFileCon;

    if (type == OTMovie) {
        o.PicID = QStringLiteral("Movie");
        o.PicMove = QStringLiteral("MovieMove");
        o.PicDown = QStringLiteral("MovieDown");
    } else if (isIconType(type)) {
        if (never) {
            const QStringList names = builtInIcons(type);
            o.PicID = names[0];
            o.PicMove = names[1];
            o.PicDown = names[2];
            if (type == OTRecord)
                o.Picmask = QStringLiteral("MIc_Trabsparent");
            slot.PicID = o.PicID;
            slot.PicMove = o.PicMove;
            slot.PicDown = o.PicDown;
            if (type == OTRecord)
                slot.Picmask = o.Picmask;
        } else {
            o.PicID = trimField(slot.PicID);
            o.PicMove = trimField(slot.PicMove);
            o.PicDown = trimField(slot.PicDown);
            if (type == OTRecord)
                o.Picmask = trimField(slot.Picmask);
        }
    }
    // Sets the remaining look of the type and chooses its file type. Types that set none here keep
    // the PageFileCon given above.
    switch (type) {
    case OTCheckMark:
        o.PicID = QString(QStringLiteral(""));
        if (never) {
            // 0xFC shows as a tick only in the WingDings font, so the character and the font name
            // belong together.
            o.Text = QString(QChar(0xFC));
            o.PageObjectFont.FontName = QStringLiteral("WingDings");
            o.PageObjectFont.FontSize = 18;
            o.Color = 0;
            o.BackColor = 0xFFFFFF;
        } else {
            o.Text = slot.Text;
            o.PageObjectFont.FontName = slot.PageObjectFont.FontName;
            o.PageObjectFont.FontSize = slot.PageObjectFont.FontSize;
            o.Color = slot.Color;
            o.BackColor = slot.BackColor;
        }
        fileType = activeFileType;
        break;
    case otshape:
    case OTshapeTip:
        if (never) {
            o.PageObjectFont.FontSize = 8;
            o.Color = 0;
            o.BackColor = 0xFFFF;
            o.Solid = VbFalse;
        } else {
            o.BackColor = slot.BackColor;
            o.Color = slot.Color;
            o.PageObjectFont.FontSize = slot.PageObjectFont.FontSize;
            o.Solid = slot.Solid;
        }
        // Of the two shapes only otshape follows the active file type.
        fileType = type == otshape ? activeFileType : uint8_t(PageFileCon);
        break;
    case otline:
    case OTBox:
    case OTSelectMode:
        if (never) {
            o.PageObjectFont.FontSize = 8;
            o.Color = 0;
        } else {
            o.PageObjectFont.FontSize = slot.PageObjectFont.FontSize;
            o.Color = slot.Color;
        }
        fileType = activeFileType;
        break;
    case OTSoundHyperlink:
        o.Associate = newLinkAssociate;
        break;
    case OTMemo:
    case OTRecord:
        fileType = activeFileType;
        break;
    default:
        break;
    }
    // The check mark is a placed type as well, but its Text is the tick itself and must not be
    // emptied.
    if (insertWay(type) == InsertWay::Placed && type != OTCheckMark)
        o.Text = QString(QStringLiteral(""));
    if (insertWay(type) == InsertWay::Memo)
        o.Text = QString(QStringLiteral(""));
    // Starts as a 1 by 1 object for the drag to stretch. If it is left at that size, strayObjects
    // will list it.
    if (insertWay(type) == InsertWay::Drawn || insertWay(type) == InsertWay::DrawnLine) {
        o.Lock = VbFalse;
        o.Right = o.Left + 1;
        o.Bottom = o.Top + 1;
    }
    o.FileType = fileType;
    return o;
}

void prepareTextExchange(PageObjectRecord& exchange, int type, const PageObjectRecord& slot)
{
    // A fresh record: nothing of the object last handed over (its Invisible, its size) leaks in.
    exchange = PageObjectRecord();
    exchange.ObjectType = uint8_t(type);
    exchange.Lock = VbFalse;
    exchange.Text = QString(QStringLiteral(""));
    if (type == OTTextbox)
        exchange.Solid = VbFalse;
    // Without a remembered default the dialog starts with Arial 8, black on white. The slot is
    // only read here.
    if (defaultNeverWritten(slot, type)) {
        exchange.PageObjectFont.FontName = QStringLiteral("Arial");
        exchange.PageObjectFont.FontSize = 8;
        exchange.Color = 0;
        exchange.BackColor = 0xFFFFFF;
    } else {
        exchange.PageObjectFont.FontName = slot.PageObjectFont.FontName;
        exchange.PageObjectFont.FontSize = slot.PageObjectFont.FontSize;
        exchange.PageObjectFont.FontBold = slot.PageObjectFont.FontBold;
        exchange.PageObjectFont.FontItalic = slot.PageObjectFont.FontItalic;
        exchange.PageObjectFont.FontUnderline = slot.PageObjectFont.FontUnderline;
        exchange.Color = slot.Color;
        exchange.BackColor = slot.BackColor;
    }
}

// Borrows fields of the exchange record: Picmask holds the number of boxes, PicMove their size and
// PersonajID the gap. Three boxes of size 12 with a gap of 8 from Top 100 get the tops 100, 120
// and 140. The other fields are copied into each box unchanged.
QList<PageObjectRecord> checkBoxColumn(const PageObjectRecord& exchange, QPoint pagePoint, uint8_t fileType)
{
    QList<PageObjectRecord> boxes;
    const int64_t questions = val(exchange.Picmask);
    // A count of zero or less still gives one box. The limit is applied in 64 bits before
    // narrowing, so a huge number in the text can neither wrap nor fill the page.
    const int count = int(std::clamp<int64_t>(questions > 0 ? questions : 1, 1, kCheckBoxColumnLimit));
    const int64_t size = val(exchange.PicMove);
    const int64_t gap = exchange.PersonajID;
    PageObjectRecord box = exchange;
    box.ObjectType = OTCheckBox;
    box.FileType = fileType;
    box.Lock = VbFalse;
    box.Left = pagePoint.x();
    box.Top = pagePoint.y();
    box.Right = clamp32(box.Left + size);
    box.Bottom = clamp32(box.Top + size);
    boxes.append(box);
    for (int i = 2; i <= count; ++i) {
        box.Top = clamp32(int64_t(box.Top) + size + gap);
        box.Bottom = clamp32(int64_t(box.Top) + size);
        boxes.append(box);
    }
    return boxes;
}

// Belongs to checkBoxColumn and must get the same exchange record. It is empty as long as the
// limit did not cut the column short.
QString checkBoxColumnNotice(const PageObjectRecord& exchange)
{
    const int64_t questions = val(exchange.Picmask);
    if (questions <= kCheckBoxColumnLimit)
        return QString();
    return QStringLiteral("A column holds at most %1 check boxes; %1 were placed instead of %2.")
        .arg(kCheckBoxColumnLimit)
        .arg(questions);
}

// An index without an entry, such as 5 or 6, gives -1. Test for that and not for 0, which is a
// mapped value. Indexes 13 and 15 both give 12, so the table cannot be read backwards.
int toolboxType(int index)
{
    static const QHash<int, int> map{{0, 0},   {1, 2},   {2, 3},   {3, 5},   {4, 4},   {7, 9},   {8, 7},
                                     {9, 6},   {10, 10}, {11, 1},  {12, 11}, {13, 12}, {14, 15}, {15, 12},
                                     {16, 13}, {17, 16}, {18, 18}, {19, 19}, {20, 20}, {21, 21}};
    return map.value(index, -1);
}

// Numbered differently from toolboxType, so the two indexes must not be mixed: index 0 gives 2
// here and 0 there. An unknown index gives -1 here as well.
int toolBarType(int index)
{
    static const QHash<int, int> map{{0, 2}, {1, 3}, {2, 4}, {3, 5},  {4, 7},  {5, 6},
                                     {6, 10}, {9, 9}, {10, 1}, {11, 0}, {16, 13}};
    return map.value(index, -1);
}

} // namespace Authoring
