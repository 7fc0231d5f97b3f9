#pragma once
// Which shared libraries this test process has open, to check that a library is opened only by the
// feature that needs it.
#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QString>

/// Whether this process has a shared library whose file name starts with `fileNameStart` open now.
inline bool sharedLibraryOpen(const QString& fileNameStart)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray& line : maps.readAll().split('\n'))
        if (QFileInfo(QString::fromLocal8Bit(line.mid(line.lastIndexOf(' ') + 1))).fileName().startsWith(fileNameStart))
            return true;
    return false;
}
