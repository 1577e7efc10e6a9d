#include "QVInstallationPipeline.hpp"

#include "FileManager+Authorization/FileManager+Authorization.hpp"
#include "FileManager+Quaratine/FileManager+Quaratine.hpp"
#include "QVInstallationLock.hpp"
#include "Quorvel Updater/AppTermination.hpp"

#include <QuorvelCoreLocalization/CoreLocalization.hpp>
#include <QuorvelCoreLogging/CoreLogging.hpp>
#include <qv_platform/codesign_manifest.hpp>
#include <qv_platform/distributed_notifications.hpp>
#include <qv_platform/file_manager.hpp>
#include <qv_platform/main_queue.hpp>
#include <qv_platform/own_places.hpp>
#include <qv_platform/tree_permissions.hpp>
#include <qv_platform/user_unix_task.hpp>
#include <qv_platform/window.hpp>
#include <qv_shared/ProcessValidation.hpp>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <thread>
#include <variant>

using namespace qv_core_logging;
namespace fs = std::filesystem;

namespace {

constexpr const char* kPipeline = "urlSession(_:downloadTask:didFinishDownloadingTo:)";
constexpr const char* kUnzipTool = "/usr/bin/unzip";
constexpr std::int64_t kTerminationTimeOutSeconds = 8;
constexpr auto kTerminationRetryWindow = std::chrono::seconds(8);
constexpr auto kTerminationRetryInterval = std::chrono::seconds(2);
constexpr auto kSettleAfterMove = std::chrono::seconds(1);
// Longer than a whole installation takes, an administrator's password prompt included.
constexpr auto kInstallationLockLimit = std::chrono::minutes(5);

// The installer's own localized strings. It ships no string tables, so the lookup gives the
// key, which is the English text.
std::string localizedString(const char* key, const char* /*comment*/) { return key; }

// Whether the run may install into the Applications folder; each refusal is logged.
bool mayInstallInto(const fs::path& applications) {
    // What the run (or a privileged step of it) puts there, and the application it launches from
    // there, must stay where it was put: only a folder on a way that no other account could
    // change, and in which no other account may rename what it holds, is installed into.
    {
        std::error_code refused;
        fs::path step;
        const auto place = qv_platform::openPlaceOfThisRun(applications, refused, &step);
        if (!place) {
            CoreLogError("Cannot use the Applications folder %@ (%@)", kPipeline,
                         {AssertLogSafe(tilde(applications)), AssertLogSafe(qv_platform::refusalCause(refused, step))});
            return false;
        }
        // Where other accounts may add names (it passed for being sticky), only what the user
        // makes stays hers: the superuser's new copy would be one that another account could
        // have moved there, which is never launched, and the privileged steps would clear the
        // installer's names there as the superuser, whoever's items stand at them. Where only
        // she may add names, the way for the new copy says what she can do.
        struct stat folder{}, installed{};
        const fs::path destination = applications / qv_installer::kAppName;
        if (geteuid() != 0 && fstat(place.get(), &folder) == 0 &&
            qv_platform::whoCouldChange(folder, nullptr, geteuid()) == qv_platform::Changers::anotherAccount &&
            (access(applications.c_str(), W_OK) != 0 ||
             (lstat(destination.c_str(), &installed) == 0 && installed.st_uid == 0))) {
            CoreLogError("Cannot use the Applications folder %@ (%@)", kPipeline,
                         {AssertLogSafe(tilde(applications)),
                          AssertLogSafe("the new copy would be the superuser's in a folder where other accounts may add items")});
            return false;
        }
    }
    // The way the new copy will take is judged before anything is unpacked: where neither her
    // rights nor the superuser's in its own place may put it, the refusal has said why.
    return qv_installer::wayForMove(applications / qv_installer::kAppName) != qv_installer::StepWay::Refused;
}

// A new folder of the run's own to receive and unpack the download in, each place passed over
// told; none, logged, when no place serves.
std::optional<fs::path> unpackingFolderOfThisRun(const fs::path& applications) {
    auto& fileManager = qv_platform::FileManager::defaultManager();
    std::error_code error;
    std::vector<qv_platform::PassedOverPlace> passedOver;
    const auto temporary = fileManager.itemReplacementDirectory(applications, error, &passedOver);
    for (auto place : passedOver) {
        place.step = tilde(place.step);
        CoreLogInfo("Not unpacking in %@: %@", kPipeline,
                    {AssertLogSafe(tilde(place.place)), AssertLogSafe(qv_platform::passedOverCause(place))});
    }
    if (!temporary) {
        if (std::none_of(passedOver.begin(), passedOver.end(),
                         [](const auto& place) { return place.place == qv_platform::kSystemTemporaryFolder; }))
            CoreLogError("Not unpacking in %@: %@", kPipeline,
                         {AssertLogSafe(qv_platform::kSystemTemporaryFolder), AssertLogSafe(error.message())});
        CoreLogError("Cannot get urls for installation", kPipeline);
        return std::nullopt;
    }
    return temporary;
}

// The superuser's unpacking of the download into the staging folder beside the destination, then
// the run's hold on that folder, proven the one the unpacking made, through which the copy is
// validated; else the text of the failure.
std::variant<LocalizablePhrase, std::unique_ptr<qv_installer::FileHold>> unpackAsTheSuperuser(
    const fs::path& archive, std::uintmax_t archiveSize, const fs::path& staging, const fs::path& installed) {
    const auto unpacked = qv_installer::unzipItemWithPrivileges(archive, archiveSize, staging, installed);
    if (!unpacked) {
        // A refused step has told why; a command that did not run to its end was not
        // authorized. The command removes its own staging folder when a tool fails.
        if (unpacked.failure == qv_installer::UnpackFailure::Refused)
            return LocalizablePhrase::InstallerErrorCannotInstallIntoApps;
        const bool unpacking = unpacked.failure == qv_installer::UnpackFailure::Failed;
        CoreLogError(unpacking ? "Cannot unzip downloaded app" : "Cannot get authorization to unzip downloaded app",
                     kPipeline);
        return unpacking ? LocalizablePhrase::InstallerErrorCannotUnzipDownload
                         : LocalizablePhrase::InstallerErrorCannotInstallIntoApps;
    }
    // Held open, not locked: once the folder opens to others, anyone may lock it, and the
    // start-up clean-up of a run as the superuser tells this run's folder by its proof instead.
    auto stagingHold = qv_installer::FileHold::openUnlocked(staging);
    if (!stagingHold) {
        CoreLogError("Cannot hold the folder of the unzipped app", kPipeline);
        return LocalizablePhrase::InstallerErrorCannotUnzipDownload;
    }
    // Only the folder that the unpacking made, by its own proof, is read, validated and moved
    // from; another one at the name (an earlier run's) is not this run's to remove.
    if (!qv_installer::isTheFolderTheUnpackingMade(stagingHold->descriptor(), unpacked.token)) {
        CoreLogError("Refusing the folder of the unzipped app %@: it is not the folder that the unpacking made",
                     kPipeline, {AssertLogSafe(tilde(staging))});
        return LocalizablePhrase::InstallerErrorCannotUnzipDownload;
    }
    return stagingHold;
}

}  // namespace

