#include "qv_platform/authorization.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <syslog.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <chrono>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <span>
#include <sstream>
#include <utility>
#include <vector>

#include "privileged_helper.hpp"
#include "qv_platform/file_descriptor.hpp"
#include "qv_platform/user_unix_task.hpp"

namespace qv_platform {

struct AuthorizationGrant {
    enum class Elevation { Direct, Pkexec, Sudo };
    std::string tool;
    std::string prompt;
    Elevation elevation = Elevation::Direct;
    std::string elevationTool;
};

namespace {

using Elevation = AuthorizationGrant::Elevation;

std::shared_ptr<AuthorizationServices>& currentServices() {
    static std::shared_ptr<AuthorizationServices> services = std::make_shared<AuthorizationServices>();
    return services;
}

std::optional<std::string> findTool(const char* name) {
    for (const char* dir : {"/usr/bin/", "/bin/", "/usr/sbin/", "/sbin/"}) {
        std::string path = std::string(dir) + name;
        if (access(path.c_str(), X_OK) == 0) return path;
    }
    return std::nullopt;
}

bool graphicalSession() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"})
        if (const char* value = std::getenv(name); value && *value) return true;
    return false;
}

// sudo expands %-sequences in its prompt; the installer's text is shown as it is.
std::string sudoPrompt(const std::string& prompt) {
    std::string out;
    for (const char c : prompt) {
        if (c == '%') out += '%';
        out += c;
    }
    return out + "\nPassword: ";
}

std::mutex& variablesMutex() {
    static std::mutex mutex;
    return mutex;
}

std::map<std::string, std::string>& variables() {
    static std::map<std::string, std::string> set;
    return set;
}

void atItsDefault(int signal) {
    struct sigaction byDefault{};
    byDefault.sa_handler = SIG_DFL;
    sigaction(signal, &byDefault, nullptr);
}

// What the superuser's own processes run with: what the system started its first process with
// (/proc/1), read once for the program. A command takes all of it, whatever the run that started
// it runs with (her limits under sudo, her lowest priority, her one CPU), so that a command runs
// alike directly and through the helper.
struct SuperusersOwn {
    // By resource, in the order in which the system lists them; none when the list cannot be read.
    std::vector<rlimit> limits;
    // The scheduling policy and its priority; without the flag that would reset both, and a
    // negative nice value, for the processes it starts: the command's tools take them too.
    std::optional<int> policy;
    sched_param policysPriority{};
    std::optional<int> nice;
    // The I/O class and priority, as ioprio_get gives them.
    std::optional<int> ioPriority;
    // As the system writes it, its line end included; empty when it cannot be read.
    std::string oomScoreAdjustment;
    std::optional<cpu_set_t> affinity;
};

std::vector<rlimit> limitsOfTheFirstProcess() {
    std::ifstream list("/proc/1/limits");
    std::string line;
    std::getline(list, line);  // the heading
    const auto valueOf = [](const std::string& field, rlim_t& value) {
        if (field == "unlimited") {
            value = RLIM_INFINITY;
            return true;
        }
        const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
        return error == std::errc() && end == field.data() + field.size();
    };
    std::vector<rlimit> limits;
    // The name's column is 25 wide; the soft and the hard limit follow.
    constexpr std::size_t kValues = 26;
    while (limits.size() < RLIM_NLIMITS && std::getline(list, line)) {
        std::istringstream values(line.size() > kValues ? line.substr(kValues) : std::string());
        std::string soft, hard;
        rlimit limit{};
        if (!(values >> soft >> hard) || !valueOf(soft, limit.rlim_cur) || !valueOf(hard, limit.rlim_max)) return {};
        limits.push_back(limit);
    }
    return limits;
}

constexpr int kIoPriorityOfAProcess = 1;  // IOPRIO_WHO_PROCESS

const SuperusersOwn& superusersOwn() {
    static const SuperusersOwn own = [] {
        constexpr pid_t kFirst = 1;
        SuperusersOwn read;
        read.limits = limitsOfTheFirstProcess();
        if (const int policy = sched_getscheduler(kFirst); policy >= 0 && sched_getparam(kFirst, &read.policysPriority) == 0)
            read.policy = policy & ~SCHED_RESET_ON_FORK;
        errno = 0;
        if (const int nice = getpriority(PRIO_PROCESS, kFirst); errno == 0) read.nice = nice;
        if (const long ioPriority = syscall(SYS_ioprio_get, kIoPriorityOfAProcess, kFirst); ioPriority >= 0)
            read.ioPriority = static_cast<int>(ioPriority);
        std::getline(std::ifstream("/proc/1/oom_score_adj"), read.oomScoreAdjustment);
        if (!read.oomScoreAdjustment.empty()) read.oomScoreAdjustment += '\n';
        if (cpu_set_t affinity; sched_getaffinity(kFirst, sizeof affinity, &affinity) == 0) read.affinity = affinity;
        return read;
    }();
    return own;
}

// Takes each of the limits, as far as this process may raise its hard limits: one without the
// right to (a container's superuser) stays within those it has. Only what is async-signal-safe.
void takeTheLimits(const std::vector<rlimit>& limits) {
    for (std::size_t each = 0; each < limits.size(); ++each) {
        const auto resource = static_cast<__rlimit_resource>(each);
        rlimit limit = limits[each];
        if (setrlimit(resource, &limit) == 0) continue;
        rlimit held{};
        if (getrlimit(resource, &held) != 0) continue;
        limit.rlim_max = std::min(limit.rlim_max, held.rlim_max);
        limit.rlim_cur = std::min(limit.rlim_cur, limit.rlim_max);
        setrlimit(resource, &limit);
    }
}

// Takes the superuser's own for this process and all it starts, each as far as this process may
// set it (a container's superuser may not lower a nice value, say): what it may not set stays as
// it is. The limits first: RLIMIT_NICE and RLIMIT_RTPRIO bound what may follow. Only what is
// async-signal-safe.
void takeTheSuperusersOwn(const SuperusersOwn& own) {
    takeTheLimits(own.limits);
    if (own.policy) sched_setscheduler(0, *own.policy, &own.policysPriority);
    if (own.nice) setpriority(PRIO_PROCESS, 0, *own.nice);
    if (own.ioPriority) syscall(SYS_ioprio_set, kIoPriorityOfAProcess, 0, *own.ioPriority);
    if (const int adjustment = own.oomScoreAdjustment.empty() ? -1 : open("/proc/self/oom_score_adj", O_WRONLY | O_CLOEXEC);
        adjustment >= 0) {
        (void)!write(adjustment, own.oomScoreAdjustment.data(), own.oomScoreAdjustment.size());
        close(adjustment);
    }
    if (own.affinity) sched_setaffinity(0, sizeof *own.affinity, &*own.affinity);
}

// In a reaper: KILLs each process it has (what its command left comes to it, orphaned, however
// the shell ended) and reaps it, until none is left. Only what is async-signal-safe.
void endWhatTheCommandLeft() {
    for (;;) {
        const pid_t reaped = waitpid(-1, nullptr, WNOHANG);
        if (reaped > 0 || (reaped < 0 && errno == EINTR)) continue;
        if (reaped < 0) return;
        // A reaper has one thread: its children are the process's.
        if (const int list = open("/proc/thread-self/children", O_RDONLY | O_CLOEXEC); list >= 0) {
            char buffer[512];
            pid_t pid = 0;
            ssize_t n;
            while ((n = read(list, buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR)) {
                for (ssize_t i = 0; i < n; ++i) {
                    if (buffer[i] >= '0' && buffer[i] <= '9') {
                        pid = pid * 10 + (buffer[i] - '0');
                        continue;
                    }
                    if (pid > 0) kill(pid, SIGKILL);
                    pid = 0;
                }
            }
            if (pid > 0) kill(pid, SIGKILL);
            close(list);
        }
        const timespec pause{0, 1000000};
        nanosleep(&pause, nullptr);
    }
}

// In a reaper: waits for its one child, then ends and reaps every process left to it, and ends as
// that child ended, with its exit status or by its signal (without a core of its own).
[[noreturn]] void endAsItsChildEnds(pid_t child) {
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    endWhatTheCommandLeft();
    if (WIFSIGNALED(status)) {
        const int signal = WTERMSIG(status);
        const rlimit none{0, 0};
        setrlimit(RLIMIT_CORE, &none);
        prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
        atItsDefault(signal);
        kill(getpid(), signal);
        _exit(128 + signal);
    }
    _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 127);
}

// What the reaper is handed, all made before the fork: the child of a threaded process must not
// allocate.
struct ReaperStart {
    char** argv;
    char** envp;
    bool becomeSuperuser;
    const SuperusersOwn* own;
    pid_t installersGroup;
    int report;
    int mark;
};

// In a reaper: what failed before the command's shell ran goes to the installer through the
// report, and the reaper ends as a shell that could not start would. Only what is async-signal-safe.
[[noreturn]] void reportAndEnd(int report, int error) {
    (void)!write(report, &error, sizeof error);
    _exit(127);
}

// The inner reaper, the reaper's one child: it starts the command's shell in the installer's
// process group, as a tool the installer starts would be (a terminal's signals, or hers to that
// group, reach the shell and its traps), waits for it and ends what it left. What failed before
// the shell ran goes to the report, whose close-on-exec end the shell's exec closes.
[[noreturn]] void reapTheShell(const ReaperStart& start) {
    int failure = prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0) == 0 ? 0 : errno;
    // vfork: a copy of a large installer's memory would cost more than the command.
    const pid_t shell = failure == 0 ? vfork() : -1;
    if (shell == 0) {
        setpgid(0, start.installersGroup);
        close_range(3, ~0U, CLOSE_RANGE_CLOEXEC);
        execve(start.argv[0], start.argv, start.envp);
        reportAndEnd(start.report, errno);
    }
    if (shell < 0) reportAndEnd(start.report, failure == 0 ? errno : failure);
    // The report among them: the installer knows that the shell started once its exec closed the last.
    close_range(3, ~0U, 0);
    endAsItsChildEnds(shell);
}

