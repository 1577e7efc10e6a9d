/*
 * Reads the wall and monotonic clocks, each through an atomic function pointer that a test may
 * replace; null selects the system clock.
 */
#include <qv_now/clock.hpp>

#include <atomic>

namespace qv_now {
namespace {
std::atomic<WallClockFn> g_wall_clock{nullptr};
std::atomic<MonotonicClockFn> g_monotonic_clock{nullptr};
}  // namespace

WallTime now() {
    // The pointer is loaded once, so the null test and the call use the same function even if
    // another thread swaps it.
    if (auto clock = g_wall_clock.load(std::memory_order_acquire)) return clock();
    return std::chrono::system_clock::now();
}

std::int64_t seconds_since_epoch(WallTime time) {
    auto since = time.time_since_epoch();
    // Without this, a time five seconds before the epoch would give -5, which now_in_seconds()
    // would turn into a huge unsigned number.
    if (since.count() < 0) return 0;
    return std::chrono::duration_cast<std::chrono::seconds>(since).count();
}

std::int64_t now_in_seconds_signed() { return seconds_since_epoch(now()); }

std::uint64_t now_in_seconds() { return static_cast<std::uint64_t>(now_in_seconds_signed()); }

MonotonicTime monotonic_now() {
    if (auto clock = g_monotonic_clock.load(std::memory_order_acquire)) return clock();
    return std::chrono::steady_clock::now();
}

WallClockFn replace_wall_clock(WallClockFn clock) { return g_wall_clock.exchange(clock); }

MonotonicClockFn replace_monotonic_clock(MonotonicClockFn clock) { return g_monotonic_clock.exchange(clock); }

}  // namespace qv_now