fs::path QVInstallationPipeline::heldPath(const qv_installer::FileHold& folder) {
    return "/proc/self/fd/" + std::to_string(folder.descriptor());
}

QVInstallationPipeline::Services::Services()
    : terminateMainApp(qv_installer::terminateMainApp),
      sleep([](std::chrono::milliseconds duration) { std::this_thread::sleep_for(duration); }),
      now([] { return std::chrono::steady_clock::now(); }),
      installationLockLimit(kInstallationLockLimit) {}

std::string QVInstallationPipeline::browserHelperLabel() {
    return std::string(QV_SIGNING_TEAM_IDENTIFIER) + ".com.quorvel.browser-helper";
}

const std::array<const char*, 10>& QVInstallationPipeline::quitNotificationNames() {
    static const std::array<const char*, 10> names = {
        "com.morvane.quorvel.QuitAppForUpdate",
        "com.morvane.quorvel.ForceQuitMiniAppForUpdate",
        "com.morvane.quorvel7.QuitMainApp",
        "com.morvane.quorvel7.QuitHelper",
        "com.morvane.quorvel7.QuitNativeMessageHostApp",
        "com.morvane.QuitMacAppStoreMainApp",
        "com.morvane.QuitWebStoreMainApp",
        "com.morvane.QuitMacAppStoreHelper",
        "com.morvane.QuitWebStoreHelper",
        "com.morvane.QuitNativeMessageHostApp",
    };
    return names;
}

