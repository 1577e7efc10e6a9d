#include "qv_platform/own_places.hpp"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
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

FileDescriptor openFolderWithoutOthersLinks(const fs::path& path, bool create, std::error_code& error) {
    error.clear();
    if (!path.is_absolute()) {
        error = std::make_error_code(std::errc::invalid_argument);
        return {};
    }
    // The folders walked so far, the root first: ".." steps back the way the walk came.
    std::vector<FileDescriptor> walked;
    walked.emplace_back(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!walked.back()) {
        error = lastError();
        return {};
    }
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
        const int at = walked.back().get();
        FileDescriptor item(::openat(at, name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
        if (!item && errno == ENOENT && create) {
            if (::mkdirat(at, name.c_str(), 0700) != 0 && errno != EEXIST) {
                error = lastError();
                return {};
            }
            item = FileDescriptor(::openat(at, name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
        }
        struct stat st{};
        if (!item || ::fstat(item.get(), &st) != 0) {
            error = lastError();
            return {};
        }
        if (S_ISLNK(st.st_mode)) {
            // The link's text is read from the link that was checked, not looked up again.
            char target[PATH_MAX];
            const ssize_t length = ::readlinkat(item.get(), "", target, sizeof target);
            if ((st.st_uid != 0 && st.st_uid != ::geteuid()) || ++links > kMaxLinks || length <= 0 ||
                static_cast<std::size_t>(length) >= sizeof target) {
                error = std::make_error_code(std::errc::too_many_symbolic_link_levels);
                return {};
            }
            const std::string_view text(target, static_cast<std::size_t>(length));
            if (text.front() == '/') walked.resize(1);
            const auto inserted = componentsOf(text);
            pending.insert(pending.begin(), inserted.begin(), inserted.end());
            continue;
        }
        if (!S_ISDIR(st.st_mode)) {
            error = std::make_error_code(std::errc::not_a_directory);
            return {};
        }
        walked.push_back(std::move(item));
    }
    return std::move(walked.back());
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

}  // namespace qv_platform
