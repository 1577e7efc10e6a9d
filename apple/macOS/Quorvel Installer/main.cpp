#include "AppDelegate.hpp"
#include "QVInstallerSettings.hpp"

#include <qv_platform/window.hpp>

int main(int argc, char** argv) {
    qv_installer::checkPathSettings();
    // The main window and the application's delegate, connected as the main layout file would.
    auto window = std::make_shared<qv_platform::Window>("Quorvel Installer");
    auto delegate = std::make_shared<AppDelegate>();
    delegate->window = window;
    qv_platform::applicationMain(argc, argv, delegate, window);
}
