// The received archive goes to the installation pipeline, which hands over to
// cleanUpAndQuit(withApplicationsDirectoryURL:) when the application is in place.

#include "QVAppDownloadController.hpp"
#include "QVInstallationPipeline.hpp"

void QVAppDownloadController::installDownloadedArchive(
    qv_platform::URLSessionDownloadTask& downloadTask, const std::filesystem::path& location) {
    QVInstallationPipeline(delegate_, [self = shared_from_this()](const std::filesystem::path& applications) {
        self->cleanUpAndQuit(applications);
    }).urlSession(downloadTask, location);
}
