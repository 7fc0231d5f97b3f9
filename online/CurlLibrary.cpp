#include "online/CurlLibrary_p.h"
#include "platform/SystemLibrary.h"

namespace Online {

const CurlLibrary* curlLibrary(QString* error)
{
    // Never closed: transfers may run until the program ends.
    static const Platform::LoadedLibrary<CurlLibrary> loaded([](auto& table) {
        Platform::SystemLibrary& library = table.open(QStringLiteral("curl"), 4);
        CurlLibrary& a = table.api;
        decltype(&::curl_global_init) globalInit = nullptr;
        library.resolve(globalInit, "curl_global_init");
        library.resolve(a.easy_init, "curl_easy_init");
        library.resolve(a.easy_setopt, "curl_easy_setopt");
        library.resolve(a.easy_perform, "curl_easy_perform");
        library.resolve(a.easy_reset, "curl_easy_reset");
        library.resolve(a.easy_cleanup, "curl_easy_cleanup");
        library.resolve(a.easy_strerror, "curl_easy_strerror");
        library.resolve(a.slist_append, "curl_slist_append");
        library.resolve(a.slist_free_all, "curl_slist_free_all");
        table.startWith([globalInit] { return globalInit(CURL_GLOBAL_DEFAULT) == CURLE_OK; });
    });
    return loaded.get(error);
}

} // namespace Online
