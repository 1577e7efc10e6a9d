/*
 * Starts logging: builds the filter text, chooses the destinations, installs the logger and then
 * deletes old log files. try_init runs these steps in that order and returns a failure as a value,
 * while init prints it and aborts. Installation comes before the clean-up so that the clean-up can
 * report through the new logger. The returned handle shares the logger and flushes it when
 * destroyed.
 */
#include <qv_log/logger_initializer.hpp>

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include <qv_base/utf8.hpp>
#include <qv_log/breadcrumb.hpp>
#include <qv_log/error_logger.hpp>
#include <qv_log/log_spec.hpp>

#include "file_logger.hpp"

namespace qv_log {
namespace fs = std::filesystem;
namespace {

// The log targets of the TLS layer of the product's network code and of its certificate verifier.
constexpr std::string_view kTlsTarget = "tls";
constexpr std::string_view kTlsVerifierTarget = "tls::platform_verifier";

// Reads an environment variable; a value that is not UTF-8 counts as unset.
std::optional<std::string_view> env_text(const char* name) {
    const char* value = std::getenv(name);
    // The view points into the process environment and stays valid only until that variable is
    // changed.
    if (!value || !qv_base::is_valid_utf8(value)) return std::nullopt;
    return std::string_view(value);
}

bool has_log_extension(const std::string& name) {
    auto dot = name.rfind('.');
    // Only the part after the last dot counts, so app.log.gz does not match. A name that is just
    // .log has its dot at position 0 and is treated as having no extension.
    if (dot == std::string::npos || dot == 0) return false;
    std::string_view ext(name.data() + dot + 1, name.size() - dot - 1);
    if (ext.size() != 3) return false;
    // Folds ASCII letters only and so does not depend on the locale; app.LOG matches too.
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return lower(ext[0]) == 'l' && lower(ext[1]) == 'o' && lower(ext[2]) == 'g';
}

void log_io_error(const IoError& error, std::uint32_t line) {
    ErrorLogger<IoError>{Level::Error, error, std::nullopt}.print(SourcePlace{"foundation/qv-log/src/lib", line});
}

qv_now::WallTime to_wall_time(const struct timespec& ts) {
    using namespace std::chrono;
    return qv_now::WallTime(duration_cast<qv_now::WallTime::duration>(seconds(ts.tv_sec) + nanoseconds(ts.tv_nsec)));
}

}  // namespace

// ----- handle and errors ---------------------------------------------------------------------

LoggerHandle::~LoggerHandle() { flush(); }

void LoggerHandle::flush() {
    if (logger_) logger_->flush();
}

std::string LoggerInitError::to_string() const {
    return (kind == Kind::InvalidSpec ? "log spec invalid: " : "Failed to start logger: ") + detail;
}

// ----- log specification ----------------------------------------------------------------------

std::string construct_log_spec(Level level) {
    // With the variable unset and a level name L, the text is
    // tls::platform_verifier=L,status:=L,XQ:=L,ffi=L,foundation=L,client:=L,swift=L.
    const std::string l(level_name(level));
    std::string spec;
    // Being set is enough to switch on the TLS targets: the value 2 gives trace and any other
    // gives debug, whatever the general level is.
    auto tls = env_text("QV_TLS_DEBUGGING");
    if (!tls) {
        spec.append(kTlsVerifierTarget).append("=").append(l).append(",");
    } else {
        const char* tls_level = *tls == "2" ? "trace" : "debug";
        spec.append(kTlsTarget).append(":=").append(tls_level).append(",");
        spec.append(kTlsVerifierTarget).append("=").append(tls_level).append(",");
    }
    spec.append("status:=").append(l);
    spec.append(",XQ:=").append(l);
    spec.append(",ffi=").append(l);
    spec.append(",foundation=").append(l);
    spec.append(",client:=").append(l);
    spec.append(",swift=").append(l);
    return spec;
}

// ----- log-file clean-up --------------------------------------------------------------------

CleanupFs::~CleanupFs() = default;

// Fails only if the folder cannot be opened. An error further on ends the listing, and the entries
// found so far are returned.
qv_base::Result<std::vector<CleanupFs::Entry>, IoError> CleanupFs::list(const fs::path& folder) {
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec) return qv_base::Err{IoError::from_error_code(ec)};
    std::vector<Entry> entries;
    for (fs::directory_iterator end; it != end; it.increment(ec)) {
        if (ec) break;
        const fs::path& path = it->path();
        struct stat link_info, info;
        // An entry that has vanished since it was listed is skipped.
        if (::lstat(path.c_str(), &link_info) != 0) continue;
        // Only real folders are entered: a link to a folder could lead outside the log folder or
        // back into it.
        if (S_ISDIR(link_info.st_mode)) {
            // A link to a regular file is listed below as a regular file with the time of its
            // target; removing it unlinks the link and leaves the target alone.
            entries.push_back(Entry{path, EntryKind::Folder, std::nullopt});
        } else if (::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
            entries.push_back(Entry{path, EntryKind::RegularFile, to_wall_time(info.st_mtim)});
        } else {
            // Links to folders, dangling links, sockets and the like end up here, and
            // cleanup_log_dir neither enters nor removes them.
            entries.push_back(Entry{path, EntryKind::Other, std::nullopt});
        }
    }
    return entries;
}

