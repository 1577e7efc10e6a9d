#include "QVInstallationLock.hpp"

#include "FileManager+Authorization/FileManager+Authorization.hpp"
#include "QVProductNames.hpp"

#include <QuorvelCoreLogging/CoreLogging.hpp>
#include <qv_platform/file_manager.hpp>
#include <qv_platform/own_places.hpp>
#include <qv_platform/unfollowed_open.hpp>
#include <qv_platform/url_session.hpp>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <optional>
#include <set>
#include <thread>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qv_installer {
namespace fs = std::filesystem;

namespace {

constexpr const char* kFunction = "removeLeftoversOfEarlierRuns(in:)";
constexpr const char* kLockFunction = "acquireInstallationLock(at:limit:)";

using qv_core_logging::tilde;
using qv_platform::FileDescriptor;

// The names this installer and its file manager give their temporary items.
bool isTemporaryName(std::string_view name) {
    return name.starts_with(qv_platform::kItemReplacementPrefix) || name.starts_with(qv_platform::kDownloadFilePrefix);
}

// What of an item could not be removed: the first entry that stands (its path below the item,
// empty for the item itself) and why, and whether any part of it went.
struct Removal {
    std::optional<fs::path> standing;
    int error = 0;
    bool removedAny = false;
};

// Removes what the open folder holds, as far as this account may; the rest stays.
void removeContents(int folder, Removal& removal) {
    const auto stands = [&](const fs::path& entry, int error) {
        if (!removal.standing) removal = {entry, error, removal.removedAny};
    };
    for (const auto& name : qv_platform::namesIn(folder).value_or(std::vector<std::string>{})) {
        if (unlinkat(folder, name.c_str(), 0) == 0 || errno == ENOENT) {
            removal.removedAny = true;
            continue;
        }
        if (errno != EISDIR) {
            stands(name, errno);
            continue;
        }
        const FileDescriptor sub = qv_platform::openUnfollowed(folder, name.c_str(), qv_platform::Unfollowed::folder);
        if (!sub) {
            stands(name, errno);
            continue;
        }
        Removal inner;
        removeContents(sub.get(), inner);
        removal.removedAny |= inner.removedAny;
        if (unlinkat(folder, name.c_str(), AT_REMOVEDIR) == 0 || errno == ENOENT) {
            removal.removedAny = true;
        } else if (inner.standing) {
            stands(fs::path(name) / *inner.standing, inner.error);
        } else {
            stands(name, errno);
        }
    }
}

// Removes the opened item from the folder: a folder's contents through the open folder, so that
// nothing is taken from an item that another run made at the same name meanwhile; then the name,
// while it still leads to the item. What could not be removed stays, and is told.
Removal removeOpened(int fd, int folder, const char* name) {
    Removal removal;
    struct stat held{};
    if (fstat(fd, &held) != 0) return {fs::path(), errno, false};
    if (S_ISDIR(held.st_mode)) removeContents(fd, removal);
    if (!qv_platform::nameLeadsTo(folder, name, fd) || unlinkat(folder, name, S_ISDIR(held.st_mode) ? AT_REMOVEDIR : 0) == 0)
        return {std::nullopt, 0, true};
    if (!removal.standing) removal = {fs::path(), errno, removal.removedAny};
    return removal;
}

// A folder whose leftovers are looked at: opened once, without others' links, and used only
// through that descriptor.
struct OpenFolder {
    FileDescriptor fd;
    struct stat status{};
    static std::optional<OpenFolder> at(const fs::path& path) {
        std::error_code error;
        OpenFolder folder;
        const FileDescriptor reached = qv_platform::openFolderOnTrustedWay(path, false, error);
        if (!reached) return std::nullopt;
        folder.fd = qv_platform::openUnfollowed(reached.get(), ".", qv_platform::Unfollowed::folder);
        if (!folder.fd || fstat(folder.fd.get(), &folder.status) != 0) return std::nullopt;
        return folder;
    }
};

// What became of a leftover that was looked at.
enum class Leftover { notOurs, removed, held, leftWhereOthersMayPlaceItems };

// Takes the exclusive lock on the open item without waiting, trying again when a signal interrupts
// the call: 0 once it is held, else why not (EWOULDBLOCK while someone else holds it).
int tryToLock(int item) {
    while (flock(item, LOCK_EX | LOCK_NB) != 0)
        if (errno != EINTR) return errno;
    return 0;
}

// Whether someone holds a lock on the open item.
bool lockedByAnother(int item) { return tryToLock(item) != 0; }

// Whether a run still uses the item: a running installer holds its temporary items locked. A
// privileged unpacking's staging folder is told by what only the superuser can have made: its
// proof names a live installer, or it is still closed to all others and locked, as the unpacking
// command holds it while it fills it. A lock that another account takes on the open folder counts
// for nothing.
bool inUse(int item, const struct stat& st, bool unpackingFolder) {
    if (!unpackingFolder) return lockedByAnother(item);
    if (proofNamesALiveInstaller(item)) return true;
    return (st.st_mode & (S_IRWXG | S_IRWXO)) == 0 && lockedByAnother(item);
}

// What stands at the name in the folder, opened without following a link and without waiting
// on a FIFO or device, whatever kind of item it is (openUnfollowed takes only folders and
// regular files).
FileDescriptor openAnyUnfollowed(const OpenFolder& folder, const char* name) {
    return FileDescriptor(openat(folder.fd.get(), name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
}

// What became of a leftover, and what of it stands when it was removed.
struct LeftoverOutcome {
    Leftover what;
    Removal removal;
};

// Removes the item at the name when it is this account's, no other account could have put it
// there, and no running installer uses it.
LeftoverOutcome removeIfUnused(const OpenFolder& folder, const char* name, bool unpackingFolder) {
    const FileDescriptor item = openAnyUnfollowed(folder, name);
    struct stat st{};
    if (!item || fstat(item.get(), &st) != 0 || st.st_uid != geteuid()) return {Leftover::notOurs, {}};
    if (qv_platform::anotherAccountCouldHavePlaced(folder.status, st))
        return {Leftover::leftWhereOthersMayPlaceItems, {}};
    if (inUse(item.get(), st, unpackingFolder)) return {Leftover::held, {}};
    return {Leftover::removed, removeOpened(item.get(), folder.fd.get(), name)};
}

// The reserved old copy that an older installer's privileged swap left: put back at the
// installed name when it is the only copy, else removed. The privileged commands do the same
// in the superuser's own places (clear_earlier_names_or_end in functions.sh), before they act there: one
// that only the superuser may change is left to them. True when it was left because another
// account could have put it there.
bool putBackOrRemoveReservedCopy(const OpenFolder& folder, const std::string& reserved, const std::string& installed,
                                 const fs::path& applications) {
    const FileDescriptor item = openAnyUnfollowed(folder, reserved.c_str());
    struct stat st{};
    if (!item || fstat(item.get(), &st) != 0 || st.st_uid != geteuid()) return false;
    if (qv_platform::anotherAccountCouldHavePlaced(folder.status, st)) return true;
    struct stat there{};
    if (fstatat(folder.fd.get(), installed.c_str(), &there, AT_SYMLINK_NOFOLLOW) != 0) {
        if (qv_platform::nameLeadsTo(folder.fd.get(), reserved.c_str(), item.get()))
            renameat2(folder.fd.get(), reserved.c_str(), folder.fd.get(), installed.c_str(), RENAME_NOREPLACE);
    } else if (qv_platform::FileManager::defaultManager().isWritableFileAtPath(applications)) {
        removeOpened(item.get(), folder.fd.get(), reserved.c_str());
    }
    return false;
}

// What a lock must be: a regular file of the account it belongs to, with one name, that no one
// else may open.
bool isUsableLock(int fd, uid_t owner) { return qv_platform::fileUseProblem(fd, {owner}, true).empty(); }

// The lock file at the name in the open folder: the regular file that stands there (a live run
// may hold it, whatever it is), else one made afresh once whatever else stands there (a link, a
// FIFO, an empty folder) is removed without being followed; -1 when that fails too. One that
// cannot be opened is taken for what it is not: a lock of this account's it could open. What
// another account could have put at the name (in a folder where others may add names) is not
// this run's to remove: none then, with `placedByAnother` set.
FileDescriptor openInstallationLockFile(int folder, const char* name, bool& placedByAnother) {
    constexpr int kFlags = O_RDONLY | O_NONBLOCK | O_NOCTTY;
    placedByAnother = false;
    struct stat holder{};
    if (fstat(folder, &holder) != 0) return {};
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (FileDescriptor made = qv_platform::makeFileAt(folder, name, kFlags, 0600); made || errno != EEXIST)
            return made;
        FileDescriptor fd(openat(folder, name, kFlags | O_NOFOLLOW | O_CLOEXEC));
        struct stat st{};
        if (fd && fstat(fd.get(), &st) == 0 && S_ISREG(st.st_mode)) return fd;
        // Removed only while it is still what could not be used: a lock that another run has
        // just made in its place stays, and is looked at again.
        struct stat there{};
        if (fstatat(folder, name, &there, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (fd ? !qv_platform::nameLeadsTo(folder, name, fd.get()) : S_ISREG(there.st_mode) && there.st_uid == geteuid()) continue;
        if (qv_platform::anotherAccountCouldHavePlaced(holder, there)) {
            placedByAnother = true;
            return {};
        }
        if (unlinkat(folder, name, S_ISDIR(there.st_mode) ? AT_REMOVEDIR : 0) != 0 && errno != ENOENT) return {};
    }
    return {};
}

// How the taking of the installation lock ended.
enum class LockTaking { held, timedOut, notTaken, unusable, placedByAnother };

// Takes the lock on the file, waiting until the deadline: timedOut when another run held it all
// that time, notTaken when it cannot be taken at all. `waiting` says whether the wait was told.
LockTaking takeLock(int fd, std::chrono::steady_clock::time_point deadline, bool& waiting) {
    for (int error; (error = tryToLock(fd)) != 0;) {
        const auto now = std::chrono::steady_clock::now();
        if (error != EWOULDBLOCK || now >= deadline)
            return error == EWOULDBLOCK ? LockTaking::timedOut : LockTaking::notTaken;
        if (!waiting) {
            qv_core_logging::CoreLogInfo("Waiting for another installation to finish", kLockFunction);
            waiting = true;
        }
        std::this_thread::sleep_for(
            std::min<std::chrono::steady_clock::duration>(deadline - now, std::chrono::milliseconds(100)));
    }
    return LockTaking::held;
}

// The taking of the installation lock: how it ended, the lock once held, and whether an unusable
// lock was replaced on the way.
struct LockTaken {
    LockTaking how;
    FileDescriptor lock;
    bool replaced = false;
};

// Takes the lock file at the name in the open folder, waiting until the deadline: once held, the
// lock is what the name leads to (the run that held it may have replaced it meanwhile), and one
// that is not a usable lock of this account's is replaced. It is replaced only while this run
// holds it, so that a live run that holds a lock is never displaced; the new one is made while
// the old one is still held, and taken like any. One that another account could have put there
// stays.
LockTaken takeInstallationLock(int folder, const char* name, std::chrono::steady_clock::time_point deadline) {
    const uid_t owner = geteuid();
    bool waiting = false;
    bool replaced = false;
    for (int attempt = 0; attempt < 5; ++attempt) {
        bool placedByAnother = false;
        FileDescriptor fd = openInstallationLockFile(folder, name, placedByAnother);
        if (!fd) return {placedByAnother ? LockTaking::placedByAnother : LockTaking::unusable, {}, replaced};
        if (const auto taken = takeLock(fd.get(), deadline, waiting); taken != LockTaking::held)
            return {taken, {}, replaced};
        if (!qv_platform::nameLeadsTo(folder, name, fd.get())) continue;
        if (isUsableLock(fd.get(), owner)) return {LockTaking::held, std::move(fd), replaced};
        struct stat held{}, holder{};
        if (fstat(fd.get(), &held) != 0 || fstat(folder, &holder) != 0) return {LockTaking::unusable, {}, replaced};
        if (qv_platform::anotherAccountCouldHavePlaced(holder, held)) return {LockTaking::placedByAnother, {}, replaced};
        if (unlinkat(folder, name, 0) != 0) return {LockTaking::unusable, {}, replaced};
        const FileDescriptor fresh = qv_platform::makeFileAt(folder, name, O_RDONLY | O_NONBLOCK | O_NOCTTY, 0600);
        if (!fresh && errno != EEXIST) return {LockTaking::unusable, {}, replaced};
        replaced = true;
    }
    return {LockTaking::unusable, {}, replaced};
}

// One record of what became of a leftover that this run removed as far as it may: the record
// that says it was removed only when it is gone.
void logRemoval(const fs::path& leftover, const Removal& removal) {
    using qv_core_logging::AssertLogSafe;
    const std::string shown = tilde(leftover);
    if (!removal.standing) {
        qv_core_logging::CoreLogInfo("Removed a leftover of an earlier run: %@", kFunction, {AssertLogSafe(shown)});
        return;
    }
    const std::string cause = std::generic_category().message(removal.error);
    if (removal.removedAny) {
        const fs::path left = removal.standing->empty() ? leftover : leftover / *removal.standing;
        qv_core_logging::CoreLogInfo("Removed part of a leftover of an earlier run: %@; left %@ (%@)", kFunction,
                                     {AssertLogSafe(shown), AssertLogSafe(tilde(left)), AssertLogSafe(cause)});
    } else {
        qv_core_logging::CoreLogInfo("Could not remove a leftover of an earlier run: %@ (%@)", kFunction,
                                     {AssertLogSafe(shown), AssertLogSafe(cause)});
    }
}

}  // namespace

std::unique_ptr<FileHold> FileHold::openUnlocked(const fs::path& item) {
    FileDescriptor fd = qv_platform::openUnfollowed(AT_FDCWD, item.c_str(), qv_platform::Unfollowed::folder);
    if (!fd) return nullptr;
    return std::unique_ptr<FileHold>(new FileHold(std::move(fd)));
}

std::unique_ptr<FileHold> FileHold::acquire(const fs::path& item) {
    FileDescriptor fd(open(item.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
    if (!fd || tryToLock(fd.get()) != 0) return nullptr;
    return std::unique_ptr<FileHold>(new FileHold(std::move(fd)));
}

InstallationLock FileHold::acquireInstallationLock(const fs::path& file, std::chrono::milliseconds limit) {
    const std::string shown = tilde(file);
    const auto goOnWithout = [&](const std::string& cause) {
        qv_core_logging::CoreLogError("Cannot use the installation lock %@ (%@); going on without it", kLockFunction,
                                      {qv_core_logging::AssertLogSafe(shown), qv_core_logging::AssertLogSafe(cause)});
        return InstallationLock{};
    };
    // Only in a folder where no other account may rename or remove the lock: one that could
    // would let a second run of this user's in beside the first.
    std::error_code error;
    fs::path refusedAt;
    const auto folder = qv_platform::openPlaceOfThisRun(file.parent_path(), error, &refusedAt);
    if (!folder) return goOnWithout(qv_platform::refusalCause(error, refusedAt));
    auto taken = takeInstallationLock(folder.get(), file.filename().c_str(), std::chrono::steady_clock::now() + limit);
    switch (taken.how) {
        case LockTaking::held:
            if (taken.replaced)
                qv_core_logging::CoreLogInfo("Replaced the unusable installation lock %@", kLockFunction,
                                             {qv_core_logging::AssertLogSafe(shown)});
            return {std::unique_ptr<FileHold>(new FileHold(std::move(taken.lock))), false};
        case LockTaking::timedOut:
            return {nullptr, true};
        case LockTaking::notTaken:
            qv_core_logging::CoreLogError("Cannot take the installation lock %@; going on without it", kLockFunction,
                                          {qv_core_logging::AssertLogSafe(shown)});
            return {};
        case LockTaking::placedByAnother:
            return goOnWithout(
                qv_platform::refusalCause(std::make_error_code(std::errc::operation_not_permitted), file));
        case LockTaking::unusable:
            break;
    }
    qv_core_logging::CoreLogError("Cannot use the installation lock %@; going on without it", kLockFunction,
                                  {qv_core_logging::AssertLogSafe(shown)});
    return {};
}

fs::path installationLockPath() {
    return qv_platform::FileManager::defaultManager().homeDirectoryForCurrentUser() / ".qv-installation.lock";
}

std::optional<ItemIdentity> FileHold::identity() const {
    struct stat st{};
    if (fstat(fd_.get(), &st) != 0) return std::nullopt;
    return identityOf(st);
}

namespace {

// The folders where earlier runs leave items: the temporary folder (the real /tmp when TMPDIR is
// unset or the loader dropped it), the system's own, where a run unpacks when the user's cannot
// serve, the home folder and the Applications folder.
std::set<fs::path> foldersWithLeftovers(const fs::path& applications) {
    std::error_code error;
    return {fs::temp_directory_path(error), qv_platform::kSystemTemporaryFolder,
            qv_platform::FileManager::defaultManager().homeDirectoryForCurrentUser(), applications};
}

// The names in the Applications folder that the leftovers of this account's runs have there.
struct NamesInApplications {
    std::string installed;
    std::string reserved;
    std::string archivePart;
    std::string removedItem;
};
NamesInApplications namesInApplications(const fs::path& applications) {
    const std::string installed = kAppName;
    auto leftovers = leftoverNames();
    return {installed, reservedPathForMove(applications / installed).filename().string(),
            std::move(leftovers.archivePart), std::move(leftovers.removedItem)};
}

// Whether the name is one of a leftover: a temporary item's anywhere, and in the Applications
// folder the old copy that a swap beside the installed application was removing, and what killed
// privileged commands left in the superuser's own place (only a run as the superuser owns it; a
// user's run leaves it to her next privileged step there): the unpacking folders of any account,
// unless a live run uses one, and this account's archive being written and previous version
// being removed, which no other account's command uses.
bool isLeftoverName(const std::string& name, bool inApplications, const NamesInApplications& names) {
    if (isTemporaryName(name)) return true;
    return inApplications &&
           (name.starts_with(names.installed + "." + std::string(qv_platform::kReplacementCopyTag) + "-") ||
            name.starts_with(kUnpackingFolderPrefix) || name == names.archivePart || name == names.removedItem ||
            name == names.reserved);
}

// Removes the leftover at the name, with the record of what became of it. True when it was left
// because another account could have put it there.
bool removeLeftover(const OpenFolder& folder, const fs::path& path, const std::string& name, bool inApplications,
                    const fs::path& applications, const NamesInApplications& names) {
    if (inApplications && name == names.reserved)
        return putBackOrRemoveReservedCopy(folder, names.reserved, names.installed, applications);
    const bool unpackingFolder = inApplications && name.starts_with(kUnpackingFolderPrefix);
    const auto outcome = removeIfUnused(folder, name.c_str(), unpackingFolder);
    if (outcome.what == Leftover::removed) logRemoval(path / name, outcome.removal);
    return outcome.what == Leftover::leftWhereOthersMayPlaceItems;
}

// Removes the leftovers in the folder at the path, with one record for the folder when some were
// left because other accounts may put items there: owner and name prove nothing where another
// account may rename entries, and what stands there may be anything of the superuser's given
// one of these names.
void removeLeftoversIn(const fs::path& path, const fs::path& applications, const NamesInApplications& names) {
    const auto folder = path.empty() ? std::nullopt : OpenFolder::at(path);
    if (!folder) return;
    const bool inApplications = path == applications;
    bool leftAlone = false;
    for (const auto& name : qv_platform::namesIn(folder->fd.get()).value_or(std::vector<std::string>{}))
        if (isLeftoverName(name, inApplications, names))
            leftAlone |= removeLeftover(*folder, path, name, inApplications, applications, names);
    if (leftAlone)
        qv_core_logging::CoreLogInfo("Leaving what earlier runs may have left in %@: other accounts may put items there",
                                     kFunction, {qv_core_logging::AssertLogSafe(tilde(path))});
}

}  // namespace

void removeLeftoversOfEarlierRuns(const fs::path& applications) {
    const auto names = namesInApplications(applications);
    for (const auto& path : foldersWithLeftovers(applications)) removeLeftoversIn(path, applications, names);
}

}  // namespace qv_installer
