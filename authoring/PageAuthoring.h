#pragma once
// Page authoring over a page's object list, without any window: resizing by a handle, duplicating
// the last object or check-box group, the Select-box rule, the property changes applied to the
// selection or to what a Select box covers, the object a properties window shows, the sort of a
// role play's script lines, the design checks, the numbering of learner recordings, the
// linked-script check, the record grid's rows and the look of a newly placed object.
// The windows (authoring/FormAuthoring.h) turn events into calls of these and paint the result.
#include "page/PageObjectRecord.h"
#include "page/PagePointer.h"

#include <QList>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <optional>

namespace Authoring {

/// The no-object message of the toolbox checks and the grid.
QString noObjectMessage();

// --- geometry and placement ---------------------------------------------------------------------

/// Module1.IsPointInsideRect: Left < x < Right and Top < y < Bottom, all four strict.
bool IsPointInsideRect(QPoint point, int32_t left, int32_t top, int32_t right, int32_t bottom);
/// The object's top-left corner lies strictly inside the box's rectangle.
bool isInsideSelectBox(const PageObjectRecord& o, const PageObjectRecord& box);

/// The drag state the resize reads and may change.
struct DragState {
    int resizeDirection = 0; ///< ResizeDirection
    int anchorX = 0;         ///< DragAnchorX (window coordinates)
    int anchorY = 0;         ///< DragAnchorY
    int dragObjectIndex = -1; ///< DragObjectIndex: the object a mouse-down captured, -1 none
};

/// FormMain.ObjectReSize: resizes object id for the window point (x, y) by direction. Learners
/// resize only their own objects; a drag begun on one object (index 0 too) never resizes another.
/// A rectangle turned inside out is normalised and the drag continues on the held edge.
void ObjectReSize(QList<PageObjectRecord>& objects, int direction, int x, int y, int id, DragState& drag,
                  const Page::PageView& view, bool designMode);

/// FormMain.addNewObjectVertical (F8): the last object, or the last check-box group, copied below.
/// False when nothing was added (empty page).
bool addNewObjectVertical(QList<PageObjectRecord>& objects);
/// FormMain.addNewObjectHorizental (F9, Shift+Ctrl and Ctrl+Alt clicks) and
/// FormMain.addNewObjectHorizentalLeft (F10, toLeft): the last object or group beside itself, or
/// at the window point (x, y) when both are at least 1. Needs two objects on the page.
bool addNewObjectHorizontal(QList<PageObjectRecord>& objects, int x, int y, bool stacked, bool toLeft,
                            const Page::PageView& view);
/// The check-box group at the end of the list: indexes from the last object backwards.
QList<int> lastCheckBoxGroup(const QList<PageObjectRecord>& objects);
/// The next group name of a check-box group: Val(name) + 1 as text.
QString nextGroupName(const QString& groupName);

/// FormMain.DeleteAnObject: drops every record whose Lock is set; the others keep their order.
/// Returns how many were dropped.
int DeleteAnObject(QList<PageObjectRecord>& objects);
/// FormMain.CopyandPasteControl: appends a copy of the record directly below it (2 pixels, same
/// height).
void CopyandPasteControl(QList<PageObjectRecord>& objects, const PageObjectRecord& copied);
/// The index an object has after DeleteAnObject, -1 when it was removed itself.
int indexAfterCompaction(const QList<PageObjectRecord>& before, int index);

// --- property changes ---------------------------------------------------------------------------

/// Indexes the properties change with the current object: what the Select box covers (the box
/// itself excluded) when it is one, else every selected object.
QList<int> affectedObjects(const QList<PageObjectRecord>& objects, int currentIndex);

/// Outcome of a property change.
struct ChangeResult {
    bool refused = false; ///< nothing changed (message says why)
    QString message;
    int removed = 0;      ///< objects dropped by option 10
    /// The objects as they were just before the compaction (removed ones with Lock set), when any
    /// was removed: what windows holding an index follow it by.
    QList<PageObjectRecord> beforeCompaction;
};

/// What option 18 needs of the audio layer: the ratio of the sound's MP3 length to its player
/// length, or nothing when the sound cannot be opened (the line stays as it is).
using Mp3Factor = std::function<std::optional<double>(const QString& picID)>;

/// FormMain.ChangeProperties: option 1..18 applied to every affected object (see affectedObjects),
/// locked objects removed afterwards. exchange supplies the font of option 5. A time shift (13,
/// 16) that would make any time negative is refused whole.
ChangeResult ChangeProperties(QList<PageObjectRecord>& objects, int currentIndex, int option, int32_t val1,
                              const QString& val2, const PageObjectRecord& exchange, int edition,
                              const Mp3Factor& mp3Factor = {});

/// FormMain.GetControlProperties: the first object whose top-left corner lies strictly inside
/// object current, with Solid cleared; nothing when none (or current is out of range).
std::optional<PageObjectRecord> GetControlProperties(const QList<PageObjectRecord>& objects, int current);

/// The values a properties window accepts before it hands them on: a PicID of at most 25
/// characters, a font name of at most 30. Empty when accepted, else the reason.
QString checkPicID(const QString& picID);
QString checkFontName(const QString& name);

// --- maintenance and checks ---------------------------------------------------------------------

/// FormMain.SortDialogs: numbers the script lines of the role play's sound by start time into
/// Picmask; a negative character count storedCount is also written into their Color.
void SortDialogs(QList<PageObjectRecord>& objects, const QString& rolePlayText, int storedCount);

/// "Del Extra Controls": indexes to offer for removal in the order asked (an object may come twice).
QList<int> strayObjects(const QList<PageObjectRecord>& objects);
/// The question asked for a stray object.
QString strayQuestion(const PageObjectRecord& o);

/// "Check Boxes": the distinct group names in page order and, per check box, its group position.
struct CheckBoxGroups {
    QStringList names;
    QList<QPair<int, int>> boxes; ///< (object index, group position)
};
CheckBoxGroups checkBoxGroups(const QList<PageObjectRecord>& objects);

/// "Text2Box": answer-key texts become text boxes (bold, 12 points, 18 pixels high). Returns how
/// many changed.
int convertTextToTextbox(QList<PageObjectRecord>& objects);

/// "Spell Check": one item per text, text box or sound link (type number, trimmed text, index).
struct SpellItem {
    int type = 0;
    QString text;
    int index = 0;
    bool checked = false; ///< corrected by the spell checker
};
QList<SpellItem> spellItems(const QList<PageObjectRecord>& objects);
/// Writes the corrected texts of ticked items back.
void applySpellItems(QList<PageObjectRecord>& objects, const QList<SpellItem>& items);

// --- recordings ---------------------------------------------------------------------------------

/// FormMain.GetLastRecordedVoiceNumber over a folder's file names: the next free number after
/// the largest all-digit number that follows the prefix, zero-padded; empty when the numbers are
/// exhausted.
QString GetLastRecordedVoiceNumber(const QStringList& fileNames, const QString& prefix, int digits);

// --- linked scripts -----------------------------------------------------------------------------

/// One label of the linked-script check, at a page point.
struct ScriptLabel {
    int objectIndex = 0;
    QString text;
    int lineOffset = 0;  ///< label heights below the object's top
    bool conflict = false;
    bool ok = false;
};
/// "Linked Scripts" (second false) and "Linked Scripts goftary" (second true): matching and
/// overlapping pairs of script lines of the page; overlaps are repaired in place (the later line
/// starts after the earlier one ends) unless that would start it after its own end.
QList<ScriptLabel> checkLinkedScripts(QList<PageObjectRecord>& objects, bool second);

// --- record grid --------------------------------------------------------------------------------

/// The 24 headers of columns 1..24.
QStringList gridHeaders();
/// One object's row: column 0 label and columns 1..24.
QStringList gridRow(const PageObjectRecord& o, int index);

// --- placing ------------------------------------------------------------------------------------

/// How a new object of a type comes into being.
enum class InsertWay { None, Placed, Drawn, DrawnLine, TextDialog, CheckBoxDialog, Memo, Record };
InsertWay insertWay(int type);

/// A default slot that was never written, by the type's family.
bool defaultNeverWritten(const PageObjectRecord& slot, int type);

/// The new record of a placed or drawn type at the page point, its look from the type's default
/// slot (which takes the built-in icon names when it was never written). fileType is the active
/// file type for learner types.
PageObjectRecord newObject(int type, QPoint pagePoint, PageObjectRecord& defaultSlot, uint8_t activeFileType,
                           int16_t newLinkAssociate);
/// The prepared exchange record of a Text, TextBox or CheckBox before its dialog.
void prepareTextExchange(PageObjectRecord& exchange, int type, const PageObjectRecord& defaultSlot);
/// The most check boxes one column holds: a longer column is a typing slip, not a page.
inline constexpr int kCheckBoxColumnLimit = 500;
/// A column of check boxes from the confirmed dialog record at the page point, at most
/// kCheckBoxColumnLimit of them.
QList<PageObjectRecord> checkBoxColumn(const PageObjectRecord& exchange, QPoint pagePoint, uint8_t fileType);
/// The author's notice when the dialog asked for more boxes than a column holds; empty otherwise.
QString checkBoxColumnNotice(const PageObjectRecord& exchange);

/// The design toolbox's button index to object type; -1 for none (deselect, unknown).
int toolboxType(int index);
/// The learner tool bar's button index to object type; -1 for disarm (7) and unknown.
int toolBarType(int index);

} // namespace Authoring
