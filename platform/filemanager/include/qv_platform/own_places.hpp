#pragma once
// The places the installer writes on a user's behalf (its log, the Trash, the notification
// folder, the installation lock) and the folder it unpacks in are reached only along a way that
// no other account could have changed, from the root folder down, and what is opened there is
// used only when it is what it should be. A superuser run with the user's home folder would
// otherwise write wherever the user's links and folders lead.

#include <sys/stat.h>
#include <sys/types.h>

#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

namespace qv_platform {

// An open file descriptor, closed when it goes.
class FileDescriptor {
public:
    FileDescriptor() = default;
    explicit FileDescriptor(int fd) : fd_(fd) {}
    FileDescriptor(FileDescriptor&& other) noexcept : fd_(other.release()) {}
    FileDescriptor& operator=(FileDescriptor&& other) noexcept;
    ~FileDescriptor();

    int get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }
    int release() {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }

private:
    int fd_ = -1;
};

// Could an account other than `account` (by default the one running this process) and the
// superuser have put the entry at its name in the folder? Not when the folder is that account's
// or the superuser's and no one else may write in it, nor when such a folder is sticky (others
// may add entries there but not rename or remove what is not theirs) and the entry is that
// account's. Anywhere else an owner and a name prove nothing: whoever may write in the folder may
// have moved any entry there, a link or another account's folder included. Every place that
// removes, follows or writes on another account's behalf asks this of what it holds open, and
// the walk below asks it of every step from the root folder.
bool anotherAccountCouldHavePlaced(const struct stat& folder, const struct stat& entry);
bool anotherAccountCouldHavePlaced(const struct stat& folder, const struct stat& entry, uid_t account);

// A new folder (mode 0700) or a new file (O_CREAT | O_EXCL added to the flags) in the open
// folder. In a superuser run, what is made in another account's folder is that account's (its
// owner and group) before anything is put in it, so that the account can use and remove it; when
// that fails it is removed again and nothing is made. False, or an empty descriptor, with errno
// set (EEXIST when something stands at the name).
bool makeFolderAt(int folder, const char* name);
FileDescriptor makeFileAt(int folder, const char* name, int flags, mode_t mode);

// Whose folders a way may pass through.
enum class Way {
    // Every folder and link from the root folder down passes the rule for the running account:
    // for a place that tools, the validation or a privileged step later reach again by its path,
    // so that what is made there stays in this run's hands.
    thisRuns,
    // The same, except that a superuser run may step into another account's folder (one that
    // only the superuser could have put where it stands, such as a home in /home) to act for that
    // account; from there on every folder must be that account's, and the rule is asked for it.
    // For the places written on a user's behalf: what the superuser makes there is hers.
    itsOwners,
};

// The open folder's sub-folder, made (makeFolderAt) when missing with `create`, when the step to
// it is one the walk would take; an empty descriptor with errno set (EPERM when it would not).
FileDescriptor openSubfolderOnTrustedWay(int folder, const char* name, bool create, Way way = Way::itsOwners);

// The folder at the absolute path, walked one component at a time from the root folder. Each
// step is judged by the folder that holds it (anotherAccountCouldHavePlaced): a folder that
// another account could have put there ends the walk with EPERM, a link with ELOOP, whoever owns
// it. A link that may be followed is read from what was checked. With `create`, missing folders
// are made on the way (makeFolderAt). The result is an O_PATH descriptor for the *at calls; an
// empty one with the error set, and `refusedAt` (when given) naming the step that failed, when
// the folder cannot be reached that way.
FileDescriptor openFolderOnTrustedWay(const std::filesystem::path& path, bool create, std::error_code& error,
                                      Way way = Way::itsOwners, std::filesystem::path* refusedAt = nullptr);

// The folder, opened, when what this run makes in it stays this run's: the way to it from the
// root folder passes as Way::thisRuns, and no other account may rename what it holds. Else an
// empty descriptor with the error set and `changeableStep` (when given) naming the step that
// another account could change, or empty when the folder is missing or cannot be read.
FileDescriptor openPlaceOfThisRun(const std::filesystem::path& folder, std::error_code& error,
                                  std::filesystem::path* changeableStep = nullptr);

// Root's and sticky: a folder of this run's own made there stays its own.
inline constexpr const char* kSystemTemporaryFolder = "/tmp";

// $TMPDIR (else the system's /tmp) when it is a place of this run's (openPlaceOfThisRun), else
// the system's /tmp: where a file that tools later reach by its path is made.
std::filesystem::path temporaryFolderOfThisRun();

// Why an opened item must not be used as a file of one of the owners: it is not a regular
// file, another account owns it, it has more than one name, or (with privateToOwner) others may
// open it. Empty when it may be used.
std::string fileUseProblem(int fd, std::initializer_list<uid_t> owners, bool privateToOwner = false);

// The names in the open folder, without "." and ".."; none when it cannot be read.
std::optional<std::vector<std::string>> namesIn(int folder);

// The name in the open folder still leads to the opened item (not followed if a link).
bool nameLeadsTo(int folder, const char* name, int item);

}  // namespace qv_platform
