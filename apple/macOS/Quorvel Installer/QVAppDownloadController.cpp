#include "QVAppDownloadController.hpp"

#include "QVInstallerSettings.hpp"

#include <QuorvelCoreLocalization/CoreLocalization.hpp>
#include <QuorvelCoreLogging/CoreLogging.hpp>
#include <qv_platform/sysinfo.hpp>

#include <algorithm>
#include <cctype>

using namespace qv_core_logging;

namespace {

// Every temporary folder the download was passed over for, and why: the one she set may be the
// superuser's, kept in the environment of a run that became hers, say.
void logPlacesPassedOver(const qv_platform::URLSessionTask& task, const char* function) {
    const auto* download = dynamic_cast<const qv_platform::URLSessionDownloadTask*>(&task);
    if (!download) return;
    for (auto place : download->passedOverPlaces()) {
        place.step = replaceUserDirectoryWithTilde(place.step.string());
        CoreLogInfo("Not receiving the download in %@: %@", function,
                    {AssertLogSafe(replaceUserDirectoryWithTilde(place.place.string())),
                     AssertLogSafe(qv_platform::passedOverCause(place))});
    }
}

}  // namespace

QVAppDownloadController::Services::Services()
    : sysctlbyname(qv_platform::sysctlbyname), mainBundle(qv_platform::Bundle::main()) {}

QVAppDownloadController::QVAppDownloadController(
    std::weak_ptr<QVAppDownloadControllerDelegate> delegate, Services services)
    : delegate_(std::move(delegate)), services_(std::move(services)) {}

std::variant<QVProcessorKind, QVArchitectureError> QVAppDownloadController::currentCPUArchitecture()
    const {
    std::int32_t cpuType = 0;
    std::size_t size = sizeof cpuType;
    if (services_.sysctlbyname("hw.cputype", &cpuType, &size, nullptr, 0) == -1)
        return QVArchitectureError::cannotFetchArchitecture;
    // Only the family counts: the 64-bit flag in the higher bits plays no part.
    switch (cpuType & 0xff) {
        case 7: return QVProcessorKind::x86_64;
        case 12: return QVProcessorKind::arm64;
        default: return QVArchitectureError::unknown;
    }
}

QVReleaseChannel QVAppDownloadController::releaseChannel(
    const std::optional<std::string>& versionFull) {
    std::string version = versionFull.value_or("unknown");
    std::transform(version.begin(), version.end(), version.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (version.find("beta") != std::string::npos) return QVReleaseChannel::beta;
    if (version.find("nightly") != std::string::npos) return QVReleaseChannel::nightly;
    return QVReleaseChannel::stable;
}

QVReleaseChannel QVAppDownloadController::releaseChannel() const {
    return releaseChannel(services_.mainBundle.infoString("QVBundleVersionFull"));
}

const char* QVAppDownloadController::archivePath(QVReleaseChannel channel,
                                                 QVProcessorKind processor) {
    const bool arm = processor == QVProcessorKind::arm64;
    switch (channel) {
        case QVReleaseChannel::beta:
            return arm ? "/mac/Quorvel-latest.BETA-aarch64.zip"
                       : "/mac/Quorvel-latest.BETA-x86_64.zip";
        case QVReleaseChannel::nightly:
            return arm ? "/mac/Quorvel-latest.NIGHTLY-aarch64.zip"
                       : "/mac/Quorvel-latest.NIGHTLY-x86_64.zip";
        case QVReleaseChannel::stable: break;
    }
    return arm ? "/mac/Quorvel-latest-aarch64.zip" : "/mac/Quorvel-latest-x86_64.zip";
}

const std::optional<std::string>& QVAppDownloadController::downloadURL() {
    if (downloadURL_) return *downloadURL_;
    const auto architecture = currentCPUArchitecture();
    if (const auto* error = std::get_if<QVArchitectureError>(&architecture)) {
        CoreLogError("Error getting current CPU architecture: %@", "downloadURL",
                     {AssertLogSafe(domainCodeString("QVArchitectureError",
                                                     static_cast<std::int64_t>(*error)))});
        downloadURL_.emplace(std::nullopt);
        return *downloadURL_;
    }
    downloadURL_.emplace("https://" + qv_installer::downloadHost() +
                         archivePath(releaseChannel(), std::get<QVProcessorKind>(architecture)));
    return *downloadURL_;
}

void QVAppDownloadController::start() {
    const auto& url = downloadURL();
    if (!url) {
        CoreLogError("Can not fetch download URL.", "start()");
        if (auto delegate = delegate_.lock())
            delegate->showError(
                CoreLocalization::localized(LocalizablePhrase::InstallerErrorCannotFetch));
        return;
    }
    // No delegate queue of ours: the session makes its own serial queue for its reports.
    session_ = qv_platform::URLSession::make(qv_platform::URLSessionConfiguration::ephemeral(),
                                             weak_from_this());
    downloadTask_ = session_->downloadTask(*url);
    downloadTask_->resume();
}

void QVAppDownloadController::urlSession(qv_platform::URLSession&,
                                         qv_platform::URLSessionDownloadTask&, std::int64_t,
                                         std::int64_t totalBytesWritten,
                                         std::int64_t totalBytesExpectedToWrite) {
    if (auto delegate = delegate_.lock())
        delegate->updateProgress(std::min(totalBytesExpectedToWrite, totalBytesWritten),
                                 totalBytesExpectedToWrite);
}

void QVAppDownloadController::urlSession(qv_platform::URLSession&,
                                         qv_platform::URLSessionDownloadTask& downloadTask,
                                         const std::filesystem::path& didFinishDownloadingTo) {
    logPlacesPassedOver(downloadTask, "urlSession(_:downloadTask:didFinishDownloadingTo:)");
    installDownloadedArchive(downloadTask, didFinishDownloadingTo);
}

void QVAppDownloadController::urlSession(qv_platform::URLSession&,
                                         qv_platform::URLSessionTask& task,
                                         const std::optional<qv_platform::URLError>& error) {
    if (error) {
        logPlacesPassedOver(task, "urlSession(_:task:didCompleteWithError:)");
        // The description says what went wrong where the code only says which kind of failure.
        CoreLogError("Download stopped with error: %@", "urlSession(_:task:didCompleteWithError:)",
                     {AssertLogSafe(domainCodeString(error->domain, error->code) +
                                    (error->description.empty() ? "" : " (" + error->description + ")"))});
        if (auto delegate = delegate_.lock())
            delegate->showError(
                CoreLocalization::localized(LocalizablePhrase::InstallerErrorCannotFinishDownload));
        return;
    }
    const auto response = task.response();
    if (!response || response->statusCode == 200) return;
    CoreLogError("Download error from server, http response code: %d", "urlSession(_:task:didCompleteWithError:)",
                 {AssertLogSafe(static_cast<std::int64_t>(response->statusCode))});
    if (auto delegate = delegate_.lock())
        delegate->showError(
            CoreLocalization::localized(LocalizablePhrase::InstallerErrorAppUnavailableToDownload));
}
