#pragma once
// libsodium (password hashes, update signatures), opened the first time a password is hashed or
// checked or an update is verified, not at every start. The program is not linked against it; its
// header gives the sizes and limits, the functions are looked up by name.
#include <QString>
#include <sodium.h>

namespace Platform {

struct SodiumLibrary {
    decltype(&::crypto_pwhash) crypto_pwhash = nullptr;
    decltype(&::crypto_pwhash_str_alg) crypto_pwhash_str_alg = nullptr;
    decltype(&::crypto_pwhash_str_verify) crypto_pwhash_str_verify = nullptr;
    decltype(&::crypto_generichash) crypto_generichash = nullptr;
    decltype(&::crypto_sign_verify_detached) crypto_sign_verify_detached = nullptr;
    decltype(&::randombytes_buf) randombytes_buf = nullptr;
    decltype(&::sodium_memcmp) sodium_memcmp = nullptr;
};

/// The library, opened and started (sodium_init) on the first call; nullptr when it cannot be,
/// with the reason in `error` when given. Whoever gets nullptr must refuse what it guards.
const SodiumLibrary* sodium(QString* error = nullptr);

} // namespace Platform
