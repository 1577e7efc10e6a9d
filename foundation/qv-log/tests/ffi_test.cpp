/*
 * Exercises the logging calls offered to clients: writing a ClientLogMessage to the installed
 * logger, the message's fixed texts and JSON form, and the level_enabled query. The message tests
 * need no logger at all. The others depend on the logger installed for the whole process: the
 * first goes through the capturing fixture, one expects none to be present, and the last starts
 * its own and takes it down by hand.
 */
#include <qv_log/ffi.hpp>

#include <qv_log/logger_initializer.hpp>

#include "capture.hpp"

namespace {

using qv_log::ClientLogMessage;
using qv_log::Level;
using Kind = ClientLogMessage::Kind;

class ClientLog : public qv_log_test::WithCapture {};

TEST_F(ClientLog, WritesTheFixedTextOrTheCustomTextUnchanged) {
    install(qv_log::LevelFilter::Info);
    qv_log::client_log("client:lock", Level::Info, ClientLogMessage(Kind::ClientStarting));
    // The text mixes placeholders of several formatting styles, so any step that treated it as a
    // format string would change it.
    qv_log::client_log("client:x", Level::Warn, ClientLogMessage::custom("{} {0} {:?} %s"));
    // Debug is more detailed than the installed Info limit, so this call leaves no record and the
    // count below stays at two.
    qv_log::client_log("client:x", Level::Debug, ClientLogMessage::custom("dropped"));
    ASSERT_EQ(records().size(), 2u);
    EXPECT_EQ(records()[0].target, "client:lock");
    EXPECT_EQ(records()[0].message, "Client starting.");
    EXPECT_EQ(records()[1].message, "{} {0} {:?} %s");
    EXPECT_EQ(records()[1].level, Level::Warn);
}

TEST(ClientLogMessages, TextsAndNames) {
    EXPECT_EQ(ClientLogMessage(Kind::LockManagerStarted).text(), "Lock Manager started.");
    EXPECT_EQ(ClientLogMessage(Kind::SettingsFileLoadFailed).text(), "Unable to load Settings file.");
    EXPECT_EQ(ClientLogMessage(Kind::CrashReportsDetected).text(), "Crash reports detected");
    EXPECT_EQ(ClientLogMessage(Kind::UnhandledClientAction).text(), "Unhandled client action");
    EXPECT_EQ(ClientLogMessage(Kind::InaccessibleAccount).text(), "Inaccessible account");
    EXPECT_EQ(ClientLogMessage(Kind::AlreadyRunning).text(), "Quorvel is already running, closing.");
    EXPECT_EQ(ClientLogMessage(Kind::WindowStateAfterDestroyOnShuttingDown).text(),
              "Attempted to update the window state after it was destroyed. Caused by core ShuttingDown event.");
    // The JSON test below leaves out the highest kind number and relies on that being Custom.
    EXPECT_EQ(static_cast<int>(Kind::Custom), 24);
    EXPECT_EQ(qv_log::variant_name(Kind::DesktopCaptureFailed), "DesktopCaptureFailed");
}

TEST(ClientLogMessages, AdjacentlyTaggedJson) {
    auto read = [](std::string_view text) { return qv_base::json::read<ClientLogMessage>(text, ClientLogMessage::read); };
    // Stops one short of kVariantCount, because Custom comes last and is refused without a content
    // field.
    for (std::size_t i = 0; i + 1 < ClientLogMessage::kVariantCount; ++i) {
        auto kind = static_cast<Kind>(i);
        std::string json = R"({"type":")" + std::string(qv_log::variant_name(kind)) + R"("})";
        auto got = read(json);
        ASSERT_TRUE(got) << json;
        EXPECT_EQ(got->kind(), kind);
    }
    auto custom = read(R"({"type":"Custom","content":"hi {}"})");
    ASSERT_TRUE(custom);
    EXPECT_EQ(custom->text(), "hi {}");
    // A kind with fixed text accepts a null content, and content may stand before type, so the
    // reader cannot rely on the order of keys.
    EXPECT_TRUE(read(R"({"content":null,"type":"SystemIdle"})"));

    struct Case {
        std::string_view json;
        const char* error;
    };
    using namespace std::string_view_literals;
    // The first case needs its sv suffix: the view then keeps the NUL and the text after it, where
    // a plain C string would end at the NUL and read as a valid SystemIdle message.
    const Case cases[] = {
        {"{\"type\":\"SystemIdle\"}\0{\"type\":\"Nope\"}"sv, "NUL byte"},
        {R"("ClientStarting")", R"(invalid type: string "ClientStarting", expected adjacently tagged enum ClientLogMessage)"},
        {R"({"type":5})", "invalid type: integer `5`, expected variant identifier"},
        {R"({"type":"Nope"})", "unknown variant \"Nope\""},
        {R"({"type":"Custom"})", "missing field `content`"},
        {R"({"type":"Custom","content":1})", "invalid type: integer `1`, expected a string"},
        {R"({"type":"SystemIdle","content":"x"})", "expected unit variant ClientLogMessage::SystemIdle"},
        {R"({"content":"x"})", "missing field `type`"},
        {R"({"type":"SystemIdle","extra":1})", "unknown field \"extra\""},
        {R"({"type":"SystemIdle","type":"SystemIdle"})", "duplicate key"},
    };
    for (const auto& c : cases) {
        auto r = read(c.json);
        ASSERT_FALSE(r) << c.json;
        EXPECT_NE(r.error().message.find(c.error), std::string::npos) << r.error().message;
    }
}

TEST(LevelEnabled, FalseForEveryInputWithoutALogger) {
    // With no logger installed the answer does not depend on the level name, so even "error" gives
    // false.
    for (const char* level : {"error", "ERROR", "trace", "off", ""}) EXPECT_FALSE(qv_log::level_enabled("XQ:x", level));
}

TEST(LevelEnabled, AsksTheLoggersPerTargetFilter) {
    auto lines = std::make_shared<std::vector<std::string>>();
    auto handle = qv_log::LoggerInitializer().log_to_writer(std::make_unique<qv_log_test::LineWriter>(lines)).try_init();
    ASSERT_TRUE(handle) << handle.error().to_string();
    // The builder was given no level, so the limit expected here is info, and the letter case of
    // the name does not matter.
    for (const char* level : {"INFO", "Info", "info", "warn", "ERROR"}) EXPECT_TRUE(qv_log::level_enabled("XQ:a", level));
    // "debug" is a level beyond the limit, while the other three name no level and so count as not
    // enabled.
    for (const char* level : {"debug", "off", "warning", ""}) EXPECT_FALSE(qv_log::level_enabled("XQ:a", level));
    // No entry of the logger's specification is a prefix of this target, so even errors are
    // refused; the next target falls under the "client:" entry.
    EXPECT_FALSE(qv_log::level_enabled("unlisted", "error"));
    EXPECT_TRUE(qv_log::level_enabled("client:desktop", "info"));
    // Leaves the process without a logger, as a later start would otherwise be refused.
    qv_log::seams::uninstall_logger();
}

}  // namespace
