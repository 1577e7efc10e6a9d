#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "qv_platform/authorization.hpp"
#include "qv_platform/bounded_read.hpp"
#include "qv_platform/file_descriptor.hpp"
#include "privileged_helper.hpp"
#include "qv_platform_testing/priorities.hpp"
#include "qv_platform_testing/sandbox.hpp"
#include "qv_platform_testing/senders.hpp"
#include "qv_platform_testing/signal_state.hpp"

namespace {

using namespace qv_platform;
using qv_platform_testing::prioritiesOf;
using qv_platform_testing::Sandbox;
using qv_platform_testing::ignoresAndBlocksNone;
using qv_platform_testing::Senders;
using qv_platform_testing::takeHerLowestPriorities;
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
            asExpected = asExpected && AuthorizationServices::shared().executeWithPrivileges(ref, kShell, 0, args, &child) == errAuthorizationDenied;
            AuthorizationServices::shared().free(ref, 0);
        }
        _exit(asExpected ? 0 : 1);
    }
    return waitStatus(pid);
}

// Through the elevation tool (stand-ins for sudo and pkexec that clear the environment, as they
// do), the run's helper starts once for all its commands, and each gets exactly the variables set
// for it that it takes, and none of the caller's own nor one set for another command. A name that
// is not one of the installer's commands is refused.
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
        setPrivilegedCommands({{"probe.sh",
                                "echo \"${FILE_NAME-unset} ${A_NAME_OF_THIS_STEP_ONLY-unset} ${HERS-unset} "
                                "${PKEXEC_UID-unset} ${NOT_TAKEN-unset}\" >> \"$OUT\"; exit 7",
                                {"OUT", "FILE_NAME", "A_NAME_OF_THIS_STEP_ONLY"}}});
        clearCommandVariables();
        setCommandVariable("OUT", out.string());
        setCommandVariable("FILE_NAME", "ours");
        setCommandVariable("A_NAME_OF_THIS_STEP_ONLY", "step");
        setCommandVariable("NOT_TAKEN", "set for another command");
        EXPECT_EQ(runAsNobodyThrough(row.tool, row.standIn, {"probe.sh", "other.sh", "probe.sh"}, {7 << 8, -1, 7 << 8}), 0);
        EXPECT_EQ(Sandbox::read(out), "ours step unset unset unset\nours step unset unset unset\n");
        EXPECT_EQ(Sandbox::read(starts), std::string(row.display ? "pkexec" : "sudo") + "\n");
        clearCommandVariables();
    }
    setPrivilegedCommands({});
}

// Waits up to thirty seconds for the file to hold a line: the line.
std::string awaitLine(const std::filesystem::path& file) {
    for (int k = 0; k < 3000; ++k) {
        const std::string text = std::filesystem::exists(file) ? Sandbox::read(file) : std::string();
        if (!text.empty() && text.back() == '\n') return text.substr(0, text.size() - 1);
        usleep(10000);
    }
    return {};
}

bool alive(pid_t pid) { return kill(pid, 0) == 0; }

// The state letter of a process ('T' stopped), or 0 when there is none.
char stateOf(pid_t pid) {
    const std::string stat = Sandbox::read("/proc/" + std::to_string(pid) + "/stat");
    const auto end = stat.rfind(')');
    return end == std::string::npos || end + 2 >= stat.size() ? 0 : stat[end + 2];
}

// The parent of a process, or 0.
pid_t parentOf(pid_t pid) {
    const std::string stat = Sandbox::read("/proc/" + std::to_string(pid) + "/stat");
    const auto end = stat.rfind(')');
    if (end == std::string::npos) return 0;
    std::istringstream fields(stat.substr(end + 1));
    std::string state;
    pid_t parent = 0;
    fields >> state >> parent;
    return parent;
}

// Waits up to fifteen seconds for the process to be gone (or only a zombie): half the life of
// the tools that the commands leave running when they fail to end them.
bool endsSoon(pid_t pid) {
    for (int k = 0; k < 1500; ++k) {
        if (!alive(pid) || stateOf(pid) == 'Z') return true;
        usleep(10000);
    }
    return false;
}

// A stand-in for sudo as it runs a command: its child, which it waits for, relaying signals. Its
// ALRM is its own command timeout, as sudo's: HUP and TERM to the command, KILL two seconds later.
// With monitors, as many processes stand between it and the command, as sudo's monitor does when
// it runs the command in a pseudo-terminal (use_pty, from a terminal).
std::string sudoStandIn(const std::filesystem::path& folder, int monitors = 0) {
    std::string start = "/usr/bin/env -i \"$@\"";
    for (int k = 0; k < monitors; ++k) start = "/bin/sh -c '\"$@\"; exit $?' monitor " + start;
    return "echo sudo >> '" + (folder / "starts").string() + "'\necho $$ > '" + (folder / "sudo").string() +
           "'\nshift 3\n"
           "trap 'kill -HUP $helper; kill -TERM $helper; sleep 2; kill -KILL $helper 2>/dev/null' ALRM\n"
           "exec 3<&0\n" + start + " 0<&3 3<&- &\nhelper=$!\necho $helper > '" + (folder / "helper").string() +
           "'\nwait $helper\nwait $helper\n";
}

// Waits up to thirty seconds for the file to be there.
bool appears(const std::filesystem::path& file) {
    for (int k = 0; k < 3000 && !std::filesystem::exists(file); ++k) usleep(10000);
    return std::filesystem::exists(file);
}

// In a forked child, as the user "nobody" with sudo replaced by the stand-in: runs the command
// "step.sh" through the run's helper, writes its wait status to "status" and the status of the
// next authorization's creation to "next", waits for "go" and ends as a process ends (exit). A
// helper that sudo ends with HUP, then TERM, may have replied before the TERM came: the next
// creation then still succeeds, the next request learns of the helper's end without running
// anything, and "next" is the status of the creation after it. Asked to wait, it waits for
// "again" before the next creation, and "next" is that creation's status alone. The run leads a
// process group of its own, as a shell with job control starts her installer. Asked to list, once
// the step has run it starts a shell, by exec alone as any library may start a program (closing
// nothing), which lists the descriptors it holds in "descriptors".
pid_t runNobodysStepThroughSudo(const std::filesystem::path& folder, int monitors = 0, bool wait = false,
                                bool list = false) {
    Sandbox::writeScript(folder / "stand-in", sudoStandIn(folder, monitors));
    const pid_t pid = fork();
    if (pid != 0) {
        setpgid(pid, pid);
        return pid;
    }
    if (setpgid(0, 0) != 0 || unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        mount((folder / "stand-in").c_str(), "/usr/bin/sudo", nullptr, MS_BIND, nullptr) != 0 ||
        setresgid(65534, 65534, 65534) != 0 || setresuid(65534, 65534, 65534) != 0)
        _exit(2);
    AuthorizationRef ref = nullptr;
    if (createFor(kAuthorizationRightExecute, kShell, &ref) != 0) _exit(4);
    char* const args[] = {nullptr};
    int status = -1;
    AuthorizationServices::shared().executeCommandAndWait(ref, kShell, args, "step.sh", &status);
    AuthorizationServices::shared().free(ref, 0);
    if (list) {
        const std::string listing = "ls -l /proc/$$/fd > '" + (folder / "descriptors").string() + "'";
        const pid_t shell = fork();
        if (shell == 0) {
            execl("/bin/sh", "sh", "-c", listing.c_str(), nullptr);
            _exit(127);
        }
        if (waitStatus(shell) != 0) _exit(6);
    }
    Sandbox::write(folder / "status", std::to_string(status));
    while (wait && !std::filesystem::exists(folder / "again")) usleep(10000);
    OSStatus next = createFor(kAuthorizationRightExecute, kShell, &ref);
    if (wait && next == errAuthorizationSuccess) AuthorizationServices::shared().free(ref, 0);
    if (!wait && next == errAuthorizationSuccess) {
        int again = -1;
        AuthorizationServices::shared().executeCommandAndWait(ref, kShell, args, "step.sh", &again);
        AuthorizationServices::shared().free(ref, 0);
        next = createFor(kAuthorizationRightExecute, kShell, &ref);
        if (next == errAuthorizationSuccess) AuthorizationServices::shared().free(ref, 0);
    }
    Sandbox::write(folder / "next", std::to_string(next));
    while (!std::filesystem::exists(folder / "go")) usleep(10000);
    std::exit(0);
}

// sudo's ALRM, its own command timeout, ends the helper: the running command ends through its trap
// with its tools, its status comes back, and the run asks for no password again.
// A run of nobody's through the sudo stand-in, in a sandbox all may write in.
class ThroughSudo : public ::testing::Test {
protected:
    void SetUp() override {
        if (geteuid() != 0 || access("/usr/bin/sudo", X_OK) != 0) GTEST_SKIP() << "needs the superuser and sudo's place";
        chmod(sandbox.root().c_str(), 0777);
        clearCommandVariables();
    }
    void TearDown() override {
        clearCommandVariables();
        setPrivilegedCommands({});
    }
    Sandbox sandbox;
    ScopedEnv display{"DISPLAY", std::nullopt};
    ScopedEnv wayland{"WAYLAND_DISPLAY", std::nullopt};
};

