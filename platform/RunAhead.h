#pragma once
// Work done ahead, on helper threads, while the window's thread goes on.
#include <functional>
#include <future>
#include <memory>
#include <type_traits>

namespace Platform {

/// Runs `task` on one of two helper threads made once for the whole run (the first at the first
/// call, the second by the first) and kept: on some machines each thread started costs the thread
/// that starts it a few hundred microseconds, and the start-up readies several things ahead.
/// Tasks start in the order given, two at a time, so that one that waits a while holds up no
/// other. Where no thread can be made the task runs here, before this returns: a task must not wait
/// for what its giver does next.
void runAhead(std::function<void()> task);

/// runAhead() for a task whose result, or end, the caller waits for.
template <typename Task>
std::future<std::invoke_result_t<Task>> runAheadFor(Task task)
{
    auto packaged = std::make_shared<std::packaged_task<std::invoke_result_t<Task>()>>(std::move(task));
    auto result = packaged->get_future();
    runAhead([packaged] { (*packaged)(); });
    return result;
}

} // namespace Platform
