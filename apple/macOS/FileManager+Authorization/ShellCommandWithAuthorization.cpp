#include "ShellCommandWithAuthorization.hpp"

#include <signal.h>
#include <sys/wait.h>

#include <cstring>
#include <optional>
#include <string>

#include <QuorvelCoreLogging/CoreLogging.hpp>

#include "FileManager+Authorization/PrivilegedCommands.hpp"
#include "qv_platform/authorization.hpp"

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

// The run's helper holds the installer's own commands; a run through the elevation tool runs
// nothing else.
void handOverTheCommands() {
    static const bool handed = [] {
        std::vector<std::pair<std::string, std::string>> commands;
        for (const auto& command : qv_installer::kPrivilegedCommands)
            commands.emplace_back(command.name, command.text);
        qv_platform::setPrivilegedCommands(std::move(commands));
        return true;
    }();
    (void)handed;
}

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

    handOverTheCommands();
    auto& services = qv_platform::AuthorizationServices::shared();
    qv_platform::AuthorizationRef authorization = nullptr;
    // The creation may start the run's helper, and wait for an elevation tool that did not.
    const auto previousSigchld = signal(SIGCHLD, SIG_DFL);
    const qv_platform::OSStatus created = services.create(&rights, &environment, kCreateFlags, &authorization);
    if (created != qv_platform::errAuthorizationSuccess) {
        signal(SIGCHLD, previousSigchld);
        logLine("Failed to run shell command '%@' with authorization, status: %d",
                {AssertLogSafe(shown), AssertLogSafe(created)});
        return std::nullopt;
    }

    std::string commandArgument = commandText;
    char dashC[] = "-c";
    char* const arguments[] = {dashC, commandArgument.data(), nullptr};

    // The command's PATH is its own; the process environment stays as it is.
    qv_platform::setCommandVariable("PATH", "/bin:/usr/bin");

    // Waits for this command only: a tool that another operation left running must not be taken
    // for it (nor lose its own end to us).
    int status = -1;
    const qv_platform::OSStatus started =
        services.executeCommandAndWait(authorization, kShell, arguments, name, &status);

    std::optional<int> exitStatus;
    if (started == qv_platform::errAuthorizationSuccess && status != -1 && WIFEXITED(status))
        exitStatus = WEXITSTATUS(status);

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
