#include "qv_platform/running_application.hpp"

#include <dirent.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <optional>
#include <sstream>

#include "qv_platform/bounded_read.hpp"
#include "qv_platform/property_list.hpp"

namespace qv_platform {
namespace {

std::optional<std::filesystem::path> executableOf(pid_t pid) {
    const std::string link = "/proc/" + std::to_string(pid) + "/exe";
    std::string target(4096, '\0');
    const ssize_t n = readlink(link.c_str(), target.data(), target.size());
    if (n <= 0 || static_cast<std::size_t>(n) >= target.size()) return std::nullopt;
    target.resize(static_cast<std::size_t>(n));
    // A copy whose bundle was replaced while it ran still counts under its old path.
    constexpr std::string_view kDeleted = " (deleted)";
    if (target.size() > kDeleted.size() &&
        target.compare(target.size() - kDeleted.size(), kDeleted.size(), kDeleted) == 0)
        target.resize(target.size() - kDeleted.size());
    return std::filesystem::path(target);
}

// <bundle>/Contents/MacOS/<executable> gives <bundle>; anything else lies outside a bundle.
std::optional<std::filesystem::path> bundleOfExecutable(const std::filesystem::path& exe) {
    const auto macos = exe.parent_path();
    const auto contents = macos.parent_path();
    if (macos.filename() != "MacOS" || contents.filename() != "Contents") return std::nullopt;
    return contents.parent_path();
}

// Whether the property-list bytes can hold the text (plain ASCII) as a value: in a binary list a
// text is stored whole, as ASCII or UTF-16; in XML only a character reference or a CDATA section
// can spell it otherwise. Lets the programs of others be passed over without a full reading.
bool mayHoldText(std::string_view bytes, std::string_view text) {
    if (bytes.find(text) != std::string_view::npos) return true;
    for (const char c : text)
        if (static_cast<unsigned char>(c) >= 0x80) return true;
    if (bytes.starts_with("bplist00")) {
        std::string utf16;
        for (const char c : text) utf16 += {'\0', c};
        return bytes.find(utf16) != std::string_view::npos;
    }
    return bytes.find('&') != std::string_view::npos || bytes.find("<![CDATA[") != std::string_view::npos;
}

bool carriesIdentifier(const std::filesystem::path& bundle, std::string_view identifier) {
    const auto bytes = readPropertyListFile(bundle / "Contents" / "Info.plist");
    if (!bytes || !mayHoldText(*bytes, identifier)) return false;
    return topLevelString(*bytes, "CFBundleIdentifier") == identifier;
}

std::vector<pid_t> allProcessIds() {
    std::vector<pid_t> pids;
    DIR* dir = opendir("/proc");
    if (!dir) return pids;
    while (const dirent* entry = readdir(dir)) {
        char* end = nullptr;
        const long value = std::strtol(entry->d_name, &end, 10);
        if (end != entry->d_name && *end == '\0' && value > 0) pids.push_back(static_cast<pid_t>(value));
    }
    closedir(dir);
    std::sort(pids.begin(), pids.end());
    return pids;
}

}  // namespace

std::vector<RunningBundleApplication> RunningBundleApplication::runningApplicationsWithBundleIdentifier(
    std::string_view bundleIdentifier) {
    std::vector<RunningBundleApplication> found;
    // Several processes usually share one bundle: read each Info.plist once per listing.
    std::map<std::filesystem::path, bool> matches;
    for (const pid_t pid : allProcessIds()) {
        const auto exe = executableOf(pid);
        if (!exe) continue;
        const auto bundle = bundleOfExecutable(*exe);
        if (!bundle) continue;
        auto it = matches.find(*bundle);
        if (it == matches.end()) it = matches.emplace(*bundle, carriesIdentifier(*bundle, bundleIdentifier)).first;
        if (it->second) found.push_back(RunningBundleApplication(pid, *bundle));
    }
    return found;
}

bool RunningBundleApplication::terminate() const { return kill(pid_, SIGTERM) == 0; }

namespace {

// The state and the start time of the process, from its one line in /proc: none when there is no
// such process.
struct StateAndStart {
    char state;
    std::uint64_t start;
};
std::optional<StateAndStart> stateAndStartOf(pid_t pid) {
    // Its one line is far shorter: the command's name, the one field of any length, is cut at 15
    // bytes.
    constexpr std::size_t kLargestStat = 4096;
    const auto stat = readFileOfAtMost("/proc/" + std::to_string(pid) + "/stat", kLargestStat);
    if (!stat) return std::nullopt;
    // The command name may hold spaces and parentheses; the fields resume after the last ')'.
    const std::size_t close = stat->rfind(')');
    if (close == std::string::npos) return std::nullopt;
    std::istringstream fields(stat->substr(close + 1));
    std::string state, field;
    if (!(fields >> state)) return std::nullopt;
    for (int index = 4; index <= 22; ++index)  // field 22 is the start time
        if (!(fields >> field)) return std::nullopt;
    char* end = nullptr;
    const unsigned long long value = std::strtoull(field.c_str(), &end, 10);
    if (end == field.c_str() || *end != '\0') return std::nullopt;
    return StateAndStart{state[0], value};
}

}  // namespace

std::optional<std::uint64_t> processStartTime(pid_t pid) {
    const auto process = stateAndStartOf(pid);
    if (!process) return std::nullopt;
    return process->start;
}

bool processRunsSince(pid_t pid, std::uint64_t start) {
    const auto process = stateAndStartOf(pid);
    return process && process->state != 'Z' && process->state != 'X' && process->start == start;
}

}  // namespace qv_platform
