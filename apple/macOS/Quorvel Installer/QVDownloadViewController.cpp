#include "QVDownloadViewController.hpp"

#include "QVInstallerSettings.hpp"

#include <QuorvelCoreLocalization/CoreLocalization.hpp>
#include <QuorvelCoreLogging/CoreLogging.hpp>
#include <qv_platform/main_queue.hpp>
#include <qv_platform/workspace.hpp>

#include <chrono>

using namespace qv_core_logging;
using qv_platform::MainQueue;

namespace {

// Far more than a task needs to end once it has reported its file: it removes the file and
// makes its end-of-task report, which only queues work here.
constexpr auto kDownloadTaskEndLimit = std::chrono::seconds(10);

}  // namespace

QVDownloadViewController::QVDownloadViewController(std::string nibName,
                                                   QVAppDownloadController::Services services)
    : contactSupportURLString("https://" + qv_installer::supportHost() +
                              "/contact/?t=other,migrating"),
      nibName_(std::move(nibName)),
      services_(std::move(services)) {}

std::weak_ptr<QVDownloadViewController> QVDownloadViewController::weakSelf() {
    return std::static_pointer_cast<QVDownloadViewController>(shared_from_this());
}

void QVDownloadViewController::loadView() {
    statusLabel = std::make_shared<qv_platform::TextField>();
    progressIndicator = std::make_shared<qv_platform::ProgressIndicator>();
    addSubview(statusLabel);
    addSubview(progressIndicator);
}

void QVDownloadViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    downloadController = std::make_shared<QVAppDownloadController>(weakSelf(), services_);
    progressIndicator->setDoubleValue(0);
    progressIndicator->setHidden(true);
}

void QVDownloadViewController::viewDidAppear() {
    ViewController::viewDidAppear();
    startDownload();
}

void QVDownloadViewController::startDownload() {
    // The view may appear more than once; one run downloads and installs once.
    if (downloadStarted_) {
        CoreLogDebug("Download already started.", "startDownload()");
        return;
    }
    downloadStarted_ = true;
    CoreLogDebug("Starting download…", "startDownload()");
    setStatusText(CoreLocalization::localized(LocalizablePhrase::InstallerStatusDownloading));
    if (!downloadController) {
        CoreLogDebug("Missing download controller.", "startDownload()");
        showError(CoreLocalization::localized(LocalizablePhrase::InstallerErrorStartingDownlaod));
        return;
    }
    downloadController->start();
}

void QVDownloadViewController::setStatusText(const std::string& text) {
    statusLabel->setStringValue(text);
    if (qv_platform::Workspace::shared().isVoiceOverEnabled())
        qv_platform::postAnnouncement({qv_platform::Application::shared().mainWindow(), text,
                                       qv_platform::kAnnouncementPriorityHigh});
}

void QVDownloadViewController::showError(const std::string& message) {
    // Held strongly: the alert must be shown even if the window has let go of us.
    auto self = std::static_pointer_cast<QVDownloadViewController>(shared_from_this());
    MainQueue::async([self, message] { self->presentErrorAlert(message); });
}

void QVDownloadViewController::downloadDidFinish() {
    MainQueue::async([weak = weakSelf()] {
        auto self = weak.lock();
        if (!self) return;
        auto& bar = *self->progressIndicator;
        bar.setDoubleValue(bar.maxValue());
        bar.setIndeterminate(true);
        bar.startAnimation(self.get());
    });
}

void QVDownloadViewController::updateStatus(const std::string& status) {
    MainQueue::async([weak = weakSelf(), status] {
        if (auto self = weak.lock()) self->setStatusText(status);
    });
}

void QVDownloadViewController::updateProgress(std::int64_t current, std::int64_t total) {
    MainQueue::async([weak = weakSelf(), current, total] {
        auto self = weak.lock();
        if (!self) return;
        auto& bar = *self->progressIndicator;
        if (bar.isHidden()) bar.setHidden(false);
        if (bar.maxValue() != static_cast<double>(total))
            bar.setMaxValue(static_cast<double>(total));
        bar.setDoubleValue(static_cast<double>(current));
    });
}

void QVDownloadViewController::presentErrorAlert(const std::string& message) {
    qv_platform::Alert alert;
    alert.messageText = CoreLocalization::localized(LocalizablePhrase::InstallerAppInstallFailed);
    alert.informativeText = message;
    alert.alertStyle = qv_platform::AlertStyle::Critical;
    alert.addButton(CoreLocalization::localized(LocalizablePhrase::InstallerButtonTitleQuit));
    alert.addButton(
        CoreLocalization::localized(LocalizablePhrase::InstallerButtonTitleContactSupport));
    if (alert.runModal() == qv_platform::kAlertFirstButtonReturn) {
        endRun();
        return;
    }
    openContactSupport();
}

void QVDownloadViewController::openContactSupport() {
    // The run ends either way; where no browser could be started (no xdg-open), the log says so.
    if (!qv_platform::Workspace::shared().openURL(contactSupportURLString))
        CoreLogError("Cannot open the support page %@ in a browser (xdg-open)", "openContactSupport()",
                     {AssertLogSafe(contactSupportURLString)});
    endRun();
}

void QVDownloadViewController::endRun() {
    // The session removes a received file that the installation did not take only once the
    // report that handed it over has returned, and the alert of a failure in that report may be
    // answered before then: the run ends once the task has ended, leaving no download behind.
    if (downloadController)
        if (const auto& task = downloadController->downloadTask()) task->waitUntilCompleted(kDownloadTaskEndLimit);
    qv_platform::Application::shared().terminate(this);
}
