#include "qv_platform/own_places.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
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

// The path's components in order, without empty and "." ones.
std::vector<std::string> componentsOf(std::string_view path) {
    std::vector<std::string> components;
    while (!path.empty()) {
        const auto slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        if (!part.empty() && part != ".") components.emplace_back(part);
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return components;
}

}  // namespace

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = other.release();
    }
    return *this;
}

FileDescriptor::~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
}

bool anotherAccountCouldHavePlaced(const struct stat& folder, const struct stat& entry, uid_t account) {
    if (folder.st_uid != account && folder.st_uid != 0) return true;
    if ((folder.st_mode & (S_IWGRP | S_IWOTH)) == 0) return false;
    return !((folder.st_mode & S_ISVTX) && entry.st_uid == account);
}

bool anotherAccountCouldHavePlaced(const struct stat& folder, const struct stat& entry) {
    return anotherAccountCouldHavePlaced(folder, entry, ::geteuid());
}

namespace {

// In a superuser run, the owner that an item made in the folder must have: the folder's own when
// it is another account's; none when the item stays the maker's.
bool givenToFolderOwner(int folder, struct stat& folderStatus) {
    return ::geteuid() == 0 && ::fstat(folder, &folderStatus) == 0 && folderStatus.st_uid != 0;
}

}  // namespace

