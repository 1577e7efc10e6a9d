// qv-e2e-pkexec <program> [arguments...]
//
// Stands in for pkexec in a run's own mount namespace, installed there setuid-root: notes
// "pkexec started by <uid>" in the events file that QV_E2E_EVENTS names, then runs the program
// as the superuser in full, with its standard streams, as pkexec does once authorized.

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    if (argc < 2) return 127;
    if (const char* events = std::getenv("QV_E2E_EVENTS")) {
        const int fd = open(events, O_WRONLY | O_APPEND | O_CLOEXEC);
        const std::string line = "pkexec started by " + std::to_string(getuid()) + "\n";
        if (fd < 0 || write(fd, line.data(), line.size()) != static_cast<ssize_t>(line.size())) return 127;
        close(fd);
    }
    if (setresgid(0, 0, 0) != 0 || setresuid(0, 0, 0) != 0) return 127;
    execv(argv[1], argv + 1);
    return 127;
}
