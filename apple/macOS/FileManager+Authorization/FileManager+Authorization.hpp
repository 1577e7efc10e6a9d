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
// Those checks are made here, before the password is asked for; the command runs later, and a
// path handed to it would be resolved again then, when a folder of the user's on it may have
// become a link. So a command is handed folders and names: it enters each folder it acts in
// first, proves that it is the one that was checked (its physical path is the checked one), and
// acts only by names relative to the folders it holds, before it makes, moves or removes
// anything. A second folder is held open as descriptor 8 and reached as /dev/fd/8, which
// leads to the folder held, whatever now stands at its path.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace qv_installer {

// The administrator prompt of every privileged command.
inline constexpr std::string_view kAuthorizationPrompt =
    "Quorvel needs to update some of its files, which requires the password you use to log in to your Mac.";

// Exit statuses of the commands' own checks. A folder that fails its proof ends the command with
// its status (the first folder it enters, the second, or the folder it makes for a tool), before
// anything is moved into or out of it. An item that could not reach its name ends it with the
// last two: put back where it was (or, for an archive, not put in place), or left under the
// temporary name.
#define QV_FIRST_FOLDER_REPLACED 96
#define QV_SECOND_FOLDER_REPLACED 97
#define QV_MADE_FOLDER_REPLACED 98
inline constexpr int kFirstFolderReplacedStatus = QV_FIRST_FOLDER_REPLACED;
inline constexpr int kSecondFolderReplacedStatus = QV_SECOND_FOLDER_REPLACED;
inline constexpr int kMadeFolderReplacedStatus = QV_MADE_FOLDER_REPLACED;
inline constexpr int kNotPutInPlaceStatus = 99;
inline constexpr int kNotPutBackStatus = 100;
#define QV_TEXT_(x) #x
#define QV_TEXT(x) QV_TEXT_(x)
// The shell functions every command starts with:
// - enter_checked FOLDER STATUS: enters the folder and proves that its physical path is the one
//   that was checked;
// - enter_roots FOLDER STATUS: the same, and proves the folder the superuser's own (owner root,
//   no group or other write), so that no one else can have put anything in it;
// - make_and_enter NAME PATH STATUS: makes the folder NAME where the shell stands and enters it,
//   proving that it is at PATH and is the one just made: the superuser's, 0700 and empty;
// - rename_at FLAGS FROM TO: renameat2 with the flags, relative to the folder the shell stands
//   in; it renames and nothing else, never copies, and ends with 2 when the two lie on different
//   file systems. Perl runs in taint mode, which ignores the library and option variables of the
//   environment;
// - rename_new FROM TO: rename_at with RENAME_NOREPLACE, which never replaces or enters what
//   stands at TO;
// - as_user TOOL...: runs the tool as the account of the run (USER_UID, USER_GID, no
//   supplementary groups), with no rights beyond hers;
// - roots_alone PATH [FIND OPTION...]: true when everything from PATH down (to the depth the
//   options allow) is the superuser's and, links aside, closed to group and others for writing,
//   so that no one else can change any of it.
#define QV_FUNCTIONS                                                                                          \
    "enter_checked() { cd -- \"$1\" && [ \"$(/bin/pwd -P)\" = \"$1\" ] || exit \"$2\"; }; "                     \
    "enter_roots() { enter_checked \"$1\" \"$2\"; "                                                           \
    "[ -n \"$(/usr/bin/find . -maxdepth 0 -user 0 ! -perm /022)\" ] || exit \"$2\"; }; "                       \
    "make_and_enter() { /bin/mkdir -m 700 -- \"./$1\" || exit 1; cd -- \"./$1\" && "                           \
    "[ \"$(/bin/pwd -P)\" = \"$2\" ] && [ -n \"$(/usr/bin/find . -maxdepth 0 -user 0 -perm 700 -empty)\" ] || " \
    "exit \"$3\"; }; "                                                                                        \
    "rename_at() { /usr/bin/perl -T -e 'require \"syscall.ph\"; my ($f) = $ARGV[0] =~ /\\A([0-9])\\z/; "        \
    "my ($x) = $ARGV[1] =~ /\\A(.*)\\z/s; my ($y) = $ARGV[2] =~ /\\A(.*)\\z/s; "                               \
    "syscall(&SYS_renameat2(), -100, $x, -100, $y, $f + 0) == 0 or exit($!{EXDEV} ? 2 : 1)' -- \"$@\"; }; "      \
    "rename_new() { rename_at 1 \"$1\" \"$2\"; }; "                                                            \
    "as_user() { /usr/bin/setpriv --reuid=\"$USER_UID\" --regid=\"$USER_GID\" --clear-groups -- \"$@\"; }; "  \
    "roots_alone() { found=$(/usr/bin/find \"$@\" \\( ! -user 0 -o ! -type l -perm /022 \\) -print -quit) && "     \
    "[ -z \"$found\" ]; }; "
