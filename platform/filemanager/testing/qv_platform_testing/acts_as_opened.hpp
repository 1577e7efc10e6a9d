#pragma once

// Holds the opening of a file or folder, whoever opens it, until something has been done: a
// moment between another process's look at a name and its opening of what it looked at.

#include <fcntl.h>
#include <poll.h>
#include <sys/fanotify.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <thread>
#include <utility>

namespace qv_platform_testing {

// Acts as the file or folder is opened, whoever opens it, before the opening goes on; none when the system
// lets this process watch no opening (fanotify).
class ActsAsOpened {
public:
    ActsAsOpened(const std::filesystem::path& file, std::function<void()> act) : act_(std::move(act)) {
        group_ = fanotify_init(FAN_CLASS_CONTENT | FAN_CLOEXEC, O_RDONLY | O_CLOEXEC);
        if (group_ < 0) return;
        if (fanotify_mark(group_, FAN_MARK_ADD, FAN_OPEN_PERM | FAN_ONDIR, AT_FDCWD, file.c_str()) != 0) {
            close(group_);
            group_ = -1;
            return;
        }
        thread_ = std::thread([this] {
            while (!stop_) {
                pollfd ready{group_, POLLIN, 0};
                if (poll(&ready, 1, 50) <= 0) continue;
                alignas(fanotify_event_metadata) char buffer[4096];
                const ssize_t length = read(group_, buffer, sizeof buffer);
                auto* event = reinterpret_cast<fanotify_event_metadata*>(buffer);
                for (ssize_t left = length; FAN_EVENT_OK(event, left); event = FAN_EVENT_NEXT(event, left)) {
                    if (act_) std::exchange(act_, nullptr)();
                    const fanotify_response allow{event->fd, FAN_ALLOW};
                    (void)!write(group_, &allow, sizeof allow);
                    close(event->fd);
                }
            }
        });
    }
    ~ActsAsOpened() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        if (group_ >= 0) close(group_);
    }
    bool watching() const { return group_ >= 0; }

private:
    std::function<void()> act_;
    int group_ = -1;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

}  // namespace qv_platform_testing
