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
// No privileged step acts through a link: a path with a linked component is refused, as is a
// Trash folder that is a link or not the user's own folder. Nor does one act in a folder where
// other accounts may add names (group or others may write in it, sticky or not): there the
// names it moves, clears or writes may hold anything of another account's. Each refusal is one
// log record naming the folder.
//
// Those checks are made here, before the password is asked for; the command runs later, and a
// path handed to it would be resolved again then, when a folder of the user's on it may have
// become a link. So a command is handed folders and names: it enters each folder it acts in
// first, proves that it is the one that was checked (its physical path is the checked one), and
// acts only by names relative to the folders it holds, before it makes, moves or removes
// anything. A second folder is held open as descriptor 8 and reached as /dev/fd/8, which
// leads to the folder held, whatever now stands at its path.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace qv_installer {

// The administrator prompt of every privileged command.
inline constexpr std::string_view kAuthorizationPrompt =
    "Quorvel needs to update some of its files, which requires the password you use to log in to your Mac.";

// A folder that fails its proof ends the command with one of these exit statuses, the first
// folder it enters or the second, before anything was made, moved or removed.
#define QV_FIRST_FOLDER_REPLACED 96
#define QV_SECOND_FOLDER_REPLACED 97
inline constexpr int kFirstFolderReplacedStatus = QV_FIRST_FOLDER_REPLACED;
inline constexpr int kSecondFolderReplacedStatus = QV_SECOND_FOLDER_REPLACED;
#define QV_TEXT_(x) #x
#define QV_TEXT(x) QV_TEXT_(x)
#define QV_ENTER_CHECKED_FOLDER \
    "enter_checked() { cd -- \"$1\" && [ \"$(/bin/pwd -P)\" = \"$1\" ] || exit \"$2\"; }; "
#define QV_ENTER_FIRST_FOLDER(variable) "enter_checked \"$" variable "\" " QV_TEXT(QV_FIRST_FOLDER_REPLACED)
#define QV_ENTER_SECOND_FOLDER(variable) "enter_checked \"$" variable "\" " QV_TEXT(QV_SECOND_FOLDER_REPLACED)

// The command templates. Every name reaches a command as one operand after "--", prefixed with
// the folder it is in ("./" or "/dev/fd/8/"), and mv is told that its target is the new name
// itself (-T), never a folder to move into, so a folder that appears at a target cannot swallow
// the item and nothing that stands at a name is followed. The item to trash is first renamed in
// its folder (FILE_FOLDER) to its temporary name, then moved into the Trash under that name.
inline constexpr std::string_view kTrashIntoTrashCommand =
    QV_ENTER_CHECKED_FOLDER QV_ENTER_FIRST_FOLDER("FILE_FOLDER") " && exec 8<. && " QV_ENTER_SECOND_FOLDER(
        "TRASH_FOLDER") " && "
    "/bin/mv -fT -- \"/dev/fd/8/$FILE_NAME\" \"/dev/fd/8/$TMP_NAME\" && "
    "/bin/mv -fT -- \"/dev/fd/8/$TMP_NAME\" \"./$TMP_NAME\"";
inline constexpr std::string_view kTrashByDeletingCommand =
    QV_ENTER_CHECKED_FOLDER QV_ENTER_FIRST_FOLDER("FILE_FOLDER") " && "
    "/bin/mv -fT -- \"./$FILE_NAME\" \"./$TMP_NAME\" && /bin/rm -rf -- \"./$TMP_NAME\"";
// The moving commands enter the source's folder first (SRC_FOLDER, held as descriptor 8), then
// the destination's (DST_FOLDER), where they act.
#define QV_ENTER_SOURCE_AND_DESTINATION_FOLDERS \
    QV_ENTER_CHECKED_FOLDER QV_ENTER_FIRST_FOLDER("SRC_FOLDER") " && exec 8<. && " QV_ENTER_SECOND_FOLDER("DST_FOLDER")
