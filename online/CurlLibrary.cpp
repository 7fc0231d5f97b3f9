/*
 * Opens libcurl at run time and fills the table of functions through which callers reach it.
 */
#include "online/CurlLibrary_p.h"
#include "platform/SystemLibrary.h"

namespace Online {

const CurlLibrary* curlLibrary(QString* error)
{
    // Never closed: transfers may run until the program ends.
    return Platform::loadOnce<CurlLibrary>(error, [](auto& table) {
        Platform::SystemLibrary& library = table.open(QStringLiteral("curl"), 4);
        // Kept out of the table because it is needed just here, by the start step.
        decltype(&::curl_global_init) globalInit = nullptr;
        library.resolve(globalInit, "curl_global_init");
// For easy_init this fills table.api.easy_init from the symbol curl_easy_init.
#define QUENDA_CURL_RESOLVE_(name) library.resolve(table.api.name, "curl_" #name);
        QUENDA_CURL_FUNCTIONS(QUENDA_CURL_RESOLVE_)
#undef QUENDA_CURL_RESOLVE_
        table.startWith([globalInit] { return globalInit(CURL_GLOBAL_DEFAULT) == CURLE_OK; });
    });
}

} // namespace Online