// In the reaper: hands the installer its UTS namespace, over the socket of the mark. Only what is
// async-signal-safe.
void handOverTheMark(int mark) {
    const int held = open("/proc/self/ns/uts", O_RDONLY | O_CLOEXEC);
    if (held < 0) return;
    sendDescriptor(mark, held);
    close(held);
}

// The forked reaper. In a process group of its own, which a KILL to the installer's group does
// not reach, with the superuser's ids in full (when it holds only the effective ones) and own
// limits and priorities, and in a UTS namespace of its own (a copy of the system's), which marks
// every process of the command for the installer whatever its group or session, it starts the
// inner reaper and ends as the inner reaper ends, once every process left to it has ended too.
// It hands that namespace to the installer before it starts the inner reaper, so that the mark
// holds however soon both are killed: the installer, coming late to the command, could not read it
// from a killed reaper (a zombie has none) while what the command started runs on.
// Each of the two is the subreaper of what is below it: what the inner reaper had, killed, comes
// to the reaper, which ends it; the inner reaper, should the reaper be killed, comes to the
// installer, the one process of the reaper's group that can (executeCommandAndWait), and so does,
// should both be killed, what was below them, which the installer ends by that mark.
// Only what is async-signal-safe: another thread may have held a lock at the fork.
[[noreturn]] void reap(const ReaperStart& start) {
    // The run's own signal state, whatever the installer was started with: its children must stay
    // to be waited for, whatever this process did with SIGCHLD, and the command's shell must be
    // able to trap each signal that her start left ignored (nohup, a shell's trap '').
    takeEverySignalAtItsDefault();
    int failure = 0;
    if (setpgid(0, 0) != 0 || prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0) != 0 ||
        (start.becomeSuperuser && (setresgid(0, 0, 0) != 0 || setresuid(0, 0, 0) != 0)))
        failure = errno;
    if (failure == 0) takeTheSuperusersOwn(*start.own);
    // Where the superuser may not make one (a container's, without CAP_SYS_ADMIN), the command
    // runs unmarked: the installer then finds only what the reapers left to it.
    if (failure == 0 && unshare(CLONE_NEWUTS) == 0) handOverTheMark(start.mark);
    // _Fork: no handler of a library's runs in a child of a threaded process's child.
    const pid_t inner = failure == 0 ? _Fork() : -1;
    if (inner == 0) reapTheShell(start);
    if (inner < 0) reportAndEnd(start.report, failure == 0 ? errno : failure);
    close_range(3, ~0U, 0);
    endAsItsChildEnds(inner);
}

