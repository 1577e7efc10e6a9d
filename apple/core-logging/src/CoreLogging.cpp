#include "QuorvelCoreLogging/CoreLogging.hpp"

#include <qv_base/control_characters.hpp>
#include <qv_platform/own_places.hpp>

#include <fcntl.h>
#include <sys/stat.h>
#include <pwd.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <mutex>

namespace qv_core_logging {
namespace {

// The installer's home folder, as its file manager finds it: the QV_HOME setting, else HOME,
// else the password database.
std::string homeDirectory() {
    for (const char* name : {"QV_HOME", "HOME"})
        if (const char* home = std::getenv(name); home && *home) return home;
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
    return std::string();
}

std::filesystem::path logDirectory() {
    if (const char* dir = std::getenv("QV_LOG_DIR"); dir && *dir) return dir;
    if (const char* state = std::getenv("XDG_STATE_HOME"); state && *state)
        return std::filesystem::path(state) / "Quorvel" / "logs";
    const std::string home = homeDirectory();
    if (home.empty()) return {};
    return std::filesystem::path(home) / ".local" / "state" / "Quorvel" / "logs";
}

// A terminal on standard error is most likely the one the installer's window is drawn on, and
// records are for support, not for the user: they go there only when asked for.
bool logsToStandardError() {
    const char* setting = std::getenv("QV_LOG_TO_STDERR");
    if (setting && *setting && std::strcmp(setting, "0") != 0) return true;
    return isatty(STDERR_FILENO) == 0;
}

std::string record(std::string_view level, std::string_view message, std::string_view filename,
                   std::string_view function, std::int64_t line, LogArgs args);

constexpr const char* kLogFileName = "QuorvelInstaller.log";

// One sink for the whole process: records from the main thread and the download queue
// interleave whole, never mid-line.
class Sink {
public:
    void write(const std::string& line) {
        std::lock_guard lock(mutex_);
        if (!opened_) open();
        if (toStandardError_) std::fwrite(line.data(), 1, line.size(), stderr);
        if (file_) {
            std::fwrite(line.data(), 1, line.size(), file_);
            std::fflush(file_);
        }
    }

private:
    void open() {
        opened_ = true;
        toStandardError_ = logsToStandardError();
        const auto dir = logDirectory();
        if (dir.empty()) return;
        if (const std::string problem = openLogFile(dir); !problem.empty()) {
            // Records still reach someone, and the first says why they are not in the file.
            toStandardError_ = true;
            const std::string shown = replaceUserDirectoryWithTilde((dir / kLogFileName).string());
            const std::string why = record("ERROR", "Cannot use the log file %@ (%@); logging to standard error only",
                                           __FILE__, "openLogFile(in:)", __LINE__,
                                           {AssertLogSafe(shown), AssertLogSafe(problem)});
            std::fwrite(why.data(), 1, why.size(), stderr);
        }
    }

    // Opens the log file without following a link that another account could have planted, and
    // never waits (a FIFO in its place would stall the run); it is kept only when it is a regular
    // file of the account running the installer or of the user it runs for, in a folder where no
    // other account may rename it: a log made in her folder would be hers to read and replace.
    // Why not, otherwise.
    std::string openLogFile(const std::filesystem::path& dir) {
        std::error_code error;
        std::filesystem::path step;
        const auto folder = qv_platform::openPlaceOfThisRun(dir, error, &step, true);
        if (!folder) return replaceUserDirectoryWithTilde(qv_platform::refusalCause(error, step));
        constexpr int kFlags = O_WRONLY | O_APPEND | O_NONBLOCK | O_NOCTTY;
        qv_platform::FileDescriptor fd = qv_platform::makeFileAt(folder.get(), kLogFileName, kFlags, 0666);
        if (!fd && errno == EEXIST) fd = qv_platform::FileDescriptor(openat(folder.get(), kLogFileName, kFlags | O_NOFOLLOW | O_CLOEXEC));
        if (!fd) return std::error_code(errno, std::generic_category()).message();
        if (std::string problem = qv_platform::fileUseProblem(fd.get(), {geteuid(), getuid()}); !problem.empty())
            return problem;
        file_ = fdopen(fd.get(), "a");
        if (!file_) return std::error_code(errno, std::generic_category()).message();
        fd.release();
        return {};
    }

