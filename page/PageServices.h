#pragma once
// What the page window's pointer and object actions call in page authoring, and the shared state
// of role play that holds page objects. The authoring hooks start as stand-ins that do nothing
// visible (no editor opens, nothing is inserted, resized, removed or copied); page authoring
// installs the real ones.
#include "page/PageObjectRecord.h"

#include <QList>
#include <functional>

class FormMain;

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
    /// The page window's load: the design toolbox and page-file controls by the mode.
    std::function<void(FormMain* form)> attach;
    /// FormMain.ObjectReSize: resizes object id by a handle for the visible point (x, y).
    std::function<void(int direction, int x, int y, int id)> ObjectReSize;
    /// Design keys (F8, F9, F10, Ctrl+S); true when the key was used.
    std::function<bool(int keyCode, int shift)> KeyDown;
    /// FormMain.ButtonTools_Click: the learner's tool bar.
    std::function<void(int index)> ButtonTools_Click;
    /// A Ctrl-drag of Select box selectIndex by (-dx, -dy) record pixels moves what lies inside it.
    std::function<void(int selectIndex, int dx, int dy)> moveSelectBoxContents;
    /// A page was loaded into the window.
    std::function<void()> pageChanged;
    /// FormMain.DeleteAnObject: drops the records whose Lock is set (the properties window follows).
    std::function<void()> DeleteAnObject;
    /// FormMain.CopyandPasteControl: appends a copy of ExchangeObject directly below it.
    std::function<void()> CopyandPasteControl;
};

AuthoringHooks& authoringHooks();
void resetAuthoringHooks();

/// RolePlayLines: the script lines the role-play test reads (copies, in page order).
QList<PageObjectRecord>& rolePlayLines();

/// Runs window events until done() holds, stop() holds, or timeoutMs passes; never spins. True when
/// done() ended the wait.
bool waitWithEvents(const std::function<bool()>& done, int timeoutMs,
                    const std::function<bool()>& stop = {});

} // namespace Page