// Where startDirectly puts the namespace that marks the command it starts, while a wait for the
// command on this thread started it: none waits for it otherwise, and it is closed.
thread_local FileDescriptor* awaitedMark = nullptr;

class AwaitingTheMark {
public:
    explicit AwaitingTheMark(FileDescriptor& mark) { awaitedMark = &mark; }
    ~AwaitingTheMark() { awaitedMark = nullptr; }
    AwaitingTheMark(const AwaitingTheMark&) = delete;
    AwaitingTheMark& operator=(const AwaitingTheMark&) = delete;
};

// What the run's own process runs with, for its account's tools (as_user), as the run's helper
// hands it from the installer's process: a command run directly stays in the installer's
// cgroups (USER_CGROUPS names none to join), and its tools take the installer's nice value,
// limits, I/O priority, scheduling policy and its priority, oom_score_adj and CPUs (the mask's
// bytes in hexadecimal), not the superuser's own that the reaper takes.
std::vector<std::string> theRunsOwn() {
    std::string limits;
    for (int resource = 0; resource < RLIM_NLIMITS; ++resource) {
        rlimit limit{};
        if (getrlimit(static_cast<__rlimit_resource>(resource), &limit) != 0) return {};
        limits += (limits.empty() ? "" : " ") + std::to_string(limit.rlim_cur) + ":" + std::to_string(limit.rlim_max);
    }
    errno = 0;
    const int nice = getpriority(PRIO_PROCESS, 0);
    const bool niceRead = errno == 0;
    const long ioPriority = syscall(SYS_ioprio_get, kIoPriorityOfAProcess, 0);
    const int policy = sched_getscheduler(0);
    sched_param priority{};
    std::string adjustment;
    std::getline(std::ifstream("/proc/self/oom_score_adj"), adjustment);
    cpu_set_t cpus;
    // What cannot be read is not handed: her tools then fail unstarted.
    if (!niceRead || ioPriority < 0 || policy < 0 || sched_getparam(0, &priority) != 0 || adjustment.empty() ||
        sched_getaffinity(0, sizeof cpus, &cpus) != 0)
        return {};
    std::string mask;
    for (const auto byte : std::span(reinterpret_cast<const unsigned char*>(&cpus), sizeof cpus)) {
        constexpr char kDigits[] = "0123456789abcdef";
        mask += kDigits[byte >> 4];
        mask += kDigits[byte & 15];
    }
    return {"USER_CGROUPS=",
            "USER_NICE=" + std::to_string(nice),
            "USER_LIMITS=" + limits,
            "USER_IO_PRIORITY=" + std::to_string(ioPriority),
            "USER_POLICY=" + std::to_string(policy) + ":" + std::to_string(priority.sched_priority),
            "USER_OOM_ADJUSTMENT=" + adjustment,
            "USER_CPUS=" + mask};
}

