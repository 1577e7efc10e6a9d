#include "AppDelegate.hpp"

void AppDelegate::applicationDidFinishLaunching() { setUpRootViewController(); }

bool AppDelegate::applicationSupportsSecureRestorableState() { return true; }

void AppDelegate::setUpRootViewController() {
    rootViewController = std::make_shared<QVDownloadViewController>("QVDownloadViewController");
    if (window) window->setContentViewController(rootViewController);
}
