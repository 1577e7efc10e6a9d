#pragma once
// Permissions of an unpacked tree. An archive carries the modes of its entries, and the
// unpacking tool keeps them, so a signed bundle can arrive with folders and files that any
// user may write, or with set-user-id programs: the signature does not cover modes.

#include <filesystem>

namespace qv_platform {

// Removes group and other write permission and the set-user-id and set-group-id bits from the
// folder and everything below it. Links are neither followed nor changed, at any depth. False
// when an entry could not be read or changed, or the tree is deeper than the walk allows; the
// tree may then be partly changed and must not be used.
bool restrictTreePermissions(const std::filesystem::path& root);

}  // namespace qv_platform
