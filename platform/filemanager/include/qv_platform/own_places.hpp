#pragma once
// The places the installer uses (its log, the Trash, the notification folder, the installation
// lock, the Applications folder, the folder it downloads and unpacks in) are reached only along
// a way that no other account could have changed, from the root folder down, and what is opened
// there is used only when it is what it should be. A place on any other way is one that another
// account could lead the run's writes, reads and privileged steps away from.

#include <sys/stat.h>
#include <sys/types.h>

#include <deque>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "qv_platform/file_descriptor.hpp"

namespace qv_platform {

// Who besides the superuser could change what stands at a name: no one, only the account the
// question is asked for ("her"), or another account.
enum class Changers { none, onlyHer, anotherAccount };

// Who besides the superuser could have put the entry at its name in the folder, or rename it
// away, asked for her: whoever may write in the folder, that is its owner, the members of its
// group when the group may write, and every account when others may; in a sticky folder, of
// those only the folder's owner and the entry's (others may add entries there but not rename or
// remove what is not theirs). A group is hers alone when /etc/group and the primary groups in
// /etc/passwd put her in it and no other account but the superuser; any other group, one that
// /etc/group does not hold included, lets another account in. Without an entry, the answer is
// who may add a name to the folder. Anywhere another account could write, an owner and a name
// prove nothing: it may have moved any entry there, a link or another account's folder included.
Changers whoCouldChange(const struct stat& folder, const struct stat* entry, uid_t her);

// Could an account other than the one running this process and the superuser have put the entry
// at its name in the folder (whoCouldChange, asked for the running account)? Every place that
// removes, follows or writes asks this of what it holds open, and openFolderOnTrustedWay asks the
// same of every step from the root folder.
bool anotherAccountCouldHavePlaced(const struct stat& folder, const struct stat& entry);

// Accounts other than the folder's owner may add names to it (group or others may write in it,
// sticky or not): a name there that this run did not make may hold anything of theirs.
bool othersMayAddNamesIn(const struct stat& folder);

// Only the superuser can change the item or what it says: it is the superuser's and, unless it is
// a link (whose own mode means nothing), closed to group and others for writing. The privileged
// commands ask the same of what they act on (their roots_alone).
bool rootsAlone(const struct stat& item);

// A new folder (mode 0700) or a new file (O_CREAT | O_EXCL added to the flags) in the open
// folder, never through a link. False, or an empty descriptor, with errno set (EEXIST when
// something stands at the name).
bool makeFolderAt(int folder, const char* name);
FileDescriptor makeFileAt(int folder, const char* name, int flags, mode_t mode);

// An item that a walk from the root folder has entered, with the look it had when the walk
// entered it, its path as walked, and who besides the superuser could change it or a step on the
// way to it (the most of whoCouldChange over the steps, for the account the walk is asked for).
struct WalkedItem {
    FileDescriptor fd;
    struct stat look;
    std::filesystem::path shown;
    Changers way;
};

// The next entry of a walk, opened (O_PATH, a link not followed) in the item the walk stands in
// but not entered: its path as walked, its look, whether it is a link, who besides the superuser
// could change what stands at its name (whoCouldChange of the item the walk stands in) and who
// could change it or a step on the way. `error` is set when it cannot be opened or looked at.
struct WayStep {
    std::filesystem::path shown;
    FileDescriptor fd;
    std::error_code error;
    struct stat look{};
    bool link = false;
    Changers changers = Changers::anotherAccount;
    Changers way = Changers::anotherAccount;
};

// A walk along an absolute path, one component at a time from the root folder, through open
// descriptors, judging each step for one account (`her`). The caller looks at each next name and
// decides: it enters the step, follows a link (whose text then takes the link's place on the
// way), or ends the walk. ".." steps back the way the walk came, never above the root folder.
class WayFromRoot {
public:
    WayFromRoot(const std::filesystem::path& path, uid_t her);

    // Why the root folder could not be opened; empty when it was.
    std::error_code startError() const { return startError_; }

    // The next name on the way, taken from the rest of it once the ".." (each a step back), "."
    // and empty components before it are taken; none when the way is walked to its end.
    std::optional<std::string> nextName();

    // The name, opened and looked at in the item the walk stands in.
    WayStep lookAt(const std::string& name) const;

    // The walk stands in the step's item: the next name is looked up there.
    void enter(WayStep step);

    // The link's text, read from the link that was looked at, comes next on the way (from the
    // root folder when absolute). False when it cannot be read, or it is one link more than the
    // kernel follows in one path.
    bool follow(const WayStep& link);

    // The items entered so far, the root folder first; the walk stands in the last.
    const std::vector<WalkedItem>& walked() const { return walked_; }

    // What is left of the way, its components as the path and the links' texts spell them.
    const std::deque<std::filesystem::path>& rest() const { return rest_; }

