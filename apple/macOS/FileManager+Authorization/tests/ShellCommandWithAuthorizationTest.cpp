#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mount.h>
#include <sys/wait.h>

#include <cstring>

#include "FileManager+Authorization/ShellCommandWithAuthorization.hpp"
#include "qv_platform/authorization.hpp"
#include "qv_platform_testing/log_capture.hpp"
#include "qv_platform_testing/sandbox.hpp"

namespace {

using qv_platform_testing::env;
using qv_platform_testing::LogCapture;
using qv_platform_testing::Sandbox;
using qv_platform_testing::ScopedEnv;

constexpr const char* kPrompt = "Test prompt";

std::string failureLine(const std::string& name, int status) {
    return "Failed to run shell command '" + name + "' with authorization, status: " + std::to_string(status);
}

TEST(ShellCommandWithAuthorization, RunsTheCommandWithPathSetAndRestoresPath) {
    Sandbox sandbox;
    const auto out = sandbox.root() / "path.txt";
    qv_platform::setCommandVariable("FILE_PATH", out.string());
    for (const std::optional<std::string>& before : {std::optional<std::string>("/opt/custom:/usr/bin"),
                                                     std::optional<std::string>()}) {
        ScopedEnv path("PATH", before);
        LogCapture logs;
        EXPECT_EQ(runShellCommandWithAuthorizationForExitStatus(kPrompt, "printf %s \"$PATH\" > \"$FILE_PATH\"", "path.sh"),
                  0);
        EXPECT_EQ(Sandbox::read(out), "/bin:/usr/bin");
        // The command's PATH is its own: the process environment, which other threads read at
        // any moment, is never changed.
        EXPECT_EQ(env("PATH"), before);
        EXPECT_EQ(logs.systemLines(), std::vector<std::string>{"Running shell command with authorization: 'path.sh'"});
    }
}

// A shell that a signal ended was authorized and started: it ends with the status a shell gives
// such a command, not with none, which tells that it never ran.
TEST(ShellCommandWithAuthorization, NonZeroExitOrSignalIsAFailureWithStatusZero) {
    for (const auto& [command, exitStatus] : {std::pair<std::string, std::optional<int>>{"exit 1", 1},
                                              {"kill -9 $$", 128 + SIGKILL}}) {
        LogCapture logs;
        EXPECT_EQ(runShellCommandWithAuthorizationForExitStatus(kPrompt, command.c_str(), "ending.sh"), exitStatus);
        const auto lines = logs.systemLines();
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[1], failureLine("ending.sh", 0));
    }
}

TEST(ShellCommandWithAuthorization, RefusedAuthorizationChangesNothing) {
    Sandbox sandbox;
    const auto marker = sandbox.root() / "ran";
    qv_platform::setCommandVariable("FILE_PATH", marker.string());
    ScopedEnv refuse("QV_AUTHORIZATION_REFUSE", "1");
    ScopedEnv path("PATH", "/opt/before");
    ScopedEnv tmp("TMPDIR", (sandbox.root() / "missing").string());
    const auto previous = signal(SIGCHLD, SIG_IGN);
    LogCapture logs;

    EXPECT_EQ(runShellCommandWithAuthorizationForExitStatus(kPrompt, "touch \"$FILE_PATH\"", "touch.sh"), std::nullopt);

    EXPECT_EQ(signal(SIGCHLD, previous), SIG_IGN);
    EXPECT_EQ(env("PATH"), "/opt/before");
    EXPECT_EQ(env("TMPDIR"), (sandbox.root() / "missing").string());
    EXPECT_FALSE(std::filesystem::exists(marker));
    EXPECT_EQ(logs.systemLines(),
              (std::vector<std::string>{"Running shell command with authorization: 'touch.sh'",
                                        failureLine("touch.sh", qv_platform::errAuthorizationCanceled)}));
}

// Records what the runner asks of the authorization services and refuses.
class RecordingServices : public qv_platform::AuthorizationServices {
public:
    qv_platform::OSStatus create(const qv_platform::AuthorizationItemSet* rights,
                                 const qv_platform::AuthorizationItemSet* environment, std::uint32_t flags,
                                 qv_platform::AuthorizationRef*) override {
        this->flags = flags;
        right = rights->items[0].name;
        tool.assign(static_cast<const char*>(rights->items[0].value), rights->items[0].valueLength);
        toolLength = rights->items[0].valueLength;
        promptName = environment->items[0].name;
        prompt.assign(static_cast<const char*>(environment->items[0].value), environment->items[0].valueLength);
        return qv_platform::errAuthorizationCanceled;
    }
    std::uint32_t flags = 0;
    std::string right, tool, promptName, prompt;
    std::size_t toolLength = 0;
};

