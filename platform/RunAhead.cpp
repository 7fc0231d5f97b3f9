#include "platform/RunAhead.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>

namespace Platform {

namespace {

struct Helpers {
    std::mutex mutex;
    std::condition_variable given;
    std::deque<std::function<void()>> tasks;
    bool started = false;
};

/// Never destroyed: its threads wait on it until the program ends.
Helpers& helpers()
{
    static Helpers* h = new Helpers;
    return *h;
}

void work()
{
    Helpers& h = helpers();
    for (;;) {
        std::function<void()> task;
        {
            std::unique_lock lock(h.mutex);
            h.given.wait(lock, [&] { return !h.tasks.empty(); });
            task = std::move(h.tasks.front());
            h.tasks.pop_front();
        }
        task();
    }
}

/// The first helper makes the second before it takes a task, so that a first task that waits
/// holds up no other.
void startSecond()
{
    try {
        std::thread(work).detach();
    } catch (const std::system_error&) {
        // One helper then does it all.
    }
    work();
}

} // namespace

void runAhead(std::function<void()> task)
{
    Helpers& h = helpers();
    bool start = false;
    {
        std::lock_guard lock(h.mutex);
        start = !h.started;
        h.started = true;
        h.tasks.push_back(std::move(task));
    }
    if (!start) {
        h.given.notify_one();
        return;
    }
    try {
        std::thread(startSecond).detach();
    } catch (const std::system_error&) {
        // No thread: every task runs where it is given.
        std::deque<std::function<void()>> left;
        {
            std::lock_guard lock(h.mutex);
            left.swap(h.tasks);
            h.started = false;
        }
        for (auto& t : left)
            t();
    }
}

} // namespace Platform