// A reserved old copy (TMP_NAME) that an interrupted run left behind is put back when it is the
// only copy, else removed, before the reserved name is used again.
#define QV_CLEAR_STALE_RESERVED_NAME                                                                   \
    "if [ -e \"./$TMP_NAME\" ] || [ -L \"./$TMP_NAME\" ]; then "                                       \
    "if [ -e \"./$DST_NAME\" ] || [ -L \"./$DST_NAME\" ]; then /bin/rm -rf -- \"./$TMP_NAME\"; "           \
    "else /bin/mv -fT -- \"./$TMP_NAME\" \"./$DST_NAME\"; fi; fi"
// Swaps the two items in one step (renameat2 with RENAME_EXCHANGE, relative to the folder the
// shell stands in), so that the destination is at every moment the old or the new copy. Perl
// runs in taint mode, which ignores the library and option variables of the environment.
#define QV_EXCHANGE_NEW_AND_DESTINATION                                                                 \
    "/usr/bin/perl -T -e 'require \"syscall.ph\"; my ($x) = $ARGV[0] =~ /\\A(.*)\\z/s; "                  \
    "my ($y) = $ARGV[1] =~ /\\A(.*)\\z/s; syscall(&SYS_renameat2(), -100, $x, -100, $y, 2) == 0 or exit 1' " \
    "-- \"./$NEW_NAME\" \"./$DST_NAME\""
// The new copy is first staged beside the destination under a hidden name (NEW_NAME), so that it
// crosses file systems before anything of the old one is touched and a partial copy is removed;
// then it is swapped with the old copy in one step, and the old copy, now under the hidden name,
// is removed. A run killed at any point leaves one complete copy in place and at most the
// hidden item, which the next privileged step clears.
inline constexpr std::string_view kMoveOverExistingCommand =
    "                " QV_ENTER_SOURCE_AND_DESTINATION_FOLDERS " &&\n"
    "                /bin/rm -rf -- \"./$NEW_NAME\" && " QV_CLEAR_STALE_RESERVED_NAME " &&\n"
    "                { /bin/mv -fT -- \"/dev/fd/8/$SRC_NAME\" \"./$NEW_NAME\" || { /bin/rm -rf -- \"./$NEW_NAME\"; false; }; } &&\n"
    "                if [ -e \"./$DST_NAME\" ] || [ -L \"./$DST_NAME\" ]; then "
    "if " QV_EXCHANGE_NEW_AND_DESTINATION "; then /bin/rm -rf -- \"./$NEW_NAME\"; true; "
    "else /bin/rm -rf -- \"./$NEW_NAME\"; false; fi; "
    "else /bin/mv -fT -- \"./$NEW_NAME\" \"./$DST_NAME\" || { /bin/rm -rf -- \"./$NEW_NAME\"; false; }; fi";
inline constexpr std::string_view kMoveCommand =
    "                                        " QV_ENTER_SOURCE_AND_DESTINATION_FOLDERS " && "
    "/bin/rm -rf -- \"./$NEW_NAME\" && "
    "{ /bin/mv -fT -- \"/dev/fd/8/$SRC_NAME\" \"./$NEW_NAME\" && /bin/mv -fT -- \"./$NEW_NAME\" \"./$DST_NAME\" || "
    "{ /bin/rm -rf -- \"./$NEW_NAME\"; false; }; }";
// Archives the item FILE_NAME of FILE_FOLDER as DST_FILENAME beside it, its entries named from
// the item's own name down. Links inside the item are archived as links: the superuser must not
// read through them.
inline constexpr std::string_view kZipCommand =
    QV_ENTER_CHECKED_FOLDER QV_ENTER_FIRST_FOLDER("FILE_FOLDER") " && "
    "/usr/bin/zip -q -r -y \"./$DST_FILENAME\" \"./$FILE_NAME\"";
