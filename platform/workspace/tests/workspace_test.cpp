#include "qv_platform/workspace.hpp"

#include "test_bundle.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

using namespace qv_platform;
namespace fs = std::filesystem;

namespace {

class WorkspaceTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string made = (fs::temp_directory_path() / "qv-workspace-test-XXXXXX").string();
        ASSERT_NE(mkdtemp(made.data()), nullptr);
        dir_ = made;
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path dir_;
};

}  // namespace

TEST_F(WorkspaceTest, LaunchStartsTheBundleExecutableDetachedWithArgumentsAndEnvironment) {
    const auto out = dir_ / "out.txt";
    qv_test::makeScriptBundle(
        dir_ / "My App.app", "My App",
        "{ echo \"args=$*\"; echo \"env=$QV_PROBE\"; echo \"home=${HOME-unset}\"; "
        "echo \"ppid=$PPID\"; pwd; } > '" +
            out.string() + ".tmp' && mv '" + out.string() + ".tmp' '" + out.string() + "'");
    LaunchConfiguration config;
    config.arguments = std::vector<std::string>{"one", "two words"};
    config.environment = std::map<std::string, std::string>{{"QV_PROBE", "42"}};
    const auto result = Workspace().openApplication(
        dir_ / "My App.app", LaunchOption::Async | LaunchOption::WithoutActivation, config);
    ASSERT_TRUE(std::holds_alternative<RunningApplication>(result));
    EXPECT_GT(std::get<RunningApplication>(result).processIdentifier, 0);
    ASSERT_TRUE(qv_test::waitForFile(out));
    const std::string text = qv_test::readAll(out);
    EXPECT_NE(text.find("args=one two words\n"), std::string::npos) << text;
    EXPECT_NE(text.find("env=42\n"), std::string::npos) << text;
    // The given environment is the whole environment: nothing of ours leaks in.
    EXPECT_NE(text.find("home=unset\n"), std::string::npos) << text;
    // Detached: not our child.
    EXPECT_EQ(text.find("ppid=" + std::to_string(getpid()) + "\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\n/\n"), std::string::npos) << text;
}

TEST_F(WorkspaceTest, LaunchFailuresCarryThePosixError) {
    qv_test::writeInfoPlist(dir_ / "NoExe.app", "");
    qv_test::makeScriptBundle(dir_ / "NotExecutable.app", "x", "exit 0");
    fs::permissions(dir_ / "NotExecutable.app" / "Contents" / "MacOS" / "x", fs::perms::owner_read);
    qv_test::writeInfoPlist(dir_ / "Gone.app",
                            "<key>CFBundleExecutable</key><string>gone</string>");
    const struct {
        const char* bundle;
        int code;
    } cases[] = {{"Missing.app", ENOENT},
                 {"NoExe.app", ENOEXEC},
                 {"Gone.app", ENOENT},
                 {"NotExecutable.app", getuid() == 0 ? 0 : EACCES}};
    for (const auto& c : cases) {
        if (c.code == 0) continue;  // root may execute anything
        const auto result = Workspace().openApplication(dir_ / c.bundle, 0, {});
        ASSERT_TRUE(std::holds_alternative<PlatformError>(result)) << c.bundle;
        EXPECT_EQ(std::get<PlatformError>(result).domain, "NSPOSIXErrorDomain");
        EXPECT_EQ(std::get<PlatformError>(result).code, c.code) << c.bundle;
    }
}

