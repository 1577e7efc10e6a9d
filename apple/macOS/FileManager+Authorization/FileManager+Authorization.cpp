#include "FileManager+Authorization.hpp"

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <charconv>
#include <chrono>
#include <deque>
#include <optional>

#include <QuorvelCoreLogging/CoreLogging.hpp>

#include "ShellCommandWithAuthorization.hpp"
#include "qv_platform/authorization.hpp"
#include "qv_platform/file_manager.hpp"
#include "qv_platform/own_places.hpp"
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

// Something stands at the path, a link (even a dangling one) included: the privileged steps
// must never take a planted link for a free name.
bool existsByStat(const fs::path& path) {
    struct stat st{};
    return lstat(path.c_str(), &st) == 0;
}

// The physical path for a privileged step; a path through a link that the user or another account
// could have made or changed is refused with one record.
std::optional<fs::path> physicalPathOrRefuse(const fs::path& path, std::string_view function) {
    if (auto physical = physicalPathForPrivilegedStep(path)) return physical;
    CoreLogError("Refusing a privileged step on a path through a link: %@", function,
                 {AssertLogSafe(replaceUserDirectoryWithTilde(path.string()))});
    return std::nullopt;
}

// Logs and refuses a privileged step that would move, remove or make names in a folder where
// other accounts may add names: any name of the installer's there may hold another account's
// item, which a shell command cannot tell from what an earlier run left.
bool refusesFolderOthersMayAddTo(const fs::path& folder, std::string_view function) {
    struct stat st{};
    if (stat(folder.c_str(), &st) != 0 || !qv_platform::othersMayAddNamesIn(st)) return false;
    CoreLogError("Refusing a privileged step in %@: other accounts may add items there", function,
                 {AssertLogSafe(replaceUserDirectoryWithTilde(folder.string()))});
    return true;
}

// The last path extension and its dot removed, as the macOS path arithmetic does.
std::string withoutExtension(const fs::path& path) {
    if (!path.has_extension()) return path.string();
    return (path.parent_path() / path.stem()).string();
}

// A stale value from an earlier operation must never reach a command in place of this one. The
// command gets the spelling that the link checks saw (they walk the lexical normal form), which
// is also what it compares with a folder's physical path.
void setPathVariable(const char* name, const fs::path& value) {
    qv_platform::setCommandVariable(name, value.lexically_normal().string());
}

// The item's folder and name, for a command that enters the folder and acts by the name; the
// folder as the command is given it. None for a path that names no item in a folder.
std::optional<fs::path> setFolderAndNameVariables(const char* folder, const char* name, const fs::path& item) {
    const fs::path normal = item.lexically_normal();
    const fs::path itemName = normal.filename();
    if (itemName.empty() || itemName == "." || itemName == ".." || !normal.has_parent_path()) return std::nullopt;
    qv_platform::setCommandVariable(folder, normal.parent_path().string());
    qv_platform::setCommandVariable(name, itemName.string());
    return normal.parent_path();
}

std::string accountTag() { return "-" + std::to_string(getuid()); }

// What every command may take besides its folders and names: the run's own account, which its
// tools take on when they run as her, and the statuses of its own checks, which it ends with by
// these names.
void setAccountAndStatusVariables() {
    qv_platform::setCommandVariable("USER_UID", std::to_string(getuid()));
    qv_platform::setCommandVariable("USER_GID", std::to_string(getgid()));
    for (const auto& [name, status] : {std::pair{"FIRST_FOLDER_REPLACED", kFirstFolderReplacedStatus},
                                       {"SECOND_FOLDER_REPLACED", kSecondFolderReplacedStatus},
                                       {"MADE_FOLDER_REPLACED", kMadeFolderReplacedStatus},
                                       {"NOT_PUT_IN_PLACE", kNotPutInPlaceStatus},
                                       {"NOT_PUT_BACK", kNotPutBackStatus}})
        qv_platform::setCommandVariable(name, std::to_string(status));
}

