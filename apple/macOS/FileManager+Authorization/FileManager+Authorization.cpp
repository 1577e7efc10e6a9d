#include "FileManager+Authorization.hpp"

#include <stdlib.h>
#include <sys/stat.h>

#include <charconv>
#include <chrono>

#include <QuorvelCoreLogging/CoreLogging.hpp>

#include "ShellCommandWithAuthorization.hpp"
#include "qv_platform/file_manager.hpp"
#include "qv_platform/user_unix_task.hpp"

namespace qv_installer {
namespace fs = std::filesystem;
using qv_core_logging::AssertLogSafe;
using qv_core_logging::CoreLogDebug;
using qv_core_logging::CoreLogError;
using qv_core_logging::domainCodeString;
using qv_core_logging::replaceUserDirectoryWithTilde;
using qv_platform::FileManager;

namespace {

bool existsByStat(const fs::path& path) {
    struct stat st{};
    return stat(path.c_str(), &st) == 0;
}

// The last path extension and its dot removed, as the macOS path arithmetic does.
std::string withoutExtension(const fs::path& path) {
    if (!path.has_extension()) return path.string();
    return (path.parent_path() / path.stem()).string();
}

// A stale value from an earlier operation must never reach a command in place of this one.
bool setPathVariable(const char* name, const fs::path& value) { return setenv(name, value.c_str(), 1) == 0; }

bool runPrivileged(std::string_view command) {
    return runShellCommandWithAuthorization(std::string(kAuthorizationPrompt).c_str(), std::string(command).c_str());
}

}  // namespace

fs::path privilegedTrashTemporaryPath(const fs::path& item, double secondsSince1970) {
    char digits[64];
    const auto end = std::to_chars(digits, digits + sizeof digits, secondsSince1970, std::chars_format::fixed).ptr;
    std::string seconds(digits, end);
    if (seconds.find('.') == std::string::npos) seconds += ".0";
    return withoutExtension(item) + "." + seconds + ".app";
}

fs::path reservedPathForMove(const fs::path& destination) {
    std::string reserved = withoutExtension(destination) + ".old";
    if (destination.has_extension()) reserved += destination.extension().string();
    return reserved;
}

bool trashItemAtPathWithAuthentication(const fs::path& at) {
    auto& fileManager = FileManager::defaultManager();
    if (!fileManager.fileExistsAtPath(at)) return true;
    if (!fileManager.isWritableFileAtPath(at) || !fileManager.isWritableFileAtPath(at.parent_path()))
        return trashItemWithPrivileges(at);
    std::error_code error;
    if (fileManager.trashItem(at, error)) return true;
    CoreLogError("Trashing file with authentication failed with error: %@", __FILE__,
                 "trashItemAtPathWithAuthentication(at:)", __LINE__, {AssertLogSafe(domainCodeString(error))});
    return false;
}

bool trashItemWithPrivileges(const fs::path& at) {
    const double now = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    const fs::path temporary = privilegedTrashTemporaryPath(at, now);
    if (existsByStat(temporary) || !existsByStat(at)) return false;
    if (!setPathVariable("FILE_PATH", at) || !setPathVariable("TMP_PATH", temporary)) return false;
    const fs::path trash = FileManager::defaultManager().homeDirectoryForCurrentUser() / ".Trash";
    if (FileManager::defaultManager().fileExistsAtPath(trash)) {
        if (!setPathVariable("TRASH_FOLDER", trash)) return false;
        return runPrivileged(kTrashIntoTrashCommand);
    }
    return runPrivileged(kTrashByDeletingCommand);
}

bool moveToPathWithAuthentication(const fs::path& at, const fs::path& to) {
    auto& fileManager = FileManager::defaultManager();
    const bool exists = fileManager.fileExistsAtPath(to);
    const bool writable = fileManager.isWritableFileAtPath(to);
    const bool folderWritable = fileManager.isWritableFileAtPath(to.parent_path());
    const std::string source = replaceUserDirectoryWithTilde(at.string());
    const std::string destination = replaceUserDirectoryWithTilde(to.string());
    constexpr std::string_view function = "moveToPathWithAuthentication(at:to:)";
    CoreLogDebug("Attempting to move new app at: %@ to: %@", __FILE__, function, __LINE__,
                 {AssertLogSafe(source), AssertLogSafe(destination)});
    // What is moved in must be the validated folder itself: a link would install whatever it
    // names when it is followed, not what was checked.
    if (struct stat st{}; lstat(at.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) {
        CoreLogError("Refusing to move %@, which is not a folder", __FILE__, function, __LINE__, {AssertLogSafe(source)});
        return false;
    }

    if (folderWritable && (!exists || writable)) {
        std::error_code error;
        if (!fileManager.replaceItem(to, at, error)) {
            CoreLogError("Moving files with authentication failed with error: %@", __FILE__, function, __LINE__,
                         {AssertLogSafe(domainCodeString(error))});
            CoreLogError("Source path = %@", __FILE__, function, __LINE__, {AssertLogSafe(source)});
            CoreLogError("Destination path = %@", __FILE__, function, __LINE__, {AssertLogSafe(destination)});
            return false;
        }
    } else if (!moveItemWithPrivileges(at, to)) {
        return false;
    }
    return registerAppInLaunchServices(to);
}

bool moveItemWithPrivileges(const fs::path& at, const fs::path& to) {
    const fs::path reserved = reservedPathForMove(to);
    if (!existsByStat(at) || existsByStat(reserved)) return false;
    if (!setPathVariable("SRC_PATH", at) || !setPathVariable("DST_PATH", to) || !setPathVariable("TMP_PATH", reserved))
        return false;
    return runPrivileged(FileManager::defaultManager().fileExistsAtPath(to) ? kMoveOverExistingCommand : kMoveCommand);
}

bool registerAppInLaunchServices(const fs::path& at) {
    const std::int32_t status = qv_platform::LaunchServices::shared().registerURL(at, true);
    if (status != 0)
        CoreLogDebug("Registration to Launch services failed with %@", __FILE__, "registerAppInLaunchServices(at:)",
                     __LINE__, {AssertLogSafe(status)});
    return status == 0;
}

bool zipItemAtPathWithAuthentication(const fs::path& at, std::int64_t zipFileLimit) {
    auto& fileManager = FileManager::defaultManager();
    if (!fileManager.fileExistsAtPath(at)) return true;
    constexpr std::string_view function = "zipItemAtPathWithAuthentication(at:zipFileLimit:)";
    const std::string name = at.filename().string();
    const fs::path folder = at.parent_path();
    std::string archive = name + ".zip";
    for (std::int64_t k = 1; fileManager.fileExistsAtPath(folder / archive);) {
        if (k + 1 > zipFileLimit) {
            CoreLogError("User already has 5 copies of %@ zipped, we will stop zipping", __FILE__, function, __LINE__,
                         {AssertLogSafe(name)});
            return false;
        }
        ++k;
        archive = name + "." + std::to_string(k) + ".zip";
    }
    const auto status = qv_platform::runChildProcess("/usr/bin/zip", {"-r", archive, name}, folder);
    if (status && *status == 0) return true;
    CoreLogError("Cannot zip path without authorization. Requesting user autorization. %@", __FILE__, function,
                 __LINE__, {AssertLogSafe(name)});
    return zipItemWithPrivileges(at, archive);
}

bool zipItemWithPrivileges(const fs::path& at, const std::string& archiveName) {
    const fs::path archive = at.parent_path() / archiveName;
    if (existsByStat(archive) || !existsByStat(at)) return false;
    if (!setPathVariable("FILE_PATH", at) || !setPathVariable("DST_FILENAME", archive)) return false;
    return runPrivileged(kZipCommand);
}

bool zipAndTrashItemAtPathWithAuthentication(const fs::path& at) {
    constexpr std::string_view function = "zipAndTrashItemAtPathWithAuthentication(at:)";
    if (!zipItemAtPathWithAuthentication(at, 5)) {
        CoreLogError("Cannot zip %@", __FILE__, function, __LINE__,
                     {AssertLogSafe(replaceUserDirectoryWithTilde(at.string()))});
        return false;
    }
    if (!trashItemAtPathWithAuthentication(at)) {
        CoreLogError("Cannot trash %@", __FILE__, function, __LINE__,
                     {AssertLogSafe(replaceUserDirectoryWithTilde(at.string()))});
        return false;
    }
    return true;
}

}  // namespace qv_installer
