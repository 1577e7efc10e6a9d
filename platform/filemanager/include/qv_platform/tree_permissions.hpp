#pragma once
// Permissions and copies of whole trees; no owner is changed. The folder that holds the tree's
// top is opened by its path, as the system resolves it (links on that path followed); from there
// every step goes through an open folder, and no link in the tree is followed. An archive carries
// the modes of its entries, and the unpacking tool keeps them, so a signed bundle can arrive with
// folders and files that any user may write, or with set-user-id programs: the signature covers
// only whether a file may be run.

#include <sys/types.h>

#include <filesystem>
#include <system_error>

namespace qv_platform {

// Removes group and other write permission and the set-user-id and set-group-id bits from the
// folder and everything below it. Links are neither followed nor changed, at any depth. False
// when an entry could not be read or changed, or the tree is deeper than the walk allows; the
// tree may then be partly changed and must not be used.
bool restrictTreePermissions(const std::filesystem::path& root);

// Gives the running account write permission on each folder of its own from the item down, so
// that an item it made read-only can be moved, replaced or removed with its own rights. Links are
// neither followed nor changed; folders of other accounts' are left as they are. Best effort:
// what cannot be changed makes the step that follows fail on its own.
void makeOwnFoldersWritable(const std::filesystem::path& root);

// Copies the item (a folder with everything below it, a file or a link) to the destination,
// where nothing may stand yet, with the same modes, each folder opened to others only once all it
// holds is in it. Links are copied as links. On failure what was copied is removed again, and
// the error is the one that stopped the copy (EEXIST when something stood at the destination).
bool copyTree(const std::filesystem::path& source, const std::filesystem::path& destination, std::error_code& error);

}  // namespace qv_platform
