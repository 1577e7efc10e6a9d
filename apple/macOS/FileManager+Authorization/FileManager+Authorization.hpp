#pragma once
// File operations of the installer that work as the current user where she may write in the
// item's folder, and fall back to one privileged shell command where she may not. The file
// operations return a Boolean (the unpacking, how it ended), never throw and log their failures;
// the ways, identities, paths and names below only tell.
//
// The superuser acts only in its own places: a privileged step runs only when every folder it
// acts in is the superuser's, closed to group and others for writing, on a way from / that only
// the superuser can change (a link on it the superuser's own, in such a folder). There no one
// else can add, exchange or remove a name, so no act of the superuser's there needs a proof
// against the user. Every item a step changes is the superuser's and closed to others (and, in a
// run of another account's, a copy of the application: its bundle identifier, one of those the
// installer gives, actForApplication), the staged new copy, or an item of hers that she empties with
// her own rights first. In a folder she may change, nothing runs with the superuser's rights:
// her own items are made writable by her and then moved, replaced or trashed with her rights,
// and an item of the superuser's there is left, with a record that says what the user can do.
// Those judgements are made here, before the password is asked for; each refusal is one record.
//
// The privileged commands are fixed texts. Paths and names reach them only through the commands'
// variables (qv_platform::setCommandVariable), which the shell expands inside double quotes, so
// no path can change what a command does; every step starts from none. A command is handed
// folders and names, each folder with the identity that the checks saw: it enters each folder it
// acts in first, proves it the one that was checked, and acts by names relative to it. The
// commands are the shell files in commands/, embedded at build time (PrivilegedCommands.hpp,
// generated); each file's head says what it takes, what it ends with and what each tool it runs
// writes. Not for concurrent use.

#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "FileManager+Authorization/PrivilegedCommands.hpp"

namespace qv_installer {

// The administrator prompt of every privileged command.
inline constexpr std::string_view kAuthorizationPrompt =
    "Quorvel needs to update some of its files, which requires the password you use to log in to your Mac.";

// Exit statuses of the commands' own checks. A folder that fails its proof ends the command with
// its status (the first folder it enters, the second, or the staging folder it makes), before
// anything is moved into or out of it.
inline constexpr int kFirstFolderReplacedStatus = 96;
inline constexpr int kSecondFolderReplacedStatus = 97;
inline constexpr int kMadeFolderReplacedStatus = 98;
// An archive that could not reach its name.
inline constexpr int kNotPutInPlaceStatus = 99;
// The staging folder at its name is not the one the installer holds (left where it stood); an
// installer's name that holds what the command could not remove; an archive that would inflate
// past what ordinary accounts may still use where it is unpacked.
inline constexpr int kItemReplacedStatus = 101;
inline constexpr int kNameTakenStatus = 102;
inline constexpr int kTooLargeStatus = 103;
// An item that holds what is neither the superuser's nor the user's: neither may remove it, so it
// is neither archived nor removed.
inline constexpr int kHoldsOthersStatus = 104;
// How the unpacking failed, told apart for the record: the copy of the download, the count's
// refusal, unzip, what unzip made against what the count read, the installer's end, and unzip
// ended by its bound.
inline constexpr int kCopyFailedStatus = 105;
inline constexpr int kArchiveRefusedStatus = 106;
inline constexpr int kUnzipFailedStatus = 107;
inline constexpr int kPlacesDifferStatus = 108;
inline constexpr int kInstallerEndedStatus = 109;
inline constexpr int kUnzipTooSlowStatus = 110;
// An item that holds a name that unzip would not write as it stands: it is not archived.
inline constexpr int kNameNotRestoredStatus = 111;
// An item that changed once the walk of its archive began: it is not removed.
inline constexpr int kChangedAfterArchiveStatus = 112;
// An item whose archive could need more than the room of its folder's file system: it is not
// archived, and nothing is written.
inline constexpr int kNoRoomForArchiveStatus = 113;
// A tool of the command that could not be started (the system gave it no process, or her tool
// could not join her own cgroups): what it would have proved or done is neither.
inline constexpr int kToolNotStartedStatus = 114;

// The one table of those statuses: every command gets each one as a variable of its name, and
// the privileged steps' document lists exactly these rows (a test compares them).
struct CommandStatus {
    std::string_view name;
    int value;
    std::string_view meaning;
};
inline constexpr CommandStatus kCommandStatuses[] = {
    {"FIRST_FOLDER_REPLACED", kFirstFolderReplacedStatus,
     "the first folder it enters is no longer the folder that was checked"},
    {"SECOND_FOLDER_REPLACED", kSecondFolderReplacedStatus, "the same, for the second folder"},
    {"MADE_FOLDER_REPLACED", kMadeFolderReplacedStatus, "the staging folder is not the one just made"},
    {"NOT_PUT_IN_PLACE", kNotPutInPlaceStatus, "the archive could not reach its name"},
    {"ITEM_REPLACED", kItemReplacedStatus,
     "what stands at the staging folder's name is not the one the installer holds"},
    {"NAME_TAKEN", kNameTakenStatus, "an installer's name holds what the command could not remove"},
    {"TOO_LARGE", kTooLargeStatus,
     "the download, or what the archive inflates to, would leave too little room for others"},
    {"HOLDS_OTHERS", kHoldsOthersStatus,
     "the item holds what is neither the superuser's nor the user's, which neither may remove"},
    {"COPY_FAILED", kCopyFailedStatus,
     "her cat could not read the download, or the copy is not the size that was received"},
    {"ARCHIVE_REFUSED", kArchiveRefusedStatus, "the count refused the archive: unzip could read it another way"},
    {"UNZIP_FAILED", kUnzipFailedStatus, "unzip could not write an entry"},
    {"PLACES_DIFFER", kPlacesDifferStatus, "unzip made other places than the count read"},
    {"INSTALLER_ENDED", kInstallerEndedStatus, "the installer that started the command has ended"},
    {"UNZIP_TOO_SLOW", kUnzipTooSlowStatus,
     "unzip took longer than a slow disk needs to write what the count counted"},
    {"NAME_NOT_RESTORED", kNameNotRestoredStatus,
     "the item holds a name that unzip would not write as it stands, so it is not archived"},
    {"CHANGED_AFTER_ARCHIVE", kChangedAfterArchiveStatus,
     "the item changed once its archive's walk began, so it is not removed"},
    {"NO_ROOM_FOR_ARCHIVE", kNoRoomForArchiveStatus,
     "the item's archive could need more than the room of its folder's file system, so it is not archived"},
    {"TOOL_NOT_STARTED", kToolNotStartedStatus,
     "a tool that the command runs could not be started, so what it would have checked or done is not"},
};

// The application that the steps act for, as the installer names it: the bundle identifiers that
// a copy of it carries. In a run of another account's, an item of the superuser's is acted on
// only when it carries one of them; until they are given, none is.
struct ApplicationNames {
    std::vector<std::string> bundleIdentifiers;
};
void actForApplication(ApplicationNames names);

// Which file or folder an item is, whatever stands at its path later.
struct ItemIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    bool operator==(const ItemIdentity&) const = default;
};
ItemIdentity identityOf(const struct stat& st);

