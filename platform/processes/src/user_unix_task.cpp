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

// Owns the spawn attributes and file actions of one start.
class SpawnSetup {
public:
    SpawnSetup() {
        posix_spawn_file_actions_init(&actions_);
        posix_spawnattr_init(&attr_);
        // The child starts with no blocked signals and SIGPIPE at its default, whatever the
        // starting thread had.
        sigset_t empty;
        sigemptyset(&empty);
        posix_spawnattr_setsigmask(&attr_, &empty);
        sigset_t defaults;
        sigemptyset(&defaults);
        sigaddset(&defaults, SIGPIPE);
        posix_spawnattr_setsigdefault(&attr_, &defaults);
        posix_spawnattr_setflags(&attr_, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    }
    ~SpawnSetup() {
        posix_spawn_file_actions_destroy(&actions_);
        posix_spawnattr_destroy(&attr_);
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;

    void output(int target, const std::shared_ptr<Pipe>& pipe) {
        if (pipe && pipe->writeDescriptor() >= 0)
            posix_spawn_file_actions_adddup2(&actions_, pipe->writeDescriptor(), target);
        else
            posix_spawn_file_actions_addopen(&actions_, target, "/dev/null", O_WRONLY, 0);
    }
    void nullInput() { posix_spawn_file_actions_addopen(&actions_, 0, "/dev/null", O_RDONLY, 0); }
    void workingDirectory(const std::filesystem::path& dir) {
        posix_spawn_file_actions_addchdir_np(&actions_, dir.c_str());
    }

    // The child's process id, or -1 with the errno of the failed start in `error`.
    pid_t spawn(const std::filesystem::path& program, const std::vector<std::string>& arguments, int& error) {
        std::vector<std::string> argvStrings;
        argvStrings.reserve(arguments.size() + 1);
        argvStrings.push_back(program.string());
        argvStrings.insert(argvStrings.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (auto& a : argvStrings) argv.push_back(a.data());
        argv.push_back(nullptr);
        // Only the three standard streams cross (after the redirections above): a stray
        // inherited descriptor would outlive us in a tool left running after its time-out.
        posix_spawn_file_actions_addclosefrom_np(&actions_, 3);
        pid_t pid = -1;
        const int rc = posix_spawn(&pid, program.c_str(), &actions_, &attr_, argv.data(), environ);
        if (rc != 0) {
            error = rc;
            return -1;
        }
        return pid;
    }

private:
    posix_spawn_file_actions_t actions_;
    posix_spawnattr_t attr_;
};

int waitForChild(pid_t pid) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return -1;
    }
    return status;
}

void runDetached(std::function<void()> work) {
    try {
        std::thread(std::move(work)).detach();
    } catch (const std::system_error&) {
        // No thread to report on: the caller's deadline covers this case.
    }
}

}  // namespace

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
    SpawnSetup setup;
    setup.nullInput();
    setup.output(1, stdout_);
    setup.output(2, stderr_);
    int error = 0;
    const pid_t pid = setup.spawn(tool_, arguments, error);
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

std::optional<int> runChildProcess(const std::filesystem::path& program,
                                   const std::vector<std::string>& arguments,
                                   const std::optional<std::filesystem::path>& workingDirectory) {
    SpawnSetup setup;
    if (workingDirectory) setup.workingDirectory(*workingDirectory);
    int error = 0;
    const pid_t pid = setup.spawn(program, arguments, error);
    if (pid < 0) return std::nullopt;
    const int status = waitForChild(pid);
    if (status < 0) return std::nullopt;
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return WTERMSIG(status);
    return std::nullopt;
}

std::filesystem::path systemToolPath(const char* setting, const char* ownToolName) {
    if (const char* value = std::getenv(setting); value && *value) return value;
    std::error_code error;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
    return (error ? std::filesystem::path() : self.parent_path()) / ownToolName;
}

}  // namespace qv_platform
