#include "qv_platform/file_manager.hpp"

#include "qv_platform/own_places.hpp"
#include "qv_platform/tree_permissions.hpp"

#include <fcntl.h>
#include <pwd.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <string>

namespace qv_platform {
namespace fs = std::filesystem;
namespace {

std::optional<std::string> setting(const char* name) {
    const char* value = std::getenv(name);
    if (!value || !*value) return std::nullopt;
    return std::string(value);
}

std::error_code lastError() { return {errno, std::generic_category()}; }

std::shared_ptr<FileManager>& currentManager() {
    static std::shared_ptr<FileManager> manager = std::make_shared<FileManager>();
    return manager;
}

std::shared_ptr<LaunchServices>& currentLaunchServices() {
    static std::shared_ptr<LaunchServices> services = std::make_shared<LaunchServices>();
    return services;
}

// A sibling of the item that does not exist yet, for staging next to it.
fs::path freeSibling(const fs::path& item, std::string_view tag) {
    for (unsigned n = 0;; ++n) {
        fs::path candidate = item;
        candidate += "." + std::string(tag) + "-" + std::to_string(getpid()) + "-" + std::to_string(n);
        struct stat st{};
        if (lstat(candidate.c_str(), &st) != 0) return candidate;
    }
}

// Percent-encodes a path for a .trashinfo record (RFC 2396 unreserved characters and "/" stay).
std::string encodeTrashPath(const std::string& path) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (const unsigned char c : path) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
            std::string_view("/-_.!~*'()").find(static_cast<char>(c)) != std::string_view::npos) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 0xF];
        }
    }
    return out;
}

// The top folder of the file system that holds the item: the last parent on the same device.
fs::path topFolderOfFileSystem(const fs::path& item) {
    struct stat st{};
    if (lstat(item.c_str(), &st) != 0) return "/";
    fs::path top = item;
    for (fs::path parent = item.parent_path(); !parent.empty(); parent = parent.parent_path()) {
        struct stat up{};
        if (stat(parent.c_str(), &up) != 0 || up.st_dev != st.st_dev) break;
        top = parent;
        if (parent == parent.root_path()) break;
    }
    return top;
}

