#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <string>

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

// Through the elevation tool (a stand-in for sudo that clears the environment, as sudo does),
// the command gets exactly the variables set for it, whatever their names, and none of the
// caller's own.
TEST(Authorization, ElevatedCommandGetsExactlyTheVariablesSetForIt) {
    if (geteuid() != 0) GTEST_SKIP() << "needs the superuser to stand a tool in for sudo";
    if (access("/usr/bin/sudo", X_OK) != 0) GTEST_SKIP() << "no sudo to stand a tool in for";
    Sandbox sandbox;
    chmod(sandbox.root().c_str(), 0777);
    const auto standIn = sandbox.root() / "sudo";
    Sandbox::writeScript(standIn, "[ \"$1\" = -v ] && exit 0\nshift 3\nexec /usr/bin/env -i \"$@\"");
    const auto out = sandbox.root() / "out";
    const pid_t pid = fork();
    if (pid == 0) {
        if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            mount(standIn.c_str(), "/usr/bin/sudo", nullptr, MS_BIND, nullptr) != 0)
            _exit(2);
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        setenv("FILE_NAME", "hers", 1);
        setenv("HERS", "hers", 1);
        clearCommandVariables();
        setCommandVariable("OUT", out.string());
        setCommandVariable("FILE_NAME", "ours");
        setCommandVariable("A_NAME_OF_THIS_STEP_ONLY", "step");
        if (setresgid(65534, 65534, 65534) != 0 || setresuid(65534, 65534, 65534) != 0) _exit(3);
        runInChild("echo \"${FILE_NAME-unset} ${A_NAME_OF_THIS_STEP_ONLY-unset} ${HERS-unset}\" > \"$OUT\"");
    }
    EXPECT_EQ(waitStatus(pid), 0);
    EXPECT_EQ(Sandbox::read(out), "ours step unset\n");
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

}  // namespace
