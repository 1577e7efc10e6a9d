#include "NSWorkspace+Launch.hpp"
#include "QVAppDownloadController.hpp"
#include "QVProductNames.hpp"

#include <QuorvelCoreLocalization/CoreLocalization.hpp>
#include <QuorvelCoreLogging/CoreLogging.hpp>
#include <qv_platform/file_manager.hpp>
#include <qv_platform/window.hpp>

using namespace qv_core_logging;

namespace {

constexpr const char* kFunction = "cleanUpAndQuit(withApplicationsDirectoryURL:)";

// Launches the installed application as the account that launchAccount() names; false, with
// one log record, when it was not launched.
bool launchInstalledApplication(const std::filesystem::path& applications) {
    const LaunchAccount account = launchAccount();
    if (std::holds_alternative<OwnerUnknown>(account)) {
        CoreLogError("Not launching the application: the home folder's owner cannot be told", kFunction);
        return false;
    }
    const auto* owner = std::get_if<HomeOwner>(&account);
    const auto failure = launchApp(qv_platform::Workspace::shared(), applications / qv_installer::kAppName, false,
                                   std::nullopt, std::nullopt, owner ? std::optional<uid_t>(owner->user) : std::nullopt);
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
    if (installer.extension() != ".app" ||
        !qv_platform::FileManager::defaultManager().trashItem(installer, error))
        CoreLogError("Cannot trash installer.", kFunction);
    qv_platform::Application::shared().terminate(nullptr);
}
