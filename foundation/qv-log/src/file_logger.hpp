#pragma once
#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <qv_log/format.hpp>
#include <qv_log/log_spec.hpp>
#include <qv_log/writer.hpp>
#include <qv_base/result.hpp>

// The process's logger: a per-target filter and a list of destinations (rotating log files, a
// caller's writer, the breadcrumb ring, a copy on standard error). The file naming and rotation (basename_rCURRENT.log,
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

// One place the records go, with its own filter on the levels that the logger's spec lets
// through: the log files, a caller's writer, the breadcrumb ring, standard error.
class Destination {
public:
    virtual ~Destination() = default;
    virtual bool accepts(Level level) const = 0;
    virtual void write(DeferredNow& now, const Record& record) = 0;
    virtual void flush() = 0;
    virtual void shutdown() {}
};

// Every record, one line each, into the rotating files.
std::unique_ptr<Destination> file_destination(std::unique_ptr<RotatingFile> files, FormatFunction format);
// Every record, to a writer; `format`, when given, is handed to the writer before the first one.
std::unique_ptr<Destination> writer_destination(std::unique_ptr<LogWriter> writer,
                                                std::optional<FormatFunction> format);
// Records down to the level code (1 error … 5 trace, 6 and above every level, 0 none), one
// line each, to standard error.
std::unique_ptr<Destination> stderr_destination(FormatFunction format, std::uint8_t level_code);

struct FileLoggerSettings {
    LogSpec spec;
    std::vector<std::unique_ptr<Destination>> destinations;  // written in this order
};

class FileLogger final : public Logger {
public:
    explicit FileLogger(FileLoggerSettings settings);
    ~FileLogger() override;

    bool enabled(Level level, std::string_view target) const override;
    void log(const Record& record) override;
    void flush() override;

private:
    FileLoggerSettings s_;
    std::mutex mutex_;
};

}  // namespace qv_log::detail
