#include "core/SingleInstance.h"
#include "platform/LockFile.h"
#include "platform/Registry.h"

#include <QDir>
#include <QFileInfo>
#include <memory>

namespace Module1 {
namespace {

std::unique_ptr<Platform::LockFile> g_lock;
QString g_folder;

QString lockFolder()
{
    if (!g_folder.isEmpty())
        return g_folder;
    // Beside the user's part of the registry store: private to the user, and to each test's store.
    return QFileInfo(Platform::registry().userFile()).absolutePath();
}

} // namespace

bool AcquireSingleInstance()
{
    if (g_lock)
        return true;  // a setup run again in the same process (the developer launcher)
    const QString folder = lockFolder();
    QDir().mkpath(folder);
    const QString path = folder + QStringLiteral("/quenda.lock");
    auto lock = std::make_unique<Platform::LockFile>(path);
    lock->setStaleLockTime(0);  // only a lock whose process is gone is stale, never by age
    if (!lock->tryLock(0))
        return false;
    g_lock = std::move(lock);
    return true;
}

void ReleaseSingleInstance()
{
    g_lock.reset();
}

void SetSingleInstanceFolder(const QString& folder)
{
    ReleaseSingleInstance();
    g_folder = folder;
}

} // namespace Module1
