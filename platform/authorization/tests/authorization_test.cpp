#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "qv_platform/authorization.hpp"
#include "qv_platform_testing/sandbox.hpp"

namespace {

using namespace qv_platform;
using qv_platform_testing::Sandbox;
using qv_platform_testing::ScopedEnv;

const char kShell[] = "/bin/sh";
const char kPrompt[] = "prompt text";

OSStatus createFor(const char* right, const char* tool, AuthorizationRef* ref) {
    const AuthorizationItem rightItem{right, std::strlen(tool), tool, 0};
    const AuthorizationItemSet rights{1, &rightItem};
    const AuthorizationItem promptItem{kAuthorizationEnvironmentPrompt, sizeof kPrompt - 1, kPrompt, 0};
    const AuthorizationItemSet environment{1, &promptItem};
    return AuthorizationServices::shared().create(&rights, &environment, 19, ref);
}

int waitStatus(pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// In a forked child: runs the command with an authorization for the shell and ends with the
// shell's exit status (4 when not authorized, 5 when the shell did not start).
[[noreturn]] void runInChild(std::string command) {
    AuthorizationRef ref = nullptr;
    if (createFor(kAuthorizationRightExecute, kShell, &ref) != 0) _exit(4);
    char dashC[] = "-c";
    char* const args[] = {dashC, command.data(), nullptr};
    pid_t child = -1;
    if (AuthorizationServices::shared().executeWithPrivileges(ref, kShell, 0, args, &child) != 0) _exit(5);
    _exit(waitStatus(child));
}

TEST(Authorization, RejectsOtherRightsAndRefusesWhenSetTo) {
    AuthorizationRef ref = nullptr;
    EXPECT_EQ(createFor("system.privilege.other", kShell, &ref), errAuthorizationInvalidSet);
    ScopedEnv refuse("QV_AUTHORIZATION_REFUSE", "1");
    EXPECT_EQ(createFor(kAuthorizationRightExecute, kShell, &ref), errAuthorizationCanceled);
    EXPECT_EQ(ref, nullptr);
}

// The command's environment is what was set for it: none of the caller's own variables, not
// even those of names that a command takes, reaches it.
TEST(Authorization, SuperuserRunsTheAuthorizedToolOnlyWithTheEnvironment) {
    if (geteuid() != 0) GTEST_SKIP() << "without the superuser's rights the system's elevation tool would ask for a password";
    Sandbox sandbox;
    const auto out = sandbox.root() / "out";
    setCommandVariable("FILE_PATH", out.string());
    ScopedEnv hers("DST_FILENAME", "hers");
    ScopedEnv tmpdir("TMPDIR", "/hers");
    EXPECT_EQ(commandVariable("DST_FILENAME"), std::nullopt);
    AuthorizationRef ref = nullptr;
    ASSERT_EQ(createFor(kAuthorizationRightExecute, kShell, &ref), errAuthorizationSuccess);
    char dashC[] = "-c";
    char command[] = "{ id -u; echo \"${DST_FILENAME-unset} ${TMPDIR-unset}\"; } > \"$FILE_PATH\"; exit 7";
    char* const args[] = {dashC, command, nullptr};
    pid_t child = -1;
    EXPECT_EQ(AuthorizationServices::shared().executeWithPrivileges(ref, "/bin/bash", 0, args, &child),
              errAuthorizationDenied);
    ASSERT_EQ(AuthorizationServices::shared().executeWithPrivileges(ref, kShell, 0, args, &child), errAuthorizationSuccess);
    EXPECT_EQ(waitStatus(child), 7);
    EXPECT_EQ(Sandbox::read(out), "0\nunset unset\n");
    EXPECT_EQ(AuthorizationServices::shared().free(ref, 0), errAuthorizationSuccess);
    clearCommandVariables();
}

// In a forked child, as the user "nobody" with the elevation tool at `tool` replaced by the
// stand-in script (in a file system of the child's own): runs each command of `names` by the
// run's helper, each with an authorization of its own, and ends with 0 when their wait statuses
// are `expected` (-1 for a refused name), else 1.
int runAsNobodyThrough(const std::string& tool, const std::string& standIn, const std::vector<std::string>& names,
                       const std::vector<int>& expected) {
    Sandbox sandbox;
    const auto script = sandbox.root() / "stand-in";
    Sandbox::writeScript(script, standIn);
    const pid_t pid = fork();
    if (pid == 0) {
        const bool bind = access(tool.c_str(), F_OK) == 0;
        if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            (bind ? mount(script.c_str(), tool.c_str(), nullptr, MS_BIND, nullptr)
                  : mount("tmpfs", "/usr/sbin", "tmpfs", 0, "size=1m")) != 0)
            _exit(2);
        if (!bind) std::filesystem::copy_file(script, tool);
        if (setresgid(65534, 65534, 65534) != 0 || setresuid(65534, 65534, 65534) != 0) _exit(3);
        AuthorizationRef ref = nullptr;
        bool asExpected = true;
        for (std::size_t i = 0; i < names.size(); ++i) {
            if (createFor(kAuthorizationRightExecute, kShell, &ref) != 0) _exit(4);
            char dashC[] = "-c";
            char ignored[] = "exit 99";
            char* const args[] = {dashC, ignored, nullptr};
            int status = -1;
            const OSStatus ran = AuthorizationServices::shared().executeCommandAndWait(ref, kShell, args, names[i], &status);
            asExpected = asExpected && (expected[i] == -1 ? ran == errAuthorizationDenied
                                                          : ran == errAuthorizationSuccess && status == expected[i]);
            // The authorization covers the helper's commands alone.
            pid_t child = -1;
            asExpected = asExpected && AuthorizationServices::shared().executeWithPrivileges(
                                           ref, kShell, 0, args, &child) == errAuthorizationDenied;
            AuthorizationServices::shared().free(ref, 0);
        }
        _exit(asExpected ? 0 : 1);
    }
    return waitStatus(pid);
}

// Through the elevation tool (stand-ins for sudo and pkexec that clear the environment, as they
// do), the run's helper starts once for all its commands, and each gets exactly the variables set
// for it, whatever their names, and none of the caller's own. A name that is not one of the
// installer's commands is refused.
TEST(Authorization, OneHelperRunsTheNamedCommandsWithExactlyTheirVariables) {
    if (geteuid() != 0) GTEST_SKIP() << "needs the superuser to stand tools in for sudo and pkexec";
    struct Row {
        const char* tool;
        const char* display;
        std::string standIn;
    };
    Sandbox sandbox;
    chmod(sandbox.root().c_str(), 0777);
    const auto starts = sandbox.root() / "starts";
    const auto out = sandbox.root() / "out";
    const Row rows[] = {
        {"/usr/bin/sudo", nullptr, "echo sudo >> '" + starts.string() + "'\nshift 3\nexec /usr/bin/env -i \"$@\""},
        {"/usr/sbin/pkexec", ":0", "echo pkexec >> '" + starts.string() + "'\nexec /usr/bin/env -i PKEXEC_UID=65534 \"$@\""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.tool);
        if (access("/usr/bin/sudo", X_OK) != 0 && std::string(row.tool) == "/usr/bin/sudo") continue;
        if (access("/usr/bin/pkexec", X_OK) == 0 && std::string(row.tool) == "/usr/sbin/pkexec") continue;
        std::filesystem::remove(starts);
        std::filesystem::remove(out);
        ScopedEnv display("DISPLAY", row.display ? std::optional<std::string>(row.display) : std::nullopt);
        ScopedEnv wayland("WAYLAND_DISPLAY", std::nullopt);
        ScopedEnv hers("FILE_NAME", "hers");
        ScopedEnv other("HERS", "hers");
        setPrivilegedCommands({{"probe.sh", "echo \"${FILE_NAME-unset} ${A_NAME_OF_THIS_STEP_ONLY-unset} ${HERS-unset} "
                                            "${PKEXEC_UID-unset}\" >> \"$OUT\"; exit 7"}});
        clearCommandVariables();
        setCommandVariable("OUT", out.string());
        setCommandVariable("FILE_NAME", "ours");
        setCommandVariable("A_NAME_OF_THIS_STEP_ONLY", "step");
        EXPECT_EQ(runAsNobodyThrough(row.tool, row.standIn, {"probe.sh", "other.sh", "probe.sh"}, {7 << 8, -1, 7 << 8}), 0);
        EXPECT_EQ(Sandbox::read(out), "ours step unset unset\nours step unset unset\n");
        EXPECT_EQ(Sandbox::read(starts), std::string(row.display ? "pkexec" : "sudo") + "\n");
        clearCommandVariables();
    }
    setPrivilegedCommands({});
}

// A process that holds only the effective superuser id still runs the shell as the superuser
// (the shell would otherwise drop to the real user).
TEST(Authorization, EffectiveSuperuserRunsTheShellAsTheSuperuser) {
    if (geteuid() != 0) GTEST_SKIP() << "needs the superuser";
    Sandbox sandbox;
    const auto out = sandbox.root() / "ids";
    setCommandVariable("FILE_PATH", out.string());
    const pid_t pid = fork();
    if (pid == 0) {
        if (setreuid(65534, 0) != 0) _exit(3);
        runInChild("echo $(id -ru) $(id -u) > \"$FILE_PATH\"");
    }
    EXPECT_EQ(waitStatus(pid), 0);
    EXPECT_EQ(Sandbox::read(out), "0 0\n");
    clearCommandVariables();
}

// The run's helper, started as the elevation tool starts it but directly: its input and output
// are the test's socket.
class Helper {
public:
    Helper() {
        int ends[2];
        if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(ends[1], 0);
            dup2(ends[1], 1);
            execl("/usr/bin/perl", "perl", "-T", QV_PRIVILEGED_HELPER_PL, nullptr);
            _exit(127);
        }
        close(ends[1]);
        socket_ = ends[0];
    }
    ~Helper() {
        if (socket_ >= 0) close(socket_);
        if (pid_ > 0) waitpid(pid_, nullptr, 0);
    }
    void send(const std::string& bytes) const { ASSERT_EQ(write(socket_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size())); }
    std::string reply() const {
        std::string line;
        for (char c = 0; read(socket_, &c, 1) == 1 && c != '\n';) line += c;
        return line;
    }
    // Ends its input: its exit status.
    int endInput() {
        shutdown(socket_, SHUT_WR);
        const int status = waitStatus(pid_);
        pid_ = -1;
        return status;
    }
    pid_t pid() const { return pid_; }

private:
    pid_t pid_ = -1;
    int socket_ = -1;
};

