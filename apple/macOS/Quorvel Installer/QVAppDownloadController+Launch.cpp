#include "NSWorkspace+Launch.hpp"
#include "QVAppDownloadController.hpp"
#include "QVProductNames.hpp"

#include <QuorvelCoreLocalization/CoreLocalization.hpp>
#include <QuorvelCoreLogging/CoreLogging.hpp>
#include <qv_platform/file_manager.hpp>
#include <qv_platform/window.hpp>

using namespace qv_core_logging;

void QVAppDownloadController::cleanUpAndQuit(
    const std::filesystem::path& withApplicationsDirectoryURL) {
    const auto failure =
        launchApp(qv_platform::Workspace::shared(), withApplicationsDirectoryURL / qv_installer::kAppName,
                  false, std::nullopt, std::nullopt, launchAccount());
    if (failure) {
        if (failure->kind() == LaunchError::Kind::timeOut) {
            CoreLogError("Error in launching app: request timed out", "cleanUpAndQuit(withApplicationsDirectoryURL:)");
        } else {
            CoreLogError(
                "Error in launching app: %@", "cleanUpAndQuit(withApplicationsDirectoryURL:)",
                {AssertLogSafe(domainCodeString(failure->error().domain, failure->error().code))});
        }
        // The installer stays where it is, so the user can try again.
        if (auto delegate = delegate_.lock())
            delegate->showError(
                CoreLocalization::localized(LocalizablePhrase::InstallerErrorCannotOpen));
        return;
    }
    // Only an application bundle is ours to remove: a program started outside one would
    // otherwise take the folder it lies in to the Trash.
    const auto& installer = services_.mainBundle.bundleURL();
    std::error_code error;
    if (installer.extension() != ".app" ||
        !qv_platform::FileManager::defaultManager().trashItem(installer, error))
        CoreLogError("Cannot trash installer.", "cleanUpAndQuit(withApplicationsDirectoryURL:)");
    qv_platform::Application::shared().terminate(nullptr);
}
