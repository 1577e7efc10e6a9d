/*
 * Checks the exact text that default_format and colored_format produce for a record, and that
 * DeferredNow reads the clock late and once. The helper line() builds a record with a preset time,
 * runs one format function on it and returns the text. Expected lines are put together from
 * kStamp, the thread field and the target, so a change to the layout shows up in several tests at
 * once.
 */
#include <qv_log/format.hpp>

#include <thread>

#include <gtest/gtest.h>

#include <qv_log/thread.hpp>

namespace {

using namespace std::chrono;
using qv_log::Level;

// 2025-03-04T05:06:07.089999 UTC: the microseconds must be cut, not rounded.
const qv_now::WallTime kTime(duration_cast<qv_now::WallTime::duration>(microseconds(1741064767089999)));
// The fraction .089999 is shown as .089; rounding would have given .090.
const std::string kStamp = "2025-03-04T05:06:07.089+00:00";

std::string line(qv_log::FormatFunction format, Level level, std::string_view message,
                 std::string_view target = "XQ:qv-localization/src/lib:226") {
    auto pieces = qv_log::format_args(message);
    qv_log::Record record{qv_log::LoggableArguments(pieces), level, target, "qv_log::private", "f", 1};
    // The time is handed in, so the output does not depend on when the test runs.
    qv_log::DeferredNow now(kTime);
    std::string out;
    qv_log::StringFormatter writer(out);
    EXPECT_TRUE(format(writer, now, record));
    return out;
}

// Worked out at run time because the thread's number is not known beforehand. It fits threads
// without a name, as a named one also shows its name.
std::string thread_part() { return qv_log::to_log_string(qv_log::current_thread_id()) + " "; }

TEST(DefaultFormat, WarningOnAnUnnamedThread) {
    EXPECT_EQ(line(qv_log::default_format, Level::Warn, "careful"),
              "WARN  " + kStamp + " " + thread_part() + "[XQ:qv-localization/src/lib:226] careful");
}

TEST(DefaultFormat, LevelColumnIsFiveWideAndMessagesAreUnchanged) {
    std::string error = line(qv_log::default_format, Level::Error, "m");
    std::string info = line(qv_log::default_format, Level::Info, "m");
    // Both lines come from the same thread and carry the same time, so the brackets line up only
    // if the level columns are equally wide.
    EXPECT_EQ(error.find('['), info.find('['));
    EXPECT_EQ(error.rfind("ERROR ", 0), 0u);
    EXPECT_EQ(info.rfind("INFO  ", 0), 0u);
    // The offset found in the ERROR line also fits this one, since TRACE has five letters too.
    EXPECT_EQ(line(qv_log::default_format, Level::Trace, "a\nb{}").substr(error.find('[')),
              "[XQ:qv-localization/src/lib:226] a\nb{}");
}

TEST(DefaultFormat, NamedThreadShowsItsNameAroundTheId) {
    std::string got;
    // The name is set on a thread of its own, so the test's main thread stays unnamed for the
    // tests that expect the id alone.
    std::thread worker([&] {
        qv_log::set_current_thread_name("worker");
        auto id = qv_log::current_thread_id().number;
        got = line(qv_log::default_format, Level::Debug, "x");
        EXPECT_EQ(got, "DEBUG " + kStamp + " worker(ThreadId(" + std::to_string(id) + ")) [XQ:qv-localization/src/lib:226] x");
    });
    // The worker writes got without a lock, so it may be read only after the join.
    worker.join();
    EXPECT_FALSE(got.empty());
}

TEST(ColoredFormat, InfoHasNoEscapeSequences) {
    EXPECT_EQ(line(qv_log::colored_format, Level::Info, "plain"), line(qv_log::default_format, Level::Info, "plain"));
}

TEST(ColoredFormat, LevelTimeAndMessageAreStyledThreadAndTargetAreNot) {
    const std::string red = "\x1b[38;5;196m", reset = "\x1b[0m";
    EXPECT_EQ(line(qv_log::colored_format, Level::Error, "boom"),
              red + "ERROR" + reset + " " + red + kStamp + reset + " " + thread_part() +
                  "[XQ:qv-localization/src/lib:226] " + red + "boom" + reset);
    const std::string orange = "\x1b[38;5;208m";
    // The padding stays outside the colour: the reset follows the four letters of WARN, then come
    // one space of padding and one separator.
    EXPECT_EQ(line(qv_log::colored_format, Level::Warn, "w"),
              orange + "WARN" + reset + "  " + orange + kStamp + reset + " " + thread_part() +
                  "[XQ:qv-localization/src/lib:226] " + orange + "w" + reset);
    EXPECT_NE(line(qv_log::colored_format, Level::Debug, "d").find("\x1b[38;5;27m"), std::string::npos);
    EXPECT_NE(line(qv_log::colored_format, Level::Trace, "t").find("\x1b[38;5;8m"), std::string::npos);
}

int g_clock_reads = 0;
qv_now::WallTime counting_clock() {
    ++g_clock_reads;
    return kTime;
}

TEST(DeferredNow, ReadsTheClockOnceWhenFirstAsked) {
    qv_now::replace_wall_clock(&counting_clock);
    g_clock_reads = 0;
    qv_log::DeferredNow now;
    EXPECT_EQ(g_clock_reads, 0);
    // The first request reads the clock; the second one and now() reuse the time already held, so
    // three requests add up to one read.
    EXPECT_EQ(now.rfc3339(), kStamp);
    EXPECT_EQ(now.rfc3339(), kStamp);
    now.now();
    EXPECT_EQ(g_clock_reads, 1);
    // The replacement holds for the whole process and must not outlast this test.
    qv_now::replace_wall_clock(nullptr);
}

}  // namespace