std::string fields(std::initializer_list<std::string> each) {
    std::string out;
    for (const auto& field : each) out += field + '\0';
    return out;
}

// The helper runs only the commands it was handed, by name, with variables by name and their
// values byte for byte; it hands back each command's status, keeps the command's own output off
// its replies, passes a signal on to the running command, and ends at the end of its input.
TEST(PrivilegedHelper, RunsOnlyItsCommandsByNameAndHandsBackTheirStatus) {
    Sandbox sandbox;
    const auto out = sandbox.root() / "out";
    const std::string value = "a\nb 'c\" $d \\e\n";
    Helper helper;
    EXPECT_EQ(helper.reply(), "ready");
    helper.send(fields({"echo.sh", "echo noise; printf %s \"$V\" > \"$OUT\"; exit 7", "kill.sh", "kill -KILL $$",
                        "trap.sh", "trap 'exit 42' TERM; : > \"$OUT\"; while :; do sleep 0.01; done", ""}));
    const std::string outVariable = "OUT=" + out.string();
    struct Row {
        std::string request;
        std::string reply;
    };
    const Row rows[] = {
        {fields({"echo.sh", outVariable, "V=" + value, ""}), "exit 7"},
        {fields({"kill.sh", ""}), "signal 9"},
        {fields({"other.sh", outVariable, ""}), "refused"},
        {fields({"echo -n; exit 0", ""}), "refused"},
        {fields({"echo.sh", "lower=1", outVariable, ""}), "refused"},
        {fields({"echo.sh", "NOVALUE", outVariable, ""}), "refused"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.reply);
        helper.send(row.request);
        EXPECT_EQ(helper.reply(), row.reply);
    }
    EXPECT_EQ(Sandbox::read(out), value);

    std::filesystem::remove(out);
    helper.send(fields({"trap.sh", outVariable, ""}));
    for (int k = 0; k < 200 && !std::filesystem::exists(out); ++k) usleep(10000);
    kill(helper.pid(), SIGTERM);
    EXPECT_EQ(helper.reply(), "exit 42");
    EXPECT_EQ(helper.endInput(), 0);
}

}  // namespace
