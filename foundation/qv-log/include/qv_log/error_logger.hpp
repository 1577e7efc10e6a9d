#pragma once
#include <charconv>
#include <cstdint>
#include <optional>
#include <source_location>
#include <string>
#include <string_view>

#include <qv_config/export.hpp>
#include <qv_log/facade.hpp>

namespace qv_log {

// A compiled file's name as log targets show it: relative to the root of the source tree and
// without its extension ("foundation/qv-log/src/lib"). A name outside the tree keeps its folders.
QV_API std::string_view source_path(std::string_view compiled_name) noexcept;

// The caller's place: its source path relative to the root of the source tree and its line.
struct SourcePlace {
    std::string_view file;
    std::uint32_t line;

    constexpr SourcePlace(std::string_view file_path, std::uint32_t line_number) noexcept
        : file(file_path), line(line_number) {}
    // Implicit, so that a defaulted std::source_location::current() names the caller.
    SourcePlace(const std::source_location& where) noexcept  // NOLINT(google-explicit-constructor)
        : file(source_path(where.file_name())), line(where.line()) {}
};

// Writes one error as one log record whose target names the caller's place.
template <IsLoggable E>
struct ErrorLogger {
    Level level;
    E error;
    std::optional<std::string_view> message;

    // `caller` is the place of the call unless a caller that logs under a fixed, documented
    // target names one.
    void print(SourcePlace caller = std::source_location::current()) const {
        if (!level_passes(level)) return;
        std::string target;
        target.reserve(4 + caller.file.size() + 11);
        target.append("XQ:").append(caller.file).push_back(':');
        char digits[12];
        target.append(digits, std::to_chars(digits, digits + sizeof digits, caller.line).ptr);
        if (message) {
            __private_api_log(target, level, format_args(*message, ": ", LogDisplay<E>(error)));
        } else {
            __private_api_log(target, level, format_args(LogDisplay<E>(error)));
        }
    }
};

}  // namespace qv_log
