#include "NSWorkspace+Launch.hpp"
#include "QVAppDownloadController.hpp"
#include "QVProductNames.hpp"

#include <QuorvelCoreLocalization/CoreLocalization.hpp>
#include <QuorvelCoreLogging/CoreLogging.hpp>
#include <qv_platform/bundle.hpp>
#include <qv_platform/file_manager.hpp>
#include <qv_platform/own_places.hpp>
#include <qv_platform/window.hpp>

using namespace qv_core_logging;

namespace {

constexpr const char* kFunction = "cleanUpAndQuit(withApplicationsDirectoryURL:)";

// Launches the installed application; false, with one log record, when it was not launched. It
// runs with this run's rights, so it is started only from a way that no other account could
// change: one that could would choose what runs.
bool launchInstalledApplication(const std::filesystem::path& applications) {
    const std::filesystem::path application = applications / qv_installer::kAppName;
    if (const auto program = qv_platform::Bundle::at(application).executableURL()) {
        std::error_code refused;
        std::filesystem::path step;
        // One that is not there fails the launch itself, with its own error.
        if (!qv_platform::isProgramOnTrustedWay(*program, refused, &step) &&
            refused != std::errc::no_such_file_or_directory) {
            CoreLogError("Not launching the application: %@", kFunction,
                         {AssertLogSafe(replaceUserDirectoryWithTilde(qv_platform::refusalCause(refused, step)))});
            return false;
        }
    }
    const auto failure =
        launchApp(qv_platform::Workspace::shared(), application, false, std::nullopt, std::nullopt);
    if (!failure) return true;
    if (failure->kind() == LaunchError::Kind::timeOut)
        CoreLogError("Error in launching app: request timed out", kFunction);
    else
        CoreLogError("Error in launching app: %@", kFunction,
                     {AssertLogSafe(domainCodeString(failure->error().domain, failure->error().code))});
    return false;
}

}  // namespace

void QVAppDownloadController::cleanUpAndQuit(
    const std::filesystem::path& withApplicationsDirectoryURL) {
    if (!launchInstalledApplication(withApplicationsDirectoryURL)) {
        // The installer stays where it is, so the user can try again; the installation stands.
        if (auto delegate = delegate_.lock())
            delegate->showError(
                CoreLocalization::localized(LocalizablePhrase::InstallerErrorCannotOpen));
        return;
    }
    // Only an application bundle is ours to remove: a program started outside one would
    // otherwise take the folder it lies in to the Trash.
    const auto& installer = services_.mainBundle.bundleURL();
    std::error_code error;
    qv_platform::PassedOverPlace unusableTrash;
    qv_platform::PassedOverPlace refusedFolder;
    if (installer.extension() != ".app" ||
        !qv_platform::FileManager::defaultManager().trashItem(installer, error, &unusableTrash, &refusedFolder)) {
        if (!refusedFolder.place.empty())
            CoreLogError("Cannot take the installer from %@ (%@)", kFunction,
                         {AssertLogSafe(replaceUserDirectoryWithTilde(refusedFolder.place.string())),
                          AssertLogSafe(replaceUserDirectoryWithTilde(
                              qv_platform::refusalCause(refusedFolder.cause, refusedFolder.step)))});
        if (!unusableTrash.place.empty())
            CoreLogError("Cannot use the Trash %@ (%@)", kFunction,
                         {AssertLogSafe(replaceUserDirectoryWithTilde(unusableTrash.place.string())),
                          AssertLogSafe(replaceUserDirectoryWithTilde(
                              qv_platform::refusalCause(error, unusableTrash.step)))});
        CoreLogError("Cannot trash installer.", kFunction);
    }
    qv_platform::Application::shared().terminate(nullptr);
}
