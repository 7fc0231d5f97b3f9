#include "TestEnv.h"
#include "platform/RunAhead.h"

#include <chrono>
#include <future>
#include <mutex>
#include <set>
#include <thread>
#include <unistd.h>
#include <vector>

// Work given from several threads all runs, each result reaching the one who gave it, and always on
// the same two helpers: no thread is started per task (the system's thread numbers are not given
// again soon, where a thread's own identity may be).
TEST(RunAheadTest, EveryTaskRunsOnTheTwoHelpersMadeOnce)
{
    std::mutex mutex;
    std::set<pid_t> ranOn;
    std::vector<std::future<int>> results;
    std::vector<std::thread> givers;
    std::mutex resultsMutex;
    for (int g = 0; g < 4; ++g)
        givers.emplace_back([&, g] {
            for (int i = 0; i < 50; ++i) {
                auto f = Platform::runAheadFor([&, n = g * 1000 + i] {
                    std::lock_guard lock(mutex);
                    ranOn.insert(gettid());
                    return n;
                });
                std::lock_guard lock(resultsMutex);
                results.push_back(std::move(f));
            }
        });
    for (std::thread& t : givers)
        t.join();
    std::multiset<int> got;
    for (auto& f : results)
        got.insert(f.get());
    std::multiset<int> expected;
    for (int g = 0; g < 4; ++g)
        for (int i = 0; i < 50; ++i)
            expected.insert(g * 1000 + i);
    EXPECT_EQ(got, expected);
    EXPECT_LE(ranOn.size(), 2u);
    EXPECT_FALSE(ranOn.contains(gettid()));
}

// Two tasks run at once: one that waits a while (here until the test lets it go) does not hold up
// the tasks given after it, which run in the order given.
TEST(RunAheadTest, AWaitingTaskHoldsUpNoTaskGivenAfterIt)
{
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::mutex mutex;
    std::vector<int> begun;
    auto waiting = Platform::runAheadFor([&] {
        {
            std::lock_guard lock(mutex);
            begun.push_back(0);
        }
        released.wait();
    });
    std::vector<std::future<void>> later;
    for (int i = 1; i <= 5; ++i)
        later.push_back(Platform::runAheadFor([&, i] {
            std::lock_guard lock(mutex);
            begun.push_back(i);
        }));
    for (auto& f : later)
        ASSERT_EQ(f.wait_for(std::chrono::seconds(20)), std::future_status::ready) << "held up by the waiting task";
    release.set_value();
    waiting.get();
    std::erase(begun, 0);
    EXPECT_EQ(begun, (std::vector<int>{1, 2, 3, 4, 5}));
}