#define QV_ENTER_FIRST_FOLDER(variable) "enter_checked \"$" variable "\" " QV_TEXT(QV_FIRST_FOLDER_REPLACED)
#define QV_ENTER_SECOND_FOLDER(variable) "enter_checked \"$" variable "\" " QV_TEXT(QV_SECOND_FOLDER_REPLACED)
#define QV_MAKE_AND_ENTER_STAGE "make_and_enter \"$STAGE_NAME\" \"$STAGE_PATH\" " QV_TEXT(QV_MADE_FOLDER_REPLACED)

// The command templates. Every name reaches a command as one operand after "--", prefixed with
// the folder it is in ("./" or "/dev/fd/8/"); mv is told that its target is the new name itself
// (-T), never a folder to move into, so a folder that appears at a target cannot swallow the
// item and nothing that stands at a name is followed.
//
// What each tool opens, and why no one but the superuser can change it while it runs. The
// folders a command acts in are the ones that were checked (no other account may add names to
// them), but the user's own folders (her Trash, her Applications folder, her temporary folder,
// the folder of an item of hers) are hers to change at any moment. So in those, a tool run with
// the superuser's rights only renames (rename(2) replaces a link, never follows it) or removes
// (rm -rf walks relative to each folder it holds and never follows a link); anything written is
// written in a folder that the command made and proved and holds, or by a tool run as her.
//
// Trash into the Trash (FILE_FOLDER, TRASH_FOLDER): the item is renamed in its folder to its
// temporary name, then renamed into the Trash under that name (rename_new). Across file systems,
// where a move is a copy, the copy into her Trash is made by cp run as her (as_user), reading
// through the folder held as descriptor 8: it writes nothing she could not, wherever her links
// lead; only then does the superuser remove the original. A move that fails puts the item back
// at its own name when that name is free (kNotPutInPlaceStatus), else leaves it under the
// temporary name (kNotPutBackStatus).
#define QV_PUT_TRASHED_ITEM_BACK                                                                                 \
    "{ rename_new \"/dev/fd/8/$TMP_NAME\" \"/dev/fd/8/$FILE_NAME\" && exit 99; exit 100; }"
#define QV_COPY_INTO_TRASH_AS_USER                                                                               \
    "[ ! -e \"./$TMP_NAME\" ] && [ ! -L \"./$TMP_NAME\" ] && "                                                    \
    "{ as_user /bin/cp -RPT --preserve=mode,timestamps,links -- \"/dev/fd/8/$TMP_NAME\" \"./$TMP_NAME\" || "       \
    "{ as_user /bin/rm -rf -- \"./$TMP_NAME\"; false; }; } && /bin/rm -rf -- \"/dev/fd/8/$TMP_NAME\""
inline constexpr std::string_view kTrashIntoTrashCommand =
    QV_FUNCTIONS QV_ENTER_FIRST_FOLDER("FILE_FOLDER") " && exec 8<. && " QV_ENTER_SECOND_FOLDER(
        "TRASH_FOLDER") " && "
    "/bin/mv -fT -- \"/dev/fd/8/$FILE_NAME\" \"/dev/fd/8/$TMP_NAME\" && "
    "{ rename_new \"/dev/fd/8/$TMP_NAME\" \"./$TMP_NAME\" || { [ $? = 2 ] && " QV_COPY_INTO_TRASH_AS_USER
    "; } || " QV_PUT_TRASHED_ITEM_BACK "; }";
// Trash by deleting (FILE_FOLDER): rename, then rm -rf of the temporary name.
inline constexpr std::string_view kTrashByDeletingCommand =
    QV_FUNCTIONS QV_ENTER_FIRST_FOLDER("FILE_FOLDER") " && "
    "/bin/mv -fT -- \"./$FILE_NAME\" \"./$TMP_NAME\" && /bin/rm -rf -- \"./$TMP_NAME\"";
// The moving commands take the new copy from the superuser's own folder (SRC_FOLDER, held as
// descriptor 8; the unpacking folder beside the destination, proved the superuser's, so that no
// one can have put another copy there after it was validated) into the destination's folder
// (DST_FOLDER), where they act by renames alone: the copy never crosses a file system here, so
// nothing is copied through a name the user can change.
#define QV_ENTER_ROOTS_SOURCE_AND_DESTINATION_FOLDERS                                  \
    QV_FUNCTIONS "enter_roots \"$SRC_FOLDER\" " QV_TEXT(QV_FIRST_FOLDER_REPLACED) " && " \
                 "exec 8<. && " QV_ENTER_SECOND_FOLDER("DST_FOLDER")
