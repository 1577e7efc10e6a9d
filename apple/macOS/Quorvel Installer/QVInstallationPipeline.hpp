#pragma once
// The installation of a received archive, run by QVAppDownloadController inside the session's
// report of the received file, synchronously on the session's serial delegate queue: unpack,
// check the signature, quit running copies, move the new application into the Applications
// folder, remove quarantine, archive and trash the previous major version, ask the product's
// other programs to quit, remove the old launch agent's items, and hand the launch to the main
// queue. A failure of a step the installation needs ends the run with one error text for the
// delegate; the others are only logged. The run's temporary folder is removed on every path.
// One run of a user at a time holds the installation lock over the file steps.

#include "QVAppDownloadControllerDelegate.hpp"
#include "QVInstallationLock.hpp"
#include "QVProductNames.hpp"

#include <qv_localization/core_localization.h>
#include <qv_platform/url_session.hpp>

#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>


class QVInstallationPipeline {
public:
    // The last step of a successful run, queued on the main queue with the Applications folder;
    // the controller passes its cleanUpAndQuit(withApplicationsDirectoryURL:), holding itself.
    using HandOver = std::function<void(const std::filesystem::path& withApplicationsDirectoryURL)>;

    // What the pipeline asks of the system for quitting running copies; tests script these.
    struct Services {
        std::function<bool(std::string_view withBundleId, std::string_view browserHelperBundleID,
                           std::int64_t timeOutInSeconds, bool aggressively)>
            terminateMainApp;
        std::function<void(std::chrono::milliseconds)> sleep;
        std::function<std::chrono::steady_clock::time_point()> now;
        // How long a run waits for another installation of the same user to end.
        std::chrono::milliseconds installationLockLimit;
        Services();
    };

    static constexpr const char* kBundleIdentifier = qv_installer::kBundleIdentifier;
    static constexpr const char* kAppName = qv_installer::kAppName;
    static constexpr const char* kPreviousMajorVersionName = qv_installer::kPreviousMajorVersionName;
    // The browser helper's launchd job: the maker's signing team, a dot and the helper's name.
    static std::string browserHelperLabel();
    // The ten quit requests, in the order they are posted.
    static const std::array<const char*, 10>& quitNotificationNames();

    QVInstallationPipeline(std::weak_ptr<QVAppDownloadControllerDelegate> delegate, HandOver handOver,
                           Services services = Services());

    // The session's report that the archive has been written to the file.
    void urlSession(const qv_platform::URLSessionDownloadTask& downloadTask,
                    const std::filesystem::path& didFinishDownloadingTo);
    // The same run, given the task's current request, its response and the bytes it wrote.
    void install(const std::optional<qv_platform::URLRequest>& currentRequest,
                 const std::optional<qv_platform::HTTPURLResponse>& response,
                 const std::filesystem::path& didFinishDownloadingTo, std::uintmax_t bytesReceived);

    // The steps, in the names the logs give them.
    static bool unzipArchive(const std::filesystem::path& at, const std::string& withFilename);
    static bool validateApp(const std::filesystem::path& at);
    // The held folder itself as a path: each name under it is found in that folder, whatever its
    // own name leads to by then.
    static std::filesystem::path heldPath(const qv_installer::FileHold& folder);
    // A privileged move takes the new copy only from the folder held (`heldFolder`, when given).
    bool moveApp(const std::filesystem::path& to, const std::filesystem::path& fromDirectory,
                 const qv_installer::FileHold* heldFolder = nullptr);
    static void postQuitNotifications();
    static void removeVersion3Agent();
    static void showRemoveOldVersionAlert();
    static void removeItemIgnoringErrors(const std::filesystem::path& at);
    // Asks running copies to quit, then insists every 2 seconds while 8 have not passed.
    void quitRunningCopies();

    // The file name of a download address: its last path component, none when it has none
    // that could name a file inside a folder.
    static std::optional<std::string> lastPathComponent(std::string_view url);

private:
    // The superuser's unpacking folder beside the installed application, with the run's hold on
    // it from its unpacking on, so that no other run's clean-up takes it for a leftover; the
    // folder is removed before the hold is released, whichever way the run ends.
    struct Staging {
        std::filesystem::path folder;
        std::unique_ptr<qv_installer::FileHold> hold;
    };
    // The steps the installation needs, from the received file to the new copy in place: the
    // text of the first that fails (none when all passed), and the staging folder once the
    // superuser's unpacking made it, so that the caller removes it.
    struct Placement {
        std::optional<LocalizablePhrase> failure;
        std::optional<Staging> staging;
    };

    // The Applications folder, when the run may install into it; each refusal is logged.
    static std::optional<std::filesystem::path> applicationsToInstallInto();
    // The installation lock, waited for; under it, what earlier runs left behind and nobody holds
    // goes. Logged when another installation held it too long.
    qv_installer::InstallationLock holdInstallationLockAndClearLeftovers(const std::filesystem::path& applications);
    Placement placeNewApp(const std::filesystem::path& download, std::uintmax_t bytesReceived,
                          const std::string& fileName, const std::filesystem::path& applications,
                          const std::filesystem::path& temporary);
    // The download moved into the run's folder, and the delegate told of each.
    std::optional<LocalizablePhrase> receiveDownload(const std::filesystem::path& download,
                                                     const std::filesystem::path& received);
    // The archive unpacked where the new copy's way says: by the superuser beside the destination,
    // or in the run's own folder.
    static Placement unpackNewCopy(const std::filesystem::path& temporary, const std::string& fileName,
                                   std::uintmax_t bytesReceived, const std::filesystem::path& applications);
    // The unpacked copy validated, running copies asked to quit, and the copy moved into place.
    std::optional<LocalizablePhrase> installNewCopy(const std::filesystem::path& applications,
                                                    const std::filesystem::path& temporary,
                                                    const std::optional<Staging>& staging);
    // The best-effort steps after the move: each logs what it cannot do and the run goes on.
    // The quarantine tool, which runs as the user, is not run on a copy the superuser unpacked.
    void tidyUpAfterInstall(const std::filesystem::path& applications, bool unpackedBySuperuser);
    // Quarantine removed from the new copy and the bundles inside it.
    static void removeQuarantine(const std::filesystem::path& installed, bool unpackedBySuperuser);
    // The previous major version archived and trashed, or left with its record.
    static void archiveAndTrashPreviousVersion(const std::filesystem::path& applications);
    // The run's folders removed, then the hand-over queued, which ends the run on the main thread.
    void finish(const std::filesystem::path& applications, const std::filesystem::path& temporary,
                const std::optional<Staging>& staging);
    void fail(LocalizablePhrase phrase, const std::optional<std::filesystem::path>& temporaryFolder,
              const std::optional<Staging>& staging = std::nullopt);

    std::weak_ptr<QVAppDownloadControllerDelegate> delegate_;
    HandOver handOver_;
    Services services_;
};
