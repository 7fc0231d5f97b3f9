#pragma once
// A system library that only some features need (speech, FTP transfers), opened the first time one
// of them is used instead of when the program starts: loading such a library and everything it
// depends on costs the start of every run, while most runs never use it. The program is not linked
// against it; its functions are looked up by name once it is open.
#include <QLibrary>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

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

/// The table of functions (`Api`) of a system library, or of several that work together, made by the
/// first caller and handed out to every later one. Kept in a function-local static (see loadOnce()),
/// so that the first call makes it once even when several threads ask at the same time.
///
/// The libraries are never closed and the table never freed (nothing is undone at exit either): their
/// functions may be running on another thread until the program ends. The caller's comment says why.
template <class Api>
class LoadedLibrary {
public:
    /// What the fill function is given: it opens the libraries, points the table's functions at
    /// them and names the library's own start call, if it has one.
    class Table {
    public:
        Api api;

        /// Opens lib<name>.so.<version> for this table. When several are opened and more than one
        /// is missing something, the first opened is the one the error names.
        SystemLibrary& open(const QString& name, int version)
        {
            return *m_libraries.emplace_back(std::make_unique<SystemLibrary>(name, version));
        }
        /// `start` runs once every function was found and says whether the library started; the
        /// table is handed out only when it did, and `failure` is the error otherwise.
        void startWith(std::function<bool()> start, QString failure = QString())
        {
            m_start = std::move(start);
            m_failure = std::move(failure);
        }

    private:
        friend class LoadedLibrary;
        std::vector<std::unique_ptr<SystemLibrary>> m_libraries;
        std::function<bool()> m_start;
        QString m_failure, m_error;
        bool m_ok = false;
    };

    /// Makes the table: `fill(Table&)` opens and resolves, then every library is checked and the
    /// start call (if any) is made.
    template <class Fill>
    explicit LoadedLibrary(Fill fill) : m_table(new Table)
    {
        Table& t = *m_table;
        fill(t);
        for (const auto& library : t.m_libraries)
            if (!library->complete()) {
                t.m_error = library->errorString();
                return;
            }
        t.m_ok = !t.m_start || t.m_start();
        if (!t.m_ok)
            t.m_error = t.m_failure;
        t.m_start = nullptr;
    }

    /// The table; nullptr when a library or a function is missing or the start call failed, with
    /// the reason in `error` when given.
    const Api* get(QString* error = nullptr) const
    {
        if (!m_table->m_ok && error)
            *error = m_table->m_error;
        return m_table->m_ok ? &m_table->api : nullptr;
    }

private:
    Table* m_table; // never freed, see above
};

/// The one way a binding hands out its table: made by `fill` on the first call (each call site keeps
/// its own table, as each lambda is a type of its own), then the same table or the same error.
/// A binding names its functions once, in a list macro, and keeps only that list and its own words:
///
///     #define QUENDA_HUNSPELL_FUNCTIONS(F) F(Hunspell_create) F(Hunspell_destroy) ...
///     struct HunspellLibrary { QUENDA_LIBRARY_FUNCTIONS(QUENDA_HUNSPELL_FUNCTIONS) };
///
///     return Platform::loadOnce<HunspellLibrary>(error, [](auto& table) {
///         QUENDA_RESOLVE_FUNCTIONS(table.open(QStringLiteral("hunspell-1.7"), 0), table.api, QUENDA_HUNSPELL_FUNCTIONS);
///     });
template <class Api, class Fill>
const Api* loadOnce(QString* error, Fill fill)
{
    static const LoadedLibrary<Api> loaded(std::move(fill));
    return loaded.get(error);
}

} // namespace Platform

/// Points api.function at the library's function of that name. The name is taken after the
/// library's header has had its say: a header that renames a function by a macro (mpg123_param is
/// mpg123_param2) renames the member and the symbol alike. The member is declared as
/// `decltype(&::function) function = nullptr;`.
#define QUENDA_SYMBOL_NAME_(function) #function
#define QUENDA_SYMBOL_NAME(function) QUENDA_SYMBOL_NAME_(function)
#define QUENDA_RESOLVE(library, api, function) (library).resolve((api).function, QUENDA_SYMBOL_NAME(function))

/// A table member for each function of a list macro: `decltype(&::function) function = nullptr;`.
#define QUENDA_LIBRARY_FUNCTIONS(LIST) LIST(QUENDA_LIBRARY_FUNCTION_)
#define QUENDA_LIBRARY_FUNCTION_(function) decltype(&::function) function = nullptr;
/// Points each function of a list macro at the library's function of that name.
#define QUENDA_RESOLVE_FUNCTIONS(library, api, LIST)                                                        \
    [](Platform::SystemLibrary& quendaLibrary_, auto& quendaApi_) { LIST(QUENDA_RESOLVE_LISTED_) }(library, api)
#define QUENDA_RESOLVE_LISTED_(function) QUENDA_RESOLVE(quendaLibrary_, quendaApi_, function);