// A reserved old copy (TMP_NAME) that an interrupted run left behind is put back when it is the
// only copy, else removed, before the reserved name is used again.
#define QV_CLEAR_STALE_RESERVED_NAME                                                                   \
    "if [ -e \"./$TMP_NAME\" ] || [ -L \"./$TMP_NAME\" ]; then "                                       \
    "if [ -e \"./$DST_NAME\" ] || [ -L \"./$DST_NAME\" ]; then /bin/rm -rf -- \"./$TMP_NAME\"; "           \
    "else /bin/mv -fT -- \"./$TMP_NAME\" \"./$DST_NAME\"; fi; fi"
// Swaps the two items in one step (RENAME_EXCHANGE), so that the destination is at every moment
// the old or the new copy.
#define QV_EXCHANGE_NEW_AND_DESTINATION "rename_at 2 \"./$NEW_NAME\" \"./$DST_NAME\""
// The new copy is first renamed beside the destination under a hidden name (NEW_NAME), then
// swapped with the old copy in one step, and the old copy, now under the hidden name, is
// removed. A run killed at any point leaves one complete copy in place and at most the hidden
// item, which the next privileged step clears.
inline constexpr std::string_view kMoveOverExistingCommand =
    "                " QV_ENTER_ROOTS_SOURCE_AND_DESTINATION_FOLDERS " &&\n"
    "                /bin/rm -rf -- \"./$NEW_NAME\" && " QV_CLEAR_STALE_RESERVED_NAME " &&\n"
    "                rename_new \"/dev/fd/8/$SRC_NAME\" \"./$NEW_NAME\" &&\n"
    "                if [ -e \"./$DST_NAME\" ] || [ -L \"./$DST_NAME\" ]; then "
    "if " QV_EXCHANGE_NEW_AND_DESTINATION "; then /bin/rm -rf -- \"./$NEW_NAME\"; true; "
    "else /bin/rm -rf -- \"./$NEW_NAME\"; false; fi; "
    "else /bin/mv -fT -- \"./$NEW_NAME\" \"./$DST_NAME\" || { /bin/rm -rf -- \"./$NEW_NAME\"; false; }; fi";
inline constexpr std::string_view kMoveCommand =
    "                                        " QV_ENTER_ROOTS_SOURCE_AND_DESTINATION_FOLDERS " && "
    "/bin/rm -rf -- \"./$NEW_NAME\" && rename_new \"/dev/fd/8/$SRC_NAME\" \"./$NEW_NAME\" && "
    "{ /bin/mv -fT -- \"./$NEW_NAME\" \"./$DST_NAME\" || { /bin/rm -rf -- \"./$NEW_NAME\"; false; }; }";
// Archives the item FILE_NAME of FILE_FOLDER as DST_FILENAME beside it, its entries named from
// the item's own name down. zip writes nothing but its standard output, which the superuser's
// shell opened as archive.zip in the folder STAGE_NAME (STAGE_PATH) that it made in FILE_FOLDER,
// proved (make_and_enter) and holds as descriptor 9. Which account zip runs as follows whose the
// place is. In a folder that only the superuser may change, holding an item that is wholly the
// superuser's and closed to others, nothing is hers to swap while zip walks it, so the
// superuser's own zip archives it: a zip run as her could be made (she may trace her own
// processes) to write anything into the superuser's file. Anywhere else zip runs as her
// (as_user): it reads only what she may read, whatever she changes in the item meanwhile, and
// what it writes is what she could have put there herself. zip keeps links as links. The
// finished archive reaches its name by rename alone (mv -T in one folder of one file system),
// which replaces what stands at the name, a link included, without following it; when it cannot
// (a folder stands there), the command ends with kNotPutInPlaceStatus. The made folder goes
// either way.
#define QV_ZIP_TO_STAGE(runner) runner "/usr/bin/zip -q -r -y - \"./$FILE_NAME\" >/dev/fd/9/archive.zip 8<&- 9<&-"
inline constexpr std::string_view kZipCommand =
    "umask 022 && " QV_FUNCTIONS QV_ENTER_FIRST_FOLDER("FILE_FOLDER") " && exec 8<. && "
    "/bin/rm -rf -- \"./$STAGE_NAME\" && " QV_MAKE_AND_ENTER_STAGE " && exec 9<. && cd /dev/fd/8 && "
    "{ if roots_alone . -maxdepth 0 && roots_alone \"./$FILE_NAME\"; then " QV_ZIP_TO_STAGE("") "; "
    "else " QV_ZIP_TO_STAGE("as_user ") "; fi; zipped=$?; if [ \"$zipped\" = 0 ]; then "
    "/bin/mv -fT -- /dev/fd/9/archive.zip \"./$DST_FILENAME\" && status=0 || status=99; else status=1; fi; "
    "/bin/rm -f -- /dev/fd/9/archive.zip; /bin/rmdir -- \"./$STAGE_NAME\"; exit $status; }";
