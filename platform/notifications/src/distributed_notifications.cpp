#include "qv_platform/distributed_notifications.hpp"

#include "qv_platform/own_places.hpp"

#include <fcntl.h>

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

namespace qv_platform {
namespace {

namespace fs = std::filesystem;

// Longer names are not sent: a receiver reads one datagram into a buffer of this size.
constexpr std::size_t kMaxNameLength = 1024;
constexpr std::string_view kSocketSuffix = ".sock";

std::optional<std::string> setting(const char* name) {
    const char* value = std::getenv(name);
    if (!value || !*value) return std::nullopt;
    return std::string(value);
}

// The folder, opened and checked once: its sockets are reached only through this descriptor, so
// a name swapped for a link after the check leads nowhere.
struct OpenFolder {
    fs::path path;
    FileDescriptor fd;
};

std::optional<OpenFolder> openNotificationsFolder(UnusableNotificationsFolder* unusable = nullptr) {
    fs::path folder;
    if (auto configured = setting("QV_NOTIFICATIONS_DIR"))
        folder = *configured;
    else if (auto runtime = setting("XDG_RUNTIME_DIR"))
        folder = fs::path(*runtime) / "qv-notifications";
    else
        folder = "/tmp/qv-notifications-" + std::to_string(geteuid());
    if (!folder.has_filename()) folder = folder.parent_path();
    const auto refuse = [&](std::string cause) {
        if (unusable) *unusable = {folder, std::move(cause)};
        return std::nullopt;
    };
    // Made where the setting says, not where another account's link or folder leads, and only
    // in a folder where it stays ours: one made in hers would be hers to take over.
    std::error_code error;
    fs::path step;
    const FileDescriptor parent = openPlaceOfThisRun(folder.parent_path(), error, &step);
    if (!parent) return refuse(refusalCause(error, step));
    const std::string name = folder.filename().string();
    if (!makeFolderAt(parent.get(), name.c_str()) && errno != EEXIST)
        return refuse(std::error_code(errno, std::generic_category()).message());
    FileDescriptor opened(openat(parent.get(), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    // A folder that someone else owns or may write to would let them listen or inject, and so
    // would one of ours that another account could have moved to the name.
    struct stat st{}, holder{};
    if (!opened || fstat(opened.get(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != geteuid() ||
        (st.st_mode & (S_IWGRP | S_IWOTH)) != 0 || fstat(parent.get(), &holder) != 0 ||
        anotherAccountCouldHavePlaced(holder, st))
        return refuse("not a private folder of this account's");
    return OpenFolder{std::move(folder), std::move(opened)};
}

// The kernel resolves /proc/self/fd/<fd> to the open file itself, so a socket address built on
// it names what was opened and checked, whatever its path leads to by now.
std::optional<sockaddr_un> addressThrough(int fd, std::string_view name = {}) {
    std::string text = "/proc/self/fd/" + std::to_string(fd);
    if (!name.empty()) text.append("/").append(name);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (text.size() >= sizeof address.sun_path) return std::nullopt;
    std::memcpy(address.sun_path, text.c_str(), text.size() + 1);
    return address;
}

}  // namespace

std::optional<fs::path> distributedNotificationsDirectory(UnusableNotificationsFolder* unusable) {
    auto folder = openNotificationsFolder(unusable);
    if (!folder) return std::nullopt;
    return std::move(folder->path);
}

DistributedNotificationCenter& DistributedNotificationCenter::defaultCenter() {
    static DistributedNotificationCenter center;
    return center;
}

std::size_t DistributedNotificationCenter::postNotificationName(std::string_view name) {
    if (name.empty() || name.size() > kMaxNameLength) return 0;
    auto folder = openNotificationsFolder();
    if (!folder) return 0;
    const auto names = namesIn(folder->fd.get());
    if (!names) return 0;
    const FileDescriptor sender(socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0));
    if (!sender) return 0;
    std::size_t reached = 0;
    for (const auto& entry : *names) {
        if (!entry.ends_with(kSocketSuffix)) continue;
        // A link named like a socket would send the name wherever it leads.
        const FileDescriptor item(openat(folder->fd.get(), entry.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
        struct stat st{};
        if (!item || fstat(item.get(), &st) != 0 || !S_ISSOCK(st.st_mode)) continue;
        const auto address = addressThrough(item.get());
        if (!address) continue;
        // Never block on an observer whose queue is full.
        if (sendto(sender.get(), name.data(), name.size(), MSG_DONTWAIT,
                   reinterpret_cast<const sockaddr*>(&*address), sizeof *address) ==
            static_cast<ssize_t>(name.size()))
            ++reached;
    }
    return reached;
}

std::unique_ptr<DistributedNotificationObserver> DistributedNotificationObserver::make() {
    static std::atomic<unsigned> counter{0};
    auto folder = openNotificationsFolder();
    if (!folder) return nullptr;
    const std::string name =
        std::to_string(getpid()) + "." + std::to_string(counter++) + std::string(kSocketSuffix);
    const auto address = addressThrough(folder->fd.get(), name);
    if (!address) return nullptr;
    FileDescriptor fd(socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0));
    if (!fd) return nullptr;
    unlinkat(folder->fd.get(), name.c_str(), 0);  // left behind by an earlier process with the same id
    if (bind(fd.get(), reinterpret_cast<const sockaddr*>(&*address), sizeof *address) != 0) return nullptr;
    return std::unique_ptr<DistributedNotificationObserver>(
        new DistributedNotificationObserver(fd.release(), folder->fd.release(), folder->path / name));
}

DistributedNotificationObserver::~DistributedNotificationObserver() {
    close(fd_);
    unlinkat(folder_, path_.filename().c_str(), 0);
    close(folder_);
}

std::optional<std::string> DistributedNotificationObserver::next(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd p{fd_, POLLIN, 0};
        const int ready = poll(&p, 1, static_cast<int>(std::max<std::int64_t>(0, left.count())));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return std::nullopt;
        char buffer[kMaxNameLength + 1];
        const ssize_t n = recv(fd_, buffer, sizeof buffer, MSG_DONTWAIT);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (n <= 0) return std::nullopt;
        if (static_cast<std::size_t>(n) > kMaxNameLength) continue;  // not one of ours
        return std::string(buffer, static_cast<std::size_t>(n));
    }
}

}  // namespace qv_platform