// Starts the tool as the superuser in full (the shell would otherwise drop back to the real id of
// a process that holds only the effective one), with the superuser's own limits and priorities
// and the command variables as its whole environment, so that nothing of the caller's (her
// TMPDIR, her loader's variables, her limits, her nice value) reaches a command that did not ask
// for it, under a reaper of its own: the child is the reaper, which ends as the tool ends once
// every process the tool left has ended too, whatever ended the tool (a KILL of root's, the
// out-of-memory killer). The namespace that marks the command's processes, which the reaper hands
// over, goes to the wait for the command that started it (AwaitingTheMark). The strings are built
// before forking: the child of a threaded process must not allocate.
OSStatus startDirectly(std::vector<std::string> argv, pid_t* child) {
    std::vector<std::string> environment;
    {
        std::lock_guard lock(variablesMutex());
        for (const auto& [name, value] : variables()) environment.push_back(name + "=" + value);
    }
    // As the helper's, they stand in for any of the same names.
    for (auto& own : theRunsOwn()) {
        std::erase_if(environment, [&](const std::string& set) { return set.starts_with(own.substr(0, own.find('=') + 1)); });
        environment.push_back(std::move(own));
    }
    std::vector<char*> arguments;
    for (auto& argument : argv) arguments.push_back(argument.data());
    arguments.push_back(nullptr);
    std::vector<char*> strings;
    for (auto& variable : environment) strings.push_back(variable.data());
    strings.push_back(nullptr);
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) return errAuthorizationToolExecuteFailure;
    int marks[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, marks) != 0) {
        close(report[0]);
        close(report[1]);
        return errAuthorizationToolExecuteFailure;
    }
    const FileDescriptor markToCome(marks[0]);
    const ReaperStart start{arguments.data(), strings.data(), getuid() != 0, &superusersOwn(), getpgrp(), report[1], marks[1]};
    const pid_t pid = fork();
    if (pid == 0) reap(start);
    close(report[1]);
    close(marks[1]);
    int failure = 0;
    ssize_t n = -1;
    if (pid > 0)
        while ((n = read(report[0], &failure, sizeof failure)) < 0 && errno == EINTR) {
        }
    close(report[0]);
    if (pid < 0) return errAuthorizationToolExecuteFailure;
    if (n != 0) {
        waitForChild(pid);
        return errAuthorizationToolExecuteFailure;
    }
    // The reaper handed its namespace over, if it made one, before it started anything. No wait:
    // each of the reapers closed the mark's other end with the report's, and the shell's exec both.
    if (awaitedMark) *awaitedMark = receiveDescriptor(markToCome.get());
    *child = pid;
    return errAuthorizationSuccess;
}

