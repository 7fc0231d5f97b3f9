#pragma once
// A system library that only some features need (speech, FTP transfers), opened the first time one
// of them is used instead of when the program starts: loading such a library and everything it
// depends on costs the start of every run, while most runs never use it. The program is not linked
// against it; its functions are looked up by name once it is open.
#include <QLibrary>
#include <QString>
#include <QStringList>

namespace Platform {

class SystemLibrary {
public:
    /// Opens lib<name>.so.<version> (e.g. "curl", 4), as the system's loader finds it.
    SystemLibrary(const QString& name, int version);

    /// Points `function` at the library's `symbol` (nullptr when the library or the symbol is
    /// missing; complete() then says so).
    template <class Function>
    void resolve(Function& function, const char* symbol)
    {
        function = reinterpret_cast<Function>(m_library.isLoaded() ? m_library.resolve(symbol) : nullptr);
        if (!function && m_library.isLoaded())
            m_missing << QString::fromLatin1(symbol);
    }

    /// True when the library opened and every symbol asked for was found.
    bool complete() const { return m_library.isLoaded() && m_missing.isEmpty(); }
    /// Why the library cannot be used, for a message; empty when it can.
    QString errorString() const;

private:
    QLibrary m_library;
    QString m_fileName;
    QString m_openError;
    QStringList m_missing;
};

} // namespace Platform

/// Points api.function at the library's function of that name. The name is taken after the
/// library's header has had its say: a header that renames a function by a macro (mpg123_param is
/// mpg123_param2) renames the member and the symbol alike. The member is declared as
/// `decltype(&::function) function = nullptr;`.
#define QUENDA_SYMBOL_NAME_(function) #function
#define QUENDA_SYMBOL_NAME(function) QUENDA_SYMBOL_NAME_(function)
#define QUENDA_RESOLVE(library, api, function) (library).resolve((api).function, QUENDA_SYMBOL_NAME(function))
