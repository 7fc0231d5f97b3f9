#include "TestEnv.h"
#include "platform/HeapAhead.h"

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <latch>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

/// A heap block that knows what it should hold.
struct Block {
    explicit Block(uint32_t seed) : seed(seed) { fill(0); }
    void fill(uint32_t round)
    {
        for (size_t i = 0; i < words.size(); ++i)
            words[i] = seed * 2654435761u + uint32_t(i) + round;
        this->round = round;
    }
    bool holds() const
    {
        for (size_t i = 0; i < words.size(); ++i)
            if (words[i] != seed * 2654435761u + uint32_t(i) + round)
                return false;
        return true;
    }
    uint32_t seed;
    uint32_t round = 0;
    std::vector<uint32_t> words = std::vector<uint32_t>(200);
};

} // namespace

// The pages are touched while the program goes on: neither what the heap held before nor what
// another thread writes into the new pages meanwhile may change.
TEST(HeapAheadTest, KeepsWhatTheHeapHeldAndWhatIsWrittenWhileItsPagesAreTouched)
{
    std::vector<std::unique_ptr<Block>> before;
    for (uint32_t i = 0; i < 500; ++i)
        before.push_back(std::make_unique<Block>(i));

    std::vector<std::unique_ptr<Block>> during;
    {
        Platform::HeapAhead ahead(size_t(4) << 20, size_t(4) << 20);
        // Taken by this thread right away: from the pages being touched.
        for (uint32_t i = 0; i < 3000; ++i)
            during.push_back(std::make_unique<Block>(100000 + i));
        std::atomic<bool> stop{false};
        std::thread writer([&] {
            for (uint32_t round = 1; !stop.load(); ++round)
                for (auto& b : during)
                    b->fill(round);
        });
        ahead.finish();
        stop = true;
        writer.join();
    }
    for (const auto& b : before)
        ASSERT_TRUE(b->holds()) << b->seed;
    for (const auto& b : during)
        ASSERT_TRUE(b->holds()) << b->seed;
}

namespace {

/// A field ("THPeligible", "AnonHugePages") of the mapping that holds `address` in /proc/self/smaps;
/// -1 when none.
long mappingField(const void* address, const std::string& field)
{
    std::ifstream smaps("/proc/self/smaps");
    const auto at = reinterpret_cast<uintptr_t>(address);
    bool inside = false;
    for (std::string line; std::getline(smaps, line);) {
        uintptr_t from = 0, to = 0;
        if (std::sscanf(line.c_str(), "%lx-%lx ", &from, &to) == 2 && line.find('-') < line.find(' '))
            inside = from <= at && at < to;
        else if (inside && line.rfind(field + ":", 0) == 0)
            return std::atol(line.c_str() + field.size() + 1);
    }
    return -1;
}

/// How often the system could not give a huge page where one was asked for, or split one into small
/// pages (it does so when memory runs short): counted for all programs.
long hugePageFallbacks()
{
    std::ifstream vmstat("/proc/vmstat");
    long count = 0;
    for (std::string name; vmstat >> name;) {
        long value = 0;
        vmstat >> value;
        if (name == "thp_fault_fallback" || name == "thp_split_pmd")
            count += value;
    }
    return count;
}

/// Whether the block lies in the main heap, below the program's break (another allocator's, or
/// another thread's heap, lies elsewhere).
bool inMainHeap(const void* block)
{
    const auto* const top = static_cast<const char*>(sbrk(0));
    const auto* const at = static_cast<const char*>(block);
    return at < top && at >= top - (ptrdiff_t(256) << 20);
}

bool mallocIsTheSystems()
{
    void* volatile probe = malloc(16); // through a volatile pointer: not left out
    const bool inHeap = inMainHeap(probe);
    free(probe);
    return inHeap;
}

std::string hugePageSetting()
{
    std::ifstream f("/sys/kernel/mm/transparent_hugepage/enabled");
    std::string text;
    std::getline(f, text);
    return text;
}

} // namespace

// The blocks handed out right after begin in a lead-in of small pages just below the first huge
// page (the caller writes there while a helper takes the huge page's costly fault) and go on in
// the huge pages, with no small page in them.
TEST(HeapAheadTest, BlocksTakenNextBeginBelowTheHugePagesAndGoOnInThem)
{
    const std::string setting = hugePageSetting();
    if (setting.empty() || setting.find("[never]") != std::string::npos)
        GTEST_SKIP() << "the system offers no huge pages";
    if (!mallocIsTheSystems())
        GTEST_SKIP() << "malloc is not the system's (another allocator)";

    // In a process of its own: the heap as at a program's start, not as the tests before left it.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const long fallbacks = hugePageFallbacks();
            Platform::HeapAhead ahead(size_t(8) << 20, size_t(2) << 20);
            const size_t size = size_t(2) << 20;
            auto* const block = static_cast<char*>(malloc(size));
            ahead.finish();
            const uintptr_t hugePage = uintptr_t(2) << 20;
            const auto at = reinterpret_cast<uintptr_t>(block);
            char* const firstHuge = reinterpret_cast<char*>((at + hugePage - 1) & ~(hugePage - 1));
            // Below the first huge page: a lead-in of small pages, no more than a quarter of a megabyte.
            bool right = firstHuge > block && firstHuge - block <= (ptrdiff_t(256) << 10);
            right = right && mappingField(firstHuge, "THPeligible") == 1
                    && mappingField(block + size - 1, "THPeligible") == 1;
            // What is present from there on is huge pages only (no small page was written there
            // before), unless the system had none to give or split one meanwhile.
            if (hugePageFallbacks() == fallbacks)
                right = right && mappingField(firstHuge, "AnonHugePages") >= 2048
                        && mappingField(firstHuge, "Rss") == mappingField(firstHuge, "AnonHugePages");
            std::_Exit(right ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

// Threads started after the limit take their blocks from at most that many heaps (the main heap
// and the others, whose memory lies in regions of 64 MB of their own).
TEST(HeapAheadTest, ThreadsShareTheLimitedHeaps)
{
    if (!mallocIsTheSystems())
        GTEST_SKIP() << "malloc is not the system's (another allocator)";
    // In a process of its own: the tests before have started threads with heaps of their own.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            Platform::limitThreadHeaps(2);
            std::vector<char*> blocks(6);
            std::vector<std::thread> threads;
            std::latch allTook(ptrdiff_t(blocks.size())); // all alive at once: none hands its heap on
            for (size_t i = 0; i < blocks.size(); ++i)
                threads.emplace_back([&blocks, &allTook, i] {
                    blocks[i] = static_cast<char*>(malloc(1000));
                    allTook.arrive_and_wait();
                });
            for (std::thread& t : threads)
                t.join();
            std::set<uintptr_t> heaps;
            for (char* b : blocks)
                heaps.insert(inMainHeap(b) ? 0 : reinterpret_cast<uintptr_t>(b) & ~((uintptr_t(64) << 20) - 1));
            std::_Exit(heaps.size() <= 2 ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}
