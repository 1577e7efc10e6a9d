#pragma once
// One installation at a time, and no leftovers of earlier ones.
//
// A run holds the user's installation lock over its file steps, so a second installer of the
// same user waits there (for a limited time) and then goes on with what the first one left. The
// lock is a file of the user's own that no other account may open, so another account cannot
// hold it. Each run also holds a lock on its own temporary folder (and the URL session on its
// download), so that the clean-up at the start of a run removes only what no running installer
// holds: what a killed run left behind.

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <utility>

#include <qv_platform/file_descriptor.hpp>

namespace qv_installer {

struct ItemIdentity;
struct InstallationLock;

// An open item (a folder or a file), with an exclusive advisory lock on it unless opened without
// one, released when the hold ends.
class FileHold {
public:
    // Without waiting: none when the item cannot be opened or is held by someone else. A link
    // is never followed.
    static std::unique_ptr<FileHold> acquire(const std::filesystem::path& item);
    // The folder held open without a lock: the superuser's staging folder, which any account may
    // open and lock once it is open to others, so that a lock proves nothing there (its proof
    // tells its run). None when it cannot be opened; a link is never followed.
    static std::unique_ptr<FileHold> openUnlocked(const std::filesystem::path& folder);
    // The installation lock at the file (made when missing), waited for at most `limit`: none
    // with timedOut when another run held it all that time. Its folder is reached without
    // following others' links, and its record names the step that was refused. The lock is the
    // running account's. A regular file at its name is waited for like any lock, since a live run
    // may hold it, and replaced once held when it is not a file of the account's with one name
    // that only the account may open; anything else there (a
    // link, a FIFO, an empty folder) is removed, never followed, and the lock made afresh. None
    // without timedOut when even that fails, which is logged and the run goes on unlocked.
    static InstallationLock acquireInstallationLock(const std::filesystem::path& file, std::chrono::milliseconds limit);
    // Which item is held, whatever stands at its path by now.
    std::optional<ItemIdentity> identity() const;
    // The open item itself, for reading relative to it.
    int descriptor() const { return fd_.get(); }

private:
    explicit FileHold(qv_platform::FileDescriptor fd) : fd_(std::move(fd)) {}
    // The lock is the open descriptor's, and goes with it.
    qv_platform::FileDescriptor fd_;
};

// How the wait for the installation lock ended: the hold, or none, with timedOut when another run
// held the lock all that time.
struct InstallationLock {
    std::unique_ptr<FileHold> hold;
    bool timedOut = false;
};

// Removes what earlier runs of this installer left and no running installer holds: their
// temporary folders and downloads (in the temporary folder, the home folder and the
// Applications folder), the copy that a swap in the Applications folder left beside the
// installed application, and, in a run as the superuser, the unpacking folders of privileged
// runs of any account that no live installer uses (their proof tells) and the archive and removed item that its own account's killed commands
// left (another account's command may be using its own). A reserved old copy is put back when it
// is the only copy. Only items of the account running the installer are touched, never through a
// link, and only where no other account could have put them at their names (own_places.hpp): what stands in a folder that
// others may change is left, with one log record for the folder. What of a leftover the account
// may not remove (a folder of the superuser's inside it, say) stays: its one record then says
// what was left and why, and says removed only of what is gone. Call it while holding the
// installation lock.
void removeLeftoversOfEarlierRuns(const std::filesystem::path& applications);

// The user's installation lock file: hidden in the home folder.
std::filesystem::path installationLockPath();

}  // namespace qv_installer
