/*
 * Runs UpdateStaging::recover() on the program folder, whose hook must therefore be set
 * beforehand, then installs the hooks that open the two online windows.
 */
#include "online/OnlineServices.h"

#include "core/Services.h"
#include "online/FormInternet.h"
#include "online/FormUpdate.h"
#include "online/UpdateStaging.h"
#include "platform/StartCode.h"

#include <QApplication>

namespace Online {

QUENDA_START_CODE void installOnlineServices()
{
    Services::Hooks& h = Services::hooks();
    UpdateStaging::recover(h.programFolder());
    h.showFormUpdate = [] { FormUpdate::showModal(QApplication::activeWindow()); };
    h.loadFormInternet = [] { FormInternet::load(); };
}

} // namespace Online