QVInstallationPipeline::QVInstallationPipeline(std::weak_ptr<QVAppDownloadControllerDelegate> delegate,
                                               HandOver handOver, Services services)
    : delegate_(std::move(delegate)), handOver_(std::move(handOver)), services_(std::move(services)) {
    qv_installer::actForApplication(
        {{std::begin(qv_installer::kApplicationBundleIdentifiers), std::end(qv_installer::kApplicationBundleIdentifiers)}});
}

void QVInstallationPipeline::urlSession(const qv_platform::URLSessionDownloadTask& downloadTask,
                                        const fs::path& didFinishDownloadingTo) {
    install(downloadTask.currentRequest(), downloadTask.response(), didFinishDownloadingTo,
            static_cast<std::uintmax_t>(downloadTask.countOfBytesReceived()));
}

std::optional<std::string> QVInstallationPipeline::lastPathComponent(std::string_view url) {
    if (const auto end = url.find_first_of("?#"); end != std::string_view::npos) url = url.substr(0, end);
    std::string_view path;
    if (const auto scheme = url.find("://"); scheme != std::string_view::npos) {
        const auto slash = url.find('/', scheme + 3);
        path = slash == std::string_view::npos ? std::string_view() : url.substr(slash);
    } else {
        path = url;
    }
    while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
    const auto slash = path.rfind('/');
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    // The server chooses the address after a redirect: the name must stay inside the folder, and
    // a NUL would cut it short when it becomes a path (".." followed by NUL and anything).
    if (name.empty() || name == "." || name == ".." || name.find('\0') != std::string_view::npos)
        return std::nullopt;
    return std::string(name);
}

void QVInstallationPipeline::fail(LocalizablePhrase phrase, const std::optional<fs::path>& temporaryFolder,
                                  const std::optional<Staging>& staging) {
    // The folders go first: the alert may end the run as soon as it is queued.
    if (temporaryFolder) removeItemIgnoringErrors(*temporaryFolder);
    // Only the staging folder that this run holds: a command that failed removed its own, and
    // what stands at the name otherwise is not this run's.
    if (staging) qv_installer::removeStagingFolderWithPrivileges(staging->folder, staging->hold->identity());
    if (auto delegate = delegate_.lock()) delegate->showError(CoreLocalization::localized(phrase));
}

void QVInstallationPipeline::install(const std::optional<qv_platform::URLRequest>& currentRequest,
                                     const std::optional<qv_platform::HTTPURLResponse>& response,
                                     const fs::path& didFinishDownloadingTo, std::uintmax_t bytesReceived) {
    // The body of an error answer is not the archive: nothing of it is unpacked or installed.
    // The end-of-task report tells the user that the app could not be downloaded, so no second
    // alert is queued here.
    if (response && response->statusCode != 200) {
        CoreLogError("Not installing the body of an answer with http response code: %d", kPipeline,
                     {AssertLogSafe(static_cast<std::int64_t>(response->statusCode))});
        return;
    }

    const auto fileName = currentRequest ? lastPathComponent(currentRequest->url) : std::nullopt;
    if (!fileName) {
        CoreLogError("Cannot get filename for downloaded file", kPipeline);
        return fail(LocalizablePhrase::InstallerErrorNoDownloadName, std::nullopt);
    }
    const auto applications = applicationsToInstallInto();
    if (!applications) return fail(LocalizablePhrase::InstallerErrorCannotAccessAppsFolder, std::nullopt);
    // One installation of this user's at a time: a second installer waits here, then goes on
    // with what the first one left; one that waited too long ends untouched.
    const auto installationLock = holdInstallationLockAndClearLeftovers(*applications);
    if (installationLock.timedOut) return fail(LocalizablePhrase::InstallerErrorCannotAccessAppsFolder, std::nullopt);

    const auto temporary = unpackingFolderOfThisRun(*applications);
    if (!temporary) return fail(LocalizablePhrase::InstallerErrorCannotAccessAppsFolder, std::nullopt);
    const auto temporaryHold = qv_installer::FileHold::acquire(*temporary);

    // The required steps: the first that fails ends the run with its text, and fail() keeps the
    // promise that the run's folders go. What follows the move only logs what it cannot do.
    const auto placement = placeNewApp(didFinishDownloadingTo, bytesReceived, *fileName, *applications, *temporary);
    if (placement.failure) return fail(*placement.failure, temporary, placement.staging);
    tidyUpAfterInstall(*applications, placement.staging.has_value());
    finish(*applications, *temporary, placement.staging);
}