// Unpacks the archive FILE_NAME of the folder SRC_FOLDER into the new folder STAGE_NAME beside the
// destination (in DST_FOLDER; STAGE_PATH is its whole path) as the superuser, so that what is
// validated is what gets installed. The folder is made and proved the superuser's own, 0700 and
// empty, before anything enters it (make_and_enter), and every tool then works inside it. The
// superuser takes nothing out of her folder by its name: the archive's bytes reach it through cat
// run as her (as_user), which opens the name in the folder held as descriptor 8 with her rights
// and writes to archive.zip, which the superuser's shell opened in the made folder. So nothing she
// may not read is unpacked, whatever stands at the name by then, and the name stays in her folder
// for her run to remove. find, flock (the lock on the folder it holds), unzip (which makes the
// links an archive holds after all its files, so that none is written through) and chmod -R see
// only what the superuser put there. Everything unpacked stays the superuser's, without group or
// other write and without set-id bits. A stale staging folder (whatever stands at its name, a link
// included, is removed, not followed), staged copy or reserved copy is cleared first. The folder
// is held (an advisory lock on it, kept by the shell and unzip) while it is filled, so that the
// start-up clean-up of a run as the superuser leaves it alone; the caller holds it from then on.
// Unzip runs in a session of its own with no input: it has no terminal to ask for a password or
// about a name clash, so an encrypted entry or two entries of one name make it fail.
inline constexpr std::string_view kUnpackCommand =
    "umask 077 && " QV_FUNCTIONS QV_ENTER_FIRST_FOLDER("SRC_FOLDER") " && exec 8<. && " QV_ENTER_SECOND_FOLDER(
        "DST_FOLDER") " &&\n"
    "/bin/rm -rf -- \"./$NEW_NAME\" \"./$STAGE_NAME\" && " QV_CLEAR_STALE_RESERVED_NAME " &&\n"
    QV_MAKE_AND_ENTER_STAGE " && exec 9<. && /usr/bin/flock -n 9 &&\n"
    "as_user /bin/cat -- \"/dev/fd/8/$FILE_NAME\" >./archive.zip 9<&- && exec 8<&- &&\n"
    "/usr/bin/setsid -w /usr/bin/unzip -qq archive.zip </dev/null >/dev/null 2>&1 && /bin/rm -f archive.zip &&\n"
    "/bin/chmod -R u+rwX,go+rX,go-w,ug-s . && /bin/chmod 755 .";
inline constexpr std::string_view kRemoveCommand =
    QV_FUNCTIONS QV_ENTER_FIRST_FOLDER("STAGE_FOLDER") " && /bin/rm -rf -- \"./$STAGE_NAME\"";
#undef QV_FIRST_FOLDER_REPLACED
#undef QV_SECOND_FOLDER_REPLACED
#undef QV_MADE_FOLDER_REPLACED
#undef QV_TEXT_
#undef QV_TEXT
#undef QV_FUNCTIONS
#undef QV_ENTER_FIRST_FOLDER
#undef QV_ENTER_SECOND_FOLDER
#undef QV_MAKE_AND_ENTER_STAGE
#undef QV_PUT_TRASHED_ITEM_BACK
#undef QV_COPY_INTO_TRASH_AS_USER
#undef QV_ZIP_TO_STAGE
#undef QV_ENTER_ROOTS_SOURCE_AND_DESTINATION_FOLDERS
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
// Unpacks the archive (a file in a folder of the user's, read with her rights) as the superuser
// into the new folder stage, in the destination's folder; see kUnpackCommand. True when it was unpacked.
// `refused` (when given) tells a step that was refused, before or after the password was asked
// for, from one that was not authorized or failed.
bool unzipItemWithPrivileges(const std::filesystem::path& archive, const std::filesystem::path& stage,
                             const std::filesystem::path& destination, bool* refused = nullptr);
// Removes a staging folder made by unzipItemWithPrivileges.
bool removeStagingFolderWithPrivileges(const std::filesystem::path& stage);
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
// Where the privileged archive writes the archive before it is put at its name, in the item's
// folder: <kArchivingFolderPrefix>-<real user id>.
std::filesystem::path archivingFolderIn(const std::filesystem::path& folder);
inline constexpr std::string_view kArchivingFolderPrefix = ".qv-item-archive";
// These names are the account's own: the runs of one account take turns (the installation lock),
// and each privileged step first clears what a killed run of the account left at the name;
// runs of other accounts may work in the same folder at the same time.

}  // namespace qv_installer
