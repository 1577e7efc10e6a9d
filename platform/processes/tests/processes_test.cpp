#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <future>

#include "qv_platform/running_application.hpp"
#include "qv_platform/user_unix_task.hpp"
#include "qv_platform_testing/sandbox.hpp"
#include "qv_platform_testing/signal_state.hpp"

namespace {

namespace fs = std::filesystem;
using namespace qv_platform;
using qv_platform_testing::Sandbox;

// Runs the tool with both output streams on one pipe; the output and the handler's error.
std::pair<std::string, std::optional<TaskError>> run(const fs::path& tool, const std::vector<std::string>& args) {
    auto created = UserUnixTask::create(tool);
    EXPECT_TRUE(std::holds_alternative<std::shared_ptr<UserUnixTask>>(created));
    auto task = std::get<std::shared_ptr<UserUnixTask>>(created);
    auto pipe = std::make_shared<Pipe>();
    task->setStandardOutput(pipe);
    task->setStandardError(pipe);
    std::promise<std::optional<TaskError>> done;
    task->execute(args, [&done](std::optional<TaskError> error) { done.set_value(error); });
    std::string out;
    for (std::string d = pipe->availableData(); !d.empty(); d = pipe->availableData()) out += d;
    return {out, done.get_future().get()};
}

TEST(UserUnixTask, ArgumentsGoAsGivenAndTheExitStatusIsNoError) {
    Sandbox sandbox;
    const fs::path tool = sandbox.root() / "tool";
    Sandbox::writeScript(tool, "for a in \"$@\"; do printf '[%s]' \"$a\"; done; echo err >&2; exit 3");
    const auto [out, error] = run(tool, {"a b", "$(x);", ""});
    EXPECT_EQ(out, "[a b][$(x);][]err\n");
    EXPECT_FALSE(error);
}

TEST(UserUnixTask, CreationNeedsAnExecutableFile) {
    Sandbox sandbox;
    Sandbox::write(sandbox.root() / "plain", "x");
    for (const auto& path : {sandbox.root() / "missing", sandbox.root(), sandbox.root() / "plain"}) {
        if (path == sandbox.root() / "plain" && geteuid() == 0) continue;  // root may run anything
        EXPECT_TRUE(std::holds_alternative<TaskError>(UserUnixTask::create(path))) << path;
    }
}

TEST(UserUnixTask, FailedStartIsReportedToTheHandler) {
    Sandbox sandbox;
    const fs::path tool = sandbox.root() / "tool";
    Sandbox::writeScript(tool, "exit 0");
    auto task = std::get<std::shared_ptr<UserUnixTask>>(UserUnixTask::create(tool));
    Sandbox::write(tool, "\x7f" "ELF broken");  // no longer something the system can start
    std::promise<std::optional<TaskError>> done;
    task->execute({}, [&done](std::optional<TaskError> error) { done.set_value(error); });
    const auto error = done.get_future().get();
    ASSERT_TRUE(error);
    EXPECT_EQ(error->domain, kTaskPosixErrorDomain);
}

TEST(ChildProcess, RunsInItsWorkingFolderAndGivesTheStatus) {
    Sandbox sandbox;
    EXPECT_EQ(runChildProcess("/bin/sh", {"-c", "pwd > where; exit 4"}, sandbox.root()), 4);
    EXPECT_EQ(Sandbox::read(sandbox.root() / "where"), sandbox.root().string() + "\n");
    EXPECT_EQ(runChildProcess("/bin/sh", {"-c", "kill -9 $$"}, std::nullopt), 9);
    EXPECT_EQ(runChildProcess(sandbox.root() / "missing", {}, std::nullopt), std::nullopt);
    EXPECT_EQ(runChildProcess("/bin/true", {}, sandbox.root() / "missing"), std::nullopt);
}

// Both ways a child starts (spawned, and forked to become the superuser in full) give it what the
// start asks for: its folder, a session of its own, /dev/null streams, the environment given and
// no descriptor beyond its three streams; every signal at its default and none blocked, though
// this process was started ignoring and blocking those that would end a shell (as nohup and a
// shell's trap '' leave them, and an elevation tool passes them on); and both tell a program that
// could not be executed.
TEST(ChildStart, BothWaysGiveTheChildWhatTheStartAsks) {
    Sandbox sandbox;
    const fs::path out = sandbox.root() / "seen";
    const std::string script =
        "{ pwd; echo \"${ONLY-unset} ${HOME-unset}\"; [ \"$(cut -d' ' -f6 /proc/$$/stat)\" = $$ ] && echo leader;"
        " readlink /proc/$$/fd/0 /proc/$$/fd/2; [ -e /proc/$$/fd/50 ] && echo leaked; id -ru; } > seen; " +
        std::string(qv_platform_testing::kShellsOwnSignalState) + " > signals";
    const qv_platform_testing::StartedIgnoring started;
    const ChildStart start{.arguments = {"/bin/sh", "-c", script},
                           .environment = std::vector<std::string>{"ONLY=given", "PATH=/bin:/usr/bin"},
                           .workingDirectory = sandbox.root(),
                           .streams = {kNullStream, kInheritedStream, kNullStream},
                           .ownSession = true};
    const std::string expected = sandbox.root().string() + "\ngiven unset\nleader\n/dev/null\n/dev/null\n";
    // A descriptor of ours that is not closed at exec, which the child must not get.
    ASSERT_EQ(dup2(open("/dev/null", O_RDONLY), 50), 50);
    EXPECT_EQ(runChildProcess(start), 0);
    EXPECT_EQ(Sandbox::read(out), expected + std::to_string(getuid()) + "\n");
    const fs::path signals = sandbox.root() / "signals";
    EXPECT_TRUE(qv_platform_testing::ignoresAndBlocksNone(Sandbox::read(signals))) << Sandbox::read(signals);
    int error = 0;
    EXPECT_EQ(startChild({.arguments = {(sandbox.root() / "missing").string()}}, error), -1);
    EXPECT_EQ(error, ENOENT);
    if (geteuid() != 0) {
        close(50);
        GTEST_SKIP() << "the start as the superuser needs its effective id";
    }
    fs::remove(out);
    fs::remove(signals);
    const pid_t tester = fork();
    if (tester == 0) {
        // The effective superuser id alone, as a set-user-id installer holds it.
        if (setreuid(65534, 0) != 0) _exit(3);
        ChildStart asRoot = start;
        asRoot.asSuperuser = true;
        int failed = 0;
        const bool missingTold =
            startChild({.arguments = {"/nonexistent/tool"}, .asSuperuser = true}, failed) == -1 && failed == ENOENT;
        _exit(runChildProcess(asRoot) == 0 && missingTold ? 0 : 1);
    }
    close(50);
    EXPECT_EQ(waitForChild(tester), 0);
    EXPECT_EQ(Sandbox::read(out), expected + "0\n");
    EXPECT_TRUE(qv_platform_testing::ignoresAndBlocksNone(Sandbox::read(signals))) << Sandbox::read(signals);
}

// The start time names a process even when its name holds spaces and parentheses, and only
// while it is there.
TEST(ProcessStartTime, IsReadPastTheNameWhileTheProcessIsThere) {
    Sandbox sandbox;
    const fs::path tool = sandbox.root() / "a) b (c";
    Sandbox::writeScript(tool, "exec sleep 60");
    const auto ours = processStartTime(getpid());
    ASSERT_TRUE(ours);
    int error = 0;
    const pid_t child = startChild({.arguments = {tool.string()}}, error);
    ASSERT_GT(child, 0);
    const auto theirs = processStartTime(child);
    EXPECT_TRUE(theirs && *theirs >= *ours);
    kill(child, SIGKILL);
    waitForChild(child);
    EXPECT_EQ(processStartTime(child), std::nullopt);
}

TEST(DecodeUtf8, AcceptsOnlyWellFormedText) {
    EXPECT_EQ(decodeUtf8("plain ä 日本 😀"), "plain ä 日本 😀");
    EXPECT_EQ(decodeUtf8(""), "");
    for (const std::string bad : {"\xff", "\xc0\xaf", "\xe0\x80\xaf", "\xed\xa0\x80", "\xf4\x90\x80\x80", "\xe6\x97"})
        EXPECT_EQ(decodeUtf8(bad), std::nullopt);
}

TEST(SystemToolPath, SettingElseOurToolBesideTheProgram) {
    qv_platform_testing::ScopedEnv unset("QV_XATTR_TOOL", std::nullopt);
    EXPECT_EQ(systemToolPath("QV_XATTR_TOOL", "qv-xattr"), fs::read_symlink("/proc/self/exe").parent_path() / "qv-xattr");
    qv_platform_testing::ScopedEnv set("QV_XATTR_TOOL", "/opt/xattr");
    EXPECT_EQ(systemToolPath("QV_XATTR_TOOL", "qv-xattr"), "/opt/xattr");
}

TEST(RunningBundleApplication, FindsProcessesByTheirBundlesIdentifier) {
    Sandbox sandbox;
    // The sandbox's name is the machine's one of its kind: no other run's copies bear it.
    const std::string id = "com.quorvel.listing." + sandbox.root().filename().string();
    const fs::path bundle = sandbox.applications() / "Listed.app";
    Sandbox::makeApp(bundle, id);
    const fs::path exe = bundle / "Contents" / "MacOS" / "Listed";
    fs::copy_file("/bin/sleep", exe);
    fs::permissions(exe, fs::perms::owner_all);
    const fs::path loose = sandbox.root() / "Listed";  // the same program outside a bundle
    fs::copy_file("/bin/sleep", loose);
    fs::permissions(loose, fs::perms::owner_all);

    const pid_t inBundle = fork();
    if (inBundle == 0) {
        execl(exe.c_str(), exe.c_str(), "30", static_cast<char*>(nullptr));
        _exit(127);
    }
    const pid_t outside = fork();
    if (outside == 0) {
        execl(loose.c_str(), loose.c_str(), "30", static_cast<char*>(nullptr));
        _exit(127);
    }
    std::vector<RunningBundleApplication> found;
    for (int i = 0; i < 3000 && found.empty(); ++i) {
        found = RunningBundleApplication::runningApplicationsWithBundleIdentifier(id);
        if (found.empty()) usleep(10000);
    }
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].processIdentifier(), inBundle);
    EXPECT_EQ(found[0].bundleURL(), bundle);
    EXPECT_TRUE(RunningBundleApplication::runningApplicationsWithBundleIdentifier(id + ".other").empty());

    EXPECT_TRUE(found[0].terminate());
    int status = 0;
    waitpid(inBundle, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM);
    EXPECT_TRUE(RunningBundleApplication::runningApplicationsWithBundleIdentifier(id).empty());
    EXPECT_FALSE(found[0].terminate());  // reaped: nothing left to ask
    kill(outside, SIGKILL);
    waitpid(outside, nullptr, 0);
}

}  // namespace
