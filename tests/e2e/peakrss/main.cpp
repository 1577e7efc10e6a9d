// qv-e2e-peak-rss <report file> <program> [arguments...]
//
// Runs the program as its child and writes the child's peak resident memory in KiB (ru_maxrss of
// wait4) to the report file; ends as the child ended. A program started straight from a large
// process would inherit that process's high-water mark through fork and exec; started from this
// small one, what the figure shows is the program's own (and that of the children it waited for,
// each on its own).

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: qv-e2e-peak-rss <report file> <program> [arguments...]\n");
        return 2;
    }
    const pid_t pid = fork();
    if (pid < 0) return 126;
    if (pid == 0) {
        execv(argv[2], argv + 2);
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    while (wait4(pid, &status, 0, &usage) < 0)
        if (errno != EINTR) return 126;
    if (std::FILE* report = std::fopen(argv[1], "w")) {
        std::fprintf(report, "%ld\n", usage.ru_maxrss);
        std::fclose(report);
    }
    if (WIFSIGNALED(status)) {
        signal(WTERMSIG(status), SIG_DFL);
        raise(WTERMSIG(status));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 126;
}
