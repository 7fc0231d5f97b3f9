#pragma once
// A small ext4 file system of a test's own, loop-mounted on a temporary folder (root only): for what
// only another kind of file system shows (one made without birth times, one that is full, one made
// read-only). Unmounted and removed when the object goes.
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

class LoopMount {
public:
    /// Makes the file system with `mkfsOptions` added to mkfs.ext4's (e.g. {"-I", "128"}: inodes
    /// too small for birth times) and mounts it.
    explicit LoopMount(const QStringList& mkfsOptions = {}, int megabytes = 32);
    ~LoopMount();
    LoopMount(const LoopMount&) = delete;
    LoopMount& operator=(const LoopMount&) = delete;

    /// The mounted folder, ending in "/"; "" when it could not be mounted.
    QString path() const { return m_mounted ? m_mount + u'/' : QString(); }
    /// Why it could not be mounted (for GTEST_SKIP).
    QString why() const { return m_why; }
    /// Mounts it again read-only (or writable); false when the system refuses.
    bool remount(bool readOnly);
    /// Fills it to the last block (the blocks kept for root too): writes that need room fail with
    /// ENOSPC. The filler is removed by makeRoom().
    bool fill();
    void makeRoom();

private:
    QTemporaryDir m_dir;
    QString m_mount;
    QString m_why;
    bool m_mounted = false;
    bool m_filled = false; ///< fill() made the filler in this mount
};
