#include "QVInstallationLock.hpp"

#include "FileManager+Authorization/FileManager+Authorization.hpp"
#include "QVProductNames.hpp"

#include <QuorvelCoreLogging/CoreLogging.hpp>
#include <qv_platform/file_manager.hpp>
#include <qv_platform/own_places.hpp>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <set>
#include <thread>
#include <string>
#include <string_view>

namespace qv_installer {
namespace fs = std::filesystem;

namespace {

constexpr const char* kFunction = "removeLeftoversOfEarlierRuns(in:)";

// The names this installer and its file manager give their temporary items.
bool isTemporaryName(std::string_view name) {
    return name.starts_with(".qv-item-replacement-") || name.starts_with("QuorvelDownload_");
}

bool ownedByThisUser(const fs::path& item) {
    struct stat st{};
    return lstat(item.c_str(), &st) == 0 && !S_ISLNK(st.st_mode) && st.st_uid == geteuid();
}

void removeIfUnheld(const fs::path& item) {
    if (!ownedByThisUser(item)) return;
    const auto hold = FileHold::acquire(item);
    if (!hold) return;
    hold->removeFrom(item);
    qv_core_logging::CoreLogInfo("Removed a leftover of an earlier run: %@", kFunction,
                                 {qv_core_logging::AssertLogSafe(qv_core_logging::replaceUserDirectoryWithTilde(item.string()))});
}

void removeContents(int folder) {
    const int own = dup(folder);
    DIR* dir = own >= 0 ? fdopendir(own) : nullptr;
    if (!dir) {
        if (own >= 0) close(own);
        return;
    }
    rewinddir(dir);
    while (const dirent* entry = readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (name == "." || name == ".." || unlinkat(dirfd(dir), entry->d_name, 0) == 0 || errno != EISDIR) continue;
        const int sub = openat(dirfd(dir), entry->d_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (sub < 0) continue;
        removeContents(sub);
        close(sub);
        unlinkat(dirfd(dir), entry->d_name, AT_REMOVEDIR);
    }
    closedir(dir);
}

// The entry is still the file that was opened.
bool isFileAt(int fd, const struct stat& there) {
    struct stat opened{};
    return fstat(fd, &opened) == 0 && opened.st_dev == there.st_dev && opened.st_ino == there.st_ino;
}

// What a lock must be: a regular file of this user's that only the user may open.
bool isPrivateFileOfThisUser(const struct stat& st) {
    return S_ISREG(st.st_mode) && st.st_uid == geteuid() && (st.st_mode & 077) == 0;
}

// The lock file in the open folder: the one that stands there when it is a plain file of this
// user's that only the user may open. Anything else at its name (a link, a FIFO, another's
// file) is removed without being followed and the lock made afresh, as the staging name is
// handled; -1 when that fails too.
int openInstallationLockFile(int folder, const char* name, const std::string& shown) {
    constexpr int kFlags = O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
    const auto usable = [](int fd) { return qv_platform::fileUseProblem(fd, {geteuid()}, true).empty(); };
    for (int attempt = 0; attempt < 3; ++attempt) {
        qv_platform::FileDescriptor fd(openat(folder, name, kFlags | O_CREAT, 0600));
        if (fd && usable(fd.get())) return fd.release();
        // Removed only while it is still what could not be used: a lock that another run has
        // just made in its place stays, and is looked at again.
        struct stat there{};
        if (fstatat(folder, name, &there, AT_SYMLINK_NOFOLLOW) != 0) continue;
        const bool replacedMeanwhile = fd ? !isFileAt(fd.get(), there) : isPrivateFileOfThisUser(there);
        if (replacedMeanwhile) continue;
        if (unlinkat(folder, name, S_ISDIR(there.st_mode) ? AT_REMOVEDIR : 0) != 0 && errno != ENOENT) return -1;
        qv_platform::FileDescriptor made(openat(folder, name, kFlags | O_CREAT | O_EXCL, 0600));
        if (made && usable(made.get())) {
            qv_core_logging::CoreLogInfo("Replaced the unusable installation lock %@", "acquireInstallationLock(at:limit:)",
                                         {qv_core_logging::AssertLogSafe(shown)});
            return made.release();
        }
        if (made || errno != EEXIST) return -1;
    }
    return -1;
}

}  // namespace

void FileHold::removeFrom(const fs::path& place) const {
    struct stat held{};
    if (fstat(fd_, &held) != 0) return;
    if (S_ISDIR(held.st_mode)) removeContents(fd_);
    struct stat now{};
    if (lstat(place.c_str(), &now) != 0 || now.st_dev != held.st_dev || now.st_ino != held.st_ino) return;
    if (S_ISDIR(held.st_mode))
        rmdir(place.c_str());
    else
        unlink(place.c_str());
}

std::unique_ptr<FileHold> FileHold::acquire(const fs::path& item) {
    const int fd = open(item.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return nullptr;
    int locked;
    while ((locked = flock(fd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
    }
    if (locked != 0) {
        close(fd);
        return nullptr;
    }
    return std::unique_ptr<FileHold>(new FileHold(fd));
}

std::unique_ptr<FileHold> FileHold::acquireInstallationLock(const fs::path& file, std::chrono::milliseconds limit,
                                                            bool& timedOut) {
    constexpr const char* kLockFunction = "acquireInstallationLock(at:limit:)";
    timedOut = false;
    const std::string shown = qv_core_logging::replaceUserDirectoryWithTilde(file.string());
    std::error_code error;
    const auto folder = qv_platform::openFolderWithoutOthersLinks(file.parent_path(), false, error);
    const int fd = folder ? openInstallationLockFile(folder.get(), file.filename().c_str(), shown) : -1;
    if (fd < 0) {
        qv_core_logging::CoreLogError("Cannot use the installation lock %@; going on without it", kLockFunction,
                                      {qv_core_logging::AssertLogSafe(shown)});
        return nullptr;
    }
    const auto deadline = std::chrono::steady_clock::now() + limit;
    bool waiting = false;
    while (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        if (error == EINTR) continue;
        const auto now = std::chrono::steady_clock::now();
        if (error != EWOULDBLOCK || now >= deadline) {
            timedOut = error == EWOULDBLOCK;
            close(fd);
            if (!timedOut)
                qv_core_logging::CoreLogError("Cannot take the installation lock %@; going on without it",
                                              kLockFunction, {qv_core_logging::AssertLogSafe(shown)});
            return nullptr;
        }
        if (!waiting) {
            qv_core_logging::CoreLogInfo("Waiting for another installation to finish", kLockFunction);
            waiting = true;
        }
        std::this_thread::sleep_for(
            std::min<std::chrono::steady_clock::duration>(deadline - now, std::chrono::milliseconds(100)));
    }
    return std::unique_ptr<FileHold>(new FileHold(fd));
}

fs::path installationLockPath() {
    return qv_platform::FileManager::defaultManager().homeDirectoryForCurrentUser() / ".qv-installation.lock";
}

FileHold::~FileHold() { close(fd_); }

void removeLeftoversOfEarlierRuns(const fs::path& applications) {
    auto& fileManager = qv_platform::FileManager::defaultManager();
    std::error_code error;
    // The temporary folder is the real /tmp when TMPDIR is unset or the loader dropped it.
    std::set<fs::path> folders = {fs::temp_directory_path(error), fileManager.homeDirectoryForCurrentUser(),
                                  applications};
    const std::string installedName = kAppName;
    for (const auto& folder : folders) {
        if (folder.empty() || hasLinkedComponent(folder)) continue;
        for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
            const std::string name = it->path().filename().string();
            // The old copy that a swap beside the installed application was removing, and the
            // superuser's unpacking folders of killed privileged runs (only a run as the
            // superuser owns them; a user's run clears its own at its first privileged step).
            const bool swapLeftover = folder == applications && name.starts_with(installedName + ".qv-new-");
            const bool unpackingLeftover = folder == applications && name.starts_with(kUnpackingFolderPrefix);
            if (isTemporaryName(name) || swapLeftover || unpackingLeftover) removeIfUnheld(it->path());
        }
        error.clear();
    }

    // The reserved old copy of a privileged swap: put back when it is the only copy, else
    // removed. One that only the superuser may change is left to the privileged steps, which
    // clear it the same way before they use the reserved path.
    const fs::path installed = applications / installedName;
    const fs::path reserved = reservedPathForMove(installed);
    if (!ownedByThisUser(reserved) || hasLinkedComponent(reserved)) return;
    struct stat st{};
    if (lstat(installed.c_str(), &st) != 0) {
        fs::rename(reserved, installed, error);
    } else if (fileManager.isWritableFileAtPath(applications)) {
        fs::remove_all(reserved, error);
    }
}

}  // namespace qv_installer
