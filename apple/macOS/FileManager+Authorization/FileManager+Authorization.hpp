#pragma once
// File operations of the installer that work as the current user where the file system allows
// it and fall back to one privileged shell command where it does not. Each returns a Boolean
// and never throws; failures are logged.
//
// The privileged commands are fixed texts. Paths and names reach them only through the
// commands' variables (qv_platform::setCommandVariable), which the shell expands inside double
// quotes, so no path can change what a command does. The variables stay set afterwards; the next
// operation overwrites them. Not for concurrent use.
//
// No privileged step acts through a link that the user or another account could have made or
// changed: a path through one is refused, as is a Trash folder that is a link or not the user's
// own folder. The superuser's own links on a way only it may change are taken, and the steps
// work on the physical path. Nor does one act in a folder where other accounts may add names
// (group or others may write in it, sticky or not): there the names it moves, clears or writes
// may hold anything of another account's. Each refusal is one log record naming the folder.
//
// Nor does one act on an item or in a folder that is neither the user's nor the superuser's, nor,
// in a run of another account's, replace, trash or archive an item of the superuser's that is not
// a copy of the application (its bundle identifier, one of kApplicationBundleIdentifiers, read
// from the item that was judged where only the superuser can have written it).
//
// Those checks are made here, before the password is asked for; the command runs later, and a
// path handed to it would be resolved again then, when a folder of the user's on it may have
// become a link, or another folder may have been exchanged in at its path. So a command is
// handed folders and names, each folder and item with the identity that the checks saw: it
// enters each folder it acts in first, proves that it is the one that was checked (its physical
// path and its identity), and acts only by names relative to the folders it holds, before it
// makes, moves or removes anything. In a folder the user may change, it first renames an item
// into a folder it made and holds, and proves it there. The commands are the shell files in
// commands/, embedded at build time (PrivilegedCommands.hpp, generated); each file's head says
// what it takes, what it ends with and, for each tool it runs, where that tool writes and why
// nothing it opens can be changed by the user or another account while it runs.

#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "FileManager+Authorization/PrivilegedCommands.hpp"

namespace qv_installer {

// The administrator prompt of every privileged command.
inline constexpr std::string_view kAuthorizationPrompt =
    "Quorvel needs to update some of its files, which requires the password you use to log in to your Mac.";

// Exit statuses of the commands' own checks, handed to every command as variables of the same
// names without the "k" and "Status" (FIRST_FOLDER_REPLACED, …). A folder that fails its proof
// ends the command with its status (the first folder it enters, the second, or the folder it
// makes for a tool), before anything is moved into or out of it. An item that could not reach
// its name ends it with the last two: put back where it was (or, for an archive, not put in
// place), or left under the temporary name.
inline constexpr int kFirstFolderReplacedStatus = 96;
inline constexpr int kSecondFolderReplacedStatus = 97;
inline constexpr int kMadeFolderReplacedStatus = 98;
inline constexpr int kNotPutInPlaceStatus = 99;
inline constexpr int kNotPutBackStatus = 100;
// An item that is not the one that was checked (left where it stood); a name the command must use
// that holds what it may not remove; an archive that would inflate past what ordinary accounts
// may still use where it is unpacked.
inline constexpr int kItemReplacedStatus = 101;
inline constexpr int kNameTakenStatus = 102;
inline constexpr int kTooLargeStatus = 103;
// An item that the user may not read whole, or that holds other than files, folders and links,
// which her copy into a Trash on another file system would not copy whole (put back).
inline constexpr int kUnreadableStatus = 104;

// Which file or folder an item is, whatever stands at its path later.
struct ItemIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    bool operator==(const ItemIdentity&) const = default;
};
ItemIdentity identityOf(const struct stat& st);

// True when the item is gone from its place (trashed, or deleted by the privileged way when the
// home folder has no .Trash), or was not there.
bool trashItemAtPathWithAuthentication(const std::filesystem::path& at);
// True when the source now stands at the destination and its registration was accepted. A
// privileged move takes the source from its folder only while that folder is the one held
// (`heldSourceFolder`, when given: the staging folder that the installer holds).
bool moveToPathWithAuthentication(const std::filesystem::path& at, const std::filesystem::path& to,
                                  std::optional<ItemIdentity> heldSourceFolder = std::nullopt);
