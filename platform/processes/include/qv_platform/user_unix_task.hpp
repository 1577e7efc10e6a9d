#pragma once
// Child processes of the installer: user Unix tasks that report their end to a completion
// handler on another thread, pipes to read their output, and plain child processes that the
// caller waits for.
//
// Every descriptor made here is close-on-exec, so a tool started by one thread never inherits
// the write end of another thread's pipe (which would keep that reader from seeing the end of
// its output).

#include <sys/types.h>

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

// A tool run as the current user without waiting: the completion handler is called exactly
// once, on a thread of its own, after the tool has ended (with no error, whatever its exit
// status) or when it could not be started (with the error).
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

    const std::filesystem::path& tool() const noexcept { return tool_; }

private:
    explicit UserUnixTask(std::filesystem::path tool) : tool_(std::move(tool)) {}

    std::filesystem::path tool_;
    std::shared_ptr<Pipe> stdout_;
    std::shared_ptr<Pipe> stderr_;
};

// Starts a program with its arguments (argv[0] is the program's path) in a working folder,
// standard streams inherited, and waits until it ends. Its termination status: the exit code,
// or the number of the signal that ended it; none when it could not be started.
std::optional<int> runChildProcess(const std::filesystem::path& program,
                                   const std::vector<std::string>& arguments,
                                   const std::optional<std::filesystem::path>& workingDirectory);

// Where a system tool of the macOS layout is found here: the setting's value when it is set
// (QV_XATTR_TOOL, QV_LAUNCHCTL_TOOL), else our own tool of that name beside the running
// program.
std::filesystem::path systemToolPath(const char* setting, const char* ownToolName);

}  // namespace qv_platform
