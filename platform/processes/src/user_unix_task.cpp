#include "qv_platform/user_unix_task.hpp"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <thread>

#include <qv_base/utf8.hpp>

extern char** environ;

namespace qv_platform {
namespace {

// The strings of a start as the system takes them, built before it starts: a child forked from a
// threaded process must not allocate.
class SystemStrings {
public:
    explicit SystemStrings(std::vector<std::string> strings) : strings_(std::move(strings)) {
        for (auto& text : strings_) pointers_.push_back(text.data());
        pointers_.push_back(nullptr);
    }
    SystemStrings(const SystemStrings&) = delete;
    SystemStrings& operator=(const SystemStrings&) = delete;
    char** get() { return pointers_.data(); }

private:
    std::vector<std::string> strings_;
    std::vector<char*> pointers_;
};

int nullStreamFlags(int target) { return target == 0 ? O_RDONLY : O_WRONLY; }

// A started child's process id, or -1 with the errno of why it did not start.
struct Started {
    pid_t pid;
    int error;
};

// Owns the spawn attributes and file actions of one start.
class SpawnSetup {
public:
    explicit SpawnSetup(const ChildStart& start) {
        posix_spawn_file_actions_init(&actions_);
        posix_spawnattr_init(&attr_);
        sigset_t empty;
        sigemptyset(&empty);
        posix_spawnattr_setsigmask(&attr_, &empty);
        sigset_t defaults;
        sigfillset(&defaults);
        posix_spawnattr_setsigdefault(&attr_, &defaults);
        posix_spawnattr_setflags(&attr_, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF |
                                             (start.ownSession ? POSIX_SPAWN_SETSID : 0));
        for (int target = 0; target < 3; ++target) {
            const int stream = start.streams[target];
            if (stream == kNullStream)
                posix_spawn_file_actions_addopen(&actions_, target, "/dev/null", nullStreamFlags(target), 0);
            else if (stream >= 0)
                posix_spawn_file_actions_adddup2(&actions_, stream, target);
        }
        if (start.workingDirectory) posix_spawn_file_actions_addchdir_np(&actions_, start.workingDirectory->c_str());
        posix_spawn_file_actions_addclosefrom_np(&actions_, 3);
    }
    ~SpawnSetup() {
        posix_spawn_file_actions_destroy(&actions_);
        posix_spawnattr_destroy(&attr_);
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;

    Started spawn(char** argv, char** envp) {
        pid_t pid = -1;
        const int rc = posix_spawn(&pid, argv[0], &actions_, &attr_, argv, envp);
        if (rc != 0) return {-1, rc};
        return {pid, 0};
    }

private:
    posix_spawn_file_actions_t actions_;
    posix_spawnattr_t attr_;
};

// In the forked child: its standard streams as the start sets them; the errno of what failed, or 0.
int takeStreams(const ChildStart& start) {
    for (int target = 0; target < 3; ++target) {
        const int stream = start.streams[target];
        if (stream == kInheritedStream) continue;
        const int from = stream == kNullStream ? open("/dev/null", nullStreamFlags(target)) : stream;
        const int failure = from < 0 || dup2(from, target) < 0 ? errno : 0;
        if (stream == kNullStream && from > 2) close(from);
        if (failure != 0) return failure;
    }
    return 0;
}

// In the forked child: its streams, working folder, session and the superuser's ids in full; the
// errno of what failed, or 0.
int becomeSuperusersChild(const ChildStart& start) {
    if (const int failure = takeStreams(start); failure != 0) return failure;
    if (start.workingDirectory && chdir(start.workingDirectory->c_str()) != 0) return errno;
    if (start.ownSession && setsid() < 0) return errno;
    if (setresgid(0, 0, 0) != 0 || setresuid(0, 0, 0) != 0) return errno;
    return 0;
}

// In the forked child: runs the program, with every signal at its default and none blocked. What
// failed before it ran goes to the report, whose close-on-exec end a successful exec closes.
[[noreturn]] void execAsSuperusersChild(const ChildStart& start, char** argv, char** envp, int report) {
    int failure = becomeSuperusersChild(start);
    if (failure == 0) {
        takeEverySignalAtItsDefault();
        // Closed by the exec rather than now: the report must stay open until then.
        close_range(3, ~0U, CLOSE_RANGE_CLOEXEC);
        execve(argv[0], argv, envp);
        failure = errno;
    }
    (void)!write(report, &failure, sizeof failure);
    _exit(127);
}

// The forked child, once its report has ended: started when nothing came through it, else ended
// (waited for) with the errno it sent.
Started awaitSuperusersChild(pid_t pid, int report) {
    int failure = 0;
    ssize_t n;
    while ((n = read(report, &failure, sizeof failure)) < 0 && errno == EINTR) {
    }
    close(report);
    if (n > 0) {
        waitForChild(pid);
        return {-1, failure};
    }
    return {pid, 0};
}

// A spawned child cannot be given other real ids, so one that becomes the superuser in full is
// forked, and does between fork and exec (the steps above) only what is async-signal-safe:
// another thread may have held a lock at the fork.
Started forkAsSuperuser(const ChildStart& start, char** argv, char** envp) {
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) return {-1, errno};
    const pid_t pid = fork();
    if (pid == 0) execAsSuperusersChild(start, argv, envp, report[1]);
    const int failure = errno;
    close(report[1]);
    if (pid > 0) return awaitSuperusersChild(pid, report[0]);
    close(report[0]);
    return {-1, failure};
}

int streamOf(const std::shared_ptr<Pipe>& pipe) {
    return pipe && pipe->writeDescriptor() >= 0 ? pipe->writeDescriptor() : kNullStream;
}

// The program's path and its arguments.
std::vector<std::string> argumentsOf(const std::filesystem::path& program, const std::vector<std::string>& arguments) {
    std::vector<std::string> all;
    all.reserve(arguments.size() + 1);
    all.push_back(program.string());
    all.insert(all.end(), arguments.begin(), arguments.end());
    return all;
}

void runDetached(std::function<void()> work) {
    try {
        std::thread(std::move(work)).detach();
    } catch (const std::system_error&) {
        // No thread to report on: the caller's deadline covers this case.
    }
}

}  // namespace

void takeEverySignalAtItsDefault() {
    struct sigaction byDefault{};
    byDefault.sa_handler = SIG_DFL;
    for (int signal = 1; signal < NSIG; ++signal)
        if (signal != SIGKILL && signal != SIGSTOP) sigaction(signal, &byDefault, nullptr);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
}

pid_t startChild(const ChildStart& start, int& error) {
    if (start.arguments.empty()) {
        error = EINVAL;
        return -1;
    }
    SystemStrings argv(start.arguments);
    SystemStrings environment(start.environment.value_or(std::vector<std::string>{}));
    char** envp = start.environment ? environment.get() : environ;
    const Started started = start.asSuperuser && getuid() != 0 ? forkAsSuperuser(start, argv.get(), envp)
                                                               : SpawnSetup(start).spawn(argv.get(), envp);
    if (started.pid < 0) error = started.error;
    return started.pid;
}

int waitForChild(pid_t pid) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return -1;
    }
    return status;
}

