#include "ShellCommandWithAuthorization.hpp"

#include <signal.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include <QuorvelCoreLogging/CoreLogging.hpp>

#include "qv_platform/authorization.hpp"
#include "qv_platform/file_manager.hpp"

namespace {

using qv_core_logging::AssertLogSafe;
using qv_core_logging::LogArgs;

void logLine(std::string_view message, LogArgs args = {}) {
    qv_platform::systemLog(qv_core_logging::formatMessage(message, args));
}

std::optional<std::string> currentValue(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
}

constexpr char kShell[] = "/bin/sh";
constexpr std::uint32_t kCreateFlags = qv_platform::kAuthorizationFlagInteractionAllowed |
                                       qv_platform::kAuthorizationFlagExtendRights |
                                       qv_platform::kAuthorizationFlagPreAuthorize;

// Sets TMPDIR to the folder and probes again; false when the folder is unavailable.
bool probeIn(const std::optional<std::filesystem::path>& folder, bool& changed) {
    if (!folder || folder->empty()) return false;
    if (setenv("TMPDIR", folder->c_str(), 1) != 0) return false;
    changed = true;
    return qv_platform::temporaryFileProbe();
}

}  // namespace

extern "C" bool runShellCommandWithAuthorization(const char* prompt, const char* command) {
    const std::string commandText = command ? command : "";
    const char* promptText = prompt ? prompt : "";
    logLine("Running shell command with authorization: '%@'", {AssertLogSafe(commandText)});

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
                {AssertLogSafe(commandText), AssertLogSafe(created)});
        return false;
    }

    const auto previousSigchld = signal(SIGCHLD, SIG_DFL);
    std::string commandArgument = commandText;
    char dashC[] = "-c";
    char* const arguments[] = {dashC, commandArgument.data(), nullptr};

    const auto originalPath = currentValue("PATH");
    if (setenv("PATH", "/bin:/usr/bin", 1) != 0) {
        logLine("Failed to set PATH=/bin:/usr/bin with errno: %d", {AssertLogSafe(errno)});
        signal(SIGCHLD, previousSigchld);
        services.free(authorization, 0);
        return false;
    }

    const auto originalTmpdir = currentValue("TMPDIR");
    bool tmpdirChanged = false;
    if (!qv_platform::temporaryFileProbe()) {
        logLine("tmpfile failed. Trying again with NSTemporaryDirectory()");
        if (!probeIn(qv_platform::userTemporaryDirectory(), tmpdirChanged)) {
            logLine("tmpfile failed. Trying again with NSHomeDirectory()");
            if (!probeIn(qv_platform::FileManager::defaultManager().homeDirectoryForCurrentUser(), tmpdirChanged))
                logLine("tmpfile failed. Giving up.");
        }
    }

    pid_t child = -1;
    const qv_platform::OSStatus started = services.executeWithPrivileges(authorization, kShell, 0, arguments, &child);

    if (tmpdirChanged) {
        if (originalTmpdir)
            setenv("TMPDIR", originalTmpdir->c_str(), 1);
        else
            unsetenv("TMPDIR");
    }

    bool succeeded = false;
    if (started == qv_platform::errAuthorizationSuccess) {
        // Waits for this shell only: a tool that another operation left running must not be
        // taken for it (nor lose its own end to us).
        int status = 0;
        pid_t ended;
        while ((ended = waitpid(child, &status, 0)) < 0 && errno == EINTR) {
        }
        succeeded = ended != -1 && (status & 0xFF7F) == 0;
    }

    signal(SIGCHLD, previousSigchld);
    services.free(authorization, 0);

    if (originalPath && setenv("PATH", originalPath->c_str(), 1) != 0)
        logLine("Failed to restore original PATH with errno: %d", {AssertLogSafe(errno)});

    if (succeeded) return true;
    logLine("Failed to run shell command '%@' with authorization, status: %d",
            {AssertLogSafe(commandText), AssertLogSafe(started)});
    return false;
}
