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

std::optional<sockaddr_un> socketAddress(const fs::path& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string& text = path.native();
    if (text.size() >= sizeof address.sun_path) return std::nullopt;
    std::memcpy(address.sun_path, text.c_str(), text.size() + 1);
    return address;
}

}  // namespace

std::optional<fs::path> distributedNotificationsDirectory() {
    fs::path folder;
    if (auto configured = setting("QV_NOTIFICATIONS_DIR"))
        folder = *configured;
    else if (auto runtime = setting("XDG_RUNTIME_DIR"))
        folder = fs::path(*runtime) / "qv-notifications";
    else
        folder = "/tmp/qv-notifications-" + std::to_string(geteuid());
    if (!folder.has_filename()) folder = folder.parent_path();
    // Made where the setting says, not where another account's link leads.
    std::error_code error;
    const FileDescriptor parent = openFolderWithoutOthersLinks(folder.parent_path(), false, error);
    const std::string name = folder.filename().string();
    if (!parent || (mkdirat(parent.get(), name.c_str(), 0700) != 0 && errno != EEXIST)) return std::nullopt;
    // A folder that someone else owns or may write to would let them listen or inject.
    struct stat st{};
    if (fstatat(parent.get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(st.st_mode) ||
        st.st_uid != geteuid() || (st.st_mode & (S_IWGRP | S_IWOTH)) != 0)
        return std::nullopt;
    // Sockets are named by paths: the path must lead to that same folder.
    struct stat byPath{};
    if (stat(folder.c_str(), &byPath) != 0 || byPath.st_dev != st.st_dev || byPath.st_ino != st.st_ino)
        return std::nullopt;
    return folder;
}

DistributedNotificationCenter& DistributedNotificationCenter::defaultCenter() {
    static DistributedNotificationCenter center;
    return center;
}

std::size_t DistributedNotificationCenter::postNotificationName(std::string_view name) {
    if (name.empty() || name.size() > kMaxNameLength) return 0;
    const auto folder = distributedNotificationsDirectory();
    if (!folder) return 0;
    const int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return 0;
    std::size_t reached = 0;
    std::error_code error;
    for (fs::directory_iterator it(*folder, error), end; !error && it != end; it.increment(error)) {
        const fs::path& path = it->path();
        if (!path.native().ends_with(kSocketSuffix) || !it->is_socket(error)) continue;
        const auto address = socketAddress(path);
        if (!address) continue;
        // Never block on an observer whose queue is full.
        if (sendto(fd, name.data(), name.size(), MSG_DONTWAIT,
                   reinterpret_cast<const sockaddr*>(&*address), sizeof *address) ==
            static_cast<ssize_t>(name.size()))
            ++reached;
    }
    close(fd);
    return reached;
}

std::unique_ptr<DistributedNotificationObserver> DistributedNotificationObserver::make() {
    static std::atomic<unsigned> counter{0};
    const auto folder = distributedNotificationsDirectory();
    if (!folder) return nullptr;
    const fs::path path = *folder / (std::to_string(getpid()) + "." + std::to_string(counter++) +
                                     std::string(kSocketSuffix));
    const auto address = socketAddress(path);
    if (!address) return nullptr;
    const int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return nullptr;
    unlink(path.c_str());  // left behind by an earlier process with the same id
    if (bind(fd, reinterpret_cast<const sockaddr*>(&*address), sizeof *address) != 0) {
        close(fd);
        return nullptr;
    }
    return std::unique_ptr<DistributedNotificationObserver>(
        new DistributedNotificationObserver(fd, path));
}

DistributedNotificationObserver::~DistributedNotificationObserver() {
    close(fd_);
    unlink(path_.c_str());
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
