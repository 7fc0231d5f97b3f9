#include "LoopMount.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <cerrno>
#include <vector>

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

namespace {

/// Runs a system tool; "" when it did its work, else what it said.
QString run(const QString& program, const QStringList& arguments)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, arguments);
    if (!p.waitForFinished(60000))
        return program + QStringLiteral(" did not run: ") + p.errorString();
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return program + QStringLiteral(" failed: ") + QString::fromLocal8Bit(p.readAll()).trimmed();
    return QString();
}

QString fillerOf(const QString& mount)
{
    return mount + QStringLiteral("/filler");
}

} // namespace

LoopMount::LoopMount(const QStringList& mkfsOptions, int megabytes)
{
    if (::geteuid() != 0) {
        m_why = QStringLiteral("mounting a file system needs root");
        return;
    }
    if (!m_dir.isValid()) {
        m_why = QStringLiteral("no temporary folder");
        return;
    }
    const QString image = m_dir.filePath(QStringLiteral("image"));
    m_mount = m_dir.filePath(QStringLiteral("mount"));
    QDir().mkpath(m_mount);
    if (QFile f(image); !f.open(QIODevice::WriteOnly) || !f.resize(qint64(megabytes) * 1024 * 1024)) {
        m_why = QStringLiteral("no room for the file system's image");
        return;
    }
    m_why = run(QStringLiteral("mkfs.ext4"), QStringList{QStringLiteral("-q"), QStringLiteral("-F")} + mkfsOptions + QStringList{image});
    if (m_why.isEmpty())
        m_why = run(QStringLiteral("mount"), {QStringLiteral("-o"), QStringLiteral("loop"), image, m_mount});
    m_mounted = m_why.isEmpty();
}

LoopMount::~LoopMount()
{
    if (!m_mounted)
        return;
    // A file still open in it (a test that failed half-way) must not keep the mount: it goes
    // when the last one closes.
    if (!run(QStringLiteral("umount"), {m_mount}).isEmpty())
        run(QStringLiteral("umount"), {QStringLiteral("-l"), m_mount});
}

bool LoopMount::remount(bool readOnly)
{
    if (!m_mounted)
        return false;
    const unsigned long flags = MS_REMOUNT | (readOnly ? MS_RDONLY : 0);
    return ::mount(nullptr, QFile::encodeName(m_mount).constData(), nullptr, flags, nullptr) == 0;
}

bool LoopMount::fill()
{
    if (!m_mounted)
        return false;
    const int fd = ::open(QFile::encodeName(fillerOf(m_mount)).constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    m_filled = true;
    // Large pieces first, then ever smaller ones, until not a byte more goes in.
    std::vector<char> zeros(1 << 20, 0);
    for (size_t piece = zeros.size(); piece > 0; piece /= 2) {
        while (::write(fd, zeros.data(), piece) == ssize_t(piece)) {
        }
        ::fsync(fd);
    }
    const bool full = ::fsync(fd) == 0 || errno == ENOSPC;
    ::close(fd);
    return full;
}

void LoopMount::makeRoom()
{
    // Only the filler fill() made in a mount of this test's own: with nothing mounted the mount
    // point may be empty, and its "filler" someone else's.
    if (!m_mounted || !m_filled)
        return;
    QFile::remove(fillerOf(m_mount));
    m_filled = false;
    ::sync();
}
