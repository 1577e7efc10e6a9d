#pragma once
// The judge of places: whether a privileged step may act where it is asked to, decided by one walk
// from / for the user before the password is asked for. A judgement returns what the walk saw of
// the path, none when the step is refused; a way returns how the step goes. Each refusal is
// logged here, once, in the step's function, before anything is asked for or run.

#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <string_view>

#include "FileManager+Authorization.hpp"
#include "qv_platform/file_descriptor.hpp"
#include "qv_platform/own_places.hpp"
#include "qv_platform/unfollowed_open.hpp"

namespace qv_installer {
namespace fs = std::filesystem;

namespace detail {

// Something stands at the path, a link (even a dangling one) included: the privileged steps
// must never take a planted link for a free name.
bool existsByStat(const fs::path& path);
std::optional<ItemIdentity> identityAt(const fs::path& path);

// What the walk of a privileged step saw of a path: its physical path, the look at the item itself
// and at its folder that judged them (none where nothing stands), whether only the superuser
// can change the folder, or the item, and every step of the way to it, and who besides the
// superuser could change what stands at the folder's name, or the item's, or a step on the way.
// `unseenIn` is the folder on the way whose entries the user may not look at (search), so that
// nothing further was judged.
struct Judged {
    fs::path path;
    std::optional<struct stat> item;
    std::optional<struct stat> folder;
    bool folderIsRootsOwn = false;
    bool itemIsRootsOwn = false;
    qv_platform::Changers folderWay = qv_platform::Changers::anotherAccount;
    qv_platform::Changers itemWay = qv_platform::Changers::anotherAccount;
    std::optional<fs::path> unseenIn;
};

// How a privileged step uses the path it judges: it acts on the item in its folder (the item's
// folder must be the superuser's own place), it acts in the folder itself (that folder must be),
// or it only holds the folder for a tool of hers that reads from it (the download's).
enum class Use { ItemInItsFolder, TheFolderItself, HerFolderToReadFrom };

// The item at the path, judged for a privileged step: its physical path and the looks that
// judged it and its folder. Refused with one record when the way passes through a link that the
// user or another account could have made or changed, when the folder is one where other
// accounts may add names, when it or its folder is another account's, or when the folder the step
// acts in is not the superuser's own place.
std::optional<Judged> judgeOrRefuse(const fs::path& path, std::string_view function, Use use = Use::ItemInItsFolder);

// The archive of the item's name (<name>.zip, else <name>.<k>.zip up to kArchiveLimit) that stands
// beside it while nothing stands at its name, the one last written (of two written at once, the
// later name): another run (of this account's or another's) archived and removed it meanwhile.
// None otherwise.
std::optional<fs::path> archiveOfItemGoneMeanwhile(const fs::path& at);
// Whether it is so, told (info): for a step that was to archive or remove the item, it is done.
bool archivedAndRemovedMeanwhile(const fs::path& at, std::string_view function);

// Logs and refuses a privileged step on an item of the superuser's in a run of another account's
// that is not a copy of the application (its bundle identifier, read from the item judged): the
// superuser's other applications stay where they are. A step that archives or removes the item
// (`removing`) may meet it leaving its name for another run's removal as its bundle is read: once
// that run's archive stands beside the name left free, the step is refused without the record, and
// its caller tells it done (archivedAndRemovedMeanwhile).
bool refusesSuperusersOtherItem(const Judged& judged, std::string_view function, bool removing = false);

// How an item in a folder is reached: by the user's rights where she may write in its folder
// (an item of the superuser's there is refused, since her rights cannot act on it), else by a
// privileged step, which only the superuser's own places allow. Each refusal is logged, but that
// of an item archived and removed meanwhile where the step removes it (`removing`, as above).
StepWay wayFor(const fs::path& item, std::string_view function, bool removing = false);

// Opens the name in the open folder as openUnfollowed does, a folder or a regular file as asked,
// and keeps it only when it is the superuser's alone.
qv_platform::FileDescriptor openSuperusersAt(int folder, const char* name, qv_platform::Unfollowed kind,
                                             struct stat& st);

}  // namespace detail
}  // namespace qv_installer
