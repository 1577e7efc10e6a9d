#include <gtest/gtest.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <future>

#include "qv_platform/user_unix_task.hpp"
#include "qv_platform_testing/sandbox.hpp"

namespace {

namespace fs = std::filesystem;
using qv_platform_testing::Sandbox;

struct Outcome {
    int status = -1;
    std::string output;  // standard output and error together
};

// Runs qv-xattr, as another user when one is given.
Outcome runTool(const std::vector<std::string>& args, std::optional<uid_t> asUser = std::nullopt) {
    int fds[2];
    if (pipe(fds) != 0) return {};
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(fds[1], 1);
        dup2(fds[1], 2);
        close(fds[0]);
        if (asUser && (setgid(*asUser) != 0 || setuid(*asUser) != 0)) _exit(99);
        std::vector<char*> argv{const_cast<char*>(QV_XATTR_TOOL_PATH)};
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(98);
    }
    close(fds[1]);
    Outcome outcome;
    char buffer[4096];
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) outcome.output.append(buffer, n);
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return outcome;
}

class XattrTool : public testing::Test {
protected:
    void SetUp() override {
        if (!Sandbox::supportsUserXattrs(sandbox.root()))
            GTEST_SKIP() << "the test folder's file system keeps no user extended attributes";
        top = sandbox.root() / "App with space.app";
        Sandbox::makeApp(top, "id");
    }
    static void mark(const fs::path& p) { ASSERT_TRUE(Sandbox::setQuarantine(p)); }
    static bool marked(const fs::path& p) { return Sandbox::hasQuarantine(p); }

    Sandbox sandbox;
    fs::path top;
};

TEST_F(XattrTool, RemovesThePresentAttributeAndReportsAnAbsentOne) {
    mark(top);
    Outcome first = runTool({"-d", "com.apple.quarantine", top.string()});
    EXPECT_EQ(first.status, 0);
    EXPECT_EQ(first.output, "");
    EXPECT_FALSE(marked(top));
    Outcome second = runTool({"-d", "com.apple.quarantine", top.string()});
    EXPECT_EQ(second.status, 1);
    EXPECT_EQ(second.output, "xattr: " + top.string() + ": No such xattr: com.apple.quarantine\n");
}

TEST_F(XattrTool, RecursiveRunReachesEveryItem) {
    const auto inner = top / "Contents" / "MacOS" / "app";
    mark(top);
    mark(inner);
    Outcome outcome = runTool({"-r", "-d", "com.apple.quarantine", top.string()});
    EXPECT_FALSE(marked(top));
    EXPECT_FALSE(marked(inner));
    EXPECT_EQ(outcome.status, 1);  // the items that never had it are reported
    EXPECT_NE(outcome.output.find("No such xattr: com.apple.quarantine"), std::string::npos);
    EXPECT_EQ(outcome.output.find(inner.string()), std::string::npos);
}

TEST_F(XattrTool, PermissionErrorIsReportedWithoutTheMarker) {
    mark(top);
    chmod(top.c_str(), 0555);
    chmod(sandbox.root().c_str(), 0755);
    // The superuser may change any file's attributes: run as nobody then.
    Outcome outcome = runTool({"-d", "com.apple.quarantine", top.string()},
                              geteuid() == 0 ? std::optional<uid_t>(65534) : std::nullopt);
    if (outcome.status == 98) GTEST_SKIP() << "the build folder is closed to other users: " << QV_XATTR_TOOL_PATH;
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.output.find("No such xattr"), std::string::npos);
    EXPECT_NE(outcome.output.find("Permission denied"), std::string::npos) << outcome.output;
    EXPECT_TRUE(marked(top));
}

TEST_F(XattrTool, UsageErrors) {
    for (const auto& args : std::vector<std::vector<std::string>>{{}, {"-d", "com.apple.quarantine"}, {"-p", "a", "b"}})
        EXPECT_EQ(runTool(args).status, 2);
    EXPECT_EQ(runTool({"-d", "com.apple.quarantine", (sandbox.root() / "missing").string()}).output,
              "xattr: No such file: " + (sandbox.root() / "missing").string() + "\n");
}

}  // namespace
