// The archive of the previous version beside it: written with her rights where she may, else by the
// superuser's command in its own place; then the item is removed, and only once its archive stands.
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <tuple>

#include <QuorvelCoreLogging/CoreLogging.hpp>

#include "PrivilegedRun.hpp"
#include "qv_platform/authorization.hpp"
#include "qv_platform/file_manager.hpp"
#include "qv_platform/user_unix_task.hpp"

namespace qv_installer {
namespace fs = std::filesystem;
using qv_core_logging::AssertLogSafe;
using qv_core_logging::CoreLogError;
using qv_core_logging::CoreLogInfo;
using qv_core_logging::tilde;
using qv_platform::FileManager;
using namespace detail;

namespace {
// Records what a tool wrote into the file at the descriptor, its first few lines: its own words for
// why it failed, which the record that follows does not give.
void logToolsMessages(std::string_view tool, int file, std::string_view function) {
    constexpr std::size_t kMostShown = 1024;
    std::string messages(kMostShown, '\0');
    const ssize_t got = pread(file, messages.data(), messages.size(), 0);
    messages.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    while (!messages.empty() && messages.back() == '\n') messages.pop_back();
    if (messages.empty()) return;
    CoreLogInfo("%@ said: %@", function, {AssertLogSafe(std::string(tool)), AssertLogSafe(messages)});
}

// The k-th archive of an item of that name: <name>.zip, then <name>.<k>.zip.
std::string archiveName(const std::string& name, std::int64_t k) {
    return k == 1 ? name + ".zip" : name + "." + std::to_string(k) + ".zip";
}
}  // namespace

bool zipItemAtPathWithAuthentication(const fs::path& at, std::int64_t zipFileLimit, fs::path* written) {
    auto& fileManager = FileManager::defaultManager();
    // The item and the archive names as her file manager sees them, through links (unlike
    // existsByStat): her zip archives what a name leads to, and the privileged step, which never
    // takes a link for a free name, looks again at the name it is given.
    if (!fileManager.fileExistsAtPath(at)) return true;
    constexpr std::string_view function = "zipItemAtPathWithAuthentication(at:zipFileLimit:)";
    const std::string name = at.filename().string();
    const fs::path folder = at.parent_path();
    std::string archive = archiveName(name, 1);
    for (std::int64_t k = 1; fileManager.fileExistsAtPath(folder / archive);) {
        if (k + 1 > zipFileLimit) {
            // The copies she has: the limit, or the one archive where the limit allows none.
            CoreLogError("User already has %d copies of %@ zipped, we will stop zipping", function,
                         {AssertLogSafe(k), AssertLogSafe(name)});
            return false;
        }
        ++k;
        archive = archiveName(name, k);
    }
    if (written) *written = folder / archive;
    // Quiet, so that no file list reaches the installer's window; links archived as links. What zip
    // says (it cannot write here, an item it cannot read) goes to the log, never to the window: into
    // a file of memory, which no amount of it fills as a pipe would while zip runs.
    const qv_platform::FileDescriptor said(memfd_create("zip-messages", MFD_CLOEXEC));
    const int saidStream = said ? said.get() : qv_platform::kNullStream;
    const auto status = qv_platform::runChildProcess({.arguments = {"/usr/bin/zip", "-q", "-r", "-y", archive, name},
                                                      .workingDirectory = folder,
                                                      .streams = {qv_platform::kNullStream, saidStream, saidStream}});
    if (status && *status == 0) return true;
    if (said) logToolsMessages("zip", said.get(), function);
    CoreLogError("Cannot zip path without authorization. Requesting user autorization. %@", function,
                 {AssertLogSafe(name)});
    return zipItemWithPrivileges(at, archive, true);
}

namespace {
// Whether the superuser's regular file stands at the path: in the superuser's own place, an
// archive that a privileged command put there once it was proven whole.
bool standsAsSuperusersArchive(const fs::path& archive) {
    struct stat standing{};
    return lstat(archive.c_str(), &standing) == 0 && S_ISREG(standing.st_mode) && standing.st_uid == 0;
}

// Another run archived the item at the name this one chose: done.
bool anotherRunsArchive(const fs::path& at, const fs::path& archive, std::string_view function) {
    CoreLogInfo("Another run put an archive of %@ at %@ meanwhile", function,
                {AssertLogSafe(tilde(at)), AssertLogSafe(tilde(archive))});
    return true;
}
}  // namespace

namespace {
// The first name of the item that unzip would not restore as it stands, in the order the archive's
// writer meets them, as the user may list them (unrestored-name.pl); empty where she can list
// none. The record escapes what it holds of control characters. Her walk takes the time that her own names need, at 1000 a second, and 20 seconds more.
std::string firstUnrestoredName(const fs::path& at) {
    constexpr std::size_t kLongestName = 4 * 4096 + 1;
    std::error_code error;
    std::uintmax_t names = 0;
    for (fs::recursive_directory_iterator it(at, fs::directory_options::skip_permission_denied, error), end;
         !error && it != end; it.increment(error))
        ++names;
    qv_platform::Pipe said;
    if (!said.valid()) return {};
    qv_platform::runChildProcess({.arguments = {"/usr/bin/timeout", "-s", "KILL", std::to_string(20 + names / 1000),
                                                "/usr/bin/perl", "-T", "-e", std::string(kUnrestoredNameProgram), "--",
                                                at.parent_path().string(), at.filename().string()},
                                  .streams = {qv_platform::kNullStream, said.writeDescriptor(), qv_platform::kNullStream},
                                  .ownSession = true});
    said.closeWriteEnd();
    std::string name;
    for (std::string part; name.size() < kLongestName && !(part = said.availableData()).empty();) name += part;
    const std::size_t end = name.find('\0');
    return end == std::string::npos ? std::string() : name.substr(0, end);
}

// What the archive of the item could need on its folder's file system, as the command counts it
// (its bytes and 256 more for each entry, its names three times, 64 KiB), of what the user may
// list; and the room there that the command gives it, all but a twentieth of what ordinary
// accounts may use.
std::pair<std::uintmax_t, std::uintmax_t> archiveNeedAndRoom(const fs::path& at) {
    constexpr std::uintmax_t kHeaders = 256, kEnds = 64 << 10;
    const fs::path folder = at.parent_path();
    const auto counted = [&](const fs::path& path) {
        struct stat st{};
        const std::uintmax_t size = lstat(path.c_str(), &st) == 0 ? static_cast<std::uintmax_t>(st.st_size) : 0;
        // find prints each name from "./" and the item's name down.
        return size + 2 * kHeaders + 3 * (2 + fs::relative(path, folder).string().size());
    };
    std::uintmax_t need = kEnds + counted(at);
    std::error_code error;
    for (fs::recursive_directory_iterator it(at, fs::directory_options::skip_permission_denied, error), end;
         !error && it != end; it.increment(error))
        need += counted(it->path());
    struct statvfs room{};
    const std::uintmax_t free =
        statvfs(folder.c_str(), &room) == 0 ? static_cast<std::uintmax_t>(room.f_bavail) * room.f_frsize / 20 * 19 : 0;
    return {need, free};
}
}  // namespace

bool zipItemWithPrivileges(const fs::path& at, const std::string& archiveName, bool chosenFree) {
    constexpr std::string_view function = "zipItemWithPrivileges(at:archiveName:)";
    const fs::path archive = at.parent_path() / archiveName;
    if (existsByStat(archive)) {
        // Free when it was chosen, the name holds another run's archive of the same item, put there
        // whole meanwhile.
        if (chosenFree && standsAsSuperusersArchive(archive)) return anotherRunsArchive(at, archive, function);
        CoreLogError("Cannot archive %@: %@ is taken already", function,
                     {AssertLogSafe(tilde(at)), AssertLogSafe(tilde(archive))});
        return false;
    }
    if (!existsByStat(at)) {
        if (archivedAndRemovedMeanwhile(at, function)) return true;
        CoreLogError("Cannot archive %@: nothing stands there", function, {AssertLogSafe(tilde(at))});
        return false;
    }
    const auto step = beginStepOnItem(at, function);
    if (!step) return archivedAndRemovedMeanwhile(at, function);
    const auto& [item, folder] = *step;
    qv_platform::setCommandVariable("DST_FILENAME", archiveName);
    const auto status =
        runPrivilegedStep(kArchiveCommand, function, {folder, {}, {}, item.path, withLeftovers(folder, {})});
    if (status == 0) return true;
    // Told as it stands: nothing stood at the name before the command, and in the superuser's own
    // place only a privileged command puts an archive there, and only once it is whole: this
    // command (however it ended), or another account's run that archived the same item meanwhile.
    const bool archiveStands = standsAsSuperusersArchive(folder / archiveName);
    if (archiveStands && status != kNotPutInPlaceStatus) return true;
    if (archiveStands) return anotherRunsArchive(at, archive, function);
    if (status == kNotPutInPlaceStatus)
        CoreLogError("Cannot put the archive %@ in its place", function, {AssertLogSafe(tilde(archive))});
    if (status == kNameNotRestoredStatus) {
        const std::string name = firstUnrestoredName(at);
        CoreLogError("Leaving %@ unarchived: unzip would not restore the name %@ as it stands", function,
                     {AssertLogSafe(tilde(at)),
                      AssertLogSafe(name.empty() ? std::string("in a folder the user cannot list") : name)});
    }
    if (status == kNoRoomForArchiveStatus) {
        const auto [need, room] = archiveNeedAndRoom(at);
        CoreLogError("Leaving %@ unarchived: its archive could need %d bytes and %@ has %d free", function,
                     {AssertLogSafe(tilde(at)), AssertLogSafe(static_cast<std::int64_t>(need)),
                      AssertLogSafe(tilde(at.parent_path())), AssertLogSafe(static_cast<std::int64_t>(room))});
    }
    return false;
}

namespace detail {
std::optional<fs::path> archiveOfItemGoneMeanwhile(const fs::path& at) {
    if (existsByStat(at)) return std::nullopt;
    // The run that removed the item wrote its archive last: those of earlier versions may stand at
    // the names before it, and at names after it where one before was free.
    const std::string name = at.filename().string();
    std::optional<fs::path> newest;
    timespec newestTime{};
    for (int k = 1; k <= kArchiveLimit; ++k) {
        fs::path archive = at.parent_path() / archiveName(name, k);
        struct stat st{};
        if (lstat(archive.c_str(), &st) != 0) continue;
        const timespec written = st.st_mtim;
        if (newest && std::tie(written.tv_sec, written.tv_nsec) < std::tie(newestTime.tv_sec, newestTime.tv_nsec))
            continue;
        newest = std::move(archive);
        newestTime = written;
    }
    return newest;
}

bool archivedAndRemovedMeanwhile(const fs::path& at, std::string_view function) {
    const auto archive = archiveOfItemGoneMeanwhile(at);
    if (!archive) return false;
    CoreLogInfo("%@ was archived and removed meanwhile; its archive is %@", function,
                {AssertLogSafe(tilde(at)), AssertLogSafe(tilde(*archive))});
    return true;
}
}  // namespace detail

bool zipAndTrashItemAtPathWithAuthentication(const fs::path& at) {
    constexpr std::string_view function = "zipAndTrashItemAtPathWithAuthentication(at:)";
    // What cannot be trashed is not archived either: the refusal's record says why.
    if (existsByStat(at) && wayForTrash(at) == StepWay::Refused) return archivedAndRemovedMeanwhile(at, function);
    fs::path archive;
    if (!zipItemAtPathWithAuthentication(at, kArchiveLimit, &archive)) {
        if (archivedAndRemovedMeanwhile(at, function)) return true;
        CoreLogError("Cannot zip %@", function, {AssertLogSafe(tilde(at))});
        return false;
    }
    if (!trashItemAtPathWithAuthentication(at, archive.empty() ? std::nullopt : std::optional(archive))) {
        if (archivedAndRemovedMeanwhile(at, function)) return true;
        CoreLogError("Cannot trash %@", function, {AssertLogSafe(tilde(at))});
        return false;
    }
    return true;
}

}  // namespace qv_installer
