/*
 * Opens program modules on demand and finds entry functions in them. One table, guarded by a
 * mutex, keeps the outcome for each module name: the first request searches the folders in order,
 * and later ones reuse the opened library or the recorded error.
 */
#include "platform/ProgramModule.h"

#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QMutex>
#include <QStringList>

#include <map>
#include <memory>
#include <string>

namespace Platform {

namespace {

QStringList moduleFolders()
{
    QStringList folders;
    // /proc/self/exe, not QCoreApplication: a module may be asked for before the application exists.
    const QFileInfo program(QStringLiteral("/proc/self/exe"));
    const QString programFolder = QFileInfo(program.symLinkTarget()).absolutePath();
    if (!programFolder.isEmpty())
        folders << programFolder + QStringLiteral("/modules");
#ifdef QUENDA_MODULE_BUILD_DIR
    // Tests and tools run from the build tree, where the modules are built into one folder.
    folders << QStringLiteral(QUENDA_MODULE_BUILD_DIR);
#endif
    return folders;
}

// Neither field set means not tried yet; afterwards exactly one is set, the library or the reason
// it could not be opened.
struct OpenModule {
    std::unique_ptr<QLibrary> library;
    QString error;
};

} // namespace

void* programModuleEntry(const char* name, const char* symbol, QString* error)
{
    static QMutex mutex;
    static std::map<std::string, OpenModule> modules; // never unloaded: their objects live on
    // Held while a library loads, so code that runs during loading must not ask for a module here:
    // the mutex is not recursive and would deadlock.
    QMutexLocker lock(&mutex);

    const QString fileName = QStringLiteral("libquenda-%1.so").arg(QLatin1String(name));
    OpenModule& module = modules[name];
    // A failure is kept for the rest of the run: a module file put in place later is not noticed
    // until the program restarts.
    if (!module.library && module.error.isEmpty()) {
        QStringList tried;
        for (const QString& folder : moduleFolders()) {
            const QString path = QDir(folder).filePath(fileName);
            if (!QFileInfo::exists(path)) {
                tried << path;
                continue;
            }
            auto library = std::make_unique<QLibrary>(path);
            if (library->load()) {
                module.library = std::move(library);
                break;
            }
            // A file that exists but does not load does not end the search; the next folder is
            // still tried, and each failure goes into the final message.
            tried << library->errorString();
        }
        if (!module.library)
            module.error = QStringLiteral("The program module \"%1\" could not be opened (%2).")
                               .arg(fileName, tried.join(QStringLiteral("; ")));
    }
    if (!module.library) {
        if (error)
            *error = module.error;
        return nullptr;
    }
    // A missing symbol is not recorded in the table, so the module stays open and other symbols
    // can still be resolved from it.
    void* entry = reinterpret_cast<void*>(module.library->resolve(symbol));
    if (!entry && error)
        *error = QStringLiteral("The program module \"%1\" lacks %2.").arg(fileName, QLatin1String(symbol));
    return entry;
}

QString missingModuleMessage(const QString& error)
{
    return QStringLiteral("A part of the program is missing or damaged; please install the program again.\n\n%1")
        .arg(error);
}

} // namespace Platform