// Unpacks the archive FILE_NAME of the folder SRC_FOLDER into the new folder STAGE_NAME beside
// the destination (in DST_FOLDER; STAGE_PATH is its whole path) as the superuser, in a folder
// only it may write, so that what is validated is what gets installed: the archive is taken out
// of the user's folder first (only a plain file with no other link to it), and the new folder is
// entered and checked to be the one made. Everything unpacked stays the superuser's, without
// group or other write and without set-id bits. A stale staging folder (whatever stands at its
// name, a link included, is removed, not followed), staged copy or reserved copy is cleared
// first. The folder is held (an advisory lock on it, kept by the shell and unzip) while it is
// filled, so that the start-up clean-up of a run as the superuser leaves it alone; the caller
// holds it from then on. Unzip runs in a session of its own with no input: it has no terminal to
// ask for a password or about a name clash, so an encrypted entry or two entries of one name
// make it fail.
inline constexpr std::string_view kUnpackCommand =
    "umask 077 && " QV_ENTER_SOURCE_AND_DESTINATION_FOLDERS " &&\n"
    "/bin/rm -rf -- \"./$NEW_NAME\" \"./$STAGE_NAME\" && " QV_CLEAR_STALE_RESERVED_NAME " &&\n"
    "/bin/mkdir -m 700 -- \"./$STAGE_NAME\" &&\n"
    "cd -- \"./$STAGE_NAME\" && [ \"$(/bin/pwd -P)\" = \"$STAGE_PATH\" ] && exec 9<. && /usr/bin/flock -n 9 &&\n"
    "/bin/mv -n -- \"/dev/fd/8/$FILE_NAME\" ./archive.zip &&\n"
    "[ -n \"$(/usr/bin/find archive.zip -maxdepth 0 -type f -links 1)\" ] &&\n"
    "/usr/bin/setsid -w /usr/bin/unzip -qq archive.zip </dev/null >/dev/null 2>&1 && /bin/rm -f archive.zip &&\n"
    "/bin/chmod -R u+rwX,go+rX,go-w,ug-s . && /bin/chmod 755 .";
inline constexpr std::string_view kRemoveCommand =
    QV_ENTER_CHECKED_FOLDER QV_ENTER_FIRST_FOLDER("STAGE_FOLDER") " && /bin/rm -rf -- \"./$STAGE_NAME\"";
#undef QV_FIRST_FOLDER_REPLACED
#undef QV_SECOND_FOLDER_REPLACED
#undef QV_TEXT_
#undef QV_TEXT
#undef QV_ENTER_CHECKED_FOLDER
#undef QV_ENTER_FIRST_FOLDER
#undef QV_ENTER_SECOND_FOLDER
#undef QV_ENTER_SOURCE_AND_DESTINATION_FOLDERS
#undef QV_CLEAR_STALE_RESERVED_NAME
#undef QV_EXCHANGE_NEW_AND_DESTINATION

// True when the item is gone from its place (trashed, or deleted by the privileged way when the
// home folder has no .Trash), or was not there.
bool trashItemAtPathWithAuthentication(const std::filesystem::path& at);
// True when the source now stands at the destination and its registration was accepted.
bool moveToPathWithAuthentication(const std::filesystem::path& at, const std::filesystem::path& to);
bool registerAppInLaunchServices(const std::filesystem::path& at);
// True when an archive of the item was written beside it (<name>.zip, else <name>.<k>.zip up to
// the limit), or the item does not exist.
bool zipItemAtPathWithAuthentication(const std::filesystem::path& at, std::int64_t zipFileLimit);
// Archived (limit 5), then trashed.
bool zipAndTrashItemAtPathWithAuthentication(const std::filesystem::path& at);

// The privileged steps of trash, move and archive.
bool trashItemWithPrivileges(const std::filesystem::path& at);
bool moveItemWithPrivileges(const std::filesystem::path& at, const std::filesystem::path& to);
bool zipItemWithPrivileges(const std::filesystem::path& at, const std::string& archiveName);

// Whether moving onto the destination takes the privileged way (its folder, or an existing
// destination, is not writable by the user).
bool moveNeedsPrivileges(const std::filesystem::path& to);
// Unpacks the archive (a plain file in a folder of the user's) as the superuser into the new
// folder stage, in the destination's folder; see kUnpackCommand. True when it was unpacked.
bool unzipItemWithPrivileges(const std::filesystem::path& archive, const std::filesystem::path& stage,
                             const std::filesystem::path& destination);
// Removes a staging folder made by unzipItemWithPrivileges.
bool removeStagingFolderWithPrivileges(const std::filesystem::path& stage);
// True when a component of the path, the last included, is a symbolic link.
bool hasLinkedComponent(const std::filesystem::path& path);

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
// Both names are the account's own: the runs of one account take turns (the installation lock),
// and each privileged step first clears what a killed run of the account left at the name;
// runs of other accounts may work in the same folder at the same time.

}  // namespace qv_installer