TEST_F(ThroughSudo, TheElevationToolEndingTheHelperEndsTheRunsAuthorization) {
    setPrivilegedCommands({{"step.sh",
                            "trap 'exit 42' HUP TERM; echo >> \"$DIR/started\"; "
                            "sh -c 'echo $$ > \"$DIR/tool\"; exec sleep 30'",
                            {"DIR"}}});
    setCommandVariable("DIR", sandbox.root().string());
    const pid_t run = runNobodysStepThroughSudo(sandbox.root());
    ASSERT_TRUE(appears(sandbox.root() / "started"));
    // The timeout comes while the command waits for its tool, not before the tool has started.
    const std::string tool = awaitLine(sandbox.root() / "tool");
    ASSERT_FALSE(tool.empty());
    kill(std::stoi(awaitLine(sandbox.root() / "sudo")), SIGALRM);
    ASSERT_TRUE(appears(sandbox.root() / "next"));
    Sandbox::write(sandbox.root() / "go", "");
    EXPECT_EQ(waitStatus(run), 0);
    EXPECT_EQ(Sandbox::read(sandbox.root() / "status"), std::to_string(42 << 8));
    EXPECT_EQ(Sandbox::read(sandbox.root() / "next"), std::to_string(errAuthorizationDenied));
    EXPECT_EQ(Sandbox::read(sandbox.root() / "starts"), "sudo\n");
    EXPECT_EQ(Sandbox::read(sandbox.root() / "started"), "\n");
    EXPECT_FALSE(alive(std::stoi(tool)));
}

// From a terminal, sudo runs the helper in a pseudo-terminal, under a monitor of its own: the
// helper serves the run all the same. A process more between the run and the helper is none of
// the elevation tool's, and the helper serves nobody: the authorization is not given.
TEST_F(ThroughSudo, TheHelperUnderSudosMonitorServesTheRunAndNoDeeperOne) {
    setPrivilegedCommands({{"step.sh", "exit 3", {}}});
    const pid_t run = runNobodysStepThroughSudo(sandbox.root(), 1);
    ASSERT_TRUE(appears(sandbox.root() / "next"));
    Sandbox::write(sandbox.root() / "go", "");
    EXPECT_EQ(waitStatus(run), 0);
    EXPECT_EQ(Sandbox::read(sandbox.root() / "status"), std::to_string(3 << 8));
    for (const char* left : {"next", "go", "status"}) std::filesystem::remove(sandbox.root() / left);
    EXPECT_NE(waitStatus(runNobodysStepThroughSudo(sandbox.root(), 2)), 0);
    EXPECT_FALSE(std::filesystem::exists(sandbox.root() / "status"));
}

// An elevation tool that she stopped is continued at the run's end, and ends: no process with the
// superuser's rights stays after the run.
TEST_F(ThroughSudo, NoElevationToolStaysStoppedAfterTheRun) {
    setPrivilegedCommands({{"step.sh", "exit 3", {}}});
    const pid_t run = runNobodysStepThroughSudo(sandbox.root());
    ASSERT_TRUE(appears(sandbox.root() / "next"));
    const pid_t sudo = std::stoi(awaitLine(sandbox.root() / "sudo"));
    kill(sudo, SIGSTOP);
    for (int k = 0; k < 500 && stateOf(sudo) != 'T'; ++k) usleep(10000);
    Sandbox::write(sandbox.root() / "go", "");
    EXPECT_EQ(waitStatus(run), 0);
    EXPECT_EQ(Sandbox::read(sandbox.root() / "status"), std::to_string(3 << 8));
    EXPECT_TRUE(endsSoon(sudo));
    kill(sudo, SIGKILL);
}

// The run's sockets to the helper are close-on-exec, the first one and the one that the helper hands
// over: no program that the run starts holds either, also one started without closing what it
// inherits, through which a process of hers could send the helper requests.
TEST_F(ThroughSudo, NoProgramTheRunStartsHoldsItsSocketToTheHelper) {
    setPrivilegedCommands({{"step.sh", "exit 3", {}}});
    const pid_t run = runNobodysStepThroughSudo(sandbox.root(), 0, false, true);
    ASSERT_TRUE(appears(sandbox.root() / "next"));
    Sandbox::write(sandbox.root() / "go", "");
    EXPECT_EQ(waitStatus(run), 0);
    EXPECT_EQ(Sandbox::read(sandbox.root() / "status"), std::to_string(3 << 8));
    const std::string descriptors = Sandbox::read(sandbox.root() / "descriptors");
    EXPECT_NE(descriptors.find(" 0 -> "), std::string::npos) << descriptors;
    EXPECT_EQ(descriptors.find("socket:"), std::string::npos) << descriptors;
}

// A helper that ended while it waited for a request (killed here) is learnt ended by the very next
// creation, which fails: the run asks for no password again. The process that the elevation tool
// started is killed; the one that serves, its child, ends with it, and the helper has ended once
// both have.
TEST_F(ThroughSudo, AHelperThatEndedWhileIdleFailsTheVeryNextCreation) {
    setPrivilegedCommands({{"step.sh", "exit 3", {}}});
    const pid_t run = runNobodysStepThroughSudo(sandbox.root(), 0, true);
    ASSERT_TRUE(appears(sandbox.root() / "status"));
    const pid_t helper = std::stoi(awaitLine(sandbox.root() / "helper"));
    std::vector<pid_t> processes{helper};
    std::istringstream children(Sandbox::read("/proc/" + std::to_string(helper) + "/task/" + std::to_string(helper) + "/children"));
    for (pid_t child = 0; children >> child;) processes.push_back(child);
    kill(helper, SIGKILL);
    for (const pid_t pid : processes) ASSERT_TRUE(endsSoon(pid)) << pid;
    Sandbox::write(sandbox.root() / "again", "");
    ASSERT_TRUE(appears(sandbox.root() / "next"));
    Sandbox::write(sandbox.root() / "go", "");
    EXPECT_EQ(waitStatus(run), 0);
    EXPECT_EQ(Sandbox::read(sandbox.root() / "status"), std::to_string(3 << 8));
    EXPECT_EQ(Sandbox::read(sandbox.root() / "next"), std::to_string(errAuthorizationDenied));
}

