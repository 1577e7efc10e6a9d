/*
 * Checks how levels are parsed and how the logging macros carry a call from the level check to a
 * record. Tripwire and evaluate() count how often an argument is formatted and evaluated, which
 * shows that a dropped call costs neither. Tests on the WithCapture fixture install a capturing
 * logger with a chosen limit and then read records(); the first macro test needs a process without
 * a logger.
 */
#include <qv_log/log.hpp>

#include "capture.hpp"

namespace {

using qv_log::Level;
using qv_log::LevelFilter;
using qv_log_test::WithCapture;

// A value whose log form must never be reached while its level is off.
struct Tripwire {
    // Shared by all instances, so a test has to reset it before it counts.
    static inline int formatted = 0;
};
int evaluations = 0;
// Passed as a macro argument: the counter rises only if the macro evaluates the expression. The
// static object keeps the returned reference valid after the call.
const Tripwire& evaluate() {
    ++evaluations;
    static Tripwire t;
    return t;
}

}  // namespace

// The unnamed namespace is closed around this, because a specialization must be declared in a
// scope that encloses qv_log. It also has to come before the first macro that formats a Tripwire.
template <>
struct qv_log::Loggable<Tripwire> {
    static bool format(qv_log::Formatter& out, const Tripwire&) {
        ++Tripwire::formatted;
        return out.write("tripwire");
    }
};

namespace {

TEST(Level, ParsesTheFiveNamesInAnyCase) {
    EXPECT_EQ(qv_log::parse_level("TRACE"), Level::Trace);
    EXPECT_EQ(qv_log::parse_level("trace"), Level::Trace);
    EXPECT_EQ(qv_log::parse_level("Trace"), Level::Trace);
    EXPECT_EQ(qv_log::parse_level("wArN"), Level::Warn);
    EXPECT_EQ(qv_log::parse_level("error"), Level::Error);
    // Names must match in full: spaces, digits and shortened forms are refused, and so is "off",
    // which is a filter setting and not a level.
    for (const char* bad : {"off", "OFF", "warning", " info", "info ", "", "5", "inf"})
        EXPECT_FALSE(qv_log::parse_level(bad)) << bad;
    for (Level l : {Level::Error, Level::Warn, Level::Info, Level::Debug, Level::Trace})
        EXPECT_EQ(qv_log::parse_level(qv_log::level_name(l)), l);
    EXPECT_EQ(qv_log::level_name(Level::Warn), "WARN");
    // The numbers grow with the amount of detail, from Error at 1 to Trace at 5.
    EXPECT_EQ(static_cast<int>(Level::Error), 1);
    EXPECT_EQ(static_cast<int>(Level::Trace), 5);
}

TEST(Level, JsonFormIsTheNameAndRefusesOtherKinds) {
    auto read = [](const char* text) { return qv_base::json::read<Level>(text, qv_log::LevelJson::read); };
    EXPECT_EQ(*read(R"("DEBUG")"), Level::Debug);
    auto wrong_kind = read("3");
    ASSERT_FALSE(wrong_kind);
    EXPECT_EQ(wrong_kind.error().message, "invalid type: integer `3`, expected enum Level");
    auto unknown = read(R"("verbose")");
    ASSERT_FALSE(unknown);
    EXPECT_NE(unknown.error().message.find("unknown variant \"verbose\""), std::string::npos);
    // Text after the first value is refused even when it is a valid level itself.
    EXPECT_FALSE(read(R"("INFO" "INFO")"));
    // The length is given because a view of the bare literal would end at the NUL: 6 bytes for the
    // quoted INFO, 1 for the NUL and 3 for the quoted x make 10.
    EXPECT_FALSE(qv_base::json::read<Level>(std::string_view("\"INFO\"\0\"x\"", 10), qv_log::LevelJson::read));
}

TEST(FrontEnd, NothingIsEvaluatedBeforeALoggerStarts) {
    evaluations = 0;
    Tripwire::formatted = 0;
    // With no logger the limit is Off, which drops even errors.
    ASSERT_EQ(qv_log::logger(), nullptr);
    ASSERT_EQ(qv_log::max_level(), LevelFilter::Off);
    QV_ERROR("XQ:t:1", "never ", qv_log::LogDisplay(evaluate()));
    QV_TRACE("XQ:t:2", qv_log::LogDisplay(evaluate()));
    EXPECT_EQ(evaluations, 0);
    EXPECT_EQ(Tripwire::formatted, 0);
}

TEST_F(WithCapture, LevelAboveTheMaximumIsDroppedBeforeItsArgumentsExist) {
    install(LevelFilter::Info);
    evaluations = 0;
    QV_DEBUG("XQ:t:1", qv_log::LogDisplay(evaluate()));
    QV_TRACE("XQ:t:2", qv_log::LogDisplay(evaluate()));
    EXPECT_EQ(evaluations, 0);
    // The same argument at the limit is evaluated exactly once, which also shows that the counter
    // works.
    QV_INFO("XQ:t:3", "at the maximum: ", qv_log::LogDisplay(evaluate()));
    EXPECT_EQ(evaluations, 1);
    ASSERT_EQ(records().size(), 1u);
    EXPECT_EQ(records()[0].message, "at the maximum: tripwire");
    EXPECT_EQ(records()[0].level, Level::Info);
}

TEST_F(WithCapture, RecordCarriesTheTargetUnchangedAndTheFrontEndsModule) {
    install(LevelFilter::Trace);
    QV_WARN("XQ:qv-localization/src/lib:237", "no system locale detected; defaulting to en-US");
    std::string s = "de-CH";
    std::uint64_t n = 3;
    // The pieces are joined without separators: the space before the 3 comes from the literal that
    // closes the quote.
    QV_INFO("XQ:qv-localization/src/lib:226", "detected locale from QV_LOCALE: '", qv_log::LogDisplay(s), "' ",
            qv_log::LogDisplay(n));
    ASSERT_EQ(records().size(), 2u);
    EXPECT_EQ(records()[0].target, "XQ:qv-localization/src/lib:237");
    EXPECT_EQ(records()[0].module_path, "qv_log::private");
    EXPECT_EQ(records()[0].message, "no system locale detected; defaulting to en-US");
    EXPECT_EQ(records()[1].message, "detected locale from QV_LOCALE: 'de-CH' 3");
}

TEST_F(WithCapture, PrivateApiChecksTheLevelAgain) {
    install(LevelFilter::Warn);
    // Called without a macro in front, so the level check seen here is the function's own.
    qv_log::__private_api_log("XQ:t:1", Level::Info, qv_log::format_args("dropped"));
    qv_log::__private_api_log("XQ:t:2", Level::Warn, qv_log::format_args("kept"));
    ASSERT_EQ(records().size(), 1u);
    EXPECT_EQ(records()[0].message, "kept");
}

TEST_F(WithCapture, OnlyOneLoggerIsAccepted) {
    install(LevelFilter::Info);
    // A second logger is refused and does not replace the one just installed.
    EXPECT_FALSE(qv_log::set_logger(std::make_shared<qv_log_test::CaptureLogger>()));
}

}  // namespace
