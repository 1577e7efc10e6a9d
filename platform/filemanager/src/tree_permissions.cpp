#include "qv_platform/tree_permissions.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace qv_platform {
namespace {

constexpr mode_t kRemoved = S_IWGRP | S_IWOTH | S_ISUID | S_ISGID;
// Each level holds one open folder; real bundles nest a dozen levels.
constexpr int kMaxDepth = 256;

// The entry `name` of the open folder `parent`, and for a folder everything below it. Every step
// goes through an open folder and refuses links, so nothing outside the tree is reached even
// when the tree changes during the walk.
bool restrictEntry(int parent, const char* name, int depth) {
    struct stat st{};
    if (fstatat(parent, name, &st, AT_SYMLINK_NOFOLLOW) != 0) return false;
    if (S_ISLNK(st.st_mode)) return true;
    const mode_t wanted = st.st_mode & 07777 & ~kRemoved;
    if (!S_ISDIR(st.st_mode)) {
        // Fails, rather than following, should the entry have become a link since.
        return (st.st_mode & 07777) == wanted || fchmodat(parent, name, wanted, AT_SYMLINK_NOFOLLOW) == 0;
    }
    if (depth >= kMaxDepth) return false;
    const int folder = openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder < 0) return false;
    if ((st.st_mode & 07777) != wanted && fchmod(folder, wanted) != 0) {
        close(folder);
        return false;
    }
    DIR* entries = fdopendir(folder);
    if (!entries) {
        close(folder);
        return false;
    }
    bool ok = true;
    while (ok) {
        errno = 0;
        const dirent* entry = readdir(entries);
        if (!entry) {
            ok = errno == 0;
            break;
        }
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
        ok = restrictEntry(dirfd(entries), entry->d_name, depth + 1);
    }
    closedir(entries);
    return ok;
}

}  // namespace

bool restrictTreePermissions(const std::filesystem::path& root) {
    const std::filesystem::path parent = root.has_parent_path() ? root.parent_path() : ".";
    const int folder = open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0 || !root.has_filename()) {
        if (folder >= 0) close(folder);
        return false;
    }
    const bool ok = restrictEntry(folder, root.filename().c_str(), 0);
    close(folder);
    return ok;
}

}  // namespace qv_platform
