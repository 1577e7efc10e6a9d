#pragma once
// The installer's file manager on Linux: existence and writability tests, standard folders,
// item-replacement folders, move, replace, remove, trash and enumeration, on std::filesystem,
// renameat2(2) (a move never replaces, a replace swaps), access(2), mkdtemp(3), the walks and
// places of this run's of own_places.hpp, and the tree copy of tree_permissions.hpp. Failures are
// values (an error code), never exceptions.
//
// Settings, so that tests and demonstrations run in a sandbox:
//   QV_HOME             the home folder (else $HOME, else the password database)
//   QV_APPLICATIONS_DIR the Applications folder (else /Applications)
//   QV_TRASH_DIR        the freedesktop.org Trash folder (else $XDG_DATA_HOME/Trash, else
//                       <home>/.local/share/Trash)

#include "qv_platform/own_places.hpp"

#include <sys/types.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>
#include <system_error>
#include <vector>

namespace qv_platform {

// The names the file manager gives what it makes for a run, which the installer's start-up
// clean-up looks for: a replacement folder (itemReplacementDirectory), and the copy beside an item
// that a replace across file systems stages (<item>.<kReplacementCopyTag>-<process>-<n>).
inline constexpr std::string_view kItemReplacementPrefix = ".qv-item-replacement-";
inline constexpr std::string_view kReplacementCopyTag = "qv-new";

class FileManager {
public:
    virtual ~FileManager() = default;

    // The Linux file manager, or what a test put in its place.
    static FileManager& defaultManager();
    // Replaces the default file manager (null restores the Linux one); for tests.
    static void setDefaultManager(std::shared_ptr<FileManager> manager);

    // Something exists at the path (symbolic links followed).
    virtual bool fileExistsAtPath(const std::filesystem::path& path) const;
    // The current user may write the item (access(2) with the real user and group ids).
    virtual bool isWritableFileAtPath(const std::filesystem::path& path) const;

    virtual std::filesystem::path homeDirectoryForCurrentUser() const;
    // The local Applications folder; none when the setting is empty.
    virtual std::optional<std::filesystem::path> applicationsDirectory() const;
    // <home>/Library and <home>/Library/Application Support, where the macOS layout keeps
    // per-user agents and support files; not created.
    virtual std::optional<std::filesystem::path> userLibraryDirectory() const;
    virtual std::optional<std::filesystem::path> applicationSupportDirectory() const;
    virtual std::filesystem::path trashDirectory() const;

    // A new, empty folder on the same file system as the given item where one can be made (so
    // that moving out of it is a rename: in $TMPDIR, the home folder or the item's folder), else
    // in $TMPDIR or the system's /tmp; only at the end of a way from the root folder that no
    // other account could change and in a folder where no other account could rename or replace
    // what it holds (openPlaceOfThisRun). Each place passed over for that reason, or because the
    // user may not make a folder there, goes to `passedOver`, when given, once each in the order
    // they were tried; when none serves, the error is why the system's /tmp did not.
    virtual std::optional<std::filesystem::path> itemReplacementDirectory(
        const std::filesystem::path& appropriateFor, std::error_code& error,
        std::vector<PassedOverPlace>* passedOver = nullptr);

    // Moves an item to a path where nothing exists yet; across file systems by copying.
    virtual bool moveItem(const std::filesystem::path& source,
                          const std::filesystem::path& destination, std::error_code& error);
    // Puts the new item in the original's place. The original is swapped out atomically and
    // removed only once the new item stands there, so a failure leaves the original in place.
    // With no original this is a move.
    virtual bool replaceItem(const std::filesystem::path& original,
                             const std::filesystem::path& newItem, std::error_code& error);
    virtual bool removeItem(const std::filesystem::path& path, std::error_code& error);
    // Moves the item into the Trash (files/ under a free name, with its info/ record); an item
    // on another file system into that file system's own Trash ($top/.Trash/$uid or
    // $top/.Trash-$uid). An item or a Trash that can be reached only through another account's
    // link (see own_places.hpp) is not moved: the item stays where it is, and so it does when
    // the Trash, or its files/ or info/ (openSubplaceOfThisRun), is not a place of this run's
    // (openPlaceOfThisRun), which then goes to `unusableTrash` (when given) with the step that
    // another account could change. The item's folder when the way to it is refused goes to
    // `refusedFolder` (when given) with the step where the walk stopped.
    virtual bool trashItem(const std::filesystem::path& path, std::error_code& error,
                           PassedOverPlace* unusableTrash = nullptr, PassedOverPlace* refusedFolder = nullptr);

    // Every path below the folder, relative to it, at any depth; none when it cannot be read.
    virtual std::optional<std::vector<std::filesystem::path>> subpathsOfDirectory(
        const std::filesystem::path& path) const;
};

// The owner of the default manager's home folder, reached along a way that no other account
// could have changed (openFolderOnTrustedWay); none when it cannot be reached that way, with the
// error set and `refusedAt` (when given) naming the step that failed. The home itself, when it is
// a real folder in a sticky folder, is judged for its own owner: there only she and the superuser
// may rename it, so it stands where she put it.
std::optional<uid_t> homeDirectoryOwner(std::error_code& error, std::filesystem::path* refusedAt = nullptr);

// Launch Services registration of an application bundle. Linux keeps no such database, so the
// registration succeeds (status 0) for any bundle; tests may put a refusing one in its place.
class LaunchServices {
public:
    virtual ~LaunchServices() = default;
    static LaunchServices& shared();
    static void setShared(std::shared_ptr<LaunchServices> services);
    virtual std::int32_t registerURL(const std::filesystem::path& bundle, bool update);
};

}  // namespace qv_platform
