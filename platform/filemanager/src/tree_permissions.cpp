#include "qv_platform/tree_permissions.hpp"

#include "qv_platform/own_places.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <string>

namespace qv_platform {
namespace {

constexpr mode_t kRemoved = S_IWGRP | S_IWOTH | S_ISUID | S_ISGID;
// Each level holds one open folder; real bundles nest a dozen levels.
constexpr int kMaxDepth = 256;

// What is done to one entry: its folder, its name there, what it is and, for a folder, the folder
// opened (its contents are visited after it).
using EntryStep = std::function<bool(int parent, const char* name, const struct stat& st, int folder)>;

// The entry `name` of the open folder `parent`, and for a folder everything below it. Every step
// goes through an open folder and refuses links, so nothing outside the tree is reached even
// when the tree changes during the walk.
bool walkEntry(int parent, const char* name, int depth, const EntryStep& step) {
    struct stat st{};
    if (fstatat(parent, name, &st, AT_SYMLINK_NOFOLLOW) != 0) return false;
    if (!S_ISDIR(st.st_mode)) return step(parent, name, st, -1);
    if (depth >= kMaxDepth) return false;
    const int folder = openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder < 0) return false;
    if (!step(parent, name, st, folder)) {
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
        ok = walkEntry(dirfd(entries), entry->d_name, depth + 1, step);
    }
    closedir(entries);
    return ok;
}

bool walkTree(const std::filesystem::path& root, const EntryStep& step) {
    const std::filesystem::path parent = root.has_parent_path() ? root.parent_path() : ".";
    if (!root.has_filename()) return false;
    const FileDescriptor folder(open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    return folder && walkEntry(folder.get(), root.filename().c_str(), 0, step);
}

// Copies the rest of one open file into another by reading and writing; false with errno set by
// the call that failed (a write that stops short is written on, so that a full disk says so).
bool copyByReading(int in, int out) {
    char buffer[1 << 16];
    for (;;) {
        const ssize_t n = read(in, buffer, sizeof buffer);
        if (n == 0) return true;
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        for (ssize_t done = 0; done < n;) {
            const ssize_t written = write(out, buffer + done, static_cast<std::size_t>(n - done));
            if (written < 0 && errno == EINTR) continue;
            if (written < 0) return false;
            done += written;
        }
    }
}

// Copies the entry `name` of the open folder `from` to `as` in the open folder `to`.
bool copyEntry(int from, const char* name, int to, const char* as, int depth) {
    struct stat st{};
    if (fstatat(from, name, &st, AT_SYMLINK_NOFOLLOW) != 0) return false;
    if (S_ISLNK(st.st_mode)) {
        std::string text(static_cast<std::size_t>(st.st_size) + 1, '\0');
        const ssize_t length = readlinkat(from, name, text.data(), text.size());
        if (length < 0 || static_cast<std::size_t>(length) >= text.size()) return false;
        text.resize(static_cast<std::size_t>(length));
        return symlinkat(text.c_str(), to, as) == 0;
    }
    if (S_ISREG(st.st_mode)) {
        const FileDescriptor in(openat(from, name, O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
        const FileDescriptor out(
            in ? openat(to, as, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600) : -1);
        if (!out) return false;
        for (;;) {
            const ssize_t copied = copy_file_range(in.get(), nullptr, out.get(), nullptr, 1 << 20, 0);
            if (copied == 0) break;
            if (copied > 0) continue;
            if (errno == EINTR) continue;
            // Not across these file systems: by reading and writing.
            if (errno != EXDEV && errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return false;
            if (!copyByReading(in.get(), out.get())) return false;
            break;
        }
        return fchmod(out.get(), st.st_mode & 07777) == 0;
    }
    if (!S_ISDIR(st.st_mode) || depth >= kMaxDepth) {
        errno = ENOTSUP;
        return false;
    }
    if (mkdirat(to, as, 0700) != 0) return false;
    const FileDescriptor source(openat(from, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    const FileDescriptor copy(source ? openat(to, as, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC) : -1);
    if (!copy) return false;
    const auto names = namesIn(source.get());
    if (!names) return false;
    for (const auto& entry : *names)
        if (!copyEntry(source.get(), entry.c_str(), copy.get(), entry.c_str(), depth + 1)) return false;
    // Opened only now that it holds everything: until then no other account may look in.
    return fchmod(copy.get(), st.st_mode & 07777) == 0;
}

}  // namespace

bool restrictTreePermissions(const std::filesystem::path& root) {
    return walkTree(root, [](int parent, const char* name, const struct stat& st, int folder) {
        if (S_ISLNK(st.st_mode)) return true;
        const mode_t wanted = st.st_mode & 07777 & ~kRemoved;
        if ((st.st_mode & 07777) == wanted) return true;
        // Fails, rather than following, should the entry have become a link since.
        return folder >= 0 ? fchmod(folder, wanted) == 0 : fchmodat(parent, name, wanted, AT_SYMLINK_NOFOLLOW) == 0;
    });
}

void makeOwnFoldersWritable(const std::filesystem::path& root) {
    const uid_t self = getuid();
    walkTree(root, [self](int, const char*, const struct stat& st, int folder) {
        if (folder < 0 || st.st_uid != self || (st.st_mode & S_IWUSR) != 0) return true;
        fchmod(folder, (st.st_mode & 07777) | S_IWUSR);
        return true;
    });
}

bool copyTree(const std::filesystem::path& source, const std::filesystem::path& destination, std::error_code& error) {
    const auto folderOf = [](const std::filesystem::path& item) {
        return FileDescriptor(open((item.has_parent_path() ? item.parent_path() : ".").c_str(),
                                   O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    };
    const FileDescriptor from = folderOf(source), to = folderOf(destination);
    if (from && to && source.has_filename() && destination.has_filename() &&
        copyEntry(from.get(), source.filename().c_str(), to.get(), destination.filename().c_str(), 0))
        return true;
    error = {errno != 0 ? errno : EIO, std::generic_category()};
    std::error_code ignored;
    // What this copy made, and only that: a name that something else held stays as it was.
    if (error.value() != EEXIST) std::filesystem::remove_all(destination, ignored);
    return false;
}

}  // namespace qv_platform
