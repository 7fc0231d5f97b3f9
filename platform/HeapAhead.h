#pragma once
// The heap the start-up is about to use, made present ahead on a thread of its own.
#include <cstddef>
#include <thread>

namespace Platform {

/// Grows the main heap by `bytes` now and has a thread make those pages present (in huge pages where
/// the system gives them) while the caller goes on. On some virtual machines a fresh page costs tens
/// of microseconds at its first touch; the start-up touches about a megabyte of heap on its way to the
/// first window. The pages keep their contents: the thread touches each with an atomic no-op, so
/// that whatever another thread writes meanwhile stays. malloc afterwards takes blocks up to that
/// size from the heap and keeps up to twice that free in it, as it does after any block of that size
/// was freed. Where the block does not come from the program's break (another allocator, other
/// settings), nothing is done.
class HeapAhead {
public:
    explicit HeapAhead(size_t bytes);
    ~HeapAhead();
    HeapAhead(const HeapAhead&) = delete;
    HeapAhead& operator=(const HeapAhead&) = delete;

    /// Waits for the thread; the destructor does it otherwise.
    void finish();

private:
    std::thread m_thread;
};

} // namespace Platform
