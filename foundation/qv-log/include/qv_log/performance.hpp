#pragma once
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <qv_config/export.hpp>
#include <qv_log/loggable.hpp>
#include <qv_now/clock.hpp>

namespace qv_log {

// Whole seconds and the nanoseconds below one second; compared seconds first.
struct Duration {
    std::uint64_t secs = 0;
    std::uint32_t nanos = 0;
    friend constexpr auto operator<=>(const Duration&, const Duration&) = default;
};

// Times an operation for the length of a scope. At trace level it writes ">operation" when it
// starts and "<operation (0.004s)" when it ends; with a threshold it warns when the operation
// took strictly longer. Module "qv_log::performance"; every line has the timer's target.
class QV_API Performance {
public:
    Performance(std::string_view target, std::string operation, std::optional<Duration> threshold = std::nullopt);
    ~Performance();
    Performance(const Performance&) = delete;
    Performance& operator=(const Performance&) = delete;

    // Time since the start on the monotonic clock; logs nothing.
    Duration elapsed() const;

private:
    LoggableString operation_;
    qv_now::MonotonicTime start_;
    std::optional<Duration> threshold_;
    std::string_view target_;
};

}  // namespace qv_log
