#pragma once
// libcurl, opened on the first transfer rather than at start (with its TLS, LDAP and Kerberos
// libraries it is the costliest library to load, and most runs never transfer a file).
#include <QString>
#include <curl/curl.h>

namespace Online {

struct CurlLibrary {
    decltype(&::curl_easy_init) easy_init = nullptr;
    decltype(&::curl_easy_setopt) easy_setopt = nullptr;
    decltype(&::curl_easy_perform) easy_perform = nullptr;
    decltype(&::curl_easy_reset) easy_reset = nullptr;
    decltype(&::curl_easy_cleanup) easy_cleanup = nullptr;
    decltype(&::curl_easy_strerror) easy_strerror = nullptr;
    decltype(&::curl_slist_append) slist_append = nullptr;
    decltype(&::curl_slist_free_all) slist_free_all = nullptr;
};

/// The library, opened and set up (curl_global_init) on the first call; nullptr when it cannot be
/// opened, with the reason in `error` when given.
const CurlLibrary* curlLibrary(QString* error = nullptr);

} // namespace Online
