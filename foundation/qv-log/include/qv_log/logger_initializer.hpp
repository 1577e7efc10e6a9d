#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <qv_config/export.hpp>
#include <qv_log/format.hpp>
#include <qv_log/io_error.hpp>
#include <qv_log/writer.hpp>
#include <qv_now/clock.hpp>
#include <qv_base/result.hpp>

namespace qv_log {

// Kept by the caller while logging runs; flushes the logger's writers when asked and when it ends.
class QV_API LoggerHandle {
public:
    explicit LoggerHandle(std::shared_ptr<Logger> logger) : logger_(std::move(logger)) {}
    LoggerHandle(LoggerHandle&&) noexcept = default;
    LoggerHandle& operator=(LoggerHandle&&) noexcept = default;
    ~LoggerHandle();

    void flush();

private:
    std::shared_ptr<Logger> logger_;
};

struct QV_API LoggerInitError {
    enum class Kind : std::uint8_t { InvalidSpec, StartFailed };
    Kind kind;
    std::string detail;  // the file logger's own error text

    // "log spec invalid: …" or "Failed to start logger: …".
    std::string to_string() const;
};

// Configures and starts the process's logger. Setters take the builder by value, so the usual
// form is a chain: LoggerInitializer().basename("App").write_to_directory(dir).try_init().
class QV_API LoggerInitializer {
public:
    LoggerInitializer();
    LoggerInitializer(LoggerInitializer&&) noexcept;
    LoggerInitializer& operator=(LoggerInitializer&&) noexcept;
    ~LoggerInitializer();

    LoggerInitializer write_to_directory(std::filesystem::path directory) &&;
    LoggerInitializer log_to_writer(std::unique_ptr<LogWriter> writer) &&;
    LoggerInitializer basename(std::string_view basename) &&;
    LoggerInitializer level(Level level) &&;
    LoggerInitializer log_to_file(bool on) &&;
    LoggerInitializer duplicate_to_breadcrumbs(bool on) &&;
    // 0 none, 1 error, 2 warn and more severe, … 5 trace and more severe, 6 all.
    LoggerInitializer duplicate_to_stderr(std::uint8_t code) &&;

    qv_base::Result<LoggerHandle, LoggerInitError> try_init() &&;
    // As try_init, but a logger that cannot start ends the process with the error's text.
    LoggerHandle init() &&;

private:
    Level level_ = Level::Info;
    std::string basename_ = "Quorvel";
    std::optional<std::filesystem::path> directory_;
    FormatFunction line_format_ = &default_format;
    FormatFunction stderr_format_ = &colored_format;
    std::unique_ptr<LogWriter> writer_;
    bool log_to_file_ = true;
    bool duplicate_to_breadcrumbs_ = false;
    std::uint8_t duplicate_to_stderr_ = 6;
};

// The defaults, started; ends the process when the logger cannot start.
QV_API LoggerHandle init();

// The log specification for a level: the TLS part chosen by QV_TLS_DEBUGGING (read at each
// call), then every framework target at the level.
QV_API std::string construct_log_spec(Level level);

// What the log-file clean-up does to the file system; replaceable so tests can make a step fail.
class QV_API CleanupFs {
public:
    enum class EntryKind : std::uint8_t { RegularFile, Folder, Other };
    struct Entry {
        std::filesystem::path path;
        EntryKind kind;
        std::optional<qv_now::WallTime> modified;  // regular files only; empty when unreadable
    };

    virtual ~CleanupFs();
    // The folder's entries in the order the system lists them; an entry that cannot be read is left out.
    virtual qv_base::Result<std::vector<Entry>, IoError> list(const std::filesystem::path& folder);
    virtual std::optional<IoError> remove(const std::filesystem::path& file);
};

// Deletes files with the extension "log" (any letter case) last modified strictly before the
// cut-off, in the folder and its sub-folders; returns how many. A link to a folder is not
// followed. Only a folder that cannot be listed fails the call; a file or sub-folder that fails
// is logged and skipped.
QV_API qv_base::Result<std::uint64_t, IoError> cleanup_log_dir(const std::filesystem::path& folder,
                                                              qv_now::WallTime cutoff);
QV_API qv_base::Result<std::uint64_t, IoError> cleanup_log_dir(const std::filesystem::path& folder,
                                                              qv_now::WallTime cutoff, CleanupFs& fs);

// How long log files are kept: fourteen days.
inline constexpr std::int64_t kLogRetentionSeconds = 1'209'600;

}  // namespace qv_log
