#include "platform/HeapAhead.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace Platform {

namespace {

#if defined(__linux__)
constexpr uintptr_t PageSize = 4096;
constexpr uintptr_t HugePage = uintptr_t(2) << 20;

void touchPages(char* from, char* to)
{
#ifdef MADV_HUGEPAGE
    // Whole huge pages inside the range: one fault each instead of 512.
    const uintptr_t first = (reinterpret_cast<uintptr_t>(from) + HugePage - 1) & ~(HugePage - 1);
    const uintptr_t last = reinterpret_cast<uintptr_t>(to) & ~(HugePage - 1);
    if (first < last)
        madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
#endif
    // Page by page rather than one call that makes a range present: that call holds the address
    // space's lock throughout, and the window's thread then waits for it to map anything.
    for (char* p = from; p < to; p += PageSize)
        std::atomic_ref<char>(*p).fetch_or(0, std::memory_order_relaxed);
}
#endif

} // namespace

HeapAhead::HeapAhead(size_t bytes)
{
#if defined(__linux__)
    // malloc maps a block of its own for a large request, and once such a block is freed it takes
    // blocks up to that size from the heap and keeps twice that free at the heap's top: a block of
    // `bytes` then comes from the break and, freed, stays at the top for the start-up to take.
    // (Through a volatile pointer: a block allocated and freed unused may be left out altogether.)
    void* volatile large = malloc(bytes + (size_t(64) << 10));
    free(large);
    char* const before = static_cast<char*>(sbrk(0));
    char* const block = static_cast<char*>(malloc(bytes));
    char* const end = static_cast<char*>(sbrk(0));
    free(block);
    if (!block || end <= before || block + bytes > end)
        return; // not from the break: another allocator, or other settings
    char* const from = reinterpret_cast<char*>(reinterpret_cast<uintptr_t>(block) & ~(PageSize - 1));
    m_thread = std::thread(touchPages, from, end);
#else
    (void)bytes;
#endif
}

HeapAhead::~HeapAhead()
{
    finish();
}

void HeapAhead::finish()
{
    if (m_thread.joinable())
        m_thread.join();
}

} // namespace Platform
