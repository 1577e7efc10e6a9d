/*
 * Times an operation from construction to destruction. The constructor writes a trace line and
 * then starts the clock; the destructor warns if an optional threshold was exceeded and writes a
 * closing trace line.
 */
#include <qv_log/performance.hpp>

#include <charconv>

#include <qv_log/facade.hpp>

namespace qv_log {
namespace {

constexpr std::string_view kModule = "qv_log::performance";

// A duration in whole milliseconds, fractions dropped. Written as seconds and three millisecond
// digits so that even the largest threshold never overflows.
struct WholeMillis {
    Duration duration;
};

// Seconds with exactly three digits after the point: 0.004.
struct Seconds3 {
    Duration duration;
};

}  // namespace

template <>
struct Loggable<WholeMillis> {
    static bool format(Formatter& out, const WholeMillis& v) {
        // Duration keeps nanos below one second, so this is 0 to 999.
        std::uint32_t millis = v.duration.nanos / 1'000'000;
        if (v.duration.secs == 0) return out.write_decimal(millis);
        // The digits are padded with zeros because they follow the seconds directly: 2 s and
        // 5,700,000 ns give "2" and "005", read as 2005.
        char digits[3] = {static_cast<char>('0' + millis / 100), static_cast<char>('0' + millis / 10 % 10),
                          static_cast<char>('0' + millis % 10)};
        return out.write_decimal(v.duration.secs) && out.write(std::string_view(digits, 3));
    }
};

template <>
struct Loggable<Seconds3> {
    static bool format(Formatter& out, const Seconds3& v) {
        // Rounds to the nearest millisecond, unlike WholeMillis: 4,600,000 ns prints as 0.005 here
        // and as 4 there.
        double seconds = static_cast<double>(v.duration.secs) + static_cast<double>(v.duration.nanos) / 1e9;
        // Ample room: the largest 64-bit count of seconds has 20 digits, plus the point and three
        // decimals.
        char buffer[64];
        auto result = std::to_chars(buffer, buffer + sizeof buffer, seconds, std::chars_format::fixed, 3);
        return out.write(std::string_view(buffer, static_cast<std::size_t>(result.ptr - buffer)));
    }
};

Performance::Performance(std::string_view target, std::string operation, std::optional<Duration> threshold)
    : operation_(std::move(operation)), threshold_(threshold), target_(target) {
    if (level_passes(Level::Trace))
        detail::log_record(target_, Level::Trace, format_args(">", operation_), kModule, __LINE__);
    // Read after the start line so writing it is not counted.
    start_ = qv_now::monotonic_now();
}

// A negative difference is clamped to zero before the casts to unsigned types, where it would turn
// into a huge duration.
Duration Performance::elapsed() const {
    auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(qv_now::monotonic_now() - start_).count();
    if (ns < 0) ns = 0;
    return Duration{static_cast<std::uint64_t>(ns / 1'000'000'000), static_cast<std::uint32_t>(ns % 1'000'000'000)};
}

// The warning and the trace line are independent, so both can appear.
Performance::~Performance() {
    if (threshold_) {
        Duration took = elapsed();
        // Compares full nanoseconds, while the message drops fractions: a limit of 100 ms and a
        // run of 100.5 ms can print "more than 100 ms (100 ms)".
        if (took > *threshold_ && level_passes(Level::Warn)) {
            WholeMillis limit{*threshold_};
            WholeMillis now{elapsed()};
            detail::log_record(target_, Level::Warn,
                               format_args("operation ", operation_, " took more than ", LogDisplay(limit), " ms (",
                                           LogDisplay(now), " ms)"),
                               kModule, __LINE__);
        }
    }
    if (level_passes(Level::Trace)) {
        // The clock is read again, so this figure includes the time spent writing a warning above.
        Seconds3 took{elapsed()};
        detail::log_record(target_, Level::Trace, format_args("<", operation_, " (", LogDisplay(took), "s)"), kModule,
                           __LINE__);
    }
}

}  // namespace qv_log
