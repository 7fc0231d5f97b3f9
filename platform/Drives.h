#pragma once
// Mounted volumes standing in for Windows drive letters. A "CD-ROM" is a mounted iso9660 or udf
// volume; its label comes from the volume itself (/dev/disk/by-label). Behind an interface so tests
// can inject drives.
#include <QHash>
#include <QList>
#include <QString>
#include <memory>

namespace Platform {

enum class DriveType { Unknown = 0, Removable = 2, Fixed = 3, Remote = 4, CdRom = 5, RamDisk = 6 };

struct DriveInfo {
    QString root;   ///< mount point, ending in "/"
    QString label;  ///< volume label; empty when it cannot be read
    DriveType type = DriveType::Unknown;
};

class DriveProvider {
public:
    virtual ~DriveProvider() = default;
    /// Volumes in a stable order (the order of the mount table).
    virtual QList<DriveInfo> drives() const = 0;
    /// Free bytes on the volume holding the path; -1 when unknown.
    virtual qint64 freeBytes(const QString& path) const;
};

/// Reads /proc/self/mountinfo and /dev/disk/by-label.
class SystemDriveProvider : public DriveProvider {
public:
    QList<DriveInfo> drives() const override;
    /// Parses a mountinfo text and a map of device path -> label (for tests of the parser).
    static QList<DriveInfo> parseMountInfo(const QString& mountInfo,
                                           const QHash<QString, QString>& labelsByDevice);
};

/// Drives set by a test.
class FakeDriveProvider : public DriveProvider {
public:
    explicit FakeDriveProvider(QList<DriveInfo> d = {}) : m_drives(std::move(d)) {}
    QList<DriveInfo> drives() const override { return m_drives; }
    qint64 freeBytes(const QString&) const override { return m_free; }
    void setDrives(QList<DriveInfo> d) { m_drives = std::move(d); }
    void setFreeBytes(qint64 b) { m_free = b; }

private:
    QList<DriveInfo> m_drives;
    qint64 m_free = -1;
};

DriveProvider& driveProvider();
void setDriveProvider(std::unique_ptr<DriveProvider> p);

} // namespace Platform
