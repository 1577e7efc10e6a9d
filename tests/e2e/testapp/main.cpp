// The program inside the test application bundles: it notes each start and quit in the file
// that QV_E2E_EVENTS names ("launched <marker> <pid> uid <real> <effective> user <USER>
// <LOGNAME> home <HOME> shell <SHELL>", "quit <marker>"),
// where <marker> is the text of its bundle's Contents/Resources/marker. With QV_E2E_STAY=1 it runs until asked to
// quit (at most five minutes, so a failed test leaves nothing running); otherwise it ends at once.
// With QV_E2E_IGNORE_QUIT=1 it notes "ignored quit <marker>" for a quit request and runs on.

#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

volatile sig_atomic_t quitRequested = 0;
volatile sig_atomic_t quitIgnored = 0;
bool ignoresQuit = false;
void onTerminate(int) {
    if (ignoresQuit)
        quitIgnored = 1;
    else
        quitRequested = 1;
}

void note(const std::string& line) {
    const char* events = std::getenv("QV_E2E_EVENTS");
    if (!events || !*events) return;
    std::ofstream(events, std::ios::app) << line << '\n' << std::flush;
}

}  // namespace

int main() {
    std::error_code error;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
    std::ifstream in(self.parent_path().parent_path() / "Resources" / "marker");
    const std::string marker(std::istreambuf_iterator<char>(in), {});

    const char* ignore = std::getenv("QV_E2E_IGNORE_QUIT");
    ignoresQuit = ignore && std::string(ignore) == "1";
    struct sigaction action {};
    action.sa_handler = onTerminate;
    sigaction(SIGTERM, &action, nullptr);
    const auto variable = [](const char* name) {
        const char* value = std::getenv(name);
        return std::string(value ? value : "");
    };
    note("launched " + marker + " " + std::to_string(getpid()) + " uid " + std::to_string(getuid()) + " " +
         std::to_string(geteuid()) + " user " + variable("USER") + " " + variable("LOGNAME") + " home " +
         variable("HOME") + " shell " + variable("SHELL"));

    const char* stay = std::getenv("QV_E2E_STAY");
    if (!stay || std::string(stay) != "1") return 0;
    bool noted = false;
    for (int i = 0; i < 3000 && !quitRequested; ++i) {
        if (quitIgnored && !noted) {
            note("ignored quit " + marker);
            noted = true;
        }
        usleep(100 * 1000);
    }
    note("quit " + marker);
    return 0;
}
