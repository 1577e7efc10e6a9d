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

// The run's helper holds the installer's own commands, each with the variables it takes; a run
// through the elevation tool runs nothing else.
void handOverTheCommands() {
    static const bool handed = [] {
        std::vector<qv_platform::HelperCommand> commands;
        for (const auto& command : qv_installer::kPrivilegedCommands) {
            std::vector<std::string> variables;
            for (std::string_view rest = command.variables; !rest.empty();) {
                const auto space = rest.find(' ');
                variables.emplace_back(rest.substr(0, space));
                rest = space == std::string_view::npos ? std::string_view() : rest.substr(space + 1);
            }
            commands.push_back({std::string(command.name), std::string(command.text), std::move(variables)});
        }
        qv_platform::setPrivilegedCommands(std::move(commands));
        return true;
    }();
    (void)handed;
}

// The authorization to run the shell as the superuser, asked for with the prompt: granted only
// when the services' status is success.
struct Authorization {
    qv_platform::OSStatus status;
    qv_platform::AuthorizationRef ref = nullptr;
    bool granted() const { return status == qv_platform::errAuthorizationSuccess; }
};
Authorization authorizeTheShell(const char* prompt) {
    const qv_platform::AuthorizationItem right{qv_platform::kAuthorizationRightExecute,
                                               sizeof kShell - 1, kShell, 0};
    const qv_platform::AuthorizationItemSet rights{1, &right};
    const qv_platform::AuthorizationItem promptItem{qv_platform::kAuthorizationEnvironmentPrompt,
                                                    std::strlen(prompt), prompt, 0};
    const qv_platform::AuthorizationItemSet environment{1, &promptItem};
    Authorization authorization{};
    authorization.status = qv_platform::AuthorizationServices::shared().create(&rights, &environment, kCreateFlags,
                                                                               &authorization.ref);
    return authorization;
}

// How the shell ran: the services' status, and the command's exit status when the shell was
// started: as a shell gives it, 128 and the signal's number when a signal ended it.
struct ShellRun {
    qv_platform::OSStatus status;
    std::optional<int> exitStatus;
};

// Runs the command in the shell with the authorization and waits for this command only: a tool
// that another operation left running must not be taken for it (nor lose its own end to us). The
// command's PATH is its own; the process environment stays as it is.
ShellRun runTheShell(qv_platform::AuthorizationRef authorization, std::string command, std::string_view name) {
    char dashC[] = "-c";
    char* const arguments[] = {dashC, command.data(), nullptr};
    qv_platform::setCommandVariable("PATH", "/bin:/usr/bin");
    int status = -1;
    const qv_platform::OSStatus started = qv_platform::AuthorizationServices::shared().executeCommandAndWait(
        authorization, kShell, arguments, name, &status);
    qv_platform::unsetCommandVariable("PATH");
    if (started != qv_platform::errAuthorizationSuccess || status == -1) return {started, std::nullopt};
    if (WIFEXITED(status)) return {started, WEXITSTATUS(status)};
    if (WIFSIGNALED(status)) return {started, 128 + WTERMSIG(status)};
    return {started, std::nullopt};
}

}  // namespace

std::optional<int> runShellCommandWithAuthorizationForExitStatus(const char* prompt, const char* command,
                                                                 std::string_view name) {
    const std::string commandText = command ? command : "";
    logLine("Running shell command with authorization: '%@'", {AssertLogSafe(name)});
    handOverTheCommands();
    // The creation may start the run's helper, and wait for an elevation tool that did not.
    const auto previousSigchld = signal(SIGCHLD, SIG_DFL);
    const Authorization authorization = authorizeTheShell(prompt ? prompt : "");
    const ShellRun run = authorization.granted() ? runTheShell(authorization.ref, commandText, name)
                                                 : ShellRun{authorization.status, std::nullopt};
    signal(SIGCHLD, previousSigchld);
    if (authorization.granted()) qv_platform::AuthorizationServices::shared().free(authorization.ref, 0);
    if (run.exitStatus == 0) return run.exitStatus;
    logLine("Failed to run shell command '%@' with authorization, status: %d",
            {AssertLogSafe(name), AssertLogSafe(run.status)});
    return run.exitStatus;
}
