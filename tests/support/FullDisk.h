#pragma once
// Writes that fail as they do on a full disk: while a FullDisk lives, no file of this process may
// grow past a given size (further writes fail with EFBIG instead of ending the process). The file
// system itself is untouched, so files already there can still be read, renamed and removed.
#include <sys/resource.h>

class FullDisk {
public:
    /// Files may hold at most `bytes` bytes.
    explicit FullDisk(rlim_t bytes = 16);
    ~FullDisk();
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = nullptr;
};
