#include "qv_platform/workspace.hpp"

#include "test_bundle.hpp"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <sstream>
#include <vector>

using namespace qv_platform;
namespace fs = std::filesystem;

namespace {

class WorkspaceTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("qv-workspace-test-" + std::to_string(getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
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

// Run as an account: its user, groups and the names of its password entry, the rest of the
// environment as given or inherited; an account without a password entry starts nothing; a
// start that the account holds before the program runs is waited for only until the time-out,
// and holds nothing of ours meanwhile.
TEST_F(WorkspaceTest, ASuperuserLaunchAsAnAccountRunsWithItsIdentityOrStartsNothing) {
    if (geteuid() != 0) GTEST_SKIP() << "only the superuser can launch as another account";
    constexpr uid_t kNobody = 65534;
    const passwd* nobody = getpwuid(kNobody);
    if (!nobody) GTEST_SKIP() << "no password entry for " << kNobody;
    std::vector<gid_t> groups(64);
    int count = static_cast<int>(groups.size());
    ASSERT_GE(getgrouplist(nobody->pw_name, nobody->pw_gid, groups.data(), &count), 0);
    std::sort(groups.begin(), groups.begin() + count);
    std::vector<std::string> expected = {"Uid:", "65534", "65534", "65534", "65534", "Gid:"};
    expected.insert(expected.end(), 4, std::to_string(nobody->pw_gid));
    expected.push_back("Groups:");
    for (int k = 0; k < count; ++k) expected.push_back(std::to_string(groups[k]));
    const std::string name = nobody->pw_name;
    const std::string shell = *nobody->pw_shell ? nobody->pw_shell : "/bin/sh";
    for (const std::string& e : {"HOME=" + std::string(nobody->pw_dir), "USER=" + name, "LOGNAME=" + name,
                                 "SHELL=" + shell, std::string("QV_PROBE=42")})
        expected.push_back(e);
    uid_t unused = 54321;
    while (getpwuid(unused)) ++unused;

    // What the program runs as and with, written where any account may write.
    const auto out = dir_ / "out" / "status.txt";
    fs::create_directories(out.parent_path());
    chmod(out.parent_path().c_str(), 0777);
    const auto who = dir_ / "Who.app/Contents/MacOS/who";
    qv_test::makeScriptBundle(dir_ / "Who.app", "who",
                              "{ grep -E '^(Uid|Gid|Groups):' /proc/$$/status; printf '%s\\n' \"HOME=${HOME-}\" "
                              "\"USER=${USER-}\" \"LOGNAME=${LOGNAME-}\" \"SHELL=${SHELL-}\" \"QV_PROBE=${QV_PROBE-}\"; } > '" +
                                  out.string() + ".tmp' && mv '" + out.string() + ".tmp' '" + out.string() + "'");
    chmod(who.c_str(), 0755);
    // The launching account's names, which the program must not take for its own.
    const std::map<std::string, std::string> launchers = {
        {"HOME", "/root"}, {"USER", "root"}, {"LOGNAME", "root"}, {"SHELL", "/bin/bash"}, {"QV_PROBE", "42"}};
    const struct {
        const char* name;
        uid_t account;
        bool givenEnvironment;
        bool heldBeforeItRuns;  // the program is kept from taking up its executable
        int code;
    } cases[] = {{"given environment", kNobody, true, false, 0},
                 {"inherited environment", kNobody, false, false, 0},
                 {"held before it runs", kNobody, false, true, 0},
                 {"no password entry", unused, false, false, ESRCH}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(out);
        LaunchConfiguration config;
        config.account = c.account;
        if (c.givenEnvironment) config.environment = launchers;
        // A write lease on the executable holds the program in execve, after it took the
        // account's identity, as that account could stop it there.
        int leased = -1;
        void (*ioHandler)(int) = SIG_DFL;
        if (c.heldBeforeItRuns) {
            ioHandler = signal(SIGIO, SIG_IGN);  // the lease holder is told of the open
            leased = open(who.c_str(), O_RDONLY | O_CLOEXEC);
            ASSERT_EQ(fcntl(leased, F_SETLEASE, F_WRLCK), 0) << std::strerror(errno);
            config.startTimeOut = std::chrono::milliseconds(200);
        }
        const std::size_t before = ownDescriptorCount();
        const auto result = [&] {
            const ScopedEnvironment inherited(launchers);
            return Workspace().openApplication(dir_ / "Who.app", 0, config);
        }();
        if (c.code != 0) {
            ASSERT_TRUE(std::holds_alternative<PlatformError>(result));
            EXPECT_EQ(std::get<PlatformError>(result).code, c.code);
            continue;
        }
        ASSERT_TRUE(std::holds_alternative<RunningApplication>(result));
        const auto started = std::get<RunningApplication>(result);
        if (c.heldBeforeItRuns) {
            // Not waited for past the time-out, and nothing of ours left open here or there.
            EXPECT_FALSE(started.finishedLaunching);
            EXPECT_EQ(ownDescriptorCount(), before);
            const pid_t held = started.processIdentifier;
            EXPECT_GT(held, 0);
            if (held > 0) {
                std::istringstream status(qv_test::readAll("/proc/" + std::to_string(held) + "/status"));
                std::string line;
                while (std::getline(status, line) && !line.starts_with("Uid:")) {
                }
                EXPECT_EQ(line, "Uid:\t65534\t65534\t65534\t65534");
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
        std::istringstream status(qv_test::readAll(out));
        const std::vector<std::string> seen{std::istream_iterator<std::string>(status), {}};
        EXPECT_EQ(seen, expected);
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
