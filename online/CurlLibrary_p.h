#pragma once
// libcurl, opened on the first transfer rather than at start (with its TLS, LDAP and Kerberos
// libraries it is the costliest library to load, and most runs never transfer a file).
#include <QString>
#include <curl/curl.h>

namespace Online {

// The table names each function without its "curl_" (curl.h makes curl_easy_setopt a macro that a
// member of that name would run into).
#define QUENDA_CURL_FUNCTIONS(F) \
    F(easy_init) F(easy_setopt) F(easy_perform) F(easy_reset) F(easy_cleanup) F(easy_strerror) \
    F(slist_append) F(slist_free_all)
#define QUENDA_CURL_FUNCTION_(name) decltype(&::curl_##name) name = nullptr;
struct CurlLibrary {
    QUENDA_CURL_FUNCTIONS(QUENDA_CURL_FUNCTION_)
};

/// The library, opened and set up (curl_global_init) on the first call; nullptr when it cannot be
/// opened, with the reason in `error` when given.
const CurlLibrary* curlLibrary(QString* error = nullptr);

} // namespace Online