// While a command run as the superuser runs, this process is a subreaper: a reaper killed alone
// hands it its inner reaper. Orphans of its other children that come to it meanwhile it neither
// ends nor reaps.
std::mutex& directCommandsMutex() {
    static std::mutex mutex;
    return mutex;
}
int directCommands = 0;

class SubreaperWhileACommandRuns {
public:
    SubreaperWhileACommandRuns() {
        std::lock_guard lock(directCommandsMutex());
        if (directCommands++ == 0) prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0);
    }
    ~SubreaperWhileACommandRuns() {
        std::lock_guard lock(directCommandsMutex());
        if (--directCommands == 0) prctl(PR_SET_CHILD_SUBREAPER, 0, 0, 0, 0);
    }
    SubreaperWhileACommandRuns(const SubreaperWhileACommandRuns&) = delete;
    SubreaperWhileACommandRuns& operator=(const SubreaperWhileACommandRuns&) = delete;
};

// The UTS namespace of a command run as the superuser (its reaper's, as the reaper handed it
// over), held while the installer may still find the command's processes, so that no later
// namespace takes its number. It marks none when the reaper made none of its own.
class CommandsNamespace {
public:
    explicit CommandsNamespace(FileDescriptor handed) {
        if (handed && fstat(handed.get(), &namespace_) == 0) held_ = std::move(handed);
    }

    bool holds(pid_t pid) const {
        struct stat its{};
        return held_ && stat(("/proc/" + std::to_string(pid) + "/ns/uts").c_str(), &its) == 0 &&
               its.st_ino == namespace_.st_ino && its.st_dev == namespace_.st_dev;
    }

private:
    FileDescriptor held_;
    struct stat namespace_{};
};

// Ends and reaps each process of the command that came to this process, a subreaper while the
// command runs: what was below a reaper that was killed once the other was too, whatever its group
// or session, and what was below each of those in turn. Its other children, and orphans of theirs,
// it leaves. Whether it ended any.
bool endWhatCameOfTheCommand(const CommandsNamespace& command) {
    for (bool ended = false;; ended = true) {
        std::vector<pid_t> came;
        std::error_code error;
        for (const auto& thread : std::filesystem::directory_iterator("/proc/self/task", error)) {
            std::ifstream children(thread.path() / "children");
            for (pid_t pid = 0; children >> pid;)
                if (command.holds(pid)) came.push_back(pid);
        }
        if (came.empty()) return ended;
        for (const pid_t pid : came) kill(pid, SIGKILL);
        // Each one's own children are this process's once it can be reaped.
        for (const pid_t pid : came)
            while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
            }
    }
}

