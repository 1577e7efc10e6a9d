#pragma once
// The product's logging framework as the installer uses it: three levels, the caller's file and
// line, the function in selector style as the installer names it, and values that the caller has
// vouched for with AssertLogSafe.
//
//   CoreLogError("Failed to move %@ to %@", "moveItem(at:to:)",
//                {AssertLogSafe(replaceUserDirectoryWithTilde(src)), AssertLogSafe(dst)});
//
// The file and line are the call's own unless given explicitly (the four-argument form).
//
// "%@" takes any value, "%d" an integer; each placeholder consumes the next value in order, its
// control characters (C0, DEL, C1, the bidirectional ones and the line and paragraph separators)
// and backslashes escaped. Records go to QuorvelInstaller.log in the user's
// log folder ($QV_LOG_DIR, else $XDG_STATE_HOME/Quorvel/logs, else ~/.local/state/Quorvel/logs),
// and to standard error when that is not a terminal or when QV_LOG_TO_STDERR is set (to anything
// but "" or "0"): the window owns the terminal. The folder is reached without following others'
// links and the file is used only when it is a regular file of the running account or of the
// user it runs for; otherwise records go to standard error only, the first saying why.

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace qv_core_logging {

class AssertLogSafe {
public:
    AssertLogSafe(std::string_view text) : text_(text) {}
    AssertLogSafe(const std::string& text) : text_(text) {}
    AssertLogSafe(const char* text) : text_(text ? text : "(null)") {}
    AssertLogSafe(std::int32_t value) : text_(std::to_string(value)) {}
    AssertLogSafe(std::int64_t value) : text_(std::to_string(value)) {}
    AssertLogSafe(bool value) : text_(value ? "true" : "false") {}
    template <class T>
    AssertLogSafe(const std::optional<T>& value)
        : text_(value ? AssertLogSafe(*value).text() : std::string("nil")) {}

    const std::string& text() const noexcept { return text_; }

private:
    std::string text_;
};

using LogArgs = std::initializer_list<AssertLogSafe>;

void CoreLogError(std::string_view message, std::string_view filename, std::string_view function,
                  std::int64_t line, LogArgs args = {});
void CoreLogDebug(std::string_view message, std::string_view filename, std::string_view function,
                  std::int64_t line, LogArgs args = {});
void CoreLogInfo(std::string_view message, std::string_view filename, std::string_view function,
                 std::int64_t line, LogArgs args = {});

// The file and line default to the call's own place. They are taken with the builtins that
// std::source_location::current() stands on: clang 14 with this standard library lacks
// <source_location>, and both compilers have the builtins.
void CoreLogError(std::string_view message, std::string_view function, LogArgs args = {},
                  const char* callerFile = __builtin_FILE(), std::int64_t callerLine = __builtin_LINE());
void CoreLogDebug(std::string_view message, std::string_view function, LogArgs args = {},
                  const char* callerFile = __builtin_FILE(), std::int64_t callerLine = __builtin_LINE());
void CoreLogInfo(std::string_view message, std::string_view function, LogArgs args = {},
                 const char* callerFile = __builtin_FILE(), std::int64_t callerLine = __builtin_LINE());

// The text with the current user's home-folder prefix replaced by "~" (only a whole leading
// path component matches: /home/ann2 is not inside /home/ann).
std::string replaceUserDirectoryWithTilde(std::string_view path);
// A path as every record shows it: with "~" for the home folder.
inline std::string tilde(const std::filesystem::path& path) { return replaceUserDirectoryWithTilde(path.native()); }

// Domain and code of an error, for log lines: "<category> <code>".
std::string domainCodeString(const std::error_code& error);
std::string domainCodeString(std::string_view domain, std::int64_t code);

// Fills the placeholders of a message; exposed for tests.
std::string formatMessage(std::string_view message, LogArgs args);

}  // namespace qv_core_logging