// A stopped sudo ends all the same when the run is killed (the helper continues it as it ends)
// or when every process of the helper is, held stopped first so that none of them continues it
// (the run continues it as it ends). Another process of hers stays in the run's group, its parent
// in another group of the session, so that the group is not orphaned as the run ends: the system
// would otherwise continue every stopped process of it (HUP, then CONT), which she can keep it
// from doing.
TEST_F(ThroughSudo, AStoppedElevationToolEndsWhenTheRunOrTheHelperIsKilled) {
    setPrivilegedCommands({{"step.sh", "exit 3", {}}});
    for (const std::string killed : {"run", "helper"}) {
        SCOPED_TRACE(killed);
        for (const char* left : {"next", "go", "status", "sudo", "helper"}) std::filesystem::remove(sandbox.root() / left);
        const pid_t run = runNobodysStepThroughSudo(sandbox.root());
        const pid_t keeper = fork();
        if (keeper == 0) {
            if (setpgid(0, run) != 0 || setresgid(65534, 65534, 65534) != 0 || setresuid(65534, 65534, 65534) != 0) _exit(2);
            pause();
            _exit(0);
        }
        ASSERT_TRUE(setpgid(keeper, run) == 0 || getpgid(keeper) == run);
        ASSERT_TRUE(appears(sandbox.root() / "next"));
        const pid_t sudo = std::stoi(awaitLine(sandbox.root() / "sudo"));
        const pid_t helper = std::stoi(awaitLine(sandbox.root() / "helper"));
        std::vector<pid_t> stopped{sudo};
        if (killed == "helper") {
            stopped.push_back(helper);
            std::istringstream children(Sandbox::read("/proc/" + std::to_string(helper) + "/task/" + std::to_string(helper) + "/children"));
            for (pid_t child = 0; children >> child;) stopped.push_back(child);
        }
        for (const pid_t pid : stopped) {
            kill(pid, SIGSTOP);
            for (int k = 0; k < 500 && stateOf(pid) != 'T'; ++k) usleep(10000);
        }
        if (killed == "run") kill(run, SIGKILL);
        for (std::size_t each = 1; each < stopped.size(); ++each) kill(stopped[each], SIGKILL);
        Sandbox::write(sandbox.root() / "go", "");
        EXPECT_EQ(waitStatus(run), killed == "run" ? -1 : 0);
        EXPECT_TRUE(endsSoon(sudo));
        kill(sudo, SIGKILL);
        kill(keeper, SIGKILL);
        waitpid(keeper, nullptr, 0);
    }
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

// Run directly as the superuser by an installer that was started ignoring and blocking the signals
// that would end a shell (nohup, a shell's trap ''), the command's shell and its tools start with
// every signal at its default and none blocked: its traps take each of them.
TEST(Authorization, SuperusersCommandStartsFromTheRunsOwnSignalState) {
    if (geteuid() != 0) GTEST_SKIP() << "needs the superuser";
    Sandbox sandbox;
    const auto out = sandbox.root() / "signals";
    setCommandVariable("FILE_PATH", out.string());
    const pid_t pid = fork();
    if (pid == 0) {
        qv_platform_testing::ignoreAndBlockAsAStartLeavesThem();
        runInChild(std::string(qv_platform_testing::kShellsOwnSignalState) + " > \"$FILE_PATH\"; "
                   "grep -E '^Sig(Blk|Ign):' /proc/self/status >> \"$FILE_PATH\"");
    }
    EXPECT_EQ(waitStatus(pid), 0);
    const std::string seen = Sandbox::read(out);
    const auto tools = seen.find("SigBlk:", 1);
    ASSERT_NE(tools, std::string::npos) << seen;
    EXPECT_TRUE(ignoresAndBlocksNone(seen.substr(0, tools))) << "the shell: " << seen;
    EXPECT_TRUE(ignoresAndBlocksNone(seen.substr(tools))) << "its tool: " << seen;
    clearCommandVariables();
}

// Where a fork of this process notes each of its sockets that a program started at that moment
// would hold (one without close-on-exec), as "<descriptor> -> socket:[…]", after a line "fork";
// set in a forked child of the test alone.
std::filesystem::path socketsHeldAtFork;

void noteSocketsHeldAtFork() {
    if (socketsHeldAtFork.empty()) return;
    std::ofstream out(socketsHeldAtFork, std::ios::app);
    out << "fork\n";
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code unreadable;
        const std::string target = std::filesystem::read_symlink(entry.path(), unreadable).string();
        const int descriptor = std::stoi(entry.path().filename().string());
        if (target.starts_with("socket:") && (fcntl(descriptor, F_GETFD) & FD_CLOEXEC) == 0)
            out << descriptor << " -> " << target << "\n";
    }
}

// Run directly as the superuser, the socket over which the reaper hands over its namespace is
// close-on-exec at both ends from the start: a program that another thread of the installer
// starts as the reaper is forked, without closing what it inherits, holds neither.
TEST(Authorization, NoProgramStartedAsTheReaperIsForkedHoldsItsSocket) {
    if (geteuid() != 0) GTEST_SKIP() << "needs the superuser";
    Sandbox sandbox;
    const auto seen = sandbox.root() / "sockets";
    const pid_t pid = fork();
    if (pid == 0) {
        socketsHeldAtFork = seen;
        pthread_atfork(noteSocketsHeldAtFork, nullptr, nullptr);
        runInChild("exit 0");
    }
    EXPECT_EQ(waitStatus(pid), 0);
    const std::string noted = Sandbox::read(seen);
    EXPECT_NE(noted.find("fork\n"), std::string::npos) << noted;
    EXPECT_EQ(noted.find("socket:"), std::string::npos) << noted;
}

// Run directly as the superuser, whatever ended the command's shell (root's KILL, the kernel's
// out-of-memory killer), every tool it left has ended once its status is read, one in a process
// group of its own (as timeout makes) or a daemon's session included; the status is the shell's.
TEST(Authorization, SuperusersCommandLeavesNoToolOnceItsStatusIsRead) {
    if (geteuid() != 0) GTEST_SKIP() << "needs the superuser";
    Sandbox sandbox;
    const auto tools = sandbox.root() / "tools";
    setCommandVariable("TOOLS", tools.string());
    AuthorizationRef ref = nullptr;
    ASSERT_EQ(createFor(kAuthorizationRightExecute, kShell, &ref), errAuthorizationSuccess);
    const std::pair<std::string, int> rows[] = {{"kill -KILL $$", SIGKILL}, {"kill -TERM $$", SIGTERM}, {"exit 3", 3 << 8}};
    for (const auto& [end, expected] : rows) {
        SCOPED_TRACE(end);
        std::filesystem::remove(tools);
        std::string command = "setsid sh -c 'echo $$ >> \"$TOOLS\"; exec sleep 30' & "
                              "timeout -s KILL 30 sh -c 'echo $$ >> \"$TOOLS\"; exec sleep 30' & "
                              "while [ \"$(cat \"$TOOLS\" 2>/dev/null | wc -l)\" -lt 2 ]; do sleep 0.01; done; " + end;
        char dashC[] = "-c";
        char* const args[] = {dashC, command.data(), nullptr};
        int status = -1;
        ASSERT_EQ(AuthorizationServices::shared().executeCommandAndWait(ref, kShell, args, "left.sh", &status),
                  errAuthorizationSuccess);
        EXPECT_EQ(status, expected);
        for (std::istringstream lines(Sandbox::read(tools)); !lines.eof();) {
            if (std::string line; std::getline(lines, line) && !line.empty()) {
                EXPECT_FALSE(alive(std::stoi(line))) << line;
            }
        }
    }
    AuthorizationServices::shared().free(ref, 0);
    clearCommandVariables();
}

// The pids, one a line, that the file holds.
std::vector<pid_t> pidsIn(const std::filesystem::path& file) {
    std::vector<pid_t> pids;
    for (std::istringstream lines(Sandbox::read(file)); !lines.eof();)
        if (std::string line; std::getline(lines, line) && !line.empty()) pids.push_back(std::stoi(line));
    return pids;
}

// The superuser's own soft limits of open files and of a file's size, as the shell prints them
// ("ulimit -n; ulimit -f"): init's, within the hard limits that this process may keep.
std::string superusersFilesAndFileSize() {
    std::string out;
    for (const std::string name : {"Max open files", "Max file size"}) {
        std::istringstream list(Sandbox::read("/proc/1/limits"));
        for (std::string line; std::getline(list, line);) {
            if (!line.starts_with(name + " ")) continue;
            std::istringstream values(line.substr(26));
            std::string soft, hard;
            values >> soft >> hard;
            const int resource = name == "Max open files" ? RLIMIT_NOFILE : RLIMIT_FSIZE;
            rlimit held{};
            getrlimit(resource, &held);
            const rlim_t unit = resource == RLIMIT_FSIZE ? 512 : 1;
            if (soft != "unlimited" && std::stoull(soft) < held.rlim_max) {
                out += std::to_string(std::stoull(soft) / unit);
            } else {
                out += held.rlim_max == RLIM_INFINITY ? "unlimited" : std::to_string(held.rlim_max / unit);
            }
            out += '\n';
        }
    }
    return out;
}

// Her own soft limits, small: 777 open files and files of 64 KiB.
void takeHerSmallLimits() {
    for (const auto& [resource, value] : {std::pair{RLIMIT_NOFILE, rlim_t{777}}, std::pair{RLIMIT_FSIZE, rlim_t{65536}}}) {
        rlimit limit{};
        getrlimit(resource, &limit);
        limit.rlim_cur = value;
        setrlimit(resource, &limit);
    }
}