// How a step reaches an item: with the user's rights (she may write in its folder), with the
// superuser's (the folder is the superuser's own place), or not at all (refused, with its record:
// an item of the superuser's in her folder, her own folder that she may not write in, another
// account's item, a folder that is neither).
enum class StepWay { Plain, Privileged, Refused };
StepWay wayForMove(const std::filesystem::path& to);
StepWay wayForTrash(const std::filesystem::path& at);

// True when the item is gone from its place (trashed with her rights, or, in the superuser's own
// place, removed once the archive given stands beside it: without one, it is refused), or was not
// there.
bool trashItemAtPathWithAuthentication(const std::filesystem::path& at,
                                       const std::optional<std::filesystem::path>& archive = std::nullopt);
// True when the source now stands at the destination and its registration was accepted. A
// privileged move takes the source from its folder only while that folder is the one held
// (`heldSourceFolder`, when given: the staging folder that the installer holds).
bool moveToPathWithAuthentication(const std::filesystem::path& at, const std::filesystem::path& to,
                                  std::optional<ItemIdentity> heldSourceFolder = std::nullopt);
bool registerAppInLaunchServices(const std::filesystem::path& at);
// True when an archive of the item was written beside it (<name>.zip, else <name>.<k>.zip up to
// the limit), or the item does not exist; `written` (when given) receives the archive's path.
bool zipItemAtPathWithAuthentication(const std::filesystem::path& at, std::int64_t zipFileLimit,
                                     std::filesystem::path* written = nullptr);
// Archived (up to kArchiveLimit archives), then trashed; nothing is done to an item that could not
// be trashed. True too when another run archived and removed it meanwhile (the item gone, an
// archive of its name beside it).
inline constexpr int kArchiveLimit = 5;
bool zipAndTrashItemAtPathWithAuthentication(const std::filesystem::path& at);

// The privileged steps of trash, move and archive. The privileged trash removes the item, and
// only when its archive stands beside it: the superuser's items never go into her Trash. It
// removes only what the archive holds: an item that changed once the archive's walk began stays
// whole at its name, and what changes while it is removed stays at the name it left for. The
// archive and the removal are done, told so, where they meet the item gone from its name under
// another run's removal, an archive of its name beside it.
bool trashItemWithPrivileges(const std::filesystem::path& at, const std::optional<std::filesystem::path>& archive);
bool moveItemWithPrivileges(const std::filesystem::path& at, const std::filesystem::path& to,
                            std::optional<ItemIdentity> heldSourceFolder = std::nullopt);
