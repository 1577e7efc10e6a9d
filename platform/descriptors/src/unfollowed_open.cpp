/*
 * Opens a name, refusing a link as its last component, and checks the kind on the opened
 * descriptor.
 */
#include "qv_platform/unfollowed_open.hpp"

#include <fcntl.h>

namespace qv_platform {

FileDescriptor openUnfollowed(int folder, const char* name, Unfollowed kind, struct stat* status) {
    const bool asFolder = kind == Unfollowed::folder;
    // Without O_NONBLOCK, a FIFO would hold up the open until a writer came.
    const int flags = O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (asFolder ? O_DIRECTORY : 0);
    FileDescriptor fd(::openat(folder, name, flags));
    struct stat st{};
    if (!fd || ::fstat(fd.get(), &st) != 0 || (asFolder ? !S_ISDIR(st.st_mode) : !S_ISREG(st.st_mode))) return {};
    if (status) *status = st;
    return fd;
}

}  // namespace qv_platform