// Started directly as the superuser, a command runs with the superuser's own limits and
// priorities, not with the small limits and lowest priorities of the run that started it; its own
// bounds (ulimit) are its own. Those of the run are handed to it for her tools (as_user): the
// run's nice value, policy and its priority, oom_score_adj, CPUs (the mask's bytes in
// hexadecimal) and limits.
TEST(Authorization, SuperusersCommandRunsWithTheSuperusersLimitsAndPriorities) {
    if (geteuid() != 0) GTEST_SKIP() << "needs the superuser";
    Sandbox sandbox;
    const auto out = sandbox.root() / "limits";
    setCommandVariable("FILE_PATH", out.string());
    setCommandVariable("DIR", sandbox.root().string());
    const pid_t pid = fork();
    if (pid == 0) {
        takeHerSmallLimits();
        takeHerLowestPriorities();
        runInChild("printf '%s\\n' \"$USER_NICE\" \"$USER_POLICY\" \"$USER_OOM_ADJUSTMENT\" \"$USER_CPUS\" \"$USER_LIMITS\" "
                   "> \"$DIR/hers\"; { ulimit -n; ulimit -f; } > \"$FILE_PATH\"; ulimit -f 1; ulimit -f >> \"$FILE_PATH\"; "
                   "echo $$ > \"$DIR/shell\"; while [ ! -e \"$DIR/end\" ]; do sleep 0.01; done");
    }
    const std::string shell = awaitLine(sandbox.root() / "shell");
    ASSERT_FALSE(shell.empty());
    EXPECT_EQ(prioritiesOf(std::stoi(shell)), prioritiesOf(1));
    Sandbox::write(sandbox.root() / "end", "");
    EXPECT_EQ(waitStatus(pid), 0);
    EXPECT_EQ(Sandbox::read(out), superusersFilesAndFileSize() + "1\n");
    // Her one CPU, the last of the system's first process's.
    cpu_set_t cpus;
    sched_getaffinity(1, sizeof cpus, &cpus);
    int last = CPU_SETSIZE - 1;
    while (last > 0 && !CPU_ISSET(last, &cpus)) --last;
    std::string mask(2 * sizeof cpus, '0');
    mask[last / 8 * 2] = "0123456789abcdef"[(1 << last % 8) >> 4];
    mask[last / 8 * 2 + 1] = "0123456789abcdef"[(1 << last % 8) & 15];
    std::istringstream hers(Sandbox::read(sandbox.root() / "hers"));
    std::vector<std::string> handed{std::istream_iterator<std::string>(hers), {}};
    ASSERT_EQ(handed.size(), 4u + RLIM_NLIMITS);
    EXPECT_EQ(std::vector(handed.begin(), handed.begin() + 4),
              (std::vector<std::string>{"19", std::to_string(SCHED_BATCH) + ":0", "1000", mask}));
    EXPECT_TRUE(handed[4 + RLIMIT_FSIZE].starts_with("65536:")) << handed[4 + RLIMIT_FSIZE];
    EXPECT_TRUE(handed[4 + RLIMIT_NOFILE].starts_with("777:")) << handed[4 + RLIMIT_NOFILE];
    clearCommandVariables();
}

// In a child standing for the installer, in a process group of its own: runs a command directly
// as the superuser that leaves two tools (one in a session of its own, one under timeout, in a
// group of its own) and writes its shell's pid, then waits for "end" and exits 3. Writes the
// command's wait status, how many of the tools and the shell still run once it has it (a zombie
// runs no more), whether the process is a subreaper still and how many of the tools it left
// unreaped, to "status".
pid_t runTheInstallersCommandLeavingTools(const std::filesystem::path& folder) {
    setCommandVariable("DIR", folder.string());
    const pid_t pid = fork();
    if (pid != 0) return pid;
    setpgid(0, 0);
    AuthorizationRef ref = nullptr;
    if (createFor(kAuthorizationRightExecute, kShell, &ref) != 0) _exit(4);
    char dashC[] = "-c";
    char command[] = "setsid sh -c 'echo $$ >> \"$DIR/tools\"; exec sleep 30' & "
                     "timeout -s KILL 30 sh -c 'echo $$ >> \"$DIR/tools\"; exec sleep 30' & "
                     "while [ \"$(cat \"$DIR/tools\" 2>/dev/null | wc -l)\" -lt 2 ]; do sleep 0.01; done; "
                     "echo $$ >> \"$DIR/tools\"; echo $PPID > \"$DIR/inner\"; "
                     "while [ ! -e \"$DIR/end\" ]; do sleep 0.01; done; exit 3";
    char* const args[] = {dashC, command, nullptr};
    int status = -1;
    AuthorizationServices::shared().executeCommandAndWait(ref, kShell, args, "left.sh", &status);
    int running = 0;
    int zombies = 0;
    const std::vector<pid_t> left = pidsIn(folder / "tools");
    for (std::size_t each = 0; each < left.size(); ++each) {
        running += stateOf(left[each]) != 0 && stateOf(left[each]) != 'Z';
        // The two tools; the shell, when it had ended before it came here, stays a zombie.
        zombies += each < 2 && stateOf(left[each]) == 'Z';
    }
    int subreaper = -1;
    prctl(PR_GET_CHILD_SUBREAPER, &subreaper, 0, 0, 0);
    Sandbox::write(folder / "status", std::to_string(status) + " " + std::to_string(running) + " " +
                                          std::to_string(subreaper) + " " + std::to_string(zombies));
    _exit(0);
}

// Run directly as the superuser, whatever of its reapers is killed (the kernel's out-of-memory
// killer scores each as the installer), or both, in either order, or the installer's whole
// group, nothing of the command is left: killed alone, the reaper leaves the command's shell,
// which runs to its end, to the inner reaper, and the inner reaper what it had to the reaper,
// which ends it; the installer reads the status only then. Both killed leave what they had to the
// installer, which ends it before it returns, also the tools of a shell that ended while the inner
// reaper was held (stopped), or when the installer, held from its reaper's start, looks for the
// command only once both have ended, and says that the command was ended. KILLed with the
// installer's group, the reapers, which are in a group of their own, end what the command left.
// The installer is a subreaper no more once the command has ended.
TEST(Authorization, SuperusersCommandLeavesNothingWhicheverOfItsProcessesIsKilled) {
    if (geteuid() != 0) GTEST_SKIP() << "needs the superuser";
    struct Row {
        std::vector<std::string> killed;  // in turn; both reapers held (stopped) first when two are
        bool shellEnded;                  // first, with the inner reaper held
        // The command's wait status, how many of its processes ran, the subreaper, the tools unreaped.
        std::string status;
        bool installerHeld = false;  // from its reaper's start, before the shell runs, until the killed have ended
    };
    const std::string ended = std::to_string(SIGKILL) + " 0 0 0";
    const Row rows[] = {{{"reaper"}, false, std::to_string(3 << 8) + " 0 0 0"},
                        {{"inner reaper"}, false, ended},
                        {{"reaper", "inner reaper"}, false, ended},
                        {{"inner reaper", "reaper"}, false, ended},
                        {{"reaper", "inner reaper"}, true, ended},
                        {{"inner reaper", "reaper"}, true, ended},
                        {{"reaper", "inner reaper"}, false, ended, true},
                        {{"group"}, false, ""}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.killed.front() + (row.killed.size() > 1 ? ", then " + row.killed.back() : "") +
                     (row.shellEnded ? ", the shell ended" : "") + (row.installerHeld ? ", the installer held" : ""));
        Sandbox sandbox;
        const pid_t installer = runTheInstallersCommandLeavingTools(sandbox.root());
        const auto held = [](pid_t pid) {
            kill(pid, SIGSTOP);
            for (int k = 0; k < 500 && stateOf(pid) != 'T'; ++k) usleep(10000);
        };
        // Held, it is continued however the row ends: stopped, it would stay.
        bool installerHeld = false;
        const auto continueTheInstaller = [&] {
            if (std::exchange(installerHeld, false)) kill(installer, SIGCONT);
        };
        const std::shared_ptr<void> continued(nullptr, [&](void*) { continueTheInstaller(); });
        if (row.installerHeld) {
            // Stopped once it has its one child, the reaper, before that can have started the
            // shell: it comes to the command only after both reapers were killed.
            const auto its = "/proc/" + std::to_string(installer) + "/task/" + std::to_string(installer) + "/children";
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            while (Sandbox::read(its).empty() && std::chrono::steady_clock::now() < deadline) {
            }
            held(installer);
            installerHeld = true;
        }
        const pid_t inner = std::stoi(awaitLine(sandbox.root() / "inner"));
        const pid_t reaper = parentOf(inner);
        const std::vector<pid_t> left = pidsIn(sandbox.root() / "tools");
        ASSERT_EQ(left.size(), 3u);
        if (row.killed.size() > 1 || row.shellEnded) held(inner);
        if (row.killed.size() > 1) held(reaper);
        if (row.shellEnded) {
            Sandbox::write(sandbox.root() / "end", "");
            for (int k = 0; k < 3000 && stateOf(left[2]) != 'Z'; ++k) usleep(10000);
            ASSERT_EQ(stateOf(left[2]), 'Z');
        }
        for (const auto& killed : row.killed) {
            const pid_t pid = killed == "reaper" ? reaper : killed == "inner reaper" ? inner : -installer;
            kill(pid, SIGKILL);
            if (pid > 0) {
                EXPECT_TRUE(endsSoon(pid));
            }
        }
        continueTheInstaller();
        Sandbox::write(sandbox.root() / "end", "");
        if (!row.status.empty()) {
            // Within seconds: the tools would end by themselves only after 30.
            EXPECT_TRUE(appears(sandbox.root() / "status"));
        }
        EXPECT_EQ(waitStatus(installer), row.status.empty() ? -1 : 0);
        if (!row.status.empty()) {
            EXPECT_EQ(Sandbox::read(sandbox.root() / "status"), row.status);
        }
        for (const pid_t pid : left) EXPECT_TRUE(endsSoon(pid)) << pid;
        EXPECT_TRUE(endsSoon(inner));
    }
    clearCommandVariables();
}

