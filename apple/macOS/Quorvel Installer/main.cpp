#include "AppDelegate.hpp"
#include "QVInstallerSettings.hpp"
#include "QVRunAccount.hpp"

#include <qv_platform/authorization.hpp>
#include <qv_platform/window.hpp>

#include <cstdio>

int main(int argc, char** argv) {
    // Whose run this is is settled before anything is read or made in a user's places; the
    // settings it needs come from the environment alone.
    qv_installer::spellPathSettings();
    if (const auto refusal = qv_installer::becomeTheHomesOwner()) {
        std::fprintf(stderr, "Quorvel Installer: %s\n", refusal->c_str());
        return 1;
    }
    // No other process of the account may read what the run holds: the privileged helper's
    // socket, its variables, the user's choices.
    qv_platform::keepOutTheAccountsOtherProcesses();
    qv_installer::checkPathSettings();
    // The main window and the application's delegate, connected as the main layout file would.
    auto window = std::make_shared<qv_platform::Window>("Quorvel Installer");
    auto delegate = std::make_shared<AppDelegate>();
    delegate->window = window;
    qv_platform::applicationMain(argc, argv, delegate, window);
}