// The trash of a file system's top folder, by the freedesktop.org rules: $top/.Trash/$uid when
// an administrator made $top/.Trash a real sticky folder (never a link), else $top/.Trash-$uid.
// Either must be a place of this run's, made when missing; one that a link or another user put
// there is refused (none), so nothing is moved where someone else chose. `shown` is its path.
FileDescriptor topTrashDirectory(const fs::path& top, fs::path& shown) {
    std::error_code ignored;
    const FileDescriptor topFolder = openFolderOnTrustedWay(top, false, ignored);
    if (!topFolder) return {};
    const std::string name = std::to_string(getuid());
    struct stat st{};
    if (fstatat(topFolder.get(), ".Trash", &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode) &&
        (st.st_mode & S_ISVTX)) {
        const FileDescriptor administered(
            openat(topFolder.get(), ".Trash", O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (FileDescriptor shared = administered ? openSubplaceOfThisRun(administered.get(), top / ".Trash",
                                                                         name.c_str(), ignored, nullptr, true)
                                                 : FileDescriptor()) {
            shown = top / ".Trash" / name;
            return shared;
        }
    }
    const std::string own = ".Trash-" + name;
    shown = top / own;
    return openSubplaceOfThisRun(topFolder.get(), top, own.c_str(), ignored, nullptr, true);
}

std::string localDeletionDate() {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%S", &tm);
    return buf;
}

// Moves the item into <trash>/files under a free name, after claiming that name with its
// <trash>/info record. Both folders are reached from the open trash folder, never through a link,
// and used only as places of this run's, as the trash is: what it moved into another account's
// files/, or recorded in her info/, would be hers to rename. When they are not, the trash (at
// `shown`) goes to `unusableTrash`.
bool moveIntoTrash(const FileDescriptor& from, const fs::path& item, const FileDescriptor& trash, const fs::path& shown,
                   const std::string& recordPath, std::error_code& error, PassedOverPlace* unusableTrash) {
    fs::path step;
    const FileDescriptor files = openSubplaceOfThisRun(trash.get(), shown, "files", error, &step, true);
    const FileDescriptor info =
        files ? openSubplaceOfThisRun(trash.get(), shown, "info", error, &step, true) : FileDescriptor();
    if (!info) {
        if (unusableTrash) *unusableTrash = {shown, step, error};
        return false;
    }
    const std::string name = item.filename().string();
    const std::string stem = item.stem().string();
    const std::string extension = item.extension().string();
    const std::string record =
        "[Trash Info]\nPath=" + encodeTrashPath(recordPath) + "\nDeletionDate=" + localDeletionDate() + "\n";
    for (unsigned n = 1; n < 10000; ++n) {
        const std::string candidate = n == 1 ? name : stem + " " + std::to_string(n) + extension;
        const std::string infoName = candidate + ".trashinfo";
        // The record claims the name first, so two trashers never pick the same one.
        const int fd = makeFileAt(info.get(), infoName.c_str(), O_WRONLY, 0600).release();
        if (fd < 0) {
            if (errno == EEXIST) continue;
            error = lastError();
            return false;
        }
        const bool written = write(fd, record.data(), record.size()) == static_cast<ssize_t>(record.size());
        close(fd);
        if (written && renameat2(from.get(), name.c_str(), files.get(), candidate.c_str(), RENAME_NOREPLACE) == 0)
            return true;
        const int failure = written ? errno : EIO;
        unlinkat(info.get(), infoName.c_str(), 0);
        if (failure == EEXIST) continue;
        error = {failure, std::generic_category()};
        return false;
    }
    error = std::make_error_code(std::errc::file_exists);
    return false;
}

}  // namespace

FileManager& FileManager::defaultManager() { return *currentManager(); }

void FileManager::setDefaultManager(std::shared_ptr<FileManager> manager) {
    currentManager() = manager ? std::move(manager) : std::make_shared<FileManager>();
}

bool FileManager::fileExistsAtPath(const fs::path& path) const {
    struct stat st{};
    return stat(path.c_str(), &st) == 0;
}

bool FileManager::isWritableFileAtPath(const fs::path& path) const {
    return access(path.c_str(), W_OK) == 0;
}

fs::path FileManager::homeDirectoryForCurrentUser() const {
    if (auto home = setting("QV_HOME")) return *home;
    if (auto home = setting("HOME")) return *home;
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
    return "/";
}

std::optional<fs::path> FileManager::applicationsDirectory() const {
    if (const char* dir = std::getenv("QV_APPLICATIONS_DIR")) {
        if (!*dir) return std::nullopt;
        return fs::path(dir);
    }
    return fs::path("/Applications");
}

std::optional<fs::path> FileManager::userLibraryDirectory() const {
    return homeDirectoryForCurrentUser() / "Library";
}

std::optional<fs::path> FileManager::applicationSupportDirectory() const {
    return homeDirectoryForCurrentUser() / "Library" / "Application Support";
}

fs::path FileManager::trashDirectory() const {
    if (auto dir = setting("QV_TRASH_DIR")) return *dir;
    if (auto data = setting("XDG_DATA_HOME")) return fs::path(*data) / "Trash";
    return homeDirectoryForCurrentUser() / ".local" / "share" / "Trash";
}

namespace {

// Where a replacement folder is looked for: the destination's file system, and the places passed
// over so far (when the caller asks for them).
struct ReplacementSearch {
    dev_t destination;
    std::vector<PassedOverPlace>* passedOver;
};

// A replacement folder made in a place, or why none was.
struct MadeFolder {
    std::optional<fs::path> folder;
    std::error_code error;
};

// Tells the place as passed over, once, where it would have been used: not when it is on another
// file system while the destination's is looked for.
void passOver(const ReplacementSearch& search, const PassedOverPlace& place, bool onTheDestinationsFileSystem) {
    struct stat there{};
    const bool wouldServe = !onTheDestinationsFileSystem ||
                            (stat(place.place.c_str(), &there) == 0 && there.st_dev == search.destination);
    if (wouldServe && search.passedOver &&
        std::none_of(search.passedOver->begin(), search.passedOver->end(),
                     [&](const auto& p) { return p.place == place.place; }))
        search.passedOver->push_back(place);
}

// A new replacement folder in the base folder. Tools, the validation and the move reach it again
// by its path, so it is made only at the end of a way that stays this run's, from the root folder
// down, and where no other account may rename what it holds: what is unpacked and validated
// could otherwise be swapped before it is moved. With onTheDestinationsFileSystem, only on the
// destination's file system and where the user may write, as the writability tests see it: a
// folder there that only the superuser could make is not the user's.
MadeFolder makeReplacementFolderIn(const FileManager& manager, const ReplacementSearch& search, const fs::path& base,
                                   bool onTheDestinationsFileSystem) {
    std::error_code refused;
    fs::path step;
    const FileDescriptor opened = openPlaceOfThisRun(base, refused, &step);
    struct stat st{};
    const auto passedOver = [&](std::error_code cause) {
        passOver(search, {base, step, cause}, onTheDestinationsFileSystem);
        return MadeFolder{std::nullopt, cause};
    };
    if (!opened || fstat(opened.get(), &st) != 0) {
        if (!step.empty()) return passedOver(refused);
        return {std::nullopt, refused ? refused : std::error_code(EACCES, std::generic_category())};
    }
    if (onTheDestinationsFileSystem && st.st_dev != search.destination) return {};
    if (onTheDestinationsFileSystem && !manager.isWritableFileAtPath(base)) return passedOver(lastError());
    std::string pattern = (base / (std::string(kItemReplacementPrefix) + "XXXXXX")).string();
    if (!mkdtemp(pattern.data())) return passedOver(lastError());
    return {fs::path(pattern), {}};
}

}  // namespace

std::optional<fs::path> FileManager::itemReplacementDirectory(const fs::path& appropriateFor, std::error_code& error,
                                                              std::vector<PassedOverPlace>* passedOver) {
    struct stat target{};
    if (stat(appropriateFor.c_str(), &target) != 0) {
        error = lastError();
        return std::nullopt;
    }
    const fs::path temporary = setting("TMPDIR").value_or(kSystemTemporaryFolder);
    const fs::path folder = S_ISDIR(target.st_mode) ? appropriateFor : appropriateFor.parent_path();
    const ReplacementSearch search{target.st_dev, passedOver};
    for (const auto& base : {temporary, homeDirectoryForCurrentUser(), folder})
        if (auto made = makeReplacementFolderIn(*this, search, base, true); made.folder) return made.folder;
    // Elsewhere a move out of it is a copy; the system's own temporary folder serves when the
    // user's cannot.
    MadeFolder made = makeReplacementFolderIn(*this, search, temporary, false);
    if (!made.folder && temporary != kSystemTemporaryFolder)
        made = makeReplacementFolderIn(*this, search, kSystemTemporaryFolder, false);
    // Else why the last resort did not serve.
    if (!made.folder) error = made.error;
    return made.folder;
}

bool FileManager::moveItem(const fs::path& source, const fs::path& destination, std::error_code& error) {
    if (renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, destination.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EXDEV) {
        error = lastError();
        return false;
    }
    struct stat st{};
    if (lstat(destination.c_str(), &st) == 0) {
        error = std::make_error_code(std::errc::file_exists);
        return false;
    }
    if (!copyTree(source, destination, error)) return false;
    fs::remove_all(source, error);
    return !error;
}

bool FileManager::replaceItem(const fs::path& original, const fs::path& newItem, std::error_code& error) {
    struct stat st{};
    if (lstat(original.c_str(), &st) != 0) return moveItem(newItem, original, error);
    if (lstat(newItem.c_str(), &st) != 0) {
        error = lastError();
        return false;
    }

    // The new item must sit on the original's file system for the swap to be atomic.
    fs::path staged = newItem;
    bool copied = false;
    if (renameat2(AT_FDCWD, newItem.c_str(), AT_FDCWD, original.c_str(), RENAME_EXCHANGE) != 0) {
        if (errno != EXDEV) {
            error = lastError();
            return false;
        }
        staged = freeSibling(original, kReplacementCopyTag);
        if (!copyTree(newItem, staged, error)) return false;
        copied = true;
        if (renameat2(AT_FDCWD, staged.c_str(), AT_FDCWD, original.c_str(), RENAME_EXCHANGE) != 0) {
            error = lastError();
            std::error_code ignored;
            fs::remove_all(staged, ignored);
            return false;
        }
    }
    // The new item stands in place; what remains at the staging path is the original, which the
    // user may have made read-only.
    std::error_code ignored;
    makeOwnFoldersWritable(staged);
    fs::remove_all(staged, ignored);
    if (copied) fs::remove_all(newItem, ignored);
    return true;
}

bool FileManager::removeItem(const fs::path& path, std::error_code& error) {
    // A folder that the user made read-only is still hers to remove.
    makeOwnFoldersWritable(path);
    const auto removed = fs::remove_all(path, error);
    if (!error && removed == 0) error = std::make_error_code(std::errc::no_such_file_or_directory);
    return !error;
}

bool FileManager::trashItem(const fs::path& path, std::error_code& error, PassedOverPlace* unusableTrash,
                            PassedOverPlace* refusedFolder) {
    struct stat st{};
    if (lstat(path.c_str(), &st) != 0) {
        error = lastError();
        return false;
    }
    const fs::path absolute = fs::absolute(path, error);
    if (error) return false;
    // Neither the item's folder nor the Trash is reached through another account's link or
    // folder: the run would otherwise take and put things where that account's links lead. Nor
    // is anything put in a Trash where another account may rename it, or made in her folder.
    fs::path step;
    const FileDescriptor from = openFolderOnTrustedWay(absolute.parent_path(), false, error, &step);
    if (!from) {
        if (refusedFolder) *refusedFolder = {absolute.parent_path(), step, error};
        return false;
    }
    const fs::path trashFolder = trashDirectory();
    const FileDescriptor trash = openPlaceOfThisRun(trashFolder, error, &step, true);
    if (!trash) {
        if (unusableTrash) *unusableTrash = {trashFolder, step, error};
        return false;
    }
    if (moveIntoTrash(from, absolute, trash, trashFolder, absolute.string(), error, unusableTrash)) return true;
    if (error.value() != EXDEV) return false;
    // An item on another file system goes to that file system's own Trash, whose records name
    // it relative to the file system's top folder.
    error.clear();
    const fs::path top = topFolderOfFileSystem(absolute);
    fs::path topTrashFolder;
    const FileDescriptor topTrash = topTrashDirectory(top, topTrashFolder);
    if (!topTrash) {
        error = std::make_error_code(std::errc::permission_denied);
        return false;
    }
    return moveIntoTrash(from, absolute, topTrash, topTrashFolder, absolute.lexically_relative(top).string(), error,
                         unusableTrash);
}

std::optional<std::vector<fs::path>> FileManager::subpathsOfDirectory(const fs::path& path) const {
    std::error_code error;
    // A folder that cannot be read is skipped with what lies below it; the search goes on.
    fs::recursive_directory_iterator it(path, fs::directory_options::skip_permission_denied, error);
    if (error) return std::nullopt;
    std::vector<fs::path> paths;
    for (const fs::recursive_directory_iterator end; it != end; it.increment(error)) {
        if (error) break;
        paths.push_back(it->path().lexically_relative(path));
    }
    return paths;
}

namespace {

// The owner of the home folder when the walk stopped at the home itself: a real folder in a
// sticky folder of the superuser's or of its owner's, which only they may rename, stands where
// its owner put it, as her own run's walk would find.
std::optional<uid_t> ownerOfHomeInAStickyFolder(const fs::path& home) {
    fs::path folder = home;
    while (!folder.has_filename() && folder.has_relative_path()) folder = folder.parent_path();
    const fs::path name = folder.filename();
    if (name.empty() || name == "." || name == "..") return std::nullopt;
    std::error_code ignored;
    const FileDescriptor holder = openFolderOnTrustedWay(folder.parent_path(), false, ignored);
    if (!holder) return std::nullopt;
    const FileDescriptor item(openat(holder.get(), name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    struct stat held{}, st{};
    if (!item || fstat(holder.get(), &held) != 0 || fstat(item.get(), &st) != 0 || !S_ISDIR(st.st_mode) ||
        !(held.st_mode & S_ISVTX) || (held.st_uid != 0 && held.st_uid != st.st_uid))
        return std::nullopt;
    return st.st_uid;
}

}  // namespace

std::optional<uid_t> homeDirectoryOwner(std::error_code& error, fs::path* refusedAt) {
    const fs::path path = FileManager::defaultManager().homeDirectoryForCurrentUser();
    const FileDescriptor home = openFolderOnTrustedWay(path, false, error, refusedAt);
    struct stat st{};
    if (!home) {
        if (error != std::errc::operation_not_permitted) return std::nullopt;
        const auto owner = ownerOfHomeInAStickyFolder(path);
        if (owner) error.clear();
        return owner;
    }
    if (fstat(home.get(), &st) != 0) {
        error = lastError();
        return std::nullopt;
    }
    return st.st_uid;
}

LaunchServices& LaunchServices::shared() { return *currentLaunchServices(); }

void LaunchServices::setShared(std::shared_ptr<LaunchServices> services) {
    currentLaunchServices() = services ? std::move(services) : std::make_shared<LaunchServices>();
}

std::int32_t LaunchServices::registerURL(const fs::path&, bool) { return 0; }

}  // namespace qv_platform