// Run directly as the superuser where the superuser may not make a namespace (a container's,
// without CAP_SYS_ADMIN), the command has no mark of its own: the installer's other children are
// none of the command's, and stay, and the status is the command's own.
TEST(Authorization, SuperusersCommandWithoutANamespaceOfItsOwnLeavesTheInstallersOtherChildren) {
    if (geteuid() != 0) GTEST_SKIP() << "needs the superuser";
    Sandbox sandbox;
    const pid_t installer = fork();
    if (installer == 0) {
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        __user_cap_data_struct capabilities[2]{};
        if (syscall(SYS_capget, &header, capabilities) != 0) _exit(2);
        for (auto* set : {&capabilities[0].effective, &capabilities[0].permitted, &capabilities[0].inheritable})
            *set &= ~(1u << CAP_SYS_ADMIN);
        if (syscall(SYS_capset, &header, capabilities) != 0 || unshare(CLONE_NEWUTS) == 0) _exit(3);
        const pid_t other = fork();
        if (other == 0) {
            pause();
            _exit(0);
        }
        AuthorizationRef ref = nullptr;
        if (createFor(kAuthorizationRightExecute, kShell, &ref) != 0) _exit(4);
        char dashC[] = "-c";
        char command[] = "exit 3";
        char* const args[] = {dashC, command, nullptr};
        int status = -1;
        AuthorizationServices::shared().executeCommandAndWait(ref, kShell, args, "exit.sh", &status);
        const char other_ = stateOf(other);
        Sandbox::write(sandbox.root() / "status", std::to_string(status) + " " + (other_ != 0 && other_ != 'Z' ? "runs" : "ended"));
        kill(other, SIGKILL);
        _exit(0);
    }
    EXPECT_EQ(waitStatus(installer), 0);
    EXPECT_EQ(Sandbox::read(sandbox.root() / "status"), std::to_string(3 << 8) + " runs");
}

// Starts the helper program with the socket's end as its input and output (and her small limits
// and lowest priorities when asked): the text the installer ships, as it runs it, so that an account that cannot enter
// the source tree runs it too.
pid_t startHelperOn(int end, bool hers = false, bool ignoring = false, const std::string& errors = {}, bool ownGroup = false) {
    const pid_t pid = fork();
    if (pid == 0) {
        if (ownGroup && setpgid(0, 0) != 0) _exit(127);
        if (!errors.empty()) {
            const int file = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
            if (file < 0 || dup2(file, 2) != 2) _exit(127);
        }
        if (hers) {
            takeHerSmallLimits();
            takeHerLowestPriorities();
        }
        if (ignoring) qv_platform_testing::ignoreAndBlockAsAStartLeavesThem();
        dup2(end, 0);
        dup2(end, 1);
        execl("/usr/bin/perl", "perl", "-T", "-e", kPrivilegedHelperProgram.data(), nullptr);
        _exit(127);
    }
    return pid;
}

// The run's helper, started as the elevation tool starts it but directly: its input and output
// are the test's socket, which this process made, so it serves this process, over the socket that
// it hands over with "ready". Its standard error is this process's, or the file named. It stands
// in this process's group, or, asked to, in a group of its own, as the helper of an installer
// that a shell with job control started: then no signal to the group of the suite's processes
// reaches it.
class Helper {
public:
    explicit Helper(bool hers = false, bool ignoring = false, const std::string& errors = {}, bool ownGroup = false) {
        int ends[2];
        if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) return;
        pid_ = startHelperOn(ends[1], hers, ignoring, errors, ownGroup);
        close(ends[1]);
        socket_ = ends[0];
    }
    ~Helper() {
        if (socket_ >= 0) close(socket_);
        if (pid_ > 0) waitpid(pid_, nullptr, 0);
    }
    void send(const std::string& bytes) const { ASSERT_EQ(write(socket_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size())); }
    // One line of its replies; "no reply" when none came within thirty seconds.
    std::string reply() const {
        std::string line;
        for (char c = 0;;) {
            pollfd ready{socket_, POLLIN, 0};
            if (poll(&ready, 1, 30000) != 1) return "no reply";
            if (read(socket_, &c, 1) != 1 || c == '\n') break;
            line += c;
        }
        if (line == "ready") {
            close(std::exchange(socket_, receiveDescriptor(socket_).release()));
        }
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
    mutable int socket_ = -1;
};

std::string fields(std::initializer_list<std::string> each) {
    std::string out;
    for (const auto& field : each) out += field + '\0';
    return out;
}

// The helper runs only the commands it was handed, by name, with the variables that the command
// takes and their values byte for byte, as its environment alone; it hands back each command's
// status and keeps the command's own output off its replies. Any variable that the command does
// not take is refused, the loader's and the shells' among them, and so are variables that no
// program could be started with, as such.
TEST(PrivilegedHelper, RunsOnlyItsCommandsByNameWithTheVariablesTheyTake) {
    Sandbox sandbox;
    const auto out = sandbox.root() / "out";
    const std::string value = "a\nb 'c\" $d \\e\n";
    Helper helper;
    EXPECT_EQ(helper.reply(), "ready");
    // Each of the wide command's variables fits, and so does its text, but not all of them.
    std::string wideNames, wideVariables;
    for (int k = 0; k < 70; ++k) {
        wideNames += " W" + std::to_string(k);
        wideVariables += fields({"W" + std::to_string(k) + "=" + std::string(120000, 'w')});
    }
    helper.send(fields({"echo.sh", "echo noise; printf %s \"$V\" > \"$OUT\"; env | grep -cv -e ^USER_ -e /cgroup.procs\\$ >> \"$OUT\"; exit 7",
                        "OUT V", "kill.sh", "kill -KILL $$", "", "input.sh",
                        "readlink /proc/$$/fd/0 > \"$OUT\"", "OUT", "wide.sh", "exit 0", wideNames,
                        "value.sh", "exit 0", "V", "fits.sh", "exit 0 " + std::string(131071 - 7, '#'), "",
                        "long.sh", "exit 0 " + std::string(131072 - 7, '#'), "", ""}));
    const std::string outVariable = "OUT=" + out.string();
    // The system's bound on one string (the text, a variable's whole NAME=VALUE) is 131,072 bytes
    // with its end.
    const std::string fitting(131071 - 2, 'v');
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
        {fields({"echo.sh", "V=" + std::string(200000, 'v'), outVariable, ""}), "too large"},
        {fields({"value.sh", "V=" + fitting, ""}), "exit 0"},
        {fields({"value.sh", "V=" + fitting + "v", ""}), "too large"},
        {fields({"fits.sh", ""}), "exit 0"},
        {fields({"long.sh", ""}), "too large"},
        {fields({"wide.sh", ""}), "exit 0"},
        {fields({"wide.sh"}) + wideVariables + fields({""}), "too large"},
        {fields({"kill.sh", outVariable, ""}), "refused"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.reply);
        helper.send(row.request);
        EXPECT_EQ(helper.reply(), row.reply);
    }
    // The shell's own variables (PWD, say) come on top of the two, and her own that the helper
    // sets (USER_CGROUPS, one line for each of her cgroups, and the others), which are not counted.
    EXPECT_EQ(Sandbox::read(out).substr(0, value.size()), value);
    EXPECT_LE(std::stoi(Sandbox::read(out).substr(value.size())), 5);
    for (const char* hers : {"LD_PRELOAD=/tmp/hers.so", "LD_LIBRARY_PATH=/tmp", "PERL5OPT=-Mhers", "PERL5LIB=/tmp",
                             "ENV=/tmp/hers", "BASH_ENV=/tmp/hers", "PATH=/tmp", "IFS=/", "SHELLOPTS=xtrace"}) {
        SCOPED_TRACE(hers);
        helper.send(fields({"echo.sh", outVariable, hers, ""}));
        EXPECT_EQ(helper.reply(), "refused");
    }
    // Its standard input is /dev/null: nothing of the command holds the helper's socket.
    helper.send(fields({"input.sh", outVariable, ""}));
    EXPECT_EQ(helper.reply(), "exit 0");
    EXPECT_EQ(Sandbox::read(out), "/dev/null\n");
    EXPECT_EQ(helper.endInput(), 0);
}

// Whatever limits and priorities the elevation tool passed on from her run (her small open files
// and file size, her lowest priorities), the helper and its commands run with the superuser's own.
TEST(PrivilegedHelper, RunsItsCommandsWithTheSuperusersLimitsAndPriorities) {
    Sandbox sandbox;
    const auto out = sandbox.root() / "limits";
    Helper helper(true);
    EXPECT_EQ(helper.reply(), "ready");
    helper.send(fields({"limits.sh",
                        "{ ulimit -n; ulimit -f; } > \"$OUT\"; echo $$ > \"$OUT.shell\"; "
                        "while [ ! -e \"$OUT.end\" ]; do sleep 0.01; done",
                        "OUT", ""}));
    helper.send(fields({"limits.sh", "OUT=" + out.string(), ""}));
    const std::string shell = awaitLine(out.string() + ".shell");
    ASSERT_FALSE(shell.empty());
    EXPECT_EQ(prioritiesOf(std::stoi(shell)), prioritiesOf(1));
    Sandbox::write(out.string() + ".end", "");
    EXPECT_EQ(helper.reply(), "exit 0");
    EXPECT_EQ(Sandbox::read(out), superusersFilesAndFileSize());
    EXPECT_EQ(helper.endInput(), 0);
}

