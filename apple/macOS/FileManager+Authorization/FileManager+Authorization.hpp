#pragma once
// File operations of the installer that work as the current user where the file system allows
// it and fall back to one privileged shell command where it does not. Each returns a Boolean
// and never throws; failures are logged.
//
// The privileged commands are fixed texts. Paths reach them only through environment variables
// of this process (FILE_PATH, TMP_PATH, TRASH_FOLDER, SRC_PATH, DST_PATH, DST_FILENAME), which
// the shell expands inside double quotes, so no path can change what a command does. The
// variables stay set afterwards; the next operation overwrites them. Not for concurrent use.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace qv_installer {

// The administrator prompt of every privileged command.
inline constexpr std::string_view kAuthorizationPrompt =
    "Quorvel needs to update some of its files, which requires the password you use to log in to your Mac.";

// The command templates.
inline constexpr std::string_view kTrashIntoTrashCommand =
    "/bin/mv -f \"$FILE_PATH\" \"$TMP_PATH\" && /bin/mv \"$TMP_PATH\" \"$TRASH_FOLDER\"";
inline constexpr std::string_view kTrashByDeletingCommand =
    "/bin/mv -f \"$FILE_PATH\" \"$TMP_PATH\" && /bin/rm -rf \"$TMP_PATH\"";
// The old copy is moved aside to the reserved path and removed only once the new one stands in
// its place; when the new one cannot be moved in, the old one is put back.
inline constexpr std::string_view kMoveOverExistingCommand =
    "                /bin/mv -f \"$DST_PATH\" \"$TMP_PATH\" &&\n"
    "                if /bin/mv -f \"$SRC_PATH\" \"$DST_PATH\"; then /bin/rm -rf \"$TMP_PATH\"; true; "
    "else /bin/mv -f \"$TMP_PATH\" \"$DST_PATH\"; false; fi";
inline constexpr std::string_view kMoveCommand =
    "                                        /bin/mv -f \"$SRC_PATH\" \"$DST_PATH\"";
inline constexpr std::string_view kZipCommand = "/usr/bin/zip -r \"$DST_FILENAME\" \"$FILE_PATH\"";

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

// The temporary name of a privileged trash (<item without extension>.<seconds>.app) and the
// path reserved beside a move's destination (<destination without extension>.old.<extension>).
std::filesystem::path privilegedTrashTemporaryPath(const std::filesystem::path& item, double secondsSince1970);
std::filesystem::path reservedPathForMove(const std::filesystem::path& destination);

}  // namespace qv_installer