// Waits for the elevation tool to end, continuing it while it does not: one that she stopped
// would otherwise stay, stopped, with the superuser's rights, after the run. Its wait status,
// or -1 when it did not end within the wait (none without a limit).
int endElevationTool(pid_t pid, std::optional<std::chrono::milliseconds> limit = std::nullopt) {
    const auto deadline = std::chrono::steady_clock::now() + limit.value_or(std::chrono::milliseconds(0));
    for (;;) {
        int status = 0;
        const pid_t ended = waitpid(pid, &status, WNOHANG);
        if (ended == pid) return status;
        if (ended < 0 && errno != EINTR) return -1;
        if (limit && std::chrono::steady_clock::now() > deadline) return -1;
        kill(pid, SIGCONT);
        usleep(2000);
    }
}

// The run's privileged helper, started by the elevation tool at the run's first authorization
// through it. It ends when this process ends (or dies), whoever else holds its socket; the mutex
// keeps one request at a time. Once it has ended, the run asks for no password again: the
// elevation tool that ended it, or she through it, ended the run's authorization.
struct Helper {
    std::mutex mutex;
    pid_t pid = -1;
    int socket = -1;
    bool ended = false;
    std::vector<HelperCommand> commands;
    ~Helper() {
        if (socket < 0) return;
        // At the process's end a command may still run, which the helper ends with; the wait is
        // for a tool that she stopped, not for that.
        close(socket);
        endElevationTool(pid, std::chrono::milliseconds(2000));
    }
};

Helper& helper() {
    static Helper running;
    return running;
}