// Runs the step's command, which enters the first folder and then the second (if any), and makes
// the third (if any), before it acts; one whose folder is no longer the one that was checked is
// told with one record. The command's exit status goes to `exitStatus`, when given.
bool runPrivilegedStep(const PrivilegedCommand& command, std::string_view function, const fs::path& firstFolder,
                       const fs::path& secondFolder = {}, const fs::path& madeFolder = {},
                       std::optional<int>* exitStatus = nullptr) {
    setAccountAndStatusVariables();
    const auto status = runShellCommandWithAuthorizationForExitStatus(
        std::string(kAuthorizationPrompt).c_str(), std::string(command.text).c_str(), command.name);
    if (exitStatus) *exitStatus = status;
    if (status == 0) return true;
    const fs::path* replaced = nullptr;
    if (status == kFirstFolderReplacedStatus) replaced = &firstFolder;
    if (status == kSecondFolderReplacedStatus && !secondFolder.empty()) replaced = &secondFolder;
    if (status == kMadeFolderReplacedStatus && !madeFolder.empty()) replaced = &madeFolder;
    if (replaced)
        CoreLogError("Refusing a privileged step in %@: it is no longer the folder that was checked", function,
                     {AssertLogSafe(replaceUserDirectoryWithTilde(replaced->string()))});
    return false;
}

}  // namespace

fs::path privilegedTrashTemporaryPath(const fs::path& item, double secondsSince1970) {
    char digits[64];
    const auto end = std::to_chars(digits, digits + sizeof digits, secondsSince1970, std::chars_format::fixed).ptr;
    std::string seconds(digits, end);
    if (seconds.find('.') == std::string::npos) seconds += ".0";
    return withoutExtension(item) + "." + seconds + ".app";
}

namespace {
fs::path besideDestination(const fs::path& destination, const char* tag) {
    std::string path = withoutExtension(destination) + tag;
    if (destination.has_extension()) path += destination.extension().string();
    return path;
}
}  // namespace

fs::path reservedPathForMove(const fs::path& destination) { return besideDestination(destination, ".old"); }
fs::path stagingPathForMove(const fs::path& destination) {
    return destination.parent_path() / (".qv-item-swap-" + destination.stem().string() + accountTag());
}
fs::path unpackingFolderIn(const fs::path& applications) {
    return applications / (std::string(kUnpackingFolderPrefix) + accountTag());
}
fs::path archivingFolderIn(const fs::path& folder) {
    return folder / (std::string(kArchivingFolderPrefix) + accountTag());
}

std::optional<fs::path> physicalPathForPrivilegedStep(const fs::path& path) {
    const fs::path normal = path.lexically_normal();
    if (!normal.is_absolute()) return std::nullopt;
    std::deque<fs::path> rest(std::next(normal.begin()), normal.end());
    fs::path done = "/";
    struct stat st{};
    const auto onlyRootMayChange = [](const struct stat& folder) {
        return folder.st_uid == 0 && !qv_platform::othersMayAddNamesIn(folder);
    };
    // Whether only the superuser can have changed any folder walked so far.
    bool onlyRootCouldChange = lstat("/", &st) == 0 && onlyRootMayChange(st);
    for (int links = 0; !rest.empty();) {
        const fs::path component = rest.front();
        rest.pop_front();
        if (component.empty() || component == ".") continue;
        if (component == "..") {
            done = done.parent_path();
            continue;
        }
        fs::path next = done / component;
        if (lstat(next.c_str(), &st) != 0) {  // nothing further exists to pass through
            for (const auto& later : rest) next /= later;
            return next.lexically_normal();
        }
        if (!S_ISLNK(st.st_mode)) {
            onlyRootCouldChange = onlyRootCouldChange && onlyRootMayChange(st);
            done = next;
            continue;
        }
        if (!onlyRootCouldChange || st.st_uid != 0 || ++links > 40) return std::nullopt;
        std::error_code error;
        const fs::path target = fs::read_symlink(next, error);
        if (error) return std::nullopt;
        std::vector<fs::path> through(target.begin(), target.end());
        if (target.is_absolute()) {
            done = "/";
            through.erase(through.begin());
        }
        rest.insert(rest.begin(), through.begin(), through.end());
    }
    return done;
}

