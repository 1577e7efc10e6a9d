#pragma once
#include <charconv>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <qv_log/facade.hpp>

namespace qv_log {

// The caller's place: its source path relative to the root of the source tree and its line.
struct SourcePlace {
    std::string_view file;
    std::uint32_t line;
};

// Writes one error as one log record whose target names the caller's place.
template <IsLoggable E>
struct ErrorLogger {
    Level level;
    E error;
    std::optional<std::string_view> message;

    void print(SourcePlace caller) const {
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
