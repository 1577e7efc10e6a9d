#pragma once
// Launching an application bundle through the workspace and waiting, briefly, for the launch
// request to be answered.

#include <qv_platform/workspace.hpp>

#include <sys/types.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

class LaunchError {
public:
    enum class Kind { launchError, timeOut };

    static LaunchError launchError(qv_platform::PlatformError error) {
        return LaunchError(Kind::launchError, std::move(error), 0);
    }
    static LaunchError timeOut(int seconds) { return LaunchError(Kind::timeOut, {}, seconds); }

    Kind kind() const noexcept { return kind_; }
    const qv_platform::PlatformError& error() const noexcept { return error_; }
    int seconds() const noexcept { return seconds_; }

private:
    LaunchError(Kind kind, qv_platform::PlatformError error, int seconds)
        : kind_(kind), error_(std::move(error)), seconds_(seconds) {}
    Kind kind_;
    qv_platform::PlatformError error_;
    int seconds_;
};

inline constexpr int kLaunchTimeOutSeconds = 8;

// Launches the application at the bundle URL: asynchronously, and with the flag also without
// adding it to the recent items and without activating it. Environment, arguments and the
// account to run as go into the launch configuration only when given. No value on success.
std::optional<LaunchError> launchApp(
    qv_platform::Workspace& workspace, const std::filesystem::path& at, bool withoutActivation,
    const std::optional<std::map<std::string, std::string>>& environment,
    const std::optional<std::vector<std::string>>& arguments, std::optional<uid_t> account);

// The account the installed application is launched as: a superuser run given another
// account's home folder launches it as that home's owner, so that it has her rights and what it
// writes there is hers. None (this process's own) for any other run, and when the home cannot
// be reached without following another account's links.
std::optional<uid_t> launchAccount();
