#include "platform/Sodium.h"

#include "platform/SystemLibrary.h"

namespace Platform {

const SodiumLibrary* sodium(QString* error)
{
    struct Loaded {
        SystemLibrary library{QStringLiteral("sodium"), 23};
        SodiumLibrary api;
        QString error;
        bool ok = false;
    };
    static Loaded* const loaded = [] {
        auto* l = new Loaded; // never closed: a hash may be running on another thread until the end
        decltype(&::sodium_init) init = nullptr;
        l->library.resolve(init, QUENDA_SYMBOL_NAME(sodium_init));
        QUENDA_RESOLVE(l->library, l->api, crypto_pwhash);
        QUENDA_RESOLVE(l->library, l->api, crypto_pwhash_str_alg);
        QUENDA_RESOLVE(l->library, l->api, crypto_pwhash_str_verify);
        QUENDA_RESOLVE(l->library, l->api, crypto_generichash);
        QUENDA_RESOLVE(l->library, l->api, crypto_sign_verify_detached);
        QUENDA_RESOLVE(l->library, l->api, randombytes_buf);
        QUENDA_RESOLVE(l->library, l->api, sodium_memcmp);
        if (!l->library.complete())
            l->error = l->library.errorString();
        else if (init() < 0)
            l->error = QStringLiteral("The system library libsodium could not be started.");
        l->ok = l->error.isEmpty();
        return l;
    }();
    if (!loaded->ok && error)
        *error = loaded->error;
    return loaded->ok ? &loaded->api : nullptr;
}

} // namespace Platform
