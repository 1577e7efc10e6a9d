#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "Quorvel Updater/AppTermination.hpp"
#include "qv_platform/running_application.hpp"
#include "qv_platform_testing/log_capture.hpp"
#include "qv_platform_testing/sandbox.hpp"

namespace {

namespace fs = std::filesystem;
using qv_installer::terminateMainApp;
using qv_platform::RunningBundleApplication;
using qv_platform_testing::LogCapture;
using qv_platform_testing::Sandbox;
using qv_platform_testing::ScopedEnv;

constexpr const char* kHelper = "ABCDE12345.com.quorvel.browser-helper";

// Running copies of a test application: a bundle whose executable is a copy of sleep, started
// as children of the test, optionally deaf to the polite quit request.
class RunningCopies : public testing::Test {
protected:
    void SetUp() override {
        // The sandbox's name is the machine's one of its kind: no other run's copies bear it.
        identifier = "com.quorvel.test." + sandbox.root().filename().string();
        const fs::path bundle = sandbox.applications() / "Quorvel Test.app";
        Sandbox::makeApp(bundle, identifier);
        executable = bundle / "Contents" / "MacOS" / "Quorvel Test";
        fs::copy_file("/bin/sleep", executable);
        fs::permissions(executable, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
    }
    void TearDown() override {
        for (const pid_t pid : pids) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }

    void start(int copies, bool ignoreQuitRequest) {
        for (int i = 0; i < copies; ++i) {
            const pid_t pid = fork();
            if (pid == 0) {
                if (ignoreQuitRequest) signal(SIGTERM, SIG_IGN);
                execl(executable.c_str(), executable.c_str(), "600", static_cast<char*>(nullptr));
                _exit(127);
            }
            pids.push_back(pid);
        }
        // Until each child has become the bundle's executable.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (running() < static_cast<std::size_t>(copies) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ASSERT_EQ(running(), static_cast<std::size_t>(copies));
    }
    std::size_t running() const {
        return RunningBundleApplication::runningApplicationsWithBundleIdentifier(identifier).size();
    }
    // Waits for every copy to end and gives the signal that ended each (0 for none).
    std::vector<int> endingSignals() {
        std::vector<int> signals;
        for (const pid_t pid : pids) {
            int status = 0;
            const pid_t ended = waitpid(pid, &status, 0);
            signals.push_back(ended == pid && WIFSIGNALED(status) ? WTERMSIG(status) : 0);
        }
        pids.clear();
        return signals;
    }

    Sandbox sandbox;
    std::string identifier;
    fs::path executable;
    std::vector<pid_t> pids;
};

TEST_F(RunningCopies, PoliteCallQuitsCopiesThatListen) {
    start(2, false);
    LogCapture logs;
    // The result is read right after the quit requests, so on a busy machine a copy still on its
    // way out may make this first answer false; the copies must end by the polite request anyway.
    terminateMainApp(identifier, kHelper, 8, false);
    EXPECT_EQ(endingSignals(), (std::vector<int>{SIGTERM, SIGTERM}));
    EXPECT_TRUE(terminateMainApp(identifier, kHelper, 8, false));  // nothing left running
    EXPECT_EQ(logs.countLevel("ERROR"), 0u);  // the helper's job not being loaded changes nothing
}

TEST_F(RunningCopies, PoliteCallLeavesDeafCopiesAndAggressiveCallKillsThem) {
    start(2, true);
    {
        LogCapture logs;
        EXPECT_FALSE(terminateMainApp(identifier, kHelper, 8, false));
        EXPECT_EQ(running(), 2u);
    }
    LogCapture logs;
    // Killed copies may still be on their way out when the result is read (see above).
    terminateMainApp(identifier, kHelper, 8, true);
    EXPECT_EQ(endingSignals(), (std::vector<int>{SIGKILL, SIGKILL}));
    EXPECT_TRUE(terminateMainApp(identifier, kHelper, 8, true));  // nothing left running
    EXPECT_EQ(logs.countLevel("ERROR"), 0u);
}

TEST_F(RunningCopies, OtherApplicationsAreLeftAlone) {
    start(1, false);
    LogCapture logs;
    EXPECT_TRUE(terminateMainApp("com.quorvel.someone-else", kHelper, 8, true));
    EXPECT_EQ(running(), 1u);
}

TEST(BrowserHelperJob, IsRemovedInEveryCallWithItsOwnDeadline) {
    Sandbox sandbox;
    const fs::path tool = sandbox.root() / "launchctl";
    const fs::path record = sandbox.root() / "args";
    ScopedEnv setting("QV_LAUNCHCTL_TOOL", tool.string());

    Sandbox::writeScript(tool, "echo \"$@\" > '" + record.string() + "'");
    {
        LogCapture logs;
        EXPECT_TRUE(terminateMainApp("com.quorvel.none", kHelper, 8, false));
        EXPECT_EQ(Sandbox::read(record), std::string("remove ") + kHelper + "\n");
    }

    Sandbox::writeScript(tool, "exec sleep 60");
    {
        LogCapture logs;
        const auto start = std::chrono::steady_clock::now();
        EXPECT_TRUE(terminateMainApp("com.quorvel.none", kHelper, 1, false));
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
        EXPECT_EQ(logs.count("ERROR", "Timed out while terminating BrowserHelper app"), 1u);
    }

    ScopedEnv missing("QV_LAUNCHCTL_TOOL", (sandbox.root() / "missing").string());
    LogCapture logs;
    EXPECT_TRUE(terminateMainApp("com.quorvel.none", kHelper, 8, false));
    EXPECT_EQ(logs.countLevel("ERROR"), 0u);
}

}  // namespace
