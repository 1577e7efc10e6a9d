#include "ShellCommandWithAuthorization.hpp"

#include <signal.h>
#include <sys/wait.h>

#include <cstring>
#include <optional>
#include <string>

#include <QuorvelCoreLogging/CoreLogging.hpp>

#include "qv_platform/authorization.hpp"
#include "qv_platform/user_unix_task.hpp"

namespace {

using qv_core_logging::AssertLogSafe;
using qv_core_logging::LogArgs;

void logLine(std::string_view message, LogArgs args = {}) {
    qv_platform::systemLog(qv_core_logging::formatMessage(message, args));
}

constexpr char kShell[] = "/bin/sh";
constexpr std::uint32_t kCreateFlags = qv_platform::kAuthorizationFlagInteractionAllowed |
                                       qv_platform::kAuthorizationFlagExtendRights |
                                       qv_platform::kAuthorizationFlagPreAuthorize;

}  // namespace

std::optional<int> runShellCommandWithAuthorizationForExitStatus(const char* prompt, const char* command,
                                                                 std::string_view name) {
    const std::string commandText = command ? command : "";
    const std::string shown = name.empty() ? commandText : std::string(name);
    const char* promptText = prompt ? prompt : "";
    logLine("Running shell command with authorization: '%@'", {AssertLogSafe(shown)});

    const qv_platform::AuthorizationItem right{qv_platform::kAuthorizationRightExecute,
                                               sizeof kShell - 1, kShell, 0};
    const qv_platform::AuthorizationItemSet rights{1, &right};
    const qv_platform::AuthorizationItem promptItem{qv_platform::kAuthorizationEnvironmentPrompt,
                                                    std::strlen(promptText), promptText, 0};
    const qv_platform::AuthorizationItemSet environment{1, &promptItem};

    auto& services = qv_platform::AuthorizationServices::shared();
    qv_platform::AuthorizationRef authorization = nullptr;
    const qv_platform::OSStatus created = services.create(&rights, &environment, kCreateFlags, &authorization);
    if (created != qv_platform::errAuthorizationSuccess) {
        logLine("Failed to run shell command '%@' with authorization, status: %d",
                {AssertLogSafe(shown), AssertLogSafe(created)});
        return std::nullopt;
    }

    const auto previousSigchld = signal(SIGCHLD, SIG_DFL);
    std::string commandArgument = commandText;
    char dashC[] = "-c";
    char* const arguments[] = {dashC, commandArgument.data(), nullptr};

    // The command's PATH is its own; the process environment stays as it is.
    qv_platform::setCommandVariable("PATH", "/bin:/usr/bin");

    pid_t child = -1;
    const qv_platform::OSStatus started = services.executeWithPrivileges(authorization, kShell, 0, arguments, &child);

    std::optional<int> exitStatus;
    if (started == qv_platform::errAuthorizationSuccess) {
        // Waits for this shell only: a tool that another operation left running must not be
        // taken for it (nor lose its own end to us).
        const int status = qv_platform::waitForChild(child);
        if (status != -1 && WIFEXITED(status)) exitStatus = WEXITSTATUS(status);
    }

    signal(SIGCHLD, previousSigchld);
    services.free(authorization, 0);

    qv_platform::unsetCommandVariable("PATH");

    if (exitStatus == 0) return exitStatus;
    logLine("Failed to run shell command '%@' with authorization, status: %d",
            {AssertLogSafe(shown), AssertLogSafe(started)});
    return exitStatus;
}

extern "C" bool runShellCommandWithAuthorization(const char* prompt, const char* command) {
    return runShellCommandWithAuthorizationForExitStatus(prompt, command) == 0;
}
