/*
 * Checks what a Performance timer logs, with a fake clock so that elapsed times are exact. Each
 * test installs a level filter, and most then call run(), which builds a timer, advances g_mono
 * and lets the timer go out of scope. The captured records are then compared as text or expected
 * to be absent. All tests share g_mono, so SetUp resets it.
 */
#include <qv_log/performance.hpp>

#include <limits>

#include "capture.hpp"

namespace {

using namespace std::chrono;
using qv_log::Duration;
using qv_log::Level;
using qv_log::LevelFilter;
using qv_log::Performance;

nanoseconds g_mono{0};
// The explicit cast is needed where steady_clock ticks more coarsely than nanoseconds, as that
// conversion is not implicit.
qv_now::MonotonicTime fake_monotonic() { return qv_now::MonotonicTime(duration_cast<steady_clock::duration>(g_mono)); }

class Timer : public qv_log_test::WithCapture {
protected:
    void SetUp() override {
        g_mono = seconds(100);
        qv_now::replace_monotonic_clock(&fake_monotonic);
    }
    void TearDown() override {
        qv_now::replace_monotonic_clock(nullptr);
        WithCapture::TearDown();
    }
    std::vector<std::string> messages() {
        std::vector<std::string> out;
        for (const auto& r : records()) {
            EXPECT_EQ(r.module_path, "qv_log::performance");
            EXPECT_EQ(r.target, "XQ:qv-localization/src/lib:220");
            out.push_back(std::string(qv_log::level_name(r.level)) + " " + r.message);
        }
        return out;
    }
    void run(std::string op, std::optional<Duration> threshold, nanoseconds took) {
        // The timer is destroyed on return, after g_mono has moved, so the end of the operation is
        // seen exactly took later than its start.
        Performance timer("XQ:qv-localization/src/lib:220", std::move(op), threshold);
        g_mono += took;
    }
};

using Lines = std::vector<std::string>;

TEST_F(Timer, TraceWithoutThresholdWritesStartAndEndLines) {
    install(LevelFilter::Trace);
    run("detecting locale for localization", std::nullopt, milliseconds(4));
    EXPECT_EQ(messages(), (Lines{"TRACE >detecting locale for localization",
                                 "TRACE <detecting locale for localization (0.004s)"}));
}

TEST_F(Timer, WithoutThresholdNeverWarnsAndIsSilentBelowTrace) {
    install(LevelFilter::Debug);
    run("x", std::nullopt, hours(1000));
    EXPECT_TRUE(records().empty());
}

TEST_F(Timer, ThresholdIsExclusiveAndMillisecondFractionsAreDropped) {
    install(LevelFilter::Warn);
    run("exact", Duration{1, 0}, seconds(1));
    EXPECT_TRUE(records().empty());
    // 1.0004 s is over the limit, yet both figures read 1000 ms because 1000.4 loses its fraction.
    run("over", Duration{1, 0}, microseconds(1'000'400));
    EXPECT_EQ(messages(), (Lines{"WARN operation over took more than 1000 ms (1000 ms)"}));
}

TEST_F(Timer, WarningComesBeforeTheEndLine) {
    install(LevelFilter::Trace);
    run("op name ünïcode", Duration{0, 2'500'000}, milliseconds(3));
    EXPECT_EQ(messages(), (Lines{"TRACE >op name ünïcode", "WARN operation op name ünïcode took more than 2 ms (3 ms)",
                                 "TRACE <op name ünïcode (0.003s)"}));
}

TEST_F(Timer, LargestThresholdNeverWarnsOrOverflows) {
    install(LevelFilter::Trace);
    const Duration largest{std::numeric_limits<std::uint64_t>::max(), 999'999'999};
    // Starting from zero lets run() add the largest 64-bit count without signed overflow.
    g_mono = nanoseconds(0);
    run("long", largest, nanoseconds(std::numeric_limits<std::int64_t>::max()));
    Lines got = messages();
    ASSERT_EQ(got.size(), 2u);
    // 9223372036.854775807 s is rounded to three decimals here, while the millisecond figures in
    // warnings are cut.
    EXPECT_EQ(got[1], "TRACE <long (9223372036.855s)");
}

TEST_F(Timer, HugeMillisecondCountsAreWrittenExactly) {
    install(LevelFilter::Warn);
    g_mono = nanoseconds(0);
    // The limit is 9,000,000,000 * 1000 + 7 ms, thirteen digits that a 32-bit count could not
    // hold.
    run("huge", Duration{9'000'000'000, 7'000'000}, nanoseconds(std::numeric_limits<std::int64_t>::max()));
    EXPECT_EQ(messages(), (Lines{"WARN operation huge took more than 9000000000007 ms (9223372036854 ms)"}));
}

TEST_F(Timer, ElapsedLogsNothingAndCountsFromTheStart) {
    install(LevelFilter::Warn);
    Performance timer("XQ:qv-localization/src/lib:220", "x", std::nullopt);
    g_mono += milliseconds(1500);
    EXPECT_EQ(timer.elapsed(), (Duration{1, 500'000'000}));
    // A second reading gives the same value, so asking does not restart the measurement.
    EXPECT_EQ(timer.elapsed(), (Duration{1, 500'000'000}));
    EXPECT_TRUE(records().empty());
}

}  // namespace
