#include <gtest/gtest.h>

#include "Launchctl/Launchctl.hpp"
#include "qv_platform_testing/sandbox.hpp"

namespace {

namespace fs = std::filesystem;
using qv_installer::runLaunchctl;
using qv_platform_testing::Sandbox;
using qv_platform_testing::ScopedEnv;

std::string outputOf(const std::variant<std::string, qv_platform::TaskError>& result) {
    EXPECT_TRUE(std::holds_alternative<std::string>(result));
    return std::holds_alternative<std::string>(result) ? std::get<std::string>(result) : "<error>";
}

TEST(RunLaunchctl, OurToolAnswersAsForAnUnknownJob) {
    ScopedEnv setting("QV_LAUNCHCTL_TOOL", std::nullopt);  // the tool beside the program
    EXPECT_EQ(outputOf(runLaunchctl({"list"})), "PID\tStatus\tLabel\n");
    EXPECT_EQ(outputOf(runLaunchctl({"remove", "ABCDE12345.com.quorvel.browser-helper"})), "");
    EXPECT_EQ(outputOf(runLaunchctl({"list", "ABCDE12345.com.quorvel.browser-helper"})), "");
}

TEST(RunLaunchctl, ResultIsTheStandardOutputOnly) {
    Sandbox sandbox;
    const fs::path tool = sandbox.root() / "launchctl";
    ScopedEnv setting("QV_LAUNCHCTL_TOOL", tool.string());
    std::string longText;
    for (int i = 0; i < 40000; ++i) longText += "line " + std::to_string(i) + "\n";
    Sandbox::write(sandbox.root() / "long.txt", longText);
    struct Row {
        std::string script, output;
    };
    const Row rows[] = {
        {"exit 0", ""},
        {"echo 'only on stderr' >&2; exit 2", ""},
        {"printf 'ok \\377'", ""},
        {"printf 'label\\tpid'; exit 5", "label\tpid"},
        {"printf '%s|' \"$@\"", "a b|$(c)|"},
        {"cat '" + (sandbox.root() / "long.txt").string() + "'", longText},
        // Much error output cannot hold up the standard output's end.
        {"head -c 2000000 /dev/zero >&2; echo done", "done\n"},
    };
    for (const auto& row : rows) {
        Sandbox::writeScript(tool, row.script);
        EXPECT_EQ(outputOf(runLaunchctl({"a b", "$(c)"})), row.output) << row.script;
    }
}

TEST(RunLaunchctl, MissingToolIsAFailure) {
    Sandbox sandbox;
    ScopedEnv setting("QV_LAUNCHCTL_TOOL", (sandbox.root() / "missing").string());
    const auto result = runLaunchctl({"list"});
    ASSERT_TRUE(std::holds_alternative<qv_platform::TaskError>(result));
    EXPECT_EQ(std::get<qv_platform::TaskError>(result).code, ENOENT);
}

}  // namespace
