#pragma once
// Child processes of the installer: how every one is started and waited for, user Unix tasks
// that report their end to a completion handler on another thread, pipes to read their output,
// and plain child processes that the caller waits for.
//
// Every descriptor made here is close-on-exec, so a tool started by one thread never inherits
// the write end of another thread's pipe (which would keep that reader from seeing the end of
// its output).

#include <sys/types.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace qv_platform {

// Where a child's standard stream goes: kInheritedStream for this process's own, kNullStream for
// /dev/null, or else a descriptor of this process's.
inline constexpr int kInheritedStream = -1;
inline constexpr int kNullStream = -2;

// How a child starts. Its arguments begin with the program's path, which is not looked up; its
// environment is this process's unless one is given; it starts in the working folder when one
// is given, and with ownSession in a session of its own, without a controlling terminal. With
// asSuperuser, a process that holds only the superuser's effective ids gives the child the real
// ones too (a shell would otherwise drop back to the real user's). It starts with no signal
// blocked and every signal at its default, whatever the starting thread had or this process was
// started with (nohup, a shell's trap '', a background job's ignored INT and QUIT: an elevation
// tool passes on what it was started ignoring, and a shell cannot trap a signal that was ignored
// when it started), and only its three standard streams cross: a stray inherited descriptor
// would outlive us in a tool left running after its time-out, or keep another thread's reader from
// the end of its pipe.
struct ChildStart {
    std::vector<std::string> arguments{};
    std::optional<std::vector<std::string>> environment{};
    std::optional<std::filesystem::path> workingDirectory{};
    std::array<int, 3> streams{kInheritedStream, kInheritedStream, kInheritedStream};
    bool ownSession = false;
    bool asSuperuser = false;
};

// In a child about to run a program: every signal at its default (but KILL and STOP, which no
// process may change) and none blocked. Only what is async-signal-safe.
void takeEverySignalAtItsDefault();

// Starts the child without waiting for it: its process id, or -1 with `error` set to why it did not
// start (the program could not be executed included; nothing is left to wait for then).
pid_t startChild(const ChildStart& start, int& error);

// Waits for the child to end, again whenever a signal interrupts the wait: its wait status, -1
// when it is no child of this process's. Only that child: one that another operation left
// running keeps its own end.
int waitForChild(pid_t pid);

// Why a task could not be made or run: an error domain and code, as the installer logs them.
struct TaskError {
    std::string domain;
    std::int64_t code = 0;
};

inline constexpr const char* kTaskPosixErrorDomain = "NSPOSIXErrorDomain";

// A pipe whose write end is handed to a task as its output. The task closes the installer's
// copy of the write end once the tool has started, so reading reaches the end of the output
// when the tool (and whatever it started) has closed its copies.
class Pipe {
public:
    Pipe();
    ~Pipe();
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;

    // False when the system could not make the pipe.
    bool valid() const noexcept { return readFd_ >= 0; }

    // Waits for data and returns what is there now; empty at the end of the output (or on a
    // read error).
    std::string availableData();

    int writeDescriptor() const noexcept { return writeFd_; }
    void closeWriteEnd() noexcept;

private:
    int readFd_ = -1;
    int writeFd_ = -1;
};

// Bytes as UTF-8 text, or none when they are not valid UTF-8.
std::optional<std::string> decodeUtf8(std::string_view bytes);

// A tool run as the current user without waiting: the completion handler is called once, on a
// thread of its own, after the tool has ended (with no error, whatever its exit status) or when
// it could not be started (with the error). When the system cannot make that thread, it is not
// called at all, so a caller that waits for it waits with a deadline.
class UserUnixTask {
public:
    using Completion = std::function<void(std::optional<TaskError>)>;

    // A task for an executable file; the error when there is none at that path.
    static std::variant<std::shared_ptr<UserUnixTask>, TaskError> create(
        const std::filesystem::path& tool);

    // Where the tool's output goes; without a pipe it is discarded.
    void setStandardOutput(std::shared_ptr<Pipe> pipe) { stdout_ = std::move(pipe); }
    void setStandardError(std::shared_ptr<Pipe> pipe) { stderr_ = std::move(pipe); }

    void execute(const std::vector<std::string>& arguments, Completion completion);

private:
    explicit UserUnixTask(std::filesystem::path tool) : tool_(std::move(tool)) {}

    std::filesystem::path tool_;
    std::shared_ptr<Pipe> stdout_;
    std::shared_ptr<Pipe> stderr_;
};

// Starts the child and waits until it ends. Its termination status in one number: the exit code,
// or the number of the signal that ended it, which the number does not tell apart; none when it
// could not be started. The installer asks only whether it is 0, a clean exit (no signal has
// that number), and takes any other as a failure.
std::optional<int> runChildProcess(const ChildStart& start);
// The same for a program with its arguments (argv[0] is the program's path) in a working folder,
// standard streams inherited.
std::optional<int> runChildProcess(const std::filesystem::path& program,
                                   const std::vector<std::string>& arguments,
                                   const std::optional<std::filesystem::path>& workingDirectory);

// Where a system tool of the macOS layout is found here: the setting's value when it is set
// (QV_XATTR_TOOL, QV_LAUNCHCTL_TOOL), else our own tool of that name beside the running
// program.
std::filesystem::path systemToolPath(const char* setting, const char* ownToolName);

}  // namespace qv_platform