bool trashItemAtPathWithAuthentication(const fs::path& at) {
    auto& fileManager = FileManager::defaultManager();
    if (!fileManager.fileExistsAtPath(at)) return true;
    if (!fileManager.isWritableFileAtPath(at) || !fileManager.isWritableFileAtPath(at.parent_path()))
        return trashItemWithPrivileges(at);
    std::error_code error;
    if (fileManager.trashItem(at, error)) return true;
    CoreLogError("Trashing file with authentication failed with error: %@", "trashItemAtPathWithAuthentication(at:)",
                 {AssertLogSafe(domainCodeString(error))});
    return false;
}

bool trashItemWithPrivileges(const fs::path& at) {
    const double now = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    const fs::path temporary = privilegedTrashTemporaryPath(at, now);
    if (existsByStat(temporary) || !existsByStat(at)) return false;
    constexpr std::string_view function = "trashItemWithPrivileges(at:)";
    const auto item = physicalPathOrRefuse(at, function);
    if (!item || refusesFolderOthersMayAddTo(item->parent_path(), function)) return false;
    const auto folder = setFolderAndNameVariables("FILE_FOLDER", "FILE_NAME", *item);
    if (!folder) return false;
    qv_platform::setCommandVariable("TMP_NAME", temporary.filename().string());
    const fs::path spelled = FileManager::defaultManager().homeDirectoryForCurrentUser() / ".Trash";
    const auto trash = physicalPathForPrivilegedStep(spelled);
    struct stat st{}, holder{};
    if (trash && lstat(trash->c_str(), &st) != 0) return runPrivilegedStep(kTrashByDeletingCommand, function, *folder);
    // Only the user's own real folder, in a home where no other account could have put it: the
    // superuser must not move anything where a link or another's folder leads.
    if (!trash || !S_ISDIR(st.st_mode) || st.st_uid != getuid() || lstat(trash->parent_path().c_str(), &holder) != 0 ||
        qv_platform::anotherAccountCouldHavePlaced(holder, st)) {
        CoreLogError("Refusing a Trash folder that is not the user's own folder: %@", function,
                     {AssertLogSafe(replaceUserDirectoryWithTilde(spelled.string()))});
        return false;
    }
    setPathVariable("TRASH_FOLDER", *trash);
    std::optional<int> status;
    if (runPrivilegedStep(kTrashIntoTrashCommand, function, *folder, *trash, {}, &status)) return true;
    const std::string shown = replaceUserDirectoryWithTilde(at.string());
    if (status == kNotPutInPlaceStatus)
        CoreLogError("Cannot move %@ into the Trash; it was put back", function, {AssertLogSafe(shown)});
    if (status == kNotPutBackStatus)
        CoreLogError("Cannot move %@ into the Trash, nor put it back; it stays as %@", function,
                     {AssertLogSafe(shown), AssertLogSafe(replaceUserDirectoryWithTilde(temporary.string()))});
    return false;
}

bool moveNeedsPrivileges(const fs::path& to) {
    auto& fileManager = FileManager::defaultManager();
    const bool exists = fileManager.fileExistsAtPath(to);
    const bool writable = fileManager.isWritableFileAtPath(to);
    const bool folderWritable = fileManager.isWritableFileAtPath(to.parent_path());
    return !(folderWritable && (!exists || writable));
}

