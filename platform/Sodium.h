#pragma once
// libsodium (password hashes, update signatures), opened the first time a password is hashed or
// checked or an update is verified, not at every start. The program is not linked against it; its
// header gives the sizes and limits, the functions are looked up by name.
#include "platform/SystemLibrary.h"

#include <QString>
#include <sodium.h>

namespace Platform {

#define QUENDA_SODIUM_FUNCTIONS(F) \
    F(crypto_pwhash) F(crypto_pwhash_str_alg) F(crypto_pwhash_str_verify) F(crypto_generichash) \
    F(crypto_sign_verify_detached) F(randombytes_buf) F(sodium_memcmp)
struct SodiumLibrary {
    QUENDA_LIBRARY_FUNCTIONS(QUENDA_SODIUM_FUNCTIONS)
};

/// The library, opened and started (sodium_init) on the first call; nullptr when it cannot be,
/// with the reason in `error` when given. Whoever gets nullptr must refuse what it guards.
const SodiumLibrary* sodium(QString* error = nullptr);

} // namespace Platform