bool registerAppInLaunchServices(const std::filesystem::path& at);
// True when an archive of the item was written beside it (<name>.zip, else <name>.<k>.zip up to
// the limit), or the item does not exist.
bool zipItemAtPathWithAuthentication(const std::filesystem::path& at, std::int64_t zipFileLimit);
// Archived (limit 5), then trashed.
bool zipAndTrashItemAtPathWithAuthentication(const std::filesystem::path& at);

// The privileged steps of trash, move and archive.
bool trashItemWithPrivileges(const std::filesystem::path& at);
bool moveItemWithPrivileges(const std::filesystem::path& at, const std::filesystem::path& to,
                            std::optional<ItemIdentity> heldSourceFolder = std::nullopt);
bool zipItemWithPrivileges(const std::filesystem::path& at, const std::string& archiveName);

// Whether moving onto the destination takes the privileged way (its folder, or an existing
// destination, is not writable by the user).
bool moveNeedsPrivileges(const std::filesystem::path& to);
// Unpacks the archive (a file of `archiveSize` bytes in a folder of the user's, read with her
// rights) as the superuser into the new folder stage, in the destination's folder; see
// commands/unpack.sh. True when it was unpacked; otherwise `failure` (when given) tells why.
enum class UnpackFailure {
    Refused,        // by a check of the step's, before or after the password was asked for; told
    NotAuthorized,  // the command did not run to its end
    Failed,         // a tool of the command failed: the archive could not be read or unpacked
};
// `proof` (when given) receives this run's token, which the staging folder's proof holds.
bool unzipItemWithPrivileges(const std::filesystem::path& archive, std::uintmax_t archiveSize,
                             const std::filesystem::path& stage, const std::filesystem::path& destination,
                             UnpackFailure* failure = nullptr, std::string* proof = nullptr);
// Whether the open folder is the staging folder that the unpacking with this token made: the
// superuser's, closed to group and others, holding the proof (kUnpackedProofName, a regular file
// of the superuser's, never followed) that names this token and the folder's own identity. Another
// folder put at the staging folder's name (hers, or the superuser's from an earlier run) is not.
bool isTheFolderTheUnpackingMade(int folder, std::string_view token);
// The name of the proof in the staging folder: never an item of the application's.
inline constexpr std::string_view kUnpackedProofName = ".qv-unpacked";
// Removes a staging folder made by unzipItemWithPrivileges: the one held (`held`, when given),
// else the one that stands at the path when the step is checked.
bool removeStagingFolderWithPrivileges(const std::filesystem::path& stage,
                                       std::optional<ItemIdentity> held = std::nullopt);
// The path with the links on its way resolved, when each is one that only the superuser could have
// made or changed: the superuser's link in a folder that, like every folder above it, is the
// superuser's and no one else may write in (as where /home leads to /var/home). None when the
// way passes through any other link, the last component included. What does not exist yet is
// kept as spelled.
std::optional<std::filesystem::path> physicalPathForPrivilegedStep(const std::filesystem::path& path);

// The temporary name of a privileged trash (<item without extension>.<seconds>.app) and the
// path reserved beside a move's destination (<destination without extension>.old.<extension>),
// which earlier versions used for the old copy and is only cleared now.
std::filesystem::path privilegedTrashTemporaryPath(const std::filesystem::path& item, double secondsSince1970);
std::filesystem::path reservedPathForMove(const std::filesystem::path& destination);
// Where a privileged move stages the new copy, hidden and without the bundle extension:
// .qv-item-swap-<destination without extension>-<real user id>.
std::filesystem::path stagingPathForMove(const std::filesystem::path& destination);
// Where the privileged unpacking stages the new copy in the Applications folder:
// <kUnpackingFolderPrefix>-<real user id>.
std::filesystem::path unpackingFolderIn(const std::filesystem::path& applications);
inline constexpr std::string_view kUnpackingFolderPrefix = ".qv-item-staging";
// The folders that a privileged command makes for itself in a folder it acts in, each of a new
// name that starts so, then the real user id and "-" (holdingFolderPrefix()), and removes when it
// ends. The command locks it while it runs; the next command in that folder removes one that a
// killed command left.
inline constexpr std::string_view kHoldingFolderPrefix = ".qv-item-hold-";
std::string holdingFolderPrefix();
// An item that a privileged command could not put back at its own name (something stood there by
// then) stands beside it, at <name><kPutBackInfix><real user id>-<8 characters>.
inline constexpr std::string_view kPutBackInfix = ".put-back-";
// These names are the account's own: the runs of one account take turns (the installation lock),
// and each privileged step first clears what a killed run of the account left at the name;
// runs of other accounts may work in the same folder at the same time.

}  // namespace qv_installer
