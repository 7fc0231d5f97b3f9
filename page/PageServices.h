#pragma once
// What the page window's pointer and object actions call in page authoring, and the shared state
// of role play that holds page objects. The authoring hooks start as stand-ins that do nothing
// visible (no editor opens, nothing is inserted); page authoring installs the real ones. The few
// authoring operations that are plain list edits (remove the locked objects, paste a copy below,
// move what a Select box covers) are here as functions.
#include "page/PageObjectRecord.h"

#include <QList>
#include <functional>

namespace Page {

struct AuthoringHooks {
    /// FormMain.EditPageObject: the editor of object index for a right press; non-zero when the
    /// press is finished, 0 to let the next object under the pointer have it.
    std::function<int16_t(int index, int x, int y, int shift)> EditPageObject;
    /// FormMain.InsertPageObjectAtPoint: inserts an object of the armed type at the visible point.
    std::function<void(int x, int y, int shift)> InsertPageObjectAtPoint;
    /// FormMain.addNewObjectHorizental: duplicates the page's last object at the visible point.
    std::function<void(int x, int y, bool horizontal)> addNewObjectHorizental;
    /// FormProperties.RefreshBoxes: the properties window follows the objects a Select box covers.
    std::function<void()> RefreshBoxes;
};

AuthoringHooks& authoringHooks();
void resetAuthoringHooks();

/// RolePlayLines: the script lines the role-play test reads (copies, in page order).
QList<PageObjectRecord>& rolePlayLines();

/// FormMain.DeleteAnObject: drops every record whose Lock is set.
void deleteLockedObjects(QList<PageObjectRecord>& objects);
/// FormMain.CopyandPasteControl: appends a copy of the record placed directly below it (Top = its
/// Bottom + 2, same height).
void pasteCopyBelow(QList<PageObjectRecord>& objects, const PageObjectRecord& copied);
/// FormMain.ChangeProperties option 11: moves every object whose top-left corner lies inside the
/// Select box by (-dx, -dy) record pixels (not the box itself,
/// which the drag moves).
void moveObjectsInSelectBox(QList<PageObjectRecord>& objects, int selectIndex, int dx, int dy);

/// Runs window events until done() holds, stop() holds, or timeoutMs passes; never spins. True when
/// done() ended the wait.
bool waitWithEvents(const std::function<bool()>& done, int timeoutMs,
                    const std::function<bool()>& stop = {});

} // namespace Page
