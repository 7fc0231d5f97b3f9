#include "TestEnv.h"
#include "platform/HeapAhead.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>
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
        Platform::HeapAhead ahead(size_t(4) << 20);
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
