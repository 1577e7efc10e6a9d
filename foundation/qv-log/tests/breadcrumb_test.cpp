/*
 * Tests the fixed-size ring buffer, the writer that keeps recent log records in it, and the JSON
 * reader for those records. The writer tests share the global SENTRY_LOG_TAIL, so records stay
 * there between calls and are read back as a copy taken under its mutex.
 */
#include <qv_log/breadcrumb.hpp>

#include <gtest/gtest.h>

namespace {

using qv_log::SentryLog;

// Milliseconds since the Unix epoch, equal to 2025-03-04T05:06:07.089 UTC, the timestamp expected
// below.
const qv_now::WallTime kTime(std::chrono::milliseconds(1741064767089));

void write(qv_log::Level level, std::string_view message, std::string_view target = "XQ:t:1") {
    auto pieces = qv_log::format_args(message);
    qv_log::Record record{qv_log::LoggableArguments(pieces), level, target, "qv_log::private", "f", 1};
    qv_log::DeferredNow now(kTime);
    EXPECT_TRUE(qv_log::BreadcrumbLogWriter().write(now, record));
}

std::vector<SentryLog> tail() {
    std::lock_guard lock(qv_log::SENTRY_LOG_TAIL.mutex);
    return qv_log::SENTRY_LOG_TAIL.ring.to_vector();
}

TEST(RingBuffer, KeepsTheNewestOldestFirstAndReservesOnce) {
    qv_log::RingBuffer<int> ring(3);
    EXPECT_EQ(ring.storage(), 0u);
    for (int i = 1; i <= 3; ++i) EXPECT_FALSE(ring.push(i));
    EXPECT_EQ(ring.storage(), 3u);
    // A push into a full ring returns the element it displaced; before that it returns nothing.
    EXPECT_EQ(ring.push(4), 1);
    EXPECT_EQ(ring.push(5), 2);
    EXPECT_EQ(ring.to_vector(), (std::vector<int>{3, 4, 5}));
    EXPECT_EQ(ring.storage(), 3u);
}

TEST(BreadcrumbLogWriter, KeepsTheLastFiftyRecordsInCompactForm) {
    // Compared with the size after flush rather than with zero, since the ring is shared by the
    // whole process.
    std::size_t before = tail().size();
    qv_log::BreadcrumbLogWriter writer;
    EXPECT_TRUE(writer.flush());
    EXPECT_EQ(tail().size(), before);
    EXPECT_EQ(writer.max_log_level(), qv_log::LevelFilter::Error);

    // One more than the ring holds, so "record 1" drops out. This also clears whatever was there
    // before.
    for (int i = 1; i <= 51; ++i) write(qv_log::Level::Info, "record " + std::to_string(i));
    auto kept = tail();
    ASSERT_EQ(kept.size(), 50u);
    EXPECT_EQ(kept.front().message, "record 2");
    EXPECT_EQ(kept.back(), (SentryLog{"2025-03-04T05:06:07.089+00:00", "info", "record 51"}));

    write(qv_log::Level::Warn, "", "XQ:target:9");
    write(qv_log::Level::Trace, "t");
    // Two more writes push out records 2 and 3, leaving record 4 in front and the new ones at 48
    // and 49.
    kept = tail();
    EXPECT_EQ(kept[48], (SentryLog{"2025-03-04T05:06:07.089+00:00", "warning", ""}));
    EXPECT_EQ(kept[49].level, "trace");
    EXPECT_EQ(kept.front().message, "record 4");
}

TEST(SentryLogJson, ReadsTheRecordAndRefusesOtherShapes) {
    auto read = [](const std::string& text) { return qv_base::json::read<SentryLog>(text, SentryLog::read); };
    auto ok = read(R"({"timestamp":"t","level":"info","message":"m"})");
    ASSERT_TRUE(ok) << ok.error().message;
    EXPECT_EQ(*ok, (SentryLog{"t", "info", "m"}));
    struct Case {
        std::string json;
        const char* error;
    };
    // Each case breaks one rule: wrong outer type, trailing data, or a missing, unknown, mistyped
    // or repeated field.
    const Case cases[] = {
        {"[]", "invalid type: sequence, expected struct SentryLog"},
        {std::string(R"({"timestamp":"t","level":"info","message":"m"})") + '\0' + "1", "NUL byte"},
        {R"("x")", "invalid type: string \"x\", expected struct SentryLog"},
        {R"({"timestamp":"t","level":"info"})", "missing field `message`"},
        {R"({"timestamp":"t","level":"info","message":"m","x":1})", "unknown field \"x\""},
        {R"({"timestamp":"t","level":"info","message":5})", "invalid type: integer `5`, expected a string"},
        {R"({"timestamp":"t","level":"info","message":"m","message":"n"})", "duplicate key"},
        {R"({"timestamp":"t","level":"info","message":"m"} 1)", "syntax error"},
    };
    for (const auto& c : cases) {
        auto r = read(c.json);
        ASSERT_FALSE(r) << c.json;
        // Looks for a fragment, so the message may carry further detail such as a position.
        EXPECT_NE(r.error().message.find(c.error), std::string::npos) << r.error().message;
    }
}

}  // namespace