std::optional<IoError> CleanupFs::remove(const fs::path& file) {
    if (::unlink(file.c_str()) != 0) return IoError::from_os(errno);
    return std::nullopt;
}

qv_base::Result<std::uint64_t, IoError> cleanup_log_dir(const fs::path& folder, qv_now::WallTime cutoff) {
    CleanupFs system;
    return cleanup_log_dir(folder, cutoff, system);
}

qv_base::Result<std::uint64_t, IoError> cleanup_log_dir(const fs::path& folder, qv_now::WallTime cutoff,
                                                       CleanupFs& fs) {
    auto entries = fs.list(folder);
    // Only a failure to list this folder is returned. Trouble with one file or subfolder is logged
    // and the walk goes on, so a count may come back although some files remain.
    if (!entries) return qv_base::Err{std::move(entries).error()};
    std::uint64_t count = 0;
    for (const auto& entry : *entries) {
        if (entry.kind == CleanupFs::EntryKind::RegularFile) {
            // A file is kept if its time is unknown, if it was modified exactly at the cutoff or
            // later, or if it lacks the log extension.
            if (!entry.modified || !(*entry.modified < cutoff) || !has_log_extension(entry.path.filename().string()))
                continue;
            if (auto failure = fs.remove(entry.path)) log_io_error(*failure, 716);
            else ++count;
        } else if (entry.kind == CleanupFs::EntryKind::Folder) {
            // Subfolders are cleaned to any depth, but the folders themselves stay even when
            // emptied.
            auto sub = cleanup_log_dir(entry.path, cutoff, fs);
            if (sub) count += *sub;
            else log_io_error(sub.error(), 723);
        }
    }
    return count;
}

// ----- the initializer ------------------------------------------------------------------------

LoggerInitializer::LoggerInitializer() = default;
LoggerInitializer::LoggerInitializer(LoggerInitializer&&) noexcept = default;
LoggerInitializer& LoggerInitializer::operator=(LoggerInitializer&&) noexcept = default;
LoggerInitializer::~LoggerInitializer() = default;

// The setters work on an rvalue and return the moved object, so calls chain on a temporary; a
// named initializer needs std::move and must be assigned from the result.
LoggerInitializer LoggerInitializer::write_to_directory(fs::path directory) && {
    directory_ = std::move(directory);
    return std::move(*this);
}
LoggerInitializer LoggerInitializer::log_to_writer(std::unique_ptr<LogWriter> writer) && {
    writer_ = std::move(writer);
    return std::move(*this);
}
LoggerInitializer LoggerInitializer::basename(std::string_view basename) && {
    basename_ = std::string(basename);
    return std::move(*this);
}
LoggerInitializer LoggerInitializer::level(Level level) && {
    level_ = level;
    return std::move(*this);
}
LoggerInitializer LoggerInitializer::log_to_file(bool on) && {
    log_to_file_ = on;
    return std::move(*this);
}
// Takes effect only together with log files; try_init ignores it when a writer is set or files are
// off.
LoggerInitializer LoggerInitializer::duplicate_to_breadcrumbs(bool on) && {
    duplicate_to_breadcrumbs_ = on;
    return std::move(*this);
}
// The code works as in stderr_destination, but is replaced by 6 when there is no other
// destination.
LoggerInitializer LoggerInitializer::duplicate_to_stderr(std::uint8_t code) && {
    duplicate_to_stderr_ = code;
    return std::move(*this);
}

