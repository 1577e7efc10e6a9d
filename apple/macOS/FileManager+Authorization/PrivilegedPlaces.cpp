// The judge of places: who may act where, by one walk from / (judgeForPrivilegedStep), and the one
// record of each refusal; all of it before a command is given anything.
#include "PrivilegedPlaces.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>

#include <QuorvelCoreLogging/CoreLogging.hpp>

#include "qv_platform/bounded_read.hpp"
#include "qv_platform/bundle.hpp"
#include "qv_platform/file_manager.hpp"
#include "qv_platform/tree_permissions.hpp"

namespace qv_installer {
using qv_core_logging::AssertLogSafe;
using qv_core_logging::CoreLogError;
using qv_core_logging::tilde;
using qv_platform::FileManager;

namespace detail {

bool existsByStat(const fs::path& path) {
    struct stat st{};
    return lstat(path.c_str(), &st) == 0;
}

std::optional<ItemIdentity> identityAt(const fs::path& path) {
    struct stat st{};
    if (lstat(path.c_str(), &st) != 0) return std::nullopt;
    return identityOf(st);
}

namespace {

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

}  // namespace

qv_platform::FileDescriptor openSuperusersAt(int folder, const char* name, qv_platform::Unfollowed kind,
                                             struct stat& st) {
    qv_platform::FileDescriptor fd = qv_platform::openUnfollowed(folder, name, kind, &st);
    if (fd && !qv_platform::rootsAlone(st)) return {};
    return fd;
}

bool refusesSuperusersOtherItem(const Judged& judged, std::string_view function, bool removing) {
    if (!judged.item || judged.item->st_uid != 0 || getuid() == 0) return false;
    const auto identifier = superusersBundleIdentifier(judged.path, *judged.item);
    if (identifier && std::ranges::find(application().bundleIdentifiers, *identifier) !=
                          application().bundleIdentifiers.end())
        return false;
    // Another run's removal takes the item from its name before anything of it, and only once its
    // archive stands: a bundle that it made unreadable is gone from the name by this look.
    if (removing && archiveOfItemGoneMeanwhile(judged.path)) return true;
    CoreLogError("Refusing a privileged step on %@: it is the superuser's and not a copy of Quorvel", function,
                 {AssertLogSafe(tilde(judged.path))});
    return true;
}

namespace {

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

}  // namespace

std::optional<Judged> judgeOrRefuse(const fs::path& path, std::string_view function, Use use) {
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

StepWay wayFor(const fs::path& item, std::string_view function, bool removing) {
    if (FileManager::defaultManager().isWritableFileAtPath(item.parent_path())) {
        struct stat st{};
        if (lstat(item.c_str(), &st) == 0 &&
            (refusesSuperusersItemInHerFolder(item, st, function) || refusesAnotherAccounts(item, st, function)))
            return StepWay::Refused;
        return StepWay::Plain;
    }
    const auto judged = judgeOrRefuse(item, function);
    if (!judged || refusesSuperusersOtherItem(*judged, function, removing)) return StepWay::Refused;
    return StepWay::Privileged;
}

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

}  // namespace detail

void actForApplication(ApplicationNames names) { detail::application() = std::move(names); }

ItemIdentity identityOf(const struct stat& st) { return {st.st_dev, st.st_ino}; }

}  // namespace qv_installer
