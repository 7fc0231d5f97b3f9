#include "platform/Sodium.h"

#include "platform/SystemLibrary.h"

namespace Platform {

const SodiumLibrary* sodium(QString* error)
{
    // Never closed: a hash may be running on another thread until the end.
    static const LoadedLibrary<SodiumLibrary> loaded([](auto& table) {
        SystemLibrary& library = table.open(QStringLiteral("sodium"), 23);
        decltype(&::sodium_init) init = nullptr;
        library.resolve(init, QUENDA_SYMBOL_NAME(sodium_init));
        QUENDA_RESOLVE(library, table.api, crypto_pwhash);
        QUENDA_RESOLVE(library, table.api, crypto_pwhash_str_alg);
        QUENDA_RESOLVE(library, table.api, crypto_pwhash_str_verify);
        QUENDA_RESOLVE(library, table.api, crypto_generichash);
        QUENDA_RESOLVE(library, table.api, crypto_sign_verify_detached);
        QUENDA_RESOLVE(library, table.api, randombytes_buf);
        QUENDA_RESOLVE(library, table.api, sodium_memcmp);
        table.startWith([init] { return init() >= 0; },
                        QStringLiteral("The system library libsodium could not be started."));
    });
    return loaded.get(error);
}

} // namespace Platform
