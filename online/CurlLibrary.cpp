#include "online/CurlLibrary_p.h"
#include "platform/SystemLibrary.h"

namespace Online {

const CurlLibrary* curlLibrary(QString* error)
{
    struct Loaded {
        Platform::SystemLibrary library{QStringLiteral("curl"), 4};
        CurlLibrary api;
        bool ok = false;
    };
    static Loaded* const loaded = [] {
        auto* l = new Loaded; // never closed: transfers may run until the program ends
        CurlLibrary& a = l->api;
        decltype(&::curl_global_init) globalInit = nullptr;
        l->library.resolve(globalInit, "curl_global_init");
        l->library.resolve(a.easy_init, "curl_easy_init");
        l->library.resolve(a.easy_setopt, "curl_easy_setopt");
        l->library.resolve(a.easy_perform, "curl_easy_perform");
        l->library.resolve(a.easy_reset, "curl_easy_reset");
        l->library.resolve(a.easy_cleanup, "curl_easy_cleanup");
        l->library.resolve(a.easy_strerror, "curl_easy_strerror");
        l->library.resolve(a.slist_append, "curl_slist_append");
        l->library.resolve(a.slist_free_all, "curl_slist_free_all");
        l->ok = l->library.complete() && globalInit(CURL_GLOBAL_DEFAULT) == CURLE_OK;
        return l;
    }();
    if (!loaded->ok && error)
        *error = loaded->library.errorString();
    return loaded->ok ? &loaded->api : nullptr;
}

} // namespace Online