bool makeFolderAt(int folder, const char* name) {
    if (::mkdirat(folder, name, 0700) != 0) return false;
    struct stat owner{};
    if (!givenToFolderOwner(folder, owner)) return true;
    // Given through what was opened, and only while it is the empty folder of ours just made:
    // the account may rename entries of its folder meanwhile.
    FileDescriptor made(::openat(folder, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat st{};
    const auto names = made ? namesIn(made.get()) : std::nullopt;
    if (names && names->empty() && ::fstat(made.get(), &st) == 0 && st.st_uid == 0 &&
        ::fchown(made.get(), owner.st_uid, owner.st_gid) == 0)
        return true;
    const int failure = errno != 0 ? errno : EPERM;
    if (made && ::fstat(made.get(), &st) == 0 && st.st_uid == 0) ::unlinkat(folder, name, AT_REMOVEDIR);
    errno = failure;
    return false;
}

FileDescriptor makeFileAt(int folder, const char* name, int flags, mode_t mode) {
    FileDescriptor made(::openat(folder, name, flags | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
    struct stat owner{};
    if (!made || !givenToFolderOwner(folder, owner)) return made;
    if (::fchown(made.get(), owner.st_uid, owner.st_gid) == 0) return made;
    const int failure = errno;
    // Removed only while the name still leads to the file made.
    if (nameLeadsTo(folder, name, made.get())) ::unlinkat(folder, name, 0);
    errno = failure;
    return {};
}

namespace {

// May a walk of that kind go from the folder to the entry (a folder or a link) in it?
bool isTrustedStep(const struct stat& folder, const struct stat& entry, Way way) {
    const uid_t self = ::geteuid();
    // A link is judged for the running account, whoever's places lie beyond it: one of the
    // user's would otherwise lead a superuser run anywhere.
    if (S_ISLNK(entry.st_mode) || way == Way::thisRuns || self != 0 || folder.st_uid == 0)
        return !anotherAccountCouldHavePlaced(folder, entry, self);
    // In another account's folders a superuser run acts for her, and goes on only through hers:
    // a folder of the superuser's there is one she may have moved in, and what is made in it
    // would stay out of her reach.
    return entry.st_uid == folder.st_uid && !anotherAccountCouldHavePlaced(folder, entry, folder.st_uid);
}

}  // namespace

FileDescriptor openSubfolderOnTrustedWay(int folder, const char* name, bool create, Way way) {
    struct stat holder{}, st{};
    if (::fstat(folder, &holder) != 0) return {};
    if (create && !makeFolderAt(folder, name) && errno != EEXIST) return {};
    FileDescriptor sub(::openat(folder, name, O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!sub || ::fstat(sub.get(), &st) != 0) return {};
    if (!isTrustedStep(holder, st, way)) {
        errno = EPERM;
        return {};
    }
    return sub;
}

FileDescriptor openFolderOnTrustedWay(const fs::path& path, bool create, std::error_code& error, Way way,
                                      fs::path* refusedAt) {
    error.clear();
    if (!path.is_absolute()) {
        error = std::make_error_code(std::errc::invalid_argument);
        return {};
    }
    // The folders walked so far, the root first, with what they were when entered: ".." steps
    // back the way the walk came, and each step is judged by the folder that holds it.
    struct Walked {
        FileDescriptor fd;
        struct stat status;
        fs::path shown;
    };
    std::vector<Walked> walked;
    walked.push_back({FileDescriptor(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC)), {}, "/"});
    if (!walked.back().fd || ::fstat(walked.back().fd.get(), &walked.back().status) != 0) {
        error = lastError();
        return {};
    }
    const auto refuse = [&](std::error_code why, const fs::path& at) {
        error = why;
        if (refusedAt) *refusedAt = at;
        return FileDescriptor();
    };
    const auto names = componentsOf(path.native());
    std::deque<std::string> pending(names.begin(), names.end());
    int links = 0;
    while (!pending.empty()) {
        const std::string name = std::move(pending.front());
        pending.pop_front();
        if (name == "..") {
            if (walked.size() > 1) walked.pop_back();
            continue;
        }
        const Walked& holder = walked.back();
        const int at = holder.fd.get();
        const fs::path shown = holder.shown / name;
        FileDescriptor item(::openat(at, name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
        if (!item && errno == ENOENT && create) {
            if (!makeFolderAt(at, name.c_str()) && errno != EEXIST) return refuse(lastError(), shown);
            item = FileDescriptor(::openat(at, name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
        }
        struct stat st{};
        if (!item || ::fstat(item.get(), &st) != 0) return refuse(lastError(), shown);
        if (S_ISLNK(st.st_mode)) {
            // Its text is read from the link that was checked, not looked up again.
            char target[PATH_MAX];
            const ssize_t length = ::readlinkat(item.get(), "", target, sizeof target);
            if (!isTrustedStep(holder.status, st, way) || ++links > kMaxLinks || length <= 0 ||
                static_cast<std::size_t>(length) >= sizeof target)
                return refuse(std::make_error_code(std::errc::too_many_symbolic_link_levels), shown);
            const std::string_view text(target, static_cast<std::size_t>(length));
            if (text.front() == '/') walked.resize(1);
            const auto inserted = componentsOf(text);
            pending.insert(pending.begin(), inserted.begin(), inserted.end());
            continue;
        }
        if (!S_ISDIR(st.st_mode)) return refuse(std::make_error_code(std::errc::not_a_directory), shown);
        if (!isTrustedStep(holder.status, st, way)) return refuse(std::make_error_code(std::errc::operation_not_permitted), shown);
        walked.push_back({std::move(item), st, shown});
    }
    return std::move(walked.back().fd);
}

FileDescriptor openPlaceOfThisRun(const fs::path& folder, std::error_code& error, fs::path* changeableStep) {
    fs::path step;
    FileDescriptor opened = openFolderOnTrustedWay(folder, false, error, Way::thisRuns, &step);
    struct stat st{}, ours{};
    ours.st_uid = ::geteuid();
    if (opened && ::fstat(opened.get(), &st) == 0 && !anotherAccountCouldHavePlaced(st, ours)) return opened;
    if (opened) {
        error = std::make_error_code(std::errc::operation_not_permitted);
        step = folder;
    } else if (error != std::errc::operation_not_permitted && error != std::errc::too_many_symbolic_link_levels) {
        step.clear();  // missing or unreadable, not changeable
    }
    if (changeableStep) *changeableStep = step;
    return {};
}

fs::path temporaryFolderOfThisRun() {
    const char* setting = std::getenv("TMPDIR");
    const fs::path chosen = setting && *setting ? fs::path(setting) : fs::path(kSystemTemporaryFolder);
    std::error_code ignored;
    return openPlaceOfThisRun(chosen, ignored) ? chosen : fs::path(kSystemTemporaryFolder);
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
