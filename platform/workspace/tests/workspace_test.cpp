#include "qv_platform/workspace.hpp"

#include "test_bundle.hpp"

#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <cstdlib>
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
    uid_t unused = 54321;
    while (getpwuid(unused)) ++unused;

    // What the program runs as, written where any account may write.
    const auto out = dir_ / "out" / "status.txt";
    fs::create_directories(out.parent_path());
    chmod(out.parent_path().c_str(), 0777);
    qv_test::makeScriptBundle(dir_ / "Who.app", "who",
                              "grep -E '^(Uid|Gid|Groups):' /proc/$$/status > '" + out.string() + ".tmp' && mv '" +
                                  out.string() + ".tmp' '" + out.string() + "'");
    chmod((dir_ / "Who.app/Contents/MacOS/who").c_str(), 0755);
    const struct {
        uid_t account;
        int code;
    } cases[] = {{kNobody, 0}, {unused, ESRCH}};
    for (const auto& c : cases) {
        LaunchConfiguration config;
        config.account = c.account;
        const auto result = Workspace().openApplication(dir_ / "Who.app", 0, config);
        if (c.code != 0) {
            ASSERT_TRUE(std::holds_alternative<PlatformError>(result)) << c.account;
            EXPECT_EQ(std::get<PlatformError>(result).code, c.code);
            continue;
        }
        ASSERT_TRUE(std::holds_alternative<RunningApplication>(result));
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
