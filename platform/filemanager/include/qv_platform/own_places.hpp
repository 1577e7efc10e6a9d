#pragma once
// The places the installer writes on a user's behalf (its log, the Trash, the notification
// folder, the installation lock) are reached without following a link that another account
// could have planted, and what is opened there is used only when it is what it should be. A
// superuser run with the user's home folder would otherwise write wherever the user's links
// lead.

#include <sys/types.h>

#include <filesystem>
#include <initializer_list>
#include <string>
#include <system_error>

namespace qv_platform {

// An open file descriptor, closed when it goes.
class FileDescriptor {
public:
    FileDescriptor() = default;
    explicit FileDescriptor(int fd) : fd_(fd) {}
    FileDescriptor(FileDescriptor&& other) noexcept : fd_(other.release()) {}
    FileDescriptor& operator=(FileDescriptor&& other) noexcept;
    ~FileDescriptor();

    int get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }
    int release() {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }

private:
    int fd_ = -1;
};

// The folder at the absolute path, walked one component at a time from the root folder. A link
// is followed only when the superuser or the account running this process owns it (no one else
// could have put it there); any other link ends the walk with ELOOP. With `create`, missing
// folders are made on the way, mode 0700. The result is an O_PATH descriptor for the *at calls;
// an empty one with the error set when the folder cannot be reached that way.
FileDescriptor openFolderWithoutOthersLinks(const std::filesystem::path& path, bool create,
                                            std::error_code& error);

// Why an opened item must not be used as a file of one of the owners: it is not a regular
// file, another account owns it, it has more than one name, or (with privateToOwner) others may
// open it. Empty when it may be used.
std::string fileUseProblem(int fd, std::initializer_list<uid_t> owners, bool privateToOwner = false);

}  // namespace qv_platform
