/*
 * Closes descriptors when their owner goes or takes another, and passes them between processes
 * over a socket. Sending and receiving share one message layout, a single data byte with one
 * descriptor in the control buffer, and both retry when a signal interrupts them.
 */
#include "qv_platform/file_descriptor.hpp"

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace qv_platform {

namespace {

// A message of one byte with room for one descriptor.
struct OneDescriptorsMessage {
    char byte = 0;
    iovec data{&byte, 1};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
    msghdr message{};
    OneDescriptorsMessage() {
        message.msg_iov = &data;
        message.msg_iovlen = 1;
        message.msg_control = control;
        message.msg_controllen = sizeof control;
    }
    // `data` and `message` point into the object itself, so a copy would still refer to the
    // original's buffers.
    OneDescriptorsMessage(const OneDescriptorsMessage&) = delete;
    OneDescriptorsMessage& operator=(const OneDescriptorsMessage&) = delete;
};

}  // namespace

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept {
    // Without this test, moving an object onto itself would close the descriptor it is to keep.
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = other.release();
    }
    return *this;
}

FileDescriptor::~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
}

FileDescriptor receiveDescriptor(int socket) {
    OneDescriptorsMessage received;
    ssize_t n;
    while ((n = recvmsg(socket, &received.message, MSG_CMSG_CLOEXEC)) < 0 && errno == EINTR) {
    }
    // End of stream gives 0 and an error -1, so the control data is looked at only after a byte
    // has come.
    const cmsghdr* header = n == 1 ? CMSG_FIRSTHDR(&received.message) : nullptr;
    if (!header || header->cmsg_level != SOL_SOCKET || header->cmsg_type != SCM_RIGHTS ||
        header->cmsg_len != CMSG_LEN(sizeof(int)))
        return {};
    int handed = -1;
    std::memcpy(&handed, CMSG_DATA(header), sizeof handed);
    return FileDescriptor(handed);
}

bool sendDescriptor(int socket, int fd) {
    OneDescriptorsMessage sent;
    cmsghdr* header = CMSG_FIRSTHDR(&sent.message);
    header->cmsg_level = SOL_SOCKET;
    header->cmsg_type = SCM_RIGHTS;
    header->cmsg_len = CMSG_LEN(sizeof(int));
    std::memcpy(CMSG_DATA(header), &fd, sizeof fd);
    ssize_t n;
    // MSG_NOSIGNAL turns a closed peer into an error return, where SIGPIPE could end the process.
    while ((n = sendmsg(socket, &sent.message, MSG_NOSIGNAL)) < 0 && errno == EINTR) {
    }
    return n == 1;
}

}  // namespace qv_platform
