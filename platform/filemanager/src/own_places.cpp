#include "qv_platform/own_places.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <limits.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cerrno>
#include <deque>
#include <string_view>
#include <vector>

namespace qv_platform {
namespace fs = std::filesystem;
namespace {

// As many links as the kernel follows in one path.
constexpr int kMaxLinks = 40;

std::error_code lastError() { return {errno, std::generic_category()}; }

// Calls `take` with each entry of the file as `read` (fgetpwent_r, fgetgrent_r) parses it; false
// when the file cannot be read to its end.
template <typename Entry, typename Take>
bool forEachEntryOf(const char* file, int (*read)(FILE*, Entry*, char*, std::size_t, Entry**), Take take) {
    FILE* stream = std::fopen(file, "re");
    if (!stream) return false;
    std::vector<char> buffer(16384);
    Entry entry{};
    Entry* found = nullptr;
    int rc;
    // A line longer than the buffer is read again into a larger one.
    while ((rc = read(stream, &entry, buffer.data(), buffer.size(), &found)) == 0 || rc == ERANGE) {
        if (rc == ERANGE)
            buffer.resize(buffer.size() * 2);
        else
            take(*found);
    }
    std::fclose(stream);
    return rc == ENOENT;
}

// She is in the group and no other account but the superuser is: its members in /etc/group, and
// the accounts in /etc/passwd whose primary group it is. A group that /etc/group does not hold, a
// member that /etc/passwd does not, or a file that cannot be read leaves it open to another.
bool isGroupHersAlone(gid_t group, uid_t her) {
    if (her == 0) return false;
    bool held = false;
    std::vector<std::string> members;
    if (!forEachEntryOf<struct group>("/etc/group", ::fgetgrent_r, [&](const struct group& entry) {
            if (entry.gr_gid != group) return;
            held = true;
            for (char** member = entry.gr_mem; *member; ++member) members.emplace_back(*member);
        }) ||
        !held)
        return false;
    bool hers = false, others = false;
    if (!forEachEntryOf<struct passwd>("/etc/passwd", ::fgetpwent_r, [&](const struct passwd& entry) {
            if (entry.pw_gid != group && std::ranges::find(members, entry.pw_name) == members.end()) return;
            std::erase(members, entry.pw_name);
            if (entry.pw_uid == her)
                hers = true;
            else if (entry.pw_uid != 0)
                others = true;
        }))
        return false;
    return hers && !others && members.empty();
}

// Who besides the superuser owns it, for her.
Changers asOwner(uid_t owner, uid_t her) {
    if (owner == 0) return Changers::none;
    return owner == her ? Changers::onlyHer : Changers::anotherAccount;
}

}  // namespace

Changers whoCouldChange(const struct stat& folder, const struct stat* entry, uid_t her) {
    const Changers owner = asOwner(folder.st_uid, her);
    Changers writers = owner;
    if (folder.st_mode & S_IWOTH)
        writers = Changers::anotherAccount;
    else if (folder.st_mode & S_IWGRP)
        writers = std::max(owner, isGroupHersAlone(folder.st_gid, her) ? Changers::onlyHer : Changers::anotherAccount);
    // A sticky folder keeps everyone but the two owners from renaming or removing the entry.
    if (!entry || !(folder.st_mode & S_ISVTX)) return writers;
    return std::min(writers, std::max(owner, asOwner(entry->st_uid, her)));
}

bool anotherAccountCouldHavePlaced(const struct stat& folder, const struct stat& entry) {
    return whoCouldChange(folder, &entry, ::geteuid()) == Changers::anotherAccount;
}

bool othersMayAddNamesIn(const struct stat& folder) { return (folder.st_mode & (S_IWGRP | S_IWOTH)) != 0; }

bool rootsAlone(const struct stat& item) {
    return item.st_uid == 0 && (S_ISLNK(item.st_mode) || (item.st_mode & (S_IWGRP | S_IWOTH)) == 0);
}

bool makeFolderAt(int folder, const char* name) { return ::mkdirat(folder, name, 0700) == 0; }

FileDescriptor makeFileAt(int folder, const char* name, int flags, mode_t mode) {
    return FileDescriptor(::openat(folder, name, flags | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
}

namespace {

// May the walk go from the folder to the entry (a folder or a link) in it? A link is judged like
// a folder: one that another account could have put there would lead the run anywhere.
bool isTrustedStep(const struct stat& folder, const struct stat& entry) {
    return !anotherAccountCouldHavePlaced(folder, entry);
}

// Would a folder that this run makes in the folder stay this run's? Asked before it is made, so
// that nothing is left where another account could rename it away.
bool madeHereStaysOurs(const struct stat& folder) {
    struct stat ours{};
    ours.st_uid = ::geteuid();
    return isTrustedStep(folder, ours);
}

// The open folder's sub-folder, made (makeFolderAt) when missing with `create`, when the step to
// it is one the walk would take; an empty descriptor with errno set otherwise (EPERM when the
// walk would not take it). With `create`, nothing is made where what is made would not stay this
// run's, and `holderRefused` tells that it is the open folder that another account could change.
FileDescriptor stepIntoSubfolder(int folder, const char* name, bool create, bool& holderRefused) {
    struct stat holder{}, st{};
    holderRefused = false;
    if (::fstat(folder, &holder) != 0) return {};
    // Where a folder made now would not stay this run's, no step in it would be taken either.
    if (create && !madeHereStaysOurs(holder)) {
        holderRefused = true;
        errno = EPERM;
        return {};
    }
    if (create && !makeFolderAt(folder, name) && errno != EEXIST) return {};
    FileDescriptor sub(::openat(folder, name, O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!sub || ::fstat(sub.get(), &st) != 0) return {};
    if (!isTrustedStep(holder, st)) {
        errno = EPERM;
        return {};
    }
    return sub;
}

}  // namespace

WayFromRoot::WayFromRoot(const fs::path& path, uid_t her) : her_(her) {
    if (path.has_root_directory()) rest_.assign(std::next(path.begin()), path.end());
    struct stat root{};
    FileDescriptor fd(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!fd || ::fstat(fd.get(), &root) != 0) startError_ = lastError();
    walked_.push_back({std::move(fd), root, "/", Changers::none});
}

std::optional<std::string> WayFromRoot::nextName() {
    while (!rest_.empty()) {
        std::string name = rest_.front().native();
        rest_.pop_front();
        if (name == "..") {
            if (walked_.size() > 1) walked_.pop_back();
        } else if (!name.empty() && name != ".") {
            return name;
        }
    }
    return std::nullopt;
}

WayStep WayFromRoot::lookAt(const std::string& name) const {
    const WalkedItem& holder = walked_.back();
    WayStep step;
    step.shown = holder.shown / name;
    step.fd = FileDescriptor(::openat(holder.fd.get(), name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    if (!step.fd || ::fstat(step.fd.get(), &step.look) != 0) {
        step.error = lastError();
        return step;
    }
    step.link = S_ISLNK(step.look.st_mode);
    step.changers = whoCouldChange(holder.look, &step.look, her_);
    step.way = std::max(holder.way, step.changers);
    return step;
}

void WayFromRoot::enter(WayStep step) {
    walked_.push_back({std::move(step.fd), step.look, std::move(step.shown), step.way});
}

bool WayFromRoot::follow(const WayStep& link) {
    char target[PATH_MAX];
    const ssize_t length = ::readlinkat(link.fd.get(), "", target, sizeof target);
    if (++links_ > kMaxLinks || length <= 0 || static_cast<std::size_t>(length) >= sizeof target) return false;
    const fs::path text(std::string(target, static_cast<std::size_t>(length)));
    auto component = text.begin();
    if (text.has_root_directory()) {
        walked_.resize(1);
        ++component;
    }
    rest_.insert(rest_.begin(), component, text.end());
    return true;
}

FileDescriptor openFolderOnTrustedWay(const fs::path& path, bool create, std::error_code& error, fs::path* refusedAt) {
    error.clear();
    if (!path.is_absolute()) {
        error = std::make_error_code(std::errc::invalid_argument);
        return {};
    }
    WayFromRoot walk(path, ::geteuid());
    if (walk.startError()) {
        error = walk.startError();
        return {};
    }
    const auto refuse = [&](std::error_code why, const fs::path& at) {
        error = why;
        if (refusedAt) *refusedAt = at;
        return FileDescriptor();
    };
    while (const auto name = walk.nextName()) {
        const WalkedItem& holder = walk.walked().back();
        WayStep step = walk.lookAt(*name);
        if (step.error == std::errc::no_such_file_or_directory && create) {
            if (!madeHereStaysOurs(holder.look))
                return refuse(std::make_error_code(std::errc::operation_not_permitted), holder.shown);
            if (!makeFolderAt(holder.fd.get(), name->c_str()) && errno != EEXIST) return refuse(lastError(), step.shown);
            step = walk.lookAt(*name);
        }
        if (step.error) return refuse(step.error, step.shown);
        if (step.link) {
            // Its text is read from the link that was checked, not looked up again.
            if (step.changers == Changers::anotherAccount || !walk.follow(step))
                return refuse(std::make_error_code(std::errc::too_many_symbolic_link_levels), step.shown);
            continue;
        }
        if (!S_ISDIR(step.look.st_mode)) return refuse(std::make_error_code(std::errc::not_a_directory), step.shown);
        if (step.changers == Changers::anotherAccount)
            return refuse(std::make_error_code(std::errc::operation_not_permitted), step.shown);
        walk.enter(std::move(step));
    }
    return walk.release();
}

FileDescriptor openPlaceOfThisRun(const fs::path& folder, std::error_code& error, fs::path* changeableStep,
                                  bool create) {
    fs::path step;
    FileDescriptor opened = openFolderOnTrustedWay(folder, create, error, &step);
    struct stat st{};
    if (opened && ::fstat(opened.get(), &st) == 0 && madeHereStaysOurs(st)) return opened;
    if (opened) {
        error = std::make_error_code(std::errc::operation_not_permitted);
        step = folder;
    } else if (error != std::errc::operation_not_permitted && error != std::errc::too_many_symbolic_link_levels) {
        step.clear();  // missing or unreadable, not changeable
    }
    if (changeableStep) *changeableStep = step;
    return {};
}

FileDescriptor openSubplaceOfThisRun(int folder, const fs::path& shown, const char* name, std::error_code& error,
                                     fs::path* changeableStep, bool create) {
    error.clear();
    bool holderRefused = false;
    FileDescriptor sub = stepIntoSubfolder(folder, name, create, holderRefused);
    struct stat st{};
    const bool opened = sub && ::fstat(sub.get(), &st) == 0;
    if (opened && madeHereStaysOurs(st)) return sub;
    error = opened ? std::make_error_code(std::errc::operation_not_permitted) : lastError();
    if (changeableStep) {
        changeableStep->clear();
        if (error == std::errc::operation_not_permitted) *changeableStep = holderRefused ? shown : shown / name;
    }
    return {};
}

std::optional<fs::path> temporaryFolderOfThisRun(PassedOverPlace* refused, std::vector<PassedOverPlace>* passedOver) {
    const char* setting = std::getenv("TMPDIR");
    std::vector<fs::path> candidates;
    if (setting && *setting && fs::path(setting) != kSystemTemporaryFolder) candidates.emplace_back(setting);
    candidates.emplace_back(kSystemTemporaryFolder);
    for (const auto& candidate : candidates) {
        std::error_code error;
        fs::path step;
        if (openPlaceOfThisRun(candidate, error, &step)) {
            // One this run may not write in is no place for its file: that of the account whose
            // run this became, say.
            if (::access(candidate.c_str(), W_OK | X_OK) == 0) return candidate;
            error = lastError();
            step.clear();
            if (passedOver) passedOver->push_back({candidate, step, error});
        } else if (!step.empty() && passedOver) {
            passedOver->push_back({candidate, step, error});
        }
        if (refused) *refused = {candidate, step, error};
    }
    return std::nullopt;
}

std::string passedOverCause(const PassedOverPlace& passedOver) {
    if (!passedOver.step.empty()) return "another account could change " + passedOver.step.string();
    return passedOver.cause.message();
}

std::string refusalCause(const std::error_code& error, const fs::path& refusedAt) {
    if (refusedAt.empty()) return error.message();
    if (error == std::errc::operation_not_permitted || error == std::errc::too_many_symbolic_link_levels)
        return "another account could change " + refusedAt.string();
    return error.message() + " at " + refusedAt.string();
}

bool isProgramOnTrustedWay(const fs::path& program, std::error_code& error, fs::path* refusedAt) {
    const FileDescriptor folder = openFolderOnTrustedWay(program.parent_path(), false, error, refusedAt);
    if (!folder) return false;
    const auto refuse = [&](std::errc why) {
        error = std::make_error_code(why);
        if (refusedAt) *refusedAt = program;
        return false;
    };
    struct stat holder{}, st{};
    if (!program.has_filename() || ::fstat(folder.get(), &holder) != 0 ||
        ::fstatat(folder.get(), program.filename().c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return refuse(std::errc::no_such_file_or_directory);
    if (!S_ISREG(st.st_mode)) return refuse(std::errc::permission_denied);
    if (anotherAccountCouldHavePlaced(holder, st) || (st.st_uid != ::geteuid() && st.st_uid != 0) ||
        (st.st_mode & (S_IWGRP | S_IWOTH)) != 0)
        return refuse(std::errc::operation_not_permitted);
    return true;
}

std::string fileUseProblem(int fd, std::initializer_list<uid_t> owners, bool privateToOwner) {
    struct stat st{};
    if (::fstat(fd, &st) != 0) return lastError().message();
    if (!S_ISREG(st.st_mode)) return "not a regular file";
    if (std::find(owners.begin(), owners.end(), st.st_uid) == owners.end()) return "owned by another account";
    // A second name may stand in a folder that another account controls: a file of the
    // superuser's linked into the user's log folder would pass the owner check.
    if (st.st_nlink != 1) return "has other names";
    if (privateToOwner && (st.st_mode & 077) != 0) return "open to other accounts";
    return {};
}

std::optional<std::vector<std::string>> namesIn(int folder) {
    // A listing of its own, so that the caller's descriptor keeps its place and stays open.
    const int own = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* dir = own >= 0 ? ::fdopendir(own) : nullptr;
    if (!dir) {
        if (own >= 0) ::close(own);
        return std::nullopt;
    }
    std::vector<std::string> names;
    errno = 0;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..") names.emplace_back(name);
    }
    const bool read = errno == 0;
    ::closedir(dir);
    if (!read) return std::nullopt;
    return names;
}

bool nameLeadsTo(int folder, const char* name, int item) {
    struct stat there{}, opened{};
    return ::fstatat(folder, name, &there, AT_SYMLINK_NOFOLLOW) == 0 && ::fstat(item, &opened) == 0 &&
           opened.st_dev == there.st_dev && opened.st_ino == there.st_ino;
}

}  // namespace qv_platform
