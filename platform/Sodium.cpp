#include "platform/Sodium.h"

#include "platform/SystemLibrary.h"

namespace Platform {

const SodiumLibrary* sodium(QString* error)
{
    // Never closed: a hash may be running on another thread until the end.
    return loadOnce<SodiumLibrary>(error, [](auto& table) {
        SystemLibrary& library = table.open(QStringLiteral("sodium"), 23);
        decltype(&::sodium_init) init = nullptr;
        library.resolve(init, QUENDA_SYMBOL_NAME(sodium_init));
        QUENDA_RESOLVE_FUNCTIONS(library, table.api, QUENDA_SODIUM_FUNCTIONS);
        table.startWith([init] { return init() >= 0; },
                        QStringLiteral("The system library libsodium could not be started."));
    });
}

} // namespace Platform
