#include "FileManager+Authorization.hpp"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <optional>
#include <random>
#include <sstream>

#include <QuorvelCoreLogging/CoreLogging.hpp>

#include "ShellCommandWithAuthorization.hpp"
#include "qv_platform/authorization.hpp"
#include "qv_platform/bounded_read.hpp"
#include "qv_platform/bundle.hpp"
#include "qv_platform/file_descriptor.hpp"
#include "qv_platform/file_manager.hpp"
#include "qv_platform/own_places.hpp"
#include "qv_platform/running_application.hpp"
#include "qv_platform/tree_permissions.hpp"
#include "qv_platform/unfollowed_open.hpp"
#include "qv_platform/user_unix_task.hpp"

namespace qv_installer {
namespace fs = std::filesystem;
using qv_core_logging::AssertLogSafe;
using qv_core_logging::CoreLogDebug;
using qv_core_logging::CoreLogError;
using qv_core_logging::CoreLogInfo;
using qv_core_logging::domainCodeString;
using qv_core_logging::tilde;
using qv_platform::FileManager;

namespace {

// Something stands at the path, a link (even a dangling one) included: the privileged steps
// must never take a planted link for a free name.
bool existsByStat(const fs::path& path) {
    struct stat st{};
    return lstat(path.c_str(), &st) == 0;
}

std::optional<ItemIdentity> identityAt(const fs::path& path) {
    struct stat st{};
    if (lstat(path.c_str(), &st) != 0) return std::nullopt;
    return identityOf(st);
}

// What the walk of a privileged step saw of a path: its physical path, the look at the item itself
// and at its folder that judged them (none where nothing stands), whether only the superuser
// can change the folder, or the item, and every step of the way to it, and who besides the
// superuser could change what stands at the folder's name, or the item's, or a step on the way.
// `unseenIn` is the folder on the way whose entries the user may not look at (search), so that
// nothing further was judged.
struct Judged {
    fs::path path;
    std::optional<struct stat> item;
    std::optional<struct stat> folder;
    bool folderIsRootsOwn = false;
    bool itemIsRootsOwn = false;
    qv_platform::Changers folderWay = qv_platform::Changers::anotherAccount;
    qv_platform::Changers itemWay = qv_platform::Changers::anotherAccount;
    std::optional<fs::path> unseenIn;
};
std::optional<Judged> judgeForPrivilegedStep(const fs::path& path);

// Logs and refuses a privileged step that would move, remove or make names in a folder where
// other accounts may add names: any name of the installer's there may hold another account's
// item.
bool refusesFolderOthersMayAddTo(const fs::path& folder, const struct stat& st, std::string_view function) {
    if (!qv_platform::othersMayAddNamesIn(st)) return false;
    CoreLogError("Refusing a privileged step in %@: other accounts may add items there", function,
                 {AssertLogSafe(tilde(folder))});
    return true;
}

// Logs and refuses a step on an item or in a folder of another account's: the installer acts only
// on what is the user's or the superuser's.
bool refusesAnotherAccounts(const fs::path& path, const struct stat& st, std::string_view function) {
    if (st.st_uid == 0 || st.st_uid == getuid()) return false;
    CoreLogError("Refusing a privileged step on %@: it is neither the user's nor the superuser's", function,
                 {AssertLogSafe(tilde(path))});
    return true;
}

// Logs and refuses a step on an item of the superuser's in a folder that the user may change: the
// user's rights cannot remove or replace it, and the superuser's are kept for its own places.
bool refusesSuperusersItemInHerFolder(const fs::path& item, const struct stat& st, std::string_view function) {
    if (st.st_uid != 0 || getuid() == 0) return false;
    CoreLogError("%@ is the superuser's, in a folder that is the user's: the installer leaves it; remove it as the "
                 "superuser, or install into another Applications folder",
                 function, {AssertLogSafe(tilde(item))});
    return true;
}

// The identity as the commands compare it and write it (identity() in functions.sh).
std::string identityText(const ItemIdentity& identity) {
    return std::to_string(identity.device) + kIdentitySeparator + std::to_string(identity.inode);
}

void setIdentityVariable(const char* name, const ItemIdentity& identity) {
    qv_platform::setCommandVariable(name, identityText(identity));
}

// Opens the name in the open folder as openUnfollowed does, a folder or a regular file as asked,
// and keeps it only when it is the superuser's alone.
qv_platform::FileDescriptor openSuperusersAt(int folder, const char* name, qv_platform::Unfollowed kind,
                                             struct stat& st) {
    qv_platform::FileDescriptor fd = qv_platform::openUnfollowed(folder, name, kind, &st);
    if (fd && !qv_platform::rootsAlone(st)) return {};
    return fd;
}

// The bundle identifier of the folder that was judged at the path, read from that folder itself
// (opened without following a link, and proven the one judged) and only where the superuser alone
// can have written it: the bundle, its Contents and its Info.plist all the superuser's, closed to
// others. None otherwise.
std::optional<std::string> superusersBundleIdentifier(const fs::path& path, const struct stat& judged) {
    using qv_platform::Unfollowed;
    struct stat st{};
    const auto bundle = openSuperusersAt(AT_FDCWD, path.c_str(), Unfollowed::folder, st);
    if (!bundle || identityOf(st) != identityOf(judged)) return std::nullopt;
    const auto contents = openSuperusersAt(bundle.get(), "Contents", Unfollowed::folder, st);
    const auto info = contents ? openSuperusersAt(contents.get(), "Info.plist", Unfollowed::regularFile, st)
                               : qv_platform::FileDescriptor();
    if (!info) return std::nullopt;
    constexpr std::size_t kLargestInfo = 1 << 20;
    const auto bytes = qv_platform::readAllOfAtMost(info.get(), kLargestInfo);
    if (!bytes) return std::nullopt;
    const auto strings = qv_platform::Bundle::parseInfoStrings(*bytes);
    if (!strings) return std::nullopt;
    const auto identifier = strings->find("CFBundleIdentifier");
    if (identifier == strings->end()) return std::nullopt;
    return identifier->second;
}

ApplicationNames& application() {
    static ApplicationNames names;
    return names;
}

// Logs and refuses a privileged step on an item of the superuser's in a run of another account's
// that is not a copy of the application (its bundle identifier, read from the item judged): the
// superuser's other applications stay where they are.
bool refusesSuperusersOtherItem(const Judged& judged, std::string_view function) {
    if (!judged.item || judged.item->st_uid != 0 || getuid() == 0) return false;
    const auto identifier = superusersBundleIdentifier(judged.path, *judged.item);
    if (identifier && std::ranges::find(application().bundleIdentifiers, *identifier) !=
                          application().bundleIdentifiers.end())
        return false;
    CoreLogError("Refusing a privileged step on %@: it is the superuser's and not a copy of Quorvel", function,
                 {AssertLogSafe(tilde(judged.path))});
    return true;
}

// Whether the folder is the user's own (in a run of hers, not the superuser's).
bool isHerFolder(const struct stat& look) { return getuid() != 0 && look.st_uid == getuid(); }

// The one record of a privileged step refused in a folder that is not the superuser's own place:
// there a name is not the superuser's alone to change, and every act of its there would need a
// proof against her. What the user can do instead is said, and who could change the folder or the
// way to it (`wayToIt`: who could change a step on the way): only she, or another account as well.
void recordPlaceNotTheSuperusersOwn(const fs::path& folder, const struct stat& look, qv_platform::Changers wayToIt,
                                    std::string_view function) {
    const bool hers = isHerFolder(look);
    const auto changers = std::max(wayToIt, qv_platform::whoCouldChange(look, nullptr, getuid()));
    if (hers && (look.st_mode & S_IWUSR) == 0)
        CoreLogError("%@ is the user's and not writable: make it writable and run the installer again", function,
                     {AssertLogSafe(tilde(folder))});
    else if (hers)
        CoreLogError("Refusing a privileged step in %@: it is the user's, and the installer acts there with her rights "
                     "alone",
                     function, {AssertLogSafe(tilde(folder))});
    else if (changers == qv_platform::Changers::onlyHer)
        CoreLogError("Refusing a privileged step in %@: the user could change it or a folder on the way to it, and the "
                     "installer acts there with her rights alone",
                     function, {AssertLogSafe(tilde(folder))});
    else
        CoreLogError("Refusing a privileged step in %@: an account other than the superuser could change it or a "
                     "folder on the way to it",
                     function, {AssertLogSafe(tilde(folder))});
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
// folder as the command is given it. None, with its record, for a path that names no item in a
// folder.
std::optional<fs::path> setFolderAndNameVariables(const char* folder, const char* name, const fs::path& item,
                                                  std::string_view function) {
    const fs::path normal = item.lexically_normal();
    const fs::path itemName = normal.filename();
    if (itemName.empty() || itemName == "." || itemName == ".." || !normal.has_parent_path()) {
        CoreLogError("Refusing a privileged step on %@: it names no item in a folder", function,
                     {AssertLogSafe(tilde(item))});
        return std::nullopt;
    }
    qv_platform::setCommandVariable(folder, normal.parent_path().string());
    qv_platform::setCommandVariable(name, itemName.string());
    return normal.parent_path();
}

// How a privileged step uses the path it judges: it acts on the item in its folder (the item's
// folder must be the superuser's own place), it acts in the folder itself (that folder must be),
// or it only holds the folder for a tool of hers that reads from it (the download's).
enum class Use { ItemInItsFolder, TheFolderItself, HerFolderToReadFrom };

// The item at the path, judged for a privileged step: its physical path and the looks that
// judged it and its folder. Refused with one record when the way passes through a link that the
// user or another account could have made or changed, when the folder is one where other
// accounts may add names, when it or its folder is another account's, or when the folder the step
// acts in is not the superuser's own place.
std::optional<Judged> judgeOrRefuse(const fs::path& path, std::string_view function, Use use = Use::ItemInItsFolder) {
    auto judged = judgeForPrivilegedStep(path);
    if (!judged) {
        CoreLogError("Refusing a privileged step on a path through a link: %@", function, {AssertLogSafe(tilde(path))});
        return std::nullopt;
    }
    if (judged->unseenIn) {
        CoreLogError("Refusing a privileged step on %@: the user may not look into %@, so what stands there cannot be "
                     "judged; an administrator can let all accounts search that folder (chmod a+x), or install into "
                     "another Applications folder",
                     function, {AssertLogSafe(tilde(path)), AssertLogSafe(tilde(*judged->unseenIn))});
        return std::nullopt;
    }
    const bool ofTheFolder = use != Use::ItemInItsFolder;
    const fs::path folder = ofTheFolder ? judged->path : judged->path.parent_path();
    const auto& folderLook = ofTheFolder ? judged->item : judged->folder;
    if (folderLook && (refusesAnotherAccounts(folder, *folderLook, function) ||
                       refusesFolderOthersMayAddTo(folder, *folderLook, function)))
        return std::nullopt;
    if (!ofTheFolder && judged->item && refusesAnotherAccounts(judged->path, *judged->item, function))
        return std::nullopt;
    if (use == Use::HerFolderToReadFrom || !folderLook) return judged;
    if (ofTheFolder ? judged->itemIsRootsOwn : judged->folderIsRootsOwn) return judged;
    // In her own folder an item of the superuser's has a record of its own: what she can do about it.
    if (!ofTheFolder && isHerFolder(*folderLook) && judged->item &&
        refusesSuperusersItemInHerFolder(judged->path, *judged->item, function))
        return std::nullopt;
    recordPlaceNotTheSuperusersOwn(folder, *folderLook, ofTheFolder ? judged->itemWay : judged->folderWay, function);
    return std::nullopt;
}

// The item's folder and name with the folder's identity, for a command that enters the folder
// and acts on the item: FOLDER, FOLDER_ID and NAME. None when the path names no item in a folder,
// or its folder does not stand.
std::optional<fs::path> setItemVariables(const char* folder, const char* name, const Judged& judged,
                                         std::string_view function) {
    if (!judged.folder) {
        CoreLogError("Refusing a privileged step on %@: its folder does not exist", function,
                     {AssertLogSafe(tilde(judged.path))});
        return std::nullopt;
    }
    const auto parent = setFolderAndNameVariables(folder, name, judged.path, function);
    if (!parent) return std::nullopt;
    setIdentityVariable((std::string(folder) + "_ID").c_str(), identityOf(*judged.folder));
    return parent;
}

std::string accountTag() { return "-" + std::to_string(getuid()); }

// The signals that end a command through its traps, each with the status it ends with: HUP:129 and
// so on, as the numbers stand on the system that this build is for.
std::string relayedSignalsVariable() {
    std::string value;
    for (const auto& relayed : kRelayedSignals)
        value += (value.empty() ? "" : " ") + std::string(relayed.name) + ":" + std::to_string(128 + relayed.number);
    return value;
}

// What every command may take besides its folders and names: the run's own account, which its
// tools take on when they run as her, the number of the rename call and the signals' statuses,
// which this build knows for its system, the names of what a killed command left
// (clear_leftovers_or_end), and the statuses of its own checks, which it ends with by these names.
void setVariablesOfEveryCommand() {
    qv_platform::setCommandVariable("USER_UID", std::to_string(getuid()));
    qv_platform::setCommandVariable("USER_GID", std::to_string(getgid()));
    qv_platform::setCommandVariable("RENAMEAT2_CALL", std::to_string(SYS_renameat2));
    // The archive's writer reads access lists and times to the nanosecond, and keeps its central
    // directory in a file without a name, by these calls and this flag.
    qv_platform::setCommandVariable("GETXATTR_CALL", std::to_string(SYS_getxattr));
    qv_platform::setCommandVariable("FGETXATTR_CALL", std::to_string(SYS_fgetxattr));
    qv_platform::setCommandVariable("STATX_CALL", std::to_string(SYS_statx));
    qv_platform::setCommandVariable("TMPFILE_FLAG", std::to_string(O_TMPFILE));
    qv_platform::setCommandVariable("RELAYED_SIGNALS", relayedSignalsVariable());
    const auto leftovers = leftoverNames();
    qv_platform::setCommandVariable("PART_NAME", leftovers.archivePart);
    qv_platform::setCommandVariable("REMOVED_NAME", leftovers.removedItem);
    for (const auto& status : kCommandStatuses)
        qv_platform::setCommandVariable(std::string(status.name), std::to_string(status.value));
}

// What a step's command works on, for the records of its own refusals: the folders it enters
// (first, then second) and makes (made), the item it takes, and the installer's names it clears.
struct StepPlaces {
    fs::path first;
    fs::path second;
    fs::path made;
    fs::path item;
    std::vector<fs::path> names;
};

// The installer's names that a command clears where it acts (clear_leftovers_or_end), with the names of
// its own step there.
std::vector<fs::path> withLeftovers(const fs::path& folder, std::vector<fs::path> names) {
    const auto leftovers = leftoverNames();
    names.push_back(folder / leftovers.archivePart);
    names.push_back(folder / leftovers.removedItem);
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

// How a command ended, by the name its status has in the one table, or the signal that ended it.
std::string commandEnd(std::optional<int> status) {
    if (!status) return "no status: it did not run to its end";
    for (const auto& known : kCommandStatuses)
        if (known.value == *status) return std::string(known.name) + " (" + std::to_string(*status) + ")";
    for (const auto& relayed : kRelayedSignals)
        if (128 + relayed.number == *status)
            return "the signal " + std::string(relayed.name) + " (" + std::to_string(*status) + ")";
    return "status " + std::to_string(*status);
}

// One record for a folder or item of the step that is no longer the one that was checked, or for
// each name the command had to clear and could not, as its status tells.
void recordRefusalOfTheCommand(std::optional<int> status, std::string_view function, const StepPlaces& places) {
    const fs::path* replaced = nullptr;
    if (status == kFirstFolderReplacedStatus) replaced = &places.first;
    if (status == kSecondFolderReplacedStatus) replaced = &places.second;
    if (status == kMadeFolderReplacedStatus) replaced = &places.made;
    if (replaced && !replaced->empty())
        CoreLogError("Refusing a privileged step in %@: it is no longer the folder that was checked", function,
                     {AssertLogSafe(tilde(*replaced))});
    if (status == kItemReplacedStatus && !places.item.empty())
        CoreLogError("Refusing a privileged step on %@: it is no longer the item that was checked", function,
                     {AssertLogSafe(tilde(places.item))});
    if (status == kHoldsOthersStatus && !places.item.empty())
        CoreLogError("Leaving %@: it holds items of another account's, which neither the user nor the superuser's "
                     "steps remove; an administrator can remove it",
                     function, {AssertLogSafe(tilde(places.item))});
    if (status == kNameTakenStatus)
        for (const auto& name : places.names)
            if (existsByStat(name))
                CoreLogError("Refusing a privileged step: %@ holds what the installer could not remove", function,
                             {AssertLogSafe(tilde(name))});
}

// Runs the step's command, which proves every folder it acts in before it acts, and gives its
// exit status (none when it did not run to its end). A command that did not end with 0 is told
// with one record of how it ended (info), and its refusal with one more.
std::optional<int> runPrivilegedStep(const PrivilegedCommand& command, std::string_view function,
                                     const StepPlaces& places) {
    setVariablesOfEveryCommand();
    const auto status = runShellCommandWithAuthorizationForExitStatus(
        std::string(kAuthorizationPrompt).c_str(), std::string(command.text).c_str(), command.name);
    if (status == 0) return status;
    CoreLogInfo("The privileged command %@ ended with %@", function,
                {AssertLogSafe(command.name), AssertLogSafe(commandEnd(status))});
    recordRefusalOfTheCommand(status, function, places);
    return status;
}

// Every step starts from no command variables: nothing set for an earlier one reaches it.
void beginPrivilegedStep() { qv_platform::clearCommandVariables(); }

// The item that a step removes or archives where it stands, judged for it, and its folder as the
// command is given it (ITEM_FOLDER, ITEM_FOLDER_ID, ITEM_NAME): the step begun. None, with its
// record, when nothing stands there or the step is refused.
struct StepOnItem {
    Judged item;
    fs::path folder;
};
std::optional<StepOnItem> beginStepOnItem(const fs::path& at, std::string_view function) {
    beginPrivilegedStep();
    const auto item = judgeOrRefuse(at, function);
    if (!item || !item->item || refusesSuperusersOtherItem(*item, function)) return std::nullopt;
    const auto folder = setItemVariables("ITEM_FOLDER", "ITEM_NAME", *item, function);
    if (!folder) return std::nullopt;
    return StepOnItem{*item, *folder};
}

// How an item in a folder is reached: by the user's rights where she may write in its folder
// (an item of the superuser's there is refused, since her rights cannot act on it), else by a
// privileged step, which only the superuser's own places allow. Each refusal is logged.
StepWay wayFor(const fs::path& item, std::string_view function) {
    if (FileManager::defaultManager().isWritableFileAtPath(item.parent_path())) {
        struct stat st{};
        if (lstat(item.c_str(), &st) == 0 &&
            (refusesSuperusersItemInHerFolder(item, st, function) || refusesAnotherAccounts(item, st, function)))
            return StepWay::Refused;
        return StepWay::Plain;
    }
    const auto judged = judgeOrRefuse(item, function);
    if (!judged || refusesSuperusersOtherItem(*judged, function)) return StepWay::Refused;
    return StepWay::Privileged;
}

// Her own item, made writable by her where she made it read-only, before her rights replace or
// trash it.
void makeHerItemWritable(const fs::path& item) {
    struct stat st{};
    if (lstat(item.c_str(), &st) == 0 && st.st_uid == getuid()) qv_platform::makeOwnFoldersWritable(item);
}

constexpr std::string_view kTrashFunction = "trashItemAtPathWithAuthentication(at:)";
constexpr std::string_view kMoveFunction = "moveToPathWithAuthentication(at:to:)";

}  // namespace

namespace {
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

void actForApplication(ApplicationNames names) { application() = std::move(names); }

ItemIdentity identityOf(const struct stat& st) { return {st.st_dev, st.st_ino}; }

namespace {

// Only the superuser can change what stands at the walked item's name and every step of the way
// to it (its way is no one's) and, as well, what it holds.
bool isRootsOwn(const qv_platform::WalkedItem& walked) {
    return walked.way == qv_platform::Changers::none && qv_platform::rootsAlone(walked.look);
}

void setFolder(Judged& judged, const qv_platform::WalkedItem& folder) {
    judged.folder = folder.look;
    judged.folderIsRootsOwn = isRootsOwn(folder);
    judged.folderWay = folder.way;
}

// The walk stopped at a name that could not be looked at. A folder she may not search hides
// what stands in it: that is not "nothing there". Else nothing further exists to pass through,
// and the path is the rest of the way below it; its folder was looked at when it was the last.
Judged judgedWhereTheWalkStopped(const qv_platform::WayFromRoot& walk, const qv_platform::WayStep& step) {
    Judged judged;
    if (step.error != std::errc::no_such_file_or_directory && step.error != std::errc::not_a_directory) {
        judged.path = step.shown.lexically_normal();
        judged.unseenIn = walk.walked().back().shown;
        return judged;
    }
    fs::path path = step.shown;
    for (const auto& later : walk.rest()) path /= later;
    judged.path = path.lexically_normal();
    if (walk.rest().empty()) setFolder(judged, walk.walked().back());
    return judged;
}

// The walk entered the whole way: the item is where it stands, its folder the step before.
Judged judgedAtTheEnd(const qv_platform::WayFromRoot& walk) {
    const auto& walked = walk.walked();
    Judged judged;
    judged.path = walked.back().shown;
    judged.item = walked.back().look;
    judged.itemIsRootsOwn = isRootsOwn(walked.back());
    judged.itemWay = walked.back().way;
    if (walked.size() > 1) setFolder(judged, walked[walked.size() - 2]);
    return judged;
}

// The walk from the root folder for the user, entering every item on the way (what is not a
// folder ends it at the next name) and following only the links that only the superuser can
// have put or changed, as every step before them: none when the way passes another link.
std::optional<Judged> judgeForPrivilegedStep(const fs::path& path) {
    const fs::path normal = path.lexically_normal();
    if (!normal.is_absolute()) return std::nullopt;
    qv_platform::WayFromRoot walk(normal, getuid());
    if (walk.startError()) return std::nullopt;
    while (const auto name = walk.nextName()) {
        qv_platform::WayStep step = walk.lookAt(*name);
        if (step.error) return judgedWhereTheWalkStopped(walk, step);
        if (!step.link) {
            walk.enter(std::move(step));
            continue;
        }
        if (step.way != qv_platform::Changers::none || step.look.st_uid != 0 || !walk.follow(step))
            return std::nullopt;
    }
    return judgedAtTheEnd(walk);
}

}  // namespace

StepWay wayForMove(const fs::path& to) { return wayFor(to, kMoveFunction); }
StepWay wayForTrash(const fs::path& at) { return wayFor(at, kTrashFunction); }

bool trashItemAtPathWithAuthentication(const fs::path& at, const std::optional<fs::path>& archive) {
    auto& fileManager = FileManager::defaultManager();
    // What the name leads to, as her file manager sees it (unlike existsByStat): a dangling link
    // names nothing to trash.
    if (!fileManager.fileExistsAtPath(at)) return true;
    switch (wayForTrash(at)) {
        case StepWay::Refused:
            return false;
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
    if (!step) return false;
    const auto& [item, folder] = *step;
    if (archive->parent_path() != at.parent_path()) return noArchive();
    // The command takes only what the archive holds: its time tells when the walk that wrote it began.
    qv_platform::setCommandVariable("ARCHIVE_NAME", archive->filename().string());
    const auto status =
        runPrivilegedStep(kTrashByDeletingCommand, function, {folder, {}, {}, item.path, withLeftovers(folder, {})});
    if (status == kChangedAfterArchiveStatus) {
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

namespace {
// Records what a tool wrote into the file at the descriptor, its first few lines: its own words for
// why it failed, which the record that follows does not give.
void logToolsMessages(std::string_view tool, int file, std::string_view function) {
    constexpr std::size_t kMostShown = 1024;
    std::string messages(kMostShown, '\0');
    const ssize_t got = pread(file, messages.data(), messages.size(), 0);
    messages.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    while (!messages.empty() && messages.back() == '\n') messages.pop_back();
    if (messages.empty()) return;
    CoreLogInfo("%@ said: %@", function, {AssertLogSafe(std::string(tool)), AssertLogSafe(messages)});
}

// The k-th archive of an item of that name: <name>.zip, then <name>.<k>.zip.
std::string archiveName(const std::string& name, std::int64_t k) {
    return k == 1 ? name + ".zip" : name + "." + std::to_string(k) + ".zip";
}
}  // namespace

bool zipItemAtPathWithAuthentication(const fs::path& at, std::int64_t zipFileLimit, fs::path* written) {
    auto& fileManager = FileManager::defaultManager();
    // The item and the archive names as her file manager sees them, through links (unlike
    // existsByStat): her zip archives what a name leads to, and the privileged step, which never
    // takes a link for a free name, looks again at the name it is given.
    if (!fileManager.fileExistsAtPath(at)) return true;
    constexpr std::string_view function = "zipItemAtPathWithAuthentication(at:zipFileLimit:)";
    const std::string name = at.filename().string();
    const fs::path folder = at.parent_path();
    std::string archive = archiveName(name, 1);
    for (std::int64_t k = 1; fileManager.fileExistsAtPath(folder / archive);) {
        if (k + 1 > zipFileLimit) {
            // The copies she has: the limit, or the one archive where the limit allows none.
            CoreLogError("User already has %d copies of %@ zipped, we will stop zipping", function,
                         {AssertLogSafe(k), AssertLogSafe(name)});
            return false;
        }
        ++k;
        archive = archiveName(name, k);
    }
    if (written) *written = folder / archive;
    // Quiet, so that no file list reaches the installer's window; links archived as links. What zip
    // says (it cannot write here, an item it cannot read) goes to the log, never to the window: into
    // a file of memory, which no amount of it fills as a pipe would while zip runs.
    const qv_platform::FileDescriptor said(memfd_create("zip-messages", MFD_CLOEXEC));
    const int saidStream = said ? said.get() : qv_platform::kNullStream;
    const auto status = qv_platform::runChildProcess({.arguments = {"/usr/bin/zip", "-q", "-r", "-y", archive, name},
                                                      .workingDirectory = folder,
                                                      .streams = {qv_platform::kNullStream, saidStream, saidStream}});
    if (status && *status == 0) return true;
    if (said) logToolsMessages("zip", said.get(), function);
    CoreLogError("Cannot zip path without authorization. Requesting user autorization. %@", function,
                 {AssertLogSafe(name)});
    return zipItemWithPrivileges(at, archive, true);
}

namespace {
// Whether the superuser's regular file stands at the path: in the superuser's own place, an
// archive that a privileged command put there once it was proven whole.
bool standsAsSuperusersArchive(const fs::path& archive) {
    struct stat standing{};
    return lstat(archive.c_str(), &standing) == 0 && S_ISREG(standing.st_mode) && standing.st_uid == 0;
}

// Another run archived the item at the name this one chose: done.
bool anotherRunsArchive(const fs::path& at, const fs::path& archive, std::string_view function) {
    CoreLogInfo("Another run put an archive of %@ at %@ meanwhile", function,
                {AssertLogSafe(tilde(at)), AssertLogSafe(tilde(archive))});
    return true;
}
}  // namespace

namespace {
// The first name of the item that unzip would not restore as it stands, in the order the archive's
// writer meets them, as the user may list them (unrestored-name.pl); empty where she can list
// none. The record escapes what it holds of control characters. Her walk takes the time that her own names need, at 1000 a second, and 20 seconds more.
std::string firstUnrestoredName(const fs::path& at) {
    constexpr std::size_t kLongestName = 4 * 4096 + 1;
    std::error_code error;
    std::uintmax_t names = 0;
    for (fs::recursive_directory_iterator it(at, fs::directory_options::skip_permission_denied, error), end;
         !error && it != end; it.increment(error))
        ++names;
    qv_platform::Pipe said;
    if (!said.valid()) return {};
    qv_platform::runChildProcess({.arguments = {"/usr/bin/timeout", "-s", "KILL", std::to_string(20 + names / 1000),
                                                "/usr/bin/perl", "-T", "-e", std::string(kUnrestoredNameProgram), "--",
                                                at.parent_path().string(), at.filename().string()},
                                  .streams = {qv_platform::kNullStream, said.writeDescriptor(), qv_platform::kNullStream},
                                  .ownSession = true});
    said.closeWriteEnd();
    std::string name;
    for (std::string part; name.size() < kLongestName && !(part = said.availableData()).empty();) name += part;
    const std::size_t end = name.find('\0');
    return end == std::string::npos ? std::string() : name.substr(0, end);
}

// What the archive of the item could need on its folder's file system, as the command counts it
// (its bytes and 256 more for each entry, its names three times, 64 KiB), of what the user may
// list; and the room there that the command gives it, all but a twentieth of what ordinary
// accounts may use.
std::pair<std::uintmax_t, std::uintmax_t> archiveNeedAndRoom(const fs::path& at) {
    constexpr std::uintmax_t kHeaders = 256, kEnds = 64 << 10;
    const fs::path folder = at.parent_path();
    const auto counted = [&](const fs::path& path) {
        struct stat st{};
        const std::uintmax_t size = lstat(path.c_str(), &st) == 0 ? static_cast<std::uintmax_t>(st.st_size) : 0;
        // find prints each name from "./" and the item's name down.
        return size + 2 * kHeaders + 3 * (2 + fs::relative(path, folder).string().size());
    };
    std::uintmax_t need = kEnds + counted(at);
    std::error_code error;
    for (fs::recursive_directory_iterator it(at, fs::directory_options::skip_permission_denied, error), end;
         !error && it != end; it.increment(error))
        need += counted(it->path());
    struct statvfs room{};
    const std::uintmax_t free =
        statvfs(folder.c_str(), &room) == 0 ? static_cast<std::uintmax_t>(room.f_bavail) * room.f_frsize / 20 * 19 : 0;
    return {need, free};
}
}  // namespace

bool zipItemWithPrivileges(const fs::path& at, const std::string& archiveName, bool chosenFree) {
    constexpr std::string_view function = "zipItemWithPrivileges(at:archiveName:)";
    const fs::path archive = at.parent_path() / archiveName;
    if (existsByStat(archive)) {
        // Free when it was chosen, the name holds another run's archive of the same item, put there
        // whole meanwhile.
        if (chosenFree && standsAsSuperusersArchive(archive)) return anotherRunsArchive(at, archive, function);
        CoreLogError("Cannot archive %@: %@ is taken already", function,
                     {AssertLogSafe(tilde(at)), AssertLogSafe(tilde(archive))});
        return false;
    }
    if (!existsByStat(at)) {
        CoreLogError("Cannot archive %@: nothing stands there", function, {AssertLogSafe(tilde(at))});
        return false;
    }
    const auto step = beginStepOnItem(at, function);
    if (!step) return false;
    const auto& [item, folder] = *step;
    qv_platform::setCommandVariable("DST_FILENAME", archiveName);
    const auto status =
        runPrivilegedStep(kArchiveCommand, function, {folder, {}, {}, item.path, withLeftovers(folder, {})});
    if (status == 0) return true;
    // Told as it stands: nothing stood at the name before the command, and in the superuser's own
    // place only a privileged command puts an archive there, and only once it is whole: this
    // command (however it ended), or another account's run that archived the same item meanwhile.
    const bool archiveStands = standsAsSuperusersArchive(folder / archiveName);
    if (archiveStands && status != kNotPutInPlaceStatus) return true;
    if (archiveStands) return anotherRunsArchive(at, archive, function);
    if (status == kNotPutInPlaceStatus)
        CoreLogError("Cannot put the archive %@ in its place", function, {AssertLogSafe(tilde(archive))});
    if (status == kNameNotRestoredStatus) {
        const std::string name = firstUnrestoredName(at);
        CoreLogError("Leaving %@ unarchived: unzip would not restore the name %@ as it stands", function,
                     {AssertLogSafe(tilde(at)),
                      AssertLogSafe(name.empty() ? std::string("in a folder the user cannot list") : name)});
    }
    if (status == kNoRoomForArchiveStatus) {
        const auto [need, room] = archiveNeedAndRoom(at);
        CoreLogError("Leaving %@ unarchived: its archive could need %d bytes and %@ has %d free", function,
                     {AssertLogSafe(tilde(at)), AssertLogSafe(static_cast<std::int64_t>(need)),
                      AssertLogSafe(tilde(at.parent_path())), AssertLogSafe(static_cast<std::int64_t>(room))});
    }
    return false;
}

namespace {
// 128 random bits in hexadecimal: no earlier run's proof holds them.
std::string freshToken() {
    std::random_device source;
    std::string token;
    for (int word = 0; word < 4; ++word) {
        char digits[9];
        std::snprintf(digits, sizeof digits, "%08x", static_cast<unsigned>(source()));
        token += digits;
    }
    return token;
}
}  // namespace

namespace {
// What the unpacking takes besides its folders and names: the staging folder's name and path, the
// download's size, the installer's process and start time (the command gives up once it has
// ended), the names that older versions of the installer used beside the destination (which the
// command clears), the copy's name, and the proof's name and this run's fresh token, which is
// returned.
std::string setUnpackingVariables(const fs::path& destination, std::uintmax_t archiveSize, const fs::path& staging) {
    qv_platform::setCommandVariable("STAGE_NAME", staging.filename().string());
    qv_platform::setCommandVariable("MAKING_NAME", installerName(kMakingFolderPrefix));
    setPathVariable("STAGE_PATH", staging);
    qv_platform::setCommandVariable("ARCHIVE_SIZE", std::to_string(archiveSize));
    const auto start = qv_platform::processStartTime(getpid());
    qv_platform::setCommandVariable("INSTALLER_PID", std::to_string(getpid()));
    qv_platform::setCommandVariable("INSTALLER_START", start ? std::to_string(*start) : std::string());
    qv_platform::setCommandVariable("EARLIER_RESERVED_NAME", reservedPathForMove(destination).filename().string());
    qv_platform::setCommandVariable("EARLIER_STAGED_NAME", earlierVersionsStagingPath(destination).filename().string());
    qv_platform::setCommandVariable("PROOF_NAME", std::string(kUnpackedProofName));
    qv_platform::setCommandVariable("COPY_NAME", std::string(kUnpackedCopyName));
    const std::string token = freshToken();
    qv_platform::setCommandVariable("UNPACK_TOKEN", token);
    return token;
}

// Why the count refuses the archive, in its own few words after "refused: " (none where it does
// not refuse it, or could not start): the installer runs it with the user's rights on her
// download, as the unpacking ran it on the superuser's copy of the same bytes, with the same names
// kept from the top. No room is judged here ("-"), so the block size is any, and the count may
// inflate all that deflate can give: its bound is the one that the unpacking's count_limit (in
// unpack.sh) gives without a room, 20 seconds beyond the archive and 1032 times its bytes at 4 MiB
// a second. This count runs outside the command, as her, so it cannot take the command's function.
std::string countsReason(const fs::path& archive) {
    constexpr std::size_t kLongestReason = 512;
    constexpr std::uintmax_t kMostInflated = 1032, kPace = 4194304, kBeyond = 20;
    qv_platform::Pipe said;
    if (!said.valid()) return {};
    std::error_code error;
    const std::uintmax_t size = fs::file_size(archive, error);
    if (error) return {};
    const std::string limit = std::to_string(kBeyond + size * (1 + kMostInflated) / kPace);
    qv_platform::runChildProcess({.arguments = {"/usr/bin/timeout", "-s", "KILL", limit, "/usr/bin/perl", "-T", "-e",
                                                std::string(kCountArchiveProgram), "--", archive.string(), "-", "-",
                                                "4096", std::string(kUnpackedCopyName), std::string(kUnpackedProofName)},
                                  .streams = {qv_platform::kNullStream, qv_platform::kNullStream, said.writeDescriptor()},
                                  .ownSession = true});
    said.closeWriteEnd();
    std::string reason;
    for (std::string part; reason.size() < kLongestReason && !(part = said.availableData()).empty();) reason += part;
    reason = reason.substr(0, std::min(reason.find('\n'), kLongestReason));
    constexpr std::string_view kRefused = "refused: ";
    return reason.starts_with(kRefused) ? reason.substr(kRefused.size()) : std::string();
}

// One record of why the unpacking failed, for each of its own statuses; how the command ended is
// recorded beside it.
void recordUnpackingFailure(std::optional<int> status, const fs::path& archive, std::uintmax_t archiveSize,
                            const fs::path& applications, std::string_view function) {
    const auto shown = AssertLogSafe(tilde(archive));
    if (status == kTooLargeStatus)
        CoreLogError("Refusing to unpack %@: it would leave too little room for other accounts in %@", function,
                     {shown, AssertLogSafe(tilde(applications))});
    if (status == kCopyFailedStatus)
        CoreLogError("Cannot unpack %@: the user's rights could not read it whole, or it is no longer the %d bytes that "
                     "were received",
                     function, {shown, AssertLogSafe(static_cast<std::int64_t>(archiveSize))});
    if (status == kArchiveRefusedStatus) {
        const std::string reason = countsReason(archive);
        // The same bytes are refused every time: only an archive made anew can be installed.
        CoreLogError("Refusing to unpack %@: the count found %@; the archive must be made again, and downloading "
                     "it again cannot help",
                     function,
                     {shown, AssertLogSafe(reason.empty() ? std::string("another reading of it than unzip's") : reason)});
    }
    if (status == kUnzipFailedStatus) CoreLogError("Cannot unpack %@: unzip could not write an entry", function, {shown});
    // Its bound is kept even on a slow disk: the same archive takes as long again.
    if (status == kUnzipTooSlowStatus)
        CoreLogError("Cannot unpack %@: unzip took longer than a slow disk needs to write what the archive inflates to; "
                     "downloading it again cannot help",
                     function, {shown});
    if (status == kPlacesDifferStatus)
        CoreLogError("Refusing to unpack %@: unzip made other places than the count read", function, {shown});
    if (status == kInstallerEndedStatus)
        CoreLogError("Cannot unpack %@: the command found the installer ended", function, {shown});
    // Its statuses lie below 128; above it, as a shell tells, a signal ended the command (its
    // trap, or the shell itself): it was authorized and ran, and was stopped short.
    if (status > 128)
        CoreLogError("Cannot unpack %@: a signal ended the command (%@)", function,
                     {shown, AssertLogSafe(commandEnd(status))});
}

// How an unpacking that did not end with 0 is told: refused by a check of its own, a tool that
// failed, or a command that did not run to its end.
UnpackFailure unpackingFailure(std::optional<int> status) {
    if (!status) return UnpackFailure::NotAuthorized;
    for (const int refusal : {kFirstFolderReplacedStatus, kSecondFolderReplacedStatus, kMadeFolderReplacedStatus,
                              kNameTakenStatus, kTooLargeStatus})
        if (*status == refusal) return UnpackFailure::Refused;
    return UnpackFailure::Failed;
}
}  // namespace

namespace {
// The places of an unpacking as they were judged: the download's folder, the destination and the
// folder the staging folder is made in, which is the destination's.
struct UnpackingPlaces {
    Judged archiveFolder;
    Judged target;
    Judged stageFolder;
};

// The places of the unpacking judged for it, or none, refused with one record.
std::optional<UnpackingPlaces> judgeUnpackingPlaces(const fs::path& archive, const fs::path& stage,
                                                    const fs::path& destination, std::string_view function) {
    // The archive's folder is only held for her own cat, which reads the download with her
    // rights; through her link it would still be wherever she points, so the way is judged.
    const auto archiveFolder = judgeOrRefuse(archive.parent_path(), function, Use::HerFolderToReadFrom);
    // The staging folder is made in the folder the command stands in, the destination's, which
    // must be the superuser's own place.
    const auto target = archiveFolder ? judgeOrRefuse(destination, function) : std::nullopt;
    const auto stageFolder = target ? judgeOrRefuse(stage.parent_path(), function, Use::TheFolderItself)
                                    : std::nullopt;
    if (!stageFolder || refusesSuperusersOtherItem(*target, function)) return std::nullopt;
    if (!archiveFolder->item || !stageFolder->item) {
        CoreLogError("Refusing to unpack %@: the folder %@ does not exist", function,
                     {AssertLogSafe(tilde(archive)),
                      AssertLogSafe(tilde(archiveFolder->item ? stageFolder->path : archiveFolder->path))});
        return std::nullopt;
    }
    if (stageFolder->path != target->path.parent_path()) {
        CoreLogError("Refusing to unpack into %@, which is not beside %@", function,
                     {AssertLogSafe(tilde(stage)), AssertLogSafe(tilde(destination))});
        return std::nullopt;
    }
    return UnpackingPlaces{*archiveFolder, *target, *stageFolder};
}
}  // namespace

Unpacking unzipItemWithPrivileges(const fs::path& archive, std::uintmax_t archiveSize, const fs::path& stage,
                                  const fs::path& destination) {
    constexpr std::string_view function = "unzipItemWithPrivileges(at:into:)";
    beginPrivilegedStep();
    const auto places = judgeUnpackingPlaces(archive, stage, destination, function);
    if (!places) return {UnpackFailure::Refused, {}};
    const fs::path& folder = places->archiveFolder.path;
    const fs::path applications = places->target.path.parent_path();
    const fs::path staging = places->stageFolder.path / stage.lexically_normal().filename();
    if (!setFolderAndNameVariables("SRC_FOLDER", "SRC_NAME", folder / archive.filename(), function) ||
        !setItemVariables("DST_FOLDER", "DST_NAME", places->target, function))
        return {UnpackFailure::Refused, {}};
    setIdentityVariable("SRC_FOLDER_ID", identityOf(*places->archiveFolder.item));
    Unpacking unpacking{std::nullopt, setUnpackingVariables(places->target.path, archiveSize, staging)};
    const fs::path reserved = reservedPathForMove(places->target.path);
    const fs::path swap = earlierVersionsStagingPath(places->target.path);
    const auto status = runPrivilegedStep(
        kUnpackCommand, function,
        {folder, applications, staging, {},
         withLeftovers(applications, {staging, applications / installerName(kMakingFolderPrefix), reserved, swap})});
    if (status == 0) return unpacking;
    recordUnpackingFailure(status, archive, archiveSize, applications, function);
    unpacking.failure = unpackingFailure(status);
    return unpacking;
}

namespace {
// The open staging folder's proof as it stands, read only where the superuser alone can have
// written it (a regular file of the superuser's, closed to others, never followed): three short
// lines, a token of 32 digits, an identity and a process with its start time. None otherwise.
std::optional<std::string> proofIn(int folder) {
    struct stat proofLook{};
    const auto proof = openSuperusersAt(folder, std::string(kUnpackedProofName).c_str(),
                                        qv_platform::Unfollowed::regularFile, proofLook);
    if (!proof) return std::nullopt;
    constexpr std::size_t kLargestProof = 256;
    return qv_platform::readUpTo(proof.get(), kLargestProof);
}
}  // namespace

bool isTheFolderTheUnpackingMade(int folder, std::string_view token) {
    struct stat st{};
    if (token.empty() || fstat(folder, &st) != 0 || !S_ISDIR(st.st_mode) || !qv_platform::rootsAlone(st)) return false;
    const auto proof = proofIn(folder);
    return proof && proof->starts_with(std::string(token) + "\n" + identityText(identityOf(st)) + "\n");
}

bool proofNamesALiveInstaller(int folder) {
    const auto proof = proofIn(folder);
    if (!proof) return false;
    std::istringstream lines(*proof);
    std::string token, identity;
    long long pid = 0;
    std::uint64_t start = 0;
    if (!std::getline(lines, token) || !std::getline(lines, identity) || !(lines >> pid >> start) || pid <= 0)
        return false;
    return qv_platform::processRunsSince(static_cast<pid_t>(pid), start);
}

bool removeStagingFolderWithPrivileges(const fs::path& stage, std::optional<ItemIdentity> held) {
    if (!existsByStat(stage)) return true;
    constexpr std::string_view function = "removeStagingFolderWithPrivileges(at:)";
    beginPrivilegedStep();
    const auto staging = judgeOrRefuse(stage, function);
    if (!staging || !staging->item) return false;
    const auto folder = setItemVariables("STAGE_FOLDER", "STAGE_NAME", *staging, function);
    if (!folder) return false;
    setIdentityVariable("STAGE_ID", held.value_or(identityOf(*staging->item)));
    runPrivilegedStep(kRemoveStagingCommand, function, {*folder, {}, {}, staging->path, {}});
    return !existsByStat(staging->path);
}

namespace {
// The item is gone from its place and an archive of its name stands beside it: another run (of
// this account's or another's) archived and removed it meanwhile, which is all this step was for.
bool archivedAndRemovedMeanwhile(const fs::path& at, std::string_view function) {
    if (existsByStat(at)) return false;
    const std::string name = at.filename().string();
    for (int k = 1; k <= kArchiveLimit; ++k) {
        const fs::path archive = at.parent_path() / archiveName(name, k);
        if (!existsByStat(archive)) continue;
        CoreLogInfo("%@ was archived and removed meanwhile; its archive is %@", function,
                    {AssertLogSafe(tilde(at)), AssertLogSafe(tilde(archive))});
        return true;
    }
    return false;
}
}  // namespace

bool zipAndTrashItemAtPathWithAuthentication(const fs::path& at) {
    constexpr std::string_view function = "zipAndTrashItemAtPathWithAuthentication(at:)";
    // What cannot be trashed is not archived either: the refusal's record says why.
    if (existsByStat(at) && wayForTrash(at) == StepWay::Refused) return false;
    fs::path archive;
    if (!zipItemAtPathWithAuthentication(at, kArchiveLimit, &archive)) {
        if (archivedAndRemovedMeanwhile(at, function)) return true;
        CoreLogError("Cannot zip %@", function, {AssertLogSafe(tilde(at))});
        return false;
    }
    if (!trashItemAtPathWithAuthentication(at, archive.empty() ? std::nullopt : std::optional(archive))) {
        if (archivedAndRemovedMeanwhile(at, function)) return true;
        CoreLogError("Cannot trash %@", function, {AssertLogSafe(tilde(at))});
        return false;
    }
    return true;
}

}  // namespace qv_installer
