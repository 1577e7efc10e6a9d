/*
 * Tests writing times as RFC 3339 text, parsing them back, and reading them from JSON strings.
 * Times are built from milliseconds since the epoch, so each expected text can be checked by hand.
 */
#include <qv_now/date_time.hpp>

#include <string>

#include <gtest/gtest.h>

namespace {

using namespace std::chrono;
using qv_now::WallTime;

std::string text_of(WallTime t) {
    auto a = qv_now::rfc3339_utc_millis(t);
    return std::string(a.begin(), a.end());
}

WallTime at(std::int64_t ms) { return WallTime(duration_cast<WallTime::duration>(milliseconds(ms))); }

TEST(Rfc3339, UtcMillisecondsCutNotRounded) {
    // 2025-03-04T05:06:07.089 UTC, plus 0.9999 ms that must be cut away.
    auto t = at(1741064767089) + duration_cast<WallTime::duration>(microseconds(999));
    EXPECT_EQ(text_of(t), "2025-03-04T05:06:07.089+00:00");
    EXPECT_EQ(text_of(at(0)), "1970-01-01T00:00:00.000+00:00");
    // The millisecond before the epoch belongs to the previous second and day; division towards
    // zero would get this wrong.
    EXPECT_EQ(text_of(at(-1)), "1969-12-31T23:59:59.999+00:00");
    EXPECT_EQ(text_of(at(951782400000)), "2000-02-29T00:00:00.000+00:00");
}

TEST(Rfc3339, ParsesWhatItWritesAndOffsets) {
    auto t = at(1741064767089);
    auto back = qv_now::parse_rfc3339(text_of(t));
    ASSERT_TRUE(back) << back.error().message;
    EXPECT_EQ(*back, t);
    // 07:06:07 at two hours ahead of UTC is 05:06:07 UTC, the same instant as t.
    auto shifted = qv_now::parse_rfc3339("2025-03-04T07:06:07.089+02:00");
    ASSERT_TRUE(shifted);
    EXPECT_EQ(*shifted, t);
    EXPECT_TRUE(qv_now::parse_rfc3339("2025-03-04T05:06:07Z"));
}

TEST(DateTimeVisitor, RefusesOtherKindsAndBadTexts) {
    for (const char* json : {"5", "null", "[]", "{}"}) {
        auto r = qv_base::json::read<WallTime>(json, qv_now::DateTimeVisitor::read);
        ASSERT_FALSE(r) << json;
        EXPECT_NE(r.error().message.find("expected date and time in ISO 8601"), std::string::npos) << json;
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test.
        EXPECT_EQ(r.error().message.rfind("invalid type: ", 0), 0u) << r.error().message;
    }
    // The last two are real dates refused for their year: 4024 is a leap year, and the same text
    // with 2024 passes below.
    for (const char* bad : {"\"2025-02-29T00:00:00Z\"", "\"2025-03-04 05:06:07Z\"", "\"2025-03-04T05:06:07\"",
                            "\"2025-03-04T24:00:00Z\"", "\"2025-03-04T05:06:07.Z\"", "\"2025-03-04T05:06:07Zx\"",
                            "\"4024-02-29T23:59:59.5-01:30\"", "\"1000-01-01T00:00:00Z\""}) {
        auto r = qv_base::json::read<WallTime>(bad, qv_now::DateTimeVisitor::read);
        ASSERT_FALSE(r) << bad;
        EXPECT_EQ(r.error().message.rfind("invalid value: string ", 0), 0u) << r.error().message;
    }
    EXPECT_TRUE(qv_base::json::read<WallTime>("\"2024-02-29T23:59:59.5-01:30\"", qv_now::DateTimeVisitor::read));
    // Length 24 covers 22 characters of JSON, a NUL and an x; without it the view would end at the
    // NUL and the trailing bytes would go untested.
    EXPECT_FALSE(qv_base::json::read<WallTime>(std::string_view("\"2024-02-29T23:59:59Z\"\0x", 24),
                                               qv_now::DateTimeVisitor::read));
}

}  // namespace