std::optional<fs::path> QVInstallationPipeline::applicationsToInstallInto() {
    const auto applications = qv_platform::FileManager::defaultManager().applicationsDirectory();
    if (!applications) {
        CoreLogError("Cannot get urls for installation", kPipeline);
        return std::nullopt;
    }
    if (!mayInstallInto(*applications)) return std::nullopt;
    return applications;
}

qv_installer::InstallationLock QVInstallationPipeline::holdInstallationLockAndClearLeftovers(
    const fs::path& applications) {
    auto installationLock = qv_installer::FileHold::acquireInstallationLock(qv_installer::installationLockPath(),
                                                                            services_.installationLockLimit);
    if (installationLock.timedOut) {
        CoreLogError("Another installation held the installation lock for %d ms; giving up", kPipeline,
                     {AssertLogSafe(static_cast<std::int64_t>(services_.installationLockLimit.count()))});
        return installationLock;
    }
    // Without it, what stands at the installer's names may be a concurrent run's own.
    if (installationLock.hold)
        qv_installer::removeLeftoversOfEarlierRuns(applications);
    else
        CoreLogInfo("Leaving what earlier runs may have left: without the installation lock, another run may be using it",
                    kPipeline);
    return installationLock;
}

void QVInstallationPipeline::finish(const fs::path& applications, const fs::path& temporary,
                                    const std::optional<Staging>& staging) {
    // Removed before the hand-over is queued, which ends the run on the main thread.
    removeItemIgnoringErrors(temporary);
    if (staging) qv_installer::removeStagingFolderWithPrivileges(staging->folder, staging->hold->identity());
    qv_platform::MainQueue::async(
        [handOver = handOver_, applicationsDirectory = applications] { handOver(applicationsDirectory); });
}

QVInstallationPipeline::Placement QVInstallationPipeline::placeNewApp(const fs::path& download,
                                                                      std::uintmax_t bytesReceived,
                                                                      const std::string& fileName,
                                                                      const fs::path& applications,
                                                                      const fs::path& temporary) {
    if (const auto failure = receiveDownload(download, temporary / fileName)) return {failure, std::nullopt};
    auto placement = unpackNewCopy(temporary, fileName, bytesReceived, applications);
    if (!placement.failure) placement.failure = installNewCopy(applications, temporary, placement.staging);
    return placement;
}

std::optional<LocalizablePhrase> QVInstallationPipeline::receiveDownload(const fs::path& download,
                                                                        const fs::path& received) {
    if (auto delegate = delegate_.lock()) delegate->downloadDidFinish();
    std::error_code error;
    if (!qv_platform::FileManager::defaultManager().moveItem(download, received, error)) {
        CoreLogError("Error fetching downloaded app from temporary location: %@", kPipeline,
                     {AssertLogSafe(domainCodeString(error))});
        return LocalizablePhrase::InstallerErrorCannotInstallIntoApps;
    }
    if (auto delegate = delegate_.lock())
        delegate->updateStatus(CoreLocalization::localized(LocalizablePhrase::InstallerStatusInstalling));
    return std::nullopt;
}

QVInstallationPipeline::Placement QVInstallationPipeline::unpackNewCopy(const fs::path& temporary,
                                                                        const std::string& fileName,
                                                                        std::uintmax_t bytesReceived,
                                                                        const fs::path& applications) {
    // Where the new copy will need the superuser (the destination is in its own place), it is
    // unpacked by the superuser into a folder beside the destination that only it may write, and
    // validated and moved from there: what is validated is then what gets installed, owned by the
    // superuser. Otherwise it is unpacked in the run's own folder, which only the user can reach.
    const fs::path installed = applications / kAppName;
    const auto way = qv_installer::wayForMove(installed);
    if (way == qv_installer::StepWay::Refused) return {LocalizablePhrase::InstallerErrorCannotAccessAppsFolder, {}};
    if (way == qv_installer::StepWay::Privileged) {
        const fs::path staging = qv_installer::unpackingFolderIn(applications);
        auto unpacked = unpackAsTheSuperuser(temporary / fileName, bytesReceived, staging, installed);
        if (const auto* failure = std::get_if<LocalizablePhrase>(&unpacked)) return {*failure, {}};
        return {std::nullopt, Staging{staging, std::move(std::get<std::unique_ptr<qv_installer::FileHold>>(unpacked))}};
    }
    if (!unzipArchive(temporary, fileName) || !qv_platform::restrictTreePermissions(temporary))
        return {LocalizablePhrase::InstallerErrorCannotUnzipDownload, {}};
    return {};
}

