#include "QVInstallerSettings.hpp"

#include "QVProductNames.hpp"

#include <QuorvelCoreLogging/CoreLogging.hpp>
#include <qv_platform/file_manager.hpp>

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

// The item is the folder or lies below it, by whole components.
bool isInside(const fs::path& item, const fs::path& folder) {
    const fs::path inner = lexicallyNormal(item);
    const fs::path outer = lexicallyNormal(folder);
    return std::mismatch(outer.begin(), outer.end(), inner.begin(), inner.end()).first == outer.end();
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

void checkPathSettings() {
    static constexpr const char* kPathSettings[] = {
        "QV_HOME",        "QV_APPLICATIONS_DIR",    "QV_TRASH_DIR",  "QV_LOG_DIR",        "QV_NOTIFICATIONS_DIR",
        "QV_TLS_CA_FILE", "QV_CODESIGN_ANCHOR_KEY", "QV_XATTR_TOOL", "QV_LAUNCHCTL_TOOL", "TMPDIR"};
    std::vector<std::pair<const char*, const char*>> ignored;  // the setting and why
    for (const char* name : kPathSettings) {
        const char* value = std::getenv(name);
        if (!value || !*value) continue;
        if (*value != '/') {
            unsetenv(name);
            ignored.emplace_back(name, "Ignoring path setting %@ that is not absolute");
            continue;
        }
        if (const std::string normal = lexicallyNormal(value); normal != value) setenv(name, normal.c_str(), 1);
    }

    // Compared with the other place as it then stands, a default included.
    auto& fileManager = qv_platform::FileManager::defaultManager();
    const auto applications = fileManager.applicationsDirectory();
    if (applications && isSet("QV_TRASH_DIR") && isInside(fileManager.trashDirectory(), *applications / kAppName)) {
        unsetenv("QV_TRASH_DIR");
        ignored.emplace_back("QV_TRASH_DIR", "Ignoring path setting %@ that puts the Trash inside the application");
    } else if (applications && isSet("QV_APPLICATIONS_DIR") && isInside(*applications, fileManager.trashDirectory())) {
        unsetenv("QV_APPLICATIONS_DIR");
        ignored.emplace_back("QV_APPLICATIONS_DIR",
                             "Ignoring path setting %@ that puts the Applications folder inside the Trash");
    }

    // Logged only once all are gone: the log folder is one of them.
    for (const auto& [name, message] : ignored)
        qv_core_logging::CoreLogError(message, "checkPathSettings()", {qv_core_logging::AssertLogSafe(name)});
}

std::string downloadHost() { return hostSetting("QV_DOWNLOAD_HOST", kDefaultDownloadHost); }
std::string supportHost() { return hostSetting("QV_SUPPORT_HOST", kDefaultSupportHost); }

}  // namespace qv_installer