    std::mutex mutex_;
    bool opened_ = false;
    bool toStandardError_ = false;
    std::FILE* file_ = nullptr;
};

Sink& sink() {
    static Sink* instance = new Sink;  // never destroyed: logging may run during exit
    return *instance;
}

std::string timestamp() {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t secs = system_clock::to_time_t(now);
    const auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm tm{};
    gmtime_r(&secs, &tm);
    char buf[96];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900,
                  tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(ms));
    return buf;
}

std::string record(std::string_view level, std::string_view message, std::string_view filename,
                   std::string_view function, std::int64_t line, LogArgs args) {
    std::string out = timestamp();
    out += ' ';
    out += level;
    out += ' ';
    out += std::filesystem::path(filename).filename().string();
    out += ':';
    out += std::to_string(line);
    out += ' ';
    out += function;
    out += ": ";
    out += formatMessage(message, args);
    out += '\n';
    return out;
}

void log(std::string_view level, std::string_view message, std::string_view filename,
         std::string_view function, std::int64_t line, LogArgs args) {
    sink().write(record(level, message, filename, function, line, args));
}

}  // namespace

std::string formatMessage(std::string_view message, LogArgs args) {
    std::string out;
    out.reserve(message.size() + 32);
    auto next = args.begin();
    for (std::size_t i = 0; i < message.size(); ++i) {
        const char c = message[i];
        if (c == '%' && i + 1 < message.size() && (message[i + 1] == '@' || message[i + 1] == 'd')) {
            if (next != args.end()) {
                // Values come from outside (file names, tool output): no control character of
                // theirs reaches a terminal or splits a record.
                out += qv_base::escape_control_characters(next->text());
                ++next;
            } else {
                out += "(missing)";
            }
            ++i;
            continue;
        }
        out += c;
    }
    return out;
}

void CoreLogError(std::string_view m, std::string_view f, std::string_view fn, std::int64_t l, LogArgs a) {
    log("ERROR", m, f, fn, l, a);
}
void CoreLogDebug(std::string_view m, std::string_view f, std::string_view fn, std::int64_t l, LogArgs a) {
    log("DEBUG", m, f, fn, l, a);
}
void CoreLogInfo(std::string_view m, std::string_view f, std::string_view fn, std::int64_t l, LogArgs a) {
    log("INFO", m, f, fn, l, a);
}
void CoreLogError(std::string_view m, std::string_view fn, LogArgs a, const char* file, std::int64_t line) {
    log("ERROR", m, file, fn, line, a);
}
void CoreLogDebug(std::string_view m, std::string_view fn, LogArgs a, const char* file, std::int64_t line) {
    log("DEBUG", m, file, fn, line, a);
}
void CoreLogInfo(std::string_view m, std::string_view fn, LogArgs a, const char* file, std::int64_t line) {
    log("INFO", m, file, fn, line, a);
}

std::string replaceUserDirectoryWithTilde(std::string_view path) {
    std::string home = homeDirectory();
    while (home.size() > 1 && home.back() == '/') home.pop_back();
    if (home.empty() || home == "/") return std::string(path);
    if (path.substr(0, home.size()) != home) return std::string(path);
    if (path.size() > home.size() && path[home.size()] != '/') return std::string(path);
    return "~" + std::string(path.substr(home.size()));
}

std::string domainCodeString(const std::error_code& error) {
    return domainCodeString(error.category().name(), error.value());
}

std::string domainCodeString(std::string_view domain, std::int64_t code) {
    return std::string(domain) + " " + std::to_string(code);
}

}  // namespace qv_core_logging
