#include "FileManager+Authorization.hpp"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <chrono>
#include <deque>
#include <optional>
#include <random>
#include <set>

#include <QuorvelCoreLogging/CoreLogging.hpp>

#include "Quorvel Installer/QVProductNames.hpp"
#include "ShellCommandWithAuthorization.hpp"
#include "qv_platform/authorization.hpp"
#include "qv_platform/bundle.hpp"
#include "qv_platform/file_manager.hpp"
#include "qv_platform/own_places.hpp"
#include "qv_platform/user_unix_task.hpp"

namespace qv_installer {
namespace fs = std::filesystem;
using qv_core_logging::AssertLogSafe;
using qv_core_logging::CoreLogDebug;
using qv_core_logging::CoreLogError;
using qv_core_logging::CoreLogInfo;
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

std::string tilde(const fs::path& path) { return replaceUserDirectoryWithTilde(path.string()); }

// What the walk of a privileged step saw of a path: its physical path, and the look at the item
// itself and at its folder that judged them (none where nothing stands).
struct Judged {
    fs::path path;
    std::optional<struct stat> item;
    std::optional<struct stat> folder;
};
std::optional<Judged> judgeForPrivilegedStep(const fs::path& path);

// Logs and refuses a privileged step that would move, remove or make names in a folder where
// other accounts may add names: any name of the installer's there may hold another account's
// item, which a shell command cannot tell from what an earlier run left.
bool refusesFolderOthersMayAddTo(const fs::path& folder, const struct stat& st, std::string_view function) {
    if (!qv_platform::othersMayAddNamesIn(st)) return false;
    CoreLogError("Refusing a privileged step in %@: other accounts may add items there", function,
                 {AssertLogSafe(tilde(folder))});
    return true;
}

// Logs and refuses a privileged step on an item or in a folder of another account's: the
// superuser acts only on what is the user's or its own.
bool refusesAnotherAccounts(const fs::path& path, const struct stat& st, std::string_view function) {
    if (st.st_uid == 0 || st.st_uid == getuid()) return false;
    CoreLogError("Refusing a privileged step on %@: it is neither the user's nor the superuser's", function,
                 {AssertLogSafe(tilde(path))});
    return true;
}

// The identity as the commands compare it and write it (stat -c %d:%i).
std::string identityText(const ItemIdentity& identity) {
    return std::to_string(identity.device) + ":" + std::to_string(identity.inode);
}

// The identity as the commands compare it; empty for none.
void setIdentityVariable(const char* name, std::optional<ItemIdentity> identity) {
    qv_platform::setCommandVariable(name, identity ? identityText(*identity) : std::string());
}

// An open file descriptor, closed when it goes.
struct OpenDescriptor {
    int fd;
    explicit OpenDescriptor(int descriptor) : fd(descriptor) {}
    ~OpenDescriptor() {
        if (fd >= 0) close(fd);
    }
    OpenDescriptor(const OpenDescriptor&) = delete;
    OpenDescriptor& operator=(const OpenDescriptor&) = delete;
};

// Only the superuser can have changed what it holds or says: its own, no group or other write.
bool superusersAlone(const struct stat& st) { return st.st_uid == 0 && (st.st_mode & 022) == 0; }

// Opens the name in the open folder without following a link, and looks at what it opened: the
// superuser's alone, a folder or a regular file as asked. -1 for anything else.
int openSuperusersAt(int folder, const char* name, bool asFolder, struct stat& st) {
    const int flags = O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | (asFolder ? O_DIRECTORY : 0);
    const int fd = openat(folder, name, flags);
    if (fd < 0) return -1;
    if (fstat(fd, &st) == 0 && superusersAlone(st) && (asFolder ? S_ISDIR(st.st_mode) : S_ISREG(st.st_mode)))
        return fd;
    close(fd);
    return -1;
}

// Up to `limit` bytes of the open file, from its start.
std::string readUpTo(int fd, std::size_t limit) {
    std::string bytes(limit, '\0');
    std::size_t got = 0;
    while (got < limit) {
        const ssize_t n = read(fd, bytes.data() + got, limit - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    bytes.resize(got);
    return bytes;
}

// The bundle identifier of the folder that was judged at the path, read from that folder itself
// (opened without following a link, and proven the one judged) and only where the superuser alone
// can have written it: the bundle, its Contents and its Info.plist all the superuser's, closed to
// others. None otherwise.
std::optional<std::string> superusersBundleIdentifier(const fs::path& path, const struct stat& judged) {
    struct stat st{};
    const OpenDescriptor bundle(openSuperusersAt(AT_FDCWD, path.c_str(), true, st));
    if (bundle.fd < 0 || identityOf(st) != identityOf(judged)) return std::nullopt;
    const OpenDescriptor contents(openSuperusersAt(bundle.fd, "Contents", true, st));
    const OpenDescriptor info(contents.fd < 0 ? -1 : openSuperusersAt(contents.fd, "Info.plist", false, st));
    if (info.fd < 0) return std::nullopt;
    constexpr std::size_t kLargestInfo = 1 << 20;
    const std::string bytes = readUpTo(info.fd, kLargestInfo + 1);
    if (bytes.size() > kLargestInfo) return std::nullopt;
    const auto strings = qv_platform::Bundle::parseInfoStrings(bytes);
    if (!strings) return std::nullopt;
    const auto identifier = strings->find("CFBundleIdentifier");
    if (identifier == strings->end()) return std::nullopt;
    return identifier->second;
}

// Logs and refuses a privileged step on an item of the superuser's in a run of another account's
// that is not a copy of the application (its bundle identifier, read from the item judged): the
// superuser's other applications, which she may rename to one of the application's names, stay
// where they are.
bool refusesSuperusersOtherItem(const Judged& judged, std::string_view function) {
    if (!judged.item || judged.item->st_uid != 0 || getuid() == 0) return false;
    const auto identifier = superusersBundleIdentifier(judged.path, *judged.item);
    if (identifier && std::ranges::find(kApplicationBundleIdentifiers, *identifier) !=
                          std::end(kApplicationBundleIdentifiers))
        return false;
    CoreLogError("Refusing a privileged step on %@: it is the superuser's and not a copy of Quorvel", function,
                 {AssertLogSafe(tilde(judged.path))});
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

// The item at the path, judged for a privileged step: its physical path and the looks that
// judged it and its folder. Refused with one record when the way passes through a link that the
// user or another account could have made or changed, when its folder is one where other
// accounts may add names, or when it or its folder is another account's. For a folder that the
// step enters (`entered`), those rules hold for the folder itself.
std::optional<Judged> judgeOrRefuse(const fs::path& path, std::string_view function, bool entered = false) {
    auto judged = judgeForPrivilegedStep(path);
    if (!judged) {
        CoreLogError("Refusing a privileged step on a path through a link: %@", function, {AssertLogSafe(tilde(path))});
        return std::nullopt;
    }
    const fs::path folder = entered ? judged->path : judged->path.parent_path();
    const auto& folderLook = entered ? judged->item : judged->folder;
    if (folderLook && (refusesAnotherAccounts(folder, *folderLook, function) ||
                       refusesFolderOthersMayAddTo(folder, *folderLook, function)))
        return std::nullopt;
    if (!entered && judged->item && refusesAnotherAccounts(judged->path, *judged->item, function)) return std::nullopt;
    return judged;
}

std::optional<ItemIdentity> identityOrNone(const std::optional<struct stat>& st) {
    if (!st) return std::nullopt;
    return qv_installer::identityOf(*st);
}

// The item's folder and name with both identities, for a command that enters the folder and acts
// on the item: FOLDER, FOLDER_ID, NAME and ITEM_ID. None when the path names no item in a folder,
// or its folder does not stand.
std::optional<fs::path> setItemVariables(const char* folder, const char* name, const char* item, const Judged& judged) {
    if (!judged.folder) return std::nullopt;
    const auto parent = setFolderAndNameVariables(folder, name, judged.path);
    if (!parent) return std::nullopt;
    setIdentityVariable((std::string(folder) + "_ID").c_str(), identityOf(*judged.folder));
    setIdentityVariable(item, identityOrNone(judged.item));
    return parent;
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
                                       {"ITEM_REPLACED", kItemReplacedStatus},
                                       {"NAME_TAKEN", kNameTakenStatus},
                                       {"TOO_LARGE", kTooLargeStatus},
                                       {"UNREADABLE", kUnreadableStatus},
                                       {"NOT_PUT_IN_PLACE", kNotPutInPlaceStatus},
                                       {"NOT_PUT_BACK", kNotPutBackStatus}})
        qv_platform::setCommandVariable(name, std::to_string(status));
}

// What a step's command works on, for the records of its own refusals: the folders it enters
// (first, then second) and makes (made: the folder made, or the one it makes its held folder in),
// the item it takes, and the names it must use.
struct StepPlaces {
    fs::path first;
    fs::path second;
    fs::path made;
    fs::path item;
    std::vector<fs::path> names;
};

// The items that stand beside their own names in the folders, where a command puts what it could
// not put back at its name.
std::set<fs::path> putBesideTheirNames(const std::vector<fs::path>& folders) {
    const std::string infix = std::string(kPutBackInfix) + std::to_string(getuid()) + "-";
    std::set<fs::path> found;
    for (const auto& folder : folders) {
        std::error_code error;
        for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
            if (it->path().filename().string().find(infix) != std::string::npos) found.insert(it->path());
    }
    return found;
}

// Runs the step's command, which proves every folder and item it acts on before it acts; one
// that is no longer the one that was checked, or a name it must use that is taken, is told with
// one record, and so is each item that it put beside its own name. The command's exit status goes
// to `exitStatus`, when given.
bool runPrivilegedStep(const PrivilegedCommand& command, std::string_view function, const StepPlaces& places,
                       std::optional<int>* exitStatus = nullptr) {
    setAccountAndStatusVariables();
    std::vector<fs::path> folders;
    for (const fs::path* folder : {&places.first, &places.second})
        if (!folder->empty() && std::find(folders.begin(), folders.end(), *folder) == folders.end())
            folders.push_back(*folder);
    const auto besideBefore = putBesideTheirNames(folders);
    const auto status = runShellCommandWithAuthorizationForExitStatus(
        std::string(kAuthorizationPrompt).c_str(), std::string(command.text).c_str(), command.name);
    if (exitStatus) *exitStatus = status;
    for (const auto& beside : putBesideTheirNames(folders)) {
        if (besideBefore.contains(beside)) continue;
        const std::string name = beside.filename().string();
        CoreLogError("Cannot put %@ back at its name; it stands beside it as %@", function,
                     {AssertLogSafe(tilde(beside.parent_path() / name.substr(0, name.rfind(kPutBackInfix)))),
                      AssertLogSafe(tilde(beside))});
    }
    if (status == 0) return true;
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
    if (status == kNameTakenStatus)
        for (const auto& name : places.names)
            if (existsByStat(name))
                CoreLogError("Refusing a privileged step: %@ holds an item that the installer did not make", function,
                             {AssertLogSafe(tilde(name))});
    return false;
}

// Every step starts from no command variables: nothing set for an earlier one reaches it.
void beginPrivilegedStep() { qv_platform::clearCommandVariables(); }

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
std::string holdingFolderPrefix() { return std::string(kHoldingFolderPrefix) + std::to_string(getuid()) + "-"; }

ItemIdentity identityOf(const struct stat& st) { return {st.st_dev, st.st_ino}; }

namespace {

std::optional<Judged> judgeForPrivilegedStep(const fs::path& path) {
    const fs::path normal = path.lexically_normal();
    if (!normal.is_absolute()) return std::nullopt;
    std::deque<fs::path> rest(std::next(normal.begin()), normal.end());
    fs::path done = "/";
    struct stat st{};
    const auto onlyRootMayChange = [](const struct stat& folder) {
        return folder.st_uid == 0 && !qv_platform::othersMayAddNamesIn(folder);
    };
    if (lstat("/", &st) != 0) return std::nullopt;
    // The look at each component of `done`, "/" first.
    std::vector<struct stat> seen{st};
    // Whether only the superuser can have changed any folder walked so far.
    bool onlyRootCouldChange = onlyRootMayChange(st);
    for (int links = 0; !rest.empty();) {
        const fs::path component = rest.front();
        rest.pop_front();
        if (component.empty() || component == ".") continue;
        if (component == "..") {
            done = done.parent_path();
            if (seen.size() > 1) seen.pop_back();
            continue;
        }
        fs::path next = done / component;
        if (lstat(next.c_str(), &st) != 0) {  // nothing further exists to pass through
            const bool last = rest.empty();
            for (const auto& later : rest) next /= later;
            return Judged{next.lexically_normal(), std::nullopt, last ? std::optional(seen.back()) : std::nullopt};
        }
        if (!S_ISLNK(st.st_mode)) {
            onlyRootCouldChange = onlyRootCouldChange && onlyRootMayChange(st);
            done = next;
            seen.push_back(st);
            continue;
        }
        if (!onlyRootCouldChange || st.st_uid != 0 || ++links > 40) return std::nullopt;
        std::error_code error;
        const fs::path target = fs::read_symlink(next, error);
        if (error) return std::nullopt;
        std::vector<fs::path> through(target.begin(), target.end());
        if (target.is_absolute()) {
            done = "/";
            seen.resize(1);
            through.erase(through.begin());
        }
        rest.insert(rest.begin(), through.begin(), through.end());
    }
    return Judged{done, seen.back(), seen.size() > 1 ? std::optional(seen[seen.size() - 2]) : std::nullopt};
}

}  // namespace

std::optional<fs::path> physicalPathForPrivilegedStep(const fs::path& path) {
    if (auto judged = judgeForPrivilegedStep(path)) return judged->path;
    return std::nullopt;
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
    beginPrivilegedStep();
    const auto item = judgeOrRefuse(at, function);
    if (!item || !item->item || refusesSuperusersOtherItem(*item, function)) return false;
    const auto folder = setItemVariables("FILE_FOLDER", "FILE_NAME", "FILE_ID", *item);
    if (!folder) return false;
    qv_platform::setCommandVariable("TMP_NAME", temporary.filename().string());
    const fs::path spelled = FileManager::defaultManager().homeDirectoryForCurrentUser() / ".Trash";
    const auto trash = judgeForPrivilegedStep(spelled);
    const StepPlaces places{*folder, trash ? trash->path : fs::path(), *folder, item->path, {}};
    if (trash && !trash->item) return runPrivilegedStep(kTrashByDeletingCommand, function, places);
    // Only the user's own real folder, in a home where no other account could have put it: the
    // superuser must not move anything where a link or another's folder leads.
    if (!trash || !S_ISDIR(trash->item->st_mode) || trash->item->st_uid != getuid() || !trash->folder ||
        qv_platform::anotherAccountCouldHavePlaced(*trash->folder, *trash->item)) {
        CoreLogError("Refusing a Trash folder that is not the user's own folder: %@", function,
                     {AssertLogSafe(tilde(spelled))});
        return false;
    }
    setPathVariable("TRASH_FOLDER", trash->path);
    setIdentityVariable("TRASH_FOLDER_ID", identityOf(*trash->item));
    std::optional<int> status;
    if (runPrivilegedStep(kTrashIntoTrashCommand, function, places, &status)) return true;
    const std::string shown = tilde(at);
    if (status == kNotPutInPlaceStatus)
        CoreLogError("Cannot move %@ into the Trash; it was put back", function, {AssertLogSafe(shown)});
    if (status == kNotPutBackStatus)
        CoreLogError("Cannot move %@ into the Trash, nor put it back; it stays in a folder of the superuser's beside it",
                     function, {AssertLogSafe(shown)});
    if (status == kUnreadableStatus)
        CoreLogError("Refusing to copy %@ into the Trash on another file system: the user may not read all of it; it "
                     "was put back",
                     function, {AssertLogSafe(shown)});
    return false;
}

bool moveNeedsPrivileges(const fs::path& to) {
    auto& fileManager = FileManager::defaultManager();
    const bool exists = fileManager.fileExistsAtPath(to);
    const bool writable = fileManager.isWritableFileAtPath(to);
    const bool folderWritable = fileManager.isWritableFileAtPath(to.parent_path());
    return !(folderWritable && (!exists || writable));
}

bool moveToPathWithAuthentication(const fs::path& at, const fs::path& to, std::optional<ItemIdentity> heldSourceFolder) {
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
    } else if (!moveItemWithPrivileges(at, to, heldSourceFolder)) {
        return false;
    }
    return registerAppInLaunchServices(to);
}

bool moveItemWithPrivileges(const fs::path& at, const fs::path& to, std::optional<ItemIdentity> heldSourceFolder) {
    if (!existsByStat(at)) return false;
    constexpr std::string_view function = "moveItemWithPrivileges(at:to:)";
    beginPrivilegedStep();
    const auto item = judgeOrRefuse(at, function);
    const auto target = item ? judgeOrRefuse(to, function) : std::nullopt;
    if (!target || refusesSuperusersOtherItem(*target, function)) return false;
    const fs::path reserved = reservedPathForMove(target->path);
    const auto source = setItemVariables("SRC_FOLDER", "SRC_NAME", "SRC_ID", *item);
    const auto destination = source ? setItemVariables("DST_FOLDER", "DST_NAME", "DST_ID", *target) : std::nullopt;
    if (!destination) return false;
    if (heldSourceFolder) setIdentityVariable("SRC_FOLDER_ID", heldSourceFolder);
    qv_platform::setCommandVariable("TMP_NAME", reserved.filename().string());
    qv_platform::setCommandVariable("NEW_NAME", stagingPathForMove(target->path).filename().string());
    // A reserved copy left by an interrupted run is cleared by the command that handles an
    // existing destination.
    const bool existing = target->item || existsByStat(reserved);
    return runPrivilegedStep(existing ? kMoveOverExistingCommand : kMoveCommand, function,
                             {*source, *destination, *destination, target->path, {}});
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
    beginPrivilegedStep();
    const auto item = judgeOrRefuse(at, function);
    if (!item || !item->item || refusesSuperusersOtherItem(*item, function)) return false;
    const auto folder = setItemVariables("FILE_FOLDER", "FILE_NAME", "FILE_ID", *item);
    if (!folder) return false;
    qv_platform::setCommandVariable("DST_FILENAME", archiveName);
    std::optional<int> status;
    if (runPrivilegedStep(kArchiveCommand, function, {*folder, {}, *folder, item->path, {}}, &status)) return true;
    if (status == kNotPutInPlaceStatus)
        CoreLogError("Cannot put the archive %@ in its place", function, {AssertLogSafe(tilde(archive))});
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

// This process and the time it started (in clock ticks after boot, as /proc tells it), which
// together name it even once its number is reused.
std::pair<std::string, std::string> processAndStartTime() {
    std::string stat;
    if (FILE* file = std::fopen("/proc/self/stat", "r")) {
        char buffer[1024];
        const std::size_t n = std::fread(buffer, 1, sizeof buffer, file);
        std::fclose(file);
        stat.assign(buffer, n);
    }
    std::string start;
    // The fields after the command's name, which ends at the last ')': the start time is the 20th.
    if (const auto close = stat.rfind(") "); close != std::string::npos) {
        std::size_t at = close + 2;
        for (int field = 1; field < 20 && at != std::string::npos; ++field) {
            at = stat.find(' ', at);
            if (at != std::string::npos) ++at;
        }
        if (at != std::string::npos) start = stat.substr(at, stat.find(' ', at) - at);
    }
    return {std::to_string(getpid()), start};
}
}  // namespace

bool unzipItemWithPrivileges(const fs::path& archive, std::uintmax_t archiveSize, const fs::path& stage,
                             const fs::path& destination, UnpackFailure* failure, std::string* proof) {
    constexpr std::string_view function = "unzipItemWithPrivileges(at:into:)";
    if (failure) *failure = UnpackFailure::Refused;
    beginPrivilegedStep();
    // The archive's folder is judged as every other privileged step judges its folders: through
    // her link it would be wherever she points, and the command proves only that it reached it.
    const auto archiveFolder = judgeOrRefuse(archive.parent_path(), function, true);
    // Whatever stands at the staging folder's own name is cleared by the command; only the way to
    // it must not pass through a link. It is made in the folder the command stands in, the
    // destination's.
    const auto stageFolder = archiveFolder ? judgeOrRefuse(stage.parent_path(), function, true) : std::nullopt;
    const auto target = stageFolder ? judgeOrRefuse(destination, function) : std::nullopt;
    if (!target || !archiveFolder->item || !target->folder) return false;
    const fs::path& folder = archiveFolder->path;
    const fs::path applications = target->path.parent_path();
    const fs::path staging = stageFolder->path / stage.lexically_normal().filename();
    if (stageFolder->path != applications) {
        CoreLogError("Refusing to unpack into %@, which is not beside %@", function,
                     {AssertLogSafe(tilde(stage)), AssertLogSafe(tilde(destination))});
        return false;
    }
    if (!setFolderAndNameVariables("SRC_FOLDER", "FILE_NAME", folder / archive.filename()) ||
        !setItemVariables("DST_FOLDER", "DST_NAME", "DST_ID", *target) ||
        !setFolderAndNameVariables("STAGE_FOLDER", "STAGE_NAME", staging))
        return false;
    setIdentityVariable("SRC_FOLDER_ID", identityOf(*archiveFolder->item));
    setPathVariable("STAGE_PATH", staging);
    qv_platform::setCommandVariable("ARCHIVE_SIZE", std::to_string(archiveSize));
    const auto [pid, start] = processAndStartTime();
    qv_platform::setCommandVariable("INSTALLER_PID", pid);
    qv_platform::setCommandVariable("INSTALLER_START", start);
    const fs::path reserved = reservedPathForMove(target->path);
    const fs::path swap = stagingPathForMove(target->path);
    qv_platform::setCommandVariable("TMP_NAME", reserved.filename().string());
    qv_platform::setCommandVariable("NEW_NAME", swap.filename().string());
    qv_platform::setCommandVariable("PROOF_NAME", std::string(kUnpackedProofName));
    const std::string token = freshToken();
    qv_platform::setCommandVariable("UNPACK_TOKEN", token);
    if (proof) *proof = token;
    std::optional<int> status;
    const bool unpacked =
        runPrivilegedStep(kUnpackCommand, function, {folder, applications, staging, {}, {staging}}, &status);
    if (status == kTooLargeStatus)
        CoreLogError("Refusing to unpack %@: it would leave too little room for other accounts in %@", function,
                     {AssertLogSafe(tilde(archive)), AssertLogSafe(tilde(applications))});
    // There the commands could set no mark on the folders they make: what stands at the
    // installer's names is never taken for its own. The probe asks the security namespace, which
    // the file system itself answers: the trusted one, the mark's own, hides every answer from an
    // account other than the superuser's.
    char probe;
    if (unpacked && lgetxattr(applications.c_str(), "security.quorvel-installer", &probe, 1) < 0 && errno == ENOTSUP)
        CoreLogInfo("The file system of %@ keeps no extended attributes: the installer's folders there carry no mark",
                    function, {AssertLogSafe(tilde(applications))});
    const bool refused = status == kFirstFolderReplacedStatus || status == kSecondFolderReplacedStatus ||
                         status == kMadeFolderReplacedStatus || status == kNameTakenStatus || status == kTooLargeStatus ||
                         status == kItemReplacedStatus || status == kNotPutBackStatus;
    if (failure)
        *failure = refused ? UnpackFailure::Refused : status ? UnpackFailure::Failed : UnpackFailure::NotAuthorized;
    return unpacked;
}

bool isTheFolderTheUnpackingMade(int folder, std::string_view token) {
    struct stat st{};
    if (token.empty() || fstat(folder, &st) != 0 || !S_ISDIR(st.st_mode) || !superusersAlone(st)) return false;
    struct stat proofLook{};
    const OpenDescriptor proof(openSuperusersAt(folder, std::string(kUnpackedProofName).c_str(), false, proofLook));
    if (proof.fd < 0) return false;
    const std::string expected = std::string(token) + "\n" + identityText(identityOf(st)) + "\n";
    return readUpTo(proof.fd, expected.size()) == expected;
}

bool removeStagingFolderWithPrivileges(const fs::path& stage, std::optional<ItemIdentity> held) {
    if (!existsByStat(stage)) return true;
    constexpr std::string_view function = "removeStagingFolderWithPrivileges(at:)";
    beginPrivilegedStep();
    const auto staging = judgeOrRefuse(stage, function);
    if (!staging || !staging->item) return false;
    const auto folder = setItemVariables("STAGE_FOLDER", "STAGE_NAME", "STAGE_ID", *staging);
    if (!folder) return false;
    if (held) setIdentityVariable("STAGE_ID", held);
    qv_platform::setCommandVariable("PROOF_NAME", std::string(kUnpackedProofName));
    return runPrivilegedStep(kRemoveStagingCommand, function, {*folder, {}, *folder, staging->path, {}});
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
