#pragma once
// Distributed notifications between the current user's local processes: a posted name reaches
// every observer that is listening at that moment. Each observer is a Unix datagram socket in
// one shared folder, and posting sends the name to every socket there; nothing is queued for an
// observer that starts later, and the poster never waits for anyone.
//
// Setting QV_NOTIFICATIONS_DIR names the folder; else $XDG_RUNTIME_DIR/qv-notifications, else
// /tmp/qv-notifications-<uid>. The folder must belong to the current user and be closed to
// everyone else, so only the user's own processes can post to or listen on it.

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace qv_platform {

// A folder of the observers' sockets that could not be used, and why, for a record.
struct UnusableNotificationsFolder {
    std::filesystem::path folder;
    std::string cause;
};

// The folder of the observers' sockets, created (mode 0700) when missing; none when it cannot
// be made, is not the current user's private folder, is reached through another account's
// link, or stands in a folder where another account may rename what it holds (another account's
// own folder included), with the folder and why in `unusable` (when given).
std::optional<std::filesystem::path> distributedNotificationsDirectory(UnusableNotificationsFolder* unusable = nullptr);

class DistributedNotificationCenter {
public:
    static DistributedNotificationCenter& defaultCenter();

    // Sends the name, with no object and no user information, to every observer listening now.
    // Returns how many observers it reached; an observer that has gone is skipped.
    std::size_t postNotificationName(std::string_view name);
};

// Listens for every posted name until it is destroyed.
class DistributedNotificationObserver {
public:
    // None when the folder or the socket cannot be made.
    static std::unique_ptr<DistributedNotificationObserver> make();
    ~DistributedNotificationObserver();
    DistributedNotificationObserver(const DistributedNotificationObserver&) = delete;
    DistributedNotificationObserver& operator=(const DistributedNotificationObserver&) = delete;

    // The next name in the order posted, waiting at most `timeout`; none when nothing came.
    std::optional<std::string> next(std::chrono::milliseconds timeout);

    // The socket as named under the folder's path; the observer itself reaches it only through
    // the folder it opened and checked, which it keeps open.
    const std::filesystem::path& socketPath() const noexcept { return path_; }

private:
    DistributedNotificationObserver(int fd, int folder, std::filesystem::path path)
        : fd_(fd), folder_(folder), path_(std::move(path)) {}
    int fd_;
    int folder_;
    std::filesystem::path path_;
};

}  // namespace qv_platform
