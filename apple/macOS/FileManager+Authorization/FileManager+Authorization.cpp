// The steps that the installer calls: each judges its places, sets its command's variables, runs
// it and tells what stands; the archive and the unpacking have files of their own.
#include "FileManager+Authorization.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <optional>

#include <QuorvelCoreLogging/CoreLogging.hpp>

#include "PrivilegedRun.hpp"
#include "qv_platform/authorization.hpp"
#include "qv_platform/bundle.hpp"
#include "qv_platform/file_manager.hpp"
#include "qv_platform/tree_permissions.hpp"

namespace qv_installer {
namespace fs = std::filesystem;
using qv_core_logging::AssertLogSafe;
using qv_core_logging::CoreLogDebug;
using qv_core_logging::CoreLogError;
using qv_core_logging::CoreLogInfo;
using qv_core_logging::domainCodeString;
using qv_core_logging::tilde;
using qv_platform::FileManager;
using namespace detail;

namespace {

// The last path extension and its dot removed, as the macOS path arithmetic does.
std::string withoutExtension(const fs::path& path) {
    if (!path.has_extension()) return path.string();
    return (path.parent_path() / path.stem()).string();
}

std::string accountTag() { return "-" + std::to_string(getuid()); }

// Her own item, made writable by her where she made it read-only, before her rights replace or
// trash it.
void makeHerItemWritable(const fs::path& item) {
    struct stat st{};
    if (lstat(item.c_str(), &st) == 0 && st.st_uid == getuid()) qv_platform::makeOwnFoldersWritable(item);
}

constexpr std::string_view kTrashFunction = "trashItemAtPathWithAuthentication(at:)";
constexpr std::string_view kMoveFunction = "moveToPathWithAuthentication(at:to:)";

fs::path besideDestination(const fs::path& destination, const char* tag) {
    std::string path = withoutExtension(destination) + tag;
    if (destination.has_extension()) path += destination.extension().string();
    return path;
}
}  // namespace

fs::path reservedPathForMove(const fs::path& destination) { return besideDestination(destination, ".old"); }
fs::path earlierVersionsStagingPath(const fs::path& destination) {
    return destination.parent_path() / (std::string(kEarlierVersionsStagingPrefix) + "-" + destination.stem().string() +
                                      accountTag());
}
std::string installerName(std::string_view prefix) { return std::string(prefix) + accountTag(); }
LeftoverNames leftoverNames() {
    return {installerName(kArchivePartPrefix), installerName(kRemovedItemPrefix)};
}
fs::path unpackingFolderIn(const fs::path& applications) {
    return applications / installerName(kUnpackingFolderPrefix);
}

StepWay wayForMove(const fs::path& to) { return wayFor(to, kMoveFunction); }
StepWay wayForTrash(const fs::path& at) { return wayFor(at, kTrashFunction, true); }

bool trashItemAtPathWithAuthentication(const fs::path& at, const std::optional<fs::path>& archive) {
    auto& fileManager = FileManager::defaultManager();
    // What the name leads to, as her file manager sees it (unlike existsByStat): a dangling link
    // names nothing to trash.
    if (!fileManager.fileExistsAtPath(at)) return true;
    switch (wayForTrash(at)) {
        case StepWay::Refused:
            return archivedAndRemovedMeanwhile(at, kTrashFunction);
        case StepWay::Privileged:
            return trashItemWithPrivileges(at, archive);
        case StepWay::Plain:
            break;
    }
    makeHerItemWritable(at);
    std::error_code error;
    if (fileManager.trashItem(at, error)) return true;
    CoreLogError("Trashing file with authentication failed with error: %@", kTrashFunction,
                 {AssertLogSafe(domainCodeString(error))});
    return false;
}

bool trashItemWithPrivileges(const fs::path& at, const std::optional<fs::path>& archive) {
    if (!existsByStat(at)) return false;
    constexpr std::string_view function = "trashItemWithPrivileges(at:)";
    // The superuser's items never go into her Trash, which is hers to change: the previous version
    // is removed, and only once its archive stands.
    const auto noArchive = [&] {
        CoreLogError("Refusing to remove %@ with the superuser's rights: no archive of it stands beside it", function,
                     {AssertLogSafe(tilde(at))});
        return false;
    };
    if (!archive || !existsByStat(*archive)) return noArchive();
    const auto step = beginStepOnItem(at, function);
    if (!step) return archivedAndRemovedMeanwhile(at, function);
    const auto& [item, folder] = *step;
    if (archive->parent_path() != at.parent_path()) return noArchive();
    // The command takes only what the archive holds: its time tells when the walk that wrote it began.
    qv_platform::setCommandVariable("ARCHIVE_NAME", archive->filename().string());
    const auto status =
        runPrivilegedStep(kTrashByDeletingCommand, function, {folder, {}, {}, item.path, withLeftovers(folder, {})});
    if (status == kChangedAfterArchiveStatus) {
        // Another run's removal of the item, once its own archive stood, changes it too.
        if (archivedAndRemovedMeanwhile(at, function)) return true;
        CoreLogError("Leaving %@: it changed after its archive was written; the archive %@ stays beside it", function,
                     {AssertLogSafe(tilde(at)), AssertLogSafe(tilde(*archive))});
        return false;
    }
    // Told as it stands: a command that a signal ended once the item had left its name removed it.
    if (identityAt(item.path) == identityOf(*item.item)) {
        CoreLogError("Could not remove %@ with the superuser's rights: it still stands at its name", function,
                     {AssertLogSafe(tilde(at))});
        return false;
    }
    CoreLogInfo("Removed %@: the superuser's items are not put in the user's Trash; its archive is %@", function,
                {AssertLogSafe(tilde(at)), AssertLogSafe(tilde(*archive))});
    // What of it the command could not remove stays at the name it left for, hidden: said where.
    if (const fs::path left = folder / leftoverNames().removedItem; existsByStat(left))
        CoreLogInfo("Part of %@ stays at %@: the account's next privileged step in that folder removes it", function,
                    {AssertLogSafe(tilde(at)), AssertLogSafe(tilde(left))});
    return true;
}

bool moveToPathWithAuthentication(const fs::path& at, const fs::path& to, std::optional<ItemIdentity> heldSourceFolder) {
    auto& fileManager = FileManager::defaultManager();
    const std::string source = tilde(at);
    const std::string destination = tilde(to);
    CoreLogDebug("Attempting to move new app at: %@ to: %@", kMoveFunction,
                 {AssertLogSafe(source), AssertLogSafe(destination)});
    // What is moved in must be the validated folder itself: a link would install whatever it
    // names when it is followed, not what was checked.
    if (struct stat st{}; lstat(at.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) {
        CoreLogError("Refusing to move %@, which is not a folder", kMoveFunction, {AssertLogSafe(source)});
        return false;
    }
    switch (wayForMove(to)) {
        case StepWay::Refused:
            return false;
        case StepWay::Privileged:
            if (!moveItemWithPrivileges(at, to, heldSourceFolder)) return false;
            break;
        case StepWay::Plain: {
            makeHerItemWritable(to);
            std::error_code error;
            if (!fileManager.replaceItem(to, at, error)) {
                CoreLogError("Moving files with authentication failed with error: %@", kMoveFunction,
                             {AssertLogSafe(domainCodeString(error))});
                CoreLogError("Source path = %@", kMoveFunction, {AssertLogSafe(source)});
                CoreLogError("Destination path = %@", kMoveFunction, {AssertLogSafe(destination)});
                return false;
            }
            break;
        }
    }
    return registerAppInLaunchServices(to);
}

bool moveItemWithPrivileges(const fs::path& at, const fs::path& to, std::optional<ItemIdentity> heldSourceFolder) {
    constexpr std::string_view function = "moveItemWithPrivileges(at:to:)";
    const auto newCopy = identityAt(at);
    if (!newCopy) {
        CoreLogError("Refusing to move %@: nothing stands there", function, {AssertLogSafe(tilde(at))});
        return false;
    }
    beginPrivilegedStep();
    const auto item = judgeOrRefuse(at, function);
    const auto target = item ? judgeOrRefuse(to, function) : std::nullopt;
    if (!target || refusesSuperusersOtherItem(*target, function)) return false;
    const fs::path reserved = reservedPathForMove(target->path);
    const fs::path swap = earlierVersionsStagingPath(target->path);
    const auto source = setItemVariables("SRC_FOLDER", "SRC_NAME", *item, function);
    const auto destination = source ? setItemVariables("DST_FOLDER", "DST_NAME", *target, function) : std::nullopt;
    if (!destination) return false;
    if (heldSourceFolder) setIdentityVariable("SRC_FOLDER_ID", *heldSourceFolder);
    qv_platform::setCommandVariable("EARLIER_RESERVED_NAME", reserved.filename().string());
    qv_platform::setCommandVariable("EARLIER_STAGED_NAME", swap.filename().string());
    // One command for a free name and an older copy alike: it clears what an interrupted run left
    // (a reserved copy is put back or removed) and then looks at what stands at the destination.
    runPrivilegedStep(kMoveCommand, function,
                      {*source, *destination, {}, target->path, withLeftovers(*destination, {reserved, swap})});
    // Told as it stands: a command that a signal ended after its exchange has installed the copy.
    return identityAt(target->path) == newCopy;
}

bool registerAppInLaunchServices(const fs::path& at) {
    const std::int32_t status = qv_platform::LaunchServices::shared().registerURL(at, true);
    if (status != 0)
        CoreLogDebug("Registration to Launch services failed with %@", "registerAppInLaunchServices(at:)",
                     {AssertLogSafe(status)});
    return status == 0;
}

bool removeStagingFolderWithPrivileges(const fs::path& stage, std::optional<ItemIdentity> held) {
    if (!existsByStat(stage)) return true;
    constexpr std::string_view function = "removeStagingFolderWithPrivileges(at:)";
    beginPrivilegedStep();
    const auto staging = judgeOrRefuse(stage, function);
    if (!staging || !staging->item) return false;
    const auto folder = setItemVariables("STAGE_FOLDER", "STAGE_NAME", *staging, function);
    if (!folder) return false;
    const ItemIdentity removed = held.value_or(identityOf(*staging->item));
    setIdentityVariable("STAGE_ID", removed);
    const auto status = runPrivilegedStep(kRemoveStagingCommand, function, {*folder, {}, {}, staging->path, {}});
    if (!existsByStat(staging->path)) return true;
    // What of it the command could not remove (her part of the old copy that the move put there,
    // say), or had no time to once a signal came, stays at the installer's name: said, as every
    // leftover is, with the step that removes it.
    if ((status == 1 || status > 128) && identityAt(staging->path) == removed)
        CoreLogInfo("Part of %@ stays: the account's next unpacking in that folder removes it", function,
                    {AssertLogSafe(tilde(staging->path))});
    return false;
}

}  // namespace qv_installer