bool sendAll(int socket, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = send(socket, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// One line of the helper's, without its newline; none at the end of its output.
std::optional<std::string> readLine(int socket) {
    std::string line;
    for (;;) {
        char byte = 0;
        const ssize_t n = read(socket, &byte, 1);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return std::nullopt;
        if (byte == '\n') return line;
        line += byte;
    }
}

// Between requests the helper writes nothing: its socket has something to read only once it has
// ended or is ending ("ended").
bool helperHasEnded(int socket) {
    pollfd ready{socket, POLLIN, 0};
    return poll(&ready, 1, 0) != 0;
}

// Called with the helper's mutex held: the helper is gone, or must go. Its wait status.
int endHelper(Helper& running) {
    close(running.socket);
    running.socket = -1;
    const int status = endElevationTool(running.pid);
    running.pid = -1;
    return status;
}

// Starts the helper through the elevation tool, which asks for the password first. The helper
// writes "ready" before it reads anything: without it, the tool did not start the helper, and
// pkexec's 126 tells a dismissed dialog (127 a refusal), sudo's failure a refused password. The
// run then talks over the socket that the helper hands over: the elevation tool holds the first
// one until it ends, and would hide the helper's end.
OSStatus startHelper(const AuthorizationGrant& grant, Helper& running) {
    int ends[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) return errAuthorizationToolExecuteFailure;
    std::vector<std::string> argv{grant.elevationTool};
    if (grant.elevation == Elevation::Sudo) argv.insert(argv.end(), {"-p", sudoPrompt(grant.prompt), "--"});
    argv.insert(argv.end(), {"/usr/bin/perl", "-T", "-e", std::string(kPrivilegedHelperProgram)});
    int error = 0;
    const pid_t pid = startChild({.arguments = argv, .streams = {ends[1], ends[1], kInheritedStream}}, error);
    close(ends[1]);
    if (pid < 0) {
        close(ends[0]);
        return errAuthorizationToolExecuteFailure;
    }
    running.pid = pid;
    running.socket = ends[0];
    if (readLine(running.socket) != "ready") {
        const int status = endHelper(running);
        const bool dismissed = status >= 0 && WIFEXITED(status) && WEXITSTATUS(status) == 126;
        return grant.elevation == Elevation::Pkexec && !dismissed ? errAuthorizationDenied : errAuthorizationCanceled;
    }
    close(std::exchange(running.socket, receiveDescriptor(running.socket).release()));
    if (running.socket < 0) {
        endHelper(running);
        running.ended = true;
        return errAuthorizationToolExecuteFailure;
    }
    std::string table;
    for (const auto& command : running.commands) {
        table += command.name + '\0' + command.text + '\0';
        for (const auto& variable : command.variables) table += variable + ' ';
        table += '\0';
    }
    if (!sendAll(running.socket, table + '\0')) {
        endHelper(running);
        running.ended = true;
        return errAuthorizationToolExecuteFailure;
    }
    return errAuthorizationSuccess;
}

std::mutex& sinkMutex() {
    static std::mutex mutex;
    return mutex;
}

std::function<void(std::string_view)>& sink() {
    static std::function<void(std::string_view)> current;
    return current;
}

}  // namespace

AuthorizationServices& AuthorizationServices::shared() { return *currentServices(); }

void AuthorizationServices::setShared(std::shared_ptr<AuthorizationServices> services) {
    currentServices() = services ? std::move(services) : std::make_shared<AuthorizationServices>();
}

OSStatus AuthorizationServices::create(const AuthorizationItemSet* rights, const AuthorizationItemSet* environment,
                                       std::uint32_t, AuthorizationRef* authorization) {
    if (!authorization || !rights || rights->count != 1 || !rights->items ||
        !rights->items[0].name || std::strcmp(rights->items[0].name, kAuthorizationRightExecute) != 0 ||
        !rights->items[0].value || rights->items[0].valueLength == 0)
        return errAuthorizationInvalidSet;
    auto grant = std::make_unique<AuthorizationGrant>();
    grant->tool.assign(static_cast<const char*>(rights->items[0].value), rights->items[0].valueLength);
    if (environment) {
        for (std::uint32_t i = 0; i < environment->count; ++i) {
            const auto& item = environment->items[i];
            if (item.name && item.value && std::strcmp(item.name, kAuthorizationEnvironmentPrompt) == 0)
                grant->prompt.assign(static_cast<const char*>(item.value), item.valueLength);
        }
    }
    if (const char* refuse = std::getenv("QV_AUTHORIZATION_REFUSE"); refuse && *refuse)
        return errAuthorizationCanceled;

    if (geteuid() == 0) {
        grant->elevation = Elevation::Direct;
    } else {
        const auto pkexec = findTool("pkexec");
        const auto sudo = findTool("sudo");
        if (pkexec && (graphicalSession() || !sudo)) {
            grant->elevation = Elevation::Pkexec;
            grant->elevationTool = *pkexec;
        } else if (sudo) {
            grant->elevation = Elevation::Sudo;
            grant->elevationTool = *sudo;
        } else {
            return errAuthorizationDenied;
        }
        Helper& running = helper();
        std::lock_guard lock(running.mutex);
        if (running.socket >= 0 && helperHasEnded(running.socket)) {
            endHelper(running);
            running.ended = true;
        }
        if (running.ended) return errAuthorizationDenied;
        if (running.socket < 0)
            if (const OSStatus started = startHelper(*grant, running); started != errAuthorizationSuccess) return started;
    }
    *authorization = grant.release();
    return errAuthorizationSuccess;
}

OSStatus AuthorizationServices::executeWithPrivileges(AuthorizationRef authorization, const char* tool,
                                                      std::uint32_t, char* const* arguments, pid_t* child) {
    if (!authorization || !tool || !child) return errAuthorizationInvalidSet;
    // The authorization covers the one tool it was created for, and through the elevation tool
    // only the helper's commands.
    if (authorization->tool != tool || authorization->elevation != Elevation::Direct) return errAuthorizationDenied;
    std::vector<std::string> argv{tool};
    for (char* const* a = arguments; a && *a; ++a) argv.push_back(*a);
    return startDirectly(std::move(argv), child);
}

OSStatus AuthorizationServices::executeCommandAndWait(AuthorizationRef authorization, const char* tool,
                                                      char* const* arguments, std::string_view name, int* status) {
    if (!authorization || !tool || !status) return errAuthorizationInvalidSet;
    if (authorization->elevation == Elevation::Direct) {
        const SubreaperWhileACommandRuns subreaper;
        pid_t reaper = -1;
        FileDescriptor mark;
        const OSStatus started = [&] {
            const AwaitingTheMark awaiting(mark);
            return executeWithPrivileges(authorization, tool, 0, arguments, &reaper);
        }();
        if (started != errAuthorizationSuccess) return started;
        const CommandsNamespace command(std::move(mark));
        // The reaper and, when the reaper was killed alone, its inner reaper, which it left to this
        // process: the two of the reaper's group. The command has ended once both have, as the
        // inner one ended if it came here. Both waited for by the group, whose number no other
        // process takes while either stands.
        bool innerCame = false;
        for (int each = 0;;) {
            const pid_t ended = waitpid(-reaper, &each, 0);
            if (ended < 0 && errno == EINTR) continue;
            if (ended < 0) break;
            if (ended == reaper && !innerCame) *status = each;
            if (ended != reaper) {
                *status = each;
                innerCame = true;
            }
        }
        // Both reapers killed, in either order, leave the rest of the command to this process: it
        // did not run to its end.
        if (endWhatCameOfTheCommand(command)) *status = SIGKILL;
        return started;
    }
    if (authorization->tool != tool) return errAuthorizationDenied;
    Helper& running = helper();
    std::lock_guard lock(running.mutex);
    if (running.socket < 0) return errAuthorizationToolExecuteFailure;
    // The request holds the variables that the command takes, of those set: the helper refuses
    // any other.
    std::string request(name);
    request += '\0';
    {
        const HelperCommand* command = nullptr;
        for (const auto& each : running.commands)
            if (each.name == name) command = &each;
        std::lock_guard variablesLock(variablesMutex());
        for (const auto& [variable, value] : variables()) {
            if (command && std::find(command->variables.begin(), command->variables.end(), variable) ==
                               command->variables.end())
                continue;
            if (value.find('\0') != std::string::npos) return errAuthorizationInvalidSet;
            request += variable + '=' + value + '\0';
        }
    }
    request += '\0';
    const auto reply = sendAll(running.socket, request) ? readLine(running.socket) : std::nullopt;
    if (!reply || *reply == "ended") {
        endHelper(running);
        running.ended = true;
        return errAuthorizationToolExecuteFailure;
    }
    if (*reply == "refused") return errAuthorizationDenied;
    if (*reply == "too large") return errAuthorizationInvalidSet;
    // A wait status, as waitpid would give it for the helper's child.
    if (reply->starts_with("exit ")) {
        *status = (std::atoi(reply->c_str() + 5) & 0xff) << 8;
    } else if (reply->starts_with("signal ")) {
        *status = std::atoi(reply->c_str() + 7) & 0x7f;
    } else {
        return errAuthorizationToolExecuteFailure;
    }
    return errAuthorizationSuccess;
}

OSStatus AuthorizationServices::free(AuthorizationRef authorization, std::uint32_t) {
    delete authorization;
    return errAuthorizationSuccess;
}

void setCommandVariable(const std::string& name, const std::string& value) {
    std::lock_guard lock(variablesMutex());
    variables()[name] = value;
}

void unsetCommandVariable(const std::string& name) {
    std::lock_guard lock(variablesMutex());
    variables().erase(name);
}

void clearCommandVariables() {
    std::lock_guard lock(variablesMutex());
    variables().clear();
}

void setPrivilegedCommands(std::vector<HelperCommand> commands) {
    Helper& running = helper();
    std::lock_guard lock(running.mutex);
    running.commands = std::move(commands);
}

void keepOutTheAccountsOtherProcesses() { prctl(PR_SET_DUMPABLE, 0, 0, 0, 0); }

void systemLog(std::string_view line) {
    std::lock_guard lock(sinkMutex());
    if (sink()) {
        sink()(line);
        return;
    }
    static const bool opened = [] {
        openlog("Quorvel Installer", LOG_PID, LOG_USER);
        return true;
    }();
    (void)opened;
    syslog(LOG_NOTICE, "%.*s", static_cast<int>(line.size()), line.data());
}

void setSystemLogSink(std::function<void(std::string_view)> sink_) {
    std::lock_guard lock(sinkMutex());
    sink() = std::move(sink_);
}

}  // namespace qv_platform
