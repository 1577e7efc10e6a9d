#pragma once
// The application's delegate: once launching has finished it puts the download view
// controller into the window.

#include "QVDownloadViewController.hpp"

#include <qv_platform/window.hpp>

#include <memory>

class AppDelegate : public qv_platform::ApplicationDelegate {
public:
    std::shared_ptr<qv_platform::Window> window;
    std::shared_ptr<QVDownloadViewController> rootViewController;

    void applicationDidFinishLaunching() override;
    bool applicationSupportsSecureRestorableState() override;

private:
    void setUpRootViewController();
};