// Every signal that the elevation tool relays reaches the running command, its tools among them,
// which end with it (a tool that would otherwise run on ends the row with "late"). After TERM,
// which sudo sends as it ends the helper, the helper takes no further request; the stop signals
// stop neither the helper nor the command.
TEST(PrivilegedHelper, PassesEachRelayedSignalToTheCommandAndItsTools) {
    Sandbox sandbox;
    const auto out = sandbox.root() / "out";
    const auto started = sandbox.root() / "started";
    const auto tool = sandbox.root() / "tool";
    for (const int signal : {SIGHUP, SIGINT, SIGQUIT, SIGUSR1, SIGUSR2, SIGPIPE, SIGALRM, SIGTERM}) {
        SCOPED_TRACE(signal);
        std::filesystem::remove(out);
        std::filesystem::remove(started);
        std::filesystem::remove(tool);
        Helper helper;
        EXPECT_EQ(helper.reply(), "ready");
        helper.send(fields({"trap.sh",
                            "trap 'exit 42' " + std::to_string(signal) + "; trap '' TSTP; echo $$ > \"$STARTED\"; "
                            "sh -c 'echo $$ > \"$TOOL\"; sleep 30; echo late >> \"$OUT\"'",
                            "OUT STARTED TOOL", ""}));
        helper.send(fields({"trap.sh", "OUT=" + out.string(), "STARTED=" + started.string(), "TOOL=" + tool.string(), ""}));
        ASSERT_FALSE(awaitLine(started).empty());
        const pid_t toolPid = std::stoi(awaitLine(tool));
        kill(helper.pid(), SIGTSTP);
        usleep(50000);
        EXPECT_NE(stateOf(helper.pid()), 'T');
        kill(helper.pid(), SIGCONT);
        kill(helper.pid(), signal);
        EXPECT_EQ(helper.reply(), "exit 42");
        EXPECT_FALSE(alive(toolPid));
        if (signal == SIGTERM) {
            EXPECT_EQ(helper.reply(), "ended");
            EXPECT_TRUE(endsSoon(helper.pid()));
        } else {
            helper.send(fields({"other.sh", ""}));
            EXPECT_EQ(helper.reply(), "refused");
        }
        EXPECT_FALSE(std::filesystem::exists(out));
    }
}

// The helper's process that serves: the child of the one that the elevation tool started.
pid_t serviceOf(const Helper& helper) {
    std::istringstream children(Sandbox::read("/proc/" + std::to_string(helper.pid()) + "/task/" +
                                              std::to_string(helper.pid()) + "/children"));
    pid_t service = 0;
    children >> service;
    return service;
}

// Whatever signals the helper was started ignoring and blocking (her installer started by nohup or
// after a shell's trap '', which the elevation tool passes on), each command's shell and its tools
// start with every signal at its default and none blocked, so that the command's traps take them:
// her TERM ends the command through its trap, its tool with it.
TEST(PrivilegedHelper, StartsEachCommandFromTheRunsOwnSignalState) {
    Sandbox sandbox;
    const auto out = sandbox.root() / "signals";
    const auto tool = sandbox.root() / "tool";
    Helper helper(false, true);
    EXPECT_EQ(helper.reply(), "ready");
    helper.send(fields({"state.sh",
                        "trap 'exit 42' TERM; " + std::string(qv_platform_testing::kShellsOwnSignalState) + " > \"$OUT\"; "
                        "sh -c '" + std::string(qv_platform_testing::kShellsOwnSignalState) +
                            " >> \"$OUT\"; echo $$ > \"$TOOL\"; exec sleep 30'",
                        "OUT TOOL", ""}));
    helper.send(fields({"state.sh", "OUT=" + out.string(), "TOOL=" + tool.string(), ""}));
    const std::string toolPid = awaitLine(tool);
    ASSERT_FALSE(toolPid.empty());
    const std::string seen = Sandbox::read(out);
    const auto tools = seen.find("SigBlk:", 1);
    ASSERT_NE(tools, std::string::npos) << seen;
    EXPECT_TRUE(ignoresAndBlocksNone(seen.substr(0, tools))) << "the shell: " << seen;
    EXPECT_TRUE(ignoresAndBlocksNone(seen.substr(tools))) << "its tool: " << seen;
    kill(serviceOf(helper), SIGTERM);
    EXPECT_EQ(helper.reply(), "exit 42");
    EXPECT_FALSE(alive(std::stoi(toolPid)));
    EXPECT_EQ(helper.reply(), "ended");
}

// Whether the signal is pending for the process (sent to it and not yet taken), by its status.
bool pendingFor(pid_t pid, int signal) {
    const std::string status = Sandbox::read("/proc/" + std::to_string(pid) + "/status");
    const auto at = status.find("ShdPnd:");
    return at != std::string::npos && (std::stoull(status.substr(at + 7), nullptr, 16) >> (signal - 1) & 1) != 0;
}

// The stop signals that the elevation tool relays go to the command's shell alone, which ignores
// them: none reaches a tool of the command, where she could keep a tool of the superuser's stopped
// and the step with it. The tool here takes each at its default, as timeout gives its command TTIN
// and TTOU: once the helper has taken each, the tool goes on, never seen stopped, and the command
// runs to its end.
TEST(PrivilegedHelper, TheStopSignalsStopNoToolOfTheCommand) {
    Sandbox sandbox;
    const auto tool = sandbox.root() / "tool";
    const auto count = sandbox.root() / "count";
    const auto end = sandbox.root() / "end";
    Helper helper;
    EXPECT_EQ(helper.reply(), "ready");
    helper.send(fields({"tool.sh",
                        "trap '' TSTP TTIN TTOU; perl -e '$SIG{$_} = q(DEFAULT) for qw(TSTP TTIN TTOU); "
                        "open my $o, q(>), $ENV{TOOL}; print $o qq($$\\n); close $o; "
                        "for (my $i = 1; !-e $ENV{END}; ++$i) { open my $c, q(>), $ENV{COUNT}; print $c qq($i\\n); "
                        "close $c; select undef, undef, undef, 0.01 }'; exit 7",
                        "TOOL COUNT END", ""}));
    helper.send(fields({"tool.sh", "TOOL=" + tool.string(), "COUNT=" + count.string(), "END=" + end.string(), ""}));
    const std::string toolLine = awaitLine(tool);
    ASSERT_FALSE(toolLine.empty());
    const pid_t toolPid = std::stoi(toolLine);
    const pid_t service = serviceOf(helper);
    for (const int signal : {SIGTSTP, SIGTTIN, SIGTTOU}) {
        SCOPED_TRACE(signal);
        kill(service, signal);
        for (int k = 0; k < 1000 && pendingFor(service, signal); ++k) usleep(10000);
        ASSERT_FALSE(pendingFor(service, signal));
        const std::string before = awaitLine(count);
        ASSERT_FALSE(before.empty());
        bool stopped = false;
        bool wentOn = false;
        for (int k = 0; k < 1000 && !wentOn; ++k) {
            stopped = stopped || stateOf(toolPid) == 'T';
            const std::string now = awaitLine(count);
            wentOn = !now.empty() && std::stoi(now) >= std::stoi(before) + 3;
            if (!wentOn) usleep(10000);
        }
        EXPECT_FALSE(stopped);
        EXPECT_TRUE(wentOn) << "the tool stopped";
        kill(toolPid, SIGCONT);
    }
    Sandbox::write(end, "");
    EXPECT_EQ(helper.reply(), "exit 7");
    EXPECT_EQ(helper.endInput(), 0);
}

