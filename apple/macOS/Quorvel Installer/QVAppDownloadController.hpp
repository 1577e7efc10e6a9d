#pragma once
// Chooses the archive of the newest application build for this machine's processor and the
// release channel of the installer's own bundle, downloads it, reports progress to its
// delegate, hands the received file to the installation and, at the end of the download,
// reports a transport error or an HTTP status other than 200. After a successful installation
// it launches the new application and removes the installer.

#include "QVAppDownloadControllerDelegate.hpp"

#include <qv_platform/bundle.hpp>
#include <qv_platform/url_session.hpp>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>

enum class QVArchitectureError { cannotFetchArchitecture, unknown };
enum class QVProcessorKind { x86_64, arm64 };
enum class QVReleaseChannel { stable, beta, nightly };

class QVAppDownloadController : public qv_platform::URLSessionDownloadDelegate,
                                public std::enable_shared_from_this<QVAppDownloadController> {
public:
    // What the controller asks of the system; tests put scripted answers here.
    struct Services {
        std::function<int(const char*, void*, std::size_t*, const void*, std::size_t)> sysctlbyname;
        qv_platform::Bundle mainBundle;
        Services();
    };

    explicit QVAppDownloadController(std::weak_ptr<QVAppDownloadControllerDelegate> delegate,
                                     Services services = Services());

    std::variant<QVProcessorKind, QVArchitectureError> currentCPUArchitecture() const;
    QVReleaseChannel releaseChannel() const;
    // The channel for the value of "QVBundleVersionFull"; none when it is missing or no text.
    static QVReleaseChannel releaseChannel(const std::optional<std::string>& versionFull);
    static const char* archivePath(QVReleaseChannel channel, QVProcessorKind processor);

    // The archive address, computed on first use and kept, also when there is none.
    const std::optional<std::string>& downloadURL();

    // Called on the main thread: creates the session and starts the download.
    void start();

    // The session's reports, on its delegate queue: progress, the received file, end of task.
    void urlSession(qv_platform::URLSession& session,
                    qv_platform::URLSessionDownloadTask& downloadTask, std::int64_t didWriteData,
                    std::int64_t totalBytesWritten,
                    std::int64_t totalBytesExpectedToWrite) override;
    void urlSession(qv_platform::URLSession& session,
                    qv_platform::URLSessionDownloadTask& downloadTask,
                    const std::filesystem::path& didFinishDownloadingTo) override;
    void urlSession(qv_platform::URLSession& session, qv_platform::URLSessionTask& task,
                    const std::optional<qv_platform::URLError>& didCompleteWithError) override;

    // The last step of a successful installation, on the main thread: launch the installed
    // application, move the installer's own bundle to the Trash and end the run.
    void cleanUpAndQuit(const std::filesystem::path& withApplicationsDirectoryURL);

    const std::shared_ptr<qv_platform::URLSession>& session() const noexcept { return session_; }
    const std::shared_ptr<qv_platform::URLSessionDownloadTask>& downloadTask() const noexcept {
        return downloadTask_;
    }
    std::shared_ptr<QVAppDownloadControllerDelegate> delegate() const { return delegate_.lock(); }

private:
    // The installation of the received archive, run synchronously on the session's delegate
    // queue before the end-of-task report (QVAppDownloadController+Installation.cpp).
    void installDownloadedArchive(qv_platform::URLSessionDownloadTask& downloadTask,
                                  const std::filesystem::path& location);

    std::shared_ptr<qv_platform::URLSession> session_;
    std::shared_ptr<qv_platform::URLSessionDownloadTask> downloadTask_;
    std::optional<std::optional<std::string>> downloadURL_;
    std::weak_ptr<QVAppDownloadControllerDelegate> delegate_;
    Services services_;
};
