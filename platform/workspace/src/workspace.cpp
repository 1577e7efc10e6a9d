#include "qv_platform/workspace.hpp"

#include "qv_platform/bundle.hpp"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string_view>

namespace qv_platform {
namespace {

std::mutex& sharedMutex() {
    static std::mutex m;
    return m;
}

std::shared_ptr<Workspace>& sharedSlot() {
    static std::shared_ptr<Workspace> slot;
    return slot;
}

PlatformError posixError(int code, std::string description) {
    return PlatformError{kPosixErrorDomain, code, std::move(description)};
}

}  // namespace

Workspace& Workspace::shared() {
    std::lock_guard lock(sharedMutex());
    auto& slot = sharedSlot();
    if (!slot) slot = std::make_shared<Workspace>();
    return *slot;
}

void Workspace::setShared(std::shared_ptr<Workspace> workspace) {
    std::lock_guard lock(sharedMutex());
    sharedSlot() = std::move(workspace);
}

std::variant<RunningApplication, PlatformError> Workspace::openApplication(
    const std::filesystem::path& bundleURL, LaunchOptions /*options*/,
    const LaunchConfiguration& configuration) {
    std::error_code ec;
    if (!std::filesystem::is_directory(bundleURL, ec))
        return posixError(ENOENT, "no application bundle at " + bundleURL.string());
    const Bundle bundle = Bundle::at(bundleURL);
    const auto executable = bundle.executableURL();
    if (!executable) return posixError(ENOEXEC, "the bundle names no executable");
    const auto started =
        spawnDetached(*executable, configuration.arguments.value_or(std::vector<std::string>{}),
                      configuration.environment, configuration.startTimeOut);
    if (started.error != 0) return posixError(started.error, std::strerror(started.error));
    return RunningApplication{started.pid, started.confirmed};
}

bool Workspace::openURL(const std::string& url) {
    if (url.rfind("https://", 0) != 0) return false;
    return spawnDetached("/usr/bin/xdg-open", {url}, std::nullopt).error == 0;
}

bool Workspace::isVoiceOverEnabled() const {
    const char* value = std::getenv("QV_SCREEN_READER");
    if (!value) return false;
    const std::string_view v(value);
    return v == "1" || v == "true" || v == "yes";
}

}  // namespace qv_platform
