#pragma once
// The product's application as the installer finds it on disk and in the running system.
// Written once here: the pipeline, the launch and the clean-up of earlier runs must agree.

namespace qv_installer {

inline constexpr const char* kAppName = "Quorvel.app";
inline constexpr const char* kBundleIdentifier = "com.quorvel.quorvel";
inline constexpr const char* kPreviousMajorVersionName = "Quorvel 7.app";
// The bundle identifiers that a copy of the application carries: this version's and the previous
// major version's. An item of the superuser's at one of the application's names is a copy of it
// only when it carries one of these.
inline constexpr const char* kPreviousMajorVersionBundleIdentifier = "com.quorvel.quorvel7";
inline constexpr const char* kApplicationBundleIdentifiers[] = {kBundleIdentifier, kPreviousMajorVersionBundleIdentifier};

}  // namespace qv_installer