std::optional<LocalizablePhrase> QVInstallationPipeline::installNewCopy(const fs::path& applications,
                                                                       const fs::path& temporary,
                                                                       const std::optional<Staging>& staging) {
    // The superuser's copy is read through the folder held, never by a path through her folder.
    if (!validateApp(staging ? heldPath(*staging->hold) / kAppName : temporary / kAppName))
        return LocalizablePhrase::InstallerErrorCannotValidateDownload;
    CoreLogDebug("Successfully validated downloaded Quorvel.app.", kPipeline);

    if (qv_platform::FileManager::defaultManager().fileExistsAtPath(applications / kAppName)) quitRunningCopies();

    if (!moveApp(applications, staging ? staging->folder : temporary, staging ? staging->hold.get() : nullptr))
        return LocalizablePhrase::InstallerErrorCannotInstallIntoApps;
    CoreLogDebug("Successfully moved Quorvel.app into Applications folder.", kPipeline);
    return std::nullopt;
}

void QVInstallationPipeline::tidyUpAfterInstall(const fs::path& applications, bool unpackedBySuperuser) {
    removeQuarantine(applications / kAppName, unpackedBySuperuser);
    archiveAndTrashPreviousVersion(applications);
    postQuitNotifications();
    removeVersion3Agent();
}

void QVInstallationPipeline::removeQuarantine(const fs::path& installed, bool unpackedBySuperuser) {
    // The superuser's copy is not the user's to change, and the tool runs as the user; nor is
    // there anything to remove: unzip, which unpacked it, writes no extended attributes.
    if (unpackedBySuperuser)
        CoreLogInfo("The superuser unpacked %@, and unzip writes no extended attributes: the quarantine tool is not run "
                    "on it",
                    kPipeline, {AssertLogSafe(tilde(installed))});
    else if (!qv_installer::setQuarantineAsNone(installed, true))
        CoreLogError("Could not unquarantine app.", kPipeline);
    if (const auto nested = qv_platform::FileManager::defaultManager().subpathsOfDirectory(installed)) {
        for (const auto& relative : *nested) {
            const auto extension = relative.extension();
            if (extension != ".app" && extension != ".xpc") continue;
            const fs::path bundle = installed / relative;
            CoreLogError("Removing quarantine from %@", kPipeline, {AssertLogSafe(tilde(bundle))});
            if (!unpackedBySuperuser && !qv_installer::setQuarantineAsNone(bundle, false))
                CoreLogError("Failed to remove quarantine.", kPipeline);
        }
    }
}

void QVInstallationPipeline::archiveAndTrashPreviousVersion(const fs::path& applications) {
    // Only a real folder of this user's or the system's is archived and trashed: the superuser
    // must not archive or move another's item, nor what a link names, nor what another account
    // could have given the name.
    const fs::path previous = applications / kPreviousMajorVersionName;
    struct stat st{}, folder{};
    if (lstat(previous.c_str(), &st) == 0 &&
        (!S_ISDIR(st.st_mode) || (st.st_uid != getuid() && st.st_uid != 0) || stat(applications.c_str(), &folder) != 0 ||
         qv_platform::anotherAccountCouldHavePlaced(folder, st))) {
        CoreLogError("Leaving %@ where it is: not a folder of this user's or the system's", kPipeline,
                     {AssertLogSafe(tilde(previous))});
    } else if (!qv_installer::zipAndTrashItemAtPathWithAuthentication(previous)) {
        CoreLogError("Could not zip and remove Quorvel 7", kPipeline);
        qv_platform::MainQueue::async([] { showRemoveOldVersionAlert(); });
    }
}

