#include "QVRunAccount.hpp"

#include <qv_base/control_characters.hpp>
#include <qv_platform/account.hpp>
#include <qv_platform/file_manager.hpp>
#include <qv_platform/own_places.hpp>

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace qv_installer {

std::optional<std::string> becomeTheHomesOwner() {
    if (geteuid() != 0) return std::nullopt;
    namespace fs = std::filesystem;
    const auto shown = [](const std::string& text) { return qv_base::escape_control_characters(text); };
    const fs::path home = qv_platform::FileManager::defaultManager().homeDirectoryForCurrentUser();
    std::error_code error;
    fs::path step;
    const auto owner = qv_platform::homeDirectoryOwner(error, &step);
    if (!owner)
        return "Cannot tell whose home folder " + shown(home.string()) + " is (" +
               shown(qv_platform::refusalCause(error, step)) + "); not running";
    if (*owner == 0) return std::nullopt;
    const std::string account = "user " + std::to_string(*owner);
    qv_platform::AccountIdentity identity;
    if (const int e = qv_platform::lookUpAccount(*owner, identity); e != 0)
        return "Cannot run for the owner of the home folder " + shown(home.string()) + " (" + account + "): " +
               (e == ESRCH ? std::string("it has no password entry") : std::strerror(e)) + "; not running";
    if (const auto failure = qv_platform::takeAccountIdentity(identity))
        return "Cannot take the identity of the home folder's owner (" + account + "): " + failure->step + ": " +
               std::strerror(failure->error) + "; not running";
    // Her own names, as in a run she started: the application and every tool started later
    // inherit them. An entry that names no home leaves the one judged hers: with an empty HOME
    // the run would have no home at all.
    setenv("HOME", identity.home.empty() ? home.c_str() : identity.home.c_str(), 1);
    setenv("USER", identity.name.c_str(), 1);
    setenv("LOGNAME", identity.name.c_str(), 1);
    setenv("SHELL", identity.shell.c_str(), 1);
    return std::nullopt;
}

}  // namespace qv_installer
