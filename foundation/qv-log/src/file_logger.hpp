#pragma once
#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include <qv_log/format.hpp>
#include <qv_log/target_filter.hpp>
#include <qv_log/writer.hpp>
#include <qv_base/result.hpp>

// The process's logger: a per-target filter, rotating log files, a caller's writer, a copy on
// standard error and the breadcrumb ring. The file naming and rotation (basename_rCURRENT.log,
// basename_r00000.log, ...) are fixed by the product, so this is ours rather than a library's.
namespace qv_log::detail {

struct RotationSettings {
    std::filesystem::path directory;
    std::string basename;
    std::string suffix = "log";
    std::uint64_t rotate_over_bytes = 500'000;
    std::size_t keep = 1'000;
};

// Refuses a base name that would place files outside the log folder.
std::optional<std::string> check_basename(std::string_view basename);

class RotatingFile {
public:
    // Numbering continues after the highest rotated file already in the folder; a current file
    // left by an earlier run is rotated first, so nothing of an earlier run is overwritten.
    static qv_base::Result<std::unique_ptr<RotatingFile>, std::string> open(RotationSettings settings);
    ~RotatingFile();
    RotatingFile(const RotatingFile&) = delete;
    RotatingFile& operator=(const RotatingFile&) = delete;

    bool write(std::string_view line);
    // Writes one line through `format` straight into the file's buffer, then the line ending.
    bool write_line(FormatFunction format, DeferredNow& now, const Record& record);
    bool flush();

    std::filesystem::path current_path() const;
    std::filesystem::path numbered_path(std::uint64_t number) const;

private:
    explicit RotatingFile(RotationSettings settings) : settings_(std::move(settings)) {}
    std::string rotate();  // empty on success, else the failure
    bool after_write(std::size_t bytes, bool ok);

    bool open_current(bool truncate);
    bool drain();  // writes the buffer out

    RotationSettings settings_;
    int fd_ = -1;
    std::string buffer_;  // lines not yet written; written out when 64 KiB fill up, and on flush
    std::uint64_t written_ = 0;
    std::deque<std::uint64_t> numbers_;  // rotated files present, ascending
    std::uint64_t next_ = 0;
};

struct FileLoggerSettings {
    LogSpec spec;
    FormatFunction line_format;
    FormatFunction stderr_format;
    std::uint8_t duplicate_to_stderr;
    std::unique_ptr<LogWriter> writer;        // when set, the only destination besides stderr
    std::unique_ptr<RotatingFile> files;      // else these
    std::unique_ptr<LogWriter> breadcrumbs;   // beside the files
};

class FileLogger final : public Logger {
public:
    explicit FileLogger(FileLoggerSettings settings);
    ~FileLogger() override;

    bool enabled(Level level, std::string_view target) const override;
    void log(const Record& record) override;
    void flush() override;

private:
    bool copies_to_stderr(Level level) const;

    FileLoggerSettings s_;
    std::mutex mutex_;
    std::string line_;
};

}  // namespace qv_log::detail
