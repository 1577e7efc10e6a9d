#include "qv_platform/workspace.hpp"

#include <fcntl.h>
#include <grp.h>
#include <linux/close_range.h>
#include <pwd.h>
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

// Who the program runs as: an account's user, primary group and supplementary groups.
struct Identity {
    uid_t user;
    gid_t group;
    std::vector<gid_t> groups;
};

// The account's identity from the password and group databases; the errno when it has no
// password entry (ESRCH) or the databases cannot be read.
int lookUpIdentity(uid_t account, Identity& identity) {
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    int rc;
    while ((rc = getpwuid_r(account, &entry, buffer.data(), buffer.size(), &found)) == ERANGE)
        buffer.resize(buffer.size() * 2);
    if (rc != 0) return rc;
    if (!found) return ESRCH;
    std::vector<gid_t> groups(32);
    int count = static_cast<int>(groups.size());
    while (getgrouplist(entry.pw_name, entry.pw_gid, groups.data(), &count) < 0) {
        groups.resize(std::max(static_cast<std::size_t>(count), groups.size() * 2));
        count = static_cast<int>(groups.size());
    }
    groups.resize(static_cast<std::size_t>(count));
    identity = {entry.pw_uid, entry.pw_gid, std::move(groups)};
    return 0;
}

// In the program's child: takes the identity for good (real, effective and saved ids). The
// errno of the step that failed, EPERM when the ids are not all the account's afterwards.
int takeIdentity(const Identity& identity) {
    if (setgroups(identity.groups.size(), identity.groups.data()) != 0 || setgid(identity.group) != 0 ||
        setuid(identity.user) != 0)
        return errno;
    if (getuid() != identity.user || geteuid() != identity.user || getgid() != identity.group ||
        getegid() != identity.group)
        return EPERM;
    return 0;
}

}  // namespace

SpawnResult spawnDetached(const std::filesystem::path& program,
                          const std::vector<std::string>& arguments,
                          const std::optional<std::map<std::string, std::string>>& environment,
                          std::optional<uid_t> account) {
    // Everything the children need is built before fork(): after it only async-signal-safe
    // calls are allowed, which the database look-ups are not.
    std::optional<Identity> identity;
    if (account) {
        identity.emplace();
        if (const int e = lookUpIdentity(*account, *identity); e != 0) return {-1, e};
    }
    std::vector<std::string> argStrings{program.string()};
    argStrings.insert(argStrings.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv = pointers(argStrings);
    std::vector<std::string> envStrings;
    if (environment)
        for (const auto& [k, v] : *environment) envStrings.push_back(k + "=" + v);
    std::vector<char*> envVector = pointers(envStrings);
    char** envp = environment ? envVector.data() : environ;
    const std::string path = program.string();

    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return {-1, errno};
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
        // The program: no inherited descriptors but the standard three, on /dev/null.
        syscall(SYS_close_range, 3u, ~0u, CLOSE_RANGE_CLOEXEC);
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
        if (identity) {
            if (const int e = takeIdentity(*identity); e != 0) {
                report(fds[1], 1, e);
                _exit(126);
            }
        }
        execve(path.c_str(), argv.data(), envp);
        report(fds[1], 1, errno);
        _exit(127);
    }
    close(fds[1]);
    int status = 0;
    while (waitpid(intermediate, &status, 0) < 0 && errno == EINTR) {
    }
    pid_t pid = -1;
    int error = 0;
    Report r{};
    for (;;) {
        const ssize_t n = read(fds[0], &r, sizeof r);
        if (n < 0 && errno == EINTR) continue;
        if (n != static_cast<ssize_t>(sizeof r)) break;
        if (r.kind == 0)
            pid = r.value;
        else
            error = r.value;
    }
    close(fds[0]);
    if (error != 0) return {-1, error};
    if (pid < 0) return {-1, ECHILD};
    return {pid, 0};
}

}  // namespace qv_platform
