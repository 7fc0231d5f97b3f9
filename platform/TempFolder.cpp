#include "platform/TempFolder.h"

#include <QDir>
#include <QFile>
#include <QMutex>
#include <QMutexLocker>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace Platform {
namespace {

struct Holder {
    QMutex mutex;
    QString path;
    QString error;
    ~Holder() { removeLocked(); }
    void removeLocked()
    {
        if (!path.isEmpty())
            QDir(path).removeRecursively();
        path.clear();
    }
};

Holder& holder()
{
    static Holder h;
    return h;
}

} // namespace

QString privateTempFolder()
{
    Holder& h = holder();
    QMutexLocker lock(&h.mutex);
    if (!h.path.isEmpty() && QDir(h.path).exists())
        return h.path;
    QByteArray templ = QFile::encodeName(QDir::tempPath() + QStringLiteral("/quenda-XXXXXX"));
    if (!::mkdtemp(templ.data())) { // mkdtemp makes the folder with mode 0700
        h.error = QString::fromLocal8Bit(std::strerror(errno));
        h.path.clear();
        return {};
    }
    h.path = QFile::decodeName(templ) + u'/';
    h.error.clear();
    return h.path;
}

QString privateTempFolderError()
{
    Holder& h = holder();
    QMutexLocker lock(&h.mutex);
    return h.error;
}

void removePrivateTempFolder()
{
    Holder& h = holder();
    QMutexLocker lock(&h.mutex);
    h.removeLocked();
}

} // namespace Platform
