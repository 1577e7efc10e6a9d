#pragma once
#include <chrono>
#include <cstdint>

#include <qv_config/export.hpp>

namespace qv_now {

// A point in wall-clock time; it may lie before the Unix epoch.
using WallTime = std::chrono::system_clock::time_point;
// A reading of the monotonic clock, for measuring how long something took.
using MonotonicTime = std::chrono::steady_clock::time_point;

// The one place the wall clock is read.
QV_API WallTime now();
// Whole seconds from the Unix epoch to now, fractions dropped; 0 while the clock stands before it.
QV_API std::int64_t now_in_seconds_signed();
QV_API std::uint64_t now_in_seconds();
// The same rule applied to a given time.
QV_API std::int64_t seconds_since_epoch(WallTime time);

QV_API MonotonicTime monotonic_now();

// Replacement clocks, so tests can stand exactly on a boundary. A null pointer restores the
// system clock. Each returns the clock it replaced.
using WallClockFn = WallTime (*)();
using MonotonicClockFn = MonotonicTime (*)();
QV_API WallClockFn replace_wall_clock(WallClockFn clock);
QV_API MonotonicClockFn replace_monotonic_clock(MonotonicClockFn clock);

}  // namespace qv_now
