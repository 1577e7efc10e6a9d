/*
 * Filters records by target and level and passes them to a list of destinations: rotating log
 * files, a caller's writer or standard error. FileLogger holds one mutex while it writes or
 * flushes, which lets the destinations reuse their buffers without locks of their own. Lines for
 * the files gather in memory and reach the file when the buffer fills, at a rotation, on flush or
 * on destruction, so lines still in the buffer are lost if the process dies abruptly.
 */
#include "file_logger.hpp"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <system_error>

namespace qv_log::detail {
namespace fs = std::filesystem;

// Returns the error text for a refused name and nullopt for an accepted one. The name is later
// joined into file names as it is, and any ".." is refused, even inside a name such as a..b.
std::optional<std::string> check_basename(std::string_view basename) {
    if (basename.find('/') != std::string_view::npos || basename.find("..") != std::string_view::npos)
        return "invalid log file base name '" + std::string(basename) +
               "': it must not contain '/' or '..', log files stay inside the log folder";
    return std::nullopt;
}

namespace {

constexpr std::size_t kBufferBytes = 64 * 1024;

// Appends to the file's buffer, which only the logger holding its lock uses.
class BufferFormatter final : public Formatter {
public:
    // The buffer may still hold earlier lines, so the starting size is kept and bytes() counts
    // just what this formatter added.
    explicit BufferFormatter(std::string& buffer) : buffer_(buffer), start_(buffer.size()) {}
    bool write(std::string_view text) override {
        buffer_.append(text);
        return true;
    }
    std::size_t bytes() const { return buffer_.size() - start_; }

private:
    std::string& buffer_;
    std::size_t start_;
};

}  // namespace

qv_base::Result<std::unique_ptr<RotatingFile>, std::string> RotatingFile::open(RotationSettings settings) {
    if (auto refused = check_basename(settings.basename)) return qv_base::Err{*refused};
    std::error_code ec;
    // The working folder at start stays the log folder even if the process moves on.
    if (settings.directory.empty()) settings.directory = fs::current_path(ec);
    if (!ec) fs::create_directories(settings.directory, ec);
    if (ec) return qv_base::Err{"cannot create log folder " + settings.directory.string() + ": " + ec.message()};

    // The constructor is private, so make_unique cannot call it. From here on the unique_ptr
    // closes the file on every early return.
    std::unique_ptr<RotatingFile> file(new RotatingFile(std::move(settings)));
    // The extra room takes the line that crosses the 64 KiB mark without a new allocation, unless
    // that line is very long.
    file->buffer_.reserve(kBufferBytes + 4096);
    const auto& s = file->settings_;
    const std::string stem = s.basename + "_r";
    const std::string tail = "." + s.suffix;
    for (fs::directory_iterator it(s.directory, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        // Needs the stem, the suffix and at least five characters between them. With base name
        // app, app_r00012.log leaves 00012, while app_rCURRENT.log also gets through here and is
        // dropped when its middle part fails to parse as a number.
        if (name.size() < stem.size() + 5 + tail.size() || name.compare(0, stem.size(), stem) != 0 ||
            name.compare(name.size() - tail.size(), tail.size(), tail) != 0)
            continue;
        std::string_view digits(name.data() + stem.size(), name.size() - stem.size() - tail.size());
        std::uint64_t number = 0;
        auto [ptr, err] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
        // The whole middle part must be a number: 00012x stops early and a value beyond 64 bits
        // reports an error, and both are skipped.
        if (err != std::errc() || ptr != digits.data() + digits.size()) continue;
        file->numbers_.push_back(number);
    }
    // Directory order is unspecified, and rotate() removes from the front as the oldest, so the
    // numbers must be ascending.
    std::sort(file->numbers_.begin(), file->numbers_.end());
    // Continues from the highest number, not from the count: with files 3 and 7 present the next
    // is 8, and the gaps stay unused.
    if (!file->numbers_.empty()) file->next_ = file->numbers_.back() + 1;

    // A current file left by an earlier run becomes the next numbered file.
    if (auto size = fs::file_size(file->current_path(), ec); !ec && size > 0) {
        // rotate() also opens the new current file, so only the other branch, for an absent or
        // empty one, has to open it.
        if (auto failure = file->rotate(); !failure.empty()) return qv_base::Err{failure};
    } else if (!file->open_current(false)) {
        return qv_base::Err{"cannot open log file " + file->current_path().string() + ": " + std::strerror(errno)};
    }
    return file;
}

RotatingFile::~RotatingFile() {
    drain();
    if (fd_ >= 0) ::close(fd_);
}

bool RotatingFile::open_current(bool truncate) {
    fd_ = ::open(current_path().c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | (truncate ? O_TRUNC : 0), 0644);
    return fd_ >= 0;
}

bool RotatingFile::drain() {
    std::string_view rest = buffer_;
    bool ok = fd_ >= 0;
    // A write may take only part of the data, so the loop goes on with the remainder; a call
    // interrupted by a signal is simply repeated.
    while (ok && !rest.empty()) {
        ssize_t n = ::write(fd_, rest.data(), rest.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) ok = false;
        else rest.remove_prefix(static_cast<std::size_t>(n));
    }
    buffer_.clear();  // what cannot be written is dropped rather than kept growing
    return ok;
}

fs::path RotatingFile::current_path() const {
    return settings_.directory / (settings_.basename + "_rCURRENT." + settings_.suffix);
}

fs::path RotatingFile::numbered_path(std::uint64_t number) const {
    char digits[24];
    auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
    std::string padded(digits, end);
    // 7 becomes 00007, while 123456 keeps its six digits. Beyond 99999 names no longer sort by
    // age, but numbers_ is ordered by value.
    if (padded.size() < 5) padded.insert(0, 5 - padded.size(), '0');
    return settings_.directory / (settings_.basename + "_r" + padded + "." + settings_.suffix);
}

std::string RotatingFile::rotate() {
    // Buffered lines belong to the old file, so they must go out before it is closed and renamed.
    drain();
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    std::error_code ec;
    fs::rename(current_path(), numbered_path(next_), ec);
    if (!ec) {
        numbers_.push_back(next_++);
        // The oldest file is the one with the lowest number.
        while (numbers_.size() > settings_.keep) {
            fs::remove(numbered_path(numbers_.front()), ec);
            numbers_.pop_front();
        }
    }
    written_ = 0;
    // If the rename failed, the old lines are still under this name, so the file is opened for
    // appending instead of being emptied. If the open fails, fd_ stays -1 and later writes return
    // false.
    if (!open_current(!ec)) return "cannot open log file " + current_path().string() + ": " + std::strerror(errno);
    return {};
}

bool RotatingFile::after_write(std::size_t bytes, bool ok) {
    written_ += bytes;
    // The limit is tested after the line is added, so a line is not split between files and a file
    // may exceed the limit by its last line. With a limit of 500'000, a 20-byte line after 499'990
    // bytes gives 500'010 and triggers the rotation.
    if (written_ > settings_.rotate_over_bytes) return rotate().empty() && ok;
    if (buffer_.size() >= kBufferBytes) ok = drain() && ok;
    return ok;
}

bool RotatingFile::write(std::string_view line) {
    if (fd_ < 0) return false;
    buffer_.append(line);
    return after_write(line.size(), true);
}

bool RotatingFile::write_line(FormatFunction format, DeferredNow& now, const Record& record) {
    if (fd_ < 0) return false;
    BufferFormatter out(buffer_);
    bool ok = format(out, now, record) && out.write("\n");
    // Counts the bytes even when the format function failed, as its partial text is already in the
    // buffer.
    return after_write(out.bytes(), ok);
}

bool RotatingFile::flush() { return drain(); }

namespace {

class FileDestination final : public Destination {
public:
    FileDestination(std::unique_ptr<RotatingFile> files, FormatFunction format)
        : files_(std::move(files)), format_(format) {}
    bool accepts(Level) const override { return true; }
    void write(DeferredNow& now, const Record& record) override { files_->write_line(format_, now, record); }
    void flush() override { files_->flush(); }

private:
    std::unique_ptr<RotatingFile> files_;
    FormatFunction format_;
};

class WriterDestination final : public Destination {
public:
    WriterDestination(std::unique_ptr<LogWriter> writer, std::optional<FormatFunction> format)
        : writer_(std::move(writer)) {
        if (format) writer_->format(*format);
    }
    bool accepts(Level) const override { return true; }
    void write(DeferredNow& now, const Record& record) override { writer_->write(now, record); }
    void flush() override { writer_->flush(); }
    void shutdown() override { writer_->shutdown(); }

private:
    std::unique_ptr<LogWriter> writer_;
};

class StderrDestination final : public Destination {
public:
    StderrDestination(FormatFunction format, std::uint8_t level_code) : format_(format), code_(level_code) {}
    bool accepts(Level level) const override {
        // Code 3 lets levels 1 to 3 pass, error to info; code 0 lets none pass.
        return code_ >= 6 || static_cast<std::uint8_t>(level) <= code_;
    }
    void write(DeferredNow& now, const Record& record) override {
        line_.clear();
        StringFormatter out(line_);
        format_(out, now, record);
        line_.push_back('\n');
        // The complete line goes out in one call, so other threads writing through stdio cannot
        // land in the middle of it.
        std::fwrite(line_.data(), 1, line_.size(), stderr);
    }
    void flush() override { std::fflush(stderr); }

private:
    FormatFunction format_;
    std::uint8_t code_;
    std::string line_;  // reused: the logger's lock serialises writes
};

}  // namespace

std::unique_ptr<Destination> file_destination(std::unique_ptr<RotatingFile> files, FormatFunction format) {
    return std::make_unique<FileDestination>(std::move(files), format);
}
std::unique_ptr<Destination> writer_destination(std::unique_ptr<LogWriter> writer,
                                                std::optional<FormatFunction> format) {
    return std::make_unique<WriterDestination>(std::move(writer), format);
}
std::unique_ptr<Destination> stderr_destination(FormatFunction format, std::uint8_t level_code) {
    return std::make_unique<StderrDestination>(format, level_code);
}

FileLogger::FileLogger(FileLoggerSettings settings) : s_(std::move(settings)) {}

FileLogger::~FileLogger() {
    // Buffered records must go out before the destinations shut down. The loop below takes no
    // lock, so no other thread may still use the logger.
    flush();
    for (auto& destination : s_.destinations) destination->shutdown();
}

bool FileLogger::enabled(Level level, std::string_view target) const { return s_.spec.enabled(level, target); }

void FileLogger::log(const Record& record) {
    // Tested before the lock, so a filtered record does not wait for another thread's write. The
    // filter is not changed after construction.
    if (!s_.spec.enabled(record.level, record.target)) return;
    DeferredNow now;  // read once, for every destination
    std::lock_guard lock(mutex_);
    for (auto& destination : s_.destinations)
        if (destination->accepts(record.level)) destination->write(now, record);
}

void FileLogger::flush() {
    std::lock_guard lock(mutex_);
    for (auto& destination : s_.destinations) destination->flush();
}

}  // namespace qv_log::detail
