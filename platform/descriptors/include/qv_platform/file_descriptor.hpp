#pragma once
// An open file descriptor held by one owner, who may hand it on (by moving it) or give it up
// (release); whatever it holds when it goes is closed.

namespace qv_platform {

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

// The one descriptor that the next byte on the socket carries (SCM_RIGHTS), close-on-exec; none
// when that byte carries none, or no byte comes.
FileDescriptor receiveDescriptor(int socket);
// Hands a copy of the descriptor over with one byte on the socket (SCM_RIGHTS): whether it went.
// Async-signal-safe, for a child of a threaded process too.
bool sendDescriptor(int socket, int fd);

}  // namespace qv_platform
