#pragma once
// Opening what stands at a name for reading, never through a link there and never waiting on a
// FIFO or device: what another account may have put at the name is read only when it is the kind
// of item asked for.

#include <sys/stat.h>

#include "qv_platform/file_descriptor.hpp"

namespace qv_platform {

enum class Unfollowed { folder, regularFile };

// The item at the name in the open folder (AT_FDCWD for a path, whose earlier components are
// followed as usual), opened without following a link at the name, when it is a folder or a
// regular file as asked; `status` (when given) receives what it is. An empty descriptor otherwise.
FileDescriptor openUnfollowed(int folder, const char* name, Unfollowed kind, struct stat* status = nullptr);

}  // namespace qv_platform
