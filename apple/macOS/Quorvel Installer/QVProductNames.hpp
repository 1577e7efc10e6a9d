#pragma once
// The product's application as the installer finds it on disk and in the running system.
// Written once here: the pipeline, the launch and the clean-up of earlier runs must agree.

namespace qv_installer {

inline constexpr const char* kAppName = "Quorvel.app";
inline constexpr const char* kBundleIdentifier = "com.quorvel.quorvel";
inline constexpr const char* kPreviousMajorVersionName = "Quorvel 7.app";

}  // namespace qv_installer