Pipe::Pipe() {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) == 0) {
        readFd_ = fds[0];
        writeFd_ = fds[1];
    }
}

Pipe::~Pipe() {
    closeWriteEnd();
    if (readFd_ >= 0) close(readFd_);
}

void Pipe::closeWriteEnd() noexcept {
    if (writeFd_ >= 0) {
        close(writeFd_);
        writeFd_ = -1;
    }
}

std::string Pipe::availableData() {
    if (readFd_ < 0) return {};
    char buffer[65536];
    for (;;) {
        const ssize_t n = read(readFd_, buffer, sizeof buffer);
        if (n > 0) return std::string(buffer, static_cast<std::size_t>(n));
        if (n < 0 && errno == EINTR) continue;
        return {};
    }
}

std::optional<std::string> decodeUtf8(std::string_view bytes) {
    if (!qv_base::is_valid_utf8(bytes)) return std::nullopt;
    return std::string(bytes);
}

std::variant<std::shared_ptr<UserUnixTask>, TaskError> UserUnixTask::create(
    const std::filesystem::path& tool) {
    struct stat st{};
    if (stat(tool.c_str(), &st) != 0) return TaskError{kTaskPosixErrorDomain, errno};
    if (!S_ISREG(st.st_mode)) return TaskError{kTaskPosixErrorDomain, EISDIR};
    if (access(tool.c_str(), X_OK) != 0) return TaskError{kTaskPosixErrorDomain, errno};
    return std::shared_ptr<UserUnixTask>(new UserUnixTask(tool));
}

void UserUnixTask::execute(const std::vector<std::string>& arguments, Completion completion) {
    int error = 0;
    const pid_t pid = startChild(
        {.arguments = argumentsOf(tool_, arguments), .streams = {kNullStream, streamOf(stdout_), streamOf(stderr_)}},
        error);
    // The tool holds its own copies now; ours would keep a reader from ever seeing the end.
    if (stdout_) stdout_->closeWriteEnd();
    if (stderr_) stderr_->closeWriteEnd();
    if (pid < 0) {
        TaskError failure{kTaskPosixErrorDomain, error};
        runDetached([failure, completion = std::move(completion)] { completion(failure); });
        return;
    }
    runDetached([pid, completion = std::move(completion)] {
        waitForChild(pid);
        completion(std::nullopt);
    });
}

std::optional<int> runChildProcess(const ChildStart& start) {
    int error = 0;
    const pid_t pid = startChild(start, error);
    if (pid < 0) return std::nullopt;
    const int status = waitForChild(pid);
    if (status < 0) return std::nullopt;
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return WTERMSIG(status);
    return std::nullopt;
}

std::optional<int> runChildProcess(const std::filesystem::path& program,
                                   const std::vector<std::string>& arguments,
                                   const std::optional<std::filesystem::path>& workingDirectory) {
    return runChildProcess({.arguments = argumentsOf(program, arguments), .workingDirectory = workingDirectory});
}

std::filesystem::path systemToolPath(const char* setting, const char* ownToolName) {
    if (const char* value = std::getenv(setting); value && *value) return value;
    std::error_code error;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
    return (error ? std::filesystem::path() : self.parent_path()) / ownToolName;
}

}  // namespace qv_platform
