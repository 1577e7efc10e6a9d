#pragma once
// Removal of the quarantine attribute "com.apple.quarantine" with the system's xattr tool (here
// qv-xattr beside the installer, or the tool the setting QV_XATTR_TOOL names), as the current
// user.

#include <filesystem>

namespace qv_installer {

// True when the tool ran and its output shows no failure: the attribute was removed or was not
// present. False when the tool cannot be run, reports a failure, or has not ended within
// 8 seconds. Blocks for at most about 8 seconds.
bool setQuarantineAsNone(const std::filesystem::path& at, bool recursive);

}  // namespace qv_installer
