#pragma once
// A part of the program that only some features need (sound devices, movies, charts, printing, the
// network), built as a module of its own (modules/libquenda-<name>.so beside the program) and opened
// the first time a feature uses it. Loading the libraries behind it costs every start, while most runs
// use few of them. A module links only the libraries it wraps, none of the program's own, so nothing
// of the program exists twice; the program reaches it through one entry function that returns an
// interface whose declaration is header-only.
#include <QString>

namespace Platform {

/// The address of the entry `symbol` of module `name` (file libquenda-<name>.so), opening the module on
/// first use. Looks beside the program first (modules/), then in the build tree it was built in.
/// nullptr when the module or the symbol is missing; `error` then says which and why.
void* programModuleEntry(const char* name, const char* symbol, QString* error = nullptr);

/// Calls the module's entry, a function without arguments that returns a T*; nullptr as above.
template <class T>
T* programModule(const char* name, const char* symbol, QString* error = nullptr)
{
    using Entry = T* (*)();
    const auto entry = reinterpret_cast<Entry>(programModuleEntry(name, symbol, error));
    return entry ? entry() : nullptr;
}

/// The message for a learner when a module the program needs is missing: an installation fault.
QString missingModuleMessage(const QString& error);

} // namespace Platform