namespace {

// What a process holds open, by what each descriptor leads to ("pipe" for any pipe), in order.
std::vector<std::string> descriptorsOf(pid_t pid) {
    std::vector<std::string> held;
    for (const auto& entry : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd")) {
        std::error_code ec;
        const std::string target = fs::read_symlink(entry.path(), ec).string();
        held.push_back(target.starts_with("pipe:") ? "pipe" : target);
    }
    std::sort(held.begin(), held.end());
    return held;
}

std::size_t ownDescriptorCount() { return descriptorsOf(getpid()).size(); }

// Whether the condition comes true within the time, looked at every few milliseconds.
template <typename Condition>
bool within(std::chrono::seconds time, Condition condition) {
    const auto deadline = std::chrono::steady_clock::now() + time;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// This process's environment with the given values, for a scope.
class ScopedEnvironment {
public:
    explicit ScopedEnvironment(const std::map<std::string, std::string>& values) {
        for (const auto& [name, value] : values) {
            const char* old = std::getenv(name.c_str());
            saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
            setenv(name.c_str(), value.c_str(), 1);
        }
    }
    ~ScopedEnvironment() {
        for (const auto& [name, value] : saved_)
            value ? setenv(name.c_str(), value->c_str(), 1) : unsetenv(name.c_str());
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

}  // namespace

// A start that is held before the program runs (a write lease on the executable keeps it in
// execve, as a stop would) is waited for only until the time-out, and holds nothing of ours
// meanwhile; the program gets the environment it was given, or ours.
TEST_F(WorkspaceTest, AHeldStartIsWaitedForOnlyUntilTheTimeOutAndHoldsNothingOfOurs) {
    const auto out = dir_ / "status.txt";
    const auto who = dir_ / "Who.app/Contents/MacOS/who";
    qv_test::makeScriptBundle(dir_ / "Who.app", "who",
                              "printf '%s\\n' \"QV_PROBE=${QV_PROBE-}\" > '" + out.string() + ".tmp' && mv '" +
                                  out.string() + ".tmp' '" + out.string() + "'");
    chmod(who.c_str(), 0755);
    const struct {
        const char* name;
        bool givenEnvironment;
        bool heldBeforeItRuns;
    } cases[] = {{"given environment", true, false}, {"inherited environment", false, false}, {"held", false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(out);
        LaunchConfiguration config;
        if (c.givenEnvironment) config.environment = std::map<std::string, std::string>{{"QV_PROBE", "given"}};
        int leased = -1;
        void (*ioHandler)(int) = SIG_DFL;
        if (c.heldBeforeItRuns) {
            ioHandler = signal(SIGIO, SIG_IGN);  // the lease holder is told of the open
            leased = open(who.c_str(), O_RDONLY | O_CLOEXEC);
            // A write lease is refused while another descriptor of the file is open: the earlier
            // cases' shells may still hold the script they run, after its last line wrote.
            ASSERT_TRUE(within(std::chrono::seconds(30),
                               [&] { return fcntl(leased, F_SETLEASE, F_WRLCK) == 0 || errno != EAGAIN; }));
            ASSERT_EQ(fcntl(leased, F_GETLEASE), F_WRLCK) << std::strerror(errno);
            config.startTimeOut = std::chrono::milliseconds(200);
        }
        const std::size_t before = ownDescriptorCount();
        const auto result = [&] {
            const ScopedEnvironment inherited(std::map<std::string, std::string>{{"QV_PROBE", "inherited"}});
            return Workspace().openApplication(dir_ / "Who.app", 0, config);
        }();
        ASSERT_TRUE(std::holds_alternative<RunningApplication>(result));
        const auto started = std::get<RunningApplication>(result);
        if (c.heldBeforeItRuns) {
            EXPECT_FALSE(started.finishedLaunching);
            EXPECT_EQ(ownDescriptorCount(), before);
            const pid_t held = started.processIdentifier;
            EXPECT_GT(held, 0);
            // Its descriptors are set once it opens the program in execve, which breaks the lease.
            EXPECT_TRUE(within(std::chrono::seconds(30), [&] { return fcntl(leased, F_GETLEASE) != F_WRLCK; }));
            if (held > 0) {
                EXPECT_EQ(descriptorsOf(held), (std::vector<std::string>{"/dev/null", "/dev/null", "/dev/null", "pipe"}));
                kill(held, SIGKILL);
            }
            fcntl(leased, F_SETLEASE, F_UNLCK);
            close(leased);
            signal(SIGIO, ioHandler);
            continue;
        }
        EXPECT_TRUE(started.finishedLaunching);
        ASSERT_TRUE(qv_test::waitForFile(out));
        EXPECT_EQ(qv_test::readAll(out), std::string("QV_PROBE=") + (c.givenEnvironment ? "given" : "inherited") + "\n");
    }
}

TEST_F(WorkspaceTest, OnlySecureAddressesAreOpened) {
    EXPECT_FALSE(Workspace().openURL("http://example.invalid/"));
    EXPECT_FALSE(Workspace().openURL("file:///etc/passwd"));
}

TEST_F(WorkspaceTest, ScreenReaderStateComesFromTheSetting) {
    unsetenv("QV_SCREEN_READER");
    EXPECT_FALSE(Workspace().isVoiceOverEnabled());
    setenv("QV_SCREEN_READER", "1", 1);
    EXPECT_TRUE(Workspace().isVoiceOverEnabled());
    setenv("QV_SCREEN_READER", "0", 1);
    EXPECT_FALSE(Workspace().isVoiceOverEnabled());
    unsetenv("QV_SCREEN_READER");
}
