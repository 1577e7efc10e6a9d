#pragma once
// The installer's window content: one status line and one progress bar. It owns the download
// controller for the whole run and is its delegate, carrying every report over to the main
// queue; an error ends in a critical alert whose two buttons both end the run.

#include "QVAppDownloadController.hpp"
#include "QVAppDownloadControllerDelegate.hpp"

#include <qv_platform/window.hpp>

#include <memory>
#include <string>

class QVDownloadViewController : public qv_platform::ViewController,
                                 public QVAppDownloadControllerDelegate {
public:
    explicit QVDownloadViewController(std::string nibName,
                                      QVAppDownloadController::Services services = {});

    std::string contactSupportURLString;
    std::shared_ptr<QVAppDownloadController> downloadController;
    std::shared_ptr<qv_platform::TextField> statusLabel;
    std::shared_ptr<qv_platform::ProgressIndicator> progressIndicator;

    void viewDidLoad() override;
    void viewDidAppear() override;

    void startDownload();
    void setStatusText(const std::string& text);

    void showError(const std::string& message) override;
    void downloadDidFinish() override;
    void updateStatus(const std::string& status) override;
    void updateProgress(std::int64_t current, std::int64_t total) override;

    void presentErrorAlert(const std::string& message);
    void openContactSupport();

protected:
    // The view's layout: the status line above the progress bar.
    void loadView() override;

private:
    std::weak_ptr<QVDownloadViewController> weakSelf();
    // Terminates the application once the download task has ended.
    void endRun();

    std::string nibName_;
    QVAppDownloadController::Services services_;
    bool downloadStarted_ = false;
};
