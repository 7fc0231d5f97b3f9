/*
 * Holds the authoring hooks and role-play lines in function-local statics, built on first use and
 * shared by reference. One reset restores both. Waiting polls a condition from a timer in a nested
 * event loop, so handlers may run meanwhile.
 */
#include "page/PageServices.h"
#include "platform/StartCode.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>

namespace Page {

namespace {

// Every hook gets a callable, since calling an empty std::function throws; a new hook needs an
// entry here.
AuthoringHooks standIns()
{
    AuthoringHooks h;
    h.EditPageObject = [](int, int, int, int) -> int16_t { return 0; };
    h.InsertPageObjectAtPoint = [](int, int, int) {};
    h.addNewObjectHorizental = [](int, int, bool) {};
    h.RefreshBoxes = [] {};
    h.attach = [](FormMain*) {};
    h.ObjectReSize = [](int, int, int, int) {};
    h.KeyDown = [](int, int) { return false; };
    h.ButtonTools_Click = [](int) {};
    h.moveSelectBoxContents = [](int, int, int) {};
    h.pageChanged = [] {};
    h.DeleteAnObject = [] {};
    h.CopyandPasteControl = [] {};
    return h;
}

AuthoringHooks& hooksStore()
{
    static AuthoringHooks h = standIns();
    return h;
}

} // namespace

QUENDA_START_CODE AuthoringHooks& authoringHooks()
{
    return hooksStore();
}

void resetAuthoringHooks()
{
    // Assigns in place, so references already handed out stay valid.
    hooksStore() = standIns();
    rolePlayLines().clear();
}

QList<PageObjectRecord>& rolePlayLines()
{
    static QList<PageObjectRecord> lines;
    return lines;
}

bool waitWithEvents(const std::function<bool()>& done, int timeoutMs, const std::function<bool()>& stop)
{
    QElapsedTimer clock;
    clock.start();
    QEventLoop loop;
    QTimer poll;
    poll.setInterval(15);
    bool finished = false;
    auto check = [&] {
        // Tested first, so done() wins over a simultaneous stop or timeout.
        if (done()) {
            finished = true;
            loop.quit();
        } else if ((stop && stop()) || clock.elapsed() >= timeoutMs) {
            loop.quit();
        }
    };
    QObject::connect(&poll, &QTimer::timeout, &loop, check);
    check();
    // quit() before exec() has no effect, so an already settled wait must return here; timeoutMs 0
    // checks without entering the loop.
    if (finished || (stop && stop()) || clock.elapsed() >= timeoutMs)
        return finished;
    poll.start();
    loop.exec();
    return finished;
}

} // namespace Page
