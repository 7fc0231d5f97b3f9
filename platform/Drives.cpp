/*
 * Lists the mounted volumes by joining the kernel's mount table with the labels under
 * /dev/disk/by-label, the device path being the key between them. Callers reach this through one
 * process-wide provider, which is created at first use and can be replaced.
 */
#include "platform/Drives.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStorageInfo>

namespace Platform {
namespace {

// mountinfo escapes blanks and a few other bytes as \ooo; by-label names use \xHH.
QString unescapeOctal(const QString& s)
{
    // An escape stands for one byte, not one character, so the work is done on UTF-8 bytes and
    // decoded at the end. "My\040Disk" becomes "My Disk", as octal 40 is 32, the blank. A
    // malformed escape is copied as it stands.
    QByteArray out;
    const QByteArray in = s.toUtf8();
    for (int i = 0; i < in.size(); ++i) {
        if (in[i] == '\\' && i + 3 < in.size()) {
            bool ok = false;
            const int v = in.mid(i + 1, 3).toInt(&ok, 8);
            if (ok && in.mid(i + 1, 3).size() == 3) {
                out.append(static_cast<char>(v));
                i += 3;
                continue;
            }
        }
        out.append(in[i]);
    }
    return QString::fromUtf8(out);
}

QString unescapeHex(const QString& s)
{
    QByteArray out;
    const QByteArray in = QFile::encodeName(s);
    for (int i = 0; i < in.size(); ++i) {
        // The bound leaves room for "x" and two digits: "\x20" is a blank. Adding 3 to the index,
        // with the loop's own step, passes all four characters.
        if (in[i] == '\\' && i + 3 < in.size() && in[i + 1] == 'x') {
            bool ok = false;
            const int v = in.mid(i + 2, 2).toInt(&ok, 16);
            if (ok) {
                out.append(static_cast<char>(v));
                i += 3;
                continue;
            }
        }
        out.append(in[i]);
    }
    return QString::fromUtf8(out);
}

bool isPseudo(const QString& fs)
{
    static const QStringList pseudo = {
        QStringLiteral("proc"), QStringLiteral("sysfs"), QStringLiteral("devtmpfs"),
        QStringLiteral("devpts"), QStringLiteral("cgroup"), QStringLiteral("cgroup2"),
        QStringLiteral("securityfs"), QStringLiteral("debugfs"), QStringLiteral("tracefs"),
        QStringLiteral("pstore"), QStringLiteral("bpf"), QStringLiteral("mqueue"),
        QStringLiteral("hugetlbfs"), QStringLiteral("configfs"), QStringLiteral("fusectl"),
        QStringLiteral("binfmt_misc"), QStringLiteral("autofs"), QStringLiteral("rpc_pipefs"),
        QStringLiteral("nsfs"), QStringLiteral("efivarfs"), QStringLiteral("overlay"),
        QStringLiteral("squashfs"), QStringLiteral("shm")};
    return pseudo.contains(fs);
}

// The file system is judged before the source, otherwise a disc mounted from /dev/sr0 would count
// as Fixed. It also makes a vfat volume Removable on whatever disk it lies.
DriveType typeOf(const QString& fs, const QString& source)
{
    if (fs == u"iso9660" || fs == u"udf")
        return DriveType::CdRom;
    if (fs == u"tmpfs" || fs == u"ramfs")
        return DriveType::RamDisk;
    if (fs == u"nfs" || fs == u"nfs4" || fs == u"cifs" || fs == u"smb3" || fs.startsWith(u"fuse.sshfs"))
        return DriveType::Remote;
    if (fs == u"vfat" || fs == u"exfat" || fs == u"msdos")
        return DriveType::Removable;
    if (source.startsWith(u"/dev/"))
        return DriveType::Fixed;
    return DriveType::Unknown;
}

std::unique_ptr<DriveProvider>& instance()
{
    static std::unique_ptr<DriveProvider> p;
    return p;
}

} // namespace

qint64 DriveProvider::freeBytes(const QString& path) const
{
    QStorageInfo info(path);
    if (!info.isValid())
        return -1;
    // bytesFree can be more than the current user may fill, as it includes space the system holds
    // back.
    return info.bytesFree();
}

QList<DriveInfo> SystemDriveProvider::parseMountInfo(const QString& mountInfo,
                                                     const QHash<QString, QString>& labelsByDevice)
{
    QList<DriveInfo> out;
    for (const QString& line : mountInfo.split(u'\n', Qt::SkipEmptyParts)) {
        // id parent major:minor root mountpoint options [optional...] - fstype source superoptions
        const QStringList f = line.split(u' ', Qt::SkipEmptyParts);
        // The number of optional fields varies, so type and source are found from the dash. In "25
        // 1 8:2 / /home rw shared:5 - ext4 /dev/sda2 rw" it is field 7, the type field 8 and the
        // source field 9. Six fixed fields come before it, so a dash below 6 marks a malformed
        // line.
        const int dash = f.indexOf(QStringLiteral("-"));
        if (f.size() < 5 || dash < 6 || dash + 2 >= f.size())
            continue;
        const QString fs = f[dash + 1];
        if (isPseudo(fs))
            continue;
        const QString source = unescapeOctal(f[dash + 2]);
        DriveInfo d;
        d.root = unescapeOctal(f[4]);
        // The root directory already is "/" and must not become "//".
        if (!d.root.endsWith(u'/'))
            d.root += u'/';
        d.type = typeOf(fs, source);
        d.label = labelsByDevice.value(source);
        out.append(d);
    }
    return out;
}

QList<DriveInfo> SystemDriveProvider::drives() const
{
    QHash<QString, QString> labels;
    QDir byLabel(QStringLiteral("/dev/disk/by-label"));
    // The entries are links to block devices, which Qt lists only with QDir::System.
    for (const QFileInfo& fi : byLabel.entryInfoList(QDir::System | QDir::Files | QDir::NoDotAndDotDot)) {
        // Resolved to the real device path, such as /dev/sda2, so that it can equal the source
        // named in the mount table. If the device cannot be resolved, the bare link target is the
        // key.
        const QString device = QFileInfo(fi.symLinkTarget()).canonicalFilePath();
        labels.insert(device.isEmpty() ? fi.symLinkTarget() : device, unescapeHex(fi.fileName()));
    }
    QFile f(QStringLiteral("/proc/self/mountinfo"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return parseMountInfo(QString::fromUtf8(f.readAll()), labels);
}

DriveProvider& driveProvider()
{
    // The reference is good only until setDriveProvider is next called, so fetch it anew rather
    // than keep it.
    auto& p = instance();
    if (!p)
        p = std::make_unique<SystemDriveProvider>();
    return *p;
}

void setDriveProvider(std::unique_ptr<DriveProvider> p)
{
    // The previous provider is destroyed here. Passing null brings the system provider back at the
    // next driveProvider call. No lock guards the exchange, so it must not run while another
    // thread uses the provider.
    instance() = std::move(p);
}

} // namespace Platform