bool moveToPathWithAuthentication(const fs::path& at, const fs::path& to) {
    auto& fileManager = FileManager::defaultManager();
    const std::string source = replaceUserDirectoryWithTilde(at.string());
    const std::string destination = replaceUserDirectoryWithTilde(to.string());
    constexpr std::string_view function = "moveToPathWithAuthentication(at:to:)";
    CoreLogDebug("Attempting to move new app at: %@ to: %@", function,
                 {AssertLogSafe(source), AssertLogSafe(destination)});
    // What is moved in must be the validated folder itself: a link would install whatever it
    // names when it is followed, not what was checked.
    if (struct stat st{}; lstat(at.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) {
        CoreLogError("Refusing to move %@, which is not a folder", function, {AssertLogSafe(source)});
        return false;
    }

    if (!moveNeedsPrivileges(to)) {
        std::error_code error;
        if (!fileManager.replaceItem(to, at, error)) {
            CoreLogError("Moving files with authentication failed with error: %@", function,
                         {AssertLogSafe(domainCodeString(error))});
            CoreLogError("Source path = %@", function, {AssertLogSafe(source)});
            CoreLogError("Destination path = %@", function, {AssertLogSafe(destination)});
            return false;
        }
    } else if (!moveItemWithPrivileges(at, to)) {
        return false;
    }
    return registerAppInLaunchServices(to);
}

bool moveItemWithPrivileges(const fs::path& at, const fs::path& to) {
    if (!existsByStat(at)) return false;
    constexpr std::string_view function = "moveItemWithPrivileges(at:to:)";
    const auto item = physicalPathOrRefuse(at, function);
    const auto target = item ? physicalPathOrRefuse(to, function) : std::nullopt;
    if (!target || refusesFolderOthersMayAddTo(item->parent_path(), function) ||
        refusesFolderOthersMayAddTo(target->parent_path(), function))
        return false;
    const fs::path reserved = reservedPathForMove(*target);
    const auto source = setFolderAndNameVariables("SRC_FOLDER", "SRC_NAME", *item);
    const auto destination = source ? setFolderAndNameVariables("DST_FOLDER", "DST_NAME", *target) : std::nullopt;
    if (!destination) return false;
    qv_platform::setCommandVariable("TMP_NAME", reserved.filename().string());
    qv_platform::setCommandVariable("NEW_NAME", stagingPathForMove(*target).filename().string());
    // A reserved copy left by an interrupted run is cleared by the command that handles an
    // existing destination.
    return runPrivilegedStep(existsByStat(*target) || existsByStat(reserved) ? kMoveOverExistingCommand : kMoveCommand,
                             function, *source, *destination);
}

bool registerAppInLaunchServices(const fs::path& at) {
    const std::int32_t status = qv_platform::LaunchServices::shared().registerURL(at, true);
    if (status != 0)
        CoreLogDebug("Registration to Launch services failed with %@", "registerAppInLaunchServices(at:)",
                     {AssertLogSafe(status)});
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
            CoreLogError("User already has 5 copies of %@ zipped, we will stop zipping", function,
                         {AssertLogSafe(name)});
            return false;
        }
        ++k;
        archive = name + "." + std::to_string(k) + ".zip";
    }
    // Quiet, so that no file list reaches the installer's window; links archived as links.
    const auto status = qv_platform::runChildProcess("/usr/bin/zip", {"-q", "-r", "-y", archive, name}, folder);
    if (status && *status == 0) return true;
    CoreLogError("Cannot zip path without authorization. Requesting user autorization. %@", function,
                 {AssertLogSafe(name)});
    return zipItemWithPrivileges(at, archive);
}

bool zipItemWithPrivileges(const fs::path& at, const std::string& archiveName) {
    const fs::path archive = at.parent_path() / archiveName;
    if (existsByStat(archive) || !existsByStat(at)) return false;
    constexpr std::string_view function = "zipItemWithPrivileges(at:archiveName:)";
    const auto item = physicalPathOrRefuse(at, function);
    if (!item || refusesFolderOthersMayAddTo(item->parent_path(), function)) return false;
    const auto folder = setFolderAndNameVariables("FILE_FOLDER", "FILE_NAME", *item);
    if (!folder) return false;
    qv_platform::setCommandVariable("DST_FILENAME", archiveName);
    const fs::path work = archivingFolderIn(*folder);
    qv_platform::setCommandVariable("STAGE_NAME", work.filename().string());
    setPathVariable("STAGE_PATH", work);
    std::optional<int> status;
    if (runPrivilegedStep(kArchiveCommand, function, *folder, {}, work, &status)) return true;
    if (status == kNotPutInPlaceStatus)
        CoreLogError("Cannot put the archive %@ in its place", function,
                     {AssertLogSafe(replaceUserDirectoryWithTilde(archive.string()))});
    return false;
}