// No rate of the signals that reach the helper's processes ends or stops either, or changes what
// a command does: her CONT, eight processes of hers sending it as fast as they can for two seconds
// and 100,000 signals at least, to the watch, to the service or to both, and the stop signals and
// WINCH, which sudo relays as fast as she sends them. The command runs to its end, its status
// comes back, and the helper serves on and ends at the end of its input.
TEST(PrivilegedHelper, NoRateOfTheSignalsThatReachItEndsItOrChangesACommand) {
    if (geteuid() != 0) GTEST_SKIP() << "needs the superuser to send as another account";
    Sandbox sandbox;
    chmod(sandbox.root().c_str(), 0755);
    struct Row {
        const char* name;
        const char* at;
        int signal;
        uid_t as;
    };
    const Row rows[] = {
        {"her CONT to the watch", "watch", SIGCONT, 65534},
        {"her CONT to the service", "service", SIGCONT, 65534},
        {"her CONT to both", "both", SIGCONT, 65534},
        {"WINCH relayed to the watch", "watch", SIGWINCH, 0},
        {"TSTP relayed to the watch", "watch", SIGTSTP, 0},
    };
    const auto started = sandbox.root() / "started";
    const auto end = sandbox.root() / "end";
    const auto out = sandbox.root() / "out";
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        for (const auto& left : {started, end, out}) std::filesystem::remove(left);
        Helper helper;
        EXPECT_EQ(helper.reply(), "ready");
        helper.send(fields({"wait.sh",
                            "trap '' TSTP TTIN TTOU; echo $$ > \"$STARTED\"; while [ ! -e \"$END\" ]; do sleep 0.01; done; echo done >> \"$OUT\"; exit 7",
                            "STARTED END OUT", ""}));
        const std::string request =
            fields({"wait.sh", "STARTED=" + started.string(), "END=" + end.string(), "OUT=" + out.string(), ""});
        helper.send(request);
        ASSERT_FALSE(awaitLine(started).empty());
        const pid_t service = serviceOf(helper);
        ASSERT_GT(service, 0);
        const std::string at = row.at;
        std::vector<pid_t> targets;
        if (at != "service") targets.push_back(helper.pid());
        if (at != "watch") targets.push_back(service);
        Senders senders(targets, row.signal, row.as, 8, std::chrono::microseconds(0));
        std::this_thread::sleep_for(std::chrono::seconds(2));
        EXPECT_TRUE(senders.awaitSent(100000));
        const long sent = senders.stop();
        RecordProperty("sent", std::to_string(sent));
        for (const pid_t pid : {helper.pid(), service}) EXPECT_TRUE(alive(pid) && stateOf(pid) != 'Z' && stateOf(pid) != 'T') << pid;
        Sandbox::write(end, "");
        EXPECT_EQ(helper.reply(), "exit 7");
        helper.send(request);
        EXPECT_EQ(helper.reply(), "exit 7");
        EXPECT_EQ(Sandbox::read(out), "done\ndone\n");
        EXPECT_EQ(helper.endInput(), 0);
        EXPECT_TRUE(endsSoon(service));
    }
}

// The helper's record of a command that it ended through its traps: when it sent TERM and KILL,
// in seconds by the monotonic clock (KILL 0 where it sent none), as its standard error gives them
// once it is done; none within thirty seconds, both 0.
struct EndThroughTraps {
    double term = 0, kill = 0;
};
EndThroughTraps helpersRecordOfTheEnd(const std::filesystem::path& errors) {
    const std::regex record("The privileged helper ended a command through its traps: TERM at ([0-9.]+) s, "
                            "(?:KILL at ([0-9.]+) s|no KILL: nothing of it ran on) \\(the monotonic clock\\)\n");
    for (int k = 0; k < 3000; ++k, usleep(10000)) {
        std::smatch found;
        const std::string text = Sandbox::read(errors);
        if (std::regex_search(text, found, record)) return {std::stod(found[1]), found[2].matched ? std::stod(found[2]) : 0};
    }
    return {};
}

// A moment of the monotonic clock in seconds, as the helper's record gives them.
double seconds(std::chrono::steady_clock::time_point moment) {
    return std::chrono::duration<double>(moment.time_since_epoch()).count();
}

// A command's traps get half a second by the monotonic clock, whichever of the helper's processes
// ends it (the service once the watch is killed, the watch once the service is): a tool that
// ignores TERM is killed no sooner, and within seconds, and by the helper's KILL, which its record
// gives half a second after its TERM. So with her CONT to both every 200 µs (as the installer's
// own wait continues the elevation tool, which under pkexec is the watch), and with the waits of
// the process that ends it made slow, as a busy machine makes them (root stops it for 490 ms of
// every 500): the grace is the clock's, not a count of the rounds of its wait, which would then
// take some 25 s. The helper stands in a group of its own, which no signal to the suite's group
// reaches. Root stops it only once the killed one has ended: the watch alone ties that group to
// its session, and where a group is left so with a process stopped in it the system sends it HUP,
// which the service passes on to the tool, as it does every HUP that comes. The command's shell
// notes each signal that reaches it, and how the tool ended, so that what ended the tool sooner
// is told.
TEST(PrivilegedHelper, ACommandsGraceIsHalfASecondByTheClockWhateverSignalsCome) {
    if (geteuid() != 0) GTEST_SKIP() << "needs the superuser to send as another account";
    Sandbox sandbox;
    chmod(sandbox.root().c_str(), 0755);
    const auto tool = sandbox.root() / "tool", errors = sandbox.root() / "errors", came = sandbox.root() / "came";
    struct Row {
        const char* killed;
        bool slowed;
    };
    for (const Row row : {Row{"watch", false}, Row{"service", false}, Row{"watch", true}, Row{"service", true}}) {
        const std::string killed = row.killed;
        SCOPED_TRACE(killed + (row.slowed ? ", its waits slowed" : ", her CONT"));
        std::filesystem::remove(tool);
        std::filesystem::remove(came);
        Helper helper(false, false, errors.string(), true);
        EXPECT_EQ(helper.reply(), "ready");
        helper.send(fields({"ignore.sh",
                            "came() { echo \"$1\" >> \"$CAME\"; }; for s in HUP INT QUIT USR1 USR2 PIPE ALRM TERM; do trap \"came $s\" $s; "
                            "done; sh -c 'trap \"\" TERM; echo $$ > \"$TOOL\"; exec sleep 90'; came \"the tool's end $?\"",
                            "TOOL CAME", ""}));
        helper.send(fields({"ignore.sh", "TOOL=" + tool.string(), "CAME=" + came.string(), ""}));
        const std::string toolPid = awaitLine(tool);
        ASSERT_FALSE(toolPid.empty());
        const pid_t service = serviceOf(helper);
        const pid_t ending = killed == "watch" ? service : helper.pid();
        const int toolEnd = static_cast<int>(syscall(SYS_pidfd_open, std::stoi(toolPid), 0));
        ASSERT_GE(toolEnd, 0);
        // Signalled by its pidfd alone: once it has ended, its number may be another process's.
        const int endingOne = static_cast<int>(syscall(SYS_pidfd_open, ending, 0));
        ASSERT_GE(endingOne, 0);
        const auto toEnding = [endingOne](int number) { syscall(SYS_pidfd_send_signal, endingOne, number, nullptr, 0); };
        std::optional<Senders> hers;
        if (!row.slowed)
            hers.emplace(std::vector<pid_t>{helper.pid(), service}, SIGCONT, 65534, 1, std::chrono::microseconds(200));
        const auto killedAt = std::chrono::steady_clock::now();
        const pid_t killedOne = killed == "watch" ? helper.pid() : service;
        kill(killedOne, SIGKILL);
        std::atomic<bool> slowing{row.slowed};
        std::thread slow([&] {
            if (slowing) endsSoon(killedOne);
            while (slowing) {
                toEnding(SIGSTOP);
                std::this_thread::sleep_for(std::chrono::milliseconds(490));
                toEnding(SIGCONT);
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        });
        pollfd ended{toolEnd, POLLIN, 0};
        EXPECT_EQ(poll(&ended, 1, 60000), 1) << "the tool that ignores TERM runs on";
        const auto endedAt = std::chrono::steady_clock::now();
        const auto grace = endedAt - killedAt;
        slowing = false;
        slow.join();
        toEnding(SIGCONT);
        close(endingOne);
        close(toolEnd);
        // What ended the tool sooner: the helper's grace, or what came before its KILL.
        const EndThroughTraps end = helpersRecordOfTheEnd(errors);
        const auto after = [&](double moment) { return std::to_string(std::lround((moment - seconds(killedAt)) * 1000)) + " ms"; };
        const std::string told =
            end.term == 0 ? "the helper recorded no end through the traps"
                          : "the helper's TERM came " + after(end.term) + " after the row's KILL, its KILL " +
                                (end.kill == 0 ? "never" : after(end.kill)) + ", the tool's end " + after(seconds(endedAt)) + ": " +
                                (end.kill == 0 || seconds(endedAt) < end.kill ? "something else ended the tool before the helper's KILL"
                                 : end.kill - end.term < 0.5                  ? "the helper's grace was short"
                                                                              : "the helper's grace was whole") +
            "; the command's shell noted: " + Sandbox::read(came);
        EXPECT_GE(grace, std::chrono::milliseconds(450)) << told;
        EXPECT_TRUE(end.kill - end.term >= 0.5 && seconds(endedAt) >= end.kill) << told;
        if (row.slowed) {
            EXPECT_LE(grace, std::chrono::seconds(15)) << told;
        }
        RecordProperty(std::string("grace_ms_") + row.killed + (row.slowed ? "_slowed" : ""),
                       std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(grace).count()));
        if (hers) hers->stop();
        EXPECT_TRUE(endsSoon(service));
        EXPECT_TRUE(endsSoon(helper.pid()));
    }
}

