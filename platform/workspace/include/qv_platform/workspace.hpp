#pragma once
// The workspace: launching application bundles, opening web addresses in the user's browser
// and the screen-reader state. The shared workspace is the Linux one; tests may put a scripted
// one in its place.

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace qv_platform {

enum class LaunchOption : unsigned {
    Async = 1u << 0,
    WithoutAddingToRecents = 1u << 1,
    WithoutActivation = 1u << 2,
};
using LaunchOptions = unsigned;  // a set of LaunchOption bits

constexpr LaunchOptions operator|(LaunchOption a, LaunchOption b) {
    return static_cast<unsigned>(a) | static_cast<unsigned>(b);
}
constexpr LaunchOptions operator|(LaunchOptions a, LaunchOption b) {
    return a | static_cast<unsigned>(b);
}
constexpr bool hasOption(LaunchOptions set, LaunchOption o) {
    return (set & static_cast<unsigned>(o)) != 0;
}

// What a launch passes to the new process, and how long it waits for it to start; an absent
// entry leaves the default (the workspace's own environment, no arguments, a wait until the
// start is confirmed). The program runs as this process's user and groups.
struct LaunchConfiguration {
    std::optional<std::map<std::string, std::string>> environment;
    std::optional<std::vector<std::string>> arguments;
    // How long the launch waits for the start to be confirmed: a program that is stopped before
    // it runs would otherwise hold the launch.
    std::optional<std::chrono::milliseconds> startTimeOut;
};

// A failure of the platform, with the domain and code that logs show.
struct PlatformError {
    std::string domain;
    std::int64_t code = 0;
    std::string description;
};

inline constexpr const char* kPosixErrorDomain = "NSPOSIXErrorDomain";

struct RunningApplication {
    pid_t processIdentifier = -1;
    // False when the launch's time-out passed before the program had started or failed: it
    // may start later, or never.
    bool finishedLaunching = true;
};

class Workspace {
public:
    virtual ~Workspace() = default;

    static Workspace& shared();
    // Replaces the shared workspace (null restores the Linux one); for tests.
    static void setShared(std::shared_ptr<Workspace> workspace);

    // Starts the bundle's executable (Contents/MacOS/<CFBundleExecutable>) detached from this
    // process: its own session, standard streams on /dev/null, not a child to wait for. Returns
    // once the program has been started, or when the configuration's time-out has passed
    // (every launch is asynchronous here); activation and recent items have no counterpart and
    // the two options are accepted as given.
    virtual std::variant<RunningApplication, PlatformError> openApplication(
        const std::filesystem::path& bundleURL, LaunchOptions options,
        const LaunchConfiguration& configuration);

    // Opens a web address in the user's default browser (xdg-open, detached). Only https
    // addresses are opened.
    virtual bool openURL(const std::string& url);

    // Whether a screen reader wants announcements: the setting QV_SCREEN_READER ("1", "true"
    // or "yes").
    virtual bool isVoiceOverEnabled() const;
};

// The process identifier of a started program, or the errno of the failed start.
struct SpawnResult {
    pid_t pid = -1;
    int error = 0;
    // False when the wait ended before the program had started or failed (see spawnDetached).
    bool confirmed = true;
};

// Starts a program detached (double fork, new session, standard streams on /dev/null). An
// absent environment inherits this process's. The start is confirmed once the program has taken
// up its executable or failed; with a time-out the wait for that ends when it has passed, with
// the program's process identifier and the start not confirmed.
SpawnResult spawnDetached(const std::filesystem::path& program,
                          const std::vector<std::string>& arguments,
                          const std::optional<std::map<std::string, std::string>>& environment,
                          std::optional<std::chrono::milliseconds> timeOut = std::nullopt);

}  // namespace qv_platform