TEST(ShellCommandWithAuthorization, AsksForTheAdministratorRightWithTheUtf8Prompt) {
    auto services = std::make_shared<RecordingServices>();
    qv_platform::AuthorizationServices::setShared(services);
    const char* prompt = "Quorvel möchte – 更新";
    LogCapture logs;
    EXPECT_EQ(runShellCommandWithAuthorizationForExitStatus(prompt, "true", "true.sh"), std::nullopt);
    qv_platform::AuthorizationServices::setShared(nullptr);
    EXPECT_EQ(services->flags, 19u);
    EXPECT_EQ(services->right, "system.privilege.admin");
    EXPECT_EQ(services->tool, "/bin/sh");
    EXPECT_EQ(services->toolLength, 7u);
    EXPECT_EQ(services->promptName, "prompt");
    EXPECT_EQ(services->prompt, prompt);
    EXPECT_EQ(services->prompt.size(), std::strlen(prompt));
}

// A child of the installer that ends first (a tool another operation left running) is not
// taken for the privileged shell.
TEST(ShellCommandWithAuthorization, WaitsForItsOwnShellOnly) {
    pid_t other = -1;
    char truePath[] = "/bin/true";
    char* argv[] = {truePath, nullptr};
    ASSERT_EQ(posix_spawn(&other, truePath, nullptr, nullptr, argv, nullptr), 0);
    LogCapture logs;
    EXPECT_EQ(runShellCommandWithAuthorizationForExitStatus(kPrompt, "sleep 0.3; exit 1", "sleep.sh"), 1);
    int status = -1;
    EXPECT_EQ(waitpid(other, &status, 0), other);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

}  // namespace

namespace {

// Runs the command as the user "nobody" with a stand-in for pkexec (the elevation tool of a
// graphical session) that behaves as the script says; the child's exit status is 0 when the
// result and the system-log lines are as expected.
int runWithPkexecStandIn(const std::string& standIn, bool expectedResult, const std::string& expectedLine,
                         const char* command = "true") {
    const pid_t pid = fork();
    if (pid == 0) {
        // The stand-in lies in a file system of this child's own over /usr/sbin.
        if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            mount("tmpfs", "/usr/sbin", "tmpfs", 0, "size=1m") != 0)
            _exit(2);
        Sandbox::writeScript("/usr/sbin/pkexec", standIn);
        if (setresgid(65534, 65534, 65534) != 0 || setresuid(65534, 65534, 65534) != 0) _exit(3);
        setenv("DISPLAY", ":0", 1);
        std::vector<std::string> lines;
        qv_platform::setSystemLogSink([&](std::string_view line) { lines.emplace_back(line); });
        const bool result = runShellCommandWithAuthorizationForExitStatus(kPrompt, command, "true.sh") == 0;
        const bool logged = expectedLine.empty() ? lines.size() == 1 : lines.size() == 2 && lines[1] == expectedLine;
        _exit(result == expectedResult && logged ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace

// pkexec asks for the password only when it starts the run's helper: a dismissed dialog is
// logged with the cancellation status, as a refused authorization is, not as a command that
// failed. Once it is granted, a command that is not one of the installer's own is refused.
TEST(ShellCommandWithAuthorization, DismissedPkexecDialogIsACancelledAuthorization) {
    if (geteuid() != 0) GTEST_SKIP() << "needs the superuser to stand a tool in for pkexec";
    if (access("/usr/bin/pkexec", X_OK) == 0 || access("/bin/pkexec", X_OK) == 0)
        GTEST_SKIP() << "the system's pkexec would be found first";
    EXPECT_EQ(runWithPkexecStandIn("exit 126", false, failureLine("true.sh", qv_platform::errAuthorizationCanceled)), 0);
    EXPECT_EQ(runWithPkexecStandIn("exit 127", false, failureLine("true.sh", qv_platform::errAuthorizationDenied)), 0);
    EXPECT_EQ(runWithPkexecStandIn("exec \"$@\"", false, failureLine("true.sh", qv_platform::errAuthorizationDenied)), 0);
}
