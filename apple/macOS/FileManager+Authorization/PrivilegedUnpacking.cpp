// The unpacking of the download as the superuser into a staging folder beside the destination, and
// the proof by which that folder is known afterwards: the one this run made, or a live run's.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <random>
#include <sstream>

#include <QuorvelCoreLogging/CoreLogging.hpp>

#include "PrivilegedRun.hpp"
#include "qv_platform/authorization.hpp"
#include "qv_platform/bounded_read.hpp"
#include "qv_platform/running_application.hpp"
#include "qv_platform/tree_permissions.hpp"
#include "qv_platform/user_unix_task.hpp"

namespace qv_installer {
namespace fs = std::filesystem;
using qv_core_logging::AssertLogSafe;
using qv_core_logging::CoreLogError;
using qv_core_logging::tilde;
using namespace detail;

namespace {
// 128 random bits in hexadecimal: no earlier run's proof holds them.
std::string freshToken() {
    std::random_device source;
    std::string token;
    for (int word = 0; word < 4; ++word) {
        char digits[9];
        std::snprintf(digits, sizeof digits, "%08x", static_cast<unsigned>(source()));
        token += digits;
    }
    return token;
}
}  // namespace

namespace {
// What the unpacking takes besides its folders and names: the staging folder's name and path, the
// download's size, the installer's process and start time (the command gives up once it has
// ended), the names that older versions of the installer used beside the destination (which the
// command clears), the copy's name, and the proof's name and this run's fresh token, which is
// returned.
std::string setUnpackingVariables(const fs::path& destination, std::uintmax_t archiveSize, const fs::path& staging) {
    qv_platform::setCommandVariable("STAGE_NAME", staging.filename().string());
    qv_platform::setCommandVariable("MAKING_NAME", installerName(kMakingFolderPrefix));
    setPathVariable("STAGE_PATH", staging);
    qv_platform::setCommandVariable("ARCHIVE_SIZE", std::to_string(archiveSize));
    const auto start = qv_platform::processStartTime(getpid());
    qv_platform::setCommandVariable("INSTALLER_PID", std::to_string(getpid()));
    qv_platform::setCommandVariable("INSTALLER_START", start ? std::to_string(*start) : std::string());
    qv_platform::setCommandVariable("EARLIER_RESERVED_NAME", reservedPathForMove(destination).filename().string());
    qv_platform::setCommandVariable("EARLIER_STAGED_NAME", earlierVersionsStagingPath(destination).filename().string());
    qv_platform::setCommandVariable("PROOF_NAME", std::string(kUnpackedProofName));
    qv_platform::setCommandVariable("COPY_NAME", std::string(kUnpackedCopyName));
    const std::string token = freshToken();
    qv_platform::setCommandVariable("UNPACK_TOKEN", token);
    return token;
}

// Why the count refuses the archive, in its own few words after "refused: " (none where it does
// not refuse it, or could not start): the installer runs it with the user's rights on her
// download, as the unpacking ran it on the superuser's copy of the same bytes, with the same names
// kept from the top. No room is judged here ("-"), so the block size is any, and the count may
// inflate all that deflate can give: its bound is the one that the unpacking's count_limit (in
// unpack.sh) gives without a room, 20 seconds beyond the archive and 1032 times its bytes at 4 MiB
// a second. This count runs outside the command, as her, so it cannot take the command's function.
std::string countsReason(const fs::path& archive) {
    constexpr std::size_t kLongestReason = 512;
    constexpr std::uintmax_t kMostInflated = 1032, kPace = 4194304, kBeyond = 20;
    qv_platform::Pipe said;
    if (!said.valid()) return {};
    std::error_code error;
    const std::uintmax_t size = fs::file_size(archive, error);
    if (error) return {};
    const std::string limit = std::to_string(kBeyond + size * (1 + kMostInflated) / kPace);
    qv_platform::runChildProcess({.arguments = {"/usr/bin/timeout", "-s", "KILL", limit, "/usr/bin/perl", "-T", "-e",
                                                std::string(kCountArchiveProgram), "--", archive.string(), "-", "-",
                                                "4096", std::string(kUnpackedCopyName), std::string(kUnpackedProofName)},
                                  .streams = {qv_platform::kNullStream, qv_platform::kNullStream, said.writeDescriptor()},
                                  .ownSession = true});
    said.closeWriteEnd();
    std::string reason;
    for (std::string part; reason.size() < kLongestReason && !(part = said.availableData()).empty();) reason += part;
    reason = reason.substr(0, std::min(reason.find('\n'), kLongestReason));
    constexpr std::string_view kRefused = "refused: ";
    return reason.starts_with(kRefused) ? reason.substr(kRefused.size()) : std::string();
}

// One record of why the unpacking failed, for each of its own statuses; how the command ended is
// recorded beside it.
void recordUnpackingFailure(std::optional<int> status, const fs::path& archive, std::uintmax_t archiveSize,
                            const fs::path& applications, std::string_view function) {
    const auto shown = AssertLogSafe(tilde(archive));
    if (status == kTooLargeStatus)
        CoreLogError("Refusing to unpack %@: it would leave too little room for other accounts in %@", function,
                     {shown, AssertLogSafe(tilde(applications))});
    if (status == kCopyFailedStatus)
        CoreLogError("Cannot unpack %@: the user's rights could not read it whole, or it is no longer the %d bytes that "
                     "were received",
                     function, {shown, AssertLogSafe(static_cast<std::int64_t>(archiveSize))});
    if (status == kArchiveRefusedStatus) {
        const std::string reason = countsReason(archive);
        // The same bytes are refused every time: only an archive made anew can be installed.
        CoreLogError("Refusing to unpack %@: the count found %@; the archive must be made again, and downloading "
                     "it again cannot help",
                     function,
                     {shown, AssertLogSafe(reason.empty() ? std::string("another reading of it than unzip's") : reason)});
    }
    if (status == kUnzipFailedStatus) CoreLogError("Cannot unpack %@: unzip could not write an entry", function, {shown});
    // Its bound is kept even on a slow disk: the same archive takes as long again.
    if (status == kUnzipTooSlowStatus)
        CoreLogError("Cannot unpack %@: unzip took longer than a slow disk needs to write what the archive inflates to; "
                     "downloading it again cannot help",
                     function, {shown});
    if (status == kPlacesDifferStatus)
        CoreLogError("Refusing to unpack %@: unzip made other places than the count read", function, {shown});
    if (status == kInstallerEndedStatus)
        CoreLogError("Cannot unpack %@: the command found the installer ended", function, {shown});
    // Its statuses lie below 128; above it, as a shell tells, a signal ended the command (its
    // trap, or the shell itself): it was authorized and ran, and was stopped short.
    if (status > 128)
        CoreLogError("Cannot unpack %@: a signal ended the command (%@)", function,
                     {shown, AssertLogSafe(commandEnd(status))});
}

// How an unpacking that did not end with 0 is told: refused by a check of its own, a tool that
// failed, or a command that did not run to its end.
UnpackFailure unpackingFailure(std::optional<int> status) {
    if (!status) return UnpackFailure::NotAuthorized;
    for (const int refusal : {kFirstFolderReplacedStatus, kSecondFolderReplacedStatus, kMadeFolderReplacedStatus,
                              kNameTakenStatus, kTooLargeStatus})
        if (*status == refusal) return UnpackFailure::Refused;
    return UnpackFailure::Failed;
}
}  // namespace

namespace {
// The places of an unpacking as they were judged: the download's folder, the destination and the
// folder the staging folder is made in, which is the destination's.
struct UnpackingPlaces {
    Judged archiveFolder;
    Judged target;
    Judged stageFolder;
};

// The places of the unpacking judged for it, or none, refused with one record.
std::optional<UnpackingPlaces> judgeUnpackingPlaces(const fs::path& archive, const fs::path& stage,
                                                    const fs::path& destination, std::string_view function) {
    // The archive's folder is only held for her own cat, which reads the download with her
    // rights; through her link it would still be wherever she points, so the way is judged.
    const auto archiveFolder = judgeOrRefuse(archive.parent_path(), function, Use::HerFolderToReadFrom);
    // The staging folder is made in the folder the command stands in, the destination's, which
    // must be the superuser's own place.
    const auto target = archiveFolder ? judgeOrRefuse(destination, function) : std::nullopt;
    const auto stageFolder = target ? judgeOrRefuse(stage.parent_path(), function, Use::TheFolderItself)
                                    : std::nullopt;
    if (!stageFolder || refusesSuperusersOtherItem(*target, function)) return std::nullopt;
    if (!archiveFolder->item || !stageFolder->item) {
        CoreLogError("Refusing to unpack %@: the folder %@ does not exist", function,
                     {AssertLogSafe(tilde(archive)),
                      AssertLogSafe(tilde(archiveFolder->item ? stageFolder->path : archiveFolder->path))});
        return std::nullopt;
    }
    if (stageFolder->path != target->path.parent_path()) {
        CoreLogError("Refusing to unpack into %@, which is not beside %@", function,
                     {AssertLogSafe(tilde(stage)), AssertLogSafe(tilde(destination))});
        return std::nullopt;
    }
    return UnpackingPlaces{*archiveFolder, *target, *stageFolder};
}
}  // namespace

Unpacking unzipItemWithPrivileges(const fs::path& archive, std::uintmax_t archiveSize, const fs::path& stage,
                                  const fs::path& destination) {
    constexpr std::string_view function = "unzipItemWithPrivileges(at:into:)";
    beginPrivilegedStep();
    const auto places = judgeUnpackingPlaces(archive, stage, destination, function);
    if (!places) return {UnpackFailure::Refused, {}};
    const fs::path& folder = places->archiveFolder.path;
    const fs::path applications = places->target.path.parent_path();
    const fs::path staging = places->stageFolder.path / stage.lexically_normal().filename();
    if (!setFolderAndNameVariables("SRC_FOLDER", "SRC_NAME", folder / archive.filename(), function) ||
        !setItemVariables("DST_FOLDER", "DST_NAME", places->target, function))
        return {UnpackFailure::Refused, {}};
    setIdentityVariable("SRC_FOLDER_ID", identityOf(*places->archiveFolder.item));
    Unpacking unpacking{std::nullopt, setUnpackingVariables(places->target.path, archiveSize, staging)};
    const fs::path reserved = reservedPathForMove(places->target.path);
    const fs::path swap = earlierVersionsStagingPath(places->target.path);
    const auto status = runPrivilegedStep(
        kUnpackCommand, function,
        {folder, applications, staging, {},
         withLeftovers(applications, {staging, applications / installerName(kMakingFolderPrefix), reserved, swap})});
    if (status == 0) return unpacking;
    recordUnpackingFailure(status, archive, archiveSize, applications, function);
    unpacking.failure = unpackingFailure(status);
    return unpacking;
}

namespace {
// The open staging folder's proof as it stands, read only where the superuser alone can have
// written it (a regular file of the superuser's, closed to others, never followed): three short
// lines, a token of 32 digits, an identity and a process with its start time. None otherwise.
std::optional<std::string> proofIn(int folder) {
    struct stat proofLook{};
    const auto proof = openSuperusersAt(folder, std::string(kUnpackedProofName).c_str(),
                                        qv_platform::Unfollowed::regularFile, proofLook);
    if (!proof) return std::nullopt;
    constexpr std::size_t kLargestProof = 256;
    return qv_platform::readUpTo(proof.get(), kLargestProof);
}
}  // namespace

bool isTheFolderTheUnpackingMade(int folder, std::string_view token) {
    struct stat st{};
    if (token.empty() || fstat(folder, &st) != 0 || !S_ISDIR(st.st_mode) || !qv_platform::rootsAlone(st)) return false;
    const auto proof = proofIn(folder);
    return proof && proof->starts_with(std::string(token) + "\n" + identityText(identityOf(st)) + "\n");
}

bool proofNamesALiveInstaller(int folder) {
    const auto proof = proofIn(folder);
    if (!proof) return false;
    std::istringstream lines(*proof);
    std::string token, identity;
    long long pid = 0;
    std::uint64_t start = 0;
    if (!std::getline(lines, token) || !std::getline(lines, identity) || !(lines >> pid >> start) || pid <= 0)
        return false;
    return qv_platform::processRunsSince(static_cast<pid_t>(pid), start);
}

}  // namespace qv_installer