    // The descriptor of the item the walk stands in, handed on.
    FileDescriptor release() { return std::move(walked_.back().fd); }

private:
    uid_t her_;
    std::error_code startError_;
    std::vector<WalkedItem> walked_;
    std::deque<std::filesystem::path> rest_;
    int links_ = 0;
};

// The folder at the absolute path, walked one component at a time from the root folder
// (WayFromRoot, for the running account). Each step, a folder or a link, is judged by the folder
// that holds it (as anotherAccountCouldHavePlaced): a folder that another account could have put
// there ends the walk with EPERM, a link with ELOOP, whoever owns it. A link that may be followed
// is read from what was checked. With `create`, missing folders are made on the way
// (makeFolderAt), each only in a folder where it stays this run's: elsewhere the walk ends with
// EPERM at the folder that would hold it and makes nothing, for what it made in another account's
// folder would be that account's to rename. The result is an O_PATH descriptor for the *at calls;
// an empty one with the error set, and `refusedAt` (when given) naming the step that failed, when
// the folder cannot be reached that way.
FileDescriptor openFolderOnTrustedWay(const std::filesystem::path& path, bool create, std::error_code& error,
                                      std::filesystem::path* refusedAt = nullptr);

// A place that was not used, and the step of the way to it (the place itself when others may
// rename what it holds) that another account could change; no step when the place is missing or
// cannot be read, or when the run may not make anything there, which `cause` tells.
struct PassedOverPlace {
    std::filesystem::path place;
    std::filesystem::path step;
    std::error_code cause;
};

// Why the place was passed over, for a record: "another account could change <step>", else the
// cause's description.
std::string passedOverCause(const PassedOverPlace& passedOver);

// The folder, opened, when what this run makes in it stays this run's: the way to it from the
// root folder passes the walk, and no other account may rename what it holds. With `create`, the
// missing folders on the way are made as the walk makes them. Else an empty descriptor with the
// error set and `changeableStep` (when given) naming the step that another account could change,
// or empty when the folder is missing or cannot be read.
FileDescriptor openPlaceOfThisRun(const std::filesystem::path& folder, std::error_code& error,
                                  std::filesystem::path* changeableStep = nullptr, bool create = false);

// The open folder's sub-folder, when the open folder is a place of this run's, as one too: the
// step to it is one the walk would take (made when missing with `create`, only where it would stay
// this run's) and no other
// account may rename what it holds. What stands at the name is judged as what the run would
// make there. Else an empty descriptor with the error set and `changeableStep` (when given)
// naming the step that another account could change: the sub-folder below `shown` (the open
// folder's path), or `shown` itself when nothing made in it would stay this run's; empty when
// the sub-folder cannot be opened for any other cause.
FileDescriptor openSubplaceOfThisRun(int folder, const std::filesystem::path& shown, const char* name,
                                     std::error_code& error, std::filesystem::path* changeableStep = nullptr,
                                     bool create = false);

// The system's temporary folder: root's and sticky on a sound system, so that a folder of this
// run's made there stays its own; used only when it is (openPlaceOfThisRun).
inline constexpr const char* kSystemTemporaryFolder = "/tmp";

// $TMPDIR when it is a place of this run's (openPlaceOfThisRun) that it may write in, else the
// system's /tmp when it is: where a file that tools later reach by its path is made. None when neither is, with the
// system's folder and its step in `refused` (when given). Each folder that is there but passed
// over (a step another account could change, or one the run may not write in) goes to
// `passedOver`, when given, in the order they were tried.
std::optional<std::filesystem::path> temporaryFolderOfThisRun(PassedOverPlace* refused = nullptr,
                                                              std::vector<PassedOverPlace>* passedOver = nullptr);

// Why a walk refused a place, for a record: "another account could change <step>" when it was
// refused for that, else the error's description and the step where it stopped, if any.
std::string refusalCause(const std::error_code& error, const std::filesystem::path& refusedAt);

// The program at the absolute path may be started by this run: the way to its folder passes the
// walk, no other account could have put it there, and it is a regular file that only the running
// account or the superuser may change. Else false, with the error set and `refusedAt` (when
// given) naming the step that failed, the program itself included: another account that could
// change or swap it would have it run with this run's rights.
bool isProgramOnTrustedWay(const std::filesystem::path& program, std::error_code& error,
                           std::filesystem::path* refusedAt = nullptr);

// Why an opened item must not be used as a file of one of the owners: it is not a regular
// file, another account owns it, it has more than one name, or (with privateToOwner) others may
// open it. Empty when it may be used.
std::string fileUseProblem(int fd, std::initializer_list<uid_t> owners, bool privateToOwner = false);

// The names in the open folder, without "." and ".."; none when it cannot be read.
std::optional<std::vector<std::string>> namesIn(int folder);

// The name in the open folder still leads to the opened item (not followed if a link).
bool nameLeadsTo(int folder, const char* name, int item);

}  // namespace qv_platform