bool unzipItemWithPrivileges(const fs::path& archive, const fs::path& stage, const fs::path& destination,
                             bool* refused) {
    constexpr std::string_view function = "unzipItemWithPrivileges(at:into:)";
    if (refused) *refused = true;
    // The archive's folder is judged as every other privileged step judges its folders: through
    // her link it would be wherever she points, and the command proves only that it reached it.
    const auto archiveFolder = physicalPathOrRefuse(archive.parent_path(), function);
    // Whatever stands at the staging folder's own name is removed by the command without being
    // followed; only the way to it must not pass through a link. It is made in the folder the
    // command stands in, the destination's.
    const auto stageFolder = archiveFolder ? physicalPathOrRefuse(stage.parent_path(), function) : std::nullopt;
    const auto target = stageFolder ? physicalPathOrRefuse(destination, function) : std::nullopt;
    if (!target) return false;
    const fs::path& folder = *archiveFolder;
    const fs::path applications = target->parent_path();
    if (refusesFolderOthersMayAddTo(folder, function) || refusesFolderOthersMayAddTo(applications, function))
        return false;
    const fs::path staging = *stageFolder / stage.lexically_normal().filename();
    if (*stageFolder != applications) {
        CoreLogError("Refusing to unpack into %@, which is not beside %@", function,
                     {AssertLogSafe(replaceUserDirectoryWithTilde(stage.string())),
                      AssertLogSafe(replaceUserDirectoryWithTilde(destination.string()))});
        return false;
    }
    if (!setFolderAndNameVariables("SRC_FOLDER", "FILE_NAME", folder / archive.filename()) ||
        !setFolderAndNameVariables("DST_FOLDER", "DST_NAME", *target) ||
        !setFolderAndNameVariables("STAGE_FOLDER", "STAGE_NAME", staging))
        return false;
    setPathVariable("STAGE_PATH", staging);
    qv_platform::setCommandVariable("TMP_NAME", reservedPathForMove(*target).filename().string());
    qv_platform::setCommandVariable("NEW_NAME", stagingPathForMove(*target).filename().string());
    std::optional<int> status;
    const bool unpacked = runPrivilegedStep(kUnpackCommand, function, folder, applications, staging, &status);
    if (refused)
        *refused = status == kFirstFolderReplacedStatus || status == kSecondFolderReplacedStatus ||
                   status == kMadeFolderReplacedStatus;
    return unpacked;
}

bool removeStagingFolderWithPrivileges(const fs::path& stage) {
    if (!existsByStat(stage)) return true;
    constexpr std::string_view function = "removeStagingFolderWithPrivileges(at:)";
    const auto staging = physicalPathOrRefuse(stage, function);
    if (!staging || refusesFolderOthersMayAddTo(staging->parent_path(), function)) return false;
    const auto folder = setFolderAndNameVariables("STAGE_FOLDER", "STAGE_NAME", *staging);
    return folder && runPrivilegedStep(kRemoveStagingCommand, function, *folder);
}

bool zipAndTrashItemAtPathWithAuthentication(const fs::path& at) {
    constexpr std::string_view function = "zipAndTrashItemAtPathWithAuthentication(at:)";
    if (!zipItemAtPathWithAuthentication(at, 5)) {
        CoreLogError("Cannot zip %@", function,
                     {AssertLogSafe(replaceUserDirectoryWithTilde(at.string()))});
        return false;
    }
    if (!trashItemAtPathWithAuthentication(at)) {
        CoreLogError("Cannot trash %@", function,
                     {AssertLogSafe(replaceUserDirectoryWithTilde(at.string()))});
        return false;
    }
    return true;
}

}  // namespace qv_installer
