/*
 * Gives each thread a small number on first request, and a name that is empty until that thread
 * sets it.
 */
#include <qv_log/thread.hpp>

#include <atomic>

namespace qv_log {
namespace {
std::atomic<std::uint64_t> g_next_thread_number{1};
// Zero means not yet numbered, so the shared counter starts at 1.
thread_local std::uint64_t t_number = 0;
thread_local std::string t_name;
}  // namespace

ThreadId current_thread_id() noexcept {
    if (t_number == 0) t_number = g_next_thread_number.fetch_add(1, std::memory_order_relaxed);
    return ThreadId{t_number};
}

// The view points into the calling thread's own string: renaming the thread or ending it
// invalidates the view.
std::string_view current_thread_name() noexcept { return t_name; }

void set_current_thread_name(std::string name) { t_name = std::move(name); }

}  // namespace qv_log
