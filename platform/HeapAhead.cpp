#include "platform/HeapAhead.h"
#include "platform/RunAhead.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#if defined(__linux__)
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace Platform {

namespace {

#if defined(__linux__)
constexpr uintptr_t PageSize = 4096;
constexpr uintptr_t HugePage = uintptr_t(2) << 20;
/// The small pages left free below the first huge page: the window's thread takes its next blocks
/// there while a helper makes the huge page present (tens of kilobytes in that time).
constexpr uintptr_t LeadIn = uintptr_t(256) << 10;

/// False where the system never backs memory with huge pages.
bool hugePagesOffered()
{
    FILE* f = std::fopen("/sys/kernel/mm/transparent_hugepage/enabled", "r");
    if (!f)
        return false;
    char text[128] = {};
    const size_t n = std::fread(text, 1, sizeof text - 1, f);
    std::fclose(f);
    return n > 0 && !std::strstr(text, "[never]");
}

void touchPages(char* from, char* to)
{
    // Page by page rather than one call that makes a range present: that call holds the address
    // space's lock throughout, and the window's thread then waits for it to map anything.
    for (char* p = from; p < to; p += PageSize)
        std::atomic_ref<char>(*p).fetch_or(0, std::memory_order_relaxed);
}
#endif

} // namespace

void limitThreadHeaps(int arenas)
{
#if defined(__GLIBC__) && defined(M_ARENA_MAX)
    mallopt(M_ARENA_MAX, arenas);
#else
    (void)arenas;
#endif
}

HeapAhead::HeapAhead(size_t bytes, size_t present)
{
#if defined(__linux__)
    if (!hugePagesOffered())
        return;
    // malloc maps a block of its own for a large request, and once such a block is freed it takes
    // blocks up to that size from the heap and keeps twice that free at the heap's top: a block of
    // `bytes` then comes from the break.
    // (Through a volatile pointer: a block allocated and freed unused may be left out altogether.)
    void* volatile large = malloc(bytes + (size_t(64) << 10));
    free(large);
    char* const before = static_cast<char*>(sbrk(0));
    char* const block = static_cast<char*>(malloc(bytes));
    char* const end = static_cast<char*>(sbrk(0));
    if (!block || end <= before || block + bytes > end) {
        free(block);
        return; // not from the break: another allocator, or other settings
    }
    // Whole huge pages inside the block (malloc wrote the header of the free space after it at its
    // end), the first far enough into it for the block to end the lead-in below it.
    const uintptr_t first = (reinterpret_cast<uintptr_t>(block) + 64 + LeadIn + HugePage - 1) & ~(HugePage - 1);
    const uintptr_t last = reinterpret_cast<uintptr_t>(block + bytes) & ~(HugePage - 1);
    if (first >= last) {
        free(block);
        return;
    }
#ifdef MADV_HUGEPAGE
    // Whole huge pages: one fault each instead of 512. On some virtual machines every fresh page
    // costs tens of microseconds at its first touch, whichever thread touches it. Asked before
    // anything is written there: a huge page is only given to a range with no small page yet.
    if (madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE) != 0) {
        free(block);
        return;
    }
#endif
    // The block shrinks to end the lead-in below the first huge page, and stays, untouched (it
    // costs no memory): what it gives back joins the free space at the heap's top, from which malloc
    // cuts its next blocks, in the lead-in's small pages and then in the huge pages. Shrunk in
    // place: with its header (8 bytes) and the size rounded up to 16, the free space's own header
    // lies in the 16 bytes below the lead-in. The window's thread writes in the lead-in while the
    // helper gives the first huge page its one costly fault (a huge page is zeroed and, on some
    // virtual machines, mapped at a cost of milliseconds), instead of taking that fault itself
    // with its very next block.
    if (realloc(block, first - LeadIn - reinterpret_cast<uintptr_t>(block) - 8) != block)
        return;
    const uintptr_t presentEnd = std::min(last, first + ((present + HugePage - 1) & ~(HugePage - 1)));
    m_present = runAheadFor([from = reinterpret_cast<char*>(first), to = reinterpret_cast<char*>(presentEnd)] {
        touchPages(from, to);
    });
#else
    (void)bytes;
    (void)present;
#endif
}

HeapAhead::~HeapAhead()
{
    finish();
}

void HeapAhead::finish()
{
    if (m_present.valid())
        m_present.get();
}

} // namespace Platform
