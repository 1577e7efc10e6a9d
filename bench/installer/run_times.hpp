// What the installer's benchmarks time their runs by: the seconds since a run started, and the
// median of the runs' seconds.
#pragma once

#include <algorithm>
#include <chrono>
#include <vector>

namespace qv_bench {

using Clock = std::chrono::steady_clock;

inline double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

inline double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const std::size_t mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

}  // namespace qv_bench
