/*
 * Tests clock reads through a replaceable clock function. The fixture installs one that returns
 * g_fixed, so a test sets that variable first and reads afterwards; the last test needs the system
 * clock back in place.
 */
#include <qv_now/clock.hpp>

#include <gtest/gtest.h>

namespace {

using namespace std::chrono;
using qv_now::WallTime;

WallTime g_fixed;
WallTime fixed_clock() { return g_fixed; }

struct FixedClock : ::testing::Test {
    void SetUp() override { qv_now::replace_wall_clock(&fixed_clock); }
    // Null removes the replacement; otherwise later tests would still read g_fixed.
    void TearDown() override { qv_now::replace_wall_clock(nullptr); }
};

TEST_F(FixedClock, SecondCountsDropFractionsAndStopAtTheEpoch) {
    struct Case {
        nanoseconds since_epoch;
        std::int64_t seconds;
    };
    const Case cases[] = {
        {-duration_cast<nanoseconds>(hours(24 * 365)), 0},  // 1969
        {-nanoseconds(1), 0},
        {nanoseconds(0), 0},
        {milliseconds(500), 0},
        {milliseconds(1500), 1},
        {seconds(1'700'000'000) + nanoseconds(999'999'999), 1'700'000'000},
    };
    for (const auto& c : cases) {
        // The clock's tick may be coarser than a nanosecond, so the conversion has to be explicit.
        g_fixed = WallTime(duration_cast<WallTime::duration>(c.since_epoch));
        EXPECT_EQ(qv_now::now_in_seconds_signed(), c.seconds) << c.since_epoch.count();
        EXPECT_EQ(qv_now::now_in_seconds(), static_cast<std::uint64_t>(c.seconds));
        EXPECT_EQ(qv_now::now(), g_fixed);
    }
}

TEST(Clock, SystemClockIsUsedWithoutReplacement) {
    auto before = system_clock::now();
    auto read = qv_now::now();
    EXPECT_LE(before, read);
    EXPECT_GT(qv_now::now_in_seconds(), 1'600'000'000u);
}

}  // namespace