// Under pkexec the elevation tool becomes the watch, which the installer continues every 2 ms while
// it waits for it to end once the service has gone: with the service killed, the command's grace
// is still half a second.
TEST(Authorization, TheGraceUnderPkexecIsHalfASecondWhileTheInstallerWaitsForTheWatch) {
    if (geteuid() != 0 || access("/usr/bin/pkexec", X_OK) == 0) GTEST_SKIP() << "needs the superuser and pkexec's place free";
    Sandbox sandbox;
    chmod(sandbox.root().c_str(), 0777);
    const auto tool = sandbox.root() / "tool";
    ScopedEnv display("DISPLAY", ":0");
    setPrivilegedCommands({{"ignore.sh", "trap 'exit 42' TERM; sh -c 'trap \"\" TERM; echo $$ > \"$TOOL\"; exec sleep 30'", {"TOOL"}}});
    clearCommandVariables();
    setCommandVariable("TOOL", tool.string());
    std::thread run([] { runAsNobodyThrough("/usr/sbin/pkexec", "exec /usr/bin/env -i PKEXEC_UID=65534 \"$@\"", {"ignore.sh"}, {0}); });
    const std::string toolPid = awaitLine(tool);
    ASSERT_FALSE(toolPid.empty()) << (run.join(), "the command never started");
    const pid_t service = parentOf(parentOf(std::stoi(toolPid)));
    const int toolEnd = static_cast<int>(syscall(SYS_pidfd_open, std::stoi(toolPid), 0));
    const auto killedAt = std::chrono::steady_clock::now();
    kill(service, SIGKILL);
    pollfd ended{toolEnd, POLLIN, 0};
    EXPECT_EQ(poll(&ended, 1, 60000), 1) << "the tool that ignores TERM runs on";
    EXPECT_GE(std::chrono::steady_clock::now() - killedAt, std::chrono::milliseconds(450));
    close(toolEnd);
    run.join();
    clearCommandVariables();
    setPrivilegedCommands({});
}

// Whatever ended a command's shell (root's KILL, the kernel's out-of-memory killer), every tool
// it left has ended before the helper replies, one in a process group of its own (as timeout
// makes) or a daemon's session included.
TEST(PrivilegedHelper, EndsEveryToolACommandLeftBeforeItReplies) {
    Sandbox sandbox;
    const auto shell = sandbox.root() / "shell";
    const auto tools = sandbox.root() / "tools";
    Helper helper;
    EXPECT_EQ(helper.reply(), "ready");
    helper.send(fields({"left.sh",
                        "echo $$ > \"$SHELL_PID\"; "
                        "setsid sh -c 'echo $$ >> \"$TOOLS\"; exec sleep 30' & "
                        "timeout -s KILL 30 sh -c 'echo $$ >> \"$TOOLS\"; exec sleep 30'",
                        "SHELL_PID TOOLS", ""}));
    helper.send(fields({"left.sh", "SHELL_PID=" + shell.string(), "TOOLS=" + tools.string(), ""}));
    const pid_t shellPid = std::stoi(awaitLine(shell));
    for (int k = 0; k < 3000; ++k) {
        const std::string started = Sandbox::read(tools);
        if (std::count(started.begin(), started.end(), '\n') >= 2) break;
        usleep(10000);
    }
    std::vector<pid_t> left;
    for (std::istringstream lines(Sandbox::read(tools)); !lines.eof();)
        if (std::string line; std::getline(lines, line) && !line.empty()) left.push_back(std::stoi(line));
    ASSERT_EQ(left.size(), 2u);
    kill(shellPid, SIGKILL);
    EXPECT_EQ(helper.reply(), "signal 9");
    for (const pid_t pid : left) EXPECT_FALSE(alive(pid)) << pid;
    EXPECT_EQ(helper.endInput(), 0);
}

// What the command is handed is its environment, which only the superuser reads of a superuser's
// process: no argument list of any process holds a value while the command runs.
TEST(PrivilegedHelper, HandsTheVariablesInNoArgumentList) {
    Sandbox sandbox;
    const auto started = sandbox.root() / "started";
    // Every process of the machine is looked at: the sandbox's name is the machine's one of its kind.
    const std::string token = "token-" + sandbox.root().filename().string() + "-only-in-the-environment";
    Helper helper;
    EXPECT_EQ(helper.reply(), "ready");
    helper.send(fields({"wait.sh", "echo > \"$STARTED\"; sleep 0.3", "STARTED UNPACK_TOKEN", ""}));
    helper.send(fields({"wait.sh", "STARTED=" + started.string(), "UNPACK_TOKEN=" + token, ""}));
    ASSERT_FALSE(awaitLine(started).empty() && !std::filesystem::exists(started));
    std::vector<std::string> holders;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        std::error_code error;
        const auto name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        // A process that ends meanwhile has no arguments to hold the token.
        const std::string arguments =
            qv_platform::readFileOfAtMost(entry.path() / "cmdline", 1 << 20).value_or(std::string());
        if (arguments.find(token) != std::string::npos) holders.push_back(name + ": " + arguments);
    }
    EXPECT_EQ(holders, std::vector<std::string>{});
    EXPECT_EQ(helper.reply(), "exit 0");
    EXPECT_EQ(helper.endInput(), 0);
}

// The run's process cannot be read by the account's other processes: not its descriptors
// (pidfd_getfd), its memory or its /proc entries, nor those of a child it started that is stopped
// before it runs its program. And the helper ends when the process that made its socket ends,
// though that child still holds the socket.
TEST(PrivilegedHelper, ServesTheRunsProcessAloneAndEndsWithIt) {
    if (geteuid() != 0) GTEST_SKIP() << "needs the superuser to run the processes as another account";
    int report[2];
    ASSERT_EQ(pipe(report), 0);
    const pid_t run = fork();
    if (run == 0) {
        close(report[0]);
        if (setresgid(65534, 65534, 65534) != 0 || setresuid(65534, 65534, 65534) != 0) _exit(3);
        // Traceable, as a program the account starts is, until it keeps the others out.
        prctl(PR_SET_DUMPABLE, 1, 0, 0, 0);
        keepOutTheAccountsOtherProcesses();
        int ends[2];
        if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) _exit(4);
        const pid_t helper = startHelperOn(ends[1]);
        close(ends[1]);
        char ready[6] = {};
        if (read(ends[0], ready, sizeof ready) != 6) _exit(5);
        const int served = receiveDescriptor(ends[0]).release();
        const std::string table = fields({"noop.sh", "exit 0", "", ""});
        if (write(served, table.data(), table.size()) != static_cast<ssize_t>(table.size())) _exit(6);
        // A child caught as it starts, before it closes what it must not keep.
        const pid_t stopped = fork();
        if (stopped == 0) {
            raise(SIGSTOP);
            _exit(0);
        }
        const int numbers[] = {helper, stopped, ends[0]};
        if (write(report[1], numbers, sizeof numbers) != sizeof numbers) _exit(7);
        pause();
        _exit(0);
    }
    close(report[1]);
    int numbers[3] = {};
    ASSERT_EQ(read(report[0], numbers, sizeof numbers), static_cast<ssize_t>(sizeof numbers));
    close(report[0]);
    const auto [helper, stopped, socket] = numbers;
    for (int k = 0; k < 500 && stateOf(stopped) != 'T'; ++k) usleep(10000);

    // Another process of the account's: what it reached of each, 0 for nothing.
    const pid_t hers = fork();
    if (hers == 0) {
        if (setresgid(65534, 65534, 65534) != 0 || setresuid(65534, 65534, 65534) != 0) _exit(100);
        int reached = 0;
        for (const pid_t target : {run, stopped}) {
            const int pidfd = static_cast<int>(syscall(SYS_pidfd_open, target, 0));
            if (pidfd < 0 || syscall(SYS_pidfd_getfd, pidfd, socket, 0) >= 0) reached |= 1;
            const std::string proc = "/proc/" + std::to_string(target);
            if (open((proc + "/mem").c_str(), O_RDONLY) >= 0) reached |= 2;
            if (open((proc + "/fd/" + std::to_string(socket)).c_str(), O_RDWR) >= 0) reached |= 4;
            if (ptrace(PTRACE_ATTACH, target, nullptr, nullptr) == 0) reached |= 8;
        }
        _exit(reached);
    }
    EXPECT_EQ(waitStatus(hers), 0);
    EXPECT_TRUE(alive(helper));
    kill(run, SIGKILL);
    EXPECT_EQ(waitStatus(run), -1);
    EXPECT_TRUE(endsSoon(helper));
    kill(stopped, SIGKILL);
}

}  // namespace
