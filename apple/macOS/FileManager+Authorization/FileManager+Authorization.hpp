#pragma once
// File operations of the installer that work as the current user where the file system allows
// it and fall back to one privileged shell command where it does not. Each returns a Boolean
// and never throws; failures are logged.
//
// The privileged commands are fixed texts. Paths reach them only through the commands'
// variables (FILE_PATH, FILE_NAME, TMP_PATH, NEW_PATH, STAGE_PATH, TRASH_FOLDER, SRC_PATH,
// DST_PATH, DST_FILENAME; qv_platform::setCommandVariable), which the shell expands inside double
// quotes, so no path can change what a command does. The variables stay set afterwards; the next
// operation overwrites them. Not for concurrent use.
//
// No privileged step acts through a link: a path with a linked component is refused, as is a
// Trash folder that is a link or not the user's own folder. Nor does one act in a folder where
// other accounts may add names (group or others may write in it, sticky or not): there the
// names it moves, clears or writes may hold anything of another account's. Each refusal is one
// log record naming the folder.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace qv_installer {

// The administrator prompt of every privileged command.
inline constexpr std::string_view kAuthorizationPrompt =
    "Quorvel needs to update some of its files, which requires the password you use to log in to your Mac.";

// The command templates. Every path reaches a command as one operand after "--", and mv is told
// that its target is the new name itself (-T), never a folder to move into, so a folder that
// appears at a target cannot swallow the item.
inline constexpr std::string_view kTrashIntoTrashCommand =
    "/bin/mv -fT -- \"$FILE_PATH\" \"$TMP_PATH\" && /bin/mv -- \"$TMP_PATH\" \"$TRASH_FOLDER\"";
inline constexpr std::string_view kTrashByDeletingCommand =
    "/bin/mv -fT -- \"$FILE_PATH\" \"$TMP_PATH\" && /bin/rm -rf -- \"$TMP_PATH\"";
// A reserved old copy that an interrupted run left behind is put back when it is the only copy,
// else removed, before the reserved path is used again.
#define QV_CLEAR_STALE_RESERVED_PATH                                                              \
    "if [ -e \"$TMP_PATH\" ] || [ -L \"$TMP_PATH\" ]; then "                                       \
    "if [ -e \"$DST_PATH\" ] || [ -L \"$DST_PATH\" ]; then /bin/rm -rf -- \"$TMP_PATH\"; "           \
    "else /bin/mv -fT -- \"$TMP_PATH\" \"$DST_PATH\"; fi; fi"
// Swaps the two items in one step (renameat2 with RENAME_EXCHANGE), so that the destination is
// at every moment the old or the new copy. Perl runs in taint mode, which ignores the library
// and option variables of the environment.
#define QV_EXCHANGE_NEW_AND_DESTINATION                                                                 \
    "/usr/bin/perl -T -e 'require \"syscall.ph\"; my ($x) = $ARGV[0] =~ /\\A(.*)\\z/s; "                  \
    "my ($y) = $ARGV[1] =~ /\\A(.*)\\z/s; syscall(&SYS_renameat2(), -100, $x, -100, $y, 2) == 0 or exit 1' " \
    "-- \"$NEW_PATH\" \"$DST_PATH\""
// The new copy is first staged beside the destination under a hidden name (NEW_PATH), so that it
// crosses file systems before anything of the old one is touched and a partial copy is removed;
// then it is swapped with the old copy in one step, and the old copy, now under the hidden name,
// is removed. A run killed at any point leaves one complete copy in place and at most the
// hidden item, which the next privileged step clears.
inline constexpr std::string_view kMoveOverExistingCommand =
    "                /bin/rm -rf -- \"$NEW_PATH\" && " QV_CLEAR_STALE_RESERVED_PATH " &&\n"
    "                { /bin/mv -fT -- \"$SRC_PATH\" \"$NEW_PATH\" || { /bin/rm -rf -- \"$NEW_PATH\"; false; }; } &&\n"
    "                if [ -e \"$DST_PATH\" ] || [ -L \"$DST_PATH\" ]; then "
    "if " QV_EXCHANGE_NEW_AND_DESTINATION "; then /bin/rm -rf -- \"$NEW_PATH\"; true; "
    "else /bin/rm -rf -- \"$NEW_PATH\"; false; fi; "
    "else /bin/mv -fT -- \"$NEW_PATH\" \"$DST_PATH\" || { /bin/rm -rf -- \"$NEW_PATH\"; false; }; fi";
inline constexpr std::string_view kMoveCommand =
    "                                        /bin/rm -rf -- \"$NEW_PATH\" && "
    "{ /bin/mv -fT -- \"$SRC_PATH\" \"$NEW_PATH\" && /bin/mv -fT -- \"$NEW_PATH\" \"$DST_PATH\" || "
    "{ /bin/rm -rf -- \"$NEW_PATH\"; false; }; }";
// Links inside the item are archived as links: the superuser must not read through them.
inline constexpr std::string_view kZipCommand = "/usr/bin/zip -q -r -y \"$DST_FILENAME\" \"$FILE_PATH\"";
// Unpacks the archive FILE_NAME of the folder SRC_PATH into the new folder STAGE_PATH as the
// superuser, in a folder only it may write, so that what is validated is what gets installed:
// the archive is taken out of the user's folder first (only a plain file with no other link to
// it), and each folder is entered and checked to be the named one, not reached through a link.
// Everything unpacked stays the superuser's, without group or other write and without set-id
// bits. A stale staging folder (whatever stands at its name, a link included, is removed, not
// followed), staged copy or reserved copy is cleared first. The folder is held (an advisory lock
// on it, kept by the shell and unzip) while it is filled, so that the start-up clean-up of a run
// as the superuser leaves it alone; the caller holds it from then on. Unzip runs in a session of
// its own with no input: it has no terminal to ask for a password or about a name clash, so an
// encrypted entry or two entries of one name make it fail.
inline constexpr std::string_view kUnpackCommand =
    "umask 077 && /bin/rm -rf -- \"$NEW_PATH\" \"$STAGE_PATH\" && " QV_CLEAR_STALE_RESERVED_PATH " &&\n"
    "/bin/mkdir -m 700 -- \"$STAGE_PATH\" &&\n"
    "cd -- \"$SRC_PATH\" && [ \"$(/bin/pwd -P)\" = \"$SRC_PATH\" ] &&\n"
    "/bin/mv -n -- \"./$FILE_NAME\" \"$STAGE_PATH/archive.zip\" &&\n"
    "cd -- \"$STAGE_PATH\" && [ \"$(/bin/pwd -P)\" = \"$STAGE_PATH\" ] && exec 9<. && /usr/bin/flock -n 9 &&\n"
    "[ -n \"$(/usr/bin/find archive.zip -maxdepth 0 -type f -links 1)\" ] &&\n"
    "/usr/bin/setsid -w /usr/bin/unzip -qq archive.zip </dev/null >/dev/null 2>&1 && /bin/rm -f archive.zip &&\n"
    "/bin/chmod -R u+rwX,go+rX,go-w,ug-s . && /bin/chmod 755 .";
inline constexpr std::string_view kRemoveCommand = "/bin/rm -rf -- \"$STAGE_PATH\"";
#undef QV_CLEAR_STALE_RESERVED_PATH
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
// folder stage, next to the destination; see kUnpackCommand. True when it was unpacked.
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
