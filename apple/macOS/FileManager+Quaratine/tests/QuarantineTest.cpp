#include <gtest/gtest.h>
#include <sys/xattr.h>

#include <chrono>

#include "FileManager+Quaratine/FileManager+Quaratine.hpp"
#include "qv_platform_testing/log_capture.hpp"
#include "qv_platform_testing/sandbox.hpp"

namespace {

namespace fs = std::filesystem;
using qv_installer::setQuarantineAsNone;
using qv_platform_testing::LogCapture;
using qv_platform_testing::Sandbox;
using qv_platform_testing::ScopedEnv;

bool hasQuarantine(const fs::path& path) { return Sandbox::hasQuarantine(path); }
void quarantine(const fs::path& path) { ASSERT_TRUE(Sandbox::setQuarantine(path)); }

// With our own xattr tool on a real file system.
class QuarantineWithTool : public testing::Test {
protected:
    void SetUp() override {
        if (!Sandbox::supportsUserXattrs(sandbox.root()))
            GTEST_SKIP() << "the test folder's file system keeps no user extended attributes";
        app = sandbox.applications() / "Quorvel Test.app";
        Sandbox::makeApp(app, "com.quorvel.quorvel");
        Sandbox::makeApp(app / "Contents" / "Library" / "Helper.app", "com.quorvel.helper");
    }
    Sandbox sandbox;
    fs::path app;
};

TEST_F(QuarantineWithTool, AbsentAttributeCountsAsSuccess) {
    LogCapture logs;
    EXPECT_TRUE(setQuarantineAsNone(app, false));
    EXPECT_EQ(logs.count("INFO", "Attempting quarantine removal"), 1u);
    EXPECT_EQ(logs.count("DEBUG", "Quarantine was not present"), 1u);
    EXPECT_EQ(logs.countLevel("ERROR"), 0u);
}

TEST_F(QuarantineWithTool, RemovesTheAttributeFromAPathWithSpaces) {
    quarantine(app);
    LogCapture logs;
    EXPECT_TRUE(setQuarantineAsNone(app, false));
    EXPECT_FALSE(hasQuarantine(app));
    EXPECT_EQ(logs.countLevel("ERROR"), 0u);
}

// Most nested items lack the attribute, so the output holds the marker among the lines.
TEST_F(QuarantineWithTool, RecursiveRunRemovesEveryAttribute) {
    const auto nested = app / "Contents" / "Library" / "Helper.app";
    for (const auto& path : {app, nested, nested / "Contents" / "MacOS" / "app"}) quarantine(path);
    LogCapture logs;
    EXPECT_TRUE(setQuarantineAsNone(app, true));
    EXPECT_EQ(logs.count("INFO", "Attempting recursive quarantine removal"), 1u);
    EXPECT_EQ(logs.count("DEBUG", "Quarantine was not present"), 1u);
    for (const auto& entry : fs::recursive_directory_iterator(app)) EXPECT_FALSE(hasQuarantine(entry.path()));
    EXPECT_FALSE(hasQuarantine(app));
}

// With a stand-in tool whose output is scripted: the output rules.
TEST(QuarantineOutputRules, ResultFollowsTheOutput) {
    Sandbox sandbox;
    const fs::path tool = sandbox.root() / "xattr";
    ScopedEnv setting("QV_XATTR_TOOL", tool.string());
    const std::string permission = "xattr: /Applications/Quorvel.app: Permission denied";
    struct Row {
        std::string script;
        bool result;
        std::string errorLine;  // the logged failure, when there is one
    };
    const Row rows[] = {
        {"exit 0", true, ""},
        {"exit 1", true, ""},  // no output: the exit status plays no part
        {"echo 'xattr: a: No such xattr: com.apple.quarantine' >&2; exit 1", true, ""},
        {"echo '" + permission + "' >&2\necho 'xattr: b: No such xattr: com.apple.quarantine'; exit 1", true, ""},
        {"echo '" + permission + "' >&2; exit 1", false, "Quarantine removal failed: " + permission},
        {"echo 'done'", false, "Quarantine removal failed: done"},
        {"printf '\\377\\376 not text'; exit 1", true, ""},
        // Far more than a pipe holds: the tool must not stall on a full pipe.
        {"yes 'xattr: x: No such xattr: com.apple.quarantine' | head -n 50000 >&2", true, ""},
    };
    for (const auto& row : rows) {
        Sandbox::writeScript(tool, row.script);
        LogCapture logs;
        EXPECT_EQ(setQuarantineAsNone(sandbox.root() / "with space", false), row.result) << row.script;
        if (row.errorLine.empty()) {
            EXPECT_EQ(logs.countLevel("ERROR"), 0u) << row.script;
        } else {
            EXPECT_EQ(logs.count("ERROR", row.errorLine), 1u) << row.script;
        }
    }
}

TEST(QuarantineOutputRules, ArgumentsReachTheToolAsGiven) {
    Sandbox sandbox;
    const fs::path tool = sandbox.root() / "xattr";
    const fs::path record = sandbox.root() / "args";
    Sandbox::writeScript(tool, "for a in \"$@\"; do printf '[%s]' \"$a\"; done > '" + record.string() + "'");
    ScopedEnv setting("QV_XATTR_TOOL", tool.string());
    const fs::path item = sandbox.root() / "a b; $(c).app";
    LogCapture logs;
    EXPECT_TRUE(setQuarantineAsNone(item, true));
    EXPECT_EQ(Sandbox::read(record), "[-r][-d][com.apple.quarantine][" + item.string() + "]");
    EXPECT_TRUE(setQuarantineAsNone(item, false));
    EXPECT_EQ(Sandbox::read(record), "[-d][com.apple.quarantine][" + item.string() + "]");
}

TEST(QuarantineOutputRules, MissingToolFails) {
    Sandbox sandbox;
    ScopedEnv setting("QV_XATTR_TOOL", (sandbox.root() / "missing").string());
    LogCapture logs;
    EXPECT_FALSE(setQuarantineAsNone(sandbox.root(), false));
    EXPECT_EQ(logs.count("ERROR", "Quarantine removal failed due to NSPOSIXErrorDomain 2"), 1u);
}

TEST(QuarantineOutputRules, ToolThatHangsTimesOutAfterEightSeconds) {
    Sandbox sandbox;
    const fs::path tool = sandbox.root() / "xattr";
    Sandbox::writeScript(tool, "exec sleep 60");
    ScopedEnv setting("QV_XATTR_TOOL", tool.string());
    LogCapture logs;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(setQuarantineAsNone(sandbox.root(), false));
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_GE(waited, std::chrono::seconds(8));
    EXPECT_LT(waited, std::chrono::seconds(40));  // well before the tool would end
    EXPECT_EQ(logs.count("ERROR", "Quarantine removal timed out"), 1u);
}

}  // namespace