// With `chosenFree`, the archive's name was free when the run chose it: the superuser's regular
// file that stands there by the step is another run's archive of the same item, which is done.
bool zipItemWithPrivileges(const std::filesystem::path& at, const std::string& archiveName, bool chosenFree = false);

// Unpacks the archive (a file of `archiveSize` bytes in a folder of the user's, read with her
// rights) as the superuser into the new folder stage, in the destination's folder, which must be
// the superuser's own place; see commands/unpack.sh.
enum class UnpackFailure {
    Refused,        // by a check of the step's, before or after the password was asked for; told
    NotAuthorized,  // the command did not run to its end
    Failed,         // a tool of the command failed: the archive could not be read or unpacked
};
// How the unpacking ended: true when it was unpacked, else `failure` tells why. `token` is this
// run's, which the staging folder's proof holds (empty when no command was given one).
struct Unpacking {
    std::optional<UnpackFailure> failure;
    std::string token;
    explicit operator bool() const { return !failure; }
};
Unpacking unzipItemWithPrivileges(const std::filesystem::path& archive, std::uintmax_t archiveSize,
                                  const std::filesystem::path& stage, const std::filesystem::path& destination);
// Whether the open folder is the staging folder that the unpacking with this token made: the
// superuser's, closed to group and others, holding the proof (kUnpackedProofName, a regular file
// of the superuser's, never followed) that names this token and the folder's own identity.
bool isTheFolderTheUnpackingMade(int folder, std::string_view token);
// Whether the open staging folder's proof names an installer that still runs (its process, with
// the start time it had): only the superuser can have written the proof, so nothing another
// account may open, lock or write makes a folder seem in use.
bool proofNamesALiveInstaller(int folder);
// The name of the proof in the staging folder: never an item of the application's. It holds the
// run's token, the folder's identity and the installer's process and start time, one a line.
inline constexpr std::string_view kUnpackedProofName = ".qv-unpacked";
// The name of the superuser's copy of the download in the staging folder while it is counted and
// unpacked (COPY_NAME), which no entry may take at the top of the archive either.
inline constexpr std::string_view kUnpackedCopyName = "archive.zip";
// Removes a staging folder made by unzipItemWithPrivileges: the one held (`held`, when given),
// else the one that stands at the path when the step is checked. True when nothing stands there;
// what of it stays is told, as the account's next unpacking there removes it.
bool removeStagingFolderWithPrivileges(const std::filesystem::path& stage,
                                       std::optional<ItemIdentity> held = std::nullopt);

// The path reserved beside a move's destination (<destination without extension>.old.<extension>)
// and the hidden name where older versions of the installer staged the new copy
// (kEarlierVersionsStagingPrefix-<destination without extension>-<real user id>). This installer
// puts nothing at either; they are only cleared (the reserved copy put back when it is the only
// copy), since a killed run of such a version may have left its copy there and nothing tells when
// the last of those is gone: both by the unpacking and the move, and the reserved copy also by the
// clean-up of leftovers, which does not look for the staged name.
std::filesystem::path reservedPathForMove(const std::filesystem::path& destination);
std::filesystem::path earlierVersionsStagingPath(const std::filesystem::path& destination);
inline constexpr std::string_view kEarlierVersionsStagingPrefix = ".qv-item-swap";
// The names that the privileged commands give what they make in the superuser's own places, each
// followed by "-" and the real user id: the unpacking's staging folder (unpackingFolderIn) and
// where it is made, the archive while it is written, and the previous version as it is removed. What a killed command
// left at them is removed by the account's next privileged step in that folder (the staging
// folder only by its next unpacking, and nothing by the staging folder's removal), and by a run
// as the superuser: every account's staging folder that no live run uses, but only its own
// archive and removed item. The runs of one account take turns (the installation lock).
inline constexpr std::string_view kUnpackingFolderPrefix = ".qv-item-staging";
// Where the unpacking makes its staging folder and writes its proof, before it gives the folder
// its name: no clean-up reads it, and only the account's next unpacking there removes it.
inline constexpr std::string_view kMakingFolderPrefix = ".qv-item-making";
inline constexpr std::string_view kArchivePartPrefix = ".qv-item-archive";
inline constexpr std::string_view kRemovedItemPrefix = ".qv-item-removed";
std::filesystem::path unpackingFolderIn(const std::filesystem::path& applications);
// One of those names for the run's account: <prefix>-<real user id>.
std::string installerName(std::string_view prefix);
// The two of them that a command of the account's leaves when it is killed, and that every command
// but the staging folder's removal clears where it acts (PART_NAME and REMOVED_NAME): the
// archive being written and the previous version being removed.
struct LeftoverNames {
    std::string archivePart;
    std::string removedItem;
};
LeftoverNames leftoverNames();

}  // namespace qv_installer
