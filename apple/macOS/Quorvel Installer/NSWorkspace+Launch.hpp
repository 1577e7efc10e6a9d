#pragma once
// Launching an application bundle through the workspace and waiting, briefly, for its start to
// be confirmed.

#include <qv_platform/workspace.hpp>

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
// adding it to the recent items and without activating it. Environment and arguments go into
// the launch configuration only when given. No value on success; the time-out when the start
// was not confirmed within kLaunchTimeOutSeconds.
std::optional<LaunchError> launchApp(
    qv_platform::Workspace& workspace, const std::filesystem::path& at, bool withoutActivation,
    const std::optional<std::map<std::string, std::string>>& environment,
    const std::optional<std::vector<std::string>>& arguments);
