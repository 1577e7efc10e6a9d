#pragma once
// Running applications, found through /proc: a process is a running copy of an application
// when its executable lies at <bundle>/Contents/MacOS/<name> and <bundle>/Contents/Info.plist
// carries the application's bundle identifier. Only processes whose executable this process
// may read are seen (the current user's, or all for the superuser); a process that has ended
// but not yet been reaped is no longer running. Also when a process started, which /proc tells.

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qv_platform {

class RunningBundleApplication {
public:
    // The running copies with exactly that identifier, by ascending process id.
    static std::vector<RunningBundleApplication> runningApplicationsWithBundleIdentifier(
        std::string_view bundleIdentifier);

    pid_t processIdentifier() const noexcept { return pid_; }
    const std::filesystem::path& bundleURL() const noexcept { return bundle_; }

    // Asks the application to quit (SIGTERM) without waiting for it; false when the request
    // could not be delivered.
    bool terminate() const;

private:
    RunningBundleApplication(pid_t pid, std::filesystem::path bundle)
        : pid_(pid), bundle_(std::move(bundle)) {}

    pid_t pid_;
    std::filesystem::path bundle_;
};

// When the process started, in clock ticks after boot: with its id, which the system reuses, it
// names the one process. None when there is no such process.
std::optional<std::uint64_t> processStartTime(pid_t pid);
// Whether the process of that number and start time still runs: it is there with that start time
// (its number may have gone to another since), and has not ended, a zombie that its parent has
// not reaped included.
bool processRunsSince(pid_t pid, std::uint64_t start);

}  // namespace qv_platform
