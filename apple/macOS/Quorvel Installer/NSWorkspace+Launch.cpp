#include "NSWorkspace+Launch.hpp"

#include <chrono>

std::optional<LaunchError> launchApp(
    qv_platform::Workspace& workspace, const std::filesystem::path& at, bool withoutActivation,
    const std::optional<std::map<std::string, std::string>>& environment,
    const std::optional<std::vector<std::string>>& arguments) {
    using qv_platform::LaunchOption;
    qv_platform::LaunchConfiguration configuration;
    if (environment) configuration.environment = environment;
    if (arguments) configuration.arguments = arguments;
    configuration.startTimeOut = std::chrono::seconds(kLaunchTimeOutSeconds);

    const qv_platform::LaunchOptions options =
        withoutActivation ? LaunchOption::Async | LaunchOption::WithoutAddingToRecents |
                                LaunchOption::WithoutActivation
                          : static_cast<qv_platform::LaunchOptions>(LaunchOption::Async);

    auto result = workspace.openApplication(at, options, configuration);
    if (auto* error = std::get_if<qv_platform::PlatformError>(&result))
        return LaunchError::launchError(std::move(*error));

    if (!std::get<qv_platform::RunningApplication>(result).finishedLaunching)
        return LaunchError::timeOut(kLaunchTimeOutSeconds);
    return std::nullopt;
}
