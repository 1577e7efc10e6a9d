#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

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
        AuthorizationRef ref = nullptr;
        if (createFor(kAuthorizationRightExecute, kShell, &ref) != 0) _exit(4);
        char dashC[] = "-c";
        char command[] = "echo $(id -ru) $(id -u) > \"$FILE_PATH\"";
        char* const args[] = {dashC, command, nullptr};
        pid_t child = -1;
        if (AuthorizationServices::shared().executeWithPrivileges(ref, kShell, 0, args, &child) != 0) _exit(5);
        _exit(waitStatus(child));
    }
    EXPECT_EQ(waitStatus(pid), 0);
    EXPECT_EQ(Sandbox::read(out), "0 0\n");
    clearCommandVariables();
}

}  // namespace
