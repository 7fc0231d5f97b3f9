#pragma once
// The heap the start-up is about to use, in huge pages, made present ahead on a helper thread.
#include <cstddef>
#include <future>

namespace Platform {

/// Has the threads started from now on share at most `arenas` heaps (the main one included)
/// instead of one each: a fresh heap's first pages cost as any fresh page does, and the start-up
/// runs work on helper threads besides Qt's own. Nothing where malloc is not the system's.
void limitThreadHeaps(int arenas);

/// Grows the main heap by `bytes` now, asks the system to back its whole huge pages with huge
/// pages, and has a helper thread make the first `present` bytes of those present while the caller
/// goes on. On some virtual machines a fresh page costs tens of microseconds at its first touch,
/// whichever thread touches it; the start-up takes a megabyte or two of heap on its way to the
/// first window, and the heap's later blocks come from huge pages too, one fault each. The free
/// space below the first huge page is taken and kept untouched but for a lead-in of a quarter of a
/// megabyte just below it: the blocks malloc hands out next come from the lead-in's small pages
/// while the helper takes the first huge page's fault (milliseconds on such machines, which the
/// caller would otherwise wait for at its very next block), and then from the huge pages. The
/// pages keep their contents: the helper touches each with
/// an atomic no-op, so that whatever another thread writes meanwhile stays. malloc afterwards takes
/// blocks up to `bytes` from the heap and keeps up to twice that free in it, as it does after any
/// block of that size was freed. Where the system offers no huge pages, the block does not come
/// from the program's break (another allocator, other settings), or no whole huge page fits,
/// nothing is done.
class HeapAhead {
public:
    explicit HeapAhead(size_t bytes, size_t present);
    ~HeapAhead();
    HeapAhead(const HeapAhead&) = delete;
    HeapAhead& operator=(const HeapAhead&) = delete;

    /// Waits until the pages are present; the destructor does it otherwise.
    void finish();

private:
    std::future<void> m_present;
};

} // namespace Platform
