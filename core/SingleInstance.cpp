#include "core/SingleInstance.h"
#include "platform/LockFile.h"
#include "platform/Registry.h"
#include "platform/SharedFolder.h"

#include <QDir>
#include <QFileInfo>
#include <memory>

namespace Module1 {
namespace {

std::unique_ptr<Platform::LockFile> g_lock;
QString g_folder;
QString g_error;

QString lockFolder()
{
    if (!g_folder.isEmpty())
        return g_folder;
    // Beside the user's part of the registry store: private to the user, and to each test's store.
    return QFileInfo(Platform::registry().userFile()).absolutePath();
}

} // namespace

InstanceLock AcquireSingleInstance()
{
    if (g_lock)
        return InstanceLock::Ours;  // a setup run again in the same process (the developer launcher)
    const QString folder = lockFolder();
    Platform::makeFolders(folder);
    const QString path = folder + QStringLiteral("/quenda.lock");
    auto lock = std::make_unique<Platform::LockFile>(path);
    lock->setStaleLockTime(0);  // only a lock whose process is gone is stale, never by age
    lock->setOtherMachinesStale(true);
    if (!lock->tryLock(0)) {
        if (!lock->unwritable())
            return InstanceLock::Running;
        g_error = lock->errorString();
        return InstanceLock::Unguarded;
    }
    g_lock = std::move(lock);
    return InstanceLock::Ours;
}

QString SingleInstanceError()
{
    return g_error;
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