qv_base::Result<LoggerHandle, LoggerInitError> LoggerInitializer::try_init() && {
    LoggerInitializer self = std::move(*this);  // consumed whatever happens
    Level level = self.level_;
    // The environment variable overrides the level set in code; a value that does not parse is
    // ignored and the set level stays.
    if (auto env = env_text("QV_LOG_LEVEL"))
        if (auto parsed = parse_level(*env)) level = *parsed;

    auto spec = LogSpec::parse(construct_log_spec(level));
    if (!spec) return qv_base::Err{LoggerInitError{LoggerInitError::Kind::InvalidSpec, spec.error().message}};

    auto start_failed = [](std::string detail) {
        return qv_base::Err{LoggerInitError{LoggerInitError::Kind::StartFailed, std::move(detail)}};
    };
    // Checked before any file is opened, so a second start leaves the running logger's files alone.
    if (logger()) return start_failed("a logger is already installed");

    detail::FileLoggerSettings settings{std::move(spec).value(), {}};
    auto& destinations = settings.destinations;
    // A caller's writer replaces the files; with neither, standard error takes every record.
    if (self.writer_) {
        destinations.push_back(detail::writer_destination(std::move(self.writer_), self.line_format_));
    } else if (self.log_to_file_) {
        detail::RotationSettings rotation;
        // Without a directory the path is empty, and RotatingFile::open then takes the working
        // folder.
        rotation.directory = self.directory_.value_or(fs::path());
        rotation.basename = self.basename_;
        auto files = detail::RotatingFile::open(std::move(rotation));
        if (!files) return start_failed(std::move(files).error());
        destinations.push_back(detail::file_destination(std::move(files).value(), self.line_format_));
        if (self.duplicate_to_breadcrumbs_)
            destinations.push_back(detail::writer_destination(std::make_unique<BreadcrumbLogWriter>(), std::nullopt));
    }
    // The argument is evaluated before push_back adds the element, so empty() still tells whether
    // a writer or files were chosen. With neither the code is 6, so every level passes.
    destinations.push_back(detail::stderr_destination(self.stderr_format_,
                                                      destinations.empty() ? 6 : self.duplicate_to_stderr_));
    // Must be read before settings is moved into the logger below.
    LevelFilter max = settings.spec.max_level();
    auto started = std::make_shared<detail::FileLogger>(std::move(settings));
    // Another thread may have installed a logger since the check above, and set_logger decides
    // under its lock. The loser's logger is destroyed on return, which flushes and closes its
    // files.
    if (!set_logger(started)) return start_failed("a logger is already installed");
    // Raised only once the logger is in place; at the initial limit of 0 records stop at the level
    // check.
    set_max_level(max);

    // Only a directory that was set explicitly is cleaned, even if a writer has replaced the
    // files; the working folder used by default is left alone.
    if (self.directory_) {
        auto cutoff = qv_now::now() - std::chrono::seconds(kLogRetentionSeconds);
        auto removed = cleanup_log_dir(*self.directory_, cutoff);
        // A failed clean-up is logged and does not make the start fail.
        if (!removed) {
            log_io_error(removed.error(), 661);
        } else if (std::uint64_t n = *removed; n > 0) {
            QV_INFO("XQ:foundation/qv-log/src/lib:662", "Removed ", LogDisplay(n), " old log files");
        }
    }
    // The facade holds its own reference, so logging continues after the handle is gone.
    return LoggerHandle(std::move(started));
}

LoggerHandle LoggerInitializer::init() && {
    auto handle = std::move(*this).try_init();
    if (!handle) {
        std::string text = handle.error().to_string();
        // Goes straight to standard error, as a failed start may leave no logger to take the
        // message.
        std::fprintf(stderr, "%s\n", text.c_str());
        std::abort();
    }
    return std::move(handle).value();
}

LoggerHandle init() { return LoggerInitializer().init(); }

}  // namespace qv_log
