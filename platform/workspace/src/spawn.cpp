#include "qv_platform/workspace.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>

extern char** environ;

namespace qv_platform {
namespace {

// One record on the report pipe: what the intermediate child or the program's own child says.
struct Report {
    std::int32_t kind;  // 0: process identifier of the program, 1: errno of a failed start
    std::int32_t value;
};

void report(int fd, std::int32_t kind, std::int32_t value) {
    const Report r{kind, value};
    ssize_t ignored = write(fd, &r, sizeof r);
    (void)ignored;
}

std::vector<char*> pointers(std::vector<std::string>& strings) {
    std::vector<char*> out;
    out.reserve(strings.size() + 1);
    for (auto& s : strings) out.push_back(s.data());
    out.push_back(nullptr);
    return out;
}

// The program's environment as "name=value" texts: the given one, else this process's.
std::vector<std::string> programEnvironment(const std::optional<std::map<std::string, std::string>>& environment) {
    std::vector<std::string> out;
    if (environment)
        for (const auto& [k, v] : *environment) out.push_back(k + "=" + v);
    else
        for (char** e = environ; *e; ++e) out.emplace_back(*e);
    return out;
}

// Closes every descriptor above the standard three but the one kept, itself above them.
void closeAllBut(int kept) {
    if (kept > 3) syscall(SYS_close_range, 3u, static_cast<unsigned>(kept - 1), 0u);
    syscall(SYS_close_range, static_cast<unsigned>(kept + 1), ~0u, 0u);
}

// Waits until the descriptor can be read or the deadline has passed (none: until it can be
// read); whether it can.
bool readableBy(int fd, const std::optional<std::chrono::steady_clock::time_point>& deadline) {
    if (!deadline) return true;
    for (;;) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline - std::chrono::steady_clock::now());
        pollfd p{fd, POLLIN, 0};
        const int n = poll(&p, 1, static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0)));
        if (n > 0) return true;
        if (n == 0 || errno != EINTR) return false;
    }
}

}  // namespace

SpawnResult spawnDetached(const std::filesystem::path& program,
                          const std::vector<std::string>& arguments,
                          const std::optional<std::map<std::string, std::string>>& environment,
                          std::optional<std::chrono::milliseconds> timeOut) {
    // Everything the children need is built before fork(): after it only async-signal-safe
    // calls are allowed.
    std::vector<std::string> argStrings{program.string()};
    argStrings.insert(argStrings.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv = pointers(argStrings);
    std::vector<std::string> envStrings = programEnvironment(environment);
    std::vector<char*> envp = pointers(envStrings);
    const std::string path = program.string();

    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return {-1, errno};
    // The program keeps the report's end beside its standard three, so it must lie above them.
    if (fds[1] <= STDERR_FILENO) {
        const int above = fcntl(fds[1], F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
        const int e = errno;
        close(fds[1]);
        if (above < 0) {
            close(fds[0]);
            return {-1, e};
        }
        fds[1] = above;
    }
    const pid_t intermediate = fork();
    if (intermediate < 0) {
        const int e = errno;
        close(fds[0]);
        close(fds[1]);
        return {-1, e};
    }
    if (intermediate == 0) {
        close(fds[0]);
        setsid();
        const pid_t program_pid = fork();
        if (program_pid < 0) {
            report(fds[1], 1, errno);
            _exit(1);
        }
        if (program_pid > 0) {
            report(fds[1], 0, program_pid);
            _exit(0);
        }
        // The program: nothing of this process's but the report's end, and the standard three on
        // /dev/null, closed here rather than left to execve: a program stopped before it runs
        // then holds nothing of ours.
        closeAllBut(fds[1]);
        const int null = open("/dev/null", O_RDWR);
        if (null >= 0) {
            dup2(null, 0);
            dup2(null, 1);
            dup2(null, 2);
            if (null > 2) close(null);
        }
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        signal(SIGPIPE, SIG_DFL);
        signal(SIGCHLD, SIG_DFL);
        if (chdir("/") != 0) {
            // Not fatal: the program starts in the folder it inherited.
        }
        execve(path.c_str(), argv.data(), envp.data());
        report(fds[1], 1, errno);
        _exit(127);
    }
    close(fds[1]);
    std::optional<std::chrono::steady_clock::time_point> deadline;
    if (timeOut) deadline = std::chrono::steady_clock::now() + *timeOut;
    // The intermediate child ends at once; its record is in the pipe when it has.
    int status = 0;
    while (waitpid(intermediate, &status, 0) < 0 && errno == EINTR) {
    }
    // The pipe ends when the program has taken up its executable or failed; a program stopped
    // before either does not end it, and is waited for only until the deadline.
    pid_t pid = -1;
    int error = 0;
    bool confirmed = false;
    Report r{};
    while (readableBy(fds[0], deadline)) {
        const ssize_t n = read(fds[0], &r, sizeof r);
        if (n < 0 && errno == EINTR) continue;
        if (n != static_cast<ssize_t>(sizeof r)) {
            confirmed = true;
            break;
        }
        if (r.kind == 0)
            pid = r.value;
        else
            error = r.value;
    }
    close(fds[0]);
    if (error != 0) return {-1, error};
    if (pid < 0) return {-1, ECHILD};
    return {pid, 0, confirmed};
}

}  // namespace qv_platform
