#include "QVInstallerSettings.hpp"

#include "QVProductNames.hpp"

#include <QuorvelCoreLogging/CoreLogging.hpp>
#include <qv_platform/file_manager.hpp>

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <utility>
#include <vector>

namespace qv_installer {
namespace {
namespace fs = std::filesystem;

bool isHostChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.';
}

std::string hostSetting(const char* name, const char* fallback) {
    const char* value = std::getenv(name);
    if (!value || !*value) return fallback;
    if (isValidHost(value)) return value;
    qv_core_logging::CoreLogError("Ignoring invalid host setting %@", "hostSetting(_:)",
                                  {qv_core_logging::AssertLogSafe(name)});
    return fallback;
}

bool isSet(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
}

// Lexical only: a link is never resolved, so nothing on disk decides the spelling.
std::string lexicallyNormal(const fs::path& path) {
    std::string normal = path.lexically_normal().string();
    while (normal.size() > 1 && normal.back() == '/') normal.pop_back();
    return normal;
}

// By whole components.
bool isBelowOrSame(const fs::path& inner, const fs::path& outer) {
    return std::mismatch(outer.begin(), outer.end(), inner.begin(), inner.end()).first == outer.end();
}

// The place as it stands: the deepest existing ancestor with its links resolved, the rest as
// spelled. Only ever compared: nothing is written through it.
fs::path physicalPlace(const fs::path& path) {
    std::error_code error;
    const fs::path resolved = fs::weakly_canonical(path, error);
    return lexicallyNormal(error ? path : resolved);
}

// The item is the folder or lies below it: as spelled, since whatever is at the application's
// name now gives way to the new copy, and as both stand on disk, links of the user's and a folder
// mounted at a second place included.
bool isInside(const fs::path& item, const fs::path& folder) {
    if (isBelowOrSame(lexicallyNormal(item), lexicallyNormal(folder))) return true;
    const fs::path inner = physicalPlace(item);
    const fs::path outer = physicalPlace(folder);
    if (isBelowOrSame(inner, outer)) return true;
    struct stat target{};
    if (stat(outer.c_str(), &target) != 0) return false;
    for (fs::path ancestor = inner;; ancestor = ancestor.parent_path()) {
        struct stat st{};
        if (stat(ancestor.c_str(), &st) == 0 && st.st_dev == target.st_dev && st.st_ino == target.st_ino)
            return true;
        if (ancestor == ancestor.parent_path()) return false;
    }
}

// The setting the Trash's place comes from, in the order trashDirectory() reads them; none when
// it comes from the password database.
const char* trashSource() {
    for (const char* name : {"QV_TRASH_DIR", "XDG_DATA_HOME", "QV_HOME", "HOME"})
        if (isSet(name)) return name;
    return nullptr;
}

}  // namespace

bool isValidHost(std::string_view host) {
    if (host.empty()) return false;
    std::string_view name = host;
    std::string_view port;
    if (!host.empty() && host.front() == '[') {
        const auto close = host.find(']');
        if (close == std::string_view::npos || close < 3) return false;
        for (char c : host.substr(1, close - 1))
            if (!(std::isxdigit(static_cast<unsigned char>(c)) || c == ':' || c == '.'))
                return false;
        const auto rest = host.substr(close + 1);
        if (!rest.empty() && rest.front() != ':') return false;
        port = rest.empty() ? rest : rest.substr(1);
        if (!rest.empty() && port.empty()) return false;
        name = {};
    } else if (const auto colon = host.find(':'); colon != std::string_view::npos) {
        name = host.substr(0, colon);
        port = host.substr(colon + 1);
        if (port.empty()) return false;
    }
    if (host.front() != '[') {
        if (name.empty() || name.front() == '.' || name.front() == '-') return false;
        for (char c : name)
            if (!isHostChar(c)) return false;
    }
    if (port.size() > 5) return false;
    for (char c : port)
        if (c < '0' || c > '9') return false;
    return true;
}

namespace {

// The settings that spellPathSettings() removed, and why, until checkPathSettings() logs them.
std::vector<std::pair<const char*, const char*>>& settingsIgnoredBySpelling() {
    static std::vector<std::pair<const char*, const char*>> ignored;
    return ignored;
}

}  // namespace

void spellPathSettings() {
    // The base directories that the platform layers read (the Trash's, the log's and the
    // notifications' places) are path settings too: their own rules, as ours, pass over a
    // relative one.
    static constexpr const char* kPathSettings[] = {
        "QV_HOME",        "QV_APPLICATIONS_DIR",    "QV_TRASH_DIR",  "QV_LOG_DIR",        "QV_NOTIFICATIONS_DIR",
        "QV_TLS_CA_FILE", "QV_CODESIGN_ANCHOR_KEY", "QV_XATTR_TOOL", "QV_LAUNCHCTL_TOOL", "TMPDIR",
        "XDG_DATA_HOME",  "XDG_STATE_HOME",         "XDG_RUNTIME_DIR"};
    for (const char* name : kPathSettings) {
        const char* value = std::getenv(name);
        if (!value || !*value) continue;
        if (*value != '/') {
            unsetenv(name);
            settingsIgnoredBySpelling().emplace_back(name, "Ignoring path setting %@ that is not absolute");
            continue;
        }
        if (const std::string normal = lexicallyNormal(value); normal != value) setenv(name, normal.c_str(), 1);
    }
}

void checkPathSettings() {
    spellPathSettings();  // changes nothing when done already: what it removed is gone
    std::vector<std::pair<const char*, const char*>> ignored;  // the setting and why
    ignored.swap(settingsIgnoredBySpelling());

    // Compared with the other place as it then stands, a default included, until neither rule is
    // broken: a Trash still inside the application once its setting is gone comes from the next
    // setting in turn. Each pass removes a setting, so this ends.
    auto& fileManager = qv_platform::FileManager::defaultManager();
    for (;;) {
        const auto applications = fileManager.applicationsDirectory();
        if (!applications) break;
        const char* source = trashSource();
        if (source && isInside(fileManager.trashDirectory(), *applications / kAppName)) {
            unsetenv(source);
            ignored.emplace_back(source, "Ignoring path setting %@ that puts the Trash inside the application");
        } else if (isSet("QV_APPLICATIONS_DIR") && isInside(*applications, fileManager.trashDirectory())) {
            unsetenv("QV_APPLICATIONS_DIR");
            ignored.emplace_back("QV_APPLICATIONS_DIR",
                                 "Ignoring path setting %@ that puts the Applications folder inside the Trash");
        } else {
            break;
        }
    }

    // Logged only once all are gone: the log folder is one of them.
    for (const auto& [name, message] : ignored)
        qv_core_logging::CoreLogError(message, "checkPathSettings()", {qv_core_logging::AssertLogSafe(name)});
}

std::string downloadHost() { return hostSetting("QV_DOWNLOAD_HOST", kDefaultDownloadHost); }
std::string supportHost() { return hostSetting("QV_SUPPORT_HOST", kDefaultSupportHost); }

}  // namespace qv_installer