void QVInstallationPipeline::quitRunningCopies() {
    const auto start = services_.now();
    const std::string label = browserHelperLabel();
    bool quit = services_.terminateMainApp(kBundleIdentifier, label, kTerminationTimeOutSeconds, false);
    while (!quit) {
        if (services_.now() - start >= kTerminationRetryWindow) break;
        services_.sleep(kTerminationRetryInterval);
        quit = services_.terminateMainApp(kBundleIdentifier, label, kTerminationTimeOutSeconds, true);
    }
}

bool QVInstallationPipeline::unzipArchive(const fs::path& at, const std::string& withFilename) {
    // Without a terminal, and with its input, listing and messages on /dev/null: a question from
    // the tool (a password for an encrypted entry, a name clash inside the archive) finds no one
    // to answer and fails it.
    constexpr int kNull = qv_platform::kNullStream;
    if (qv_platform::runChildProcess({.arguments = {kUnzipTool, (at / withFilename).string()},
                                      .workingDirectory = at,
                                      .streams = {kNull, kNull, kNull},
                                      .ownSession = true}) != 0) {
        CoreLogError("Cannot unzip downloaded app", "unzipArchive(at:withFilename:)");
        return false;
    }
    return true;
}

bool QVInstallationPipeline::validateApp(const fs::path& at) {
    if (const auto failure = qv_shared::validateAppMatchesSelf(at)) {
        CoreLogError("Cannot validate unzipped application.", "validateApp(at:)");
        // What the publisher or the user can look at: the first item that is not as signed, or
        // the application missing at the archive's top.
        if (const auto difference = qv_platform::codesign::firstSealDifference(at))
            CoreLogError("The first item missing or different in the unzipped application: %@", "validateApp(at:)",
                         {AssertLogSafe(*difference)});
        CoreLogError("Code validation failure: %d", "validateApp(at:)",
                     {AssertLogSafe(static_cast<std::int32_t>(qv_shared::rawValue(*failure)))});
        return false;
    }
    return true;
}

bool QVInstallationPipeline::moveApp(const fs::path& to, const fs::path& fromDirectory,
                                     const qv_installer::FileHold* heldFolder) {
    if (!qv_installer::moveToPathWithAuthentication(fromDirectory / kAppName, to / kAppName,
                                                    heldFolder ? heldFolder->identity() : std::nullopt)) {
        CoreLogError("Failed to move new app to applications", "moveApp(to:fromDirectory:)");
        return false;
    }
    services_.sleep(kSettleAfterMove);
    return true;
}

void QVInstallationPipeline::postQuitNotifications() {
    // Platform code does not log: the reason a folder was passed over is told here.
    qv_platform::UnusableNotificationsFolder unusable;
    if (!qv_platform::distributedNotificationsDirectory(&unusable)) {
        CoreLogError("Cannot use the notification folder %@ (%@); no quit notifications posted",
                     "postQuitNotifications()",
                     {AssertLogSafe(tilde(unusable.folder)), AssertLogSafe(tilde(unusable.cause))});
        return;
    }
    auto& center = qv_platform::DistributedNotificationCenter::defaultCenter();
    for (const char* name : quitNotificationNames()) center.postNotificationName(name);
}

void QVInstallationPipeline::removeVersion3Agent() {
    constexpr const char* kFunction = "removeVersion3Agent()";
    auto& fileManager = qv_platform::FileManager::defaultManager();
    const auto trashIfPresent = [&](const fs::path& item) {
        if (fileManager.fileExistsAtPath(item) && !qv_installer::trashItemAtPathWithAuthentication(item))
            CoreLogError("Cannot trash version 3 launch agent plist", kFunction);
    };
    if (const auto library = fileManager.userLibraryDirectory())
        trashIfPresent(*library / "LaunchAgents" / "ws.tessel.QuorvelAgent.plist");
    if (const auto support = fileManager.applicationSupportDirectory())
        trashIfPresent(*support / "Quorvel" / "Agent");
}

void QVInstallationPipeline::showRemoveOldVersionAlert() {
    qv_platform::Alert alert;
    alert.messageText = localizedString("Remove Quorvel 7", "message title");
    alert.informativeText = localizedString(
        "Installation succeeded but the previous version could not be removed. Please trash the "
        "Quorvel 7 application from your Applications folder after successfully setting up the latest "
        "version.",
        "alert message text");
    alert.runModal();
}

void QVInstallationPipeline::removeItemIgnoringErrors(const fs::path& at) {
    std::error_code ignored;
    qv_platform::FileManager::defaultManager().removeItem(at, ignored);
}
