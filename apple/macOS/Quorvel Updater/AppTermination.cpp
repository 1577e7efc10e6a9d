#include "AppTermination.hpp"

#include <chrono>
#include <functional>
#include <semaphore>
#include <string>

#include <QuorvelCoreLogging/CoreLogging.hpp>

#include "qv_platform/running_application.hpp"
#include "qv_platform/user_unix_task.hpp"

namespace qv_installer {
namespace {

using qv_core_logging::AssertLogSafe;
using qv_core_logging::CoreLogError;

constexpr std::string_view kFunction = "terminateMainApp(withBundleId:browserHelperBundleID:timeOutInSeconds:aggressively:)";

// Runs the tool and waits until it ends or the time-out passes, measured from its start. A
// tool that cannot be set up is skipped without a log; a time-out is logged at the caller's line.
void runTool(const std::filesystem::path& tool, const std::vector<std::string>& arguments,
             std::int64_t timeOutInSeconds, std::function<void(const qv_platform::TaskError&)> onError,
             std::string_view timeOutMessage,
             const char* callerFile = __builtin_FILE(), std::int64_t callerLine = __builtin_LINE()) {
    auto created = qv_platform::UserUnixTask::create(tool);
    if (!std::holds_alternative<std::shared_ptr<qv_platform::UserUnixTask>>(created)) return;
    auto semaphore = std::make_shared<std::binary_semaphore>(0);
    std::get<std::shared_ptr<qv_platform::UserUnixTask>>(created)->execute(
        arguments, [semaphore, onError = std::move(onError)](std::optional<qv_platform::TaskError> error) {
            if (error) onError(*error);
            semaphore->release();
        });
    if (!semaphore->try_acquire_for(std::chrono::seconds(timeOutInSeconds)))
        CoreLogError(timeOutMessage, kFunction, {}, callerFile, callerLine);
}

}  // namespace

bool terminateMainApp(std::string_view withBundleId, std::string_view browserHelperBundleID,
                      std::int64_t timeOutInSeconds, bool aggressively) {
    using qv_platform::RunningBundleApplication;
    for (const auto& app : RunningBundleApplication::runningApplicationsWithBundleIdentifier(withBundleId)) {
        if (!app.terminate())
            CoreLogError("Could not terminate app with NSRunningApplication.terminate()", kFunction);
        if (!aggressively) continue;
        runTool("/bin/kill", {"-9", std::to_string(app.processIdentifier())}, timeOutInSeconds,
                [](const qv_platform::TaskError&) {
                    CoreLogError("Could not terminate app with /bin/kill", kFunction);
                },
                "Timed out while terminating app");
    }

    runTool(qv_platform::systemToolPath("QV_LAUNCHCTL_TOOL", "qv-launchctl"),
            {"remove", std::string(browserHelperBundleID)}, timeOutInSeconds,
            [](const qv_platform::TaskError& error) {
                CoreLogError("Could not terminate BrowserHelper app: %@", kFunction,
                             {AssertLogSafe(qv_core_logging::domainCodeString(error.domain, error.code))});
            },
            "Timed out while terminating BrowserHelper app");

    return RunningBundleApplication::runningApplicationsWithBundleIdentifier(withBundleId).empty();
}

}  // namespace qv_installer
