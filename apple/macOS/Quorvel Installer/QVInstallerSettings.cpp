#include "QVInstallerSettings.hpp"

#include <QuorvelCoreLogging/CoreLogging.hpp>

#include <cctype>
#include <cstdlib>
#include <vector>

namespace qv_installer {
namespace {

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

void ignoreRelativePathSettings() {
    static constexpr const char* kPathSettings[] = {
        "QV_HOME",        "QV_APPLICATIONS_DIR",    "QV_TRASH_DIR",  "QV_LOG_DIR",        "QV_NOTIFICATIONS_DIR",
        "QV_TLS_CA_FILE", "QV_CODESIGN_ANCHOR_KEY", "QV_XATTR_TOOL", "QV_LAUNCHCTL_TOOL", "TMPDIR"};
    std::vector<const char*> ignored;
    for (const char* name : kPathSettings) {
        const char* value = std::getenv(name);
        if (!value || !*value || *value == '/') continue;
        unsetenv(name);
        ignored.push_back(name);
    }
    // Logged only once all are gone: the log folder is one of them.
    for (const char* name : ignored)
        qv_core_logging::CoreLogError("Ignoring path setting %@ that is not absolute", "ignoreRelativePathSettings()",
                                      {qv_core_logging::AssertLogSafe(name)});
}

std::string downloadHost() { return hostSetting("QV_DOWNLOAD_HOST", kDefaultDownloadHost); }
std::string supportHost() { return hostSetting("QV_SUPPORT_HOST", kDefaultSupportHost); }

}  // namespace qv_installer
